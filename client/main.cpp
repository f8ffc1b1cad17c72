// Process entry of the client. The program takes no command-line options of its own.
#include "GameSource/AxGameScript/AxScriptsManager.h"
#include "client/RunScript.h"
#include "client/SamplePulldown.h"
#include "GameSource/ZQGameLib/handlers/LoginHandlers.h"
#include "GameSource/ZQGameLib/session/AxMicroDownloadInfoReporter.h"
#include "GameSource/ZQGameLib/session/BrisanSso.h"
#include "GameSource/ZQGameLib/session/EngineHooks.h"
#include "GameSource/ZQGameModule/ZQGameModule.h"
#include "engine/app/GeApplication.h"
#include "engine/modules/GeConsoleLog.h"
#include "engine/modules/PendingModules.h"
#include "engine/util/GeLog.h"
#include "net/LaunchInfo.h"
#include "net/rkas/RkasReportSink.h"
#include "platform/selproxy/SelProxy.h"
#include "ui/framework/GeUIModuleImpl.h"

namespace {

// The launch hand-off as start-up reads it.
class LaunchHandoff final : public GeLaunchContext {
public:
  bool Receive() override { return ReceiveLaunchInfo(); }
  std::string GetLauncherText() override { return LaunchInfo::GetLauncherText(); }
  uint32_t GetUserId() override { return launch_layout::ReadU32(LaunchInfo::Get(), launch_layout::kUserId); }
  void NotifyLauncherStarted() override { ::NotifyLauncherStarted(); }
};

// After each frame: the sample's hook, then the run script's step.
void OnClientFrame(float seconds) {
  SamplePulldownFrame();
  RunScriptFrame(seconds);
}

}  // namespace

int main() {
  // Start-up failures are written to the terminal until the scripts install their hook.
  SetLogHook(ConsoleLogHook);
  GeApplicationImpl::SetBuiltinGameModuleFactory(CreateBuiltinGameModule);
  SetGeUIModuleFactory(GeUIModuleImpl::Factory());
  SetScriptsManagerStart(AxScriptsManager::StartInstance);
  InstallGameEngineHooks();
  InstallNdlsReporter(&AxMicroDownloadInfoReporter::Get());
  LaunchGameHooks hooks;
  hooks.signOn = &BrisanSso::Login;
  hooks.switchToRoleSelect = &SwitchToRoleSelect;
  SetLaunchGameHooks(hooks);
  LaunchHandoff launch;
  SetLaunchContext(&launch);
  // Quality-of-service reports leave through the network's report client.
  ScopedRkasReportSink reportSink;
  StartRunScriptFromEnvironment();
  SetApplicationFrameHook(&OnClientFrame);
  const int result = GeWinMain();
  SetLaunchContext(nullptr);
  ReleaseLaunchInfo();
  return result;
}
