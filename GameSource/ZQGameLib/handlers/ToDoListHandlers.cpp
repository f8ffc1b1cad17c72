/*
 * Hands the to-do list's server messages to the manager that holds the list, and drops them when
 * there is none. The syncs go over as raw bytes with a checked size, while a draw's answer is read
 * here first, so a refusal ends in an error text.
 */
#include "GameSource/ZQGameLib/handlers/ToDoListHandlers.h"

#include "GameSource/ZQGameLib/handlers/GameErrorTexts.h"
#include "GameSource/ZQGameLib/session/AxToDoListMgr.h"
#include "GameSource/ZQGameLib/session/MainWorld.h"
#include "net/NetMsgBody.h"
#include "net/NetSystem.h"
#include "zqproto.h"

namespace {
// A null body or a length of 0 or less gives 0; cast straight to size_t, a length of -1 would
// become a huge size.
size_t ToDoBodySize(const void* body, int length) { return body && length > 0 ? size_t(length) : 0; }
}  // namespace

void On_TODOLIST_MSGID_LIST_SYNC(const void* body, int length) {
  if (NiPointer<AxToDoListMgr> todo = GetToDoListMgr()) todo->OnListSync(body, ToDoBodySize(body, length));
}

void On_TODOLIST_MSGID_LOTTERY_SYNC(const void* body, int length) {
  if (NiPointer<AxToDoListMgr> todo = GetToDoListMgr()) todo->OnLotterySync(body, ToDoBodySize(body, length));
}

void On_TODOLIST_MSGID_POINT_SYNC(const void* body, int length) {
  if (NiPointer<AxToDoListMgr> todo = GetToDoListMgr()) todo->OnPointSync(body, ToDoBodySize(body, length));
}

void On_TODOLIST_MSGID_LOTTERY_RSP(const void* body, int length) {
  const NetMsgBody b(body, length);
  // Both fields, the result at 0 and the value at 4, must be present before either is read.
  if (!b.Has(0, 8)) return;
  if (const int32_t ret = b.I32(0); ret != 0) {
    ShowGameErrorInfoNoArgs(-1, ret);
    return;
  }
  if (NiPointer<AxToDoListMgr> todo = GetToDoListMgr()) todo->OnDrawAnswered(b.I32(4));
}

void BindToDoListHandlers(NetSystem& net) {
  net.BindHandler(NetSystem::kGameTable, TODOLIST_MSGID_LIST_SYNC, &On_TODOLIST_MSGID_LIST_SYNC);
  net.BindHandler(NetSystem::kGameTable, TODOLIST_MSGID_LOTTERY_SYNC, &On_TODOLIST_MSGID_LOTTERY_SYNC);
  net.BindHandler(NetSystem::kGameTable, TODOLIST_MSGID_POINT_SYNC, &On_TODOLIST_MSGID_POINT_SYNC);
  net.BindHandler(NetSystem::kGameTable, TODOLIST_MSGID_LOTTERY_RSP, &On_TODOLIST_MSGID_LOTTERY_RSP);
}
