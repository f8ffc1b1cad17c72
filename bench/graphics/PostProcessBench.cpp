// The post-process chain at 640 x 480 over the recording Direct3D stand-in: a frame's chain with
// three effects switched on (blur, flat and shaded colourise), as a ratio to the chain's copy of the
// back buffer alone in the same run (aim <= 4).
#include <benchmark/benchmark.h>
#include <windows.h>

#include <time.h>

#include <string>

#include "engine/config/FcfDocument.h"
#include "engine/config/PathManager.h"
#include "engine/graphics/GeDX9Renderer.h"
#include "engine/graphics/GeDisplaySettings.h"
#include "engine/graphics/GeEffectFileList.h"
#include "engine/graphics/GeGraphicsModule.h"
#include "engine/graphics/NiEngineLibraries.h"
#include "platform/d3d9/test/D3D9Test.h"
#include "platform/win32/PlatformTest.h"
#include "scenegraph/core/render/NiRenderRegisterClasses.h"
#include "scenegraph/core/render/NiRenderTarget.h"
#include "scenegraph/core/render/NiTexture.h"
#include "scenegraph/core/system/NiSystem.h"
#include "scenegraph/dx9/renderer/NiDX92DBufferData.h"
#include "scenegraph/dx9/renderer/NiDX9SystemInfo.h"
#include "tests/support/MemoryFileSource.h"
#include "tools/nif/PostEffectWriter.h"

namespace postbench {
namespace {

namespace pt = platform::test;

// Times one frame's post-process chain and, right after it, a single copy of the bound render
// target, then reports the quotient of the two sums as ratio_to_copy. What the graphics module
// needs is laid out first: in-process Direct3D, folder names, a config file and effect files in
// memory, and a window. The calls that open and present the frame stay outside both clocks.
double Now() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

LRESULT CALLBACK PostBenchProc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProcW(h, m, w, l); }

void BM_ChainWithThreeEffects(benchmark::State& state) {
  NiRenderInstallStartupHooks();
  NiRegisterEngineLibraries();
  NiEngineStartup(nullptr);
  pt::ResetD3D9();
  pt::ClearDllOverrides();
  pt::UseInProcessD3D9();
  static const char kFolders[] =
      "Config = Data\\Config\\\nStandardShader = Shader\\StandardShader\\\nShader1D = Shader\\Shader1D\\\n"
      "Shader1S = Shader\\Shader1S\\\nShader2D = Shader\\Shader2D\\\nShader2S = Shader\\Shader2S\\\n"
      "Shader3D = Shader\\Shader3D\\\nShader3S = Shader\\Shader3S\\\n";
  FcfDocument folders;
  // sizeof counts the closing null character; the - 1 keeps it out of the parsed text.
  folders.ParseText(kFolders, sizeof kFolders - 1);
  PathManager::Instance()->AddFolders(folders);
  MemoryFileSource::Mounted()->Put("Data\\Config\\GeGraphicsConfig.fcf", "WriteLog = false\n");
  for (const char* folder : {"Shader1D", "Shader2D", "Shader3D"}) {
    // Each effect goes into all three folders, with keys such as Shader\Shader2D\name.fxo.
    for (const char* name : postfx::kNames)
      MemoryFileSource::Mounted()->Put(std::string("Shader\\") + folder + "\\" + name + ".fxo", postfx::Effect(name));
  }
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = PostBenchProc;
  wc.lpszClassName = u"GEPOSTBENCH";
  RegisterClassExW(&wc);
  HWND window = CreateWindowExW(0, u"GEPOSTBENCH", u"", 0x02CB0000, 0, 0, 640, 480, nullptr, nullptr, nullptr, nullptr);
  GeGraphicsModuleImpl* graphics = GeGraphicsModuleImpl::Instance();
  // group is null when Init fails, as GetPostProcessGroup is then not called, and also when the
  // group is of another type; both end in the skip below.
  auto* group = graphics->Init(window, 640, 480) ? dynamic_cast<GePostProcessGroupImpl*>(graphics->GetPostProcessGroup())
                                                 : nullptr;
  if (!group) {
    state.SkipWithError("no graphics module");
  } else {
    for (int32_t kind : {GePostProcessGroup::BLUR, GePostProcessGroup::COLORIZE_FLAT, GePostProcessGroup::COLORIZE_SHADE})
      group->SetEffectEnabled(kind, true);
    IDirect3DDevice9* device = graphics->GetRenderer()->GetD3DDevice();
    // The baseline's destination is the surface behind the group's own texture 0.
    auto* copy = dynamic_cast<NiDX92DBufferData*>(group->GetTexture(0)->GetBuffer()->GetRendererData());
    double chain = 0, copying = 0;
    for (auto _ : state) {
      graphics->BeginMainFrame(true);
      group->BeginScene();
      double start = Now();
      group->Render(0.0f);
      chain += Now() - start;
      IDirect3DSurface9* back = nullptr;
      // GetRenderTarget hands out a counted reference, which the Release below gives back; without
      // it each pass would leak one.
      device->GetRenderTarget(0, &back);
      start = Now();
      // Null rectangles mean the whole of both surfaces.
      device->StretchRect(back, nullptr, copy->GetSurface(), nullptr, D3DTEXF_LINEAR);
      copying += Now() - start;
      back->Release();
      graphics->PresentFrame();
      // Empties the record of draws, so that it does not grow from frame to frame.
      pt::ClearD3D9Draws(device);
    }
    state.counters["ratio_to_copy"] = chain / copying;  // aim <= 4
  }
  // The skip path comes through here too. The module goes before the window it was given, and the
  // engine shuts down last.
  GeGraphicsModuleImpl::DestroyInstance();
  GeEffectFileList::Get().Clear();
  NiDX9SystemInfo::Release();
  DestroyWindow(window);
  MemoryFileSource::Mounted()->Clear();
  pt::ClearDllOverrides();
  pt::ResetD3D9();
  NiEngineShutdown();
}
BENCHMARK(BM_ChainWithThreeEffects)->Unit(benchmark::kMicrosecond)->Iterations(20);

}  // namespace
}  // namespace postbench
