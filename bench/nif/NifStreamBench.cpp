// Loading and saving a NIF image of about 5 MB in 2,000 blocks from memory, as MB/s and as
// a ratio to copying the same bytes in the same run.
#include <benchmark/benchmark.h>

#include <time.h>

#include <cstring>
#include <string>
#include <vector>

#include "scenegraph/core/object/NiExtraDataKinds.h"
#include "scenegraph/core/object/NiMainRegisterClasses.h"
#include "scenegraph/core/stream/NiNifStream.h"
#include "scenegraph/core/system/NiSystem.h"
#include "tests/support/NifTestObjects.h"

namespace {

// Seconds on the monotonic clock (<chrono> does not build with the GBK execution set).
double Now() {
  timespec ts {};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

void StartEngine() {
  static bool started = false;
  if (started) return;
  started = true;
  NiMainInstallStartupHooks();
  NiEngineStartup(nullptr);
  niftest::RegisterTestClasses();
}

// One owner with 1,999 extra data of about 2.5 KB each.
NiPointer<niftest::TestNamed> MakeScene() {
  NiPointer<niftest::TestNamed> root = new niftest::TestNamed;
  root->SetName("bench root");
  std::vector<float> floats(640);
  std::vector<uint8_t> bytes(2560);
  for (size_t i = 0; i < floats.size(); ++i) floats[i] = float(i) * 0.5f;
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = uint8_t(i * 31);
  for (int i = 0; i < 1999; ++i) {
    const std::string name = "entry" + std::to_string(i);
    if (i % 2 == 0) {
      root->AddExtraData(name.c_str(), new NiFloatsExtraData(uint32_t(floats.size()), floats.data()));
    } else {
      auto* blob = new NiBinaryExtraData;
      blob->SetData(uint32_t(bytes.size()), bytes.data());
      root->AddExtraData(name.c_str(), blob);
    }
  }
  return root;
}

std::vector<char> SaveImage(niftest::TestNamed* root) {
  NiNifStream out;
  out.InsertObject(root);
  char* buffer = nullptr;
  uint32_t size = 0;
  out.SaveToBuffer(buffer, size);
  std::vector<char> image(buffer, buffer + size);
  NiMemFree(buffer);
  return image;
}

// Seconds per copy of n bytes, measured now.
double MemcpySeconds(size_t n) {
  std::vector<char> from(n, 1), to(n);
  const int reps = 20;
  const double start = Now();
  for (int i = 0; i < reps; ++i) {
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
  state.counters["MB/s"] = perRun > 0 ? double(bytes) / perRun / 1e6 : 0;
  state.counters["x_memcpy"] = perRun / MemcpySeconds(bytes);
  state.counters["blocks"] = 2000;
  state.counters["bytes"] = double(bytes);
}

void BM_NifLoadFromMemory(benchmark::State& state) {
  StartEngine();
  NiPointer<niftest::TestNamed> scene = MakeScene();
  const std::vector<char> image = SaveImage(scene);
  double seconds = 0;
  int64_t runs = 0;
  for (auto _ : state) {
    const double start = Now();
    NiNifStream in;
    const bool ok = in.LoadFromBuffer(image.data(), uint32_t(image.size()));
    benchmark::DoNotOptimize(ok);
    seconds += (Now() - start);
    ++runs;
    if (!ok) state.SkipWithError("load failed");
  }
  Report(state, image.size(), seconds, runs);
}
BENCHMARK(BM_NifLoadFromMemory)->Unit(benchmark::kMillisecond);

void BM_NifSaveToMemory(benchmark::State& state) {
  StartEngine();
  NiPointer<niftest::TestNamed> scene = MakeScene();
  size_t size = 0;
  double seconds = 0;
  int64_t runs = 0;
  for (auto _ : state) {
    const double start = Now();
    NiNifStream out;
    out.InsertObject(scene);
    char* buffer = nullptr;
    uint32_t bytes = 0;
    out.SaveToBuffer(buffer, bytes);
    seconds += (Now() - start);
    ++runs;
    size = bytes;
    NiMemFree(buffer);
  }
  Report(state, size, seconds, runs);
}
BENCHMARK(BM_NifSaveToMemory)->Unit(benchmark::kMillisecond);

}  // namespace
