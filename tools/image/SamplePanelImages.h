// The sample script panels' texture "ui/panels.tga", 64 x 16: two solid 32 x 16 swatches, the
// frame of the role selection's panel "SampleSelect" and that of the world's "SampleHud". Each
// imageset image takes the middle 16 x 16 of its swatch, so filtering never reaches the other.
#pragma once
#include <cstdint>

namespace samplepanels {

constexpr int kWidth = 64;
constexpr int kHeight = 16;
constexpr uint32_t kSelectFrame = 0xFF3C8CB4u;  // 0xAARRGGBB
constexpr uint32_t kHudFrame = 0xFFB45AA0u;

inline uint32_t Texel(int x, int) { return x < 32 ? kSelectFrame : kHudFrame; }

}  // namespace samplepanels
