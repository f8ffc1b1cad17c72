/*
 * Decodes the CRGN and UDRG chunks of a map's designer file and answers point queries on the
 * result. Each Read checks the record count against the bytes left before its loop, which is why
 * the ReadBytes calls inside go unchecked. CRGN records land in a map ordered by id, while UDRG
 * shapes are appended to a list in file order. The queries then use the decoded fields alone.
 */
#include "GameSource/ZQGameLib/navigation/LogicChunks.h"

#include <cmath>
#include <cstring>

#include "base/GeGbk.h"
#include "engine/util/GeLog.h"

namespace {
bool Short(const char* tag) {
  std::string line = "map logic: ";
  line += tag;
  line += " chunk cut short";
  g_logZq.Write(GE_LOG_ERROR, line.c_str());
  return false;
}

}  // namespace

bool LogicChunkReader::ReadI32(int32_t& out) {
  uint32_t v = 0;
  if (!ReadU32(v)) return false;
  out = static_cast<int32_t>(v);
  return true;
}

namespace {

uint32_t LeU32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}
int32_t LeI32(const uint8_t* p) { return static_cast<int32_t>(LeU32(p)); }

}  // namespace

bool ClientRegionData::Read(LogicChunkReader& in) {
  // Cleared before the count is checked, so a chunk cut short leaves no regions from an earlier
  // read.
  m_records.clear();
  uint32_t count = 0;
  if (!in.ReadU32(count) || !in.CanHold(count, logicfile::kClientRegionBytes)) return Short("CRGN");
  for (uint32_t i = 0; i < count; ++i) {
    Record r;
    in.ReadBytes(r.bytes.data(), r.bytes.size());
    const uint8_t* b = r.bytes.data();
    r.id = LeI32(b);
    r.type = LeI32(b + 4);
    r.priority = LeI32(b + 8);
    const char* name = reinterpret_cast<const char*>(b + 12);
    // A name that fills all 32 bytes has no zero byte, so the search is bounded and the length
    // falls back to 32.
    const void* end = std::memchr(name, 0, 32);
    const size_t length = end ? size_t(static_cast<const char*>(end) - name) : 32;
    r.name.assign(GbkCut(std::string_view(name, length), length));
    r.shape = b[44];
    r.x = LeU32(b + 48);
    r.y = LeU32(b + 52);
    r.width = LeU32(b + 56);
    r.height = LeU32(b + 60);
    m_records[r.id] = r;
  }
  return true;
}

const ClientRegionData::Record* ClientRegionData::Find(int32_t id) const {
  auto it = m_records.find(id);
  return it == m_records.end() ? nullptr : &it->second;
}

int32_t ClientRegionData::FindTeleportNear(float x, float y) const {
  for (const auto& [id, r] : m_records) {
    if (r.type != Record::kTeleportType) continue;
    const bool placed = r.shape == 0 || r.shape == 1;
    const double dx = double(x) - (placed ? double(r.x) : 0.0);
    const double dy = double(y) - (placed ? double(r.y) : 0.0);
    // Compares squares, with the edge included: offsets 60 and 80 give 3600 + 6400 = 10000, which
    // still counts.
    if (dx * dx + dy * dy <= 10000.0) return id;
  }
  return 0;
}

int32_t ClientRegionData::HighestPriorityAt(int32_t x, int32_t y) const {
  int32_t best = -1;
  for (const auto& [id, r] : m_records) {
    // In 64 bits: the centres and sizes are unsigned 32-bit values from the file.
    const int64_t dx = int64_t(x) - int64_t(r.x);
    const int64_t dy = int64_t(y) - int64_t(r.y);
    bool inside = false;
    if (r.shape == 0) {
      const int64_t halfW = int64_t(r.width) / 2;
      const int64_t halfH = int64_t(r.height) / 2;
      // The halves are whole numbers and the edge is outside: widths 4 and 5 both halve to 2,
      // leaving dx from -1 to 1 inside.
      inside = -halfW < dx && dx < halfW && -halfH < dy && dy < halfH;
    } else if (r.shape == 1) {
      const double radius = double(r.width);
      // Squared as doubles, because an offset can reach about 6.4e9 and its square would overflow
      // 64 bits.
      inside = double(dx) * double(dx) + double(dy) * double(dy) < radius * radius;
    }
    if (inside && r.priority > best) best = r.priority;
  }
  return best;
}

bool MapAreaShape::Contains(float px, float py) const {
  const double dx = double(px) - double(x);
  const double dy = double(py) - double(y);
  if (shape == 1) return double(width) * double(width) > dx * dx + dy * dy;
  // Halved without rounding, unlike in HighestPriorityAt: with width 5 an offset of 2.4 is inside,
  // 2.5 is not.
  return std::fabs(dx) < double(width) / 2.0 && std::fabs(dy) < double(height) / 2.0;
}

bool UserRegionList::Read(LogicChunkReader& in) {
  uint32_t count = 0;
  if (!in.ReadU32(count) || !in.CanHold(count, logicfile::kUserRegionBytes)) return Short("UDRG");
  // Shapes of earlier reads stay in front; FreeAreaShapes is what empties the list.
  m_records.reserve(m_records.size() + count);
  for (uint32_t i = 0; i < count; ++i) {
    uint8_t b[logicfile::kUserRegionBytes];
    in.ReadBytes(b, sizeof b);
    Record r;
    r.key = LeI32(b);
    r.shape = LeI32(b + 4);
    r.x = LeI32(b + 8);
    r.y = LeI32(b + 12);
    r.width = LeI32(b + 16);
    r.height = LeI32(b + 20);
    m_records.push_back(r);
  }
  return true;
}

bool UserRegionList::IsInArea(float x, float y, int32_t key) const {
  for (const Record& r : m_records)
    if (r.key == key && r.Contains(x, y)) return true;
  return false;
}
