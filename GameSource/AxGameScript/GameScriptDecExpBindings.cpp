// AxGetDecExpByLevel: the level's experience decrease as a new id object.
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/AxGameScript/export/AxExportRole.h"
#include "engine/scriptbind/ScriptBindModuleDecl.h"

namespace {
AxIdType DecExpByLevel(int level) { return AxGetDecExpByLevel(level); }
}  // namespace

void DeclareGameScriptDecExpBindings(ScriptBindModuleDecl& m) {
  m.Function<&DecExpByLevel>("AxGetDecExpByLevel(int)");
}
