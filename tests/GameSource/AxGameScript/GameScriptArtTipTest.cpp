// The art tips as scripts reach them: the manager's static functions with their defaults, the
// layer constants, and the argument rules.
#include <gtest/gtest.h>

#include <string>

#include "GameSource/AxGameScript/AxScriptsManager.h"
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/ZQGameLib/ui/AxArtTipManager.h"
#include "tests/support/EngineMemory.h"
#include "tests/support/LuaEval.h"

namespace {

class GameScriptArtTips : public ::testing::Test {
protected:
  void SetUp() override {
    StartEngineMemory();  // placing a tip asks the scene module, whose objects live in it
    AxArtTipManager::RemoveAll();
    AxScriptsManager::Instance();
    luaopen_GameScript(s.L());
    ASSERT_EQ(s.Eval("G = GameScript\nA = G.AxIdType(0, 1)\nB = G.AxIdType(0, 2)"), "ok:nil");
  }
  void TearDown() override {
    s.FullGc();
    AxArtTipManager::RemoveAll();
  }
  LuaEvalState s;
};

TEST_F(GameScriptArtTips, ScriptsMakeAndKeyTips) {
  EXPECT_EQ(s.Eval("return G.ATLO_UI_BACK .. ',' .. G.ATLO_UI_FRONT"), "ok:0,1");
  const std::string first = s.Eval("return G.AxArtTipManager_CreateTip(A, B, 2.0, 1.5, 0.5, G.ATLO_UI_FRONT)");
  ASSERT_EQ(first.rfind("ok:", 0), 0u) << first;
  const uint32_t id = uint32_t(std::stoul(first.substr(3)));
  AxArtTip* tip = AxArtTipManager::FindTip(id);
  ASSERT_NE(tip, nullptr);
  EXPECT_FLOAT_EQ(tip->life, 2.0f);
  EXPECT_FLOAT_EQ(tip->scale, 1.5f);
  EXPECT_EQ(tip->layer, ATLO_UI_FRONT);
  EXPECT_FLOAT_EQ(tip->effectScale, 0.1f) << "defaults for the rest";
  EXPECT_FALSE(tip->avoidOverlap);
  // All fifteen arguments; a layer outside 0 and 1 is the back layer.
  const std::string full =
      s.Eval("return G.AxArtTipManager_CreateTip(A, B, 1, 1, 1, 7, 0, 0.3, 2, 'fx', 5, 6, 2, false, true)");
  ASSERT_EQ(full.rfind("ok:", 0), 0u) << full;
  AxArtTip* other = AxArtTipManager::FindTip(uint32_t(std::stoul(full.substr(3))));
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(other->layer, ATLO_UI_BACK);
  EXPECT_FLOAT_EQ(other->offset.y, 6.0f);
  EXPECT_EQ(other->anchorMode, 2);
  EXPECT_TRUE(other->avoidOverlap);
  const std::string t = std::to_string(id);
  EXPECT_EQ(s.Eval("G.AxArtTipManager_CreateAlphaController(" + t + ")\n"
                   "G.AxArtTipManager_CreateAlphaControllerKey(" + t + ", 0, 0.25)\n"
                   "G.AxArtTipManager_CreateSpeedController(" + t + ")\n"
                   "G.AxArtTipManager_CreateSpeedControllerKey(" + t + ", 1, G.GePoint(3, 4))\n"
                   "G.AxArtTipManager_CreateComponent(" + t + ", 'Nowhere', 'Star', G.GeColor(1, 1, 1, 1), "
                   "G.GeColor(1, 0, 0, 1), 1, G.GePoint(2, 3))"),
            "ok:nil");
  ASSERT_NE(tip->alphaController, nullptr);
  EXPECT_FLOAT_EQ(tip->alphaController->value, 0.25f);
  ASSERT_NE(tip->speedController, nullptr);
  EXPECT_EQ(tip->speedController->keys.size(), 1u);
  ASSERT_EQ(tip->components.size(), 1u);
  EXPECT_FALSE(tip->components[0].image) << "an image that does not resolve takes no room";
  EXPECT_FLOAT_EQ(tip->components[0].leftMargin, 2.0f);
  EXPECT_EQ(s.Eval("G.AxArtTipManager_RemoveTip(" + t + ") G.AxArtTipManager_RemoveTip(99999) return 1"), "ok:1");
  EXPECT_EQ(AxArtTipManager::FindTip(id), nullptr);
  // Wrong arguments are refused by the wrapper rules.
  for (const char* bad : {"return G.AxArtTipManager_CreateTip(A, B, 1, 1)",
                          "return G.AxArtTipManager_CreateTip(1, B, 1, 1, 1, 0)",
                          "return G.AxArtTipManager_RemoveTip(-1)", "return G.AxArtTipManager_RemoveTip('x')"}) {
    EXPECT_EQ(s.Eval(bad).rfind("err:", 0), 0u) << bad;
  }
}

// The class (its objects hold nothing) and the units' positions the scripts place tips by:
// unknown units give the origin and no screen position; the screen position is written into the
// script's point, which must be given.
TEST_F(GameScriptArtTips, TheClassAndTheUnitPositionsTipsStartFrom) {
  const struct {
    const char* code;
    const char* outcome;
  } cases[] = {
      {"local p = G.AxGetUnitPos(A) return p.x .. ',' .. p.y .. ',' .. p.z", "ok:0,0,0"},
      {"local p = G.GePoint(7, 8) local seen = G.AxGetUnitCenterScreenPos(A, p) "
       "return tostring(seen) .. ',' .. p.x .. ',' .. p.y",
       "ok:false,7,8"},
      {"return G.AxGetUnitCenterScreenPos(A, nil)",
       "err:Error in AxGetUnitCenterScreenPos (arg 2), expected 'GePoint &' got 'nil'"},
      {"return G.AxGetUnitPos(nil)", "err:Error in AxGetUnitPos (arg 1), expected 'AxIdType' got 'nil'"},
      {"return G.AxArtTipManager() ~= nil", "ok:true"},
      {"return G.AxArtTipManager(1)", "err:Error in AxArtTipManager::AxArtTipManager expected 0..0 args, got 1"},
  };
  for (const auto& c : cases) EXPECT_EQ(s.Eval(c.code), c.outcome) << c.code;
}

}  // namespace
