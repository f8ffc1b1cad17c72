// The scene camera's update in a heavy collision case against one ground pick over the same
// ground (four chunks' extent): thin walls stand every 25 units around the target, so the pull-in
// runs its bisection and inward steps and most of its pitch raises, each re-probe stopping at the
// height test under a wall or picking the wall in front. The counters give the probes per update.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "engine/scene/GeSceneParts.h"
#include "scenegraph/core/object/NiMainRegisterClasses.h"
#include "scenegraph/core/system/NiSystem.h"
#include "tests/engine/scene/CameraGround.h"

namespace {

using cameratest::FakeGround;
using cameratest::GroundCamera;
using cameratest::Triangle;

constexpr float kExtent = 3200.0f;  // four chunks of 3200 around the target
constexpr float kFinStep = 25.0f;
constexpr float kFinWidth = 8.0f;

bool InFin(float x) {
  if (x < 30.0f || x > 3000.0f) return false;
  const float into = std::fmod(x - 30.0f, kFinStep);
  return into < kFinWidth;
}

FakeGround Fins() {
  std::vector<Triangle> triangles = {{{-kExtent, -kExtent, 0}, {kExtent, -kExtent, 0}, {kExtent, kExtent, 0}},
                                     {{-kExtent, -kExtent, 0}, {kExtent, kExtent, 0}, {-kExtent, kExtent, 0}}};
  for (float x = 30.0f; x <= 3000.0f; x += kFinStep) {
    for (float face : {x, x + kFinWidth}) {
      const GePoint3 q0{face, -kExtent, 0}, q1{face, kExtent, 0}, q2{face, kExtent, 5000}, q3{face, -kExtent, 5000};
      triangles.push_back({q0, q1, q2});
      triangles.push_back({q0, q2, q3});
    }
  }
  return FakeGround([](float x, float) { return InFin(x) ? 5000.0f : 0.0f; }, std::move(triangles), kExtent);
}

struct CameraEngine {
  CameraEngine() {
    NiMainInstallStartupHooks();
    NiEngineStartup(nullptr);
  }
  ~CameraEngine() {
    GeDistanceLOD::DestroyInstance();
    NiEngineShutdown();
  }
};

class Target : public GeActor {
public:
  bool InitFromDesc(const Desc&, bool) override { return true; }
  void Update(float) override {}
};

void BM_CameraUpdateWorstCollision(benchmark::State& state) {
  CameraEngine engine;
  FakeGround ground = Fins();
  Target target;
  uint64_t picks = 0, heights = 0, frames = 0;
  for (auto _ : state) {
    state.PauseTiming();
    GroundCamera camera;
    camera.SetTarget(&target);
    camera.ground = &ground;
    ground.picks = 0;
    ground.heights = 0;
    state.ResumeTiming();
    camera.Update(0.025f);
    picks += ground.picks;
    heights += ground.heights;
    ground.heights = 0;
    ++frames;
    benchmark::DoNotOptimize(camera.GetCurrentDistance());
  }
  state.counters["picks_per_update"] = frames ? double(picks) / double(frames) : 0.0;
  state.counters["heights_per_update"] = frames ? double(heights) / double(frames) : 0.0;
}
BENCHMARK(BM_CameraUpdateWorstCollision);

// Baseline: one ground pick from the camera's start toward the target over the same ground.
void BM_BaselineOnePickGround(benchmark::State& state) {
  FakeGround ground = Fins();
  const GePoint3 from{1294.4f, 0.0f, 1050.4f};
  GePoint3 direction{-1294.4f, 0.0f, -940.4f};
  direction.Unitize();
  GePoint3 hit;
  for (auto _ : state) benchmark::DoNotOptimize(ground.PickGround(from, direction, hit));
}
BENCHMARK(BM_BaselineOnePickGround);

}  // namespace
