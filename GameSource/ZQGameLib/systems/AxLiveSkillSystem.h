// Live skills and crafting with the server: the live-skill synchronisation (2201) into the
// player's AxLiveSpellData with its level-up notices, the craft (2196) and learn (2203) answers
// handed to the scripts, and the craft (2195) and learn (2202) requests.
#pragma once
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "GameSource/ZQGameLib/tables/AxCraftTables.h"

class NetSystem;

// What the synchronisation asks of the floors above (installed by the game module).
struct LiveSkillHooks {
  // True when the main layer has its skill panel (the level-up check runs only then).
  bool (*hasSkillPanel)() = nullptr;
  // Puts a newly learned live skill onto the skill panel's live-skill slots.
  void (*addLiveSkill)(int32_t skillType) = nullptr;
  // Refreshes every bag item and notifies the live-skill observers (observable 22).
  void (*afterSync)() = nullptr;
};
void SetLiveSkillHooks(const LiveSkillHooks& hooks);

// The handlers of 2201, 2196 and 2203, called with the message body.
void OnCraftSkillSync(const void* body, int length);
void OnCraftRsp(const void* body, int length);
void OnCraftSkillRsp(const void* body, int length);
void BindLiveSkillHandlers(NetSystem& net);

// Craft request results.
enum : int32_t {
  AX_CRAFT_SENT = 0,
  AX_CRAFT_ITEM_SHORT = 1,
  AX_CRAFT_NO_DATA = 2,
  AX_CRAFT_TOO_MANY_SLOTS = 3,
  AX_CRAFT_NO_RECIPE = 4,
};

struct CraftRequestLimits {
  static constexpr size_t kRecordSize = 400;
  static constexpr uint32_t kMaxMaterials = 32;  // CRAFT_MAX_INPUT_ITEM
  static constexpr int32_t kGoodsBagType = 2;    // E_BAG_TYPE_ITEM
  static constexpr size_t kLearnRecordSize = 19;
};

// Sends one craft of the recipe with the (item id, count) pairs gathered from the goods bag,
// stack by stack in slot order; pairs with an id or count of 0 are left out. Nothing is sent
// unless every pair is covered within 31 stacks; AX_CRAFT_NO_DATA when the network layer does not
// take the message.
int32_t SendCraftRequest(const std::vector<std::pair<uint32_t, uint32_t>>& pairs, int32_t recipeId);
// The player's level and mastery of the request's skill, matched against table 193, then sent.
int32_t AxSendCraftPhyReq(AxCraftPhyReq request);
int32_t AxSendCraftEngReq(AxCraftEngReq request);
// Learns, raises or forgets a live skill (2202): request type 1 the player's, 2 the family's.
void AxSendLearnLiveSkill(uint32_t skillId, uint32_t requestType, uint32_t source, bool forget, uint64_t npcId,
                          uint32_t npcFunctionId);

// The player's live-skill level and mastery, for the match and set queries; false without data
// or a valid skill.
bool GetPlayerLiveSkill(uint32_t skillType, int32_t& level, int32_t& mastery);
