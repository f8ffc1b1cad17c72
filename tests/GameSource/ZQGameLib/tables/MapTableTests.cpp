// The map table, the map panels' pictures with their rectangles from each map's .ini, teleport
// destinations, the hdbz radius per map and the camp tables.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "tests/GameSource/ZQGameLib/tables/StoredTables.h"

using tabletest::StoredTables;

namespace {

// Builds small tables with StoredTables writers, loads them and checks which record answers a
// lookup and what a miss returns. The picture tests need three things in order: the map rows, the
// .ini files of the maps' folders, then the image records that refer to both. A picture's
// rectangle and pixel space come from the .ini, while the map's size comes from the map table,
// which HitTest still needs after the images are loaded. Rows are written at fixed byte offsets,
// so the helpers must agree with the record layouts.
struct MapRow {
  int32_t id;
  const char* dir;
  const char* name;
  int8_t lineFlag;
  int32_t size;
};

AxMapInfoTable& LoadMaps(StoredTables& tables, const std::vector<MapRow>& maps) {
  auto w = StoredTables::Writer<AxMapInfoTable>();
  for (const MapRow& m : maps) {
    const size_t r = w.AddRecord();
    w.PutI32(r, 0, m.id);
    // The signed flag is stored as its raw byte, so -1 is written as 255 and reads back as a
    // negative value.
    w.PutU8(r, 5, uint8_t(m.lineFlag));
    w.PutText(r, 16, m.dir);
    w.PutText(r, 24, m.name);
    w.PutI32(r, 68, m.size);
  }
  return tables.Load<AxMapInfoTable>(w);
}

void PutMapIni(const std::string& scene, const std::string& text) {
  std::string crlf;
  for (char c : text) {
    if (c == '\n') crlf.push_back('\r');
    crlf.push_back(c);
  }
  tabletest::PutFile(std::string(tabletest::kMapFolder) + scene + "\\" + scene + ".ini",
                     std::vector<uint8_t>(crlf.begin(), crlf.end()));
}

// The pairs are given as map, then index, but the record stores the index at 0 and the map at 4. A
// pair's position in the list is its record number.
AxAuxMapConfigTable& LoadImages(StoredTables& tables, const std::vector<std::pair<int32_t, int32_t>>& mapAndIndex) {
  auto w = StoredTables::Writer<AxAuxMapConfigTable>();
  for (const auto& [map, index] : mapAndIndex) {
    const size_t r = w.AddRecord();
    w.PutI32(r, 0, index);
    w.PutI32(r, 4, map);
  }
  return tables.Load<AxAuxMapConfigTable>(w);
}

}  // namespace

TEST(AxMapInfoTable, FindsTheFirstRecordOfAMap) {
  StoredTables tables;
  auto& maps = LoadMaps(tables, {{10, "scene10", "墨川", 2, 512}, {11, "scene11", "", 0, 0}, {10, "x", "later", 0, 0},
                                 {12, "scene12", "north", -1, 0}});
  ASSERT_NE(maps.Find(10), nullptr);
  EXPECT_STREQ(maps.Find(10)->dir.Get(), "scene10");
  EXPECT_STREQ(maps.GetMapName(10), "墨川");
  // An unknown map gives an empty string, not null.
  EXPECT_STREQ(maps.GetMapName(99), "");
  // Only a flag above 0 counts: 2 is a multi-line map, 0 and -1 are not.
  EXPECT_TRUE(maps.IsMultiLineMap(10));
  EXPECT_FALSE(maps.IsMultiLineMap(11));
  EXPECT_FALSE(maps.IsMultiLineMap(12));  // a signed flag below 0
  EXPECT_FALSE(maps.IsMultiLineMap(99));
  // A reload holds the new records only.
  auto other = StoredTables::Writer<AxMapInfoTable>();
  // Only the id is written; the new table shares no map with the old one, so a leftover entry for
  // map 10 would show.
  other.PutI32(other.AddRecord(), 0, 13);
  ASSERT_TRUE(tables.Reload(maps, other));
  EXPECT_EQ(maps.Find(10), nullptr);
  EXPECT_NE(maps.Find(13), nullptr);
}

TEST(AxAuxMapConfigTable, PicturesAreDescribedByTheirMapsIni) {
  StoredTables tables;
  LoadMaps(tables, {{10, "scene10", "", 0, 1000}, {11, "scene11", "", 0, 1000}, {12, "", "", 0, 1000},
                    {13, "..\\..\\..\\..\\outside", "", 0, 1000}});
  // Index 0 is described by the section without a number, index 3 by [MapImg3].
  PutMapIni("scene10",
            "[MapImg]\nMapImgName=whole.tga\nOriginalSize=1000\nClipX=0\nClipY=0\nClipW=1000\nClipH=1000\n"
            "[MapImg3]\nMapImgName=inner.tga\nOriginalSize=500\nClipX=12\nClipY=34\nClipW=56\nClipH=78\n");
  // Records 1 and 7 both name map 10 with index 3. Map 14 has a record here but no row in the map
  // table.
  auto& images = LoadImages(tables, {{10, 0}, {10, 3}, {10, 5}, {11, 0}, {12, 0}, {13, 0}, {14, 0}, {10, 3}});
  const auto whole = images.GetImage(10, 0);
  EXPECT_EQ(whole.imageName, "whole.tga");
  EXPECT_EQ(whole.imageSize, 1000);
  EXPECT_EQ(whole.clipW, 1000.0f);
  const auto inner = images.GetImage(10, 3);
  ASSERT_NE(inner.record, nullptr);
  EXPECT_EQ(inner.record, &images.GetRecords()[1]);  // the first record of a map and index stays
  EXPECT_EQ(inner.imageName, "inner.tga");
  EXPECT_EQ(std::vector<float>({inner.clipX, inner.clipY, inner.clipW, inner.clipH}),
            std::vector<float>({12, 34, 56, 78}));
  EXPECT_EQ(inner.imageSize, 500);
  // A section the .ini lacks, a map without .ini, without folder, climbing above the root or
  // absent from the map table: an entry with an empty description.
  for (int32_t map : {10, 11, 12, 13, 14}) {
    // Map 10 has an .ini, so it is asked for index 5, which has no section there; the other maps
    // fail already at index 0.
    const auto entry = images.GetImage(map, map == 10 ? 5 : 0);
    EXPECT_NE(entry.record, nullptr) << map;
    EXPECT_EQ(entry.imageName, "") << map;
    EXPECT_EQ(entry.imageSize, 0) << map;
    // Having images depends on the records alone, not on whether a description could be read.
    EXPECT_TRUE(images.HasImages(map));
  }
  const auto none = images.GetImage(10, 4);
  // A pair without a record differs from one without a description: here the record itself is
  // null.
  EXPECT_EQ(none.record, nullptr);
  EXPECT_EQ(none.imageName, "");
  EXPECT_FALSE(images.HasImages(15));
}

TEST(AxAuxMapConfigTable, HitTestFindsTheLowestPictureStrictlyInside) {
  StoredTables tables;
  // Map 10 is 1000 pixels; its pictures use a pixel space of 500, so scale 2: u = x / 208,
  // v = (1000 - y / 104) / 2.
  LoadMaps(tables, {{10, "scene10", "", 0, 1000}, {11, "scene11", "", 0, 0}});
  // Picture 1 covers 100 to 200 on both axes and picture 2 covers 150 to 250, so they overlap
  // between 150 and 200.
  PutMapIni("scene10",
            "[MapImg1]\nOriginalSize=500\nClipX=100\nClipY=100\nClipW=100\nClipH=100\n"
            "[MapImg2]\nOriginalSize=500\nClipX=150\nClipY=150\nClipW=100\nClipH=100\n"
            "[MapImg4]\nOriginalSize=0\nClipX=0\nClipY=0\nClipW=500\nClipH=500\n");
  PutMapIni("scene11", "[MapImg1]\nOriginalSize=500\nClipX=0\nClipY=0\nClipW=500\nClipH=500\n");
  // Index 2 is listed before index 1, so a search that took the first matching record would answer
  // 2 in the overlap.
  auto& images = LoadImages(tables, {{10, 2}, {10, 1}, {10, 4}, {11, 1}});
  // Turns a point in picture pixels back into world coordinates, the reverse of the formulas
  // above. For u = v = 120 it gives x = 24960 and y = (1000 - 240) * 104 = 79040; y runs against
  // v.
  auto world = [](float u, float v) { return std::pair<float, float>(u * 208.0f, (1000.0f - 2.0f * v) * 104.0f); };
  const struct {
    int32_t map;
    float u, v;
    int32_t index;
  } kCases[] = {
      {10, 120, 120, 1},  {10, 170, 170, 1},  // overlapping pictures: the lower index
      {10, 220, 220, 2},  {10, 100, 120, -1},  // on the left edge: outside
      {10, 120, 200, -1},  {10, 201, 160, 2},  // the bottom edge of picture 1
      {10, 50, 50, -1},    // only in picture 4, whose pixel space is 0
      {11, 10, 10, -1},    // a map of size 0
      {12, 10, 10, -1},    // a map without pictures
  };
  for (const auto& c : kCases) {
    const auto [x, y] = world(c.u, c.v);
    EXPECT_EQ(images.HitTest(c.map, x, y), c.index) << c.map << " " << c.u << " " << c.v;
  }
  // Without the map table the map's size is 0: nothing hits.
  tables.Remove<AxMapInfoTable>();
  // This same point hit picture 1 above, so the miss is due to the removed map table alone.
  const auto [x, y] = world(120, 120);
  EXPECT_EQ(images.HitTest(10, x, y), -1);
}

TEST(AxTransportTable, TheFirstTeleportOfAMapAndArea) {
  StoredTables tables;
  auto w = StoredTables::Writer<AxTransportTable>();
  // Columns are map, destination, kind and area. Records 21 and 22 both fit map 10 and area 5, and
  // the earlier one answers.
  const int32_t rows[][4] = {{10, 20, 1, 5}, {10, 21, 2, 5}, {10, 22, 2, 5}, {10, 23, 2, 6}, {11, 24, 2, 5}};
  for (const auto& row : rows) {
    const size_t r = w.AddRecord();
    w.PutI32(r, 0, row[0]);
    w.PutI32(r, 4, row[1]);
    w.PutI32(r, 12, row[2]);
    w.PutI32(r, 16, row[3]);
  }
  auto& transports = tables.Load<AxTransportTable>(w);
  EXPECT_EQ(transports.FindDestination(10, 5), 21);  // kind 1 is no teleport
  EXPECT_EQ(transports.FindDestination(10, 6), 23);
  EXPECT_EQ(transports.FindDestination(11, 5), 24);
  // 0 means no destination, whether the area or the whole map is missing.
  EXPECT_EQ(transports.FindDestination(11, 6), 0);
  EXPECT_EQ(transports.FindDestination(12, 5), 0);
}

TEST(GeHdbzInfoTable, RadiusPerMapAndTheCampTables) {
  StoredTables tables;
  auto w = StoredTables::Writer<GeHdbzInfoTable>();
  const int32_t rows[][2] = {{10, 300}, {-2, 400}, {10, 500}};
  for (const auto& row : rows) {
    const size_t r = w.AddRecord();
    w.PutI32(r, 0, row[0]);
    w.PutI32(r, 4, row[1]);
  }
  auto& hdbz = tables.Load<GeHdbzInfoTable>(w);
  // Map 10 occurs twice; the first radius stays and the later 500 is ignored.
  EXPECT_EQ(hdbz.Find(10)->radius, 300);
  EXPECT_EQ(hdbz.Find(-2)->radius, 400);  // sign-extended
  // The key is 64 bits wide. The stored -2 becomes 0xFFFFFFFFFFFFFFFE, so the same low 32 bits
  // with zeros above do not match.
  EXPECT_EQ(hdbz.Find(0xFFFFFFFEll), nullptr);
  EXPECT_EQ(hdbz.Find(11), nullptr);

  auto levels = StoredTables::Writer<AxPrestigeThresHoldTable>();
  // Nine rows are written in order of level, so a level is also its record number here.
  for (int32_t level = 0; level <= 8; ++level) {
    const size_t r = levels.AddRecord();
    levels.PutI32(r, 0, level);
    levels.PutText(r, 4, "声望" + std::to_string(level));
    levels.PutI32(r, 8, level * 1000);
  }
  auto& prestige = tables.Load<AxPrestigeThresHoldTable>(levels);
  EXPECT_STREQ(prestige.FindRow(3)->name.Get(), "声望3");
  EXPECT_EQ(prestige.FindRow(8)->threshold, 8000);
  auto display = StoredTables::Writer<AxCampDisplayTable>();
  const size_t d = display.AddRecord();
  display.PutI32(d, 0, 4);
  display.PutI32(d, 4, 9);
  auto& shown = tables.Load<AxCampDisplayTable>(display);
  EXPECT_EQ(shown.GetRecords()[0].value2, 9);
}
