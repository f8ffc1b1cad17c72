// A frame of the area music with 200 point sounds and 50 zones, the player crossing into a new
// cell every frame (the point sounds are tested each frame, the zones every 20th), against 250
// bare zone containment tests (aim: at most 2 times). Evaluating 100 map-model paths of 20 keys
// against 100 bare transform blends (aim: at most 3 times).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "GameSource/ZQGameLib/navigation/AreaMusic.h"
#include "GameSource/ZQGameLib/navigation/LogicChunks.h"
#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "GameSource/ZQGameLib/navigation/MapModelPath.h"
#include "tools/map/LogicFileWriter.h"

namespace areamusicbench {

// Cell size times cell count gives a map side of 64000, the same range the random positions below
// are drawn from.
constexpr float kCell = 1000.0f;
constexpr int32_t kCells = 64;

// One shared position: the tick benchmark writes it and the player hook reads it, so a move is
// seen by the next Tick without passing it in.
GePoint3& BenchPlayer() {
  static GePoint3 at;
  return at;
}

// Built on first use and kept for the whole process, so both benchmarks work on the same zones.
// The hooks are set before the object is returned, and therefore before any Tick.
AreaMusic& BenchMusic() {
  static AreaMusic* music = [] {
    SoundChunkWriter writer;
    uint32_t seed = 7;
    // The comma first advances the seed, then yields a value from 0 to 63999. The fixed start
    // value keeps the layout repeatable, and the shift drops the low bits, which vary least in
    // such a generator.
    auto next = [&seed] { return seed = seed * 1103515245u + 12345u, int32_t((seed >> 8) % 64000); };
    for (int i = 0; i < 200; ++i) writer.Point("p", next(), next());
    for (int i = 0; i < 50; ++i) writer.Zone("z", i % 2 == 0, i % 5 == 0, next(), next(), 500 + i * 10, 800);
    static const LogicPayload payload = writer.Build();
    LogicChunkReader in(payload.Bytes().data(), payload.Bytes().size());
    auto* m = new AreaMusic();
    m->ReadSoundChunk(in, kCell, kCells);
    MapSoundHooks hooks;
    hooks.playerPosition = [](GePoint3& out) {
      out = BenchPlayer();
      return true;
    };
    SetMapSoundHooks(hooks);
    SetMapAudioModule(nullptr);
    return m;
  }();
  return *music;
}

void BM_AreaMusicTick(benchmark::State& state) {
  AreaMusic& music = BenchMusic();
  float x = 0.0f;
  for (auto _ : state) {
    // x takes 1000, 2000, up to 63000 and then wraps to 0, so each frame lands in a different cell
    // from the last while staying on the map.
    x += kCell;
    if (x >= kCell * kCells) x = 0.0f;
    BenchPlayer() = GePoint3{x, 32000.0f, 0.0f};
    music.Tick();
  }
}
BENCHMARK(BM_AreaMusicTick);

void BM_ZoneContainment250(benchmark::State& state) {
  AreaMusic& music = BenchMusic();
  float x = 0.0f;
  for (auto _ : state) {
    x += kCell;
    if (x >= kCell * kCells) x = 0.0f;
    int inside = 0;
    // Five passes over the 50 zones make the 250 tests, along the same track of positions as the
    // tick benchmark.
    for (int i = 0; i < 5; ++i)
      for (const auto& zone : music.Zones()) inside += zone->Contains(x, 32000.0f) ? 1 : 0;
    benchmark::DoNotOptimize(inside);
  }
}
BENCHMARK(BM_ZoneContainment250);

// The paths are built and read once, outside the timing. The payload is static, so its bytes
// outlive the reader and the initialiser.
const MapModelPathList& ModelPaths() {
  static const MapModelPathList paths = [] {
    PathListWriter writer;
    const float start[3] = {0.0f, 0.0f, 0.0f};
    const float identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    for (int p = 0; p < 100; ++p) {
      std::vector<PathListWriter::Key> keys;
      // Keys advance 100 in x while y cycles through 0, 100 and 200; path 7 has its key 4 at x =
      // 407, y = 100. The offset p keeps the paths from being identical.
      for (int k = 0; k < 20; ++k)
        keys.push_back({float(100 * k + p), float((k % 3) * 100), 0.0f, 200, 1.0f, {{1, 100}, {3, 101}}});
      writer.Path("m", p, start, identity, p % 3, keys);
    }
    static const LogicPayload payload = writer.Build();
    LogicChunkReader in(payload.Bytes().data(), payload.Bytes().size());
    MapModelPathList out;
    ReadMapModelPaths(in, 0, out);
    return out;
  }();
  return paths;
}

void BM_EvaluatePaths100(benchmark::State& state) {
  const MapModelPathList& paths = ModelPaths();
  uint32_t now = 0;
  for (auto _ : state) {
    // Time moves on by 16 per round, so successive rounds do not ask for the same moment.
    now += 16;
    for (const auto& path : paths) path->Evaluate(now);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_EvaluatePaths100);

void BM_Interpolate100(benchmark::State& state) {
  GeTransform a, b;
  a.MakeIdentity();
  b.MakeIdentity();
  b.translate = GePoint3{100.0f, 50.0f, 0.0f};
  // Turns b a quarter turn about z against a, so the blend has a rotation to work on as well as a
  // shift.
  b.rotation.m_afElement[0][0] = 0.0f, b.rotation.m_afElement[0][1] = -1.0f;
  b.rotation.m_afElement[1][0] = 1.0f, b.rotation.m_afElement[1][1] = 0.0f;
  float t = 0.0f;
  for (auto _ : state) {
    t += 0.001f;
    if (t >= 1.0f) t = 0.0f;
    // The tiny step per i gives the 100 calls of a round differing inputs, so one result cannot
    // stand in for all.
    for (int i = 0; i < 100; ++i) benchmark::DoNotOptimize(GeTransform::Interpolate(t + i * 1e-6f, a, b));
  }
}
BENCHMARK(BM_Interpolate100);

}  // namespace areamusicbench
