// 140 slots set with 10 of them changed and one commit (10 full redraws) against a group of the
// 10 changed slots alone set and committed (aim: ratio <= 1.3, `ratio_to_ten_redraws`): marking
// only what changed keeps the unchanged 130 slots nearly free.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <memory>
#include <vector>

#include "GameSource/ZQGameLib/panels/ZQItemSlotGroup.h"
#include "tests/GameSource/ZQGameLib/tables/ItemContainerTestSupport.h"
#include "ui/framework/GeContainer.h"

namespace {

class SlotList : public GeFixedInfoData<160> {};

struct SlotBench {
  // slots for the group; alone more windows for a second group of their own, over the same items.
  explicit SlotBench(int slots, int alone = 0) {
    for (int i = 0; i < slots + alone; ++i) {
      windows.push_back(std::make_unique<GeContainer>("slot"));
      raw.push_back(windows.back().get());
    }
    for (int i = 0; i < std::max(slots, alone); ++i) {
      for (uint64_t id : {uint64_t(1000 + i), uint64_t(5000 + i)}) {
        itemtest::ItemParams p;
        p.id = id;
        p.goodsId = 7;
        world.Add(p);
      }
    }
    group.Bind(std::vector<GeContainer*>(raw.begin(), raw.begin() + slots), &list, AX_TIPS_CONTAINER_NORMAL);
    for (int i = 0; i < slots; ++i) group.SetSlotItem(i, uint64_t(1000 + i));
    group.CommitChanges();
    if (alone > 0) {
      own.Bind(std::vector<GeContainer*>(raw.begin() + slots, raw.end()), &list, AX_TIPS_CONTAINER_NORMAL);
      for (int i = 0; i < alone; ++i) own.SetSlotItem(i, uint64_t(1000 + i));
      own.CommitChanges();
    }
  }
  // The first changed slots swap between their two items; the rest are set unchanged.
  static void Round(ZQItemSlotGroup& g, int slots, int changed, bool flip) {
    for (int i = 0; i < slots; ++i) g.SetSlotItem(i, uint64_t((i < changed && flip ? 5000 : 1000) + i));
    g.CommitChanges();
  }
  void Round(int slots, int changed, bool flip) { Round(group, slots, changed, flip); }
  itemtest::ItemWorld world;
  SlotList list;
  std::vector<std::unique_ptr<GeContainer>> windows;
  std::vector<GeContainer*> raw;
  ZQItemSlotGroup group;
  ZQItemSlotGroup own;
};

double ThreadSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

// `ratio_to_ten_redraws` (the aim): batches of the 140-slot round and of the ten slots' own
// group in turn within each iteration, over the same item manager, so that the machine's load
// (and the manager's size) weigh on both alike; the two benchmarks' own times, a second apart on
// the shared machine, moved the ratio by more than the aim's margin.
void BM_SlotGroup140SetsTenChanges(benchmark::State& state) {
  SlotBench bench(140, 10);
  constexpr int kBatch = 32;
  bool flip = false;
  double all = 0, alone = 0;
  for (auto _ : state) {
    double start = ThreadSeconds();
    for (int i = 0; i < kBatch; ++i) bench.Round(140, 10, flip = !flip);
    all += ThreadSeconds() - start;
    start = ThreadSeconds();
    for (int i = 0; i < kBatch; ++i) SlotBench::Round(bench.own, 10, 10, flip = !flip);
    alone += ThreadSeconds() - start;
  }
  const double rounds = double(state.iterations()) * kBatch;
  state.counters["redraws"] = rounds > 0 ? double(bench.group.GetFullRedraws()) / rounds : 0;
  state.counters["ratio_to_ten_redraws"] = alone > 0 ? all / alone : 0;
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
