/*
 * Links the player's life skills and crafting between server, stored data and scripts. A skill
 * sync is copied from the message, compared with the stored record to find level rises, stored,
 * and then announced. Craft requests go the other way: the recipe is matched against the stored
 * skill, the materials are gathered from the bag as stacks, and one fixed record is sent. The two
 * answer handlers pass their fields straight to Lua without storing them.
 */
#include "GameSource/ZQGameLib/systems/AxLiveSkillSystem.h"

#include <algorithm>
#include <cstring>

#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "GameSource/ZQGameLib/tables/GeBagInfoData.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "engine/modules/GeLuaCall.h"
#include "net/NetMsgBody.h"
#include "net/NetSystem.h"
#include "zqproto.h"

namespace {

// Empty until SetLiveSkillHooks replaces the whole set, so each hook is tested before it is
// called.
LiveSkillHooks g_liveSkillHooks;

constexpr size_t kSyncRecordAt = offsetof(SCENE_ACTOR_CRAFT_SYNC, craft_skill);
constexpr size_t kSyncLevelUpAt = offsetof(SCENE_ACTOR_CRAFT_SYNC, has_skill_levelup);
static_assert(kSyncLevelUpAt == AxLiveSpellData::kRecordSize, "the level-up flag follows the 312-byte record");
// The stored record is read as raw bytes at these offsets. The assertions stop the build if the
// protocol structures and the reader drift apart.
static_assert(offsetof(ACTOR_CRAFT_SKILL, skill_num) == AxLiveSpellData::kSkillNumAt);
static_assert(offsetof(ACTOR_CRAFT_SKILL, skill_arr) == AxLiveSpellData::kSkillArrAt);
static_assert(sizeof(CRAFT_SKILL) == AxLiveSpellData::kSkillSize);
static_assert(sizeof(CRAFT_REQ) == CraftRequestLimits::kRecordSize);
static_assert(sizeof(CRAFT_SKILL_REQ) == CraftRequestLimits::kLearnRecordSize);

// Before the record is replaced: a skill new at a level above 0 goes onto the skill panel, and
// every rise raises "LiveSkillLevelUp".
void CheckLevelUps(const AxLiveSpellData& old, const uint8_t* record, size_t length) {
  // Without a skill panel nothing is compared, so the level-up events are skipped too.
  if (!g_liveSkillHooks.hasSkillPanel || !g_liveSkillHooks.hasSkillPanel()) return;
  for (const AxLiveSpellData::Entry& e : AxLiveSpellData::ReadEntries(record, length)) {
    const AxSingleLiveSkill held = old.GetLiveSkill(e.type);
    // A skill not held counts as level 0. Going from 0 to 3 adds it to the panel and raises the
    // event with 0 and 3; from 2 to 3 raises only the event; from 3 to 2 does neither.
    const int32_t before = held.bValid ? int32_t(held.m_uiSkillLevel) : 0;
    if (before == 0 && e.level > 0 && g_liveSkillHooks.addLiveSkill) g_liveSkillHooks.addLiveSkill(int32_t(e.type));
    if (before < e.level)
      GeLuaCall("FireEvent").Invoke(nullptr, nullptr, "LiveSkillLevelUp", int32_t(e.type), before, e.level);
  }
}

}  // namespace

void SetLiveSkillHooks(const LiveSkillHooks& hooks) { g_liveSkillHooks = hooks; }

void OnCraftSkillSync(const void* body, int length) {
  const NetMsgBody b(body, length);
  AxLiveSpellData* data = GetOrCreateLiveSpellData(GetMainPlayerId());
  if (!data) return;
  // Entries past the body are not the server's: only those the body holds count.
  uint8_t record[AxLiveSpellData::kRecordSize] = {};
  // A body of 100 bytes gives 100 here, a longer one at most 312. The buffer is zeroed, and this
  // length tells the readers where the real data ends.
  const size_t held = std::min(b.Size(), sizeof record);
  b.Copy(kSyncRecordAt, record, sizeof record);
  // Must run before SetRecord: afterwards the old levels would be gone and no rise could be found.
  if (b.U8(kSyncLevelUpAt) != 0) CheckLevelUps(*data, record, held);
  data->SetRecord(record, held);
  // The hook and the script event come last, so both see the new skills.
  if (g_liveSkillHooks.afterSync) g_liveSkillHooks.afterSync();
  GeLuaCall("FireEvent").CallString("AxNetPlayerCraftSkillSync");
}

void OnCraftRsp(const void* body, int length) {
  const NetMsgBody b(body, length);
  GeLuaCall("AxNetCraftRsp").CallIntInt(b.I32(offsetof(CRAFT_RSP, recipe_id)), b.I32(offsetof(CRAFT_RSP, err_code)));
}

void OnCraftSkillRsp(const void* body, int length) {
  const NetMsgBody b(body, length);
  GeLuaCall("AxNetCraftSkillRsp")
      .Invoke(nullptr, nullptr, uint32_t(b.U8(offsetof(CRAFT_SKILL_RSP, skill_type))),
              uint32_t(b.U8(offsetof(CRAFT_SKILL_RSP, is_forget))), uint32_t(b.U8(offsetof(CRAFT_SKILL_RSP, req_type))),
              b.I32(offsetof(CRAFT_SKILL_RSP, ret)));
}

void BindLiveSkillHandlers(NetSystem& net) {
  const int b = NetSystem::kGameTable;
  // The handlers are plain functions, so no object has to outlive the binding.
  net.BindHandler(b, SCENE_MSGID_CRAFT_SKILL_SYNC, &OnCraftSkillSync);
  net.BindHandler(b, SCENE_MSGID_CRAFT_RSP, &OnCraftRsp);
  net.BindHandler(b, SCENE_MSGID_CRAFT_SKILL_RSP, &OnCraftSkillRsp);
}

bool GetPlayerLiveSkill(uint32_t skillType, int32_t& level, int32_t& mastery) {
  const AxLiveSpellData* data = FindLiveSpellData(GetMainPlayerId());
  const AxSingleLiveSkill skill = data ? data->GetLiveSkill(skillType) : AxSingleLiveSkill();
  // On failure the two outputs are left untouched, so callers set them beforehand. Missing skill
  // data and a skill not learned look the same here.
  if (!skill.bValid) return false;
  level = int32_t(skill.m_uiSkillLevel);
  mastery = int32_t(skill.m_uiSkillExp);
  return true;
}

// Each pair is a goods id and the number needed. The materials are all gathered before the record
// is built, so a shortage of one sends nothing.
int32_t SendCraftRequest(const std::vector<std::pair<uint32_t, uint32_t>>& pairs, int32_t recipeId) {
  const auto* bag = dynamic_cast<const GeBagInfoData*>(FindContainerData(GetMainPlayerId()));
  if (!bag) return AX_CRAFT_NO_DATA;
  std::vector<GeStackRequest::Pick> picks;
  for (const auto& [id, count] : pairs) {
    // An unused optional material arrives as a zero pair and takes no place in the list.
    if (id == 0 || count == 0) continue;
    GeStackRequest request;
    request.goodsId = int32_t(id);
    request.needed = count;
    if (!bag->CollectStacks(request, 0, 0)) return AX_CRAFT_ITEM_SHORT;
    // One material may lie in several stacks, so there can be more picks than pairs.
    picks.insert(picks.end(), request.picks.begin(), request.picks.end());
  }
  // Counts stacks, not kinds of material; a list that reaches the limit exactly is refused as
  // well.
  if (picks.size() >= CraftRequestLimits::kMaxMaterials) return AX_CRAFT_TOO_MANY_SLOTS;
  CRAFT_REQ req;
  // Clears the unused material entries and any padding too, as the whole structure is sent.
  std::memset(&req, 0, sizeof req);
  req.npc_rid = 0;
  req.recipe_id = recipeId;
  req.mats_num = int32_t(picks.size());
  for (size_t i = 0; i < picks.size(); ++i) {
    req.mats_arr[i].bag_type = CraftRequestLimits::kGoodsBagType;
    req.mats_arr[i].bag_slot = picks[i].index;
    req.mats_arr[i].item_num = int32_t(picks[i].count);
  }
  // Sent only when the network layer takes it.
  NetSystem* net = GetNetSystem();
  // A failed send shares its code with a missing bag, so the caller cannot tell them apart.
  if (!net || !net->SendMessage(SCENE_MSGID_CRAFT_REQ, &req, int(sizeof req))) return AX_CRAFT_NO_DATA;
  return AX_CRAFT_SENT;
}

int32_t AxSendCraftPhyReq(AxCraftPhyReq q) {
  const CraftRecipeTable* recipes = FindStoredTable<CraftRecipeTable>();
  if (!recipes) return AX_CRAFT_NO_DATA;
  // An optional stuff without an id must not keep a number, or the recipe match would see a count
  // for nothing. The request is a copy, so the caller's stays as it was.
  if (q.StuffId == 0) q.StuffNum = 0;
  // Tells missing skill data from a missing skill: the first answers no data, the second no recipe
  // below.
  if (!FindLiveSpellData(GetMainPlayerId())) return AX_CRAFT_NO_DATA;
  int32_t level = 0, mastery = 0;
  // The match runs only after the skill was found, since it needs the level and mastery filled in
  // there.
  if (!GetPlayerLiveSkill(q.LiveSkillId, level, mastery) || !recipes->MatchPhyRecipe(q, level, mastery))
    return AX_CRAFT_NO_RECIPE;
  return SendCraftRequest({{q.DrawingId, q.DrawingNum}, {q.MetalId, q.MetalNum}, {q.StoneId, q.StoneNum},
                           {q.StuffId, q.StuffNum}},
                          int32_t(q.ServerRecipeId));
}

int32_t AxSendCraftEngReq(AxCraftEngReq q) {
  const CraftRecipeTable* recipes = FindStoredTable<CraftRecipeTable>();
  if (!recipes) return AX_CRAFT_NO_DATA;
  // The same clean-up for the optional element; the rest follows the order of the function above
  // with two materials instead of four.
  if (q.ElementId == 0) q.ElementNum = 0;
  if (!FindLiveSpellData(GetMainPlayerId())) return AX_CRAFT_NO_DATA;
  int32_t level = 0, mastery = 0;
  if (!GetPlayerLiveSkill(q.LiveSkillId, level, mastery) || !recipes->MatchEngRecipe(q, level, mastery))
    return AX_CRAFT_NO_RECIPE;
  return SendCraftRequest({{q.StuffId, q.StuffNum}, {q.ElementId, q.ElementNum}}, int32_t(q.ServerRecipeId));
}

// Gives no result: without a network object it simply returns, and a failed send is not reported.
// The skill, request type and source are cut to one byte each.
void AxSendLearnLiveSkill(uint32_t skillId, uint32_t requestType, uint32_t source, bool forget, uint64_t npcId,
                          uint32_t npcFunctionId) {
  NetSystem* net = GetNetSystem();
  if (!net) return;
  CRAFT_SKILL_REQ req;
  std::memset(&req, 0, sizeof req);
  req.npc_rid = npcId;
  req.npc_func_tid = int32_t(npcFunctionId);
  req.skill_type = uint8_t(skillId);
  req.is_forget = forget ? 1 : 0;
  req.req_type = uint8_t(requestType);
  // Only the first byte of the request data is used; the clearing above leaves the others zero.
  req.req_data[0] = uint8_t(source);
  net->SendMessage(SCENE_MSGID_CRAFT_SKILL_REQ, &req, int(sizeof req));
}
