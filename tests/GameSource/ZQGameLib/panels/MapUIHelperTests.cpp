// The map helper's picture descriptions through the map table.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/navigation/AxMapLogic.h"
#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "GameSource/ZQGameLib/panels/AxMapUIHelper.h"
#include "GameSource/ZQGameLib/panels/ZQUIPanelMinMap.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "tests/GameSource/ZQGameLib/tables/StoredTables.h"
#include "tools/layout/MiniMapLayout.h"

// Reads a map's picture description from the ini file of its scene, whose name comes from the map
// table, and checks the conversion between world units and picture points built on such
// descriptions. Further tests cover the artist file named by a layer's logic file and the window
// names of the mini-map layout. The tests share state that outlives them: the helper's single
// instance with its one cached pair, the source of the current map logic and the current logic
// layer. The cache test therefore needs a helper that has not changed its picture yet, while the
// logic source and the layer are put back after use.
TEST(AxMapUIHelper, LoadsThePictureOfAMapThroughItsSceneName) {
  tabletest::StoredTables tables;
  auto w = tabletest::StoredTables::Writer<AxMapInfoTable>();
  const size_t r = w.AddRecord();
  w.PutI32(r, 0, 10);
  w.PutText(r, 16, "town");
  tables.Load<AxMapInfoTable>(w);
  const std::string text = "[MapImg2]\r\nMapImgName=inner.tga\r\nClipX=5\r\nOriginalSize=512\r\n";
  tabletest::PutFile(std::string(tabletest::kMapFolder) + "town\\town.ini", std::vector<uint8_t>(text.begin(), text.end()));
  const MapImageInfo info = AxMapUIHelper::Instance().LoadMapImageInfo(10, 2);
  EXPECT_EQ(info.MapImgName, "inner.tga");
  EXPECT_EQ(info.ClipX, 5.0f);
  EXPECT_EQ(info.OriginalSize, 512);
  EXPECT_EQ(AxMapUIHelper::ReadMapImageIni("town", 2).MapImgName, "inner.tga");
  EXPECT_EQ(AxMapUIHelper::Instance().LoadMapImageInfo(11, 2).MapImgName, "");
  tables.Remove<AxMapInfoTable>();
  EXPECT_EQ(AxMapUIHelper::Instance().LoadMapImageInfo(10, 2).MapImgName, "");
}

namespace {

// The helper's cache: nothing for the pair it holds (a fresh helper holds (0, 0)); picture 0
// reads "MapImg", 3 reads "MapImg3".
TEST(AxMapUIHelper, ChangeMapImageCachesThePairAndReadsItsSection) {
  tabletest::StoredTables tables;
  auto w = tabletest::StoredTables::Writer<AxMapInfoTable>();
  // Map 0 gets a record and a readable picture too, so the empty result for (0, 0) below can come
  // only from the cache, not from a failed lookup.
  for (int32_t id : {0, 10}) {
    const size_t r = w.AddRecord();
    w.PutI32(r, 0, id);
    w.PutText(r, 16, "river");
  }
  tables.Load<AxMapInfoTable>(w);
  const std::string text = "[MapImg]\r\nMapImgName=whole.tga\r\nClipW=99999999999\r\n[MapImg3]\r\nMapImgName=third.tga\r\n";
  tabletest::PutFile(std::string(tabletest::kMapFolder) + "river\\river.ini", std::vector<uint8_t>(text.begin(), text.end()));
  AxMapUIHelper& helper = AxMapUIHelper::Instance();
  // The instance is shared by the whole process, so these check that nothing before has changed
  // its picture; the steps below depend on it.
  ASSERT_EQ(helper.GetCachedMapId(), 0);
  ASSERT_EQ(helper.GetCachedPicture(), 0);
  helper.ChangeMapImage(0, 0);
  EXPECT_EQ(helper.GetCurrentInfo().MapImgName, "") << "the cached pair: nothing read";
  helper.ChangeMapImage(10, 3);
  EXPECT_EQ(helper.GetCurrentInfo().MapImgName, "third.tga");
  // The map stays the same and only the picture changes, which shows that both halves of the pair
  // are compared.
  helper.ChangeMapImage(10, 0);
  EXPECT_EQ(helper.GetCurrentInfo().MapImgName, "whole.tga");
  // 99999999999 less 23 times 4294967296 leaves 1215752191, which still fits a positive int32_t.
  EXPECT_EQ(helper.GetCurrentInfo().ClipW, float(int32_t(99999999999 % 4294967296))) << "wrapped as \"%d\" reads it";
  tables.Remove<AxMapInfoTable>();
  helper.ChangeMapImage(10, 0);
  EXPECT_EQ(helper.GetCurrentInfo().MapImgName, "whole.tga") << "cached";
  helper.ChangeMapImage(0, 0);
  // The pair differs from the cached (10, 0), so it is read again. With the table gone that fails,
  // and the old description is emptied, not kept.
  EXPECT_EQ(helper.GetCurrentInfo().MapImgName, "");
}

// A map logic of 104-unit cells as the current one.
class MapGeometryTest : public ::testing::Test {
protected:
  void SetUp() override {
    current = &logic;
    // The lambda reads the pointer at each call, so a test can take the logic away midway by
    // setting current to null.
    SetCurrentMapLogicSource([] { return current; });
  }
  void TearDown() override {
    // The source goes first, so nothing can ask for the logic while the fixture that holds it is
    // being destroyed.
    SetCurrentMapLogicSource(nullptr);
    current = nullptr;
  }
  static inline AxMapLogic* current = nullptr;
  AxMapLogic logic;
};

TEST_F(MapGeometryTest, TheWholeMapsCornersAndTheSquaresSize) {
  constexpr int32_t N = 64;
  const MapImageInfo whole{"", 0, 0, 512, 512, 512};
  const MapImageFrame frame = MakeMapImageFrame(whole, true, false, N, 512, 512);
  EXPECT_EQ(frame.squareSize, 512.0f);
  // The picture's y runs against the world's: world (0, 0) lies at the bottom left, (0, 512), and
  // the far corner at 64 * 104 = 6656 lies at the top right, (512, 0).
  const MapVec2 low = WorldToMapImage(0, 0, frame);
  const MapVec2 high = WorldToMapImage(N * 104, N * 104, frame);
  EXPECT_EQ(low.x, 0.0f);
  EXPECT_EQ(low.y, 512.0f);
  EXPECT_EQ(high.x, 512.0f);
  EXPECT_EQ(high.y, 0.0f);

  struct Case {
    const char* what;
    bool noRotate;
    float clipW, imageW;
    int32_t original;
    float S;
  };
  // The size is original * image width / clip width: 1000 * 512 / 256 = 2000. Turned, it is also
  // divided by 1.41078667. A clip of 0.0009 or less gives 1, a result of 1e11 is held at
  // INT32_MAX, and 3e38 / 0.002 overflows a float and falls back to 1.
  const Case sizes[] = {
      {"no clip", true, 0.0f, 512, 512, 1.0f},
      {"a negative clip", true, -5.0f, 512, 512, 1.0f},
      {"a tiny clip", false, 0.0009f, 512, 512, 1.0f},
      {"twice the clip", true, 256.0f, 512, 1000, 2000.0f},
      {"turned", false, 512.0f, 512, 1411, float(1411 / 1.41078667)},
      {"saturated", true, 1.0f, 1e6f, 100000, float(INT32_MAX)},
      {"not finite", true, 0.002f, 3e38f, 1000, 1.0f},
  };
  for (const Case& c : sizes) {
    const float S = MapSquareSize(c.noRotate, MapClip{0, 0, c.clipW, 0}, c.imageW, 0, c.original);
    EXPECT_FLOAT_EQ(S, c.S) << c.what;
  }
  // The second length over the first; a first length of zero gives 1 and no division.
  EXPECT_EQ(MapImageFit(0.0f, 300.0f), 1.0f);
  EXPECT_EQ(MapImageFit(150.0f, 300.0f), 2.0f);
}

// Cell centres go to picture points and come back, unturned, turned and flipped; flipping mirrors
// the point in the picture.
TEST_F(MapGeometryTest, RoundTripsLandOnCellCentres) {
  constexpr int32_t N = 64;
  const MapImageInfo clip{"", 100, 50, 300, 300, 1024};
  for (const bool noRotate : {true, false})
    for (const bool flip : {false, true}) {
      const MapImageFrame frame = MakeMapImageFrame(clip, noRotate, flip, N, 600, 500);
      MapImageFrame unflipped = frame;
      unflipped.flip = false;
      for (int32_t cy = 0; cy < N; cy += 7)
        for (int32_t cx = 0; cx < N; cx += 5) {
          // A point off the cell's centre, so the way back must snap to it: in cell 5, x goes in
          // as 550 and returns as 520 + 52 = 572.
          const int32_t wx = cx * 104 + 30, wy = cy * 104 + 80;
          const MapVec2 p = WorldToMapImage(wx, wy, frame);
          // Rounding to whole points shifts by half a point at most. Unturned, the square is 1024
          // * 600 / 300 = 2048 wide, 32 points a cell, so the rounded point stays in its cell.
          const MapVec2 w = MapImageToWorld(int32_t(std::lround(p.x)), int32_t(std::lround(p.y)), frame);
          EXPECT_NEAR(w.x, cx * 104 + 52, 0.01) << noRotate << flip << " " << cx << "," << cy;
          EXPECT_NEAR(w.y, cy * 104 + 52, 0.01) << noRotate << flip << " " << cx << "," << cy;
          if (flip) {
            const MapVec2 q = WorldToMapImage(wx, wy, unflipped);
            EXPECT_NEAR(p.x, 600 - q.x, 0.01);
            EXPECT_NEAR(p.y, 500 - q.y, 0.01);
          }
        }
    }
}

// Takes away one condition at a time and restores it before the next, so each zero has a single
// cause.
TEST_F(MapGeometryTest, WithoutALogicOrAScaleNothingIsPlaced) {
  MapImageFrame frame = MakeMapImageFrame(MapImageInfo{"", 0, 0, 512, 512, 512}, true, false, 64, 512, 400);
  frame.gridCells = 0;
  EXPECT_EQ(WorldToMapImage(500, 500, frame).x, 0.0f);
  EXPECT_EQ(MapImageToWorld(5, 5, frame).x, 0.0f);
  frame.gridCells = 64;
  frame.squareSize = 0.0f;
  EXPECT_EQ(WorldToMapImage(500, 500, frame).y, 0.0f);
  EXPECT_EQ(MapImageToWorld(5, 5, frame).y, 0.0f);
  current = nullptr;
  frame.squareSize = 512.0f;
  const MapVec2 plain = WorldToMapImage(500, 500, frame);
  EXPECT_EQ(plain.x, 0.0f);
  EXPECT_EQ(plain.y, 0.0f);
  frame.flip = true;
  // Flipping still applies to the zero point: mirrored in a picture of 512 by 400 it becomes the
  // far corner.
  const MapVec2 flipped = WorldToMapImage(500, 500, frame);
  EXPECT_EQ(flipped.x, 512.0f);
  EXPECT_EQ(flipped.y, 400.0f);
  frame.flip = false;
  // Without a logic there is no cell size, and the result is a fraction of the square: 128 / 512
  // and 256 / 512. The height of 400 plays no part.
  const MapVec2 fractions = MapImageToWorld(128, 256, frame);
  EXPECT_FLOAT_EQ(fractions.x, 0.25f);
  EXPECT_FLOAT_EQ(fractions.y, 0.5f);
}

// The designer file of the current layer names the artist file in its first 128 bytes.
TEST(MapLogicFiles, TheArtistNameEndsAtAZeroOrAt128BytesAndMustBeAPlainName) {
  tabletest::StoredTables tables;
  // The layer's number becomes the file name, so layer 2 reads "2.logic" in the scene's folder.
  SetCurrentLogicLayer(2);
  const std::string folder = std::string(tabletest::kMapFolder) + "town\\";
  EXPECT_EQ(GetMapDesignLogicPath("town"), folder + "2.logic");
  EXPECT_EQ(ReadMapArtLogicName("town"), "") << "missing";
  EXPECT_EQ(GetMapArtLogicPath("town"), "");
  struct Case {
    std::string bytes;
    std::string name;
  };
  // Explicit lengths keep the zero bytes, where a plain literal would end at the first. A file
  // shorter than 128 bytes is taken whole, and a name with a folder step in it is refused and
  // reads as empty.
  const Case cases[] = {
      {std::string("art.logic\0junk", 14) + std::string(200, 'x'), "art.logic"},
      {std::string(1, '\0') + "art.logic", ""},
      {std::string(128, 'a') + "LBGN", std::string(128, 'a')},
      {"art", "art"},
      {std::string("..\\secret.logic\0", 16), ""},
      {"", ""},
  };
  for (const Case& c : cases) {
    tabletest::PutFile(folder + "2.logic", std::vector<uint8_t>(c.bytes.begin(), c.bytes.end()));
    EXPECT_EQ(ReadMapArtLogicName("town"), c.name);
    // An empty name must give an empty path, not the bare folder.
    EXPECT_EQ(GetMapArtLogicPath("town"), c.name.empty() ? "" : folder + c.name);
  }
  // The layer is shared by the process, so it is set back for the tests that follow.
  SetCurrentLogicLayer(0);
}

}  // namespace

// The sample's mini-map layout holds every window the panel looks up (a missing one would show the
// data-file box in the sample run).
TEST(MiniMapLayout, HoldsEveryWindowThePanelFinds) {
  std::vector<std::string> names;
  for (const layoutmanifest::Control& c : layoutmanifest::Expand(minimaplayout::Manifest())) names.push_back(c.name);
  // Checks one way only: each name the panel looks up must be in the layout, while the layout may
  // hold others.
  for (const char* wanted : ZQUIPanelMinMap::kControlNames)
    EXPECT_NE(std::find(names.begin(), names.end(), wanted), names.end()) << wanted;
}
