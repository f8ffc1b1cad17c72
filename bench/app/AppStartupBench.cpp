// Start-up to the first frame on the sample data, each one a fresh process, against booting
// the same scripts in a plain Lua state.
#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "GameSource/AxGameScript/AxScriptsManager.h"
#include "GameSource/ZQGameModule/ZQGameModule.h"
#include "engine/app/GeAppServices.h"
#include "engine/app/GeApplication.h"
#include "bench/app/AppBenchSupport.h"
#include "engine/app/GeFrameTimer.h"
#include "lauxlib.h"
#include "lua.h"
#include "lualib.h"

namespace fs = std::filesystem;

namespace {

using appbench::NoSleepClock;
using appbench::NowSeconds;
using appbench::QuietServices;

// A private copy of the build's sample data with quiet scripts and no single-instance check.
const fs::path& SampleCopy() {
  static const fs::path dir = [] {
    fs::path d = appbench::CopySampleData("ge-bench-app", GE_SAMPLE_DATA_DEFAULT);
    // Loose scripts (found before the archive) so that the boot script can be quietened.
    const char* src = std::getenv("GE_SOURCE_DIR");
    fs::copy(fs::path(src ? src : GE_SOURCE_DIR_DEFAULT) / "data" / "script", d / "Script",
             fs::copy_options::recursive);
    std::ofstream(d / "Script" / "GameBooter.lua", std::ios::app) << "\nfunction Log_Log() end\n";
    return d;
  }();
  return dir;
}

// Seconds from construction to the end of the first frame, measured in a child process so
// that every start-up is a fresh one (nothing mounted, created or registered yet); negative
// when the start-up failed.
double FreshStartupSeconds() {
  int fds[2];
  if (pipe(fds) != 0) return -1;
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    double seconds = -1;
    if (chdir(SampleCopy().c_str()) == 0) {
      GeApplicationImpl::SetBuiltinGameModuleFactory(CreateBuiltinGameModule);
      SetScriptsManagerStart(AxScriptsManager::StartInstance);
      NoSleepClock clock;
      QuietServices services;
      const double t0 = NowSeconds();
      GeApplicationImpl app(&services, &clock);
      if (app.Init("ZQGameModule")) {
        app.RunFrame();
        seconds = NowSeconds() - t0;
      }
    }
    const ssize_t written = write(fds[1], &seconds, sizeof seconds);
    _exit(written == sizeof seconds ? 0 : 1);
  }
  close(fds[1]);
  double seconds = -1;
  if (pid < 0 || read(fds[0], &seconds, sizeof seconds) != sizeof seconds) seconds = -1;
  close(fds[0]);
  if (pid > 0) waitpid(pid, nullptr, 0);
  return seconds;
}

void BM_StartupToFirstFrame(benchmark::State& state) {
  SampleCopy();
  double seconds = 0;
  std::vector<double> each;
  for (auto _ : state) {
    const double s = FreshStartupSeconds();
    if (s < 0) {
      state.SkipWithError("start-up failed");
      return;
    }
    state.SetIterationTime(s);
    seconds += s;
    each.push_back(s);
  }

  // Baseline: the same boot script run in a fresh plain Lua state.
  const fs::path old = fs::current_path();
  fs::current_path(SampleCopy());
  const std::string booter = (SampleCopy() / "Script" / "GameBooter.lua").string();
  double baseline = 0;
  const int64_t n = state.iterations();
  for (int64_t i = 0; i < n; ++i) {
    const double t0 = NowSeconds();
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    // The plain loadfile reads '/' paths only.
    luaL_dostring(L, "local f = loadfile; loadfile = function(n) return f((n:gsub('\\\\', '/'))) end");
    luaL_dofile(L, booter.c_str());
    lua_close(L);
    baseline += NowSeconds() - t0;
  }
  fs::current_path(old);
  if (baseline > 0) state.counters["ratio_to_plain_lua_boot"] = seconds / baseline;
  state.counters["startup_ms"] = n ? 1000.0 * seconds / static_cast<double>(n) : 0;
  // The machine may be shared: the middle start-up is steadier than the mean.
  std::sort(each.begin(), each.end());
  if (!each.empty()) state.counters["startup_ms_median"] = 1000.0 * each[each.size() / 2];
}
BENCHMARK(BM_StartupToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(20)->UseManualTime();

}  // namespace
