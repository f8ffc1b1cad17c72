// DXT1-5 blocks. The encoder fits the colours of a block to their principal axis (a few power
// iterations on the covariance), quantises the two end points to 5:6:5 and picks the nearest
// palette entry for each texel; DXT5 alpha uses the block's extremes, DXT3 alpha 4 bits.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/d3dx9/ImageData.h"

namespace platform::d3dx9::detail {

namespace {

// Converts 4x4 texel blocks between DXT1-5 bytes and RGBA floats, one block per call and with no
// state kept between calls. DecodeDxtBlock and EncodeDxtBlock split a block into its colour half
// and, except for DXT1, an alpha half in the first 8 bytes. Both directions build their colours
// with ColorPalette, so the encoder measures each texel against what the decoder will later
// produce. The order of the two packed end points selects the block's mode, which is why the
// encoder may swap them before it chooses indices.
struct Color3 {
  float r, g, b;
};

// NaN is the one value unequal to itself and becomes 0, so the integer casts after a clamp get a
// number in range.
float Clamp01(float v) { return v != v ? 0.0f : std::min(1.0f, std::max(0.0f, v)); }

// Adding 0.5 before the cast rounds to nearest: 0.5 in all three channels gives 16, 32 and 16,
// packed as 0x8410.
uint16_t Pack565(const Color3& c) {
  uint32_t r = static_cast<uint32_t>(Clamp01(c.r) * 31.0f + 0.5f);
  uint32_t g = static_cast<uint32_t>(Clamp01(c.g) * 63.0f + 0.5f);
  uint32_t b = static_cast<uint32_t>(Clamp01(c.b) * 31.0f + 0.5f);
  return static_cast<uint16_t>((r << 11) | (g << 5) | b);
}

// Dividing by the largest field value, not by a power of two, makes full fields come back as
// exactly 1.0.
Color3 Unpack565(uint16_t v) {
  return {static_cast<float>((v >> 11) & 31) / 31.0f, static_cast<float>((v >> 5) & 63) / 63.0f,
          static_cast<float>(v & 31) / 31.0f};
}

Color3 Mix(const Color3& a, const Color3& b, float wa, float wb) {
  return {a.r * wa + b.r * wb, a.g * wa + b.g * wb, a.b * wa + b.b * wb};
}

// The four colours of a colour block; entry 3 is transparent black in three-colour mode.
void ColorPalette(uint16_t c0, uint16_t c1, bool fourColors, Color3 palette[4]) {
  palette[0] = Unpack565(c0);
  palette[1] = Unpack565(c1);
  if (fourColors) {
    // Entry 2 lies nearer c0 and entry 3 nearer c1; with white and black end points they are 2/3
    // and 1/3 grey.
    palette[2] = Mix(palette[0], palette[1], 2.0f / 3.0f, 1.0f / 3.0f);
    palette[3] = Mix(palette[0], palette[1], 1.0f / 3.0f, 2.0f / 3.0f);
  } else {
    palette[2] = Mix(palette[0], palette[1], 0.5f, 0.5f);
    palette[3] = {0.0f, 0.0f, 0.0f};
  }
}

void DecodeColorBlock(const uint8_t* block, bool alwaysFourColors, float texels[16][4]) {
  uint16_t c0 = static_cast<uint16_t>(block[0] | (block[1] << 8));
  uint16_t c1 = static_cast<uint16_t>(block[2] | (block[3] << 8));
  // The end points are compared as raw 16-bit numbers. In DXT1, c0 = 0x001F and c1 = 0xF800 give a
  // three-colour block, whose index 3 is transparent. The other formats carry alpha separately and
  // force four colours.
  bool four = alwaysFourColors || c0 > c1;
  Color3 palette[4];
  ColorPalette(c0, c1, four, palette);
  // Texel 0 sits in the lowest two bits, so each index byte holds one row of four texels.
  uint32_t indices = uint32_t{block[4]} | (uint32_t{block[5]} << 8) | (uint32_t{block[6]} << 16) |
                     (uint32_t{block[7]} << 24);
  for (int t = 0; t < 16; ++t) {
    uint32_t i = (indices >> (2 * t)) & 3;
    texels[t][0] = palette[i].r;
    texels[t][1] = palette[i].g;
    texels[t][2] = palette[i].b;
    // This alpha is final for DXT1 only; for the other formats DecodeDxtBlock overwrites it.
    texels[t][3] = (!four && i == 3) ? 0.0f : 1.0f;
  }
}

float Distance2(const Color3& a, const float* t) {
  float dr = a.r - t[0], dg = a.g - t[1], db = a.b - t[2];
  return dr * dr + dg * dg + db * db;
}

// The colour block of texels; with punchThrough, texels of alpha below one half become index 3 of
// a three-colour block.
void EncodeColorBlock(const float texels[16][4], bool punchThrough, uint8_t* block) {
  bool transparent[16];
  int opaque = 0;
  float mean[3] = {0, 0, 0};
  for (int t = 0; t < 16; ++t) {
    // Written as a negated comparison so that a NaN alpha counts as transparent; exactly 0.5 stays
    // opaque.
    transparent[t] = punchThrough && !(texels[t][3] >= 0.5f);
    if (transparent[t]) continue;
    ++opaque;
    for (int c = 0; c < 3; ++c) mean[c] += Clamp01(texels[t][c]);
  }
  uint16_t c0 = 0, c1 = 0;
  uint32_t indices = 0;
  // A single transparent texel puts the whole block in three-colour mode, at the cost of one
  // interpolated colour.
  bool threeColors = punchThrough && opaque < 16;
  // With no opaque texel there is no mean to divide for: both end points stay 0 and every index
  // becomes 3.
  if (opaque > 0) {
    for (float& m : mean) m /= static_cast<float>(opaque);
    float cov[6] = {0, 0, 0, 0, 0, 0};  // rr rg rb gg gb bb
    for (int t = 0; t < 16; ++t) {
      if (transparent[t]) continue;
      float d[3] = {Clamp01(texels[t][0]) - mean[0], Clamp01(texels[t][1]) - mean[1], Clamp01(texels[t][2]) - mean[2]};
      cov[0] += d[0] * d[0];
      cov[1] += d[0] * d[1];
      cov[2] += d[0] * d[2];
      cov[3] += d[1] * d[1];
      cov[4] += d[1] * d[2];
      cov[5] += d[2] * d[2];
    }
    float axis[3] = {1.0f, 1.0f, 1.0f};
    for (int iteration = 0; iteration < 8; ++iteration) {
      float x = cov[0] * axis[0] + cov[1] * axis[1] + cov[2] * axis[2];
      float y = cov[1] * axis[0] + cov[3] * axis[1] + cov[4] * axis[2];
      float z = cov[2] * axis[0] + cov[4] * axis[1] + cov[5] * axis[2];
      float length = std::sqrt(x * x + y * y + z * z);
      // A block of one colour has no covariance, and stopping here avoids a division by zero. The
      // axis stays as it was, the projections are about zero and both end points land on the mean.
      if (!(length > 1e-12f)) break;
      axis[0] = x / length;
      axis[1] = y / length;
      axis[2] = z / length;
    }
    // Zero is the projection of the mean itself, which lies between the extremes, so it is a valid
    // start for both.
    float lo = 0.0f, hi = 0.0f;
    for (int t = 0; t < 16; ++t) {
      if (transparent[t]) continue;
      float p = (Clamp01(texels[t][0]) - mean[0]) * axis[0] + (Clamp01(texels[t][1]) - mean[1]) * axis[1] +
                (Clamp01(texels[t][2]) - mean[2]) * axis[2];
      lo = std::min(lo, p);
      hi = std::max(hi, p);
    }
    // An end point on the axis can fall outside [0, 1]; Pack565 clamps it.
    Color3 end0{mean[0] + axis[0] * hi, mean[1] + axis[1] * hi, mean[2] + axis[2] * hi};
    Color3 end1{mean[0] + axis[0] * lo, mean[1] + axis[1] * lo, mean[2] + axis[2] * lo};
    c0 = Pack565(end0);
    c1 = Pack565(end1);
    // Four-colour blocks need c0 > c1, three-colour blocks c0 <= c1.
    if (threeColors ? c0 > c1 : c0 < c1) std::swap(c0, c1);
  }
  // Built from the packed end points, so rounding to 5:6:5 is already part of the distances below.
  Color3 palette[4];
  // An opaque block with equal end points keeps index 0 throughout. DXT1 reads equal end points as
  // three-colour mode, where index 3 would turn a texel transparent.
  bool four = !threeColors && c0 != c1;
  ColorPalette(c0, c1, !threeColors, palette);
  for (int t = 0; t < 16; ++t) {
    uint32_t best = 0;
    if (transparent[t]) {
      best = 3;
    } else if (four || threeColors) {
      float bestDistance = Distance2(palette[0], texels[t]);
      // Entry 3 is left out of the search in three-colour mode, because choosing it would make an
      // opaque texel transparent.
      for (uint32_t i = 1; i < (threeColors ? 3u : 4u); ++i) {
        float d = Distance2(palette[i], texels[t]);
        if (d < bestDistance) {
          bestDistance = d;
          best = i;
        }
      }
    }
    indices |= best << (2 * t);
  }
  block[0] = static_cast<uint8_t>(c0);
  block[1] = static_cast<uint8_t>(c0 >> 8);
  block[2] = static_cast<uint8_t>(c1);
  block[3] = static_cast<uint8_t>(c1 >> 8);
  for (int i = 0; i < 4; ++i) block[4 + i] = static_cast<uint8_t>(indices >> (8 * i));
}

uint8_t Alpha8(float a) { return static_cast<uint8_t>(Clamp01(a) * 255.0f + 0.5f); }

}  // namespace

// Reads 8 bytes for DXT1 and 16 for the rest. DXT2 decodes like DXT3 and DXT4 like DXT5: colours
// are returned as stored, not divided by alpha.
void DecodeDxtBlock(D3DFORMAT format, const uint8_t* block, float texels[16][4]) {
  if (format == D3DFMT_DXT1) {
    DecodeColorBlock(block, false, texels);
    return;
  }
  DecodeColorBlock(block + 8, true, texels);
  if (format == D3DFMT_DXT2 || format == D3DFMT_DXT3) {
    for (int t = 0; t < 16; ++t) {
      // Even texels use the low half of a byte: texel 5 is the high half of byte 2.
      uint32_t nibble = (block[t / 2] >> (4 * (t % 2))) & 0xF;
      texels[t][3] = static_cast<float>(nibble) / 15.0f;
    }
    return;
  }
  float a0 = block[0] / 255.0f, a1 = block[1] / 255.0f;
  float alphas[8] = {a0, a1};
  // A larger first byte means six interpolated steps; otherwise there are four, and entries 6 and
  // 7 are fixed at 0 and 1.
  if (block[0] > block[1]) {
    for (int i = 1; i < 7; ++i) alphas[i + 1] = (a0 * static_cast<float>(7 - i) + a1 * static_cast<float>(i)) / 7.0f;
  } else {
    for (int i = 1; i < 5; ++i) alphas[i + 1] = (a0 * static_cast<float>(5 - i) + a1 * static_cast<float>(i)) / 5.0f;
    alphas[6] = 0.0f;
    alphas[7] = 1.0f;
  }
  // The 3-bit indices cross byte borders (texel 2 uses bits 6 to 8), so all 48 bits are gathered
  // first.
  uint64_t bits = 0;
  for (int i = 0; i < 6; ++i) bits |= uint64_t{block[2 + i]} << (8 * i);
  for (int t = 0; t < 16; ++t) texels[t][3] = alphas[(bits >> (3 * t)) & 7];
}

void EncodeDxtBlock(D3DFORMAT format, const float texels[16][4], uint8_t* block) {
  if (format == D3DFMT_DXT1) {
    EncodeColorBlock(texels, true, block);
    return;
  }
  EncodeColorBlock(texels, false, block + 8);
  if (format == D3DFMT_DXT2 || format == D3DFMT_DXT3) {
    // The nibbles are ORed in below, so old bytes must be cleared first.
    std::memset(block, 0, 8);
    for (int t = 0; t < 16; ++t) {
      uint32_t nibble = static_cast<uint32_t>(Clamp01(texels[t][3]) * 15.0f + 0.5f);
      block[t / 2] = static_cast<uint8_t>(block[t / 2] | (nibble << (4 * (t % 2))));
    }
    return;
  }
  uint8_t hi = 0, lo = 255;
  for (int t = 0; t < 16; ++t) {
    uint8_t a = Alpha8(texels[t][3]);
    hi = std::max(hi, a);
    lo = std::min(lo, a);
  }
  block[0] = hi;
  block[1] = lo;
  uint64_t bits = 0;
  // When all alphas are equal, the zero indices already select block[0]. Otherwise hi > lo also
  // puts the decoder in its eight-value mode, which this palette assumes.
  if (hi > lo) {
    float alphas[8];
    alphas[0] = hi;
    alphas[1] = lo;
    // Works in 0 to 255 units. With hi = 200 and lo = 60 the entries are 200, 60, 180, 160, 140,
    // 120, 100 and 80, so alpha 125 takes index 5.
    for (int i = 1; i < 7; ++i) alphas[i + 1] = (hi * static_cast<float>(7 - i) + lo * static_cast<float>(i)) / 7.0f;
    for (int t = 0; t < 16; ++t) {
      float a = Alpha8(texels[t][3]);
      uint64_t best = 0;
      float bestDistance = std::fabs(alphas[0] - a);
      for (int i = 1; i < 8; ++i) {
        float d = std::fabs(alphas[i] - a);
        if (d < bestDistance) {
          bestDistance = d;
          best = static_cast<uint64_t>(i);
        }
      }
      bits |= best << (3 * t);
    }
  }
  for (int i = 0; i < 6; ++i) block[2 + i] = static_cast<uint8_t>(bits >> (8 * i));
}

}  // namespace platform::d3dx9::detail
