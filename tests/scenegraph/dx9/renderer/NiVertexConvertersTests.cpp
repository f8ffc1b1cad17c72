/*
 * Feeds hand-packed source bytes to one vertex converter at a time and checks both the returned
 * byte count and the whole destination buffer. A Case row holds a request and its outcome; RunCase
 * turns it into a NiVertexConversion over a buffer filled with 0xCC, so a byte the converter
 * leaves alone stays recognisable. The first test is mostly about values and layout, the second
 * about requests that don't fit their buffers, which must return 0 and leave the fill intact. Rows
 * share no state, so they can be added or reordered freely.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "scenegraph/dx9/renderer/NiVertexConverters.h"

namespace {

namespace vc = NiVertexConverters;
using Bytes = std::vector<uint8_t>;
using C = NiVertexConversion;

// Copies each value's bytes in the machine's own order with no gaps between them. Expected bytes
// written out by hand therefore assume little-endian: 1.0f appears as 00 00 80 3F.
template <class T>
Bytes Pack(std::initializer_list<T> values) {
  Bytes out(values.size() * sizeof(T));
  size_t at = 0;
  for (T v : values) {
    std::memcpy(out.data() + at, &v, sizeof v);
    at += sizeof v;
  }
  return out;
}
// These wrappers fix the element type, so a plain list such as {1, 2} becomes two 4-byte floats
// here and two 2-byte values in I16.
Bytes F(std::initializer_list<float> v) { return Pack<float>(v); }
Bytes I16(std::initializer_list<int16_t> v) { return Pack<int16_t>(v); }
Bytes U16(std::initializer_list<uint16_t> v) { return Pack<uint16_t>(v); }
Bytes I32(std::initializer_list<int32_t> v) { return Pack<int32_t>(v); }
Bytes U32(std::initializer_list<uint32_t> v) { return Pack<uint32_t>(v); }
Bytes B(std::initializer_list<uint8_t> v) { return Bytes(v); }

// Gives two hex digits and a space per byte, so a failed comparison prints both buffers as
// readable text. The cell holds exactly those three characters and the terminator.
std::string Hex(const Bytes& bytes) {
  std::string out;
  char cell[4];
  for (uint8_t b : bytes) {
    std::snprintf(cell, sizeof cell, "%02X ", b);
    out += cell;
  }
  return out;
}

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Rows are filled by position, so a field added or moved here shifts the meaning of each row in
// both tables.
struct Case {
  const char* what;
  NiVertexConverter convert;
  uint16_t type;
  uint16_t format;
  Bytes source;  // empty: no source data
  uint16_t count;
  // Left empty, this becomes a null index pointer and the vertices are taken in order.
  std::vector<uint16_t> indices;
  uint32_t sourceElementSize;
  uint32_t sourceStride;
  uint32_t destinationSize;
  uint32_t destinationStride;
  Bytes expected;  // the destination after the call (prefilled with 0xCC)
  // Bytes written, without the gaps a stride leaves: two 4-byte elements at stride 8 give 8,
  // although the buffer is 12 bytes long.
  uint32_t result;
};

// The request only borrows the vectors of k and out, so both must outlive the converter call. On
// return, out holds the destination for the caller to compare.
uint32_t RunCase(const Case& k, Bytes& out) {
  C c;
  c.destinationType = k.type;
  c.sourceFormat = k.format;
  c.vertexCount = k.count;
  // An empty vector's data() need not be null, so emptiness is turned into null explicitly here
  // and for the source.
  c.indices = k.indices.empty() ? nullptr : k.indices.data();
  c.source = k.source.empty() ? nullptr : k.source.data();
  c.sourceElementSize = k.sourceElementSize;
  c.sourceStride = k.sourceStride;
  c.sourceBytes = k.source.size();
  c.destinationElementSize = k.destinationSize;
  c.destinationStride = k.destinationStride;
  // The expected bytes also set the size of the destination. A row that must write nothing still
  // needs a full-length block of 0xCC, or the request would be refused for lack of room instead of
  // for the reason in its name.
  out.assign(k.expected.size(), 0xCC);
  c.destination = out.data();
  c.destinationBytes = out.size();
  return k.convert(c);
}

// Worked values: -32768 / 32767 is slightly below -1 and must come out as exactly -1. For bytes,
// 0.25 * 255 = 63.75 gives 0x40, and 0.5 * 255 = 127.5 is a tie that goes to the even 128, 0x80.
// Missing components become 0 for floats and shorts, but 255 for UBYTE4N made from floats and for
// the alpha of a colour.
TEST(VertexConverterTest, ConvertsEachComponentTypeIntoItsDestination) {
  // Source formats for one to four floats. The type matches the format field, since a variable of
  // a wider type would be a narrowing error inside the braces.
  const uint16_t F1 = 1, F2 = 2, F3 = 3, F4 = 4;
  // Layout rows: with indices {2, 0} the source 10, 20, 30 comes out as 30, 10. A source stride of
  // 4 over 2-byte elements reads bytes 0 and 4, so the 99 at byte 2 must not appear. With a
  // destination stride of 8 the four bytes between elements keep their 0xCC.
  const Case cases[] = {
      {"int16 -32768 is -1, not below", &vc::FloatFromInt16, C::FLOAT2, 14, I16({-32768, 32767}), 1, {}, 4, 4, 8, 8,
       F({-1.0f, 1.0f}), 8},
      {"int8 -128 is -1", &vc::FloatFromInt8, C::FLOAT2, 22, B({0x80, 127}), 1, {}, 2, 2, 8, 8, F({-1.0f, 1.0f}), 8},
      {"uint8 and uint16 scale to 0..1", &vc::FloatFromUInt8, C::FLOAT1, 25, B({255}), 1, {}, 1, 1, 4, 4, F({1.0f}),
       4},
      {"uint16 65535 is 1", &vc::FloatFromUInt16, C::FLOAT3, 17, U16({65535}), 1, {}, 2, 2, 12, 12,
       F({1.0f, 0.0f, 0.0f}), 12},
      {"uint32 x 2^-32", &vc::FloatFromUInt32, C::FLOAT1, 9, U32({0x80000000u}), 1, {}, 4, 4, 4, 4, F({0.5f}), 4},
      {"FLOAT4 from two floats zero-fills", &vc::FloatPad, C::FLOAT4, F2, F({1.0f, 2.0f}), 1, {}, 8, 8, 16, 16,
       F({1.0f, 2.0f, 0.0f, 0.0f}), 16},
      {"FLOAT2 from four floats takes two", &vc::FloatPad, C::FLOAT2, F4, F({1, 2, 3, 4}), 1, {}, 16, 16, 8, 8,
       F({1, 2}), 8},
      {"index list {2, 0}", &vc::FloatPad, C::FLOAT1, F1, F({10, 20, 30}), 2, {2, 0}, 4, 4, 4, 4, F({30, 10}), 8},
      {"stride wider than the element", &vc::FloatPad, C::FLOAT1, F1, F({1, 2}), 2, {}, 4, 4, 4, 8,
       Bytes{0x00, 0x00, 0x80, 0x3F, 0xCC, 0xCC, 0xCC, 0xCC, 0x00, 0x00, 0x00, 0x40}, 8},
      {"source stride wider than the element", &vc::FloatFromInt16, C::FLOAT1, 13, I16({0, 99, 32767}), 2, {}, 2, 4,
       4, 4, F({0.0f, 1.0f}), 8},
      {"shorts from signed bytes sign-extend", &vc::Short16FromInt8, C::SHORT2, 22, B({0xFB, 0x05}), 1, {}, 2, 2, 4, 4,
       I16({-5, 5}), 4},
      {"shorts from unsigned bytes zero-extend", &vc::Short16FromUInt8, C::SHORT4, 26, B({0xFB, 0x05}), 1, {}, 2, 2,
       8, 8, I16({251, 5, 0, 0}), 8},
      {"shorts take the low 16 bits", &vc::Short16FromInt32, C::SHORT2, 6, I32({0x12345678, -2}), 1, {}, 8, 8, 4, 4,
       U16({0x5678, 0xFFFE}), 4},
      {"shorts from uint32", &vc::Short16FromUInt32, C::SHORT2, 9, U32({0xABCD1234u}), 1, {}, 4, 4, 4, 4,
       U16({0x1234, 0}), 4},
      {"shorts copied", &vc::Short16FromUInt16, C::SHORT2, 18, U16({0xFFFF, 7}), 1, {}, 4, 4, 4, 4,
       U16({0xFFFF, 7}), 4},
      {"bytes take the low byte of 16 bits", &vc::Byte4FromInt16, C::UBYTE4, 14, I16({0x1234, -1}), 1, {}, 4, 4, 4, 4,
       B({0x34, 0xFF, 0, 0}), 4},
      {"bytes from uint32", &vc::Byte4FromUInt32, C::UBYTE4N, 12, U32({0x101, 0x202, 0x303, 0x404}), 1, {}, 16, 16, 4,
       4, B({1, 2, 3, 4}), 4},
      {"signed bytes copied", &vc::Byte4NFromInt8, C::UBYTE4N, 24, B({0x80, 1, 2, 3}), 1, {}, 4, 4, 4, 4,
       B({0x80, 1, 2, 3}), 4},
      {"UBYTE4N from floats clamps (1.5, -2, NaN, 0.5)", &vc::Byte4NFromFloat, C::UBYTE4N, F4, F({1.5f, -2.0f, kNaN, 0.5f}),
       1, {}, 16, 16, 4, 4, B({0xFF, 0x00, 0x00, 0x80}), 4},
      {"UBYTE4N pads 255 per missing byte", &vc::Byte4NFromFloat, C::UBYTE4N, F2, F({0.25f, 1.0f}), 1, {}, 8, 8, 4, 4,
       B({0x40, 0xFF, 0xFF, 0xFF}), 4},
      {"colour (1, 0, 0) is FF 00 00 FF", &vc::ColorRGBAFromFloat, C::D3DCOLOR, F3, F({1, 0, 0}), 1, {}, 12, 12, 4, 4,
       B({0xFF, 0x00, 0x00, 0xFF}), 4},
      {"colour rounds ties to even and saturates", &vc::ColorRGBAFromFloat, C::D3DCOLOR, F4,
       F({0.5f, 2.0f, -1.0f, 0.0f}), 1, {}, 16, 16, 4, 4, B({0x80, 0xFF, 0x00, 0x00}), 4},
      {"colour from 16-bit values takes the high bytes", &vc::ColorRGBAFromInt16x4, C::D3DCOLOR, 16,
       I16({0x7F01, 0x1202, -1, 0x0003}), 1, {}, 8, 8, 4, 4, B({0x7F, 0x12, 0xFF, 0x00}), 4},
      {"colour from unsigned 16-bit", &vc::ColorRGBAFromUInt16x4, C::D3DCOLOR, 20, U16({0xFF00, 0x8000, 0x0100, 0xAB00}),
       1, {}, 8, 8, 4, 4, B({0xFF, 0x80, 0x01, 0xAB}), 4},
      {"colour from three bytes: alpha 255", &vc::ColorRGBAFromUInt8, C::D3DCOLOR, 27, B({1, 2, 3}), 1, {}, 3, 3, 4, 4,
       B({1, 2, 3, 0xFF}), 4},
      {"colour from four signed bytes", &vc::ColorRGBAFromInt8, C::D3DCOLOR, 24, B({1, 2, 3, 4}), 1, {}, 4, 4, 4, 4,
       B({1, 2, 3, 4}), 4},
      {"no source: SHORT4 zeros", &vc::Short16FromInt16, C::SHORT4, 16, {}, 2, {}, 8, 8, 8, 8, Bytes(16, 0), 16},
      {"no source: colour 0xFFFFFFFF", &vc::ColorRGBAFromFloat, C::D3DCOLOR, F4, {}, 2, {}, 16, 16, 4, 4,
       Bytes(8, 0xFF), 8},
      {"no source: colour from bytes 0xFFFFFFFF", &vc::ColorRGBAFromUInt8, C::D3DCOLOR, 28, {}, 1, {}, 4, 4, 4, 4,
       Bytes(4, 0xFF), 4},
      {"no source: UBYTE4N zeros", &vc::Byte4NFromFloat, C::UBYTE4N, F4, {}, 1, {}, 16, 16, 4, 4, Bytes(4, 0), 4},
      {"no source: floats zeros", &vc::FloatFromUInt8, C::FLOAT2, 26, {}, 1, {}, 2, 2, 8, 8, Bytes(8, 0), 8},
      {"the nothing converter", &vc::WriteNothing, C::FLOAT1, F1, F({1}), 1, {}, 4, 4, 4, 4, Bytes(4, 0xCC), 0},
      {"no vertices", &vc::FloatPad, C::FLOAT1, F1, F({1}), 0, {}, 4, 4, 4, 4, Bytes(4, 0xCC), 0},
      {"a destination type the converter does not write", &vc::FloatFromInt8, C::SHORT2, 21, B({1}), 1, {}, 1, 1, 4, 4,
       Bytes(4, 0xCC), 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Bytes out;
    EXPECT_EQ(RunCase(k, out), k.result);
    EXPECT_EQ(Hex(out), Hex(k.expected));
  }
}

// A request is refused as a whole: in the first row index 0 is valid and index 2 needs bytes 8 to
// 11 of an 8-byte source, yet not even the first vertex may be written. In the stride row, the
// second element ends at 0xFFFFFFFF + 4, which in 32 bits wraps to 3 and would seem to fit the
// 4-byte source.
TEST(VertexConverterTest, RequestsOutsideTheSourceOrDestinationWriteNothing) {
  const Case cases[] = {
      // Two floats of source; the index list points past them.
      {"index past the source", &vc::FloatPad, C::FLOAT1, 1, F({1, 2}), 2, {0, 2}, 4, 4, 4, 4, Bytes(8, 0xCC), 0},
      {"more vertices than the source holds", &vc::FloatFromInt16, C::FLOAT1, 13, I16({1, 2}), 3, {}, 2, 2, 4, 4,
       Bytes(12, 0xCC), 0},
      {"components past the last element", &vc::FloatPad, C::FLOAT4, 4, F({1, 2, 3}), 1, {}, 16, 16, 16, 16,
       Bytes(16, 0xCC), 0},
      {"a source stride near 2^32 does not wrap", &vc::ColorRGBAFromUInt8, C::D3DCOLOR, 28, B({1, 2, 3, 4}), 2, {}, 4,
       0xFFFFFFFFu, 4, 4, Bytes(8, 0xCC), 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Bytes out;
    EXPECT_EQ(RunCase(k, out), k.result);
    EXPECT_EQ(Hex(out), Hex(k.expected));
  }

  // The destination must hold every element at its stride, even without source data.
  Bytes out(12, 0xCC);
  // No source is set, so a request that fits writes zeros. Two 8-byte elements at stride 8 need 16
  // bytes, four more than the buffer has.
  C c;
  c.destinationType = C::FLOAT2;
  c.sourceFormat = 2;
  c.vertexCount = 2;
  c.destinationElementSize = 8;
  c.destinationStride = 8;
  c.destination = out.data();
  c.destinationBytes = out.size();
  EXPECT_EQ(vc::FloatPad(c), 0u);
  EXPECT_EQ(out, Bytes(12, 0xCC));
  // The same wrap on the destination side: 0xFFFFFFFF + 8 is 7 in 32 bits, which would pass for a
  // fit in 12 bytes.
  c.destinationStride = 0xFFFFFFFFu;
  EXPECT_EQ(vc::FloatPad(c), 0u);
  c.destinationBytes = 16;
  // The resize may move the storage, so the destination pointer has to be taken again afterwards.
  // The added bytes are 0xCC as well, so the zeros checked below can only come from the converter.
  out.resize(16, 0xCC);
  c.destination = out.data();
  c.destinationStride = 8;
  EXPECT_EQ(vc::FloatPad(c), 16u);
  EXPECT_EQ(out, Bytes(16, 0));
  // Everything else still describes the request that just succeeded, so the null destination alone
  // causes the 0.
  c.destination = nullptr;
  EXPECT_EQ(vc::FloatPad(c), 0u);
}

}  // namespace
