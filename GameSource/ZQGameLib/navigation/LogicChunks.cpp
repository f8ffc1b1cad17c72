#include "GameSource/ZQGameLib/navigation/LogicChunks.h"

#include <cmath>
#include <cstring>

#include "engine/util/GeLog.h"

namespace {
bool Short(const char* tag) {
  std::string line = "map logic: ";
  line += tag;
  line += " chunk cut short";
  g_logZq.Write(GE_LOG_ERROR, line.c_str());
  return false;
}

bool ReadPairs(LogicChunkReader& in, std::vector<std::array<uint32_t, 2>>& out) {
  uint32_t count = 0;
  if (!in.ReadU32(count) || !in.CanHold(count, 8)) return false;
  out.resize(count);
  for (auto& p : out) {
    if (!in.ReadU32(p[0]) || !in.ReadU32(p[1])) return false;
  }
  return true;
}
}  // namespace

bool LogicChunkReader::ReadI32(int32_t& out) {
  uint32_t v = 0;
  if (!ReadU32(v)) return false;
  out = static_cast<int32_t>(v);
  return true;
}

bool AreaMusic::Read(LogicChunkReader& in, float unitSize, int32_t mapUnits) {
  Clear();
  m_unitSize = unitSize;
  m_mapUnits = mapUnits;
  uint32_t count = 0;
  if (!in.ReadU32(count) || !in.CanHold(count, logicfile::kNameBytes + 16)) return Short("SOUD");
  m_zones.resize(count);
  for (Zone& z : m_zones) {
    int32_t dropped = 0;
    if (!in.ReadName(z.name) || !in.ReadI32(dropped) || !in.ReadI32(z.x) || !in.ReadI32(z.y) ||
        !in.ReadI32(z.height))
      return Short("SOUD");
  }
  if (!in.ReadU32(count) || !in.CanHold(count, logicfile::kNameBytes + 28)) return Short("SOUD");
  m_sounds.resize(count);
  for (Sound& s : m_sounds) {
    int32_t dropped = 0;
    if (!in.ReadName(s.name) || !in.ReadI32(dropped)) return Short("SOUD");
    for (int32_t& f : s.flags)
      if (!in.ReadI32(f)) return Short("SOUD");
    for (int32_t& v : s.values)
      if (!in.ReadI32(v)) return Short("SOUD");
  }
  return true;
}

void AreaMusic::Clear() {
  m_zones.clear();
  m_sounds.clear();
}

bool ClientRegionData::Read(LogicChunkReader& in) {
  m_records.clear();
  uint32_t count = 0;
  if (!in.ReadU32(count) || !in.CanHold(count, logicfile::kClientRegionBytes)) return Short("CRGN");
  for (uint32_t i = 0; i < count; ++i) {
    Record r;
    in.ReadBytes(r.data(), r.size());
    const int32_t key = static_cast<int32_t>(static_cast<uint32_t>(r[0]) | static_cast<uint32_t>(r[1]) << 8 |
                               static_cast<uint32_t>(r[2]) << 16 | static_cast<uint32_t>(r[3]) << 24);
    m_records[key] = r;
  }
  return true;
}

const ClientRegionData::Record* ClientRegionData::Find(int32_t id) const {
  auto it = m_records.find(id);
  return it == m_records.end() ? nullptr : &it->second;
}

bool UserRegionList::Read(LogicChunkReader& in) {
  m_records.clear();
  uint32_t count = 0;
  if (!in.ReadU32(count) || !in.CanHold(count, logicfile::kUserRegionBytes)) return Short("UDRG");
  m_records.resize(count);
  for (Record& r : m_records) in.ReadBytes(r.data(), r.size());
  return true;
}

bool MapEntityRecordList::Read(LogicChunkReader& in, uint32_t timeMs) {
  m_records.clear();
  m_timeMs = timeMs;
  uint32_t count = 0;
  // The smallest record: the name and 23 words (three of them empty counts).
  constexpr uint64_t kLeast = logicfile::kNameBytes + 4 * 23;
  if (!in.ReadU32(count) || !in.CanHold(count, kLeast)) return Short("ROU1");
  m_records.reserve(count);
  for (uint32_t i = 0; i < count; ++i) {
    Record r;
    bool ok = in.ReadName(r.name) && in.ReadU32(r.model);
    for (float& f : r.position) ok = ok && in.ReadFloat(f);
    for (float& f : r.rotation) ok = ok && in.ReadFloat(f);
    ok = ok && in.ReadU32(r.mode);
    for (float& f : r.scale) ok = ok && in.ReadFloat(f);
    for (uint32_t& v : r.values) ok = ok && in.ReadU32(v);
    ok = ok && ReadPairs(in, r.pairs) && in.ReadU32(r.value);
    uint32_t keyCount = 0;
    ok = ok && in.ReadU32(keyCount) && in.CanHold(keyCount, 24);
    if (!ok) return Short("ROU1");
    r.keys.resize(keyCount);
    for (Key& k : r.keys) {
      for (float& f : k.position) ok = ok && in.ReadFloat(f);
      ok = ok && in.ReadU32(k.values[0]) && in.ReadU32(k.values[1]) && ReadPairs(in, k.pairs);
      if (!ok) return Short("ROU1");
    }
    m_records.push_back(std::move(r));
  }
  return true;
}

