/*
 * Checks the project's own shader container: writing, reading, size peeking, body decoding and the
 * mapping from profile names to version tokens. Most tests start from SampleBlob(), write it to
 * bytes, patch single words with PutWord() and look at the status the reader gives. The reader
 * sorts bad input into three kinds: bytes that end too soon, bytes that are not this format, and
 * bytes of this format that contradict themselves. The order of its checks therefore matters as
 * much as the checks.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/d3d9/ShaderBlob.h"

namespace {

using namespace platform::d3d9;

// A valid vertex shader blob with some of everything the format stores. The version token and the
// profile text must agree, or WriteShaderBlob() returns nothing and the tests built on this blob
// fail at the start.
ShaderBlob SampleBlob() {
  ShaderBlob b;
  b.version = 0xFFFE0200;
  b.profile = "vs_2_0";
  b.entry = "main";
  // Pairs of usage and usage index, in the form the draw tests build from D3DDECLUSAGE values.
  b.inputs = {{0, 0}, {3, 0}, {5, 1}};
  b.outputs = {{0, 0}, {5, 0}};
  ShaderConstant world;
  world.name = "g_World";
  world.registerSet = 2;
  // Four registers from 4 occupy 4 to 7, so the next constant starts at 8 and the two do not
  // overlap.
  world.registerIndex = 4;
  world.registerCount = 4;
  world.parameterClass = 3;
  world.parameterType = 3;
  world.rows = world.columns = 4;
  world.elements = 1;
  ShaderConstant tint;
  tint.name = "tint";
  tint.registerSet = 2;
  tint.registerIndex = 8;
  tint.registerCount = 1;
  tint.parameterClass = 1;
  tint.parameterType = 3;
  tint.rows = 1;
  tint.columns = 3;
  tint.elements = 1;
  // Twelve bytes: 1 row of 3 columns at 4 bytes each. The other constant has no default, so both
  // cases go through the round trip.
  tint.defaultValue = {0, 0, 128, 63, 0, 0, 0, 0, 0, 0, 0, 0};
  b.constants = {world, tint};
  // Five bytes on purpose. The length is not a multiple of 4, so the writer has to pad, and the
  // reader has to give back 5 bytes and not 8.
  b.body = {1, 2, 3, 4, 5};
  return b;
}

// Copies the bytes, so the offset need not be aligned, and reads them in the machine's byte order.
// There is no range check: at + 4 must not go past the end.
uint32_t Word(const std::vector<uint8_t>& bytes, size_t at) {
  uint32_t v;
  std::memcpy(&v, bytes.data() + at, 4);
  return v;
}

// Overwrites four bytes in place and leaves the length alone. It has the same precondition as
// Word().
void PutWord(std::vector<uint8_t>& bytes, size_t at, uint32_t v) { std::memcpy(bytes.data() + at, &v, 4); }

TEST(PlatformD3D9ShaderBlob, RoundTripsAndStartsWithTheVersionToken) {
  ShaderBlob blob = SampleBlob();
  std::vector<uint8_t> bytes = WriteShaderBlob(blob);
  ASSERT_FALSE(bytes.empty());
  EXPECT_EQ(bytes.size() % 4, 0u);
  EXPECT_EQ(Word(bytes, 0), 0xFFFE0200u);
  // The word at 8 holds the size of the whole blob, header and end token included. The peek below
  // must give the same number.
  EXPECT_EQ(Word(bytes, 8), bytes.size());
  EXPECT_EQ(Word(bytes, bytes.size() - 4), kShaderBlobEndToken);
  EXPECT_EQ(PeekShaderBlobSize(bytes.data(), bytes.size()), bytes.size());
  ShaderBlob back;
  ASSERT_EQ(ReadShaderBlob(bytes.data(), bytes.size(), back), ShaderBlobStatus::kOk);
  EXPECT_EQ(back, blob);
  EXPECT_TRUE(back.IsVertexShader());
  // Extra bytes after the blob are not its business.
  bytes.resize(bytes.size() + 8, 0xEE);
  // The declared size bounds the read, not the buffer length, so a caller may pass a longer
  // buffer.
  EXPECT_EQ(ReadShaderBlob(bytes.data(), bytes.size(), back), ShaderBlobStatus::kOk);
}

TEST(PlatformD3D9ShaderBlob, EveryTruncationIsRefusedWithoutTouchingTheOutput) {
  std::vector<uint8_t> bytes = WriteShaderBlob(SampleBlob());
  for (size_t n = 0; n < bytes.size(); ++n) {
    // A copy of exactly n bytes, so that AddressSanitizer sees any read past them.
    std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<long>(n));
    // The marker shows whether a failed read wrote to the output. A reader that filled fields as
    // it went would overwrite entry and fail here.
    ShaderBlob out;
    out.entry = "untouched";
    ShaderBlobStatus status = ReadShaderBlob(cut.data(), cut.size(), out);
    // Cutting short must win over the other statuses at each length, including 0, where not even
    // the version token is there.
    EXPECT_EQ(status, ShaderBlobStatus::kTruncated) << n;
    EXPECT_EQ(out.entry, "untouched");
    // Without a whole header there is no size to report, and 0 stands for that.
    if (n < kShaderBlobHeaderBytes) {
      EXPECT_EQ(PeekShaderBlobSize(cut.data(), cut.size()), 0u) << n;
    }
  }
}

TEST(PlatformD3D9ShaderBlob, ForeignAndCorruptBytes) {
  const std::vector<uint8_t> good = WriteShaderBlob(SampleBlob());
  // at and value name the word to overwrite. Two rows ignore them and are recognised by their text
  // in the loop, because their patch depends on the blob's length. Renaming such a row alone would
  // send it to the plain branch: "end token missing" would then put 0 over the version token.
  struct Case {
    const char* what;
    size_t at;
    uint32_t value;
    ShaderBlobStatus expected;
  } cases[] = {
      {"real bytecode: version token then an instruction", 4, 0x00000001, ShaderBlobStatus::kForeign},
      {"not a version token", 0, 0x12345678, ShaderBlobStatus::kForeign},
      {"shader model 4 token", 0, 0xFFFE0400, ShaderBlobStatus::kForeign},
      {"another format version", 12, 3, ShaderBlobStatus::kForeign},
      {"size not a multiple of 4", 8, 0, ShaderBlobStatus::kCorrupt},
      {"profile disagrees with the token", 0, 0xFFFF0200, ShaderBlobStatus::kCorrupt},
      {"profile text longer than allowed", 16, 300, ShaderBlobStatus::kCorrupt},
      {"end token missing", 0, 0, ShaderBlobStatus::kCorrupt},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> bytes = good;
    if (std::string(c.what) == "size not a multiple of 4") {
      // The real size is a multiple of 4, so taking 2 off cannot be one: 200 would become 198. It
      // is also smaller than the buffer, which keeps the expected answer from being kTruncated.
      PutWord(bytes, 8, static_cast<uint32_t>(bytes.size() - 2));
    } else if (std::string(c.what) == "end token missing") {
      PutWord(bytes, bytes.size() - 4, 0);
    } else {
      PutWord(bytes, c.at, c.value);
    }
    ShaderBlob out;
    EXPECT_EQ(ReadShaderBlob(bytes.data(), bytes.size(), out), c.expected) << c.what;
  }
  // A declared size larger than what is there.
  std::vector<uint8_t> bytes = good;
  // Adding 4 keeps the size a multiple of 4, so the only thing wrong is that the last four bytes
  // are absent.
  PutWord(bytes, 8, static_cast<uint32_t>(bytes.size() + 4));
  ShaderBlob out;
  EXPECT_EQ(ReadShaderBlob(bytes.data(), bytes.size(), out), ShaderBlobStatus::kTruncated);
}

TEST(PlatformD3D9ShaderBlob, FirstFormatBodiesReadAsEstimatesOnly) {
  ShaderBlob blob = SampleBlob();
  blob.body = {7, 0, 0, 0};  // the first format's body: the estimate alone
  std::vector<uint8_t> bytes = WriteShaderBlob(blob);
  // The word at 12 is the format number; 1 makes this a blob of the first format. ReadShaderBody()
  // is not told that number, and a bare four-byte body is refused at the end of this test, so the
  // reader has to hand the old body on in a form ReadShaderBody() accepts.
  PutWord(bytes, 12, 1);
  ShaderBlob out;
  ASSERT_EQ(ReadShaderBlob(bytes.data(), bytes.size(), out), ShaderBlobStatus::kOk);
  ShaderBody body;
  ASSERT_TRUE(ReadShaderBody(out.body, body));
  EXPECT_EQ(body.kind, ShaderCodeKind::kEstimate);
  EXPECT_EQ(body.estimate, 7u);
  EXPECT_TRUE(body.payload.empty());

  const char text[] = "float4 main() : COLOR { return 1; }";
  // sizeof counts the closing zero of the literal, so 1 is taken off and the payload is the text
  // alone.
  blob.body = MakeShaderBody(ShaderCodeKind::kHlsl, 3, text, sizeof text - 1);
  bytes = WriteShaderBlob(blob);
  ASSERT_EQ(ReadShaderBlob(bytes.data(), bytes.size(), out), ShaderBlobStatus::kOk);
  ASSERT_TRUE(ReadShaderBody(out.body, body));
  EXPECT_EQ(body.kind, ShaderCodeKind::kHlsl);
  EXPECT_EQ(body.estimate, 3u);
  EXPECT_EQ(std::string(body.payload.begin(), body.payload.end()), text);
  // Short bodies and unknown kinds are refused.
  EXPECT_FALSE(ReadShaderBody({1, 0, 0, 0}, body));
  // A null pointer with length 0 is a body with an empty payload, so only the kind, 9, is at fault
  // here.
  EXPECT_FALSE(ReadShaderBody(MakeShaderBody(static_cast<ShaderCodeKind>(9), 0, nullptr, 0), body));
}

TEST(PlatformD3D9ShaderBlob, CountsAreBoundedByTheBytesPresent) {
  ShaderBlob blob = SampleBlob();
  blob.inputs.clear();
  blob.outputs.clear();
  blob.constants.clear();
  blob.body.clear();
  std::vector<uint8_t> bytes = WriteShaderBlob(blob);
  // Header 16, profile 4 + 8, entry 4 + 4: the input count sits at 36.
  ASSERT_EQ(Word(bytes, 36), 0u);
  ShaderBlob out;
  // 60 and 65 lie on either side of the limit. A count under it is believed and then runs out of
  // bytes; a count over it is refused as corrupt without looking further.
  PutWord(bytes, 36, 60);  // within the cap, but the bytes are not there
  EXPECT_EQ(ReadShaderBlob(bytes.data(), bytes.size(), out), ShaderBlobStatus::kTruncated);
  PutWord(bytes, 36, 65);  // past the cap
  EXPECT_EQ(ReadShaderBlob(bytes.data(), bytes.size(), out), ShaderBlobStatus::kCorrupt);
  // The input count goes back to 0 first. Otherwise the reader would stop there, or look for the
  // later counts at other offsets. With no inputs and no outputs the counts sit at 36, 40 and 44.
  PutWord(bytes, 36, 0);
  PutWord(bytes, 44, 0xFFFFFFFF);  // constant count
  EXPECT_EQ(ReadShaderBlob(bytes.data(), bytes.size(), out), ShaderBlobStatus::kCorrupt);
  PutWord(bytes, 44, 4000);
  EXPECT_EQ(ReadShaderBlob(bytes.data(), bytes.size(), out), ShaderBlobStatus::kTruncated);
}

TEST(PlatformD3D9ShaderBlob, WriterRefusesWhatTheFormatCannotHold) {
  ShaderBlob base = SampleBlob();
  // The writer reports refusal by returning an empty vector. The lambda takes its blob by value,
  // so base stays as it was for the final check.
  auto refused = [](ShaderBlob b) { return WriteShaderBlob(b).empty(); };
  ShaderBlob b = base;
  b.profile = std::string(256, 'x');
  EXPECT_TRUE(refused(b));
  // Starting again from base leaves one edit in force at a time, so each refusal belongs to its
  // own edit.
  b = base;
  b.profile = "vs_3_0";  // disagrees with 2.0
  EXPECT_TRUE(refused(b));
  b = base;
  b.inputs.push_back({14, 0});
  EXPECT_TRUE(refused(b));
  b = base;
  b.constants[0].registerSet = 4;
  EXPECT_TRUE(refused(b));
  b = base;
  b.constants[0].registerIndex = 70000;
  EXPECT_TRUE(refused(b));
  // The unedited blob is accepted, which shows that the refusals come from the edits.
  EXPECT_FALSE(refused(base));
}

TEST(PlatformD3D9ShaderBlob, ProfileVersions) {
  // The high half is FFFE for vertex and FFFF for pixel shaders, followed by a byte each for major
  // and minor version: "vs_1_1" gives 0xFFFE0101. The letter profiles "vs_2_a" and "ps_2_b" both
  // get minor version 1. A name that is not known, shader model 4 included, gives 0.
  EXPECT_EQ(ShaderVersionFromProfile("vs_1_1"), 0xFFFE0101u);
  EXPECT_EQ(ShaderVersionFromProfile("vs_2_a"), 0xFFFE0201u);
  EXPECT_EQ(ShaderVersionFromProfile("vs_3_0"), 0xFFFE0300u);
  EXPECT_EQ(ShaderVersionFromProfile("ps_1_4"), 0xFFFF0104u);
  EXPECT_EQ(ShaderVersionFromProfile("ps_2_b"), 0xFFFF0201u);
  EXPECT_EQ(ShaderVersionFromProfile("ps_3_0"), 0xFFFF0300u);
  EXPECT_EQ(ShaderVersionFromProfile("vs_4_0"), 0u);
  EXPECT_EQ(ShaderVersionFromProfile(""), 0u);
}

}  // namespace
