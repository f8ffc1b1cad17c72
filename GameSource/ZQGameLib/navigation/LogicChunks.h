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

// FSCR: the full-screen bump effect the map asks for.
struct FullScreenBumpState {
  bool active = false;
  std::string effectName;
  float parameters[2] = {};
};
