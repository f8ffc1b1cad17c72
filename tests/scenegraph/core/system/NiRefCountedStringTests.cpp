/*
 * Checks a string whose copies share one counted block until one of them changes. The tests follow
 * that block by its text pointer, its size and its reference count: they show when it is shared,
 * reused in place or replaced by a new one. Appending and formatting are also tried with arguments
 * that point into the string itself. The searches and comparisons cover the ends of the text and
 * the difference between a null and an empty string.
 */
#include <gtest/gtest.h>

#include <string>

#include "EngineFixture.h"
#include "scenegraph/core/system/NiRefCountedString.h"

namespace {

using sgtest::EngineTest;
using Str = NiRefCountedString;

TEST(RefCountedStringSizeTest, BlockSizeClasses) {
  struct Case {
    uint32_t length;
    uint32_t block;
  };
  const Case cases[] = {{0, 32}, {1, 32}, {18, 32}, {19, 64}, {241, 255}, {242, 512}, {1010, 1024}, {1011, 1025}, {5000, 5014}};
  for (const Case& c : cases) {
    // A text asks for its length plus 13 bytes, an empty one for 14. The class must be larger than
    // the request: 18 characters ask for 31 and get 32, but 19 ask for 32 and get 64. From 1024
    // bytes on the block is the request plus one, as 5013 gives 5014.
    EXPECT_EQ(Str::BlockSizeFor(c.length == 0 ? 14 : c.length + 13), c.block) << c.length;
  }
}

TEST_F(EngineTest, NewStringsGetTheirBlockClass) {
  for (uint32_t length : {0u, 1u, 18u, 19u, 241u, 242u, 1011u}) {
    const std::string text(length, 'q');
    Str s(text.c_str());
    EXPECT_EQ(s.Length(), length);
    EXPECT_EQ(s.GetBlockSize(), Str::BlockSizeFor(length == 0 ? 14 : length + 13)) << length;
    EXPECT_STREQ(s.c_str(), text.c_str());
  }
  // A null text makes a null string, which still answers as empty with length 0.
  Str null(static_cast<const char*>(nullptr));
  EXPECT_TRUE(null.IsNull());
  EXPECT_TRUE(null.IsEmpty());
  EXPECT_EQ(null.Length(), 0u);
}

TEST_F(EngineTest, CopiesShareUntilOneChanges) {
  Str a("shared text");
  Str b = a;
  // Equal pointers, not only equal texts, prove that the copy shares the block.
  EXPECT_EQ(a.c_str(), b.c_str());
  EXPECT_EQ(a.GetRefCount(), 2u);

  b = "other";  // shared: a new block, a untouched
  EXPECT_STREQ(a.c_str(), "shared text");
  EXPECT_STREQ(b.c_str(), "other");
  EXPECT_EQ(a.GetRefCount(), 1u);

  Str c = a;
  c += " grows";
  EXPECT_STREQ(a.c_str(), "shared text");
  EXPECT_STREQ(c.c_str(), "shared text grows");

  Str d = a;
  // Changing the case writes into the text, so a shared block must be left to the other owner
  // first.
  d.ToUpper();
  EXPECT_STREQ(a.c_str(), "shared text");
  EXPECT_STREQ(d.c_str(), "SHARED TEXT");

  Str e = a;
  // Asking for writable text already separates e from a, before anything is written through the
  // pointer.
  char* w = e.GetWritableText();
  ASSERT_NE(w, a.c_str());
  w[0] = 'S';
  w[6] = '\0';
  // The terminator at index 6 cuts the text behind the string's back. The stored length must be
  // counted again, or it would still be that of the longer text.
  e.UpdateLength();
  EXPECT_STREQ(e.c_str(), "Shared");
  EXPECT_EQ(e.Length(), 6u);
  EXPECT_STREQ(a.c_str(), "shared text");
}

TEST_F(EngineTest, SoleOwnerReusesItsBlock) {
  Str s("short");
  const char* block = s.c_str();
  // Reuse only asks whether the bytes fit: 19 + 13 = 32 fills the old block completely. A new
  // string of the same length would get a 64-byte block.
  s = std::string(19, 'x').c_str();  // needs 32: fits the 32-byte block
  EXPECT_EQ(s.c_str(), block);
  EXPECT_EQ(s.Length(), 19u);
  s = std::string(20, 'y').c_str();  // needs 33: a new block
  EXPECT_EQ(s.GetBlockSize(), 64u);
  EXPECT_EQ(s.Length(), 20u);
  s = static_cast<const char*>(nullptr);
  EXPECT_TRUE(s.IsNull());
}

TEST_F(EngineTest, Appending) {
  Str s("ab");
  // Source and target are one block here, so the length to append has to be fixed before the text
  // grows.
  s += s;  // itself
  EXPECT_STREQ(s.c_str(), "abab");
  s += s.c_str();
  EXPECT_STREQ(s.c_str(), "abababab");
  EXPECT_EQ(s.Length(), 8u);
  s += "";
  s += static_cast<const char*>(nullptr);
  EXPECT_STREQ(s.c_str(), "abababab");

  // A tail of its own text, sole owner or shared, in place or in a growing heap block
  // (the old block is freed by the growth while the source still points into it).
  for (size_t length : {8u, 240u}) {
    for (bool shared : {false, true}) {
      SCOPED_TRACE(testing::Message() << length << (shared ? " shared" : " sole"));
      std::string text(length, 'k');
      // Cycling letters make a tail copied from the wrong place visible, which a single repeated
      // letter would hide.
      for (size_t i = 0; i < length; ++i) text[i] = static_cast<char>('a' + i % 26);
      Str t(text.c_str());
      Str other;
      if (shared) other = t;
      // Appends the last six characters through a pointer into the string's own block. From length
      // 8 the result needs 14 + 13 = 27 bytes and fits the 32-byte block; from 240 it needs 246 +
      // 13 = 259 and outgrows the 255-byte one.
      t += t.c_str() + length - 6;
      text += text.substr(length - 6);
      EXPECT_EQ(std::string(t.c_str()), text);
      EXPECT_EQ(t.Length(), text.size());
      if (shared) {
        // The other owner must keep the old length, so the append may not touch the shared block.
        EXPECT_EQ(other.Length(), length);
      }
    }
  }

  // Many appends past 1024 bytes keep every character.
  Str big;
  std::string expected;
  // The pieces have 3, 4 or 5 characters, together 10 x 3 + 90 x 4 + 200 x 5 = 1390.
  for (int i = 0; i < 300; ++i) {
    const std::string piece = "p" + std::to_string(i) + ";";
    big += piece.c_str();
    expected += piece;
  }
  EXPECT_EQ(std::string(big.c_str()), expected);
  EXPECT_EQ(big.Length(), expected.size());
  // The capacity counts the terminator too, hence the extra one.
  EXPECT_GE(big.GetCapacity(), big.Length() + 1);
}

TEST_F(EngineTest, FormatAlwaysMakesANewBlock) {
  Str s("value");
  const char* before = s.c_str();
  s.Format("%d", 7);
  EXPECT_NE(s.c_str(), before);
  EXPECT_STREQ(s.c_str(), "7");
  // Arguments may point into the string itself.
  s = "abc";
  s.Format("%s-%s-%s", s.c_str(), s.c_str(), s.c_str());
  EXPECT_STREQ(s.c_str(), "abc-abc-abc");
  const std::string wide(3000, 'z');
  s.Format("[%s]", wide.c_str());
  EXPECT_EQ(s.Length(), 3002u);
  Str n;
  n.Format("%s", "");
  EXPECT_STREQ(n.c_str(), "");
  // The lowest int is written as a subtraction because 2147483648 does not fit an int as a
  // literal.
  EXPECT_STREQ(Str::FromInt(-2147483647 - 1).c_str(), "-2147483648");
}

TEST_F(EngineTest, QueriesStayInsideTheText) {
  Str s("a/b/c.nif");
  const int len = static_cast<int>(s.Length());
  EXPECT_EQ(s.Find('/'), 1);
  EXPECT_EQ(s.Find('/', 2), 3);
  // Position 9 is the terminator, which is not part of the searched text. For the same reason the
  // search for a zero character below fails.
  EXPECT_EQ(s.Find('/', 9), -1);
  EXPECT_EQ(s.Find('/', 1000), -1);
  EXPECT_EQ(s.FindReverse('/'), 3);
  EXPECT_EQ(s.FindReverse('\0'), -1);
  EXPECT_EQ(Str().Find('a'), -1);

  // The range runs from the start up to but not including the end. An empty range, an end past the
  // text and a reversed range all give a null string, not an empty one.
  EXPECT_TRUE(s.GetSubstring(2, 2).IsNull());
  EXPECT_TRUE(s.GetSubstring(0, len + 1).IsNull());
  EXPECT_TRUE(s.GetSubstring(5, 3).IsNull());
  EXPECT_STREQ(s.GetSubstring(0, len).c_str(), "a/b/c.nif");
  Str ext = s.GetSubstring(6, len);
  EXPECT_STREQ(ext.c_str(), "nif");
  EXPECT_EQ(ext.Length(), 3u);

  // The copy belongs to the caller and must go back through NiMemFree. A null string also yields a
  // block to free, holding an empty text.
  char* dup = s.DuplicateText();
  EXPECT_STREQ(dup, "a/b/c.nif");
  NiMemFree(dup);
  char* empty = Str().DuplicateText();
  EXPECT_STREQ(empty, "");
  NiMemFree(empty);
}

TEST_F(EngineTest, ComparisonTreatsNullAsEmpty) {
  Str null;
  Str empty("");
  Str b("b");
  EXPECT_TRUE(null == "");
  EXPECT_TRUE(empty == static_cast<const char*>(nullptr));
  EXPECT_TRUE(null == empty);
  EXPECT_FALSE(b != "b");
  EXPECT_TRUE(b != "B");
  EXPECT_EQ(null.Compare(nullptr), 0);
  // Against a null side the result is the other text's first character, negative if the null
  // string is on the left: -97 here and 98 below. Two real texts give only -1, 0 or 1.
  EXPECT_EQ(null.Compare("a"), -'a');
  EXPECT_EQ(b.Compare(nullptr), 'b');
  EXPECT_EQ(b.Compare("a"), 1);
  EXPECT_EQ(b.Compare("c"), -1);
  EXPECT_EQ(b.Compare("b"), 0);
  EXPECT_EQ(Str("\xB0").Compare("a"), 1);  // bytes compare unsigned
  EXPECT_EQ(null.Compare("\xB0"), 0x50);    // minus the signed first byte
}

TEST_F(EngineTest, CapacityAndInternedSource) {
  EXPECT_EQ(Str::CreateWithCapacity(0).GetBlockSize(), 32u);
  EXPECT_EQ(Str::CreateWithCapacity(-5).GetBlockSize(), 32u);
  // Room for 100 characters means at least 101 bytes with the terminator, while the length stays 0
  // until text is written.
  Str room = Str::CreateWithCapacity(100u);
  EXPECT_GE(room.GetCapacity(), 101u);
  EXPECT_EQ(room.Length(), 0u);
  NiInternedString name("Dummy01");
  Str copy(name);
  EXPECT_STREQ(copy.c_str(), "Dummy01");
  // The copy must own a block of its own, because the interned text is shared by every handle of
  // that name.
  EXPECT_NE(copy.c_str(), name.c_str());
}

}  // namespace
