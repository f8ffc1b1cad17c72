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
static_assert(sizeof(TEAM_MEMBER_INFO) == 4889 && sizeof(TEAM_INFO) == 24465 && sizeof(TEAM_SYNC_PRO) == 239);
static_assert(sizeof(WATCH_ACTOR_INFO_REQ) == 53 && sizeof(WATCH_ACTOR_INFO_RSP) == 18491);
static_assert(sizeof(REQ_ACTOR_QUESTS) == 44 && sizeof(ACTOR_QUEST_LIST) == 112);
static_assert(offsetof(WATCH_ACTOR_INFO_RSP, need_info_count) == 4510);

constexpr int32_t kTeamTextCategory = 12;

template <int32_t (TeamSystem::*Operation)(const NetMsgBody&)>
void ToTeam(const NetMsgBody& body) {
  (GetTeamSystem()->*Operation)(body);
}

void MateQuests(const NetMsgBody& body) {
  if (AxTeamMateQuestInfoManager* mates = GetTeamMateQuestInfoManager()) mates->OnActorQuests(body);
}
// A refused change: the lists are out of step; ask again while in a team.
void MateQuestChange(const NetMsgBody& body, bool add) {
  AxTeamMateQuestInfoManager* mates = GetTeamMateQuestInfoManager();
  const uint64_t mate = body.U64(0);
  const int32_t quest = body.I32(8);
  const bool applied = mates && (add ? mates->AddQuest(mate, quest) : mates->RemoveQuest(mate, quest));
  if (!applied && GetTeamSystem()->IsInTeam()) GetTeamSystem()->RequestTeammateQuests();
}

constexpr std::array<ForwardRow, 15> kTeamRows{{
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
}};

Man* CharacterOf(uint64_t id) {
  Unit* unit = FindUnitById(id);
  return unit && unit->IsMan() ? static_cast<Man*>(unit) : nullptr;
}
}  // namespace

void On_QMI_RSP_ACTOR_QUESTS(const void* body, int length) { MateQuests(NetMsgBody(body, length)); }
void On_QMI_RSP_ACTOR_QUEST_ADD(const void* body, int length) { MateQuestChange(NetMsgBody(body, length), true); }
void On_QMI_RSP_ACTOR_QUEST_DEL(const void* body, int length) { MateQuestChange(NetMsgBody(body, length), false); }

void InstallTeamWorldHooks() {
  // The panels' part is the interface's (InstallTeamPanelHooks).
  TeamWorldHooks hooks = GetTeamWorldHooks();
  hooks.showTextByKey = [](const char* key, const char* const* args, int32_t count) {
    ShowGameErrorInfoByKey(kTeamTextCategory, key, args, count);
  };
  hooks.showTextByCode = [](int32_t code) { ShowGameErrorInfoNoArgs(kTeamTextCategory, code); };
  hooks.findCharacter = [](uint64_t id, bool* leaving) {
    Unit* unit = FindUnitById(id);
    if (leaving) *leaving = unit && unit->IsMan() && static_cast<Man*>(unit)->IsLeavingView();
    return unit != nullptr;
  };
  hooks.updateCharacterName = [](uint64_t id) {
    if (Man* man = CharacterOf(id)) man->UpdateNameFromInfo();
  };
  hooks.characterIds = [] {
    MainWorldState* world = MainWorldState::Instance();
    ManMng* players = world ? world->GetPlayerManager() : nullptr;
    return players ? players->GetIdList() : std::vector<uint64_t>();
  };
  hooks.hasMateQuests = [](uint64_t id) {
    AxTeamMateQuestInfoManager* mates = GetTeamMateQuestInfoManager();
    return mates && mates->Find(id) != nullptr;
  };
  hooks.removeMateQuests = [](uint64_t id) {
    if (AxTeamMateQuestInfoManager* mates = GetTeamMateQuestInfoManager()) mates->RemoveMate(id);
  };
  hooks.clearMateQuests = [] {
    if (AxTeamMateQuestInfoManager* mates = GetTeamMateQuestInfoManager()) mates->Clear();
  };
  hooks.endTeamVoiceChannel = &CBrisanSys::EndTeamVoiceChannel;
  SetTeamWorldHooks(hooks);
}

void BindTeamHandlers(NetSystem& net) {
  InstallTeamWorldHooks();
  BindRows<kTeamRows, RunForwardRow>(net);
}
