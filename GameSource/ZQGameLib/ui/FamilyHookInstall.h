// The family's hooks into the world and the interface (ground, NPC characters, world map, NPC
// functions, council canvases, rank lists).
#pragma once

void InstallFamilyWorldHooks();
