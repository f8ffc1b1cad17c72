// Shader constants through the programs against the plain work they stand for: a resolved 4 x 4
// matrix entry against a transpose and copy, and 30 bones of three registers with an index
// list against copying their bytes; on the Direct3D stand-in's null device.
//
// Fair baselines: a set is a virtual call on the program that picks the entry's type among
// eleven, tests the entry, its table, the device and the data, and writes into the register
// shadow after testing the range and widening the changed range. The matrix is timed against a
// transpose reached through a virtual call into a range-tested register file
// (ratio_to_virtual_store, aim <= 2.5: the type pick and the four tests are the difference;
// ratio_to_plain, against the bare transpose and copy, is a figure: 9.5 before the rows were
// transposed straight into the shadow, 2.2 after). The bones follow their index list element
// by element, so they are timed against the same 30 listed elements gathered by hand
// (ratio_to_gather, aim <= 2; ratio_to_memcpy, against one copy of all their bytes, a figure:
// 6.7 while each set searched the table by name and copied twice, 2.1 after). The program checks
// every index against the data before it writes a register, which the bare gather does not: the
// same gather after the plainest check (the largest index below the element count) is the fair
// baseline (ratio_to_checked_gather, aim <= 1.5: the entry's resolve, the register range and the
// changed range are the difference).
#include <benchmark/benchmark.h>
#include <time.h>
#include <windows.h>

#include <d3d9.h>
#include <d3dx9.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "bench/scenegraph/dx9/renderer/DX9BenchDevice.h"
#include "scenegraph/dx9/renderer/NiD3DHLSLShaderProgram.h"
#include "scenegraph/dx9/renderer/NiD3DShaderProgramFactory.h"
#include "scenegraph/dx9/renderer/NiDX9ShaderConstantStore.h"
#include "scenegraph/dx9/renderer/NiShaderConstantMapEntry.h"

namespace {

constexpr char kBenchVertexProgram[] = R"(
float4x4 World;
float4x3 BoneMatrix3[30];
int Bone;
struct VSIn { float4 pos : POSITION; };
struct VSOut { float4 pos : POSITION; };
VSOut main(VSIn In)
{
    VSOut Out;
    Out.pos = mul(In.pos, World) + mul(In.pos, BoneMatrix3[Bone]).xyzz;
    return Out;
}
)";

// The plain form of a matrix set: a virtual call into a register file that tests the range,
// widens its changed range and stores the transposed rows.
struct MatrixSink {
  virtual ~MatrixSink() = default;
  virtual bool Set(uint32_t first, const D3DXMATRIX& m) = 0;
};

struct RegisterFileSink final : MatrixSink {
  alignas(16) float registers[256 * 4] = {};
  uint32_t low = 256;
  uint32_t high = 0;
  bool Set(uint32_t first, const D3DXMATRIX& m) override {
    if (first >= 256 || 4 > 256 - first) return false;
    low = std::min(low, first);
    high = std::max(high, first + 4);
    D3DXMATRIX transposed;
    D3DXMatrixTranspose(&transposed, &m);
    std::memcpy(registers + first * 4, &transposed, sizeof transposed);
    return true;
  }
};

// A renderer with its state cache over a null-mode device, the creators bound to it, and one
// HLSL vertex program.
struct ProgramBench : BenchDevice {
  NiPointer<NiDX9Renderer> renderer;
  NiDX9RenderStateCachePtr cache;
  NiD3DVertexShaderPtr program;

  ProgramBench() {
    renderer = new NiDX9Renderer;
    NiDX9RendererTestAccess::UseDevice(*renderer, device, D3DCREATE_HARDWARE_VERTEXPROCESSING);
    D3DCAPS9 caps{};
    device->GetDeviceCaps(&caps);
    cache = NiDX9RenderStateCache::Create(renderer, caps, true);
    NiDX9RendererTestAccess::UseRenderState(*renderer, cache);
    NiD3DShaderProgramFactory::RegisterBuiltInCreators();
    NiD3DShaderProgramFactory::AttachRenderer(renderer);
    program = NiD3DShaderProgramFactory::CreateVertexShaderFromBuffer(
        kBenchVertexProgram, sizeof kBenchVertexProgram - 1, "hlsl", "Bench", nullptr, "vs_3_0", nullptr, 0, false,
        false);
    pt::SetD3D9NullMode(true);
  }

  ~ProgramBench() {
    pt::SetD3D9NullMode(false);
    program = nullptr;
    NiD3DShaderProgramFactory::DetachRenderer();
    NiD3DShaderProgramFactory::RemoveBuiltInCreators();
    NiDX9RendererTestAccess::UseRenderState(*renderer, nullptr);
    cache = nullptr;
    renderer = nullptr;
  }
};

void BM_MatrixConstantAgainstTransposeAndCopy(benchmark::State& state) {
  ProgramBench bench;
  if (!bench.program) {
    state.SkipWithError("no program");
    return;
  }
  D3DXMATRIX world;
  for (int i = 0; i < 16; ++i) (&world._11)[i] = float(i);
  NiShaderConstantMapEntryPtr entry = new NiShaderConstantMapEntry;
  entry->SetKey("World");
  entry->SetFlags((NiShaderConstantMapEntry::SCM_DEFINED << 28) | NiShaderConstantMapEntry::SCAT_MATRIX4);
  bench.program->SetShaderConstant(entry, &world);  // resolves the register
  alignas(16) float target[16];
  const int rounds = 1000000;
  double programTime = 0;
  double plainTime = 0;
  double virtualTime = 0;
  RegisterFileSink sink;
  MatrixSink* sinkCall = &sink;
  benchmark::DoNotOptimize(sinkCall);
  for (auto _ : state) {
    double start = Seconds();
    for (int i = 0; i < rounds; ++i) {
      bench.program->SetShaderConstant(entry, &world);
      benchmark::ClobberMemory();
    }
    programTime += Seconds() - start;
    start = Seconds();
    for (int i = 0; i < rounds; ++i) {
      D3DXMATRIX transposed;
      D3DXMatrixTranspose(&transposed, &world);
      std::memcpy(target, &transposed, sizeof target);
      benchmark::DoNotOptimize(target);
      benchmark::ClobberMemory();
    }
    plainTime += Seconds() - start;
    start = Seconds();
    for (int i = 0; i < rounds; ++i) {
      benchmark::DoNotOptimize(sinkCall->Set(8, world));
      benchmark::ClobberMemory();
    }
    virtualTime += Seconds() - start;
  }
  state.counters["program_ns_per_set"] = programTime * 1e9 / double(rounds * state.iterations());
  state.counters["ratio_to_plain"] = programTime / plainTime;
  state.counters["ratio_to_virtual_store"] = programTime / virtualTime;  // aim <= 2.5
}
BENCHMARK(BM_MatrixConstantAgainstTransposeAndCopy)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_BoneArrayAgainstCopy(benchmark::State& state) {
  ProgramBench bench;
  if (!bench.program) {
    state.SkipWithError("no program");
    return;
  }
  constexpr uint32_t kBones = 30;
  constexpr uint32_t kRows = 3;
  std::vector<float> bones(kBones * kRows * 4);
  for (size_t i = 0; i < bones.size(); ++i) bones[i] = float(i);
  uint16_t order[kBones];
  for (uint16_t i = 0; i < kBones; ++i) order[i] = i;
  const NiShaderIndexList list{order, kBones};
  NiShaderConstantMapEntryPtr entry = new NiShaderConstantMapEntry;
  entry->SetKey("BoneMatrix3");
  entry->SetInternal(33);
  entry->SetFlags((NiShaderConstantMapEntry::SCM_DEFINED << 28) | NiShaderConstantMapEntry::SCAT_ARRAY);
  bench.program->SetShaderConstantArray(entry, bones.data(), kBones, kRows, &list);
  std::vector<float> target(bones.size());
  const int rounds = 200000;
  double programTime = 0;
  double copyTime = 0;
  double gatherTime = 0;
  double checkedTime = 0;
  const auto gather = [&] {
    for (uint32_t b = 0; b < kBones; ++b) {
      std::memcpy(target.data() + b * kRows * 4, bones.data() + size_t(list.indices[b]) * kRows * 4,
                  kRows * 4 * sizeof(float));
    }
  };
  for (auto _ : state) {
    double start = Seconds();
    for (int i = 0; i < rounds; ++i) {
      bench.program->SetShaderConstantArray(entry, bones.data(), kBones, kRows, &list);
      benchmark::ClobberMemory();
    }
    programTime += Seconds() - start;
    start = Seconds();
    for (int i = 0; i < rounds; ++i) {
      std::memcpy(target.data(), bones.data(), bones.size() * sizeof(float));
      benchmark::DoNotOptimize(target.data());
      benchmark::ClobberMemory();
    }
    copyTime += Seconds() - start;
    start = Seconds();
    for (int i = 0; i < rounds; ++i) {
      benchmark::DoNotOptimize(list.indices);
      gather();
      benchmark::DoNotOptimize(target.data());
      benchmark::ClobberMemory();
    }
    gatherTime += Seconds() - start;
    start = Seconds();
    for (int i = 0; i < rounds; ++i) {
      benchmark::DoNotOptimize(list.indices);
      uint32_t highest = 0;
      for (uint32_t b = 0; b < kBones; ++b) highest = std::max<uint32_t>(highest, list.indices[b]);
      if (highest < kBones) gather();
      benchmark::DoNotOptimize(target.data());
      benchmark::ClobberMemory();
    }
    checkedTime += Seconds() - start;
  }
  state.counters["program_ns_per_array"] = programTime * 1e9 / double(rounds * state.iterations());
  state.counters["ratio_to_memcpy"] = programTime / copyTime;
  state.counters["ratio_to_gather"] = programTime / gatherTime;                 // aim <= 2
  state.counters["ratio_to_checked_gather"] = programTime / checkedTime;  // aim <= 1.5
}
BENCHMARK(BM_BoneArrayAgainstCopy)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
