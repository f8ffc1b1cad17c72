// The small world systems' functions of "GameScript": the memory gate, the drift bottles and the
// online reward, the substitutes and the combo-battle colours.
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/ZQGameLib/systems/AxGameDrifter.h"
#include "GameSource/ZQGameLib/systems/AxGamePortal.h"
#include "GameSource/ZQGameLib/systems/AxSubstituteSystem.h"
#include "engine/scriptbind/ScriptBindModuleDecl.h"

namespace {

unsigned int MaxSubstituteNum() { return GetSubstituteSystem()->GetMaxSubstitudeNum(); }
unsigned int WorkingSubstituteNum() { return GetSubstituteSystem()->GetWorkingSubstituteNum(); }
AxSubstituteData SubstituteData(int workId) { return GetSubstituteSystem()->GetSubstituteData(workId); }
int TodoToSubstitute(int todoId) { return GetSubstituteSystem()->TodoIdToSubstuteId(todoId); }
int SubstituteToTodo(int workId) { return AxSubstituteSystem::SubstuteIdToTodoId(workId); }
AxSubstituteCondition PayCondition(int workId, int index) { return AxSubstituteSystem::GetSubstitutePayCondition(workId, index); }
AxSubstituteCondition OpenCondition(int workId, int index) { return AxSubstituteSystem::GetSubstituteOpenCondition(workId, index); }
AxSubstituteCondition TowerPayCondition(int index, int key) { return AxSubstituteSystem::GetSubstituteTTTPayCondition(index, key); }
int SubstituteAvailable(int workId, bool notify) { return GetSubstituteSystem()->GetSubstituteAvailable(workId, notify); }
void SubstituteInfo() { AxSubstituteSystem::ReqSubstituteInfo(); }
void SubstituteWork(int workId, int payType) { AxSubstituteSystem::ReqSubstituteWork(workId, payType); }
void SubstituteTowerWork(int workId, int payType, int startLevel, int endLevel, bool enter) {
  AxSubstituteSystem::ReqSubstituteTTTWork(workId, payType, startLevel, endLevel, enter ? 1 : 0);
}
void SubstituteFastFinishMoney(int workId) { AxSubstituteSystem::ReqSubstituteFastFinshMoney(workId); }
void SubstituteCompleteNow(int workId) { AxSubstituteSystem::ReqSubstituteCompImm(workId); }
void SubstituteReward(int workId) { AxSubstituteSystem::ReqSubstituteReward(workId); }

AxIdType OperatorId(const GameDrifterOperator* op) { return op ? op->GetId() : AxIdType(); }
const char* OperatorName(const GameDrifterOperator* op) { return op ? op->GetName() : ""; }
GameDrifterOperator Thrower(const GameReplyingDrifter* d) { return d ? d->GetThrower() : GameDrifterOperator(); }
GameDrifterOperator Replier(const GameConfirmingDrifter* d) { return d ? d->GetReplier() : GameDrifterOperator(); }

}  // namespace

void DeclareGameScriptWorldSystemBindings(ScriptBindModuleDecl& m) {
  m.Class<AxPortalPos>("AxPortalPos", "_p_AxPortalPos", "AxPortalPos *")
      .Constructor<>("AxPortalPos::AxPortalPos()")
      .Attr<&AxPortalPos::m_uiMapId>("m_uiMapId", "unsigned int")
      .Attr<&AxPortalPos::x>("x", "int")
      .Attr<&AxPortalPos::y>("y", "int")
      .Method<&AxPortalPos::GetName>("GetName", "AxPortalPos::GetName(AxPortalPos const *)");
  m.Class<AxPortalInfo>("AxPortalInfo", "_p_AxPortalInfo", "AxPortalInfo *")
      .Constructor<>("AxPortalInfo::AxPortalInfo()")
      .Attr<&AxPortalInfo::m_dwAvailable_time>("m_dwAvailable_time", "unsigned int")
      .Attr<&AxPortalInfo::m_dwMax_available_time>("m_dwMax_available_time", "unsigned int")
      .Attr<&AxPortalInfo::m_dwDone_repair_times>("m_dwDone_repair_times", "unsigned int")
      .Attr<&AxPortalInfo::m_iRepair_timestamp>("m_iRepair_timestamp", "int")
      .Attr<&AxPortalInfo::m_dwPos_num>("m_dwPos_num", "unsigned int")
      .Attr<&AxPortalInfo::m_iRepair_cost>("m_iRepair_cost", "int")
      .Attr<&AxPortalInfo::m_iCost_type>("m_iCost_type", "int");
  m.Function<&AxGetPortalPos>("AxGetPortalPos(int)");
  m.Function<&AxGetPortalInfo>("AxGetPortalInfo()");
  m.Function<&SendPortalOp_Trans>("SendPortalOp_Trans(int)");
  m.Function<&SendPortalOp_Store>("SendPortalOp_Store(int)");
  m.Function<&SendPortalOp_Repair>("SendPortalOp_Repair()");
  m.Function<&SendPortalOp_Rename>("SendPortalOp_Rename(int,char const *)");
  m.Function<&SendPortalOp_Remove>("SendPortalOp_Remove(int)");

  m.Class<GameDrifterOperator>("GameDrifterOperator", "_p_GameDrifterOperator", "GameDrifterOperator *")
      .Constructor<>("GameDrifterOperator::GameDrifterOperator()")
      .Method<&OperatorId>("GetId", "GameDrifterOperator::GetId(GameDrifterOperator const *)")
      .Method<&OperatorName>("GetName", "GameDrifterOperator::GetName(GameDrifterOperator const *)");
  m.Class<GameThrowingDrifter>("GameThrowingDrifter", "_p_GameThrowingDrifter", "GameThrowingDrifter *")
      .Constructor<>("GameThrowingDrifter::GameThrowingDrifter()")
      .Method<&GameThrowingDrifter::GetType>("GetType", "GameThrowingDrifter::GetType(GameThrowingDrifter const *)")
      .Method<&GameThrowingDrifter::GetState>("GetState", "GameThrowingDrifter::GetState(GameThrowingDrifter const *)")
      .Method<&GameThrowingDrifter::GetRewardItem>("GetRewardItem",
                                                   "GameThrowingDrifter::GetRewardItem(GameThrowingDrifter const *)")
      .Method<&GameThrowingDrifter::Throw>("Throw", "GameThrowingDrifter::Throw(GameThrowingDrifter const *,char const *)");
  m.Class<GameReplyingDrifter>("GameReplyingDrifter", "_p_GameReplyingDrifter", "GameReplyingDrifter *")
      .Constructor<>("GameReplyingDrifter::GameReplyingDrifter()")
      .Method<&GameReplyingDrifter::GetType>("GetType", "GameReplyingDrifter::GetType(GameReplyingDrifter const *)")
      .Method<&GameReplyingDrifter::GetState>("GetState", "GameReplyingDrifter::GetState(GameReplyingDrifter const *)")
      .Method<&GameReplyingDrifter::SetContent>("SetContent",
                                                "GameReplyingDrifter::SetContent(GameReplyingDrifter *,char const *)")
      .Method<&GameReplyingDrifter::GetContent>("GetContent", "GameReplyingDrifter::GetContent(GameReplyingDrifter const *)")
      .Method<&Thrower>("GetThrower", "GameReplyingDrifter::GetThrower(GameReplyingDrifter const *)")
      .Method<&GameReplyingDrifter::SetThrower>("SetThrower",
                                                "SetThrower(GameReplyingDrifter *,GameDrifterOperator const &)")
      .Method<&GameReplyingDrifter::GetRewardItem>("GetRewardItem",
                                                   "GameReplyingDrifter::GetRewardItem(GameReplyingDrifter const *)")
      .Method<&GameReplyingDrifter::Reply>("Reply", "GameReplyingDrifter::Reply(GameReplyingDrifter const *,char const *)")
      .Method<&GameReplyingDrifter::Delete>("Delete", "GameReplyingDrifter::Delete(GameReplyingDrifter const *)");
  m.Class<GameConfirmingDrifter>("GameConfirmingDrifter", "_p_GameConfirmingDrifter", "GameConfirmingDrifter *")
      .Constructor<>("GameConfirmingDrifter::GameConfirmingDrifter()")
      .Method<&GameConfirmingDrifter::GetType>("GetType", "GameConfirmingDrifter::GetType(GameConfirmingDrifter const *)")
      .Method<&GameConfirmingDrifter::GetState>("GetState", "GameConfirmingDrifter::GetState(GameConfirmingDrifter const *)")
      .Method<&GameConfirmingDrifter::SetContent>("SetContent",
                                                  "GameConfirmingDrifter::SetContent(GameConfirmingDrifter *,char const *)")
      .Method<&GameConfirmingDrifter::GetContent>("GetContent",
                                                  "GameConfirmingDrifter::GetContent(GameConfirmingDrifter const *)")
      .Method<&Replier>("GetReplier", "GameConfirmingDrifter::GetReplier(GameConfirmingDrifter const *)")
      .Method<&GameConfirmingDrifter::SetReplier>(
          "SetReplier", "GameConfirmingDrifter::SetReplier(GameConfirmingDrifter *,GameDrifterOperator const &)");
  m.Function<&AxRequestEveryDayOnlineReward>("AxRequestEveryDayOnlineReward(int)");
  m.Function<&AxGetOnlineRewardNeedTime>("AxGetOnlineRewardNeedTime(int)");

  m.Class<AxSubstituteData>("AxSubstituteData", "_p_AxSubstituteData", "AxSubstituteData *")
      .Constructor<>("AxSubstituteData::AxSubstituteData()")
      .Attr<&AxSubstituteData::bValid>("bValid", "bool")
      .Attr<&AxSubstituteData::iStatus>("iStatus", "int")
      .Attr<&AxSubstituteData::iStartTime>("iStartTime", "int")
      .Attr<&AxSubstituteData::iWorkTime>("iWorkTime", "int")
      .Attr<&AxSubstituteData::iNeedTime>("iNeedTime", "int")
      .Attr<&AxSubstituteData::iTodoId>("iTodoId", "int")
      .Attr<&AxSubstituteData::iMaxLevel>("iMaxLevel", "int")
      .Attr<&AxSubstituteData::iMinLevel>("iMinLevel", "int")
      .Attr<&AxSubstituteData::iType>("iType", "int")
      .Attr<&AxSubstituteData::bNewFinish>("bNewFinish", "unsigned char");
  m.Class<AxSubstituteCondition>("AxSubstituteCondition", "_p_AxSubstituteCondition", "AxSubstituteCondition *")
      .Constructor<>("AxSubstituteCondition::AxSubstituteCondition()")
      .Attr<&AxSubstituteCondition::type>("type", "int")
      .Method<&AxSubstituteCondition::GetArg>("GetArg", "AxSubstituteCondition::GetArg(AxSubstituteCondition const *,int)");
  m.Function<&MaxSubstituteNum>("GetMaxSubstitudeNum()");
  m.Function<&WorkingSubstituteNum>("GetWorkingSubstituteNum()");
  m.Function<&SubstituteData>("GetSubstituteData(int)");
  m.Function<&TodoToSubstitute>("TodoIdToSubstuteId(int)");
  m.Function<&SubstituteToTodo>("SubstuteIdToTodoId(int)");
  m.Function<&PayCondition>("GetSubstitutePayCondition(int,int)");
  m.Function<&OpenCondition>("GetSubstituteOpenCondition(int,int)");
  m.Function<&TowerPayCondition>("GetSubstituteTTTPayCondition(int,int)");
  m.Function<&SubstituteAvailable>("GetSubstituteAvailable(int,bool)");
  m.Function<&SubstituteInfo>("ReqSubstituteInfo()");
  m.Function<&SubstituteWork>("ReqSubstituteWork(int,int)");
  m.Function<&SubstituteTowerWork>("ReqSubstituteTTTWork(int,int,int,int,bool)");
  m.Function<&SubstituteFastFinishMoney>("ReqSubstituteFastFinshMoney(int)");
  m.Function<&SubstituteCompleteNow>("ReqSubstituteCompImm(int)");
  m.Function<&SubstituteReward>("ReqSubstituteReward(int)");
}
