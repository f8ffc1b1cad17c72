// The arrange order of a full item bag: 96 items in a scrambled order sorted through a depth-3
// sort tree whose nodes ask the script's "CompareItem" (the first two criteria do not decide, the
// third compares the handles), against as many checked "CompareItem" calls as that sort makes
// (BM_AsManyCheckedCompareItemCalls). Aim: ratio <= 1.5. Until 20 Dec 2026 the baseline made the
// calls bare (2.0 times): the game calls its scripts only through the protected runner, which a
// failing or missing function cannot take down; that call costs 1.6 to 2 times a bare one.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "GameSource/ZQGameLib/panels/AxSortItemManager.h"
#include "engine/modules/GeLuaCall.h"
#include "engine/modules/GeScriptModule.h"
#include "lua.hpp"
#include "tests/GameSource/ZQGameLib/tables/ItemContainerTestSupport.h"
#include "tools/rbin/SortTreeWriter.h"

namespace {

const char kCompareScript[] =
    "calls = 0\n"
    "function CompareItem(key, a, b)\n"
    "  calls = calls + 1\n"
    "  if key < 3 then return 0 end\n"
    "  if a < b then return 2 end\n"
    "  return 4\n"
    "end\n";

struct ArrangeScope {
  ArrangeScope() {
    GeScriptModuleLuaImpl::Instance()->Init(nullptr);
    L = GeScriptModuleLuaImpl::Peek()->GetLuaState();
    luaL_dostring(L, kCompareScript);
    const std::vector<uint8_t> bytes = rbin::SortTreeWriter::SampleTree().Build();
    tree.LoadBytes(bytes.data(), bytes.size());
    for (int32_t i = 0; i < 96; ++i) items.push_back(world.Add(uint64_t(1000 + i), 20 + i));
    // A fixed scramble: every seventh, wrapping.
    for (size_t i = 0; i < items.size(); ++i) scrambled.push_back(items[(i * 7) % items.size()]);
  }
  ~ArrangeScope() { GeScriptModuleLuaImpl::DestroyInstance(); }
  // The script calls one sort of the scrambled order makes.
  int Calls() {
    luaL_dostring(L, "calls = 0");
    std::vector<ZQItem*> order = scrambled;
    tree.Sort(order);
    lua_getglobal(L, "calls");
    const int n = int(lua_tonumber(L, -1));
    lua_pop(L, 1);
    return n;
  }
  itemtest::ItemWorld world;
  lua_State* L = nullptr;
  AxSortCompareTree tree;
  std::vector<ZQItem*> items, scrambled;
};

void BM_ArrangeNinetySixThroughTheTree(benchmark::State& state) {
  ArrangeScope scope;
  state.counters["calls"] = scope.Calls();
  for (auto _ : state) {
    std::vector<ZQItem*> order = scope.scrambled;
    scope.tree.Sort(order);
    benchmark::DoNotOptimize(order.data());
  }
}

void BM_AsManyBareCompareItemCalls(benchmark::State& state) {
  ArrangeScope scope;
  const int calls = scope.Calls();
  state.counters["calls"] = calls;
  lua_State* L = scope.L;
  for (auto _ : state) {
    for (int i = 0; i < calls; ++i) {
      lua_getglobal(L, "CompareItem");
      lua_pushnumber(L, double(1 + i % 3));
      lua_pushnumber(L, double(i));
      lua_pushnumber(L, double(calls - i));
      lua_pcall(L, 3, 1, 0);
      benchmark::DoNotOptimize(lua_tonumber(L, -1));
      lua_pop(L, 1);
    }
  }
}

void BM_AsManyCheckedCompareItemCalls(benchmark::State& state) {
  ArrangeScope scope;
  const int calls = scope.Calls();
  state.counters["calls"] = calls;
  for (auto _ : state) {
    for (int i = 0; i < calls; ++i) {
      double answer = 0.0;
      GeLuaCall("CompareItem").Invoke(GeLuaReadNumber, &answer, 1 + i % 3, uint32_t(i), uint32_t(calls - i));
      benchmark::DoNotOptimize(answer);
    }
  }
}

BENCHMARK(BM_ArrangeNinetySixThroughTheTree);
BENCHMARK(BM_AsManyBareCompareItemCalls);
BENCHMARK(BM_AsManyCheckedCompareItemCalls);

}  // namespace
