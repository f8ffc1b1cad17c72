// The name plates' and quest marks' texture "ui/plates.tga", 208 x 16, thirteen images of 16 x 16
// side by side (imageset "Plates"): the NPC quest mark "QuestMark" (a gold disc with a dark exclamation
// mark), the team icon "TeamIcon" (a sky blue diamond), the scar flag "ScarFlag" (a red pennant with
// a gold hem on a dark pole), the quest states' marks (a gold "!" for a quest to take, the same in a
// gold ring on a dark disc for a repeated one, a blue "!" for one of another kind, a gold "?" for one to hand in, a
// grey "?" for one under way, a grey "!" for one near the role's level), a gold star and the war's
// three title shields (violet "WarGuard" for holders and defenders, amber "WarAttack" for the
// player's own attacking family, crimson "WarFoe" for other attackers), each inside a dark outline
// on a clear ground. Tests find them by their shapes' colours, which nothing else of
// the sample world draws.
#pragma once
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>

namespace sampleplates {

constexpr int kSide = 16;  // each image's width and height
constexpr int kCount = 13;
constexpr int kWidth = kSide * kCount;
constexpr int kHeight = 16;
constexpr uint32_t kQuestMark = 0xFFF0B418u;  // 0xAARRGGBB
constexpr uint32_t kTeamIcon = 0xFF28B4F0u;
constexpr uint32_t kOutline = 0xFF201408u;
constexpr uint32_t kScarFlag = 0xFFD02820u;
constexpr uint32_t kScarHem = 0xFFF0C040u;
constexpr uint32_t kPole = 0xFF6A4A2Au;
constexpr uint32_t kMarkGold = 0xFFF8C830u;
constexpr uint32_t kMarkBlue = 0xFF58A8FFu;
constexpr uint32_t kMarkGrey = 0xFFA8A8A0u;
constexpr uint32_t kRingInside = 0xFF3A2A10u;
constexpr uint32_t kWarGuard = 0xFF9060F0u;
constexpr uint32_t kWarAttack = 0xFFF09020u;
constexpr uint32_t kWarFoe = 0xFFC81E50u;

// The images in their order, as "UI/Config/Imageset/Plates.fcf" names them; each one's left column is
// kSide times its place.
enum Place { kQuest, kTeam, kScar, kOffer, kRing, kBlue, kDone, kOpen, kLow, kStar, kGuard, kAttack, kFoe };
inline constexpr const char* kNames[kCount] = {"QuestMark", "TeamIcon",  "ScarFlag",  "QuestOffer", "QuestRing",
                                               "QuestBlue", "QuestDone", "QuestOpen", "QuestLow",   "Star",
                                               "WarGuard",  "WarAttack", "WarFoe"};
constexpr int kTeamLeft = kTeam * kSide, kScarLeft = kScar * kSide;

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

// The bold glyphs of the quest states, '#' inside.
inline constexpr const char* kBang[16] = {
    "................", "......####......", "......####......", "......####......", "......####......",
    "......####......", ".......##.......", ".......##.......", ".......##.......", ".......##.......",
    "................", "......####......", "......####......", "................", "................",
    "................"};
inline constexpr const char* kQuery[16] = {
    "................", ".....######.....", "....########....", "...###....###...", "...###....###...",
    "..........###...", ".........###....", "........###.....", ".......###......", ".......###......",
    "................", ".......###......", ".......###......", "................", "................",
    "................"};
inline bool InGlyph(const char* const* glyph, int x, int y) {
  return x >= 0 && y >= 0 && x < kSide && y < kSide && glyph[y][x] == '#';
}
inline bool InRing(int x, int y) {
  const int dx = 2 * x - 15, dy = 2 * y - 15, d = dx * dx + dy * dy;
  return d <= 15 * 15 && d >= 13 * 13;
}
// A five-pointed star: inside when the angle's radius reaches the texel.
inline bool InStar(int x, int y) {
  const float dx = float(x) + 0.5f - 8.0f, dy = float(y) + 0.5f - 8.5f;
  const float r = dx * dx + dy * dy;
  if (r > 7.5f * 7.5f) return false;
  if (r < 3.2f * 3.2f) return true;
  // The points lie at the angles where |cos(5 (a - up) / 2)| peaks.
  const float pi = 3.14159265f;
  float a = 0.0f;
  {
    const float ax = dx, ay = -dy;  // y up
    a = ax == 0.0f && ay == 0.0f ? 0.0f : std::atan2(ax, ay);
  }
  const float wedge = 2.0f * pi / 5.0f;
  float off = a - wedge * float(int(std::floor(a / wedge + 0.5f)));
  off = off < 0 ? -off : off;  // 0 at a point, wedge / 2 between two
  const float reach = 7.5f - (7.5f - 3.2f) * off / (wedge / 2.0f);
  return r <= reach * reach;
}

// A shield: flat across its top, its sides running down to a point.
inline bool InShield(int x, int y) {
  if (y < 2 || y > 14) return false;
  const int half = y <= 8 ? 11 : 11 - (y - 8) * 11 / 6;  // twice the half width
  return std::abs(2 * x - 15) <= half;
}

// Whether texel (x, y) of image `place` is inside its shape, and the shape's colour there.
inline bool Shape(int place, int x, int y, uint32_t& colour) {
  switch (place) {
    case kQuest:
      if (!InMark(x, y)) return false;
      colour = InExclamation(x, y) ? kOutline : kQuestMark;
      return true;
    case kTeam:
      colour = kTeamIcon;
      return InTeam(x, y);
    case kScar:
      if (InPole(x, y)) return colour = kPole, true;
      if (!InPennant(x, y)) return false;
      colour = y == 10 || y == 2 ? kScarHem : kScarFlag;
      return true;
    case kRing: {
      // A narrow "!" on a dark disc inside the ring.
      const int dx = 2 * x - 15, dy = 2 * y - 15;
      if (dx * dx + dy * dy > 15 * 15) return false;
      const bool bang = (x == 7 || x == 8) && ((y >= 3 && y <= 9) || (y >= 11 && y <= 12));
      colour = InRing(x, y) || bang ? kMarkGold : kRingInside;
      return true;
    }
    case kOffer:
    case kBlue:
    case kLow:
    case kDone:
    case kOpen: {
      const bool query = place == kDone || place == kOpen;
      colour = place == kBlue ? kMarkBlue : place == kLow || place == kOpen ? kMarkGrey : kMarkGold;
      return InGlyph(query ? kQuery : kBang, x, y);
    }
    case kStar:
      colour = kMarkGold;
      return InStar(x, y);
    case kGuard:
    case kAttack:
    case kFoe:
      colour = place == kGuard ? kWarGuard : place == kAttack ? kWarAttack : kWarFoe;
      return InShield(x, y);
  }
  return false;
}

inline uint32_t Texel(int x, int y) {
  const int place = x / kSide, cx = x % kSide;
  if (place >= kCount || y < 0 || y >= kHeight) return 0;
  uint32_t colour = 0;
  if (Shape(place, cx, y, colour)) return colour;
  // A dark outline around the shape (the quest states' glyphs all round, the others at their sides).
  const bool glyph = place >= kOffer && place <= kLow;
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx) {
      if ((dx == 0 && dy == 0) || (!glyph && dx != 0 && dy != 0)) continue;
      uint32_t unused = 0;
      if (cx + dx >= 0 && cx + dx < kSide && Shape(place, cx + dx, y + dy, unused)) return kOutline;
    }
  return 0;
}

// The texels of an image in a colour (the image at its left column: kSide times its place).
inline int ColourCount(int left, uint32_t colour) {
  int n = 0;
  for (int y = 0; y < kHeight; ++y)
    for (int x = left; x < left + kSide; ++x) n += Texel(x, y) == colour ? 1 : 0;
  return n;
}

}  // namespace sampleplates
