// 1,000 posted interface messages delivered to a trivial handler per iteration, against appending
// the same records to a reserved vector. "grown" counts growths after the first two iterations,
// which warm both record arrays (0: posting does not allocate once warm).
#include <benchmark/benchmark.h>

#include <vector>

#include "ui/framework/GeUIModuleImpl.h"

namespace {

constexpr uint32_t kPosts = 1000;
uint32_t g_sum = 0;

int32_t Trivial(const GeUIMSG& msg) {
  g_sum += msg.MsgData;
  return 1;
}

void BM_PostAndDeliver(benchmark::State& state) {
  GeUIModuleImpl* m = GeUIModuleImpl::Instance();
  m->SetMessageHandler(&Trivial);
  int64_t grown = 0;
  int32_t capacity = 0;
  int warmed = 0;
  for (auto _ : state) {
    for (uint32_t i = 0; i < kPosts; ++i) m->PostUIMessage(5000, 1, 0, i, 0, 0, 0);
    m->DeliverMessages();
    const int32_t now = m->GetMessagePump().WriteArray().capacity + m->GetMessagePump().ReadArray().capacity;
    if (warmed >= 2 && now != capacity) ++grown;
    capacity = now;
    ++warmed;
  }
  benchmark::DoNotOptimize(g_sum);
  state.counters["grown"] = double(grown);
  state.SetItemsProcessed(state.iterations() * kPosts);
  GeUIModuleImpl::DestroyInstance();
}
BENCHMARK(BM_PostAndDeliver);

void BM_AppendToReservedVector(benchmark::State& state) {
  std::vector<GeUIMSG> records;
  records.reserve(kPosts);
  for (auto _ : state) {
    records.clear();
    for (uint32_t i = 0; i < kPosts; ++i) {
      GeUIMSG r;
      r.Msg = 5000;
      r.SrcWindowId = 1;
      r.MsgData = i;
      records.push_back(r);
    }
    benchmark::DoNotOptimize(records.data());
    benchmark::ClobberMemory();
  }
  benchmark::DoNotOptimize(g_sum);
  state.SetItemsProcessed(state.iterations() * kPosts);
}
BENCHMARK(BM_AppendToReservedVector);

}  // namespace
