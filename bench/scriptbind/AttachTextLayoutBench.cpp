// The attach strings' text layout (GBK names converted, counted, padded or cut to their width)
// against a plain copy of the same names. The ratio is "vs_plain_copy" (aim <= 3).
#include <benchmark/benchmark.h>

#include <ctime>
#include <string>
#include <vector>

#include "GameSource/AxGameScript/export/AxExportDecoration.h"

namespace attachtextbench {

double Now() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

// Names of 2 to 12 characters, Chinese and Latin mixed, each laid centred or to the right in 8.
std::vector<std::string> Names() {
  const std::string ferry = "\xB6\xC9\xBF\xDA";  // "渡口"
  std::vector<std::string> names;
  for (int i = 0; i < 64; ++i) {
    std::string name;
    for (int c = 0; c < 2 + i % 11; ++c) name += c % 3 ? std::string(1, char('a' + c)) : ferry.substr(0, 2);
    names.push_back(name);
  }
  return names;
}

void BM_AttachTextLayout(benchmark::State& state) {
  const std::vector<std::string> names = Names();
  double layout = 0.0, copy = 0.0;
  size_t bytes = 0;
  for (auto _ : state) {
    double t0 = Now();
    for (size_t i = 0; i < names.size(); ++i) {
      std::string laid = LayoutAttachText(names[i], 1 + int32_t(i % 2), 8);
      bytes += laid.size();
      benchmark::DoNotOptimize(laid);
    }
    double t1 = Now();
    for (const std::string& name : names) {
      std::string plain = name;
      bytes += plain.size();
      benchmark::DoNotOptimize(plain);
    }
    double t2 = Now();
    layout += t1 - t0;
    copy += t2 - t1;
  }
  benchmark::DoNotOptimize(bytes);
  state.counters["vs_plain_copy"] = copy > 0.0 ? layout / copy : 0.0;
}
BENCHMARK(BM_AttachTextLayout);

}  // namespace attachtextbench
