// The to-do list's functions of "GameScript": the activity value, a draw's request, its undrawn
// days and the check of such a count, the list's items, draws and item generations. Each answers
// its default outside the world. Beside them the record classes of the to-do list and of the
// preload tasks with their vectors, the task handle and the scene resource records.
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/ZQGameLib/session/AxToDoListMgr.h"
#include "GameSource/ZQGameLib/session/MainWorld.h"
#include "GameSource/ZQGameLib/session/PreloadSystem.h"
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

// New copies of the static empty records; the records themselves are never handed out.
Preload::TaskInfo EmptyTaskInfo() { return Preload::TaskInfo::Empty; }
Preload::FileInfo EmptyFileInfo() { return Preload::FileInfo::Empty; }

ScriptBindOwned<Preload::SceneResourceStateQuery> NewStateQuery(int32_t mapId, Preload::SceneResourceStateQueryType type) {
  return {new Preload::SceneResourceStateQuery(mapId, type)};
}
ScriptBindOwned<Preload::SceneResourceStateSet> NewStateSet(int32_t mapId, Preload::SceneResourceStateQueryType type) {
  return {new Preload::SceneResourceStateSet(mapId, type)};
}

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
      ScriptBindFnAt(&AxPreloadGetTaskInfos, "AxPreloadGetTaskInfos(int)"),
  });
  m.Function("Preload_TaskInfo_Empty", ScriptBindFnAt(&EmptyTaskInfo, "Preload::TaskInfo::Empty()"));
  m.Function("Preload_FileInfo_Empty", ScriptBindFnAt(&EmptyFileInfo, "Preload::FileInfo::Empty()"));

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
  m.Class<Preload::TaskInfo>("Preload_TaskInfo", "_p_Preload__TaskInfo", "Preload::TaskInfo *");
  ScriptBindDeclareVector<Preload::TaskInfo, 71582788u>(
      m, {"PreloadTaskInfoVector", "_p_std__vectorT_Preload__TaskInfo_t", "std::vector< Preload::TaskInfo > *",
          "std::vector< Preload::TaskInfo >", "std::vector<(Preload::TaskInfo)>", "Preload::TaskInfo"});
  m.Class<Preload::Task>("Preload_Task", "_p_Preload__Task", "Preload::Task *")
      .Method<&Preload::Task::GetInfo>("GetInfo", "GetInfo(Preload::Task const *)")
      .Method<&Preload::Task::GetDownloadingFileInfos>("GetDownloadingFileInfos",
                                                       "GetDownloadingFileInfos(Preload::Task const *)");
  using Query = Preload::SceneResourceStateQuery;
  m.Class<Query>("Preload_SceneResourceStateQuery", "_p_Preload__SceneResourceStateQuery",
                 "Preload::SceneResourceStateQuery *")
      .ConstructorFn<&NewStateQuery>("Preload::SceneResourceStateQuery(int,Preload::SceneResourceStateQueryType)")
      .Method<&Query::Clear>("Clear", "Clear(Preload::SceneResourceStateQuery *)");
  m.Class<Preload::SceneResourceStateSet>("SceneResourceStateSet", "_p_Preload__SceneResourceStateSet",
                                          "Preload::SceneResourceStateSet *")
      .ConstructorFn<&NewStateSet>("Preload::SceneResourceStateSet(int,Preload::SceneResourceStateQueryType)");
  m.Class<Preload::FileInfo>("Preload_FileInfo", "_p_Preload__FileInfo", "Preload::FileInfo *");
  ScriptBindDeclareVector<Preload::FileInfo, 119304647u>(
      m, {"PreloadFileInfoVector", "_p_std__vectorT_Preload__FileInfo_t", "std::vector< Preload::FileInfo > *",
          "std::vector< Preload::FileInfo >", "std::vector<(Preload::FileInfo)>", "Preload::FileInfo"});
}
