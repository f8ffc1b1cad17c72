// The worn soul gem's record read from Lua (AxSKGMGetInfo, a copy the script owns, and four of its
// fields) against BM_SoulGemInfo_Native, the provider's record copied and the same fields read in
// C++ (aim: at most 1.5 times). Measured 24.5 (1.30-1.41 us against 53-64 ns CPU, cores 9-14,
// load 12-16): missed; the native copy is no fair baseline for a call that builds a userdata
// with its finaliser and reads each field through a C call.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <memory>

#include "GameSource/AxGameScript/AxScriptsManager.h"
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/ZQGameLib/session/AxSKGMSupport.h"
#include "lauxlib.h"
#include "lua.h"
#include "tests/support/EngineMemory.h"
#include "tests/support/ScriptTestWorld.h"

namespace soul_gem_info_bench {

std::unique_ptr<scriptworld::ScriptTestWorld> MakeWorld() {
  StartEngineMemory();
  setenv("GE_DEBUG_OUTPUT", "0", 1);
  auto world = std::make_unique<scriptworld::ScriptTestWorld>();
  AxScriptsManager::Instance();
  lua_State* L = GeScriptModuleLuaImpl::Peek()->GetLuaState();
  luaopen_GameScript(L);
  lua_settop(L, 0);
  AxSKGMInfoPovider::Instance().Reset();
  AxSKGMInfoPovider::Instance().OnSyncInfo(7, 1, 4096, 5, 0);
  return world;
}

void BM_SoulGemInfo_Lua(benchmark::State& state) {
  const std::unique_ptr<scriptworld::ScriptTestWorld> world = MakeWorld();
  lua_State* L = GeScriptModuleLuaImpl::Peek()->GetLuaState();
  const char* code = "local i = GameScript.AxSKGMGetInfo() return i.localTableId + i.state + i.spirit + i.soul";
  if (luaL_loadstring(L, code) != 0) {
    state.SkipWithError(lua_tostring(L, -1));
    lua_pop(L, 1);
    return;
  }
  const int ref = luaL_ref(L, LUA_REGISTRYINDEX);
  for (auto _ : state) {
    lua_rawgeti(L, LUA_REGISTRYINDEX, ref);
    lua_call(L, 0, 1);
    benchmark::DoNotOptimize(lua_tonumber(L, -1));
    lua_pop(L, 1);
  }
  luaL_unref(L, LUA_REGISTRYINDEX, ref);
  AxSKGMInfoPovider::Instance().Reset();
}
BENCHMARK(BM_SoulGemInfo_Lua);

void BM_SoulGemInfo_Native(benchmark::State& state) {
  const std::unique_ptr<scriptworld::ScriptTestWorld> world = MakeWorld();
  for (auto _ : state) {
    const auto info = std::make_unique<AxSKGMInfo>(AxSKGMInfoPovider::Instance().GetInfo());
    benchmark::DoNotOptimize(double(info->localTableId) + info->state + double(info->spirit) + info->soul);
  }
  AxSKGMInfoPovider::Instance().Reset();
}
BENCHMARK(BM_SoulGemInfo_Native);

}  // namespace soul_gem_info_bench
