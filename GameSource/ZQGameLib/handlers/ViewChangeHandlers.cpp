#include "GameSource/ZQGameLib/handlers/ViewChangeHandlers.h"

#include <cmath>
#include <cstddef>
#include <string>

#include "GameSource/ZQGameLib/handlers/NetMsgBody.h"
#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "GameSource/ZQGameLib/session/AxEnterWorldValues.h"
#include "GameSource/ZQGameLib/session/MainWorld.h"
#include "GameSource/ZQGameLib/tables/GeBaseInfoData.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "GameSource/ZQGameLib/units/AxObjectManager.h"
#include "GameSource/ZQGameLib/units/ManPlayer.h"
#include "GameSource/ZQGameLib/units/UnitServices.h"
#include "GameSource/ZQGameLib/units/ManState.h"
#include "engine/modules/GeLuaCall.h"
#include "engine/util/GeLog.h"
#include "net/NetSystem.h"
#include "zqproto.h"

namespace {

// The record layout the offsets below read.
constexpr size_t kData = 17;
static_assert(offsetof(OBJECT_SYNC_INFO_RSP, data) == kData, "the list follows the sub-kind");
static_assert(sizeof(NPC_SYNC_INFO) == 5429, "the full NPC record");
static_assert(sizeof(OBJECT_SYNC_BRIEF) == 12, "the brief record");

constexpr size_t kBriefCapacity = 32;
constexpr size_t kLeaveCapacity = 255;
constexpr size_t kFullCapacity = 4;
constexpr size_t kNpcRecord = sizeof(NPC_SYNC_INFO);
constexpr int32_t kKindEntity = 0, kKindNpc = 1;
constexpr int32_t kNoAttackTargetNpc = 1018;

InvalidObjectMng* Pending() {
  MainWorldState* world = MainWorldState::Instance();
  return world ? world->GetInvalidObjectMng() : nullptr;
}

void FireIdEvent(const char* name, uint64_t id) {
  GeLuaCall("FireEvent").CallStringIdType(name, AxIdType::FromValue(id));
}

void FireMonsterLeave(uint64_t id) {
  const GeNPCData* npc = FindNPCData(id);
  if (!npc) return;
  GeLuaCall("FireEvent").Invoke(nullptr, nullptr, "MonsterLeave", npc->GetTemplateId(),
                                GeLuaCopy<AxIdType>{AxIdType::FromValue(id), "struct AxIdType *"});
}

void ForgetAttacker(uint64_t id) {
  if (ManPlayer* player = GetMainPlayer()) player->ForgetAttacker(id);
}

// Step B: NPC (12) and entity (13) ids wait for their full records.
void OnBriefList(const NetMsgBody& list, int32_t kind) {
  InvalidObjectMng* pending = Pending();
  if (!pending) return;
  const size_t n = list.Count(list.U8(0), kBriefCapacity, 1, sizeof(OBJECT_SYNC_BRIEF));
  size_t refused = 0;
  for (size_t i = 0; i < n; ++i)
    if (!pending->Add(kind, list.U64(1 + i * sizeof(OBJECT_SYNC_BRIEF)))) ++refused;
  if (refused)
    g_logZq.Write(GE_LOG_ERROR, ("OBJECT_SYNC_BRIEF: " + std::to_string(refused) + " ids refused, " +
                                 std::to_string(InvalidObjectMng::kMaxPendingIds) + " already wait for their records")
                                    .c_str());
}

void LeavePlayer(uint64_t id, bool keepPosition) {
  if (id == GetMainPlayerId()) return;
  Man* man = dynamic_cast<Man*>(FindPlayerById(id));
  if (!man) return;
  if (GeBaseInfoData* base = FindBaseInfoData(id)) {
    if (keepPosition) base->SetPosition(man->GetPosition().x, man->GetPosition().y);
    base->ClearBuffs();
  }
  man->BeginDespawn(true);
  man->ClearFootprint();
  FireIdEvent("DeletePlayer", id);
  ForgetAttacker(id);
}

void LeaveNpc(uint64_t id, bool dropRecords, bool eventFirst) {
  Man* npc = dynamic_cast<Man*>(FindNpcById(id));
  if (!npc) return;
  if (eventFirst) FireMonsterLeave(id);
  npc->BeginDespawn(true);
  npc->ClearFootprint();
  if (!eventFirst) FireMonsterLeave(id);
  if (dropRecords) RemoveUnitData(id);
  ForgetAttacker(id);
}

// Step D: ids that left view (17 any kind, 24 players, 25 NPCs, 26 entities).
void OnLeaveList(const NetMsgBody& list, uint8_t type) {
  const size_t n = list.Count(list.U8(0), kLeaveCapacity, 1, 8);
  for (size_t i = 0; i < n; ++i) {
    const uint64_t id = list.U64(1 + i * 8);
    if (InvalidObjectMng* pending = Pending()) pending->Remove(id);
    switch (type) {
      case 24: LeavePlayer(id, true); break;
      case 25: LeaveNpc(id, true, false); break;
      case 26: {
        // Least form: every entity goes at once (triggers and traps expire with their units).
        if (FindEntityById(id)) {
          RemoveEntityById(id);
          RemoveEntityData(id);
        }
        break;
      }
      case 17:
        LeavePlayer(id, false);
        LeaveNpc(id, false, true);
        if (FindEntityById(id)) RemoveEntityById(id);
        break;
      default: break;
    }
  }
}

// One full NPC record (sub-kind 22 broadcast, 121 asked for).
void ApplyNpcRecord(const NetMsgBody& r, uint8_t type, uint32_t timestamp) {
  const uint64_t id = r.U64(184);
  InvalidObjectMng* pending = Pending();
  const bool wasPending = pending && pending->Remove(id);
  if (type == 121 && !wasPending) {
    g_logZq.Write(GE_LOG_ERROR, ("OBJECT_SYNC_NPC_FULL: unexpected NPC " + std::to_string(id)).c_str());
    return;
  }
  if (id == 0) return;
  // The local player's id, or one held by a character or entity of another kind, never becomes
  // an NPC: the id's records and look-ups stay with their owner.
  if (id == GetMainPlayerId()) {
    g_logZq.Write(GE_LOG_ERROR, ("OBJECT_SYNC_NPC_FULL: the local player's id " + std::to_string(id) + " refused").c_str());
    return;
  }
  if (AxObjectManager* objects = GetUnitObjectManager())
    if (const AxLogicObject* holder = objects->FindById(id); holder && holder->GetType() != kObjManNPC) {
      g_logZq.Write(GE_LOG_ERROR, ("OBJECT_SYNC_NPC_FULL: id " + std::to_string(id) + " is held by an object of type " +
                                   std::to_string(holder->GetType()))
                                      .c_str());
      return;
    }
  const std::string name = r.Text(192, 32);
  const int32_t configId = r.I32(272);
  const int32_t dataType = r.I32(5045);
  const int32_t hp = r.I32(285);
  GeBaseInfoData* base = GetOrCreateBaseInfoData(id);
  if (base) {
    base->ClearBuffs();
    base->SetId(id);
    base->SetStateByte(r.U8(283));
    base->SetName(name);
    base->SetTitle(r.Text(224, 48).c_str());
    base->SetHp(hp);
    base->SetGuardedValue(hp);
    base->SetMp(r.I32(293));
    base->SetMaxHp(r.I32(289));
    base->SetMaxMp(r.I32(297));
    base->SetLevel(r.U8(282));
    base->SetPosition(float(r.I32(8)), float(r.I32(12)));
  }
  if (GeNPCData* npc = GetOrCreateNPCData(id)) {
    npc->SetTemplateId(configId);
    npc->SetCamp(r.I32(5156));
    int32_t functions[64];
    const size_t count = r.Count(r.U32(5169), 64, 5173, 4);
    for (size_t i = 0; i < count; ++i) functions[i] = r.I32(5173 + i * 4);
    npc->SetFunctionEntries(int32_t(count), functions, count);
    if (dataType != 0) {
      uint8_t block[GeNPCData::kStateSize] = {};
      r.Copy(5049, block, sizeof block);
      npc->SetState(dataType, block, sizeof block);
    }
    if (base) base->SetTitleFromNpcTable(dataType, configId);
  }
  MainWorldState* world = MainWorldState::Instance();
  if (!world) return;
  if (ManMng* npcs = world->GetNpcManager())
    if (Unit* old = npcs->Find(id)) npcs->RemoveUnit(old);
  ManNPC* unit = world->CreateNpc(configId, r.U32(5161), id, dataType);
  if (!unit) return;
  if (hp < 1) unit->ChangeState(1, EXPORT_STATE_DYING);
  unit->SetDisplayName(name.c_str());
  unit->SetName(name.c_str());
  unit->SetFootprint(r.U32(301));
  unit->SetPassMode(0);
  unit->SetMoveSpeedFromServer(uint16_t(r.U32(4)), int32_t(timestamp));
  unit->PlaceOnGround(float(r.I32(8)), float(r.I32(12)));
  const float radians = r.F32(276);
  if (std::isfinite(radians)) {
    unit->SetFacing(GePoint{std::cos(radians), std::sin(radians)}, false);
    if (base) base->SetFacing(360.0f - radians / 3.1415927f * 180.0f - 90.0f);
  }
  unit->StartFade(true);
  if (type == 121) GeLuaCall("FireEvent").Invoke(nullptr, nullptr, "NpcEnter", configId,
                                                 GeLuaCopy<AxIdType>{AxIdType::FromValue(id), "struct AxIdType *"});
  (void)kNoAttackTargetNpc;
}

void OnNpcFullList(const NetMsgBody& list, uint8_t type) {
  const uint32_t timestamp = list.U32(0);
  const size_t n = list.Count(list.U8(4), kFullCapacity, 5, kNpcRecord);
  for (size_t i = 0; i < n; ++i) ApplyNpcRecord(list.From(5 + i * kNpcRecord), type, timestamp);
}

}  // namespace

void OnViewChangeMessage(const void* body, int length) {
  if (!body) return;
  const NetMsgBody msg(body, length);
  if (msg.U64(8) != GetEnterWorldValues().mapGroupId) return;
  const uint8_t type = msg.U8(16);
  const NetMsgBody list = msg.From(kData);
  switch (type) {
    case 12: OnBriefList(list, kKindNpc); break;
    case 13: OnBriefList(list, kKindEntity); break;
    case 17: case 24: case 25: case 26: OnLeaveList(list, type); break;
    case 22: case 121: OnNpcFullList(list, type); break;
    default: break;
  }
}

void BindViewChangeHandlers(NetSystem& net) {
  net.BindHandler(NetSystem::kGameTable, SCENE_MSGID_OBJECT_INFO_RSP, &OnViewChangeMessage);
}
