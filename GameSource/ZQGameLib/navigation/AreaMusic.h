// A map's sound placement from its designer logic file ("SOUD"): point sounds (3D events at a
// spot, playing while the player is in one of the 3 x 3 grid cells around theirs) and zones
// (circles or rectangles on the ground) that choose the background music or play an ambient
// sound while the player is inside. Main thread only.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/GeTypes.h"

class LogicChunkReader;

struct MapPointSound {
  std::string name;
  int32_t x = 0;
  int32_t y = 0;
  int32_t z = 0;  // the ground height at (x, y) when read
  int32_t soundId = -1;
  int32_t cellX = 0;
  int32_t cellY = 0;
};

struct SoundZone {
  bool circle = false;
  bool ambient = false;  // false: a music zone
  int32_t x = 0;
  int32_t y = 0;
  int32_t size = 0;    // a circle's radius, a rectangle's width
  int32_t height = 0;  // a rectangle's extent along y
  std::string name;
  // Strictly inside: on the rim or an edge is outside.
  bool Contains(float px, float py) const;
};

class AreaMusic {
public:
  static constexpr uint32_t kPointSoundBytes = 144;
  static constexpr uint32_t kZoneBytes = 156;
  static constexpr int32_t kZoneFramePeriod = 20;

  AreaMusic() = default;
  AreaMusic(const AreaMusic&) = delete;
  AreaMusic& operator=(const AreaMusic&) = delete;
  ~AreaMusic() = default;

  // Stores the grid and reads the payload. A count larger than the bytes left, or a record cut
  // short, ends the read there: the whole records before it are kept. False when cut short.
  bool ReadSoundChunk(LogicChunkReader& in, float cellSize, int32_t cellCount);
  // Per frame: point sounds from the local player's actor position, zones every 20th frame.
  void Tick();
  void UpdatePointSounds(const GePoint3& position);
  void Update(const GePoint3& position);
  // Stops every sound started here and frees both lists (the current music zone is kept).
  void Clear();

  const std::vector<std::unique_ptr<SoundZone>>& Zones() const { return m_zones; }
  const std::vector<std::unique_ptr<MapPointSound>>& PointSounds() const { return m_pointSounds; }
  int32_t GetCurrentMusicZone() const { return m_currentMusicZone; }
  const std::map<int32_t, int32_t>& GetPlayingAmbient() const { return m_playingAmbient; }
  float GetCellSize() const { return m_cellSize; }
  int32_t GetCellCount() const { return m_cellCount; }

private:
  std::vector<std::unique_ptr<SoundZone>> m_zones;
  std::vector<std::unique_ptr<MapPointSound>> m_pointSounds;
  int32_t m_currentMusicZone = -2;
  std::map<int32_t, int32_t> m_playingAmbient;
  int32_t m_cellX = -1;
  int32_t m_cellY = -1;
  float m_cellSize = 0.0f;
  int32_t m_cellCount = 0;
  int32_t m_frameCounter = 0;
};
