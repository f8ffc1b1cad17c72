/*
 * Holds the links through which the map logic reaches the game session, as file-wide state behind
 * plain functions. The session installs sources and hooks, and the getters check for null before
 * calling through them, so the map logic can run before anything is installed.
 */
#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"

#include "engine/modules/GeAudioModule.h"

namespace {
MapLogicSource g_mapLogicSource = nullptr;
MainPlayerIdSource g_mainPlayerIdSource = nullptr;
std::string g_mapFolderName;
int32_t g_logicLayer = 0;
MapUnitHooks g_unitHooks;
MapEntityHooks g_entityHooks;
MapSoundHooks g_soundHooks;
GeAudioModule* g_audio = nullptr;
}  // namespace

// The source is asked anew at each call, so the answer follows the session; installing null brings
// back the null answer.
AxMapLogic* GetCurrentMapLogic() { return g_mapLogicSource ? g_mapLogicSource() : nullptr; }
void SetCurrentMapLogicSource(MapLogicSource source) { g_mapLogicSource = source; }

void SetMainPlayerIdSource(MainPlayerIdSource source) { g_mainPlayerIdSource = source; }
uint64_t GetMainPlayerId() { return g_mainPlayerIdSource ? g_mainPlayerIdSource() : 0; }

void SetCurrentMapFolderName(const std::string& name) { g_mapFolderName = name; }
const std::string& GetCurrentMapFolderName() { return g_mapFolderName; }
void SetCurrentLogicLayer(int32_t layer) { g_logicLayer = layer; }
int32_t GetCurrentLogicLayer() { return g_logicLayer; }

// The whole set is replaced, so a hook left null in the new set is switched off.
void SetMapUnitHooks(const MapUnitHooks& hooks) { g_unitHooks = hooks; }
bool IsKnownUnitId(uint64_t id) { return g_unitHooks.findUnit && g_unitHooks.findUnit(id); }
bool IsKnownEntityId(uint64_t id) { return g_unitHooks.findEntity && g_unitHooks.findEntity(id); }
bool IsCellCoveredByOtherUnit(uint64_t exceptId, int32_t cellX, int32_t cellY) {
  return g_unitHooks.coversCell && g_unitHooks.coversCell(exceptId, cellX, cellY);
}

void SetMapEntityHooks(const MapEntityHooks& hooks) { g_entityHooks = hooks; }
// Returns the entry table itself, so callers check each pointer for null before using it.
const MapEntityHooks& GetMapEntityHooks() { return g_entityHooks; }

void SetMapSoundHooks(const MapSoundHooks& hooks) { g_soundHooks = hooks; }
const MapSoundHooks& GetMapSoundHooks() { return g_soundHooks; }
void SetMapAudioModule(GeAudioModule* audio) { g_audio = audio; }
// Setting null gives up the override and returns to the engine's module.
GeAudioModule* GetMapAudioModule() { return g_audio ? g_audio : GeAudioModuleImpl::Peek(); }
