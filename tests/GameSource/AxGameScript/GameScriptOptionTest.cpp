// The display option record and functions of "GameScript", and the option module's records
// taken from "GetOptionGraphic".
#include <gtest/gtest.h>

#include "GameSource/AxGameScript/AxScriptsManager.h"
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "engine/modules/GeOptionModule.h"
#include "engine/modules/GeScriptModule.h"
#include "lua.h"
#include "tests/support/LuaRecorder.h"
#include "tests/support/MemoryFileSource.h"

namespace {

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
  for (int level : {2, 3}) {
    const GeOptionGraphic& r = o->GetRecord(level);
    EXPECT_FALSE(r.AlphaFade) << level;
    EXPECT_EQ(r.NearVisual, 1) << level;
    EXPECT_EQ(r.FarVisual, 3) << level;
    EXPECT_EQ(r.ModelLodRang, 1) << level;
  }
  GeOptionModuleImpl::DestroyInstance();
  ASSERT_TRUE(Run("function GetOptionGraphic(level) error('broken') end"));
  EXPECT_EQ(GeOptionModuleImpl::Instance()->GetRecord(0).FarVisual, 3);
}

TEST_F(GameScriptOptionTest, OptionFunctionsReachTheModule) {
  GeOptionModuleImpl* o = GeOptionModuleImpl::Instance();
  ASSERT_TRUE(Run("GameScript.SetGraphicLevel(6)"));
  EXPECT_EQ(o->GetCurrentPreset(), 6);
  ASSERT_TRUE(Run("GameScript.SetDynamicModify(true)"));
  EXPECT_EQ(o->GetOption(14), 49);
  ASSERT_TRUE(Run("GameScript.SetPLODLevelRange(2, 15.5, 80)"));
  EXPECT_FLOAT_EQ(GetDistanceLODRange(2).farDistance, 80.0f);
  ASSERT_TRUE(Run("GameScript.SetPLODLevelRange(4, 1, 1)"));
  EXPECT_FLOAT_EQ(GetDistanceLODRange(0).farDistance, 0.0f) << "levels above 3 are ignored";
}

}  // namespace
