// Packing interleaved vertices element by element through the Direct3D 10 conversion table,
// against copying the bytes it writes.
#include <benchmark/benchmark.h>

#include <time.h>

#include <cstring>
#include <vector>

#include "scenegraph/d3d10/NiD3D10ConverterTable.h"

namespace {
namespace converterbench {

double Seconds() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

struct Element {
  uint16_t type;
  uint16_t format;
  uint32_t sourceSize;
  uint32_t destinationSize;
  const std::vector<float>* source;
};

// 100k vertices (two runs of 50,000: vertex counts are 16-bit) of position, normal, a colour
// from four floats and two texture sets: 44 bytes a vertex.
void BM_PackVerticesAgainstMemcpy(benchmark::State& state) {
  NiD3D10ConverterTable::Create();
  const uint32_t run = 50000, runs = 2, total = run * runs;
  const std::vector<float> positions(size_t(total) * 3, 1.5f), normals(size_t(total) * 3, 0.25f);
  const std::vector<float> colours(size_t(total) * 4, 0.5f), uv0(size_t(total) * 2, 0.75f), uv1(size_t(total) * 2, 0.125f);
  const Element elements[] = {
      {NiVertexConversion::FLOAT3, 3, 12, 12, &positions},  {NiVertexConversion::FLOAT3, 3, 12, 12, &normals},
      {NiVertexConversion::D3DCOLOR, 4, 16, 4, &colours},   {NiVertexConversion::FLOAT2, 2, 8, 8, &uv0},
      {NiVertexConversion::FLOAT2, 2, 8, 8, &uv1},
  };
  const uint32_t stride = 44;
  std::vector<uint8_t> target(size_t(total) * stride), copySource(target.size(), 1);
  // Every element of `count` vertices from vertex `first` on.
  auto pack = [&](uint32_t first, uint32_t count) {
    uint32_t offset = 0;
    for (const Element& e : elements) {
      NiVertexConversion c;
      c.destinationType = e.type;
      c.sourceFormat = e.format;
      c.vertexCount = uint16_t(count);
      c.source = reinterpret_cast<const uint8_t*>(e.source->data()) + size_t(first) * e.sourceSize;
      c.sourceElementSize = c.sourceStride = e.sourceSize;
      c.sourceBytes = uint64_t(total - first) * e.sourceSize;
      c.destinationElementSize = e.destinationSize;
      c.destinationStride = stride;
      c.destination = target.data() + size_t(first) * stride + offset;
      c.destinationBytes = target.size() - (size_t(first) * stride + offset);
      benchmark::DoNotOptimize(NiD3D10ConverterTable::Convert(c));
      offset += e.destinationSize;
    }
  };
  double packTime = 0, copyTime = 0;
  for (auto _ : state) {
    double start = Seconds();
    for (uint32_t r = 0; r < runs; ++r) pack(r * run, run);
    benchmark::ClobberMemory();
    packTime += Seconds() - start;
    start = Seconds();
    std::memcpy(target.data(), copySource.data(), target.size());
    benchmark::DoNotOptimize(target.data());
    benchmark::ClobberMemory();
    copyTime += Seconds() - start;
  }
  NiD3D10ConverterTable::Destroy();
  state.counters["ratio_to_memcpy"] = packTime / copyTime;  // aim <= 4
}
BENCHMARK(BM_PackVerticesAgainstMemcpy)->Unit(benchmark::kMillisecond)->Iterations(100);

}  // namespace converterbench
}  // namespace
