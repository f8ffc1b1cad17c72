// AxSetTargetId: the main player's target by id; the scene target arrow by id or point.
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/AxGameScript/export/AxExportSteering.h"
#include "engine/scriptbind/ScriptBindModuleDecl.h"

void DeclareGameScriptTargetBindings(ScriptBindModuleDecl& m) {
  m.Function<&AxSetTargetId>("AxSetTargetId(AxIdType)");
  m.Function<&AxSetSceneTargetById>("AxSetSceneTargetById(AxIdType,char const *)");
  m.Function<&AxSetSceneTargetByPos>("AxSetSceneTargetByPos(GePoint3 const &,char const *)");
  m.Function<&AxClearSceneTarget>("AxClearSceneTarget()");
}
