/*
 * Plays the map's point sounds around the player and the music and ambient sounds of the zones the
 * player stands in. ReadSoundChunk fills both lists from the map's logic data and keeps the grid's
 * measures. Tick fetches the player's position, passes it to the point sounds on every call and to
 * the zones once per kZoneFramePeriod calls. Playing ambient sounds and the current music zone are
 * remembered by their index in m_zones, so that list must not be reordered while they play.
 */
#include "GameSource/ZQGameLib/navigation/AreaMusic.h"

#include <algorithm>
#include <cmath>

#include "GameSource/ZQGameLib/navigation/LogicChunks.h"
#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "engine/modules/GeAudioModule.h"
#include "engine/scene/GeScene.h"
#include "engine/scene/GeSceneModule.h"
#include "engine/util/GeLog.h"
#include "engine/util/GeSaturate.h"

namespace {

// Returns false so that a reader can log and fail in one return statement.
bool SoundChunkCutShort() {
  g_logZq.Write(GE_LOG_ERROR, "map logic: SOUD chunk cut short");
  return false;
}

// The grid cell of a coordinate; no grid (-1) without a positive cell size.
int32_t SoundCellOf(double v, float cellSize) { return cellSize > 0.0f ? SaturateToInt32(v / cellSize) : -1; }

int32_t SoundGroundHeight(int32_t x, int32_t y) {
  // Without a scene, a map or a height at the point the result is 0, so the map's heights should
  // be loaded before the sound chunk is read.
  GeSceneModuleImpl* scene = GeSceneModuleImpl::Peek();
  GeSceneMapImpl* map = scene ? scene->GetSceneMap() : nullptr;
  float height = 0.0f;
  if (!map || !map->GetHeight(static_cast<float>(x), static_cast<float>(y), height)) return 0;
  return SaturateToInt32(height);
}

}  // namespace

bool SoundZone::Contains(float px, float py) const {
  if (circle) {
    // For a circle size is the radius, and a point exactly on the rim is outside.
    const double dx = static_cast<double>(px) - x, dy = static_cast<double>(py) - y;
    return static_cast<double>(size) > std::sqrt(dx * dx + dy * dy);
  }
  // For a rectangle size is the full width: x 100 and size 50 cover 75 to 125, both borders
  // excluded, and size 51 halves to 25 as well. The 64-bit sums cannot overflow for a centre near
  // the int32 limits.
  const int64_t halfWidth = static_cast<int64_t>(size) / 2, halfHeight = static_cast<int64_t>(height) / 2;
  return static_cast<double>(x - halfWidth) < px && px < static_cast<double>(x + halfWidth) &&
         static_cast<double>(y - halfHeight) < py && py < static_cast<double>(y + halfHeight);
}

bool AreaMusic::ReadSoundChunk(LogicChunkReader& in, float cellSize, int32_t cellCount) {
  m_cellSize = cellSize;
  m_cellCount = cellCount;
  uint32_t count = 0;
  if (!in.ReadU32(count)) return SoundChunkCutShort();
  // Tested before the loop but acted on after it, so whole records ahead of the cut are still
  // kept: a count of 10 with data for 4 loads four sounds and then fails. The loop's own CanHold
  // covers the reads of one record, whose results are therefore not tested.
  const bool pointsFit = in.CanHold(count, kPointSoundBytes);
  for (uint32_t i = 0; i < count && in.CanHold(1, kPointSoundBytes); ++i) {
    auto sound = std::make_unique<MapPointSound>();
    int32_t unused = 0;
    in.ReadName(sound->name);
    in.ReadI32(unused);
    in.ReadI32(sound->x);
    in.ReadI32(sound->y);
    in.ReadI32(sound->z);
    // Replaces the z just read, which still had to be read to reach the next record.
    sound->z = SoundGroundHeight(sound->x, sound->y);
    sound->cellX = SoundCellOf(sound->x, cellSize);
    sound->cellY = SoundCellOf(sound->y, cellSize);
    m_pointSounds.push_back(std::move(sound));
  }
  // When the points were cut short the zone count is not read at all.
  if (!pointsFit || !in.ReadU32(count)) return SoundChunkCutShort();
  const bool zonesFit = in.CanHold(count, kZoneBytes);
  for (uint32_t i = 0; i < count && in.CanHold(1, kZoneBytes); ++i) {
    auto zone = std::make_unique<SoundZone>();
    int32_t unused = 0, shape = 0, kind = 0;
    in.ReadName(zone->name);
    in.ReadI32(unused);
    in.ReadI32(shape);
    in.ReadI32(kind);
    in.ReadI32(zone->x);
    in.ReadI32(zone->y);
    in.ReadI32(zone->size);
    in.ReadI32(zone->height);
    zone->circle = shape != 0;
    zone->ambient = kind != 0;
    m_zones.push_back(std::move(zone));
  }
  return zonesFit || SoundChunkCutShort();
}

void AreaMusic::Tick() {
  const MapSoundHooks& hooks = GetMapSoundHooks();
  GePoint3 position{};
  // Without a position nothing moves on, the frame counter included.
  if (!hooks.playerPosition || !hooks.playerPosition(position)) return;
  UpdatePointSounds(position);
  if (++m_frameCounter >= kZoneFramePeriod) {
    m_frameCounter = 0;
    Update(position);
  }
}

void AreaMusic::UpdatePointSounds(const GePoint3& position) {
  // Written as a negation so that a NaN cell size also stops here.
  if (!(m_cellSize > 0.0f)) return;
  const int32_t cx = SoundCellOf(position.x, m_cellSize), cy = SoundCellOf(position.y, m_cellSize);
  // The rest runs only when the player enters another cell.
  if (cx == m_cellX && cy == m_cellY) return;
  const int32_t last = m_cellCount - 1;
  // The player's cell and its neighbours, cut to the grid: with 10 cells, cell 5 gives 4..6 and
  // cell 0 gives 0..1. Cell 20 gives 19..9, an empty range that stops every sound. The limit tests
  // avoid overflow, since SoundCellOf saturates.
  const int32_t x0 = std::max(cx == INT32_MIN ? cx : cx - 1, 0), x1 = std::min(cx == INT32_MAX ? cx : cx + 1, last);
  const int32_t y0 = std::max(cy == INT32_MIN ? cy : cy - 1, 0), y1 = std::min(cy == INT32_MAX ? cy : cy + 1, last);
  GeAudioModule* audio = GetMapAudioModule();
  for (const auto& sound : m_pointSounds) {
    const bool near = sound->cellX >= x0 && sound->cellX <= x1 && sound->cellY >= y0 && sound->cellY <= y1;
    // A soundId of -1 means not playing, which keeps a sound from being started twice while the
    // player moves among nearby cells.
    if (near && sound->soundId == -1) {
      if (audio) {
        // Map coordinates are divided by 100 for the audio module: 250 becomes 2.5.
        const GePoint3 at{sound->x / 100.0f, sound->y / 100.0f, sound->z / 100.0f};
        sound->soundId = audio->PlayEvent3D(sound->name.c_str(), at, 0);
      }
    } else if (!near && sound->soundId != -1) {
      if (audio) audio->StopEvent3D(sound->soundId);
      sound->soundId = -1;
    }
  }
  m_cellX = cx;
  m_cellY = cy;
}

void AreaMusic::Update(const GePoint3& position) {
  const MapSoundHooks& hooks = GetMapSoundHooks();
  int32_t winner = -1;
  // Where music zones overlap, the first in the list wins.
  for (size_t i = 0; i < m_zones.size(); ++i) {
    const SoundZone& zone = *m_zones[i];
    if (!zone.ambient && zone.Contains(position.x, position.y)) {
      winner = static_cast<int32_t>(i);
      break;
    }
  }
  if (winner >= 0) {
    // Acts only on a change, so the track does not start over at each check while the player stays
    // inside.
    if (winner != m_currentMusicZone) {
      m_currentMusicZone = winner;
      if (hooks.playBgMusic) hooks.playBgMusic(m_zones[winner]->name.c_str());
    }
  } else if (m_currentMusicZone != -1) {
    m_currentMusicZone = -1;
    if (hooks.playMapMusic) hooks.playMapMusic();
  }

  GeAudioModule* audio = GetMapAudioModule();
  for (size_t i = 0; i < m_zones.size(); ++i) {
    const SoundZone& zone = *m_zones[i];
    // Unlike music, all ambient zones around the player sound at once.
    if (!zone.ambient) continue;
    const int32_t index = static_cast<int32_t>(i);
    const bool inside = zone.Contains(position.x, position.y);
    auto playing = m_playingAmbient.find(index);
    if (inside && playing == m_playingAmbient.end()) {
      // An entry is made even without an audio module, with -1, so the zone counts as entered and
      // is not tried again until the player has left it.
      m_playingAmbient[index] = audio ? audio->PlayEvent(zone.name.c_str(), 0) : -1;
    } else if (!inside && playing != m_playingAmbient.end()) {
      if (audio && playing->second != -1) audio->StopEvent(playing->second);
      // The loop runs over m_zones, so erasing from this map does not disturb it.
      m_playingAmbient.erase(playing);
    }
  }
}

void AreaMusic::Clear() {
  const MapSoundHooks& hooks = GetMapSoundHooks();
  if (hooks.stopBgMusic) hooks.stopBgMusic();
  GeAudioModule* audio = GetMapAudioModule();
  // Sounds are stopped before their lists are emptied, because the lists hold the only ids to stop
  // them by.
  for (const auto& playing : m_playingAmbient)
    if (audio && playing.second != -1) audio->StopEvent(playing.second);
  m_playingAmbient.clear();
  m_zones.clear();
  for (const auto& sound : m_pointSounds)
    if (audio && sound->soundId != -1) audio->StopEvent3D(sound->soundId);
  m_pointSounds.clear();
}
