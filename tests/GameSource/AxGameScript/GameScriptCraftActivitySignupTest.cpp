// The crafting, live-skill, activity, substitute, latent, tower, rank and sign-up records scripts
// read by value, on the script test world's host: the registered names and prototypes against the
// committed list, the tree node's two forms, recipe rows added to a brief group only while their
// table holds them, the material map, lottery and award copies, the classless list copies and
// their collector, the substitute conditions' argument orders, the sign-up table's resizes with
// their texts, the sample table, both marriage views of one block and the recommendations.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "GameSource/AxGameScript/AxScriptsManager.h"
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/ZQGameLib/session/AxObservable.h"
#include "GameSource/ZQGameLib/session/AxToDoListMgr.h"
#include "GameSource/ZQGameLib/session/MainWorld.h"
#include "GameSource/ZQGameLib/session/SignupSystem.h"
#include "GameSource/ZQGameLib/tables/AxCraftTables.h"
#include "GameSource/ZQGameLib/tables/AxWeekendTables.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "engine/modules/GeScriptModule.h"
#include "engine/scriptbind/ScriptBindModuleDecl.h"
#include "engine/util/DateTime.h"
#include "lua.h"
#include "tests/GameSource/AxGameScript/ScriptBindingTestSupport.h"
#include "tests/support/LuaEval.h"
#include "tests/support/ScriptTestWorld.h"
#include "tests/support/ServerClockSupport.h"

namespace gamescriptcraftactivitysignup {

using namespace scriptworld;
using tabletest::StoredTables;

// Module functions and constructors under their Lua names, Part by Part.
const std::vector<std::vector<const char*>> kFunctions = {
    // crafting and live skills
    {"QueryCraftLearnedRecipes", "QueryCraftLearnedRecipes(unsigned int,unsigned int,unsigned int)"},
    {"QueryCraftUnLearnedRecipes", "QueryCraftUnLearnedRecipes(unsigned int,unsigned int)"},
    {"QueryCraftPhy", "QueryCraftPhy(unsigned int,unsigned int)"},
    {"QueryCraftEng", "QueryCraftEng(unsigned int,unsigned int)"},
    {"AxQueryFamilyAllLiveSkill", "AxQueryFamilyAllLiveSkill(int)"},
    {"AxQueryActorAllLiveSkill", "AxQueryActorAllLiveSkill(int,int)"},
    {"AxQueryRoleLiveSkill", "AxQueryRoleLiveSkill(bool,int)"},
    {"AxCraftRecipeBriefGroup", "AxCraftRecipeBriefGroup::AxCraftRecipeBriefGroup()"},
    {"AxCraftStuffGroup", "AxCraftStuffGroup::AxCraftStuffGroup()"},
    {"AxLiveSkillTreeNode", "AxLiveSkillTreeNode()", "AxLiveSkillTreeNode(std::string const &)"},
    // activities, substitutes, latents, the tower
    {"AxQueryActivityLotteryData", "AxQueryActivityLotteryData(int)"},
    {"AxQueryActivityConfigSet", "AxQueryActivityConfigSet()"},
    {"AxGetWeekendActivityIds", "AxGetWeekendActivityIds(DateTime const &)"},
    {"GetSubstitutePayCondition", "GetSubstitutePayCondition(int,int)"},
    {"GetSubstituteOpenCondition", "GetSubstituteOpenCondition(int,int)"},
    {"GetSubstituteTTTPayCondition", "GetSubstituteTTTPayCondition(int,int)"},
    {"AxGetLatentProfileByLatentType", "AxGetLatentProfileByLatentType(int)"},
    {"AxGetLatentProfileBySKGMGoods", "AxGetLatentProfileBySKGMGoods(int)"},
    {"AxGetTTTDeleteBuffIds", "AxGetTTTDeleteBuffIds()"},
    {"AxGetTTTRaceTarget", "AxGetTTTRaceTarget(int)"},
    {"AxActivityLotteryBoxSet", "AxActivityLotteryBoxSet()"},
    {"AxActivityAwardData", "AxActivityAwardData::AxActivityAwardData()"},
    {"AxActivityConfigItemSet", "AxActivityConfigItemSet::AxActivityConfigItemSet()"},
    {"AxSubstituteCondition", "AxSubstituteCondition()"},
    {"AxLatentProfile", "AxLatentProfile()"},
    // sign-up tables and recommendations
    {"SignupDataTable_Default", "SignupDataTable::Default()"},
    {"AxSignupGetTable", "AxSignupGetTable(int)"},
    {"AxSignupGetTestTable", "AxSignupGetTestTable()"},
    {"AxGetRecommandList", "AxGetRecommandList(int)"},
    {"SignupDataTable", "SignupDataTable()"},
};

// Methods and attribute setters as "Class.member".
const std::vector<std::vector<const char*>> kMembers = {
    {"AxCraftRecipeBriefGroup.AddRes", "AddRes(AxCraftRecipeBriefGroup *,LPCRAFT_RECIPE_RES)"},
    {"AxCraftRecipeBriefGroup.Push", "Push(AxCraftRecipeBriefGroup *,AxCraftRecipeBrief const &)"},
    {"AxCraftStuffGroup.m_CraftStuffs", "m_CraftStuffs(AxCraftStuffGroup *,AxId2CraftSingleStuff const &)"},
    {"AxActivityLotteryBoxSet.getAt", "getAt(AxActivityLotteryBoxSet const *,unsigned int)"},
    {"AxActivityLotteryBoxSet.push", "push(AxActivityLotteryBoxSet *,AxActivityLotteryBox const &)"},
    {"AxActivityAwardData.push", "push(AxActivityAwardData *,int)"},
    {"AxActivityAwardData.awardData", "awardData(AxActivityAwardData *,IntVector)"},
    {"AxActivityConfigItemSet.objs",
     "objs(AxActivityConfigItemSet *,AxActivityConfigItemSet::AxActivityConfigItems const &)"},
    {"AxSubstituteCondition.args", "args(AxSubstituteCondition *,vector< int >)"},
    {"SignupDataTable.Clear", "Clear(SignupDataTable *)"},
    {"SignupDataTable.SetRowCount", "SetRowCount(SignupDataTable *,unsigned int)"},
    {"SignupDataTable.SetColCount", "SetColCount(SignupDataTable *,unsigned int,unsigned int)"},
    {"SignupInstData.GetMarriageSignUpData", "GetMarriageSignUpData(SignupInstData *)"},
    {"SignupInstData.GetMarriageSignUpBeSpoke", "GetMarriageSignUpBeSpoke(SignupInstData *)"},
};

// Each inner list holds the Lua name first and its prototypes after it, so an overloaded
// constructor such as AxLiveSkillTreeNode carries two prototypes. A name or prototype changed in
// the bindings has to be changed in these lists as well.
TEST(GameScriptCraftActivitySignupList, TheRegisteredTableHoldsTheCommittedNamesAndPrototypes) {
  bindingtest::ExpectListed(kFunctions, bindingtest::Registered(true));
  bindingtest::ExpectListed(kMembers, bindingtest::RegisteredMembers());
  // The copies of these fields are types without a class, the configuration items' vector class
  // among them no more.
  const ScriptBindModuleDecl& decl = GameScriptModuleDecl();
  // Keyed by the mangled type name, with the readable name as value. The readable names are the
  // ones scripts see in argument errors, for example 'IntVector *' and 'vector< int > *' in the
  // activity and substitute tests below.
  const std::map<std::string, std::string> classless = {
      {"_p_AxId2CraftSingleStuff", "AxId2CraftSingleStuff *"},
      {"_p_IntVector", "IntVector *"},
      {"_p_vectorT_int_t", "vector< int > *"},
      {"_p_AxActivityConfigItemSet__AxActivityConfigItems", "AxActivityConfigItemSet::AxActivityConfigItems *"},
  };
  // Collecting the matches, rather than only checking them in the loop, makes an unregistered type
  // fail too: the loop would pass over it silently, but the final map comparison would lack its
  // entry.
  std::map<std::string, std::string> found;
  for (const auto& t : decl.Types()) {
    if (classless.count(t.mangled)) {
      // An index of -1 marks a type that scripts can hold and pass on but that has no class entry,
      // hence no members to call.
      EXPECT_EQ(t.classIndex, -1) << t.mangled;
      found[t.mangled] = t.readable;
    }
  }
  EXPECT_EQ(found, classless);
  // The type check above does not rule out a class of that Lua name registered on its own, so the
  // class list is searched separately.
  for (const auto& c : decl.Classes()) EXPECT_NE(c.luaName, "AxActivityConfigItems");
}

using Case = bindingtest::LuaCase;

// Shared setup for the value tests: a script world, the GameScript module under the short global
// G, and helpers that pass native rows to Lua and look back at the native object behind a Lua
// handle. A test that puts handles into Lua globals can set them to nil at its end, which lets the
// collection in TearDown finalise them.
class GameScriptByValue : public ::testing::Test, protected bindingtest::HostCalls {
protected:
  using bindingtest::HostCalls::Run;  // not the test's own Run
  void SetUp() override {
    // The sign-up system is reached through a global getter and so outlives a single test. It is
    // reset both here and in TearDown, so that neither an earlier test's tables nor this one's
    // leak across.
    GetSignupSystem()->OnLeaveWorld();
    AxScriptsManager::Instance();
    luaopen_GameScript(L());
    // Opening the module may leave values on the Lua stack. Clearing it gives each test an empty
    // stack, and the module is reached through its global name from then on.
    lua_settop(L(), 0);
    Run("G = GameScript");
  }
  void TearDown() override {
    // A full collection runs the finalisers of unreachable handles now, while the fixture's world
    // still exists, because the fixture's members are destroyed only after TearDown. Handles still
    // held by a global are not reached by it.
    lua_gc(L(), LUA_GCCOLLECT, 0);
    GetSignupSystem()->OnLeaveWorld();
  }
  // The native object of a global's handle.
  template <class T>
  const T* Held(const char* name) {
    // The handle is popped again before its pointer is used. That works because the global still
    // refers to the userdata, so the pointer holds only as long as the script keeps that global
    // and the object stays alive.
    lua_getglobal(L(), name);
    const ScriptBindUserdata* ud = ScriptBindGetUserdata(L(), -1);
    lua_pop(L(), 1);
    // The cast is not checked against the handle's registered type, so the caller must name the
    // right T. A value that is no bound userdata gives null, which callers have to test before
    // reading.
    return ud ? static_cast<const T*>(ud->ptr) : nullptr;
  }
  // A global handle on the row of a recipe id, as the tables hand rows to scripts.
  void SetRow(const char* name, int32_t id) {
    // The lookup hands out a const row while scripts take a plain pointer to it, hence the
    // const_cast. The row belongs to the currently loaded table, so the table has to be loaded
    // before this is called.
    auto* row = const_cast<tagCRAFT_RECIPE_RES*>(FindStoredTable<CraftRecipeTable>()->FindRecipe(id));
    // A fatal assertion in a helper leaves only the helper. If the id is unknown, the test is
    // marked failed but its body runs on with the global unset.
    ASSERT_NE(row, nullptr);
    Give(name, *row);
  }
  // Recipes 5 and 6 of skill 1 (table 193), or 40 recipes from 100 on.
  void LoadRecipes(bool many = false) {
    std::vector<int32_t> ids = {5, 6};
    // The flag sits in the loop condition, so the loop body never runs for the small table. With
    // the flag set, ids 100 to 139 are appended, and the next line drops 5 and 6, leaving exactly
    // 40 recipes and none of the earlier ids.
    for (int32_t id = 100; many && id < 140; ++id) ids.push_back(id);
    if (many) ids.erase(ids.begin(), ids.begin() + 2);
    auto w = StoredTables::Writer<CraftRecipeTable>();
    for (int32_t id : ids) {
      const size_t r = w.AddRecord();
      // Fields are written by byte offset within the record: the id at 0, the skill at 8 and the
      // minimum level at 48. The level is the id less 3, so recipe 6 reads back as level 3 and a
      // value taken from the wrong row or field would show.
      w.PutI32(r, 0, id);
      w.PutI32(r, 8, 1);
      w.PutI32(r, 48, id - 3);
    }
    // A second call replaces the table loaded before, which the brief group test uses to leave a
    // script holding a row of a table that is gone.
    world.tables.Load<CraftRecipeTable>(w);
  }

  // As a fixture member the world is built before SetUp and destroyed after TearDown, so the
  // module is opened and the last collection is run while it exists.
  ScriptTestWorld world{{"FireEvent"}};
};

// ---- crafting and the live-skill tree

TEST_F(GameScriptByValue, TreeNodesTakeTheirFormByArgumentsAndQueriesCheckKindsBeforeSigns) {
  // One text serves three refused calls: two arguments, a table and nil. None of them fits either
  // constructor, so the error lists both prototypes instead of naming one argument.
  const std::string overloads =
      "err:Wrong arguments for overloaded function 'new_AxLiveSkillTreeNode'\n  Possible C/C++ prototypes are:\n"
      "    AxLiveSkillTreeNode()\n    AxLiveSkillTreeNode(std::string const &)\n";
  // Appended to chunks that define a local n. The brackets make an empty caption visible. The
  // number 12 is accepted as a caption because Lua converts numbers to strings, giving [12].
  const std::string node = "return tostring(n:IsHide()) .. '[' .. n:GetCaption() .. ']'";
  // Each case pairs a Lua chunk with its outcome: "ok:" and the returned value, or "err:" and the
  // message. In QueryCraftLearnedRecipes(1, -1, 'x') the second argument is already negative, yet
  // the error names the third, since kinds are tested first. The closing "ok:000" is three empty
  // query results joined together.
  Check({
      {"local n = G.AxLiveSkillTreeNode() " + node, "ok:false[]"},
      {"local n = G.AxLiveSkillTreeNode('Weapons') " + node, "ok:false[Weapons]"},
      {"local n = G.AxLiveSkillTreeNode(12) " + node, "ok:false[12]"},
      {"G.AxLiveSkillTreeNode('a', 'b')", overloads},
      {"G.AxLiveSkillTreeNode({})", overloads},
      {"G.AxLiveSkillTreeNode(nil)", overloads},
      // Every argument's kind is tested before the first sign.
      {"G.QueryCraftLearnedRecipes(1, -1, 2)", "err:number must not be negative"},
      {"G.QueryCraftLearnedRecipes(1, -1, 'x')",
       "err:Error in QueryCraftLearnedRecipes (arg 3), expected 'unsigned int' got 'string'"},
      {"G.QueryCraftUnLearnedRecipes(-1, {})",
       "err:Error in QueryCraftUnLearnedRecipes (arg 2), expected 'unsigned int' got 'table'"},
      {"G.QueryCraftPhy(0, -2)", "err:number must not be negative"},
      {"G.QueryCraftEng(-2, nil)", "err:Error in QueryCraftEng (arg 2), expected 'unsigned int' got 'nil'"},
      {"G.AxQueryRoleLiveSkill(1, 0)", "err:Error in AxQueryRoleLiveSkill (arg 1), expected 'bool' got 'number'"},
      {"G.AxQueryRoleLiveSkill(nil, 'x')", "err:Error in AxQueryRoleLiveSkill (arg 1), expected 'bool' got 'nil'"},
      {"return G.AxQueryRoleLiveSkill(true, 0):get_size() .. G.AxQueryActorAllLiveSkill(1, 0):GetCount() .. "
       "G.AxQueryFamilyAllLiveSkill(0):GetCount()",
       "ok:000"},
  });
}

// Copying the map between groups must give separate entries. Group b takes a's map while it holds
// items 7 and 9, then a gains 11, so a counts 3 as stones and b counts 2 as elements, which is the
// "32" expected.
TEST_F(GameScriptByValue, MaterialMapsCopyBetweenGroupsAsHandlesWithoutMembers) {
  // In "7231" the digits are item 7, number 2, class 3 and stuff type 1. The entry was added as
  // (7, 2, 1, 3), so Add takes the stuff type before the class. A nil is refused under the
  // attribute's short name, while a handle of another type is refused under the longer setter name
  // with the pointer type.
  Check({
      // Equal but independent entries; a group set to its own map keeps it.
      {"local a, b = G.AxCraftStuffGroup(), G.AxCraftStuffGroup() a:Add(7, 2, 1, 3) a:Add(9, 1, 0, 0) "
       "b.m_CraftStuffs = a.m_CraftStuffs a:Add(11, 1, 0, 0) a.m_CraftStuffs = a.m_CraftStuffs "
       "local p = G.AxCraftRecipePhy() p:AddElement(b) p:AddStone(a) local e = p:GetElementAt(0) "
       "return p:GetStoneSize() .. p:GetElementSize() .. ' ' .. e.m_uiItemTypeId .. e.m_uiItemNum .. e.m_uiItemClass .. "
       "e.m_uiItemStuffType .. ' ' .. p:GetElementAt(1).m_uiItemTypeId",
       "ok:32 7231 9"},
      // The copy carries only a collector.
      {"local m = getmetatable(G.AxCraftStuffGroup().m_CraftStuffs) return tostring(m.__index) .. ' ' .. type(m.__gc)",
       "ok:nil function"},
      {"G.AxCraftStuffGroup().m_CraftStuffs = nil",
       "err:Error in m_CraftStuffs (arg 2), expected 'AxId2CraftSingleStuff const &' got 'nil'"},
      {"G.AxCraftStuffGroup().m_CraftStuffs = G.AxIdType()",
       "err:Error in AxCraftStuffGroup_m_CraftStuffs_set (arg 2), expected 'AxId2CraftSingleStuff *' got 'AxIdType *'"},
      // Records holding lists, maps and texts, collected: each class's collector frees them all.
      {"local long = string.rep('c', 64) local g = G.AxCraftStuffGroup() g:Add(3, 1, 1, 1) "
       "local p, e = G.AxCraftRecipePhy(), G.AxCraftRecipeEng() p:AddElement(g) p:AddStone(g) p:AddMetal(g) "
       "e:AddStuff(g) e:AddElement(g) local copy = g.m_CraftStuffs "
       "local l = G.AxRoleLiveSkillList() l:add(G.AxRoleLiveSkillInfo(1, 2, 3, 4, long)) "
       "local c, n = G.AxLiveSkillTreeCache(), G.AxLiveSkillTreeNode(long) "
       "p, e, l, c, n, g, copy = nil collectgarbage() collectgarbage() return true",
       "ok:true"},
  });
}

// A script may keep a row handle longer than the table it came from. Adding such a row must leave
// the group empty without raising an error, both after the table is replaced and after it is
// removed.
TEST_F(GameScriptByValue, RecipeRowsJoinABriefGroupOnlyWhileTheirTableHoldsThem) {
  LoadRecipes();
  SetRow("row", 6);
  // The group keeps insertion order: the row of recipe 6 at index 0, then a default brief that
  // reports itself invalid. Nil and a foreign handle fail with different texts, the second listing
  // both the typedef and the struct pointer name.
  Check({
      {"local g = G.AxCraftRecipeBriefGroup() g:AddRes(row) g:Push(G.AxCraftRecipeBrief()) "
       "return g:GetSize() .. ' ' .. g:GetAt(0):GetRecipeId() .. ' ' .. g:GetAt(0):GetRecipeMinLevel() .. ' ' .. "
       "tostring(g:GetAt(1):IsValid())",
       "ok:2 6 3 false"},
      {"G.AxCraftRecipeBriefGroup():AddRes(nil)", "err:Error in AddRes (arg 2), expected 'LPCRAFT_RECIPE_RES' got 'nil'"},
      {"G.AxCraftRecipeBriefGroup():AddRes(G.AxIdType())",
       "err:Error in AxCraftRecipeBriefGroup_AddRes (arg 2), expected 'LPCRAFT_RECIPE_RES|tagCRAFT_RECIPE_RES *' got "
       "'AxIdType *'"},
      {"G.AxCraftRecipeBriefGroup().AddRes(nil, row)",
       "err:Error in AxCraftRecipeBriefGroup_AddRes (arg 1), expected 'AxCraftRecipeBriefGroup *' got 'nil'"},
  });
  // The table replaced, the old row's handle names no row: nothing is read through it.
  LoadRecipes(true);
  // The global row is deliberately left on the first table's recipe 6, while row139 points into
  // the new one. The pair shows that a stale row is skipped while a current row still joins.
  SetRow("row139", 139);
  Check({{"local g = G.AxCraftRecipeBriefGroup() g:AddRes(row) return g:GetSize()", "ok:0"},
         {"local g = G.AxCraftRecipeBriefGroup() g:AddRes(row139) return g:GetAt(0):GetRecipeId()", "ok:139"}});
  // With no recipe table loaded there is nothing to look the row up in, and the outcome is the
  // same as for a replaced table: size 0 and no error.
  world.tables.Remove<CraftRecipeTable>();
  Check({{"local g = G.AxCraftRecipeBriefGroup() g:AddRes(row) return g:GetSize()", "ok:0"}});
  // Dropping both globals makes the handles unreachable, so the collection in TearDown can
  // finalise them.
  Run("row, row139 = nil, nil");
}

// ---- activities, substitutes, latents, the tower and the rank rows

TEST_F(GameScriptByValue, LotteryBoxesAndAwardValuesAreCopiesAndTheListCopiesKeepTheirTypes) {
  auto lottery = StoredTables::Writer<AxOnlineActivityLottery>();
  // Row 7 holds sixteen item and count pairs from byte 8, eight bytes apart. The last pair, k =
  // 15, is item 115 with count 16, so getAt(15) reads "true115x16". Index 16 lies just past the
  // end and must give an invalid box of zeros.
  const size_t r = lottery.AddRecord();
  lottery.PutI32(r, 0, 7), lottery.PutI32(r, 4, 9001);
  for (int k = 0; k < 16; ++k) lottery.PutI32(r, 8 + 8 * k, 100 + k), lottery.PutI32(r, 12 + 8 * k, k + 1);
  world.tables.Load<AxOnlineActivityLottery>(lottery);
  auto activities = StoredTables::Writer<AxOnlineActivityTable>();
  // The ids are stored in descending order on purpose: the copied set reads back "4010", so the
  // table's own order is kept and not a sorted one.
  for (int32_t id : {40, 10}) activities.PutI32(activities.AddRecord(), 0, id);
  world.tables.Load<AxOnlineActivityTable>(activities);
  // In "12304" the target holds 1, 2, 3 and reads 0 past its end, while the source's fourth value
  // is the 4 pushed after the copy. An IntVector made by the script is refused for awardData
  // although the names match, because its handle is of the std::vector type. Likewise t keeps its
  // two configuration items after s is given an empty list.
  Check({
      {"local s = G.AxQueryActivityLotteryData(7) local a, b = s:getAt(15), s:getAt(16) "
       "return tostring(a.valid) .. a.itemId .. 'x' .. a.count .. ' ' .. tostring(b.valid) .. b.itemId .. b.count",
       "ok:true115x16 false00"},
      {"G.AxQueryActivityLotteryData(7):getAt(-1)", "err:number must not be negative"},
      {"G.AxQueryActivityLotteryData(7).getAt(1)", "err:Error in getAt expected 2..2 args, got 1"},
      {"G.AxActivityLotteryBoxSet(1)", "err:Error in AxActivityLotteryBoxSet expected 0..0 args, got 1"},
      // A pushed box and a box read back are copies.
      {"local s, b = G.AxActivityLotteryBoxSet(), G.AxActivityLotteryBox() b.itemId = 4 b.count = 2 s:push(b) "
       "b.itemId = 5 s:getAt(0).count = 9 local c = s:getAt(0) "
       "return c.itemId .. c.count .. tostring(c.valid) .. s:getCount()",
       "ok:42false1"},
      // Award values move between records through their copy, which only they take.
      {"local a, b = G.AxActivityAwardData(), G.AxActivityAwardData() for v = 1, 3 do a:push(v) end "
       "b.awardData = a.awardData a:push(4) return b:getAt(0) .. b:getAt(1) .. b:getAt(2) .. b:getAt(3) .. a:getAt(3)",
       "ok:12304"},
      {"local m = getmetatable(G.AxActivityAwardData().awardData) return tostring(m.__index) .. ' ' .. type(m.__gc)",
       "ok:nil function"},
      {"G.AxActivityAwardData().awardData = G.IntVector()",
       "err:Error in AxActivityAwardData_awardData_set (arg 2), expected 'IntVector *' got 'std::vector< int > *|"
       "GenItemIds *'"},
      {"G.AxActivityAwardData().awardData = nil", "err:Error in awardData (arg 2), expected 'IntVector' got 'nil'"},
      {"G.AxSubstituteCondition().args = G.AxActivityAwardData().awardData",
       "err:Error in AxSubstituteCondition_args_set (arg 2), expected 'vector< int > *' got 'IntVector *'"},
      {"G.AxSubstituteCondition().args = nil", "err:Error in args (arg 2), expected 'vector< int >' got 'nil'"},
      {"G.AxSubstituteCondition(1)", "err:Error in AxSubstituteCondition expected 0..0 args, got 1"},
      // The configuration items copy between sets; their vector has no class.
      {"local s, t = G.AxQueryActivityConfigSet(), G.AxActivityConfigItemSet() t.objs = s.objs local items = s.objs "
       "s.objs = G.AxActivityConfigItemSet().objs "
       "return t:get_size() .. ' ' .. t:get_item(0).id .. t:get_item(1).id .. ' ' .. s:get_size() .. ' ' .. "
       "tostring(G.AxActivityConfigItems)",
       "ok:2 4010 0 nil"},
      {"G.AxActivityConfigItemSet().objs = G.AxActivityConfigItemSet()",
       "err:Error in AxActivityConfigItemSet_objs_set (arg 2), expected 'AxActivityConfigItemSet::AxActivityConfigItems "
       "*' got 'AxActivityConfigItemSet *'"},
  });
}

// The pay and open queries take the row id first and the condition index second, whereas the tower
// query takes the condition first and the row id second. Swapped arguments raise no error but
// yield an empty condition, so callers must keep the orders apart.
TEST_F(GameScriptByValue, SubstituteConditionsTakeTheirArgumentsInTheirOrders) {
  auto missions = StoredTables::Writer<AxSubstituteTable>();
  const size_t m = missions.AddRecord();
  missions.PutI32(m, 0, 3);
  for (int i = 0; i < 4; ++i) {
    // A condition takes 16 bytes, its type followed by three arguments. Pay conditions start at
    // byte 52, so 52 + 16 is the one at index 1, and open conditions start at byte 196.
    missions.PutI32(m, uint32_t(52 + 16 + 4 * i), 2 + 3 * i);  // pay condition 1: type 2, arguments 5, 8, 11
    missions.PutI32(m, uint32_t(196 + 4 * i), 4 - i);           // open condition 0: type 4, arguments 3, 2, 1
  }
  world.tables.Load<AxSubstituteTable>(missions);
  auto tower = StoredTables::Writer<AxSubstituteTTTPayTable>();
  const size_t t = tower.AddRecord();
  tower.PutI32(t, 0, 9);
  // The tower's conditions start right after the four-byte id, so the one at index 2 begins at 4 +
  // 2 * 16 = 36.
  for (int i = 0; i < 4; ++i) tower.PutI32(t, uint32_t(4 + 32 + 4 * i), 6 + i);  // condition 2: type 6, 7, 8, 9
  world.tables.Load<AxSubstituteTTTPayTable>(tower);
  // Appended to chunks that define a local c, hence the leading space. It prints the type, a
  // space, then the three arguments without separators, so type 2 with 5, 8 and 11 reads "2 5811".
  const std::string read = " return c.type .. ' ' .. c:GetArg(0) .. c:GetArg(1) .. c:GetArg(2)";
  // The last two cases copy arguments in both directions. A fresh condition given 5, 8 and 11
  // still has type 0, and a filled one given empty arguments keeps type 2 and reads zeros.
  Check({
      {"local c = G.GetSubstitutePayCondition(3, 1)" + read, "ok:2 5811"},
      {"local c = G.GetSubstituteOpenCondition(3, 0)" + read, "ok:4 321"},
      {"local c = G.GetSubstituteTTTPayCondition(2, 9)" + read, "ok:6 789"},
      // Outside the three conditions, a missing row, or the tower's arguments swapped: type 0, no args.
      {"local c = G.GetSubstitutePayCondition(3, 3)" + read, "ok:0 000"},
      {"local c = G.GetSubstitutePayCondition(3, -1)" + read, "ok:0 000"},
      {"local c = G.GetSubstituteOpenCondition(1, 0)" + read, "ok:0 000"},
      {"local c = G.GetSubstituteTTTPayCondition(9, 2)" + read, "ok:0 000"},
      // The arguments copy to another condition; the type stays its own.
      {"local c = G.AxSubstituteCondition() c.args = G.GetSubstitutePayCondition(3, 1).args" + read, "ok:0 5811"},
      {"local c = G.GetSubstitutePayCondition(3, 1) c.args = G.AxSubstituteCondition().args" + read, "ok:2 000"},
  });
}

TEST_F(GameScriptByValue, LatentsWeekendIdsTowerListsAndRankRowsAnswerByValue) {
  auto weekend = StoredTables::Writer<AxWeekendActivityConfigTable>();
  const size_t w = weekend.AddRecord();
  weekend.PutText(w, 0, "2026/12/19");
  // The even places get 5, 7 and 9 and the odd ones 0. The query returns three ids, "579", so
  // empty places are left out even when they lie between filled ones.
  for (int i = 0; i < 5; ++i) weekend.PutI32(w, uint32_t(4 + 4 * i), i % 2 ? 0 : 5 + i);
  world.tables.Load<AxWeekendActivityConfigTable>(weekend);
  // Only the first date has a row in the table. The day after it is also a weekend day but has no
  // row, so the ids come from a match on the date and not on the day of the week.
  DateTime saturday("2026/12/19", "%d/%d/%d"), sunday("2026/12/20", "%d/%d/%d");
  Give("saturday", saturday);
  Give("sunday", sunday);
  // Appended to chunks that define a local p. The name and icon stand together in brackets, so an
  // empty profile reads "0[]0": type 0, no texts and no conditions.
  const std::string profile = "return p.iType .. '[' .. p.kName .. p.kIcon .. ']' .. p:GetConditionCount()";
  Check({
      {"local v = G.AxGetWeekendActivityIds(saturday) return v:size() .. ' ' .. v[0] .. v[1] .. v[2]", "ok:3 579"},
      {"return G.AxGetWeekendActivityIds(sunday):size()", "ok:0"},
      {"G.AxGetWeekendActivityIds(0)", "err:Error in AxGetWeekendActivityIds (arg 1), expected 'DateTime const &' got 'number'"},
      {"G.AxGetWeekendActivityIds(nil)", "err:Error in AxGetWeekendActivityIds (arg 1), expected 'DateTime const &' got 'nil'"},
      // Not the player's soul-gem goods, or no latent of that type: an empty profile.
      {"local p = G.AxGetLatentProfileBySKGMGoods(5) " + profile, "ok:0[]0"},
      {"local p = G.AxGetLatentProfileBySKGMGoods(-1) " + profile, "ok:0[]0"},
      {"local p = G.AxGetLatentProfileByLatentType(31) " + profile, "ok:0[]0"},
      {"G.AxGetLatentProfileBySKGMGoods('x')", "err:Error in AxGetLatentProfileBySKGMGoods (arg 1), expected 'int' got 'string'"},
      {"return G.AxGetTTTDeleteBuffIds():size() .. G.AxGetTTTRaceTarget(1):size() .. G.AxGetTTTRaceTarget(-1):size()",
       "ok:000"},
      // Rows with long texts, collected: each class's collector frees them.
      {"local long = string.rep('n', 64) for _, name in ipairs({'AxTTTRankData', 'AxMarsRankData'}) do "
       "local r = G[name]() r.sName = long r.sGuildName = long end "
       "for _, name in ipairs({'AxGuildRankData', 'AxMarsGuildRankData', 'AxStrongHoldMatchRankData', 'AxKOFRankData'}) "
       "do local r = G[name]() r.sGuildName = long r.sMasterName = long end "
       "local f = G.SCRIPT_EXPORT_FAMILY_MONSTER() f.name = long f.desc = long "
       "local p = G.AxLatentProfile() p.kName = long p.kDesc = long p:AddCondition(G.AxLatentAwakeCondition(1, 2)) "
       "collectgarbage() collectgarbage() return true",
       "ok:true"},
  });
}

// ---- sign-up tables and recommendations

TEST_F(GameScriptByValue, SignupTablesResizeByUnsignedCountsAndTheirCellsKeepTheirTexts) {
  // In "3040" the table has three rows and only row 1 has four columns; column counts for row 3
  // and row 4294967295 name no row and are ignored. After Clear the new row 1 starts with no
  // columns. A count of -1 fails on its sign, while 4294967295 is a valid unsigned number and
  // fails on the limit of 20 rows.
  Check({
      {"local t = G.SignupDataTable() t:SetRowCount(3) t:SetColCount(1, 4) t:SetColCount(3, 2) "
       "t:SetColCount(4294967295, 2) return t:GetRowCount() .. t:GetColCount(0) .. t:GetColCount(1) .. t:GetColCount(2)",
       "ok:3040"},
      {"local t = G.SignupDataTable() t:SetRowCount(3) t:SetColCount(1, 4) t:Clear() t:SetRowCount(2) "
       "return t:GetRowCount() .. t:GetColCount(0) .. t:GetColCount(1)",
       "ok:200"},
      {"G.SignupDataTable():SetRowCount(-1)", "err:number must not be negative"},
      {"G.SignupDataTable():SetColCount(-1, 2)", "err:number must not be negative"},
      {"G.SignupDataTable():SetColCount(0, -2)", "err:number must not be negative"},
      {"G.SignupDataTable():SetColCount(-1, 'x')",
       "err:Error in SetColCount (arg 3), expected 'unsigned int' got 'string'"},
      {"G.SignupDataTable():SetRowCount(4294967295)", "err:Error in SetRowCount: 4294967295 rows asked, at most 20"},
      {"G.SignupDataTable().Clear()", "err:Error in Clear expected 1..1 args, got 0"},
      {"G.SignupDataTable(1)", "err:Error in SignupDataTable expected 0..0 args, got 1"},
      // Rows and cells moved by a resize keep their texts; removed ones free theirs.
      {"local t = G.AxSignupGetTestTable() t:SetRowCount(20) t:SetColCount(3, 10) t:SetColCount(4, 1) "
       "local kept = t:GetItem(3, 2):GetString() .. t:GetItem(9, 2):GetString() t:SetRowCount(0) "
       "return kept .. t:GetRowCount()",
       "ok:Hello World!Hello World!0"},
      // The default table is a new empty copy each time.
      {"local d = G.SignupDataTable_Default() d:SetRowCount(2) return d:GetRowCount() .. "
       "G.SignupDataTable_Default():GetRowCount() .. G.AxSignupGetTable(99):GetRowCount()",
       "ok:200"},
      {"G.SignupDataTable_Default(1)", "err:Error in SignupDataTable::Default expected 0..0 args, got 1"},
  });
  // The sample table: ten rows of the int 1, the 64-bit 12412312312 and the text, keyed 0, 1, 2.
  std::string row;
  // Ten equal rows, each written as the column count followed by value/key pairs. The middle value
  // is larger than 4294967295, the 32-bit maximum, so a cell cut to 32 bits on the way to the
  // script would not match.
  for (int i = 0; i < 10; ++i) row += "3 1/0 12412312312/1 Hello World!/2,";
  Check({{"local t, out = G.AxSignupGetTestTable(), {} for r = 0, t:GetRowCount() - 1 do local a, b, c = "
          "t:GetItem(r, 0), t:GetItem(r, 1), t:GetItem(r, 2) out[#out + 1] = t:GetColCount(r) .. ' ' .. "
          "a:GetInt() .. '/' .. a:GetKey() .. ' ' .. b:GetU64():ToString() .. '/' .. b:GetKey() .. ' ' .. "
          "c:GetString() .. '/' .. c:GetKey() .. ',' end return table.concat(out)",
          "ok:" + row}});
}

TEST_F(GameScriptByValue, BothMarriageViewsCopyTheWholeBlock) {
  std::vector<uint8_t> block(kSignupDynaSize);
  // The bytes step by 7 modulo 256, and as 7 shares no factor with 256, no value repeats within
  // 256 bytes. Bytes dropped or shifted in a copy would therefore show up in the comparison.
  for (size_t i = 0; i < block.size(); ++i) block[i] = uint8_t(i * 7 + 1);
  SignupInstData inst;
  inst.SetData(1, block.data(), block.size());
  Give("inst", inst);
  // Both views are taken before the instance is cleared and compared after it, so the expected
  // bytes have to come from the views themselves. The globals keep the views alive for the lookups
  // below.
  Run("signUp, bespoke = inst:GetMarriageSignUpData(), inst:GetMarriageSignUpBeSpoke()");
  inst.Clear();
  const auto* signUp = Held<DynaDataMarriageSignUp>("signUp");
  const auto* bespoke = Held<DynaDataMarriageBeSpoke>("bespoke");
  // Stops the test before either pointer is used, since a global that holds no bound object gives
  // null.
  ASSERT_TRUE(signUp && bespoke);
  EXPECT_EQ(signUp->Block(), block);
  EXPECT_EQ(bespoke->Block(), block);
  // Calling with a dot instead of a colon passes no instance, which fails on the argument count.
  // Passing another class's object as the instance has the right count and fails on its type.
  Check({{"inst.GetMarriageSignUpData()", "err:Error in GetMarriageSignUpData expected 1..1 args, got 0"},
         {"G.SignupInstData().GetMarriageSignUpBeSpoke(G.SignupDataTable())",
          "err:Error in SignupInstData_GetMarriageSignUpBeSpoke (arg 1), expected 'SignupInstData *' got "
          "'SignupDataTable *'"}});
  Run("signUp, bespoke = nil, nil");
}

// The world's to-do list of three counted items of statistic 1 (tables 219 and 220), initialised.
struct RecommendWorld : MainWorldState {
  // The clock is a member initialised before the constructor body runs, so the tables, the list
  // and the later queries are set up under one fixed time and do not depend on when the test runs.
  explicit RecommendWorld(ScriptTestWorld& world) : clock(1772848800u) {
    world.scripts.Recorder().Define("RightSystemTodoItemVisible", "true");
    // Created before the to-do list is built and released in the destructor only after the list is
    // given up. Keep the two calls paired, because the manager is shared through a global getter.
    AxObservableManager::Get().CreateObservables();
    // Statistic 1: kind 4, parameter 0, server maximum 3, counted (limit type 3).
    auto stats = StoredTables::Writer<AxToDoTable>();
    const size_t s = stats.AddRecord();
    const int32_t stat[] = {1, 4, 0, 3, 3};
    for (uint32_t i = 0; i < 5; ++i) stats.PutI32(s, 4 * i, stat[i]);
    world.tables.Load<AxToDoTable>(stats);
    auto items = StoredTables::Writer<AxToDoDescTable>();
    // The three items differ only in their ids and refer to the same statistic, so the number of
    // available recommendations is exactly 3.
    for (int32_t id : {101, 102, 103}) {
      const size_t r = items.AddRecord();
      items.PutI32(r, 0, id), items.PutI32(r, 8, 1), items.PutI32(r, 12, 1), items.PutI32(r, 16, 1);
    }
    world.tables.Load<AxToDoDescTable>(items);
    m_toDo = new AxToDoListMgr();
    // Both tables must be loaded by now, since the list is set up from their rows. Build comes
    // before InitList, and the list is ready for queries only after both.
    m_toDo->Build();
    m_toDo->InitList();
  }
  ~RecommendWorld() override {
    // The list goes first, while the observables still exist. The base class and the clock are
    // torn down after this body, so they still exist here too.
    m_toDo = nullptr;
    AxObservableManager::Get().ReleaseObservables();
  }
  ServerClock clock;
};

TEST_F(GameScriptByValue, RecommendationsAreAtMostTheCountAskedAndNoneOutsideTheWorld) {
  // Five sizes joined into one text, for counts 10, 3, 2, 0 and -1. With three items available it
  // reads "33200": a larger count is cut to what exists, a smaller one is a limit, and zero or a
  // negative count gives an empty list and no error.
  const std::string sizes = "return G.AxGetRecommandList(10):size() .. G.AxGetRecommandList(3):size() .. "
                            "G.AxGetRecommandList(2):size() .. G.AxGetRecommandList(0):size() .. "
                            "G.AxGetRecommandList(-1):size()";
  Check({{sizes, "ok:00000"}, {"G.AxGetRecommandList()", "err:Error in AxGetRecommandList expected 1..1 args, got 0"}});
  {
    // The world lives only within this block. The same query runs before, inside and after it, and
    // the last run must be empty again, which would fail if the list outlived its world.
    RecommendWorld todo(world);
    // The returned list's type carries two readable names, the typedef and the vector it stands
    // for, and swig_type prints both.
    Check({{sizes, "ok:33200"}, {"return swig_type(G.AxGetRecommandList(1))", "ok:ToDoModels *|std::vector< ToDoModel > *"}});
  }
  Check({{sizes, "ok:00000"}});
}

}  // namespace gamescriptcraftactivitysignup
