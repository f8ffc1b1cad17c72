// The auction house: fees and least bids from the rules record, the six requests byte for byte,
// and the three lists kept from the answers (paging, refreshes, closing listings, display items).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <tuple>
#include <vector>

#include "GameSource/ZQGameLib/items/AxAuction.h"
#include "GameSource/ZQGameLib/items/ZQItemManager.h"
#include "GameSource/ZQGameLib/tables/GeBagInfoData.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "engine/util/GeLittleEndian.h"
#include "net/NetMsgBody.h"
#include "tests/GameSource/ZQGameLib/items/ItemTestSupport.h"
#include "tests/support/ItemProWriter.h"
#include "tests/support/RecordingNetSystem.h"
#include "tests/support/RecordingScriptModule.h"
#include "tests/support/ServerClockSupport.h"

namespace auctiontest {

namespace aw = auction_wire;
using Bytes = std::vector<uint8_t>;

constexpr uint32_t kNow = 1700000000;
constexpr uint64_t kNpc = 0x0002000000000999ull;
constexpr int32_t kSword = 100;

// Rules: durations 12..48 h, deposit 1 % (least 50), deal fee 2 % (least 10), cancel fee 3 %
// (least 20), least raise 5 %.
const std::vector<int32_t> kRules = {12, 48, 100, 50, 200, 10, 300, 20, 500};

// Most tests write a listing as {7}, which sets the id alone; the defaults then make it a selling
// listing with no time left, no prices and no bidder.
struct Listing {
  uint64_t id = 0;
  uint8_t state = aw::kStateSelling;
  std::string owner = "卖家";
  uint32_t left = 0;
  int64_t minPrice = 0, price = 0, maxBid = 0;
  std::string bidder{};
  // Zero means that the item record takes the listing's own id as its guid. A test sets it to tell
  // two entries with the same id apart.
  uint64_t itemGuid = 0;
};

Bytes ListingBytes(const Listing& l) {
  // The record starts zeroed, so unset fields read as zero and a name shorter than its field is
  // followed by a terminator.
  Bytes b(aw::kObjSize, 0);
  PutLeU64(b.data(), aw::kObjGuid, l.id);
  b[aw::kObjState] = l.state;
  // The copy stops at the field width and adds no terminator. A 40-byte name therefore fills the
  // whole field and leaves no zero in it, which the search page test relies on.
  std::copy_n(l.owner.begin(), std::min(l.owner.size(), aw::kNameSize), b.begin() + aw::kObjOwner);
  PutLeU32(b.data(), aw::kObjLeftTime, l.left);
  PutLeU64(b.data(), aw::kObjMinPrice, uint64_t(l.minPrice));
  PutLeU64(b.data(), aw::kObjPrice, uint64_t(l.price));
  PutLeU64(b.data(), aw::kObjMaxBid, uint64_t(l.maxBid));
  std::copy_n(l.bidder.begin(), std::min(l.bidder.size(), aw::kNameSize), b.begin() + aw::kObjBidder);
  NORMAL_GOODS_PRO goods{};
  goods.stack_count = 1;
  const Bytes item = ItemProWriter().TypeId(kSword).Guid(l.itemGuid ? l.itemGuid : l.id).Goods(goods).Bytes();
  // This copy has no bound of its own: the item record has to fit between kObjItem and the end of
  // the kObjSize bytes.
  std::copy(item.begin(), item.end(), b.begin() + aw::kObjItem);
  return b;
}

// A search or list page: ret, total, start, the claimed count, then the listings written.
Bytes Page(int32_t ret, uint32_t total, uint32_t start, uint32_t count, const std::vector<Listing>& listings) {
  // The claimed count is written as given and never checked against the listings, so a test can
  // claim 60 and supply two. A negative ret such as -5 goes out as its two's complement bits.
  Bytes b(aw::kPageAt, 0);
  PutLeU32(b.data(), 0, uint32_t(ret));
  PutLeU32(b.data(), 4, total);
  PutLeU32(b.data(), 8, start);
  PutLeU32(b.data(), 12, count);
  for (const Listing& l : listings) {
    const Bytes r = ListingBytes(l);
    b.insert(b.end(), r.begin(), r.end());
  }
  return b;
}

Bytes WithHead(size_t headSize, const std::vector<std::pair<size_t, uint64_t>>& words, const Listing& l) {
  // With no words the head stays all zero. Each word writes eight bytes, so its offset must be at
  // most headSize - 8, and a word that overlaps an earlier one overwrites it.
  Bytes b(headSize, 0);
  for (const auto& [at, v] : words) PutLeU64(b.data(), at, v);  // 8-byte words; 4-byte fields get zeros above
  const Bytes r = ListingBytes(l);
  b.insert(b.end(), r.begin(), r.end());
  return b;
}

// Callers mostly pass a temporary vector. It lives until the end of the full expression, so a
// handler called in the same statement still reads live bytes even if the body only points at
// them.
NetMsgBody Body(const Bytes& b) { return NetMsgBody(b.data(), int(b.size())); }

// The record a request sent: its first `size` bytes; the host record after them holds zeros only.
Bytes SentRecord(const RecordingNetSystem::Message& m, size_t size) {
  // A body that is too short is returned whole, so the comparison fails on its length and the test
  // output shows what was really sent.
  if (m.body.size() < size) return m.body;
  for (size_t i = size; i < m.body.size(); ++i)
    if (m.body[i] != 0) return m.body;  // a byte past the record: the whole body fails the comparison
  return Bytes(m.body.begin(), m.body.begin() + ptrdiff_t(size));
}


// Ids come back in list order with duplicates kept, so comparing the result checks order and count
// as well as membership.
std::vector<uint64_t> Ids(const BidInstanceVector& list) {
  std::vector<uint64_t> ids;
  for (const AxBidInstance& e : list) ids.push_back(e.InstanceId.ToValue());
  return ids;
}

// The auction support object and the rules are static state that outlives a test, so both are
// reset before and after each one. The item manager is installed before the first Reset and
// withdrawn after the last, so a manager is in place whenever the lists are emptied. The NPC id is
// set after Reset, and the expected requests all begin with it.
class AuctionTest : public ::testing::Test {
protected:
  void SetUp() override {
    SetItemManager(&items);
    tables.LoadGoods({{kSword, "青锋剑", 2}});
    AxAuctionConfig::ResetRules();
    support().Reset();
    support().SetNpcId(kNpc);
  }
  void TearDown() override {
    support().Reset();
    AxAuctionConfig::ResetRules();
    SetItemManager(nullptr);
  }
  static AxAuctionSupport& support() { return AxAuctionSupport::Instance(); }
  void LoadRules(const std::vector<int32_t>& fields) {
    // Rules that are already loaded would otherwise stay in force. The durations test calls this
    // once per case and needs each new config to see the new record.
    AxAuctionConfig::ResetRules();
    tables.LoadNumbered<AxAuctionConfigTable>({fields});
  }

  // Records the script events that the handlers fire; the tests count them by name and read their
  // arguments.
  RecordingScriptModule scripts{"FireEvent"};
  itemtest::ItemTables tables;
  ZQItemManager items;
  // The server clock stands at kNow, so end times can be compared exactly: a listing with 600
  // seconds left ends at kNow + 600.
  ServerClock clock{kNow};
};

// ---- fees

TEST_F(AuctionTest, FeesAndLeastBidsFollowTheRulesRecord) {
  LoadRules(kRules);
  const AxAuctionConfig config;
  struct Case {
    double price, bail, deal, cancel, minBid;
  };
  // Rates are in hundredths of a percent. For 7777 the deposit is 77.77, floored to 77; the deal
  // fee is 155.54, raised to 156; the cancel fee is 233.31, raised to 234; the least bid is
  // 8165.85, raised to 8166.
  const Case cases[] = {
      {1000, 50, 20, 30, 1050},           // the least deposit holds; fees above their least
      {100000, 1000, 2000, 3000, 105000},
      {7777, 77, 156, 234, 8166},         // floor for the deposit, ceil for the fees and the bid
      {0, 50, 10, 20, 0},                 // nothing sold: each least amount
      {5099, 50, 102, 153, 5354},         // 50.99 deposit floors to the least
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.price);
    EXPECT_EQ(config.GetBail(c.price), c.bail);
    EXPECT_EQ(config.GetDealFee(c.price), c.deal);
    EXPECT_EQ(config.GetCancelFee(c.price), c.cancel);
    // The comparison is exact on doubles. A tiny excess from floating point before the ceil,
    // turning 1050 into 1051, would fail here.
    EXPECT_EQ(config.GetMinBid(c.price), c.minBid);
  }
  // Doubling from 12 up to 48 gives 12, 24 and 48. Indexes just outside that range, 3 and -1,
  // answer 0.
  EXPECT_EQ(config.GetDurationTypes(), 3);
  EXPECT_EQ(config.GetDuration(0), 12);
  EXPECT_EQ(config.GetDuration(2), 48);
  EXPECT_EQ(config.GetDuration(3), 0);
  EXPECT_EQ(config.GetDuration(-1), 0);
}

TEST_F(AuctionTest, DurationsDoubleFromTheShortestAndBadRecordsOfferNone) {
  struct Case {
    int32_t shortest, longest;
    std::vector<int32_t> durations;
  };
  // The longest duration is a limit and need not be offered itself: 12 to 47 gives 12 and 24,
  // because 48 is past it. In the last case, doubling 0x40000000 gives 0x80000000, which no longer
  // fits a signed 32-bit integer, so the doubling has to end before that step instead of wrapping
  // to a negative number.
  const Case cases[] = {
      {24, 24, {24}}, {12, 47, {12, 24}}, {1, 1000, {1, 2, 4, 8, 16, 32, 64, 128, 256, 512}},
      {0, 48, {}},  // would never stop doubling
      {-6, 48, {}}, {48, 12, {}}, {0x40000000, 0x7FFFFFFF, {0x40000000}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shortest);
    std::vector<int32_t> fields = kRules;
    fields[0] = c.shortest, fields[1] = c.longest;
    LoadRules(fields);
    const AxAuctionConfig config;
    std::vector<int32_t> got;
    // Going through the reported count checks the number of durations and their values together; a
    // count that is too high would add zeros to the result.
    for (int32_t i = 0; i < config.GetDurationTypes(); ++i) got.push_back(config.GetDuration(i));
    EXPECT_EQ(got, c.durations);
  }
}

TEST_F(AuctionTest, WithoutTheTableEveryAnswerIsZero) {
  // SetUp has cleared the rules and this test has not loaded a table yet, so this config has no
  // record to work from.
  const AxAuctionConfig config;
  EXPECT_EQ(config.GetBail(1000), 0);
  EXPECT_EQ(config.GetDealFee(1000), 0);
  EXPECT_EQ(config.GetCancelFee(1000), 0);
  EXPECT_EQ(config.GetMinBid(1000), 0);
  EXPECT_EQ(config.GetDurationTypes(), 0);
  AxBidInstance bid;
  bid.BaseBid = 100, bid.CurrentBid = 100;
  EXPECT_EQ(bid.GetMinBid(), 0);
  // The rules load with the first construction after the table exists.
  LoadRules(kRules);
  // This is the same bid object as before the load, so its least bid follows the rules in force at
  // the time of the call. The earlier tries without a table must not block the later load: 100
  // plus 5 % is now 105.
  EXPECT_EQ(bid.GetMinBid(), 105);
}

TEST_F(AuctionTest, AListingsLeastBidAndTimeLeft) {
  LoadRules(kRules);
  struct Case {
    double base, current, fixed, minBid;
  };
  // A fixed price of 0 means there is no buyout; taken as a cap, it would pull the second case
  // down to 0. For a current bid of 201 the raise gives 211.05, which rounds up to 212.
  const Case cases[] = {
      {100, 0, 0, 100},    // no bids: the starting price
      {100, 100, 0, 105},  // raised by 5 %
      {100, 100, 103, 103},  // a raise past the buyout asks for the buyout
      {100, 100, 105, 105}, {0, 201, 0, 212}, {100, 100, 200, 105},
  };
  for (const Case& c : cases) {
    AxBidInstance bid;
    bid.BaseBid = c.base, bid.CurrentBid = c.current, bid.FixedPrice = c.fixed;
    EXPECT_EQ(bid.GetMinBid(), c.minBid) << c.base << " " << c.current << " " << c.fixed;
  }
  AxBidInstance bid;
  bid.FinishedTime = kNow + 30;
  EXPECT_EQ(bid.GetLastingTime(), 30u);
  clock.Set(kNow + 30);
  EXPECT_EQ(bid.GetLastingTime(), 0u);
  // One second past the end, a plain unsigned subtraction would wrap to a huge number of seconds;
  // the answer has to stay 0.
  clock.Set(kNow + 31);
  EXPECT_EQ(bid.GetLastingTime(), 0u);
}

// ---- requests

Bytes Record(size_t size, const std::vector<std::tuple<size_t, uint64_t, int>>& fields) {
  // Each field is an offset, a value and a width in bytes, written low byte first. For example
  // {13, 0xABCDEF01, 8} puts 01 EF CD AB at 13 to 16 and zeros at 17 to 20. Offsets need no
  // alignment.
  Bytes b(size, 0);
  for (const auto& [at, v, width] : fields)
    for (int i = 0; i < width; ++i) b[at + size_t(i)] = uint8_t(v >> (8 * i));
  return b;
}

Bytes Filter(Bytes query, size_t index, uint8_t type, const std::vector<std::tuple<size_t, uint64_t, int>>& data) {
  // A filter slot is a type byte followed by its data, so the offsets in data count from the byte
  // after the type. The query is taken by value and returned changed. The filter count at byte 12
  // is left to the caller.
  const size_t at = aw::kFilterAt + aw::kFilterSize * index;
  query[at] = type;
  for (const auto& [off, v, width] : data)
    for (int i = 0; i < width; ++i) query[at + 1 + off + size_t(i)] = uint8_t(v >> (8 * i));
  return query;
}

Bytes Text(Bytes b, size_t at, const std::string& text) {
  // Nothing bounds the copy, so the text must fit at that offset; the zeros already in the buffer
  // end it.
  std::copy(text.begin(), text.end(), b.begin() + at);
  return b;
}

TEST_F(AuctionTest, EachRequestGoesOutByteForByte) {
  RecordingNetSystem net;
  ASSERT_TRUE(net.ok());
  // The usable-only search takes its limits from this player: the 2 returns in the career filter
  // and the 30 as the upper level.
  GeBaseInfoData& player = tables.MainPlayer(2, 30);
  (void)player;
  tables.tables.Store().Add(6, itemtest::ItemTables::kPlayer, new GeBagInfoData());
  NORMAL_GOODS_PRO goods{};
  goods.stack_count = 5;
  ZQItem* item = items.AddItem(ItemProWriter().TypeId(kSword).Guid(0xABCDEF01ull).Goods(goods).Record(), 1);
  ASSERT_NE(item, nullptr);
  // Sell is given just the item's handle, so the position in its request has to come from the
  // item: slot 2 here is the 2 expected at offset 9.
  item->SetSlot(GeBagInfoData::ToSlot(GeBagInfoData::kGoods, 2));

  const uint64_t listing = 0x1122334455667788ull;
  // The start index 40 is at offset 8, the ascending flag at 468 and the sort type at 469. Byte
  // 12, the filter count, stays zero for a search without filters.
  const Bytes query0 = Record(aw::kQueryReqSize, {{0, kNpc, 8}, {8, 40, 4}, {468, 1, 1}, {469, 3, 1}});
  AxAuctionSearch plain;
  plain.startIndex = 40, plain.sortType = 3, plain.ascending = 1;
  AxAuctionSearch all = plain;
  all.categories[0] = 5, all.categories[1] = 6, all.categories[2] = 7;
  all.ownerName = "卖家", all.itemName = "青锋", all.minLevel = 10, all.maxLevel = 0, all.minColor = 3;
  // The category data starts with how many categories follow, here 3, and then holds their ids.
  // The filters fill consecutive slots, and byte 12 must equal the number of slots used.
  Bytes allBytes = Filter(query0, 0, aw::kFilterCategory, {{0, 3, 1}, {1, 5, 4}, {5, 6, 4}, {9, 7, 4}});
  allBytes = Text(allBytes, aw::kFilterAt + aw::kFilterSize * 1 + 1, "卖家");
  allBytes[aw::kFilterAt + aw::kFilterSize * 1] = aw::kFilterOwner;
  allBytes = Text(allBytes, aw::kFilterAt + aw::kFilterSize * 2 + 1, "青锋");
  allBytes[aw::kFilterAt + aw::kFilterSize * 2] = aw::kFilterName;
  allBytes = Filter(allBytes, 3, aw::kFilterLevel, {{0, 10, 4}, {4, 0, 4}});
  allBytes = Filter(allBytes, 4, aw::kFilterColor, {{0, 3, 4}});
  allBytes[12] = 5;
  AxAuctionSearch chainBroken = plain;
  chainBroken.categories[0] = 5, chainBroken.categories[2] = 7;  // the third only after the second
  // Only the first category survives the gap, so the chain length is 1 and the 7 appears nowhere
  // in the record.
  Bytes chainBytes = Filter(query0, 0, aw::kFilterCategory, {{0, 1, 1}, {1, 5, 4}});
  chainBytes[12] = 1;
  AxAuctionSearch secondOnly = plain;
  secondOnly.categories[1] = 6;  // no first category: no category filter
  AxAuctionSearch usable = plain;
  // The player's level 30 replaces the wider limit of 50 in the level filter, and the career
  // filter takes the next slot, which makes two filters.
  usable.maxLevel = 50, usable.usableOnly = true;
  Bytes usableBytes = Filter(query0, 0, aw::kFilterLevel, {{0, 0, 4}, {4, 30, 4}});
  usableBytes = Filter(usableBytes, 1, aw::kFilterCareer, {{0, 2, 4}});
  usableBytes[12] = 2;

  struct Case {
    const char* call;
    std::function<bool()> send;
    int id;
    Bytes bytes;
  };
  // Prices lose their fraction: 1000.9 is sent as 1000 and 1234.99 as 1234. Sell's two prices
  // change places, the last argument going to offset 22 and the one before it to 30. The bidding
  // list keeps just the low byte of its first argument, so 0x102 is sent as 2, in a field four
  // bytes wide.
  const Case cases[] = {
      {"sell", [&] { return support().Sell(item->GetHandle(), 5, 2, 24, 1000.9, 5000.99); }, aw::kSellReq,
       Record(aw::kSellReqSize, {{0, kNpc, 8}, {8, 4, 1}, {9, 2, 4}, {13, 0xABCDEF01ull, 8}, {21, 24, 1},
                                 {22, 5000, 8}, {30, 1000, 8}, {38, 5, 4}, {42, 2, 4}})},
      {"bid", [&] { return support().Bid(listing, 1234.99); }, aw::kBidReq,
       Record(aw::kBidReqSize, {{0, kNpc, 8}, {8, listing, 8}, {16, 1234, 8}})},
      {"cancel", [&] { return support().Cancel(listing); }, aw::kCancelReq,
       Record(aw::kCancelReqSize, {{0, kNpc, 8}, {8, listing, 8}})},
      {"bidding list", [&] { return support().RefreshBiddingList(0x102, true); }, aw::kBidListReq,
       Record(aw::kListReqSize, {{0, kNpc, 8}, {8, 2, 4}, {12, 1, 1}})},
      {"selling list", [&] { return support().RefreshSellingList(7, false); }, aw::kSelfBidReq,
       Record(aw::kListReqSize, {{0, kNpc, 8}, {8, 7, 4}})},
      {"search without filters", [&] { return support().BrowseSearch(plain); }, aw::kQueryReq, query0},
      {"search with filters 1, 2, 3, 4, 6", [&] { return support().BrowseSearch(all); }, aw::kQueryReq, allBytes},
      {"categories chained", [&] { return support().BrowseSearch(chainBroken); }, aw::kQueryReq, chainBytes},
      {"second category alone", [&] { return support().BrowseSearch(secondOnly); }, aw::kQueryReq, query0},
      {"usable only", [&] { return support().BrowseSearch(usable); }, aw::kQueryReq, usableBytes},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    // The recorder is emptied before each call, so the single message expected below can only come
    // from this case.
    net.Clear();
    EXPECT_TRUE(c.send());
    const auto sent = net.Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].id, c.id);
    EXPECT_EQ(SentRecord(sent[0], c.bytes.size()), c.bytes);
  }
}

TEST_F(AuctionTest, RefusedRequestsSendNothing) {
  RecordingNetSystem net;
  ASSERT_TRUE(net.ok());
  const double nan = std::numeric_limits<double>::quiet_NaN();
  AxAuctionSearch usable;
  usable.usableOnly = true;
  struct Case {
    const char* call;
    std::function<bool()> send;
  };
  // NaN compares false with everything, so a check for too large alone would let it through. 1e19
  // is above the signed 64-bit maximum of about 9.22e18, and converting it would be undefined. No
  // main player is set up in this test, so the usable-only search has no level or career to filter
  // by.
  const Case cases[] = {
      {"usable only without the player's record", [&] { return support().BrowseSearch(usable); }},
      {"a bid of NaN", [&] { return support().Bid(1, nan); }},
      {"a bid past 64 bits", [&] { return support().Bid(1, 1e19); }},
      {"sell an unknown item", [&] { return support().Sell(12345, 1, 1, 12, 10, 0); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    EXPECT_FALSE(c.send());
    EXPECT_TRUE(net.Sent().empty());
  }
  net.SetConnected(false);
  EXPECT_FALSE(support().Cancel(1));
  EXPECT_FALSE(support().RefreshBiddingList(0, false));
}

// ---- lists

TEST_F(AuctionTest, ListPagesAreAskedForUntilTheTotalAndStalePagesIgnored) {
  RecordingNetSystem net;
  ASSERT_TRUE(net.ok());
  ASSERT_TRUE(support().RefreshBiddingList(4, true));
  net.Clear();
  Listing paid{3};
  paid.state = aw::kStateSendingMoney;  // not selling: kept out of the bidding list
  support().OnBidListRsp(Body(Page(0, 4, 0, 3, {{1}, {2}, paid})));
  EXPECT_EQ(Ids(support().GetBiddingList()), (std::vector<uint64_t>{1, 2}));
  auto sent = net.Sent();
  ASSERT_EQ(sent.size(), 1u);
  // The next page starts at 3, the number of records received, although only two were kept.
  // Counting kept entries would ask for record 2 again. The 4 and the flag from the refresh are
  // repeated.
  EXPECT_EQ(SentRecord(sent[0], aw::kListReqSize), Record(aw::kListReqSize, {{0, kNpc, 8}, {8, 4, 4}, {12, 1, 1}, {13, 3, 4}}));
  net.Clear();
  support().OnBidListRsp(Body(Page(0, 4, 0, 3, {{1}, {2}, {3}})));  // the first page again: stale
  EXPECT_EQ(support().GetBiddingList().size(), 2u);
  EXPECT_TRUE(net.Sent().empty());
  // Start 3 plus one record reaches the total of 4, so the list is complete and no further request
  // goes out.
  support().OnBidListRsp(Body(Page(0, 4, 3, 1, {{4}})));
  EXPECT_EQ(Ids(support().GetBiddingList()), (std::vector<uint64_t>{1, 2, 4}));
  EXPECT_TRUE(net.Sent().empty());
  const auto done = scripts.Events("AuctionBiddingListDone");
  ASSERT_EQ(done.size(), 1u);
  // The event carries 3, not the server's total of 4, since the paid listing was left out.
  EXPECT_EQ(done[0].args.at(1).number, 3);

  // The selling list keeps every state; a total below the page ends it; a claimed count of 0
  // with the total unreached ends it too.
  support().RefreshSellingList(0, false);
  net.Clear();
  support().OnSelfBidRsp(Body(Page(0, 1, 0, 2, {{7}, paid})));
  EXPECT_EQ(Ids(support().GetSellingList()), (std::vector<uint64_t>{7, 3}));
  support().RefreshSellingList(0, false);
  net.Clear();
  // An empty page does not advance the start, so asking again would repeat the same request
  // without end.
  support().OnSelfBidRsp(Body(Page(0, 9, 0, 0, {})));
  EXPECT_TRUE(net.Sent().empty());
  EXPECT_EQ(scripts.Events("AuctionSellingListDone").size(), 2u);
}

TEST_F(AuctionTest, RefreshEmptiesTheListAndRemovesItsDisplayItems) {
  RecordingNetSystem net;
  ASSERT_TRUE(net.ok());
  support().RefreshSellingList(0, false);
  support().OnSelfBidRsp(Body(Page(0, 2, 0, 2, {{1}, {2}})));
  ASSERT_EQ(items.GetCount(), 2u);
  // The id is copied out because the refresh below destroys the entry that holds it.
  const client_id_type first = support().GetSellingList()[0].ItemId;
  EXPECT_NE(items.Find(first), nullptr);
  EXPECT_TRUE(items.Find(first)->HasAddReason(kAuctionListing));
  support().RefreshSellingList(0, false);
  EXPECT_TRUE(support().GetSellingList().empty());
  EXPECT_EQ(items.GetCount(), 0u);
}

TEST_F(AuctionTest, SearchPageReplacesTheListWithinItsRecords) {
  Listing named{9};
  named.owner = std::string(40, 'A');  // no terminator within the 32 bytes
  named.left = 600;
  named.minPrice = 10, named.price = 500, named.maxBid = 20;
  named.bidder = "买家";
  // Two entries with the same id each get their own display item, and both items must be gone
  // after the next page.
  support().OnQueryRsp(Body(Page(0, 100, 0, 2, {{8}, {8}})));
  // 60 claimed, two present: two; the older page's items go.
  support().OnQueryRsp(Body(Page(0, 100, 50, 60, {named, {10}})));
  ASSERT_EQ(Ids(support().GetSearchList()), (std::vector<uint64_t>{9, 10}));
  EXPECT_EQ(items.GetCount(), 2u);
  const AxBidInstance& e = support().GetSearchList()[0];
  EXPECT_EQ(e.OwnerName, std::string(32, 'A')) << "a name without its terminator is read to its width";
  EXPECT_EQ(e.CurrentBidderName, "买家");
  EXPECT_EQ(e.FinishedTime, kNow + 600);
  EXPECT_EQ(e.BaseBid, 10);
  EXPECT_EQ(e.FixedPrice, 500);
  EXPECT_EQ(e.CurrentBid, 20);
  EXPECT_FALSE(e.IsPaybacking);
  const auto done = scripts.Events("AuctionSearchDone");
  ASSERT_EQ(done.size(), 2u);
  // The script receives the server's figures: the total of 100, the start of 50 and the claimed
  // 60, not the two listings actually read.
  EXPECT_EQ(done[1].args.at(1).number, 100);
  EXPECT_EQ(done[1].args.at(2).number, 50);
  EXPECT_EQ(done[1].args.at(3).number, 60);
  // A refusal keeps the list.
  support().OnQueryRsp(Body(Page(-5, 0, 0, 0, {})));
  EXPECT_EQ(support().GetSearchList().size(), 2u);
}

TEST_F(AuctionTest, BidAnswersCloseOrUpdateTheListings) {
  support().OnQueryRsp(Body(Page(0, 3, 0, 3, {{1}, {2}, {3}})));
  // Bought out by the bid: gone from both lists.
  Listing boughtOut{1};
  boughtOut.price = 500, boughtOut.maxBid = 500;
  // The head holds the requested id and otherwise zeros, so the result code reads as success.
  // Listing 1 was never in the bidding list, and a bid that equals the buyout must not add it
  // there.
  support().OnBidRsp(Body(WithHead(aw::kBidRspObj, {{0, 1}}, boughtOut)));
  EXPECT_EQ(Ids(support().GetSearchList()), (std::vector<uint64_t>{2, 3}));
  EXPECT_TRUE(support().GetBiddingList().empty());
  // Open: added to the bidding list, updated in the search list.
  Listing raised{2};
  // The price stays 0, meaning no buyout, so a highest bid of 300 leaves the listing open.
  raised.maxBid = 300;
  support().OnBidRsp(Body(WithHead(aw::kBidRspObj, {{0, 2}}, raised)));
  EXPECT_EQ(Ids(support().GetBiddingList()), (std::vector<uint64_t>{2}));
  EXPECT_EQ(support().GetSearchList()[0].CurrentBid, 300);
  EXPECT_EQ(scripts.Events("AuctionBidSucceed").size(), 2u);
  // The listing is gone: removed from both by the requested id.
  Bytes gone(aw::kAnswerSize, 0);
  PutLeU64(gone.data(), 0, 2);
  PutLeU32(gone.data(), aw::kBidRspRet, uint32_t(aw::kBidListingGone));
  support().OnBidRsp(Body(gone));
  EXPECT_EQ(Ids(support().GetSearchList()), (std::vector<uint64_t>{3}));
  EXPECT_TRUE(support().GetBiddingList().empty());
  const auto failed = scripts.Events("AuctionBidFailed");
  ASSERT_EQ(failed.size(), 1u);
  EXPECT_EQ(failed[0].args.at(1).number, aw::kBidListingGone);
  // Only the item of search entry 3 remains; the updated and removed entries must not leave theirs
  // behind.
  EXPECT_EQ(items.GetCount(), 1u);
}

TEST_F(AuctionTest, EachListOwnsItsDisplayItemsAndNothingIsRemovedTwice) {
  support().OnQueryRsp(Body(Page(0, 1, 0, 1, {{5}})));
  Listing open{5};
  open.maxBid = 10;
  support().OnLostBidNotify(Body(ListingBytes(open)));  // outbid: into the bidding list too
  ASSERT_EQ(support().GetBiddingList().size(), 1u);
  const client_id_type searchItem = support().GetSearchList()[0].ItemId;
  const client_id_type bidItem = support().GetBiddingList()[0].ItemId;
  // One listing shown in two lists has two display items, so removing one entry leaves the other's
  // item alone.
  EXPECT_NE(searchItem, bidItem);
  // Another system removed the search entry's item: the listing's removal removes nothing else.
  items.RemoveItem(searchItem, kAuctionListing);
  Listing finished{5};
  finished.owner = "别人";
  support().OnFinishBidNotify(Body(ListingBytes(finished)));  // won: gone from search and bidding
  EXPECT_TRUE(support().GetSearchList().empty());
  EXPECT_TRUE(support().GetBiddingList().empty());
  // The search item was already gone, so a count of zero shows that the missing item did no harm
  // and that the bidding entry's own item was removed.
  EXPECT_EQ(items.GetCount(), 0u);
  EXPECT_EQ(scripts.Events("AuctionBiddingExceed").size(), 1u);
  EXPECT_EQ(scripts.Events("AuctionBiddingFinished").size(), 1u);
}

TEST_F(AuctionTest, PaidVerifyPassesOverEntriesWithTimeLeft) {
  Listing waiting{6};
  waiting.left = 100;
  Listing due{6};
  due.itemGuid = 66;
  support().OnSelfBidNotify(Body(ListingBytes(waiting)));
  support().OnSellRsp(Body(WithHead(aw::kSellRspObj, {}, {7})));
  // A second entry of the same id through a selling page.
  support().OnSelfBidRsp(Body(Page(0, 3, 2, 1, {due})));
  ASSERT_EQ(Ids(support().GetSellingList()), (std::vector<uint64_t>{6, 7, 6}));
  // The first entry with id 6 has 100 seconds left and is passed over; the later one has none left
  // and is removed. Stopping at the first match would find nothing to pay.
  EXPECT_TRUE(support().SellingPaidVerify(6));
  EXPECT_EQ(Ids(support().GetSellingList()), (std::vector<uint64_t>{6, 7}));
  EXPECT_EQ(support().GetSellingList()[0].GetLastingTime(), 100u);
  // The remaining entry with id 6 still has time left, and 99 is not in the list. Both calls
  // answer false and add no event, so the count below stays at one.
  EXPECT_FALSE(support().SellingPaidVerify(6));
  EXPECT_FALSE(support().SellingPaidVerify(99));
  const auto paid = scripts.Events("AuctionSellingPaid");
  ASSERT_EQ(paid.size(), 1u);
  // The payback notice removes without the time test.
  support().OnPaidNotify(Body(ListingBytes(waiting)));
  EXPECT_EQ(Ids(support().GetSellingList()), (std::vector<uint64_t>{7}));
  // The sell answer of a batch fires only for its last listing.
  EXPECT_EQ(scripts.Events("AuctionSell").size(), 0u);
  Bytes last = WithHead(aw::kSellRspObj, {}, {8});
  // The head says 3 at offset 4 and 2 at offset 8: the third of three, counted from zero. The
  // all-zero head used for listing 7 does not meet that condition, so it fired nothing.
  PutLeU32(last.data(), 4, 3);
  PutLeU32(last.data(), 8, 2);
  support().OnSellRsp(Body(last));
  EXPECT_EQ(scripts.Events("AuctionSell").size(), 1u);
}

}  // namespace auctiontest
