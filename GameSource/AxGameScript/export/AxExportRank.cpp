/*
 * Lets scripts reach the rank boards and the arena through free functions, so they never hold
 * either system. Nothing is stored or checked on this side: types, list numbers, indexes and
 * levels go through unchanged, and range handling is left to the system called. Requests return
 * nothing; their results are read back through the getters.
 */
#include "GameSource/AxGameScript/export/AxExportRank.h"

namespace {

AxRankListSystem& Ranks() { return AxRankListSystem::Instance(); }
// The pointer is dereferenced at once, so the arena system must exist before a script makes any
// arena call.
AxArenaSystem& Arena() { return *GetArenaSystem(); }

}  // namespace

void ReqMyRank(int type, int subList) { Ranks().ReqMyRank(type, subList); }
void ReqMyGuildRank(int type, int subList) { Ranks().ReqMyGuildRank(type, subList); }
void ClearAllRankData() { Ranks().ClearAllRankData(); }
int GetRankCount(int type, int subList) { return Ranks().GetRankCount(type, subList); }
int GetMyRank(int type, int subList) { return Ranks().GetMyRank(type, subList); }
void ReqRankData(int type, int subList, int start) { Ranks().ReqRankData(type, subList, start); }
// Row types differ from board to board, so each row getter is a separate function and takes no
// type argument.
AxTTTRankData GetTTTRankData(int subList, int index) { return Ranks().GetTTTRankData(subList, index); }
AxMarsRankData GetMarsRankData(int subList, int index) { return Ranks().GetMarsRankData(subList, index); }
AxGuildRankData GetGuildRankData(int subList, int index) { return Ranks().GetGuildRankData(subList, index); }
AxMarsGuildRankData GetMarsGuildRankData(int subList, int index) { return Ranks().GetMarsGuildRankData(subList, index); }
AxStrongHoldMatchRankData GetStrongHoldMatchRankData(int subList, int index) { return Ranks().GetStrongHoldMatchRankData(subList, index); }
AxKOFRankData GetKOFRankData(int subList, int index) { return Ranks().GetKOFRankData(subList, index); }
// The cast leaves scripts no negative number: a signed -1 would arrive as 4294967295.
unsigned GetArenaLevel() { return unsigned(Arena().GetArenaLevel()); }
int GetArenaScore() { return Arena().GetArenaScore(); }
unsigned GetArenaTotalRwdCount() { return unsigned(Arena().GetArenaTotalRwdCount()); }
unsigned GetArenaUsedRwdCount() { return unsigned(Arena().GetArenaUsedRwdCount()); }
int GetArenaSignState() { return Arena().GetArenaSignState(); }
unsigned GetArenaLeftTime() { return unsigned(Arena().GetArenaLeftTime()); }
unsigned GetArenaSignedPageNum() { return Arena().GetArenaSignedPageNum(); }
unsigned GetArenaSignedPageTotalNum() { return Arena().GetArenaSignedPageTotalNum(); }
unsigned GetArenaResultItemCount() { return Arena().GetArenaResultItemCount(); }
// Valid indexes run from 0 to one below the count. The count is unsigned, so test it for 0 before
// subtracting 1 for a last index.
ArenaResultItem GetArenaResultItem(unsigned index) { return Arena().GetArenaResultItem(index); }
unsigned GetArenaSignedItemCount() { return Arena().GetArenaSignedItemCount(); }
ArenaSignedItem GetArenaSignedItem(unsigned index) { return Arena().GetArenaSignedItem(index); }
void RequestArenaSignedInfo(bool next) { Arena().RequestArenaSignedInfo(next); }
void RequestArenaSignUp() { Arena().RequestArenaSignUp(); }
void RefreshArenaAllInfo() { Arena().RefreshArenaAllInfo(); }
void ConfirmEnterArena() { Arena().ConfirmEnterArena(); }
void CancelEnterArena() { Arena().CancelEnterArena(); }
void ExitArena() { Arena().ExitArena(); }
void RequestExitArena() { Arena().RequestExitArena(); }
ArenaRewardInfo GetResultAwardInfo(int level, int kind) { return Arena().GetResultAwardInfo(level, kind); }
