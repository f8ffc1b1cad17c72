// AxIsActorExist: the character test of the units under its second name; the units' world and
// screen positions.
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/AxGameScript/export/AxExportUnit.h"
#include "engine/scriptbind/ScriptBindModuleDecl.h"

void DeclareGameScriptActorExistBindings(ScriptBindModuleDecl& m) {
  m.Function<&AxIsUnitExist>("AxIsActorExist", "AxIsActorExist(AxIdType)");
  m.Function<&AxGetUnitPos>("AxGetUnitPos(AxIdType)");
  m.Function<&AxGetUnitCenterScreenPos>("AxGetUnitCenterScreenPos(AxIdType,GePoint &)");
}
