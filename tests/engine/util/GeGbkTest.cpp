#include "engine/util/GeCodePage.h"
#include "engine/util/GeGbk.h"

#include <gtest/gtest.h>

namespace {

// Double-byte characters whose trail bytes look like ASCII: 0x5C '\', 0x7C '|', 0x41 'A', 0x5B '['.
const std::string kTrailBackslash = "\x81\x5C";
const std::string kTrailBar = "\x81\x7C";
const std::string kTrailUpperA = "\xC4\x41";
const std::string kTrailBracket = "\x81\x5B";

TEST(GeGbk, CharacterBoundaries) {
  EXPECT_EQ(GbkCharLength("\xD6\xD0", 0), 2u);
  EXPECT_EQ(GbkCharLength("a", 0), 1u);
  EXPECT_EQ(GbkCharLength("\xD6", 0), 1u);       // lone lead at the end
  EXPECT_EQ(GbkCharLength("\xD6\x20", 0), 1u);   // lead without a trail
  EXPECT_EQ(GbkCharLength("\x80\x41", 0), 1u);   // 0x80 is not a lead
  EXPECT_EQ(GbkCharLength("\xFF\x41", 0), 1u);
  EXPECT_EQ(GbkCharLength("ab", 2), 0u);
}

TEST(GeGbk, FoldingSkipsTrailBytes) {
  std::string s = "AbC" + kTrailUpperA + "Z";
  EXPECT_EQ(GbkToLowerAscii(s), "abc" + kTrailUpperA + "z");
  EXPECT_EQ(GbkToUpperAscii("x" + std::string("\xC4\x61")), "X\xC4\x61");
  EXPECT_TRUE(GbkEqualNoCase("Config", "CONFIG"));
  EXPECT_FALSE(GbkEqualNoCase("\xC4\x41", "\xC4\x61"));  // different characters
  EXPECT_FALSE(GbkEqualNoCase("abc", "abcd"));
  EXPECT_LT(GbkCompareNoCase("abc", "ABD"), 0);
  EXPECT_GT(GbkCompareNoCase("b", "A"), 0);
  EXPECT_EQ(GbkCompareNoCase("", ""), 0);
}

TEST(GeGbk, SearchOutsideDoubleByteCharacters) {
  std::string path = "a" + kTrailBackslash + "b\\c";
  EXPECT_EQ(GbkFindChar(path, '\\'), 4u);
  EXPECT_EQ(GbkFindLastChar(path, '\\'), 4u);
  EXPECT_EQ(GbkFindLastChar(kTrailBackslash, '\\'), std::string::npos);
  std::string link = kTrailBar + "|x" + kTrailBracket + "[";
  EXPECT_EQ(GbkFindChar(link, '|'), 2u);
  EXPECT_EQ(GbkFindAnyOf(link, "[@"), 6u);
  auto parts = GbkSplit(link, '|');
  ASSERT_EQ(parts.size(), 2u);
  EXPECT_EQ(parts[0], kTrailBar);
  EXPECT_EQ(parts[1], "x" + kTrailBracket + "[");
  EXPECT_EQ(GbkSplit("", ',').size(), 1u);
  EXPECT_EQ(GbkSplit("a,,b,", ',').size(), 4u);
  // A needle may not start on a trail byte: "\x5C\x81" inside "\x81\x5C\x81\x5C" matches only at 1 if aligned.
  std::string two = kTrailBackslash + kTrailBackslash;
  EXPECT_EQ(GbkFind(two, "\x5C\x81"), std::string::npos);
  EXPECT_EQ(GbkFind(two, kTrailBackslash, 1), 2u);
  EXPECT_EQ(GbkFind("ab\xD6\xD0", "\xD6\xD0"), 2u);
}

TEST(GeGbk, SearchIgnoringCaseFoldsOnlySingleByteLetters) {
  EXPECT_EQ(GbkFindNoCase("vs_1_1/PS_2_0", "ps_2_0"), 7u);
  EXPECT_EQ(GbkFindNoCase("xps_2_0ps_2_0", "PS_2_0", 2), 7u);
  // 0xC4 0x41 holds an 'A' trail byte: neither 'a' nor the bare trail matches it.
  EXPECT_EQ(GbkFindNoCase(kTrailUpperA + "a", "a"), 2u);
  EXPECT_EQ(GbkFindNoCase(kTrailUpperA, "\xC4\x61"), std::string::npos);
  EXPECT_EQ(GbkFindNoCase("x" + kTrailUpperA, kTrailUpperA), 1u);
  EXPECT_EQ(GbkFindNoCase("ab", "abc"), std::string::npos);
  EXPECT_EQ(GbkFindNoCase("ab", ""), 0u);
}

TEST(GeGbk, CutsNeverSplitACharacter) {
  std::string s = "ab\xD6\xD0\xCE\xC4";
  struct Case {
    size_t max, expect;
  } cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 2}, {4, 4}, {5, 4}, {6, 6}, {99, 6}};
  for (const Case& c : cases) EXPECT_EQ(GbkCutLength(s, c.max), c.expect) << c.max;

  char buf[4] = {'x', 'x', 'x', 'x'};
  CopyStringTruncated(buf, sizeof buf, "a\xD6\xD0\xCE");
  EXPECT_STREQ(buf, "a\xD6\xD0");
  CopyStringTruncated(buf, sizeof buf, "\xD6\xD0\xCE\xC4");
  EXPECT_STREQ(buf, "\xD6\xD0");
  CopyStringTruncated(buf, sizeof buf, "ok");
  EXPECT_STREQ(buf, "ok");
  CopyStringTruncated(buf, 0, "zz");
  CopyStringTruncated(buf, sizeof buf, nullptr);
  CopyStringTruncated(nullptr, 4, "zz");
  EXPECT_STREQ(buf, "ok");
  CopyStringTruncated(buf, 1, "zz");
  EXPECT_STREQ(buf, "");
}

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
