/*
 * Shows another player's goods and stores to a GM in fixed layout windows. OnInit must run first:
 * it links the controls by name, saves the title texts as templates and builds the two container
 * lists. ShowBag and ShowStore then choose the forms, titles and counts, while ShowItems puts the
 * items into the containers; neither step calls the other. Clicks hide forms or change pages and
 * leave the items alone.
 */
#include "GameSource/ZQGameLib/panels/ZQUIPanelGMSeeBag.h"

#include <windows.h>

#include <cstdio>

#include "GameSource/ZQGameLib/items/ZQItem.h"
#include "GameSource/ZQGameLib/panels/AxGamePanelTable.h"
#include "GameSource/ZQGameLib/panels/AxUcGoodsAni.h"
#include "GameSource/ZQGameLib/tables/GeItemContainerData.h"
#include "engine/util/GeFormat.h"
#include "ui/framework/GeContainer.h"
#include "ui/framework/GeUIModuleImpl.h"

namespace {

constexpr uint32_t kClick = 401;

// The order must match ControlId, since OnInit stores each window under its position here and
// Window() looks it up by the enumerator. A new name needs its enumerator at the same place and a
// higher kControlCount.
constexpr const char* kControlNames[ZQUIPanelGMSeeBag::kControlCount] = {
    "GM.CloseGoodsPanel", "GM.ClosePlayerPanel", "GM.GoodsForm", "GM.PlayerEquipForm", "GM.GoodsTitle",
    "GM.EquipmentTitle", "GM.GoodsTab1", "GM.GoodsTab2", "GM.GoodsTab3", "GM.goods__1", "GM.goods__2",
    "GM.goods__3", "GM.StoreForm", "GM.StorePanelName", "GM.CloseStoreForm", "GM.Page1Button", "GM.Page2Button",
    "GM.Page3Button", "GM.Page4Button", "GM.PageMount", "GM.ActorStorePage1", "GM.ActorStorePage2",
    "GM.ActorStorePage3", "GM.ActorStorePage4", "GM.MountPage", "GM.StoreSlotsText", "GM.AccountStoreSlotsText",
    "GM.MountStoreSlotsText", "GM.StoreMoneyDingNum", "GM.StoreMoneyLiangNum", "GM.StoreMoneyWenNum",
};

// A numbered name; its format and range.
struct NameRun {
  const char* format;
  int32_t first, last;
};
// The order of the runs is the order of the slots, and both ends of a range count: 20 + 136 + 6 +
// 4 gives 166 entries, with the horses starting at position 156.
constexpr NameRun kBagRuns[] = {{"GM.Equip%02d", 0, 19}, {"GM.Bag%d", 1, 136}, {"GM.Horse%d", 1, 6}, {"GM.Bag%03d", 1, 4}};
constexpr NameRun kStoreRuns[] = {
    {"GM.ActorStoreContainer%d", 1, 112}, {"GM.AccountStoreContainer%d", 1, 32}, {"GM.MountStoreContainer%d", 1, 15}};

// A window of the layout by name; a missing one shows the incomplete-data box captioned with it.
template <size_t N>
void FindContainers(const NameRun (&runs)[N], std::vector<GeWindowLink>& out) {
  out.clear();
  char name[48];
  for (const NameRun& run : runs)
    for (int32_t i = run.first; i <= run.last; ++i) {
      std::snprintf(name, sizeof name, run.format, i);
      GeWindow* window = AxFindLayoutWindow(name);
      // Only windows that really are containers enter the list; Live, ClearContainers and
      // SetMountFighting rely on this for their static_cast.
      if (auto* container = dynamic_cast<GeContainer*>(window)) out.push_back(container);
      else if (window) AxShowLayoutWindowMissing(name);
    }
}

// A title template from the layout, filled with the name by the checked formatter.
std::string Titled(const std::string& format, const char* name) {
  char text[512];
  GeFormatIntoArray(text, format, name ? name : "");
  return text;
}

std::string Number(long long value) {
  char text[32];
  std::snprintf(text, sizeof text, "%lld", value);
  return text;
}

}  // namespace

void ZQUIPanelGMSeeBag::OnInit() {
  for (int32_t i = 0; i < kControlCount; ++i) m_controls[size_t(i)] = AxFindLayoutWindow(kControlNames[i]);
  char name[32];
  for (int32_t i = 0; i < kHorseCount; ++i) {
    std::snprintf(name, sizeof name, "GM.HorseBreedText%d", i + 1);
    m_horseBreedTexts[size_t(i)] = AxFindLayoutWindow(name);
    if (GeWindow* mark = m_horseBreedTexts[size_t(i)]) mark->SetVisible(false);
  }
  // Reads a control's text as laid out, or an empty string when the control is missing. This has
  // to happen before ShowBag or ShowStore writes a filled title over the template.
  const auto text = [this](int32_t which) {
    GeWindow* w = Window(which);
    return w ? std::string(w->GetText()) : std::string();
  };
  m_goodsTitle = text(kGoodsTitle);
  m_equipmentTitle = text(kEquipmentTitle);
  m_storeTitle = text(kStorePanelName);
  FindContainers(kBagRuns, m_bagContainers);
  FindContainers(kStoreRuns, m_storeContainers);
}

bool ZQUIPanelGMSeeBag::Clicked(const GeUIMSG& msg, int32_t which) const {
  GeWindow* w = Window(which);
  return w && msg.SrcWindowId == w->GetHandle();
}

void ZQUIPanelGMSeeBag::Show(int32_t which, bool show) const {
  if (GeWindow* w = Window(which)) w->SetVisible(show);
}

void ZQUIPanelGMSeeBag::SetText(int32_t which, const std::string& text) const {
  if (GeWindow* w = Window(which)) w->SetText(text.c_str());
}

void ZQUIPanelGMSeeBag::ShowGoodsPage(int32_t page) const {
  // Relies on kGoods1 to kGoods3 being consecutive enumerators; a page outside 0 to 2 would hide
  // all three.
  for (int32_t i = 0; i < 3; ++i) Show(kGoods1 + i, i == page);
}

void ZQUIPanelGMSeeBag::ShowStorePage(int32_t page) const {
  // Page 4 equals none of the values 0 to 3, so the four role pages hide and only the mount page
  // shows.
  for (int32_t i = 0; i < 4; ++i) Show(kActorStorePage1 + i, i == page);
  Show(kMountPage, page == 4);
}

int32_t ZQUIPanelGMSeeBag::OnMessage(const GeUIMSG& msg) {
  if (msg.Msg != kClick) return UMR_PASS;
  if (Clicked(msg, kCloseGoodsPanel)) Show(kGoodsForm, false);
  else if (Clicked(msg, kClosePlayerPanel)) Show(kPlayerEquipForm, false);
  else if (Clicked(msg, kCloseStoreForm)) Show(kStoreForm, false);
  else if (Clicked(msg, kPageMount)) ShowStorePage(4);
  else {
    for (int32_t i = 0; i < 3; ++i)
      if (Clicked(msg, kGoodsTab1 + i)) ShowGoodsPage(i);
    for (int32_t i = 0; i < 4; ++i)
      if (Clicked(msg, kPage1Button + i)) ShowStorePage(i);
  }
  // A click that matches none of the controls also ends here and counts as handled.
  return UMR_HANDLE;
}

std::vector<GeContainer*> ZQUIPanelGMSeeBag::Live(const std::vector<GeWindowLink>& links) {
  std::vector<GeContainer*> out;
  out.reserve(links.size());
  // A window that has gone stays in the result as null, so the positions of the others do not
  // move.
  for (const GeWindowLink& link : links) out.push_back(static_cast<GeContainer*>(link.Get()));
  return out;
}

void ZQUIPanelGMSeeBag::ClearContainers() {
  for (const auto* list : {&m_bagContainers, &m_storeContainers})
    for (const GeWindowLink& link : *list)
      if (auto* container = static_cast<GeContainer*>(link.Get())) container->ClearGoods();
}

void ZQUIPanelGMSeeBag::ShowItems(GeInfoDataBase* container, bool store) {
  // The flag picks the container list that goes with the data; if binding fails, no slot is
  // cleared or filled here.
  if (!m_group.BindLinks(store ? m_storeContainers : m_bagContainers, container, AX_TIPS_CONTAINER_NORMAL)) return;
  const int32_t slots = m_group.GetSlotCount();
  // Every slot is emptied before the filling, so items shown earlier do not remain where the new
  // container has nothing. One commit at the end covers both passes.
  for (int32_t i = 0; i < slots; ++i) m_group.ClearSlot(i);
  for (int32_t i = 0; i < slots; ++i)
    if (const ZQItem* item = container->GetItemAt(i)) m_group.SetSlotItem(i, item->GetId());
  m_group.CommitChanges();
}

void ZQUIPanelGMSeeBag::ShowBag(const char* playerName, const BagInfo& info) {
  Show(kGoodsForm, true);
  Show(kPlayerEquipForm, true);
  Show(kStoreForm, false);
  SetText(kEquipmentTitle, Titled(m_equipmentTitle, playerName));
  SetText(kGoodsTitle, Titled(m_goodsTitle, playerName));
  // No click chose the tab here, so its checked state is set in code and the matching page is
  // shown separately.
  if (GeWindow* tab = Window(kGoodsTab1)) tab->SetProperty("Checked", "true");
  ShowGoodsPage(0);
  SetText(kGoodsTab1, "容量 " + Number(info.firstCapacity));
  SetText(kGoodsTab2, "容量 0");
  SetText(kGoodsTab3, "容量 " + Number(info.secondCapacity));
}

void ZQUIPanelGMSeeBag::ShowStore(const char* playerName, int64_t money, int32_t actorSlots, int32_t accountSlots,
                                  int32_t mountSlots) {
  Show(kStoreForm, true);
  Show(kGoodsForm, false);
  Show(kPlayerEquipForm, false);
  SetText(kStorePanelName, Titled(m_storeTitle, playerName));
  if (GeWindow* page = Window(kPage1Button)) page->SetProperty("Checked", "true");
  ShowStorePage(0);
  // Only the low 16 bits of each count are shown: 0x10020 would appear as 32.
  SetText(kStoreSlotsText, Number(uint16_t(actorSlots & 0xFFFF)));
  SetText(kAccountStoreSlotsText, Number(uint16_t(accountSlots & 0xFFFF)));
  SetText(kMountStoreSlotsText, Number(uint16_t(mountSlots & 0xFFFF)));
  // The sum is split into three units, each worth 100 of the next: 123456 shows as 12, 34 and 56.
  SetText(kStoreMoneyDingNum, Number(money / 10000));
  SetText(kStoreMoneyLiangNum, Number(money % 10000 / 100));
  SetText(kStoreMoneyWenNum, Number(money % 100));
}

void ZQUIPanelGMSeeBag::ShowHorseBreedText(int32_t index, bool show) {
  // The index counts from 0 while the layout names count from 1, so index 0 is GM.HorseBreedText1.
  if (index < 0 || index >= kHorseCount) return;
  if (GeWindow* mark = m_horseBreedTexts[size_t(index)]) mark->SetVisible(show);
}

void ZQUIPanelGMSeeBag::SetMountFighting(int32_t index, bool fighting) {
  // The mounts follow the 136 bag slots and the 20 worn ones.
  const size_t at = size_t(156 + index);
  if (index < 0 || index >= kHorseCount || at >= m_bagContainers.size()) return;
  if (auto* container = static_cast<GeContainer*>(m_bagContainers[at].Get())) AxShowGoodsAni(container, fighting, "AutoSpellAni");
}
