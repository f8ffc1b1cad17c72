// The movement functions and route point lists as scripts use them.
#include <gtest/gtest.h>

#include "GameSource/AxGameScript/AxScriptsManager.h"
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/ZQGameLib/navigation/PathNavigator.h"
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
  };
  for (const auto& c : cases) EXPECT_EQ(s.Eval(c.code), c.expected) << c.code;
  s.Eval("route = nil");
  s.FullGc();
}

}  // namespace
