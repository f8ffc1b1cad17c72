/*
 * Turns scene messages into calls on the current scene, looked up afresh through the scene manager
 * for each message, so nothing is kept here between calls. Without a manager or a current scene a
 * message is dropped. Two further functions are called directly by other code and work on the same
 * manager and scene.
 */
#include "GameSource/ZQGameLib/handlers/SceneRuleHandlers.h"

#include <cstddef>

#include "GameSource/ZQGameLib/session/AxSessionValues.h"
#include "GameSource/ZQGameLib/session/MainWorld.h"
#include "engine/modules/GeLuaCall.h"
#include "engine/util/GeLittleEndian.h"
#include "engine/util/GeLog.h"
#include "net/NetSystem.h"
#include "zqproto.h"

namespace {

constexpr size_t kLineNoticeSize = 8;  // scene id, line; the instance id is not read

AxScene* CurrentScene() {
  AxSceneManager* manager = GetSceneManager();
  return manager ? manager->GetCurrentScene() : nullptr;
}

const uint8_t* Bytes(const void* body) { return static_cast<const uint8_t*>(body); }
// A negative length becomes 0, since a plain cast would turn -1 into a huge size.
size_t Length(int length) { return length > 0 ? static_cast<size_t>(length) : 0; }

}  // namespace

void On_SCENE_MSGID_GET_INSTANCE_RSP(const void* body, int length) {
  AxScene* scene = CurrentScene();
  // The panel opens after the scene has accepted the list, so a refused body leaves the script
  // side untouched.
  if (!scene || !scene->OnInstanceList(Bytes(body), Length(length))) return;
  GeLuaCall("SwitchScriptPanel").Invoke(nullptr, nullptr, "InstanceSwitch", 1);
}

void On_SCENE_MSGID_SYSTEM_INSTANCE_INDEX_NOTIFY(const void* body, int length) {
  if (!body || Length(length) < kLineNoticeSize) {
    WriteLog("Assert", 300, "SCENE_MSGID_SYSTEM_INSTANCE_INDEX_NOTIFY: short body");
    return;
  }
  if (AxScene* scene = CurrentScene()) scene->OnLineNotice(GetLeI32(Bytes(body), 0), GetLeI32(Bytes(body), 4));
}

void On_SCENE_MSGID_MAP_MARK_NOTIFY(const void* body, int length) {
  if (AxScene* scene = CurrentScene()) scene->OnMapMarks(Bytes(body), Length(length));
}

void EnterSceneRulesMap(uint32_t mapId) {
  // The id is stored before the manager is told, and it is stored even when there is no manager.
  SetLogicMapId(mapId);
  if (AxSceneManager* manager = GetSceneManager()) manager->OnMapEntered();
}

void ApplyStateSyncPvpRule(uint64_t actorId, uint8_t pkRule) {
  // Without the zero test, an actor id of 0 would match a main player id of 0.
  if (actorId == 0 || actorId != GetMainPlayerId()) return;
  if (AxScene* scene = CurrentScene()) scene->SetPvpRule(pkRule);
}

void BindSceneRuleHandlers(NetSystem& net) {
  net.BindHandler(NetSystem::kGameTable, SCENE_MSGID_GET_INSTANCE_RSP, &On_SCENE_MSGID_GET_INSTANCE_RSP);
  net.BindHandler(NetSystem::kGameTable, SCENE_MSGID_SYSTEM_INSTANCE_INDEX_NOTIFY, &On_SCENE_MSGID_SYSTEM_INSTANCE_INDEX_NOTIFY);
  net.BindHandler(NetSystem::kGameTable, SCENE_MSGID_MAP_MARK_NOTIFY, &On_SCENE_MSGID_MAP_MARK_NOTIFY);
}
