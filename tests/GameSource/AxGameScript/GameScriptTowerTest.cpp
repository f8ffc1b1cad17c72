// The tower's table functions as scripts reach them: the level's targets as a vector of
// AxTTTTargetInfo records, the texts that are nil without a row, the box item's argument rules and
// the removable buffs as a client-id vector.
#include <gtest/gtest.h>

#include <string>

#include "GameSource/AxGameScript/AxScriptsManager.h"
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/ZQGameLib/tables/AxRankedModeTables.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "tests/GameSource/ZQGameLib/tables/StoredTables.h"
#include "tests/support/LuaEval.h"

namespace {

using tabletest::StoredTables;

// Three tables chained by id: the layer row 12 names monster 301, whose row names appearance 6,
// whose row holds the text "guard". The scripts see just the end of that chain, so a break
// anywhere in it shows as a missing text.
class GameScriptTower : public ::testing::Test {
protected:
  void SetUp() override {
    auto layers = StoredTables::Writer<AxTTTRaceLayerInfoTable>();
    const size_t r = layers.AddRecord();
    layers.PutI32(r, 0, 12), layers.PutI32(r, 28, 301), layers.PutText(r, 40, "tip");
    // The targets are pairs of monster id and number from offset 80 on: 301 three times, then 301
    // once.
    layers.PutI32(r, 80, 301), layers.PutI32(r, 84, 3), layers.PutI32(r, 88, 301), layers.PutI32(r, 92, 1);
    tables.Load<AxTTTRaceLayerInfoTable>(layers);
    auto monsters = StoredTables::Writer<GeMonsterTypeData>();
    const size_t m = monsters.AddRecord();
    // The 6 at offset 12 has to match the id of the appearance row below.
    monsters.PutI32(m, 0, 301), monsters.PutI32(m, 12, 6);
    tables.Load<GeMonsterTypeData>(monsters);
    auto looks = StoredTables::Writer<AxNPCAppearConTable>();
    const size_t l = looks.AddRecord();
    looks.PutI32(l, 0, 6), looks.PutText(l, 16, "guard");
    tables.Load<AxNPCAppearConTable>(looks);
    AxScriptsManager::Instance();
    luaopen_GameScript(s.L());
    // A fatal failure here keeps the test body from running without the module.
    ASSERT_EQ(s.Eval("G = GameScript"), "ok:nil");
  }
  void TearDown() override { s.FullGc(); }
  // Declared before the Lua state, so it is destroyed after it and the rows outlive any script
  // object.
  StoredTables tables;
  LuaEvalState s;
};

TEST_F(GameScriptTower, TargetsComeAsRecordsAndMissingRowsAsNil) {
  EXPECT_EQ(s.Eval("local t = G.AxGetTTTRaceTarget(12)\n"
                   "return t:size() .. ' ' .. t[0].strTarget .. ' ' .. t[0].iNum .. ' ' .. t[1].iNum"),
            "ok:2 guard 3 1");
  // A layer without a row gives an empty vector, not nil, so scripts can ask for its size
  // unchecked.
  EXPECT_EQ(s.Eval("return G.AxGetTTTRaceTarget(13):size()"), "ok:0");
  EXPECT_EQ(s.Eval("return G.AxGetTTTRaceMonsterIcon(12)"), "ok:npc_head\\guard.tga");
  // The icon is an empty string for a missing row, while the recommendation below is nil; scripts
  // have to test the two differently.
  EXPECT_EQ(s.Eval("return G.AxGetTTTRaceMonsterIcon(13)"), "ok:");
  // The stored text is just "tip"; the line-break tag is added when it is read.
  EXPECT_EQ(s.Eval("return G.AxGetTTTLevelRecommend(12)"), "ok:tip<br>");
  EXPECT_EQ(s.Eval("return G.AxGetTTTLevelRecommend(13)"), "ok:nil");
  EXPECT_EQ(s.Eval("return G.AxGetTTTLevelBoxName(12)"), "ok:nil") << "no race";
  EXPECT_EQ(s.Eval("return G.AxGetTTTLevelBoxItem(12, 0)"), "ok:0");
  EXPECT_EQ(s.Eval("return G.AxGetTTTRaceExpReward(12) .. ' ' .. tostring(G.AxGetTTTCanRepeatExp(12))"),
            "ok:0 false");
  EXPECT_EQ(s.Eval("return G.AxGetTTTDeleteBuffIds():size()"), "ok:0") << "no player";
}

TEST_F(GameScriptTower, TheTargetRecordAndTheArgumentRules) {
  EXPECT_EQ(s.Eval("local t = G.AxTTTTargetInfo()\nreturn t.iNum .. '[' .. t.strTarget .. ']'"), "ok:0[]");
  // The doubled backslash leaves the escape to Lua, which makes a zero byte. A length of 3 shows
  // that the text is kept whole and not cut at that byte.
  EXPECT_EQ(s.Eval("local t = G.AxTTTTargetInfo()\nt.strTarget = 'a\\0b'\nt.iNum = 4\n"
                   "return #t.strTarget .. ' ' .. t.iNum"),
            "ok:3 4");
  EXPECT_EQ(s.Eval("return G.AxTTTTargetInfo(1)"),
            "err:Error in AxTTTTargetInfo::AxTTTTargetInfo expected 0..0 args, got 1");
  EXPECT_EQ(s.Eval("return G.AxGetTTTLevelBoxItem(3)"), "err:Error in AxGetTTTLevelBoxItem expected 2..2 args, got 1");
}

}  // namespace
