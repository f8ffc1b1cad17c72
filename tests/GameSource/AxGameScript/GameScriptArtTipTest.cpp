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
                          "return G.AxArtTipManager_RemoveTip('x')"}) {
    EXPECT_EQ(s.Eval(bad).rfind("err:", 0), 0u) << bad;
  }
  // The tip functions take the id as an int: -1 names no tip and raises nothing.
  EXPECT_EQ(s.Eval("G.AxArtTipManager_RemoveTip(-1) G.AxArtTipManager_CreateAlphaController(-1) return 1"), "ok:1");
  EXPECT_EQ(s.Eval("G.AxArtTipManager_CreateScaleControllerKey({}, 0, 1)"),
            "err:Error in AxArtTipManager::CreateScaleControllerKey (arg 1), expected 'int' got 'table'");
}

// Each of the ten forms from 6 to 15 arguments hands the left-out ones their defaults; anything
// else raises the overload message with the forms in their order, the fifteen down to seven
// without the class, the six with it.
TEST_F(GameScriptArtTips, TheTenFormsFillTheirDefaultsAndNoOtherCallFits) {
  const std::string args[] = {"A", "B", "2", "1.5", "0.5", "G.ATLO_UI_FRONT", "0", "0.3", "2", "nil", "5", "6",
                              "2", "false", "true"};
  struct Want {
    float effectScale, distance, offsetX, offsetY;
    int anchor;
    bool avoid;
  };
  // What the tip holds after a call of n arguments: the given ones, the defaults for the rest.
  const auto want = [](size_t n) {
    Want w{0.1f, 1.0f, 0.0f, 0.0f, 1, false};
    if (n >= 8) w.effectScale = 0.3f;
    if (n >= 9) w.distance = 2.0f;
    if (n >= 11) w.offsetX = 5.0f;
    if (n >= 12) w.offsetY = 6.0f;
    if (n >= 13) w.anchor = 2;
    if (n >= 15) w.avoid = true;
    return w;
  };
  for (size_t n = 6; n <= 15; ++n) {
    SCOPED_TRACE(std::to_string(n) + " arguments");
    std::string call = "return G.AxArtTipManager_CreateTip(";
    for (size_t i = 0; i < n; ++i) call += (i ? ", " : "") + args[i];
    const std::string made = s.Eval(call + ")");
    ASSERT_EQ(made.rfind("ok:", 0), 0u) << made;
    const AxArtTip* tip = AxArtTipManager::FindTip(uint32_t(std::stoul(made.substr(3))));
    ASSERT_NE(tip, nullptr);
    const Want w = want(n);
    EXPECT_FLOAT_EQ(tip->life, 2.0f);
    EXPECT_EQ(tip->layer, ATLO_UI_FRONT);
    EXPECT_FLOAT_EQ(tip->effectScale, w.effectScale);
    EXPECT_FLOAT_EQ(tip->distanceFactor, w.distance);
    EXPECT_FLOAT_EQ(tip->offset.x, w.offsetX);
    EXPECT_FLOAT_EQ(tip->offset.y, w.offsetY);
    EXPECT_EQ(tip->anchorMode, w.anchor);
    EXPECT_EQ(tip->avoidOverlap, w.avoid);
  }
  std::string message = "err:Wrong arguments for overloaded function 'AxArtTipManager_CreateTip'\n"
                        "  Possible C/C++ prototypes are:\n";
  const std::string tail[] = {"unsigned int", "float", "float", "char const *", "float", "float", "int", "bool", "bool"};
  for (size_t n = 15; n >= 7; --n) {
    std::string line = "    CreateTip(AxIdType,AxIdType,float,float,float,AxArtTipLayerOrder";
    for (size_t i = 0; i + 6 < n; ++i) line += "," + tail[i];
    message += line + ")\n";
  }
  message += "    AxArtTipManager::CreateTip(AxIdType,AxIdType,float,float,float,AxArtTipLayerOrder)\n";
  for (const char* bad : {"return G.AxArtTipManager_CreateTip(A, B, 1, 1, 1)",
                          "return G.AxArtTipManager_CreateTip(A, B, 1, 1, 1, 0, 0, 0.1, 1, '', 0, 0, 1, true, false, 1)",
                          "return G.AxArtTipManager_CreateTip(A, B, 'far', 1, 1, 0)",
                          "return G.AxArtTipManager_CreateTip(A, G.GePoint(1, 2), 1, 1, 1, 0)",
                          "return G.AxArtTipManager_CreateTip(A, B, 1, 1, 1, 0, 0, 0.1, 1, '', 0, 0, 1, 1)"}) {
    EXPECT_EQ(s.Eval(bad), message) << bad;
  }
  EXPECT_EQ(s.Eval("return G.AxArtTipManager_CreateTip(A, B, 1, 1, 1, 0, -1)"), "err:number must not be negative");
  EXPECT_EQ(s.Eval("return G.AxArtTipManager_CreateTip(A, B, 1, 1, 1, 0, 0, 0.1, 1, 7) > 0"), "ok:true")
      << "a number as the component name";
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
