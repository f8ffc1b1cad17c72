// A character with a 1 x 1 footprint walking across 1,000 cells (one position per cell) against
// the map logic's own blocker calls for the same walk: 1,000 remove/add pairs of SetUnitBlocker
// (aim: the unit at most 1.5 times the bare calls).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "GameSource/ZQGameLib/navigation/AxMapLogic.h"
#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "GameSource/ZQGameLib/units/AxObjectManager.h"
#include "GameSource/ZQGameLib/units/UnitServices.h"
#include "scenegraph/core/memory/NiMemoryManager.h"
#include "scenegraph/core/memory/NiStandardAllocator.h"

namespace {

constexpr int32_t kN = 1024;
// Starting at cell 10, the walk ends at cell 1009, still inside the 1024 cells of a row.
constexpr int32_t kSteps = 1000;
constexpr int32_t kRow = 10;
constexpr uint64_t kUnitId = 77;

AxMapLogic* g_logic = nullptr;

// Builds the map logic on the first call and shares it between both benchmarks, so each must leave
// it without blockers. The grid is passed as a bare pointer; its cells are static and stay valid
// as long as the logic does.
AxMapLogic& Logic() {
  static std::unique_ptr<AxMapLogic> logic = [] {
    static NiStandardAllocator allocator;
    NiMemoryManager::Startup(&allocator);
    static std::vector<uint8_t> cells(static_cast<size_t>(kN) * kN, 0);
    SetCurrentMapFolderName("bench_uncached");
    auto made = std::make_unique<AxMapLogic>();
    made->LoadOrBuildNaviQuad(MapWalkGrid{cells.data(), kN, 100.0f});
    return made;
  }();
  g_logic = logic.get();
  SetCurrentMapLogicSource([] { return g_logic; });
  return *logic;
}

float Centre(int32_t cell) { return float(cell * AxMapLogic::kCellSize + AxMapLogic::kCellSize / 2); }

void BM_BareBlockerPairs(benchmark::State& state) {
  AxMapLogic& logic = Logic();
  for (auto _ : state) {
    logic.SetUnitBlocker(kUnitId, 1, 10, kRow, false);
    // The last argument is false to mark a cell and true to free it. Step 1 frees cell 10 and
    // marks 11, step 999 frees 1008 and marks 1009, and the call after the loop frees 1009: 1,000
    // marks and 1,000 frees in each pass.
    for (int32_t i = 1; i < kSteps; ++i) {
      logic.SetUnitBlocker(kUnitId, 1, 9 + i, kRow, true);
      logic.SetUnitBlocker(kUnitId, 1, 10 + i, kRow, false);
    }
    logic.SetUnitBlocker(kUnitId, 1, 9 + kSteps, kRow, true);
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * kSteps);
}
BENCHMARK(BM_BareBlockerPairs)->Unit(benchmark::kMicrosecond);

void BM_UnitCrossingCells(benchmark::State& state) {
  AxMapLogic& logic = Logic();
  static AxObjectManager* s_objects = nullptr;
  AxObjectManager objects;
  s_objects = &objects;
  UnitWorldHooks hooks;
  hooks.objectManager = [] { return s_objects; };
  SetUnitWorldHooks(hooks);
  Unit& unit = *static_cast<Unit*>(objects.Create(kObjManNPC));
  unit.SetId(kUnitId);
  unit.SetPosition(GePoint3{Centre(10), Centre(kRow), 0.0f});
  unit.SetFootprint(0x0101);
  // Exactly one blocker proves both that the footprint was marked and that earlier runs left none
  // behind.
  if (logic.GetBlockers().size() != 1) state.SkipWithError("the unit marks no cell");
  for (auto _ : state) {
    for (int32_t i = 1; i < kSteps; ++i) unit.SetPosition(GePoint3{Centre(10 + i), Centre(kRow), 0.0f});
    // The jump back is the 1,000th move after 999 single steps, and it puts the unit at cell 10
    // for the next pass.
    unit.SetPosition(GePoint3{Centre(10), Centre(kRow), 0.0f});
  }
  // Frees the unit's cell in the shared map logic while the unit still exists; a cell left marked
  // would fail the count check of the next run.
  unit.ClearFootprint();
  SetUnitWorldHooks(UnitWorldHooks());
  state.SetItemsProcessed(int64_t(state.iterations()) * kSteps);
}
BENCHMARK(BM_UnitCrossingCells)->Unit(benchmark::kMicrosecond);

}  // namespace
