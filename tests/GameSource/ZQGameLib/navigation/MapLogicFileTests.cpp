// The map's "NaviQuad.dat" cache and its logic files.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <tuple>

#include "GameSource/ZQGameLib/navigation/CNaviPath.h"
#include "tests/GameSource/ZQGameLib/navigation/NavigationTestSupport.h"
#include "engine/scene/GeSceneSky.h"
#include "engine/scene/GeSunLightFog.h"
#include "engine/scene/GeWeatherBoards.h"
#include "tools/map/EnvChunkWriter.h"
#include "tools/map/LogicFileWriter.h"

using namespace navitest;

namespace {
namespace fs = std::filesystem;

std::string MapDiskFolder(const std::string& map) { return tabletest::DiskRoot() + "/data/map/" + map; }

// The disk path of a file in the map's folder, matched without case; empty when absent.
std::string FindDiskFile(const std::string& map, const std::string& lowerName) {
  // With an error code a missing folder gives an empty listing instead of an exception, and the
  // function returns an empty path.
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(MapDiskFolder(map), ec)) {
    std::string name = entry.path().filename().string();
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // a plain char can hold.
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (name == lowerName) return entry.path().string();
  }
  return {};
}

// A file that cannot be opened comes back as no bytes, so callers check the path or the size
// first.
std::vector<uint8_t> ReadDisk(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void WriteDisk(const std::string& path, const std::vector<uint8_t>& bytes) {
  // Truncating matters for the damage cases: a shorter file must not keep the tail of the longer
  // one it replaces.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

uint32_t Get32(const std::vector<uint8_t>& b, size_t at) {
  // Little-endian. The top byte is widened to unsigned before the shift, because as an int a value
  // of 128 or more would move into the sign bit.
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}
void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// Serialises a region map so that two of them can be compared byte for byte, and so that a map can
// be looked for inside the cache file.
std::vector<uint8_t> RegionBlock(const CRegionMap& map) {
  std::vector<uint8_t> out;
  map.Write(out);
  return out;
}

// A 40-cell map with walls, a room and a gap, so that every layer has regions and portals.
TestGrid WalledGrid() {
  TestGrid grid(40);
  // The wall in column 20 stops at row 29, which leaves rows 30 to 39 as the gap joining both
  // halves.
  grid.Block(20, 0, 20, 29);
  grid.Block(5, 5, 12, 5);
  // The last argument sets the walking bit alone; a later test checks that such cells still count
  // as static.
  grid.Block(30, 30, 35, 31, 1);
  grid.Block(8, 25, 8, 25);
  return grid;
}

// Gives a test its own map folder, emptied first so that a cache from an earlier run cannot be
// read in place of a fresh build. Without makeFolder there is nowhere to create the cache file.
class NaviQuadScope {
public:
  explicit NaviQuadScope(const std::string& map, bool makeFolder = true) {
    tabletest::InstallTableServices();
    std::error_code ec;
    fs::remove_all(MapDiskFolder(map), ec);
    if (makeFolder) fs::create_directories(MapDiskFolder(map));
    SetCurrentMapFolderName(map);
  }
  // The folder name is global, so it is set back to kUncachedMap for whatever test follows.
  ~NaviQuadScope() { SetCurrentMapFolderName(kUncachedMap); }
};
}  // namespace

// The cache holds, for each of the five layers in turn, one bit per cell and then that layer's
// region block. The test walks the file with pos and finally requires that no byte is left over.
TEST(NaviQuad, TheFirstLoadWritesEachLayersBitmapAndTheSecondReadsIt) {
  NaviQuadScope scope("nq_round");
  const TestGrid grid = WalledGrid();
  AxMapLogic first;
  ASSERT_TRUE(first.LoadOrBuildNaviQuad(grid.Walk()));
  const std::string path = FindDiskFile("nq_round", "naviquad.dat");
  ASSERT_FALSE(path.empty());
  // No temporary file may remain beside the finished cache.
  EXPECT_TRUE(FindDiskFile("nq_round", "naviquad.dat.tmp").empty());
  const std::vector<uint8_t> bytes = ReadDisk(path);
  // 1600 cells take 200 bytes; adding 7 rounds up for grids whose cell count is not a multiple of
  // 8.
  const size_t cells = 40 * 40, bitmap = (cells + 7) / 8;
  size_t pos = 0;
  for (int layer = 0; layer < 5; ++layer) {
    ASSERT_LE(pos + bitmap, bytes.size());
    int notFree = 0;
    for (size_t c = 0; c < cells; ++c) {
      // The lowest bit comes first: cell (20, 3) is number 3 * 40 + 20 = 140, which is bit 4 of
      // byte 17.
      const bool bit = bytes[pos + c / 8] >> (c % 8) & 1;
      const uint8_t value = first.GetLayer(layer)[c];
      // A byte of 64 or more has a kind other than 0, so the bit covers walls and the clearance
      // cells around them alike.
      EXPECT_EQ(bit, value >= 64) << layer << " " << c;
      notFree += bit;
    }
    // Guards against a build that marked nothing, where the comparison above would pass with all
    // bits zero.
    EXPECT_GT(notFree, 0);
    pos += bitmap;
    const std::vector<uint8_t> block = RegionBlock(first.GetRegionMap(layer));
    // Checked before the comparison, which would otherwise read past the end of a short file.
    ASSERT_LE(pos + block.size(), bytes.size());
    EXPECT_TRUE(std::equal(block.begin(), block.end(), bytes.begin() + pos)) << layer;
    EXPECT_GT(first.GetRegionMap(layer).Portals().size(), 0u) << layer;
    pos += block.size();
  }
  EXPECT_EQ(pos, bytes.size());

  // One bit cannot carry kind and count, so every closed cell returns from the cache as 65, static
  // with a count of 1. Layers that were read and layers that were built therefore differ in their
  // bytes while agreeing on what is free.
  AxMapLogic second;
  ASSERT_TRUE(second.LoadOrBuildNaviQuad(grid.Walk()));
  for (int layer = 0; layer < 5; ++layer) {
    for (size_t c = 0; c < cells; ++c)
      ASSERT_EQ(second.GetLayer(layer)[c], first.GetLayer(layer)[c] >= 64 ? 65 : 0) << layer << " " << c;
    EXPECT_EQ(RegionBlock(second.GetRegionMap(layer)), RegionBlock(first.GetRegionMap(layer))) << layer;
    EXPECT_EQ(second.GetRegionMap(layer).GetLayer(), layer);
  }
  // Reading a good cache leaves the file as it was.
  EXPECT_EQ(ReadDisk(path), bytes);
}

// Each case spoils one thing in a good cache. The loader has to notice it, build the layers from
// the walk grid and write the cache anew, so the answer stays true and the file ends up equal to
// the good one.
TEST(NaviQuad, ACutOrInconsistentFileIsRebuilt) {
  NaviQuadScope scope("nq_bad");
  const TestGrid grid = WalledGrid();
  AxMapLogic built;
  ASSERT_TRUE(built.LoadOrBuildNaviQuad(grid.Walk()));
  const std::string path = FindDiskFile("nq_bad", "naviquad.dat");
  const std::vector<uint8_t> good = ReadDisk(path);
  // 40 x 40 cells at 8 to the byte.
  const size_t block0 = 200;  // after layer 0's bitmap
  const uint32_t regions = Get32(good, block0), portals = Get32(good, block0 + 4);
  // The offsets below point at the first region, portal and cell, so the grid must have produced
  // some; a second region also makes portals likely to matter.
  ASSERT_GT(regions, 1u);
  ASSERT_GT(portals, 0u);
  // A block is three 32-bit counts (regions, portals, cells), then 16 bytes per region, 12 per
  // portal and 4 per cell. A region starts with 16-bit width, height, x and y and has its first
  // portal at byte 8; a portal starts with its neighbour and its first cell.
  const size_t region0 = block0 + 12, portal0 = region0 + 16 * regions, cell0 = portal0 + 12 * portals;
  const struct {
    const char* name;
    // Damage that replaces a value keeps the file's length, so those cases can only be caught by
    // checking the values. The first-cell value 0xFFFFFFF0 is so high that adding a count of 16
    // would wrap in 32 bits.
    std::function<void(std::vector<uint8_t>&)> damage;
  } kCases[] = {
      {"empty", [](auto& b) { b.clear(); }},
      {"cut in a bitmap", [](auto& b) { b.resize(150); }},
      {"cut in the counts", [&](auto& b) { b.resize(block0 + 6); }},
      {"cut in the last block", [](auto& b) { b.resize(b.size() - 3); }},
      {"one byte more", [](auto& b) { b.push_back(0); }},
      {"region count beyond the bytes", [&](auto& b) { Put32(b, block0, 0x10000000); }},
      {"region past the grid", [&](auto& b) { b[region0 + 4] = 39; }},
      {"region of width 0", [&](auto& b) { b[region0] = 0, b[region0 + 1] = 0; }},
      {"portals past the portal list", [&](auto& b) { Put32(b, region0 + 8, portals); }},
      {"neighbour out of range", [&](auto& b) { Put32(b, portal0, regions); }},
      {"negative neighbour", [&](auto& b) { Put32(b, portal0, 0xFFFFFFFF); }},
      {"cells past the cell list", [&](auto& b) { Put32(b, portal0 + 4, 0xFFFFFFF0); }},
      {"cell outside the grid", [&](auto& b) { b[cell0] = 40; }},
      {"second cell's y outside the grid", [&](auto& b) { b[cell0 + 6] = 40, b[cell0 + 7] = 0; }},
      {"cell far outside the grid", [&](auto& b) { b[cell0 + 3] = 0xFF; }},
  };
  for (const auto& c : kCases) {
    // Every case starts from the good bytes, so damage does not add up.
    std::vector<uint8_t> bytes = good;
    c.damage(bytes);
    WriteDisk(path, bytes);
    AxMapLogic logic;
    EXPECT_TRUE(logic.LoadOrBuildNaviQuad(grid.Walk())) << c.name;
    EXPECT_EQ(ReadDisk(path), good) << c.name;
    for (int layer = 0; layer < 5; ++layer) {
      // The whole bytes are compared with the built layers, counts included. A layer taken from
      // the cache would hold 65 in its closed cells, so this also shows that a rebuild took place.
      EXPECT_TRUE(std::equal(logic.GetLayer(layer), logic.GetLayer(layer) + 1600, built.GetLayer(layer))) << c.name;
      EXPECT_EQ(RegionBlock(logic.GetRegionMap(layer)), RegionBlock(built.GetRegionMap(layer))) << c.name;
    }
  }
}

// The answer says whether the cache file is in place and not whether the map is usable: without a
// folder it is false, yet the grid, the layers and the regions are all there.
TEST(NaviQuad, WithoutAFileToCreateTheMapsAreBuiltInMemoryAndTheAnswerIsFalse) {
  NaviQuadScope scope("nq_nofolder", false);
  const TestGrid grid = WalledGrid();
  AxMapLogic logic;
  EXPECT_FALSE(logic.LoadOrBuildNaviQuad(grid.Walk()));
  EXPECT_EQ(logic.GetGridWidth(), 40);
  EXPECT_EQ(logic.GetWorldWidth(), 40 * 104);
  EXPECT_EQ(logic.GetLayerCell(0, 20, 3) >> 6, 1);
  EXPECT_EQ(logic.GetLayerCell(0, 31, 30) >> 6, 1);  // walking bit alone
  for (int layer = 0; layer < 5; ++layer) EXPECT_FALSE(logic.GetRegionMap(layer).Regions().empty());
  // A wall cell belongs to no region, so the lookup answers -1.
  EXPECT_EQ(logic.GetRegionMap(0).FindRegion(20, 3), -1);
  // Without grid bytes nothing is taken.
  EXPECT_FALSE(logic.LoadOrBuildNaviQuad(MapWalkGrid{}));
  // A grid with bytes but no width is refused as well, and after both refusals the 40-cell map
  // loaded before is still in place.
  EXPECT_FALSE(logic.LoadOrBuildNaviQuad(MapWalkGrid{grid.cells.data(), 0, 1.0f}));
  EXPECT_EQ(logic.GetGridWidth(), 40);
}

// ---- logic files

namespace {
constexpr char kMap[] = "lf";
// The 0 in the name is the current logic layer; with layer 3 the loader asks for 3.logic instead.
constexpr char kDesignerPath[] = "Data\\Map\\lf\\0.logic";
constexpr char kArtistPath[] = "Data\\Map\\lf\\art.lgc";
// The captions of the loader's message boxes, compared exactly. They say that the designers'
// client logic data was not found, that the logic file read is outdated or in the wrong format,
// and that the artists' client logic data was not found.
constexpr char kNoDesigner[] = "找不到策划导出的客户端逻辑数据";
constexpr char kBadDesigner[] = "读取的logic文件为老版本或格式不对";
constexpr char kNoArtist[] = "找不到美术导出的客户端逻辑数据";

// Different numbers in every field, and one circle beside one rectangle, so that a field read from
// the wrong place shows up in the tests of the loaded values.
LogicPayload AreaMusicPayload() {
  return SoundChunkWriter()
      .Point("sound", 10, 20, 30)
      .Zone("zone a", true, false, 100, 200, 7)
      .Zone("zone b", false, true, 300, 400, 8, 6)
      .Build();
}
// A count and then records of 96 bytes, the id and 92 more. Filling with 1 makes every 32-bit
// field of region 501 read as 0x01010101, which the region test relies on.
LogicPayload ClientRegionPayload() {
  LogicPayload p;
  p.U32(2).U32(501).Fill(92, 1).U32(502).Fill(92, 2);
  return p;
}
// 72 bytes for 3 records, 24 bytes each.
LogicPayload UserRegionPayload() { return LogicPayload().U32(3).Fill(72, 5); }
constexpr float kIdentity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
// One path of mode 1 from (1, 2, 3) to (1, 2, 7) at speed 2, with the actions {1, 2} and {3, 4} on
// its key and {11, 12} for the start.
LogicPayload MapModelPayload() {
  const float start[3] = {1.0f, 2.0f, 3.0f};
  return PathListWriter()
      .Path("tree.nif", 4, start, kIdentity, 1, {{1.0f, 2.0f, 7.0f, 2, 0.5f, {{1, 2}, {3, 4}}}}, {{11, 12}})
      .Build();
}
LogicPayload SkyPayload() { return LogicPayload().Name("sky.nif").F32(1).F32(2).F32(3).F32(4).F32(5).F32(6); }
// One setting of 72 bytes that begins with the direction (3, 0, 4), whose length is 5 and so
// normalises to round numbers. The grid at the end has side 2 and therefore 4 cell bytes.
LogicPayload SunFogPayload() {
  LogicPayload p;
  p.U32(1).F32(3.0f).F32(0.0f).F32(4.0f).Fill(60, 0).U32(99).U32(2).Fill(4, 7);
  return p;
}
LogicPayload WeatherPayload() {
  LogicPayload p;
  for (int i = 0; i < 9; ++i) p.F32(static_cast<float>(i));
  return p.Name("rain");
}
LogicPayload BrightnessPayload(float v) { return LogicPayload().F32(v); }

// The unknown chunk "ABCD" stands between known ones on purpose: it must be skipped by its length
// for the region chunks after it to be found.
std::vector<uint8_t> FullDesigner(const std::string& artist = "art.lgc") {
  return LogicFileWriter::Designer(artist)
      .Chunk(logicfile::kAreaMusic, AreaMusicPayload())
      .Chunk("ABCD", LogicPayload().Fill(13, 0xEE))
      .Chunk(logicfile::kClientRegions, ClientRegionPayload())
      .Chunk(logicfile::kUserRegions, UserRegionPayload())
      .End()
      .Bytes();
}
// Brightness is the last chunk before the end mark, which the test of cut files uses to tell
// whether a load got to the end. The HDR chunk has no letter in Objects.
std::vector<uint8_t> FullArtist() {
  return LogicFileWriter::Artist()
      .Chunk(logicfile::kMapModels, MapModelPayload())
      .Chunk(logicfile::kSky1, SkyPayload())
      .Chunk(logicfile::kSunFog, SunFogPayload())
      .Chunk(logicfile::kFullScreenBump, LogicPayload().F32(0.5f).F32(2.0f).Name("bump.dds"))
      .Chunk(logicfile::kHdr, LogicPayload().F32(1).F32(2).F32(3).F32(4))
      .Chunk(logicfile::kWeather, WeatherPayload())
      .Chunk(logicfile::kBrightness, BrightnessPayload(0.75f))
      .End()
      .Bytes();
}

// Which environment objects a load left, as letters: m music, c client regions, u user regions,
// r map models, s sky, f sun and fog, w weather, b brightness, x full-screen bump.
std::string Objects(const AxMapLogic& l) {
  std::string s;
  if (l.GetAreaMusic()) s += 'm';
  if (l.GetClientRegions()) s += 'c';
  if (l.GetUserRegions()) s += 'u';
  if (!l.GetMapModelPaths().empty()) s += 'r';
  if (l.GetSky()) s += 's';
  if (l.GetSunFog()) s += 'f';
  if (l.GetWeather()) s += 'w';
  if (l.GetBrightness()) s += 'b';
  // The bump settings are held by value, so their active flag has to tell what a null pointer
  // tells for the other objects.
  if (l.GetFullScreenBump().active) s += 'x';
  return s;
}

// Joins the recorded boxes in the order shown, each as caption|text; so one comparison checks
// their number, order and wording.
std::string Captions() {
  std::string s;
  for (const auto& box : platform::test::MessageBoxes()) s += box.caption + "|" + box.text + ";";
  return s;
}

// The member order matters: the table services must exist before BuildLogic runs in the last
// initialiser, and it also needs the grid. Destruction goes the other way, with the logic first.
struct LogicScope {
  tabletest::TableScope tables;
  TestGrid grid{16};
  std::unique_ptr<AxMapLogic> logic = BuildLogic(grid);
};
}  // namespace

// The designer file names the artist file, so a failure in the first also keeps the second from
// being loaded. Each case gives the boxes shown and the objects left, for files that are absent,
// damaged or merely unusual.
TEST(MapLogicFiles, DesignerAndArtistFilesToBoxesAndObjects) {
  const auto artistWithMagic = [](const char* magic) {
    std::vector<uint8_t> b = FullArtist();
    std::memcpy(b.data(), magic, 4);
    return b;
  };
  std::vector<uint8_t> badDesigner = FullDesigner();
  // Byte 131 belongs to the designer file's magic; the artist file has its magic in the first four
  // bytes.
  badDesigner[131] = 'X';
  // The region chunk claims 1000 records and brings the bytes of one. Its reader fails, which ends
  // the load: the music read before it stays, while the user regions and the artist file are never
  // reached, and no box appears.
  const std::vector<uint8_t> failingDesigner = LogicFileWriter::Designer("art.lgc")
                                                   .Chunk(logicfile::kAreaMusic, AreaMusicPayload())
                                                   .Chunk(logicfile::kClientRegions, LogicPayload().U32(1000).Fill(96, 0))
                                                   .Chunk(logicfile::kUserRegions, UserRegionPayload())
                                                   .End()
                                                   .Bytes();
  // A repeated brightness chunk ends the artist file. Sky and the first brightness are kept, and
  // the weather behind the second one is not read.
  const std::vector<uint8_t> twoBrightness = LogicFileWriter::Artist()
                                                 .Chunk(logicfile::kSky1, SkyPayload())
                                                 .Chunk(logicfile::kBrightness, BrightnessPayload(0.25f))
                                                 .Chunk(logicfile::kBrightness, BrightnessPayload(0.5f))
                                                 .Chunk(logicfile::kWeather, WeatherPayload())
                                                 .End()
                                                 .Bytes();
  // Readers that take less than their length, and a last chunk longer than the file.
  const std::vector<uint8_t> paddedArtist = LogicFileWriter::Artist()
                                                .Chunk(logicfile::kBrightness, BrightnessPayload(0.5f).Fill(40, 0xAB))
                                                .Chunk("ZZZZ", LogicPayload().Fill(3, 0))
                                                .Chunk(logicfile::kSky1, SkyPayload().Fill(9, 0))
                                                .Chunk(logicfile::kWeather, WeatherPayload(), 100000)
                                                .Bytes();
  // When the file is named but absent the box shows the path that was tried; with an empty name
  // the text is empty.
  const std::string noArtist = std::string(kNoArtist) + "|" + kArtistPath + ";";
  // An empty optional means that the file is not put in place. A missing designer file raises two
  // boxes, the second with no path, whereas an artist file with a wrong magic raises none.
  const struct {
    const char* name;
    std::optional<std::vector<uint8_t>> designer, artist;
    std::string boxes, objects;
  } kCases[] = {
      {"both files", FullDesigner(), FullArtist(), "", "mcursfwbx"},
      {"no designer file", std::nullopt, FullArtist(), std::string(kNoDesigner) + "|" + kDesignerPath + ";" + kNoArtist + "|;", ""},
      {"designer magic wrong", badDesigner, FullArtist(), std::string(kBadDesigner) + "|" + kDesignerPath + ";", ""},
      {"empty artist name", FullDesigner(""), FullArtist(), std::string(kNoArtist) + "|;", "mcu"},
      {"no artist file", FullDesigner(), std::nullopt, noArtist, "mcu"},
      {"artist magic wrong", FullDesigner(), artistWithMagic("LBGX"), "", "mcu"},
      {"artist name climbing out", FullDesigner("..\\x.lgc"), FullArtist(), std::string(kNoArtist) + "|Data\\Map\\lf\\..\\x.lgc;", "mcu"},
      {"artist name with a colon", FullDesigner("c:art.lgc"), FullArtist(), std::string(kNoArtist) + "|Data\\Map\\lf\\c:art.lgc;", "mcu"},
      {"a designer reader fails", failingDesigner, FullArtist(), "", "m"},
      {"a second brightness", FullDesigner(), twoBrightness, "", "mcusb"},
      {"short readers, unknown tags, no end", FullDesigner(), paddedArtist, "", "mcuswb"},
  };
  for (const auto& c : kCases) {
    // A new scope for every case, so that neither files nor loaded objects carry over from the one
    // before.
    LogicScope s;
    if (c.designer) tabletest::PutFile(kDesignerPath, *c.designer);
    if (c.artist) tabletest::PutFile(kArtistPath, *c.artist);
    // A real file where the name "..\\x.lgc" would lead. The case expects no artist objects, so it
    // shows that the name is refused and not just that nothing was found there.
    if (c.artist) tabletest::PutFile("Data\\Map\\x.lgc", *c.artist);
    s.logic->LoadLogicFile(kMap);
    EXPECT_EQ(Captions(), c.boxes) << c.name;
    EXPECT_EQ(Objects(*s.logic), c.objects) << c.name;
  }
}

TEST(MapLogicFiles, ChunkPayloadsKeepTheirFields) {
  LogicScope s;
  tabletest::PutFile(kDesignerPath, FullDesigner());
  tabletest::PutFile(kArtistPath, FullArtist());
  s.logic->LoadLogicFile(kMap);
  // Everything must have loaded before the pointers below are followed.
  ASSERT_EQ(Objects(*s.logic), "mcursfwbx");
  const AreaMusic& music = *s.logic->GetAreaMusic();
  ASSERT_EQ(music.Zones().size(), 2u);
  const SoundZone& b = *music.Zones()[1];
  EXPECT_EQ(b.name, "zone b");
  EXPECT_EQ(std::make_tuple(b.circle, b.ambient, b.x, b.y, b.size, b.height), std::make_tuple(false, true, 300, 400, 8, 6));
  EXPECT_TRUE(music.Zones()[0]->circle);
  ASSERT_EQ(music.PointSounds().size(), 1u);
  const MapPointSound& point = *music.PointSounds()[0];
  // No scene map: the ground height is 0; cells of 100 units.
  EXPECT_EQ(std::make_tuple(point.name, point.x, point.y, point.z, point.soundId, point.cellX, point.cellY),
            std::make_tuple(std::string("sound"), 10, 20, 0, -1, 0, 0));
  EXPECT_FLOAT_EQ(music.GetCellSize(), 100.0f);
  EXPECT_EQ(music.GetCellCount(), 17);  // 16 * 104 / 100, rounded
  ASSERT_NE(s.logic->FindRegion(502), nullptr);
  // Byte 95 is the last of the 96-byte record, so the record was stored whole, with its id in
  // front.
  EXPECT_EQ(s.logic->FindRegion(502)->bytes[95], 2);
  EXPECT_EQ(s.logic->FindRegion(503), nullptr);
  // Region 501 is a circle (shape byte 1) of radius 0x01010101 round (0x01010101, 0x01010101) with
  // that priority; 502's shape 2 holds nothing. The answer is true wherever the point lies.
  int32_t priority = 5;
  // The priority starts at 5 so that both answers can be seen to overwrite it: the region's own
  // value inside, -1 where no region holds the point.
  EXPECT_TRUE(s.logic->RegionPriorityAt(0x01010101, 0x01010101, &priority));
  EXPECT_EQ(priority, 0x01010101);
  EXPECT_TRUE(s.logic->RegionPriorityAt(0, 0, &priority));
  EXPECT_EQ(priority, -1);
  EXPECT_EQ(s.logic->FindTeleportNear(0, 0), 0);
  EXPECT_EQ(s.logic->GetUserRegions()->Records().size(), 3u);
  ASSERT_EQ(s.logic->GetMapModelPaths().size(), 1u);
  const MapModelPath& path = *s.logic->GetMapModelPaths()[0];
  EXPECT_EQ(path.name, "tree.nif");
  EXPECT_EQ(path.appearanceId, 4);
  EXPECT_FLOAT_EQ(path.startPos.z, 3.0f);
  EXPECT_FLOAT_EQ(path.scaleValue, 2.5f);
  EXPECT_EQ(path.extraValues[2], 6);
  EXPECT_EQ(path.mode, 1);
  EXPECT_EQ(path.startActions, (WeightedActions{{11, 12}}));
  // The start key, then the file's key 4 units up at 2 units a second: 2000 ms.
  ASSERT_EQ(path.keys.size(), 2u);
  // The start key is not in the file; it takes the path's start position and start actions.
  EXPECT_EQ(path.keys[0].actions, (WeightedActions{{11, 12}}));
  EXPECT_EQ(path.keys[1].time, 2000u);
  EXPECT_EQ(path.keys[1].actions, (WeightedActions{{1, 2}, {3, 4}}));
  // The sky payload's fourth number is 4, and the object gives its inverse.
  EXPECT_FLOAT_EQ(s.logic->GetSky()->GetMaxHeightInverse(), 0.25f);
  EXPECT_EQ(s.logic->GetSky()->GetEffectName(), "sky.nif");
  // The file's (3, 0, 4) is divided by its length 5 and turned round, giving (-0.6, 0, -0.8).
  const float* sun = s.logic->GetSunDirection();
  EXPECT_FLOAT_EQ(sun[0], -0.6f);
  EXPECT_FLOAT_EQ(sun[2], -0.8f);
  EXPECT_EQ(s.logic->GetSunFog()->GetGridSide(), 2u);
  EXPECT_EQ(s.logic->GetWeather()->GetEffectName(), "rain");
  EXPECT_FLOAT_EQ(s.logic->GetBrightness()->GetBrightness(), 0.75f);
  EXPECT_EQ(s.logic->GetFullScreenBump().effectName, "bump.dds");
  EXPECT_FLOAT_EQ(s.logic->GetFullScreenBump().parameters[1], 2.0f);
  const float colours[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  // Index 8 is the last of the nine values, so reading it back shows that the whole array went
  // through.
  s.logic->SetSunFogColours(colours);
  float back[9] = {};
  s.logic->GetSunFogColours(back);
  EXPECT_FLOAT_EQ(back[8], 9.0f);
}

TEST(MapLogicFiles, AReloadReplacesEveryObjectAndTheLayerNamesTheFile) {
  LogicScope s;
  tabletest::PutFile(kDesignerPath, FullDesigner());
  tabletest::PutFile(kArtistPath, FullArtist());
  s.logic->LoadLogicFile(kMap);
  ASSERT_EQ(Objects(*s.logic), "mcursfwbx");
  const AreaMusic* before = s.logic->GetAreaMusic();
  (void)before;
  // The layer is global and picks the file name, so it is set just for this load and put back to 0
  // straight after.
  SetCurrentLogicLayer(3);
  tabletest::PutFile("Data\\Map\\lf\\3.logic",
                     LogicFileWriter::Designer("art3").Chunk(logicfile::kUserRegions, LogicPayload().U32(1).Fill(24, 0)).End().Bytes());
  tabletest::PutFile("Data\\Map\\lf\\art3", LogicFileWriter::Artist().Chunk(logicfile::kFullScreenBump, LogicPayload().F32(0).F32(0).Name("")).End().Bytes());
  s.logic->LoadLogicFile(kMap);
  SetCurrentLogicLayer(0);
  EXPECT_EQ(Captions(), "");
  // The second pair of files brings user regions and no other object with a letter here, so any
  // further letter would be left over from the first load.
  EXPECT_EQ(Objects(*s.logic), "u");
  EXPECT_EQ(s.logic->GetUserRegions()->Records().size(), 1u);
  // Without a sun and fog object the fixed direction (-1, -1, 0.6), normalised.
  const float* sun = s.logic->GetSunDirection();
  // The squares add up to 1 + 1 + 0.36 = 2.36, which makes the direction about (-0.651, -0.651,
  // 0.391).
  EXPECT_NEAR(sun[0], -1.0f / std::sqrt(2.36f), 1e-6);
  EXPECT_NEAR(sun[2], 0.6f / std::sqrt(2.36f), 1e-6);
  s.logic->UnloadMap();
  EXPECT_EQ(Objects(*s.logic), "");
}

TEST(MapLogicFiles, NothingIsReadBeforeAMapAndEveryCutFileIsSafe) {
  tabletest::TableScope tables;
  tabletest::PutFile(kDesignerPath, FullDesigner());
  tabletest::PutFile(kArtistPath, FullArtist());
  {
    // No grid has been loaded into this one, so LoadLogicFile returns without reading a file or
    // showing a box, though both files are there.
    AxMapLogic noMap;
    noMap.LoadLogicFile(kMap);
    EXPECT_EQ(Captions(), "");
    EXPECT_EQ(Objects(noMap), "");
  }
  TestGrid grid(16);
  auto logic = BuildLogic(grid);
  const std::vector<uint8_t> designer = FullDesigner(), artist = FullArtist();
  // Every length from empty to one byte short. Nothing is compared in this loop; it has only to
  // come through without a crash, reusing one logic so that each load also replaces the remains of
  // the last.
  for (size_t cut = 0; cut < designer.size(); ++cut) {
    tabletest::PutFile(kDesignerPath, std::vector<uint8_t>(designer.begin(), designer.begin() + cut));
    logic->LoadLogicFile(kMap);
  }
  // The artist file is reached only through the designer file, so the whole one goes back before
  // the second loop.
  tabletest::PutFile(kDesignerPath, designer);
  for (size_t cut = 0; cut < artist.size(); ++cut) {
    tabletest::PutFile(kArtistPath, std::vector<uint8_t>(artist.begin(), artist.begin() + cut));
    logic->LoadLogicFile(kMap);
    // Objects are whole or absent: the brightness comes last.
    EXPECT_EQ(logic->GetBrightness() != nullptr, cut >= artist.size() - 4) << cut;
  }
  // The cut files leave message boxes behind, which would otherwise turn up in the captions of a
  // later test.
  platform::test::ClearMessageBoxes();
}

// A list chunk that ends early keeps the records read whole and drops the broken one. Neither kind
// of chunk counts this as a failure that loses what came before.
TEST(MapLogicFiles, PathListsAndSoundChunksCutShortKeepOnlyWholeRecords) {
  LogicScope s;
  const float start[3] = {0.0f, 0.0f, 0.0f};
  const LogicPayload paths = PathListWriter()
                                 .Path("a", 1, start, kIdentity, 0, {{10.0f, 0.0f, 0.0f, 10}})
                                 .Path("b", 2, start, kIdentity, 0, {{0.0f, 10.0f, 0.0f, 5, 1.0f, {{1, 1}}}})
                                 .Build();
  const LogicPayload sounds = SoundChunkWriter().Point("p1", 1, 1).Point("p2", 2, 2).Zone("z", true, false, 0, 0, 5).Build();
  tabletest::PutFile(kDesignerPath, FullDesigner());
  // Cut inside the second path or the second point sound: the first stays, nothing half-read.
  const std::vector<uint8_t>& pathBytes = paths.Bytes();
  // The count takes 4 bytes and path "a" 240: a name of 128, 22 values of 4 and one key of 24
  // without actions. The second path therefore starts at byte 244.
  const size_t secondPath = 4 + 128 + 4 * 22 + 24;
  // The cuts fall in the last action of path "b", in its name, and in the fixed fields after the
  // name.
  for (size_t cut : {pathBytes.size() - 1, secondPath + 5, secondPath + 200}) {
    LogicPayload cutPayload;
    cutPayload.Append(std::vector<uint8_t>(pathBytes.begin(), pathBytes.begin() + cut));
    tabletest::PutFile(kArtistPath, LogicFileWriter::Artist().Chunk(logicfile::kMapModels, cutPayload).End().Bytes());
    s.logic->LoadLogicFile(kMap);
    ASSERT_EQ(s.logic->GetMapModelPaths().size(), 1u) << cut;
    EXPECT_EQ(s.logic->GetMapModelPaths()[0]->name, "a");
  }
  // A count past the bytes reads the whole records there are.
  std::vector<uint8_t> counted = pathBytes;
  // Changes the low byte of the count, so the chunk promises 200 paths and holds 2.
  counted[0] = 200;
  tabletest::PutFile(kArtistPath, LogicFileWriter::Artist().Chunk(logicfile::kMapModels, LogicPayload().Append(counted)).End().Bytes());
  s.logic->LoadLogicFile(kMap);
  EXPECT_EQ(s.logic->GetMapModelPaths().size(), 2u);

  const std::vector<uint8_t>& soundBytes = sounds.Bytes();
  // Point sounds take 144 bytes each, so both end at 4 + 288 = 292. The cuts fall inside the
  // second point, just after both points, and one byte before the end of the zone.
  for (size_t cut : {size_t{4 + 144 + 100}, size_t{4 + 288 + 2}, soundBytes.size() - 1}) {
    // The chunk's own length is that of the cut payload, so the file around it is intact and the
    // user regions that follow can be found.
    tabletest::PutFile(kDesignerPath, LogicFileWriter::Designer("art.lgc")
                                          .Chunk(logicfile::kAreaMusic, LogicPayload().Append(std::vector<uint8_t>(soundBytes.begin(), soundBytes.begin() + cut)))
                                          .Chunk(logicfile::kUserRegions, UserRegionPayload())
                                          .End()
                                          .Bytes());
    s.logic->LoadLogicFile(kMap);
    ASSERT_NE(s.logic->GetAreaMusic(), nullptr) << cut;
    EXPECT_EQ(s.logic->GetAreaMusic()->PointSounds().size(), cut < 4 + 288 ? 1u : 2u) << cut;
    EXPECT_TRUE(s.logic->GetAreaMusic()->Zones().empty()) << cut;
    EXPECT_NE(s.logic->GetUserRegions(), nullptr) << "the chunks after it are read";
  }
  platform::test::ClearMessageBoxes();
}

TEST(MapLogicFiles, EnvironmentChunksBecomeTheSceneMapsEnvironmentWhileLoaded) {
  LogicScope s;
  tabletest::PutFile(kDesignerPath, FullDesigner());
  tabletest::PutFile(kArtistPath, FullArtist());
  s.logic->LoadLogicFile(kMap);
  // Loading makes the logic itself the current environment, a global pointer that UnloadMap has to
  // clear so that it does not outlive the map's data.
  EXPECT_EQ(GetCurrentMapEnvironment(), s.logic.get());
  EXPECT_FLOAT_EQ(s.logic->GetLightDirection().x, -0.6f);
  const float colours[9] = {0, 0, 1, 2, 2, 2, 3, 3, 3};
  s.logic->SetSunFogColours(colours);
  // Index 6 is the first of the last three values passed in.
  EXPECT_FLOAT_EQ(s.logic->GetSunFog()->GetCurrent().values[6], 3.0f) << "into the current setting";
  s.logic->UnloadMap();
  EXPECT_EQ(GetCurrentMapEnvironment(), nullptr);

  // "SLFG" without settings fails its reader, which ends the artist file: "BRIT" after it is not read.
  const std::vector<uint8_t> noSettings = LogicFileWriter::Artist()
                                              .Chunk(logicfile::kSunFog, LogicPayload().Append(EnvChunkWriter::SunFog({}, 1, {0}).Bytes()))
                                              .Chunk(logicfile::kBrightness, BrightnessPayload(0.5f))
                                              .End()
                                              .Bytes();
  tabletest::PutFile(kArtistPath, noSettings);
  s.logic->LoadLogicFile(kMap);
  EXPECT_EQ(s.logic->GetSunFog(), nullptr);
  EXPECT_EQ(s.logic->GetBrightness(), nullptr);
  // The load before this one was unloaded, and this one left neither sun and fog nor brightness,
  // so there is still no current environment.
  EXPECT_EQ(GetCurrentMapEnvironment(), nullptr);
  platform::test::ClearMessageBoxes();
}

// A cache whose regions disagree with themselves: the left half lists a portal to the right half,
// which lists none back, across a wall the cells cannot pass. A short search falls back to the
// regions and ends, without a half-made plan, whichever way it runs.
TEST(NaviQuad, AOneWayPortalEndsTheRegionFallbackWithNoPath) {
  NaviQuadScope scope("nq_oneway");
  constexpr int32_t kN = 32;
  TestGrid grid(kN);
  // Column 16 is closed over the full height, so no walk on cells gets from one half to the other.
  grid.Block(16, 0, 16, kN - 1);
  std::vector<uint8_t> bytes;
  // Little-endian writers, matching the byte order of the cache.
  auto put16 = [&](uint32_t v) { bytes.push_back(static_cast<uint8_t>(v)), bytes.push_back(static_cast<uint8_t>(v >> 8)); };
  auto put32 = [&](uint32_t v) { put16(v & 0xFFFF), put16(v >> 16); };
  for (int layer = 0; layer < 5; ++layer) {
    // A row of 32 cells is 4 bytes, and the third covers columns 16 to 23, so its lowest bit alone
    // closes column 16. The other layers are closed completely and have no regions.
    for (int32_t i = 0; i < kN * kN / 8; ++i) bytes.push_back(layer == 0 ? (i % 4 == 2 ? 1 : 0) : 0xFF);
    if (layer != 0) {
      put32(0), put32(0), put32(0);
      continue;
    }
    // Two regions, one portal and two cells, in the order of the counts in a region block.
    put32(2), put32(1), put32(2);
    for (uint32_t v : {16u, 32u, 0u, 0u}) put16(v);  // left: x 0-15, portal 0
    // The region's first portal is number 0 and it has one.
    put32(0), put16(1), put16(0);
    for (uint32_t v : {15u, 32u, 17u, 0u}) put16(v);  // right: x 17-31, no portal
    // The first portal is 1, the end of the list, with a count of 0. Every index is in range, so
    // the loader's checks accept the block although the two regions contradict each other.
    put32(1), put16(0), put16(0);
    put32(1), put32(0), put16(0), put16(2);  // to the right, cells (17, 2) and (17, 3)
    put16(17), put16(2), put16(17), put16(3);
  }
  fs::create_directories(MapDiskFolder("nq_oneway"));
  WriteDisk(MapDiskFolder("nq_oneway") + "/NaviQuad.dat", bytes);
  AxMapLogic logic;
  ASSERT_TRUE(logic.LoadOrBuildNaviQuad(grid.Walk()));
  ASSERT_EQ(logic.GetRegionMap(0).Regions().size(), 2u);
  // Makes sure that the wall came through from the cache and closes the way in the pass mode used
  // below.
  ASSERT_FALSE(logic.IsCellPassableInMode(0, 16, 2, 1));
  const struct {
    const char* why;
    MapPoint start, goal;
  } kCases[] = {
      {"the region route found, its walk back refused", Centre(2, 2), Centre(28, 2)},
      {"no region route", Centre(28, 2), Centre(2, 2)},
  };
  for (const auto& c : kCases) {
    CNaviPath path;
    // Both directions must end with the same answer. From the left the portal leads to the goal's
    // region, but the way back from there finds no portal; from the right there is none to begin
    // with.
    EXPECT_EQ(logic.FindPathPoints(path, c.start, c.goal, 1), 4) << c.why;
    // No portal points may stay in the path, or ContinuePortalPath would go on along a route that
    // was never completed.
    EXPECT_TRUE(path.PortalPoints().empty()) << c.why;
    EXPECT_FALSE(logic.ContinuePortalPath(path)) << c.why;
  }
}
