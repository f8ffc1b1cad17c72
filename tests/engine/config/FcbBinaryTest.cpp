/*
 * Checks that the binary form of a config tree loads to the same tree as its text, and that
 * damaged data is refused while entries read whole before the damage are kept. The bytes come from
 * `Encode`, which converts text, or from `FcbByteWriter`, which can also build invalid layouts by
 * hand. Trees are compared as `FcfDump` strings, and a log hook collects the messages in a global
 * list.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/config/FcfBinaryFormat.h"
#include "engine/config/FcfDocument.h"
#include "engine/util/GeLog.h"
#include "tests/engine/config/FcfDump.h"
#include "tools/fcb/FcbWriter.h"

namespace {

// Global because the hook is a plain function without a context argument. Tests that parse several
// inputs clear it again in their loops.
std::vector<std::string> g_logLines;
void Capture(const char* channel, int32_t, const char* message) { g_logLines.push_back(std::string(channel) + ": " + message); }

class FcbBinary : public ::testing::Test {
protected:
  void SetUp() override {
    g_logLines.clear();
    SetLogHook(Capture);
  }
  void TearDown() override { SetLogHook(nullptr); }
};

// Uses EXPECT because an ASSERT needs a function returning void. After a failed conversion the
// test goes on with whatever `out` holds.
std::vector<uint8_t> Encode(const std::string& text) {
  std::vector<uint8_t> out;
  std::string error;
  EXPECT_TRUE(ConvertFcfToFcb(text, out, &error)) << error;
  return out;
}

const char* const kSample =
    "Caption = 墨川行记\nint Width = 1024\n"
    "Window Main\n{\nRect = x:0 y:0 w:10 h:10\nPanel\n{\nstr Title = a  b\n}\nEmpty e\n{\n}\n}\n"
    "Second 2\n{\nk = v\n}\n";

TEST_F(FcbBinary, RoundTripsTheTextTree) {
  const std::string texts[] = {kSample, "", "a=1\nb=2\n", "N n\n{\nM m\n{\nO o\n{\nx=y\n}\n}\n}\n"};
  for (const std::string& t : texts) {
    FcfDocument fromText;
    ASSERT_TRUE(fromText.ParseText(t.data(), t.size()));
    std::vector<uint8_t> bin = Encode(t);
    FcfDocument fromBinary;
    ASSERT_TRUE(fromBinary.ParseBinary(bin.data(), bin.size())) << t;
    EXPECT_EQ(FcfDump(*fromBinary.GetRoot()), FcfDump(*fromText.GetRoot()));
  }
  EXPECT_TRUE(g_logLines.empty());
}

TEST_F(FcbBinary, LayoutOnTheWire) {
  FcbByteWriter w;
  w.Magic();
  w.Count(1);
  w.String("");
  w.String("k");
  w.String("");
  w.Count(0);
  std::vector<uint8_t>& b = w.Data();
  // Magic unmasked, little-endian; an empty string is only its four length bytes.
  EXPECT_EQ(std::vector<uint8_t>(b.begin(), b.begin() + 4), (std::vector<uint8_t>{0xD0, 0xB4, 0x7F, 0x6C}));
  // Magic, attribute count, an empty string, "k", another empty string and the child count: 25
  // bytes. An attribute is thus three strings, the key second and the value last.
  EXPECT_EQ(b.size(), 4u + 4 + 4 + 5 + 4 + 4);
  // Offset 16 is the first text byte: 4 for the magic, 4 for the count, 4 for the empty string and
  // 4 for the length of "k".
  EXPECT_EQ(b[4 + 4 + 4 + 4], static_cast<uint8_t>('k' ^ kFcbByteMask));
  FcfDocument doc;
  ASSERT_TRUE(doc.ParseBinary(b.data(), b.size()));
  ASSERT_EQ(doc.GetAttributeCount(), 1u);
  EXPECT_STREQ(doc.GetAttributeAt(0)->GetValue(), "");
  EXPECT_TRUE(doc.GetBool("K", true));  // empty value: the default
}

TEST_F(FcbBinary, MagicOnlyAndZeroCountsIsEmpty) {
  FcbByteWriter w;
  w.Magic();
  w.Count(0);
  w.Count(0);
  FcfDocument doc;
  EXPECT_TRUE(doc.ParseBinary(w.Data().data(), w.Data().size()));
  EXPECT_EQ(doc.GetAttributeCount() + doc.GetChildCount(), 0u);
}

TEST_F(FcbBinary, WrongMagicIsRejectedSilently) {
  std::vector<uint8_t> bin = Encode(kSample);
  for (int i = 0; i < 4; ++i) {
    std::vector<uint8_t> bad = bin;
    bad[i] ^= 0x01;
    FcfDocument doc;
    EXPECT_FALSE(doc.ParseBinary(bad.data(), bad.size()));
    EXPECT_EQ(doc.GetAttributeCount(), 0u);
  }
  FcfDocument doc;
  EXPECT_FALSE(doc.ParseBinary(bin.data(), 3));
  EXPECT_FALSE(doc.ParseBinary(nullptr, 0));
  EXPECT_TRUE(g_logLines.empty());
}

TEST_F(FcbBinary, EveryTruncationFailsCleanlyAndKeepsAPrefix) {
  std::vector<uint8_t> bin = Encode(kSample);
  FcfDocument full;
  ASSERT_TRUE(full.ParseBinary(bin.data(), bin.size()));
  const std::string whole = FcfDump(*full.GetRoot());
  // Starts at 4, as shorter cuts fail on the magic and log nothing. The file ends inside the
  // second root node, so every cut leaves at least that node incomplete; hence the strictly
  // smaller child count below.
  for (size_t n = 4; n < bin.size(); ++n) {
    // An exact-size copy, so the sanitizers see any read past the cut.
    std::vector<uint8_t> cut(bin.begin(), bin.begin() + static_cast<std::ptrdiff_t>(n));
    g_logLines.clear();
    FcfDocument doc;
    EXPECT_FALSE(doc.ParseBinary(cut.data(), cut.size())) << n;
    ASSERT_EQ(g_logLines.size(), 1u) << n;
    EXPECT_EQ(g_logLines[0].rfind("FcfDocument: ", 0), 0u);
    // Whatever was read is complete entries in stored order: the root's attributes are a prefix
    // of the full list and no half-read node is attached.
    const FcfNode* root = doc.GetRoot();
    ASSERT_LE(root->GetAttributeCount(), full.GetAttributeCount());
    for (size_t i = 0; i < root->GetAttributeCount(); ++i)
      EXPECT_STREQ(root->GetAttributeAt(i)->GetKey(), full.GetAttributeAt(i)->GetKey());
    EXPECT_LT(root->GetChildCount(), full.GetChildCount());
    for (size_t i = 0; i < root->GetChildCount(); ++i)
      EXPECT_EQ(FcfDump(*root->GetChildAt(i)), FcfDump(*full.GetChildAt(i)));
  }
}

TEST_F(FcbBinary, OutOfRangeCountsAndLengthsAreRefused) {
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
  };
  // Returns a copy of the bytes, since `Data` gives a reference into the local writer.
  auto build = [](auto fill) {
    FcbByteWriter w;
    w.Magic();
    fill(w);
    return w.Data();
  };
  // 0x40000000 nodes of at least 16 bytes each come to 2^34, which is 0 in 32 bits, so the size
  // check must not wrap. The child count is required even when it is zero.
  const Case cases[] = {
      {"huge attribute count", build([](FcbByteWriter& w) { w.Count(0xFFFFFFFFu); w.Count(0); })},
      {"attribute count one past", build([](FcbByteWriter& w) { w.Count(2); w.String("a"); w.String("b"); w.String("c"); w.Count(0); })},
      {"huge child count", build([](FcbByteWriter& w) { w.Count(0); w.Count(0x40000000u); })},
      {"string length past the end", build([](FcbByteWriter& w) { w.Count(1); w.Length(100); w.Bytes("abc"); })},
      {"name without its bytes", build([](FcbByteWriter& w) { w.Count(0); w.Count(1); w.Length(5); })},
      {"length 0xFFFFFFFF", build([](FcbByteWriter& w) { w.Count(1); w.Length(0xFFFFFFFFu); w.Bytes("xyz"); })},
      {"missing child count", build([](FcbByteWriter& w) { w.Count(0); })},
      {"short count", build([](FcbByteWriter& w) { w.Count(0); w.Data().push_back(1); })},
  };
  for (const Case& c : cases) {
    g_logLines.clear();
    FcfDocument doc;
    EXPECT_FALSE(doc.ParseBinary(c.bytes.data(), c.bytes.size())) << c.name;
    EXPECT_EQ(g_logLines.size(), 1u) << c.name;
  }
}

TEST_F(FcbBinary, CountsPastTheEndAreRefusedUpFrontCutListsKeepTheirCompleteItems) {
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    const char* tree;
    const char* reason;
  };
  auto build = [](auto fill) {
    FcbByteWriter w;
    w.Magic();
    fill(w);
    return w.Data();
  };
  auto attr = [](FcbByteWriter& w, const char* key) {
    w.String("");
    w.String(key);
    w.String("v");
  };
  auto node = [](FcbByteWriter& w, const char* name) {
    w.String("N");
    w.String(name);
    w.Count(0);
    w.Count(0);
  };
  // The least attribute is three empty strings, 12 bytes; the least node is two empty strings and
  // two counts, 16 bytes. In the first row three attributes need 36 bytes but 28 follow; in the
  // second three nodes need 48 but 41 follow. The reported offset is the position just after the
  // count.
  const Case cases[] = {
      // Counts of more items than the bytes left can hold are refused before any item is read.
      {"root attribute count past the end", build([&](FcbByteWriter& w) { w.Count(3); attr(w, "a"); attr(w, "b"); }), "", "count past the end of data at offset 8"},
      {"root child count past the end",
       build([&](FcbByteWriter& w) { w.Count(0); w.Count(3); node(w, "1"); node(w, "2"); w.String("N"); }),
       "", "count past the end of data at offset 12"},
      // Counts that fit: the items read whole before the cut are kept.
      {"root attributes cut in the last one",
       build([&](FcbByteWriter& w) {
         // The key length matters: 14 + 4 + 7 = 25 bytes cover the 24 that two attributes need, so
         // the count passes and reading fails at the missing value. A one-letter key would leave
         // 23 and be refused up front.
         w.Count(2);
         attr(w, "a");
         w.String("");
         w.String("key");
       }),
       "[|a|v]", "unexpected end of data"},
      {"root children cut in the last one",
       build([&](FcbByteWriter& w) {
         w.Count(0);
         // 18 + 14 = 32 bytes is exactly the least that two nodes need, so the count passes and
         // the second node breaks off before its child count.
         w.Count(2);
         node(w, "1");
         w.String("N");
         w.String("2");
         w.Count(0);
       }),
       "N/1{}", "unexpected end of data"},
      {"a child's own list",
       build([&](FcbByteWriter& w) {
         w.Count(0);
         w.Count(2);
         node(w, "1");
         w.String("N");
         w.String("2");
         w.Count(2);
         attr(w, "x");
       }),
       "N/1{}", "count past the end of data"},  // the half-read node is dropped whole
  };
  for (const Case& c : cases) {
    g_logLines.clear();
    FcfDocument doc;
    EXPECT_FALSE(doc.ParseBinary(c.bytes.data(), c.bytes.size())) << c.name;
    EXPECT_EQ(FcfDump(*doc.GetRoot()), c.tree) << c.name;
    ASSERT_EQ(g_logLines.size(), 1u) << c.name;
    EXPECT_NE(g_logLines[0].find(c.reason), std::string::npos) << g_logLines[0];
  }
}

// A chain of `depth` nested nodes below the root.
std::vector<uint8_t> Chain(int depth) {
  // Each pass writes the parent's child count, then the node's two strings and attribute count;
  // the count after the loop ends the innermost node. Depth 1 gives 0, 1, "N", "0", 0, 0 after the
  // magic.
  FcbByteWriter w;
  w.Magic();
  w.Count(0);
  for (int i = 0; i < depth; ++i) {
    w.Count(1);
    w.String("N");
    w.String(std::to_string(i));
    w.Count(0);
  }
  w.Count(0);
  return w.Data();
}

TEST_F(FcbBinary, NestingIsCapped) {
  // The root is not counted as a level: `kFcbMaxDepth` nodes below it still load, one more fails.
  std::vector<uint8_t> ok = Chain(kFcbMaxDepth);
  FcfDocument good;
  EXPECT_TRUE(good.ParseBinary(ok.data(), ok.size()));
  EXPECT_TRUE(g_logLines.empty());

  for (int depth : {kFcbMaxDepth + 1, 100000}) {
    std::vector<uint8_t> deep = Chain(depth);
    g_logLines.clear();
    FcfDocument doc;
    EXPECT_FALSE(doc.ParseBinary(deep.data(), deep.size()));
    // Every node of the chain is unfinished when the limit is hit, so all are dropped. The refusal
    // is logged once, not again for each enclosing level.
    EXPECT_EQ(doc.GetChildCount(), 0u);
    ASSERT_EQ(g_logLines.size(), 1u);
    EXPECT_NE(g_logLines[0].find("too deep"), std::string::npos);
  }
}

TEST_F(FcbBinary, WriterRefusesWhatTheReaderWouldRefuse) {
  std::string text;
  for (int i = 0; i < kFcbMaxDepth + 1; ++i) text += "N n\n{\n";
  std::vector<uint8_t> out{1, 2, 3};
  std::string error;
  EXPECT_FALSE(ConvertFcfToFcb(text, out, &error));
  EXPECT_NE(error.find("nested"), std::string::npos);
  // A failed conversion leaves the caller's buffer as it was.
  EXPECT_EQ(out, (std::vector<uint8_t>{1, 2, 3}));
  EXPECT_FALSE(ConvertFcfToFcb("}\n", out, &error));
}

TEST_F(FcbBinary, CorruptBytesNeverCrash) {
  // Flip each byte of a valid file in turn: every result is either a clean load or a refusal.
  std::vector<uint8_t> bin = Encode(kSample);
  // Begins behind the magic, which has its own test. The result of the parse is not checked,
  // because a flip inside a text may only change a character, while one in a count or length can
  // make the data run short.
  for (size_t i = 4; i < bin.size(); ++i) {
    for (uint8_t flip : {uint8_t{0x01}, uint8_t{0x80}, uint8_t{0xFF}}) {
      std::vector<uint8_t> bad = bin;
      bad[i] ^= flip;
      FcfDocument doc;
      doc.ParseBinary(bad.data(), bad.size());
    }
  }
}

}  // namespace
