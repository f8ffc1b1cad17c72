// The unit help tip of "GameScript": the source is a number (0 the characters, 1 the entities).
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/AxGameScript/export/AxExportNpcFunc.h"
#include "engine/scriptbind/ScriptBindModuleDecl.h"

void DeclareGameScriptHelpTipBindings(ScriptBindModuleDecl& m) {
  m.Function<&HelpTipPopupAndPointAtUnit>(
      "HelpTipPopupAndPointAtUnit(AxIdType,AxHelpTipUnitTarget,char const *,float,float,bool,bool,int,unsigned int,bool)");
}
