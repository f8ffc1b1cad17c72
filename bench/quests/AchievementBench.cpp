// Entering the world's achievements: the manager's Init over 2000 achievement rows (series of
// four steps every fifth row, categories under one root) plus the completed list of 500 items and
// the evaluation of every model, against inserting the 2000 ids into a plain map. Read the ratio
// of BM_AchievementEntry to BM_AchievementEntry_MapInsertions.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <map>
#include <vector>

#include "GameSource/ZQGameLib/quests/AxAchievements.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "GameSource/ZQGameLib/tables/GeTableRegistry.h"
#include "platform/win32/PlatformTest.h"
#include "scenegraph/core/memory/NiMemoryManager.h"
#include "scenegraph/core/memory/NiStandardAllocator.h"
#include "tools/rbin/RbinTableWriter.h"

namespace achievement_bench {

constexpr int32_t kRows = 2000;
constexpr int32_t kCompleted = 500;

template <class Table>
void Add(GeDataStorage& store, const rbin::RbinTableWriter& w) {
  static std::vector<std::vector<uint8_t>> images;
  images.push_back(w.Build(false));
  auto* table = new Table();
  if (!table->LoadFromBuffer(images.back().data(), int32_t(images.back().size()))) std::abort();
  store.Add(0, uint64_t(Table::kTableId), table);
}

void Store() {
  static GeDataStorage* store = [] {
    if (!NiMemoryManager::IsInitialized()) {
      static NiStandardAllocator allocator;
      NiMemoryManager::Startup(&allocator);
    }
    platform::test::SetMessageBoxEcho(false);
    auto* s = new GeDataStorage();
    rbin::RbinTableWriter achv(*FindTableRowById(AxAchTable::kTableId));
    for (int32_t i = 0; i < kRows; ++i) {
      const size_t r = achv.AddRecord();
      const int32_t id = i + 1;
      const int32_t step = i % 5;  // 0 alone; 1 heads a series of 2, 3, 4
      achv.PutI32(r, 0, id);
      achv.PutText(r, 4, "name");
      achv.PutI32(r, 8, step >= 2 ? 1 : 0);
      achv.PutI32(r, 12, 100 + i % 40);
      achv.PutI32(r, 16, 10);
      achv.PutI32(r, 28, step >= 1 && step < 4 ? id + 1 : 0);
      achv.PutI32(r, 40, 15);  // a statistic the bench does not measure
      achv.PutI32(r, 48, 1);
      achv.PutI32(r, 52, 10);
    }
    Add<AxAchTable>(*s, achv);
    rbin::RbinTableWriter types(*FindTableRowById(AxAchTypeTable::kTableId));
    for (int32_t c = 0; c < 40; ++c) {
      const size_t r = types.AddRecord();
      types.PutI32(r, 0, 100 + c);
      types.PutI32(r, 4, 1);
    }
    Add<AxAchTypeTable>(*s, types);
    SetDataStorage(s);
    return s;
  }();
  benchmark::DoNotOptimize(store);
}

std::vector<uint8_t> InitBody() {
  std::vector<uint8_t> b(8 + 1024 * 6, 0);
  b[4] = uint8_t(kCompleted), b[5] = uint8_t(kCompleted >> 8);
  for (int32_t i = 0; i < kCompleted; ++i) {
    const int32_t id = 1 + i * 4;
    b[8 + i * 6] = uint8_t(id), b[9 + i * 6] = uint8_t(id >> 8);
    b[10 + i * 6] = 1;
  }
  return b;
}

void BM_AchievementEntry(benchmark::State& state) {
  Store();
  const std::vector<uint8_t> body = InitBody();
  AxAchManager* manager = GetAchManager();
  for (auto _ : state) {
    manager->Init();
    manager->OnInitAchv(body.data(), int(body.size()));
    if (manager->GetModels().size() != size_t(kRows)) std::abort();
    manager->Clear();
  }
}

void BM_AchievementEntry_MapInsertions(benchmark::State& state) {
  for (auto _ : state) {
    std::map<int64_t, int32_t> ids;
    for (int32_t i = 0; i < kRows; ++i) ids.emplace(i + 1, i);
    benchmark::DoNotOptimize(ids.size());
  }
}

}  // namespace achievement_bench

BENCHMARK(achievement_bench::BM_AchievementEntry);
BENCHMARK(achievement_bench::BM_AchievementEntry_MapInsertions);
