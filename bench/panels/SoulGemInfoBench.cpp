// The worn soul gem's record read from Lua (AxSKGMGetInfo, a copy the script owns, and four of its
// fields) against BM_SoulGemInfo_LuaPlainTable, the same script with the record copied into a
// plain Lua table of all its fields by a hand-written C function (aim: at most 1.5 times). The
// native copy (BM_SoulGemInfo_Native, times only) is no fair baseline: 24.5 times (1.30-1.41 us
// against 53-64 ns CPU, cores 9-14, load 12-16), as it builds no script value and makes no call.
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

// The plainest binding a script owning its copy can have: every field of the record pushed into a
// new plain table (no userdata, metatable or finaliser).
int PlainSoulGemInfo(lua_State* L) {
  const AxSKGMInfo& i = AxSKGMInfoPovider::Instance().GetInfo();
  lua_createtable(L, 0, 27);
  const auto number = [L](const char* name, lua_Number v) {
    lua_pushnumber(L, v);
    lua_setfield(L, -2, name);
  };
  const auto text = [L](const char* name, const char* v) {
    lua_pushstring(L, v);
    lua_setfield(L, -2, name);
  };
  number("localTableId", i.localTableId);
  number("state", i.state);
  number("spirit", lua_Number(i.spirit));
  number("soul", i.soul);
  text("szName", i.szName);
  text("szDesc", i.szDesc);
  number("iLevel", i.iLevel);
  number("iSoul_capacity", i.iSoul_capacity);
  number("iSpiritForLevelUp", lua_Number(i.iSpiritForLevelUp));
  number("iAffect_duration", i.iAffect_duration);
  number("fCooldownTime", i.fCooldownTime);
  number("iAppearance_id", i.iAppearance_id);
  text("szEotName", i.szEotName);
  number("eotInterval", i.eotInterval);
  number("targets", i.targets);
  number("eotLevel", i.eotLevel);
  number("nextEotSKGMLevel", i.nextEotSKGMLevel);
  number("minDamage", i.minDamage);
  number("maxDamage", i.maxDamage);
  text("cbeName", i.cbeName);
  text("cbeDesc", i.cbeDesc);
  number("cbeLevel", i.cbeLevel);
  number("nextCbeSKGMLevel", i.nextCbeSKGMLevel);
  number("practiceDailyMax", i.practiceDailyMax);
  number("practiceTodayTimes", i.practiceTodayTimes);
  number("practiceGotExp", i.practiceGotExp);
  number("practiceExpCost", i.practiceExpCost);
  return 1;
}

void BM_SoulGemInfo_LuaPlainTable(benchmark::State& state) {
  const std::unique_ptr<scriptworld::ScriptTestWorld> world = MakeWorld();
  lua_State* L = GeScriptModuleLuaImpl::Peek()->GetLuaState();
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
BENCHMARK(BM_SoulGemInfo_LuaPlainTable);

}  // namespace soul_gem_info_bench
