// Navigation paths: building, measuring, progress, splicing, smoothing and densifying.
#include <gtest/gtest.h>

#include "GameSource/ZQGameLib/navigation/CNaviPath.h"
#include "tests/GameSource/ZQGameLib/navigation/NavigationTestSupport.h"

using namespace navitest;

namespace {
// Drops the directions, so that whole paths can be compared by position alone.
std::vector<std::pair<int, int>> Points(const CNaviPath& path) {
  std::vector<std::pair<int, int>> out;
  for (const auto& w : path.Waypoints()) out.push_back({w.x, w.y});
  return out;
}
using P = std::vector<std::pair<int, int>>;
}  // namespace

TEST(NaviPath, AppendAndPrependSkipRepeatsAndSetDirections) {
  CNaviPath path;
  path.PrependPoint(10, 10);
  ASSERT_EQ(path.WaypointCount(), 1);
  // The first waypoint has no predecessor, so its direction is zero.
  EXPECT_EQ(path.Waypoints()[0].dx, 0.0f);
  EXPECT_EQ(path.Waypoints()[0].dy, 0.0f);
  path.AppendPoint(10, 10);
  path.PrependPoint(10, 10);
  EXPECT_EQ(path.WaypointCount(), 1);
  path.AppendPoint(13, 14);
  // The direction is the unit vector from the previous waypoint: (3, 4) over a length of 5 gives
  // (0.6, 0.8).
  EXPECT_FLOAT_EQ(path.Waypoints()[1].dx, 0.6f);
  EXPECT_FLOAT_EQ(path.Waypoints()[1].dy, 0.8f);
  path.PrependPoint(10, 0);
  EXPECT_EQ(Points(path), (P{{10, 0}, {10, 10}, {13, 14}}));
  // Prepending moves the zero direction to the new first waypoint; the former first now points
  // from (10, 0) to (10, 10), which is (0, 1).
  EXPECT_EQ(path.Waypoints()[0].dx, 0.0f);
  EXPECT_FLOAT_EQ(path.Waypoints()[1].dy, 1.0f);
  NaviWaypoint w{13, 14, 5.0f, 5.0f};
  // Skipped because its position equals that of the last waypoint; the differing direction does
  // not count.
  path.AppendWaypoint(w);
  EXPECT_EQ(path.WaypointCount(), 3);
  w.x = 20;
  path.AppendWaypoint(w);
  EXPECT_EQ(path.Waypoints()[3].dx, 5.0f);  // the record goes in whole
  EXPECT_EQ(path.GetPoint(3).x, 20);
  // An index past the end yields a zero point instead of failing.
  EXPECT_EQ(path.GetPoint(4).x, 0);
  const auto list = path.ToPointList();
  ASSERT_EQ(list.size(), 4u);
  EXPECT_FLOAT_EQ(list[2].y, 14.0f);
  path.Clear(nullptr);
  EXPECT_EQ(path.WaypointCount(), 0);
}

TEST(NaviPath, LengthsOverRanges) {
  CNaviPath path;
  // The segments measure 5, 10 and 10.
  for (auto [x, y] : P{{0, 0}, {3, 4}, {3, 14}, {9, 22}}) path.AppendPoint(x, y);
  EXPECT_FLOAT_EQ(path.Length(), 25.0f);
  const struct {
    int first, end;
    float length;
  } kCases[] = {{0, 4, 25}, {1, 3, 10}, {1, 100, 20}, {2, 2, 0}, {-1, 4, 0}, {4, 9, 0}, {3, 4, 0}};
  for (const auto& c : kCases) EXPECT_FLOAT_EQ(path.LengthFrom(c.first, c.end), c.length) << c.first << " " << c.end;
  EXPECT_EQ(CNaviPath().Length(), 0.0f);
}

TEST(NaviPath, ProgressIndexOnAStraightPathAndRoundABend) {
  TestGrid grid(40);
  auto logic = BuildLogic(grid);
  CNaviPath path;
  // Clear empties the path and also hands it the map logic, so it comes before the points are
  // added. The logic stays owned by the test and must outlive its use by the path.
  path.Clear(logic.get());
  EXPECT_EQ(path.FindProgressIndex(MapPoint{0, 0}), -1);
  for (int x : {1000, 2000, 3000}) path.AppendPoint(x, 1000);
  const struct {
    int x;
    int index;
  } kCases[] = {{500, 1}, {1400, 2}, {2600, 2}, {3500, 2}};
  for (const auto& c : kCases) EXPECT_EQ(path.FindProgressIndex(MapPoint{c.x, 1000}), c.index) << c.x;

  // Round a bend the next waypoint but one may look nearer; a wall in the bend keeps the next.
  CNaviPath bend;
  bend.Clear(logic.get());
  for (auto [x, y] : P{{2, 2}, {2, 10}, {10, 10}}) bend.AppendPoint(C(x), C(y));
  EXPECT_EQ(bend.FindProgressIndex(Centre(2, 8)), 2);
  TestGrid walled(40);
  // Fills the inside of the bend but leaves column 2 and row 10 open, so the path itself is free
  // while the straight line from (2, 8) to (10, 10) is blocked.
  walled.Block(3, 3, 9, 9);
  auto wallLogic = BuildLogic(walled);
  bend.Clear(wallLogic.get());
  for (auto [x, y] : P{{2, 2}, {2, 10}, {10, 10}}) bend.AppendPoint(C(x), C(y));
  EXPECT_EQ(bend.FindProgressIndex(Centre(2, 8)), 1);
}

TEST(NaviPath, SpliceDirectionsAndDuplicates) {
  // Built with AppendPoint, which drops adjacent repeats; the table's points must have none, or
  // the waypoint count checked after the splice would not match.
  auto make = [](const P& points) {
    auto p = std::make_unique<CNaviPath>();
    for (auto [x, y] : points) p->AppendPoint(x, y);
    return p;
  };
  const struct {
    const char* name;
    P path, other;
    int index;
    P result;
  } kCases[] = {
      {"into an empty path", {}, {{1, 1}, {2, 2}}, 5, {{1, 1}, {2, 2}}},
      {"in the middle", {{0, 0}, {100, 0}}, {{10, 10}, {20, 10}}, 0, {{0, 0}, {10, 10}, {20, 10}, {100, 0}}},
      {"ends equal to the neighbours", {{0, 0}, {100, 0}}, {{0, 0}, {50, 50}, {100, 0}}, 0, {{0, 0}, {50, 50}, {100, 0}}},
      {"index past the end", {{0, 0}, {100, 0}}, {{100, 0}, {200, 0}}, 9, {{0, 0}, {100, 0}, {200, 0}}},
      {"negative index", {{0, 0}, {100, 0}}, {{-10, 0}}, -3, {{0, 0}, {-10, 0}, {100, 0}}},
      {"an empty other path", {{0, 0}}, {}, 0, {{0, 0}}},
  };
  for (const auto& c : kCases) {
    auto path = make(c.path);
    auto other = make(c.other);
    path->Splice(c.index, *other);
    EXPECT_EQ(Points(*path), c.result) << c.name;
    EXPECT_EQ(other->WaypointCount(), static_cast<int>(c.other.size())) << c.name;
  }
  auto path = make({{0, 0}, {100, 0}});
  auto other = make({{0, 30}, {40, 80}});
  path->Splice(0, *other);
  EXPECT_FLOAT_EQ(path->Waypoints()[1].dy, 1.0f);   // from (0, 0) up to (0, 30)
  // The waypoint after the inserted part gets a new direction too: (60, -80) over 100 gives (0.6,
  // -0.8).
  EXPECT_FLOAT_EQ(path->Waypoints()[3].dx, 0.6f);   // from (40, 80) to (100, 0)
  EXPECT_FLOAT_EQ(path->Waypoints()[3].dy, -0.8f);
  EXPECT_FLOAT_EQ(other->Waypoints()[0].dy, 1.0f);  // the other path's first direction changed too
}

TEST(NaviPath, ACorridorSmoothsToItsEndsAndABendKeepsItsCorner) {
  TestGrid grid(40);
  // The walls leave a corridor between rows 4 and 8 that turns at column 30 into an open strip on
  // the right.
  grid.Block(0, 4, 39, 4);
  grid.Block(0, 8, 30, 8);
  grid.Block(30, 8, 30, 39);
  auto logic = BuildLogic(grid);
  CNaviPath corridor;
  corridor.Clear(logic.get());
  for (int x = 2; x <= 28; x += 2) corridor.AppendPoint(C(x), C(6));
  corridor.Smooth(0);
  // Fourteen waypoints in free sight of each other shrink to the two ends, and the last direction
  // is worked out anew from the first waypoint.
  EXPECT_EQ(Points(corridor), (P{{C(2), C(6)}, {C(28), C(6)}}));
  EXPECT_FLOAT_EQ(corridor.Waypoints()[1].dx, 1.0f);

  CNaviPath bend;
  bend.Clear(logic.get());
  for (int x = 2; x <= 34; x += 4) bend.AppendPoint(C(x), C(6));
  for (int y = 10; y <= 30; y += 4) bend.AppendPoint(C(34), C(y));
  bend.Smooth(0);
  // The corner (34, 6) has to stay, because a straight line from (2, 6) to (34, 30) would cross
  // the walls.
  EXPECT_EQ(Points(bend), (P{{C(2), C(6)}, {C(34), C(6)}, {C(34), C(30)}}));
  EXPECT_FLOAT_EQ(bend.Waypoints()[2].dy, 1.0f);
  // Without a map logic nothing is smoothed.
  CNaviPath loose;
  for (int x = 0; x < 5; ++x) loose.AppendPoint(x * 100, 0);
  loose.Smooth(0);
  EXPECT_EQ(loose.WaypointCount(), 5);
}

TEST(NaviPath, DensifyingLeavesNoGapOf520WithExactMidpoints) {
  TestGrid grid(64);
  auto logic = BuildLogic(grid);
  CNaviPath path;
  path.Clear(logic.get());
  for (auto [x, y] : P{{52, 52}, {1052, 52}, {2052, 52}}) path.AppendPoint(x, y);
  path.SmoothAndDensify(0);
  // Each gap of 1000 is halved once, to 500, which is already below 520.
  EXPECT_EQ(Points(path), (P{{52, 52}, {552, 52}, {1052, 52}, {1552, 52}, {2052, 52}}));
  for (const auto& w : path.Waypoints()) {
    // The first waypoint keeps its zero direction, so it is left out of the check.
    if (&w == &path.Waypoints()[0]) continue;
    EXPECT_FLOAT_EQ(w.dx, 1.0f);
  }
  CNaviPath odd;
  odd.Clear(logic.get());
  for (auto [x, y] : P{{100, 100}, {3001, 1777}, {6001, 3555}}) odd.AppendPoint(x, y);
  odd.SmoothAndDensify(0);
  ASSERT_GT(odd.WaypointCount(), 3);
  for (int i = 0; i + 1 < odd.WaypointCount(); ++i) {
    const int64_t dx = odd.Waypoints()[i + 1].x - odd.Waypoints()[i].x, dy = odd.Waypoints()[i + 1].y - odd.Waypoints()[i].y;
    // 270400 is 520 squared, which spares the square root; the limit itself is not allowed.
    EXPECT_LT(dx * dx + dy * dy, 270400) << i;
  }
  // The given middle point (3001, 1777) has been smoothed away. The centre is now the midpoint of
  // the ends, (6101 / 2, 3655 / 2), cut down to whole units.
  EXPECT_EQ(Points(odd)[odd.WaypointCount() / 2], (std::pair<int, int>{3050, 1827}));
  // Two waypoints are left alone.
  CNaviPath two;
  two.Clear(logic.get());
  two.AppendPoint(0, 0);
  two.AppendPoint(5000, 0);
  two.SmoothAndDensify(0);
  // The gap of 5000 is far above 520, yet no point is inserted.
  EXPECT_EQ(two.WaypointCount(), 2);
}
