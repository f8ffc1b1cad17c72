// The entity manager's frame over 200 entities, 100 of them labelled loot, against the bare
// updates of the same 200 entities (aim: the manager's frame at most 1.5 times the bare updates).
// The labels follow every frame (the ALT option off) into a caption window without a font.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "GameSource/ZQGameLib/units/AxObjectManager.h"
#include "GameSource/ZQGameLib/units/UnitManagers.h"
#include "GameSource/ZQGameLib/units/UnitServices.h"
#include "scenegraph/core/memory/NiMemoryManager.h"
#include "scenegraph/core/memory/NiStandardAllocator.h"
#include "ui/framework/GeGoodsCaption.h"

namespace entitymngbench {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kEntities = 200;
AxObjectManager* g_objects = nullptr;

void StartMemory() {
  static NiStandardAllocator allocator;
  if (!NiMemoryManager::IsInitialized()) NiMemoryManager::Startup(&allocator);
}

void Run(benchmark::State& state, bool manager) {
  StartMemory();
  AxObjectManager objects;
  g_objects = &objects;
  UnitWorldHooks hooks;
  hooks.objectManager = [] { return g_objects; };
  SetUnitWorldHooks(hooks);
  GeGoodsCaption caption("__caption__");
  AxEntityMng* entities = GetEntityMng();
  entities->SetCaptionWindow(&caption);
  entities->SetUseAltKey(false);
  std::vector<AxEntity*> all;
  for (int i = 0; i < kEntities; ++i) {
    const bool loot = i % 2 == 0;
    auto* entity = static_cast<AxEntity*>(objects.Create(loot ? kObjTrophy : kObjTrapEntity));
    entity->SetId(uint64_t(1000 + i));
    entity->SetPosition(GePoint3{float(i * 10), 0.0f, 0.0f});
    entities->Add(entity);
    if (loot) entities->UpdateLabel(entity);
    all.push_back(entity);
  }
  if (entities->GetLabels().size() != size_t(kEntities / 2)) state.SkipWithError("the labels were not made");
  for (auto _ : state) {
    if (manager) {
      entities->Update(kFrame);
    } else {
      for (AxEntity* entity : all) entity->Update(kFrame);
    }
    benchmark::ClobberMemory();
  }
  entities->Clear();
  entities->SetUseAltKey(true);
  entities->SetCaptionWindow(nullptr);
  SetUnitWorldHooks(UnitWorldHooks());
  g_objects = nullptr;
}

void BM_BareEntityUpdates(benchmark::State& state) { Run(state, false); }
BENCHMARK(BM_BareEntityUpdates);
void BM_EntityMngUpdateWithLabels(benchmark::State& state) { Run(state, true); }
BENCHMARK(BM_EntityMngUpdateWithLabels);

}  // namespace entitymngbench
