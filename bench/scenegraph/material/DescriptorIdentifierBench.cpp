// Program identifiers of 10,000 pixel descriptors against formatting their four words with
// the C runtime alone, side by side in one run.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <vector>

#include "scenegraph/material/NiStandardProgramDescriptor.h"

namespace {

// Both benchmarks walk one shared list of descriptors, filled on first use from a fixed seed, so
// they format the same words in every run. One lets the descriptor write its identifier, the other
// prints the four words itself; each writes into a stack buffer of 48 bytes and reports iterations
// times 10,000 as its items.
constexpr size_t kDescriptors = 10000;

const std::vector<NiStandardPixelProgramDescriptor>& Descriptors() {
  static const std::vector<NiStandardPixelProgramDescriptor> descriptors = [] {
    std::vector<NiStandardPixelProgramDescriptor> out(kDescriptors);
    // The xorshift steps below need a nonzero start, since zero would map to zero and give every
    // word the same value.
    uint32_t x = 0x9E3779B9u;
    for (NiStandardPixelProgramDescriptor& d : out) {
      for (uint32_t w = 0; w < NiDescriptorRecord::WORD_COUNT; ++w) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        d.SetWord(w, x);
      }
    }
    return out;
  }();
  return descriptors;
}

void BM_GetIdentifier(benchmark::State& state) {
  const auto& descriptors = Descriptors();
  // Four words of eight hex digits, three dashes and the terminator take 36 bytes, so the text
  // fits uncut.
  char buffer[48];
  for (auto _ : state) {
    for (const NiStandardPixelProgramDescriptor& d : descriptors) {
      d.GetIdentifier(buffer, sizeof(buffer));
      benchmark::DoNotOptimize(buffer);
    }
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(kDescriptors));
}
BENCHMARK(BM_GetIdentifier);

void BM_FormatWordsOnly(benchmark::State& state) {
  const auto& descriptors = Descriptors();
  char buffer[48];
  for (auto _ : state) {
    for (const NiStandardPixelProgramDescriptor& d : descriptors) {
      std::snprintf(buffer, sizeof(buffer), "%.8X-%.8X-%.8X-%.8X", d.GetWord(0), d.GetWord(1), d.GetWord(2),
                    d.GetWord(3));
      benchmark::DoNotOptimize(buffer);
    }
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(kDescriptors));
}
BENCHMARK(BM_FormatWordsOnly);

}  // namespace
