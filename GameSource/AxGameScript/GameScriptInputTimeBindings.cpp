// AxTimeGetTime (the multimedia clock in milliseconds) and AxGetMouseWheelData (the wheel's
// DWORD read back as a signed delta).
#include <cstdint>

#include "GameSource/AxGameScript/GameScriptModule.h"
#include "engine/scriptbind/ScriptBindModuleDecl.h"
#include "platform/win32/winkernel.h"

namespace {
DWORD TimeGetTime() { return timeGetTime(); }
int32_t MouseWheelData(DWORD data) { return static_cast<int32_t>(data); }
}  // namespace

void DeclareGameScriptInputTimeBindings(ScriptBindModuleDecl& m) {
  m.Function<&TimeGetTime>("AxTimeGetTime()");
  m.Function<&MouseWheelData>("AxGetMouseWheelData(DWORD)");
}
