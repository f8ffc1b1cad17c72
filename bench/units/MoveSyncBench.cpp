// Broadcast routes of 20 points for 300 characters (OnBcMove: the latency sample, the progress
// search and the catch-up speed, every route applied at once) against 300 plain progress searches on the same routes (aim:
// the broadcasts at most 3 times the searches).
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "GameSource/ZQGameLib/navigation/AxMapLogic.h"
#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "GameSource/ZQGameLib/units/AxLogicObjects.h"
#include "GameSource/ZQGameLib/units/ManState.h"
#include "net/GeNetClock.h"
#include "scenegraph/core/memory/NiMemoryManager.h"
#include "scenegraph/core/memory/NiStandardAllocator.h"
#include "zqproto.h"

namespace movesyncbench {

constexpr int kCharacters = 300;
constexpr int32_t kGrid = 64;
constexpr int32_t kCell = AxMapLogic::kCellSize;

AxMapLogic* g_logic = nullptr;

void OpenGround() {
  static std::vector<uint8_t> cells(size_t(kGrid) * kGrid, 0);
  static AxMapLogic* logic = [] {
    static NiStandardAllocator allocator;
    if (!NiMemoryManager::IsInitialized()) NiMemoryManager::Startup(&allocator);
    SetCurrentMapFolderName("uncached");
    auto* l = new AxMapLogic();
    l->LoadOrBuildNaviQuad(MapWalkGrid{cells.data(), kGrid, 100.0f});
    return l;
  }();
  g_logic = logic;
  SetCurrentMapLogicSource([] { return g_logic; });
}

// A 20-point zigzag along row i.
SCENE_BC_MOVE Route(int i) {
  SCENE_BC_MOVE r{};
  r.target_id = uint64_t(i + 1);
  r.num = 20;
  for (int j = 0; j < 20; ++j) {
    r.movepath[j].x = (2 + 3 * j) * kCell;
    r.movepath[j].y = (2 + i % 60) * kCell + (j % 2) * 40;
  }
  return r;
}

void BM_BroadcastRoutes(benchmark::State& state) {
  OpenGround();
  std::vector<std::unique_ptr<Man>> men;
  std::vector<SCENE_BC_MOVE> routes;
  for (int i = 0; i < kCharacters; ++i) {
    auto man = std::make_unique<Man>();
    man->SetId(uint64_t(i + 1));
    man->ClearFootprint();
    man->SetBasicState(EXPORT_STATE_STOP);
    man->SetMoveSpeed(450.0f);
    men.push_back(std::move(man));
    routes.push_back(Route(i));
  }
  SetClientTick(10000);
  SetMeasuredDelay(1);
  for (auto _ : state) {
    state.PauseTiming();
    // A full window averaging 1 tick: every route is late by 1 to 20 ticks and applied at once.
    GetMoveLatencyWindow().Clear();
    for (int k = 0; k < MoveLatencyWindow::kCapacity; ++k) GetMoveLatencyWindow().Add(1);
    for (int i = 0; i < kCharacters; ++i) {
      men[size_t(i)]->SetPosition(GePoint3{float(routes[size_t(i)].movepath[3].x), float(routes[size_t(i)].movepath[3].y), 0.0f});
      routes[size_t(i)].timestamp = 10000 - uint32_t(i % 20);
    }
    state.ResumeTiming();
    for (int i = 0; i < kCharacters; ++i) men[size_t(i)]->GetMoveController().OnBcMove(routes[size_t(i)]);
    benchmark::ClobberMemory();
  }
  GetMoveLatencyWindow().Clear();
  SetCurrentMapLogicSource(nullptr);
}
BENCHMARK(BM_BroadcastRoutes);

void BM_ProgressSearches(benchmark::State& state) {
  OpenGround();
  std::vector<std::unique_ptr<CNaviPath>> paths;
  std::vector<MapPoint> at;
  for (int i = 0; i < kCharacters; ++i) {
    const SCENE_BC_MOVE r = Route(i);
    auto path = std::make_unique<CNaviPath>();
    for (int j = 0; j < 20; ++j) path->AppendWaypoint(NaviWaypoint{r.movepath[j].x, r.movepath[j].y, 0.0f, 0.0f});
    paths.push_back(std::move(path));
    at.push_back(MapPoint{r.movepath[3].x, r.movepath[3].y});
  }
  for (auto _ : state) {
    int32_t sum = 0;
    for (int i = 0; i < kCharacters; ++i) sum += paths[size_t(i)]->FindProgressIndex(at[size_t(i)]);
    benchmark::DoNotOptimize(sum);
  }
  SetCurrentMapLogicSource(nullptr);
}
BENCHMARK(BM_ProgressSearches);

// A flood of 100,000 scheduled changes, all due (1.5 MB of messages), queued for one character
// and stepped once: the bounded queue keeps the newest and one step applies them, against copying
// the flood's 1.5 MB once (aim: the frame within a few milliseconds, about 100 times the copy).
constexpr int kFlood = 100000;

void BM_MoveChangeFlood(benchmark::State& state) {
  OpenGround();
  Man man;
  man.SetId(1);
  man.ClearFootprint();
  man.SetBasicState(EXPORT_STATE_STOP);
  man.SetMoveSpeed(450.0f);
  uint32_t tick = 10000;
  SCENE_BC_MOVE_CHANGE_ADVANCE change{};
  change.target_id = 1;
  change.type = 1;
  for (auto _ : state) {
    SetClientTick(++tick);
    change.tick = tick;
    UnitMoveController& move = man.GetMoveController();
    for (int i = 0; i < kFlood; ++i) {
      change.parameter = uint16_t(100 + i % 500);
      move.QueueMoveChange(change);
    }
    move.Update(0.025f);  // the frame: the due changes leave in one step
    if (move.GetQueuedMoveChanges() != 0) state.SkipWithError("changes left queued");
  }
  SetCurrentMapLogicSource(nullptr);
}
BENCHMARK(BM_MoveChangeFlood)->Unit(benchmark::kMillisecond);

void BM_CopyFloodBytes(benchmark::State& state) {
  std::vector<uint8_t> from(size_t(kFlood) * 15, 1), to(from.size());
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), from.size());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_CopyFloodBytes)->Unit(benchmark::kMillisecond);

}  // namespace movesyncbench
