/*
 * Describes how the bits of a pixel are split into channels, and offers ready-made descriptions of
 * common layouts. A description holds an ordered channel list, and the queries walk it, adding up
 * the widths of earlier channels to find where a component sits. Bit 0 of the flags selects the
 * byte order that masks and shifts are given for. The named constants are built from channel
 * tables by a macro, FromMasks picks among them from a bit depth and colour masks, and a separate
 * table, built on first use, serves the high-precision formats by index.
 */
#include "scenegraph/core/render/NiPixelFormat.h"

#include <array>

namespace {

using Ch = NiPixelFormatDesc::Channel;
using Desc = NiPixelFormatDesc;
using enum NiPixelFormatDesc::Component;
using enum NiPixelFormatDesc::Representation;

constexpr Ch C(int32_t component, int32_t representation, uint8_t bits, uint8_t isSigned = 0) {
  return Ch{component, representation, bits, isSigned};
}

}  // namespace

NiPixelFormatDesc::NiPixelFormatDesc() { m_akChannels[0] = C(COMP_INDEX, REP_INDEX, 8); }

// Channels beyond MAX_CHANNELS are dropped silently, and slots past count keep their default
// value.
NiPixelFormatDesc::NiPixelFormatDesc(int32_t format, uint8_t bitsPerPixel, const Channel* channels, uint32_t count,
                                     int32_t deviceFormat)
    : m_ucBitsPerPixel(bitsPerPixel), m_eFormat(format), m_iDeviceFormat(deviceFormat) {
  for (uint32_t i = 0; i < count && i < MAX_CHANNELS; ++i) m_akChannels[i] = channels[i];
}

bool NiPixelFormatDesc::operator==(const NiPixelFormatDesc& o) const {
  // Masking with 0xFE leaves out bit 0, the byte-order flag, so two descriptions that differ only
  // in byte order compare equal.
  if (m_eFormat != o.m_eFormat || (m_ucFlags & 0xFE) != (o.m_ucFlags & 0xFE) || m_uiTiling != o.m_uiTiling ||
      m_ucThird != o.m_ucThird || m_ucBitsPerPixel != o.m_ucBitsPerPixel) {
    return false;
  }
  // A device format of -1 matches any other. Equality is therefore not transitive: 1 equals -1 and
  // -1 equals 2, yet 1 differs from 2.
  if (m_iDeviceFormat != o.m_iDeviceFormat && m_iDeviceFormat != -1 && o.m_iDeviceFormat != -1) return false;
  for (uint32_t i = 0; i < MAX_CHANNELS; ++i) {
    if (!(m_akChannels[i] == o.m_akChannels[i])) return false;
  }
  return true;
}

uint32_t NiPixelFormatDesc::GetNumChannels() const {
  for (uint32_t i = 0; i < MAX_CHANNELS; ++i) {
    // The first empty slot ends the list, so channels must be packed from slot 0. Padding is a
    // channel of its own and is counted: BGRX8888 gives 4.
    if (m_akChannels[i].m_eComponent == COMP_EMPTY) return i;
  }
  return MAX_CHANNELS;
}

bool NiPixelFormatDesc::GetChannel(uint32_t index, int32_t& component, int32_t& representation, uint8_t& bits,
                                   bool& isSigned) const {
  // On failure the output arguments are left untouched.
  if (index >= MAX_CHANNELS || m_akChannels[index].m_eComponent == COMP_EMPTY) return false;
  const Channel& c = m_akChannels[index];
  component = c.m_eComponent;
  representation = c.m_eRepresentation;
  bits = c.m_ucBits;
  isSigned = c.m_ucSigned != 0;
  return true;
}

// Returns the width of the first matching channel. A 0 can mean that the component is absent or
// that its channel has no width, as in the DXT formats.
uint8_t NiPixelFormatDesc::GetBits(int32_t component) const {
  for (const Channel& c : m_akChannels) {
    if (c.m_eComponent == component) return c.m_ucBits;
  }
  return 0;
}

namespace {

// The channel carrying the component and the bits of the channels before it.
bool LocateComponent(const Desc& desc, int32_t component, uint32_t& bits, uint32_t& before) {
  before = 0;
  for (const Ch& c : desc.m_akChannels) {
    if (c.m_eComponent == component) {
      bits = c.m_ucBits;
      return true;
    }
    // For red in BGR565 the loop passes blue and green first, so before ends as 5 + 6 = 11 and
    // bits as 5.
    before += c.m_ucBits;
  }
  return false;
}

uint32_t ReverseBytes(uint32_t v) { return (v >> 24) | ((v >> 8) & 0xFF00u) | ((v << 8) & 0xFF0000u) | (v << 24); }

}  // namespace

// Shifts are taken in 64 bits: a 32-bit channel would shift a 32-bit one by its width.
uint32_t NiPixelFormatDesc::GetMask(int32_t component) const {
  uint32_t bits = 0;
  uint32_t before = 0;
  // A zero-width channel, such as the compressed one, has no mask and is treated like a missing
  // component.
  if (!LocateComponent(*this, component, bits, before) || bits == 0) return 0;
  const uint64_t wide = ((uint64_t(1) << bits) - 1) << before;
  // Only the low 32 bits survive, so a channel that starts at bit 32, such as green in G32R32F,
  // yields 0.
  const uint32_t mask = uint32_t(wide);
  if (m_ucFlags & 1) return mask;
  // Reversing all four bytes leaves a narrower pixel at the top of the word, so it is moved back
  // down: 16 bits per pixel shift by 16, 24 by 8. The modulo turns 0, 64 and 128 bits per pixel
  // into a shift of 0 instead of an out-of-range one.
  const uint32_t down = (32u - m_ucBitsPerPixel) % 32u;
  return uint32_t(uint64_t(ReverseBytes(mask)) >> down);
}

uint8_t NiPixelFormatDesc::GetShift(int32_t component) const {
  uint32_t bits = 0;
  uint32_t before = 0;
  // A missing component also gives 0, which is a valid shift too; GetBits tells the two apart.
  if (!LocateComponent(*this, component, bits, before)) return 0;
  if (m_ucFlags & 1) return uint8_t(before);
  // In the other byte order positions count from the top of the pixel: blue in BGRA8888 gets 32 -
  // 8 - 0 = 24, alpha 32 - 8 - 24 = 0.
  return uint8_t(m_ucBitsPerPixel - bits - before);
}

// Each use defines a file-local channel array and then the static member built from it, with the
// count taken from the array size. The constructor is not constexpr, so static initializers in
// other source files must not count on these constants being ready.
#define NI_FMT(name, format, bpp, ...)                        \
  namespace {                                                 \
  const Ch k##name##Channels[] = {__VA_ARGS__};               \
  }                                                           \
  const Desc Desc::name(format, bpp, k##name##Channels,       \
                        sizeof k##name##Channels / sizeof(Ch))

// Channels are listed from the lowest bit upwards, as the masks see them when flag bit 0 is set:
// red in RGB24 is 0xFF.
NI_FMT(RGB24, FORMAT_RGB, 24, C(COMP_RED, REP_NORM_INT, 8), C(COMP_GREEN, REP_NORM_INT, 8), C(COMP_BLUE, REP_NORM_INT, 8));
NI_FMT(BGR24, FORMAT_RGB, 24, C(COMP_BLUE, REP_NORM_INT, 8), C(COMP_GREEN, REP_NORM_INT, 8), C(COMP_RED, REP_NORM_INT, 8));
NI_FMT(BGR565, FORMAT_RGB, 16, C(COMP_BLUE, REP_NORM_INT, 5), C(COMP_GREEN, REP_NORM_INT, 6), C(COMP_RED, REP_NORM_INT, 5));
NI_FMT(BGRA8888, FORMAT_RGBA, 32, C(COMP_BLUE, REP_NORM_INT, 8), C(COMP_GREEN, REP_NORM_INT, 8),
       C(COMP_RED, REP_NORM_INT, 8), C(COMP_ALPHA, REP_NORM_INT, 8));
NI_FMT(RGBA32, FORMAT_RGBA, 32, C(COMP_RED, REP_NORM_INT, 8), C(COMP_GREEN, REP_NORM_INT, 8),
       C(COMP_BLUE, REP_NORM_INT, 8), C(COMP_ALPHA, REP_NORM_INT, 8));
NI_FMT(ARGB8888, FORMAT_RGBA, 32, C(COMP_ALPHA, REP_NORM_INT, 8), C(COMP_RED, REP_NORM_INT, 8),
       C(COMP_GREEN, REP_NORM_INT, 8), C(COMP_BLUE, REP_NORM_INT, 8));
// The padding channel brings the channel widths up to the 32 bits of the pixel.
NI_FMT(BGRX8888, FORMAT_RGB, 32, C(COMP_BLUE, REP_NORM_INT, 8), C(COMP_GREEN, REP_NORM_INT, 8),
       C(COMP_RED, REP_NORM_INT, 8), C(COMP_PADDING, REP_UNKNOWN, 8));
NI_FMT(RGBA5551, FORMAT_RGBA, 16, C(COMP_RED, REP_NORM_INT, 5), C(COMP_GREEN, REP_NORM_INT, 5),
       C(COMP_BLUE, REP_NORM_INT, 5), C(COMP_ALPHA, REP_NORM_INT, 1));
NI_FMT(BGRA5551, FORMAT_RGBA, 16, C(COMP_BLUE, REP_NORM_INT, 5), C(COMP_GREEN, REP_NORM_INT, 5),
       C(COMP_RED, REP_NORM_INT, 5), C(COMP_ALPHA, REP_NORM_INT, 1));
NI_FMT(BGRA4444, FORMAT_RGBA, 16, C(COMP_BLUE, REP_NORM_INT, 4), C(COMP_GREEN, REP_NORM_INT, 4),
       C(COMP_RED, REP_NORM_INT, 4), C(COMP_ALPHA, REP_NORM_INT, 4));
NI_FMT(PAL4, FORMAT_PAL, 4, C(COMP_INDEX, REP_INDEX, 4));
NI_FMT(PALA4, FORMAT_PALALPHA, 4, C(COMP_INDEX, REP_INDEX, 4));
NI_FMT(PAL8, FORMAT_PAL, 8, C(COMP_INDEX, REP_INDEX, 8));
NI_FMT(PALA8, FORMAT_PALALPHA, 8, C(COMP_INDEX, REP_INDEX, 8));
// Block-compressed formats carry 0 bits per pixel, so image sizes cannot be worked out from that
// field.
NI_FMT(DXT1, FORMAT_DXT1, 0, C(COMP_COMPRESSED, REP_COMPRESSED, 0));
NI_FMT(DXT3, FORMAT_DXT3, 0, C(COMP_COMPRESSED, REP_COMPRESSED, 0));
NI_FMT(DXT5, FORMAT_DXT5, 0, C(COMP_COMPRESSED, REP_COMPRESSED, 0));
NI_FMT(BUMP16, FORMAT_BUMP, 16, C(COMP_OFFSET_U, REP_NORM_INT, 8, 1), C(COMP_OFFSET_V, REP_NORM_INT, 8, 1));
NI_FMT(BUMPLUMA32, FORMAT_BUMPLUMA, 32, C(COMP_OFFSET_U, REP_NORM_INT, 8, 1), C(COMP_OFFSET_V, REP_NORM_INT, 8, 1),
       C(COMP_LUMA, REP_NORM_INT, 8), C(COMP_PADDING, REP_UNKNOWN, 8));
NI_FMT(A8, FORMAT_ONE_CHANNEL, 8, C(COMP_ALPHA, REP_NORM_INT, 8));
NI_FMT(L8, FORMAT_ONE_CHANNEL, 8, C(COMP_LUMA, REP_NORM_INT, 8));
NI_FMT(I8, FORMAT_ONE_CHANNEL, 8, C(COMP_INTENSITY, REP_NORM_INT, 8));
NI_FMT(BGR555, FORMAT_RGB, 16, C(COMP_BLUE, REP_NORM_INT, 5), C(COMP_GREEN, REP_NORM_INT, 5),
       C(COMP_RED, REP_NORM_INT, 5), C(COMP_PADDING, REP_UNKNOWN, 1));
NI_FMT(RGB555, FORMAT_RGB, 16, C(COMP_RED, REP_NORM_INT, 5), C(COMP_GREEN, REP_NORM_INT, 5),
       C(COMP_BLUE, REP_NORM_INT, 5), C(COMP_PADDING, REP_UNKNOWN, 1));
NI_FMT(BGRX4444, FORMAT_RGB, 16, C(COMP_BLUE, REP_NORM_INT, 4), C(COMP_GREEN, REP_NORM_INT, 4),
       C(COMP_RED, REP_NORM_INT, 4), C(COMP_PADDING, REP_UNKNOWN, 4));
NI_FMT(R16, FORMAT_ONE_CHANNEL, 16, C(COMP_RED, REP_NORM_INT, 16));
NI_FMT(R16F, FORMAT_ONE_CHANNEL, 16, C(COMP_RED, REP_HALF, 16, 1));
NI_FMT(G16R16F, FORMAT_TWO_CHANNEL, 32, C(COMP_RED, REP_HALF, 16, 1), C(COMP_GREEN, REP_HALF, 16, 1));
NI_FMT(A16B16G16R16F, FORMAT_RGBA, 64, C(COMP_RED, REP_HALF, 16, 1), C(COMP_GREEN, REP_HALF, 16, 1),
       C(COMP_BLUE, REP_HALF, 16, 1), C(COMP_ALPHA, REP_HALF, 16, 1));
NI_FMT(R32F, FORMAT_ONE_CHANNEL, 32, C(COMP_RED, REP_FLOAT, 32, 1));
NI_FMT(G32R32F, FORMAT_TWO_CHANNEL, 64, C(COMP_RED, REP_FLOAT, 32, 1), C(COMP_GREEN, REP_FLOAT, 32, 1));
NI_FMT(A32B32G32R32F, FORMAT_RGBA, 128, C(COMP_RED, REP_FLOAT, 32, 1), C(COMP_GREEN, REP_FLOAT, 32, 1),
       C(COMP_BLUE, REP_FLOAT, 32, 1), C(COMP_ALPHA, REP_FLOAT, 32, 1));

#undef NI_FMT

// The table is built once, on the first call, and the returned reference stays valid afterwards.
// An index of 10 or more gives entry 0.
const NiPixelFormatDesc& NiPixelFormatDesc::GetHighPrecision(uint32_t index) {
  static const std::array<Desc, 10> table = [] {
    struct Row {
      int32_t format;
      uint8_t bpp;
      uint32_t channels;
      uint8_t bits;
      int32_t representation;
      uint8_t isSigned;
    };
    const Row rows[10] = {
        {FORMAT_RGBA, 128, 4, 32, REP_UNKNOWN, 0}, {FORMAT_RGBA, 128, 4, 32, REP_FLOAT, 1},
        {FORMAT_RGBA, 128, 4, 32, REP_INT, 0},     {FORMAT_RGBA, 128, 4, 32, REP_INT, 1},
        {FORMAT_RGB, 96, 3, 32, REP_UNKNOWN, 0},   {FORMAT_RGB, 96, 3, 32, REP_FLOAT, 1},
        {FORMAT_RGB, 96, 3, 32, REP_INT, 0},       {FORMAT_RGB, 96, 3, 32, REP_INT, 1},
        {FORMAT_RGBA, 64, 4, 16, REP_UNKNOWN, 0},  {FORMAT_RGBA, 64, 4, 16, REP_HALF, 1},
    };
    std::array<Desc, 10> out;
    for (uint32_t i = 0; i < 10; ++i) {
      Ch channels[4];
      for (uint32_t c = 0; c < rows[i].channels; ++c) {
        // The loop counter doubles as the component value, so the table depends on the numbering
        // of the first Component enumerators.
        channels[c] = C(int32_t(c), rows[i].representation, rows[i].bits, rows[i].isSigned);
      }
      // Device formats run from 1 to 10, one above the index, and keep rows with the same layout
      // distinct.
      out[i] = Desc(rows[i].format, rows[i].bpp, channels, rows[i].channels, int32_t(i + 1));
    }
    return out;
  }();
  return table[index < 10 ? index : 0];
}

// Masks must match exactly, and the result is a copy of a named constant. Compressed and bump
// formats are chosen by format alone, ignoring depth and masks.
NiPixelFormatDesc NiPixelFormatDesc::FromMasks(int32_t format, uint8_t bpp, uint32_t r, uint32_t g, uint32_t b,
                                               uint32_t a) {
  switch (format) {
    case FORMAT_RGB:
      if (bpp == 24 && r == 0xFF && g == 0xFF00 && b == 0xFF0000) return RGB24;
      if (bpp == 24 && r == 0xFF0000 && g == 0xFF00 && b == 0xFF) return BGR24;
      if (bpp == 16 && r == 0xF800 && g == 0x07E0 && b == 0x001F) return BGR565;
      break;
    case FORMAT_RGBA:
      if (bpp == 32) {
        if (r == 0xFF0000 && g == 0xFF00 && b == 0xFF && a == 0xFF000000u) return BGRA8888;
        // Any other set of 32-bit masks is taken as RGBA32, whereas unmatched 16-bit masks fall
        // through to the unknown result.
        return RGBA32;
      }
      if (bpp == 16 && r == 0x001F && g == 0x03E0 && b == 0x7C00 && a == 0x8000) return RGBA5551;
      if (bpp == 16 && r == 0x7C00 && g == 0x03E0 && b == 0x001F && a == 0x8000) return BGRA5551;
      if (bpp == 16 && r == 0x0F00 && g == 0x00F0 && b == 0x000F && a == 0xF000) return BGRA4444;
      break;
    case FORMAT_PAL:
      if (bpp == 8) return PAL8;
      break;
    case FORMAT_PALALPHA:
      if (bpp == 8) return PALA8;
      break;
    case FORMAT_DXT1:
      return DXT1;
    case FORMAT_DXT3:
      return DXT3;
    case FORMAT_DXT5:
      return DXT5;
    case FORMAT_BUMP:
      return BUMP16;
    case FORMAT_BUMPLUMA:
      return BUMPLUMA32;
    default:
      break;
  }
  Desc unknown;
  // A default description starts with an 8-bit index channel, which has to be cleared or the
  // unknown format would look palettized. The caller's bit depth is kept.
  unknown.m_akChannels[0] = Ch();
  unknown.m_eFormat = FORMAT_UNKNOWN;
  unknown.m_ucBitsPerPixel = bpp;
  return unknown;
}
