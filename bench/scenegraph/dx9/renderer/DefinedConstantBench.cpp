// A constant map of ten predefined entries (three matrices, material colours, fog, time)
// evaluated for an object, against computing the same values directly with the same matrix
// helpers and copying them into the registers.
//
// Fair baseline: the map hands each value to the program through its virtual setter, one call
// an entry, where the direct copy writes the registers in place. It is timed against the same
// values computed directly and handed to the same program's setter for the same ten entries
// (ratio_to_direct_setter, aim <= 3); ratio_to_direct, against the copies in place, is a
// figure (3.1-4.2 at load 12-27).
#include <benchmark/benchmark.h>
#include <d3dx9.h>

#include <cmath>
#include <cstring>

#include "bench/scenegraph/dx9/renderer/DX9BenchDevice.h"
#include "scenegraph/core/geometry/NiGeometry.h"
#include "scenegraph/core/object/NiExtraDataKinds.h"
#include "scenegraph/core/render/NiRenderRegisterClasses.h"
#include "scenegraph/core/render/NiRenderStateProperties.h"
#include "scenegraph/core/render/NiSimpleProperties.h"
#include "scenegraph/dx9/renderer/NiD3DShaderConstantMap.h"
#include "scenegraph/dx9/renderer/NiD3DShaderProgram.h"

namespace {
namespace defined_bench {

// Copies each value into its register block, as many registers as the entry holds.
class CopyingProgram : public NiD3DShaderProgram {
public:
  CopyingProgram() : NiD3DShaderProgram(nullptr, PROGRAM_VERTEX) {}
  bool SetShaderConstant(NiShaderConstantMapEntry* entry, const void* data, uint32_t) override {
    std::memcpy(registers + entry->GetShaderRegister() * 4, data, size_t(entry->GetRegisterCount()) * 16);
    return true;
  }
  alignas(16) float registers[64 * 4];
};

struct Hooks {
  Hooks() { NiRenderInstallStartupHooks(); }
};

struct DefinedBench : Hooks, BenchDevice {
  NiPointer<NiDX9Renderer> renderer;
  NiDX9RenderStateCachePtr cache;
  NiPointer<NiD3DShaderConstantMap> map;
  NiPointer<CopyingProgram> program;
  NiPointer<NiTriShape> geometry;
  NiPointer<NiPropertyState> properties;
  NiPointer<NiMaterialProperty> material;
  NiPointer<NiFogProperty> fog;
  D3DXMATRIX world, view, proj;
  NiInternedString timeName;

  DefinedBench() {
    renderer = new NiDX9Renderer;
    NiDX9RendererTestAccess::UseDevice(*renderer, device, D3DCREATE_HARDWARE_VERTEXPROCESSING);
    D3DCAPS9 caps{};
    device->GetDeviceCaps(&caps);
    cache = NiDX9RenderStateCache::Create(renderer, caps, true);
    NiDX9RendererTestAccess::UseRenderState(*renderer, cache);
    cache->SetCameraNearAndFar(1.0f, 500.0f);
    cache->SetMaxFogValue(0.8f);
    D3DXMatrixIdentity(&world);
    world._41 = 3;
    world._11 = 2;
    D3DXMatrixIdentity(&view);
    view._43 = 10;
    view._12 = 0.5f;
    D3DXMatrixIdentity(&proj);
    proj._34 = 1;
    proj._44 = 0;
    proj._43 = -1;
    NiDX9RendererTestAccess::SetTransforms(*renderer, world, view, proj);
    map = new NiD3DShaderConstantMap(renderer);
    const char* const keys[10] = {"WorldViewProj",    "World",    "InvWorldView", "MaterialDiffuse", "MaterialAmbient",
                                  "MaterialSpecular", "FogColor", "FogNearFar",   "time",            "sin_time"};
    const int32_t regs[10] = {0, 4, 8, 12, 13, 14, 15, 16, 17, 18};
    for (int i = 0; i < 10; ++i) map->AddDefinedEntry(keys[i], 0, regs[i], nullptr);
    program = new CopyingProgram;
    geometry = new NiTriShape;
    timeName = NiInternedString("NDL_UpdateTime");
    geometry->AddExtraData("NDL_UpdateTime", new NiFloatExtraData(1.25f));
    properties = new NiPropertyState;
    material = new NiMaterialProperty;
    material->SetDiffuseColor(NiColor{0.5f, 0.25f, 1});
    material->SetAmbientColor(NiColor{0.2f, 0.2f, 0.2f});
    fog = new NiFogProperty;
    fog->SetDepth(0.5f);
    properties->SetProperty(material);
    properties->SetProperty(fog);
    pt::SetD3D9NullMode(true);
  }
  ~DefinedBench() {
    pt::SetD3D9NullMode(false);
    properties = nullptr;
    material = nullptr;
    fog = nullptr;
    geometry = nullptr;
    timeName = NiInternedString();
    program = nullptr;
    map = nullptr;
    cache = nullptr;
    renderer = nullptr;
  }

  uint32_t SetAll() {
    return map->SetShaderConstants(program, geometry, nullptr, nullptr, nullptr, properties, nullptr, GeTransform{},
                                   GePoint3{}, 0, false);
  }

  // The same ten values computed directly and handed to the program's setter, one call an entry.
  void DirectThroughSetter(NiShaderConstantMapEntry* const (&entries)[10]) {
    alignas(16) float values[76];
    Direct(values);
    static constexpr int kAt[10] = {0, 16, 32, 48, 52, 56, 60, 64, 68, 72};
    NiD3DShaderProgram* setter = program;
    for (int i = 0; i < 10; ++i) setter->SetShaderConstant(entries[i], values + kAt[i], 0);
  }

  // The same ten values computed in place: the products and inverse, the colours, the fog range
  // and the time read from the object.
  void Direct(float* registers) {
    D3DXMATRIX m, wv;
    D3DXMatrixMultiply(&wv, &world, &view);
    D3DXMatrixMultiply(&m, &wv, &proj);
    std::memcpy(registers, &m._11, 64);
    std::memcpy(registers + 16, &world._11, 64);
    D3DXMatrixMultiply(&wv, &world, &view);  // each value on its own, as the map computes it
    D3DXMatrixInverse(&m, nullptr, &wv);
    std::memcpy(registers + 32, &m._11, 64);
    const float alpha = material->GetAlpha();
    const NiColor* colours[3] = {&material->GetDiffuseColor(), &material->GetAmbientColor(),
                                 &material->GetSpecularColor()};
    for (int i = 0; i < 3; ++i) {
      const float v[4] = {colours[i]->r, colours[i]->g, colours[i]->b, alpha};
      std::memcpy(registers + 48 + i * 4, v, 16);
    }
    const NiColor& c = fog->GetFogColor();
    const float fogColour[4] = {c.r, c.g, c.b, 0};
    std::memcpy(registers + 60, fogColour, 16);
    const float d = (cache->GetCameraFar() - cache->GetCameraNear()) * fog->GetDepth();
    const float nearFar[4] = {cache->GetCameraFar() - d, cache->GetCameraFar() + d * cache->GetFogEndFactor(), 0, 0};
    std::memcpy(registers + 64, nearFar, 16);
    auto* time = NiDynamicCast<NiFloatExtraData>(geometry->GetExtraData(timeName));
    const float t = time ? time->GetValue() : 0.0f;
    const float s = static_cast<float>(std::sin(double(t)));
    const float times[8] = {t, t, t, t, s, s, s, s};
    std::memcpy(registers + 68, times, 32);
  }
};

void BM_DefinedConstantsAgainstDirectValues(benchmark::State& state) {
  DefinedBench bench;
  if (bench.SetAll() != 0) {
    state.SkipWithError("the map failed");
    return;
  }
  const int rounds = 100000;
  double mapTime = 0;
  double directTime = 0;
  double setterTime = 0;
  alignas(16) float target[64 * 4];
  NiShaderConstantMapEntry* entries[10];
  for (uint32_t i = 0; i < 10; ++i) entries[i] = bench.map->GetEntryAtIndex(i);
  for (auto _ : state) {
    double start = Seconds();
    for (int i = 0; i < rounds; ++i) {
      bench.SetAll();
      benchmark::ClobberMemory();
    }
    mapTime += Seconds() - start;
    start = Seconds();
    for (int i = 0; i < rounds; ++i) {
      bench.Direct(target);
      benchmark::ClobberMemory();
    }
    directTime += Seconds() - start;
    benchmark::DoNotOptimize(target);
    start = Seconds();
    for (int i = 0; i < rounds; ++i) {
      bench.DirectThroughSetter(entries);
      benchmark::ClobberMemory();
    }
    setterTime += Seconds() - start;
  }
  state.counters["map_ns_per_object"] = mapTime * 1e9 / double(rounds * state.iterations());
  state.counters["ratio_to_direct"] = mapTime / directTime;
  state.counters["ratio_to_direct_setter"] = mapTime / setterTime;  // aim <= 3
}
BENCHMARK(BM_DefinedConstantsAgainstDirectValues)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace defined_bench
}  // namespace
