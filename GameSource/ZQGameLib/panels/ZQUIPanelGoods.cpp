/*
 * Runs the main player's bag form: it maps bag slots to windows, draws items, money and
 * capacities, and answers clicks, drags and the arrange button. OnInit finds the windows and must
 * come before the rest. After that Update compares change counters, level and stun state with the
 * values it saw last, and redraws what differs. Slot numbers are the shared key: 0 to 19 worn, 20
 * to 155 the two bags, 162 to 165 the extensions. Windows are kept as handles or references and
 * looked up again when needed, because they may go away.
 */
#include "GameSource/ZQGameLib/panels/ZQUIPanelGoods.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>

#include "GameSource/ZQGameLib/common/GameInterface.h"
#include "GameSource/ZQGameLib/handlers/AxSKGMEnhanceSupport.h"
#include "GameSource/ZQGameLib/handlers/SceneNoticeHandlers.h"
#include "GameSource/ZQGameLib/items/AxItemTips.h"
#include "GameSource/ZQGameLib/items/AxLocalEquip.h"
#include "GameSource/ZQGameLib/items/AxLocalGoods.h"
#include "GameSource/ZQGameLib/items/AxTipsServices.h"
#include "GameSource/ZQGameLib/panels/AxGamePanelTable.h"
#include "GameSource/ZQGameLib/panels/AxPanelServices.h"
#include "GameSource/ZQGameLib/tables/AxMountSoundPriceTables.h"
#include "GameSource/ZQGameLib/items/ZQItem.h"
#include "GameSource/ZQGameLib/items/ZQItemManager.h"
#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "GameSource/ZQGameLib/session/MainWorld.h"
#include "GameSource/ZQGameLib/spells/SpellCanCast.h"
#include "GameSource/ZQGameLib/tables/GeBagInfoData.h"
#include "GameSource/ZQGameLib/tables/GeBaseInfoData.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "engine/modules/GeLuaCall.h"
#include "engine/util/DateTime.h"
#include "ui/framework/GeContainer.h"
#include "ui/framework/GeUIModuleImpl.h"
#include "ui/framework/GeUIWindowTimeInterpolator.h"
#include "ui/widgets/GeGoodsButton.h"

// A control's position here is its index in m_controls and the enumerator used with GetControl.
// OnMessage also derives the page from it, so GoodsTab and MatsTab must stay at 1 and 2.
const char* const ZQUIPanelGoods::kControlNames[kControlCount] = {
    "GoodsForm", "GoodsTab", "MatsTab", "BagGoodsPage", "BagMatsPage", "btnCloseGoodsPanel",
    "MainBag_BN_OpenPitchPanel", "MainBag_BN_OpenArrangeBag", "MainBag_BN_SplitGoodsBtn", "MainBag_BN_Dismantle",
    "MainBag_BN_OpenGemLickUp", "GoodsSplitNameText", "GoodsSplitNum", "GoodsSplitContainer",
    "GoodsSplitNumIncrease", "GoodsSplitNumDecrease", "GoodsSplitNumMax", "SplitQueding", "SplitQuXiao",
    "GoodsSplitClose", "MainBag_Money_Silver", "MainBag_Money_SilverPaper", "MainBag_Money_Glod",
    "MainBag_Money_GlodPaper", "BagExtTween", "GoodsFormRefRect", "BagGoodsEffect",
};

namespace goods_panel {

// The interface message codes the panel answers.
enum : uint32_t {
  UIMSG_BUTTON_CLICK = 401,
  UIMSG_GOODS_LEFT_CLICK = 502,
  UIMSG_GOODS_RIGHT_CLICK = 503,
  UIMSG_GOODS_DISCARD = 506,
  UIMSG_GOODS_DRAG_POSITION = 507,
  UIMSG_GOODS_EXCHANGE = 508,
  UIMSG_GOODS_LOCKED = 512,
  UIMSG_EDITBOX_CHANGE = 1901,
  UIMSG_TWEEN_PLAY_FINISH = 2500,
  UIMSG_MSGBOX = 10003,
};

// The panel constructed last, or null; the destructor clears it only if it still points to the
// panel being destroyed.
ZQUIPanelGoods* g_panel = nullptr;
// Replaceable sources for level, stun state and time; an entry that is not set falls back to the
// matching Game function below.
ZQUIPanelGoods::Env g_env;

int32_t GameRoleLevel() {
  const GeBaseInfoData* base = FindBaseInfoData(GetMainPlayerId());
  return base ? base->GetLevel() : 0;
}
bool GameStunnedOrSilenced() {
  if (!GetMainPlayer()) return false;
  SpellCastServices& cast = GetSpellCastServices();
  return cast.IsStunned() || cast.IsSilenced();
}
int64_t GameSeconds() { return DateTime::Now().GetValue(); }

int32_t RoleLevel() { return g_env.roleLevel ? g_env.roleLevel() : GameRoleLevel(); }
bool StunnedOrSilenced() { return g_env.stunnedOrSilenced ? g_env.stunnedOrSilenced() : GameStunnedOrSilenced(); }
int64_t Seconds() { return g_env.seconds ? g_env.seconds() : GameSeconds(); }

GeUIModuleImpl* Ui() { return GeUIModuleImpl::Peek(); }

GeWindow* LiveWindow(const GeWindowRef& ref) { return GeWindow::Resolve(ref); }

// The slot a goods message comes from: goods buttons send them, their container is the slot.
GeContainer* SourceSlotOf(uint32_t handle) {
  GeWindow* w = GetUIWindowByHandle(handle);
  // The handle may belong to the slot itself or to a button directly inside it; for anything else
  // the result is null.
  if (auto* slot = dynamic_cast<GeContainer*>(w)) return slot;
  return dynamic_cast<GeContainer*>(w ? w->GetParent() : nullptr);
}

GeGoodsButton* GoodsButtonOf(const GeContainer* container) {
  return container ? dynamic_cast<GeGoodsButton*>(container->GetGoodsButton()) : nullptr;
}

// Sets or clears marks of a slot's goods button and redraws its state layers.
void SetMarks(const GeContainer* container, uint32_t marks, bool on) {
  GeGoodsButton* button = GoodsButtonOf(container);
  if (!button) return;
  const uint32_t flags = button->GetStateFlags();
  // Only the given bits change: with flags 5, marks 4 gives 1 when cleared and 5 when set, so the
  // button's other states survive.
  button->SetStateFlags(on ? flags | marks : flags & ~marks);
  button->RebuildStateLayers();
}

// Group index of a global slot, -1 for slots the group does not show.
int32_t GroupIndexOf(int32_t slot) {
  // The group joins two slot ranges without the gap between them: 20 gives 0, 155 gives 135, 162
  // gives 136 and 165 gives 139. The window lists passed to Bind must be built in this same order.
  if (slot >= 20 && slot <= 155) return slot - 20;
  if (slot >= 162 && slot <= 165) return slot - 162 + 136;
  return -1;
}

}  // namespace goods_panel

void ZQUIPanelGoods::SetEnv(const Env& env) { goods_panel::g_env = env; }

namespace goods_actions {
ZQUIPanelGoods::Env& TheEnv() { return goods_panel::g_env; }
}  // namespace goods_actions

ZQUIPanelGoods* ZQUIPanelGoods::Get() { return goods_panel::g_panel; }

ZQUIPanelGoods::ZQUIPanelGoods() : AxNamedPanel("ZQUIPanelGoods", 0.1f) {
  goods_panel::g_panel = this;
  // The position ties each id to its observer: a change of the first moves the form, a change of
  // the other two reloads the panel.
  const int32_t observed[3] = {20, 13, 28};
  m_observers[0] = new AxGoodsPanelResChangeObserver(this);
  m_observers[1] = new AxGoodsPanelQuestRequiredItemChangeObserver(this);
  m_observers[2] = new AxGoodsPanelCountLimitChangeObserver(this);
  for (int i = 0; i < 3; ++i) {
    m_observed[i].Bind(observed[i]);
    m_observed[i].Attach(m_observers[i]);
  }
}

ZQUIPanelGoods::~ZQUIPanelGoods() {
  // An observer left attached could be called for a panel that is being destroyed, so each one is
  // detached first and then told to forget it.
  for (int i = 0; i < 3; ++i) {
    m_observed[i].Detach(m_observers[i]);
    m_observers[i]->Forget();
  }
  if (goods_panel::g_panel == this) goods_panel::g_panel = nullptr;
}

void AxGoodsPanelResChangeObserver::OnChanged() {
  if (m_panel) m_panel->MoveFormToRefRect();
}

void AxGoodsPanelQuestRequiredItemChangeObserver::OnChanged() {
  if (m_panel) m_panel->OnEndReload();
}

void AxGoodsPanelCountLimitChangeObserver::OnChanged() {
  if (m_panel) m_panel->OnEndReload();
}

// Looked up on each call and not kept, as the main player and its container can change. The result
// is null when there is no container or it is of another kind, so callers must test it.
GeBagInfoData* ZQUIPanelGoods::Bag() const { return dynamic_cast<GeBagInfoData*>(FindContainerData(GetMainPlayerId())); }

void ZQUIPanelGoods::Missing(const char* name) const { AxShowLayoutWindowMissing(name); }

GeWindow* ZQUIPanelGoods::GetControl(int32_t index) const {
  // Handle 0 marks a control that OnInit did not find.
  return index >= 0 && index < kControlCount && m_controls[index] ? GetUIWindowByHandle(m_controls[index]) : nullptr;
}

GeContainer* ZQUIPanelGoods::GetSlotWindow(int32_t slot) const {
  if (slot < 0 || slot >= kBagSlots) return nullptr;
  return dynamic_cast<GeContainer*>(goods_panel::LiveWindow(m_slots[slot]));
}

GeWindow* ZQUIPanelGoods::GetTipWindow(int32_t extension) const {
  // The extension counts from 1, the array from 0; the first three belong to the item bag and the
  // fourth to the material bag.
  return extension >= 1 && extension <= 4 ? goods_panel::LiveWindow(m_tips[extension - 1]) : nullptr;
}

void ZQUIPanelGoods::ShowControl(int32_t index, bool shown) {
  if (GeWindow* w = GetControl(index)) w->SetVisible(shown);
}

void ZQUIPanelGoods::EnableControl(int32_t index, bool enabled) {
  if (GeWindow* w = GetControl(index)) w->SetEnable(enabled);
}

void ZQUIPanelGoods::OnInit() {
  GeUIModuleImpl* ui = goods_panel::Ui();
  // 1. The controls by name.
  m_controlIndex.clear();
  // This comes first because GetControl, used by the later steps, reads m_controls. The reverse
  // map lets OnMessage turn a sender's handle into an index; a missing control gets handle 0 and
  // no map entry.
  for (int32_t i = 0; i < kControlCount; ++i) {
    GeWindow* w = ui ? ui->FindWindow(kControlNames[i], "") : nullptr;
    m_controls[i] = w ? w->GetHandle() : 0;
    if (!w) {
      Missing(kControlNames[i]);
      continue;
    }
    m_controlIndex[w->GetHandle()] = i;
  }
  // 2. The form resizer.
  auto* tween = dynamic_cast<GeUITranslateTween*>(GetControl(kExtTween));
  if (tween && GetControl(kFormRefRect)) m_resizer.Init(tween, GetControl(kFormRefRect), 8, 42);
  // 3. The two forms.
  GeWindow* form = ui ? ui->FindWindow("GoodsForm", "") : nullptr;
  if (!form) Missing("GoodsForm");
  GeWindow* split = ui ? ui->FindWindow("GoodsSplitForm", "") : nullptr;
  m_splitForm = split ? split->GetRef() : GeWindowRef{};
  if (!split) Missing("GoodsSplitForm");
  // 4. The bag and its capacity counter.
  GeBagInfoData* bag = Bag();
  m_seenCapacity = bag ? bag->GetSizeChangeCount() : 0;
  // 5. The worn equipment's windows.
  char name[32];
  for (int32_t i = 0; i < 20; ++i) {
    std::snprintf(name, sizeof name, "Equip%02d", i);
    auto* w = dynamic_cast<GeContainer*>(ui ? ui->FindWindow(name, "") : nullptr);
    m_slots[i] = w ? w->GetRef() : GeWindowRef{};
    if (!w) Missing(name);
    else w->SetSlotIndex(i);
  }
  // 6. The pages' windows, searched under the form.
  std::vector<GeWindow*> below;
  if (form) form->CollectDescendants(below);
  // The first window of that name decides: if it is not a container, the result is null and the
  // search ends. Without the form the list is empty and none of the 136 page slots gets a window.
  auto findBelow = [&](const char* wanted) -> GeContainer* {
    for (GeWindow* w : below)
      if (w->GetName() == wanted) return dynamic_cast<GeContainer*>(w);
    return nullptr;
  };
  for (int32_t i = 1; i <= 136; ++i) {
    std::snprintf(name, sizeof name, "Bag%d", i);
    GeContainer* w = findBelow(name);
    // Bag1 is slot 20 and Bag136 is slot 155.
    m_slots[19 + i] = w ? w->GetRef() : GeWindowRef{};
    if (w) w->SetSlotIndex(19 + i);
  }
  // 7. The extension slots and their tips from table 176.
  const AxBagExtTable* table = FindStoredTable<AxBagExtTable>();
  for (int32_t n = 1; n <= 4; ++n) {
    std::snprintf(name, sizeof name, "Bag%03d", n);
    // Bag001 to Bag003 are slots 162 to 164 and Bag004 is 165. The table keys below follow the
    // same split: (1, 1) to (1, 3) for the first three, (2, 1) for the fourth.
    const int32_t slot = n <= 3 ? 161 + n : 165;
    auto* w = dynamic_cast<GeContainer*>(ui ? ui->FindWindow(name, "") : nullptr);
    m_slots[slot] = w ? w->GetRef() : GeWindowRef{};
    if (w) w->SetSlotIndex(slot);
    std::snprintf(name, sizeof name, "BagTips%03d", n);
    GeWindow* tip = ui ? ui->FindWindow(name, "") : nullptr;
    m_tips[n - 1] = tip ? tip->GetRef() : GeWindowRef{};
    if (!tip) {
      Missing(name);
      continue;
    }
    char text[64];
    // An open level of 30 gives the tip "30级开放"; with no table or no row the fixed text is used.
    if (const tagbag_ext_slots* row = table ? table->Find(n <= 3 ? 1 : 2, n <= 3 ? n : 1) : nullptr) {
      std::snprintf(text, sizeof text, "%d级开放", row->openLevel);
      tip->SetTooltipText(text);
    } else {
      tip->SetTooltipText("暂未开放");
    }
  }
  // 8. The slot group over the 140 windows.
  std::vector<GeContainer*> windows;
  // A slot without a window is pushed as null and not skipped, so each position still equals
  // GroupIndexOf of its slot.
  for (int32_t slot = 20; slot <= 155; ++slot) windows.push_back(GetSlotWindow(slot));
  for (int32_t slot = 162; slot <= 165; ++slot) windows.push_back(GetSlotWindow(slot));
  m_group.Bind(windows, bag, AX_TIPS_CONTAINER_NORMAL);
  // 9. The item page's buttons.
  ShowControl(kDismantleButton, true);
  ShowControl(kGemLickUpButton, false);
  // 10. Capacities and tabs.
  RefreshCapacity();
  UpdateTab();
  // 11. The sorter, the exchange confirmer and the effect image.
  m_sorter.Prepare();
  m_confirm.Init(GetMainForm());
  if (auto* effect = dynamic_cast<GeEffectImage*>(GetControl(kGoodsEffect))) effect->SetStopListener(this);
}

void ZQUIPanelGoods::ContinueArrange() {
  // The bag of the world now (the one the arrange began with may have gone).
  if (m_sorter.Prepare()) m_sorter.SendSortedOrder();
}

void ZQUIPanelGoods::OnEffectImageStopped() {
  if (GeUIModuleImpl* ui = goods_panel::Ui()) ui->FindWindow("GoodsForm", "");
}

int32_t ZQUIPanelGoods::CountOpenItems(int32_t first, int32_t capacity) const {
  GeBagInfoData* bag = Bag();
  int32_t n = 0;
  // Only the open range counts: first 20 with capacity 30 looks at slots 20 to 49. Without a bag
  // the count is 0.
  for (int32_t i = 0; bag && i < capacity; ++i)
    if (bag->GetItemAt(first + i)) ++n;
  return n;
}

void ZQUIPanelGoods::RewriteMoney() {
  const GeMainPlayerData* data = FindMainPlayerData(GetMainPlayerId());
  if (!data) return;
  // The position in this list is the money kind passed to GetMoney, so the order matters.
  const int32_t targets[4] = {kMoneySilver, kMoneySilverPaper, kMoneyGold, kMoneyGoldPaper};
  for (int32_t kind = 0; kind < 4; ++kind)
    if (GeWindow* w = GetControl(targets[kind]))
      w->SetText(AxFormatMoneyText(data->GetMoney(kind), kind, true, true, false).c_str());
}

void ZQUIPanelGoods::Update(float elapsed) {
  // 1. The arrange button comes back after more than two seconds.
  GeWindow* arrange = GetControl(kArrangeButton);
  // The time is a whole number, so the button returns at a difference of 3 or more.
  // ArrangeCurrentPage noted the start when it disabled the button.
  if (arrange && !arrange->IsEnabled(false) && goods_panel::Seconds() - m_arrangeTime > 2) {
    arrange->SetEnable(true);
    m_arrangeTime = 0;
  }
  // 2. Money and capacities, once the main player's data is known.
  GeBagInfoData* bag = Bag();
  const GeMainPlayerData* data = FindMainPlayerData(GetMainPlayerId());
  if (data) {
    // The flag forces a rewrite on the first pass and after OnEndReload, even if the counter
    // equals the saved one.
    if (!m_moneyKnown || data->GetChangeCount() != m_seenMoney) {
      m_seenMoney = data->GetChangeCount();
      m_moneyKnown = true;
      RewriteMoney();
    }
    // This sits inside the data test, so a capacity change waits until the main player's data
    // exists; the saved counter stays behind until then and the change is not lost.
    if (bag && bag->GetSizeChangeCount() != m_seenCapacity) {
      m_seenCapacity = bag->GetSizeChangeCount();
      RefreshOpenSlots();
      RefreshCapacity();
      UpdateTab();
    }
  }
  // 3. Level or stun changes redraw everything; otherwise changed items refill the group.
  const int32_t level = goods_panel::RoleLevel();
  const bool stunned = goods_panel::StunnedOrSilenced();
  // A new level or stun state calls for a redraw even when no item changed. The item counter is
  // saved here as well, or the branch below would fill the same data again on the next call.
  if (!m_seenAny || level != m_seenLevel || stunned != m_seenStunned) {
    m_seenAny = true;
    m_seenLevel = level;
    m_seenStunned = stunned;
    FillSlotGroup();
    m_group.RefreshChanged(true);
    UpdateTab();
    if (bag) m_seenItems = bag->GetChangeCount();
  } else if (bag && bag->GetChangeCount() != m_seenItems) {
    m_seenItems = bag->GetChangeCount();
    FillSlotGroup();
    // The tab texts contain item counts, so they are rewritten when the commit reports a change.
    if (m_group.CommitChanges()) UpdateTab();
  }
  // 4. Every second each slot is refreshed once.
  m_refreshElapsed += elapsed;
  if (m_refreshElapsed >= 1.0f) {
    // The remainder is dropped, so an elapsed time of 2.5 seconds causes one refresh and not two.
    m_refreshElapsed = 0.0f;
    m_group.RefreshAll();
  }
}

void ZQUIPanelGoods::FillSlotGroup() {
  GeBagInfoData* bag = Bag();
  // The current bag can differ from the one bound before, for instance when OnInit ran without a
  // bag. The group is then bound again, with the windows in the same order as in OnInit.
  if (m_group.GetOwnerList() != bag) {
    std::vector<GeContainer*> windows;
    for (int32_t slot = 20; slot <= 155; ++slot) windows.push_back(GetSlotWindow(slot));
    for (int32_t slot = 162; slot <= 165; ++slot) windows.push_back(GetSlotWindow(slot));
    m_group.Bind(windows, bag, AX_TIPS_CONTAINER_NORMAL);
  }
  for (int32_t slot = 20; slot <= 165; ++slot) {
    const int32_t index = goods_panel::GroupIndexOf(slot);
    if (index < 0) continue;
    const ZQItem* item = bag ? bag->GetItemAt(slot) : nullptr;
    m_group.SetSlotItem(index, item ? item->GetId() : 0);
    // Items of these two kinds are marked as changed on every fill, even if the slot still holds
    // the same id.
    if (item && (item->IsKindOf(AxSKGMGoods::ms_RTTI) || item->IsKindOf(AxShikigamiEquip::ms_RTTI)))
      m_group.MarkChanged(item->GetId());
  }
}

void ZQUIPanelGoods::RefreshOpenSlots() {
  GeBagInfoData* bag = Bag();
  if (!bag) return;
  int32_t open = 0, most = 0;
  // The item bag from slot 20, the material bag right after the item bag's maximum.
  bag->GetSizes(GeBagInfoData::kGoods, open, most);
  // The limited maximum also decides where the material bag starts. With a maximum of 60 and 30
  // open, slots 20 to 49 show, 50 to 79 hide, and the materials begin at 80.
  most = std::clamp(most, 0, kItemMax);
  int32_t first = kItemFirst;
  for (int32_t i = 0; i < most; ++i) {
    if (GeContainer* w = GetSlotWindow(first + i)) {
      w->SetEnable(i < open);
      w->SetVisible(i < open);
    }
  }
  first += most;
  open = most = 0;
  bag->GetSizes(GeBagInfoData::kMaterials, open, most);
  most = std::clamp(most, 0, kMatsMax);
  // The second bound stops at the last bag window; the slots after 155 belong to neither bag.
  for (int32_t i = 0; i < most && first + i <= 155; ++i) {
    if (GeContainer* w = GetSlotWindow(first + i)) {
      w->SetEnable(i < open);
      w->SetVisible(i < open);
    }
  }
  const struct {
    int32_t kind, first, max, tip;
  } extensions[2] = {{GeBagInfoData::kGoodsExtension, kItemExtFirst, kItemExtMax, 1},
                     {GeBagInfoData::kMaterialsExtension, kMatsExt, kMatsExtMax, 4}};
  for (const auto& e : extensions) {
    open = most = 0;
    bag->GetSizes(e.kind, open, most);
    most = std::clamp(most, 0, e.max);
    for (int32_t i = 0; i < most; ++i) {
      // Unlike the bag slots, a closed extension is disabled but not hidden, and its tip shows as
      // long as it is closed.
      if (GeContainer* w = GetSlotWindow(e.first + i)) w->SetEnable(i < open);
      if (GeWindow* tip = GetTipWindow(e.tip + i)) tip->SetVisible(i >= open);
    }
  }
}

void ZQUIPanelGoods::RefreshCapacity() {
  // The old capacities are needed for the page choice and the resize at the end, and both members
  // are overwritten in between.
  const int32_t oldItem = m_itemCap, oldMats = m_matsCap;
  GeBagInfoData* bag = Bag();
  int32_t open = 0, most = 0;
  if (bag) bag->GetSizes(GeBagInfoData::kGoods, open, most);
  m_itemCap = std::clamp(open, 0, kItemMax);
  open = most = 0;
  if (bag) bag->GetSizes(GeBagInfoData::kMaterials, open, most);
  m_matsCap = std::clamp(open, 0, kMatsMax);
  m_itemCount = CountOpenItems(kItemFirst, m_itemCap);
  m_matsCount = CountOpenItems(kMatsFirst, m_matsCap);
  SetTabText(kGoodsTab, "物品", m_itemCap, m_itemCount, true);
  SetTabText(kMatsTab, "器灵", m_matsCap, m_matsCount, goods_panel::RoleLevel() >= 0);
  if (IsMainFormVisible()) {
    // A changed capacity brings its page to the front, but only while the form is visible. If both
    // changed, the page not shown now is chosen: from 0 to 1, or from 1 to 0.
    if (m_itemCap != oldItem && m_page == 1) SwitchPage(0);
    else if (m_matsCap != oldMats && m_page == 0) SwitchPage(1);
  }
  // Both pages share one form, so its size follows the larger capacity: if 40 and 30 become 40 and
  // 35, the old and new values are both 40.
  ResizeForm(std::max(oldItem, oldMats), std::max(m_itemCap, m_matsCap));
}

void ZQUIPanelGoods::ResizeForm(int32_t from, int32_t to) {
  // Only a form on the screen has a rect to keep its bottom edge from.
  GeWindow* form = m_resizer.GetTarget();
  if (!form || !form->IsVisible(true) || form->GetScreenRect().w <= 0.0f || form->GetScreenRect().h <= 0.0f) return;
  if (m_resizer.ResizeForCounts(from, to, 0)) {
    CallLuaSwitchScriptPanel("EquipSplitPanel", 2);
    CallLuaSwitchScriptPanel("GemLickupPanel", 2);
  }
}

void ZQUIPanelGoods::SwitchPage(int32_t page) {
  m_page = page;
  ShowControl(kBagGoodsPage, page == 0);
  ShowControl(kBagMatsPage, page == 1);
  // No click chose the tab here, so its checked state is set in code; the tab branch of OnMessage
  // does without this.
  if (GeWindow* tab = GetControl(page == 0 ? kGoodsTab : kMatsTab)) tab->SetProperty("Checked", "True");
  ShowControl(kDismantleButton, page == 0);
  ShowControl(kGemLickUpButton, page == 1);
}

void ZQUIPanelGoods::UpdateTab() {
  m_itemCount = CountOpenItems(kItemFirst, m_itemCap);
  m_matsCount = CountOpenItems(kMatsFirst, m_matsCap);
  SetTabText(kGoodsTab, "物品", m_itemCap, m_itemCount, true);
  SetTabText(kMatsTab, "器灵", m_matsCap, m_matsCount, goods_panel::RoleLevel() >= 0);
}

void ZQUIPanelGoods::SetTabText(int32_t tab, const char* name, int32_t capacity, int32_t count, bool enabled) {
  GeWindow* w = GetControl(tab);
  if (!w) return;
  // Tested before the enabled flag, so a bag with no open slots shows "-/-" whatever the flag
  // says.
  if (capacity <= 0) {
    w->SetStyle("V5_Bag_Tab_00");
    w->SetText("-/-");
    w->SetEnable(false);
    return;
  }
  if (!enabled) {
    w->SetEnable(false);
    w->SetStyle("V5_Bag_Tab_00");
    w->SetText(name);
    return;
  }
  w->SetEnable(true);
  const char* style = "V5_Bag_Tab_00";
  // With 40 slots, 32 items leave 8 free and keep the plain style, 33 leave 7 and take style 01,
  // and 40 take style 02. The full case must be tested first, because 0 free also passes the
  // second test.
  if (count == capacity) style = "V5_Bag_Tab_02";
  else if (capacity - count <= 7) style = "V5_Bag_Tab_01";
  w->SetStyle(style);
  char text[64];
  std::snprintf(text, sizeof text, " %s %d/%d", name, count, capacity);
  w->SetText(text);
}

void ZQUIPanelGoods::ArrangeCurrentPage() {
  const int32_t first = m_page == 0 ? kItemFirst : kMatsFirst;
  // The last slot is included: first 20 with 30 open slots gives 49. With capacity 0 it lies
  // before first and the loop does not run.
  const int32_t last = first - 1 + (m_page == 0 ? m_itemCap : m_matsCap);
  for (int32_t slot = first; slot <= last; ++slot) {
    const GeGoodsButton* button = goods_panel::GoodsButtonOf(GetSlotWindow(slot));
    // One locked item on the page stops the whole arrange before the sorter is touched.
    if (button && (button->GetStateFlags() & item_slot_flags::kLocked)) {
      GetGameInterface().ShowScreenNotice(AxSortItemManager::kLockedNotice, 3);
      return;
    }
  }
  m_sorter.Prepare();
  // The button is disabled only when Arrange returns true, and the time noted here lets Update
  // enable it again.
  if (m_sorter.Arrange(first, last, m_page == 0 ? 0 : 1)) {
    m_arrangeTime = goods_panel::Seconds();
    EnableControl(kArrangeButton, false);
  }
}

int32_t ZQUIPanelGoods::OnMessage(const GeUIMSG& msg) {
  switch (msg.Msg) {
    case goods_panel::UIMSG_BUTTON_CLICK: {
      const auto it = m_controlIndex.find(msg.SrcWindowId);
      // A click from a window that is not in the map gives -1, reaches the default case and is
      // still answered as handled.
      const int32_t index = it == m_controlIndex.end() ? -1 : it->second;
      switch (index) {
        case kGoodsTab:
        case kMatsTab: {
          const int32_t page = index - 1;
          // A click on the tab already shown leaves the page and the script panels as they are.
          if (page == m_page) break;
          m_page = page;
          ShowControl(kBagGoodsPage, page == 0);
          ShowControl(kBagMatsPage, page == 1);
          ShowControl(kDismantleButton, page == 0);
          ShowControl(kGemLickUpButton, page == 1);
          // This call goes to the script panel of the page just left: EquipSplitPanel belongs to
          // page 0's button and GemLickupPanel to page 1's.
          CallLuaSwitchScriptPanel(page == 0 ? "GemLickupPanel" : "EquipSplitPanel", 2);
          break;
        }
        case kCloseButton:
          ShowForm(GUPSS_HIDE);
          // The split form is held by its own reference and gets its own hide call when the bag
          // closes.
          if (GeWindow* split = goods_panel::LiveWindow(m_splitForm)) split->SetVisible(false);
          break;
        case kPitchButton: CallLuaSwitchScriptPanel("AxPitch", 0); break;
        case kArrangeButton: ArrangeCurrentPage(); break;
        case kSplitButton: CallSwitchGameOperateMode(3); break;
        case kDismantleButton: CallLuaSwitchScriptPanel("EquipSplitPanel", 0); break;
        case kGemLickUpButton: CallLuaSwitchScriptPanel("GemLickupPanel", 0); break;
        case kSplitIncrease:
        case kSplitDecrease:
        case kSplitConfirm:
        case kSplitCancel:
        case kSplitClose: OnSplitButton(index); break;
        default: break;
      }
      return UMR_HANDLE;
    }
    case goods_panel::UIMSG_GOODS_LEFT_CLICK: OnLeftClick(msg); return UMR_HANDLE;
    case goods_panel::UIMSG_GOODS_RIGHT_CLICK: {
      GeContainer* w = goods_panel::SourceSlotOf(msg.SrcWindowId);
      if (w) UseSlotItem(w->GetSlotIndex(), false);
      return UMR_HANDLE;
    }
    case goods_panel::UIMSG_GOODS_DISCARD: {
      GeContainer* w = goods_panel::SourceSlotOf(msg.SrcWindowId);
      if (w && w->GetSlotIndex() >= 0) Discard(w->GetSlotIndex());
      return UMR_HANDLE;
    }
    case goods_panel::UIMSG_GOODS_DRAG_POSITION:
    case goods_panel::UIMSG_GOODS_EXCHANGE: OnDrop(msg); return UMR_HANDLE;
    case goods_panel::UIMSG_GOODS_LOCKED: GetGameInterface().ShowScreenNotice(kLockedGoodsNotice, 3); return UMR_HANDLE;
    case goods_panel::UIMSG_EDITBOX_CHANGE:
      // Changes of other edit boxes end here as handled, without any effect on the split number.
      if (GeWindow* num = GetControl(kSplitNum); num && msg.SrcWindowId == num->GetHandle()) OnSplitTyped();
      return UMR_HANDLE;
    case goods_panel::UIMSG_TWEEN_PLAY_FINISH: return UMR_HANDLE;
    case goods_panel::UIMSG_MSGBOX: OnBoxAnswer(msg); return UMR_HANDLE;
    default: return UMR_PASS;
  }
}

int32_t ZQUIPanelGoods::GetEmptyPos() const {
  GeBagInfoData* bag = Bag();
  if (!bag) return -1;
  // The lowest empty slot wins, and the scan runs through both bags. The result -1 means there is
  // no bag or no gap.
  for (int32_t slot = kItemFirst; slot <= 155; ++slot)
    if (!bag->GetItemAt(slot)) return slot;
  return -1;
}

void ZQUIPanelGoods::SetGoodsState(const std::vector<uint64_t>& ids, bool set) {
  ZQItemManager* items = GetItemManager();
  if (!items) return;
  for (uint64_t id : ids) {
    const ZQItem* item = items->FindById(id);
    if (!item) continue;
    const int32_t slot = item->GetSlot();
    // Worn items and both bags are covered; the extension slots, from 162 up, are left out.
    if (slot < 0 || slot > 155) continue;
    goods_panel::SetMarks(GetSlotWindow(slot), item_slot_flags::kLocked, set);
  }
}

void ZQUIPanelGoods::ClearGoodsMarks() {
  // The value starts as false, so the marks are cleared unless the script answers true; while it
  // does, they stay.
  bool affix = false;
  GeLuaCall("AxIsWriteAffixPanelShow").Invoke(GeLuaReadBool, &affix);
  if (affix) return;
  for (int32_t slot = 0; slot <= 155; ++slot)
    goods_panel::SetMarks(GetSlotWindow(slot), item_slot_flags::kLocked | item_slot_flags::kSelected, false);
}

void ZQUIPanelGoods::PointAtGoods(int32_t goodsId) {
  GeWindow* slot = m_group.FindWindowOfGoods(goodsId, false);
  GeWindow* page = GetControl(kBagGoodsPage);
  GeWindow* effect = GetControl(kGoodsEffect);
  if (!slot || !effect || !page || !slot->IsVisible(true)) return;
  const GePoint at = slot->GetScreenPosition();
  const GePoint base = page->GetScreenPosition();
  const GeSize size = slot->GetSize();
  // Screen positions become positions relative to the page, moved 12 up and left: a slot at x 340
  // on a page at x 300 puts the effect at 28.
  effect->SetRect(GeRect{at.x - base.x - 12.0f, at.y - base.y - 12.0f, size.w, size.h});
  if (auto* image = dynamic_cast<GeEffectImage*>(effect)) {
    // Stopping first lets the effect start over when goods are pointed at again while it is still
    // playing.
    image->Stop();
    image->Play();
  }
}

std::string ZQUIPanelGoods::GetSlotTipText(int32_t slot) const {
  GeBagInfoData* bag = Bag();
  const ZQItem* item = bag ? bag->GetItemAt(slot) : nullptr;
  if (!item) return "";
  // Equipment and AxSKGMGoods take their text from the tips registry, other items from the common
  // builder.
  if (item->IsEquip() || item->IsKindOf(AxSKGMGoods::ms_RTTI))
    return AxItemTipsRegistry::Instance()->GetTipsText(item, 3);
  return AxBuildItemTipText(item, AX_TIPS_CONTAINER_NORMAL);
}

void ZQUIPanelGoods::OnSwitch(uint32_t, bool shown) {
  if (shown) {
    const int32_t size = std::max(m_itemCap, m_matsCap);
    // ResizeForm does nothing while the form is hidden, so the size is brought up to date on
    // showing, with the current capacity passed as both old and new.
    ResizeForm(size, size);
  } else {
    m_group.ClearHover();
  }
}

void ZQUIPanelGoods::OnEndReload() {
  m_moneyKnown = false;
  m_seenItems = 0;
  m_seenCapacity = 0;
  // One less than the real counter cannot equal it, so the Update call below sees a capacity
  // change and refreshes slots and tabs.
  if (GeBagInfoData* bag = Bag()) m_seenCapacity = bag->GetSizeChangeCount() - 1;
  // Zero elapsed time runs the checks without moving the one-second timer forward.
  Update(0.0f);
  m_group.RefreshChanged(true);
}

void ZQUIPanelGoods::MoveFormToRefRect() {
  GeWindow* form = GetControl(kGoodsForm);
  GeWindow* ref = GetControl(kFormRefRect);
  if (!form || !ref) return;
  // The reference's rect where the form stands (in its parent's coordinates). A reference inside
  // the form moves with it: the form keeps the place its anchor gave it for the new size.
  GeRect r = ref->GetRect();
  // The walk adds the offsets of the windows between the reference and the form's parent; if they
  // are siblings nothing is added. It gives up on reaching the form itself or the top.
  for (GeWindow* up = ref->GetParent(); up != form->GetParent(); up = up->GetParent()) {
    if (!up || up == form) return;
    r.x += up->GetRect().x;
    r.y += up->GetRect().y;
  }
  const GeSize s = form->GetSize();
  // The bottom right corners are lined up: a reference at x 100 with width 300 and a form of width
  // 250 give x 150.
  form->SetPosition(GePoint{r.x + r.w - s.w, r.y + r.h - s.h});
}
