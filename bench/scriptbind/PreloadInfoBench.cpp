// A task's info read from Lua through "AxPreloadGetTaskInfo" (each call a new script-owned copy of
// the record, its name included, collected as garbage accumulates) against the same number of
// native calls copying the record ("vs_native", aim <= 3), and against a bare lua_CFunction that
// looks the task up and pushes a copy in a userdata with a collector, driven by the same Lua loop
// ("vs_bare_copy").
#include <benchmark/benchmark.h>

#include <cstdio>
#include <ctime>
#include <new>
#include <string>

#include "GameSource/AxGameScript/AxScriptsManager.h"
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/ZQGameLib/session/PreloadSystem.h"
#include "lauxlib.h"
#include "lualib.h"
#include "tests/support/EngineMemory.h"

namespace preload_info_bench {

// Each pass times three runs back to back on the thread's CPU clock: a Lua loop over the binding,
// a plain C++ loop, and the same Lua loop over the `bare` closure. Loop compiles a chunk and parks
// it in the registry, and Run executes it and checks its count, so the two Lua sides differ only
// in the call expression. The sums over the passes become the ratios and the ns per call.
constexpr int kCalls = 100000;

// Runs the destructor alone: the block belongs to Lua, which frees it after __gc.
int BareDelete(lua_State* L) {
  static_cast<Preload::TaskInfo*>(lua_touserdata(L, 1))->~TaskInfo();
  return 0;
}
int BareGetTaskInfo(lua_State* L) {
  const uint32_t id = static_cast<uint32_t>(lua_tonumber(L, 1));
  new (lua_newuserdata(L, sizeof(Preload::TaskInfo))) Preload::TaskInfo(AxPreloadGetTaskInfo(id));
  // The metatable goes on only after the record is built, so the collector cannot destroy an
  // unbuilt one. Keeping it as an upvalue avoids a registry lookup by name.
  lua_pushvalue(L, lua_upvalueindex(1));
  lua_setmetatable(L, -2);
  return 1;
}

// The call is the loop's `if` condition, and a userdata counts as true, so n counts the calls that
// gave a result: 100000 when none returned nil. Gives LUA_NOREF if the chunk does not compile.
int Loop(lua_State* L, const std::string& call) {
  const std::string code = "local G, n = GameScript, 0 for i = 1, " + std::to_string(kCalls) + " do if " + call +
                           " then n = n + 1 end end return n";
  if (luaL_loadstring(L, code.c_str()) != 0) return LUA_NOREF;
  return luaL_ref(L, LUA_REGISTRYINDEX);
}
bool Run(lua_State* L, int chunk) {
  lua_rawgeti(L, LUA_REGISTRYINDEX, chunk);
  // A failed lua_pcall leaves one message where the result would be, so the single pop balances
  // both outcomes.
  const bool ran = lua_pcall(L, 0, 1, 0) == 0 && lua_tonumber(L, -1) == kCalls;
  lua_pop(L, 1);
  return ran;
}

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
  lua_newtable(L);
  lua_pushcfunction(L, BareDelete);
  lua_setfield(L, -2, "__gc");
  // Takes the metatable off the stack as upvalue 1, where BareGetTaskInfo looks for it.
  lua_pushcclosure(L, BareGetTaskInfo, 1);
  lua_setglobal(L, "bare");
  const std::string id = std::to_string(task.GetID());
  const int bound = Loop(L, "G.AxPreloadGetTaskInfo(" + id + ")");
  const int copy = Loop(L, "bare(" + id + ")");
  if (bound == LUA_NOREF || copy == LUA_NOREF) {
    state.SkipWithError("the loops do not load");
    lua_close(L);
    return;
  }
  double boundSeconds = 0.0, nativeSeconds = 0.0, bareSeconds = 0.0;
  for (auto _ : state) {
    const double t0 = ThreadSeconds();
    const bool ran = Run(L, bound);
    const double t1 = ThreadSeconds();
    int valid = 0;
    for (int i = 0; i < kCalls; ++i) {
      Preload::TaskInfo info = AxPreloadGetTaskInfo(task.GetID());
      benchmark::DoNotOptimize(info);
      valid += info.IsValid();
    }
    const double t2 = ThreadSeconds();
    const bool ranBare = Run(L, copy);
    const double t3 = ThreadSeconds();
    // Tested after the last clock reading and before the sums, so a failed pass adds no time.
    if (!ran || !ranBare || valid != kCalls) {
      state.SkipWithError("a call failed");
      break;
    }
    boundSeconds += t1 - t0;
    nativeSeconds += t2 - t1;
    bareSeconds += t3 - t2;
  }
  const double calls = double(kCalls) * double(state.iterations());
  state.counters["vs_native"] = nativeSeconds > 0.0 ? boundSeconds / nativeSeconds : 0.0;
  state.counters["vs_bare_copy"] = bareSeconds > 0.0 ? boundSeconds / bareSeconds : 0.0;
  state.counters["bound_ns_per_call"] = calls > 0 ? boundSeconds * 1e9 / calls : 0.0;
  state.counters["native_ns_per_call"] = calls > 0 ? nativeSeconds * 1e9 / calls : 0.0;
  state.counters["bare_ns_per_call"] = calls > 0 ? bareSeconds * 1e9 / calls : 0.0;
  // Copies not yet collected are destroyed here, outside the timed spans.
  lua_close(L);
}
BENCHMARK(BM_PreloadGetTaskInfo)->Unit(benchmark::kMillisecond);

}  // namespace preload_info_bench
