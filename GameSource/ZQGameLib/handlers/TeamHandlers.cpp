/*
 * Routes the team messages of the in-game table to TeamSystem, to the teammates' quest lists and
 * to the team-finding platform, and gives TeamSystem its way back into the game world. Two
 * constant tables map message ids to functions taking a NetMsgBody; the templates ToTeam and
 * ToPlatform make such functions out of member functions and platform answers. The world hooks
 * supply texts, characters, positions and movement, so that TeamSystem can ask for them through
 * plain functions. Binding installs the hooks first and then both tables.
 */
#include "GameSource/ZQGameLib/handlers/TeamHandlers.h"

#include <array>

#include "GameSource/ZQGameLib/handlers/GameErrorTexts.h"
#include "GameSource/ZQGameLib/handlers/HandlerRows.h"
#include "GameSource/ZQGameLib/quests/AxTeamMateQuestInfo.h"
#include "GameSource/ZQGameLib/session/GameServices.h"
#include "GameSource/ZQGameLib/session/MainWorld.h"
#include "GameSource/ZQGameLib/social/TeamSystem.h"
#include "GameSource/ZQGameLib/units/Man.h"
#include "GameSource/ZQGameLib/units/UnitManagers.h"
#include "net/NetSystem.h"
#include "zqproto.h"

namespace {
// The sizes and offsets are fixed in bytes, because bodies are read by position: a changed struct
// stops the build here instead of shifting fields at run time.
static_assert(sizeof(TEAM_MEMBER_INFO) == 4889 && sizeof(TEAM_INFO) == 24465 && sizeof(TEAM_SYNC_PRO) == 239);
static_assert(sizeof(WATCH_ACTOR_INFO_REQ) == 53 && sizeof(WATCH_ACTOR_INFO_RSP) == 18491);
static_assert(sizeof(REQ_ACTOR_QUESTS) == 44 && sizeof(ACTOR_QUEST_LIST) == 112);
static_assert(offsetof(WATCH_ACTOR_INFO_RSP, need_info_count) == 4510);
// Requests and answers of the team service and team follow.
static_assert(sizeof(INVITE_ACTOR_ENTER_TEAM_REQ) == 40 && sizeof(JOIN_TEAM_REQ) == 40 && sizeof(QUERY_TEAM_INFO_REQ) == 40);
static_assert(sizeof(TEAM_LEAVE) == 16 && sizeof(TEAM_DISMISS) == 16 && sizeof(TEAM_KICKOUT) == 24);
static_assert(sizeof(TEAM_LEADER_CHANGE) == 24 && sizeof(TEAM_ROLL_DISTRIBUTE_CFG) == 16);
static_assert(sizeof(INVITE_YOU_ENTER_TEAM_RSP) == 160 && sizeof(INVITE_YOU_ENTER_TEAM_REQ) == 188);
static_assert(sizeof(ACTOR_JOIN_TEAM_RSP) == 100 && sizeof(MEMBER_INVITE_ACTOR_ENTER_RSP) == 100);
static_assert(sizeof(INVITE_ACTOR_ENTER_TEAM_RSP) == 52 && sizeof(JOIN_TEAM_RSP) == 44 && sizeof(LEADER_RESPONSE_JOIN_RSP) == 44);
static_assert(sizeof(TEAM_KICKOUT_RSP) == 28 && sizeof(TEAM_LEADER_CHANGE_RSP) == 28);
static_assert(sizeof(ACTOR_JOIN_TEAM_REQ) == 96 && sizeof(MEMBER_INVITE_ACTOR_ENTER_REQ) == 96);
static_assert(offsetof(ACTOR_JOIN_TEAM_REQ, team_id) == 88 && offsetof(INVITE_YOU_ENTER_TEAM_REQ, session_data) == 60);
static_assert(sizeof(TEAM_MEMBER_MINI_INFO) == 82 && sizeof(QUERY_TEAM_INFO_RSP) == 434);
static_assert(sizeof(TEAM_LEADER_START_FOLLOW_REQ) == 16 && sizeof(TEAM_LEADER_STOP_FOLLOW_REQ) == 16 &&
              sizeof(TEAM_MEMBER_STOP_FOLLOW) == 16);
static_assert(sizeof(TEAM_LEADER_START_FOLLOW_RSP) == 4 && sizeof(TEAM_MEMBER_FOLLOW_RSP_NOTIFY) == 20);
static_assert(sizeof(TEAM_BC_LEADER_STOP_FOLLOW) == 16 && sizeof(TEAM_ASK_MEMBER_FOLLOW_REQ) == 16);
static_assert(sizeof(TEAM_ASK_MEMBER_FOLLOW_RSP_RSP) == 4 && sizeof(TEAM_BC_LEADER_POS) == 24);
static_assert(sizeof(TEAM_BC_MEMBER_START_FOLLOW) == 16 && sizeof(TEAM_BC_MEMBER_STOP_FOLLOW) == 16);
static_assert(sizeof(TEAM_FOLLOW_SYNC) == 32 && offsetof(TEAM_FOLLOW_SYNC, follow_state) == 20);

// One category serves the team's texts, the platform's and those shown or formatted through the
// hooks.
constexpr int32_t kTeamTextCategory = 12;

// Turns a TeamSystem member into a plain function that fits a table row. The member is a template
// argument, so each one gives a function of its own and nothing has to be stored. The member's
// integer result is dropped. The team system must exist before messages arrive.
template <int32_t (TeamSystem::*Operation)(const NetMsgBody&)>
void ToTeam(const NetMsgBody& body) {
  (GetTeamSystem()->*Operation)(body);
}

void MateQuests(const NetMsgBody& body) {
  // Without a quest manager the lists are dropped.
  if (AxTeamMateQuestInfoManager* mates = GetTeamMateQuestInfoManager()) mates->OnActorQuests(body);
}
// A refused change: the lists are out of step; ask again while in a team.
void MateQuestChange(const NetMsgBody& body, bool add) {
  AxTeamMateQuestInfoManager* mates = GetTeamMateQuestInfoManager();
  // The body starts with the teammate's 8-byte id, followed by the quest id at 8.
  const uint64_t mate = body.U64(0);
  const int32_t quest = body.I32(8);
  // False when the manager refuses the change and also when there is no manager; both lead to the
  // request below.
  const bool applied = mates && (add ? mates->OnActorQuestAdd(mate, quest) : mates->OnActorQuestDel(mate, quest));
  // Outside a team there are no teammates to ask about, so a refused change is simply forgotten.
  // Inside one, the full lists are requested instead of repairing the single entry.
  if (!applied && GetTeamSystem()->IsInTeam()) GetTeamSystem()->RequestTeammateQuests();
}

// 9091 by whether the local player is in a team; 9101 by team_id (0: a proposal to form one).
void InviteActorEnterRsp(const NetMsgBody& body) {
  TeamSystem* team = GetTeamSystem();
  if (team->IsInTeam()) team->OnInviteActorEnterRspInTeam(body);
  else team->OnInviteActorEnterRsp(body);
}
void InviteYouEnterReq(const NetMsgBody& body) {
  TeamSystem* team = GetTeamSystem();
  // Zero is not an error here: it selects the box for forming a new team, any other id the
  // invitation into an existing one.
  if (body.U64(offsetof(INVITE_YOU_ENTER_TEAM_REQ, team_id)) != 0) team->ShowInviteBox(body);
  else team->ShowTeamUpBox(body);
}

// Each row holds a handler table, a message id and a function. Quest additions and removals share
// one function through small lambdas that fix its flag. The count must follow the rows, since a
// larger one would leave empty rows at the end.
constexpr std::array<ForwardRow, 33> kTeamRows{{
    {NetSystem::kGameTable, 9221, &ToTeam<&TeamSystem::OnInfo>},
    {NetSystem::kGameTable, 9231, &ToTeam<&TeamSystem::OnMemberSync>},
    {NetSystem::kGameTable, 9151, &ToTeam<&TeamSystem::OnBcJoin>},
    {NetSystem::kGameTable, 9261, &ToTeam<&TeamSystem::OnBcChangeTeamMemberOnlineState>},
    {NetSystem::kGameTable, 9211, &ToTeam<&TeamSystem::OnBcLeave>},
    {NetSystem::kGameTable, 9181, &ToTeam<&TeamSystem::OnBcKickout>},
    {NetSystem::kGameTable, 9071, &ToTeam<&TeamSystem::OnBcLeaderChange>},
    {NetSystem::kGameTable, 9041, &ToTeam<&TeamSystem::OnBcDismiss>},
    {NetSystem::kGameTable, 9201, &ToTeam<&TeamSystem::OnLeaveRsp>},
    {NetSystem::kGameTable, 9031, &ToTeam<&TeamSystem::OnDismissRsp>},
    {NetSystem::kGameTable, 9141, &ToTeam<&TeamSystem::OnEnterTeam>},
    {NetSystem::kGameTable, 9025, &ToTeam<&TeamSystem::OnFullSync>},
    {NetSystem::kGameTable, kTeamMateQuestsMessage, &MateQuests},
    {NetSystem::kGameTable, kTeamMateQuestAddMessage, [](const NetMsgBody& b) { MateQuestChange(b, true); }},
    {NetSystem::kGameTable, kTeamMateQuestDelMessage, [](const NetMsgBody& b) { MateQuestChange(b, false); }},
    {NetSystem::kGameTable, 9091, &InviteActorEnterRsp},
    {NetSystem::kGameTable, 9101, &InviteYouEnterReq},
    {NetSystem::kGameTable, 9061, &ToTeam<&TeamSystem::OnLeaderChangeRsp>},
    {NetSystem::kGameTable, 9121, &ToTeam<&TeamSystem::OnMemberInviteActorEnterReq>},
    {NetSystem::kGameTable, 9171, &ToTeam<&TeamSystem::OnKickoutRsp>},
    {NetSystem::kGameTable, 9272, &ToTeam<&TeamSystem::OnQueryTeamInfoRsp>},
    {NetSystem::kGameTable, 9281, &ToTeam<&TeamSystem::OnJoinTeamRsp>},
    {NetSystem::kGameTable, 9291, &ToTeam<&TeamSystem::OnActorJoinTeamReq>},
    {NetSystem::kGameTable, 9321, &ToTeam<&TeamSystem::OnLeaderResponseJoinRsp>},
    {NetSystem::kGameTable, 9341, &ToTeam<&TeamSystem::OnLeaderStartFollowRsp>},
    {NetSystem::kGameTable, 9342, &ToTeam<&TeamSystem::OnMemberFollowRspNotify>},
    {NetSystem::kGameTable, 9361, &ToTeam<&TeamSystem::OnBcLeaderStopFollow>},
    {NetSystem::kGameTable, 9371, &ToTeam<&TeamSystem::OnAskMemberFollowReq>},
    {NetSystem::kGameTable, 9381, &ToTeam<&TeamSystem::OnAskMemberFollowRspRsp>},
    {NetSystem::kGameTable, 9411, &ToTeam<&TeamSystem::OnBcLeaderPos>},
    {NetSystem::kGameTable, 9421, &ToTeam<&TeamSystem::OnBcMemberStartFollow>},
    {NetSystem::kGameTable, 9431, &ToTeam<&TeamSystem::OnBcMemberStopFollow>},
    {NetSystem::kGameTable, 9441, &ToTeam<&TeamSystem::OnFollowSync>},
}};

// The team-finding platform: answers by ret, notices as they come; nothing without the platform.
AxTeamPlatform* Platform() { return GetTeamSystem()->GetPlatform(); }
void PlatformEnterRsp(AxTeamPlatform& platform, const NetMsgBody& body) {
  const int32_t ret = body.I32(0);
  if (ret == 0) return platform.OnEnterRsp();
  // A failed entry puts the platform back to its initial state before the text is shown.
  platform.Reset();
  ShowGameErrorInfoNoArgs(kTeamTextCategory, ret);
}
void PlatformCancelRsp(AxTeamPlatform& platform, const NetMsgBody& body) {
  const int32_t ret = body.I32(0);
  // Only a successful cancellation resets the platform; after a failure its state stays as it was
  // and the player just sees the text.
  if (ret == 0) return platform.Reset();
  ShowGameErrorInfoNoArgs(kTeamTextCategory, ret);
}
void PlatformAgreeMatchRsp(AxTeamPlatform& platform, const NetMsgBody& body) {
  const int32_t ret = body.I32(0);
  if (ret == 0) return platform.OnAgreeMatchRsp();
  // A failed agreement cancels the match but does not reset the platform, unlike a failed entry.
  platform.CancelMatch();
  ShowGameErrorInfoNoArgs(kTeamTextCategory, ret);
}
void PlatformRejectMatchRsp(AxTeamPlatform& platform, const NetMsgBody& body) {
  const int32_t ret = body.I32(0);
  // Success changes nothing here. Only a failed rejection cancels the match locally and shows its
  // text.
  if (ret == 0) return;
  platform.CancelMatch();
  ShowGameErrorInfoNoArgs(kTeamTextCategory, ret);
}
void PlatformSystemLeave(AxTeamPlatform& platform, const NetMsgBody& body) {
  // The server has already ended the stay, so the reset does not depend on the code; the code only
  // decides whether a text follows.
  platform.Reset();
  if (const int32_t ret = body.I32(0)) ShowGameErrorInfoNoArgs(kTeamTextCategory, ret);
}
// Checks for the platform in one place, which lets the answers take a reference. Without a
// platform the message is dropped.
template <void (*Answer)(AxTeamPlatform&, const NetMsgBody&)>
void ToPlatform(const NetMsgBody& body) {
  if (AxTeamPlatform* platform = Platform()) Answer(*platform, body);
}

// The unary plus turns a lambda without captures into a plain function pointer, the form
// ToPlatform takes as its argument. A successful match needs nothing from its body and just resets
// the platform.
constexpr std::array<ForwardRow, 9> kPlatformRows{{
    {NetSystem::kGameTable, TEAM_PLATFORM_MSGID_ENTER_RSP, &ToPlatform<&PlatformEnterRsp>},
    {NetSystem::kGameTable, TEAM_PLATFORM_MSGID_CANCEL_RSP, &ToPlatform<&PlatformCancelRsp>},
    {NetSystem::kGameTable, TEAM_PLATFORM_MSGID_MATCH_RESULT_NOTIFY,
     &ToPlatform<+[](AxTeamPlatform& p, const NetMsgBody& b) { p.OnMatchResultNotify(b); }>},
    {NetSystem::kGameTable, TEAM_PLATFORM_MSGID_AGREE_NOTIFY, &ToPlatform<+[](AxTeamPlatform& p, const NetMsgBody& b) { p.OnAgreeNotify(b); }>},
    {NetSystem::kGameTable, TEAM_PLATFORM_MSGID_MATCH_FAIL_NOTIFY,
     &ToPlatform<+[](AxTeamPlatform& p, const NetMsgBody& b) { p.OnMatchFailNotify(b); }>},
    {NetSystem::kGameTable, TEAM_PLATFORM_MSGID_MATCH_SUCC_NOTIFY, &ToPlatform<+[](AxTeamPlatform& p, const NetMsgBody&) { p.Reset(); }>},
    {NetSystem::kGameTable, TEAM_PLATFORM_MSGID_AGREE_MATCH_RSP, &ToPlatform<&PlatformAgreeMatchRsp>},
    {NetSystem::kGameTable, TEAM_PLATFORM_MSGID_REJECT_MATCH_RSP, &ToPlatform<&PlatformRejectMatchRsp>},
    {NetSystem::kGameTable, TEAM_PLATFORM_MSGID_SYSTEM_LEAVE_NOTIFY, &ToPlatform<&PlatformSystemLeave>},
}};

// The kind is tested before the cast, as a unit may be something other than a character. An
// unknown id and a unit of another kind both give null.
Man* CharacterOf(uint64_t id) {
  Unit* unit = FindUnitById(id);
  return unit && unit->IsMan() ? static_cast<Man*>(unit) : nullptr;
}
}  // namespace

// These three take raw bytes for direct callers and share their work with the table rows, so both
// ways behave alike.
void On_QMI_RSP_ACTOR_QUESTS(const void* body, int length) { MateQuests(NetMsgBody(body, length)); }
void On_QMI_RSP_ACTOR_QUEST_ADD(const void* body, int length) { MateQuestChange(NetMsgBody(body, length), true); }
void On_QMI_RSP_ACTOR_QUEST_DEL(const void* body, int length) { MateQuestChange(NetMsgBody(body, length), false); }

// Works on a copy of the current hooks: the members set here are replaced, the others keep their
// values, and the copy is stored at the end. Starting from an empty record would erase the panels'
// part. The lambdas capture nothing and look up managers and units at each call, so they hold no
// pointer that could outlive the world.
void InstallTeamWorldHooks() {
  // The panels' part is the interface's (InstallTeamPanelHooks).
  TeamWorldHooks hooks = GetTeamWorldHooks();
  hooks.showTextByKey = [](const char* key, const char* const* args, int32_t count) {
    ShowGameErrorInfoByKey(kTeamTextCategory, key, args, count);
  };
  hooks.showTextByCode = [](int32_t code) { ShowGameErrorInfoNoArgs(kTeamTextCategory, code); };
  // Gives two answers. The result is true for a unit of any kind, while leaving can be true only
  // for a character. A found unit that is not a character gives true with leaving false; an
  // unknown id gives false for both. The caller may pass null for leaving.
  hooks.findCharacter = [](uint64_t id, bool* leaving) {
    Unit* unit = FindUnitById(id);
    if (leaving) *leaving = unit && unit->IsMan() && static_cast<Man*>(unit)->IsLeavingView();
    return unit != nullptr;
  };
  hooks.updateCharacterName = [](uint64_t id) {
    // An id without a character in view is ignored.
    if (Man* man = CharacterOf(id)) man->UpdateNameFromInfo();
  };
  hooks.characterIds = [] {
    MainWorldState* world = MainWorldState::Instance();
    ManMng* players = world ? world->GetPlayerManager() : nullptr;
    // Outside the world, or without a player manager, the list is empty.
    return players ? players->GetIdList() : std::vector<uint64_t>();
  };
  hooks.hasMateQuests = [](uint64_t id) {
    AxTeamMateQuestInfoManager* mates = GetTeamMateQuestInfoManager();
    // A missing manager counts as having no quests for the teammate.
    return mates && mates->Find(id) != nullptr;
  };
  hooks.removeMateQuests = [](uint64_t id) {
    if (AxTeamMateQuestInfoManager* mates = GetTeamMateQuestInfoManager()) mates->RemoveMate(id);
  };
  hooks.clearMateQuests = [] {
    if (AxTeamMateQuestInfoManager* mates = GetTeamMateQuestInfoManager()) mates->Clear();
  };
  hooks.endTeamVoiceChannel = &CBrisanSys::EndTeamVoiceChannel;
  hooks.showTextByCodeWithArg = [](int32_t code, const char* arg) {
    // The text function expects an array of arguments, so the single one is wrapped; the array
    // lives until the call returns.
    const char* args[1] = {arg};
    ShowGameErrorInfo(kTeamTextCategory, code, args, 1);
  };
  // Builds the text and returns it without showing it, for callers that place it somewhere
  // themselves.
  hooks.formatTextByKey = [](const char* key, const char* const* args, int32_t count) {
    std::string text;
    FormatGameErrorText(text, kTeamTextCategory, key, args, count);
    return text;
  };
  hooks.currentTargetId = []() -> uint64_t {
    Man* self = CharacterOf(GetMainPlayerId());
    // 0 stands for no player character.
    return self ? self->GetTargetId() : 0;
  };
  hooks.characterPosition = [](uint64_t id, float* x, float* y) {
    Unit* unit = FindUnitById(id);
    // On false the two outputs are left untouched, so the caller must test the result before using
    // them. On true both are written and must not be null; the height is left out.
    if (!unit) return false;
    const GePoint3 at = unit->GetPosition();
    *x = at.x;
    *y = at.y;
    return true;
  };
  hooks.moveLocalPlayerTo = [](float x, float y) {
    Man* self = CharacterOf(GetMainPlayerId());
    // Without a player character the request is dropped.
    if (!self) return;
    SpellTargetDesc target;
    target.kind = SpellTargetDesc::kPoint;
    // Only the ground position is known, so the height is given as 0.
    target.point = GePoint3{x, y, 0.0f};
    self->StartTargetTracking(target, 1, uint32_t(-9));
  };
  // Until this call the changes exist only in the local copy; a hook assigned after it would have
  // no effect.
  SetTeamWorldHooks(hooks);
}

void BindTeamHandlers(NetSystem& net) {
  // Installed before the handlers are bound, so that the first team message already finds its
  // hooks in place.
  InstallTeamWorldHooks();
  BindRows<kTeamRows, RunForwardRow>(net);
  BindRows<kPlatformRows, RunForwardRow>(net);
}
