// The scroll bar through the drawing backend: with solid images for its track, arrows and thumb,
// each part's colour shows where the layout rules put it.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/config/FcfDocument.h"
#include "engine/screen/GeImagesetSizeTables.h"
#include "engine/screen/GeScreenModule.h"
#include "engine/screen/GeScreenQuads.h"
#include "tests/support/UIInputSupport.h"
#include "tests/ui/widgets/WidgetDrawSupport.h"
#include "ui/framework/GeLookNFeel.h"
#include "ui/widgets/GeUIScrollBar.h"
#include "ui/widgets/GeUIThumbButton.h"
#include "ui/widgets/GeWidgetFactories.h"

namespace scrollbardraw {
namespace {

namespace pt = platform::test;

// Track, top arrow, bottom arrow, thumb.
const uint32_t kSwatches[] = {0xFF2040C0u, 0xFFC02030u, 0xFF20B040u, 0xFFE0C020u};

// Returns null when the text does not parse or the look does not load, so callers must check
// before handing the look over to the module.
std::unique_ptr<GeLookNFeel> Look(const char* name, const std::string& text) {
  FcfDocument doc;
  if (!doc.ParseText(text.c_str(), text.size())) return nullptr;
  auto look = std::make_unique<GeLookNFeel>(name);
  if (!look->LoadFromDocument(doc)) return nullptr;
  return look;
}

class ScrollBarDrawTest : public widgetdraw::WidgetDrawFixture {};

// The test builds an image set in memory, gives the bar a skin made from it and compares the drawn
// pixels with the expected rectangles. The order matters: files before the size tables are loaded,
// factories and looks before the bar is created.
TEST_F(ScrollBarDrawTest, PartsShowWhereTheLayoutPutsThem) {
  ASSERT_TRUE(Init(640, 480));
  GeCreateScreenQuadBuffers();
  // The device exists only after Init, so this cannot be asked earlier. Having no backend skips
  // the test instead of failing it.
  if (!pt::D3D9Drawing(Renderer()->GetD3DDevice())) GTEST_SKIP() << "no drawing backend here";
  static const char kFolders[] =
      "Imageset = UI\\Imageset\\\nImagesetMipmap = UI\\Mipmap\\\nConfigImageset = UI\\Config\\Imageset\\\n";
  FcfDocument folders;
  // The minus one leaves out the terminating null, so the parser gets just the text.
  ASSERT_TRUE(folders.ParseText(kFolders, sizeof kFolders - 1));
  PathManager::Instance()->AddFolders(folders);
  MemoryFileSource& files = *MemoryFileSource::Mounted();
  files.Put("Data\\Config\\ImagesetInfo.fcf", "T\n{\nName = ui\\bar.tga\nW = 128\nH = 16\n}\n");
  files.Put("Data\\Config\\DefaultImgInfo.fcf", "F\n{\nName = ui\nW = 32\nH = 32\n}\n");
  files.Put("UI\\Config\\Imageset\\Bar.fcf",
            "TextureFilename = ui\\bar.tga\n"
            "Image Track\n{\nPositionX = 8\nWidth = 16\nHeight = 16\n}\n"
            "Image Top\n{\nPositionX = 40\nWidth = 16\nHeight = 16\n}\n"
            "Image Bottom\n{\nPositionX = 72\nWidth = 16\nHeight = 16\n}\n"
            "Image Thumb\n{\nPositionX = 104\nWidth = 16\nHeight = 16\n}\n");
  // Four swatches across 128 pixels are 32 wide each. The images start at 8, 40, 72 and 104 and
  // are 16 wide, which leaves 8 pixels of the same colour on both sides, so stretching 16 pixels
  // to 20 cannot blend in a neighbour.
  files.Put("UI\\Imageset\\ui\\bar.tga", widgetdraw::SwatchTga(kSwatches, 4));
  GeScreenModuleImpl* screen = GeScreenModuleImpl::Instance();
  screen->UpdateScreenRect();
  ASSERT_TRUE(screen->GetSizeTables()->Load());
  Module()->SetClearColor(GeColor{0.0f, 0.0f, 0.0f, 1.0f});

  uitest::UIInputScope s;
  ASSERT_TRUE(s.started);
  RegisterWidgetFactories(s.module->GetFactoryRegistry());
  // The bar's skin names the part images; the parts' skins draw their normal image.
  const std::string face =
      "ImageComponent Face\n{\n ImageProperty = NormalImage\n}\n"
      "StateLookNFeel Normal\n{\n Layer Face\n {\n  Component = Face\n }\n}\n";
  // The arrows and the thumb are windows of these two types, and without a look for them their
  // images would not be drawn.
  for (const char* type : {"GeImageButton", "GeUIThumbButton"}) {
    auto look = Look(type, std::string("WindowType = ") + type + "\n" + face);
    ASSERT_NE(look, nullptr) << type;
    s.module->AddLookNFeel(std::move(look));
  }
  auto bar = Look("DrawnBar",
                  "WindowType = GeUIScrollBar\n"
                  "ImageComponent BackImage\n{\n Image = Bar.Track\n}\n"
                  "ImageComponent TopNormal\n{\n Image = Bar.Top\n}\n"
                  "ImageComponent BottomNormal\n{\n Image = Bar.Bottom\n}\n"
                  "ImageComponent MainNormal\n{\n Image = Bar.Thumb\n}\n");
  ASSERT_NE(bar, nullptr);
  s.module->AddLookNFeel(std::move(bar));
  auto* b = static_cast<GeUIScrollBar*>(s.Add("Bar", nullptr, GeRect{100, 100, 20, 200}, "DrawnBar"));
  // This creates the parts, so the range and position set next act on an existing thumb.
  b->OnLoaded();
  b->SetScrollRange(4.0f);
  b->SetPosition(0.5f);
  s.root->RecalcLayoutTree();

  // The layout rules for 16-pixel images on a 20 x 200 bar: arrows 20 x 20, a slide of 160 from
  // y 20; range 4 makes the thumb 40 long, and 0.5 puts it at 20 + 120 / 2.
  const float x = 100, y = 100;
  // The track shows in two pieces because the thumb covers its middle: from 20 to 80 and from 120
  // to 180, each 60 long.
  const struct {
    const char* part;
    GeRect rect;
    uint32_t colour;
  } parts[] = {
      {"top arrow", {x, y, 20, 20}, kSwatches[1]},
      {"track above the thumb", {x, y + 20, 20, 60}, kSwatches[0]},
      {"thumb", {x, y + 80, 20, 40}, kSwatches[3]},
      {"track below the thumb", {x, y + 120, 20, 60}, kSwatches[0]},
      {"bottom arrow", {x, y + 180, 20, 20}, kSwatches[2]},
  };
  // Checking the layout first tells a misplaced thumb apart from one that is placed well but drawn
  // wrongly.
  ASSERT_EQ(b->GetThumb()->GetScreenRect(), parts[2].rect);
  ScreenShot shot;
  ASSERT_TRUE(Shoot(b, shot));
  EXPECT_TRUE(pt::D3D9BackendLog().empty()) << testing::PrintToString(pt::D3D9BackendLog());
  for (const auto& p : parts) {
    SCOPED_TRACE(p.part);
    const int x0 = int(p.rect.x), y0 = int(p.rect.y), x1 = int(p.rect.x + p.rect.w), y1 = int(p.rect.y + p.rect.h);
    // Three pixels are left out along each edge, where neighbouring parts may blend. For the thumb
    // that leaves x 103 to 116 and y 183 to 216.
    for (int py = y0 + 3; py < y1 - 3; ++py)
      for (int px = x0 + 3; px < x1 - 3; ++px) {
        // The bytes are in blue, green, red order, so the failure text prints them backwards to
        // read like the colour constants.
        const uint8_t* c = shot.At(px, py);
        ASSERT_TRUE(widgetdraw::Near(c, p.colour))
            << "(" << px << ", " << py << ") holds " << int(c[2]) << "," << int(c[1]) << "," << int(c[0]);
      }
  }
  // Beside the bar: the black clear.
  const uint8_t* out = shot.At(int(x) + 24, int(y) + 100);
  // The point is 4 pixels right of the bar's edge at x 120, halfway down. A tolerance of 2 per
  // channel allows for rounding.
  EXPECT_TRUE(out[0] <= 2 && out[1] <= 2 && out[2] <= 2);
}

}  // namespace
}  // namespace scrollbardraw
