// The to-do list's functions of "GameScript": the activity value, a draw's request, its undrawn
// days and the check of such a count, the list's items, draws and item generations. Each answers
// its default outside the world. Beside them the record classes of the to-do list with their
// vectors.
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/ZQGameLib/session/AxToDoListMgr.h"
#include "GameSource/ZQGameLib/session/MainWorld.h"
#include "engine/scriptbind/ScriptBindModuleDecl.h"
#include "engine/scriptbind/ScriptBindVector.h"

namespace {

int AxGetToDoActiveValue() {
  NiPointer<AxToDoListMgr> todo = GetToDoListMgr();
  return todo ? todo->GetActiveValue() : 0;
}

void AxToDoActiveValueDraw(int drawId) {
  if (NiPointer<AxToDoListMgr> todo = GetToDoListMgr()) todo->RequestDraw(drawId);
}

// The draw's accumulated days while it can accumulate, else -1 (and for a draw not listed).
int AxGetToDoUndrawCount(int drawId) {
  NiPointer<AxToDoListMgr> todo = GetToDoListMgr();
  const ToDoDrawItem* draw = todo ? todo->FindDraw(drawId) : nullptr;
  return draw && draw->info.m_bCanAccumulate ? draw->info.m_iAccDays : -1;
}

bool AxIsToDoUndrawCountValid(int count) { return GetToDoListMgr() != nullptr && count >= 0; }

void AxTodoListNotifyActivityChange(int) {}

}  // namespace

void DeclareGameScriptToDoBindings(ScriptBindModuleDecl& m) {
  m.Function<&AxGetToDoActiveValue>("AxGetToDoActiveValue()");
  m.Function<&AxToDoActiveValueDraw>("AxToDoActiveValueDraw(int)");
  m.Function<&AxGetToDoUndrawCount>("AxGetToDoUndrawCount(int)");
  m.Function<&AxIsToDoUndrawCountValid>("AxIsToDoUndrawCountValid(int)");
  m.Function<&AxTodoListNotifyActivityChange>("AxTodoListNotifyActivityChange(int)");

  m.Functions({
      ScriptBindFnAt(&AxGetToDoModels, "AxGetToDoModels(ToDoCategoryType)"),
      ScriptBindFnAt(&AxGetToDoDrawInfos, "AxGetToDoDrawInfos()"),
      ScriptBindFnAt(&AxGetToDoDrawItemGenInfos, "AxGetToDoDrawItemGenInfos()"),
  });

  // The element classes under the names natives push; their other members and constructors are
  // bound with their topics. Scripts get elements from the vectors and the list functions.
  m.Class<ToDoModel>("ToDoModel", "_p_ToDoModel", "ToDoModel *");
  ScriptBindDeclareVector<ToDoModel, 82595524u>(
      m, {"ToDoModelVec", "_p_std__vectorT_ToDoModel_t", "ToDoModels *|std::vector< ToDoModel > *",
          "std::vector< ToDoModel >", "std::vector<(ToDoModel)>", "ToDoModel"});
  m.Class<ToDoDrawBoxInfo>("ToDoDrawBoxInfo", "_p_ToDoDrawBoxInfo", "ToDoDrawBoxInfo *");
  m.Class<ToDoDrawInfo>("ToDoDrawInfo", "_p_ToDoDrawInfo", "ToDoDrawInfo *")
      .Method<&ToDoDrawInfo::GetItemGenIds>("GetItemGenIds", "GetItemGenIds(ToDoDrawInfo const *)")
      .Method<&ToDoDrawInfo::AddToDoDrawBoxInfo>("AddToDoDrawBoxInfo",
                                                 "AddToDoDrawBoxInfo(ToDoDrawInfo *,ToDoDrawBoxInfo &)");
  ScriptBindDeclareVector<ToDoDrawInfo, 119304647u>(
      m, {"ToDoDrawInfoVec", "_p_std__vectorT_ToDoDrawInfo_t", "ToDoDrawInfos *|std::vector< ToDoDrawInfo > *",
          "std::vector< ToDoDrawInfo >", "std::vector<(ToDoDrawInfo)>", "ToDoDrawInfo"});
  m.Class<ToDoDrawItemGenCond>("ToDoDrawItemGenCond", "_p_ToDoDrawItemGenCond", "ToDoDrawItemGenCond *");
  ScriptBindDeclareVector<ToDoDrawItemGenCond, 1073741823u>(
      m, {"ToDoDrawItemGenCondVec", "_p_std__vectorT_ToDoDrawItemGenCond_t",
          "ToDoDrawItemGenConds *|std::vector< ToDoDrawItemGenCond > *", "std::vector< ToDoDrawItemGenCond >",
          "std::vector<(ToDoDrawItemGenCond)>", "ToDoDrawItemGenCond"});
  m.Class<ToDoDrawItemGenInfo>("ToDoDrawItemGenInfo", "_p_ToDoDrawItemGenInfo", "ToDoDrawItemGenInfo *")
      .Method<&ToDoDrawItemGenInfo::GetConds>("GetConds", "GetConds(ToDoDrawItemGenInfo *)");
  ScriptBindDeclareVector<ToDoDrawItemGenInfo, 1073741823u>(
      m, {"ToDoDrawItemGenInfoVec", "_p_std__vectorT_ToDoDrawItemGenInfo_t",
          "ToDoDrawItemGenInfos *|std::vector< ToDoDrawItemGenInfo > *", "std::vector< ToDoDrawItemGenInfo >",
          "std::vector<(ToDoDrawItemGenInfo)>", "ToDoDrawItemGenInfo"});
}
