// Vertex morphing and B-spline evaluation against the plainest code with the same work, side by
// side in the same run: a geometry of 10,000 vertices morphed from 5 targets by the morpher
// controller (update, then the before-draw hook) against a hand-written weighted sum of the same
// targets (aim: ratio <= 1.5); a B-spline transform (translation, rotation, scale, 20 control
// points each) against a transform interpolator of 20 linear keys per channel at the same times
// (aim: ratio <= 3).
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "bench/animation/AnimationBenchSupport.h"
#include "scenegraph/animation/NiBSplineInterpolator.h"
#include "scenegraph/animation/NiGeomMorpherController.h"
#include "scenegraph/animation/NiKeyBasedInterpolators.h"
#include "scenegraph/core/geometry/NiGeometry.h"
#include "scenegraph/core/geometry/NiTriShapeData.h"
#include "scenegraph/core/memory/NiMemObject.h"

namespace {

using animbench::EnsureEngine;
using animbench::Now;

// Times two pieces of engine work and, within the same loop iteration, a plain counterpart fed the
// same numbers. Both benchmarks build their objects before the loop, read the clock three times an
// iteration and add the two intervals to running totals, which become a ratio counter at the end.
// The time the benchmark library prints spans both halves, so the ratio is the figure to read.
// EnsureEngine comes first, ahead of any engine allocation or object.
constexpr uint16_t kVertices = 10000;
constexpr uint32_t kTargets = 5;

void BM_MorphAgainstWeightedSum(benchmark::State& state) {
  EnsureEngine();
  GePoint3* points = NiAlloc<GePoint3>(kVertices);
  uint16_t* list = NiAlloc<uint16_t>(3);
  list[0] = 0;
  list[1] = 1;
  list[2] = 2;
  NiPointer<NiTriShape> shape =
      new NiTriShape(new NiTriShapeData(kVertices, points, nullptr, nullptr, nullptr, 0, 0, 1, list));
  NiPointer<NiMorphData> data = new NiMorphData;
  data->SetTargets(kTargets, kVertices);
  float weights[kTargets];
  for (uint32_t i = 0; i < kTargets; ++i) {
    // The weights are 0.1, 0.3, 0.5, 0.7 and 0.9. They add up to 2.5 and are not normalised, and
    // both sides use them as they are.
    weights[i] = 0.1f + 0.2f * float(i);
    for (uint32_t k = 0; k < kVertices; ++k) {
      // Vertex 10 of target 2, for example, is (0.1, 2, 1), as 10 % 7 is 3. The baseline reads
      // these same arrays back through GetTargetVertices.
      data->GetTargetVertices(i)[k] = GePoint3{float(k) * 0.01f, float(i), float(k % 7) - float(i)};
    }
  }
  NiPointer<NiGeomMorpherController> controller = new NiGeomMorpherController;
  controller->SetMorphData(data);
  controller->SetTarget(shape);
  controller->SetBeginKeyTime(0.0f);
  // The end lies far beyond what steps of 0.01 reach, so the animation does not run out during the
  // loop.
  controller->SetEndKeyTime(1e6f);
  for (uint16_t i = 0; i < kTargets; ++i) controller->ReplaceInterpolator(new NiFloatInterpolator(weights[i]), i);
  std::vector<GePoint3> out(kVertices);
  double engine = 0, baseline = 0;
  float time = 0.0f;
  for (auto _ : state) {
    const double t0 = Now();
    time += 0.01f;
    controller->Update(time);
    // The flush belongs inside the timed span: it is the before-draw half of the morph, and
    // without it the engine side would leave out work that the baseline does.
    controller->FlushPendingUpdate();
    benchmark::DoNotOptimize(shape->GetModelData()->GetVertices()[kVertices - 1].x);
    const double t1 = Now();
    // The sums accumulate in place, so they must start from zero in each iteration. The clearing
    // counts as baseline time.
    for (GePoint3& v : out) v = GePoint3{};
    for (uint32_t i = 0; i < kTargets; ++i) {
      const GePoint3* target = data->GetTargetVertices(i);
      const float w = weights[i];
      for (uint32_t k = 0; k < kVertices; ++k) {
        out[k].x += w * target[k].x;
        out[k].y += w * target[k].y;
        out[k].z += w * target[k].z;
      }
    }
    benchmark::DoNotOptimize(out[kVertices - 1].x);
    const double t2 = Now();
    engine += t1 - t0;
    baseline += t2 - t1;
  }
  state.counters["ratio_to_weighted_sum"] = baseline > 0 ? engine / baseline : 0;
  state.SetItemsProcessed(state.iterations() * int64_t(kVertices));
}
BENCHMARK(BM_MorphAgainstWeightedSum);

void BM_BSplineTransformAgainstLinearKeys(benchmark::State& state) {
  EnsureEngine();
  constexpr uint32_t n = 20;
  // The spline: translation (3 numbers), rotation (4) and scale (1) per control point.
  std::vector<float> floats;
  // One flat array holds the channels back to back: translations at 0 to 59, rotations at 60 to
  // 139 and scales at 140 to 159.
  for (uint32_t i = 0; i < n; ++i) floats.insert(floats.end(), {float(i), float(i) * 0.5f, 1.0f});
  for (uint32_t i = 0; i < n; ++i) {
    NiQuat q;
    // The axis has unit length (0.36 + 0.64 = 1). Neighbouring rotations are 0.2 radians apart, so
    // their quaternions stay in the same hemisphere.
    q.FromAngleAxis(0.2f * float(i), GePoint3{0.0f, 0.6f, 0.8f});
    floats.insert(floats.end(), {q.m_fW, q.m_fX, q.m_fY, q.m_fZ});
  }
  for (uint32_t i = 0; i < n; ++i) floats.push_back(1.0f + 0.01f * float(i));
  NiPointer<NiBSplineData> data = new NiBSplineData;
  data->SetControlPoints(floats);
  // The offsets 0, 3 * n = 60 and 7 * n = 140 must match the order in which the channels were
  // appended above.
  NiPointer<NiBSplineTransformInterpolator> spline =
      new NiBSplineTransformInterpolator(data, 0, 3 * n, 7 * n, new NiBSplineBasisData(n));
  spline->SetTimeRange(0.0f, 10.0f);

  // The keys: the same numbers as linear keys over the same span.
  const NiKeyKind& pos = NiKeyKindTable::Get(AnimKey::POINT3CONTENT, AnimKey::LINKEY);
  const NiKeyKind& rot = NiKeyKindTable::Get(AnimKey::QUATCONTENT, AnimKey::LINKEY);
  const NiKeyKind& scl = NiKeyKindTable::Get(AnimKey::FLOATCONTENT, AnimKey::LINKEY);
  // The casts are unchecked, so each key class has to fit the content and key type its kind was
  // looked up with.
  auto* p = static_cast<LinearPoint3Key*>(pos.CreateKeyArray(n));
  auto* r = static_cast<LinearQuatKey*>(rot.CreateKeyArray(n));
  auto* s = static_cast<LinearFloatKey*>(scl.CreateKeyArray(n));
  for (uint32_t i = 0; i < n; ++i) {
    // Dividing by n - 1 puts the first key at 0 and the last at 10, the ends of the spline's
    // range; the keys are about 0.526 apart.
    const float t = 10.0f * float(i) / float(n - 1);
    p[i].m_fTime = r[i].m_fTime = s[i].m_fTime = t;
    p[i].m_kValue = GePoint3{floats[3 * i], floats[3 * i + 1], floats[3 * i + 2]};
    r[i].m_kQuat = NiQuat(floats[3 * n + 4 * i], floats[3 * n + 4 * i + 1], floats[3 * n + 4 * i + 2],
                          floats[3 * n + 4 * i + 3]);
    s[i].m_fValue = floats[7 * n + i];
  }
  NiPointer<NiTransformData> keys = new NiTransformData;
  keys->ReplacePositionKeys(p, n, AnimKey::LINKEY);
  keys->ReplaceRotationKeys(r, n, AnimKey::LINKEY);
  keys->ReplaceScaleKeys(s, n, AnimKey::LINKEY);
  NiPointer<NiTransformInterpolator> linear = new NiTransformInterpolator(keys);

  std::vector<float> times;
  // About 1000 sample times, built beforehand so that both sides walk the same list and neither
  // pays for making it.
  for (float t = 0.0f; t < 10.0f; t += 0.01f) times.push_back(t);
  double engine = 0, baseline = 0;
  for (auto _ : state) {
    NiQuatTransform value;
    const double t0 = Now();
    float sum = 0.0f;
    for (float t : times) {
      spline->TransformAt(t, nullptr, value);
      // Adding a number from each channel makes the result depend on translation, rotation and
      // scale. The linear loop does the same additions, so they weigh on both sides.
      sum += value.m_kTranslate.x + value.m_kRotate.m_fW + value.m_fScale;
    }
    benchmark::DoNotOptimize(sum);
    const double t1 = Now();
    float check = 0.0f;
    for (float t : times) {
      linear->TransformAt(t, nullptr, value);
      check += value.m_kTranslate.x + value.m_kRotate.m_fW + value.m_fScale;
    }
    benchmark::DoNotOptimize(check);
    const double t2 = Now();
    engine += t1 - t0;
    baseline += t2 - t1;
  }
  state.counters["ratio_to_linear_keys"] = baseline > 0 ? engine / baseline : 0;
  state.SetItemsProcessed(state.iterations() * int64_t(times.size()));
}
BENCHMARK(BM_BSplineTransformAgainstLinearKeys);

}  // namespace
