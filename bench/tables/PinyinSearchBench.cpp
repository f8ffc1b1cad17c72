// The pinyin query match over 2000 goods names' pinyin forms (made once, as the search system
// does), against a plain byte search of the same forms for the same letters in the same run.
// Aim: the match at most 4 times the byte search (counter "ratio_to_byte_search").
#include <benchmark/benchmark.h>

#include <time.h>

#include <string>
#include <vector>

#include "GameSource/ZQGameLib/tables/AxPinyinTable.h"
#include "tools/rbin/PinyinTableWriter.h"

namespace {

constexpr int kNames = 2000;
const char* const kSyllables[] = {"ZHONG", "WEN", "YAO", "JIAN", "DAO", "SHI", "HUA", "LONG"};

double NowSeconds() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// Names of four to seven double-byte characters (a pool of 64, half of them with a reading), a
// few with a Latin suffix, in their pinyin forms.
const std::vector<std::string>& Keys() {
  static const std::vector<std::string> keys = [] {
    rbin::PinyinTableWriter writer;
    for (int c = 0; c < 32; ++c) {
      const std::string character{char(0xB0), char(0xA1 + c)};
      writer.AddText(character, {kSyllables[c % 8]});
    }
    const std::vector<uint8_t> file = writer.Build();
    AxPinyinTable::Instance().LoadBytes(file.data(), file.size());
    std::vector<std::string> out;
    uint32_t seed = 12345;
    for (int i = 0; i < kNames; ++i) {
      std::string name;
      const int len = 4 + i % 4;
      for (int k = 0; k < len; ++k) {
        seed = seed * 1103515245u + 12345u;
        name += char(0xB0);
        name += char(0xA1 + int((seed >> 16) % 64));
      }
      if (i % 5 == 0) name += "+" + std::to_string(i % 10);
      out.push_back(ToPinyin(name));
    }
    return out;
  }();
  return keys;
}

void BM_PinyinMatchAgainstByteSearch(benchmark::State& state) {
  const std::vector<std::string>& keys = Keys();
  const std::string query = "zwy";
  double match = 0, baseline = 0;
  int found = 0;
  for (auto _ : state) {
    const double t0 = NowSeconds();
    int hits = 0;
    for (const std::string& k : keys) hits += PinyinMatch(k, query) ? 1 : 0;
    benchmark::DoNotOptimize(hits);
    const double t1 = NowSeconds();
    // The same letters looked for in order, a byte search each.
    int plain = 0;
    for (const std::string& k : keys) {
      const size_t z = k.find('Z');
      const size_t w = z == std::string::npos ? z : k.find('W', z + 1);
      plain += (w != std::string::npos && k.find('Y', w + 1) != std::string::npos) ? 1 : 0;
    }
    benchmark::DoNotOptimize(plain);
    const double t2 = NowSeconds();
    match += t1 - t0;
    baseline += t2 - t1;
    found = hits;
  }
  state.counters["ratio_to_byte_search"] = baseline > 0 ? match / baseline : 0;
  state.counters["found"] = found;
  state.SetItemsProcessed(state.iterations() * int64_t(keys.size()));
}

}  // namespace

BENCHMARK(BM_PinyinMatchAgainstByteSearch);
