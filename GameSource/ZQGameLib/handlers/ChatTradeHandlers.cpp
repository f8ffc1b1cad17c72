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
#include "net/NetSystem.h"
#include "ui/hypertext/GuiChatText.h"
#include "zqproto.h"

namespace {

constexpr int32_t kAdultUnknown = 3;
int32_t g_isAdult = kAdultUnknown;

constexpr int32_t kBagMerge = 1;
constexpr int32_t kBagGemDevour = 6;
constexpr int32_t kDealNoticeKind = 3;
constexpr int32_t kDealPanel = 21;
constexpr int32_t kBagPanel = 5;
constexpr int32_t kDealShow = 1;
constexpr int32_t kDealHide = 0;
constexpr int32_t kPartnerItemReason = 54;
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
  auto record = std::make_unique<T>();
  std::memset(record.get(), 0, sizeof(T));
  NetMsgBody(body, length).Copy(0, record.get(), sizeof(T));
  return record;
}

template <size_t N>
std::string ChatField(const char (&field)[N]) {
  return std::string(field, strnlen(field, N));
}

void ShowNotice(const char* text) { GetGameInterface().ShowScreenNotice(text, kDealNoticeKind); }

// The partner's item of a window slot goes back to the item manager.
void DropPartnerItem(DealPanelState& deal, size_t slot) {
  if (!deal.partnerItems[slot]) return;
  if (ZQItemManager* items = GetItemManager()) items->RemoveItem(deal.partnerItems[slot], kPartnerItemReason);
  deal.partnerItems[slot] = 0;
}

void CloseDeal(DealPanelState& deal) {
  for (size_t i = 0; i < DealPanelState::kSlots; ++i) DropPartnerItem(deal, i);
  deal = DealPanelState();
}

void TakeSerial(DealPanelState& deal, uint32_t serial) { deal.serial = std::max(deal.serial, serial); }

AxChatPlayerBriefInfo Brief(const CHAT_ACTOR_INFO& actor) {
  AxChatPlayerBriefInfo brief;
  brief.id = AxIdType::FromValue(actor.id);
  brief.server = uint16_t(actor.server_id);
  return brief;
}

}  // namespace

void CallLuaAxAddBubble(const char* name, int32_t index, int32_t count, const char* text, int32_t seconds) {
  GeLuaCall("AxAddBubble").CallStringIntIntStringInt(name ? name : "", index, count, text ? text : "", seconds);
}

void CallLuaAxDelBubble(const char* name, int32_t index, int32_t count) {
  GeLuaCall("AxDelBubble").Invoke(nullptr, nullptr, name ? name : "", index, count);
}

int32_t AxGetRoleIsAdult() { return g_isAdult; }
void ResetRoleIsAdult() { g_isAdult = kAdultUnknown; }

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
  if (b.Has(offsetof(AA_PKG_LOGIN_RES, is_adult), 1)) g_isAdult = b.U8(offsetof(AA_PKG_LOGIN_RES, is_adult));
}

void On_AA_MSGID_CLOCK_NOTIFY_RES(const void* body, int length) {
  const int32_t hours = NetMsgBody(body, length).I32(offsetof(AA_PKG_CLOCK_NOTIFY_RES, online_hours));
  GeFireScriptEvent("AAClockNotify", std::clamp(hours, 1, 5));
}

void On_E_CBE_SYNC(const void* body, int length) {
  const NetMsgBody b(body, length);
  if (!b.Has(0, offsetof(CBE_SYNC, num) + 1)) return;
  AxComboBattleData* combo = FindComboBattleData(b.U64(offsetof(CBE_SYNC, actor_id)));
  if (!combo) return;
  // At most five changes, and only those the body holds.
  uint8_t changes[1 + kComboEntriesMax * kComboEntrySize] = {};
  changes[0] = uint8_t(std::min<size_t>(b.U8(offsetof(CBE_SYNC, num)), kComboEntriesMax));
  const size_t held = std::min<size_t>(b.Size() - offsetof(CBE_SYNC, arr), sizeof changes - 1);
  b.Copy(offsetof(CBE_SYNC, arr), changes + 1, held);
  combo->ApplyChanges(changes, 1 + held);
}

void On_E_CBE_BURST_RSP(const void* body, int length) {
  const int32_t ret = NetMsgBody(body, length).I32(offsetof(CBE_BURST_RSP, ret));
  if (ret != 0) ShowGameErrorInfoNoArgs(-1, ret);
}

void On_SCENE_MSGID_BAG_RSP(const void* body, int length) {
  const NetMsgBody b(body, length);
  if (b.Size() == 0) return;
  const int32_t code = b.I32(offsetof(BAG_RSP_PKG, errcode));
  const int32_t type = b.I32(offsetof(BAG_RSP_PKG, rsp_type));
  if (code < 0) {
    ShowGameErrorInfo(-1, code, nullptr, 0);
    if (type == kBagGemDevour) GeFireScriptEvent("GemLickFail");
    return;
  }
  if (type == kBagMerge) {
    GetGameInterface().StepBagSorter();
  } else if (type == kBagGemDevour) {
    const uint64_t gem = b.U64(offsetof(BAG_RSP_PKG, rsp_data) + offsetof(BAG_RSP_COVER, new_gem_guid));
    GeLuaCall("FireEvent").CallStringIdType("GemLickSuccess", AxIdType::FromValue(gem));
  }
}

void On_CHAT_FORWARD_MSGID(const void* body, int length) {
  if (length <= 0) return;
  const auto message = ChatRecord<CHAT_FORWARD>(body, length);
  const std::string sender = ChatField(message->src_actor.name);
  const RelationSystem* relations = GetRelationSystem();
  if (relations && relations->FindMuteByName(sender.c_str())) return;
  const std::string text = ChatForwardToMarkup(*message);
  AxGameServerManager& servers = AxGameServerManager::Instance();
  servers.SetRoleServer(message->src_actor.id, uint16_t(message->src_actor.server_id));
  servers.SetRoleServer(message->dst_actor.id, uint16_t(message->dst_actor.server_id));
  AxChatSenderSrcInfo source;
  source.flags[0] = message->src_actor.flag[0];
  source.flags[1] = message->src_actor.flag[1];
  const std::string receiver = ChatField(message->dst_actor.name);
  GeLuaCall("OnNetEvent_Chat_RecvChat")
      .CallRecvChat(message->type, Brief(message->src_actor), sender.c_str(), message->src_actor.career, source,
                    Brief(message->dst_actor), receiver.c_str(), message->dst_actor.career, text.c_str(), message->subtype);
}

void On_SYSTEM_NOTICE_MSGID(const void* body, int length) {
  if (length <= 0) return;
  const auto notice = ChatRecord<SYSTEM_MSG_NOTICE>(body, length);
  if ((notice->type & 0xFFFFu) == 0) return;
  bool family = false;
  const std::string filled = FormatNoticeWithObjects(notice->content, sizeof notice->content, notice->param_obj_num,
                                                     notice->param_obj_arr, &family);
  const std::string text = AxConvertLinkTags(filled.c_str());
  for (int32_t i = 0; i < 16; ++i)
    if (notice->type & (1u << i))
      GeLuaCall("OnNetEvent_Chat_ServerNotify").CallIntStringStringBool(int32_t(1u << i), text.c_str(), "", family);
}

void On_CHAT_RSP_MSGID(const void* body, int length) {
  if (length <= 0) return;
  const NetMsgBody b(body, length);
  const int32_t chatType = b.I32(offsetof(CHAT_RSP, chat_type));
  const int32_t ret = b.I32(offsetof(CHAT_RSP, ret));
  const int32_t data = b.I32(offsetof(CHAT_RSP, ctx_data));
  switch (b.I32(offsetof(CHAT_RSP, ctx_type))) {
    case 1: GeLuaCall("AxChat_ChatWaitCooldown").CallInt(data); break;
    case 2: {
      const std::string channel = GeLuaCall("GetChannelNameById").ReturnStringOfInt(chatType);
      const std::string text = FormatUIStringTableText(kChannelLevelText, data, channel.c_str());
      GeLuaCall("AxChat_AddCurrChannel").CallString(text.c_str());
      break;
    }
    case 3: {
      ZQItemManager* items = GetItemManager();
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
      if (ret != 0) ShowGameErrorInfo(kChatCategory, ret, nullptr, 0);
      break;
  }
}

void On_CHAT_REPORT_RSP_MSGID(const void* body, int length) {
  if (length <= 0) return;
  const int32_t ret = NetMsgBody(body, length).I32(offsetof(CHAT_REPORT_RSP, ret));
  if (ret == 0 || ret == -67029 || ret == -67028)
    GeLuaCall("AxShowReportSpamSuccInfo").Call();
  else
    ShowGameErrorInfo(kChatCategory, ret, nullptr, 0);
}

void On_DLMSG_RSP_DEAL_ACTION_RESULT(const void* body, int length) {
  if (length <= 0) return;
  const auto r = ChatRecord<RSP_DEAL_ACTION_RESULT>(body, length);
  if (r->errcode != 0) {
    ShowHintById(r->errcode, nullptr, 0, kDealCategory);
    return;
  }
  DealPanelState* deal = GetGameInterface().GetDealPanelState();
  if (!deal) return;
  const DEAL_ACT_RESULT& result = r->result;
  switch (r->action_code) {
    case 0: ShowNotice("交易请求已发出，等待对方确认！"); break;
    case 3: {
      const uint16_t slot = result.put_item.idx_in_dealwnd;
      if (slot >= DealPanelState::kSlots) break;
      deal->ownBagSlots[slot] = result.put_item.idx_in_bag;
      TakeSerial(*deal, result.put_item.serial_no);
      break;
    }
    case 4: {
      const uint16_t slot = result.take_item.idx_in_dealwnd;
      if (slot >= DealPanelState::kSlots) break;
      deal->ownBagSlots[slot] = -1;
      TakeSerial(*deal, result.take_item.serial_no);
      break;
    }
    case 5:
      deal->money[0] = result.set_money.count;
      TakeSerial(*deal, result.set_money.serial_no);
      break;
    case 6:
      deal->locked[0] = true;
      ShowNotice("锁定交易！");
      break;
    case 7:
      deal->locked[0] = deal->locked[1] = false;
      ShowNotice("解除交易锁定！");
      break;
    case 8: ShowNotice("确定交易！"); break;
    case 9:
      CloseDeal(*deal);
      ShowNotice("取消交易！");
      break;
    default: break;
  }
}

void On_DLMSG_RSP_DEAL_EVENT(const void* body, int length) {
  if (length <= 0) return;
  GameInterface& ui = GetGameInterface();
  DealPanelState* deal = ui.GetDealPanelState();
  if (!deal) return;
  const auto r = ChatRecord<RSP_DEAL_EVENT>(body, length);
  const DEAL_EVENT& e = r->event;
  switch (r->event_code) {
    case 0: {
      const uint64_t inviter = e.invite.src_rid;
      const RelationSystem* relations = GetRelationSystem();
      if (relations && relations->IsInRelationList(inviter)) break;
      deal->partner = inviter;
      deal->dealing = true;
      CallLuaAxDelBubble("Deal", 1, 1);
      CallLuaAxAddBubble("Deal", 1, 1, "交易", -1);
      break;
    }
    case 1: {
      const std::string name = ChatField(e.reject_invite.rejector_name);
      const char* args[] = {name.c_str()};
      ShowHintByKey("DEAL_REJECT_INVITE_RSP", args, 1, kDealCategory);
      break;
    }
    case 2:
      deal->partner = e.deal_open.counterpart_rid;
      ui.SetGamePanelVisible(kDealPanel, kDealShow);
      ui.SetGamePanelVisible(kBagPanel, kDealShow);
      break;
    case 3: {
      const uint8_t slot = e.put_item.idx_in_dealwnd;
      if (slot >= DealPanelState::kSlots) break;
      DropPartnerItem(*deal, slot);
      ZQItemManager* items = GetItemManager();
      ZQItem* item = items ? items->AddItem(e.put_item.item, kPartnerItemReason) : nullptr;
      deal->partnerItems[slot] = item ? item->GetHandle() : 0;
      TakeSerial(*deal, e.put_item.serial_no);
      break;
    }
    case 4: {
      const uint8_t slot = e.take_item.idx_in_dealwnd;
      if (slot >= DealPanelState::kSlots) break;
      DropPartnerItem(*deal, slot);
      TakeSerial(*deal, e.take_item.serial_no);
      break;
    }
    case 5:
      deal->money[1] = e.set_money.count;
      TakeSerial(*deal, e.set_money.serial_no);
      break;
    case 6:
      deal->locked[1] = true;
      ShowNotice("对方锁定交易！");
      break;
    case 7:
      deal->locked[0] = deal->locked[1] = false;
      ShowNotice("对方解除交易锁定！");
      break;
    case 8: ShowNotice("对方确定交易！"); break;
    case 10:
      CloseDeal(*deal);
      ui.SetGamePanelVisible(kDealPanel, kDealHide);
      ShowNotice("对方取消交易！");
      break;
    case 11: {
      const uint64_t partner = deal->partner;
      if (const GeBaseInfoData* record = FindBaseInfoData(partner)) {
        if (RelationSystem* relations = GetRelationSystem()) {
          relations->AddInStable(record->GetName().c_str(), partner, kDealPartnerList);
          relations->NotifyListChanged(kRelationInstable);
        }
      }
      CloseDeal(*deal);
      ui.SetGamePanelVisible(kDealPanel, kDealHide);
      ShowNotice("交易完成！");
      break;
    }
    default: break;
  }
}

void BindChatTradeHandlers(NetSystem& net) {
  net.BindHandler(NetSystem::kLoginTable, AA_MSGID_LOGIN_RES, &On_AA_MSGID_LOGIN_RES);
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
