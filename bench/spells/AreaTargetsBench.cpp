// One frame of an area selection's marking over 500 characters (SpellProxyRegional::
// UpdateAreaTargets: look-up, relation, area test, marks kept), against 500 bare IsInArea calls
// (aim: at most 2 times). Half the characters stand inside the circle and stay marked, so no mark
// starts or stops in the measured frames.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "GameSource/ZQGameLib/spells/AxSpellManagers.h"
#include "GameSource/ZQGameLib/spells/GameSkillTest.h"
#include "GameSource/ZQGameLib/spells/SpellCanCast.h"
#include "GameSource/ZQGameLib/spells/SpellProxies.h"
#include "GameSource/ZQGameLib/spells/SpellUnitServices.h"
#include "GameSource/ZQGameLib/spells/USpellManager.h"
#include "tests/support/EngineMemory.h"

namespace areabench {
namespace {

// Both benchmarks run against one World, built on first use and shared: a spell manager with a
// single area spell, 500 characters set as hostile, and services that supply their ids and
// positions. World installs these through global setters, so each benchmark calls TheWorld()
// before it touches the proxy. The first then times the whole marking path, and the second runs
// the bare area test over the same positions.
constexpr int kCharacters = 500;
constexpr uint64_t kFirstId = 1000;
constexpr int32_t kSpell = 400;

// Built once on first call and then shared, so the services and the bare test see identical
// points; the index is the character's id minus kFirstId.
std::vector<GePoint3>& Positions() {
  static std::vector<GePoint3> at = [] {
    std::vector<GePoint3> out;
    for (int i = 0; i < kCharacters; ++i) {
      const float r = (i % 2 == 0) ? 20.0f : 60.0f;  // inside the 100-wide circle, or outside
      out.push_back(GePoint3{100.0f + r * float(i % 7) / 7.0f, 100.0f + r * float(i % 5) / 5.0f, 0.0f});
    }
    return out;
  }();
  return at;
}

class Crowd : public SpellCastServices {
public:
  void GetCharacterIds(std::vector<uint64_t>& out) override {
    // The caller's vector may be reused between frames, so old ids are dropped before the new ones
    // are added.
    out.clear();
    for (int i = 0; i < kCharacters; ++i) out.push_back(kFirstId + uint64_t(i));
  }
  uint64_t PlayCharacterCinematic(uint64_t id, const char*) override { return id; }
};

class Places : public SpellUnitServices {
public:
  bool GetUnitPosition(uint64_t id, GePoint3& out) override {
    // The range test must come before the subtraction, because ids are unsigned and 999 - 1000
    // would wrap to a huge index. Id 1020 reads entry 20; an id outside 1000 to 1499 leaves out
    // untouched.
    if (id < kFirstId || id >= kFirstId + kCharacters) return false;
    out = Positions()[size_t(id - kFirstId)];
    return true;
  }
};

// The setters receive the addresses of the crowd and places members, so a World must stay alive
// and in place for as long as the proxy can be called.
struct World {
  World() {
    StartEngineMemory();
    spells = new USpellManager;
    spells->AddSpellProperty(kSpell, kSpell);
    // The look-up result is used without a null test, which relies on the property having been
    // added just above.
    USpellProperty* property = spells->FindSpellProperty(kSpell);
    property->relationKind = 1;
    property->tail.AreaShape = 0;
    property->tail.AreaWidth = 100.0f;
    relations = new GameSkillTest;
    for (int i = 0; i < kCharacters; ++i) relations->SetRelation(kFirstId + uint64_t(i), GameSkillTest::kHostile);
    SetCurrentSpellManager(spells);
    SetSpellCastServices(&crowd);
    SetSpellUnitServices(&places);
  }
  NiPointer<USpellManager> spells;
  GameSkillTest* relations = nullptr;
  Crowd crowd;
  Places places;
};

World& TheWorld() {
  static World* world = new World;  // kept to the end of the process
  return *world;
}

void BM_UpdateAreaTargets(benchmark::State& state) {
  TheWorld();
  SpellProxyRegional& proxy = SpellProxyRegional::Instance();
  const GePoint3 direction{1.0f, 0.0f, 0.0f};
  proxy.UpdateAreaTargets(100.0f, 100.0f, direction, kSpell);  // the marks start once
  for (auto _ : state) {
    proxy.UpdateAreaTargets(100.0f, 100.0f, direction, kSpell);
    // Makes the compiler treat memory as read here, so the stores of an update cannot be dropped.
    benchmark::ClobberMemory();
  }
  // Reports how many marks stand after the last update.
  state.counters["marked"] = double(proxy.GetMarks().size());
  state.SetItemsProcessed(state.iterations() * kCharacters);
}
BENCHMARK(BM_UpdateAreaTargets);

void BM_IsInAreaAlone(benchmark::State& state) {
  TheWorld();
  const GePoint3 centre{100.0f, 100.0f, 0.0f}, direction{1.0f, 0.0f, 0.0f};
  // Points come straight from the vector, so the loop holds no id look-up, relation test or mark
  // handling.
  const std::vector<GePoint3>& at = Positions();
  for (auto _ : state) {
    int inside = 0;
    for (const GePoint3& p : at) inside += SpellProxyRegional::IsInArea(p, centre, direction, kSpell) ? 1 : 0;
    benchmark::DoNotOptimize(inside);
  }
  state.SetItemsProcessed(state.iterations() * kCharacters);
}
BENCHMARK(BM_IsInAreaAlone);

}  // namespace
}  // namespace areabench
