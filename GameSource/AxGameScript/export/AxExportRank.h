// The scripts' rank boards and arena: one-line forwards to the rank list system (boards by
// category and index, rows by index over the whole board) and the arena system (its record,
// sign-up pages, requests and award look-up). Rows and records are the scripts' copies.
#pragma once
#include "GameSource/ZQGameLib/systems/AxArenaSystem.h"
#include "GameSource/ZQGameLib/systems/AxRankListSystem.h"

void ReqMyRank(int type, int subList);
void ReqMyGuildRank(int type, int subList);
void ClearAllRankData();
int GetRankCount(int type, int subList);
int GetMyRank(int type, int subList);
void ReqRankData(int type, int subList, int start);
AxTTTRankData GetTTTRankData(int subList, int index);
AxMarsRankData GetMarsRankData(int subList, int index);
AxGuildRankData GetGuildRankData(int subList, int index);
AxMarsGuildRankData GetMarsGuildRankData(int subList, int index);
AxStrongHoldMatchRankData GetStrongHoldMatchRankData(int subList, int index);
AxKOFRankData GetKOFRankData(int subList, int index);
unsigned GetArenaLevel();
int GetArenaScore();
unsigned GetArenaTotalRwdCount();
unsigned GetArenaUsedRwdCount();
int GetArenaSignState();
unsigned GetArenaLeftTime();
unsigned GetArenaSignedPageNum();
unsigned GetArenaSignedPageTotalNum();
unsigned GetArenaResultItemCount();
ArenaResultItem GetArenaResultItem(unsigned index);
unsigned GetArenaSignedItemCount();
ArenaSignedItem GetArenaSignedItem(unsigned index);
void RequestArenaSignedInfo(bool next);
void RequestArenaSignUp();
void RefreshArenaAllInfo();
void ConfirmEnterArena();
void CancelEnterArena();
// Does nothing: the arena system's stub.
void ExitArena();
void RequestExitArena();
ArenaRewardInfo GetResultAwardInfo(int level, int kind);
