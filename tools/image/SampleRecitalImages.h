// Known colours of the cast bar's images for its fixtures: five solid 32 x 16 swatches of a
// 160 x 16 texture, the normal and light backgrounds and the blue, red and green bars, each image
// the middle 16 x 16 of its swatch. The sample's cast bar draws the skin's instead (SampleFrameImages.h).
#pragma once
#include <cstdint>

namespace samplerecital {

constexpr int kWidth = 160;
constexpr int kHeight = 16;
constexpr uint32_t kBgNormal = 0xFF282828u;  // 0xAARRGGBB
constexpr uint32_t kBarBlue = 0xFF2060F0u;
constexpr uint32_t kBarRed = 0xFFE02828u;
constexpr uint32_t kBgLight = 0xFFA0A0A0u;
constexpr uint32_t kBarGreen = 0xFF20D040u;

inline uint32_t Texel(int x, int) {
  return x < 32 ? kBgNormal : x < 64 ? kBarBlue : x < 96 ? kBarRed : x < 128 ? kBgLight : kBarGreen;
}

}  // namespace samplerecital
