// Decoding 2048 x 2048 DXT1 and DXT5 images, reading a 1024 x 1024 run-length TGA, a BMP and
// a DXT5 DDS from memory, and converting through the default image file reader (2048 x 2048
// RGB24 to BGRA8888 with its mip chain, PAL8 to RGBA32), each as a ratio to copying the
// output bytes in the same run.
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "scenegraph/core/render/NiRenderRegisterClasses.h"
#include "scenegraph/core/stream/NiMemoryStream.h"
#include "scenegraph/core/system/NiSystem.h"
#include "scenegraph/dx9/textures/NiDXTDecoder.h"
#include "scenegraph/dx9/textures/NiDefaultImageFileReader.h"
#include "scenegraph/dx9/textures/NiImageReaderBMP.h"
#include "scenegraph/dx9/textures/NiImageReaderDDS.h"
#include "scenegraph/dx9/textures/NiImageReaderTGA.h"
#include "tools/image/ImageWriters.h"

namespace {

// Seconds on the monotonic clock (<chrono> does not build with the GBK execution set).
double Now() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

// Each benchmark calls this first, whichever of them is selected to run; the static flag lets only
// the first call start the engine. The hooks are installed before the startup call.
void StartEngine() {
  static bool started = false;
  if (started) return;
  started = true;
  NiRenderInstallStartupHooks();
  NiEngineStartup(nullptr);
}

// Mean time of one copy of n bytes over 20 rounds. Both buffers are filled before the clock
// starts, so first-touch page faults are not counted.
double MemcpySeconds(size_t n) {
  std::vector<char> from(n, 1), to(n);
  const int reps = 20;
  const double start = Now();
  for (int i = 0; i < reps; ++i) {
    // Changes one byte per round so that no two neighbouring copies have the same input.
    from[size_t(i) % n] = char(i);
    std::memcpy(to.data(), from.data(), n);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  return (Now() - start) / reps;
}

void Report(benchmark::State& state, size_t bytes, double seconds, int64_t runs) {
  const double perRun = runs ? seconds / double(runs) : 0;
  state.SetBytesProcessed(int64_t(bytes) * runs);
  // Time per run over the time of copying as many bytes as the output has: 8 ms against a 2 ms
  // copy gives 4.
  state.counters["x_memcpy"] = perRun / MemcpySeconds(bytes);
  state.counters["bytes"] = double(bytes);
}

// Blocks of varied endpoints, indices and alphas.
std::vector<uint8_t> BlockBytes(size_t n) {
  // The start value is fixed, so equal sizes give equal bytes in every run and a shorter result is
  // the beginning of a longer one. The byte comes from bits 16 to 23, since the low bits of such a
  // generator repeat quickly.
  std::vector<uint8_t> out(n);
  uint32_t x = 12345;
  for (size_t i = 0; i < n; ++i) {
    x = x * 1103515245u + 12345u;
    out[i] = uint8_t(x >> 16);
  }
  return out;
}

// Times `make` (which returns the output pixel data) over the benchmark's runs.
template <class Make>
void TimeRuns(benchmark::State& state, Make make) {
  size_t bytes = 0;
  double seconds = 0;
  int64_t runs = 0;
  for (auto _ : state) {
    const double start = Now();
    NiPixelDataPtr out = make();
    // The clock is read while the result is still alive, so freeing it at the end of the loop body
    // is not part of the measured time.
    seconds += Now() - start;
    ++runs;
    if (!out) {
      state.SkipWithError("no pixel data");
      break;
    }
    // The output's size, not the input's, sets the length of the copy the time is compared with.
    bytes = out->GetFaceSize();
  }
  Report(state, bytes, seconds, runs);
}

void DecodeBench(benchmark::State& state, const NiPixelFormatDesc& format) {
  StartEngine();
  NiPixelDataPtr source = new NiPixelData(2048, 2048, format);
  // Random blocks fill the first level. For 2048 x 2048 that is 2 MB in DXT1, at 8 bytes per 4 x 4
  // block, and 4 MB in DXT5, at 16.
  const std::vector<uint8_t> blocks = BlockBytes(source->GetSizeInBytes(0));
  std::memcpy(source->GetPixels(), blocks.data(), blocks.size());
  NiDXTDecoder decoder;
  // Wrapping the returned pointer gives the result an owner, so each run's image is released
  // before the next one is made.
  TimeRuns(state, [&] { return NiPixelDataPtr(decoder.Decompress(*source)); });
}

void BM_DecodeDxt1_2048(benchmark::State& state) { DecodeBench(state, NiPixelFormatDesc::DXT1); }
BENCHMARK(BM_DecodeDxt1_2048)->Unit(benchmark::kMillisecond);

void BM_DecodeDxt5_2048(benchmark::State& state) { DecodeBench(state, NiPixelFormatDesc::DXT5); }
BENCHMARK(BM_DecodeDxt5_2048)->Unit(benchmark::kMillisecond);

template <class Reader>
void ReadBench(benchmark::State& state, const std::vector<uint8_t>& file) {
  Reader reader;
  TimeRuns(state, [&] {
    // A new stream for each run starts at the first byte again, while the reader is kept and
    // reused.
    NiMemoryStream stream(file.data(), uint32_t(file.size()));
    return NiPixelDataPtr(reader.ReadFile(stream, nullptr));
  });
  state.counters["file_bytes"] = double(file.size());
}

// A photograph-like mix: runs of a few equal pixels between raw stretches.
void BM_ReadRunLengthTga_1024(benchmark::State& state) {
  StartEngine();
  imagewriter::TgaFile f;
  f.imageType = NiTgaFormat::TYPE_RLE_TRUE_COLOUR;
  f.width = 1024;
  f.height = 1024;
  f.pixelDepth = 32;
  f.pixels = BlockBytes(size_t(1024) * 1024 * 4);
  // Pixels are taken in groups of six. In even groups pixels 1 to 5 copy the one before, so 0 to 5
  // all equal pixel 0, 6 to 11 stay varied, and 12 to 17 equal pixel 12. The order must be
  // ascending, because each copy reads a neighbour that has already been set. Groups ignore row
  // ends: 1020 to 1025 is one run across the first two rows.
  for (size_t p = 0; p < size_t(1024) * 1024; ++p) {
    if ((p / 6) % 2 == 0 && p % 6) std::memcpy(&f.pixels[p * 4], &f.pixels[(p - 1) * 4], 4);
  }
  ReadBench<NiImageReaderTGA>(state, imagewriter::WriteTga(f));
}
BENCHMARK(BM_ReadRunLengthTga_1024)->Unit(benchmark::kMillisecond);

void BM_ReadBmp24_1024(benchmark::State& state) {
  StartEngine();
  imagewriter::BmpFile f;
  f.bitCount = 24;
  f.width = 1024;
  f.height = 1024;
  // A row is 3072 bytes, already a multiple of four, so the BMP rows need no padding.
  f.rows = BlockBytes(size_t(1024) * 1024 * 3);
  ReadBench<NiImageReaderBMP>(state, imagewriter::WriteBmp(f));
}
BENCHMARK(BM_ReadBmp24_1024)->Unit(benchmark::kMillisecond);

void BM_ReadDxt5Dds_1024(benchmark::State& state) {
  StartEngine();
  imagewriter::DdsFile f = imagewriter::DdsWithCode(NiDdsFormat::CODE_DXT5, 1024, 1024, 11);
  size_t bytes = 0;
  // Adds up the whole chain so that one call can fill it: 87,383 blocks of 16 bytes, or 1,398,128
  // bytes. The levels with edges of 4, 2 and 1 take one block each.
  for (uint32_t level = 0; level < 11; ++level) {
    bytes += imagewriter::DxtLevelBytes(16, std::max(1u, 1024u >> level), std::max(1u, 1024u >> level));
  }
  f.data = BlockBytes(bytes);
  ReadBench<NiImageReaderDDS>(state, imagewriter::WriteDds(f));
}
BENCHMARK(BM_ReadDxt5Dds_1024)->Unit(benchmark::kMillisecond);

void BM_ConvertRgb24ToBgra8888WithMipmaps_2048(benchmark::State& state) {
  StartEngine();
  NiPixelDataPtr source = new NiPixelData(2048, 2048, NiPixelFormatDesc::RGB24);
  const std::vector<uint8_t> bytes = BlockBytes(source->GetSizeInBytes(0));
  std::memcpy(source->GetPixels(), bytes.data(), bytes.size());
  NiPointer<NiDefaultImageFileReader> reader = new NiDefaultImageFileReader;
  TimeRuns(state, [&] {
    // The last argument asks for the mip chain, so generating it is part of the measured time; the
    // palette benchmark below passes false.
    return NiPixelDataPtr(reader->ConvertPixelData(*source, NiPixelFormatDesc::BGRA8888, nullptr, true));
  });
}
BENCHMARK(BM_ConvertRgb24ToBgra8888WithMipmaps_2048)->Unit(benchmark::kMillisecond);

void BM_ConvertPal8ToRgba32_2048(benchmark::State& state) {
  StartEngine();
  NiPixelDataPtr source = new NiPixelData(2048, 2048, NiPixelFormatDesc::PAL8);
  // The extra 1024 bytes are the palette, 256 entries of four bytes. They lie at the front, and
  // the pixel indices start at byte 1024, so the two do not share data.
  const std::vector<uint8_t> bytes = BlockBytes(source->GetSizeInBytes(0) + 1024);
  std::memcpy(source->GetPixels(), bytes.data() + 1024, source->GetSizeInBytes(0));
  // With 256 entries, any byte value is a valid index, so the random pixels need no masking.
  source->SetPalette(new NiPalette(false, 256, reinterpret_cast<const NiPalette::Entry*>(bytes.data())));
  NiPointer<NiDefaultImageFileReader> reader = new NiDefaultImageFileReader;
  TimeRuns(state, [&] {
    return NiPixelDataPtr(reader->ConvertPixelData(*source, NiPixelFormatDesc::RGBA32, nullptr, false));
  });
}
BENCHMARK(BM_ConvertPal8ToRgba32_2048)->Unit(benchmark::kMillisecond);

}  // namespace
