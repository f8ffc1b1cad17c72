// The full quest information (7381) with 25 accepted quests, the quest record taken and every
// quest applied to the log (each a quest-table look-up, an instance made or kept, its counters
// and state), against the 25 quest-table look-ups alone. First aim at most 20 times, measured
// 230-250, then 150-190 once a list kept the levels it sorts by: the sync also rebuilds the
// description and guide trees (25 views sorted, grouped and filled, each reading its record
// several times). The aim stays the first, at most 20 times: a raised 200 had no baseline that
// rebuilds those trees, so it is none. Measured 180-223 while every record
// read found the quest table anew (a hash look-up and a cast, a quarter of the profile); 145-150
// once the table found is kept while the store is unchanged (20 Dec 2026).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "GameSource/ZQGameLib/handlers/QuestSyncHandlers.h"
#include "GameSource/ZQGameLib/session/MainWorld.h"
#include "GameSource/ZQGameLib/tables/GeBaseInfoData.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "tests/GameSource/ZQGameLib/tables/StoredTables.h"
#include "tests/support/EngineMemory.h"
#include "tests/support/QuestInfoBuilder.h"
#include "tests/support/TestMainPlayerId.h"

namespace questinfobench {

constexpr int32_t kQuests = 25;
constexpr uint64_t kActor = 0x1234;

struct QuestWorld : MainWorldState {
  QuestWorld() { m_quests = new ZQQuestGlobalManager(); }
};

struct Fixture {
  Fixture() : info(kActor, 1000) {
    StartEngineMemory();
    setenv("GE_DEBUG_OUTPUT", "0", 1);
    auto quests = tabletest::StoredTables::Writer<AxQuestTable>();
    for (int32_t id = 1; id <= kQuests; ++id) {
      const size_t r = quests.AddRecord();
      quests.PutI32(r, 0, id);
      quests.PutI32(r, 12, 8);   // handed in at NPC 8
      quests.PutI32(r, 228, 8);  // one objective of type 8: 4 needed
      quests.PutI32(r, 236, 4);
    }
    tables.Load<AxQuestTable>(quests);
    GetOrCreateBaseInfoData(kActor)->SetLevel(20);
    world = std::make_unique<QuestWorld>();
    for (int32_t id = 1; id <= kQuests; ++id) info.Accept(id, 1, 1, 0, {id % 4});
  }
  tabletest::StoredTables tables;
  QuestInfoBuilder info;
  std::unique_ptr<QuestWorld> world;
};

Fixture& TheFixture() {
  static Fixture* fixture = new Fixture();  // kept to the end: the world outlives every run
  return *fixture;
}

void BM_QuestInfo25Accepted(benchmark::State& state) {
  Fixture& f = TheFixture();
  // The information is the main player's: a bench run before may have named another.
  SetTestMainPlayerId(kActor);
  const std::vector<uint8_t>& body = f.info.Bytes();
  On_SCENE_MSGID_QUEST_INFO(body.data(), int(body.size()));
  std::vector<int32_t> log;
  GetQuestInstanceManager()->GetAcceptedQuests(log);
  if (log.size() != size_t(kQuests)) {
    state.SkipWithError("the quest information did not fill the log");
    return;
  }
  for (auto _ : state) {
    On_SCENE_MSGID_QUEST_INFO(body.data(), int(body.size()));
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * kQuests);
}
BENCHMARK(BM_QuestInfo25Accepted);

void BM_QuestTableLookUps25(benchmark::State& state) {
  TheFixture();
  const AxQuestTable* table = FindStoredTable<AxQuestTable>();
  for (auto _ : state)
    for (int32_t id = 1; id <= kQuests; ++id) benchmark::DoNotOptimize(table->FindRow(id));
  state.SetItemsProcessed(int64_t(state.iterations()) * kQuests);
}
BENCHMARK(BM_QuestTableLookUps25);

}  // namespace questinfobench
