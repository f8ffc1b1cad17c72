// Writes map logic files: the designer file (128-byte artist file name, "LBGN", chunks, "LEND")
// and the artist file ("LBGN", chunks, "LEND"), and the chunk payloads field by field.
#pragma once
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "GameSource/ZQGameLib/navigation/LogicChunks.h"

class LogicPayload {
public:
  LogicPayload& U32(uint32_t v) {
    for (int i = 0; i < 4; ++i) m_bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
    return *this;
  }
  LogicPayload& F32(float f) {
    uint32_t v;
    std::memcpy(&v, &f, 4);
    return U32(v);
  }
  // A 128-byte NUL-padded name field.
  LogicPayload& Name(const std::string& text) {
    std::string field = text.substr(0, logicfile::kNameBytes);
    field.resize(logicfile::kNameBytes, '\0');
    m_bytes.insert(m_bytes.end(), field.begin(), field.end());
    return *this;
  }
  LogicPayload& Append(const std::vector<uint8_t>& bytes) {
    m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
    return *this;
  }
  LogicPayload& Fill(size_t count, uint8_t value) {
    m_bytes.insert(m_bytes.end(), count, value);
    return *this;
  }
  const std::vector<uint8_t>& Bytes() const { return m_bytes; }

private:
  std::vector<uint8_t> m_bytes;
};

class LogicFileWriter {
public:
  static LogicFileWriter Designer(const std::string& artistName) {
    LogicFileWriter w;
    w.m_out = LogicPayload().Name(artistName).Bytes();
    w.Raw(logicfile::kBegin);
    return w;
  }
  static LogicFileWriter Artist() {
    LogicFileWriter w;
    w.Raw(logicfile::kBegin);
    return w;
  }
  // A chunk whose length field is the payload's size, or declaredLength when given.
  LogicFileWriter& Chunk(const char* tag, const LogicPayload& payload, int64_t declaredLength = -1) {
    Raw(tag);
    const uint32_t length = declaredLength < 0 ? static_cast<uint32_t>(payload.Bytes().size()) : static_cast<uint32_t>(declaredLength);
    const auto len = LogicPayload().U32(length).Bytes();
    m_out.insert(m_out.end(), len.begin(), len.end());
    m_out.insert(m_out.end(), payload.Bytes().begin(), payload.Bytes().end());
    return *this;
  }
  LogicFileWriter& End() { return Raw(logicfile::kEnd); }
  LogicFileWriter& Raw(const char* fourBytes) {
    // Byte by byte: GCC 12 takes the range insert into an empty vector for an overflow.
    for (int i = 0; i < 4; ++i) m_out.push_back(static_cast<uint8_t>(fourBytes[i]));
    return *this;
  }
  const std::vector<uint8_t>& Bytes() const { return m_out; }

private:
  std::vector<uint8_t> m_out;
};

// The region map ("CRGN") payload: a count, then 96-byte records of an id, a type (2 a teleport
// point), a priority, a 32-byte name (a longer one cut, with no closing zero), the shape byte at 44
// (0 rectangle, 1 circle, any other kept as given), the centre, the full width (a circle's radius)
// and the height; the last 32 bytes zero.
class ClientRegionWriter {
public:
  struct Region {
    int32_t id = 0;
    int32_t type = 0;
    int32_t priority = 0;
    std::string name;
    uint8_t shape = 0;
    uint32_t x = 0, y = 0, width = 0, height = 0;
  };
  ClientRegionWriter& Add(const Region& r) {
    m_body.U32(static_cast<uint32_t>(r.id)).U32(static_cast<uint32_t>(r.type)).U32(static_cast<uint32_t>(r.priority));
    std::vector<uint8_t> name(32, 0);
    std::copy_n(r.name.begin(), std::min<size_t>(r.name.size(), name.size()), name.begin());
    m_body.Append(name).Append({r.shape, 0, 0, 0}).U32(r.x).U32(r.y).U32(r.width).U32(r.height).Fill(32, 0);
    ++m_count;
    return *this;
  }
  LogicPayload Build() const { return LogicPayload().U32(m_count).Append(m_body.Bytes()); }

private:
  LogicPayload m_body;
  uint32_t m_count = 0;
};

// The sound chunk ("SOUD") payload: point sounds, then zones.
class SoundChunkWriter {
public:
  SoundChunkWriter& Point(const std::string& name, int32_t x, int32_t y, int32_t z = 0) {
    m_points.Name(name).U32(0xA5A5A5A5).U32(static_cast<uint32_t>(x)).U32(static_cast<uint32_t>(y)).U32(static_cast<uint32_t>(z));
    ++m_pointCount;
    return *this;
  }
  SoundChunkWriter& Zone(const std::string& name, bool circle, bool ambient, int32_t x, int32_t y, int32_t size,
                         int32_t height = 0) {
    m_zones.Name(name).U32(0x5A5A5A5A).U32(circle ? 1 : 0).U32(ambient ? 1 : 0).U32(static_cast<uint32_t>(x));
    m_zones.U32(static_cast<uint32_t>(y)).U32(static_cast<uint32_t>(size)).U32(static_cast<uint32_t>(height));
    ++m_zoneCount;
    return *this;
  }
  LogicPayload Build() const {
    LogicPayload p;
    p.U32(m_pointCount).Append(m_points.Bytes()).U32(m_zoneCount).Append(m_zones.Bytes());
    return p;
  }

private:
  LogicPayload m_points, m_zones;
  uint32_t m_pointCount = 0, m_zoneCount = 0;
};

// The map models' path list ("ROU1") payload: records of a model name, an appearance id, a start
// point, a rotation, a scale and the keys of their path (none: the model stands, made with its
// terrain chunk; one or more: it moves, made as the map's logic is read).
class PathListWriter {
public:
  struct Key {
    float x, y, z;
    uint32_t speed;
    float value = 1.0f;
    std::vector<std::pair<int32_t, int32_t>> actions = {};
  };
  PathListWriter& Path(const std::string& name, int32_t appearanceId, const float start[3], const float rotation[9],
                       int32_t mode, const std::vector<Key>& keys,
                       const std::vector<std::pair<int32_t, int32_t>>& startActions = {}, float scale = 2.5f) {
    m_body.Name(name).U32(static_cast<uint32_t>(appearanceId));
    for (int i = 0; i < 3; ++i) m_body.F32(start[i]);
    for (int i = 0; i < 9; ++i) m_body.F32(rotation[i]);
    m_body.F32(scale).F32(1.0f).F32(2.0f).F32(3.0f).U32(4).U32(5).U32(6);
    Actions(startActions);
    m_body.U32(static_cast<uint32_t>(mode)).U32(static_cast<uint32_t>(keys.size()));
    for (const Key& k : keys) {
      m_body.F32(k.x).F32(k.y).F32(k.z).U32(k.speed).F32(k.value);
      Actions(k.actions);
    }
    ++m_count;
    return *this;
  }
  LogicPayload Build() const { return LogicPayload().U32(m_count).Append(m_body.Bytes()); }

private:
  void Actions(const std::vector<std::pair<int32_t, int32_t>>& actions) {
    m_body.U32(static_cast<uint32_t>(actions.size()));
    for (const auto& a : actions) m_body.U32(static_cast<uint32_t>(a.first)).U32(static_cast<uint32_t>(a.second));
  }
  LogicPayload m_body;
  uint32_t m_count = 0;
};
