/*
 * Runs the window of a trade between the main player and m_partner. Player actions mostly become
 * REQ_DEAL_ACTION requests, while slots, bag locks and lock states change in separate result
 * methods, so sending a request does not by itself alter what is displayed. m_occupied, the two
 * slot groups and the marks on bag entries describe the same offer and have to change together.
 * OnInit must bind the windows before anything is shown, and OnSwitch calls Reset on both opening
 * and closing so that nothing carries over between trades. Update closes the window when the
 * players are too far apart, or runs out the time of an invitation while the window is hidden.
 */
#include "GameSource/ZQGameLib/panels/AxUIPanelDeal.h"

#include <windows.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "GameSource/ZQGameLib/handlers/ChatTradeHandlers.h"
#include "GameSource/ZQGameLib/items/AxTipsServices.h"
#include "GameSource/ZQGameLib/items/ItemPro.h"
#include "GameSource/ZQGameLib/items/ZQItem.h"
#include "GameSource/ZQGameLib/items/ZQItemManager.h"
#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "GameSource/ZQGameLib/panels/AxGamePanelTable.h"
#include "GameSource/ZQGameLib/panels/ZQUIPanelGoods.h"
#include "GameSource/ZQGameLib/panels/ZQUIPanelMsgBox.h"
#include "GameSource/ZQGameLib/session/MainWorld.h"
#include "GameSource/ZQGameLib/tables/GeBagInfoData.h"
#include "GameSource/ZQGameLib/tables/GeBaseInfoData.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "GameSource/ZQGameLib/units/ManPlayer.h"
#include "engine/modules/GeLuaCall.h"
#include "net/NetSystem.h"
#include "ui/framework/GeContainer.h"
#include "ui/framework/GeUIModuleImpl.h"
#include "ui/framework/GeWindow.h"
#include "zqproto.h"

// Requests go out as the raw bytes of this struct, so a packing or field change that alters its
// size has to stop the build.
static_assert(sizeof(REQ_DEAL_ACTION) == 41, "the trade request is 41 bytes");

// The order is part of the contract: OnInit stores each handle at its position in this list, and
// the control constants are used as indices into the same array. A name inserted in the middle
// shifts every control after it.
const char* const AxUIPanelDeal::kControlNames[kControlCount] = {
    "CloseDealForm",          "OppositeSidePlayerName",  "OwnSidePlayerName",  "OppositeSidePlayerLevel",
    "OwnSidePlayerLevel",     "OppositeSidePlayerGuide", "OwnSidePlayerGuide", "OppositeSideLock",
    "OwnSideLock",            "OppositeSideMengban",     "OwnSideMengban",     "OwnSideMengbanMask",
    "OwnSideCheckDeal",       "OwnSideCancelDeal",       "OppositeSideSetMoneyNum", "OwnSideSetMoneyNum",
};

namespace deal_panel {

enum : uint32_t {
  kMsgButton = 401,
  kMsgLeftClick = 502,
  kMsgRightClick = 503,
  kMsgDrop = 507,
  kMsgExchange = 508,
  kMsgEditChange = 1901,
  kMsgBox = 10003,
};
constexpr int32_t kNoticeKind = 3;
constexpr int32_t kPlayerPanel = 1;
constexpr int32_t kBagPanel = 5;
constexpr uint8_t kLockMark = 1;

AxUIPanelDeal::Env g_env;

void Notice(const char* text) { GetGameInterface().ShowScreenNotice(text, kNoticeKind); }

// The main player is taken directly and anyone else is searched for by id. When no unit is found
// the output is left untouched, so the caller must check the result before using it.
bool GamePosition(uint64_t roleId, float out[3]) {
  Unit* unit = roleId == GetMainPlayerId() ? static_cast<Unit*>(GetMainPlayer()) : FindUnitById(roleId);
  if (!unit) return false;
  const GePoint3& p = unit->GetPosition();
  out[0] = p.x, out[1] = p.y, out[2] = p.z;
  return true;
}

// A position function set through SetEnv takes precedence over the game's own lookup. The setting
// is shared by all panels, as g_env belongs to the file and not to an instance.
bool Position(uint64_t roleId, float out[3]) { return (g_env.position ? g_env.position : GamePosition)(roleId, out); }

void SetTradingMark(bool trading) {
  if (ManPlayer* player = GetMainPlayer()) player->SetTrading(trading);
}

// A mouse message may name the slot or a window directly inside it, so the parent is tried as
// well, but only one level up. Anything else gives null.
GeContainer* SlotOf(uint32_t handle) {
  GeWindow* w = GetUIWindowByHandle(handle);
  if (auto* slot = dynamic_cast<GeContainer*>(w)) return slot;
  return dynamic_cast<GeContainer*>(w ? w->GetParent() : nullptr);
}

std::string Decimal(uint64_t value) {
  // The largest 64-bit value has 20 digits, so 24 bytes hold it with its terminator.
  char text[24];
  std::snprintf(text, sizeof text, "%llu", static_cast<unsigned long long>(value));
  return text;
}

}  // namespace deal_panel

void AxUIPanelDeal::SetEnv(const Env& env) { deal_panel::g_env = env; }

// ---- the partner's items

void AxDealOppItemInfo::Reset() {
  // Only forgets the handles and indices; the items themselves are taken out of the container by
  // ClearSlot.
  m_slots.assign(kSlotCount, 0);
  m_index.clear();
  m_resolved.clear();
}

void AxDealOppItemInfo::ClearSlot(int32_t index) {
  GeContainerItems* items = GetContainerItems();
  if (!HasSlot(index)) return;
  const uint32_t handle = m_slots[size_t(index)];
  if (!handle) return;
  // The slot is zeroed before observers are told, so one that reads it during the notice finds it
  // empty. The notice comes before RemoveItem because the key is still read from the item. Without
  // the container only the slot is emptied.
  m_slots[size_t(index)] = 0;
  if (!items) return;
  if (ZQItem* item = items->FindItem(handle)) NotifyObservers(items->KeyOf(*item).id);
  items->RemoveItem(handle, kItemReason);
}

// ---- the panel

AxUIPanelDeal::AxUIPanelDeal() : GeUIPanel(0.1f) {}

// The partner's items were added to the shared item container for this window, so they are removed
// from it when the panel goes.
AxUIPanelDeal::~AxUIPanelDeal() {
  for (int32_t i = 0; i < kSlots; ++i) m_partnerItems.ClearSlot(i);
}

// Looked up on each call and not kept, so callers must expect null while the player has no bag
// data.
GeBagInfoData* AxUIPanelDeal::Bag() const { return dynamic_cast<GeBagInfoData*>(FindContainerData(GetMainPlayerId())); }

GeWindow* AxUIPanelDeal::GetControl(int32_t index) const {
  return index >= 0 && index < kControlCount && m_controls[index] ? GetUIWindowByHandle(m_controls[index]) : nullptr;
}

GeContainer* AxUIPanelDeal::GetOwnSlot(int32_t position) const {
  return position >= 0 && position < kSlots ? dynamic_cast<GeContainer*>(GeWindow::Resolve(m_ownSlots[position])) : nullptr;
}

GeContainer* AxUIPanelDeal::GetPartnerSlot(int32_t position) const {
  return position >= 0 && position < kSlots ? dynamic_cast<GeContainer*>(GeWindow::Resolve(m_partnerSlots[position]))
                                            : nullptr;
}

void AxUIPanelDeal::SetControlText(int32_t index, const std::string& text) {
  if (GeWindow* w = GetControl(index)) w->SetText(text.c_str());
}

void AxUIPanelDeal::ShowControl(int32_t index, bool shown) {
  if (GeWindow* w = GetControl(index)) w->SetVisible(shown);
}

void AxUIPanelDeal::OnInit() {
  GeUIModuleImpl* ui = GeUIModuleImpl::Peek();
  auto find = [&](const char* name) -> GeWindow* {
    GeWindow* w = ui ? ui->FindWindow(name, "") : nullptr;
    if (!w) AxShowLayoutWindowMissing(name);
    return w;
  };
  find("DealForm");
  std::vector<GeContainer*> own, partner;
  char name[40];
  for (int32_t i = 0; i < kSlots; ++i) {
    std::snprintf(name, sizeof name, "OppositeSideMedicine%d", i + 1);
    auto* p = dynamic_cast<GeContainer*>(find(name));
    // The partner's slots are numbered from kSlots on and the player's own from 0, so a slot index
    // alone tells the two sides apart. The layout names count from 1: own position 0 is
    // "OwnSideMedicine1".
    if (p) p->SetSlotIndex(kSlots + i);
    m_partnerSlots[i] = p ? p->GetRef() : GeWindowRef{};
    // A missing container is pushed as null, not left out; otherwise every later slot in the group
    // would move down by one position.
    partner.push_back(p);
    std::snprintf(name, sizeof name, "OwnSideMedicine%d", i + 1);
    auto* o = dynamic_cast<GeContainer*>(find(name));
    if (o) o->SetSlotIndex(i);
    m_ownSlots[i] = o ? o->GetRef() : GeWindowRef{};
    own.push_back(o);
  }
  m_controlIndex.clear();
  for (int32_t i = 0; i < kControlCount; ++i) {
    GeWindow* w = find(kControlNames[i]);
    m_controls[i] = w ? w->GetHandle() : 0;
    // The reverse map lets OnMessage go from a clicked handle to a control constant without
    // comparing every control.
    if (w) m_controlIndex[w->GetHandle()] = i;
  }
  m_partnerGroup.Bind(partner, &m_partnerItems, AX_TIPS_CONTAINER_NORMAL);
  // The bag may not exist yet at this point; OnOwnItemPut binds the group again when it finds a
  // different bag.
  m_ownGroup.Bind(own, Bag(), AX_TIPS_CONTAINER_NORMAL);
  SetControlText(kPartnerMoney, AxFormatMoneyText(0, 0, true, true, false));
  SetControlText(kOwnMoney, "0");
}

// ---- requests

bool AxUIPanelDeal::Send(const REQ_DEAL_ACTION& request) const {
  NetSystem* net = GetNetSystem();
  return net && net->SendMessage(DLMSG_REQ_DEAL_ACTION, &request, int(sizeof request));
}

bool AxUIPanelDeal::SendCode(uint8_t code) const {
  REQ_DEAL_ACTION request;
  // The full struct is sent whatever the action uses, so it is zeroed first; otherwise unused
  // bytes would carry leftover stack contents.
  std::memset(&request, 0, sizeof request);
  request.action_code = code;
  return Send(request);
}

bool AxUIPanelDeal::ApplyDeal(uint64_t roleId) {
  REQ_DEAL_ACTION request;
  std::memset(&request, 0, sizeof request);
  request.action_code = E_DLACT_INVITE;
  request.action.invite.dest_rid = roleId;  // dest_name stays zero: the server names the target
  return Send(request);
}

void AxUIPanelDeal::UseBubbleByDeal() {
  const GeBaseInfoData* partner = FindBaseInfoData(m_partner);
  if (!partner) return;
  char text[96];
  std::snprintf(text, sizeof text, "确定与%s交易?", partner->GetName().c_str());
  // The handle is kept so that OnMessage can tell this box's answer from that of other boxes, and
  // so that Update can close it when the time runs out.
  m_inviteBox = GetGameInterface().ShowMessageBox(text, MBT_YESNO, GetMainForm());
}

void AxUIPanelDeal::PutItem(int32_t bagSlot) {
  GeBagInfoData* bag = Bag();
  // The request holds the bag slot in 16 bits, so a larger index is refused here and not cut to a
  // different slot.
  if (!bag || !bag->GetItemAt(bagSlot) || bagSlot > UINT16_MAX) return;
  int32_t position = 0;
  while (position < kSlots && m_occupied[position]) ++position;
  // The first free position is requested: with 0 and 1 occupied, the item goes to 2. Nothing is
  // marked as occupied here; OnOwnItemPut does that.
  if (position == kSlots) {
    deal_panel::Notice("交易框已满！");
    return;
  }
  REQ_DEAL_ACTION request;
  std::memset(&request, 0, sizeof request);
  request.action_code = E_DLACT_PUT_ITEM;
  request.action.put_item.idx_in_bag = uint16_t(bagSlot);
  request.action.put_item.idx_in_dealwnd = uint16_t(position);
  Send(request);
}

// ---- results and events

void AxUIPanelDeal::SetOwnItemLock(uint64_t itemId, bool locked) {
  // The lock is a mark on the bag's index entry, and the observers are told so that displays of
  // that item can follow. Id 0, as an empty trade slot gives, is ignored.
  GeBagInfoData* bag = Bag();
  if (!bag || !itemId) return;
  if (GeInfoDataBase::IndexEntry* entry = bag->FindEntryByItemId(itemId)) {
    entry->mark = locked ? deal_panel::kLockMark : 0;
    bag->NotifyObservers(itemId);
  }
}

void AxUIPanelDeal::OnOwnItemPut(int32_t bagSlot, int32_t position) {
  if (position < 0 || position >= kSlots) return;
  GeBagInfoData* bag = Bag();
  const ZQItem* item = bag ? bag->GetItemAt(bagSlot) : nullptr;
  if (!item) return;
  GeFireScriptEvent("PutDownItem", item->GetHandle(), item->GetTableId());
  // The bag object can differ from the one bound earlier, for example when there was none during
  // OnInit. The group has to be bound to the current bag before an item id is put into it.
  if (m_ownGroup.GetOwnerList() != bag) {
    std::vector<GeContainer*> own;
    for (int32_t i = 0; i < kSlots; ++i) own.push_back(GetOwnSlot(i));
    m_ownGroup.Bind(own, bag, AX_TIPS_CONTAINER_NORMAL);
  }
  m_ownGroup.SetSlotItem(position, item->GetId());
  SetOwnItemLock(item->GetId(), true);
  m_occupied[position] = 1;
}

void AxUIPanelDeal::OnOwnItemTaken(int32_t position) {
  if (position < 0 || position >= kSlots) return;
  // The id must be read from the group before ClearSlot drops it, or the bag entry would stay
  // locked.
  SetOwnItemLock(m_ownGroup.GetSlotItem(position), false);
  m_ownGroup.ClearSlot(position);
  m_occupied[position] = 0;
}

// The difference is judged as a signed number: from 0xFFFFFFFF to 1 it is 2, so 1 is taken, while
// from 5 to 3 it is -2 and 5 stays. The first serial after a reset is taken whatever its value.
// The commit request sends the result.
void AxUIPanelDeal::RaiseDealSerial(uint32_t serial) {
  // Serial arithmetic: a serial past the wrap is newer than one just below it.
  if (!m_serialSeen || int32_t(serial - m_serial) > 0) m_serial = serial;
  m_serialSeen = true;
}

bool AxUIPanelDeal::OnPartnerItemPut(int32_t position, const uint8_t* record, size_t size) {
  ITEM_PRO pro;
  ZQItemManager* items = GetItemManager();
  if (position < 0 || position >= kSlots || !record || !items || !ReadItemPro(record, size, pro)) return false;
  // An id that an item outside the partner's window holds is not the partner's to replace.
  if (pro.item_guid && items->FindById(pro.item_guid) && !m_partnerItems.GetItemById(pro.item_guid)) return false;
  // The new item is created before the slot is cleared, so a record that yields no item leaves the
  // previous one in place.
  ZQItem* made = ZQItemManager::CreateItemFromRecord(pro);
  if (!made) return false;
  // The old item goes before the new one is added, because a repeated record for this position can
  // carry the same item id.
  m_partnerItems.ClearSlot(position);
  ZQItem* item = items->AddItem(made, AxDealOppItemInfo::kItemReason);
  if (!item) return false;
  GeFireScriptEvent("PutDownItem", item->GetHandle(), item->GetTableId());
  // SetItem is given no position, so the slot has to be written into the item first. The index is
  // rebuilt before the group is handed the item's id.
  item->SetSlot(position);
  m_partnerItems.SetItem(item);
  m_partnerItems.Rebuild();
  m_partnerGroup.SetSlotItem(position, item->GetId());
  return true;
}

void AxUIPanelDeal::OnPartnerItemTaken(int32_t position) {
  if (position < 0 || position >= kSlots) return;
  m_partnerItems.ClearSlot(position);
  m_partnerGroup.ClearSlot(position);
  m_partnerItems.Rebuild();
}

void AxUIPanelDeal::SetPartnerMoney(uint64_t count) {
  // A larger count would turn negative in the signed conversion, so it is held at the largest
  // signed value.
  const int64_t amount = count > uint64_t(INT64_MAX) ? INT64_MAX : int64_t(count);
  SetControlText(kPartnerMoney, AxFormatMoneyText(amount, 0, true, true, false));
}

void AxUIPanelDeal::OnDealStateChange(bool locked) {
  GeWindow* lock = GetControl(kOwnLock);
  // This property is more than a look: the lock button reads it back in OnMessage to choose
  // between a lock and an unlock request.
  if (lock) lock->SetProperty("PushState", locked ? "true" : "false");
  // Locking discards an amount that was typed but not confirmed: with 500 in the box and 300
  // confirmed, the box returns to 300.
  if (locked && GetOwnMoneyInput() != m_confirmedMoney) SetOwnMoneyText(m_confirmedMoney);
  if (lock) lock->SetText(locked ? "已锁定" : "锁定");
  ShowControl(kOwnMask, locked);
  ShowControl(kOwnMaskCover, locked);
  // The locked side takes no items and no money until it is unlocked.
  if (GeWindow* money = GetControl(kOwnMoney)) money->SetEnable(!locked);
  for (int32_t i = 0; i < kSlots; ++i)
    if (GeContainer* slot = GetOwnSlot(i)) slot->SetEnable(!locked);
}

void AxUIPanelDeal::UpdateLockState(bool locked) {
  SetControlText(kPartnerLock, locked ? "已锁定" : "未锁定");
  ShowControl(kPartnerMask, locked);
}

void AxUIPanelDeal::SetInvited(bool invited) {
  // Setting the same state again leaves the timer alone, so a repeated call does not extend a
  // running invitation.
  if (invited == m_invited) return;
  m_invited = invited;
  m_inviteTimer = 0.0f;
}

void AxUIPanelDeal::Reset() {
  for (int32_t i = 0; i < kSlots; ++i) {
    if (m_occupied[i]) {
      // The bag entry is unlocked while the group still knows the item's id; clearing the slot
      // first would lose it.
      SetOwnItemLock(m_ownGroup.GetSlotItem(i), false);
      m_ownGroup.ClearSlot(i);
      m_occupied[i] = 0;
    }
    m_partnerItems.ClearSlot(i);
    m_partnerGroup.ClearSlot(i);
  }
  m_partnerItems.Rebuild();
  m_partnerGroup.CommitChanges();
  m_ownGroup.CommitChanges();
  SetControlText(kPartnerMoney, "0");
  SetOwnMoneyText(0);
  OnDealStateChange(false);
  UpdateLockState(false);
  m_serial = 0;
  // Forgetting that a serial was seen lets the next trade start from any serial, even a lower one.
  m_serialSeen = false;
  m_sentMoney = 0;
  m_confirmedMoney = 0;
}

// ---- own money

uint64_t AxUIPanelDeal::ParseMoneyText(const std::string& text) {
  // Reads leading digits only: "12a3" gives 12, and an empty text gives 0.
  uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') break;
    const uint64_t digit = uint64_t(c - '0');
    // Tested before multiplying, because the product itself could wrap. The prefix
    // 1844674407370955161 followed by 5 is exactly the maximum and passes; followed by 6 the bound
    // is one lower, and the result is held at UINT64_MAX.
    if (value > (UINT64_MAX - digit) / 10) return UINT64_MAX;
    value = value * 10 + digit;
  }
  return value;
}

uint64_t AxUIPanelDeal::GetOwnMoneyInput() const {
  GeWindow* box = GetControl(kOwnMoney);
  return box ? ParseMoneyText(box->GetText()) : 0;
}

void AxUIPanelDeal::SetOwnMoneyText(uint64_t amount) {
  GeWindow* box = GetControl(kOwnMoney);
  const std::string text = deal_panel::Decimal(amount);
  // An equal text is not written again, so a correction does not touch a box that already shows
  // the right amount. The comparison is by text: "007" is rewritten as "7".
  if (box && box->GetText() != text) box->SetText(text.c_str());
}

void AxUIPanelDeal::OnOwnMoneyChanged() {
  const GeMainPlayerData* player = FindMainPlayerData(GetMainPlayerId());
  const int64_t held = player ? player->GetMoney(0) : 0;
  const uint64_t silver = held > 0 ? uint64_t(held) : 0;
  const uint64_t amount = GetOwnMoneyInput();
  const bool overSilver = amount > silver;
  if (overSilver || amount > m_moneyLimit) {
    deal_panel::Notice(overSilver ? "您的银币不足！" : "您该次交易的银币额度过大，请调整后再进行交易。");
    // A refused amount falls back to the last one sent. With 80 sent and 100 held, typing 150
    // restores 80; if only 50 are held by then, 80 is no longer covered either and the box returns
    // to 0.
    if (m_sentMoney > silver) m_sentMoney = 0;
    SetOwnMoneyText(m_sentMoney);
    return;
  }
  if (amount == m_confirmedMoney) return;
  REQ_DEAL_ACTION request;
  std::memset(&request, 0, sizeof request);
  request.action_code = E_DLACT_SET_MONEY;
  request.action.set_money.count = amount;
  // Remembered only when the send succeeded, so the fallback above is an amount that really went
  // out.
  if (Send(request)) m_sentMoney = amount;
}

// ---- the frame, messages and switching

void AxUIPanelDeal::Hide() { ShowForm(GUPSS_HIDE); }

// The two halves exclude each other: with the window open the distance is checked, and only with
// it hidden does the invitation time run. If either player's position cannot be found, the window
// closes as it does for too great a distance. A distance of exactly kMaxDistance still counts as
// near enough.
void AxUIPanelDeal::Update(float elapsed) {
  if (IsMainFormVisible()) {
    m_partnerGroup.CommitChanges();
    m_ownGroup.CommitChanges();
    float own[3], partner[3];
    if (!deal_panel::Position(GetMainPlayerId(), own) || !deal_panel::Position(m_partner, partner)) {
      Hide();
      return;
    }
    const double dx = double(own[0]) - partner[0], dy = double(own[1]) - partner[1], dz = double(own[2]) - partner[2];
    if (std::sqrt(dx * dx + dy * dy + dz * dz) > kMaxDistance) Hide();
    return;
  }
  if (!m_invited) return;
  m_inviteTimer += elapsed;
  if (m_inviteTimer < kInviteSeconds) return;
  if (m_inviteBox) {
    const uint32_t box = m_inviteBox;
    // Cleared before the box is answered, so that if the answer comes back as a message, OnMessage
    // no longer recognises the box and sends no reply for it.
    m_inviteBox = 0;
    GetGameInterface().AnswerMessageBox(box, false);
  } else {
    CallLuaAxDelBubble("Deal", 1, 1);
  }
  m_invited = false;
  m_inviteTimer = 0.0f;
  deal_panel::Notice("交易邀请已超时！");
}

int32_t AxUIPanelDeal::OnMessage(const GeUIMSG& msg) {
  using namespace deal_panel;
  switch (msg.Msg) {
    case kMsgButton: {
      const auto it = m_controlIndex.find(msg.SrcWindowId);
      // A button outside the named controls becomes -1 and falls to the default case, but the
      // click still counts as handled.
      switch (it == m_controlIndex.end() ? -1 : it->second) {
        case kCloseButton: Hide(); break;
        case kOwnLock: {
          std::string state;
          GeWindow* lock = GetControl(kOwnLock);
          const bool locked = lock && lock->GetProperty("PushState", state) && state == "true";
          SendCode(locked ? E_DLACT_UNLOCK_BOTH : E_DLACT_LOCK);
          break;
        }
        case kConfirmButton: {
          REQ_DEAL_ACTION request;
          std::memset(&request, 0, sizeof request);
          request.action_code = E_DLACT_COMMIT;
          // The commit names the newest serial seen, which ties the confirmation to one state of
          // the trade.
          request.action.commit.serial_no = m_serial;
          Send(request);
          break;
        }
        case kCancelButton:
          Hide();
          Reset();
          break;
        default: break;
      }
      return UMR_HANDLE;
    }
    case kMsgLeftClick: return GetUIWindowByHandle(msg.SrcWindowId) ? UMR_HANDLE : UMR_PASS;
    case kMsgRightClick: {
      if (!GetUIWindowByHandle(msg.SrcWindowId)) return UMR_PASS;
      GeContainer* slot = SlotOf(msg.SrcWindowId);
      const int32_t position = slot ? slot->GetSlotIndex() : -1;
      // The index alone is not enough, since containers of other panels can have the same numbers;
      // the slot must also be the very window at that own position. Partner slots already fail the
      // range check.
      if (position >= 0 && position < kSlots && slot == GetOwnSlot(position)) {
        REQ_DEAL_ACTION request;
        std::memset(&request, 0, sizeof request);
        request.action_code = E_DLACT_TAKE_ITEM;
        request.action.take_item.idx_in_dealwnd = uint16_t(position);
        Send(request);
      }
      return UMR_HANDLE;
    }
    case kMsgDrop:
    case kMsgExchange: {
      GeContainer* from = SlotOf(msg.SrcWindowId);
      GeWindow* fromForm = from ? from->GetForm() : nullptr;
      if (!fromForm) return UMR_HANDLE;
      GeUIPanel* bag = ZQUIPanelGoods::FindGamePanel(kBagPanel);
      GeUIPanel* player = ZQUIPanelGoods::FindGamePanel(kPlayerPanel);
      // Items are accepted only from the main forms of the bag and player panels. The slot index
      // must also reach kGoodsFirst, so lower bag slots cannot be offered.
      const uint32_t form = fromForm->GetHandle();
      const bool fromBag = bag && bag->GetMainForm() == form;
      const bool fromPlayer = player && player->GetMainForm() == form;
      if ((fromBag || fromPlayer) && from->GetSlotIndex() >= GeBagInfoData::kGoodsFirst) PutItem(from->GetSlotIndex());
      return UMR_HANDLE;
    }
    case kMsgEditChange: {
      GeWindow* box = GetControl(kOwnMoney);
      // Edits are ignored while the form is hidden, so a text written then cannot send a money
      // request.
      if (box && msg.SrcWindowId == box->GetHandle() && IsMainFormVisible()) OnOwnMoneyChanged();
      return UMR_HANDLE;
    }
    case kMsgBox: {
      // Answers of other message boxes arrive here as well and are ignored. For the own box, 1
      // accepts and 2 rejects; any other value sends nothing but still ends the invitation and its
      // timer.
      if (!m_inviteBox || msg.wParam != m_inviteBox) return UMR_HANDLE;
      if (msg.MsgData == 1) SendCode(E_DLACT_ACCEPT_INVITE);
      else if (msg.MsgData == 2) SendCode(E_DLACT_REJECT_INVITE);
      m_inviteBox = 0;
      m_invited = false;
      m_inviteTimer = 0.0f;
      return UMR_HANDLE;
    }
    default: return UMR_PASS;
  }
}

void AxUIPanelDeal::FillPlayerTexts(uint64_t roleId, int32_t name, int32_t level, int32_t family) {
  const GeBaseInfoData* info = FindBaseInfoData(roleId);
  // Without a record the three texts stay as they are; a player without a family is shown with
  // "无".
  if (!info) return;
  SetControlText(name, info->GetName());
  char text[16];
  std::snprintf(text, sizeof text, "%d", int(info->GetLevel()));
  SetControlText(level, text);
  SetControlText(family, info->GetFamilyName().empty() ? std::string("无") : info->GetFamilyName());
}

void AxUIPanelDeal::OnSwitch(uint32_t form, bool shown) {
  if (form != GetMainForm()) return;
  if (shown) {
    // Whatever the last trade left is cleared before the names are filled in and the closing state
    // is set anew.
    Reset();
    FillPlayerTexts(GetMainPlayerId(), kOwnName, kOwnLevel, kOwnFamily);
    FillPlayerTexts(m_partner, kPartnerName, kPartnerLevel, kPartnerFamily);
    m_closed = false;
    deal_panel::SetTradingMark(true);
    CallLuaAxDelBubble("Deal", 1, 1);
    // The level's limit; without its row the server alone judges.
    m_moneyLimit = UINT64_MAX;
    const GeBaseInfoData* own = FindBaseInfoData(GetMainPlayerId());
    const AxMoneyLimitedNumTable* limits = FindStoredTable<AxMoneyLimitedNumTable>();
    const tagRES_MONEY_LIMIT* row = own && limits ? limits->Find(own->GetLevel(), 0) : nullptr;
    // A negative limit in the table counts as none: the field keeps UINT64_MAX, which no typed
    // amount can exceed.
    if (row && row->deal >= 0) m_moneyLimit = uint64_t(row->deal);
    return;
  }
  deal_panel::SetTradingMark(false);
  // On closing, the bag entries are unlocked at once, without waiting for a result. The cancel
  // request follows only if m_closed is still false, as opening the window sets it.
  Reset();
  if (!m_closed) SendCode(E_DLACT_CANCEL);
  if (ZQUIPanelGoods* goods = ZQUIPanelGoods::Get()) goods->ClearGoodsMarks();
}
