// Known colours for the fixtures that look for plain swatches: the frames the script panels had
// before the skin ("SampleSelect", "SampleHud", the world interface's panel), a cast bar, a half-clear
// learn effect, two glow frames and a label plate. Fixtures build their own 256 x 16 texture of
// 32 x 16 swatches from Texel, each image taking the middle 16 x 16 of its swatch; the sample itself
// draws none of them (the world's HUD test counts the frame colours as foreign to the world).
#pragma once
#include <cstdint>

namespace samplepanels {

constexpr int kWidth = 256;
constexpr int kHeight = 16;
constexpr uint32_t kSelectFrame = 0xFF3C8CB4u;  // 0xAARRGGBB
constexpr uint32_t kHudFrame = 0xFFB45AA0u;
constexpr uint32_t kWorldFrame = 0xFF3CA050u;
constexpr uint32_t kCastBar = 0xFFD2B43Cu;
constexpr uint32_t kLearnEffect = 0x80FFFFFFu;
constexpr uint32_t kSetGlow0 = 0x80FFC83Cu;
constexpr uint32_t kSetGlow1 = 0x40FFC83Cu;
constexpr uint32_t kLabelPlate = 0xFF302418u;

inline uint32_t Texel(int x, int) {
  return x < 32 ? kSelectFrame : x < 64 ? kHudFrame : x < 96 ? kWorldFrame : x < 128 ? kCastBar
         : x < 160 ? kLearnEffect : x < 192 ? kSetGlow0 : x < 224 ? kSetGlow1 : kLabelPlate;
}

}  // namespace samplepanels
