// One update of the data-source manager with 200 running spell cool-downs and 50 observers of the
// spell source, each update delivering (the interval is one update long), against ticking 200
// plain floats towards their ends (aim: ratio <= 5).
#include <benchmark/benchmark.h>

#include <vector>

#include "GameSource/ZQGameLib/session/ZQDataSources.h"

namespace {

struct Counter : IZQDataObserver {
  void OnDataChanged(uint32_t bits) override { seen += bits; }
  uint64_t seen = 0;
};

void BM_DataSourceManagerUpdate(benchmark::State& state) {
  ZQGmDSManager manager;
  manager.OnEnterWorld();
  CooldownList* own = manager.GetSpellCD().GetOwnList();
  for (int32_t id = 1; id <= 200; ++id) own->StartFull(id, 1e9f, 0);
  std::vector<Counter> observers(50);
  for (Counter& o : observers) manager.GetSpellCD().AddObserver(&o);
  for (auto _ : state) {
    manager.GetSpellCD().MarkDirty(kCooldownChangedBit);
    manager.Update(0.2f);
  }
  benchmark::DoNotOptimize(observers[0].seen);
}
BENCHMARK(BM_DataSourceManagerUpdate);

void BM_Tick200Floats(benchmark::State& state) {
  std::vector<float> elapsed(200, 0.0f), total(200, 1e9f);
  std::vector<uint8_t> active(200, 1);
  for (auto _ : state) {
    for (size_t i = 0; i < elapsed.size(); ++i) {
      if (!active[i]) continue;
      elapsed[i] += 0.2f;
      if (elapsed[i] >= total[i]) active[i] = 0;
    }
    benchmark::DoNotOptimize(elapsed.data());
  }
}
BENCHMARK(BM_Tick200Floats);

}  // namespace
