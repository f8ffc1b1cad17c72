// The Direct3D 9 device with its checks and records against its null mode (no checks, no
// records, state still kept), measured in the same run: 1M state sets, 100k indexed draws; and
// the recording device's depth/stencil clear of a 1024 x 768 D24S8 surface against a memset of
// the same bytes.
#include <benchmark/benchmark.h>
#include <time.h>
#include <windows.h>

#include <d3d9.h>

#include <cstring>
#include <vector>

#include "platform/d3d9/device/D3D9Device.h"
#include "platform/d3d9/test/D3D9Test.h"
#include "platform/win32/PlatformTest.h"

namespace {

namespace pt = platform::test;

double Seconds() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

LRESULT CALLBACK BenchProc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProcW(h, m, w, l); }

// A device with a 64-triangle indexed mesh bound, ready to draw.
struct Bench {
  IDirect3D9* d3d = nullptr;
  IDirect3DDevice9* device = nullptr;
  IDirect3DVertexDeclaration9* declaration = nullptr;
  IDirect3DVertexBuffer9* vertices = nullptr;
  IDirect3DIndexBuffer9* indices = nullptr;
  static constexpr UINT kVertices = 66, kTriangles = 64;

  explicit Bench(UINT width = 640, UINT height = 480) {
    pt::ResetD3D9();
    pt::SetD3D9DrawRecordLimit(1 << 17);
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = BenchProc;
    wc.lpszClassName = u"GED3D9BENCH";
    RegisterClassExW(&wc);
    HWND window = CreateWindowExW(0, u"GED3D9BENCH", u"", 0x02CB0000, 0, 0, int(width), int(height), nullptr, nullptr, nullptr,
                                  nullptr);
    d3d = platform::d3d9::CreateDirect3D9(D3D_SDK_VERSION);
    D3DPRESENT_PARAMETERS pp{};
    pp.BackBufferWidth = width;
    pp.BackBufferHeight = height;
    pp.BackBufferFormat = D3DFMT_X8R8G8B8;
    pp.BackBufferCount = 1;
    pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
    pp.hDeviceWindow = window;
    pp.Windowed = TRUE;
    pp.EnableAutoDepthStencil = TRUE;
    pp.AutoDepthStencilFormat = D3DFMT_D24S8;
    d3d->CreateDevice(0, D3DDEVTYPE_HAL, window, D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp, &device);
    const D3DVERTEXELEMENT9 elements[] = {{0, 0, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0},
                                          {0, 12, D3DDECLTYPE_FLOAT2, 0, D3DDECLUSAGE_TEXCOORD, 0},
                                          D3DDECL_END()};
    device->CreateVertexDeclaration(elements, &declaration);
    device->CreateVertexBuffer(kVertices * 20, D3DUSAGE_WRITEONLY, 0, D3DPOOL_MANAGED, &vertices, nullptr);
    device->CreateIndexBuffer(kTriangles * 6, D3DUSAGE_WRITEONLY, D3DFMT_INDEX16, D3DPOOL_MANAGED, &indices,
                              nullptr);
    uint16_t* index = nullptr;
    indices->Lock(0, 0, reinterpret_cast<void**>(&index), 0);
    for (UINT t = 0; t < kTriangles; ++t) {  // a strip of triangles as a list
      index[3 * t] = uint16_t(t);
      index[3 * t + 1] = uint16_t(t + 1);
      index[3 * t + 2] = uint16_t(t + 2);
    }
    indices->Unlock();
    device->SetVertexDeclaration(declaration);
    device->SetStreamSource(0, vertices, 0, 20);
    device->SetIndices(indices);
  }

  ~Bench() {
    device->SetStreamSource(0, nullptr, 0, 0);
    device->SetIndices(nullptr);
    device->SetVertexDeclaration(nullptr);
    indices->Release();
    vertices->Release();
    declaration->Release();
    device->Release();
    d3d->Release();
    pt::ResetD3D9();
  }

  void StateSets(int count) {
    for (int i = 0; i < count; i += 4) {
      DWORD v = DWORD(i) & 7;
      device->SetRenderState(D3DRS_ALPHABLENDENABLE, v & 1);
      device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA + (v & 1));
      device->SetTextureStageState(v, D3DTSS_COLOROP, D3DTOP_MODULATE);
      device->SetSamplerState(v, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
    }
  }

  void Draws(int count) {
    device->BeginScene();
    for (int i = 0; i < count; ++i) device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, kVertices, 0, kTriangles);
    device->EndScene();
    device->Present(nullptr, nullptr, nullptr, nullptr);
    pt::ClearD3D9Draws(device);
  }
};

template <class F>
double TimeInNullMode(F&& f) {
  pt::SetD3D9NullMode(true);
  double best = 1e30;
  for (int i = 0; i < 3; ++i) {
    double start = Seconds();
    f();
    best = std::min(best, Seconds() - start);
  }
  pt::SetD3D9NullMode(false);
  return best;
}

void BM_StateSetsChecked(benchmark::State& state) {
  Bench bench;
  const int count = 1000000;
  double null = TimeInNullMode([&] { bench.StateSets(count); });
  bench.StateSets(count);  // warm
  double start = Seconds();
  for (auto _ : state) bench.StateSets(count);
  double spent = (Seconds() - start) / double(state.iterations());
  state.counters["x_null"] = spent / null;
  state.counters["ns_per_set"] = spent / count * 1e9;
}
BENCHMARK(BM_StateSetsChecked)->Unit(benchmark::kMillisecond);

void BM_IndexedDrawsRecorded(benchmark::State& state) {
  Bench bench;
  const int count = 100000;
  double null = TimeInNullMode([&] { bench.Draws(count); });
  bench.Draws(count);  // warm: the record store has grown to its size
  double start = Seconds();
  for (auto _ : state) bench.Draws(count);
  double spent = (Seconds() - start) / double(state.iterations());
  state.counters["x_null"] = spent / null;
  state.counters["ns_per_draw"] = spent / count * 1e9;
  state.counters["validation_lines"] = double(pt::D3D9ValidationLog().size());
}
BENCHMARK(BM_IndexedDrawsRecorded)->Unit(benchmark::kMillisecond);

// Thread CPU time: the machine may be shared, and both sides run on this thread.
double CpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

// A whole-surface clear is kept as one value until the memory is used; each clear here is
// followed by a one-texel clear, which writes it. "x_memset_deferred": the whole clears alone.
void BM_ClearDepthStencil(benchmark::State& state) {
  Bench bench(1024, 768);
  const int clears = 50;
  std::vector<uint8_t> bytes(size_t(1024) * 768 * 4);
  IDirect3DDevice9* device = bench.device;
  auto memsets = [&] {
    for (int i = 0; i < clears; ++i) {
      std::memset(bytes.data(), i, bytes.size());
      benchmark::DoNotOptimize(bytes.data());
    }
  };
  const D3DRECT texel{5, 5, 6, 6};
  auto deviceClears = [&](bool written) {
    for (int i = 0; i < clears; ++i) {
      device->Clear(0, nullptr, D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0, float(i & 1), DWORD(i));
      if (written) device->Clear(1, &texel, D3DCLEAR_STENCIL, 0, 0.0f, 0);
    }
  };
  memsets();  // warm: pages touched
  deviceClears(true);
  double baseline = 0, spent = 0, deferred = 0;
  for (auto _ : state) {  // alternating, so both see the same machine
    double start = CpuSeconds();
    memsets();
    double middle = CpuSeconds();
    deviceClears(true);
    double end = CpuSeconds();
    deviceClears(false);
    deferred += CpuSeconds() - end;
    spent += end - middle;
    baseline += middle - start;
  }
  state.counters["x_memset"] = spent / baseline;
  state.counters["x_memset_deferred"] = deferred / baseline;
  state.counters["us_per_clear"] = spent / double(state.iterations()) / clears * 1e6;
}
BENCHMARK(BM_ClearDepthStencil)->Unit(benchmark::kMillisecond);

}  // namespace
