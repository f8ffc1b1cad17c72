// A document's host through the drawing backend: centred text in a coloured style and a solid
// image land where the layout rules put them.
#include <gtest/gtest.h>

#include "engine/screen/GeFontFreeType.h"
#include "engine/screen/GeImagesetSizeTables.h"
#include "tests/support/BoxBdfFont.h"
#include "tests/support/UIInputSupport.h"
#include "tests/ui/widgets/WidgetDrawSupport.h"
#include "ui/framework/GeStyleManager.h"
#include "ui/hypertext/GuiHypertextDocument.h"
#include "ui/hypertext/GuiHypertextFactories.h"
#include "ui/hypertext/GuiHypertextServers.h"
#include "ui/widgets/GeWidgetFactories.h"

namespace hypertextdraw {
namespace {

namespace pt = platform::test;

const uint32_t kSwatch[] = {0xFF20B040u};
const uint32_t kText = 0xFFF0E010u;

class HypertextDrawTest : public widgetdraw::WidgetDrawFixture {
protected:
  void TearDown() override {
    GeStyleManager::GetInstance().Clear();
    font.reset();
    WidgetDrawFixture::TearDown();
  }
  std::unique_ptr<GeFontFreeTypeImpl> font;
};

TEST_F(HypertextDrawTest, CentredTextAndImage) {
  ASSERT_TRUE(Init(640, 480));
  GeCreateScreenQuadBuffers();
  if (!pt::D3D9Drawing(Renderer()->GetD3DDevice())) GTEST_SKIP() << "no drawing backend here";
  static const char kFolders[] =
      "Imageset = UI\\Imageset\\\nImagesetMipmap = UI\\Mipmap\\\nConfigImageset = UI\\Config\\Imageset\\\n"
      "Font = UI\\Font\\\nConfigFont = UI\\Config\\Font\\\n";
  FcfDocument folders;
  ASSERT_TRUE(folders.ParseText(kFolders, sizeof kFolders - 1));
  PathManager::Instance()->AddFolders(folders);
  MemoryFileSource& files = *MemoryFileSource::Mounted();
  files.Put("Data\\Config\\ImagesetInfo.fcf", "T\n{\nName = ui\\swatch.tga\nW = 32\nH = 16\n}\n");
  files.Put("Data\\Config\\DefaultImgInfo.fcf", "F\n{\nName = ui\nW = 32\nH = 32\n}\n");
  files.Put("UI\\Config\\Imageset\\Swatch.fcf",
            "TextureFilename = ui\\swatch.tga\nImage Solid\n{\nPositionX = 8\nWidth = 16\nHeight = 16\n}\n");
  files.Put("UI\\Imageset\\ui\\swatch.tga", widgetdraw::SwatchTga(kSwatch, 1));
  files.Put("UI\\Font\\box.bdf", boxfont::BoxBdf());
  GeScreenModuleImpl* screen = GeScreenModuleImpl::Instance();
  screen->UpdateScreenRect();
  ASSERT_TRUE(screen->GetSizeTables()->Load());
  Module()->SetClearColor(GeColor{0.0f, 0.0f, 0.0f, 1.0f});
  uitest::UIInputScope s;
  ASSERT_TRUE(s.started);
  RegisterWidgetFactories(s.module->GetFactoryRegistry());
  RegisterHypertextFactories(s.module->GetFactoryRegistry());
  font = std::make_unique<GeFontFreeTypeImpl>(screen, "box.bdf", "box", 32, 0.0f);
  ASSERT_TRUE(font->Load());
  GeStyle style;
  style.m_kName = "Box";
  style.m_pkFont = font.get();
  GeStyleEntry entry;
  entry.topColor = entry.bottomColor = entry.effectColor =
      GeColor{float(kText >> 16 & 0xFF) / 255.0f, float(kText >> 8 & 0xFF) / 255.0f, float(kText & 0xFF) / 255.0f, 1.0f};
  style.AddEntry(entry);
  GeStyleManager::GetInstance().AddStyle("Box", style);
  GeStyleManager::GetInstance().SetLoaded(true);

  GeWindow* host = s.Add("Host", nullptr, GeRect{100, 100, 200, 60});
  GuiHypertextDocument doc;
  doc.SetHostWindow(host);
  doc.Clear();
  doc.SetOuterSize(200.0f, 60.0f);
  GuiServerSupplier supplier;
  GuiZQParserServer* server = supplier.AcquireServer();
  server->SetDocument(&doc);
  server->Parse(u"<p|align=center><style|value=Box>AAAA<img|file=Swatch.Solid>");
  supplier.ReleaseServer(server);
  doc.Arrange();

  // The layout rules: one centred, bottom-aligned line as tall as its tallest item.
  const float textW = font->GetTextWidth("AAAA", -100);
  const float lineH = std::max(font->GetLineHeight() + 2.0f, 16.0f);
  const float left = 100.0f + (200.0f - (textW + 16.0f)) * 0.5f;
  const int ix = int(left + textW), iy = int(100.0f + lineH - 16.0f);

  ScreenShot shot;
  ASSERT_TRUE(Shoot(host, shot));
  EXPECT_TRUE(pt::D3D9BackendLog().empty()) << testing::PrintToString(pt::D3D9BackendLog());
  for (int py = iy + 2; py < iy + 14; ++py)
    for (int px = ix + 2; px < ix + 14; ++px)
      ASSERT_TRUE(widgetdraw::Near(shot.At(px, py), kSwatch[0])) << px << "," << py;
  int inside = 0, outside = 0;
  for (int py = 90; py < 180; ++py)
    for (int px = 90; px < 320; ++px) {
      if (!widgetdraw::Near(shot.At(px, py), kText)) continue;
      const bool in = px >= int(left) - 2 && px < int(left + textW) + 2 && py >= 98 && py < int(100 + lineH) + 2;
      (in ? inside : outside) += 1;
    }
  // Every glyph box shows inside the text piece's rectangle (the window clips it to the line).
  EXPECT_GE(inside, 4 * 8 * int(std::min(font->GetLineHeight() + 2.0f, 12.0f)))
      << font->GetLineHeight() << " " << font->GetTextHeight();
  EXPECT_EQ(outside, 0);
}

}  // namespace
}  // namespace hypertextdraw
