// Cells, clearance layers, blockers, the nearest free cell and the straight-line tests.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <utility>

#include "tests/GameSource/ZQGameLib/navigation/NavigationTestSupport.h"
#include "tests/support/TestMainPlayerId.h"

using namespace navitest;

namespace {
// The top two bits of a layer byte give the cell's kind: 0 free, 1 static, 2 a unit's mark, 3 a
// cell reached only by a neighbour's mark.
int Kind(const AxMapLogic& logic, int layer, int x, int y) { return logic.GetLayerCell(layer, x, y) >> 6; }
// The low six bits count the marks whose square reaches this cell in that layer, so 63 is the
// highest value they can hold.
int Count(const AxMapLogic& logic, int layer, int x, int y) { return logic.GetLayerCell(layer, x, y) & 63; }

// Units other than the one asked about cover the cells listed here.
std::map<uint64_t, std::set<std::pair<int32_t, int32_t>>> g_footprints;
// Ids the findUnit hook reports as still present; the blocker sweep drops a listed unit that is
// missing from this set.
std::set<uint64_t> g_liveUnits;
// The excepted id lets a blocker being removed ignore its own footprint. SetUnitBlocker does not
// fill g_footprints, so a test with overlapping units has to insert the cells itself.
bool Covers(uint64_t except, int32_t x, int32_t y) {
  for (const auto& [id, cells] : g_footprints)
    if (id != except && cells.count({x, y})) return true;
  return false;
}
bool Live(uint64_t id) { return g_liveUnits.count(id) != 0; }

// Installs the two unit hooks over empty global sets and takes them out again on exit. Declare it
// before the first SetUnitBlocker call, because both the removal of a blocker and the sweep
// consult the hooks.
class UnitHooksScope {
public:
  UnitHooksScope() {
    g_footprints.clear();
    g_liveUnits.clear();
    MapUnitHooks hooks;
    hooks.findUnit = &Live;
    hooks.coversCell = &Covers;
    SetMapUnitHooks(hooks);
  }
  ~UnitHooksScope() {
    SetMapUnitHooks(MapUnitHooks());
    // Resets the player id as well, so that a test which made some unit the local player does not
    // stop that unit from blocking in the next test.
    SetTestMainPlayerId(0);
  }
};
}  // namespace

// One mark spreads over a larger square in each higher layer, which is how a layer keeps clearance
// for a bigger walker. Freeing the same cell must take back exactly what the mark added.
TEST(MapLogicCells, MarkingFillsEachLayersSquareAndClearingEmptiesIt) {
  TestGrid grid(32);
  auto logic = BuildLogic(grid);
  logic->MarkCell(10, 10, AxMapLogic::kKindUnit);
  // Layer 0 carries the kind without a count: 2 << 6 is 128.
  EXPECT_EQ(logic->GetLayerCell(0, 10, 10), 2 << 6);
  // Layer i covers offsets -(i / 2) .. i - i / 2.
  const struct {
    int layer, lo, hi;
  } kSquares[] = {{1, 0, 1}, {2, -1, 1}, {3, -1, 2}, {4, -2, 2}};
  for (const auto& s : kSquares) {
    for (int y = 6; y <= 14; ++y)
      for (int x = 6; x <= 14; ++x) {
        // Layers 1 and 3 have an even side and lean towards the positive side: layer 1 marked at
        // 10 covers 10 and 11, layer 3 covers 9 to 12.
        const bool inside = x - 10 >= s.lo && x - 10 <= s.hi && y - 10 >= s.lo && y - 10 <= s.hi;
        // The marked cell itself holds 129 (kind 2, count 1), the rest of the square 193 (kind 3,
        // count 1), and a cell outside the square stays 0.
        const int expected = !inside ? 0 : (x == 10 && y == 10 ? 2 << 6 : 3 << 6) | 1;
        EXPECT_EQ(logic->GetLayerCell(s.layer, x, y), expected) << s.layer << " " << x << "," << y;
      }
  }
  // When the count falls back to 0 the kind has to go too; a leftover kind 3 with count 0 would
  // still close the cell in pass mode 0.
  logic->MarkCell(10, 10, AxMapLogic::kKindFree);
  for (int layer = 0; layer < 5; ++layer)
    for (int y = 6; y <= 14; ++y)
      for (int x = 6; x <= 14; ++x) EXPECT_EQ(logic->GetLayerCell(layer, x, y), 0) << layer << " " << x << "," << y;
}

TEST(MapLogicCells, StaticCellsNeverChangeAndKindsOutsideTheGridAreRefused) {
  TestGrid grid(16);
  grid.Block(5, 5, 5, 5);
  auto logic = BuildLogic(grid);
  std::vector<uint8_t> before[5];
  // 256 is the whole layer, 16 x 16 cells of one byte, so a stray write anywhere in it shows up in
  // the comparison.
  for (int i = 0; i < 5; ++i) before[i].assign(logic->GetLayer(i), logic->GetLayer(i) + 256);
  // Marking and then freeing a static cell must both be ignored; if the second call took effect, a
  // passing unit would open a hole in the wall.
  logic->MarkCell(5, 5, AxMapLogic::kKindUnit);
  logic->MarkCell(5, 5, AxMapLogic::kKindFree);
  // Kind 3 is a result of neighbouring marks and cannot be set directly. The two calls after it
  // miss the grid by one cell, on the low and the high side.
  logic->MarkCell(6, 6, 3);
  logic->MarkCell(-1, 0, AxMapLogic::kKindUnit);
  logic->MarkCell(16, 3, AxMapLogic::kKindUnit);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(std::vector<uint8_t>(logic->GetLayer(i), logic->GetLayer(i) + 256), before[i]);
  // The static cell is kind 1 in every layer; its neighbours in layer 1 count it.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(Kind(*logic, i, 5, 5), 1);
  // The wall at (5, 5) reaches 5 to 6 on both axes in layer 1, so (6, 6) has one neighbour
  // counted: 193.
  EXPECT_EQ(logic->GetLayerCell(1, 6, 6), (3 << 6) | 1);
}

TEST(MapLogicCells, CountersSaturateAt63) {
  TestGrid grid(16);
  auto logic = BuildLogic(grid);
  // Cells are stored row by row, so 6 + 5 * 16 is cell (6, 5), which the mark at (5, 5) reaches in
  // layer 1. Its byte is already 255; one more would wrap to 0 and turn the cell free.
  logic->GetLayer(1)[6 + 5 * 16] = (3 << 6) | 63;
  logic->MarkCell(5, 5, AxMapLogic::kKindUnit);
  EXPECT_EQ(logic->GetLayerCell(1, 6, 5), (3 << 6) | 63);
}

// Mode 0 passes free cells only, mode 1 everything but static cells, and mode 2 all four kinds.
TEST(MapLogicCells, PassModesOverTheFourKinds) {
  TestGrid grid(8);
  auto logic = BuildLogic(grid);
  // Puts kinds 0 to 3 into the first four cells of row 0. Each also has a count of 1, so the free
  // one passing in mode 0 shows that the kind decides and not the count.
  for (int kind = 0; kind < 4; ++kind) logic->GetLayer(2)[kind] = static_cast<uint8_t>(kind << 6 | 1);
  const struct {
    int mode;
    bool passable[4];
  } kCases[] = {{0, {true, false, false, false}}, {1, {true, false, true, true}}, {2, {true, true, true, true}}};
  for (const auto& c : kCases) {
    logic->SetPassMode(c.mode);
    for (int kind = 0; kind < 4; ++kind)
      EXPECT_EQ(logic->IsCellPassable(2, kind, 0), c.passable[kind]) << "mode " << c.mode << " kind " << kind;
    // Cells off the grid and a sixth layer are refused in every mode, even in mode 2, which
    // otherwise lets all kinds through.
    EXPECT_FALSE(logic->IsCellPassable(2, -1, 0));
    EXPECT_FALSE(logic->IsCellPassable(2, 8, 0));
    EXPECT_FALSE(logic->IsCellPassable(5, 4, 4));
  }
  // Points are in world units, 104 to a cell, so 8 cells span 0 to 831. The -1 needs its own
  // check, as integer division by 104 would round it to cell 0.
  logic->SetPassMode(0);
  EXPECT_TRUE(logic->IsPointPassable(0, 0, 0));
  EXPECT_TRUE(logic->IsPointPassable(0, 8 * 104 - 1, 8 * 104 - 1));
  EXPECT_FALSE(logic->IsPointPassable(0, 8 * 104, 0));
  EXPECT_FALSE(logic->IsPointPassable(0, -1, 0));
}

TEST(MapLogicCells, CurrentMapLogicHelpersWithoutAndWithALogic) {
  SetCurrentMapLogicSource(nullptr);
  EXPECT_FALSE(MapLogicIsCellPassable(0, 1, 1));
  EXPECT_FALSE(MapLogicIsCellInGrid(1, 1));
  EXPECT_EQ(MapLogicGridSize(), 512);
  TestGrid grid(20);
  // Static so that the lambda below can reach it without a capture.
  static std::unique_ptr<AxMapLogic> logic;
  logic = BuildLogic(grid);
  SetCurrentMapLogicSource([]() -> AxMapLogic* { return logic.get(); });
  EXPECT_TRUE(MapLogicIsCellPassable(0, 1, 1));
  EXPECT_TRUE(MapLogicIsCellInGrid(19, 19));
  EXPECT_FALSE(MapLogicIsCellInGrid(20, 0));
  EXPECT_EQ(MapLogicGridSize(), 20);
  // The source is global, so it is removed before the logic goes and later tests start without a
  // current map.
  SetCurrentMapLogicSource(nullptr);
  logic.reset();
}

// Removing a blocker must not open cells that another unit stands on. Unit 1 covers columns 9 to
// 11 and unit 2 columns 10 to 12, so only column 9 may become free.
TEST(MapLogicBlockers, OverlappingBlockersKeepTheCellsTheOtherStillCovers) {
  UnitHooksScope hooks;
  TestGrid grid(32);
  auto logic = BuildLogic(grid);
  logic->SetUnitBlocker(1, 3, 10, 10, false);
  logic->SetUnitBlocker(2, 3, 11, 10, false);
  // Unit 2's square as the coversCell hook will report it; without this the removal would see
  // nobody on the shared columns and free them.
  for (int y = 9; y <= 11; ++y)
    for (int x = 10; x <= 12; ++x) g_footprints[2].insert({x, y});
  logic->SetUnitBlocker(1, 3, 10, 10, true);
  for (int y = 9; y <= 11; ++y) {
    EXPECT_EQ(Kind(*logic, 0, 9, y), 0) << y;
    for (int x = 10; x <= 12; ++x) EXPECT_EQ(Kind(*logic, 0, x, y), 2) << x << "," << y;
  }
  ASSERT_EQ(logic->GetBlockers().size(), 1u);
  EXPECT_EQ(logic->GetBlockers().front().id, 2u);
  // Layer 1 keeps counting the remaining marks beside the freed column.
  EXPECT_GT(Count(*logic, 1, 10, 10), 0);
}

// A unit's square starts side / 2 cells below its centre: side 2 at 10 covers 9 and 10, side 3
// covers 9 to 11. This leans the opposite way to the even layer squares of MarkCell.
TEST(MapLogicBlockers, EvenUnitSquaresReachTowardsTheNegativeSideAndMovesUpdateTheEntry) {
  UnitHooksScope hooks;
  TestGrid grid(32);
  auto logic = BuildLogic(grid);
  logic->SetUnitBlocker(5, 2, 10, 10, false);
  std::set<std::pair<int, int>> marked;
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x)
      if (Kind(*logic, 0, x, y) == 2) marked.insert({x, y});
  EXPECT_EQ(marked, (std::set<std::pair<int, int>>{{9, 9}, {10, 9}, {9, 10}, {10, 10}}));
  logic->SetUnitBlocker(5, 2, 10, 10, true);
  logic->SetUnitBlocker(5, 1, 20, 21, false);
  // The list holds one entry per unit id, and the new position and side replace what was there.
  ASSERT_EQ(logic->GetBlockers().size(), 1u);
  EXPECT_EQ(logic->GetBlockers().front().x, 20);
  EXPECT_EQ(logic->GetBlockers().front().y, 21);
  EXPECT_EQ(logic->GetBlockers().front().side, 1);
  EXPECT_EQ(Kind(*logic, 0, 10, 10), 0);
  // A move without a removal frees the old square and marks the new one.
  logic->SetUnitBlocker(5, 3, 4, 4, false);
  EXPECT_EQ(Kind(*logic, 0, 20, 21), 0);
  EXPECT_EQ(Kind(*logic, 0, 3, 5), 2);
  // One step right moves columns 3 to 5 onto 4 to 6. Column 3 must be freed while column 4, shared
  // by both squares, ends up marked again.
  logic->SetUnitBlocker(5, 3, 5, 4, false);
  EXPECT_EQ(Kind(*logic, 0, 3, 4), 0);
  EXPECT_EQ(Kind(*logic, 0, 4, 4), 2);
  EXPECT_EQ(Kind(*logic, 0, 6, 5), 2);
  ASSERT_EQ(logic->GetBlockers().size(), 1u);
  // A blocker centred outside the grid is refused; one at the edge marks only in-grid cells.
  logic->SetUnitBlocker(6, 3, 32, 0, false);
  // Side 3 at (0, 0) would cover -1 to 1, and only 0 to 1 lies in the grid. With unit 5 this makes
  // two entries; unit 6, centred at x 32 of a 32-cell grid, never enters the list.
  logic->SetUnitBlocker(7, 3, 0, 0, false);
  EXPECT_EQ(logic->GetBlockers().size(), 2u);
  EXPECT_EQ(Kind(*logic, 0, 0, 0), 2);
  EXPECT_EQ(Kind(*logic, 0, 1, 1), 2);
}

TEST(MapLogicBlockers, TheLocalPlayerNeverBlocks) {
  UnitHooksScope hooks;
  TestGrid grid(16);
  auto logic = BuildLogic(grid);
  // The player has to be known before the call, as the blocker is then neither listed nor marked.
  // Otherwise the player would be standing in a cell closed by itself.
  SetTestMainPlayerId(77);
  logic->SetUnitBlocker(77, 3, 5, 5, false);
  EXPECT_TRUE(logic->GetBlockers().empty());
  EXPECT_EQ(Kind(*logic, 0, 5, 5), 0);
}

// Update adds up the frame times and asks findUnit about the listed units only once the sum is
// above 5 seconds: 4 + 1 is not enough, another 0.5 is.
TEST(MapLogicBlockers, TheSweepFreesUnitsGoneOnceFiveSecondsHaveGathered) {
  UnitHooksScope hooks;
  TestGrid grid(32);
  auto logic = BuildLogic(grid);
  logic->SetUnitBlocker(1, 1, 4, 4, false);
  logic->SetUnitBlocker(2, 1, 8, 8, false);
  g_liveUnits = {1};
  logic->Update(4.0f);
  EXPECT_EQ(logic->GetBlockers().size(), 2u);
  logic->Update(1.0f);  // exactly 5: not yet
  EXPECT_EQ(logic->GetBlockers().size(), 2u);
  logic->Update(0.5f);
  ASSERT_EQ(logic->GetBlockers().size(), 1u);
  EXPECT_EQ(logic->GetBlockers().front().id, 1u);
  EXPECT_EQ(Kind(*logic, 0, 4, 4), 2);
  EXPECT_EQ(Kind(*logic, 0, 8, 8), 0);
  // A new map empties the list.
  logic->LoadOrBuildNaviQuad(grid.Walk());
  EXPECT_TRUE(logic->GetBlockers().empty());
}

// When the goal is covered by a unit, square rings of growing radius are searched around it. The
// order within a ring decides which of several free cells wins, so each case walls up the sides
// searched before the one it expects.
TEST(MapLogicNearestFreeCell, RingsAroundADynamicBlockInTheirOrder) {
  UnitHooksScope hooks;
  const struct {
    const char* name;
    std::vector<std::pair<int, int>> walls;  // static cells besides the block
    int x, y;                                // the cell found
  } kCases[] = {
      {"top row, left first", {}, 7, 7},
      {"bottom row next", {{7, 7}, {8, 7}, {9, 7}, {10, 7}, {11, 7}, {12, 7}, {13, 7}}, 7, 13},
      {"left column next",
       {{7, 7}, {8, 7}, {9, 7}, {10, 7}, {11, 7}, {12, 7}, {13, 7}, {7, 13}, {8, 13}, {9, 13}, {10, 13}, {11, 13}, {12, 13}, {13, 13}},
       7, 8},
  };
  for (const auto& c : kCases) {
    TestGrid grid(32);
    for (auto [x, y] : c.walls) grid.Block(x, y, x, y);
    auto logic = BuildLogic(grid);
    logic->SetUnitBlocker(9, 5, 10, 10, false);  // cells 8..12
    MapPoint goal = Centre(10, 10);
    // The unit fills 8 to 12, so radius 3, the ring from 7 to 13, is the first with a free cell.
    // In the last case both rows are full, corners included, which makes (7, 8) the first
    // candidate of the left column.
    EXPECT_TRUE(logic->FindNearestFreeCell(0, Centre(1, 1), goal, 3)) << c.name;
    EXPECT_EQ(goal.x, C(c.x)) << c.name;
    EXPECT_EQ(goal.y, C(c.y)) << c.name;
    // Radius 2 still lies inside the unit's square. The search fails and the goal keeps its value,
    // so a caller can go on using it.
    goal = Centre(10, 10);
    EXPECT_FALSE(logic->FindNearestFreeCell(0, Centre(1, 1), goal, 2)) << c.name;
    EXPECT_EQ(goal.x, C(10));
  }
  // A passable goal stays; rings are clamped at the grid edge.
  TestGrid grid(32);
  auto logic = BuildLogic(grid);
  // An off-centre point shows that a goal already passable is returned as it came and not snapped
  // to its cell's centre.
  MapPoint goal{C(3) + 7, C(4) - 9};
  EXPECT_TRUE(logic->FindNearestFreeCell(0, Centre(1, 1), goal, 1));
  EXPECT_EQ(goal.x, C(3) + 7);
  logic->SetUnitBlocker(9, 3, 0, 0, false);
  goal = Centre(0, 0);
  // The unit covers cells 0 and 1. Of ring 2 the top row at y -2 is off the grid, so the bottom
  // row answers first, from its clamped left end: (0, 2).
  EXPECT_TRUE(logic->FindNearestFreeCell(0, Centre(5, 5), goal, 2));
  EXPECT_EQ(goal.x, C(0));
  EXPECT_EQ(goal.y, C(2));
  // A grid full of units: every ring is searched once, however large the radius.
  TestGrid small(4);
  auto full = BuildLogic(small);
  // Side 4 at 2 covers 0 to 3, which is the whole 4 x 4 grid.
  full->SetUnitBlocker(9, 4, 2, 2, false);
  goal = Centre(1, 1);
  EXPECT_FALSE(full->FindNearestFreeCell(0, Centre(0, 0), goal, INT32_MAX));
  goal = MapPoint{C(200000), C(3)};  // far outside: the rings reach back into the grid
  EXPECT_FALSE(full->FindNearestFreeCell(0, Centre(0, 0), goal, INT32_MAX));
}

// A goal in a static cell is handled differently from one under a unit: it moves back along the
// line to the start. Rings would try (19, 7) first here, so the unchanged row 10 tells the two
// apart.
TEST(MapLogicNearestFreeCell, AGoalInAWallIsPulledBackTowardsTheStart) {
  TestGrid grid(40);
  grid.Block(20, 0, 24, 39);
  auto logic = BuildLogic(grid);
  MapPoint goal = Centre(22, 10);
  ASSERT_TRUE(logic->FindNearestFreeCell(0, Centre(10, 10), goal, 5));
  // Layer 0 is free right beside the wall.
  EXPECT_EQ(goal.x, C(19));
  EXPECT_EQ(goal.y, C(10));
  // Diagonally, through the cells the line crosses.
  goal = Centre(22, 22);
  ASSERT_TRUE(logic->FindNearestFreeCell(0, Centre(12, 12), goal, 5));
  EXPECT_EQ(goal.x, C(19));
  EXPECT_EQ(goal.y, C(19));
  // Layer 2 keeps a clearance cell from the wall.
  goal = Centre(22, 10);
  ASSERT_TRUE(logic->FindNearestFreeCell(2, Centre(10, 10), goal, 5));
  // Layer 2 reaches one cell to each side, so the wall at column 20 also closes 19 and the goal
  // ends at 18.
  EXPECT_EQ(goal.x, C(18));
}

// If the line back to the start meets no free cell there is nowhere to pull the goal to, so the
// call fails and leaves the goal alone.
TEST(MapLogicNearestFreeCell, AWallReachingTheStartFails) {
  TestGrid grid(40);
  grid.Block(16, 5, 30, 15);
  auto logic = BuildLogic(grid);
  MapPoint goal = Centre(25, 10);
  EXPECT_FALSE(logic->FindNearestFreeCell(0, Centre(16, 10), goal, 5));  // the start itself is wall
  EXPECT_EQ(goal.x, C(25));
  goal = Centre(25, 10);
  EXPECT_FALSE(logic->FindNearestFreeCell(0, Centre(25, 12), goal, 5));  // start and goal share the wall
}

TEST(MapLogicLines, ASegmentGrazingABlockedCellWithinAFifthIsBlocked) {
  TestGrid grid(32);
  grid.Block(0, 11, 31, 11);  // a wall along row 11
  auto logic = BuildLogic(grid);
  const struct {
    int32_t y;
    bool clear;
  } kCases[] = {
      {C(10), true},
      {11 * 104 - 21, true},  // 20.8 below the wall is just short of it
      {11 * 104 - 20, false},
      {11 * 104 - 1, false},
  };
  for (const auto& c : kCases) {
    const MapPoint a{C(2), c.y}, b{C(12), c.y};
    // CanWalkStraight leaves pass mode 1 behind for the next round. The order does not matter
    // here, because a static wall blocks in mode 0 and in mode 1 alike.
    EXPECT_EQ(logic->IsStraightPathClear(0, a, b), c.clear) << c.y;
    EXPECT_EQ(logic->CanWalkStraight(0, a, b), c.clear) << c.y;
    EXPECT_EQ(logic->IsLineOfSightClear(a, b), c.clear) << c.y;
  }
  // Cells next to each other are always clear; so is a line that only starts in the wall.
  EXPECT_TRUE(logic->IsStraightPathClear(0, Centre(3, 10), Centre(3, 11)));
  // CanWalkStraight forgives a blocked start cell and IsStraightPathClear does not, as the same
  // two points on the next line show.
  EXPECT_TRUE(logic->CanWalkStraight(0, Centre(3, 11), Centre(3, 14)));
  EXPECT_FALSE(logic->IsStraightPathClear(0, Centre(3, 11), Centre(3, 14)));
  // Crossing the wall is blocked in every direction.
  EXPECT_FALSE(logic->IsStraightPathClear(0, Centre(3, 14), Centre(5, 2)));
  EXPECT_FALSE(logic->IsStraightPathClear(0, Centre(5, 2), Centre(3, 14)));
  EXPECT_TRUE(logic->IsStraightPathClear(0, Centre(20, 2), Centre(2, 9)));
}

TEST(MapLogicLines, SightStopsAtSightBlocksOnlyAndWalksIgnoreThem) {
  // The strings are rows from 0 down, one character per cell: "s" at (10, 5) stops sight only, "w"
  // at (10, 8) stops walking only.
  TestGrid grid(32, {"", "", "", "", "", "          s", "", "", "          w"});
  auto logic = BuildLogic(grid);
  EXPECT_FALSE(logic->IsLineOfSightClear(Centre(5, 5), Centre(15, 5)));
  EXPECT_TRUE(logic->IsStraightPathClear(0, Centre(5, 5), Centre(15, 5)));
  EXPECT_TRUE(logic->IsLineOfSightClear(Centre(5, 8), Centre(15, 8)));
  EXPECT_FALSE(logic->IsStraightPathClear(0, Centre(5, 8), Centre(15, 8)));
  // A sight-blocked end fails even next door; a sight-blocked start does not.
  EXPECT_FALSE(logic->IsLineOfSightClear(Centre(9, 5), Centre(10, 5)));
  EXPECT_TRUE(logic->IsLineOfSightClear(Centre(10, 5), Centre(10, 12)));
}

TEST(MapLogicLines, PassModesAndTheSearchStartCell) {
  UnitHooksScope hooks;
  TestGrid grid(32);
  auto logic = BuildLogic(grid);
  logic->SetUnitBlocker(3, 1, 10, 5, false);
  // Pass mode 1 walks through unit blocks and becomes the current mode.
  EXPECT_FALSE(logic->IsStraightWalkable(0, 0, Centre(5, 5), Centre(15, 5)));
  EXPECT_EQ(logic->GetPassMode(), 0);
  EXPECT_TRUE(logic->CanWalkStraight(0, Centre(5, 5), Centre(15, 5)));
  EXPECT_EQ(logic->GetPassMode(), 1);
  // Undoes the mode CanWalkStraight left, since in mode 1 the unit would not block the checks
  // below.
  logic->SetPassMode(0);
  // The running search's start cell is exempt.
  EXPECT_FALSE(logic->IsStraightPathClear(0, Centre(10, 5), Centre(15, 5)));
  // A search often begins in a cell its own unit has marked. The exemption belongs to the cell, so
  // a line merely passing through (10, 5) gets it too.
  logic->SetSearchStartCell(10, 5);
  EXPECT_TRUE(logic->IsStraightPathClear(0, Centre(10, 5), Centre(15, 5)));
  EXPECT_TRUE(logic->IsStraightPathClear(0, Centre(5, 5), Centre(15, 5)));
  logic->SetSearchStartCell(-1, -1);
}

// A cell is 104 world units and its centre lies 52 in. CellToCentre and WorldToGrid rewrite their
// arguments in place, so (3, 4) becomes (364, 468) and then (3, 4) again.
TEST(MapLogicCells, CoordinateHelpers) {
  TestGrid grid(10);
  auto logic = BuildLogic(grid);
  int32_t x = 3, y = 4;
  logic->CellToCentre(x, y);
  EXPECT_EQ(x, 3 * 104 + 52);
  EXPECT_EQ(y, 4 * 104 + 52);
  logic->WorldToGrid(x, y);
  EXPECT_EQ(x, 3);
  EXPECT_EQ(y, 4);
  float fx = 520.0f, fy = 52.0f;
  logic->ScaleToCells(fx, fy);
  EXPECT_FLOAT_EQ(fx, 5.0f);
  EXPECT_FLOAT_EQ(fy, 0.5f);
  EXPECT_TRUE(logic->IsWorldPointInGrid(MapPoint{1039, 0}));
  EXPECT_FALSE(logic->IsWorldPointInGrid(MapPoint{1040, 0}));
  EXPECT_TRUE(AxMapLogic::IsWithinRange(0, 0, 207, 0, 2.0f));
  // The range is in cells and its end is excluded: 2 cells are 208 units, so 207 is within and 208
  // is not.
  EXPECT_FALSE(AxMapLogic::IsWithinRange(0, 0, 208, 0, 2.0f));
  EXPECT_EQ(logic->GetWorldWidth(), 1040);
}
