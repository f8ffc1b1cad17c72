// "PlaySpellCMT" against creating and starting the same cinematic directly (aim: at most 1.3
// times the direct form). Both find the spell's attack cinematic, create it for the caster, set
// its speed and target and start it; the manager is emptied every 1000 plays in both.
#include <benchmark/benchmark.h>

#include "GameSource/AxGameScript/export/AxExportSpellInstance.h"
#include "GameSource/ZQGameLib/spells/AxSpellManagers.h"
#include "GameSource/ZQGameLib/spells/SpellUnitServices.h"
#include "GameSource/ZQGameLib/spells/UCinematicInstance.h"
#include "GameSource/ZQGameLib/spells/UCinematicManager.h"
#include "GameSource/ZQGameLib/spells/USpellManager.h"
#include "scenegraph/core/memory/NiMemoryManager.h"
#include "scenegraph/core/memory/NiStandardAllocator.h"

namespace export_spell_instance_bench {

// Sets up a spell manager, a cinematic manager and a position service, publishes them as the
// current ones, and plays one spell over and over. The exported function reaches them through
// those globals. The direct form uses the global lookups too, but creates the instance on the
// manager held by its own Setup.
constexpr uint64_t kCaster = 10, kTarget = 30;
constexpr uint32_t kSpell = 100;

struct Units : SpellUnitServices {
  // Answers for any id, with the id as x: the caster 10 stands at (10, 0, 0).
  bool GetUnitPosition(uint64_t id, GePoint3& out) override {
    out = GePoint3{float(id), 0.0f, 0.0f};
    return true;
  }
};

struct Setup {
  Setup() {
    static NiStandardAllocator allocator;
    if (!NiMemoryManager::IsInitialized()) NiMemoryManager::Startup(&allocator);
    spells = new USpellManager;
    cinematics = new UCinematicManager;
    spells->AddSpellProperty(int32_t(kSpell), int32_t(kSpell));
    // The spell's number is written out in this name, so a change of kSpell does not reach it.
    cinematics->AddCinematicData("100_Attack.cmt");
    SetCurrentSpellManager(spells);
    SetCinematicManager(cinematics);
    SetSpellUnitServices(&units);
  }
  ~Setup() {
    // The globals are cleared before the members they point to are released.
    SetSpellUnitServices(nullptr);
    SetCinematicManager(nullptr);
    SetCurrentSpellManager(nullptr);
  }
  NiPointer<USpellManager> spells;
  NiPointer<UCinematicManager> cinematics;
  Units units;
};

void BM_PlaySpellCMT(benchmark::State& state) {
  Setup s;
  const AxIdType caster = AxIdType::FromValue(kCaster), target = AxIdType::FromValue(kTarget);
  int n = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(PlaySpellCMT(caster, 0, target, kSpell, 1));
    // Runs inside the timed loop, so its cost is spread over 1000 plays, here and in the direct
    // form alike.
    if (++n % 1000 == 0) s.cinematics->ClearAll();
  }
}
BENCHMARK(BM_PlaySpellCMT);

void BM_PlaySpellCMT_Direct(benchmark::State& state) {
  Setup s;
  int n = 0;
  for (auto _ : state) {
    const UCinematicData* data = FindSpellCinematicData(int32_t(kSpell), kCaster, 1);
    UCinematicDataInstance* instance = s.cinematics->CreateInstance(data, kCaster, 0, 2);
    GePoint3 where;
    if (GetSpellUnitServices().GetUnitPosition(kCaster, where)) instance->position = where;
    instance->SetSpeed(1.0f);
    instance->SetTag(1);
    instance->SetTarget(kTarget, 0);
    instance->BuildLayerInstances();
    instance->Start(s.cinematics->GetTime());
    benchmark::DoNotOptimize(instance->id);
    // Comes after the last use of the instance, which belongs to the plays being cleared.
    if (++n % 1000 == 0) s.cinematics->ClearAll();
  }
}
BENCHMARK(BM_PlaySpellCMT_Direct);

}  // namespace export_spell_instance_bench
