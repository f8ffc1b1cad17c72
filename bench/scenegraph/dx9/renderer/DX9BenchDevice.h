// The benchmarks' device: a windowed device of the Direct3D stand-in run in null mode, and a
// renderer over it with its state cache; the timer the ratio benchmarks read.
#pragma once
#include <time.h>
#include <windows.h>

#include <d3d9.h>

#include "bench/scenegraph/dx9/renderer/RendererBenchAccess.h"
#include "platform/d3d9/device/D3D9Device.h"
#include "platform/d3d9/test/D3D9Test.h"
#include "scenegraph/core/system/NiSystem.h"
#include "scenegraph/dx9/renderer/NiDX9RenderStateCache.h"
#include "scenegraph/dx9/renderer/NiDX9Renderer.h"

namespace {

namespace pt = platform::test;

double Seconds() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

LRESULT CALLBACK BenchDeviceProc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProcW(h, m, w, l); }

// The engine started and a 64x64 windowed device of the stand-in. A benchmark's set-up derives
// from it, makes its own objects, then switches the stand-in to null mode (and back first when
// it goes).
struct BenchDevice {
  IDirect3D9* d3d = nullptr;
  IDirect3DDevice9* device = nullptr;

  BenchDevice() {
    NiEngineStartup(nullptr);
    pt::ResetD3D9();
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = BenchDeviceProc;
    wc.lpszClassName = u"GEBENCHDEVICE";
    RegisterClassExW(&wc);
    HWND window =
        CreateWindowExW(0, u"GEBENCHDEVICE", u"", 0x02CB0000, 0, 0, 64, 64, nullptr, nullptr, nullptr, nullptr);
    d3d = platform::d3d9::CreateDirect3D9(D3D_SDK_VERSION);
    D3DPRESENT_PARAMETERS pp{};
    pp.BackBufferWidth = 64;
    pp.BackBufferHeight = 64;
    pp.BackBufferFormat = D3DFMT_X8R8G8B8;
    pp.BackBufferCount = 1;
    pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
    pp.hDeviceWindow = window;
    pp.Windowed = TRUE;
    d3d->CreateDevice(0, D3DDEVTYPE_HAL, window, D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp, &device);
  }
  ~BenchDevice() {
    device->Release();
    d3d->Release();
    pt::ResetD3D9();
    NiEngineShutdown();
  }
  BenchDevice(const BenchDevice&) = delete;
  BenchDevice& operator=(const BenchDevice&) = delete;
};

// A renderer over a null-mode device, with its state cache.
struct CacheBench : BenchDevice {
  NiPointer<NiDX9Renderer> renderer;
  NiDX9RenderStateCachePtr cache;

  CacheBench() {
    renderer = new NiDX9Renderer;
    NiDX9RendererTestAccess::UseDevice(*renderer, device, D3DCREATE_HARDWARE_VERTEXPROCESSING);
    D3DCAPS9 caps{};
    device->GetDeviceCaps(&caps);
    cache = NiDX9RenderStateCache::Create(renderer, caps, true);
    pt::SetD3D9NullMode(true);
  }
  ~CacheBench() {
    pt::SetD3D9NullMode(false);
    cache = nullptr;
    renderer = nullptr;
  }
};

}  // namespace
