#include <gtest/gtest.h>
#include <windows.h>

#include <cfloat>
#include <climits>

#include "platform/win32/TextConv.h"

namespace {

struct GbkCase {
  std::string gbk;
  std::u16string utf16;
};

// GBK bytes <-> UTF-16, both directions.
TEST(PlatformCodePage936, KnownCharactersRoundTrip) {
  const GbkCase cases[] = {
      {"\xD6\xD0\xCE\xC4", u"\u4E2D\u6587"},  // 中文
      {"A\xB0\xA1z", u"A\u554Az"},            // 啊, the first GB2312 character
      {"\x80", u"\u20AC"},                   // euro sign, single byte
      {"\x81\x40", u"\u4E02"},               // first GBK extension character
      {"", u""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(platform::GbkToUtf16(c.gbk), c.utf16) << c.gbk;
    EXPECT_EQ(platform::Utf16ToGbk(c.utf16), c.gbk);
  }
}

// Trail bytes that look like ASCII stay inside their character.
TEST(PlatformCodePage936, AsciiLookingTrailBytesStayInTheCharacter) {
  for (std::string s : {std::string("\x95\x5C"), std::string("\x81\x7C"), std::string("\xB1\x41"),
                        std::string("\x81\x5A")}) {
    std::u16string w = platform::GbkToUtf16(s);
    ASSERT_EQ(w.size(), 1u) << std::hex << int(static_cast<unsigned char>(s[1]));
    EXPECT_GE(w[0], 0x80);
    EXPECT_EQ(platform::Utf16ToGbk(w), s);
  }
}

TEST(PlatformCodePage936, InvalidBytesBecomeQuestionMarks) {
  const GbkCase cases[] = {
      {"\xFF", u"?"},           // never a character
      {"a\xD6", u"a?"},         // lone lead byte at the end
      {"\xD6 b", u"? b"},       // lead byte followed by a byte that cannot trail
      {"\xD6\x7F", u"?\x7F"},   // 0x7F is not a trail byte
      {"\xFF\xD6\xD0", u"?\u4E2D"},
  };
  for (const auto& c : cases) EXPECT_EQ(platform::GbkToUtf16(c.gbk), c.utf16);
}

TEST(PlatformCodePage936, MultiByteToWideCharSizesAndErrors) {
  const char* text = "\xD6\xD0\xCE\xC4!";
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0), 4);  // 2 characters, '!', terminator
  EXPECT_EQ(MultiByteToWideChar(936, 0, text, 2, nullptr, 0), 1);
  WCHAR buf[8] = {};
  ASSERT_EQ(MultiByteToWideChar(CP_ACP, 0, text, -1, buf, 8), 4);
  EXPECT_EQ(std::u16string(buf), u"\u4E2D\u6587!");

  WCHAR small[2] = {0x1234, 0x1234};
  SetLastError(0);
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, text, -1, small, 2), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_EQ(MultiByteToWideChar(1252, 0, text, -1, buf, 8), 0);  // unsupported code page
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, nullptr, -1, buf, 8), 0);
}

TEST(PlatformCodePage936, WideCharToMultiByteMarksUnmappableCharacters) {
  const WCHAR thai[] = u"a\u0E01b";
  BOOL used = FALSE;
  char out[16] = {};
  ASSERT_EQ(WideCharToMultiByte(CP_ACP, 0, thai, -1, out, sizeof out, nullptr, &used), 4);
  EXPECT_STREQ(out, "a?b");
  EXPECT_TRUE(used);

  used = TRUE;
  ASSERT_EQ(WideCharToMultiByte(CP_ACP, 0, u"\u4E2D", -1, out, sizeof out, nullptr, &used), 3);
  EXPECT_STREQ(out, "\xD6\xD0");
  EXPECT_FALSE(used);

  // a surrogate pair is one character, so one default character
  EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, u"\U0001F600", 2, out, sizeof out, "#", &used), 1);
  EXPECT_EQ(out[0], '#');

  char tiny[2];
  EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, u"\u4E2D", -1, tiny, 2, nullptr, nullptr), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
}

TEST(PlatformCodePageUtf8, RoundTripsAndReplacesInvalidSequences) {
  std::string utf8 = "\xE4\xB8\xAD\xF0\x9F\x98\x80z";  // 中, U+1F600, z
  EXPECT_EQ(platform::Utf8ToUtf16(utf8), u"\u4E2D\U0001F600z");
  EXPECT_EQ(platform::Utf16ToUtf8(u"\u4E2D\U0001F600z"), utf8);

  EXPECT_EQ(platform::Utf8ToUtf16("a\xC0\xAF" "b"), u"a\uFFFD\uFFFDb");  // overlong form
  EXPECT_EQ(platform::Utf8ToUtf16("\xE4\xB8"), u"\uFFFD");               // cut sequence
  EXPECT_EQ(platform::Utf8ToUtf16("\xED\xA0\x80"), u"\uFFFD\uFFFD\uFFFD");  // encoded surrogate
  EXPECT_EQ(platform::Utf16ToUtf8(std::u16string(1, char16_t(0xD800))), "\xEF\xBF\xBD");

  WCHAR buf[4];
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "\xE4\xB8\xAD", 3, buf, 4), 1);
  EXPECT_EQ(buf[0], 0x4E2D);
  EXPECT_EQ(platform::GbkToUtf8("\xD6\xD0"), "\xE4\xB8\xAD");
  EXPECT_EQ(platform::Utf8ToGbk("\xE4\xB8\xAD"), "\xD6\xD0");
}

TEST(PlatformCodePage936, LeadBytes) {
  const std::pair<int, bool> cases[] = {{0x00, false}, {0x5C, false}, {0x7F, false}, {0x80, false},
                                        {0x81, true},  {0xB0, true},  {0xFE, true},  {0xFF, false}};
  for (auto [b, lead] : cases) {
    EXPECT_EQ(IsDBCSLeadByte(static_cast<BYTE>(b)) != FALSE, lead) << b;
    EXPECT_EQ(IsDBCSLeadByteEx(CP_ACP, static_cast<BYTE>(b)) != FALSE, lead) << b;
  }
  EXPECT_EQ(GetACP(), 936u);
}

}  // namespace

namespace {

TEST(PlatformWideCrt, Wcstol) {
  struct Case {
    const char16_t* text;
    int base;
    LONG value;
    int consumed;
  };
  const Case cases[] = {
      {u"42px", 10, 42, 2},        {u"  -7", 10, -7, 4},          {u"abc", 10, 0, 0},
      {u"", 10, 0, 0},             {u"+", 10, 0, 0},              {u"0x1F", 16, 31, 4},
      {u"0x1F", 0, 31, 4},         {u"017", 0, 15, 3},            {u"99999999999", 10, INT32_MAX, 11},
      {u"-2147483648", 10, INT32_MIN, 11}, {u"-2147483649", 10, INT32_MIN, 11}, {u"\x4E2D" u"1", 10, 0, 0},
  };
  for (const Case& c : cases) {
    char16_t* end = nullptr;
    EXPECT_EQ(wcstol(c.text, &end, c.base), c.value);
    EXPECT_EQ(end - c.text, c.consumed);
  }
}

TEST(PlatformWideCrt, WcstodAndTowlower) {
  char16_t* end = nullptr;
  const char16_t* text = u" 1.5e2x";
  EXPECT_EQ(wcstod(text, &end), 150.0);
  EXPECT_EQ(end - text, 6);
  text = u"-.5\x4E2D";
  EXPECT_EQ(wcstod(text, &end), -0.5);
  EXPECT_EQ(end - text, 3);
  text = u"x";
  EXPECT_EQ(wcstod(text, &end), 0.0);
  EXPECT_EQ(end, text);
  EXPECT_EQ(towlower(u'Q'), u'q');
  EXPECT_EQ(towlower(u'\x00C4'), u'\x00C4');  // ASCII letters only
  EXPECT_EQ(towlower(u'['), u'[');
}

TEST(PlatformWideCrt, Swscanf) {
  float x = -1, y = -1;
  EXPECT_EQ(swscanf(u"12, 30", u"%f,%f", &x, &y), 2);
  EXPECT_EQ(x, 12.0f);
  EXPECT_EQ(y, 30.0f);
  x = y = -1;
  EXPECT_EQ(swscanf(u"3", u"%f,%f", &x, &y), 1);
  EXPECT_EQ(x, 3.0f);
  EXPECT_EQ(y, -1.0f);
  EXPECT_EQ(swscanf(u",3", u"%f,%f", &x, &y), 0);
  EXPECT_EQ(swscanf(u"", u"%f,%f", &x, &y), EOF);
  EXPECT_EQ(swscanf(u"   ", u"%f", &x), EOF);
  long long v = 0;
  EXPECT_EQ(swscanf(u"-1", u"%lld", &v), 1);
  EXPECT_EQ(v, -1);
  EXPECT_EQ(swscanf(u"99999999999999999999", u"%lld", &v), 1);
  EXPECT_EQ(v, INT64_MAX);
  EXPECT_EQ(swscanf(u"-99999999999999999999", u"%lld", &v), 1);
  EXPECT_EQ(v, INT64_MIN);
  int i = 0;
  EXPECT_EQ(swscanf(u"7 8", u"%d %d", &i, &i), 2);
  EXPECT_EQ(i, 8);
  double d = 0;
  EXPECT_EQ(swscanf(u"1e300", u"%lf", &d), 1);
  EXPECT_EQ(d, 1e300);
  EXPECT_EQ(swscanf(u"1e300", u"%f", &x), 1);
  EXPECT_EQ(x, FLT_MAX);
}

}  // namespace
