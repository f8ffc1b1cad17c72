// A camera path of 200 keys over 60 s: building its splines with the length measured against
// evaluating the three position splines at the same sample times (aim: at most 1.5 times).
#include <benchmark/benchmark.h>

#include <cmath>

#include "engine/scene/GeCameraOperator.h"

namespace {

constexpr int kKeys = 200;
constexpr float kSpan = 60.0f;

GeCameraPath MakePath() {
  GeCameraPath path;
  for (int i = 0; i < kKeys; ++i) {
    const float t = kSpan * float(i) / float(kKeys - 1);
    path.AddPathKey(GePoint3{1000.0f * std::cos(t * 0.3f), 1000.0f * std::sin(t * 0.2f), 200.0f + 20.0f * t}, t, 100.0f);
  }
  return path;
}

void BM_BuildSplinesMeasured(benchmark::State& state) {
  GeCameraPath path = MakePath();
  for (auto _ : state) {
    path.BuildSplines();
    benchmark::DoNotOptimize(path.length);
  }
}
BENCHMARK(BM_BuildSplinesMeasured);

// Baseline: the three splines evaluated at the measuring's sample times.
void BM_BaselineEvaluateAtSamples(benchmark::State& state) {
  GeCameraPath path = MakePath();
  path.measure = 0;
  path.BuildSplines();
  const int samples = int(std::ceil(kSpan / GeCameraPath::kLengthStep));
  for (auto _ : state) {
    float sum = 0.0f;
    for (int i = 0; i <= samples; ++i) {
      const GePoint3 p = path.EvaluatePath(float(GeCameraPath::kLengthStep * i));
      sum += p.x + p.y + p.z;
    }
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_BaselineEvaluateAtSamples);

}  // namespace
