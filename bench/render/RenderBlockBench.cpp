// Loading and saving 2,000 render-state property blocks and one 2048 x 2048 32-bit
// NiPixelData from memory, as a ratio to copying the same bytes in the same run.
#include <benchmark/benchmark.h>

#include <time.h>

#include <cstring>
#include <vector>

#include "scenegraph/core/render/NiRenderRegisterClasses.h"
#include "scenegraph/core/render/NiRenderStateProperties.h"
#include "scenegraph/core/render/NiSimpleProperties.h"
#include "scenegraph/core/render/NiTexturingProperty.h"
#include "scenegraph/core/stream/NiNifStream.h"
#include "scenegraph/core/system/NiSystem.h"

namespace {

// Seconds on the monotonic clock (<chrono> does not build with the GBK execution set).
double Now() {
  timespec ts {};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

// Both benchmarks call this, and the library may enter each more than once, so the flag keeps the
// start to a single time. The hooks go in first because NiEngineStartup is what runs them.
void StartEngine() {
  static bool started = false;
  if (started) return;
  started = true;
  NiRenderInstallStartupHooks();
  NiEngineStartup(nullptr);
}

// 2,000 properties of every kind (texturing ones with a base map on the embedded image),
// and the image itself.
std::vector<NiPointer<NiObject>> MakeBlocks() {
  std::vector<NiPointer<NiObject>> tops;
  NiPixelDataPtr image = new NiPixelData(2048, 2048, NiPixelFormatDesc::RGBA32);
  // The image is 2048 * 2048 * 4 = 16,777,216 bytes. The product wraps to a byte, so the pixels
  // vary instead of being one flat value.
  for (uint32_t i = 0; i < image->GetFaceSize(); ++i) image->GetPixels()[i] = uint8_t(i * 13);
  NiSourceTexture::SetUsePreloading(false);
  NiSourceTexturePtr texture = NiSourceTexture::Create(image);
  // The image is the first top-level object, which makes 2001 in all with the properties.
  tops.emplace_back(image);
  for (int i = 0; i < 2000; ++i) {
    NiProperty* p = nullptr;
    // 2000 / 8 gives 250 properties of each kind. The 250 texturing ones all share the one
    // texture, and through it the one image.
    switch (i % 8) {
      case 0: p = new NiAlphaProperty; break;
      case 1: p = new NiStencilProperty; break;
      case 2: p = new NiZBufferProperty; break;
      case 3: p = new NiVertexColorProperty; break;
      case 4: p = new NiMaterialProperty; break;
      case 5: p = new NiFogProperty; break;
      case 6: p = new NiShadeProperty; break;
      default: {
        auto* t = new NiTexturingProperty;
        t->SetMap(0, new NiTexturingProperty::Map(texture, 0));
        p = t;
      }
    }
    tops.emplace_back(p);
  }
  return tops;
}

std::vector<char> SaveImage(const std::vector<NiPointer<NiObject>>& tops) {
  NiNifStream out;
  for (NiObject* top : tops) out.InsertObject(top);
  char* buffer = nullptr;
  uint32_t size = 0;
  out.SaveToBuffer(buffer, size);
  // The stream hands over a buffer that the caller must release with NiMemFree, so the bytes are
  // copied out first.
  std::vector<char> image(buffer, buffer + size);
  NiMemFree(buffer);
  return image;
}

// Mean time of 20 copies of n bytes. n must not be 0, because the index below is taken modulo n.
double MemcpySeconds(size_t n) {
  std::vector<char> from(n, 1), to(n);
  const int reps = 20;
  const double start = Now();
  for (int i = 0; i < reps; ++i) {
    // Changing one source byte per round keeps the compiler from treating the copies as the same
    // work done again.
    from[size_t(i) % n] = char(i);
    std::memcpy(to.data(), from.data(), n);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  return (Now() - start) / reps;
}

// Divides the mean time of a run by that of a copy of equal size: 30 ms against a 10 ms copy gives
// x_memcpy = 3. The copy is timed here, after the benchmark loop, so it does not disturb the runs.
void Report(benchmark::State& state, size_t bytes, double seconds, int64_t runs) {
  const double perRun = runs ? seconds / double(runs) : 0;
  state.SetBytesProcessed(int64_t(bytes) * runs);
  state.counters["x_memcpy"] = perRun / MemcpySeconds(bytes);
  state.counters["bytes"] = double(bytes);
}

void BM_RenderBlocksLoadFromMemory(benchmark::State& state) {
  StartEngine();
  const std::vector<char> image = SaveImage(MakeBlocks());
  double seconds = 0;
  int64_t runs = 0;
  for (auto _ : state) {
    const double start = Now();
    NiNifStream in;
    const bool ok = in.LoadFromBuffer(image.data(), uint32_t(image.size()));
    benchmark::DoNotOptimize(ok);
    // The clock stops while the stream still exists, so tearing down the loaded objects is not in
    // x_memcpy, though it is in the time the library reports.
    seconds += Now() - start;
    ++runs;
    if (!ok) state.SkipWithError("load failed");
  }
  Report(state, image.size(), seconds, runs);
}
BENCHMARK(BM_RenderBlocksLoadFromMemory)->Unit(benchmark::kMillisecond);

void BM_RenderBlocksSaveToMemory(benchmark::State& state) {
  StartEngine();
  const std::vector<NiPointer<NiObject>> tops = MakeBlocks();
  size_t size = 0;
  double seconds = 0;
  int64_t runs = 0;
  for (auto _ : state) {
    const double start = Now();
    // A fresh stream per pass, so inserting the 2001 objects is timed along with the writing.
    NiNifStream out;
    for (NiObject* top : tops) out.InsertObject(top);
    char* buffer = nullptr;
    uint32_t bytes = 0;
    out.SaveToBuffer(buffer, bytes);
    seconds += Now() - start;
    ++runs;
    size = bytes;
    // Freed after the clock has stopped, and on every pass, since each save returns a new buffer.
    NiMemFree(buffer);
  }
  Report(state, size, seconds, runs);
}
BENCHMARK(BM_RenderBlocksSaveToMemory)->Unit(benchmark::kMillisecond);

}  // namespace
