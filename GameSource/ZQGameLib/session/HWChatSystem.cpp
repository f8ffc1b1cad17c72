/*
 * Carries voice chat invitations between the server, the scripts and the platform shell. A
 * received invitation waits in m_pending behind its bubble until UseBubble makes it the current
 * one, and Accept or Refuse then answers whatever is current. For the player's own invitations, an
 * accepting answer queues a record and asks the shell for a private room; OnPrivateRoomCreated
 * later pairs the two by order alone. Team invitations share the pending list, but no answer goes
 * back to the server for them. Family room requests pass straight to the shell, and their results
 * reach the family system through an installed sink.
 */
#include "GameSource/ZQGameLib/session/HWChatSystem.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "GameSource/ZQGameLib/common/GameInterface.h"
#include "GameSource/ZQGameLib/session/CBrisanSys.h"
#include "GameSource/ZQGameLib/session/GameTextHelpers.h"
#include "GameSource/ZQGameLib/session/MainWorld.h"
#include "GameSource/ZQGameLib/social/AxSocialSystems.h"
#include "GameSource/ZQGameLib/tables/GeBaseInfoData.h"
#include "GameSource/ZQGameLib/units/ManPlayer.h"
#include "TextConv.h"
#include "base/GeGbk.h"
#include "engine/modules/GeLuaCall.h"
#include "engine/modules/GeOptionSet.h"
#include "engine/util/GeFormat.h"
#include "engine/util/GeLittleEndian.h"
#include "engine/util/GeMarkupText.h"
#include "net/NetMsgBody.h"
#include "net/NetSystem.h"
#include "zqproto.h"

namespace {

constexpr int32_t kDenyVoiceChatOption = 50;  // GOT_GAME_DENYPZTALK
constexpr int32_t kSystemChannel = 19;
constexpr char kBubble[] = "HWTalk";

// Installed callbacks, any of which may be null, so they are tested before a call. They live
// outside the object, so Reset leaves them in place.
HWChatSystem::FamilyRoomSink g_familySink;
HWChatSystem::InviteTextSource g_inviteText = nullptr;
HWChatSystem::ResultCodeDisplay g_resultCodeText = nullptr;

// The handlers read these records field by field, so a changed packing or field width must stop
// the build here.
static_assert(sizeof(PZTALK_INVITATION_REQ_ACK) == 20 && offsetof(PZTALK_INVITATION_REQ_ACK, ret) == 8 &&
              offsetof(PZTALK_INVITATION_REQ_ACK, invitee_rid) == 12);
static_assert(sizeof(PZTALK_INFO_NOTIFY_ACK) == 20 && offsetof(PZTALK_INFO_NOTIFY_ACK, ret) == 8 &&
              offsetof(PZTALK_INFO_NOTIFY_ACK, invitee_rid) == 12);
static_assert(sizeof(PZTALK_INVITATION_JOIN_REQ) == 52 && offsetof(PZTALK_INVITATION_JOIN_REQ, timeout_sec) == 8 &&
              offsetof(PZTALK_INVITATION_JOIN_REQ, inviter_name) == 12 &&
              offsetof(PZTALK_INVITATION_JOIN_REQ, inviter_rid) == 44);
// The last condition ties ConversationRecord to this layout: OnInvitationRsp copies everything
// before result, 8 + 8 = 16 bytes, in one memcpy.
static_assert(sizeof(PZTALK_INVITATION_RSP) == 17 && offsetof(PZTALK_INVITATION_RSP, invitee_rid) == 8 &&
              offsetof(PZTALK_INVITATION_RSP, result) == 16 &&
              sizeof(HWChatSystem::ConversationRecord::bytes) == offsetof(PZTALK_INVITATION_RSP, result));
static_assert(sizeof(PZTALK_INFO_FORWARD) == 32 && offsetof(PZTALK_INFO_FORWARD, inviter_rid) == 8 &&
              offsetof(PZTALK_INFO_FORWARD, pztalk_room_info) == 16 && sizeof(PZTALK_INFO_FORWARD::pztalk_room_info) == 16);
static_assert(sizeof(PZTALK_TEAM_INVITATION_JOIN_REQ) == 40 && offsetof(PZTALK_TEAM_INVITATION_JOIN_REQ, inviter_name) == 8);

// A record's fixed text field, read as a message body's text.
template <size_t N>
std::string RecordText(const char (&field)[N]) {
  // The width comes from the array type, so it follows the record: inviter_name lies between
  // offsets 12 and 44 and is read as 32 bytes.
  return NetMsgBody(field, int(N)).Text(0, N);
}

// False without a network system. The callers here ignore the result, so a message that cannot be
// sent is dropped without a notice.
bool Send(int32_t message, const void* body, int length) {
  NetSystem* net = GetNetSystem();
  return net && net->SendMessage(message, body, length);
}

// For requests that carry no data: the body is a single 0 byte rather than empty.
void SendZeroByte(int32_t message) {
  const uint8_t zero = 0;
  Send(message, &zero, 1);
}

// Without an option set voice chat counts as allowed.
bool DeniesVoiceChat() {
  GeOptionSet* options = GeOptionSet::Peek();
  return options && options->GetOption(kDenyVoiceChatOption)->GetBool();
}

// 0 stands for no team known, which is also the result before there is a main player or its base
// info. Callers comparing it with the current key must therefore rule out key 0.
uint64_t LocalTeamId() {
  ManPlayer* player = GetMainPlayer();
  GeBaseInfoData* info = player ? player->GetBaseInfo() : nullptr;
  return info ? info->GetTeamId() : 0;
}

// The serial ties the bubble to its entry in m_pending. Kind is 0 for a one-to-one invitation and
// 1 for a team one, the same values UseBubble takes and AxDelBubble is given.
void AddBubble(int32_t serial, int32_t kind, const char* title, int32_t timeout) {
  GeLuaCall("AxAddBubble").Invoke(nullptr, nullptr, kBubble, serial, kind, title, timeout);
}

// A text field of the shell's event data, UTF-8, converted to GBK.
std::string Utf8Field(const NetMsgBody& body, size_t offset, size_t width) {
  // This test must come first: it keeps the unsigned subtraction below from wrapping. With a body
  // of 100 bytes, offset 4 and width 512, the text read is at most 96 bytes.
  if (!body.Has(offset, 1)) return std::string();
  return platform::Utf8ToGbk(body.Text(offset, std::min(width, body.Size() - offset)));
}

}  // namespace

HWChatSystem* GetHWChatSystem() {
  static HWChatSystem system;
  return &system;
}

void HWChatSystem::SetFamilyRoomSink(const FamilyRoomSink& sink) { g_familySink = sink; }
void HWChatSystem::SetInviteTextSource(InviteTextSource source) { g_inviteText = source; }
void HWChatSystem::SetResultCodeDisplay(ResultCodeDisplay display) { g_resultCodeText = display; }

// Serials start again at 0. A room result that arrives after this finds the queue empty and is
// ignored by OnPrivateRoomCreated.
void HWChatSystem::Reset() {
  m_pending.clear();
  m_nextSerial = 0;
  m_current = Invitation{};
  m_privateRooms.clear();
}

// Muting is looked up by the inviter's name, not by ID, so the name must be the plain record text,
// before any markup escaping.
bool HWChatSystem::AutoRefuses(const std::string& inviterName) const {
  if (DeniesVoiceChat()) return true;
  RelationSystem* relations = GetRelationSystem();
  return relations && relations->FindMuteByName(inviterName.c_str()) != nullptr;
}

// The body is laid out by hand in little-endian order: key in bytes 0 to 7, inviter in 8 to 15,
// and the result in byte 16, where 1 refuses and 0 accepts.
void HWChatSystem::SendAnswer(uint64_t key, uint64_t inviterId, bool refuse) {
  uint8_t body[17] = {};
  PutLeU64(body, 0, key);
  PutLeU64(body, 8, inviterId);
  body[16] = refuse ? 1 : 0;
  Send(PZTALK_INVITATION_JOIN_RSP_MSGID, body, sizeof body);
}

// Keeps the current entry's own serial, so m_current.serial does not name the bubble in use.
// UseBubble takes the serial from its local copy instead.
void HWChatSystem::TakeAsCurrent(const Invitation& invitation) {
  const int32_t serial = m_current.serial;
  m_current = invitation;
  m_current.serial = serial;
}

// An inviterId of 0 is what marks the current invitation as answered: Accept does nothing then,
// and the repeat checks skip it. With keepKey the key outlasts the answer.
void HWChatSystem::ClearCurrent(bool keepKey) {
  m_current.inviterName.clear();
  m_current.inviterId = 0;
  m_current.timeout = 0;
  if (!keepKey) m_current.key = 0;
}

// ---- server messages

void HWChatSystem::ShowSendResult(uint32_t ret, const char* okKey) const {
  // Without an installed display a nonzero code shows nothing.
  if (ret == 0) ShowGameTextByKey(-1, okKey);
  else if (g_resultCodeText) g_resultCodeText(int32_t(ret));
}

void HWChatSystem::OnInvitationReqAck(const tagPZTALK_INVITATION_REQ_ACK& record) {
  ShowSendResult(record.ret, "PZTALK_INVITE_SEND_OK");
}

void HWChatSystem::OnInfoNotifyAck(const tagPZTALK_INFO_NOTIFY_ACK& record) {
  ShowSendResult(record.ret, "PZTALK_NOTIFY_SEND_OK");
}

// The order of the checks matters. A refusal by option or mute is answered at once and leaves no
// bubble; a repeat from an inviter already current or pending updates that entry; only then is a
// new entry made.
void HWChatSystem::OnInvitationJoinReq(const tagPZTALK_INVITATION_JOIN_REQ& record) {
  const uint64_t key = record.session_mid, inviterId = record.inviter_rid;
  const int32_t timeout = int32_t(record.timeout_sec);
  const std::string inviterName = RecordText(record.inviter_name);
  if (AutoRefuses(inviterName)) {
    SendAnswer(key, inviterId, true);
    return;
  }
  if (m_current.inviterId != 0 && m_current.inviterId == inviterId) {
    // Only the key changes, so that the answer still to come names the newest conversation.
    m_current.key = key;
    return;
  }
  for (Invitation& pending : m_pending) {
    if (pending.inviterId != inviterId) continue;
    // The waiting entry keeps its serial and text. Its bubble gets the new timeout in place, so
    // one inviter does not pile up bubbles.
    pending.timeout = timeout;
    pending.key = key;
    GeLuaCall("AxSetBubbleTimeout").Invoke(nullptr, nullptr, kBubble, pending.serial, 0, timeout);
    return;
  }
  Invitation invitation;
  invitation.serial = m_nextSerial++;
  invitation.key = key;
  invitation.inviterName = inviterName;
  invitation.inviterId = inviterId;
  invitation.timeout = timeout;
  // The installed source also shows the text it returns. An empty result therefore means nothing
  // was shown, and the fallback below has to build the text and add the chat line itself.
  invitation.text = g_inviteText ? g_inviteText(inviterName.c_str()) : std::string();
  if (invitation.text.empty()) {
    invitation.text = GeFormat("%s邀请与你语音聊天，是否同意?", GeEscapeMarkupText(inviterName));
    GetGameInterface().AddChatText(invitation.text.c_str(), kSystemChannel);
  }
  // Read before the move, since the entry is not to be used afterwards.
  const int32_t serial = invitation.serial;
  m_pending.push_back(std::move(invitation));
  AddBubble(serial, 0, "语音聊天", timeout);
}

void HWChatSystem::OnInvitationRsp(const tagPZTALK_INVITATION_RSP& answer) {
  switch (answer.result) {
    case 0: {
      ShowGameTextByKey(-1, "PZTALK_ACCEPT");
      ConversationRecord record;
      std::memcpy(record.bytes, &answer, sizeof record.bytes);
      // The record is queued before the shell is asked, so it is already there if the room result
      // comes back during the call.
      m_privateRooms.push_back(record);
      GetPlatformShell()->CreatePrivateRoom();
      break;
    }
    case 1: ShowGameTextByKey(-1, "PZTALK_REFUSE"); break;
    case 2: ShowGameTextByKey(-1, "PZTALK_TIMEOUT"); break;
    default: break;
  }
}

// An empty room text is how the inviter's side reports a failure: OnPrivateRoomCreated sends the
// field as zeros when no room was made.
void HWChatSystem::OnInfoForward(const tagPZTALK_INFO_FORWARD& record) {
  const std::string room = RecordText(record.pztalk_room_info);
  if (room.empty()) ShowGameTextByKey(-1, "PZTALK_CONNECT_PRIVATE_FAIL");
  else GetPlatformShell()->EnterRoom(room.c_str(), nullptr);
}

void HWChatSystem::AddTeamBubbleInvitation(uint64_t inviterId, const std::string& inviterName, uint64_t teamId,
                                           std::string text) {
  Invitation invitation;
  invitation.serial = m_nextSerial++;
  invitation.key = teamId;
  invitation.inviterName = inviterName;
  invitation.inviterId = inviterId;
  // Team invitations have no time limit; -1 is stored and also passed to the bubble.
  invitation.timeout = -1;
  invitation.text = std::move(text);
  const int32_t serial = invitation.serial;
  m_pending.push_back(std::move(invitation));
  AddBubble(serial, 1, "组队伍语音邀请", -1);
}

void HWChatSystem::OnTeamInvitationJoinReq(const tagPZTALK_TEAM_INVITATION_JOIN_REQ& record) {
  const uint64_t inviterId = record.inviter_rid;
  const std::string inviterName = RecordText(record.inviter_name);
  // Dropped without a reply to the server, unlike a one-to-one invitation, which is answered with
  // a refusal.
  if (GetPlatformShell()->IsInTeamVoice() || DeniesVoiceChat()) return;
  const uint64_t teamId = LocalTeamId();
  // The tests against 0 keep an empty current entry from matching. Without them a player whose
  // team ID is 0 would match the cleared key.
  if ((m_current.inviterId != 0 && m_current.inviterId == inviterId) || (m_current.key != 0 && m_current.key == teamId))
    return;
  for (const Invitation& pending : m_pending)
    if (pending.inviterId == inviterId || pending.key == teamId) return;
  // The name is escaped so that its characters cannot act as markup. The percent sign is passed as
  // an argument, which gives "20%" without a bare % in the format.
  std::string text = GeFormat(
      "    队伍成员%s邀请你加入HW组队语音房间，在组队房间内进行组队副本<color|value=%s>将获得20%s的经验加成<color|value=%s>，是否接受邀请？",
      GeEscapeMarkupText(inviterName), "FFFF0000", "%", "FFFFFFFF");
  GetGameInterface().AddChatText(text.c_str(), kSystemChannel);
  AddTeamBubbleInvitation(inviterId, inviterName, teamId, std::move(text));
}

// Uses the team invitation path with inviter 0 and an empty name, so repeats are recognised by the
// team ID alone. No chat line is added here, only the bubble.
void HWChatSystem::AddInstanceBonus() {
  if (GetPlatformShell()->IsInTeamVoice() || DeniesVoiceChat()) return;
  const uint64_t teamId = LocalTeamId();
  if (m_current.key != 0 && m_current.key == teamId) return;
  for (const Invitation& pending : m_pending)
    if (pending.key == teamId) return;
  AddTeamBubbleInvitation(
      0, std::string(), teamId,
      GeFormat("    在HW组队语音房间内进行副本<color|value=%s>将获得20%s的经验加成<color|value=%s>，是否进入？", "FFFF0000", "%",
               "FFFFFFFF"));
}

// ---- scripts

void HWChatSystem::AskPrivateChat(uint64_t id) {
  uint8_t body[8] = {};
  PutLeU64(body, 0, id);
  Send(PZTALK_INVITATION_REQ_MSGID, body, sizeof body);
}

// Needs both a key and an inviter. A second call after an answer sends nothing, because
// ClearCurrent has set the inviter to 0.
void HWChatSystem::Accept() {
  if (m_current.key == 0 || m_current.inviterId == 0) return;
  SendAnswer(m_current.key, m_current.inviterId, false);
  ClearCurrent(true);
}

void HWChatSystem::Refuse() {
  SendAnswer(m_current.key, m_current.inviterId, true);
  ClearCurrent(true);
}

// A serial of -1 takes the oldest entry, as new ones are appended. An unknown serial or a kind
// other than 0 and 1 changes nothing.
void HWChatSystem::UseBubble(int32_t serial, int32_t kind, int32_t seconds) {
  if (m_pending.empty() || (kind != 0 && kind != 1)) return;
  auto it = serial == -1 ? m_pending.begin()
                         : std::find_if(m_pending.begin(), m_pending.end(),
                                        [serial](const Invitation& i) { return i.serial == serial; });
  if (it == m_pending.end()) return;
  // Taken out before the scripts run: they may answer or add invitations.
  const Invitation invitation = *it;
  m_pending.erase(it);
  TakeAsCurrent(invitation);
  // The team case sends no answer; joining goes through AddToTeamChat, which looks up the team ID
  // afresh. The key is cleared as well, so that a later invitation for the same team is not taken
  // for a repeat.
  if (kind == 1) {
    GeLuaCall("FireEvent").Invoke(nullptr, nullptr, "TeamPZTalk", invitation.text.c_str());
    GeLuaCall("AxDelBubble").Invoke(nullptr, nullptr, kBubble, invitation.serial, 1);
    ClearCurrent(false);
    return;
  }
  // No time left counts as a refusal. Otherwise the script gets the smaller time: 45 seconds
  // against a timeout of 30 gives 30.
  if (seconds < 1) Refuse();
  else GeLuaCall("FireEvent").Invoke(nullptr, nullptr, "InvitePZTalk", invitation.text.c_str(), std::min(seconds, invitation.timeout));
  GeLuaCall("AxDelBubble").Invoke(nullptr, nullptr, kBubble, invitation.serial, 0);
}

void HWChatSystem::RequestJoinTeam() { SendZeroByte(PZTALK_TEAM_INVITATION_REQ_MSGID); }
void HWChatSystem::InviteTeammates() { SendZeroByte(PZTALK_TEAM_INVITATION_REQ_MSGID); }
void HWChatSystem::TeamHeartBeat() { SendZeroByte(PZTALK_TEAM_CHANNEL_HEARTBEAT_MSGID); }
void HWChatSystem::AddToTeamChat() { GetPlatformShell()->JoinTeamVoice(LocalTeamId()); }

// ---- shell results and family requests

void HWChatSystem::OnPrivateRoomCreated(const void* data, uint32_t size) {
  if (m_privateRooms.empty()) return;
  const ConversationRecord record = m_privateRooms.front();
  m_privateRooms.pop_front();
  // The size is capped at 1048576 before the cast, so a large unsigned value cannot turn negative
  // as an int.
  const NetMsgBody body(data, static_cast<int>(std::min<uint32_t>(size, 1u << 20)));
  // Starts as zeros: 16 bytes of record, then 16 for the room. On failure the room part stays zero
  // and the message is still sent, so the invitee learns of it.
  uint8_t notify[32] = {};
  std::memcpy(notify, record.bytes, 16);
  if (!body.Has(0, 4) || body.I32(0) != 0) {
    ShowGameTextByKey(-1, "PZTALK_CREATE_PRIVATE_FAIL");
  } else if (body.Has(516, 1)) {
    const std::string room = body.Text(516, 16);
    std::memcpy(notify + 16, room.data(), room.size());
  }
  Send(PZTALK_INFO_NOTIFY_MSGID, notify, sizeof notify);
}

// The result code is at 0, a text of 512 bytes at 4, and the payload at 4 + 512 = 516. Bodies
// shorter than 4 bytes are ignored for every event.
void HWChatSystem::OnFamilyRoomResult(int32_t event, const void* data, uint32_t size) {
  const NetMsgBody body(data, static_cast<int>(std::min<uint32_t>(size, 1u << 20)));
  if (!body.Has(0, 4)) return;
  const int32_t first = body.I32(0);
  if (event == 12) {
    if (!g_familySink.created) return;
    // The error text is converted from UTF-8 to GBK, while the room text on success is passed on
    // as it stands.
    if (first != 0) g_familySink.created(first, Utf8Field(body, 4, 512));
    else g_familySink.created(0, body.Has(516, 1) ? body.Text(516, std::min<size_t>(128, body.Size() - 516)) : "");
  } else if (event == 14) {
    // A failed listing does not call the sink, so the receiver gets no empty list for it.
    if (first != 0 || !g_familySink.ownRooms) return;
    std::vector<std::string> names;
    // Entries are 152 bytes wide from offset 520, so the second starts at 672 and the third at
    // 824.
    const size_t count = body.Has(516, 4) ? body.Count(body.U32(516), 3, 520, 152) : 0;
    for (size_t i = 0; i < count; ++i) names.push_back(body.Text(520 + i * 152, 152));
    g_familySink.ownRooms(names);
  } else if (event == 16) {
    // A failure code or a body without the number at 516 is reported as false, so the receiver
    // gets an answer in each case.
    if (g_familySink.checked) g_familySink.checked(first == 0 && body.Has(516, 4) && body.U32(516) != 0);
  }
}

void HWChatSystem::EnterRoom(const char* roomId) { GetPlatformShell()->EnterRoom(roomId, nullptr); }
void HWChatSystem::CreateRoom(const char* name) { GetPlatformShell()->CreateFamilyRoom(name); }
void HWChatSystem::CheckRoom(const char* roomId) { GetPlatformShell()->CheckFamilyRoom(roomId); }
void HWChatSystem::GetSelfRoom() { GetPlatformShell()->AskOwnFamilyRoom(); }

// ---- script functions

void AxAsk2PrivateChat(AxIdType id) { GetHWChatSystem()->AskPrivateChat(id.ToValue()); }
void AxPZTalkAccept() { GetHWChatSystem()->Accept(); }
void AxPZTalkRefuse() { GetHWChatSystem()->Refuse(); }
// An invitation that runs out is answered exactly like a refusal, with result byte 1.
void AxPZTalkTimeOut() { GetHWChatSystem()->Refuse(); }
void AxUseBubbleByHWTalk(int32_t serial, int32_t kind, int32_t seconds) { GetHWChatSystem()->UseBubble(serial, kind, seconds); }
void AxAddToHWTeamChat() { GetHWChatSystem()->AddToTeamChat(); }
void AxRequest_PZTalkJoinTeam() { GetHWChatSystem()->RequestJoinTeam(); }
void AxPZTalkTeamHeartBeat() { GetHWChatSystem()->TeamHeartBeat(); }
void AxAddHWBubbleByEnterInstance() { GetHWChatSystem()->AddInstanceBonus(); }
void AxPZTalkEnterRoom(const char* room, const char* subRoom) { GetPlatformShell()->EnterRoom(room, subRoom); }
void AxPZTalkLeaveRoom() { GetPlatformShell()->LeaveRoom(); }
void AxPZTalkShowRoom() { GetPlatformShell()->ShowRoom(); }
void AxPZTalkHideRoom() { GetPlatformShell()->HideRoom(); }
bool AxPZTalkIsInRoom() { return GetPlatformShell()->IsInRoom(); }
bool AxPZTalkIsInTeamTalk() { return GetPlatformShell()->IsInTeamVoice(); }
bool AxPZTalkIsLoaded() { return GetPlatformShell()->IsVoiceLoaded(); }
const char* AxPZTalkGetRoomID() { return GetPlatformShell()->GetRoomID().c_str(); }
const char* AxPZTalkGetSubRoomID() { return GetPlatformShell()->GetSubRoomID().c_str(); }
