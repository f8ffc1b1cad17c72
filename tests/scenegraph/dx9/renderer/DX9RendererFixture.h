// Fixture of the Direct3D 9 renderer tests: the engine started, the in-process Direct3D stand-in
// behind LoadLibraryA("D3D9.DLL") (or a scripted Direct3D object over it), a window, the five
// display formats, and the seam that hands a stand-in device to a renderer until the renderer
// creates its own.
#pragma once
#include <gtest/gtest.h>
#include <windows.h>

#include <d3d9.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/d3d9/device/D3D9Device.h"
#include "platform/d3d9/test/D3D9Test.h"
#include "platform/win32/PlatformTest.h"
#include "scenegraph/core/render/NiImageFileReader.h"
#include "scenegraph/core/render/NiRenderRegisterClasses.h"
#include "scenegraph/core/skin/NiSkinInstance.h"
#include "scenegraph/core/memory/NiMemObject.h"
#include "scenegraph/core/system/NiSystem.h"
#include "scenegraph/dx9/renderer/NiDX9RenderStateCache.h"
#include "scenegraph/dx9/renderer/NiDX9Renderer.h"
#include "scenegraph/dx9/renderer/NiDX9LightManager.h"
#include "scenegraph/dx9/renderer/NiDX9SystemInfo.h"
#include "scenegraph/dx9/renderer/NiDX9TextureManager.h"

// The renderer's device seam: what device creation will set, set directly.
class NiDX9RendererTestAccess {
public:
  // Adapter, device type and display format, with their description entries.
  static void Select(NiDX9Renderer& r, uint32_t adapter, D3DDEVTYPE type, D3DFORMAT displayFormat) {
    NiDX9SystemInfo* info = NiDX9SystemInfo::Acquire();
    r.m_uiAdapter = adapter;
    r.m_eDevType = type;
    r.m_eAdapterFormat = displayFormat;
    r.m_pkAdapterDesc = info ? info->GetAdapter(adapter) : nullptr;
    r.m_pkDeviceDesc = r.m_pkAdapterDesc ? &r.m_pkAdapterDesc->GetDevice(type) : nullptr;
  }
  // A device with the adapter, type and behaviour it was created with.
  static void UseDevice(NiDX9Renderer& r, IDirect3DDevice9* device, D3DFORMAT displayFormat) {
    D3DDEVICE_CREATION_PARAMETERS params{};
    ASSERT_EQ(device->GetCreationParameters(&params), D3D_OK);
    Select(r, params.AdapterOrdinal, params.DeviceType, displayFormat);
    r.m_uiBehaviorFlags = params.BehaviorFlags;
    D3DCAPS9 caps{};
    if (SUCCEEDED(device->GetDeviceCaps(&caps))) r.m_uiMaxStreams = caps.MaxStreams;
    device->AddRef();
    if (r.m_pkD3DDevice9) r.m_pkD3DDevice9->Release();
    r.m_pkD3DDevice9 = device;
  }
  static void SetBehavior(NiDX9Renderer& r, uint32_t flags) { r.m_uiBehaviorFlags = flags; }
  static void SetDynamicTextures(NiDX9Renderer& r, bool capable) { r.m_bDynamicTexturesCapable = capable; }
  // The state cache device creation will make, over the renderer's device and its caps.
  static NiDX9RenderStateCache* MakeRenderState(NiDX9Renderer& r, bool depthBuffer) {
    D3DCAPS9 caps{};
    if (!r.m_pkD3DDevice9 || FAILED(r.m_pkD3DDevice9->GetDeviceCaps(&caps))) return nullptr;
    NiDX9RenderStateCache* cache = NiDX9RenderStateCache::Create(&r, caps, depthBuffer);
    if (!cache) return nullptr;
    cache->AddReference();
    if (r.m_pkRenderState) r.m_pkRenderState->Release();
    r.m_pkRenderState = cache;
    return cache;
  }
  // A texture format table holding exactly these slots, as the device would have left it.
  static void FillTable(NiDX9Renderer& r, uint32_t table, const std::vector<uint32_t>& slots) {
    NiDX9Renderer::TextureFormatTable& t = r.m_akTextureFormats[table];
    for (auto& slot : t.m_aspSlots) slot.reset();
    for (uint32_t slot : slots) {
      t.m_aspSlots[slot] = std::make_unique<NiPixelFormatDesc>(*NiDX9Renderer::GetTextureFormatTemplate(slot));
      t.m_aspSlots[slot]->m_uiExtraData = slot;
    }
  }
  // The default formats of the tables as they stand, then the two-texel texture.
  static bool TwoTexels(NiDX9Renderer& r) { return r.CreateDefaultTextureImages() && r.CreateTwoTexelTexture(); }
  // The geometry buffer managers device creation will make, and its reset steps.
  static bool MakeGeometryManagers(NiDX9Renderer& r) { return r.CreateGeometryManagers(); }
  static void ReleaseGeometryForReset(NiDX9Renderer& r) {
    r.ReleaseGeometryManagerResources();
    r.PurgeVolatileGeometryBuffers();
  }
  static void SetRendererFlags(NiDX9Renderer& r, uint32_t flags) { r.m_uiRendererFlags = flags; }
  // The texture manager device creation will make (a reference is taken), and the camera world
  // matrix the frames will set.
  static void UseTextureManager(NiDX9Renderer& r, NiDX9TextureManager* manager) {
    if (manager) manager->AddReference();
    if (r.m_pkTextureManager) r.m_pkTextureManager->Release();
    r.m_pkTextureManager = manager;
  }
  static void SetCameraWorld(NiDX9Renderer& r, const D3DMATRIX& world) { r.m_kCameraWorld = world; }
  // The transforms the shaders' constants read.
  static void SetTransforms(NiDX9Renderer& r, const D3DMATRIX& world, const D3DMATRIX& view, const D3DMATRIX& proj) {
    r.m_kD3DWorld = world;
    r.m_kD3DView = view;
    r.m_kD3DProj = proj;
  }
  // Bone matrices as CalculateBoneMatrices leaves them in the skin's renderer words: four rows as
  // given, or three rows (each matrix's first three columns); the root with the root-matrix flag.
  static void SetBoneMatrices(NiDX9Renderer& r, NiSkinInstance* skin, const std::vector<D3DMATRIX>& bones,
                              uint32_t rows, const D3DMATRIX* root = nullptr) {
    r.PurgeSkinInstanceData(skin);
    const size_t bytes = bones.size() * rows * 16;
    auto* out = static_cast<float*>(NiMemAlignedAlloc(bytes, 16));
    for (size_t b = 0; b < bones.size(); ++b) {
      const float* m = &bones[b]._11;
      float* o = out + b * rows * 4;
      for (uint32_t c = 0; c < rows; ++c) {
        for (uint32_t k = 0; k < 4; ++k) o[c * 4 + k] = rows == 4 ? m[c * 4 + k] : m[k * 4 + c];
      }
    }
    skin->SetRendererData(0, reinterpret_cast<uintptr_t>(out));
    skin->SetRendererData(1, bytes);
    if (root) {
      auto* kept = static_cast<D3DMATRIX*>(NiMemAlignedAlloc(sizeof(D3DMATRIX), 16));
      *kept = *root;
      skin->SetRendererData(2, reinterpret_cast<uintptr_t>(kept));
    }
    skin->SetRendererData(4, rows | (uintptr_t{bones.size()} << 8));
  }
  // The light manager device creation will make (the renderer owns it).
  static void UseLightManager(NiDX9Renderer& r, NiDX9LightManager* manager) {
    if (r.m_pkLightManager != manager) delete r.m_pkLightManager;
    r.m_pkLightManager = manager;
  }
  static const NiPixelFormatDesc* FindDepthStencil(const NiDX9Renderer& r, D3DFORMAT backBuffer,
                                                   const NiPixelFormatDesc* colour, uint32_t depth, uint32_t stencil) {
    return r.FindClosestDepthStencilFormat(backBuffer, colour, depth, stencil);
  }
};

namespace dx9test {

namespace pt = platform::test;

// Answers of the scripted Direct3D object that differ from the stand-in's.
struct Script {
  bool replaceModes = false;
  std::vector<D3DDISPLAYMODE> modes;                        // adapter 0, every format
  std::set<D3DFORMAT> noDepthMatch;                         // render-target formats without one
  std::map<D3DMULTISAMPLE_TYPE, DWORD> multisampleLevels;   // replaces the stand-in's when not empty
  bool failIdentifier = false;
  UINT maxBackBuffers = 0;  // CreateDevice lowers a larger count and fails, as Direct3D does
};

inline Script& TheScript() {
  static Script script;
  return script;
}

// A Direct3D object that forwards to the stand-in's except where the script says otherwise.
class ScriptedDirect3D9 final : public IDirect3D9 {
public:
  explicit ScriptedDirect3D9(IDirect3D9* inner) : inner_(inner) {}
  virtual ~ScriptedDirect3D9() = default;

  HRESULT QueryInterface(REFIID riid, void** object) override { return inner_->QueryInterface(riid, object); }
  ULONG AddRef() override { return ++refs_; }
  ULONG Release() override {
    const ULONG left = --refs_;
    if (left == 0) {
      inner_->Release();
      delete this;
    }
    return left;
  }
  UINT GetAdapterCount() override { return inner_->GetAdapterCount(); }
  HRESULT GetAdapterIdentifier(UINT adapter, DWORD flags, D3DADAPTER_IDENTIFIER9* id) override {
    if (TheScript().failIdentifier) return D3DERR_INVALIDCALL;
    return inner_->GetAdapterIdentifier(adapter, flags, id);
  }
  UINT GetAdapterModeCount(UINT adapter, D3DFORMAT format) override {
    if (!TheScript().replaceModes) return inner_->GetAdapterModeCount(adapter, format);
    UINT n = 0;
    for (const D3DDISPLAYMODE& m : TheScript().modes) n += m.Format == format;
    return adapter == 0 ? n : 0;
  }
  HRESULT EnumAdapterModes(UINT adapter, D3DFORMAT format, UINT mode, D3DDISPLAYMODE* out) override {
    if (!TheScript().replaceModes) return inner_->EnumAdapterModes(adapter, format, mode, out);
    UINT index = 0;
    for (const D3DDISPLAYMODE& m : TheScript().modes) {
      if (m.Format == format && index++ == mode && adapter == 0) {
        *out = m;
        return D3D_OK;
      }
    }
    return D3DERR_INVALIDCALL;
  }
  HRESULT GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* mode) override {
    return inner_->GetAdapterDisplayMode(adapter, mode);
  }
  HRESULT CheckDeviceType(UINT adapter, D3DDEVTYPE type, D3DFORMAT display, D3DFORMAT backBuffer,
                          BOOL windowed) override {
    return inner_->CheckDeviceType(adapter, type, display, backBuffer, windowed);
  }
  HRESULT CheckDeviceFormat(UINT adapter, D3DDEVTYPE type, D3DFORMAT display, DWORD usage, D3DRESOURCETYPE resource,
                            D3DFORMAT format) override {
    return inner_->CheckDeviceFormat(adapter, type, display, usage, resource, format);
  }
  HRESULT CheckDeviceMultiSampleType(UINT adapter, D3DDEVTYPE type, D3DFORMAT surface, BOOL windowed,
                                     D3DMULTISAMPLE_TYPE multisample, DWORD* levels) override {
    const auto& table = TheScript().multisampleLevels;
    if (table.empty() || multisample == D3DMULTISAMPLE_NONE) {
      return inner_->CheckDeviceMultiSampleType(adapter, type, surface, windowed, multisample, levels);
    }
    auto it = table.find(multisample);
    if (levels) *levels = it == table.end() ? 0 : it->second;
    return it == table.end() ? D3DERR_NOTAVAILABLE : D3D_OK;
  }
  HRESULT CheckDepthStencilMatch(UINT adapter, D3DDEVTYPE type, D3DFORMAT display, D3DFORMAT renderTarget,
                                 D3DFORMAT depth) override {
    if (TheScript().noDepthMatch.count(renderTarget)) return D3DERR_NOTAVAILABLE;
    return inner_->CheckDepthStencilMatch(adapter, type, display, renderTarget, depth);
  }
  HRESULT GetDeviceCaps(UINT adapter, D3DDEVTYPE type, D3DCAPS9* caps) override {
    return inner_->GetDeviceCaps(adapter, type, caps);
  }
  HRESULT CreateDevice(UINT adapter, D3DDEVTYPE type, HWND focus, DWORD behavior, D3DPRESENT_PARAMETERS* params,
                       IDirect3DDevice9** device) override {
    const UINT most = TheScript().maxBackBuffers;
    if (most && params && params->BackBufferCount > most) {
      params->BackBufferCount = most;
      return D3DERR_INVALIDCALL;
    }
    return inner_->CreateDevice(adapter, type, focus, behavior, params, device);
  }

private:
  IDirect3D9* inner_;
  ULONG refs_ = 1;
};

inline IDirect3D9* CreateScriptedDirect3D9(UINT sdkVersion) {
  IDirect3D9* inner = platform::d3d9::CreateDirect3D9(sdkVersion);
  return inner ? new ScriptedDirect3D9(inner) : nullptr;
}

inline LRESULT CALLBACK RendererWindowProc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProcW(h, m, w, l); }

inline void AddDisplayFormats() {
  for (D3DFORMAT f : {D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_A1R5G5B5, D3DFMT_X1R5G5B5, D3DFMT_R5G6B5}) {
    NiDX9SystemInfo::AddDisplayFormat(f);
  }
}

class DX9Test : public ::testing::Test {
protected:
  void SetUp() override {
    NiRenderInstallStartupHooks();
    NiEngineStartup(nullptr);
    savedReader_ = NiImageFileReader::GetInstance();
    pt::ResetD3D9();
    pt::ResetWindowSystem();
    pt::ClearDllOverrides();
    pt::UseInProcessD3D9();
    pt::CaptureDebugOutput(true);
    pt::ClearDebugOutput();
    TheScript() = Script{};
    NiDX9SystemInfo::Release();
    AddDisplayFormats();
    NiDX9Renderer::SetLastErrorText(nullptr);
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = RendererWindowProc;
    wc.lpszClassName = u"GEDX9RENDERERTEST";
    RegisterClassExW(&wc);
    window_ = CreateWindowExW(0, u"GEDX9RENDERERTEST", u"", 0x02CB0000, 0, 0, 320, 240, nullptr, nullptr, nullptr,
                              nullptr);
    ASSERT_NE(window_, nullptr);
  }

  void TearDown() override {
    renderer_ = nullptr;
    for (IDirect3DDevice9* d : devices_) d->Release();
    devices_.clear();
    NiDX9SystemInfo::Release();
    std::string live;
    for (const std::string& line : pt::D3D9LiveObjects()) live += line + "\n";
    EXPECT_EQ(live, "") << "objects alive after the test";
    NiImageFileReader::SetInstance(savedReader_);
    savedReader_ = nullptr;
    TheScript() = Script{};
    pt::ClearDllOverrides();
    pt::ResetD3D9();
    pt::ResetWindowSystem();
    pt::CaptureDebugOutput(false);
    NiEngineShutdown();
  }

  // The renderer's Direct3D is the scripted object from now on (before the first Acquire).
  void UseScriptedDirect3D() {
    pt::DllOverride entry;
    entry.exports["Direct3DCreate9"] =
        reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(&CreateScriptedDirect3D9));
    pt::OverrideDll("D3D9.DLL", entry);
  }

  // A renderer made the way the game makes its own: Direct3D, the renderer, then Initialize
  // under the creation lock with format codes 0, the given back buffers and no refresh rate;
  // null (and deleted) when creation fails. Kept until tear-down.
  NiDX9Renderer* CreateRenderer(uint32_t width = 64, uint32_t height = 64, uint32_t useFlags = 0x60,
                                uint32_t adapter = 0, uint32_t selector = NiDX9Renderer::DEVDESC_HAL_HWVERTEX,
                                uint32_t interval = 0, uint32_t fbMode = 0, uint32_t backBuffers = 1) {
    AddDisplayFormats();
    if (NiDX9Renderer::CreateDirect3D() != 0) return nullptr;
    NiPointer<NiDX9Renderer> renderer = new NiDX9Renderer;
    bool created;
    {
      NiRecursiveLockGuard hold(NiDX9Renderer::RendererCreationLock());
      created = renderer->Initialize(width, height, useFlags, window_, window_, adapter, selector, 0, D3DFMT_UNKNOWN,
                                     interval, 0, fbMode, backBuffers, 0);
    }
    if (!created) return nullptr;
    renderer_ = renderer;
    return renderer_;
  }

  NiDX9Renderer& Renderer() {
    if (!renderer_) renderer_ = new NiDX9Renderer;
    return *renderer_;
  }

  // A windowed 64 x 64 device of the process's Direct3D object, held until tear-down.
  IDirect3DDevice9* MakeDevice(DWORD behavior = D3DCREATE_HARDWARE_VERTEXPROCESSING,
                               D3DDEVTYPE type = D3DDEVTYPE_HAL) {
    if (!NiDX9SystemInfo::Acquire()) return nullptr;
    D3DPRESENT_PARAMETERS pp{};
    pp.BackBufferWidth = 64;
    pp.BackBufferHeight = 64;
    pp.BackBufferFormat = D3DFMT_X8R8G8B8;
    pp.BackBufferCount = 1;
    pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
    pp.hDeviceWindow = window_;
    pp.Windowed = TRUE;
    pp.EnableAutoDepthStencil = TRUE;
    pp.AutoDepthStencilFormat = D3DFMT_D24S8;
    pp.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
    IDirect3DDevice9* device = nullptr;
    EXPECT_EQ(NiDX9Renderer::GetDirect3D()->CreateDevice(0, type, window_, behavior, &pp, &device), D3D_OK);
    if (device) devices_.push_back(device);
    return device;
  }

  // The renderer over a new device of the current profile, on the desktop's display format.
  NiDX9Renderer& RendererWithDevice(DWORD behavior = D3DCREATE_HARDWARE_VERTEXPROCESSING,
                                    D3DDEVTYPE type = D3DDEVTYPE_HAL) {
    NiDX9Renderer& r = Renderer();
    IDirect3DDevice9* device = MakeDevice(behavior, type);
    if (device) NiDX9RendererTestAccess::UseDevice(r, device, D3DFMT_X8R8G8B8);
    return r;
  }

  HWND window_ = nullptr;
  NiPointer<NiDX9Renderer> renderer_;
  std::vector<IDirect3DDevice9*> devices_;
  NiImageFileReaderPtr savedReader_;
};

}  // namespace dx9test
