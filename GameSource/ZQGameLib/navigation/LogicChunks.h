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

// A CRGN region record (96 bytes in the file): id, type (2: teleport point), priority, a 32-byte
// name, shape (0 rectangle, 1 circle) at 44, centre x/y, width (or radius) and height as u32 from
// 48; the rest is kept in bytes.
struct MapRegionRecord {
  static constexpr int32_t kTeleportType = 2;
  int32_t id = 0;
  int32_t type = 0;
  int32_t priority = 0;
  std::string name;
  uint8_t shape = 0;
  uint32_t x = 0;
  uint32_t y = 0;
  uint32_t width = 0;
  uint32_t height = 0;
  std::array<uint8_t, logicfile::kClientRegionBytes> bytes{};
};

// CRGN (the map's region map): region records keyed by id, a later id replacing an earlier.
class ClientRegionData {
public:
  using Record = MapRegionRecord;
  // The count and the records; the count is checked against the bytes left first.
  bool Read(LogicChunkReader& in);
  const Record* Find(int32_t id) const;
  size_t Count() const { return m_records.size(); }
  const std::map<int32_t, Record>& Records() const { return m_records; }
  // The id of the first teleport region, in id order, whose centre lies within 100 units of the
  // point (shapes other than 0 and 1 centred at (0, 0)); 0 when none.
  int32_t FindTeleportNear(float x, float y) const;
  // The highest priority of the regions holding the point (strictly inside), -1 when none.
  int32_t HighestPriorityAt(int32_t x, int32_t y) const;

private:
  std::map<int32_t, Record> m_records;
};

// A UDRG area shape (24 bytes): key, shape (1 circle, else rectangle), centre x/y, width (or
// radius) and height, all signed 32-bit.
struct MapAreaShape {
  int32_t key = 0;
  int32_t shape = 0;
  int32_t x = 0;
  int32_t y = 0;
  int32_t width = 0;
  int32_t height = 0;
  bool Contains(float px, float py) const;
};

// UDRG (the map's area shapes), in file order.
class UserRegionList {
public:
  using Record = MapAreaShape;
  // The count and the shapes, appended; the count is checked against the bytes left first.
  bool Read(LogicChunkReader& in);
  const std::vector<Record>& Records() const { return m_records; }
  void FreeAreaShapes() { m_records.clear(); }
  // Whether any shape of the key holds the point.
  bool IsInArea(float x, float y, int32_t key) const;

private:
  std::vector<Record> m_records;
};

// FSCR: the full-screen bump effect the map asks for.
struct FullScreenBumpState {
  bool active = false;
  std::string effectName;
  float parameters[2] = {};
};
