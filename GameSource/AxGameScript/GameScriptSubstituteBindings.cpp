// The substitutes of "GameScript": the mission records and conditions scripts copy, the numbers
// of substitutes, the to-do ids of missions, the availability test and the requests (17101-17127,
// which return nothing to the script).
#include "GameSource/AxGameScript/GameScriptIntListCopies.h"
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/ZQGameLib/systems/AxSubstituteSystem.h"
#include "engine/scriptbind/ScriptBindModuleDecl.h"

namespace {

// Gives scripts a thin layer over the substitute system: small free functions forward each script
// call, and the declare function registers them with the binder. Calls that need the system's
// state go through GetSubstituteSystem(), so the system has to exist by the time a script makes
// them; conditions, the id lookup from work to to-do and the requests are static and need no
// instance. Records and conditions come back by value. Requests return nothing, so a script learns
// their outcome by reading the records later.
int MaxSubstituteNum() { return int(GetSubstituteSystem()->GetMaxSubstitudeNum()); }
int WorkingSubstituteNum() { return int(GetSubstituteSystem()->GetWorkingSubstituteNum()); }
AxSubstituteData SubstituteData(int workId) { return GetSubstituteSystem()->GetSubstituteData(workId); }
int TodoToSubstitute(int todoId) { return GetSubstituteSystem()->TodoIdToSubstuteId(todoId); }
// Static, unlike the opposite lookup above, which asks the system instance; the two directions
// therefore have different preconditions.
int SubstituteToTodo(int workId) { return AxSubstituteSystem::SubstuteIdToTodoId(workId); }
AxSubstituteCondition PayCondition(int workId, int index) { return AxSubstituteSystem::GetSubstitutePayCondition(workId, index); }
AxSubstituteCondition OpenCondition(int workId, int index) { return AxSubstituteSystem::GetSubstituteOpenCondition(workId, index); }
// Takes an index and a key where the two condition getters above take a work id and an index. All
// are plain ints, so swapped arguments would compile and bind without complaint.
AxSubstituteCondition TowerPayCondition(int index, int key) { return AxSubstituteSystem::GetSubstituteTTTPayCondition(index, key); }
int SubstituteAvailable(int workId, bool notify) { return GetSubstituteSystem()->GetSubstituteAvailable(workId, notify); }
void SubstituteInfo() { AxSubstituteSystem::ReqSubstituteInfo(); }
void SubstituteWork(int workId, int payType) { AxSubstituteSystem::ReqSubstituteWork(workId, payType); }
// The script passes a bool for the last argument while the request takes a number: true goes out
// as 1, false as 0. The other four values pass through unchanged and in the same order.
void SubstituteTowerWork(int workId, int payType, int startLevel, int endLevel, bool enter) {
  AxSubstituteSystem::ReqSubstituteTTTWork(workId, payType, startLevel, endLevel, enter ? 1 : 0);
}
void SubstituteFastFinishMoney(int workId) { AxSubstituteSystem::ReqSubstituteFastFinshMoney(workId); }
void SubstituteCompleteNow(int workId) { AxSubstituteSystem::ReqSubstituteCompImm(workId); }
void SubstituteReward(int workId) { AxSubstituteSystem::ReqSubstituteReward(workId); }
// The arguments of a condition as scripts copy them ("vector< int >").
struct ConditionArgs;

}  // namespace

void DeclareGameScriptSubstituteBindings(ScriptBindModuleDecl& m) {
  m.Class<AxSubstituteData>("AxSubstituteData", "_p_AxSubstituteData", "AxSubstituteData *")
      .Constructor<>("AxSubstituteData()")
      .Attr<&AxSubstituteData::bValid>("bValid", "bool")
      .Attr<&AxSubstituteData::iStatus>("iStatus", "int")
      .Attr<&AxSubstituteData::iStartTime>("iStartTime", "int")
      .Attr<&AxSubstituteData::iWorkTime>("iWorkTime", "int")
      .Attr<&AxSubstituteData::iNeedTime>("iNeedTime", "int")
      .Attr<&AxSubstituteData::iTodoId>("iTodoId", "int")
      .Attr<&AxSubstituteData::iMaxLevel>("iMaxLevel", "int")
      .Attr<&AxSubstituteData::iMinLevel>("iMinLevel", "int")
      .Attr<&AxSubstituteData::iType>("iType", "int")
      .Attr<&AxSubstituteData::bNewFinish>("bNewFinish", "bool");
  using SC = AxSubstituteCondition;
  // ConditionArgs is only declared, which is enough because it serves as a tag that sets this list
  // type apart from other int lists. The field declaration for args below must use the same tag,
  // or it would refer to a different copy type than the one registered here.
  m.PointerType<ScriptIntListCopy<ConditionArgs>>("_p_vectorT_int_t", "vector< int > *");
  m.Class<SC>("AxSubstituteCondition", "_p_AxSubstituteCondition", "AxSubstituteCondition *")
      .Constructor<>("AxSubstituteCondition()")
      .Attr<&SC::type>("type", "int")
      .Method<&SC::GetArg>("GetArg", "GetArg(AxSubstituteCondition const *,int)");
  DeclareScriptIntListField<ConditionArgs, SC, &SC::args>(m, "args", "AxSubstituteCondition *", "vector< int >");
  // The script name is taken from the signature text, not from the C++ wrapper. Its spelling is
  // thus part of the script interface: correcting "Substitude" here would break scripts that call
  // it.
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
  // The result is an int and not a bool, so the system's own code reaches the script unchanged.
  m.Function<&SubstituteAvailable>("GetSubstituteAvailable(int,bool)");
  m.Function<&SubstituteInfo>("ReqSubstituteInfo()");
  m.Function<&SubstituteWork>("ReqSubstituteWork(int,int)");
  m.Function<&SubstituteTowerWork>("ReqSubstituteTTTWork(int,int,int,int,bool)");
  m.Function<&SubstituteFastFinishMoney>("ReqSubstituteFastFinshMoney(int)");
  m.Function<&SubstituteCompleteNow>("ReqSubstituteCompImm(int)");
  m.Function<&SubstituteReward>("ReqSubstituteReward(int)");
}
