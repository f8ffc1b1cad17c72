// The family's totems: the two totem rows of the main player's family record, the totem NPCs'
// static data and the experience they share, told to the scripts by events.
#include <algorithm>
#include <cstring>

#include "GameSource/ZQGameLib/common/GameInterface.h"
#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "GameSource/ZQGameLib/social/FamilySystem.h"
#include "GameSource/ZQGameLib/social/FamilyWorldHooks.h"
#include "GameSource/ZQGameLib/social/RelationSystem.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "GameSource/ZQGameLib/tables/GeFamilyData.h"
#include "engine/modules/GeLuaCall.h"
#include "engine/util/GeLittleEndian.h"
#include "net/NetMsgBody.h"

namespace {
// Holds the one set of world hooks shared by the functions below. Each hook is tested for null
// before it is called here, so an unset hook drops its own step.
FamilyWorldHooks g_familyWorldHooks;
}  // namespace

// Replaces the whole set at once; a hook left empty in the new set is no longer called, even if
// the old set had it.
void SetFamilyWorldHooks(const FamilyWorldHooks& hooks) { g_familyWorldHooks = hooks; }
const FamilyWorldHooks& GetFamilyWorldHooks() { return g_familyWorldHooks; }

namespace {
constexpr size_t kTotemRowSize = 48;  // FAMILY_TOTEM_INFO
// The rows lie back to back, and both messages and the family record use this same layout, so a
// block can be copied without conversion.
constexpr size_t kTotemRowsSize = FAMILY_TOTEM_MAX * kTotemRowSize;
// The 4-byte index of the changed totem comes first, which is why the rows start at byte 4.
constexpr size_t kBcCurrentIndex = 0, kBcRows = 4;  // FAMILY_TOTEM_BC
constexpr int32_t kWorldMapPanel = 10;
// STATIC_NPC_SYNC_DATA: is_totem, then family_totem {family_rid, family_level, kill_monster_num,
// kill_percentage, actived}.
constexpr size_t kIsTotem = GeNPCData::kTotemFlagAt, kTotemFamily = 32, kTotemLevel = 40, kKillPercentage = 48,
                 kActived = 52;
// FAMILY_TOTEM_EXP_DISTRIBUTE: npc_rid, actor_num, actor_exp x 100, actor_rid x 100.
constexpr size_t kExpNpc = 0, kExpCount = 8, kExpAmounts = 12, kExpActors = 412;

// An id argument of an event; the id must outlive the call.
GeLuaCopy<AxIdType> TotemIdArg(const AxIdType& id) { return GeLuaCopy<AxIdType>{id, "struct AxIdType *"}; }
}  // namespace

// Decodes one little-endian row. The caller must supply at least 40 readable bytes; the last 8 of
// the 48 are not read.
LUA_FAMILY_TOTEM_INFO LUA_FAMILY_TOTEM_INFO::FromRow(const uint8_t* row) {
  LUA_FAMILY_TOTEM_INFO info;
  info.iMap_id = GetLeI32(row, 0);
  info.iMap_index = GetLeI32(row, 4);
  info.ullInstance_rid = AxIdType(GetLeU32(row, 8), GetLeU32(row, 12));
  info.iPos_x = GetLeI32(row, 16);
  info.iPos_y = GetLeI32(row, 20);
  info.dwCd_time = GetLeI32(row, 24);
  info.dwReset_time = GetLeI32(row, 28);
  info.dwCreate_time = GetLeI32(row, 32);
  info.iLearned = GetLeI32(row, 36);
  return info;
}

// Decodes the row from the stored record on every call, so the result reflects the last
// SetTotemInfo. A missing record or a slot out of range gives a default-constructed info. Slot 1,
// for example, starts 48 bytes after family_block::kTotem.
LUA_FAMILY_TOTEM_INFO FamilySystem::GetFamilyTotem(int32_t slot) {
  const GeFamilyData* family = FindFamilyData(GetMainPlayerId());
  if (!family || slot < 0 || slot >= FAMILY_TOTEM_MAX) return LUA_FAMILY_TOTEM_INFO();
  return LUA_FAMILY_TOTEM_INFO::FromRow(family->GetBlock() + family_block::kTotem + size_t(slot) * kTotemRowSize);
}

void FamilySystem::OnTotemInfoRsp(const NetMsgBody& body) {
  m_received.Take("FamilySystem::OnTotemInfoRsp", body);
  const uint64_t self = GetMainPlayerId();
  // This reply may create the family record, while OnBcTotemInfo only updates one that exists.
  // With a player id of 0 nothing is stored.
  if (GeFamilyData* family = self ? GetOrCreateFamilyData(self) : nullptr) {
    uint8_t rows[kTotemRowsSize] = {};
    body.Copy(0, rows, sizeof rows);
    family->SetTotemInfo(rows, sizeof rows);
  }
  // -1 means that nobody waits for a totem's place, so the reply only refreshes the record.
  if (iPendingTotemIndex == -1) return;
  const LUA_FAMILY_TOTEM_INFO totem = GetFamilyTotem(iPendingTotemIndex);
  // Cleared before any of the exits below, so one request opens the map or shows the text at most
  // once.
  iPendingTotemIndex = -1;
  GameInterface& ui = GetGameInterface();
  // A map id of 0 or -1 counts as a totem without a place and leads to the text instead of the
  // map.
  if (totem.iMap_id != 0 && totem.iMap_id != -1) {
    if (!ui.HasGamePanel(kWorldMapPanel)) return;
    ui.SetGamePanelVisible(kWorldMapPanel, 1);
    if (const auto open = GetFamilyWorldHooks().openWorldMapAt) open(totem.iMap_id);
  } else if (const auto show = GetSocialWorldHooks().showTextByKey) {
    show(kTextCategory, "FAMILY_TOTEM_NO_PLACE", nullptr, 0);
  }
}

void FamilySystem::OnBcTotemInfo(const NetMsgBody& body) {
  m_received.Take("FamilySystem::OnBcTotemInfo", body);
  GeFamilyData* family = FindFamilyData(GetMainPlayerId());
  if (!family) return;
  uint8_t rows[kTotemRowsSize] = {};
  body.Copy(kBcRows, rows, sizeof rows);
  // Stored before the slot is checked, so a bad index still updates the rows and only suppresses
  // the event. GetFamilyTotem below reads these new rows back.
  family->SetTotemInfo(rows, sizeof rows);
  const int32_t slot = body.I32(kBcCurrentIndex);
  if (slot < 0 || slot >= FAMILY_TOTEM_MAX) return;
  const LUA_FAMILY_TOTEM_INFO t = GetFamilyTotem(slot);
  GeLuaCall("FireEvent").Invoke(nullptr, nullptr, "FamilyInsertTotemSuccess", slot, t.iMap_id, t.iMap_index, t.iPos_x,
                                t.iPos_y);
}

void FamilySystem::OnBcSplitNpcState(uint64_t npcId) {
  const GeNPCData* npc = FindNPCData(npcId);
  if (!npc) return;
  const FamilyWorldHooks& hooks = GetFamilyWorldHooks();
  if (hooks.hasNpcCharacter && hooks.refreshNpcCharacter && hooks.hasNpcCharacter(npcId)) hooks.refreshNpcCharacter(npcId);
  const AxIdType npcArg = AxIdType::FromValue(npcId), familyArg = AxIdType::FromValue(npc->GetStateU64(kTotemFamily));
  GeLuaCall("FireEvent").Invoke(nullptr, nullptr, "FamilyTotemAddEvent", TotemIdArg(npcArg), TotemIdArg(familyArg),
                                int32_t(npc->GetStateU32(kTotemLevel)), npc->GetStateU32(kActived) == 1);
  GeLuaCall("FireEvent").Invoke(nullptr, nullptr, "FamilyTotemActiveChangeEvent", TotemIdArg(npcArg), true,
                                int32_t(npc->GetStateU32(kKillPercentage)));
}

// Compares the NPC's current state with the previous state block and fires at most one event. NPCs
// without a character in the world are skipped, as is everything when the hook is unset.
void FamilySystem::OnTotemChange(uint64_t npcId, const uint8_t* previous, size_t length) {
  const GeNPCData* npc = FindNPCData(npcId);
  const auto hasCharacter = GetFamilyWorldHooks().hasNpcCharacter;
  if (!npc || !hasCharacter || !hasCharacter(npcId)) return;
  // A null or too short previous block reads as 0, so a first non-zero value counts as a change.
  const auto before = [&](size_t at) { return previous && at + 4 <= length ? GetLeI32(previous, at) : 0; };
  const int32_t actived = int32_t(npc->GetStateU32(kActived)), share = int32_t(npc->GetStateU32(kKillPercentage));
  const AxIdType npcArg = AxIdType::FromValue(npcId);
  // Activation takes precedence and carries the percentage along. Going from actived 0, share 0 to
  // 1 and 30 fires only the active event, with true and 30; a later 30 to 45 fires the kill event
  // with 45.
  if (actived != before(kActived))
    GeLuaCall("FireEvent").Invoke(nullptr, nullptr, "FamilyTotemActiveChangeEvent", TotemIdArg(npcArg), actived != 0, share);
  else if (share != before(kKillPercentage))
    GeLuaCall("FireEvent").Invoke(nullptr, nullptr, "FamilyTotemKillChangeEvent", TotemIdArg(npcArg), share);
}

void FamilySystem::OnTotemExpDistribute(const NetMsgBody& body) {
  m_received.Take("FamilySystem::OnTotemExpDistribute", body);
  const AxIdType npcArg = AxIdType::FromValue(body.U64(kExpNpc));
  // The same event that OnTotemChange uses for the kill percentage, here with a fixed 100 and sent
  // ahead of the experience shares.
  GeLuaCall("FireEvent").Invoke(nullptr, nullptr, "FamilyTotemKillChangeEvent", TotemIdArg(npcArg), 100);
  const FAMILY_TOTEM_EXP_DISTRIBUTE_STRUCT shares = TotemExpShares(body);
  GeLuaCall("FireEvent").Invoke(nullptr, nullptr, "FamilyTotem_ExpDistributeEvent", TotemIdArg(npcArg),
                                GeLuaCopy<FAMILY_TOTEM_EXP_DISTRIBUTE_STRUCT>{shares, "struct FAMILY_TOTEM_EXP_DISTRIBUTE_STRUCT *"});
}

FAMILY_TOTEM_EXP_DISTRIBUTE_STRUCT FamilySystem::TotemExpShares(const NetMsgBody& body) {
  FAMILY_TOTEM_EXP_DISTRIBUTE_STRUCT shares;
  shares.nCount = body.I32(kExpCount);
  // Bounds the loop to the fixed arrays: a negative count copies nothing, and one above kMaxActors
  // stops at kMaxActors.
  const int32_t n = std::clamp(shares.nCount, 0, FAMILY_TOTEM_EXP_DISTRIBUTE_STRUCT::kMaxActors);
  for (int32_t i = 0; i < n; ++i) {
    // Amounts and actor ids are parallel arrays matched by index, with 4-byte and 8-byte entries.
    // For i = 2 the amount is at 12 + 8 = 20 and the actor at 412 + 16 = 428.
    shares.iActor_exp_list[i] = body.I32(kExpAmounts + 4 * size_t(i));
    shares.ullActor_rid_list[i] = body.U64(kExpActors + 8 * size_t(i));
  }
  return shares;
}
