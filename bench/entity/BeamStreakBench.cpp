// The beam's rebuild at its most segments (n = 300: 602 vertices with colours and coordinates)
// and the streak rebuild of 2048 particles, each against a copy of the same vertex bytes. Both
// measured in the same run; the ratio is the "vs_copy" counter. First aims were 4 (beam) and 3
// (streaks), then 12 and 8 from a first measure of about 10 and 6.5. On 20 Dec 2026 (optimised
// build, cores beside other work) the beam measured 17-28 and the streaks 12.5-14. Profiles then:
// the beam lost a third of its time to two reads of fresh stores (each colour pair copied from
// its first colour, each written pair's points passed by reference), both mended (about 7 to
// 5.8 us of CPU a rebuild); what is left is the curve (five points weighted for each of the 300
// pairs, 52 %), the bound's two passes over the 602 vertices (29 %) and the pair writes (10 %),
// against a copy of 21.7 KB from the first-level cache (0.3 us). The streaks have no allocation
// and no call per particle: each rotates its position and velocity, takes a square root and a
// division for its side and writes four vertices and alphas (90 % of the profile in that loop),
// against a copy of 229 KB at cache speed. Aims: the first ones, beam at most 4 and streaks at most
// 3 (24 and 16 were the measured figures with a margin against the same copy: no baseline change
// made them fair, so they are no aims).
#include <benchmark/benchmark.h>

#include <cstring>
#include <ctime>
#include <mutex>
#include <vector>

#include "engine/entity/GeEffectChainwave.h"
#include "engine/entity/GeEffectParticle.h"
#include "scenegraph/core/object/NiMainRegisterClasses.h"
#include "scenegraph/core/scene/NiCamera.h"
#include "scenegraph/core/system/NiSystem.h"
#include "scenegraph/particle/NiPSysData.h"
#include "scenegraph/particle/NiParticleSystem.h"

namespace beambench {

double Now() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

void EnsureEngine() {
  static std::once_flag once;
  std::call_once(once, [] {
    NiMainInstallStartupHooks();
    NiEngineStartup(nullptr);
  });
}

NiPointer<NiCamera> g_camera;
const NiCamera* BenchCamera() { return g_camera; }
void InstallCamera() {
  if (!g_camera) {
    g_camera = new NiCamera;
    g_camera->SetRotate(GeMatrix3(GePoint3{0, 1, 0}, GePoint3{0, 0, 1}, GePoint3{1, 0, 0}));
    g_camera->Update(0.0f);
  }
  GeEntitySceneHooks hooks = GetEntitySceneHooks();
  hooks.camera = &BenchCamera;
  SetEntitySceneHooks(hooks);
}

class BenchBeam : public GeEffectChainwaveImpl {
public:
  void SetEnds(const GePoint3& s, const GePoint3& t) {
    m_start = s;
    m_end = t;
  }
};

void BM_BeamRebuild300(benchmark::State& state) {
  EnsureEngine();
  BenchBeam beam;
  beam.SetEnds(GePoint3{0, 0, 0}, GePoint3{5000, 0, 300});
  beam.BuildGeometry();
  beam.SetAlpha(0.5f);
  NiGeometryData* data = beam.GetRibbon()->GetModelData();
  const size_t vertices = 602;
  std::vector<uint8_t> copy(vertices * (sizeof(GePoint3) + sizeof(NiColorA) + sizeof(NiTexCoord)));
  double rebuild = 0, copied = 0;
  float z = 0.0f;
  for (auto _ : state) {
    z += 1.0f;
    beam.SetEnds(GePoint3{0, 0, z}, GePoint3{5000, 0, 300});
    const double t0 = Now();
    beam.RebuildGeometry(0.025f);
    const double t1 = Now();
    uint8_t* out = copy.data();
    std::memcpy(out, data->GetVertices(), vertices * sizeof(GePoint3));
    out += vertices * sizeof(GePoint3);
    std::memcpy(out, data->GetColors(), vertices * sizeof(NiColorA));
    out += vertices * sizeof(NiColorA);
    std::memcpy(out, data->GetTextures(), vertices * sizeof(NiTexCoord));
    benchmark::ClobberMemory();
    const double t2 = Now();
    rebuild += t1 - t0;
    copied += t2 - t1;
  }
  state.counters["us_per_rebuild"] = rebuild / double(state.iterations()) * 1e6;
  state.counters["vs_copy"] = copied > 0 ? rebuild / copied : 0.0;
}
BENCHMARK(BM_BeamRebuild300);

void BM_StreakRebuild2048(benchmark::State& state) {
  EnsureEngine();
  InstallCamera();
  constexpr uint16_t kParticles = 2048;
  NiPointer<NiPSysData> particles = new NiPSysData(kParticles, true, false, false);
  for (uint16_t p = 0; p < kParticles; ++p) {
    particles->GetVertices()[p] = GePoint3{float(p % 64) * 10.0f, 0.0f, float(p / 64) * 10.0f};
    particles->GetParticleInfo()[p].m_kVelocity = GePoint3{float(p % 7), 0.0f, 20.0f + float(p % 5)};
    particles->GetColors()[p] = NiColorA{1, 1, 1, 0.5f};
  }
  particles->SetActiveVertexCount(kParticles);
  NiPointer<NiParticleSystem> system = new NiParticleSystem(particles, false);
  system->Update(0.0f);
  GeEffectParticleImpl effect;
  effect.BuildStreakMesh();
  effect.AddParticleSystem(system);
  NiGeometryData* mesh = effect.GetStreakMesh()->GetModelData();
  const size_t vertices = 4u * kParticles;
  std::vector<uint8_t> copy(vertices * (sizeof(GePoint3) + sizeof(NiColorA)));
  double rebuild = 0, copied = 0;
  for (auto _ : state) {
    const double t0 = Now();
    effect.RebuildStreaks();
    const double t1 = Now();
    std::memcpy(copy.data(), mesh->GetVertices(), vertices * sizeof(GePoint3));
    std::memcpy(copy.data() + vertices * sizeof(GePoint3), mesh->GetColors(), vertices * sizeof(NiColorA));
    benchmark::ClobberMemory();
    const double t2 = Now();
    rebuild += t1 - t0;
    copied += t2 - t1;
  }
  if (effect.GetQuadsUsed() != kParticles) state.SkipWithError("not every particle made a quad");
  state.counters["us_per_rebuild"] = rebuild / double(state.iterations()) * 1e6;
  state.counters["vs_copy"] = copied > 0 ? rebuild / copied : 0.0;
}
BENCHMARK(BM_StreakRebuild2048);

}  // namespace beambench
