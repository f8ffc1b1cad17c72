#include "GameSource/ZQGameLib/handlers/VoiceChatHandlers.h"

#include <cstddef>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/handlers/GameErrorTexts.h"
#include "GameSource/ZQGameLib/session/HWChatSystem.h"
#include "GameSource/ZQGameLib/social/FamilySystem.h"
#include "GameSource/ZQGameLib/tables/GeTableRecords.h"
#include "engine/util/GeLog.h"
#include "net/NetMsgBody.h"
#include "net/NetSystem.h"
#include "zqproto.h"

namespace {

// The record of a body that holds at least the fields its system reads (need bytes), the rest
// zero; false with a log line for a shorter body.
template <class Record>
bool TakeRecord(const void* data, int length, size_t need, const char* what, Record& record) {
  const NetMsgBody body(data, length);
  if (!body.Has(0, need)) {
    WriteLog("net", 1, (std::string(what) + ": short body dropped").c_str());
    return false;
  }
  record = Record{};
  body.Copy(0, &record, sizeof record);
  return true;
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

// The family's voice room goes through the voice chat system's shell requests, and the shell's
// answers come back to the family.
void InstallFamilyVoiceRooms() {
  FamilySystem::VoiceShell shell;
  shell.enterRoom = [](const char* room) { GetHWChatSystem()->EnterRoom(room); };
  shell.createRoom = [](const char* name) { GetHWChatSystem()->CreateRoom(name); };
  shell.checkRoom = [](const char* room) { GetHWChatSystem()->CheckRoom(room); };
  shell.getSelfRoom = [] { GetHWChatSystem()->GetSelfRoom(); };
  FamilySystem::SetVoiceShell(shell);
  HWChatSystem::FamilyRoomSink sink;
  sink.created = [](int32_t code, const std::string& roomOrError) {
    if (code == 0) GetFamilySystem()->OnRoomCreated(roomOrError.c_str());
    else GetFamilySystem()->OnCreateRoomFail();
  };
  sink.ownRooms = [](const std::vector<std::string>& rooms) { GetFamilySystem()->OnSelfRooms(rooms); };
  sink.checked = [](bool exists) { GetFamilySystem()->OnRoomChecked(exists); };
  HWChatSystem::SetFamilyRoomSink(sink);
}

}  // namespace

// The result code at 8 is all the two acknowledgements' system reads: 12-byte bodies still count.
void On_PZTALK_INVITATION_REQ_ACK_MSGID(const void* body, int length) {
  PZTALK_INVITATION_REQ_ACK record;
  if (TakeRecord(body, length, offsetof(PZTALK_INVITATION_REQ_ACK, invitee_rid), "PZTALK_INVITATION_REQ_ACK", record))
    GetHWChatSystem()->OnInvitationReqAck(record);
}

void On_PZTALK_INFO_NOTIFY_ACK_MSGID(const void* body, int length) {
  PZTALK_INFO_NOTIFY_ACK record;
  if (TakeRecord(body, length, offsetof(PZTALK_INFO_NOTIFY_ACK, invitee_rid), "PZTALK_INFO_NOTIFY_ACK", record))
    GetHWChatSystem()->OnInfoNotifyAck(record);
}

void On_PZTALK_INVITATION_JOIN_REQ_MSGID(const void* body, int length) {
  PZTALK_INVITATION_JOIN_REQ record;
  if (TakeRecord(body, length, sizeof record, "PZTALK_INVITATION_JOIN_REQ", record))
    GetHWChatSystem()->OnInvitationJoinReq(record);
}

void On_PZTALK_INVITATION_RSP_MSGID(const void* body, int length) {
  PZTALK_INVITATION_RSP record;
  if (TakeRecord(body, length, sizeof record, "PZTALK_INVITATION_RSP", record)) GetHWChatSystem()->OnInvitationRsp(record);
}

// The room text may end with the body.
void On_PZTALK_INFO_FORWARD_MSGID(const void* body, int length) {
  PZTALK_INFO_FORWARD record;
  if (TakeRecord(body, length, offsetof(PZTALK_INFO_FORWARD, pztalk_room_info) + 1, "PZTALK_INFO_FORWARD", record))
    GetHWChatSystem()->OnInfoForward(record);
}

// The name may end with the body.
void On_PZTALK_TEAM_INVITATION_JOIN_REQ_MSGID(const void* body, int length) {
  PZTALK_TEAM_INVITATION_JOIN_REQ record;
  if (TakeRecord(body, length, offsetof(PZTALK_TEAM_INVITATION_JOIN_REQ, inviter_name) + 1,
                 "PZTALK_TEAM_INVITATION_JOIN_REQ", record))
    GetHWChatSystem()->OnTeamInvitationJoinReq(record);
}

void BindVoiceChatHandlers(NetSystem& net) {
  net.BindHandler(NetSystem::kGameTable, PZTALK_INVITATION_REQ_ACK_MSGID, &On_PZTALK_INVITATION_REQ_ACK_MSGID);
  net.BindHandler(NetSystem::kGameTable, PZTALK_INVITATION_JOIN_REQ_MSGID, &On_PZTALK_INVITATION_JOIN_REQ_MSGID);
  net.BindHandler(NetSystem::kGameTable, PZTALK_INVITATION_RSP_MSGID, &On_PZTALK_INVITATION_RSP_MSGID);
  net.BindHandler(NetSystem::kGameTable, PZTALK_INFO_NOTIFY_ACK_MSGID, &On_PZTALK_INFO_NOTIFY_ACK_MSGID);
  net.BindHandler(NetSystem::kGameTable, PZTALK_INFO_FORWARD_MSGID, &On_PZTALK_INFO_FORWARD_MSGID);
  net.BindHandler(NetSystem::kGameTable, PZTALK_TEAM_INVITATION_JOIN_REQ_MSGID, &On_PZTALK_TEAM_INVITATION_JOIN_REQ_MSGID);
  HWChatSystem::SetInviteTextSource(&InviteText);
  HWChatSystem::SetResultCodeDisplay([](int32_t code) { ShowGameErrorInfoNoArgs(kGameErrorGlobe, code); });
  InstallFamilyVoiceRooms();
}
