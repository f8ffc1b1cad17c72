// The daily to-do list of "GameScript": its items, draws and status as copies the scripts own, the
// views on the rows of its tables (a reward line, a draw's box, an item generation and its
// conditions) with their vectors, and the functions of the day's activity value and its draws.
// Each function answers its default outside the world; nothing here changes the list, a draw's
// request only goes to the server.
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/ZQGameLib/quests/AxToDoRecords.h"
#include "GameSource/ZQGameLib/session/AxToDoListMgr.h"
#include "GameSource/ZQGameLib/session/MainWorld.h"
#include "engine/scriptbind/ScriptBindModuleDecl.h"
#include "engine/scriptbind/ScriptBindVector.h"

namespace todo_bindings {

uint32_t ActiveValue() {
  const AxToDoListMgr* todo = GetToDoListMgr();
  return todo ? uint32_t(todo->GetActiveValue()) : 0;
}

void ActiveValueDraw(int32_t drawId) {
  if (NiPointer<AxToDoListMgr> todo = GetToDoListMgr()) todo->RequestDraw(drawId);
}

// The draw's accumulated days while it can accumulate, else -1 (and for a draw not listed).
int32_t UndrawCount(int32_t drawId) {
  const AxToDoListMgr* todo = GetToDoListMgr();
  const ToDoDrawItem* draw = todo ? todo->FindDraw(drawId) : nullptr;
  return draw ? draw->info.GetAccDays() : -1;
}

bool IsUndrawCountValid(int32_t count) { return GetToDoListMgr() != nullptr && count >= 0; }

void NotifyActivityChange(int32_t) {}

// Copies the scripts own: later changes of the list do not reach them, nor theirs the list.
ToDoModel ModelCopy(int32_t id) { return AxGetToDoModel(id); }
ToDoStatus StatusCopy() { return AxGetToDoStatus(); }

// The views' constructors on a record pointer a userdata holds: the pointer is copied, not the row.
// nil or another object matches no form and ends in the overload text ("new_ToDoReward" …).
template <class View, class Row>
ScriptBindOwned<View> ViewOn(const Row& row) {
  return {new View(row)};
}

}  // namespace todo_bindings

void DeclareGameScriptToDoBindings(ScriptBindModuleDecl& m) {
  using namespace todo_bindings;
  m.Function("AxGetToDoModel", ScriptBindFnAt(&ModelCopy, "AxGetToDoModel(int)"));
  m.Function("AxGetToDoStatus", ScriptBindFnAt(&StatusCopy, "AxGetToDoStatus()"));
  m.Function("AxGetToDoActiveValue", ScriptBindFnAt(&ActiveValue, "AxGetToDoActiveValue()"));
  m.Function("AxToDoActiveValueDraw", ScriptBindFnAt(&ActiveValueDraw, "AxToDoActiveValueDraw(int)"));
  m.Function("AxTodoListNotifyActivityChange",
             ScriptBindFnAt(&NotifyActivityChange, "AxTodoListNotifyActivityChange(int)"));
  m.Function("AxGetToDoUndrawCount", ScriptBindFnAt(&UndrawCount, "AxGetToDoUndrawCount(int)"));
  m.Function("AxIsToDoUndrawCountValid", ScriptBindFnAt(&IsUndrawCountValid, "AxIsToDoUndrawCountValid(int)"));
  m.Functions({
      ScriptBindFnAt(&AxGetToDoModels, "AxGetToDoModels(ToDoCategoryType)"),
      ScriptBindFnAt(&AxGetToDoDrawInfos, "AxGetToDoDrawInfos()"),
      ScriptBindFnAt(&AxGetToDoDrawItemGenInfos, "AxGetToDoDrawItemGenInfos()"),
  });

  // The row pointer types: known to the module, made by no binding.
  m.PointerType<LPTODOLIST_REWARD>("_p_LPTODOLIST_REWARD", "LPTODOLIST_REWARD *");
  m.PointerType<LPRES_TODOLIST_LOTTERY_BOX>("_p_LPRES_TODOLIST_LOTTERY_BOX", "LPRES_TODOLIST_LOTTERY_BOX *");
  m.PointerType<LPRES_TODOLIST_GENITEM_COND>("_p_LPRES_TODOLIST_GENITEM_COND", "LPRES_TODOLIST_GENITEM_COND *");
  m.PointerType<LPRES_TODOLIST_LOTTERY_GENITEM>("_p_LPRES_TODOLIST_LOTTERY_GENITEM", "LPRES_TODOLIST_LOTTERY_GENITEM *");

  m.Class<ToDoReward>("ToDoReward", "_p_ToDoReward", "ToDoReward *")
      .Constructors({ScriptBindFn<&ViewOn<ToDoReward, LPTODOLIST_REWARD>>("ToDoReward(LPTODOLIST_REWARD const)"),
                     ScriptBindNew<ToDoReward>("ToDoReward()")})
      .Method<&ToDoReward::GetType>("GetType", "GetType(ToDoReward const *)")
      .Method<&ToDoReward::GetDesc>("GetDesc", "GetDesc(ToDoReward const *)");

  using M = ToDoModel;
  m.Class<M>("ToDoModel", "_p_ToDoModel", "ToDoModel *")
      .Attr<&M::NumLimitType>("NumLimitType", "ToDoNumLimitType")
      .Attr<&M::CurNum>("CurNum", "unsigned int")
      .Attr<&M::MaxNum>("MaxNum", "unsigned int")
      .Attr<&M::ServerNum>("ServerNum", "int")
      .Attr<&M::Finished>("Finished", "bool")
      .Attr<&M::Available>("Available", "bool")
      .Attr<&M::Visible>("Visible", "bool")
      .Attr<&M::NextOpenTime>("NextOpenTime", "unsigned int")
      .Attr<&M::Opened>("Opened", "bool")
      .Attr<&M::Recent>("Recent", "bool")
      .Method<&M::GetId>("GetId", "GetId(ToDoModel const *)")
      .Method<&M::GetPriority>("GetPriority", "GetPriority(ToDoModel const *)")
      .Method<&M::GetName>("GetName", "GetName(ToDoModel const *)")
      .Method<&M::GetIcon>("GetIcon", "GetIcon(ToDoModel const *)")
      .Method<&M::GetImage>("GetImage", "GetImage(ToDoModel const *)")
      .Method<&M::GetCategory>("GetCategory", "GetCategory(ToDoModel const *)")
      .Method<&M::GetStatisticId>("GetStatisticId", "GetStatisticId(ToDoModel const *)")
      .Method<&M::GetLowestLevel>("GetLowestLevel", "GetLowestLevel(ToDoModel const *)")
      .Method<&M::GetCheckFamily>("GetCheckFamily", "GetCheckFamily(ToDoModel const *)")
      .Method<&M::GetTeamType>("GetTeamType", "GetTeamType(ToDoModel const *)")
      .Method<&M::GetTeamMinNum>("GetTeamMinNum", "GetTeamMinNum(ToDoModel const *)")
      .Method<&M::GetTeamMaxNum>("GetTeamMaxNum", "GetTeamMaxNum(ToDoModel const *)")
      .Method<&M::GetTimeType>("GetTimeType", "GetTimeType(ToDoModel const *)")
      .Method<&M::GetTimeBegin>("GetTimeBegin", "GetTimeBegin(ToDoModel const *)")
      .Method<&M::GetTimeEnd>("GetTimeEnd", "GetTimeEnd(ToDoModel const *)")
      .Method<&M::GetIntro>("GetIntro", "GetIntro(ToDoModel const *)")
      .Method<&M::GetDesc>("GetDesc", "GetDesc(ToDoModel const *)")
      .Method<&M::GetHintTips>("GetHintTips", "GetHintTips(ToDoModel const *)")
      .Method<&M::GetRewardCount>("GetRewardCount", "GetRewardCount(ToDoModel const *)")
      .Method<&M::GetReward>("GetReward", "GetReward(ToDoModel const *,int)")
      .Method<&M::GetNumLimitDesc>("GetNumLimitDesc", "GetNumLimitDesc(ToDoModel const *)");
  ScriptBindDeclareVector<ToDoModel, 82595524u>(
      m, {"ToDoModelVec", "_p_std__vectorT_ToDoModel_t", "ToDoModels *|std::vector< ToDoModel > *",
          "std::vector< ToDoModel >", "std::vector<(ToDoModel)>", "ToDoModel"});

  using B = ToDoDrawBoxInfo;
  m.Class<B>("ToDoDrawBoxInfo", "_p_ToDoDrawBoxInfo", "ToDoDrawBoxInfo *")
      .Constructors({ScriptBindFn<&ViewOn<B, LPRES_TODOLIST_LOTTERY_BOX>>(
                         "ToDoDrawBoxInfo(LPRES_TODOLIST_LOTTERY_BOX const)"),
                     ScriptBindNew<B>("ToDoDrawBoxInfo()")})
      .Method<&B::GetBoxCondType>("GetBoxCondType", "GetBoxCondType(ToDoDrawBoxInfo const *)")
      .Method<&B::GetBoxCondParam>("GetBoxCondParam", "GetBoxCondParam(ToDoDrawBoxInfo const *)")
      .Method<&B::GetItemGenId>("GetItemGenId", "GetItemGenId(ToDoDrawBoxInfo const *,bool,int)");

  using D = ToDoDrawInfo;
  m.Class<D>("ToDoDrawInfo", "_p_ToDoDrawInfo", "ToDoDrawInfo *")
      .Attr<&D::State>("State", "ToDoDrawStateType")
      .Attr<&D::m_bCanAccumulate>("m_bCanAccumulate", "bool")
      .Attr<&D::m_iAccDays>("m_iAccDays", "unsigned int")
      .Attr<&D::m_uiLastDrawTime>("m_uiLastDrawTime", "unsigned int")
      .Method<&D::GetId>("GetId", "GetId(ToDoDrawInfo const *)")
      .Method<&D::GetRequireValue>("GetRequireValue", "GetRequireValue(ToDoDrawInfo const *)")
      .Method<&D::GetType>("GetType", "GetType(ToDoDrawInfo const *)")
      .Method<&D::GetMaxAccDays>("GetMaxAccDays", "GetMaxAccDays(ToDoDrawInfo const *)")
      .Method<&D::GetStartAccLevel>("GetStartAccLevel", "GetStartAccLevel(ToDoDrawInfo const *)")
      .Method<&D::CanAccumulate>("CanAccumulate", "CanAccumulate(ToDoDrawInfo const *)")
      .Method<&D::GetAccDays>("GetAccDays", "GetAccDays(ToDoDrawInfo const *)")
      .Method<&D::GetItemGenIds>("GetItemGenIds", "GetItemGenIds(ToDoDrawInfo const *)")
      .Method<&D::AddToDoDrawBoxInfo>("AddToDoDrawBoxInfo", "AddToDoDrawBoxInfo(ToDoDrawInfo *,ToDoDrawBoxInfo &)");
  ScriptBindDeclareVector<ToDoDrawInfo, 119304647u>(
      m, {"ToDoDrawInfoVec", "_p_std__vectorT_ToDoDrawInfo_t", "ToDoDrawInfos *|std::vector< ToDoDrawInfo > *",
          "std::vector< ToDoDrawInfo >", "std::vector<(ToDoDrawInfo)>", "ToDoDrawInfo"});

  using S = ToDoStatus;
  m.Class<S>("ToDoStatus", "_p_ToDoStatus", "ToDoStatus *")
      .Constructor<>("ToDoStatus::ToDoStatus()")
      .Attr<&S::PlayTime>("PlayTime", "unsigned int")
      .Attr<&S::LoginTime>("LoginTime", "unsigned int")
      .Attr<&S::SumExp>("SumExp", "AxIdType const &")
      .Attr<&S::CurSilverTicket>("CurSilverTicket", "AxIdType const &")
      .Attr<&S::CurSilverCoin>("CurSilverCoin", "AxIdType const &")
      .Attr<&S::FamilyContribution>("FamilyContribution", "int")
      .Attr<&S::InitFamilyId>("InitFamilyId", "id_type")
      .Attr<&S::InitFamilyContribution>("InitFamilyContribution", "int")
      .Attr<&S::InitSilverTicket>("InitSilverTicket", "AxIdType const &")
      .Attr<&S::InitSilverCoin>("InitSilverCoin", "AxIdType const &");

  using C = ToDoDrawItemGenCond;
  m.Class<C>("ToDoDrawItemGenCond", "_p_ToDoDrawItemGenCond", "ToDoDrawItemGenCond *")
      .Constructors({ScriptBindFn<&ViewOn<C, LPRES_TODOLIST_GENITEM_COND>>(
                         "ToDoDrawItemGenCond(LPRES_TODOLIST_GENITEM_COND const)"),
                     ScriptBindNew<C>("ToDoDrawItemGenCond()")})
      .Method<&C::GetType>("GetType", "GetType(ToDoDrawItemGenCond const *)")
      .Method<&C::GetArg>("GetArg", "GetArg(ToDoDrawItemGenCond const *)");
  ScriptBindDeclareVector<ToDoDrawItemGenCond, 1073741823u>(
      m, {"ToDoDrawItemGenCondVec", "_p_std__vectorT_ToDoDrawItemGenCond_t",
          "ToDoDrawItemGenConds *|std::vector< ToDoDrawItemGenCond > *", "std::vector< ToDoDrawItemGenCond >",
          "std::vector<(ToDoDrawItemGenCond)>", "ToDoDrawItemGenCond"});

  using G = ToDoDrawItemGenInfo;
  m.Class<G>("ToDoDrawItemGenInfo", "_p_ToDoDrawItemGenInfo", "ToDoDrawItemGenInfo *")
      .Constructors({ScriptBindFn<&ViewOn<G, LPRES_TODOLIST_LOTTERY_GENITEM>>(
                         "ToDoDrawItemGenInfo(LPRES_TODOLIST_LOTTERY_GENITEM const)"),
                     ScriptBindNew<G>("ToDoDrawItemGenInfo()")})
      .Method<&G::GetConds>("GetConds", "GetConds(ToDoDrawItemGenInfo *)")
      .Method<&G::GetId>("GetId", "GetId(ToDoDrawItemGenInfo const *)")
      .Method<&G::GetIcon>("GetIcon", "GetIcon(ToDoDrawItemGenInfo const *)")
      .Method<&G::GetDesc>("GetDesc", "GetDesc(ToDoDrawItemGenInfo const *)");
  ScriptBindDeclareVector<ToDoDrawItemGenInfo, 1073741823u>(
      m, {"ToDoDrawItemGenInfoVec", "_p_std__vectorT_ToDoDrawItemGenInfo_t",
          "ToDoDrawItemGenInfos *|std::vector< ToDoDrawItemGenInfo > *", "std::vector< ToDoDrawItemGenInfo >",
          "std::vector<(ToDoDrawItemGenInfo)>", "ToDoDrawItemGenInfo"});
}
