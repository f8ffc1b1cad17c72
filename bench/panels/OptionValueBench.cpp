// AxGetOptionValue called from Lua through its binding on the script test world's host, against a
// bare lua_CFunction doing the same work: the native call and its text pushed (aim: at most 1.3
// times the bare function).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "GameSource/AxGameScript/AxScriptsManager.h"
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/AxGameScript/export/AxExportOptions.h"
#include "engine/modules/GeOptionSet.h"
#include "lauxlib.h"
#include "lua.h"
#include "tests/support/EngineMemory.h"
#include "tests/support/ScriptTestWorld.h"

namespace option_value_bench {

int BareOptionValue(lua_State* L) {
  const std::string value = AxGetOptionValue(int(luaL_checkinteger(L, 1)));
  lua_pushlstring(L, value.data(), value.size());
  return 1;
}

// Each benchmark holds its own world and lets it go at its end (a world left alive keeps its
// recording script module in place of the one later benchmarks start).
std::unique_ptr<scriptworld::ScriptTestWorld> MakeWorld() {
  StartEngineMemory();
  setenv("GE_DEBUG_OUTPUT", "0", 1);
  auto world = std::make_unique<scriptworld::ScriptTestWorld>();
  AxScriptsManager::Instance();
  OverrideOptionStoreModules(true);
  GeOptionSet::Instance();
  lua_State* L = GeScriptModuleLuaImpl::Peek()->GetLuaState();
  luaopen_GameScript(L);
  lua_settop(L, 0);
  lua_newtable(L);
  lua_pushcfunction(L, BareOptionValue);
  lua_setfield(L, -2, "AxGetOptionValue");
  lua_setglobal(L, "Bare");
  return world;
}

void Loop(benchmark::State& state, const std::string& body) {
  std::unique_ptr<scriptworld::ScriptTestWorld> world = MakeWorld();
  lua_State* L = GeScriptModuleLuaImpl::Peek()->GetLuaState();
  const std::string code = "local G, B = GameScript, Bare; for i = 1, 1000 do " + body + " end";
  if (luaL_loadstring(L, code.c_str()) != 0) {
    state.SkipWithError(lua_tostring(L, -1));
    lua_pop(L, 1);
    return;
  }
  const int ref = luaL_ref(L, LUA_REGISTRYINDEX);
  for (auto _ : state) {
    lua_rawgeti(L, LUA_REGISTRYINDEX, ref);
    lua_call(L, 0, 0);
  }
  state.SetItemsProcessed(state.iterations() * 1000);
  luaL_unref(L, LUA_REGISTRYINDEX, ref);
  GeOptionSet::Release();
  OverrideOptionStoreModules(false);
  world.reset();
}

// The camera speed (an item of its own) and an id without an item (the shared one).
void BM_AxGetOptionValue_Bound(benchmark::State& s) { Loop(s, "local a, b = G.AxGetOptionValue(15), G.AxGetOptionValue(44)"); }
void BM_AxGetOptionValue_Bare(benchmark::State& s) { Loop(s, "local a, b = B.AxGetOptionValue(15), B.AxGetOptionValue(44)"); }

BENCHMARK(BM_AxGetOptionValue_Bound);
BENCHMARK(BM_AxGetOptionValue_Bare);

}  // namespace option_value_bench
