// The transfer-count panel and the loading screen's state.
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/AxGameScript/export/AxPanelFunctions.h"
#include "engine/scriptbind/ScriptBindModuleDecl.h"

void DeclareGameScriptLoadingPanelBindings(ScriptBindModuleDecl& m) {
  m.Function<&ShowTransCountPanel>("ShowTransCountPanel()");
  m.Function<&AxIsShowLoading>("AxIsShowLoading()");
}
