// 300 characters walking their planned routes across open ground, one controller update each at
// 60 frames a second, against 300 plain point advances along the same waypoints that place and
// turn their characters as a walk must (BM_PlainAdvancesPlacingTheUnits; aim: the controllers at
// most 5 times that). Against the bare point advances (BM_PlainPointAdvances, which move no
// character) the controllers are 18 to 27 times. Routes are planned again, outside the timing,
// when the characters arrive. Argument 1: the characters mark their footprints on the map as they
// walk (as in the world); 0: without footprints, the controllers' own share.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "GameSource/ZQGameLib/navigation/AxMapLogic.h"
#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "GameSource/ZQGameLib/units/AxLogicObjects.h"
#include "GameSource/ZQGameLib/units/ManState.h"
#include "GameSource/ZQGameLib/units/UnitServices.h"
#include "scenegraph/core/memory/NiMemoryManager.h"
#include "scenegraph/core/memory/NiStandardAllocator.h"

namespace movebench {

constexpr int kCharacters = 300;
constexpr int32_t kGrid = 64;
constexpr int32_t kCell = AxMapLogic::kCellSize;
constexpr float kFrame = 1.0f / 60.0f;
constexpr float kSpeed = 450.0f;

float C(int32_t cell) { return float(cell * kCell + kCell / 2); }
GePoint3 From(int i) { return GePoint3{C(2), C(2 + i % 60), 0.0f}; }
GePoint3 To(int i) { return GePoint3{C(61), C(2 + i % 60), 0.0f}; }

AxMapLogic* g_logic = nullptr;

// Open ground of 64 x 64 cells, the current map logic.
AxMapLogic* OpenGround() {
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
  return logic;
}

std::vector<std::unique_ptr<Man>> Walkers(bool footprints = true) {
  std::vector<std::unique_ptr<Man>> men;
  for (int i = 0; i < kCharacters; ++i) {
    auto man = std::make_unique<Man>();
    man->SetId(uint64_t(i + 1));
    if (!footprints) man->ClearFootprint();
    man->SetPosition(From(i));
    man->SetBasicState(EXPORT_STATE_STOP);
    man->SetMoveSpeed(kSpeed);
    man->GetMoveController().MoveTo(To(i));
    men.push_back(std::move(man));
  }
  return men;
}

void BM_WalkingControllerUpdates(benchmark::State& state) {
  OpenGround();
  std::vector<std::unique_ptr<Man>> men = Walkers(state.range(0) != 0);
  for (auto _ : state) {
    bool arrived = false;
    for (auto& m : men) {
      m->GetMoveController().Update(kFrame);
      arrived |= m->GetMoveController().GetWaypointIndex() < 1;
    }
    benchmark::ClobberMemory();
    if (arrived) {
      state.PauseTiming();
      for (int i = 0; i < kCharacters; ++i) {
        Man& m = *men[size_t(i)];
        if (m.GetMoveController().GetWaypointIndex() >= 1) continue;
        m.SetPosition(From(i));
        m.GetMoveController().MoveTo(To(i));
      }
      state.ResumeTiming();
    }
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * kCharacters);
  SetCurrentMapLogicSource(nullptr);
}
BENCHMARK(BM_WalkingControllerUpdates)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

// A point advanced along the waypoints at the speed, starting again at the first.
struct PlainWalker {
  std::vector<GePoint> points;
  size_t next = 1;
  GePoint at{0.0f, 0.0f};
  void Advance(float distance) {
    while (next < points.size()) {
      const GePoint& b = points[next];
      const float dx = b.x - at.x, dy = b.y - at.y;
      const float left = std::sqrt(dx * dx + dy * dy);
      if (left > distance) {
        at.x += dx * distance / left, at.y += dy * distance / left;
        return;
      }
      distance -= left;
      at = b;
      ++next;
    }
    at = points.front();
    next = 1;
  }
};

void BM_PlainPointAdvances(benchmark::State& state) {
  OpenGround();
  std::vector<PlainWalker> walkers(kCharacters);
  {
    std::vector<std::unique_ptr<Man>> men = Walkers();
    for (int i = 0; i < kCharacters; ++i) {
      walkers[size_t(i)].points = men[size_t(i)]->GetMoveController().GetRoute().ToPointList();
      walkers[size_t(i)].at = walkers[size_t(i)].points.front();
    }
  }
  for (auto _ : state) {
    for (PlainWalker& w : walkers) w.Advance(kSpeed * kFrame);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * kCharacters);
  SetCurrentMapLogicSource(nullptr);
}
BENCHMARK(BM_PlainPointAdvances)->Unit(benchmark::kMicrosecond);

// The fair baseline: the same plain advances, each placing its character at the new point (ground
// height, position, footprint when argument 1) and turning it along its segment.
void BM_PlainAdvancesPlacingTheUnits(benchmark::State& state) {
  OpenGround();
  std::vector<PlainWalker> walkers(kCharacters);
  std::vector<std::unique_ptr<Man>> men = Walkers(state.range(0) != 0);
  for (int i = 0; i < kCharacters; ++i) {
    walkers[size_t(i)].points = men[size_t(i)]->GetMoveController().GetRoute().ToPointList();
    walkers[size_t(i)].at = walkers[size_t(i)].points.front();
  }
  for (auto _ : state) {
    for (int i = 0; i < kCharacters; ++i) {
      PlainWalker& w = walkers[size_t(i)];
      const GePoint from = w.at;
      w.Advance(kSpeed * kFrame);
      const float dx = w.at.x - from.x, dy = w.at.y - from.y;
      const float length = std::sqrt(dx * dx + dy * dy);
      Man& m = *men[size_t(i)];
      if (length > 0.0f) m.SetFacing(GePoint{dx / length, dy / length}, true);
      float height = 0.0f;
      GetUnitGroundHeight(w.at.x, w.at.y, height);
      m.SetPosition(GePoint3{w.at.x, w.at.y, height});
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * kCharacters);
  SetCurrentMapLogicSource(nullptr);
}
BENCHMARK(BM_PlainAdvancesPlacingTheUnits)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

}  // namespace movebench
