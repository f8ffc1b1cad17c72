// The movement functions and route point lists as scripts use them: the point's two constructors,
// the list's methods under their own names, the constants, and a describer's list reaching the
// script as its own copy in cells.
#include <gtest/gtest.h>

#include "GameSource/AxGameScript/AxScriptsManager.h"
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/ZQGameLib/navigation/PathNavigator.h"
#include "GameSource/ZQGameLib/units/UnitMoveController.h"
#include "engine/modules/GeLuaCall.h"
#include "engine/modules/GeScriptModule.h"
#include "tests/GameSource/AxGameScript/ScriptBindingTestSupport.h"
#include "tests/support/LuaEval.h"
#include "tests/support/RecordingScriptModule.h"

namespace {

// Uses a Lua state of its own with no world and no player behind it. The movement functions must
// then return quietly, and the destination must read as -1 -1.
TEST(GameScriptMove, RoutePointListsAndTheFunctionsWithoutAPlayer) {
  AxScriptsManager::Instance();
  LuaEvalState s;
  luaopen_GameScript(s.L());
  PathNavigatePoints list;
  PathNavigatePoint p;
  p.Type = 3, p.x = 10, p.y = 20, p.Var1 = 42;
  list.Add(p);
  // Lua gets a copy that it owns and frees, so the local list can go out of scope independently.
  // The type text has to be the registered spelling, because it ties the value to the list's
  // methods.
  ASSERT_TRUE(ScriptPushOwnedCopy(s.L(), list, "struct PathNavigatePoints *"));
  lua_setglobal(s.L(), "route");
  // The cases run in order on the one global list. It starts with one point, grows to two with the
  // added cost 7, ignores the removals at 9 and -1, loses its first point, which leaves the one
  // with cost 7, and is then cleared. Moving a case changes what the later ones see.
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
  // Drops the last reference, so the full collection that follows runs the copy's finalizer inside
  // the test, while the state is still open.
  s.Eval("route = nil");
  s.FullGc();
}

// Each row starts with the registered name, followed by its prototypes in the order an overload
// error lists them.
const std::vector<std::vector<const char*>> kRouteRecords = {
    {"PathNavigatePoint", "PathNavigatePoint()", "PathNavigatePoint(int,int,int,int,int,int,int,int)"},
    {"PathNavigatePoints", "PathNavigatePoints()"},
};
const std::vector<std::vector<const char*>> kRouteMethods = {
    {"PathNavigatePoints.Add", "Add(PathNavigatePoints *,PathNavigatePoint const &)"},
    {"PathNavigatePoints.Remove", "Remove(PathNavigatePoints *,int)"},
    {"PathNavigatePoints.Size", "Size(PathNavigatePoints const *)"},
    {"PathNavigatePoints.Clear", "Clear(PathNavigatePoints *)"},
    {"PathNavigatePoints.At", "At(PathNavigatePoints const *,int)"},
    {"PathNavigatePoints.Begin", "Begin(PathNavigatePoints const *)"},
    {"PathNavigatePoints.End", "End(PathNavigatePoints const *)"},
};

// Shared by the calls with three values, nine values and a wrong type in the last place. They all
// get this text, which names the constructor with its new_ prefix.
const char* const kPointOverloads =
    "err:Wrong arguments for overloaded function 'new_PathNavigatePoint'\n  Possible C/C++ prototypes are:\n"
    "    PathNavigatePoint()\n    PathNavigatePoint(int,int,int,int,int,int,int,int)\n";

// A point from eight values takes them in the constructor's order (the cost last); a list of A, B,
// C keeps copies, closes the gap of a removal and answers a zero point outside itself, also for
// its first and last of an empty list; count errors name the bare method.
TEST(GameScriptMove, RoutePointsTakeTheConstructorsOrderAndListsKeepCopies) {
  AxScriptsManager::Instance();
  bindingtest::ExpectListed(kRouteRecords, bindingtest::Registered(true));
  bindingtest::ExpectListed(kRouteMethods, bindingtest::RegisteredMembers());
  LuaEvalState s;
  luaopen_GameScript(s.L());
  // Fields joins a point's values in the constructor's order, so swapped fields show up in the
  // text. ABC builds a new list on each call, with types 1, 2, 3 and costs 10, 20, 30, so these
  // cases do not depend on each other.
  ASSERT_EQ(s.Eval("G = GameScript\n"
                   "function Fields(p) return table.concat({p.Type, p.SceneID, p.x, p.y, p.Var1, p.Var2, p.Dist, p.Cost}, ' ') end\n"
                   "function ABC() local l = G.PathNavigatePoints() for i = 1, 3 do l:Add(G.PathNavigatePoint(i, 0, 0, 0, 0, 0, 0, "
                   "10 * i)) end return l end\n"
                   "return 1"),
            "ok:1");
  // Indexes start at 0: Remove(1) takes out the middle point and leaves types 1 and 3, hence "13".
  // End() is the last point and not a place behind it, so its type 3 and cost 30 read "330". The
  // constants are joined without separators, one digit each.
  const struct {
    const char* code;
    const char* expected;
  } cases[] = {
      {"return Fields(G.PathNavigatePoint(1, 2, 3, 4, 5, 6, 7, 8))", "ok:1 2 3 4 5 6 7 8"},
      {"return Fields(G.PathNavigatePoint())", "ok:0 0 0 0 0 0 0 0"},
      {"return G.PathNavigatePoint(1, 2, 3)", kPointOverloads},
      {"return G.PathNavigatePoint(1, 2, 3, 4, 5, 6, 7, 8, 9)", kPointOverloads},
      {"return G.PathNavigatePoint(1, 2, 3, 4, 5, 6, 7, 'x')", kPointOverloads},
      {"local l = ABC() l:Remove(1) return l:Size() .. ' ' .. l:At(0).Type .. l:At(1).Type .. ' ' .. l:End().Type .. "
       "l:End().Cost .. ' ' .. l:Begin().Type",
       "ok:2 13 330 1"},
      {"local l = ABC() l:Remove(-1) l:Remove(3) return l:Size() .. ' ' .. Fields(l:At(-1)) .. ' ' .. l:At(3).Type",
       "ok:3 0 0 0 0 0 0 0 0 0"},
      // A point read is a copy: changing it, or the one added, leaves the list's.
      {"local l = ABC() local q = l:At(0) q.Type = 9 local r = G.PathNavigatePoint() l:Add(r) r.Cost = 5 "
       "return l:At(0).Type .. ' ' .. l:End().Cost",
       "ok:1 0"},
      {"local l = G.PathNavigatePoints() return Fields(l:Begin()) .. ' ' .. Fields(l:End()) .. ' ' .. l:Size()",
       "ok:0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0"},
      {"local l = ABC() l:Clear() return l:Size() .. ' ' .. l:End().Type", "ok:0 0"},
      {"return ABC():Add()", "err:Error in Add expected 2..2 args, got 1"},
      {"return ABC().Size()", "err:Error in Size expected 1..1 args, got 0"},
      {"return ABC():At()", "err:Error in At expected 2..2 args, got 1"},
      {"return ABC():Add(G.GePoint3())",
       "err:Error in PathNavigatePoints_Add (arg 2), expected 'PathNavigatePoint *' got 'GePoint3 *'"},
      {"return G.PATH_SELECT_FREE .. G.PATH_SELECT_COUNT .. G.PATH_NAVIGATOR_WORLD .. G.PTYPE_POINT .. G.PTYPE_BY_TRANS "
       ".. G.PTYPE_BY_ITEM .. G.PTYPE_COUNT",
       "ok:2321467"},
  };
  for (const auto& c : cases) EXPECT_EQ(s.Eval(c.code), c.expected) << c.code;
  s.FullGc();
}

// A same-map describer with one step to (1000, 2079) of map 1001: the script gets the step in
// cells (1000 / 104 = 9) as a list of its own, which it may empty without touching the route.
class OneStepNavigator : public LocalNavigator {
public:
  // Stands in for the route search with a fixed result and ignores the flag. The true it returns
  // is what IsFirstFound() reports after Recompute().
  bool Compute(RouteSegments& segments, bool) override {
    WorldTransferRecord r;
    // The y value 2079 is one short of 20 * 104 = 2080, so cutting gives cell 19 while rounding
    // would give 20. The record's type 5 is not passed on: the script has to see type 1.
    r.Type = 5, r.destX = 1000, r.destY = 2079, r.destMap = 1001, r.Cost = 0, r.Var1 = 3, r.Var2 = 4, r.distance = 77;
    segments = {r};
    return true;
  }
};

TEST(GameScriptMove, DescribersHandTheScriptsTheirOwnListInCells) {
  // Comes first, because the state used below is fetched through Peek(), which is dereferenced
  // unchecked.
  RecordingScriptModule scripts;
  AxScriptsManager::Instance();
  lua_State* L = GeScriptModuleLuaImpl::Peek()->GetLuaState();
  luaopen_GameScript(L);
  // The describer calls this global function by its name. It takes the point and the size before
  // it clears the list, and the point is a copy, so its fields can still be read afterwards.
  ASSERT_EQ(LuaEvalOn(L, "function FormatLocalPathDesc(points) local p = points:At(0) local n = points:Size()\n"
                         "points:Clear() return table.concat({n, p.Type, p.x, p.y, p.SceneID, p.Var1, p.Var2, p.Dist, "
                         "p.Cost}, ' ') end\n"
                         "return true"),
            "ok:true");
  OneStepNavigator navigator;
  // Has to run before Describe, since it fills the segments that the text is made from.
  navigator.Recompute();
  ASSERT_TRUE(navigator.IsFirstFound());
  EXPECT_EQ(navigator.Describe(1), "1 1 9 19 1001 3 4 77 0");
  // The first call emptied the list it was given. An equal second answer shows that the route kept
  // its step.
  EXPECT_EQ(navigator.Describe(1), "1 1 9 19 1001 3 4 77 0") << "a new copy each time";
  // Collects the lists handed to the script while the script module is still alive.
  lua_gc(L, LUA_GCCOLLECT, 0);
}

TEST(GameScriptMove, ScriptRouteTextsBecomeRouteRecords) {
  // An odd count of numbers fails the whole text. A route holds at most 20 points: 42 numbers
  // would make 21, so the last one kept is 39, 40. Numbers beyond 32 bits stop at the limits. The
  // lowest limit is written as a subtraction because 2147483648 does not fit an int literal.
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
    // A fresh zeroed record for each case, so no points are left over from the case before.
    SCENE_BC_MOVE move{};
    // The null path is replaced in the failure message, because a null char pointer must not be
    // streamed.
    EXPECT_EQ(ParseScriptMovePath(c.path, 77, move), c.ok) << (c.path ? c.path : "null");
    if (!c.ok) continue;
    EXPECT_EQ(move.target_id, 77u);
    // Fatal, because the count is used as an index right after: a count of 0 would read in front
    // of the first point.
    ASSERT_EQ(move.num, c.num) << c.path;
    EXPECT_EQ(move.movepath[c.num - 1].x, c.lastX) << c.path;
    EXPECT_EQ(move.movepath[c.num - 1].y, c.lastY) << c.path;
  }
}

}  // namespace
