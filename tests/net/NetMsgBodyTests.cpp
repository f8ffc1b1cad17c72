/*
 * Builds message bodies over small byte arrays and compares what Text, TextView and Copy give back
 * with literal results. One table drives the text cases, and both readers run on each row at
 * offset 0, so the two must agree. The copy test fills its output with 0xEE first, which tells a
 * byte left alone from one set to zero.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "net/NetMsgBody.h"

namespace {

// Text fields read as a handler reads them: up to the zero byte, within the field and the body,
// whole double-byte characters only.
TEST(NetMsgBodyTest, TextKeepsWholeCharactersWithinTheFieldAndTheBody) {
  struct Case {
    const char* name;
    // Rows with a zero byte pass an explicit length, as a string built from the bare literal would
    // end at that zero.
    std::string bytes;  // the body from the field on
    size_t field;
    std::string text;
  };
  const Case cases[] = {
      {"plain", std::string("name\0zz", 7), 8, "name"},
      {"pair kept", std::string("a\xB0\xA1\0", 4), 8, "a\xB0\xA1"},
      {"lone lead before the zero", std::string("a\xB0\0", 3), 8, "a"},
      {"no zero: the field's full width", "abcdefghij", 8, "abcdefgh"},
      {"no zero, a pair ends the field", "abcdef\xB0\xA1", 8, "abcdef\xB0\xA1"},
      {"no zero, a lone lead ends the field", "abcdefg\xB0\xA1", 8, "abcdefg"},
      {"pairs then a lone lead", std::string("\xB0\xA1\xB0\xA1\xB0\0", 6), 8, "\xB0\xA1\xB0\xA1"},
      {"trail in the lead range", std::string("\xB0\xB0\xB0\xB0\0", 5), 8, "\xB0\xB0\xB0\xB0"},
      {"low trail, then lead", std::string("\xB0\x41\xB0\0", 4), 8, "\xB0\x41"},
      {"body ends mid-field", "ab\xB0", 8, "ab"},
      {"empty field", std::string("\0abc", 4), 8, ""},
  };
  for (const Case& c : cases) {
    const NetMsgBody body(c.bytes.data(), int(c.bytes.size()));
    EXPECT_EQ(body.Text(0, c.field), c.text) << c.name;
    EXPECT_EQ(std::string(body.TextView(0, c.field)), c.text) << c.name;
  }
  const NetMsgBody body("abc", 3);
  // An offset equal to the body length and a field of width zero both read as empty text.
  EXPECT_EQ(body.Text(3, 8), "");
  EXPECT_EQ(body.Text(0, 0), "");
}

TEST(NetMsgBodyTest, CopyZerosWhatTheBodyDoesNotHold) {
  const uint8_t bytes[] = {1, 2, 3, 4};
  const NetMsgBody body(bytes, 4);
  uint8_t out[6];
  std::memset(out, 0xEE, sizeof out);
  body.Copy(2, out, sizeof out);
  const uint8_t tail[] = {3, 4, 0, 0, 0, 0};
  EXPECT_EQ(0, std::memcmp(out, tail, sizeof out));
  std::memset(out, 0xEE, sizeof out);
  body.Copy(9, out, sizeof out);
  const uint8_t none[6] = {};
  EXPECT_EQ(0, std::memcmp(out, none, sizeof out));
  std::memset(out, 0xEE, sizeof out);
  // The body covers the 4 bytes asked for, so the last two keep 0xEE.
  body.Copy(0, out, 4);
  const uint8_t whole[] = {1, 2, 3, 4, 0xEE, 0xEE};
  EXPECT_EQ(0, std::memcmp(out, whole, sizeof out));
}

}  // namespace
