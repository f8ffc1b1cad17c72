// The sample icons (imagegen): each spell, item and buff of the sample tables a simple shape in its
// own colour on a dark ground of that colour, inside a dark outline and a light rim, written at the
// sizes the slots show them: kSmallSide for the "Icons" atlas (its cell size: the slots narrower
// than 40 pixels inside, the skill bar's) and kLargeSide for the slots of 40 pixels and more, which
// draw the file from its own texture. Every shape covers the icon's middle (20 x 20 texels of the
// 32 x 32 form, scaled) in its colour, so tests find an icon by the colour of a slot's middle; the
// outlines tell the shapes apart. The solid test swatches ("red.tga" …) stay beside them in the
// atlas folder for the fixtures that look for plain colours.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

namespace sampleicons {

constexpr int kSide = 32;       // the shapes' own size
constexpr int kSmallSide = 28;  // the atlas cell
constexpr int kLargeSide = 40;  // the unmerged icons

enum class Shape { Star, Disc, Octagon, Shield, Tile, Hexagon, Drop };

struct Icon {
  const char* name;  // the file "<name>.tga" and the tables' icon name
  uint32_t colour;   // 0xAARRGGBB of the shape
  Shape shape;
};

// The spells of the skill bar, the goods, the worn weapon, the buffs and the material.
inline constexpr Icon kAttack = {"spell_attack", 0xFFE0402Cu, Shape::Star};
inline constexpr Icon kWind = {"spell_wind", 0xFF40C060u, Shape::Disc};
inline constexpr Icon kThunder = {"spell_thunder", 0xFFF0C830u, Shape::Octagon};
inline constexpr Icon kShield = {"spell_shield", 0xFFC050E0u, Shape::Shield};
inline constexpr Icon kGoods = {"item_goods", 0xFF3070F0u, Shape::Tile};
inline constexpr Icon kWeaponIcon = {"weapon", 0xFFC87828u, Shape::Hexagon};
inline constexpr Icon kInkBuff = {"buff_ink", 0xFF30B0B8u, Shape::Drop};
// The ferryman's buff and debuff.
inline constexpr Icon kOarBuff = {"buff_oar", 0xFF58D0F8u, Shape::Disc};
inline constexpr Icon kMireDebuff = {"debuff_mire", 0xFF98A828u, Shape::Hexagon};
inline constexpr Icon kMaterial = {"item_material", 0xFF9868D8u, Shape::Octagon};  // the sample material
inline constexpr Icon kEngrave = {"live_engrave", 0xFFF07098u, Shape::Disc};  // the sample live skill
inline constexpr Icon kIcons[] = {kAttack, kWind, kThunder, kShield, kGoods, kWeaponIcon, kInkBuff, kMaterial, kEngrave, kOarBuff, kMireDebuff};

constexpr uint32_t kWeapon = kWeaponIcon.colour;  // the sample role's worn weapon
constexpr uint32_t kBlue = 0xFF0000FFu;           // "blue.tga": a solid swatch of the fixtures
constexpr uint32_t kOutline = 0xFF0C0A08u;

constexpr uint32_t Scale(uint32_t c, int num, int den) {
  uint32_t out = c & 0xFF000000u;
  for (int shift = 0; shift < 24; shift += 8) out |= uint32_t(int(c >> shift & 0xFF) * num / den) << shift;
  return out;
}
constexpr uint32_t Lighten(uint32_t c, int num, int den) {
  uint32_t out = c & 0xFF000000u;
  for (int shift = 0; shift < 24; shift += 8) {
    const int v = int(c >> shift & 0xFF);
    out |= uint32_t(v + (255 - v) * num / den) << shift;
  }
  return out;
}

// Whether the texel's centre, (dx, dy) from the icon's centre, lies inside the shape.
inline bool InShape(Shape shape, float dx, float dy) {
  const float ax = std::fabs(dx), ay = std::fabs(dy);
  switch (shape) {
    case Shape::Star:  // a square with a point on each side
      return (ax <= 9.5f && ay <= 9.5f) || (ax + ay <= 16.5f && (ax <= 2.5f || ay <= 2.5f || ax + ay <= 13.0f));
    case Shape::Disc:
      return dx * dx + dy * dy <= 13.5f * 13.5f;
    case Shape::Octagon:
      return ax <= 12.5f && ay <= 12.5f && ax + ay <= 19.5f;
    case Shape::Shield:  // flat top, straight sides, a point at the bottom
      if (dy < -11.5f || ax > 11.5f || ax - dy > 20.0f) return false;  // the top corners cut
      return dy <= 9.5f || ax <= 11.5f * (14.5f - dy) / 5.0f;
    case Shape::Tile: {  // a wide tile with rounded corners (the bag's slot shows its top left most)
      const float cx = std::max(ax - 8.5f, 0.0f), cy = std::max(ay - 8.5f, 0.0f);
      return ax <= 12.5f && ay <= 12.5f && cx * cx + cy * cy <= 16.0f;
    }
    case Shape::Hexagon:  // points at the left and right
      return ay <= 11.5f && ax + 0.5f * ay <= 14.5f;
    case Shape::Drop:  // a round drop with its tip up
      if (dy < -4.0f) return ax <= (dy + 13.5f) * 0.75f;
      return dx * dx + (dy - 1.0f) * (dy - 1.0f) <= 11.5f * 11.5f;
  }
  return false;
}

// Texel (x, y) of the icon drawn side x side texels: the shape scaled from its 32 x 32 form, the
// outline, rim and the line around the shape one texel wide at every size.
inline uint32_t Texel(const Icon& icon, int x, int y, int side = kSide) {
  const int edge = std::min(std::min(x, y), std::min(side - 1 - x, side - 1 - y));
  if (edge == 0) return kOutline;
  if (edge == 1) return Lighten(icon.colour, 2, 5);
  const float scale = float(kSide) / float(side);
  const float dx = (float(x) + 0.5f - float(side) / 2.0f) * scale, dy = (float(y) + 0.5f - float(side) / 2.0f) * scale;
  if (InShape(icon.shape, dx, dy)) return icon.colour;
  // A dark line around the shape, then the dark ground.
  for (const auto& [ox, oy] : {std::pair{scale, 0.0f}, {-scale, 0.0f}, {0.0f, scale}, {0.0f, -scale}})
    if (InShape(icon.shape, dx + ox, dy + oy)) return Scale(icon.colour, 1, 5);
  return Scale(icon.colour, 2, 5);
}

}  // namespace sampleicons
