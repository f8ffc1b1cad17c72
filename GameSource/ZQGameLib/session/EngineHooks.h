// What the engine asks of the game, installed in one place: the scene's chunk loader reaches the
// entities of the current map logic (engine/util/GeMapChunkHooks.h), the environment presets read
// the current map's folder (engine/scene/AxEnvPresets.h), and the cinematic module makes and drops
// the game's cinematic singletons (engine/modules/GeCinematicSingletons.h). The client installs
// them at start-up (InstallGameEngineHooks), before the engine starts.
#pragma once

// The map-chunk hooks and the environment presets' map folder.
void InstallMapChunkHooks();
// Every hook above.
void InstallGameEngineHooks();
