// The debug overlay through the drawing backend: F switches the frame-rate line on, and its box
// glyphs show yellow in the text box from (10, 150).
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>

#include "GameSource/ZQGameLib/session/AxScreenInfoSystem.h"
#include "engine/screen/GeFontFreeType.h"
#include "tests/GameSource/ZQGameLib/session/AppClockSupport.h"
#include "tests/ui/widgets/WidgetDrawSupport.h"

namespace overlaydraw {
namespace {

namespace pt = platform::test;

// A 16-pixel BDF font whose glyphs for the characters of "FPS=0123456789." are solid 8 x 12
// boxes.
std::string FpsBoxBdf() {
  const std::string chars = "FPS=0123456789.";
  std::ostringstream s;
  s << "STARTFONT 2.1\nFONT -test-fpsbox-medium-r-normal--16-160-75-75-c-100-iso10646-1\nSIZE 16 75 75\n"
       "FONTBOUNDINGBOX 16 16 0 -2\nSTARTPROPERTIES 5\nPIXEL_SIZE 16\nFONT_ASCENT 14\nFONT_DESCENT 2\n"
       "CHARSET_REGISTRY \"ISO10646\"\nCHARSET_ENCODING \"1\"\nENDPROPERTIES\n";
  s << "CHARS " << chars.size() << "\n";
  for (char c : chars) {
    s << "STARTCHAR c" << int(c) << "\nENCODING " << int(c) << "\nSWIDTH 500 0\nDWIDTH 10 0\nBBX 8 12 1 0\nBITMAP\n";
    for (int row = 0; row < 12; ++row) s << "FF\n";
    s << "ENDCHAR\n";
  }
  s << "ENDFONT\n";
  return s.str();
}

class OverlayDrawTest : public widgetdraw::WidgetDrawFixture {
protected:
  void TearDown() override {
    font.reset();
    WidgetDrawFixture::TearDown();
  }
  std::unique_ptr<GeFontFreeTypeImpl> font;
};

TEST_F(OverlayDrawTest, TheFrameRateLineShowsYellowFromItsCorner) {
  ASSERT_TRUE(Init(640, 480));
  GeCreateScreenQuadBuffers();
  if (!pt::D3D9Drawing(Renderer()->GetD3DDevice())) GTEST_SKIP() << "no drawing backend here";
  static const char kFolders[] = "Font = UI\\Font\\\nConfigFont = UI\\Config\\Font\\\n";
  FcfDocument folders;
  ASSERT_TRUE(folders.ParseText(kFolders, sizeof kFolders - 1));
  PathManager::Instance()->AddFolders(folders);
  MemoryFileSource::Mounted()->Put("UI\\Font\\fps.bdf", FpsBoxBdf());
  GeScreenModuleImpl* screen = GeScreenModuleImpl::Instance();
  screen->UpdateScreenRect();
  Module()->SetClearColor(GeColor{0.0f, 0.0f, 0.0f, 1.0f});
  font = std::make_unique<GeFontFreeTypeImpl>(screen, "fps.bdf", "fps", 32, 0.0f);
  ASSERT_TRUE(font->Load());

  ScopedAppClock clock;
  clock.fps = 40.0f;
  AxScreenInfoSystem overlay;
  overlay.SetFont(font.get());
  GeInputEvent f;
  f.kind = GE_INPUT_KEY;
  f.body.key.action = GE_ACTION_DOWN;
  f.body.key.key = AxScreenInfoSystem::kToggleKey;
  overlay.OnInputEvent(f);
  overlay.Update(1.0f);
  ASSERT_EQ(overlay.GetFpsLine(), "FPS=40.0");

  ASSERT_TRUE(Module()->BeginMainFrame(true));
  inFrame = true;
  Renderer()->SetScreenSpaceCameraData(nullptr);
  overlay.Render();
  screen->FlushScreenQuads();
  Module()->PresentFrame();
  inFrame = false;
  ScreenShot shot;
  ASSERT_TRUE(ReadScreenShot(Renderer(), 640, 480, shot));
  EXPECT_TRUE(pt::D3D9BackendLog().empty()) << testing::PrintToString(pt::D3D9BackendLog());

  // Eight yellow glyph boxes of 8 x 12 and nothing else. The first starts at x = 10 plus the
  // glyph's left bearing; this font has no ascender, so its baseline lies on the line's top.
  int yellow = 0, other = 0;
  int x0 = 640, y0 = 480, x1 = -1, y1 = -1;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) {
      const uint8_t* p = shot.At(x, y);
      if (p[0] <= 2 && p[1] <= 2 && p[2] <= 2) continue;
      if (!widgetdraw::Near(p, 0xFFFFFF00u)) {
        ++other;
        continue;
      }
      ++yellow;
      x0 = std::min(x0, x);
      y0 = std::min(y0, y);
      x1 = std::max(x1, x);
      y1 = std::max(y1, y);
    }
  EXPECT_EQ(yellow, 8 * 8 * 12);
  EXPECT_EQ(other, 0);
  EXPECT_EQ(x0, 11);
  EXPECT_EQ(y1, 150);
  EXPECT_EQ(y1 - y0 + 1, 12);
  EXPECT_LT(x1, 10 + 400);
}

}  // namespace
}  // namespace overlaydraw
