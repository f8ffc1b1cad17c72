// The NPC function menu of "GameScript" and the help tips at links and items.
#include <string>

#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/AxGameScript/export/AxExportNpcFunc.h"
#include "engine/scriptbind/ScriptBindModuleDecl.h"

namespace {
// Gives scripts the NPC menu queries and the two help tips; the title query alone passes through a
// wrapper, which turns a null title into an empty string.
std::string NPCFuncTitle(int funcId) {
  const char* title = AxGetNPCFuncTitle(funcId);
  // A std::string must not be built from a null pointer, hence the test. A script sees the same
  // empty string for a null title and for a blank one.
  return title ? std::string(title) : std::string();
}
}  // namespace

void DeclareGameScriptNpcFuncBindings(ScriptBindModuleDecl& m) {
  m.Function<&AxGetTalkNPCId>("AxGetTalkNPCId()");
  m.Function<&NPCFuncTitle>("AxGetNPCFuncTitle(int)");
  m.Function<&AxGetNPCFuncParam>("AxGetNPCFuncParam(int,int)");
  m.Function<&AxFireNPCEntryFunc>("AxFireNPCEntryFunc(int)");
  m.Function<&AxGetCurrentNpcFuncValid>("AxGetCurrentNpcFuncValid(int)");
  m.Function<&HelpTipPopupAndPointAtLink>(
      "HelpTipPopupAndPointAtLink(char const *,char const *,int,int,bool,bool,int,unsigned int,bool)");
  m.Function<&HelpTipPopupAndPointAtItem>(
      "HelpTipPopupAndPointAtItem(int,bool,char const *,bool,bool,int,unsigned int,bool)");
}
