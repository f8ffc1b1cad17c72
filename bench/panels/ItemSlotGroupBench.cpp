// 140 slots set with 10 of them changed and one commit (10 full redraws) against a group of the
// 10 changed slots alone set and committed (aim: ratio <= 1.3): marking only what changed keeps
// the unchanged 130 slots nearly free.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "GameSource/ZQGameLib/panels/ZQItemSlotGroup.h"
#include "tests/GameSource/ZQGameLib/tables/ItemContainerTestSupport.h"
#include "ui/framework/GeContainer.h"

namespace {

class SlotList : public GeFixedInfoData<160> {};

struct SlotBench {
  explicit SlotBench(int slots) {
    for (int i = 0; i < slots; ++i) {
      windows.push_back(std::make_unique<GeContainer>("slot"));
      raw.push_back(windows.back().get());
      for (uint64_t id : {uint64_t(1000 + i), uint64_t(5000 + i)}) {
        itemtest::ItemParams p;
        p.id = id;
        p.goodsId = 7;
        world.Add(p);
      }
    }
    group.Bind(raw, &list, AX_TIPS_CONTAINER_NORMAL);
    for (int i = 0; i < slots; ++i) group.SetSlotItem(i, uint64_t(1000 + i));
    group.CommitChanges();
  }
  // The first changed slots swap between their two items; the rest are set unchanged.
  void Round(int slots, int changed, bool flip) {
    for (int i = 0; i < slots; ++i)
      group.SetSlotItem(i, uint64_t((i < changed && flip ? 5000 : 1000) + i));
    group.CommitChanges();
  }
  itemtest::ItemWorld world;
  SlotList list;
  std::vector<std::unique_ptr<GeContainer>> windows;
  std::vector<GeContainer*> raw;
  ZQItemSlotGroup group;
};

void BM_SlotGroup140SetsTenChanges(benchmark::State& state) {
  SlotBench bench(140);
  bool flip = false;
  for (auto _ : state) bench.Round(140, 10, flip = !flip);
  state.counters["redraws"] = benchmark::Counter(double(bench.group.GetFullRedraws()), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_SlotGroup140SetsTenChanges);

void BM_SlotGroupTenRedrawsAlone(benchmark::State& state) {
  SlotBench bench(10);
  bool flip = false;
  for (auto _ : state) bench.Round(10, 10, flip = !flip);
  state.counters["redraws"] = benchmark::Counter(double(bench.group.GetFullRedraws()), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_SlotGroupTenRedrawsAlone);

}  // namespace
