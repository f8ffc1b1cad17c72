// What the map logic reads of the main procedure: the current map logic, the local player's id,
// the current map's folder name and logic layer, and the unit look-ups of the blocker sweep.
// The game session fills them; until it does they answer "none".
#pragma once
#include <cstdint>
#include <string>

#include "base/GeTypes.h"

class AxMapLogic;
class GeAudioModule;

// The main procedure's map logic when the world is shown, otherwise the character scene's;
// null when neither exists (or no source is installed).
AxMapLogic* GetCurrentMapLogic();
using MapLogicSource = AxMapLogic* (*)();
void SetCurrentMapLogicSource(MapLogicSource source);

// The local player's 64-bit id, 0 outside the world (or without a source: the world installs
// its own while it exists).
uint64_t GetMainPlayerId();
using MainPlayerIdSource = uint64_t (*)();
void SetMainPlayerIdSource(MainPlayerIdSource source);

// The current map's folder name (under the "Map" folder) and logic layer number.
void SetCurrentMapFolderName(const std::string& name);
const std::string& GetCurrentMapFolderName();
void SetCurrentLogicLayer(int32_t layer);
int32_t GetCurrentLogicLayer();

// Unit look-ups of the character and entity managers.
struct MapUnitHooks {
  // Whether a character (local player, other player, NPC) or a map entity has the id.
  bool (*findUnit)(uint64_t id) = nullptr;
  bool (*findEntity)(uint64_t id) = nullptr;
  // Whether a unit other than the one with the id covers the cell with its footprint.
  bool (*coversCell)(uint64_t exceptId, int32_t cellX, int32_t cellY) = nullptr;
};
void SetMapUnitHooks(const MapUnitHooks& hooks);

// The map model entities, made and kept by the world's units (through the world's object and
// entity managers). Unset entries make nothing and find nothing.
class MapModelPath;
struct MapEntityHooks {
  // Creates, registers and places the entity of record `index` with the id; false when none was made.
  bool (*createMapModel)(MapModelPath& record, int32_t index, uint64_t id) = nullptr;
  // The entity's actor is hidden.
  void (*hideEntity)(uint64_t id) = nullptr;
  // The entity manager removes (and deletes) the entity.
  void (*removeEntity)(uint64_t id) = nullptr;
  // The entity fades in (state non-zero) or out; false when the entity manager does not hold it.
  bool (*fadeEntity)(uint64_t id, int32_t state) = nullptr;
};
void SetMapEntityHooks(const MapEntityHooks& hooks);
const MapEntityHooks& GetMapEntityHooks();
bool IsKnownUnitId(uint64_t id);
bool IsKnownEntityId(uint64_t id);
bool IsCellCoveredByOtherUnit(uint64_t exceptId, int32_t cellX, int32_t cellY);

// The footprint word of a unit: width in cells in bits 8-15, height in bits 0-7.
inline int32_t FootprintWidth(uint16_t footprint) { return footprint >> 8; }
inline int32_t FootprintHeight(uint16_t footprint) { return footprint & 0xFF; }

// What the area music reaches of the game: the local player's actor position, the game's sound
// manager (zone music by name, the map's own music "BGM_" + the current map id, stopping the
// music). Unset hooks answer false or do nothing.
struct MapSoundHooks {
  bool (*playerPosition)(GePoint3& out) = nullptr;
  void (*playBgMusic)(const char* name) = nullptr;
  void (*playMapMusic)() = nullptr;
  void (*stopBgMusic)() = nullptr;
};
void SetMapSoundHooks(const MapSoundHooks& hooks);
const MapSoundHooks& GetMapSoundHooks();
// The audio module the map's sounds play through: the one set here, else the engine's while it
// exists (null otherwise).
void SetMapAudioModule(GeAudioModule* audio);
GeAudioModule* GetMapAudioModule();
