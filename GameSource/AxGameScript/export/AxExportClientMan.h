// The scripts' client-only characters (looked up with FindClientManById; an id that is not found,
// or no world, does nothing and reads 0) and the command line handed to GameCmd.
#pragma once
#include <cstdint>

#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "base/GeTypes.h"

// The actor's position plus its position offset.
GePoint3 GetClientManPos(AxIdType id);
// A point not finite moves nothing.
void SetClientManPos(AxIdType id, GePoint3 position);
// The height offset, the character placed on the ground plus it.
void SetClientManZOffset(AxIdType id, float offset);
float GetClientManZOffset(AxIdType id);
// Sets or clears one show condition (Unit::SetShowCondition: the visible bit of that index); the
// actor shows only while every condition is set.
void SetClientManVisible(AxIdType id, bool visible, int32_t condition);
// The actor commits its position offset.
void ApplyClientManDelPos(AxIdType id);
float GetClientManMoveSpeed(AxIdType id);
// Listed among, or taken off, the characters never culled; false when refused.
bool SetClientManNoCulled(AxIdType id, bool on);
// The sound played at the character and attached to it: its handle, -1 without the character.
int32_t Play3DSoundWithClientMan(AxIdType id, const char* sound);
// The line run by GameCmd as text; nothing for null.
void AxExecuteString(const char* line);
