/*
 * Decodes the server's combat messages and turns them into client state and script events. Each
 * handler wraps the raw bytes in a NetMsgBody, reads fields at fixed offsets, writes them to the
 * player's records or managers, then tells the scripts or the interface. Two file-level structs of
 * function pointers, the spell seam and the interface hooks, start out null and are tested before
 * use, so handlers work before the game module installs them. Script events can drop records or
 * characters, so pointers are looked up again after firing one. BindCombatHandlers connects the
 * handlers to their message ids.
 */
#include "GameSource/ZQGameLib/handlers/CombatHandlers.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "GameSource/ZQGameLib/common/GameInterface.h"
#include "GameSource/ZQGameLib/handlers/AxBattleHint.h"
#include "GameSource/ZQGameLib/handlers/GameErrorTexts.h"
#include "GameSource/ZQGameLib/handlers/NetMsgBody.h"
#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "GameSource/ZQGameLib/quests/AxQuestManagers.h"
#include "GameSource/ZQGameLib/social/AxPVPSystem.h"
#include "GameSource/ZQGameLib/session/MainWorld.h"
#include "GameSource/ZQGameLib/session/ZQDataSources.h"
#include "GameSource/ZQGameLib/spells/AxSpellBookData.h"
#include "GameSource/ZQGameLib/spells/USpellManager.h"
#include "GameSource/ZQGameLib/tables/AxSpellTables.h"
#include "GameSource/ZQGameLib/tables/GeBaseInfoData.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "GameSource/ZQGameLib/units/Man.h"
#include "GameSource/ZQGameLib/units/ManPlayer.h"
#include "engine/modules/GeLuaCall.h"
#include "net/NetSystem.h"
#include "zqproto.h"

namespace {

// The handlers read by literal byte offsets, so these sizes are pinned: a changed record stops the
// build instead of silently shifting the reads.
static_assert(sizeof(ACTOR_GAIN_EXP) == 40, "the experience record");
static_assert(sizeof(ACTOR_CD_SYNC_INFO) == 16, "a cool-down entry");
static_assert(sizeof(SCENE_REVIVE_INFO_SYNC) == 18 && sizeof(HLP_DATA_SYNC) == 21, "revive and potion records");

constexpr size_t kCombatCdEntry = sizeof(ACTOR_CD_SYNC_INFO);
constexpr size_t kCombatCdList = offsetof(ACTOR_CD_SYNC, cd_list);
// Upper bound given to Count, so a count word larger than the record's array cannot drive the loop
// past it.
constexpr size_t kCombatCdCapacity = 32;
constexpr size_t kCombatXinfaEntry = sizeof(XINFA_LEVEL_INFO);
constexpr size_t kCombatXinfaList = offsetof(XINFA_INFO, xinfa_list);
constexpr size_t kCombatXinfaCapacity = 32;
constexpr size_t kCombatGmPairs = offsetof(SCENE_GM_SET_PARAM_SYNC, params);
constexpr int32_t kCombatCdSpell = 2, kCombatCdGoods = 3;

// 64-bit values travel to the scripts as AxIdType objects.
GeLuaCopy<AxIdType> CombatIdArg(const AxIdType& id) { return {id, "struct AxIdType *"}; }

// The entry view starts at the entry itself: type at 0, id at 4. The time is passed in because the
// two callers treat zero differently. A type other than 2 or 3 is ignored.
void CombatStartCooldown(ZQGmDSManager& ds, const NetMsgBody& entry, float seconds) {
  const int32_t type = entry.I32(0), id = entry.I32(4);
  if (type == kCombatCdSpell) ds.GetSpellCD().SetGroupCooldown(id, seconds);
  else if (type == kCombatCdGoods) ds.GetGoodsCD().SetGroupCooldown(id, seconds);
}

// The hint takes each 64-bit amount as a low and a high half: a gain of 0x100000002 is passed as
// 2, then 1.
void CombatAddExpHint(uint64_t gain, uint64_t extra) {
  AxBattleHint hint;
  hint.SetExp(uint32_t(gain), uint32_t(gain >> 32), uint32_t(extra), uint32_t(extra >> 32));
  AddBattleHint(hint);
}

// Null for id 0, for an unknown unit and for a unit that is not a Man, so callers need one test
// only.
Man* CombatFindMan(uint64_t id) { return id ? dynamic_cast<Man*>(FindUnitById(id)) : nullptr; }

LearnedSpellSeam g_combatSpellSeam;

}  // namespace

// Replaces the whole set at once; a pointer left null in the new seam switches that operation off.
void SetLearnedSpellSeam(const LearnedSpellSeam& seam) { g_combatSpellSeam = seam; }

// Goes straight to the panel's list, without the shortcut and auto-cast choices PlaceLearnedSpell
// makes. The pointer is tested before the call, as the seam may be unset.
void OfferLearnedSpellToNewObtainBar(int32_t spellId) {
  const LearnedSpellSeam& seam = g_combatSpellSeam;
  if (seam.hasPanel && seam.hasPanel() && seam.addLearned) seam.addLearned(spellId, 0);
}

namespace {
HandlerUiHooks g_handlerUiHooks;
}  // namespace

void SetHandlerUiHooks(const HandlerUiHooks& hooks) { g_handlerUiHooks = hooks; }
// Refers to the live global, so a later SetHandlerUiHooks is visible through a reference obtained
// earlier.
const HandlerUiHooks& GetHandlerUiHooks() { return g_handlerUiHooks; }

// The body is a single entry with no count before it. The time left is raised to at least 0.1, so
// 0 still starts a brief cool-down while 5 stays 5.0.
void On_SYNC_ACTOR_ONE_CD(const void* body, int length) {
  ZQGmDSManager* ds = ZQGmDSManager::GetInstance();
  const NetMsgBody r(body, length);
  if (!ds || r.Size() == 0) return;
  CombatStartCooldown(*ds, r, std::max(float(r.U32(8)), 0.1f));
}

// A full replacement: both stores are cleared first, so a cool-down absent from the message ends.
void On_SYNC_ACTOR_CD(const void* body, int length) {
  ZQGmDSManager* ds = ZQGmDSManager::GetInstance();
  if (!ds) return;
  const NetMsgBody r(body, length);
  ds->GetSpellCD().ClearAll();
  ds->GetGoodsCD().ClearAll();
  const int32_t count = r.I32(0);
  // The sign is tested before widening: -1 turned into uint64_t would be a huge count and be
  // clamped to 32 entries instead of none.
  const size_t n = r.Count(count > 0 ? uint64_t(count) : 0, kCombatCdCapacity, kCombatCdList, kCombatCdEntry);
  for (size_t i = 0; i < n; ++i) {
    const NetMsgBody entry = r.From(kCombatCdList + i * kCombatCdEntry);
    // An entry with nothing left is skipped and stays cleared, unlike the single update, which
    // would start it at 0.1.
    if (const uint32_t left = entry.U32(8)) CombatStartCooldown(*ds, entry, float(left));
  }
}

void On_RSP_XINFA_LVLUP(const void* body, int length) {
  const NetMsgBody r(body, length);
  if (r.Size() == 0) return;
  // A nonzero result at offset 4 shows its error text; only zero reaches the success event, with
  // the word at offset 0.
  if (const int32_t ret = r.I32(4)) ShowGameErrorInfoNoArgs(-1, ret);
  else GeFireScriptEvent("XinfaLevelupSuccess", r.U32(0));
}

void On_SYNC_XINFA_INFO(const void* body, int length) {
  const NetMsgBody r(body, length);
  if (r.Size() == 0) return;
  if (AxPlayerXinfaData* xinfa = GetPlayerXinfaData()) {
    const size_t n = r.Count(r.U32(4), kCombatXinfaCapacity, kCombatXinfaList, kCombatXinfaEntry);
    for (size_t i = 0; i < n; ++i) {
      const size_t at = kCombatXinfaList + i * kCombatXinfaEntry;
      xinfa->SetLevel(int32_t(r.U32(at)), r.I32(at + 4));
    }
  }
  // Fired after the loop so that scripts read the new levels, and also when there is no xinfa
  // store.
  GeFireScriptEvent("XinfaDataSync");
}

// The type byte at 12 leaves the words after it unaligned, at 13 and 17, which ends the record at
// 21 bytes. Type 1 also passes the word at 8; type 2 leaves it out, and other types do nothing.
void On_SYNC_HLP_DATA(const void* body, int length) {
  const NetMsgBody r(body, length);
  if (r.Size() == 0) return;
  const AxIdType target = AxIdType::FromValue(r.U64(0));
  const uint8_t type = r.U8(12);
  if (type == 1)
    GeLuaCall("AxPlayInstantPotionBuff").Invoke(nullptr, nullptr, CombatIdArg(target), r.U32(8), r.U32(13), r.U32(17));
  else if (type == 2)
    GeLuaCall("AxSyncPotionBuff").Invoke(nullptr, nullptr, CombatIdArg(target), r.U32(13), r.U32(17));
}

// Order of work: the general event, the branch for the gain's type, the battle hint unless that
// branch cleared it, the to-do list, and last the level check, which only some messages ask for.
void On_SCENE_MSGID_ACTOR_GAIN_EXP(const void* body, int length) {
  const NetMsgBody r(body, length);
  if (r.Size() == 0) return;
  // ACTOR_GAIN_EXP: gain_value 0, exp_status_flag 8, get_type 12, exp_data 16, extra_exp 24, comp_exp 32.
  const uint64_t gain = r.U64(0), expData = r.U64(16), extra = r.U64(24), comp = r.U64(32);
  const int32_t flags = r.I32(8), getType = r.I32(12);
  const AxIdType gainId = AxIdType::FromValue(gain), compId = AxIdType::FromValue(comp);
  GeFireScriptEvent("MainPlayerGainExp", getType, CombatIdArg(gainId));
  bool hint = true;
  switch (getType) {
    case 1:
      // The kill tracker receives all four amounts for this type, and the common hint below is
      // turned off.
      AxQuestKillTracker::Instance().OnGainExp(expData, gain, comp, extra);
      hint = false;
      break;
    case 16: {
      // The gain is shown as seven equal parts and the division drops the remainder: 100 gives
      // seven hints of 14, 98 in all, while the closing event carries the full 100. The events
      // take only the low 32 bits.
      const uint64_t q = gain / 7, e = extra / 7;
      for (int32_t i = 0; i < 7; ++i) {
        GeFireScriptEvent("ShanghuiExpModified", i, uint32_t(q));
        CombatAddExpHint(q, e);
      }
      GeFireScriptEvent("ShanghuiExpPlayDirectly", uint32_t(gain));
      hint = false;
      break;
    }
    // No further event for this type, but the hint and the to-do list below still apply.
    case 11: break;
    case 9: GeFireScriptEvent("DelayGetExpEvent", CombatIdArg(gainId), CombatIdArg(compId), 1.8); break;
    default:
      GeFireScriptEvent("GetExpEvent", CombatIdArg(gainId), CombatIdArg(compId));
      // A combo reward (COMBO_REWARD): combo_num in the high word of exp_data.
      if (getType == 7)
        AxQuestKillTracker::Instance().AddComboThreshold(0, uint32_t(expData >> 32), int32_t(uint32_t(gain)),
                                                         int32_t(uint32_t(gain >> 32)));
      break;
  }
  // One hint for the whole gain; types 1 and 16 have cleared the flag.
  if (hint) CombatAddExpHint(gain, extra);
  if (AxToDoListMgr* todo = GetToDoListMgr()) todo->OnActorGainExp(gain);
  // Only bit value 2 matters: flags 3 goes on to the level check, flags 1 stops here.
  if (!(flags & 2)) return;
  const uint64_t me = GetMainPlayerId();
  GeBaseInfoData* base = FindBaseInfoData(me);
  GeMainPlayerData* data = FindMainPlayerData(me);
  if (!base || !data) return;
  const int32_t level = base->GetLevel();
  // The stored level remembers the last announcement, so further gains at the same level stay
  // silent and the event fires again only at a higher one.
  if (level > data->GetLevelExpFull()) {
    GeFireScriptEvent("LevelExpFull", level);
    // The event may drop the records.
    if (GeMainPlayerData* again = FindMainPlayerData(me)) again->SetLevelExpFull(level);
  }
}

// Everything hangs on the base record: without one, or with id 0, neither the dying state nor the
// movement is touched.
void On_SCENE_MSGID_BC_UNIT_DEAD(const void* body, int length) {
  const NetMsgBody r(body, length);
  const uint64_t id = r.U64(4);
  GeBaseInfoData* base = id ? FindBaseInfoData(id) : nullptr;
  if (!base) return;
  base->SetDeadFlag(1);
  if (id == GetMainPlayerId())
    if (MainWorldState* world = MainWorldState::Instance()) world->SetMainPlayerDying(true);
  // Pending move changes are dropped so that they are not carried out after the death. The base
  // record is already marked, even if no Man is present for this id.
  if (Man* man = CombatFindMan(id)) man->GetMoveController().ClearMoveChanges();
}

// Puts a unit back in place with the position, hp and mp of the message. The kill entry is removed
// even when the character is not found; the rest needs the character.
void On_SCENE_MSGID_BC_ACTOR_ALIVE(const void* body, int length) {
  const NetMsgBody r(body, length);
  if (r.Size() == 0) return;
  const uint64_t id = r.U64(0);
  const int32_t hp = r.I32(8), mp = r.I32(12);
  const float x = float(r.I32(16)), y = float(r.I32(20));
  SpellKillObjectManager::Instance().Remove(id);
  Man* man = CombatFindMan(id);
  if (!man) return;
  float z = 0.0f;
  // The message carries only x and y, so the height comes from the ground at that point.
  GetGroundHeight(x, y, z);
  man->SetPosition(GePoint3{x, y, z});
  if (GeBaseInfoData* base = FindBaseInfoData(id)) {
    base->SetDeadFlag(0);
    base->SetHp(hp);
    // The guarded value is set to the same hp and any pending hp for the id is dropped, so no
    // amount from before the revival remains beside the new one.
    base->SetGuardedValue(hp);
    AxQuestKillTracker::Instance().DropPendingHp(id);
    base->SetMp(mp);
  }
  man->Revive();
  if (id == GetMainPlayerId()) {
    man->SetShikigamiForm(false);
    // Must follow the base record update above, where the dead flag was cleared and hp restored.
    if (MainWorldState* world = MainWorldState::Instance()) world->RefreshMainPlayerDying();
    if (GetHandlerUiHooks().resetRevivePanel) GetHandlerUiHooks().resetRevivePanel();
    GeFireScriptEvent("MainPlayerRelive");
    // Script handlers may remove the character.
    man = CombatFindMan(id);
    if (!man) return;
  }
  // The man pointer is fresh here for the main player, because it was looked up again after the
  // event. Update comes last, once position, life and name are in place.
  man->SetAlive(true);
  man->UpdateNameFromInfo();
  man->Update(0.0f);
}

void On_SCENE_MSGID_REVIVE_INFO_SYNC(const void* body, int length) {
  const NetMsgBody r(body, length);
  ManPlayer* player = GetMainPlayer();
  // Outside the world there is no one to revive: ignored.
  if (!player || r.Size() == 0) return;
  // Four one-byte options sit at 4 to 7. The flags at 8 and 9 are merged: either one being nonzero
  // gives true. The last word starts at 14 and ends the 18-byte record.
  const uint8_t options[4] = {r.U8(4), r.U8(5), r.U8(6), r.U8(7)};
  player->SetReviveInfo(options, r.U8(8) || r.U8(9), int32_t(r.U32(0)), int32_t(r.U32(14)));
}

// The body is not read; the level comes from the player's own record, and without that record no
// event is fired.
void On_SCENE_MSGID_LEVEL_LIMIT_REACH_NOTIFY(const void*, int) {
  if (const GeBaseInfoData* base = FindBaseInfoData(GetMainPlayerId())) GeFireScriptEvent("LevelupLimited", int32_t(base->GetLevel()), true);
}

void On_SCENE_MSGID_QUERY_EXTRA_EXP_RSP(const void* body, int length) {
  const NetMsgBody r(body, length);
  // A nonzero result is dropped without a notice, so the panel is shown only for a successful
  // query.
  if (r.Size() == 0 || r.I32(0) != 0) return;
  if (GetHandlerUiHooks().showDoubleExp) GetHandlerUiHooks().showDoubleExp(r.I32(8), r.I32(12));
}

void On_SCENE_MSGID_WEAK_PROTECT_ACTOR_SYNC(const void* body, int length) {
  const NetMsgBody r(body, length);
  if (GeMainPlayerData* data = FindMainPlayerData(GetMainPlayerId())) data->SetWeakProtectRate(r.I32(0), r.I32(4));
  // Called even when there is no record to store the rate in.
  GeLuaCall("AxUpdateGameExp").Call();
}

void On_SCENE_MSGID_GM_SET_PARAM_SYNC(const void* body, int length) {
  const NetMsgBody r(body, length);
  const int32_t num = r.I32(0);
  // The capacity is 1, so at most one pair is taken: a count of 3 still fires one event, and a
  // negative count fires none.
  const size_t n = r.Count(num > 0 ? uint64_t(num) : 0, 1, kCombatGmPairs, 8);
  for (size_t i = 0; i < n; ++i) GeFireScriptEvent("GrayControlChange", r.I32(kCombatGmPairs + i * 8), r.I32(kCombatGmPairs + i * 8 + 4));
}

namespace {
// SCENE_ACTOR_ATTR_UPDATE: action_type at 0, the 63 values at 72.
constexpr size_t kCombatAttrValues = 72;

// Maps the update's action to the hint kind. Action 5 becomes 6, the other listed ones keep their
// number, and the rest, 6 included, give -1, which means no hints.
int32_t CombatHintKindOf(int32_t action) {
  switch (action) {
    case 0: case 1: case 2: case 3: case 4: case 7: case 8: return action;
    case 5: return 6;
    default: return -1;
  }
}
}  // namespace

// Compares the message with the stored values, so it has to run before they are overwritten.
void ShowAttrChangeHints(const void* body, int length) {
  const NetMsgBody r(body, length);
  const int32_t kind = CombatHintKindOf(r.I32(0));
  if (kind < 0) return;
  const uint64_t me = GetMainPlayerId();
  for (int32_t i = 0; i < GeFightData::kAttributeCount; ++i) {
    // The events may drop the record.
    GeFightData* fight = GetOrCreateFightData(me);
    if (!fight) return;
    const int32_t now = r.I32(kCombatAttrValues + size_t(i) * 4), old = fight->GetAttribute(i);
    // The subtraction is done unsigned because a signed one could overflow: from 1 to -2147483648
    // wraps to 2147483647.
    if (now != old) GeFireScriptEvent("AttrChangeHint", kind, i, int32_t(uint32_t(now) - uint32_t(old)));
  }
}

// Hints first, while the old values are still there. The record is looked up after them because
// their events may drop it. The values are stored whatever the action, including those without
// hints.
void StoreFightAttributes(const void* body, int length) {
  ShowAttrChangeHints(body, length);
  GeFightData* fight = FindFightData(GetMainPlayerId());
  if (!fight) return;
  const NetMsgBody r(body, length);
  for (int32_t i = 0; i < GeFightData::kAttributeCount; ++i) fight->SetAttribute(i, r.I32(kCombatAttrValues + size_t(i) * 4));
}

void PlaceLearnedSpell(int32_t spellId) {
  const LearnedSpellSeam& seam = g_combatSpellSeam;
  if (!seam.hasPanel || !seam.hasPanel()) return;
  const AxDataResSpellTable* table = FindStoredTable<AxDataResSpellTable>();
  const tagres_spell* row = table ? table->FindRow(spellId) : nullptr;
  if (row && seam.autoSpell && seam.setAutoSpell) {
    const tagres_spell* held = table->FindRow(seam.autoSpell());
    // A group of 0 or below never matches; otherwise two ungrouped spells would count as the same
    // group and the auto-cast spell would be replaced by an unrelated one. A held spell without a
    // row is left alone.
    if (held && row->groupId > 0 && held->groupId == row->groupId) seam.setAutoSpell(spellId);
  }
  // A row with a shortcut place goes to the bar and is not added to the list, even while the drag
  // function is unset. No table, no row or a place of 0 leads to the list.
  if (row && row->shortcutPlace > 0) {
    if (seam.dragToShortcut) seam.dragToShortcut(spellId, 0);
  } else if (seam.addLearned) {
    seam.addLearned(spellId, 0);
  }
}

// The refusals of a PK mode change, from -47004 up.
constexpr int32_t kPkModeRefusalFirst = -47004;
// Indexed by the distance from the first code, so the order matters: -47004 shows the first text,
// -47003 the second and -47001 the fourth.
constexpr const char* kPkModeRefusals[] = {"副本中不能改变pk模式", "pk值是零", "当前角色的pk值衰减timer已经存在",
                                           "当前等级不能改变pk模式"};

void On_SCENE_MSGID_PK_CHANGE_MODE_RSP(const void* body, int length) {
  const NetMsgBody in(body, length);
  if (!in.Has(0, sizeof(PK_MODE_CHANGE_RSP))) return;
  const int32_t ret = in.I32(0);
  if (ret == 0) {
    // SetPk writes four values together; only the mode is in the message, so the other three are
    // passed back unchanged.
    if (GeBaseInfoData* info = FindBaseInfoData(GetMainPlayerId()))
      info->SetPk(uint8_t(in.I32(16)), info->GetPkValue(), info->GetPkRule(), info->GetPkNameColour());
  } else if (ret >= kPkModeRefusalFirst && ret < kPkModeRefusalFirst + 4) {
    GetGameInterface().ShowScreenNotice(kPkModeRefusals[ret - kPkModeRefusalFirst], 3);
  }
  // Runs after a refusal too, so the display follows the stored mode either way.
  if (AxPVPSystem* pvp = GetPVPSystem()) pvp->RefreshPKModeDisplay();
}

// The nodes are walked with the PVP system's constants, so the record must agree with them in list
// offset, node count and node size.
static_assert(sizeof(PK_RESULT) == AxPVPSystem::kResultListAt + AxPVPSystem::kResultNodes * AxPVPSystem::kResultNodeSize &&
                  offsetof(PK_RESULT, result_lst) == AxPVPSystem::kResultListAt,
              "the PK result");

// Killer and victim are given once, at 0 and 40, each followed by a 32-byte name; the list count
// at 80 comes right after. The nodes then tell what the kill caused.
void On_SCENE_MSGID_PK_RESULT(const void* body, int length) {
  AxPVPSystem* pvp = GetPVPSystem();
  const NetMsgBody in(body, length);
  if (!pvp) return;
  const uint64_t killer = in.U64(0), victim = in.U64(40);
  const std::string killerName = in.Text(8, 32), victimName = in.Text(48, 32);
  const size_t count = in.Count(in.U32(80), AxPVPSystem::kResultNodes, AxPVPSystem::kResultListAt,
                                AxPVPSystem::kResultNodeSize);
  for (size_t i = 0; i < count; ++i) {
    // Byte 0 of a node selects its layout, so the same offset means different fields in different
    // cases: 13 is a 32-bit word for a drop and a 64-bit id for a soul transfer.
    const NetMsgBody node = in.From(AxPVPSystem::kResultListAt + i * AxPVPSystem::kResultNodeSize);
    switch (node.U8(0)) {
      case 1:  // a drop: type 2 destroyed a gem (the original gem's id is the second word of its parameters)
        if (node.U8(21) == 2) pvp->OnPkResult(killer, killerName, victim, victimName, node.U32(26), node.U32(13));
        break;
      case 2:  // absorb_rid, absorb_num, drop_rid, drop_num
        // The node lists the absorbing side first, while the call takes the dropping side first,
        // hence the crossed offsets.
        pvp->OnSoulTransfer(node.U64(13), node.U64(1), node.U32(21), node.U32(9));
        break;
      case 3:
        pvp->OnLegalDefence(node.U64(1), node.U64(9));
        break;
      default:
        break;
    }
  }
}

void On_SCENE_MSGID_KILL(const void* body, int length) {
  const NetMsgBody in(body, length);
  if (!in.Has(0, sizeof(KILL_EVENT_SYNC))) return;
  AxPVPSystem* pvp = GetPVPSystem();
  const uint64_t me = GetMainPlayerId();
  // Without a player id, a zero id in the message would be taken for the main player.
  if (!pvp || me == 0) return;
  const uint64_t killer = in.U64(0), victim = in.U64(8);
  // The killer is tested first, so a message naming the player on both sides counts as a kill.
  // Kills between others are ignored.
  if (killer == me) pvp->OnKill(victim);
  else if (victim == me) pvp->OnKilledBy(killer);
}

// All go in the in-game table. The attribute and learned-spell functions are not bound here; they
// are called by name.
void BindCombatHandlers(NetSystem& net) {
  net.BindHandler(NetSystem::kGameTable, SCENE_MSGID_PK_CHANGE_MODE_RSP, &On_SCENE_MSGID_PK_CHANGE_MODE_RSP);
  net.BindHandler(NetSystem::kGameTable, SCENE_MSGID_PK_RESULT, &On_SCENE_MSGID_PK_RESULT);
  net.BindHandler(NetSystem::kGameTable, SCENE_MSGID_KILL, &On_SCENE_MSGID_KILL);
  net.BindHandler(NetSystem::kGameTable, SYNC_ACTOR_ONE_CD, &On_SYNC_ACTOR_ONE_CD);
  net.BindHandler(NetSystem::kGameTable, SYNC_ACTOR_CD, &On_SYNC_ACTOR_CD);
  net.BindHandler(NetSystem::kGameTable, RSP_XINFA_LVLUP, &On_RSP_XINFA_LVLUP);
  net.BindHandler(NetSystem::kGameTable, SYNC_XINFA_INFO, &On_SYNC_XINFA_INFO);
  net.BindHandler(NetSystem::kGameTable, SYNC_HLP_DATA, &On_SYNC_HLP_DATA);
  net.BindHandler(NetSystem::kGameTable, SCENE_MSGID_ACTOR_GAIN_EXP, &On_SCENE_MSGID_ACTOR_GAIN_EXP);
  net.BindHandler(NetSystem::kGameTable, SCENE_MSGID_BC_UNIT_DEAD, &On_SCENE_MSGID_BC_UNIT_DEAD);
  net.BindHandler(NetSystem::kGameTable, SCENE_MSGID_BC_ACTOR_ALIVE, &On_SCENE_MSGID_BC_ACTOR_ALIVE);
  net.BindHandler(NetSystem::kGameTable, SCENE_MSGID_REVIVE_INFO_SYNC, &On_SCENE_MSGID_REVIVE_INFO_SYNC);
  net.BindHandler(NetSystem::kGameTable, SCENE_MSGID_LEVEL_LIMIT_REACH_NOTIFY, &On_SCENE_MSGID_LEVEL_LIMIT_REACH_NOTIFY);
  net.BindHandler(NetSystem::kGameTable, SCENE_MSGID_QUERY_EXTRA_EXP_RSP, &On_SCENE_MSGID_QUERY_EXTRA_EXP_RSP);
  net.BindHandler(NetSystem::kGameTable, SCENE_MSGID_WEAK_PROTECT_ACTOR_SYNC, &On_SCENE_MSGID_WEAK_PROTECT_ACTOR_SYNC);
  net.BindHandler(NetSystem::kGameTable, SCENE_MSGID_GM_SET_PARAM_SYNC, &On_SCENE_MSGID_GM_SET_PARAM_SYNC);
}
