// The name plates' texture "ui/plates.tga", 48 x 16: the NPC quest mark "Plates.QuestMark" (a gold
// disc with a dark exclamation mark) in the left 16 x 16, the team icon "Plates.TeamIcon" (a sky
// blue diamond) in the middle one and the scar flag "Plates.ScarFlag" (a red pennant with a gold
// hem on a dark pole) in the right one, each inside a dark outline on a clear ground. Tests find
// them by their shapes' colours, which nothing else of the sample world draws.
#pragma once
#include <cstdint>
#include <cstdlib>
#include <initializer_list>

namespace sampleplates {

constexpr int kWidth = 48;
constexpr int kHeight = 16;
constexpr int kSide = 16;                     // each image's width and height
constexpr uint32_t kQuestMark = 0xFFF0B418u;  // 0xAARRGGBB
constexpr uint32_t kTeamIcon = 0xFF28B4F0u;
constexpr uint32_t kOutline = 0xFF201408u;
constexpr uint32_t kScarFlag = 0xFFD02820u;
constexpr uint32_t kScarHem = 0xFFF0C040u;
constexpr uint32_t kPole = 0xFF6A4A2Au;
constexpr int kTeamLeft = kSide, kScarLeft = 2 * kSide;  // the images' left columns

// Twice the texel's offset from the 16 x 16 cell's centre.
inline bool InMark(int x, int y) {
  const int dx = 2 * x - 15, dy = 2 * y - 15;
  return dx * dx + dy * dy <= 14 * 14;
}
inline bool InExclamation(int x, int y) { return (x == 7 || x == 8) && ((y >= 3 && y <= 9) || (y >= 11 && y <= 12)); }
inline bool InTeam(int x, int y) { return std::abs(2 * x - 15) + std::abs(2 * y - 15) <= 15; }
// The pole at columns 3 and 4; the pennant from the pole's top out to a swallow-tail at the right.
inline bool InPole(int x, int y) { return (x == 3 || x == 4) && y >= 1 && y <= 14; }
inline bool InPennant(int x, int y) {
  if (x < 5 || x > 13 || y < 2 || y > 10) return false;
  const int fromMiddle = std::abs(y - 6);  // the swallow-tail's notch, deepest in the middle row
  return fromMiddle >= 2 || x <= 11 + fromMiddle;
}

inline uint32_t Texel(int x, int y) {
  const bool team = x >= kTeamLeft && x < kScarLeft;
  const int cx = x % kSide;
  if (x >= kScarLeft) {
    if (InPole(cx, y)) return kPole;
    if (InPennant(cx, y)) return y == 10 || y == 2 ? kScarHem : kScarFlag;
    for (const int d : {-1, 1})
      if (InPole(cx + d, y) || InPole(cx, y + d) || InPennant(cx + d, y) || InPennant(cx, y + d)) return kOutline;
    return 0;
  }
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

// The texels of an image in a colour (the quest mark at 0, the team icon at kTeamLeft, the flag at
// kScarLeft).
inline int ColourCount(int left, uint32_t colour) {
  int n = 0;
  for (int y = 0; y < kHeight; ++y)
    for (int x = left; x < left + kSide; ++x) n += Texel(x, y) == colour ? 1 : 0;
  return n;
}

}  // namespace sampleplates
