// The weekend activities of "GameScript": an activity row through AxWeekendActivity, the mask of
// claimed reward boxes, the ids of a date, the online-time query and the reward claim.
#include <vector>

#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/ZQGameLib/systems/AxActivityRecords.h"
#include "GameSource/ZQGameLib/systems/AxWeekendActivitySupport.h"
#include "engine/scriptbind/ScriptBindModuleDecl.h"
#include "engine/scriptbind/ScriptBindVector.h"
#include "engine/util/DateTime.h"

namespace {

std::vector<int> WeekendActivityIds(const DateTime& date) { return AxGetWeekendActivityIds(date); }
void WeekendTimeQuery(int activity) { AxWeekendActivityOnlineTimeQuery(activity); }
void WeekendComplete(int reward) { AxWeekendActivityCompleteReq(reward); }
bool IsCompleted(const AxWeekendActivityCompleteMask* mask, int index) { return mask->IsCompleted(index); }

}  // namespace

void DeclareGameScriptWeekendBindings(ScriptBindModuleDecl& m) {
  using WA = AxWeekendActivity;
  m.Class<WA>("AxWeekendActivity", "_p_AxWeekendActivity", "AxWeekendActivity *")
      .Constructors({ScriptBindNew<WA>("AxWeekendActivity()"), ScriptBindNew<WA, int32_t>("AxWeekendActivity(int)")})
      .Method<&WA::GetId>("GetId", "GetId(AxWeekendActivity const *)")
      .Method<&WA::GetIcon>("GetIcon", "GetIcon(AxWeekendActivity const *)")
      .Method<&WA::GetDesc>("GetDesc", "GetDesc(AxWeekendActivity const *)")
      .Method<&WA::GetName>("GetName", "GetName(AxWeekendActivity const *)")
      .Method<&WA::GetTips>("GetTips", "GetTips(AxWeekendActivity const *)")
      .Method<&WA::GetInstrDesc>("GetInstrDesc", "GetInstrDesc(AxWeekendActivity const *)")
      .Method<&WA::GetInstrType>("GetInstrType", "GetInstrType(AxWeekendActivity const *)")
      .Method<&WA::GetInstrArg>("GetInstrArg", "GetInstrArg(AxWeekendActivity const *)")
      .Method<&WA::IsExpected>("IsExpected", "IsExpected(AxWeekendActivity const *)")
      .Method<&WA::GetLowLevelLimit>("GetLowLevelLimit", "GetLowLevelLimit(AxWeekendActivity const *)")
      .Method<&WA::GetHighLevelLimit>("GetHighLevelLimit", "GetHighLevelLimit(AxWeekendActivity const *)")
      .Method<&WA::GetType>("GetType", "GetType(AxWeekendActivity const *)")
      .Method<&WA::GetParam>("GetParam", "GetParam(AxWeekendActivity const *,int)")
      .Method<&WA::GetParamCount>("GetParamCount", "GetParamCount(AxWeekendActivity const *)");
  using Mask = AxWeekendActivityCompleteMask;
  m.Class<Mask>("AxWeekendActivityCompleteMask", "_p_AxWeekendActivityCompleteMask", "AxWeekendActivityCompleteMask *")
      .Constructor<uint32_t>("AxWeekendActivityCompleteMask(unsigned int)")
      .Method<&IsCompleted>("IsCompleted", "IsCompleted(AxWeekendActivityCompleteMask const *,int)");
  // The date's class is declared with its members (GameScriptDateTimeBindings.cpp).
  m.Function<&WeekendActivityIds>("AxGetWeekendActivityIds", "AxGetWeekendActivityIds(DateTime const &)");
  m.Function<&WeekendTimeQuery>("AxWeekendActivityOnlineTimeQuery", "AxWeekendActivityOnlineTimeQuery(int)");
  m.Function<&WeekendComplete>("AxWeekendActivityCompleteReq", "AxWeekendActivityCompleteReq(int)");
}
