// Code page conversion against memcpy of the same bytes, and the path mapping against one stat()
// of the mapped path.
#include <benchmark/benchmark.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/win32/PathMap.h"
#include "platform/win32/TextConv.h"

namespace {

double Now() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

// Seconds per call of f, over enough calls to take about 50 ms.
template <class F>
double TimePerCall(F&& f) {
  // Doubles the batch until one batch takes over 50 ms and divides only that batch's time by its
  // size. With f at 1 microsecond, 32768 calls take 33 ms and are discarded, then 65536 calls take
  // 66 ms and give the answer. f therefore runs many times and must be repeatable.
  int n = 1;
  for (;;) {
    double start = Now();
    for (int i = 0; i < n; ++i) f();
    double spent = Now() - start;
    if (spent > 0.05) return spent / n;
    n *= 2;
  }
}

std::string MixedGbk(size_t bytes) {
  std::string s;
  const char* pieces[] = {"\xD6\xD0\xCE\xC4", "abc ", "\xC4\xAB\xB4\xA8\xD0\xD0\xBC\xC7", "123,"};
  // Appends whole pieces, so no multi-byte character is cut; the result may pass the requested
  // size by a few bytes. One round is 20 bytes, and 65536 is met exactly after 3276 rounds and
  // three more pieces.
  for (size_t i = 0; s.size() < bytes; ++i) s += pieces[i % 4];
  return s;
}

void BM_GbkToUtf16(benchmark::State& state) {
  std::string text = MixedGbk(64 * 1024);
  std::vector<char> copy(text.size() * 2);
  double baseline = TimePerCall([&] {
    std::memcpy(copy.data(), text.data(), text.size());
    benchmark::DoNotOptimize(copy.data());
  });
  double start = Now();
  for (auto _ : state) benchmark::DoNotOptimize(platform::GbkToUtf16(text));
  double spent = Now() - start;
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
  // Mean seconds per conversion divided by seconds per memcpy: 2.0 would mean twice the copy's
  // time.
  state.counters["x_memcpy"] = spent / double(state.iterations()) / baseline;
}
BENCHMARK(BM_GbkToUtf16);

void BM_MapPath(benchmark::State& state) {
  char tmpl[] = "/tmp/ge-bench-XXXXXX";
  // mkdtemp writes the generated name into its argument, so tmpl has to be a writable array.
  std::string root = mkdtemp(tmpl);
  std::string disk = root + "/Data/Config";
  mkdir((root + "/Data").c_str(), 0755);
  mkdir(disk.c_str(), 0755);
  std::string file = disk + "/GeFileFolders.fcf";
  if (FILE* f = std::fopen(file.c_str(), "wb")) std::fclose(f);
  // a name in other case: the mapping has to search each folder
  std::string name = root + "\\DATA\\config\\gefilefolders.FCF";
  double baseline = TimePerCall([&] {
    struct stat st;
    benchmark::DoNotOptimize(stat(file.c_str(), &st));
  });
  double start = Now();
  for (auto _ : state) benchmark::DoNotOptimize(platform::MapPath(name));
  double spent = Now() - start;
  state.counters["x_stat"] = spent / double(state.iterations()) / baseline;
  // Removed from the inside out, because rmdir only deletes empty directories.
  std::remove(file.c_str());
  rmdir(disk.c_str());
  rmdir((root + "/Data").c_str());
  rmdir(root.c_str());
}
BENCHMARK(BM_MapPath);

}  // namespace
