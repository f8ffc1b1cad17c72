// Icons entering an atlas: 64 images of 64 x 64 RGBA resampled to 32 x 32 with the 3 x 3 filter,
// as a ratio to a nearest-neighbour copy of the same pixels in the same run.
#include <benchmark/benchmark.h>

#include <time.h>

#include <cstring>
#include <vector>

#include "engine/screen/GeTextureFormats.h"

namespace {

constexpr uint32_t kIcons = 64;
constexpr uint32_t kSource = 64;
constexpr uint32_t kCell = 32;

// The thread's processor time: both sides of the ratio stay comparable on a busy machine.
double Now() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

struct Icons {
  Icons() : source(size_t(kIcons) * kSource * kSource * 4), dest(size_t(kIcons) * kCell * kCell * 4) {
    uint32_t seed = 7;
    for (uint8_t& b : source) {
      seed = seed * 1103515245u + 12345u;
      b = uint8_t(seed >> 16);
    }
  }
  const uint8_t* Icon(uint32_t i) const { return source.data() + size_t(i) * kSource * kSource * 4; }
  uint8_t* Cell(uint32_t i) { return dest.data() + size_t(i) * kCell * kCell * 4; }
  std::vector<uint8_t> source;
  std::vector<uint8_t> dest;
};

// Every second pixel of every second row.
double NearestSeconds(Icons& icons) {
  const int reps = 1000;
  const double start = Now();
  for (int r = 0; r < reps; ++r) {
    for (uint32_t i = 0; i < kIcons; ++i) {
      const uint8_t* s = icons.Icon(i);
      uint8_t* d = icons.Cell(i);
      for (uint32_t y = 0; y < kCell; ++y) {
        for (uint32_t x = 0; x < kCell; ++x) {
          std::memcpy(d + (y * kCell + x) * 4, s + ((y * 2) * kSource + x * 2) * 4, 4);
        }
      }
    }
    benchmark::DoNotOptimize(icons.dest.data());
    benchmark::ClobberMemory();
  }
  return (Now() - start) / reps;
}

void BM_ConvertIcons64To32(benchmark::State& state) {
  Icons icons;
  double seconds = 0;
  int64_t runs = 0;
  for (auto _ : state) {
    const double start = Now();
    for (uint32_t i = 0; i < kIcons; ++i) {
      GeConvertPixels(icons.Cell(i), NiPixelFormatDesc::RGBA32, kCell, kCell, NiPixelFormatDesc::RGBA32, icons.Icon(i),
                      kSource, kSource, false);
    }
    seconds += Now() - start;
    ++runs;
    benchmark::DoNotOptimize(icons.dest.data());
  }
  state.counters["x_nearest"] = (seconds / double(runs)) / NearestSeconds(icons);
}
BENCHMARK(BM_ConvertIcons64To32)->Unit(benchmark::kMicrosecond);

}  // namespace
