// The twelve bindings of a typical character effect (three matrices, two light properties, the
// ambient light, three material values, the eye, two textures) setting one object's values,
// against the same setter calls with the values computed beforehand.
#include <benchmark/benchmark.h>
#include <d3dx9.h>
#include <time.h>
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/d3d9/test/D3D9Test.h"
#include "platform/win32/PlatformTest.h"
#include "scenegraph/core/effects/NiLight.h"
#include "scenegraph/core/geometry/NiGeometry.h"
#include "scenegraph/core/render/NiPixelData.h"
#include "scenegraph/core/render/NiRenderRegisterClasses.h"
#include "scenegraph/core/render/NiRenderStateProperties.h"
#include "scenegraph/core/render/NiShaderFactory.h"
#include "scenegraph/core/render/NiTexturingProperty.h"
#include "scenegraph/core/system/NiSystem.h"
#include "scenegraph/d3dxeffect/NiD3DXEffectParameterBinding.h"
#include "scenegraph/dx9/renderer/NiDX9Renderer.h"
#include "scenegraph/dx9/renderer/NiDX9SystemInfo.h"
#include "scenegraph/dx9/renderer/NiDX9TextureManager.h"

namespace effect_binding_bench {

namespace pt = platform::test;

// The thread's CPU time: on a shared machine the time others take its core does not count.
double Seconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

LRESULT CALLBACK BenchProc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProcW(h, m, w, l); }

// Declaration order fixes each parameter's index, and the benchmark relies on it twice: the
// binding loop asks the parser for parameters 0 to 11, and the setter calls pick handles by the
// same numbers. Index 8 is the float Power, 9 is Eye, 10 and 11 are the textures. Moving a line
// means changing those numbers too.
const char kEffect[] =
    "float4x4 WorldViewProj : WorldViewProjection;\n"
    "float4x4 World : World;\n"
    "float4x4 InvWorldViewT : InvWorldViewTranspose;\n"
    "float4 LightPos < string Object = \"PointLight\"; string ObjectProperty = \"Position\"; >;\n"
    "float4 LightDiffuse < string Object = \"PointLight\"; string ObjectProperty = \"Diffuse\"; int ObjectIndex = 0; >;\n"
    "float4 Ambient : AmbientLight;\n"
    "float4 Diffuse : MaterialDiffuse;\n"
    "float4 Specular : MaterialSpecular;\n"
    "float Power : MaterialPower;\n"
    "float4 Eye : EyePos;\n"
    "texture BaseMap < string NTM = \"base\"; >;\n"
    "texture NormalMap < string NTM = \"normal\"; >;\n";

void BM_EffectBindingsAgainstPrecomputedSetters(benchmark::State& state) {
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
  NiPointer<NiShaderFactory> factory = new NiShaderFactory;
  NiDX9Renderer::CreateDirect3D();
  NiPointer<NiDX9Renderer> renderer = new NiDX9Renderer;
  bool created;
  {
    NiRecursiveLockGuard hold(NiDX9Renderer::RendererCreationLock());
    created = renderer->Initialize(16, 16, 0x60, window, window, 0, NiDX9Renderer::DEVDESC_HAL_HWVERTEX, 0,
                                   D3DFMT_UNKNOWN, 0, 0, 0, 1, 0);
  }
  ID3DXEffectCompiler* effect = nullptr;
  // The length leaves out the literal's terminating zero. The || keeps the effect from being
  // compiled when the renderer failed, and the last null argument means that parse errors are not
  // returned, so a mistake in kEffect shows up as the skip message alone.
  if (!created || FAILED(D3DXCreateEffectCompiler(kEffect, UINT(sizeof kEffect - 1), nullptr, nullptr, 0, &effect,
                                                  nullptr))) {
    state.SkipWithError("no renderer or effect");
    return;
  }
  {
    // The object: a point light, an ambient light, a material and two textured maps.
    NiPointer<NiTriShape> geometry = new NiTriShape;
    NiPointer<NiPropertyState> properties = new NiPropertyState;
    NiPointer<NiDynamicEffectState> effects = new NiDynamicEffectState;
    NiPointer<NiPointLight> point = new NiPointLight;
    point->SetDiffuseColor(NiColor{1, 0.5f, 0.25f});
    NiPointer<NiAmbientLight> ambient = new NiAmbientLight;
    ambient->SetAmbientColor(NiColor{0.2f, 0.2f, 0.2f});
    effects->AddEffect(point);
    effects->AddEffect(ambient);
    NiPointer<NiMaterialProperty> material = new NiMaterialProperty;
    material->SetDiffuseColor(NiColor{0.5f, 0.25f, 1});
    properties->SetProperty(material);
    NiPointer<NiTexturingProperty> texturing = new NiTexturingProperty;
    NiPixelDataPtr pixels = new NiPixelData(4, 4, NiPixelFormatDesc::BGRA8888, 1);
    NiSourceTexturePtr base = NiSourceTexture::Create(pixels);
    NiSourceTexturePtr normal = NiSourceTexture::Create(pixels);
    // The renderer's texture data is made now, so that the bindings find it ready and no texture
    // creation falls inside the timed loops.
    renderer->CreateSourceTextureData(base);
    renderer->CreateSourceTextureData(normal);
    texturing->SetMap(NiTexturingProperty::BASE_INDEX, new NiTexturingProperty::Map(base, 0));
    texturing->SetMap(NiTexturingProperty::NORMAL_INDEX, new NiTexturingProperty::Map(normal, 0));
    properties->SetProperty(texturing);

    NiD3DXEffectParser::ResetIndices();
    NiD3DXEffectAttributeList attributes;
    std::vector<std::unique_ptr<NiD3DXEffectParameterBinding>> bindings;
    for (uint32_t i = 0; i < 12; ++i) {
      auto binding = std::make_unique<NiD3DXEffectParameterBinding>();
      // A binding that fails to initialize is dropped, which would shift every later index in the
      // list; the size check below rejects that case before any index is used.
      if (binding->Initialize(NiD3DXEffectParser::GetParameterInfo(effect, i), attributes)) {
        binding->ResolveHandle(effect);
        bindings.push_back(std::move(binding));
      }
    }
    // Counts the bindings whose SetValue returns non-zero, so 0 means that all succeeded. One
    // failure does not stop the rest.
    const auto setAll = [&] {
      uint32_t failures = 0;
      for (auto& b : bindings) {
        failures += b->SetValue(effect, geometry, nullptr, nullptr, nullptr, properties, effects, true, renderer) != 0;
      }
      return failures;
    };
    // This first setAll call does more than check: it leaves the object's values in the effect,
    // where the Get calls below read them back. With a wrong count the || skips it.
    if (bindings.size() != 12 || setAll() != 0) {
      state.SkipWithError("a binding failed");
    } else {
      // The same values, computed once: the setters alone.
      std::vector<D3DXHANDLE> h;
      for (auto& b : bindings) h.push_back(b->GetHandle());
      D3DXMATRIX m[3];
      D3DXVECTOR4 v[7];
      float power = 0;
      effect->GetMatrix(h[0], &m[0]);
      effect->GetMatrix(h[1], &m[1]);
      // Read and written through the transposing pair, so the two transpositions cancel and the
      // effect gets back the matrix it held.
      effect->GetMatrixTranspose(h[2], &m[2]);
      for (int i = 0; i < 7; ++i) effect->GetVector(h[3 + (i < 5 ? i : i + 1)], &v[i]);
      effect->GetFloat(h[8], &power);
      IDirect3DBaseTexture9* textures[2] = {};
      // GetTexture adds a reference to the texture it returns; the loop after the timing gives it
      // back. The array starts as null so that a failed call leaves nothing to release.
      effect->GetTexture(h[10], &textures[0]);
      effect->GetTexture(h[11], &textures[1]);
      const auto direct = [&] {
        effect->SetMatrix(h[0], &m[0]);
        effect->SetMatrix(h[1], &m[1]);
        effect->SetMatrixTranspose(h[2], &m[2]);
        for (int i = 0; i < 7; ++i) effect->SetVector(h[3 + (i < 5 ? i : i + 1)], &v[i]);
        effect->SetFloat(h[8], power);
        effect->SetTexture(h[10], textures[0]);
        effect->SetTexture(h[11], textures[1]);
      };
      // Null mode is on for the timed loops alone: the effect, the textures and the values read
      // back were all made with it off, and it goes off again before anything is released.
      pt::SetD3D9NullMode(true);
      const int rounds = 50000;
      double bindingTime = 0, directTime = 0;
      for (auto _ : state) {
        double start = Seconds();
        for (int i = 0; i < rounds; ++i) {
          // Using the failure count keeps the compiler from dropping the call, and ClobberMemory
          // makes it treat memory as read and changed in each round.
          benchmark::DoNotOptimize(setAll());
          benchmark::ClobberMemory();
        }
        bindingTime += Seconds() - start;
        start = Seconds();
        for (int i = 0; i < rounds; ++i) {
          direct();
          benchmark::ClobberMemory();
        }
        directTime += Seconds() - start;
      }
      pt::SetD3D9NullMode(false);
      for (IDirect3DBaseTexture9* t : textures) {
        if (t) t->Release();
      }
      // Three iterations of 50,000 rounds set 150,000 objects, so a total of 0.15 s comes out as
      // 1,000 ns per object.
      state.counters["bindings_ns_per_object"] = bindingTime * 1e9 / double(rounds * state.iterations());
      state.counters["ratio_to_setters"] = bindingTime / directTime;  // aim <= 3
    }
    // The bindings go first: they were initialized against the attribute list and hold handles
    // into the effect, so both must outlive them.
    bindings.clear();
    attributes.clear();
    effect->Release();
  }
  NiD3DXEffectParameterBinding::ReleaseScratch();
  // Assigning null drops the references here and not at the end of the function, where these
  // pointers would otherwise let go after NiEngineShutdown.
  renderer = nullptr;
  factory = nullptr;
  NiDX9SystemInfo::Release();
  DestroyWindow(window);
  pt::ClearDllOverrides();
  pt::ResetD3D9();
  NiEngineShutdown();
}
// The count is fixed at 3, and each iteration already holds 100,000 rounds. The milliseconds
// reported cover both loops together; the counters separate them.
BENCHMARK(BM_EffectBindingsAgainstPrecomputedSetters)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace effect_binding_bench
