// Vertex component converters: one declared element over a run of vertices, read from a
// geometry array's component type and written as a D3DDECLTYPE into an interleaved buffer. The
// Direct3D 9 packer's conversion table and the Direct3D 10 support's table both use them.
#pragma once
#include <cstdint>

// One conversion request: an element of `vertexCount` vertices.
struct NiVertexConversion {
  // Destination D3DDECLTYPE codes the converters write.
  enum DestinationType : uint16_t {
    FLOAT1 = 0,
    FLOAT2 = 1,
    FLOAT3 = 2,
    FLOAT4 = 3,
    D3DCOLOR = 4,
    UBYTE4 = 5,
    SHORT2 = 6,
    SHORT4 = 7,
    UBYTE4N = 8,
  };
  // Source formats: 4 x group + component count (1-4); 0 = no source.
  enum SourceGroup : uint16_t {
    GROUP_FLOAT = 0,
    GROUP_INT32 = 1,
    GROUP_UINT32 = 2,
    GROUP_INT16 = 3,
    GROUP_UINT16 = 4,
    GROUP_INT8 = 5,
    GROUP_UINT8 = 6,
    GROUP_RESERVED = 7,
  };
  static constexpr uint16_t SOURCE_FORMATS = 33;  // 0 and 1-32
  static constexpr uint16_t Format(uint16_t group, uint16_t components) { return uint16_t(4 * group + components); }
  static constexpr uint16_t GroupOf(uint16_t format) { return uint16_t((format - 1) / 4); }
  static constexpr uint16_t ComponentsOf(uint16_t format) { return format ? uint16_t((format - 1) % 4 + 1) : 0; }

  uint16_t destinationType = FLOAT1;
  uint16_t sourceFormat = 0;
  uint16_t vertexCount = 0;
  // Vertex i reads source element indices[i] (vertexCount entries); null: in order.
  const uint16_t* indices = nullptr;
  // Null: every destination element gets the converter's fill.
  const uint8_t* source = nullptr;
  uint32_t sourceElementSize = 0;
  uint32_t sourceStride = 0;
  // Bytes readable from `source`: every element read must lie within them.
  uint64_t sourceBytes = 0;
  uint32_t destinationElementSize = 0;
  uint32_t destinationStride = 0;
  uint8_t* destination = nullptr;
  // Bytes writable at `destination`.
  uint64_t destinationBytes = 0;
};

// Bytes accounted (vertex count x destination element size), 0 when nothing was written: a
// request whose elements or indices fall outside the source or destination bytes, or a
// destination type the converter does not write.
using NiVertexConverter = uint32_t (*)(const NiVertexConversion&);

namespace NiVertexConverters {

// Writes nothing, 0.
uint32_t WriteNothing(const NiVertexConversion& c);

// FLOAT1-4 from integers: value scaled into -1..1 (signed, clamped below at -1) or 0..1;
// components the source lacks are 0.
uint32_t FloatFromInt8(const NiVertexConversion& c);
uint32_t FloatFromUInt8(const NiVertexConversion& c);
uint32_t FloatFromInt16(const NiVertexConversion& c);
uint32_t FloatFromUInt16(const NiVertexConversion& c);
uint32_t FloatFromUInt32(const NiVertexConversion& c);
// FLOAT1-4 from floats: the floats both sides have are copied, the rest of the destination 0.
uint32_t FloatPad(const NiVertexConversion& c);
// SHORT2, SHORT4: the low 16 bits, sign- or zero-extended from 8 bits.
uint32_t Short16FromInt8(const NiVertexConversion& c);
uint32_t Short16FromUInt8(const NiVertexConversion& c);
uint32_t Short16FromInt16(const NiVertexConversion& c);
uint32_t Short16FromUInt16(const NiVertexConversion& c);
uint32_t Short16FromInt32(const NiVertexConversion& c);
uint32_t Short16FromUInt32(const NiVertexConversion& c);
// UBYTE4, UBYTE4N: the low byte of each value.
uint32_t Byte4FromInt8(const NiVertexConversion& c);
uint32_t Byte4FromUInt8(const NiVertexConversion& c);
uint32_t Byte4FromInt16(const NiVertexConversion& c);
uint32_t Byte4FromUInt16(const NiVertexConversion& c);
uint32_t Byte4FromUInt32(const NiVertexConversion& c);
// UBYTE4N: round(value x 255) of the value clamped to -1..1 (NaN 0, negative results 0);
// 255 for each byte the source lacks.
uint32_t Byte4NFromFloat(const NiVertexConversion& c);
uint32_t Byte4NFromInt8(const NiVertexConversion& c);
// D3DCOLOR as bytes red, green, blue, alpha in memory; 0xFFFFFFFF without source data.
uint32_t ColorRGBAFromFloat(const NiVertexConversion& c);
uint32_t ColorRGBAFromInt8(const NiVertexConversion& c);
uint32_t ColorRGBAFromUInt8(const NiVertexConversion& c);
uint32_t ColorRGBAFromInt16x4(const NiVertexConversion& c);
uint32_t ColorRGBAFromUInt16x4(const NiVertexConversion& c);

// ---- the Direct3D 9 renderer's own conversions ----
// FLOAT1-4 from 32-bit fixed point: value x 2^-31, not below -1.
uint32_t FloatFromFixed(const NiVertexConversion& c);
// SHORT2/4 and UBYTE4 from floats: truncated toward zero within 32 bits (NaN 0), then the
// low bits.
uint32_t Short16FromFloat(const NiVertexConversion& c);
uint32_t Byte4FromFloat(const NiVertexConversion& c);
// UBYTE4 from 32-bit integers: the low byte.
uint32_t Byte4FromInt32(const NiVertexConversion& c);
// D3DCOLOR as the word a << 24 | r << 16 | g << 8 | b: from floats (rounded half up, alpha
// 1.0 when the source lacks it), the 32-bit word copied, the high bytes of four 16-bit
// values, or bytes (alpha 255 when the source lacks it).
uint32_t ColorFromFloats(const NiVertexConversion& c);
uint32_t ColorFromWord(const NiVertexConversion& c);
uint32_t ColorFromShorts4(const NiVertexConversion& c);
uint32_t ColorFromBytes(const NiVertexConversion& c);

}  // namespace NiVertexConverters
