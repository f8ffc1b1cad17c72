/*
 * Fills a set of callbacks through which the substitute system reads the game's state, then hands
 * the set over in one call. The callbacks capture nothing and look their source up each time they
 * run, so they follow managers that come and go between calls.
 */
#include "GameSource/ZQGameModule/SubstituteWorldHooks.h"

#include <cstdint>

#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "GameSource/ZQGameLib/quests/AxAchievements.h"
#include "GameSource/ZQGameLib/quests/AxQuestManagers.h"
#include "GameSource/ZQGameLib/quests/ZQQuestInstanceManager.h"
#include "GameSource/ZQGameLib/session/AxEnterWorldValues.h"
#include "GameSource/ZQGameLib/session/MainWorld.h"
#include "GameSource/ZQGameLib/systems/AxSubstituteSystem.h"
#include "GameSource/ZQGameLib/tables/GeBaseInfoData.h"

void InstallSubstituteWorldHooks() {
  AxSubstituteWorld world;
  world.mapUid = [] { return GetEnterWorldValues().instanceUid; };
  // A running circle quest of the same series (table 29) as the argument's.
  world.hasQuestOfGroup = [](int32_t questId) {
    const ZQQuestInstanceManager* quests = GetActiveQuestInstanceManager();
    return quests && quests->FindActiveCircleOfType(questId) != -1;
  };
  world.questState = [](int32_t questId) {
    const ZQQuestInstanceManager* quests = GetActiveQuestInstanceManager();
    // A missing manager answers -1, so the caller needs no test of its own.
    return quests ? quests->GetStatusOf(questId) : -1;
  };
  world.inTowerInstance = [] {
    const AxTTTSystem* tower = GetTTTSystem();
    return tower && tower->IsInTTTInstance();
  };
  world.achievementDone = [](int32_t achievementId) { return AxAchModelRef(int64_t(achievementId)).IsCompleted(); };
  world.roleLevel = [] {
    const GeBaseInfoData* base = FindBaseInfoData(GetMainPlayerId());
    // Level 0 stands for a role whose base record does not exist yet.
    return base ? int32_t(base->GetLevel()) : 0;
  };
  world.todoEntry = [](int32_t todoId, int32_t& state, bool& hasFirstValue) {
    const AxToDoListMgr* todo = GetToDoListMgr();
    int32_t first = -1;
    if (!todo || !todo->GetEntry(todoId, state, first)) return false;
    // A first value of -1 counts as none. The flag is written only on success, so the caller may
    // read it only after true.
    hasFirstValue = first != -1;
    return true;
  };
  SetSubstituteWorld(world);
}
