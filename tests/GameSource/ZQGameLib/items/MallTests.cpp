// The mall: archives loaded only with their digest and within their bounds, the web cache, the
// requests of readiness and history, current prices, commodity records, lists, search and orders,
// and the buy and present requests.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/items/AxMallSystem.h"
#include "GameSource/ZQGameLib/items/ZQItemManager.h"
#include "GameSource/ZQGameLib/social/AxSocialSystems.h"
#include "engine/config/FcfDocument.h"
#include "engine/config/PathManager.h"
#include "engine/fs/GeFileSystem.h"
#include "engine/util/GeLittleEndian.h"
#include "engine/util/GeSecondsCounter.h"
#include "engine/util/SignedData.h"
#include "net/NetMsgBody.h"
#include "tests/support/RelationBodies.h"
#include "tests/GameSource/ZQGameLib/items/ItemTestSupport.h"
#include "tests/support/PlatformTempDir.h"
#include "tests/support/RecordingNetSystem.h"
#include "tests/support/RecordingScriptModule.h"
#include "tools/rbin/MallArchive.h"

using rbin::MallCommodityRow;
using rbin::MallMultiPriceRow;

namespace {

using Digest = std::array<uint8_t, 16>;

// MD5 over the whole buffer. A digest taken here matches a load only if LoadPriceTables is given
// the same bytes at the same length, and the refusal cases rely on that.
Digest DigestOf(const std::vector<uint8_t>& bytes) {
  Digest d{};
  Md5Digest(bytes.data(), bytes.size(), d.data());
  return d;
}

// Server seconds of a Beijing date and time.
uint32_t At(int y, int mo, int d, int h, int mi, int s = 0) { return uint32_t(DateTime::FromFields(y, mo, d, h, mi, s)); }

// The smallest row that the tests then bend. Item ids follow the commodity id, so commodity 3
// sells item 5003, and price lookups must name both. State code 1 in the first slot builds as
// container state 10, which is a visible one.
MallCommodityRow Row(int32_t id, int32_t price = 100) {
  MallCommodityRow r;
  r.id = id;
  r.name = "item" + std::to_string(id);
  r.itemId = 5000 + id;  // no goods row: shop equipment
  r.originalPrice = price;
  r.states[0] = 1;
  return r;
}

// The folder part repeats the HTTPCache entry that SetUpTestSuite registers. If the two differ,
// the cache checks look at a file the mall never writes.
const std::string kCachePath = std::string("UserData\\HttpCache\\") + kMallCacheFileName;

}  // namespace

// Fixture for a mall that works through process-wide state: the item manager pointer, the seconds
// counter, the main player and the file system. SetUp installs the first two and TearDown takes
// them away while the members are still alive, so no global pointer to a destroyed ZQItemManager
// is left behind.
class MallTest : public ::testing::Test {
protected:
  // Mount order matters here: the memory source goes in before the folder. The folder table is
  // then parsed from text, so that PathManager can resolve the cache folder.
  static void SetUpTestSuite() {
    MemoryFileSource::Mounted();  // ahead of the working folder, so it sees every open
    // The static local adds the folder once per process, even when the suite set-up runs again, as
    // it does with repeated test runs. The stored result still fails each later set-up if that one
    // attempt failed.
    static const bool mounted = GeFileSystem::Instance()->AddDirectory();
    ASSERT_TRUE(mounted);
    FcfDocument folders;
    const std::string table = "HTTPCache = UserData\\HttpCache\\\n";
    folders.ParseText(table.data(), table.size());
    PathManager::Instance()->AddFolders(folders);
  }
  // Noon on 10 March 2026 is the default clock. The sale window test depends on it: a start of
  // 1201 is still ahead and a stop of 1159 has already passed.
  void SetUp() override {
    ASSERT_TRUE(net.ok());
    SetItemManager(&items);
    SetSecondsCounter(At(2026, 3, 10, 12, 0));
  }
  // The beforeOpen hook may hold a lambda that captures a local of the finished test body.
  // Clearing it keeps the next file open from pushing into a vector that no longer exists.
  void TearDown() override {
    SetItemManager(nullptr);
    SetSecondsCounter(0);
    MemoryFileSource::Mounted()->beforeOpen = nullptr;
  }

  // Digest and size are both taken from the bytes passed in, so a false result comes from the
  // archive's size or content, not from a digest mismatch.
  bool Load(AxMallSystem& m, const std::vector<uint8_t>& archive) {
    const Digest d = DigestOf(archive);
    return m.LoadPriceTables(d.data(), int32_t(archive.size()), archive.data());
  }
  // Replaces the catalogue of the fixture's mall. Row pointers taken from the earlier table should
  // not be used after this call.
  bool Load(const std::vector<MallCommodityRow>& rows, const std::vector<MallMultiPriceRow>& prices = {}) {
    return Load(mall, rbin::MallArchive(rows, prices));
  }
  // A fresh history of the main player, received now.
  static constexpr int32_t kAll = INT32_MIN;
  // By default the header carries the true number of records. An explicit count writes a header
  // that disagrees with the body, such as 1000 for two records or -5 for one, to test how the
  // handler limits it.
  void History(const std::vector<STORE_BUY_LIMIT_RECORD>& records, int32_t count = kAll) {
    std::vector<uint8_t> body(mall_msg::kLimitRecordsAt + records.size() * mall_msg::kLimitRecordSize);
    PutLeU32(body.data(), 0, uint32_t(count == kAll ? int32_t(records.size()) : count));
    for (size_t i = 0; i < records.size(); ++i) {
      const STORE_BUY_LIMIT_RECORD& r = records[i];
      // The order is the wire order. The daily counter is field 3 and so lies at byte 12 of a
      // record, the same offset the single-record test writes to.
      const int32_t fields[] = {r.commidity_id, r.item_id, int32_t(r.last_buy_time), r.counter_daily,
                                r.counter_weekly, r.counter_monthly, r.counter_bimonthly};
      // Seven 4-byte fields make a 28-byte record. The daily counter of the second record (i = 1,
      // f = 3) lands at kLimitRecordsAt + 28 + 12.
      for (size_t f = 0; f < 7; ++f) PutLeU32(body.data(), mall_msg::kLimitRecordsAt + 28 * i + 4 * f, uint32_t(fields[f]));
    }
    mall.OnBuyLimitRsp(body.data(), body.size());
  }
  std::vector<int> Sent() const { return net.SentIds(); }
  // Counts what was sent since the last net.Clear(), so a test that wants a number for one step
  // clears first.
  size_t Count(int id) const {
    const std::vector<int> ids = net.SentIds();
    return size_t(std::count(ids.begin(), ids.end(), id));
  }

  // Members are destroyed in reverse order, so the mall goes first and the item manager, tables,
  // network and script recorders outlive it. Keep the mall last when adding members.
  TempDir dir;
  RecordingScriptModule scripts{"FireEvent"};
  RecordingNetSystem net;
  itemtest::ItemTables tables;
  ZQItemManager items;
  AxMallSystem mall;
};

// ---- loading

TEST_F(MallTest, AnArchiveLoadsOnlyWithinItsSizeAndWithItsDigest) {
  const std::vector<uint8_t> archive = rbin::MallArchive({Row(1), Row(2)}, {});
  ASSERT_FALSE(archive.empty());
  // Archives of exactly 10240 and 10241 bytes: the archive comment pads them.
  const std::vector<std::pair<std::string, std::vector<uint8_t>>> members = {
      {kMallCommodityMember, rbin::MallCommodityWriter({Row(7)}).Build(false)},
      {kMallMultiPriceMember, rbin::MallMultiPriceWriter({}).Build(false)}};
  // The archive comment adds its length byte for byte, so the size without one tells how much
  // padding reaches the bound. Both archives hold the same members and differ by a single padding
  // byte, which isolates the size check.
  const size_t bare = rbin::ZipArchive(members).size();
  const std::vector<uint8_t> exact = rbin::ZipArchive(members, std::string(10240 - bare, 'c'));
  const std::vector<uint8_t> over = rbin::ZipArchive(members, std::string(10241 - bare, 'c'));
  ASSERT_EQ(exact.size(), 10240u);
  ASSERT_EQ(over.size(), 10241u);

  ASSERT_TRUE(Load(mall, archive));
  EXPECT_TRUE(mall.IsLoaded());
  EXPECT_EQ(mall.GetCommodityTable().GetCount(), 2);
  EXPECT_EQ(scripts.Events("MallConfigReady").size(), 1u);

  // Refused before anything is read: the tables and the loaded flag stay, the pull flag clears.
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    int32_t size;
    bool rightDigest;
  };
  // The short case passes the digest of all the bytes but a size one lower, so the digest computed
  // over the shorter range cannot match. The last case has an allowed size of 10240 and fails on
  // its digest alone.
  const std::vector<Case> refused = {
      {"size 0", archive, 0, true},
      {"size 10241", over, 10241, true},
      {"one byte short of the digested bytes", archive, int32_t(archive.size()) - 1, true},
      {"another digest", exact, 10240, false},
  };
  for (const Case& c : refused) {
    // The wrong digest is that of the archive already loaded. Offering it with other bytes must
    // neither replace the tables nor count as the loaded catalogue.
    const Digest d = c.rightDigest ? DigestOf(c.bytes) : DigestOf(archive);
    EXPECT_FALSE(mall.LoadPriceTables(d.data(), c.size, c.bytes.data())) << c.what;
    EXPECT_TRUE(mall.IsLoaded()) << c.what;
    EXPECT_EQ(mall.GetCommodityTable().GetCount(), 2) << c.what;
  }
  // A digest refused after the size check clears the pull flag only.
  AxMallSystem unloaded;
  // Asking an empty mall whether it is ready is what raises the pull flag, so this call must come
  // before the refused load that is expected to clear it.
  EXPECT_FALSE(unloaded.IsReady());
  ASSERT_TRUE(unloaded.IsPullRequested());
  EXPECT_FALSE(unloaded.LoadPriceTables(DigestOf(archive).data(), 10240, exact.data()));
  EXPECT_FALSE(unloaded.IsPullRequested());
  EXPECT_FALSE(unloaded.IsLoaded());
  EXPECT_EQ(scripts.Events("MallConfigReady").size(), 1u);

  // The bound is inclusive: 10240 bytes load. The new catalogue replaces the old one instead of
  // adding to it, so the count drops from 2 to 1.
  ASSERT_TRUE(Load(mall, exact));
  EXPECT_EQ(mall.GetCommodityTable().GetCount(), 1);
  EXPECT_NE(mall.GetCommodityTable().FindRecord(7), nullptr);
  EXPECT_EQ(scripts.Events("MallConfigReady").size(), 2u);
  // A null digest or null bytes are refused even though the size of 10 is within the bounds.
  EXPECT_FALSE(mall.LoadPriceTables(nullptr, 10, archive.data()));
  EXPECT_FALSE(mall.LoadPriceTables(DigestOf(archive).data(), 10, nullptr));
}

// An archive with a broken member is refused whole: the mall is not loaded for its digest, and the
// catalogue loaded before stays as it was (both tables), so announcing the previous digest again
// answers true with the previous rows and prices.
TEST_F(MallTest, ARefusedArchiveKeepsThePreviousCatalogueWhole) {
  const std::vector<uint8_t> good = rbin::MallCommodityWriter({Row(1), Row(2)}).Build(false);
  MallMultiPriceRow price;
  price.id = 1;
  price.prices[0] = 9;
  const std::vector<uint8_t> prices = rbin::MallMultiPriceWriter({price}).Build(false);
  const std::vector<uint8_t> other = rbin::MallCommodityWriter({Row(7)}).Build(false);
  // Each case breaks one member of an otherwise well-formed archive. Where the commodity member is
  // good it holds row 7, so a table swapped in before the multi-price member was checked would
  // show up as that row.
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::vector<uint8_t>>> members;
  };
  const std::vector<Case> cases = {
      {"no commodity member", {{kMallMultiPriceMember, prices}}},
      {"a commodity member that is no table", {{kMallCommodityMember, {1, 2, 3, 4}}, {kMallMultiPriceMember, prices}}},
      {"a commodity member above 1 MB", {{kMallCommodityMember, std::vector<uint8_t>((1 << 20) + 1)}, {kMallMultiPriceMember, prices}}},
      {"no multi-price member", {{kMallCommodityMember, other}}},
      {"an empty multi-price member", {{kMallCommodityMember, other}, {kMallMultiPriceMember, {}}}},
      {"a damaged multi-price member", {{kMallCommodityMember, other}, {kMallMultiPriceMember, {9, 9, 9}}}},
  };
  const std::vector<uint8_t> accepted = rbin::ZipArchive({{kMallCommodityMember, good}, {kMallMultiPriceMember, prices}});
  const Digest before = DigestOf(accepted);
  for (const Case& c : cases) {
    // A new mall per case, because a refusal clears the loaded flag and the next case has to start
    // from an accepted catalogue.
    AxMallSystem m;
    ASSERT_TRUE(Load(m, accepted)) << c.what;
    ASSERT_EQ(m.GetMultiPriceTable().GetCount(), 1);
    // The script recorder is shared by all the cases and each accepted load adds an event, so the
    // check compares against a count taken just before the refusal instead of a fixed number.
    const size_t ready = scripts.Events("MallConfigReady").size();
    const std::vector<uint8_t> archive = rbin::ZipArchive(c.members);
    ASSERT_FALSE(archive.empty()) << c.what;
    // Keeps the cause of the refusal clear. The oversized member unpacks to 1048577 bytes but
    // compresses far below the archive bound, so it has to be caught by its unpacked size.
    ASSERT_LE(archive.size(), 10240u) << c.what;
    EXPECT_FALSE(Load(m, archive)) << c.what;
    // Differs from a refusal by size or digest, which leaves the loaded flag set. Here the digest
    // matched, so the mall drops the flag while keeping the old tables and the old digest.
    EXPECT_FALSE(m.IsLoaded()) << c.what;
    EXPECT_EQ(std::memcmp(m.GetDigest(), before.data(), before.size()), 0) << c.what;
    EXPECT_EQ(m.GetCommodityTable().GetCount(), 2) << c.what;
    EXPECT_EQ(m.GetMultiPriceTable().GetCount(), 1) << c.what;
    EXPECT_EQ(m.GetCommodityTable().FindRecord(7), nullptr) << c.what << ": none of the refused rows";
    EXPECT_EQ(scripts.Events("MallConfigReady").size(), ready) << c.what;
    // The kept digest still describes the kept tables, so announcing it sets the loaded flag
    // again. This would give wrong rows under a right digest if a refusal had replaced either
    // table.
    EXPECT_TRUE(m.OnResVersion(before.data())) << c.what;
    EXPECT_TRUE(m.IsLoaded()) << c.what;
    EXPECT_NE(m.GetCommodityTable().FindRecord(2), nullptr) << c.what;
  }
}

// Level ranges from the archive at the ends of the 32-bit range rank without overflow, and rows
// holding them sort the same way every time.
TEST_F(MallTest, ExtremeLevelRangesRankIn64BitsAndSortDeterministically) {
  // A level inside the range ranks 256 - (level - low), below it level - low, above it high -
  // level, and an unset range 0. For the first row 25 - INT32_MIN is 2147483673, already past the
  // 32-bit maximum, so the rank becomes -2147483417 although the level is inside. The casts here
  // make the expected values 64-bit before the subtraction.
  const struct {
    int32_t low, high, level;
    int64_t rank;
  } ranks[] = {
      {INT32_MIN, INT32_MAX, 25, 256 - (25 - int64_t(INT32_MIN))},
      {INT32_MAX, INT32_MAX, 25, 25 - int64_t(INT32_MAX)},
      {INT32_MIN, INT32_MIN, 25, int64_t(INT32_MIN) - 25},
      {1, INT32_MAX, INT32_MIN, int64_t(INT32_MIN) - 1},
      {0, 0, 25, 0},
  };
  for (const auto& r : ranks) EXPECT_EQ(AxMallSystem::RangeRank(r.low, r.high, r.level), r.rank) << r.low << " " << r.high;
  tables.MainPlayer(0, 25);
  // The sort order equals the id, which gives the comparison a last distinct key and leaves no two
  // rows equal.
  const auto make = [](int32_t id, int32_t low, int32_t high) {
    MallCommodityRow r = Row(id);
    r.sortOrder = id;
    r.ranges[0][0] = low;
    r.ranges[0][1] = high;
    return r;
  };
  ASSERT_TRUE(Load({make(1, INT32_MIN, INT32_MAX), make(2, INT32_MAX, INT32_MAX), make(3, INT32_MIN, INT32_MIN),
                    make(4, 20, 30), make(5, INT32_MIN, 0)}));
  std::vector<const AxMallRow*> rows;
  for (const AxMallRow& r : mall.GetCommodityTable()) rows.push_back(&r);
  std::vector<int32_t> first;
  // The passes sort the table order, the reversed order and the table order again. std::sort keeps
  // no order among equal rows, so matching results show that the comparison itself settles every
  // pair.
  for (int pass = 0; pass < 3; ++pass) {
    std::vector<const AxMallRow*> sorted = rows;
    if (pass == 1) std::reverse(sorted.begin(), sorted.end());
    std::sort(sorted.begin(), sorted.end(),
              [&](const AxMallRow* a, const AxMallRow* b) { return mall.OrderByLevelAndBands(*a, *b); });
    std::vector<int32_t> ids;
    for (const AxMallRow* r : sorted) ids.push_back(r->id);
    if (pass == 0) first = ids;
    EXPECT_EQ(ids, first) << pass;
  }
  // At level 25 the ranks are 251 for row 4, -25 for row 5, -2147483417 for row 1, -2147483622 for
  // row 2 and -2147483673 for row 3. With 32-bit arithmetic the large differences could wrap and
  // move rows 1 to 3.
  EXPECT_EQ(first, (std::vector<int32_t>{4, 5, 1, 2, 3}));
}

TEST_F(MallTest, TheCachedArchiveLoadsTheNextSessionWithoutAsking) {
  const std::vector<uint8_t> archive = rbin::MallArchive({Row(1)}, {});
  const Digest digest = DigestOf(archive);
  ASSERT_TRUE(Load(mall, archive));
  // Written under a temporary name, then renamed: only the cache file is left.
  EXPECT_TRUE(GeFileSystem::Instance()->Exists(kCachePath.c_str()));
  EXPECT_FALSE(GeFileSystem::Instance()->Exists((kCachePath + ".tmp").c_str()));

  std::vector<std::string> opened;
  // Records the name of each file opened from here on, which separates an answer from memory from
  // one that read the cache.
  MemoryFileSource::Mounted()->beforeOpen = [&](const std::string& name) { opened.push_back(name); };
  EXPECT_TRUE(mall.OnResVersion(digest.data()));
  EXPECT_TRUE(opened.empty()) << "the loaded digest needs no file";

  // A second mall object plays the next session: it shares the disk but holds no tables, so it can
  // only succeed by opening the cache file.
  AxMallSystem next;
  EXPECT_TRUE(next.OnResVersion(digest.data()));
  EXPECT_FALSE(opened.empty());
  EXPECT_TRUE(next.IsLoaded());
  EXPECT_EQ(next.GetCommodityTable().GetCount(), 1);
  net.Clear();
  // This mall has received no purchase history and is ready all the same, so with tables loaded
  // readiness does not wait for the history.
  EXPECT_TRUE(next.IsReady());
  EXPECT_EQ(Count(mall_msg::kResPullReq), 0u);

  // Another digest than the cached file's: refused, and a later IsReady asks once.
  const std::vector<uint8_t> other = rbin::MallArchive({Row(1), Row(2)}, {});
  AxMallSystem third;
  EXPECT_FALSE(third.OnResVersion(DigestOf(other).data()));
  EXPECT_FALSE(third.IsLoaded());
  // Two calls but one request: the first raises the pull flag, and while it is set the second
  // sends nothing.
  EXPECT_FALSE(third.IsReady());
  EXPECT_FALSE(third.IsReady());
  EXPECT_EQ(Count(mall_msg::kResPullReq), 1u);
  // This load also rewrites the cache file with the second archive. The damage below therefore
  // starts from a file that would otherwise have matched its digest.
  ASSERT_TRUE(Load(third, other));
  EXPECT_TRUE(third.IsReady());

  // A cache file whose bytes were changed on disk is refused.
  std::unique_ptr<GeFile> file(GeFileSystem::Instance()->Open(kCachePath.c_str(), 2));
  ASSERT_TRUE(file);
  std::vector<uint8_t> changed = other;
  // One flipped bit keeps the length the same, so the size gives nothing away and only the digest
  // can expose the change.
  changed.back() ^= 1;
  ASSERT_EQ(file->Write(changed.data(), uint32_t(changed.size())), changed.size());
  // Closes the file before the next mall reads it, so that the changed bytes are what it finds.
  file.reset();
  AxMallSystem fourth;
  EXPECT_FALSE(fourth.OnResVersion(DigestOf(other).data()));
  EXPECT_FALSE(fourth.CheckCachedTable(DigestOf(other).data()));
}

// ---- readiness and history

TEST_F(MallTest, HistoryIsAskedForWhenStaleAndTheDayStartsAt16Utc) {
  tables.MainPlayer(0, 30);
  // 15:59:59 UTC is 23:59:59 in Beijing.
  SetSecondsCounter(At(2026, 3, 10, 23, 59, 59));
  // No history has arrived yet, so the answer is false and the call itself sends the request.
  EXPECT_FALSE(mall.EnsureLimitedBoughtCountReady());
  EXPECT_EQ(Count(mall_msg::kBuyLimitReq), 1u);
  History({});
  EXPECT_EQ(scripts.Events("MallLimitedBuyHistoryRefreshed").size(), 1u);
  net.Clear();
  EXPECT_TRUE(mall.EnsureLimitedBoughtCountReady());
  EXPECT_FALSE(mall.IsReady());  // tables not loaded: asks for them, not for the history
  EXPECT_EQ(Sent(), std::vector<int>{mall_msg::kResPullReq});

  // Only one second later, but past midnight in Beijing. Freshness follows the day boundary and
  // not the age of the answer.
  SetSecondsCounter(At(2026, 3, 11, 0, 0, 0));  // 16:00 UTC
  net.Clear();
  EXPECT_FALSE(mall.EnsureLimitedBoughtCountReady());
  EXPECT_FALSE(mall.IsReady());
  // One request comes from each call above. IsReady does not repeat the table pull, since the one
  // sent before the clear is still unanswered.
  EXPECT_EQ(Sent(), (std::vector<int>{mall_msg::kBuyLimitReq, mall_msg::kBuyLimitReq}));

  // Another player's history is stale too.
  History({});
  // The clock has not moved since the answer, so the changed player id alone makes the history
  // stale.
  SetTestMainPlayerId(itemtest::ItemTables::kPlayer + 1);
  EXPECT_FALSE(mall.IsHistoryFresh());
}

TEST_F(MallTest, HistoryRecordsAreClampedAndCountedByLimitType) {
  STORE_BUY_LIMIT_RECORD r{};
  r.commidity_id = 3;
  r.item_id = 30;
  r.counter_daily = 1;
  r.counter_weekly = 2;
  r.counter_monthly = 3;
  r.counter_bimonthly = 4;
  History({r});
  // Each counter was given the number of its limit type, daily 1 to bimonthly 4, so a type read
  // from the wrong field returns a different number. Types 0 and 5 have no counter and yield 0.
  for (int type = 0; type <= 5; ++type)
    EXPECT_EQ(mall.GetLimitedBoughtCount(3, 30, type), type >= 1 && type <= 4 ? type : 0) << type;
  EXPECT_EQ(mall.GetLimitedBoughtCount(3, 31, 1), 0) << "another item";
  EXPECT_EQ(mall.GetLimitedBoughtCount(4, 30, 1), 0);

  std::vector<STORE_BUY_LIMIT_RECORD> many(70, r);
  // The ids must differ, because records for the same commodity and item collapse into one. The 70
  // records then meet the cap of 64.
  for (size_t i = 0; i < many.size(); ++i) many[i].commidity_id = int32_t(100 + i);
  History(many);
  EXPECT_EQ(mall.GetHistory().size(), 64u);
  // The count of 1000 is cut to the two records the body holds, and as both have the same key only
  // one entry remains.
  History({r, r}, 1000);  // a count past the body's records
  EXPECT_EQ(mall.GetHistory().size(), 1u);
  // A negative count is read as no records, and the answer still replaces the history, leaving it
  // empty.
  History({r}, -5);
  EXPECT_TRUE(mall.GetHistory().empty());

  // One record replaced without touching the history's time.
  uint8_t single[28] = {};
  PutLeU32(single, 0, 3);
  PutLeU32(single, 4, 30);
  // A single record has no count in front, so its fields start at byte 0: commodity, item, last
  // buy time, then the daily counter at byte 12.
  PutLeU32(single, 12, 9);
  // The history is empty at this point, so the record is added. The later call for the same key
  // shows the update path.
  mall.OnSingleBuyLimitSync(single, sizeof single);
  EXPECT_EQ(mall.GetLimitedBoughtCount(3, 30, 1), 9);
  const auto events = scripts.Events("MallLimitedBuySingleRefreshed");
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].args.at(1).number, 3);
  // One byte less than the 28 of a record, so no field may be read and no event goes out.
  mall.OnSingleBuyLimitSync(single, 27);  // short: ignored
  EXPECT_EQ(scripts.Events("MallLimitedBuySingleRefreshed").size(), 1u);

  // A flood of single records for commodities outside the catalogue stops at a full answer's
  // count; the records held still take their updates.
  for (int32_t id = 1000; id < 3000; ++id) {
    PutLeU32(single, 0, uint32_t(id));
    mall.OnSingleBuyLimitSync(single, sizeof single);
  }
  EXPECT_EQ(mall.GetHistory().size(), mall_msg::kLimitRecordCapacity);
  // The history is full now, but commodity 3 was stored before the flood. Its entry is found and
  // its counter goes from 9 to 11, since the cap stops new keys only.
  PutLeU32(single, 0, 3);
  PutLeU32(single, 12, 11);
  mall.OnSingleBuyLimitSync(single, sizeof single);
  EXPECT_EQ(mall.GetLimitedBoughtCount(3, 30, 1), 11);
}

// ---- prices

TEST_F(MallTest, CurrentPriceFollowsDiscountsAndEscalatingPrices) {
  tables.MainPlayer(0, 30);
  // Dates and times are kept as decimal numbers: 20260301 with 800 means 1 March 2026, 08:00. Both
  // ends of the discount belong to it, so 12:00 at the expiry still costs 70 and 12:01 costs 100.
  MallCommodityRow discount = Row(1, 100);
  discount.discountedPrice = 70;
  discount.discountStart[0] = 20260301;
  discount.discountStart[1] = 800;
  discount.discountExpiry[0] = 20260305;  // time 0: the expiry is not set
  MallCommodityRow expiring = discount;
  expiring.id = 2;
  expiring.itemId = 5002;
  expiring.discountExpiry[1] = 1200;  // 2026-03-05 12:00
  // The limit type picks the counter that drives the escalation. Type 1 is the daily one, which
  // the loop below fills with the number bought.
  MallCommodityRow escalating = Row(3, 50);
  escalating.multiPrice = 1;
  escalating.limitSellType = 1;
  MallCommodityRow plain = Row(4, 40);  // limited, but not multi-price
  plain.limitSellType = 1;
  MallMultiPriceRow prices;
  // prices[i] is the price after i + 1 purchases, and 0 means not set. The lookup steps down to
  // the nearest set price: 3 purchases skip index 2 and find 120 at index 1, 1 purchase finds
  // nothing and falls back to the original 50. 25 purchases are cut to 20 and step down to 77 at
  // index 17.
  prices.id = 3;
  prices.prices[1] = 120;  // after 2 buys; price 3 is 0
  prices.prices[17] = 77;  // after 18
  // Gives the commodity that is not multi-price a price row anyway. The result must stay 40, which
  // shows that the flag decides and not the presence of a row.
  MallMultiPriceRow plainPrices;
  plainPrices.id = 4;
  plainPrices.prices[0] = 999;
  ASSERT_TRUE(Load({discount, expiring, escalating, plain}, {prices, plainPrices}));

  struct Case {
    const char* what;
    uint32_t now;
    int32_t id, item, bought;
    int32_t price;
  };
  const std::vector<Case> cases = {
      {"before the discount", At(2026, 3, 1, 7, 59), 1, 5001, 0, 100},
      {"at its start", At(2026, 3, 1, 8, 0), 1, 5001, 0, 70},
      {"expiry time 0 never expires", At(2027, 1, 1, 0, 0), 1, 5001, 0, 70},
      {"at the expiry", At(2026, 3, 5, 12, 0), 2, 5002, 0, 70},
      {"after the expiry", At(2026, 3, 5, 12, 1), 2, 5002, 0, 100},
      {"no purchases", At(2026, 3, 10, 12, 0), 3, 5003, 0, 50},
      {"one purchase: price 1 is 0", At(2026, 3, 10, 12, 0), 3, 5003, 1, 50},
      {"three purchases: 0 then 120", At(2026, 3, 10, 12, 0), 3, 5003, 3, 120},
      {"25 purchases: from price 20 down", At(2026, 3, 10, 12, 0), 3, 5003, 25, 77},
      {"not multi-price", At(2026, 3, 10, 12, 0), 4, 5004, 5, 40},
      {"another item id", At(2026, 3, 10, 12, 0), 3, 5004, 0, -1},
      {"no such commodity", At(2026, 3, 10, 12, 0), 9, 5009, 0, -1},
  };
  for (const Case& c : cases) {
    // The clock moves first, so that the history below is received on the case's own day.
    SetSecondsCounter(c.now);
    STORE_BUY_LIMIT_RECORD r{};
    r.commidity_id = c.id;
    r.item_id = c.item;
    r.counter_daily = c.bought;
    History({r});
    EXPECT_EQ(mall.GetCurrentPrice(c.id, c.item), c.price) << c.what;
  }
  // Filling the last slot ends the walk at once: 25 purchases are cut to 20, and index 19 now
  // holds a price.
  prices.prices[19] = 200;
  ASSERT_TRUE(Load({escalating}, {prices}));
  STORE_BUY_LIMIT_RECORD r{};
  r.commidity_id = 3;
  r.item_id = 5003;
  r.counter_daily = 25;
  History({r});
  EXPECT_EQ(mall.GetCurrentPrice(3, 5003), 200) << "price 20 when set";

  AxMallSystem unloaded;
  EXPECT_EQ(unloaded.GetCurrentPrice(3, 5003), -1);
}

TEST_F(MallTest, BuyAndPresentSendOnlyWithAKnownPrice) {
  tables.MainPlayer(0, 30);
  {
    // A present names its receiver, and the name has to resolve to a friend's id. The id is wider
    // than 32 bits, so a truncated id in the message would be noticed.
    const rlt::Bytes list = rlt::FriendList({{0x1234567890ull, "ann"}});
    GetRelationSystem()->OnSyncFriendList(NetMsgBody(list.data(), int(list.size())));
  }
  // Nothing loaded: no buy with a price of -1 goes out.
  EXPECT_FALSE(mall.Buy(1, 1));
  EXPECT_FALSE(mall.Present(1, 1, "ann"));
  EXPECT_EQ(Count(mall_msg::kBuyReq) + Count(mall_msg::kPresentReq), 0u);

  ASSERT_TRUE(Load({Row(1, 30)}));
  // With a current history at hand, the calls below have no reason to ask for one, and the network
  // log is cleared of anything sent so far.
  History({});
  net.Clear();
  // The refusals in turn: a count of 0, commodity id 0, an id outside the catalogue, a name that
  // is no friend and a null name. None of them may send any message.
  EXPECT_FALSE(mall.Buy(1, 0));
  EXPECT_FALSE(mall.Buy(0, 1));
  EXPECT_FALSE(mall.Buy(2, 1));
  EXPECT_FALSE(mall.Present(1, 1, "bob"));
  EXPECT_FALSE(mall.Present(1, 1, nullptr));
  EXPECT_TRUE(net.Sent().empty());

  EXPECT_TRUE(mall.Buy(1, 3));
  EXPECT_TRUE(mall.Present(1, 2, "ann"));
  const auto sent = net.Sent();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].id, mall_msg::kBuyReq);
  ASSERT_GE(sent[0].body.size(), 16u);
  const uint8_t* b = sent[0].body.data();
  // Four 32-bit fields: commodity, item, price and count. The price is that of one unit, 30, and
  // not the 90 the three cost together.
  EXPECT_EQ(GetLeI32(b, 0), 1);
  EXPECT_EQ(GetLeI32(b, 4), 5001);
  EXPECT_EQ(GetLeI32(b, 8), 30);
  EXPECT_EQ(GetLeI32(b, 12), 3);
  EXPECT_EQ(sent[1].id, mall_msg::kPresentReq);
  ASSERT_GE(sent[1].body.size(), 24u);
  // The count sits at byte 12 as in the buy request, and the receiver's 64-bit id follows at byte
  // 16.
  EXPECT_EQ(GetLeI32(sent[1].body.data(), 12), 2);
  EXPECT_EQ(GetLeU64(sent[1].body.data(), 16), 0x1234567890ull);
  // The relation system is not part of the fixture and TearDown does not touch it, so this test
  // ends its session itself.
  GetRelationSystem()->OnLeave();

  net.Clear();
  EXPECT_TRUE(mall.RequestSignInfo());
  EXPECT_TRUE(mall.SendSignIn());
  const auto signs = net.Sent();
  ASSERT_EQ(signs.size(), 2u);
  EXPECT_EQ(signs[0].id, mall_msg::kSignInfoReq);
  EXPECT_EQ(signs[0].body.at(0), 0);
  EXPECT_EQ(signs[1].id, mall_msg::kSignReq);
}

TEST_F(MallTest, BatchBuyCountDividesTheMoneyOfThePriceType) {
  // Has to run before a main player is set, since it checks the answer without one.
  EXPECT_EQ(mall.BatchBuyMaxCount(0, 10, 2), 0) << "no player";
  tables.MainPlayer(0, 30);
  GeMainPlayerData* data = GetOrCreateMainPlayerData(itemtest::ItemTables::kPlayer);
  // The price type is the index into this array: type 2 has 100 and type 3 has 55, and the entries
  // left out are 0.
  const int64_t money[10] = {0, 0, 100, 55};
  data->SetMoney(0, AxIdType(), money);
  struct Case {
    int64_t extra, unit;
    int32_t type;
    double count;
  };
  // Type 2 with no extra draws on both amounts: 155 / 10 gives 15 whole units. Type 3 uses only
  // its own 55 and gives 5, and any extra makes it 0. A unit price of 0 gives 0 instead of
  // dividing.
  const Case cases[] = {{0, 10, 2, 15}, {5, 10, 2, 6}, {0, 10, 3, 5}, {1, 10, 3, 0}, {0, 0, 2, 0}, {0, 10, 1, 0}};
  for (const Case& c : cases)
    EXPECT_EQ(mall.BatchBuyMaxCount(c.extra, c.unit, c.type), c.count) << c.extra << " " << c.unit << " " << c.type;
}

// ---- commodities

TEST_F(MallTest, CommodityRecordsShowLevelWindowsDiscountsAndCategoryStates) {
  // Makes item 601 a goods item. The 5000-based ids have no such entry, so the two paths of the
  // display item can be told apart further down.
  tables.LoadGoods({{601, "goods"}});
  struct Case {
    const char* what;
    int level;
    MallCommodityRow row;
    int32_t state;
  };
  // A maximum level of 0 means no upper limit. The state code goes into the first category slot,
  // and any failed level check overrides it with the hidden state 25.
  const auto make = [](int min, int max, std::vector<std::array<int, 2>> ranges, uint8_t code) {
    MallCommodityRow r = Row(1);
    r.minLevel = min;
    r.maxLevel = max;
    for (size_t i = 0; i < ranges.size(); ++i) {
      r.ranges[i][0] = ranges[i][0];
      r.ranges[i][1] = ranges[i][1];
    }
    r.states[0] = code;
    return r;
  };
  // Code 3 alone builds as 9. With an open discount window the same code builds as 8, the value of
  // code 2.
  MallCommodityRow discounted = make(0, 0, {}, 3);
  discounted.discountStart[0] = 20260101;
  discounted.discountStart[1] = 1;
  const std::vector<Case> cases = {
      {"no ranges", 30, make(0, 0, {}, 1), 10},
      {"code 2", 30, make(0, 0, {}, 2), 8},
      {"code 3", 30, make(0, 0, {}, 3), 9},
      {"code 4", 30, make(0, 0, {}, 4), 11},
      {"code 0", 30, make(0, 0, {}, 0), 25},
      {"below the minimum", 9, make(10, 0, {}, 1), 25},
      {"above the maximum", 21, make(0, 20, {}, 1), 25},
      {"inside both", 20, make(10, 20, {}, 1), 10},
      {"below the only range", 5, make(0, 0, {{{20, 30}}}, 1), 25},
      {"above the only range", 31, make(0, 0, {{{20, 30}}}, 1), 25},
      {"a later range holds", 25, make(0, 0, {{{1, 10}}, {{20, 30}}}, 3), 9},
      {"an unset range is skipped", 25, make(0, 0, {{{0, 0}}, {{20, 30}}}, 1), 10},
      {"discounted", 30, discounted, 8},
      {"no player is level 0", 0, make(1, 0, {}, 1), 25},
  };
  for (const Case& c : cases) {
    if (c.level > 0) tables.MainPlayer(0, uint8_t(c.level));
    else SetTestMainPlayerId(0);
    ASSERT_TRUE(Load({c.row})) << c.what;
    AxMallCommodity out;
    ASSERT_TRUE(mall.BuildCommodity(*mall.GetCommodityTable().FindRecord(1), out, "")) << c.what;
    EXPECT_EQ(out.containerState, c.state) << c.what;
    // Each built commodity owns a display item in the item manager, so it is released before the
    // next case builds another.
    out.Release();
  }

  // Fields, the category named by the filter, the sale window and the display item's kind.
  tables.MainPlayer(0, 30);
  MallCommodityRow full = Row(2, 80);
  full.itemId = 601;
  full.discountedPrice = 60;
  // Categories and state codes pair up by index. Filtering by B therefore takes the second code,
  // 4, and yields state 11 instead of the 10 of the first slot.
  full.categories[0] = "A";
  full.categories[1] = "B";
  full.states[1] = 4;
  full.sellStart[0] = 20260311;
  full.sellStart[1] = 930;
  full.limitSellType = 2;
  full.limitSellAmount = 7;
  full.presentable = 1;
  ASSERT_TRUE(Load({full, Row(3)}));
  AxMallCommodity out;
  ASSERT_TRUE(mall.BuildCommodity(*mall.GetCommodityTable().FindRecord(2), out, "B"));
  EXPECT_EQ(out.commodityId, 2);
  EXPECT_EQ(out.iItemTypeId, 601);
  EXPECT_EQ(out.commodityName, "item2");
  EXPECT_EQ(out.firstCategory, "B");
  EXPECT_EQ(out.containerState, 11);
  // The sale starts the next morning at 09:30 while the clock stands at noon the day before. The
  // commodity is still built, only marked as not selling, and the unset stop date becomes tick 0.
  EXPECT_FALSE(out.isSelling);
  EXPECT_EQ(out.startSellingTick, At(2026, 3, 11, 9, 30));
  EXPECT_EQ(out.stopSellingTick, 0u);
  EXPECT_EQ(out.originalPriceAmount, 80);
  EXPECT_EQ(out.discountedPriceAmount, 60);
  EXPECT_TRUE(out.isPresentable);
  EXPECT_EQ(out.limitSellType, 2);
  EXPECT_EQ(out.limitSellAmount, 7);
  ZQItem* goods = items.Find(out.itemClientId);
  ASSERT_NE(goods, nullptr);
  EXPECT_EQ(goods->GetKind(), ZQItem::kShopGoods);
  EXPECT_TRUE(goods->HasAddReason(2));
  // Saved before the rebuild below overwrites the field, as the old id is needed to see that its
  // item is gone.
  const uint32_t first = uint32_t(out.itemClientId);
  // Building again releases the item before.
  ASSERT_TRUE(mall.BuildCommodity(*mall.GetCommodityTable().FindRecord(3), out, "none"));
  EXPECT_EQ(items.Find(first), nullptr);
  ZQItem* equip = items.Find(out.itemClientId);
  ASSERT_NE(equip, nullptr);
  EXPECT_EQ(equip->GetKind(), ZQItem::kShopEquip);
  EXPECT_TRUE(equip->HasAddReason(4));
  EXPECT_TRUE(out.isSelling);
  out.Release();
  // Both display items are gone: the first through the rebuild, the second through Release, which
  // also resets the id.
  EXPECT_EQ(items.GetCount(), 0u);
  EXPECT_EQ(out.itemClientId, 0);

  // Without an item manager there is nowhere to create the display item, so the build reports
  // failure.
  SetItemManager(nullptr);
  EXPECT_FALSE(mall.BuildCommodity(*mall.GetCommodityTable().FindRecord(3), out, ""));
  SetItemManager(&items);

  AxMallCommodity hidden, shown;
  hidden.containerState = 25;
  shown.containerState = 9;
  // Hidden commodities sort after visible ones, and a commodity is never less than itself, which
  // the sort algorithms require of a comparison.
  EXPECT_TRUE(shown < hidden);
  EXPECT_FALSE(hidden < shown);
  EXPECT_FALSE(shown < shown);
}

TEST_F(MallTest, SelectionSkipsWithdrawnUnsoldOutOfWindowAndOtherCategories) {
  std::vector<MallCommodityRow> rows;
  // Row i of the vector has id i + 1, which the trailing numbers below name. Each of rows 2 to 7
  // departs from the common hot row in its own way.
  for (int id = 1; id <= 8; ++id) {
    MallCommodityRow r = Row(id);
    r.categories[0] = "hot";
    rows.push_back(r);
  }
  rows[1].onSale = 0;                                          // 2
  rows[2].limitSellType = 1;                                   // 3: limited
  rows[3].categories[0] = "new";                               // 4
  rows[3].categories[4] = "hot";
  rows[4].categories[0] = "new";                               // 5: not hot
  rows[5].sellStart[0] = 20260310, rows[5].sellStart[1] = 1201;  // 6: starts a minute later
  rows[6].sellStop[0] = 20260310, rows[6].sellStop[1] = 1159;    // 7: stopped a minute ago
  ASSERT_TRUE(Load(rows));
  mall.Withdrawn() = {8};
  const auto ids = [&](const std::string& category, int32_t filter) {
    // The output vector starts with a leftover row. A selection that appended would return row 1
    // twice for the first query and wrongly include it in the limited one.
    std::vector<const AxMallRow*> out{mall.GetCommodityTable().FindRecord(1)};
    const size_t n = mall.SelectCommodities(out, category, filter);
    std::vector<int32_t> got;
    for (const AxMallRow* r : out) got.push_back(r->id);
    EXPECT_EQ(n, got.size());
    return got;
  };
  // Filter 0 takes unlimited commodities, 1 limited ones and 2 both. Row 4 counts as hot through
  // its last category slot, so every slot is looked at.
  EXPECT_EQ(ids("hot", 0), (std::vector<int32_t>{1, 4}));
  EXPECT_EQ(ids("hot", 1), (std::vector<int32_t>{3}));
  EXPECT_EQ(ids("hot", 2), (std::vector<int32_t>{1, 3, 4}));
  EXPECT_EQ(ids("", 2), (std::vector<int32_t>{1, 3, 4, 5}));
  SetSecondsCounter(At(2026, 3, 10, 12, 1));
  // The start minute belongs to the window, so row 6 appears at exactly 12:01. Row 7 stays out,
  // its stop having passed.
  EXPECT_EQ(ids("hot", 0), (std::vector<int32_t>{1, 4, 6}));

  // A single commodity: only while ready and not withdrawn.
  AxMallCommodity one = mall.GetSingleCommodity(1);
  EXPECT_EQ(one.commodityId, 1);
  one.Release();
  // A refused lookup gives a commodity with id 0 and no display item, so there is nothing to
  // release.
  EXPECT_EQ(mall.GetSingleCommodity(8).commodityId, 0);
  EXPECT_EQ(mall.GetSingleCommodity(99).commodityId, 0);
  AxMallSystem unloaded;
  EXPECT_EQ(unloaded.GetSingleCommodity(1).commodityId, 0);
}

TEST_F(MallTest, SearchPutsExactNamesThenKeywordItemsThenSubstrings) {
  std::vector<MallCommodityRow> rows;
  // For "pill", row 2 matches by its exact name, row 3 by a whole keyword, and rows 1 and 4 by a
  // part of their names. Row 5 has it only inside longer keywords, which does not count.
  const char* names[] = {"red pill", "pill", "blue", "pills", "green"};
  const char* keywords[] = {"", "", "pill,potion", "", "big pill,pillow"};
  for (int i = 0; i < 5; ++i) {
    MallCommodityRow r = Row(i + 1);
    r.name = names[i];
    r.keywords = keywords[i];
    rows.push_back(r);
  }
  MallCommodityRow laterItem = Row(6);
  laterItem.name = "x";
  laterItem.keywords = "pillow,pill";  // the first occurrence decides
  rows.push_back(laterItem);
  ASSERT_TRUE(Load(rows));
  std::vector<const AxMallRow*> list;
  for (const AxMallRow& r : mall.GetCommodityTable()) list.push_back(&r);
  // The search rewrites the list it is given and returns the new length, so the order is read back
  // from the same vector. Within a group the rows keep their earlier order, 1 before 4.
  EXPECT_EQ(AxMallSystem::SearchCommodities(list, "pill"), 4u);
  std::vector<int32_t> got;
  for (const AxMallRow* r : list) got.push_back(r->id);
  EXPECT_EQ(got, (std::vector<int32_t>{2, 3, 1, 4}));
}

TEST_F(MallTest, OrdersPutEligibleRowsFirstThenRangesThenSortOrder) {
  tables.MainPlayer(0, 25);
  const auto make = [](int32_t id, int32_t sort, int min, int low, int high) {
    MallCommodityRow r = Row(id);
    r.sortOrder = sort;
    r.minLevel = min;
    r.ranges[0][0] = low;
    r.ranges[0][1] = high;
    return r;
  };
  // Ranks for level 25: {20,30} 251, {24,25} 255, {30,40} -5, {10,20} -5, unset 0.
  ASSERT_TRUE(Load({make(1, 5, 0, 20, 30), make(2, 1, 30, 0, 0), make(3, 3, 0, 24, 25), make(4, 2, 0, 30, 40),
                    make(5, 4, 0, 0, 0), make(6, 0, 0, 10, 20)}));
  std::vector<const AxMallRow*> rows;
  for (const AxMallRow& r : mall.GetCommodityTable()) rows.push_back(&r);
  // A stable sort over the two comparisons used directly, apart from the list building below, so
  // that a failure shows which of the two is wrong.
  const auto order = [&](bool bands) {
    std::vector<const AxMallRow*> sorted = rows;
    std::stable_sort(sorted.begin(), sorted.end(), [&](const AxMallRow* a, const AxMallRow* b) {
      return bands ? mall.OrderByLevelAndBands(*a, *b) : mall.OrderByLevel(*a, *b);
    });
    std::vector<int32_t> ids;
    for (const AxMallRow* r : sorted) ids.push_back(r->id);
    return ids;
  };
  // Only eligibility and the sort order count here: 0, 2, 3, 4 and 5 give 6, 4, 3, 5, 1. Row 2 has
  // sort order 1 but needs level 30, so it comes last.
  EXPECT_EQ(order(false), (std::vector<int32_t>{6, 4, 3, 5, 1, 2}));
  // The range rank now comes before the sort order: 255, 251, 0, then the tie at -5, which sort
  // order 0 against 2 settles for row 6.
  EXPECT_EQ(order(true), (std::vector<int32_t>{3, 1, 5, 6, 4, 2}));
  // The category list keeps these orders, its hidden commodities (2 ineligible, 4 and 6 out of
  // their range) last.
  const auto listed = [&](bool byLevelOnly) {
    AxMallCommodityVec vec;
    // The built list owns a display item per entry, which is why the loop below releases each one
    // after noting its id.
    mall.GetCommodities(vec, "", 2, "", byLevelOnly);
    std::vector<int32_t> ids;
    for (AxMallCommodity& c : vec.items) {
      ids.push_back(c.commodityId);
      c.Release();
    }
    return ids;
  };
  // Moving the hidden rows behind the visible ones turns 6, 4, 3, 5, 1, 2 into 3, 5, 1 and then 6,
  // 4, 2, with the order inside both groups kept.
  EXPECT_EQ(listed(true), (std::vector<int32_t>{3, 5, 1, 6, 4, 2}));
  // Equals the plain banded order, because the ranks already put the hidden rows at the end.
  EXPECT_EQ(listed(false), (std::vector<int32_t>{3, 1, 5, 6, 4, 2}));
}
