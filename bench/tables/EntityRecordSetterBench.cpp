// 1,000 combo-battle and main-player records each set 100 times through their compare-and-add
// setters (one of them masked), against plain stores of the same values into plain structs.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"

namespace {

constexpr int kRecords = 1000;
constexpr int kRounds = 100;

// The value of a round: every other round repeats the last one, so half the calls change nothing.
uint32_t ValueOf(int record, int round) { return uint32_t(record * 7 + round / 2); }

struct PlainRecord {
  uint32_t soul = 0, tempSoul = 0, combo = 0;
  int32_t protection = 0;
  uint32_t changes = 0;
};

void BM_RecordSettersCompareAndAdd(benchmark::State& state) {
  std::vector<AxComboBattleData> combos(kRecords);
  std::vector<GeMainPlayerData> players(kRecords);
  for (auto _ : state) {
    for (int round = 0; round < kRounds; ++round)
      for (int r = 0; r < kRecords; ++r) {
        const uint32_t v = ValueOf(r, round);
        combos[r].SetSoulCount(v);
        combos[r].SetTempSoulCount(v + 1);
        combos[r].SetComboCount(v & 3);
        players[r].SetProtectionValue(int32_t(v));
      }
    benchmark::DoNotOptimize(combos.data());
    benchmark::DoNotOptimize(players.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kRecords * kRounds * 4);
}
BENCHMARK(BM_RecordSettersCompareAndAdd);

void BM_RecordSettersPlainStores(benchmark::State& state) {
  std::vector<PlainRecord> records(kRecords);
  for (auto _ : state) {
    for (int round = 0; round < kRounds; ++round)
      for (int r = 0; r < kRecords; ++r) {
        const uint32_t v = ValueOf(r, round);
        PlainRecord& p = records[r];
        p.soul = v;
        p.tempSoul = v + 1;
        p.combo = v & 3;
        p.protection = int32_t(v);
        ++p.changes;
        benchmark::DoNotOptimize(p);
      }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kRecords * kRounds * 4);
}
BENCHMARK(BM_RecordSettersPlainStores);

}  // namespace
