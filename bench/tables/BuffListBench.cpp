// A full buff list update from the server (128 records, 64 of them new instances, so 64 told as
// added and 64 as removed) against filling 128 entries alone. No script state: the notices cost
// their copies and the skipped script call.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "GameSource/ZQGameLib/tables/AxBuffData.h"
#include "GameSource/ZQGameLib/tables/AxBuffRes.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "zqproto.h"

namespace {

struct BenchBuff : AxBuffRes {
  explicit BenchBuff(int32_t id) : id(id) {}
  int32_t GetId() const override { return id; }
  int32_t id;
};

struct BuffWorld {
  BuffWorld() {
    SetDataStorage(&store);
    auto* table = new AxDataBuffTable();
    for (int32_t id = 1; id <= 8; ++id) table->Register(std::make_unique<BenchBuff>(id));
    store.Add(0, uint64_t(AxDataBuffTable::kTableId), table);
  }
  ~BuffWorld() { SetDataStorage(nullptr); }
  GeDataStorage store;
};

std::vector<BUFF_INFO> Records(uint64_t firstInstance) {
  std::vector<BUFF_INFO> out(128);
  for (size_t i = 0; i < out.size(); ++i) {
    out[i] = BUFF_INFO{};
    out[i].BuffID = uint32_t(1 + i % 8);
    out[i].InstanceID = firstInstance + i;
    out[i].ExpireLength = 60000;
    out[i].ParamCnt = 2;
  }
  return out;
}

void BM_BuffEntryFills128(benchmark::State& state) {
  BuffWorld world;
  const std::vector<BUFF_INFO> records = Records(1);
  std::vector<AxBuffInfo> entries(128);
  for (auto _ : state) {
    for (size_t i = 0; i < records.size(); ++i) entries[i].Fill(records[i]);
    benchmark::DoNotOptimize(entries.data());
  }
}
BENCHMARK(BM_BuffEntryFills128);

// Alternates between two lists that share 64 instances.
void BM_BuffFullUpdate128With64Changes(benchmark::State& state) {
  BuffWorld world;
  const std::vector<BUFF_INFO> a = Records(1), b = Records(65);
  AxBuffData list;
  list.UpdateFromServer(a.size(), a.data());
  bool flip = false;
  for (auto _ : state) {
    const std::vector<BUFF_INFO>& next = flip ? a : b;
    list.UpdateFromServer(next.size(), next.data());
    flip = !flip;
    benchmark::DoNotOptimize(list.GetCount());
  }
}
BENCHMARK(BM_BuffFullUpdate128With64Changes);

}  // namespace
