// The team invitation from Lua (ZQTeamSystem_RequestTeamInvite through the binding) against
// TeamSystem::RequestTeamInvite called natively, both on the script test world's recording net
// (aim: Lua at most 1.3 times the native call). The net's record is emptied after every 1000.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "GameSource/AxGameScript/AxScriptsManager.h"
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/ZQGameLib/social/TeamSystem.h"
#include "lauxlib.h"
#include "lua.h"
#include "tests/support/EngineMemory.h"
#include "tests/support/ScriptTestWorld.h"

namespace team_invite_bench {

// Each benchmark holds its own world and lets it go at its end: one kept for the process was
// destroyed at exit after the engine's node pools had been freed, and its release never ended.
std::unique_ptr<scriptworld::ScriptTestWorld> MakeWorld() {
  StartEngineMemory();
  setenv("GE_DEBUG_OUTPUT", "0", 1);
  auto world = std::make_unique<scriptworld::ScriptTestWorld>();
  AxScriptsManager::Instance();
  lua_State* L = GeScriptModuleLuaImpl::Peek()->GetLuaState();
  luaopen_GameScript(L);
  lua_settop(L, 0);
  return world;
}

void BM_TeamInvite_Lua(benchmark::State& state) {
  const std::unique_ptr<scriptworld::ScriptTestWorld> owned = MakeWorld();
  scriptworld::ScriptTestWorld& world = *owned;
  lua_State* L = GeScriptModuleLuaImpl::Peek()->GetLuaState();
  const std::string code = "local G, name = GameScript, '" + scriptworld::kMateName +
                           "'; for i = 1, 1000 do G.ZQTeamSystem_RequestTeamInvite(name) end";
  if (luaL_loadstring(L, code.c_str()) != 0) {
    state.SkipWithError(lua_tostring(L, -1));
    lua_pop(L, 1);
    return;
  }
  const int ref = luaL_ref(L, LUA_REGISTRYINDEX);
  for (auto _ : state) {
    lua_rawgeti(L, LUA_REGISTRYINDEX, ref);
    lua_call(L, 0, 0);
    world.net.Clear();
  }
  state.SetItemsProcessed(state.iterations() * 1000);
  luaL_unref(L, LUA_REGISTRYINDEX, ref);
}

void BM_TeamInvite_Native(benchmark::State& state) {
  const std::unique_ptr<scriptworld::ScriptTestWorld> owned = MakeWorld();
  scriptworld::ScriptTestWorld& world = *owned;
  const char* name = scriptworld::kMateName.c_str();
  for (auto _ : state) {
    for (int i = 0; i < 1000; ++i) benchmark::DoNotOptimize(GetTeamSystem()->RequestTeamInvite(name));
    world.net.Clear();
  }
  state.SetItemsProcessed(state.iterations() * 1000);
}

BENCHMARK(BM_TeamInvite_Lua);
BENCHMARK(BM_TeamInvite_Native);

}  // namespace team_invite_bench
