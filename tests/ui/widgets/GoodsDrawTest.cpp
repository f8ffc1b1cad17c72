// Goods and captions through the drawing backend: a goods slot shows its icon from the "Icons"
// atlas with its count over it, and a world caption shows its label on its background.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "engine/config/FcfDocument.h"
#include "engine/config/PathManager.h"
#include "engine/graphics/GeEffectFileList.h"
#include "engine/graphics/GeNiFile.h"
#include "engine/screen/GeFontFreeType.h"
#include "engine/screen/GeImagesetSizeTables.h"
#include "engine/screen/GeScreenModule.h"
#include "engine/screen/GeScreenQuads.h"
#include "tests/engine/graphics/GraphicsTestFixture.h"
#include "tests/support/BoxBdfFont.h"
#include "tests/support/ScreenShotReader.h"
#include "tests/support/TgaPicture.h"
#include "tests/support/UIInputSupport.h"
#include "ui/framework/GeContainer.h"
#include "ui/framework/GeGoodsCaption.h"
#include "ui/framework/GeUIResources.h"
#include "ui/widgets/GeGoodsButton.h"
#include "ui/widgets/GeWidgetFactories.h"

namespace goodsdraw {
namespace {

namespace pt = platform::test;

// The colours are 0xAARRGGBB and lie far apart, so the tolerance of 3 per channel in Near can't
// take one for another.
constexpr uint32_t kIcon = 0xFF20B040u;    // green
constexpr uint32_t kNumber = 0xFFF0E010u;  // yellow
constexpr uint32_t kLabelBack = 0xFFC02030u;
constexpr uint32_t kLabelText = 0xFF10E0F0u;

// The pixel bytes come in the order blue, green, red, so index 2 is compared with bits 16 to 23.
// For the icon green that means bytes near 64, 176, 32. The alpha byte is ignored.
bool Near(const uint8_t* bgra, uint32_t c) {
  return std::abs(bgra[2] - int(c >> 16 & 0xFF)) <= 3 && std::abs(bgra[1] - int(c >> 8 & 0xFF)) <= 3 &&
         std::abs(bgra[0] - int(c & 0xFF)) <= 3;
}

// Pixels of the colour inside the rectangle.
int Count(const ScreenShot& shot, const GeRect& r, uint32_t colour) {
  // Bounds are cut to whole pixels, and the right and bottom edges are excluded. Nothing is
  // clipped here, so callers pass rectangles that lie inside the shot.
  int n = 0;
  for (int y = int(r.y); y < int(r.y + r.h); ++y)
    for (int x = int(r.x); x < int(r.x + r.w); ++x) n += Near(shot.At(x, y), colour);
  return n;
}

// The test box font with its one box glyph (8 x 12) on "5" instead of "A".
std::string DigitBdf() {
  // Character 65 is "A" and 53 is "5". If the header is not found the font comes back unchanged,
  // "5" has no box, and the pixel counts of the test fail.
  std::string bdf = boxfont::BoxBdf();
  const std::string from = "STARTCHAR u65\nENCODING 65\n";
  const size_t at = bdf.find(from);
  if (at != std::string::npos) bdf.replace(at, from.size(), "STARTCHAR u53\nENCODING 53\n");
  return bdf;
}

class GoodsDrawTest : public graphicstest::GraphicsFixture {
protected:
  void SetUp() override {
    GraphicsFixture::SetUp();
    GeNiFile::InstallHooks();
    // Must be set before a test calls Init, because it applies to devices created from then on;
    // TearDown switches it off again.
    pt::D3D9DrawNewDevices(1);
    GeEffectFileList::Get().Clear();
    for (const char* name : {"GeImageSharpen.fxo", "GeFont.fxo"}) {
      std::ifstream in(std::string(GE_TEST_SOURCE_DIR) + "/data/sample/Shader/Shader2D/" + name, std::ios::binary);
      const std::string effect((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      ASSERT_FALSE(effect.empty()) << name;
      // The same effect is stored under all three shader folders, so it is found whichever of them
      // is asked for.
      for (const char* folder : {"Shader1D", "Shader2D", "Shader3D"})
        MemoryFileSource::Mounted()->Put(std::string("Shader\\") + folder + "\\" + name, effect);
    }
  }
  // Runs after the test body, so its local windows are already gone when font and look are
  // released. The font was built on the screen module and must go before it, and the screen's
  // resources go before the base fixture is torn down.
  void TearDown() override {
    font.reset();
    look.reset();
    GeResetScreenDrawQueue();
    // True only when the body left between beginning and presenting a frame; the open frame is
    // then finished before the screen module is destroyed.
    if (inFrame) Module()->PresentFrame();
    GeScreenModuleImpl::DestroyInstance();
    GeReleaseScreenQuadResources();
    GeEffectFileList::Get().Clear();
    pt::D3D9DrawNewDevices(0);
    GraphicsFixture::TearDown();
  }
  std::unique_ptr<GeFontFreeTypeImpl> font;
  std::unique_ptr<GeLookNFeel> look;
  bool inFrame = false;
};

TEST_F(GoodsDrawTest, AFrameShowsTheIconItsCountAndACaptionLabel) {
  ASSERT_TRUE(Init(640, 480));
  GeCreateScreenQuadBuffers();
  // Asked after Init, because the check needs the device. A skipped test still goes through
  // TearDown.
  if (!pt::D3D9Drawing(Renderer()->GetD3DDevice())) GTEST_SKIP() << "no drawing backend here";
  static const char kFolders[] =
      "Imageset = UI\\Imageset\\\nImagesetMipmap = UI\\Mipmap\\\nConfigImageset = UI\\Config\\Imageset\\\n"
      "Font = UI\\Font\\\nConfigFont = UI\\Config\\Font\\\nIcons = Icons\\\n";
  FcfDocument folders;
  ASSERT_TRUE(folders.ParseText(kFolders, sizeof kFolders - 1));
  PathManager::Instance()->AddFolders(folders);
  MemoryFileSource& files = *MemoryFileSource::Mounted();
  files.Put("Data\\Config\\ImagesetInfo.fcf", "T\n{\nName = ui\\back.tga\nW = 32\nH = 32\n}\n");
  files.Put("Data\\Config\\DefaultImgInfo.fcf", "F\n{\nName = ui\nW = 32\nH = 32\n}\n");
  files.Put("UI\\Config\\Imageset\\Back.fcf",
            "TextureFilename = ui\\back.tga\nImage Label\n{\nPositionX = 8\nPositionY = 8\nWidth = 16\nHeight = 16\n}\n");
  files.Put("UI\\Imageset\\ui\\back.tga", TgaPicture(32, 32, [](int, int) { return kLabelBack; }));
  files.Put("UI\\Imageset\\Icons\\green.tga", TgaPicture(32, 32, [](int, int) { return kIcon; }));
  files.Put("UI\\Font\\box.bdf", DigitBdf());
  GeScreenModuleImpl* screen = GeScreenModuleImpl::Instance();
  screen->UpdateScreenRect();
  ASSERT_TRUE(screen->GetSizeTables()->Load());
  // The atlas must exist before SetGoods, which looks the icon up in it. It has room for 8 x 8
  // cells of 32 x 32.
  ASSERT_NE(screen->CreateAtlasImageset("Icons", 256, 256, 32, 32, NiPixelFormatDesc::RGBA32, ""), nullptr);
  Module()->SetClearColor(GeColor{0.0f, 0.0f, 0.0f, 1.0f});

  uitest::UIInputScope s;
  ASSERT_TRUE(s.started);
  RegisterWidgetFactories(s.module->GetFactoryRegistry());
  // These names are global to the process, so they are set before the caption is created and
  // changed back at the end of the test.
  for (int i = 16; i <= 20; ++i) SetUIGlobeResName(i, "Back.Label");
  font = std::make_unique<GeFontFreeTypeImpl>(screen, "box.bdf", "box", 32, 0.0f);
  ASSERT_TRUE(font->Load());

  // The skin: the icon over the whole button, its count at the bottom right in yellow.
  static const char kSkin[] =
      "WindowType = GeGoodsButton\n"
      "ImageComponent Icon\n{\n ImageProperty = NormalImage\n}\n"
      "TextComponent Count\n{\n TextProperty = Number\n Color = FFF0E010\n TextHorzFormat = Right\n"
      " TextVertFormat = Bottom\n}\n"
      "StateLookNFeel E_base\n{\n Layer A\n {\n  Component = Icon\n }\n Layer B\n {\n  Component = Count\n }\n}\n";
  FcfDocument skin;
  ASSERT_TRUE(skin.ParseText(kSkin, sizeof kSkin - 1));
  look = std::make_unique<GeLookNFeel>("Goods");
  ASSERT_TRUE(look->LoadFromDocument(skin));

  auto* slot = static_cast<GeContainer*>(s.Add("Slot", nullptr, GeRect{100, 100, 40, 40}, "GeContainer"));
  // The count of 5 is above 1, so it is shown, and "5" is the character that DigitBdf gave the box
  // glyph to.
  ASSERT_TRUE(slot->SetGoods(1, "green", 5, 0));
  auto* goods = static_cast<GeGoodsButton*>(slot->GetGoodsButton());
  goods->SetLookNFeel(look.get());
  goods->SetFont(font.get());
  // Drawing uses screen rectangles, which have to be worked out after the slot and its button were
  // added.
  s.root->RecalcLayoutTree();

  auto* caption = static_cast<GeGoodsCaption*>(s.Add("__caption__", nullptr, GeRect{}, "GeGoodsCaption"));
  caption->SetFont(font.get());
  GeGoodsCaptionItem item;
  item.id = 1;
  // Two fives give two box glyphs, which the pixel limits for the label count on.
  item.name = "55";
  item.x = 400;
  item.y = 300;
  item.colour = GeColor{float(kLabelText >> 16 & 0xFF) / 255.0f, float(kLabelText >> 8 & 0xFF) / 255.0f,
                        float(kLabelText & 0xFF) / 255.0f, 1.0f};
  item.visible = 1;
  ASSERT_TRUE(caption->SetItems({item}));
  ASSERT_EQ(caption->GetLabelCount(), 1);

  ASSERT_TRUE(Module()->BeginMainFrame(true));
  inFrame = true;
  Renderer()->SetScreenSpaceCameraData(nullptr);
  slot->Draw();
  caption->Draw();
  // Draw only queues quads. They must be flushed inside the frame, before it is presented, or the
  // picture would stay black.
  screen->FlushScreenQuads();
  Module()->PresentFrame();
  inFrame = false;
  ScreenShot shot;
  ASSERT_TRUE(ReadScreenShot(Renderer(), 640, 480, shot));
  EXPECT_TRUE(pt::D3D9BackendLog().empty()) << testing::PrintToString(pt::D3D9BackendLog());

  // The icon fills the button but for the count's glyph in its bottom-right corner.
  const GeRect& at = goods->GetScreenRect();
  // The upper half of the button, 2 pixels in from its edges and clear of the number. For a 38 x
  // 38 button that is 34 x 17, so 578 pixels must all be green.
  const GeRect icon{at.x + 2, at.y + 2, at.w - 4, at.h / 2 - 2};
  EXPECT_EQ(Count(shot, icon, kIcon), int(icon.w) * int(icon.h));
  const GeRect corner{at.x + at.w / 2, at.y + at.h / 2, at.w / 2, at.h / 2};
  const int count = Count(shot, corner, kNumber);
  // The glyph is 8 x 12, or 96 pixels. The lower limit of 60 allows for one blended pixel on each
  // side.
  EXPECT_GE(count, 6 * 10);
  EXPECT_LE(count, 8 * 12);
  // The label: its background with the two glyphs of its name (this font's line is 1 pixel high,
  // so the glyphs stand above the label's text line).
  const GeRect& label = caption->GetLabel(0).rect;
  EXPECT_GT(Count(shot, label, kLabelBack), 0);
  // Searched 16 pixels beyond the label on each side, since the glyphs reach above its text line.
  // The limits are twice those of the single digit: 120 to 192.
  const int text = Count(shot, GeRect{label.x - 16, label.y - 16, label.w + 32, label.h + 32}, kLabelText);
  EXPECT_GE(text, 2 * 6 * 10);
  EXPECT_LE(text, 2 * 8 * 12);
  // Outside: the black clear.
  const uint8_t* out = shot.At(20, 20);
  EXPECT_TRUE(out[0] <= 2 && out[1] <= 2 && out[2] <= 2);

  slot->ClearGoods();
  for (int i = 16; i <= 20; ++i) SetUIGlobeResName(i, "");
}

}  // namespace
}  // namespace goodsdraw
