// Blends of transform interpolators against sampling their items alone, and a 60-bone
// multi-target update against the 60 item evaluations it makes.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/animation/AnimationBenchSupport.h"
#include "scenegraph/animation/NiBlendInterpolator.h"
#include "scenegraph/animation/NiInterpController.h"
#include "scenegraph/animation/NiKeyBasedInterpolators.h"
#include "scenegraph/core/scene/NiNode.h"

namespace {

// Both benchmarks build one set of interpolators for the engine's path and a second set over the
// same key data for the baseline, so the two sides share keys but no interpolator objects. Each
// iteration runs the whole list of frame times through one side, then the other, and adds up the
// two spans. The quotient of the totals shows what mixing, or the controller's work, costs beyond
// plain sampling.
constexpr uint32_t kBlendKeys = 40;

// Linear position and rotation keys, one every 0.1 s, different per clip.
NiTransformData* BlendClipData(float seed) {
  auto* positions = static_cast<Point3Key*>(
      NiKeyKindTable::Get(AnimKey::POINT3CONTENT, AnimKey::LINKEY).CreateKeyArray(kBlendKeys));
  auto* rotations =
      static_cast<QuatKey*>(NiKeyKindTable::Get(AnimKey::QUATCONTENT, AnimKey::LINKEY).CreateKeyArray(kBlendKeys));
  for (uint32_t i = 0; i < kBlendKeys; ++i) {
    const float t = 0.1f * float(i);
    positions[i].m_fTime = t;
    // The seed sets how fast x and the angle grow: with seed 2 the last key, at 3.9 s, has x = 7.8
    // and an angle of 1.56 radians. The rotation axis is already of unit length (0.36 + 0.64).
    positions[i].m_kValue = GePoint3{seed * t, 1.0f, -t};
    rotations[i].m_fTime = t;
    rotations[i].m_kQuat.FromAngleAxis(seed * 0.2f * t, GePoint3{0.0f, 0.6f, 0.8f});
  }
  auto* data = new NiTransformData;
  // The key type passed must match the kind the array was created with, as it tells the data how
  // to read the keys.
  data->ReplacePositionKeys(positions, kBlendKeys, AnimKey::LINKEY);
  data->ReplaceRotationKeys(rotations, kBlendKeys, AnimKey::LINKEY);
  return data;
}

std::vector<float> BlendFrameTimes() {
  std::vector<float> times;
  // Stops short of the last key at 3.9 s, giving about 156 samples, four to each key gap.
  for (float t = 0.0f; t < 0.1f * float(kBlendKeys - 1); t += 0.025f) times.push_back(t);
  return times;
}

void BM_TransformBlendAgainstItsItems(benchmark::State& state) {
  animbench::EnsureEngine();
  const int items = int(state.range(0));
  NiPointer<NiBlendTransformInterpolator> blend = new NiBlendTransformInterpolator(false, 0.0f, 3);
  std::vector<NiPointer<NiTransformInterpolator>> alone;
  for (int i = 0; i < items; ++i) {
    NiPointer<NiTransformData> data = BlendClipData(1.0f + float(i));
    // The first item gets 1 and 0.5 where the others get 0 and 1, so the blend has unlike items to
    // mix instead of equal ones.
    blend->AddItem(new NiTransformInterpolator(data), 1.0f, int8_t(i == 0 ? 1 : 0), i == 0 ? 0.5f : 1.0f);
    alone.emplace_back(new NiTransformInterpolator(data));
  }
  const std::vector<float> times = BlendFrameTimes();
  double engine = 0, baseline = 0;
  for (auto _ : state) {
    const double t0 = animbench::Now();
    float sum = 0.0f;
    NiQuatTransform value;
    for (float t : times) {
      blend->TransformAt(t, nullptr, value);
      // Summing a component and handing the sum to DoNotOptimize keeps the sampling from being
      // optimised away.
      sum += value.m_kTranslate.x;
    }
    benchmark::DoNotOptimize(sum);
    const double t1 = animbench::Now();
    float check = 0.0f;
    for (float t : times) {
      for (auto& item : alone) {
        item->TransformAt(t, nullptr, value);
        check += value.m_kTranslate.x;
      }
    }
    benchmark::DoNotOptimize(check);
    const double t2 = animbench::Now();
    engine += t1 - t0;
    baseline += t2 - t1;
  }
  state.counters["ratio_to_items_alone"] = baseline > 0 ? engine / baseline : 0;
  // An item here is one sampled time, whatever the number of interpolators: with three, the
  // baseline makes three evaluations per item.
  state.SetItemsProcessed(state.iterations() * int64_t(times.size()));
}
BENCHMARK(BM_TransformBlendAgainstItsItems)->Arg(2)->Arg(3);

void BM_SixtyBoneUpdateAgainstItsEvaluations(benchmark::State& state) {
  animbench::EnsureEngine();
  constexpr uint16_t kBones = 60;
  NiPointer<NiNode> root = new NiNode;
  NiPointer<NiMultiTargetTransformController> controller = new NiMultiTargetTransformController(kBones);
  controller->SetTarget(root);
  std::vector<NiPointer<NiTransformInterpolator>> alone;
  for (uint16_t i = 0; i < kBones; ++i) {
    auto* bone = new NiNode;
    // The flag is added to the bone's present flags, which stay set.
    bone->SetFlags(uint16_t(bone->GetFlags() | NiAVObject::SELECTIVE_UPDATE));
    root->AttachChild(bone);
    controller->AddTarget(bone);
    NiPointer<NiTransformData> data = BlendClipData(1.0f + 0.01f * float(i));
    // Index i must be that of the target just added, so that blend i drives bone i. Seeds run from
    // 1.00 to 1.59, giving each bone its own motion.
    controller->MakeBlendInterpolator(i, true, false, 0.0f, 2)->AddItem(new NiTransformInterpolator(data), 1, 0, 1);
    alone.emplace_back(new NiTransformInterpolator(data));
  }
  const std::vector<float> times = BlendFrameTimes();
  double engine = 0, baseline = 0;
  for (auto _ : state) {
    const double t0 = animbench::Now();
    // The cast below is unchecked; it holds because the set-up loop filled each slot with a blend
    // interpolator. Index 0 is the single item each blend was given.
    for (float t : times) {
      // The sequence hands each blend its sampling time, as it does every frame.
      for (uint16_t i = 0; i < kBones; ++i) static_cast<NiBlendInterpolator*>(controller->InterpolatorAt(i))->SetTime(0, t);
      // The controller is updated directly and not through the root, so the time holds no scene
      // graph traversal.
      controller->Update(t);
    }
    // Reads back a bone's translation so that the result of the updates counts as used.
    benchmark::DoNotOptimize(root->GetAt(0)->GetTranslate().x);
    const double t1 = animbench::Now();
    float check = 0.0f;
    NiQuatTransform value;
    for (float t : times) {
      for (auto& item : alone) {
        item->TransformAt(t, nullptr, value);
        check += value.m_kTranslate.x;
      }
    }
    benchmark::DoNotOptimize(check);
    const double t2 = animbench::Now();
    engine += t1 - t0;
    baseline += t2 - t1;
  }
  state.counters["ratio_to_60_evaluations"] = baseline > 0 ? engine / baseline : 0;
  state.SetItemsProcessed(state.iterations() * int64_t(times.size()));
}
BENCHMARK(BM_SixtyBoneUpdateAgainstItsEvaluations);

}  // namespace
