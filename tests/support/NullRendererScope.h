// A renderer on the stand-in device in null mode (no window shown, no pixels drawn), with the
// engine libraries and the image reader that textures need: enough for fonts to create and fill
// their glyph textures. One at a time.
#pragma once
#include "engine/graphics/NiEngineLibraries.h"
#include "engine/screen/GeScreenQuads.h"
#include "platform/d3d9/test/D3D9Test.h"
#include "platform/win32/PlatformTest.h"
#include "scenegraph/core/render/NiRenderRegisterClasses.h"
#include "scenegraph/core/system/NiSystem.h"
#include "scenegraph/dx9/renderer/NiDX9Renderer.h"
#include "scenegraph/dx9/renderer/NiDX9SystemInfo.h"
#include "scenegraph/dx9/textures/NiDefaultImageFileReader.h"

// The constructor builds up from engine to reader, device, window and renderer, and the destructor
// takes them down with the engine last. The engine, the image reader and the device overrides are
// shared by the process, which is why two scopes must not overlap.
class NullRendererScope {
public:
  NullRendererScope() {
    namespace pt = platform::test;
    // The hooks have to be installed before NiEngineStartup, which runs them.
    NiRenderInstallStartupHooks();
    NiRegisterEngineLibraries();
    NiEngineStartup(nullptr);
    NiImageFileReader::SetInstance(new NiDefaultImageFileReader);
    pt::ResetD3D9();
    pt::ClearDllOverrides();
    pt::UseInProcessD3D9();
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = &Proc;
    wc.lpszClassName = u"GENULLRENDERER";
    RegisterClassExW(&wc);
    m_window = CreateWindowExW(0, u"GENULLRENDERER", u"", 0x02CB0000, 0, 0, 640, 480, nullptr, nullptr, nullptr, nullptr);
    for (D3DFORMAT f : {D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_R5G6B5}) NiDX9SystemInfo::AddDisplayFormat(f);
    NiDX9Renderer::CreateDirect3D();
    m_renderer = new NiDX9Renderer;
    // Held until the constructor returns, so it covers the whole of Initialize.
    NiRecursiveLockGuard hold(NiDX9Renderer::RendererCreationLock());
    ok = m_renderer->Initialize(16, 16, 0x60, m_window, m_window, 0, NiDX9Renderer::DEVDESC_HAL_HWVERTEX, 0,
                                D3DFMT_UNKNOWN, 0, 0, 0, 1, 0);
  }
  ~NullRendererScope() {
    namespace pt = platform::test;
    GeReleaseScreenQuadResources();
    // Drops the reference by hand because the member's own destructor would run only after the
    // window is destroyed and the engine shut down.
    m_renderer = nullptr;
    NiDX9SystemInfo::Release();
    NiImageFileReader::SetInstance(nullptr);
    DestroyWindow(m_window);
    pt::ClearDllOverrides();
    pt::ResetD3D9();
    NiEngineShutdown();
  }
  NullRendererScope(const NullRendererScope&) = delete;
  NullRendererScope& operator=(const NullRendererScope&) = delete;
  // The result of Initialize. A failure does not throw, so a test has to check this before it uses
  // the renderer; the destructor runs the same steps either way.
  bool ok = false;

private:
  static LRESULT CALLBACK Proc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProcW(h, m, w, l); }
  HWND m_window = nullptr;
  NiPointer<NiDX9Renderer> m_renderer;
};
