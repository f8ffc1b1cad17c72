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

// Getters whose results scripts read as plain numbers.
int ArenaResultItem_GetAres1Result(const ArenaResultItem* r) { return int(r->GetAres1Result()); }
// The explicit cast is what turns the result into a number, and it works whether or not the type
// would convert by itself. The function takes the record by pointer first, so Method can bind it
// in place of the member it wraps.
int ArenaResultItem_GetAres2Result(const ArenaResultItem* r) { return int(r->GetAres2Result()); }
// The result of the match as a whole; the two functions below give the result of each player. All
// three are converted, so a script can compare them with one another as plain numbers.
int ArenaResultInfo_GetResult(const ArenaResultInfo* r) { return int(r->GetResult()); }
int ArenaResultInfo_GetPlayer1Result(const ArenaResultInfo* r) { return int(r->GetPlayer1Result()); }
int ArenaResultInfo_GetPlayer2Result(const ArenaResultInfo* r) { return int(r->GetPlayer2Result()); }
// Gives the count as a signed int, while GetAccInfo takes its index as an unsigned int. A loop in
// a script should run from 0 to the count minus 1 and never pass a negative index.
int ArenaRewardInfo_GetAccInfoNum(const ArenaRewardInfo* r) { return int(r->GetAccInfoNum()); }

// Copies of the one default row of each list.
ArenaResultItem ArenaResultItem_Default() { return ArenaResultItem::Default(); }
// The return by value makes a fresh row for each call, so a script holding one has no access to
// the shared default.
ArenaSignedItem ArenaSignedItem_Default() { return ArenaSignedItem::Default(); }
// The result kind is checked as the enumeration; the arena reads it as its number.
ArenaRewardInfo ResultAwardInfo(int level, ArenaResultType kind) { return GetResultAwardInfo(level, int(kind)); }

}  // namespace

// Declares the record classes first and the functions after them. Where a member or function
// returns or takes something scripts shouldn't see in its C++ form, one of the wrappers above is
// bound in its place under the original name, so look there before assuming that an entry calls
// the game class directly.
void DeclareGameScriptRankArenaBindings(ScriptBindModuleDecl& m) {
  // Only the pointer type is made known, without constructor or fields. A script can pass such a
  // pointer along but can't build or read the data. It is declared because SetValue of each of the
  // six row classes below takes it as its first argument.
  m.PointerType<RANKING_BOARD_DATA>("_p_RANKING_BOARD_DATA", "RANKING_BOARD_DATA *");
  // The row of a player board. The second text of each Attr names the type as scripts exchange it:
  // numbers go as int, while the id and the strings go by const reference. SetValue fills the row
  // from board data and an int, and is bound as a non-const member, so it changes the row it is
  // called on and doesn't return a new one.
  m.Class<AxTTTRankData>("AxTTTRankData", "_p_AxTTTRankData", "AxTTTRankData *")
      .Constructor<>("AxTTTRankData()")
      .Attr<&AxTTTRankData::ullPlayerId>("ullPlayerId", "AxIdType const &")
      .Attr<&AxTTTRankData::iNo>("iNo", "int")
      .Attr<&AxTTTRankData::sName>("sName", "std::string const &")
      .Attr<&AxTTTRankData::iLevel>("iLevel", "int")
      .Attr<&AxTTTRankData::iJob>("iJob", "int")
      .Attr<&AxTTTRankData::sGuildName>("sGuildName", "std::string const &")
      .Attr<&AxTTTRankData::iPassLevel>("iPassLevel", "int")
      .Attr<&AxTTTRankData::iChange>("iChange", "int")
      .Method<&AxTTTRankData::SetValue>("SetValue", "SetValue(AxTTTRankData *,RANKING_BOARD_DATA &,int)");
  // Also keyed by player, with the same leading fields as AxTTTRankData. In place of iPassLevel it
  // has iScore, iWin and iLose, so script code that shows both kinds of row has to branch on these
  // columns.
  m.Class<AxMarsRankData>("AxMarsRankData", "_p_AxMarsRankData", "AxMarsRankData *")
      .Constructor<>("AxMarsRankData()")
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
  // The first of the guild rows: the id is ullGuildId, and sMasterName and iGuildLevel take the
  // place of the player's name, level and job. It is the only one of the guild rows with
  // iGuildPlayerNums, and it has no win or lose count.
  m.Class<AxGuildRankData>("AxGuildRankData", "_p_AxGuildRankData", "AxGuildRankData *")
      .Constructor<>("AxGuildRankData()")
      .Attr<&AxGuildRankData::ullGuildId>("ullGuildId", "AxIdType const &")
      .Attr<&AxGuildRankData::iNo>("iNo", "int")
      .Attr<&AxGuildRankData::sGuildName>("sGuildName", "std::string const &")
      .Attr<&AxGuildRankData::sMasterName>("sMasterName", "std::string const &")
      .Attr<&AxGuildRankData::iGuildLevel>("iGuildLevel", "int")
      .Attr<&AxGuildRankData::iGuildPlayerNums>("iGuildPlayerNums", "int")
      .Attr<&AxGuildRankData::iGuildScore>("iGuildScore", "int")
      .Attr<&AxGuildRankData::iChange>("iChange", "int")
      .Method<&AxGuildRankData::SetValue>("SetValue", "SetValue(AxGuildRankData *,RANKING_BOARD_DATA &,int)");
  // Compared with AxGuildRankData this row drops iGuildPlayerNums and adds iWin and iLose; the
  // other fields have the same names.
  m.Class<AxMarsGuildRankData>("AxMarsGuildRankData", "_p_AxMarsGuildRankData", "AxMarsGuildRankData *")
      .Constructor<>("AxMarsGuildRankData()")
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
  // Has the same nine field names as AxMarsGuildRankData but is a class and a pointer type of its
  // own. Script code that only reads fields can treat both alike, whereas a bound function that
  // expects one of them names that exact type.
  m.Class<AxStrongHoldMatchRankData>("AxStrongHoldMatchRankData", "_p_AxStrongHoldMatchRankData", "AxStrongHoldMatchRankData *")
      .Constructor<>("AxStrongHoldMatchRankData()")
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
  // Differs from the other guild rows in two ways that matter to shared script code: the score is
  // called iKOFScore, not iGuildScore, and there is no iChange.
  m.Class<AxKOFRankData>("AxKOFRankData", "_p_AxKOFRankData", "AxKOFRankData *")
      .Constructor<>("AxKOFRankData()")
      .Attr<&AxKOFRankData::ullGuildId>("ullGuildId", "AxIdType const &")
      .Attr<&AxKOFRankData::iNo>("iNo", "int")
      .Attr<&AxKOFRankData::sGuildName>("sGuildName", "std::string const &")
      .Attr<&AxKOFRankData::sMasterName>("sMasterName", "std::string const &")
      .Attr<&AxKOFRankData::iGuildLevel>("iGuildLevel", "int")
      .Attr<&AxKOFRankData::iKOFScore>("iKOFScore", "int")
      .Attr<&AxKOFRankData::iWin>("iWin", "int")
      .Attr<&AxKOFRankData::iLose>("iLose", "int")
      .Method<&AxKOFRankData::SetValue>("SetValue", "SetValue(AxKOFRankData *,RANKING_BOARD_DATA &,int)");
  using RI = ArenaResultItem;
  // The long constructor takes a number, then a name and a result for each of the two sides. It
  // expects ArenaResultType for the results, while the getters return them as int through the
  // wrappers above. The names are bound straight from the class, since they need no conversion.
  m.Class<RI>("ArenaResultItem", "_p_ArenaResultItem", "ArenaResultItem *")
      .Constructors({ScriptBindNew<RI>("ArenaResultItem()"),
                     ScriptBindNew<RI, uint32_t, const char*, ArenaResultType, const char*, ArenaResultType>(
                         "ArenaResultItem(unsigned int,char const *,ArenaResultType,char const *,ArenaResultType)")})
      .Method<&RI::GetFinishTime>("GetFinishTime", "GetFinishTime(ArenaResultItem const *)")
      .Method<&RI::GetAres1Name>("GetAres1Name", "GetAres1Name(ArenaResultItem const *)")
      .Method<&ArenaResultItem_GetAres1Result>("GetAres1Result", "GetAres1Result(ArenaResultItem const *)")
      .Method<&RI::GetAres2Name>("GetAres2Name", "GetAres2Name(ArenaResultItem const *)")
      .Method<&ArenaResultItem_GetAres2Result>("GetAres2Result", "GetAres2Result(ArenaResultItem const *)");
  using SI = ArenaSignedItem;
  // The long constructor has an unsigned int before the name and three after it. Those last three
  // have the same type, so a swapped pair compiles and runs without complaint. No setter is bound,
  // so a row keeps the values it was built with.
  m.Class<SI>("ArenaSignedItem", "_p_ArenaSignedItem", "ArenaSignedItem *")
      .Constructors({ScriptBindNew<SI>("ArenaSignedItem()"),
                     ScriptBindNew<SI, uint32_t, const char*, uint32_t, uint32_t, uint32_t>(
                         "ArenaSignedItem(unsigned int,char const *,unsigned int,unsigned int,unsigned int)")})
      .Method<&SI::GetIndex>("GetIndex", "GetIndex(ArenaSignedItem const *)")
      .Method<&SI::GetName>("GetName", "GetName(ArenaSignedItem const *)")
      .Method<&SI::GetWinTimes>("GetWinTimes", "GetWinTimes(ArenaSignedItem const *)")
      .Method<&SI::GetLoseTimes>("GetLoseTimes", "GetLoseTimes(ArenaSignedItem const *)")
      .Method<&SI::GetScore>("GetScore", "GetScore(ArenaSignedItem const *)");
  using RS = ArenaResultInfo;
  // The long constructor takes eleven arguments, and the eleven getters below are listed in an
  // order whose types match them one by one. Its text is split over two literals only for line
  // length; the compiler joins them into one string, so neither part may gain or lose a comma at
  // the seam. The three results go in as ArenaResultType and come out as int.
  m.Class<RS>("ArenaResultInfo", "_p_ArenaResultInfo", "ArenaResultInfo *")
      .Constructors({ScriptBindNew<RS>("ArenaResultInfo()"),
                     ScriptBindNew<RS, int32_t, int32_t, ArenaResultType, const char*, ArenaResultType, int32_t, const char*,
                                   ArenaResultType, int32_t, int32_t, bool>(
                         "ArenaResultInfo(int,int,ArenaResultType,char const *,ArenaResultType,int,char const *,"
                         "ArenaResultType,int,int,bool)")})
      .Method<&RS::GetTimeout>("GetTimeout", "GetTimeout(ArenaResultInfo const *)")
      .Method<&RS::GetAllTimes>("GetAllTimes", "GetAllTimes(ArenaResultInfo const *)")
      .Method<&ArenaResultInfo_GetResult>("GetResult", "GetResult(ArenaResultInfo const *)")
      .Method<&RS::GetPlayer1Name>("GetPlayer1Name", "GetPlayer1Name(ArenaResultInfo const *)")
      .Method<&ArenaResultInfo_GetPlayer1Result>("GetPlayer1Result", "GetPlayer1Result(ArenaResultInfo const *)")
      .Method<&RS::GetPlayer1Damage>("GetPlayer1Damage", "GetPlayer1Damage(ArenaResultInfo const *)")
      .Method<&RS::GetPlayer2Name>("GetPlayer2Name", "GetPlayer2Name(ArenaResultInfo const *)")
      .Method<&ArenaResultInfo_GetPlayer2Result>("GetPlayer2Result", "GetPlayer2Result(ArenaResultInfo const *)")
      .Method<&RS::GetPlayer2Damage>("GetPlayer2Damage", "GetPlayer2Damage(ArenaResultInfo const *)")
      .Method<&RS::GetGainScore>("GetGainScore", "GetGainScore(ArenaResultInfo const *)")
      .Method<&RS::GetHasReward>("GetHasReward", "GetHasReward(ArenaResultInfo const *)");
  using II = ArenaInternalInfo;
  // Unlike the result and signed records, this one has no constructor without arguments, so a
  // script must supply all three numbers. It can also be changed after construction: names and
  // scores are set one actor at a time, with an unsigned index as the first argument. The name and
  // the score of an actor are separate calls, so a script that replaces an actor has to make both.
  m.Class<II>("ArenaInternalInfo", "_p_ArenaInternalInfo", "ArenaInternalInfo *")
      .Constructor<uint32_t, int32_t, int32_t>("ArenaInternalInfo(unsigned int,int,int)")
      .Method<&II::GetLeftTime>("GetLeftTime", "GetLeftTime(ArenaInternalInfo const *)")
      .Method<&II::GetState>("GetState", "GetState(ArenaInternalInfo const *)")
      .Method<&II::GetActorNum>("GetActorNum", "GetActorNum(ArenaInternalInfo const *)")
      .Method<&II::GetActorName>("GetActorName", "GetActorName(ArenaInternalInfo const *,unsigned int)")
      .Method<&II::SetActorName>("SetActorName", "SetActorName(ArenaInternalInfo *,unsigned int,char const *)")
      .Method<&II::GetActorScore>("GetActorScore", "GetActorScore(ArenaInternalInfo const *,unsigned int)")
      .Method<&II::SetActorScore>("SetActorScore", "SetActorScore(ArenaInternalInfo *,unsigned int,int)");
  using RW = ArenaRewardInfo;
  // Built empty and then filled: the money type and amount through their setters, the further
  // entries through AddAccInfo. Entries can be added and read but not removed or replaced through
  // these members, so a script that needs a different list starts again with a new record.
  // GetAccInfoNum goes through the wrapper above to come out as int.
  m.Class<RW>("ArenaRewardInfo", "_p_ArenaRewardInfo", "ArenaRewardInfo *")
      .Constructor<>("ArenaRewardInfo()")
      .Method<&RW::GetMoneyType>("GetMoneyType", "GetMoneyType(ArenaRewardInfo const *)")
      .Method<&RW::SetMoneyType>("SetMoneyType", "SetMoneyType(ArenaRewardInfo *,int)")
      .Method<&RW::GetMoneyNum>("GetMoneyNum", "GetMoneyNum(ArenaRewardInfo const *)")
      .Method<&RW::SetMoneyNum>("SetMoneyNum", "SetMoneyNum(ArenaRewardInfo *,int)")
      .Method<&RW::AddAccInfo>("AddAccInfo", "AddAccInfo(ArenaRewardInfo *,ArenaRewardACCInfo)")
      .Method<&ArenaRewardInfo_GetAccInfoNum>("GetAccInfoNum", "GetAccInfoNum(ArenaRewardInfo const *)")
      .Method<&RW::GetAccInfo>("GetAccInfo", "GetAccInfo(ArenaRewardInfo const *,unsigned int)");
  // Plain fields, with no methods. The two states keep the enumeration type ArenaEnterState in
  // their text, in contrast to the arena results, which the getters turn into int.
  m.Class<ArenaEnterInfo>("ArenaEnterInfo", "_p_ArenaEnterInfo", "ArenaEnterInfo *")
      .Constructor<>("ArenaEnterInfo()")
      .Attr<&ArenaEnterInfo::m_eSelfState>("m_eSelfState", "ArenaEnterState")
      .Attr<&ArenaEnterInfo::m_eOtherState>("m_eOtherState", "ArenaEnterState")
      .Attr<&ArenaEnterInfo::m_nTimeOut>("m_nTimeOut", "int");
  // The entry type that AddAccInfo of ArenaRewardInfo takes. Its only constructor has no
  // arguments, so a script creates one, sets iType, iId and iNum, and then adds it. The parameter
  // is taken by value, so the reward receives a copy of the entry passed in.
  m.Class<ArenaRewardACCInfo>("ArenaRewardACCInfo", "_p_ArenaRewardACCInfo", "ArenaRewardACCInfo *")
      .Constructor<>("ArenaRewardACCInfo::ArenaRewardACCInfo()")
      .Attr<&ArenaRewardACCInfo::iType>("iType", "int")
      .Attr<&ArenaRewardACCInfo::iId>("iId", "int")
      .Attr<&ArenaRewardACCInfo::iNum>("iNum", "int");

  // The rank functions are split into Req calls and Get calls, and scripts call each kind
  // separately. The own place has one Req entry for the player and another for the guild, both
  // with the same two ints.
  m.Function<&ReqMyRank>("ReqMyRank(int,int)");
  m.Function<&ReqMyGuildRank>("ReqMyGuildRank(int,int)");
  // Takes no argument, so a script can't limit the clearing to one board.
  m.Function<&ClearAllRankData>("ClearAllRankData()");
  m.Function<&GetRankCount>("GetRankCount(int,int)");
  m.Function<&GetMyRank>("GetMyRank(int,int)");
  // Needs three ints where the other rank functions take two or none, so its argument list can't
  // be reused for the getters.
  m.Function<&ReqRankData>("ReqRankData(int,int,int)");
  // One getter for each row class, all with the parameters (int,int). They can't be merged into
  // one entry because the rows are unrelated types with different fields, so a script has to
  // choose the getter that fits the board it shows. A new kind of row needs both a class above and
  // a getter here.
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
  // The index is an unsigned int, so it has no valid negative values. The matching count,
  // GetArenaResultItemCount, takes no argument; a script should read it before it walks the rows.
  m.Function<&GetArenaResultItem>("GetArenaResultItem(unsigned int)");
  m.Function<&GetArenaSignedItemCount>("GetArenaSignedItemCount()");
  // Belongs with GetArenaSignedItemCount, just as the result rows have their own count. The two
  // lists are counted separately, so one count says nothing about the other.
  m.Function<&GetArenaSignedItem>("GetArenaSignedItem(unsigned int)");
  // The only one of the arena's request and action calls that takes an argument, a bool.
  m.Function<&RequestArenaSignedInfo>("RequestArenaSignedInfo(bool)");
  m.Function<&RequestArenaSignUp>("RequestArenaSignUp()");
  m.Function<&RefreshArenaAllInfo>("RefreshArenaAllInfo()");
  m.Function<&ConfirmEnterArena>("ConfirmEnterArena()");
  m.Function<&CancelEnterArena>("CancelEnterArena()");
  m.Function<&ExitArena>("ExitArena()");
  // A separate entry from ExitArena. Both take no arguments, so a script that calls the wrong one
  // gets no error from the argument check.
  m.Function<&RequestExitArena>("RequestExitArena()");
  // Uses the form with an explicit name, because the flat script name ArenaResultItem_Default
  // differs from the scoped ArenaResultItem::Default() in the text.
  m.Function("ArenaResultItem_Default", ScriptBindFnAt(&ArenaResultItem_Default, "ArenaResultItem::Default()"));
  m.Function("ArenaSignedItem_Default", ScriptBindFnAt(&ArenaSignedItem_Default, "ArenaSignedItem::Default()"));
  // Binds the wrapper ResultAwardInfo under the name of the game function. The wrapper's second
  // parameter is ArenaResultType, which gives the binding the enumeration to check; it then casts
  // the value to int, as GetResultAwardInfo expects. Binding the game function directly would
  // declare a plain int and lose that check.
  m.Function("GetResultAwardInfo", ScriptBindFnAt(&ResultAwardInfo, "GetResultAwardInfo(int,ArenaResultType)"));
}
