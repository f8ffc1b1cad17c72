// The art tips' texture "ui/arttips.tga", 80 x 32 (imageset "ArtTips"): the cinnabar seal "Seal"
// (32 x 32 at the left: a vermilion square in a dark ink rim, the character 中 "hit" cut out in
// cream) and the brush stroke "Stroke" (48 x 24 at (32, 4): a tapering ink stroke with a gold edge
// on a clear ground). The sample scripts pop them up over the player as one tip; tests find the
// seal's vermilion, which nothing else of the sample draws.
#pragma once
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace samplearttips {

constexpr int kWidth = 80, kHeight = 32;
constexpr int kSealSide = 32;
constexpr int kStrokeLeft = 32, kStrokeTop = 4, kStrokeWidth = 48, kStrokeHeight = 24;
constexpr uint32_t kSeal = 0xFFE0482Au;  // 0xAARRGGBB
constexpr uint32_t kRim = 0xFF2A1A12u;
constexpr uint32_t kCut = 0xFFF4E6C8u;
constexpr uint32_t kInk = 0xFF1E1A18u;
constexpr uint32_t kGold = 0xFFD8A838u;

// 中 in the seal: a box (the mouth) crossed by a long vertical stroke, both two texels wide.
inline bool InHitGlyph(int x, int y) {
  const bool box = x >= 8 && x <= 23 && y >= 10 && y <= 21 &&
                   (x <= 9 || x >= 22 || y <= 11 || y >= 20);
  const bool stroke = (x == 15 || x == 16) && y >= 4 && y <= 27;
  return box || stroke;
}

// The seal's texel (x, y in 0..31).
inline uint32_t SealTexel(int x, int y) {
  if (x <= 0 || y <= 0 || x >= kSealSide - 1 || y >= kSealSide - 1) return kRim;
  return InHitGlyph(x, y) ? kCut : kSeal;
}

// The stroke's half thickness at column x (0..47): thick in the middle, thin at both ends.
inline float StrokeHalf(int x) {
  const float t = (float(x) + 0.5f) / float(kStrokeWidth);
  return 10.0f * std::pow(std::sin(3.14159265f * t), 0.7f);
}
// The stroke's texel (x, y within the 48 x 24 image); 0 (clear) outside the stroke.
inline uint32_t StrokeTexel(int x, int y) {
  const float d = std::fabs(float(y) + 0.5f - float(kStrokeHeight) * 0.5f), h = StrokeHalf(x);
  if (d > h) return 0;
  return d > h - 1.5f ? kGold : kInk;
}

// The texture's texel (x, y).
inline uint32_t Texel(int x, int y) {
  if (x < 0 || y < 0 || x >= kWidth || y >= kHeight) return 0;
  if (x < kSealSide) return SealTexel(x, y);
  const int sx = x - kStrokeLeft, sy = y - kStrokeTop;
  if (sy < 0 || sy >= kStrokeHeight) return 0;
  return StrokeTexel(sx, sy);
}

// Whether the seal's texel and its eight neighbours are all vermilion (a filtered draw shows the
// colour there whatever the sub-texel placement).
inline bool InSealBody(int x, int y) {
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx) {
      const int tx = x + dx, ty = y + dy;
      if (tx < 0 || ty < 0 || tx >= kSealSide || ty >= kSealSide || SealTexel(tx, ty) != kSeal) return false;
    }
  return true;
}

}  // namespace samplearttips
