// The mall panel's list of 2000 commodities: SelectCommodities, then BuildCommodity and Release
// of each row, against the baseline of creating and removing the same 2000 display items alone.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/items/AxMallSystem.h"
#include "GameSource/ZQGameLib/items/ZQItemManager.h"
#include "tools/rbin/MallArchive.h"

namespace {

// Times the making of 2,000 mall display records from a generated commodity table, and the bare
// creation and removal of 2,000 items with the same ids. The first pass goes through the mall
// system with a global item manager set; the second calls its own local manager directly. Both
// hold a whole pass of items before letting them go, so the manager carries a similar load in
// each.
constexpr int kRows = 2000;

std::vector<uint8_t> CommodityImage() {
  std::vector<rbin::MallCommodityRow> rows(kRows);
  for (int i = 0; i < kRows; ++i) {
    rbin::MallCommodityRow& r = rows[size_t(i)];
    r.id = i + 1;
    // Runs against the ids: the first row gets 2000 and the last gets 1, so the rows lie in
    // descending display order.
    r.sortOrder = kRows - i;
    r.name = "commodity " + std::to_string(i);
    r.itemId = 10000 + i;
    r.originalPrice = 100 + i;
    r.categories[0] = i % 2 ? "hot" : "new";
    // Every row carries this category, so the selection below asks for one that all 2,000 rows
    // have, while the first category splits them in half.
    r.categories[1] = "all";
    r.states[0] = uint8_t(i % 5);
    r.states[1] = 1;
    r.ranges[0][0] = i % 60;
    r.ranges[0][1] = i % 60 + 20;
    r.discountStart[0] = 20260101;
    r.discountStart[1] = 1;
    r.keywords = "a,b,c";
  }
  return rbin::MallCommodityWriter(rows).Build(false);
}

void BM_SelectAndBuildCommodities(benchmark::State& state) {
  ZQItemManager items;
  SetItemManager(&items);
  AxMallSystem mall;
  std::vector<uint8_t> image = CommodityImage();
  if (!mall.CommodityTable().LoadFromBuffer(image.data(), int32_t(image.size()))) {
    state.SkipWithError("the commodity table does not load");
    return;
  }
  std::vector<const AxMallRow*> rows;
  std::vector<AxMallCommodity> out(kRows);
  for (auto _ : state) {
    const size_t n = mall.SelectCommodities(rows, "all", 2);
    for (size_t i = 0; i < n; ++i) benchmark::DoNotOptimize(mall.BuildCommodity(*rows[i], out[i], "all"));
    // Releasing within the pass keeps display items from piling up from one iteration to the next.
    for (size_t i = 0; i < n; ++i) out[i].Release();
  }
  SetItemManager(nullptr);
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_SelectAndBuildCommodities);

void BM_CreateDisplayItemsAlone(benchmark::State& state) {
  ZQItemManager items;
  std::vector<uint32_t> handles(kRows);
  for (auto _ : state) {
    for (int i = 0; i < kRows; ++i) handles[size_t(i)] = items.CreateItemByKind(3, 10000 + i, 4)->GetHandle();
    for (uint32_t h : handles) items.RemoveItem(h, 2);
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_CreateDisplayItemsAlone);

}  // namespace
