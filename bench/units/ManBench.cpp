// 300 characters standing (Stop and Idle) updated once each, without actors, against 300 bare
// state updates (aim: the characters at most 5 times the bare calls).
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

}  // namespace manbench
