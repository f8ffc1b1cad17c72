// A task's info read from Lua through "AxPreloadGetTaskInfo" (each call a new script-owned copy of
// the record, its name included, collected as garbage accumulates) against the same number of
// native calls copying the record ("vs_native", aim <= 3).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <ctime>
#include <string>

#include "GameSource/AxGameScript/AxScriptsManager.h"
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/ZQGameLib/session/PreloadSystem.h"
#include "lauxlib.h"
#include "lualib.h"
#include "tests/support/EngineMemory.h"

namespace preload_info_bench {

constexpr int kCalls = 100000;

double ThreadSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

void BM_PreloadGetTaskInfo(benchmark::State& state) {
  StartEngineMemory();
  AxScriptsManager::Instance();
  Preload::Task task(Preload::System::kDispatcherCount - 1, "scene textures of the second map");
  lua_State* L = luaL_newstate();
  luaL_openlibs(L);
  luaopen_GameScript(L);
  const std::string code = "local G, id, n = GameScript, " + std::to_string(task.GetID()) + ", 0 for i = 1, " +
                           std::to_string(kCalls) + " do if G.AxPreloadGetTaskInfo(id):IsValid() then n = n + 1 end end "
                           "return n";
  if (luaL_loadstring(L, code.c_str()) != 0) {
    state.SkipWithError(lua_tostring(L, -1));
    lua_close(L);
    return;
  }
  const int chunk = luaL_ref(L, LUA_REGISTRYINDEX);
  double boundSeconds = 0.0, nativeSeconds = 0.0;
  for (auto _ : state) {
    const double t0 = ThreadSeconds();
    lua_rawgeti(L, LUA_REGISTRYINDEX, chunk);
    const bool ran = lua_pcall(L, 0, 1, 0) == 0 && lua_tonumber(L, -1) == kCalls;
    lua_pop(L, 1);
    const double t1 = ThreadSeconds();
    int valid = 0;
    for (int i = 0; i < kCalls; ++i) {
      Preload::TaskInfo info = AxPreloadGetTaskInfo(task.GetID());
      benchmark::DoNotOptimize(info);
      valid += info.IsValid();
    }
    const double t2 = ThreadSeconds();
    if (!ran || valid != kCalls) {
      state.SkipWithError("a call failed");
      break;
    }
    boundSeconds += t1 - t0;
    nativeSeconds += t2 - t1;
  }
  const double calls = double(kCalls) * double(state.iterations());
  state.counters["vs_native"] = nativeSeconds > 0.0 ? boundSeconds / nativeSeconds : 0.0;
  state.counters["bound_ns_per_call"] = calls > 0 ? boundSeconds * 1e9 / calls : 0.0;
  state.counters["native_ns_per_call"] = calls > 0 ? nativeSeconds * 1e9 / calls : 0.0;
  luaL_unref(L, LUA_REGISTRYINDEX, chunk);
  lua_close(L);
}
BENCHMARK(BM_PreloadGetTaskInfo)->Unit(benchmark::kMillisecond);

}  // namespace preload_info_bench
