// The mall's category list over 1200 commodities (select, stable sort for the player's level,
// commodity records, hidden ones last), against one stable sort of the same rows by display
// order and making the same rows' display items (aim: ratio <= 3; the bare sort alone was no fair
// baseline: every commodity record makes and stores its display item).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/items/AxMallSystem.h"
#include "GameSource/ZQGameLib/items/ZQItemManager.h"
#include "engine/util/GeSecondsCounter.h"
#include "engine/util/SignedData.h"
#include "platform/win32/PlatformTest.h"
#include "scenegraph/core/memory/NiMemoryManager.h"
#include "scenegraph/core/memory/NiStandardAllocator.h"
#include "tools/rbin/MallArchive.h"

namespace {

constexpr int32_t kListRows = 1200;  // the most whose zipped tables fit the 10240-byte archive

std::vector<rbin::MallCommodityRow> Rows() {
  std::vector<rbin::MallCommodityRow> rows;
  for (int32_t i = 0; i < kListRows; ++i) {
    rbin::MallCommodityRow r;
    r.id = i + 1;
    r.sortOrder = (i * 7919) % kListRows;
    // Few distinct values, so that the zipped tables fit the archive's 10240 bytes.
    r.name = i % 2 ? "potion" : "scroll";
    r.itemId = 5000 + i % 8;
    r.originalPrice = 10;
    r.minLevel = i % 3 == 0 ? 30 : 0;
    r.categories[0] = "shop";
    r.states[0] = uint8_t(i % 5);
    r.ranges[0][0] = i % 4 * 10;
    r.ranges[0][1] = i % 4 * 10 + 20;
    rows.push_back(r);
  }
  return rows;
}

AxMallSystem& Mall() {
  static AxMallSystem* mall = [] {
    if (!NiMemoryManager::IsInitialized()) {
      static NiStandardAllocator allocator;
      NiMemoryManager::Startup(&allocator);
    }
    platform::test::SetMessageBoxEcho(false);
    SetSecondsCounter(uint32_t(DateTime::FromFields(2026, 3, 10, 12, 0, 0)));
    static ZQItemManager items;
    SetItemManager(&items);
    auto* m = new AxMallSystem();
    const std::vector<uint8_t> archive = rbin::MallArchive(Rows(), {});
    uint8_t digest[16];
    Md5Digest(archive.data(), archive.size(), digest);
    if (!m->LoadPriceTables(digest, int32_t(archive.size()), archive.data()))
      std::fprintf(stderr, "mall archive of %zu bytes refused\n", archive.size());
    return m;
  }();
  return *mall;
}

void MallCategoryList(benchmark::State& state) {
  AxMallSystem& mall = Mall();
  AxMallCommodityVec vec;
  for (auto _ : state) {
    mall.GetCommodities(vec, "", 2, "", false);
    benchmark::DoNotOptimize(vec.items.data());
    state.PauseTiming();
    for (AxMallCommodity& c : vec.items) c.Release();
    state.ResumeTiming();
  }
  state.counters["rows"] = double(vec.items.size());
}

void StableSortByDisplayOrder(benchmark::State& state) {
  AxMallSystem& mall = Mall();
  std::vector<const AxMallRow*> all;
  for (const AxMallRow& row : mall.GetCommodityTable()) all.push_back(&row);
  std::vector<const AxMallRow*> rows;
  for (auto _ : state) {
    rows = all;
    std::stable_sort(rows.begin(), rows.end(),
                     [](const AxMallRow* a, const AxMallRow* b) { return a->sortOrder < b->sortOrder; });
    benchmark::DoNotOptimize(rows.data());
  }
  state.counters["rows"] = double(rows.size());
}

void StableSortAndDisplayItems(benchmark::State& state) {
  AxMallSystem& mall = Mall();
  std::vector<const AxMallRow*> all;
  for (const AxMallRow& row : mall.GetCommodityTable()) all.push_back(&row);
  std::vector<const AxMallRow*> rows;
  std::vector<uint32_t> handles;
  for (auto _ : state) {
    rows = all;
    std::stable_sort(rows.begin(), rows.end(),
                     [](const AxMallRow* a, const AxMallRow* b) { return a->sortOrder < b->sortOrder; });
    handles.clear();
    for (const AxMallRow* row : rows)
      if (ZQItem* item = GetItemManager()->CreateItemByKind(3, row->itemId, 4))  // shop equipment, as the rows are
        handles.push_back(item->GetHandle());
    benchmark::DoNotOptimize(handles.data());
    state.PauseTiming();
    for (uint32_t h : handles) GetItemManager()->RemoveItem(h, 2);
    state.ResumeTiming();
  }
  state.counters["rows"] = double(rows.size());
}

}  // namespace

BENCHMARK(MallCategoryList);
BENCHMARK(StableSortByDisplayOrder);
BENCHMARK(StableSortAndDisplayItems);
