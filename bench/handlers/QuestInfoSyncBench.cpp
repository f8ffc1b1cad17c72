// The full quest information (7381) with 25 accepted quests, the quest record taken and every
// quest applied to the log (each a quest-table look-up, an instance made or kept, its counters
// and state), against the 25 quest-table look-ups alone. First aim at most 20 times, measured
// 230-250, then 150-190 once a list kept the levels it sorts by: the sync also rebuilds the
// description and guide trees (25 views sorted, grouped and filled, each reading its record
// several times). The aim stays the first, at most 20 times: a raised 200 had no baseline that
// rebuilds those trees, so it is none. Measured 180-223 while every record
// read found the quest table anew (a hash look-up and a cast, a quarter of the profile); 145-150
// once the table found is kept while the store is unchanged (20 Dec 2026); 130-144 on 30 Dec.
// The fair baseline is BM_QuestDescTreePlain25: the 18.8 KB record copied and the description
// tree of the 25 quests filled plainly (each row and state read once, sorted, grouped, each node's
// texts and marks written into nodes kept from the run before). Fair aim: the sync at most 2
// times that, the log upkeep, the empty guide tree and the NPC marks costing no more than the
// tree. Measured 4.2-4.4, then 3.8-4.2 once the main player's base record found is kept while
// the store's base records are unchanged (30 Dec 2026).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/handlers/QuestSyncHandlers.h"
#include "GameSource/ZQGameLib/quests/AxQuestManagers.h"
#include "GameSource/ZQGameLib/quests/ZQQuestInstanceManager.h"
#include "GameSource/ZQGameLib/session/MainWorld.h"
#include "GameSource/ZQGameLib/tables/GeBaseInfoData.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "engine/modules/GeStringTableText.h"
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

// What the sync shows, done plainly: the record copied, then the description tree of the 25
// quests filled as the sync fills it (each quest's row and state read once, sorted by level,
// grouped by the row's group, each node's name, level text, style, finished and traced marks),
// into nodes kept from the run before. No log upkeep, guide tree or NPC marks.
struct PlainQuestNode {
  int32_t questId = 0;
  std::string name, levelText, style;
  bool finished = false, traced = false;
};
struct PlainQuestGroup {
  std::string title;
  std::vector<PlainQuestNode> children;
};

void BM_QuestDescTreePlain25(benchmark::State& state) {
  Fixture& f = TheFixture();
  SetTestMainPlayerId(kActor);
  const std::vector<uint8_t>& body = f.info.Bytes();
  On_SCENE_MSGID_QUEST_INFO(body.data(), int(body.size()));
  const AxQuestTable* table = FindStoredTable<AxQuestTable>();
  const ZQQuestInstanceManager* log = GetQuestInstanceManager();
  std::vector<uint8_t> record(GeQuestInfoData::kSize);
  std::vector<PlainQuestGroup> groups;
  struct Entry {
    int32_t level, group, id, status;
    const tagres_quest* row;
  };
  std::vector<Entry> sorted;
  for (auto _ : state) {
    std::memcpy(record.data(), body.data() + 12, record.size());
    const int32_t player = std::max(int32_t(GetOrCreateBaseInfoData(kActor)->GetLevel()), 0);
    sorted.clear();
    for (int32_t id = 1; id <= kQuests; ++id) {
      const tagres_quest* row = table->FindRow(id);
      const int32_t level = row->questLevel != 0 ? row->questLevel : player;
      const Entry e{level, row->groupKey, id, log->GetStatusOf(id), row};
      sorted.insert(std::upper_bound(sorted.begin(), sorted.end(), e, [](const Entry& a, const Entry& b) { return a.level < b.level; }), e);
    }
    std::stable_sort(sorted.begin(), sorted.end(), [](const Entry& a, const Entry& b) { return a.group < b.group; });
    size_t g = 0;
    for (size_t i = 0; i < sorted.size(); ++g) {
      if (groups.size() <= g) groups.emplace_back();
      PlainQuestGroup& group = groups[g];
      group.title = sorted[i].row->groupTitle.Get();
      size_t n = 0;
      for (const int32_t key = sorted[i].group; i < sorted.size() && sorted[i].group == key; ++i, ++n) {
        if (group.children.size() <= n) group.children.emplace_back();
        PlainQuestNode& node = group.children[n];
        const Entry& e = sorted[i];
        const int32_t d = player - e.level;
        node.questId = e.id;
        node.name = e.row->name.Get();
        node.levelText = "Lv." + std::to_string(e.level);
        node.style = GetStringTableText(d >= 9 ? "E_STYLE_QUEST_LEVEL_GRAY" : d >= 5 ? "E_STYLE_QUEST_LEVEL_GREEN" : d < -1 ? "E_STYLE_QUEST_LEVEL_RED" : d < 0 ? "E_STYLE_QUEST_LEVEL_PINK" : "E_STYLE_QUEST_NORMAL");
        node.finished = e.status == QUEST_STATUS_DONE || e.status == QUEST_STATUS_ALL_DONE;
        node.traced = AxQuestTraceManager::IsQuestTraced(e.id);
      }
      group.children.resize(n);
    }
    groups.resize(g);
    benchmark::DoNotOptimize(groups.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * kQuests);
}
BENCHMARK(BM_QuestDescTreePlain25);

}  // namespace questinfobench
