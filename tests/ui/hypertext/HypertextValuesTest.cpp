/*
 * Each property type takes its default in the constructor, reads attribute text with Parse and
 * gives the result with Get; Reset goes back to the default. The tables fix what bad text does,
 * which differs by type: Int and Float fall to zero, while Point, Size and U64 keep what they
 * could not read. The image test sets up and destroys the screen module itself, and the string
 * test goes through a real parser server, since it is about how long parsed text stays valid.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <climits>

#include "tests/ui/hypertext/HypertextTestSupport.h"
#include "ui/hypertext/GuiHypElements.h"
#include "ui/hypertext/GuiHypertextServers.h"
#include "engine/screen/GeImageset.h"
#include "engine/screen/GeScreenModule.h"

namespace {

// Reading stops at the first character that does not fit, so 42px gives 42 and 0x10 gives 0.
// Values out of range end at the nearest limit.
TEST(HypertextValues, Int) {
  const std::vector<std::pair<std::u16string, int32_t>> cases = {
      {u"42px", 42}, {u"-7", -7}, {u"abc", 0}, {u"", 0}, {u"  +12", 12},
      {u"99999999999", INT32_MAX}, {u"-99999999999999999999999", INT32_MIN}, {u"0x10", 0},
  };
  for (const auto& [text, want] : cases) {
    GuiParseIntProperty p(5);
    p.Parse(text.c_str());
    EXPECT_EQ(p.Get(), want) << N(text);
    p.Reset();
    EXPECT_EQ(p.Get(), 5);
  }
}

// Numbers too large for a float become plus or minus FLT_MAX and not infinity; one too small
// becomes 0.
TEST(HypertextValues, Float) {
  const std::vector<std::pair<std::u16string, float>> cases = {
      {u"1.5e2", 150.0f}, {u"0.1", 0.1f}, {u"x", 0.0f}, {u"", 0.0f}, {u" -2.5px", -2.5f},
      {u"1e300", FLT_MAX}, {u"-1e300", -FLT_MAX}, {u"1e-300", 0.0f},
  };
  for (const auto& [text, want] : cases) {
    GuiParseFloatProperty p(3.0f);
    p.Parse(text.c_str());
    EXPECT_EQ(p.Get(), want) << N(text);
  }
}

TEST(HypertextValues, Bool) {
  const std::vector<std::pair<std::u16string, bool>> cases = {
      {u"True", true}, {u"true", true}, {u"1", true}, {u"TRUE", false},
      {u"yes", false}, {u"0", false},   {u"", false}, {u"1 ", false},
  };
  for (const auto& [text, want] : cases) {
    // Starts with the opposite of the expected value, so a Parse that changes nothing cannot pass.
    GuiParseBoolProperty p(!want);
    p.Parse(text.c_str());
    EXPECT_EQ(p.Get(), want) << N(text);
  }
}

// Reading goes left to right and stops at the first failure: x,4 leaves both at 5, and 3 sets only
// the first. A blank after the comma is skipped, but one before it ends the reading.
TEST(HypertextValues, PointAndSizeKeepUnreadComponents) {
  struct Case {
    std::u16string text;
    float x, y;
  };
  const std::vector<Case> cases = {
      {u"3", 3, 5}, {u"x,4", 5, 5}, {u"12,30", 12, 30}, {u",30", 5, 5}, {u" 1.5 , 2", 1.5f, 5}, {u" 1.5, 2", 1.5f, 2},
      {u"", 5, 5},  {u"1e99,2", FLT_MAX, 2},
  };
  for (const Case& c : cases) {
    GuiParsePointProperty point({5, 5});
    point.Parse(c.text.c_str());
    EXPECT_EQ(point.Get().x, c.x) << N(c.text);
    EXPECT_EQ(point.Get().y, c.y) << N(c.text);
    GuiParseSizeProperty size({5, 5});
    size.Parse(c.text.c_str());
    EXPECT_EQ(size.Get().w, c.x) << N(c.text);
    EXPECT_EQ(size.Get().h, c.y) << N(c.text);
  }
}

// The text is read as a signed 64-bit number and then stored unsigned. So -1 becomes UINT64_MAX,
// while the text of UINT64_MAX itself is cut to INT64_MAX. Text without a number keeps the default
// 7.
TEST(HypertextValues, U64) {
  const std::vector<std::pair<std::u16string, uint64_t>> cases = {
      {u"abc", 7},
      {u"123", 123},
      {u"-1", UINT64_MAX},
      {u"18446744073709551615", static_cast<uint64_t>(INT64_MAX)},
      {u"-99999999999999999999", static_cast<uint64_t>(INT64_MIN)},
      {u" 5x", 5},
  };
  for (const auto& [text, want] : cases) {
    GuiParseU64Property p(7);
    p.Parse(text.c_str());
    EXPECT_EQ(p.Get(), want) << N(text);
  }
}

TEST(HypertextValues, ImageResolvesOrGivesNull) {
  GeScreenModuleImpl* screen = GeScreenModuleImpl::Instance();
  auto* icons = new GeImagesetImpl(screen, "Icons", "ui\\icons.tga", 64, 64);
  icons->Setup();
  icons->AddImage(new GeStaticImageImpl(icons, "sword", GeRect{0, 0, 32, 16}, 0, 0, 0, 0));
  screen->RegisterImageset(icons);
  {
    GuiParseImageProperty p(GeImageFromName("Icons.sword"));
    p.Parse(u"Icons.missing");
    EXPECT_FALSE(p.GetImage());
    // The failed lookup replaced only the current image; the default from the constructor is still
    // held and comes back.
    p.Reset();
    ASSERT_TRUE(p.GetImage());
    EXPECT_EQ(p.GetImage()->GetSize().w, 32.0f);
    p.Parse(u"Icons.sword");
    EXPECT_EQ(p.GetImage()->GetSize().h, 16.0f);
    p.Parse(u"..\\..\\secret.tga");
    EXPECT_FALSE(p.GetImage());
  }
  // The inner block has ended by now, so p has let go of its images before the module is
  // destroyed.
  GeScreenModuleImpl::DestroyInstance();
  EXPECT_FALSE(GeImageFromName("Icons.sword"));
}

TEST(HypertextValues, StringCopiesOutliveTheNextParse) {
  GuiZQParserServer server;
  RecordingDocument doc;
  server.SetDocument(&doc);
  // This is the server's own parser object, so its value changes with each Parse. With the
  // attribute given twice, the later one counts.
  auto* style = static_cast<GuiHyp_Style*>(server.FindParser(u"style"));
  server.Parse(u"<style|value=甲|value=乙>");
  const std::string narrow = style->value.GetNarrow();
  const std::u16string wide = style->value.CopyWide();
  EXPECT_TRUE(style->value.Equals(u"乙"));
  EXPECT_FALSE(style->value.Equals(nullptr));
  // A long second value overwrites the parser's text, which would show if the two copies still
  // pointed into it.
  server.Parse(u"<style|value=" + std::u16string(5000, u'x') + u">");
  EXPECT_EQ(N(wide), "乙");
  EXPECT_EQ(ToWide(narrow, GE_CP_GBK), u"乙");

  GuiParseStringProperty unset;
  EXPECT_NE(unset.Get(), nullptr);
  unset.Parse(nullptr);
  EXPECT_TRUE(unset.IsEmpty());
  EXPECT_TRUE(unset.Equals(u""));
}

TEST(HypertextValues, GbkConversions) {
  EXPECT_EQ(GbkToWide("\xD6\xD0"), u"中");
  EXPECT_EQ(WideToGbk(u"中a"), "\xD6\xD0" "a");
  // The length is given because the text has a zero inside; without it the view would end after a.
  EXPECT_EQ(GbkToWide(std::string_view("a\0b", 3)), std::u16string(u"a\0b", 3));
}

}  // namespace
