/*
 * Parses short texts straight from memory into FcfDocument and compares the resulting tree, as
 * printed by FcfDump, with an expected string. ParseText adds to the root of the document it is
 * called on, so the cases build a fresh document each unless adding is what they check. Later
 * tests query a parsed document through its typed getters and check how file names get their
 * extension. No file source is mounted, and the tests can run in any order.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "engine/config/FcfDocument.h"
#include "tests/engine/config/FcfDump.h"

namespace {

// An empty tree means that the text is accepted but adds nothing, which differs from a failed
// parse.
struct GrammarCase {
  const char* name;
  std::string text;
  std::string tree;  // FcfDump of the root's content
};

// The place of '=' picks the form: after one token it gives key and value, after two with a third
// following it gives kind, key and value. A node needs a header line and then a brace alone on its
// line. In "open without header pushes nothing" the second '{' opens no node, so the single '}'
// closes N and z=1 lands in the root.
TEST(FcfText, Grammar) {
  const GrammarCase cases[] = {
      {"plain attribute", "Key=Value\n", "[|Key|Value]"},
      {"blanks around =", "Key = Value\n", "[|Key|Value]"},
      {"value keeps inner blanks", "Key = a  b\n", "[|Key|a  b]"},
      {"value keeps later =", "k = a=b c\n", "[|k|a=b c]"},
      {"value stops at trailing blanks", "k = v  \t\n", "[|k|v]"},
      {"kinded attribute", "int Width = 100\n", "[int|Width|100]"},
      {"kinded, multi-word value", "str Title = hello big world\n", "[str|Title|hello big world]"},
      {"= before first token", "= a b\n", "[|a|b]"},
      {"two tokens, = after both", "a b =\n", "[|a|b]"},
      {"= at third token", "a b = c\n", "[a|b|c]"},
      {"= after third token", "a b c = d\n", ""},
      {"lone =", "=\n", ""},
      {"one token and =", "Key =\n", ""},
      {"comment swallows value", "Color = #FF0000\n", ""},
      {"comment after value", "Color = Red # note\n", "[|Color|Red]"},
      {"comment inside token", "Co#lor = Red\nk=v\n", "[|k|v]"},
      {"three words", "a b c\n", ""},
      {"node", "Window Main\n{\nk=v\n}\n", "Window/Main{[|k|v]}"},
      {"node, one-token header", "Window\n{\n}\n", "Window/{}"},
      {"header and brace on one line", "Window Main {\nk=v\n", "[|k|v]"},
      {"brace as name", "Window {\n{\nk=v\n}\n", "Window/{{[|k|v]}"},
      {"open without header pushes nothing", "N n\n{\n{\nk=v\n}\nz=1\n", "[|z|1]N/n{[|k|v]}"},
      {"header replaced before open", "A a\nB b\n{\n}\n", "B/b{}"},
      {"pending header dropped at end", "A a\n", ""},
      {"unclosed node kept", "N n\n{\nk=v\n", "N/n{[|k|v]}"},
      {"nesting and order", "a=1\nP p\n{\nb=2\nC c\n{\n}\nD d\n{\nx=y\n}\n}\nz=3\n",
       "[|a|1][|z|3]P/p{[|b|2]C/c{}D/d{[|x|y]}}"},
      {"last line without break lost", "a=1\nb=2", "[|a|1]"},
      {"CR LF breaks", "a=1\r\nN n\r\n{\r\nb=2\r\n}\r\n", "[|a|1]N/n{[|b|2]}"},
      {"tabs separate", "\tint\tW\t=\t5\n", "[int|W|5]"},
      {"comment to LF across CR", "a = 1 # x\rb = 2\nc = 3\n", "[|a|1][|c|3]"},
      {"comment without LF resumes after #", "a = 1 #\rb=2\r", "[|a|1][|b|2]"},
      {"gbk bytes are token bytes", "名字 = 墨川\n", "[|名字|墨川]"},
      {"empty file", "", ""},
      {"only blanks and comments", "  \n# x\n\t\n", ""},
  };
  for (const GrammarCase& c : cases) {
    FcfDocument doc;
    EXPECT_TRUE(doc.ParseText(c.text.data(), c.text.size())) << c.name;
    // The dump prints a node's attributes before its children, so "[|z|3]" precedes "P/p" although
    // z=3 is parsed last. How attributes and nodes interleave in the text is not checked.
    EXPECT_EQ(FcfDump(*doc.GetRoot()), c.tree) << c.name;
  }
}

// The last text fails because '{' without a header opens nothing, which leaves '}' with no node to
// close.
TEST(FcfText, StrayCloseFailsTheParse) {
  const char* texts[] = {"}\n", "a=1\n}\n", "N n\n{\n}\n}\n", "{\n}\n"};
  for (const char* t : texts) {
    FcfDocument doc;
    EXPECT_FALSE(doc.ParseText(t, std::strlen(t))) << t;
  }
  // A close brace that is not alone on its line is not a close line.
  FcfDocument ok;
  EXPECT_TRUE(ok.ParseText("} x\n", 4));
}

TEST(FcfText, TokenLimitPerLine) {
  // 130 tokens after "k =": the value ends with the 128th recorded token.
  std::string line = "k =";
  // Each word carries its own position in the line: "k" is token 1, so "t2" is token 2 and "t128"
  // is the last one recorded.
  for (int i = 2; i <= 130; ++i) line += " t" + std::to_string(i);
  line += "\n";
  FcfDocument doc;
  ASSERT_TRUE(doc.ParseText(line.data(), line.size()));
  ASSERT_EQ(doc.GetAttributeCount(), 1u);
  std::string value = doc.GetAttributeAt(0)->GetValue();
  EXPECT_EQ(value.substr(0, 3), "t2 ");
  EXPECT_EQ(value.substr(value.size() - 5), " t128");
}

TEST(FcfText, TextsLiveInTheDocumentAndSurviveLaterParses) {
  FcfDocument doc;
  std::string first = "a = one\n";
  ASSERT_TRUE(doc.ParseText(first.data(), first.size()));
  // The length stays the same, so the string's storage is overwritten in place and an attribute
  // still pointing into it would show x's.
  first.assign(first.size(), 'x');  // the document keeps its own copy
  std::string second = "b = two\n";
  ASSERT_TRUE(doc.ParseText(second.data(), second.size()));
  EXPECT_EQ(FcfDump(*doc.GetRoot()), "[|a|one][|b|two]");
}

// The nodes are never closed, so each header opens inside the node before it, 200000 levels deep.
// FcfDump is not used here because it recurses once per level.
TEST(FcfText, DeepNestingIsFreedWithoutRecursion) {
  std::string text;
  const int depth = 200000;
  for (int i = 0; i < depth; ++i) text += "N n\n{\n";
  auto doc = std::make_unique<FcfDocument>();
  ASSERT_TRUE(doc->ParseText(text.data(), text.size()));
  EXPECT_EQ(doc->GetChildCount(), 1u);
  // Freeing happens inside the test body. A destructor that recursed per level could exhaust the
  // stack here and end the whole test program.
  doc.reset();
}

TEST(FcfDocumentLookups, RootAndNodeGetters) {
  const std::string text =
      "One = 1\nUpper = TRUE\nEmpty =\nNum = 12abc\nBad = abc\nF = 2.5\nFBad = abc\n"
      "Dup = first\ndup = second\nName = 墨川\n"
      "Panel p\n{\nWidth = 640\nwidth = 1\n}\n";
  FcfDocument doc;
  ASSERT_TRUE(doc.ParseText(text.data(), text.size()));
  EXPECT_TRUE(doc.GetBool("One", false));
  // A value that is present but not recognised as true gives false, not the default.
  EXPECT_FALSE(doc.GetBool("Upper", true));
  EXPECT_TRUE(doc.GetBool("Missing", true));
  EXPECT_EQ(doc.GetInt("Num", 5), 12);
  EXPECT_EQ(doc.GetInt("Bad", 5), 5);
  EXPECT_EQ(doc.GetInt("num", 5), 12);  // keys match in any letter case
  EXPECT_FLOAT_EQ(doc.GetFloat("F", 5.0f), 2.5f);
  // Unlike GetInt, which returns its default for "abc", GetFloat returns 0 when the key exists
  // without a number. The default of 5 is kept for a missing key.
  EXPECT_EQ(doc.GetFloat("FBad", 5.0f), 0.0f);
  EXPECT_EQ(doc.GetFloat("Missing", 5.0f), 5.0f);
  EXPECT_EQ(doc.GetText("DUP", "d"), "first");
  EXPECT_EQ(doc.GetText("Missing", "d"), "d");
  EXPECT_EQ(doc.GetText("Missing", nullptr), "");
  EXPECT_EQ(doc.GetText("Name", ""), "墨川");

  ASSERT_EQ(doc.GetChildCount(), 1u);
  EXPECT_EQ(doc.GetChildAt(1), nullptr);
  EXPECT_EQ(doc.GetAttributeAt(99), nullptr);
  FcfNode* panel = doc.GetChildAt(0);
  EXPECT_STREQ(panel->GetType(), "Panel");
  // Both "Width" and "width" match, and the first in the text wins, hence 640 and not 1.
  EXPECT_EQ(panel->GetInt("WIDTH", 0), 640);
  EXPECT_EQ(panel->FindChild("Num"), nullptr);  // attributes of other nodes are not searched
  EXPECT_EQ(panel->FindChild(nullptr), nullptr);
  // "Empty =" is one token and an '=': no attribute. Empty values come from the binary form.
  EXPECT_EQ(doc.GetRoot()->FindChild("Empty"), nullptr);
  // An empty value yields the default passed in.
  EXPECT_TRUE(FcfAttribute("", "k", "").ToBool(true));
  EXPECT_FALSE(FcfAttribute("", "k", "").ToBool(false));
  EXPECT_STREQ(doc.GetRoot()->GetType(), "__FCF_DOCUMENT__");
  EXPECT_STREQ(doc.GetRoot()->GetName(), "__FCF_ROOT_NODE__");
}

TEST(FcfDocumentNames, ReplaceExtension) {
  // Only a dot after the last separator starts an extension, so "a.b\\c" keeps its folder name and
  // gains ".fcb". Forward slashes come out as backslashes.
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"Data/Config/GeFileFolders", "Data\\Config\\GeFileFolders.fcb"},
      {"x.fcf", "x.fcb"},
      {"a.b\\c", "a.b\\c.fcb"},
      {"a.b/c.d", "a.b\\c.fcb"},
      {"dir\\", "dir\\.fcb"},
      {"\x81\x5C" "a", "\x81\x5C" "a.fcb"},  // a trail byte 0x5C is not a separator
      {"", ".fcb"},
  };
  for (const Case& c : cases) EXPECT_EQ(FcfDocument::ReplaceExtension(c.in, "fcb"), c.out) << c.in;
}

}  // namespace
