/*
 * Answers questions about D3DFORMAT values and converts single texels to numbers and back.
 * DescribeFormat sorts formats into colour, block and depth kinds, and LayoutSurface and the
 * depth/stencil pair build on its answer. DecodeTexel and EncodeTexel instead look for a float
 * layout first and a packed one second, then run one generic loop over the channels. A packed
 * texel passes through a 64-bit integer that is loaded and stored low byte first. No state is kept
 * between calls, so they can come in any order.
 */
#include "platform/d3d9/D3D9Formats.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace platform::d3d9 {

namespace {

// Channel slots of the packed layouts.
enum : int { kR, kG, kB, kA, kL, kChannelCount };

// A packed colour layout: texel bytes and per channel its shift and width (0 = absent).
struct PackedLayout {
  // At most 8, as the texel must fit the 64-bit integer of LoadLittle. Shift 0 is the lowest bit
  // of the first byte, so A8R8G8B8 lies in memory as B, G, R, A.
  uint8_t bytes;
  uint8_t shift[kChannelCount];
  uint8_t width[kChannelCount];
};

//                                        bytes  shift R  G  B  A  L     width R  G  B  A  L
constexpr PackedLayout kA8R8G8B8 = {4, {16, 8, 0, 24, 0}, {8, 8, 8, 8, 0}};
// In the X formats alpha has width 0: it decodes as 1, and the unused bits are encoded as 0.
constexpr PackedLayout kX8R8G8B8 = {4, {16, 8, 0, 0, 0}, {8, 8, 8, 0, 0}};
constexpr PackedLayout kR8G8B8 = {3, {16, 8, 0, 0, 0}, {8, 8, 8, 0, 0}};
constexpr PackedLayout kR5G6B5 = {2, {11, 5, 0, 0, 0}, {5, 6, 5, 0, 0}};
constexpr PackedLayout kX1R5G5B5 = {2, {10, 5, 0, 0, 0}, {5, 5, 5, 0, 0}};
constexpr PackedLayout kA1R5G5B5 = {2, {10, 5, 0, 15, 0}, {5, 5, 5, 1, 0}};
constexpr PackedLayout kA4R4G4B4 = {2, {8, 4, 0, 12, 0}, {4, 4, 4, 4, 0}};
constexpr PackedLayout kX4R4G4B4 = {2, {8, 4, 0, 0, 0}, {4, 4, 4, 0, 0}};
constexpr PackedLayout kR3G3B2 = {1, {5, 2, 0, 0, 0}, {3, 3, 2, 0, 0}};
constexpr PackedLayout kA8R3G3B2 = {2, {5, 2, 0, 8, 0}, {3, 3, 2, 8, 0}};
constexpr PackedLayout kA2B10G10R10 = {4, {0, 10, 20, 30, 0}, {10, 10, 10, 2, 0}};
constexpr PackedLayout kA8B8G8R8 = {4, {0, 8, 16, 24, 0}, {8, 8, 8, 8, 0}};
constexpr PackedLayout kX8B8G8R8 = {4, {0, 8, 16, 0, 0}, {8, 8, 8, 0, 0}};
constexpr PackedLayout kA2R10G10B10 = {4, {20, 10, 0, 30, 0}, {10, 10, 10, 2, 0}};
constexpr PackedLayout kG16R16 = {4, {0, 16, 0, 0, 0}, {16, 16, 0, 0, 0}};
constexpr PackedLayout kA16B16G16R16 = {8, {0, 16, 32, 48, 0}, {16, 16, 16, 16, 0}};
constexpr PackedLayout kA8 = {1, {0, 0, 0, 0, 0}, {0, 0, 0, 8, 0}};
constexpr PackedLayout kL8 = {1, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 8}};
constexpr PackedLayout kA8L8 = {2, {0, 0, 0, 8, 0}, {0, 0, 0, 8, 8}};
constexpr PackedLayout kA4L4 = {1, {0, 0, 0, 4, 0}, {0, 0, 0, 4, 4}};
constexpr PackedLayout kL16 = {2, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 16}};

// Null covers the float, block, palette, bump and depth formats. A new packed format needs its
// layout, a case here and a case in DescribeFormat.
const PackedLayout* PackedLayoutOf(D3DFORMAT format) {
  switch (format) {
    case D3DFMT_A8R8G8B8: return &kA8R8G8B8;
    case D3DFMT_X8R8G8B8: return &kX8R8G8B8;
    case D3DFMT_R8G8B8: return &kR8G8B8;
    case D3DFMT_R5G6B5: return &kR5G6B5;
    case D3DFMT_X1R5G5B5: return &kX1R5G5B5;
    case D3DFMT_A1R5G5B5: return &kA1R5G5B5;
    case D3DFMT_A4R4G4B4: return &kA4R4G4B4;
    case D3DFMT_X4R4G4B4: return &kX4R4G4B4;
    case D3DFMT_R3G3B2: return &kR3G3B2;
    case D3DFMT_A8R3G3B2: return &kA8R3G3B2;
    case D3DFMT_A2B10G10R10: return &kA2B10G10R10;
    case D3DFMT_A8B8G8R8: return &kA8B8G8R8;
    case D3DFMT_X8B8G8R8: return &kX8B8G8R8;
    case D3DFMT_A2R10G10B10: return &kA2R10G10B10;
    case D3DFMT_G16R16: return &kG16R16;
    case D3DFMT_A16B16G16R16: return &kA16B16G16R16;
    case D3DFMT_A8: return &kA8;
    case D3DFMT_L8: return &kL8;
    case D3DFMT_A8L8: return &kA8L8;
    case D3DFMT_A4L4: return &kA4L4;
    case D3DFMT_L16: return &kL16;
    default: return nullptr;
  }
}

// Float formats: channel count and bytes per channel (2 half, 4 single), stored R, G, B, A.
bool FloatLayoutOf(D3DFORMAT format, int& channels, int& channelBytes) {
  switch (format) {
    case D3DFMT_R16F: channels = 1; channelBytes = 2; return true;
    case D3DFMT_G16R16F: channels = 2; channelBytes = 2; return true;
    case D3DFMT_A16B16G16R16F: channels = 4; channelBytes = 2; return true;
    case D3DFMT_R32F: channels = 1; channelBytes = 4; return true;
    case D3DFMT_G32R32F: channels = 2; channelBytes = 4; return true;
    case D3DFMT_A32B32G32R32F: channels = 4; channelBytes = 4; return true;
    default: return false;
  }
}

// Going byte by byte makes the result independent of the host's byte order and of alignment: bytes
// 34 12 give 0x1234.
uint64_t LoadLittle(const uint8_t* p, int bytes) {
  uint64_t v = 0;
  for (int i = 0; i < bytes; ++i) v |= static_cast<uint64_t>(p[i]) << (8 * i);
  return v;
}

void StoreLittle(uint8_t* p, int bytes, uint64_t v) {
  for (int i = 0; i < bytes; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// Only a NaN differs from itself. It becomes 0 here because rounding a NaN to an integer gives no
// defined value.
float Clamp01(float v) { return v != v ? 0.0f : std::min(1.0f, std::max(0.0f, v)); }

// Maps 0..1 onto 0..max, rounding to nearest, so that 1.0 reaches the largest code exactly. For
// 0.5 in 5 bits, 0.5 * 31 = 15.5 becomes 16.
uint64_t Quantize(float v, int width) {
  const uint64_t max = (uint64_t{1} << width) - 1;
  return static_cast<uint64_t>(std::lround(static_cast<double>(Clamp01(v)) * static_cast<double>(max)));
}

}  // namespace

// A format without a case keeps the defaults, with known false and all sizes 0, so check known
// before using the sizes.
FormatInfo DescribeFormat(D3DFORMAT format) {
  FormatInfo info;
  auto colour = [&](uint32_t bits) {
    info.known = true;
    info.bits = bits;
  };
  // Leaves bits at 0, since a block has no whole texel to address; a nonzero blockBytes is what
  // marks a block format.
  auto block = [&](uint32_t bytes) {
    info.known = true;
    info.blockBytes = bytes;
  };
  // depthBits and stencilBits need not add up to bits. The codec takes depth from the top of the
  // texel and stencil from the bottom, and whatever lies between is unused.
  auto depth = [&](uint32_t bits, uint32_t depthBits, uint32_t stencilBits, bool lockable) {
    info.known = true;
    info.bits = bits;
    info.depth = true;
    info.depthBits = depthBits;
    info.stencilBits = stencilBits;
    info.lockable = lockable;
  };
  switch (format) {
    case D3DFMT_R3G3B2: case D3DFMT_A8: case D3DFMT_P8: case D3DFMT_L8: case D3DFMT_A4L4:
      colour(8);
      break;
    case D3DFMT_R5G6B5: case D3DFMT_X1R5G5B5: case D3DFMT_A1R5G5B5: case D3DFMT_A4R4G4B4:
    case D3DFMT_A8R3G3B2: case D3DFMT_X4R4G4B4: case D3DFMT_A8P8: case D3DFMT_A8L8: case D3DFMT_V8U8:
    case D3DFMT_L6V5U5: case D3DFMT_L16: case D3DFMT_R16F: case D3DFMT_CxV8U8: case D3DFMT_INDEX16:
      colour(16);
      break;
    case D3DFMT_R8G8B8:
      colour(24);
      break;
    case D3DFMT_A8R8G8B8: case D3DFMT_X8R8G8B8: case D3DFMT_A2B10G10R10: case D3DFMT_A8B8G8R8:
    case D3DFMT_X8B8G8R8: case D3DFMT_G16R16: case D3DFMT_A2R10G10B10: case D3DFMT_X8L8V8U8:
    case D3DFMT_Q8W8V8U8: case D3DFMT_V16U16: case D3DFMT_A2W10V10U10: case D3DFMT_G16R16F:
    case D3DFMT_R32F: case D3DFMT_INDEX32:
      colour(32);
      break;
    case D3DFMT_A16B16G16R16: case D3DFMT_Q16W16V16U16: case D3DFMT_A16B16G16R16F: case D3DFMT_G32R32F:
      colour(64);
      break;
    case D3DFMT_A32B32G32R32F:
      colour(128);
      break;
    // With 8 bits per element, a width given for this format counts bytes.
    case D3DFMT_VERTEXDATA:
      colour(8);
      break;
    case D3DFMT_DXT1:
      block(8);
      break;
    case D3DFMT_DXT2: case D3DFMT_DXT3: case D3DFMT_DXT4: case D3DFMT_DXT5:
      block(16);
      break;
    case D3DFMT_D16_LOCKABLE: depth(16, 16, 0, true); break;
    case D3DFMT_D16: depth(16, 16, 0, false); break;
    case D3DFMT_D15S1: depth(16, 15, 1, false); break;
    case D3DFMT_D32: depth(32, 32, 0, false); break;
    case D3DFMT_D24S8: depth(32, 24, 8, false); break;
    case D3DFMT_D24X8: depth(32, 24, 0, false); break;
    // Depth is bits 8 to 31 and stencil bits 0 to 3; bits 4 to 7 are unused and survive a write.
    case D3DFMT_D24X4S4: depth(32, 24, 4, false); break;
    case D3DFMT_D32F_LOCKABLE: depth(32, 32, 0, true); break;
    case D3DFMT_D24FS8: depth(32, 24, 8, false); break;
    default:
      break;
  }
  return info;
}

uint32_t LevelExtent(uint32_t size, uint32_t level) {
  // Shifting a 32-bit value by 32 or more is undefined, so such levels are answered before the
  // shift. Below that, size 5 gives 5, 2, 1 and then 1 again, where the shift reaches 0.
  if (level >= 32) return 1;
  uint32_t v = size >> level;
  return v == 0 ? 1 : v;
}

// The largest side alone decides: 256 x 64 halves eight times to reach 1, which makes 9 levels.
// Sizes of 0 still give 1.
uint32_t FullLevelCount(uint32_t width, uint32_t height, uint32_t depth) {
  uint32_t largest = std::max(width, std::max(height, depth));
  uint32_t levels = 1;
  while (largest > 1) {
    largest >>= 1;
    ++levels;
  }
  return levels;
}

// Computes in 64 bits so that large sizes cannot wrap before the limit is tested. On false, out is
// left as it was.
bool LayoutSurface(D3DFORMAT format, uint32_t width, uint32_t height, uint32_t pitchAlign, SurfaceLayout& out) {
  FormatInfo info = DescribeFormat(format);
  if (!info.known || width == 0 || height == 0) return false;
  uint64_t pitch;
  uint64_t rows;
  if (info.blockBytes) {
    // A partly covered block takes full space: a DXT1 row 5 texels wide needs 2 blocks, 16 bytes.
    // pitchAlign plays no part for block formats.
    pitch = ((uint64_t{width} + 3) / 4) * info.blockBytes;
    rows = (uint64_t{height} + 3) / 4;
  } else {
    uint64_t align = pitchAlign ? pitchAlign : 1;
    // Three R8G8B8 texels take 9 bytes, which an alignment of 4 rounds up to 12. A pitchAlign of 0
    // counts as 1, avoiding a division by zero.
    pitch = (uint64_t{width} * info.bits / 8 + align - 1) / align * align;
    rows = height;
  }
  // Direct3D 9 hands out pitches as signed 32-bit integers, so a larger one could not be reported.
  // The total in bytes is 64 bits wide and may go beyond that.
  if (pitch > 0x7FFFFFFF) return false;
  out.pitch = static_cast<uint32_t>(pitch);
  out.rows = static_cast<uint32_t>(rows);
  out.bytes = pitch * rows;
  return true;
}

// The codec reports no error for a format it cannot handle: DecodeTexel gives opaque black and
// EncodeTexel writes nothing. Callers that need to know must ask here first.
bool CanConvertTexels(D3DFORMAT format) {
  int channels, channelBytes;
  return PackedLayoutOf(format) != nullptr || FloatLayoutOf(format, channels, channelBytes);
}

void DecodeTexel(D3DFORMAT format, const uint8_t* texel, float rgba[4]) {
  int channels = 0, channelBytes = 0;
  if (FloatLayoutOf(format, channels, channelBytes)) {
    // Channels the format does not store keep this 1, so an R16F texel decodes to (r, 1, 1, 1).
    // Stored floats are passed on without clamping.
    float v[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    for (int c = 0; c < channels; ++c) {
      if (channelBytes == 2) {
        v[c] = HalfToFloat(static_cast<uint16_t>(LoadLittle(texel + 2 * c, 2)));
      } else {
        std::memcpy(&v[c], texel + 4 * c, 4);
      }
    }
    std::memcpy(rgba, v, sizeof v);
    return;
  }
  const PackedLayout* layout = PackedLayoutOf(format);
  if (!layout) {
    rgba[0] = rgba[1] = rgba[2] = 0.0f;
    rgba[3] = 1.0f;
    return;
  }
  uint64_t raw = LoadLittle(texel, layout->bytes);
  float value[kChannelCount] = {};
  for (int c = 0; c < kChannelCount; ++c) {
    int width = layout->width[c];
    // An absent channel would make max 0 and the division below 0/0.
    if (!width) continue;
    uint64_t max = (uint64_t{1} << width) - 1;
    // Dividing by max rather than by a power of two makes a full field exactly 1. In R5G6B5 the
    // texel 0xF800 has red 31/31 = 1 and the others 0.
    value[c] = static_cast<float>(static_cast<double>((raw >> layout->shift[c]) & max) / static_cast<double>(max));
  }
  bool hasColour = layout->width[kR] || layout->width[kG] || layout->width[kB];
  // Luminance is tested first and spread over all three colours, so L8 and A8L8 decode to grey.
  if (layout->width[kL]) {
    rgba[0] = rgba[1] = rgba[2] = value[kL];
  } else if (hasColour) {
    rgba[0] = value[kR];
    rgba[1] = value[kG];
    rgba[2] = layout->width[kB] ? value[kB] : 1.0f;  // two-channel G16R16
  } else {
    rgba[0] = rgba[1] = rgba[2] = 0.0f;  // A8
  }
  rgba[3] = layout->width[kA] ? value[kA] : 1.0f;
}

void EncodeTexel(D3DFORMAT format, const float rgba[4], uint8_t* texel) {
  int channels = 0, channelBytes = 0;
  if (FloatLayoutOf(format, channels, channelBytes)) {
    for (int c = 0; c < channels; ++c) {
      if (channelBytes == 2) {
        // Halves are not clamped to 0..1; a value too large for the format turns into infinity in
        // FloatToHalf.
        StoreLittle(texel + 2 * c, 2, FloatToHalf(rgba[c]));
      } else {
        std::memcpy(texel + 4 * c, &rgba[c], 4);
      }
    }
    return;
  }
  const PackedLayout* layout = PackedLayoutOf(format);
  if (!layout) return;
  // The fifth value is the luminance, which ends up in the texel only where the layout gives kL a
  // width. The weights add up to 1, so white stays white.
  float value[kChannelCount] = {rgba[0], rgba[1], rgba[2], rgba[3],
                                0.2125f * rgba[0] + 0.7154f * rgba[1] + 0.0721f * rgba[2]};
  uint64_t raw = 0;
  for (int c = 0; c < kChannelCount; ++c) {
    int width = layout->width[c];
    // Quantize never exceeds the channel's width, so the fields cannot spill into each other. Bits
    // that no channel covers stay 0: white in X8R8G8B8 is 0x00FFFFFF.
    if (width) raw |= Quantize(value[c], width) << layout->shift[c];
  }
  StoreLittle(texel, layout->bytes, raw);
}

// D3DCOLOR is 0xAARRGGBB whatever the surface format, so 0x80FF0000 gives (1, 0, 0, 0.502).
void ColorToFloats(D3DCOLOR color, float rgba[4]) {
  rgba[0] = static_cast<float>((color >> 16) & 0xFF) / 255.0f;
  rgba[1] = static_cast<float>((color >> 8) & 0xFF) / 255.0f;
  rgba[2] = static_cast<float>(color & 0xFF) / 255.0f;
  rgba[3] = static_cast<float>((color >> 24) & 0xFF) / 255.0f;
}

float HalfToFloat(uint16_t half) {
  uint32_t sign = (half >> 15) & 1;
  uint32_t exponent = (half >> 10) & 0x1F;
  uint32_t mantissa = half & 0x3FF;
  float value;
  if (exponent == 0) {
    // Zero and subnormals have no implicit leading one and count in units of 2^-24.
    value = std::ldexp(static_cast<float>(mantissa), -24);
  } else if (exponent == 31) {
    value = mantissa ? std::nanf("") : INFINITY;
  } else {
    // 0x400 is the implicit leading one; 25 is the exponent bias 15 plus the 10 mantissa bits. For
    // 0x3C00 the exponent is 15, giving 1024 * 2^-10 = 1.
    value = std::ldexp(static_cast<float>(mantissa | 0x400), static_cast<int>(exponent) - 25);
  }
  return sign ? -value : value;
}

// Rounds to the nearest half, ties to even in the default rounding mode that lrint follows. For
// 1.0, frexp gives 0.5 and exponent 1, so the biased exponent is 15, the mantissa 1024 and the
// result 0x3C00.
uint16_t FloatToHalf(float value) {
  uint32_t bits;
  std::memcpy(&bits, &value, 4);
  uint16_t sign = static_cast<uint16_t>((bits >> 16) & 0x8000);
  // The sign is kept but the payload is not: each NaN becomes the same quiet NaN pattern. It has
  // to leave here, as the comparisons below are false for a NaN.
  if (value != value) return static_cast<uint16_t>(sign | 0x7E00);
  float magnitude = std::fabs(value);
  // The largest finite half is 65504, and 65520 is midway to the next step, 65536.
  if (magnitude >= 65520.0f) return static_cast<uint16_t>(sign | 0x7C00);  // rounds to infinity
  // Below 2^-25, half of the smallest subnormal, the value rounds to zero, and the sign is kept.
  if (magnitude < std::ldexp(1.0f, -24) * 0.5f) return sign;
  int exponent;
  float fraction = std::frexp(magnitude, &exponent);  // magnitude = fraction * 2^exponent, fraction in [0.5, 1)
  int halfExponent = exponent + 14;                    // biased exponent of the half
  if (halfExponent <= 0) {                             // subnormal: units of 2^-24
    // Rounding may yield 1024, one more than a subnormal mantissa holds. That pattern, 0x0400, is
    // the smallest normal half, so the carry needs no extra step.
    return static_cast<uint16_t>(sign | static_cast<uint16_t>(std::lrint(std::ldexp(magnitude, 24))));
  }
  uint32_t mantissa = static_cast<uint32_t>(std::lrint(std::ldexp(fraction, 11)));  // 1024..2048
  // Rounding up can carry into the next power of two: 1.9999 gives 2047.9, rounded to 2048, which
  // becomes mantissa 1024 with the exponent one higher, that is 2.0.
  if (mantissa == 2048) {
    mantissa = 1024;
    ++halfExponent;
  }
  if (halfExponent >= 31) return static_cast<uint16_t>(sign | 0x7C00);
  return static_cast<uint16_t>(sign | (halfExponent << 10) | (mantissa & 0x3FF));
}

// Reads the texel, replaces the chosen fields and writes it back, so the part not chosen and the
// unused bits keep their values. A format without depth leaves the texel untouched.
void WriteDepthStencil(D3DFORMAT format, uint8_t* texel, bool writeDepth, float depth, bool writeStencil,
                       uint32_t stencil) {
  FormatInfo info = DescribeFormat(format);
  if (!info.depth) return;
  double z = static_cast<double>(Clamp01(depth));
  if (format == D3DFMT_D32F_LOCKABLE) {
    if (writeDepth) std::memcpy(texel, &depth, 4);
    // This format has no stencil bits, so the stencil arguments have no effect.
    return;
  }
  int bytes = static_cast<int>(info.bits / 8);
  uint64_t raw = LoadLittle(texel, bytes);
  // Depth sits above the stencil (and unused) bits: D24S8 is depth 8-31, stencil 0-7.
  uint32_t depthShift = info.bits - info.depthBits;
  uint64_t depthMax = (uint64_t{1} << info.depthBits) - 1;
  if (writeDepth) {
    // Worked in double because a float cannot hold the 32-bit maximum of D32 exactly. In D24S8 a
    // depth of 0.5 gives 8388607.5, rounded to 0x800000, and lands in the texel as 0x80000000.
    uint64_t d = static_cast<uint64_t>(std::llround(z * static_cast<double>(depthMax)));
    raw = (raw & ~(depthMax << depthShift)) | (d << depthShift);
  }
  if (writeStencil && info.stencilBits) {
    uint64_t stencilMax = (uint64_t{1} << info.stencilBits) - 1;
    // Higher stencil bits are dropped rather than saturated: 0x1FF is stored as 0xFF in eight bits
    // and as 1 in D15S1.
    raw = (raw & ~stencilMax) | (stencil & stencilMax);
  }
  StoreLittle(texel, bytes, raw);
}

// The inverse of WriteDepthStencil: a D24S8 texel 0xFFFFFF05 gives depth 1 and stencil 5. Both
// outputs are set to 0 first, so they are defined for other formats too.
void ReadDepthStencil(D3DFORMAT format, const uint8_t* texel, float& depth, uint32_t& stencil) {
  FormatInfo info = DescribeFormat(format);
  depth = 0.0f;
  stencil = 0;
  if (!info.depth) return;
  if (format == D3DFMT_D32F_LOCKABLE) {
    std::memcpy(&depth, texel, 4);
    return;
  }
  uint64_t raw = LoadLittle(texel, static_cast<int>(info.bits / 8));
  uint64_t depthMax = (uint64_t{1} << info.depthBits) - 1;
  depth = static_cast<float>(static_cast<double>((raw >> (info.bits - info.depthBits)) & depthMax) /
                             static_cast<double>(depthMax));
  if (info.stencilBits) stencil = static_cast<uint32_t>(raw & ((uint64_t{1} << info.stencilBits) - 1));
}

}  // namespace platform::d3d9
