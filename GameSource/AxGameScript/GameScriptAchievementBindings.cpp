// The achievement functions of "GameScript": an achievement's name, whether the player completed
// it, and opening the achievement panel at the latest completed step of its series.
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/AxGameScript/export/AxExportDebug.h"
#include "GameSource/ZQGameLib/quests/AxAchRequire.h"
#include "GameSource/ZQGameLib/quests/AxAchievements.h"
#include "engine/scriptbind/ScriptBindModuleDecl.h"

namespace {

// The name lives in the achievement table, which outlives the call.
const char* AxGetAchvName(int id) { return AxAchModelRef(int64_t(id)).GetName(); }
bool AxRoleAchvFinished(int id) { return AxAchModelRef(int64_t(id)).IsCompleted(); }
void AxOpenSelfAchv(int id) { AxAchModelRef(int64_t(id)).OpenLatestInSeries(); }
unsigned int StatisticContinous(int id) { return AxGetRoleStatisticContinousValueById(id); }
unsigned int StatisticDiscrete(int id) { return AxGetRoleStatisticDiscreteValueById(id); }
unsigned int KillCount() { return AxGetRoleKillCount(); }

}  // namespace

void DeclareGameScriptAchievementBindings(ScriptBindModuleDecl& m) {
  m.Function<&AxGetAchvName>("AxGetAchvName(int)");
  m.Function<&AxRoleAchvFinished>("AxRoleAchvFinished(int)");
  m.Function<&AxOpenSelfAchv>("AxOpenSelfAchv(int)");
  m.Function<&AxAchvShowMurmurBtn>("AxAchvShowMurmurBtn(unsigned int)");
  m.Function<&StatisticContinous>("AxGetRoleStatisticContinousValueById(int)");
  m.Function<&StatisticDiscrete>("AxGetRoleStatisticDiscreteValueById(int)");
  m.Function<&KillCount>("AxGetRoleKillCount()");
}
