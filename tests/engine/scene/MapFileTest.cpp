/*
 * Builds .gmcf and .cwl images in memory, loads them through GeSceneMapImpl and checks what the
 * map and the MapDescriptionReader then answer. The fixture mounts the bytes under the folder
 * registered as Map, keeps a reader alive during the load and captures log calls in one shared
 * list, so a test can check both the result and how many lines a failure wrote. The first tests
 * cover the header, the record loop and a full map; the next feed truncated or oversized input;
 * the last cover height sampling and the static lights, whose shader choice is recorded by a hook.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>

#include "engine/config/FcfDocument.h"
#include "engine/config/PathManager.h"
#include "engine/graphics/GeDisplaySettings.h"
#include "engine/scene/GeMapRecordReader.h"
#include "engine/scene/MapDescriptionReader.h"
#include "engine/util/GeLog.h"
#include "scenegraph/core/geometry/NiGeometry.h"
#include "scenegraph/core/object/NiExtraDataKinds.h"
#include "scenegraph/core/scene/NiNode.h"
#include "tests/engine/graphics/GraphicsTestFixture.h"
#include "tests/engine/scene/SceneTestSupport.h"
#include "tests/scenegraph/core/geometry/GeometryTestSupport.h"

namespace {

using namespace gmcfwrite;
using scenetest::PutMap;

// The list is static because CaptureLog is a plain function with no context argument. It outlives
// each test, so the fixture clears it before and after.
std::vector<std::string>& LogLines() {
  static std::vector<std::string> lines;
  return lines;
}
// Adds one entry for each log call, as "channel: text", and drops the integer argument. Tests that
// expect a size of 1 are therefore counting calls.
void CaptureLog(const char* channel, int32_t, const char* text) {
  LogLines().push_back(std::string(channel) + ": " + text);
}

// A collision layer of side 2 with its four bytes, used where a test is about the .gmcf and just
// needs a .cwl that loads.
std::vector<uint8_t> SmallCwl() { return CwlWriter(2, {1, 2, 3, 4}); }

// The constant attenuation is 1 and the colour is the same for every light, so tests tell lights
// apart by position, range and the linear and quadratic terms.
Light MakeLight(GePoint3 at, float range, float linear = 0.0f, float quadratic = 0.0f) {
  Light light;
  light.position[0] = at.x;
  light.position[1] = at.y;
  light.position[2] = at.z;
  light.range = range;
  light.colour[0] = 0.25f;
  light.colour[1] = 0.5f;
  light.colour[2] = 0.75f;
  light.attenuation[0] = 1.0f;
  light.attenuation[1] = linear;
  light.attenuation[2] = quadratic;
  return light;
}

// Gives every value a number that names its type and slot, id * 100 + i, so a field read from the
// wrong slot shows up. For id 2, slot 0 is 200 and slot 14 is 214, the speed and colorGreen that
// the full map test expects. Slot 7 is overwritten with the height.
WaterTypeDesc MakeWaterType(int32_t id, float height) {
  WaterTypeDesc t;
  t.id = id;
  for (int i = 0; i < 15; ++i) t.values[i] = float(id * 100 + i);
  t.values[7] = height;
  t.envWater = id;
  t.layers[0].names = {"water_a.dds", "water_b.dds"};
  t.layers[0].frameRate = 12.0f;
  t.layers[3].names = {std::string(128, 'n')};  // fills its field: no terminator in the file
  return t;
}

// Every record kind, an unknown one, and four chunk blobs after the body.
GmcfWriter FullMap() {
  // The map is 200 wide with chunks of 100, so its 2 × 2 grid needs the four chunks added at the
  // end. The unknown record carries 4 + 4 + 3 = 11 bytes, so the records after it do not start on
  // a multiple of four.
  GmcfWriter w;
  w.MapInfo(200.0f, 100.0f, 50.0f)
      .Heights(3, 3, {0, 0, 0, 0, 100, 0, 0, 0, 0})
      .WaterHeights(2, 1, {10.0f, 20.0f})
      .AreaFlags(1, 2, {5, 6})
      .LightsWithGrid({MakeLight({10, 10, 0}, 50), MakeLight({90, 10, 0}, 50)}, 2, {{0}, {1}, {}, {0, 1}})
      .Record(gmcf::MakeTag('X', 'Y', 'Z', 'W'), Bytes().U32(7).U32(8).Fill(3))
      .BaseMaps(2, {{4, 4, 0xAB}, {2, 2, 0xCD}}, {{1, {1, 2, 3, 4}}, {0, {5, 6, 7, 8}}})
      .WaterTypes({MakeWaterType(1, 30.0f), MakeWaterType(2, 40.0f)});
  // Each blob is 8 bytes, a tag and its index. EveryTruncationFailsCleanly subtracts 4 * 8 to find
  // the end of the body, so a change of size or count here must be made there too.
  for (uint32_t i = 0; i < 4; ++i) w.Chunk(Bytes().U32(gmcf::MakeTag('C', 'B', 'G', 'N')).U32(i));
  return w;
}

// Owns the reader and the current map. Load finds the reader without being handed it, so the
// reader has to exist before a load; HeaderChecks shows that a load without one fails.
class MapFileTest : public graphicstest::GraphicsFixture {
protected:
  void SetUp() override {
    GraphicsFixture::SetUp();  // no graphics module: maps are made without materials or lights
    static const char kFolders[] = "Map = Data\\Map\\\n";
    FcfDocument folders;
    // The size leaves out the terminating zero of the array, which is not part of the text. With
    // this folder registered, the map name "m" resolves to Data\Map\m\m.gmcf.
    ASSERT_TRUE(folders.ParseText(kFolders, sizeof kFolders - 1));
    PathManager::Instance()->AddFolders(folders);
    reader = std::make_unique<MapDescriptionReader>();
    // The earlier hook is kept so that TearDown can put it back; otherwise later tests in the same
    // process would go on writing into this list.
    previousHook = GetLogHook();
    SetLogHook(CaptureLog);
    LogLines().clear();
  }
  void TearDown() override {
    // The hook goes back first, so nothing logged while the map and the reader are destroyed lands
    // in the list.
    SetLogHook(previousHook);
    LogLines().clear();
    map.reset();
    reader.reset();
    GraphicsFixture::TearDown();
  }
  // Puts both files at the same two paths on each call and loads into a new map, so no result of
  // an earlier load can satisfy a later check. The reader is kept, which means the reader is also
  // tested for being reused, after failed loads as well.
  bool LoadBytes(const std::vector<uint8_t>& gmcf, const std::vector<uint8_t>& cwl) {
    MemoryFileSource::Mounted()->Put("Data\\Map\\m\\m.gmcf", gmcf);
    MemoryFileSource::Mounted()->Put("Data\\Map\\m\\m.cwl", cwl);
    map = std::make_unique<GeSceneMapImpl>();
    return map->Load("m");
  }
  bool Load(const GmcfWriter& w, const std::vector<uint8_t>& cwl = SmallCwl()) { return LoadBytes(w.Build(), cwl); }

  std::unique_ptr<MapDescriptionReader> reader;
  std::unique_ptr<GeSceneMapImpl> map;
  GeLogHook previousHook = nullptr;
};

// ---- header and record loop

TEST_F(MapFileTest, HeaderChecks) {
  // perRow is compared only for the cases that load; the others leave it 0.
  struct Case {
    const char* why;
    std::function<void(GmcfWriter&)> change;
    bool loads;
    int32_t perRow;
  };
  // The map is 6400 wide with chunks of 3200, so it needs 2 × 2 chunks. The expected row lengths
  // fit the whole part of sqrt(n + 1): 15 gives sqrt(16) = 4, 16 still gives 4, 24 gives 5 and 4
  // gives 2.
  const Case cases[] = {
      {"valid, n = 16", [](GmcfWriter& w) { w.ChunkCount(16); }, true, 4},
      {"n = 15", [](GmcfWriter& w) { w.ChunkCount(15); }, true, 4},
      {"n = 24", [](GmcfWriter& w) { w.ChunkCount(24); }, true, 5},
      {"n = 0: no table for the 2 × 2 grid", [](GmcfWriter& w) { w.ChunkCount(0); }, false, 0},
      {"n = 4", [](GmcfWriter& w) { w.ChunkCount(4); }, true, 2},
      {"magic GMCX", [](GmcfWriter& w) { w.magic = gmcf::MakeTag('G', 'M', 'C', 'X'); }, false, 0},
      {"version 2", [](GmcfWriter& w) { w.version = 2; }, false, 0},
      {"body offset + 4", [](GmcfWriter& w) { w.bodyOffsetDelta = 4; }, false, 0},
      {"body offset - 4", [](GmcfWriter& w) { w.ChunkCount(2).bodyOffsetDelta = -4; }, false, 0},
      {"no MBGN", [](GmcfWriter& w) { w.begin = false; }, false, 0},
      {"no MEND", [](GmcfWriter& w) { w.end = false; }, false, 0},
  };
  for (const Case& c : cases) {
    GmcfWriter w;
    // Starts from a file that loads, then lets the case change it. A case that calls ChunkCount
    // replaces the 4 set here.
    w.MapInfo(6400.0f, 3200.0f, 100.0f).ChunkCount(4);
    c.change(w);
    EXPECT_EQ(Load(w), c.loads) << c.why;
    // The path is expected after a failed load too, so it has to be set before the header is
    // judged.
    EXPECT_EQ(reader->GetPath(), "Data\\Map\\m\\m.gmcf") << c.why;
    if (c.loads) {
      EXPECT_EQ(reader->GetChunksPerRow(), c.perRow) << c.why;
      EXPECT_EQ(reader->GetChunkRows(), c.perRow) << c.why;
      EXPECT_EQ(map->GetChunkSize(), 3200.0f) << c.why;
    }
  }
  // From here on the files are removed one at a time. Load is called on the map directly, because
  // LoadBytes would put the missing file back.
  MemoryFileSource::Mounted()->Remove("Data\\Map\\m\\m.gmcf");
  map = std::make_unique<GeSceneMapImpl>();
  EXPECT_FALSE(map->Load("m")) << "no .gmcf";
  EXPECT_FALSE(Load(GmcfWriter(), {})) << "an empty .cwl";
  MemoryFileSource::Mounted()->Remove("Data\\Map\\m\\m.cwl");
  map = std::make_unique<GeSceneMapImpl>();
  EXPECT_FALSE(map->Load("m")) << "no .cwl: the whole load fails";
  // Destroying the reader while both files are mounted shows that the map depends on a living
  // reader.
  reader.reset();
  EXPECT_FALSE(Load(GmcfWriter())) << "no reader";
}

TEST_F(MapFileTest, AFullMapFillsTheSceneMap) {
  // The last argument, 77, goes into the first .cwl field, which is meant to disagree with the
  // side 3. The nine bytes must still be read as 3 × 3.
  ASSERT_TRUE(Load(FullMap(), CwlWriter(3, {1, 2, 3, 4, 5, 6, 7, 8, 9}, 77)));
  EXPECT_EQ(map->GetMapSize(), 200.0f);
  EXPECT_EQ(map->GetChunkSize(), 100.0f);
  EXPECT_EQ(map->GetWaterCellSize(), 50.0f);
  ASSERT_NE(map->GetHeightData(), nullptr);
  EXPECT_EQ(map->GetHeightData()->GetSpacing(), 100.0f);
  float h = 0.0f;
  // Three points across 200 units lie 100 apart, so (100, 100) is exactly the middle point, the
  // fifth value of the list, with height 100.
  EXPECT_TRUE(map->GetHeight(100.0f, 100.0f, h));
  EXPECT_EQ(h, 100.0f);
  EXPECT_EQ(map->GetWaterColumns(), 2);
  EXPECT_EQ(map->GetWaterRows(), 1);
  // Water cells are 50 wide: x = 75 falls in column 1, whose level is 20, and z = -40 lies below
  // it.
  EXPECT_TRUE(map->IsDeepUnderWater({75.0f, 10.0f, -40.0f}, h));
  EXPECT_EQ(h, 20.0f);
  EXPECT_EQ(map->GetAreaRows(), 1);
  EXPECT_EQ(map->GetAreaColumns(), 2);
  // One row of two columns covers the map, so each is 100 wide; x = 110 falls in the second, which
  // holds 6.
  EXPECT_EQ(map->GetAreaFlags(110.0f, 50.0f), 6);
  ASSERT_NE(map->GetStaticLights(), nullptr);
  ASSERT_EQ(map->GetStaticLights()->GetLights().size(), 2u);
  const GeMapLightRecord& light = *map->GetStaticLights()->GetLights()[1];
  EXPECT_EQ(light.position.x, 90.0f);
  EXPECT_EQ(light.range, 50.0f);
  EXPECT_EQ(light.colour[2], 0.75f);
  EXPECT_EQ(light.attenuation[0], 1.0f);
  EXPECT_EQ(map->GetStaticLights()->GetGridSide(), 2u);
  ASSERT_NE(map->GetStaticLights()->GetCell(3), nullptr);
  // Cell 3 is the last of the 2 × 2 light grid and lists both lights by their index in the light
  // list.
  EXPECT_EQ(*map->GetStaticLights()->GetCell(3), (std::vector<uint32_t>{0, 1}));
  EXPECT_EQ(map->GetBaseMapRecordsPerRow(), 2);
  ASSERT_EQ(map->GetBaseMapSizes().size(), 2u);
  EXPECT_EQ(map->GetBaseMapSizes()[1], (std::pair<uint32_t, uint32_t>(2, 2)));
  // A 4 × 4 block holds 16 bytes. The two records name the blocks in reverse order, 1 then 0, so a
  // block index mixed up with the record's own position would be noticed.
  EXPECT_EQ(map->GetBaseMapBlocks()[0], std::vector<uint8_t>(16, 0xAB));
  ASSERT_EQ(map->GetBaseMapRecords().size(), 2u);
  EXPECT_EQ(map->GetBaseMapRecords()[0].blockIndex, 1u);
  EXPECT_EQ(map->GetBaseMapRecords()[1].compose[3], 8.0f);
  ASSERT_NE(map->GetWaterParam(), nullptr);
  ASSERT_EQ(map->GetWaterParam()->waterTypes.size(), 2u);
  const WaterType& water = *map->GetWaterParam()->waterTypes[1];
  EXPECT_EQ(water.id, 2);
  EXPECT_EQ(water.speed, 200.0f);
  EXPECT_EQ(water.height, 40.0f);
  EXPECT_EQ(water.colorGreen, 214.0f);
  EXPECT_EQ(water.envWater, 2);
  EXPECT_EQ(water.layers[0].textureNames, (std::vector<std::string>{"water_a.dds", "water_b.dds"}));
  EXPECT_EQ(water.layers[0].frameRate, 12.0f);
  EXPECT_EQ(water.layers[3].textureNames[0], std::string(128, 'n')) << "a full field stays within it";
  EXPECT_EQ(map->GetCollisionLayerSide(), 3) << "the first .cwl field differs from N: read all the same";
  EXPECT_EQ(map->GetCollisionLayer()[8], 9);
  EXPECT_EQ(reader->GetChunkCount(), 4u);
  // The unknown record in the middle must be passed over without a log line.
  EXPECT_TRUE(LogLines().empty());
}

TEST_F(MapFileTest, RecordsAreSkippedAndEndWhereTheirLengthSays) {
  // Records are stepped over by their stated length and not by searching for the next tag. The
  // third one holds the end tag inside its payload, and its 4 + 997 = 1001 bytes are an odd
  // length; a reader that scanned for tags would stop there.
  GmcfWriter w;
  // The map info payload is 128 + 3 * 4 = 140 bytes of fields followed by 13 more that begin with
  // the area flags tag. Reading on from byte 140 would take that for a record; jumping to byte 153
  // finds the real one with the value 42.
  w.Record(gmcf::MakeTag('Q', 'Q', 'Q', 'Q'), Bytes())
      .Record(gmcf::MakeTag('a', 'b', 'c', 'd'), Bytes().Fill(3, 0xFF))
      .Record(gmcf::MakeTag('M', 'E', 'N', 'X'), Bytes().U32(gmcf::kEnd).Fill(997, 0xEE))
      // A handler reads less than its length: the next record is still found.
      .Record(gmcf::kMapInfo, Bytes().Text("", 128).F32(512.0f).F32(64.0f).F32(100.0f).U32(gmcf::kAreaFlags).Fill(9))
      .AreaFlags(1, 1, {42})
      .ChunkCount(64);
  ASSERT_TRUE(Load(w));
  EXPECT_EQ(map->GetMapSize(), 512.0f);
  EXPECT_EQ(map->GetAreaFlags(0.0f, 0.0f), 42);
  EXPECT_TRUE(LogLines().empty());
}

TEST_F(MapFileTest, EmptyGridsLoad) {
  // A grid with 0 columns still names 7 or 5 rows. The product is 0, so no values follow and the
  // record is valid, but no point can be answered from it.
  ASSERT_TRUE(Load(GmcfWriter().MapInfo(100.0f, 50.0f, 10.0f).ChunkCount(4).Heights(0, 7, {}).WaterHeights(0, 5, {})));
  ASSERT_NE(map->GetHeightData(), nullptr) << "the record still succeeds";
  EXPECT_FALSE(map->GetHeightData()->HasHeights());
  // The starting values -1 and 9 are ones the map would not produce here, so a query that fails
  // and still writes its output is caught.
  float h = -1.0f;
  GePoint3 n{9, 9, 9};
  EXPECT_FALSE(map->GetHeight(10.0f, 10.0f, h));
  EXPECT_FALSE(map->GetGroundNormal(10.0f, 10.0f, n));
  EXPECT_EQ(h, -1.0f);
  EXPECT_EQ(n.x, 9.0f) << "outputs untouched";
  EXPECT_FALSE(map->IsDeepUnderWater({0, 0, -1000.0f}, h));
  // A 1 × 5 or 5 × 1 grid has no cells (its spacing would be infinite).
  for (auto [w, hh] : {std::pair{1u, 5u}, std::pair{5u, 1u}}) {
    // With a single column or row the spacing would be 100 / (1 - 1). Five values are supplied in
    // both shapes, so the record itself is complete and only the sampling has to refuse.
    ASSERT_TRUE(Load(GmcfWriter().MapInfo(100.0f, 50.0f, 10.0f).ChunkCount(4).Heights(w, hh, std::vector<float>(5, 3.0f))));
    EXPECT_FALSE(map->GetHeight(0.0f, 0.0f, h)) << w << "x" << hh;
    // A chunk has 17 × 17 = 289 vertices, which is the size the caller must provide.
    GePoint3 vertices[289];
    EXPECT_FALSE(map->GetChunkHeightVertices(vertices, 0, 0));
  }
  // Without "HGHT" nothing answers heights.
  ASSERT_TRUE(Load(GmcfWriter().MapInfo(100.0f, 50.0f, 10.0f).ChunkCount(4)));
  EXPECT_FALSE(map->GetHeight(10.0f, 10.0f, h));
  GePoint3 vertices[289];
  EXPECT_FALSE(map->GetChunkHeightVertices(vertices, 0, 0));
}

TEST_F(MapFileTest, WaterTypeGridKeepsTheLaterTypeAndIgnoresCellsOutside) {
  WaterTypeDesc shallow = MakeWaterType(1, 10.0f), deep = MakeWaterType(2, 500.0f);
  // A cell number is row * 3 + column, so 0 to 5 are valid and 6 is the first one past the end.
  // Cell 1 is listed by both types.
  shallow.cells = {0, 1, 5, 6};  // 2 rows × 3 columns: 6 is outside
  deep.cells = {1, 4, 1000000};
  GmcfWriter w;
  // The plain 1 × 1 water grid comes first and must be replaced by the 2 × 3 grid, together with
  // its size.
  w.MapInfo(300.0f, 100.0f, 100.0f).ChunkCount(9).WaterHeights(1, 1, {7.0f}).WaterTypesWithGrid(2, 3, {shallow, deep});
  ASSERT_TRUE(Load(w));
  EXPECT_EQ(map->GetWaterRows(), 2);
  EXPECT_EQ(map->GetWaterColumns(), 3);
  // Shallow fills 0, 1 and 5 with 10, then deep writes 500 to 1 and 4. Cells 2 and 3 are in
  // neither list and keep kNoWater.
  const std::vector<float> expected = {10.0f, 500.0f, gmcf::kNoWater, gmcf::kNoWater, 500.0f, 10.0f};
  EXPECT_EQ(map->GetWaterHeights(), expected);
  float h = 0.0f;
  // The point lies at row 0, column 2. Even a very low z is not under water there, yet the level
  // is still written out as kNoWater, unlike a query on an empty height grid, which leaves its
  // output alone.
  EXPECT_FALSE(map->IsDeepUnderWater({250.0f, 50.0f, -1.0e30f}, h)) << "cell (2, 0) has no water";
  EXPECT_EQ(h, gmcf::kNoWater);
  EXPECT_TRUE(map->IsDeepUnderWater({150.0f, 50.0f, 0.0f}, h));
  EXPECT_EQ(h, 500.0f);
  ASSERT_EQ(map->GetWaterParam()->waterTypes.size(), 2u);
  // "WTRH" after "WTY1" leaves the later grid.
  w.WaterHeights(1, 1, {7.0f});
  ASSERT_TRUE(Load(w));
  EXPECT_EQ(map->GetWaterHeights(), std::vector<float>{7.0f});
}

TEST_F(MapFileTest, OpenChunkRecordStaysInsideTheTable) {
  GmcfWriter w;
  w.MapInfo(300.0f, 100.0f, 100.0f);  // 3 × 3 chunks within the 15
  for (uint32_t i = 0; i < 15; ++i) w.Chunk(Bytes().U32(1000 + i));
  ASSERT_TRUE(Load(w));
  // The row length comes from the 15 chunk entries, not from the 3 × 3 chunks of the map, so an
  // index is row * 4 + column.
  ASSERT_EQ(reader->GetChunksPerRow(), 4);
  struct Case {
    int32_t row, column;
    int32_t blob;  // -1: null
  };
  // Row 3, column 3 gives 15, one past the last entry. Checking just the index is not enough: (0,
  // 4) gives 4 and (2, 5) gives 13, both inside the table but belonging to another row, and (1,
  // -1) gives 3. With INT32_MAX the multiplication itself would overflow, so the ranges have to be
  // checked before it.
  for (const Case c : {Case{0, 0, 0}, Case{1, 2, 6}, Case{3, 2, 14}, Case{3, 3, -1}, Case{4, 0, -1}, Case{0, 4, -1},
                       Case{2, 5, -1}, Case{-1, 1, -1}, Case{1, -1, -1}, Case{INT32_MAX, INT32_MAX, -1}}) {
    // The caller owns the returned file. It is positioned at the start of its blob, so the first
    // number read identifies the entry.
    std::unique_ptr<GeFile> file(reader->OpenChunkRecord(c.row, c.column));
    if (c.blob < 0) {
      EXPECT_EQ(file, nullptr) << c.row << "," << c.column;
      continue;
    }
    ASSERT_NE(file, nullptr) << c.row << "," << c.column;
    EXPECT_EQ(file->ReadUInt32(), uint32_t(1000 + c.blob)) << c.row << "," << c.column;
  }
  // The body file starts at the begin tag, not after it.
  std::unique_ptr<GeFile> body(reader->OpenBody());
  ASSERT_NE(body, nullptr);
  EXPECT_EQ(body->ReadUInt32(), gmcf::kBegin);
}

// ---- bad input

TEST_F(MapFileTest, EveryTruncationFailsCleanly) {
  const std::vector<uint8_t> full = FullMap().Build();
  const std::vector<uint8_t> cwl = CwlWriter(3, std::vector<uint8_t>(9, 1));
  // Cuts from here on remove only chunk blobs, and the load must still succeed; each shorter cut
  // loses part of the header, the table or the body and must fail.
  const size_t bodyEnd = full.size() - 4 * 8;  // the chunk blobs are not read here
  for (size_t cut = 0; cut < full.size(); ++cut) {
    const std::vector<uint8_t> part(full.begin(), full.begin() + ptrdiff_t(cut));
    EXPECT_EQ(LoadBytes(part, cwl), cut >= bodyEnd) << "cut at " << cut;
  }
  // The layer has no optional tail, so each proper prefix must fail, even with a complete .gmcf.
  for (size_t cut = 0; cut < cwl.size(); ++cut) {
    EXPECT_FALSE(LoadBytes(full, std::vector<uint8_t>(cwl.begin(), cwl.begin() + ptrdiff_t(cut)))) << "cwl cut at " << cut;
  }
  // The uncut pair loads, which shows that the failures above come from the cuts and that the
  // reader recovers after them.
  EXPECT_TRUE(LoadBytes(full, cwl));
}

TEST_F(MapFileTest, CountsPastTheirBytesFailTheLoadWithOneLine) {
  // Writes the fields that come before the layers of a water type: its id, the 15 values and
  // envWater.
  auto typeHead = [](Bytes& b) {
    b.I32(1);
    for (int i = 0; i < 15; ++i) b.F32(0.0f);
    b.I32(0);
  };
  Bytes manyNames;
  manyNames.U32(1);
  typeHead(manyNames);
  // The name count 0x01000000 at 128 bytes a name would need 2^31 bytes, while one name's worth is
  // present. The count must be checked before anything is reserved for it.
  manyNames.I32(1).F32(1).F32(1).I32(0).U32(0x01000000).Fill(128);
  Bytes manyCells;
  manyCells.U32(1).I32(2).I32(2);
  WaterTypeBytes(manyCells, MakeWaterType(1, 5.0f));
  // The type itself is complete, so the load gets as far as the cell count. At four bytes a cell,
  // 0x40000000 cells make 2^32 bytes, which is 0 in 32 bits, and a check in that width would let
  // it through.
  manyCells.U32(0x40000000).U32(0);
  Bytes shortTypes;
  // Five types are announced and a single one follows, so the payload runs out at the start of the
  // second.
  shortTypes.U32(5);
  WaterTypeBytes(shortTypes, MakeWaterType(1, 5.0f));
  struct Case {
    const char* why;
    uint32_t tag;
    Bytes payload;
  };
  // Several sizes look harmless once they wrap or multiply: 0x10000 * 0x10000 is 0 in 32 bits,
  // 0xFFFFFFFF * 0xFFFFFFFF is 1, and -1 * -1 is 1 as well. Sizes therefore have to be compared
  // with the payload length in a wider type, and signs checked before multiplying. The short map
  // info has 130 of its 140 bytes.
  const Case cases[] = {
      {"HGHT w × h past L", gmcf::kHeights, Bytes().U32(0x10000).U32(0x10000).Fill(16)},
      {"HGHT w × h past 32 bits", gmcf::kHeights, Bytes().U32(0xFFFFFFFF).U32(0xFFFFFFFF).Fill(16)},
      {"HGHT no size", gmcf::kHeights, Bytes().U32(2)},
      {"WTRH past L", gmcf::kWaterHeights, Bytes().I32(1000).I32(1000).F32(1)},
      {"WTRH negative", gmcf::kWaterHeights, Bytes().I32(-1).I32(-1)},
      {"NVSD past L", gmcf::kAreaFlags, Bytes().I32(0x7FFFFFFF).I32(2).Fill(4)},
      {"SPLT count", gmcf::kStaticLights, Bytes().U32(0x7FFFFFFF).Fill(52)},
      {"SPL1 side", gmcf::kStaticLightsGrid, Bytes().U32(0).I32(0x10000).U32(0)},
      {"SPL1 negative side", gmcf::kStaticLightsGrid, Bytes().U32(0).I32(-2)},
      {"SPL1 cell list", gmcf::kStaticLightsGrid, Bytes().U32(0).I32(1).U32(0x40000000).U32(0)},
      {"CKMP block size", gmcf::kBaseMaps, Bytes().I32(1).U32(1).U32(0x10000).U32(0x10000).Fill(8)},
      {"CKMP block count", gmcf::kBaseMaps, Bytes().I32(1).U32(0xFFFFFFFF).Fill(8)},
      {"CKMP record count", gmcf::kBaseMaps, Bytes().I32(1).U32(0).U32(0x10000000).Fill(20)},
      {"WTYP name count", gmcf::kWaterTypes, manyNames},
      {"WTYP fewer types than counted", gmcf::kWaterTypes, shortTypes},
      {"WTY1 cell count", gmcf::kWaterTypesGrid, manyCells},
      {"WTY1 grid size", gmcf::kWaterTypesGrid, Bytes().U32(0).I32(0x10000).I32(0x10000)},
      {"MPIF short", gmcf::kMapInfo, Bytes().Fill(130)},
  };
  for (const Case& c : cases) {
    LogLines().clear();
    GmcfWriter w;
    // Everything around the bad record is valid, including the area flags after it, so the failure
    // can be put down to that record alone.
    w.MapInfo(200.0f, 100.0f, 50.0f).ChunkCount(4).Record(c.tag, c.payload).AreaFlags(1, 1, {1});
    EXPECT_FALSE(Load(w)) << c.why;
    // One line in total: the record that fails reports itself, and the callers above it pass the
    // failure on without logging again. The line must contain the tag as text.
    ASSERT_EQ(LogLines().size(), 1u) << c.why;
    EXPECT_NE(LogLines()[0].find(MapTagText(c.tag)), std::string::npos) << LogLines()[0];
  }
  struct Raw {
    const char* why;
    std::vector<uint8_t> gmcf, cwl;
  };
  // A table of 0x40000000 four-byte offsets also wraps to 0 in 32 bits, while just 64 bytes follow
  // the header.
  std::vector<uint8_t> manyChunks = Bytes().U32(gmcf::kMagic).U32(1).U32(16).U32(0x40000000).Fill(64).data;
  std::vector<uint8_t> pastFile = GmcfWriter().Build();
  pastFile.resize(pastFile.size() - 4);  // drop "MEND" and claim a long record instead
  // The record claims 1000 bytes and 8 are there, so its end lies outside the file even though its
  // tag is unknown and would otherwise be skipped.
  pastFile = Bytes().Raw(pastFile).U32(gmcf::MakeTag('L', 'O', 'N', 'G')).U32(1000).Fill(8).data;
  // A side of 0x10000 asks for 2^32 layer bytes with four present. The side of -1 would square to
  // 1, so the sign needs its own check.
  const Raw raws[] = {
      {"chunk offsets past the file", manyChunks, SmallCwl()},
      {"a record past the end of the file", pastFile, SmallCwl()},
      {".cwl side past the file", GmcfWriter().Build(), CwlWriter(0x10000, {1, 2, 3, 4})},
      {".cwl negative side", GmcfWriter().Build(), CwlWriter(-1, {})},
  };
  for (const Raw& r : raws) {
    LogLines().clear();
    EXPECT_FALSE(LoadBytes(r.gmcf, r.cwl)) << r.why;
    // Some of these failures belong to no record, so the number of lines is checked but not a tag.
    EXPECT_EQ(LogLines().size(), 1u) << r.why;
  }
}

// ---- heights

TEST_F(MapFileTest, HeightsAndNormalsAtPoints) {
  // 3 × 3 points 100 apart; cell (0, 0) rises only at its far corner.
  ASSERT_TRUE(Load(GmcfWriter().MapInfo(200.0f, 100.0f, 50.0f).ChunkCount(4).Heights(3, 3, {0, 0, 8, 0, 100, 8, 4, 4, 8})));
  const float r = std::sqrt(0.5f);
  struct Case {
    float x, y;
    bool inside;
    float height;
    // A normal with z = 0 marks a case whose normal is not compared; a real ground normal points
    // upward, so 0 cannot be an expected value.
    GePoint3 normal;
  };
  // In cell (0, 0) the height is 100 * fx * fy, so (75, 25) gives 100 * 0.75 * 0.25 = 18.75.
  // Normals come from the triangle under the point: below the diagonal the plane is z = y with
  // normal (0, -r, r), above it z = x with (-r, 0, r). NaN and 1e30 have to be refused before
  // conversion to a column, since converting them to an integer is undefined.
  const Case cases[] = {
      {0.0f, 0.0f, true, 0.0f, {0, -r, r}},      // a corner: fx = fy = 0, lower-right triangle
      {50.0f, 50.0f, true, 25.0f, {0, -r, r}},   // the centre: bilinear, fx = fy
      {75.0f, 25.0f, true, 18.75f, {0, -r, r}},  // below the diagonal
      {25.0f, 75.0f, true, 18.75f, {-r, 0, r}},  // above it: (P00 − P01) × (P11 − P01)
      {100.0f, 100.0f, true, 100.0f, {}},        // a shared corner: cell (1, 1)
      {199.9f, 0.0f, true, 7.992f, {}},
      {200.0f, 0.0f, false, 0, {}},  // x = (w − 1)·s
      {0.0f, 200.0f, false, 0, {}},
      {-0.5f, 10.0f, false, 0, {}},  // truncation would say column 0
      {10.0f, -0.5f, false, 0, {}},
      {std::nanf(""), 0.0f, false, 0, {}},
      {1.0e30f, 0.0f, false, 0, {}},
  };
  for (const Case& c : cases) {
    // The value -7 shows whether a refused query wrote to its outputs.
    float h = -7.0f;
    GePoint3 n{-7, -7, -7};
    EXPECT_EQ(map->GetHeight(c.x, c.y, h), c.inside) << c.x << "," << c.y;
    EXPECT_EQ(map->GetGroundNormal(c.x, c.y, n), c.inside) << c.x << "," << c.y;
    if (!c.inside) {
      EXPECT_EQ(h, -7.0f);
      EXPECT_EQ(n.x, -7.0f);
      continue;
    }
    EXPECT_NEAR(h, c.height, 1e-3f) << c.x << "," << c.y;
    if (c.normal.z != 0.0f) {
      EXPECT_NEAR(n.x, c.normal.x, 1e-5f) << c.x << "," << c.y;
      EXPECT_NEAR(n.y, c.normal.y, 1e-5f) << c.x << "," << c.y;
      EXPECT_NEAR(n.z, c.normal.z, 1e-5f) << c.x << "," << c.y;
    }
    EXPECT_GT(n.z, 0.0f) << "upward";
  }
}

TEST_F(MapFileTest, ChunkPositionsTakeEverySecondPoint) {
  // With 65 points across 640 the spacing is 10, and a chunk of 320 covers 32 steps. Taking every
  // second point gives 16 steps, that is 17 vertices on a side.
  const uint32_t w = 65;
  std::vector<float> heights(size_t(w) * w);
  for (uint32_t r = 0; r < w; ++r) {
    // The height spells out its own place, row * 1000 + column, so a wrong row or column can be
    // read from the failing number.
    for (uint32_t c = 0; c < w; ++c) heights[size_t(r) * w + c] = float(r * 1000 + c);
  }
  ASSERT_TRUE(Load(GmcfWriter().MapInfo(640.0f, 320.0f, 10.0f).ChunkCount(4).Heights(w, w, heights)));
  GePoint3 p[289];
  // Chunk (1, 0) starts at grid column 32. Vertex 17 * 1 + 2 is row 1, column 2 of the chunk, that
  // is grid row 2 and column 32 + 4 = 36, with height 2036.
  ASSERT_TRUE(map->GetChunkHeightVertices(p, 1, 0));
  EXPECT_EQ(p[0].x, 320.0f);
  EXPECT_EQ(p[0].y, 0.0f);
  EXPECT_EQ(p[0].z, 32.0f);
  EXPECT_EQ(p[17 * 1 + 2].x, 360.0f) << "column 32 + 4";
  EXPECT_EQ(p[17 * 1 + 2].y, 20.0f) << "row 2";
  EXPECT_EQ(p[17 * 1 + 2].z, 2036.0f);
  EXPECT_EQ(p[288].z, 32064.0f) << "the far corner (64, 32)";
  for (auto [x, y] : {std::pair{2, 0}, std::pair{0, 2}, std::pair{-1, 0}, std::pair{0, -1}}) {
    EXPECT_FALSE(map->GetChunkHeightVertices(p, x, y)) << x << "," << y;
  }
  // 40 points: chunk 1 starts inside (32 < 39) but would end past the grid.
  ASSERT_TRUE(Load(GmcfWriter().MapInfo(390.0f, 320.0f, 10.0f).ChunkCount(1).Heights(40, 40, std::vector<float>(1600, 1.0f))));
  // Chunk 0 ends at column 32, inside the last column 39; chunk 1 would need column 64.
  EXPECT_TRUE(map->GetChunkHeightVertices(p, 0, 0));
  EXPECT_FALSE(map->GetChunkHeightVertices(p, 1, 0));
}

// ---- static lights

class RecordedShaders {
public:
  // Static so that it can be installed as a plain function pointer. It records the choice instead
  // of making one, and leaves out the fade argument.
  static void Hook(NiAVObject* root, uint32_t count, int32_t mode, bool shadow, GeModelFade*) {
    calls.push_back({root, count, mode, shadow});
  }
  struct Call {
    NiAVObject* root;
    uint32_t count;
    int32_t mode;
    bool shadow;
  };
  // Shared by all tests of the process and cleared in SetUp. The roots are plain pointers that
  // keep no object alive.
  static inline std::vector<Call> calls;
};

// Replaces the shader choice with the recorder while a test runs, so ApplyTo can be checked
// without a renderer.
class StaticLightTest : public MapFileTest {
protected:
  void SetUp() override {
    MapFileTest::SetUp();
    RecordedShaders::calls.clear();
    SetStaticLightShaderHook(&RecordedShaders::Hook);
  }
  void TearDown() override {
    // Removed before the base fixture tears down, so no later test reaches the recorder.
    SetStaticLightShaderHook(nullptr);
    MapFileTest::TearDown();
  }
  // A node with two shapes, its world bound set directly.
  NiPointer<NiNode> Object(GePoint3 centre, float radius) {
    NiPointer<NiNode> root = new NiNode;
    // Each shape sits in a group of its own, one level below the root, so ApplyTo has to walk down
    // the tree to find it.
    for (int i = 0; i < 2; ++i) {
      NiPointer<NiNode> group = new NiNode;
      group->AttachChild(new NiTriShape(geomtest::ShapeData({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 2})));
      root->AttachChild(group);
    }
    root->SetWorldBound(NiBoundSphere(centre, radius));
    return root;
  }
  // Reads from the shape in the second group, so a walk that stopped after the first would be
  // noticed. Gives null if the constant is missing or does not hold 16 values. The pointer belongs
  // to the extra data and is valid only as long as that record lives.
  static const float* Constant(NiAVObject* root, const char* name) {
    NiNode* group = NiDynamicCast<NiNode>(NiDynamicCast<NiNode>(root)->GetAt(1));
    auto* floats = NiDynamicCast<NiFloatsExtraData>(group->GetAt(0)->GetExtraData(name));
    return floats && floats->GetSize() == 16 ? floats->GetArray() : nullptr;
  }
};

TEST_F(StaticLightTest, NearestLightsBecomeTheThreeConstants) {
  // The object's radius is 60 and the chosen lights are 100 away, so each reaches it: 50 + 60 =
  // 110 is the closest margin. The light at 900 does not. The first sits at the centre and is
  // still left out because of its range of 1.
  ASSERT_TRUE(Load(GmcfWriter().MapInfo(1000.0f, 500.0f, 50.0f).ChunkCount(4).Lights({
      MakeLight({0, 0, 0}, 1.0f),                  // range 1.0: never
      MakeLight({100, 0, 0}, 50.0f, 0.5f, 0.25f),  // quadratic: mode 3
      MakeLight({900, 0, 0}, 50.0f),               // out of reach
      MakeLight({0, 100, 0}, 60.0f, 0.5f),         // linear only: mode 2
      MakeLight({0, 0, 100}, 80.0f),               // constant only: mode 1
  })));
  GetDisplaySettings().scene.staticLightLimit = 4;
  NiPointer<NiNode> root = Object({0, 0, 0}, 60.0f);
  // An existing record with four values is put on the shape that Constant reads, so the test
  // covers growing it to 16.
  NiPointer<NiFloatsExtraData> old = new NiFloatsExtraData(4, std::vector<float>{9, 9, 9, 9}.data());
  NiDynamicCast<NiNode>(root->GetAt(1))->GetAt(0)->AddExtraData("AtrLightColor", old);
  map->GetStaticLights()->ApplyTo(root, 3, true, nullptr);
  const float* colour = Constant(root, "AtrLightColor");
  const float* position = Constant(root, "AtrLightPos");
  const float* atten = Constant(root, "AtrLightAtten");
  ASSERT_NE(colour, nullptr) << "the existing constant is overwritten with 16 values";
  ASSERT_NE(position, nullptr);
  ASSERT_NE(atten, nullptr);
  // Each constant holds four slots of four floats. Lights 1, 3 and 4 fill the slots in list order
  // and the fourth stays zero. The position's last value is 1 / range. The attenuation holds the
  // constant term, the mode and the quadratic term; the linear term shows only through the mode.
  const float expectedColour[16] = {0.25f, 0.5f, 0.75f, 0, 0.25f, 0.5f, 0.75f, 0, 0.25f, 0.5f, 0.75f, 0, 0, 0, 0, 0};
  const float expectedPosition[16] = {100, 0, 0, 1.0f / 50.0f, 0, 100, 0, 1.0f / 60.0f, 0, 0, 100, 1.0f / 80.0f, 0, 0, 0, 0};
  const float expectedAtten[16] = {1, 3, 0.25f, 0, 1, 2, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0};
  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(colour[i], expectedColour[i]) << i;
    EXPECT_EQ(position[i], expectedPosition[i]) << i;
    EXPECT_EQ(atten[i], expectedAtten[i]) << i;
  }
  ASSERT_EQ(RecordedShaders::calls.size(), 1u);
  EXPECT_EQ(RecordedShaders::calls[0].count, 3u);
  EXPECT_EQ(RecordedShaders::calls[0].mode, 3);
  EXPECT_TRUE(RecordedShaders::calls[0].shadow);

  // The limit: the first lights in order; 0 chooses none.
  GetDisplaySettings().scene.staticLightLimit = 2;
  // Lights 1, 3 and 4 are in reach; a limit of 2 keeps the first two in list order.
  EXPECT_EQ(map->GetStaticLights()->SelectLights({0, 0, 0}, 60.0f, GetStaticLightLimit()), (std::vector<uint32_t>{1, 3}));
  GetDisplaySettings().scene.staticLightLimit = 0;
  EXPECT_TRUE(map->GetStaticLights()->SelectLights({0, 0, 0}, 60.0f, GetStaticLightLimit()).empty());

  // No light in reach: nothing written, the shaders chosen for 0 lights.
  GetDisplaySettings().scene.staticLightLimit = 4;
  NiPointer<NiNode> far = Object({5000, 5000, 0}, 10.0f);
  map->GetStaticLights()->ApplyTo(far, 0, false, nullptr);
  EXPECT_EQ(Constant(far, "AtrLightColor"), nullptr);
  EXPECT_EQ(Constant(far, "AtrLightPos"), nullptr);
  // The hook is called even when no light was chosen, so an object that leaves all lights still
  // has its shaders set again.
  ASSERT_EQ(RecordedShaders::calls.size(), 2u);
  EXPECT_EQ(RecordedShaders::calls[1].count, 0u);
}

}  // namespace
