// Entering the world's quest side: the quest root over 8000 quest rows plus the full quest
// information with 25 accepted quests, against inserting the 8000 ids into a plain map. The
// acceptance codes of the quests of 100 NPCs (20 each), against 2000 record look-ups; the quest
// marks of those 100 NPCs in view, against their acceptance codes alone.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <map>
#include <vector>

#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "GameSource/ZQGameLib/quests/AxQuestManagers.h"
#include "GameSource/ZQGameLib/tables/GeBaseInfoData.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "GameSource/ZQGameLib/tables/GeTableRegistry.h"
#include "platform/win32/PlatformTest.h"
#include "scenegraph/core/memory/NiMemoryManager.h"
#include "scenegraph/core/memory/NiStandardAllocator.h"
#include "tools/rbin/RbinTableWriter.h"

namespace {

// Builds one made-up quest table on first use and times the quest managers working on it. Store()
// installs that table, so a benchmark that reads quests calls it before anything else. BasicInfo()
// makes the sync message that OnQuestInfo turns into 25 accepted quests. Quest code gets its
// managers through global hooks, so the benchmarks that need a root set the hooks before the sync
// and put empty ones back at the end. RecordLookUps and PlainIdMap build no root: they give the
// plain cost that the others are compared with.
constexpr int32_t kQuests = 8000;

// The lambda runs on the first call only: it starts the engine's memory manager if nobody has,
// builds and loads the table, and aborts if the load fails, so no benchmark runs on an empty
// store.
GeDataStorage& Store() {
  static GeDataStorage* store = [] {
    if (!NiMemoryManager::IsInitialized()) {
      static NiStandardAllocator allocator;
      NiMemoryManager::Startup(&allocator);
    }
    platform::test::SetMessageBoxEcho(false);
    rbin::RbinTableWriter w(*FindTableRowById(AxQuestTable::kTableId));
    // Row i holds quest i + 1. The giver repeats every 400 rows, so 8000 rows give each NPC from
    // 100 to 499 exactly 20 quests.
    for (int32_t i = 0; i < kQuests; ++i) {
      const size_t r = w.AddRecord();
      w.PutI32(r, 0, i + 1);
      w.PutI32(r, 12, 5000 + i % 400);
      w.PutI32(r, 228, 8);
      w.PutI32(r, 236, 3);
      w.PutI32(r, 88, 2);  // given by NPC 100 + i % 400
      w.PutI32(r, 92, 100 + i % 400);
      // Since 400 is a multiple of 20, all quests of one NPC get the same level here: NPC 105 has
      // rows 5, 405, 805 and so on, each with level 6.
      w.PutI16(r, 116, int16_t(1 + i % 20));  // level window
      // The value i is the id of the row before: row 3 is quest 4 and names quest 3. Row 0 gets 0
      // like the rows that are no multiple of 3.
      w.PutI32(r, 120, i % 3 == 0 ? i : 0);   // a prerequisite
      w.PutI32(r, 132, 3);                    // neither done nor held: the next quest
      w.PutI32(r, 136, i + 2);
      w.PutI32(r, 148, 16);  // an activity
      w.PutI32(r, 152, 1);
    }
    // Static, so the bytes stay alive as long as the table that was loaded from them.
    static std::vector<uint8_t> image = w.Build(false);
    auto* s = new GeDataStorage();
    auto* table = new AxQuestTable();
    if (!table->LoadFromBuffer(image.data(), int32_t(image.size()))) std::abort();
    s->Add(0, uint64_t(AxQuestTable::kTableId), table);
    SetDataStorage(s);
    GetOrCreateBaseInfoData(0)->SetLevel(10);  // the player the sync needs
    return s;
  }();
  // The other benchmarks of the program install stores of their own: this one comes back each time.
  SetDataStorage(store);
  return *store;
}

// The message is a 4-byte head with the count in its first byte, then 25 entries of 120 bytes: 4 +
// 25 * 120 = 3004. A change to the count must change the size too, or the entry writes run past
// the end.
std::vector<uint8_t> BasicInfo() {
  std::vector<uint8_t> basic(3004, 0);
  basic[0] = 25;
  for (int32_t e = 0; e < 25; ++e) {
    uint8_t* entry = basic.data() + 4 + 120 * e;
    // Ids run 1, 301, 601 up to 7201, all within the 8000 rows of the table.
    const int32_t id = 1 + e * 300;
    // Low byte first: 301 is 0x12D and is written as 2D 01 00 00.
    for (int i = 0; i < 4; ++i) entry[i] = uint8_t(id >> (8 * i));
    entry[4] = 1;
    entry[8] = 1;
  }
  return basic;
}

// Each pass pays for the whole life of a root: construction, the sync, reading back the accepted
// list, and the release when the NiPointer leaves the loop body.
void QuestRoot(benchmark::State& state) {
  Store();
  SetMainPlayerIdSource(nullptr);  // player 0, whatever an earlier benchmark left
  std::vector<uint8_t> basic = BasicInfo();
  std::vector<uint8_t> committed(4096, 0x55);
  ZQQuestGlobalManager* current = nullptr;
  QuestWorldHooks hooks;
  static ZQQuestGlobalManager** slot = &current;
  hooks.trigManager = [] { return (*slot)->GetTrigManager().Get(); };
  hooks.uiManager = [] { return (*slot)->GetUIManager().Get(); };
  SetQuestWorldHooks(hooks);
  for (auto _ : state) {
    NiPointer<ZQQuestGlobalManager> root = new ZQQuestGlobalManager();
    current = root.Get();
    root->GetInstanceManager()->OnQuestInfo(basic.data(), basic.size(), committed.data(), 0);
    std::vector<int32_t> log;
    root->GetInstanceManager()->GetAcceptedQuests(log);
    // A sync that dropped entries would look fast, so anything but the 25 quests of BasicInfo()
    // ends the program.
    if (log.size() != 25) std::abort();
    benchmark::DoNotOptimize(root->GetInstanceManager()->GetInstanceCount());
  }
  SetQuestWorldHooks(QuestWorldHooks());
}

// 100 NPCs with 20 quests each: their acceptance codes.
void AcceptCodesOfNpcs(benchmark::State& state) {
  Store();
  SetMainPlayerIdSource([] { return uint64_t(1); });
  GetOrCreateBaseInfoData(1)->SetLevel(15);
  std::vector<uint8_t> basic = BasicInfo();
  std::vector<uint8_t> committed(4096, 0x55);
  NiPointer<ZQQuestGlobalManager> root = new ZQQuestGlobalManager();
  static ZQQuestGlobalManager* current = nullptr;
  // Assigned on every run, because the static's initializer runs once while each run makes a new
  // root. The hook lambdas capture nothing and reach the root through this static.
  current = root.Get();
  QuestWorldHooks hooks;
  hooks.instanceManager = [] { return current->GetInstanceManager().Get(); };
  hooks.trigManager = [] { return current->GetTrigManager().Get(); };
  hooks.uiManager = [] { return current->GetUIManager().Get(); };
  SetQuestWorldHooks(hooks);
  ZQQuestInstanceManager& manager = *root->GetInstanceManager();
  manager.OnQuestInfo(basic.data(), basic.size(), committed.data(), 0);
  const AxQuestTable* table = FindStoredTable<AxQuestTable>();
  std::vector<int32_t> quests;
  // GetQuestsOfNpc adds to the vector, so the ids of all 100 NPCs gather in one list. This is done
  // before the loop, which then times the acceptance codes alone.
  for (int32_t npc = 100; npc < 200; ++npc) table->GetQuestsOfNpc(npc, quests);
  if (quests.size() != 2000) std::abort();
  for (auto _ : state) {
    int32_t sum = 0;
    for (int32_t id : quests) sum += manager.GetQuestAcceptCode(id);
    benchmark::DoNotOptimize(sum);
  }
  SetQuestWorldHooks(QuestWorldHooks());
  SetMainPlayerIdSource(nullptr);
}

// The 100 NPCs of AcceptCodesOfNpcs in view: every NPC's mark state, head icon and cursor.
void RefreshAllMarks(benchmark::State& state) {
  Store();
  SetMainPlayerIdSource([] { return uint64_t(1); });
  GetOrCreateBaseInfoData(1)->SetLevel(15);
  std::vector<uint8_t> basic = BasicInfo();
  std::vector<uint8_t> committed(4096, 0x55);
  NiPointer<ZQQuestGlobalManager> root = new ZQQuestGlobalManager();
  static ZQQuestGlobalManager* current = nullptr;
  current = root.Get();
  static std::vector<uint64_t> units;
  // The list is static for the hook's sake and would still hold the units of an earlier run.
  units.clear();
  const uint8_t block[GeNPCData::kStateSize] = {};
  for (int32_t npc = 100; npc < 200; ++npc) {
    // Unit ids are kept apart from NPC numbers: NPC 100 stands in the world as unit 0x50064, and
    // SetTemplateId links it to the number the quest rows name.
    const uint64_t unit = 0x50000 + uint64_t(npc);
    GeNPCData* data = GetOrCreateNPCData(unit);
    data->SetState(2, block, sizeof block);
    data->SetTemplateId(npc);
    units.push_back(unit);
  }
  static int64_t written = 0;
  QuestWorldHooks hooks;
  hooks.instanceManager = [] { return current->GetInstanceManager().Get(); };
  hooks.trigManager = [] { return current->GetTrigManager().Get(); };
  hooks.uiManager = [] { return current->GetUIManager().Get(); };
  // Returns the list by value, so each call copies the 100 ids.
  hooks.npcIds = [] { return units; };
  // Stands in for the display: it only adds up the mark states, which gives the loop a result to
  // keep, and reports success.
  hooks.setNpcMarks = [](uint64_t, int32_t markState, const std::string&, const std::string&) {
    written += markState;
    return true;
  };
  SetQuestWorldHooks(hooks);
  root->GetInstanceManager()->OnQuestInfo(basic.data(), basic.size(), committed.data(), 0);
  ZQQuestUIManager& ui = *root->GetUIManager();
  for (auto _ : state) {
    ui.RefreshAllMarks();
    benchmark::DoNotOptimize(written);
  }
  SetQuestWorldHooks(QuestWorldHooks());
  SetMainPlayerIdSource(nullptr);
}

// Dereferences FindRow without a check, which holds because the ids were read from the same table.
void RecordLookUps(benchmark::State& state) {
  Store();
  const AxQuestTable* table = FindStoredTable<AxQuestTable>();
  std::vector<int32_t> quests;
  for (int32_t npc = 100; npc < 200; ++npc) table->GetQuestsOfNpc(npc, quests);
  for (auto _ : state) {
    int64_t sum = 0;
    for (int32_t id : quests) sum += table->FindRow(id)->level;
    benchmark::DoNotOptimize(sum);
  }
}

// Ids arrive in ascending order, and freeing the map's 8000 nodes is part of each pass, as the
// root's release is in QuestRoot.
void PlainIdMap(benchmark::State& state) {
  for (auto _ : state) {
    std::map<int32_t, int32_t> ids;
    for (int32_t i = 0; i < kQuests; ++i) ids.emplace(i + 1, i);
    benchmark::DoNotOptimize(ids.size());
  }
}

}  // namespace

BENCHMARK(QuestRoot);
BENCHMARK(PlainIdMap);
BENCHMARK(AcceptCodesOfNpcs);
BENCHMARK(RefreshAllMarks);
BENCHMARK(RecordLookUps);
