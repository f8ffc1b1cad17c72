// The steering functions of "GameScript" bound so far: the NPC pick and the distance to a
// character, the interface and other-player switches.
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/AxGameScript/export/AxExportOverlay.h"
#include "GameSource/AxGameScript/export/AxExportSteering.h"
#include "engine/scriptbind/ScriptBindModuleDecl.h"

void DeclareGameScriptSteeringBindings(ScriptBindModuleDecl& m) {
  m.Function<&AxPickNpcById>("AxPickNpcById(AxIdType)");
  m.Function<&AxGetPlayerDistance>("AxGetPlayerDistance(AxIdType)");
  m.Function<&AxSwitchAllUIVisible>("AxSwitchAllUIVisible()");
  m.Function<&AxSwitchHideOtherPlayer>("AxSwitchHideOtherPlayer()");
}
