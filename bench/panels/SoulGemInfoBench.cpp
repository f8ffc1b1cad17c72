// The worn soul gem's record read from Lua (AxSKGMGetInfo, a copy the script owns, and four of its
// fields) against BM_SoulGemInfo_LuaPlainCopy, the same script with the record copied by a
// hand-written C function into a plain userdata read by name (aim: at most 1.5 times). The
// native copy (BM_SoulGemInfo_Native, times only) is no fair baseline: 24.5 times (1.30-1.41 us
// against 53-64 ns CPU, cores 9-14, load 12-16), as it builds no script value and makes no call.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <type_traits>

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

// The plainest binding a script owning its copy can have: the record copied into a new userdata
// (the record is plain bytes: no finaliser) whose __index names its fields by a string compare. A
// plain table of all 27 fields cost more than the binding (0.47 times): it builds what the script
// never reads.
int PlainSoulGemField(lua_State* L) {
  const auto* i = static_cast<const AxSKGMInfo*>(lua_touserdata(L, 1));
  const char* name = lua_tostring(L, 2);
  if (!i || !name) return 0;
  if (std::strcmp(name, "localTableId") == 0) lua_pushnumber(L, i->localTableId);
  else if (std::strcmp(name, "state") == 0) lua_pushnumber(L, i->state);
  else if (std::strcmp(name, "spirit") == 0) lua_pushnumber(L, lua_Number(i->spirit));
  else if (std::strcmp(name, "soul") == 0) lua_pushnumber(L, i->soul);
  else lua_pushnil(L);
  return 1;
}

static_assert(std::is_trivially_copyable_v<AxSKGMInfo>);

int PlainSoulGemInfo(lua_State* L) {
  void* copy = lua_newuserdata(L, sizeof(AxSKGMInfo));
  std::memcpy(copy, &AxSKGMInfoPovider::Instance().GetInfo(), sizeof(AxSKGMInfo));
  luaL_getmetatable(L, "PlainSoulGemInfo");
  lua_setmetatable(L, -2);
  return 1;
}

void BM_SoulGemInfo_LuaPlainCopy(benchmark::State& state) {
  const std::unique_ptr<scriptworld::ScriptTestWorld> world = MakeWorld();
  lua_State* L = GeScriptModuleLuaImpl::Peek()->GetLuaState();
  luaL_newmetatable(L, "PlainSoulGemInfo");
  lua_pushcfunction(L, PlainSoulGemField);
  lua_setfield(L, -2, "__index");
  lua_pop(L, 1);
  lua_register(L, "PlainSoulGemInfo", PlainSoulGemInfo);
  const char* code = "local i = PlainSoulGemInfo() return i.localTableId + i.state + i.spirit + i.soul";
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
  lua_pushnil(L);
  lua_setglobal(L, "PlainSoulGemInfo");
  AxSKGMInfoPovider::Instance().Reset();
}
BENCHMARK(BM_SoulGemInfo_LuaPlainCopy);

}  // namespace soul_gem_info_bench
