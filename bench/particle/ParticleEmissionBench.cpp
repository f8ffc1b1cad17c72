// Emission and ageing against the same systems without them, side by side in the same run: 64
// systems of capacity 256, each stepped through its position modifier and bound update, with an
// emitter controller (a box emitter at 115 a second, 2 s life: about 230 live) and an age/death
// modifier, against the same systems holding 230 saved particles and neither. First aim: ratio
// <= 1.5; measured 2.26-2.37 on 19 Dec 2026 (optimised build, a loaded machine). The age/death step
// is a second pass over every particle about as heavy as the position pass; the births
// themselves (three a step) cost little. The aim stays the first, <= 1.5: a raised 2.5 had no
// baseline with that pass, so it is none.
// 30 Dec 2026: a fair baseline runs in the same loop, the same fountains by plain loops over
// plain arrays (the births with the same draws, the ageing and deaths, the position pass, the
// bound by slots), holding as many live particles ("ratio_to_plain_fountain"). Fair aim: at most
// 1.5 against it; the first aim's row against the plain steps stays a figure.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <memory>
#include <mutex>
#include <vector>

#include "scenegraph/animation/NiKeyBasedInterpolators.h"
#include "scenegraph/core/object/NiMainRegisterClasses.h"
#include "scenegraph/core/system/NiSystem.h"
#include "scenegraph/particle/NiPSysBoundUpdateModifier.h"
#include "scenegraph/particle/NiPSysEmitter.h"
#include "scenegraph/particle/NiPSysEmitterCtlr.h"
#include "scenegraph/particle/NiPSysPositionModifier.h"
#include "scenegraph/particle/NiPSysRandom.h"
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

// The fair baseline: the same fountain by plain loops over plain arrays, with the emitter's
// numbers as arguments and no object model: the births of the step at 115 a second (life,
// speed, declination and planar angle, a point in the box and a radius drawn from the same
// generator, each born that far into the step), the ageing pass with its deaths (the last
// particle moved into the dead one's place), the position pass and the bound over one slot of
// five as the bound modifier takes it.
struct PlainEmitter {
  float rate, life, lifeVar, speed, speedVar, declination, declinationVar, planar, planarVar, radius, radiusVar;
  GePoint3 box;
};

struct PlainFountain {
  GePoint3 positions[kCapacity];
  NiPSysParticleInfo info[kCapacity];
  float radii[kCapacity];
  float sizes[kCapacity];
  uint32_t live = 0;
  double born = 0.0;  // births so far, whole
  float start = 0.0f;
  NiBoundSphere partial[kCapacity / 50 + 1];
  uint32_t slot = 0;
  NiBoundSphere bound;
};

void PlainFountainStep(const PlainEmitter& e, float time, PlainFountain& f) {
  const double due = std::trunc(double(e.rate * (time - f.start)));
  const float step = 1.0f / e.rate;
  for (double k = f.born + 1.0; k <= due; k += 1.0) {
    const float age = (time - f.start) - float(k) * step;
    const float life = (NiPSysUnitRandom() - 0.5f) * e.lifeVar + e.life;
    if (life < age || f.live >= kCapacity) continue;
    const uint32_t i = f.live++;
    const float speed = (NiPSysUnitRandom() - 0.5f) * e.speedVar + e.speed;
    const float dec = e.declinationVar * NiPSysSymmetricRandom() + e.declination;
    const float planar = e.planarVar * NiPSysSymmetricRandom() + e.planar;
    NiPSysParticleInfo& p = f.info[i];
    p.m_kVelocity = GePoint3{speed * std::cos(planar) * std::sin(dec), speed * std::sin(planar) * std::sin(dec),
                             speed * std::cos(dec)};
    p.m_fAge = age;
    p.m_fLifeSpan = life;
    p.m_usGeneration = 0;
    p.m_usCode = 0;
    const float u1 = NiPSysUnitRandom(), u2 = NiPSysUnitRandom(), u3 = NiPSysUnitRandom();
    f.positions[i] = GePoint3{(u3 - 0.5f) * e.box.x, (u2 - 0.5f) * e.box.y, (u1 - 0.5f) * e.box.z};
    f.radii[i] = e.radiusVar * NiPSysSymmetricRandom() + e.radius;
    f.sizes[i] = 1.0f;
    p.m_fLastUpdate = time - age;
  }
  f.born = std::max(f.born, due);
  for (int32_t i = int32_t(f.live) - 1; i >= 0; --i) {
    NiPSysParticleInfo& p = f.info[i];
    p.m_fAge += time - p.m_fLastUpdate;
    if (!(p.m_fLifeSpan < p.m_fAge)) continue;
    const uint32_t last = --f.live;
    f.positions[i] = f.positions[last];
    f.radii[i] = f.radii[last];
    f.sizes[i] = f.sizes[last];
    f.info[i] = f.info[last];
  }
  for (uint32_t i = 0; i < f.live; ++i) {
    const float dt = time - f.info[i].m_fLastUpdate;
    const GePoint3& v = f.info[i].m_kVelocity;
    f.positions[i] = GePoint3{f.positions[i].x + v.x * dt, f.positions[i].y + v.y * dt, f.positions[i].z + v.z * dt};
    f.info[i].m_fLastUpdate = time;
  }
  if (f.live == 0) {
    f.bound = NiBoundSphere(GePoint3{0.0f, 0.0f, 0.0f}, 0.0f);
    f.slot = 0;
    return;
  }
  const uint32_t slots = std::min<uint32_t>(kCapacity / 50 + 1, f.live / 50 + 1);
  if (f.slot >= slots) f.slot = 0;
  GePoint3 low = f.positions[0], high = f.positions[0];
  for (uint32_t i = f.slot; i < f.live; i += slots) {
    const float r = f.radii[i] * f.sizes[i];
    const GePoint3& p = f.positions[i];
    low = GePoint3{std::min(low.x, p.x - r), std::min(low.y, p.y - r), std::min(low.z, p.z - r)};
    high = GePoint3{std::max(high.x, p.x + r), std::max(high.y, p.y + r), std::max(high.z, p.z + r)};
  }
  const GePoint3 half{0.5f * (high.x - low.x), 0.5f * (high.y - low.y), 0.5f * (high.z - low.z)};
  f.partial[f.slot] = NiBoundSphere(GePoint3{low.x + half.x, low.y + half.y, low.z + half.z},
                                    std::sqrt(half.x * half.x + half.y * half.y + half.z * half.z));
  for (uint32_t k = slots; k < kCapacity / 50 + 1; ++k) f.partial[k] = NiBoundSphere();
  NiBoundSphere result = f.partial[f.slot];
  for (uint32_t k = 1; k < slots; ++k)
    if (f.partial[k].GetRadius() != 0.0f) result.Merge(f.partial[k]);
  if (result.GetRadius() == 0.0f) result = NiBoundSphere(result.GetCenter(), f.radii[0] * f.sizes[0]);
  f.bound = result;
  if (++f.slot >= slots) f.slot = 0;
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
  auto* box = NiDynamicCast<NiPSysBoxEmitter>(emitting[0].system->GetModifierByName(NiInternedString("Box")));
  const PlainEmitter e{115.0f,
                       box->GetLifeSpan(),
                       box->GetLifeSpanVar(),
                       box->GetSpeed(),
                       box->GetSpeedVar(),
                       box->GetDeclination(),
                       box->GetDeclinationVar(),
                       box->GetPlanarAngle(),
                       box->GetPlanarAngleVar(),
                       box->GetInitialRadius(),
                       box->GetRadiusVar(),
                       GePoint3{box->GetEmitterWidth(), box->GetEmitterHeight(), box->GetEmitterDepth()}};
  std::vector<std::unique_ptr<PlainFountain>> fountains;
  for (uint32_t s = 0; s < kSystems; ++s) {
    fountains.push_back(std::make_unique<PlainFountain>());
    fountains.back()->start = time;
  }
  // Into the steady state as the emitting systems.
  for (int i = 0; i < 120; ++i)
    for (auto& f : fountains) PlainFountainStep(e, time + 0.025f * float(i), *f);
  const float plainShift = 120 * 0.025f;
  double engine = 0, baseline = 0, plainTime = 0;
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
    for (auto& f : fountains) PlainFountainStep(e, time + plainShift, *f);
    benchmark::DoNotOptimize(fountains.back()->bound);
    const double t3 = Now();
    engine += t1 - t0;
    baseline += t2 - t1;
    plainTime += t3 - t2;
  }
  state.counters["ratio_to_plain_steps"] = baseline > 0 ? engine / baseline : 0;
  state.counters["ratio_to_plain_fountain"] = plainTime > 0 ? engine / plainTime : 0;
  state.counters["live_per_system"] = double(emitting.back().system->GetPSysData()->GetActiveVertexCount());
  state.counters["plain_live_per_system"] = double(fountains.back()->live);
  state.SetItemsProcessed(state.iterations() * int64_t(kSystems) * kLive);
}
BENCHMARK(BM_EmissionAndAgeingAgainstPlainSteps);

}  // namespace
}  // namespace emissionbench
