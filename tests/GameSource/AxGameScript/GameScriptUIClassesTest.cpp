// The interface's event records as scripts read them: named fields of script-owned copies.
#include <gtest/gtest.h>

#include "GameSource/AxGameScript/AxScriptsManager.h"
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "tests/support/LuaEval.h"
#include "ui/framework/GeUIEventFire.h"

namespace {

TEST(GameScriptUIClasses, EventRecordsReachScriptsAsTheirOwnCopies) {
  AxScriptsManager::Instance();  // installs the finder of binding types by native name
  LuaEvalState s;
  lua_State* L = s.L();
  luaopen_GameScript(L);
  GeMouseArgs mouse;
  mouse.kMousePosition = GePoint{-0.5f, 12.25f};
  mouse.kDelta = GePoint{3.0f, -4.0f};
  mouse.fWheelChange = -2.0f;
  mouse.eButton = 2;
  mouse.bControlKeyDown = true;
  ASSERT_TRUE(PushMouseArgs(L, mouse));
  lua_setglobal(L, "mouse");
  GeKeyArgs key;
  key.eKey = 9;
  key.ucChar = 0xB0;
  key.bShiftKeyDown = true;
  ASSERT_TRUE(PushKeyArgs(L, key));
  lua_setglobal(L, "key");

  const struct {
    const char* code;
    const char* expected;
  } cases[] = {
      {"return swig_type(mouse)", "ok:GeMouseArgs *"},
      {"return mouse.kMousePosition.x .. ' ' .. mouse.kMousePosition.y", "ok:-0.5 12.25"},
      {"return mouse.kDelta.x .. ' ' .. mouse.kDelta.y", "ok:3 -4"},
      {"return mouse.fWheelChange .. ' ' .. mouse.eButton", "ok:-2 2"},
      {"return tostring(mouse.bControlKeyDown) .. ' ' .. tostring(mouse.bShiftKeyDown)", "ok:true false"},
      {"return swig_type(key)", "ok:GeKeyArgs *"},
      {"return key.eKey .. ' ' .. key.ucChar .. ' ' .. tostring(key.bShiftKeyDown)", "ok:9 176 true"},
      // Writing changes the script's copy only.
      {"mouse.eButton = 7; key.eKey = 13; return mouse.eButton + key.eKey", "ok:20"},
      {"return mouse.handled", "ok:nil"},
  };
  for (const auto& c : cases) EXPECT_EQ(s.Eval(c.code), c.expected) << c.code;
  EXPECT_EQ(mouse.eButton, 2);
  EXPECT_EQ(key.eKey, 9);
  s.Eval("mouse = nil; key = nil");
  s.FullGc();  // the copies are the script's to free (checked under AddressSanitizer)
}

}  // namespace

namespace {

TEST(GameScriptUIClasses, InputEventRecordsAreMadeZeroFilledAndReadByName) {
  AxScriptsManager::Instance();
  LuaEvalState s;
  luaopen_GameScript(s.L());
  const struct {
    const char* code;
    const char* expected;
  } cases[] = {
      {"local e = GameScript.GeKeyboardEvent() return e.eKeyboardEventType .. e.eKey .. e.ucChar .. e.ucModifier",
       "ok:0000"},
      {"local e = GameScript.GeMouseButtonEvent() e.sMousePosX = -3 e.eKey = 2 e.ucModifier = 5 "
       "return e.sMousePosX .. ' ' .. e.eKey .. ' ' .. e.ucModifier .. ' ' .. e.eMouseButtonEventType",
       "ok:-3 2 5 0"},
      {"return swig_type(GameScript.GeKeyboardEvent())", "ok:GeKeyboardEvent *"},
  };
  for (const auto& c : cases) EXPECT_EQ(s.Eval(c.code), c.expected) << c.code;
}

}  // namespace
