// The soul-gem record and functions as scripts reach them: the provider's record copied out, a
// new record all zero, texts kept to 255 bytes, and the functions without a soul gem.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "GameSource/AxGameScript/AxScriptsManager.h"
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/ZQGameLib/session/AxSKGMSupport.h"
#include "tests/support/LuaEval.h"

namespace {

class GameScriptSoulGem : public ::testing::Test {
protected:
  void SetUp() override {
    AxSKGMInfoPovider::Instance().Reset();
    AxScriptsManager::Instance();
    luaopen_GameScript(s.L());
    ASSERT_EQ(s.Eval("G = GameScript"), "ok:nil");
  }
  void TearDown() override {
    s.FullGc();
    AxSKGMInfoPovider::Instance().Reset();
  }
  LuaEvalState s;
};

TEST_F(GameScriptSoulGem, TheRecordAndTheFunctionsWithoutASoulGem) {
  EXPECT_EQ(s.Eval("local i = G.AxSKGMInfo()\n"
                   "return i.localTableId .. ',' .. i.spirit .. ',' .. i.practiceExpCost .. ',[' .. i.szName .. ']'"),
            "ok:0,0,0,[]");
  EXPECT_EQ(s.Eval("return tostring(G.AxHasSKGM()) .. ',' .. tostring(G.AxIsCurrentSKGMCanGetExp())"),
            "ok:false,false");
  // A spirit above 32 bits reaches the script whole; a copy, not the provider's record.
  AxSKGMInfoPovider::Instance().OnSyncInfo(7, 1, uint64_t(3) << 32, 5, 0);
  EXPECT_EQ(s.Eval("local i = G.AxSKGMGetInfo()\ni.state = 9\n"
                   "return string.format('%d,%d,%.0f', i.localTableId, i.state, i.spirit)"),
            "ok:7,9,12884901888");
  EXPECT_EQ(AxSKGMInfoPovider::Instance().GetInfo().state, 1u);
  EXPECT_EQ(s.Eval("return tostring(G.AxHasSKGM())"), "ok:true");
  // A text longer than the field keeps 255 bytes, terminated.
  EXPECT_EQ(s.Eval("local i = G.AxSKGMInfo()\ni.cbeName = string.rep('x', 300)\nreturn #i.cbeName"), "ok:255");
  // No item of that handle: the shared record as the last call left it (all zero here).
  EXPECT_EQ(s.Eval("return G.AxSKGMEquipGetSKGMInfo(12345).iLevel"), "ok:0");
  EXPECT_EQ(s.Eval("G.AxSKGMQueryTodayPracticeInfo()\nG.AxSKGMCommitPractice()"), "ok:nil") << "no connection";
}

}  // namespace
