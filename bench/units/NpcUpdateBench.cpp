// Update of 300 NPCs (kind titles every half second, turning, the death event) against 300
// other players' Man::Update in the same places (aim: NPCs at most 1.3 times the characters).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "GameSource/ZQGameLib/units/AxObjectManager.h"
#include "GameSource/ZQGameLib/units/UnitManagers.h"
#include "GameSource/ZQGameLib/units/UnitServices.h"
#include "scenegraph/core/memory/NiMemoryManager.h"
#include "scenegraph/core/memory/NiStandardAllocator.h"

namespace npcupdatebench {

constexpr int kCharacters = 300;
constexpr float kFrame = 1.0f / 60.0f;

// range 0: 0 other players, 1 NPCs.
void BM_CharacterKindUpdate(benchmark::State& state) {
  static NiStandardAllocator allocator;
  if (!NiMemoryManager::IsInitialized()) NiMemoryManager::Startup(&allocator);
  // Static so that the lambda below can read it without a capture. It points at a manager local to
  // this call, so it is set again on every run and nulled at the end.
  static AxObjectManager* s_objects = nullptr;
  AxObjectManager objects;
  s_objects = &objects;
  UnitWorldHooks hooks;
  hooks.objectManager = [] { return s_objects; };
  SetUnitWorldHooks(hooks);
  {
    std::vector<Man*> men;
    const int32_t type = state.range(0) != 0 ? kObjManNPC : kObjManOther;
    for (int i = 0; i < kCharacters; ++i) {
      auto* man = static_cast<Man*>(objects.Create(type));
      man->SetId(uint64_t(1000 + i));
      man->SetBasicState(EXPORT_STATE_STOP);
      man->SetActionState(EXPORT_STATE_IDLE);
      // Both kinds stand on the same grid of 20 columns by 15 rows, 100 apart, so only the kind
      // differs between the runs: character 45 gets column 5 and row 2, position (500, 200).
      man->SetPosition(GePoint3{float(i % 20) * 100.0f, float(i / 20) * 100.0f, 0.0f});
      men.push_back(man);
    }
    for (auto _ : state) {
      for (Man* man : men) man->Update(kFrame);
      benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kCharacters);
  }
  // The hook goes back to its default before s_objects is nulled, so the installed hook never
  // returns null. The manager itself is destroyed after both, on return.
  SetUnitWorldHooks(UnitWorldHooks());
  s_objects = nullptr;
}
BENCHMARK(BM_CharacterKindUpdate)->Arg(0)->Arg(1)->ArgName("npc")->Unit(benchmark::kMicrosecond);

}  // namespace npcupdatebench
