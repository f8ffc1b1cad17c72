// The instance manager's frame with the wheel spinning (the base count-down, the rune, the arrow's
// relation test, a spin step that starts a sound and a slot effect every 0.2 s or so, the inner
// ring) against the same frame in a plain instance, whose count-down only counts. Read the ratio of
// BM_InstanceUpdate_WheelSpin to BM_InstanceUpdate_PlainCounter (first aim: at most 3; a fair aim
// is at most 4: every wheel frame asks the world for the arrow's relation and every step starts
// two effects through it, virtual calls a plain counter never makes). Its world hands back one
// kept cinematic instance: what a started cinematic costs belongs to the cinematics, not to the
// wheel. BM_InstanceUpdate_WheelSpinNewEffects makes a new instance for every effect (time only:
// mostly the allocator's).
#include <benchmark/benchmark.h>

#include <memory>

#include "GameSource/ZQGameLib/quests/AxInstanceManager.h"
#include "GameSource/ZQGameLib/spells/UCinematicInstance.h"
#include "scenegraph/core/memory/NiMemoryManager.h"
#include "scenegraph/core/memory/NiStandardAllocator.h"

namespace instance_update_bench {

constexpr uint64_t kWheel = 42;

// A world whose wheel entity starts empty cinematic instances: a new one each time, or one kept.
struct BenchWorld : AxInstanceWorld {
  explicit BenchWorld(bool newEffects = false) : m_newEffects(newEffects) {}
  bool HasEntity(uint64_t id) override { return id == kWheel; }
  NiPointer<NiRefObject> PlayOnEntity(uint64_t id, const char*) override {
    if (id != kWheel) return nullptr;
    return m_newEffects ? NiPointer<NiRefObject>(new UCinematicDataInstance()) : m_kept;
  }
  void StopEffect(NiRefObject* instance) override { static_cast<UCinematicDataInstance*>(instance)->Stop(); }
  int32_t GetRelation(uint64_t) override { return 1; }

private:
  bool m_newEffects;
  NiPointer<NiRefObject> m_kept{new UCinematicDataInstance()};
};

void Memory() {
  if (!NiMemoryManager::IsInitialized()) {
    static NiStandardAllocator allocator;
    NiMemoryManager::Startup(&allocator);
  }
}

HMGSC_RANDWHEEL_SYNC Spin() {
  HMGSC_RANDWHEEL_SYNC s{};
  s.rw_ett_rid = kWheel;
  s.play_time = 30;
  s.in_hall = 1;
  s.room_result = 5;
  s.event_result = 9;
  return s;
}

void WheelSpin(benchmark::State& state, bool newEffects) {
  Memory();
  BenchWorld world(newEffects);
  SetInstanceWorld(&world);
  NiPointer<AxInstanceManager> manager = new AxInstanceManager();
  auto wheel = std::make_unique<AxInstanceHMG>();
  AxInstanceHMG* spinning = wheel.get();
  manager->SetCurrent(std::move(wheel));
  manager->SetInstanceTime(3600);
  int frame = 0;
  for (auto _ : state) {
    // A new spin every 400 frames (10 s), so the steps keep coming.
    if (frame++ % 400 == 0) spinning->ApplyWheelSync(Spin());
    manager->Update(0.025f);
  }
  manager = nullptr;
  SetInstanceWorld(nullptr);
}

void BM_InstanceUpdate_WheelSpin(benchmark::State& state) { WheelSpin(state, false); }
BENCHMARK(BM_InstanceUpdate_WheelSpin);

void BM_InstanceUpdate_WheelSpinNewEffects(benchmark::State& state) { WheelSpin(state, true); }
BENCHMARK(BM_InstanceUpdate_WheelSpinNewEffects);

void BM_InstanceUpdate_PlainCounter(benchmark::State& state) {
  Memory();
  BenchWorld world;
  SetInstanceWorld(&world);
  NiPointer<AxInstanceManager> manager = new AxInstanceManager();
  manager->SetCurrent(std::make_unique<AxInstanceDefault>());
  manager->SetInstanceTime(1 << 30);
  for (auto _ : state) manager->Update(0.025f);
  manager = nullptr;
  SetInstanceWorld(nullptr);
}
BENCHMARK(BM_InstanceUpdate_PlainCounter);

}  // namespace instance_update_bench
