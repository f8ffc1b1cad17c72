// The online-time activities as scripts reach them over the script test world: the activities of
// table 231 in file order with their reward boxes, the lotteries of table 232, and the four
// requests as the server reads them.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "GameSource/AxGameScript/AxScriptsManager.h"
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/AxGameScript/export/AxExportActivity.h"
#include "engine/modules/GeScriptModule.h"
#include "engine/util/GeLittleEndian.h"
#include "tests/support/LuaEval.h"
#include "tests/support/ScriptTestWorld.h"

namespace export_activity_test {

using namespace scriptworld;
using tabletest::StoredTables;

struct ActivityWorld : ScriptTestWorld {
  ActivityWorld() {
    AxScriptsManager::Instance();
    L = GeScriptModuleLuaImpl::Peek()->GetLuaState();
    luaopen_GameScript(L);
    lua_settop(L, 0);
    LuaEvalOn(L, "G = GameScript");
    net.Clear();
  }
  // Five activities, ids out of order; the fourth has reward times of 0 and the lottery 1.
  void LoadActivities() {
    auto w = StoredTables::Writer<AxOnlineActivityTable>();
    const int32_t ids[] = {40, 10, 30, 20, 50};
    for (int i = 0; i < 5; ++i) {
      const size_t r = w.AddRecord();
      w.PutI32(r, 0, ids[i]), w.PutI32(r, 4, 10 + i), w.PutI32(r, 8, 60 + i);
      w.PutText(r, 12, ("i" + std::to_string(i)).c_str()), w.PutText(r, 16, "ie");
      w.PutText(r, 20, "as"), w.PutText(r, 24, ("ae" + std::to_string(i)).c_str());
      for (int k = 0; k < 3; ++k) {
        w.PutI32(r, 28 + 4 * k, i == 3 ? 0 : 600 * (k + 1));
        w.PutI32(r, 40 + 4 * k, ids[i] * 10 + k);
      }
      w.PutI32(r, 52, i == 3 ? 1 : 0);
    }
    tables.Load<AxOnlineActivityTable>(w);
    auto lottery = StoredTables::Writer<AxOnlineActivityLottery>();
    const size_t r = lottery.AddRecord();
    lottery.PutI32(r, 0, 7), lottery.PutI32(r, 4, 9001);
    for (int k = 0; k < 16; ++k) {
      lottery.PutI32(r, 8 + 8 * k, k == 5 ? 0 : 100 + k);  // one empty prize still counts
      lottery.PutI32(r, 12 + 8 * k, k + 1);
    }
    tables.Load<AxOnlineActivityLottery>(lottery);
  }
  std::string Eval(const std::string& code) { return LuaEvalOn(L, code); }
  lua_State* L = nullptr;
};

TEST(ExportActivity, TheRequestsAsTheServerReadsThem) {
  ActivityWorld world;
  ASSERT_TRUE(world.net.ok());
  const struct {
    const char* code;
    int id;
    std::vector<uint8_t> body;
  } cases[] = {
      {"G.AxQueryActivity()", 2239, {0, 0}},
      {"G.AxRequestActivityReward(0)", 2241, {0, 0, 0, 0}},
      {"G.AxRequestActivityReward(2)", 2241, {2, 0, 0, 0}},
      {"G.AxRequestGetOnceReward(-1)", 2248, {0xFF, 0xFF, 0xFF, 0xFF}},
      {"G.AxRequestOpenLottery(7, 3)", 2270, {7, 0, 0, 0, 1, 0, 0, 0, 3, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    world.net.Clear();
    EXPECT_EQ(world.Eval(c.code), "ok:nil") << c.code;
    const auto sent = world.net.Sent();
    ASSERT_EQ(sent.size(), 1u) << c.code;
    EXPECT_EQ(sent[0].id, c.id) << c.code;
    ASSERT_GE(sent[0].body.size(), c.body.size()) << c.code;
    EXPECT_EQ(std::vector<uint8_t>(sent[0].body.begin(), sent[0].body.begin() + long(c.body.size())), c.body) << c.code;
  }
  world.net.SetConnected(false);
  world.net.Clear();
  EXPECT_FALSE(AxQueryActivity());
  EXPECT_FALSE(AxRequestOpenLottery(7, 3));
  EXPECT_TRUE(world.net.Sent().empty());
}

TEST(ExportActivity, ActivitiesInFileOrderAndLotteriesWithAndWithoutARow) {
  ActivityWorld world;
  EXPECT_EQ(world.Eval("local s = G.AxQueryActivityConfigSet() return s:get_size() .. tostring(s:get_item(0).valid)"),
            "ok:0false")
      << "no table";
  EXPECT_EQ(world.Eval("local s = G.AxQueryActivityLotteryData(7) return tostring(s.valid) .. s.consumeItemId .. s:getCount()"),
            "ok:false00");
  world.LoadActivities();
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
  for (const auto& c : cases) EXPECT_EQ(world.Eval(c.code), c.result) << c.code;
}

}  // namespace export_activity_test
