// Loading a 10 MB table file, against reading the same bytes from the same file.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <time.h>
#include <vector>

#include "GameSource/ZQGameLib/tables/GeDataReader.h"
#include "GameSource/ZQGameLib/tables/GeDataTable.h"
#include "GameSource/ZQGameLib/tables/GeTableHooks.h"
#include "scenegraph/core/memory/NiMemoryManager.h"
#include "scenegraph/core/memory/NiStandardAllocator.h"
#include "tools/rbin/RbinWriter.h"

namespace {

// 40 bytes: id, name, eight numbers, description.
struct tagbench_row {
  int32_t id;
  GeRbinText name;
  int32_t values[6];
  float rate;
  GeRbinText desc;
  using Fields = GeRbinFields<&tagbench_row::id, &tagbench_row::name, &tagbench_row::values, &tagbench_row::rate,
                          &tagbench_row::desc>;
};
using BenchTable = GeDataTable<tagbench_row, 1>;

constexpr size_t kTargetBytes = 10u << 20;

std::string g_folder;

std::string Folder() { return g_folder; }

const std::string& TableFile(bool scrambled) {
  static std::string paths[2];
  std::string& path = paths[scrambled];
  if (!path.empty()) return path;
  if (g_folder.empty()) g_folder = std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") + "/";
  rbin::RbinWriter w(40);
  size_t bytes = 0;
  for (int32_t i = 0; bytes < kTargetBytes; ++i) {
    const size_t r = w.AddRecord();
    w.PutI32(r, 0, i);
    const std::string name = "物品" + std::to_string(i);
    w.PutText(r, 4, name);
    for (uint32_t k = 0; k < 6; ++k) w.PutI32(r, 8 + 4 * k, i * int32_t(k));
    w.PutF32(r, 32, 0.5f);
    w.PutText(r, 36, (i % 7) ? "描述文字" : "");
    bytes += 40 + name.size() + 1;
  }
  const std::string name = scrambled ? "zq_tables_bench_scr.rbin" : "zq_tables_bench.rbin";
  if (!w.WriteFile(g_folder + name, scrambled)) std::abort();
  path = name;
  return path;
}

double Seconds() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

// Reads the whole file in one piece: the baseline.
size_t ReadWhole(const std::string& path, std::vector<char>& buf) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) std::abort();
  std::fseek(f, 0, SEEK_END);
  buf.resize(size_t(std::ftell(f)));
  std::fseek(f, 0, SEEK_SET);
  const size_t got = std::fread(buf.data(), 1, buf.size(), f);
  std::fclose(f);
  return got;
}

// Reading the file into new memory, as a load does.
double BaselineSeconds(const std::string& path) {
  std::vector<char> warm;
  ReadWhole(path, warm);  // warm the page cache
  const int runs = 5;
  const double start = Seconds();
  for (int i = 0; i < runs; ++i) {
    std::vector<char> buf;
    benchmark::DoNotOptimize(ReadWhole(path, buf));
  }
  return (Seconds() - start) / runs;
}

void RunLoad(benchmark::State& state, bool scrambled, bool table) {
  static NiStandardAllocator allocator;
  NiMemoryManager::Startup(&allocator);
  const std::string name = TableFile(scrambled);
  const std::string path = g_folder + name;
  TableHooks().tableFolder = &Folder;
  TableHooks().openRead = &OpenDiskTableFile;
  const double baseline = BaselineSeconds(path);
  std::vector<char> sizeProbe;
  const size_t fileBytes = ReadWhole(path, sizeProbe);
  double spent = 0;
  for (auto _ : state) {
    const double start = Seconds();
    if (table) {
      BenchTable t;
      if (!t.Load(name.c_str())) state.SkipWithError("load failed");
      benchmark::DoNotOptimize(t.GetRecords());
    } else {
      GeRbinBlock block;
      if (!GeDataReader::Instance().ReadFile(&block, path.c_str())) state.SkipWithError("read failed");
      benchmark::DoNotOptimize(block.records);
    }
    spent += Seconds() - start;
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(fileBytes));
  state.counters["MB"] = double(fileBytes) / 1e6;
  state.counters["x_read"] = spent / double(state.iterations()) / baseline;
}

void BM_ReadFilePlain(benchmark::State& s) { RunLoad(s, false, false); }
void BM_ReadFileScrambled(benchmark::State& s) { RunLoad(s, true, false); }
void BM_TableLoadPlain(benchmark::State& s) { RunLoad(s, false, true); }
void BM_TableLoadScrambled(benchmark::State& s) { RunLoad(s, true, true); }

void BM_ReadBytesBaseline(benchmark::State& state) {
  const std::string path = g_folder + TableFile(false);
  size_t bytes = 0;
  for (auto _ : state) {
    std::vector<char> buf;
    bytes = ReadWhole(path, buf);
    benchmark::DoNotOptimize(buf.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}

}  // namespace

// Loaded blocks live until the process ends, as in the client: a fixed number of loads keeps
// the memory of the run bounded.
constexpr int kLoads = 8;
BENCHMARK(BM_ReadBytesBaseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadFilePlain)->Unit(benchmark::kMillisecond)->Iterations(kLoads);
BENCHMARK(BM_ReadFileScrambled)->Unit(benchmark::kMillisecond)->Iterations(kLoads);
BENCHMARK(BM_TableLoadPlain)->Unit(benchmark::kMillisecond)->Iterations(kLoads);
BENCHMARK(BM_TableLoadScrambled)->Unit(benchmark::kMillisecond)->Iterations(kLoads);
