// A full farm answer (37 ripe lands with four thefts each, both crops being fed ten times) read
// into the record the farm event carries, against copying its bytes (aim: at most 3 times).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "GameSource/ZQGameLib/systems/AxFarmRecords.h"
#include "net/NetMsgBody.h"

namespace {

namespace fw = farm_wire;

template <class T>
void Put(std::vector<uint8_t>& b, size_t at, T v) {
  std::memcpy(&b[at], &v, sizeof v);
}

const std::vector<uint8_t>& FarmBody() {
  static const std::vector<uint8_t> body = [] {
    std::vector<uint8_t> b(fw::kDataRspSize);
    const size_t crop = fw::kCropDataAt;
    Put<int32_t>(b, 12, 25);
    Put<uint64_t>(b, crop + 4, 0x0001000000000456ull);
    std::memcpy(&b[crop + 12], "farmer", 6);
    Put<int32_t>(b, crop + 44, int32_t(fw::kLands));
    for (size_t i = 0; i < fw::kLands; ++i) {
      const size_t land = crop + fw::kAllCropLands + fw::kLandSize * i;
      Put<int32_t>(b, land, fw::kLandMature);
      Put<int32_t>(b, land + 4, 4001 + int32_t(i));
      Put<int32_t>(b, land + 36, 80);
      Put<int32_t>(b, land + 40, 4);
      for (size_t k = 0; k < fw::kStolenMax; ++k) Put<uint64_t>(b, land + 44 + 12 * k, 900 + k);
    }
    for (size_t c = 0; c < fw::kCrops; ++c) {
      const size_t at = crop + fw::kAllCropSpecial + fw::kCropSize * c;
      Put<int32_t>(b, at, 5001 + int32_t(c));
      Put<int32_t>(b, at + 4, fw::kCropFeed);
      Put<int32_t>(b, at + 8, 10);
    }
    return b;
  }();
  return body;
}

void BM_FarmDataFrom37Lands(benchmark::State& state) {
  const std::vector<uint8_t>& body = FarmBody();
  const NetMsgBody view(body.data(), int(body.size()));
  for (auto _ : state) {
    const AxFarmData farm(view.From(fw::kCropDataAt), view.From(4));
    benchmark::DoNotOptimize(&farm);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(body.size()));
}
BENCHMARK(BM_FarmDataFrom37Lands);

void BM_CopyFarmAnswer(benchmark::State& state) {
  const std::vector<uint8_t>& body = FarmBody();
  std::vector<uint8_t> out(body.size());
  for (auto _ : state) {
    std::memcpy(out.data(), body.data(), out.size());
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(out.size()));
}
BENCHMARK(BM_CopyFarmAnswer);

}  // namespace
