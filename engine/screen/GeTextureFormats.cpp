/*
 * Looks up texture formats by name in fixed tables and resamples small images between three pixel
 * formats. GeConvertPixels checks its arguments, sorts both formats into a PixelKind and takes the
 * matching instance of Convert from a table. Convert first builds an AxisTaps for each axis, then
 * unpacks the source pixels these name into floats, and last sums nine weighted taps for each
 * destination pixel and packs the result. The work buffers belong to one call, so nothing is kept
 * between calls.
 */
#include "engine/screen/GeTextureFormats.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "scenegraph/core/render/NiTexture.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

const NiPixelFormatDesc* ParseUITexturePixelFormat(const char* name) {
  static const struct {
    const char* name;
    const NiPixelFormatDesc* format;
  } kFormats[] = {
      {"RGBA32", &NiPixelFormatDesc::RGBA32},     {"RGB24", &NiPixelFormatDesc::RGB24},
      {"A8", &NiPixelFormatDesc::A8},             {"I8", &NiPixelFormatDesc::I8},
      {"BGR565", &NiPixelFormatDesc::BGR565},     {"BGR555", &NiPixelFormatDesc::BGR555},
      {"RGB555", &NiPixelFormatDesc::RGB555},     {"BGRA8888", &NiPixelFormatDesc::BGRA8888},
      {"DXT1", &NiPixelFormatDesc::DXT1},         {"DXT3", &NiPixelFormatDesc::DXT3},
      {"DXT5", &NiPixelFormatDesc::DXT5},         {"BGRA4444", &NiPixelFormatDesc::BGRA4444},
      {"BGRX4444", &NiPixelFormatDesc::BGRX4444}, {"PAL8", &NiPixelFormatDesc::PAL8},
      {"BGR888", &NiPixelFormatDesc::BGR24},      {"L8", &NiPixelFormatDesc::L8},
      {"R16", &NiPixelFormatDesc::R16},
  };
  if (name) {
    for (const auto& f : kFormats) {
      if (std::strcmp(name, f.name) == 0) return f.format;
    }
  }
  // The answer is never null and points to a predefined descriptor, which the caller does not own.
  return &NiPixelFormatDesc::BGR565;
}

int32_t ParseTextureFormatPreference(const char* name) {
  static const struct {
    const char* name;
    int32_t layout;
  } kLayouts[] = {
      {"PALETTIZED_8", NiTexture::PALETTIZED_8},       {"HIGH_COLOR_16", NiTexture::HIGH_COLOR_16},
      {"TRUE_COLOR_32", NiTexture::TRUE_COLOR_32},     {"COMPRESSED", NiTexture::COMPRESSED},
      {"BUMPMAP", NiTexture::BUMPMAP},                 {"PALETTIZED_4", NiTexture::PALETTIZED_4},
      {"SINGLE_COLOR_8", NiTexture::SINGLE_COLOR_8},   {"SINGLE_COLOR_16", NiTexture::SINGLE_COLOR_16},
      {"SINGLE_COLOR_32", NiTexture::SINGLE_COLOR_32}, {"DOUBLE_COLOR_32", NiTexture::DOUBLE_COLOR_32},
      {"DOUBLE_COLOR_64", NiTexture::DOUBLE_COLOR_64}, {"FLOAT_COLOR_32", NiTexture::FLOAT_COLOR_32},
      {"FLOAT_COLOR_64", NiTexture::FLOAT_COLOR_64},   {"FLOAT_COLOR_128", NiTexture::FLOAT_COLOR_128},
  };
  if (!name) return -1;
  for (const auto& l : kLayouts) {
    if (std::strcmp(name, l.name) == 0) return l.layout;
  }
  return -1;
}

namespace {

enum class PixelKind { kRGBA32, kRGB24, k565, kOther };

// A format that equals none of the three descriptors becomes kOther. No converter row has that
// kind, so GeConvertPixels refuses it.
PixelKind KindOf(const NiPixelFormatDesc& format) {
  if (format == NiPixelFormatDesc::RGBA32) return PixelKind::kRGBA32;
  if (format == NiPixelFormatDesc::RGB24) return PixelKind::kRGB24;
  if (format == NiPixelFormatDesc::BGR565) return PixelKind::k565;
  return PixelKind::kOther;
}

// kOther would also give 2 here, but Convert is instantiated for the three real kinds only.
constexpr uint32_t PixelBytes(PixelKind kind) {
  return kind == PixelKind::kRGBA32 ? 4u : kind == PixelKind::kRGB24 ? 3u : 2u;
}

// First index is the row offset, second the column offset. The nine weights add up to 1 (0.784 + 4
// * 0.036 + 4 * 0.018), so a flat area keeps its value. Taps outside the source add nothing and
// the others are not scaled up.
constexpr float kTapWeights[3][3] = {{0.018f, 0.036f, 0.018f}, {0.036f, 0.784f, 0.036f}, {0.018f, 0.036f, 0.018f}};

// Cannot clash with a real index: the largest 32-bit count has its last pixel at 0xFFFFFFFE.
constexpr uint32_t kOutside = 0xFFFFFFFFu;

// The four channel values of one source pixel.
using Float4 = float __attribute__((vector_size(16)));

// The taps along one axis. Sampling points advance by 1 / destination count from 0 in single
// precision; offset d - 1 moves a point by (d - 1) / source count. used lists the source indices
// some tap reads, ascending; tap[d][i] is the position of tap d of destination index i in used, or
// kOutside where the tap lies outside the source.
struct AxisTaps {
  // With 2 destination and 4 source pixels the step is 0.5 and the offsets are -0.25, 0 and 0.25.
  // Index 0 gets the taps outside, 0, 1 and index 1 gets 1, 2, 3.
  AxisTaps(uint32_t destCount, uint32_t sourceCount) {
    const float step = 1.0f / float(destCount);
    float offsets[3];
    for (int d = 0; d < 3; ++d) {
      offsets[d] = float(d - 1) / float(sourceCount);
      tap[d].resize(destCount);
    }
    float at = 0.0f;
    for (uint32_t i = 0; i < destCount; ++i) {
      for (int d = 0; d < 3; ++d) {
        const float p = at + offsets[d];
        uint32_t index = kOutside;
        if (p >= 0.0f && p < 1.0f) {
          // Rounding may give the count itself: the last pixel then.
          const float scaled = p * float(sourceCount);
          index = scaled >= float(sourceCount) ? sourceCount - 1 : std::min(uint32_t(scaled), sourceCount - 1);
        }
        tap[d][i] = index;
        if (index != kOutside) used.push_back(index);
      }
      // The point is summed up, not computed as i * step: the two round differently and could pick
      // another source pixel.
      at += step;
    }
    // The point 0 lies inside any source, so the list is empty only for a zero count.
    // minmax_element would then give end iterators, which must not be read.
    if (used.empty()) return;
    const auto [low, high] = std::minmax_element(used.begin(), used.end());
    const uint32_t first = *low;
    const uint32_t span = *high - first + 1;
    // used still holds duplicates here, so the span may fit even if some index in it is not read.
    // The resize then only shrinks the list, and a tap's position is its index less first, with no
    // sorting or searching.
    if (span <= used.size()) {
      // Every index of the span is read (or nearly): keep them all, in order.
      used.resize(span);
      for (uint32_t k = 0; k < span; ++k) used[k] = first + k;
      for (auto& t : tap) {
        for (uint32_t& index : t) {
          if (index != kOutside) index -= first;
        }
      }
      return;
    }
    // Far-apart taps end here. With 2 destination and 16 source pixels the taps read 0, 1, 7, 8,
    // 9: a span of 10 against 5 entries. Only those five are kept, and index 7 becomes position 2.
    std::sort(used.begin(), used.end());
    used.erase(std::unique(used.begin(), used.end()), used.end());
    for (auto& t : tap) {
      for (uint32_t& index : t) {
        // Each index was pushed into used above, so lower_bound finds the index itself and not
        // just a neighbour.
        if (index != kOutside) index = uint32_t(std::lower_bound(used.begin(), used.end(), index) - used.begin());
      }
    }
  }
  std::vector<uint32_t> tap[3];
  std::vector<uint32_t> used;
};

// Gives the channels on a 0 to 255 scale. A 5-6-5 pixel is read low byte first and its missing low
// bits stay zero, so 0xFFFF unpacks to 248, 252, 248. The fourth lane is 0 for the formats without
// alpha.
template <PixelKind S>
inline Float4 Unpack(const uint8_t* p) {
  if constexpr (S == PixelKind::k565) {
    const uint32_t v = uint32_t(p[0]) | uint32_t(p[1]) << 8;
    return Float4{float(p[1] & 0xF8), float((v >> 3) & 0xFC), float((v & 0x1F) * 8), 0.0f};
  } else {
#if defined(__SSE2__)
    uint32_t bytes = 0;  // little-endian: byte 0 in the low bits
    // Copying just 3 bytes for RGB24 keeps the last pixel from being read past the end of the
    // buffer.
    std::memcpy(&bytes, p, S == PixelKind::kRGBA32 ? 4 : 3);
    const __m128i zero = _mm_setzero_si128();
    // Interleaving with zeros widens the bytes to 16 and then to 32 bits, as the float conversion
    // needs.
    const __m128i words = _mm_unpacklo_epi8(_mm_cvtsi32_si128(int32_t(bytes)), zero);
    return Float4(_mm_cvtepi32_ps(_mm_unpacklo_epi16(words, zero)));
#else
    return Float4{float(p[0]), float(p[1]), float(p[2]), S == PixelKind::kRGBA32 ? float(p[3]) : 0.0f};
#endif
  }
}

template <PixelKind S, PixelKind D>
void Convert(uint8_t* dest, uint32_t wd, uint32_t hd, const uint8_t* source, uint32_t ws, uint32_t hs, bool grey) {
  const AxisTaps columns(wd, ws);
  const AxisTaps rows(hd, hs);
  // The source pixels some tap reads, unpacked once.
  constexpr size_t kIn = PixelBytes(S);
  const size_t usedColumns = columns.used.size();
  // The array starts uninitialised; the loop below writes every element before a tap reads it.
  const std::unique_ptr<Float4[]> pixels(new Float4[rows.used.size() * usedColumns]);
  for (size_t r = 0; r < rows.used.size(); ++r) {
    // The row index is widened first so that the product is formed in size_t.
    const uint8_t* line = source + size_t(rows.used[r]) * ws * kIn;
    for (size_t c = 0; c < usedColumns; ++c) pixels[r * usedColumns + c] = Unpack<S>(line + size_t(columns.used[c]) * kIn);
  }
  constexpr size_t kOut = PixelBytes(D);
  const bool toGrey = grey && S != PixelKind::k565;
  uint8_t* out = dest;
  for (uint32_t i = 0; i < hd; ++i) {
    for (uint32_t j = 0; j < wd; ++j) {
      // The taps in order: row offsets -1, 0, 1, and in each the column offsets -1, 0, 1.
      Float4 sum = {0.0f, 0.0f, 0.0f, 0.0f};
      const uint32_t cols[3] = {columns.tap[0][j], columns.tap[1][j], columns.tap[2][j]};
      for (int dy = 0; dy < 3; ++dy) {
        const uint32_t row = rows.tap[dy][i];
        if (row == kOutside) continue;
        const Float4* line = pixels.get() + size_t(row) * usedColumns;
        if (cols[0] != kOutside) sum += kTapWeights[dy][0] * line[cols[0]];
        if (cols[1] != kOutside) sum += kTapWeights[dy][1] * line[cols[1]];
        if (cols[2] != kOutside) sum += kTapWeights[dy][2] * line[cols[2]];
      }
      // The casts drop the fraction. In the top left corner of a white RGB24 image of at least 2 x
      // 2 pixels only four taps count, with weights of 0.874 in all, so 255 gives 222.87 and is
      // stored as 222.
      const uint32_t c0 = uint32_t(int32_t(sum[0])) & 0xFF;
      const uint32_t c1 = uint32_t(int32_t(sum[1])) & 0xFF;
      const uint32_t c2 = uint32_t(int32_t(sum[2])) & 0xFF;
      const uint32_t alpha = S == PixelKind::kRGBA32 ? uint32_t(int32_t(sum[3])) & 0xFF : 255u;
      if constexpr (D == PixelKind::k565) {
        uint32_t v;
        if (toGrey) {
          // This grey uses decimal weights: 200, 100, 50 gives 124.5, cut to 124. Red and blue
          // then store 15 and green 31.
          const uint32_t h = uint32_t(0.3 * c0 + 0.59 * c1 + 0.11 * c2);
          v = ((h >> 3) & 0x1F) << 11 | ((h >> 2) & 0x3F) << 5 | ((h >> 3) & 0x1F);
        } else {
          v = (c0 >> 3) << 11 | (c1 >> 2) << 5 | (c2 >> 3);
        }
        // Low byte first, the order in which Unpack reads it.
        out[0] = uint8_t(v);
        out[1] = uint8_t(v >> 8);
      } else {
        if (toGrey) {
          // The weights add up to 128, hence the shift by 7. The same 200, 100, 50 gives 15850 >>
          // 7 = 123, one less than the 5-6-5 branch, so the two formulas are not interchangeable.
          const uint8_t g = uint8_t((38 * c0 + 75 * c1 + 15 * c2) >> 7);
          out[0] = out[1] = out[2] = g;
        } else {
          out[0] = uint8_t(c0);
          out[1] = uint8_t(c1);
          out[2] = uint8_t(c2);
        }
        if constexpr (D == PixelKind::kRGBA32) out[3] = uint8_t(alpha);
      }
      out += kOut;
    }
  }
}

using Converter = void (*)(uint8_t*, uint32_t, uint32_t, const uint8_t*, uint32_t, uint32_t, bool);

// Null for a pair without a row. A new pair needs a row here, and a new kind also needs its cases
// in KindOf, PixelBytes, Unpack and the packing part of Convert.
Converter FindConverter(PixelKind s, PixelKind d) {
  using K = PixelKind;
  static const struct {
    K source, dest;
    Converter convert;
  } kConverters[] = {
      {K::kRGBA32, K::kRGBA32, &Convert<K::kRGBA32, K::kRGBA32>}, {K::kRGBA32, K::kRGB24, &Convert<K::kRGBA32, K::kRGB24>},
      {K::kRGBA32, K::k565, &Convert<K::kRGBA32, K::k565>},       {K::kRGB24, K::kRGBA32, &Convert<K::kRGB24, K::kRGBA32>},
      {K::kRGB24, K::kRGB24, &Convert<K::kRGB24, K::kRGB24>},     {K::kRGB24, K::k565, &Convert<K::kRGB24, K::k565>},
      {K::k565, K::kRGBA32, &Convert<K::k565, K::kRGBA32>},       {K::k565, K::kRGB24, &Convert<K::k565, K::kRGB24>},
  };
  for (const auto& c : kConverters) {
    if (c.source == s && c.dest == d) return c.convert;
  }
  return nullptr;
}

}  // namespace

bool GeConvertPixels(uint8_t* dest, const NiPixelFormatDesc& destFormat, uint32_t destWidth, uint32_t destHeight,
                     const NiPixelFormatDesc& sourceFormat, const uint8_t* source, uint32_t sourceWidth,
                     uint32_t sourceHeight, bool grey) {
  if (!dest || !source) return false;
  if (destWidth == 0 || destHeight == 0 || sourceWidth == 0 || sourceHeight == 0) return false;
  // Buffer lengths are not known here: each buffer must hold width * height * bytes per pixel of
  // its format.
  const Converter convert = FindConverter(KindOf(sourceFormat), KindOf(destFormat));
  if (!convert) return false;
  convert(dest, destWidth, destHeight, source, sourceWidth, sourceHeight, grey);
  return true;
}
