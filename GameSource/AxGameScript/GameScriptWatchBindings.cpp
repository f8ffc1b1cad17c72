// The watched actors, the light and fog update switch and the scene-environment file of
// "GameScript".
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/AxGameScript/export/AxExportWatch.h"
#include "engine/scriptbind/ScriptBindModuleDecl.h"

namespace {

AxIdType WatchActorId(int type) { return AxGetWatchActorId(ActorWatchType(type)); }

}  // namespace

void DeclareGameScriptWatchBindings(ScriptBindModuleDecl& m) {
  m.Function<&WatchActorId>("AxGetWatchActorId(ActorWatchType)");
  m.Function<&AxSetUpdateCurrFogLight>("AxSetUpdateCurrFogLight(bool)");
  m.Function<&AxGetCurrentSceneEnvFile>("AxGetCurrentSceneEnvFile()");
}
