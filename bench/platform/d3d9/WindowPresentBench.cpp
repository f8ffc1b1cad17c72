// The present of a 1024 x 768 frame into a window on the display (the backend's copy into its
// front image, the window's blit and swap) against the same frame presented off screen (the copy
// alone), rounds of each taking turns so that both see the same machine; the best round of each
// counts. The frame: a clear and 500 textured screen quads as the interface draws them (argument
// 0); the same with a read-back of the front image as a frame file takes it (1); a lit 3D grid of
// 100k triangles under those quads, as a frame of the world (2). Needs a display: run under
// xvfb-run -a -s "-screen 0 1280x1024x24".
#include <benchmark/benchmark.h>
#include <time.h>
#include <windows.h>

#include <d3d9.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/d3d9/device/D3D9Device.h"
#include "platform/d3d9/test/D3D9Test.h"
#include "platform/win32/RealWindow.h"

namespace {

namespace pt = platform::test;

double Clock() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

LRESULT CALLBACK PresentBenchProc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProcW(h, m, w, l); }

struct GridVertex {
  float x, y, z, nx, ny, nz;
};

struct PresentQuadVertex {
  float x, y, z, rhw;
  D3DCOLOR color;
  float u, v;
};

// A drawing device on a window: a real one (onScreen) or a message-only one (off screen).
struct PresentScene {
  static constexpr UINT kWidth = 1024, kHeight = 768, kQuads = 500;
  HWND window = nullptr;
  IDirect3D9* d3d = nullptr;
  IDirect3DDevice9* device = nullptr;
  IDirect3DTexture9* texture = nullptr;
  IDirect3DSurface9* front = nullptr;
  std::vector<PresentQuadVertex> quads = std::vector<PresentQuadVertex>(kQuads * 6);
  bool drawing = false;
  static constexpr UINT kGrid = 224;
  IDirect3DVertexBuffer9* grid = nullptr;
  IDirect3DIndexBuffer9* gridIndices = nullptr;

  explicit PresentScene(bool onScreen) {
    pt::ResetD3D9();
    pt::D3D9DrawNewDevices(1);
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = PresentBenchProc;
    wc.lpszClassName = u"GEPRESENTBENCH";
    RegisterClassExW(&wc);
    window = CreateWindowExW(0, u"GEPRESENTBENCH", u"present", WS_POPUP, 0, 0, kWidth, kHeight,
                             onScreen ? nullptr : HWND_MESSAGE, nullptr, nullptr, nullptr);
    if (onScreen) ShowWindow(window, SW_SHOW);
    d3d = platform::d3d9::CreateDirect3D9(D3D_SDK_VERSION);
    D3DPRESENT_PARAMETERS pp{};
    pp.BackBufferWidth = kWidth;
    pp.BackBufferHeight = kHeight;
    pp.BackBufferFormat = D3DFMT_X8R8G8B8;
    pp.BackBufferCount = 1;
    pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
    pp.hDeviceWindow = window;
    pp.Windowed = TRUE;
    d3d->CreateDevice(0, D3DDEVTYPE_HAL, window, D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp, &device);
    drawing = device && pt::D3D9Drawing(device);
    if (!drawing) return;
    for (UINT q = 0; q < kQuads; ++q) {
      const float x = float(q % 40) * 25 + 4, y = float(q / 40) * 25 + 4, s = 24;
      const D3DCOLOR c = 0xFF000000 | (q * 2654435761u >> 8);
      const PresentQuadVertex corners[4] = {{x, y, 0.5f, 1, c, 0, 0}, {x + s, y, 0.5f, 1, c, 1, 0},
                                     {x, y + s, 0.5f, 1, c, 0, 1}, {x + s, y + s, 0.5f, 1, c, 1, 1}};
      const int order[6] = {0, 1, 2, 2, 1, 3};
      for (int k = 0; k < 6; ++k) quads[q * 6 + k] = corners[order[k]];
    }
    device->CreateTexture(64, 64, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr);
    D3DLOCKED_RECT locked{};
    texture->LockRect(0, &locked, nullptr, 0);
    for (UINT y = 0; y < 64; ++y)
      for (UINT x = 0; x < 64; ++x) {
        const D3DCOLOR c = ((x / 8 + y / 8) & 1) ? 0xFFFFFFFF : 0xFF808080;
        std::memcpy(static_cast<uint8_t*>(locked.pBits) + y * locked.Pitch + x * 4, &c, 4);
      }
    texture->UnlockRect(0);
    device->CreateOffscreenPlainSurface(kWidth, kHeight, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &front, nullptr);
  }
  // The world's part of the frame: a rippled grid, lit by one directional light.
  void AddGrid() {
    const UINT n = kGrid + 1;
    device->CreateVertexBuffer(n * n * sizeof(GridVertex), D3DUSAGE_WRITEONLY, 0, D3DPOOL_MANAGED, &grid, nullptr);
    device->CreateIndexBuffer(kGrid * kGrid * 6 * 4, D3DUSAGE_WRITEONLY, D3DFMT_INDEX32, D3DPOOL_MANAGED, &gridIndices,
                              nullptr);
    GridVertex* v = nullptr;
    grid->Lock(0, 0, reinterpret_cast<void**>(&v), 0);
    for (UINT y = 0; y < n; ++y)
      for (UINT x = 0; x < n; ++x) {
        const float fx = float(x) / kGrid * 2 - 1, fy = float(y) / kGrid * 2 - 1;
        v[y * n + x] = {fx * 1.4f, fy, 0.08f * std::sin(fx * 9) * std::cos(fy * 7), 0, 0, -1};
      }
    grid->Unlock();
    uint32_t* index = nullptr;
    gridIndices->Lock(0, 0, reinterpret_cast<void**>(&index), 0);
    for (UINT y = 0; y < kGrid; ++y)
      for (UINT x = 0; x < kGrid; ++x) {
        const uint32_t a = y * n + x, b = a + 1, c = a + n, d = c + 1;
        const uint32_t quad[6] = {c, d, a, a, d, b};
        std::memcpy(index + (y * kGrid + x) * 6, quad, sizeof quad);
      }
    gridIndices->Unlock();
    D3DMATRIX view{}, projection{};
    view._11 = view._22 = view._33 = view._44 = 1;
    view._43 = 2.2f;
    projection._11 = float(kHeight) / kWidth * 1.6f;
    projection._22 = 1.6f;
    projection._33 = 10.0f / 9.5f;
    projection._34 = 1;
    projection._43 = -0.5f * 10.0f / 9.5f;
    device->SetTransform(D3DTS_VIEW, &view);
    device->SetTransform(D3DTS_PROJECTION, &projection);
    D3DLIGHT9 light{};
    light.Type = D3DLIGHT_DIRECTIONAL;
    light.Diffuse = {1, 0.95f, 0.85f, 1};
    light.Direction = {0.4f, -0.3f, 0.87f};
    device->SetLight(0, &light);
    device->LightEnable(0, TRUE);
    D3DMATERIAL9 material{};
    material.Diffuse = material.Ambient = {1, 1, 1, 1};
    device->SetMaterial(&material);
  }
  ~PresentScene() {
    if (device) {
      device->SetTexture(0, nullptr);
      device->SetStreamSource(0, nullptr, 0, 0);
      device->SetIndices(nullptr);
    }
    if (gridIndices) gridIndices->Release();
    if (grid) grid->Release();
    if (front) front->Release();
    if (texture) texture->Release();
    if (device) device->Release();
    if (d3d) d3d->Release();
    if (window) DestroyWindow(window);
    UnregisterClassW(u"GEPRESENTBENCH", nullptr);
    pt::ResetD3D9();
  }
  bool readBack = false;
  void Frame() {
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF202838, 1.0f, 0);
    device->BeginScene();
    if (grid) {
      device->SetRenderState(D3DRS_LIGHTING, TRUE);
      device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
      device->SetTexture(0, nullptr);
      device->SetFVF(D3DFVF_XYZ | D3DFVF_NORMAL);
      device->SetStreamSource(0, grid, 0, sizeof(GridVertex));
      device->SetIndices(gridIndices);
      device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, (kGrid + 1) * (kGrid + 1), 0, kGrid * kGrid * 2);
    }
    device->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1);
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetTexture(0, texture);
    device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, kQuads * 2, quads.data(), sizeof(PresentQuadVertex));
    device->EndScene();
    device->Present(nullptr, nullptr, nullptr, nullptr);
    if (readBack) device->GetFrontBufferData(0, front);
  }
  // Seconds per frame, the best of three runs of frames.
  double FrameSeconds(int frames) {
    for (int i = 0; i < 3; ++i) Frame();  // programs made, textures uploaded, the pipeline full
    double best = 1e30;
    for (int run = 0; run < 3; ++run) {
      const double start = Clock();
      for (int i = 0; i < frames; ++i) Frame();
      best = std::min(best, (Clock() - start) / frames);
    }
    return best;
  }
};

// The best seconds per frame of a scene on or off screen, made afresh for the round.
double Round(bool onScreen, int64_t kind, int frames, bool& ok) {
  PresentScene scene(onScreen);
  ok = scene.drawing && (!onScreen || platform::window::HasRealWindow(scene.window));
  if (!ok) return 0.0;
  scene.readBack = kind == 1;
  if (kind == 2) scene.AddGrid();
  return scene.FrameSeconds(frames);
}

void BM_WindowPresent(benchmark::State& state) {
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) {
    state.SkipWithError("no display: run under xvfb-run -a -s \"-screen 0 1280x1024x24\"");
    return;
  }
  double offScreen = 1e30, onScreen = 1e30;
  for (auto _ : state) {
    bool ok = false;
    offScreen = std::min(offScreen, Round(false, state.range(0), 40, ok));
    if (!ok) return state.SkipWithError("no drawing backend on this machine");
    onScreen = std::min(onScreen, Round(true, state.range(0), 40, ok));
    if (!ok) return state.SkipWithError("the display gave no window with an OpenGL context");
  }
  state.counters["ms_on_screen"] = onScreen * 1e3;
  state.counters["ms_off_screen"] = offScreen * 1e3;
  state.counters["x_off_screen"] = onScreen / offScreen;
}
BENCHMARK(BM_WindowPresent)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(6);

}  // namespace
