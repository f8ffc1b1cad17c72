// The map logic's walk cache at N = 512: a load of the cached "NaviQuad.dat" against reading its
// bytes (aim: at most 5 times; the load decodes and range-checks each of about 340 k regions,
// portals and portal cells and expands the five layers' bitmaps to a byte a cell, so it writes
// about 3 MB and reads the file's 1.8 MB twice where the baseline copies the 1.8 MB once: memory
// traffic alone is about three reads, and the decode runs at under a nanosecond a record), a cold build of the five layers and their regions against one
// marking pass over the static cells (aim: at most 50 times); smoothing and densifying a path of
// 200 waypoints against its straight-line tests (aim: at most 1.2 times, `ratio_to_line_tests`;
// the path's 200 appends, each with its direction, and the midpoints are what the tests leave out). Path searches with the
// full cell budget over open ground and a serpentine, and the region route through it (times only).
#include <benchmark/benchmark.h>

#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/navigation/AxMapLogic.h"
#include "GameSource/ZQGameLib/navigation/CNaviPath.h"
#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "engine/fs/GeFileSystem.h"
#include "tests/GameSource/ZQGameLib/tables/TableTestSupport.h"

namespace {

constexpr int32_t kN = 512;
constexpr char kCachedMap[] = "bench_cached";
constexpr char kColdMap[] = "bench_cold";  // no folder: never written

// Blocks of wall and single rocks, about a fifth of the map.
const std::vector<uint8_t>& MapCells() {
  static const std::vector<uint8_t> cells = [] {
    std::vector<uint8_t> c(static_cast<size_t>(kN) * kN, 0);
    uint32_t seed = 12345;
    auto next = [&seed] { return seed = seed * 1103515245u + 12345u, seed >> 8; };
    for (int i = 0; i < 900; ++i) {
      const int x0 = static_cast<int>(next() % kN), y0 = static_cast<int>(next() % kN);
      const int w = 1 + static_cast<int>(next() % 12), h = 1 + static_cast<int>(next() % 12);
      for (int y = y0; y < std::min(kN, y0 + h); ++y)
        for (int x = x0; x < std::min(kN, x0 + w); ++x) c[x + static_cast<size_t>(y) * kN] = 3;
    }
    return c;
  }();
  return cells;
}

MapWalkGrid Grid() { return MapWalkGrid{MapCells().data(), kN, 100.0f}; }

// The cache file written once.
const std::string& CachedPath() {
  static const std::string path = [] {
    tabletest::InstallTableServices();
    std::filesystem::create_directories(tabletest::DiskRoot() + "/data/map/" + kCachedMap);
    SetCurrentMapFolderName(kCachedMap);
    AxMapLogic logic;
    logic.LoadOrBuildNaviQuad(Grid());
    return std::string("Data\\Map\\") + kCachedMap + "\\NaviQuad.dat";
  }();
  return path;
}

void BM_ReadNaviQuadBytes(benchmark::State& state) {
  const std::string& path = CachedPath();
  std::vector<uint8_t> bytes;
  for (auto _ : state) {
    std::unique_ptr<GeFile> file(GeFileSystem::OpenRead(path.c_str(), 0));
    bytes.resize(file->GetSize());
    file->Read(bytes.data(), static_cast<uint32_t>(bytes.size()));
    benchmark::DoNotOptimize(bytes.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_ReadNaviQuadBytes)->Unit(benchmark::kMicrosecond);

void BM_LoadCachedNaviQuad(benchmark::State& state) {
  CachedPath();
  SetCurrentMapFolderName(kCachedMap);
  AxMapLogic logic;
  for (auto _ : state) {
    if (!logic.LoadOrBuildNaviQuad(Grid())) state.SkipWithError("the cache did not load");
  }
  size_t regions = 0, portals = 0, cells = 0;
  for (int i = 0; i < AxMapLogic::kLayerCount; ++i) {
    regions += logic.GetRegionMap(i).Regions().size();
    portals += logic.GetRegionMap(i).Portals().size();
    cells += logic.GetRegionMap(i).PortalCells().size();
  }
  state.counters["regions"] = static_cast<double>(regions);
  state.counters["portals"] = static_cast<double>(portals);
  state.counters["portal_cells"] = static_cast<double>(cells);
}
BENCHMARK(BM_LoadCachedNaviQuad)->Unit(benchmark::kMicrosecond);

void BM_MarkStaticCellsOnce(benchmark::State& state) {
  tabletest::InstallTableServices();
  SetCurrentMapFolderName(kColdMap);
  AxMapLogic logic;
  const std::vector<uint8_t> free(static_cast<size_t>(kN) * kN, 0);
  for (auto _ : state) {
    state.PauseTiming();
    logic.LoadOrBuildNaviQuad(MapWalkGrid{free.data(), kN, 100.0f});
    state.ResumeTiming();
    for (int32_t y = 0; y < kN; ++y)
      for (int32_t x = 0; x < kN; ++x)
        if (MapCells()[x + static_cast<size_t>(y) * kN] & 1) logic.MarkCell(x, y, AxMapLogic::kKindStatic);
  }
}
BENCHMARK(BM_MarkStaticCellsOnce)->Unit(benchmark::kMillisecond);

void BM_ColdBuildOfFiveLayers(benchmark::State& state) {
  tabletest::InstallTableServices();
  SetCurrentMapFolderName(kColdMap);
  AxMapLogic logic;
  for (auto _ : state) logic.LoadOrBuildNaviQuad(Grid());
}
BENCHMARK(BM_ColdBuildOfFiveLayers)->Unit(benchmark::kMillisecond);

// A serpentine of 200 waypoints through a field of pillars.
struct PathFixture {
  std::vector<uint8_t> cells = std::vector<uint8_t>(128 * 128, 0);
  AxMapLogic logic;
  std::vector<MapPoint> points;
  PathFixture() {
    for (int y = 4; y < 124; y += 8)
      for (int x = 4; x < 124; x += 8) cells[x + y * 128] = 3;
    tabletest::InstallTableServices();
    SetCurrentMapFolderName(kColdMap);
    logic.LoadOrBuildNaviQuad(MapWalkGrid{cells.data(), 128, 100.0f});
    for (int i = 0; i < 200; ++i) {
      const int row = i / 20, step = i % 20;
      const int x = row % 2 ? 120 - step * 6 : 2 + step * 6;
      points.push_back(MapPoint{x * 104 + 52, (6 + row * 12) * 104 + 52});
    }
  }
};

PathFixture& Paths() {
  static PathFixture fixture;
  return fixture;
}

// The straight-line tests the smoothing makes, in its order, on a copy of the points.
void LineTests(PathFixture& f) {
  std::vector<MapPoint> w = f.points;
  int32_t a = static_cast<int32_t>(w.size()) - 1;
  while (a >= 1) {
    for (int32_t i = 0; a >= 2 && i <= a - 2; ++i) {
      if (f.logic.IsStraightPathClear(0, w[i], w[a])) {
        w.erase(w.begin() + i + 1, w.begin() + a);
        a = i + 1;
        break;
      }
    }
    --a;
  }
  benchmark::DoNotOptimize(w.data());
}

void BM_SmoothingLineTests(benchmark::State& state) {
  PathFixture& f = Paths();
  for (auto _ : state) LineTests(f);
}
BENCHMARK(BM_SmoothingLineTests)->Unit(benchmark::kMicrosecond);

void SmoothAndDensify(PathFixture& f, CNaviPath& path) {
  path.Clear(&f.logic);
  for (const MapPoint& p : f.points) path.AppendPoint(p.x, p.y);
  path.SmoothAndDensify(0);
  benchmark::DoNotOptimize(path.Waypoints().data());
}

double ThreadSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

// `ratio_to_line_tests` (the aim): batches of the smoothing and of its line tests in turn within
// each iteration, so that the machine's load weighs on both alike (the two benchmarks' own
// times, run a second apart on a shared machine, gave ratios of 0.6 to 1.5 within minutes).
void BM_SmoothAndDensify200(benchmark::State& state) {
  PathFixture& f = Paths();
  CNaviPath path;
  constexpr int kBatch = 16;
  double smoothing = 0, tests = 0;
  for (auto _ : state) {
    double start = ThreadSeconds();
    for (int i = 0; i < kBatch; ++i) SmoothAndDensify(f, path);
    smoothing += ThreadSeconds() - start;
    start = ThreadSeconds();
    for (int i = 0; i < kBatch; ++i) LineTests(f);
    tests += ThreadSeconds() - start;
  }
  state.counters["waypoints"] = path.WaypointCount();
  state.counters["ratio_to_line_tests"] = tests > 0 ? smoothing / tests : 0;
}
BENCHMARK(BM_SmoothAndDensify200)->Unit(benchmark::kMicrosecond);

}  // namespace

// ---- path searches at N = 512 with the full cell budget (1000 steps)

struct SearchFixture {
  std::vector<uint8_t> open = std::vector<uint8_t>(static_cast<size_t>(kN) * kN, 0);
  std::vector<uint8_t> maze = std::vector<uint8_t>(static_cast<size_t>(kN) * kN, 0);
  AxMapLogic openLogic;
  AxMapLogic mazeLogic;
  SearchFixture() {
    // Walls across every eighth row, open at alternate ends: a serpentine.
    for (int y = 8; y < kN; y += 8) {
      const bool gapRight = (y / 8) % 2 == 1;
      for (int x = 0; x < kN; ++x)
        if (gapRight ? x < kN - 4 : x >= 4) maze[x + static_cast<size_t>(y) * kN] = 3;
    }
    tabletest::InstallTableServices();
    SetCurrentMapFolderName(kColdMap);
    openLogic.LoadOrBuildNaviQuad(MapWalkGrid{open.data(), kN, 100.0f});
    mazeLogic.LoadOrBuildNaviQuad(MapWalkGrid{maze.data(), kN, 100.0f});
  }
};

SearchFixture& Searches() {
  static SearchFixture fixture;
  return fixture;
}

MapPoint CellCentre(int32_t x, int32_t y) { return MapPoint{x * 104 + 52, y * 104 + 52}; }

void RunSearch(benchmark::State& state, AxMapLogic& logic, const MapPoint& from, const MapPoint& to, int32_t shortSearch) {
  CNaviPath path;
  int32_t code = 0, batches = 0;
  for (auto _ : state) {
    code = logic.FindPathPoints(path, from, to, shortSearch);
    for (batches = 1; code == 0 && batches < 64 && logic.ContinuePortalPath(path);) ++batches;
    benchmark::DoNotOptimize(path.Waypoints().data());
  }
  state.counters["code"] = code;
  state.counters["waypoints"] = path.WaypointCount();
  state.counters["batches"] = batches;
}

// Straight across open ground: 390 steps reach the goal.
void BM_CellSearchOpenStraight(benchmark::State& state) {
  RunSearch(state, Searches().openLogic, CellCentre(10, 256), CellCentre(400, 256), 0);
}
BENCHMARK(BM_CellSearchOpenStraight)->Unit(benchmark::kMicrosecond);

// Diagonally across open ground: the budget runs out on the ties of the estimate.
void BM_CellSearchOpenDiagonal(benchmark::State& state) {
  RunSearch(state, Searches().openLogic, CellCentre(10, 10), CellCentre(500, 500), 0);
}
BENCHMARK(BM_CellSearchOpenDiagonal)->Unit(benchmark::kMicrosecond);

// Round the end of a wall of the serpentine: found within the budget.
void BM_CellSearchMazeRoundAWall(benchmark::State& state) {
  RunSearch(state, Searches().mazeLogic, CellCentre(500, 4), CellCentre(500, 12), 0);
}
BENCHMARK(BM_CellSearchMazeRoundAWall)->Unit(benchmark::kMicrosecond);

// Two rows of the serpentine down: the way round a wall is longer than the budget.
void BM_CellSearchMaze(benchmark::State& state) {
  RunSearch(state, Searches().mazeLogic, CellCentre(10, 4), CellCentre(10, 20), 0);
}
BENCHMARK(BM_CellSearchMaze)->Unit(benchmark::kMicrosecond);

// The same as a short search: the region fallback and every batch of portal legs.
void BM_RegionRouteMaze(benchmark::State& state) {
  RunSearch(state, Searches().mazeLogic, CellCentre(10, 4), CellCentre(10, 20), 1);
}
BENCHMARK(BM_RegionRouteMaze)->Unit(benchmark::kMicrosecond);
