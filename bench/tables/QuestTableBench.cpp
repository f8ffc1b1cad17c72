// The main quest table loading 12,000 quests and building its id index and four key lists,
// against loading the same image into a plain table of the same records.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "GameSource/ZQGameLib/tables/GeTableRegistry.h"
#include "platform/win32/PlatformTest.h"
#include "scenegraph/core/memory/NiMemoryManager.h"
#include "scenegraph/core/memory/NiStandardAllocator.h"
#include "tools/rbin/RbinTableWriter.h"

namespace {

// Times loading one generated quest image into two table types that hold the same record type: a
// plain table and the one that also builds its indexes. The image is made once and shared, so the
// gap between the two timings is the cost of indexing.
constexpr int32_t kQuests = 12000;

const std::vector<uint8_t>& QuestImage() {
  static const std::vector<uint8_t> image = [] {
    if (!NiMemoryManager::IsInitialized()) {
      static NiStandardAllocator allocator;
      NiMemoryManager::Startup(&allocator);
    }
    platform::test::SetMessageBoxEcho(false);
    rbin::RbinTableWriter w(*FindTableRowById(AxQuestTable::kTableId));
    for (int32_t i = 0; i < kQuests; ++i) {
      const size_t r = w.AddRecord();
      w.PutI32(r, 0, i + 1);
      // The keys repeat at different rates: 30 quests share each value here, 400 share each value
      // at offset 28 and 80 at offset 116. Offset 92 uses the same 400 values in another order, so
      // quest 2 has 5001 here and 5007 there.
      w.PutI32(r, 12, 5000 + i % 400);
      w.PutI32(r, 28, i % 30);
      w.PutI32(r, 88, i % 3 == 0 ? 1 : 2);
      w.PutI32(r, 92, 5000 + (i * 7) % 400);
      w.PutI16(r, 116, int16_t(1 + i % 150));
    }
    return w.Build(false);
  }();
  return image;
}

template <class Table>
void LoadQuests(benchmark::State& state) {
  const std::vector<uint8_t>& image = QuestImage();
  std::vector<uint8_t> copy(image.size());
  for (auto _ : state) {
    // Each load starts from fresh bytes, as the loader gets a writable buffer. The copy is timed
    // in both benchmarks, and so is the table's destruction.
    copy.assign(image.begin(), image.end());
    Table table;
    if (!table.LoadFromBuffer(copy.data(), int32_t(copy.size()))) std::abort();
    benchmark::DoNotOptimize(table.GetCount());
  }
}

void BM_QuestLoadPlainBaseline(benchmark::State& state) { LoadQuests<GeDataTable<tagres_quest, 10>>(state); }
void BM_QuestTableLoadAndIndex(benchmark::State& state) { LoadQuests<AxQuestTable>(state); }

}  // namespace

BENCHMARK(BM_QuestLoadPlainBaseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QuestTableLoadAndIndex)->Unit(benchmark::kMillisecond);
