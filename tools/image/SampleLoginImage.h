// The login background "ui/login.tga" (256 x 192, imageset "LoginBack", image "Picture", stretched
// over the screen behind the login panel): an ink painting on warm paper, a red sun, three ranges
// of mountains in ink washes thinning into the mist, the river's pale lines and the near bank in
// solid ink along the bottom (rows kBankY and below are black). Texel(x, y) is the picture's pixel.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>

namespace sampleloginback {

constexpr int kWidth = 256;
constexpr int kHeight = 192;
constexpr int kBankY = 146;                 // from this row down: the near bank's ink
constexpr uint32_t kPaperTop = 0xFFEDE3C8u;  // 0xAARRGGBB
constexpr uint32_t kPaperLow = 0xFFD9CBA8u;
constexpr uint32_t kSun = 0xFFC2412Eu;
constexpr uint32_t kInk = 0xFF000000u;

inline uint32_t Mix(uint32_t a, uint32_t b, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  uint32_t out = 0xFF000000u;
  for (int shift = 0; shift < 24; shift += 8) {
    const float ca = float(a >> shift & 0xFF), cb = float(b >> shift & 0xFF);
    out |= uint32_t(std::lround(ca + (cb - ca) * t)) << shift;
  }
  return out;
}

inline uint32_t Paper(int y) { return Mix(kPaperTop, kPaperLow, float(y) / float(kHeight)); }

// A range's wash: darkest along its ridge, thinning into the paper (the mist) below it.
inline uint32_t Wash(uint32_t ink, uint32_t paper, float depth, float fade) {
  return Mix(ink, paper, depth / fade);
}

inline uint32_t Painted(int x, int y) {
  const float fx = float(x), fy = float(y);
  if (y >= kBankY) return kInk;
  const uint32_t paper = Paper(y);
  // The near bank's ridge rises above its row in a few reeds and a low mound on the left.
  const float bank = float(kBankY) - 6.0f * std::max(0.0f, std::sin(fx * 0.045f + 0.4f)) - 2.0f * std::sin(fx * 0.31f);
  if (fy >= bank) return kInk;
  if (x % 23 == 7 && fy >= bank - 10.0f - float(x % 5)) return kInk;  // the reeds
  // The nearest range: a steep peak on the left in dark ink.
  const float nearRidge = 150.0f - 78.0f * std::exp(-((fx - 52.0f) * (fx - 52.0f)) / 900.0f) -
                          10.0f * std::sin(fx * 0.07f + 1.3f);
  if (fy >= nearRidge) return Wash(0xFF2A2826u, paper, fy - nearRidge, 46.0f);
  // The middle range.
  const float midRidge = 112.0f - 26.0f * std::exp(-((fx - 170.0f) * (fx - 170.0f)) / 1600.0f) -
                         7.0f * std::sin(fx * 0.05f + 0.2f) - 3.0f * std::sin(fx * 0.17f);
  if (fy >= midRidge) return Wash(0xFF5C5A56u, paper, fy - midRidge, 34.0f);
  // The far range, pale.
  const float farRidge = 92.0f - 14.0f * std::sin(fx * 0.028f + 2.2f) - 4.0f * std::sin(fx * 0.12f + 0.7f);
  if (fy >= farRidge) return Wash(0xFF9C9A94u, paper, fy - farRidge, 24.0f);
  const float dx = fx - 128.0f, dy = fy - 30.0f;
  if (dx * dx + dy * dy < 13.0f * 13.0f) return kSun;
  return paper;
}

inline uint32_t Texel(int x, int y) {
  const uint32_t c = Painted(x, y);
  // The river's ripples: short ink strokes on every fifth row above the bank.
  if (c != kInk && y >= 132 && y % 5 == 2 && (x / 6 + y) % 4 < 2) return Mix(c, 0xFF6A6862u, 0.35f);
  return c;
}

}  // namespace sampleloginback
