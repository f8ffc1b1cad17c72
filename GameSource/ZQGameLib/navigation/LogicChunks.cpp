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

}  // namespace

bool LogicChunkReader::ReadI32(int32_t& out) {
  uint32_t v = 0;
  if (!ReadU32(v)) return false;
  out = static_cast<int32_t>(v);
  return true;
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
