// Team follow: the leader's start and stop, the follow messages and the half-second step that walks
// a following member after the leader; the team's frame update.
#include <string>

#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "GameSource/ZQGameLib/social/TeamRecords.h"
#include "GameSource/ZQGameLib/social/TeamSystem.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "base/GeGbk.h"
#include "engine/util/GeLittleEndian.h"
#include "net/NetMsgBody.h"
#include "net/NetSystem.h"

namespace {
using namespace team_record;

constexpr float kFollowStepSeconds = 0.5f;
constexpr size_t kNameArgMaxBytes = 255;
constexpr int32_t kFollowQuestion = 3;

const TeamWorldHooks& Hooks() { return GetTeamWorldHooks(); }
// The cut copy lives until the hook returns, so the pointer in args stays valid during the call.
// Without an argument the hook gets a null array and a count of 0.
void FollowText(const char* key, const std::string* arg = nullptr) {
  if (!Hooks().showTextByKey) return;
  const std::string cut = arg ? std::string(GbkCut(*arg, kNameArgMaxBytes)) : std::string();
  const char* args[1] = {cut.c_str()};
  Hooks().showTextByKey(key, arg ? args : nullptr, arg ? 1 : 0);
}
void FollowCode(int32_t code) {
  if (Hooks().showTextByCode) Hooks().showTextByCode(code);
}
void ShowFollow(bool on) {
  if (Hooks().teamListSetFollow) Hooks().teamListSetFollow(on);
}
void ShowOwnFollow(bool on) {
  if (Hooks().teamListSetOwnFollow) Hooks().teamListSetOwnFollow(on);
}
// Empty when no base record exists for the id; the text is then still shown, with an empty
// placeholder.
std::string NameOf(uint64_t id) {
  const GeBaseInfoData* info = FindBaseInfoData(id);
  return info ? info->GetName() : std::string();
}
}  // namespace

int32_t TeamSystem::RequestTeamFollowStart() {
  // Nothing is due unless the player leads a team.
  if (!IsInTeam() || !IsSelfLeader()) return 1;
  const uint64_t ids[2] = {GetMainPlayerId(), m_teamId};
  return SendIdRecord(kFollowStartMessage, ids, 2);
}

int32_t TeamSystem::RequestTeamFollowStop() {
  const uint64_t ids[2] = {GetMainPlayerId(), m_teamId};
  // Leader and member send the same two ids under different messages. No follow flag changes here;
  // the handlers of the server's messages clear them.
  return SendIdRecord(IsSelfLeader() ? kFollowStopMessage : kMemberStopFollowMessage, ids, 2);
}

int32_t TeamSystem::OnLeaderStartFollowRsp(const NetMsgBody& body) {
  FollowText(body.I32(0) != 0 ? "TEAM_FOLLOW_SEND_FAILED" : "TEAM_FOLLOW_SEND");
  return 1;
}

int32_t TeamSystem::OnAskMemberFollowRspRsp(const NetMsgBody& body) {
  if (body.I32(0) != 0) FollowCode(body.I32(0));
  return 1;
}

int32_t TeamSystem::OnMemberFollowRspNotify(const NetMsgBody& body) {
  const uint64_t memberId = body.U64(4);
  // The body holds the code at 0, the member at 4 and the team at 12. Answers for another team or
  // an unknown member are dropped before their code is looked at.
  if (body.U64(12) != m_teamId || !FindMember(memberId, kTeamSelectMembers)) return 1;
  const int32_t ret = body.I32(0);
  if (ret != 0) {
    FollowCode(ret);
    return 1;
  }
  const std::string name = NameOf(memberId);
  FollowText("TEAMMATE_FOLLOW_OK", &name);
  return 1;
}

int32_t TeamSystem::OnBcLeaderStopFollow(const NetMsgBody&) {
  FollowText("TEAM_ASK_FOLLOW_STOP");
  // With m_memberFollow off, Update no longer calls UpdateFollow, so the walking ends with the
  // next frame.
  m_memberFollow = false;
  m_teamFollow = false;
  ShowFollow(false);
  return 1;
}

int32_t TeamSystem::OnAskMemberFollowReq(const NetMsgBody& body) {
  const TeamWorldHooks& hooks = Hooks();
  if (hooks.hasMainLayer && hooks.hasMainLayer()) {
    // A member who already follows is not asked again. Saying yes is not assumed: m_teamFollow is
    // set at once, but m_memberFollow waits for OnFollowSync.
    if (!(m_teamFollow && m_memberFollow)) {
      m_teamFollow = true;
      std::string text = hooks.formatTextByKey ? hooks.formatTextByKey("TEAM_ASK_FOLLOW", nullptr, 0) : std::string();
      if (text.empty()) text = "队长启动队伍跟随,是否跟随?";
      text = std::string(GbkCut(text, kTeamQuestionMaxBytes));
      // The request's leading id pair travels with the question. The zeroed buffer keeps bytes
      // that are not copied at 0.
      uint8_t record[kIdPairSize] = {};
      body.Copy(0, record, sizeof(record));
      if (hooks.addTeamMessage)
        hooks.addTeamMessage(body.U64(0), text.c_str(), kFollowQuestion, record, sizeof(record), kTeamQuestionCountdown);
    }
  }
  ShowFollow(true);
  return 1;
}

int32_t TeamSystem::OnFollowSync(const NetMsgBody& body) {
  // Only the own team's state.
  if (body.U64(8) != m_teamId) return 1;
  const bool on = body.I32(20) != 0;
  // For the leader the value is the team's follow state, for a member its own. A member's "on"
  // also sets m_teamFollow, but its "off" leaves that flag alone: after on and then off,
  // m_teamFollow is true and m_memberFollow false, so a new request asks again.
  if (IsSelfLeader()) {
    m_teamFollow = on;
    ShowFollow(on);
    return 1;
  }
  m_memberFollow = on;
  if (on) m_teamFollow = true;
  ShowOwnFollow(m_memberFollow);
  return 1;
}

int32_t TeamSystem::OnBcLeaderPos(const NetMsgBody& body) {
  if (IsSelfLeader()) return 1;
  // Only the own leader's position.
  if (body.U64(0) != m_leaderId || body.U64(8) != m_teamId) return 1;
  // Only stored here; the next step in UpdateFollow may use it. A newer broadcast overwrites an
  // unused one, and 0, 0 stands for no position waiting.
  m_pendingLeaderX = body.I32(16);
  m_pendingLeaderY = body.I32(20);
  return 1;
}

int32_t TeamSystem::OnBcMemberStartFollow(const NetMsgBody& body) {
  const TeamMemberEntry* entry = FindMember(body.U64(0), kTeamSelectMembers);
  // A headPos of -1 marks the local player's own entry; the start of any other member changes
  // nothing here.
  if (!entry || entry->headPos != -1) return 1;
  if (!m_teamFollow) {
    const std::string name = NameOf(GetMainPlayerId());
    FollowText("TEAM_SELF_FOLLOW_START", &name);
    m_teamFollow = true;
  }
  // The first step then comes a full interval later and cannot walk to a leader position stored
  // before the start. m_memberFollow is not set here but in OnFollowSync.
  m_followSeconds = 0.0f;
  m_pendingLeaderX = 0;
  m_pendingLeaderY = 0;
  return 1;
}

int32_t TeamSystem::OnBcMemberStopFollow(const NetMsgBody& body) {
  const uint64_t id = body.U64(0);
  const TeamMemberEntry* entry = FindMember(id, kTeamSelectMembers);
  if (!entry) return 1;
  // Only the own stop ends the walking, and m_teamFollow stays set because the team may go on
  // following. Another member's stop just gives a text.
  if (entry->headPos == -1) {
    FollowText("TEAM_SELF_FOLLOW_STOP");
    m_memberFollow = false;
    ShowOwnFollow(false);
  } else {
    const std::string name = NameOf(id);
    FollowText("TEAM_SOME_ONE_FOLLOW_STOP", &name);
  }
  return 1;
}

void TeamSystem::Update(float seconds) {
  const TeamWorldHooks& hooks = Hooks();
  if (hooks.hasMainLayer && hooks.hasMainLayer() && hooks.teamListUpdate) hooks.teamListUpdate(seconds);
  // A player who leads the team never walks after itself, even while m_memberFollow is set.
  if (m_memberFollow && (!IsInTeam() || !IsSelfLeader())) UpdateFollow(seconds);
  if (m_platform) m_platform->Update(seconds);
}

void TeamSystem::UpdateFollow(float seconds) {
  m_followSeconds += seconds;
  if (m_followSeconds < kFollowStepSeconds) return;
  // The time beyond the interval is dropped, not carried over: with frames of 0.2 s a step comes
  // at 0.6 s, and the next one 0.6 s later. The reset precedes the hook checks, so a step without
  // a target also waits a full interval.
  m_followSeconds = 0.0f;
  const TeamWorldHooks& hooks = Hooks();
  if (!hooks.moveLocalPlayerTo) return;
  float x = 0.0f, y = 0.0f;
  // The leader's position is sought in three places: the character itself, the last broadcast,
  // then the base record. A character that is found makes the stored broadcast outdated, so it is
  // dropped.
  if (hooks.characterPosition && hooks.characterPosition(m_leaderId, &x, &y)) {
    hooks.moveLocalPlayerTo(x, y);
    m_pendingLeaderX = 0;
    m_pendingLeaderY = 0;
    return;
  }
  // A broadcast position is used for one step only; until another arrives, later steps fall
  // through to the base record.
  if (m_pendingLeaderX != 0 || m_pendingLeaderY != 0) {
    hooks.moveLocalPlayerTo(float(m_pendingLeaderX), float(m_pendingLeaderY));
    m_pendingLeaderX = 0;
    m_pendingLeaderY = 0;
    return;
  }
  const GeBaseInfoData* leader = FindBaseInfoData(m_leaderId);
  if (!leader) return;
  const GeBaseInfoData* self = FindBaseInfoData(GetMainPlayerId());
  const uint64_t ownInstance = self ? self->GetMapInstanceId() : 0;
  // Coordinates from another map instance mean nothing on the player's own map. Without an own
  // record the instance counts as 0.
  if (leader->GetMapInstanceId() != ownInstance) return;
  x = leader->GetPositionX();
  y = leader->GetPositionY();
  // A record at exactly 0, 0 counts as having no position, and the player stays where it is for
  // this step.
  if (x != 0.0f || y != 0.0f) hooks.moveLocalPlayerTo(x, y);
}
