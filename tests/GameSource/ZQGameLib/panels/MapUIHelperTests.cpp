// The map helper's picture descriptions through the map table.
#include <gtest/gtest.h>

#include "GameSource/ZQGameLib/panels/AxMapUIHelper.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "tests/GameSource/ZQGameLib/tables/StoredTables.h"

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
