// The text label: width trimming at whole characters, what recomputes the display text, the
// drawing arguments and the style entries.
#include <gtest/gtest.h>

#include "tests/support/WidgetTestSupport.h"
#include "ui/widgets/GeStaticText.h"

using namespace uitest;

namespace {

// 中文字 in code page 936.
const char* const kChinese = "\xD6\xD0\xCE\xC4\xD7\xD6";

class StaticTextTest : public ::testing::Test, public WidgetFixture {
protected:
  GeStaticText* Make(float width) {
    auto* t = static_cast<GeStaticText*>(s->Add("L", nullptr, GeRect{10, 10, width, 20}, "GeStaticText"));
    t->SetFont(&font);
    return t;
  }
  RecordingFont font;
};

TEST_F(StaticTextTest, TrimsToWholeCharactersWithSymbolAndPostfix) {
  // 7 px per ASCII byte, 12 px per GBK character; W - P - T decides between cutting and the
  // symbol alone.
  const struct {
    const char* text;
    const char* trim;
    const char* postfix;
    float width;
    std::string shown;
  } cases[] = {
      {"abc", "...", "", 30, "abc"},                  // fits
      {"ab", "...", "/x", 40, "ab/x"},                // fits, postfix kept
      {kChinese, "...", "", 35, "\xD6\xD0..."},      // A = 14: one whole character
      {"\xD6\xD0\xCE\xC4\xD7\xD6\xD6\xD0", "...", "", 47, "\xD6\xD0\xCE\xC4..."},  // A = 26: two of four
      {"abcdef", "...", "", 35, "ab..."},             // entry equal to A is kept
      {"abcdef", "...", "P", 30, "...P"},             // nothing fits
      {"abcdef", "...", "P", 29, "..."},              // A = 1: symbol alone when T + P < W
      {"abcdef", "...", "P", 28, "...P"},             // T + P = W
      {"a", "...", "PPP", 40, "...PPP"},              // A <= 1: no fit test even though "aPPP" fits
      {"abcdef", "", "P", 5, "abcdef"},               // no trim symbol: postfix never shown
      {"", "...", "P", 5, "P"},                       // empty text: text and postfix
  };
  for (const auto& c : cases) {
    GeStaticText* t = Make(c.width);
    t->SetProperty("TrimSymbol", c.trim);
    t->SetProperty("Postfix", c.postfix);
    t->SetText(c.text);
    EXPECT_EQ(t->GetDisplayText(), c.shown) << c.text << " w " << c.width;
    EXPECT_EQ(t->GetText(), c.text);
    s->module->DestroyWindow(t);
  }
}

TEST_F(StaticTextTest, TrimmedTextDefaultsAndReadBack) {
  GeStaticText* t = Make(35);
  t->SetTrimmedText("abcdef", nullptr, nullptr);
  EXPECT_EQ(t->GetTrimSymbol(), "...");
  EXPECT_EQ(t->GetPostfix(), "");
  EXPECT_EQ(t->GetDisplayText(), "ab...");
  std::string text;
  ASSERT_TRUE(t->GetProperty("Text", text));
  EXPECT_EQ(text, "abcdef");
  EXPECT_FLOAT_EQ(t->GetTextWidth(), 35.0f);  // the trimmed text
  t->SetProperty("TrimSymbol", "");
  EXPECT_EQ(t->GetDisplayText(), "abcdef");
  t->SetFont(nullptr);
  EXPECT_FLOAT_EQ(t->GetTextWidth(), 0.0f);
}

TEST_F(StaticTextTest, RecomputedOnNewTextAndResizeOnly) {
  GeStaticText* t = Make(35);
  t->SetTrimmedText("abcdef", "", "...");
  ASSERT_EQ(t->GetDisplayText(), "ab...");
  t->SetFont(nullptr);  // without a font the whole text would show
  t->SetText("abcdef");
  EXPECT_EQ(t->GetDisplayText(), "ab...");
  t->SetPosition(GePoint{50, 50});
  EXPECT_EQ(t->GetDisplayText(), "ab...");
  t->SetSize(GeSize{36, 20});
  EXPECT_EQ(t->GetDisplayText(), "abcdef");
}

TEST_F(StaticTextTest, SpacingTextForms) {
  GeStaticText* t = Make(35);
  const struct {
    const char* text;
    std::string read;
  } cases[] = {{"x", "0"}, {" 12", "12"}, {"-99", "-99"}, {"99999999999", "2147483647"}, {"-99999999999", "-2147483648"}};
  for (const auto& c : cases) {
    t->SetProperty("Spacing", c.text);
    std::string v;
    ASSERT_TRUE(t->GetProperty("Spacing", v));
    EXPECT_EQ(v, c.read) << c.text;
  }
}

TEST_F(StaticTextTest, BadTextNeverSplitsOrOverreads) {
  GeStaticText* t = Make(100);
  // A lone lead byte and an invalid pair: measured and cut as replacement characters.
  t->SetTrimmedText("ab\x81", nullptr, nullptr);
  EXPECT_FALSE(t->GetDisplayText().empty());
  std::string big;
  for (int i = 0; i < 100000; ++i) big += "\xD6\xD0";
  t->SetTrimmedText(big.c_str(), nullptr, nullptr);
  // 100 - 21 = 79 px: six characters of 12 px.
  EXPECT_EQ(t->GetDisplayText(), big.substr(0, 12) + "...");
  EXPECT_EQ(t->GetText().size(), big.size());
}

TEST_F(StaticTextTest, DrawsColoursInTheFontsOrderAndStyleEntries) {
  GeStaticText* t = Make(100);
  t->SetText("hi");
  t->TopColor = GeColor{1, 0, 0, 1};
  t->BottomColor = GeColor{0, 0, 1, 1};
  t->SetAlpha(0.5f);
  t->Draw();
  ASSERT_EQ(font.draws.size(), 1u);
  EXPECT_EQ(font.draws[0].top, (GeColor{1, 0, 0, 1}));
  EXPECT_EQ(font.draws[0].bottom, (GeColor{0, 0, 1, 1}));
  EXPECT_EQ(font.draws[0].spacing, -100);
  EXPECT_FLOAT_EQ(font.draws[0].alpha, 0.5f);

  AddTestStyle("S", 3, &font);
  t->SetStyleIndex(2);
  t->SetStyle("S");
  ASSERT_NE(t->StyleEntry, nullptr);
  EXPECT_EQ(t->StyleEntry->name, "E2");
  t->SetStyleIndex(7);  // beyond the entries: the entry in use stays
  EXPECT_EQ(t->StyleEntry->name, "E2");
  t->SetStyleIndex(1);
  EXPECT_EQ(t->StyleEntry->name, "E1");
  GeStyleManager::GetInstance().Clear();  // the entry is the window's copy
  font.draws.clear();
  t->Draw();
  ASSERT_EQ(font.draws.size(), 1u);
  EXPECT_EQ(font.draws[0].top, (GeColor{0.1f, 0, 0, 1}));
  EXPECT_EQ(font.draws[0].horizontalAlign, 1);

  t->SetVisible(false);
  font.draws.clear();
  t->Draw();
  EXPECT_TRUE(font.draws.empty());
}

TEST_F(StaticTextTest, AutoSizeAndLookState) {
  auto* parent = s->Add("P", nullptr, GeRect{0, 0, 200, 200});
  auto* t = static_cast<GeStaticText*>(s->Add("L", parent, GeRect{0, 0, 5, 5}, "GeStaticText"));
  t->SetFont(&font);
  t->SetText("abc");
  t->AutoSize();
  EXPECT_FLOAT_EQ(t->GetSize().w, 21);
  EXPECT_FLOAT_EQ(t->GetSize().h, 12);
  t->SetTextEffect(1);
  t->AutoSize();
  EXPECT_FLOAT_EQ(t->GetSize().w, 23);
  EXPECT_FLOAT_EQ(t->GetSize().h, 14);
  EXPECT_EQ(t->GetLookState(), "Enable");
  parent->SetEnable(false);
  EXPECT_EQ(t->GetLookState(), "Disable");
}

}  // namespace
