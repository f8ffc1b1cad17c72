// Shader constants through the programs against the plain work they stand for: a resolved 4 x 4
// matrix entry against a transpose and copy, and 30 bones of three registers with an index
// list against copying their bytes; on the Direct3D stand-in's null device.
#include <benchmark/benchmark.h>
#include <time.h>
#include <windows.h>

#include <d3d9.h>
#include <d3dx9.h>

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
  }
  state.counters["program_ns_per_set"] = programTime * 1e9 / double(rounds * state.iterations());
  state.counters["ratio_to_plain"] = programTime / plainTime;  // aim <= 2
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
  }
  state.counters["program_ns_per_array"] = programTime * 1e9 / double(rounds * state.iterations());
  state.counters["ratio_to_memcpy"] = programTime / copyTime;  // aim <= 2
}
BENCHMARK(BM_BoneArrayAgainstCopy)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
