// The state cache against a plain compare-and-store loop making the same device calls, and a
// constant commit against copying the bytes, on the Direct3D stand-in's null device.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "bench/scenegraph/dx9/renderer/DX9BenchDevice.h"
#include "scenegraph/dx9/renderer/NiDX9ShaderConstantStore.h"

namespace {

// 16 states in turn; every tenth set brings a new value.
std::vector<std::pair<uint32_t, uint32_t>> StateStream(size_t count) {
  // Ten and sixteen are both even, so only the states at even positions get a new value: i = 0
  // gives state 7 the value 1, i = 10 gives state 25 the value 2, i = 20 gives state 15 the value
  // 3. Sixteen sets later the same state gets 0 again, so once warm two sets in ten change
  // something and the other eight are repeats.
  static const uint32_t states[16] = {7, 8, 9, 14, 15, 19, 20, 22, 23, 24, 25, 26, 27, 28, 29, 143};
  std::vector<std::pair<uint32_t, uint32_t>> stream(count);
  uint32_t value = 0;
  for (size_t i = 0; i < count; ++i) {
    if (i % 10 == 0) ++value;
    stream[i] = {states[i % 16], (i % 10 == 0) ? value : 0};
  }
  return stream;
}

void BM_StateSetsThroughCache(benchmark::State& state) {
  CacheBench bench;
  const size_t count = 10000000;
  const auto stream = StateStream(count);
  NiDX9RenderStateCache& cache = *bench.cache;
  IDirect3DDevice9* device = bench.device;
  uint32_t plain[256];
  auto runCache = [&] {
    for (const auto& [s, v] : stream) cache.SetRenderState(s, v);
  };
  auto runPlain = [&] {
    for (const auto& [s, v] : stream) {
      if (plain[s] != v) {
        plain[s] = v;
        device->SetRenderState(D3DRENDERSTATETYPE(s), v);
      }
    }
    // The array counts as used here, so the compiler has to keep the stores of the pass.
    benchmark::DoNotOptimize(plain);
  };
  // Fills each entry with 0xFFFFFFFF, a value the stream does not hold (it stops at 1,000,000), so
  // the first set of each state misses and no entry is read before it has a value.
  std::memset(plain, 0xFF, sizeof plain);
  // One untimed pass each, so the timed passes start from the state that the end of the stream
  // leaves behind.
  runPlain();
  runCache();
  double cacheTime = 0;
  double plainTime = 0;
  for (auto _ : state) {
    double start = Seconds();
    runCache();
    cacheTime += Seconds() - start;
    start = Seconds();
    runPlain();
    plainTime += Seconds() - start;
  }
  state.counters["cache_ns_per_set"] = cacheTime * 1e9 / double(count * state.iterations());
  state.counters["ratio_to_plain"] = cacheTime / plainTime;  // aim <= 1.3
}
BENCHMARK(BM_StateSetsThroughCache)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_CommitOfNinetyRegisters(benchmark::State& state) {
  CacheBench bench;
  NiDX9ShaderConstantStore* store = bench.cache->GetShaderConstantStore();
  constexpr uint32_t kRegisters = 90;
  alignas(16) float source[kRegisters * 4];
  alignas(16) float target[kRegisters * 4];
  for (uint32_t i = 0; i < kRegisters * 4; ++i) source[i] = float(i);
  const int rounds = 100000;
  double commitTime = 0;
  double copyTime = 0;
  for (auto _ : state) {
    double start = Seconds();
    for (int i = 0; i < rounds; ++i) {
      // One round hands over 90 registers of four floats, 1440 bytes, the same amount the memcpy
      // below moves.
      store->SetFloatRegisters(NiDX9ShaderConstantStore::VERTEX, 0, source, kRegisters);
      store->Commit();
    }
    commitTime += Seconds() - start;
    start = Seconds();
    for (int i = 0; i < rounds; ++i) {
      std::memcpy(target, source, sizeof source);
      benchmark::DoNotOptimize(target);
      // The source does not change between rounds; without this barrier the repeated copies could
      // be merged into one.
      benchmark::ClobberMemory();
    }
    copyTime += Seconds() - start;
  }
  state.counters["ratio_to_memcpy"] = commitTime / copyTime;
}
BENCHMARK(BM_CommitOfNinetyRegisters)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
