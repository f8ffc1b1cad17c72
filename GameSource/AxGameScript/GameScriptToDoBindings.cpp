// The to-do list's number functions of "GameScript": the activity value, a draw's request, its
// undrawn days and the check of such a count. Each answers its default outside the world.
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/ZQGameLib/session/AxToDoListMgr.h"
#include "GameSource/ZQGameLib/session/MainWorld.h"
#include "engine/scriptbind/ScriptBindModuleDecl.h"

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
}
