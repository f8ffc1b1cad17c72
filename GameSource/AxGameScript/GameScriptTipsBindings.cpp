// The item tooltip functions of "GameScript": reloading the tooltip layouts.
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/ZQGameLib/items/AxItemTips.h"
#include "engine/scriptbind/ScriptBindModuleDecl.h"

void DeclareGameScriptTipsBindings(ScriptBindModuleDecl& m) {
  m.Function<&ReloadTipsLayout>("ReloadTipsLayout()");
}
