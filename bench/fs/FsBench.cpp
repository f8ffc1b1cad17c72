// Archive reads against zlib alone, and name look-ups against a hash map, in the same run.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <time.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/fs/GeFileSourceArchive.h"
#include "engine/fs/VfsFormat.h"
#include "tools/vfs/VfsPacker.h"

namespace {

// <chrono> does not build with the GBK execution character set.
double Now() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

constexpr size_t kEntryBytes = 8u << 20;

std::vector<uint8_t> Payload() {
  std::vector<uint8_t> v(kEntryBytes);
  uint32_t s = 7;
  for (size_t i = 0; i < v.size(); ++i) {
    s = s * 1103515245u + 12345u;
    v[i] = static_cast<uint8_t>("abcdefgh01234567"[(s >> 16) & 15] + (i % 97 == 0));
  }
  return v;
}

// The packed archive and the same data cut and compressed as its blocks.
struct Fixture {
  std::vector<uint8_t> archive;
  std::vector<std::vector<uint8_t>> blocks;
  std::string path;
  Fixture() {
    const auto data = Payload();
    vfs::VfsPacker p;
    p.Add("big.bin", data, true);
    archive = p.Build();
    for (size_t pos = 0; pos < data.size(); pos += vfs::kBlockSize) {
      uLongf n = compressBound(vfs::kBlockSize);
      std::vector<uint8_t> out(n);
      compress2(out.data(), &n, data.data() + pos, vfs::kBlockSize, Z_BEST_COMPRESSION);
      out.resize(n);
      blocks.push_back(std::move(out));
    }
    path = (std::filesystem::temp_directory_path() / "engine_fs_bench.vfs").string();
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(archive.data()),
                                                static_cast<std::streamsize>(archive.size()));
  }
  ~Fixture() {
    std::error_code ec;
    std::filesystem::remove(path, ec);
  }
};

Fixture& Data() {
  static Fixture f;
  return f;
}

double UncompressAll(std::vector<uint8_t>& out) {
  const auto t0 = Now();
  uint8_t* dst = out.data();
  for (const auto& b : Data().blocks) {
    uLongf n = vfs::kBlockSize;
    uncompress(dst, &n, b.data(), b.size());
    dst += n;
  }
  benchmark::DoNotOptimize(out.data());
  return (Now() - t0);
}

// Reads the whole entry in reads of `chunk` bytes; reports zlib-alone time / archive time.
void ReadCompressed(benchmark::State& state, bool fromFile) {
  Fixture& fx = Data();
  GeFileSourceArchive src("m");
  const bool ok = fromFile ? src.OpenArchive(fx.path)
                           : src.OpenArchiveMemory(fx.archive.data(), fx.archive.size(), "mem");
  if (!ok) {
    state.SkipWithError("archive did not mount");
    return;
  }
  const uint32_t chunk = static_cast<uint32_t>(state.range(0));
  std::vector<uint8_t> out(kEntryBytes);
  double base = 0, ours = 0;
  for (auto _ : state) {
    base += UncompressAll(out);
    std::unique_ptr<GeFile> f(src.Open("m/big.bin", 0));
    const auto t0 = Now();
    for (uint32_t pos = 0; pos < kEntryBytes; pos += chunk) f->Read(out.data() + pos, chunk);
    const double t = (Now() - t0);
    ours += t;
    state.SetIterationTime(t);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kEntryBytes));
  state.counters["ratio_vs_zlib"] = ours > 0 ? base / ours : 0;
}

void BM_VfsReadCompressedMemory(benchmark::State& state) { ReadCompressed(state, false); }
void BM_VfsReadCompressedFile(benchmark::State& state) { ReadCompressed(state, true); }
BENCHMARK(BM_VfsReadCompressedMemory)->Arg(4096)->Arg(kEntryBytes)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VfsReadCompressedFile)->Arg(4096)->Arg(kEntryBytes)->UseManualTime()->Unit(benchmark::kMillisecond);

// Find on 50,000 entries; reports hash-map time / Find time for the same names.
void BM_VfsFind50000(benchmark::State& state) {
  constexpr int kCount = 50000;
  vfs::VfsPacker p;
  std::vector<std::string> names;
  for (int i = 0; i < kCount; ++i) {
    names.push_back("model/char" + std::to_string(i % 50) + "/part_" + std::to_string(i) + ".nif");
    p.Add(names.back(), {}, false);
  }
  const auto bytes = p.Build();
  VfsArchive a;
  if (!a.OpenMemory(bytes.data(), bytes.size(), "find")) {
    state.SkipWithError("archive did not mount");
    return;
  }
  std::unordered_map<std::string, int> map;
  for (int i = 0; i < kCount; ++i) map.emplace(names[static_cast<size_t>(i)], i);
  double base = 0, ours = 0;
  for (auto _ : state) {
    auto t0 = Now();
    int64_t sum = 0;
    for (int i = 0; i < kCount; i += 7) {
      std::string n = names[static_cast<size_t>(i)];  // the normalising copy Find makes too
      sum += map.find(n)->second;
    }
    benchmark::DoNotOptimize(sum);
    base += (Now() - t0);
    t0 = Now();
    for (int i = 0; i < kCount; i += 7) sum += a.Find(names[static_cast<size_t>(i)]);
    benchmark::DoNotOptimize(sum);
    const double t = (Now() - t0);
    ours += t;
    state.SetIterationTime(t);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * ((kCount + 6) / 7));
  state.counters["ratio_vs_unordered_map"] = ours > 0 ? base / ours : 0;
}
BENCHMARK(BM_VfsFind50000)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
