/*
 * Checks the conversions between values and text and a printf-style formatter that compares each
 * conversion with the kind of its argument. The parsers read fields in a fixed order and keep what
 * they had when a mismatch stops them. The formatter returns a string or fills a fixed buffer; the
 * buffer forms differ in how they report text that does not fit, so callers cannot swap them
 * freely.
 */
#include <gtest/gtest.h>

#include "engine/util/GeFormat.h"
#include "engine/util/GeValueText.h"

namespace {

TEST(GeValueText, BoolRulesDifferBetweenWindowAndConfigForms) {
  // Both forms take "true" and "True" but not "TRUE". Only the config form takes "1", and it uses
  // its default for empty text alone: "yes" is false even with a default of true.
  struct Case {
    const char* text;
    bool window;     // TextToBool
    bool configDef;  // ConfigTextToBool with default true
  } cases[] = {
      {"true", true, true}, {"True", true, true}, {"TRUE", false, false}, {"1", false, true},
      {"0", false, false},  {"yes", false, false}, {"", false, true},     {" true", false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TextToBool(c.text), c.window) << c.text;
    EXPECT_EQ(ConfigTextToBool(c.text, true), c.configDef) << c.text;
  }
  EXPECT_FALSE(TextToBool(nullptr));
  EXPECT_EQ(BoolToText(true), "true");
  EXPECT_EQ(BoolToText(false), "false");
}

TEST(GeValueText, ConfigNumbers) {
  struct Case {
    const char* text;
    int32_t i;
    float f;
  } cases[] = {
      {"12abc", 12, 12.0f}, {"abc", -7, 0.0f}, {"  -42", -42, -42.0f}, {"+8", 8, 8.0f},
      {"3.75", 3, 3.75f},   {"", -7, 0.0f},    {"-", -7, 0.0f},        {"4294967297", 1, 4294967297.0f},
  };
  // The integer default of -7 appears only when no digits are found; trailing text is ignored. The
  // float form has no default and gives 0. 4294967297 is 2^32 + 1 and wraps to 1.
  for (const Case& c : cases) {
    EXPECT_EQ(ConfigTextToInt(c.text, -7), c.i) << c.text;
    EXPECT_FLOAT_EQ(ConfigTextToFloat(c.text), c.f) << c.text;
  }
}

TEST(GeValueText, NumbersToText) {
  EXPECT_EQ(IntToText(-2147483647 - 1), "-2147483648");
  EXPECT_EQ(UIntToText(4294967295u), "4294967295");
  // Written with six significant digits, so the inexact float value still reads as 0.1.
  EXPECT_EQ(FloatToText(0.1f), "0.1");
  EXPECT_EQ(FloatToText(1e20f), "1e+20");
}

TEST(GeValueText, ShapeParsersStopAtFirstMismatch) {
  // The missing y is not an error; it stays 0.
  GePoint p = GePointHelper::StringToPoint("x:1.5");
  EXPECT_FLOAT_EQ(p.x, 1.5f);
  EXPECT_FLOAT_EQ(p.y, 0.0f);
  p = GePointHelper::StringToPoint("  \tx:1 y:2");
  EXPECT_FLOAT_EQ(p.x, 1.0f);
  EXPECT_FLOAT_EQ(p.y, 2.0f);
  p = GePointHelper::StringToPoint(nullptr);
  EXPECT_EQ(p.x, 0.0f);

  // The fields are all present but in the wrong order, so parsing stops at the first one and
  // everything stays 0.
  GeRect r = GeRectHelper::StringToRect("y:1 x:2 w:3 h:4");
  EXPECT_EQ(r.x + r.y + r.w + r.h, 0.0f);
  r = GeRectHelper::StringToRect("x:1 y:2 w:3 h:4");
  EXPECT_FLOAT_EQ(r.h, 4.0f);
  // Stops at "q": x and y are kept, and h stays 0 although its own text is well formed.
  r = GeRectHelper::StringToRect("x:1 y:2 q:3 h:4");
  EXPECT_FLOAT_EQ(r.y, 2.0f);
  EXPECT_FLOAT_EQ(r.w, 0.0f);
  EXPECT_FLOAT_EQ(r.h, 0.0f);

  GeSize s = GeSizeHelper::StringToSize(" w:640 h:480.5");
  EXPECT_FLOAT_EQ(s.w, 640.0f);
  EXPECT_FLOAT_EQ(s.h, 480.5f);
  GePoint3 q = GePoint3Helper::StringToPoint3("x:-1 y:2e3 z:0.25");
  EXPECT_FLOAT_EQ(q.y, 2000.0f);
  EXPECT_FLOAT_EQ(q.z, 0.25f);
}

TEST(GeValueText, ShapesRoundTripThroughText) {
  EXPECT_EQ(ToText(GePoint{1.5f, -2}), "x:1.5 y:-2");
  EXPECT_EQ(ToText(GeSize{640, 480}), "w:640 h:480");
  EXPECT_EQ(ToText(GeRect{1, 2, 3, 4.25f}), "x:1 y:2 w:3 h:4.25");
  // 0.5 * 255 = 127.5 is cut to 7F, not rounded to 80. The components are not written in member
  // order, which would give FF7F00FF.
  EXPECT_EQ(ToText(GeColor{1, 0.5f, 0, 1}), "FFFF7F00");
  EXPECT_EQ(GePoint3Helper::Point3ToString(GePoint3{0, 1, 2}), "x:0 y:1 z:2");
  GeRect big{-3.4e38f, 3.4e38f, -1.17549435e-38f, 123456789.0f};
  EXPECT_EQ(GeRectHelper::RectToString(big), "x:-3.4e+38 y:3.4e+38 w:-1.17549e-38 h:1.23457e+08");
  GeRect back = GeRectHelper::StringToRect(GeRectHelper::RectToString(big).c_str());
  EXPECT_FLOAT_EQ(back.x, -3.4e38f);
  EXPECT_FLOAT_EQ(back.h, 123457000.0f);  // six significant digits
}

TEST(GeFormat, ConversionsMatchArgumentKinds) {
  // A typed null pointer, so that the formatter sees a text argument that is null.
  const char* nullText = nullptr;
  // Length modifiers narrow the value: %hd turns 70000 into 70000 - 65536 = 4464. An unsupported
  // conversion such as %n or %q is copied without using up an argument, so the 3 in "%n%d" still
  // reaches %d.
  struct Case {
    std::string got, want;
  } cases[] = {
      {GeFormat("error code(%d)", 10061), "error code(10061)"},
      {GeFormat("%d %u %x %X %o", -1, 4294967295u, 255, 255u, 8), "-1 4294967295 ff FF 10"},
      {GeFormat("%d", 4294967295u), "-1"},                 // int is 32-bit
      {GeFormat("%lld %I64d", int64_t{1} << 40, int64_t{-5}), "1099511627776 -5"},
      {GeFormat("%hd %hhu", 70000, 257), "4464 1"},
      {GeFormat("%5.2f|%-6s|%6s|%e", 3.14159, "ab", "cd", 1.0), " 3.14|ab    |    cd|1.000000e+00"},
      {GeFormat("%s and %s", std::string("a"), std::string_view("b")), "a and b"},
      {GeFormat("%s", nullText), "(null)"},
      {GeFormat("%c%c", 'o', 'k'), "ok"},
      {GeFormat("100%%"), "100%"},
      {GeFormat("%*d|%-*d|", 4, 7, 3, 1), "   7|1  |"},
      {GeFormat("%.3s", "abcdef"), "abc"},
      // A negative '*' precision counts as none; a bare '.' is precision 0.
      {GeFormat("%.*f|%.*d|%.*s", -1, 3.5, -2, 0, -1, "abc"), "3.500000|0|abc"},
      {GeFormat("%.f|%.d", 3.7, 5), "4|5"},
      // Mismatched or missing arguments are copied literally and never read.
      {GeFormat("%s", 5), "%s"},
      {GeFormat("%d", "text"), "%d"},
      {GeFormat("%f", 2), "%f"},
      {GeFormat("[var%d] and %s"), "[var%d] and %s"},
      {GeFormat("%n%d", 3), "%n3"},
      {GeFormat("%d %s %d", 1, "x"), "1 x %d"},
      {GeFormat("trailing %"), "trailing %"},
      {GeFormat("%q%d", 1), "%q1"},
      {GeFormat("%Lf", 1.0), "1.000000"},  // long double is double on the target
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want);
  // A pointer takes 16 characters, even when null.
  EXPECT_EQ(GeFormat("%p", static_cast<void*>(nullptr)).size(), 16u);
}

TEST(GeFormat, HugeWidthIsBounded) {
  // The padding is limited, but the number itself is kept at the right end.
  std::string s = GeFormat("%999999999d", 1);
  EXPECT_LE(s.size(), 1024u);
  EXPECT_EQ(s.back(), '1');
}

TEST(GeFormat, BoundedOutputCutsOnCharacterBoundary) {
  // "中文" is D6 D0 CE C4 in code page 936.
  char buf[6];
  // Returns the bytes written without the terminator: 1 + 4 = 5, which with the zero fills all
  // six.
  EXPECT_EQ(GeFormatToBuffer(buf, sizeof buf, "a中文", nullptr, 0), 5);
  EXPECT_STREQ(buf, "a\xD6\xD0\xCE\xC4");
  char small[5];
  GeFormatArg arg = GeFormatArg::From("中文");
  // Four bytes of text would fit, but the fourth is the first half of a character, so three are
  // kept. The result is -1 and the cut text stays usable.
  EXPECT_EQ(GeFormatToBuffer(small, sizeof small, "a%s", &arg, 1), -1);
  EXPECT_STREQ(small, "a\xD6\xD0");  // never half a character
  // This form leaves an empty string when the text does not fit, not a cut one. Five characters
  // and the zero need six bytes; "1234" below fits exactly.
  EXPECT_FALSE(GeFormatBounded(small, sizeof small, "%s", "12345"));
  EXPECT_STREQ(small, "");
  EXPECT_TRUE(GeFormatBounded(small, sizeof small, "%d", 1234));
  EXPECT_STREQ(small, "1234");

  char b256[256];
  std::string longText(300, 'x');
  // A cut is not reported as -1 here: the result is the length stored, 255 of 300.
  EXPECT_EQ(FormatTo256(b256, "%s", longText), 255);
  EXPECT_EQ(std::string(b256), std::string(255, 'x'));
  EXPECT_EQ(FormatTo256(b256, "n=%d", 12), 4);

  // Sixteen bytes: fifteen characters and the zero, cut on a character boundary.
  char b16[16];
  EXPECT_EQ(FormatInto16(b16, "P%d", 3), 2);
  EXPECT_STREQ(b16, "P3");
  EXPECT_EQ(FormatInto16(b16, "%s", longText), 15);
  EXPECT_EQ(std::string(b16), std::string(15, 'x'));
  // The eighth character would need bytes 15 and 16, but only 15 are free, so seven characters
  // remain. The buffer was full of 'x' before, so the zero at index 14 was written by this call.
  EXPECT_EQ(FormatInto16(b16, "%s", "\xD6\xD0\xCE\xC4\xD6\xD0\xCE\xC4\xD6\xD0\xCE\xC4\xD6\xD0\xCE\xC4"), 14);
  EXPECT_EQ(b16[14], '\0');
  EXPECT_STREQ(b16 + 0, std::string("\xD6\xD0\xCE\xC4\xD6\xD0\xCE\xC4\xD6\xD0\xCE\xC4\xD6\xD0").c_str());
  // Conversions without a matching argument stay literal.
  EXPECT_EQ(FormatInto16(b16, "%s%n"), 4);
  EXPECT_STREQ(b16, "%s%n");
}

}  // namespace
