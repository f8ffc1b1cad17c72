// The online-time activities as scripts reach them over the script test world: the activities of
// table 231 in file order with their reward boxes, the lotteries of table 232, the four
// requests as the server reads them, and the open states of activities and their groups.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "GameSource/AxGameScript/AxScriptsManager.h"
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/AxGameScript/export/AxExportActivity.h"
#include "GameSource/ZQGameLib/systems/AxGameplaySystems.h"
#include "engine/modules/GeScriptModule.h"
#include "engine/util/GeLittleEndian.h"
#include "tests/support/LuaEval.h"
#include "tests/support/ScriptTestWorld.h"

namespace export_activity_test {

using namespace scriptworld;
using tabletest::StoredTables;

// Brings up the script module on top of ScriptTestWorld and leaves the activity tables unloaded.
// Tests can therefore check what the functions answer without a table first, and call
// LoadActivities when they need rows.
struct ActivityWorld : ScriptTestWorld {
  ActivityWorld() {
    // The pointer from Peek on the next line is used without a null check, so the scripts manager
    // has to be brought up first.
    AxScriptsManager::Instance();
    L = GeScriptModuleLuaImpl::Peek()->GetLuaState();
    luaopen_GameScript(L);
    // Drops whatever opening the module left on the Lua stack, so the evaluations start from an
    // empty one.
    lua_settop(L, 0);
    // G is a Lua global, so it outlives this one evaluation. The snippets of the tests reach the
    // module through it and fail if it is not set here.
    LuaEvalOn(L, "G = GameScript");
    // Forgets packets recorded during set-up, so a test counts just the requests it makes itself.
    net.Clear();
  }
  // Five activities, ids out of order; the fourth has reward times of 0 and the lottery 1.
  void LoadActivities() {
    auto w = StoredTables::Writer<AxOnlineActivityTable>();
    // The position in this array is the record's place in the table, not its rank by id. A set
    // sorted by id would list 10 20 30 40 50 and fail the order check, which wants 40 10 30 20 50.
    const int32_t ids[] = {40, 10, 30, 20, 50};
    for (int i = 0; i < 5; ++i) {
      const size_t r = w.AddRecord();
      // The levels depend on the record's position: record 1, activity 10, gets 11 and 61. A test
      // that reads the wrong record therefore sees wrong numbers.
      w.PutI32(r, 0, ids[i]), w.PutI32(r, 4, 10 + i), w.PutI32(r, 8, 60 + i);
      w.PutText(r, 12, ("i" + std::to_string(i)).c_str()), w.PutText(r, 16, "ie");
      w.PutText(r, 20, "as"), w.PutText(r, 24, ("ae" + std::to_string(i)).c_str());
      for (int k = 0; k < 3; ++k) {
        // Reward times sit in three columns from offset 28 and their ids in three columns from
        // offset 40. Activity 40 gets times 600, 1200 and 1800 with ids 400, 401 and 402. Activity
        // 20 keeps its ids 200 to 202 with times of 0, which shows that a box with no time still
        // counts as valid.
        w.PutI32(r, 28 + 4 * k, i == 3 ? 0 : 600 * (k + 1));
        w.PutI32(r, 40 + 4 * k, ids[i] * 10 + k);
      }
      // Scripts read this column as affix_activity: 1 for record 3 and 0 for the others.
      w.PutI32(r, 52, i == 3 ? 1 : 0);
    }
    tables.Load<AxOnlineActivityTable>(w);
    auto lottery = StoredTables::Writer<AxOnlineActivityLottery>();
    const size_t r = lottery.AddRecord();
    // The row's key is 7, and the value at offset 4 comes back to scripts as consumeItemId. Key 8
    // stays without a row for the miss case.
    lottery.PutI32(r, 0, 7), lottery.PutI32(r, 4, 9001);
    for (int k = 0; k < 16; ++k) {
      // The prizes are 16 pairs of item id and count, eight bytes apart from offset 8, so pair 5
      // lies at 48 and 52 and the last pair at 128 and 132. Pair 5 has item 0 but count 6, which
      // is how the test sees that it is neither dropped nor closed up.
      lottery.PutI32(r, 8 + 8 * k, k == 5 ? 0 : 100 + k);  // one empty prize still counts
      lottery.PutI32(r, 12 + 8 * k, k + 1);
    }
    tables.Load<AxOnlineActivityLottery>(lottery);
  }
  std::string Eval(const std::string& code) { return LuaEvalOn(L, code); }
  lua_State* L = nullptr;
};

// Runs each request from Lua and compares the packet id and the leading bytes of the body with
// what the table gives. The last part calls the C++ functions directly, because scripts get no
// result from which a failed send could be told.
TEST(ExportActivity, TheRequestsAsTheServerReadsThem) {
  ActivityWorld world;
  ASSERT_TRUE(world.net.ok());
  const struct {
    const char* code;
    int id;
    // The bytes the body must begin with, integers low byte first. The lottery request carries
    // three of them: the id 7, a 1 that the script does not pass, and the count 3.
    std::vector<uint8_t> body;
  } cases[] = {
      {"G.AxQueryActivity()", 2239, {0, 0}},
      {"G.AxRequestActivityReward(0)", 2241, {0, 0, 0, 0}},
      {"G.AxRequestActivityReward(2)", 2241, {2, 0, 0, 0}},
      {"G.AxRequestGetOnceReward(-1)", 2248, {0xFF, 0xFF, 0xFF, 0xFF}},
      {"G.AxRequestGetOnceReward(G.AXONCEREWARD_TAOCI)", 2248, {0, 0, 0, 0}},
      {"G.AxRequestOpenLottery(7, 3)", 2270, {7, 0, 0, 0, 1, 0, 0, 0, 3, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    // Without this the packet of the case before would still be recorded, and the count of one
    // below would fail from the second case on.
    world.net.Clear();
    EXPECT_EQ(world.Eval(c.code), "ok:nil") << c.code;
    const auto sent = world.net.Sent();
    // An assertion and not an expectation, since the lines below index the first packet.
    ASSERT_EQ(sent.size(), 1u) << c.code;
    EXPECT_EQ(sent[0].id, c.id) << c.code;
    // The body may be longer than the listed bytes, so the size is checked as a lower bound. It
    // has to stop the test here, because the next line forms an iterator at that offset.
    ASSERT_GE(sent[0].body.size(), c.body.size()) << c.code;
    EXPECT_EQ(std::vector<uint8_t>(sent[0].body.begin(), sent[0].body.begin() + long(c.body.size())), c.body) << c.code;
  }
  // With the connection down both functions must answer false and leave nothing recorded. Clearing
  // after the switch also removes the packet of the last case above.
  world.net.SetConnected(false);
  world.net.Clear();
  EXPECT_FALSE(AxQueryActivity());
  EXPECT_FALSE(AxRequestOpenLottery(7, 3));
  EXPECT_TRUE(world.net.Sent().empty());
}

// The answers without tables come first and the tables are loaded after them; the order cannot be
// turned round, as nothing here unloads a table.
TEST(ExportActivity, ActivitiesInFileOrderAndLotteriesWithAndWithoutARow) {
  ActivityWorld world;
  // An empty set still answers get_item(0) with an item, whose valid flag is false, so a script
  // can ask without checking the size first.
  EXPECT_EQ(world.Eval("local s = G.AxQueryActivityConfigSet() return s:get_size() .. tostring(s:get_item(0).valid)"),
            "ok:0false")
      << "no table";
  // The expected text joins three answers: valid is false, consumeItemId is 0 and the count is 0.
  EXPECT_EQ(world.Eval("local s = G.AxQueryActivityLotteryData(7) return tostring(s.valid) .. s.consumeItemId .. s:getCount()"),
            "ok:false00");
  world.LoadActivities();
  // Expected texts follow from LoadActivities. Box 2 of record 0 has time 600 * 3 = 1800 and id 40
  // * 10 + 2 = 402. The award data case prints b's 1, 2, 3, then a's fourth value 4, then three
  // zeros: b was copied before the 4 was pushed, and an index outside the data answers 0.
  const struct {
    const char* code;
    const char* result;
  } cases[] = {
      {"local s, ids = G.AxQueryActivityConfigSet(), {} for i = 0, s:get_size() - 1 do ids[#ids + 1] = s:get_item(i).id end "
       "return table.concat(ids, ' ')",
       "ok:40 10 30 20 50"},
      {"local it = G.AxQueryActivityConfigSet():get_item(1) return table.concat({it.min_level, it.max_level, "
       "it.icon_start_time, it.icon_end_time, it.activity_start_tiem, it.activity_end_tiem, it.affix_activity, "
       "tostring(it:is_valid()), it:get_reward_size()}, ',')",
       "ok:11,61,i1,ie,as,ae1,0,true,3"},
      {"local it = G.AxQueryActivityConfigSet():get_item(0) local b = it:get_reward_item(2) "
       "return b.time .. ' ' .. b.id .. ' ' .. tostring(b.valid)",
       "ok:1800 402 true"},
      {"local it = G.AxQueryActivityConfigSet():get_item(3) local out = {} for k = 0, 2 do local b = it:get_reward_item(k) "
       "out[#out + 1] = b.time .. tostring(b.valid) end return table.concat(out, ' ') .. ' ' .. it.affix_activity",
       "ok:0true 0true 0true 1"},
      {"local it = G.AxQueryActivityConfigSet():get_item(0) local b = it:get_reward_item(3) "
       "return b.time .. tostring(b.valid)",
       "ok:0false"},
      {"local s = G.AxQueryActivityConfigSet() return tostring(s:get_item(-1).valid) .. tostring(s:get_item(5).valid)",
       "ok:falsefalse"},
      {"local it = G.AxQueryActivityConfigSet():get_item(0) it:get_reward_item(0).time = 5 local first = it.reward_obj "
       "first.time = 7 return it:get_reward_item(0).time",
       "ok:7"},  // the array's getter is the item's first box; a box handed out is a copy
      {"local s = G.AxQueryActivityLotteryData(7) local out = {} for k = 0, s:getCount() - 1 do local b = s:getAt(k) "
       "out[#out + 1] = b.itemId .. 'x' .. b.count end "
       "return tostring(s.valid) .. ' ' .. s.consumeItemId .. ' ' .. s:getCount() .. ' ' .. table.concat(out, ',')",
       "ok:true 9001 16 100x1,101x2,102x3,103x4,104x5,0x6,106x7,107x8,108x9,109x10,110x11,111x12,112x13,113x14,"
       "114x15,115x16"},
      {"local s = G.AxQueryActivityLotteryData(7) local b = s:getAt(16) return tostring(b.valid) .. b.itemId .. b.count",
       "ok:false00"},
      {"local s = G.AxQueryActivityLotteryData(8) return tostring(s:is_valid()) .. s:getCount()", "ok:false0"},
      {"local s = G.AxActivityLotteryBoxSet() local b = G.AxActivityLotteryBox() b.itemId = 4 s:push(b) b.itemId = 5 "
       "return s:getCount() .. s:getAt(0).itemId",
       "ok:14"},
      {"local a, b = G.AxActivityAwardData(), G.AxActivityAwardData() for v = 1, 3 do a:push(v) end "
       "b.awardData = a.awardData a:push(4) "
       "return b:getAt(0) .. b:getAt(1) .. b:getAt(2) .. ' ' .. a:getAt(3) .. ' ' .. "
       "b:getAt(3) .. b:getAt(-1) .. G.AxActivityAwardData():getAt(0)",
       "ok:123 4 000"},
      {"G.AxActivityAwardData(1)", "err:Error in AxActivityAwardData::AxActivityAwardData expected 0..0 args, got 1"},
  };
  // The cases share one Lua state and one set of tables. They keep their values in locals and
  // change copies, so no case depends on the one before it.
  for (const auto& c : cases) EXPECT_EQ(world.Eval(c.code), c.result) << c.code;
}

// The header's records and functions under the names they declare, the reward array's borrowed
// first box and its copy of three, the configuration list's copies (their collector only), and
// the open states of activities and of table 205's groups before and after the status.
TEST(ExportActivity, TheHeaderAnswersUnderItsDeclaredNamesAndTheOpenStatesWaitForTheStatus) {
  // The status of activities is kept in the activity manager, which this world does not create.
  // That is why the test clears it at its start and again at its end.
  ActivityWorld world;
  world.LoadActivities();
  GetActivityManager()->Clear();
  // Group 3: activities 10 and 20; group 4: activity 40; activity 30 in no group.
  auto groups = StoredTables::Writer<AxActivityConfigTable>();
  // Only the first entry names std::pair; it fixes the element type of the list, and the plain
  // braces after it convert to that type.
  for (const auto& [id, group] : {std::pair{10, 3}, {40, 4}, {20, 3}, {30, 0}}) {
    const size_t r = groups.AddRecord();
    groups.PutI32(r, 0, id), groups.PutI32(r, 4, group);
  }
  world.tables.Load<AxActivityConfigTable>(groups);
  // The shared tail of several snippets. It expects the code before it to define a local b holding
  // a configuration item, and prints its three boxes as time/id and validity, such as 600/400true.
  const std::string rewards = "local out = {} for k = 0, 2 do local r = b:get_reward_item(k) "
                              "out[#out + 1] = r.time .. '/' .. r.id .. tostring(r.valid) end return table.concat(out, ' ')";
  // The code is a std::string here because some snippets are joined with the shared tail. In the
  // case that assigns reward_obj, the source's first id is set to 9 after the assignment and the
  // target still prints 400, so the boxes were copied at that moment.
  const struct {
    std::string code;
    std::string result;
  } cases[] = {
      // Four constructors check under their class names, the set and the award data qualified.
      {"G.AxActivityRewardBox(1)", "err:Error in AxActivityRewardBox expected 0..0 args, got 1"},
      {"G.AxActivityLotteryBox(1)", "err:Error in AxActivityLotteryBox expected 0..0 args, got 1"},
      {"G.AxActivityLotteryBoxSet(1)", "err:Error in AxActivityLotteryBoxSet expected 0..0 args, got 1"},
      {"G.AxActivityConfigItem(1)", "err:Error in AxActivityConfigItem expected 0..0 args, got 1"},
      {"G.AxActivityConfigItemSet(1)", "err:Error in AxActivityConfigItemSet::AxActivityConfigItemSet expected 0..0 args, got 1"},
      // Methods under their bare names; another class's object under the joined name.
      {"G.AxActivityRewardBox().set_valid()", "err:Error in set_valid expected 1..1 args, got 0"},
      {"G.AxActivityLotteryBox().is_valid()", "err:Error in is_valid expected 1..1 args, got 0"},
      {"G.AxActivityLotteryBoxSet().getCount()", "err:Error in getCount expected 1..1 args, got 0"},
      {"G.AxActivityConfigItem().get_reward_size()", "err:Error in get_reward_size expected 1..1 args, got 0"},
      {"G.AxActivityConfigItem():get_reward_item()", "err:Error in get_reward_item expected 2..2 args, got 1"},
      {"G.AxActivityConfigItemSet().get_size()", "err:Error in get_size expected 1..1 args, got 0"},
      {"G.AxActivityConfigItemSet():get_item()", "err:Error in get_item expected 2..2 args, got 1"},
      {"G.AxActivityAwardData():getAt()", "err:Error in getAt expected 2..2 args, got 1"},
      {"G.AxActivityRewardBox().set_valid(G.AxActivityLotteryBox())",
       "err:Error in AxActivityRewardBox_set_valid (arg 1), expected 'AxActivityRewardBox *' got 'AxActivityLotteryBox *'"},
      // Defaults, and set_valid on each record.
      {"local b, l, it = G.AxActivityRewardBox(), G.AxActivityLotteryBox(), G.AxActivityConfigItem() "
       "return b.time .. b.id .. tostring(b:is_valid()) .. ' ' .. tostring(l.valid) .. l.itemId .. l.count .. ' ' .. "
       "it.id .. it.min_level .. '[' .. it.activity_end_tiem .. ']' .. tostring(it:is_valid()) .. it:get_reward_size()",
       "ok:00false false00 00[]false3"},
      {"local b, l, s, it = G.AxActivityRewardBox(), G.AxActivityLotteryBox(), G.AxActivityLotteryBoxSet(), "
       "G.AxActivityConfigItem() b:set_valid() l:set_valid() s:set_valid() it:set_valid() "
       "return tostring(b.valid) .. tostring(l:is_valid()) .. tostring(s.valid) .. tostring(it.valid)",
       "ok:truetruetruetrue"},
      {"local b = G.AxActivityConfigItem() " + rewards, "ok:0/0false 0/0false 0/0false"},
      {"G.AxActivityConfigItem():get_reward_item(-1)", "err:number must not be negative"},
      {"local b = G.AxQueryActivityConfigSet():get_item(0):get_reward_item(3) return b.time .. b.id .. tostring(b.valid)",
       "ok:00false"},
      // The array's setter copies the three boxes that start at another item's first.
      {"local a, b = G.AxQueryActivityConfigSet():get_item(0), G.AxActivityConfigItem() b.reward_obj = a.reward_obj "
       "a.reward_obj.id = 9 " + rewards,
       "ok:600/400true 1200/401true 1800/402true"},
      // A lone box holds no three to copy; nil holds none at all.
      {"G.AxActivityConfigItem().reward_obj = G.AxActivityRewardBox()",
       "err:Error in AxActivityConfigItem_reward_obj_set (arg 2), expected 'AxActivityRewardBox *' got "
       "'AxActivityRewardBox *'"},
      {"G.AxActivityConfigItem().reward_obj = nil",
       "err:Error in AxActivityConfigItem_reward_obj_set (arg 2), expected 'AxActivityRewardBox *' got 'nil'"},
      {"local b = G.AxActivityConfigItem() b.reward_obj.time = 30 return b:get_reward_item(0).time .. ' ' .. "
       "swig_type(b.reward_obj)",
       "ok:30 AxActivityRewardBox *"},
      // An item handed out is a copy; past the set or below it, a default item.
      {"local s = G.AxQueryActivityConfigSet() s:get_item(0).id = 5 return s:get_item(0).id .. ' ' .. "
       "tostring(s:get_item(-1).valid) .. tostring(s:get_item(s:get_size()).valid) .. s:get_item(5).id",
       "ok:40 falsefalse0"},
      // The configuration list: a copy read, set back and read again holds the same items; it is
      // a handle of the declared type with a collector and no members.
      {"local s = G.AxQueryActivityConfigSet() local copy = s.objs s.objs = copy local again = s.objs "
       "s.objs = G.AxActivityConfigItemSet().objs local t = G.AxActivityConfigItemSet() t.objs = again "
       "local ids = {} for i = 0, t:get_size() - 1 do ids[#ids + 1] = t:get_item(i).id .. t:get_item(i).activity_end_tiem end "
       "local m = getmetatable(copy) return s:get_size() .. ' ' .. table.concat(ids, ' ') .. ' ' .. swig_type(copy) .. "
       "' ' .. type(m.__gc) .. ' ' .. tostring(m.__index)",
       "ok:0 40ae0 10ae1 30ae2 20ae3 50ae4 AxActivityConfigItemSet::AxActivityConfigItems * function nil"},
      {"local s = G.AxQueryActivityConfigSet() for i = 1, 64 do local c = s.objs s.objs = c end "
       "collectgarbage() collectgarbage() return s:get_size() .. s:get_item(4).id",
       "ok:550"},
      {"G.AxActivityConfigItemSet().objs = nil",
       "err:Error in objs (arg 2), expected 'AxActivityConfigItemSet::AxActivityConfigItems const &' got 'nil'"},
      {"return G.AXE_AFFIX_ONLINE_ACTIVITY_TYPE_NONE .. G.AXE_AFFIX_ONLINE_ACTIVITY_TYPE_JGG .. "
       "G.AXE_AFFIX_ONLINE_ACTIVITY_TYPE_MAX .. G.AXE_RES_AFFIX_AVT_TYPE_NONE .. G.AXE_RES_AFFIX_AVT_TYPE_JGG .. "
       "G.AXE_RES_AFFIX_AVT_TYPE_MAX .. G.AXONCEREWARD_TAOCI",
       "ok:0120120"},
      // The requests return nothing to the script.
      {"return select('#', G.AxQueryActivity()) .. select('#', G.AxRequestOpenLottery(7, 1))", "ok:00"},
      {"G.AxQueryActivity(1)", "err:Error in AxQueryActivity expected 0..0 args, got 1"},
      {"G.AxRequestOpenLottery(7)", "err:Error in AxRequestOpenLottery expected 2..2 args, got 1"},
  };
  // An error comes back as text beginning with "err:", so wrong argument counts and types are
  // compared in the same way as results.
  for (const auto& c : cases) EXPECT_EQ(world.Eval(c.code), c.result) << c.code;

  // Open states are false, filed or not, until the status is known.
  const std::string states = "local out = {} for _, id in ipairs({10, 20, 40, 99}) do "
                             "out[#out + 1] = tostring(G.AxIsActivityOpened(id)) end "
                             "for _, g in ipairs({3, 4, 0, -1, 9}) do out[#out + 1] = tostring(G.AxIsActivityGroupOpened(g)) end "
                             "return table.concat(out, ' ')";
  // One activity is filed as open and one as closed, so the first check can show that an open
  // entry alone is not enough.
  GetActivityManager()->SetActivityOpen(20, 1);
  GetActivityManager()->SetActivityOpen(40, 0);
  EXPECT_EQ(world.Eval(states), "ok:false false false false false false false false false");
  GetActivityManager()->MarkKnown();
  // Now 20 answers true, and so does its group 3 although 10, the other member, is not open: one
  // open member opens a group. Group 4 stays false because 40 was filed with 0.
  EXPECT_EQ(world.Eval(states), "ok:false true false false true false false false false");
  // Leaves no status behind for tests that run later in the same process.
  GetActivityManager()->Clear();
}

}  // namespace export_activity_test
