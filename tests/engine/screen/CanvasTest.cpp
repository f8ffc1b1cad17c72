// Canvases over the Direct3D stand-in: what a run of calls does to the targets, the device's blend
// states and the draws reaching the images and fonts, in one table; bad sizes, scales and shader
// names, targets that cannot be made; the text-style helpers; and canvases drawn for real (when the
// drawing backend is there) and presented over the screen frame after frame.
#include <d3dx9.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/config/FcfDocument.h"
#include "engine/config/PathManager.h"
#include "engine/graphics/GeEffectFileList.h"
#include "engine/graphics/GeNiFile.h"
#include "engine/modules/GeScriptModule.h"
#include "engine/screen/GeCanvas.h"
#include "engine/screen/GeFont.h"
#include "engine/screen/GeFontFreeType.h"
#include "engine/screen/GeImage.h"
#include "engine/screen/GeImagesetSizeTables.h"
#include "engine/screen/GeScreenModule.h"
#include "engine/screen/GeScreenQuads.h"
#include "engine/screen/GeTextStyle.h"
#include "engine/util/GeLog.h"
#include "tests/engine/graphics/GraphicsTestFixture.h"
#include "tests/support/BoxBdfFont.h"
#include "tests/support/ScreenShotReader.h"
#include "tools/image/ImageWriters.h"

namespace canvastest {

namespace pt = platform::test;

// Opens in binary mode so the bytes of the effect files arrive unchanged. A file that cannot be
// opened gives an empty string, not an error, so callers test the result with empty().
std::string SourceFile(const std::string& path) {
  std::ifstream in(std::string(GE_TEST_SOURCE_DIR) + "/" + path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The %g format drops trailing zeros, so 64.0f prints as "64". The expected draw strings rely on
// that: {0, 0, 16, 16} must become "0,0,16,16". It also copes with the NaN and infinite sizes used
// as trace labels.
std::string Text(const GeRect& r) {
  char b[64];
  std::snprintf(b, sizeof b, "%g,%g,%g,%g", r.x, r.y, r.w, r.h);
  return b;
}

// The canvas whose targets the recorded draws are named after.
const GeCanvasImpl* g_canvas = nullptr;
// One list for images and fonts together, so the order of draws across both is kept. CanvasTest
// clears it in SetUp, and tests that look at several runs clear it again between them.
std::vector<std::string> g_draws;

// Where a draw goes: the canvas's main or mask target, the back buffer or another target.
std::string Where() {
  // Without a graphics module the answer is "back", which lets the fixture-free text-style test
  // use RecordingFont. A draw into a canvas other than g_canvas is reported as "other", so
  // g_canvas has to be set before the calls under test.
  GeTarget* t = GeGraphicsModuleImpl::Peek() ? GeGraphicsModuleImpl::Peek()->GetTarget() : nullptr;
  if (!t) return "back";
  if (g_canvas && t == g_canvas->GetMainTarget()) return "main";
  if (g_canvas && t == g_canvas->GetMaskTarget()) return "mask";
  return "other";
}

// Records its draws: name, destination, clip and target.
class RecordingImage final : public GeImage {
public:
  explicit RecordingImage(const char* name) : m_name(name) {}
  GeImageset* GetImageset() const override { return nullptr; }
  const char* GetName() const override { return m_name.c_str(); }
  GeSize GetSize() const override { return GeSize{16, 16}; }
  void RequestTexture() override {}
  bool IsReady() const override { return true; }
  void AddUse() override {}
  void RemoveUse() override {}
  const uint8_t* GetAlphaMask(uint32_t&, uint32_t&) override { return nullptr; }
  void Draw(const GeRect& dest, const GeRect& clip, const GeColor&, int32_t, int32_t, float, const GeSize&,
            const GeQuadTransform*) override {
    g_draws.push_back(m_name + " " + Text(dest) + " clip " + Text(clip) + " " + Where());
  }
  // Leaves no line in g_draws, as do the gradient, blended and tiled draws below. An expected line
  // therefore proves that the canvas came through Draw, DrawCentreMirrored or DrawCentreRotated.
  void DrawEx(bool, const GeRect&, const GeRect&, const GeColor&, int32_t, int32_t, float, const GeSize&,
              const GeQuadTransform*) override {}
  void DrawGradient(const GeRect&, const GeRect&, const GeColor&, const GeColor&, int32_t, int32_t,
                    const GeQuadTransform*) override {}
  void DrawCentreMirrored(const GeRect& dest, const GeRect& clip, int32_t, int32_t) override {
    g_draws.push_back(m_name + " mirrored " + Text(dest) + " clip " + Text(clip) + " " + Where());
  }
  // This call has no clip rectangle, so its line has no "clip" part.
  void DrawCentreRotated(const GeRect& dest, float, int32_t, int32_t) override {
    g_draws.push_back(m_name + " rotated " + Text(dest) + " " + Where());
  }
  void DrawBlended(const GeRect&, const GeRect&, uint32_t, uint32_t, const GeColor&, int32_t, int32_t) override {}
  void DrawTiled(const GeRect&, const GeRect&, const GeSize&) override {}
  GeRect GetUVRect() override { return {}; }
  NiTexturePtr GetTexture() override { return nullptr; }

private:
  std::string m_name;
};

// Records the text draws with their colours, spacing and depth.
class RecordingFont final : public GeFont {
public:
  const char* GetName() const override { return "Recording"; }
  float GetLineHeight() const override { return 16; }
  float GetTextHeight() const override { return 16; }
  float GetBaselineOffset() const override { return 12; }
  std::vector<float> GetCaretPositions(const char*, int32_t) override { return {0}; }
  uint32_t MeasureCharacters(const char16_t*, float*, uint32_t, int32_t) override { return 0; }
  float GetTextWidth(const char*, int32_t) override { return 0; }
  float GetTextWidthW(const char16_t*, int32_t) override { return 0; }
  // Records nothing. The "text ..." lines come from DrawTextEx alone, so a canvas's DrawText has
  // to reach the font through that call to show up in the tables.
  void DrawText(const char*, const GeRect&, const GeRect&, const GeColor*, int32_t, int32_t, int32_t, const GeColor*,
                const float*, int32_t, uint32_t, float, const GeQuadTransform*) override {}
  void DrawTextEx(const char* text, const GeRect& layout, const GeRect& clip, const GeColor* bottom, const GeColor* top,
                  int32_t h, int32_t v, int32_t effect, const GeColor* effectColour, const float* depth,
                  int32_t spacing, uint32_t decorations, float alpha, const GeQuadTransform*) override {
    g_draws.push_back(std::string("text ") + text + " " + Text(layout) + " clip " + Text(clip) + " " + Where());
    // The values must stay in the field order of Call, since this is aggregate initialisation.
    // Null colours are kept as a default GeColor, and a null depth as -1, which tells it from a
    // real depth of 0.
    last = Call{bottom ? *bottom : GeColor{}, top ? *top : GeColor{}, effectColour ? *effectColour : GeColor{},
                h,    v,    effect, depth ? *depth : -1.0f, spacing, decorations, alpha};
  }
  void ResetGlyphs() override {}
  int32_t ReleaseUnusedTexture() override { return 0; }
  struct Call {
    GeColor bottom, top, effectColour;
    int32_t h = 0, v = 0, effect = 0;
    float depth = 0;
    int32_t spacing = 0;
    uint32_t decorations = 0;
    float alpha = 0;
  } last;
};

// Log lines of the "UI" channel while a test runs.
std::vector<std::string> g_uiLines;
// The hook is a plain function and cannot carry state, so the lines go to a global. Lines of other
// channels are dropped, which lets tests compare the whole list with what they expect.
void CollectUiLines(const char* channel, int32_t, const char* message) {
  if (std::string(channel) == "UI") g_uiLines.push_back(message);
}

// Fixture for all canvas tests: SetUp fills the in-memory file source with folders, effects and
// scripts, Start brings up the renderer and screen module and opens a frame, and TearDown undoes
// it in dependency order. A test may end with its frame open or closed, because inFrame tells
// TearDown which it is.
class CanvasTest : public graphicstest::GraphicsFixture {
protected:
  void SetUp() override {
    GraphicsFixture::SetUp();
    GeNiFile::InstallHooks();
    static const char kFolders[] =
        "Font = UI\\Font\\\nImageset = UI\\Imageset\\\nConfigImageset = UI\\Config\\Imageset\\\n";
    FcfDocument folders;
    // The length leaves out the string's terminating zero, which is not part of the document.
    ASSERT_TRUE(folders.ParseText(kFolders, sizeof kFolders - 1));
    PathManager::Instance()->AddFolders(folders);
    GeEffectFileList::Get().Clear();
    // The committed screen effects.
    for (const char* effect : {"GeCanvasToBackbuffer", "GeMaskCanvas", "GeImageSharpen", "GeFont"}) {
      const std::string text = SourceFile(std::string("data/sample/Shader/Shader2D/") + effect + ".fxo");
      ASSERT_FALSE(text.empty()) << effect;
      // The same effect is stored under all three shader folders, so it is found whichever of them
      // is searched.
      for (const char* folder : {"Shader1D", "Shader2D", "Shader3D"})
        Files().Put(std::string("Shader\\") + folder + "\\" + effect + ".fxo", text);
    }
    // Answers 1 for any screen size. It is in place before the script module starts on the next
    // line.
    Files().Put("GameBooter.lua", "function GetScreenScaleValue(w, h) return 1 end\n");
    ASSERT_TRUE(GeScriptModuleLuaImpl::Instance()->Init(nullptr));
    Files().Put("Data\\Config\\ImagesetInfo.fcf", "");
    Files().Put("Data\\Config\\DefaultImgInfo.fcf", "");
    // The hook goes in after the modules and files are set up, so g_uiLines holds what the test
    // body causes and not lines from the setup.
    previousHook = GetLogHook();
    g_uiLines.clear();
    SetLogHook(&CollectUiLines);
    g_draws.clear();
  }
  // The order matters. The log hook goes back first, so shutdown lines are not collected. The
  // fonts were built with the screen module's pointer and are freed before it is destroyed. A
  // frame left open is presented while the renderer still exists, and the base fixture is taken
  // down last.
  void TearDown() override {
    SetLogHook(previousHook);
    g_canvas = nullptr;
    fonts.clear();
    GeResetScreenDrawQueue();
    if (inFrame) Module()->PresentFrame();
    GeScreenModuleImpl::DestroyInstance();
    GeReleaseScreenQuadResources();
    GeScriptModuleLuaImpl::DestroyInstance();
    GeEffectFileList::Get().Clear();
    GraphicsFixture::TearDown();
  }

public:
  // Dereferences the mounted source without a check, so it can be used only while one is mounted.
  static MemoryFileSource& Files() { return *MemoryFileSource::Mounted(); }
  GeScreenModuleImpl* Screen() { return GeScreenModuleImpl::Instance(); }
  IDirect3DDevice9* Device() { return Renderer()->GetD3DDevice(); }
  // The renderer at 640 x 480, the screen module started, inside a frame.
  void Start() {
    ASSERT_TRUE(Init(640, 480));
    ASSERT_TRUE(Screen()->Init());
    BeginFrame();
  }
  void BeginFrame() {
    ASSERT_TRUE(Module()->BeginMainFrame(true));
    // Set only once the frame has begun, because the assertion above returns early on failure.
    // TearDown then does not present a frame that was never opened.
    inFrame = true;
    Renderer()->SetScreenSpaceCameraData(nullptr);
  }
  void EndFrame() {
    // Quads are queued during the frame and must be flushed before PresentFrame, or they would be
    // missing from the picture it shows.
    Screen()->FlushScreenQuads();
    Module()->PresentFrame();
    inFrame = false;
  }
  GeCanvasImpl* NewCanvas(float w, float h) {
    auto* canvas = static_cast<GeCanvasImpl*>(Screen()->CreateCanvas());
    canvas->SetSize(GeSize{w, h});
    return canvas;
  }
  DWORD State(D3DRENDERSTATETYPE state) { return pt::D3D9State(Device()).renderStates[state]; }

  GeLogHook previousHook = nullptr;
  // Owned here and not by the test body, so that TearDown can free them before the screen module
  // goes.
  std::vector<std::unique_ptr<GeFontFreeTypeImpl>> fonts;
  bool inFrame = false;
};

// ---- calls -> targets, blend states, draws -----------------------------------------------------

TEST_F(CanvasTest, CallsMeetTargetsBlendStatesAndDraws) {
  Start();
  RecordingImage a("a"), b("b");
  RecordingFont font;
  GeTextStyle style;
  const GeRect whole{0, 0, 64, 64};
  const GeColor white{1, 1, 1, 1};

  // What one table row works on: the canvas, plus what its openings showed. Rows open the outer
  // canvas through Begin so that every answer is noted; other calls go straight to the canvas.
  struct Run {
    CanvasTest* test;
    GeCanvasImpl* canvas;
    std::string opened;  // each BeginDraw's answer, 1 or 0
    std::set<GeTarget*> mainTargets;
    std::string whileOpen;  // separate alpha, its source and destination factors at the first opening
    bool Begin() {
      const bool open = canvas->BeginDraw();
      opened += open ? "1" : "0";
      // A set, so a target met again counts once. The resizing row opens twice and expects 1,
      // which means the target object is kept and resized, not replaced.
      if (open) mainTargets.insert(canvas->GetMainTarget());
      // Sampled at the first successful opening, before any draw, so the values are those
      // BeginDraw itself has set.
      if (open && whileOpen.empty()) {
        whileOpen = std::to_string(test->State(D3DRS_SEPARATEALPHABLENDENABLE)) + " " +
                    std::to_string(test->State(D3DRS_SRCBLENDALPHA)) + " " +
                    std::to_string(test->State(D3DRS_DESTBLENDALPHA));
      }
      return open;
    }
  };
  struct Case {
    const char* name;
    std::function<void(Run&)> calls;
    std::string opened;
    std::vector<std::string> draws;
    size_t mainTargets;  // distinct main targets the canvas opened with
    bool maskTarget;
    bool invalid;
    DWORD separateAlphaAfter;
  };
  // With these factors the target's alpha becomes its old alpha times (1 - source alpha), the
  // share of the background that still shows. Starting from 1, an opaque draw leaves 0 and a draw
  // at alpha 0.5 leaves 0.5. That is why half-transparent red over a blue screen ends near
  // 127,0,128 in the pixel test.
  const std::string open = "1 1 6";  // on, D3DBLEND_ZERO, D3DBLEND_INVSRCALPHA
  const Case cases[] = {
      {"drawn once",
       [&](Run& r) {
         r.Begin();
         r.canvas->DrawImage(&a, {0, 0, 16, 16}, whole, white, 3, 3, GeSize{});
         r.canvas->DrawText(&font, "x", {0, 16, 64, 16}, whole, white, white, 0, 0, 0, white, -100, 0, 1);
         r.canvas->EndDraw();
       },
       "1",
       {"a 0,0,16,16 clip 0,0,64,64 main", "text x 0,16,64,16 clip 0,0,64,64 main"},
       1, false, false, 0},
      {"the same size keeps the drawing, another resizes the target",
       [&](Run& r) {
         r.Begin();
         r.canvas->EndDraw();
         // The loop below makes each canvas 64 x 32, so this call changes nothing and must not
         // mark the drawn canvas. The 48 x 32 call is a real change and must.
         r.canvas->SetSize(GeSize{64, 32});
         EXPECT_FALSE(r.canvas->IsInvalid());
         r.canvas->SetSize(GeSize{48, 32});
         EXPECT_TRUE(r.canvas->IsInvalid());
         r.Begin();
         r.canvas->EndDraw();
         EXPECT_EQ(r.canvas->GetMainTarget()->GetSize()[0], 48.0f);
       },
       "11", {}, 1, false, false, 0},
      {"scale 2",
       [&](Run& r) {
         // Destination and clip are both multiplied: {10, 10, 20, 20} becomes 20,20,40,40 and the
         // clip of 64 becomes 128. The clip is passed on as scaled and not cut down to the
         // canvas's own area.
         r.canvas->SetScale(2);
         r.Begin();
         r.canvas->DrawImage(&a, {10, 10, 20, 20}, whole, white, 3, 3, GeSize{});
         r.canvas->DrawImageRotated(&b, {1, 2, 3, 4}, 1.0f, 1, 1);
         r.canvas->DrawTextEx(&font, "y", {5, 5, 10, 10}, {0, 0, 32, 32}, style, 1);
         r.canvas->EndDraw();
       },
       "1",
       {"a 20,20,40,40 clip 0,0,128,128 main", "b rotated 2,4,6,8 main", "text y 10,10,20,20 clip 0,0,64,64 main"},
       1, false, false, 0},
      {"a mask canvas with one draw has no mask pass",
       [&](Run& r) {
         // A mask needs a first image and something after it to be masked. With a single draw no
         // mask target is made.
         r.canvas->SetShaderName("GeMaskCanvas");
         r.Begin();
         r.canvas->DrawImage(&a, {0, 0, 16, 16}, whole, white, 3, 3, GeSize{});
         r.canvas->EndDraw();
       },
       "1", {"a 0,0,16,16 clip 0,0,64,64 main"}, 1, false, false, 0},
      {"a mask canvas with two draws draws its first image again into the mask",
       [&](Run& r) {
         // The mask line comes last although "a" was drawn first, because the mask pass runs in
         // EndDraw. It repeats the already scaled rectangles, 16 to 32 and the clip of 20 to 40,
         // so the scale must not be applied a second time.
         r.canvas->SetShaderName("GeMaskCanvas");
         r.canvas->SetScale(2);
         r.Begin();
         r.canvas->DrawImage(&a, {0, 0, 16, 16}, {0, 0, 20, 20}, white, 3, 3, GeSize{});
         r.canvas->DrawImage(&b, {0, 0, 32, 32}, whole, white, 3, 3, GeSize{});
         r.canvas->EndDraw();
       },
       "1",
       {"a 0,0,32,32 clip 0,0,40,40 main", "b 0,0,64,64 clip 0,0,128,128 main", "a 0,0,32,32 clip 0,0,40,40 mask"},
       1, true, false, 0},
      {"named away from the mask shader it stays a mask canvas",
       [&](Run& r) {
         // Choosing the mask shader once switches the canvas to masking for good; a later name
         // changes the shader used but not IsMask.
         r.canvas->SetShaderName("GeMaskCanvas");
         r.canvas->SetShaderName("GeCanvasToBackbuffer");
         EXPECT_TRUE(r.canvas->IsMask());
         EXPECT_STREQ(r.canvas->GetShaderName(), "GeCanvasToBackbuffer");
         r.Begin();
         // A mirrored first image is repeated in the mask as a plain draw: the line lacks
         // "mirrored", and the clip is the wide 0,0,2048,2048 instead of the 0,0,6,6 given here.
         r.canvas->DrawImageMirrored(&a, {4, 4, 8, 8}, {0, 0, 6, 6}, 0, 0);
         r.canvas->DrawImage(&b, {0, 0, 16, 16}, whole, white, 3, 3, GeSize{});
         r.canvas->EndDraw();
       },
       "1",
       {"a mirrored 4,4,8,8 clip 0,0,6,6 main", "b 0,0,16,16 clip 0,0,64,64 main",
        "a 4,4,8,8 clip 0,0,2048,2048 mask"},
       1, true, false, 0},
      {"text first: no mask pass",
       [&](Run& r) {
         // There are two draws here, yet no mask pass: the first draw has to be an image, and an
         // image that follows text does not take its place.
         r.canvas->SetShaderName("GeMaskCanvas");
         r.Begin();
         r.canvas->DrawText(&font, "t", {0, 0, 8, 8}, whole, white, white, 0, 0, 0, white, -100, 0, 1);
         r.canvas->DrawImage(&a, {0, 0, 16, 16}, whole, white, 3, 3, GeSize{});
         r.canvas->EndDraw();
       },
       "1", {"text t 0,0,8,8 clip 0,0,64,64 main", "a 0,0,16,16 clip 0,0,64,64 main"}, 1, false, false, 0},
      {"draws outside BeginDraw and EndDraw, and without image or font, do nothing",
       [&](Run& r) {
         // Covers three moments: an image before the opening, null image and font while open, and
         // rotated image and text after the closing. None may leave a line, and the null calls
         // must not upset the open canvas.
         r.canvas->DrawImage(&a, {0, 0, 16, 16}, whole, white, 3, 3, GeSize{});
         r.Begin();
         r.canvas->DrawImage(nullptr, {0, 0, 16, 16}, whole, white, 3, 3, GeSize{});
         r.canvas->DrawText(nullptr, "t", {0, 0, 8, 8}, whole, white, white, 0, 0, 0, white, -100, 0, 1);
         r.canvas->EndDraw();
         r.canvas->DrawImageRotated(&a, {0, 0, 16, 16}, 0, 0, 0);
         r.canvas->DrawTextEx(&font, "t", {0, 0, 8, 8}, whole, style, 1);
       },
       "1", {}, 1, false, false, 0},
      {"a second BeginDraw or EndDraw does nothing",
       [&](Run& r) {
         r.Begin();
         // The second call answers false, hence "10", but leaves the canvas open: the draw after
         // it still reaches the main target.
         r.Begin();
         r.canvas->DrawImage(&a, {0, 0, 16, 16}, whole, white, 3, 3, GeSize{});
         r.canvas->EndDraw();
         r.canvas->EndDraw();
         r.canvas->DrawImage(&a, {0, 0, 16, 16}, whole, white, 3, 3, GeSize{});
       },
       "10", {"a 0,0,16,16 clip 0,0,64,64 main"}, 1, false, false, 0},
      {"a canvas drawn inside another keeps separate alpha on until the outer one ends",
       [&](Run& r) {
         // g_canvas names the outer canvas, so the inner draw is reported as "other". The later
         // "a" on "main" shows that the inner EndDraw returns to the outer target and not to the
         // back buffer.
         GeCanvasImpl* inner = r.test->NewCanvas(16, 16);
         r.Begin();
         ASSERT_TRUE(inner->BeginDraw());
         inner->DrawImage(&b, {0, 0, 16, 16}, whole, white, 3, 3, GeSize{});
         inner->EndDraw();
         EXPECT_EQ(r.test->State(D3DRS_SEPARATEALPHABLENDENABLE), 1u);
         r.canvas->DrawImage(&a, {0, 0, 16, 16}, whole, white, 3, 3, GeSize{});
         r.canvas->EndDraw();
         r.test->Screen()->DestroyCanvas(inner);
       },
       "1", {"b 0,0,16,16 clip 0,0,64,64 other", "a 0,0,16,16 clip 0,0,64,64 main"}, 1, false, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_draws.clear();
    GeCanvasImpl* canvas = NewCanvas(64, 32);
    g_canvas = canvas;
    Run run{this, canvas, "", {}, ""};
    c.calls(run);
    EXPECT_EQ(run.opened, c.opened);
    EXPECT_EQ(g_draws, c.draws);
    EXPECT_EQ(run.mainTargets.size(), c.mainTargets);
    EXPECT_EQ(canvas->GetMaskTarget() != nullptr, c.maskTarget);
    EXPECT_EQ(canvas->IsInvalid(), c.invalid);
    EXPECT_EQ(State(D3DRS_SEPARATEALPHABLENDENABLE), c.separateAlphaAfter);
    // whileOpen is filled only by a successful opening, so it is compared only when the first one
    // answered 1.
    if (!c.opened.empty() && c.opened[0] == '1') {
      EXPECT_EQ(run.whileOpen, open);
    }
    // Drawn and closed: the target is the back buffer again, at the screen's clear colour.
    EXPECT_EQ(Module()->GetTarget(), nullptr);
    EXPECT_EQ(Module()->GetClearColor(), GeColor{});
    // Cleared before the canvas is destroyed, since Where would otherwise read through a pointer
    // to a dead canvas.
    g_canvas = nullptr;
    Screen()->DestroyCanvas(canvas);
  }
  // Checked once after the loop, so it covers the device calls of all rows together.
  EXPECT_TRUE(pt::D3D9ValidationLog().empty()) << testing::PrintToString(pt::D3D9ValidationLog());
}

// A lost device: nothing opens or draws; the loss marks the canvas, which is drawn again after the
// reset into its target.
TEST_F(CanvasTest, ALostDeviceDrawsNothingAndTheCanvasIsDrawnAgainAfterTheReset) {
  Start();
  RecordingImage a("a");
  GeCanvasImpl* canvas = NewCanvas(32, 32);
  g_canvas = canvas;
  const GeColor white{1, 1, 1, 1};
  // Draw and close once first, so the canvas is unmarked and the mark seen later can only come
  // from the device loss.
  ASSERT_TRUE(canvas->BeginDraw());
  canvas->EndDraw();
  ASSERT_FALSE(canvas->IsInvalid());
  EndFrame();

  pt::D3D9LoseDevice(Device());
  // Answers false while the device is still gone. The loss is checked after this call, and by then
  // the canvas must already be marked.
  EXPECT_FALSE(Renderer()->LostDeviceRestore());
  ASSERT_TRUE(GeScreenModuleImpl::IsDeviceLost());
  EXPECT_TRUE(canvas->IsInvalid());
  // The calls after this failed opening are made on purpose: drawing, closing and presenting must
  // all be harmless on a closed canvas and add no quad.
  EXPECT_FALSE(canvas->BeginDraw());
  canvas->DrawImage(&a, {0, 0, 8, 8}, {0, 0, 32, 32}, white, 3, 3, GeSize{});
  canvas->EndDraw();
  canvas->Present(GePoint{10, 10});
  EXPECT_TRUE(g_draws.empty());
  EXPECT_EQ(canvas->GetQuadBytes(), 0u);

  pt::D3D9RestoreDevice(Device());
  ASSERT_TRUE(Renderer()->LostDeviceRestore());
  BeginFrame();
  // The reset does not bring the content back, so the mark must outlast it; the owner redraws
  // because of it.
  EXPECT_TRUE(canvas->IsInvalid());
  ASSERT_TRUE(canvas->BeginDraw());
  canvas->DrawImage(&a, {0, 0, 8, 8}, {0, 0, 32, 32}, white, 3, 3, GeSize{});
  canvas->EndDraw();
  EXPECT_EQ(g_draws, std::vector<std::string>{"a 0,0,8,8 clip 0,0,32,32 main"});
  canvas->Present(GePoint{10, 10});
  // One Present adds exactly one quad, which is QUAD_BYTES bytes.
  EXPECT_EQ(canvas->GetQuadBytes(), GeScreenObject::QUAD_BYTES);
}

// ---- bad input and failures ---------------------------------------------------------------------

TEST_F(CanvasTest, BadSizesAndScalesAndAMissingTargetLeaveTheCanvasClosedAndMarked) {
  Start();
  RecordingImage a("a");
  const GeColor white{1, 1, 1, 1};
  const float nan = NAN, inf = INFINITY;
  // One size for each way to be unusable: under one pixel, zero, negative, not a number, infinite,
  // and finite but far too large.
  const GeSize sizes[] = {{0.5f, 10}, {10, 0}, {-5, 10}, {nan, 10}, {10, inf}, {70000, 10}};
  for (const GeSize& size : sizes) {
    SCOPED_TRACE(Text(GeRect{0, 0, size.w, size.h}));
    g_draws.clear();
    GeCanvasImpl* canvas = NewCanvas(size.w, size.h);
    EXPECT_FALSE(canvas->BeginDraw());
    canvas->DrawImage(&a, {0, 0, 8, 8}, {0, 0, 8, 8}, white, 3, 3, GeSize{});
    canvas->EndDraw();
    canvas->Present(GePoint{0, 0});
    EXPECT_TRUE(g_draws.empty());
    EXPECT_TRUE(canvas->IsInvalid());
    EXPECT_FALSE(canvas->IsOpen());
    EXPECT_EQ(canvas->GetQuadBytes(), 0u);
    // A failed opening must leave the back buffer as the target, or later screen draws would go
    // astray.
    EXPECT_EQ(Module()->GetTarget(), nullptr);
    Screen()->DestroyCanvas(canvas);
  }

  // Scales that are not finite or not above 0 are ignored.
  GeCanvasImpl* canvas = NewCanvas(32, 32);
  // Set to 2 first, so an ignored value can be told from a reset to 1. The canvas keeps this scale
  // for the rest of the test, which is why an 8 x 8 image is later recorded as 16 x 16.
  canvas->SetScale(2);
  for (float scale : {nan, inf, -inf, 0.0f, -1.0f}) {
    canvas->SetScale(scale);
    EXPECT_EQ(canvas->GetScale(), 2.0f) << scale;
  }

  // The render-target texture cannot be made: closed, marked, nothing drawn or presented; the
  // next redraw makes it.
  g_canvas = canvas;
  g_draws.clear();
  // Makes the next texture creation fail and only that one, so the BeginDraw further down succeeds
  // without anything being switched back.
  pt::D3D9FailNth(pt::D3D9Fail::CreateTexture, 1);
  EXPECT_FALSE(canvas->BeginDraw());
  EXPECT_FALSE(canvas->IsOpen());
  EXPECT_TRUE(canvas->IsInvalid());
  canvas->DrawImage(&a, {0, 0, 8, 8}, {0, 0, 8, 8}, white, 3, 3, GeSize{});
  canvas->EndDraw();
  canvas->Present(GePoint{0, 0});
  EXPECT_TRUE(g_draws.empty());
  EXPECT_EQ(canvas->GetQuadBytes(), 0u);
  EXPECT_EQ(Module()->GetTarget(), nullptr);
  ASSERT_TRUE(canvas->BeginDraw());
  canvas->DrawImage(&a, {0, 0, 8, 8}, {0, 0, 8, 8}, white, 3, 3, GeSize{});
  canvas->EndDraw();
  EXPECT_EQ(g_draws, std::vector<std::string>{"a 0,0,16,16 clip 0,0,16,16 main"});
  EXPECT_FALSE(canvas->IsInvalid());
  // A target that cannot be made is not reported on the "UI" channel, so the list is still empty
  // when the shader-name check below counts its lines.
  EXPECT_TRUE(g_uiLines.empty()) << testing::PrintToString(g_uiLines);
  canvas->Present(GePoint{0, 0});
  EXPECT_EQ(canvas->GetQuadBytes(), GeScreenObject::QUAD_BYTES);

  // The mask target cannot be made: no shader, nothing presented, drawn again next time.
  GeResetScreenDrawQueue();
  canvas->SetShaderName("GeMaskCanvas");
  canvas->Invalidate();
  ASSERT_TRUE(canvas->BeginDraw());
  canvas->DrawImage(&a, {0, 0, 8, 8}, {0, 0, 8, 8}, white, 3, 3, GeSize{});
  // The second draw is needed for a mask pass to take place at all.
  canvas->DrawImage(&a, {0, 0, 8, 8}, {0, 0, 8, 8}, white, 3, 3, GeSize{});
  // Armed after BeginDraw, when the main target already exists, so the failure hits the mask
  // target that EndDraw makes.
  pt::D3D9FailNth(pt::D3D9Fail::CreateTexture, 1);
  canvas->EndDraw();
  EXPECT_EQ(canvas->Shaders, nullptr);
  EXPECT_TRUE(canvas->IsInvalid());
  // Drops the quad left by the earlier successful Present, so the 0 below speaks for this Present
  // alone.
  canvas->EmptyQuads();
  canvas->Present(GePoint{0, 0});
  EXPECT_EQ(canvas->GetQuadBytes(), 0u);
  ASSERT_TRUE(canvas->BeginDraw());
  canvas->DrawImage(&a, {0, 0, 8, 8}, {0, 0, 8, 8}, white, 3, 3, GeSize{});
  canvas->DrawImage(&a, {0, 0, 8, 8}, {0, 0, 8, 8}, white, 3, 3, GeSize{});
  canvas->EndDraw();
  EXPECT_NE(canvas->GetMaskTarget(), nullptr);
  EXPECT_NE(canvas->Shaders, nullptr);
  EXPECT_FALSE(canvas->IsInvalid());

  // An unknown shader name: one log line, no shaders, nothing presented.
  GeResetScreenDrawQueue();
  // The name is set because the expected log line quotes it.
  canvas->SetName("Plate");
  canvas->SetShaderName("NoSuchShader");
  canvas->Invalidate();
  ASSERT_TRUE(canvas->BeginDraw());
  canvas->EndDraw();
  // Drawn a second time to show that the missing shader is logged once per name and not at every
  // redraw; the list below holds a single line for both.
  ASSERT_TRUE(canvas->BeginDraw());
  canvas->EndDraw();
  EXPECT_EQ(canvas->Shaders, nullptr);
  EXPECT_EQ(g_uiLines, std::vector<std::string>{"canvas \"Plate\": no shader \"NoSuchShader\""});
  canvas->Present(GePoint{0, 0});
  EXPECT_EQ(canvas->GetQuadBytes(), 0u);

  // Released: no targets, no texture, marked; the next BeginDraw makes them again.
  canvas->ReleaseTargets();
  EXPECT_EQ(canvas->GetMainTarget(), nullptr);
  EXPECT_EQ(canvas->GetMaskTarget(), nullptr);
  EXPECT_FALSE(canvas->Texture);
  EXPECT_TRUE(canvas->TextureStages.empty());
  EXPECT_EQ(canvas->TexelScaleX, 0.0f);
  EXPECT_TRUE(canvas->IsInvalid());
  // The unknown name is replaced before reopening, since with it Shaders would stay null and the
  // check at the end would fail.
  canvas->SetShaderName("GeCanvasToBackbuffer");
  ASSERT_TRUE(canvas->BeginDraw());
  canvas->EndDraw();
  EXPECT_NE(canvas->GetMainTarget(), nullptr);
  EXPECT_NE(canvas->Shaders, nullptr);
  g_canvas = nullptr;
}

// ---- text styles --------------------------------------------------------------------------------

TEST(TextStyleTest, AlignKeywordsAndStyledTextKeepTheirOrder) {
  // Matching is exact: "center", "RIGHT" and "Center " with a trailing space all fall back to 0,
  // the value of "Left", as do an empty string and null.
  const struct {
    const char* text;
    int32_t align;
  } keywords[] = {{"Center", 1},        {"Right", 2},         {"WordWrapLeft", 3}, {"WordWrapCenter", 4},
                  {"WordWrapRight", 5}, {"Left", 0},          {"center", 0},       {"RIGHT", 0},
                  {"Center ", 0},       {"", 0},              {nullptr, 0}};
  for (const auto& k : keywords) EXPECT_EQ(ParseTextAlign(k.text), k.align) << (k.text ? k.text : "(null)");

  // Bottom colour before top colour, the font's own spacing, the given depth.
  RecordingFont font;
  // The three colours differ from each other, as do alignment, depth and alpha, so two swapped
  // arguments show up in the recorded call.
  GeTextStyle style;
  style.horzFormat = 4;
  style.vertFormat = 2;
  style.effect = 3;
  style.bottomColor = GeColor{1, 0, 0, 1};
  style.topColor = GeColor{0, 0, 1, 1};
  style.effectColor = GeColor{0, 1, 0, 1};
  style.flags = 3;
  // The alpha, 0.5, comes before the transform and the depth, 0.25, after it; both are floats, so
  // the compiler would not catch a swap.
  GeFont::DrawTextWithStyle(&font, "s", {1, 2, 3, 4}, {0, 0, 9, 9}, style, 0.5f, nullptr, 0.25f);
  EXPECT_EQ(font.last.bottom, style.bottomColor);
  EXPECT_EQ(font.last.top, style.topColor);
  EXPECT_EQ(font.last.effectColour, style.effectColor);
  EXPECT_EQ(font.last.h, 4);
  EXPECT_EQ(font.last.v, 2);
  EXPECT_EQ(font.last.effect, 3);
  EXPECT_EQ(font.last.spacing, -100);
  EXPECT_EQ(font.last.decorations, 3u);
  EXPECT_EQ(font.last.depth, 0.25f);
  EXPECT_EQ(font.last.alpha, 0.5f);
  GeFont::DrawTextWithStyle(nullptr, "s", {}, {}, style, 1, nullptr, 0);  // nothing to draw with
}

// ---- pixels -------------------------------------------------------------------------------------

// A 32-bit TGA of w x h texels, colour(x, y) as 0xAARRGGBB.
template <class Colour>
std::vector<uint8_t> Tga(uint16_t w, uint16_t h, Colour colour) {
  imagewriter::TgaFile f;
  f.width = w;
  f.height = h;
  f.pixelDepth = 32;
  f.topDown = true;
  f.descriptorOther = 8;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const uint32_t c = colour(x, y);
      // Low byte first gives the blue, green, red, alpha order of TGA pixels: 0xFF00FF00 is stored
      // as 00 FF 00 FF, opaque green. Rows are added from y = 0 down, which matches topDown.
      f.pixels.insert(f.pixels.end(), {uint8_t(c), uint8_t(c >> 8), uint8_t(c >> 16), uint8_t(c >> 24)});
    }
  return imagewriter::WriteTga(f);
}

struct Rgb {
  int r, g, b;
};

// Adds a device that really draws, a two-image texture and a box font to the canvas fixture. Tests
// call StartDrawing first, skip if it answers false, and then compare screen shots with expected
// colours.
class CanvasDrawTest : public CanvasTest {
protected:
  void SetUp() override {
    CanvasTest::SetUp();
    // Applies to devices made from now on, so it has to come before Start creates the renderer.
    // TearDown sets it back to 0 for the tests that follow.
    pt::D3D9DrawNewDevices(1);
    // "Swatch": a 64 x 16 texture of two solid 32 x 16 halves, green and red; the images sit 8
    // texels into their halves, so filtering takes no neighbour.
    Files().Put("Data\\Config\\ImagesetInfo.fcf", "T\n{\nName = ui\\swatch.tga\nW = 64\nH = 16\n}\n");
    Files().Put("UI\\Config\\Imageset\\Swatch.fcf",
                "TextureFilename = ui\\swatch.tga\nImage Green\n{\nPositionX = 8\nPositionY = 4\nWidth = 16\n"
                "Height = 8\n}\nImage Red\n{\nPositionX = 40\nPositionY = 4\nWidth = 16\nHeight = 8\n}\n");
    Files().Put("UI\\Imageset\\ui\\swatch.tga",
                Tga(64, 16, [](int x, int) { return x < 32 ? 0xFF00FF00u : 0xFFFF0000u; }));
    Files().Put("UI\\Font\\box.bdf", boxfont::BoxBdf());
  }
  void TearDown() override {
    // The images are let go before the base TearDown destroys the screen module they came from.
    green = nullptr;
    red = nullptr;
    pt::D3D9DrawNewDevices(0);
    CanvasTest::TearDown();
  }
  // Started, with the images and the box font; false without a drawing backend.
  bool StartDrawing() {
    // Start has already opened a frame when this returns false, and TearDown presents it for a
    // skipped test. Size tables are loaded before the images are looked up by name.
    Start();
    if (!pt::D3D9Drawing(Device())) return false;
    EXPECT_TRUE(Screen()->GetSizeTables()->Load());
    green = GeImageFromName("Swatch.Green");
    red = GeImageFromName("Swatch.Red");
    EXPECT_TRUE(green && red);
    auto font = std::make_unique<GeFontFreeTypeImpl>(Screen(), "box.bdf", "box.bdf", 16, 0.0f);
    EXPECT_TRUE(font->Load());
    box = font.get();
    fonts.push_back(std::move(font));
    // Frames from here on start blue.
    Module()->SetClearColor(kBlue);
    // The open frame was begun with the old clear colour, so it is ended and a new one begun to
    // start on blue. The caller gets an open frame.
    EndFrame();
    BeginFrame();
    return green && red && box;
  }
  bool ReadShot(ScreenShot& shot) { return ReadScreenShot(Renderer(), 640, 480, shot); }
  // The screen pixel within 2 per channel.
  static void ExpectAt(const ScreenShot& shot, int x, int y, Rgb want) {
    // Shot pixels are stored blue, green, red, so p[2] is compared with red and p[0] with blue.
    const uint8_t* p = shot.At(x, y);
    EXPECT_TRUE(std::abs(p[2] - want.r) <= 2 && std::abs(p[1] - want.g) <= 2 && std::abs(p[0] - want.b) <= 2)
        << "(" << x << ", " << y << ") holds " << int(p[2]) << "," << int(p[1]) << "," << int(p[0]) << " not "
        << want.r << "," << want.g << "," << want.b;
  }
  // Every pixel of the area but its one-pixel border.
  static void ExpectArea(const ScreenShot& shot, int x, int y, int w, int h, Rgb want) {
    // Edge pixels may mix with their neighbours, so they are left out. An area at 40,40 of 32 x 32
    // checks pixels 41 to 70 each way. One narrower or lower than 3 pixels checks nothing.
    for (int py = y + 1; py < y + h - 1; ++py)
      for (int px = x + 1; px < x + w - 1; ++px) ExpectAt(shot, px, py, want);
  }
  // The pixel rectangles of the glyph quads the box font makes for a text at that layout.
  std::vector<GeRect> GlyphBoxes(const char* text, const GeRect& layout) {
    // Draws the text with the font and reads the quads back instead of computing glyph sizes.
    // Corners 0 and 2 are top left and bottom right in fractions of the screen, so x = 0.1 becomes
    // pixel 64 of 640. The font's quads are emptied before, so older text is not counted, and
    // after, so the measuring leaves none behind.
    const GeColor white{1, 1, 1, 1};
    const float z = 0;
    box->EmptyQuads();
    box->DrawTextEx(text, layout, {0, 0, 640, 480}, &white, &white, 0, 0, 0, &white, &z, -100, 0, 1, nullptr);
    std::vector<GeRect> out;
    for (uint32_t at = 0; const GeScreenQuad* q = box->GetQuad(at); at += GeScreenObject::QUAD_BYTES) {
      const float x0 = std::round(q->v[0].x * 640.0f), y0 = std::round(q->v[0].y * 480.0f);
      out.push_back({x0, y0, std::round(q->v[2].x * 640.0f) - x0, std::round(q->v[2].y * 480.0f) - y0});
    }
    box->EmptyQuads();
    Screen()->FlushScreenQuads();
    return out;
  }

  static constexpr GeColor kBlue{0, 0, 1, 1};
  GeCountedPtr<GeImage> green, red;
  // Not an owner: the font belongs to fonts and dies in the base TearDown.
  GeFontFreeTypeImpl* box = nullptr;
};

// A 64 x 64 canvas holding an opaque green image, a half-transparent red one and a white text,
// drawn once and presented at (40, 40) over the blue screen in ten frames.
TEST_F(CanvasDrawTest, ACanvasDrawnOnceShowsItsContentOverTheScreenFrameAfterFrame) {
  if (!StartDrawing()) GTEST_SKIP() << "no drawing backend here";
  // The layout is the one later used inside the canvas, so the box is in canvas coordinates and
  // the checks add the canvas position of 40.
  const std::vector<GeRect> glyphs = GlyphBoxes("A", {4, 48, 56, 16});
  ASSERT_EQ(glyphs.size(), 1u);
  const GeRect glyph = glyphs[0];
  // Ends the frame used for measuring, so each pass of the loop opens and closes its own and no
  // shot shows the measured text.
  EndFrame();
  GeCanvasImpl* canvas = NewCanvas(64, 64);
  const GeRect whole{0, 0, 64, 64};
  const GeColor white{1, 1, 1, 1}, half{1, 1, 1, 0.5f};
  int begun = 0;
  for (int frame = 0; frame < 10; ++frame) {
    SCOPED_TRACE(frame);
    BeginFrame();
    // Redrawn only when marked, which is how a canvas is meant to be used. begun must end at 1:
    // presenting it and ending frames may not mark it again.
    if (canvas->IsInvalid()) {
      ASSERT_TRUE(canvas->BeginDraw());
      ++begun;
      canvas->DrawImage(green.Get(), {0, 0, 32, 32}, whole, white, 3, 3, GeSize{});
      canvas->DrawImage(red.Get(), {32, 0, 32, 32}, whole, half, 3, 3, GeSize{});
      canvas->DrawText(box, "A", {4, 48, 56, 16}, whole, white, white, 0, 0, 0, white, -100, 0, 1);
      canvas->EndDraw();
    }
    canvas->Present(GePoint{40, 40});
    EndFrame();
    ScreenShot shot;
    ASSERT_TRUE(ReadShot(shot));
    ExpectArea(shot, 40, 40, 32, 32, {0, 255, 0});
    // 127 of red over the cleared black, 128/255 of the blue kept.
    ExpectArea(shot, 72, 40, 32, 32, {127, 0, 128});
    ExpectArea(shot, 40 + int(glyph.x), 40 + int(glyph.y), int(glyph.w), int(glyph.h), {255, 255, 255});
    // Empty canvas areas and the screen around: blue.
    ExpectArea(shot, 40 + int(glyph.x + glyph.w) + 1, 76, 104 - (40 + int(glyph.x + glyph.w) + 1), 28, {0, 0, 255});
    ExpectArea(shot, 40, 104, 64, 20, {0, 0, 255});
    ExpectArea(shot, 104, 40, 20, 64, {0, 0, 255});
    ExpectArea(shot, 20, 40, 20, 64, {0, 0, 255});
    // Stops at the first bad frame, so one fault is not reported again for all the frames after
    // it.
    if (HasFatalFailure() || HasFailure()) break;
  }
  EXPECT_EQ(begun, 1);
  EXPECT_TRUE(pt::D3D9BackendLog().empty()) << testing::PrintToString(pt::D3D9BackendLog());
}

// A mask canvas shows its content only where its first image lies: the green first image covers
// the top-left quarter, the red image drawn over the whole canvas shows there only.
TEST_F(CanvasDrawTest, AMaskCanvasShowsItsContentOnlyWhereItsFirstImageLies) {
  if (!StartDrawing()) GTEST_SKIP() << "no drawing backend here";
  GeCanvasImpl* canvas = NewCanvas(64, 64);
  canvas->SetShaderName("GeMaskCanvas");
  const GeRect whole{0, 0, 64, 64};
  const GeColor white{1, 1, 1, 1};
  ASSERT_TRUE(canvas->BeginDraw());
  canvas->DrawImage(green.Get(), {0, 0, 32, 32}, whole, white, 3, 3, GeSize{});
  // Red hides the green completely in the main target. Green can therefore act only through the
  // mask, where its shape counts and its colour does not.
  canvas->DrawImage(red.Get(), whole, whole, white, 3, 3, GeSize{});
  canvas->EndDraw();
  canvas->Present(GePoint{40, 40});
  EndFrame();
  ScreenShot shot;
  ASSERT_TRUE(ReadShot(shot));
  // The top-left quarter is red, not green. The right half and the bottom-left quarter, checked
  // next, stay blue although red was drawn there too.
  ExpectArea(shot, 40, 40, 32, 32, {255, 0, 0});
  ExpectArea(shot, 72, 40, 32, 64, {0, 0, 255});
  ExpectArea(shot, 40, 72, 32, 32, {0, 0, 255});
  EXPECT_TRUE(pt::D3D9BackendLog().empty()) << testing::PrintToString(pt::D3D9BackendLog());
}

}  // namespace canvastest
