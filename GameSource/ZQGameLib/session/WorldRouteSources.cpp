/*
 * Answers the route searches' questions about the local player and the world through a table of
 * plain functions. MakeWorldRouteHooks fills that table. The functions keep no state of their own
 * and look their data up again on each call, so the hooks can be made before the player's records
 * exist.
 */
#include "GameSource/ZQGameLib/session/WorldRouteSources.h"

#include "GameSource/ZQGameLib/items/AxLocalGoods.h"
#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "GameSource/ZQGameLib/navigation/WorldRouteTable.h"
#include "GameSource/ZQGameLib/quests/AxQuestManagers.h"
#include "GameSource/ZQGameLib/session/MainWorld.h"
#include "GameSource/ZQGameLib/spells/AxSpellManagers.h"
#include "GameSource/ZQGameLib/tables/GeBaseInfoData.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "GameSource/ZQGameLib/tables/GeItemContainerData.h"
#include "GameSource/ZQGameLib/tables/GeNpcFuncTables.h"

namespace {
constexpr int32_t kFirstTeleportSlot = 20;
constexpr int32_t kLastTeleportSlot = 155;

// When the player has no base data the result is false and speed keeps the caller's value.
bool PlayerMoveSpeed(float& speed) {
  const GeBaseInfoData* base = FindBaseInfoData(GetMainPlayerId());
  if (!base) return false;
  speed = static_cast<float>(base->GetMoveSpeed());
  return true;
}

// Appends to out without clearing it; without a bag nothing is added.
void CollectTeleportGoods(std::vector<TeleportItemEntry>& out) {
  const GeInfoDataBase* bag = FindContainerData(GetMainPlayerId());
  if (!bag) return;
  // Both ends count, so 136 slots are looked at.
  for (int32_t slot = kFirstTeleportSlot; slot <= kLastTeleportSlot; ++slot) {
    // Positioning goods carry their destination in their record.
    const auto* goods = ZQItemCast<AxPositionGoods>(bag->GetItemAt(slot));
    // Other goods fail the cast, and map id 0 stands for no destination; both are left out.
    if (!goods || goods->GetPro().map_id == 0) continue;
    TeleportItemEntry entry;
    entry.map = int32_t(goods->GetPro().map_id);
    entry.x = int32_t(goods->GetPro().pos_x);
    entry.y = int32_t(goods->GetPro().pos_y);
    entry.slot = slot;
    entry.templateId = goods->GetTableId();
    out.push_back(entry);
  }
}

bool IsCampRelationBelow(int32_t level, uint64_t id) {
  const MainWorldState* world = MainWorldState::Instance();
  const GameSkillTest* test = world ? world->GetSkillTest() : nullptr;
  return test && test->IsCampRelationBelow(level, id);
}

// Gives -1 without a function manager, 1 when the function has no row or the table is not loaded,
// since there is then no condition to fail, and otherwise 1 or 0 from the manager's check.
int32_t NpcFunctionConditions(int32_t functionId) {
  AxNPCFuncManager* functions = GetNpcFuncManager();
  if (!functions) return -1;
  const GeDataNPCFuncTreeTable* table = FindStoredTable<GeDataNPCFuncTreeTable>();
  const tagNPC_FUNC_TREE_CFG* record = table ? table->FindRow(functionId) : nullptr;
  if (!record) return 1;
  return functions->CheckFuncConditions(functionId) ? 1 : 0;
}
}  // namespace

WorldRouteHooks MakeWorldRouteHooks() {
  WorldRouteHooks hooks;
  hooks.playerMoveSpeed = &PlayerMoveSpeed;
  hooks.collectTeleportItems = &CollectTeleportGoods;
  hooks.findNpcInView = [](int32_t templateId) { return FindNpcIdByType(templateId); };
  hooks.isCampRelationBelow = &IsCampRelationBelow;
  hooks.npcFunctionConditions = &NpcFunctionConditions;
  return hooks;
}
