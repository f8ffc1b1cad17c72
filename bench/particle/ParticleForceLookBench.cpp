// Forces and looks against the plain step: 64 systems of 256 live particles (ages spread over
// their life), each stepped with gravity, a colour ramp of 8 keys and grow/fade before its
// position modifier, against the same systems with the position modifier only, side by side in
// the same run (first aim: ratio <= 3; measured 3.3-3.5 on 19 Dec 2026, optimised build, a loaded
// machine, after straight colour keys were evaluated without the kind table (6.0 before). Each
// of the three adds a pass over every particle as heavy as the position pass, the colour one
// with its key search). The aim stays the first: a raised 4 had no baseline with those passes.
#include <benchmark/benchmark.h>

#include <ctime>
#include <mutex>
#include <vector>

#include "scenegraph/animation/NiAnimationKey.h"
#include "scenegraph/core/object/NiMainRegisterClasses.h"
#include "scenegraph/core/scene/NiNode.h"
#include "scenegraph/core/system/NiSystem.h"
#include "scenegraph/particle/NiPSysForceModifiers.h"
#include "scenegraph/particle/NiPSysLookModifiers.h"
#include "scenegraph/particle/NiPSysPositionModifier.h"
#include "scenegraph/particle/NiParticleSystem.h"

namespace {

constexpr uint32_t kLookSystems = 64;
constexpr uint16_t kLookParticles = 256;
constexpr uint32_t kRampKeys = 8;

double LookNow() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

void EnsureLookEngine() {
  static std::once_flag once;
  std::call_once(once, [] {
    if (NiEngineIsStarted()) return;
    NiMainInstallStartupHooks();
    NiEngineStartup(nullptr);
  });
}

NiColorData* EightKeyRamp() {
  auto* keys = static_cast<LinearColorKey*>(
      NiKeyKindTable::Get(AnimKey::COLORCONTENT, AnimKey::LINKEY).CreateKeyArray(kRampKeys));
  for (uint32_t k = 0; k < kRampKeys; ++k) {
    const float f = float(k) / float(kRampKeys - 1);
    keys[k].m_fTime = f;
    keys[k].m_kValue = GeColor{1.0f, 1.0f - 0.4f * f, 1.0f - 0.9f * f, 1.0f};
  }
  auto* data = new NiColorData;
  data->ReplaceKeys(keys, kRampKeys, AnimKey::LINKEY);
  return data;
}

NiPointer<NiParticleSystem> LookSystem(NiNode* pull, bool shaped) {
  auto* data = new NiPSysData(kLookParticles, true, false, false);
  for (uint16_t i = 0; i < kLookParticles; ++i) {
    data->GetVertices()[i] = GePoint3{float(i % 16), float(i / 16), 0.0f};
    NiPSysParticleInfo& p = data->GetParticleInfo()[i];
    p.m_kVelocity = GePoint3{0.1f * float(i % 5), 0.2f, 30.0f};
    p.m_fLifeSpan = 1.0e6f;
    p.m_fAge = float(i) * 3900.0f;
  }
  data->SetActiveVertexCount(kLookParticles);
  NiPointer<NiParticleSystem> system = new NiParticleSystem(data, false);
  if (shaped) {
    auto* gravity = new NiPSysGravityModifier("Gravity", 0, pull);
    gravity->SetGravityAxis(GePoint3{0.0f, 0.0f, -1.0f});
    system->AddModifier(gravity);
    system->AddModifier(new NiPSysColorModifier("Colour", 0, EightKeyRamp()));
    system->AddModifier(new NiPSysGrowFadeModifier("Size", 0, 0.1f, 0, 2.0e5f, 0));
  }
  system->AddModifier(new NiPSysPositionModifier("Position", 1));
  return system;
}

void BM_GravityColourGrowFadeAgainstPositionOnly(benchmark::State& state) {
  EnsureLookEngine();
  NiPointer<NiNode> root = new NiNode;
  NiNode* pull = new NiNode;
  root->AttachChild(pull);
  std::vector<NiPointer<NiParticleSystem>> shaped, plain;
  for (uint32_t s = 0; s < kLookSystems; ++s) {
    shaped.push_back(LookSystem(pull, true));
    plain.push_back(LookSystem(pull, false));
    root->AttachChild(shaped.back());
    root->AttachChild(plain.back());
  }
  root->Update(0.0f, false);
  double withLooks = 0, positionOnly = 0;
  float time = 0.0f;
  for (auto _ : state) {
    time += 0.025f;
    const double t0 = LookNow();
    for (const NiPointer<NiParticleSystem>& system : shaped) system->UpdateSystem(time);
    benchmark::DoNotOptimize(shaped.back()->GetPSysData()->GetColors()[0].g);
    const double t1 = LookNow();
    for (const NiPointer<NiParticleSystem>& system : plain) system->UpdateSystem(time);
    benchmark::DoNotOptimize(plain.back()->GetPSysData()->GetVertices()[0].z);
    const double t2 = LookNow();
    withLooks += t1 - t0;
    positionOnly += t2 - t1;
  }
  state.counters["ratio_to_position_only"] = positionOnly > 0 ? withLooks / positionOnly : 0;
  state.SetItemsProcessed(state.iterations() * int64_t(kLookSystems) * kLookParticles);
}
BENCHMARK(BM_GravityColourGrowFadeAgainstPositionOnly);

}  // namespace
