// Packing interleaved vertices element by element through the Direct3D 10 conversion table,
// against copying the bytes it writes (a figure) and against the same interleave by one plain loop
// over the vertices (the fair baseline: the same reads, conversions and writes).
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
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
  // The same vertices by one plain loop: position, normal, the colour's four floats saturated and
  // rounded to bytes in memory order, two texture sets.
  std::vector<uint8_t> plainTarget(target.size());
  auto interleave = [&] {
    uint8_t* out = plainTarget.data();
    for (uint32_t v = 0; v < total; ++v, out += stride) {
      std::memcpy(out, &positions[size_t(v) * 3], 12);
      std::memcpy(out + 12, &normals[size_t(v) * 3], 12);
      for (int k = 0; k < 4; ++k) {
        const float scaled = std::clamp(colours[size_t(v) * 4 + size_t(k)] * 255.0f, 0.0f, 255.0f);
        out[24 + k] = uint8_t(scaled + 0.5f);
      }
      std::memcpy(out + 28, &uv0[size_t(v) * 2], 8);
      std::memcpy(out + 36, &uv1[size_t(v) * 2], 8);
    }
  };
  double packTime = 0, copyTime = 0, plainTime = 0;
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
    start = Seconds();
    interleave();
    benchmark::DoNotOptimize(plainTarget.data());
    benchmark::ClobberMemory();
    plainTime += Seconds() - start;
  }
  NiD3D10ConverterTable::Destroy();
  state.counters["ratio_to_memcpy"] = packTime / copyTime;  // a figure (aim <= 4 until 30 Dec)
  state.counters["ratio_to_plain_interleave"] = packTime / plainTime;  // aim <= 2 (five strided passes over the target against one)
}
BENCHMARK(BM_PackVerticesAgainstMemcpy)->Unit(benchmark::kMillisecond)->Iterations(100);

}  // namespace converterbench
}  // namespace
