// kdxgen: schemas it refuses, and what it derives from the ones it accepts.
#include <gtest/gtest.h>

#include <string>

#include "lib_src/kdx/KdxCodec.h"
#include "tools/kdxgen/KdxSchema.h"

namespace {

std::string Lib(const std::string& body) { return "<metalib name=\"t\" version=\"1\">\n" + body + "</metalib>\n"; }

// Every schema must be refused with its own message and with the place in the form "t.xml:line:".
// The checks do not stop the loop, so one run reports all the cases that fail.
TEST(KdxGen, RefusesBrokenSchemasWithTheLine) {
  struct Case {
    std::string schema;
    const char* message;
    int line;
  };
  const std::string item = "<struct name=\"I\"><entry name=\"a\" type=\"int\"/></struct>\n";
  const Case cases[] = {
      {"<metalib name=\"t\">\n<struct name=\"S\">\n<entry name=\"a\" type=\"int\"/>", "unterminated", 3},
      {Lib("<struct name=\"S\"><entry name=\"a\" type=\"nosuch\"/></struct>\n"), "unknown type nosuch", 2},
      {Lib("<struct name=\"S\"><entry name=\"a\" type=\"LATER\"/></struct>\n" + item), "unknown type LATER", 2},
      {Lib("<struct name=\"S\"><entry name=\"a\" type=\"int\" count=\"3\" refer=\"n\"/>"
           "<entry name=\"n\" type=\"int\"/></struct>\n"),
       "refer n names no earlier integer field", 2},
      {Lib("<struct name=\"S\"><entry name=\"n\" type=\"float\"/>"
           "<entry name=\"a\" type=\"int\" count=\"3\" refer=\"n\"/></struct>\n"),
       "refer n", 2},
      {Lib("<union name=\"U\"><entry name=\"a\" type=\"int\" id=\"1\"/></union>\n"
           "<struct name=\"S\"><entry name=\"u\" type=\"U\"/></struct>\n"),
       "a union entry needs select", 3},
      {Lib("<union name=\"U\">\n<entry name=\"a\" type=\"int\"/>\n<entry name=\"b\" type=\"int\"/></union>\n"),
       "more than one member without an id", 2},
      {Lib("<union name=\"U\">\n<entry name=\"a\" type=\"int\" minid=\"1\" maxid=\"5\"/>\n"
           "<entry name=\"b\" type=\"int\" id=\"5\"/></union>\n"),
       "overlap", 4},
      {Lib("<struct name=\"S\"><entry name=\"s\" type=\"string\"/>\n<entry name=\"a\" type=\"int\"/></struct>\n"),
       "a string without size must be the last entry", 3},
      {Lib("<struct name=\"S\" sizeinfo=\"len\"><entry name=\"s\" type=\"string\" size=\"4\"/>"
           "<entry name=\"len\" type=\"int\"/></struct>\n"),
       "follows a variable-size entry", 2},
      {Lib("<struct name=\"S\"><entry name=\"a\" type=\"int\" count=\"0\"/></struct>\n"), "count must be at least 1", 2},
      {Lib("<struct name=\"S\"><entry name=\"a\" type=\"int\" count=\"NO_MACRO\"/></struct>\n"),
       "not a number or macro: NO_MACRO", 2},
      {Lib("<table name=\"S\"/>\n"), "unknown element <table>", 2},
      {Lib("<struct name=\"S\">\n<entry name=\"a\" type=\"int\" refere=\"n\"/></struct>\n"),
       "unknown attribute refere of <entry>", 3},
      {Lib("<struct name=\"S\"><entry name=\"a\" type=\"int\"/><entry name=\"a\" type=\"int\"/></struct>\n"),
       "given twice", 2},
      {Lib(item + item), "defined twice", 3},
      {Lib("<struct name=\"S\"><entry name=\"a\" type=\"int\" pointer=\"true\"/></struct>\n"),
       "pointer entries are not supported", 2},
      {Lib("<struct name=\"S\"><entry name=\"a\" type=\"string\" size=\"2\" default=\"abc\"/></struct>\n"),
       "default longer than the string", 2},
      {Lib("<struct name=\"S\" version=\"2\"><entry name=\"a\" type=\"int\" version=\"1\"/></struct>\n"),
       "older than its record", 2},
      {Lib("<union name=\"U\"/>\n"), "union U has no members", 2},
      {Lib("<union name=\"U\"><entry name=\"x\" type=\"int\" id=\"1\"/></union>\n"
           "<struct name=\"S\"><entry name=\"s\" type=\"int\"/>\n<entry name=\"u\" type=\"U\" select=\"s\" sizeinfo=\"x\"/></struct>\n"),
       "sizeinfo x names no integer field before the union", 4},
  };
  for (const Case& c : cases) {
    // The schema comes as text, so no file is read; "t.xml" is the name that errors carry.
    const kdxgen::Result r = kdxgen::Generate(c.schema, "t.xml", "t.h");
    EXPECT_FALSE(r.ok) << c.message;
    EXPECT_NE(r.error.find(c.message), std::string::npos) << r.error;
    EXPECT_NE(r.error.find("t.xml:" + std::to_string(c.line) + ":"), std::string::npos) << r.error;
  }
}

// The same schema is generated twice, first refused and then accepted, so the option alone makes
// the difference.
TEST(KdxGen, DepthLimitUnlessDisabled) {
  std::string body = "<struct name=\"L1\"><entry name=\"v\" type=\"int\"/></struct>\n";
  // Each struct holds the one before it. L1 has only an integer and counts as one level, so L32
  // reaches the limit of 32 and L33 is the first to pass it, which is why the message must name
  // L33.
  for (int i = 2; i <= 33; ++i) {
    body += "<struct name=\"L" + std::to_string(i) + "\"><entry name=\"c\" type=\"L" + std::to_string(i - 1) +
            "\"/></struct>\n";
  }
  const kdxgen::Result strict = kdxgen::Generate(Lib(body), "t.xml", "t.h");
  EXPECT_FALSE(strict.ok);
  EXPECT_NE(strict.error.find("L33 nests deeper than 32 levels"), std::string::npos) << strict.error;
  kdxgen::Options loose;
  loose.checkDepth = false;
  EXPECT_TRUE(kdxgen::Generate(Lib(body), "t.xml", "t.h", loose).ok);
}

// One small schema is followed into all three results: the header text, the source text and the
// binary image.
TEST(KdxGen, HeaderDeclaresPackedStructsWithLayoutChecks) {
  const kdxgen::Result r = kdxgen::Generate(Lib("<macro name=\"N\" value=\"0x10\"/>\n"
                                                "<macro name=\"D\" value=\"010\"/>\n"
                                                "<macro name=\"M\" value=\"-0x2\"/>\n"
                                                "<struct name=\"S\"><entry name=\"a\" type=\"tinyint\"/>"
                                                "<entry name=\"b\" type=\"int\" count=\"N\"/>"
                                                "<entry name=\"s\" type=\"string\" size=\"N\" count=\"2\"/></struct>\n"),
                                            "t.xml", "t.h");
  // Stops here on a refusal, so the error is shown instead of a row of failed searches in an empty
  // header.
  ASSERT_TRUE(r.ok) << r.error;
  // The prefix 0x makes the value hexadecimal, so 0x10 is 16; the same macro then sizes both b and
  // s below.
  EXPECT_NE(r.header.find("inline constexpr int32_t N = 16;"), std::string::npos);
  EXPECT_NE(r.header.find("inline constexpr int32_t D = 10;"), std::string::npos) << "decimal, not octal";
  // The sign stands before the prefix and must survive the hexadecimal reading.
  EXPECT_NE(r.header.find("inline constexpr int32_t M = -2;"), std::string::npos);
  EXPECT_NE(r.header.find("#pragma pack(push, 1)"), std::string::npos);
  EXPECT_NE(r.header.find("  int32_t b[16];"), std::string::npos);
  // The count is the outer dimension and the string size the inner one: two strings of 16
  // characters each.
  EXPECT_NE(r.header.find("  char s[2][16];"), std::string::npos);
  // Packed to one byte there is no padding: a takes 1 byte, b 16 times 4 = 64, so s starts at 65;
  // its 2 times 16 = 32 bytes bring the total to 97.
  EXPECT_NE(r.header.find("static_assert(sizeof(tagS) == 97"), std::string::npos);
  EXPECT_NE(r.header.find("static_assert(offsetof(tagS, s) == 65"), std::string::npos);
  // The header name given to Generate is what the source includes, so it has to match the file the
  // header is saved under.
  EXPECT_NE(r.source.find("#include \"t.h\""), std::string::npos);

  // The image is usable as it is.
  LPKDXMETA s = KdxCodec::FindMeta(reinterpret_cast<LPKDXLIB>(r.image.data()), "S");
  ASSERT_NE(s, nullptr);
  // The codec's size from the image must agree with the sizeof asserted in the header, or the
  // structs and the metadata would describe different layouts.
  EXPECT_EQ(KdxCodec::GetMetaHostSize(s), 97);
}

}  // namespace
