// The small world systems' functions of "GameScript": the memory gate, the drift bottles and the
// online reward (the substitutes: GameScriptSubstituteBindings.cpp).
#include <string>

#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/ZQGameLib/systems/AxGameDrifter.h"
#include "GameSource/ZQGameLib/systems/AxGamePortal.h"
#include "engine/scriptbind/ScriptBindModuleDecl.h"

namespace {

// The portal requests push nothing; the state is nil without the portal system.
void PortalTrans(int index) { SendPortalOp_Trans(index); }
// This and the other portal wrappers exist to return void: whatever the send function gives back
// stays out of the script.
void PortalStore(int index) { SendPortalOp_Store(index); }
void PortalRepair() { SendPortalOp_Repair(); }
void PortalRename(int index, const char* name) { SendPortalOp_Rename(index, name); }
void PortalRemove(int index) { SendPortalOp_Remove(index); }
// The result points into the portal system's own record and is not a copy. It is also not wrapped
// as ScriptBindOwned, so the script must not free it or keep it beyond the life of the portal
// system.
const AxPortalInfo* PortalInfo() {
  const AxGamePortal* portal = AxGamePortal::GetInstance();
  return portal ? &portal->GetInfo() : nullptr;
}

// The request returns nothing to the script.
void EveryDayOnlineReward(int sequence) { AxRequestEveryDayOnlineReward(sequence); }

// The bottles as scripts make and drive them: ids and operators come back as new copies, texts go
// in whole, and the requests push nothing.
ScriptBindOwned<GameThrowingDrifter> NewThrowing(GameDrifterType type, const AxIdType& item) {
  // The new bottle is wrapped in ScriptBindOwned, which hands it to the script side; no pointer to
  // it is kept here, so nothing in this code deletes it.
  return {new GameThrowingDrifter(type, item)};
}
ScriptBindOwned<GameReplyingDrifter> NewReplying(GameDrifterType type, const AxIdType& bottle) {
  // The replying bottle's constructor takes the id as a plain number, while the throwing one takes
  // the AxIdType itself. Scripts pass an AxIdType to both and do not see the difference.
  return {new GameReplyingDrifter(type, bottle.ToValue())};
}
// Made from the type alone; the replier and the text are filled in afterwards through SetReplier
// and SetContent.
ScriptBindOwned<GameConfirmingDrifter> NewConfirming(GameDrifterType type) { return {new GameConfirmingDrifter(type)}; }
AxIdType OperatorId(const GameDrifterOperator* op) { return op->GetId(); }
// No copy is made here, so the text behind the pointer has to stay valid until the binding has
// read it.
const char* OperatorName(const GameDrifterOperator* op) { return op->GetName(); }
// The script gets a copy of the operator. To change the thrower it has to pass a new operator to
// SetThrower, since the operator class offers scripts no setters.
GameDrifterOperator Thrower(const GameReplyingDrifter* d) { return d->GetThrower(); }
GameDrifterOperator Replier(const GameConfirmingDrifter* d) { return d->GetReplier(); }
// The pointer handed on is good for the length of the call only, because text belongs to the
// caller; the same holds for the reply and the two SetContent wrappers.
void DrifterThrow(const GameThrowingDrifter* d, const std::string& text) { d->Throw(text.c_str()); }
void DrifterReply(const GameReplyingDrifter* d, const std::string& text) { d->Reply(text.c_str()); }
// Calls the bottle's own Delete method; it is not a C++ delete expression. Of the three bottle
// classes, the replying one alone offers it to scripts.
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
      .Attr<&AxPortalPos::m_kName>("m_kName", "std::string const &")
      .Method<&AxPortalPos::GetName>("GetName", "GetName(AxPortalPos const *)");
  // Go by the signature text and not by the prefix: m_dwPos_num is handed over as an int, while
  // the other m_dw fields are unsigned.
  m.Class<AxPortalInfo>("AxPortalInfo", "_p_AxPortalInfo", "AxPortalInfo *")
      .Constructor<>("AxPortalInfo::AxPortalInfo()")
      .Attr<&AxPortalInfo::m_dwAvailable_time>("m_dwAvailable_time", "unsigned int")
      .Attr<&AxPortalInfo::m_dwMax_available_time>("m_dwMax_available_time", "unsigned int")
      .Attr<&AxPortalInfo::m_dwDone_repair_times>("m_dwDone_repair_times", "unsigned int")
      .Attr<&AxPortalInfo::m_iRepair_timestamp>("m_iRepair_timestamp", "int")
      .Attr<&AxPortalInfo::m_dwPos_num>("m_dwPos_num", "int")
      .Attr<&AxPortalInfo::m_iRepair_cost>("m_iRepair_cost", "int")
      .Attr<&AxPortalInfo::m_iCost_type>("m_iCost_type", "int");
  // The name a script calls is the one in the signature text, not the C++ name: PortalInfo is
  // reached as AxGetPortalInfo and PortalTrans as SendPortalOp_Trans.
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
  // Two constructors share the name and differ in their arguments: none, or an id with a name. The
  // second is how a script makes the operator it passes to SetThrower or SetReplier.
  m.Class<Op>("GameDrifterOperator", "_p_GameDrifterOperator", "GameDrifterOperator *")
      .Constructors({ScriptBindNew<Op>("GameDrifterOperator()"),
                     ScriptBindNew<Op, const AxIdType&, const std::string&>(
                         "GameDrifterOperator(AxIdType const &,std::string const &)")})
      .Method<&OperatorName>("GetName", "GetName(GameDrifterOperator const *)")
      .Method<&OperatorId>("GetId", "GetId(GameDrifterOperator const *)");
  using Throwing = GameThrowingDrifter;
  // There is no SetContent here: the text of a thrown bottle goes in with the Throw call itself.
  m.Class<Throwing>("GameThrowingDrifter", "_p_GameThrowingDrifter", "GameThrowingDrifter *")
      .ConstructorFn<&NewThrowing>("GameThrowingDrifter(GameDrifterType,AxIdType const &)")
      .Method<&Throwing::GetType>("GetType", "GetType(GameThrowingDrifter const *)")
      .Method<&Throwing::GetState>("GetState", "GetState(GameThrowingDrifter const *)")
      .Method<&Throwing::GetRewardItem>("GetRewardItem", "GetRewardItem(GameThrowingDrifter const *)")
      .Method<&DrifterThrow>("Throw", "Throw(GameThrowingDrifter const *,std::string const &)");
  using Replying = GameReplyingDrifter;
  // Two texts are in play: SetContent sets the one that belongs to the bottle, while the answer is
  // passed separately to Reply.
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
  // This class has no request of its own. Scripts can fill it and read it back, but unlike the
  // other two bottles it neither sends anything nor has a reward item.
  m.Class<Confirming>("GameConfirmingDrifter", "_p_GameConfirmingDrifter", "GameConfirmingDrifter *")
      .ConstructorFn<&NewConfirming>("GameConfirmingDrifter(GameDrifterType)")
      .Method<&Confirming::GetType>("GetType", "GetType(GameConfirmingDrifter const *)")
      .Method<&Confirming::GetState>("GetState", "GetState(GameConfirmingDrifter const *)")
      .Method<&ConfirmingContent>("SetContent", "SetContent(GameConfirmingDrifter *,std::string const &)")
      .Method<&Confirming::GetContent>("GetContent", "GetContent(GameConfirmingDrifter const *)")
      .Method<&Confirming::SetReplier>("SetReplier", "SetReplier(GameConfirmingDrifter *,GameDrifterOperator const &)")
      .Method<&Replier>("GetReplier", "GetReplier(GameConfirmingDrifter const *)");
  // The reward request is bound through a wrapper that drops any result, whereas the time query is
  // bound directly because its result is what the script wants.
  m.Function<&EveryDayOnlineReward>("AxRequestEveryDayOnlineReward(int)");
  m.Function<&AxGetOnlineRewardNeedTime>("AxGetOnlineRewardNeedTime(int)");
}
