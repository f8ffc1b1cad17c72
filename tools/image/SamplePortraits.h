// The sample portraits "ui/portraits.tga": ten painted busts of 64 x 64, the five male portraits
// (cool grounds) in the top row and the five female ones (warm grounds) below. Each bust is a head
// with its hair over a robe with a crossed collar on a ground that darkens towards the corners, and
// the portraits differ in robe colour, skin, hair and hair style. Every portrait sits in a cell of
// kPitch texels with a texel of its own edge repeated around it, so filtering never reaches the
// next; the imageset "Portraits" names portrait p of sex s "Head<s><p>" (kWidth and kHeight, the
// texture's size, in "ImagesetInfo.fcf"). The creation panel shows them at 64 x 64, the head
// frame at 32 x 32 (every second texel pair averaged).
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

namespace sampleportraits {

constexpr int kSide = 64;
// The sample NPC look's head portrait "npc_head\<kNpcHead>.tga" (its own texture of kSide texels):
// the third male bust.
constexpr const char* kNpcHead = "ferryman";
constexpr int kNpcHeadPortrait = 2;
constexpr int kPitch = kSide + 2;
constexpr int kPortraits = 5;
constexpr int kWidth = kPitch * kPortraits + 2;  // a multiple of 4, for the quarter-size copy
constexpr int kHeight = kPitch * 2;

// The portrait's top left texel in the texture.
constexpr int X(int portrait) { return portrait * kPitch + 1; }
constexpr int Y(int sex) { return sex * kPitch + 1; }

struct Look {
  uint32_t ground;  // 0xAARRGGBB at the top of the ground
  uint32_t robe;
  uint32_t skin;
  uint32_t hair;
};

constexpr Look LookOf(int sex, int portrait) {
  constexpr Look kMale[kPortraits] = {{0xFF3A6C8Cu, 0xFF2A5CA8u, 0xFFE8C09Au, 0xFF1A1410u},
                                      {0xFF3C7A74u, 0xFF2E8050u, 0xFFD8AC84u, 0xFF2A1C12u},
                                      {0xFF44608Cu, 0xFF6A3C8Cu, 0xFFF0CCA8u, 0xFF101010u},
                                      {0xFF385A70u, 0xFF8C6A2Cu, 0xFFC89C74u, 0xFF4A4440u},
                                      {0xFF4A6A9Au, 0xFF1E3A5Au, 0xFFE0B48Cu, 0xFF201810u}};
  constexpr Look kFemale[kPortraits] = {{0xFF8C3C4Au, 0xFFC83C50u, 0xFFF4D4B8u, 0xFF141010u},
                                        {0xFF8A5A3Au, 0xFFD08C3Cu, 0xFFF0CCACu, 0xFF2A1810u},
                                        {0xFF7A3A6Au, 0xFF9C4CA8u, 0xFFF8DCC4u, 0xFF101018u},
                                        {0xFF904848u, 0xFF3C9C8Cu, 0xFFE8C4A0u, 0xFF3A2418u},
                                        {0xFF8C4C5Cu, 0xFFE8E0D0u, 0xFFF0D0B4u, 0xFF181010u}};
  return sex == 0 ? kMale[portrait] : kFemale[portrait];
}

constexpr uint32_t kOutline = 0xFF140E0Au;
constexpr uint32_t kEyes = 0xFF181010u;
constexpr uint32_t kGold = 0xFFF0C040u;  // the female hair pin

constexpr uint32_t Scale(uint32_t c, int num, int den) {
  uint32_t out = 0xFF000000u;
  for (int shift = 0; shift < 24; shift += 8) out |= uint32_t(std::min(255, int(c >> shift & 0xFF) * num / den)) << shift;
  return out;
}
constexpr uint32_t Mix(uint32_t a, uint32_t b, int num, int den) {
  uint32_t out = 0xFF000000u;
  for (int shift = 0; shift < 24; shift += 8) {
    const int ca = int(a >> shift & 0xFF), cb = int(b >> shift & 0xFF);
    out |= uint32_t(ca + (cb - ca) * num / den) << shift;
  }
  return out;
}

inline bool InEllipse(float px, float py, float cx, float cy, float rx, float ry) {
  const float dx = (px - cx) / rx, dy = (py - cy) / ry;
  return dx * dx + dy * dy <= 1.0f;
}

enum class Part { Ground, Robe, Collar, Neck, Face, Hair, Eye, Mouth, Pin };

// What covers the texel centre (px, py) of portrait p of sex s, front to back.
inline Part PartAt(int sex, int portrait, float px, float py) {
  const bool female = sex == 1;
  // Hair in front of the face: a fringe, parted for some.
  const bool hairCap = InEllipse(px, py, 32.0f, 24.0f, 14.5f, 13.0f) && py < 20.0f + float(portrait % 2) * 1.5f;
  if (female && InEllipse(px, py, 41.5f, 12.5f, 2.5f, 2.5f)) return Part::Pin;
  if (hairCap) return Part::Hair;
  if (!female && InEllipse(px, py, 32.0f, 8.0f, 5.5f + float(portrait % 3), 4.5f)) return Part::Hair;  // the top knot
  if (female && portrait % 2 == 1 && InEllipse(px, py, 32.0f, 7.0f, 9.0f, 5.0f)) return Part::Hair;    // a bun
  if (InEllipse(px, py, 32.0f, 28.0f, 11.5f, 14.0f)) {
    if (((px >= 26.0f && px < 29.0f) || (px >= 35.0f && px < 38.0f)) && py >= 27.0f && py < 29.0f) return Part::Eye;
    if (px >= 29.5f && px < 34.5f && py >= 36.0f && py < 37.0f) return Part::Mouth;
    return Part::Face;
  }
  // Long hair falls behind the face and over the shoulders.
  if (female && InEllipse(px, py, 32.0f, 32.0f, 16.0f, 22.0f) && py < 52.0f && std::fabs(px - 32.0f) > 6.0f)
    return Part::Hair;
  if (px >= 28.0f && px < 36.0f && py >= 38.0f && py < 47.0f) return Part::Neck;
  if (InEllipse(px, py, 32.0f, 70.0f, 30.0f, 25.0f)) {
    // The crossed collar: two light bands from the neck's sides meeting low on the chest.
    const float d = std::fabs(px - 32.0f) - (58.0f - py) * 0.5f;
    if (py >= 44.0f && py < 59.0f && d >= -1.5f && d < 1.0f) return Part::Collar;
    return Part::Robe;
  }
  return Part::Ground;
}

// 0xAARRGGBB of texel (x, y) of portrait p of sex s (x, y in 0 .. kSide - 1).
inline uint32_t PortraitTexel(int sex, int portrait, int x, int y) {
  const Look look = LookOf(sex, portrait);
  const float px = float(x) + 0.5f, py = float(y) + 0.5f;
  const Part part = PartAt(sex, portrait, px, py);
  if (part == Part::Ground) {
    // A dark line around the figure, then the ground, darker towards the bottom and the corners.
    for (const auto& [ox, oy] : {std::pair{1.0f, 0.0f}, {-1.0f, 0.0f}, {0.0f, 1.0f}, {0.0f, -1.0f}})
      if (PartAt(sex, portrait, px + ox, py + oy) != Part::Ground) return kOutline;
    const float r = std::hypot(px - 32.0f, py - 26.0f) / 45.0f;
    return Mix(look.ground, Scale(look.ground, 1, 4), std::clamp(int(r * 12.0f) + y / 8, 0, 12), 12);
  }
  switch (part) {
    case Part::Robe: return Mix(look.robe, Scale(look.robe, 1, 2), std::max(0, y - 44), 20);
    case Part::Collar: return Mix(look.robe, 0xFFF0E8D8u, 3, 4);
    case Part::Neck: return Scale(look.skin, 4, 5);
    case Part::Face: return px > 38.0f ? Scale(look.skin, 7, 8) : look.skin;  // lit from the left
    case Part::Hair: return Mix(look.hair, 0xFF808080u, y < 14 ? 1 : 0, 5);
    case Part::Eye: return kEyes;
    case Part::Mouth: return sex == 1 ? 0xFFC04040u : Scale(look.skin, 3, 5);
    case Part::Pin: return kGold;
    case Part::Ground: break;
  }
  return look.ground;
}

// The texture's texel: each portrait with its edge repeated around it, black between.
inline uint32_t Texel(int x, int y) {
  const int portrait = x / kPitch, sex = y / kPitch;
  if (portrait >= kPortraits || sex >= 2) return 0xFF000000u;
  const int px = std::clamp(x - X(portrait), 0, kSide - 1), py = std::clamp(y - Y(sex), 0, kSide - 1);
  return PortraitTexel(sex, portrait, px, py);
}

}  // namespace sampleportraits
