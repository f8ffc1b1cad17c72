/*
 * Converts one vertex element over a run of vertices, from source components to floats, shorts,
 * bytes or packed colours. Each converter chooses the component type, the bytes read and written
 * per element and a fill byte, then gives Run a small function that writes one element. Run has
 * Fits check the whole request before the first byte is written, so a refused request returns 0
 * and leaves the destination untouched. Colours come in two layouts: the ColorRGBA converters
 * store red first in memory, the other colour converters store a 32-bit word. No state is kept
 * between calls.
 */
#include "scenegraph/dx9/renderer/NiVertexConverters.h"

#include <cmath>
#include <cstring>
#include <type_traits>

#include "scenegraph/dx9/renderer/NiDX9VertexBufferManager.h"

namespace {
namespace converter_frame {

using C = NiVertexConversion;

// Components of each destination family; 0 for a type the family does not write.
uint32_t FloatCount(uint16_t type) { return type <= C::FLOAT4 ? type + 1u : 0u; }
// A count of 0 becomes a write size of 0, which Fits refuses; that is how an unsupported
// destination type ends in a return of 0.
uint32_t ShortCount(uint16_t type) { return type == C::SHORT2 ? 2u : type == C::SHORT4 ? 4u : 0u; }
uint32_t ByteCount(uint16_t type) {
  return type == C::D3DCOLOR || type == C::UBYTE4 || type == C::UBYTE4N ? 4u : 0u;
}

uint32_t Min(uint32_t a, uint32_t b) { return a < b ? a : b; }

// Every element written and read must lie within the request's bytes (64-bit sums); the
// accounted byte count must fit its 32 bits.
bool Fits(const C& c, uint64_t readBytes, uint64_t writeBytes) {
  // Run has already turned away a count of 0, without which n - 1 would wrap.
  const uint64_t n = c.vertexCount;
  if (!c.destination || writeBytes == 0 || n * c.destinationElementSize > 0xFFFFFFFFu) return false;
  // The last element needs only its own bytes, not a whole stride: 3 vertices at stride 32 writing
  // 12 bytes need 2 * 32 + 12 = 76.
  if (uint64_t(c.destinationStride) * (n - 1) + writeBytes > c.destinationBytes) return false;
  // A source whose format has no components is never read, so its size does not matter.
  if (!c.source || readBytes == 0) return true;
  uint64_t last = n - 1;
  // With indices the furthest read depends on the highest index, not on the vertex count: indices
  // 5, 2, 9 need element 9 to lie within the source.
  if (c.indices) {
    last = 0;
    for (uint64_t i = 0; i < n; ++i) {
      if (c.indices[i] > last) last = c.indices[i];
    }
  }
  return last * c.sourceStride + readBytes <= c.sourceBytes;
}

// The frame every converter shares: checks, then each destination element from its source
// element, or the fill byte throughout without source data.
template <class Write>
uint32_t Run(const C& c, uint32_t readBytes, uint32_t writeBytes, uint8_t fill, Write&& write) {
  if (c.vertexCount == 0 || !Fits(c, c.source ? readBytes : 0, writeBytes)) return 0;
  uint8_t* out = c.destination;
  const uint32_t count = c.vertexCount;
  if (!c.source) {
    // Only writeBytes are filled per vertex, so the other elements interleaved within the stride
    // keep their contents.
    for (uint32_t i = 0; i < count; ++i, out += c.destinationStride) std::memset(out, fill, writeBytes);
  } else if (!c.indices) {
    const uint8_t* in = c.source;
    for (uint32_t i = 0; i < count; ++i, in += c.sourceStride, out += c.destinationStride) write(in, out);
  } else {
    for (uint32_t i = 0; i < count; ++i, out += c.destinationStride) {
      // The index is widened first so that, where size_t has 64 bits, index times stride does not
      // wrap at 32.
      write(c.source + size_t(c.indices[i]) * c.sourceStride, out);
    }
  }
  // Counts the element size declared in the request, which may differ from the bytes written per
  // element; Fits has checked that the product fits.
  return count * c.destinationElementSize;
}

template <class T>
T Read(const uint8_t* element, uint32_t component) {
  T value;
  // Copied rather than dereferenced, because an element in an interleaved buffer need not be
  // aligned for T.
  std::memcpy(&value, element + component * sizeof(T), sizeof(T));
  return value;
}

template <class T>
void Write(uint8_t* element, uint32_t component, T value) {
  std::memcpy(element + component * sizeof(T), &value, sizeof(T));
}

// Integers to floats: each used component divided, optionally not below -1.
template <class S>
uint32_t ScaledFloats(const C& c, double divisor, bool clampBelow) {
  const uint32_t want = FloatCount(c.destinationType);
  // Limits the reads to what both sides have: four source bytes into FLOAT2 read two, and two into
  // FLOAT4 leave the last two floats 0.
  const uint32_t have = Min(C::ComponentsOf(c.sourceFormat), want);
  return Run(c, have * sizeof(S), want * 4, 0, [&](const uint8_t* in, uint8_t* out) {
    for (uint32_t k = 0; k < want; ++k) {
      float value = 0.0f;
      if (k < have) {
        // Divided in double because a float cannot hold every 32-bit integer exactly; the result
        // is rounded to float once.
        value = float(double(Read<S>(in, k)) / divisor);
        // Signed types have one more negative value than positive: -128 / 127 is about -1.008 and
        // becomes -1.
        if (clampBelow && value < -1.0f) value = -1.0f;
      }
      Write<float>(out, k, value);
    }
  });
}

// Whole floats copied, the rest of the destination zeroed.
template <uint32_t Bytes>
void CopyFloats(const uint8_t* in, uint8_t* out, uint32_t total) {
  if constexpr (Bytes > 0) std::memcpy(out, in, Bytes);
  if (total > Bytes) std::memset(out + Bytes, 0, total - Bytes);
}

// A float truncated toward zero, kept within 32 bits (NaN gives 0).
int32_t TruncateFloat(float value) {
  // NaN is the one value unequal to itself, and it would pass both range checks below.
  if (!(value == value)) return 0;
  // As a float this literal is 2^31. Values from there up must be caught before the cast, since
  // converting them to int32_t is undefined.
  if (value >= 2147483647.0f) return 2147483647;
  if (value <= -2147483648.0f) return int32_t(-2147483647 - 1);
  return int32_t(value);
}

// Integer destinations of components D: the low bits of each used source component
// (sign-extended from signed sources, floats truncated first); missing components 0.
template <class D, class S>
uint32_t Integers(const C& c) {
  const uint32_t want = std::is_same_v<D, int16_t> ? ShortCount(c.destinationType) : ByteCount(c.destinationType);
  const uint32_t have = Min(C::ComponentsOf(c.sourceFormat), want);
  return Run(c, have * sizeof(S), want * sizeof(D), 0, [&](const uint8_t* in, uint8_t* out) {
    for (uint32_t k = 0; k < want; ++k) {
      uint32_t value = 0;
      if (k < have) {
        if constexpr (std::is_same_v<S, float>) {
          value = uint32_t(TruncateFloat(Read<float>(in, k)));
        } else {
          // Going through 64 bits extends by the source's own sign: int8_t -1 becomes 0xFFFFFFFF,
          // while uint8_t 200 stays 200.
          value = uint32_t(int64_t(Read<S>(in, k)));
        }
      }
      // Keeps the low bits without saturating: 300 becomes 44 as a byte, and 70000 becomes 4464 as
      // a short.
      Write<D>(out, k, D(value));
    }
  });
}

// A float scaled by 255, saturated to 0..255 (NaN 0) and rounded to the nearest integer, ties
// to even: adding and taking away 2^23 rounds a value below 2^23 that way.
inline uint8_t UnitToByte(float value) {
  float scaled = value * 255.0f;
  // The comparison is false for NaN, so NaN takes the 0 branch; testing for less than 0 instead
  // would let it through.
  scaled = scaled > 0.0f ? scaled : 0.0f;
  scaled = scaled < 255.0f ? scaled : 255.0f;
  // 127.5 gives 128 and 126.5 gives 126. This relies on strict float arithmetic: a build that lets
  // the compiler reorder float sums could cancel the two constants and leave plain truncation.
  return uint8_t(int32_t((scaled + 8388608.0f) - 8388608.0f));
}

// Four bytes from the source's first Have floats; the bytes it lacks take `pad`.
template <uint32_t Have>
uint32_t FloatBytes(const C& c, uint8_t fill, const uint8_t (&pad)[4]) {
  const uint8_t padding[4] = {pad[0], pad[1], pad[2], pad[3]};
  // Two defaults apply: fill covers whole elements when there is no source pointer, pad covers
  // single bytes when a source has fewer than four floats.
  return Run(c, Have * 4, 4, fill, [&](const uint8_t* in, uint8_t* out) {
    for (uint32_t k = 0; k < 4; ++k) out[k] = k < Have ? UnitToByte(Read<float>(in, k)) : padding[k];
  });
}

uint32_t FloatBytesOf(const C& c, uint8_t fill, const uint8_t (&pad)[4]) {
  // FloatBytes writes four bytes whatever the destination type is, so other types must be turned
  // away here.
  if (ByteCount(c.destinationType) == 0) return 0;
  // Turns the run-time component count into the template argument; ComponentsOf gives at most 4,
  // so the default case is exactly 4.
  switch (Min(C::ComponentsOf(c.sourceFormat), 4)) {
    case 0: return FloatBytes<0>(c, fill, pad);
    case 1: return FloatBytes<1>(c, fill, pad);
    case 2: return FloatBytes<2>(c, fill, pad);
    case 3: return FloatBytes<3>(c, fill, pad);
    default: return FloatBytes<4>(c, fill, pad);
  }
}

// RGBA bytes in memory from byte components: missing colour channels 0, alpha 255.
template <class S>
uint32_t ColorBytes(const C& c, uint32_t width, bool highByte) {
  if (ByteCount(c.destinationType) == 0) return 0;
  // The width passed in must equal sizeof(S): it sets the bytes Fits checks, while Read steps by
  // S.
  const uint32_t have = Min(C::ComponentsOf(c.sourceFormat), 4);
  return Run(c, have * width, 4, 0xFF, [&](const uint8_t* in, uint8_t* out) {
    for (uint32_t k = 0; k < 4; ++k) {
      uint8_t value = k == 3 ? 0xFF : 0;
      // For 16-bit sources the low byte is dropped without rounding, so 0x12FF gives 0x12.
      if (k < have) value = highByte ? uint8_t(uint16_t(Read<S>(in, k)) >> 8) : uint8_t(Read<S>(in, k));
      out[k] = value;
    }
  });
}

void WriteWord(uint8_t* out, uint32_t word) { std::memcpy(out, &word, sizeof word); }

uint32_t PackChannels(uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
  // The masks keep excess bits out of neighbouring channels. Red 0x11, green 0x22, blue 0x33 and
  // alpha 0x44 give 0x44112233, which a little-endian machine stores as 33 22 11 44.
  return (a & 0xFF) << 24 | (r & 0xFF) << 16 | (g & 0xFF) << 8 | (b & 0xFF);
}

}  // namespace converter_frame
}  // namespace

namespace NiVertexConverters {

using namespace converter_frame;

uint32_t WriteNothing(const NiVertexConversion&) { return 0; }

uint32_t FloatFromInt8(const NiVertexConversion& c) { return ScaledFloats<int8_t>(c, 127.0, true); }
uint32_t FloatFromUInt8(const NiVertexConversion& c) { return ScaledFloats<uint8_t>(c, 255.0, false); }
uint32_t FloatFromInt16(const NiVertexConversion& c) { return ScaledFloats<int16_t>(c, 32767.0, true); }
uint32_t FloatFromUInt16(const NiVertexConversion& c) { return ScaledFloats<uint16_t>(c, 65535.0, false); }
// The divisor is 2^32, yet the largest input still gives 1.0, because the quotient rounds up when
// narrowed to float.
uint32_t FloatFromUInt32(const NiVertexConversion& c) { return ScaledFloats<uint32_t>(c, 4294967296.0, false); }
// The divisor is 2^31, so the lowest input gives exactly -1.
uint32_t FloatFromFixed(const NiVertexConversion& c) { return ScaledFloats<int32_t>(c, 2147483648.0, true); }

uint32_t FloatPad(const NiVertexConversion& c) {
  // The copy width comes from sourceElementSize, not from the source format, and is cut to whole
  // floats: a 10-byte element into FLOAT3 copies 8 bytes and zeroes the third float.
  const uint32_t total = FloatCount(c.destinationType) * 4;
  // The destination never receives more than its own size, whatever the source element holds.
  const uint32_t copied = Min(c.sourceElementSize, total) & ~3u;
  switch (copied) {
    case 0: return Run(c, 0, total, 0, [&](const uint8_t* in, uint8_t* out) { CopyFloats<0>(in, out, total); });
    case 4: return Run(c, 4, total, 0, [&](const uint8_t* in, uint8_t* out) { CopyFloats<4>(in, out, total); });
    case 8: return Run(c, 8, total, 0, [&](const uint8_t* in, uint8_t* out) { CopyFloats<8>(in, out, total); });
    case 12: return Run(c, 12, total, 0, [&](const uint8_t* in, uint8_t* out) { CopyFloats<12>(in, out, total); });
    // Only 16 can arrive here, since total is a multiple of 4 and at most 16.
    default: return Run(c, 16, total, 0, [&](const uint8_t* in, uint8_t* out) { CopyFloats<16>(in, out, total); });
  }
}

uint32_t Short16FromInt8(const NiVertexConversion& c) { return Integers<int16_t, int8_t>(c); }
uint32_t Short16FromUInt8(const NiVertexConversion& c) { return Integers<int16_t, uint8_t>(c); }
uint32_t Short16FromInt16(const NiVertexConversion& c) { return Integers<int16_t, int16_t>(c); }
uint32_t Short16FromUInt16(const NiVertexConversion& c) { return Integers<int16_t, uint16_t>(c); }
uint32_t Short16FromInt32(const NiVertexConversion& c) { return Integers<int16_t, int32_t>(c); }
uint32_t Short16FromUInt32(const NiVertexConversion& c) { return Integers<int16_t, uint32_t>(c); }
uint32_t Short16FromFloat(const NiVertexConversion& c) { return Integers<int16_t, float>(c); }

uint32_t Byte4FromInt8(const NiVertexConversion& c) { return Integers<uint8_t, int8_t>(c); }
uint32_t Byte4FromUInt8(const NiVertexConversion& c) { return Integers<uint8_t, uint8_t>(c); }
uint32_t Byte4FromInt16(const NiVertexConversion& c) { return Integers<uint8_t, int16_t>(c); }
uint32_t Byte4FromUInt16(const NiVertexConversion& c) { return Integers<uint8_t, uint16_t>(c); }
uint32_t Byte4FromUInt32(const NiVertexConversion& c) { return Integers<uint8_t, uint32_t>(c); }
uint32_t Byte4FromInt32(const NiVertexConversion& c) { return Integers<uint8_t, int32_t>(c); }
uint32_t Byte4FromFloat(const NiVertexConversion& c) { return Integers<uint8_t, float>(c); }
uint32_t Byte4NFromInt8(const NiVertexConversion& c) { return Integers<uint8_t, int8_t>(c); }

uint32_t Byte4NFromFloat(const NiVertexConversion& c) {
  // Values clamp to -1..1; UBYTE4N holds 0..1, so negative ones give 0.
  static constexpr uint8_t kPad[4] = {0xFF, 0xFF, 0xFF, 0xFF};
  return FloatBytesOf(c, 0, kPad);
}

uint32_t ColorRGBAFromFloat(const NiVertexConversion& c) {
  // Bytes cannot hold values outside 0..1: those saturate. Alpha 1 without a fourth float.
  static constexpr uint8_t kPad[4] = {0, 0, 0, 0xFF};
  return FloatBytesOf(c, 0xFF, kPad);
}

uint32_t ColorRGBAFromInt8(const NiVertexConversion& c) { return ColorBytes<int8_t>(c, 1, false); }
uint32_t ColorRGBAFromUInt8(const NiVertexConversion& c) { return ColorBytes<uint8_t>(c, 1, false); }
uint32_t ColorRGBAFromInt16x4(const NiVertexConversion& c) { return ColorBytes<int16_t>(c, 2, true); }
uint32_t ColorRGBAFromUInt16x4(const NiVertexConversion& c) { return ColorBytes<uint16_t>(c, 2, true); }

uint32_t ColorFromFloats(const NiVertexConversion& c) {
  if (ByteCount(c.destinationType) == 0) return 0;
  const uint32_t have = Min(C::ComponentsOf(c.sourceFormat), 4);
  if (have == 4) {
    // One 16-byte copy, so the packing's vector load reads what one store wrote.
    return Run(c, 16, 4, 0xFF, [](const uint8_t* in, uint8_t* out) {
      float v[4];
      std::memcpy(v, in, sizeof v);
      WriteWord(out, NiDX9VertexBufferManager::PackColor(v));
    });
  }
  return Run(c, have * 4, 4, 0xFF, [&](const uint8_t* in, uint8_t* out) {
    // Channels the source lacks keep these values, so two floats r and g are packed as r, g, 0, 1.
    float v[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    for (uint32_t k = 0; k < have; ++k) v[k] = Read<float>(in, k);
    WriteWord(out, NiDX9VertexBufferManager::PackColor(v));
  });
}

uint32_t ColorFromWord(const NiVertexConversion& c) {
  if (ByteCount(c.destinationType) == 0) return 0;
  // The source format is not consulted: four bytes are read per vertex and copied in their
  // existing order, so the source must already hold the word's layout.
  return Run(c, 4, 4, 0xFF, [](const uint8_t* in, uint8_t* out) { std::memcpy(out, in, 4); });
}

uint32_t ColorFromShorts4(const NiVertexConversion& c) {
  if (ByteCount(c.destinationType) == 0) return 0;
  const uint32_t have = Min(C::ComponentsOf(c.sourceFormat), 4);
  return Run(c, have * 2, 4, 0xFF, [&](const uint8_t* in, uint8_t* out) {
    // Missing channels, alpha included, stay 0 here, whereas ColorFromBytes starts alpha at 255.
    uint32_t v[4] = {0, 0, 0, 0};
    for (uint32_t k = 0; k < have; ++k) v[k] = Read<uint16_t>(in, k) >> 8;
    WriteWord(out, PackChannels(v[0], v[1], v[2], v[3]));
  });
}

uint32_t ColorFromBytes(const NiVertexConversion& c) {
  if (ByteCount(c.destinationType) == 0) return 0;
  const uint32_t have = Min(C::ComponentsOf(c.sourceFormat), 4);
  return Run(c, have, 4, 0xFF, [&](const uint8_t* in, uint8_t* out) {
    // Source bytes are taken in the order red, green, blue, alpha: 10, 20, 30 without alpha gives
    // the word 0xFF0A141E.
    uint32_t v[4] = {0, 0, 0, 255};
    for (uint32_t k = 0; k < have; ++k) v[k] = in[k];
    WriteWord(out, PackChannels(v[0], v[1], v[2], v[3]));
  });
}

}  // namespace NiVertexConverters
