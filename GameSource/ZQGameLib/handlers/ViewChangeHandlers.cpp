/*
 * Takes the server's view messages, in which one byte names the sub-kind of the list that follows,
 * and turns the lists into players, NPCs and entities that appear, change or leave. Brief lists
 * put ids into the world's registry of pending ids, and a full record that answers a request, or a
 * player's parts, must find its id there or it is reported and dropped. Records are written to the
 * data tables by id first, and the unit in the scene is then made or updated from them. Leave
 * lists clear the pending id and take the unit down. A complete view list from the server is
 * compared with what the client holds, to repair NPCs and entities that differ. Script events can
 * remove units, so pointers must not be kept across them.
 */
#include "GameSource/ZQGameLib/handlers/ViewChangeHandlers.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cstddef>
#include <iterator>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/handlers/NetMsgBody.h"
#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "GameSource/ZQGameLib/quests/AxQuestKillTracker.h"
#include "GameSource/ZQGameLib/session/AxEnterWorldValues.h"
#include "GameSource/ZQGameLib/session/AxGameServerManager.h"
#include "GameSource/ZQGameLib/session/AxSystemInfoReporter.h"
#include "GameSource/ZQGameLib/session/MainWorld.h"
#include "GameSource/ZQGameLib/quests/AxQuestManagers.h"
#include "GameSource/ZQGameLib/social/AxScarSystem.h"
#include "GameSource/ZQGameLib/social/FamilySystem.h"
#include "GameSource/ZQGameLib/social/TeamRecords.h"
#include "GameSource/ZQGameLib/tables/AxNpcTables.h"
#include "GameSource/ZQGameLib/tables/GeBaseInfoData.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "GameSource/ZQGameLib/units/AxEntityModels.h"
#include "GameSource/ZQGameLib/units/AxLogicObjects.h"
#include "GameSource/ZQGameLib/units/AxObjectManager.h"
#include "GameSource/ZQGameLib/units/Companions.h"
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
// Byte 16 of the message holds the sub-kind, so the list starts at 17. All list offsets further
// down count from there, not from the start of the message.
static_assert(offsetof(OBJECT_SYNC_INFO_RSP, data) == kData, "the list follows the sub-kind");
static_assert(sizeof(NPC_SYNC_INFO) == 5429, "the full NPC record");
static_assert(sizeof(OBJECT_SYNC_BRIEF) == 12, "the brief record");

static_assert(sizeof(ACTOR_SYNC_INFO_BRIEF) == 19, "the player brief");
static_assert(sizeof(ACTOR_SYNC_INFO_SELECT) == 4784 && sizeof(NPC_SYNC_INFO_SELECT) == 4762, "the select records");
static_assert(sizeof(ACTOR_SYNC_INFO_CHANGELESS) == 63 && sizeof(ACTOR_SYNC_INFO_CHANGE_LF) == 464 &&
                  sizeof(ACTOR_SYNC_INFO_CHANGE_HF) == 4943,
              "the player parts");
// The parts lie side by side: a count byte, four 8-byte ids, then four of each part. So the
// high-frequency parts start at 1 + 32 = 33 when alone, at 33 + 4 * 464 = 1889 after the
// low-frequency parts, and at 33 + 4 * 63 + 4 * 464 = 2141 after both others.
static_assert(offsetof(ACTOR_SYNC_INFO_FULL_LIST, change_hf) == 2141 &&
                  offsetof(ACTOR_SYNC_INFO_CHANGE_FULL_LIST, change_hf) == 1889 &&
                  offsetof(ACTOR_SYNC_INFO_CHANGE_HF_LIST, change_hf) == 33,
              "the player slots");
static_assert(offsetof(ACTOR_SYNC_INFO_CHANGE_HF, cur_x) == 4757, "the player's position");
// OnSelectList reads both record types with the player record's offsets, which holds only while
// their first parts match: id 8, dead flag 1 and four 4-byte values make 25, then the buff count
// and the buffs.
static_assert(offsetof(ACTOR_SYNC_INFO_SELECT, buff_count) == 25 && offsetof(NPC_SYNC_INFO_SELECT, buff_count) == 25 &&
                  offsetof(ACTOR_SYNC_INFO_SELECT, buff_list) == 26 && offsetof(NPC_SYNC_INFO_SELECT, buff_list) == 26,
              "the select records begin alike");
// ApplyBuffList steps through the list by kBuffSize, so a changed BUFF_INFO must fail here and not
// shift the entries that are read.
static_assert(sizeof(ACTOR_SYNC_INFO_SELECT::buff_list) == team_record::kMaxBuffs * team_record::kBuffSize,
              "128 buff entries");

// Upper limits for the counts in the lists. The count byte comes from the wire, so it is clamped
// to these and to the bytes present before a loop uses it.
constexpr size_t kBriefCapacity = SYNC_NPC_LIST_BRIEF_SIZE;
constexpr size_t kLeaveCapacity = SYNC_OBJECT_LIST_LEAVE_SIZE;
constexpr size_t kFullCapacity = SYNC_NPC_LIST_FULL_SIZE;
constexpr size_t kNpcRecord = sizeof(NPC_SYNC_INFO);
constexpr size_t kActorBrief = sizeof(ACTOR_SYNC_INFO_BRIEF);
constexpr size_t kHpRecord = sizeof(OBJECT_SYNC_VIEW_ACTORHP);
constexpr size_t kComboBlock = AxComboBattleData::kRecordSize;
// Player briefs give positions as 16-bit cell numbers, and this factor turns them into world
// units: cell 10 becomes 1040.0. The full records carry world units already.
constexpr float kCellSize = 104.0f;
constexpr uint32_t kPlayerFootprint = 257;  // one cell wide, one deep
// These numbers go to the pending registry and to the system info reporter as the object's kind,
// so they must not be renumbered.
constexpr int32_t kKindEntity = 0, kKindNpc = 1, kKindPlayer = 2;
constexpr int32_t kNoAttackTargetNpc = 1018;

// Null while there is no world, so callers test the result before they use it.
InvalidObjectMng* Pending() {
  MainWorldState* world = MainWorldState::Instance();
  return world ? world->GetInvalidObjectMng() : nullptr;
}

void FireIdEvent(const char* name, uint64_t id) {
  GeLuaCall("FireEvent").CallStringIdType(name, AxIdType::FromValue(id));
}

// The event carries the template id, which is read from the NPC's data record. It must therefore
// fire before that record is removed; without the record no event goes out.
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
  // A count above 128 is cut to 128, and a body that ends early cuts it further. With n = 0 the
  // update still runs, with an empty list.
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
  // An entry is 12 bytes, but just the 8-byte id at its start is used here. No unit is made yet;
  // ApplyNpcRecord and ApplyEntityRecord do that when the full record comes.
  InvalidObjectMng* pending = Pending();
  if (!pending) return;
  const size_t n = list.Count(list.U8(0), kBriefCapacity, 1, sizeof(OBJECT_SYNC_BRIEF));
  size_t refused = 0;
  for (size_t i = 0; i < n; ++i)
    if (!pending->Add(kind, list.U64(1 + i * sizeof(OBJECT_SYNC_BRIEF)))) ++refused;
  // Refusals are counted and logged once per list, so a full registry does not write a line for
  // each id.
  if (refused)
    g_logZq.Write(GE_LOG_ERROR, ("OBJECT_SYNC_BRIEF: " + std::to_string(refused) + " ids refused, " +
                                 std::to_string(InvalidObjectMng::kMaxPendingIds) + " already wait for their records")
                                    .c_str());
}

// The base record stays after the player has left. If the player comes back while the character is
// still there, ApplyActorBrief finds it again and calls BeginDespawn(false) on it.
void LeavePlayer(uint64_t id, bool keepPosition) {
  if (id == GetMainPlayerId()) return;
  Man* man = dynamic_cast<Man*>(FindPlayerById(id));
  if (!man) return;
  if (GeBaseInfoData* base = FindBaseInfoData(id)) {
    // Sub-kind 24 stores where the character stands now, since the record may still hold the
    // position of the last brief or full record. Sub-kind 17 leaves the stored position alone.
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
  // With dropRecords the data records go too; with eventFirst the script event fires before the
  // despawn begins. Sub-kind 25 despawns, fires, then drops the records, while 17 and the view
  // comparison fire first and keep them.
  if (!FindNpcById(id)) return;
  if (eventFirst) FireMonsterLeave(id);
  if (Man* npc = dynamic_cast<Man*>(FindNpcById(id))) {
    npc->BeginDespawn(true);
    npc->ClearFootprint();
  }
  if (!eventFirst) FireMonsterLeave(id);
  AxQuestKillTracker::Instance().DropPendingHp(id);
  // Must stay after both places that fire MonsterLeave, because FireMonsterLeave takes the
  // template id from the NPC's record.
  if (dropRecords) RemoveUnitData(id);
  ForgetAttacker(id);
}

// Triggers and traps play out their end; loot and map models go at once.
void LeaveEntity(uint64_t id) {
  Unit* unit = FindEntityById(id);
  if (!unit) return;
  // These two kinds stay in the scene with their data and are just marked as expiring. If a record
  // for the same id comes meanwhile, ApplyEntityRecord takes the mark off and goes on with the
  // same entity.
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
    // The id stops waiting before the unit is looked for, as it may have no unit yet. An answer
    // that arrives later for this id is then treated as unexpected and makes nothing.
    if (InvalidObjectMng* pending = Pending()) pending->Remove(id);
    switch (type) {
      case 24: LeavePlayer(id, true); break;
      case 25: LeaveNpc(id, true, false); break;
      case 26: LeaveEntity(id); break;
      // This sub-kind does not say what the id is, so all three kinds are tried, and the ones that
      // do not hold the id do nothing. An entity is removed at once here, a trigger or trap
      // included, and its data record is not touched.
      case 17:
        LeavePlayer(id, false);
        LeaveNpc(id, false, true);
        if (FindEntityById(id)) RemoveEntityById(id);
        break;
      default: break;
    }
  }
}

// The offsets of a full NPC record (NPC_SYNC_INFO) that are read.
namespace npc_full {
// Offsets count from the start of one record. They can be checked against the field sizes: the
// path at 20 holds 20 points of 8 bytes and ends at 180, where the start tick lies; the name at
// 192 takes 32 bytes up to the title at 224, whose 48 bytes end at the template id at 272.
constexpr size_t kSpeed = 4, kX = 8, kY = 12, kPathCount = 16, kPath = 20, kPathStart = 180, kId = 184, kName = 192,
                 kTitle = 224, kConfig = 272, kDirection = 276, kLevel = 282, kState = 283, kHpStyle = 284, kHp = 285,
                 kMaxHp = 289, kMp = 293, kMaxMp = 297, kPosType = 301, kBuffCount = 305, kBuffs = 309, kDataType = 5045,
                 kDataBlock = 5049, kMoveFlag = 5120, kAttackTarget = 5124, kOwnerActor = 5132, kOwnerTeam = 5140,
                 kOwnerFamily = 5148, kCamp = 5156, kAppearance = 5161, kFuncCount = 5169, kFuncs = 5173;
constexpr size_t kMaxPath = 20, kMaxFuncs = NPC_INFO_FUNC_ID_MAX;
// Both ends belong to the range: template ids 12995 to 12999 are looked up in the sprite manager
// when their record is applied.
constexpr int32_t kSpriteFirst = 12995, kSpriteLast = 12999;
}  // namespace npc_full
// The reads below use plain numbers, so these checks tie them to the protocol struct: a field that
// moves stops the build instead of being misread.
static_assert(offsetof(NPC_SYNC_INFO, path) == npc_full::kPath && offsetof(NPC_SYNC_INFO, npc_id) == npc_full::kId &&
                  offsetof(NPC_SYNC_INFO, hp_style) == npc_full::kHpStyle &&
                  offsetof(NPC_SYNC_INFO, buff_info) == npc_full::kBuffs &&
                  offsetof(NPC_SYNC_INFO, npc_data) == npc_full::kDataBlock &&
                  offsetof(NPC_SYNC_INFO, owner_family) == npc_full::kOwnerFamily &&
                  offsetof(NPC_SYNC_INFO, appearance) == npc_full::kAppearance &&
                  offsetof(NPC_SYNC_INFO, func_list) == npc_full::kFuncs &&
                  offsetof(NPC_SYNC_INFO, func_count) == npc_full::kFuncCount &&
                  offsetof(NPC_SYNC_INFO, move_flag) == npc_full::kMoveFlag &&
                  offsetof(NPC_SYNC_INFO, attack_target) == npc_full::kAttackTarget &&
                  offsetof(NPC_SYNC_INFO, owner_actor) == npc_full::kOwnerActor &&
                  offsetof(NPC_SYNC_INFO, owner_team) == npc_full::kOwnerTeam,
              "the full NPC record");

// Used when a record comes for an id that was not waiting. The caller drops the record afterwards;
// this function just logs and reports it.
void ReportUnexpected(int32_t kind, uint64_t id, const char* list) {
  g_logZq.Write(GE_LOG_ERROR, (std::string(list) + ": unexpected object " + std::to_string(id)).c_str());
  GetSystemInfoReporter()->ReportUnexpectedObject(kind, id);
}

// A server path of at most 20 points (the count's low byte, and what the bytes hold) for a unit's
// movement controller, walked from the server tick it started at.
void HandPath(Man* man, const NetMsgBody& r, size_t countAt, size_t pathAt, uint32_t startTime) {
  // Reading one byte serves both layouts: the NPC record keeps a 4-byte count and the player
  // record a 1-byte count right before the path. A count of 25 is cut to 20, which also keeps the
  // loop inside the points that the record has room for.
  const size_t points = r.Count(r.U8(countAt), npc_full::kMaxPath, pathAt, sizeof(MOVE_POINT));
  // Callers may pass a null character, for example when a script has removed it. With no points
  // the movement controller is not called, so the unit stays where it was placed.
  if (!man || points == 0) return;
  tagSCENE_BC_MOVE move{};
  move.target_id = man->GetId();
  move.num = uint8_t(points);
  for (size_t i = 0; i < points; ++i)
    move.movepath[i] = MOVE_POINT{r.I32(pathAt + i * 8), r.I32(pathAt + i * 8 + 4)};
  move.timestamp = startTime;
  man->GetMoveController().SetMovePathFromServer(move, startTime);
}

// The NPC's data records: the base record and the NPC record (steps 2 and 3).
void WriteNpcRecords(const NetMsgBody& r, uint64_t id) {
  // Runs before the character is made, and the later steps of ApplyNpcRecord look these records up
  // again by id. The buffs are just cleared here; the new ones follow in ApplyBuffList.
  const int32_t configId = r.I32(npc_full::kConfig);
  const int32_t dataType = r.I32(npc_full::kDataType);
  const int32_t hp = r.I32(npc_full::kHp);
  GeBaseInfoData* base = GetOrCreateBaseInfoData(id);
  if (base) {
    base->ClearBuffs();
    base->SetId(id);
    base->SetStateByte(r.U8(npc_full::kState));
    base->SetName(r.Text(npc_full::kName, 32));
    base->SetTitle(r.Text(npc_full::kTitle, 48).c_str());
    base->SetHp(hp);
    // The guarded value is set to the same number as the hit points, as in the other places that
    // take hit points from a full or select record. Keep the two calls together.
    base->SetGuardedValue(hp);
    base->SetMp(r.I32(npc_full::kMp));
    base->SetMaxHp(r.I32(npc_full::kMaxHp));
    base->SetMaxMp(r.I32(npc_full::kMaxMp));
    base->SetLevel(r.U8(npc_full::kLevel));
    base->SetPosition(float(r.I32(npc_full::kX)), float(r.I32(npc_full::kY)));
  }
  if (GeNPCData* npc = GetOrCreateNPCData(id)) {
    npc->SetTemplateId(configId);
    npc->SetOwners(r.U64(npc_full::kOwnerActor), r.U64(npc_full::kOwnerTeam), r.U64(npc_full::kOwnerFamily));
    npc->SetCamp(r.I32(npc_full::kCamp));
    int32_t functions[npc_full::kMaxFuncs];
    // The array has no initial values, so just the first count entries may be read. The clamp to
    // kMaxFuncs keeps the loop inside it whatever count the record gives.
    const size_t count = r.Count(r.U32(npc_full::kFuncCount), npc_full::kMaxFuncs, npc_full::kFuncs, 4);
    for (size_t i = 0; i < count; ++i) functions[i] = r.I32(npc_full::kFuncs + i * 4);
    npc->SetFunctionEntries(int32_t(count), functions, count);
    // What the block means depends on the data type, so the two are stored together. Type 0 leaves
    // the state that the record already has.
    if (dataType != 0) {
      uint8_t block[GeNPCData::kStateSize] = {};
      r.Copy(npc_full::kDataBlock, block, sizeof block);
      npc->SetState(dataType, block, sizeof block);
    }
    if (base) base->SetTitleFromNpcTable(dataType, configId);
  }
  // For data type 3 the block starts with a 64-bit family id. The record brings no family name
  // here, so the stored one is passed back to keep it.
  if (dataType == 3 && base) base->SetFamily(r.U64(npc_full::kDataBlock), base->GetFamilyName());
}

// One full NPC record (sub-kind 22 broadcast, 121 asked for). The steps after the unit is made run
// in the sub-kind's order: the broadcast raises the owners' event before the unit is placed, the
// answer after its placement and path.
void ApplyNpcRecord(const NetMsgBody& r, uint8_t type, uint32_t timestamp) {
  const uint64_t id = r.U64(npc_full::kId);
  InvalidObjectMng* pending = Pending();
  // Taken out for broadcasts too. If a broadcast arrives before the answer to a request, the id no
  // longer waits, and the answer is reported and dropped instead of building the NPC a second
  // time.
  const bool wasPending = pending && pending->Remove(id);
  if (type == 121 && !wasPending) {
    ReportUnexpected(kKindNpc, id, "OBJECT_SYNC_NPC_FULL");
    return;
  }
  if (id == 0) return;
  // The local player's id, or one held by a character or entity of another kind, never becomes
  // an NPC: the id's records and look-ups stay with their owner.
  if (id == GetMainPlayerId()) {
    g_logZq.Write(GE_LOG_ERROR, ("OBJECT_SYNC_NPC_FULL: the local player's id " + std::to_string(id) + " refused").c_str());
    GetSystemInfoReporter()->ReportUnexpectedObject(kKindNpc, id);
    return;
  }
  // An NPC that already holds the id is no conflict, because it is replaced below. Another type of
  // object is, and the check must come before WriteNpcRecords, which would overwrite the holder's
  // data.
  if (AxObjectManager* objects = GetUnitObjectManager())
    if (const AxLogicObject* holder = objects->FindById(id); holder && holder->GetType() != kObjManNPC) {
      g_logZq.Write(GE_LOG_ERROR, ("OBJECT_SYNC_NPC_FULL: id " + std::to_string(id) + " is held by an object of type " +
                                   std::to_string(holder->GetType()))
                                      .c_str());
      GetSystemInfoReporter()->ReportUnexpectedObject(kKindNpc, id);
      return;
    }
  const std::string name = r.Text(npc_full::kName, 32);
  const int32_t configId = r.I32(npc_full::kConfig);
  const int32_t dataType = r.I32(npc_full::kDataType);
  const int32_t hp = r.I32(npc_full::kHp);
  WriteNpcRecords(r, id);
  MainWorldState* world = MainWorldState::Instance();
  if (!world) return;
  // An NPC is rebuilt from each accepted record and not updated in place, so the old unit has to
  // leave the manager before the new one takes its id.
  if (ManMng* npcs = world->GetNpcManager())
    if (Unit* old = npcs->Find(id)) npcs->RemoveUnit(old);
  // Hit point changes still waiting under this id belong to the unit just replaced and must not
  // reach the new one.
  AxQuestKillTracker::Instance().DropPendingHp(id);
  LittleSpriteMng* sprites = world->GetSpriteManager();
  const bool spriteNpc = configId >= npc_full::kSpriteFirst && configId <= npc_full::kSpriteLast;
  // Remembered before CreateNpc, so that the code below can tell a sprite that was kept from one
  // that is new.
  LittleSprite* oldSprite = sprites && spriteNpc ? sprites->Find(id) : nullptr;
  ManNPC* unit = world->CreateNpc(configId, r.U32(npc_full::kAppearance), id, dataType);
  // The records written above stay even when no character could be made.
  if (!unit) return;
  // Script handlers may remove the unit: each step after an event looks it up again.
  const auto alive = [id]() { return dynamic_cast<Man*>(FindNpcById(id)); };
  // For data type 9 the number at byte 8 of the block sets the size: 7 gives 7 * 0.1 + 0.3 = 1.0,
  // the appearance's own scale, and 2 gives half of it.
  if (dataType == 9) unit->SetScale(unit->GetAppearanceScale() * (float(r.U32(npc_full::kDataBlock + 8)) * 0.1f + 0.3f));
  // The second look-up compares pointers, so PlaceAgain runs just when the sprite from before is
  // still the one under this id. A non-null oldSprite also means that sprites is not null.
  if (type == 121 && oldSprite && sprites->Find(id) == oldSprite) oldSprite->PlaceAgain();

  // The steps are lambdas so that the two sub-kinds can run them in different orders. They hold
  // references to the record and to locals, so they must run before this function returns and must
  // not be stored.
  const auto ownerEvent = [&]() {
    GeLuaCall("FireEvent").Invoke(nullptr, nullptr, "MonsterOwnerChange", configId,
                                  GeLuaCopy<AxIdType>{AxIdType::FromValue(id), "struct AxIdType *"},
                                  GeLuaCopy<AxIdType>{AxIdType::FromValue(r.U64(npc_full::kOwnerActor)), "struct AxIdType *"},
                                  GeLuaCopy<AxIdType>{AxIdType::FromValue(r.U64(npc_full::kOwnerTeam)), "struct AxIdType *"},
                                  GeLuaCopy<AxIdType>{AxIdType::FromValue(r.U64(npc_full::kOwnerFamily)), "struct AxIdType *"});
  };
  // A static NPC (type 2) tells the quest interface its quest key; the answer also carries its
  // scar record.
  const auto buffs = [&]() {
    // The base record is looked up again, since a script may have removed it; ApplyBuffList does
    // nothing on null.
    ApplyBuffList(FindBaseInfoData(id), r, r.U32(npc_full::kBuffCount), npc_full::kBuffs);
    if (dataType != 2) return;
    if (type == 121) {
      uint8_t block[GeNPCData::kStateSize] = {};
      r.Copy(npc_full::kDataBlock, block, sizeof block);
      ACTOR_SCAR_INFO scar{};
      if (AxScarSystem::ReadNpcScarInfo(block, sizeof block, scar))
        if (AxScarSystem* scars = GetScarSystem()) scars->SetScarRecord(id, scar);
    }
    if (ZQQuestUIManager* quests = GetQuestUIManager())
      quests->RefreshMarksOfQuestKey(r.U32(npc_full::kDataBlock + GeNPCData::kQuestKeyAt));
  };
  // The totem flag has a meaning just in the data block of type 2, so the type is tested before
  // the block is read.
  const auto split = [&]() {
    if (dataType == 2 && r.U32(npc_full::kDataBlock + GeNPCData::kTotemFlagAt) != 0)
      if (FamilySystem* family = GetFamilySystem()) family->OnBcSplitNpcState(id);
  };
  // Zero and negative hit points both count as dying, so an NPC that comes into view already
  // beaten goes into that state at once.
  const auto dying = [&]() {
    if (hp < 1)
      if (Man* man = alive()) man->ChangeState(1, EXPORT_STATE_DYING);
  };
  const auto naming = [&]() {
    if (Man* man = alive()) {
      man->SetDisplayName(name.c_str());
      man->SetName(name.c_str());
    }
  };
  const auto placing = [&]() {
    Man* man = alive();
    if (!man) return;
    man->SetFootprint(r.U32(npc_full::kPosType));
    man->SetPassMode(0);
    // The record's speed field is 4 bytes wide and its low 16 bits are used: 65736 would give 200.
    // The list's timestamp goes along with it.
    man->SetMoveSpeedFromServer(uint16_t(r.U32(npc_full::kSpeed)), int32_t(timestamp));
    man->PlaceOnGround(float(r.I32(npc_full::kX)), float(r.I32(npc_full::kY)));  // its mount too
    const float radians = r.F32(npc_full::kDirection);
    // The angle comes from the wire as raw float bits. NaN or infinity would spread through cos
    // and sin into the facing, so such an angle leaves the direction as it is.
    if (std::isfinite(radians)) {
      const GePoint direction{std::cos(radians), std::sin(radians)};
      man->SetFacing(direction, false);
      if (man->GetMountActor()) man->SetMountFacing(direction);
      // The base record keeps degrees that run the other way round and start a quarter turn off: 0
      // radians gives 270, a quarter turn gives 180, a half turn gives 90.
      if (GeBaseInfoData* base = FindBaseInfoData(id)) base->SetFacing(360.0f - radians / 3.1415927f * 180.0f - 90.0f);
    }
  };
  const auto target = [&]() {
    if (configId == kNoAttackTargetNpc) return;
    if (Man* man = alive()) man->SetAttackTarget(r.U64(npc_full::kAttackTarget));
  };
  // In a broadcast, an NPC whose table value is 1 or more plays its born state. Other NPCs, and
  // all that were asked for, fade in.
  const auto appear = [&]() {
    Man* man = alive();
    if (!man) return;
    if (type == 22 && AxNpcTableProvider::GetValueA(dataType, configId) >= 1)
      man->ChangeState(1, EXPORT_STATE_BORN);
    else
      man->StartFade(true);
  };
  const auto path = [&]() { HandPath(alive(), r, npc_full::kPathCount, npc_full::kPath, r.U32(npc_full::kPathStart)); };

  // The owner event runs script before the unit is placed, so the steps after it may find no
  // character; alive() then returns null and they skip their work. This branch ends without the
  // NpcEnter event.
  if (type == 22) {
    ownerEvent();
    buffs();
    dying();
    naming();
    placing();
    target();
    appear();
    split();
    path();
    return;
  }
  // In this order the unit is placed, visible and walking before the first script event sees it.
  placing();
  target();
  appear();
  path();
  ownerEvent();
  buffs();
  split();
  dying();
  naming();
  // Fires last, when records, buffs, names and state are all set, so a script handler finds the
  // NPC complete. Nothing here uses the unit afterwards.
  GeLuaCall("FireEvent").Invoke(nullptr, nullptr, "NpcEnter", configId,
                                GeLuaCopy<AxIdType>{AxIdType::FromValue(id), "struct AxIdType *"});
}

// Sub-kinds 22 and 121: the NPCs' full records in order.
void OnUnitsEnterView(const NetMsgBody& list, uint8_t type) {
  // The list starts with a 4-byte timestamp and a count byte, so the first record is at 5 and the
  // second at 5 + 5429 = 5434.
  const uint32_t timestamp = list.U32(0);
  const size_t n = list.Count(list.U8(4), kFullCapacity, 5, kNpcRecord);
  for (size_t i = 0; i < n; ++i) ApplyNpcRecord(list.From(5 + i * kNpcRecord), type, timestamp);
}

// An id held by an object of another type never becomes a player.
bool HeldByOther(uint64_t id, int32_t type, const char* list) {
  // Without an object manager or a holder the id is free and the answer is false. When the answer
  // is true the conflict has already been logged and reported, so the caller just returns.
  AxObjectManager* objects = GetUnitObjectManager();
  const AxLogicObject* holder = objects ? objects->FindById(id) : nullptr;
  if (!holder || holder->GetType() == type) return false;
  g_logZq.Write(GE_LOG_ERROR, (std::string(list) + ": id " + std::to_string(id) + " is held by an object of type " +
                               std::to_string(holder->GetType()))
                                  .c_str());
  GetSystemInfoReporter()->ReportUnexpectedObject(kKindPlayer, id);
  return true;
}

// Step A: one player brief; the base record and the character are made at once.
void ApplyActorBrief(const NetMsgBody& r, uint32_t timestamp) {
  const uint64_t id = r.U64(0);
  // All refusals come before the base record is created, so a bad id leaves no record behind.
  if (id == 0 || id == GetMainPlayerId() || HeldByOther(id, kObjManOther, "ACTOR_SYNC_INFO_BRIEF")) return;
  const uint8_t bits = r.U8(18);
  const uint16_t speed = r.U16(16);
  GeBaseInfoData* base = GetOrCreateBaseInfoData(id);
  if (base) {
    base->ClearBuffs();
    // Slot 1 says whether the stored low-frequency part is current. The brief's serial is tested
    // against the one that ApplyLowFrequency stored, so data kept from an earlier visit counts
    // just while the serial still matches.
    base->SetDataReceived(1, base->IsLowFrequencySerial(r.U32(8)));
    base->SetId(id);
    base->SetPosition(float(r.U16(12)) * kCellSize, float(r.U16(14)) * kCellSize);
    base->SetMoveSpeed(speed);
    // The lowest bit means alive, so it is turned round for the dead flag. A bits value of 5 (1 +
    // 4) gives dead flag 0, the blocking footprint 257, and no pitch, invisibility or meditation.
    base->SetDeadFlag((bits & 1) ? 0 : 1);
    base->SetBlocking((bits & 4) ? kPlayerFootprint : 0, (bits & 32) ? 1 : 0);
    // The brief tells just whether the pitch is open. Its name comes with the low-frequency part,
    // so the stored name is passed back.
    base->SetPitch((bits & 8) ? 1 : 0, base->GetPitchName());
    base->SetInvisible((bits & 16) != 0);
    base->SetMeditation((bits & 64) != 0);
  }
  MainWorldState* world = MainWorldState::Instance();
  ManMng* players = world ? world->GetPlayerManager() : nullptr;
  if (!players) return;
  Man* man = players->GetMan(id);
  // A character may still be there from before, perhaps on its way out; it is kept and its despawn
  // is called off. Otherwise a new one is made, and it needs its id before the manager takes it.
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
    // Slot 0 is set once the unchanging part has come. A player seen before gets career and name
    // at once; a new one waits for sub-kind 111.
    if (base->IsDataReceived(0)) {
      man->SetCareer(int32_t(base->GetCareer()));
      man->SetName(base->GetName().c_str());
    }
  }
  man->UpdateNameFromInfo();
  // Done last and just when the character exists: OnPlayerEnterView accepts the full parts of
  // waiting ids, and it needs both the base record and the character made here.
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
    // The local player's own values do not come from view lists, so an entry with that id is
    // passed over, as in the hit point list.
    if (id == GetMainPlayerId()) continue;
    GeBaseInfoData* base = FindBaseInfoData(id);
    // Nothing is created here: an id without a base record is skipped.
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
    // When the stored state is already 4 or 5 and the same state comes again, the block that is
    // held stays. A change between the two, or to another state, is taken over.
    if (combo->GetState() == kind && (kind == 4 || kind == 5)) continue;
    combo->Set(block, sizeof block);
  }
}

// Step E: hit points of the players in view.
void OnActorHpList(const NetMsgBody& list) {
  // The count lies at byte 8 and the entries start at 9. An entry has the id, then the hit points
  // at 8 and the maximum at 12. The guarded value is not changed by this list.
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

// The parts of a player's full record, by offset in each part.
namespace actor_full {
// ACTOR_SYNC_INFO_CHANGELESS
constexpr size_t kName = 0, kServer = 32, kModel = 34, kCareer = 62;
// ACTOR_SYNC_INFO_CHANGE_LF (the serial, then by offset: level, family, legion, marriage,
// avatar_info, the stall name, team, leader, title, temp_camp, egr_data, scar_data, ttt_layer,
// equip_show_bitmap)
constexpr size_t kSerial = 0, kLevel = 4, kFamilyId = 5, kFamilyName = 13, kLegion = 29, kMarriage = 37, kAvatars = 89,
                 kPitchName = 329, kTeamId = 350, kLeaderName = 358, kSelTitle = 390, kTempCamps = 391, kEgr = 411,
                 kScar = 427, kTowerLayer = 458, kEquipShow = 460;
// These sizes fit the offsets above: 20 avatar entries of 12 bytes from 89 end at 329, where the
// pitch name starts, and 31 scar bytes from 427 end at 458, the tower layer.
constexpr size_t kAvatarCount = 20, kAvatarSize = 12, kScarSize = 31;
// ACTOR_SYNC_INFO_CHANGE_HF (cur_pos at kX; achiv_count at kAchievements)
constexpr size_t kHp = 0, kMaxHp = 4, kMp = 8, kMaxMp = 12, kBuffCount = 16, kBuffs = 17, kStart = 4753, kX = 4757,
                 kY = 4761, kPathCount = 4765, kPath = 4766, kPkMode = 4926, kPkRule = 4927, kPkColour = 4928,
                 kCompanion = 4929, kCompanionState = 4933, kTeamMembers = 4934, kAchievements = 4935;
}  // namespace actor_full
// The path fits between its neighbours as well: 20 points of 8 bytes from 4766 end at 4926, the
// place of the player-kill mode.
static_assert(offsetof(ACTOR_SYNC_INFO_CHANGE_HF, pk_mode) == actor_full::kPkMode &&
                  offsetof(ACTOR_SYNC_INFO_CHANGE_HF, pk_color) == actor_full::kPkColour &&
                  offsetof(ACTOR_SYNC_INFO_CHANGE_HF, path_count) == actor_full::kPathCount &&
                  offsetof(ACTOR_SYNC_INFO_CHANGE_HF, n_team_member) == actor_full::kTeamMembers &&
                  offsetof(ACTOR_SYNC_INFO_CHANGE_HF, cur_x) == actor_full::kX &&
                  offsetof(ACTOR_SYNC_INFO_CHANGE_HF, path_list) == actor_full::kPath &&
                  offsetof(ACTOR_SYNC_INFO_CHANGE_HF, achiv_count) == actor_full::kAchievements &&
                  offsetof(ACTOR_SYNC_INFO_CHANGELESS, actor_career) == actor_full::kCareer,
              "the player parts' fields");

void ApplyChangeless(GeBaseInfoData& base, const NetMsgBody& less) {
  base.SetName(less.Text(actor_full::kName, 32));
  base.SetCareer(less.U8(actor_full::kCareer));
  // A negative body number becomes 0 before the cast; without that, -1 would turn into 4294967295.
  base.SetBodyKind(uint8_t(less.I32(actor_full::kModel + team_record::kModelGender)), uint32_t(std::max(less.I32(actor_full::kModel + team_record::kModelBody), 0)));
  base.SetLook(uint32_t(less.I32(actor_full::kModel + team_record::kModelHead)), uint32_t(less.I32(actor_full::kModel + team_record::kModelFace)));
  // Tells a later ApplyActorBrief that name and career are known, so that it can use them before
  // the full parts arrive.
  base.SetDataReceived(0, true);
  const uint16_t server = less.U16(actor_full::kServer);
  if (server != base.GetServerId()) base.SetServerId(server);
  // Asks for the server's name when it is not known yet.
  if (server != 0) AxGameServerManager::Instance().GetServerName(server);
}

void ApplyLowFrequency(GeBaseInfoData& base, uint64_t id, const NetMsgBody& lf) {
  // The serial is stored together with the received mark. The next brief compares its own serial
  // with this one to decide whether the data written here is still current.
  base.SetLowFrequencySerial(lf.U32(actor_full::kSerial));
  base.SetDataReceived(1, true);
  base.SetLevel(lf.U8(actor_full::kLevel));
  base.SetFamily(lf.U64(actor_full::kFamilyId), lf.Text(actor_full::kFamilyName, 16));
  base.SetLegionId(lf.U64(actor_full::kLegion));
  if (GeFigureInfoData* figure = GetOrCreateFigureInfoData(id)) {
    uint8_t avatars[actor_full::kAvatarCount * actor_full::kAvatarSize];
    lf.Copy(actor_full::kAvatars, avatars, sizeof avatars);
    figure->SetSlots(avatars, int32_t(actor_full::kAvatarCount), sizeof avatars);
    figure->SetVisibleMask(lf.U32(actor_full::kEquipShow));
  }
  base.SetPitch(base.GetPitchOpen(), lf.Text(actor_full::kPitchName, 21));
  // The team's fields are spread over two parts. This one has the team id and hands back the two
  // stored values; ApplyHighFrequency sets the member count and hands back the id.
  base.SetTeam(lf.U64(actor_full::kTeamId), base.GetTeamValue(0), base.GetTeamValue(1));
  base.SetTeamLeaderName(lf.Text(actor_full::kLeaderName, 32));
  base.SetTitleId(lf.U8(actor_full::kSelTitle));
  // The loop stops at the smaller of the record's array and the five numbers on the wire, which
  // fill 391 up to 411, where the next field starts.
  for (uint32_t i = 0; i < GeBaseInfoData::kTempCamps && i < 5; ++i) base.SetTempCamp(i, lf.I32(actor_full::kTempCamps + i * 4));
  GeBaseInfoData::MarriageRecord marriage;
  // Offsets inside the marriage block: spouse id at 0, name at 12 for 32 bytes, time at 44, value
  // at 48. The block ends at 37 + 52 = 89, where the avatars start.
  marriage.spouseId = lf.U64(actor_full::kMarriage);
  marriage.spouseName = lf.Text(actor_full::kMarriage + 12, 32);
  marriage.time = lf.U32(actor_full::kMarriage + 44);
  marriage.value = lf.U32(actor_full::kMarriage + 48);
  base.SetMarriage(marriage);
}

void ApplyHighFrequency(GeBaseInfoData& base, const NetMsgBody& hf) {
  const int32_t hp = hf.I32(actor_full::kHp);
  base.SetHp(hp);
  base.SetGuardedValue(hp);
  base.SetMp(hf.I32(actor_full::kMp));
  base.SetMaxHp(hf.I32(actor_full::kMaxHp));
  base.SetMaxMp(hf.I32(actor_full::kMaxMp));
  // The player-kill value is not in this part, so the stored one is handed back between the mode,
  // rule and colour that are.
  base.SetPk(hf.U8(actor_full::kPkMode), base.GetPkValue(), hf.U8(actor_full::kPkRule), hf.U8(actor_full::kPkColour));
  base.SetPosition(float(hf.I32(actor_full::kX)), float(hf.I32(actor_full::kY)));
  base.SetTeam(base.GetTeamId(), hf.U8(actor_full::kTeamMembers), base.GetTeamValue(1));
}

// Sub-kinds 111 (every part), 112 (low and high frequency) and 113 (high frequency): four slots of
// parallel parts; a slot counts only when its last part is whole. The brief made the base record
// and the character; a slot whose character has gone since is dropped.
void OnPlayerEnterView(const NetMsgBody& list, uint8_t type) {
  // Zero means that the list lacks this part. No real part can start there, because the count byte
  // and the four ids come first.
  size_t lessAt = 0, lfAt = 0, hfAt = 0;
  switch (type) {
    case 111:
      lessAt = offsetof(ACTOR_SYNC_INFO_FULL_LIST, changeless);
      lfAt = offsetof(ACTOR_SYNC_INFO_FULL_LIST, change_lf);
      hfAt = offsetof(ACTOR_SYNC_INFO_FULL_LIST, change_hf);
      break;
    case 112:
      lfAt = offsetof(ACTOR_SYNC_INFO_CHANGE_FULL_LIST, change_lf);
      hfAt = offsetof(ACTOR_SYNC_INFO_CHANGE_FULL_LIST, change_hf);
      break;
    default: hfAt = offsetof(ACTOR_SYNC_INFO_CHANGE_HF_LIST, change_hf); break;
  }
  constexpr size_t kLess = sizeof(ACTOR_SYNC_INFO_CHANGELESS), kLf = sizeof(ACTOR_SYNC_INFO_CHANGE_LF),
                   kHf = sizeof(ACTOR_SYNC_INFO_CHANGE_HF);
  // The high-frequency parts lie last, so a slot whose part is whole there has its earlier parts
  // whole too. In sub-kind 111 the second slot needs 2141 + 2 * 4943 = 12027 bytes; a shorter list
  // gives one slot at most.
  const size_t n = list.Count(list.U8(0), SYNC_ACTOR_LIST_FULL_SIZE, hfAt, kHf);
  for (size_t i = 0; i < n; ++i) {
    const uint64_t id = list.U64(1 + i * 8);
    if (id == GetMainPlayerId()) continue;
    InvalidObjectMng* pending = Pending();
    // The brief put the id into the registry. Taking it out here lets one full record through for
    // each brief; another one is reported and skipped.
    if (!pending || !pending->Remove(id)) {
      ReportUnexpected(kKindPlayer, id, "ACTOR_SYNC_INFO");
      continue;
    }
    GeBaseInfoData* base = FindBaseInfoData(id);
    MainWorldState* world = MainWorldState::Instance();
    ManMng* players = world ? world->GetPlayerManager() : nullptr;
    Man* man = players ? players->GetMan(id) : nullptr;
    if (!base || !man) continue;
    if (lessAt) ApplyChangeless(*base, list.From(lessAt + i * kLess));
    if (lfAt) ApplyLowFrequency(*base, id, list.From(lfAt + i * kLf));
    const NetMsgBody hf = list.From(hfAt + i * kHf);
    // Position, points and team count are now in the base record. The calls below hand them on to
    // the character, so they have to come after it.
    ApplyHighFrequency(*base, hf);
    man->SetCareer(int32_t(base->GetCareer()));
    man->SetName(base->GetName().c_str());
    // The tower layer and the scar record: a record without its low-frequency part hands on
    // the ones the base record holds.
    if (lfAt) {
      const NetMsgBody lf = list.From(lfAt + i * kLf);
      if (AxTTTSystem* tower = GetTTTSystem()) tower->OnActorStateSync(id, lf.I16(actor_full::kTowerLayer));
      uint8_t scarBytes[actor_full::kScarSize];
      lf.Copy(actor_full::kScar, scarBytes, sizeof scarBytes);
      ACTOR_SCAR_INFO scar{};
      if (AxScarSystem::ReadScarInfo(scarBytes, sizeof scarBytes, scar))
        if (AxScarSystem* scars = GetScarSystem()) scars->SetScarRecord(id, scar);
    } else if (AxTTTSystem* tower = GetTTTSystem()) {
      tower->OnActorStateSync(id, int16_t(base->GetScarState()));
    }
    man->UpdateNameFromInfo();
    ApplyBuffList(base, hf, hf.U8(actor_full::kBuffCount), actor_full::kBuffs);
    // The character is put at the record's position before it gets its path, so that it walks on
    // from there.
    man->PlaceOnGround(base->GetPositionX(), base->GetPositionY());
    HandPath(man, hf, actor_full::kPathCount, actor_full::kPath, hf.U32(actor_full::kStart));
    if (ShikigamiMng* companions = world->GetShikigamiManager())
      companions->Sync(id, hf.I32(actor_full::kCompanion), hf.U8(actor_full::kCompanionState));
    // Fires when the player is complete. A script may remove units here, and that is why the next
    // slot looks up world, record and character again.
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

// The fields filled depend on the kind. A drop gets its source unit, its class and the 203 bytes
// from 117 to 320 as item block, with a money amount or the like at 118, after the type byte.
// Other entities get a table row number from the start of the block.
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
  // Source kinds above 1 are not looked up at all and count as gone. For 0 and 1 the source must
  // be a unit that is known and not dying.
  if (sourceKind > 1) return false;
  AxObjectManager* objects = GetUnitObjectManager();
  const Unit* source = objects ? dynamic_cast<const Unit*>(objects->FindById(sourceId)) : nullptr;
  return source && !Unit::IsDying(source);
}

// Inside the tower an item dropped by a trigger (a chest) joins the run's drop rewards.
void ReportTowerDrop(const AxEntityRecord& record) {
  AxTTTSystem* tower = GetTTTSystem();
  if (!tower || !tower->IsInTTTInstance() || record.dropKind != kDropItem) return;
  const auto* source = dynamic_cast<const AxEntity*>(FindEntityById(record.ownerId));
  // The chest must still be known here as an entity; if it has gone, the item is not added.
  if (!source || source->GetSubKind() != kSubTrigger) return;
  ITEM_PRO item{};
  // The copy takes the smaller of the two sizes, so it neither reads past the item block nor
  // writes past the item; fields not reached stay zero.
  std::memcpy(&item, record.itemRecord.data(), std::min(sizeof item, record.itemRecord.size()));
  tower->AddDropItem(item);
}

void ApplyEntityRecord(const NetMsgBody& r, uint8_t type) {
  const AxEntityRecord record = ReadEntityRecord(r);
  InvalidObjectMng* pending = Pending();
  // As with NPCs, a broadcast also ends the wait for this id, so an answer that comes after it is
  // reported and dropped.
  const bool wasPending = pending && pending->Remove(record.id);
  if (type == 131 && !wasPending) {
    ReportUnexpected(kKindEntity, record.id, "OBJECT_SYNC_ENTITY_FULL");
    return;
  }
  if (record.id == 0) return;
  if (record.id == GetMainPlayerId()) {
    GetSystemInfoReporter()->ReportUnexpectedObject(kKindEntity, record.id);
    return;
  }
  // Any entity may hold the id, since it is updated in place further down. A player or NPC with
  // this id keeps it, and the record is refused before any data is written.
  if (AxObjectManager* objects = GetUnitObjectManager())
    if (const AxLogicObject* holder = objects->FindById(record.id); holder && !dynamic_cast<const AxEntity*>(holder)) {
      g_logZq.Write(GE_LOG_ERROR, ("OBJECT_SYNC_ENTITY_FULL: id " + std::to_string(record.id) +
                                   " is held by an object of type " + std::to_string(holder->GetType()))
                                      .c_str());
      GetSystemInfoReporter()->ReportUnexpectedObject(kKindEntity, record.id);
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
  // Unlike an NPC, an entity that exists is kept. The created mark separates its first record from
  // a repeated one, which matters for item data and tower rewards.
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
  // A repeated broadcast leaves the item record of an existing drop alone; an answer to a request
  // sets it again.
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
      // Source kind 0 or 1 with a living source does nothing here, as the loot drops when the
      // source dies. If that source is gone or dying, or the kind is 2 to 4, the drop starts its
      // flight now. A kind of 5 or more does nothing.
      if (sourceKind <= 4 && !DropSourceStands(sourceKind, record.ownerId)) {
        drop->StartFlight();
        GetEntityMng()->UpdateLabel(drop);
      }
    }
    // Once per drop: a loot broadcast again is the same drop.
    if (created) ReportTowerDrop(record);
  }
  // A trap is just put in its place, with no turn and no fade. Loot from a broadcast takes none of
  // these branches; loot that was asked for is placed but neither turned nor faded in.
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
  // Fires last, when the entity has its data and place, because a script handler may act on it.
  entity->FireUnitEvent("UnitCreated");
}

// Sub-kinds 23 and 131: the entities' full records in order.
void OnEntitiesEnterView(const NetMsgBody& list, uint8_t type) {
  const size_t n = list.Count(list.U8(4), SYNC_ENTITY_LIST_FULL_SIZE, 5, kEntityRecord);
  for (size_t i = 0; i < n; ++i) ApplyEntityRecord(list.From(5 + i * kEntityRecord), type);
}

// Sorted and without duplicates.
std::vector<uint64_t> SortedIds(std::vector<uint64_t> ids) {
  // Both are needed by std::set_difference, which wants sorted input and counts repeats: 5, 5
  // against a single 5 would give one 5 as missing.
  std::sort(ids.begin(), ids.end());
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
  return ids;
}

// The ids of a kind the client holds: players (the local player first) and NPCs that are not
// despawning, entities neither expiring nor map models; NPCs and entities with the ids still
// waiting for their records.
std::vector<uint64_t> HeldIds(int32_t kind) {
  std::vector<uint64_t> ids;
  MainWorldState* world = MainWorldState::Instance();
  InvalidObjectMng* pending = Pending();
  switch (kind) {
    case kKindPlayer:
      if (const uint64_t self = GetMainPlayerId()) ids.push_back(self);
      if (ManMng* players = world ? world->GetPlayerManager() : nullptr) players->CollectLiveIds(ids);
      break;
    case kKindNpc:
      if (ManMng* npcs = world ? world->GetNpcManager() : nullptr) npcs->CollectLiveIds(ids);
      // Ids that still wait count as held. Otherwise a comparison made while their records are on
      // the way would report them as missing.
      if (pending) pending->CollectIds(kKindNpc, ids);
      break;
    default:
      GetEntityMng()->CollectQueryIds(ids);
      if (pending) pending->CollectIds(kKindEntity, ids);
      break;
  }
  return SortedIds(std::move(ids));
}

// A complete view list against the objects held: what the server lists and the client lacks is
// reported (6) and, for NPCs and entities, asked for; what the client holds and the server does
// not list is reported (7) and, for NPCs and entities, removed.
void CompareViewList(int32_t kind, const std::vector<uint64_t>& answer) {
  const std::vector<uint64_t> server = SortedIds(answer);
  const std::vector<uint64_t> held = HeldIds(kind);
  std::vector<uint64_t> missing, surplus;
  // With 1, 2, 3 from the server and 2, 3, 4 held, missing becomes 1 and surplus becomes 4.
  std::set_difference(server.begin(), server.end(), held.begin(), held.end(), std::back_inserter(missing));
  std::set_difference(held.begin(), held.end(), server.begin(), server.end(), std::back_inserter(surplus));
  InvalidObjectMng* pending = Pending();
  // A missing player is reported but not put into the registry, because an id waiting there as a
  // player expects the record and character that ApplyActorBrief makes.
  if (kind != kKindPlayer && pending)
    for (uint64_t id : missing) pending->Add(kind, id);
  GetSystemInfoReporter()->ReportViewDifference(6, kind, missing);
  for (uint64_t id : surplus) {
    if (kind == kKindPlayer) break;
    // A surplus id may be one that was just waiting and has no unit. Taking it out of the registry
    // is then all that happens, since LeaveNpc returns when it finds no NPC.
    if (pending) pending->Remove(id);
    if (kind == kKindNpc) {
      if (FindNpcById(id))
        g_logZq.Write(GE_LOG_ERROR, ("OBJECT_SYNC_VIEW_LIST: NPC " + std::to_string(id) +
                                     " is not in the server's view list: MonsterLeave")
                                        .c_str());
      LeaveNpc(id, false, true);
    } else {
      RemoveEntityById(id);
      RemoveEntityData(id);
    }
  }
  GetSystemInfoReporter()->ReportViewDifference(7, kind, surplus);
}

// 201-203: one part of a complete view list; the pending registry joins the parts, and a
// complete list is compared once.
void OnViewListSync(const NetMsgBody& list, int32_t kind) {
  InvalidObjectMng* pending = Pending();
  if (!pending) return;
  // The buffer holds the page header and a full page of ids. A longer body is cut to that size,
  // and the registry gets the length that was really copied.
  uint8_t page[InvalidObjectMng::kPageHeader + SYNC_OBJECT_LIST_VIEW_SIZE * 8];
  const size_t length = list.Size() < sizeof page ? list.Size() : sizeof page;
  list.Copy(0, page, length);
  // The call is true when the last part completes the list. CompareViewList sorts a copy of the
  // answer before it changes the registry that owns it.
  if (pending->AddAnswerPage(kind, page, length)) CompareViewList(kind, pending->GetAnswer());
}

}  // namespace

void OnViewChangeMessage(const void* body, int length) {
  if (!body) return;
  const NetMsgBody msg(body, length);
  // A message for another map group is dropped whole, so a late one from the map just left cannot
  // put units into this one.
  if (msg.U64(8) != GetEnterWorldValues().mapGroupId) return;
  const uint8_t type = msg.U8(16);
  const NetMsgBody list = msg.From(kData);
  switch (type) {
    // The two sub-kinds have the same layout and are handled alike.
    case 11: case 21: OnActorBriefList(list); break;
    case 12: OnBriefList(list, kKindNpc); break;
    case 14: OnSelectList(list, true); break;
    case 15: OnSelectList(list, false); break;
    case 111: case 112: case 113: OnPlayerEnterView(list, type); break;
    case 201: OnViewListSync(list, kKindPlayer); break;
    case 202: OnViewListSync(list, kKindNpc); break;
    case 203: OnViewListSync(list, kKindEntity); break;
    case 204: OnActorHpList(list); break;
    case 13: OnBriefList(list, kKindEntity); break;
    case 17: case 24: case 25: case 26: OnLeaveList(list, type); break;
    case 22: case 121: OnUnitsEnterView(list, type); break;
    case 23: case 131: OnEntitiesEnterView(list, type); break;
    // An unknown sub-kind is ignored without a log line.
    default: break;
  }
}

void BindViewChangeHandlers(NetSystem& net) {
  net.BindHandler(NetSystem::kGameTable, SCENE_MSGID_OBJECT_INFO_RSP, &OnViewChangeMessage);
}
