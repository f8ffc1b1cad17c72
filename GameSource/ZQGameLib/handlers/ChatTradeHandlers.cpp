/*
 * Decodes the answers for login age, online time, combo battle, bag requests, chat and player
 * trading, and passes them on to scripts, the trade panel or on-screen hints. Handlers read fields
 * by their offset in the protocol structs, while forwarded chat and notices are first copied into
 * a whole zero-filled record. Trading uses two messages that work on the same panel: one answers
 * the player's own actions, the other reports what the partner did. The one value kept here is the
 * adult flag, which login sets and a reset clears.
 */
#include "GameSource/ZQGameLib/handlers/ChatTradeHandlers.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "GameSource/ZQGameLib/common/GameInterface.h"
#include "GameSource/ZQGameLib/handlers/GameErrorTexts.h"
#include "GameSource/ZQGameLib/handlers/NetMsgBody.h"
#include "GameSource/ZQGameLib/items/ZQItemManager.h"
#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "GameSource/ZQGameLib/session/AxGameServerManager.h"
#include "GameSource/ZQGameLib/session/GameChatServices.h"
#include "GameSource/ZQGameLib/session/GameTextHelpers.h"
#include "GameSource/ZQGameLib/session/ZQChatLinks.h"
#include "GameSource/ZQGameLib/social/AxSocialSystems.h"
#include "GameSource/ZQGameLib/tables/GeBaseInfoData.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "GameSource/ZQGameLib/tables/GeScriptEventRecords.h"
#include "engine/modules/GeLuaCall.h"
#include "engine/util/GeLog.h"
#include "net/NetSystem.h"
#include "ui/hypertext/GuiChatText.h"
#include "zqproto.h"

namespace {

constexpr int32_t kAdultUnknown = 3;
// Holds 3 until a login answer brings a value, and again after ResetRoleIsAdult.
int32_t g_isAdult = kAdultUnknown;

constexpr int32_t kBagMerge = 1;
constexpr int32_t kBagGemDevour = 6;
constexpr int32_t kDealNoticeKind = 3;
constexpr int32_t kDealPanel = 21;
constexpr int32_t kBagPanel = 5;
constexpr int32_t kDealShow = 1;
constexpr int32_t kDealHide = 2;
constexpr int32_t kDealSlots = 15;
constexpr int32_t kRefusedItemReason = 33;
constexpr int32_t kChatCategory = 19;
constexpr int32_t kDealCategory = 18;
constexpr int32_t kChannelLevelText = 183;
constexpr size_t kComboEntriesMax = 5;
constexpr size_t kComboEntrySize = 9;
constexpr int32_t kDealPartnerList = 2;

// The record copied from the body: missing bytes read as zero.
template <class T>
std::unique_ptr<T> ChatRecord(const void* body, int length) {
  // T is overwritten as raw bytes, so it must be a plain protocol struct without constructors or
  // owning members that matter.
  auto record = std::make_unique<T>();
  std::memset(record.get(), 0, sizeof(T));
  NetMsgBody(body, length).Copy(0, record.get(), sizeof(T));
  return record;
}

// A name that fills its whole field has no closing zero; strnlen stops at N, so the read stays
// inside the field.
template <size_t N>
std::string ChatField(const char (&field)[N]) {
  return std::string(field, strnlen(field, N));
}

void ShowNotice(const char* text) { GetGameInterface().ShowScreenNotice(text, kDealNoticeKind); }

// A trade record shorter than its fields is dropped and logged.
bool DealBodyHolds(const NetMsgBody& b, size_t size, const char* what) {
  if (b.Has(0, size)) return true;
  WriteLog("net", 1, (std::string(what) + ": short body dropped").c_str());
  return false;
}

AxChatPlayerBriefInfo Brief(const CHAT_ACTOR_INFO& actor) {
  AxChatPlayerBriefInfo brief;
  brief.ullId = AxIdType::FromValue(actor.id);
  brief.sServerId = int16_t(actor.server_id);
  return brief;
}

}  // namespace

// Null name and text are replaced by empty strings, so callers may pass null for either.
void CallLuaAxAddBubble(const char* name, int32_t index, int32_t count, const char* text, int32_t seconds) {
  GeLuaCall("AxAddBubble").CallStringIntIntStringInt(name ? name : "", index, count, text ? text : "", seconds);
}

void CallLuaAxDelBubble(const char* name, int32_t index, int32_t count) {
  GeLuaCall("AxDelBubble").Invoke(nullptr, nullptr, name ? name : "", index, count);
}

int32_t AxGetRoleIsAdult() { return g_isAdult; }
void ResetRoleIsAdult() { g_isAdult = kAdultUnknown; }

// Sends a zeroed request and reports whether it was handed to the network. False also covers a
// missing network system; the server's verdict comes later through On_E_CBE_BURST_RSP.
bool AxCBERequestBurst() {
  CBE_BURST_REQ request{};
  NetSystem* net = GetNetSystem();
  return net && net->SendMessage(E_CBE_BURST_REQ, &request, int(sizeof request));
}

bool AxCBERequestComboFinish() {
  CBE_FINISH_REQ request{};
  NetSystem* net = GetNetSystem();
  return net && net->SendMessage(E_CBE_COMBO_FINISH_REQ, &request, int(sizeof request));
}

void On_AA_MSGID_LOGIN_RES(const void* body, int length) {
  const NetMsgBody b(body, length);
  // A body too short to contain the flag leaves the earlier value as it was, so it is not mistaken
  // for an answer.
  if (b.Has(offsetof(AA_PKG_LOGIN_RES, is_adult), 1)) g_isAdult = b.U8(offsetof(AA_PKG_LOGIN_RES, is_adult));
}

void On_AA_MSGID_CLOCK_NOTIFY_RES(const void* body, int length) {
  const int32_t hours = NetMsgBody(body, length).I32(offsetof(AA_PKG_CLOCK_NOTIFY_RES, online_hours));
  // Scripts receive a value from 1 to 5: 0 hours becomes 1, and 8 hours becomes 5.
  GeFireScriptEvent("AAClockNotify", std::clamp(hours, 1, 5));
}

void On_E_CBE_SYNC(const void* body, int length) {
  const NetMsgBody b(body, length);
  // The body must reach at least through the count byte, which is read below to size the change
  // list.
  if (!b.Has(0, offsetof(CBE_SYNC, num) + 1)) return;
  AxComboBattleData* combo = FindComboBattleData(b.U64(offsetof(CBE_SYNC, actor_id)));
  if (!combo) return;
  // At most five changes, and only those the body holds.
  uint8_t changes[1 + kComboEntriesMax * kComboEntrySize] = {};
  // The buffer is one count byte followed by up to five 9-byte entries, 46 bytes in all. A count
  // of 8 is stored as 5.
  changes[0] = uint8_t(std::min<size_t>(b.U8(offsetof(CBE_SYNC, num)), kComboEntriesMax));
  const size_t held = std::min<size_t>(b.Size() - offsetof(CBE_SYNC, arr), sizeof changes - 1);
  b.Copy(offsetof(CBE_SYNC, arr), changes + 1, held);
  // The length covers the count byte and the bytes really copied. If the body holds two entries,
  // that is 1 + 18 = 19, even when the count byte claims more.
  combo->ApplyChanges(changes, 1 + held);
}

void On_E_CBE_BURST_RSP(const void* body, int length) {
  const int32_t ret = NetMsgBody(body, length).I32(offsetof(CBE_BURST_RSP, ret));
  // Success is silent here; a nonzero result is shown as an error.
  if (ret != 0) ShowGameErrorInfoNoArgs(-1, ret);
}

void On_SCENE_MSGID_BAG_RSP(const void* body, int length) {
  const NetMsgBody b(body, length);
  // An empty body has no result code, so it must not be taken for a success.
  if (b.Size() == 0) return;
  const int32_t code = b.I32(offsetof(BAG_RSP_PKG, errcode));
  const int32_t type = b.I32(offsetof(BAG_RSP_PKG, rsp_type));
  if (code < 0) {
    ShowGameErrorInfo(-1, code, nullptr, 0);
    // A refused gem devour fires its own event besides the error text, so scripts hear of both
    // outcomes.
    if (type == kBagGemDevour) GeFireScriptEvent("GemLickFail");
    return;
  }
  // A confirmed merge makes the bag sorter take its next step, so sorting advances one answer at a
  // time.
  if (type == kBagMerge) {
    GetGameInterface().StepBagSorter();
  } else if (type == kBagGemDevour) {
    // The layout of rsp_data depends on the answer's type, so the new gem's guid is read only
    // inside this branch.
    const uint64_t gem = b.U64(offsetof(BAG_RSP_PKG, rsp_data) + offsetof(BAG_RSP_COVER, new_gem_guid));
    GeLuaCall("FireEvent").CallStringIdType("GemLickSuccess", AxIdType::FromValue(gem));
  }
}

void On_CHAT_FORWARD_MSGID(const void* body, int length) {
  if (length <= 0) return;
  const auto message = ChatRecord<CHAT_FORWARD>(body, length);
  const std::string sender = ChatField(message->src_actor.name);
  const RelationSystem* relations = GetRelationSystem();
  // Muting goes by the sender's name, not the id. A muted message is dropped before its text is
  // converted or the servers are recorded; without a relation system nobody is muted.
  if (relations && relations->FindMuteByName(sender.c_str())) return;
  const std::string text = ChatForwardToMarkup(*message);
  AxGameServerManager& servers = AxGameServerManager::Instance();
  // The home servers of sender and receiver are recorded before the script call, so they are
  // already known when scripts handle the message.
  servers.SetRoleServer(message->src_actor.id, uint16_t(message->src_actor.server_id));
  servers.SetRoleServer(message->dst_actor.id, uint16_t(message->dst_actor.server_id));
  AxChatSenderSrcInfo source;
  source.SenderSrc = message->src_actor.flag[0];
  source.IsSenderInFamily = message->src_actor.flag[1];
  const std::string receiver = ChatField(message->dst_actor.name);
  GeLuaCall("OnNetEvent_Chat_RecvChat")
      .CallRecvChat(message->type, Brief(message->src_actor), sender.c_str(), message->src_actor.career, source,
                    Brief(message->dst_actor), receiver.c_str(), message->dst_actor.career, text.c_str(), message->subtype);
}

void On_SYSTEM_NOTICE_MSGID(const void* body, int length) {
  if (length <= 0) return;
  const auto notice = ChatRecord<SYSTEM_MSG_NOTICE>(body, length);
  // The low 16 bits of the type are flags for where the notice goes. With none of them set there
  // is nothing to deliver, and the formatting is skipped.
  if ((notice->type & 0xFFFFu) == 0) return;
  bool family = false;
  const std::string filled = FormatNoticeWithObjects(notice->content, sizeof notice->content, notice->param_obj_num,
                                                     notice->param_obj_arr, &family);
  // Link tags are converted after the objects have been filled in, so the conversion works on the
  // complete text.
  const std::string text = AxConvertLinkTags(filled.c_str());
  // One notice may go to several places: type 5 has bits 0 and 2 set, so the script is called
  // twice, with 1 and with 4. Bits above 15 are ignored.
  for (int32_t i = 0; i < 16; ++i)
    if (notice->type & (1u << i))
      GeLuaCall("OnNetEvent_Chat_ServerNotify").CallIntStringStringBool(int32_t(1u << i), text.c_str(), "", family);
}

// The answer's context type decides what its data means: a value handed straight to a script, a
// number for a channel text, or an item type. The error code is not looked at in every case.
void On_CHAT_RSP_MSGID(const void* body, int length) {
  if (length <= 0) return;
  const NetMsgBody b(body, length);
  const int32_t chatType = b.I32(offsetof(CHAT_RSP, chat_type));
  const int32_t ret = b.I32(offsetof(CHAT_RSP, ret));
  const int32_t data = b.I32(offsetof(CHAT_RSP, ctx_data));
  switch (b.I32(offsetof(CHAT_RSP, ctx_type))) {
    case 1: GeLuaCall("AxChat_ChatWaitCooldown").CallInt(data); break;
    case 2: {
      // The channel's name comes from the script side and is then put, together with the number,
      // into text 183 of the UI string table.
      const std::string channel = GeLuaCall("GetChannelNameById").ReturnStringOfInt(chatType);
      const std::string text = FormatUIStringTableText(kChannelLevelText, data, channel.c_str());
      GeLuaCall("AxChat_AddCurrChannel").CallString(text.c_str());
      break;
    }
    case 3: {
      ZQItemManager* items = GetItemManager();
      // This item exists only to supply its name for the hint. It is removed again below, or it
      // would stay in the item manager. If it cannot be created, the hint gets an empty name.
      ZQItem* item = items ? items->CreateItemByKind(ZQItem::kGoods, data, kRefusedItemReason) : nullptr;
      const std::string name = item ? item->GetName() : std::string();
      const char* args[] = {name.c_str()};
      ShowHintById(ret, args, 1, kChatCategory);
      if (item) items->RemoveItem(item->GetHandle(), kRefusedItemReason);
      break;
    }
    case 4: GeLuaCall("AxChat_ChatSilence").CallInt(data); break;
    case 5: GeLuaCall("AxChat_ChatPrivateCountLimit").CallInt(data); break;
    default:
      // For other context types the code alone counts: zero shows nothing, anything else an error.
      if (ret != 0) ShowGameErrorInfo(kChatCategory, ret, nullptr, 0);
      break;
  }
}

void On_CHAT_REPORT_RSP_MSGID(const void* body, int length) {
  if (length <= 0) return;
  const int32_t ret = NetMsgBody(body, length).I32(offsetof(CHAT_REPORT_RSP, ret));
  // These two negative codes get the same success message as 0; other codes are shown as chat
  // errors.
  if (ret == 0 || ret == -67029 || ret == -67028)
    GeLuaCall("AxShowReportSpamSuccInfo").Call();
  else
    ShowGameErrorInfo(kChatCategory, ret, nullptr, 0);
}

// Answers to the player's own trade actions. The common head is checked first, then each action
// that carries data checks its own part, so actions without data need nothing beyond the head.
void On_DLMSG_RSP_DEAL_ACTION_RESULT(const void* body, int length) {
  const NetMsgBody b(body, length);
  constexpr size_t kResult = offsetof(RSP_DEAL_ACTION_RESULT, result);
  if (!DealBodyHolds(b, kResult, "DLMSG_RSP_DEAL_ACTION_RESULT")) return;
  const uint8_t action = b.U8(offsetof(RSP_DEAL_ACTION_RESULT, action_code));
  const int32_t errcode = b.I32(offsetof(RSP_DEAL_ACTION_RESULT, errcode));
  // An error is shown before the panel is looked up, so it appears even when there is no trade
  // panel.
  if (errcode != 0) {
    ShowHintById(errcode, nullptr, 0, kDealCategory);
    return;
  }
  DealPanelViews* deal = GetGameInterface().GetDealPanel();
  if (!deal) return;
  switch (action) {
    case E_DLACT_INVITE: ShowNotice("交易请求已发出，等待对方确认！"); break;
    case E_DLACT_PUT_ITEM: {
      if (!DealBodyHolds(b, kResult + sizeof(DEAL_ACTRST_PUT_ITEM), "DLMSG_RSP_DEAL_ACTION_RESULT")) break;
      const uint16_t position = b.U16(kResult + offsetof(DEAL_ACTRST_PUT_ITEM, idx_in_dealwnd));
      // The trade window has 15 places, 0 to 14; a position outside them never reaches the panel.
      if (position >= kDealSlots) break;
      deal->OnOwnItemPut(b.U16(kResult + offsetof(DEAL_ACTRST_PUT_ITEM, idx_in_bag)), position);
      // The serial is raised after the change has been applied. A short body or a bad position
      // leaves through break and keeps the old serial.
      deal->RaiseDealSerial(b.U32(kResult + offsetof(DEAL_ACTRST_PUT_ITEM, serial_no)));
      break;
    }
    case E_DLACT_TAKE_ITEM: {
      if (!DealBodyHolds(b, kResult + sizeof(DEAL_ACTRST_TAKE_ITEM), "DLMSG_RSP_DEAL_ACTION_RESULT")) break;
      const uint16_t position = b.U16(kResult + offsetof(DEAL_ACTRST_TAKE_ITEM, idx_in_dealwnd));
      if (position >= kDealSlots) break;
      deal->OnOwnItemTaken(position);
      deal->RaiseDealSerial(b.U32(kResult + offsetof(DEAL_ACTRST_TAKE_ITEM, serial_no)));
      break;
    }
    case E_DLACT_SET_MONEY:
      if (!DealBodyHolds(b, kResult + sizeof(DEAL_ACTRST_SET_MONEY), "DLMSG_RSP_DEAL_ACTION_RESULT")) break;
      deal->SetConfirmedMoney(b.U64(kResult + offsetof(DEAL_ACTRST_SET_MONEY, count)));
      deal->RaiseDealSerial(b.U32(kResult + offsetof(DEAL_ACTRST_SET_MONEY, serial_no)));
      break;
    case E_DLACT_LOCK:
      // The player's own lock goes through OnDealStateChange and the partner's through
      // UpdateLockState. An unlock clears both sides, which is why that case calls the two
      // together.
      deal->OnDealStateChange(true);
      ShowNotice("锁定交易！");
      break;
    case E_DLACT_UNLOCK_BOTH:
      deal->OnDealStateChange(false);
      deal->UpdateLockState(false);
      ShowNotice("解除交易锁定！");
      break;
    case E_DLACT_COMMIT: ShowNotice("确定交易！"); break;
    case E_DLACT_CANCEL:
      deal->SetClosed();
      ShowNotice("取消交易！");
      break;
    default: break;
  }
}

// Reports what the partner did or what happened to the trade as a whole. Without a trade panel the
// event is dropped, since nearly all cases change it.
void On_DLMSG_RSP_DEAL_EVENT(const void* body, int length) {
  const NetMsgBody b(body, length);
  constexpr size_t kEvent = offsetof(RSP_DEAL_EVENT, event);
  if (!DealBodyHolds(b, kEvent, "DLMSG_RSP_DEAL_EVENT")) return;
  GameInterface& ui = GetGameInterface();
  DealPanelViews* deal = ui.GetDealPanel();
  if (!deal) return;
  // Adds the head's size, so each case names just the bytes it needs of its own data; a failed
  // check is logged.
  const auto holds = [&](size_t size) { return DealBodyHolds(b, kEvent + size, "DLMSG_RSP_DEAL_EVENT"); };
  switch (b.U8(offsetof(RSP_DEAL_EVENT, event_code))) {
    case E_DLEVT_INVITE: {
      if (!holds(sizeof(DEAL_EVENT_INVITE))) break;
      const uint64_t inviter = b.U64(kEvent + offsetof(DEAL_EVENT_INVITE, src_rid));
      const RelationSystem* relations = GetRelationSystem();
      // An inviter found by this check is ignored silently: no partner is set and no bubble
      // appears.
      if (relations && relations->IsInRelationList(inviter)) break;
      deal->SetPartner(inviter);
      deal->SetInvited(true);
      // The old bubble goes first, so a repeated invitation replaces it and does not add a second
      // one.
      CallLuaAxDelBubble("Deal", 1, 1);
      CallLuaAxAddBubble("Deal", 1, 1, "交易", -1);
      break;
    }
    case E_DLEVT_REJECT_INVITE: {
      // Only the name is shown; rejector_rid is not read.
      if (!holds(offsetof(DEAL_EVENT_REJECT_INVITE, rejector_name))) break;
      // The check above ends where the name begins, so a body that stops inside the name still
      // gets this far.
      const std::string name = b.Text(kEvent + offsetof(DEAL_EVENT_REJECT_INVITE, rejector_name), ACTOR_NAME_LEN);
      const char* args[] = {name.c_str()};
      ShowHintByKey("DEAL_REJECT_INVITE_RSP", args, 1, kDealCategory);
      break;
    }
    case E_DLEVT_DEAL_OPEN:
      if (!holds(sizeof(DEAL_EVENT_DEAL_OPEN))) break;
      // The partner is set before the trade and bag panels are shown, so the trade panel already
      // has its partner when it appears.
      deal->SetPartner(b.U64(kEvent + offsetof(DEAL_EVENT_DEAL_OPEN, counterpart_rid)));
      ui.SetGamePanelVisible(kDealPanel, kDealShow);
      ui.SetGamePanelVisible(kBagPanel, kDealShow);
      break;
    case E_DLEVT_PUT_ITEM: {
      // The window position is one byte here; the item record follows it.
      constexpr size_t kItem = kEvent + offsetof(DEAL_EVENT_PUT_ITEM, item);
      if (!holds(offsetof(DEAL_EVENT_PUT_ITEM, item))) break;
      const uint8_t position = b.U8(kEvent + offsetof(DEAL_EVENT_PUT_ITEM, idx_in_dealwnd));
      if (position >= kDealSlots) break;
      uint8_t record[sizeof(ITEM_PRO)] = {};
      // The subtraction cannot wrap, because the check above proved that the body reaches the item
      // record. The record may be cut short, so its real length is passed along with it.
      const size_t held = std::min(sizeof record, b.Size() - kItem);
      b.Copy(kItem, record, held);
      // If the panel cannot read the record, the event ends here and the serial stays unraised, as
      // the item was not placed.
      if (!deal->OnPartnerItemPut(position, record, held)) {
        WriteLog("net", 1, "DLMSG_RSP_DEAL_EVENT: the partner's item does not read");
        break;
      }
      deal->RaiseDealSerial(b.U32(kEvent + offsetof(DEAL_EVENT_PUT_ITEM, serial_no)));
      break;
    }
    case E_DLEVT_TAKE_ITEM: {
      if (!holds(sizeof(DEAL_EVENT_TAKE_ITEM))) break;
      const uint8_t position = b.U8(kEvent + offsetof(DEAL_EVENT_TAKE_ITEM, idx_in_dealwnd));
      if (position >= kDealSlots) break;
      deal->OnPartnerItemTaken(position);
      deal->RaiseDealSerial(b.U32(kEvent + offsetof(DEAL_EVENT_TAKE_ITEM, serial_no)));
      break;
    }
    case E_DLEVT_SET_MONEY:
      if (!holds(sizeof(DEAL_EVENT_SET_MONEY))) break;
      deal->SetPartnerMoney(b.U64(kEvent + offsetof(DEAL_EVENT_SET_MONEY, count)));
      deal->RaiseDealSerial(b.U32(kEvent + offsetof(DEAL_EVENT_SET_MONEY, serial_no)));
      break;
    case E_DLEVT_LOCK:
      deal->UpdateLockState(true);
      ShowNotice("对方锁定交易！");
      break;
    case E_DLEVT_UNLOCK_BOTH:
      deal->OnDealStateChange(false);
      deal->UpdateLockState(false);
      ShowNotice("对方解除交易锁定！");
      break;
    case E_DLEVT_COMMIT: ShowNotice("对方确定交易！"); break;
    // The partner's cancelling also hides the trade panel, after the trade has been marked as
    // closed.
    case E_DLEVT_CANCEL:
      deal->SetClosed();
      ui.SetGamePanelVisible(kDealPanel, kDealHide);
      ShowNotice("对方取消交易！");
      break;
    case E_DLEVT_FINISH: {
      // The partner's id is read before SetClosed ends the trade, since the entry in the relation
      // list needs it.
      const uint64_t partner = deal->GetPartner();
      // The list entry needs the partner's name, so it is skipped when no base record is known;
      // the trade still closes normally.
      if (const GeBaseInfoData* record = FindBaseInfoData(partner)) {
        if (RelationSystem* relations = GetRelationSystem()) {
          relations->AddInStable(record->GetName().c_str(), partner, kDealPartnerList);
          relations->NotifyListChanged(kRelationInstable);
        }
      }
      deal->SetClosed();
      ui.SetGamePanelVisible(kDealPanel, kDealHide);
      ShowNotice("交易完成！");
      break;
    }
    default: break;
  }
}

void BindChatTradeHandlers(NetSystem& net) {
  // The login answer belongs to the login table, while the rows below all go into the in-game
  // table.
  net.BindHandler(NetSystem::kLoginTable, AA_MSGID_LOGIN_RES, &On_AA_MSGID_LOGIN_RES);
  // A new in-game handler of this group needs just one more row here; the loop below binds it.
  const struct {
    int id;
    NetMsgHandler handler;
  } rows[] = {
      {AA_MSGID_CLOCK_NOTIFY_RES, &On_AA_MSGID_CLOCK_NOTIFY_RES},
      {E_CBE_SYNC, &On_E_CBE_SYNC},
      {E_CBE_BURST_RSP, &On_E_CBE_BURST_RSP},
      {SCENE_MSGID_BAG_RSP, &On_SCENE_MSGID_BAG_RSP},
      {CHAT_FORWARD_MSGID, &On_CHAT_FORWARD_MSGID},
      {SYSTEM_NOTICE_MSGID, &On_SYSTEM_NOTICE_MSGID},
      {CHAT_RSP_MSGID, &On_CHAT_RSP_MSGID},
      {CHAT_REPORT_RSP_MSGID, &On_CHAT_REPORT_RSP_MSGID},
      {DLMSG_RSP_DEAL_ACTION_RESULT, &On_DLMSG_RSP_DEAL_ACTION_RESULT},
      {DLMSG_RSP_DEAL_EVENT, &On_DLMSG_RSP_DEAL_EVENT},
  };
  for (const auto& row : rows) net.BindHandler(NetSystem::kGameTable, row.id, row.handler);
}
