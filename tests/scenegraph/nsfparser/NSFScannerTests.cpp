// The NSF scanner: token kinds, values and the priority of its patterns, line counting, the end
// of input and characters that belong to no token.
#include "tests/scenegraph/nsfparser/NSFTestSupport.h"

namespace {
using nsftest::Token;

// Scan sets the line to 1 and the error count to -1, resets the scanner, then collects tokens
// until NextToken returns zero or less. Characters that match no token go to stdout and are
// captured in out_, so a test can check tokens and echo from one call.
class NSFScannerTest : public nsftest::NSFTest {};

struct ScanCase {
  const char* text;
  std::vector<Token> tokens;
  // The text the scan is expected to write to stdout. Like the input it is a C string and cannot
  // hold a NUL, so that byte has a test of its own.
  const char* echoed;
};

// Neighbouring rows mark where one pattern gives way to another: "/ab" is a path, but "/a" is a
// slash and a string. Hex keeps its low 32 bits, so 0x123456789 gives 0x23456789. A version packs
// 0xFFFE, the major and the minor number, so V2.0 gives 0xFFFE0200.
TEST_F(NSFScannerTest, PatternsPickTheLongestMatchAndTheEarlierRule) {
  const ScanCase cases[] = {
      {"/ab", {{"PATH", "/ab"}}, ""},
      {"/a", {{"FORWARDSLASH", ""}, {"N_STRING", "a"}}, ""},
      {"a//b\nx", {{"N_STRING", "a"}, {"N_STRING", "x"}}, ""},
      {"a//bc", {{"PATH", "a//bc"}}, ""},
      {"Water.", {{"PATH", "Water."}}, ""},
      {"Shaders/Water.hlsl a/b/c.fx", {{"PATH", "Shaders/Water.hlsl"}, {"PATH", "a/b/c.fx"}}, ""},
      {"C:\\Shaders\\Water.hlsl",
       {{"N_STRING", "C"}, {"N_STRING", "Shaders"}, {"PATH", "Water.hlsl"}},
       ":\\\\"},
      {"0x", {{"N_STRING", "0x"}}, ""},
      {"0x1F 0X1f", {{"N_HEX", "0x0000001F"}, {"N_HEX", "0x0000001F"}}, ""},
      {"0x123456789", {{"N_HEX", "0x23456789"}}, ""},
      {"v1.1 V2.0", {{"N_VERSION", "0xFFFE0101"}, {"N_VERSION", "0xFFFE0200"}}, ""},
      {"-1.0", {{"N_FLOAT", "-1"}}, ""},
      {"- 1.0", {{"MINUS", ""}, {"N_FLOAT", "1"}}, ""},
      {"1e5 1.5e3 1.5e", {{"N_STRING", "1e5"}, {"N_FLOAT", "1500"}, {"PATH", "1.5e"}}, ""},
      {"123 +7 -8", {{"N_INT", "123"}, {"N_INT", "7"}, {"N_INT", "-8"}}, ""},
      {"PassMain Pass pass", {{"N_STRING", "PassMain"}, {"PASS", ""}, {"PASS", ""}}, ""},
      {"TRUEX True false", {{"N_STRING", "TRUEX"}, {"N_BOOL", "1"}, {"N_BOOL", "0"}}, ""},
      {"TEXF_GaussianQuad TEXF_QuassianQuad", {{"N_STRING", "TEXF_GaussianQuad"}, {"TEXF_GAUSSIANQUAD", ""}}, ""},
      {"vs_2_0 _ .5", {{"N_STRING", "vs_2_0"}, {"UNDERSCORE", ""}, {"N_INT", "5"}}, "."},
      {"GLOBALATTRIBUTES Global_Attributes", {{"N_STRING", "GLOBALATTRIBUTES"}, {"GLOBALATTRIBUTES", ""}}, ""},
      {"PDT_Short2N CM_Operator Source TSS_Constant",
       {{"PDT_NORMSHORT2", ""}, {"CMOPERATOR", ""}, {"TEXTURE_SOURCE", ""}, {"TSS_CONSTANT_DEPRECATED", ""}}, ""},
      {"\"a \"\"\" \"open", {{"N_QUOTE", "a "}, {"N_QUOTE", ""}, {"N_STRING", "open"}}, "\""},
      {"; # \x80", {}, ";#\x80"},
  };
  for (const ScanCase& c : cases) {
    EXPECT_EQ(Scan(c.text), c.tokens) << c.text;
    EXPECT_EQ(out_, c.echoed) << c.text;
  }
}

TEST_F(NSFScannerTest, OutOfRangeNumbersSaturate) {
  // Both integers lie beyond 32 bits and stop at the limits of int instead of wrapping.
  EXPECT_EQ(Scan("99999999999 -99999999999"),
            (std::vector<Token>{{"N_INT", "2147483647"}, {"N_INT", "-2147483648"}}));
  EXPECT_EQ(Scan("1.0e999 -1.0e999"), (std::vector<Token>{{"N_FLOAT", "inf"}, {"N_FLOAT", "-inf"}}));
  // Each version run saturates at 32 bits before it is shifted into place.
  EXPECT_EQ(Scan("v1.99999999999999999999"), (std::vector<Token>{{"N_VERSION", "0xFFFFFFFF"}}));
}

// The counter starts at 1. Two newlines inside a quote leave it there, two inside a block comment
// bring it to 3, and "\r\n" counts once.
TEST_F(NSFScannerTest, LinesCountNewlinesAndCommentsButNotQuotes) {
  Scan("\"one\ntwo\nthree\"");
  EXPECT_EQ(line_, 1);
  Scan("/* one\ntwo\nthree */ x");
  EXPECT_EQ(line_, 3);
  Scan("a // rest of line\nb\r\nc");
  EXPECT_EQ(line_, 3);
  // A line comment at the end of input still counts its line.
  Scan("a // no newline");
  EXPECT_EQ(line_, 2);
}

TEST_F(NSFScannerTest, ByteFFEndsTheInput) {
  std::string text = "NSFSHADER A";
  text += '\xFF';
  text += " PASS B";
  EXPECT_EQ(Scan(text), (std::vector<Token>{{"NSFSHADER", ""}, {"N_STRING", "A"}}));
}

TEST_F(NSFScannerTest, NulBytesAreEchoedAndLongTokensKeptWhole) {
  std::string text("a", 1);
  text += '\0';
  text += "b";
  EXPECT_EQ(Scan(text), (std::vector<Token>{{"N_STRING", "a"}, {"N_STRING", "b"}}));
  // The length is spelled out because a plain "\0" literal would convert to an empty string.
  EXPECT_EQ(out_, std::string(1, '\0'));
  std::string word(100000, 'w');
  std::vector<Token> tokens = Scan(word + " x");
  // Fatal on purpose, since the next check indexes the first token.
  ASSERT_EQ(tokens.size(), 2u);
  EXPECT_EQ(tokens[0].value.size(), word.size());
}

TEST_F(NSFScannerTest, UnterminatedBlockCommentCountsOneErrorAndEndsInput) {
  // The token before the comment is still delivered; the scan then stops at the end of the input.
  EXPECT_EQ(Scan("a /* never closed\n\n"), (std::vector<Token>{{"N_STRING", "a"}}));
  EXPECT_EQ(out_, "err: EOF in comment!\n");
  EXPECT_EQ(NSFParseContext::Get().m_iErrors, 0);  // -1 plus one error
}

}  // namespace
