// The bag's item actions: clicks, the hand-over of a right-clicked item to the open panel,
// wearing with its binding question, the extension bags, splitting, dropping, discarding and the
// answers of their boxes.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "GameSource/ZQGameLib/common/GameInterface.h"
#include "GameSource/ZQGameLib/handlers/AxSKGMEnhanceSupport.h"
#include "GameSource/ZQGameLib/items/AxLocalEquip.h"
#include "GameSource/ZQGameLib/items/AxLocalGoods.h"
#include "GameSource/ZQGameLib/items/ZQItem.h"
#include "GameSource/ZQGameLib/items/ZQItemLinks.h"
#include "GameSource/ZQGameLib/items/ZQItemManager.h"
#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "GameSource/ZQGameLib/panels/AxPanelServices.h"
#include "GameSource/ZQGameLib/panels/AxUIPanelDeal.h"
#include "GameSource/ZQGameLib/panels/AxUIPanelHorseBreed.h"
#include "GameSource/ZQGameLib/panels/AxUIPanelHorseRefine.h"
#include "GameSource/ZQGameLib/panels/ZQUIPanelGoods.h"
#include "GameSource/ZQGameLib/panels/ZQUIPanelMsgBox.h"
#include "GameSource/ZQGameLib/session/GameServices.h"
#include "GameSource/ZQGameLib/session/GameTextHelpers.h"
#include "GameSource/ZQGameLib/session/MainWorld.h"
#include "GameSource/ZQGameLib/session/UIStringTable.h"
#include "GameSource/ZQGameLib/systems/AxItemRequests.h"
#include "GameSource/ZQGameLib/tables/GeBagInfoData.h"
#include "GameSource/ZQGameLib/tables/GeBaseInfoData.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "GameSource/ZQGameLib/units/Man.h"
#include "engine/modules/GeLuaCall.h"
#include "engine/modules/GeStringTableText.h"
#include "net/NetSystem.h"
#include "ui/framework/GeContainer.h"
#include "ui/framework/GeUIModuleImpl.h"
#include "ui/widgets/GeGoodsButton.h"

namespace goods_actions {

// The shop and store codes are what HandOver posts to the main forms of those two panels, with the
// slot number as the message data.
enum : uint32_t {
  kMsgDrop = 507,
  kMsgExchange = 508,
  kMsgShopSell = 40008,  // UIMSG_USER + 8
  kMsgStorePut = 40012,  // UIMSG_USER + 12
};
enum : int32_t {
  kNoticeKind = 3,
  kChatChannel = 19,
  kPanelPlayer = 1,
  kPanelShop = 17,
  kPanelDeal = 21,
  kPanelStore = 27,
  kPanelHorseBreed = 42,
  kPanelHorseRefine = 43,
  kStallState = 15,
  kPickUpMsg = 1005,
  kPickUpSize = 140,
};
constexpr uint32_t kLockedFlag = 2;
constexpr const char* kSplitLockedNotice = "物品锁定，请先解锁再拆分";
constexpr const char* kBagFullChat = "背包空间不足!";

ZQUIPanelGoods::Env& TheEnv();

void Notice(const std::string& text) { GetGameInterface().ShowScreenNotice(text.c_str(), kNoticeKind); }
void NoticeKey(const char* key) { Notice(GetStringTableText(key)); }

// The answer starts as false, so a script call that hands nothing back reads as "not shown" and
// HandOver moves on to its next candidate.
bool LuaBool(const char* name) {
  bool answer = false;
  GeLuaCall(name).Invoke(GeLuaReadBool, &answer);
  return answer;
}

// Callbacks that do the actual wearing. They are empty until SetWearHooks runs, so each use tests
// the hook before calling it.
ZQUIPanelGoods::WearHooks g_wear;

// Without a finder GamePanel gives null, and PanelShown then reports the panel as closed.
ZQUIPanelGoods::GamePanelFinder g_finder = nullptr;
GeUIPanel* GamePanel(int32_t id) { return g_finder ? g_finder(id) : nullptr; }
bool PanelShown(int32_t id) {
  GeUIPanel* panel = GamePanel(id);
  return panel && panel->IsMainFormVisible();
}

// The handle may belong to the slot's container or to the button inside it. In the second case the
// parent is tried, and the result is null when neither is a container.
GeContainer* SlotOfMessage(uint32_t handle) {
  GeWindow* w = GetUIWindowByHandle(handle);
  if (auto* slot = dynamic_cast<GeContainer*>(w)) return slot;
  return dynamic_cast<GeContainer*>(w ? w->GetParent() : nullptr);
}

// The Env hook takes precedence over the player's own state. Without a player the answer is 0,
// which differs from kStallState, so Discard is not blocked.
int32_t ActionState() {
  if (TheEnv().actionState) return TheEnv().actionState();
  const ManPlayer* player = GetMainPlayer();
  return player ? player->GetActionStateId() : 0;
}

// An item that is not a GeGoodsData, such as equipment, fails the cast and counts as having no use
// type.
bool IsGoodsOfUse(const ZQItem& item, int32_t useType) {
  const auto* goods = dynamic_cast<const GeGoodsData*>(&item);
  return goods && goods->IsUseType(useType);
}
bool IsItemBagExtension(const ZQItem& item) { return IsGoodsOfUse(item, GeBagInfoData::kUseExtendsGoods); }
bool IsMatsBagExtension(const ZQItem& item) { return IsGoodsOfUse(item, GeBagInfoData::kUseExtendsMaterials); }

// The bag kind and position of a global slot the extension moves know.
bool KindOfSlot(int32_t slot, int32_t& kind, int32_t& position) {
  // Works on locals so that the caller's kind and position stay untouched when the slot is
  // unknown.
  int32_t k = 0;
  uint16_t index = 0;
  if (!GeBagInfoData::FromSlot(slot, k, index)) return false;
  kind = k, position = index;
  return true;
}

// The last drop posted back to the form it came from, so that it is not posted back again.
struct Reposted {
  uint32_t msg = 0, src = 0, dest = 0, form = 0;
};
// All zeros means that nothing is waiting to come back. OnDrop resets it when the echo arrives, so
// the same drag can be forwarded again later.
Reposted g_reposted;

}  // namespace goods_actions

void CallSwitchGameOperateMode(int32_t mode) { GeLuaCall("AxSwitchGameOperateMode").CallInt(mode); }

void ZQUIPanelGoods::SetGamePanelFinder(GamePanelFinder finder) { goods_actions::g_finder = finder; }
void ZQUIPanelGoods::SetWearHooks(const WearHooks& hooks) { goods_actions::g_wear = hooks; }
GeUIPanel* ZQUIPanelGoods::FindGamePanel(int32_t id) { return goods_actions::GamePanel(id); }

// Returns 0 when an item is missing, 1 for different goods, 2 for the same goods with different
// binding and 3 for the same goods with the same binding.
int32_t ZQUIPanelGoods::GetStackRelation(const ZQItem* a, const ZQItem* b) {
  if (!a || !b) return 0;
  if (a->GetTableId() != b->GetTableId() || a->GetKind() != b->GetKind()) return 1;
  return a->IsBound() == b->IsBound() ? 3 : 2;
}

// Relation 2 already proves that both pointers are set, so b may be read after it. A stack in b of
// 20 with a maximum of 20 has no room and gives false; 19 of 20 gives true.
bool ZQUIPanelGoods::IsBindingMerge(const ZQItem* a, const ZQItem* b) {
  return GetStackRelation(a, b) == 2 && b->GetCount() < b->GetMaxAddNum();
}

GeWindow* ZQUIPanelGoods::GetSplitForm() const { return GeWindow::Resolve(m_splitForm); }

// Scans the slots for the id. Id 0 stands for no item and is refused before the scan.
ZQItem* ZQUIPanelGoods::ItemOfId(uint64_t id) const {
  GeBagInfoData* bag = Bag();
  if (!bag || id == 0) return nullptr;
  for (int32_t slot = 0; slot < GeBagInfoData::kSlotCount; ++slot)
    if (ZQItem* item = bag->GetItemAt(slot); item && item->GetId() == id) return item;
  return nullptr;
}

// Reads the lock mark from the slot's button, not from the item. StartSplit therefore tests the
// item's own flag as well.
bool ZQUIPanelGoods::SlotMarkedLocked(int32_t slot) const {
  const GeContainer* w = GetSlotWindow(slot);
  const auto* button = w ? dynamic_cast<const GeGoodsButton*>(w->GetGoodsButton()) : nullptr;
  return button && (button->GetStateFlags() & item_slot_flags::kLocked);
}

// Returns the box's id. The caller keeps it in a member so that OnBoxAnswer can tell which
// question was answered.
uint32_t ZQUIPanelGoods::AskByKey(const char* key) {
  return GetGameInterface().ShowMessageBox(GetStringTableText(key).c_str(), MBT_YESNO, GetMainForm());
}

int32_t ZQUIPanelGoods::SplitNumber() const {
  GeWindow* num = GetControl(kSplitNum);
  if (!num) return 0;
  // The whole text must be a number; anything else counts as none.
  const std::string text = num->GetText();
  // Nine digits are the limit because 999999999 still fits an int32_t, so atoi cannot overflow.
  // "12a", "-3" and an empty field all give 0.
  if (text.empty() || text.size() > 9 || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return 0;
  return std::atoi(text.c_str());
}

// ---- clicks

void ZQUIPanelGoods::OnLeftClick(const GeUIMSG& msg) {
  GeWindow* source = GetUIWindowByHandle(msg.SrcWindowId);
  if (!dynamic_cast<GeGoodsButton*>(source)) return;
  GeContainer* slot = goods_actions::SlotOfMessage(msg.SrcWindowId);
  GeBagInfoData* bag = Bag();
  ZQItem* item = slot && bag ? bag->GetItemAt(slot->GetSlotIndex()) : nullptr;
  if (!item) return;
  // The click message carries Ctrl in wParam and Shift in lParam. With both held, neither shortcut
  // applies and the click goes on to the operate mode below.
  const bool ctrl = msg.wParam != 0, shift = msg.lParam != 0;
  if (ctrl && !shift) {
    GeLuaCall("AxOnBagClick").CallUInt(item->GetHandle());
    return;
  }
  if (shift && !ctrl) {
    StartSplit(item->GetId());
    return;
  }
  switch (AxGameOperateMode::Get().GetMode()) {
    case 1: GetGameInterface().RepairItem(item->GetHandle(), 0); break;
    case 2: RequestRepairEquip(item->GetHandle(), 1); break;
    case 3:
      // The split mode ends only once the split has begun. A refused item leaves the mode on, so
      // another can be clicked straight away.
      if (StartSplit(item->GetId())) CallSwitchGameOperateMode(0);
      break;
    default: break;
  }
}

// Runs through the possible uses in a fixed order and stops at the first that takes the item. The
// result is not a plain success flag: a wear hook that answers true also ends the chain with
// false.
bool ZQUIPanelGoods::UseSlotItem(int32_t slot, bool skipHandOver) {
  // 1. Locked slots and empty ones.
  if (slot >= 0 && slot < 156 && SlotMarkedLocked(slot)) return false;
  GeBagInfoData* bag = Bag();
  ZQItem* item = bag ? bag->GetItemAt(slot) : nullptr;
  if (!item) return false;
  // 2. The extension slots.
  if (slot >= kItemExtFirst) {
    UseExtensionItem(*item);
    return true;
  }
  // 3. Worn equipment.
  if (slot < kItemFirst) return false;
  // 4. The open panels.
  if (!skipHandOver && HandOver(*item, slot)) return true;
  // 5. Equipment, asking first when wearing binds it.
  if (item->IsKindOf(AxLocalEquip::ms_RTTI)) {
    // Wearing would bind the item, so nothing is worn yet. The handle waits in m_wearHandle, and
    // which of the two m_wearBoxes entries holds the box id tells OnBoxAnswer which hook to call.
    if (!item->IsBound() && item->IsUseBind()) {
      m_wearBoxes[0] = AskByKey("E_STRING_BAG_USE_BIND_HINT");
      m_wearHandle = item->GetHandle();
      return true;
    }
    if (goods_actions::g_wear.wearEquip && goods_actions::g_wear.wearEquip(item->GetHandle())) return false;
  }
  // 6. Soul-gem goods the same way.
  if (item->IsKindOf(AxSKGMGoods::ms_RTTI)) {
    if (!item->IsBound() && item->IsUseBind()) {
      m_wearBoxes[1] = AskByKey("E_STRING_BAG_USE_BIND_HINT");
      m_wearHandle = item->GetHandle();
      return true;
    }
    if (goods_actions::g_wear.wearSKGMGoods && goods_actions::g_wear.wearSKGMGoods(item->GetHandle())) return false;
  }
  // 7. Extension bags.
  if (UseExtensionItem(*item)) return true;
  // 8. The scripts, then the use chain.
  double kept = 0;
  GeLuaCall("OnBagItemRightClick")
      .Invoke(GeLuaReadNumber, &kept, GeLuaCopy<AxIdType>{AxIdType::FromValue(item->GetId()), "struct AxIdType *"});
  // The script returns a nonzero number to say that it dealt with the click. Zero, also the
  // starting value when nothing is returned, starts the use flow, whose own box is answered at the
  // end of OnBoxAnswer.
  if (kept == 0) m_useFlow.Start(item->GetHandle(), GetMainForm());
  return true;
}

// Gives the item to the first open receiver, so the order of the tests is their priority: with
// both shop and store open, the shop gets it. True means the click is used up and the item must
// not be worn or used as well.
bool ZQUIPanelGoods::HandOver(const ZQItem& item, int32_t slot) {
  using namespace goods_actions;
  const uint32_t handle = item.GetHandle();
  if (GeLuaCall("AxCallBagRightClick").ReturnBoolOfUInt(handle)) return true;
  AxSKGMMatrixEnhanceSupport& matrix = AxSKGMMatrixEnhanceSupport::Instance();
  if (matrix.IsPanelVisible()) {
    matrix.NotifyGoodsAdd(slot);
    return true;
  }
  GeUIModuleImpl* ui = GeUIModuleImpl::Peek();
  // Reports true as soon as the panel is shown, even if there is no UI module to post through, so
  // the click does not fall through to the next receiver.
  auto post = [&](int32_t panelId, uint32_t code) {
    GeUIPanel* panel = GamePanel(panelId);
    if (!panel || !panel->IsMainFormVisible()) return false;
    if (ui) ui->PostUIMessage(code, 0, 0, uint32_t(slot), 0, 0, panel->GetMainForm());
    return true;
  };
  if (post(kPanelShop, kMsgShopSell)) return true;
  if (PanelShown(kPanelDeal)) {
    // An open deal panel consumes the click even if the cast fails. The two horse panels below
    // behave the same way.
    if (auto* deal = dynamic_cast<AxUIPanelDeal*>(GamePanel(kPanelDeal))) deal->PutItem(slot);
    return true;
  }
  if (LuaBool("IsPitchFormVisble")) {
    GeLuaCall("AddItemPitch").Invoke(nullptr, nullptr, handle, 0);
    return true;
  }
  if (post(kPanelStore, kMsgStorePut)) return true;
  if (LuaBool("AxIsWriteAffixPanelShow")) {
    GeLuaCall("AxAddGoodsToMailAffix")
        .Invoke(nullptr, nullptr, GeLuaCopy<AxIdType>{AxIdType::FromValue(item.GetId()), "struct AxIdType *"}, -1);
    return true;
  }
  if (PanelShown(kPanelHorseRefine)) {
    if (auto* refine = dynamic_cast<AxUIPanelHorseRefine*>(GamePanel(kPanelHorseRefine))) refine->PutStone(item.GetId());
    return true;
  }
  if (PanelShown(kPanelHorseBreed)) {
    if (auto* breed = dynamic_cast<AxUIPanelHorseBreed*>(GamePanel(kPanelHorseBreed))) breed->DropItemToBreed(item.GetId());
    return true;
  }
  return false;
}

// ---- extension bags

bool ZQUIPanelGoods::UseExtensionItem(const ZQItem& item) {
  using namespace goods_actions;
  const bool itemExt = IsItemBagExtension(item), matsExt = IsMatsBagExtension(item);
  // False is reserved for items that are no extension at all. Each later exit gives true,
  // including those that only show a notice.
  if (!itemExt && !matsExt) return false;
  GeBagInfoData* bag = Bag();
  int32_t kind = 0, position = 0;
  if (!bag || !KindOfSlot(item.GetSlot(), kind, position)) return true;
  if (kind == kBagItems && itemExt) {
    int32_t open = 0, most = 0;
    bag->GetSizes(kBagItemExt, open, most);
    int32_t target = 0;
    // Needs at least one open extension slot and a target picked by the bag; otherwise the player
    // gets a notice and no move is tried.
    if (std::clamp(open, 0, kItemExtMax) == 0 || !bag->ChooseGoodsExtensionSlot(target))
      NoticeKey("E_STRING_BUG_USE_EXT_ITEM_ITEMSLOT_CLOSE");
    else
      MoveWithExtension(kBagItems, kBagItemExt, position, target);
  } else if (kind == kBagItems && matsExt) {
    // Position 0 is used as the target for a materials extension, so no slot has to be chosen.
    MoveWithExtension(kBagItems, kBagMatsExt, position, 0);
  } else if (kind == kBagItemExt || kind == kBagMatsExt) {
    // Taking an extension out needs the first empty open slot of the item bag. With 30 open slots
    // the search covers kItemFirst to kItemFirst + 29, and a hit at kItemFirst + 4 is passed on as
    // position 4.
    int32_t open = 0, most = 0;
    bag->GetSizes(kBagItems, open, most);
    const int32_t last = kItemFirst + std::clamp(open, 0, kItemMax);
    int32_t target = -1;
    for (int32_t slot = kItemFirst; slot < last && target < 0; ++slot)
      if (!bag->GetItemAt(slot)) target = slot;
    if (target < 0) NoticeKey("E_STRING_BUG_USE_EXT_ITEM_BAGSLOT_CLOSE");
    else MoveWithExtension(kind, kBagItems, position, target - kItemFirst);
  }
  return true;
}

// Checks a move between the bag and the extension slots, asks about binding where needed and sends
// the request. Positions are relative to their bag kind, and ToSlot turns them back into global
// slots.
void ZQUIPanelGoods::MoveWithExtension(int32_t sourceKind, int32_t targetKind, int32_t sourcePos, int32_t targetPos) {
  using namespace goods_actions;
  GeBagInfoData* bag = Bag();
  if (!bag) return;
  const ZQItem* source = bag->GetItemAt(GeBagInfoData::ToSlot(sourceKind, sourcePos));
  if (!source) return;
  if (targetKind == kBagItemExt && !IsItemBagExtension(*source)) return NoticeKey("E_STRING_BAG_NOT_ITEM_EXT");
  if (targetKind == kBagMatsExt && !IsMatsBagExtension(*source)) return NoticeKey("E_STRING_BAG_NOT_MAT_EXT");
  // Coming out of an extension slot, the target may be empty or hold an extension of the same
  // kind, which can take the vacated place. Other items could not go there and are refused.
  if (sourceKind == kBagItemExt || sourceKind == kBagMatsExt) {
    const ZQItem* target = bag->GetItemAt(GeBagInfoData::ToSlot(targetKind, targetPos));
    const bool sameKind = target && (sourceKind == kBagItemExt ? IsItemBagExtension(*target) : IsMatsBagExtension(*target));
    if (target && !sameKind) return NoticeKey("E_STRING_BAG_TARGET_NOT_EXT");
    RequestBagExtend(sourceKind, targetKind, sourcePos, targetPos);
    return;
  }
  // Putting in an unbound extension asks first. The four numbers wait in m_pendingExtension until
  // OnBoxAnswer sends them, and a later question overwrites them.
  if (sourceKind == kBagItems && !source->IsBound()) {
    m_pendingExtension = {sourceKind, targetKind, sourcePos, targetPos};
    m_moveBox = AskByKey("E_STRING_BUG_USE_EXT_ITEM_BIND_HINT");
    return;
  }
  RequestBagExtend(sourceKind, targetKind, sourcePos, targetPos);
}

// True means that the drag was between the item bag and an extension slot and has been dealt with,
// even if MoveWithExtension refused it. False lets OnDrop treat it as an ordinary move.
bool ZQUIPanelGoods::DragBetweenBagAndExtension(GeContainer* source, GeContainer* target) {
  GeBagInfoData* bag = Bag();
  if (!source || !target || !bag || !bag->GetItemAt(source->GetSlotIndex())) return false;
  int32_t fromKind = 0, fromPos = 0, toKind = 0, toPos = 0;
  if (!goods_actions::KindOfSlot(source->GetSlotIndex(), fromKind, fromPos) ||
      !goods_actions::KindOfSlot(target->GetSlotIndex(), toKind, toPos))
    return false;
  const bool toExt = toKind == kBagItemExt || toKind == kBagMatsExt;
  const bool fromExt = fromKind == kBagItemExt || fromKind == kBagMatsExt;
  // A drag from one extension slot to another matches neither side of this test and is left to the
  // caller.
  if ((fromKind == kBagItems && toExt) || (fromExt && toKind == kBagItems)) {
    MoveWithExtension(fromKind, toKind, fromPos, toPos);
    return true;
  }
  return false;
}

// ---- splitting

bool ZQUIPanelGoods::StartSplit(uint64_t itemId) {
  using namespace goods_actions;
  ZQItem* item = ItemOfId(itemId);
  // A split has to leave something behind, so a single item cannot be split.
  if (!item || item->GetCount() <= 1) return false;
  if ((item->GetFlags() & kLockedFlag) || SlotMarkedLocked(item->GetSlot())) {
    Notice(kSplitLockedNotice);
    return false;
  }
  GeBagInfoData* bag = Bag();
  int32_t kind = 0, position = 0;
  // Splitting works in the item and materials bags; the other slot kinds are refused without a
  // notice.
  if (!KindOfSlot(item->GetSlot(), kind, position) || (kind != kBagItems && kind != kBagMats)) return false;
  int32_t open = 0, most = 0;
  bag->GetSizes(kind, open, most);
  // The materials slots begin after the item bag's maximum size, not after its currently open
  // part. With 20 open slots the search covers first to first + 19.
  const int32_t first = kind == kBagItems ? kItemFirst : kItemFirst + kItemMax;
  const int32_t count = std::clamp(open, 0, kind == kBagItems ? kItemMax : kMatsMax);
  int32_t target = -1;
  for (int32_t slot = first; slot < first + count && target < 0; ++slot)
    if (!bag->GetItemAt(slot)) target = slot;
  if (target < 0) {
    GetGameInterface().AddChatText(kBagFullChat, kChatChannel);
    return false;
  }
  // Slots are remembered rather than the item pointer, and the item is looked up again when the
  // form is used.
  m_splitSource = item->GetSlot();
  m_splitTarget = target;
  if (GeWindow* num = GetControl(kSplitNum)) num->SetText("1");
  if (GeWindow* name = GetControl(kSplitNameText)) name->SetText(item->GetName().c_str());
  if (GeWindow* icon = GetControl(kSplitContainer)) AxContainerSetItemExImpl(item, icon);
  // Opened through the layer: in front of the bag (which it overlaps on a small screen) with the
  // keyboard for its number.
  if (GeWindow* form = GetSplitForm()) {
    // The reference is taken before ShowForm and resolved after it, so the old pointer is not used
    // across the call. If the form is gone by then, nothing more is done.
    const GeWindowRef ref = form->GetRef();
    ShowForm(GUPSS_SHOW, form->GetHandle());
    if ((form = GeWindow::Resolve(ref))) {
      form->SetVisible(true);
      form->BringToFront();
    }
  }
  return true;
}

void ZQUIPanelGoods::OnSplitTyped() {
  GeBagInfoData* bag = Bag();
  const ZQItem* source = bag ? bag->GetItemAt(m_splitSource) : nullptr;
  GeWindow* num = GetControl(kSplitNum);
  if (!source || !num) return;
  const std::string text = num->GetText();
  // Text that is empty or not all digits is left alone while the player types; SplitNumber counts
  // it as 0.
  const bool digits = !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
  // A number above the stack (however long) becomes the stack's count.
  if (digits && (text.size() > 9 || std::atoi(text.c_str()) > source->GetCount())) {
    char count[16];
    std::snprintf(count, sizeof count, "%d", source->GetCount());
    num->SetText(count);
  }
}

void ZQUIPanelGoods::OnSplitButton(int32_t control) {
  GeBagInfoData* bag = Bag();
  const ZQItem* source = bag ? bag->GetItemAt(m_splitSource) : nullptr;
  GeWindow* num = GetControl(kSplitNum);
  // The number is read up front, before a button can change the text or hide the form.
  const int32_t n = SplitNumber();
  auto write = [&](int32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    if (num) num->SetText(text);
  };
  switch (control) {
    case kSplitIncrease:
      // Counts up to the full stack, though confirming needs at least one less than that. An
      // unreadable number counts as 0, so this button turns it into 1.
      if (source && n < source->GetCount()) write(n + 1);
      break;
    case kSplitDecrease:
      if (n >= 1) write(n - 1);
      break;
    case kSplitCancel:
    case kSplitClose:
      if (GeWindow* form = GetSplitForm()) form->SetVisible(false);
      break;
    case kSplitConfirm: {
      if (GeWindow* form = GetSplitForm()) form->SetVisible(false);
      // Of a stack of 20, the amounts 1 to 19 are accepted. The form is already hidden here, so a
      // number out of range closes it without a request.
      if (!source || n <= 0 || n >= source->GetCount()) break;
      // The target was empty when the form opened but may have been filled since. If it now holds
      // the same goods with different binding, the player is asked before the stacks merge.
      if (IsBindingMerge(source, bag->GetItemAt(m_splitTarget))) {
        m_splitMergeBox = GetGameInterface().ShowMessageBoxByIdFor(AxBagMergeConfirm::kQuestionText, MBT_YESNO, GetMainForm());
        break;
      }
      AxRequestMoveItem(source->GetHandle(), m_splitTarget, 1, n);
      break;
    }
    default: break;
  }
}

// ---- dropping and discarding

void ZQUIPanelGoods::OnDrop(const GeUIMSG& msg) {
  using namespace goods_actions;
  if (msg.wParam != 0 || msg.lParam != 0) return;  // Ctrl or Shift held
  GeWindow* button = GetUIWindowByHandle(msg.SrcWindowId);
  GeWindow* sourceForm = button ? button->GetForm() : nullptr;
  // Handle 0 stands for no form. The tests below exclude it so that a missing source form cannot
  // match a panel whose main form is also 0.
  const uint32_t formHandle = sourceForm ? sourceForm->GetHandle() : 0;
  GeUIPanel* player = GamePanel(kPanelPlayer);
  const bool own = formHandle != 0 && formHandle == GetMainForm();
  const bool fromPlayer = player && formHandle != 0 && formHandle == player->GetMainForm();
  if (own || fromPlayer || (formHandle && GeLuaCall("IsFromSKGMInfoForm").ReturnBoolOfUInt(formHandle))) {
    GeContainer* from = SlotOfMessage(msg.SrcWindowId);
    // The source may be given by its button, but the destination must itself be a container, or
    // the drop is ignored.
    auto* to = dynamic_cast<GeContainer*>(GetUIWindowByHandle(msg.DestWindowId));
    if (!from || !to) return;
    // Drags within the bag's own form are first offered to the extension moves, which have checks
    // and a binding question that a plain move lacks.
    if (own && DragBetweenBagAndExtension(from, to)) return;
    // A plain drop sends the move at once. The other messages go through m_confirm, whose box is
    // answered first in OnBoxAnswer.
    if (msg.Msg == kMsgDrop) {
      GeBagInfoData* bag = Bag();
      if (const ZQItem* item = bag ? bag->GetItemAt(from->GetSlotIndex()) : nullptr)
        AxRequestMoveItem(item->GetHandle(), to->GetSlotIndex(), 0, 0);
    } else {
      m_confirm.BeginMove(from->GetSlotIndex(), to->GetSlotIndex());
    }
    return;
  }
  // Another panel's drag goes back to its form once; the same message coming back ends there.
  const Reposted seen{msg.Msg, msg.SrcWindowId, msg.DestWindowId, formHandle};
  if (g_reposted.msg == seen.msg && g_reposted.src == seen.src && g_reposted.dest == seen.dest &&
      g_reposted.form == seen.form) {
    g_reposted = {};
    return;
  }
  if (!formHandle) return;
  // Stored before posting, so the echo is recognised whenever it is delivered.
  g_reposted = seen;
  if (GeUIModuleImpl* ui = GeUIModuleImpl::Peek())
    ui->PostUIMessage(msg.Msg, msg.SrcWindowId, msg.DestWindowId, msg.MsgData, msg.wParam, msg.lParam, formHandle);
}

// Asks before an item is thrown away; the request itself is sent from OnBoxAnswer. Nothing can be
// discarded in the stall state or from the extension slots.
void ZQUIPanelGoods::Discard(int32_t slot) {
  if (goods_actions::ActionState() == goods_actions::kStallState) return;
  if (slot >= kItemExtFirst && slot <= kMatsExt) return;
  GeBagInfoData* bag = Bag();
  const ZQItem* item = bag ? bag->GetItemAt(slot) : nullptr;
  if (!item) return;
  m_discardSlot = slot;
  // Without this template flag the item cannot be discarded, and the player sees a notice instead
  // of a question.
  if (!item->HasTemplateFlagA()) {
    goods_actions::Notice(UIStringOf(140));
    return;
  }
  // Binding is tested first: a bound item asks with text 141 whatever its second flag says, and an
  // unbound one asks with 142 or 143 depending on that flag.
  const int32_t text = item->IsBound() ? 141 : item->HasTemplateFlagB() ? 142 : 143;
  const std::string link = AxGetItemLinkString(item->GetHandle());
  const std::string question = FormatUIStringTableText(text, link.c_str());
  m_discardBox = GetGameInterface().ShowMessageBox(question.c_str(), MBT_YESNO, GetMainForm());
}

// ---- picking up

int32_t ZQUIPanelGoods::ConfirmBindOnPickUp(int32_t itemKind, int32_t tableId, int32_t, uint64_t entityId, int32_t grade) {
  // Kept before any test, since the pick-up message sent after the answer takes its entity from
  // here.
  m_pickEntity = entityId;
  const bool wanted = goods_actions::TheEnv().confirmPickBind && goods_actions::TheEnv().confirmPickBind();
  // Returns 1 when no question is needed and 2 once a box is open. Grades below 3 and grade 8 do
  // not ask, nor does anything while the Env setting is off or the player has no record.
  if (!FindBaseInfoData(GetMainPlayerId()) || !wanted || grade == 8 || grade < 3) return 1;
  bool pickBind = false;
  if (itemKind == 1 || itemKind == 6 || itemKind == 2 || itemKind == 5 || itemKind == 7 || itemKind == 8 || itemKind == 12) {
    // A temporary item is built from the table id just to read its pick-up binding. Kinds 1 and 6
    // are built as equipment and the other listed kinds as goods; an unlisted kind counts as not
    // binding.
    std::unique_ptr<ZQItem> probe;
    if (itemKind == 1 || itemKind == 6) probe.reset(new GeEquipData(tableId));
    else probe.reset(new GeGoodsData(tableId));
    pickBind = probe->IsPickBind();
  }
  if (!pickBind) return 1;
  m_pickBox = GetGameInterface().ShowMessageBoxByIdFor(144, MBT_YESNO, GetMainForm());
  return 2;
}

// ---- box answers

void ZQUIPanelGoods::OnBoxAnswer(const GeUIMSG& msg) {
  const uint32_t box = msg.wParam;
  const bool ok = msg.MsgData == 1;
  // m_confirm gets each answer first. Box 0 must stop here because the idle box members are 0 too,
  // and it would match the first of them.
  if (m_confirm.OnAnswer(msg) != 0 || box == 0) return;
  GeBagInfoData* bag = Bag();
  if (box == m_splitMergeBox) {
    // The id is cleared before acting, as in the branches below, so a repeated answer does not
    // send the request twice.
    m_splitMergeBox = 0;
    const ZQItem* source = bag ? bag->GetItemAt(m_splitSource) : nullptr;
    const int32_t n = SplitNumber();
    // The stack may have changed while the box was open, so source and amount are read and checked
    // afresh. The amount still comes from the hidden form's text field.
    if (ok && source && n > 0 && n < source->GetCount()) AxRequestMoveItem(source->GetHandle(), m_splitTarget, 1, n);
  } else if (box == m_pickBox) {
    m_pickBox = 0;
    if (ok) {
      // The body has a fixed size and starts zeroed. Bytes 0 to 7 hold the player id, 8 to 11 the
      // value 1 and 12 to 19 the entity id; the rest stays zero.
      uint8_t body[goods_actions::kPickUpSize] = {};
      const uint64_t player = GetMainPlayerId();
      const uint32_t one = 1;
      std::memcpy(body, &player, 8);
      std::memcpy(body + 8, &one, 4);
      std::memcpy(body + 12, &m_pickEntity, 8);
      if (NetSystem* net = GetNetSystem()) net->SendMessage(goods_actions::kPickUpMsg, body, int(sizeof body));
    }
  } else if (box == m_discardBox) {
    m_discardBox = 0;
    // The item is looked up by slot again, so no request goes out if the slot was emptied in the
    // meantime.
    const ZQItem* item = bag ? bag->GetItemAt(m_discardSlot) : nullptr;
    if (ok && item) RequestDropItem(item->GetHandle());
  } else if (box == m_moveBox) {
    m_moveBox = 0;
    const ExtensionMove move = m_pendingExtension;
    if (ok) RequestBagExtend(move.sourceKind, move.targetKind, move.sourcePos, move.targetPos);
  } else if (box == m_wearBoxes[0] || box == m_wearBoxes[1]) {
    const bool equip = box == m_wearBoxes[0];
    m_wearBoxes[equip ? 0 : 1] = 0;
    // Both wear questions share m_wearHandle; the box id alone decides which hook receives it.
    const ZQUIPanelGoods::WearHooks& wear = goods_actions::g_wear;
    if (ok && equip && wear.wearEquip) wear.wearEquip(m_wearHandle);
    if (ok && !equip && wear.wearSKGMGoods) wear.wearSKGMGoods(m_wearHandle);
  } else if (box == m_useFlow.GetBox()) {
    m_useFlow.OnBoxAnswer(box, ok);
  }
}
