// Process entry of the client. The program takes no command-line options of its own.
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "engine/app/GeApplication.h"
#include "engine/modules/GeConsoleLog.h"
#include "engine/modules/PendingModules.h"
#include "engine/util/GeLog.h"

int main() {
  // Start-up failures are written to the terminal until the scripts install their hook.
  SetLogHook(ConsoleLogHook);
  GeApplicationImpl::SetBuiltinGameModuleFactory(CreateBuiltinGameModule);
  SetLaunchFetcher(ReceiveLaunchInfo);
  AxScriptsManager::SetModuleOpener(luaopen_GameScript);
  const int result = GeWinMain();
  ReleaseLaunchInfo();
  return result;
}
