// Building the spell book (AxSpellBookData::Build) over 2000 spell rows in 500 groups and 500
// spell-learn rows, against 2500 insertions into an ordered map (aim: at most 3 times).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <map>
#include <vector>

#include "GameSource/ZQGameLib/spells/AxSpellBookData.h"
#include "GameSource/ZQGameLib/tables/AxSpellTables.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/tables/GeTableRegistry.h"
#include "tests/support/EngineMemory.h"
#include "tools/rbin/RbinTableWriter.h"

namespace {

// Spell ids run without gaps from 1 to kGroups * kLevels = 2000, and one learn row per group
// brings the rows to the 2500 that the map baseline inserts.
constexpr int32_t kGroups = 500, kLevels = 4;
const int32_t kKinds[] = {1, 3, 6, 7};

template <class C>
void Store(GeDataStorage& store, const rbin::RbinTableWriter& writer) {
  // Each table class gets its own static list, so the image bytes outlive the table loaded from
  // them. When the outer vector grows it moves the inner ones, and their buffers stay where they
  // are.
  static std::vector<std::vector<uint8_t>> images;
  images.push_back(writer.Build(false));
  auto* table = new C();
  table->LoadFromBuffer(images.back().data(), int32_t(images.back().size()));
  store.Add(0, uint64_t(C::kTableId), table);
}

// A group's id is its level-1 spell's id, so the learn row of that spell carries the book flag.
void Tables() {
  // The static initializer fills the storage once per process, however often the benchmark library
  // calls the benchmark function.
  static bool done = [] {
    StartEngineMemory();
    auto* store = new GeDataStorage();
    SetDataStorage(store);
    rbin::RbinTableWriter spells(*FindTableRowById(AxDataResSpellTable::kTableId));
    rbin::RbinTableWriter learn(*FindTableRowById(AxDataResSpellLearnTable::kTableId));
    for (int32_t g = 0; g < kGroups; ++g) {
      // Group 2 gets id 9 and its four levels take the ids 9 to 12; group 3 starts at 13, so no id
      // repeats.
      const int32_t group = g * kLevels + 1;
      for (int32_t level = 1; level <= kLevels; ++level) {
        const size_t r = spells.AddRecord();
        spells.PutI32(r, 0, group + level - 1);
        spells.PutI32(r, 8, level);
        spells.PutI32(r, 16, group);
        spells.PutI32(r, 104, 5 + g % 5);
        // The values do not rise with the group: group 8 gets 56 and group 9 gets 3.
        spells.PutI32(r, 120, (g * 7) % 60);
      }
      const size_t l = learn.AddRecord();
      learn.PutKey(l, group);
      learn.PutI32(l, 8, kKinds[g % 4]);
      learn.PutI32(l, 12, g % 6 == 5 ? -1 : g % 5);
      learn.PutI32(l, 32, 1);
    }
    Store<AxDataResSpellTable>(*store, spells);
    Store<AxDataResSpellLearnTable>(*store, learn);
    return true;
  }();
  (void)done;
}

void BM_SpellBookBuild(benchmark::State& state) {
  Tables();
  AxSpellBookData* book = GetSpellBookData();
  for (auto _ : state) {
    // The same book is built again on each pass, so from the second pass on Build meets a book
    // that is already filled.
    book->Build();
    benchmark::DoNotOptimize(book->CountCategory(0, 0));
  }
}
BENCHMARK(BM_SpellBookBuild);

void BM_MapInsert2500(benchmark::State& state) {
  for (auto _ : state) {
    std::map<int32_t, int32_t> map;
    // 100003 is prime and larger than the 2500 indices, so all keys differ and each assignment
    // inserts a node, in scattered order: i = 13 gives key 2944. The largest product, 2499 * 7919,
    // still fits int32_t. The map is local to the pass, so freeing its nodes is timed too.
    for (int32_t i = 0; i < kGroups * (kLevels + 1); ++i) map[(i * 7919) % 100003] = i;
    benchmark::DoNotOptimize(map.size());
  }
}
BENCHMARK(BM_MapInsert2500);

}  // namespace
