// The sample's mouse cursors (imagegen, 32 x 32 ".cur" files of the "Cursor" folder, UI\Cursor\):
// the scene cursors the scripts name for what lies under the mouse (GetSceneCursorState), each with
// its pressed form "<name>_" (darker, shown while the left button is held), and "cursor.tga", the
// arrow laid over an item's icon for the goods cursor. Each is a filled outline with a dark edge
// on a clear ground; Texel(cursor, x, y) is its pixel (0xAARRGGBB).
#pragma once
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <utility>

namespace samplecursors {

constexpr int kSide = 32;

enum class Shape { Arrow, Sword, Hand, Bubble, Forbid, Gear, Reticle };

struct Cursor {
  const char* name;  // the file "<name>.cur"
  Shape shape;
  uint32_t fill;
  int hotX, hotY;
};

inline constexpr Cursor kCursors[] = {
    {"Scene", Shape::Arrow, 0xFFF0D890u, 1, 1},   {"Attack", Shape::Sword, 0xFFD8DCE4u, 1, 1},
    {"Pick", Shape::Hand, 0xFFF0C8A0u, 8, 1},     {"Talk", Shape::Bubble, 0xFFF4F0E0u, 2, 2},
    {"Forbid", Shape::Forbid, 0xFFD83828u, 16, 16}, {"Use", Shape::Gear, 0xFF90B8E0u, 16, 16},
    {"Spell", Shape::Reticle, 0xFF60E0F0u, 16, 16},
};
constexpr uint32_t kEdge = 0xFF140E08u;

// Whether (px, py) lies inside the polygon (even-odd rule).
template <size_t N>
bool InPolygon(const std::pair<float, float> (&p)[N], float px, float py) {
  bool in = false;
  for (size_t i = 0, j = N - 1; i < N; j = i++) {
    const auto [xi, yi] = p[i];
    const auto [xj, yj] = p[j];
    if ((yi > py) != (yj > py) && px < (xj - xi) * (py - yi) / (yj - yi) + xi) in = !in;
  }
  return in;
}

// Whether the point is inside the shape; `second` asks for its second colour's part (the sword's
// grip, the arrow's none).
inline bool InShape(Shape shape, float x, float y, bool* second = nullptr) {
  if (second) *second = false;
  const float cx = x - 16.0f, cy = y - 16.0f, r = std::sqrt(cx * cx + cy * cy);
  switch (shape) {
    case Shape::Arrow: {
      static const std::pair<float, float> arrow[] = {{1, 1}, {1, 22}, {6.5f, 17}, {10.5f, 26}, {14, 24.5f}, {10, 16}, {17, 16}};
      return InPolygon(arrow, x, y);
    }
    case Shape::Sword: {
      static const std::pair<float, float> blade[] = {{1, 1}, {5, 1.5f}, {21, 17.5f}, {17.5f, 21}, {1.5f, 5}};
      static const std::pair<float, float> guard[] = {{14, 22}, {22, 14}, {25, 17}, {17, 25}};
      static const std::pair<float, float> grip[] = {{20, 22.5f}, {22.5f, 20}, {29, 26.5f}, {26.5f, 29}};
      if (InPolygon(blade, x, y)) return true;
      const bool hilt = InPolygon(guard, x, y) || InPolygon(grip, x, y);
      if (second) *second = hilt;
      return hilt;
    }
    case Shape::Hand: {  // a pointing finger over a fist
      if (x >= 6.5f && x <= 11.5f && y >= 1 && y <= 16) return true;
      return x >= 6.5f && x <= 23.5f && y >= 12 && y <= 27 && !(x > 20 && y < 15);
    }
    case Shape::Bubble: {
      const float ex = (x - 19) / 11.5f, ey = (y - 15) / 9.0f;
      static const std::pair<float, float> tail[] = {{2, 2}, {13, 9}, {9, 13}};
      return ex * ex + ey * ey <= 1.0f || InPolygon(tail, x, y);
    }
    case Shape::Forbid: {
      if (r >= 10.5f && r <= 14.5f) return true;
      return r < 10.5f && std::fabs(cx + cy) <= 2.5f;  // the bar across
    }
    case Shape::Gear: {
      const float a = std::atan2(cy, cx), tooth = std::cos(a * 8.0f) > 0.3f ? 14.0f : 11.0f;
      return r <= tooth && r >= 5.0f;
    }
    case Shape::Reticle: {
      if (r >= 9.5f && r <= 12.0f) return true;
      return (std::fabs(cx) <= 1.0f || std::fabs(cy) <= 1.0f) && r >= 4.0f && r <= 15.0f;
    }
  }
  return false;
}

constexpr uint32_t Darker(uint32_t c) {
  uint32_t out = c & 0xFF000000u;
  for (int shift = 0; shift < 24; shift += 8) out |= uint32_t(int(c >> shift & 0xFF) * 3 / 4) << shift;
  return out;
}

inline uint32_t Texel(const Cursor& c, int x, int y, bool pressed = false) {
  const float px = float(x) + 0.5f, py = float(y) + 0.5f;
  bool grip = false;
  if (InShape(c.shape, px, py, &grip)) {
    const uint32_t fill = grip ? 0xFFA03020u : c.fill;
    return pressed ? Darker(fill) : fill;
  }
  for (const auto& [dx, dy] : {std::pair{1.0f, 0.0f}, {-1.0f, 0.0f}, {0.0f, 1.0f}, {0.0f, -1.0f}})
    if (InShape(c.shape, px + dx, py + dy)) return kEdge;
  return 0;
}

}  // namespace samplecursors
