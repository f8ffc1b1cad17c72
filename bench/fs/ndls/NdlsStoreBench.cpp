// 4-byte reads of a 4 MB download-store file through GeFileNdlsImplII, against memcpy of the
// same bytes: over an in-memory library (the glue's own cost) and over the built library
// reading its store on disk.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/fs/ndls/GeFileMgrNdls.h"
#include "platform/ndls/test/NdlsTest.h"
#include "platform/win32/PlatformTest.h"
#include "tests/support/FakeNdlsLibrary.h"
#include "tools/ndls/NdlsListWriter.h"

namespace {

constexpr uint32_t kFileBytes = 4u << 20;

std::vector<uint8_t> StoreBytes() {
  std::vector<uint8_t> v(kFileBytes);
  uint32_t s = 11;
  for (auto& b : v) {
    s = s * 1664525u + 1013904223u;
    b = static_cast<uint8_t>(s >> 24);
  }
  return v;
}

const std::vector<uint8_t>& Bytes() {
  static const std::vector<uint8_t> bytes = StoreBytes();
  return bytes;
}

void ReadAllInFours(benchmark::State& state, NdlsResourceManager* manager, const char* name) {
  uint32_t word = 0, sum = 0;
  for (auto _ : state) {
    GeFileNdlsImplII file(manager, name);
    if (!file.Open(0)) {
      state.SkipWithError("the store file does not open");
      return;
    }
    for (uint32_t pos = 0; pos < kFileBytes; pos += 4) {
      file.Read(&word, 4);
      sum += word;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kFileBytes);
}

void BM_Memcpy4MB(benchmark::State& state) {
  std::vector<uint8_t> out(kFileBytes);
  for (auto _ : state) {
    std::memcpy(out.data(), Bytes().data(), kFileBytes);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kFileBytes);
}
BENCHMARK(BM_Memcpy4MB);

void BM_Memcpy4ByteSteps(benchmark::State& state) {
  uint32_t word = 0, sum = 0;
  for (auto _ : state) {
    const uint8_t* src = Bytes().data();
    for (uint32_t pos = 0; pos < kFileBytes; pos += 4) {
      std::memcpy(&word, src + pos, 4);
      benchmark::DoNotOptimize(word);
      sum += word;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kFileBytes);
}
BENCHMARK(BM_Memcpy4ByteSteps);

void BM_StoreReads4Bytes_MemoryLibrary(benchmark::State& state) {
  FakeNdlsManager manager;
  manager.AddFile("data\\big.bin", Bytes(), true);
  ReadAllInFours(state, &manager, "data/big.bin");
}
BENCHMARK(BM_StoreReads4Bytes_MemoryLibrary);

void BM_StoreReads4Bytes_BuiltLibrary(benchmark::State& state) {
  char folder[] = "/tmp/ndls_bench_XXXXXX";
  if (!mkdtemp(folder)) {
    state.SkipWithError("no temporary folder");
    return;
  }
  char old[4096];
  const bool haveOld = getcwd(old, sizeof old) != nullptr;
  if (chdir(folder) != 0) return;
  ndls::FileList list;
  ndls::AddListFile(list, "data\\big.bin", "data", Bytes());
  std::string error;
  ndls::WriteClientFiles(list, folder, error);
  std::error_code ec;
  std::filesystem::create_directories(std::string(folder) + "/ndls/ndlsdownload/data", ec);
  if (FILE* f = std::fopen("ndls/ndlsdownload/data/big.bin", "wb")) {
    std::fwrite(Bytes().data(), 1, Bytes().size(), f);
    std::fclose(f);
  }
  platform::test::AllowDllFolder(GE_NDLS_DLL_FOLDER);
  {
    platform::test::NdlsControl control(std::string(GE_NDLS_DLL_FOLDER) + "/ndls.dll");
    NdlsResourceManager* manager = control.GetManager() ? control.GetManager()() : nullptr;
    if (!manager) {
      state.SkipWithError("the download library does not load");
    } else {
      ReadAllInFours(state, manager, "data/big.bin");
      control.ReleaseManager()(manager);
    }
  }
  if (haveOld && chdir(old) != 0) return;
  std::filesystem::remove_all(folder, ec);
}
BENCHMARK(BM_StoreReads4Bytes_BuiltLibrary);

}  // namespace
