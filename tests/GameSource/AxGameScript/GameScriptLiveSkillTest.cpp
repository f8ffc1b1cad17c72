// The live-skill functions as scripts reach them: every query's empty answer without its table
// or the player's live skills, and the same queries over a synced skill and the recipe table.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "GameSource/AxGameScript/AxScriptsManager.h"
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/ZQGameLib/tables/GeFamilyData.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "engine/modules/GeScriptModule.h"
#include "engine/scriptbind/ScriptBindRuntime.h"
#include "lua.h"
#include "tests/GameSource/ZQGameLib/tables/LiveSkillRecords.h"
#include "tests/support/EngineMemory.h"
#include "tests/support/LuaEval.h"
#include "tests/support/MemoryFileSource.h"
#include "tests/support/TestMainPlayerId.h"

namespace {

// Key under which this file's fixture stores all per-player data: the main player id, the
// live-skill record and the family block must use the same number, or the script functions would
// look up a player who has none. The last test, which runs outside the fixture, has its own
// number.
constexpr uint64_t kLiveSkillPlayer = 0x77;

// Runs snippets on a Lua state of its own rather than on the engine script module's state. Tables
// are not loaded here: each test declares its own StoredTables, so a test can first ask its
// questions with nothing loaded.
class GameScriptLiveSkill : public ::testing::Test {
protected:
  void SetUp() override {
    SetTestMainPlayerId(kLiveSkillPlayer);
    AxScriptsManager::Instance();
    luaopen_GameScript(s.L());
    // Makes the module a global, so snippets can say G without a local line of their own. Eval
    // answers "ok:" plus the result, and a chunk that returns nothing gives "ok:nil"; a raised
    // error comes back as "err:" plus its message.
    ASSERT_EQ(s.Eval("G = GameScript"), "ok:nil");
  }
  void TearDown() override {
    // Collects what the snippets left in the Lua state while the player id is still set; only then
    // does the id go back to 0.
    s.FullGc();
    SetTestMainPlayerId(0);
  }
  // The queries a craft panel makes of skill 1 at level 3, in one line.
  std::string Queries() {
    // The request names exactly the three materials the test's recipes ask for: 500 once, 600
    // twice, 700 three times. The answer has thirteen fields: level, mastery, product level, next
    // level needed, maximum without a cap, maximum with cap 2, skill row valid, skill name, recipe
    // key valid, recipe id, send result, whether 500 is recipe goods, and whether it has an
    // identify row.
    return s.Eval(
        "local r = G.AxCraftPhyReq() r.LiveSkillId = 1 r.DrawingId = 500 r.DrawingNum = 1 r.MetalId = 700 "
        "r.MetalNum = 3 r.StoneId = 600 r.StoneNum = 2 r.StuffNum = 5\n"
        "local key = G.AxGetCraftPhyCost(r)\n"
        "return table.concat({G.AxGetLiveSkillLevel(1), G.AxGetLiveSkillMastery(1), G.AxQueryPhyCreateProductLevel(1, 3),"
        " G.AxQueryPhyNextLevelNeedPoint(1, 3), G.AxGetLiveSkillMaxLevel(1, 0), G.AxGetLiveSkillMaxLevel(1, 2),"
        " tostring(G.AxQueryLiveSkillBin(1):IsValid()), tostring(G.AxQueryLiveSkillBin(1):GetSkillName()),"
        " tostring(key:IsValid()), key.iRecipe_id, G.AxSendCraftPhyReq(r), tostring(G.IsCraftRecipeGoods(500)),"
        " tostring(G.QueryEquipIdentify(500):IsValid())}, ',')");
  }
  LuaEvalState s;
};

TEST_F(GameScriptLiveSkill, QueriesAnswerEmptyWithoutTablesAndFollowTheSyncedSkill) {
  tabletest::StoredTables tables;
  // Mostly zeros and false, with two exceptions: the next level needed is 99999 when no recipe can
  // be found, and the send result is 2. That 2 stays the same in all three stages, as the request
  // never gets sent.
  EXPECT_EQ(Queries(), "ok:0,0,0,99999,0,0,false,nil,false,0,2,false,false");

  // Each pair is a skill id and its root type, the number GetSkillRootType gives back.
  tabletest::LoadCraftSkills(tables, {{1, 2}});
  auto recipes = tabletest::StoredTables::Writer<CraftRecipeTable>();
  // Recipe id, skill level it needs, and product level. At level 3 recipe 5 is within reach, so
  // the product level is 30, while recipe 6 is the next one up, so the next level needed is 5.
  for (auto [id, level, product] : {std::tuple{5, 2, 30}, std::tuple{6, 5, 50}}) {
    const size_t r = recipes.AddRecord();
    recipes.PutI32(r, 0, id);
    // Offset 8 holds the skill the recipe belongs to, offset 48 the skill level it needs.
    recipes.PutI32(r, 8, 1);
    recipes.PutI32(r, 48, level);
    const int32_t mats[3][2] = {{500, 1}, {600, 2}, {700, 3}};
    for (int m = 0; m < 3; ++m) {
      // Material entries start at byte 104 and are 20 bytes each, with the item at +8 and the
      // count at +12. For m = 2 that puts item 700 at 152 and its count 3 at 156.
      recipes.PutI32(r, uint32_t(104 + 20 * m + 8), mats[m][0]);
      recipes.PutI32(r, uint32_t(104 + 20 * m + 12), mats[m][1]);
    }
    recipes.PutI32(r, 264, product);
  }
  tables.Load<CraftRecipeTable>(recipes);
  auto family = tabletest::StoredTables::Writer<CraftSkillFamilyUpdateCfgTable>();
  // One row for each level that can be stepped up from. The last row is level 3, so the maximum is
  // 4 without a cap, and 2 when the cap is 2.
  for (int32_t level : {1, 2, 3}) {
    const size_t r = family.AddRecord();
    family.PutI32(r, 0, 1);
    family.PutI32(r, 4, level);
  }
  tables.Load<CraftSkillFamilyUpdateCfgTable>(family);
  // Tables without the player's skills: no level, the match finds no data.
  EXPECT_EQ(Queries(), "ok:0,0,30,5,4,2,true,skill,false,0,2,true,false");

  // Skill, level and mastery: the 3 and 40 that open the last answer. The product and maximum
  // fields do not change, since they come from the tables alone.
  const auto record = tabletest::LiveSkillRecord({{1, 3, 40}});
  GetOrCreateLiveSpellData(kLiveSkillPlayer)->SetRecord(record.data(), record.size());
  // No bag: the request matched recipe 5 (StuffNum is dropped with StuffId 0) but cannot be sent.
  EXPECT_EQ(Queries(), "ok:3,40,30,5,4,2,true,skill,true,5,2,true,false");
}

// The player's and the family's skill lists of skills 1, 2 and 3 (table 192), each entry as
// "type:level/maximum" (the role lists "type:level/maximum/mastery name"), then the entry past the end.
const char* const kSkillLists =
    "local function all(l) local t = {tostring(l:IsValid()), l:GetCount()} for i = 0, l:GetCount() - 1 do"
    " local e = l:GetAt(i) t[#t + 1] = e.m_uiSkillType .. ':' .. e.m_uiSkillLevel .. '/' .. e.m_uiSkillMaxLevel end"
    " t[#t + 1] = tostring(l:GetAt(l:GetCount()).bValid) return table.concat(t, ' ') end\n"
    "local function role(l) local t = {tostring(l:is_valid()), l:get_size()} for i = 0, l:get_size() - 1 do"
    " local e = l:get_at(i) t[#t + 1] = e:get_skill_type_id() .. ':' .. e:get_level() .. '/' .. e:get_max_level() .. '/'"
    " .. e:get_mastery() .. e:get_name() end t[#t + 1] = tostring(l:get_at(-1):is_valid()) return table.concat(t, ' ') end\n"
    "return table.concat({all(G.AxQueryActorAllLiveSkill(1, 0)), all(G.AxQueryActorAllLiveSkill(1, 4)),"
    " all(G.AxQueryActorAllLiveSkill(2, 0)), all(G.AxQueryActorAllLiveSkill(1, -1)), all(G.AxQueryFamilyAllLiveSkill(0)),"
    " all(G.AxQueryFamilyAllLiveSkill(2)), role(G.AxQueryRoleLiveSkill(false, 0)), role(G.AxQueryRoleLiveSkill(true, 4)),"
    " role(G.AxQueryRoleLiveSkill(true, 0))}, ', ')";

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
    " p:GetErrorCode(), p.m_CraftRecipeRes:GetKeyInfo().iRecipe_id, p:GetMetalSize(), p:GetMetalAt(0).m_uiItemNum, p:GetStoneAt(0).m_uiItemTypeId,"
    " tostring(e:IsValid()), e.m_CraftRecipeRes:GetKeyInfo().iRecipe_id, e:GetStuffAt(0).m_uiItemTypeId, e:GetElementAt(0).m_uiItemTypeId,"
    " tostring(bad:IsValid()), briefs(u), briefs(l)}, ',')";

// Fills one material entry of a recipe row; for slot 1 the type, item and count go to bytes 128,
// 132 and 136. The stuff type decides which getter of a recipe set shows the material: the
// PHY_METAL entry appears under GetMetalAt, the PHY_JOB entry under GetStoneAt.
void PutCraftMaterial(rbin::RbinTableWriter& w, size_t row, int slot, int32_t stuffType, int32_t item, int32_t count) {
  w.PutI32(row, uint32_t(104 + 20 * slot + 4), stuffType);
  w.PutI32(row, uint32_t(104 + 20 * slot + 8), item);
  w.PutI32(row, uint32_t(104 + 20 * slot + 12), count);
}


// Asks the same nine lists three times, with no tables, with tables but no family, and with a
// family, so that a change between two answers points to the one source that was added. The family
// must therefore be set only after the second answer has been checked.
TEST_F(GameScriptLiveSkill, SkillListsTakeTheirMaximaFromTheStepTablesTheFamilyAndTheCap) {
  tabletest::StoredTables tables;
  // An invalid list with no entries, whose entry past the end is invalid too. It stands nine
  // times, once for each list in the script.
  constexpr const char* kEmpty = "false 0 false";
  EXPECT_EQ(s.Eval(kSkillLists), std::string("ok:") + kEmpty + ", " + kEmpty + ", " + kEmpty + ", " + kEmpty + ", " +
                                     kEmpty + ", " + kEmpty + ", " + kEmpty + ", " + kEmpty + ", " + kEmpty);

  tabletest::LoadCraftSkills(tables, {{1, 2}, {2, 2}, {3, 1}});
  // Actor steps (skill, position, level): skill 1 to level 4 at position 1 (a position-2 row of
  // level 9 does not count), skill 2 to level 1; none for skill 3.
  auto actor = tabletest::StoredTables::Writer<CraftSkillActorUpdateCfgTable>();
  // An actor list's maximum is one above the highest step at position 1, because a step row is the
  // level one steps up from: skill 1 gets 4 + 1 = 5 and skill 2 gets 1 + 1 = 2. Skill 3 has no row
  // and gets 1.
  for (auto [skill, position, level] : {std::tuple{1, 1, 1}, std::tuple{1, 1, 4}, std::tuple{1, 2, 9}, std::tuple{2, 1, 1}}) {
    const size_t r = actor.AddRecord();
    actor.PutI32(r, 0, skill);
    actor.PutI32(r, 4, position);
    actor.PutI32(r, 8, level);
  }
  tables.Load<CraftSkillActorUpdateCfgTable>(actor);
  // Family steps (skill, level, family minimum): skill 1 to 2 at family level 3, to 5 at 9.
  auto family = tabletest::StoredTables::Writer<CraftSkillFamilyUpdateCfgTable>();
  // The role list of learned skills takes its maximum from these rows without asking for the
  // family minimum: 5 + 1 = 6, or 4 under the cap of 4. The family's own list does respect the
  // minimum, as the answers after the family is set show.
  for (auto [skill, level, minimum] : {std::tuple{1, 1, 1}, std::tuple{1, 2, 3}, std::tuple{1, 5, 9}}) {
    const size_t r = family.AddRecord();
    family.PutI32(r, 0, skill);
    family.PutI32(r, 4, level);
    family.PutI32(r, 8, minimum);
  }
  tables.Load<CraftSkillFamilyUpdateCfgTable>(family);
  // Skill 1 at level 3, mastery 40; skill 7 has no row.
  const auto record = tabletest::LiveSkillRecord({{1, 3, 40}, {7, 2, 5}});
  // Skill 7 is in the record but not in the skill table, so it appears in none of the lists; they
  // go by the table's rows and take level and mastery from the record.
  GetOrCreateLiveSpellData(kLiveSkillPlayer)->SetRecord(record.data(), record.size());
  // Without a family the family mode takes the actor steps, the family list is empty; a negative
  // cap keeps no skill.
  EXPECT_EQ(s.Eval(kSkillLists),
            "ok:true 3 1:3/5 2:0/2 3:0/1 false, true 3 1:3/4 2:0/2 3:0/1 false, true 3 1:3/5 2:0/2 3:0/1 false, "
            "true 0 false, false 0 false, false 0 false, "
            "true 3 1:3/0/40skill 2:0/0/0skill 3:0/0/0skill false, true 1 1:3/4/40skill false, "
            "true 1 1:3/6/40skill false");

  // The family at level 3 with skill 1 at 4 and skill 3 at 2.
  std::vector<uint8_t> block(family_block::kSize, 0);
  tabletest::PutLe32(block, family_block::kLevel, 3);
  // One count byte, followed directly by entries of 8 bytes: the skill, then the level, 4 bytes
  // each. Entry 1 thus has its skill at +9 and its level at +13 from the count. The count must
  // match the entries written below.
  block[family_block::kCraftSkills] = 2;
  for (auto [i, skill, level] : {std::tuple{0, 1, 4}, std::tuple{1, 3, 2}}) {
    tabletest::PutLe32(block, family_block::kCraftSkills + 1 + 8 * size_t(i), uint32_t(skill));
    tabletest::PutLe32(block, family_block::kCraftSkills + 5 + 8 * size_t(i), uint32_t(level));
  }
  // The block goes in under the main player's id, which is how the script functions come to find
  // the family.
  GetOrCreateFamilyData(kLiveSkillPlayer)->SetInfo(block.data(), block.size());
  // With a family, mode 2 takes the family's own skill levels as maxima: 4 for skill 1, 0 for
  // skill 2, 2 for skill 3. The family list shows those as levels, and its maxima follow the
  // family level: at 3 the step from 2 is open and the one from 5 needs 9, so skill 1 gets 2 + 1 =
  // 3. Skills without steps get 1. The role lists stay as they were.
  EXPECT_EQ(s.Eval(kSkillLists),
            "ok:true 3 1:3/5 2:0/2 3:0/1 false, true 3 1:3/4 2:0/2 3:0/1 false, true 3 1:3/4 2:0/0 3:0/2 false, "
            "true 0 false, true 3 1:4/3 2:0/1 3:2/1 false, true 3 1:4/2 2:0/1 3:2/1 false, "
            "true 3 1:3/0/40skill 2:0/0/0skill 3:0/0/0skill false, true 1 1:3/4/40skill false, "
            "true 1 1:3/6/40skill false");
  // Family data is kept by player id and the fixture's TearDown does not drop it, so it is removed
  // here; otherwise a later test with this player would start with a family.
  RemoveFamilyData(kLiveSkillPlayer);

  // The script-made records.
  EXPECT_EQ(s.Eval("local a = G.AxAllLiveSkill() local e = G.AxSingleLiveSkill() e.m_uiSkillType = 4 a:Add(e)"
                   " local r = G.AxRoleLiveSkillInfo(5, 2, 3, 4, nil) local l = G.AxRoleLiveSkillList() l:add(r)"
                   " local ok, err = pcall(G.AxRoleLiveSkillInfo, 'x')"
                   " return table.concat({tostring(a:IsValid()), a:GetCount(), tostring(a:IsExists(4)),"
                   " tostring(a:IsExists(5)), tostring(r:is_valid()), r:get_max_level(), '[' .. r:get_name() .. ']',"
                   " tostring(G.AxRoleLiveSkillInfo():is_valid()), l:get_size(), tostring(l.bValid), l:get_at(0):get_mastery(),"
                   " tostring(ok), tostring(string.find(err, 'new_AxRoleLiveSkillInfo', 1, true) ~= nil)}, ',')"),
            "ok:false,1,true,false,true,3,[],false,1,false,4,false,true");
}

// The row references and value records as scripts make, set and read them: one snippet, one answer.
TEST_F(GameScriptLiveSkill, RowReferencesAndSkillRecordsAnswerAsTheirRowsAndIndexesGiveThem) {
  // Must outlive every handle made below, as the script globals point straight at rows held by
  // these tables.
  tabletest::StoredTables tables;
  const CraftSkillTable& skills = tabletest::LoadCraftSkills(tables, {{1, 2}});
  auto actor = tabletest::StoredTables::Writer<CraftSkillActorUpdateCfgTable>();
  const size_t a = actor.AddRecord();
  // Skill, position and level, then the money of cost 1. Costs start at byte 24 and take 28 bytes
  // each with the money at +4, so cost 1's money is at 24 + 28 + 4 = 56.
  for (auto [at, value] : {std::pair{0, 1}, std::pair{4, 1}, std::pair{8, 3}, std::pair{24 + 28 + 4, 700}}) actor.PutI32(a, uint32_t(at), value);
  const auto& actorSteps = tables.Load<CraftSkillActorUpdateCfgTable>(actor);
  auto family = tabletest::StoredTables::Writer<CraftSkillFamilyUpdateCfgTable>();
  const size_t f = family.AddRecord();
  // Skill 1, level 3, family minimum 5, then costs of 4 bytes each from offset 16: cost 0 is 11
  // and cost 2 is 13. Cost 1 at offset 20 is left unset.
  for (auto [at, value] : {std::pair{0, 1}, std::pair{4, 3}, std::pair{8, 5}, std::pair{16, 11}, std::pair{24, 13}}) family.PutI32(f, uint32_t(at), value);
  const auto& familySteps = tables.Load<CraftSkillFamilyUpdateCfgTable>(family);
  // Handles on the rows, as tables hand them to scripts.
  const auto hold = [&](const char* name, const void* row, ScriptBindType* type) {
    // Puts a pointer to the row itself into a Lua global, not a copy. The type passed along is
    // what SetValue checks its argument against, as the last case shows by handing a skill record
    // an actor row.
    ScriptBindPushPointer(s.L(), const_cast<void*>(row), type, 0);
    lua_setglobal(s.L(), name);
  };
  hold("skillRow", skills.FindSkill(1), *ScriptBindSlot<tagCRAFT_SKILL_RES>());
  const tagCRAFT_SKILL_ACTOR_UPDATE_CFG* step = actorSteps.FindRequirement(1, 3, 1);
  // Stops the test before the next lines take the address of a cost inside the step.
  ASSERT_NE(step, nullptr);
  hold("actorRow", step, *ScriptBindSlot<tagCRAFT_SKILL_ACTOR_UPDATE_CFG>());
  hold("costRow", &step->costs[1], *ScriptBindSlot<CRAFT_SKILL_ACTOR_UPDATE_COST>());
  hold("familyRow", familySteps.FindRequirement(1, 3), *ScriptBindSlot<tagCRAFT_SKILL_FAMILY_UPDATE_CFG>());
  // Full text of the error raised when no constructor overload fits: both forms are listed and the
  // text ends with a line break. The case with three arguments gets it, as only none or five are
  // accepted.
  const std::string roleForms =
      "err:Wrong arguments for overloaded function 'new_AxRoleLiveSkillInfo'\n  Possible C/C++ prototypes are:\n"
      "    AxRoleLiveSkillInfo()\n"
      "    AxRoleLiveSkillInfo(unsigned int,unsigned int,unsigned int,unsigned int,char const *)\n";
  // Many snippets join several answers without a separator, so read them digit by digit. In the
  // family case "35" is level 3 and minimum 5, "11" and "13" are costs 0 and 2, "00" are the
  // out-of-range costs 3 and -1, and "30" is an empty record's cost count 3 and its cost 0. In
  // "true4209" the type is 4, the level 2, the maximum 0 and the experience 9.
  const struct {
    const char* code;
    std::string expected;
  } cases[] = {
      {"local b = G.AxQueryLiveSkillBin(99) return tostring(b:IsValid()) .. b:GetSkillId() .. tostring(b:GetSkillName()) "
       ".. tostring(b:GetSkillIcon()) .. tostring(b:GetProductDesc())",
       "ok:false0nilnilnil"},
      {"local b = G.AxBinLiveSkillRes() b:SetValue(skillRow) local n = b:GetSkillName() .. b:GetSkillRootType() "
       "b:SetValue(nil) return n .. ' ' .. tostring(b:IsValid()) .. tostring(b:GetSkillIcon())",
       "ok:skill2 falsenil"},
      {"local r = G.AxActorSkillLvUpRequir() r:SetValue(actorRow) return r:GetCurrentLevel() .. ' ' .. "
       "r:GetCost(1):GetMoneyNum() .. ' ' .. tostring(r:GetCost(3):IsValid()) .. tostring(r:GetCost(-1):IsValid()) .. "
       "' ' .. G.AxActorSkillLvUpRequir():GetCostNum()",
       "ok:3 700 falsefalse 3"},
      {"local c = G.AxActorSkillLvUpCost() local a = tostring(c:IsValid()) .. c:GetMoneyNum() c:SetValue(costRow) "
       "return a .. ' ' .. tostring(c:IsValid()) .. c:GetMoneyNum()",
       "ok:false0 true700"},
      {"local r = G.AxFamilySkillLvUpRequir() r:SetValue(familyRow) return r:GetCurrLevel() .. r:GetFamilyMinLevel() .. "
       "' ' .. r:GetCostAt(0) .. ' ' .. r:GetCostAt(2) .. ' ' .. r:GetCostAt(3) .. r:GetCostAt(-1) .. ' ' .. "
       "G.AxFamilySkillLvUpRequir():GetCostNum() .. G.AxFamilySkillLvUpRequir():GetCostAt(0)",
       "ok:35 11 13 00 30"},
      {"local e = G.AxSingleLiveSkill() local a = tostring(e:IsValid()) e.m_uiSkillType = 4 e.m_uiSkillLevel = 2 "
       "e.m_uiSkillExp = 9 e:SetValid() return a .. ' ' .. tostring(e:IsValid()) .. e:GetSkillType() .. "
       "e:GetSkillLevel() .. e:GetSkillMaxLevel() .. e:GetSkillExp()",
       "ok:false true4209"},
      {"local l = G.AxAllLiveSkill() local e = G.AxSingleLiveSkill() e:SetValid() l:Add(e) local p = l:GetAt(l:GetCount()) "
       "return l:GetCount() .. ' ' .. tostring(l:GetAt(0):IsValid()) .. ' ' .. tostring(p:IsValid()) .. p:GetSkillType()",
       "ok:1 true false0"},
      {"local r = G.AxRoleLiveSkillInfo(1, 2, 3, 4, nil) return tostring(r:is_valid()) .. r:get_skill_type_id() .. "
       "r:get_level() .. r:get_max_level() .. r:get_mastery() .. '[' .. r:get_name() .. ']'",
       "ok:true1234[]"},
      {"G.AxRoleLiveSkillInfo(1, 2, 3)", roleForms},
      {"local r = G.AxRoleLiveSkillList():get_at(-1) return tostring(r:is_valid()) .. r:get_level() .. '[' .. "
       "r:get_name() .. ']'",
       "ok:false0[]"},
      // The cap is signed: the cap stands when the rows reach it.
      {"return G.AxGetLiveSkillMaxLevel(1, 0) .. ' ' .. G.AxGetLiveSkillMaxLevel(1, 2) .. ' ' .. "
       "G.AxGetLiveSkillMaxLevel(1, 9) .. ' ' .. G.AxGetLiveSkillMaxLevel(1, -1)",
       "ok:4 2 4 -1"},
      {"G.OpenLiveSkillCommonPanel(-1)", "err:number must not be negative"},
      // Constructors and methods name what they were declared as.
      {"G.AxBinLiveSkillRes(1)", "err:Error in AxBinLiveSkillRes expected 0..0 args, got 1"},
      {"G.AxActorSkillLvUpRequir(1)", "err:Error in AxActorSkillLvUpRequir expected 0..0 args, got 1"},
      {"G.AxActorSkillLvUpCost(1)", "err:Error in AxActorSkillLvUpCost expected 0..0 args, got 1"},
      {"G.AxFamilySkillLvUpRequir(1)", "err:Error in AxFamilySkillLvUpRequir expected 0..0 args, got 1"},
      {"G.AxSingleLiveSkill(1)", "err:Error in AxSingleLiveSkill expected 0..0 args, got 1"},
      {"G.AxAllLiveSkill(1)", "err:Error in AxAllLiveSkill expected 0..0 args, got 1"},
      {"G.AxRoleLiveSkillList(1)", "err:Error in AxRoleLiveSkillList expected 0..0 args, got 1"},
      {"G.AxAllLiveSkill().GetAt()", "err:Error in GetAt expected 2..2 args, got 0"},
      {"G.AxRoleLiveSkillList().get_at()", "err:Error in get_at expected 2..2 args, got 0"},
      {"G.AxBinLiveSkillRes().SetValue()", "err:Error in SetValue expected 2..2 args, got 0"},
      {"G.AxBinLiveSkillRes():SetValue(actorRow)",
       "err:Error in AxBinLiveSkillRes_SetValue (arg 2), expected 'LPCRAFT_SKILL_RES|tagCRAFT_SKILL_RES *' got "
       "'LPCRAFT_SKILL_ACTOR_UPDATE_CFG|tagCRAFT_SKILL_ACTOR_UPDATE_CFG *'"},
  };
  // The snippets share one Lua state but keep their own values in locals, so each case stands
  // alone; only the four row globals are common to them.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(s.Eval(c.code), c.expected);
  }
  // Lua gives nil to all four names when the list of values runs short. The globals must go before
  // the tables do: the tables end with this function, while the Lua state lives on into TearDown.
  EXPECT_EQ(s.Eval("skillRow, actorRow, costRow, familyRow = nil return true"), "ok:true");
}

// Uses the engine's script module instead of the fixture's Lua state, because the energy queries
// ask the booter script for the product levels of a band. Its script text therefore declares G
// itself.
TEST(GameScriptLiveSkillSets, LevelUpStepsRecipeSetsAndListsFollowTablesAndSyncedSkill) {
  // A player other than the fixture's, so live skills synced by the tests above cannot show up in
  // the first two stages.
  constexpr uint64_t kCraftSetPlayer = 0x78;
  StartEngineMemory();
  MemoryFileSource::Mounted()->Clear();
  // Has to be mounted before StartInstance, so that the two band functions are defined by the time
  // the queries call them.
  MemoryFileSource::Mounted()->Put("GameBooter.lua", kCraftBandBooter);
  ASSERT_TRUE(AxScriptsManager::StartInstance());
  lua_State* L = GeScriptModuleLuaImpl::Peek()->GetLuaState();
  ASSERT_NE(L, nullptr);
  SetTestMainPlayerId(kCraftSetPlayer);
  tabletest::StoredTables tables;
  // (offset, value): skill 1, position 1, level 3, actor level 20, cost 1's money 1000; the
  // family step from level 3 at family level 4 with costs 7, 0, 9.
  const std::pair<int, int> kActorStep[] = {{0, 1}, {4, 1}, {8, 3}, {20, 20}, {24 + 28 + 4, 1000}};
  // Offsets 16, 20 and 24 are costs 0 to 2; cost 1 is left out and stays 0. The script reads cost
  // 2, which gives 9, and cost -1, which gives 0.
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
  // The stages build on each other within one run: each adds its data just before the same script
  // is asked again, and nothing is taken away. Their order in the array therefore matters.
  for (const Stage& stage : stages) {
    SCOPED_TRACE(stage.what);
    if (&stage == &stages[1]) {
      auto recipes = tabletest::StoredTables::Writer<CraftRecipeTable>();
      // Both recipes take the same materials and differ only in the level they need. The synced
      // level 3 lies between 2 and 5, and the set query answers recipe 5. The recipe lists go by
      // the levels passed in, so they are the same with and without the synced skill: above level
      // 1 come 5 and 6, from 0 to 3 come 8 and 5.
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
      // The energy product level. 15 lies within band 1's range of 10 to 20, so QueryCraftEng(1,
      // 1) finds recipe 8 once the skill is synced. Band 2 raises an error in the booter's
      // functions, and its set simply comes back invalid.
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
      // Turns the recipe set's error code from 1, no data, to 0 and fills in the fields after it;
      // the level-up steps and recipe lists already answered from the tables.
      GetOrCreateLiveSpellData(kCraftSetPlayer)->SetRecord(record.data(), record.size());
    }
    EXPECT_EQ(LuaEvalOn(L, kCraftSetQueries), stage.expected);
  }
  SetTestMainPlayerId(0);
  // Ends the module, and with it the Lua state that L points to, while the tables still exist:
  // they were declared later in this function but are destroyed only at its end, so script values
  // never outlast the rows they refer to.
  GeScriptModuleLuaImpl::DestroyInstance();
}
}  // namespace
