// The scripts' questions about the other players around the local player (name, level, team,
// family, player-kill state, who is near), and the controls over which of them are shown and how
// large. A missing record gives 0, false, 0-id or nil (a null text); text results are the
// function's own and stay valid until the same function is called again. Main thread only.
#pragma once
#include <vector>

#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"

// ---- by id
bool AxIsInTeam(AxIdType id);
const char* AxGetActorTeamLeader(AxIdType id);
bool AxIsInFamily(AxIdType id);
const char* AxGetActorFamilyName(AxIdType id);
AxIdType AxGetActorFamilyId(AxIdType id);
AxIdType AxGetActorForceId(AxIdType id);
AxIdType AxGetActorTeamId(AxIdType id);
const char* AxGetPlayerName(AxIdType id);
int AxGetPlayerGS(AxIdType id);
int AxGetPKValue(AxIdType id);
int AxGetPkNameColor(AxIdType id);
int AxGetPlayerLevel(AxIdType id);
// The scripts' "GetPlayerHeadIcon"(head image, gender); "" without a record.
const char* AxGetPlayerHeadIcon(AxIdType id);
bool AxIsTeammate(AxIdType id);
bool AxIsTeamLeader(AxIdType id);

// ---- by name: the one other player in view of exactly that name (two of one name: none)
AxIdType AxGetActorUid(const char* name);
bool AxIsActorExistByName(const char* name);
bool AxIsInTeamByName(const char* name);
const char* AxGetActorTeamLeaderByName(const char* name);

// ---- the other players in view
// Ids within the range of the main player, in id order; a range below 1 means 500.
std::vector<AxIdType> AxGetPlayerListByRange(float range);
int AxGetPlayerNum();
// Scales every other player by the new scale over the previous one; scales that are not finite
// or not above 0 are ignored.
void AxSetOtherPlayerScale(float scale);
void AxOtherPlayerQuitShielded();
void AxOtherPlayerResetWhiteList(bool on);
void AxOtherPlayerAddWhiteList(AxIdType id);
