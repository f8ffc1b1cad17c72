// The name plates' texture "ui/plates.tga", 32 x 16: the NPC quest mark "Plates.QuestMark" (a gold
// disc with a dark exclamation mark) in the left 16 x 16 and the team icon "Plates.TeamIcon" (a sky
// blue diamond) in the right 16 x 16, each inside a dark outline on a clear ground. Tests find the
// two by their shapes' colours, which nothing else of the sample world draws.
#pragma once
#include <cstdlib>
#include <cstdint>

namespace sampleplates {

constexpr int kWidth = 32;
constexpr int kHeight = 16;
constexpr int kSide = 16;                     // each image's width and height
constexpr uint32_t kQuestMark = 0xFFF0B418u;  // 0xAARRGGBB
constexpr uint32_t kTeamIcon = 0xFF28B4F0u;
constexpr uint32_t kOutline = 0xFF201408u;

// Twice the texel's offset from the 16 x 16 cell's centre.
inline bool InMark(int x, int y) {
  const int dx = 2 * x - 15, dy = 2 * y - 15;
  return dx * dx + dy * dy <= 14 * 14;
}
inline bool InExclamation(int x, int y) { return (x == 7 || x == 8) && ((y >= 3 && y <= 9) || (y >= 11 && y <= 12)); }
inline bool InTeam(int x, int y) { return std::abs(2 * x - 15) + std::abs(2 * y - 15) <= 15; }

inline uint32_t Texel(int x, int y) {
  const bool team = x >= kSide;
  const int cx = x % kSide;
  if (team) {
    if (InTeam(cx, y)) return kTeamIcon;
    for (const int d : {-1, 1})
      if (InTeam(cx + d, y) || InTeam(cx, y + d)) return kOutline;
    return 0;
  }
  if (InMark(cx, y)) return InExclamation(cx, y) ? kOutline : kQuestMark;
  for (const int d : {-1, 1})
    if (InMark(cx + d, y) || InMark(cx, y + d)) return kOutline;
  return 0;
}

// The texels of an image in its shape's colour (the quest mark at 0, the team icon at kSide).
inline int ColourCount(int left, uint32_t colour) {
  int n = 0;
  for (int y = 0; y < kHeight; ++y)
    for (int x = left; x < left + kSide; ++x) n += Texel(x, y) == colour ? 1 : 0;
  return n;
}

}  // namespace sampleplates
