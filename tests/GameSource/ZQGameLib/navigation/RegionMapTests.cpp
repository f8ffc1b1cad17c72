// Region maps over clearance layers built from grids drawn in code.
#include <gtest/gtest.h>

#include "tests/GameSource/ZQGameLib/navigation/NavigationTestSupport.h"

using namespace navitest;

namespace {
struct Rect {
  int x, y, w, h;
  bool operator==(const Rect& o) const { return x == o.x && y == o.y && w == o.w && h == o.h; }
};
std::ostream& operator<<(std::ostream& os, const Rect& r) {
  return os << "(" << r.x << "," << r.y << " " << r.w << "x" << r.h << ")";
}
std::vector<Rect> Rects(const CRegionMap& map) {
  std::vector<Rect> out;
  for (const auto& r : map.Regions()) out.push_back(Rect{r.x, r.y, r.width, r.height});
  return out;
}
}  // namespace

TEST(RegionMap, AFreeLayerOf512IsTiledBy16SquaresColumnMajorNoneGrown) {
  TestGrid grid(512);
  auto logic = BuildLogic(grid);
  const CRegionMap& map = logic->GetRegionMap(0);
  ASSERT_EQ(map.Regions().size(), 32u * 32u);
  for (size_t i = 0; i < map.Regions().size(); ++i) {
    const auto& r = map.Regions()[i];
    ASSERT_EQ(Rect({r.x, r.y, r.width, r.height}), (Rect{static_cast<int>(i / 32) * 16, static_cast<int>(i % 32) * 16, 16, 16})) << i;
  }
  // Every square has a portal to each edge neighbour, with the 16 cells of the shared edge.
  const auto& r0 = map.Regions()[0];
  ASSERT_EQ(r0.portalCount, 2);
  EXPECT_EQ(map.GetNeighbour(0, 0), 1);   // below
  EXPECT_EQ(map.GetNeighbour(0, 1), 32);  // to the right
  EXPECT_EQ(map.GetNeighbour(0, 2), -1);
  EXPECT_EQ(map.Regions()[33].portalCount, 4);
  EXPECT_EQ(map.Portals()[r0.firstPortal].cellCount, 16);
  EXPECT_EQ(map.FindRegion(511, 511), 1023);
  EXPECT_EQ(map.FindRegion(17, 40), 34);
  EXPECT_EQ(map.CentreX(34), 24);
  EXPECT_EQ(map.CentreY(34), 40);
  EXPECT_EQ(map.CentreX(1024), -1);
}

TEST(RegionMap, ALoneBlockedCellInsideASquaresBorderSplitsNothing) {
  TestGrid free(64), dotted(64);
  dotted.Block(8, 8, 8, 8);
  auto a = BuildLogic(free);
  const std::vector<Rect> plain = Rects(a->GetRegionMap(0));
  auto b = BuildLogic(dotted);
  EXPECT_EQ(Rects(b->GetRegionMap(0)), plain);
  EXPECT_EQ(b->GetRegionMap(0).FindRegion(8, 8), 0);
  // On a square's border it does: the square moves on.
  TestGrid edge(64);
  edge.Block(0, 8, 0, 8);
  auto c = BuildLogic(edge);
  EXPECT_NE(Rects(c->GetRegionMap(0)), plain);
}

TEST(RegionMap, EdgesMakePortalsCornersDoNot) {
  // Free: an 8 x 4 strip, a 4 x 4 room below its right half, and a room touching that one only
  // at a corner.
  TestGrid grid(32);
  grid.Block(0, 0, 31, 31, 1);
  auto open = [&grid](int x0, int y0, int x1, int y1) { grid.Block(x0, y0, x1, y1, 0); };
  open(0, 0, 7, 3);
  open(4, 4, 7, 7);
  open(8, 8, 11, 11);
  auto logic = BuildLogic(grid);
  const CRegionMap& map = logic->GetRegionMap(0);
  ASSERT_EQ(Rects(map), (std::vector<Rect>{{0, 0, 8, 4}, {4, 4, 4, 4}, {8, 8, 4, 4}}));
  ASSERT_EQ(map.Portals().size(), 2u);
  EXPECT_EQ(map.GetNeighbour(0, 0), 1);
  EXPECT_EQ(map.GetNeighbour(1, 0), 0);
  EXPECT_EQ(map.GetNeighbour(1, 1), -1);
  EXPECT_EQ(map.Regions()[2].portalCount, 0);
  // Both portals carry the far region's first row; the near one is marked by 10.
  for (const auto& portal : map.Portals()) {
    ASSERT_EQ(portal.cellCount, 4);
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(map.PortalCells()[portal.firstCell + i].x, 4 + i);
      EXPECT_EQ(map.PortalCells()[portal.firstCell + i].y, 4);
    }
  }
  EXPECT_GE(map.Portals()[0].placement, 14);
  EXPECT_LE(map.Portals()[0].placement, 17);
  EXPECT_GE(map.Portals()[1].placement, 4);
  EXPECT_LE(map.Portals()[1].placement, 7);
  // A blocked cell lies in no region.
  EXPECT_EQ(map.FindRegion(20, 20), -1);
  EXPECT_EQ(map.FindRegion(8, 4), -1);
}

TEST(RegionMap, EveryFreeCellOfAMazeLiesInExactlyOneRegion) {
  TestGrid grid(48);
  for (int x = 3; x < 48; x += 6) grid.Block(x, (x / 6) % 2 ? 0 : 6, x, (x / 6) % 2 ? 41 : 47);
  grid.Block(10, 20, 30, 20);
  auto logic = BuildLogic(grid);
  for (int layer = 0; layer < 5; ++layer) {
    const CRegionMap& map = logic->GetRegionMap(layer);
    std::vector<int> cover(48 * 48, 0);
    for (const auto& r : map.Regions())
      for (int x = r.x; x < r.x + r.width; ++x)
        for (int y = r.y; y < r.y + r.height; ++y) ++cover[x + y * 48];
    for (int y = 0; y < 48; ++y)
      for (int x = 0; x < 48; ++x) {
        EXPECT_LE(cover[x + y * 48], 1) << layer << " " << x << "," << y;
        if (logic->IsCellPassableInMode(layer, x, y, 0)) {
          EXPECT_EQ(cover[x + y * 48], 1) << layer << " " << x << "," << y;
        }
      }
    // Portals are symmetric and name existing regions.
    for (size_t a = 0; a < map.Regions().size(); ++a)
      for (int i = 0; i < map.Regions()[a].portalCount; ++i) {
        const int b = map.GetNeighbour(static_cast<int>(a), i);
        ASSERT_GE(b, 0);
        bool back = false;
        for (int j = 0; j < map.Regions()[b].portalCount; ++j) back = back || map.GetNeighbour(b, j) == static_cast<int>(a);
        EXPECT_TRUE(back) << layer << " " << a << " " << b;
      }
  }
}
