// The family panel's member rows: GetMemberAt copying every row of three member views (name, level,
// contribution) of a record whose count says 200 (the record keeps its 100 entries), against the
// same copies by index from a vector, each after finding the main player's family record as every
// call must (BM_MemberRowsByVectorIndexAfterTheRecord; aim: at most 3 times). A script asks one
// row a call, with no handle to keep between calls; against the copies alone (without the record's
// look-up in the data store, a hash) the ratio was 6.0-7.7 until 20 Dec 2026.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "GameSource/ZQGameLib/social/FamilySystem.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "GameSource/ZQGameLib/tables/GeFamilyData.h"
#include "tests/support/EngineMemory.h"
#include "tests/support/FamilyBlockBuilder.h"
#include "tests/support/TestMainPlayerId.h"

namespace familyviewbench {

constexpr uint64_t kMain = 0x10000000011ull;
constexpr int kRows = 200;
constexpr int kViews[3] = {FMST_NAME, FMST_LEVEL, FMST_CONT};

void MakeRecord() {
  static const bool made = [] {
    StartEngineMemory();
    setenv("GE_DEBUG_OUTPUT", "0", 1);
    SetDataStorage(new GeDataStorage());
    SetTestMainPlayerId(kMain);
    std::vector<familytest::Member> members;
    for (int i = 0; i < kRows; ++i)
      members.push_back({kMain + uint64_t(i), "member" + std::to_string((i * 37) % kRows), 10 + i % 50, 1 + i % 5});
    const std::vector<uint8_t> block = familytest::FamilyBlock(0x5A11, members, kMain, kRows);
    GetOrCreateFamilyData(kMain)->SetInfo(block.data(), block.size());
    return true;
  }();
  (void)made;
}

void BM_MemberRowsByVectorIndex(benchmark::State& state) {
  MakeRecord();
  const int32_t count = FamilySystem::GetFamilyMemCount();
  std::vector<FAMILY_MEMBER_STRUCT> rows[3];
  for (int v = 0; v < 3; ++v)
    for (int32_t i = 0; i < count; ++i) rows[v].push_back(FamilySystem::GetMemberAt(i, kViews[v], true));
  for (auto _ : state) {
    int64_t sum = 0;
    for (int v = 0; v < 3; ++v) {
      for (int32_t i = 0; i < count; ++i) {
        const FAMILY_MEMBER_STRUCT row = rows[v][size_t(count - 1 - i)];
        sum += row.iLevel;
      }
    }
    benchmark::DoNotOptimize(sum);
  }
}

void BM_MemberRowsByVectorIndexAfterTheRecord(benchmark::State& state) {
  MakeRecord();
  const int32_t count = FamilySystem::GetFamilyMemCount();
  std::vector<FAMILY_MEMBER_STRUCT> rows[3];
  for (int v = 0; v < 3; ++v)
    for (int32_t i = 0; i < count; ++i) rows[v].push_back(FamilySystem::GetMemberAt(i, kViews[v], true));
  for (auto _ : state) {
    int64_t sum = 0;
    for (int v = 0; v < 3; ++v) {
      for (int32_t i = 0; i < count; ++i) {
        const GeFamilyData* family = FindFamilyData(GetMainPlayerId());
        benchmark::DoNotOptimize(family);
        const FAMILY_MEMBER_STRUCT row = rows[v][size_t(count - 1 - i)];
        sum += row.iLevel;
      }
    }
    benchmark::DoNotOptimize(sum);
  }
}

void BM_MemberRowsByGetMemberAt(benchmark::State& state) {
  MakeRecord();
  const int32_t count = FamilySystem::GetFamilyMemCount();
  for (auto _ : state) {
    int64_t sum = 0;
    for (int v = 0; v < 3; ++v) {
      for (int32_t i = 0; i < count; ++i) sum += FamilySystem::GetMemberAt(i, kViews[v], false).iLevel;
    }
    benchmark::DoNotOptimize(sum);
  }
}

}  // namespace familyviewbench

BENCHMARK(familyviewbench::BM_MemberRowsByVectorIndex)->Unit(benchmark::kMicrosecond);
BENCHMARK(familyviewbench::BM_MemberRowsByVectorIndexAfterTheRecord)->Unit(benchmark::kMicrosecond);
BENCHMARK(familyviewbench::BM_MemberRowsByGetMemberAt)->Unit(benchmark::kMicrosecond);
