// The selection ring's texture "Effect\Selection.dds", 64 x 64 A8R8G8B8: an opaque vermilion
// annulus with a gold inner rim on a clear ground. The ring lies over the ground under a targeted
// character; tests find it by its colour, which nothing else of the sample world draws.
#pragma once
#include <cmath>
#include <cstdint>

namespace sampleselection {

constexpr int kSide = 64;
constexpr uint32_t kRing = 0xFFE8461Eu;  // 0xAARRGGBB
constexpr uint32_t kRim = 0xFFF8C040u;
// Radii in texels from the texture's centre: the rim from kInner to kRimOuter, the ring to kOuter.
constexpr float kInner = 20.0f, kRimOuter = 22.0f, kOuter = 28.0f;

// The texel's distance from the centre, in texels.
inline float Radius(int x, int y) {
  const float dx = float(x) + 0.5f - kSide / 2.0f, dy = float(y) + 0.5f - kSide / 2.0f;
  return std::sqrt(dx * dx + dy * dy);
}

inline uint32_t Texel(int x, int y) {
  const float r = Radius(x, y);
  if (r < kInner || r > kOuter) return 0;
  return r < kRimOuter ? kRim : kRing;
}

}  // namespace sampleselection
