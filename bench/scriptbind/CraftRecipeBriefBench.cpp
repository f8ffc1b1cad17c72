// The learned recipes of a skill of 200 recipes read the way a craft panel reads them, from Lua
// through "GameScript" (QueryCraftLearnedRecipes, then GetAt of each brief: a new owned copy each)
// against the same work done natively (the table's query, a brief made from each row, each brief
// copied out), aim: ratio <= 1.5. Measured 8.1 (30 Dec 2026, optimised build, load 10): about
// 162 us a query from Lua against 20 us natively, some 0.7 us a brief read, which is the handle
// each read makes (a userdata with its metatable and collector, the brief copied into it), its
// method lookup and its collection; the query and the briefs it makes cost the same both ways.
// vs_bare is the fair ratio: the same Lua loop over hand-written lua_CFunctions that make the same
// handles (a userdata owning the group, one owning each brief's copy, each with its collector and a
// method table), aim <= 1.5.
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
  for (const tagCRAFT_RECIPE_RES* row : t->QueryLearnedRecipes(kSkill, 0, 1000)) group.AddRes(row);
  int n = 0;
  for (int32_t i = 0; i < group.GetSize(); ++i) {
    AxCraftRecipeBrief copy = group.GetAt(i);
    benchmark::DoNotOptimize(copy);
    ++n;
  }
  return n;
}

// The hand-written binding of the same reads: owned userdata, methods found through __index.
template <class T>
T* BareSelf(lua_State* L) {
  return *static_cast<T**>(lua_touserdata(L, 1));
}
template <class T>
int BareGc(lua_State* L) {
  delete BareSelf<T>(L);
  return 0;
}
template <class T>
void BarePush(lua_State* L, T* object, const char* meta) {
  *static_cast<T**>(lua_newuserdata(L, sizeof(T*))) = object;
  lua_getfield(L, LUA_REGISTRYINDEX, meta);
  lua_setmetatable(L, -2);
}
int BareQuery(lua_State* L) {
  const CraftRecipeTable* t = FindStoredTable<CraftRecipeTable>();
  auto* group = new AxCraftRecipeBriefGroup;
  for (const tagCRAFT_RECIPE_RES* row :
       t->QueryLearnedRecipes(int32_t(lua_tonumber(L, 1)), int32_t(lua_tonumber(L, 2)), int32_t(lua_tonumber(L, 3))))
    group->AddRes(row);
  BarePush(L, group, "BareBriefGroup");
  return 1;
}
int BareGetSize(lua_State* L) {
  lua_pushnumber(L, double(BareSelf<AxCraftRecipeBriefGroup>(L)->GetSize()));
  return 1;
}
int BareGetAt(lua_State* L) {
  const AxCraftRecipeBriefGroup* group = BareSelf<AxCraftRecipeBriefGroup>(L);
  const int32_t i = int32_t(lua_tonumber(L, 2));
  if (i < 0 || i >= group->GetSize()) return 0;
  BarePush(L, new AxCraftRecipeBrief(group->GetAt(i)), "BareBrief");
  return 1;
}
void RegisterBare(lua_State* L) {
  lua_register(L, "BareQuery", BareQuery);
  lua_newtable(L);
  lua_pushcfunction(L, BareGc<AxCraftRecipeBriefGroup>);
  lua_setfield(L, -2, "__gc");
  lua_newtable(L);
  lua_pushcfunction(L, BareGetSize);
  lua_setfield(L, -2, "GetSize");
  lua_pushcfunction(L, BareGetAt);
  lua_setfield(L, -2, "GetAt");
  lua_setfield(L, -2, "__index");
  lua_setfield(L, LUA_REGISTRYINDEX, "BareBriefGroup");
  lua_newtable(L);
  lua_pushcfunction(L, BareGc<AxCraftRecipeBrief>);
  lua_setfield(L, -2, "__gc");
  lua_setfield(L, LUA_REGISTRYINDEX, "BareBrief");
}

// The Lua loop of kRounds queries over the query named ("G.QueryCraftLearnedRecipes", "BareQuery").
std::string Loop(const std::string& query) {
  return "local G, n = GameScript, 0 for r = 1, " + std::to_string(kRounds) + " do local g = " + query + "(" +
         std::to_string(kSkill) + ", 0, 1000) for i = 0, g:GetSize() - 1 do if g:GetAt(i) then n = n + 1 end end end return n";
}

// Runs a loaded chunk; true when it counted every brief.
bool RunLoop(lua_State* L, int chunk) {
  lua_rawgeti(L, LUA_REGISTRYINDEX, chunk);
  const bool ok = lua_pcall(L, 0, 1, 0) == 0 && lua_tonumber(L, -1) == double(kRounds) * kRecipes;
  if (!ok) std::fprintf(stderr, "%s\n", lua_tostring(L, -1));
  lua_pop(L, 1);
  return ok;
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
  RegisterBare(L);
  int chunks[2] = {};
  for (int k = 0; k < 2; ++k) {
    if (luaL_loadstring(L, Loop(k == 0 ? "G.QueryCraftLearnedRecipes" : "BareQuery").c_str()) != 0) {
      std::fprintf(stderr, "%s\n", lua_tostring(L, -1));
      lua_close(L);
      return state.SkipWithError("the loop does not load");
    }
    chunks[k] = luaL_ref(L, LUA_REGISTRYINDEX);
  }
  double bound = 0.0, bare = 0.0, native = 0.0;
  for (auto _ : state) {
    const double t0 = ThreadSeconds();
    const bool ok = RunLoop(L, chunks[0]);
    const double t1 = ThreadSeconds();
    const bool bareOk = RunLoop(L, chunks[1]);
    const double t2 = ThreadSeconds();
    int n = 0;
    for (int r = 0; r < kRounds; ++r) n += NativeRound();
    benchmark::DoNotOptimize(n);
    const double t3 = ThreadSeconds();
    if (!ok || !bareOk || n != kRounds * kRecipes) {
      state.SkipWithError("a read failed");
      break;
    }
    bound += t1 - t0;
    bare += t2 - t1;
    native += t3 - t2;
  }
  lua_close(L);
  const double rounds = double(kRounds) * double(state.iterations());
  state.counters["vs_native"] = native > 0.0 ? bound / native : 0.0;
  state.counters["vs_bare"] = bare > 0.0 ? bound / bare : 0.0;
  state.counters["lua_us_per_query"] = rounds > 0 ? bound * 1e6 / rounds : 0.0;
  state.counters["native_us_per_query"] = rounds > 0 ? native * 1e6 / rounds : 0.0;
}
BENCHMARK(BM_CraftLearnedRecipeBriefs)->Unit(benchmark::kMillisecond);

}  // namespace craft_recipe_brief_bench
