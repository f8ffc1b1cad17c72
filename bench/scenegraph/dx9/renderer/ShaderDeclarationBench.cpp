// Packing a stream through a shader declaration, element by element, against copying the
// bytes it writes, on the Direct3D stand-in's null device.
#include <benchmark/benchmark.h>
#include <cstring>
#include <vector>

#include "bench/scenegraph/dx9/renderer/DX9BenchDevice.h"
#include "scenegraph/core/geometry/NiTriShapeData.h"
#include "scenegraph/dx9/renderer/NiDX9GeometryDataManager.h"
#include "scenegraph/dx9/renderer/NiDX9ShaderDeclaration.h"
#include "scenegraph/dx9/renderer/NiGeometryBufferData.h"

namespace {
namespace declarationbench {

// A renderer over the device with its caps and geometry managers, the semantic names and the
// conversion table; the benchmark switches the device to null mode once its declaration is
// built.
struct DeclarationRig : BenchDevice {
  NiPointer<NiDX9Renderer> renderer;

  DeclarationRig() {
    renderer = new NiDX9Renderer;
    NiDX9RendererTestAccess::UseDevice(*renderer, device, D3DCREATE_HARDWARE_VERTEXPROCESSING);
    renderer->InitDeviceCaps();
    NiDX9RendererTestAccess::MakeGeometryManagers(*renderer);
    NiShaderDeclaration::CreateSemanticNames();
    NiD3DShaderDeclaration::InitializeConversions();
  }
  ~DeclarationRig() {
    pt::SetD3D9NullMode(false);
    NiD3DShaderDeclaration::ShutdownConversions();
    renderer = nullptr;
    NiShaderDeclaration::ReleaseSemanticNames();
  }
};

template <class T>
T* Repeated(size_t n, T value) {
  T* a = NiAlloc<T>(n);
  for (size_t i = 0; i < n; ++i) a[i] = value;
  return a;
}

// 100k vertices of position, normal, D3DCOLOR and two sets (44 bytes) in two meshes (a mesh
// holds at most 65535), packed into their chips through lock and unlock, and into a
// destination of the caller's.
void BM_PackStreamOf100kAgainstMemcpy(benchmark::State& state) {
  DeclarationRig rig;
  NiDX9GeometryDataManager* gdm = rig.renderer->GetGeometryDataManager();
  if (!gdm) {
    state.SkipWithError("no geometry managers");
    return;
  }
  NiPointer<NiDX9ShaderDeclaration> declaration = NiDX9ShaderDeclaration::Create(rig.renderer, 5, 1);
  declaration->SetEntryByParameter(0, NiShaderDeclaration::SHADERPARAM_NI_POSITION, NiShaderDeclaration::SPTYPE_FLOAT3);
  declaration->SetEntryByParameter(1, NiShaderDeclaration::SHADERPARAM_NI_NORMAL, NiShaderDeclaration::SPTYPE_FLOAT3);
  declaration->SetEntryByParameter(2, NiShaderDeclaration::SHADERPARAM_NI_COLOR, NiShaderDeclaration::SPTYPE_UBYTECOLOR);
  declaration->SetEntryByParameter(3, NiShaderDeclaration::SHADERPARAM_NI_TEXCOORD0, NiShaderDeclaration::SPTYPE_FLOAT2);
  declaration->SetEntryByParameter(4, NiShaderDeclaration::SHADERPARAM_NI_TEXCOORD0 + 1,
                                   NiShaderDeclaration::SPTYPE_FLOAT2);
  const uint32_t stride = declaration->GetVertexStride(0);
  pt::SetD3D9NullMode(true);
  const uint16_t n = 50000;
  NiPointer<NiGeometryData> meshes[2];
  NiVBRegion* chips[2] = {};
  for (int m = 0; m < 2; ++m) {
    meshes[m] = new NiTriShapeData(n, Repeated(n, GePoint3{1, 2, 3}), Repeated(n, GePoint3{0, 0, 1}),
                                   Repeated(n, NiColorA{0.5f, 0.5f, 0.5f, 1}),
                                   Repeated(size_t{n} * 2, NiTexCoord{0.25f, 0.75f}), 2, 0, 0, nullptr);
    meshes[m]->SetConsistency(NiGeometryData::STATIC);
    gdm->AddGeometryToGroup(gdm->GetGroup(NiDX9GeometryDataManager::UNSHARED), meshes[m], nullptr);
    auto* buffer = static_cast<NiGeometryBufferData*>(meshes[m]->GetRendererData());
    buffer->SetStreamCount(1);
    buffer->m_uiVertexCount = n;
    chips[m] = declaration->PackStream(meshes[m], nullptr, nullptr, 0xFF, nullptr, 0, nullptr);
  }
  if (!chips[0] || !chips[1]) {
    state.SkipWithError("no chips");
    return;
  }
  const size_t bytes = size_t{2} * n * stride;
  std::vector<uint8_t> source(bytes, 1), target(bytes);
  double packTime = 0, directTime = 0, copyTime = 0;
  for (auto _ : state) {
    double start = Seconds();
    for (int m = 0; m < 2; ++m)
      benchmark::DoNotOptimize(declaration->PackStream(meshes[m], nullptr, nullptr, 0xFF, chips[m], 0, nullptr));
    packTime += Seconds() - start;
    start = Seconds();
    for (int m = 0; m < 2; ++m)
      benchmark::DoNotOptimize(declaration->PackStream(meshes[m], nullptr, nullptr, 0xFF, chips[m], 0,
                                                       target.data() + m * bytes / 2));
    directTime += Seconds() - start;
    start = Seconds();
    std::memcpy(target.data(), source.data(), bytes);
    benchmark::DoNotOptimize(target.data());
    benchmark::ClobberMemory();
    copyTime += Seconds() - start;
  }
  for (int m = 0; m < 2; ++m) gdm->RemoveGeometry(meshes[m], nullptr);
  state.counters["ratio_to_memcpy"] = packTime / copyTime;  // aim <= 4
  // Written straight into a destination: no lock, no scratch copy in or out.
  state.counters["direct_ratio_to_memcpy"] = directTime / copyTime;
}
BENCHMARK(BM_PackStreamOf100kAgainstMemcpy)->Unit(benchmark::kMillisecond)->Iterations(100);

}  // namespace declarationbench
}  // namespace
