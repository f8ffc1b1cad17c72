// A document's host through the drawing backend: centred text in a coloured style and a solid
// image land where the layout rules put them.
#include <gtest/gtest.h>

#include "engine/screen/GeFontFreeType.h"
#include "engine/screen/GeImagesetSizeTables.h"
#include "tests/support/BoxBdfFont.h"
#include "tests/support/UIInputSupport.h"
#include "tests/ui/widgets/WidgetDrawSupport.h"
#include "ui/framework/GeStyleManager.h"
#include "ui/framework/GeUIResources.h"
#include "ui/hypertext/GeLinkText.h"
#include "ui/hypertext/GeUIRichEditbox.h"
#include "ui/hypertext/GuiHypertextDocument.h"
#include "ui/hypertext/GuiHypertextFactories.h"
#include "ui/hypertext/GuiHypertextServers.h"
#include "ui/hypertext/GuiListview.h"
#include "ui/hypertext/GuiRichText.h"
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
    GuiServerSupplier::DestroyInstance();
    for (int i = 0; i < kUIGlobeResCount; ++i) SetUIGlobeResName(i, "");
    font.reset();
    WidgetDrawFixture::TearDown();
  }
  // The screen files: swatches of the colours (a 32 x 16 texture each) as the imageset
  // "Swatch" with the given image entries, and the box font.
  void PutScreenFiles(const uint32_t* swatches, int count, const std::string& images) {
    static const char kFolders[] =
        "Imageset = UI\\Imageset\\\nImagesetMipmap = UI\\Mipmap\\\nConfigImageset = UI\\Config\\Imageset\\\n"
        "Font = UI\\Font\\\nConfigFont = UI\\Config\\Font\\\n";
    FcfDocument folders;
    ASSERT_TRUE(folders.ParseText(kFolders, sizeof kFolders - 1));
    PathManager::Instance()->AddFolders(folders);
    MemoryFileSource& files = *MemoryFileSource::Mounted();
    files.Put("Data\\Config\\ImagesetInfo.fcf",
              "T\n{\nName = ui\\swatch.tga\nW = " + std::to_string(32 * count) + "\nH = 16\n}\n");
    files.Put("Data\\Config\\DefaultImgInfo.fcf", "F\n{\nName = ui\nW = 32\nH = 32\n}\n");
    files.Put("UI\\Config\\Imageset\\Swatch.fcf", "TextureFilename = ui\\swatch.tga\n" + images);
    files.Put("UI\\Imageset\\ui\\swatch.tga", widgetdraw::SwatchTga(swatches, count));
    files.Put("UI\\Font\\box.bdf", boxfont::BoxBdf());
    GeScreenModuleImpl* screen = GeScreenModuleImpl::Instance();
    screen->UpdateScreenRect();
    ASSERT_TRUE(screen->GetSizeTables()->Load());
    Module()->SetClearColor(GeColor{0.0f, 0.0f, 0.0f, 1.0f});
  }
  // A style of the box font in one colour.
  void AddBoxStyle(const char* name, uint32_t colour) {
    GeStyle style;
    style.m_kName = name;
    style.m_pkFont = font.get();
    GeStyleEntry entry;
    entry.topColor = entry.bottomColor = entry.effectColor = GeColor{
        float(colour >> 16 & 0xFF) / 255.0f, float(colour >> 8 & 0xFF) / 255.0f, float(colour & 0xFF) / 255.0f, 1.0f};
    style.AddEntry(entry);
    GeStyleManager::GetInstance().AddStyle(name, style);
    GeStyleManager::GetInstance().SetLoaded(true);
  }
  std::unique_ptr<GeFontFreeTypeImpl> font;
};

TEST_F(HypertextDrawTest, CentredTextAndImage) {
  ASSERT_TRUE(Init(640, 480));
  GeCreateScreenQuadBuffers();
  if (!pt::D3D9Drawing(Renderer()->GetD3DDevice())) GTEST_SKIP() << "no drawing backend here";
  PutScreenFiles(kSwatch, 1, "Image Solid\n{\nPositionX = 8\nWidth = 16\nHeight = 16\n}\n");
  GeScreenModuleImpl* screen = GeScreenModuleImpl::Instance();
  uitest::UIInputScope s;
  ASSERT_TRUE(s.started);
  RegisterWidgetFactories(s.module->GetFactoryRegistry());
  RegisterHypertextFactories(s.module->GetFactoryRegistry());
  font = std::make_unique<GeFontFreeTypeImpl>(screen, "box.bdf", "box", 32, 0.0f);
  ASSERT_TRUE(font->Load());
  AddBoxStyle("Box", kText);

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

// A hypertext window's two lines in their styles' colours, and a list's checked row over its
// stripes, where the layout rules put them.
TEST_F(HypertextDrawTest, StyledLinesAndACheckedRow) {
  ASSERT_TRUE(Init(640, 480));
  GeCreateScreenQuadBuffers();
  if (!pt::D3D9Drawing(Renderer()->GetD3DDevice())) GTEST_SKIP() << "no drawing backend here";
  const uint32_t swatches[] = {0xFF20B040u, 0xFF3050C0u, 0xFF806020u};
  PutScreenFiles(swatches, 3,
                 "Image Checked\n{\nPositionX = 8\nWidth = 16\nHeight = 16\n}\n"
                 "Image Even\n{\nPositionX = 40\nWidth = 16\nHeight = 16\n}\n"
                 "Image Odd\n{\nPositionX = 72\nWidth = 16\nHeight = 16\n}\n");
  const uint32_t kRed = 0xFFE02020u, kBlue = 0xFF2040F0u;
  uitest::UIInputScope s;
  ASSERT_TRUE(s.started);
  RegisterWidgetFactories(s.module->GetFactoryRegistry());
  RegisterHypertextFactories(s.module->GetFactoryRegistry());
  font = std::make_unique<GeFontFreeTypeImpl>(GeScreenModuleImpl::Instance(), "box.bdf", "box", 32, 0.0f);
  ASSERT_TRUE(font->Load());
  AddBoxStyle("Red", kRed);
  AddBoxStyle("Blue", kBlue);
  SetUIGlobeResName(100, "Swatch.Odd");
  SetUIGlobeResName(101, "Swatch.Even");

  GeWindow* panel = s.Add("Panel", nullptr, GeRect{0, 0, 640, 480});
  auto* text = static_cast<GuiRichText*>(s.Add("Notice", panel, GeRect{100, 100, 200, 80}, "GuiRichText"));
  text->SetProperty("LineSpace", "1");
  text->SetText("<style|value=Red>AAAA<br><style|value=Blue>AAA");
  text->OnLoaded();
  ASSERT_EQ(text->GetLineCount(), 2u);
  auto* list = static_cast<GuiListview*>(s.Add("Ranking", panel, GeRect{350, 100, 200, 72}, "GuiListview"));
  GeWindow* row = s.Add("Row", list, GeRect{0, 0, 200, 24}, "GuiListviewItem");
  row->SetProperty("CheckedImage", "Swatch.Checked");
  s.Add("Name", row, GeRect{0, 0, 100, 24})->SetUserProperty("LvColumn", "0");
  list->OnLoaded();
  GuiLVDataPage page;
  for (int i = 0; i < 3; ++i) {
    GuiLVDataLine line;
    line.AddCell("n");
    page.AddLine(line);
  }
  list->SetDataPage(page);
  list->GetPage().SetSelected(1);

  ScreenShot shot;
  ASSERT_TRUE(Shoot(panel, shot));
  EXPECT_TRUE(pt::D3D9BackendLog().empty()) << testing::PrintToString(pt::D3D9BackendLog());
  // Line k: from the top in steps of the line height, as wide as its text.
  const float lineH = font->GetLineHeight() + 2.0f;
  const struct {
    uint32_t colour;
    float width;
    int top;
  } lines[] = {{kRed, font->GetTextWidth("AAAA", -100), 100}, {kBlue, font->GetTextWidth("AAA", -100), 100 + int(lineH)}};
  for (const auto& l : lines) {
    int inside = 0, outside = 0;
    for (int py = 90; py < 200; ++py)
      for (int px = 90; px < 320; ++px) {
        if (!widgetdraw::Near(shot.At(px, py), l.colour)) continue;
        const bool in = px >= 98 && px < int(100 + l.width) + 2 && py >= l.top - 2 && py < l.top + int(lineH) + 2;
        (in ? inside : outside) += 1;
      }
    // Every glyph box shows, cut to the text window's height.
    EXPECT_GE(inside, int(l.width / 10.0f) * 8 * std::min(int(lineH), 12)) << std::hex << l.colour << " " << lineH;
    EXPECT_EQ(outside, 0) << std::hex << l.colour;
  }
  // Rows 24 high: 0 and 2 show the even stripe, 1 its checked image over the odd one.
  const uint32_t expected[] = {swatches[1], swatches[0], swatches[1]};
  for (int r = 0; r < 3; ++r)
    for (int py = 100 + 24 * r + 2; py < 100 + 24 * r + 22; ++py)
      for (int px = 352; px < 520; px += 7)
        ASSERT_TRUE(widgetdraw::Near(shot.At(px, py), expected[r])) << r << ": " << px << "," << py;
}


// A rich edit box: the selection image behind the marked pieces and the caret bar in its colour
// after the last piece (the pieces measured by a font of fixed advances that draws nothing).
TEST_F(HypertextDrawTest, RichEditSelectionAndCaret) {
  ASSERT_TRUE(Init(640, 480));
  GeCreateScreenQuadBuffers();
  if (!pt::D3D9Drawing(Renderer()->GetD3DDevice())) GTEST_SKIP() << "no drawing backend here";
  const uint32_t swatches[] = {0xFF20B040u, 0xFF3050C0u};
  PutScreenFiles(swatches, 2,
                 "Image Sel\n{\nPositionX = 8\nWidth = 16\nHeight = 16\n}\n"
                 "Image Caret\n{\nPositionX = 40\nWidth = 16\nHeight = 16\n}\n");
  uitest::UIInputScope s;
  ASSERT_TRUE(s.started);
  RegisterWidgetFactories(s.module->GetFactoryRegistry());
  RegisterHypertextFactories(s.module->GetFactoryRegistry());
  SetUIGlobeResName(33, "Swatch.Sel");
  SetUIGlobeResName(91, "Swatch.Caret");
  uitest::RecordingFont measure;  // 7 px a character, lines of 12

  auto* box = static_cast<GeUIRichEditbox*>(s.Add("Edit", nullptr, GeRect{100, 100, 200, 40}, "GeUIRichEditbox"));
  box->SetFont(&measure);
  box->OnLoaded();
  box->InsertMarkup("AAAAA");
  box->SelectRange(1, 3);
  box->SetCaret(4);
  box->OnSetFocus();
  box->Update(0.5f);
  ASSERT_TRUE(box->IsCaretShown());

  const int w = int(measure.GetTextWidth("A", -100));
  const int lineH = int(measure.GetLineHeight());
  ScreenShot shot;
  ASSERT_TRUE(Shoot(box, shot));
  EXPECT_TRUE(pt::D3D9BackendLog().empty()) << testing::PrintToString(pt::D3D9BackendLog());
  // The selection: pieces 1 and 2 over the box's full height; the caret: 2 pixels from x - 1
  // after the fourth piece, centred, line height - 2 high.
  const int caretX = 100 + 4 * w;
  const int caretTop = 100 + (40 - lineH) / 2;
  for (int py = 95; py < 145; ++py)
    for (int px = 95; px < 320; ++px) {
      const bool sel = px >= 100 + w && px < 100 + 3 * w && py >= 100 && py < 140;
      const bool caret = px >= caretX - 1 && px < caretX + 1 && py >= caretTop && py < caretTop + lineH - 2;
      const uint32_t want = sel ? swatches[0] : caret ? swatches[1] : 0xFF000000u;
      ASSERT_TRUE(widgetdraw::Near(shot.At(px, py), want)) << px << "," << py;
    }
}


// A link text in the box font: a plain run in its colour and a link in red, yellow while pressed,
// each glyph box inside its run's rectangle.
TEST_F(HypertextDrawTest, LinkTextRunsAndAPressedLink) {
  ASSERT_TRUE(Init(640, 480));
  GeCreateScreenQuadBuffers();
  if (!pt::D3D9Drawing(Renderer()->GetD3DDevice())) GTEST_SKIP() << "no drawing backend here";
  PutScreenFiles(kSwatch, 1, "Image Solid\n{\nPositionX = 8\nWidth = 16\nHeight = 16\n}\n");
  uitest::UIInputScope s;
  ASSERT_TRUE(s.started);
  RegisterWidgetFactories(s.module->GetFactoryRegistry());
  RegisterHypertextFactories(s.module->GetFactoryRegistry());
  font = std::make_unique<GeFontFreeTypeImpl>(GeScreenModuleImpl::Instance(), "box.bdf", "box", 32, 0.0f);
  ASSERT_TRUE(font->Load());
  const uint32_t kGreen = 0xFF20B040u, kRed = 0xFFFF0000u, kYellow = 0xFFFFFF00u;

  auto* t = static_cast<GeLinkText*>(s.Add("Notice", nullptr, GeRect{100, 100, 200, 60}, "GeLinkText"));
  t->SetFont(font.get());
  t->OnLoaded();
  t->SetText("<color=FF20B040>AA<link=7|FFFF0000|AAA>");
  ASSERT_EQ(t->GetLinkRects().size(), 1u);
  const GeLinkText::LinkRect link = t->GetLinkRects()[0];
  const float plainW = font->GetTextWidth("AA", -100);
  ASSERT_EQ(link.x, plainW);
  // The box font's metrics give lines 1 pixel high: of each glyph box (8 x 12, standing on the
  // baseline) the window shows the bottom rows.
  const int glyphH = 12;

  // Pixels of a colour inside and outside the rectangle [x0, x1) x [100, 100 + line height).
  auto count = [&](const ScreenShot& shot, uint32_t colour, float x0, float x1, int& inside, int& outside) {
    inside = outside = 0;
    for (int py = 90; py < 180; ++py)
      for (int px = 90; px < 320; ++px) {
        if (!widgetdraw::Near(shot.At(px, py), colour)) continue;
        const bool in = px >= int(100 + x0) - 1 && px < int(100 + x1) + 1 && py >= 99 && py < 101 + glyphH;
        (in ? inside : outside) += 1;
      }
  };
  const int glyphPixels = 8 * 2;
  for (bool pressed : {false, true}) {
    if (pressed) {
      GeMouseArgs down;
      down.eButton = 1;
      down.kMousePosition = GePoint{100.0f + link.x + 2.0f, 100.0f};
      t->OnMouseDown(down);
      ASSERT_EQ(t->GetPressedLink(), 7);
    }
    ScreenShot shot;
    ASSERT_TRUE(Shoot(t, shot));
    EXPECT_TRUE(pt::D3D9BackendLog().empty()) << testing::PrintToString(pt::D3D9BackendLog());
    int in = 0, out = 0;
    count(shot, kGreen, 0.0f, plainW, in, out);
    EXPECT_GE(in, 2 * glyphPixels);
    EXPECT_EQ(out, 0);
    count(shot, pressed ? kYellow : kRed, link.x, link.x + link.width, in, out);
    EXPECT_GE(in, 3 * glyphPixels) << pressed;
    EXPECT_EQ(out, 0) << pressed;
    count(shot, pressed ? kRed : kYellow, 0.0f, 200.0f, in, out);
    EXPECT_EQ(in + out, 0) << pressed;
  }
}

}  // namespace
}  // namespace hypertextdraw
