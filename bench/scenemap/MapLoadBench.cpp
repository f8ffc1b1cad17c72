// Loading a 16 × 16-chunk map (heights 513², 256 base-map blocks of 64 KB, a 1024² collision
// layer) from memory against reading the same files' bytes; and 1M ground-height queries against
// as many reads of the height array.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/config/FcfDocument.h"
#include "engine/config/PathManager.h"
#include "engine/fs/GeFileSystem.h"
#include "engine/scene/GeScene.h"
#include "engine/scene/MapDescriptionReader.h"
#include "scenegraph/core/object/NiMainRegisterClasses.h"
#include "scenegraph/core/system/NiSystem.h"
#include "tools/map/GmcfWriter.h"
#include "tests/support/MemoryFileSource.h"

namespace {

// Writes one synthetic map into the memory file source and times whole loads and height queries on
// it, each against a floor that does only the raw reads. The heights come from one formula and the
// query points from one fixed sequence, so a query and its floor visit the same places on the
// grid. The engine is declared before the map objects in each benchmark that needs it, which makes
// it the last to go.
constexpr uint32_t kSide = 513;
constexpr int kQueries = 1 << 20;

// Takes column, then row, and gives whole numbers from 0 to 999, which a float holds exactly. For
// column 512, row 512: 3584 + 6656 = 10240, so 240.
float HeightAt(uint32_t c, uint32_t r) { return float((c * 7 + r * 13) % 1000); }

struct Engine {
  Engine() {
    NiMainInstallStartupHooks();
    NiEngineStartup(nullptr);
  }
  ~Engine() { NiEngineShutdown(); }
};

// The map "bench" in the memory source, written once.
void PutBenchMap() {
  // The library may call a benchmark function several times while it settles the iteration count,
  // and three benchmarks come through here; the flag keeps the map from being built again.
  static bool done = false;
  if (done) return;
  done = true;
  static const char kFolders[] = "Map = Data\\Map\\\n";
  FcfDocument folders;
  folders.ParseText(kFolders, sizeof kFolders - 1);
  PathManager::Instance()->AddFolders(folders);
  std::vector<float> heights(size_t(kSide) * kSide);
  for (uint32_t r = 0; r < kSide; ++r) {
    for (uint32_t c = 0; c < kSide; ++c) heights[size_t(r) * kSide + c] = HeightAt(c, r);
  }
  std::vector<gmcfwrite::GmcfWriter::Block> blocks(256, {256, 256, 0x5A});
  std::vector<gmcfwrite::GmcfWriter::BaseRecord> records;
  for (uint32_t i = 0; i < 256; ++i) records.push_back({i, {0, 0, 1, 1}});
  gmcfwrite::GmcfWriter w;
  // These numbers have to agree: 51200 / 3200 = 16 chunks a side, 16 x 16 = 256 blocks, records
  // and chunks, and 51200 / 100 = 512 steps, which need 513 samples.
  w.MapInfo(51200.0f, 3200.0f, 100.0f).Heights(kSide, kSide, heights).BaseMaps(16, blocks, records);
  w.ChunkCount(256);
  MemoryFileSource::Mounted()->Put("Data\\Map\\bench\\bench.gmcf", w.Build());
  MemoryFileSource::Mounted()->Put("Data\\Map\\bench\\bench.cwl",
                                   gmcfwrite::CwlWriter(1024, std::vector<uint8_t>(1024 * 1024, 1)));
}

void BM_LoadMap(benchmark::State& state) {
  Engine engine;
  PutBenchMap();
  MapDescriptionReader reader;
  for (auto _ : state) {
    // The map is made and destroyed inside the loop, so its teardown counts as part of a load.
    auto map = std::make_unique<GeSceneMapImpl>();
    if (!map->Load("bench")) state.SkipWithError("load failed");
    benchmark::DoNotOptimize(map->GetHeightData());
  }
}
BENCHMARK(BM_LoadMap)->Unit(benchmark::kMillisecond);

// Baseline: both files opened through the file system and read whole.
void BM_BaselineReadMapBytes(benchmark::State& state) {
  PutBenchMap();
  std::vector<uint8_t> buffer;
  for (auto _ : state) {
    for (const char* name : {"Data\\Map\\bench\\bench.gmcf", "Data\\Map\\bench\\bench.cwl"}) {
      std::unique_ptr<GeFile> file(GeFileSystem::OpenRead(name, 0));
      buffer.resize(file->GetSize());
      file->Read(buffer.data(), uint32_t(buffer.size()));
      benchmark::DoNotOptimize(buffer.data());
    }
  }
}
BENCHMARK(BM_BaselineReadMapBytes)->Unit(benchmark::kMillisecond);

// A generator with a fixed seed, so each call gives the same sequence; unsigned wrap-around is its
// modulus. The top 24 bits fit a float exactly and give a fraction from 0 to just below 1. With
// spacing 1, a fraction of 0.5 becomes 256 and the largest stays under 512.
std::vector<float> QueryPoints(float spacing) {
  std::vector<float> xy(size_t(kQueries) * 2);
  uint32_t seed = 12345;
  for (float& v : xy) {
    seed = seed * 1664525u + 1013904223u;
    v = float(seed >> 8) / float(1 << 24) * float(kSide - 1) * spacing;
  }
  return xy;
}

void BM_GetHeight(benchmark::State& state) {
  Engine engine;
  PutBenchMap();
  MapDescriptionReader reader;
  auto map = std::make_unique<GeSceneMapImpl>();
  if (!map->Load("bench")) state.SkipWithError("load failed");
  // Scaled by the loaded map's own spacing, so the points spread over its whole grid.
  const std::vector<float> xy = QueryPoints(map->GetHeightData()->GetSpacing());
  for (auto _ : state) {
    float sum = 0.0f, h = 0.0f;
    for (int i = 0; i < kQueries; ++i) {
      if (map->GetHeight(xy[size_t(i) * 2], xy[size_t(i) * 2 + 1], h)) sum += h;
    }
    benchmark::DoNotOptimize(sum);
  }
  map.reset();  // before the engine stops
  state.SetItemsProcessed(state.iterations() * kQueries);
}
BENCHMARK(BM_GetHeight)->Unit(benchmark::kMillisecond);

// Baseline: as many reads of the height array at the same points' grid indices.
void BM_BaselineHeightArrayReads(benchmark::State& state) {
  std::vector<float> heights(size_t(kSide) * kSide);
  for (uint32_t r = 0; r < kSide; ++r) {
    for (uint32_t c = 0; c < kSide; ++c) heights[size_t(r) * kSide + c] = HeightAt(c, r);
  }
  const std::vector<float> xy = QueryPoints(1.0f);
  std::vector<uint32_t> index(kQueries);
  // Worked out before timing, so the loop only looks up. The point (3.7, 2.2) gives 2 * 513 + 3 =
  // 1029; the largest, 511 * 513 + 511 = 262654, stays inside the 263169 heights.
  for (int i = 0; i < kQueries; ++i) index[size_t(i)] = uint32_t(xy[size_t(i) * 2 + 1]) * kSide + uint32_t(xy[size_t(i) * 2]);
  for (auto _ : state) {
    float sum = 0.0f;
    for (int i = 0; i < kQueries; ++i) sum += heights[index[size_t(i)]];
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kQueries);
}
BENCHMARK(BM_BaselineHeightArrayReads)->Unit(benchmark::kMillisecond);

}  // namespace
