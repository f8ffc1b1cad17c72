// The self-drawn push button through the drawing backend: each state's solid image and caption
// colour show on the screen as the mouse moves over the button and presses it.
#include <gtest/gtest.h>

#include "engine/screen/GeFontFreeType.h"
#include "engine/screen/GeImagesetSizeTables.h"
#include "engine/screen/GeScreenModule.h"
#include "engine/screen/GeScreenQuads.h"
#include "tests/support/BoxBdfFont.h"
#include "tests/support/UIInputSupport.h"
#include "tests/ui/widgets/WidgetDrawSupport.h"
#include "ui/framework/GeStyleManager.h"
#include "ui/framework/GeUIWindowTimeInterpolator.h"
#include "ui/widgets/GeStaticImage.h"
#include "ui/widgets/GeUIButton.h"
#include "ui/widgets/GeWidgetFactories.h"

namespace pushbuttondraw {
namespace {

namespace pt = platform::test;

// Both tables are indexed by the button's drawn state, so the three entries must keep the order of
// the state images and style entries set up in the test. The swatches differ strongly from each
// other and from the captions, so a wrong state cannot pass as the right one.
const uint32_t kSwatches[] = {0xFFC02030u, 0xFF20B040u, 0xFF3050D0u};
const uint32_t kCaptions[] = {0xFFF0E010u, 0xFF10E0F0u, 0xFFF0F0F0u};

// Unpacks red, green and blue from the high bytes down and ignores the top byte: 0xFFF0E010 gives
// 240/255, 224/255 and 16/255. Alpha is fixed at 1.
GeColor Colour(uint32_t c) {
  return GeColor{float(c >> 16 & 0xFF) / 255.0f, float(c >> 8 & 0xFF) / 255.0f, float(c & 0xFF) / 255.0f, 1.0f};
}

class PushButtonDrawTest : public widgetdraw::WidgetDrawFixture {
protected:
  void TearDown() override {
    // The font was built with the screen module's pointer, so it goes before the base fixture is
    // torn down.
    font.reset();
    WidgetDrawFixture::TearDown();
  }
  // The screen module over a black clear, its size tables loaded; null when they do not load.
  GeScreenModuleImpl* StartScreen() {
    GeScreenModuleImpl* screen = GeScreenModuleImpl::Instance();
    screen->UpdateScreenRect();
    // Callers put the two Data\Config tables into the memory files before this call.
    if (!screen->GetSizeTables()->Load()) return nullptr;
    Module()->SetClearColor(GeColor{0.0f, 0.0f, 0.0f, 1.0f});
    return screen;
  }
  std::unique_ptr<GeFontFreeTypeImpl> font;
};

// Builds a button from in-memory files, then drives it with routed input events and compares the
// pixels of a shot taken after each one.
TEST_F(PushButtonDrawTest, NormalHoverAndPushShowTheirImages) {
  ASSERT_TRUE(Init(640, 480));
  GeCreateScreenQuadBuffers();
  if (!pt::D3D9Drawing(Renderer()->GetD3DDevice())) GTEST_SKIP() << "no drawing backend here";
  static const char kFolders[] =
      "Imageset = UI\\Imageset\\\nImagesetMipmap = UI\\Mipmap\\\nConfigImageset = UI\\Config\\Imageset\\\n"
      "Font = UI\\Font\\\nConfigFont = UI\\Config\\Font\\\n";
  FcfDocument folders;
  // The size leaves out the literal's terminating zero.
  ASSERT_TRUE(folders.ParseText(kFolders, sizeof kFolders - 1));
  PathManager::Instance()->AddFolders(folders);
  MemoryFileSource& files = *MemoryFileSource::Mounted();
  files.Put("Data\\Config\\ImagesetInfo.fcf", "T\n{\nName = ui\\swatch.tga\nW = 96\nH = 16\n}\n");
  files.Put("Data\\Config\\DefaultImgInfo.fcf", "F\n{\nName = ui\nW = 32\nH = 32\n}\n");
  // Three 32 px swatches share the 96 px texture. Each image takes only the middle 16 px of its
  // own, 8..24, 40..56 and 72..88, so stretching it over the button does not pick up a neighbour's
  // colour.
  files.Put("UI\\Config\\Imageset\\Swatch.fcf",
            "TextureFilename = ui\\swatch.tga\n"
            "Image Normal\n{\nPositionX = 8\nWidth = 16\nHeight = 16\n}\n"
            "Image Hover\n{\nPositionX = 40\nWidth = 16\nHeight = 16\n}\n"
            "Image Push\n{\nPositionX = 72\nWidth = 16\nHeight = 16\n}\n");
  files.Put("UI\\Imageset\\ui\\swatch.tga", widgetdraw::SwatchTga(kSwatches, 3));
  files.Put("UI\\Font\\box.bdf", boxfont::BoxBdf());
  GeScreenModuleImpl* screen = StartScreen();
  ASSERT_NE(screen, nullptr);
  uitest::UIInputScope s;
  ASSERT_TRUE(s.started);
  RegisterWidgetFactories(s.module->GetFactoryRegistry());
  auto* b = static_cast<GeUIButton*>(s.Add("B", nullptr, GeRect{100, 100, 160, 60}, "GeUIButton"));
  const char* names[] = {"Swatch.Normal", "Swatch.Hover", "Swatch.Push"};
  for (int i = 0; i < 3; ++i) b->SetStateImage(i, GeImageFromName(names[i]).Get());
  // The box font at its one strike (the interface scale halves the size asked for).
  font = std::make_unique<GeFontFreeTypeImpl>(screen, "box.bdf", "box", 32, 0.0f);
  ASSERT_TRUE(font->Load());
  ASSERT_EQ(font->GetPixelSize(), 16);
  GeStyle style;
  style.m_pkFont = font.get();
  // One entry per state, in state order. Top, bottom and effect colours are equal, so a caption
  // pixel has one expected colour whichever of them drew it.
  for (uint32_t c : kCaptions) {
    GeTextStyle entry;
    entry.topColor = entry.bottomColor = entry.effectColor = Colour(c);
    style.AddEntry(entry);
  }
  b->ApplyStyle(&style);
  b->SetText("AAAA");

  // The order matters: the first move lands outside the button (100..260 by 100..160), the second
  // enters it, and the press happens at the point already hovered.
  const struct {
    const char* what;
    GeInputEvent event;
    int32_t state;
  } steps[] = {
      {"normal", uitest::MoveEvent(400, 400), GeUIButton::kNormal},
      {"hover", uitest::MoveEvent(150, 120), GeUIButton::kHover},
      {"push", uitest::ButtonEvent(GE_ACTION_DOWN, GE_BUTTON_LEFT, 150, 120), GeUIButton::kPush},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.what);
    s.Route(step.event);
    // Fatal on a mismatch, because the pixel checks below use the state as an index and would only
    // repeat the failure.
    ASSERT_EQ(b->GetDrawnState(), step.state);
    ScreenShot shot;
    ASSERT_TRUE(Shoot(b, shot));
    EXPECT_TRUE(pt::D3D9BackendLog().empty()) << testing::PrintToString(pt::D3D9BackendLog());
    // The image fills the bands above and below the caption, 3 px inside; the four box glyphs
    // (8 x 12 each) show the caption colour in the middle.
    const GeRect& at = b->GetScreenRect();
    const int x0 = int(at.x), y0 = int(at.y), x1 = int(at.x + at.w), y1 = int(at.y + at.h);
    int caption = 0;
    for (int py = y0 + 3; py < y1 - 3; ++py)
      for (int px = x0 + 3; px < x1 - 3; ++px) {
        const uint8_t* p = shot.At(px, py);
        // With the button at y 100..160, rows 115..144 may hold caption and are only counted. Rows
        // 103..114 and 145..156 must be pure swatch.
        if (py >= y0 + 15 && py < y1 - 15) {
          caption += widgetdraw::Near(p, kCaptions[step.state]);
          continue;
        }
        // Pixels are stored blue first, so the message prints bytes 2, 1, 0 to read as red, green,
        // blue.
        ASSERT_TRUE(widgetdraw::Near(p, kSwatches[step.state]))
            << "(" << px << ", " << py << ") holds " << int(p[2]) << "," << int(p[1]) << "," << int(p[0]);
      }
    // Between 240 and 384 matching pixels: the lower bound lets each glyph lose a one-pixel rim to
    // blending, 6 x 10 of 8 x 12, and the upper one is four full boxes.
    EXPECT_GE(caption, 4 * 6 * 10);
    EXPECT_LE(caption, 4 * 8 * 12);
    // Outside: the black clear.
    const uint8_t* out = shot.At(int(at.x) - 4, int(at.y) - 4);
    EXPECT_TRUE(out[0] <= 2 && out[1] <= 2 && out[2] <= 2);
  }
}

// A white image drawn at its window's alpha, faded to 0.5 by a tween, shows half white on black.
TEST_F(PushButtonDrawTest, AWindowFadedByATweenDrawsAtItsAlpha) {
  ASSERT_TRUE(Init(640, 480));
  GeCreateScreenQuadBuffers();
  if (!pt::D3D9Drawing(Renderer()->GetD3DDevice())) GTEST_SKIP() << "no drawing backend here";
  static const char kFolders[] =
      "Imageset = UI\\Imageset\\\nImagesetMipmap = UI\\Mipmap\\\nConfigImageset = UI\\Config\\Imageset\\\n";
  FcfDocument folders;
  ASSERT_TRUE(folders.ParseText(kFolders, sizeof kFolders - 1));
  PathManager::Instance()->AddFolders(folders);
  imagewriter::TgaFile white;
  white.width = 16;
  white.height = 16;
  white.pixelDepth = 32;
  white.topDown = true;
  white.descriptorOther = 8;
  white.pixels.assign(16 * 16 * 4, 0xFF);
  MemoryFileSource& files = *MemoryFileSource::Mounted();
  files.Put("Data\\Config\\ImagesetInfo.fcf", "T\n{\nName = ui\\white.tga\nW = 16\nH = 16\n}\n");
  files.Put("Data\\Config\\DefaultImgInfo.fcf", "F\n{\nName = ui\nW = 32\nH = 32\n}\n");
  files.Put("UI\\Config\\Imageset\\White.fcf",
            "TextureFilename = ui\\white.tga\nImage All\n{\nPositionX = 4\nPositionY = 4\nWidth = 8\nHeight = 8\n}\n");
  files.Put("UI\\Imageset\\ui\\white.tga", imagewriter::WriteTga(white));
  ASSERT_NE(StartScreen(), nullptr);
  uitest::UIInputScope s;
  ASSERT_TRUE(s.started);
  RegisterWidgetFactories(s.module->GetFactoryRegistry());
  GeWindow* holder = s.Add("Holder", nullptr, GeRect{100, 100, 200, 100});
  auto* image = static_cast<GeStaticImage*>(s.Add("Pic", holder, GeRect{0, 0, 200, 100}, "GeStaticImage"));
  image->SetProperty("Image", "White.All");
  auto* fade = static_cast<GeUIWindowTimeInterpolator*>(
      s.module->CreateAndRegisterWindow("GeUIWindowAlphaTimeInterpolator", "Fade", ""));
  // The tween hangs on the holder, not on the picture, so the picture can only fade through the
  // alpha it inherits.
  holder->AddChild(fade);
  fade->SetProperty("StartValue", "1");
  fade->SetProperty("EndValue", "0.5");
  fade->SetProperty("Playing", "true");
  s.module->Update(0.5f);
  s.module->Update(0.5f);
  // Checks the inherited alpha first, so a later pixel failure points at drawing and not at the
  // tween.
  ASSERT_FLOAT_EQ(image->GetAlpha(true), 0.5f);

  ScreenShot shot;
  ASSERT_TRUE(Shoot(holder, shot));
  EXPECT_TRUE(pt::D3D9BackendLog().empty()) << testing::PrintToString(pt::D3D9BackendLog());
  // 127.5 truncates to 127, and the tolerance of 2 accepts 125..129 for rounding in the blend.
  const int expected = int(255.0f * 0.5f);  // white blended at half alpha over black
  // The middle of the holder, which spans 100..300 by 100..200 and is filled by the picture.
  const uint8_t* p = shot.At(200, 150);
  for (int channel = 0; channel < 3; ++channel)
    EXPECT_NEAR(int(p[channel]), expected, 2) << "channel " << channel;
  const uint8_t* out = shot.At(90, 90);
  EXPECT_TRUE(out[0] <= 2 && out[1] <= 2 && out[2] <= 2);
}

}  // namespace
}  // namespace pushbuttondraw
