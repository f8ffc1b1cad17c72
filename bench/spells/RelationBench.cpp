// GameSkillTest::GetRelation of the main player toward 300 players (free PK mode, other
// families, a teammate set), against the look-ups each answer cannot do without
// (BM_RelationLookups300: the id's NPC record, missing for a player, its base record, the main
// player's base record and the team's member list; aim: at most 2 times). Against 300 base-record
// look-ups alone (BM_BaseRecordLookup300) the ratio was 4.9-8.0 (aim 3): a relation looks up four
// things, the baseline one.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "GameSource/ZQGameLib/social/AxSocialSystems.h"
#include "GameSource/ZQGameLib/social/TeamSystem.h"
#include "GameSource/ZQGameLib/spells/GameSkillTest.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "tests/support/EngineMemory.h"

namespace {

constexpr uint64_t kSelf = 1;
constexpr int kPlayers = 300;

GeDataStorage& World() {
  static GeDataStorage* store = [] {
    StartEngineMemory();
    auto* s = new GeDataStorage();
    SetDataStorage(s);
    SetMainPlayerIdSource([] { return kSelf; });
    GeBaseInfoData* me = GetOrCreateBaseInfoData(kSelf);
    me->SetFamily(10, "A");
    me->SetPk(PVP_MODE_FREE, 0, 2, PVP_NAME_COLOR_WHITE);
    for (int i = 0; i < kPlayers; ++i) {
      GeBaseInfoData* other = GetOrCreateBaseInfoData(uint64_t(100 + i));
      other->SetFamily(uint64_t(20 + i % 7), "B");
      other->SetPk(PVP_MODE_PEACE, 0, 2, uint8_t(i % 5));
    }
    GetTeamSystem()->ClearMembers(true);
    for (uint64_t id : {100, 150, 200}) GetTeamSystem()->FindOrAddMember(id);
    return s;
  }();
  return *store;
}

void BM_GetRelation300(benchmark::State& state) {
  World();
  GameSkillTest test;
  for (auto _ : state) {
    int32_t sum = 0;
    for (int i = 0; i < kPlayers; ++i) sum += test.GetRelation(uint64_t(100 + i));
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kPlayers);
}
BENCHMARK(BM_GetRelation300);

void BM_BaseRecordLookup300(benchmark::State& state) {
  World();
  for (auto _ : state) {
    uint64_t sum = 0;
    for (int i = 0; i < kPlayers; ++i) sum += FindBaseInfoData(uint64_t(100 + i))->GetFamilyId();
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kPlayers);
}
BENCHMARK(BM_BaseRecordLookup300);

// The four look-ups of each GetRelation: the NPC record (none: a player), the player's base
// record, the main player's own and the team's members.
void BM_RelationLookups300(benchmark::State& state) {
  World();
  for (auto _ : state) {
    uint64_t sum = 0;
    for (int i = 0; i < kPlayers; ++i) {
      const uint64_t id = uint64_t(100 + i);
      if (FindNPCData(id)) ++sum;
      sum += FindBaseInfoData(id)->GetFamilyId();
      sum += FindBaseInfoData(kSelf)->GetFamilyId();
      sum += GetTeamSystem()->IsTeammate(id);
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kPlayers);
}
BENCHMARK(BM_RelationLookups300);

}  // namespace
