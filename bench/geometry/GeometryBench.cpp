// Normals of a 65,535-vertex shape against the same face normals with exact square roots in
// a plain loop; the table-driven unitize of a million points against exact normalisation;
// the alpha sorter's finish over 10,000 blended objects against std::sort of their depths.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "scenegraph/core/geometry/NiGeometry.h"
#include "scenegraph/core/geometry/NiTriShapeData.h"
#include "scenegraph/core/render/NiAccumulator.h"
#include "scenegraph/core/render/NiRenderRegisterClasses.h"
#include "scenegraph/core/render/NiRenderStateProperties.h"
#include "scenegraph/core/scene/NiCamera.h"
#include "scenegraph/core/scene/NiMath.h"
#include "scenegraph/core/system/NiSystem.h"
#include "tests/support/RecordingRenderer.h"

namespace {

// Times normals, unitizing and alpha sorting, each beside a plain baseline registered as its own
// benchmark, so a comparison is read from two reported times and no ratio is computed here. Both
// halves of a pair build their input with the same helper or formula. Input that a pass changes in
// place is rebuilt inside the timed loop, and that rebuilding counts in the time. Benchmarks that
// hold engine objects declare an Engine first, so that it is destroyed last.
constexpr uint32_t kVertices = 65535;

struct Engine {
  Engine() {
    NiRenderInstallStartupHooks();
    NiEngineStartup(nullptr);
  }
  ~Engine() { NiEngineShutdown(); }
};

NiTriShapeData* GridShape() {
  GePoint3* points = NiAlloc<GePoint3>(kVertices);
  // Rows of 256 points with an uneven height: i = 300 gives (44, 1, 7), since 2100 % 13 is 7.
  for (uint32_t i = 0; i < kVertices; ++i) points[i] = GePoint3{float(i % 256), float(i / 256), float((i * 7) % 13)};
  uint16_t* list = NiAlloc<uint16_t>(3 * kVertices);
  for (uint32_t t = 0; t < kVertices; ++t) {
    list[3 * t] = uint16_t(t);
    // The modulo wraps the last indices back into range: t = 65534 gives the triangle 65534, 0,
    // 255.
    list[3 * t + 1] = uint16_t((t + 1) % kVertices);
    list[3 * t + 2] = uint16_t((t + 256) % kVertices);
  }
  return new NiTriShapeData(uint16_t(kVertices), points, nullptr, nullptr, nullptr, 0, 0, uint16_t(kVertices), list);
}

void BM_CalculateNormals(benchmark::State& state) {
  Engine engine;
  {
    // The inner block drops the shape data before the destructor of engine shuts the engine down.
    NiPointer<NiTriShapeData> data = GridShape();
    for (auto _ : state) {
      data->CalculateNormals();
      benchmark::DoNotOptimize(data->GetNormals());
    }
  }
}
BENCHMARK(BM_CalculateNormals)->Unit(benchmark::kMicrosecond);

void BM_ExactNormalsBaseline(benchmark::State& state) {
  Engine engine;
  {
    NiPointer<NiTriShapeData> data = GridShape();
    std::vector<GePoint3> normals(kVertices);
    const GePoint3* p = data->GetVertices();
    const uint16_t* list = data->GetTriList();
    for (auto _ : state) {
      // Normals are summed into this array, so each pass starts from zero; otherwise the results
      // of earlier passes would carry over.
      std::fill(normals.begin(), normals.end(), GePoint3{});
      for (uint32_t t = 0; t < kVertices; ++t) {
        const uint16_t a = list[3 * t], b = list[3 * t + 1], c = list[3 * t + 2];
        GePoint3 n = NiCross(p[b] - p[a], p[c] - p[b]);
        const float length = std::sqrt(NiSqrLength(n));
        // Unit length before summing gives each face equal weight whatever its area. A zero-area
        // face has length 0 and adds nothing, with no division by zero.
        if (length > 0.0f) n = n * (1.0f / length);
        normals[a] = normals[a] + n;
        normals[b] = normals[b] + n;
        normals[c] = normals[c] + n;
      }
      for (GePoint3& n : normals) {
        const float length = std::sqrt(NiSqrLength(n));
        if (length > 0.0f) n = n * (1.0f / length);
      }
      benchmark::DoNotOptimize(normals.data());
    }
  }
}
BENCHMARK(BM_ExactNormalsBaseline)->Unit(benchmark::kMicrosecond);

constexpr uint32_t kPoints = 1000000;

std::vector<GePoint3> ScatteredPoints() {
  std::vector<GePoint3> points(kPoints);
  for (uint32_t i = 0; i < kPoints; ++i) {
    // x runs from -510 to 510, y from 0 to 244 and z from -44.5 to 43.5. z moves in whole steps
    // from -44.5, so it is never 0 and no point has zero length.
    points[i] = GePoint3{float(i % 1021) - 510.0f, float((i * 7) % 977) * 0.25f, float((i * 13) % 89) - 44.5f};
  }
  return points;
}

void BM_UnitizeFastMillion(benchmark::State& state) {
  Engine engine;
  const std::vector<GePoint3> source = ScatteredPoints();
  std::vector<GePoint3> points;
  for (auto _ : state) {
    // The points are unitized in place, so they are copied afresh; without this, later passes
    // would work on unit vectors. The exact baseline times the same copy.
    points = source;
    for (GePoint3& p : points) p.UnitizeFast();
    benchmark::DoNotOptimize(points.data());
  }
}
BENCHMARK(BM_UnitizeFastMillion)->Unit(benchmark::kMicrosecond);

void BM_UnitizeExactMillionBaseline(benchmark::State& state) {
  const std::vector<GePoint3> source = ScatteredPoints();
  std::vector<GePoint3> points;
  for (auto _ : state) {
    points = source;
    for (GePoint3& p : points) {
      const float length = std::sqrt(p.Dot(p));
      const float factor = length > 0.0f ? 1.0f / length : 0.0f;
      p.x *= factor;
      p.y *= factor;
      p.z *= factor;
    }
    benchmark::DoNotOptimize(points.data());
  }
}
BENCHMARK(BM_UnitizeExactMillionBaseline)->Unit(benchmark::kMicrosecond);

constexpr uint32_t kObjects = 10000;

// Draws nothing: the cost is the sorter's.
class SilentRenderer : public niftest::RecordingRenderer {
public:
  void RenderShape(NiTriShape*) override {}
};

void BM_FinishAccumulating(benchmark::State& state) {
  Engine engine;
  {
    NiPointer<SilentRenderer> renderer = new SilentRenderer;
    NiPointer<NiCamera> camera = new NiCamera;
    NiPropertyStatePtr blended = new NiPropertyState;
    auto* alpha = new NiAlphaProperty;
    alpha->SetFlags(uint16_t(alpha->GetFlags() | 1));
    blended->SetProperty(alpha);
    std::vector<NiGeometryPtr> shapes;
    NiVisibleArray visible(0, 1024);
    for (uint32_t i = 0; i < kObjects; ++i) {
      auto* shape = new NiTriShape;
      shape->SetPropertyState(blended);
      // 7919 shares no factor with 10000, so the centres take each x from 0 to 9999 once, in
      // scrambled order: 0, 7919, 5838 and so on.
      shape->SetWorldBound(NiBoundSphere(GePoint3{float((i * 7919) % kObjects), 0, 0}, 1.0f));
      shapes.emplace_back(shape);
      visible.Add(shape);
    }
    NiPointer<NiAlphaAccumulator> sorter = new NiAlphaAccumulator;
    // Start and registration are timed along with the finish.
    for (auto _ : state) {
      sorter->StartAccumulating(camera);
      sorter->RegisterObjectArray(visible);
      sorter->FinishAccumulating();
    }
  }
}
BENCHMARK(BM_FinishAccumulating)->Unit(benchmark::kMicrosecond);

void BM_StdSortDepthsBaseline(benchmark::State& state) {
  std::vector<float> depths(kObjects);
  for (auto _ : state) {
    // The same scrambled order as the shapes' bounds. The refill undoes the previous pass's sort.
    for (uint32_t i = 0; i < kObjects; ++i) depths[i] = float((i * 7919) % kObjects);
    std::sort(depths.begin(), depths.end());
    benchmark::DoNotOptimize(depths.data());
  }
}
BENCHMARK(BM_StdSortDepthsBaseline)->Unit(benchmark::kMicrosecond);

}  // namespace
