// The download tables of "GameScript": the static facade NdlsPriority over the download glue's
// priority of each request kind (0..24) and the throttle's fifteen parameters (0..14). Outside
// its range an index stores nothing and reads the table's default.
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "engine/fs/ndls/GeFileStateMgrNdls.h"
#include "engine/scriptbind/ScriptBindModuleDecl.h"

void DeclareGameScriptDownloadPriorityBindings(ScriptBindModuleDecl& m) {
  using N = NdlsPriority;
  m.Class<N>("NdlsPriority", "_p_NdlsPriority", "NdlsPriority *").Constructor<>("NdlsPriority::NdlsPriority()");
  m.Function<&N::SetPriority>("NdlsPriority_SetPriority", "NdlsPriority::SetPriority(eDownloadPriority,int)");
  m.Function<&N::GetPriority>("NdlsPriority_GetPriority", "NdlsPriority::GetPriority(eDownloadPriority)");
  m.Function<&N::SetMacro>("NdlsPriority_SetMacro", "NdlsPriority::SetMacro(eDownloadMacro,int)");
  m.Function<&N::GetMacro>("NdlsPriority_GetMacro", "NdlsPriority::GetMacro(eDownloadMacro)");
}
