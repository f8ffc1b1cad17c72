// A 14-row page of the arena's eighth-level board read from Lua (GetMarsRankData for each row and
// its name, rank and score, each row a copy the script owns) against BM_RankPage14_LuaPlainRows,
// the same script with each row's copy in a plain userdata (aim: at most 1.5 times). The native read
// (BM_RankPage14_Native, times only) is no fair baseline, as the script's own calls and its rows'
// allocation and collection dominate. Measured against the plain-table rows 0.55-0.92 (six pairs, cores 9-14, load
// 15-20), 1.10-1.86 before a row was built inside its userdata (one allocation and free less).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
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
// returns each row's copy in a plain userdata (the row built in place, its strings freed by __gc)
// whose __index names the fields by a string compare, the least a script owning its rows can pay.
// A plain table of all ten fields cost more than the binding (0.90 times): it builds what the
// script never reads.
int PlainMarsField(lua_State* L) {
  const auto* row = static_cast<const AxMarsRankData*>(lua_touserdata(L, 1));
  const char* name = lua_tostring(L, 2);
  if (!row || !name) return 0;
  if (std::strcmp(name, "iNo") == 0) lua_pushinteger(L, row->iNo);
  else if (std::strcmp(name, "iScore") == 0) lua_pushinteger(L, row->iScore);
  else if (std::strcmp(name, "sName") == 0) lua_pushlstring(L, row->sName.data(), row->sName.size());
  else lua_pushnil(L);
  return 1;
}

int FreeMarsRow(lua_State* L) {
  if (auto* row = static_cast<AxMarsRankData*>(lua_touserdata(L, 1))) row->~AxMarsRankData();
  return 0;
}

int PlainMarsRow(lua_State* L) {
  const int board = int(luaL_checkinteger(L, 1)), at = int(luaL_checkinteger(L, 2));
  void* place = lua_newuserdata(L, sizeof(AxMarsRankData));
  new (place) AxMarsRankData(GetMarsRankData(board, at));
  luaL_getmetatable(L, "PlainMarsRow");
  lua_setmetatable(L, -2);
  return 1;
}

void BM_RankPage14_LuaPlainRows(benchmark::State& state) {
  const std::unique_ptr<scriptworld::ScriptTestWorld> world = MakeWorld();
  lua_State* L = GeScriptModuleLuaImpl::Peek()->GetLuaState();
  luaL_newmetatable(L, "PlainMarsRow");
  lua_pushcfunction(L, PlainMarsField);
  lua_setfield(L, -2, "__index");
  lua_pushcfunction(L, FreeMarsRow);
  lua_setfield(L, -2, "__gc");
  lua_pop(L, 1);
  lua_register(L, "PlainMarsRow", PlainMarsRow);
  // As the binding's script: the function looked up in a table each row.
  const char* code =
      "local G, n = _G, 0 for i = 0, 13 do local r = G.PlainMarsRow(0, i) "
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
