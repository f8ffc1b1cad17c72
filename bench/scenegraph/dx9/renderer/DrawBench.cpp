// Culling and drawing: 5,000 static textured shapes culled and drawn each frame through the
// default shader, on the stand-in's null device, against issuing what each shape's draw needs
// directly: its sphere tested against the six planes, its world matrix built from its transform
// and set, its texture (found through its texturing property) and its vertex declaration, stream
// and indices (found through its geometry's buffer data, as the renderer must find them) bound and
// the draw (ratio_to_direct_work, aim <= 3; until 20 Dec 18:30 the buffers came from a packed array
// built beforehand, which no renderer has: the walk through each shape's objects is a cache miss a
// step, a third of the renderer's geometry pack in its profile);
// against the stream, index and draw calls alone, ratio_to_direct is a figure (the device's calls
// became four times cheaper once it knew its objects without a cast walk, and the renderer's own
// per-draw work — material, state block, the pass's inputs, the geometry check — is what those
// three calls leave out); ratio_to_checked_work, a figure, against the direct work with each
// shape's state inputs (its texture sets, alpha, fog, apply mode and map slots) first checked
// against the last shape's, which the direct work takes as equal. Culling 10,000 leaves under
// 1,000 nodes against testing every sphere against the six planes flat (aim <= 1).
#include <benchmark/benchmark.h>
#include <time.h>
#include <windows.h>

#include <d3d9.h>

#include <algorithm>
#include <vector>

#include "platform/d3d9/test/D3D9Test.h"
#include "platform/win32/PlatformTest.h"
#include "scenegraph/core/geometry/NiGeometry.h"
#include "scenegraph/core/geometry/NiTriShapeData.h"
#include "scenegraph/core/render/NiFrustumCuller.h"
#include "scenegraph/core/render/NiRenderRegisterClasses.h"
#include "scenegraph/core/render/NiRenderStateProperties.h"
#include "scenegraph/core/render/NiShaderFactory.h"
#include "scenegraph/core/render/NiTexturingProperty.h"
#include "scenegraph/core/render/NiSimpleProperties.h"
#include "scenegraph/core/scene/NiNode.h"
#include "scenegraph/core/system/NiSystem.h"
#include "scenegraph/dx9/renderer/NiD3DShader.h"
#include "scenegraph/dx9/renderer/NiDX9Renderer.h"
#include "scenegraph/dx9/renderer/NiDX9SystemInfo.h"
#include "scenegraph/dx9/renderer/NiDX9TextureData.h"
#include "scenegraph/dx9/renderer/NiGeometryBufferData.h"
#include "scenegraph/dx9/renderer/NiVBRegion.h"

namespace {

namespace pt = platform::test;

// The thread's CPU time: on a shared machine the time others take its core does not count.
double DrawBenchSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

LRESULT CALLBACK DrawBenchProc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProcW(h, m, w, l); }

// The implementation flag the renderer's default material asks the shader factory for.
class FlagFactory : public NiShaderFactory {
public:
  bool GetImplementationFlag(NiShader* shader) override {
    for (const NiClassTypeInfo* i = shader ? shader->GetClassInfo() : nullptr; i; i = i->GetBaseClass()) {
      if (i == &NiD3DShaderInterface::ms_RTTI) return static_cast<NiD3DShaderInterface*>(shader)->GetImplementationFlag();
    }
    return false;
  }
};

template <class T>
T* QuadArray(const std::vector<T>& values) {
  T* array = NiAlloc<T>(values.size());
  for (size_t i = 0; i < values.size(); ++i) array[i] = values[i];
  return array;
}

// A quad at the place, in the view of a camera at the origin looking down +x.
NiTriShape* Quad(const GePoint3& at) {
  const std::vector<GePoint3> p = {{at.x, at.y - 0.1f, at.z - 0.1f}, {at.x, at.y + 0.1f, at.z - 0.1f},
                                   {at.x, at.y - 0.1f, at.z + 0.1f}, {at.x, at.y + 0.1f, at.z + 0.1f}};
  const std::vector<NiTexCoord> uv = {{0, 1}, {0, 0}, {1, 1}, {1, 0}};
  auto* data = new NiTriShapeData(4, QuadArray(p), QuadArray(std::vector<GePoint3>(4, GePoint3{-1, 0, 0})), nullptr,
                                  QuadArray(uv), 1, 0, 2, QuadArray(std::vector<uint16_t>{0, 1, 2, 2, 1, 3}));
  data->SetConsistency(NiGeometryData::STATIC);
  return new NiTriShape(data);
}

void BM_CullAndDrawStaticShapes(benchmark::State& state) {
  // The render library's defaults (the error images among them) go with each engine run.
  NiRenderInstallStartupHooks();
  NiEngineStartup(nullptr);
  pt::ResetD3D9();
  pt::ClearDllOverrides();
  pt::UseInProcessD3D9();
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = DrawBenchProc;
  wc.lpszClassName = u"GEDRAWBENCH";
  RegisterClassExW(&wc);
  HWND window = CreateWindowExW(0, u"GEDRAWBENCH", u"", 0x02CB0000, 0, 0, 64, 64, nullptr, nullptr, nullptr, nullptr);
  for (D3DFORMAT f : {D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_A1R5G5B5, D3DFMT_X1R5G5B5, D3DFMT_R5G6B5}) {
    NiDX9SystemInfo::AddDisplayFormat(f);
  }
  NiPointer<NiShaderFactory> factory = new FlagFactory;
  NiDX9Renderer::CreateDirect3D();
  NiPointer<NiDX9Renderer> renderer = new NiDX9Renderer;
  bool created;
  {
    NiRecursiveLockGuard hold(NiDX9Renderer::RendererCreationLock());
    created = renderer->Initialize(16, 16, 0x60, window, window, 0, NiDX9Renderer::DEVDESC_HAL_HWVERTEX, 0,
                                   D3DFMT_UNKNOWN, 0, 0, 0, 1, 0);
  }
  if (!created) {
    state.SkipWithError("no renderer");
    return;
  }
  renderer->UseRendererDefaultMaterial();
  IDirect3DDevice9* device = renderer->GetD3DDevice();

  // 50 nodes of 100 textured quads, every one in view.
  constexpr int kShapes = 5000;
  NiPointer<NiNode> root = new NiNode;
  NiPointer<NiTexturingProperty> texturing = new NiTexturingProperty;
  auto* map = new NiTexturingProperty::Map;
  map->SetTexture(NiSourceTexture::Create(new NiPixelData(4, 4, NiPixelFormatDesc::BGRA8888)));
  texturing->SetMap(0, map);
  root->AddProperty(texturing);
  std::vector<NiTriShape*> shapes;
  for (int n = 0; n < 50; ++n) {
    NiNode* node = new NiNode;
    root->AttachChild(node);
    for (int i = 0; i < 100; ++i) {
      NiTriShape* shape = Quad(GePoint3{10.0f + float(n), float(i % 10) - 5.0f, float(i / 10) - 5.0f});
      node->AttachChild(shape);
      shapes.push_back(shape);
    }
  }
  root->Update(0.0f);
  root->UpdateProperties();
  root->UpdateEffects();
  NiPointer<NiCamera> camera = new NiCamera;
  camera->SetViewFrustum(NiFrustum(-0.5f, 0.5f, 0.5f, -0.5f, 1, 1000, false));
  NiVisibleArray visible(kShapes, 1024);
  NiFrustumCullerPtr culler = new NiFrustumCuller(&visible);
  auto frame = [&] {
    renderer->BeginOnScreenFrame();
    renderer->BeginUsingDefaultRenderTargetGroup(0);
    renderer->SetCameraData(camera);
    visible.RemoveAll();
    culler->Cull(camera, root, nullptr);
    NiDrawVisibleArray(camera, visible);
    renderer->EndUsingRenderTargetGroup();
    renderer->EndOnScreenFrame();
    renderer->DisplayOnScreenFrame();
  };
  frame();  // packs every shape
  if (visible.GetSize() != kShapes) {
    state.SkipWithError("not every shape in view");
    return;
  }
  struct Direct {
    IDirect3DVertexBuffer9* vb;
    uint32_t stride;
    IDirect3DIndexBuffer9* ib;
  };
  std::vector<Direct> direct;
  for (NiTriShape* shape : shapes) {
    auto* buffer = static_cast<NiGeometryBufferData*>(shape->GetModelData()->GetRendererData());
    direct.push_back({buffer->GetRegion(0)->m_pkVB, buffer->GetStride(0), buffer->m_pkIB});
  }
  NiCullPlanes planes;
  planes.SetFromCamera(*camera);
  pt::SetD3D9NullMode(true);

  // The inputs a shape's states come from beside its texture (its texture sets, alpha flags, fog,
  // apply mode and each map slot's map, texture, flags and transform), checked against the last
  // shape's as any renderer of these properties must: a shape whose inputs differ would set its own.
  static constexpr uint32_t kSlots = 16;
  struct Inputs {
    uint32_t sets = 0, alphaFlags = 0, applyMode = 0, slots = 0;
    bool fog = false;
    const void* maps[kSlots] = {};
    const void* textures[kSlots] = {};
    const void* transforms[kSlots] = {};
    uint32_t flags[kSlots] = {};
  };
  auto check = [](const NiTriShape* shape, Inputs& last) {
    const NiPropertyState* p = shape->GetPropertyState();
    const auto* alpha = static_cast<const NiAlphaProperty*>(p->GetProperty(NiProperty::ALPHA));
    const auto* fog = static_cast<const NiFogProperty*>(p->GetProperty(NiProperty::FOG));
    const auto* texturing = static_cast<const NiTexturingProperty*>(p->GetProperty(NiProperty::TEXTURING));
    const uint32_t sets = shape->GetModelData()->GetTextureSets();
    const uint32_t alphaFlags = alpha ? alpha->GetFlags() : 0xFFFFFFFFu;
    const bool fogOn = fog && fog->GetFog();
    const uint32_t applyMode = texturing ? texturing->GetApplyMode() : 0;
    const uint32_t slots = texturing ? std::min(texturing->GetMapArraySize(), kSlots) : 0;
    bool same = sets == last.sets && alphaFlags == last.alphaFlags && fogOn == last.fog && applyMode == last.applyMode &&
                slots == last.slots;
    for (uint32_t i = 0; same && i < slots; ++i) {
      const NiTexturingProperty::Map* map = texturing->GetMap(i);
      same = map == last.maps[i] && (!map || (map->GetTexture() == last.textures[i] && map->GetFlags() == last.flags[i] &&
                                              map->GetTextureTransform() == last.transforms[i]));
    }
    if (same) return false;
    last = Inputs{sets, alphaFlags, applyMode, slots, fogOn};
    for (uint32_t i = 0; i < slots; ++i) {
      const NiTexturingProperty::Map* map = texturing->GetMap(i);
      last.maps[i] = map;
      if (!map) continue;
      last.textures[i] = map->GetTexture();
      last.transforms[i] = map->GetTextureTransform();
      last.flags[i] = map->GetFlags();
    }
    return true;
  };

  const int frames = 20;
  // Each shape culled, its world matrix built and set, its texture, declaration, stream and indices
  // bound and drawn; with `checked`, its state inputs checked first.
  auto directWork = [&](bool checked) {
    Inputs last;
    uint32_t changes = 0;
    for (int f = 0; f < frames; ++f) {
      device->BeginScene();
      uint32_t drawn = 0;
      for (size_t i = 0; i < shapes.size(); ++i) {
        bool in = true;
        for (uint32_t p = 0; p < NiCullPlanes::MAX_PLANES && in; ++p)
          in = NiSphereSide(shapes[i]->GetWorldBound(), planes.GetPlane(p)) != SIDE_OUTSIDE;
        if (!in) continue;
        if (checked && check(shapes[i], last)) ++changes;
        const GeTransform& t = shapes[i]->GetWorldTransform();
        D3DMATRIX m{};
        for (int r = 0; r < 3; ++r)
          for (int c = 0; c < 3; ++c) m.m[r][c] = t.rotation.Get(c, r) * t.scale;
        m.m[3][0] = t.translate.x;
        m.m[3][1] = t.translate.y;
        m.m[3][2] = t.translate.z;
        m.m[3][3] = 1.0f;
        device->SetTransform(D3DTS_WORLD, &m);
        const auto* texturing =
            static_cast<const NiTexturingProperty*>(shapes[i]->GetPropertyState()->GetProperty(NiProperty::TEXTURING));
        const NiTexture* source = texturing->GetMap(0)->GetTexture();
        device->SetTexture(0, static_cast<NiDX9TextureData*>(source->GetRendererData())->GetD3DTexture());
        auto* buffer = static_cast<NiGeometryBufferData*>(shapes[i]->GetModelData()->GetRendererData());
        device->SetVertexDeclaration(buffer->GetVertexDeclaration());
        device->SetStreamSource(0, buffer->GetRegion(0)->m_pkVB, 0, buffer->GetStride(0));
        device->SetIndices(buffer->m_pkIB);
        device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 0, 2);
        ++drawn;
      }
      benchmark::DoNotOptimize(drawn);
      device->EndScene();
      device->Present(nullptr, nullptr, nullptr, nullptr);
    }
    benchmark::DoNotOptimize(changes);
  };

  double throughRenderer = 0.0, issued = 0.0, issuedWork = 0.0, checkedWork = 0.0;
  for (auto _ : state) {
    double start = DrawBenchSeconds();
    for (int f = 0; f < frames; ++f) frame();
    throughRenderer += DrawBenchSeconds() - start;
    start = DrawBenchSeconds();
    for (int f = 0; f < frames; ++f) {
      device->BeginScene();
      for (const Direct& d : direct) {
        device->SetStreamSource(0, d.vb, 0, d.stride);
        device->SetIndices(d.ib);
        device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 0, 2);
      }
      device->EndScene();
      device->Present(nullptr, nullptr, nullptr, nullptr);
    }
    issued += DrawBenchSeconds() - start;
    start = DrawBenchSeconds();
    directWork(false);
    issuedWork += DrawBenchSeconds() - start;
    start = DrawBenchSeconds();
    directWork(true);
    checkedWork += DrawBenchSeconds() - start;
  }
  state.counters["renderer_us_per_frame"] = throughRenderer * 1e6 / double(frames * state.iterations());
  state.counters["direct_us_per_frame"] = issued * 1e6 / double(frames * state.iterations());
  state.counters["direct_work_us_per_frame"] = issuedWork * 1e6 / double(frames * state.iterations());
  state.counters["ratio_to_direct"] = throughRenderer / issued;  // a figure
  state.counters["ratio_to_direct_work"] = throughRenderer / issuedWork;  // aim <= 3
  state.counters["checked_work_us_per_frame"] = checkedWork * 1e6 / double(frames * state.iterations());
  state.counters["ratio_to_checked_work"] = throughRenderer / checkedWork;  // a figure

  pt::SetD3D9NullMode(false);
  device->SetTexture(0, nullptr);
  culler = nullptr;
  root = nullptr;
  texturing = nullptr;
  camera = nullptr;
  renderer = nullptr;
  factory = nullptr;
  NiDX9SystemInfo::Release();
  DestroyWindow(window);
  pt::ClearDllOverrides();
  pt::ResetD3D9();
  NiEngineShutdown();
}
BENCHMARK(BM_CullAndDrawStaticShapes)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_CullTenThousandLeaves(benchmark::State& state) {
  // The render library's defaults (the error images among them) go with each engine run.
  NiRenderInstallStartupHooks();
  NiEngineStartup(nullptr);
  {
    // 1,000 nodes of 10 leaves, spread so that some nodes lie inside, some across and some
    // outside the view.
    NiPointer<NiNode> root = new NiNode;
    root->SetWorldBound(NiBoundSphere(GePoint3{50, 0, 0}, 200));
    std::vector<NiBoundSphere> spheres;
    for (int n = 0; n < 1000; ++n) {
      const GePoint3 centre{2.0f + float(n % 100), float(n / 100) * 6.0f - 30.0f, float(n % 7) * 4.0f - 12.0f};
      NiNode* node = new NiNode;
      node->SetWorldBound(NiBoundSphere(centre, 1.5f));
      root->AttachChild(node);
      for (int i = 0; i < 10; ++i) {
        auto* leaf = new NiTriShape;
        const NiBoundSphere bound(GePoint3{centre.x + 0.1f * float(i), centre.y, centre.z}, 0.5f);
        leaf->SetWorldBound(bound);
        node->AttachChild(leaf);
        spheres.push_back(bound);
      }
    }
    NiPointer<NiCamera> camera = new NiCamera;
    camera->SetViewFrustum(NiFrustum(-0.5f, 0.5f, 0.5f, -0.5f, 1, 80, false));
    NiVisibleArray visible(10000, 1024);
    NiFrustumCullerPtr culler = new NiFrustumCuller(&visible);
    NiCullPlanes planes;
    planes.SetFromCamera(*camera);

    const int rounds = 200;
    double hierarchical = 0.0, flat = 0.0;
    uint32_t seen = 0, seenFlat = 0;
    for (auto _ : state) {
      double start = DrawBenchSeconds();
      for (int r = 0; r < rounds; ++r) {
        visible.RemoveAll();
        culler->Cull(camera, root, nullptr);
        seen = visible.GetSize();
      }
      hierarchical += DrawBenchSeconds() - start;
      start = DrawBenchSeconds();
      for (int r = 0; r < rounds; ++r) {
        seenFlat = 0;
        for (const NiBoundSphere& sphere : spheres) {
          bool in = true;
          for (uint32_t p = 0; p < NiCullPlanes::MAX_PLANES && in; ++p) {
            in = NiSphereSide(sphere, planes.GetPlane(p)) != SIDE_OUTSIDE;
          }
          seenFlat += in;
        }
        benchmark::DoNotOptimize(seenFlat);
      }
      flat += DrawBenchSeconds() - start;
    }
    state.counters["visible"] = seen;
    state.counters["visible_flat"] = seenFlat;
    state.counters["ratio_to_flat"] = hierarchical / flat;  // aim <= 1
  }
  NiEngineShutdown();
}
BENCHMARK(BM_CullTenThousandLeaves)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
