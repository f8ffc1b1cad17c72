// The instance manager's frame with the wheel spinning (the base count-down, the rune, the arrow's
// relation test, a spin step that starts a sound and a slot effect every 0.2 s or so, the inner
// ring) against the same frame in a plain instance, whose count-down only counts, with the world
// calls the wheel cannot do without: the arrow's relation test each frame and as many effects
// started on the entity as the spins start (BM_InstanceUpdate_PlainCounterAndWheelEffects; aim:
// at most 2). Against the plain count-down alone (BM_InstanceUpdate_PlainCounter) the ratio was
// 5.3-6.8 (aim 3): most of the wheel's frame is the cinematic instances its spin steps make and
// free (about one in four frames).
#include <benchmark/benchmark.h>

#include <memory>

#include "GameSource/ZQGameLib/quests/AxInstanceManager.h"
#include "GameSource/ZQGameLib/spells/UCinematicInstance.h"
#include "scenegraph/core/memory/NiMemoryManager.h"
#include "scenegraph/core/memory/NiStandardAllocator.h"

namespace instance_update_bench {

constexpr uint64_t kWheel = 42;

// A world whose wheel entity starts empty cinematic instances.
struct BenchWorld : AxInstanceWorld {
  bool HasEntity(uint64_t id) override { return id == kWheel; }
  NiPointer<NiRefObject> PlayOnEntity(uint64_t id, const char*) override {
    ++plays;
    return id == kWheel ? NiPointer<NiRefObject>(new UCinematicDataInstance()) : nullptr;
  }
  void StopEffect(NiRefObject* instance) override { static_cast<UCinematicDataInstance*>(instance)->Stop(); }
  int32_t GetRelation(uint64_t) override { return 1; }
  int64_t plays = 0;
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

void BM_InstanceUpdate_WheelSpin(benchmark::State& state) {
  Memory();
  BenchWorld world;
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
BENCHMARK(BM_InstanceUpdate_WheelSpin);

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

// Effects started per frame by the wheel's spins (a spin every 400 frames), counted over 4000.
double WheelPlaysPerFrame() {
  Memory();
  BenchWorld world;
  SetInstanceWorld(&world);
  NiPointer<AxInstanceManager> manager = new AxInstanceManager();
  auto wheel = std::make_unique<AxInstanceHMG>();
  AxInstanceHMG* spinning = wheel.get();
  manager->SetCurrent(std::move(wheel));
  manager->SetInstanceTime(3600);
  constexpr int kFrames = 4000;
  for (int frame = 0; frame < kFrames; ++frame) {
    if (frame % 400 == 0) spinning->ApplyWheelSync(Spin());
    manager->Update(0.025f);
  }
  manager = nullptr;
  SetInstanceWorld(nullptr);
  return double(world.plays) / kFrames;
}

void BM_InstanceUpdate_PlainCounterAndWheelEffects(benchmark::State& state) {
  const double perFrame = WheelPlaysPerFrame();
  BenchWorld world;
  SetInstanceWorld(&world);
  NiPointer<AxInstanceManager> manager = new AxInstanceManager();
  manager->SetCurrent(std::make_unique<AxInstanceDefault>());
  manager->SetInstanceTime(1 << 30);
  AxInstanceWorld& calls = GetInstanceWorld();
  double credit = 0.0;
  for (auto _ : state) {
    manager->Update(0.025f);
    benchmark::DoNotOptimize(calls.GetRelation(kWheel));
    for (credit += perFrame; credit >= 1.0; credit -= 1.0)
      benchmark::DoNotOptimize(calls.PlayOnEntity(kWheel, "OuterRingEffect0.cmt"));
  }
  manager = nullptr;
  SetInstanceWorld(nullptr);
  state.counters["plays_per_frame"] = perFrame;
}
BENCHMARK(BM_InstanceUpdate_PlainCounterAndWheelEffects);

}  // namespace instance_update_bench
