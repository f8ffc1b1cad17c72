/*
 * Gives scripts the ids of watched actors, a switch for the sun fog's region following, and the
 * header text of the current map's logic file. Each function reads the session's current state at
 * the call, and a missing player, mate, map or fog leads to an empty answer or no action.
 */
#include "GameSource/AxGameScript/export/AxExportWatch.h"

#include <string>

#include "GameSource/ZQGameLib/navigation/AxMapLogic.h"
#include "GameSource/ZQGameLib/navigation/MapLogicFiles.h"
#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "GameSource/ZQGameLib/session/MainWorld.h"
#include "GameSource/ZQGameLib/social/TeamSystem.h"
#include "engine/scene/GeSunLightFog.h"

AxIdType AxGetWatchActorId(ActorWatchType type) {
  switch (type) {
    case AWT_PLAYER: return AxIdType::FromValue(GetMainPlayerId());
    case AWT_TARGET: return AxIdType::FromValue(GetMainPlayer() ? GetMainPlayerTargetId() : 0);
    case AWT_TEAM1:
    case AWT_TEAM2:
    case AWT_TEAM3:
    case AWT_TEAM4: {
      // The enum value becomes a zero-based head position: AWT_TEAM1 (2) asks for 0, AWT_TEAM4 (5)
      // for 3.
      const TeamMemberEntry* mate = GetTeamSystem()->FindMemberByHeadPos(int32_t(type) - AWT_TEAM1, kTeamSelectMembers);
      return AxIdType::FromValue(mate ? mate->id : 0);
    }
  }
  return AxIdType();
}

void AxSetUpdateCurrFogLight(bool on) {
  AxMapLogic* logic = GetCurrentMapLogic();
  GeSunLightFog* fog = logic ? logic->GetSunFog() : nullptr;
  if (fog) fog->SetFollowRegions(on);
}

const char* AxGetCurrentSceneEnvFile() {
  // Static because the returned pointer refers to this string's own text.
  static std::string result;
  const MainWorldState* world = MainWorldState::Instance();
  result = world ? ReadMapLogicHeader(world->GetMapFolder()) : std::string();
  return result.c_str();
}
