// The pinyin table read from "PinyinTable.bin", the pinyin form of texts and the query match.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameSource/ZQGameLib/tables/AxPinyinTable.h"
#include "engine/util/GeLittleEndian.h"
#include "tests/GameSource/ZQGameLib/tables/PinyinTableSupport.h"
#include "tests/GameSource/ZQGameLib/tables/TableTestSupport.h"
#include "tools/rbin/PinyinTableWriter.h"

namespace {

using namespace pinyin_table;

// "中" D6 D0 (U+4E2D), "文" CE C4 (U+6587), "药" D2 A9 (U+836F).
const std::string kPyZhong = "\xD6\xD0";
const std::string kPyWen = "\xCE\xC4";
const std::string kPyYao = "\xD2\xA9";
constexpr char16_t kZhongUnit = 0x4E2D;

std::vector<uint8_t> ZhongWenFile() {
  rbin::PinyinTableWriter writer;
  writer.AddText(kPyZhong + kPyWen, {"ZHONG", "WEN"});
  return writer.Build();
}

class PinyinTableTest : public ::testing::Test {
protected:
  void SetUp() override { AxPinyinTable::Instance().Clear(); }
  void TearDown() override { AxPinyinTable::Instance().Clear(); }
  static bool LoadFile(std::vector<uint8_t> bytes) {
    tabletest::PutFile(std::string(tabletest::kConfigFolder) + kFileName, std::move(bytes));
    return AxPinyinTable::Instance().Load();
  }
  tabletest::TableScope scope;
};

TEST_F(PinyinTableTest, LoadsOnlyAFileOfExactlyItsSize) {
  EXPECT_FALSE(AxPinyinTable::Instance().Load()) << "no file";
  std::vector<uint8_t> file = ZhongWenFile();
  ASSERT_EQ(file.size(), 145764u);
  for (const size_t size : {size_t(145763), size_t(145765), size_t(0)}) {
    std::vector<uint8_t> wrong = file;
    wrong.resize(size, 0);
    EXPECT_FALSE(LoadFile(wrong)) << size;
    EXPECT_EQ(ToPinyin(kPyZhong), kPyZhong) << size << ": the table stays empty";
  }
  ASSERT_TRUE(LoadFile(file));
  EXPECT_EQ(AxPinyinTable::Instance().Reading(kZhongUnit), "ZHONG");
  EXPECT_EQ(ToPinyin(kPyZhong + kPyWen), "ZHONGWEN");
}

// Offsets past the pool and readings that run into its end give no reading; the next character
// still reads.
TEST_F(PinyinTableTest, BrokenPoolEntriesGiveNoReading) {
  std::vector<uint8_t> file = ZhongWenFile();
  struct Case {
    uint16_t offset;
    bool fillPoolEnd;
  };
  const Case cases[] = {{uint16_t(kPoolSize), false}, {0xFFFE, false}, {uint16_t(kPoolSize - 3), true}};
  for (const Case& c : cases) {
    std::vector<uint8_t> bad = file;
    bad[2u * kZhongUnit] = uint8_t(c.offset);
    bad[2u * kZhongUnit + 1] = uint8_t(c.offset >> 8);
    if (c.fillPoolEnd)
      for (uint32_t i = kPoolSize - 3; i < kPoolSize; ++i) bad[kPoolAt + i] = 'X';
    ASSERT_TRUE(AxPinyinTable::Instance().LoadBytes(bad.data(), bad.size()));
    EXPECT_EQ(AxPinyinTable::Instance().Reading(kZhongUnit), "") << c.offset;
    EXPECT_EQ(ToPinyin(kPyZhong + kPyWen), kPyZhong + "WEN") << c.offset;
  }
  // Any bytes at all: every unit reads without passing the pool.
  std::vector<uint8_t> noise(kFileSize);
  for (size_t i = 0; i < noise.size(); ++i) noise[i] = uint8_t(i * 7 + (i >> 8));
  ASSERT_TRUE(AxPinyinTable::Instance().LoadBytes(noise.data(), noise.size()));
  size_t total = 0;
  for (uint32_t u = 0; u < kEntryCount; ++u) total += AxPinyinTable::Instance().Reading(char16_t(u)).size();
  EXPECT_GT(total, 0u);
  EXPECT_FALSE(AxPinyinTable::Instance().LoadBytes(noise.data(), noise.size() - 1));
}

TEST_F(PinyinTableTest, ConvertsMixedText) {
  ScopedPinyinTable table{{"\xD6\xD0", "ZHONG"}, {"\xCE\xC4", "WEN"}, {"a", "LETTER"}};
  ASSERT_TRUE(table.loaded());
  EXPECT_EQ(ToPinyin(kPyZhong + "1b" + kPyWen + "+" + kPyYao), "ZHONG1bWEN+" + kPyYao);
  EXPECT_EQ(ToPinyin("a"), "LETTER") << "any code unit may have a reading";
  EXPECT_EQ(ToPinyin(""), "");
  EXPECT_EQ(ToPinyin(kPyZhong + "\xD6"), "ZHONG\xD6") << "a lead byte at the end stays itself";
  EXPECT_EQ(ToPinyin("\xD6\x0A"), "\xD6\x0A") << "a lead byte before a byte that cannot follow it";
}

TEST(PinyinMatch, FollowsTheRunRule) {
  std::string twelve, thirteen;
  for (int i = 0; i < 11; ++i) twelve += "Ax";
  thirteen = twelve + "Ax";
  struct Case {
    std::string target, query;
    bool match;
  };
  const Case cases[] = {
      {"ZHONGWEN", "", true},
      {"", "", true},
      {"", "a", false},
      {"ZHONGWEN", "zw", true},     // lower-case letters taken one by one, upper-cased
      {"ZHONGWEN", "ZHONG", true},  // a run
      {"ZHONGWEN", "wz", false},
      {"QAABQ", "ABA", false},      // in order only
      {"ZHONGWEN", "zhongwenx", false},
      {"Ab", "ab", true},           // the first letter folds, the run continues exactly
      {"AB", "ab", true},           // 'b' does not extend the run: taken on its own as 'B'
      {"Ab", "aB", false},
      {"AxAbc", "abc", true},       // a later position with a run two longer replaces the first
      {"AxAb", "ab", false},        // one longer does not
      {twelve + "Abc", "abc", true},      // the twelfth occurrence is tried
      {thirteen + "Abc", "abc", false},   // the thirteenth is not
      {"1+2", "1+2", true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(PinyinMatch(c.target, c.query), c.match) << "target " << c.target << " query " << c.query;
}

}  // namespace
