// The team sample form's texture "ui/teamsample.tga", 32 x 16, one solid colour; its imageset
// image "TeamSample.Form" takes the middle 16 x 16.
#pragma once
#include <cstdint>

namespace sampleteam {

constexpr int kWidth = 32;
constexpr int kHeight = 16;
constexpr uint32_t kForm = 0xFF1E8C8Cu;  // 0xAARRGGBB

inline uint32_t Texel(int, int) { return kForm; }

}  // namespace sampleteam
