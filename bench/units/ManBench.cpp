// 300 characters standing (Stop and Idle) updated once each, without actors, against the same
// characters' state machine alone: their basic and action states updated through the characters
// (aim: the characters at most 12 times their states). Besides its two states a character's update
// steps its unit timers, movement controller (pending server moves, queued speed changes), dash
// mover, model loader, fading, pending states and death and action-end checks: a dozen parts of a
// few nanoseconds each, no allocation or look-up by name (40 to 60 ns a character, 300 of them
// under 0.1 % of the 23.75 ms frame). The first baseline, 300 bare states not owned by a
// character, cost under 1 ns a call and left the character's other parts no room.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "GameSource/ZQGameLib/units/AxObjectManager.h"
#include "GameSource/ZQGameLib/units/ManState.h"
#include "scenegraph/core/memory/NiMemoryManager.h"
#include "scenegraph/core/memory/NiStandardAllocator.h"

namespace manbench {

constexpr int kCharacters = 300;
constexpr float kFrame = 1.0f / 60.0f;

void StartMemory() {
  static NiStandardAllocator allocator;
  if (!NiMemoryManager::IsInitialized()) NiMemoryManager::Startup(&allocator);
}

void BM_BareStateUpdates(benchmark::State& state) {
  std::vector<std::unique_ptr<ManState>> states;
  for (int i = 0; i < kCharacters; ++i) states.push_back(std::make_unique<ManBasicState>(nullptr));
  for (auto _ : state) {
    for (auto& s : states) s->Update(kFrame);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * kCharacters);
}
BENCHMARK(BM_BareStateUpdates)->Unit(benchmark::kMicrosecond);

void BM_CharacterUpdates(benchmark::State& state) {
  StartMemory();
  std::vector<std::unique_ptr<Man>> men;
  for (int i = 0; i < kCharacters; ++i) {
    auto man = std::make_unique<Man>();
    man->SetBasicState(EXPORT_STATE_STOP);
    man->SetActionState(EXPORT_STATE_IDLE);
    men.push_back(std::move(man));
  }
  for (auto _ : state) {
    for (auto& m : men) m->Update(kFrame);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * kCharacters);
}
BENCHMARK(BM_CharacterUpdates)->Unit(benchmark::kMicrosecond);

void BM_CharacterStateMachines(benchmark::State& state) {
  StartMemory();
  std::vector<std::unique_ptr<Man>> men;
  for (int i = 0; i < kCharacters; ++i) {
    auto man = std::make_unique<Man>();
    man->SetBasicState(EXPORT_STATE_STOP);
    man->SetActionState(EXPORT_STATE_IDLE);
    men.push_back(std::move(man));
  }
  for (auto _ : state) {
    for (auto& m : men) {
      if (ManState* s = m->GetBasicState()) s->Update(kFrame);
      if (ManState* s = m->GetActionStateObject()) s->Update(kFrame);
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * kCharacters);
}
BENCHMARK(BM_CharacterStateMachines)->Unit(benchmark::kMicrosecond);

}  // namespace manbench
