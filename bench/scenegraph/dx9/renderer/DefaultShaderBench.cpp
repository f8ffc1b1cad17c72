// The default shader's passes rebuilt for 10000 objects (base, dark, two projected lights, fog)
// against as many pass and stage take/return cycles of the pools, on the Direct3D stand-in's
// null device. Once warm the rebuild takes nothing new from the heap: the pools do not grow.
#include <benchmark/benchmark.h>
#include <time.h>
#include <windows.h>

#include <d3d9.h>

#include "platform/d3d9/test/D3D9Test.h"
#include "platform/win32/PlatformTest.h"
#include "scenegraph/core/effects/NiTextureEffect.h"
#include "scenegraph/core/render/NiRenderRegisterClasses.h"
#include "scenegraph/core/render/NiRenderStateProperties.h"
#include "scenegraph/core/render/NiSimpleProperties.h"
#include "scenegraph/core/render/NiTexturingProperty.h"
#include "scenegraph/core/system/NiSystem.h"
#include "scenegraph/dx9/renderer/NiD3DDefaultShader.h"
#include "scenegraph/dx9/renderer/NiD3DStage.h"
#include "scenegraph/dx9/renderer/NiD3DStateGroup.h"
#include "scenegraph/dx9/renderer/NiDX9Renderer.h"
#include "scenegraph/dx9/renderer/NiDX9SystemInfo.h"
#include "scenegraph/dx9/renderer/NiGeometryBufferData.h"
#include "scenegraph/dx9/renderer/NiVBRegion.h"

namespace {

namespace pt = platform::test;

// Brings up the engine, the pools and a renderer, builds one object's render state, then times two
// loops over the same object count. The update loop rebuilds the passes in the default shader; the
// cycle loop takes its pass and stage counts from what that rebuild left there, so the two stay
// matched if the shader's output changes. Both loops run once untimed before the pools' free
// counts are recorded, and teardown starts only after the objects of the inner scope are gone.
constexpr uint32_t kShaderObjects = 10000;

// Elapsed time rather than CPU time, so time spent waiting for a core counts; the monotonic clock
// keeps differences from going negative when the system time is set.
double ShaderBenchSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

LRESULT CALLBACK ShaderBenchProc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProcW(h, m, w, l); }

// Each call builds its own pixel data, so the two maps and two lights do not share a source image.
NiTexture* BenchTexture() { return NiSourceTexture::Create(new NiPixelData(4, 4, NiPixelFormatDesc::RGBA32)); }

void BM_DefaultShaderUpdatePasses(benchmark::State& state) {
  // The render library's defaults (the error images among them) go with each engine run.
  NiRenderInstallStartupHooks();
  NiEngineStartup(nullptr);
  pt::ResetD3D9();
  pt::ClearDllOverrides();
  pt::UseInProcessD3D9();
  // The state groups are set up first and shut down last; the generators go the other way, last up
  // and first down.
  NiD3DStateGroup::InitializeGroupPools();
  NiD3DStageStateBlock::InitializeBlockPool();
  NiD3DRenderPass::InitializePool();
  NiD3DStage::InitializeStagePool();
  NiD3DDefaultShader::InitGenerators();
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = ShaderBenchProc;
  wc.lpszClassName = u"GESHADERBENCH";
  RegisterClassExW(&wc);
  HWND window =
      CreateWindowExW(0, u"GESHADERBENCH", u"", 0x02CB0000, 0, 0, 64, 64, nullptr, nullptr, nullptr, nullptr);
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
  // A failed Initialize and a missing default shader both end as null here, so one test covers
  // them.
  auto* shader = created ? static_cast<NiD3DDefaultShader*>(renderer->GetDefaultShader()) : nullptr;
  if (!shader) {
    state.SkipWithError("no renderer");
    return;
  }

  {
    // Base and dark map, two projected lights (one clipped), fog on.
    NiPropertyStatePtr properties = new NiPropertyState;
    NiTexturingPropertyPtr texturing = new NiTexturingProperty;
    texturing->SetMap(NiTexturingProperty::BASE_INDEX, new NiTexturingProperty::Map(BenchTexture(), 0));
    texturing->SetMap(NiTexturingProperty::DARK_INDEX, new NiTexturingProperty::Map(BenchTexture(), 1));
    texturing->SetApplyMode(NiTexturingProperty::APPLY_MODULATE);
    NiFogPropertyPtr fog = new NiFogProperty;
    fog->SetFog(true);
    properties->SetProperty(texturing);
    properties->SetProperty(fog);
    NiDynamicEffectStatePtr effects = new NiDynamicEffectState;
    NiTextureEffectPtr lights[2];
    for (int i = 0; i < 2; ++i) {
      lights[i] = new NiTextureEffect(NiTextureEffect::PROJECTED_LIGHT);
      lights[i]->SetEffectTexture(BenchTexture());
      lights[i]->SetClippingPlaneEnable(i == 0);
      effects->AddEffect(lights[i]);
    }
    NiVBRegion region;
    // The region's own address stands in for a vertex buffer: it is non-null but no COM object, so
    // nothing may call through it.
    region.m_pkVB = reinterpret_cast<IDirect3DVertexBuffer9*>(&region);
    NiGeometryBufferData buffer;
    buffer.SetStreamCount(1);
    buffer.SetRegion(0, &region);
    // Two texture sets, matching the indices 0 and 1 given to the base and dark maps above.
    buffer.m_uiFlags = 2u << NiGeometryBufferData::TEXTURE_SET_SHIFT;
    const GeTransform world;
    const NiBoundSphere bound;

    auto update = [&] {
      for (uint32_t o = 0; o < kShaderObjects; ++o) {
        shader->UpdatePasses(nullptr, nullptr, nullptr, &buffer, properties, effects, world, bound);
      }
    };
    update();  // warm: the pools hold what one object needs
    // The counts describe the last object's passes. With 2 passes of 3 and 2 stages, stages would
    // be 5 and one call of cycles would take and return 50,000 stages.
    const uint32_t passes = shader->GetPassCount();
    uint32_t stages = 0;
    for (uint32_t p = 0; p < passes; ++p) stages += shader->GetPass(p)->GetStageCount();

    // The same number of passes and stages taken from their pools and given back.
    auto cycles = [&] {
      NiD3DRenderPassPtr pass;
      for (uint32_t o = 0; o < kShaderObjects; ++o) {
        for (uint32_t p = 0; p < passes; ++p) {
          NiD3DRenderPass::CreateNewPass(pass);
          // Dropping the reference before the next take keeps this loop to one pass at a time.
          pass = nullptr;
        }
        for (uint32_t s = 0; s < stages; ++s) NiD3DStage::CreateStage()->ReleaseStage();
      }
    };
    // Any growth the cycles themselves cause must happen before the free counts below are read.
    cycles();
    pt::SetD3D9NullMode(true);
    const uint32_t freePasses = NiD3DRenderPass::GetFreePassCount();
    const uint32_t freeStages = NiD3DStage::GetFreeStageCount();
    const uint32_t freeGroups = NiD3DStateGroup::GetFreeGroupCount();
    double updateTime = 0;
    double cycleTime = 0;
    for (auto _ : state) {
      double start = ShaderBenchSeconds();
      update();
      updateTime += ShaderBenchSeconds() - start;
      start = ShaderBenchSeconds();
      cycles();
      cycleTime += ShaderBenchSeconds() - start;
    }
    pt::SetD3D9NullMode(false);
    state.counters["passes"] = passes;
    state.counters["stages"] = stages;
    // The counts are widened to signed 64 bits so a shrinking pool gives a negative term. Free
    // passes going from 40 to 42 and stages from 100 to 99 give 1.
    state.counters["pool_growth"] = double(int64_t(NiD3DRenderPass::GetFreePassCount()) - freePasses) +
                                    double(int64_t(NiD3DStage::GetFreeStageCount()) - freeStages) +
                                    double(int64_t(NiD3DStateGroup::GetFreeGroupCount()) - freeGroups);
    // Five iterations make 50,000 objects, so 0.1 seconds of updates reads as 2000 ns.
    state.counters["ns_per_object"] = updateTime * 1e9 / double(kShaderObjects * state.iterations());
    state.counters["ratio_to_pool_cycles"] = updateTime / cycleTime;  // aim <= 4
    shader->ReleasePasses();
    // The region is a local, so the buffer lets go of it before either is destroyed.
    buffer.SetRegion(0, nullptr);
  }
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
BENCHMARK(BM_DefaultShaderUpdatePasses)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
