// A quest text's hypertext in a rich text window through the drawing backend: the plain runs in
// the base style, the RED run in the quest red style and the NPC link in the link style, each
// where the line's layout puts it.
#include <gtest/gtest.h>

#include "GameSource/ZQGameLib/quests/QuestMarkup.h"
#include "GameSource/ZQGameLib/tables/GePathListTable.h"
#include "engine/screen/GeFontFreeType.h"
#include "engine/screen/GeImagesetSizeTables.h"
#include "lauxlib.h"
#include "tests/GameSource/ZQGameLib/tables/StoredTables.h"
#include "tests/support/BoxBdfFont.h"
#include "tests/support/UIInputSupport.h"
#include "tests/ui/widgets/WidgetDrawSupport.h"
#include "ui/framework/GeStyleManager.h"
#include "ui/hypertext/GuiHypertextFactories.h"
#include "ui/hypertext/GuiHypertextServers.h"
#include "ui/hypertext/GuiRichText.h"
#include "ui/widgets/GeWidgetFactories.h"

namespace {

namespace pt = platform::test;

constexpr uint32_t kPlain = 0xFFF0E010u, kRed = 0xFFE02020u, kLink = 0xFF20C0F0u;

class QuestMarkupDrawTest : public widgetdraw::WidgetDrawFixture {
protected:
  void TearDown() override {
    GeStyleManager::GetInstance().Clear();
    GuiServerSupplier::DestroyInstance();
    font.reset();
    WidgetDrawFixture::TearDown();
  }
  // A style of the box font in one colour (a link's style has its three states).
  void AddBoxStyle(const char* name, uint32_t colour, int entries = 1) {
    GeStyle style;
    style.m_kName = name;
    style.m_pkFont = font.get();
    GeStyleEntry entry;
    entry.topColor = entry.bottomColor = entry.effectColor = GeColor{
        float(colour >> 16 & 0xFF) / 255.0f, float(colour >> 8 & 0xFF) / 255.0f, float(colour & 0xFF) / 255.0f, 1.0f};
    for (int i = 0; i < entries; ++i) style.AddEntry(entry);
    GeStyleManager::GetInstance().AddStyle(name, style);
    GeStyleManager::GetInstance().SetLoaded(true);
  }
  std::unique_ptr<GeFontFreeTypeImpl> font;
};

TEST_F(QuestMarkupDrawTest, RedRunAndNpcLinkInTheirStyles) {
  ASSERT_TRUE(Init(640, 480));
  GeCreateScreenQuadBuffers();
  if (!pt::D3D9Drawing(Renderer()->GetD3DDevice())) GTEST_SKIP() << "no drawing backend here";
  static const char kFolders[] = "Font = UI\\Font\\\nConfigFont = UI\\Config\\Font\\\n";
  FcfDocument folders;
  ASSERT_TRUE(folders.ParseText(kFolders, sizeof kFolders - 1));
  PathManager::Instance()->AddFolders(folders);
  MemoryFileSource::Mounted()->Put("UI\\Font\\box.bdf", boxfont::BoxBdf());
  GeScreenModuleImpl* screen = GeScreenModuleImpl::Instance();
  screen->UpdateScreenRect();
  Module()->SetClearColor(GeColor{0.0f, 0.0f, 0.0f, 1.0f});

  uitest::UIInputScope s;
  ASSERT_TRUE(s.started);
  // The string table names the quest styles; the NPC's path row puts it at 2080, 5200.
  lua_State* L = GeScriptModuleLuaImpl::Peek()->GetLuaState();
  ASSERT_EQ(luaL_dostring(L, "local t = {E_STYLE_QUEST_RED = 'QRed', E_STYLE_NPC = 'QLink'}\n"
                             "function GetStringTableString(key) return t[key] or key end"),
            0);
  tabletest::StoredTables tables;
  auto w = tabletest::StoredTables::Writer<GePathListTable>();
  const size_t r = w.AddRecord();
  w.PutI32(r, 0, 55);
  w.PutI32(r, 4, 900);
  w.PutText(r, 8, "AAA");
  w.PutI32(r, 20, 2080);
  w.PutI32(r, 24, 5200);
  w.PutI32(r, 28, 1);
  tables.Load<GePathListTable>(w);

  RegisterWidgetFactories(s.module->GetFactoryRegistry());
  RegisterHypertextFactories(s.module->GetFactoryRegistry());
  font = std::make_unique<GeFontFreeTypeImpl>(screen, "box.bdf", "box", 32, 0.0f);
  ASSERT_TRUE(font->Load());
  AddBoxStyle("Plain", kPlain);
  AddBoxStyle("QRed", kRed);
  AddBoxStyle("QLink", kLink, 3);

  const std::string text = QuestMarkup::Parse("AA<RED,AAAA>A<NPC,AAA,55>", "<style|value=Plain>", QuestMarkup::kLinksWithPosition);
  ASSERT_NE(text.find("<superlink|text=AAA(20, 50)|"), std::string::npos) << text;
  GeWindow* panel = s.Add("Panel", nullptr, GeRect{0, 0, 640, 480});
  auto* rich = static_cast<GuiRichText*>(s.Add("Trace", panel, GeRect{100, 100, 400, 40}, "GuiRichText"));
  rich->SetText(text.c_str());
  rich->OnLoaded();
  ASSERT_EQ(rich->GetLineCount(), 1u);

  ScreenShot shot;
  ASSERT_TRUE(Shoot(panel, shot));
  EXPECT_TRUE(pt::D3D9BackendLog().empty()) << testing::PrintToString(pt::D3D9BackendLog());
  // The runs side by side from the left edge: "AA" plain, "AAAA" red, "A" plain, then the link.
  const float a1 = font->GetTextWidth("AA", -100), a2 = font->GetTextWidth("AAAA", -100), a3 = font->GetTextWidth("A", -100);
  const float redFrom = 100.0f + a1, redTo = redFrom + a2, linkFrom = redTo + a3;
  const float linkTo = linkFrom + font->GetTextWidth("AAA(20, 50)", -100);
  struct Run {
    uint32_t colour;
    float from, to;
    int glyphs;
  } runs[] = {{kRed, redFrom, redTo, 4}, {kLink, linkFrom, linkTo, 3}};
  const int lineH = int(font->GetLineHeight() + 2.0f);
  for (const Run& run : runs) {
    int inside = 0, outside = 0;
    for (int py = 90; py < 160; ++py)
      for (int px = 90; px < 520; ++px) {
        if (!widgetdraw::Near(shot.At(px, py), run.colour)) continue;
        const bool in = px >= int(run.from) - 1 && px <= int(run.to) + 1 && py >= 98 && py < 100 + lineH + 2;
        (in ? inside : outside) += 1;
      }
    // Each box glyph is 8 wide, cut to the window's line.
    EXPECT_GE(inside, run.glyphs * 8 * std::min(lineH, 12)) << std::hex << run.colour;
    EXPECT_EQ(outside, 0) << std::hex << run.colour;
  }
  // The base style shows only before the red run and between it and the link.
  int plain = 0;
  for (int py = 90; py < 160; ++py)
    for (int px = 90; px < 520; ++px) {
      if (!widgetdraw::Near(shot.At(px, py), kPlain)) continue;
      ++plain;
      EXPECT_TRUE((px >= 99 && px <= int(redFrom) + 1) || (px >= int(redTo) - 1 && px <= int(linkFrom) + 1)) << px << "," << py;
    }
  EXPECT_GE(plain, 3 * 8 * std::min(lineH, 12));
}

}  // namespace
