// Draws through vertex and pixel programs against the same draws through fixed-function state,
// measured in one run (aim: at most 1.5 times the fixed-function time), and a program's first
// translation against a cache hit.
#include <benchmark/benchmark.h>
#include <time.h>
#include <windows.h>

#include <d3d9.h>
#include <d3dx9shader.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/d3d9/device/D3D9Device.h"
#include "platform/d3d9/test/D3D9Test.h"

namespace {

namespace pt = platform::test;

double ProgramNow() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

LRESULT CALLBACK ProgramBenchProc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProcW(h, m, w, l); }

// 24 bytes, in the order of the FVF that QuadScene sets: position, colour, texture coordinates.
struct QuadVertex {
  float x, y, z;
  D3DCOLOR color;
  float u, v;
};

// The registers are a contract with QuadScene::Frame, which uploads four vectors at c0 and one at
// c4. HLSL packs matrices by column by default, so a matrix other than the identity would have to
// be transposed before upload.
const char kVertexHlsl[] = R"(
float4x4 M : register(c0);
float4 Tint : register(c4);
struct O { float4 pos : POSITION; float4 color : COLOR0; float2 uv : TEXCOORD0; };
O main(float3 pos : POSITION, float4 color : COLOR0, float2 uv : TEXCOORD0) {
  O o;
  o.pos = mul(float4(pos, 1), M);
  o.color = color * Tint;
  o.uv = uv;
  return o;
}
)";
// Texture times interpolated colour, the same combination that the default first texture stage
// gives the fixed-function draws.
const char kPixelHlsl[] = R"(
sampler2D S : register(s0);
float4 main(float4 color : COLOR0, float2 uv : TEXCOORD0) : COLOR { return tex2D(S, uv) * color; }
)";

// Returns the compiled code as 32-bit tokens, or an empty vector when compilation fails. The words
// are copied out so that the D3DX buffer can be released here.
std::vector<DWORD> Compile(const char* source, const char* profile) {
  ID3DXBuffer* code = nullptr;
  if (FAILED(D3DXCompileShader(source, UINT(std::strlen(source)), nullptr, nullptr, "main", profile, 0, &code, nullptr,
                               nullptr)))
    return {};
  std::vector<DWORD> words(code->GetBufferSize() / 4);
  std::memcpy(words.data(), code->GetBufferPointer(), words.size() * 4);
  code->Release();
  return words;
}

// A 256 x 256 drawing device with a small texture, ready for quads.
struct QuadScene {
  IDirect3D9* d3d = nullptr;
  IDirect3DDevice9* device = nullptr;
  IDirect3DTexture9* texture = nullptr;
  IDirect3DSurface9* copy = nullptr;
  // Stays false when the device is missing or does not draw; callers must check it before Frame.
  bool drawing = false;

  QuadScene() {
    pt::D3D9DrawNewDevices(1);
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = ProgramBenchProc;
    wc.lpszClassName = u"GED3D9PROGRAMBENCH";
    RegisterClassExW(&wc);
    HWND window = CreateWindowExW(0, u"GED3D9PROGRAMBENCH", u"", 0x02CB0000, 0, 0, 256, 256, nullptr, nullptr, nullptr,
                                  nullptr);
    d3d = platform::d3d9::CreateDirect3D9(D3D_SDK_VERSION);
    D3DPRESENT_PARAMETERS pp{};
    pp.BackBufferWidth = pp.BackBufferHeight = 256;
    pp.BackBufferFormat = D3DFMT_X8R8G8B8;
    pp.BackBufferCount = 1;
    pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
    pp.hDeviceWindow = window;
    pp.Windowed = TRUE;
    d3d->CreateDevice(0, D3DDEVTYPE_HAL, window, D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp, &device);
    drawing = device && pt::D3D9Drawing(device);
    if (!device) return;
    device->CreateTexture(8, 8, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr);
    D3DLOCKED_RECT locked{};
    texture->LockRect(0, &locked, nullptr, 0);
    for (UINT y = 0; y < 8; ++y)
      for (UINT x = 0; x < 8; ++x) {
        D3DCOLOR c = ((x + y) & 1) ? 0xFFE0C080 : 0xFF305090;
        std::memcpy(static_cast<uint8_t*>(locked.pBits) + y * locked.Pitch + x * 4, &c, 4);
      }
    texture->UnlockRect(0);
    // GetRenderTargetData needs a system-memory surface of the same size and format as its source,
    // so this follows the back buffer's settings above.
    device->CreateOffscreenPlainSurface(256, 256, D3DFMT_X8R8G8B8, D3DPOOL_SYSTEMMEM, &copy, nullptr);
    device->SetTexture(0, texture);
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    // The device was created without a depth buffer, which is also why Frame clears the colour
    // target alone.
    device->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
    device->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1);
  }

  ~QuadScene() {
    if (device) {
      // Texture and programs are unbound before the releases, so the device keeps no reference to
      // them.
      device->SetTexture(0, nullptr);
      device->SetVertexShader(nullptr);
      device->SetPixelShader(nullptr);
    }
    if (copy) copy->Release();
    if (texture) texture->Release();
    if (device) device->Release();
    if (d3d) d3d->Release();
    pt::ResetD3D9();
  }

  // draws small quads over the target, each with its own constants; the frame is read back.
  void Frame(int draws, bool programs) {
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    device->BeginScene();
    for (int i = 0; i < draws; ++i) {
      // Cells of a 16 x 16 grid, each 0.125 wide in clip space: i = 17 gives x = -0.875, y =
      // -0.875. 256 draws cover the target once; further ones start over at the first cell. No
      // transform but the identity is set, so the coordinates reach the target as they are.
      float x = float(i % 16) / 8 - 1, y = float(i / 16 % 16) / 8 - 1;
      // Strip order: top left, top right, bottom left, bottom right.
      const QuadVertex quad[4] = {{x, y + 0.125f, 0.5f, 0xFFFFFFFF, 0, 0},
                                  {x + 0.125f, y + 0.125f, 0.5f, 0xFFFFFFFF, 1, 0},
                                  {x, y, 0.5f, 0xFFFFFFFF, 0, 1},
                                  {x + 0.125f, y, 0.5f, 0xFFFFFFFF, 1, 1}};
      // Each branch sends a matrix and a value that follows i % 7, so neighbouring draws differ
      // and state has to be sent for each. For i = 3 the tint's green is 3 / 7 and the texture
      // factor 0xFF00006C.
      if (programs) {
        const float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        const float tint[4] = {1, float(i % 7) / 7, 1, 1};
        device->SetVertexShaderConstantF(0, m, 4);
        device->SetVertexShaderConstantF(4, tint, 1);
      } else {
        D3DMATRIX world{};
        world._11 = world._22 = world._33 = world._44 = 1;
        device->SetTransform(D3DTS_WORLD, &world);
        device->SetRenderState(D3DRS_TEXTUREFACTOR, 0xFF000000u | uint32_t(i % 7) * 36);
      }
      // The vertices are read from the caller's memory during the call, so the array may go out of
      // scope right after.
      device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(QuadVertex));
    }
    device->EndScene();
    IDirect3DSurface9* back = nullptr;
    device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back);
    // The frame is not presented; copying the target to system memory is what makes the timing
    // include the finished drawing.
    device->GetRenderTargetData(back, copy);
    // GetBackBuffer adds a reference, which would pile up each frame without this.
    back->Release();
  }
};

void BM_GlProgramDraws(benchmark::State& state) {
  QuadScene scene;
  if (!scene.drawing) {
    state.SkipWithError("no drawing backend on this machine");
    return;
  }
  std::vector<DWORD> vs = Compile(kVertexHlsl, "vs_2_0"), ps = Compile(kPixelHlsl, "ps_2_0");
  IDirect3DVertexShader9* vertex = nullptr;
  IDirect3DPixelShader9* pixel = nullptr;
  if (vs.empty() || ps.empty() || FAILED(scene.device->CreateVertexShader(vs.data(), &vertex)) ||
      FAILED(scene.device->CreatePixelShader(ps.data(), &pixel))) {
    state.SkipWithError("the programs do not compile");
    return;
  }
  const int draws = 256;
  // Runs of fixed-function and program frames alternate, so that both meet the same machine load.
  const int run = 8;
  // Programs are bound before the clock starts and stay bound for the run, so the result, mean
  // seconds per frame, holds draws and constants but no switch. Null programs select the
  // fixed-function path.
  auto timed = [&](bool programs) {
    scene.device->SetVertexShader(programs ? vertex : nullptr);
    scene.device->SetPixelShader(programs ? pixel : nullptr);
    double start = ProgramNow();
    for (int i = 0; i < run; ++i) scene.Frame(draws, programs);
    return (ProgramNow() - start) / run;
  };
  // Both results are dropped: these runs only take the first-use costs out of the measured ones.
  timed(false);
  timed(true);  // translated and linked
  double fixed = 0, frame = 0;
  for (auto _ : state) {
    fixed += timed(false);
    frame += timed(true);
  }
  // Each sum holds one per-frame mean per iteration, so this leaves seconds per frame.
  fixed /= double(state.iterations());
  frame /= double(state.iterations());
  state.counters["draws_per_s_programs"] = draws / frame;
  state.counters["draws_per_s_fixed"] = draws / fixed;
  // 1.2 would mean that program frames take 20 percent longer than fixed-function ones.
  state.counters["x_fixed"] = frame / fixed;
  state.counters["backend_lines"] = double(pt::D3D9BackendLog().size());
  scene.device->SetVertexShader(nullptr);
  scene.device->SetPixelShader(nullptr);
  vertex->Release();
  pixel->Release();
}
BENCHMARK(BM_GlProgramDraws)->Unit(benchmark::kMillisecond)->MinTime(4.0);

// A program's first draw on a new device (translated, compiled, linked) against a draw with a
// new shader object of the same code (a cache hit).
void BM_GlProgramTranslationCache(benchmark::State& state) {
  std::vector<DWORD> vs = Compile(kVertexHlsl, "vs_2_0"), ps = Compile(kPixelHlsl, "ps_2_0");
  double first = 0, hit = 0;
  int rounds = 0;
  for (auto _ : state) {
    // A new scene every iteration, and with it a new device, so that each round can measure a
    // first draw again.
    QuadScene scene;
    if (!scene.drawing) {
      state.SkipWithError("no drawing backend on this machine");
      return;
    }
    // A fixed-function frame takes the texture's first use and other start-up work, which would
    // otherwise be counted in the first program draw.
    scene.Frame(1, false);
    double times[2];
    // The first pass fills times[0], the first use of the code, and the second times[1], with new
    // shader objects made from the same words.
    for (double& t : times) {
      IDirect3DVertexShader9* vertex = nullptr;
      IDirect3DPixelShader9* pixel = nullptr;
      scene.device->CreateVertexShader(vs.data(), &vertex);
      scene.device->CreatePixelShader(ps.data(), &pixel);
      scene.device->SetVertexShader(vertex);
      scene.device->SetPixelShader(pixel);
      // Creating and binding the shaders lies outside the measured span, which covers one whole
      // frame with a single draw, its clear and read-back included.
      double start = ProgramNow();
      scene.Frame(1, true);
      t = ProgramNow() - start;
      // Unbinding before the release lets the shader objects go before the next pass makes its
      // own.
      scene.device->SetVertexShader(nullptr);
      scene.device->SetPixelShader(nullptr);
      vertex->Release();
      pixel->Release();
    }
    first += times[0];
    hit += times[1];
    ++rounds;
  }
  if (rounds) {
    state.counters["first_ms"] = first / rounds * 1e3;
    state.counters["hit_ms"] = hit / rounds * 1e3;
    // How many times longer the first draw takes: 30 ms against 3 ms gives 10.
    state.counters["x_hit"] = hit > 0 ? first / hit : 0;
  }
}
// The count is fixed because every iteration builds and tears down a device. The library's own
// time includes that work; the counters do not.
BENCHMARK(BM_GlProgramTranslationCache)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
