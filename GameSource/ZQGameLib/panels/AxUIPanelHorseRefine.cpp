/*
 * Takes a mount through refining, from placing stones to showing the result. Update rebinds the
 * stone slots when the player's container is replaced and redraws when its change counter moves.
 * Stones enter through PutStone or DropFromBag and end in SetStone, which marks the item as used
 * in the container until TakeStone clears the mark. ClickRefine leads to SendRefine, at once for a
 * bound mount or after a yes in a box. SendRefine captures the mount's level and values, and
 * OnRefineResult compares the answer against them. Mount and stones are held as item ids and
 * looked up again at use.
 */
#include "GameSource/ZQGameLib/panels/AxUIPanelHorseRefine.h"

#include <cstdio>
#include <cstring>

#include "GameSource/ZQGameLib/handlers/GameErrorTexts.h"
#include "GameSource/ZQGameLib/items/AxLocalGoods.h"
#include "GameSource/ZQGameLib/items/AxMountGoods.h"
#include "GameSource/ZQGameLib/items/ZQItem.h"
#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "GameSource/ZQGameLib/panels/AxGamePanelTable.h"
#include "GameSource/ZQGameLib/panels/AxPanelWindows.h"
#include "GameSource/ZQGameLib/panels/ZQUIPanelGoods.h"
#include "GameSource/ZQGameLib/panels/ZQUIPanelMsgBox.h"
#include "GameSource/ZQGameLib/panels/ZQUIPanelPlayer.h"
#include "GameSource/ZQGameLib/session/MainWorld.h"
#include "GameSource/ZQGameLib/systems/AxItemRequests.h"
#include "GameSource/ZQGameLib/tables/GeBaseInfoData.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "GameSource/ZQGameLib/units/ManPlayer.h"
#include "engine/modules/GeLuaCall.h"
#include "engine/modules/GeStringTableText.h"
#include "ui/framework/GeContainer.h"
#include "ui/framework/GeUIModuleImpl.h"
#include "ui/widgets/GeEffectImage.h"

namespace {

using axpanelwindows::ContainerOf;
using axpanelwindows::Enable;
using axpanelwindows::Show;
using axpanelwindows::SetText;

// Set by the constructor and cleared by the destructor of the same panel; Get hands it out without
// taking ownership.
AxUIPanelHorseRefine* g_refinePanel = nullptr;

// Message numbers that OnMessage switches on. 503 and 509 share the branch that takes a stone out,
// 507 and 508 the one that drops a stone in.
enum : uint32_t {
  kMsgLButtonDown = 101, kMsgLButtonUp = 103, kMsgKeyDown = 201, kMsgButtonClick = 401, kMsgGoodsRightClick = 503,
  kMsgGoodsDragPosition = 507, kMsgGoodsExchange = 508, kMsgGoodsDragOther = 509, kMsgMsgBox = 10003,
};
constexpr uint32_t kVkEscape = 27;
constexpr int32_t kNoticeKind = 3;
constexpr int32_t kMountTexts = 29;  // the game texts' mount category
constexpr int32_t kRefinePanel = 43, kPlayerPanel = 1;
constexpr float kModelSize = 250.0f;

// Both ends are included, so "%02d" with 1 and 10 appends ten names ending in 01 to 10. A name
// longer than 47 characters would be cut by the buffer.
void AppendRange(std::vector<std::string>& out, const char* format, int first, int last) {
  for (int i = first; i <= last; ++i) {
    char name[48];
    std::snprintf(name, sizeof name, format, i);
    out.push_back(name);
  }
}

// The position of a name here is its control index in the header's enum, so both must change
// together. The ranges land as empty stars 11 to 20, lit stars 21 to 30 and shines 31 to 40.
std::vector<std::string> BuildNames() {
  std::vector<std::string> n = {"btnCloseHorsePowerupPanel", "MountPowerupAvatar",      "MountPowerupNameText",
                                "MountPowerupLevelText",     "MountPowerupSpeciesText", "MountPowerupSexText",
                                "MountPowerupRidelevelText", "MountPowerupSpeedText",   "MountPowerupCourageText",
                                "MountPowerupStableText",    "MountPowerupPowerText"};
  AppendRange(n, "MountPower_Star_Empty%02d", 1, 10);
  AppendRange(n, "MountPower_Star%02d", 1, 10);
  AppendRange(n, "MountPower_Shine%02d", 1, 10);
  for (const char* s : {"MountPowerupStoneAccess1", "MountPowerupStoneAccess2", "MountPowerupStoneMain",
                        "MountPowerupPowerButton", "TrunMountPowerupLeft", "TrunMountPowerupRight",
                        "MountPowerupSuccessBox", "MountPowerupSuccessOKButton", "MountPowerupSuccessCloseButton",
                        "MountPowerupSucessInfo", "MountPowerupSucessText"})
    n.push_back(s);
  AppendRange(n, "MountPowerupSucessStartText%d", 1, 3);
  // The end texts come before the mid texts, matching kEndText = 55 and kMidText = 58; swapping
  // the two calls would write the values into the wrong windows.
  AppendRange(n, "MountPowerupSucessEndText%d", 1, 3);
  AppendRange(n, "MountPowerupSucessMidText%d", 1, 3);
  return n;
}

GeUIModuleImpl* UI() { return GeUIModuleImpl::Peek(); }
std::string Num(int64_t v) { return std::to_string(v); }
// The temporary string from the table lives until the full call ends, so its c_str() stays valid
// for the notice.
void Notice(const char* key) { GetGameInterface().ShowScreenNotice(GetStringTableText(key).c_str(), kNoticeKind); }

// The container a window of a message stands in (the goods button's parent, or itself).

// A string-table text with its first "%s" replaced by the name.
std::string WithName(const std::string& text, const std::string& name) {
  // Plain text replacement rather than printf formatting, so other percent signs in the text stay
  // as they are and a text without "%s" comes back unchanged.
  const size_t at = text.find("%s");
  return at == std::string::npos ? text : text.substr(0, at) + name + text.substr(at + 2);
}

// A null row doubles as the test for "not a main stone"; it is also the result when the table
// isn't loaded.
const tagRES_MOUNT_ENHANCE_GOODS* MainStoneRow(const ZQItem& item) {
  const AxMountEnhanceGoodsTable* t = FindStoredTable<AxMountEnhanceGoodsTable>();
  return t ? t->FindRow(item.GetTableId()) : nullptr;
}
// The same lookup for accessory stones: null means the item is no accessory or there is no table.
const tagRES_MOUNT_ENHANCE_AUX_GOODS* AccessoryRow(const ZQItem& item) {
  const AxMountEnhanceAuxGoodsTable* t = FindStoredTable<AxMountEnhanceAuxGoodsTable>();
  return t ? t->FindRow(item.GetTableId()) : nullptr;
}

}  // namespace

AxUIPanelHorseRefine::AxUIPanelHorseRefine() : AxNamedPanel("AxUIPanelHorseRefine", 0.0f) { g_refinePanel = this; }

AxUIPanelHorseRefine::~AxUIPanelHorseRefine() {
  // The canvas is known by name to the game interface and not owned by a member, so it has to be
  // destroyed explicitly.
  GetGameInterface().DestroyAvatarCanvas(kCanvas);
  // The stones go back; the group leaves its list itself (a list that went told it so).
  for (int32_t slot = 0; slot < 3; ++slot) MarkStone(m_stones.GetSlotItem(slot), false);
  // Cleared only if it still points here, so a panel constructed later keeps its registration when
  // this one goes.
  if (g_refinePanel == this) g_refinePanel = nullptr;
}

AxUIPanelHorseRefine* AxUIPanelHorseRefine::Get() { return g_refinePanel; }

const std::vector<std::string>& AxUIPanelHorseRefine::ControlNames() {
  // Built on the first call and shared afterwards, so the returned reference stays valid.
  static const std::vector<std::string> names = BuildNames();
  return names;
}

GeWindow* AxUIPanelHorseRefine::Control(int32_t index) const {
  // Null for an index outside 0 to 60 as well as for a control whose link holds no window.
  return index >= 0 && index < kControlCount ? m_controls[size_t(index)].Get() : nullptr;
}

GeInfoDataBase* AxUIPanelHorseRefine::Container() const {
  // The cached pointer is handed out only while it equals the player's current container. After a
  // replacement this gives null until Update has rebound the stones, so callers must handle null.
  GeInfoDataBase* live = FindContainerData(GetMainPlayerId());
  return live && live == m_container ? live : nullptr;
}

AxMountGoods* AxUIPanelHorseRefine::SelectedMount() const {
  GeInfoDataBase* c = Container();
  // Looks the id up anew on each call. Null covers no selection, no container, an item that has
  // left and an item that isn't a mount.
  return m_selected && c ? ZQItemCast<AxMountGoods>(c->GetItemById(m_selected)) : nullptr;
}

void AxUIPanelHorseRefine::OnInit() {
  // 1.
  const std::vector<std::string>& names = ControlNames();
  // A reload runs OnInit again through OnEndReload, so the links are refreshed here to the windows
  // found now.
  for (int32_t i = 0; i < kControlCount; ++i) {
    m_controls[size_t(i)] = AxFindLayoutWindow(names[size_t(i)].c_str());
  }
  // 2.
  BindStones(FindContainerData(GetMainPlayerId()));
  // 3.
  ClearDetails();
  // 4.
  const AxMountConfigTable* config = FindStoredTable<AxMountConfigTable>();
  GameInterface& gi = GetGameInterface();
  // Without any mount config row no canvas is made. The old canvas is destroyed first because a
  // reload would otherwise create a second one under the same name.
  if (config && config->GetCount() > 0) {
    gi.DestroyAvatarCanvas(kCanvas);
    gi.CreateAvatarCanvas(kCanvas, "HorseRefineDistance", "HorseRefineHeight",
                          Control(kAvatar) ? Control(kAvatar)->GetHandle() : 0, 100, false);
    gi.ShowAvatarCanvas(kCanvas, true);
  }
}

void AxUIPanelHorseRefine::BindStones(GeInfoDataBase* live) {
  // The group leaves the old list (one that went has told it so).
  m_container = live;
  std::vector<GeContainer*> slots;
  // This order gives the group its slot numbers: accessory 1 is slot 0, accessory 2 slot 1 and the
  // main stone slot 2, as in kSlotAccess1, kSlotAccess2 and kSlotMain. A missing control leaves a
  // null entry and so keeps the later slots in place.
  for (int32_t i : {kAccess1, kAccess2, kMainStone}) slots.push_back(dynamic_cast<GeContainer*>(Control(i)));
  m_stones.Bind(slots, live, AX_TIPS_CONTAINER_NORMAL);
  m_stones.showLockMark = 0;
  m_stones.showCount = 0;
  // -1 stands for "no count seen yet" and makes the next Update redraw.
  m_lastCounter = -1;
}

void AxUIPanelHorseRefine::ClearDetails() {
  // Runs over the text controls 2 to 9, from the name to the stable value, and relies on their
  // indexes being contiguous.
  for (int32_t i = kName; i <= kStable; ++i) SetText(Control(i), "");
  Show(Control(kResultBox), false);
  Show(Control(kTurnLeft), false);
  Show(Control(kTurnRight), false);
  Enable(Control(kPowerButton), false);
}

// Stores the id without checking it; an id that isn't in the container is dropped again by
// ShowSelectedMount.
void AxUIPanelHorseRefine::SetMount(uint64_t itemId) {
  m_selected = itemId;
  if (GeInfoDataBase* c = Container()) c->MarkChanged();
  m_lastCounter = -1;
}

void AxUIPanelHorseRefine::Update(float) {
  // The rebind comes before every other use of m_container, since the old pointer may belong to a
  // list that is gone.
  if (GeInfoDataBase* live = FindContainerData(GetMainPlayerId()); live != m_container) BindStones(live);
  if (!m_container || !IsMainFormVisible()) return;
  // Redraws only when the container changed. A hidden panel returned above without recording the
  // count, so changes made meanwhile are caught up once it shows.
  if (int64_t(m_container->GetChangeCount()) == m_lastCounter) return;
  ShowSelectedMount();
  m_stones.CommitChanges();
  // Read after the redraw and the commit, so a count raised by those two steps doesn't cause
  // another redraw on the next frame.
  m_lastCounter = m_container->GetChangeCount();
}

void AxUIPanelHorseRefine::ShowSelectedMount() {
  GeInfoDataBase* c = Container();
  // Separates a mount that has left the container, which clears the display, from no selection at
  // all, which falls through to the plain return below.
  if (m_selected && c && !c->GetItemById(m_selected)) {
    // The mount left the container: nothing stays selected, the canvas empties.
    m_selected = 0;
    ClearDetails();
    // Twenty controls from kStarEmpty cover the ten empty stars and the ten lit ones behind them.
    for (int32_t i = 0; i < 20; ++i) Show(Control(kStarEmpty + i), false);
    Show(Control(kPowerText), false);
    GetGameInterface().ShowAvatarCanvasModel(kCanvas, 0, 0.0f);
    return;
  }
  AxMountGoods* mount = SelectedMount();
  const tagRES_MOUNT_KIND* kind = mount ? mount->GetKindRow() : nullptr;
  const tagRES_MOUNT_INFO* grade = mount ? mount->GetLevelRow() : nullptr;
  // With nothing selected, or a kind or level row missing, the controls keep what they showed.
  if (!kind || !grade) return;
  // 1.
  for (int32_t i = 0; i < 20; ++i) Show(Control(kStarEmpty + i), false);
  Show(Control(kPowerText), false);
  // 2.
  GetGameInterface().ShowAvatarCanvasModel(kCanvas, kind->appearanceId, kModelSize);
  Show(Control(kTurnLeft), true);
  Show(Control(kTurnRight), true);
  // 3.
  const MOUNT_GOODS_PRO& pro = mount->GetPro();
  SetText(Control(kName), mount->GetMountName());
  SetText(Control(kLevel), Num(pro.level) + "级");
  SetText(Control(kSpecies), mount->GetKindName());
  // The three texts are fetched once and kept for later redraws.
  if (!m_sexLoaded) {
    m_sexTexts = {GetStringTableText("E_STRING_MOUNT_SEX_UNDEFINE"), GetStringTableText("E_STRING_MOUNT_SEX_MALE"),
                  GetStringTableText("E_STRING_MOUNT_SEX_FEMALE")};
    m_sexLoaded = true;
  }
  // The gender indexes the three texts, so a value of 3 or more must be caught here; it shows as
  // an empty text.
  SetText(Control(kSex), pro.gender < 3 ? m_sexTexts[pro.gender] : std::string());
  SetText(Control(kRideLevel), "需玩家" + Num(grade->reqLevel) + "级");
  // 4.
  const int32_t m = pro.refine_limit, r = pro.refine_count;
  // A limit of 0 or above 10 can't be drawn with ten stars, so a text takes their place.
  if (m == 0 || m > 10) {
    Show(Control(kPowerText), true);
  } else {
    // Centres the stars in the row of ten. A limit of 6 gives offset 2 and empty stars at
    // positions 2 to 5 and on to 7; a refine count of 4 lights 2 to 5. An odd limit such as 7
    // gives offset 1, leaving one free place on the left and two on the right.
    const int32_t offset = (10 - m) / 2;
    for (int32_t i = offset; i < offset + m; ++i) Show(Control(kStarEmpty + i), true);
    // The second bound keeps the lit stars within the limit even if the count exceeds it.
    for (int32_t i = offset; i < offset + r && i < offset + m; ++i) Show(Control(kStar + i), true);
  }
  UpdateRefineButton();
  // 5.
  SetText(Control(kSpeed), Num(pro.speed));
  SetText(Control(kCourage), Num(pro.bravery));
  SetText(Control(kStable), Num(pro.drop_down_rate));
}

bool AxUIPanelHorseRefine::CanRefine() const {
  const AxMountGoods* mount = SelectedMount();
  if (!mount) return false;
  const MOUNT_GOODS_PRO& pro = mount->GetPro();
  // Only the main stone is required; accessories are optional. A limit of 0 means the mount can't
  // be refined, and a count equal to the limit means it is finished.
  return pro.refine_limit != 0 && pro.refine_count < pro.refine_limit && m_stones.GetSlotItem(kSlotMain) != 0;
}

void AxUIPanelHorseRefine::UpdateRefineButton() { Enable(Control(kPowerButton), CanRefine()); }

void AxUIPanelHorseRefine::MarkStone(uint64_t itemId, bool used) {
  GeInfoDataBase* c = Container();
  GeInfoDataBase::IndexEntry* entry = c && itemId ? c->FindEntryByItemId(itemId) : nullptr;
  // No entry is a normal case: an empty slot has id 0, and a stone may already have left the
  // container.
  if (!entry) return;
  entry->mark = used ? kUsedMark : 0;
  // Observers are told after the mark is written, so that they read the new state.
  c->NotifyObservers(itemId);
}

void AxUIPanelHorseRefine::SetStone(int32_t slot, uint64_t itemId) {
  GeInfoDataBase* c = Container();
  // Checked before the old stone is taken out, so an id unknown to the container leaves the slot
  // as it was.
  if (!c || !c->FindEntryByItemId(itemId)) return;
  // The old stone loses its mark before the new one gets it. If both are the same item, the mark
  // is cleared and then set again, and it ends up marked.
  TakeStone(slot);
  m_stones.SetSlotItem(slot, itemId);
  MarkStone(itemId, true);
}

void AxUIPanelHorseRefine::TakeStone(int32_t slot) {
  const uint64_t id = m_stones.GetSlotItem(slot);
  if (!id) return;
  // The id has to be read and unmarked before the slot is zeroed, because the slot is what
  // remembers which item carries the mark.
  MarkStone(id, false);
  m_stones.SetSlotItem(slot, 0);
}

bool AxUIPanelHorseRefine::CheckLevel(int32_t required) const {
  const GeBaseInfoData* self = FindBaseInfoData(GetMainPlayerId());
  // Missing data for the player counts as too low a level, so the check refuses and shows the same
  // notice.
  if (self && int32_t(self->GetLevel()) >= required) return true;
  ShowGameErrorInfoByKeyV(kMountTexts, "ZQERR_MOUNT_LEVELUNDERGOODS_CLIENT");
  return false;
}

bool AxUIPanelHorseRefine::CheckAccessoryKind(int32_t kind) const {
  GeInfoDataBase* c = Container();
  // Both slots are compared, including the one about to be filled, so an accessory can't be
  // replaced by another of its own kind until it is taken out.
  for (int32_t slot : {kSlotAccess1, kSlotAccess2}) {
    const uint64_t id = m_stones.GetSlotItem(slot);
    const ZQItem* stone = c && id ? c->GetItemById(id) : nullptr;
    const tagRES_MOUNT_ENHANCE_AUX_GOODS* row = stone ? AccessoryRow(*stone) : nullptr;
    if (row && row->kind == kind) {
      Notice("E_STRING_MOUNT_REFINE_AUX_SAME");
      return false;
    }
  }
  return true;
}

bool AxUIPanelHorseRefine::PutMainStone(uint64_t itemId) {
  GeInfoDataBase* c = Container();
  const ZQItem* item = c ? c->GetItemById(itemId) : nullptr;
  const tagRES_MOUNT_ENHANCE_GOODS* row = item ? MainStoneRow(*item) : nullptr;
  // The notice for too low a level comes from CheckLevel; an item without a main stone row is
  // refused silently, leaving that message to the caller.
  if (!row || !CheckLevel(row->reqLevel)) return false;
  SetStone(kSlotMain, itemId);
  UpdateRefineButton();
  return true;
}

bool AxUIPanelHorseRefine::PutAccessory(uint64_t itemId, int32_t slot) {
  GeInfoDataBase* c = Container();
  const ZQItem* item = c ? c->GetItemById(itemId) : nullptr;
  const tagRES_MOUNT_ENHANCE_AUX_GOODS* row = item ? AccessoryRow(*item) : nullptr;
  // The order decides which notice appears: the level is tested before the kind, and the first
  // failure ends the checks.
  if (!row || !CheckLevel(row->reqLevel) || !CheckAccessoryKind(row->kind)) return false;
  SetStone(slot, itemId);
  return true;
}

void AxUIPanelHorseRefine::PutStone(uint64_t itemId) {
  GeInfoDataBase* c = Container();
  const ZQItem* item = c ? c->GetItemById(itemId) : nullptr;
  // Items that are not AxLocalGoods are ignored without a notice; the "not a material" text is for
  // local goods found in neither stone table.
  if (!item || !ZQItemCast<AxLocalGoods>(item)) return;
  if (MainStoneRow(*item)) {
    PutMainStone(itemId);
  } else if (AccessoryRow(*item)) {
    // A stone that already lies in a slot is left alone, which avoids the notice about a repeated
    // kind.
    if (m_stones.GetSlotItem(kSlotAccess1) == itemId || m_stones.GetSlotItem(kSlotAccess2) == itemId) return;
    // Fills the first slot if it is free, otherwise the second, where a stone already lying there
    // is replaced.
    PutAccessory(itemId, m_stones.GetSlotItem(kSlotAccess1) == 0 ? kSlotAccess1 : kSlotAccess2);
  } else {
    Notice("E_STRING_MOUNT_REFINE_NOT_MARTERIAL");
  }
}

void AxUIPanelHorseRefine::ClickRefine() {
  AxMountGoods* mount = SelectedMount();
  if (!mount) return;
  const ManPlayer* self = GetMainPlayer();
  // A player running a stall can't refine; the check comes before the bind question so that no box
  // opens in vain.
  if (self && self->IsStallMode()) {
    GetGameInterface().ShowScreenNotice("你正在摆摊状态下，不可炼化", kNoticeKind);
    return;
  }
  // Refining binds the mount, so an unbound one needs a yes first. The box's id is kept and its
  // answer comes back through OnMessage.
  if (mount->IsBound()) {
    SendRefine();
    return;
  }
  m_bindBox = GetGameInterface().ShowMessageBox(GetStringTableText("E_STRING_MOUNT_BIND_AFTER_REFINE").c_str(),
                                                MBT_YESNO, GetMainForm());
}

void AxUIPanelHorseRefine::SendRefine() {
  AxMountGoods* mount = SelectedMount();
  GeInfoDataBase* c = Container();
  const uint64_t mainId = m_stones.GetSlotItem(kSlotMain);
  ZQItem* main = c && mainId ? c->GetItemById(mainId) : nullptr;
  // Everything is looked up afresh because the mount or the stone may have gone while the bind box
  // was open.
  if (!mount || !main) return;
  // Noted now because the stack may already be smaller when the answer arrives. With 2 stones one
  // is left and the slot stays filled; with 1 the slot is emptied.
  m_multiStone = main->GetCount() > 1 ? 1 : 0;
  std::vector<client_id_type> accessories;
  // c can't be null here, as main was found through it. Empty slots and vanished stones are
  // skipped, so zero to two handles are sent.
  for (int32_t slot : {kSlotAccess1, kSlotAccess2})
    if (ZQItem* stone = m_stones.GetSlotItem(slot) ? c->GetItemById(m_stones.GetSlotItem(slot)) : nullptr)
      accessories.push_back(stone->GetHandle());
  // The mount as it was before: the answer's "before" falls back on it, the lit star follows it.
  const MOUNT_GOODS_PRO& pro = mount->GetPro();
  m_captured = true;
  m_capturedLevel = pro.refine_count;
  // The order speed, bravery, drop_down_rate is also the order of the three lines in the result
  // box.
  m_capturedValues = {pro.speed, pro.bravery, pro.drop_down_rate};
  RequestMountEnhance(mount->GetHandle(), main->GetHandle(), accessories);
}

void AxUIPanelHorseRefine::OnRefineResult(const MountRefineAnswer& answer) {
  // 1.
  if (!m_textsLoaded) {
    m_hints = {GetStringTableText("E_STRING_MOUNT_REFINE_RESULT_SUCCESS_HINT"),
               GetStringTableText("E_STRING_MOUNT_REFINE_RESULT_FAIL_HINT"),
               GetStringTableText("E_STRING_MOUNT_REFINE_RESULT_NORMAL_HINT")};
    m_texts = {GetStringTableText("E_STRING_MOUNT_REFINE_RESULT_SUCCESS_TEXT"),
               GetStringTableText("E_STRING_MOUNT_REFINE_RESULT_FAIL_TEXT"),
               GetStringTableText("E_STRING_MOUNT_REFINE_RESULT_NORMAL_TEXT")};
    m_textsLoaded = true;
  }
  // 2.
  GeInfoDataBase* c = Container();
  // The answer names the mount by its position in the container, not by the selected id.
  AxMountGoods* mount = c && answer.slot >= 0 ? ZQItemCast<AxMountGoods>(c->GetItemAt(answer.slot)) : nullptr;
  if (!mount) return;
  // 3.
  m_lastSuccess = answer.kind == 1 ? 1 : 0;
  // Only kinds 1 to 3 have texts. The success flag was set above, so an answer dropped here still
  // clears an earlier success.
  if (answer.kind == 0 || answer.kind < 0 || answer.kind > 3) return;
  // The level the mount had when the request went (the item may already carry the new one).
  const int32_t levelBefore = m_captured ? m_capturedLevel : int32_t(mount->GetPro().refine_count) - 1;
  // Zero-based star index, kept within 0 to 9 because it is added to kShine. A mount captured at
  // level 4 gets index 4, the fifth star; without a capture, an item already at level 5 gives 5 -
  // 1 = 4 as well.
  if (answer.kind == 1) m_litStar = levelBefore < 0 ? 0 : levelBefore > 9 ? 9 : levelBefore;
  int32_t before[3], after[3];
  for (int32_t k = 0; k < 3; ++k) {
    const bool given = k < answer.valueCount;
    // Lines beyond valueCount take the captured value for both sides. With valueCount 2 the third
    // line shows the old drop_down_rate twice and counts as unchanged.
    before[k] = given ? answer.before[k] : m_capturedValues[size_t(k)];
    after[k] = given ? answer.after[k] : before[k];
  }
  // A capture serves one answer; the next one needs a new SendRefine.
  m_captured = false;
  // The Lua event below receives the before values in the order 0, 2, 1, unlike the result box.
  const std::string name = mount->GetMountName();
  // 4.
  GeLuaCall("FireEvent").Invoke(nullptr, nullptr, "HorseRefineRespone", name, m_litStar, before[0], before[2], before[1]);
  // 5.
  Show(Control(kResultBox), true);
  // Turns kinds 1, 2 and 3 into the indexes of the success, fail and normal texts.
  const size_t k = size_t(answer.kind - 1);
  SetText(Control(kResultInfo), m_hints[k]);
  SetText(Control(kResultText), WithName(m_texts[k], name));
  // 6.
  for (int32_t line = 0; line < 3; ++line) {
    SetText(Control(kStartText + line), Num(before[line]));
    SetText(Control(kEndText + line), Num(after[line]));
    // A value going from 120 to 125 turns its whole line green, an equal one keeps the plain style
    // and a lower one turns red.
    const char* style = before[line] < after[line]   ? "PlayerNameFont_Green"
                        : before[line] == after[line] ? "PlayerNameFont"
                                                      : "PlayerNameFont_Red";
    for (int32_t base : {kStartText, kMidText, kEndText})
      if (GeWindow* w = Control(base + line)) w->SetStyle(style);
  }
  // 7.
  Enable(Control(kPowerButton), m_multiStone && CanRefine());
  // The flag is used up by this answer. With no stone left over, TakeStone empties the main slot,
  // which also makes CanRefine false.
  if (m_multiStone) m_multiStone = 0;
  else TakeStone(kSlotMain);
}

bool AxUIPanelHorseRefine::DropFromBag(const GeUIMSG& msg) {
  GeUIModuleImpl* ui = UI();
  GeWindow* dragged = ui ? ui->GetWindow(msg.SrcWindowId) : nullptr;
  ZQUIPanelGoods* bagPanel = ZQUIPanelGoods::Get();
  // False means the drag didn't start in the bag panel's form; every later exit returns true, also
  // when the stone was refused with a notice.
  if (!dragged || !bagPanel || !bagPanel->GetMainForm() || dragged->GetFormHandle() != bagPanel->GetMainForm()) return false;
  GeContainer* from = ContainerOf(msg.SrcWindowId);
  GeContainer* to = ContainerOf(msg.DestWindowId);
  GeInfoDataBase* c = Container();
  // The slot index of the dragged container serves as the item's position in the player's
  // container.
  ZQItem* item = from && c ? c->GetItemAt(from->GetSlotIndex()) : nullptr;
  const int32_t slot = to == Control(kMainStone) ? kSlotMain
                       : to == Control(kAccess1) ? kSlotAccess1
                       : to == Control(kAccess2) ? kSlotAccess2
                                                 : -1;
  // A drop on something other than the three stone slots counts as dealt with and changes nothing.
  if (slot < 0) return true;
  if (!item || !c->FindEntryByItemId(item->GetId()) || !ZQItemCast<GeGoodsData>(item)) {
    ShowGameErrorInfoByKeyV(kMountTexts, "ZQERR_MOUNT_PUTENHANCE_CLIENT");
    return true;
  }
  if (slot == kSlotMain) {
    const tagRES_MOUNT_ENHANCE_GOODS* row = MainStoneRow(*item);
    if (!row) {
      ShowGameErrorInfoByKeyV(kMountTexts, "ZQERR_MOUNT_PUTENHANCE_CLIENT");
      return true;
    }
    if (!CheckLevel(row->reqLevel)) return true;
    SetStone(kSlotMain, item->GetId());
    UpdateRefineButton();
    return true;
  }
  // Tested here for the sake of its own notice, since PutAccessory refuses an item without a row
  // silently.
  if (!AccessoryRow(*item)) {
    ShowGameErrorInfoByKeyV(kMountTexts, "ZQERR_MOUNT_PUTENHANCEADD_CLIENT");
    return true;
  }
  PutAccessory(item->GetId(), slot);
  return true;
}

int32_t AxUIPanelHorseRefine::OnMessage(const GeUIMSG& msg) {
  GeUIModuleImpl* ui = UI();
  GeWindow* src = ui ? ui->GetWindow(msg.SrcWindowId) : nullptr;
  GameInterface& gi = GetGameInterface();
  switch (msg.Msg) {
    case kMsgLButtonDown:
      // Holding a button keeps the model turning: the down message starts the direction and the up
      // message stops both.
      if (src && src == Control(kTurnLeft)) gi.TurnAvatarCanvas(kCanvas, true, true);
      if (src && src == Control(kTurnRight)) gi.TurnAvatarCanvas(kCanvas, false, true);
      return UMR_HANDLE;
    case kMsgLButtonUp:
      if (src && (src == Control(kTurnLeft) || src == Control(kTurnRight)))
        gi.TurnAvatarCanvas(kCanvas, true, false), gi.TurnAvatarCanvas(kCanvas, false, false);
      return UMR_HANDLE;
    case kMsgKeyDown:
      // Escape closes the result box if it is open; otherwise the key is passed on for others to
      // handle.
      if ((msg.MsgData == kVkEscape || msg.wParam == kVkEscape) && Control(kResultBox) &&
          Control(kResultBox)->IsVisible(false)) {
        Show(Control(kResultBox), false);
        return UMR_HANDLE;
      }
      return UMR_PASS;
    case kMsgButtonClick:
      if (!src) return UMR_HANDLE;
      if (src == Control(kClose)) {
        gi.SetGamePanelVisible(kRefinePanel, GUPSS_HIDE);
        gi.SetGamePanelVisible(kPlayerPanel, GUPSS_SHOW);
        // Closing after a success carries the star index over to the player panel, which plays its
        // shine there.
        if (m_lastSuccess)
          if (ZQUIPanelPlayer* player = ZQUIPanelPlayer::Get()) player->PlayPowerupShine(uint32_t(m_litStar));
      } else if (src == Control(kPowerButton)) {
        ClickRefine();
      } else if (src == Control(kResultOk) || src == Control(kResultClose)) {
        Show(Control(kResultBox), false);
        if (m_lastSuccess)
          if (auto* shine = dynamic_cast<GeEffectImage*>(Control(kShine + m_litStar))) {
            shine->SetVisible(true);
            shine->Restart();
          }
      }
      return UMR_HANDLE;
    case kMsgGoodsRightClick:
    case kMsgGoodsDragOther: {
      GeContainer* c = ContainerOf(msg.SrcWindowId);
      if (c && c == Control(kMainStone)) {
        // Without a main stone no refining is possible, so the button goes off together with the
        // stone; accessories don't affect it.
        Enable(Control(kPowerButton), false);
        TakeStone(kSlotMain);
      } else if (c && c == Control(kAccess1)) {
        TakeStone(kSlotAccess1);
      } else if (c && c == Control(kAccess2)) {
        TakeStone(kSlotAccess2);
      }
      return UMR_HANDLE;
    }
    case kMsgGoodsDragPosition:
    case kMsgGoodsExchange:
      DropFromBag(msg);
      return UMR_HANDLE;
    case kMsgMsgBox:
      // The test for a nonzero id keeps a message with wParam 0 from matching when no box is open.
      if (m_bindBox && msg.wParam == m_bindBox) {
        // Cleared before sending, so a repeated answer from the same box can't send a second
        // request.
        m_bindBox = 0;
        if (msg.MsgData == 1) SendRefine();
      }
      return UMR_HANDLE;
    default:
      return UMR_PASS;
  }
}

void AxUIPanelHorseRefine::OnSwitch(uint32_t, bool shown) {
  if (shown) {
    for (int32_t slot = 0; slot < 3; ++slot) MarkStone(m_stones.GetSlotItem(slot), true);
    // Otherwise a success from an earlier visit would play the shine again on closing.
    m_lastSuccess = 0;
    return;
  }
  // Hiding empties the slots and clears the used marks, so the stones are free in the bag again.
  for (int32_t slot : {kSlotMain, kSlotAccess1, kSlotAccess2}) TakeStone(slot);
  Enable(Control(kPowerButton), false);
}
