// The decal selection ring's drape at its largest (50 cells a side: 2,601 height queries, the
// positions, coordinates and 5,000 triangles rewritten, the bound and the update) against the
// 2,601 bare height queries of the same points through the same map. The ratio is
// "vs_bare_queries" (aim <= 1.5); measured 1.24-1.25 (optimised build): the positions are
// rewritten at every drape, the coordinates and triangles only when the cell count changes (1.49-1.52
// when they were rewritten every time).
#include <benchmark/benchmark.h>

#include <ctime>
#include <memory>

#include "bench/entity/BenchEngine.h"
#include "engine/entity/GeEffectSelection.h"
#include "scenegraph/core/object/NiMainRegisterClasses.h"
#include "scenegraph/core/system/NiSystem.h"
#include "tests/support/LoadedSceneMap.h"

namespace ringbench {
namespace {

double Now() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

void BM_RingDrapeFiftyCells(benchmark::State& state) {
  StartBenchEngine();
  {
    scenemaptest::LoadedSceneMap scene(64000.0f, 12.0f);
    GeSceneMapImpl* map = scene.Map();
    if (!scene.loaded || !map) {
      state.SkipWithError("no scene map");
    } else {
      GeEntityPtr held(new GeEffectSelectionImpl);
      auto* ring = static_cast<GeEffectSelectionImpl*>(held.Get());
      GeEffect::DecalDesc desc;
      desc.scale = 1920.0f;  // 2 + 48 cells: the most
      ring->Load(desc, false);
      ring->SetPosition(GePoint3{30000.0f, 30000.0f, 0.0f});
      constexpr int kSide = GeEffectSelectionImpl::kSide;
      double draped = 0, bare = 0;
      float x0 = 30000.0f;
      for (auto _ : state) {
        x0 += 1.0f;
        ring->SetPosition(GePoint3{x0, 30000.0f, 0.0f});  // a move, as the target walks: one drape
        const double t0 = Now();
        ring->DrapeOnTerrain();
        const double t1 = Now();
        float sum = 0.0f;
        const float left = x0 - 1000.0f, bottom = 30000.0f - 1000.0f;
        for (int i = 0; i < kSide; ++i)
          for (int j = 0; j < kSide; ++j) {
            float h = 0.0f;
            if (map->GetHeight(left + 40.0f * float(j), bottom + 40.0f * float(i), h)) sum += h;
          }
        benchmark::DoNotOptimize(sum);
        const double t2 = Now();
        draped += t1 - t0;
        bare += t2 - t1;
      }
      state.counters["us_per_drape"] = draped / double(state.iterations()) * 1e6;
      state.counters["vs_bare_queries"] = bare > 0 ? draped / bare : 0.0;  // aim <= 1.5
    }
  }
}
BENCHMARK(BM_RingDrapeFiftyCells);

}  // namespace
}  // namespace ringbench
