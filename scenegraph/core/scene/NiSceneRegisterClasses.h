// Registers the streamable scene-graph classes (nodes, cameras, object palettes) with the
// object factory. Run after the core library's class registration; repeated calls are
// harmless.
#pragma once

void NiSceneRegisterClasses();
void NiSceneUnregisterClasses();
// Engine start and shut-down hooks of the core library with the scene classes: the core's
// registration, then these classes (shut-down in reverse). Call in place of
// NiMainInstallStartupHooks before the engine starts.
void NiSceneInstallStartupHooks();
