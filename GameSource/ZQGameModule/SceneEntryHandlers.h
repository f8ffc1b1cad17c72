// The answer to entering a scene (2001, login-phase table): the role's record is filled, the map
// is entered (the world switched to, or its map reloaded when it is already current) and the
// main player stands at the spawn point.
#pragma once
#include <cstdint>

class NetSystem;

void On_SCENE_MSGID_ENTER_RSP(const void* body, int length);
// The entry steps: spawn point, current map, procedure, cinematics, the main player, panels,
// "EnterMap"(map, previous map, local flag), observable 24, the family on family maps.
void EnterSceneMap(uint32_t map, uint64_t actorId, float x, float y, bool local);
void BindSceneEntryHandlers(NetSystem& net);
