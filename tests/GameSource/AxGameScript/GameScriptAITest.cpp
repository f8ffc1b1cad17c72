// The AI action records and functions as scripts use them: outside the world, the records keep
// their fields and kinds and the functions make an action only of a kind and data it takes; on the
// script test world's host, the records' constructors with their defaults and overload texts, their
// attributes, their class tree, and a slide's record driving the client man.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "GameSource/AxGameScript/AxScriptsManager.h"
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/ZQGameLib/units/AIActions.h"
#include "tests/GameSource/AxGameScript/ScriptBindingTestSupport.h"
#include "tests/GameSource/ZQGameLib/units/UnitTestSupport.h"
#include "tests/support/LuaEval.h"
#include "tests/support/NifEngineFixture.h"
#include "tests/support/ScriptTestUnits.h"
#include "tests/support/ScriptTestWorld.h"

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
       "return d.m_kType .. ' ' .. d.m_ullTargetID:ToString() .. ' ' .. d.m_fMaxDistance",
       "ok:1 77 300"},
      {"local d = GameScript.AICMTData(0, 1, nil); d.m_sCMTName = 'wave.cmt'; return d.m_kType .. ' ' .. d.m_sCMTName", "ok:4 wave.cmt"},
      {"return GameScript.AddSubAction(man, GameScript.AIScaleData(2, 0.5)):ToString() ~= '0'", "ok:true"},
      {"return GameScript.AddSubAction(man, GameScript.AISpellData(1, man, 0, GameScript.IdTypeVector())):ToString()",
       "ok:0"},
      {"return GameScript.AddSubAction(man, GameScript.AIData(42)):ToString()", "ok:0"},
      {"return GameScript.AddSubAction(man, GameScript.AIData(GameScript.AI_ACTION_MOVE)):ToString()", "ok:0"},
      {"local d = GameScript.AILiveData(-1); return GameScript.AddSubAction(man, d):ToString()", "ok:0"},
      {"local d = GameScript.AIScaleData(1, -1); return GameScript.AddSubAction(man, d):ToString()", "ok:0"},
      // A slide needs its character, which is not there.
      {"return GameScript.AddSubAction(man, GameScript.AIPosData(GameScript.GePoint3(1, 2, 3), 4, true, 5, 6)):ToString()",
       "ok:0"},
      {"GameScript.SetMainAction(man, GameScript.AIScaleData(2, 0.5)); GameScript.StopMainAction(man); return 1", "ok:1"},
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
  EXPECT_EQ(s.Eval("GameScript.SetAIActionName(first, 'named'); GameScript.SetAIActionName(GameScript.AxIdType(65535, 9), 'x');"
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

namespace gamescriptairecords {

// The records' constructors under their class names, and their attribute setters (a dispatcher's
// prototypes in the order of its failure message).
const std::vector<std::vector<const char*>> kConstructors = {
    {"AIData", "AIData(AIType)", "AIData()"},
    {"AILiveData", "AILiveData(float)"},
    {"AIMoveData", "AIMoveData(GePoint3,float,bool,int,int)", "AIMoveData(GePoint3,float,bool,int)",
     "AIMoveData(GePoint3,float,bool)"},
    {"AIPosData", "AIPosData(GePoint3,float,bool,int,int)", "AIPosData(GePoint3,float,bool,int)",
     "AIPosData(GePoint3,float,bool)"},
    {"AICMTData", "AICMTData(float,float,char const *)"},
    {"AIScaleData", "AIScaleData(float,float)"},
};
const std::vector<std::vector<const char*>> kSetters = {
    {"AIData.m_kType", "m_kType(AIData *,AIType)"},
    {"AIDataTarget.m_ullTargetID", "m_ullTargetID(AIDataTarget *,AxIdType const &)"},
    {"AIDataTarget.m_kTargetType", "m_kTargetType(AIDataTarget *,AIOwnerType)"},
    {"AILiveData.m_fLive", "m_fLive(AILiveData *,float)"},
    {"AIMoveData.m_kPos", "m_kPos(AIMoveData *,GePoint3 const &)"},
    {"AIMoveData.m_bAnimationFreChange", "m_bAnimationFreChange(AIMoveData *,bool)"},
    {"AIPosData.m_kPos", "m_kPos(AIPosData *,GePoint3 const &)"},
    {"AIPosData.m_fSpeed", "m_fSpeed(AIPosData *,float)"},
    {"AIPosData.m_iMoveAnimation", "m_iMoveAnimation(AIPosData *,int)"},
    {"AIPosData.m_iIdleAnimation", "m_iIdleAnimation(AIPosData *,int)"},
    {"AIPosData.m_bAnimationFreChange", "m_bAnimationFreChange(AIPosData *,bool)"},
    {"AICMTData.m_sCMTName", "m_sCMTName(AICMTData *,std::string const &)"},
    {"AIDirData.m_kPos", "m_kPos(AIDirData *,GePoint3 const &)"},
    {"AIDirData.m_kType", "m_kType(AIDirData *,DirType)"},
    {"AIScaleData.m_fScale", "m_fScale(AIScaleData *,float)"},
    {"AISpellData.m_uiSpellId", "m_uiSpellId(AISpellData *,unsigned int)"},
};

TEST(GameScriptAIRecordsList, ConstructorsAndSettersCarryTheirPrototypes) {
  AxScriptsManager::Instance();
  bindingtest::ExpectListed(kConstructors, bindingtest::Registered(true));
  bindingtest::ExpectListed(kSetters, bindingtest::RegisteredMembers());
}

// The script test world's host with its client man standing at (10, 20, 0); "FireEvent" recorded.
class GameScriptAIRecords : public niftest::NifEngineTest, protected bindingtest::HostCalls {
protected:
  using bindingtest::HostCalls::Run;  // not the test's own Run
  void SetUp() override {
    niftest::NifEngineTest::SetUp();
    scripts = std::make_unique<scriptworld::ScriptTestWorld>(std::initializer_list<const char*>{"FireEvent"});
    UnitTestActor::Install();
    units = std::make_unique<scriptworld::ScriptTestUnits>();
    units->client->SetPosition(GePoint3{10.0f, 20.0f, 0.0f});
    GetAIManager()->Clear();
    AxScriptsManager::Instance();
    luaopen_GameScript(L());
    lua_settop(L(), 0);
    Run("G = GameScript\n"
        "P = G.GePoint3(1, 2, 3)\n"
        "CLIENT = G.AxIdType(0, " + std::to_string(units->client->GetId()) + ")\n"
        "function Walk(d) return table.concat({d.m_kType, d.m_iMoveAnimation, d.m_iIdleAnimation, "
        "tostring(d.m_bAnimationFreChange), d.m_fSpeed, d.m_kPos.x, d.m_kPos.y, d.m_kPos.z}, ' ') end");
  }
  void TearDown() override {
    GetAIManager()->Clear();
    lua_gc(L(), LUA_GCCOLLECT, 0);
    units.reset();
    scripts.reset();
    UnitTestActor::Uninstall();
    niftest::NifEngineTest::TearDown();
  }

  std::unique_ptr<scriptworld::ScriptTestWorld> scripts;
  std::unique_ptr<scriptworld::ScriptTestUnits> units;
};

const char* const kMoveOverloads =
    "err:Wrong arguments for overloaded function 'new_AIMoveData'\n  Possible C/C++ prototypes are:\n"
    "    AIMoveData(GePoint3,float,bool,int,int)\n    AIMoveData(GePoint3,float,bool,int)\n"
    "    AIMoveData(GePoint3,float,bool)\n";
const char* const kPosOverloads =
    "err:Wrong arguments for overloaded function 'new_AIPosData'\n  Possible C/C++ prototypes are:\n"
    "    AIPosData(GePoint3,float,bool,int,int)\n    AIPosData(GePoint3,float,bool,int)\n"
    "    AIPosData(GePoint3,float,bool)\n";
const char* const kDataOverloads =
    "err:Wrong arguments for overloaded function 'new_AIData'\n  Possible C/C++ prototypes are:\n"
    "    AIData(AIType)\n    AIData()\n";

// Each record from its constructor: its kind, the given values in their fields and the defaults for
// the rest; arguments a constructor does not take raise its overload text or its argument error.
TEST_F(GameScriptAIRecords, ConstructorsFillTheirKindsValuesAndDefaults) {
  Check({
      {"return Walk(G.AIMoveData(P, 2.5, true))", "ok:3 300 100 true 2.5 1 2 3"},
      {"return Walk(G.AIMoveData(P, 2.5, true, 7))", "ok:3 7 100 true 2.5 1 2 3"},
      {"return Walk(G.AIMoveData(P, 2.5, false, 7, 8))", "ok:3 7 8 false 2.5 1 2 3"},
      {"return Walk(G.AIPosData(P, 4, true))", "ok:5 300 100 true 4 1 2 3"},
      {"return Walk(G.AIPosData(P, 4, false, 9))", "ok:5 9 100 false 4 1 2 3"},
      {"return Walk(G.AIPosData(P, 4, true, 9, 10))", "ok:5 9 10 true 4 1 2 3"},
      // A number is no bool, nil no point, and no form takes two or six values.
      {"return G.AIMoveData(P, 2.5, 1)", kMoveOverloads},
      {"return G.AIMoveData(nil, 2.5, true)", kMoveOverloads},
      {"return G.AIMoveData(P, 2.5)", kMoveOverloads},
      {"return G.AIMoveData(P, 2.5, true, 1, 2, 3)", kMoveOverloads},
      {"return G.AIMoveData(P, 2.5, true, '7x')", kMoveOverloads},
      {"return G.AIPosData(G.AxIdType(), 1, true)", kPosOverloads},
      {"return G.AIPosData(P, 1, true, 2, nil)", kPosOverloads},
      {"return G.AIData().m_kType .. ' ' .. G.AIData(3).m_kType .. ' ' .. G.AIData('4').m_kType", "ok:0 3 4"},
      {"return G.AIData(true)", kDataOverloads},
      {"return G.AIData(1, 2)", kDataOverloads},
      {"local d = G.AILiveData(4.5) return d.m_kType .. ' ' .. d.m_fLive", "ok:2 4.5"},
      {"return G.AILiveData()", "err:Error in AILiveData expected 1..1 args, got 0"},
      // The scale comes first, the duration second.
      {"local d = G.AIScaleData(2, 0.5) return d.m_kType .. ' ' .. d.m_fScale .. ' ' .. d.m_fDuration", "ok:7 2 0.5"},
      {"return G.AIScaleData(2, nil)", "err:Error in AIScaleData (arg 2), expected 'float' got 'nil'"},
      {"local d = G.AICMTData(0.5, 2, 'wave.cmt') "
       "return table.concat({d.m_kType, d.m_fStartTime, d.m_fEndTime, d.m_sCMTName}, ' ')",
       "ok:4 0.5 2 wave.cmt"},
      // A nil name is an empty one.
      {"local d = G.AICMTData(0, 1, nil) return d.m_kType .. ' [' .. d.m_sCMTName .. ']'", "ok:4 []"},
      {"return G.AICMTData(0, 1, {})", "err:Error in AICMTData (arg 3), expected 'char const *' got 'table'"},
      {"return G.AI_COUNT .. G.AI_Owner_Count .. G.AI_CONTROL_COUNT .. G.AI_ACTION_CONTROL_OTHER .. G.ZPOS_OFFSET .. "
       "G.ZPOS_ABSOLUTE .. G.Dir_Target",
       "ok:9321011"},
  });
}

// Attributes: a position reads as a copy and is written by copy, each record of the walk's pair
// with fields of its own; an id reads as an id and takes only one; the spell id no negative
// number; the name any bytes but nil; a turn's m_kType is its direction.
TEST_F(GameScriptAIRecords, AttributesCopyCheckAndShadowAsDeclared) {
  Run("walk = G.AIMoveData(P, 1, true) slide = G.AIPosData(P, 1, true)\n"
      "local seen = walk.m_kPos seen.x = 99\n"
      "local q = G.GePoint3(4, 5, 6) slide.m_kPos = q q.x = 0\n"
      "slide.m_iMoveAnimation = 11 slide.m_fSpeed = 3 slide.m_bAnimationFreChange = false");
  Check({
      {"return Walk(walk)", "ok:3 300 100 true 1 1 2 3"},
      {"return Walk(slide)", "ok:5 11 100 false 3 4 5 6"},
      {"return rawequal(walk.m_kPos, walk.m_kPos)", "ok:false"},
      {"walk.m_kPos = nil", "err:Error in m_kPos (arg 2), expected 'GePoint3 const &' got 'nil'"},
      {"local d = G.AIDataTarget(1, G.AxIdType(1, 5), 2) local id = d.m_ullTargetID "
       "d.m_ullTargetID = G.AxIdType(0, 9) return id:ToString() .. ' ' .. d.m_ullTargetID:ToString()",
       "ok:4294967301 9"},
      {"local d = G.AIFollowTargetData(1, 2, 3, 4, 5, CLIENT, 2) d.m_ullTargetID = nil",
       "err:Error in m_ullTargetID (arg 2), expected 'AxIdType const &' got 'nil'"},
      {"local d = G.AIDataTarget(1, CLIENT, 2) d.m_ullTargetID = 9",
       "err:Error in m_ullTargetID (arg 2), expected 'AxIdType const &' got 'number'"},
      {"local d = G.AISpellData(1, CLIENT, 0, G.IdTypeVector()) d.m_uiSpellId = -1",
       "err:number must not be negative"},
      {"local d = G.AICMTData(0, 1, 'a') d.m_sCMTName = 'b\\0c' return #d.m_sCMTName", "ok:3"},
      {"local d = G.AICMTData(0, 1, 'a') d.m_sCMTName = nil",
       "err:Error in m_sCMTName (arg 2), expected 'std::string const &' got 'nil'"},
      {"local d = G.AIDirData(P, CLIENT, 2, 0, G.Dir_Target) local k = d.m_kType d.m_kType = G.Dir_Pos "
       "return k .. ' ' .. d.m_kType",
       "ok:1 0"},
  });
}

// The class tree: a derived record reaches its bases' attributes and is taken where an AIData is;
// a slide's record is no walk's.
TEST_F(GameScriptAIRecords, ARecordConvertsToItsBasesOnly) {
  Run("function Getter(class, name) return getmetatable(G[class](unpack(ARGS[class])))['.get'][name] end\n"
      "ARGS = {AIMoveData = {P, 1, true}, AIData = {}, AIDataTarget = {1, CLIENT, 2}}");
  Check({
      {"return Getter('AIData', 'm_kType')(G.AIPosData(P, 1, true))", "ok:5"},
      {"return Getter('AIData', 'm_kType')(G.AISpellData(1, CLIENT, 0, G.IdTypeVector()))", "ok:8"},
      {"return Getter('AIDataTarget', 'm_kTargetType')(G.AIDirData(P, CLIENT, 2, 0, 0))", "ok:2"},
      {"return Getter('AIMoveData', 'm_kPos')(G.AIPosData(P, 1, true))",
       "err:Error in AIMoveData_m_kPos_get (arg 1), expected 'AIMoveData *' got 'AIPosData *'"},
      {"return Getter('AIDataTarget', 'm_kTargetType')(G.AIScaleData(1, 1))",
       "err:Error in AIDataTarget_m_kTargetType_get (arg 1), expected 'AIDataTarget *' got 'AIScaleData *'"},
  });
}

// A slide's record of three values made the client man's main action: it carries him from his place
// towards the point at its speed and ends with "MainActionEnd"; a walk's record under the slide's
// kind starts nothing.
TEST_F(GameScriptAIRecords, ASlidesRecordMovesTheClientManAsItsMainAction) {
  const uint64_t client = units->client->GetId();
  Run("G.SetMainAction(CLIENT, G.AIPosData(G.GePoint3(210, 20, 0), 100, true))");
  const AIAction* main = GetAIManager()->GetMainAction(client);
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(main->GetType(), AI_ACTION_POS);
  GetAIManager()->Update(1.0f);
  EXPECT_FLOAT_EQ(units->client->GetPosition().x, 110.0f) << "halfway after one of two seconds";
  EXPECT_TRUE(scripts->scripts.Events("MainActionEnd").empty());
  GetAIManager()->Update(1.5f);
  EXPECT_FLOAT_EQ(units->client->GetPosition().x, 210.0f);
  const auto ends = scripts->scripts.Events("MainActionEnd");
  ASSERT_EQ(ends.size(), 1u);
  ASSERT_EQ(ends[0].args.size(), 4u);
  EXPECT_EQ(ends[0].args[3].text, std::to_string(client)) << "the owner";
  EXPECT_EQ(GetAIManager()->GetMainAction(client), nullptr);

  Check({{"local d = G.AIMoveData(G.GePoint3(50, 20, 0), 100, true) d.m_kType = G.AI_ACTION_POS "
          "return G.AddSubAction(CLIENT, d):ToString()",
          "ok:0"}});
  EXPECT_TRUE(GetAIManager()->GetSubActions(client).empty());
}

}  // namespace gamescriptairecords
