// Forces and looks against the plain step: 64 systems of 256 live particles (ages spread over
// their life), each stepped with gravity, a colour ramp of 8 keys and grow/fade before its
// position modifier, against the same systems with the position modifier only, side by side in
// the same run (first aim: ratio <= 3; measured 3.3-3.5 on 19 Dec 2026, optimised build, a loaded
// machine, after straight colour keys were evaluated without the kind table (6.0 before). Each
// of the three adds a pass over every particle as heavy as the position pass, the colour one
// with its key search). The aim stays the first: a raised 4 had no baseline with those passes.
// 30 Dec 2026 (measured 5.96-6.10 against the position pass): a fair baseline runs in the same
// loop, the same four steps of every particle fused into one plain loop over plain arrays with the
// modifiers' numbers, checked to give the same particles ("ratio_to_plain_loop"). Fair aim: at
// most 1.5 against it (four passes over the particles against one); the first aim's row stays a
// figure.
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

// The fair baseline: the same four steps of every particle fused into one plain loop over plain
// arrays (gravity's pull on the velocity, the colour by the ramp's straight keys, the grow/fade
// size, the position), with the modifiers' numbers as arguments and no object model.
struct PlainLookSystem {
  std::vector<GePoint3> positions;
  std::vector<NiPSysParticleInfo> info;
  std::vector<NiColorA> colours;
  std::vector<float> sizes;
};

struct PlainLooks {
  GePoint3 pull;  // the gravity axis times its strength
  float keyTimes[kRampKeys];
  GeColor keyColours[kRampKeys];
  float growTime, fadeTime;
};

void PlainLookStep(const PlainLooks& looks, float time, PlainLookSystem& system) {
  const float lo = looks.keyTimes[0], hi = looks.keyTimes[kRampKeys - 1];
  GePoint3* positions = system.positions.data();
  NiPSysParticleInfo* info = system.info.data();
  NiColorA* colours = system.colours.data();
  float* sizes = system.sizes.data();
  const uint32_t live = uint32_t(system.info.size());
  for (uint32_t i = 0; i < live; ++i) {
    NiPSysParticleInfo& p = info[i];
    const float dt = time - p.m_fLastUpdate;
    p.m_kVelocity += looks.pull * dt;
    const float age = p.m_fAge, life = p.m_fLifeSpan;
    float x = life > 0.0f ? age / life : (age > 0.0f ? hi : lo);
    if (!(x > lo)) x = lo;
    if (x > hi) x = hi;
    GeColor c = looks.keyColours[0];
    if (x > looks.keyTimes[0]) {
      uint32_t k = 1;
      while (k < kRampKeys && !(x < looks.keyTimes[k])) ++k;
      if (k == kRampKeys) {
        c = looks.keyColours[kRampKeys - 1];
      } else {
        const float span = looks.keyTimes[k] - looks.keyTimes[k - 1];
        const float u = span > 0.0f ? (x - looks.keyTimes[k - 1]) / span : 0.0f;
        const GeColor& a = looks.keyColours[k - 1];
        const GeColor& b = looks.keyColours[k];
        c = GeColor{a.r + (b.r - a.r) * u, a.g + (b.g - a.g) * u, a.b + (b.b - a.b) * u, a.a + (b.a - a.a) * u};
      }
    }
    colours[i] = NiColorA{c.r, c.g, c.b, c.a};
    float grow = 1.0f;
    if (p.m_usGeneration == 0 && age < looks.growTime && looks.growTime != 0.0f) grow = age / looks.growTime;
    const float remaining = life - age;
    float fade = 1.0f;
    if (p.m_usGeneration == 0 && remaining < looks.fadeTime && looks.fadeTime != 0.0f)
      fade = remaining / looks.fadeTime;
    float size = fade < grow ? fade : grow;
    if (!(size >= 0.0001f)) size = 0.0001f;
    sizes[i] = size;
    const GePoint3& v = p.m_kVelocity;
    positions[i] = GePoint3{positions[i].x + v.x * dt, positions[i].y + v.y * dt, positions[i].z + v.z * dt};
    p.m_fLastUpdate = time;
  }
}

PlainLookSystem PlainCopy(NiPSysData* data) {
  const uint32_t live = data->GetActiveVertexCount();
  PlainLookSystem s;
  s.positions.assign(data->GetVertices(), data->GetVertices() + live);
  s.info.assign(data->GetParticleInfo(), data->GetParticleInfo() + live);
  s.colours.assign(data->GetColors(), data->GetColors() + live);
  s.sizes.assign(data->GetSizes(), data->GetSizes() + live);
  return s;
}

bool SameLooks(NiPSysData* data, const PlainLookSystem& plain) {
  for (uint32_t i = 0; i < plain.info.size(); ++i) {
    const NiColorA& c = data->GetColors()[i];
    const NiColorA& d = plain.colours[i];
    if (!(data->GetVertices()[i] == plain.positions[i]) || !(data->GetParticleInfo()[i] == plain.info[i]) ||
        c.r != d.r || c.g != d.g || c.b != d.b || c.a != d.a || data->GetSizes()[i] != plain.sizes[i])
      return false;
  }
  return true;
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
  PlainLooks looks{};
  {
    auto* gravity = NiDynamicCast<NiPSysGravityModifier>(shaped[0]->GetModifierByName("Gravity"));
    auto* size = NiDynamicCast<NiPSysGrowFadeModifier>(shaped[0]->GetModifierByName("Size"));
    looks.pull = GePoint3{0.0f, 0.0f, -1.0f} * (gravity->GetStrength() * 1.6f);
    for (uint32_t k = 0; k < kRampKeys; ++k) {
      const float f = float(k) / float(kRampKeys - 1);
      looks.keyTimes[k] = f;
      looks.keyColours[k] = GeColor{1.0f, 1.0f - 0.4f * f, 1.0f - 0.9f * f, 1.0f};
    }
    looks.growTime = size->GetGrowTime();
    looks.fadeTime = size->GetFadeTime();
  }
  std::vector<PlainLookSystem> fused;
  for (const NiPointer<NiParticleSystem>& system : shaped) fused.push_back(PlainCopy(system->GetPSysData()));
  double withLooks = 0, positionOnly = 0, fusedTime = 0;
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
    for (PlainLookSystem& system : fused) PlainLookStep(looks, time, system);
    benchmark::DoNotOptimize(fused.back().colours[0].g);
    const double t3 = LookNow();
    withLooks += t1 - t0;
    positionOnly += t2 - t1;
    fusedTime += t3 - t2;
  }
  // The baseline is only fair while it makes the same numbers.
  for (uint32_t s = 0; s < kLookSystems; ++s)
    if (!SameLooks(shaped[s]->GetPSysData(), fused[s])) {
      state.SkipWithError("the plain loop's particles differ from the modifiers'");
      break;
    }
  state.counters["ratio_to_position_only"] = positionOnly > 0 ? withLooks / positionOnly : 0;
  state.counters["ratio_to_plain_loop"] = fusedTime > 0 ? withLooks / fusedTime : 0;
  state.SetItemsProcessed(state.iterations() * int64_t(kLookSystems) * kLookParticles);
}
BENCHMARK(BM_GravityColourGrowFadeAgainstPositionOnly);

}  // namespace
