// The world map's position file (counts clamped, cut records, duplicate areas, long mark texts)
// and the panel's family mates (the packed position's rules) and battlefield marks without a layout.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameSource/ZQGameLib/panels/MapPositionFile.h"
#include "GameSource/ZQGameLib/panels/ZQUIPanelWorldMap.h"
#include "GameSource/ZQGameLib/session/AxSessionValues.h"
#include "tools/map/MapPositionWriter.h"

namespace {

using mappositionwrite::MapPositionWriter;

MapPositionWriter TwoAreas() {
  MapPositionWriter w;
  w.categories.push_back({5, "地名", "Icons.Place"});
  mappositionwrite::Area a;
  a.mapId = 1001, a.iconX = 10.0f, a.iconY = 20.0f, a.labelX = 10.0f, a.labelY = 40.0f;
  a.name = "渡口", a.icon = "world", a.tooltip = "tip";
  a.marks.push_back({100.0f, 200.0f, 5, 1245, "house"});
  mappositionwrite::Area b = a;
  b.mapId = 1002, b.marks.clear();
  w.areas = {a, b};
  return w;
}

MapPositionData Read(const std::vector<uint8_t>& bytes, bool& ok, std::string& error) {
  MapPositionData data;
  ok = ReadMapPosition(bytes.data(), bytes.size(), data, error);
  return data;
}

TEST(MapPositionFile, ReadsCategoriesAreasAndMarks) {
  bool ok = false;
  std::string error;
  const MapPositionData data = Read(TwoAreas().Write(), ok, error);
  ASSERT_TRUE(ok) << error;
  ASSERT_EQ(data.categories.size(), 1u);
  EXPECT_EQ(data.categories[0].id, 5);
  EXPECT_EQ(data.categories[0].icon, "Icons.Place");
  ASSERT_EQ(data.areas.size(), 2u);
  EXPECT_EQ(data.areas[0].mapId, 1001);
  EXPECT_EQ(data.areas[0].labelY, 40.0f);
  EXPECT_EQ(data.areas[0].tooltip, "tip");
  ASSERT_EQ(data.areas[0].marks.size(), 1u);
  EXPECT_EQ(data.areas[0].marks[0].kind, 5);
  EXPECT_EQ(data.areas[0].marks[0].order, 1245);
  EXPECT_STREQ(data.areas[0].marks[0].text, "house");
  EXPECT_TRUE(data.areas[1].marks.empty());
}

// A record cut anywhere empties the whole list; counts past their limits read only the first ones
// and negative counts read none.
TEST(MapPositionFile, CutRecordsEmptyTheListAndCountsAreClamped) {
  const std::vector<uint8_t> whole = TwoAreas().Write();
  for (size_t cut : {size_t(0), size_t(10), size_t(16 + 50), size_t(16 + 132 + 400), whole.size() - 1}) {
    bool ok = true;
    std::string error;
    const MapPositionData data = Read(std::vector<uint8_t>(whole.begin(), whole.begin() + std::ptrdiff_t(cut)), ok, error);
    EXPECT_FALSE(ok) << cut;
    EXPECT_FALSE(error.empty()) << cut;
    EXPECT_TRUE(data.areas.empty() && data.categories.empty()) << cut;
  }
  MapPositionWriter w = TwoAreas();
  w.areaCount = -3;
  w.categoryCount = -1;
  bool ok = false;
  std::string error;
  MapPositionData data = Read(w.Write(), ok, error);
  EXPECT_TRUE(ok);
  EXPECT_TRUE(data.areas.empty());
  // 150 categories claimed and written: 100 read, the areas then start at the 101st record.
  MapPositionWriter many;
  for (int i = 0; i < 150; ++i) many.categories.push_back({i + 1, "c", "i"});
  data = Read(many.Write(), ok, error);
  EXPECT_TRUE(ok);
  EXPECT_EQ(data.categories.size(), 100u);
}

TEST(MapPositionFile, MarkTextsAreCutAt255Characters) {
  MapPositionWriter w = TwoAreas();
  w.areas[0].marks[0].text = std::string(300, 'a');
  bool ok = false;
  std::string error;
  const MapPositionData data = Read(w.Write(), ok, error);
  ASSERT_TRUE(ok);
  EXPECT_EQ(std::string(data.areas[0].marks[0].text), std::string(255, 'a'));
}

// Family mates: x = nPos / 10000 * 10, y = nPos % 10000 * 10, each within 1 .. 1048574.
TEST(WorldMapPanel, FamilyMatePositionsFollowThePackedRules) {
  const uint32_t before = LogicMapId();
  SetLogicMapId(1001);
  ZQUIPanelWorldMap panel;
  panel.OpenAtPosition(1001, false);
  struct Case {
    int32_t nPos;
    bool shown;
  } cases[] = {{104857 * 10000 + 1, true}, {104858 * 10000 + 1, false}, {20000, false}, {9999, false},
               {10001, true}, {-10001, false}};
  std::vector<WorldMapFamilymateInfo> list;
  for (const Case& c : cases) list.push_back({0x200 + uint64_t(list.size()), c.nPos, "m"});
  panel.SetFamilymate(list);
  for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(panel.GetFamilymateSlot(i).shown, cases[i].shown) << cases[i].nPos;
  EXPECT_FALSE(panel.GetFamilymateSlot(std::size(cases)).shown) << "beyond the list";
  panel.ClearFamilymate();
  EXPECT_FALSE(panel.GetFamilymateSlot(0).shown);
  SetLogicMapId(before);
}

TEST(WorldMapPanel, TooltipListsTheNearbyMatesWithBreaks) {
  const uint32_t before = LogicMapId();
  SetLogicMapId(1001);
  ZQUIPanelWorldMap panel;
  panel.OpenAtPosition(1001, false);
  panel.SetFamilymate({{0x300, 10001, "甲"}, {0x301, 20002, "乙"}});
  // Without a map logic every position maps to the picture's corner: both are near it.
  EXPECT_EQ(panel.GetFamilymateTooltip(GePoint{0.0f, 0.0f}), "甲<br>乙<br>");
  EXPECT_EQ(panel.GetFamilymateTooltip(GePoint{40.0f, 0.0f}), "");
  SetLogicMapId(before);
}

TEST(WorldMapPanel, MarksForAMapWithoutAnAreaAreKeptForCallersButNotDrawn) {
  ZQUIPanelWorldMap panel;
  WorldMapMark mark;
  mark.x = 1.0f;
  panel.SetMapMarks({mark}, 77, 9997);
  EXPECT_EQ(panel.GetMapMarks(77, 9997).size(), 1u);
  EXPECT_TRUE(panel.GetAreas().empty());
  panel.SetMapMarks({}, 77, 9997);
  EXPECT_TRUE(panel.GetMapMarks(77, 9997).empty());
  EXPECT_EQ(panel.GetUpdateCount(), 2);
}

}  // namespace
