// The sample achievement badges "UI/Imageset/achv_badge/<badge>.tga", one for each badge of the
// sample level table: a round medal of kSide texels in the badge's metal, a darker rim around it
// and a light star point in its middle, transparent outside the rim.
#pragma once
#include <cstdint>

namespace samplebadges {

constexpr int kSide = 12;

struct Badge {
  const char8_t* name;  // the table's badge name in UTF-8 (the file's name on disk)
  uint32_t metal;    // 0xAARRGGBB
  uint32_t rim;
};

constexpr Badge kBadges[] = {
    {u8"青铜", 0xFFB0703Au, 0xFF5A3418u},
    {u8"白银", 0xFFC8CCD4u, 0xFF60646Cu},
    {u8"黄金", 0xFFE8B828u, 0xFF7A5A10u},
};

inline const char* FileName(const Badge& b) { return reinterpret_cast<const char*>(b.name); }

// The texel at (x, y): the middle four texels' metal is the badge's own colour.
constexpr uint32_t Texel(const Badge& b, int x, int y) {
  const int dx = 2 * x + 1 - kSide, dy = 2 * y + 1 - kSide;  // twice the offset from the middle
  const int d = dx * dx + dy * dy;
  if (d > kSide * kSide) return 0x00000000u;
  if (d > (kSide - 3) * (kSide - 3)) return b.rim;
  return b.metal;
}

}  // namespace samplebadges
