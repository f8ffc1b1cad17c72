// A full bag's 169 item records (goods, equipment and mounts) through the item manager's
// AddItem (each record replaces the item of its id under its handle, as a resent bag does),
// against the baseline of reading the same records field by field.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "GameSource/ZQGameLib/items/ZQItemManager.h"
#include "tests/support/ItemProWriter.h"

namespace {

constexpr int kBagRecords = 169;

std::vector<std::vector<uint8_t>> BagRecords() {
  std::vector<std::vector<uint8_t>> out;
  for (int i = 0; i < kBagRecords; ++i) {
    ItemProWriter w;
    w.Guid(0x100000000ull * uint64_t(i + 1) + 7).TypeId(uint32_t(1000 + i)).Creator("玩家");
    if (i < 20) {
      NORMAL_EQUIP_PRO e{};
      e.durability = 100;
      e.attribute_num = 4;
      for (uint32_t a = 0; a < 4; ++a) e.attribute_ids[a] = 10 + a;
      w.Equip(e);
    } else if (i >= 156 && i < 162) {
      MOUNT_GOODS_PRO m{};
      m.level = 10;
      w.Mount(m);
    } else {
      NORMAL_GOODS_PRO g{};
      g.stack_count = uint8_t(i % 20 + 1);
      w.Goods(g);
    }
    out.push_back(w.Bytes());
  }
  return out;
}

void BM_AddItemOfBagRecords(benchmark::State& state) {
  const auto records = BagRecords();
  ZQItemManager items;
  for (auto _ : state) {
    for (const auto& bytes : records) {
      ITEM_PRO record{};
      ReadItemPro(bytes.data(), bytes.size(), record);
      benchmark::DoNotOptimize(items.AddItem(record, 27));
    }
  }
  state.SetItemsProcessed(state.iterations() * kBagRecords);
}
BENCHMARK(BM_AddItemOfBagRecords);

void BM_ReadBagRecordsFieldByField(benchmark::State& state) {
  const auto records = BagRecords();
  for (auto _ : state) {
    for (const auto& bytes : records) {
      ITEM_PRO record{};
      ReadItemPro(bytes.data(), bytes.size(), record);
      switch (record.item_type) {
        case NORMAL_EQUIP_TYPE: benchmark::DoNotOptimize(ReadEquipPro(record)); break;
        case MOUNT_GOODS_TYPE: benchmark::DoNotOptimize(ReadMountPro(record)); break;
        default: benchmark::DoNotOptimize(ReadGoodsPro(record)); break;
      }
      benchmark::DoNotOptimize(ReadCreatorName(record.creater_name));
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kBagRecords);
}
BENCHMARK(BM_ReadBagRecordsFieldByField);

}  // namespace
