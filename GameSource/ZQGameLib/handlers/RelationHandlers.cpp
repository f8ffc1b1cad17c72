#include "GameSource/ZQGameLib/handlers/RelationHandlers.h"

#include <array>

#include "GameSource/ZQGameLib/handlers/GameErrorTexts.h"
#include "GameSource/ZQGameLib/handlers/HandlerRows.h"
#include "GameSource/ZQGameLib/items/AxNameRules.h"
#include "GameSource/ZQGameLib/session/MainWorld.h"
#include "GameSource/ZQGameLib/social/AxSocialSystems.h"
#include "GameSource/ZQGameLib/units/Man.h"
#include "GameSource/ZQGameLib/units/UnitManagers.h"
#include "net/NetSystem.h"

namespace {
template <void (RelationSystem::*Operation)(const NetMsgBody&)>
void ToRelation(const NetMsgBody& body) {
  (GetRelationSystem()->*Operation)(body);
}
template <void (TitleSystem::*Operation)(const NetMsgBody&)>
void ToTitle(const NetMsgBody& body) {
  (GetTitleSystem()->*Operation)(body);
}

constexpr std::array<ForwardRow, 14> kRelationRows{{
    {NetSystem::kGameTable, 4711, &ToRelation<&RelationSystem::OnSyncFriendList>},
    {NetSystem::kGameTable, 4721, &ToRelation<&RelationSystem::OnSyncInstableFriendList>},
    {NetSystem::kGameTable, 4731, &ToRelation<&RelationSystem::OnSyncEnemyPlayerList>},
    {NetSystem::kGameTable, 4741, &ToRelation<&RelationSystem::OnSyncMutePlayerList>},
    {NetSystem::kGameTable, 4671, &ToRelation<&RelationSystem::OnShowPlayerInfomationRsp>},
    {NetSystem::kGameTable, 4811, &ToRelation<&RelationSystem::OnBroadcastMoodToFriend>},
    {NetSystem::kGameTable, 4851, &ToRelation<&RelationSystem::OnEnemyOnlineStateRsp>},
    {NetSystem::kGameTable, 2140, &ToRelation<&RelationSystem::OnMapGetActorRes>},
    {NetSystem::kGameTable, 4601, &ToRelation<&RelationSystem::OnAddFriendRsp>},
    {NetSystem::kGameTable, 4791, &ToRelation<&RelationSystem::OnTellRmFriend>},
    {NetSystem::kGameTable, 1102, &ToTitle<&TitleSystem::OnTitleData>},
    {NetSystem::kGameTable, 1100, &ToTitle<&TitleSystem::OnAcquireTitle>},
    {NetSystem::kGameTable, 1103, &ToTitle<&TitleSystem::OnDeleteTitle>},
    {NetSystem::kGameTable, 1104, &ToTitle<&TitleSystem::OnSelectTitle>},
}};
}  // namespace

void InstallSocialWorldHooks() {
  SocialWorldHooks hooks = GetSocialWorldHooks();
  hooks.showTextByKey = &ShowGameErrorInfoByKey;
  hooks.showTextByCode = &ShowGameErrorInfo;
  hooks.checkName = &AxCheckNameValidImpl;
  hooks.updateCharacterName = [](uint64_t id) {
    Unit* unit = FindUnitById(id);
    if (unit && unit->IsMan()) static_cast<Man*>(unit)->UpdateNameFromInfo();
  };
  SetSocialWorldHooks(hooks);
}

void BindRelationHandlers(NetSystem& net) {
  InstallSocialWorldHooks();
  BindRows<kRelationRows, RunForwardRow>(net);
}
