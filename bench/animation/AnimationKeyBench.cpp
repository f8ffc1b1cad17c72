// Key evaluation against the plainest code that gives the same answers, measured side by
// side in the same run: float keys against a hand-written linear search and lerp, a TCB
// rotation against one slerp.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/animation/AnimationBenchSupport.h"
#include "scenegraph/animation/NiAnimationKey.h"

namespace {

using animbench::EnsureEngine;
using animbench::Now;

constexpr uint32_t kKeys = 1000;

LinearFloatKey* MakeLinearFloats() {
  auto* keys = static_cast<LinearFloatKey*>(NiKeyKindTable::Get(AnimKey::FLOATCONTENT, AnimKey::LINKEY).CreateKeyArray(kKeys));
  for (uint32_t i = 0; i < kKeys; ++i) {
    keys[i].m_fTime = float(i) * 0.1f;
    keys[i].m_fValue = float((i * 37) % 101);
  }
  return keys;
}

// The same answers as EvaluateKeys gives for linear keys, written out by hand.
float HandLerp(float t, const LinearFloatKey* keys, uint32_t n, uint32_t& last) {
  if (t <= keys[0].m_fTime) return keys[0].m_fValue;
  if (t >= keys[n - 1].m_fTime) return keys[n - 1].m_fValue;
  if (keys[last].m_fTime > t) last = 0;
  uint32_t i = last + 1;
  while (keys[i].m_fTime < t) last = i++;
  const float u = (t - keys[last].m_fTime) / (keys[i].m_fTime - keys[last].m_fTime);
  return (1.0f - u) * keys[last].m_fValue + u * keys[i].m_fValue;
}

// Times through the keys: a frame of 1/40 s at a time, or drawn anywhere in the range.
std::vector<float> IncreasingTimes() {
  std::vector<float> times;
  for (float t = 0.0f; t < float(kKeys) * 0.1f; t += 0.025f) times.push_back(t);
  return times;
}
std::vector<float> RandomTimes() {
  std::vector<float> times;
  uint32_t seed = 12345;
  for (int i = 0; i < 4000; ++i) {
    seed = seed * 214013u + 2531011u;
    times.push_back(float((seed >> 16) & 0x7FFF) / 32767.0f * float(kKeys) * 0.1f);
  }
  return times;
}

template <class Times>
void FloatKeysAgainstLerp(benchmark::State& state, Times makeTimes) {
  EnsureEngine();
  LinearFloatKey* keys = MakeLinearFloats();
  const std::vector<float> times = makeTimes();
  double engine = 0, baseline = 0;
  for (auto _ : state) {
    const double t0 = Now();
    uint32_t last = 0;
    float sum = 0.0f;
    for (float t : times) sum += EvaluateKeys(t, keys, AnimKey::LINKEY, kKeys, last, sizeof(LinearFloatKey));
    benchmark::DoNotOptimize(sum);
    const double t1 = Now();
    last = 0;
    float check = 0.0f;
    for (float t : times) check += HandLerp(t, keys, kKeys, last);
    benchmark::DoNotOptimize(check);
    const double t2 = Now();
    engine += t1 - t0;
    baseline += t2 - t1;
  }
  state.counters["ratio_to_hand_lerp"] = baseline > 0 ? engine / baseline : 0;
  state.SetItemsProcessed(state.iterations() * int64_t(times.size()));
  NiKeyKindTable::Get(AnimKey::FLOATCONTENT, AnimKey::LINKEY).DeleteKeyArray(keys);
}

void BM_FloatKeysIncreasingTimes(benchmark::State& state) { FloatKeysAgainstLerp(state, IncreasingTimes); }
BENCHMARK(BM_FloatKeysIncreasingTimes);

void BM_FloatKeysRandomTimes(benchmark::State& state) { FloatKeysAgainstLerp(state, RandomTimes); }
BENCHMARK(BM_FloatKeysRandomTimes);

// A TCB rotation array (100 keys) sampled at increasing times, against one slerp of two of
// its keys per sample.
void BM_TcbRotationAgainstSlerp(benchmark::State& state) {
  EnsureEngine();
  constexpr uint32_t n = 100;
  const NiKeyKind& kind = NiKeyKindTable::Get(AnimKey::QUATCONTENT, AnimKey::TCBKEY);
  auto* keys = static_cast<TcbQuatKey*>(kind.CreateKeyArray(n));
  for (uint32_t i = 0; i < n; ++i) {
    keys[i].m_fTime = float(i) * 0.25f;
    keys[i].m_kQuat.FromAngleAxis(0.3f * float(i), GePoint3{0.6f, 0.0f, 0.8f});
    keys[i].m_fTension = 0.1f * float(i % 3);
  }
  kind.ComputeDerived(keys, n, kind.KeySize);
  std::vector<float> times;
  for (float t = 0.0f; t < float(n) * 0.25f; t += 0.025f) times.push_back(t);
  double engine = 0, baseline = 0;
  for (auto _ : state) {
    const double t0 = Now();
    uint32_t last = 0;
    float sum = 0.0f;
    for (float t : times) sum += EvaluateKeys(t, keys, AnimKey::TCBKEY, n, last, kind.KeySize).m_fW;
    benchmark::DoNotOptimize(sum);
    const double t1 = Now();
    float check = 0.0f;
    for (size_t i = 0; i < times.size(); ++i) {
      const uint32_t k = uint32_t(i) % (n - 1);
      check += NiQuat::Slerp(times[i] - float(int(times[i])), keys[k].m_kQuat, keys[k + 1].m_kQuat).m_fW;
    }
    benchmark::DoNotOptimize(check);
    const double t2 = Now();
    engine += t1 - t0;
    baseline += t2 - t1;
  }
  state.counters["ratio_to_slerp"] = baseline > 0 ? engine / baseline : 0;
  state.SetItemsProcessed(state.iterations() * int64_t(times.size()));
  kind.DeleteKeyArray(keys);
}
BENCHMARK(BM_TcbRotationAgainstSlerp);

}  // namespace
