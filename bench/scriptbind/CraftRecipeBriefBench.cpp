// The learned recipes of a skill of 200 recipes read the way a craft panel reads them, from Lua
// through "GameScript" (QueryCraftLearnedRecipes, then GetAt of each brief: a new owned copy each)
// against the same work done natively (the table's query, a brief made from each row, each brief
// copied out), aim: ratio <= 1.5. Measured 8.1 (30 Dec 2026, optimised build, load 10): about
// 162 us a query from Lua against 20 us natively, some 0.7 us a brief read, which is the handle
// each read makes (a userdata with its metatable and collector, the brief copied into it), its
// method lookup and its collection; the query and the briefs it makes cost the same both ways.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "GameSource/AxGameScript/AxScriptsManager.h"
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/AxGameScript/export/AxExportCraft.h"
#include "GameSource/ZQGameLib/tables/AxCraftTables.h"
#include "tests/GameSource/ZQGameLib/tables/StoredTables.h"
#include "lauxlib.h"
#include "lualib.h"

namespace craft_recipe_brief_bench {

constexpr int32_t kSkill = 1, kRecipes = 200, kRounds = 200;

double ThreadSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

// The briefs of one query, each copied out as a script's GetAt copies it, and counted.
int NativeRound() {
  const CraftRecipeTable* t = FindStoredTable<CraftRecipeTable>();
  AxCraftRecipeBriefGroup group;
  for (const tagCRAFT_RECIPE_RES* row : t->QueryLearnedRecipes(kSkill, 0, 1000))
    group.m_briefs.push_back(MakeCraftRecipeBrief(*row));
  int n = 0;
  for (size_t i = 0; i < group.m_briefs.size(); ++i) {
    AxCraftRecipeBrief copy = group.m_briefs[i];
    benchmark::DoNotOptimize(copy);
    ++n;
  }
  return n;
}

void BM_CraftLearnedRecipeBriefs(benchmark::State& state) {
  tabletest::StoredTables tables;
  auto w = tabletest::StoredTables::Writer<CraftRecipeTable>();
  std::vector<std::string> names;
  names.reserve(kRecipes);
  for (int32_t i = 0; i < kRecipes; ++i) {
    const size_t row = w.AddRecord();
    names.push_back("recipe" + std::to_string(i));
    w.PutI32(row, 0, 1 + i);
    w.PutText(row, 4, names.back().c_str());
    w.PutI32(row, 8, kSkill);
    w.PutI32(row, 48, 1 + i % 100);
  }
  tables.Load<CraftRecipeTable>(w);
  AxScriptsManager::Instance();
  lua_State* L = luaL_newstate();
  luaL_openlibs(L);
  luaopen_GameScript(L);
  const std::string loop = "local G, n = GameScript, 0 for r = 1, " + std::to_string(kRounds) +
                           " do local g = G.QueryCraftLearnedRecipes(" + std::to_string(kSkill) +
                           ", 0, 1000) for i = 0, g:GetSize() - 1 do if g:GetAt(i) then n = n + 1 end end "
                           "end return n";
  if (luaL_loadstring(L, loop.c_str()) != 0) {
    std::fprintf(stderr, "%s\n", lua_tostring(L, -1));
    lua_close(L);
    return state.SkipWithError("the loop does not load");
  }
  const int chunk = luaL_ref(L, LUA_REGISTRYINDEX);
  double bound = 0.0, native = 0.0;
  for (auto _ : state) {
    const double t0 = ThreadSeconds();
    lua_rawgeti(L, LUA_REGISTRYINDEX, chunk);
    const bool ok = lua_pcall(L, 0, 1, 0) == 0 && lua_tonumber(L, -1) == double(kRounds) * kRecipes;
    if (!ok) std::fprintf(stderr, "%s\n", lua_tostring(L, -1));
    lua_pop(L, 1);
    const double t1 = ThreadSeconds();
    int n = 0;
    for (int r = 0; r < kRounds; ++r) n += NativeRound();
    benchmark::DoNotOptimize(n);
    const double t2 = ThreadSeconds();
    if (!ok || n != kRounds * kRecipes) {
      state.SkipWithError("a read failed");
      break;
    }
    bound += t1 - t0;
    native += t2 - t1;
  }
  lua_close(L);
  const double rounds = double(kRounds) * double(state.iterations());
  state.counters["vs_native"] = native > 0.0 ? bound / native : 0.0;
  state.counters["lua_us_per_query"] = rounds > 0 ? bound * 1e6 / rounds : 0.0;
  state.counters["native_us_per_query"] = rounds > 0 ? native * 1e6 / rounds : 0.0;
}
BENCHMARK(BM_CraftLearnedRecipeBriefs)->Unit(benchmark::kMillisecond);

}  // namespace craft_recipe_brief_bench
