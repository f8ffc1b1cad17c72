#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/items/PinyinNameIndex.h"
#include "GameSource/ZQGameLib/tables/AxPinyinTable.h"
#include "tests/GameSource/ZQGameLib/tables/PinyinTableSupport.h"
#include "tests/GameSource/ZQGameLib/items/ItemTestSupport.h"

namespace {

using Names = std::vector<std::string>;

// "中" D6 D0, "文" CE C4, "药" D2 A9.
const std::string kZhong = "\xD6\xD0";
const std::string kWen = "\xCE\xC4";
const std::string kYao = "\xD2\xA9";

class PinyinTest : public ::testing::Test {
protected:
  ScopedPinyinTable table{{"\xD6\xD0", "ZHONG"}, {"\xCE\xC4", "WEN"}};
};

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
  ASSERT_TRUE(table.loaded());
  // Keys are pinyin forms; the score is taken on the query as typed: 文 scores 0 for "WE".
  PinyinNameIndex index;
  index.Add(kWen);
  index.Add("WEN1");
  index.Add(kYao);
  index.Add("WEN1");  // twice: returned twice
  Names out{"kept"};
  index.Search("WE", out);
  EXPECT_EQ(out, (Names{"kept", "WEN1", "WEN1", kWen}));
  // Typed lower-case letters find upper-case pinyin letter by letter.
  Names lower;
  index.Search("wn", lower);
  std::sort(lower.begin(), lower.end());
  Names expected{kWen, "WEN1", "WEN1"};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(lower, expected);
  Names none;
  index.Search("nw", none);
  EXPECT_TRUE(none.empty());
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
