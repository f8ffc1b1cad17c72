// The game layer's text helpers: the shared buffer, formats from data kept safe, bounded GBK cuts,
// and the small parsing helpers.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/session/GameTextHelpers.h"
#include "GameSource/ZQGameLib/session/UIStringTable.h"
#include "GameSource/ZQGameLib/tables/GeData.h"
#include "lauxlib.h"
#include "tests/support/RecordingScriptModule.h"

namespace {

// Checks the text helpers byte by byte, mostly with tables of cases run by one loop. FormatTemp
// and IntToTemp answer with a pointer into one shared buffer, so their text lasts only until the
// next such call, while IntToString and FormatUIStringTableText hand out texts of their own.
// FormatInto, CopyIntoBuffer and CopyTextField write to the caller's array and stay within its
// size. The string-table test first defines the Lua functions, then creates the table, and
// destroys it before it ends.
TEST(GameTextHelpers, TheTempFormsShareOneBuffer) {
  const char* first = FormatTemp("%d", 1);
  const char* second = FormatTemp("%d", 2);
  EXPECT_EQ(first, second);
  EXPECT_STREQ(first, "2");
  EXPECT_EQ(IntToTemp(-7), GetTempText());
  EXPECT_STREQ(GetTempText(), "-7");
  // The shared buffer's own text as an argument.
  FormatTemp("ab");
  EXPECT_STREQ(FormatTemp("%s-%s", GetTempText(), GetTempText()), "ab-ab");
  EXPECT_STREQ(ExtractBetween(FormatTemp("[%d]", 9), "[", "]"), "9");
  const std::string owned = IntToString(2147483647);
  FormatTemp("x");
  EXPECT_EQ(owned, "2147483647");
}

// Every format gets the same single argument, the int 5. A conversion that does not fit it stays
// in the text as written and does not use it up: in "%n%d" the "%n" is left alone and "%d" still
// prints 5.
TEST(GameTextHelpers, FormatsFromDataNeverReadMissingOrMismatchedArguments) {
  struct Case {
    const char* format;
    std::string expected;
  };
  const Case cases[] = {
      {"%d and %s", "5 and %s"},  // no text argument: literal
      {"%s", "%s"},              // the int is not a text
      {"%n%d", "%n5"},           // %n is never written
      {"%x%%", "5%"},
      {"", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(std::string(FormatTemp(c.format, 5)), c.expected) << c.format;
    char buffer[kTempTextSize];
    // The result is the length of the text without its closing zero, so "%x%%" gives 2 for "5%".
    EXPECT_EQ(FormatInto(buffer, c.format, 5), static_cast<int>(c.expected.size())) << c.format;
    EXPECT_EQ(std::string(buffer), c.expected) << c.format;
  }
  EXPECT_STREQ(FormatTemp(nullptr, 5), "");
  // With no buffer nothing is written and the length is 0.
  EXPECT_EQ(FormatInto(nullptr, "%d", 5), 0);
}

// 4095 bytes and the closing zero fill 4096. The GBK text is 4094 bytes plus a two-byte character,
// one byte too many, so the result is 4094 bytes long; keeping half of the character would leave a
// broken last byte.
TEST(GameTextHelpers, LongTextsAreCutAt4095BytesOnACharacterBoundary) {
  const std::string ascii(5000, 'a');
  EXPECT_EQ(std::string(FormatTemp("%s", ascii.c_str())).size(), 4095u);
  // A double-byte character that would straddle the limit is dropped whole.
  const std::string gbk = std::string(4094, 'a') + "\xD6\xD0";
  EXPECT_EQ(std::string(FormatTemp("%s", gbk.c_str())), std::string(4094, 'a'));
  char buffer[kTempTextSize];
  // Returns the length after the cut, not the length the full text would have had, unlike
  // snprintf.
  EXPECT_EQ(FormatInto(buffer, "%s", gbk.c_str()), 4094);
  CopyIntoBuffer(buffer, ascii.c_str());
  EXPECT_EQ(std::string(buffer).size(), 4095u);
  CopyIntoBuffer(buffer, gbk.c_str());
  EXPECT_EQ(std::string(buffer), std::string(4094, 'a'));
  // A null source leaves the buffer as it was, whereas CopyTextField empties its buffer.
  CopyIntoBuffer(buffer, nullptr);  // nothing
  EXPECT_EQ(std::string(buffer), std::string(4094, 'a'));
  CopyIntoBuffer(nullptr, "x");
}

TEST(GameTextHelpers, UIStringsOutsideTheTableFormatNull) {
  // The answer is a readable text and not a null pointer, so a caller can show or copy it as it
  // is.
  for (int32_t index : {-1, 211, 100000}) EXPECT_STREQ(FormatUIString(index, 3), "(null)") << index;
}

TEST(GameTextHelpers, TableTextsFormatThroughTheCheckedFormatterIntoOwnedTexts) {
  RecordingScriptModule scripts;
  // The table's texts come from these Lua functions, so they are defined before it is created.
  // Lua's escapes are decimal: \214\208 are the bytes D6 D0, a two-byte character placed right at
  // the cut.
  ASSERT_EQ(0, luaL_dostring(GeScriptModuleLuaImpl::Instance()->GetLuaState(),
      "function GetStringTableSize() return 211 end\n"
      "local t = {[5] = '%s 级 %d', [6] = string.rep('a', 4094) .. '\\214\\208', [7] = '%s%s%n%d',"
      " [8] = string.rep('b', 4000) .. '%s'}\n"
      "function LoadStringTables(i) return t[i] or ('s' .. i) end\n"));
  CreateUIStringTable();
  ASSERT_NE(GetUIStringTable(), nullptr);
  // A marker in the shared buffer: if table formatting went through that buffer, the text would be
  // gone at the end.
  FormatTemp("keep");
  // All texts are made while the array is filled, before the first comparison, so results sharing
  // one storage would overwrite each other and fail.
  struct Case {
    const char* what;
    std::string text;
    std::string expected;
  } cases[] = {
      {"an argument is never a format", FormatUIStringTableText(5, "%n%s", 3), "%n%s 级 3"},
      {"missing or mismatched arguments stay literal", FormatUIStringTableText(7, "x"), "x%s%n%d"},
      {"below the table", FormatUIStringTableText(-1, 1), "(null)"},
      {"above the table", FormatUIStringTableText(211, 1), "(null)"},
      {"cut to 4095 bytes before a split character", FormatUIStringTableText(6), std::string(4094, 'a')},
      {"a long argument cut as well", FormatUIStringTableText(8, std::string(500, 'c').c_str()),
       std::string(4000, 'b') + std::string(95, 'c')},
  };
  // In the first case "%n%s" is put in as plain text and not read as a format again. In the last,
  // 4000 bytes of text leave room for 95 of the 500 in the argument.
  for (const Case& c : cases) EXPECT_EQ(c.text, c.expected) << c.what;
  // Each result is its own text: the shared buffer keeps what it held.
  EXPECT_STREQ(GetTempText(), "keep");
  DestroyUIStringTable();
  // Index 5 worked above, so here it is the missing table and not the index that gives "(null)".
  EXPECT_EQ(FormatUIStringTableText(5, "a", 1), "(null)");
}

TEST(GameTextHelpers, TextCopiesKeepToTheirBuffers) {
  char wide[520], chat[2048], limited[512];
  const std::string longText = std::string(3000, 'a');
  // 518 bytes and a two-byte character make 520, which leaves no room for the closing zero in a
  // buffer of 520.
  const std::string gbkAtEdge = std::string(518, 'a') + "\xD6\xD0";  // the character would need byte 519
  struct Case {
    const char* what;
    char* buffer;
    // Held as a function and run in the loop, because several cases write to the same buffer and
    // would overwrite each other if they ran while the array is filled.
    std::function<void()> copy;
    std::string expected;
  } cases[] = {
      {"520: at most 519 bytes", wide, [&] { CopyTextField(wide, longText.c_str()); }, std::string(519, 'a')},
      {"520: a character is not split", wide, [&] { CopyTextField(wide, gbkAtEdge.c_str()); }, std::string(518, 'a')},
      {"2048: at most 2047 bytes", chat, [&] { CopyTextField(chat, longText.c_str()); }, std::string(2047, 'a')},
      {"512 with a count", limited, [&] { CopyTextField(limited, longText.c_str(), 10); }, std::string(10, 'a')},
      {"512 with a count beyond it", limited, [&] { CopyTextField(limited, longText.c_str(), 5000); },
       std::string(511, 'a')},
      {"a null text empties the buffer", wide, [&] { CopyTextField(wide, nullptr); }, ""},
  };
  for (const Case& c : cases) {
    // Old content in front, so a copy that does nothing cannot pass; for the null text it proves
    // that the buffer was really emptied.
    std::memset(c.buffer, 'x', 16);
    c.copy();
    EXPECT_EQ(std::string(c.buffer), c.expected) << c.what;
  }
  char hour[128], minute[128];
  const int32_t values[2] = {-7, 2147483647};
  WriteDecimalPair(values, hour, minute);
  EXPECT_STREQ(hour, "-7");
  EXPECT_STREQ(minute, "2147483647");
  // A null pair still writes both buffers, as "0", so no old number stays in them.
  WriteDecimalPair(nullptr, hour, minute);
  EXPECT_STREQ(hour, "0");
  EXPECT_STREQ(minute, "0");
  // A record's text field: a null text as "", each set counted.
  struct Record : GeData {
    std::string name = "old";
    void SetName(const char* text) { SetTextField(name, text); }
  } record;
  record.SetName(nullptr);
  EXPECT_EQ(record.name, "");
  record.SetName("名");
  EXPECT_EQ(record.name, "名");
  // Two calls, two changes: the one with a null text counts as well.
  EXPECT_EQ(record.GetChangeCount(), 2u);
}

TEST(GameTextHelpers, ExtractBetweenTrimAndSplit) {
  struct Extract {
    const char* text;
    const char* open;
    const char* close;
    const char* expected;
  };
  const Extract extracts[] = {
      {"a[b]c", "[", "]", "b"},     {"a]b[c", "[", "]", ""},    {"a[bc", "[", "]", ""},
      {"[]", "[", "]", ""},         {"<x><y>", "<", ">", "x"},  {"\xB5\x5B[k]", "[", "]", "k"},  // 0x5B as a trail byte
  };
  // The closing mark is looked for after the opening one, so "a]b[c" gives nothing. In the GBK
  // case the byte 5B belongs to a character; taking it for "[" would give "[k" and not "k".
  for (const Extract& e : extracts) EXPECT_STREQ(ExtractBetween(e.text, e.open, e.close), e.expected) << e.text;
  EXPECT_STREQ(ExtractBetween(nullptr, "[", "]"), "");

  struct Trim {
    const char* text;
    const char* suffix;
    const char* expected;
  };
  const Trim trims[] = {{"name..", ".", "name"}, {"abab", "ab", ""}, {"abcab", "ab", "abc"}, {"a", "abc", "a"}, {"x", "", "x"}};
  for (const Trim& t : trims) {
    std::string text = t.text;
    // Cuts the suffix for as long as the text ends with it, so "abab" becomes empty. An empty
    // suffix fits every end and so must leave the text alone, or the trimming would never stop.
    TrimRepeatedSuffix(text, t.suffix);
    EXPECT_EQ(text, t.expected) << t.text;
  }

  // Each character of the second argument is a separator by itself, and two in a row give an empty
  // piece between them.
  EXPECT_EQ(SplitString("a,b;;c", ",;"), (std::vector<std::string>{"a", "b", "", "c"}));
  EXPECT_TRUE(SplitString(nullptr, ",").empty());
}

TEST(GameTextHelpers, BalancedTags) {
  struct Case {
    const char* text;
    bool balanced;
  };
  const Case cases[] = {{"", true},      {"plain", true},   {"<a>text</a>", true}, {"<a", false},
                        {"a>", false},   {"<<a>>", false},  {"\xD6\xD0<b>\xCE\xC4", true}};
  // Equal numbers of brackets are not enough: "<<a>>" has two of each and still fails, as a tag
  // may not open inside another.
  for (const Case& c : cases) EXPECT_EQ(HasBalancedTags(c.text), c.balanced) << c.text;
}

TEST(GameTextHelpers, YawDegreesAndVectorLookUps) {
  // The angle is that of atan2(y, x) plus 90 degrees: +x gives 90, +y 180, -x 270, and -y gives 0,
  // not 360.
  EXPECT_FLOAT_EQ(GetYawDegrees(GePoint3{1.0f, 0.0f, 0.0f}), 90.0f);
  EXPECT_NEAR(GetYawDegrees(GePoint3{0.0f, 1.0f, 0.0f}), 180.0f, 1e-4);
  EXPECT_NEAR(GetYawDegrees(GePoint3{-1.0f, 0.0f, 0.0f}), 270.0f, 1e-4);
  EXPECT_NEAR(GetYawDegrees(GePoint3{0.0f, -1.0f, 0.0f}), 0.0f, 1e-4);

  int a = 1, b = 2;
  const std::vector<int*> v = {&a, &b};
  EXPECT_EQ(PointerVectorAt(v, 1), &b);
  // An index equal to the size is already outside; it and a negative one give null instead of
  // reading past the vector.
  EXPECT_EQ(PointerVectorAt(v, 2), nullptr);
  EXPECT_EQ(PointerVectorAt(v, -1), nullptr);
}

}  // namespace
