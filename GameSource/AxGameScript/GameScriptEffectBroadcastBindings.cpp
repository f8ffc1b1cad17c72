// The effect broadcast window's text in a style.
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/AxGameScript/export/AxGameTextFunctions.h"
#include "engine/scriptbind/ScriptBindModuleDecl.h"

void DeclareGameScriptEffectBroadcastBindings(ScriptBindModuleDecl& m) {
  m.Function<&ModifyEffectBroadcastText>(
      "ModifyEffectBroadcastText(unsigned int,std::string const &,std::string const &)");
}
