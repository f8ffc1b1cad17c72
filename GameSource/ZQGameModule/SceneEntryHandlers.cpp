#include "GameSource/ZQGameModule/SceneEntryHandlers.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "GameSource/AxGameScript/export/AxUtilityFunctions.h"
#include "GameSource/ZQGameLib/common/GameCallTrace.h"
#include "GameSource/ZQGameLib/handlers/GenericDataHandlers.h"
#include "GameSource/ZQGameLib/handlers/GameErrorTexts.h"
#include "GameSource/ZQGameLib/handlers/NetMsgBody.h"
#include "GameSource/ZQGameLib/handlers/SceneNoticeHandlers.h"
#include "GameSource/ZQGameLib/handlers/SceneRuleHandlers.h"
#include "GameSource/ZQGameLib/handlers/UnitStateHandlers.h"
#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "GameSource/ZQGameLib/panels/ZQUIPanelMinMap.h"
#include "GameSource/ZQGameLib/panels/ZQUIPanelWorldMap.h"
#include "GameSource/ZQGameLib/quests/AxQuestKillTracker.h"
#include "GameSource/ZQGameLib/quests/AxQuestManagers.h"
#include "GameSource/ZQGameLib/session/AxEnterWorldValues.h"
#include "GameSource/ZQGameLib/session/AxGameServerManager.h"
#include "GameSource/ZQGameLib/session/AxObservable.h"
#include "GameSource/ZQGameLib/session/MainWorld.h"
#include "GameSource/ZQGameLib/social/FamilySystem.h"
#include "GameSource/ZQGameLib/spells/UCinematicManager.h"
#include "GameSource/ZQGameLib/tables/AxMapTables.h"
#include "GameSource/ZQGameLib/tables/GeBaseInfoData.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "GameSource/ZQGameLib/ui/ZQUIManager.h"
#include "GameSource/ZQGameLib/units/ManPlayer.h"
#include "GameSource/ZQGameModule/GameProcedure.h"
#include "GameSource/ZQGameModule/MainProcedure.h"
#include "engine/entity/GeUpdateThrottle.h"
#include "engine/modules/GeLuaCall.h"
#include "engine/util/GeLog.h"
#include "net/NetSystem.h"
#include "zqproto.h"

static_assert(sizeof(SCENE_ENTER_RSP) == 449, "the scene-enter answer");

namespace {

constexpr int32_t kMapEnteredObservable = 24;
constexpr uint32_t kDisplayFlags = 257;
constexpr int32_t kFamilyMapKind = 4;
constexpr int32_t kRouteMarkKind = 9997;

int32_t ModelKindOf(const ACTOR_MODEL& model) {
  if (model.body <= 0) return model.gender;
  return model.body == 1 ? 2 : 3;
}

// Step 4: the role's base record is reset and filled from the answer.
void FillMainPlayerBaseInfo(const ACTOR_INFO& info, int32_t modelKind) {
  const ACTOR_BASE_INFO& base = info.base;
  GeBaseInfoData* record = GetOrCreateBaseInfoData(base.actor_id);
  if (!record) return;
  record->ClearBuffs();
  record->SetId(base.actor_id);
  record->SetName(std::string(base.actor_name, strnlen(base.actor_name, sizeof base.actor_name)));
  record->SetCareer(static_cast<uint32_t>(base.career));
  record->SetGender(static_cast<uint8_t>(modelKind));
  record->SetHp(base.hp);
  record->SetGuardedValue(base.hp);
  record->SetMp(base.mp);
  record->SetMaxHp(info.fight.attr[0]);
  record->SetMaxMp(info.fight.attr[1]);
  record->SetLevel(static_cast<uint8_t>(std::clamp(int32_t{base.level}, 0, 255)));
  record->SetMapInfo(static_cast<uint32_t>(base.map), base.instance_uid, static_cast<uint16_t>(record->GetMapIndex()));
  record->SetLook(static_cast<uint32_t>(base.actor_model.head), static_cast<uint32_t>(base.actor_model.face));
  record->SetFurtherValues(257, 0);
  record->SetUnitValue(2);
}

bool MapHasKind(uint32_t mapId, int32_t kind) {
  AxMapInfoTable* maps = GetMapInfoTable();
  const tagMAP_CONFIG* record = maps ? maps->Find(static_cast<int32_t>(mapId)) : nullptr;
  return record && record->mapType == kind;
}

}  // namespace

void EnterSceneMap(uint32_t map, uint64_t actorId, float x, float y, bool local) {
  // 1. The spawn point and the per-scene counter.
  AxEnterWorldValues& values = GetEnterWorldValues();
  values.previousMapId = LogicMapId();
  values.position = GePoint3{x, y, 0.0f};
  values.sceneCounter = 0;
  values.sceneLocal = local;
  TraceGameCall("EnterSceneMap.Spawn");
  // 2. Pending instance work goes.
  if (GetInstanceManager()) TraceGameCall("AxInstanceManager.ClearPending");
  // 3. The current map id, and the role's record at the spawn point.
  EnterSceneRulesMap(map);
  if (GeBaseInfoData* record = FindBaseInfoData(actorId)) {
    record->SetPosition(x, y);
    record->SetMapInfo(map, values.instanceUid, static_cast<uint16_t>(record->GetMapIndex()));
  }
  // 4. Into the world, or its map reloaded when the world is current.
  MainProcedure* main = MainProcedure::Instance();
  if (main) {
    if (GetCurProcedure() != main) {
      TraceGameCall("SwitchProcedure");
      SwitchProcedure(main);
    } else {
      TraceGameCall("MainProcedure::LoadCurrentMap");
      main->InitMap();
    }
  }
  // 5. Cinematics of the old map end.
  if (UCinematicManager* cinematics = GetCinematicManager()) {
    TraceGameCall("UCinematicManager::ClearAll");
    cinematics->ClearAll();
  }
  // 6. The main player takes the role's id and stands at the spawn point.
  if (ManPlayer* player = GetMainPlayer()) {
    TraceGameCall("EnterSceneMap.MainPlayer");
    UnitMoveController& move = player->GetMoveController();
    move.ClearMovePath();
    player->SetId(actorId);
    player->ResetFromInfo();
    player->PlaceOnGround(x, y);
    move.ClearMovePath();
  }
  // 7. The instance manager follows the logic map (the scene rules switched with the map id).
  if (NiPointer<AxInstanceManager> instances = GetInstanceManager()) {
    instances->GetHdbz().Clear();
    instances->OnSwitchLogicMap();
  }
  TraceGameCall("EnterSceneMap.SceneState");
  // 8. The world map drops the new map's route marks and its script route, forgets the player's
  // old path and follows the new map; the mini-map drops its route.
  if (ZQUIPanelWorldMap* worldMap = ZQUIManager::GetWorldMapPanel()) {
    worldMap->SetMapMarks({}, static_cast<int32_t>(map), kRouteMarkKind);
    worldMap->ClearRoute();
    worldMap->SetRoute(false, {});
    worldMap->ShowRoute(false);
    worldMap->RefreshDynamicMarks(0.0f);
  }
  if (ZQUIPanelMinMap* miniMap = ZQUIManager::GetMinMapPanel()) miniMap->ResetRoute(false);
  TraceGameCall("EnterSceneMap.ClearRoutes");
  // 9. Tracking targets (the carriage's status), pending kills and the main player's pending-state word.
  if (ZQQuestInstanceManager* quests = GetQuestInstanceManager()) {
    NiPointer<ZQQuestInstanceManager> held(quests);
    quests->SetTrackTarget(nullptr);
  }
  if (ManPlayer* player = GetMainPlayer()) player->ClearPendingFlag();
  TraceGameCall("EnterSceneMap.ClearTracking");
  // 10. The scripts.
  TraceGameCall("FireEvent EnterMap");
  GeLuaCall("FireEvent").Invoke(nullptr, nullptr, "EnterMap", static_cast<int32_t>(map),
                                static_cast<int32_t>(values.previousMapId), local ? 1 : 0);
  // 11. Observers of the map.
  AxObservableProxy(kMapEnteredObservable).Notify();
  TraceGameCall("EnterSceneMap.MapObservers");
  // 12. Family maps ask for the family.
  if (MapHasKind(map, kFamilyMapKind)) {
    TraceGameCall("FamilySystem::RequestFamilyData");
    if (FamilySystem* family = GetFamilySystem()) family->RequestFamilyData();
  }
  // 13. The scene is entered: the listener follows the camera again and busy actors are throttled.
  values.sceneEntered = true;
  AxSet3DSoundListenerMode(0);
  SetUpdateManagerActiveFlag(true);
  TraceGameCall("EnterSceneMap.Entered");
}

void On_SCENE_MSGID_ENTER_RSP(const void* body, int length) {
  const NetMsgBody in(body, length);
  if (!in.Has(0, sizeof(SCENE_ENTER_RSP))) {
    g_logZq.Write(GE_LOG_ERROR, "SCENE_MSGID_ENTER_RSP: short body");
    return;
  }
  SCENE_ENTER_RSP answer;
  std::memcpy(&answer, body, sizeof answer);
  // 1. Transfers end; the player gets off its mount; the connecting panel goes.
  AxGameServerManager::Instance().OnEnterScene();
  DismountMainPlayer();
  CallLuaSwitchScriptPanel("AxConnecting", 2);
  // 2. A refusal is shown and nothing else happens.
  if (answer.ret != 0) {
    ShowGameErrorInfoNoArgs(-1, answer.ret);
    return;
  }
  // The scene's generic data starts over with every scene.
  AxGenericData::Instance().ResetScene();
  // 3. What the world keeps of the role.
  const ACTOR_BASE_INFO& base = answer.info.base;
  const int32_t modelKind = ModelKindOf(base.actor_model);
  AxEnterWorldValues& values = GetEnterWorldValues();
  values.roleName.assign(base.actor_name, strnlen(base.actor_name, sizeof base.actor_name));
  values.career = base.career;
  values.instanceUid = base.instance_uid;
  values.mapGroupId = base.instance_grp;
  values.modelKind = modelKind;
  // 4-5.
  FillMainPlayerBaseInfo(answer.info, modelKind);
  EnterSceneMap(static_cast<uint32_t>(base.map), base.actor_id, static_cast<float>(base.pos_x),
                static_cast<float>(base.pos_y), answer.server_state == 0);
  // 6. The main player carries the role's name.
  if (ManPlayer* player = GetMainPlayer()) {
    player->SetName(values.roleName.c_str());
    player->UpdateNameFromInfo();
  }
  // 7. The kill tracker's pending hit points and the main player's pending-state word are cleared.
  AxQuestKillTracker::Instance().ClearPendingHp();
  if (ManPlayer* player = GetMainPlayer()) player->ClearPendingFlag();
  TraceGameCall("SceneEnter.ClearPending");
}

void BindSceneEntryHandlers(NetSystem& net) {
  net.BindHandler(NetSystem::kLoginTable, SCENE_MSGID_ENTER_RSP, &On_SCENE_MSGID_ENTER_RSP);
}
