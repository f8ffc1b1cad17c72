// The bound role functions AxGetRoleLevel and AxGetRoleId called from Lua on the script test
// world's host, against bare lua_CFunctions doing the same work (aims: level at most 3 times,
// the id with a full collection after every 1000 calls at most 8 times).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "GameSource/AxGameScript/AxScriptsManager.h"
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/AxGameScript/export/AxExportRole.h"
#include "lauxlib.h"
#include "lua.h"
#include "tests/support/EngineMemory.h"
#include "tests/support/ScriptTestWorld.h"

namespace role_binding_bench {

int BareRoleLevel(lua_State* L) {
  lua_pushnumber(L, AxGetRoleLevel());
  return 1;
}
int BareIdGc(lua_State* L) {
  delete *static_cast<AxIdType**>(lua_touserdata(L, 1));
  return 0;
}
// A new heap id in a userdata with a collector, as the binding hands out its owned copy.
int BareRoleId(lua_State* L) {
  auto** ud = static_cast<AxIdType**>(lua_newuserdata(L, sizeof(AxIdType*)));
  *ud = new AxIdType(AxGetRoleId());
  lua_getfield(L, LUA_REGISTRYINDEX, "BareRoleId");
  lua_setmetatable(L, -2);
  return 1;
}

// The script test world with the bare functions beside the bound ones. Each benchmark holds its
// own and lets it go at its end: a world left alive keeps its recording script module in place of
// the one later benchmarks of the program start.
std::unique_ptr<scriptworld::ScriptTestWorld> MakeWorld() {
  StartEngineMemory();
  setenv("GE_DEBUG_OUTPUT", "0", 1);
  auto world = std::make_unique<scriptworld::ScriptTestWorld>();
  AxScriptsManager::Instance();
  lua_State* L = GeScriptModuleLuaImpl::Peek()->GetLuaState();
  luaopen_GameScript(L);
  lua_settop(L, 0);
  lua_newtable(L);
  lua_pushcfunction(L, BareRoleLevel);
  lua_setfield(L, -2, "AxGetRoleLevel");
  lua_pushcfunction(L, BareRoleId);
  lua_setfield(L, -2, "AxGetRoleId");
  lua_setglobal(L, "Bare");
  lua_newtable(L);
  lua_pushcfunction(L, BareIdGc);
  lua_setfield(L, -2, "__gc");
  lua_setfield(L, LUA_REGISTRYINDEX, "BareRoleId");
  return world;
}

void Loop(benchmark::State& state, const std::string& body, bool collect) {
  const std::unique_ptr<scriptworld::ScriptTestWorld> world = MakeWorld();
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
    if (collect) lua_gc(L, LUA_GCCOLLECT, 0);
  }
  state.SetItemsProcessed(state.iterations() * 1000);
  luaL_unref(L, LUA_REGISTRYINDEX, ref);
}

void BM_AxGetRoleLevel_Bound(benchmark::State& s) { Loop(s, "local r = G.AxGetRoleLevel()", false); }
void BM_AxGetRoleLevel_Bare(benchmark::State& s) { Loop(s, "local r = B.AxGetRoleLevel()", false); }
void BM_AxGetRoleId_Bound(benchmark::State& s) { Loop(s, "local r = G.AxGetRoleId()", true); }
void BM_AxGetRoleId_Bare(benchmark::State& s) { Loop(s, "local r = B.AxGetRoleId()", true); }

BENCHMARK(BM_AxGetRoleLevel_Bound);
BENCHMARK(BM_AxGetRoleLevel_Bare);
BENCHMARK(BM_AxGetRoleId_Bound);
BENCHMARK(BM_AxGetRoleId_Bare);

}  // namespace role_binding_bench
