// Loading and saving a NIF image of about 5 MB in 2,000 blocks from memory, as MB/s and as
// a ratio to copying the same bytes in the same run; loading a file of small blocks from
// disk against the same bytes from memory; and a string table whose names all share one
// bucket of the string table against one of ordinary names.
#include <benchmark/benchmark.h>

#include <stdlib.h>
#include <time.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "scenegraph/core/object/NiExtraDataKinds.h"
#include "scenegraph/core/object/NiMainRegisterClasses.h"
#include "scenegraph/core/stream/NiNifStream.h"
#include "scenegraph/core/system/NiSystem.h"
#include "tests/support/NifByteBuilder.h"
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

// About 200 KB in 4,000 small blocks: an owner with 3,999 short extra data.
NiPointer<niftest::TestNamed> MakeSmallBlockScene() {
  NiPointer<niftest::TestNamed> root = new niftest::TestNamed;
  root->SetName("small blocks");
  const float floats[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  for (int i = 0; i < 3999; ++i) {
    const std::string name = "small" + std::to_string(i);
    root->AddExtraData(name.c_str(), new NiFloatsExtraData(8, floats));
  }
  return root;
}

// Seconds per load of the image from memory, measured now.
double MemoryLoadSeconds(const std::vector<char>& image) {
  const int reps = 5;
  const double start = Now();
  for (int i = 0; i < reps; ++i) {
    NiNifStream in;
    benchmark::DoNotOptimize(in.LoadFromBuffer(image.data(), uint32_t(image.size())));
  }
  return (Now() - start) / reps;
}

void BM_NifLoadSmallBlocks(benchmark::State& state) {
  StartEngine();
  const bool fromDisk = state.range(0) != 0;
  NiPointer<niftest::TestNamed> scene = MakeSmallBlockScene();
  const std::vector<char> image = SaveImage(scene);
  char folder[] = "/tmp/nifbenchXXXXXX";
  if (!mkdtemp(folder)) {
    state.SkipWithError("no temporary folder");
    return;
  }
  const std::string path = std::string(folder) + "/small.nif";
  if (FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(image.data(), 1, image.size(), f);
    std::fclose(f);
  }
  double seconds = 0;
  int64_t runs = 0;
  for (auto _ : state) {
    const double start = Now();
    NiNifStream in;
    const bool ok = fromDisk ? in.Load(path.c_str()) : in.LoadFromBuffer(image.data(), uint32_t(image.size()));
    benchmark::DoNotOptimize(ok);
    seconds += (Now() - start);
    ++runs;
    if (!ok) state.SkipWithError("load failed");
  }
  const double perRun = runs ? seconds / double(runs) : 0;
  state.counters["bytes"] = double(image.size());
  state.counters["x_memory"] = perRun / MemoryLoadSeconds(image);
  unlink(path.c_str());
  rmdir(folder);
}
BENCHMARK(BM_NifLoadSmallBlocks)->Arg(0)->Arg(1)->ArgName("disk")->Unit(benchmark::kMillisecond);

// A file of one named object whose string table holds 32,768 names of 30 characters: all of
// one bucket (built from the blocks "Aa" and "B@", whose hashes are equal), or ordinary names.
std::vector<uint8_t> StringTableImage(bool colliding) {
  niftest::NifFileLayout f;
  f.types = {"NiTestNamed"};
  f.roots = {0};
  for (uint32_t bits = 0; bits < (1u << 15); ++bits) {
    std::string name;
    if (colliding) {
      for (int b = 0; b < 15; ++b) name += (bits >> b) & 1 ? "B@" : "Aa";
    } else {
      name = "node" + std::to_string(100000 + bits);
      name.resize(30, '_');
    }
    f.strings.push_back(name);
  }
  niftest::NifBlockWriter named(f);
  named.NamedPart(0, {}).I32(0).I32(-1).I32(-1);
  f.blocks.push_back({0, false, named.Bytes()});
  return niftest::BuildNif(f);
}

double StringTableLoadSeconds(const std::vector<uint8_t>& image, int reps) {
  const double start = Now();
  for (int i = 0; i < reps; ++i) {
    NiNifStream in;
    benchmark::DoNotOptimize(in.LoadFromBuffer(image.data(), uint32_t(image.size())));
  }
  return (Now() - start) / reps;
}

void BM_NifLoadStringTable(benchmark::State& state) {
  StartEngine();
  const bool colliding = state.range(0) != 0;
  const std::vector<uint8_t> image = StringTableImage(colliding);
  double seconds = 0;
  int64_t runs = 0;
  for (auto _ : state) {
    seconds += StringTableLoadSeconds(image, 1);
    ++runs;
  }
  const double perRun = runs ? seconds / double(runs) : 0;
  state.counters["names"] = 32768;
  state.counters["x_ordinary"] = perRun / StringTableLoadSeconds(StringTableImage(false), 3);
}
BENCHMARK(BM_NifLoadStringTable)->Arg(0)->Arg(1)->ArgName("colliding")->Unit(benchmark::kMillisecond);

}  // namespace
