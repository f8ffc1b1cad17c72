// AxSetTargetId: the main player's target by id.
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/AxGameScript/export/AxExportSteering.h"
#include "engine/scriptbind/ScriptBindModuleDecl.h"

void DeclareGameScriptTargetBindings(ScriptBindModuleDecl& m) {
  m.Function<&AxSetTargetId>("AxSetTargetId(AxIdType)");
}
