// The to-do list's number functions of "GameScript": the activity value, a draw's request, its
// undrawn days and the check of such a count. Each answers its default outside the world. Beside
// them the record classes of the to-do list and of the preload tasks with their vectors.
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/ZQGameLib/session/AxToDoListMgr.h"
#include "GameSource/ZQGameLib/session/MainWorld.h"
#include "GameSource/ZQGameLib/session/PreloadTypes.h"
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

  // The element classes under the names natives push; their members and constructors are bound
  // with their topics. Scripts get elements from the vectors (the sized constructor makes them).
  m.Class<ToDoModel>("ToDoModel", "_p_ToDoModel", "ToDoModel *");
  ScriptBindDeclareVector<ToDoModel, 82595524u>(
      m, {"ToDoModelVec", "_p_std__vectorT_ToDoModel_t", "ToDoModels *|std::vector< ToDoModel > *",
          "std::vector< ToDoModel >", "std::vector<(ToDoModel)>", "ToDoModel"});
  m.Class<ToDoDrawInfo>("ToDoDrawInfo", "_p_ToDoDrawInfo", "ToDoDrawInfo *");
  ScriptBindDeclareVector<ToDoDrawInfo, 119304647u>(
      m, {"ToDoDrawInfoVec", "_p_std__vectorT_ToDoDrawInfo_t", "ToDoDrawInfos *|std::vector< ToDoDrawInfo > *",
          "std::vector< ToDoDrawInfo >", "std::vector<(ToDoDrawInfo)>", "ToDoDrawInfo"});
  m.Class<ToDoDrawItemGenCond>("ToDoDrawItemGenCond", "_p_ToDoDrawItemGenCond", "ToDoDrawItemGenCond *");
  ScriptBindDeclareVector<ToDoDrawItemGenCond, 1073741823u>(
      m, {"ToDoDrawItemGenCondVec", "_p_std__vectorT_ToDoDrawItemGenCond_t",
          "ToDoDrawItemGenConds *|std::vector< ToDoDrawItemGenCond > *", "std::vector< ToDoDrawItemGenCond >",
          "std::vector<(ToDoDrawItemGenCond)>", "ToDoDrawItemGenCond"});
  m.Class<ToDoDrawItemGenInfo>("ToDoDrawItemGenInfo", "_p_ToDoDrawItemGenInfo", "ToDoDrawItemGenInfo *");
  ScriptBindDeclareVector<ToDoDrawItemGenInfo, 1073741823u>(
      m, {"ToDoDrawItemGenInfoVec", "_p_std__vectorT_ToDoDrawItemGenInfo_t",
          "ToDoDrawItemGenInfos *|std::vector< ToDoDrawItemGenInfo > *", "std::vector< ToDoDrawItemGenInfo >",
          "std::vector<(ToDoDrawItemGenInfo)>", "ToDoDrawItemGenInfo"});
  m.Class<Preload::TaskInfo>("Preload_TaskInfo", "_p_Preload__TaskInfo", "Preload::TaskInfo *");
  ScriptBindDeclareVector<Preload::TaskInfo, 71582788u>(
      m, {"PreloadTaskInfoVector", "_p_std__vectorT_Preload__TaskInfo_t", "std::vector< Preload::TaskInfo > *",
          "std::vector< Preload::TaskInfo >", "std::vector<(Preload::TaskInfo)>", "Preload::TaskInfo"});
  m.Class<Preload::FileInfo>("Preload_FileInfo", "_p_Preload__FileInfo", "Preload::FileInfo *");
  ScriptBindDeclareVector<Preload::FileInfo, 119304647u>(
      m, {"PreloadFileInfoVector", "_p_std__vectorT_Preload__FileInfo_t", "std::vector< Preload::FileInfo > *",
          "std::vector< Preload::FileInfo >", "std::vector<(Preload::FileInfo)>", "Preload::FileInfo"});
}
