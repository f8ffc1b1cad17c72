// The scripts' queries and orders on the characters and map entities of the world: existence and
// kind, nearest and hovered objects, distances, positions, names and titles, visibility, scale,
// sounds and the base records' counters. Each finds its object through the world's finders and
// calls one operation; a missing object gives the neutral result (0, -1, false, "", empty).
// Text results stay valid until the same function is called again. Main thread only.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "base/GeTypes.h"

using client_id_type = uint32_t;

// ---- existence and kind
bool AxIsUnitExist(AxIdType id);
bool AxIsActorExist(AxIdType id);
bool AxIsPlayer(AxIdType id);
int AxGetMonsterTypeId(AxIdType id);
int AxGetNPCTypeId(AxIdType id);
bool AxIsMonsterElite(AxIdType id);
bool AxIsMyNpc(AxIdType id);
bool AxIsMyEntity(AxIdType id);
bool AxIsManPlayerOwnMonster(AxIdType id);
bool GetEntityLoaded(AxIdType id);
int AxGetUnitAppearId(client_id_type clientId);

// ---- nearest and hovered objects (typeId <= 0: any type)
AxIdType AxGetNearestNPC(int typeId);
AxIdType AxGetNearestNPCContainHide(int typeId);
AxIdType AxGetNearestMonster(int typeId);
AxIdType AxGetNearestMonsterContainHide(int typeId);
bool AxIsNPCVisual(int typeId);
bool AxIsMonsterVisual(int typeId);
AxIdType AxGetHoveringNPC(int typeId);
AxIdType AxGetHoveringMonster(int typeId);
// Squared planar distance; +infinity when either character is missing.
float AxGetManDistance(AxIdType id);
// The NPC manager picks the next visible living monster of the type that it has not picked
// before; true when the object manager holds it.
bool AxIsMonsterDead(int typeId);
// Monsters within the range (3D) of the local player, in manager order; a NaN range finds none.
std::vector<AxIdType> AxGetMonsterListByRange(float range);
int AxGetVisualTeamCount();
bool AxIsTrophyVisual(int typeId);
bool AxIsTriggerVisual(int typeId);
AxIdType AxGetNearestTrophy(int typeId);
AxIdType AxGetNearestTrigger(int typeId);
AxIdType AxGetHoveringTrophy(int typeId);
AxIdType AxGetHoveringTrigger(int typeId);
float AxGetEnitiyDistance(AxIdType id);

// ---- position, direction and movement
GePoint3 AxGetUnitPos(AxIdType id);
void AxSetUnitPos(AxIdType id, float x, float y, float z);
GePoint AxGetUnitDirection(AxIdType id);
void AxSetUnitDirectionToTarget(AxIdType id, AxIdType target);
// "x,y,x,y,...": an even, non-zero count of numbers; anything else does nothing.
void AxSetUnitMovePath(AxIdType id, const char* path, bool flag);
void AxSetUnitBaseAnim(AxIdType id, unsigned int animation);

// ---- names, titles and look
const char* AxGetUnitName(AxIdType id);
void AxSetUnitName(AxIdType id, const char* name);
const char* AxGetUnitFamilyName(AxIdType id);
void AxSetUnitFamilyName(AxIdType id, const char* name);
// The forced colour type of one title line (slot 0..2; another slot changes nothing) in the
// player manager, then the character's name and lines refreshed.
void AxForceSetManTitleColorType(AxIdType id, int slot, int value);
void AxUpdateUnitTitle(AxIdType id);
bool AxSetManCustomTitle(AxIdType id, const char* title);
// Plate lines 0 and 1 the texts, line 2 empty, and the plate's bit 0 set; nothing for an id
// naming no client man.
void SetClientManTitle(AxIdType id, std::string first, std::string second);
// False when the character is missing.
bool AxSetManSelectedDecalEffectShow(AxIdType id, bool show);
// The character's (else the entity's) middle (Unit::GetCentre) projected to the screen; false
// without the scene module or the object.
bool AxGetUnitCenterScreenPos(AxIdType id, GePoint& out);
void AxSetUnitVisible(AxIdType id, bool set, int bit);
void AxSetUnitPickPriority(AxIdType id, int priority);
// Every character's (entity's) scale times the ratio of the scale to the last one set; a scale
// that is not finite or not above 0 counts as 1.
void AxSetNPCScale(float scale);
void AxSetEntityScale(float scale);
int AxPlaySound3DTarget(AxIdType id, const char* sound);
// The destination map (table 229, kind 2, from the current map) of the first teleport region
// within 100 units of the entity of the client id; "" at any missing step.
std::string GetTeleportName(client_id_type clientId);

// ---- base-information counters
int AxGetUnitHp(AxIdType id);
int AxGetUnitMaxHp(AxIdType id);
bool AxGetUnitAlive(AxIdType id);
