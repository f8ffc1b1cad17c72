// The scripts' role queries AxGetMaxHP and AxGetActorProfile against reading the same fields from
// the player's records directly (aim: at most 3 times).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>

#include "GameSource/AxGameScript/export/AxExportRole.h"
#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "tests/support/EngineMemory.h"

namespace {

// The id lies far above the 1 to 200 given to the other characters, so filling their records
// cannot overwrite the player's.
constexpr uint64_t kPlayer = 0x0001000000000123ull;

// The work sits in the initialiser of a function-local static, so it runs on the first call only,
// and later calls return at once. The benchmarks here share the resulting records, so one that
// changed them would change what the others read.
void SetUpPlayer() {
  static const bool done = [] {
    StartEngineMemory();
    setenv("GE_DEBUG_OUTPUT", "0", 1);
    // Storage that is already set is kept, so new storage is made only when there is none. This
    // comes before the first GetOrCreate call, which needs somewhere to put its record.
    if (!GetDataStorage()) SetDataStorage(new GeDataStorage());
    SetMainPlayerIdSource([] { return kPlayer; });
    // Other characters in view beside the player.
    for (uint64_t id = 1; id <= 200; ++id) GetOrCreateBaseInfoData(id)->SetMaxHp(int32_t(id));
    GeBaseInfoData* base = GetOrCreateBaseInfoData(kPlayer);
    base->SetMaxHp(100);
    base->SetHp(80);
    base->SetCareer(3);
    base->SetLevel(12);
    GeFightData* fight = GetOrCreateFightData(kPlayer);
    // Each attribute gets a value of its own, 1000 plus its index, so attribute 12 holds 1012 and
    // a field filled from the wrong index would show.
    for (int32_t i = 0; i < GeFightData::kAttributeCount; ++i) fight->SetAttribute(i, 1000 + i);
    return true;
  }();
  (void)done;
}

void BM_AxGetMaxHP(benchmark::State& state) {
  SetUpPlayer();
  for (auto _ : state) benchmark::DoNotOptimize(AxGetMaxHP());
}
BENCHMARK(BM_AxGetMaxHP);

// The baseline looks the record up again in each iteration, as a query by id must, and keeps the
// null test with -1 for a missing record. Holding the pointer across iterations would time a bare
// field read instead.
void BM_MaxHpFromTheRecord(benchmark::State& state) {
  SetUpPlayer();
  for (auto _ : state) {
    const GeBaseInfoData* base = FindBaseInfoData(GetMainPlayerId());
    benchmark::DoNotOptimize(base ? base->GetMaxHp() : -1);
  }
}
BENCHMARK(BM_MaxHpFromTheRecord);

void BM_AxGetActorProfile(benchmark::State& state) {
  SetUpPlayer();
  for (auto _ : state) {
    // The profile is built anew in each iteration and handed to DoNotOptimize whole, so that the
    // filling of fields nobody reads is not dropped.
    AxPlayerProfile profile = AxGetActorProfile();
    benchmark::DoNotOptimize(profile);
  }
}
BENCHMARK(BM_AxGetActorProfile);

// The same fields copied by hand from the two records into a profile.
void BM_ProfileFieldsFromTheRecords(benchmark::State& state) {
  SetUpPlayer();
  for (auto _ : state) {
    AxPlayerProfile p;
    const uint64_t id = GetMainPlayerId();
    if (const GeFightData* f = FindFightData(id)) {
      p.Id = AxIdType::FromValue(id);
      // This array and the index array below it run in parallel, 28 entries each, and must be
      // changed together: the loop takes its bound from the indices alone. Position and index
      // agree only up to Dodge at 7; CriticalStrikeRate stands at position 8 but reads attribute
      // 9, and Charm, the last at 27, reads attribute 45.
      int32_t* fields[] = {&p.MaxHP,     &p.MaxMP,        &p.Strength,          &p.Stamina,          &p.Nimbus,
                           &p.Spirit,    &p.Luck,         &p.Dodge,             &p.CriticalStrikeRate, &p.PhyDef,
                           &p.MagDef,    &p.MinPhyAttack, &p.MaxPhyAttack,      &p.MinMagAttack,     &p.MaxMagAttack,
                           &p.MagHit,    &p.PhyHit,       &p.Phy,               &p.Eng,              &p.GS,
                           &p.Penetration, &p.Toughness,  &p.PhyAttackStrength, &p.PhyAttackResist,  &p.MagAttackStrength,
                           &p.MagAttackResist, &p.SkillDiscipline, &p.Charm};
      const int32_t at[] = {0, 1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 12, 13, 14, 15, 18, 19, 20, 21, 33, 36, 37, 38, 39, 40, 41, 42, 45};
      for (size_t i = 0; i < sizeof at / sizeof at[0]; ++i) *fields[i] = f->GetAttribute(at[i]);
    }
    if (const GeBaseInfoData* b = FindBaseInfoData(id)) {
      p.Career = int32_t(b->GetCareer());
      p.Level = b->GetLevel();
      p.ScarInfo.dwAppear_time = b->GetScarRecord().startTime;
    }
    benchmark::DoNotOptimize(p);
  }
}
BENCHMARK(BM_ProfileFieldsFromTheRecords);

}  // namespace
