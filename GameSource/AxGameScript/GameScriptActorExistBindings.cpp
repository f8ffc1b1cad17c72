// AxIsActorExist: the character test of the units under its second name.
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/AxGameScript/export/AxExportUnit.h"
#include "engine/scriptbind/ScriptBindModuleDecl.h"

void DeclareGameScriptActorExistBindings(ScriptBindModuleDecl& m) {
  m.Function<&AxIsUnitExist>("AxIsActorExist", "AxIsActorExist(AxIdType)");
}
