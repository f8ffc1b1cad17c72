/*
 * Shows a two-player mount breeding session and turns the player's clicks and drags into requests.
 * Side 1 is the player and side 2 the partner; controls come in pairs reached as base + 0 and base
 * + 1. User actions mostly send a Request call and leave the slots alone, while SetOwnHorse,
 * SetBreedSlot and the confirm setters change what is shown. The player's mount stays in the
 * player's container and is only marked there, whereas stones and the partner's mount are display
 * items owned by m_breedData. OnBreedOpen starts a session, and hiding the panel quits it and
 * empties both sides.
 */
#include "GameSource/ZQGameLib/panels/AxUIPanelHorseBreed.h"

#include <algorithm>
#include <cmath>

#include "GameSource/ZQGameLib/handlers/GameErrorTexts.h"
#include "GameSource/ZQGameLib/items/AxMountGoods.h"
#include "GameSource/ZQGameLib/items/ZQItem.h"
#include "GameSource/ZQGameLib/items/ZQItemManager.h"
#include "GameSource/ZQGameLib/panels/AxGamePanelTable.h"
#include "GameSource/ZQGameLib/panels/AxPanelWindows.h"
#include "GameSource/ZQGameLib/panels/ZQUIPanelGoods.h"
#include "GameSource/ZQGameLib/panels/ZQUIPanelHead.h"
#include "GameSource/ZQGameLib/panels/ZQUIPanelPlayer.h"
#include "GameSource/ZQGameLib/session/MainWorld.h"
#include "GameSource/ZQGameLib/social/TeamSystem.h"
#include "GameSource/ZQGameLib/systems/AxItemRequests.h"
#include "GameSource/ZQGameLib/tables/GeBaseInfoData.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "engine/modules/GeLuaCall.h"
#include "engine/modules/GeStringTableText.h"
#include "ui/framework/GeContainer.h"
#include "ui/framework/GeUIModuleImpl.h"
#include "ui/widgets/GeGoodsButton.h"

namespace {

using axpanelwindows::ContainerOf;
using axpanelwindows::Enable;
using axpanelwindows::Show;
using axpanelwindows::SetText;

enum : uint32_t {
  kMsgLButtonDown = 101, kMsgLButtonUp = 103, kMsgButtonClick = 401, kMsgGoodsRightClick = 503,
  kMsgGoodsDragPosition = 507, kMsgGoodsExchange = 508, kMsgGoodsDragOther = 509,
};
constexpr int32_t kMountTexts = 29;
constexpr int32_t kBagPanel = 5;
constexpr float kModelSize = 250.0f;
// Slots of the breed group: the partner's stones, the player's stones, the partner's mount.
enum : int32_t { kPartnerStones = 0, kOwnStones = 1, kPartnerMount = 2 };
// The own button's caption doubles as its state: OnMessage compares it with these two strings to
// choose between commit and cancel. Code that sets the caption must use these constants, or the
// click sends nothing.
constexpr const char* kConfirm = "确定";
constexpr const char* kCancel = "取消";

// The index in this array is the control's index, so the order has to follow the control enum. The
// entry for side 2 stands right after the one for side 1, because the code adds 0 or 1 to the
// first of a pair.
const char* const kNames[] = {
    "MountBreedCloseButton",     "MountBreedAvatar1",         "MountBreedAvatar2",     "MountBreedName1",
    "MountBreedName2",           "MountBreedSpeicesText1",    "MountBreedSpeicesText2", "MountBreedSex1",
    "MountBreedSex2",            "TrunMountBreedLeft1",       "TrunMountBreedLeft2",   "TrunMountBreedRight1",
    "TrunMountBreedRight2",      "MountBreedStone1",          "MountBreedStone2",      "MountBreedHorse1",
    "MountBreedHorse2",          "MountBreedPlayerName1",     "MountBreedPlayerName2", "MountBreedHead_Head_Icon1",
    "MountBreedHead_Head_Icon2", "MountBreedBaby1",           "MountBreedBaby2",       "MountBreedRatio1",
    "MountBreedRatio2",          "MountBreedOkButton1",       "MountBreedOkButton2",   "MountBreedOkMask1",
    "MountBreedOkMask2",
};
// Checks the number of names only; two names swapped by mistake would still compile.
static_assert(sizeof kNames / sizeof kNames[0] == AxUIPanelHorseBreed::kControlCount);



// Null when the table isn't loaded or has no such row. DropItemToBreed takes null to mean the
// goods can't be used for breeding.
const tagRES_MOUNT_BREED_GOODS* StoneRow(int32_t goodsId) {
  const AxMountBreedGoodsTable* t = FindStoredTable<AxMountBreedGoodsTable>();
  return t ? t->FindRow(goodsId) : nullptr;
}

}  // namespace

const char* AxUIPanelHorseBreed::ControlName(int32_t index) {
  return index >= 0 && index < kControlCount ? kNames[index] : "";
}

AxUIPanelHorseBreed::AxUIPanelHorseBreed() : AxNamedPanel("AxUIPanelHorseBreed", 0.0f) {}

AxUIPanelHorseBreed::~AxUIPanelHorseBreed() {
  GameInterface& gi = GetGameInterface();
  for (const char* canvas : kCanvas) gi.DestroyAvatarCanvas(canvas);
  MarkOwn(GetOwnHorse(), 0);
}

GeWindow* AxUIPanelHorseBreed::GetControl(int32_t index) const {
  return index >= 0 && index < kControlCount ? m_controls[size_t(index)].Get() : nullptr;
}

uint32_t AxUIPanelHorseBreed::GetBreedSlot(int32_t slot) const {
  return m_breedData && slot >= 0 && slot < kSlots ? m_breedData->GetHandleAt(slot) : 0;
}

// Looks the container up afresh and returns it only if it is still the one Bind stored. After a
// replacement the stored pointer may dangle, so it is compared here but not followed.
GeInfoDataBase* AxUIPanelHorseBreed::PlayerContainer() const {
  GeInfoDataBase* live = FindContainerData(GetMainPlayerId());
  return live && live == m_container ? live : nullptr;
}

void AxUIPanelHorseBreed::OnInit() {
  // 1.
  for (int32_t i = 0; i < kControlCount; ++i) {
    m_controls[size_t(i)] = AxFindLayoutWindow(kNames[i]);
  }
  // 2.-4.
  Bind();
  // 5.
  ClearAll();
  // 6.
  GameInterface& gi = GetGameInterface();
  const char* const distances[2] = {"HorseBreedDistance1", "HorseBreedDistance2"};
  const char* const heights[2] = {"HorseBreedHeight1", "HorseBreedHeight2"};
  for (int32_t k = 0; k < 2; ++k) {
    // A canvas left under this name by an earlier OnInit is dropped before the new one is made.
    gi.DestroyAvatarCanvas(kCanvas[k]);
    GeWindow* avatar = GetControl(kAvatar + k);
    gi.CreateAvatarCanvas(kCanvas[k], distances[k], heights[k], avatar ? avatar->GetHandle() : 0, 100, false);
    gi.ShowAvatarCanvas(kCanvas[k], true);
  }
}

void AxUIPanelHorseBreed::Bind() {
  m_container = FindContainerData(GetMainPlayerId());
  if (!m_container) return;
  m_own.Bind({dynamic_cast<GeContainer*>(GetControl(kHorse))}, m_container, AX_TIPS_CONTAINER_NORMAL);
  m_own.showLockMark = 0;
  // The breed group leaves the old breeding container before it goes.
  auto fresh = std::make_unique<GeHorseBreedInfoData>();
  // The position in this list is the slot number, so it must match the breed slot enum: slot 0 is
  // the partner's stones (kStone + 1), slot 1 the player's stones, slot 2 the partner's mount.
  m_breed.Bind({dynamic_cast<GeContainer*>(GetControl(kStone + 1)), dynamic_cast<GeContainer*>(GetControl(kStone)),
                dynamic_cast<GeContainer*>(GetControl(kHorse + 1))},
               fresh.get(), AX_TIPS_CONTAINER_NORMAL);
  m_breed.showLockMark = 0;
  m_breedData = std::move(fresh);
}

// Slot changes made while the form is hidden wait here until it is visible.
void AxUIPanelHorseBreed::Update(float) {
  if (!IsMainFormVisible()) return;
  m_own.CommitChanges();
  m_breed.CommitChanges();
}

// Takes 1 for the player or 2 for the partner; any other value would index outside kCanvas.
void AxUIPanelHorseBreed::ClearSide(int32_t side) {
  const int32_t k = side - 1;
  for (int32_t base : {kName, kSpecies, kSex}) SetText(GetControl(base + k), "");
  for (int32_t base : {kTurnLeft, kTurnRight, kOkMask}) Show(GetControl(base + k), false);
  Enable(GetControl(kOkButton + k), false);
  // AxActorCanvasShowModel without a model.
  GetGameInterface().ShowAvatarCanvasModel(kCanvas[k], 0, kModelSize);
  SetText(GetControl(kOkButton + k), side == 1 ? kConfirm : "未确认");
}

void AxUIPanelHorseBreed::ClearBaby(int32_t side) {
  SetText(GetControl(kBaby + side - 1), "");
  SetText(GetControl(kRatio + side - 1), "");
}

void AxUIPanelHorseBreed::ClearAll() {
  for (int32_t side : {1, 2}) {
    SetText(GetControl(kPlayerName + side - 1), "");
    ClearSide(side);
    ClearBaby(side);
  }
}

// The session flag is set before the team check, so closing the panel still sends a quit when the
// names and heads could not be filled in.
void AxUIPanelHorseBreed::OnBreedOpen() {
  // 1.
  ClearAll();
  m_inSession = true;
  // 2.
  TeamSystem* team = GetTeamSystem();
  if (!team || team->GetMemberCount() != 2) return;
  // 3. The player's own head first, then the mates' frames.
  int32_t shown = 0;
  // Position -1 is the player's own head and 0 to 3 are the mates' frames. Empty positions are
  // skipped, and the loop stops once both members are found.
  for (int32_t pos = -1; pos < 4 && shown < 2; ++pos) {
    const TeamMemberEntry* member = team->FindMemberByHeadPos(pos, kTeamSelectMembers);
    if (!member) continue;
    ++shown;
    // The side follows from the role id, not from the order in which the members turn up.
    const int32_t k = member->id == GetMainPlayerId() ? 0 : 1;
    const GeBaseInfoData* base = member->BaseInfo();
    SetText(GetControl(kPlayerName + k), base ? base->GetName() : std::string());
    const std::string icon = ZQUIPanelHead::HeadIcon(base ? int32_t(base->GetCareer()) : 0, base ? int32_t(base->GetGender()) : 0);
    if (GeWindow* w = GetControl(kHeadIcon + k); w && !icon.empty()) w->SetProperty("Image", icon.c_str());
  }
}

// An item that isn't a mount still gets its name shown, with no model and an empty species.
void AxUIPanelHorseBreed::ShowMount(int32_t side, const ZQItem& item) {
  const auto* mount = ZQItemCast<AxMountGoods>(&item);
  const int32_t k = side - 1;
  const tagRES_MOUNT_KIND* kind = mount ? mount->GetKindRow() : nullptr;
  GetGameInterface().ShowAvatarCanvasModel(kCanvas[k], kind ? kind->appearanceId : 0, kModelSize);
  SetText(GetControl(kName + k), mount ? mount->GetMountName() : item.GetName());
  SetText(GetControl(kSpecies + k), kind ? kind->name.Get() : "");
  // The three texts are read from the string table on first use and kept for later calls; their
  // order is the gender value, 0 to 2.
  if (!m_sexLoaded) {
    m_sexTexts = {GetStringTableText("E_STRING_MOUNT_SEX_UNDEFINE"), GetStringTableText("E_STRING_MOUNT_SEX_MALE"),
                  GetStringTableText("E_STRING_MOUNT_SEX_FEMALE")};
    m_sexLoaded = true;
  }
  const uint8_t sex = mount ? mount->GetPro().gender : 0;
  // A gender of 3 or more gives an empty text instead of reading past the array.
  SetText(GetControl(kSex + k), sex < 3 ? m_sexTexts[sex] : std::string());
  Show(GetControl(kTurnLeft + k), true);
  Show(GetControl(kTurnRight + k), true);
  Show(GetControl(kOkMask + k), false);
  // Only the player's own button can be pressed; the partner's just displays a state.
  Enable(GetControl(kOkButton + k), side == 1);
}

// The chance that at least one of count independent tries succeeds, as a whole percentage: 1 - (1
// - p)^count. With 20 percent and 3 stones it is 1 - 0.8^3 = 0.488, shown as 48, since the cast
// drops the fraction.
int32_t AxUIPanelHorseBreed::BreedChance(int32_t percent, int32_t count) {
  if (count <= 0) return 0;
  const double p = std::clamp(percent, 0, 100) / 100.0;
  // A sure stone is sure however often it is counted.
  if (p >= 1.0) return 100;
  return int32_t((1.0 - std::pow(1.0 - p, double(count))) * 100.0);
}

// Follows the stone's row to its baby info row and from there to the mount kind, whose name is
// shown. If a table or row along the way is absent, neither text is written.
void AxUIPanelHorseBreed::ShowChance(int32_t side, const ZQItem& stone) {
  const tagRES_MOUNT_BREED_GOODS* row = StoneRow(stone.GetTableId());
  const AxMountInfoTable* infos = FindStoredTable<AxMountInfoTable>();
  const AxMountKindTable* kinds = FindStoredTable<AxMountKindTable>();
  const tagRES_MOUNT_INFO* info = row && infos ? infos->FindRow(row->babyInfoId) : nullptr;
  const tagRES_MOUNT_KIND* kind = info && kinds ? kinds->FindRow(info->kindId) : nullptr;
  if (!kind) return;
  const std::string name = kind->name.Get();
  SetText(GetControl(kBaby + side - 1), FormatStringTableText("E_STRING_MOUNT_BREED_BABY", name.c_str()));
  SetText(GetControl(kRatio + side - 1),
          FormatStringTableText("E_STRING_MOUNT_BREED_RATIO", BreedChance(row->percent, stone.GetCount())));
}

// Does nothing for item id 0, an item no longer held or a replaced container. Observers are told
// after the mark is set, so they read the new value.
void AxUIPanelHorseBreed::MarkOwn(uint64_t itemId, uint8_t mark) {
  GeInfoDataBase* c = PlayerContainer();
  GeInfoDataBase::IndexEntry* entry = c && itemId ? c->FindEntryByItemId(itemId) : nullptr;
  if (!entry) return;
  entry->mark = mark;
  c->NotifyObservers(itemId);
}

void AxUIPanelHorseBreed::SetOwnHorse(int32_t flag, uint64_t itemId) {
  if (flag != 0) return;
  // The old mark goes first, while GetOwnHorse still names the old mount; SetSlotItem at the end
  // replaces that id. Clearing before marking also keeps the mark when the same mount is set
  // twice.
  MarkOwn(GetOwnHorse(), 0);
  GeInfoDataBase* c = PlayerContainer();
  ZQItem* item = c && itemId ? c->GetItemById(itemId) : nullptr;
  if (item) {
    MarkOwn(itemId, kUsedMark);
    ShowMount(1, *item);
  } else {
    ClearSide(1);
  }
  // An id not found in the container empties the slot, in step with the cleared side above.
  m_own.SetSlotItem(0, item ? itemId : 0);
}

// Handle 0 or one the item manager doesn't know empties the slot; slots outside the range are
// ignored.
void AxUIPanelHorseBreed::SetBreedSlot(int32_t slot, uint32_t itemHandle) {
  if (slot < 0 || slot >= kSlots || !m_breedData) return;
  ZQItemManager* items = GetItemManager();
  ZQItem* item = items && itemHandle ? items->Find(itemHandle) : nullptr;
  if (item) {
    // The container owns the display item from here; the one it held goes.
    item->SetSlot(slot);
    m_breedData->SetItem(item);
    m_breedData->Rebuild();
    m_breed.SetSlotItem(slot, item->GetId());
    // The slot chooses what is redrawn: the partner's mount fills side 2, the partner's stones
    // give side 2's chance, and the player's stones give side 1's. Only the last also drops the
    // count PutStuff stored, as the stones are now in the slot.
    if (slot == kPartnerMount) ShowMount(2, *item);
    else if (slot == kPartnerStones) ShowChance(2, *item);
    else m_stoneCount = 0, ShowChance(1, *item);
  } else {
    m_breedData->ClearSlot(slot);
    m_breedData->Rebuild();
    m_breed.SetSlotItem(slot, 0);
    if (slot == kPartnerMount) ClearSide(2);
    else if (slot == kPartnerStones) ClearBaby(2);
    else m_stoneCount = 0, ClearBaby(1);
  }
  m_breedData->NotifyAll();
}

// Changing the caption also changes what the next click on the button sends: a cancel from here
// on, a commit again after SetOwnUnconfirmed.
void AxUIPanelHorseBreed::SetOwnConfirmed() {
  SetText(GetControl(kOkButton), kCancel);
  Show(GetControl(kOkMask), true);
}
void AxUIPanelHorseBreed::SetOwnUnconfirmed() {
  SetText(GetControl(kOkButton), kConfirm);
  Show(GetControl(kOkMask), false);
}
void AxUIPanelHorseBreed::SetPartnerConfirmed() {
  SetText(GetControl(kOkButton + 1), "已确认");
  Show(GetControl(kOkMask + 1), true);
}
void AxUIPanelHorseBreed::SetPartnerUnconfirmed() {
  SetText(GetControl(kOkButton + 1), "未确认");
  Show(GetControl(kOkMask + 1), false);
}

// Gives 0 for an empty slot, an item no longer held or one that isn't a mount.
int32_t AxUIPanelHorseBreed::GetOwnHorseKind() const {
  GeInfoDataBase* c = PlayerContainer();
  const uint64_t id = GetOwnHorse();
  const ZQItem* mount = c && id ? c->GetItemById(id) : nullptr;
  return mount && ZQItemCast<AxMountGoods>(mount) ? mount->GetTableId() : 0;
}

// Only sends the request, and the returned true says nothing about the server's answer.
bool AxUIPanelHorseBreed::PutMount(uint32_t itemHandle) {
  RequestBreedPutMount(itemHandle);
  return true;
}

// The count is kept from the request until SetBreedSlot changes the player's stone slot or the
// panel is hidden.
void AxUIPanelHorseBreed::PutStuff(uint32_t itemHandle, int32_t count) {
  m_stoneCount = count;
  RequestBreedPutStuff(itemHandle, count);
}

void AxUIPanelHorseBreed::DropItemToBreed(uint64_t itemId) {
  GeInfoDataBase* c = PlayerContainer();
  ZQItem* item = c && itemId ? c->GetItemById(itemId) : nullptr;
  const tagRES_MOUNT_BREED_GOODS* row = item && item->IsGoods() ? StoneRow(item->GetTableId()) : nullptr;
  if (!row) {
    ShowGameErrorInfoByKeyV(kMountTexts, "ZQERR_MOUNT_PUTBREEDGOODS_CLIENT");
    return;
  }
  const GeBaseInfoData* self = FindBaseInfoData(GetMainPlayerId());
  // The required level itself is enough: a stone asking for 50 is refused at 49 and accepted at
  // 50. Without the player's data it is refused too.
  if (!self || int32_t(self->GetLevel()) < row->reqLevel) {
    ShowGameErrorInfoByKeyV(kMountTexts, "ZQERR_MOUNT_LEVELUNDERGOODS_CLIENT");
    return;
  }
  // Nothing is requested yet. The item's handle goes to the Lua splitter together with the name
  // AxHorseBreedPutStuff.
  GeLuaCall("ShowSplitter").Invoke(nullptr, nullptr, item->GetHandle(), "AxHorseBreedPutStuff", 0);
}

void AxUIPanelHorseBreed::SendQuit() {
  if (!m_inSession) return;
  // Cleared before the request so that a session sends at most one quit. OnBreedEnded clears the
  // same flag, and hiding the panel after that sends none.
  m_inSession = false;
  RequestBreedQuit();
}

void AxUIPanelHorseBreed::OnBreedEnded() { m_inSession = false; }

int32_t AxUIPanelHorseBreed::OnMessage(const GeUIMSG& msg) {
  GeWindow* src = GetUIWindowByHandle(msg.SrcWindowId);
  GameInterface& gi = GetGameInterface();
  // The test for src matters: an unknown source and an absent control are both null and would
  // otherwise compare equal.
  const auto is = [&](int32_t index) { return src && src == GetControl(index); };
  switch (msg.Msg) {
    case kMsgLButtonDown:
      for (int32_t k = 0; k < 2; ++k) {
        if (is(kTurnLeft + k)) gi.TurnAvatarCanvas(kCanvas[k], true, true);
        if (is(kTurnRight + k)) gi.TurnAvatarCanvas(kCanvas[k], false, true);
      }
      return UMR_HANDLE;
    case kMsgLButtonUp:
      // Releasing over either turn button stops both directions of that side, whichever one was
      // started.
      for (int32_t k = 0; k < 2; ++k)
        if (is(kTurnLeft + k) || is(kTurnRight + k))
          gi.TurnAvatarCanvas(kCanvas[k], true, false), gi.TurnAvatarCanvas(kCanvas[k], false, false);
      return UMR_HANDLE;
    case kMsgButtonClick:
      if (is(kClose)) {
        gi.SetGamePanelVisible(kPanelId, 2);
      } else if (is(kOkButton)) {
        const std::string text = src->GetText();
        if (text == kConfirm) RequestBreedCommit();
        else if (text == kCancel) RequestBreedCancel();
      }
      return UMR_HANDLE;
    case kMsgGoodsRightClick:
    case kMsgGoodsDragOther: {
      // A right click on an own slot and a drag out of it both ask to withdraw. The partner's
      // containers match neither test and are ignored.
      GeContainer* c = ContainerOf(msg.SrcWindowId);
      if (c && c == GetControl(kStone)) RequestBreedWithdrawStuff();
      else if (c && c == GetControl(kHorse)) RequestBreedWithdrawMount();
      return UMR_HANDLE;
    }
    case kMsgGoodsDragPosition:
    case kMsgGoodsExchange: {
      GeWindow* dragged = GetUIWindowByHandle(msg.SrcWindowId);
      GeContainer* from = ContainerOf(msg.SrcWindowId);
      if (!dynamic_cast<GeGoodsButton*>(dragged) || !from) return UMR_HANDLE;
      const uint32_t form = dragged->GetFormHandle();
      GeUIPanel* bag = ZQUIPanelGoods::FindGamePanel(kBagPanel);
      ZQUIPanelPlayer* sheet = ZQUIPanelPlayer::Get();
      // Both forms' slots stand for places of the player's container.
      GeInfoDataBase* own = PlayerContainer();
      // The item is found by the source slot's index in the player's container, not taken from the
      // dragged button. It is null for an empty place or a replaced container.
      ZQItem* item = own ? own->GetItemAt(from->GetSlotIndex()) : nullptr;
      // The source form decides the meaning: a bag item is offered as a stone, an item from the
      // player sheet as the mount. An empty bag place shows the error, while an empty sheet place
      // is ignored.
      if (bag && form && form == bag->GetMainForm()) {
        if (item) DropItemToBreed(item->GetId());
        else ShowGameErrorInfoByKeyV(kMountTexts, "ZQERR_MOUNT_PUTBREEDGOODS_CLIENT");
      } else if (sheet && form && form == sheet->GetMainForm() && item) {
        RequestBreedPutMount(item->GetHandle());
      }
      return UMR_HANDLE;
    }
    default: return UMR_PASS;
  }
}

// Only hiding does work here; a session is set up by OnBreedOpen, not by the panel being shown.
void AxUIPanelHorseBreed::OnSwitch(uint32_t, bool shown) {
  if (shown) return;
  // 1.
  SendQuit();
  // 2.
  ClearAll();
  // 3.
  MarkOwn(GetOwnHorse(), 0);
  ClearSide(1);
  m_own.SetSlotItem(0, 0);
  // 4. Every display item goes with the session.
  if (m_breedData) {
    // Each slot is emptied in the container and in the display group together, so the group keeps
    // no id of an item that is gone. Rebuild and NotifyAll then run once for all slots.
    for (int32_t slot = 0; slot < kSlots; ++slot) {
      m_breedData->ClearSlot(slot);
      m_breed.SetSlotItem(slot, 0);
    }
    m_breedData->Rebuild();
    m_stoneCount = 0;
    ClearSide(2);
    m_breedData->NotifyAll();
  }
}
