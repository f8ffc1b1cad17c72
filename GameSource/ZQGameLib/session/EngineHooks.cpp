/*
 * Connects the engine's hooks to the game's functions; it must run before the engine asks for
 * them.
 */
#include "GameSource/ZQGameLib/session/EngineHooks.h"

#include "GameSource/ZQGameLib/navigation/AxMapLogic.h"
#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "GameSource/ZQGameLib/session/AxEnvPresetSource.h"
#include "GameSource/ZQGameLib/session/CinematicSingletons.h"
#include "engine/util/GeMapChunkHooks.h"

namespace {
// Asks for the current map logic on each call, so a map change needs no new installation.
GeMapChunkEntities* CurrentMapChunkEntities() { return GetCurrentMapLogic(); }
}  // namespace

void InstallMapChunkHooks() {
  SetCurrentMapLogicGetter(&CurrentMapChunkEntities);
  InstallEnvPresetSource();
}

void InstallGameEngineHooks() {
  InstallMapChunkHooks();
  InstallGameCinematicSingletons();
}
