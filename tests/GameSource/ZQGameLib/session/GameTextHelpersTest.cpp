// The game layer's text helpers: the shared buffer, formats from data kept safe, bounded GBK cuts,
// and the small parsing helpers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameSource/ZQGameLib/session/GameTextHelpers.h"

namespace {

TEST(GameTextHelpers, TheTempFormsShareOneBuffer) {
  const char* first = FormatTemp("%d", 1);
  const char* second = FormatTemp("%d", 2);
  EXPECT_EQ(first, second);
  EXPECT_STREQ(first, "2");
  EXPECT_EQ(IntToTemp(-7), GetTempText());
  EXPECT_STREQ(GetTempText(), "-7");
  const std::string owned = IntToString(2147483647);
  FormatTemp("x");
  EXPECT_EQ(owned, "2147483647");
}

TEST(GameTextHelpers, FormatsFromDataNeverReadMissingOrMismatchedArguments) {
  struct Case {
    const char* format;
    std::string expected;
  };
  const Case cases[] = {
      {"%d and %s", "5 and %s"},  // no text argument: literal
      {"%s", "%s"},              // the int is not a text
      {"%n%d", "%n5"},           // %n is never written
      {"%x%%", "5%"},
      {"", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(std::string(FormatTemp(c.format, 5)), c.expected) << c.format;
    char buffer[kTempTextSize];
    EXPECT_EQ(FormatInto(buffer, c.format, 5), static_cast<int>(c.expected.size())) << c.format;
    EXPECT_EQ(std::string(buffer), c.expected) << c.format;
  }
  EXPECT_STREQ(FormatTemp(nullptr, 5), "");
  EXPECT_EQ(FormatInto(nullptr, "%d", 5), 0);
}

TEST(GameTextHelpers, LongTextsAreCutAt4095BytesOnACharacterBoundary) {
  const std::string ascii(5000, 'a');
  EXPECT_EQ(std::string(FormatTemp("%s", ascii.c_str())).size(), 4095u);
  // A double-byte character that would straddle the limit is dropped whole.
  const std::string gbk = std::string(4094, 'a') + "\xD6\xD0";
  EXPECT_EQ(std::string(FormatTemp("%s", gbk.c_str())), std::string(4094, 'a'));
  char buffer[kTempTextSize];
  EXPECT_EQ(FormatInto(buffer, "%s", gbk.c_str()), 4094);
  CopyIntoBuffer(buffer, ascii.c_str());
  EXPECT_EQ(std::string(buffer).size(), 4095u);
  CopyIntoBuffer(buffer, gbk.c_str());
  EXPECT_EQ(std::string(buffer), std::string(4094, 'a'));
  CopyIntoBuffer(buffer, nullptr);  // nothing
  EXPECT_EQ(std::string(buffer), std::string(4094, 'a'));
  CopyIntoBuffer(nullptr, "x");
}

TEST(GameTextHelpers, UIStringsOutsideTheTableFormatNull) {
  for (int32_t index : {-1, 211, 100000}) EXPECT_STREQ(FormatUIString(index, 3), "(null)") << index;
}

TEST(GameTextHelpers, ExtractBetweenTrimAndSplit) {
  struct Extract {
    const char* text;
    const char* open;
    const char* close;
    const char* expected;
  };
  const Extract extracts[] = {
      {"a[b]c", "[", "]", "b"},     {"a]b[c", "[", "]", ""},    {"a[bc", "[", "]", ""},
      {"[]", "[", "]", ""},         {"<x><y>", "<", ">", "x"},  {"\xB5\x5B[k]", "[", "]", "k"},  // 0x5B as a trail byte
  };
  for (const Extract& e : extracts) EXPECT_STREQ(ExtractBetween(e.text, e.open, e.close), e.expected) << e.text;
  EXPECT_STREQ(ExtractBetween(nullptr, "[", "]"), "");

  struct Trim {
    const char* text;
    const char* suffix;
    const char* expected;
  };
  const Trim trims[] = {{"name..", ".", "name"}, {"abab", "ab", ""}, {"abcab", "ab", "abc"}, {"a", "abc", "a"}, {"x", "", "x"}};
  for (const Trim& t : trims) {
    std::string text = t.text;
    TrimRepeatedSuffix(text, t.suffix);
    EXPECT_EQ(text, t.expected) << t.text;
  }

  EXPECT_EQ(SplitString("a,b;;c", ",;"), (std::vector<std::string>{"a", "b", "", "c"}));
  EXPECT_TRUE(SplitString(nullptr, ",").empty());
}

TEST(GameTextHelpers, BalancedTags) {
  struct Case {
    const char* text;
    bool balanced;
  };
  const Case cases[] = {{"", true},      {"plain", true},   {"<a>text</a>", true}, {"<a", false},
                        {"a>", false},   {"<<a>>", false},  {"\xD6\xD0<b>\xCE\xC4", true}};
  for (const Case& c : cases) EXPECT_EQ(HasBalancedTags(c.text), c.balanced) << c.text;
}

TEST(GameTextHelpers, YawDegreesAndVectorLookUps) {
  EXPECT_FLOAT_EQ(GetYawDegrees(GePoint3{1.0f, 0.0f, 0.0f}), 90.0f);
  EXPECT_NEAR(GetYawDegrees(GePoint3{0.0f, 1.0f, 0.0f}), 180.0f, 1e-4);
  EXPECT_NEAR(GetYawDegrees(GePoint3{-1.0f, 0.0f, 0.0f}), 270.0f, 1e-4);
  EXPECT_NEAR(GetYawDegrees(GePoint3{0.0f, -1.0f, 0.0f}), 0.0f, 1e-4);

  int a = 1, b = 2;
  const std::vector<int*> v = {&a, &b};
  EXPECT_EQ(PointerVectorAt(v, 1), &b);
  EXPECT_EQ(PointerVectorAt(v, 2), nullptr);
  EXPECT_EQ(PointerVectorAt(v, -1), nullptr);
}

}  // namespace
