// The trace's hypertext: QuestMarkup::TraceText for 8 open quests of 3 objectives (each with an
// NPC link over the path list), against the same string-table calls alone; read the ratio of
// BM_TraceText to BM_TraceText_StringTableOnly.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/quests/AxQuestManagers.h"
#include "GameSource/ZQGameLib/quests/QuestMarkup.h"
#include "GameSource/ZQGameLib/tables/GeBaseInfoData.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/tables/GePathListTable.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "GameSource/ZQGameLib/tables/GeTableRegistry.h"
#include "engine/modules/GeScriptModule.h"
#include "engine/modules/GeStringTableText.h"
#include "lua.h"
#include "platform/win32/PlatformTest.h"
#include "scenegraph/core/memory/NiMemoryManager.h"
#include "scenegraph/core/memory/NiStandardAllocator.h"
#include "tests/GameSource/ZQGameLib/tables/BenchTables.h"
#include "tools/rbin/RbinTableWriter.h"

namespace {

// Times the building of trace texts and, separately, the string-table look-ups inside it, so that
// the ratio shows what the markup work adds. The set-up runs once: it fills a quest table and a
// path table, opens eight quests, and lets a Lua stub record the keys that one pass of TraceText
// asks for. Both benchmarks then run against a second stub that does not record. The baseline
// replays the recorded keys.
constexpr int32_t kTracedQuests = 8, kObjectives = 3;

// The quest pointers are borrowed from the instance manager under root, so root has to live as
// long as they are used.
struct TraceWorld {
  NiPointer<ZQQuestGlobalManager> root;
  std::vector<const AxQuestInstance*> quests;
  std::vector<std::string> keys;  // the string-table keys one pass asks for, in order
};

TraceWorld& TheTraceWorld() {
  static TraceWorld* world = [] {
    if (!NiMemoryManager::IsInitialized()) {
      static NiStandardAllocator allocator;
      NiMemoryManager::Startup(&allocator);
    }
    platform::test::SetMessageBoxEcho(false);
    auto* store = new GeDataStorage();
    rbin::RbinTableWriter quests(*FindTableRowById(AxQuestTable::kTableId));
    for (int32_t i = 0; i < kTracedQuests; ++i) {
      const size_t r = quests.AddRecord();
      quests.PutI32(r, 0, i + 1);
      quests.PutText(r, 8, "过河" + std::to_string(i));
      quests.PutI32(r, 12, 7);
    }
    tabletest::AddBenchTable<AxQuestTable>(*store, quests);
    rbin::RbinTableWriter paths(*FindTableRowById(GePathListTable::kTableId));
    const size_t p = paths.AddRecord();
    // The same 55 closes the NPC link in the objective text below, which is how the link finds
    // this path row.
    paths.PutI32(p, 0, 55);
    paths.PutI32(p, 4, 900);
    paths.PutText(p, 8, "渡口");
    paths.PutI32(p, 20, 2080);
    paths.PutI32(p, 24, 5200);
    paths.PutI32(p, 28, 1);
    tabletest::AddBenchTable<GePathListTable>(*store, paths);
    SetDataStorage(store);
    GetOrCreateBaseInfoData(0)->SetLevel(10);

    GeScriptModuleLuaImpl* m = GeScriptModuleLuaImpl::Instance();
    m->Init(nullptr);
    // Every key asked for is appended to a global Lua list, repeats included, so the list mirrors
    // the calls of a pass one for one.
    m->DoString("asked = {}\nfunction GetStringTableString(key) asked[#asked + 1] = key return 'S:' .. key end");

    auto* w = new TraceWorld();
    w->root = new ZQQuestGlobalManager();
    // Set before the hooks can run. They must not call TheTraceWorld(), whose static is still
    // being initialized while this lambda makes its quests.
    static TraceWorld* current = w;
    QuestWorldHooks hooks;
    hooks.instanceManager = [] { return current->root->GetInstanceManager().Get(); };
    hooks.trigManager = [] { return current->root->GetTrigManager().Get(); };
    hooks.uiManager = [] { return current->root->GetUIManager().Get(); };
    SetQuestWorldHooks(hooks);
    for (int32_t i = 0; i < kTracedQuests; ++i) {
      AxQuestInstance* q = w->root->GetInstanceManager()->GetInstance(i + 1);
      if (!q) std::abort();
      for (int32_t o = 0; o < kObjectives; ++o)
        q->SetRequirement(o, o, 3, 1, 0, "找<NPC,渡口,55>问<RED,路>", false, false);
      q->SetStatus(QUEST_STATUS_OPEN);
      w->quests.push_back(q);
    }
    // One recorded pass gives the keys; then both sides use the same plain look-up.
    for (const AxQuestInstance* q : w->quests) benchmark::DoNotOptimize(QuestMarkup::TraceText(q));
    lua_State* L = m->GetLuaState();
    lua_getglobal(L, "asked");
    // Lua lists count from 1. Each round pops what it pushed, so the list is back on top of the
    // stack when its length is read again.
    for (int i = 1; i <= int(lua_objlen(L, -1)); ++i) {
      lua_rawgeti(L, -1, i);
      // The text is copied before the pop, as Lua may free a string that is no longer on the
      // stack.
      w->keys.emplace_back(lua_tostring(L, -1));
      lua_pop(L, 1);
    }
    lua_pop(L, 1);
    // Without keys the baseline would time an empty loop, and the ratio would mean nothing.
    if (w->keys.empty()) std::abort();
    // Replaces the recording stub, whose list would otherwise grow with every timed call and add
    // its own cost to both sides.
    m->DoString("function GetStringTableString(key) return 'S:' .. key end");
    return w;
  }();
  return *world;
}

// The keys counter is the number of look-ups in one pass over the eight quests, which helps to
// read the ratio when the markup changes.
void BM_TraceText(benchmark::State& state) {
  TraceWorld& w = TheTraceWorld();
  size_t bytes = 0;
  for (auto _ : state)
    for (const AxQuestInstance* q : w.quests) bytes += QuestMarkup::TraceText(q).size();
  benchmark::DoNotOptimize(bytes);
  state.counters["keys"] = double(w.keys.size());
}

// Walks the keys in recorded order with their repeats, so one pass here makes as many look-ups as
// one pass of BM_TraceText.
void BM_TraceText_StringTableOnly(benchmark::State& state) {
  TraceWorld& w = TheTraceWorld();
  size_t bytes = 0;
  for (auto _ : state)
    for (const std::string& key : w.keys) bytes += GetStringTableText(key.c_str()).size();
  benchmark::DoNotOptimize(bytes);
}

}  // namespace

BENCHMARK(BM_TraceText);
BENCHMARK(BM_TraceText_StringTableOnly);
