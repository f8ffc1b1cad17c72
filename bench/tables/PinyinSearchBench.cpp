// The pinyin name search over 20,000 goods names (keys made once, as the search system does),
// against one plain substring scan of the same names. Aim: at most 5 times the scan.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "GameSource/ZQGameLib/items/PinyinNameIndex.h"
#include "GameSource/ZQGameLib/tables/AxPinyinTable.h"

namespace {

constexpr int kNames = 20000;
const char* const kSyllables[] = {"ZHONG", "WEN", "YAO", "JIAN", "DAO", "SHI", "HUA", "LONG"};

// Names of four to seven double-byte characters, a few with a Latin suffix; characters from a
// pool of 64, half of them with pinyin.
std::vector<std::string>& Names() {
  static std::vector<std::string> names = [] {
    AxPinyinTable& table = AxPinyinTable::Instance();
    for (int c = 0; c < 32; ++c) table.SetEntry(uint16_t(0xB0A1 + c), kSyllables[c % 8]);
    std::vector<std::string> out;
    uint32_t seed = 12345;
    for (int i = 0; i < kNames; ++i) {
      std::string name;
      const int len = 4 + i % 4;
      for (int k = 0; k < len; ++k) {
        seed = seed * 1103515245u + 12345u;
        const int c = int((seed >> 16) % 64);
        name += char(0xB0);
        name += char(0xA1 + c);
      }
      if (i % 5 == 0) name += "+" + std::to_string(i % 10);
      out.push_back(name);
    }
    return out;
  }();
  return names;
}

void PinyinIndexSearch(benchmark::State& state) {
  PinyinNameIndex index;
  for (const std::string& n : Names()) index.Add(n);
  std::vector<std::string> out;
  for (auto _ : state) {
    out.clear();
    index.Search("zw", out);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["found"] = double(out.size());
}

void SubstringScan(benchmark::State& state) {
  const std::vector<std::string>& names = Names();
  const std::string needle = "\xB0\xA2\xB0\xA3";
  std::vector<std::string> out;
  for (auto _ : state) {
    out.clear();
    for (const std::string& n : names)
      if (n.find(needle) != std::string::npos) out.push_back(n);
    benchmark::DoNotOptimize(out.data());
  }
}

}  // namespace

BENCHMARK(PinyinIndexSearch);
BENCHMARK(SubstringScan);
