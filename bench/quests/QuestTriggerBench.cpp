// A bag change against the quest triggers: OnContainerItemChanged over 200 bag-count triggers of
// 20 quests (ten goods, each named by one objective of every quest), against 200 look-ups in a
// plain map; read the ratio of BM_ContainerChange to BM_ContainerChange_MapLookups (aim: 3 or less).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <map>
#include <vector>

#include "GameSource/ZQGameLib/quests/AxQuestManagers.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "GameSource/ZQGameLib/tables/GeTableRegistry.h"
#include "platform/win32/PlatformTest.h"
#include "scenegraph/core/memory/NiMemoryManager.h"
#include "scenegraph/core/memory/NiStandardAllocator.h"
#include "tools/rbin/RbinTableWriter.h"

namespace {

// Accepts 20 quests of ten goods objectives each, which registers 200 triggers, and then times how
// the trigger manager handles a change of one goods id. TriggerRoot() does the whole set-up on its
// first call: table, store, hooks, then the acceptance of every quest. The baseline needs none of
// it and only searches a map with as many entries as there are triggers.
constexpr int32_t kTrigQuests = 20, kGoodsKinds = 10;

// Later calls return the same root and install neither the store nor the hooks again. The static
// is a bare pointer to a NiPointer on the heap, so nothing releases the root at exit.
NiPointer<ZQQuestGlobalManager>& TriggerRoot() {
  static NiPointer<ZQQuestGlobalManager>* root = [] {
    if (!NiMemoryManager::IsInitialized()) {
      static NiStandardAllocator allocator;
      NiMemoryManager::Startup(&allocator);
    }
    platform::test::SetMessageBoxEcho(false);
    rbin::RbinTableWriter w(*FindTableRowById(AxQuestTable::kTableId));
    for (int32_t q = 0; q < kTrigQuests; ++q) {
      const size_t r = w.AddRecord();
      w.PutI32(r, 0, q + 1);
      w.PutI32(r, 12, 7);
      for (int32_t o = 0; o < kGoodsKinds; ++o) {
        // The objectives lie in two blocks of five, 16 bytes apart: 0 to 4 at 228 to 292, and 5 to
        // 9 from 312 on. Objective 7 lands at 312 + 16 * 2 = 344.
        const uint32_t at = o < 5 ? 228 + 16 * o : 312 + 16 * (o - 5);
        w.PutI32(r, at, 4);
        w.PutI32(r, at + 4, 1000 + o);
        w.PutI32(r, at + 8, 5);
      }
    }
    static std::vector<uint8_t> image = w.Build(false);
    auto* table = new AxQuestTable();
    if (!table->LoadFromBuffer(image.data(), int32_t(image.size()))) std::abort();
    auto* store = new GeDataStorage();
    store->Add(0, uint64_t(AxQuestTable::kTableId), table);
    SetDataStorage(store);
    auto* held = new NiPointer<ZQQuestGlobalManager>(new ZQQuestGlobalManager());
    // The hook lambdas capture nothing, and the outer static is not set until this lambda returns,
    // so they go through this one.
    static NiPointer<ZQQuestGlobalManager>* current = held;
    QuestWorldHooks hooks;
    hooks.instanceManager = [] { return (*current)->GetInstanceManager().Get(); };
    hooks.trigManager = [] { return (*current)->GetTrigManager().Get(); };
    hooks.uiManager = [] { return (*current)->GetUIManager().Get(); };
    SetQuestWorldHooks(hooks);
    int32_t counters[8] = {};
    for (int32_t q = 1; q <= kTrigQuests; ++q) {
      AxQuestInstance* quest = (*held)->GetInstanceManager()->GetInstance(q);
      if ((*held)->GetTrigManager()->OnQuestAccepted(counters, quest) != 0) std::abort();
      quest->SetStatus(QUEST_STATUS_OPEN);
      (*held)->GetInstanceManager()->AddAcceptedQuest(q);
    }
    // Proves that every objective became a trigger (20 * 10 = 200). With fewer, the timing would
    // flatter the manager.
    if ((*held)->GetTrigManager()->GetTriggers(1).size() != size_t(kTrigQuests * kGoodsKinds)) std::abort();
    return held;
  }();
  return *root;
}

void BM_ContainerChange(benchmark::State& state) {
  ZQQuestTrigManager& triggers = *TriggerRoot()->GetTrigManager();
  int32_t goods = 0;
  for (auto _ : state) {
    // Goods go round from 1000 to 1009, and each is named by 20 of the 200 triggers, one per
    // quest.
    triggers.OnContainerItemChanged(1000 + goods);
    goods = (goods + 1) % kGoodsKinds;
  }
}

void BM_ContainerChange_MapLookups(benchmark::State& state) {
  std::map<int32_t, int32_t> counts;
  // Keys are multiples of 7 from 0 to 1393. The timed loop asks for the same keys, so find never
  // returns end() and its result can be dereferenced.
  for (int32_t i = 0; i < kTrigQuests * kGoodsKinds; ++i) counts[i * 7] = i;
  int64_t sum = 0;
  for (auto _ : state)
    for (int32_t i = 0; i < kTrigQuests * kGoodsKinds; ++i) sum += counts.find(i * 7)->second;
  benchmark::DoNotOptimize(sum);
}

}  // namespace

BENCHMARK(BM_ContainerChange);
BENCHMARK(BM_ContainerChange_MapLookups);
