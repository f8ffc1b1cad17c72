// The sample server's verification picture: 32 x 16 pixels, the left half ink, the right half
// paper, and the code it stands for. The server sends it as PNG; tests find its two colours in the
// form that shows it.
#pragma once
#include <cstdint>
#include <vector>

namespace sampleverify {

inline constexpr uint32_t kWidth = 32, kHeight = 16;
inline constexpr uint32_t kInk = 0x1E3A6Eu, kPaper = 0xF0DCB4u;  // 0xRRGGBB
inline constexpr const char* kCode = "MC8Q";

// Top-down BGR rows.
inline std::vector<uint8_t> Texels() {
  std::vector<uint8_t> out;
  out.reserve(kWidth * kHeight * 3);
  for (uint32_t y = 0; y < kHeight; ++y)
    for (uint32_t x = 0; x < kWidth; ++x) {
      const uint32_t c = x < kWidth / 2 ? kInk : kPaper;
      out.push_back(uint8_t(c));
      out.push_back(uint8_t(c >> 8));
      out.push_back(uint8_t(c >> 16));
    }
  return out;
}

}  // namespace sampleverify
