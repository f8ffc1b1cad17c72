#include "engine/util/GeCodePage.h"

#include <gtest/gtest.h>

namespace {

TEST(GeCodePage, Gbk) {
  const std::string gbk = "\xD6\xD0\xCE\xC4";  // 中文
  EXPECT_EQ(ToWide(gbk, GE_CP_GBK), u"中文");
  EXPECT_EQ(ToNarrow(u"中文", GE_CP_GBK), gbk);
  EXPECT_EQ(std::string("中文"), gbk);  // literals are compiled to code page 936
  EXPECT_EQ(ToWide("\x80", GE_CP_GBK), u"\u20AC");
  EXPECT_EQ(ToNarrow(u"\u20AC", GE_CP_GBK), "\x80");
  // Invalid bytes become '?', the rest converts.
  EXPECT_EQ(ToWide("a\xFF" "b", GE_CP_GBK), u"a?b");
  EXPECT_EQ(ToWide("a\xD6", GE_CP_GBK), u"a?");
  EXPECT_EQ(ToNarrow(u"a\U0001F600b", GE_CP_GBK).front(), 'a');
  EXPECT_EQ(ToNarrow(u"a\U0001F600b", GE_CP_GBK).back(), 'b');
  // Exact lengths: embedded zero bytes convert too.
  EXPECT_EQ(ToWide(std::string_view("a\0b", 3), GE_CP_GBK), std::u16string(u"a\0b", 3));
  EXPECT_EQ(ToNarrow(std::u16string_view(u"a\0b", 3), GE_CP_GBK), std::string("a\0b", 3));
  EXPECT_EQ(ToWideString(nullptr, GE_CP_GBK), u"");
  EXPECT_EQ(WideToString(nullptr, GE_CP_GBK), "");
  EXPECT_EQ(WideToString(u"x中", GE_CP_GBK), "x\xD6\xD0");
  EXPECT_EQ(ToWideString("", GE_CP_GBK), u"");
}

TEST(GeCodePage, Utf8RoundTrips) {
  const std::string gbk = "\xC4\xAB\xB4\xA8\xD0\xD0\xBC\xC7 v1";  // 墨川行记 v1
  std::string utf8 = CodePageToUtf8(gbk, GE_CP_GBK);
  EXPECT_EQ(utf8, "\xE5\xA2\xA8\xE5\xB7\x9D\xE8\xA1\x8C\xE8\xAE\xB0 v1");
  EXPECT_EQ(Utf8ToCodePage(utf8, GE_CP_GBK), gbk);
  // Every two-byte character of GB2312's first row survives the round trip.
  for (int trail = 0xA1; trail <= 0xFE; ++trail) {
    std::string c = {static_cast<char>(0xB0), static_cast<char>(trail)};
    ASSERT_EQ(ToNarrow(ToWide(c, GE_CP_GBK), GE_CP_GBK), c) << trail;
  }
}

}  // namespace
