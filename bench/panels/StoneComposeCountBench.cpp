// How often a recipe of two materials can be composed (mixed materials, an energy cost) over a
// bag of 169 places, every place holding goods, against one walk over the places that counts the
// two materials (aim: ratio <= 2).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <vector>

#include "GameSource/ZQGameLib/items/ZQItem.h"
#include "GameSource/ZQGameLib/panels/ZQStoneComposeMaterials.h"
#include "GameSource/ZQGameLib/tables/GeBagInfoData.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "tests/GameSource/ZQGameLib/tables/ItemContainerTestSupport.h"
#include "tests/GameSource/ZQGameLib/tables/StoredTables.h"

namespace stone_compose_bench {

// Times two ways of answering how often one recipe can be made from a filled bag: the material
// view's GetMaxComposeCount and a hand-written loop over the slots. Bag and recipe are set up
// once; each benchmark iteration then runs 200 rounds of one side and 200 of the other, adding up
// the calling thread's CPU time. The quotient of the two sums is reported as the counter "ratio".
double Seconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

constexpr int kRounds = 200;
constexpr int32_t kFirst = 300, kSecond = 301;

void BM_StoneComposeMaxCount(benchmark::State& state) {
  itemtest::ItemWorld world;
  GeBagInfoData bag;
  for (int32_t slot = 0; slot < GeBagInfoData::kSlotCount; ++slot) {
    itemtest::ItemParams p;
    p.id = uint64_t(1000 + slot);
    p.goodsId = kFirst + slot % 4;  // the two materials and two others
    p.slot = slot;
    p.stackCount = 1 + slot % 7;
    p.maxStack = 99;
    // Ids 300 and 302 fall on even slots, 301 and 303 on odd ones, so the first material's stacks
    // carry no bound flag and the second's all do.
    p.flags = slot % 2 ? ZQItem::kFlagBound : 0u;
    bag.SetItem(world.Add(p));
  }
  bag.Rebuild();
  tabletest::StoredTables tables;
  auto w = tabletest::StoredTables::Writer<CraftRecipeTable>();
  const size_t k = w.AddRecord();
  w.PutI32(k, 0, 1);
  w.PutText(k, 4, "gem");
  w.PutText(k, 16, "Gem");
  w.PutText(k, 20, "");
  w.PutText(k, 44, "");
  w.PutI32(k, 76, 10);
  // Three of the first material and two of the second; the divisors in the hand-written walk
  // repeat these numbers and must change with them.
  w.PutI32(k, 104 + 8, kFirst);
  w.PutI32(k, 104 + 12, 3);
  w.PutI32(k, 124 + 8, kSecond);
  w.PutI32(k, 124 + 12, 2);
  const tagCRAFT_RECIPE_RES* recipe = tables.Load<CraftRecipeTable>(w).FindRecipe(1);
  if (!recipe) return state.SkipWithError("no recipe");
  GeFightData fight;
  fight.SetAttribute(GeFightData::kEng, 100000);
  const ZQStoneComposeMaterialView view(&bag);
  double counted = 0, walked = 0;
  int64_t sink = 0;
  for (auto _ : state) {
    double start = Seconds();
    for (int r = 0; r < kRounds; ++r) sink += view.GetMaxComposeCount(&fight, recipe, kStoneComposeMixed);
    counted += Seconds() - start;
    start = Seconds();
    for (int r = 0; r < kRounds; ++r) {
      int32_t first = 0, second = 0;
      for (int32_t slot = 0; slot < GeBagInfoData::kSlotCount; ++slot) {
        const ZQItem* item = bag.GetItemAt(slot);
        if (!item) continue;
        if (item->GetTableId() == kFirst) first += item->GetCount();
        else if (item->GetTableId() == kSecond) second += item->GetCount();
      }
      // Whole sets only: 169 places hold 169 of the first and 168 of the second, so min(56, 84)
      // gives 56.
      sink += std::min(first / 3, second / 2);
    }
    walked += Seconds() - start;
  }
  benchmark::DoNotOptimize(sink);
  state.counters["ratio"] = walked > 0 ? counted / walked : 0;
}
BENCHMARK(BM_StoneComposeMaxCount)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace stone_compose_bench
