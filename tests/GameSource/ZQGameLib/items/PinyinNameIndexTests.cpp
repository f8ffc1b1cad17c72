#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/items/PinyinNameIndex.h"
#include "GameSource/ZQGameLib/tables/AxPinyinTable.h"
#include "tests/GameSource/ZQGameLib/items/ItemTestSupport.h"

namespace {

using Names = std::vector<std::string>;

// "中" D6 D0, "文" CE C4, "药" D2 A9; a character whose trail byte is 'A': D6 41.
const std::string kZhong = "\xD6\xD0";
const std::string kWen = "\xCE\xC4";
const std::string kYao = "\xD2\xA9";
const std::string kTrailA = "\xD6\x41";

class PinyinTest : public ::testing::Test {
protected:
  void SetUp() override {
    AxPinyinTable& t = AxPinyinTable::Instance();
    t.Clear();
    t.SetEntry(0xD6D0, "zhong");
    t.SetEntry(0xCEC4, "wen");
  }
  void TearDown() override { AxPinyinTable::Instance().Clear(); }
};

TEST_F(PinyinTest, PinyinTextReplacesListedCharactersOnly) {
  EXPECT_EQ(ToPinyinText(kZhong + kWen + "a1"), "ZHONGWENa1");
  EXPECT_EQ(ToPinyinText(kYao + kZhong), kYao + "ZHONG");  // no entry: unchanged
  EXPECT_EQ(ToPinyinText(""), "");
  // A lead byte at the end stays a byte of its own.
  EXPECT_EQ(ToPinyinText(kZhong + "\xD6"), "ZHONG\xD6");
}

TEST_F(PinyinTest, KeyMatchTakesQueryCharactersInOrder) {
  struct Case {
    std::string key, query;
    bool match;
  };
  const Case cases[] = {
      {"ZHONGWEN", "", true},       {"ZHONGWEN", "zw", true},   {"ZHONGWEN", "ZHWEN", true},
      {"ZHONGWEN", "wz", false},    {"ZHONGWEN", "zhongwenx", false},
      {"ab", "aa", false},          // each key character serves one query character
      {"HP" + kYao, "hp" + kYao, true},
      {kYao + "X", "x", true},      {"", "a", false},           {"", "", true},
      // A trail byte inside a double-byte character is not the letter it looks like.
      {kTrailA, "a", false},        {"A" + kTrailA, "a", true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(PinyinKeyMatches(c.key, c.query), c.match) << "key " << c.key << " query " << c.query;
}

TEST(PinyinScore, CountsQueryBytesInOrderUntilTheFirstMiss) {
  struct Case {
    std::string name, query;
    int32_t score;
  };
  const Case cases[] = {
      {"a", "aa", 2},      // both query bytes match the same name byte
      {"ab", "ba", 1},     // 'a' is not after 'b'
      {"abc", "", 0},      {"abc", "abc", 3},  {"abc", "acb", 2}, {"abc", "x", 0},
      {"abcabc", "cab", 3}, {kZhong + kWen, kWen, 2},
  };
  for (const Case& c : cases) EXPECT_EQ(CountInOrderMatches(c.name, c.query), c.score) << c.name << " / " << c.query;
}

TEST_F(PinyinTest, SearchOrdersByScoreAndAppends) {
  PinyinNameIndex index;
  index.Add("ABC");  // the key match folds case, the score does not: 0
  index.Add("abc");
  index.Add("xyz");
  index.Add("abc");  // twice: returned twice
  Names out{"kept"};
  index.Search("ab", out);
  EXPECT_EQ(out, (Names{"kept", "abc", "abc", "ABC"}));

  // The key matches on pinyin, the score is taken on the query as typed: 文 scores 0 for "we".
  PinyinNameIndex chinese;
  chinese.Add(kWen);
  chinese.Add(kYao);
  chinese.Add("wen1");
  Names found;
  chinese.Search("we", found);
  EXPECT_EQ(found, (Names{"wen1", kWen}));
}

TEST_F(PinyinTest, EmptyQueryMatchesEveryEntry) {
  PinyinNameIndex index;
  for (const char* n : {"b", "a", "c"}) index.Add(n);
  Names out;
  index.Search("", out);
  std::sort(out.begin(), out.end());
  EXPECT_EQ(out, (Names{"a", "b", "c"}));
  Names none;
  index.Search("q", none);
  EXPECT_TRUE(none.empty());
}

TEST_F(PinyinTest, GoodsNamesComeFromTheStoredGoodsTable) {
  PinyinNameIndex empty;
  empty.AddAllGoodsNames();  // no data store
  EXPECT_TRUE(empty.Entries().empty());

  itemtest::ItemTables tables;
  tables.LoadGoods({{101, kZhong + kYao}, {102, "Potion"}, {103, kWen}});
  PinyinNameIndex index;
  index.AddAllGoodsNames();
  Names names;
  for (const PinyinNameIndex::Entry& e : index.Entries()) names.push_back(e.name);
  std::sort(names.begin(), names.end());
  Names expected{kZhong + kYao, "Potion", kWen};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(names, expected);
  Names out;
  index.Search("zh", out);
  EXPECT_EQ(out, (Names{kZhong + kYao}));
}

}  // namespace
