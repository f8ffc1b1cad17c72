// The mini-map's texture "ui/minimap.tga", 96 x 48: the player's arrow pointing up (16 x 16 at
// (0, 0), a gold head with a dark outline and a notch at its foot), the camera's view cone (48 x 48
// at (16, 0), a light wedge opening upwards from its middle, fading out towards its rim) and the
// view's ring (32 x 32 at (64, 0), a bronze line between two dark ones round a clear middle, drawn
// as a frame with edges of 4) and the fort war's mark (16 x 16 at (0, 16), a magenta banner on a
// dark pole, outlined, a colour the map's picture never has), the unit icons (8 x 8 discs with a
// dark rim at (64, 32) on: NPC green, hostile NPC red, player white, team mate blue) and the
// route's dot (4 x 4 at (64, 40), pale gold with a dark rim). Imageset "MiniMap": "Arrow",
// "Camera", "Ring", "WarMark", "Npc", "Enemy", "Player", "Mate", "Dot".
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>

namespace sampleminimap {

constexpr int kWidth = 96;
constexpr int kHeight = 48;
constexpr uint32_t kArrowFill = 0xFFFFD040u;  // 0xAARRGGBB
constexpr uint32_t kArrowLine = 0xFF302010u;
constexpr uint32_t kRingDark = 0xFF2A2418u;
constexpr uint32_t kRingBronze = 0xFFB89A5Au;
constexpr uint32_t kClear = 0x00000000u;
constexpr int kArrowX = 0, kArrowSide = 16;
constexpr int kCameraX = 16, kCameraSide = 48;
constexpr int kRingX = 64, kRingSide = 32, kRingEdge = 4;
constexpr uint32_t kWarMarkFill = 0xFFE83CA0u;
constexpr uint32_t kWarMarkPole = 0xFF3A2A1Au;
constexpr int kWarMarkX = 0, kWarMarkY = 16, kWarMarkSide = 16;

// Whether a point of the arrow's cell lies inside its head: a triangle from the tip (7.5, 0.5) to
// the foot corners (1, 15) and (14, 15), less the notch below (7.5, 11).
inline bool InArrow(float x, float y) {
  if (y < 0.5f || y > 15.0f) return false;
  const float half = (y - 0.5f) / 14.5f * 6.5f;
  if (std::fabs(x - 7.5f) > half) return false;
  return !(y > 11.0f && std::fabs(x - 7.5f) < (y - 11.0f) * 1.2f);
}

inline uint32_t ArrowTexel(int x, int y) {
  const float cx = float(x) + 0.5f, cy = float(y) + 0.5f;
  if (!InArrow(cx, cy)) return kClear;
  // The outline: a texel inside whose neighbour lies outside.
  for (const auto& [dx, dy] : {std::pair{1.2f, 0.0f}, std::pair{-1.2f, 0.0f}, std::pair{0.0f, 1.2f}, std::pair{0.0f, -1.2f}})
    if (!InArrow(cx + dx, cy + dy)) return kArrowLine;
  return kArrowFill;
}

inline uint32_t CameraTexel(int x, int y) {
  const float dx = float(x) + 0.5f - 24.0f, dy = 24.0f - (float(y) + 0.5f);
  const float r = std::hypot(dx, dy);
  if (r > 23.0f || dy <= 0.0f || std::fabs(std::atan2(dx, dy)) > 0.6f) return kClear;
  const int alpha = int(std::lround(110.0f * (1.0f - r / 23.0f)));
  return uint32_t(std::clamp(alpha, 0, 255)) << 24 | 0x00F8F4E0u;
}

// The ring's edge cells end in a clear texel, so that the stretched middle, filtered, never takes
// in the ring's colour.
inline uint32_t RingTexel(int x, int y) {
  const int d = std::min(std::min(x, kRingSide - 1 - x), std::min(y, kRingSide - 1 - y));
  if (d >= kRingEdge - 1) return kClear;
  return d == 1 ? kRingBronze : kRingDark;
}

// The banner: the pole at columns 2 and 3, the cloth from the pole's top right to column 13.
inline bool InWarBanner(int x, int y) { return x >= 4 && x <= 13 && y >= 2 && y <= 9; }
inline uint32_t WarMarkTexel(int x, int y) {
  if (x < 0 || y < 0 || x >= kWarMarkSide || y >= kWarMarkSide) return kClear;
  if ((x == 2 || x == 3) && y >= 1 && y <= 14) return kWarMarkPole;
  if (InWarBanner(x, y)) return kWarMarkFill;
  // The outline round the cloth.
  if (x >= 3 && x <= 14 && y >= 1 && y <= 10) return kArrowLine;
  return kClear;
}

// The texels of the war mark in its fill.
inline int WarMarkFillCount() {
  int n = 0;
  for (int y = 0; y < kWarMarkSide; ++y)
    for (int x = 0; x < kWarMarkSide; ++x) n += WarMarkTexel(x, y) == kWarMarkFill ? 1 : 0;
  return n;
}

// The unit icons in their row, left to right, and the route's dot; colours the picture never has.
constexpr int kIconX = 64, kIconY = 32, kIconSide = 8;
constexpr uint32_t kNpcIcon = 0xFF30E050u;
constexpr uint32_t kEnemyIcon = 0xFFF03030u;
constexpr uint32_t kPlayerIcon = 0xFFF4F4FCu;
constexpr uint32_t kMateIcon = 0xFF3C8CFFu;
constexpr uint32_t kIconFills[4] = {kNpcIcon, kEnemyIcon, kPlayerIcon, kMateIcon};
constexpr int kDotX = 64, kDotY = 40, kDotSide = 4;
constexpr uint32_t kDotFill = 0xFFFFF070u;

// A disc of the icon's side: the fill within radius 2.6 of its middle, the rim out to 3.9.
inline uint32_t IconTexel(int x, int y, uint32_t fill) {
  const float r = std::hypot(float(x) + 0.5f - 4.0f, float(y) + 0.5f - 4.0f);
  return r <= 2.6f ? fill : r <= 3.9f ? kArrowLine : kClear;
}
inline uint32_t DotTexel(int x, int y) {
  return (x == 1 || x == 2) && (y == 1 || y == 2) ? kDotFill : kArrowLine;
}

inline uint32_t Texel(int x, int y) {
  if (y >= kIconY && y < kIconY + kIconSide && x >= kIconX)
    return IconTexel((x - kIconX) % kIconSide, y - kIconY, kIconFills[((x - kIconX) / kIconSide) % 4]);
  if (y >= kDotY && y < kDotY + kDotSide && x >= kDotX && x < kDotX + kDotSide) return DotTexel(x - kDotX, y - kDotY);
  if (x < kCameraX) {
    if (y < kArrowSide) return ArrowTexel(x - kArrowX, y);
    return WarMarkTexel(x - kWarMarkX, y - kWarMarkY);
  }
  if (x < kRingX) return CameraTexel(x - kCameraX, y);
  return y < kRingSide ? RingTexel(x - kRingX, y) : kClear;
}

}  // namespace sampleminimap
