// Configuration parsing throughput, reported against copying the same bytes in the same run.
#include <benchmark/benchmark.h>

#include <time.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/config/FcfDocument.h"
#include "tools/fcb/FcbWriter.h"

namespace {

// A layout-like document: nested windows with a handful of properties each.
std::string MakeText(int windows) {
  std::string t = "Caption = 墨川行记\nint Version = 3\n";
  for (int i = 0; i < windows; ++i) {
    // Window names are numbered while each nested child is named c, so 2000 windows run from Win0
    // to Win1999 and give 4000 blocks.
    t += "Window Win" + std::to_string(i) + "\n{\n";
    t += "  Rect = x:" + std::to_string(i) + " y:10 w:200 h:40\n";
    t += "  str Text = 确定 OK\n  bool Visible = true  # shown at start\n  Color = FFFF7F00\n";
    t += "  Child c\n  {\n    Font = SIMSUN 12\n  }\n}\n";
  }
  return t;
}

// <chrono> is avoided: its unit suffixes do not convert to the GBK execution character set.
double Now() {
  timespec ts;
  // The monotonic clock does not jump when the system time is set, so a difference of two readings
  // cannot go negative.
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// Returns the total for all reps, not the time of one, and drops what fn returns, so fn itself
// must keep its work from being optimised away.
double SecondsOf(int reps, auto&& fn) {
  double t0 = Now();
  for (int i = 0; i < reps; ++i) fn();
  return Now() - t0;
}

void Report(benchmark::State& state, size_t bytes, double parseSeconds, double copySeconds) {
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
  // Both sums cover the same iterations, so their quotient needs no division by the count; a copy
  // too short for the clock to register gives 0 instead of a division by zero.
  state.counters["ratio_to_memcpy"] = copySeconds > 0 ? parseSeconds / copySeconds : 0.0;
}

void BM_FcfTextParse(benchmark::State& state) {
  const std::string text = MakeText(static_cast<int>(state.range(0)));
  std::vector<char> dst(text.size());
  double parse = 0, copy = 0;
  for (auto _ : state) {
    // The document lives inside the timed call, so its construction and destruction count as
    // parsing and no pass reuses an earlier one's contents.
    parse += SecondsOf(1, [&] {
      FcfDocument doc;
      benchmark::DoNotOptimize(doc.ParseText(text.data(), text.size()));
    });
    // Copying in the same iteration as the parse exposes both sums to similar machine load.
    copy += SecondsOf(1, [&] {
      std::memcpy(dst.data(), text.data(), text.size());
      benchmark::ClobberMemory();
    });
  }
  Report(state, text.size(), parse, copy);
}
BENCHMARK(BM_FcfTextParse)->Arg(100)->Arg(2000);

void BM_FcbBinaryParse(benchmark::State& state) {
  std::vector<uint8_t> bin;
  // Conversion runs once before the loop and stays untimed; the copy and the byte count then use
  // the binary size, not the text's.
  ConvertFcfToFcb(MakeText(static_cast<int>(state.range(0))), bin);
  std::vector<uint8_t> dst(bin.size());
  double parse = 0, copy = 0;
  for (auto _ : state) {
    parse += SecondsOf(1, [&] {
      FcfDocument doc;
      benchmark::DoNotOptimize(doc.ParseBinary(bin.data(), bin.size()));
    });
    copy += SecondsOf(1, [&] {
      std::memcpy(dst.data(), bin.data(), bin.size());
      benchmark::ClobberMemory();
    });
  }
  Report(state, bin.size(), parse, copy);
}
BENCHMARK(BM_FcbBinaryParse)->Arg(100)->Arg(2000);

}  // namespace
