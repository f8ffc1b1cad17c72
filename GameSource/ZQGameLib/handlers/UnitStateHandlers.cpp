/*
 * Applies the server's state messages to the stored records and to the live units and entities
 * that show them. The two split messages carry lists of typed entries: the handler checks the id,
 * bounds the count and passes each entry to a switch that reads the payload by its type. Records
 * and live objects are found by id and may exist apart, so a record is often updated with no unit
 * in view. State changes and script events can drop units, so code that goes on after one tends to
 * look the unit up again. The map switch depends most on its order of steps.
 */
#include <cstring>

#include "GameSource/ZQGameLib/handlers/UnitStateHandlers.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "GameSource/ZQGameLib/handlers/CombatHandlers.h"
#include "GameSource/ZQGameLib/handlers/GameErrorTexts.h"
#include "GameSource/ZQGameLib/handlers/NetMsgBody.h"
#include "GameSource/ZQGameLib/handlers/SceneRuleHandlers.h"
#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "GameSource/ZQGameLib/quests/AxQuestManagers.h"
#include "GameSource/ZQGameLib/quests/ZQQuestTrigManager.h"
#include "GameSource/ZQGameLib/session/AppearanceBuilders.h"
#include "GameSource/ZQGameLib/session/AxObservable.h"
#include "GameSource/ZQGameLib/session/AxSessionValues.h"
#include "GameSource/ZQGameLib/session/MainWorld.h"
#include "GameSource/ZQGameLib/social/AxSocialSystems.h"
#include "GameSource/ZQGameLib/social/CampSystem.h"
#include "GameSource/ZQGameLib/spells/UCinematicManager.h"
#include "GameSource/ZQGameLib/tables/GeBaseInfoData.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "GameSource/ZQGameLib/units/AxLogicObjects.h"
#include "GameSource/ZQGameLib/units/Man.h"
#include "GameSource/ZQGameLib/units/ManPlayer.h"
#include "GameSource/ZQGameLib/units/UnitManagers.h"
#include "engine/modules/GeLuaCall.h"
#include "engine/modules/GeOptionSet.h"
#include "net/NetSystem.h"
#include "zqproto.h"

namespace {

// The readers below use literal offsets, so these checks stop the build when a structure changes
// under them. The size here is the 10-byte header plus 32 entries of 53 bytes: 10 + 1696 = 1706.
static_assert(sizeof(ACTOR_SPLIT_SYNC_INFO) == 1706, "the character state list");
static_assert(sizeof(ACTOR_SPLIT_STATE) == 53 && sizeof(NPC_SPLIT_STATE) == 4741, "the entry strides");
static_assert(offsetof(SCENE_BC_ENTITY_STATE, entity_data_type) == 100 && offsetof(SCENE_BC_ENTITY_STATE, disable) == 320 &&
                  offsetof(SCENE_BC_ENTITY_STATE, owner_count) == 328,
              "the entity state");
static_assert(sizeof(PRESTIGE_INFO) == GeBaseInfoData::kPrestigeEntrySize &&
                  sizeof(PRESTIGE_FULL_SYNC) == GeBaseInfoData::kCampCount * GeBaseInfoData::kPrestigeEntrySize,
              "the prestige records");
// An entry is one type byte and its payload, so the 52-byte marriage record fills the 53-byte
// stride exactly. The PK payload is 7 bytes and five 8-byte ids, 47 in all.
static_assert(sizeof(ACTOR_MARRIAGE_INFO) == 52 && sizeof(ACTOR_SYNC_PK_INFO) == 47, "the largest entries fit");

// The list follows the unit id (bytes 0-7), the entry count (byte 8) and the reason (byte 9).
constexpr size_t kSplitListAt = 10;
constexpr size_t kSplitActorEntry = sizeof(ACTOR_SPLIT_STATE), kSplitActorCapacity = 32;
constexpr size_t kSplitNpcEntry = sizeof(NPC_SPLIT_STATE), kSplitNpcCapacity = 4;
constexpr uint32_t kSwitchFootprint = 257;
constexpr int32_t kEntityActivateState = 7;
constexpr int32_t kSealTriggerRow = 6210;
constexpr int32_t kSealChatChannel = 19;

// Null until SetLogicMapReloader is called, so the map switch tests it first; its result is not
// used.
bool (*g_logicMapReloader)() = nullptr;

GeLuaCopy<AxIdType> StateIdArg(const AxIdType& id) { return {id, "struct AxIdType *"}; }

// Null for id 0, for an unknown unit and for a unit that is not a Man, so callers need only the
// one null test.
Man* FindStateMan(uint64_t id) { return id ? dynamic_cast<Man*>(FindUnitById(id)) : nullptr; }

void RefreshStateName(uint64_t id) {
  if (Man* man = FindStateMan(id)) man->UpdateNameFromInfo();
}

// Hit points of a state list (ACTOR_SYNC_HPMP_INFO); the current values are kept while a visible
// character's list comes with reason 10 or 17.
void ApplySplitHitPoints(uint64_t id, const NetMsgBody& d, bool keepCurrent) {
  GeBaseInfoData* base = FindBaseInfoData(id);
  if (!base) return;
  // The same hit points go to both setters and the pending change is dropped with them, so the
  // three calls belong together. The maximums further down are written in either case.
  if (!keepCurrent) {
    base->SetHp(d.I32(0));
    base->SetGuardedValue(d.I32(0));
    AxQuestKillTracker::Instance().DropPendingHp(id);
    base->SetMp(d.I32(4));
  }
  base->SetMaxHp(d.I32(8));
  base->SetMaxMp(d.I32(12));
}

void ApplySplitMoveSpeed(uint64_t id, const NetMsgBody& d) {
  // The clamp comes before the narrowing cast: 70000 is held at 65535, where the bare cast would
  // wrap it to 4464, and a negative speed becomes 0.
  if (Man* man = FindStateMan(id)) man->SetMoveSpeedFromServer(uint16_t(std::clamp<int32_t>(d.I32(0), 0, 0xFFFF)), d.I32(4));
}

// Applies one entry to the record and, if present, the unit. The type selects the layout of d,
// whose offsets start just after the type byte; app is the message's reason byte, and main is true
// for the player's own character. The unit may be null, so the cases test it.
void ApplySplitActorEntry(uint64_t rid, bool main, uint8_t app, uint8_t type, const NetMsgBody& d) {
  // Script events may drop records and units: both are looked up for every entry.
  GeBaseInfoData* base = FindBaseInfoData(rid);
  if (!base) return;
  Man* man = FindStateMan(rid);
  switch (type) {
    case 1: base->SetLevel(d.U8(0)); break;
    case 2: ApplySplitHitPoints(rid, d, man && (app == 17 || app == 10)); break;
    // The family id is at 0, its 16-byte name at 8 and three activity values from 24. The record
    // is written first because the quest triggers and the name plate follow from it.
    case 4: {
      const int32_t activity[3] = {d.I32(24), d.I32(28), d.I32(32)};
      base->SetFamilyInfo(d.U64(0), d.Text(8, 16), activity);
      if (ZQQuestTrigManager* triggers = GetQuestTrigManager()) triggers->OnFamilyChanged();
      RefreshStateName(rid);
      break;
    }
    case 5: {
      const uint8_t rule = d.U8(5);
      base->SetPk(d.U8(0), d.I32(1), rule, d.U8(6));
      if (main)
        if (ManPlayer* player = GetMainPlayer()) {
          uint64_t grey[5] = {};
          // The five ids start at 7, 15, 23, 31 and 39, so the last ends at byte 47, the end of
          // the payload.
          for (int i = 0; i < 5; ++i) grey[i] = d.U64(7 + 8 * i);
          // SetGreyNameList returns the ids whose plates need redrawing; each is looked up by
          // itself, as a listed character may have no unit here.
          for (uint64_t changed : player->SetGreyNameList(grey))
            if (Man* unit = FindStateMan(changed)) unit->UpdateNameFromInfo();
        }
      RefreshStateName(rid);
      if (main) {
        if (AxPVPSystem* pvp = GetPVPSystem()) pvp->RefreshPKModeDisplay();
        ApplyStateSyncPvpRule(rid, rule);
      }
      break;
    }
    case 6:
      base->SetTeam(d.U64(0), d.U8(40), d.U8(41));
      base->SetTeamLeaderName(d.Text(8, 32));
      if (man) {
        man->UpdateNameFromInfo();
        // The unit is looked up again after the name update instead of keeping the old pointer
        // across that call.
        if (Man* again = FindStateMan(rid)) again->RefreshRelation();
      }
      break;
    case 7: {
      const bool open = d.U8(0) != 0;
      // The record gets the raw byte, while the unit and the script event get only whether it is
      // non-zero.
      base->SetPitch(d.U8(0), d.Text(1, 32));
      if (man) man->SetPitchState(open);
      if (main) GeFireScriptEvent("PitchStateChanged", open);
      break;
    }
    case 8: ApplySplitMoveSpeed(rid, d); break;
    case 9: base->SetPosition(float(d.I32(0)), float(d.I32(4))); break;
    case 10: base->SetStateByte(d.U8(0)); break;
    case 11:
      base->SetTitleId(d.U8(0));
      RefreshStateName(rid);
      break;
    case 12: base->SetMapInfo(d.U32(0), d.U64(4), d.U16(12)); break;
    case 13:
      // Only other characters are synced here; the entry is ignored for the main player.
      if (!main)
        if (MainWorldState* world = MainWorldState::Instance())
          if (ShikigamiMng* shikigami = world->GetShikigamiManager()) shikigami->Sync(rid, d.I32(0), d.U8(4));
      break;
    case 14: base->SetGuardedCounter(d.U32(0)); break;
    case 15: {
      const uint8_t flag = d.U8(0);
      // Only 0 and 1 are accepted; a larger value leaves both the record and the unit as they
      // were.
      if (flag > 1) break;
      base->SetTalkBlocked(flag);
      if (man) man->SetBlockFlag(flag);
      break;
    }
    case 17:
      for (uint32_t i = 0; i < 5; ++i) base->SetTempCamp(i, d.I32(i * 4));
      if (man) man->RefreshRelation();
      break;
    case 18:
      base->SetStateValues(d.I32(0), d.I32(4), d.I32(8), d.I32(12));
      RefreshStateName(rid);
      break;
    case 19: {
      // The buffer starts zeroed, so bytes that the copy does not fill read as 0 in the scar
      // record.
      uint8_t bytes[sizeof(ACTOR_SCAR_INFO)] = {};
      d.Copy(0, bytes, sizeof bytes);
      ACTOR_SCAR_INFO scar{};
      AxScarSystem::ReadScarInfo(bytes, sizeof bytes, scar);
      if (AxScarSystem* scars = GetScarSystem()) scars->SetScarRecord(rid, scar);
      RefreshStateName(rid);
      break;
    }
    case 20:
      if (AxTTTSystem* tower = GetTTTSystem()) tower->OnActorStateSync(rid, d.I16(0));
      RefreshStateName(rid);
      break;
    case 21:
      // The mask is stored even when the character has no unit. The appearance is rebuilt only
      // afterwards, and by a different route for the main player, whose options are reset as well.
      if (GeFigureInfoData* figure = FindFigureInfoData(rid)) figure->SetVisibleMask(d.U32(0));
      if (!man) break;
      if (main) {
        RefreshMainPlayerAppearance();
        if (GeOptionSet* options = GeOptionSet::Peek()) options->ResetAll();
      } else {
        man->ApplyAppearance(BuildPlayerAppearance(rid));
      }
      break;
    case 22:
      if (GeFightData* fight = FindFightData(rid)) {
        fight->SetFightingStrength(d.I32(0));
        GeFireScriptEvent("TeamGSChanged");
      }
      break;
    case 23:
      base->SetMeditation(d.U8(0) != 0);
      // The record follows the server for everyone, but the main player's own unit is not switched
      // from here.
      if (man && !main) man->SetMeditating(d.U8(0) != 0);
      break;
    case 25: {
      // Read before SetMarriage replaces the record, so that the event below can tell a new
      // marriage from a repeated sync: a state going from 0 to 1 fires GetMarried, 1 to 1 does
      // not.
      const int32_t before = base->GetMarriageState();
      GeBaseInfoData::MarriageRecord marriage;
      marriage.spouseId = d.U64(0);
      marriage.spouseName = d.Text(12, 32);
      marriage.time = d.U32(44);
      marriage.value = d.U32(48);
      base->SetMarriage(marriage);
      if (!main) break;
      if (RelationSystem* relations = GetRelationSystem()) relations->NotifyListChanged(0);
      const int32_t after = base->GetMarriageState();
      if (after == 1 && after != before) GeFireScriptEvent("GetMarried", marriage.spouseName.c_str());
      break;
    }
    case 26:
      base->SetLegionId(d.U64(0));
      if (man) man->RefreshLegionDisplay();
      break;
    default: break;  // 3, 16, 24 and unknown types
  }
}

// Applies one entry to an NPC, which needs both its base record and its NPC record; without either
// the entry is dropped. Type numbers are separate from the character ones: type 5 is the PK state
// there and the kind with its state block here.
void ApplySplitNpcEntry(uint64_t rid, uint8_t app, uint8_t type, const NetMsgBody& d) {
  GeBaseInfoData* base = FindBaseInfoData(rid);
  GeNPCData* npc = FindNPCData(rid);
  if (!base || !npc) return;
  Man* man = FindStateMan(rid);
  switch (type) {
    case 1: {
      base->SetName(d.Text(8, 32));
      base->SetLevel(d.U8(90));
      // The second argument passes the current ignore flag back, so only the blocking value
      // changes.
      base->SetBlocking(uint32_t(d.I32(96)), base->GetIgnoreBlocking());
      base->SetTalkBlocked(0);
      base->SetStateByte(2);
      npc->SetTemplateId(d.I32(92));
      npc->SetAttackType(d.U8(91));
      base->SetTitle(d.Text(40, 32).c_str());
      // Runs after SetTitle, so whatever it sets from the table stands over the message's title.
      // It uses the kind already stored, since this entry brings none.
      base->SetTitleFromNpcTable(npc->GetKind(), d.I32(92));
      if (man) {
        man->SetFootprint(uint32_t(d.I32(96)));
        man->SetBlockFlag(0);
      }
      break;
    }
    case 2: ApplySplitHitPoints(rid, d, man && (app == 17 || app == 10)); break;
    case 4: {
      // The three owner ids are stored before the event fires, so scripts that read the record see
      // the new owners. RefreshStateName then does its own lookup, which holds even if a script
      // has removed the unit.
      const uint64_t owner = d.U64(0), team = d.U64(8), family = d.U64(16);
      npc->SetOwners(owner, team, family);
      GeFireScriptEvent("MonsterOwnerChange", npc->GetTemplateId(), StateIdArg(AxIdType::FromValue(rid)), StateIdArg(AxIdType::FromValue(owner)),
           StateIdArg(AxIdType::FromValue(team)), StateIdArg(AxIdType::FromValue(family)));
      RefreshStateName(rid);
      break;
    }
    case 5: {
      const int32_t kind = d.I32(0);
      uint8_t block[GeNPCData::kStateSize] = {};
      d.Copy(4, block, sizeof block);
      // Must be read before SetState overwrites the stored block: afterwards the old totem could
      // no longer be told from the new one.
      const bool hadTotem = npc->GetKind() == 2 && npc->GetState()[GeNPCData::kTotemFlagAt] != 0;
      // The totem's static data before this message (zeros for a new totem).
      uint8_t previous[GeNPCData::kStateSize] = {};
      if (hadTotem) std::memcpy(previous, npc->GetState(), sizeof previous);
      base->SetTitleFromNpcTable(kind, int32_t(d.U32(4 + 24)));
      // Kind 0 leaves the stored kind and block untouched, and the camp system is not told.
      if (kind != 0) {
        npc->SetState(kind, block, sizeof block);
        if (CampSystem* camps = GetCampSystem()) camps->OnBcSplitNpcState(rid);
      }
      if (kind == 2) {
        // A static NPC: its family totem, then the scar over it.
        if (block[GeNPCData::kTotemFlagAt] != 0)
          if (FamilySystem* family = GetFamilySystem()) {
            // The family system gets the state call only when a totem appears, but the change call
            // with the old block on every totem message.
            if (!hadTotem) family->OnBcSplitNpcState(rid);
            family->OnTotemChange(rid, previous, sizeof previous);
          }
        ACTOR_SCAR_INFO scar{};
        AxScarSystem::ReadNpcScarInfo(block, sizeof block, scar);
        if (AxScarSystem* scars = GetScarSystem()) scars->SetScarRecord(rid, scar);
      }
      RefreshStateName(rid);
      break;
    }
    case 6: ApplySplitMoveSpeed(rid, d); break;
    case 7: base->SetPosition(float(d.I32(0)), float(d.I32(4))); break;
    case 8: base->SetUnitValue(d.U32(0)); break;
    case 9:
      // The target is always applied (the cleared record holds no NPC type id at that offset).
      if (man) man->SetAttackTarget(d.U64(0));
      break;
    case 10:
      npc->SetCamp(d.I32(0));
      // The camp is stored with or without a unit, but the camp system is told only when there is
      // one.
      if (man) {
        man->UpdateNameFromInfo();
        if (CampSystem* camps = GetCampSystem()) camps->OnBcSplitNpcState(rid);
      }
      break;
    case 11:
      if (man) {
        // Only a unit in action state 13 is moved on, and only when the byte is 0; the plate is
        // refreshed in either case, through a new lookup because the state change comes in
        // between.
        if (man->GetActionStateId() == 13 && d.U8(0) == 0) man->ChangeState(1, 3);
        if (Man* again = FindStateMan(rid)) again->UpdateNameFromInfo();
      }
      break;
    case 12:
      // One setter writes both values, so the attack speed at index 1 is passed back unchanged;
      // type 14 does the reverse and keeps index 0.
      npc->SetStateValues(d.U8(0), npc->GetStateValue(1));
      if (CampSystem* camps = GetCampSystem()) camps->OnBcSplitNpcState(rid);
      break;
    // The message holds radians and the record degrees: 1.5707964 / 3.1415927 * 180 gives 90.
    case 13: base->SetFacing(d.F32(0) / 3.1415927f * 180.0f); break;
    case 14: {
      const int32_t speed = d.I32(0);
      // An attack speed of 0 would divide by zero: ignored.
      if (speed == 0 || speed == npc->GetStateValue(1)) break;
      npc->SetStateValues(npc->GetStateValue(0), speed);
      if (man) {
        man->SetAttackSpeedSet(true);
        // The value works as a percentage of duration: 200 gives a rate of 0.5, 100 gives 1.0 and
        // 50 gives 2.0.
        man->SetAnimationRate(100.0f / float(speed));
      }
      break;
    }
    case 15:
      npc->SetValue(d.I32(0));
      RefreshStateName(rid);
      break;
    default: break;  // 3 (buffs) and unknown types
  }
}

}  // namespace

// Keeps one function only: a later call replaces the earlier one, and null turns the reload off.
void SetLogicMapReloader(bool (*reload)()) { g_logicMapReloader = reload; }

void On_SCENE_MSGID_BC_SPLIT_ACTOR_STATE(const void* body, int length) {
  const NetMsgBody r(body, length);
  const uint64_t rid = r.U64(0);
  // Without a base record no entry could be applied, so the whole message is dropped at once.
  if (!rid || !FindBaseInfoData(rid)) return;
  const bool main = rid == GetMainPlayerId();
  const uint8_t app = r.U8(9);
  // Entries beyond the record's 32 are ignored.
  const size_t n = r.Count(r.U8(8), kSplitActorCapacity, kSplitListAt, kSplitActorEntry);
  for (size_t i = 0; i < n; ++i) {
    // Entry i starts at 10 + i * 53, so entry 2 is at 116; its first byte is the type and the
    // payload follows.
    const NetMsgBody entry = r.From(kSplitListAt + i * kSplitActorEntry);
    ApplySplitActorEntry(rid, main, app, entry.U8(0), entry.From(1));
  }
}

void On_SCENE_MSGID_BC_SPLIT_NPC_STATE(const void* body, int length) {
  const NetMsgBody r(body, length);
  const uint64_t rid = r.U64(0);
  if (!rid || !FindBaseInfoData(rid) || !FindNPCData(rid)) return;
  const uint8_t app = r.U8(9);
  // At most 4 entries are taken, each 4741 bytes long, so entry 1 starts at 4751.
  const size_t n = r.Count(r.U8(8), kSplitNpcCapacity, kSplitListAt, kSplitNpcEntry);
  for (size_t i = 0; i < n; ++i) {
    const NetMsgBody entry = r.From(kSplitListAt + i * kSplitNpcEntry);
    ApplySplitNpcEntry(rid, app, entry.U8(0), entry.From(1));
  }
}

void On_SCENE_MSGID_BC_ENTITY_STATE(const void* body, int length) {
  const NetMsgBody r(body, length);
  const uint64_t id = r.U64(0);
  if (!id) return;
  // The record and the live entity are updated independently: a missing record does not stop the
  // entity's update, and the record is filled even when no entity is in view.
  if (AxEntityData* data = FindEntityData(id)) {
    uint8_t block[AxEntityData::kStateSize] = {};
    r.Copy(104, block, sizeof block);
    data->SetState(r.I32(100), block, sizeof block);
    uint8_t owners[AxEntityData::kExtraSize] = {};
    r.Copy(328, owners, sizeof owners);
    // At most the 50 owners the record holds.
    owners[0] = uint8_t(std::min<uint8_t>(owners[0], 50));
    data->SetExtra(owners, sizeof owners);
  }
  AxEntity* entity = dynamic_cast<AxEntity*>(FindEntityById(id));
  if (!entity) return;
  entity->SetDisabled(r.I32(320) != 0);
  if (auto* trophy = dynamic_cast<Trophy*>(entity)) {
    // The drop object data: the item record after the owner and the drop kind.
    uint8_t drop[AxEntityData::kStateSize - 13] = {};
    r.Copy(104 + 13, drop, sizeof drop);
    trophy->SetDropData(drop, sizeof drop);
    if (AxEntityMng* entities = GetEntityMng()) entities->RefreshTrophy(trophy);
  }
}

void On_SCENE_MSGID_MONSTER_CHANGE_TYPE(const void* body, int length) {
  const NetMsgBody r(body, length);
  const uint64_t id = r.U64(0);
  Man* man = FindStateMan(id);
  GeBaseInfoData* base = id ? FindBaseInfoData(id) : nullptr;
  // The change applies only while the unit still has the appearance the message names as the old
  // one. A message for another form is ignored, before even the name is touched.
  if (!man || !base || man->GetAppearanceId() != r.U32(16)) return;
  base->SetName(r.Text(56, 32));
  man->ChangeState(1, 14);
  // The state change may have removed the unit, so it is looked up again before the new appearance
  // is set.
  if (Man* again = FindStateMan(id)) again->SetAppearanceId(r.U32(20));
}

void On_SCENE_MSGID_SWITCH_LOGIC_MAP(const void* body, int length) {
  const NetMsgBody r(body, length);
  if (r.Size() == 0) return;
  const uint64_t actor = r.U64(0);
  const uint32_t mapId = r.U32(8);
  const float x = float(r.U32(12)), y = float(r.U32(16));
  // Held to the end: the reload below may replace the world's managers.
  NiPointer<AxInstanceManager> instances = GetInstanceManager();
  if (UCinematicManager* cinematics = GetCinematicManager()) cinematics->ClearAll();
  // Read before the id is overwritten, because the EnterMap event needs both the new and the old
  // map.
  const uint32_t previous = LogicMapId();
  SetLogicMapId(mapId);
  if (GeBaseInfoData* base = FindBaseInfoData(actor)) {
    base->SetPosition(x, y);
    // Only the map id changes; the instance id and index are passed back as they stand.
    base->SetMapInfo(mapId, base->GetMapInstanceId(), uint16_t(base->GetMapIndex()));
  }
  // Runs after the new map id is set and before the player is placed, so that the ground height is
  // asked of the new map.
  if (g_logicMapReloader) g_logicMapReloader();
  if (ManPlayer* player = GetMainPlayer()) {
    player->SetFootprint(kSwitchFootprint);
    player->SetBlockFlag(0);
    player->ClearInteraction();
    // Moves queued for the old map do not apply on the new one.
    player->GetMoveController().ClearMoveChanges();
    // The height stays 0 if GetGroundHeight does not write one.
    float z = 0.0f;
    GetGroundHeight(x, y, z);
    player->SetPosition(GePoint3{x, y, z});
  }
  // The manager of the world as it stands after the reload.
  if (NiPointer<AxInstanceManager> now = GetInstanceManager()) {
    now->GetHdbz().Clear();
    now->OnSwitchLogicMap();
  }
  // Fired last, so scripts that answer it find the records, the player and the instance manager
  // already switched.
  GeFireScriptEvent("EnterMap", mapId, previous, true);
}

void On_SCENE_MSGID_ENTITY_ACTIVATE_RSP(const void* body, int length) {
  const NetMsgBody r(body, length);
  if (r.Size() == 0) return;
  const uint64_t entityId = r.U64(0), actorId = r.U64(8);
  const int32_t event = r.I32(16);
  const uint64_t me = GetMainPlayerId();
  // A non-zero result is a refusal, and only the character who tried is told. The test of me
  // against 0 keeps an actor id of 0 from matching when there is no main player.
  if (event != 0) {
    if (actorId == me && me != 0) {
      ShowGameErrorInfoNoArgs(-1, event);
      GeFireScriptEvent("CancelPickEntity");
    }
  } else if (AxEntity* entity = dynamic_cast<AxEntity*>(FindEntityById(entityId))) {
    entity->PlaySequence(600, 0.0f);
    entity->PlayActivateSound();
  }
  if (GetHandlerUiHooks().setIntonateText) GetHandlerUiHooks().setIntonateText("");
  Man* man = FindStateMan(actorId);
  if (!man) return;
  // Only a unit still activating is sent to state 3, so one that has since moved on is not
  // disturbed.
  if (man->IsInActivateState()) man->ChangeState(1, 3);
  // Looked up afresh, because the pointer from before the state change may no longer be valid.
  if (actorId == me)
    if (ManPlayer* player = dynamic_cast<ManPlayer*>(FindStateMan(actorId))) player->ClearActivateTarget(entityId);
}

void On_SCENE_MSGID_ENTITY_ACTIVATE_READ(const void* body, int length) {
  const NetMsgBody r(body, length);
  if (r.Size() == 0) return;
  const uint64_t entityId = r.U64(0), actorId = r.U64(8);
  // Other characters are put into the activation state here; the main player's is left alone.
  if (actorId != GetMainPlayerId())
    if (Man* man = FindStateMan(actorId)) man->ChangeState(1, kEntityActivateState);
  const AxEntityData* data = FindEntityData(entityId);
  const GeBaseInfoData* base = actorId ? FindBaseInfoData(actorId) : nullptr;
  // The announcement is made only for an entity record of kind 5 with this trigger row, and only
  // when the actor's record is known; other activations end here.
  if (!data || data->GetKind() != 5 || data->GetTriggerRowId() != kSealTriggerRow || !base) return;
  // Built as text: the names are never a format.
  std::string text;
  // Each name is added only when present, so a character without a family is announced by name
  // alone, and with both empty only the closing words remain.
  if (!base->GetFamilyName().empty()) text += base->GetFamilyName() + "血盟盟主";
  if (!base->GetName().empty()) text += base->GetName();
  text += "正在封印五色神石。";
  const HandlerUiHooks& ui = GetHandlerUiHooks();
  if (ui.showGameBroadcast) ui.showGameBroadcast(text.c_str());
  if (ui.addChatText) ui.addChatText(text.c_str(), kSealChatChannel);
}

void On_SCENE_MSGID_GAMEPLAY_NOTIFY_CLIENT(const void* body, int length) {
  const NetMsgBody r(body, length);
  if (r.Size() == 0) return;
  const uint8_t type = r.U8(0);
  // Only type 0 is handled; its value is the four bytes straight after the type byte.
  if (type != 0) return;
  if (GeBaseInfoData* base = FindBaseInfoData(GetMainPlayerId())) base->SetGameplayValue(type, r.I32(1));
}

void DismountMainPlayer() {
  ManPlayer* player = GetMainPlayer();
  // Does nothing without a main player or while the player has no actor.
  if (!player || !player->GetActor()) return;
  player->SetMount(0, false);
  player->SetAnimationRate(1.0f);
  player->SetAnimationRate(1.0f);
}

namespace {
constexpr int32_t kPrestigeObservable = 19;

// The main player's record after a prestige sync: observers and its plate follow.
GeBaseInfoData* PrestigeRecord() { return FindBaseInfoData(GetMainPlayerId()); }
// Called after the record is written, so observers and the name plate read the new values.
void PrestigeSynced() {
  AxObservableProxy(kPrestigeObservable).Notify();
  RefreshStateName(GetMainPlayerId());
}
// Camps count from 1, so 0 and kCampCount + 1 are both refused. The test is made on the signed
// value, before callers cast it: -1 as uint32_t would be 4294967295.
bool IsCampIndex(int32_t camp) { return camp >= 1 && camp <= int32_t(GeBaseInfoData::kCampCount); }
}  // namespace

void On_SCENE_MSGID_PRESTIGE_STATE_SYNC(const void* body, int length) {
  const NetMsgBody in(body, length);
  GeBaseInfoData* info = PrestigeRecord();
  // The length test stands before the camp index is read, so a short body is dropped without being
  // looked at.
  if (!info || !in.Has(0, sizeof(PRESTIGE_STATE_SYNC)) || !IsCampIndex(in.I32(0))) return;
  info->SetPrestigeState(uint32_t(in.I32(0)), in.U8(4));
  PrestigeSynced();
}

void On_SCENE_MSGID_PRESTIGE_VALUE_SYNC(const void* body, int length) {
  const NetMsgBody in(body, length);
  GeBaseInfoData* info = PrestigeRecord();
  if (!info || !in.Has(0, sizeof(PRESTIGE_VALUE_SYNC)) || !IsCampIndex(in.I32(0))) return;
  info->SetPrestigeValues(uint32_t(in.I32(0)), in.I32(4), in.I32(8));
  PrestigeSynced();
}

void On_SCENE_MSGID_PRESTIGE_FULL_SYNC(const void* body, int length) {
  const NetMsgBody in(body, length);
  GeBaseInfoData* info = PrestigeRecord();
  std::array<GeBaseInfoData::PrestigeEntry, GeBaseInfoData::kCampCount> entries{};
  // The entries are read into a local array and stored only when the whole read succeeds, so a bad
  // message leaves the old prestige intact. The length test comes first, ahead of the use of the
  // raw body and the cast of its length.
  if (!info || !in.Has(0, sizeof(PRESTIGE_FULL_SYNC)) ||
      !GeBaseInfoData::ReadPrestigeEntries(static_cast<const uint8_t*>(body), size_t(length), entries))
    return;
  info->SetPrestigeAll(entries);
  PrestigeSynced();
}

// Each handler goes into the in-game table under the message id it is named after; a new handler
// in this group needs its line here to be reached.
void BindUnitStateHandlers(NetSystem& net) {
  net.BindHandler(NetSystem::kGameTable, SCENE_MSGID_PRESTIGE_STATE_SYNC, &On_SCENE_MSGID_PRESTIGE_STATE_SYNC);
  net.BindHandler(NetSystem::kGameTable, SCENE_MSGID_PRESTIGE_VALUE_SYNC, &On_SCENE_MSGID_PRESTIGE_VALUE_SYNC);
  net.BindHandler(NetSystem::kGameTable, SCENE_MSGID_PRESTIGE_FULL_SYNC, &On_SCENE_MSGID_PRESTIGE_FULL_SYNC);
  net.BindHandler(NetSystem::kGameTable, SCENE_MSGID_BC_SPLIT_ACTOR_STATE, &On_SCENE_MSGID_BC_SPLIT_ACTOR_STATE);
  net.BindHandler(NetSystem::kGameTable, SCENE_MSGID_BC_SPLIT_NPC_STATE, &On_SCENE_MSGID_BC_SPLIT_NPC_STATE);
  net.BindHandler(NetSystem::kGameTable, SCENE_MSGID_BC_ENTITY_STATE, &On_SCENE_MSGID_BC_ENTITY_STATE);
  net.BindHandler(NetSystem::kGameTable, SCENE_MSGID_MONSTER_CHANGE_TYPE, &On_SCENE_MSGID_MONSTER_CHANGE_TYPE);
  net.BindHandler(NetSystem::kGameTable, SCENE_MSGID_SWITCH_LOGIC_MAP, &On_SCENE_MSGID_SWITCH_LOGIC_MAP);
  net.BindHandler(NetSystem::kGameTable, SCENE_MSGID_ENTITY_ACTIVATE_RSP, &On_SCENE_MSGID_ENTITY_ACTIVATE_RSP);
  net.BindHandler(NetSystem::kGameTable, SCENE_MSGID_ENTITY_ACTIVATE_READ, &On_SCENE_MSGID_ENTITY_ACTIVATE_READ);
  net.BindHandler(NetSystem::kGameTable, SCENE_MSGID_GAMEPLAY_NOTIFY_CLIENT, &On_SCENE_MSGID_GAMEPLAY_NOTIFY_CLIENT);
}
