// The rank lists' and the arena's functions of "GameScript": pages and own places of the rank
// boards and their rows, the arena's record, lists, requests and award look-up, and the records
// they hand out (copies owned by the script).
#include <cstdint>
#include <string>

#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/AxGameScript/export/AxExportRank.h"
#include "GameSource/ZQGameLib/systems/AxArenaSystem.h"
#include "GameSource/ZQGameLib/systems/AxRankListSystem.h"
#include "engine/scriptbind/ScriptBindModuleDecl.h"

namespace {

// The records' getters.
unsigned ArenaResultItem_GetFinishTime(const ArenaResultItem* r) { return r->GetFinishTime(); }
std::string ArenaResultItem_GetAres1Name(const ArenaResultItem* r) { return r->GetAres1Name(); }
int ArenaResultItem_GetAres1Result(const ArenaResultItem* r) { return int(r->GetAres1Result()); }
std::string ArenaResultItem_GetAres2Name(const ArenaResultItem* r) { return r->GetAres2Name(); }
int ArenaResultItem_GetAres2Result(const ArenaResultItem* r) { return int(r->GetAres2Result()); }
unsigned ArenaSignedItem_GetIndex(const ArenaSignedItem* r) { return r->GetIndex(); }
std::string ArenaSignedItem_GetName(const ArenaSignedItem* r) { return r->GetName(); }
unsigned ArenaSignedItem_GetWinTimes(const ArenaSignedItem* r) { return r->GetWinTimes(); }
unsigned ArenaSignedItem_GetLoseTimes(const ArenaSignedItem* r) { return r->GetLoseTimes(); }
int ArenaSignedItem_GetScore(const ArenaSignedItem* r) { return r->GetScore(); }
int ArenaResultInfo_GetTimeout(const ArenaResultInfo* r) { return r->GetTimeout(); }
int ArenaResultInfo_GetAllTimes(const ArenaResultInfo* r) { return r->GetAllTimes(); }
int ArenaResultInfo_GetResult(const ArenaResultInfo* r) { return int(r->GetResult()); }
std::string ArenaResultInfo_GetPlayer1Name(const ArenaResultInfo* r) { return r->GetPlayer1Name(); }
int ArenaResultInfo_GetPlayer1Result(const ArenaResultInfo* r) { return int(r->GetPlayer1Result()); }
int ArenaResultInfo_GetPlayer1Damage(const ArenaResultInfo* r) { return r->GetPlayer1Damage(); }
std::string ArenaResultInfo_GetPlayer2Name(const ArenaResultInfo* r) { return r->GetPlayer2Name(); }
int ArenaResultInfo_GetPlayer2Result(const ArenaResultInfo* r) { return int(r->GetPlayer2Result()); }
int ArenaResultInfo_GetPlayer2Damage(const ArenaResultInfo* r) { return r->GetPlayer2Damage(); }
int ArenaResultInfo_GetGainScore(const ArenaResultInfo* r) { return r->GetGainScore(); }
bool ArenaResultInfo_GetHasReward(const ArenaResultInfo* r) { return r->GetHasReward(); }
unsigned ArenaInternalInfo_GetLeftTime(const ArenaInternalInfo* r) { return r->GetLeftTime(); }
int ArenaInternalInfo_GetState(const ArenaInternalInfo* r) { return r->GetState(); }
int ArenaInternalInfo_GetActorNum(const ArenaInternalInfo* r) { return r->GetActorNum(); }
int ArenaRewardInfo_GetMoneyType(const ArenaRewardInfo* r) { return r->GetMoneyType(); }
int ArenaRewardInfo_GetMoneyNum(const ArenaRewardInfo* r) { return r->GetMoneyNum(); }
unsigned ArenaRewardInfo_GetAccInfoNum(const ArenaRewardInfo* r) { return r->GetAccInfoNum(); }
const char* ArenaInternalInfo_GetActorName(const ArenaInternalInfo* r, unsigned index) { return r->GetActorName(index); }
int ArenaInternalInfo_GetActorScore(const ArenaInternalInfo* r, unsigned index) { return r->GetActorScore(index); }
ArenaRewardACCInfo ArenaRewardInfo_GetAccInfo(const ArenaRewardInfo* r, unsigned index) { return r->GetAccInfo(index); }

}  // namespace

void DeclareGameScriptRankArenaBindings(ScriptBindModuleDecl& m) {
  m.PointerType<RANKING_BOARD_DATA>("_p_RANKING_BOARD_DATA", "RANKING_BOARD_DATA *");
  m.Class<AxTTTRankData>("AxTTTRankData", "_p_AxTTTRankData", "AxTTTRankData *")
      .Constructor<>("AxTTTRankData::AxTTTRankData()")
      .Attr<&AxTTTRankData::ullPlayerId>("ullPlayerId", "AxIdType const &")
      .Attr<&AxTTTRankData::iNo>("iNo", "int")
      .Attr<&AxTTTRankData::sName>("sName", "std::string const &")
      .Attr<&AxTTTRankData::iLevel>("iLevel", "int")
      .Attr<&AxTTTRankData::iJob>("iJob", "int")
      .Attr<&AxTTTRankData::sGuildName>("sGuildName", "std::string const &")
      .Attr<&AxTTTRankData::iPassLevel>("iPassLevel", "int")
      .Attr<&AxTTTRankData::iChange>("iChange", "int")
      .Method<&AxTTTRankData::SetValue>("SetValue", "SetValue(AxTTTRankData *,RANKING_BOARD_DATA &,int)");
  m.Class<AxMarsRankData>("AxMarsRankData", "_p_AxMarsRankData", "AxMarsRankData *")
      .Constructor<>("AxMarsRankData::AxMarsRankData()")
      .Attr<&AxMarsRankData::ullPlayerId>("ullPlayerId", "AxIdType const &")
      .Attr<&AxMarsRankData::iNo>("iNo", "int")
      .Attr<&AxMarsRankData::sName>("sName", "std::string const &")
      .Attr<&AxMarsRankData::iLevel>("iLevel", "int")
      .Attr<&AxMarsRankData::iJob>("iJob", "int")
      .Attr<&AxMarsRankData::sGuildName>("sGuildName", "std::string const &")
      .Attr<&AxMarsRankData::iScore>("iScore", "int")
      .Attr<&AxMarsRankData::iWin>("iWin", "int")
      .Attr<&AxMarsRankData::iLose>("iLose", "int")
      .Attr<&AxMarsRankData::iChange>("iChange", "int")
      .Method<&AxMarsRankData::SetValue>("SetValue", "SetValue(AxMarsRankData *,RANKING_BOARD_DATA &,int)");
  m.Class<AxGuildRankData>("AxGuildRankData", "_p_AxGuildRankData", "AxGuildRankData *")
      .Constructor<>("AxGuildRankData::AxGuildRankData()")
      .Attr<&AxGuildRankData::ullGuildId>("ullGuildId", "AxIdType const &")
      .Attr<&AxGuildRankData::iNo>("iNo", "int")
      .Attr<&AxGuildRankData::sGuildName>("sGuildName", "std::string const &")
      .Attr<&AxGuildRankData::sMasterName>("sMasterName", "std::string const &")
      .Attr<&AxGuildRankData::iGuildLevel>("iGuildLevel", "int")
      .Attr<&AxGuildRankData::iGuildPlayerNums>("iGuildPlayerNums", "int")
      .Attr<&AxGuildRankData::iGuildScore>("iGuildScore", "int")
      .Attr<&AxGuildRankData::iChange>("iChange", "int")
      .Method<&AxGuildRankData::SetValue>("SetValue", "SetValue(AxGuildRankData *,RANKING_BOARD_DATA &,int)");
  m.Class<AxMarsGuildRankData>("AxMarsGuildRankData", "_p_AxMarsGuildRankData", "AxMarsGuildRankData *")
      .Constructor<>("AxMarsGuildRankData::AxMarsGuildRankData()")
      .Attr<&AxMarsGuildRankData::ullGuildId>("ullGuildId", "AxIdType const &")
      .Attr<&AxMarsGuildRankData::iNo>("iNo", "int")
      .Attr<&AxMarsGuildRankData::sGuildName>("sGuildName", "std::string const &")
      .Attr<&AxMarsGuildRankData::sMasterName>("sMasterName", "std::string const &")
      .Attr<&AxMarsGuildRankData::iGuildLevel>("iGuildLevel", "int")
      .Attr<&AxMarsGuildRankData::iGuildScore>("iGuildScore", "int")
      .Attr<&AxMarsGuildRankData::iWin>("iWin", "int")
      .Attr<&AxMarsGuildRankData::iLose>("iLose", "int")
      .Attr<&AxMarsGuildRankData::iChange>("iChange", "int")
      .Method<&AxMarsGuildRankData::SetValue>("SetValue", "SetValue(AxMarsGuildRankData *,RANKING_BOARD_DATA &,int)");
  m.Class<AxStrongHoldMatchRankData>("AxStrongHoldMatchRankData", "_p_AxStrongHoldMatchRankData", "AxStrongHoldMatchRankData *")
      .Constructor<>("AxStrongHoldMatchRankData::AxStrongHoldMatchRankData()")
      .Attr<&AxStrongHoldMatchRankData::ullGuildId>("ullGuildId", "AxIdType const &")
      .Attr<&AxStrongHoldMatchRankData::iNo>("iNo", "int")
      .Attr<&AxStrongHoldMatchRankData::sGuildName>("sGuildName", "std::string const &")
      .Attr<&AxStrongHoldMatchRankData::sMasterName>("sMasterName", "std::string const &")
      .Attr<&AxStrongHoldMatchRankData::iGuildLevel>("iGuildLevel", "int")
      .Attr<&AxStrongHoldMatchRankData::iGuildScore>("iGuildScore", "int")
      .Attr<&AxStrongHoldMatchRankData::iWin>("iWin", "int")
      .Attr<&AxStrongHoldMatchRankData::iLose>("iLose", "int")
      .Attr<&AxStrongHoldMatchRankData::iChange>("iChange", "int")
      .Method<&AxStrongHoldMatchRankData::SetValue>("SetValue", "SetValue(AxStrongHoldMatchRankData *,RANKING_BOARD_DATA &,int)");
  m.Class<AxKOFRankData>("AxKOFRankData", "_p_AxKOFRankData", "AxKOFRankData *")
      .Constructor<>("AxKOFRankData::AxKOFRankData()")
      .Attr<&AxKOFRankData::ullGuildId>("ullGuildId", "AxIdType const &")
      .Attr<&AxKOFRankData::iNo>("iNo", "int")
      .Attr<&AxKOFRankData::sGuildName>("sGuildName", "std::string const &")
      .Attr<&AxKOFRankData::sMasterName>("sMasterName", "std::string const &")
      .Attr<&AxKOFRankData::iGuildLevel>("iGuildLevel", "int")
      .Attr<&AxKOFRankData::iKOFScore>("iKOFScore", "int")
      .Attr<&AxKOFRankData::iWin>("iWin", "int")
      .Attr<&AxKOFRankData::iLose>("iLose", "int")
      .Method<&AxKOFRankData::SetValue>("SetValue", "SetValue(AxKOFRankData *,RANKING_BOARD_DATA &,int)");
  m.Class<ArenaResultItem>("ArenaResultItem", "_p_ArenaResultItem", "ArenaResultItem *")
      .Method<&ArenaResultItem_GetFinishTime>("GetFinishTime", "ArenaResultItem::GetFinishTime(ArenaResultItem const *)")
      .Method<&ArenaResultItem_GetAres1Name>("GetAres1Name", "ArenaResultItem::GetAres1Name(ArenaResultItem const *)")
      .Method<&ArenaResultItem_GetAres1Result>("GetAres1Result", "ArenaResultItem::GetAres1Result(ArenaResultItem const *)")
      .Method<&ArenaResultItem_GetAres2Name>("GetAres2Name", "ArenaResultItem::GetAres2Name(ArenaResultItem const *)")
      .Method<&ArenaResultItem_GetAres2Result>("GetAres2Result", "ArenaResultItem::GetAres2Result(ArenaResultItem const *)");
  m.Class<ArenaSignedItem>("ArenaSignedItem", "_p_ArenaSignedItem", "ArenaSignedItem *")
      .Method<&ArenaSignedItem_GetIndex>("GetIndex", "ArenaSignedItem::GetIndex(ArenaSignedItem const *)")
      .Method<&ArenaSignedItem_GetName>("GetName", "ArenaSignedItem::GetName(ArenaSignedItem const *)")
      .Method<&ArenaSignedItem_GetWinTimes>("GetWinTimes", "ArenaSignedItem::GetWinTimes(ArenaSignedItem const *)")
      .Method<&ArenaSignedItem_GetLoseTimes>("GetLoseTimes", "ArenaSignedItem::GetLoseTimes(ArenaSignedItem const *)")
      .Method<&ArenaSignedItem_GetScore>("GetScore", "ArenaSignedItem::GetScore(ArenaSignedItem const *)");
  m.Class<ArenaResultInfo>("ArenaResultInfo", "_p_ArenaResultInfo", "ArenaResultInfo *")
      .Method<&ArenaResultInfo_GetTimeout>("GetTimeout", "ArenaResultInfo::GetTimeout(ArenaResultInfo const *)")
      .Method<&ArenaResultInfo_GetAllTimes>("GetAllTimes", "ArenaResultInfo::GetAllTimes(ArenaResultInfo const *)")
      .Method<&ArenaResultInfo_GetResult>("GetResult", "ArenaResultInfo::GetResult(ArenaResultInfo const *)")
      .Method<&ArenaResultInfo_GetPlayer1Name>("GetPlayer1Name", "ArenaResultInfo::GetPlayer1Name(ArenaResultInfo const *)")
      .Method<&ArenaResultInfo_GetPlayer1Result>("GetPlayer1Result", "ArenaResultInfo::GetPlayer1Result(ArenaResultInfo const *)")
      .Method<&ArenaResultInfo_GetPlayer1Damage>("GetPlayer1Damage", "ArenaResultInfo::GetPlayer1Damage(ArenaResultInfo const *)")
      .Method<&ArenaResultInfo_GetPlayer2Name>("GetPlayer2Name", "ArenaResultInfo::GetPlayer2Name(ArenaResultInfo const *)")
      .Method<&ArenaResultInfo_GetPlayer2Result>("GetPlayer2Result", "ArenaResultInfo::GetPlayer2Result(ArenaResultInfo const *)")
      .Method<&ArenaResultInfo_GetPlayer2Damage>("GetPlayer2Damage", "ArenaResultInfo::GetPlayer2Damage(ArenaResultInfo const *)")
      .Method<&ArenaResultInfo_GetGainScore>("GetGainScore", "ArenaResultInfo::GetGainScore(ArenaResultInfo const *)")
      .Method<&ArenaResultInfo_GetHasReward>("GetHasReward", "ArenaResultInfo::GetHasReward(ArenaResultInfo const *)");
  m.Class<ArenaInternalInfo>("ArenaInternalInfo", "_p_ArenaInternalInfo", "ArenaInternalInfo *")
      .Method<&ArenaInternalInfo_GetLeftTime>("GetLeftTime", "ArenaInternalInfo::GetLeftTime(ArenaInternalInfo const *)")
      .Method<&ArenaInternalInfo_GetState>("GetState", "ArenaInternalInfo::GetState(ArenaInternalInfo const *)")
      .Method<&ArenaInternalInfo_GetActorNum>("GetActorNum", "ArenaInternalInfo::GetActorNum(ArenaInternalInfo const *)")
      .Method<&ArenaInternalInfo_GetActorName>("GetActorName", "ArenaInternalInfo::GetActorName(ArenaInternalInfo const *,unsigned int)")
      .Method<&ArenaInternalInfo_GetActorScore>("GetActorScore", "ArenaInternalInfo::GetActorScore(ArenaInternalInfo const *,unsigned int)");
  m.Class<ArenaRewardInfo>("ArenaRewardInfo", "_p_ArenaRewardInfo", "ArenaRewardInfo *")
      .Method<&ArenaRewardInfo_GetMoneyType>("GetMoneyType", "ArenaRewardInfo::GetMoneyType(ArenaRewardInfo const *)")
      .Method<&ArenaRewardInfo_GetMoneyNum>("GetMoneyNum", "ArenaRewardInfo::GetMoneyNum(ArenaRewardInfo const *)")
      .Method<&ArenaRewardInfo_GetAccInfoNum>("GetAccInfoNum", "ArenaRewardInfo::GetAccInfoNum(ArenaRewardInfo const *)")
      .Method<&ArenaRewardInfo_GetAccInfo>("GetAccInfo", "ArenaRewardInfo::GetAccInfo(ArenaRewardInfo const *,unsigned int)");
  m.Class<ArenaEnterInfo>("ArenaEnterInfo", "_p_ArenaEnterInfo", "ArenaEnterInfo *")
      .Constructor<>("ArenaEnterInfo()")
      .Attr<&ArenaEnterInfo::m_nTimeOut>("m_nTimeOut", "int");
  m.Class<ArenaRewardACCInfo>("ArenaRewardACCInfo", "_p_ArenaRewardACCInfo", "ArenaRewardACCInfo *")
      .Constructor<>("ArenaRewardACCInfo::ArenaRewardACCInfo()")
      .Attr<&ArenaRewardACCInfo::iType>("iType", "int")
      .Attr<&ArenaRewardACCInfo::iId>("iId", "int")
      .Attr<&ArenaRewardACCInfo::iNum>("iNum", "int");

  m.Function<&ReqMyRank>("ReqMyRank(int,int)");
  m.Function<&ReqMyGuildRank>("ReqMyGuildRank(int,int)");
  m.Function<&ClearAllRankData>("ClearAllRankData()");
  m.Function<&GetRankCount>("GetRankCount(int,int)");
  m.Function<&GetMyRank>("GetMyRank(int,int)");
  m.Function<&ReqRankData>("ReqRankData(int,int,int)");
  m.Function<&GetTTTRankData>("GetTTTRankData(int,int)");
  m.Function<&GetMarsRankData>("GetMarsRankData(int,int)");
  m.Function<&GetGuildRankData>("GetGuildRankData(int,int)");
  m.Function<&GetMarsGuildRankData>("GetMarsGuildRankData(int,int)");
  m.Function<&GetStrongHoldMatchRankData>("GetStrongHoldMatchRankData(int,int)");
  m.Function<&GetKOFRankData>("GetKOFRankData(int,int)");
  m.Function<&GetArenaLevel>("GetArenaLevel()");
  m.Function<&GetArenaScore>("GetArenaScore()");
  m.Function<&GetArenaTotalRwdCount>("GetArenaTotalRwdCount()");
  m.Function<&GetArenaUsedRwdCount>("GetArenaUsedRwdCount()");
  m.Function<&GetArenaSignState>("GetArenaSignState()");
  m.Function<&GetArenaLeftTime>("GetArenaLeftTime()");
  m.Function<&GetArenaSignedPageNum>("GetArenaSignedPageNum()");
  m.Function<&GetArenaSignedPageTotalNum>("GetArenaSignedPageTotalNum()");
  m.Function<&GetArenaResultItemCount>("GetArenaResultItemCount()");
  m.Function<&GetArenaResultItem>("GetArenaResultItem(unsigned int)");
  m.Function<&GetArenaSignedItemCount>("GetArenaSignedItemCount()");
  m.Function<&GetArenaSignedItem>("GetArenaSignedItem(unsigned int)");
  m.Function<&RequestArenaSignedInfo>("RequestArenaSignedInfo(bool)");
  m.Function<&RequestArenaSignUp>("RequestArenaSignUp()");
  m.Function<&RefreshArenaAllInfo>("RefreshArenaAllInfo()");
  m.Function<&ConfirmEnterArena>("ConfirmEnterArena()");
  m.Function<&CancelEnterArena>("CancelEnterArena()");
  m.Function<&RequestExitArena>("RequestExitArena()");
  m.Function<&GetResultAwardInfo>("GetResultAwardInfo(int,int)");
}
