// One Update of 200 running spell instances whose scheduled hurts are not yet due, against 200
// virtual calls on as many objects (aim: at most 3 times).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "GameSource/ZQGameLib/spells/SpellUnitServices.h"
#include "GameSource/ZQGameLib/spells/USpellInstance.h"
#include "GameSource/ZQGameLib/spells/USpellManager.h"
#include "GameSource/ZQGameLib/spells/AxSpellManagers.h"
#include "tests/support/EngineMemory.h"
#include "tests/support/SpellEventBuilder.h"

namespace spellinstancebench {

constexpr int kRunningSpells = 200;

// Puts unit 1, the caster, at the origin and every other id 1000 units away along x, which at the
// speed set below gives the long flight that keeps the hurts pending.
class FarUnits : public SpellUnitServices {
public:
  bool GetUnitPosition(uint64_t id, GePoint3& out) override {
    out = GePoint3{id == 1 ? 0.0f : 1000.0f, 0.0f, 0.0f};
    return true;
  }
};

struct Running {
  FarUnits units;
  NiPointer<USpellManager> spells;
  std::vector<NiPointer<USpellInstance>> instances;
};

Running& Instances() {
  // Built once and not freed, so the address of units given to SetSpellUnitServices stays valid
  // for every later run. The services and the manager are in place before the first instance is
  // made.
  static Running* running = [] {
    StartEngineMemory();
    auto* r = new Running;
    SetSpellUnitServices(&r->units);
    r->spells = new USpellManager;
    SetCurrentSpellManager(r->spells);
    r->spells->AddSpellProperty(100, 100);
    NiPointer<USpellProperty> property = r->spells->FindSpellProperty(100);
    property->spellType = 4;
    property->fly.Speed = 1.0f;  // 1000 s of travel
    for (int i = 0; i < kRunningSpells; ++i) {
      // All 200 instances share one property object. Each is given its property, caster and owner
      // before Start, and starts at time 0, the origin the benchmark's clock counts from.
      NiPointer<USpellInstance> s = new USpellInstance(100);
      s->SetProperty(property);
      s->SetCasterId(1);
      s->SetOwner(1);
      s->Start(0.0f);
      SpellEventBuilder b{uint64_t(i)};
      // Targets 2, 3 and 4 each get one damage event, so every instance has three events in hand
      // when ScheduleHurts runs; calling it before this loop would leave it none of them to
      // schedule.
      for (uint64_t target = 2; target < 5; ++target)
        s->ApplyBroadcastEvent(b.Damage(BC_SPELL_EFFECT_DAMAGE_C, target, 10).Last());
      s->ScheduleHurts();
      r->instances.push_back(s);
    }
    return r;
  }();
  return *running;
}

void BM_UpdateRunningInstances200(benchmark::State& state) {
  Running& r = Instances();
  float time = 1.0f;
  for (auto _ : state) {
    for (const auto& s : r.instances) s->Update(time);
    // The clock goes back to 1 once it reaches 500, half of the 1000 s of travel. Without the wrap
    // a long run would reach the time of the hurts and measure their delivery instead of the
    // waiting.
    time = time < 500.0f ? time + 0.01f : 1.0f;
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kRunningSpells);
}
BENCHMARK(BM_UpdateRunningInstances200);

struct Base {
  virtual ~Base() = default;
  virtual void Tick(float t) = 0;
};
// The override stores its argument so that a call has an effect in memory, which ClobberMemory
// makes the compiler write out on each pass.
struct Derived : Base {
  float last = 0.0f;
  void Tick(float t) override { last = t; }
};

void BM_VirtualCalls200(benchmark::State& state) {
  std::vector<std::unique_ptr<Base>> objects;
  for (int i = 0; i < kRunningSpells; ++i) objects.push_back(std::make_unique<Derived>());
  // Lets the array's address escape, so the compiler cannot assume it still knows the objects'
  // concrete type and turn the virtual calls into direct ones.
  benchmark::DoNotOptimize(objects.data());
  float time = 1.0f;
  for (auto _ : state) {
    for (const auto& o : objects) o->Tick(time);
    time += 0.01f;
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kRunningSpells);
}
BENCHMARK(BM_VirtualCalls200);

}  // namespace spellinstancebench
