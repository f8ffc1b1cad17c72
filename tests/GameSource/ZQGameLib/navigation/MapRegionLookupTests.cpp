// The map's region records (CRGN) and area shapes (UDRG): typed fields, a later id replacing an
// earlier, teleport points near a point, areas and the highest region priority at a point.
#include <gtest/gtest.h>

#include <string>

#include "GameSource/ZQGameLib/navigation/LogicChunks.h"
#include "tools/map/LogicFileWriter.h"

namespace {

struct Region {
  int32_t id, type, priority;
  std::string name;
  uint8_t shape;
  uint32_t x, y, width, height;
};

// The count is written as given, not taken from the rows, so a test can declare more records than
// follow. Each record takes 96 bytes: 12 for the three ids, 32 for the name, 4 for the shape, 16
// for the box and 32 of filler.
LogicPayload RegionPayload(const std::vector<Region>& regions, uint32_t count) {
  LogicPayload p;
  p.U32(count);
  for (const Region& r : regions) {
    p.U32(uint32_t(r.id)).U32(uint32_t(r.type)).U32(uint32_t(r.priority));
    // Zero-padded to the fixed field width; a name in a test row must not exceed 32 characters, or
    // the copy runs past this buffer.
    std::vector<uint8_t> name(32, 0);
    std::copy(r.name.begin(), r.name.end(), name.begin());
    p.Append(name).Append({r.shape, 0, 0, 0}).U32(r.x).U32(r.y).U32(r.width).U32(r.height).Fill(32, 0xCD);
  }
  return p;
}

struct Shape {
  int32_t key, shape, x, y, width, height;
};

LogicPayload ShapePayload(const std::vector<Shape>& shapes, uint32_t count) {
  LogicPayload p;
  p.U32(count);
  for (const Shape& s : shapes)
    p.U32(uint32_t(s.key)).U32(uint32_t(s.shape)).U32(uint32_t(s.x)).U32(uint32_t(s.y)).U32(uint32_t(s.width))
        .U32(uint32_t(s.height));
  return p;
}

// Works for both record classes, since all it needs is a Read that takes the chunk reader. The
// reader points into the payload's bytes, so the payload has to live until Read returns; a
// temporary argument does.
template <class T>
bool ReadInto(T& into, const LogicPayload& payload) {
  LogicChunkReader in(payload.Bytes().data(), payload.Bytes().size());
  return into.Read(in);
}

}  // namespace

TEST(MapRegions, RecordsAreTypedAndALaterIdReplacesAnEarlier) {
  ClientRegionData regions;
  const std::vector<Region> rows = {
      {7, 2, 1, "gate", 0, 100, 200, 40, 20},
      {3, 1, 5, "inn", 1, 10, 10, 5, 0},
      {7, 2, 9, "gate two", 1, 500, 500, 7, 0},
  };
  ASSERT_TRUE(ReadInto(regions, RegionPayload(rows, 3)));
  // Three rows but two ids: 7 occurs twice and counts once.
  ASSERT_EQ(regions.Count(), 2u);
  const MapRegionRecord* gate = regions.Find(7);
  ASSERT_NE(gate, nullptr);
  // All these values come from the third row, so the later record replaces the earlier one whole
  // and no fields are merged.
  EXPECT_EQ(std::make_tuple(gate->type, gate->priority, gate->name, gate->shape, gate->x, gate->y, gate->width),
            std::make_tuple(2, 9, std::string("gate two"), uint8_t(1), 500u, 500u, 7u));
  // The last byte of the 96-byte record, which shows that the raw filler is kept beside the typed
  // fields.
  EXPECT_EQ(gate->bytes[95], 0xCD);
  EXPECT_EQ(regions.Find(4), nullptr);
  // Counts are checked against the bytes left before anything is read.
  EXPECT_FALSE(ReadInto(regions, RegionPayload(rows, 4)));
  EXPECT_FALSE(ReadInto(regions, RegionPayload(rows, 0xFFFFFFFFu)));
  // A failed read leaves the list empty: the two records from the first read are gone as well.
  EXPECT_EQ(regions.Count(), 0u);
}

TEST(MapRegions, TeleportsWithin100UnitsInIdOrder) {
  ClientRegionData regions;
  // Only type 2 counts as a teleport. Region 2 has type 3, the lowest id and the same place as
  // region 9, so it would win the (1000, 50) case if the type were ignored.
  ASSERT_TRUE(ReadInto(regions, RegionPayload({{9, 2, 0, "far", 0, 1000, 0, 1, 1},
                                               {4, 2, 0, "near", 1, 1000, 100, 1, 0},
                                               {2, 3, 0, "no teleport", 0, 1000, 0, 1, 1},
                                               {12, 2, 0, "odd shape", 7, 4000, 4000, 1, 1}},
                                              4)));
  const struct {
    float x, y;
    int32_t found;
  } cases[] = {
      {1000, 200, 4},       // 100 away: found
      {1000, 200.5f, 0},    // 100.5 away
      {1000, -100, 9},      // 4 lies 200 away, 9 exactly 100
      {1000, 50, 4},        // both within: the lower id
      {60, 80, 12},         // a shape neither 0 nor 1 stands at (0, 0)
      {4000, 4000, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(regions.FindTeleportNear(c.x, c.y), c.found) << c.x << "," << c.y;
}

TEST(MapRegions, AreasAndPrioritiesAreStrictlyInside) {
  UserRegionList areas;
  // Key 5 owns two shapes, and a point in either is inside the area. Positions are centres: the 20
  // by 10 rectangle reaches 10 and 5 units from (100, 100), while the circle takes its width as
  // radius.
  ASSERT_TRUE(ReadInto(areas, ShapePayload({{5, 0, 100, 100, 20, 10}, {5, 1, 300, 300, 10, 0}, {6, 2, 0, 0, 4, 4}}, 3)));
  const struct {
    float x, y;
    int32_t key;
    bool inside;
  } areaCases[] = {
      {109.9f, 104.9f, 5, true}, {110, 100, 5, false},  // on the rectangle's edge: outside
      {300, 309.9f, 5, true},    {300, 310, 5, false},  // the circle's edge
      {1, 1, 6, true},           {1, 1, 5, false},      // shapes other than 1 are rectangles
      {100, 100, 7, false},
  };
  for (const auto& c : areaCases) EXPECT_EQ(areas.IsInArea(c.x, c.y, c.key), c.inside) << c.x << "," << c.y;
  ASSERT_TRUE(ReadInto(areas, ShapePayload({{8, 1, 0, 0, 3, 0}}, 1)));
  EXPECT_EQ(areas.Records().size(), 4u) << "shapes are appended";
  areas.FreeAreaShapes();
  // This point is the centre of the first rectangle, so only the freeing can make it miss.
  EXPECT_FALSE(areas.IsInArea(100, 100, 5));
  EXPECT_FALSE(ReadInto(areas, ShapePayload({{1, 0, 0, 0, 1, 1}}, 2)));

  ClientRegionData regions;
  // Region 3 has the highest priority and a box that would cover the points near (100, 100), yet
  // its shape 9 is neither rectangle nor circle and it never matches. Where no region matches, the
  // result is -1.
  ASSERT_TRUE(ReadInto(regions, RegionPayload({{1, 0, 3, "a", 0, 100, 100, 21, 10},
                                               {2, 0, 8, "b", 1, 100, 100, 5, 0},
                                               {3, 0, 99, "c", 9, 100, 100, 1000, 1000}},
                                              3)));
  const struct {
    int32_t x, y, priority;
  } priorityCases[] = {
      {100, 100, 8}, {104, 100, 8}, {105, 100, 3},  // the circle's edge: outside
      {109, 104, 3}, {110, 100, -1},                // integer half width 10: 110 is on the edge
      {100, 95, -1}, {0, 0, -1},
  };
  for (const auto& c : priorityCases) EXPECT_EQ(regions.HighestPriorityAt(c.x, c.y), c.priority) << c.x << "," << c.y;
}
