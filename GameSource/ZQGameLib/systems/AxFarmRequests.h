// The farm requests the scripts send (16601-16651). Each fills its zeroed record and sends it at
// the record's size; the result is the send's (false also when nothing is sent), for native
// callers: scripts get nothing back. The answers come back through the farm handlers as script
// events.
#pragma once
#include <cstdint>

#include "GameSource/ZQGameLib/systems/AxFarmRecords.h"

// The farm of a role by id or, with id 0, by name (at most 31 bytes); neither sends nothing.
bool RequestFarmData(AxIdType target, const char* name);
bool RequestFarmPlantOne(AxIdType actor, int32_t landIndex, int32_t seedId);
bool RequestFarmHarvestOne(AxIdType actor, int32_t landIndex);
bool RequestFarmHarvestAll(AxIdType actor);
bool RequestFarmPlowOne(AxIdType actor, int32_t landIndex);
// The crop index goes out as its low 16 bits.
bool RequestFarmSpccropFeed(AxIdType source, AxIdType target, int32_t cropIndex);
bool RequestFarmSpccropHarvest(AxIdType actor, int32_t cropIndex);
bool RequestFarmLog(AxIdType actor);
// The thefts name the main player as the thief.
bool RequestFarmStolenAll(AxIdType target);
bool RequestFarmStolenOne(AxIdType target, int32_t landIndex);
// The farm states of the listed roles: the first 10 ids and their count; an empty list sends
// nothing. The list is emptied afterwards.
bool RequestFarmFriendStatus(AxFarmStatusQueryer& roles);
