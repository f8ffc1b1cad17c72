// Writes the world map's position file "zqmapposition.bin": the 16-byte header (0, the category
// count, the area count, 0), the 132-byte categories, then each 856-byte area followed by its
// 272-byte marks; little-endian, texts NUL-padded in their fields (cut to leave the NUL).
#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace mappositionwrite {

struct Category {
  int32_t id = 0;
  std::string name, icon;
};
struct Mark {
  float x = 0.0f, y = 0.0f;
  int32_t category = 0, order = 0;
  std::string text;
};
struct Area {
  int32_t mapId = 0;
  float iconX = 0.0f, iconY = 0.0f, labelX = 0.0f, labelY = 0.0f;
  std::string key, name, icon, tooltip;
  std::vector<Mark> marks;
  int32_t markCount = -1;  // written instead of marks.size() when not -1
};

class MapPositionWriter {
public:
  std::vector<Category> categories;
  std::vector<Area> areas;
  // Written instead of the list sizes when not -1.
  int32_t categoryCount = -1, areaCount = -1;

  std::vector<uint8_t> Write() const {
    std::vector<uint8_t> out;
    I32(out, 0);
    I32(out, categoryCount != -1 ? categoryCount : int32_t(categories.size()));
    I32(out, areaCount != -1 ? areaCount : int32_t(areas.size()));
    I32(out, 0);
    for (const Category& c : categories) {
      I32(out, c.id);
      Text(out, c.name, 64);
      Text(out, c.icon, 64);
    }
    for (const Area& a : areas) {
      I32(out, a.mapId);
      F32(out, a.iconX), F32(out, a.iconY), F32(out, a.labelX), F32(out, a.labelY);
      Text(out, a.key, 64);
      Text(out, a.name, 256);
      Text(out, a.icon, 256);
      Text(out, a.tooltip, 256);
      I32(out, a.markCount != -1 ? a.markCount : int32_t(a.marks.size()));
      for (const Mark& m : a.marks) {
        F32(out, m.x), F32(out, m.y);
        I32(out, m.category), I32(out, m.order);
        Text(out, m.text, 256);
      }
    }
    return out;
  }

private:
  static void I32(std::vector<uint8_t>& out, int32_t v) {
    const uint32_t u = uint32_t(v);
    out.insert(out.end(), {uint8_t(u), uint8_t(u >> 8), uint8_t(u >> 16), uint8_t(u >> 24)});
  }
  static void F32(std::vector<uint8_t>& out, float f) {
    uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    I32(out, int32_t(u));
  }
  static void Text(std::vector<uint8_t>& out, const std::string& text, size_t width) {
    const size_t n = std::min(text.size(), width - 1);
    out.insert(out.end(), text.begin(), text.begin() + std::ptrdiff_t(n));
    out.insert(out.end(), width - n, uint8_t(0));
  }
};

}  // namespace mappositionwrite
