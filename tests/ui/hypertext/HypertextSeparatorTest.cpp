/*
 * Tables of input and expected output drive the separator, which turns markup into blocks of text,
 * style and type, and the free helpers that split strings and read key=value lists. Narrow text is
 * GBK, where the second byte of a character can equal an ASCII sign such as |, so several cases
 * check that no character is cut in half. The result vectors are treated differently: Separate
 * replaces what was there, while SplitWide adds to it. The seeded sweep compares no results and
 * only needs its calls to return.
 */
#include <gtest/gtest.h>

#include <random>

#include "tests/ui/hypertext/HypertextTestSupport.h"
#include "ui/hypertext/GuiTextSeparator.h"

namespace {

struct SeparatorCase {
  std::string text;
  std::vector<std::string> blocks;  // "text/style/type"
};

// In these cases a style set by a tag also holds for the text after its closing tag, a link's own
// style goes before the current one, and a link without text gives no block. A line break becomes
// a blank.
TEST(HypertextSeparator, Blocks) {
  const std::vector<SeparatorCase> cases = {
      {"Hello", {"Hello//"}},
      {"", {}},
      {"<style|value=Red>Hi</style> there", {"Hi/Red/", " there/Red/"}},
      {"Buy <superlink|text=[Sword]|type=2|data=1|style=Item> now", {"Buy //", "[Sword]/Item/2", " now//"}},
      {"<superlink|type=2>x", {"x//"}},
      {"<img|file=a.tga>", {}},
      {"a\nb", {"a b//"}},
      {"<style|value=A><link|text=L|style=S>", {"L/S/"}},
      {"<slink|text=a<<b>", {"a<b//"}},
      {"<style|value=绿>名字", {"名字/绿/"}},
  };
  for (const SeparatorCase& c : cases) {
    SCOPED_TRACE(c.text);
    GuiTextSeparatorImpl separator;
    // The stale block must be gone afterwards, even for input that yields no blocks.
    std::vector<GuiStrBlock> out{GuiStrBlock("stale", "", "")};
    separator.Separate(c.text, out);
    std::vector<std::string> got;
    for (const GuiStrBlock& b : out)
      got.push_back(b.text + "/" + b.style + "/" + b.type);
    EXPECT_EQ(got, c.blocks);
  }
}

TEST(HypertextSeparator, SeededSweep) {
  // The lone lead byte \x81 and the | byte \x7C are separate pieces, so random joins produce both
  // whole double-byte characters and ones broken off at the end.
  const char* alphabet[] = {"<", ">", "|", "=", "$ls$", "$gs$", "style", "value", "superlink", "text", "a", "\xD6\xD0",
                            "\x81", "\x7C", "\n"};
  // A fixed seed gives the same 2000 texts in each run, so a failure can be repeated.
  std::mt19937 random(4646);
  std::vector<GuiStrBlock> out;
  for (int round = 0; round < 2000; ++round) {
    std::string text;
    for (int n = random() % 24; n > 0; --n) text += alphabet[random() % std::size(alphabet)];
    GuiTextSeparatorImpl separator;
    separator.Separate(text, out);
    std::vector<std::string> chunks;
    SplitGbk(text.c_str(), "|", chunks);
    SplitAnyOf(text, "|=", chunks);
  }
}

// Empty chunks are kept at the start and in the middle, but a separator at the very end adds none:
// a|b| gives two chunks. A null or empty text or pattern gives zero.
TEST(HypertextHelpers, SplitWide) {
  struct Case {
    const char16_t* text;
    const char16_t* pattern;
    std::vector<std::u16string> chunks;
  };
  const std::vector<Case> cases = {
      {u"a|b|", u"|", {u"a", u"b"}}, {u"|a", u"|", {u"", u"a"}},   {u"a||b", u"|", {u"a", u"", u"b"}},
      {u"", u"|", {}},               {nullptr, u"|", {}},          {u"a", u"", {}},
      {u"a", nullptr, {}},           {u"a<>b<>", u"<>", {u"a", u"b"}}, {u"abc", u"x", {u"abc"}},
  };
  for (const Case& c : cases) {
    // The entry already there must survive, and the returned count covers only the new chunks.
    std::vector<std::u16string> out{u"kept"};
    EXPECT_EQ(SplitWide(c.text, c.pattern, out), c.chunks.size());
    out.erase(out.begin());
    EXPECT_EQ(out, c.chunks);
  }
}

TEST(HypertextHelpers, SplitGbkKeepsDoubleByteCharactersWhole) {
  std::vector<std::string> out;
  // 0x81 0x7C is one character whose trail byte is '|'.
  EXPECT_EQ(SplitGbk("a|\x81\x7C" "b|c", "|", out), 3u);
  EXPECT_EQ(out, (std::vector<std::string>{"a", "\x81\x7C" "b", "c"}));
  out.clear();
  EXPECT_EQ(SplitGbk("", "|", out), 0u);
  EXPECT_EQ(SplitGbk(nullptr, "|", out), 0u);
  EXPECT_EQ(SplitGbk("a", nullptr, out), 0u);
  EXPECT_EQ(SplitGbk("\xD6\xD0\xCE\xC4", "\xCE\xC4", out), 1u);
  EXPECT_EQ(out, std::vector<std::string>{"\xD6\xD0"});
}

// Unlike SplitWide, a delimiter at the end does add an empty chunk, so a single comma gives two.
// Each character of the delimiter text separates on its own.
TEST(HypertextHelpers, SplitAnyOf) {
  struct Case {
    std::string text, delimiters;
    std::vector<std::string> chunks;
  };
  const std::vector<Case> cases = {
      {"a,b,", ",", {"a", "b", ""}},
      {"", ",", {}},
      {"a;b,c", ",;", {"a", "b", "c"}},
      {"\x81\x7C|x", "|", {"\x81\x7C", "x"}},
      {",", ",", {"", ""}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> out;
    SplitAnyOf(c.text, c.delimiters, out);
    EXPECT_EQ(out, c.chunks) << c.text;
  }
}

TEST(HypertextHelpers, KeyValueLists) {
  using Pairs = std::vector<std::pair<std::u16string, std::u16string>>;
  Pairs out;
  // Entries need exactly one equals sign, so bad and x=1=2 are skipped and not counted. Keys are
  // turned to lower case, values are not.
  EXPECT_EQ(ParseKeyValueList(u"Color=red|SIZE=3|bad|x=1=2", out), 2u);
  EXPECT_EQ(out, (Pairs{{u"color", u"red"}, {u"size", u"3"}}));
  EXPECT_EQ(ParseKeyValueList(nullptr, out), 0u);
  out.clear();
  // Repeated keys are kept as separate pairs in their order; here K and k both end up as k.
  EXPECT_EQ(ParseKeyValueListGbk("\xC3\xFB=\xD6\xD0|K=\xC3\xFB|k=2", out), 3u);
  EXPECT_EQ(out, (Pairs{{u"名", u"中"}, {u"k", u"名"}, {u"k", u"2"}}));
  EXPECT_EQ(ParseKeyValueListGbk(nullptr, out), 0u);
}

TEST(HypertextHelpers, IsPlainNameText) {
  EXPECT_TRUE(IsPlainNameText("Ab3"));
  EXPECT_FALSE(IsPlainNameText("a b"));
  // The second argument lists further characters to accept besides letters and digits.
  EXPECT_TRUE(IsPlainNameText("a b", u" "));
  EXPECT_TRUE(IsPlainNameText("张三丰"));
  EXPECT_TRUE(IsPlainNameText(""));
  EXPECT_FALSE(IsPlainNameText(nullptr));
  EXPECT_FALSE(IsPlainNameText("\xE9"));  // a lone lead byte reads as "?"
  EXPECT_FALSE(IsPlainNameText("a_b", u"-"));
}

}  // namespace
