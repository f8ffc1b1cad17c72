// What the route searches read of the world: speed, teleport goods, NPCs, camp relations and the
// NPC function conditions.
#include <gtest/gtest.h>

#include "GameSource/ZQGameLib/items/AxLocalGoods.h"
#include "tests/support/TestItems.h"
#include "GameSource/ZQGameLib/items/ZQItemManager.h"
#include "GameSource/ZQGameLib/navigation/WorldRouteTable.h"
#include "GameSource/ZQGameLib/session/MainWorld.h"
#include "GameSource/ZQGameLib/session/WorldRouteSources.h"
#include "GameSource/ZQGameLib/tables/GeBagInfoData.h"
#include "GameSource/ZQGameLib/tables/GeBaseInfoData.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "GameSource/ZQGameLib/tables/GeNpcFuncTables.h"
#include "tests/GameSource/ZQGameLib/tables/StoredTables.h"
#include "tests/support/NifEngineFixture.h"

namespace {

// The member setup gives the player id 10, the key under which the test stores the base record and
// the bag. The NPC function manager is left out here, so the hook can first be asked without one.
struct RouteWorld : MainWorldState {
  RouteWorld() {
    m_npcs = new ManMng("npc");
    m_objects = new AxObjectManager();
    m_mainPlayer = static_cast<ManPlayer*>(m_objects->Create(kObjManPlayer));
    m_mainPlayer->SetId(10);
    m_skillTest = new GameSkillTest();
  }
  void AddNpc(uint64_t id, int32_t type) {
    auto* unit = static_cast<::Unit*>(m_objects->Create(kObjManNPC));
    unit->SetId(id);
    unit->SetTypeId(type);
    m_npcs->Add(unit);
  }
  void AddNpcFunctions() { m_npcFuncs = new AxNPCFuncManager(); }
};

// Each query is logged as kind * 1000 + id, so one number shows both: id 12 of kind 0 is logged as
// 12, of kind 1 as 1012. Only id 13 fails.
struct PassingConditions : AxNPCFuncCond {
  std::vector<int32_t> asked;
  bool Check(int32_t kind, int32_t id) override {
    asked.push_back(kind * 1000 + id);
    return id != 13;
  }
};

class WorldRouteSources : public niftest::NifEngineTest {};

TEST_F(WorldRouteSources, AnswerFromTheWorld) {
  tabletest::StoredTables tables;
  RouteWorld world;
  // The hooks are made once, before any record exists, and must read the world at each call: the
  // same hook fails below and then succeeds once the base record is there.
  const WorldRouteHooks hooks = MakeWorldRouteHooks();

  float speed = 0.0f;
  EXPECT_FALSE(hooks.playerMoveSpeed(speed)) << "no base record";
  GetOrCreateBaseInfoData(10)->SetMoveSpeed(321);
  ASSERT_TRUE(hooks.playerMoveSpeed(speed));
  EXPECT_EQ(speed, 321.0f);

  // Teleport goods of slots 20-155 only; goods without a destination and other items are left.
  ZQItemManager items;
  SetItemManager(&items);
  auto* bag = new GeBagInfoData();
  tables.Store().Add(6, 10, bag);
  // Positioning goods 7 lead to map 3 (100, 200); goods 8 is positioning goods without a map.
  const struct {
    // Slots 19 and 156 lie just outside the range, 20 and 155 on its edges. Slots 21 and 22 are
    // inside but hold the wrong goods, so three of the seven entries remain.
    int32_t slot;
    int32_t goods;  // 0: plain goods
  } placed[] = {{19, 7}, {20, 7}, {21, 8}, {22, 0}, {100, 7}, {155, 7}, {156, 7}};
  uint64_t id = 1;
  for (const auto& p : placed) {
    ZQItem* item = nullptr;
    if (p.goods) {
      POSITION_GOODS_PRO pro{};
      pro.map_id = p.goods == 7 ? 3 : 0;
      pro.pos_x = 100;
      pro.pos_y = 200;
      item = new AxPositionGoods(ItemProWriter().TypeId(uint32_t(p.goods)).Guid(id++).Position(pro).Record());
    } else {
      itemtest::ItemParams params;
      params.id = id++;
      item = itemtest::NewTestItem(params);
    }
    item->SetSlot(p.slot);
    bag->SetItem(items.AddItem(item, 0));
  }
  std::vector<TeleportItemEntry> found;
  hooks.collectTeleportItems(found);
  // This has to stop the test on a mismatch, since the loop below indexes the three expected slots
  // by the size of the result.
  ASSERT_EQ(found.size(), 3u);
  const int32_t slots[] = {20, 100, 155};
  for (size_t i = 0; i < found.size(); ++i) {
    EXPECT_EQ(found[i].slot, slots[i]);
    EXPECT_EQ((std::vector<int32_t>{found[i].templateId, found[i].map, found[i].x, found[i].y}),
              (std::vector<int32_t>{7, 3, 100, 200}));
  }
  // The manager is a local object, so the global pointer is withdrawn before it goes out of scope.
  SetItemManager(nullptr);

  world.AddNpc(30, 500);
  // The search goes by type and returns the unit's id; 0 means that no such NPC is in view.
  EXPECT_EQ(hooks.findNpcInView(500), 30u);
  EXPECT_EQ(hooks.findNpcInView(501), 0u);
  world.GetSkillTest()->SetCampRelation(30, 2);
  // The comparison is strict: relation 2 is below 3 but not below 2. Unit 31 has no relation set
  // and still is not below 3.
  EXPECT_TRUE(hooks.isCampRelationBelow(3, 30));
  EXPECT_FALSE(hooks.isCampRelationBelow(2, 30));
  EXPECT_FALSE(hooks.isCampRelationBelow(3, 31)) << "an unknown unit is neutral";

  // The show conditions of the function's record (table 129).
  EXPECT_EQ(hooks.npcFunctionConditions(78), -1) << "no function manager";
  // The hook has three answers: -1 without a manager, 0 when a condition fails and 1 otherwise. A
  // missing table or record counts as passed.
  world.AddNpcFunctions();
  EXPECT_EQ(hooks.npcFunctionConditions(78), 1) << "no table";
  auto w = tabletest::StoredTables::Writer<GeDataNPCFuncTreeTable>();
  const struct {
    int32_t id;
    std::vector<int32_t> conditions;
  } functions[] = {{78, {0, 12, 0, 0, 11}}, {79, {}}, {80, {12, 13}}};
  for (const auto& f : functions) {
    const size_t r = w.AddRecord();
    w.PutI32(r, 0, f.id);
    // The conditions are consecutive 4-byte fields from offset 136, so the fifth one of function
    // 78, the 11, lands at 136 + 16 = 152.
    for (uint32_t k = 0; k < f.conditions.size(); ++k) w.PutI32(r, 136 + 4 * k, f.conditions[k]);
  }
  tables.Load<GeDataNPCFuncTreeTable>(w);
  EXPECT_EQ(hooks.npcFunctionConditions(78), 0) << "the least checker fails conditions";
  EXPECT_EQ(hooks.npcFunctionConditions(79), 1);
  PassingConditions checker;
  GetNpcFuncManager()->SetConditionChecker(&checker);
  EXPECT_EQ(hooks.npcFunctionConditions(78), 1);
  // Zero entries are skipped without asking the checker, and the others are asked in record order
  // with kind 0.
  EXPECT_EQ(checker.asked, (std::vector<int32_t>{12, 11}));
  EXPECT_EQ(hooks.npcFunctionConditions(80), 0);
  EXPECT_EQ(hooks.npcFunctionConditions(81), 1) << "no record";
  // The checker lives on this test's stack, so the manager must let go of it before the test
  // returns.
  GetNpcFuncManager()->SetConditionChecker(nullptr);
}

}  // namespace
