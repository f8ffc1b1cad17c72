#include "base/GeGbk.h"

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

// Orders across the change from a plain ASCII run to double-byte characters, whose trail
// bytes are never folded.
TEST(GeGbk, CompareNoCaseOrdersAcrossAsciiAndDoubleByteRuns) {
  struct Case {
    std::string a, b;
    int sign;
  } cases[] = {
      {"member1", "MEMBER1", 0},
      {"member1", "Member2", -1},
      {"Zeta_", "zeta", 1},
      {"_a", "Aa", -1},  // '_' sorts before the folded 'a', as in the walk by characters
      {"abc" + kTrailUpperA, "ABC" + kTrailUpperA, 0},
      {"abc" + kTrailUpperA, "ABC\xC4\x61", -1},  // the trail 'A' is not folded to 'a'
      {"ab\xD6\xD0x", "AB\xD6\xD0X", 0},
      {"ab\xD6\xD0", "ab\xD6", 1},  // a whole character against its lone lead byte
      {"ab", "AB\xD6\xD0", -1},
      {"ab\xD6", "ABc", 1},
  };
  for (const Case& c : cases) {
    const int got = GbkCompareNoCase(c.a, c.b);
    EXPECT_EQ((got > 0) - (got < 0), c.sign) << c.a << " / " << c.b;
    const int back = GbkCompareNoCase(c.b, c.a);
    EXPECT_EQ((back > 0) - (back < 0), -c.sign) << c.b << " / " << c.a;
  }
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

  // A field cut after a lead byte loses it; whole characters and a lone trail-range byte stay.
  const struct {
    std::string in, out;
  } tails[] = {{"", ""}, {"ab", "ab"}, {"a\xD6", "a"}, {"\xD6\xD0\xCE", "\xD6\xD0"}, {"\xD6\xD0", "\xD6\xD0"},
               {"a\xD6\xD0\xD6", "a\xD6\xD0"}, {"\x80", "\x80"}, {"\xD6\x80", "\xD6\x80"}};
  for (const auto& t : tails) EXPECT_EQ(GbkWithoutBrokenTail(t.in), t.out) << t.in;
  CopyStringTruncated(buf, 0, "zz");
  CopyStringTruncated(buf, sizeof buf, nullptr);
  CopyStringTruncated(nullptr, 4, "zz");
  EXPECT_STREQ(buf, "ok");
  CopyStringTruncated(buf, 1, "zz");
  EXPECT_STREQ(buf, "");
}

}  // namespace
