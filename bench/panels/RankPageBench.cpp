// A 14-row page of the arena's eighth-level board read from Lua (GetMarsRankData for each row and
// its name, rank and score, each row a copy the script owns) against the same page read natively
// through the same export function (each row a copy too) (aim: at most 1.5 times). Measured 21.5
// (27.1 us against 1.26 us CPU, cores 9-14, load 15): far off the aim; each row costs the script
// about 2 us in its owned copy, three attribute reads and its collection.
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

}  // namespace rank_page_bench
