// The small world systems' functions of "GameScript": the memory gate, the drift bottles and the
// online reward, the substitutes and the combo-battle colours.
#include <string>

#include "GameSource/AxGameScript/GameScriptIntListCopies.h"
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
// The arguments of a condition as scripts copy them ("vector< int >").
struct ConditionArgs;

// The portal requests push nothing; the state is nil without the portal system.
void PortalTrans(int index) { SendPortalOp_Trans(index); }
void PortalStore(int index) { SendPortalOp_Store(index); }
void PortalRepair() { SendPortalOp_Repair(); }
void PortalRename(int index, const char* name) { SendPortalOp_Rename(index, name); }
void PortalRemove(int index) { SendPortalOp_Remove(index); }
const AxPortalInfo* PortalInfo() {
  const AxGamePortal* portal = AxGamePortal::GetInstance();
  return portal ? &portal->GetInfo() : nullptr;
}

// The bottles as scripts make and drive them: ids and operators come back as new copies, texts go
// in whole, and the requests push nothing.
ScriptBindOwned<GameThrowingDrifter> NewThrowing(GameDrifterType type, const AxIdType& item) {
  return {new GameThrowingDrifter(type, item)};
}
ScriptBindOwned<GameReplyingDrifter> NewReplying(GameDrifterType type, const AxIdType& bottle) {
  return {new GameReplyingDrifter(type, bottle.ToValue())};
}
ScriptBindOwned<GameConfirmingDrifter> NewConfirming(GameDrifterType type) { return {new GameConfirmingDrifter(type)}; }
AxIdType OperatorId(const GameDrifterOperator* op) { return op->GetId(); }
const char* OperatorName(const GameDrifterOperator* op) { return op->GetName(); }
GameDrifterOperator Thrower(const GameReplyingDrifter* d) { return d->GetThrower(); }
GameDrifterOperator Replier(const GameConfirmingDrifter* d) { return d->GetReplier(); }
void DrifterThrow(const GameThrowingDrifter* d, const std::string& text) { d->Throw(text.c_str()); }
void DrifterReply(const GameReplyingDrifter* d, const std::string& text) { d->Reply(text.c_str()); }
void DrifterDelete(const GameReplyingDrifter* d) { d->Delete(); }
void ReplyingContent(GameReplyingDrifter* d, const std::string& text) { d->SetContent(text.c_str()); }
void ConfirmingContent(GameConfirmingDrifter* d, const std::string& text) { d->SetContent(text.c_str()); }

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
  m.Functions({
      ScriptBindFnAt(&AxGetPortalPos, "AxGetPortalPos(int)"),
      ScriptBindFnAt(&PortalInfo, "AxGetPortalInfo()"),
      ScriptBindFnAt(&PortalTrans, "SendPortalOp_Trans(int)"),
      ScriptBindFnAt(&PortalStore, "SendPortalOp_Store(int)"),
      ScriptBindFnAt(&PortalRepair, "SendPortalOp_Repair()"),
      ScriptBindFnAt(&PortalRename, "SendPortalOp_Rename(int,char const *)"),
      ScriptBindFnAt(&PortalRemove, "SendPortalOp_Remove(int)"),
  });

  using Op = GameDrifterOperator;
  m.Class<Op>("GameDrifterOperator", "_p_GameDrifterOperator", "GameDrifterOperator *")
      .Constructors({ScriptBindNew<Op>("GameDrifterOperator()"),
                     ScriptBindNew<Op, const AxIdType&, const std::string&>(
                         "GameDrifterOperator(AxIdType const &,std::string const &)")})
      .Method<&OperatorName>("GetName", "GetName(GameDrifterOperator const *)")
      .Method<&OperatorId>("GetId", "GetId(GameDrifterOperator const *)");
  using Throwing = GameThrowingDrifter;
  m.Class<Throwing>("GameThrowingDrifter", "_p_GameThrowingDrifter", "GameThrowingDrifter *")
      .ConstructorFn<&NewThrowing>("GameThrowingDrifter(GameDrifterType,AxIdType const &)")
      .Method<&Throwing::GetType>("GetType", "GetType(GameThrowingDrifter const *)")
      .Method<&Throwing::GetState>("GetState", "GetState(GameThrowingDrifter const *)")
      .Method<&Throwing::GetRewardItem>("GetRewardItem", "GetRewardItem(GameThrowingDrifter const *)")
      .Method<&DrifterThrow>("Throw", "Throw(GameThrowingDrifter const *,std::string const &)");
  using Replying = GameReplyingDrifter;
  m.Class<Replying>("GameReplyingDrifter", "_p_GameReplyingDrifter", "GameReplyingDrifter *")
      .ConstructorFn<&NewReplying>("GameReplyingDrifter(GameDrifterType,AxIdType const &)")
      .Method<&Replying::GetType>("GetType", "GetType(GameReplyingDrifter const *)")
      .Method<&Replying::GetState>("GetState", "GetState(GameReplyingDrifter const *)")
      .Method<&ReplyingContent>("SetContent", "SetContent(GameReplyingDrifter *,std::string const &)")
      .Method<&Replying::GetContent>("GetContent", "GetContent(GameReplyingDrifter const *)")
      .Method<&Replying::SetThrower>("SetThrower", "SetThrower(GameReplyingDrifter *,GameDrifterOperator const &)")
      .Method<&Thrower>("GetThrower", "GetThrower(GameReplyingDrifter const *)")
      .Method<&Replying::GetRewardItem>("GetRewardItem", "GetRewardItem(GameReplyingDrifter const *)")
      .Method<&DrifterReply>("Reply", "Reply(GameReplyingDrifter const *,std::string const &)")
      .Method<&DrifterDelete>("Delete", "Delete(GameReplyingDrifter const *)");
  using Confirming = GameConfirmingDrifter;
  m.Class<Confirming>("GameConfirmingDrifter", "_p_GameConfirmingDrifter", "GameConfirmingDrifter *")
      .ConstructorFn<&NewConfirming>("GameConfirmingDrifter(GameDrifterType)")
      .Method<&Confirming::GetType>("GetType", "GetType(GameConfirmingDrifter const *)")
      .Method<&Confirming::GetState>("GetState", "GetState(GameConfirmingDrifter const *)")
      .Method<&ConfirmingContent>("SetContent", "SetContent(GameConfirmingDrifter *,std::string const &)")
      .Method<&Confirming::GetContent>("GetContent", "GetContent(GameConfirmingDrifter const *)")
      .Method<&Confirming::SetReplier>("SetReplier", "SetReplier(GameConfirmingDrifter *,GameDrifterOperator const &)")
      .Method<&Replier>("GetReplier", "GetReplier(GameConfirmingDrifter const *)");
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
  using SC = AxSubstituteCondition;
  m.PointerType<ScriptIntListCopy<ConditionArgs>>("_p_vectorT_int_t", "vector< int > *");
  m.Class<SC>("AxSubstituteCondition", "_p_AxSubstituteCondition", "AxSubstituteCondition *")
      .Constructor<>("AxSubstituteCondition()")
      .Attr<&SC::type>("type", "int")
      .Method<&SC::GetArg>("GetArg", "AxSubstituteCondition::GetArg(AxSubstituteCondition const *,int)");
  DeclareScriptIntListField<ConditionArgs, SC, &SC::args>(m, "args", "AxSubstituteCondition *", "vector< int >");
  m.Function<&MaxSubstituteNum>("GetMaxSubstitudeNum()");
  m.Function<&WorkingSubstituteNum>("GetWorkingSubstituteNum()");
  m.Function<&SubstituteData>("GetSubstituteData(int)");
  m.Function<&TodoToSubstitute>("TodoIdToSubstuteId(int)");
  m.Function<&SubstituteToTodo>("SubstuteIdToTodoId(int)");
  m.Functions({
      ScriptBindFnAt(&PayCondition, "GetSubstitutePayCondition(int,int)"),
      ScriptBindFnAt(&OpenCondition, "GetSubstituteOpenCondition(int,int)"),
      ScriptBindFnAt(&TowerPayCondition, "GetSubstituteTTTPayCondition(int,int)"),
  });
  m.Function<&SubstituteAvailable>("GetSubstituteAvailable(int,bool)");
  m.Function<&SubstituteInfo>("ReqSubstituteInfo()");
  m.Function<&SubstituteWork>("ReqSubstituteWork(int,int)");
  m.Function<&SubstituteTowerWork>("ReqSubstituteTTTWork(int,int,int,int,bool)");
  m.Function<&SubstituteFastFinishMoney>("ReqSubstituteFastFinshMoney(int)");
  m.Function<&SubstituteCompleteNow>("ReqSubstituteCompImm(int)");
  m.Function<&SubstituteReward>("ReqSubstituteReward(int)");
}
