// Registers the streamable scene-graph classes (nodes, cameras, object palettes) with the
// object factory. Run after the core library's class registration; repeated calls are
// harmless.
#pragma once

void NiSceneRegisterClasses();
void NiSceneUnregisterClasses();
