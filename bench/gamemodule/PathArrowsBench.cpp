// The guide arrows' per-frame step over a 2,000-point route (about 100 arrows in reach), standing
// and walking, against computing the same 2,000 distances to the player (aim: ratio <= 2).
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "GameSource/ZQGameLib/session/PathEffectManager.h"
#include "scenegraph/core/object/NiMainRegisterClasses.h"
#include "scenegraph/core/system/NiSystem.h"
#include "tests/GameSource/ZQGameLib/session/PathArrowSupport.h"
#include "tests/support/LoadedSceneMap.h"

namespace {

// Two benchmarks build a scene with a straight route along the x axis and a path effect over it,
// check that both are ready, then time PathEffect::Update with the player still or moved before
// each update. The third times plain distance arithmetic over the same points and needs no engine.
constexpr int32_t kPoints = 2000;
constexpr int32_t kStep = 100;
// The x of point 1000 (1000 * 100), the middle of the route, so the route runs about as far behind
// the player as ahead.
constexpr float kPlayerX = 100000.0f;

struct ArrowScene {
  ArrowScene() {
    NiMainInstallStartupHooks();
    NiEngineStartup(nullptr);
    arrowtest::RegisterRecordingArrows();
    scene = std::make_unique<scenemaptest::LoadedSceneMap>(256000.0f, 0.0f);
    world = std::make_unique<arrowtest::ArrowWorld>();
    for (int32_t i = 0; i < kPoints; ++i) world->logic->route.push_back(MapPoint{i * kStep, 0});
    effect = std::make_unique<PathEffect>(0.0f, 0.0f, float(kPoints * kStep), 0.0f);
  }
  // The members must go before NiEngineShutdown; left to their own destructors they would go after
  // this body, with the engine already down.
  ~ArrowScene() {
    effect.reset();
    world.reset();
    scene.reset();
    EntityKindRows() = GeEntityKindRows{};
    NiEngineShutdown();
  }
  bool Ready() const { return scene->loaded && effect->GetPoints().size() == size_t(kPoints); }
  void PlayerAt(float x) { GetMainPlayer()->SetPosition(GePoint3{x, 0.0f, 0.0f}); }

  std::unique_ptr<scenemaptest::LoadedSceneMap> scene;
  std::unique_ptr<arrowtest::ArrowWorld> world;
  std::unique_ptr<PathEffect> effect;
};

void BM_PathArrowsStanding(benchmark::State& state) {
  ArrowScene s;
  if (!s.Ready()) state.SkipWithError("no scene map or route");
  s.PlayerAt(kPlayerX);
  // This first update is untimed, so the loop measures repeats at an unchanged position.
  s.effect->Update();
  for (auto _ : state) s.effect->Update();
  state.counters["arrows"] = double(s.effect->GetArrowCount());
}
BENCHMARK(BM_PathArrowsStanding);

// One route step a frame, back and forth: each frame one arrow moves from behind to ahead.
void BM_PathArrowsWalking(benchmark::State& state) {
  ArrowScene s;
  if (!s.Ready()) state.SkipWithError("no scene map or route");
  float x = kPlayerX;
  float step = float(kStep);
  for (auto _ : state) {
    x += step;
    // The turn comes one step past the limit: at 105100 the step becomes -100, and the next x,
    // 105000, is not beyond the limit, so the sign does not flip back.
    if (x > kPlayerX + 50.0f * kStep || x < kPlayerX - 50.0f * kStep) step = -step;
    s.PlayerAt(x);
    s.effect->Update();
  }
  state.counters["created"] = double(arrowtest::Arrows().created);
}
BENCHMARK(BM_PathArrowsWalking);

// The baseline: the 2,000 three-dimensional distances to the player.
void BM_RouteDistances(benchmark::State& state) {
  std::vector<GePoint3> points(kPoints);
  for (int32_t i = 0; i < kPoints; ++i) points[size_t(i)] = GePoint3{float(i * kStep), 0.0f, 0.0f};
  const GePoint3 at{kPlayerX, 0.0f, 0.0f};
  for (auto _ : state) {
    int32_t near = 0;
    for (const GePoint3& p : points) {
      const float dx = p.x - at.x, dy = p.y - at.y, dz = p.z - at.z;
      near += std::sqrt(dx * dx + dy * dy + dz * dz) <= PathEffect::kShowDistance ? 1 : 0;
    }
    benchmark::DoNotOptimize(near);
  }
}
BENCHMARK(BM_RouteDistances);

}  // namespace
