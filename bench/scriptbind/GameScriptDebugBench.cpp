// "SetNearVisibleCount" through its "GameScript" wrapper against a bare lua_CFunction doing the
// same work, driven by the same Lua loop; read the ratio of *_Bound to *_Bare (aim: at most 1.5).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "GameSource/AxGameScript/AxScriptsManager.h"
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "engine/scene/TerrainRenderSettings.h"
#include "lauxlib.h"
#include "lualib.h"

namespace game_debug_bench {

// Both checks come before the store, so a refused call leaves the setting as it was: luaL_error
// unwinds out of the function and the return is only its form. lua_isnumber also accepts a string
// that reads as a number, so "12" passes and stores 12.
int BareSetNearVisibleCount(lua_State* L) {
  if (lua_gettop(L) != 1) return luaL_error(L, "Error in SetNearVisibleCount expected 1..1 args, got %d", lua_gettop(L));
  if (!lua_isnumber(L, 1)) return luaL_error(L, "Error in SetNearVisibleCount (arg 1), expected 'int' got '%s'", luaL_typename(L, 1));
  GetTerrainRenderSettings().visibleCounts[0] = int32_t(lua_tonumber(L, 1));
  return 0;
}

class DebugBenchState {
public:
  DebugBenchState() : L(luaL_newstate()) {
    AxScriptsManager::Instance();
    luaL_openlibs(L);
    luaopen_GameScript(L);
    lua_newtable(L);
    lua_pushcfunction(L, BareSetNearVisibleCount);
    lua_setfield(L, -2, "SetNearVisibleCount");
    lua_setglobal(L, "Bare");
  }
  // The setting outlives the Lua state, and a loop that ran to its end leaves 1000 in slot 0. The
  // value put back is the one of a freshly constructed TerrainRenderSettings, not the one found on
  // entry.
  ~DebugBenchState() {
    lua_close(L);
    GetTerrainRenderSettings().visibleCounts[0] = TerrainRenderSettings().visibleCounts[0];
  }
  void Loop(benchmark::State& state, const std::string& body) {
    const std::string code = "local G, B = GameScript, Bare; for i = 1, 1000 do " + body + " end";
    if (luaL_loadstring(L, code.c_str()) != 0) {
      std::fprintf(stderr, "%s\n", lua_tostring(L, -1));
      return;
    }
    // luaL_ref pops the compiled chunk and keeps it in the registry, so compiling stays outside
    // the timing. lua_call consumes the function it runs, which is why each pass pushes it again
    // by its reference.
    const int ref = luaL_ref(L, LUA_REGISTRYINDEX);
    for (auto _ : state) {
      lua_rawgeti(L, LUA_REGISTRYINDEX, ref);
      lua_call(L, 0, 0);
    }
    state.SetItemsProcessed(state.iterations() * 1000);
    luaL_unref(L, LUA_REGISTRYINDEX, ref);
  }
  lua_State* L;
};

void BM_SetNearVisibleCount_Bound(benchmark::State& s) { DebugBenchState b; b.Loop(s, "G.SetNearVisibleCount(i)"); }
void BM_SetNearVisibleCount_Bare(benchmark::State& s) { DebugBenchState b; b.Loop(s, "B.SetNearVisibleCount(i)"); }

BENCHMARK(BM_SetNearVisibleCount_Bound);
BENCHMARK(BM_SetNearVisibleCount_Bare);

}  // namespace game_debug_bench
