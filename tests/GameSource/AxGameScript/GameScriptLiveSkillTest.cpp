// The live-skill functions as scripts reach them: every query's empty answer without its table
// or the player's live skills, and the same queries over a synced skill and the recipe table.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "GameSource/AxGameScript/AxScriptsManager.h"
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "engine/modules/GeScriptModule.h"
#include "tests/GameSource/ZQGameLib/tables/LiveSkillRecords.h"
#include "tests/support/EngineMemory.h"
#include "tests/support/LuaEval.h"
#include "tests/support/MemoryFileSource.h"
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

// Band 1 spans energy product levels 10 to 20; band 2's bounds fail to answer.
const char* const kCraftBandBooter =
    "function AxGetEngProductLevel_Low(band) if band == 1 then return 10 end error('no band') end\n"
    "function AxGetEngProductLevel_Hi(band) if band == 1 then return 20 end error('no band') end\n";

// The level-up steps, the recipe sets and the recipe lists of skill 1 as a craft panel reads them.
const char* const kCraftSetQueries =
    "local G = GameScript\n"
    "local function briefs(g) local t = {} for i = 0, g:GetSize() - 1 do local b = g:GetAt(i)"
    " t[#t + 1] = b:GetRecipeId() .. ':' .. b:GetRecipeMinLevel() end"
    " t[#t + 1] = tostring(g:GetAt(g:GetSize()):IsValid()) return table.concat(t, ' ') end\n"
    "local a, f = G.AxQueryActorSkillLvUpRequir(1, 3, 1), G.AxQueryFamilySkillLvUpRequir(1, 3)\n"
    "local p, e, bad = G.QueryCraftPhy(500, 1), G.QueryCraftEng(1, 1), G.QueryCraftEng(2, 1)\n"
    "local u = G.QueryCraftUnLearnedRecipes(1, 1)\n"
    "local l = G.QueryCraftLearnedRecipes(1, 0, 3)\n"
    "return table.concat({tostring(a:IsValid()), a:GetCurrentLevel(), a:GetActorMinLevel(), a:GetCost(1):GetMoneyNum(),"
    " tostring(a:GetCost(3):IsValid()), tostring(G.AxQueryActorSkillLvUpRequir(1, 3, 2):IsValid()),"
    " tostring(f:IsValid()), f:GetFamilyMinLevel(), f:GetCostAt(2), f:GetCostAt(-1),"
    " p:GetErrorCode(), p:GetRecipeId(), p:GetMetalSize(), p:GetMetalAt(0).m_uiItemNum, p:GetStoneAt(0).m_uiItemTypeId,"
    " tostring(e:IsValid()), e:GetRecipeId(), e:GetStuffAt(0).m_uiItemTypeId, e:GetElementAt(0).m_uiItemTypeId,"
    " tostring(bad:IsValid()), briefs(u), briefs(l)}, ',')";

void PutCraftMaterial(rbin::RbinTableWriter& w, size_t row, int slot, int32_t stuffType, int32_t item, int32_t count) {
  w.PutI32(row, uint32_t(104 + 20 * slot + 4), stuffType);
  w.PutI32(row, uint32_t(104 + 20 * slot + 8), item);
  w.PutI32(row, uint32_t(104 + 20 * slot + 12), count);
}

}  // namespace

TEST(GameScriptLiveSkillSets, LevelUpStepsRecipeSetsAndListsFollowTablesAndSyncedSkill) {
  constexpr uint64_t kCraftSetPlayer = 0x78;
  StartEngineMemory();
  MemoryFileSource::Mounted()->Clear();
  MemoryFileSource::Mounted()->Put("GameBooter.lua", kCraftBandBooter);
  ASSERT_TRUE(AxScriptsManager::StartInstance());
  lua_State* L = GeScriptModuleLuaImpl::Peek()->GetLuaState();
  ASSERT_NE(L, nullptr);
  SetTestMainPlayerId(kCraftSetPlayer);
  tabletest::StoredTables tables;
  // (offset, value): skill 1, position 1, level 3, actor level 20, cost 1's money 1000; the
  // family step from level 3 at family level 4 with costs 7, 0, 9.
  const std::pair<int, int> kActorStep[] = {{0, 1}, {4, 1}, {8, 3}, {20, 20}, {24 + 28 + 4, 1000}};
  const std::pair<int, int> kFamilyStep[] = {{0, 1}, {4, 3}, {8, 4}, {16, 7}, {24, 9}};

  struct Stage {
    const char* what;
    const char* expected;
  };
  const Stage stages[] = {
      {"no tables", "ok:false,0,0,0,false,false,false,0,0,0,1,0,0,0,0,false,0,0,0,false,false,false"},
      {"tables without the player's skills",
       "ok:true,3,20,1000,false,false,true,4,9,0,1,0,0,0,0,false,0,0,0,false,5:2 6:5 false,8:1 5:2 false"},
      {"synced skill 1 at level 3, mastery 40",
       "ok:true,3,20,1000,false,false,true,4,9,0,0,5,1,3,600,true,8,800,810,false,5:2 6:5 false,8:1 5:2 false"},
  };
  for (const Stage& stage : stages) {
    SCOPED_TRACE(stage.what);
    if (&stage == &stages[1]) {
      auto recipes = tabletest::StoredTables::Writer<CraftRecipeTable>();
      for (auto [id, level] : {std::pair{5, 2}, std::pair{6, 5}}) {
        const size_t r = recipes.AddRecord();
        recipes.PutI32(r, 0, id);
        recipes.PutI32(r, 8, 1);
        recipes.PutI32(r, 48, level);
        PutCraftMaterial(recipes, r, 0, AXE_ENM_CRAFT_ITEM_PHY_RECIPE, 500, 1);
        PutCraftMaterial(recipes, r, 1, AXE_ENM_CRAFT_ITEM_PHY_JOB, 600, 2);
        PutCraftMaterial(recipes, r, 2, AXE_ENM_CRAFT_ITEM_PHY_METAL, 700, 3);
      }
      const size_t eng = recipes.AddRecord();
      recipes.PutI32(eng, 0, 8);
      recipes.PutI32(eng, 8, 1);
      recipes.PutI32(eng, 48, 1);
      PutCraftMaterial(recipes, eng, 0, AXE_ENM_CRAFT_ITEM_ENG, 800, 4);
      PutCraftMaterial(recipes, eng, 1, AXE_ENM_CRAFT_ITEM_ENG_ELEMENT, 810, 1);
      recipes.PutI32(eng, 268, 15);
      tables.Load<CraftRecipeTable>(recipes);
      auto actor = tabletest::StoredTables::Writer<CraftSkillActorUpdateCfgTable>();
      const size_t a = actor.AddRecord();
      for (auto [at, value] : kActorStep) actor.PutI32(a, uint32_t(at), value);
      tables.Load<CraftSkillActorUpdateCfgTable>(actor);
      auto family = tabletest::StoredTables::Writer<CraftSkillFamilyUpdateCfgTable>();
      const size_t f = family.AddRecord();
      for (auto [at, value] : kFamilyStep) family.PutI32(f, uint32_t(at), value);
      tables.Load<CraftSkillFamilyUpdateCfgTable>(family);
    }
    if (&stage == &stages[2]) {
      const auto record = tabletest::LiveSkillRecord({{1, 3, 40}});
      GetOrCreateLiveSpellData(kCraftSetPlayer)->SetRecord(record.data(), record.size());
    }
    EXPECT_EQ(LuaEvalOn(L, kCraftSetQueries), stage.expected);
  }
  SetTestMainPlayerId(0);
  GeScriptModuleLuaImpl::DestroyInstance();
}
