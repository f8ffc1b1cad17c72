// The instance functions of "GameScript": entering and leaving, the entry's level and delay, the
// instance's name and the NPC entry's map, the seconds left.
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/AxGameScript/export/AxExportInstance.h"
#include "engine/scriptbind/ScriptBindModuleDecl.h"

void DeclareGameScriptInstanceBindings(ScriptBindModuleDecl& m) {
  m.Function<&AxEnterInstance>("AxEnterInstance()");
  m.Function<&AxLeaveInstance>("AxLeaveInstance()");
  m.Function<&AxSendInstanceEnterInfoReq>("AxSendInstanceEnterInfoReq(int)");
  m.Function<&AxSetEnterInstanceLevel>("AxSetEnterInstanceLevel(int)");
  m.Function<&AxSetEnterInstanceTime>("AxSetEnterInstanceTime(float)");
  m.Function<&AxGetInstanceName>("AxGetInstanceName(int)");
  m.Function<&GetInstanceMapID>("GetInstanceMapID()");
}
