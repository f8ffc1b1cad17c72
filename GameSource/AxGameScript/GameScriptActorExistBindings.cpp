// AxIsActorExist: the character test of the units under its second name; the units' world and
// screen positions; the monsters around the main player.
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/AxGameScript/export/AxExportUnit.h"
#include "engine/scriptbind/ScriptBindModuleDecl.h"

void DeclareGameScriptActorExistBindings(ScriptBindModuleDecl& m) {
  m.Function<&AxIsUnitExist>("AxIsActorExist", "AxIsActorExist(AxIdType)");
  m.Function<&AxGetUnitPos>("AxGetUnitPos(AxIdType)");
  m.Function<&AxGetUnitCenterScreenPos>("AxGetUnitCenterScreenPos(AxIdType,GePoint &)");
  // The monsters' ids within the radius of the main player, taken as it is.
  m.Functions({ScriptBindFnAt(&AxGetMonsterListByRange, "AxGetMonsterListByRange(float)")});
}
