// A full farm answer (37 ripe lands with four thefts each, both crops being fed ten times) read
// into the record the farm event carries, against BM_FarmFieldsReadUnchecked, the same fields
// loaded at their offsets without checks into the same record (aim: at most 1.5 times; the checked
// reads should cost little more than written-out loads). Copying the answer's bytes
// (BM_CopyFarmAnswer, times only; the first aim was at most 3 times) is no fair baseline: 22.9
// times (1.29 us against 56 ns CPU), as it moves 3.7 KB in wide stores and makes none of the 750
// field reads; clearing the 5 KB record alone costs about 2.7 copies (152 ns).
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

template <class T>
T Get(const uint8_t* at) {
  T v;
  std::memcpy(&v, at, sizeof v);
  return v;
}

// The plainest read of the same fields: a cleared record, each field loaded at its offset into its
// place (a land built aside and copied in cost as much as the checked read, 0.99 times).
void BM_FarmFieldsReadUnchecked(benchmark::State& state) {
  const std::vector<uint8_t>& body = FarmBody();
  const uint8_t* crops = body.data() + fw::kCropDataAt;
  for (auto _ : state) {
    AxFarmData farm;
    farm.userId = Get<uint32_t>(crops);
    farm.actorId = AxIdType::FromValue(Get<uint64_t>(crops + 4));
    const char* name = reinterpret_cast<const char*>(crops + 12);
    farm.famerName.assign(name, strnlen(name, fw::kNameSize));
    farm.landNum = Get<uint32_t>(crops + 44);
    for (size_t i = 0; i < fw::kLands && i < farm.landNum; ++i) {
      const uint8_t* b = crops + fw::kAllCropLands + fw::kLandSize * i;
      AxFarmLand& land = farm.landData[i];
      land.status = Get<uint32_t>(b);
      land.seedId = Get<int32_t>(b + 4);
      land.roleLevel = Get<int32_t>(b + 8);
      land.matrueTime = Get<uint32_t>(b + 12);
      land.outputType = Get<int32_t>(b + 16);
      land.baseOutput = Get<int32_t>(b + 20);
      land.familyAddOutput = Get<int32_t>(b + 24);
      land.ibAddOutput = Get<int32_t>(b + 28);
      land.extraAddOutput = Get<int32_t>(b + 32);
      land.allOutput = Get<int32_t>(b + 36);
      land.stolenTimes = Get<int32_t>(b + 40);
      for (size_t k = 0; k < fw::kStolenMax && k < size_t(land.stolenTimes); ++k) {
        land.stoleInfo[k].actorId = AxIdType::FromValue(Get<uint64_t>(b + 44 + fw::kOptInfoSize * k));
        land.stoleInfo[k].optTime = Get<uint32_t>(b + 52 + fw::kOptInfoSize * k);
      }
      land.bValid = true;
    }
    for (size_t c = 0; c < fw::kCrops; ++c) {
      const uint8_t* b = crops + fw::kAllCropSpecial + fw::kCropSize * c;
      AxSpecialCropData& crop = farm.specData[c];
      crop.seedId = Get<int32_t>(b);
      crop.cropStatus = Get<int32_t>(b + 4);
      crop.feedTime = Get<int32_t>(b + 8);
      for (size_t k = 0; k < fw::kFeedMax && k < size_t(crop.feedTime); ++k) {
        crop.otherFeedInfo[k].actorId = AxIdType::FromValue(Get<uint64_t>(b + 12 + fw::kOptInfoSize * k));
        crop.otherFeedInfo[k].optTime = Get<uint32_t>(b + 20 + fw::kOptInfoSize * k);
      }
      crop.bValid = true;
    }
    farm.power = Get<uint32_t>(body.data() + 4 + 8);
    benchmark::DoNotOptimize(&farm);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(body.size()));
}
BENCHMARK(BM_FarmFieldsReadUnchecked);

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
