// An empty frame through the renderer (begin, the default group with a clear, the camera, end,
// display) against making the same device calls directly, on the Direct3D stand-in's null device.
#include <benchmark/benchmark.h>
#include <time.h>
#include <windows.h>

#include <d3d9.h>

#include "platform/d3d9/test/D3D9Test.h"
#include "platform/win32/PlatformTest.h"
#include "scenegraph/core/render/NiRenderRegisterClasses.h"
#include "scenegraph/core/system/NiSystem.h"
#include "scenegraph/dx9/renderer/NiDX9Renderer.h"
#include "scenegraph/dx9/renderer/NiDX9SystemInfo.h"

namespace {

namespace pt = platform::test;

double FrameBenchSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

LRESULT CALLBACK FrameBenchProc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProcW(h, m, w, l); }

void BM_EmptyFrame(benchmark::State& state) {
  // The render library's defaults (the error images among them) go with each engine run.
  NiRenderInstallStartupHooks();
  NiEngineStartup(nullptr);
  pt::ResetD3D9();
  pt::ClearDllOverrides();
  pt::UseInProcessD3D9();
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = FrameBenchProc;
  wc.lpszClassName = u"GEFRAMEBENCH";
  RegisterClassExW(&wc);
  HWND window =
      CreateWindowExW(0, u"GEFRAMEBENCH", u"", 0x02CB0000, 0, 0, 640, 480, nullptr, nullptr, nullptr, nullptr);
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
  if (!created) {
    state.SkipWithError("no renderer");
    return;
  }
  IDirect3DDevice9* device = renderer->GetD3DDevice();
  pt::SetD3D9NullMode(true);

  const GePoint3 location{0, 0, 0}, direction{1, 0, 0}, up{0, 1, 0}, right{0, 0, 1};
  const NiFrustum frustum(-0.5f, 0.5f, 0.5f, -0.5f, 1.0f, 1000.0f, false);
  const NiViewport port{};
  // A small back buffer: the stand-in really clears its memory, and the calls are what is measured.
  const int frames = 100000;
  double throughRenderer = 0.0;
  double direct = 0.0;
  for (auto _ : state) {
    double start = FrameBenchSeconds();
    for (int i = 0; i < frames; ++i) {
      renderer->BeginOnScreenFrame();
      renderer->BeginUsingDefaultRenderTargetGroup(NiRenderer::CLEAR_ALL);
      renderer->SetCameraData(location, direction, up, right, frustum, port);
      renderer->EndUsingRenderTargetGroup();
      renderer->EndOnScreenFrame();
      renderer->DisplayOnScreenFrame();
    }
    throughRenderer += FrameBenchSeconds() - start;

    // The calls the renderer makes, with the matrices it would compute made once.
    D3DMATRIX view = renderer->GetD3DView();
    D3DMATRIX projection = renderer->GetD3DProj();
    D3DVIEWPORT9 viewport{0, 0, 16, 16, 0.0f, 1.0f};
    const D3DRECT whole{0, 0, 16, 16};
    start = FrameBenchSeconds();
    for (int i = 0; i < frames; ++i) {
      device->TestCooperativeLevel();
      device->BeginScene();
      device->SetViewport(&viewport);
      device->Clear(1, &whole, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0xFF808080, 1.0f, 0);
      device->SetTransform(D3DTS_VIEW, &view);
      device->SetTransform(D3DTS_PROJECTION, &projection);
      device->SetViewport(&viewport);
      device->EndScene();
      device->Present(nullptr, nullptr, nullptr, nullptr);
    }
    direct += FrameBenchSeconds() - start;
  }
  state.counters["renderer_ns_per_frame"] = throughRenderer * 1e9 / double(frames * state.iterations());
  state.counters["direct_ns_per_frame"] = direct * 1e9 / double(frames * state.iterations());
  state.counters["ratio_to_direct"] = throughRenderer / direct;  // aim <= 2

  pt::SetD3D9NullMode(false);
  renderer = nullptr;
  NiDX9SystemInfo::Release();
  DestroyWindow(window);
  pt::ClearDllOverrides();
  pt::ResetD3D9();
  NiEngineShutdown();
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
