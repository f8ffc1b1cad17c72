// The search text helpers, the general pinyin table's file and the map picture descriptions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameSource/ZQGameLib/navigation/GbkSearchText.h"
#include "GameSource/ZQGameLib/navigation/MapImageIni.h"
#include "GameSource/ZQGameLib/navigation/PinYinTable.h"
#include "tests/GameSource/ZQGameLib/tables/TableTestSupport.h"

TEST(NormaliseSearchText, WholeCharactersAsciiFoldingOnly) {
  const struct {
    std::string in, out;
  } kCases[] = {
      {"\xA3\xC1\xA3\xE2\xA3\xB1", "ab1"},             // full-width capitals, small letters, digits
      {"A B\xA1\xA1" "c", "abc"},                       // blanks and the full-width blank go
      {"\xA1\xA3", "."},                                // the ideographic full stop
      {"\xA1\xA2", "\xA1\xA2"},                         // other 0xA1 characters stay whole
      {"\xA3\xA0", "\xA3\xA0"},                         // 0xA3 before a trail below 0xA1 stays whole
      {"\xA3\x41", "\xA3\x41"},                         // and its trail 'A' is not folded
      {"\x81\x41\x95\x5A", "\x81\x41\x95\x5A"},         // leads 0x81-0xA0 take their trail
      {"\xA2\xA1", "\xA2\xA1"},
      {"\xC4\xAB" "AB", "\xC4\xAB" "ab"},
      {" ", ""},
      {"Q", "q"},
      {"\xC4", "\xC4"},                                 // a lone last lead stays alone
      {"x\xA3", "x\xA3"},
      {"", ""},
  };
  for (const auto& c : kCases) {
    std::string text = c.in;
    NormaliseSearchText(text);
    EXPECT_EQ(text, c.out) << c.in;
  }
  std::string limit(1024, 'A');
  limit[5] = ' ';
  std::string same = limit;
  NormaliseSearchText(same);
  EXPECT_EQ(same, limit);  // 1024 bytes: unchanged
  std::string below(1023, 'A');
  NormaliseSearchText(below);
  EXPECT_EQ(below, std::string(1023, 'a'));
}

TEST(SplitGbkCodes, WholeCharactersWithinTheLength) {
  const struct {
    std::string text;
    size_t length;
    std::vector<uint16_t> codes;
  } kCases[] = {
      {"\xCC\xFA" "a\x81\x41", 5, {0xCCFA, 'a', 0x8141}},
      {"\xCC\xFA\xBD", 3, {0xCCFA, 0xBD}},  // a lone last lead is a code of its own
      {"\xCC\xFA", 1, {0xCC}},              // nothing past the length is read
      {"\x80\x41\xFF\xFE", 4, {0x80, 0x41, 0xFF, 0xFE}},
      {"\xFE\x7F", 2, {0xFE, 0x7F}},        // 0x7F is no trail byte
      {"", 0, {}},
  };
  for (const auto& c : kCases) {
    std::vector<uint16_t> codes(c.length + 1, 0xEEEE);
    const size_t n = SplitGbkCodes(c.text.data(), c.length, codes.data());
    codes.resize(n);
    EXPECT_EQ(codes, c.codes) << c.text;
  }
  EXPECT_EQ(SplitGbkCodes(nullptr, 3, nullptr), 0u);
}

TEST(PinYinTable, KeepsTheFilesBytesAndIsTheCurrentInstanceWhileItLives) {
  tabletest::TableScope scope;
  PinYinTable::ReleaseInstance();
  {
    PinYinTable missing;
    EXPECT_EQ(PinYinTable::GetInstance(), &missing);
    EXPECT_EQ(missing.GetSize(), 0);
    EXPECT_FALSE(missing.Load());
  }
  EXPECT_EQ(PinYinTable::GetInstance(), nullptr);
  tabletest::PutFile(std::string(tabletest::kConfigFolder) + "PinYin.Tab", {1, 2, 3});
  PinYinTable& table = PinYinTable::CreateInstance();
  EXPECT_EQ(&PinYinTable::CreateInstance(), &table);
  ASSERT_EQ(table.GetSize(), 3);
  EXPECT_EQ(table.GetData()[2], 3);
  tabletest::PutFile(std::string(tabletest::kConfigFolder) + "PinYin.Tab", {});
  EXPECT_TRUE(table.Load());
  EXPECT_EQ(table.GetSize(), 0);
  EXPECT_EQ(table.GetData(), nullptr);
  PinYinTable::ReleaseInstance();
  EXPECT_EQ(PinYinTable::GetInstance(), nullptr);
}

TEST(MapImageIni, SectionsPerPictureAndIntegerClips) {
  tabletest::TableScope scope;
  const std::string text =
      "[MapImg]\r\nMapImgName=whole.tga\r\nOriginalSize=1024\r\nClipX=1.75\r\nClipW=300\r\n"
      "[MapImg3]\r\nClipY=-20\r\nClipH=77\r\n";
  tabletest::PutFile(std::string(tabletest::kMapFolder) + "town\\town.ini", std::vector<uint8_t>(text.begin(), text.end()));
  EXPECT_EQ(MapImageIniPath("town"), std::string(tabletest::kMapFolder) + "town\\town.ini");
  const MapImageInfo whole = ReadMapImageIni("town", 0);
  EXPECT_EQ(whole.MapImgName, "whole.tga");
  EXPECT_EQ(whole.OriginalSize, 1024);
  EXPECT_EQ(whole.ClipX, 1.0f);  // read as an integer
  EXPECT_EQ(whole.ClipW, 300.0f);
  const MapImageInfo third = ReadMapImageIni("town", 3);
  EXPECT_EQ(third.MapImgName, "");
  EXPECT_EQ(third.ClipY, -20.0f);
  EXPECT_EQ(third.ClipH, 77.0f);
  EXPECT_EQ(third.OriginalSize, 0);
  for (const char* scene : {"village", "", "..\\..\\..\\..\\town"}) {
    const MapImageInfo none = ReadMapImageIni(scene, 0);
    EXPECT_EQ(none.MapImgName, "") << scene;
    EXPECT_EQ(none.ClipW, 0.0f) << scene;
  }
}
