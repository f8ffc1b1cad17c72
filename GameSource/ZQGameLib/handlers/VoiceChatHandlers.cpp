#include "GameSource/ZQGameLib/handlers/VoiceChatHandlers.h"

#include <cstring>

#include "GameSource/ZQGameLib/handlers/GameErrorTexts.h"
#include "GameSource/ZQGameLib/session/HWChatSystem.h"
#include "GameSource/ZQGameLib/tables/GeTableRecords.h"
#include "engine/util/GeLog.h"
#include "net/NetMsgBody.h"
#include "net/NetSystem.h"
#include "zqproto.h"

namespace {

constexpr size_t kNameBytes = 32;

bool Short(const NetMsgBody& body, size_t need, const char* what) {
  if (body.Has(0, need)) return false;
  WriteLog("net", 1, (std::string(what) + ": short body dropped").c_str());
  return true;
}

void ShowSendResult(const void* data, int length, const char* okKey, const char* what) {
  const NetMsgBody body(data, length);
  if (Short(body, 12, what)) return;
  const int32_t code = body.I32(8);
  if (code != 0) ShowGameErrorInfoNoArgs(kGameErrorGlobe, code);
  else ShowGameErrorInfoByKeyV(kGameErrorGlobe, okKey);
}

// "PZTALK_INVITE_INFO" with the name in its first placeholder, shown; "" without that text.
std::string InviteText(const char* name) {
  const tagGAME_ERROR_INFO* record = FindGameErrorRecordByKey(kGameErrorGlobe, "PZTALK_INVITE_INFO");
  const char* text = record ? record->text.Get() : nullptr;
  if (!text || !*text) return std::string();
  const char* args[1] = {name};
  ShowGameErrorInfoByKey(kGameErrorGlobe, "PZTALK_INVITE_INFO", args, 1);
  return ReplaceGameTextPlaceholders(text, args, 1);
}

}  // namespace

void On_PZTALK_INVITATION_REQ_ACK_MSGID(const void* body, int length) {
  ShowSendResult(body, length, "PZTALK_INVITE_SEND_OK", "PZTALK_INVITATION_REQ_ACK");
}

void On_PZTALK_INFO_NOTIFY_ACK_MSGID(const void* body, int length) {
  ShowSendResult(body, length, "PZTALK_NOTIFY_SEND_OK", "PZTALK_INFO_NOTIFY_ACK");
}

void On_PZTALK_INVITATION_JOIN_REQ_MSGID(const void* data, int length) {
  const NetMsgBody body(data, length);
  if (Short(body, 52, "PZTALK_INVITATION_JOIN_REQ")) return;
  GetHWChatSystem()->OnInvitation(body.U64(0), body.I32(8), body.Text(12, kNameBytes), body.U64(44));
}

void On_PZTALK_INVITATION_RSP_MSGID(const void* data, int length) {
  const NetMsgBody body(data, length);
  if (Short(body, 17, "PZTALK_INVITATION_RSP")) return;
  HWChatSystem::ConversationRecord record;
  body.Copy(0, record.bytes, sizeof record.bytes);
  GetHWChatSystem()->OnInvitationAnswer(record, body.U8(16));
}

void On_PZTALK_INFO_FORWARD_MSGID(const void* data, int length) {
  const NetMsgBody body(data, length);
  if (Short(body, 17, "PZTALK_INFO_FORWARD")) return;
  GetHWChatSystem()->OnRoomForward(body.Text(16, 16));
}

void On_PZTALK_TEAM_INVITATION_JOIN_REQ_MSGID(const void* data, int length) {
  const NetMsgBody body(data, length);
  if (Short(body, 9, "PZTALK_TEAM_INVITATION_JOIN_REQ")) return;
  GetHWChatSystem()->OnTeamInvitation(body.U64(0), body.Text(8, kNameBytes));
}

void BindVoiceChatHandlers(NetSystem& net) {
  net.BindHandler(NetSystem::kGameTable, PZTALK_INVITATION_REQ_ACK_MSGID, &On_PZTALK_INVITATION_REQ_ACK_MSGID);
  net.BindHandler(NetSystem::kGameTable, PZTALK_INVITATION_JOIN_REQ_MSGID, &On_PZTALK_INVITATION_JOIN_REQ_MSGID);
  net.BindHandler(NetSystem::kGameTable, PZTALK_INVITATION_RSP_MSGID, &On_PZTALK_INVITATION_RSP_MSGID);
  net.BindHandler(NetSystem::kGameTable, PZTALK_INFO_NOTIFY_ACK_MSGID, &On_PZTALK_INFO_NOTIFY_ACK_MSGID);
  net.BindHandler(NetSystem::kGameTable, PZTALK_INFO_FORWARD_MSGID, &On_PZTALK_INFO_FORWARD_MSGID);
  net.BindHandler(NetSystem::kGameTable, PZTALK_TEAM_INVITATION_JOIN_REQ_MSGID, &On_PZTALK_TEAM_INVITATION_JOIN_REQ_MSGID);
  HWChatSystem::SetInviteTextSource(&InviteText);
}
