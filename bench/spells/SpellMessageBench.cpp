// One 6051 message of 255 events for one running instance through the spell manager, against the
// same 255 events handed straight to the instance (aim: at most 1.5 times).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "GameSource/ZQGameLib/spells/AxSpellManagers.h"
#include "GameSource/ZQGameLib/spells/SpellUnitServices.h"
#include "GameSource/ZQGameLib/spells/USpellInstance.h"
#include "GameSource/ZQGameLib/spells/USpellManager.h"
#include "tests/support/EngineMemory.h"
#include "tests/support/SpellEventBuilder.h"

namespace spellmessagebench {

constexpr uint32_t kSpell = 100;
constexpr uint64_t kInstance = 4400;
constexpr int kEvents = 255;

struct Running {
  SpellUnitServices units;
  NiPointer<USpellManager> spells;
  NiPointer<USpellInstance> instance;
  std::vector<uint8_t> message;
};

// A confirmed trap-spell instance (no stage plays a cinematic) and a message of 255 effect-id
// events, which only set a value of the instance.
Running& Instance() {
  static Running* running = [] {
    StartEngineMemory();
    auto* r = new Running;
    SetSpellUnitServices(&r->units);
    r->spells = new USpellManager;
    SetCurrentSpellManager(r->spells);
    r->spells->AddSpellProperty(int32_t(kSpell), int32_t(kSpell));
    NiPointer<USpellProperty> property = r->spells->FindSpellProperty(int32_t(kSpell));
    property->spellType = 4;
    r->instance = new USpellInstance(kSpell);
    r->instance->SetProperty(property);
    r->instance->SetCasterId(1);
    r->instance->SetOwner(1);
    r->instance->Start(0.0f);
    r->spells->Confirm(kInstance, r->instance);
    SpellEventBuilder b(kInstance, kSpell);
    for (int i = 0; i < kEvents; ++i) b.Value(BC_SPELL_EFFECT_ID, i);
    r->message = b.Packet();
    return r;
  }();
  return *running;
}

const uint8_t* EventAt(const std::vector<uint8_t>& message, int i) {
  return message.data() + SpellPacketAt::EventArray + size_t(i) * kSpellEventSize;
}

void BM_ApplySpellMessage255(benchmark::State& state) {
  Running& r = Instance();
  for (auto _ : state) {
    r.spells->ApplySpellMessage(r.message.data(), int(r.message.size()));
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kEvents);
}
BENCHMARK(BM_ApplySpellMessage255);

void BM_ApplyBroadcastEventDirect255(benchmark::State& state) {
  Running& r = Instance();
  for (auto _ : state) {
    for (int i = 0; i < kEvents; ++i) r.instance->ApplyBroadcastEvent(EventAt(r.message, i));
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kEvents);
}
BENCHMARK(BM_ApplyBroadcastEventDirect255);

}  // namespace spellmessagebench
