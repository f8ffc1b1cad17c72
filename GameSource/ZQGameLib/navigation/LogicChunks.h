// The map logic files: the designer file "<map>\<layer>.logic" (a 128-byte artist file name,
// "LBGN", chunks up to "LEND") and the artist file ("LBGN", chunks up to "LEND"); a chunk is a
// 4-byte tag, a u32 little-endian payload length and the payload.
#pragma once
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/scene/GeEnvironmentSetting.h"

namespace logicfile {
constexpr uint32_t kNameBytes = 128;
constexpr uint32_t kMaxChunkHeaders = 10001;
constexpr char kBegin[] = "LBGN";
constexpr char kEnd[] = "LEND";
// Designer chunks.
constexpr char kAreaMusic[] = "SOUD";
constexpr char kClientRegions[] = "CRGN";
constexpr char kUserRegions[] = "UDRG";
// Artist chunks.
constexpr char kMapModels[] = "ROU1";
constexpr char kSky1[] = "SKY1";
constexpr char kSkyD[] = "SKYD";
constexpr char kSunFog[] = "SLFG";
constexpr char kFullScreenBump[] = "FSCR";
constexpr char kHdr[] = "DHDR";
constexpr char kWeather[] = "WEAT";
constexpr char kBrightness[] = "BRIT";
constexpr uint32_t kClientRegionBytes = 96;
constexpr uint32_t kUserRegionBytes = 24;
}  // namespace logicfile

// Little-endian reads over one chunk's payload (the environment chunks' reader); every read
// fails once the payload ends.
class LogicChunkReader : public GeEnvChunkReader {
public:
  using GeEnvChunkReader::GeEnvChunkReader;
  bool ReadI32(int32_t& out);
  bool ReadFloat(float& out) { return ReadF32(out); }
  // Whether count records of recordBytes each can still follow.
  bool CanHold(uint64_t count, uint64_t recordBytes) const { return Fits(count, recordBytes); }
};

// SOUD: area music zones and their sounds.
class AreaMusic {
public:
  struct Zone {
    std::string name;
    int32_t x = 0;
    int32_t y = 0;
    int32_t height = 0;
  };
  struct Sound {
    std::string name;
    int32_t flags[2] = {};
    int32_t values[4] = {};
  };
  // unitSize: the scene map's unit size; mapUnits: the map size in those units.
  bool Read(LogicChunkReader& in, float unitSize, int32_t mapUnits);
  void Clear();
  const std::vector<Zone>& Zones() const { return m_zones; }
  const std::vector<Sound>& Sounds() const { return m_sounds; }
  float GetUnitSize() const { return m_unitSize; }
  int32_t GetMapUnits() const { return m_mapUnits; }

private:
  std::vector<Zone> m_zones;
  std::vector<Sound> m_sounds;
  float m_unitSize = 0.0f;
  int32_t m_mapUnits = 0;
};

// CRGN: client region records of 96 bytes, keyed by their first int32.
class ClientRegionData {
public:
  using Record = std::array<uint8_t, logicfile::kClientRegionBytes>;
  bool Read(LogicChunkReader& in);
  const Record* Find(int32_t id) const;
  size_t Count() const { return m_records.size(); }

private:
  std::map<int32_t, Record> m_records;
};

// UDRG: user-defined regions of 24 bytes, in file order.
class UserRegionList {
public:
  using Record = std::array<uint8_t, logicfile::kUserRegionBytes>;
  bool Read(LogicChunkReader& in);
  const std::vector<Record>& Records() const { return m_records; }

private:
  std::vector<Record> m_records;
};

// ROU1: the map model entity records.
class MapEntityRecordList {
public:
  struct Key {
    float position[3] = {};
    uint32_t values[2] = {};
    std::vector<std::array<uint32_t, 2>> pairs;
  };
  struct Record {
    std::string name;
    uint32_t model = 0;
    float position[3] = {};
    float rotation[9] = {};
    uint32_t mode = 0;
    float scale[3] = {};
    uint32_t values[3] = {};
    std::vector<std::array<uint32_t, 2>> pairs;
    uint32_t value = 0;
    std::vector<Key> keys;
  };
  // timeMs: the time the records are stamped with.
  bool Read(LogicChunkReader& in, uint32_t timeMs);
  void Clear() { m_records.clear(); }
  const Record* Get(size_t i) const { return i < m_records.size() ? &m_records[i] : nullptr; }
  size_t Count() const { return m_records.size(); }
  uint32_t GetTime() const { return m_timeMs; }

private:
  std::vector<Record> m_records;
  uint32_t m_timeMs = 0;
};

// FSCR: the full-screen bump effect the map asks for.
struct FullScreenBumpState {
  bool active = false;
  std::string effectName;
  float parameters[2] = {};
};
