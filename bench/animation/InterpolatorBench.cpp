// Interpolators against the key work they wrap, measured side by side in the same run: a
// transform interpolator against EvaluateKeys of its three channels alone, and one
// constant-velocity path step against one segment speed.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/animation/AnimationBenchSupport.h"
#include "scenegraph/animation/NiKeyBasedInterpolators.h"
#include "scenegraph/animation/NiPathInterpolator.h"

namespace {

// Two engine operations are set against the smaller pieces of work they rest on, with both sides
// reading the same keys at the same frame times. Set-up follows a fixed order: fill the keys,
// compute their derived values, hand the arrays to a data object, then build the interpolator on
// it. Each iteration times the interpolator over the whole run, then the baseline, and the
// quotient of the accumulated times becomes the counter.
constexpr uint32_t kChannelKeys = 100;
constexpr float kKeyGap = 0.25f;

// K must be the key class that this content and type create, since the cast is unchecked. The
// array is a bare pointer until a data object takes it.
template <class K>
K* ChannelArray(AnimKey::KeyContent content, AnimKey::KeyType type) {
  return static_cast<K*>(NiKeyKindTable::Get(content, type).CreateKeyArray(kChannelKeys));
}

void Derive(AnimKey::KeyContent content, AnimKey::KeyType type, AnimKey* keys) {
  const NiKeyKind& kind = NiKeyKindTable::Get(content, type);
  // A kind may have no such function, hence the null test. The keys must be filled in first,
  // because the derived values are worked out from them.
  if (kind.ComputeDerived) kind.ComputeDerived(keys, kChannelKeys, kind.KeySize);
}

// Bezier positions, TCB rotations and linear scales: 100 keys each, a key every 0.25 s.
NiTransformData* BoneData() {
  auto* positions = ChannelArray<BezierPoint3Key>(AnimKey::POINT3CONTENT, AnimKey::BEZKEY);
  auto* rotations = ChannelArray<TcbQuatKey>(AnimKey::QUATCONTENT, AnimKey::TCBKEY);
  auto* scales = ChannelArray<LinearFloatKey>(AnimKey::FLOATCONTENT, AnimKey::LINKEY);
  for (uint32_t i = 0; i < kChannelKeys; ++i) {
    const float t = float(i) * kKeyGap;
    const float f = float(i);
    positions[i].m_fTime = t;
    // Key 8, for example, lies at 2 s and (8, 4, 1): x and y climb steadily while z falls back to
    // 0 at every seventh key.
    positions[i].m_kValue = GePoint3{f, 0.5f * f, float(i % 7)};
    // The tangents equal the change in x and y from one key to the next.
    positions[i].m_kInTan = GePoint3{1, 0.5f, 0};
    positions[i].m_kOutTan = GePoint3{1, 0.5f, 0};
    rotations[i].m_fTime = t;
    rotations[i].m_kQuat.FromAngleAxis(0.3f * f, GePoint3{0.6f, 0.0f, 0.8f});
    scales[i].m_fTime = t;
    scales[i].m_fValue = 1.0f + 0.01f * float(i % 5);
  }
  // Derived values are computed before the arrays are handed over. The linear scales are passed on
  // without this step.
  Derive(AnimKey::POINT3CONTENT, AnimKey::BEZKEY, positions);
  Derive(AnimKey::QUATCONTENT, AnimKey::TCBKEY, rotations);
  auto* data = new NiTransformData;
  data->ReplacePositionKeys(positions, kChannelKeys, AnimKey::BEZKEY);
  data->ReplaceRotationKeys(rotations, kChannelKeys, AnimKey::TCBKEY);
  data->ReplaceScaleKeys(scales, kChannelKeys, AnimKey::LINKEY);
  return data;
}

// 40 frames a second through the keys.
std::vector<float> FrameTimes(float span) {
  std::vector<float> times;
  // The span itself is excluded. For the 25 s used with the bone data this gives about 1000
  // samples, of which the last ten or so lie at or past the final key at 24.75 s.
  for (float t = 0.0f; t < span; t += 0.025f) times.push_back(t);
  return times;
}

void BM_TransformAtAgainstItsThreeChannels(benchmark::State& state) {
  animbench::EnsureEngine();
  NiPointer<NiTransformData> data = BoneData();
  NiPointer<NiTransformInterpolator> interpolator = new NiTransformInterpolator(data);
  const std::vector<float> times = FrameTimes(float(kChannelKeys) * kKeyGap);
  uint32_t nPos = 0, nRot = 0, nScale = 0;
  AnimKey::KeyType tPos = AnimKey::NOKEY, tRot = AnimKey::NOKEY, tScale = AnimKey::NOKEY;
  uint8_t sPos = 0, sRot = 0, sScale = 0;
  // The pointer is to the base key class, but the array holds larger Bezier keys, so stepping
  // through it needs the size returned in sPos and not the size of Point3Key.
  const Point3Key* pos = data->GetPositionKeys(nPos, tPos, sPos);
  const QuatKey* rot = data->GetRotationKeys(nRot, tRot, sRot);
  const FloatKey* scale = data->GetScaleKeys(nScale, tScale, sScale);
  double engine = 0, baseline = 0;
  for (auto _ : state) {
    const double t0 = animbench::Now();
    float sum = 0.0f;
    NiQuatTransform value;
    for (float t : times) {
      interpolator->TransformAt(t, nullptr, value);
      sum += value.m_fScale;
    }
    benchmark::DoNotOptimize(sum);
    const double t1 = animbench::Now();
    // Each channel keeps its own last index, carried from sample to sample so that the search can
    // resume where it stopped. They start at 0 again in each iteration, as the times do.
    uint32_t lastPos = 0, lastRot = 0, lastScale = 0;
    float check = 0.0f;
    for (float t : times) {
      const GePoint3 p = EvaluateKeys(t, pos, tPos, nPos, lastPos, sPos);
      const NiQuat q = EvaluateKeys(t, rot, tRot, nRot, lastRot, sRot);
      const float s = EvaluateKeys(t, scale, tScale, nScale, lastScale, sScale);
      // All three results go into the sum, so that no channel's evaluation can be dropped as
      // unused.
      check += p.x + q.m_fW + s;
    }
    benchmark::DoNotOptimize(check);
    const double t2 = animbench::Now();
    engine += t1 - t0;
    baseline += t2 - t1;
  }
  state.counters["ratio_to_three_channels"] = baseline > 0 ? engine / baseline : 0;
  state.SetItemsProcessed(state.iterations() * int64_t(times.size()));
}
BENCHMARK(BM_TransformAtAgainstItsThreeChannels);

// A winding Bezier path of 20 keys walked at constant velocity, one step per frame, against
// one segment speed per frame.
void BM_ConstantVelocityStepAgainstSegmentSpeed(benchmark::State& state) {
  animbench::EnsureEngine();
  constexpr uint32_t n = 20;
  const NiKeyKind& kind = NiKeyKindTable::Get(AnimKey::POINT3CONTENT, AnimKey::BEZKEY);
  auto* keys = static_cast<BezierPoint3Key*>(kind.CreateKeyArray(n));
  for (uint32_t i = 0; i < n; ++i) {
    const float f = float(i);
    keys[i].m_fTime = f;
    // The y value swings between -6 and 6 while x advances by 10, which makes the path wind; key 3
    // is at (30, 6, 1.5).
    keys[i].m_kValue = GePoint3{10.0f * f, (i % 2) ? 6.0f : -6.0f, 0.5f * f};
    keys[i].m_kInTan = GePoint3{12.0f, (i % 2) ? -4.0f : 4.0f, 0.5f};
    // Equal in and out tangents let the curve pass through a key without a sudden change of
    // direction.
    keys[i].m_kOutTan = keys[i].m_kInTan;
  }
  kind.ComputeDerived(keys, n, kind.KeySize);
  NiPointer<NiPosData> path = new NiPosData;
  path->ReplaceKeys(keys, n, AnimKey::BEZKEY);
  NiPointer<NiFloatData> percent = new NiFloatData;
  auto* progress = static_cast<LinearFloatKey*>(NiKeyKindTable::Get(AnimKey::FLOATCONTENT, AnimKey::LINKEY).CreateKeyArray(2));
  // Key 1 puts the end of the path at 60 s, the same span as the frame times below. Key 0 keeps
  // the values it was created with.
  progress[1].m_fTime = 60.0f;
  progress[1].m_fValue = 1.0f;
  percent->ReplaceKeys(progress, 2, AnimKey::LINKEY);
  NiPointer<NiPathInterpolator> interpolator = new NiPathInterpolator(path, percent);
  interpolator->SetFlags(NiPathInterpolator::ConstantVelocity | NiPathInterpolator::OpenCurve);
  // Called once the path, its progress keys and the flags are in place, and ahead of the timed
  // loop, so that this work is not measured.
  interpolator->RefreshLengths();
  const std::vector<float> times = FrameTimes(60.0f);
  double engine = 0, baseline = 0;
  for (auto _ : state) {
    const double t0 = animbench::Now();
    float sum = 0.0f;
    NiQuatTransform value;
    for (float t : times) {
      interpolator->TransformAt(t, nullptr, value);
      sum += value.m_kTranslate.x;
    }
    benchmark::DoNotOptimize(sum);
    const double t1 = animbench::Now();
    float check = 0.0f;
    for (size_t i = 0; i < times.size(); ++i) {
      // Wraps at 19, so segment + 1 never goes past the last key, 19.
      const uint32_t segment = uint32_t(i) % (n - 1);
      // The position within the segment runs from 0 to 96/97 and stays below 1. As 19 and 97 share
      // no factor, a pairing of segment and position comes back only after 1843 samples.
      check += interpolator->SegmentSpeed(segment, segment + 1, float(i % 97) / 97.0f);
    }
    benchmark::DoNotOptimize(check);
    const double t2 = animbench::Now();
    engine += t1 - t0;
    baseline += t2 - t1;
  }
  // Reads as the number of segment speed evaluations that one constant-velocity step costs.
  state.counters["ratio_to_segment_speed"] = baseline > 0 ? engine / baseline : 0;
  state.SetItemsProcessed(state.iterations() * int64_t(times.size()));
}
BENCHMARK(BM_ConstantVelocityStepAgainstSegmentSpeed);

}  // namespace
