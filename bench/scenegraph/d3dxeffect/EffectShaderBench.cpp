// 1,000 objects drawn through a two-pass effect's pipeline (pre-processing, the effect's passes,
// bindings, the state manager) against the same objects through the default shader, on the
// Direct3D stand-in's null device.
#include <benchmark/benchmark.h>
#include <time.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/d3d9/test/D3D9Test.h"
#include "platform/win32/PlatformTest.h"
#include "scenegraph/core/render/NiRenderRegisterClasses.h"
#include "scenegraph/core/render/NiRenderStateProperties.h"
#include "scenegraph/core/render/NiShaderFactory.h"
#include "scenegraph/core/system/NiSystem.h"
#include "scenegraph/d3dxeffect/NiD3DXEffectShader.h"
#include "scenegraph/d3dxeffect/NiD3DXEffectShaderLibrary.h"
#include "scenegraph/d3dxeffect/NiD3DXEffectLoader.h"
#include "scenegraph/d3dxeffect/NiD3DXEffectFile.h"
#include "scenegraph/dx9/renderer/NiDX9Renderer.h"
#include "scenegraph/dx9/renderer/NiDX9SystemInfo.h"

namespace effect_shader_bench {

namespace pt = platform::test;

constexpr uint32_t kObjects = 1000;

const char* const kEffect =
    "float4x4 WorldViewProj : WORLDVIEWPROJECTION;\n"
    "float4 Tint = {1, 1, 1, 1};\n"
    "float4 VS(float4 p : POSITION) : POSITION { return mul(p, WorldViewProj); }\n"
    "float4 PS() : COLOR0 { return Tint; }\n"
    "technique Water\n"
    "{\n"
    "  pass P0 { VertexShader = compile vs_2_0 VS(); PixelShader = compile ps_2_0 PS(); }\n"
    "  pass P1 { VertexShader = compile vs_2_0 VS(); PixelShader = compile ps_2_0 PS(); }\n"
    "}\n";

double Seconds() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

LRESULT CALLBACK BenchProc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProcW(h, m, w, l); }

// One object through a shader's pipeline, every pass.
void Draw(NiShader* shader, const NiPropertyState* properties, const NiDynamicEffectState* effects) {
  const GeTransform world;
  const NiBoundSphere bound;
  shader->PreProcessPipeline(nullptr, nullptr, nullptr, nullptr, properties, effects, world, bound);
  shader->UpdatePasses(nullptr, nullptr, nullptr, nullptr, properties, effects, world, bound);
  uint32_t left = shader->FirstPass();
  while (left) {
    shader->SetupPassStates(nullptr, nullptr, nullptr, nullptr, properties, effects, world, bound);
    shader->SetupTransformations(nullptr, nullptr, nullptr, nullptr, properties, effects, world, bound);
    shader->SetupShaderPrograms(nullptr, nullptr, nullptr, nullptr, properties, effects, world, bound);
    shader->PostRender(nullptr, nullptr, nullptr, nullptr, properties, effects, world, bound);
    left = shader->NextPass();
  }
  shader->RestoreObjectState(nullptr, nullptr, nullptr, nullptr, properties, effects, world, bound);
}

void BM_EffectShaderDraw(benchmark::State& state) {
  NiRenderInstallStartupHooks();
  NiEngineStartup(nullptr);
  pt::ResetD3D9();
  pt::ClearDllOverrides();
  pt::UseInProcessD3D9();
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = BenchProc;
  wc.lpszClassName = u"GEEFFECTBENCH";
  RegisterClassExW(&wc);
  HWND window = CreateWindowExW(0, u"GEEFFECTBENCH", u"", 0x02CB0000, 0, 0, 64, 64, nullptr, nullptr, nullptr, nullptr);
  for (D3DFORMAT f : {D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_A1R5G5B5, D3DFMT_X1R5G5B5, D3DFMT_R5G6B5}) {
    NiDX9SystemInfo::AddDisplayFormat(f);
  }
  NiDX9Renderer::CreateDirect3D();
  NiPointer<NiDX9Renderer> renderer = new NiDX9Renderer;
  bool created;
  {
    NiRecursiveLockGuard hold(NiDX9Renderer::RendererCreationLock());
    created = renderer->Initialize(16, 16, 0x60, window, window, 0, NiDX9Renderer::DEVDESC_HAL_HWVERTEX, 0,
                                   D3DFMT_UNKNOWN, 0, 0, 0, 1, 0);
  }
  char pattern[] = "/tmp/geeffectbenchXXXXXX";
  const std::string dir = mkdtemp(pattern) ? pattern : "";
  const std::string path = dir + "/water.fx";
  std::ofstream(path, std::ios::binary) << kEffect;
  EffectShaderLibraryStart();
  {
    NiPointer<NiShaderFactory> factory = NiShaderFactory::GetInstance() ? nullptr : new NiShaderFactory;
    NiPointer<NiD3DXEffectShaderLibrary> library = new GeD3DXEffectShaderLibrary;
    library->SetRenderer(renderer);
    NiD3DXEffectFile* file = created ? NiD3DXEffectLoader::LoadEffectFile(path.c_str()) : nullptr;
    if (file) library->AddEffectFile(file);
    NiShader* effect = file ? library->GetShader(renderer, "Water", 0) : nullptr;
    NiShader* fallback = created ? renderer->GetDefaultShader() : nullptr;
    if (!effect || !fallback || !effect->Initialize()) {
      state.SkipWithError("no renderer or effect");
    } else {
      NiPropertyStatePtr properties = new NiPropertyState;
      NiDynamicEffectStatePtr effects = new NiDynamicEffectState;
      for (uint32_t o = 0; o < 10; ++o) {
        Draw(effect, properties, effects);
        Draw(fallback, properties, effects);
      }
      pt::SetD3D9NullMode(true);
      double effectTime = 0;
      double defaultTime = 0;
      for (auto _ : state) {
        double start = Seconds();
        for (uint32_t o = 0; o < kObjects; ++o) Draw(effect, properties, effects);
        effectTime += Seconds() - start;
        start = Seconds();
        for (uint32_t o = 0; o < kObjects; ++o) Draw(fallback, properties, effects);
        defaultTime += Seconds() - start;
      }
      pt::SetD3D9NullMode(false);
      state.counters["ns_per_object"] = effectTime * 1e9 / double(kObjects * state.iterations());
      state.counters["ratio_to_default_shader"] = effectTime / defaultTime;  // aim <= 3
    }
    library = nullptr;
    factory = nullptr;
  }
  EffectShaderLibraryStop();
  std::filesystem::remove_all(dir);
  renderer = nullptr;
  NiDX9SystemInfo::Release();
  pt::ClearDllOverrides();
  pt::ResetD3D9();
  NiEngineShutdown();
}
BENCHMARK(BM_EffectShaderDraw)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace effect_shader_bench
