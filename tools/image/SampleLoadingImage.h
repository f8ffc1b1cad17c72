// The loading picture "ui/loading.tga" (256 x 192, imageset "Loading", image "Picture", stretched
// over the screen): a dusk sky fading to the horizon, a moon, two ranges of hills and the river in
// front with its ripples. Texel(x, y) is the picture's pixel.
#pragma once
#include <cmath>
#include <cstdint>

namespace sampleloading {

constexpr int kWidth = 256;
constexpr int kHeight = 192;
constexpr uint32_t kSkyTop = 0xFF1C2A4Au;  // 0xAARRGGBB
constexpr uint32_t kHorizon = 0xFFE0A070u;
constexpr int kHorizonY = 110;

inline uint32_t Mix(uint32_t a, uint32_t b, float t) {
  uint32_t out = 0xFF000000u;
  for (int shift = 0; shift < 24; shift += 8) {
    const float ca = float(a >> shift & 0xFF), cb = float(b >> shift & 0xFF);
    out |= uint32_t(std::lround(ca + (cb - ca) * t)) << shift;
  }
  return out;
}

// The sky's colour in row y (above the horizon).
inline uint32_t Sky(int y) { return Mix(kSkyTop, kHorizon, float(y) / float(kHorizonY)); }

inline uint32_t Texel(int x, int y) {
  const float fx = float(x), fy = float(y);
  const float farHill = 100.0f + 9.0f * std::sin(fx * 0.035f) + 5.0f * std::sin(fx * 0.09f + 1.0f);
  const float nearHill = 128.0f + 12.0f * std::sin(fx * 0.025f + 2.0f) + 4.0f * std::sin(fx * 0.11f);
  if (y >= 164) {  // the river, darker away from the bank, a lighter ripple every sixth row
    const uint32_t water = Mix(0xFF3A5478u, 0xFF1A2840u, float(y - 164) / 28.0f);
    return (y - 164) % 6 == 3 && ((x / 8 + y) % 5) < 3 ? Mix(water, kHorizon, 0.35f) : water;
  }
  if (fy >= nearHill) return Mix(0xFF34483Au, 0xFF18221Cu, (fy - nearHill) / 40.0f);
  if (fy >= farHill) return Mix(0xFF5A6A88u, 0xFF3E4C66u, (fy - farHill) / 30.0f);
  const float dx = fx - 190.0f, dy = fy - 44.0f;
  if (dx * dx + dy * dy < 12.0f * 12.0f) return 0xFFF4ECD0u;  // the moon
  return Sky(y);
}

}  // namespace sampleloading
