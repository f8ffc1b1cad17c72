// Element-by-element reads of the binary reader over a 4 MB file, against memcpy of the same
// bytes in the same run.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/fs/GeFileSourceDirectory.h"
#include "engine/fs/GeFileSystem.h"
#include "engine/fs/UBinaryReader.h"
#include "scenegraph/core/memory/NiMemoryManager.h"
#include "scenegraph/core/memory/NiStandardAllocator.h"

namespace {

constexpr uint32_t kBinaryBytes = 4u << 20;
constexpr uint32_t kBinaryWords = kBinaryBytes / 4;

// A 4 MB file in a fresh folder that the process file system serves; removed at exit.
struct BinaryBenchFile {
  std::string folder;
  std::vector<uint8_t> bytes;
  BinaryBenchFile() : bytes(kBinaryBytes) {
    static NiStandardAllocator allocator;
    NiMemoryManager::Startup(&allocator);
    char tmpl[] = "/tmp/ubinary_bench_XXXXXX";
    folder = mkdtemp(tmpl);
    uint32_t s = 11;
    for (uint8_t& b : bytes) b = static_cast<uint8_t>((s = s * 1664525u + 1013904223u) >> 24);
    std::FILE* f = std::fopen((folder + "/words.bin").c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    GeFileSystem::Instance()->AddSource(GeFileSystem::kDirectoryLevel,
                                        std::make_unique<GeFileSourceDirectory>(folder + "/"));
  }
  ~BinaryBenchFile() {
    std::remove((folder + "/words.bin").c_str());
    std::remove(folder.c_str());
  }
};

BinaryBenchFile& BinaryFile() {
  static BinaryBenchFile file;
  return file;
}

void BM_UBinaryReadArrayOneElement(benchmark::State& state) {
  BinaryFile();
  UBinaryReaderPtr reader = new UBinaryReader;
  for (auto _ : state) {
    state.PauseTiming();
    if (!reader->Open("words.bin")) state.SkipWithError("open failed");
    state.ResumeTiming();
    uint32_t word = 0;
    for (uint32_t i = 0; i < kBinaryWords; ++i) {
      reader->ReadArray(&word, 1);
      benchmark::DoNotOptimize(word);
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kBinaryBytes);
}
BENCHMARK(BM_UBinaryReadArrayOneElement)->Unit(benchmark::kMicrosecond);

void BM_UBinaryReadArrayWhole(benchmark::State& state) {
  BinaryFile();
  UBinaryReaderPtr reader = new UBinaryReader;
  std::vector<uint32_t> words(kBinaryWords);
  for (auto _ : state) {
    state.PauseTiming();
    if (!reader->Open("words.bin")) state.SkipWithError("open failed");
    state.ResumeTiming();
    benchmark::DoNotOptimize(reader->ReadArray(words.data(), kBinaryWords));
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kBinaryBytes);
}
BENCHMARK(BM_UBinaryReadArrayWhole)->Unit(benchmark::kMicrosecond);

// Baseline: the same 4 MB copied by memcpy.
void BM_UBinaryMemcpyBaseline(benchmark::State& state) {
  const std::vector<uint8_t>& source = BinaryFile().bytes;
  std::vector<uint8_t> target(kBinaryBytes);
  for (auto _ : state) {
    std::memcpy(target.data(), source.data(), kBinaryBytes);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kBinaryBytes);
}
BENCHMARK(BM_UBinaryMemcpyBaseline)->Unit(benchmark::kMicrosecond);

}  // namespace
