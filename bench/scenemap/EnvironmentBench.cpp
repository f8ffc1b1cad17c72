// The map environment's per-frame costs against their floor in the same run: the sun and fog
// update with its eight constants against eight constant updates of the same sizes (aim <= 1.5);
// the shadow sorter over 500 textured casters against 500 immediate draws with one fixed
// material (aim <= 1.5), on the device stand-in's null device.
#include <benchmark/benchmark.h>
#include <time.h>
#include <windows.h>

#include <d3d9.h>

#include <cstring>
#include <vector>

#include "engine/scene/GeShadowMap.h"
#include "engine/scene/GeSunLightFog.h"
#include "platform/d3d9/test/D3D9Test.h"
#include "platform/win32/PlatformTest.h"
#include "scenegraph/core/geometry/NiGeometry.h"
#include "scenegraph/core/geometry/NiTriShapeData.h"
#include "scenegraph/core/render/NiShaderFactory.h"
#include "scenegraph/core/render/NiTexturingProperty.h"
#include "scenegraph/core/scene/NiNode.h"
#include "scenegraph/core/system/NiSystem.h"
#include "scenegraph/dx9/renderer/NiD3DShader.h"
#include "scenegraph/dx9/renderer/NiDX9Renderer.h"
#include "scenegraph/dx9/renderer/NiDX9SystemInfo.h"

namespace {

namespace pt = platform::test;

// Sets up two pairs of workloads and reports each pair as one ratio of wall-clock seconds. Each
// benchmark builds its EnvBenchEngine first, so the engine, the factory and, for the draws, the
// window and renderer are there before the objects that use them and go last. Within an iteration
// the measured work and its floor run back to back, many frames each, and add to two separate
// sums. The counter is the quotient of those sums, so a slow spell of the machine tends to touch
// both sides.
double EnvBenchSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

LRESULT CALLBACK EnvBenchProc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProcW(h, m, w, l); }

class EnvFlagFactory : public NiShaderFactory {
public:
  // Walks the class chain upwards from the shader's own type and asks the shader only once
  // NiD3DShaderInterface turns up, since the static_cast is valid only then. A null shader, or one
  // of another family, gives false.
  bool GetImplementationFlag(NiShader* shader) override {
    for (const NiClassTypeInfo* i = shader ? shader->GetClassInfo() : nullptr; i; i = i->GetBaseClass()) {
      if (i == &NiD3DShaderInterface::ms_RTTI) return static_cast<NiD3DShaderInterface*>(shader)->GetImplementationFlag();
    }
    return false;
  }
};

// Copies the values into an NiAlloc block, because the vectors passed in below are mostly
// temporaries that die with the statement. Nothing here frees the block; its pointer goes straight
// to NiTriShapeData.
template <class T>
T* EnvArray(const std::vector<T>& values) {
  T* array = NiAlloc<T>(values.size());
  for (size_t i = 0; i < values.size(); ++i) array[i] = values[i];
  return array;
}

const char* const kSunFogNames[8] = {"SunLightDir", "SunColor",   "SCLightDiffuse", "SunAmbient",
                                     "SCLightAmbient", "FogColor", "DepthFogParam",  "AtrHeightFog"};
// Bytes for the name at the same index: 12 is three floats, 16 is four. Both lists must keep the
// same order, and no size may pass the 16 bytes of the values array that the floor loop sends.
const uint32_t kSunFogSizes[8] = {12, 12, 12, 12, 12, 16, 16, 16};

// The engine, a factory and (when asked) a renderer over the stand-in device.
struct EnvBenchEngine {
  explicit EnvBenchEngine(bool withRenderer) {
    NiEngineStartup(nullptr);
    pt::ResetD3D9();
    pt::ClearDllOverrides();
    pt::UseInProcessD3D9();
    factory = new EnvFlagFactory;
    // Without a renderer the window stays null and ok stays true, so the destructor has to cope
    // with both cases.
    if (!withRenderer) return;
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = EnvBenchProc;
    wc.lpszClassName = u"GEENVBENCH";
    RegisterClassExW(&wc);
    window = CreateWindowExW(0, u"GEENVBENCH", u"", 0x02CB0000, 0, 0, 64, 64, nullptr, nullptr, nullptr, nullptr);
    for (D3DFORMAT f : {D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_R5G6B5}) NiDX9SystemInfo::AddDisplayFormat(f);
    NiDX9Renderer::CreateDirect3D();
    renderer = new NiDX9Renderer;
    // Held to the end of the constructor, so it covers both Initialize and the choice of the
    // default material.
    NiRecursiveLockGuard hold(NiDX9Renderer::RendererCreationLock());
    ok = renderer->Initialize(16, 16, 0x60, window, window, 0, NiDX9Renderer::DEVDESC_HAL_HWVERTEX, 0, D3DFMT_UNKNOWN,
                              0, 0, 0, 1, 0);
    if (ok) renderer->UseRendererDefaultMaterial();
  }
  // The shadow benchmark leaves null mode on, so it is switched off here. The two pointers are
  // cleared by hand because members are destroyed only after this body, which would be after
  // NiEngineShutdown. The window goes after the renderer that was set up on it.
  ~EnvBenchEngine() {
    pt::SetD3D9NullMode(false);
    renderer = nullptr;
    factory = nullptr;
    NiDX9SystemInfo::Release();
    if (window) DestroyWindow(window);
    pt::ClearDllOverrides();
    pt::ResetD3D9();
    NiEngineShutdown();
  }
  NiPointer<NiShaderFactory> factory;
  NiPointer<NiDX9Renderer> renderer;
  HWND window = nullptr;
  bool ok = true;
};

// Builds 172 bytes: the count 2, two runs of 18 floats (1 to 18, then 101 to 118), the integers 0
// and 4, and 16 bytes alternating 0 and 1. The distinct floats make a misplaced read easy to spot.
std::vector<uint8_t> SunFogPayload() {
  std::vector<uint8_t> out;
  // Lowest byte first, whatever the host's order: 2 goes out as 02 00 00 00.
  auto u32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
  };
  auto f32 = [&](float f) {
    uint32_t v;
    std::memcpy(&v, &f, 4);
    u32(v);
  };
  u32(2);
  for (int s = 0; s < 2; ++s)
    for (int i = 0; i < 18; ++i) f32(float(s * 100 + i + 1));
  u32(0);
  u32(4);
  for (int i = 0; i < 16; ++i) out.push_back(uint8_t(i % 2));
  return out;
}

void BM_SunFogUpdateAgainstEightConstants(benchmark::State& state) {
  EnvBenchEngine engine(false);
  std::vector<NiInternedString> names;
  const float zero[16] = {};
  for (const char* n : kSunFogNames) {
    // The interned names are kept, so the timed floor loop makes no strings and the release at the
    // end uses the same ones.
    names.emplace_back(n);
    NiShaderFactory::RegisterGlobalConstant(names.back(), 1, 16, zero);
  }
  const std::vector<uint8_t> payload = SunFogPayload();
  GeSunLightFog sun(100.0f);
  GeEnvChunkReader in(payload.data(), payload.size());
  if (!sun.Read(in)) {
    state.SkipWithError("SLFG not read");
    return;
  }
  const float values[4] = {1, 2, 3, 4};
  // One update is too short to time by itself. Three iterations give 300,000 updates against
  // 2,400,000 single constant writes.
  constexpr int kFrames = 100000;
  double updates = 0.0, direct = 0.0;
  for (auto _ : state) {
    double start = EnvBenchSeconds();
    for (int f = 0; f < kFrames; ++f) sun.Update(0.016f);
    updates += EnvBenchSeconds() - start;
    start = EnvBenchSeconds();
    for (int f = 0; f < kFrames; ++f) {
      for (int i = 0; i < 8; ++i) NiShaderFactory::UpdateGlobalConstant(names[size_t(i)], kSunFogSizes[i], values);
      // Makes the compiler assume memory is observed here, so it can't merge repeated writes of
      // the same values across frames.
      benchmark::ClobberMemory();
    }
    direct += EnvBenchSeconds() - start;
  }
  state.counters["ratio_to_constants"] = updates / direct;  // aim <= 1.5
  for (const NiInternedString& n : names) NiShaderFactory::ReleaseGlobalConstant(n);
}
BENCHMARK(BM_SunFogUpdateAgainstEightConstants)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ShadowSorterAgainstImmediateDraws(benchmark::State& state) {
  EnvBenchEngine engine(true);
  if (!engine.ok) {
    state.SkipWithError("no renderer");
    return;
  }
  NiDX9Renderer* renderer = engine.renderer;
  NiMaterial* fixed = renderer->GetDefaultMaterial();
  constexpr int kCasters = 500;
  NiPointer<NiNode> root = new NiNode;
  NiPointer<NiTexturingProperty> texturing = new NiTexturingProperty;
  auto* map = new NiTexturingProperty::Map;
  map->SetTexture(NiSourceTexture::Create(new NiPixelData(4, 4, NiPixelFormatDesc::BGRA8888)));
  texturing->SetMap(0, map);
  root->AddProperty(texturing);
  std::vector<NiTriShape*> shapes;
  for (int i = 0; i < kCasters; ++i) {
    // A grid of 25 columns by 20 rows: caster 0 starts at y -12, z -10 and caster 499 at y 12, z
    // 9. With their half-unit edges they stay within the frustum's 20 units either way.
    const float x = 10.0f, y = float(i % 25) - 12.0f, z = float(i / 25) - 10.0f;
    const std::vector<GePoint3> p = {{x, y, z}, {x, y + 0.5f, z}, {x, y, z + 0.5f}};
    auto* data = new NiTriShapeData(3, EnvArray(p), nullptr, nullptr,
                                    EnvArray(std::vector<NiTexCoord>{{0, 0}, {1, 0}, {0, 1}}), 1, 0, 1,
                                    EnvArray(std::vector<uint16_t>{0, 1, 2}));
    data->SetConsistency(NiGeometryData::STATIC);
    auto* shape = new NiTriShape(data);
    root->AttachChild(shape);
    shapes.push_back(shape);
  }
  // Has to follow the last AttachChild and come before any draw: these passes work out world
  // transforms and hand the root's single texturing property down to the shapes.
  root->Update(0.0f);
  root->UpdateProperties();
  root->UpdateEffects();
  for (NiTriShape* s : shapes) s->ApplyMaterial(fixed);
  NiPointer<GeShadowMapSorter> sorter = new GeShadowMapSorter;
  // Every material slot gets the one the shapes already carry, so both sides draw with the same
  // material.
  for (auto& m : sorter->m_materials) m = fixed;
  NiVisibleArray visible(kCasters, 16);
  // Filled by hand, so no culling is part of the measurement.
  for (NiTriShape* s : shapes) visible.Add(s);
  NiPointer<NiCamera> camera = new NiCamera;
  camera->SetViewFrustum(NiFrustum(-20, 20, 20, -20, 1, 1000, true));
  camera->Update(0.0f);
  // Both sides share the same frame, target and camera calls. That fixed cost is in both sums and
  // pulls the ratio a little towards 1.
  auto frame = [&](bool sorted) {
    renderer->BeginOnScreenFrame();
    renderer->BeginUsingDefaultRenderTargetGroup(0);
    renderer->SetCameraData(camera);
    if (sorted) {
      sorter->DrawVisibleArray(visible);
    } else {
      for (NiTriShape* s : shapes) s->RenderImmediate(renderer);
    }
    renderer->EndUsingRenderTargetGroup();
    renderer->EndOnScreenFrame();
    renderer->DisplayOnScreenFrame();
  };
  frame(false);  // packs every caster
  // Comes after the warm-up frame, so packing runs on the normal device and falls outside both
  // sums.
  pt::SetD3D9NullMode(true);
  constexpr int kFrames = 20;
  double sortedSeconds = 0.0, direct = 0.0;
  for (auto _ : state) {
    double start = EnvBenchSeconds();
    for (int f = 0; f < kFrames; ++f) frame(true);
    sortedSeconds += EnvBenchSeconds() - start;
    start = EnvBenchSeconds();
    for (int f = 0; f < kFrames; ++f) frame(false);
    direct += EnvBenchSeconds() - start;
  }
  state.counters["ratio_to_immediate"] = sortedSeconds / direct;  // aim <= 1.5
  // The shapes vector holds bare pointers, so nothing may go through it once root is dropped.
  sorter = nullptr;
  camera = nullptr;
  root = nullptr;
  texturing = nullptr;
}
BENCHMARK(BM_ShadowSorterAgainstImmediateDraws)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
