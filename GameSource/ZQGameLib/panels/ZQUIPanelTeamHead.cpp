#include "GameSource/ZQGameLib/panels/ZQUIPanelTeamHead.h"

#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "GameSource/ZQGameLib/social/TeamSystem.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "engine/modules/GeLuaCall.h"

void ZQUIPanelTeamHead::ShowTeammateMenu(uint64_t roleId, int32_t x, int32_t y) {
  if (roleId == 0) {
    const TeamWorldHooks& hooks = GetTeamWorldHooks();
    roleId = hooks.currentTargetId ? hooks.currentTargetId() : 0;
    if (roleId == 0) return;
  }
  if (roleId == GetMainPlayerId() || FindNPCData(roleId)) return;
  const GeBaseInfoData* base = FindBaseInfoData(roleId);
  if (!base) return;
  const TeamSystem* team = GetTeamSystem();
  const TeamMemberEntry* mate = team ? team->FindMember(roleId, kTeamSelectMembers) : nullptr;
  if (mate && mate->headPos >= 0 && mate->headPos <= 3) {
    m_lastFrameMenu = FrameMenu{mate->headPos, x, y};
    ++m_frameMenus;
    return;
  }
  GeLuaCall("AxTeamShowTeamMenu")
      .Invoke(nullptr, nullptr, 1, -1, GeLuaCopy<AxIdType>{AxIdType::FromValue(roleId), "struct AxIdType *"},
              base->GetName().c_str(), x, y);
}
