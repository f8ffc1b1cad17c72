// The search engine over small graphs, and the map logic's path searches over grids drawn in code.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <algorithm>
#include <map>

#include "GameSource/ZQGameLib/navigation/CAStar.h"
#include "GameSource/ZQGameLib/navigation/CNaviPath.h"
#include "tests/GameSource/ZQGameLib/navigation/NavigationTestSupport.h"

using namespace navitest;

namespace {

// ---- a graph for the engine: nodes are numbers (x), each with a heuristic and weighted edges

struct Graph {
  std::map<int32_t, float> h;
  std::map<int32_t, std::vector<std::pair<int32_t, float>>> edges;
  std::vector<int32_t> expanded;  // the nodes whose candidates were asked, in order
};
Graph* g_graph = nullptr;

float GraphCost(const _asNode* from, const _asNode* to) {
  for (const auto& [node, cost] : g_graph->edges[from->x])
    if (node == to->x) return cost;
  return 1000.0f;
}
float GraphHeuristic(const _asNode* node, const _asNode*) { return g_graph->h[node->x]; }
bool GraphValid(const _asNode*, _asNode* candidate, int32_t, void* data) {
  candidate->costMemo = candidate->x * 10;  // user words set here reach the node
  return data == g_graph;
}
bool GraphNeighbour(const _asNode* node, _asNode* candidate, int32_t i, void*) {
  if (i == 0) g_graph->expanded.push_back(node->x);
  const auto& list = g_graph->edges[node->x];
  if (i < 0 || static_cast<size_t>(i) >= list.size()) return false;
  candidate->x = list[i].first;
  return true;
}

struct GraphEngine {
  Graph graph;
  CAStar engine;
  GraphEngine() {
    g_graph = &graph;
    engine.SetFunctions(GraphCost, GraphHeuristic, GraphValid, GraphNeighbour);
    engine.SetUserData(&graph);
  }
  ~GraphEngine() { g_graph = nullptr; }
  std::vector<int32_t> Chain(const std::vector<_asNode>& nodes) const {
    std::vector<int32_t> out;
    for (const _asNode& n : nodes) out.push_back(n.x);
    return out;
  }
};

using Cells = std::vector<std::pair<int32_t, int32_t>>;

std::pair<int32_t, int32_t> CellOf(const NaviWaypoint& w) {
  return {AxMapLogic::CellOfWorld(w.x), AxMapLogic::CellOfWorld(w.y)};
}

// Every waypoint stands on a passable cell and each step goes to the same or an edge-adjacent cell.
void ExpectWalkable(const AxMapLogic& logic, const std::vector<NaviWaypoint>& route, const char* why) {
  for (size_t i = 0; i < route.size(); ++i) {
    const auto [x, y] = CellOf(route[i]);
    EXPECT_TRUE(logic.IsCellPassableInMode(0, x, y, 1)) << why << " waypoint " << i << " (" << x << "," << y << ")";
    if (i == 0) continue;
    const auto [px, py] = CellOf(route[i - 1]);
    EXPECT_LE(std::abs(x - px) + std::abs(y - py), 1) << why << " step to waypoint " << i;
  }
}

// The fewest unit steps between two cells of the grid (breadth first), -1 without a way.
int32_t StepsBetween(const TestGrid& grid, int32_t sx, int32_t sy, int32_t gx, int32_t gy) {
  const int32_t n = grid.size;
  std::vector<int32_t> steps(static_cast<size_t>(n) * n, -1);
  std::vector<std::pair<int32_t, int32_t>> queue{{sx, sy}};
  steps[sx + sy * n] = 0;
  for (size_t q = 0; q < queue.size(); ++q) {
    const auto [x, y] = queue[q];
    if (x == gx && y == gy) return steps[x + y * n];
    for (auto [dx, dy] : Cells{{-1, 0}, {0, -1}, {0, 1}, {1, 0}}) {
      const int32_t nx = x + dx, ny = y + dy;
      if (nx < 0 || ny < 0 || nx >= n || ny >= n || (grid.cells[nx + ny * n] & 1) || steps[nx + ny * n] >= 0) continue;
      steps[nx + ny * n] = steps[x + y * n] + 1;
      queue.push_back({nx, ny});
    }
  }
  return -1;
}

}  // namespace

// ---- the engine

TEST(AStarEngine, EqualEstimatesExpandTheNewerNodeFirst) {
  GraphEngine e;
  // 0 links 1, 2 and 3 with the same f; 3 (linked last) is expanded first, then 2, then 1.
  e.graph.edges[0] = {{1, 1.0f}, {2, 1.0f}, {3, 1.0f}};
  e.graph.h = {{0, 5}, {1, 4}, {2, 4}, {3, 4}, {9, 0}};
  std::vector<_asNode> out;
  EXPECT_FALSE(e.engine.Search(out, 0, 0, 9, 0, 0, 0, true));
  EXPECT_EQ(e.graph.expanded, (std::vector<int32_t>{0, 3, 2, 1}));
  // The chain ends at the first node reaching the smallest estimate.
  EXPECT_EQ(e.Chain(out), (std::vector<int32_t>{1, 0}));
  EXPECT_EQ(out[0].costMemo, 10);
  EXPECT_EQ(out[0].parent, nullptr);
}

TEST(AStarEngine, ACheaperWayToAClosedNodeReparentsItWithoutReopeningIt) {
  GraphEngine e;
  // 2 is closed (g 2) before 1 finds the way 0-1-2 of cost 1.5; 2 is not expanded again, so the goal
  // 3 keeps the cost of its first way while the chain runs through the new parent.
  e.graph.edges[0] = {{1, 1.0f}, {2, 2.0f}};
  e.graph.edges[1] = {{2, 0.5f}};
  e.graph.edges[2] = {{3, 100.0f}};
  e.graph.h = {{0, 0}, {1, 10}, {2, 0}, {3, 0}};
  std::vector<_asNode> out;
  ASSERT_TRUE(e.engine.Search(out, 0, 0, 3, 0, 0, 0, true));
  EXPECT_EQ(e.graph.expanded, (std::vector<int32_t>{0, 2, 1}));
  EXPECT_EQ(e.Chain(out), (std::vector<int32_t>{3, 2, 1, 0}));
  EXPECT_FLOAT_EQ(out[1].g, 1.5f);
  EXPECT_FLOAT_EQ(out[1].f, 1.5f);
  EXPECT_FLOAT_EQ(out[0].g, 102.0f);
}

TEST(AStarEngine, BudgetsGoalsAndLoops) {
  GraphEngine e;
  // A line 0-1-...-20 with the goal at 20; the estimate is the distance left.
  for (int32_t i = 0; i < 20; ++i) e.graph.edges[i] = {{i + 1, 1.0f}};
  for (int32_t i = 0; i <= 20; ++i) e.graph.h[i] = static_cast<float>(20 - i);
  std::vector<_asNode> out;
  e.engine.SetBudget(5);
  EXPECT_FALSE(e.engine.Search(out, 0, 0, 20, 0, 0, 0, true));
  EXPECT_EQ(e.engine.GetStepCount(), 5);
  EXPECT_EQ(e.Chain(out), (std::vector<int32_t>{5, 4, 3, 2, 1, 0}));  // the best node so far

  // The step that takes the goal is the last one the budget allows: still a miss.
  out.clear();
  e.engine.SetBudget(21);
  EXPECT_FALSE(e.engine.Search(out, 0, 0, 20, 0, 0, 0, true));
  EXPECT_EQ(out.front().x, 20);
  out.clear();
  e.engine.SetBudget(22);
  EXPECT_TRUE(e.engine.Search(out, 0, 0, 20, 0, 0, 0, true));
  EXPECT_EQ(out.size(), 21u);

  // Without stop-at-goal the search runs until the open list is empty and still finds the goal;
  // a goal that is never reached is a miss. Repeated searches reuse the engine's nodes.
  e.engine.SetBudget(1000);
  out.clear();
  EXPECT_TRUE(e.engine.Search(out, 0, 0, 20, 0, 0, 0, false));
  EXPECT_EQ(out.size(), 21u);
  out.clear();
  EXPECT_FALSE(e.engine.Search(out, 0, 0, 99, 0, 0, 0, false));
  EXPECT_EQ(e.engine.NodeCount(), 21u);
  EXPECT_EQ(out.front().x, 20);

  // A loop of edges is closed once; the region field tells places apart.
  e.graph.edges[20] = {{0, 1.0f}};
  out.clear();
  EXPECT_FALSE(e.engine.Search(out, 0, 0, 99, 0, 0, 0, true));
  EXPECT_EQ(e.graph.expanded.back(), 20);
  EXPECT_EQ(e.engine.NodeCount(), 21u);
  out.clear();
  EXPECT_FALSE(e.engine.Search(out, 0, 0, 5, 0, 0, 1, true));  // goal (1, 5) is not (0, 5)
  e.engine.FreeNodes();
  EXPECT_EQ(e.engine.NodeCount(), 0u);
  // Without functions nothing is searched.
  CAStar bare;
  EXPECT_FALSE(bare.Search(out, 0, 0, 1, 1, 0, 0, true));
}

// The engine against a plain rendering of its rules (a sorted linked list searched from its head,
// a cheaper way re-parenting a node where it stands) on random graphs whose estimates mislead, so
// that open and closed nodes get re-parented: the same expansions and the same result.
TEST(AStarEngine, MatchesTheLinkedListRulesOnRandomGraphs) {
  struct Ref {
    int32_t x;
    float f, g, h;
    int32_t parent;
  };
  uint32_t seed = 2024;
  auto next = [&seed](uint32_t n) {
    seed = seed * 1664525u + 1013904223u;
    return (seed >> 8) % n;
  };
  int32_t reparentedOpen = 0;
  for (int round = 0; round < 300; ++round) {
    GraphEngine e;
    const int32_t count = 8 + static_cast<int32_t>(next(30)), goal = count - 1;
    for (int32_t i = 0; i < count; ++i) {
      e.graph.h[i] = static_cast<float>(next(12)) * 0.5f;
      for (uint32_t k = 0, edges = 1 + next(4); k < edges; ++k) {
        const int32_t to = static_cast<int32_t>(next(count));
        auto& list = e.graph.edges[i];
        if (std::none_of(list.begin(), list.end(), [to](const auto& edge) { return edge.first == to; }))
          list.push_back({to, 0.5f * static_cast<float>(1 + next(8))});
      }
    }
    const int32_t budget = 3 + static_cast<int32_t>(next(40));
    const bool stop = next(4) != 0;

    // The rules written out.
    std::vector<Ref> nodes{{0, e.graph.h[0], 0.0f, e.graph.h[0], -1}};
    std::vector<int32_t> open{0}, closed, expanded;
    int32_t best = 0, found = -1, steps = 0, outcome = 0;
    for (;;) {
      int32_t result = 0;
      if (open.empty()) {
        result = stop || found < 0 ? -1 : 1;
      } else {
        const int32_t n = open.front();
        open.erase(open.begin());
        closed.insert(closed.begin(), n);
        if (nodes[n].x == goal) found = n;
        if (!(nodes[n].x == goal && stop)) {
          expanded.push_back(nodes[n].x);
          for (const auto& [to, cost] : e.graph.edges[nodes[n].x]) {
            const float g = nodes[n].g + cost;
            int32_t known = -1;
            for (int32_t k : open) known = known < 0 && nodes[k].x == to ? k : known;
            for (int32_t k : closed) known = known < 0 && nodes[k].x == to ? k : known;
            if (known >= 0) {
              if (nodes[known].g > g) {
                reparentedOpen += std::find(open.begin(), open.end(), known) != open.end();
                nodes[known].parent = n, nodes[known].g = g, nodes[known].f = g + nodes[known].h;
              }
              continue;
            }
            const float h = e.graph.h[to];
            nodes.push_back({to, g + h, g, h, n});
            const int32_t made = static_cast<int32_t>(nodes.size()) - 1;
            if (h < nodes[best].h) best = made;
            auto at = open.begin();
            while (at != open.end() && nodes[*at].f < nodes[made].f) ++at;
            open.insert(at, made);
          }
        } else {
          result = 1;
        }
      }
      if (++steps >= budget) {
        outcome = -1;
        break;
      }
      if (result != 0) {
        outcome = result;
        break;
      }
    }
    std::vector<std::pair<int32_t, float>> want;
    for (int32_t n = outcome == 1 ? found : best; n >= 0 && want.size() < nodes.size(); n = nodes[n].parent)
      want.push_back({nodes[n].x, nodes[n].g});

    e.engine.SetBudget(budget);
    std::vector<_asNode> out;
    EXPECT_EQ(e.engine.Search(out, 0, 0, goal, 0, 0, 0, stop), outcome == 1) << round;
    std::vector<std::pair<int32_t, float>> got;
    for (const _asNode& n : out) got.push_back({n.x, n.g});
    EXPECT_EQ(e.graph.expanded, expanded) << round;
    EXPECT_EQ(got, want) << round;
  }
  EXPECT_GT(reparentedOpen, 10);  // the rounds did reach the unsorted list
}

// ---- the map logic's searches

TEST(MapLogicPathSearch, TrivialAndRefusedSearches) {
  TestGrid grid(32);
  grid.Block(0, 11, 31, 11);  // a wall along row 11
  auto logic = BuildLogic(grid);
  const struct {
    const char* why;
    MapPoint start, goal;
    int32_t code;
  } kCases[] = {
      {"same point", {300, 300}, {300, 300}, 3},
      {"same cell", {300, 300}, {310, 305}, 0},
      {"goal off the grid", Centre(2, 2), {40 * 104, C(2)}, 4},
      {"negative start", {-50, C(2)}, Centre(3, 2), 4},
      {"no way through the wall", Centre(2, 2), Centre(2, 20), 4},
  };
  for (const auto& c : kCases) {
    CNaviPath path;
    path.AppendPoint(1, 1);  // a trivial or refused search leaves waypoints as they were
    const int32_t code = logic->FindPathPoints(path, c.start, c.goal, 0);
    EXPECT_EQ(code, c.code) << c.why;
    if (c.code == 0) {
      ASSERT_EQ(path.WaypointCount(), 2) << c.why;
      EXPECT_EQ(path.GetPoint(0).x, c.start.x) << c.why;
      EXPECT_EQ(path.GetPoint(1).y, c.goal.y) << c.why;
      EXPECT_EQ(path.GetMapLogic(), logic.get()) << c.why;
    } else if (c.code == 3) {
      EXPECT_EQ(path.WaypointCount(), 1) << c.why;
    }
    EXPECT_FALSE(logic->ContinuePortalPath(path)) << c.why;
  }
  EXPECT_EQ(logic->GetCurrentLayer(), 0);
  EXPECT_EQ(logic->GetPassMode(), 1);
}

// The planar entry: fractions are dropped, NaN reads as 0 and a value beyond the integers as the
// largest one, before the point search runs.
TEST(MapLogicPathSearch, PlanarPointsBecomeWholeUnits) {
  TestGrid grid(32);
  auto logic = BuildLogic(grid);
  const float c2 = float(C(2)), c5 = float(C(5)), c20 = float(C(20));
  const struct {
    const char* why;
    float x0, y0, x1, y1;
    int32_t code;
    MapPoint first;
    int32_t waypoints;
  } kCases[] = {
      {"the same point once truncated", 300.5f, 300.9f, 300.1f, 300.0f, 3, {}, 0},
      {"fractions dropped", c2 + 0.9f, c2 + 0.5f, c20, c5, 0, {C(2), C(2)}, 22},
      {"NaN start", std::nanf(""), 0.0f, c20, 0.0f, 0, {0, 0}, 23},
      {"a goal beyond the integers", c2, c2, 1e20f, c2, 4, {}, 0},
  };
  for (const auto& c : kCases) {
    CNaviPath path;
    EXPECT_EQ(logic->FindPathPlanar(path, c.x0, c.y0, c.x1, c.y1, 1), c.code) << c.why;
    ASSERT_EQ(path.WaypointCount(), c.waypoints) << c.why;
    if (c.waypoints == 0) continue;
    EXPECT_EQ(path.GetPoint(0).x, c.first.x) << c.why;
    EXPECT_EQ(path.GetPoint(0).y, c.first.y) << c.why;
    EXPECT_EQ(path.GetPoint(c.waypoints - 1).x, static_cast<int32_t>(c.x1)) << c.why;
    ExpectWalkable(*logic, path.Waypoints(), c.why);
  }
}

TEST(MapLogicPathSearch, AMazeRouteIsAShortestRunOverAdjacentPassableCells) {
  const std::vector<std::string> rows = {
      "........#...............",
      "..####..#..######.......",
      "..#.....#.......#.......",
      "..#.#####.#####.#.......",
      "..#.......#.....#.......",
      "..#########.#####.......",
      "............#...........",
      "#############...........",
  };
  TestGrid grid(24, rows);
  auto logic = BuildLogic(grid);
  const struct {
    const char* why;
    int32_t sx, sy, gx, gy;
  } kCases[] = {
      {"inner pocket to the next", 3, 2, 9, 2},
      {"pocket to the open side", 3, 2, 20, 2},
      {"round the outside", 0, 6, 7, 0},
      {"from an edge cell", 0, 0, 23, 23},
  };
  for (const auto& c : kCases) {
    CNaviPath path;
    const MapPoint start{C(c.sx) + 10, C(c.sy) - 7}, goal = Centre(c.gx, c.gy);
    ASSERT_EQ(logic->FindPathPlanar(path, float(start.x), float(start.y), float(goal.x), float(goal.y), 0), 0) << c.why;
    const auto& w = path.Waypoints();
    EXPECT_EQ(path.GetPoint(0).x, start.x) << c.why;
    EXPECT_EQ(path.GetPoint(0).y, start.y) << c.why;
    EXPECT_EQ(path.GetPoint(path.WaypointCount() - 1).x, goal.x) << c.why;
    ExpectWalkable(*logic, w, c.why);
    // The start point, then one waypoint per cell of a shortest way (the goal is its last centre).
    EXPECT_EQ(static_cast<int32_t>(w.size()), 2 + StepsBetween(grid, c.sx, c.sy, c.gx, c.gy)) << c.why;
    for (size_t i = 2; i < w.size(); ++i) EXPECT_FLOAT_EQ(std::hypot(w[i].dx, w[i].dy), 1.0f) << c.why << " " << i;
  }
}

TEST(MapLogicPathSearch, BlockedGoalsMove) {
  TestGrid grid(32);
  grid.Block(20, 5, 25, 15);  // a block of wall
  auto logic = BuildLogic(grid);
  // A goal inside the wall is pulled back along the line towards the start.
  CNaviPath path;
  ASSERT_EQ(logic->FindPathPoints(path, Centre(5, 10), Centre(23, 10), 0), 0);
  EXPECT_EQ(path.Goal().x, C(19));
  EXPECT_EQ(path.GetPoint(path.WaypointCount() - 1).x, C(19));
  EXPECT_EQ(path.WaypointCount(), 15);
  ExpectWalkable(*logic, path.Waypoints(), "moved goal");

  // A goal on a unit whose first free ring cell is the start cell: 3.
  logic->SetUnitBlocker(7, 1, 10, 20, false);
  CNaviPath near;
  EXPECT_EQ(logic->FindPath(0, 0, near, Centre(9, 19), Centre(10, 20), 0), 3);
  EXPECT_EQ(near.Goal().x, C(9));
  EXPECT_EQ(near.WaypointCount(), 0);
  // In pass mode 1 the unit does not block: the goal stays.
  EXPECT_EQ(logic->FindPath(0, 1, near, Centre(9, 19), Centre(10, 20), 0), 0);
  EXPECT_EQ(near.Goal().x, C(10));
  // A goal in a wall that reaches the start cannot be moved.
  CNaviPath walled;
  EXPECT_EQ(logic->FindPathPoints(walled, MapPoint{C(20), C(5)}, Centre(24, 12), 0), 4);
}

TEST(MapLogicPathSearch, ABudgetOverrunLeavesThePathToTheNodeNearestTheGoal) {
  // A wall along column 20 open only at the bottom row: the way round is far beyond 1000 steps.
  TestGrid grid(128);
  grid.Block(20, 0, 20, 126);
  auto logic = BuildLogic(grid);
  CNaviPath path;
  EXPECT_EQ(logic->FindPathPoints(path, Centre(10, 10), Centre(30, 10), 0), 4);
  ASSERT_GE(path.WaypointCount(), 2);
  EXPECT_EQ(path.GetPoint(0).x, C(10));
  const MapPoint last = path.GetPoint(path.WaypointCount() - 1);
  EXPECT_EQ(last.x, C(19));
  EXPECT_EQ(last.y, C(10));
  ExpectWalkable(*logic, path.Waypoints(), "partial");
  EXPECT_TRUE(path.PortalPoints().empty());
}

TEST(MapLogicPathSearch, AShortSearchThatMissesGoesRoundThroughRegionsInBatches) {
  TestGrid grid(128);
  grid.Block(20, 0, 20, 126);
  auto logic = BuildLogic(grid);
  CNaviPath path;
  const MapPoint start = Centre(10, 10), goal{C(30) + 5, C(10) - 5};
  ASSERT_EQ(logic->FindPathPlanar(path, float(start.x), float(start.y), float(goal.x), float(goal.y), 1), 0);
  const size_t portals = path.PortalPoints().size();
  ASSERT_GE(portals, 3u);
  EXPECT_EQ(path.PortalPoints().front()->x, 30);  // the goal cell first, the start cell last
  EXPECT_EQ(path.PortalPoints().back()->x, 10);
  EXPECT_EQ(path.PortalPoints().back()->y, 10);

  std::vector<NaviWaypoint> route = path.Waypoints();
  std::vector<int32_t> batches{path.WaypointCount()};
  EXPECT_EQ(path.GetPoint(0).x, start.x);
  for (int32_t n = 0; n < 20 && logic->ContinuePortalPath(path); ++n) {
    batches.push_back(path.WaypointCount());
    // Each later batch begins where the one before it ended.
    EXPECT_EQ(path.GetPoint(0).x, route.back().x) << n;
    EXPECT_EQ(path.GetPoint(0).y, route.back().y) << n;
    route.insert(route.end(), path.Waypoints().begin() + 1, path.Waypoints().end());
  }
  EXPECT_EQ(path.GetConsumedPortals(), static_cast<int32_t>(portals));
  ASSERT_GE(batches.size(), 2u);
  for (size_t i = 0; i + 1 < batches.size(); ++i) {
    EXPECT_GT(batches[i], logic->GetWaypointLimit()) << i;
    EXPECT_LT(batches[i], logic->GetWaypointLimit() + 140) << i;
  }
  EXPECT_EQ(route.back().x, goal.x);
  EXPECT_EQ(route.back().y, goal.y);
  ExpectWalkable(*logic, route, "region route");
  // The way goes under the wall.
  bool under = false;
  for (const auto& w : route) under = under || CellOf(w) == std::pair<int32_t, int32_t>{20, 127};
  EXPECT_TRUE(under);
}

TEST(MapLogicPathSearch, TheRegionFallbackWithoutARegionRouteJudgesThePartialPath) {
  // Row 11 walls the map in two: no region route. A goal within ten cells of where the partial
  // path ends counts as reached; one farther away does not.
  TestGrid grid(64);
  grid.Block(0, 11, 63, 11);
  auto logic = BuildLogic(grid);
  const struct {
    int32_t goalY;
    int32_t code;
  } kCases[] = {{19, 0}, {20, 4}, {40, 4}};
  for (const auto& c : kCases) {
    CNaviPath path;
    EXPECT_EQ(logic->FindPathPoints(path, Centre(2, 2), Centre(2, c.goalY), 1), c.code) << c.goalY;
    EXPECT_EQ(path.GetPoint(path.WaypointCount() - 1).y, C(10)) << c.goalY;
    EXPECT_TRUE(path.PortalPoints().empty());
  }
}

TEST(MapLogicPathSearch, AUnitIsNotBlockedByItsOwnSquare) {
  TestGrid grid(32);
  auto logic = BuildLogic(grid);
  const uint64_t unit = 7;
  logic->SetUnitBlocker(unit, 3, 10, 10, false);
  auto kinds = [&] {
    std::vector<int32_t> out;
    for (int32_t y = 7; y <= 13; ++y)
      for (int32_t x = 7; x <= 13; ++x) out.push_back(logic->GetLayerCell(0, x, y) >> 6);
    return out;
  };
  const auto before = kinds();
  const MapPoint start = Centre(10, 10), goal = Centre(20, 10);
  const struct {
    const char* why;
    uint64_t id;
    int32_t layer;
    int32_t code;
  } kCases[] = {
      {"the blocker's own square lifted", unit, 2, 0},
      {"a wider square lifts only the unit's marks", unit, 4, 0},
      {"a square of one cell leaves the neighbours blocked", unit, 0, 4},
      {"another unit's id lifts nothing", 8, 2, 4},
  };
  for (const auto& c : kCases) {
    CNaviPath path;
    int32_t last = -2;
    const GePoint3 from{float(start.x), float(start.y), 5.0f}, to{float(goal.x), float(goal.y), 0.0f};
    EXPECT_EQ(logic->FindPathForUnitVec(c.id, c.layer == 4 ? 2 : c.layer, 0, path, from, to, 0, last), c.code) << c.why;
    EXPECT_EQ(last, path.WaypointCount() - 1) << c.why;
    EXPECT_EQ(kinds(), before) << c.why;
    EXPECT_EQ(logic->GetPassMode(), 0) << c.why;
  }
  // A wider lifted square than the unit's own: the cells around it are not marked afterwards.
  CNaviPath path;
  logic->FindPathForUnit(unit, 4, 0, path, start, goal, 0);
  EXPECT_EQ(kinds(), before);
}

TEST(MapLogicPathSearch, PointSearchesInsideAnotherSearchKeepItsState) {
  TestGrid grid(32);
  grid.Block(5, 0, 5, 20);
  auto logic = BuildLogic(grid);
  // An outer search on its own engine runs a point search from inside its validity function.
  struct Outer {
    AxMapLogic* logic;
    int32_t calls = 0;
    int32_t codes = 0;
    bool stateKept = true;
  } outer{logic.get()};
  CAStar engine;
  engine.SetFunctions([](const _asNode*, const _asNode*) { return 1.0f; }, [](const _asNode*, const _asNode*) { return 0.0f; },
                      [](const _asNode*, _asNode* c, int32_t, void* data) {
                        auto* o = static_cast<Outer*>(data);
                        const PathSearchState before = GetPathSearchState();
                        CNaviPath inner;
                        o->codes += o->logic->FindPathPoints(inner, Centre(2, 2), Centre(c->x, 2), 0);
                        const PathSearchState& after = GetPathSearchState();
                        o->stateKept = o->stateKept && after.startX == before.startX && after.goalX == before.goalX &&
                                       after.startIndex == before.startIndex && after.goalIndex == before.goalIndex &&
                                       after.regionMap == before.regionMap;
                        ++o->calls;
                        return true;
                      },
                      [](const _asNode* n, _asNode* c, int32_t i, void*) {
                        if (i > 0 || n->x >= 9) return false;
                        c->x = n->x + 3;
                        return true;
                      });
  engine.SetUserData(&outer);
  PathSearchState& state = GetPathSearchState();
  const PathSearchState saved = state;
  state.startX = 1, state.startY = 2, state.goalX = 3, state.goalY = 4, state.startIndex = 5, state.goalIndex = 6;
  std::vector<_asNode> out;
  EXPECT_TRUE(engine.Search(out, 0, 0, 9, 0, 0, 0, true));
  EXPECT_EQ(outer.calls, 3);
  EXPECT_EQ(outer.codes, 0);
  EXPECT_TRUE(outer.stateKept);
  EXPECT_EQ(state.startX, 1);
  EXPECT_EQ(state.goalIndex, 6);
  EXPECT_EQ(GetSearchMapLogic(), logic.get());
  state = saved;
}

TEST(MapLogicPathSearch, TheSearchStateForgetsADestroyedMapLogic) {
  TestGrid grid(16);
  auto logic = BuildLogic(grid);
  CNaviPath path;
  ASSERT_EQ(logic->FindPath(2, 0, path, Centre(1, 1), Centre(8, 8), 0), 0);
  EXPECT_EQ(GetPathSearchState().regionMap, &logic->GetRegionMap(2));
  EXPECT_EQ(GetSearchMapLogic(), logic.get());
  logic.reset();
  EXPECT_EQ(GetPathSearchState().regionMap, nullptr);
  EXPECT_EQ(GetSearchMapLogic(), nullptr);
}
