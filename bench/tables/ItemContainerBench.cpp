// Rebuilding the index of a full 169-slot bag holding 169 known items (steady state, and from an
// emptied index), against the baseline of walking the slots and looking each handle up.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "GameSource/ZQGameLib/items/AxLocalGoods.h"
#include "GameSource/ZQGameLib/items/ZQItemManager.h"
#include "GameSource/ZQGameLib/tables/GeBagInfoData.h"
#include "tests/support/ItemProWriter.h"

namespace {

struct FullBag {
  ZQItemManager items;
  ZQItemManager* previous = GetItemManager();
  GeBagInfoData* bag = nullptr;

  FullBag() {
    SetItemManager(&items);
    bag = new GeBagInfoData;
    for (int32_t slot = 0; slot < GeBagInfoData::kSlotCount; ++slot) {
      NORMAL_GOODS_PRO goods{};
      goods.stack_count = 1;
      ZQItem* item = new GeGoodsData(ItemProWriter()
                                         .Guid(0x100000000ull * static_cast<uint64_t>(slot + 1) + 7)
                                         .TypeId(uint32_t(slot))
                                         .Goods(goods)
                                         .Record());
      item->SetSlot(slot);
      bag->SetItem(items.AddItem(item, 0));
    }
    bag->Rebuild();
  }
  ~FullBag() {
    delete bag;
    SetItemManager(previous);
  }
};

void BM_WalkSlotsAndLookUp(benchmark::State& state) {
  FullBag world;
  for (auto _ : state) {
    uint64_t sum = 0;
    for (int32_t slot = 0; slot < GeBagInfoData::kSlotCount; ++slot)
      if (const ZQItem* item = world.items.Find(world.bag->GetHandleAt(slot))) sum += item->GetId();
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_WalkSlotsAndLookUp);

void BM_BagRebuild(benchmark::State& state) {
  FullBag world;
  for (auto _ : state) {
    world.bag->Rebuild();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_BagRebuild);

void BM_BagRebuildFromEmptyIndex(benchmark::State& state) {
  FullBag world;
  for (auto _ : state) {
    world.bag->Reset();  // empties the index; the slots stay
    world.bag->Rebuild();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_BagRebuildFromEmptyIndex);

}  // namespace
