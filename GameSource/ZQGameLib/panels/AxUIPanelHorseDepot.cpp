/*
 * Shows the stable container of the world six slots at a time and keeps one mount selected by item
 * id. OnInit links the windows and the canvas. After that, Update notices a new container or
 * change count, refills the slots, and refreshes or drops the selection. Clicks and drags arrive
 * through OnMessage, which either changes local state (page, selection, turning) or sends a
 * request through RequestUseItemAt. A move is not drawn when it is requested: the slots change
 * once the container's change count does.
 */
#include "GameSource/ZQGameLib/panels/AxUIPanelHorseDepot.h"

#include <algorithm>
#include <cstdio>

#include "GameSource/ZQGameLib/handlers/GameErrorTexts.h"
#include "GameSource/ZQGameLib/items/AxMountGoods.h"
#include "GameSource/ZQGameLib/items/ZQItem.h"
#include "GameSource/ZQGameLib/items/ZQItemManager.h"
#include "GameSource/ZQGameLib/panels/AxGamePanelTable.h"
#include "GameSource/ZQGameLib/panels/AxPanelWindows.h"
#include "GameSource/ZQGameLib/panels/ZQUIPanelPlayer.h"
#include "GameSource/ZQGameLib/session/MainWorld.h"
#include "GameSource/ZQGameLib/systems/AxItemRequests.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "engine/modules/GeStringTableText.h"
#include "ui/framework/GeContainer.h"
#include "ui/framework/GeUIModuleImpl.h"
#include "ui/widgets/GeGoodsButton.h"
#include "ui/widgets/GeProgress.h"

namespace {

using axpanelwindows::ContainerOf;
using axpanelwindows::Enable;
using axpanelwindows::Show;
using axpanelwindows::SetText;

enum : uint32_t {
  kMsgLButtonDown = 101, kMsgLButtonUp = 103, kMsgButtonClick = 401, kMsgGoodsLeftClick = 502,
  kMsgGoodsRightClick = 503, kMsgGoodsDiscard = 506, kMsgGoodsDragPosition = 507, kMsgGoodsExchange = 508,
};
// The request kind sent with RequestUseItemAt: kPutKind goes with an item from the character's
// container, kMoveKind with one already in the stable.
enum : int32_t { kTakeKind = 0, kPutKind = 1, kMoveKind = 2 };
constexpr int32_t kMountTexts = 29;
constexpr float kModelSize = 250.0f;

// The order must follow the Control enum, because OnInit looks up control i by kNames[i]. The
// stars and slots are reached by offset (kStarEmpty + i, kStar + i, kSlot + i), so each of those
// runs must stay contiguous.
const char* const kNames[] = {
    "HorseDepotAvatar", "TrunHorseDepotLeft", "TrunHorseDepotRight", "HorseDepotBreedProgress",
    "HorseDepotExpProgress", "HorseDepotBreedProgressText", "HorseDepotExpProgressText", "HorseDepotNameText",
    "HorseDepotLevelText", "HorseDepotSpeciesText", "HorseDepotSexText", "HorseDepotPowerupText",
    "HorseDepotSpeedText", "HorseDepotCourageText", "HorseDepotStableText", "HorseDepotRidelevelText",
    "HorseDepotForsterText", "HorseDepotPageText", "HorseDepotPageLeft", "HorseDepotPageRight",
    "HorseDepot_Star_Empty01", "HorseDepot_Star_Empty02", "HorseDepot_Star_Empty03", "HorseDepot_Star_Empty04",
    "HorseDepot_Star_Empty05", "HorseDepot_Star_Empty06", "HorseDepot_Star_Empty07", "HorseDepot_Star_Empty08",
    "HorseDepot_Star_Empty09", "HorseDepot_Star_Empty10", "HorseDepot_Star01", "HorseDepot_Star02",
    "HorseDepot_Star03", "HorseDepot_Star04", "HorseDepot_Star05", "HorseDepot_Star06", "HorseDepot_Star07",
    "HorseDepot_Star08", "HorseDepot_Star09", "HorseDepot_Star10", "HorseDepot1", "HorseDepot2", "HorseDepot3",
    "HorseDepot4", "HorseDepot5", "HorseDepot6", "HorseDepotCloseButton",
};
// Catches a missing or extra name only; two swapped names still compile and link the wrong
// windows.
static_assert(sizeof kNames / sizeof kNames[0] == AxUIPanelHorseDepot::kControlCount);

// A null window or one that is not a progress bar is ignored. The clamp matters for exp, which can
// exceed the need: 150 of 100 gives 1.5 and shows as a full bar.
void SetProgress(GeWindow* w, float fraction) {
  if (auto* bar = dynamic_cast<GeProgress*>(w)) bar->SetProgress(std::clamp(fraction, 0.0f, 1.0f));
}
std::string Pair(int64_t a, int64_t b) { return std::to_string(a) + "/" + std::to_string(b); }


}  // namespace

const char* AxUIPanelHorseDepot::ControlName(int32_t index) {
  return index >= 0 && index < kControlCount ? kNames[index] : "";
}

AxUIPanelHorseDepot::AxUIPanelHorseDepot() : GeUINPCPanel(0.0f) {}

AxUIPanelHorseDepot::~AxUIPanelHorseDepot() { GetGameInterface().DestroyAvatarCanvas(kCanvas); }

// Null for an index out of range, so callers test the result or pass it to a helper that casts it.
GeWindow* AxUIPanelHorseDepot::GetControl(int32_t index) const {
  return index >= 0 && index < kControlCount ? m_controls[size_t(index)].Get() : nullptr;
}

// The world's stable container, the one its answers fill; null outside the world.
GeInfoDataBase* AxUIPanelHorseDepot::Stable() const {
  // m_bound is only compared here, not dereferenced, so a container replaced since the last Bind
  // yields null until Update binds the new one.
  GeInfoDataBase* live = GetHorseDepotStoreData();
  return live && live == m_bound ? live : nullptr;
}

// Also runs after a layout reload, so it has to work on a panel that is already set up. The links
// come first because Bind and ShowPage both reach their windows through GetControl.
void AxUIPanelHorseDepot::OnInit() {
  for (int32_t i = 0; i < kControlCount; ++i) {
    m_controls[size_t(i)] = AxFindLayoutWindow(kNames[i]);
  }
  Bind();
  // False leaves the canvas model alone, as the canvas is destroyed and created anew just below. A
  // mount still selected gets its details and model back through the refill in Update.
  ClearDetails(false);
  GameInterface& gi = GetGameInterface();
  gi.DestroyAvatarCanvas(kCanvas);
  gi.CreateAvatarCanvas(kCanvas, "HorseDepotDistance", "HorseDepotHeight",
                        GetControl(kAvatar) ? GetControl(kAvatar)->GetHandle() : 0, 100, false);
  gi.ShowAvatarCanvas(kCanvas, true);
  ShowPage();
}

void AxUIPanelHorseDepot::Bind() {
  m_bound = GetHorseDepotStoreData();
  // A control that is not a GeContainer goes in as null, which keeps the position in the vector
  // equal to the slot number on the page.
  std::vector<GeContainer*> slots;
  for (int32_t i = 0; i < kPageSlots; ++i) {
    auto* c = dynamic_cast<GeContainer*>(GetControl(kSlot + i));
    if (c) c->SetSlotIndex(i);
    slots.push_back(c);
  }
  m_group.Bind(slots, m_bound, AX_TIPS_CONTAINER_NORMAL);
  m_group.showLockMark = 0;
  // No change count has been seen for this container yet, so the next Update with a stable
  // refills.
  m_seenChanges = -1;
}

void AxUIPanelHorseDepot::OnRspMountWarehouse(int32_t slotCount) {
  m_slotCount = std::clamp(slotCount, 0, kStableSlots);
  m_page = 1;
  // Rounds up, with at least one page: 8 slots give (8 + 5) / 6 = 2 pages, and 0 slots still show
  // "1/1".
  m_pageCount = std::max(1, (m_slotCount + kPageSlots - 1) / kPageSlots);
  ShowPage();
}

void AxUIPanelHorseDepot::ShowPage() {
  char text[32];
  std::snprintf(text, sizeof text, "%d/%d", m_page, m_pageCount);
  SetText(GetControl(kPageText), text);
  Enable(GetControl(kPageLeft), m_page > 1);
  Enable(GetControl(kPageRight), m_page < m_pageCount);
  for (int32_t i = 0; i < kPageSlots; ++i) {
    auto* c = dynamic_cast<GeContainer*>(GetControl(kSlot + i));
    if (!c) continue;
    // Slot index in the whole stable, not on the page. On page 2 the six containers stand for 6 to
    // 11; with 8 slots only 6 and 7 are enabled.
    const int32_t index = i + (m_page - 1) * kPageSlots;
    c->SetSlotIndex(index);
    c->SetEnable(index < m_slotCount);
  }
  // The next update refills the slots.
  m_seenChanges = -1;
}

void AxUIPanelHorseDepot::Update(float) {
  // Must come before Stable(), which returns null as long as the bound container differs from the
  // live one.
  if (GetHorseDepotStoreData() != m_bound) Bind();
  GeInfoDataBase* stable = Stable();
  // Refilling does not depend on visibility, so the slots and the selection follow the container
  // even while the form is hidden; only CommitChanges waits for the form.
  if (stable && int64_t(stable->GetChangeCount()) != m_seenChanges) {
    RefillSlots();
    m_seenChanges = int64_t(stable->GetChangeCount());
  }
  if (IsMainFormVisible()) m_group.CommitChanges();
}

void AxUIPanelHorseDepot::RefillSlots() {
  GeInfoDataBase* stable = Stable();
  for (int32_t i = 0; i < kPageSlots; ++i) {
    const ZQItem* item = stable ? stable->GetItemAt((m_page - 1) * kPageSlots + i) : nullptr;
    // Id 0 marks the slot as empty.
    m_group.SetSlotItem(i, item ? item->GetId() : 0);
  }
  // The lookup is by id over the whole stable, so the selection survives a page change or a move
  // to another slot and ends only when the mount has left. If it is still there, the details are
  // read again because its values may have changed.
  if (m_selected && (!stable || !stable->GetItemById(m_selected))) {
    m_selected = 0;
    ClearDetails(true);
  } else if (m_selected) {
    ShowDetails();
  }
  m_group.SetSelectedItem(m_selected);
}

void AxUIPanelHorseDepot::ClearDetails(bool canvas) {
  SetProgress(GetControl(kBreedProgress), 0.0f);
  SetProgress(GetControl(kExpProgress), 0.0f);
  Show(GetControl(kBreedProgressText), false);
  Show(GetControl(kExpProgressText), false);
  for (int32_t i : {kName, kLevel, kSpecies, kSex, kSpeed, kCourage, kStable, kRideLevel, kFoster})
    SetText(GetControl(i), "");
  Show(GetControl(kTurnLeft), false);
  Show(GetControl(kTurnRight), false);
  // Covers both rows: the ten empty stars and the ten filled ones that follow them in the enum.
  for (int32_t i = 0; i < 20; ++i) Show(GetControl(kStarEmpty + i), false);
  Show(GetControl(kPowerupText), false);
  if (canvas) GetGameInterface().ShowAvatarCanvasModel(kCanvas, 0, kModelSize);
}

void AxUIPanelHorseDepot::ShowDetails() {
  GeInfoDataBase* stable = Stable();
  const auto* mount = stable && m_selected ? ZQItemCast<AxMountGoods>(stable->GetItemById(m_selected)) : nullptr;
  // Everything is cleared first, since the steps below show only what applies to this mount. The
  // model is removed only when there is no mount; otherwise the next call replaces it.
  ClearDetails(!mount);
  if (!mount) return;
  const MOUNT_GOODS_PRO& pro = mount->GetPro();
  const tagRES_MOUNT_KIND* species = mount->GetKindRow();
  const tagRES_MOUNT_INFO* grade = mount->GetLevelRow();
  // 1. (AxActorCanvasShowModel)
  GetGameInterface().ShowAvatarCanvasModel(kCanvas, species ? species->appearanceId : 0, kModelSize);
  Show(GetControl(kTurnLeft), true);
  Show(GetControl(kTurnRight), true);
  Show(GetControl(kBreedProgressText), true);
  // 2. A grade without breeding shows an empty bar.
  const int32_t breedMax = grade ? grade->breedLimit : 0;
  SetProgress(GetControl(kBreedProgress), breedMax > 0 ? float(pro.breed_capability) / float(breedMax) : 0.0f);
  SetText(GetControl(kBreedProgressText), Pair(pro.breed_capability, breedMax));
  // 3.
  const int64_t needed = mount->GetLevelUpExp();
  const int64_t exp = int64_t(pro.exp);
  // The highest level is tested before the exp need, so such a mount shows a full bar and a text
  // instead of numbers. When neither branch applies, the bar stays empty and its text hidden.
  if (grade && int32_t(pro.level) == grade->maxLevel) {
    SetProgress(GetControl(kExpProgress), 1.0f);
    SetText(GetControl(kExpProgressText), GetStringTableText("E_STRING_MOUNT_HIGHEST_LEVEL"));
    Show(GetControl(kExpProgressText), true);
  } else if (needed > 0) {
    SetProgress(GetControl(kExpProgress), float(double(exp) / double(needed)));
    std::string text = Pair(exp, needed);
    // A mount at its species' transformLevel with enough exp gets this message in place of the
    // numbers. At other levels the pair stays, even when exp exceeds the need.
    if (exp >= needed && species && int32_t(pro.level) == species->transformLevel) {
      text.clear();
      FormatGameErrorTextV(text, kMountTexts, "ZQERR_MOUNT_NOFOSTER_CLIENT");
    }
    SetText(GetControl(kExpProgressText), text);
    Show(GetControl(kExpProgressText), true);
  }
  // 4.
  SetText(GetControl(kName), mount->GetMountName());
  SetText(GetControl(kLevel), std::to_string(pro.level) + "级");
  SetText(GetControl(kSpecies), mount->GetKindName());
  if (!m_sexLoaded) {
    m_sexTexts = {GetStringTableText("E_STRING_MOUNT_SEX_UNDEFINE"), GetStringTableText("E_STRING_MOUNT_SEX_MALE"),
                  GetStringTableText("E_STRING_MOUNT_SEX_FEMALE")};
    m_sexLoaded = true;
  }
  // The bound guards the three-entry array; any other gender value shows an empty text.
  SetText(GetControl(kSex), pro.gender < 3 ? m_sexTexts[pro.gender] : std::string());
  // 5.
  const int32_t m = pro.refine_limit, r = pro.refine_count;
  // The row has ten stars, so a limit of 0 or above 10 shows the text instead.
  if (m == 0 || m > 10) {
    Show(GetControl(kPowerupText), true);
  } else {
    // Centres the stars in the row of ten. Limit 4 with count 2 gives offset 3: empty stars 3 to 6
    // are shown, then filled stars 3 and 4. An odd limit of 5 gives offset 2, one place left of
    // centre.
    const int32_t offset = (10 - m) / 2;
    for (int32_t i = offset; i < offset + m; ++i) Show(GetControl(kStarEmpty + i), true);
    for (int32_t i = offset; i < offset + std::min(r, m); ++i) Show(GetControl(kStar + i), true);
  }
  // 6.
  SetText(GetControl(kSpeed), std::to_string(pro.speed));
  SetText(GetControl(kCourage), std::to_string(pro.bravery));
  SetText(GetControl(kStable), std::to_string(pro.drop_down_rate));
  SetText(GetControl(kRideLevel), FormatStringTableText("E_STRING_MOUNT_RIDE_REQUIRE_LEVEL", grade ? grade->reqLevel : 0));
  // 7.
  const int32_t k = int32_t(mount->GetFosterList().size());
  SetText(GetControl(kFoster), k > 0 ? Pair(mount->GetDoneFosterCount(), k) : GetStringTableText("E_STRING_MOUNT_CANT_FOSTER"));
}

void AxUIPanelHorseDepot::Select(uint64_t id) {
  m_selected = id;
  ShowDetails();
  m_group.SetSelectedItem(id);
}

// Searches the shown page only and sends nothing when its six slots are taken. The request carries
// the container's stable-wide slot index, so on page 2 the first slot is 6.
void AxUIPanelHorseDepot::StoreMount(const ZQItem& item) {
  for (int32_t i = 0; i < kPageSlots; ++i) {
    auto* c = dynamic_cast<GeContainer*>(GetControl(kSlot + i));
    if (c && !c->GetGoodsButton()) {
      RequestUseItemAt(item.GetHandle(), c->GetSlotIndex(), kPutKind);
      return;
    }
  }
}

void AxUIPanelHorseDepot::DropOnSlot(const GeUIMSG& msg) {
  GeWindow* dragged = GetUIWindowByHandle(msg.SrcWindowId);
  auto* to = dynamic_cast<GeContainer*>(GetUIWindowByHandle(msg.DestWindowId));
  GeContainer* from = ContainerOf(msg.SrcWindowId);
  // The drag must start from a goods button inside a container and end on a container; otherwise
  // nothing is sent.
  if (!dynamic_cast<GeGoodsButton*>(dragged) || !to || !from) return;
  const uint32_t form = dragged->GetFormHandle();
  const ZQItem* item = nullptr;
  int32_t kind = 0;
  // The form the drag came from decides which container the source index refers to. The test for a
  // nonzero form keeps two missing handles from counting as a match. An item from any other form
  // stays null and sends no request.
  if (form && form == GetMainForm()) {
    GeInfoDataBase* stable = Stable();
    item = stable ? stable->GetItemAt(from->GetSlotIndex()) : nullptr;
    kind = kMoveKind;
  } else if (ZQUIPanelPlayer* sheet = ZQUIPanelPlayer::Get(); sheet && form && form == sheet->GetMainForm()) {
    GeInfoDataBase* own = FindContainerData(GetMainPlayerId());
    item = own ? own->GetItemAt(from->GetSlotIndex()) : nullptr;
    kind = kPutKind;
  }
  if (item) RequestUseItemAt(item->GetHandle(), to->GetSlotIndex(), kind);
}

int32_t AxUIPanelHorseDepot::OnMessage(const GeUIMSG& msg) {
  GeWindow* src = GetUIWindowByHandle(msg.SrcWindowId);
  GameInterface& gi = GetGameInterface();
  // The test of src matters: without it, an unknown source window would equal a control that was
  // not found, both being null.
  const auto is = [&](int32_t index) { return src && src == GetControl(index); };
  switch (msg.Msg) {
    case kMsgLButtonDown:
      if (is(kTurnLeft)) gi.TurnAvatarCanvas(kCanvas, true, true);
      if (is(kTurnRight)) gi.TurnAvatarCanvas(kCanvas, false, true);
      return UMR_HANDLE;
    case kMsgLButtonUp:
      // Stops both directions, whichever button the release comes from.
      if (is(kTurnLeft) || is(kTurnRight)) gi.TurnAvatarCanvas(kCanvas, true, false), gi.TurnAvatarCanvas(kCanvas, false, false);
      return UMR_HANDLE;
    case kMsgButtonClick:
      if (is(kCloseButton)) {
        ShowForm(GUPSS_HIDE);
      } else if (is(kPageLeft) || is(kPageRight)) {
        // The limits are checked here as well as by the enabled state of the buttons, which keeps
        // m_page between 1 and m_pageCount.
        if (is(kPageLeft) && m_page > 1) --m_page;
        if (is(kPageRight) && m_page < m_pageCount) ++m_page;
        ShowPage();
      }
      return UMR_HANDLE;
    case kMsgGoodsLeftClick: {
      GeContainer* c = ContainerOf(msg.SrcWindowId);
      const bool ctrl = msg.wParam != 0, shift = msg.lParam != 0;
      GeInfoDataBase* stable = Stable();
      ZQItem* item = c && stable ? stable->GetItemAt(c->GetSlotIndex()) : nullptr;
      if (!item) return UMR_HANDLE;
      // Ctrl alone links the item in chat. A plain click, or ctrl and shift together, selects it;
      // shift alone does nothing.
      if (ctrl && !shift) InsertItemLinkInChat(item->GetHandle());
      else if (!shift || ctrl) Select(item->GetId());
      return UMR_HANDLE;
    }
    case kMsgGoodsDiscard: return UMR_HANDLE;
    case kMsgGoodsRightClick: {
      GeContainer* c = ContainerOf(msg.SrcWindowId);
      GeInfoDataBase* stable = Stable();
      ZQItem* item = c && stable ? stable->GetItemAt(c->GetSlotIndex()) : nullptr;
      ZQUIPanelPlayer* sheet = ZQUIPanelPlayer::Get();
      // The mount goes to the character only while the player sheet is visible on its mount page;
      // otherwise the click is consumed without effect.
      if (item && sheet && sheet->IsMainFormVisible() && sheet->GetCurrentPage() == ZQUIPanelPlayer::kPageMount)
        sheet->PutMountInFirstFreeSlot(*item);
      return UMR_HANDLE;
    }
    case kMsgGoodsDragPosition:
    case kMsgGoodsExchange: DropOnSlot(msg); return UMR_HANDLE;
    default: return UMR_PASS;
  }
}
