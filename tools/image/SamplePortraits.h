// The creation panel's sample portraits "ui/portraits.tga", 512 x 32: ten solid 32 x 32 swatches,
// the five male portraits (blue shades) then the five female ones (red shades). The imageset
// "Portraits" names the middle 16 x 16 of swatch 5 s + p "Head<s><p>".
#pragma once
#include <cstdint>

namespace sampleportraits {

constexpr int kWidth = 512;
constexpr int kHeight = 32;
constexpr int kPortraits = 5;

// 0xAARRGGBB of portrait p (0..4) of sex s (0 male, 1 female).
constexpr uint32_t Colour(int sex, int portrait) {
  const uint32_t shade = 0x40u + uint32_t(portrait) * 0x30u;
  return sex == 0 ? 0xFF000000u | shade << 16 | 0x80u << 8 | 0xFFu : 0xFF000000u | 0xFFu << 16 | shade << 8 | 0x80u;
}

inline uint32_t Texel(int x, int) {
  const int swatch = x / 32;
  return swatch < 2 * kPortraits ? Colour(swatch / kPortraits, swatch % kPortraits) : 0xFF000000u;
}

}  // namespace sampleportraits
