// The script class of a buff entry as scripts receive it ("OnBuffChange", "AxGetBuffState"): an
// entry over a resource, an empty one, and the changes scripts may make to their copy.
#include <gtest/gtest.h>

#include "GameSource/AxGameScript/AxScriptsManager.h"
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/ZQGameLib/tables/AxBuffData.h"
#include "engine/scriptbind/ScriptBindByName.h"
#include "tests/support/BuffTestSupport.h"
#include "tests/support/LuaEval.h"

namespace {

struct BuffScriptCase {
  const char* code;
  const char* expected;
};

class GameScriptBuffInfo : public ::testing::Test {
protected:
  void SetUp() override {
    AxScriptsManager::Instance();
    luaopen_GameScript(s.L());
    // Scripts cannot make an entry: the empty one is the query's answer for a unit without data.
    ASSERT_EQ(s.Eval("G = GameScript function Empty() return G.GetPlayerBuffAt(G.AxIdType(), 0) end"), "ok:nil");
    bufftest::StubBuffRes& res = m_buffs.Add(7, 3, 2);
    res.name = "Ink";
    res.icon = "ink.dds";
    res.hintGroup = 10;
    // Instance 2^32 + 2, 3 s, parameters 11, -5 and 13; filled 296 ms before the clock wraps.
    AxBuffInfo entry;
    entry.Fill(bufftest::MakeBuff(7, 0x100000002ull, 3000, {11, uint32_t(-5), 13}));
    entry.startTick = 0xFFFFFED8u;
    ASSERT_TRUE(ScriptPushOwnedCopy(s.L(), entry, "struct AxBuffInfo *"));
    lua_setglobal(s.L(), "b");
  }
  void TearDown() override { s.FullGc(); }

  bufftest::BuffTableScope m_buffs;
  LuaEvalState s;
};


TEST_F(GameScriptBuffInfo, AnEntryAnswersFromItsRecordAndResource) {
  const BuffScriptCase cases[] = {
      {"return swig_type(b)", "ok:AxBuffInfo *"},
      {"return tostring(b:IsValid()) .. ' ' .. b:GetID() .. ' ' .. b:GetInstanceID():ToString()",
       "ok:true 7 4294967298"},
      {"return b:GetExpireLength() .. ' ' .. b:GetCurrentExpire()", "ok:3000 3000"},
      {"return b:GetName() .. ' ' .. b:GetIcon() .. ' ' .. tostring(b:IsCanShow())", "ok:Ink ink.dds true"},
      {"return b:GetType() .. ' ' .. b:GetSubType() .. ' ' .. b:GetBuffPriority() .. ' ' .. b:GetHintSpellGroupId()",
       "ok:3 0 2 10"},
      {"return b:GetParam(0) .. ' ' .. b:GetParam(1) .. ' ' .. b:GetParam(2) .. ' ' .. b:GetParam(4)",
       "ok:11 4294967291 13 0"},  // parameters read unsigned
      {"return b:GetParam(5) .. ' ' .. b:GetParam(-1)", "ok:0 0"},  // outside the five: 0
      {"return b:ToString()", "ok:Valid=1, Name=Ink, Type=3, Id=7, SubType=0, p0=11, p1=-5, ullId=4294967298"},
      // The clock wrapped 200 ms after 0: 496 ms have gone by.
      {"b:Update(200) return b:GetCurrentExpire()", "ok:2504"},
      {"b:Update(3000) return b:GetCurrentExpire()", "ok:0"},
      {"return b:Update()", "err:Error in Update expected 2..2 args, got 1"},
  };
  for (const BuffScriptCase& c : cases) EXPECT_EQ(s.Eval(c.code), c.expected) << c.code;
}

TEST_F(GameScriptBuffInfo, AnEmptyEntryAndTheScriptsChangesToTheirCopy) {
  const BuffScriptCase cases[] = {
      {"local e = Empty() return tostring(e:IsValid()) .. ' ' .. e:GetID() .. ' ' .. e:GetType()",
       "ok:false -1 -1"},
      {"local e = Empty() return e:GetName() .. '|' .. tostring(e:IsCanShow()) .. ' ' .. e:GetBuffPriority()",
       "ok:|false 0"},
      {"return Empty():ToString()", "ok:Valid=0, Name=, Type=-1, Id=-1, SubType=-1, p0=0, p1=0, ullId=0"},
      // A script's copy changes alone.
      {"local c = Empty() c:SetValid(true) return tostring(c:IsValid()) .. ' ' .. tostring(b:IsValid())",
       "ok:true true"},
      {"b:SetValid(false) return tostring(b:IsValid()) .. ' ' .. b:GetID()", "ok:false 7"},
      {"b:Clear() return b:GetID() .. ' ' .. b:GetName() .. '|' .. b:GetInstanceID():ToString()", "ok:-1 |0"},
  };
  for (const BuffScriptCase& c : cases) EXPECT_EQ(s.Eval(c.code), c.expected) << c.code;
}

// A state without the module's classes (bound in another state) refuses an owned copy: nothing is
// pushed and the copy is freed (no collector could free it there).
TEST_F(GameScriptBuffInfo, AStateWithoutTheClassRefusesAnOwnedCopy) {
  LuaEvalState bare;
  const int top = lua_gettop(bare.L());
  EXPECT_FALSE(ScriptPushOwnedCopy(bare.L(), AxBuffInfo(), "struct AxBuffInfo *"));
  EXPECT_EQ(lua_gettop(bare.L()), top);
  EXPECT_TRUE(ScriptPushOwnedCopy(s.L(), AxBuffInfo(), "struct AxBuffInfo *"));
  lua_pop(s.L(), 1);
}
}  // namespace
