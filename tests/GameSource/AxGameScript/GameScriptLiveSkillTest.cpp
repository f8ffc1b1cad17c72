// The live-skill functions as scripts reach them: every query's empty answer without its table
// or the player's live skills, and the same queries over a synced skill and the recipe table.
#include <gtest/gtest.h>

#include <string>

#include "GameSource/AxGameScript/AxScriptsManager.h"
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "tests/GameSource/ZQGameLib/tables/LiveSkillRecords.h"
#include "tests/support/LuaEval.h"
#include "tests/support/TestMainPlayerId.h"

namespace {

constexpr uint64_t kLiveSkillPlayer = 0x77;

class GameScriptLiveSkill : public ::testing::Test {
protected:
  void SetUp() override {
    SetTestMainPlayerId(kLiveSkillPlayer);
    AxScriptsManager::Instance();
    luaopen_GameScript(s.L());
    ASSERT_EQ(s.Eval("G = GameScript"), "ok:nil");
  }
  void TearDown() override {
    s.FullGc();
    SetTestMainPlayerId(0);
  }
  // The queries a craft panel makes of skill 1 at level 3, in one line.
  std::string Queries() {
    return s.Eval(
        "local r = G.AxCraftPhyReq() r.LiveSkillId = 1 r.DrawingId = 500 r.DrawingNum = 1 r.MetalId = 700 "
        "r.MetalNum = 3 r.StoneId = 600 r.StoneNum = 2 r.StuffNum = 5\n"
        "local key = G.AxGetCraftPhyCost(r)\n"
        "return table.concat({G.AxGetLiveSkillLevel(1), G.AxGetLiveSkillMastery(1), G.AxQueryPhyCreateProductLevel(1, 3),"
        " G.AxQueryPhyNextLevelNeedPoint(1, 3), G.AxGetLiveSkillMaxLevel(1, 0), G.AxGetLiveSkillMaxLevel(1, 2),"
        " tostring(G.AxQueryLiveSkillBin(1):IsValid()), G.AxQueryLiveSkillBin(1):GetSkillName(),"
        " tostring(key:IsValid()), key.iRecipe_id, G.AxSendCraftPhyReq(r), tostring(G.IsCraftRecipeGoods(500)),"
        " tostring(G.QueryEquipIdentify(500):IsValid())}, ',')");
  }
  LuaEvalState s;
};

TEST_F(GameScriptLiveSkill, QueriesAnswerEmptyWithoutTablesAndFollowTheSyncedSkill) {
  tabletest::StoredTables tables;
  EXPECT_EQ(Queries(), "ok:0,0,0,99999,0,0,false,,false,0,2,false,false");

  tabletest::LoadCraftSkills(tables, {{1, 2}});
  auto recipes = tabletest::StoredTables::Writer<CraftRecipeTable>();
  for (auto [id, level, product] : {std::tuple{5, 2, 30}, std::tuple{6, 5, 50}}) {
    const size_t r = recipes.AddRecord();
    recipes.PutI32(r, 0, id);
    recipes.PutI32(r, 8, 1);
    recipes.PutI32(r, 48, level);
    const int32_t mats[3][2] = {{500, 1}, {600, 2}, {700, 3}};
    for (int m = 0; m < 3; ++m) {
      recipes.PutI32(r, uint32_t(104 + 20 * m + 8), mats[m][0]);
      recipes.PutI32(r, uint32_t(104 + 20 * m + 12), mats[m][1]);
    }
    recipes.PutI32(r, 264, product);
  }
  tables.Load<CraftRecipeTable>(recipes);
  auto family = tabletest::StoredTables::Writer<CraftSkillFamilyUpdateCfgTable>();
  for (int32_t level : {1, 2, 3}) {
    const size_t r = family.AddRecord();
    family.PutI32(r, 0, 1);
    family.PutI32(r, 4, level);
  }
  tables.Load<CraftSkillFamilyUpdateCfgTable>(family);
  // Tables without the player's skills: no level, the match finds no data.
  EXPECT_EQ(Queries(), "ok:0,0,30,5,4,2,true,skill,false,0,2,true,false");

  const auto record = tabletest::LiveSkillRecord({{1, 3, 40}});
  GetOrCreateLiveSpellData(kLiveSkillPlayer)->SetRecord(record.data(), record.size());
  // No bag: the request matched recipe 5 (StuffNum is dropped with StuffId 0) but cannot be sent.
  EXPECT_EQ(Queries(), "ok:3,40,30,5,4,2,true,skill,true,5,2,true,false");
}

}  // namespace
