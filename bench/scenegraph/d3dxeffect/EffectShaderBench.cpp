// 1,000 objects drawn through a two-pass effect's pipeline (pre-processing, the effect's passes,
// bindings, the state manager) against the same objects through the default shader's pipeline
// (one base-map pass rebuilt per object), on the Direct3D stand-in's null device.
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
#include "scenegraph/dx9/renderer/NiD3DDefaultShader.h"
#include "scenegraph/dx9/renderer/NiD3DStage.h"
#include "scenegraph/dx9/renderer/NiD3DStateGroup.h"
#include "scenegraph/dx9/renderer/NiDX9SystemInfo.h"
#include "scenegraph/dx9/renderer/NiGeometryBufferData.h"
#include "scenegraph/dx9/renderer/NiVBRegion.h"
#include "scenegraph/core/render/NiTexturingProperty.h"
#include "scenegraph/core/render/NiPixelData.h"

namespace effect_shader_bench {

namespace pt = platform::test;

constexpr uint32_t kObjects = 1000;

// GetShader below asks for this technique by its name, Water. Its two passes are the same, so an
// effect object goes through the pass loop in Draw twice.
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

// Wall-clock time, so time that other threads take on the core counts too; only the difference
// between two readings means anything.
double Seconds() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

LRESULT CALLBACK BenchProc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProcW(h, m, w, l); }

// One object through a shader's pipeline, every pass.
void Draw(NiShader* shader, NiGeometryBufferData* buffer, const NiPropertyState* properties,
          const NiDynamicEffectState* effects) {
  const GeTransform world;
  const NiBoundSphere bound;
  shader->PreProcessPipeline(nullptr, nullptr, nullptr, buffer, properties, effects, world, bound);
  shader->UpdatePasses(nullptr, nullptr, nullptr, buffer, properties, effects, world, bound);
  // A zero from FirstPass or NextPass ends the loop, so a shader without passes goes straight to
  // RestoreObjectState. Draw issues no draw call of its own between the set-up calls and
  // PostRender: what gets timed is the work around a draw.
  uint32_t left = shader->FirstPass();
  while (left) {
    shader->SetupPassStates(nullptr, nullptr, nullptr, buffer, properties, effects, world, bound);
    shader->SetupTransformations(nullptr, nullptr, nullptr, buffer, properties, effects, world, bound);
    shader->SetupShaderPrograms(nullptr, nullptr, nullptr, buffer, properties, effects, world, bound);
    shader->PostRender(nullptr, nullptr, nullptr, buffer, properties, effects, world, bound);
    left = shader->NextPass();
  }
  shader->RestoreObjectState(nullptr, nullptr, nullptr, buffer, properties, effects, world, bound);
}

void BM_EffectShaderDraw(benchmark::State& state) {
  NiRenderInstallStartupHooks();
  NiEngineStartup(nullptr);
  pt::ResetD3D9();
  pt::ClearDllOverrides();
  pt::UseInProcessD3D9();
  // The pools and generators are set up before the renderer exists and shut down after it is gone,
  // so that passes and stages still in use until then have a pool to return to.
  NiD3DStateGroup::InitializeGroupPools();
  NiD3DStageStateBlock::InitializeBlockPool();
  NiD3DRenderPass::InitializePool();
  NiD3DStage::InitializeStagePool();
  NiD3DDefaultShader::InitGenerators();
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
  // mkdtemp replaces the six X's in place with a unique suffix and creates the directory, which is
  // why pattern is a writable array.
  const std::string dir = mkdtemp(pattern) ? pattern : "";
  const std::string path = dir + "/water.fx";
  // The stream is a temporary destroyed at the end of the statement, so the file is flushed and
  // closed before LoadEffectFile opens it.
  std::ofstream(path, std::ios::binary) << kEffect;
  EffectShaderLibraryStart();
  {
    // Makes a factory only if none is registered yet; otherwise this pointer stays null and
    // clearing it later leaves the existing one alone.
    NiPointer<NiShaderFactory> factory = NiShaderFactory::GetInstance() ? nullptr : new NiShaderFactory;
    NiPointer<NiD3DXEffectShaderLibrary> library = new GeD3DXEffectShaderLibrary;
    library->SetRenderer(renderer);
    // Failure travels as null: without a renderer no file is loaded, without a file no shader is
    // looked up, and the test below catches both before Initialize is called on the effect.
    NiD3DXEffectFile* file = created ? NiD3DXEffectLoader::LoadEffectFile(path.c_str()) : nullptr;
    if (file) library->AddEffectFile(file);
    NiShader* effect = file ? library->GetShader(renderer, "Water", 0) : nullptr;
    NiShader* fallback = created ? renderer->GetDefaultShader() : nullptr;
    if (!effect || !fallback || !effect->Initialize()) {
      state.SkipWithError("no renderer or effect");
    } else {
      // One base map: one default pass.
      NiPropertyStatePtr properties = new NiPropertyState;
      NiTexturingPropertyPtr texturing = new NiTexturingProperty;
      texturing->SetMap(NiTexturingProperty::BASE_INDEX,
                        new NiTexturingProperty::Map(NiSourceTexture::Create(new NiPixelData(4, 4, NiPixelFormatDesc::RGBA32)), 0));
      properties->SetProperty(texturing);
      NiDynamicEffectStatePtr effects = new NiDynamicEffectState;
      // Declared before buffer so that it outlives it: locals are destroyed in reverse order, and
      // buffer is handed the region's address.
      NiVBRegion region;
      region.m_pkVB = reinterpret_cast<IDirect3DVertexBuffer9*>(&region);
      NiGeometryBufferData buffer;
      buffer.SetStreamCount(1);
      buffer.SetRegion(0, &region);
      // Stores 1 in the field that starts at TEXTURE_SET_SHIFT and leaves every other flag bit
      // zero.
      buffer.m_uiFlags = 1u << NiGeometryBufferData::TEXTURE_SET_SHIFT;
      // Ten untimed objects through each shader, with null mode still off, take first-use work out
      // of the measurement.
      for (uint32_t o = 0; o < 10; ++o) {
        Draw(effect, &buffer, properties, effects);
        Draw(fallback, &buffer, properties, effects);
      }
      pt::SetD3D9NullMode(true);
      double effectTime = 0;
      double defaultTime = 0;
      for (auto _ : state) {
        double start = Seconds();
        // Every object uses the same buffer, properties and effects, so the loop measures the
        // pipeline's repeated cost and not the cost of changing data.
        for (uint32_t o = 0; o < kObjects; ++o) Draw(effect, &buffer, properties, effects);
        effectTime += Seconds() - start;
        start = Seconds();
        for (uint32_t o = 0; o < kObjects; ++o) Draw(fallback, &buffer, properties, effects);
        defaultTime += Seconds() - start;
      }
      pt::SetD3D9NullMode(false);
      // Fifty iterations of 1,000 objects make 50,000, so a total of 0.05 s gives 1,000 ns per
      // object, both effect passes included.
      state.counters["ns_per_object"] = effectTime * 1e9 / double(kObjects * state.iterations());
      state.counters["ratio_to_default_shader"] = effectTime / defaultTime;  // aim <= 3
      // The default shader comes from the renderer and is still there after this block, so the
      // passes it built for these local properties are released by hand.
      static_cast<NiD3DShader*>(fallback)->ReleasePasses();
      buffer.SetRegion(0, nullptr);
    }
    // The order counts: the library goes while the renderer it was given is still alive, and
    // before EffectShaderLibraryStop.
    library = nullptr;
    factory = nullptr;
  }
  EffectShaderLibraryStop();
  std::filesystem::remove_all(dir);
  renderer = nullptr;
  NiDX9SystemInfo::Release();
  NiD3DDefaultShader::ShutdownGenerators();
  NiD3DRenderPass::ShutdownPool();
  NiD3DStage::ShutdownStagePool();
  NiD3DStageStateBlock::ShutdownBlockPool();
  NiD3DStateGroup::ShutdownGroupPools();
  pt::ClearDllOverrides();
  pt::ResetD3D9();
  NiEngineShutdown();
}
BENCHMARK(BM_EffectShaderDraw)->Unit(benchmark::kMillisecond)->Iterations(50);

}  // namespace effect_shader_bench
