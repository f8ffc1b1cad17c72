// ManMng::Update of 300 standing characters spread over a crowd (most of them beyond the near
// radius, so the limiter sorts) with the display limit on, against the same walk with it off
// (aim: with the limit at most 1.3 times without).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "GameSource/ZQGameLib/units/AxObjectManager.h"
#include "GameSource/ZQGameLib/units/UnitManagers.h"
#include "GameSource/ZQGameLib/units/UnitServices.h"
#include "scenegraph/core/memory/NiMemoryManager.h"
#include "scenegraph/core/memory/NiStandardAllocator.h"

namespace manmngbench {

constexpr int kCharacters = 300;
constexpr float kFrame = 1.0f / 60.0f;

void BM_ManagerUpdate(benchmark::State& state) {
  static NiStandardAllocator allocator;
  if (!NiMemoryManager::IsInitialized()) NiMemoryManager::Startup(&allocator);
  static AxObjectManager* s_objects = nullptr;
  AxObjectManager objects;
  s_objects = &objects;
  UnitWorldHooks hooks;
  hooks.objectManager = [] { return s_objects; };
  SetUnitWorldHooks(hooks);
  {
    ManMng manager("player", true);
    manager.SetDisplayLimit(state.range(0) != 0);
    for (int i = 0; i < kCharacters; ++i) {
      auto* man = static_cast<Man*>(objects.Create(kObjManOther));
      man->SetId(uint64_t(1000 + i));
      man->SetBasicState(EXPORT_STATE_STOP);
      man->SetActionState(EXPORT_STATE_IDLE);
      const float ring = 300.0f + float((i * 37) % kCharacters) * 20.0f;
      man->SetPosition(GePoint3{ring, float(i % 7) * 50.0f, 0.0f});
      manager.Add(man);
    }
    if (manager.GetUnits().size() != size_t(kCharacters)) state.SkipWithError("characters missing");
    for (auto _ : state) {
      manager.Update(kFrame);
      benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kCharacters);
  }
  SetUnitWorldHooks(UnitWorldHooks());
  s_objects = nullptr;
}
BENCHMARK(BM_ManagerUpdate)->Arg(0)->Arg(1)->ArgName("limit")->Unit(benchmark::kMicrosecond);

}  // namespace manmngbench
