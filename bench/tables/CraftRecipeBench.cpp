// The recipe queries over one skill's 500 recipes: the physical match of a set of materials
// against a plain scan of the recipe table's bytes for the same materials (aim: at most 3 times
// the scan), and the unlearned list's ordering against a sort of 500 integers (aim: at most 5).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "GameSource/ZQGameLib/tables/GeTableRegistry.h"
#include "platform/win32/PlatformTest.h"
#include "scenegraph/core/memory/NiMemoryManager.h"
#include "scenegraph/core/memory/NiStandardAllocator.h"
#include "tools/rbin/RbinTableWriter.h"

namespace {

constexpr int32_t kCraftRecipes = 500;
constexpr uint32_t kCraftRecipeBytes = 272;

// Recipe i of skill 1: drawing 1000 + i, job 2000 + i % 7, metal 3000 + i % 5, level i % 60.
std::vector<uint8_t> CraftRecipeImage() {
  if (!NiMemoryManager::IsInitialized()) {
    static NiStandardAllocator allocator;
    NiMemoryManager::Startup(&allocator);
  }
  platform::test::SetMessageBoxEcho(false);
  rbin::RbinTableWriter w(*FindTableRowById(CraftRecipeTable::kTableId));
  for (int32_t i = 0; i < kCraftRecipes; ++i) {
    const size_t r = w.AddRecord();
    w.PutI32(r, 0, i + 1);
    w.PutI32(r, 8, 1);
    w.PutI32(r, 28, (i * 37) % 11);
    w.PutI32(r, 48, i % 60);
    const int32_t mats[3][2] = {{1000 + i, 1}, {2000 + i % 7, 2}, {3000 + i % 5, 3}};
    for (int m = 0; m < 3; ++m) {
      w.PutI32(r, uint32_t(104 + 20 * m + 8), mats[m][0]);
      w.PutI32(r, uint32_t(104 + 20 * m + 12), mats[m][1]);
    }
  }
  return w.Build(false);
}

// The same records as plain bytes, 272 a record, for the scan.
std::vector<uint8_t> CraftPlainRecords() {
  std::vector<uint8_t> raw(size_t(kCraftRecipes) * kCraftRecipeBytes, 0);
  auto put = [&](size_t at, int32_t v) { std::memcpy(raw.data() + at, &v, 4); };
  for (int32_t i = 0; i < kCraftRecipes; ++i) {
    const size_t r = size_t(i) * kCraftRecipeBytes;
    put(r, i + 1);
    put(r + 8, 1);
    put(r + 48, i % 60);
    const int32_t mats[3][2] = {{1000 + i, 1}, {2000 + i % 7, 2}, {3000 + i % 5, 3}};
    for (int m = 0; m < 3; ++m) {
      put(r + 104 + 20 * m + 8, mats[m][0]);
      put(r + 104 + 20 * m + 12, mats[m][1]);
    }
  }
  return raw;
}

struct CraftLoaded {
  std::vector<uint8_t> image = CraftRecipeImage();
  std::vector<uint8_t> plain = CraftPlainRecords();
  CraftRecipeTable table;
  CraftLoaded() {
    if (!table.LoadFromBuffer(image.data(), int32_t(image.size()))) std::abort();
  }
};
CraftLoaded& CraftTable() {
  static CraftLoaded loaded;
  return loaded;
}

// The last recipe's materials: the match walks the whole list.
AxCraftPhyReq CraftLastRecipe() {
  const int32_t i = kCraftRecipes - 1;
  return AxCraftPhyReq{1, 0, uint32_t(1000 + i), 1, 0, 0, uint32_t(3000 + i % 5), 3, uint32_t(2000 + i % 7), 2};
}

void BM_CraftPhyMatch(benchmark::State& state) {
  const CraftRecipeTable& table = CraftTable().table;
  for (auto _ : state) {
    AxCraftPhyReq req = CraftLastRecipe();
    benchmark::DoNotOptimize(table.MatchPhyRecipe(req, 99, 0));
    benchmark::DoNotOptimize(req.ServerRecipeId);
  }
}
BENCHMARK(BM_CraftPhyMatch);

// The same materials looked for record by record in plain record bytes.
void BM_CraftPhyPlainScan(benchmark::State& state) {
  const std::vector<uint8_t>& bytes = CraftTable().plain;
  const AxCraftPhyReq q = CraftLastRecipe();
  auto word = [&](size_t at) {
    int32_t v;
    std::memcpy(&v, bytes.data() + at, 4);
    return v;
  };
  for (auto _ : state) {
    int32_t found = 0;
    for (size_t r = 0; r + kCraftRecipeBytes <= bytes.size(); r += kCraftRecipeBytes) {
      const size_t m = r + 104;
      if (uint32_t(word(m + 8)) == q.DrawingId && uint32_t(word(m + 12)) == q.DrawingNum &&
          uint32_t(word(m + 28)) == q.StoneId && uint32_t(word(m + 32)) == q.StoneNum &&
          uint32_t(word(m + 48)) == q.MetalId && uint32_t(word(m + 52)) == q.MetalNum &&
          uint32_t(word(m + 68)) == q.StuffId && uint32_t(word(m + 72)) == q.StuffNum)
        found = word(r);
    }
    benchmark::DoNotOptimize(found);
  }
}
BENCHMARK(BM_CraftPhyPlainScan);

void BM_CraftUnlearnedOrder(benchmark::State& state) {
  CraftRecipeTable& table = CraftTable().table;
  for (auto _ : state) benchmark::DoNotOptimize(table.QueryUnlearnedRecipes(1, 0).size());
}
BENCHMARK(BM_CraftUnlearnedOrder);

void BM_SortFiveHundredIntegers(benchmark::State& state) {
  std::vector<int32_t> values(kCraftRecipes);
  for (auto _ : state) {
    for (int32_t i = 0; i < kCraftRecipes; ++i) values[size_t(i)] = (i * 7919) % 1000;
    std::sort(values.begin(), values.end());
    benchmark::DoNotOptimize(values.data());
  }
}
BENCHMARK(BM_SortFiveHundredIntegers);

}  // namespace
