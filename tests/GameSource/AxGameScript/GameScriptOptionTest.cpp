// The display option record and functions of "GameScript", the option module's records taken
// from "GetOptionGraphic", and the rich text's extra data.
#include <gtest/gtest.h>

#include "GameSource/AxGameScript/AxScriptsManager.h"
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "engine/modules/GeOptionModule.h"
#include "engine/modules/GeScriptModule.h"
#include "lua.h"
#include "tests/support/LuaEval.h"
#include "tests/support/LuaRecorder.h"
#include "tests/support/MemoryFileSource.h"

namespace {

// Checks how the option module takes its graphic records from a Lua function and how scripts use
// those records, the rich text data and the option functions. The module asks GetOptionGraphic for
// each level when its instance is created, so a test defines the function first, calls Instance
// afterwards, and destroys the instance to have the records read again. The fixture destroys the
// option module before and after each test because it is a singleton, and gives each test its own
// Lua state.
class GameScriptOptionTest : public ::testing::Test {
protected:
  void SetUp() override {
    GeOptionModuleImpl::DestroyInstance();  // one an earlier test of this program left
    MemoryFileSource::Mounted()->Clear();
    MemoryFileSource::Mounted()->Put("GameBooter.lua", LuaRecorder::Source());
    AxScriptsManager::Instance();  // the binding type finder
    GeScriptModuleLuaImpl* m = GeScriptModuleLuaImpl::Instance();
    ASSERT_TRUE(m->Init(nullptr));
    luaopen_GameScript(m->GetLuaState());
    lua_settop(m->GetLuaState(), 0);
  }
  void TearDown() override {
    GeOptionModuleImpl::DestroyInstance();
    GeScriptModuleLuaImpl::DestroyInstance();
  }
  bool Run(const char* code) { return GeScriptModuleLuaImpl::Peek()->DoString(code); }
};

TEST_F(GameScriptOptionTest, RecordsComeFromTheScriptOrStayDefault) {
  // Levels 0 and 1 return a record, level 2 returns nil and level 3 a string. Level 1 gets
  // NearVisual 10 + 1 = 11, while fields the script leaves alone keep the constructor's values.
  ASSERT_TRUE(Run("function GetOptionGraphic(level)\n"
                  "  if level == 2 then return nil end\n"
                  "  if level == 3 then return 'record' end\n"
                  "  local r = GameScript.GeOptionGraphic()\n"
                  "  r.AlphaFade = true; r.NearVisual = 10 + level; r.TerrianLodRang = 7\n"
                  "  return r\n"
                  "end"));
  GeOptionModuleImpl* o = GeOptionModuleImpl::Instance();
  EXPECT_TRUE(o->GetRecord(0).AlphaFade);
  EXPECT_EQ(o->GetRecord(1).NearVisual, 11);
  EXPECT_EQ(o->GetRecord(1).NormalVisual, 2) << "the constructor's default";
  EXPECT_EQ(o->GetRecord(1).TerrianLodRang, 7);
  // Nil and a value of the wrong type end the same way: the level keeps the default record.
  for (int level : {2, 3}) {
    const GeOptionGraphic& r = o->GetRecord(level);
    EXPECT_FALSE(r.AlphaFade) << level;
    EXPECT_EQ(r.NearVisual, 1) << level;
    EXPECT_EQ(r.FarVisual, 3) << level;
    EXPECT_EQ(r.ModelLodRang, 1) << level;
  }
  // The records are not read again while the instance lives, so it has to go before a new
  // GetOptionGraphic can take effect. A function that raises an error also leaves the defaults.
  GeOptionModuleImpl::DestroyInstance();
  ASSERT_TRUE(Run("function GetOptionGraphic(level) error('broken') end"));
  EXPECT_EQ(GeOptionModuleImpl::Instance()->GetRecord(0).FarVisual, 3);

  // The module keeps copies: a record changed after it was read changes nothing there.
  GeOptionModuleImpl::DestroyInstance();
  ASSERT_TRUE(Run("kept = {}\n"
                  "function GetOptionGraphic(level)\n"
                  "  local r = GameScript.GeOptionGraphic(); r.FarVisual = 20 + level; kept[level] = r\n"
                  "  return r\n"
                  "end"));
  o = GeOptionModuleImpl::Instance();
  // Runs right after Instance and indexes kept for levels 0 to 3, which works only because all
  // four levels were asked for at creation. The 99 written here must not show up in the module,
  // which still has 20 to 23.
  ASSERT_TRUE(Run("for level = 0, 3 do kept[level].FarVisual = 99 end kept = nil"));
  for (int level = 0; level < 4; ++level) EXPECT_EQ(o->GetRecord(level).FarVisual, 20 + level) << level;
}

// The two records as scripts build them: the graphic record's defaults, the extra data's first
// value kept and its missing keys empty, both constructors and the methods checking under their
// own names; the levels' constants.
TEST_F(GameScriptOptionTest, TheRecordsStartAtTheirDefaultsAndCheckUnderTheirNames) {
  lua_State* L = GeScriptModuleLuaImpl::Peek()->GetLuaState();
  // The argument counts in the messages include the object itself: Query() called with a colon has
  // 1 argument and expects 2, and Insert('a') has 2 and expects 3. Inserting 'a' twice keeps '1',
  // so a later value does not replace the first.
  const struct {
    const char* code;
    const char* expected;
  } cases[] = {
      {"local r = GameScript.GeOptionGraphic() return tostring(r.AlphaFade) .. ' ' .. r.NearVisual .. ' ' .. "
       "r.NormalVisual .. ' ' .. r.FarVisual .. ' ' .. r.GrassVisual .. ' ' .. r.ModelLodRang .. ' ' .. "
       "r.TerrianLodRang",
       "ok:false 1 2 3 2 1 2"},
      {"return GameScript.GeOptionGraphic(1)", "err:Error in GeOptionGraphic expected 0..0 args, got 1"},
      {"local r = GameScript.GeOptionGraphic() r.AlphaFade = 1", "err:Error in AlphaFade (arg 2), expected 'bool' got 'number'"},
      {"local d = GameScript.AxRichTextExtraData() d:Insert('a', '1') d:Insert('a', '2') "
       "return d:Query('a') .. ' [' .. d:Query('b') .. '] ' .. type(d:Query('b'))",
       "ok:1 [] string"},
      {"return GameScript.AxRichTextExtraData(1)", "err:Error in AxRichTextExtraData expected 0..0 args, got 1"},
      {"return GameScript.AxRichTextExtraData():Query()", "err:Error in Query expected 2..2 args, got 1"},
      {"return GameScript.AxRichTextExtraData():Insert('a')", "err:Error in Insert expected 3..3 args, got 2"},
      {"return GameScript.AxRichTextExtraData():Insert('a', nil)",
       "err:Error in Insert (arg 3), expected 'std::string const &' got 'nil'"},
      {"local G = GameScript return G.GGC_LEVEL_0 .. G.GGC_LEVEL_1 .. G.GGC_LEVEL_2 .. G.GGC_LEVEL_3 .. ' ' .. "
       "G.GGC_LEVEL_COUNT",
       "ok:0123 4"},
  };
  for (const auto& c : cases) EXPECT_EQ(LuaEvalOn(L, c.code), c.expected) << c.code;
}

TEST_F(GameScriptOptionTest, OptionFunctionsReachTheModule) {
  GeOptionModuleImpl* o = GeOptionModuleImpl::Instance();
  ASSERT_TRUE(Run("GameScript.SetGraphicLevel(6)"));
  // The level is kept as given, although there are records only for levels 0 to 3.
  EXPECT_EQ(o->GetCurrentPreset(), 6);
  ASSERT_TRUE(Run("GameScript.SetDynamicModify(true)"));
  EXPECT_EQ(o->GetOption(14), 49);
  ASSERT_TRUE(Run("GameScript.SetPLODLevelRange(2, 15.5, 80)"));
  EXPECT_FLOAT_EQ(GetDistanceLODRange(2).farDistance, 80.0f);
  // Level 4 is one past the last. Checking level 0 afterwards catches an index that wraps round
  // instead of being ignored.
  ASSERT_TRUE(Run("GameScript.SetPLODLevelRange(4, 1, 1)"));
  EXPECT_FLOAT_EQ(GetDistanceLODRange(0).farDistance, 0.0f) << "levels above 3 are ignored";
}

}  // namespace
