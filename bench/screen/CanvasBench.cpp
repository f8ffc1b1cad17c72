// A 256 x 256 canvas of 50 images and texts, drawn once and presented each frame, as a ratio to
// drawing those 50 directly each frame (aim <= 0.2); the Direct3D stand-in in null mode, the
// texts in WenQuanYi Micro Hei (read into the memory files).
#include <benchmark/benchmark.h>

#include <time.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/config/FcfDocument.h"
#include "engine/config/PathManager.h"
#include "engine/graphics/GeDisplaySettings.h"
#include "engine/graphics/GeGraphicsModule.h"
#include "engine/graphics/GeNiFile.h"
#include "engine/graphics/NiEngineLibraries.h"
#include "engine/screen/GeCanvas.h"
#include "engine/screen/GeFontFreeType.h"
#include "engine/screen/GeImage.h"
#include "engine/screen/GeImageset.h"
#include "engine/screen/GeScreenModule.h"
#include "engine/screen/GeScreenQuads.h"
#include "engine/util/GeCodePage.h"
#include "platform/d3d9/test/D3D9Test.h"
#include "platform/win32/PlatformTest.h"
#include "scenegraph/core/render/NiRenderRegisterClasses.h"
#include "scenegraph/core/system/NiSystem.h"
#include "scenegraph/dx9/renderer/NiDX9SystemInfo.h"
#include "tests/support/MemoryFileSource.h"
#include "tools/image/ImageWriters.h"

namespace canvasbench {

namespace pt = platform::test;

// Draws the same 50 pieces in two ways per iteration, straight to the screen and by presenting a
// canvas filled once before the loop, and divides the summed times. CanvasBenchScope provides the
// modules, window, image and font and must outlive all that uses them. Content holds the layout
// and takes the draw calls as callables, so canvas and screen get the same cells and texts. Each
// timed span ends with its own FlushScreenQuads, so work put off until the flush counts for the
// side that caused it. The clock is the thread's processor time, which leaves out waiting.
double Seconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

LRESULT CALLBACK CanvasBenchProc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProcW(h, m, w, l); }

// The graphics and screen modules on the stand-in device at 640 x 480, the installed WenQuanYi
// font and a 64 x 64 nine-grid imageset in memory.
class CanvasBenchScope {
public:
  // The order matters: hooks and libraries are registered before the engine starts, and folders,
  // config files and effects are in place before the modules' Init. Callers must check ok before
  // using the scope, since a failed Init leaves frame and font null.
  CanvasBenchScope() {
    NiRenderInstallStartupHooks();
    NiRegisterEngineLibraries();
    NiEngineStartup(nullptr);
    pt::ResetD3D9();
    pt::ClearDllOverrides();
    pt::UseInProcessD3D9();
    GeNiFile::InstallHooks();
    static const char kFolders[] =
        "Config = Data\\Config\\\nShader1D = Shader\\Shader1D\\\nShader2D = Shader\\Shader2D\\\n"
        "Shader3D = Shader\\Shader3D\\\nStandardShader = Shader\\StandardShader\\\n"
        "Font = UI\\Font\\\n";
    FcfDocument folders;
    if (folders.ParseText(kFolders, sizeof kFolders - 1)) PathManager::Instance()->AddFolders(folders);
    MemoryFileSource& files = *MemoryFileSource::Mounted();
    files.Put("Data\\Config\\GeGraphicsConfig.fcf", "WriteLog = false\n");
    files.Put("Data\\Config\\ImagesetInfo.fcf", "");
    files.Put("Data\\Config\\DefaultImgInfo.fcf", "");
    imagewriter::TgaFile tga;
    tga.width = tga.height = 64;
    tga.pixelDepth = 32;
    tga.topDown = true;
    tga.descriptorOther = 8;
    // Four bytes for each of 64 x 64 pixels, 16384 in all, to match the pixelDepth of 32.
    for (int i = 0; i < 64 * 64; ++i) tga.pixels.insert(tga.pixels.end(), {0x40, 0x80, 0xC0, 0xFF});
    files.Put("bench\\frame.tga", imagewriter::WriteTga(tga));
    std::ifstream wqy("/usr/share/fonts/truetype/wqy/wqy-microhei.ttc", std::ios::binary);
    std::ostringstream fontBytes;
    fontBytes << wqy.rdbuf();
    // If the font isn't installed the stream yields nothing and no file is put, so the benchmark
    // can skip with its own message.
    if (!fontBytes.str().empty()) files.Put("UI\\Font\\wqy-microhei.ttc", fontBytes.str());
    // The sample's screen effects.
    for (const char* effect : {"GeCanvasToBackbuffer", "GeImageSharpen", "GeFont"}) {
      std::ifstream in(std::string(GE_BENCH_SOURCE_DIR) + "/data/sample/Shader/Shader2D/" + effect + ".fxo");
      std::ostringstream text;
      text << in.rdbuf();
      // Each effect goes into all three shader folders, nine files in all.
      for (const char* folder : {"Shader1D", "Shader2D", "Shader3D"})
        files.Put(std::string("Shader\\") + folder + "\\" + effect + ".fxo", text.str());
    }
    // Back to defaults before Init, so settings from earlier code in the process don't carry over.
    GetDisplaySettings() = GeDisplaySettings{};
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = CanvasBenchProc;
    wc.lpszClassName = u"GECANVASBENCH";
    RegisterClassExW(&wc);
    m_window = CreateWindowExW(0, u"GECANVASBENCH", u"", 0x02CB0000, 0, 0, 640, 480, nullptr, nullptr, nullptr,
                               nullptr);
    graphics = GeGraphicsModuleImpl::Instance();
    screen = GeScreenModuleImpl::Instance();
    // The screen module is initialised only if the graphics module came up, because && stops at
    // the first failure.
    ok = graphics->Init(m_window, 640, 480) && screen->Init();
    if (!ok) return;
    screen->UpdateScreenRect();
    auto* set = new GeImagesetImpl(screen, "Bench", "bench\\frame.tga", 64, 64);
    set->Setup();
    // Borders of 8 on each side leave a 48 x 48 middle of the 64 x 64 picture.
    set->AddImage(new GeStaticImageImpl(set, "Frame", GeRect{0, 0, 64, 64}, 8, 8, 8, 8));
    screen->RegisterImageset(set);
    frame = set->GetImage("Frame");
    font = std::make_unique<GeFontFreeTypeImpl>(screen, "wqy-microhei.ttc", "Default", 12, 0.0f);
    // Kept apart from ok, so a missing font is told from a failed module.
    fontLoaded = font->Load();
  }
  // Takes things down roughly in reverse: image and font first, then the draw queue and the screen
  // module, then graphics, and only then the window it was set up on. It also runs after a failed
  // Init, because the constructor returns normally in that case.
  ~CanvasBenchScope() {
    frame = nullptr;
    font.reset();
    GeResetScreenDrawQueue();
    GeScreenModuleImpl::DestroyInstance();
    GeReleaseScreenQuadResources();
    GeGraphicsModuleImpl::DestroyInstance();
    NiDX9SystemInfo::Release();
    MemoryFileSource::Mounted()->Clear();
    DestroyWindow(m_window);
    pt::ClearDllOverrides();
    pt::ResetD3D9();
    NiEngineShutdown();
  }
  bool ok = false;
  bool fontLoaded = false;
  GeGraphicsModuleImpl* graphics = nullptr;
  GeScreenModuleImpl* screen = nullptr;
  GeCountedPtr<GeImage> frame;
  std::unique_ptr<GeFontFreeTypeImpl> font;

private:
  HWND m_window = nullptr;
};

// 25 framed nine-grids and 25 captions over a 256 x 256 area, into the canvas or onto the screen.
struct Content {
  std::vector<std::string> texts;
  Content() {
    const std::u16string words[] = {u"技能冷却完成", u"队伍成员", u"任务追踪", u"背包已满",
                                    u"摆渡人"};
    // Converted to GBK once, up front, so the conversion isn't timed. Five phrases over 25
    // captions put the same phrase down each column.
    for (int i = 0; i < 25; ++i) texts.push_back(ToNarrow(words[i % 5], GE_CP_GBK));
  }
  template <class DrawImage, class DrawText>
  void Draw(DrawImage drawImage, DrawText drawText) const {
    for (int i = 0; i < 25; ++i) {
      // Cells of 50 at a pitch of 51: index 7 lands at x 102, y 51, and the last one ends at 204 +
      // 50 = 254, inside the 256 canvas.
      const GeRect cell{float(i % 5) * 51, float(i / 5) * 51, 50, 50};
      drawImage(cell);
      // The caption's band is 14 high and starts 18 down, which leaves 18 below it in the 50-high
      // cell.
      drawText(texts[size_t(i)].c_str(), GeRect{cell.x, cell.y + 18, cell.w, 14});
    }
  }
};

void BM_PresentedCanvasAgainstDirectDrawing(benchmark::State& state) {
  CanvasBenchScope scope;
  if (!scope.ok) return state.SkipWithError("no graphics module");
  if (!scope.fontLoaded) return state.SkipWithError("wqy-microhei is not installed");
  const Content content;
  const GeRect screenClip{0, 0, 640, 480};
  const GeColor white{1, 1, 1, 1}, ink{1, 0.9f, 0.6f, 1};
  GeFontFreeTypeImpl* font = scope.font.get();
  GeImage* frame = scope.frame.Get();
  const float z = 0;

  GeCanvasImpl* canvas = static_cast<GeCanvasImpl*>(scope.screen->CreateCanvas());
  canvas->SetSize(GeSize{256, 256});
  // The canvas is filled within a frame of its own, which is flushed and presented before timing
  // starts.
  if (!scope.graphics->BeginMainFrame(true)) return state.SkipWithError("no frame");
  if (!canvas->BeginDraw()) return state.SkipWithError("the canvas did not open");
  content.Draw([&](const GeRect& r) { canvas->DrawImage(frame, r, r, white, 3, 3, GeSize{}); },
               [&](const char* t, const GeRect& r) {
                 canvas->DrawText(font, t, r, r, ink, ink, 1, 1, 0, white, -100, 0, 1.0f);
               });
  canvas->EndDraw();
  if (!canvas->Shaders) return state.SkipWithError("no canvas shader");
  scope.screen->FlushScreenQuads();
  scope.graphics->PresentFrame();

  // Switched on only once the canvas has been drawn, so its content is made on the normal device
  // and the timed frames leave the device's own work out.
  pt::SetD3D9NullMode(true);
  double direct = 0, presented = 0;
  for (auto _ : state) {
    scope.graphics->BeginMainFrame(true);
    double start = Seconds();
    content.Draw([&](const GeRect& r) { frame->Draw(r, screenClip, white, 3, 3, 0.0f, GeSize{}, nullptr); },
                 [&](const char* t, const GeRect& r) {
                   font->DrawTextEx(t, r, screenClip, &ink, &ink, 1, 1, 0, &white, &z, -100, 0, 1.0f, nullptr);
                 });
    scope.screen->FlushScreenQuads();
    direct += Seconds() - start;
    // Both ways run in the same frame, one after the other. Beginning and presenting that frame
    // lie outside both spans, so neither sum includes them.
    start = Seconds();
    canvas->Present(GePoint{100, 100});
    scope.screen->FlushScreenQuads();
    presented += Seconds() - start;
    scope.graphics->PresentFrame();
  }
  // Off again before the checks and the teardown. The early returns above all come before it was
  // switched on.
  pt::SetD3D9NullMode(false);
  state.counters["ratio_to_direct"] = presented / direct;  // aim <= 0.2
  // Checked after the loop so that it covers the whole run: 25 images and 25 captions must make 50
  // draws, and the canvas must still be valid, or the ratio would describe a canvas with other
  // content.
  if (canvas->IsInvalid() || canvas->GetDrawCount() != 50) state.SkipWithError("the canvas was not drawn");
  // Destroyed while the screen module that created it still exists; the scope ends after this.
  scope.screen->DestroyCanvas(canvas);
}
BENCHMARK(BM_PresentedCanvasAgainstDirectDrawing)->Unit(benchmark::kMicrosecond)->Iterations(500);

}  // namespace canvasbench
