// One keystroke's search of the NPC list (the typed text normalised and split, then 500 entries of
// six-letter readings passed by their letter sets and matched letter by letter, with the second
// reading as the fallback) against one byte scan of the 500 names (aim: ratio <= 5).
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/panels/ZQUIPanelNpcList.h"
#include "GameSource/ZQGameLib/tables/GePathListTable.h"

namespace {

constexpr int kEntries = 500;

struct SearchWorld {
  std::vector<PathListEntry> entries;
  std::vector<std::string> names;
  NpcListSearchIndex index;

  SearchWorld() {
    const char* syllables[] = {"zh", "ch", "sh", "an", "en", "ou", "ai", "ui", "ao", "ia", "ue", "er"};
    uint32_t seed = 12345;
    auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 16; };
    for (int i = 0; i < kEntries; ++i) {
      PathListEntry e;
      std::string name;
      for (int c = 0; c < 3; ++c) {
        const uint16_t code = uint16_t(0xB0A1 + next() % 2000);
        name += char(code >> 8), name += char(code & 0xFF);
        e.nameCodes.push_back(code);
        e.nameReadings.push_back(syllables[next() % 12]);
        e.descCodes.push_back(code);
        e.descReadings.push_back(syllables[next() % 12]);
      }
      e.nameCount = e.descCount = 3;
      e.nameCodes.push_back(0);
      e.descCodes.push_back(0);
      entries.push_back(std::move(e));
      names.push_back(name);
    }
    for (const PathListEntry& e : entries) index.Add(&e);
  }
};

const SearchWorld& World() {
  static const SearchWorld world;
  return world;
}

void BM_NpcListKeystrokeSearch(benchmark::State& state) {
  const SearchWorld& w = World();
  const std::string typed = "sha";
  for (auto _ : state) {
    const std::vector<const PathListEntry*> found = w.index.Search(typed);
    benchmark::DoNotOptimize(found.data());
  }
}
BENCHMARK(BM_NpcListKeystrokeSearch);

void BM_BaselineByteScanOfTheNames(benchmark::State& state) {
  const SearchWorld& w = World();
  for (auto _ : state) {
    int hits = 0;
    for (const std::string& name : w.names) hits += std::memchr(name.data(), 's', name.size()) != nullptr ? 1 : 0;
    benchmark::DoNotOptimize(hits);
  }
}
BENCHMARK(BM_BaselineByteScanOfTheNames);

}  // namespace
