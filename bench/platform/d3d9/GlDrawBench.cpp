// Frames drawn by the OpenGL backend: a 100k-triangle lit, textured scene at 1024 x 768 against a
// frame that only clears, and 500 textured screen quads in 50 draws against the same quads in one
// draw, each pair measured in the same run. Each frame ends by reading the front image, so the
// renderer has finished it.
#include <benchmark/benchmark.h>
#include <time.h>
#include <windows.h>

#include <d3d9.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "platform/d3d9/device/D3D9Device.h"
#include "platform/d3d9/test/D3D9Test.h"

namespace {

namespace pt = platform::test;

// Monotonic time in seconds. Its zero point is arbitrary, so only differences between two calls
// mean anything, and setting the system clock does not disturb them.
double Now() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

LRESULT CALLBACK GlBenchProc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProcW(h, m, w, l); }

struct SceneVertex {
  float x, y, z, nx, ny, nz, u, v;
};

// A drawing device with a rippled grid of 224 x 224 quads (100352 triangles), a directional light
// and a 256 x 256 checker texture.
struct GlScene {
  static constexpr UINT kWidth = 1024, kHeight = 768, kGrid = 224;
  IDirect3D9* d3d = nullptr;
  IDirect3DDevice9* device = nullptr;
  IDirect3DVertexBuffer9* vertices = nullptr;
  IDirect3DIndexBuffer9* indices = nullptr;
  IDirect3DTexture9* texture = nullptr;
  IDirect3DSurface9* front = nullptr;
  // True only when the device exists and reports that it draws. The benchmarks test it before
  // their first frame, because Frame uses the pointers unchecked.
  bool drawing = false;

  GlScene() {
    pt::ResetD3D9();
    pt::D3D9DrawNewDevices(1);
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = GlBenchProc;
    wc.lpszClassName = u"GED3D9GLBENCH";
    RegisterClassExW(&wc);
    HWND window = CreateWindowExW(0, u"GED3D9GLBENCH", u"", 0x02CB0000, 0, 0, kWidth, kHeight, nullptr, nullptr,
                                  nullptr, nullptr);
    d3d = platform::d3d9::CreateDirect3D9(D3D_SDK_VERSION);
    D3DPRESENT_PARAMETERS pp{};
    pp.BackBufferWidth = kWidth;
    pp.BackBufferHeight = kHeight;
    pp.BackBufferFormat = D3DFMT_X8R8G8B8;
    pp.BackBufferCount = 1;
    pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
    pp.hDeviceWindow = window;
    pp.Windowed = TRUE;
    // The depth buffer made here is what lets both Frame methods clear D3DCLEAR_ZBUFFER, and in
    // D3D9 it also makes depth testing the initial state.
    pp.EnableAutoDepthStencil = TRUE;
    pp.AutoDepthStencilFormat = D3DFMT_D24S8;
    d3d->CreateDevice(0, D3DDEVTYPE_HAL, window, D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp, &device);
    drawing = device && pt::D3D9Drawing(device);
    if (!device) return;
    // One more vertex than quads along each side: 225 x 225 = 50625 vertices for 224 x 224 quads.
    const UINT n = kGrid + 1;
    device->CreateVertexBuffer(n * n * sizeof(SceneVertex), D3DUSAGE_WRITEONLY, 0, D3DPOOL_MANAGED, &vertices, nullptr);
    device->CreateIndexBuffer(kGrid * kGrid * 6 * 4, D3DUSAGE_WRITEONLY, D3DFMT_INDEX32, D3DPOOL_MANAGED, &indices,
                              nullptr);
    SceneVertex* v = nullptr;
    vertices->Lock(0, 0, reinterpret_cast<void**>(&v), 0);
    for (UINT y = 0; y < n; ++y)
      for (UINT x = 0; x < n; ++x) {
        // Grid steps 0 to 224 map to -1 to 1, so x = 112 gives 0.
        float fx = float(x) / kGrid * 2 - 1, fy = float(y) / kGrid * 2 - 1;
        float h = 0.08f * std::sin(fx * 9) * std::cos(fy * 7);
        float dx = 0.08f * 9 * std::cos(fx * 9) * std::cos(fy * 7), dy = -0.08f * 7 * std::sin(fx * 9) * std::sin(fy * 7);
        float len = std::sqrt(dx * dx + dy * dy + 1);
        // Texture coordinates advance by 1 every 16 quads, so the 256-texel checker repeats 14
        // times across the grid. Dividing by len makes the stored normal unit length.
        v[y * n + x] = {fx * 1.4f, fy, h, -dx / len, -dy / len, -1 / len, float(x) / 16, float(y) / 16};
      }
    vertices->Unlock();
    uint32_t* index = nullptr;
    indices->Lock(0, 0, reinterpret_cast<void**>(&index), 0);
    for (UINT y = 0; y < kGrid; ++y)
      for (UINT x = 0; x < kGrid; ++x) {
        // The corners of one quad: a and b on row y, c and d on the row after it. The first quad
        // has a = 0, b = 1, c = 225, d = 226.
        uint32_t a = y * n + x, b = a + 1, c = a + n, d = c + 1;
        // Clockwise as seen from the camera (rows run up in y, the camera looks down +z).
        const uint32_t quad[6] = {c, d, a, a, d, b};
        std::memcpy(index + (y * kGrid + x) * 6, quad, sizeof quad);
      }
    indices->Unlock();
    device->CreateTexture(256, 256, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr);
    D3DLOCKED_RECT locked{};
    texture->LockRect(0, &locked, nullptr, 0);
    for (UINT y = 0; y < 256; ++y)
      for (UINT x = 0; x < 256; ++x) {
        // Squares of 32 texels, coloured by the parity of column plus row: texel (40, 0) gives 1 +
        // 0, the light colour, and (40, 40) gives 1 + 1, the dark one.
        D3DCOLOR c = ((x / 32 + y / 32) & 1) ? 0xFFE0C080 : 0xFF305090;
        // Rows are found through Pitch, since a locked row may be longer than its 256 * 4 bytes of
        // texels.
        std::memcpy(static_cast<uint8_t*>(locked.pBits) + y * locked.Pitch + x * 4, &c, 4);
      }
    texture->UnlockRect(0);
    device->CreateOffscreenPlainSurface(kWidth, kHeight, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &front, nullptr);

    D3DMATRIX view{}, projection{};
    view._11 = view._22 = view._33 = view._44 = 1;
    view._43 = 2.2f;  // the grid 2.2 in front of the camera
    const float zn = 0.5f, zf = 10.0f;
    // The width is scaled by the aspect ratio, 0.75 * 1.6 = 1.2, so shapes keep their proportions.
    // At distance 2.2 the grid's edge lands near 1.4 * 1.2 / 2.2 = 0.76 of the half width, inside
    // the view.
    projection._11 = float(kHeight) / kWidth * 1.6f;
    projection._22 = 1.6f;
    // With _34 copying z into w, these terms map zn to depth 0 and zf to depth 1: z = 10 gives
    // 10.526 - 0.526 = 10, divided by w = 10.
    projection._33 = zf / (zf - zn);
    projection._34 = 1;
    projection._43 = -zn * zf / (zf - zn);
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
    // Lighting is on by default in D3D9, so no state switches it on here. This adds a dim grey
    // floor of 48 / 255 through the material's white ambient.
    device->SetRenderState(D3DRS_AMBIENT, 0x00303030);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
    device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    // The layout must match SceneVertex: position, normal and one texture coordinate pair, 32
    // bytes. Frame does not set it again and relies on this call.
    device->SetFVF(D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1);
  }

  // Bindings are cleared first because the device holds references to what is bound. Resources
  // then go before the device, and the device before d3d; each pointer is tested since
  // construction may have stopped early.
  ~GlScene() {
    if (device) {
      device->SetStreamSource(0, nullptr, 0, 0);
      device->SetIndices(nullptr);
      device->SetTexture(0, nullptr);
    }
    if (front) front->Release();
    if (texture) texture->Release();
    if (indices) indices->Release();
    if (vertices) vertices->Release();
    if (device) device->Release();
    if (d3d) d3d->Release();
    pt::ResetD3D9();
  }

  // Without the scene, a frame still clears, presents and reads back, so the two kinds differ only
  // by the work inside the if.
  void Frame(bool scene) {
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF202838, 1.0f, 0);
    if (scene) {
      device->BeginScene();
      device->SetTexture(0, texture);
      device->SetStreamSource(0, vertices, 0, sizeof(SceneVertex));
      device->SetIndices(indices);
      const UINT n = kGrid + 1;
      // The counts must agree with the buffers: 50625 vertices, and 100352 triangles that use all
      // 301056 indices.
      device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, n * n, 0, kGrid * kGrid * 2);
      device->EndScene();
    }
    device->Present(nullptr, nullptr, nullptr, nullptr);
    device->GetFrontBufferData(0, front);
  }
};

// Seconds per frame, the best of a few rounds of frames.
double FrameSeconds(GlScene& scene, bool draw, int frames) {
  // The smallest mean of three rounds is kept, so a round slowed by other work on the machine does
  // not count. The start value only has to exceed a real time.
  double best = 1e30;
  for (int round = 0; round < 3; ++round) {
    double start = Now();
    for (int i = 0; i < frames; ++i) scene.Frame(draw);
    best = std::min(best, (Now() - start) / frames);
  }
  return best;
}

void BM_GlLitTexturedScene(benchmark::State& state) {
  GlScene scene;
  if (!scene.drawing) {
    state.SkipWithError("no drawing backend on this machine");
    return;
  }
  // Runs before either clock starts, so one-time setup is charged to neither figure.
  scene.Frame(true);  // programs compiled, buffers uploaded
  double clearOnly = FrameSeconds(scene, false, 10);
  double start = Now();
  for (auto _ : state) scene.Frame(true);
  // A mean over the whole loop, while clearOnly is the best of three rounds. The iteration count
  // is final only once the loop has ended.
  double frame = (Now() - start) / double(state.iterations());
  state.counters["fps_scene"] = 1.0 / frame;
  state.counters["fps_clear_only"] = 1.0 / clearOnly;
  // How many clear-only frames one scene frame costs: 4 ms against 1 ms gives 4.
  state.counters["x_clear_only"] = frame / clearOnly;
  state.counters["triangles"] = double(GlScene::kGrid * GlScene::kGrid * 2);
  state.counters["backend_lines"] = double(pt::D3D9BackendLog().size());
}
BENCHMARK(BM_GlLitTexturedScene)->Unit(benchmark::kMillisecond)->MinTime(2.0);

struct ScreenQuadVertex {
  float x, y, z, rhw;
  D3DCOLOR color;
  float u, v;
};

// 500 pre-transformed 24 x 24 quads with a 64 x 64 texture on a 1024 x 768 target, written as the
// screen layer writes them: each draw's quads appended to a 1 MB dynamic buffer (D3DLOCK_NOOVERWRITE,
// D3DLOCK_DISCARD at the frame's first).
struct ScreenQuads {
  static constexpr UINT kQuads = 500;
  // Declared first, so it is built before the members below and destroyed after ~ScreenQuads has
  // run. The device therefore outlives the buffer and texture released there.
  GlScene base;
  static constexpr UINT kBufferBytes = 1 << 20;
  IDirect3DVertexBuffer9* quads = nullptr;
  IDirect3DTexture9* texture = nullptr;
  std::vector<ScreenQuadVertex> vertices = std::vector<ScreenQuadVertex>(kQuads * 6);

  ScreenQuads() {
    if (!base.drawing) return;
    IDirect3DDevice9* device = base.device;
    // D3D9 allows the discard and no-overwrite locks only on dynamic buffers, and dynamic buffers
    // cannot be in the managed pool. One frame needs 3000 vertices of 28 bytes, 84000 bytes, well
    // within the size.
    device->CreateVertexBuffer(kBufferBytes, D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY, 0, D3DPOOL_DEFAULT, &quads, nullptr);
    ScreenQuadVertex* v = vertices.data();
    for (UINT q = 0; q < kQuads; ++q) {
      // Forty quads to a row, 25 pixels apart and 24 wide, so none overlap. The rightmost ends at
      // 39 * 25 + 4 + 24 = 1003 and the last row at 328, both on the target.
      float x = float(q % 40) * 25 + 4, y = float(q / 40) * 25 + 4, s = 24;
      // The product wraps at 32 bits and the shift clears its top byte, so alpha stays 0xFF while
      // the colour varies: q = 1 gives 0xFF9E3779.
      D3DCOLOR c = 0xFF000000 | (q * 2654435761u >> 8);
      const ScreenQuadVertex corners[4] = {{x, y, 0.5f, 1, c, 0, 0}, {x + s, y, 0.5f, 1, c, 1, 0},
                                     {x, y + s, 0.5f, 1, c, 0, 1}, {x + s, y + s, 0.5f, 1, c, 1, 1}};
      // Two triangles sharing the diagonal from corner 1 to corner 2, written out as six vertices
      // because the draws use no index buffer.
      const int order[6] = {0, 1, 2, 2, 1, 3};
      for (int k = 0; k < 6; ++k) v[q * 6 + k] = corners[order[k]];
    }
    device->CreateTexture(64, 64, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr);
    D3DLOCKED_RECT locked{};
    texture->LockRect(0, &locked, nullptr, 0);
    for (UINT y = 0; y < 64; ++y)
      for (UINT x = 0; x < 64; ++x) {
        D3DCOLOR c = ((x / 8 + y / 8) & 1) ? 0xFFFFFFFF : 0xFF808080;
        std::memcpy(static_cast<uint8_t*>(locked.pBits) + y * locked.Pitch + x * 4, &c, 4);
      }
    texture->UnlockRect(0);
  }

  ~ScreenQuads() {
    if (base.device) {
      base.device->SetStreamSource(0, nullptr, 0, 0);
      base.device->SetTexture(0, nullptr);
    }
    if (texture) texture->Release();
    if (quads) quads->Release();
  }

  // draws should divide 500 evenly, since the integer division below drops a remainder: 50 gives
  // 10 quads a draw, while 3 would give 166 and leave 2 quads out.
  void Frame(UINT draws) {
    IDirect3DDevice9* device = base.device;
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF202838, 1.0f, 0);
    device->BeginScene();
    // Replaces the lit layout that the base scene's constructor set. XYZRHW positions are already
    // in pixels, so the base's view and projection do not apply.
    device->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1);
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetTexture(0, texture);
    device->SetStreamSource(0, quads, 0, sizeof(ScreenQuadVertex));
    const UINT perDraw = kQuads / draws;
    const UINT bytes = perDraw * 6 * sizeof(ScreenQuadVertex);
    for (UINT d = 0; d < draws; ++d) {
      void* data = nullptr;
      // The discard hands the frame new storage, so it need not wait for draws still reading the
      // old. Later locks promise not to touch ranges already written, which holds because draw d
      // owns bytes d * 1680 to (d + 1) * 1680 when there are 50 draws.
      quads->Lock(d * bytes, bytes, &data, d == 0 ? D3DLOCK_DISCARD : D3DLOCK_NOOVERWRITE);
      std::memcpy(data, vertices.data() + d * perDraw * 6, bytes);
      quads->Unlock();
      // The start is counted in vertices and the length in triangles: with 50 draws, draw 1 starts
      // at vertex 60 and draws 20 triangles.
      device->DrawPrimitive(D3DPT_TRIANGLELIST, d * perDraw * 6, perDraw * 2);
    }
    device->EndScene();
    device->Present(nullptr, nullptr, nullptr, nullptr);
    device->GetFrontBufferData(0, base.front);
  }
};

// Processor time summed over the process's threads, so it can grow faster than Now while several
// of them work.
double ProcessCpuNow() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

void BM_GlQuadsInFiftyDraws(benchmark::State& state) {
  ScreenQuads scene;
  if (!scene.base.drawing) {
    state.SkipWithError("no drawing backend on this machine");
    return;
  }
  // Both frame shapes run once untimed, so neither carries first-use costs into the comparison.
  scene.Frame(50);  // programs compiled, buffers uploaded
  scene.Frame(1);
  // Runs of both frames alternate, so that both meet the same machine load; the process's CPU
  // time counts the renderer's threads too.
  const int run = 4;
  // Index 0 holds the one-draw frames and index 1 the fifty-draw frames, in step with k below.
  double wall[2] = {}, cpu[2] = {};
  for (auto _ : state) {
    for (int k = 0; k < 2; ++k) {
      double start = Now(), startCpu = ProcessCpuNow();
      for (int i = 0; i < run; ++i) scene.Frame(k == 0 ? 1 : 50);
      wall[k] += Now() - start;
      cpu[k] += ProcessCpuNow() - startCpu;
    }
  }
  // Frames of each kind, not of both together: 10 iterations make 40 of each.
  const double frames = double(state.iterations()) * run;
  state.counters["ms_one_draw"] = wall[0] / frames * 1e3;
  state.counters["ms_fifty_draws"] = wall[1] / frames * 1e3;
  // Both frames draw the same quads, so the gap is spread over the 49 additional draws: 2.49 ms
  // against 2.00 ms gives 10 microseconds each.
  state.counters["us_per_extra_draw"] = (wall[1] - wall[0]) / frames / 49 * 1e6;
  state.counters["x_one_draw"] = wall[1] / wall[0];
  state.counters["x_one_draw_cpu"] = cpu[1] / cpu[0];
  state.counters["backend_lines"] = double(pt::D3D9BackendLog().size());
}
// The library's own time per iteration covers eight frames, four of each kind; the counters are
// the per-frame figures.
BENCHMARK(BM_GlQuadsInFiftyDraws)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
