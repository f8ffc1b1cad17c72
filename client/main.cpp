// Process entry of the client. The program takes no command-line options of its own.
#include <sched.h>

#include <algorithm>
#include <cstdlib>
#include <string>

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

// Mesa's software rasteriser (llvmpipe) starts a thread a core by default. More threads than it
// needs cost CPU a frame without a faster frame at the game's limiter: one a core the client may
// run on, at most kRasteriserThreads. Set before the first OpenGL context; a count the user gave
// stays. Measured on 13 cores (the window at the limiter): 4 threads 58.7 ms of CPU a frame at 30.9
// frames a second, 8 threads 66.9 ms at 31.8; the world bench without a limiter 60 and 56 ms.
constexpr int kRasteriserThreads = 4;

void ChooseRasteriserThreads() {
  if (std::getenv("LP_NUM_THREADS")) return;
  int cores = 1;
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) cores = CPU_COUNT(&set);
  setenv("LP_NUM_THREADS", std::to_string(std::clamp(cores, 1, kRasteriserThreads)).c_str(), 0);
}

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
  ChooseRasteriserThreads();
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
