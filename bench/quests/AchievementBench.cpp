// Entering the world's achievements: the manager's Init over 2000 achievement rows (series of
// four steps every fifth row, categories under one root) plus the completed list of 500 items and
// the evaluation of every model, against inserting the 2000 ids into a plain map. Read the ratio
// of BM_AchievementEntry to BM_AchievementEntry_MapInsertions.
// A bag change under 300 achievements that wait on worn equipment of a quality (kind 42): the
// channel's notification re-evaluates every watcher over the 20 equipment slots, each slot asking
// the script for the item's quality id; against as many bare "GetEquipQualityId" calls. Read the
// ratio of BM_AchWearQualityChange to BM_AchWearQualityChange_BareCalls (it decides whether
// quality ids need a cache).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <map>
#include <vector>

#include "GameSource/ZQGameLib/items/AxLocalEquip.h"
#include "GameSource/ZQGameLib/items/ZQItemManager.h"
#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "GameSource/ZQGameLib/quests/AxAchRequire.h"
#include "GameSource/ZQGameLib/quests/AxAchievements.h"
#include "GameSource/ZQGameLib/tables/GeBagInfoData.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "GameSource/ZQGameLib/tables/GeTableRegistry.h"
#include "engine/modules/GeLuaCall.h"
#include "engine/modules/GeScriptModule.h"
#include "platform/win32/PlatformTest.h"
#include "scenegraph/core/memory/NiMemoryManager.h"
#include "scenegraph/core/memory/NiStandardAllocator.h"
#include "tests/GameSource/ZQGameLib/tables/BenchTables.h"
#include "tools/rbin/RbinTableWriter.h"

namespace achievement_bench {

constexpr int32_t kRows = 2000;
constexpr int32_t kCompleted = 500;

void Store() {
  static GeDataStorage* store = [] {
    if (!NiMemoryManager::IsInitialized()) {
      static NiStandardAllocator allocator;
      NiMemoryManager::Startup(&allocator);
    }
    platform::test::SetMessageBoxEcho(false);
    auto* s = new GeDataStorage();
    rbin::RbinTableWriter achv(*FindTableRowById(AxAchTable::kTableId));
    for (int32_t i = 0; i < kRows; ++i) {
      const size_t r = achv.AddRecord();
      const int32_t id = i + 1;
      const int32_t step = i % 5;  // 0 alone; 1 heads a series of 2, 3, 4
      achv.PutI32(r, 0, id);
      achv.PutText(r, 4, "name");
      achv.PutI32(r, 8, step >= 2 ? 1 : 0);
      achv.PutI32(r, 12, 100 + i % 40);
      achv.PutI32(r, 16, 10);
      achv.PutI32(r, 28, step >= 1 && step < 4 ? id + 1 : 0);
      achv.PutI32(r, 40, 15);  // a statistic the bench does not measure
      achv.PutI32(r, 48, 1);
      achv.PutI32(r, 52, 10);
    }
    tabletest::AddBenchTable<AxAchTable>(*s, achv);
    rbin::RbinTableWriter types(*FindTableRowById(AxAchTypeTable::kTableId));
    for (int32_t c = 0; c < 40; ++c) {
      const size_t r = types.AddRecord();
      types.PutI32(r, 0, 100 + c);
      types.PutI32(r, 4, 1);
    }
    tabletest::AddBenchTable<AxAchTypeTable>(*s, types);
    SetDataStorage(s);
    return s;
  }();
  benchmark::DoNotOptimize(store);
}

std::vector<uint8_t> InitBody() {
  std::vector<uint8_t> b(8 + 1024 * 6, 0);
  b[4] = uint8_t(kCompleted), b[5] = uint8_t(kCompleted >> 8);
  for (int32_t i = 0; i < kCompleted; ++i) {
    const int32_t id = 1 + i * 4;
    b[8 + i * 6] = uint8_t(id), b[9 + i * 6] = uint8_t(id >> 8);
    b[10 + i * 6] = 1;
  }
  return b;
}

void BM_AchievementEntry(benchmark::State& state) {
  Store();
  const std::vector<uint8_t> body = InitBody();
  AxAchManager* manager = GetAchManager();
  for (auto _ : state) {
    manager->Init();
    manager->OnInitAchv(body.data(), int(body.size()));
    if (manager->GetModels().size() != size_t(kRows)) std::abort();
    manager->Clear();
  }
}

void BM_AchievementEntry_MapInsertions(benchmark::State& state) {
  for (auto _ : state) {
    std::map<int64_t, int32_t> ids;
    for (int32_t i = 0; i < kRows; ++i) ids.emplace(i + 1, i);
    benchmark::DoNotOptimize(ids.size());
  }
}

constexpr int32_t kWatchers = 300;
constexpr int32_t kSlots = 20;
constexpr int32_t kEquipId = 700;
constexpr int32_t kAt52 = 3;
constexpr uint64_t kPlayer = 0x5151;

struct WearWorld {
  GeDataStorage* store = nullptr;
  std::vector<uint32_t> handles;
};

// The tables, the worn equipment and the script, made once; the manager is entered anew.
const WearWorld& EnterWearWorld() {
  static WearWorld world = [] {
    WearWorld out;
    if (!NiMemoryManager::IsInitialized()) {
      static NiStandardAllocator allocator;
      NiMemoryManager::Startup(&allocator);
    }
    platform::test::SetMessageBoxEcho(false);
    auto* store = new GeDataStorage();
    rbin::RbinTableWriter equip(*FindTableRowById(GeDataEquipTable::kTableId));
    const size_t e = equip.AddRecord();
    equip.PutI32(e, 0, kEquipId);
    equip.PutText(e, 4, "equip");
    equip.PutI32(e, 52, kAt52);
    equip.PutI32(e, 64, 100);
    tabletest::AddBenchTable<GeDataEquipTable>(*store, equip);
    rbin::RbinTableWriter achv(*FindTableRowById(AxAchTable::kTableId));
    for (int32_t i = 0; i < kWatchers; ++i) {
      const size_t r = achv.AddRecord();
      achv.PutI32(r, 0, i + 1);
      achv.PutI32(r, 12, 10);
      achv.PutI32(r, 40, 42);
      achv.PutI32(r, 48, kAt52);
      achv.PutI32(r, 52, 99);  // a quality no item has: every slot is asked
    }
    tabletest::AddBenchTable<AxAchTable>(*store, achv);
    SetDataStorage(store);
    out.store = store;
    SetMainPlayerIdSource([] { return kPlayer; });
    static ZQItemManager items;
    SetItemManager(&items);
    auto* bag = new GeBagInfoData();
    store->Add(6, kPlayer, bag);
    for (int32_t i = 0; i < kSlots; ++i) {
      ZQItem* item = new GeEquipData(kEquipId);
      item->SetSlot(GeBagInfoData::ToSlot(GeBagInfoData::kWorn, i));
      ZQItem* stored = items.AddItem(item, 0);
      bag->SetItem(stored);
      out.handles.push_back(stored->GetHandle());
    }
    GeScriptModuleLuaImpl* script = GeScriptModuleLuaImpl::Instance();
    script->Init(nullptr);
    script->DoString("function GetEquipQualityId(handle) return handle % 7 end");
    return out;
  }();
  SetDataStorage(world.store);
  GetAchManager()->Clear();
  GetAchManager()->Init();
  return world;
}

void BM_AchWearQualityChange(benchmark::State& state) {
  EnterWearWorld();
  auto* kind = static_cast<AxClientRequire*>(GetAchManager()->GetRequireKind(42));
  if (!kind || kind->GetWatchers().size() != size_t(kWatchers)) std::abort();
  AxClientRequireAdapter* adapter = kind->GetAdapter();
  for (auto _ : state) adapter->OnChanged();
}

void BM_AchWearQualityChange_BareCalls(benchmark::State& state) {
  const std::vector<uint32_t>& handles = EnterWearWorld().handles;
  for (auto _ : state) {
    double sum = 0;
    for (int32_t w = 0; w < kWatchers; ++w)
      for (uint32_t h : handles) {
        double q = 0;
        GeLuaCall("GetEquipQualityId").Invoke(GeLuaReadNumber, &q, double(h));
        sum += q;
      }
    benchmark::DoNotOptimize(sum);
  }
}

}  // namespace achievement_bench

BENCHMARK(achievement_bench::BM_AchievementEntry);
BENCHMARK(achievement_bench::BM_AchievementEntry_MapInsertions);
BENCHMARK(achievement_bench::BM_AchWearQualityChange);
BENCHMARK(achievement_bench::BM_AchWearQualityChange_BareCalls);
