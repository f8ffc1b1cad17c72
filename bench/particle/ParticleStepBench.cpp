// A particle system's closing step against the plainest code with the same work, side by side in
// the same run: 64 systems of 256 live particles, each stepped through its position modifier and
// an automatic bound update (the system's step: resolve, modifiers by order, change flags), against
// a plain sweep of the same positions by the same velocities (aim: ratio <= 3; measured 1.56-1.63
// on 19 Dec 2026, optimised build, a loaded machine: the bound touches a sixth of the particles a
// step, the automatic skip of 256 slots being 6).
#include <benchmark/benchmark.h>

#include <ctime>
#include <mutex>
#include <vector>

#include "scenegraph/core/object/NiMainRegisterClasses.h"
#include "scenegraph/core/system/NiSystem.h"
#include "scenegraph/particle/NiPSysBoundUpdateModifier.h"
#include "scenegraph/particle/NiPSysPositionModifier.h"
#include "scenegraph/particle/NiParticleSystem.h"

namespace {

constexpr uint32_t kSystems = 64;
constexpr uint16_t kParticles = 256;

double Now() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

void EnsureEngine() {
  static std::once_flag once;
  std::call_once(once, [] {
    if (NiEngineIsStarted()) return;
    NiMainInstallStartupHooks();
    NiEngineStartup(nullptr);
  });
}

GePoint3 Place(uint32_t s, uint32_t i) { return GePoint3{float(s) * 10.0f + float(i % 16), float(i / 16), 0.0f}; }
GePoint3 Velocity(uint32_t i) { return GePoint3{0.1f * float(i % 5), 0.2f, 1.0f + 0.01f * float(i)}; }

void BM_PositionAndBoundAgainstPlainSweep(benchmark::State& state) {
  EnsureEngine();
  std::vector<NiPointer<NiParticleSystem>> systems;
  std::vector<GePoint3> positions, velocities;
  for (uint32_t s = 0; s < kSystems; ++s) {
    auto* data = new NiPSysData(kParticles, false, false, false);
    for (uint16_t i = 0; i < kParticles; ++i) {
      data->GetVertices()[i] = Place(s, i);
      data->GetParticleInfo()[i].m_kVelocity = Velocity(i);
      positions.push_back(Place(s, i));
      velocities.push_back(Velocity(i));
    }
    data->SetActiveVertexCount(kParticles);
    NiPointer<NiParticleSystem> system = new NiParticleSystem(data, true);
    system->AddModifier(new NiPSysPositionModifier("Position", 1));
    system->AddModifier(new NiPSysBoundUpdateModifier("Bound", 2, NiPSysBoundUpdateModifier::AUTOMATIC_SKIP));
    systems.push_back(system);
  }
  std::vector<float> lastUpdate(positions.size(), 0.0f);
  double engine = 0, baseline = 0;
  float time = 0.0f;
  for (auto _ : state) {
    time += 0.025f;
    const double t0 = Now();
    for (const NiPointer<NiParticleSystem>& system : systems) system->UpdateSystem(time);
    benchmark::DoNotOptimize(systems.back()->GetPSysData()->GetBound().m_fRadius);
    const double t1 = Now();
    for (size_t k = 0; k < positions.size(); ++k) {
      const float dt = time - lastUpdate[k];
      positions[k].x += velocities[k].x * dt;
      positions[k].y += velocities[k].y * dt;
      positions[k].z += velocities[k].z * dt;
      lastUpdate[k] = time;
    }
    benchmark::DoNotOptimize(positions.back().z);
    const double t2 = Now();
    engine += t1 - t0;
    baseline += t2 - t1;
  }
  state.counters["ratio_to_plain_sweep"] = baseline > 0 ? engine / baseline : 0;
  state.SetItemsProcessed(state.iterations() * int64_t(kSystems) * kParticles);
}
BENCHMARK(BM_PositionAndBoundAgainstPlainSweep);

}  // namespace
