// The local player's update with a selected target and an entity tracker against the character
// update of the same player (aim: the local player's at most 1.5 times the character's).
#include <benchmark/benchmark.h>

#include <memory>

#include "GameSource/ZQGameLib/spells/AxSpellManagers.h"
#include "GameSource/ZQGameLib/units/AxObjectManager.h"
#include "GameSource/ZQGameLib/units/ManState.h"
#include "GameSource/ZQGameLib/units/TargetTrackers.h"
#include "GameSource/ZQGameLib/units/UnitManagers.h"
#include "GameSource/ZQGameLib/units/UnitServices.h"
#include "scenegraph/core/memory/NiMemoryManager.h"
#include "scenegraph/core/memory/NiStandardAllocator.h"

namespace manplayerbench {

constexpr float kFrame = 1.0f / 60.0f;

void StartMemory() {
  static NiStandardAllocator allocator;
  if (!NiMemoryManager::IsInitialized()) NiMemoryManager::Startup(&allocator);
}

AxObjectManager* g_objects = nullptr;

Man* Place(AxObjectManager& objects, int32_t type, uint64_t id, float x) {
  auto* man = static_cast<Man*>(objects.Create(type));
  man->SetId(id);
  objects.RegisterId(id, man->GetHandle());
  man->SetPosition(GePoint3{x, 0.0f, 0.0f});
  man->SetBasicState(EXPORT_STATE_STOP);
  man->SetActionState(EXPORT_STATE_IDLE);
  return man;
}

// The player with a selected NPC 500 away and loot 2000 away tracked; `full` runs the local
// player's update, else the character's update alone (both step the tracker).
void RunPlayer(benchmark::State& state, bool full) {
  StartMemory();
  AxObjectManager objects;
  g_objects = &objects;
  UnitWorldHooks hooks;
  hooks.objectManager = [] { return g_objects; };
  SetUnitWorldHooks(hooks);
  NiPointer<USpellManager> spells = new USpellManager;
  SetCurrentSpellManager(spells);
  auto* player = static_cast<ManPlayer*>(Place(objects, kObjManPlayer, 1, 0.0f));
  Place(objects, kObjManNPC, 3, 500.0f);
  player->SetTarget(3, false);
  // Loot far away: the tracker keeps answering its point.
  auto* loot = static_cast<Trophy*>(objects.Create(kObjTrophy));
  loot->SetId(99);
  loot->SetPosition(GePoint3{2000.0f, 0.0f, 0.0f});
  GetEntityMng()->Add(loot);
  // The movement controller holds the tracker and steps it in the character's update.
  player->SetTargetTracker(new EntityTargetTracker(99));
  if (!player->GetTargetTracker()) state.SkipWithError("the tracker was not taken");
  for (auto _ : state) {
    if (full) {
      player->Update(kFrame);
    } else {
      player->Man::Update(kFrame);
    }
    benchmark::ClobberMemory();
  }
  GetEntityMng()->RemoveById(99);
  SetCurrentSpellManager(nullptr);
  SetUnitWorldHooks(UnitWorldHooks());
  g_objects = nullptr;
}
void BM_CharacterUpdate(benchmark::State& state) { RunPlayer(state, false); }
BENCHMARK(BM_CharacterUpdate);
void BM_LocalPlayerUpdateWithTargetAndTracker(benchmark::State& state) { RunPlayer(state, true); }
BENCHMARK(BM_LocalPlayerUpdateWithTargetAndTracker);

}  // namespace manplayerbench
