// The AI action records and functions as scripts use them, outside the world: the records keep
// their fields and kinds, the functions make an action only of a kind and data it takes.
#include <gtest/gtest.h>

#include <string>

#include "GameSource/AxGameScript/AxScriptsManager.h"
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/ZQGameLib/units/AIActions.h"
#include "tests/support/LuaEval.h"

namespace {

TEST(GameScriptAI, RecordsKeepTheirFieldsAndTheFunctionsMakeOnlyWhatTheyTake) {
  AxScriptsManager::Instance();
  GetAIManager()->Clear();
  LuaEvalState s;
  luaopen_GameScript(s.L());
  ASSERT_EQ(s.Eval("man = GameScript.AxIdType(0, 5); return 1"), "ok:1");
  const struct {
    const char* code;
    const char* expected;
  } cases[] = {
      {"return GameScript.AI_ACTION_SCALE .. ' ' .. GameScript.AI_Owner_ClientMan .. ' ' .. GameScript.Dir_Target", "ok:7 2 1"},
      {"local d = GameScript.AIMoveData(GameScript.GePoint3(1, 2, 3), 4, false, 5, 6)\n"
       "return d.m_kType .. ' ' .. d.m_kPos.y .. ' ' .. d.m_fSpeed .. ' ' .. tostring(d.m_bAnimationFreChange) .. ' ' .."
       " d.m_iMoveAnimation .. ' ' .. d.m_iIdleAnimation",
       "ok:3 2 4 false 5 6"},
      {"return GameScript.AIPosData(GameScript.GePoint3(1, 2, 3), 4, true, 5, 6).m_kType", "ok:5"},
      // A turn's own m_kType is its DirType; its kind stays the turn's.
      {"local d = GameScript.AIDirData(GameScript.GePoint3(), man, 0, 30, GameScript.Dir_Target)\n"
       "local id = GameScript.AddSubAction(man, d)\n"
       "return d.m_kType .. ' ' .. (id:ToString() ~= '0' and 'made' or 'none')",
       "ok:1 made"},
      {"local d = GameScript.AIFollowTargetData(0, 300, 0, 0, 0, GameScript.AxIdType(0, 77), 0)\n"
       "return d.m_kType .. ' ' .. d.m_ullTargetID .. ' ' .. d.m_fMaxDistance",
       "ok:1 77 300"},
      {"local d = GameScript.AICMTData(); d.m_sCMTName = 'wave.cmt'; return d.m_kType .. ' ' .. d.m_sCMTName", "ok:4 wave.cmt"},
      {"return GameScript.AddSubAction(man, GameScript.AIScaleData()):ToString() ~= '0'", "ok:true"},
      {"return GameScript.AddSubAction(man, GameScript.AISpellData(1, man, 0, GameScript.IdTypeVector())):ToString()",
       "ok:0"},
      {"return GameScript.AddSubAction(man, GameScript.AIData(42)):ToString()", "ok:0"},
      {"return GameScript.AddSubAction(man, GameScript.AIData(GameScript.AI_ACTION_MOVE)):ToString()", "ok:0"},
      {"local d = GameScript.AILiveData(); d.m_fLive = -1; return GameScript.AddSubAction(man, d):ToString()", "ok:0"},
      {"local d = GameScript.AIScaleData(); d.m_fDuration = -1; return GameScript.AddSubAction(man, d):ToString()", "ok:0"},
      // A slide needs its character, which is not there.
      {"return GameScript.AddSubAction(man, GameScript.AIPosData(GameScript.GePoint3(1, 2, 3), 4, true, 5, 6)):ToString()",
       "ok:0"},
      {"GameScript.SetMainAction(man, GameScript.AIScaleData()); GameScript.StopMainAction(man); return 1", "ok:1"},
      {"return GameScript.CreateClientMan(1, GameScript.GePoint3(1, 2, 3), 90, 1):ToString()", "ok:0"},
      {"return GameScript.CreateClientMan(1, GameScript.GePoint3(1, 2, 3), 90, 1, false):ToString()", "ok:0"},
  };
  for (const auto& c : cases) EXPECT_EQ(s.Eval(c.code), c.expected) << c.code;
  EXPECT_EQ(GetAIManager()->GetSubActions(5).size(), 2u) << "the turn and the scale";
  EXPECT_EQ(GetAIManager()->GetMainAction(5), nullptr);
  // Nil data and a wrong overload are refused with the binding's errors; nothing is made.
  EXPECT_EQ(s.Eval("return GameScript.AddSubAction(man, nil)").rfind("err:", 0), 0u);
  EXPECT_NE(s.Eval("return GameScript.CreateClientMan(1, GameScript.GePoint3(1, 2, 3), 90, 1, 0)")
                .find("Wrong arguments for overloaded function 'CreateClientMan'"),
            std::string::npos);
  EXPECT_EQ(GetAIManager()->GetSubActions(5).size(), 2u);

  // Names and removal by id; an id nobody holds (or nil for a name) does nothing.
  const std::vector<AIAction*> subs = GetAIManager()->GetSubActions(5);
  ASSERT_EQ(subs.size(), 2u);
  const uint64_t first = subs[0]->GetId();
  ASSERT_EQ(s.Eval("first = GameScript.AxIdType(0, " + std::to_string(first) + "); return 1"), "ok:1");
  EXPECT_EQ(s.Eval("GameScript.SetAIActionName(first, 'named'); GameScript.SetAIActionName(GameScript.AxIdType(0, 9), 'x');"
                   " return 1"),
            "ok:1");
  EXPECT_EQ(subs[0]->GetName(), "named");
  EXPECT_EQ(s.Eval("GameScript.SetAIActionName(first, nil); return 1"), "ok:1");
  EXPECT_EQ(subs[0]->GetName(), "");
  EXPECT_EQ(s.Eval("GameScript.RemoveAI(first); GameScript.RemoveAI(first); return 1"), "ok:1");
  EXPECT_EQ(GetAIManager()->FindAction(first), nullptr);
  EXPECT_EQ(GetAIManager()->GetSubActions(5).size(), 1u);
  GetAIManager()->Clear();
  s.FullGc();
}

}  // namespace
