// The mall's limited-buy history and block list as the server sends them, and its two list
// queries: the pinyin name search and the commodity list of a category.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameSource/ZQGameLib/items/AxMallSystem.h"
#include "GameSource/ZQGameLib/items/ZQItemManager.h"
#include "tests/GameSource/ZQGameLib/tables/PinyinTableSupport.h"
#include "engine/config/FcfDocument.h"
#include "engine/config/PathManager.h"
#include "engine/fs/GeFileSystem.h"
#include "engine/util/GeLittleEndian.h"
#include "engine/util/SignedData.h"
#include "tests/GameSource/ZQGameLib/items/ItemTestSupport.h"
#include "tests/support/MemoryFileSource.h"
#include "tests/support/PlatformTempDir.h"
#include "tests/support/RecordingNetSystem.h"
#include "tests/support/RecordingScriptModule.h"
#include "tests/support/ServerClockSupport.h"
#include "tests/support/TestMainPlayerId.h"
#include "tools/rbin/MallArchive.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The fields of a history record that these tests vary; the record's other bytes stay zero.
struct Limit {
  int32_t commodity, item, daily;
};

// Builds the server's full history reply: a 4-byte count, then 28-byte records with the commodity
// at +0, the item at +4 and the daily number at +12. The second record thus starts at byte 32 and
// its daily number sits at byte 44. The count is passed apart from the records so that a test can
// make the two disagree.
Bytes HistoryBody(int32_t count, const std::vector<Limit>& records) {
  Bytes b(4 + 28 * records.size(), 0);
  PutLeU32(b.data(), 0, uint32_t(count));
  for (size_t i = 0; i < records.size(); ++i) {
    PutLeU32(b.data(), 4 + 28 * i, uint32_t(records[i].commodity));
    PutLeU32(b.data(), 4 + 28 * i + 4, uint32_t(records[i].item));
    PutLeU32(b.data(), 4 + 28 * i + 12, uint32_t(records[i].daily));
  }
  return b;
}

// The count sits at offset 2 and the ids follow from offset 6, running upwards from first.
// BlacklistBody(2, 2, 2) gives 14 bytes that hold the ids 2 and 3. The count and the number of ids
// really present can differ.
Bytes BlacklistBody(uint32_t count, uint32_t ids, int32_t first) {
  Bytes b(6 + 4 * ids, 0);
  PutLeU32(b.data(), 2, count);
  for (uint32_t i = 0; i < ids; ++i) PutLeU32(b.data(), 6 + 4 * i, uint32_t(first + int32_t(i)));
  return b;
}

class MallStateTest : public ::testing::Test {
protected:
  void SetUp() override { SetTestMainPlayerId(0x55); }
  // The player id is global, so it is put back to 0 before the next test runs.
  void TearDown() override { SetTestMainPlayerId(0); }
  RecordingScriptModule scripts{{"FireEvent"}};
  ServerClock clock{1800000000};
  AxMallSystem mall;
};

TEST_F(MallStateTest, HistoryKeepsAtMost64RecordsAndAlwaysStampsAndFires) {
  std::vector<Limit> seventy;
  // The ids run from 100 to 169, so the first 64 records end at id 163, and 164 is the first one
  // dropped.
  for (int32_t i = 0; i < 70; ++i) seventy.push_back({100 + i, 1, i});
  Bytes body = HistoryBody(70, seventy);
  mall.OnBuyLimitRsp(body.data(), body.size());
  EXPECT_EQ(mall.GetHistory().size(), 64u);
  EXPECT_EQ(mall.GetHistory().count(163), 1u);
  EXPECT_EQ(mall.GetHistory().count(164), 0u);
  EXPECT_TRUE(mall.IsHistoryFresh());

  // The same id twice keeps the later record.
  body = HistoryBody(2, {{7, 1, 3}, {7, 1, 9}});
  mall.OnBuyLimitRsp(body.data(), body.size());
  // The size falls from 64 to 1, because a full reply replaces the earlier history instead of
  // adding to it.
  ASSERT_EQ(mall.GetHistory().size(), 1u);
  EXPECT_EQ(mall.GetLimitedBoughtCount(7, 1, 1), 9);

  // A negative count empties the history, and the owner and stamp still follow.
  SetTestMainPlayerId(0x66);
  // The body still holds one whole record, so an empty history shows that the count decides, not
  // the length of the body.
  body = HistoryBody(-5, {{8, 1, 1}});
  mall.OnBuyLimitRsp(body.data(), body.size());
  EXPECT_TRUE(mall.GetHistory().empty());
  EXPECT_TRUE(mall.IsHistoryFresh());
  EXPECT_EQ(scripts.Events("MallLimitedBuyHistoryRefreshed").size(), 3u);

  // A single record joins the history without touching the stamp; a null body changes nothing.
  body = HistoryBody(0, {{21, 4, 2}});
  // A single sync takes one bare 28-byte record, so the 4-byte count in front is skipped.
  mall.OnSingleBuyLimitSync(body.data() + 4, 28);
  mall.OnSingleBuyLimitSync(nullptr, 28);
  mall.OnBuyLimitRsp(nullptr, 0);
  EXPECT_EQ(mall.GetLimitedBoughtCount(21, 4, 1), 2);
  const auto single = scripts.Events("MallLimitedBuySingleRefreshed");
  // One event for two calls: the sync with the null body fires nothing.
  ASSERT_EQ(single.size(), 1u);
  EXPECT_EQ(single[0].args.at(1).number, 21);
}

TEST_F(MallStateTest, BlockListKeepsTheFirstElevenIds) {
  struct Case {
    uint32_t count, ids;
    size_t kept;
  };
  // What is kept is the smallest of the count, the ids present and 11. A count of 128 with 3 ids
  // keeps 3, and the largest unsigned count with 20 ids keeps 11 without being taken as negative.
  const Case cases[] = {{128, 128, 11}, {5, 128, 5}, {0, 128, 0}, {128, 3, 3}, {0xFFFFFFFFu, 20, 11}};
  for (const Case& c : cases) {
    // A leftover id shows that each reply replaces the list, even one whose count is 0.
    mall.Withdrawn() = {999};
    const Bytes body = BlacklistBody(c.count, c.ids, 40);
    mall.OnBlacklist(body.data(), body.size());
    EXPECT_EQ(mall.Withdrawn().size(), c.kept) << c.count << " ids, " << c.ids << " present";
    EXPECT_FALSE(mall.IsWithdrawn(999));
    // The ids start at 40, so with 11 kept the last blocked one is 50 and 51 is free. With none
    // kept there is no last id to ask for.
    if (c.kept) {
      EXPECT_TRUE(mall.IsWithdrawn(40 + int32_t(c.kept) - 1));
    }
    EXPECT_FALSE(mall.IsWithdrawn(40 + int32_t(c.kept)));
  }
  mall.OnBlacklist(nullptr, 0);  // changes nothing
  EXPECT_EQ(mall.Withdrawn().size(), 11u);
}

// ---- the list queries over loaded tables

using Names = std::vector<std::string>;
using rbin::MallCommodityRow;

// 2026-03-10 12:00 Beijing time.
const uint32_t kMallNow = uint32_t(DateTime::FromFields(2026, 3, 10, 12, 0, 0));

// A row that the queries list as it stands; each test then changes just the fields it is about.
// The item id differs from the commodity id (5001 for commodity 1), so mixing up the two would
// show.
MallCommodityRow ListRow(int32_t id, const std::string& name, int32_t order) {
  MallCommodityRow r;
  r.id = id;
  r.name = name;
  r.sortOrder = order;
  r.itemId = 5000 + id;
  r.originalPrice = 10;
  r.states[0] = 1;
  return r;
}

class MallListTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    MemoryFileSource::Mounted();
    // The static local makes the directory be added once per process, even if the suite is set up
    // again.
    static const bool mounted = GeFileSystem::Instance()->AddDirectory();
    ASSERT_TRUE(mounted);
    FcfDocument folders;
    const std::string table = "HTTPCache = UserData\\HttpCache\\\n";
    folders.ParseText(table.data(), table.size());
    PathManager::Instance()->AddFolders(folders);
  }
  void SetUp() override {
    ASSERT_TRUE(net.ok());
    SetItemManager(&items);
  }
  // The manager is a member of the fixture, so the global pointer must be cleared before the
  // fixture is destroyed.
  void TearDown() override { SetItemManager(nullptr); }

  bool Load(const std::vector<MallCommodityRow>& rows) { return LoadInto(mall, rows); }
  // Packs the rows into an archive in memory and hands it over with the MD5 digest and size of
  // those same bytes. The target is a parameter so that the process's mall can be loaded the same
  // way as the fixture's own.
  static bool LoadInto(AxMallSystem& target, const std::vector<MallCommodityRow>& rows) {
    const std::vector<uint8_t> archive = rbin::MallArchive(rows, {});
    uint8_t digest[16];
    Md5Digest(archive.data(), archive.size(), digest);
    return target.LoadPriceTables(digest, int32_t(archive.size()), archive.data());
  }
  // Returns the ids in list order, so one comparison checks both which commodities were chosen and
  // how they were sorted.
  std::vector<int32_t> Ids(const std::string& category, int32_t limit, const std::string& keyword, bool byLevel) {
    AxMallCommodityVec vec;
    mall.GetCommodities(vec, category, limit, keyword, byLevel);
    std::vector<int32_t> ids;
    for (const AxMallCommodity& c : vec.items) ids.push_back(c.commodityId);
    return ids;
  }

  TempDir dir;
  ServerClock clock{kMallNow};
  RecordingScriptModule scripts;
  RecordingNetSystem net;
  // Declared before the item manager, so the tables are built before it and destroyed after it.
  itemtest::ItemTables tables;
  ZQItemManager items;
  AxMallSystem mall;
};

TEST_F(MallListTest, ListsWaitForTheTablesAndThenAnswer) {
  AxMallCommodityVec vec;
  // The list starts out filled and marked valid, so the call has to reset both the items and the
  // flag.
  vec.items.resize(2);
  vec.isValid = true;
  mall.GetCommodities(vec, "", 2, "", true);
  EXPECT_FALSE(vec.isValid);
  EXPECT_TRUE(vec.items.empty());
  Names names;
  mall.SearchCommodityNames("", names);
  EXPECT_TRUE(names.empty());

  ASSERT_TRUE(Load({ListRow(1, "b", 2), ListRow(2, "a", 1)}));
  mall.GetCommodities(vec, "", 2, "", true);
  EXPECT_TRUE(vec.isValid);
  ASSERT_EQ(vec.items.size(), 2u);
  EXPECT_EQ(vec.items[0].commodityId, 2);  // display order
  AxMallCommodityVec copy;
  copy = vec;
  EXPECT_TRUE(copy.isValid);
  EXPECT_EQ(copy.items.size(), 2u);
}

TEST_F(MallListTest, NameSearchTakesListedCommoditiesOnSaleEachNameOnce) {
  ScopedPinyinTable table{{"\xD2\xA9", "YAO"}};  // 药
  // The literal is split before the A because a hex escape takes in every hex digit that follows
  // it, and A is one.
  std::vector<MallCommodityRow> rows = {ListRow(1, "\xD2\xA9" "A", 1), ListRow(2, "\xD2\xA9" "A", 2), ListRow(3, "YB", 3),
                                        ListRow(4, "YC", 4), ListRow(5, "YD", 5), ListRow(6, "YE", 6), ListRow(7, "YF", 7),
                                        ListRow(8, "YG", 8)};
  // Row 2 repeats the name of row 1.
  rows[2].onSale = 0;                                           // not listed
  // The first number holds the date as year, month and day, the second the time as hour and
  // minute.
  rows[3].sellStop[0] = 20260309, rows[3].sellStop[1] = 2359;   // stopped yesterday
  rows[4].sellStart[0] = 20260311, rows[4].sellStart[1] = 1;    // starts tomorrow
  rows[5].sellStart[0] = 20260311, rows[5].sellStart[1] = 0;    // time 0: no start
  rows[6].sellStart[0] = 0, rows[6].sellStart[1] = 1300;        // date 0: no start
  // The clock stands at 12:00 and YG is still expected below, so the stop minute itself counts as
  // on sale.
  rows[7].sellStop[0] = 20260310, rows[7].sellStop[1] = 1200;   // stops this very minute
  ASSERT_TRUE(Load(rows));
  // The search appends to the caller's vector, so an entry already there must survive.
  Names names{"kept"};
  mall.SearchCommodityNames("y", names);
  // Only the found names are sorted, since this test does not fix their order.
  std::sort(names.begin() + 1, names.end());
  EXPECT_EQ(names, (Names{"kept", "YE", "YF", "YG", "\xD2\xA9" "A"}));
  // The blocked commodities stay searchable.
  const Bytes body = BlacklistBody(1, 1, 6);
  mall.OnBlacklist(body.data(), body.size());
  names.clear();
  mall.SearchCommodityNames("ye", names);
  EXPECT_EQ(names, (Names{"YE"}));
}

TEST_F(MallListTest, CategoryListSortsFiltersAndPutsHiddenLast) {
  std::vector<MallCommodityRow> rows = {ListRow(1, "Red potion", 5), ListRow(2, "Blue potion", 1), ListRow(3, "potion", 4),
                                        ListRow(4, "Elixir", 2), ListRow(5, "Scroll", 3), ListRow(6, "Hidden potion", 0)};
  // Keywords are separated by commas, and "potion" matches the second item as a whole.
  rows[3].keywords = "heal,potion";
  rows[4].limitSellType = 1;
  rows[4].limitSellAmount = 3;
  rows[5].states[0] = 0;  // not shown in this category: state 25
  // Every row gets the category first, then row 2 is moved out of it; the other order would undo
  // the move.
  for (MallCommodityRow& r : rows) r.categories[0] = "shop";
  rows[1].categories[0] = "other";
  ASSERT_TRUE(Load(rows));

  // Display order gives 2, 4, 5, 3, 1. Commodity 6 has order 0 and would lead, but it is hidden
  // and so goes last.
  EXPECT_EQ(Ids("", 2, "", true), (std::vector<int32_t>{2, 4, 5, 3, 1, 6}));
  EXPECT_EQ(Ids("shop", 2, "", false), (std::vector<int32_t>{4, 5, 3, 1, 6}));
  // Limit 0 leaves out commodity 5, the only one with a limited sale, while limit 1 below lists
  // nothing else. Limit 2 takes both kinds.
  EXPECT_EQ(Ids("", 0, "", true), (std::vector<int32_t>{2, 4, 3, 1, 6}));
  EXPECT_EQ(Ids("", 1, "", true), (std::vector<int32_t>{5}));
  // Exact name, then whole keyword items, then names containing it; hidden still last.
  EXPECT_EQ(Ids("", 2, "potion", true), (std::vector<int32_t>{3, 4, 2, 1, 6}));
  EXPECT_TRUE(Ids("", 2, "nothing", true).empty());
  const Bytes body = BlacklistBody(2, 2, 2);  // blocks 2 and 3
  mall.OnBlacklist(body.data(), body.size());
  // Unlike the name search, the list drops blocked commodities: 3, the exact name, and 2 are gone,
  // which leaves the keyword match, the name match and the hidden one.
  EXPECT_EQ(Ids("", 2, "potion", true), (std::vector<int32_t>{4, 1, 6}));
}

// The natives answer from the process's mall: the same call gives an empty invalid list before the
// tables and the list after; null texts neither search nor fail.
TEST_F(MallListTest, NativesAnswerFromTheProcessMall) {
  // This instance is shared by the whole process and outlives the fixture, whose own mall stays
  // unloaded here.
  AxMallSystem& shared = *AxMallSystem::Instance();
  ASSERT_FALSE(shared.IsLoaded());  // no other test here loads the process's mall
  ScopedPinyinTable table{{"\xD2\xA9", "YAO"}, {"\xCB\xAE", "SHUI"}};  // 药, 水

  AxMallCommodityVec vec = AxGetMallCommodities("", 2, "", true);
  EXPECT_FALSE(vec.isValid);
  EXPECT_TRUE(vec.items.empty());
  EXPECT_TRUE(AxPinyinSearchMallCommodities("y").empty());

  std::vector<MallCommodityRow> rows = {ListRow(1, "\xD2\xA9\xCB\xAE", 3), ListRow(2, "YA", 1), ListRow(3, "\xCB\xAE", 2),
                                        ListRow(4, "YB", 4)};
  // A row that is not on sale is missing from the category lists as well as from the search.
  rows[3].onSale = 0;
  for (MallCommodityRow& r : rows) r.categories[0] = "shop";
  rows[2].categories[0] = "other";
  ASSERT_TRUE(LoadInto(shared, rows));

  struct ListCase {
    const char* category;
    int32_t limitKind;
    const char* keyword;
    std::vector<int32_t> ids;
  };
  const ListCase lists[] = {
      {"", 2, "", {2, 3, 1}},
      {nullptr, 2, nullptr, {2, 3, 1}},
      {"shop", 2, "", {2, 1}},
      {"", 2, "\xCB\xAE", {3, 1}},  // the exact name first, then the name containing it
      {"", 1, "", {}},
  };
  for (const ListCase& c : lists) {
    vec = AxGetMallCommodities(c.category, c.limitKind, c.keyword, true);
    // The flag says that the tables are loaded, not that something matched: the limited list is
    // empty and still valid.
    EXPECT_TRUE(vec.isValid);
    std::vector<int32_t> ids;
    for (const AxMallCommodity& commodity : vec.items) ids.push_back(commodity.commodityId);
    // Streaming a null char pointer is undefined, so the failure message puts a text in its place.
    EXPECT_EQ(ids, c.ids) << (c.category ? c.category : "(null)") << " / " << (c.keyword ? c.keyword : "(null)");
  }

  struct SearchCase {
    const char* query;
    Names names;
  };
  const SearchCase searches[] = {
      {"ys", {"\xD2\xA9\xCB\xAE"}},        // yao shui: letters of the pinyin in order
      {"YA", {"YA", "\xD2\xA9\xCB\xAE"}},  // the typed letters score on "YA" only
      {"yb", {}},                          // not listed
      {nullptr, {}},
  };
  for (const SearchCase& c : searches) {
    // The names are compared unsorted, so the ranking counts: for "YA" the name spelled that way
    // comes before the one matched through its pinyin.
    EXPECT_EQ(AxPinyinSearchMallCommodities(c.query), c.names) << (c.query ? c.query : "(null)");
  }
}

}  // namespace
