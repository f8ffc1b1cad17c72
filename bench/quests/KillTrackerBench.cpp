// A frame of the kill tracker with 50 held reports (experience, quest counters, hit points and
// combos of 50 standing monsters), each asking the world for its unit once, against 50 bare unit
// look-ups through the same hook. Read the ratio of BM_KillTrackerTick to
// BM_KillTrackerTick_UnitLookups (aim: at most 2).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <unordered_map>

#include "GameSource/ZQGameLib/quests/AxQuestKillTracker.h"

namespace kill_tracker_bench {

constexpr int kUnits = 50;
constexpr uint64_t kFirstUnit = 0x0002000000001000ull;

std::unordered_map<uint64_t, uint32_t>& Units() {
  static std::unordered_map<uint64_t, uint32_t> units = [] {
    std::unordered_map<uint64_t, uint32_t> u;
    for (int i = 0; i < kUnits; ++i) u[kFirstUnit + i] = uint32_t(i + 1);
    return u;
  }();
  return units;
}

uint32_t FindBenchUnit(uint64_t id, bool& dying) {
  dying = false;
  const auto it = Units().find(id);
  return it == Units().end() ? 0 : it->second;
}

void InstallWorld() {
  QuestCombatHooks hooks;
  hooks.findUnit = &FindBenchUnit;
  SetQuestCombatHooks(hooks);
}

// Held reports of 50 units, of the four kinds in turn; they stay held (no time passes).
void BM_KillTrackerTick(benchmark::State& state) {
  InstallWorld();
  AxQuestKillTracker& t = AxQuestKillTracker::Instance();
  t.Clear();
  for (int i = 0; i < kUnits; ++i) {
    const uint64_t id = kFirstUnit + i;
    switch (i % 4) {
      case 0: t.OnGainExp(id, 10, 0, 0); break;
      case 1: t.OnQuestUpdate(40, 0, i, id); break;
      case 2: t.AddPendingHp(1, 2, id, -5); break;
      default: t.OnQszInfoSync(id, 1, uint32_t(i), uint32_t(i), 1, 2); break;
    }
  }
  for (auto _ : state) t.Tick(0.0f);
  benchmark::DoNotOptimize(t.GetPendingExpCount() + t.GetPendingQuestCount() + t.GetPendingHpCount() +
                           t.GetPendingComboCount());
  t.Clear();
  SetQuestCombatHooks(QuestCombatHooks());
}
BENCHMARK(BM_KillTrackerTick);

void BM_KillTrackerTick_UnitLookups(benchmark::State& state) {
  InstallWorld();
  const QuestCombatHooks& hooks = GetQuestCombatHooks();
  for (auto _ : state) {
    uint32_t sum = 0;
    for (int i = 0; i < kUnits; ++i) {
      bool dying = false;
      sum += hooks.findUnit(kFirstUnit + i, dying);
    }
    benchmark::DoNotOptimize(sum);
  }
  SetQuestCombatHooks(QuestCombatHooks());
}
BENCHMARK(BM_KillTrackerTick_UnitLookups);

}  // namespace kill_tracker_bench
