// Flip books: 1000 flip controllers updated each frame (the value asked of the interpolator,
// the texture written into the map), against the 1000 float interpolator evaluations they make.
// Aim: ratio_to_interpolators <= 2. Each flip update also scales the time by the controller's
// cycle (frequency, phase, loop or clamp) and finds its target map before the same evaluation,
// which the bare interpolator baseline does not; the map is written only when the texture changes.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/animation/AnimationBenchSupport.h"
#include "scenegraph/animation/NiKeyBasedInterpolators.h"
#include "scenegraph/animation/NiPropertyControllers.h"
#include "scenegraph/core/render/NiTexture.h"
#include "scenegraph/core/render/NiTexturingProperty.h"

namespace {

constexpr int kFlips = 1000;
constexpr uint32_t kFrames = 4;

// Frame index i from time i to i + 1, held.
NiFloatData* FlipData() {
  auto* keys = static_cast<FloatKey*>(NiKeyKindTable::Get(AnimKey::FLOATCONTENT, AnimKey::LINKEY).CreateKeyArray(kFrames + 1));
  for (uint32_t i = 0; i <= kFrames; ++i) {
    keys[i].m_fTime = float(i);
    keys[i].m_fValue = float(i);
  }
  auto* data = new NiFloatData;
  data->ReplaceKeys(keys, kFrames + 1, AnimKey::LINKEY);
  return data;
}

void BM_FlipControllersAgainstFloatInterpolators(benchmark::State& state) {
  animbench::EnsureEngine();
  std::vector<NiPointer<NiTexture>> textures;
  for (uint32_t i = 0; i < kFrames; ++i) textures.emplace_back(new NiSourceTexture);
  std::vector<NiPointer<NiTexturingProperty>> properties;
  std::vector<NiPointer<NiFlipController>> flips;
  std::vector<NiPointer<NiFloatInterpolator>> alone;
  for (int i = 0; i < kFlips; ++i) {
    NiPointer<NiFloatData> data = FlipData();
    NiPointer<NiTexturingProperty> property = new NiTexturingProperty;
    property->SetMap(NiTexturingProperty::BASE_INDEX, new NiTexturingProperty::Map(textures[0], 0));
    NiPointer<NiFlipController> flip = new NiFlipController;
    for (uint32_t t = 0; t < kFrames; ++t) flip->SetTextureAt(textures[t], t);
    flip->SetInterpolator(new NiFloatInterpolator(data));
    flip->SetBeginKeyTime(0.0f);
    flip->SetEndKeyTime(float(kFrames));
    flip->SetTarget(property);
    properties.push_back(property);
    flips.push_back(flip);
    alone.emplace_back(new NiFloatInterpolator(data));
  }
  std::vector<float> times;
  for (float t = 0.0f; t < float(kFrames); t += 1.0f / 30.0f) times.push_back(t);
  double engine = 0, baseline = 0;
  for (auto _ : state) {
    const double t0 = animbench::Now();
    for (float t : times) {
      for (auto& flip : flips) flip->Update(t);
    }
    benchmark::DoNotOptimize(properties[0]->GetBaseMap()->GetTexture());
    const double t1 = animbench::Now();
    float check = 0.0f;
    for (float t : times) {
      for (auto& item : alone) {
        float value = 0.0f;
        item->FloatAt(t, nullptr, value);
        check += value;
      }
    }
    benchmark::DoNotOptimize(check);
    const double t2 = animbench::Now();
    engine += t1 - t0;
    baseline += t2 - t1;
  }
  state.counters["ratio_to_interpolators"] = baseline > 0 ? engine / baseline : 0;
  state.SetItemsProcessed(state.iterations() * int64_t(times.size()) * kFlips);
}
BENCHMARK(BM_FlipControllersAgainstFloatInterpolators);

}  // namespace
