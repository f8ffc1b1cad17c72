// An NPC's menu of 20 functions with 5 show conditions each: the menu build renews the tree,
// asks "AxCheckNPCFuncCond" 100 times and builds the 20 rows; against 100 bare
// "AxCheckNPCFuncCond" calls (the scripts expand the names as they are). Read the ratio of BM_NpcMenuBuild to BM_NpcMenuBuild_BareCalls.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "GameSource/ZQGameLib/quests/AxQuestManagers.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "GameSource/ZQGameLib/tables/GeTableRegistry.h"
#include "engine/modules/GeLuaCall.h"
#include "engine/modules/GeScriptModule.h"
#include "scenegraph/core/memory/NiMemoryManager.h"
#include "scenegraph/core/memory/NiStandardAllocator.h"
#include "tests/GameSource/ZQGameLib/tables/BenchTables.h"
#include "tools/rbin/RbinTableWriter.h"
#include "ui/hypertext/GuiLVData.h"

namespace npc_menu_bench {

constexpr int32_t kFuncs = 20;
constexpr int32_t kConditions = 5;
constexpr int32_t kEntry = 7;

void World() {
  // The static initializer runs once, so the benchmarks share one world and its setup stays
  // outside their timed loops.
  static bool ready = [] {
    if (!NiMemoryManager::IsInitialized()) {
      // Static, because the memory manager goes on using the allocator after this block ends.
      static NiStandardAllocator allocator;
      NiMemoryManager::Startup(&allocator);
    }
    auto* store = new GeDataStorage();
    rbin::RbinTableWriter tree(*FindTableRowById(GeDataNPCFuncTreeTable::kTableId));
    rbin::RbinTableWriter entry(*FindTableRowById(GeDataNPCFuncEntryTable::kTableId));
    rbin::RbinTableWriter conditions(*FindTableRowById(GeDataNPCFuncCondTable::kTableId));
    const size_t e = entry.AddRecord();
    entry.PutI32(e, 0, kEntry);
    for (int32_t f = 0; f < kFuncs; ++f) {
      const size_t r = tree.AddRecord();
      tree.PutI32(r, 0, f + 1);
      tree.PutText(r, 8, "<BLUE>功能");
      tree.PutI32(r, 112, 50);
      // Gives each function its own run of condition ids: function 0 gets 1 to 5 and function 19
      // gets 96 to 100, matching the records written below.
      for (int32_t c = 0; c < kConditions; ++c) tree.PutI32(r, uint32_t(136 + 4 * c), f * kConditions + c + 1);
      // The single entry record lists the functions in consecutive 4-byte columns, ids 1 to 20 at
      // offsets 8 to 84.
      entry.PutI32(e, uint32_t(8 + 4 * f), f + 1);
    }
    for (int32_t c = 1; c <= kFuncs * kConditions; ++c) {
      const size_t r = conditions.AddRecord();
      conditions.PutI32(r, 0, c);
      // Condition c carries the values c to c + 4; the bare calls pass the same numbers, so the
      // two benchmarks must be changed together.
      for (int32_t v = 0; v < 5; ++v) conditions.PutI32(r, uint32_t(4 + 4 * v), c + v);
    }
    tabletest::AddBenchTable<GeDataNPCFuncTreeTable>(*store, tree);
    tabletest::AddBenchTable<GeDataNPCFuncEntryTable>(*store, entry);
    tabletest::AddBenchTable<GeDataNPCFuncCondTable>(*store, conditions);
    SetDataStorage(store);
    GeScriptModuleLuaImpl* script = GeScriptModuleLuaImpl::Instance();
    script->Init(nullptr);
    // Ids and first values start at 1, so id + a is at least 2 and every condition passes. No
    // function is hidden, and no check ends a function's conditions early.
    script->DoString("function AxCheckNPCFuncCond(id, a, b, c, d, e) return id + a > 0 end");
    // Returns the text unchanged, which keeps text expansion down to the cost of the call itself.
    script->DoString("function PatternSystemParse(space, text) return text end");
    return true;
  }();
  benchmark::DoNotOptimize(ready);
}

void BM_NpcMenuBuild(benchmark::State& state) {
  World();
  AxNPCFuncManager manager;
  // Done once before the loop, so registration is not part of the build time.
  manager.RegisterExecutors();
  for (auto _ : state) {
    // A fresh page for each build keeps rows from piling up across iterations; its construction
    // and destruction are timed too.
    GuiLVDataPage page;
    // A menu with fewer than 20 rows would mean less work and a misleading ratio, so the run stops
    // instead.
    if (manager.BuildNpcMenu(kEntry, 9, page) != kFuncs) std::abort();
    benchmark::DoNotOptimize(page);
  }
}
BENCHMARK(BM_NpcMenuBuild);

void BM_NpcMenuBuild_BareCalls(benchmark::State& state) {
  World();
  for (auto _ : state) {
    int32_t passed = 0;
    for (int32_t c = 1; c <= kFuncs * kConditions; ++c) {
      bool ok = false;
      // The arguments are the id and its five values: c = 1 passes 1, 1, 2, 3, 4, 5. The GeLuaCall
      // is built anew each time, so that cost is in the baseline.
      GeLuaCall("AxCheckNPCFuncCond").Invoke(&GeLuaReadBool, &ok, c, c, c + 1, c + 2, c + 3, c + 4);
      passed += ok;
    }
    // Uses the count, so the results of the 100 calls are not discarded.
    benchmark::DoNotOptimize(passed);
  }
}
BENCHMARK(BM_NpcMenuBuild_BareCalls);

}  // namespace npc_menu_bench
