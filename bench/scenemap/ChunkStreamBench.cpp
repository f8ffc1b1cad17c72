// Chunk records: both passes over a jump's window of chunks (radius 2: 25, radius 4: 81, radius
// 16: 1089), each about 150 KB, against reading the same bytes; one five-layer terrain record's
// load against reading its bytes; and PickGround-style queries over four chunks against
// brute-force tests of their 2048 triangles.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/config/FcfDocument.h"
#include "engine/config/PathManager.h"
#include "engine/fs/GeFileSystem.h"
#include "engine/scene/GeMapChunk.h"
#include "engine/scene/GeMapRecordReader.h"
#include "engine/scene/GeScene.h"
#include "engine/scene/MapDescriptionReader.h"
#include "scenegraph/core/object/NiMainRegisterClasses.h"
#include "scenegraph/core/system/NiSystem.h"
#include "tools/map/ChunkWriter.h"
#include "tests/support/MemoryFileSource.h"
#include "tests/support/RecordingTextureFactory.h"
#include "tools/map/TrrWriter.h"

namespace {

using namespace chunkwrite;

// Times chunk loading, terrain loading and ground picks, each paired with a baseline that does the
// bare minimum on the same data. Records are built by the writer helpers and put into a memory
// file source, so the loaders and the byte-reading baselines open them under the same names. The
// pick pair builds the same small map and the same rays for both sides. Both halves of a pair
// report the same items or bytes per iteration, so their rates can be compared directly. The
// constant here is the side of a chunk, which the boxes, pick nodes and ray positions are derived
// from.
constexpr float kSize = 320.0f;

// About 150 KB: terrain with a 96 × 96 blend map, a main and a detail set with a 256 × 256
// texture each, grass.
std::vector<uint8_t> HeavyChunk(int32_t column, int32_t row) {
  trrwrite::Trr trr;
  trr.column = uint32_t(column);
  trr.row = uint32_t(row);
  trr.blendWidth = trr.blendHeight = 96;
  trr.blendMode = 1;
  trr.tileWidth = trr.tileHeight = 128;
  const Bytes terrain = trr.Payload();
  auto set = [](const char* path) {
    Bytes b;
    // The leading 40 is the number of entries the loop below writes, so the two change together.
    // The fill is the texture at half a byte per texel: 256 * 256 / 2 = 32768 bytes.
    b.U32(40).U32(1).U32(1).U32(256).U32(256).Fill(256 * 256 / 2);
    for (int i = 0; i < 40; ++i) b.Text("", 128).Text(path, 128).U32(0).Fill(48).F32(1).Fill(28).U32(1).U32(0).U32(0).U32(0);
    return b;
  };
  // The box is given by its centre and half its size: column 2, row 1 has its centre at (800, 480)
  // and reaches from 640 to 960 in x and from 320 to 640 in y.
  return ChunkWriter()
      .Box({(float(column) + 0.5f) * kSize, (float(row) + 0.5f) * kSize, 0.0f}, {160, 160, 100})
      .Record(chunkfmt::kTerrain, terrain)
      .Water(4)
      .Record(chunkfmt::kMainModels, set("main.nif"))
      .Record(chunkfmt::kDetailModels, set("detail.nif"))
      .GrassBlades(8)
      .Build()
      .data;
}

// The engine's allocator and classes for the benchmarks that build scene objects.
struct ChunkEngine {
  // A benchmark declares this as its first local, so it is destroyed last, after the context and
  // the scene objects.
  ChunkEngine() {
    NiMainInstallStartupHooks();
    NiEngineStartup(nullptr);
  }
  ~ChunkEngine() { NiEngineShutdown(); }
};

// The map-load context of the chunk pass, with a texture cache that only records (made after the
// engine has started, released before it stops).
struct BenchContext {
  BenchContext() { context->textures = &textures; }
  // Lets go of the context while textures, whose address it was given, still exists.
  ~BenchContext() { context = nullptr; }
  GeMapLoadContext* Get() {
    // The recordings are emptied at each request, once per chunk or terrain load, so that they do
    // not grow over the whole run.
    textures.calls.clear();
    textures.bytes.clear();
    return context;
  }
  RecordingTextureFactory textures;
  GeMapLoadContextPtr context = new GeMapLoadContext;
};

std::string ChunkName(int i) { return "Data\\Bench\\chunk" + std::to_string(i) + ".bin"; }

void PutChunks(int count) {
  static int made = 0;
  // The static counter lasts across benchmarks, so a call adds only the records still lacking: 25,
  // then 56 more for 81, then 1008 more for 1089. The row length 33 is the side of the largest
  // window, 2 * 16 + 1; chunk 70 is column 4, row 2. The smallest window is thus records 0 to 24,
  // all in row 0.
  for (; made < count; ++made) MemoryFileSource::Mounted()->Put(ChunkName(made), HeavyChunk(made % 33, made / 33));
}

int WindowCount(int radius) { return (2 * radius + 1) * (2 * radius + 1); }

void BM_ChunkJump(benchmark::State& state) {
  ChunkEngine engine;
  BenchContext context;
  const int n = WindowCount(int(state.range(0)));
  // Done before the timed loop, so building the records is not measured.
  PutChunks(n);
  for (auto _ : state) {
    for (int i = 0; i < n; ++i) {
      // The size goes between the column and the row, and both indices are the ones the record was
      // built with.
      GeMapChunk chunk(i % 33, int32_t(kSize), i / 33);
      bool old = false;
      std::unique_ptr<GeFile> file(GeFileSystem::OpenRead(ChunkName(i).c_str(), 0));
      if (!ReadChunkRecord(file.get(), chunk, context.Get(), old)) state.SkipWithError("chunk pass");
      std::unique_ptr<GeChunkGrass> grass;
      std::unique_ptr<GeChunkModelSet> detail;
      // The second pass starts again from the beginning of the record through a new file. The
      // argument is evaluated first, so the new file is opened before the old one is closed.
      file.reset(GeFileSystem::OpenRead(ChunkName(i).c_str(), 0));
      ReadChunkModelRecord(file.get(), grass, detail, old);
      benchmark::DoNotOptimize(detail.get());
    }
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_ChunkJump)->Arg(2)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond);

// Baseline: each record opened and read whole, twice (one per pass).
void BM_BaselineReadChunkBytes(benchmark::State& state) {
  const int n = WindowCount(int(state.range(0)));
  PutChunks(n);
  // Kept outside the loop so that its memory is reused; resizing allocates only when a record is
  // larger than those before it.
  std::vector<uint8_t> buffer;
  for (auto _ : state) {
    for (int i = 0; i < n; ++i) {
      for (int pass = 0; pass < 2; ++pass) {
        std::unique_ptr<GeFile> file(GeFileSystem::OpenRead(ChunkName(i).c_str(), 0));
        buffer.resize(file->GetSize());
        file->Read(buffer.data(), uint32_t(buffer.size()));
        benchmark::DoNotOptimize(buffer.data());
      }
    }
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_BaselineReadChunkBytes)->Arg(2)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond);

// ---- one terrain record: 5 layers, a 64 × 64 blend map, a 512 × 256 two-tile map

std::vector<uint8_t> FiveLayerTerrain() {
  trrwrite::Trr trr;
  // Drops the layers the writer starts with, so that the record has exactly the five added below.
  trr.layers.clear();
  for (int i = 0; i < 5; ++i) {
    trr.layers.push_back("data\\bench\\layer" + std::to_string(i) + ".dds");
    MemoryFileSource::Mounted()->Put(trr.layers.back(), std::vector<uint8_t>(4, 0));
  }
  trr.flags = 0x40;
  trr.blendWidth = trr.blendHeight = 64;
  trr.blendMode = 2;
  trr.tileWidth = 512;
  trr.tileHeight = 256;
  return trr.Payload().data;
}

void BM_TerrainLoad(benchmark::State& state) {
  ChunkEngine engine;
  const std::vector<uint8_t> record = FiveLayerTerrain();
  MemoryFileSource::Mounted()->Put("Data\\Bench\\trr.bin", record);
  BenchContext context;
  for (auto _ : state) {
    std::unique_ptr<GeFile> file(GeFileSystem::OpenRead("Data\\Bench\\trr.bin", 0));
    // The file is the bare terrain payload with nothing before it, so the record's size is the
    // whole file.
    GeMapRecordReader in(*file, chunkfmt::kTerrain, uint32_t(record.size()));
    GeChunkTerrain terrain(context.Get());
    // Centre and half size of a chunk at the map's origin, reaching from 0 to 320 in x and y.
    if (!terrain.Load(in, {160, 160, 0}, {160, 160, 100}, 5)) state.SkipWithError("terrain");
    benchmark::DoNotOptimize(terrain.GetMesh());
  }
  state.SetBytesProcessed(state.iterations() * int64_t(record.size()));
}
BENCHMARK(BM_TerrainLoad)->Unit(benchmark::kMicrosecond);

// Baseline: the same record's bytes read whole.
void BM_BaselineReadTerrainBytes(benchmark::State& state) {
  const std::vector<uint8_t> record = FiveLayerTerrain();
  // Puts its own copy of the record, so the baseline also works when it is run without the
  // benchmark above.
  MemoryFileSource::Mounted()->Put("Data\\Bench\\trr.bin", record);
  std::vector<uint8_t> buffer(record.size());
  for (auto _ : state) {
    std::unique_ptr<GeFile> file(GeFileSystem::OpenRead("Data\\Bench\\trr.bin", 0));
    file->Read(buffer.data(), uint32_t(buffer.size()));
    benchmark::DoNotOptimize(buffer.data());
  }
  state.SetBytesProcessed(state.iterations() * int64_t(record.size()));
}
BENCHMARK(BM_BaselineReadTerrainBytes)->Unit(benchmark::kMicrosecond);

// ---- ground picks over a 2 × 2 map

struct PickEngine {
  PickEngine() {
    NiMainInstallStartupHooks();
    NiEngineStartup(nullptr);
  }
  ~PickEngine() { NiEngineShutdown(); }
};

// The picks and the nodes go together by index: entry i is the chunk in row i / 2, column i % 2.
struct PickWorld {
  std::unique_ptr<GeSceneMapImpl> map;
  GeChunkGroundPick picks[4];
  NiPointer<NiNode> nodes[4];
  std::vector<GePoint3> origins;
};

void MakePickWorld(PickWorld& world) {
  // Load("pick") below gets only a name; this entry points the Map folder at the place where the
  // two files are put. The parse length leaves out the literal's closing zero.
  static const char kFolders[] = "Map = Data\\Map\\\n";
  FcfDocument folders;
  folders.ParseText(kFolders, sizeof kFolders - 1);
  PathManager::Instance()->AddFolders(folders);
  constexpr uint32_t kSide = 65;
  // Stored row by row: row 1, column 2 is index 67.
  std::vector<float> heights(size_t(kSide) * kSide);
  for (uint32_t r = 0; r < kSide; ++r)
    for (uint32_t c = 0; c < kSide; ++c) heights[size_t(r) * kSide + c] = 20.0f * std::sin(float(c) * 0.3f) * std::cos(float(r) * 0.2f);
  gmcfwrite::GmcfWriter w;
  w.MapInfo(2 * kSize, kSize, 100.0f).Heights(kSide, kSide, heights).ChunkCount(4);
  MemoryFileSource::Mounted()->Put("Data\\Map\\pick\\pick.gmcf", w.Build());
  MemoryFileSource::Mounted()->Put("Data\\Map\\pick\\pick.cwl", gmcfwrite::CwlWriter(2, std::vector<uint8_t>(4, 1)));
  world.map = std::make_unique<GeSceneMapImpl>();
  world.map->Load("pick");
  for (int i = 0; i < 4; ++i) {
    world.picks[i].Build(world.map->GetHeightData(), i / 2, i % 2);
    // Chunk 2 is row 1, column 0, with its centre at (160, 480). The heights lie between -20 and
    // 20, so a half height of 25 holds all of the ground.
    world.nodes[i] = GeCreateChunkPickNode({(float(i % 2) + 0.5f) * kSize, (float(i / 2) + 0.5f) * kSize, 0.0f}, {160, 160, 25});
  }
  // A fixed seed gives both pick benchmarks the same 1024 rays.
  uint32_t seed = 99;
  for (int i = 0; i < 1024; ++i) {
    seed = seed * 1664525u + 1013904223u;
    // The upper 24 bits fit a float exactly, and dividing by 2^24 gives a number from 0 to just
    // under 1. A shifted value of 8388608 is 0.5, which lands at 320 on the 640-wide map.
    const float x = float(seed >> 8) / float(1 << 24) * 2 * kSize;
    seed = seed * 1664525u + 1013904223u;
    const float y = float(seed >> 8) / float(1 << 24) * 2 * kSize;
    world.origins.push_back({x, y, 500.0f});
  }
}

void BM_PickGroundFourChunks(benchmark::State& state) {
  PickEngine engine;
  MapDescriptionReader reader;
  PickWorld world;
  MakePickWorld(world);
  const GePoint3 down{0.0f, 0.0f, -1.0f};
  for (auto _ : state) {
    for (const GePoint3& o : world.origins) {
      float best = 1e30f;
      for (int i = 0; i < 4; ++i) {
        GeRayHit hit;
        // Each ray asks all four chunks, so the cost of the misses is included. The distance is
        // read only after a hit, and best stays at 1e30 if nothing is hit.
        if (world.picks[i].Pick(world.nodes[i], o, down, false, hit) && hit.distance < best) best = hit.distance;
      }
      benchmark::DoNotOptimize(best);
    }
  }
  // Ends the map before the picks and nodes; as the first member it would otherwise be destroyed
  // after them.
  world.map.reset();
  state.SetItemsProcessed(state.iterations() * int64_t(world.origins.size()));
}
BENCHMARK(BM_PickGroundFourChunks)->Unit(benchmark::kMicrosecond);

// Baseline: every ray against all 2048 triangles of the four meshes.
void BM_BaselineBruteForceTriangles(benchmark::State& state) {
  PickEngine engine;
  MapDescriptionReader reader;
  PickWorld world;
  MakePickWorld(world);
  const GePoint3 d{0.0f, 0.0f, -1.0f};
  for (auto _ : state) {
    for (const GePoint3& o : world.origins) {
      float best = 1e30f;
      for (int i = 0; i < 4; ++i) {
        // These are the very meshes the picks use, and the ray is tested against them as it
        // stands, without the nodes.
        const auto& v = world.picks[i].GetVertices();
        const auto& idx = world.picks[i].GetIndices();
        // Written as k + 2 < size so that an empty list or an incomplete last triple is never
        // read.
        for (size_t k = 0; k + 2 < idx.size(); k += 3) {
          const GePoint3 &p0 = v[idx[k]], &p1 = v[idx[k + 1]], &p2 = v[idx[k + 2]];
          // The Möller-Trumbore test. With p0 = (0, 0, 12), e1 = (20, 0, 0), e2 = (0, 20, 0) and a
          // ray from (5, 5, 500), det is 400, u and vv are 0.25 and t is 488.
          const GePoint3 e1{p1.x - p0.x, p1.y - p0.y, p1.z - p0.z}, e2{p2.x - p0.x, p2.y - p0.y, p2.z - p0.z};
          const GePoint3 p{d.y * e2.z - d.z * e2.y, d.z * e2.x - d.x * e2.z, d.x * e2.y - d.y * e2.x};
          const float det = e1.x * p.x + e1.y * p.y + e1.z * p.z;
          // Skips triangles edge-on to the ray, for which the division below would blow up. The
          // absolute value lets both windings count.
          if (std::fabs(det) < 1e-12f) continue;
          const float inv = 1.0f / det;
          const GePoint3 s{o.x - p0.x, o.y - p0.y, o.z - p0.z};
          const float u = (s.x * p.x + s.y * p.y + s.z * p.z) * inv;
          if (u < 0.0f || u > 1.0f) continue;
          const GePoint3 q{s.y * e1.z - s.z * e1.y, s.z * e1.x - s.x * e1.z, s.x * e1.y - s.y * e1.x};
          const float vv = (d.x * q.x + d.y * q.y + d.z * q.z) * inv;
          if (vv < 0.0f || u + vv > 1.0f) continue;
          const float t = (e2.x * q.x + e2.y * q.y + e2.z * q.z) * inv;
          // The direction has length 1, so t is a distance; the nearest hit not behind the origin
          // is kept.
          if (t >= 0.0f && t < best) best = t;
        }
      }
      benchmark::DoNotOptimize(best);
    }
  }
  world.map.reset();
  state.SetItemsProcessed(state.iterations() * int64_t(world.origins.size()));
}
BENCHMARK(BM_BaselineBruteForceTriangles)->Unit(benchmark::kMicrosecond);

}  // namespace
