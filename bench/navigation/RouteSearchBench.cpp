// A same-map route search on a 512-cell map with 50 transfer groups on a ring around the start
// (each walk measured by a short cell search) against the 51 cell searches it measures, from the
// start to each group and to the goal (aim: at most 1.5 times).
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "GameSource/ZQGameLib/navigation/AxMapLogic.h"
#include "GameSource/ZQGameLib/navigation/CNaviPath.h"
#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "tests/GameSource/ZQGameLib/tables/TableTestSupport.h"
#include "tools/map/WorldRouteWriter.h"

namespace routebench {

constexpr int32_t kN = 512;
constexpr int32_t kGroups = 50;
constexpr int32_t kMap = 7;

int32_t Centre(int32_t cell) { return cell * AxMapLogic::kCellSize + AxMapLogic::kCellSize / 2; }

// Scattered rocks over a tenth of the map.
const std::vector<uint8_t>& Cells() {
  static const std::vector<uint8_t> cells = [] {
    std::vector<uint8_t> c(static_cast<size_t>(kN) * kN, 0);
    uint32_t seed = 4242;
    auto next = [&seed] { return seed = seed * 1103515245u + 12345u, seed >> 8; };
    for (int i = 0; i < 6000; ++i) {
      const uint32_t x = next() % kN, y = next() % kN;
      if ((x > 250 && x < 262) || (y > 250 && y < 262)) continue;  // the start's cross stays open
      c[x + static_cast<size_t>(y) * kN] = 3;
    }
    return c;
  }();
  return cells;
}

struct Setup {
  std::unique_ptr<AxMapLogic> logic;
  MapPoint start;
  MapPoint goal;
  std::vector<MapPoint> groups;
};

// A map logic over the rocks (its navigation built in a folder of its own), the start in the
// middle and the goal 24 cells east.
Setup NewSetup(const char* folder) {
  tabletest::InstallTableServices();
  SetCurrentMapFolderName(folder);
  Setup s;
  s.logic = std::make_unique<AxMapLogic>();
  s.logic->LoadOrBuildNaviQuad(MapWalkGrid{Cells().data(), kN, 100.0f});
  s.start = MapPoint{Centre(256), Centre(256)};
  s.goal = MapPoint{Centre(280), Centre(256)};
  return s;
}

// One same-map route search from the start to the goal per iteration.
void RunLocalRoutes(benchmark::State& state, Setup& s) {
  std::vector<WorldTransferRecord> segments;
  for (auto _ : state) {
    segments.clear();
    if (s.logic->FindLocalRoute(&segments, s.start.x, s.start.y, kMap, s.goal.x, s.goal.y, kMap, false) != 0)
      state.SkipWithError("no route");
  }
  state.counters["cell_searches"] = static_cast<double>(s.logic->GetLastRouteCellSearches());
  state.counters["segments"] = static_cast<double>(segments.size());
}

// Groups on a ring of 20 cells around the start, each with a transfer to another map (so a
// group leads nowhere on this map); the goal 24 cells east.
Setup& Bench() {
  static Setup setup = [] {
    Setup s = NewSetup("bench_route_cold");
    WorldRouteWriter writer;
    writer.AddMap(kMap);
    for (int32_t i = 0; i < kGroups; ++i) {
      const double a = 6.283185307179586 * i / kGroups;
      int32_t x = 256 + static_cast<int32_t>(std::lround(20 * std::cos(a)));
      int32_t y = 256 + static_cast<int32_t>(std::lround(20 * std::sin(a)));
      MapPoint p{Centre(x), Centre(y)};
      s.logic->FindNearestFreeCell(0, s.start, p, 5);
      s.groups.push_back(p);
      writer.Local(WorldRouteWriter::Record{p.x, p.y, 3, 0, 0, 0, kMap + 1, 0, 0});
    }
    const auto bytes = writer.Build();
    s.logic->GetRouteTable().LoadBytes(bytes.data(), bytes.size());
    return s;
  }();
  return setup;
}

void BM_FindLocalRoute50Groups(benchmark::State& state) { RunLocalRoutes(state, Bench()); }
BENCHMARK(BM_FindLocalRoute50Groups)->Unit(benchmark::kMicrosecond);

void BM_FindPathPoints51(benchmark::State& state) {
  Setup& s = Bench();
  CNaviPath path;
  for (auto _ : state) {
    int32_t found = 0;
    for (const MapPoint& p : s.groups) found += s.logic->FindPathPoints(path, s.start, p, 1) == 0;
    found += s.logic->FindPathPoints(path, s.start, s.goal, 1) == 0;
    benchmark::DoNotOptimize(found);
  }
}
BENCHMARK(BM_FindPathPoints51)->Unit(benchmark::kMicrosecond);

// 500 transfer groups that stay on the map (each leads to another spot of the ring), so every
// node offers every group: the cell-search budget bounds one click's work. Compare with
// BM_FindPathPoints51 (51 cell searches); the aim is one frame (25 ms) at most.
Setup& Bench500() {
  static Setup setup = [] {
    Setup s = NewSetup("bench_route_cold_500");
    WorldRouteWriter writer;
    writer.AddMap(kMap);
    constexpr int32_t kMany = 500;
    for (int32_t i = 0; i < kMany; ++i) {
      const double a = 6.283185307179586 * i / kMany;
      const int32_t radius = 15 + (i % 5) * 3;
      MapPoint p{Centre(256 + static_cast<int32_t>(std::lround(radius * std::cos(a)))),
                 Centre(256 + static_cast<int32_t>(std::lround(radius * std::sin(a))))};
      s.logic->FindNearestFreeCell(0, s.start, p, 5);
      const double b = a + 3.141592653589793;
      const MapPoint to{Centre(256 + static_cast<int32_t>(std::lround(30 * std::cos(b)))),
                        Centre(256 + static_cast<int32_t>(std::lround(30 * std::sin(b))))};
      s.groups.push_back(p);
      writer.Local(WorldRouteWriter::Record{p.x, p.y, 3, 0, 0, 0, kMap, to.x, to.y});
    }
    const auto bytes = writer.Build();
    s.logic->GetRouteTable().LoadBytes(bytes.data(), bytes.size());
    return s;
  }();
  return setup;
}

void BM_FindLocalRoute500InMapGroups(benchmark::State& state) {
  Setup& s = Bench500();
  std::vector<WorldTransferRecord> segments;
  for (auto _ : state) {
    segments.clear();
    benchmark::DoNotOptimize(
        s.logic->FindLocalRoute(&segments, s.start.x, s.start.y, kMap, s.goal.x, s.goal.y, kMap, false));
  }
  state.counters["cell_searches"] = static_cast<double>(s.logic->GetLastRouteCellSearches());
  state.counters["segments"] = static_cast<double>(segments.size());
}
BENCHMARK(BM_FindLocalRoute500InMapGroups)->Unit(benchmark::kMillisecond);

// The loader's limit: 10,000 transfer groups on the map (a ring of 50 that lead to another map,
// then a grid of the rest beyond them, also leading elsewhere), so every node offers 10,000
// candidates, each found again by its point. Compare with BM_FindPathPoints51: the cell-search
// budget bounds the searches, the candidates add work in proportion to the groups (aim: at most
// twice BM_FindPathPoints51; a search that looks each candidate's group up by a scan of the list
// took seconds).
Setup& Bench10000() {
  static Setup setup = [] {
    Setup s = NewSetup("bench_route_cold_10000");
    WorldRouteWriter writer;
    writer.AddMap(kMap);
    for (const MapPoint& p : Bench().groups) writer.Local(WorldRouteWriter::Record{p.x, p.y, 3, 0, 0, 0, kMap + 1, 0, 0});
    for (int32_t i = kGroups; i < 10000; ++i) {
      const MapPoint p{Centre(40 + (i % 100) * 4), Centre(40 + (i / 100) * 4) + 1};
      writer.Local(WorldRouteWriter::Record{p.x, p.y, 3, 0, 0, 0, kMap + 1, 0, 0});
    }
    const auto bytes = writer.Build();
    s.logic->GetRouteTable().LoadBytes(bytes.data(), bytes.size());
    return s;
  }();
  return setup;
}

void BM_FindLocalRoute10000Groups(benchmark::State& state) { RunLocalRoutes(state, Bench10000()); }
BENCHMARK(BM_FindLocalRoute10000Groups)->Unit(benchmark::kMicrosecond);

}  // namespace routebench
