// The watched actors of the scripts (the player, its target, the teammates of head frames 1-4),
// the light and fog following the camera's region, and the current map's scene-environment file.
#pragma once
#include <cstdint>

#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"

enum ActorWatchType : int32_t { AWT_PLAYER = 0, AWT_TARGET = 1, AWT_TEAM1 = 2, AWT_TEAM2 = 3, AWT_TEAM3 = 4, AWT_TEAM4 = 5 };

// The zero id when the actor is missing or for another type.
AxIdType AxGetWatchActorId(ActorWatchType type);
// Nothing without the current map logic or its light and fog.
void AxSetUpdateCurrFogLight(bool on);
// The text in the head of the current map's designer logic file; "" outside the world or without
// the file. Valid until the next call.
const char* AxGetCurrentSceneEnvFile();
