// The scripts' orders to the local player (scale, visibility, cinematics, walking, meditation,
// renaming, switching the character), the player's position and facing, distances between
// characters, values of the logged-in game (account, map, time, game speed) and two direction
// conversions. Outside the world the orders do nothing and the queries give their neutral values.
// Main thread only.
#pragma once
#include <cstdint>

#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "base/GeTypes.h"

// ---- the player's actions
// A scale that is not finite is ignored.
void AxSetRoleScale(float scale);
// Show condition 0 of the player: its model shows only while every condition is set.
void AxSetRoleVisible(bool visible);
void AxRolePlayCmt(const char* cinematic);
void AxRoleMoveTo(int a, int b);
void AxRoleFollow(AxIdType target);
bool AxMoveByPathId(int pathId);
void AxMoveToPos(int mapId, int x, int y, int npcId);
void AxMoveToLocalPos(int x, int y, int npcId);
// Message 2190 with one byte: 1 on, 0 off.
void AxSetRoleMeditation(bool on);
// Message 275: the role's id, then the name in 32 zero-filled bytes (at most 31 kept, cut on a
// character boundary).
bool AxLoginRename(AxIdType role, const char* name);
void AxSwitchRole();

// ---- the player
GePoint3 AxGetRolePos();
GePoint AxGetRoleDir();

// ---- distances: squared in the horizontal plane, 1e10 when a character is missing
inline constexpr float kAxNoDistance = 1e10f;
float AxGetUnitDistance(AxIdType a, AxIdType b);
float AxGetUnitDistance(AxIdType id, float x, float y);
float AxGetUnitDistance(uint32_t clientId, AxIdType b);

// ---- values of the logged-in game
int AxCurMapId();
int AxCurMapSize();
AxIdType AxCurMapUid();
AxIdType AxGetMapGrpId();
double AxGetClientTime();
double AxGetTickCount();
// A negative speed sets 1.0; NaN is ignored.
void AxSetRealGameSpeed(float speed);
// 1.0 without the application.
float AxGetRealGameSpeed();
void AxSetIfUISpeedAffect(bool on);
void AxSetHorseScale(float scale);
void AxSetActorHeadInfoVisible(bool visible);

// ---- directions
// The argument's 32 bits read as a float angle in radians: 360 - (angle / pi x 180) - 90, in
// single precision.
float AxConvertServerIntDir(unsigned int angle);
float AxConvertZRotationToDir(int degrees);
