/*
 * Decodes the world map's position records from a read callback, one fixed-size record at a time,
 * into a MapPositionData. The callback overload does all the decoding; the buffer overload only
 * wraps a byte range in such a callback. Records must be read strictly in order, because nothing
 * seeks and each area's own mark count decides where the next area begins.
 */
#include "GameSource/ZQGameLib/panels/MapPositionFile.h"

#include <algorithm>
#include <cstring>

namespace {

// Assembled byte by byte, so the result does not depend on the host's byte order or on p being
// aligned: 10 27 00 00 gives 10000.
int32_t LeI32(const uint8_t* p) {
  return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
}
float LeF32(const uint8_t* p) {
  const uint32_t bits = uint32_t(LeI32(p));
  float f;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}
// The text ends at the first NUL or at the field's width, so a field filled to its last byte needs
// no terminator.
std::string FieldText(const uint8_t* p, size_t width) {
  const char* s = reinterpret_cast<const char*>(p);
  return std::string(s, strnlen(s, width));
}
int32_t Clamp(int32_t count, int32_t limit) { return std::clamp(count, 0, limit); }

}  // namespace

bool ReadMapPosition(const std::function<bool(void*, size_t)>& read, MapPositionData& data, std::string& error) {
  using namespace mapposition;
  data = MapPositionData();
  // Drops the records read so far, so a caller never sees a partly filled result; error is written
  // only here and keeps its old value on success.
  const auto fail = [&](const char* what) {
    data = MapPositionData();
    error = what;
    return false;
  };
  uint8_t header[kHeaderSize];
  if (!read(header, sizeof header)) return fail("header cut short");
  const int32_t categories = Clamp(LeI32(header + 4), kMaxCategories);
  const int32_t areas = Clamp(LeI32(header + 8), kMaxAreas);
  for (int32_t i = 0; i < categories; ++i) {
    uint8_t r[kCategorySize];
    if (!read(r, sizeof r)) return fail("category record cut short");
    data.categories.push_back(WorldMapCategory{LeI32(r), FieldText(r + 4, 64), FieldText(r + 68, 64)});
  }
  for (int32_t i = 0; i < areas; ++i) {
    uint8_t r[kAreaSize];
    if (!read(r, sizeof r)) return fail("area record cut short");
    WorldMapAreaRecord area;
    area.mapId = LeI32(r);
    area.iconX = LeF32(r + 4), area.iconY = LeF32(r + 8);
    area.labelX = LeF32(r + 12), area.labelY = LeF32(r + 16);
    area.key = FieldText(r + 20, 64);
    area.name = FieldText(r + 84, 256);
    area.icon = FieldText(r + 340, 256);
    area.tooltip = FieldText(r + 596, 256);
    // The count is the last four bytes of the 856-byte record; -3 gives no marks and 5000 gives
    // 1000.
    const int32_t marks = Clamp(LeI32(r + 852), kMaxMarks);
    for (int32_t m = 0; m < marks; ++m) {
      uint8_t k[kMarkSize];
      if (!read(k, sizeof k)) return fail("mark record cut short");
      WorldMapMark mark;
      mark.x = LeF32(k), mark.y = LeF32(k + 4);
      mark.kind = LeI32(k + 8);
      mark.order = LeI32(k + 12);
      const std::string text = FieldText(k + 16, kMarkTextUsed);
      std::memcpy(mark.text, text.data(), text.size());
      area.marks.push_back(mark);
    }
    data.areas.push_back(std::move(area));
  }
  return true;
}

bool ReadMapPosition(const uint8_t* bytes, size_t size, MapPositionData& data, std::string& error) {
  size_t at = 0;
  return ReadMapPosition(
      [&](void* out, size_t n) {
        // at never exceeds size, so the subtraction cannot wrap; a refused read leaves at where it
        // was.
        if (size - at < n) return false;
        std::memcpy(out, bytes + at, n);
        at += n;
        return true;
      },
      data, error);
}
