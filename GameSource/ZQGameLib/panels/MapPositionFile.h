// The world map's position file "zqmapposition.bin" (Config folder, little-endian, GBK texts
// NUL-terminated in fixed fields): a 16-byte header with the category and area counts, the mark
// categories, then each area followed by its marks.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/common/GameInterface.h"

struct WorldMapCategory {
  int32_t id = 0;
  std::string name;
  std::string icon;
};

// An area as the file holds it (positions in pixels of the world picture, before scaling).
struct WorldMapAreaRecord {
  int32_t mapId = 0;
  float iconX = 0.0f, iconY = 0.0f, labelX = 0.0f, labelY = 0.0f;
  std::string key, name, icon, tooltip;
  std::vector<WorldMapMark> marks;
};

struct MapPositionData {
  std::vector<WorldMapCategory> categories;
  std::vector<WorldMapAreaRecord> areas;
};

namespace mapposition {
inline constexpr char kFileName[] = "zqmapposition.bin";
inline constexpr size_t kHeaderSize = 16;
inline constexpr size_t kCategorySize = 132;
inline constexpr size_t kAreaSize = 856;
inline constexpr size_t kMarkSize = 272;
inline constexpr int32_t kMaxCategories = 100;
inline constexpr int32_t kMaxAreas = 1000;
inline constexpr int32_t kMaxMarks = 1000;
inline constexpr size_t kMarkTextUsed = 255;
}  // namespace mapposition

// Fills data from a byte source (read(buffer, n) is false when n bytes are not there). Counts are
// clamped to their limits and negative ones count as 0; a record cut short empties data and gives
// false with the reason in error.
bool ReadMapPosition(const std::function<bool(void*, size_t)>& read, MapPositionData& data, std::string& error);
bool ReadMapPosition(const uint8_t* bytes, size_t size, MapPositionData& data, std::string& error);
