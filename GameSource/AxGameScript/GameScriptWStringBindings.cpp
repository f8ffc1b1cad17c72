// The length of a text in wide characters.
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/AxGameScript/export/AxUtilityFunctions.h"
#include "engine/scriptbind/ScriptBindModuleDecl.h"

void DeclareGameScriptWStringBindings(ScriptBindModuleDecl& m) {
  m.Function<&AxGetWStringLength>("AxGetWStringLength(char const *)");
}
