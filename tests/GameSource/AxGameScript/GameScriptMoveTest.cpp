// The movement functions and route point lists as scripts use them.
#include <gtest/gtest.h>

#include "GameSource/AxGameScript/AxScriptsManager.h"
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/ZQGameLib/navigation/PathNavigator.h"
#include "GameSource/ZQGameLib/units/UnitMoveController.h"
#include "engine/modules/GeLuaCall.h"
#include "tests/support/LuaEval.h"

namespace {

TEST(GameScriptMove, RoutePointListsAndTheFunctionsWithoutAPlayer) {
  AxScriptsManager::Instance();
  LuaEvalState s;
  luaopen_GameScript(s.L());
  PathNavigatePoints list;
  PathNavigatePoint p;
  p.Type = 3, p.x = 10, p.y = 20, p.Var1 = 42;
  list.Add(p);
  ASSERT_TRUE(ScriptPushOwnedCopy(s.L(), list, "struct PathNavigatePoints *"));
  lua_setglobal(s.L(), "route");
  const struct {
    const char* code;
    const char* expected;
  } cases[] = {
      {"return route:Size()", "ok:1"},
      {"local q = route:At(0); return q.Type .. ' ' .. q.x .. ' ' .. q.y .. ' ' .. q.Var1", "ok:3 10 20 42"},
      {"return route:At(5).Type .. ' ' .. route:At(-1).x", "ok:0 0"},
      {"local q = GameScript.PathNavigatePoint(); q.Cost = 7; route:Add(q); return route:Size() .. ' ' .. route:At(1).Cost",
       "ok:2 7"},
      {"route:Remove(9); route:Remove(-1); route:Remove(0); return route:Size() .. ' ' .. route:Begin().Cost", "ok:1 7"},
      {"route:Clear(); return route:Size() .. ' ' .. route:Begin().Cost", "ok:0 0"},
      {"local d = GameScript.AxGetRoleDestPos(); return d.x .. ' ' .. d.y", "ok:-1 -1"},
      {"GameScript.AxSetMovingDirection(0, false); GameScript.AxSetMovingEnableCompensate(false); return 1", "ok:1"},
      {"GameScript.AxSetUnitMovePath(GameScript.AxIdType(), '10,20,30,40', true); return 1", "ok:1"},
  };
  for (const auto& c : cases) EXPECT_EQ(s.Eval(c.code), c.expected) << c.code;
  s.Eval("route = nil");
  s.FullGc();
}

TEST(GameScriptMove, ScriptRouteTextsBecomeRouteRecords) {
  const struct {
    const char* path;
    bool ok;
    uint8_t num;
    int32_t lastX, lastY;
  } cases[] = {
      {"10,20,30,40", true, 2, 30, 40},
      {"10,20,30", false, 0, 0, 0},
      {"", false, 0, 0, 0},
      {nullptr, false, 0, 0, 0},
      {"1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25,26,27,28,29,30,31,32,33,34,35,36,37,38,39,40,41,42",
       true, 20, 39, 40},
      {"99999999999,-99999999999", true, 1, 2147483647, -2147483647 - 1},
  };
  for (const auto& c : cases) {
    SCENE_BC_MOVE move{};
    EXPECT_EQ(ParseScriptMovePath(c.path, 77, move), c.ok) << (c.path ? c.path : "null");
    if (!c.ok) continue;
    EXPECT_EQ(move.target_id, 77u);
    ASSERT_EQ(move.num, c.num) << c.path;
    EXPECT_EQ(move.movepath[c.num - 1].x, c.lastX) << c.path;
    EXPECT_EQ(move.movepath[c.num - 1].y, c.lastY) << c.path;
  }
}

}  // namespace
