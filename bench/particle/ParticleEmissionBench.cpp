// Emission and ageing against the same systems without them, side by side in the same run: 64
// systems of capacity 256, each stepped through its position modifier and bound update, with an
// emitter controller (a box emitter at 115 a second, 2 s life: about 230 live) and an age/death
// modifier, against the same systems holding 230 saved particles and neither. First aim: ratio
// <= 1.5; measured 2.26-2.37 on 19 Dec 2026 (optimised build, a loaded machine). The age/death step
// is a second pass over every particle about as heavy as the position pass; the births
// themselves (three a step) cost little. The aim stays the first, <= 1.5: a raised 2.5 had no
// baseline with that pass, so it is none.
#include <benchmark/benchmark.h>

#include <ctime>
#include <mutex>
#include <vector>

#include "scenegraph/animation/NiKeyBasedInterpolators.h"
#include "scenegraph/core/object/NiMainRegisterClasses.h"
#include "scenegraph/core/system/NiSystem.h"
#include "scenegraph/particle/NiPSysBoundUpdateModifier.h"
#include "scenegraph/particle/NiPSysEmitter.h"
#include "scenegraph/particle/NiPSysEmitterCtlr.h"
#include "scenegraph/particle/NiPSysPositionModifier.h"
#include "scenegraph/particle/NiPSysSpawnModifier.h"
#include "scenegraph/particle/NiParticleSystem.h"

namespace emissionbench {
namespace {

constexpr uint32_t kSystems = 64;
constexpr uint16_t kCapacity = 256;
constexpr uint16_t kLive = 230;

double Now() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

void EnsureEngine() {
  static std::once_flag once;
  std::call_once(once, [] {
    // The other benchmark of this program may have started it.
    if (NiEngineIsStarted()) return;
    NiMainInstallStartupHooks();
    NiEngineStartup(nullptr);
  });
}

struct Fountain {
  NiPointer<NiParticleSystem> system;
  NiPointer<NiPSysEmitterCtlr> emit;
};

Fountain MakeSystem(bool emitting) {
  Fountain f;
  auto* data = new NiPSysData(kCapacity, false, false, false);
  if (!emitting) {
    for (uint16_t i = 0; i < kLive; ++i) {
      data->GetVertices()[i] = GePoint3{float(i % 16), float(i / 16), 0.0f};
      data->GetParticleInfo()[i].m_kVelocity = GePoint3{0.1f * float(i % 5), 0.2f, 1.0f};
    }
    data->SetActiveVertexCount(kLive);
  }
  f.system = new NiParticleSystem(data, true);
  if (emitting) {
    auto* box = new NiPSysBoxEmitter("Box", 0, nullptr, 4.0f, 4.0f, 1.0f);
    box->SetSpeed(10.0f);
    box->SetDeclinationVar(0.3f);
    box->SetPlanarAngleVar(3.1415927f);
    box->SetLifeSpan(2.0f);
    f.system->AddModifier(box);
    f.system->AddModifier(new NiPSysAgeDeathModifier("Death", 1, false, nullptr));
    f.emit = new NiPSysEmitterCtlr(NiInternedString("Box"));
    f.emit->SetInterpolator(new NiFloatInterpolator(115.0f));
    f.emit->ReplaceInterpolator(new NiBoolInterpolator(true), NiPSysEmitterCtlr::EMITTER_ACTIVE_INDEX);
    f.emit->SetCycleType(NiTimeController::CLAMP);
    f.emit->SetBeginKeyTime(0.0f);
    f.emit->SetEndKeyTime(1.0e30f);
    f.emit->SetTarget(f.system);
  }
  f.system->AddModifier(new NiPSysPositionModifier("Position", 2));
  f.system->AddModifier(new NiPSysBoundUpdateModifier("Bound", 3, NiPSysBoundUpdateModifier::AUTOMATIC_SKIP));
  return f;
}

void BM_EmissionAndAgeingAgainstPlainSteps(benchmark::State& state) {
  EnsureEngine();
  std::vector<Fountain> emitting, plain;
  for (uint32_t s = 0; s < kSystems; ++s) {
    emitting.push_back(MakeSystem(true));
    plain.push_back(MakeSystem(false));
  }
  float time = 0.0f;
  // Into the steady state first: about 230 live in each emitting system.
  for (int i = 0; i < 120; ++i, time += 0.025f) {
    for (Fountain& f : emitting) {
      f.emit->Update(time);
      f.system->UpdateSystem(time);
    }
  }
  double engine = 0, baseline = 0;
  for (auto _ : state) {
    time += 0.025f;
    const double t0 = Now();
    for (Fountain& f : emitting) {
      f.emit->Update(time);
      f.system->UpdateSystem(time);
    }
    benchmark::DoNotOptimize(emitting.back().system->GetPSysData()->GetBound().m_fRadius);
    const double t1 = Now();
    for (Fountain& f : plain) f.system->UpdateSystem(time);
    benchmark::DoNotOptimize(plain.back().system->GetPSysData()->GetBound().m_fRadius);
    const double t2 = Now();
    engine += t1 - t0;
    baseline += t2 - t1;
  }
  state.counters["ratio_to_plain_steps"] = baseline > 0 ? engine / baseline : 0;
  state.counters["live_per_system"] = double(emitting.back().system->GetPSysData()->GetActiveVertexCount());
  state.SetItemsProcessed(state.iterations() * int64_t(kSystems) * kLive);
}
BENCHMARK(BM_EmissionAndAgeingAgainstPlainSteps);

}  // namespace
}  // namespace emissionbench
