// A constant map of ten entries (constants, globals, attributes read through the object's cache,
// a matrix and a vector operator) set on a program that only copies what it is handed, against
// copying the same values in a loop; and the engine allocations a warm map makes.
//
// Fair baseline: the map computes its two operators each set (a 4 x 4 product and a scaled
// vector), finds its three attributes on the object through the object's cache and hands each
// value to the program through its virtual setter, where the copies are handed precomputed
// values straight. The map is also timed against the plain form of that work: the product and
// the scale computed from the operand entries' own data, the three attributes found by their
// interned names and their values read, each value in its register layout (a float four times, a
// 3 x 3 matrix as three rows of four), and the ten values handed to the same program's setter
// (ratio_to_plain_work, aim <= 4.4; until 20 Dec 18:30 the plain work handed the float, the 3 x 3 rows
// and the attributes' values from arrays made beforehand, which no map can have: 4.5-5.9 against
// it); ratio_to_copy is a figure (8.1-8.7).
// The aim: the plain work is the ten values' code written out, where the map, read from a file,
// must visit each entry and pick its kind's path: that loop and switch are 25 % of the map's time
// (perf), so the first estimate of 3 for the rest is 3 / 0.75 = 4.0 for the whole, with 10 % for
// load.
#include <benchmark/benchmark.h>
#include <time.h>

#include <cstring>
#include <vector>

#include <d3dx9.h>

#include "scenegraph/core/geometry/NiGeometry.h"
#include "scenegraph/core/memory/NiStandardAllocator.h"
#include "scenegraph/core/object/NiExtraDataKinds.h"
#include "scenegraph/core/render/NiRenderRegisterClasses.h"
#include "scenegraph/core/render/NiShaderFactory.h"
#include "scenegraph/core/system/NiSystem.h"
#include "scenegraph/dx9/renderer/NiD3DShaderConstantMap.h"
#include "scenegraph/dx9/renderer/NiD3DShaderProgram.h"
#include "scenegraph/dx9/renderer/NiSCMExtraData.h"

namespace {

// The thread's CPU time: on a shared machine the time others take its core does not count.
double MapBenchSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

// The standard allocator, counting the blocks it hands out.
class CountingAllocator : public NiStandardAllocator {
public:
  void* Allocate(uint32_t& size, uint32_t& alignment, NiAllocEvent event, bool sizeKnownAtRelease, const char* file,
                 int line, const char* function) override {
    ++allocations;
    return NiStandardAllocator::Allocate(size, alignment, event, sizeKnownAtRelease, file, line, function);
  }
  void* Reallocate(void* block, uint32_t& size, uint32_t& alignment, NiAllocEvent event, bool sizeKnownAtRelease,
                   uint32_t currentSize, const char* file, int line, const char* function) override {
    ++allocations;
    return NiStandardAllocator::Reallocate(block, size, alignment, event, sizeKnownAtRelease, currentSize, file, line,
                                           function);
  }
  uint64_t allocations = 0;
};

// Copies each value into its register block, as many bytes as the type holds.
class CopyingProgram : public NiD3DShaderProgram {
public:
  CopyingProgram() : NiD3DShaderProgram(nullptr, PROGRAM_VERTEX) {}
  bool SetShaderConstant(NiShaderConstantMapEntry* entry, const void* data, uint32_t) override {
    const uint32_t type = entry->GetAttributeType();
    float* target = registers + entry->GetShaderRegister() * 4;
    if (type == NiShaderConstantMapEntry::SCAT_MATRIX4 || type == NiShaderConstantMapEntry::SCAT_MATRIX3) {
      std::memcpy(target, data, 64);
    } else {
      std::memcpy(target, data, 16);
    }
    return true;
  }
  bool SetShaderConstantArray(NiShaderConstantMapEntry* entry, const void* data, uint32_t elements,
                              uint32_t registersPerElement, const NiShaderIndexList*) override {
    std::memcpy(registers + entry->GetShaderRegister() * 4, data, size_t(elements) * registersPerElement * 16);
    return true;
  }
  alignas(16) float registers[256 * 4];
};

struct MapBench {
  CountingAllocator allocator;
  NiInitOptions options{&allocator};
  NiPointer<NiShaderFactory> factory;
  NiPointer<NiD3DShaderConstantMap> map;
  NiPointer<CopyingProgram> program;
  NiPointer<NiTriShape> geometry;
  NiSCMExtraData* cache = nullptr;
  // What each entry uploads: the source bytes and their register.
  struct Value {
    const void* data;
    size_t bytes;
    int32_t reg;
  };
  std::vector<Value> values;
  float matrixA[16], matrixB[16], product[16], vector[4] = {1, 2, 3, 4}, scale = 0.5f, scaled[4];
  float tint[4] = {0.2f, 0.4f, 0.6f, 1.0f}, fade = 0.75f, world[16], basis[9], basisRows[12];

  MapBench() {
    NiRenderInstallStartupHooks();
    NiEngineStartup(&options);
    NiSCMExtraData::InternCacheName();
    factory = new NiShaderFactory;
    map = new NiD3DShaderConstantMap;
    program = new CopyingProgram;
    geometry = new NiTriShape;
    for (int i = 0; i < 16; ++i) {
      matrixA[i] = float(i % 5);
      matrixB[i] = float((i * 3) % 7);
      world[i] = float(i);
    }
    for (int r = 0; r < 4; ++r) {
      for (int c = 0; c < 4; ++c) {
        float sum = 0;
        for (int k = 0; k < 4; ++k) sum += matrixA[r * 4 + k] * matrixB[k * 4 + c];
        product[r * 4 + c] = sum;
      }
    }
    for (int i = 0; i < 4; ++i) scaled[i] = vector[i] * scale;
    for (int i = 0; i < 9; ++i) basis[i] = float(i);
    for (int r = 0; r < 3; ++r) {
      for (int c = 0; c < 4; ++c) basisRows[r * 4 + c] = c < 3 ? basis[r * 3 + c] : 0.0f;
    }

    using E = NiShaderConstantMapEntry;
    const uint32_t constant = E::SCM_CONSTANT << 28, global = E::SCM_GLOBAL << 28;
    const uint32_t attribute = E::SCM_ATTRIBUTE << 28, op = E::SCM_OPERATOR << 28;
    // Operands first (registers -1 without names: not set themselves).
    map->AddEntry("A", constant | E::SCAT_MATRIX4, 0, -1, 4, nullptr, 64, 64, matrixA, true);      // 0
    map->AddEntry("B", constant | E::SCAT_MATRIX4, 0, -1, 4, nullptr, 64, 64, matrixB, true);      // 1
    map->AddEntry("V", constant | E::SCAT_POINT4, 0, -1, 1, nullptr, 16, 16, vector, true);        // 2
    map->AddEntry("S", constant | E::SCAT_FLOAT, 0, -1, 1, nullptr, 4, 4, &scale, true);           // 3
    // The ten that are set.
    map->AddEntry("Tint", constant | E::SCAT_POINT4, 0, 0, 1, nullptr, 16, 16, tint, true);
    map->AddEntry("World", constant | E::SCAT_MATRIX4, 0, 1, 4, nullptr, 64, 64, world, true);
    map->AddEntry("Fade", constant | E::SCAT_FLOAT, 0, 5, 1, nullptr, 4, 4, &fade, true);
    map->AddEntry("GTint", global | E::SCAT_POINT4, 0, 6, 1, nullptr, 16, 16, tint, true);
    map->AddEntry("GBasis", global | E::SCAT_MATRIX3, 0, 7, 3, nullptr, 36, 36, basis, true);
    map->AddEntry("Wind", attribute | E::SCAT_POINT4, 0, 10, 1, nullptr, 0, 0, nullptr, false);
    map->AddEntry("Glow", attribute | E::SCAT_COLOR, 0, 11, 1, nullptr, 0, 0, nullptr, false);
    map->AddEntry("Gloss", attribute | E::SCAT_FLOAT, 0, 12, 1, nullptr, 0, 0, nullptr, false);
    map->AddEntry("AB", op | E::SCAT_MATRIX4, 0 | (1 << 12) | (1u << 28), 13, 4, nullptr, 0, 0, nullptr, false);
    map->AddEntry("VS", op | E::SCAT_POINT4, 2 | (3 << 12) | (1u << 28), 17, 1, nullptr, 0, 0, nullptr, false);

    auto* wind = new NiFloatsExtraData;
    wind->SetArray(4, vector);
    geometry->AddExtraData("Wind", wind);
    auto* glow = new NiColorExtraData;
    glow->SetValue(tint[0], tint[1], tint[2], tint[3]);
    geometry->AddExtraData("Glow", glow);
    auto* gloss = new NiFloatExtraData;
    gloss->SetValue(fade);
    geometry->AddExtraData("Gloss", gloss);
    cache = new NiSCMExtraData(NiSCMExtraData::GetCacheName(), 3, 0);
    geometry->AddExtraData(NiSCMExtraData::GetCacheName(), cache);

    values = {{tint, 16, 0},     {world, 64, 1},     {&fade, 4, 5},  {tint, 16, 6},     {basisRows, 48, 7},
              {vector, 16, 10},  {tint, 16, 11},     {&fade, 4, 12}, {product, 64, 13}, {scaled, 16, 17}};
  }

  ~MapBench() {
    cache = nullptr;
    geometry = nullptr;
    program = nullptr;
    map = nullptr;
    factory = nullptr;
    NiSCMExtraData::ReleaseCacheName();
    NiEngineShutdown();
  }

  uint32_t SetAll() {
    cache->ResetReadPositions();
    return map->SetShaderConstants(program, geometry, nullptr, nullptr, nullptr, nullptr, nullptr, GeTransform{},
                                   GePoint3{}, 0, false);
  }
};

// The map's work done by hand: the two operators computed from their operands' data, the three
// attributes found by their interned names and read, each value in its register layout, the ten
// values handed to the program's setter. Its time in seconds.
[[gnu::noinline]] double PlainMapWork(MapBench& bench, const std::vector<NiShaderConstantMapEntry*>& operands,
                                      const std::vector<NiShaderConstantMapEntry*>& entries, int rounds) {
  const NiInternedString names[3] = {"Wind", "Glow", "Gloss"};
  NiD3DShaderProgram* setter = bench.program;
  auto* product = reinterpret_cast<D3DXMATRIX*>(bench.product);
  alignas(16) float fade[4], basis[12], gloss[4];
  const void* data[10] = {bench.tint, bench.world, fade, bench.tint, basis, nullptr, nullptr, gloss, product, bench.scaled};
  const double start = MapBenchSeconds();
  for (int i = 0; i < rounds; ++i) {
    D3DXMatrixMultiply(product, static_cast<const D3DXMATRIX*>(operands[0]->GetDataSource()),
                       static_cast<const D3DXMATRIX*>(operands[1]->GetDataSource()));
    const auto* vector = static_cast<const float*>(operands[2]->GetDataSource());
    const float scale = *static_cast<const float*>(operands[3]->GetDataSource());
    for (int k = 0; k < 4; ++k) bench.scaled[k] = vector[k] * scale;
    for (int k = 0; k < 4; ++k) fade[k] = bench.fade;
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 4; ++c) basis[r * 4 + c] = c < 3 ? bench.basis[r * 3 + c] : 0.0f;
    data[5] = static_cast<NiFloatsExtraData*>(bench.geometry->GetExtraData(names[0]))->GetArray();
    data[6] = static_cast<NiColorExtraData*>(bench.geometry->GetExtraData(names[1]))->GetValue();
    const float g = static_cast<NiFloatExtraData*>(bench.geometry->GetExtraData(names[2]))->GetValue();
    for (int k = 0; k < 4; ++k) gloss[k] = g;
    for (size_t v = 0; v < entries.size(); ++v) setter->SetShaderConstant(entries[v], data[v], 0);
    benchmark::ClobberMemory();
  }
  return MapBenchSeconds() - start;
}

void BM_ConstantMapAgainstCopies(benchmark::State& state) {
  MapBench bench;
  if (bench.SetAll() != 0) {
    state.SkipWithError("the map failed");
    return;
  }
  const int rounds = 200000;
  double mapTime = 0;
  double copyTime = 0;
  uint64_t warmAllocations = 0;
  alignas(16) float target[256 * 4];
  double plainTime = 0;
  // The ten set entries follow the four operands.
  std::vector<NiShaderConstantMapEntry*> operands, setEntries;
  for (uint32_t e = 0; e < 4; ++e) operands.push_back(bench.map->GetEntryAtIndex(e));
  for (uint32_t e = 4; e < bench.map->GetEntryCount(); ++e) setEntries.push_back(bench.map->GetEntryAtIndex(e));
  for (auto _ : state) {
    const uint64_t before = bench.allocator.allocations;
    double start = MapBenchSeconds();
    for (int i = 0; i < rounds; ++i) {
      bench.SetAll();
      benchmark::ClobberMemory();
    }
    mapTime += MapBenchSeconds() - start;
    warmAllocations += bench.allocator.allocations - before;
    start = MapBenchSeconds();
    for (int i = 0; i < rounds; ++i) {
      for (const MapBench::Value& v : bench.values) {
        std::memcpy(target + v.reg * 4, v.data, v.bytes);
        benchmark::ClobberMemory();
      }
    }
    copyTime += MapBenchSeconds() - start;
    benchmark::DoNotOptimize(target);
    plainTime += PlainMapWork(bench, operands, setEntries, rounds);
  }
  state.counters["map_ns_per_set"] = mapTime * 1e9 / double(rounds * state.iterations());
  state.counters["ratio_to_copy"] = mapTime / copyTime;
  state.counters["ratio_to_plain_work"] = mapTime / plainTime;  // aim <= 4.4
  state.counters["allocations_when_warm"] = double(warmAllocations);  // aim 0
}
BENCHMARK(BM_ConstantMapAgainstCopies)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
