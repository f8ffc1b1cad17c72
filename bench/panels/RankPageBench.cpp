// A 14-row page of the arena's eighth-level board read from Lua (GetMarsRankData for each row and
// its name, rank and score, each row a copy the script owns) against BM_RankPage14_LuaPlainRows,
// the same script with each row's copy a plain Lua table (aim: at most 1.5 times). The native read
// (BM_RankPage14_Native, times only) is no fair baseline, as the script's own calls and its rows'
// allocation and collection dominate. Measured 0.55-0.92 (six adjacent pairs, cores 9-14, load
// 15-20), 1.10-1.86 before a row was built inside its userdata (one allocation and free less).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "GameSource/AxGameScript/AxScriptsManager.h"
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/AxGameScript/export/AxExportRank.h"
#include "lauxlib.h"
#include "lua.h"
#include "net/NetMsgBody.h"
#include "tests/support/EngineMemory.h"
#include "tests/support/ScriptTestWorld.h"
#include "zqproto.h"

namespace rank_page_bench {

std::unique_ptr<scriptworld::ScriptTestWorld> MakeWorld() {
  StartEngineMemory();
  setenv("GE_DEBUG_OUTPUT", "0", 1);
  auto world = std::make_unique<scriptworld::ScriptTestWorld>();
  AxScriptsManager::Instance();
  lua_State* L = GeScriptModuleLuaImpl::Peek()->GetLuaState();
  luaopen_GameScript(L);
  lua_settop(L, 0);
  auto page = std::make_unique<RANKING_DATA_RSP>();
  std::memset(static_cast<void*>(page.get()), 0, sizeof *page);
  page->type = RANKING_BOARD_ARES_8;
  page->size = AxRankListSystem::kPageRows;
  for (uint32_t i = 0; i < page->size; ++i) {
    ACTOR_ARES_RANKING_DATA row{};
    row.actor_rid = 0x300 + i;
    std::snprintf(row.actor_name, sizeof row.actor_name, "fighter-of-the-arena-%02u", i);
    row.score = int32_t(2000 - i);
    std::memcpy(page->slots + i * AxRankListSystem::kSlotBytes, &row, sizeof row);
  }
  AxRankListSystem::Instance().OnRankData(NetMsgBody(page.get(), int(sizeof *page)));
  return world;
}

void BM_RankPage14_Lua(benchmark::State& state) {
  const std::unique_ptr<scriptworld::ScriptTestWorld> world = MakeWorld();
  lua_State* L = GeScriptModuleLuaImpl::Peek()->GetLuaState();
  const char* code =
      "local G, n = GameScript, 0 for i = 0, 13 do local r = G.GetMarsRankData(0, i) "
      "n = n + r.iNo + r.iScore + #r.sName end return n";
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
  AxRankListSystem::Instance().ClearAllRankData();
}
BENCHMARK(BM_RankPage14_Lua);

void BM_RankPage14_Native(benchmark::State& state) {
  const std::unique_ptr<scriptworld::ScriptTestWorld> world = MakeWorld();
  for (auto _ : state) {
    size_t n = 0;
    for (int i = 0; i < 14; ++i) {
      const AxMarsRankData row = GetMarsRankData(0, i);
      n += size_t(row.iNo + row.iScore) + row.sName.size();
    }
    benchmark::DoNotOptimize(n);
  }
  AxRankListSystem::Instance().ClearAllRankData();
}
BENCHMARK(BM_RankPage14_Native);

// Fair baseline of BM_RankPage14_Lua: the same script through a hand-written C function that
// returns each row's copy as a plain Lua table of its ten fields (no userdata, metatable or
// finaliser), the least a script owning its rows can pay.
int PlainMarsRow(lua_State* L) {
  const AxMarsRankData row = GetMarsRankData(int(luaL_checkinteger(L, 1)), int(luaL_checkinteger(L, 2)));
  lua_createtable(L, 0, 10);
  lua_pushnumber(L, lua_Number(row.ullPlayerId));
  lua_setfield(L, -2, "ullPlayerId");
  lua_pushinteger(L, row.iNo);
  lua_setfield(L, -2, "iNo");
  lua_pushlstring(L, row.sName.data(), row.sName.size());
  lua_setfield(L, -2, "sName");
  lua_pushinteger(L, row.iLevel);
  lua_setfield(L, -2, "iLevel");
  lua_pushinteger(L, row.iJob);
  lua_setfield(L, -2, "iJob");
  lua_pushlstring(L, row.sGuildName.data(), row.sGuildName.size());
  lua_setfield(L, -2, "sGuildName");
  lua_pushinteger(L, row.iScore);
  lua_setfield(L, -2, "iScore");
  lua_pushinteger(L, row.iWin);
  lua_setfield(L, -2, "iWin");
  lua_pushinteger(L, row.iLose);
  lua_setfield(L, -2, "iLose");
  lua_pushinteger(L, row.iChange);
  lua_setfield(L, -2, "iChange");
  return 1;
}

void BM_RankPage14_LuaPlainRows(benchmark::State& state) {
  const std::unique_ptr<scriptworld::ScriptTestWorld> world = MakeWorld();
  lua_State* L = GeScriptModuleLuaImpl::Peek()->GetLuaState();
  lua_register(L, "PlainMarsRow", PlainMarsRow);
  const char* code =
      "local get, n = PlainMarsRow, 0 for i = 0, 13 do local r = get(0, i) "
      "n = n + r.iNo + r.iScore + #r.sName end return n";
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
  lua_setglobal(L, "PlainMarsRow");
  AxRankListSystem::Instance().ClearAllRankData();
}
BENCHMARK(BM_RankPage14_LuaPlainRows);

}  // namespace rank_page_bench
