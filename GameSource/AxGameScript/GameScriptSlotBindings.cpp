// The item slot and frame animation functions the sample world's scripts use.
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/AxGameScript/export/AxContainerFunctions.h"
#include "GameSource/AxGameScript/export/AxModelWindowFunctions.h"
#include "engine/scriptbind/ScriptBindModuleDecl.h"

// Hands four exported functions to the script module as they are, with no wrapper and no state. If
// a parameter list changes, the signature text beside it has to change too.
void DeclareGameScriptSlotBindings(ScriptBindModuleDecl& m) {
  m.Function<&AxContainerSetItemById>("AxContainerSetItemById(unsigned int,int)");
  m.Function<&AxContainerSetNum>("AxContainerSetNum(unsigned int,int)");
  m.Function<&AxContainerStartCD>("AxContainerStartCD(unsigned int,float,float)");
  m.Function<&AxPlayAniImage>("AxPlayAniImage(unsigned int,int,int)");
}
