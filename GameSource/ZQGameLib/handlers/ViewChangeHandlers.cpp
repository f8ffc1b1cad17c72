#include "GameSource/ZQGameLib/handlers/ViewChangeHandlers.h"

#include <cmath>
#include <cstddef>
#include <string>

#include "GameSource/ZQGameLib/handlers/NetMsgBody.h"
#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "GameSource/ZQGameLib/quests/AxQuestKillTracker.h"
#include "GameSource/ZQGameLib/session/AxEnterWorldValues.h"
#include "GameSource/ZQGameLib/session/MainWorld.h"
#include "GameSource/ZQGameLib/social/TeamRecords.h"
#include "GameSource/ZQGameLib/tables/GeBaseInfoData.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "GameSource/ZQGameLib/units/AxEntityModels.h"
#include "GameSource/ZQGameLib/units/AxLogicObjects.h"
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

static_assert(sizeof(ACTOR_SYNC_INFO_BRIEF) == 19, "the player brief");
static_assert(sizeof(ACTOR_SYNC_INFO_SELECT) == 4784 && sizeof(NPC_SYNC_INFO_SELECT) == 4762, "the select records");
static_assert(sizeof(ACTOR_SYNC_INFO_CHANGELESS) == 63 && sizeof(ACTOR_SYNC_INFO_CHANGE_LF) == 464 &&
                  sizeof(ACTOR_SYNC_INFO_CHANGE_HF) == 4943,
              "the player parts");
static_assert(offsetof(ACTOR_SYNC_INFO_FULL_LIST, change_hf) == 2141 &&
                  offsetof(ACTOR_SYNC_INFO_CHANGE_FULL_LIST, change_hf) == 1889 &&
                  offsetof(ACTOR_SYNC_INFO_CHANGE_HF_LIST, change_hf) == 33,
              "the player slots");
static_assert(offsetof(ACTOR_SYNC_INFO_CHANGE_HF, cur_x) == 4757, "the player's position");
static_assert(offsetof(ACTOR_SYNC_INFO_SELECT, buff_count) == 25 && offsetof(NPC_SYNC_INFO_SELECT, buff_count) == 25 &&
                  offsetof(ACTOR_SYNC_INFO_SELECT, buff_list) == 26 && offsetof(NPC_SYNC_INFO_SELECT, buff_list) == 26,
              "the select records begin alike");
static_assert(sizeof(ACTOR_SYNC_INFO_SELECT::buff_list) == team_record::kMaxBuffs * team_record::kBuffSize,
              "128 buff entries");

constexpr size_t kBriefCapacity = SYNC_NPC_LIST_BRIEF_SIZE;
constexpr size_t kLeaveCapacity = SYNC_OBJECT_LIST_LEAVE_SIZE;
constexpr size_t kFullCapacity = SYNC_NPC_LIST_FULL_SIZE;
constexpr size_t kNpcRecord = sizeof(NPC_SYNC_INFO);
constexpr size_t kActorBrief = sizeof(ACTOR_SYNC_INFO_BRIEF);
constexpr size_t kHpRecord = sizeof(OBJECT_SYNC_VIEW_ACTORHP);
constexpr size_t kComboBlock = AxComboBattleData::kRecordSize;
constexpr float kCellSize = 104.0f;
constexpr uint32_t kPlayerFootprint = 257;  // one cell wide, one deep
constexpr int32_t kKindEntity = 0, kKindNpc = 1, kKindPlayer = 2;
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

// A buff list as the records carry it (count, then up to 128 BUFF_INFO entries) replaces the
// record's list; the count is clamped to the list and to the bytes present.
void ApplyBuffList(GeBaseInfoData* base, const NetMsgBody& r, uint64_t count, size_t listAt) {
  if (!base) return;
  const size_t n = r.Count(count, team_record::kMaxBuffs, listAt, team_record::kBuffSize);
  std::vector<BUFF_INFO> buffs(n);
  for (size_t i = 0; i < n; ++i) buffs[i] = team_record::ReadBuff(r.From(listAt + i * team_record::kBuffSize));
  base->UpdateBuffs(n, buffs.data());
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
  AxQuestKillTracker::Instance().DropPendingHp(id);
  FireIdEvent("DeletePlayer", id);
  ForgetAttacker(id);
}

// Script handlers may remove units: the character is looked up again after each event.
void LeaveNpc(uint64_t id, bool dropRecords, bool eventFirst) {
  if (!FindNpcById(id)) return;
  if (eventFirst) FireMonsterLeave(id);
  if (Man* npc = dynamic_cast<Man*>(FindNpcById(id))) {
    npc->BeginDespawn(true);
    npc->ClearFootprint();
  }
  if (!eventFirst) FireMonsterLeave(id);
  AxQuestKillTracker::Instance().DropPendingHp(id);
  if (dropRecords) RemoveUnitData(id);
  ForgetAttacker(id);
}

// Triggers and traps play out their end; loot and map models go at once.
void LeaveEntity(uint64_t id) {
  Unit* unit = FindEntityById(id);
  if (!unit) return;
  if (unit->GetType() == kObjTriggerEntity || unit->GetType() == kObjTrapEntity) {
    if (auto* entity = dynamic_cast<AxEntity*>(unit)) entity->SetExpiring(true);
    unit->ClearFootprint();
    return;
  }
  RemoveEntityById(id);
  RemoveEntityData(id);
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
      case 26: LeaveEntity(id); break;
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
    ApplyBuffList(base, r, r.U32(offsetof(NPC_SYNC_INFO, buff_num)), offsetof(NPC_SYNC_INFO, buff_info));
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
  AxQuestKillTracker::Instance().DropPendingHp(id);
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

// An id held by an object of another type never becomes a player.
bool HeldByOther(uint64_t id, int32_t type, const char* list) {
  AxObjectManager* objects = GetUnitObjectManager();
  const AxLogicObject* holder = objects ? objects->FindById(id) : nullptr;
  if (!holder || holder->GetType() == type) return false;
  g_logZq.Write(GE_LOG_ERROR, (std::string(list) + ": id " + std::to_string(id) + " is held by an object of type " +
                               std::to_string(holder->GetType()))
                                  .c_str());
  return true;
}

// Step A: one player brief; the base record and the character are made at once.
void ApplyActorBrief(const NetMsgBody& r, uint32_t timestamp) {
  const uint64_t id = r.U64(0);
  if (id == 0 || id == GetMainPlayerId() || HeldByOther(id, kObjManOther, "ACTOR_SYNC_INFO_BRIEF")) return;
  const uint8_t bits = r.U8(18);
  const uint16_t speed = r.U16(16);
  GeBaseInfoData* base = GetOrCreateBaseInfoData(id);
  if (base) {
    base->ClearBuffs();
    base->SetDataReceived(1, base->IsLowFrequencySerial(r.U32(8)));
    base->SetId(id);
    base->SetPosition(float(r.U16(12)) * kCellSize, float(r.U16(14)) * kCellSize);
    base->SetMoveSpeed(speed);
    base->SetDeadFlag((bits & 1) ? 0 : 1);
    base->SetBlocking((bits & 4) ? kPlayerFootprint : 0, (bits & 32) ? 1 : 0);
    base->SetPitch((bits & 8) ? 1 : 0, base->GetPitchName());
    base->SetInvisible((bits & 16) != 0);
    base->SetMeditation((bits & 64) != 0);
  }
  MainWorldState* world = MainWorldState::Instance();
  ManMng* players = world ? world->GetPlayerManager() : nullptr;
  if (!players) return;
  Man* man = players->GetMan(id);
  if (man) {
    man->BeginDespawn(false);
  } else {
    AxObjectManager* objects = GetUnitObjectManager();
    man = objects ? dynamic_cast<ManOther*>(objects->Create(kObjManOther)) : nullptr;
    if (!man) return;
    man->SetId(id);
    man->StartModelLoad(true);
    if (!players->Add(man)) return;
    // A player coming into view fades in from nothing, as NPCs do.
    man->StartFade(true);
  }
  man->ResetFromInfo();
  if (base) {
    man->SetStealth(base->IsInvisible());
    man->SetMoveSpeedFromServer(speed, int32_t(timestamp));
    man->PlaceOnGround(base->GetPositionX(), base->GetPositionY());
    man->SetFootprint(kPlayerFootprint);
    man->SetPassMode((bits & 4) ? 1 : 0);
    if (base->IsDataReceived(0)) {
      man->SetCareer(int32_t(base->GetCareer()));
      man->SetName(base->GetName().c_str());
    }
  }
  man->UpdateNameFromInfo();
  if (InvalidObjectMng* pending = Pending()) pending->Add(kKindPlayer, id);
}

void OnActorBriefList(const NetMsgBody& list) {
  const uint32_t timestamp = list.U32(0);
  const size_t n = list.Count(list.U8(4), SYNC_ACTOR_LIST_BRIEF_SIZE, 5, kActorBrief);
  for (size_t i = 0; i < n; ++i) ApplyActorBrief(list.From(5 + i * kActorBrief), timestamp);
}

// Step C: points, state and buffs of a selected player (14) or NPC (15).
void OnSelectList(const NetMsgBody& list, bool player) {
  const size_t size = player ? sizeof(ACTOR_SYNC_INFO_SELECT) : sizeof(NPC_SYNC_INFO_SELECT);
  const size_t capacity = player ? SYNC_ACTOR_LIST_SELECT_SIZE : SYNC_NPC_LIST_SELECT_SIZE;
  const size_t n = list.Count(list.U8(0), capacity, 1, size);
  for (size_t i = 0; i < n; ++i) {
    const NetMsgBody r = list.From(1 + i * size);
    const uint64_t id = r.U64(0);
    if (id == GetMainPlayerId()) continue;
    GeBaseInfoData* base = FindBaseInfoData(id);
    if (!base) continue;
    const int32_t hp = r.I32(9);
    base->SetHp(hp);
    base->SetGuardedValue(hp);
    base->SetMaxHp(r.I32(13));
    base->SetMp(r.I32(17));
    base->SetMaxMp(r.I32(21));
    base->SetDeadFlag(r.U8(8));
    ApplyBuffList(base, r, r.U8(offsetof(ACTOR_SYNC_INFO_SELECT, buff_count)), offsetof(ACTOR_SYNC_INFO_SELECT, buff_list));
    if (!player) continue;
    uint8_t block[kComboBlock];
    r.Copy(offsetof(ACTOR_SYNC_INFO_SELECT, cbe_data), block, sizeof block);
    AxComboBattleData* combo = GetOrCreateComboBattleData(id);
    if (!combo) continue;
    const uint8_t kind = block[8];
    if (combo->GetState() == kind && (kind == 4 || kind == 5)) continue;
    combo->Set(block, sizeof block);
  }
}

// Step E: hit points of the players in view.
void OnActorHpList(const NetMsgBody& list) {
  const size_t n = list.Count(list.U8(8), SYNC_OBJECT_LIST_VIEW_SIZE, 9, kHpRecord);
  for (size_t i = 0; i < n; ++i) {
    const NetMsgBody r = list.From(9 + i * kHpRecord);
    const uint64_t id = r.U64(0);
    if (id == GetMainPlayerId()) continue;
    GeBaseInfoData* base = FindBaseInfoData(id);
    if (!base) continue;
    base->SetMaxHp(r.I32(12));
    base->SetHp(r.I32(8));
  }
}

// Player records (111 full, 112 low- and high-frequency, 113 high-frequency), least form: name,
// career and the received flags, the serial, hit points and mana, the position.
void OnPlayerRecords(const NetMsgBody& list, uint8_t type) {
  size_t lfAt = 0, hfAt = 0;
  switch (type) {
    case 111: lfAt = offsetof(ACTOR_SYNC_INFO_FULL_LIST, change_lf), hfAt = offsetof(ACTOR_SYNC_INFO_FULL_LIST, change_hf); break;
    case 112: lfAt = offsetof(ACTOR_SYNC_INFO_CHANGE_FULL_LIST, change_lf), hfAt = offsetof(ACTOR_SYNC_INFO_CHANGE_FULL_LIST, change_hf); break;
    default: hfAt = offsetof(ACTOR_SYNC_INFO_CHANGE_HF_LIST, change_hf); break;
  }
  constexpr size_t kLess = sizeof(ACTOR_SYNC_INFO_CHANGELESS), kLf = sizeof(ACTOR_SYNC_INFO_CHANGE_LF),
                   kHf = sizeof(ACTOR_SYNC_INFO_CHANGE_HF);
  // A slot counts only when its high-frequency part, the last of its parts, is whole.
  const size_t n = list.Count(list.U8(0), SYNC_ACTOR_LIST_FULL_SIZE, hfAt, kHf);
  MainWorldState* world = MainWorldState::Instance();
  for (size_t i = 0; i < n; ++i) {
    const uint64_t id = list.U64(1 + i * 8);
    if (id == GetMainPlayerId()) continue;
    InvalidObjectMng* pending = Pending();
    if (!pending || !pending->Remove(id)) {
      g_logZq.Write(GE_LOG_ERROR, ("ACTOR_SYNC_INFO: unexpected player " + std::to_string(id)).c_str());
      continue;
    }
    GeBaseInfoData* base = FindBaseInfoData(id);
    ManMng* players = world ? world->GetPlayerManager() : nullptr;
    Man* man = players ? players->GetMan(id) : nullptr;
    if (!base || !man) continue;
    if (type == 111) {
      const NetMsgBody less = list.From(offsetof(ACTOR_SYNC_INFO_FULL_LIST, changeless) + i * kLess);
      base->SetName(less.Text(0, 32));
      base->SetCareer(less.U8(62));
      base->SetDataReceived(0, true);
    }
    if (lfAt) {
      base->SetLowFrequencySerial(list.U32(lfAt + i * kLf));
      base->SetDataReceived(1, true);
    }
    const NetMsgBody hf = list.From(hfAt + i * kHf);
    const int32_t hp = hf.I32(0);
    base->SetHp(hp);
    base->SetGuardedValue(hp);
    base->SetMp(hf.I32(8));
    base->SetMaxHp(hf.I32(4));
    base->SetMaxMp(hf.I32(12));
    base->SetPosition(float(hf.I32(4757)), float(hf.I32(4761)));
    ApplyBuffList(base, hf, hf.U8(offsetof(ACTOR_SYNC_INFO_CHANGE_HF, buff_count)), offsetof(ACTOR_SYNC_INFO_CHANGE_HF, buff_list));
    man->SetCareer(int32_t(base->GetCareer()));
    man->SetName(base->GetName().c_str());
    man->UpdateNameFromInfo();
    man->PlaceOnGround(base->GetPositionX(), base->GetPositionY());
    FireIdEvent("CreatePlayer", id);
  }
}

// Entity records (23 broadcast, 131 asked for): 729 bytes each. The drop block from 104: source
// kind, source unit, drop class, then the item block whose first byte is the item kind; money,
// soul and experience drops carry a type byte and a 64-bit amount there. A trigger's block leads
// with its row of the trigger table.
constexpr size_t kEntityRecord = 729;
static_assert(sizeof(ENTITY_SYNC_INFO) == kEntityRecord && offsetof(ENTITY_SYNC_INFO, pos_x) == 88 &&
                  offsetof(ENTITY_SYNC_INFO, entity_type) == 100 && offsetof(ENTITY_SYNC_INFO, type_data) == 104 &&
                  offsetof(ENTITY_SYNC_INFO, flag) == 320 && offsetof(ENTITY_SYNC_INFO, extra) == 328,
              "the entity record");
constexpr size_t kEntityBlock = 104, kEntityItemBlock = 117, kEntityItemBlockEnd = 320, kEntityExtra = 328;

AxEntityRecord ReadEntityRecord(const NetMsgBody& r) {
  AxEntityRecord record;
  record.id = r.U64(0);
  record.x = float(r.I32(88));
  record.y = float(r.I32(92));
  record.entityKind = r.I32(100);
  if (record.entityKind == kEntityDrop) {
    record.ownerId = r.U64(108);
    record.dropKind = r.U8(116);
    record.itemRecord.resize(kEntityItemBlockEnd - kEntityItemBlock);
    r.Copy(kEntityItemBlock, record.itemRecord.data(), record.itemRecord.size());
    if (record.dropKind != kDropItem) record.amount = r.U64(kEntityItemBlock + 1);
  } else {
    record.configId = r.I32(kEntityBlock);
  }
  return record;
}

void TurnTo(Unit* unit, float radians) {
  if (std::isfinite(radians)) unit->SetFacing(GePoint{std::cos(radians), std::sin(radians)}, false);
}

// The source of a drop still stands: it drops its loot when it dies.
bool DropSourceStands(uint32_t sourceKind, uint64_t sourceId) {
  if (sourceKind > 1) return false;
  AxObjectManager* objects = GetUnitObjectManager();
  const Unit* source = objects ? dynamic_cast<const Unit*>(objects->FindById(sourceId)) : nullptr;
  return source && !Unit::IsDying(source);
}

void ApplyEntityRecord(const NetMsgBody& r, uint8_t type) {
  const AxEntityRecord record = ReadEntityRecord(r);
  InvalidObjectMng* pending = Pending();
  const bool wasPending = pending && pending->Remove(record.id);
  if (type == 131 && !wasPending) {
    g_logZq.Write(GE_LOG_ERROR, ("OBJECT_SYNC_ENTITY_FULL: unexpected entity " + std::to_string(record.id)).c_str());
    return;
  }
  if (record.id == 0 || record.id == GetMainPlayerId()) return;
  if (AxObjectManager* objects = GetUnitObjectManager())
    if (const AxLogicObject* holder = objects->FindById(record.id); holder && !dynamic_cast<const AxEntity*>(holder)) {
      g_logZq.Write(GE_LOG_ERROR, ("OBJECT_SYNC_ENTITY_FULL: id " + std::to_string(record.id) +
                                   " is held by an object of type " + std::to_string(holder->GetType()))
                                      .c_str());
      return;
    }
  if (AxEntityData* data = GetOrCreateEntityData(record.id)) {
    uint8_t block[AxEntityData::kStateSize] = {};
    r.Copy(kEntityBlock, block, sizeof block);
    data->SetState(record.entityKind, block, sizeof block);
    uint8_t extra[AxEntityData::kExtraSize] = {};
    r.Copy(kEntityExtra, extra, sizeof extra);
    data->SetExtra(extra, sizeof extra);
  }
  AxEntity* entity = dynamic_cast<AxEntity*>(FindEntityById(record.id));
  const bool created = entity == nullptr;
  if (entity) {
    entity->SetExpiring(false);
  } else {
    MainWorldState* world = MainWorldState::Instance();
    entity = world ? world->CreateEntityFromRecord(record) : nullptr;
    if (!entity) return;
  }
  const bool loot = entity->GetSubKind() == kSubLoot;
  const bool trap = entity->GetSubKind() == kSubTrap;
  const float radians = r.F32(96);
  if (loot && (type == 131 || created)) entity->SetItemRecord(record.itemRecord.data(), record.itemRecord.size());
  if (loot && type == 131) GetEntityMng()->UpdateLabel(entity);
  auto* drop = dynamic_cast<Trophy*>(entity);
  if (type == 23 && drop) {
    if (record.dropKind == kDropItem && record.ItemType() == 3) {
      // Waits hidden until its owner dies.
      TurnTo(drop, radians);
      drop->PlaceOnGround(record.x, record.y);
      drop->SetVisibleBit(false, 0);
      drop->StartFlight();
      drop->SetWaitForOwner(true);
    } else {
      const uint32_t sourceKind = r.U32(kEntityBlock);
      if (sourceKind <= 4 && !DropSourceStands(sourceKind, record.ownerId)) {
        drop->StartFlight();
        GetEntityMng()->UpdateLabel(drop);
      }
    }
  }
  if (record.entityKind == kEntityTrap) {
    entity->PlaceOnGround(record.x, record.y);
  } else if (type == 23 && !loot && !trap) {
    TurnTo(entity, radians);
    entity->PlaceOnGround(record.x, record.y);
    entity->StartFade(true);
  } else if (type == 131) {
    if (!loot) TurnTo(entity, radians);
    entity->PlaceOnGround(record.x, record.y);
    if (!trap && !loot) entity->StartFade(true);
  }
  if (AxPlayVoice* voice = entity->GetVoice()) voice->PlayVoice(AxPlayVoice::kStandSlot);
  if (type == 23) entity->PlayAppearanceCinematic();
  entity->FireUnitEvent("UnitCreated");
}

void OnEntityFullList(const NetMsgBody& list, uint8_t type) {
  const size_t n = list.Count(list.U8(4), SYNC_ENTITY_LIST_FULL_SIZE, 5, kEntityRecord);
  for (size_t i = 0; i < n; ++i) ApplyEntityRecord(list.From(5 + i * kEntityRecord), type);
}

// 201-203: one page of a complete view list; the comparison with the objects in view comes with
// the full records.
void OnViewPage(const NetMsgBody& list, int32_t kind) {
  InvalidObjectMng* pending = Pending();
  if (!pending) return;
  uint8_t page[InvalidObjectMng::kPageHeader + SYNC_OBJECT_LIST_VIEW_SIZE * 8];
  const size_t length = list.Size() < sizeof page ? list.Size() : sizeof page;
  list.Copy(0, page, length);
  pending->AddAnswerPage(kind, page, length);
}

}  // namespace

void OnViewChangeMessage(const void* body, int length) {
  if (!body) return;
  const NetMsgBody msg(body, length);
  if (msg.U64(8) != GetEnterWorldValues().mapGroupId) return;
  const uint8_t type = msg.U8(16);
  const NetMsgBody list = msg.From(kData);
  switch (type) {
    case 11: case 21: OnActorBriefList(list); break;
    case 12: OnBriefList(list, kKindNpc); break;
    case 14: OnSelectList(list, true); break;
    case 15: OnSelectList(list, false); break;
    case 111: case 112: case 113: OnPlayerRecords(list, type); break;
    case 201: OnViewPage(list, kKindPlayer); break;
    case 202: OnViewPage(list, kKindNpc); break;
    case 203: OnViewPage(list, kKindEntity); break;
    case 204: OnActorHpList(list); break;
    case 13: OnBriefList(list, kKindEntity); break;
    case 17: case 24: case 25: case 26: OnLeaveList(list, type); break;
    case 22: case 121: OnNpcFullList(list, type); break;
    case 23: case 131: OnEntityFullList(list, type); break;
    default: break;
  }
}

void BindViewChangeHandlers(NetSystem& net) {
  net.BindHandler(NetSystem::kGameTable, SCENE_MSGID_OBJECT_INFO_RSP, &OnViewChangeMessage);
}
