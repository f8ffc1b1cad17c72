// The pass sorter: registering 5,000 geometries (2,000 of them blended and sorted) and finishing
// the pass, and sorting 2,000 blended geometries back to front, each as a ratio to std::sort of
// the same depths in the same run.
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/graphics/GeAccumulator.h"
#include "scenegraph/core/geometry/NiGeometry.h"
#include "scenegraph/core/render/NiRenderStateProperties.h"
#include "scenegraph/core/scene/NiCamera.h"
#include "scenegraph/core/scene/NiProperty.h"
#include "scenegraph/core/system/NiSystem.h"
#include "tests/support/RecordingRenderer.h"

namespace {

// Times the pass sorter against std::sort and reports the quotient as x_std_sort. Each benchmark
// builds a Scene, whose Make fills the visible array for the sorter and notes the depths of the
// blended shapes; StdSortSeconds then sorts those same depths. The sorter's seconds are summed by
// hand around the calls, so the quotient compares average times per pass.
double Now() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

// A shape whose drawing costs nothing.
class SilentShape : public NiTriShape {
public:
  void RenderImmediate(NiRenderer*) override {}
};

struct Scene {
  Scene() {
    // A function static, so the first Scene starts the engine and later ones reuse it.
    static const bool started = NiEngineStartup(nullptr);
    benchmark::DoNotOptimize(started);
    array = std::make_unique<NiVisibleArray>(5000, 1);
    renderer = new niftest::RecordingRenderer;
    opaque = new NiPropertyState;
    blended = new NiPropertyState;
    auto* alpha = new NiAlphaProperty;
    alpha->SetAlphaBlending(true);
    blended->SetProperty(alpha);
    camera.Update(0.0f);
  }
  // count geometries, every (count / blendedCount)-th blended, at pseudo-random depths.
  void Make(uint32_t count, uint32_t blendedCount) {
    uint32_t seed = 12345;
    // 5000 / 2000 gives step 2, which would pick 2500 even indices; the depths.size() test ends
    // the picking after i = 3998, and the rest are opaque. 2000 / 2000 gives step 1, so all are
    // blended. blendedCount must not exceed count, or step is 0 and i % step divides by zero.
    const uint32_t step = blendedCount ? count / blendedCount : count + 1;
    for (uint32_t i = 0; i < count; ++i) {
      NiPointer<SilentShape> shape = new SilentShape;
      const bool blend = blendedCount && i % step == 0 && depths.size() < blendedCount;
      shape->SetPropertyState(blend ? blended : opaque);
      seed = seed * 1103515245u + 12345u;
      // The fixed seed repeats the same depths in every run. The top 24 bits fit a float exactly
      // and scale to the range from 0 to just under 1000; the first seed computed, 3554416254,
      // gives about 827.6.
      const float depth = float(seed >> 8) / float(1u << 24) * 1000.0f;
      shape->SetWorldBound(NiBoundSphere(GePoint3{depth, 0.0f, 0.0f}, 1.0f));
      if (blend) depths.push_back(depth);
      shapes.push_back(shape);
      array->Add(shape);
    }
  }
  NiPointer<niftest::RecordingRenderer> renderer;
  NiPointer<NiPropertyState> opaque, blended;
  NiCamera camera;
  std::vector<NiPointer<SilentShape>> shapes;
  // Declared after shapes, so it is destroyed before the shapes it lists.
  std::unique_ptr<NiVisibleArray> array;
  std::vector<float> depths;
};

double StdSortSeconds(const std::vector<float>& depths) {
  const int reps = 50;
  double seconds = 0;
  std::vector<std::pair<float, uint32_t>> work(depths.size());
  for (int r = 0; r < reps; ++r) {
    // Refilled outside the clock, as the sort leaves work in order.
    for (size_t i = 0; i < depths.size(); ++i) work[i] = {depths[i], uint32_t(i)};
    const double start = Now();
    std::sort(work.begin(), work.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    seconds += Now() - start;
    benchmark::DoNotOptimize(work.data());
  }
  return seconds / reps;
}

void BM_RegisterAndFinish5000(benchmark::State& state) {
  Scene scene;
  scene.Make(5000, 2000);
  NiPointer<GeAccumulator> sorter = new GeAccumulator;
  sorter->SetSortAlpha(true);
  double seconds = 0;
  int64_t runs = 0;
  for (auto _ : state) {
    // The clock covers the 3000 opaque geometries too, while the baseline sorts just the 2000
    // blended depths.
    const double start = Now();
    sorter->StartAccumulating(&scene.camera);
    sorter->RegisterObjectArray(*scene.array);
    sorter->FinishAccumulating();
    seconds += Now() - start;
    ++runs;
  }
  state.counters["x_std_sort"] = (seconds / double(runs)) / StdSortSeconds(scene.depths);
}
BENCHMARK(BM_RegisterAndFinish5000)->Unit(benchmark::kMicrosecond);

void BM_SortBackToFront2000(benchmark::State& state) {
  Scene scene;
  scene.Make(2000, 2000);
  NiPointer<GeBackToFrontAccumulator> sorter = new GeBackToFrontAccumulator;
  sorter->StartAccumulating(&scene.camera);
  // Registered once, outside the clock; with no finish between passes, every Sort works on this
  // one registration.
  sorter->RegisterObjectArray(*scene.array);
  double seconds = 0;
  int64_t runs = 0;
  for (auto _ : state) {
    const double start = Now();
    sorter->Sort();
    seconds += Now() - start;
    ++runs;
    benchmark::DoNotOptimize(sorter->GetSortedGeometry(0));
  }
  state.counters["x_std_sort"] = (seconds / double(runs)) / StdSortSeconds(scene.depths);
}
BENCHMARK(BM_SortBackToFront2000)->Unit(benchmark::kMicrosecond);

}  // namespace
