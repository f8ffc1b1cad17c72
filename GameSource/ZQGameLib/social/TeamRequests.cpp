// What the local player asks of the team service (invitations, applications, leaving, kicks,
// promotions, the loot rule, looking at another team), the answers, invitations to the local
// player, the leader's join-request queue and the team's chat commands.
#include <algorithm>
#include <cstring>

#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "GameSource/ZQGameLib/social/AxSocialSystems.h"
#include "GameSource/ZQGameLib/social/TeamRecords.h"
#include "GameSource/ZQGameLib/social/TeamSystem.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "base/GeGbk.h"
#include "engine/modules/GeLuaCall.h"
#include "engine/modules/GeOptionSet.h"
#include "engine/util/GameCmd.h"
#include "engine/util/GeLittleEndian.h"
#include "engine/util/GeMarkupText.h"
#include "net/NetMsgBody.h"
#include "net/NetSystem.h"

namespace {
using namespace team_record;

constexpr int32_t kOptionDenyTeam = 8;  // GOT_GAME_DENYTEAM
// Upper bound for a name typed in chat. PutName later cuts it again to the 31 bytes the request
// field holds.
constexpr size_t kCommandNameMaxBytes = 1023;
constexpr int32_t kNoticeUsage = 5;
constexpr int32_t kQueueInvitedByMember = 1;

// Does nothing without the hook. With no argument the hook gets a null list and a count of 0, so a
// null name is never passed on as an argument.
void RequestText(const char* key, const char* arg = nullptr) {
  const TeamWorldHooks& hooks = GetTeamWorldHooks();
  if (!hooks.showTextByKey) return;
  const char* args[1] = {arg};
  hooks.showTextByKey(key, arg ? args : nullptr, arg ? 1 : 0);
}
void RequestCode(int32_t code) {
  const TeamWorldHooks& hooks = GetTeamWorldHooks();
  if (hooks.showTextByCode) hooks.showTextByCode(code);
}
// A text by code with the name in [var1]: the category's text filled as by key.
void ShowCodeWithName(int32_t code, const std::string& name) {
  // Without the hook that takes a name, the text is still shown by its code alone, just without
  // the name.
  const TeamWorldHooks& hooks = GetTeamWorldHooks();
  if (hooks.showTextByCodeWithArg) hooks.showTextByCodeWithArg(code, name.c_str());
  else RequestCode(code);
}
// A missing hook counts as no main layer, which makes OnQueueRequest drop member invitations.
bool HasMainLayer() {
  const TeamWorldHooks& hooks = GetTeamWorldHooks();
  return hooks.hasMainLayer && hooks.hasMainLayer();
}
void RefreshTeamPage() {
  const TeamWorldHooks& hooks = GetTeamWorldHooks();
  if (hooks.teamListRefreshTeamPage) hooks.teamListRefreshTeamPage();
}
void FlashTeamButton() {
  const TeamWorldHooks& hooks = GetTeamWorldHooks();
  if (hooks.flashForm) hooks.flashForm("BN_SM_Team", true);
}
// False when there is no net system or when SendMessage reports failure. The request methods turn
// this into their 0 or 1 result.
bool Send(int message, const void* record, size_t size) {
  NetSystem* net = GetNetSystem();
  return net && net->SendMessage(message, record, int(size));
}
// A name into a 32-byte field: at most 31 bytes, cut on a character, then a zero.
void PutName(uint8_t* record, size_t at, std::string_view name) {
  // Only the name's bytes are written here. The closing zero comes from the caller's record, which
  // must be zero-filled beforehand. A name of 16 two-byte characters (32 bytes) is cut to 15
  // characters, 30 bytes, because byte 31 would split a character.
  const std::string_view cut = GbkCut(name, kNameSize - 1);
  std::memcpy(record + at, cut.data(), cut.size());
}
// A name answered in a 32-byte field: to its zero byte, or all 32 bytes without one, whole
// characters only.
std::string AnsweredName(const NetMsgBody& body, size_t at) { return body.Text(at, kNameSize); }
// Mutes are looked up by name, not by id. Without a relation system nobody counts as muted.
bool IsMuted(const std::string& name) {
  const RelationSystem* relations = GetRelationSystem();
  return relations && relations->FindMuteByName(name.c_str()) != nullptr;
}
// The question of a game text or its fallback with the (escaped) name; at most 511 bytes.
std::string Question(const char* key, const char* fallback, const std::string* name) {
  const TeamWorldHooks& hooks = GetTeamWorldHooks();
  const char* args[1] = {name ? name->c_str() : nullptr};
  std::string text = hooks.formatTextByKey ? hooks.formatTextByKey(key, name ? args : nullptr, name ? 1 : 0) : std::string();
  // An empty result, from a missing hook or from the hook itself, selects the built-in text. There
  // only the first %s is replaced.
  if (text.empty()) {
    text = fallback;
    if (name) {
      const size_t at = text.find("%s");
      if (at != std::string::npos) text.replace(at, 2, GeEscapeMarkupText(*name));
    }
  }
  // The cut comes last, so it also covers what the inserted name added to the length.
  return std::string(GbkCut(text, kTeamQuestionMaxBytes));
}
}  // namespace

// Shared by the requests that address a player by name: the local player's id at 0, the name at 8,
// 8 + 32 = 40 bytes. A null name is sent as an all-zero field.
int32_t TeamSystem::SendNameRequest(int message, const char* name) {
  uint8_t record[kNameRequestSize] = {};
  PutLeU64(record, 0, GetMainPlayerId());
  PutName(record, 8, name ? name : "");
  return Send(message, record, sizeof(record)) ? 1 : 0;
}

// Sends the ids back to back, 8 bytes each, in the order given. The count must be at most 3, since
// count * 8 bytes are sent from a 24-byte record; the callers here pass 2 or 3.
int32_t TeamSystem::SendIdRecord(int message, const uint64_t* ids, size_t count) {
  uint8_t record[kIdTripleSize] = {};
  for (size_t i = 0; i < count && i < 3; ++i) PutLeU64(record, i * 8, ids[i]);
  return Send(message, record, count * 8) ? 1 : 0;
}

// Sends the same message as RequestTeamInvite; only the confirmation text differs. The text
// confirms the sending, and the service's answer arrives later in OnInviteActorEnterRsp.
int32_t TeamSystem::RequestTeamUp(const char* name) {
  if (!SendNameRequest(kInviteMessage, name)) return 0;
  RequestText("TEAM_UP_SEND");
  return 1;
}

int32_t TeamSystem::RequestTeamInvite(const char* name) {
  if (!SendNameRequest(kInviteMessage, name)) return 0;
  RequestText("TEAM_INVITE_SEND");
  return 1;
}

int32_t TeamSystem::RequestTeamJoin(const char* name) {
  if (!SendNameRequest(kJoinMessage, name)) return 0;
  RequestText("TEAM_JOIN_SEND");
  return 1;
}

// The name is handed to the team list whether or not the request went out, and a null name becomes
// an empty one. The reply is handled by OnQueryTeamInfoRsp.
int32_t TeamSystem::RequestLookOtherTeam(const char* name) {
  const int32_t sent = SendNameRequest(kQueryTeamMessage, name);
  const TeamWorldHooks& hooks = GetTeamWorldHooks();
  if (hooks.teamListSetInspectName) hooks.teamListSetInspectName(name ? name : "");
  return sent;
}

int32_t TeamSystem::RequestTeamLeave() {
  // The team id comes first here, while DismissTeam puts the player id first. Both are plain
  // 64-bit numbers, so a swapped order would compile unnoticed.
  const uint64_t ids[2] = {m_teamId, GetMainPlayerId()};
  return SendIdRecord(kLeaveMessage, ids, 2);
}

int32_t TeamSystem::DismissTeam() {
  const uint64_t ids[2] = {GetMainPlayerId(), m_teamId};
  return SendIdRecord(kDismissMessage, ids, 2);
}

namespace {
// Prefers the id stored in the base record and falls back to the entry's own id when there is no
// such record.
uint64_t EntryBaseId(const TeamMemberEntry& entry) {
  const GeBaseInfoData* info = entry.BaseInfo();
  return info ? info->GetId() : entry.id;
}
}  // namespace

// A null entry, as from a lookup that found no member, sends nothing and returns 0. The ids go in
// the order local player, team, member.
int32_t TeamSystem::SendKick(const TeamMemberEntry* entry) {
  if (!entry) return 0;
  const uint64_t ids[3] = {GetMainPlayerId(), m_teamId, EntryBaseId(*entry)};
  return SendIdRecord(kKickMessage, ids, 3);
}

int32_t TeamSystem::SendPromote(const TeamMemberEntry* entry) {
  if (!entry) return 0;
  // Same order as a kick, but the member is named by the entry's own id rather than through
  // EntryBaseId.
  const uint64_t ids[3] = {GetMainPlayerId(), m_teamId, entry->id};
  return SendIdRecord(kPromoteMessage, ids, 3);
}

int32_t TeamSystem::RequestTeamKick(int32_t index) { return SendKick(FindMemberByIndex(index, kTeamSelectMembers)); }
int32_t TeamSystem::RequestTeamKickByHeadPos(int32_t headPos) {
  return SendKick(FindMemberByHeadPos(headPos, kTeamSelectMembers));
}
int32_t TeamSystem::RequestTeamPromote(int32_t index) { return SendPromote(FindMemberByIndex(index, kTeamSelectMembers)); }
int32_t TeamSystem::RequestTeamPromoteByHeadPos(int32_t headPos) {
  return SendPromote(FindMemberByHeadPos(headPos, kTeamSelectMembers));
}

int32_t TeamSystem::RequestTeamRollRule(int32_t type, int32_t itemColor) {
  // A player who is not the leader gets 1 although nothing is sent, so a result of 1 does not
  // prove that a request went out.
  if (!IsSelfLeader()) return 1;
  uint8_t record[kRollRuleSize] = {};
  PutLeU64(record, 0, m_teamId);
  PutLeU32(record, 8, uint32_t(type));
  PutLeU32(record, 12, uint32_t(itemColor));
  return Send(kRollRuleMessage, record, sizeof(record)) ? 1 : 0;
}

namespace {
// INVITE_YOU_ENTER_TEAM_RSP from the invitation: all but ret copied.
bool SendInvitationAnswer(const NetMsgBody& invitation, int32_t answer) {
  // The fields are packed without gaps: 4 for the answer, three ids of 8, 4 for the session length
  // and 128 for the session make 160 bytes. The inviter's name from the invitation has no place in
  // the answer.
  uint8_t record[kInviteAnswerSize] = {};
  PutLeU32(record, 0, uint32_t(answer));
  PutLeU64(record, 4, invitation.U64(kInviteActor));
  PutLeU64(record, 12, invitation.U64(kInviteInviter));
  PutLeU64(record, 20, invitation.U64(kInviteTeam));
  PutLeU32(record, 28, invitation.U32(kInviteSessionLen));
  // The whole 128-byte session field is returned, not just the length given before it.
  invitation.Copy(kInviteSession, record + 32, kSessionSize);
  return Send(kInviteAnswerMessage, record, sizeof(record));
}
}  // namespace

int32_t TeamSystem::AcceptInvitation(const void* invitation, size_t size, int32_t answer) {
  // Takes the 188-byte record that AskInvitation hands out with its question. A larger size is
  // clamped, so bytes after the record are not read.
  const NetMsgBody body(invitation, int(std::min<size_t>(size, kInviteSize)));
  if (!SendInvitationAnswer(body, answer)) return 0;
  const std::string inviter = body.Text(kInviteName, kNameSize);
  RequestText("TEAM_INVITE_ACCEPT", inviter.c_str());
  return 1;
}

// The map is keyed by target id, so a position in the displayed order has to be found by a scan.
// Null when no entry has that position.
TeamMemberEntry* TeamSystem::FindQueueEntryByIndex(int32_t index) const {
  for (const auto& entry : m_requests)
    if (entry.second->orderIndex == index) return entry.second.get();
  return nullptr;
}

// Removes one entry and closes the gap, so positions stay 0 to size - 1. With positions 0, 1, 2,
// 3, removing 1 turns 2 into 1 and 3 into 2. OnQueueRequest depends on this when it numbers a new
// entry.
bool TeamSystem::RemoveQueueEntry(int32_t index) {
  auto found = m_requests.end();
  for (auto it = m_requests.begin(); it != m_requests.end(); ++it)
    if (it->second->orderIndex == index && found == m_requests.end()) found = it;
  if (found == m_requests.end()) return false;
  for (const auto& entry : m_requests)
    if (entry.second->orderIndex > index) --entry.second->orderIndex;
  // Has to come before the erase, which destroys the entry that this reference points to.
  ReleaseRecords(*found->second, m_requests);
  m_requests.erase(found);
  return true;
}

namespace {
// ACTOR_JOIN_TEAM_RSP / MEMBER_INVITE_ACTOR_ENTER_RSP.
bool SendJoinAnswer(bool invitedByMember, int32_t answer, uint64_t leaderId, uint64_t memberId, std::string_view memberName,
                    uint64_t targetId, std::string_view targetName, uint64_t teamId) {
  // Unlike in the request, the three ids come first and the two names follow at 28 and 60, with
  // the team id at 92. The names must go into a zeroed record, as PutName adds no zero byte.
  uint8_t record[kJoinAnswerSize] = {};
  PutLeU32(record, 0, uint32_t(answer));
  PutLeU64(record, 4, leaderId);
  PutLeU64(record, 12, memberId);
  PutLeU64(record, 20, targetId);
  PutName(record, 28, memberName);
  PutName(record, 60, targetName);
  PutLeU64(record, 92, teamId);
  return Send(invitedByMember ? kMemberInviteAnswerMessage : kJoinAnswerMessage, record, sizeof(record));
}
}  // namespace

// Answers one waiting request and takes it off the queue. The entry is removed even when sending
// fails; only the return value tells the difference. An unknown position returns 0 and changes
// nothing.
int32_t TeamSystem::AnswerQueueEntry(int32_t index, int32_t answer) {
  const TeamMemberEntry* entry = FindQueueEntryByIndex(index);
  if (!entry) return 0;
  const GeBaseInfoData* info = entry->BaseInfo();
  const std::string targetName = info ? info->GetName() : std::string();
  const bool sent = SendJoinAnswer(entry->invitedByMember, answer, m_leaderId, entry->memberId, entry->memberName,
                                   EntryBaseId(*entry), targetName, m_teamId);
  // The removal frees the entry, so entry and info must not be used after this line. The answer is
  // therefore built and sent first.
  if (RemoveQueueEntry(index)) RefreshTeamPage();
  return sent ? 1 : 0;
}

// An answer of 0 accepts and -1 refuses, the same -1 that automatic refusals send.
int32_t TeamSystem::AcceptJoinRequest(int32_t index) { return AnswerQueueEntry(index, 0); }
int32_t TeamSystem::RefuseJoinRequest(int32_t index) { return AnswerQueueEntry(index, -1); }

// ---- answers

int32_t TeamSystem::OnInviteActorEnterRsp(const NetMsgBody& body) {
  // The name field starts at 12, behind the 4-byte result and 8 further bytes. A result of 0 means
  // success; other values select a text by code.
  const std::string name = AnsweredName(body, 12);
  const int32_t ret = body.I32(0);
  if (ret == 0) RequestText("TEAM_UP_OK", name.c_str());
  else ShowCodeWithName(ret, name);
  return 1;
}

int32_t TeamSystem::OnInviteActorEnterRspInTeam(const NetMsgBody& body) {
  const std::string name = AnsweredName(body, 12);
  const int32_t ret = body.I32(0);
  if (ret == 0) RequestText("TEAM_INVITE_OK", name.c_str());
  else ShowCodeWithName(ret, name);
  return 1;
}

int32_t TeamSystem::OnJoinTeamRsp(const NetMsgBody& body) {
  const std::string name = AnsweredName(body, 12);
  const int32_t ret = body.I32(0);
  if (ret == 0) RequestText("TEAM_JOIN_OK", name.c_str());
  else ShowCodeWithName(ret, name);
  return 1;
}

namespace {
// For answers reported without a name: 0 shows the text of the given key, other results show the
// text of their code.
int32_t KeyOrCode(const NetMsgBody& body, const char* key) {
  const int32_t ret = body.I32(0);
  if (ret == 0) RequestText(key);
  else RequestCode(ret);
  return 1;
}
}  // namespace

int32_t TeamSystem::OnLeaderResponseJoinRsp(const NetMsgBody& body) { return KeyOrCode(body, "TEAM_LEADER_RESPONSE"); }
int32_t TeamSystem::OnKickoutRsp(const NetMsgBody& body) { return KeyOrCode(body, "TEAM_KICK_OK"); }
int32_t TeamSystem::OnLeaderChangeRsp(const NetMsgBody& body) { return KeyOrCode(body, "TEAM_PROMOTE"); }

// ---- invitations to the local player

bool TeamSystem::AutoRefuseInvitation(const NetMsgBody& body) {
  GeOptionSet* options = GeOptionSet::Peek();
  if (!options) return false;
  const bool deny = options->GetOption(kOptionDenyTeam) && options->GetOption(kOptionDenyTeam)->GetBool();
  // Either reason is enough: the deny option refuses everybody, and the mute list refuses single
  // inviters when the option is off.
  if (!deny && !IsMuted(body.Text(kInviteName, kNameSize))) return false;
  // The result of sending is ignored, so the player is not asked even if the refusal could not go
  // out.
  SendInvitationAnswer(body, -1);
  return true;
}

// Common path of both invitation boxes. Automatic refusal comes first, so a refused inviter causes
// neither a question nor a flashing button.
void TeamSystem::AskInvitation(const NetMsgBody& body, bool teamUp) {
  if (AutoRefuseInvitation(body)) return;
  const std::string inviter = body.Text(kInviteName, kNameSize);
  const std::string text = teamUp ? Question("TEAM_ASK_TEAM_UP", "%s请求与你组队，是否同意？", &inviter)
                                  : Question("TEAM_ASK_INVITE", "%s邀请你加入他的队伍,是否同意?", &inviter);
  // The question carries the invitation itself, in the layout AcceptInvitation reads, so that it
  // can be answered after this message is gone. The array is local: the hook has to copy it if it
  // keeps it beyond the call.
  uint8_t record[kInviteSize] = {};
  body.Copy(0, record, sizeof(record));
  const TeamWorldHooks& hooks = GetTeamWorldHooks();
  if (hooks.addTeamMessage)
    hooks.addTeamMessage(body.U64(kInviteInviter), text.c_str(), teamUp ? 1 : 2, record, sizeof(record), kTeamQuestionCountdown);
  FlashTeamButton();
}

int32_t TeamSystem::ShowTeamUpBox(const NetMsgBody& body) {
  AskInvitation(body, true);
  return 1;
}

int32_t TeamSystem::ShowInviteBox(const NetMsgBody& body) {
  AskInvitation(body, false);
  return 1;
}

// ---- the leader's queue

int32_t TeamSystem::OnQueueRequest(const NetMsgBody& body, bool invitedByMember) {
  // The target is the player who would join; the member is the other party named in the request.
  // The queue is keyed by target id, so repeated requests for one player share a single entry.
  const uint64_t memberId = body.U64(kQueueMemberId);
  const uint64_t targetId = body.U64(kQueueTargetId);
  const std::string memberName = body.Text(kQueueMemberName, kNameSize);
  const std::string targetName = body.Text(kQueueTargetName, kNameSize);
  const auto found = m_requests.find(targetId);
  // A muted target, or a new one past a full queue, is refused at once.
  if (IsMuted(targetName) || (found == m_requests.end() && m_requests.size() >= kMaxJoinRequests)) {
    // A player already waiting passes the size check, so a repeated request is not refused because
    // the queue is full.
    SendJoinAnswer(invitedByMember, -1, m_leaderId, memberId, memberName, targetId, targetName, m_teamId);
    return 1;
  }
  // Only invitations by a member are dropped here, and no answer is sent for them. A player's own
  // application is queued even without the main layer.
  if (invitedByMember && !HasMainLayer()) return 1;
  TeamMemberEntry* entry = found == m_requests.end() ? nullptr : found->second.get();
  const bool isNew = entry == nullptr;
  if (isNew) {
    // Must be asked before the entry's record accessors run below. It feeds madeRecords, which
    // tells whether the base record was there before this entry.
    const bool hadRecords = GetDataStorage() && FindBaseInfoData(targetId);
    std::unique_ptr<TeamMemberEntry>& slot = m_requests[targetId];
    slot.reset(new TeamMemberEntry());
    entry = slot.get();
    entry->id = targetId;
    // The slot already exists in the map and is counted, hence the - 1. With two requests waiting
    // at 0 and 1, the size is now 3 and the new entry gets 2.
    entry->orderIndex = int32_t(m_requests.size()) - 1;
    entry->online = true;
    entry->madeRecords = GetDataStorage() && !hadRecords;
    entry->memberId = memberId;
    std::memcpy(entry->memberName, memberName.data(), std::min(memberName.size(), kNameSize - 1));
    if (GeBaseInfoData* info = entry->BaseInfo()) info->SetId(targetId);
    entry->FigureInfo();
    entry->FightData();
  } else if (invitedByMember) {
    // A later invitation by a member replaces the member stored before. A repeated application by
    // the player leaves that member as it is.
    entry->memberId = memberId;
    // Cleared first because the copy writes no zero byte: "abc" over "wxyz12" would otherwise read
    // "abcz12".
    std::memset(entry->memberName, 0, sizeof(entry->memberName));
    std::memcpy(entry->memberName, memberName.data(), std::min(memberName.size(), kNameSize - 1));
  }
  // Set but not reset here, so an entry that a member has once invited is answered with the
  // member-invite message even if the player also applies.
  if (invitedByMember) entry->invitedByMember = true;
  // Refreshed on each queued request, as AnswerQueueEntry takes the target's name from this
  // record.
  if (GeBaseInfoData* info = entry->BaseInfo()) info->SetName(targetName);
  // Skipped only when a player who is already waiting applies again.
  if (invitedByMember || isNew) RequestWatchActorInfo(*entry);
  RefreshTeamPage();
  FlashTeamButton();
  GeLuaCall("AxAddBubble").Invoke(nullptr, nullptr, "Team", 1, 1, "组队", -1);
  return 1;
}

int32_t TeamSystem::OnActorJoinTeamReq(const NetMsgBody& body) { return OnQueueRequest(body, false); }
int32_t TeamSystem::OnMemberInviteActorEnterReq(const NetMsgBody& body) { return OnQueueRequest(body, true); }

// ---- another team

int32_t TeamSystem::OnQueryTeamInfoRsp(const NetMsgBody& body) {
  // Members of the team viewed before must go first, since the loop below only finds or adds
  // entries and would leave old ones in the list.
  ClearInspectedTeam();
  m_inspectedTeamId = body.U64(kMiniTeamId);
  m_inspectedLeaderId = body.U64(kMiniLeaderId);
  // A negative count is raised to 0 before the cast, because -1 as an unsigned 64-bit number would
  // be huge.
  const size_t num = body.Count(uint64_t(std::max(body.I32(kMiniNum), 0)), kMaxMembers, kMiniMembers, kMiniMemberSize);
  for (size_t i = 0; i < num; ++i) {
    // Offsets below are relative to one member. The third member (i = 2) starts at 24 + 2 * 82 =
    // 188.
    const NetMsgBody member = body.From(kMiniMembers + i * kMiniMemberSize);
    EntryRecords records;
    TeamMemberEntry* entry = FindOrAddInspectedMember(member.U64(kMiniId), &records);
    if (!entry) continue;
    if (GeBaseInfoData* info = records.base) {
      info->SetName(member.Text(kMiniName, kNameSize));
      info->SetBodyKind(uint8_t(member.I32(kMiniModel + kModelGender)), uint32_t(member.I32(kMiniModel + kModelBody)));
      // The career byte is read as signed and then widened, so 255 becomes -1 and is stored as
      // 0xFFFFFFFF. The level below stays unsigned, and 255 remains 255.
      info->SetCareer(uint32_t(int8_t(member.U8(kMiniCareer))));
      info->SetLevel(member.U8(kMiniLevel));
      // The head goes before the face here, the reverse of their order in the record.
      info->SetLook(uint32_t(member.I32(kMiniModel + kModelHead)), uint32_t(member.I32(kMiniModel + kModelFace)));
      info->MarkChanged();
    }
    if (records.fight) records.fight->MarkChanged();
    // In this field 0 stands for online; other values mean offline.
    entry->online = member.I32(kMiniOnline) == 0;
    // Details are requested once per member: not for offline ones, nor when they have arrived or
    // are already on their way.
    if (entry->online && !entry->infoReceived && !entry->watchRequested) RequestWatchActorInfo(*entry, records.base);
  }
  // Runs after the loop because it needs the final number of members and their online state.
  ArrangeInspectedOrder();
  const TeamWorldHooks& hooks = GetTeamWorldHooks();
  if (hooks.teamListShowInspectedTeam) hooks.teamListShowInspectedTeam();
  if (!hooks.setPanelVisible) return 1;
  // Without the hook the value is -1, which is treated like no pending messages, and the team list
  // opens.
  const int32_t pending = hooks.pendingTeamMessages ? hooks.pendingTeamMessages() : -1;
  if (pending > 0) {
    hooks.setPanelVisible(kPanelTeamMessages, kPanelSwitch);
  } else {
    // Member details are requested only on this branch, where the team list is the panel being
    // switched.
    RequestWatchForMembers(kAllTeamMembers);
    hooks.setPanelVisible(kPanelTeamList, kPanelSwitch);
  }
  return 1;
}

void TeamSystem::ArrangeInspectedOrder() {
  // Online members are numbered upwards from 1 and offline ones downwards from the end; 0 is kept
  // for the leader. With a leader, two online and two offline members, the positions are 0, then 1
  // and 2, then 4 and 3 in map order.
  int32_t next = 1;
  int32_t last = int32_t(m_inspected.size()) - 1;
  const TeamWorldHooks& hooks = GetTeamWorldHooks();
  for (const auto& member : m_inspected) {
    TeamMemberEntry& entry = *member.second;
    // Tested before the online state, so an offline leader still comes first.
    if (member.first == m_inspectedLeaderId) {
      entry.orderIndex = 0;
      entry.isLeader = true;
      if (hooks.teamListSetSelfLead) hooks.teamListSetSelfLead(true);
    } else if (entry.online) {
      entry.orderIndex = next++;
    } else {
      entry.orderIndex = last--;
    }
  }
}

// ---- chat commands

namespace {
// The name of a command: token 1 of two, the current target's name with the command alone.
bool CommandName(std::string& name, const char* usage) {
  GameCmd& cmd = GameCmd::Instance();
  const TeamWorldHooks& hooks = GetTeamWorldHooks();
  // The count includes the command word, so 2 means the command and one name.
  if (cmd.GetArgCount() == 2) {
    name = std::string(GbkCut(cmd.GetArg(1), kCommandNameMaxBytes));
    return true;
  }
  if (cmd.GetArgCount() == 1) {
    const uint64_t target = hooks.currentTargetId ? hooks.currentTargetId() : 0;
    const GeBaseInfoData* info = target ? FindBaseInfoData(target) : nullptr;
    // With no target, or one without a base record, the command ends silently; the usage notice is
    // kept for a wrong number of words.
    if (!info) return false;
    name = info->GetName();
    return true;
  }
  if (hooks.showScreenNotice) hooks.showScreenNotice(usage, kNoticeUsage);
  return false;
}

// The chat commands return 1 whether or not a request was sent. They use the team system
// unchecked, so it must exist while they are registered.
int CommandTeamUp() {
  std::string name;
  if (CommandName(name, "RequestTeamUp <对象名称>")) GetTeamSystem()->RequestTeamUp(name.c_str());
  return 1;
}
int CommandTeamJoin() {
  std::string name;
  if (CommandName(name, "RequestTeamJoin <队员名称>")) GetTeamSystem()->RequestTeamJoin(name.c_str());
  return 1;
}
int CommandTeamInvite() {
  std::string name;
  if (CommandName(name, "RequestTeamInvite <对方名称>")) GetTeamSystem()->RequestTeamInvite(name.c_str());
  return 1;
}
// One command toggles following: it stops when following is on and starts it otherwise.
int CommandTeamFollow() {
  TeamSystem* team = GetTeamSystem();
  if (team->GetTeamFollow()) team->RequestTeamFollowStop();
  else team->RequestTeamFollowStart();
  return 1;
}
}  // namespace

void TeamSystem::RegisterCommands() {
  GameCmd& cmd = GameCmd::Instance();
  cmd.Register("RequestTeamUp", &CommandTeamUp);
  cmd.Register("RequestTeamJoin", &CommandTeamJoin);
  cmd.Register("RequestTeamInvite", &CommandTeamInvite);
  // These strings are what the player types. Each must match its counterpart in UnregisterCommands
  // letter for letter, or that command would stay registered.
  cmd.Register("RequesTeamFollow", &CommandTeamFollow);
}

void TeamSystem::UnregisterCommands() {
  GameCmd& cmd = GameCmd::Instance();
  cmd.Unregister("RequestTeamUp");
  cmd.Unregister("RequestTeamJoin");
  cmd.Unregister("RequestTeamInvite");
  cmd.Unregister("RequesTeamFollow");
}
