// The server-driven activities as scripts call them: the picture check's requests, the activity
// states, the sign-up lists with their tables and request data, the weekend mask and the boss
// indicator without its tables.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameSource/AxGameScript/AxScriptsManager.h"
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/ZQGameLib/session/AxBossIndicatorSupport.h"
#include "GameSource/ZQGameLib/session/SignupSystem.h"
#include "GameSource/ZQGameLib/systems/AxGameplaySystems.h"
#include "tests/support/LuaEval.h"
#include "tests/support/RecordingNetSystem.h"

// Runs a table of Lua snippets against the script module and compares each answer as text, then
// checks what those snippets sent to the server. The sign-up, activity and boss singletons are
// cleared first, so the zero and false answers do not depend on earlier tests. One Lua state and
// one recording network serve the whole table, which makes the order of the rows part of the test:
// the message ids and bodies checked at the end follow the order in which the snippets ran.
TEST(GameScriptActivity, RequestsQueriesAndRecordsFromScripts) {
  AxScriptsManager::Instance();
  GetSignupSystem()->OnLeaveWorld();
  GetActivityManager()->Clear();
  AxBossIndicatorSupport::Instance().Reset();
  // Has to exist before the snippets run, because their requests are read back from it afterwards.
  RecordingNetSystem net;
  ASSERT_TRUE(net.ok());
  LuaEvalState s;
  luaopen_GameScript(s.L());
  const struct {
    // The answer starts with "ok:" and the returned value, or with "err:" and the raised message.
    // A snippet that returns nothing gives "ok:nil".
    const char* code;
    const char* result;
  } rules[] = {
      {"GameScript.AxVerifyCodeRequire(); GameScript.AxVerifyCodeUIPoped(); return GameScript.AxGetVerifyCodeLastTick()",
       "ok:0"},
      {"GameScript.AxVerifyCodeCommitCode('ab12')", "ok:nil"},
      {"return tostring(GameScript.AxIsActivityOpened(5)) .. tostring(GameScript.AxIsActivityGroupOpened(1))",
       "ok:falsefalse"},
      {"local t = GameScript.AxSignupGetTestTable(); local i = t:GetItem(3, 2); "
       "return t:GetRowCount() .. t:GetColCount(3) .. i:GetString() .. i:GetKey() .. t:GetItem(3, 0):GetInt()",
       "ok:103Hello World!21"},
      {"local t = GameScript.AxSignupGetTable(4); t:SetRowCount(2); return t:GetRowCount() .. "
       "GameScript.AxSignupGetTable(4):GetRowCount()",
       "ok:20"},  // the scripts' copy
      {"return GameScript.AxSignupGetTotalCount(4) .. GameScript.AxSignupGetOffset(4) .. "
       "tostring(GameScript.AxSignupGetSigned(4)) .. GameScript.AxSignupGetIdentity(4, 0)",
       "ok:00false0"},
      {"local i = GameScript.AxSignupGetInst(4); return i:GetSignUpState() .. tostring(i:GetMarriageSignUpData():IsValid())",
       "ok:0false"},
      {"local d = GameScript.SignupDynaData(); d:SetFireWarSignupDynData(900); GameScript.AxSignupSetDynaData(4, d); "
       "GameScript.AxSignupSignFix(4); GameScript.AxSignupChangePage(4, 0, 0); GameScript.AxSignupChangePage(4, -1, 5)",
       "ok:nil"},
      {"GameScript.AxSignupRefreshPosition(4, GameScript.AxIdType(1, 2))", "ok:nil"},
      {"return GameScript.AxGetWeekendActivityIds(0)",
       "err:Error in AxGetWeekendActivityIds (arg 1), expected 'DateTime const &' got 'number'"},
      {"local m = GameScript.AxWeekendActivityCompleteMask(0); return tostring(m:IsCompleted(0))", "ok:false"},
      {"return GameScript.AxGetBossInfoByPage('A'):size() .. tostring(GameScript.AxRefreshBossInfoByPage('A')) .. "
       "GameScript.AxGetBossRewards(1):size()",
       "ok:0false0"},
      {"local b = GameScript.AxBossInfo(); b.status = GameScript.E_BOSS_STATUS_INVOKED; return b.status .. b.monsterName",
       "ok:5"},
  };
  for (const auto& rule : rules) EXPECT_EQ(s.Eval(rule.code), rule.result) << rule.code;
  std::vector<int> ids;
  for (const auto& m : net.Sent()) ids.push_back(m.id);
  // The first three ids belong to the picture check's calls and the last three to the sign-up
  // calls. The sign-up rows make more request calls than that, so a call that begins to send, or
  // stops sending, changes this list.
  EXPECT_EQ(ids, (std::vector<int>{15802, 15808, 15805, 16304, 16313, 16306}));
  const auto sent = net.Sent();
  // A failed EXPECT above would let the test run on, so the size is asserted before the bodies are
  // indexed.
  ASSERT_EQ(sent.size(), 6u);
  EXPECT_EQ(sent[1].body.at(0), 1) << "the input box is shown";
  EXPECT_EQ(sent[2].body.at(4), 4) << "the code's length";
  EXPECT_EQ(sent[3].body.at(4), 4) << "the war-funds logic";
  // The value is stored low byte first: 900 is 132 + 3 * 256, so byte 8 holds 132 and byte 9 holds
  // 3. The shift binds tighter than the "or", so no parentheses are needed.
  EXPECT_EQ(sent[3].body.at(8) | sent[3].body.at(9) << 8, 900);
  // The sign-up system outlives this test, so it is put through the same step as at the start.
  GetSignupSystem()->OnLeaveWorld();
}
