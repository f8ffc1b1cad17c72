// The warehouse's fill of its 150 slots from its container against the bag's own fill of its 140
// (aim: ratio <= 1.3): both walk their slots once and hand each id to their slot group.
#include <benchmark/benchmark.h>

#include "GameSource/ZQGameLib/panels/AxUIPanelStore.h"
#include "GameSource/ZQGameLib/panels/ZQUIPanelGoods.h"
#include "GameSource/ZQGameLib/session/MainWorld.h"
#include "GameSource/ZQGameLib/tables/GeBagInfoData.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "tests/GameSource/ZQGameLib/tables/ItemContainerTestSupport.h"
#include "tests/support/EngineMemory.h"
#include "tests/support/TestMainPlayerId.h"

namespace {

constexpr uint64_t kBenchPlayer = 0x7700000009ull;

// Half the places of both containers hold a stack.
struct FillWorld {
  FillWorld() {
    StartEngineMemory();
    SetDataStorage(&store);
    SetTestMainPlayerId(kBenchPlayer);
    bag = new GeBagInfoData;
    store.Add(6, kBenchPlayer, bag);
    SetStorePanelStoreData(&warehouse);
    for (int32_t slot = 0; slot < 150; slot += 2) {
      itemtest::ItemParams p;
      p.id = uint64_t(1000 + slot), p.slot = slot, p.goodsId = 7, p.stackCount = 3, p.maxStack = 10;
      warehouse.SetItem(world.Add(p));
    }
    for (int32_t slot = 20; slot < 166; slot += 2) {
      itemtest::ItemParams p;
      p.id = uint64_t(5000 + slot), p.slot = slot, p.goodsId = 7, p.stackCount = 3, p.maxStack = 10;
      bag->SetItem(world.Add(p));
    }
  }
  ~FillWorld() {
    SetStorePanelStoreData(nullptr);
    SetTestMainPlayerId(0);
    SetDataStorage(nullptr);
  }
  itemtest::ItemWorld world;
  GeDataStorage store;
  GeBagInfoData* bag = nullptr;
  AxStoreInfoData warehouse;
};

void BM_StoreFillSlotGroup150(benchmark::State& state) {
  FillWorld w;
  AxUIPanelStore store;
  for (auto _ : state) store.FillSlotGroup();
}
BENCHMARK(BM_StoreFillSlotGroup150);

void BM_BagFillSlotGroup140(benchmark::State& state) {
  FillWorld w;
  ZQUIPanelGoods bag;
  for (auto _ : state) bag.FillSlotGroup();
}
BENCHMARK(BM_BagFillSlotGroup140);

}  // namespace
