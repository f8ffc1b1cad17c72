// 10,000 instance-information finds over 500 records (100 instances of 5 thresholds) and 10,000
// sale-price finds over 6,000 records, each against a linear scan of the same records for the
// same answers in the same run.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "GameSource/ZQGameLib/tables/GeTableRegistry.h"
#include "platform/win32/PlatformTest.h"
#include "scenegraph/core/memory/NiMemoryManager.h"
#include "scenegraph/core/memory/NiStandardAllocator.h"
#include "tools/rbin/SampleTables.h"

namespace {

constexpr int kCalls = 10000;
constexpr uint32_t kInstanceRecords = 500;
constexpr uint32_t kPriceRecords = 6000;

void StartMemory() {
  if (!NiMemoryManager::IsInitialized()) {
    static NiStandardAllocator allocator;
    NiMemoryManager::Startup(&allocator);
  }
  platform::test::SetMessageBoxEcho(false);
}

// A table loaded from the generator's records, with the image it reads in place.
template <class C>
struct Loaded {
  explicit Loaded(uint32_t count) {
    StartMemory();
    image = rbin::SampleRowWriter(*FindTableRowById(C::kTableId), count).Build(false);
    if (!table.LoadFromBuffer(image.data(), int32_t(image.size())) || uint32_t(table.GetCount()) != count) std::abort();
  }
  std::vector<uint8_t> image;
  C table;
};

AxInstanceInfoTable& Instances() {
  static Loaded<AxInstanceInfoTable> loaded(kInstanceRecords);
  return loaded.table;
}

AxEquipSalePriceTable& Prices() {
  static Loaded<AxEquipSalePriceTable> loaded(kPriceRecords);
  return loaded.table;
}

// The four-step walk over every record (no local player: careers are not tested).
const tagres_instance_info* ScanInfo(const AxInstanceInfoTable& table, int32_t id, int32_t level) {
  const tagres_instance_info* found = nullptr;
  for (const tagres_instance_info& row : table) {
    if (row.instanceId != id) continue;
    if (level != 0 && found && row.levelThreshold > level) continue;
    if (!found || row.levelThreshold > found->levelThreshold) found = &row;
  }
  return found;
}

const tagRES_EQUIP_PRICE* ScanPrice(const AxEquipSalePriceTable& table, int32_t g, int32_t a, int32_t b, int32_t c) {
  const uint32_t key = uint32_t(AxEquipSalePriceTable::InnerKeyOf(a, b, c));
  const tagRES_EQUIP_PRICE* found = nullptr;  // the later record of a key answers
  for (const tagRES_EQUIP_PRICE& row : table)
    if (row.group == g && uint32_t(AxEquipSalePriceTable::InnerKeyOf(row.part8, row.part12, row.part4)) == key)
      found = &row;
  return found;
}

// The same 10,000 questions for both ways: instances 1 to 110 (10 absent), levels 0 to 55.
template <bool Indexed>
void InstanceFinds(benchmark::State& state) {
  const AxInstanceInfoTable& table = Instances();
  auto question = [](int i, int32_t& id, int32_t& level) {
    id = 1 + (i * 7) % 110;
    level = (i * 13) % 56;
  };
  for (int i = 0; i < kCalls; ++i) {  // both ways give the same answers
    int32_t id, level;
    question(i, id, level);
    if (table.FindInstanceRow(id, level) != ScanInfo(table, id, level)) std::abort();
  }
  for (auto _ : state) {
    int32_t hits = 0;
    for (int i = 0; i < kCalls; ++i) {
      int32_t id, level;
      question(i, id, level);
      const tagres_instance_info* row = Indexed ? table.FindInstanceRow(id, level) : ScanInfo(table, id, level);
      hits += row != nullptr;
    }
    benchmark::DoNotOptimize(hits);
  }
}

// Groups 1 to 9 (9 absent), slots 0 to 19, qualities 0 to 9, grades 0 to 3 (3 mostly absent).
template <bool Indexed>
void PriceFinds(benchmark::State& state) {
  const AxEquipSalePriceTable& table = Prices();
  for (int i = 0; i < kCalls; ++i) {  // both ways give the same answers
    const int32_t g = 1 + i % 9, c = (i / 9) % 20, a = (i / 180) % 10, b = (i / 1800) % 4;
    if (table.Find(g, a, b, c) != ScanPrice(table, g, a, b, c)) std::abort();
  }
  for (auto _ : state) {
    int32_t hits = 0;
    for (int i = 0; i < kCalls; ++i) {
      const int32_t g = 1 + i % 9, c = (i / 9) % 20, a = (i / 180) % 10, b = (i / 1800) % 4;
      const tagRES_EQUIP_PRICE* row = Indexed ? table.Find(g, a, b, c) : ScanPrice(table, g, a, b, c);
      hits += row != nullptr;
    }
    benchmark::DoNotOptimize(hits);
  }
}

void BM_InstanceFindInfoScanBaseline(benchmark::State& state) { InstanceFinds<false>(state); }
void BM_InstanceFindInfo(benchmark::State& state) { InstanceFinds<true>(state); }
void BM_SalePriceScanBaseline(benchmark::State& state) { PriceFinds<false>(state); }
void BM_SalePriceFind(benchmark::State& state) { PriceFinds<true>(state); }

}  // namespace

BENCHMARK(BM_InstanceFindInfoScanBaseline)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_InstanceFindInfo)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SalePriceScanBaseline)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SalePriceFind)->Unit(benchmark::kMicrosecond);
