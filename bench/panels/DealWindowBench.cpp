// The trade panel's partner window filled from 15 item records and emptied again, through the
// panel's event operations (checks, the slot group's marks, the container's index), against the
// same 15 items made from their records and put into a plain 15-place container and cleared
// (aim: ratio <= 2.0).
#include <benchmark/benchmark.h>

#include <vector>

#include "GameSource/ZQGameLib/items/ItemPro.h"
#include "GameSource/ZQGameLib/items/ZQItem.h"
#include "GameSource/ZQGameLib/items/ZQItemManager.h"
#include "GameSource/ZQGameLib/panels/AxUIPanelDeal.h"
#include "tests/support/EngineMemory.h"
#include "tests/support/ItemProWriter.h"

namespace {

std::vector<std::vector<uint8_t>> Records() {
  std::vector<std::vector<uint8_t>> records;
  for (int i = 0; i < 15; ++i) {
    const ITEM_PRO pro = ItemProWriter().Goods(NORMAL_GOODS_PRO{2, 0}).TypeId(7).Guid(0x9000 + uint64_t(i)).Record();
    const auto* p = reinterpret_cast<const uint8_t*>(&pro);
    records.emplace_back(p, p + sizeof pro);
  }
  return records;
}

struct ItemsWorld {
  ItemsWorld() {
    StartEngineMemory();
    previous = GetItemManager();
    SetItemManager(&manager);
  }
  ~ItemsWorld() { SetItemManager(previous); }
  ZQItemManager manager;
  ZQItemManager* previous = nullptr;
};

void BM_DealPartnerWindowCycle15(benchmark::State& state) {
  ItemsWorld w;
  const auto records = Records();
  AxUIPanelDeal panel;
  for (auto _ : state) {
    for (int i = 0; i < 15; ++i) panel.OnPartnerItemPut(i, records[size_t(i)].data(), records[size_t(i)].size());
    for (int i = 0; i < 15; ++i) panel.OnPartnerItemTaken(i);
  }
}
BENCHMARK(BM_DealPartnerWindowCycle15);

void BM_PlainContainerCycle15(benchmark::State& state) {
  ItemsWorld w;
  const auto records = Records();
  GeFixedInfoData<15> container;
  for (auto _ : state) {
    for (int i = 0; i < 15; ++i) {
      ITEM_PRO pro;
      ReadItemPro(records[size_t(i)].data(), records[size_t(i)].size(), pro);
      ZQItem* item = w.manager.AddItem(pro, 54);
      item->SetSlot(i);
      container.SetItem(item);
      container.Rebuild();
    }
    for (int i = 0; i < 15; ++i) {
      container.ClearSlot(i);
      container.Rebuild();
    }
  }
}
BENCHMARK(BM_PlainContainerCycle15);

}  // namespace
