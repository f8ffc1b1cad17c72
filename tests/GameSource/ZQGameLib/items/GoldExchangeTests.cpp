/*
 * Drives the gold exchange singleton from both sides: refreshes, orders and cancels go out to a
 * recorded network system, and hand-built server bodies come in, after which the kept lists and
 * script notifications are checked. Two clocks are faked: the tick count decides when a refresh
 * may be sent again, the server time which orders are closed or lie in the future. As the
 * singleton outlives a test, the fixture resets it before and after. A test that expects requests
 * must create the network system first, since nothing is sent without one.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "GameSource/ZQGameLib/items/AxGoldExchangeSupport.h"
#include "engine/util/GeLittleEndian.h"
#include "platform/win32/PlatformTest.h"
#include "tests/support/RecordingNetSystem.h"
#include "tests/support/RecordingScriptModule.h"
#include "tests/support/ServerClockSupport.h"

namespace {

namespace pt = platform::test;
namespace gw = gold_exchange_wire;
using Bytes = std::vector<uint8_t>;

constexpr uint32_t kNow = 1700000000;

struct Offer {
  int64_t price, num;
};

// The count is written apart from the entries, so a body can announce more than it holds, or a
// negative number. An entry is 16 bytes: price, then amount.
Bytes ShowList(int32_t type, int32_t count, const std::vector<Offer>& offers) {
  Bytes b(gw::kShowListAt + gw::kShowListEntry * offers.size(), 0);
  PutLeU32(b.data(), 4, uint32_t(type));
  PutLeU32(b.data(), 8, uint32_t(count));
  for (size_t i = 0; i < offers.size(); ++i) {
    PutLeU64(b.data(), gw::kShowListAt + 16 * i, uint64_t(offers[i].price));
    PutLeU64(b.data(), gw::kShowListAt + 16 * i + 8, uint64_t(offers[i].num));
  }
  return b;
}

// num is what is still open and dealt what has gone through: 5 and 3 read back as an amount of 8
// with 5 pending.
struct Deal {
  uint64_t guid;
  uint32_t closeTime;
  int64_t price, num, dealt;
  uint8_t type, atOnce;
};

Bytes WaitList(int32_t count, const std::vector<Deal>& deals) {
  Bytes b(gw::kWaitAt + gw::kDealObjSize * deals.size(), 0);
  PutLeU32(b.data(), 4, uint32_t(count));
  for (size_t i = 0; i < deals.size(); ++i) {
    // The fields are packed, with 64-bit values at odd offsets such as 13, so the entry is written
    // at fixed positions and not as a copy of Deal.
    uint8_t* d = b.data() + gw::kWaitAt + gw::kDealObjSize * i;
    const Deal& e = deals[i];
    PutLeU64(d, 13, e.guid);
    PutLeU32(d, 21, kNow - 100);
    PutLeU32(d, 25, e.closeTime);
    PutLeU64(d, 30, uint64_t(e.price));
    PutLeU64(d, 38, uint64_t(e.num));
    PutLeU64(d, 46, uint64_t(e.dealt));
    d[54] = e.type;
    d[55] = e.atOnce;
  }
  return b;
}

// Has no open amount: an entry reads back with dealt as its whole amount and nothing pending.
struct Past {
  uint64_t guid;
  uint32_t updated;
  int64_t price, dealt;
  uint8_t type, atOnce;
};

Bytes History(int32_t count, const std::vector<Past>& entries) {
  Bytes b(gw::kHistoryAt + gw::kHistoryObjSize * entries.size(), 0);
  PutLeU32(b.data(), 4, uint32_t(count));
  for (size_t i = 0; i < entries.size(); ++i) {
    uint8_t* d = b.data() + gw::kHistoryAt + gw::kHistoryObjSize * i;
    const Past& e = entries[i];
    PutLeU64(d, 0, e.guid);
    PutLeU32(d, 8, e.updated);
    PutLeU64(d, 17, uint64_t(e.price));
    d[25] = e.type;
    PutLeU64(d, 26, uint64_t(e.dealt));
    d[34] = e.atOnce;
  }
  return b;
}

class GoldExchangeTest : public ::testing::Test {
protected:
  void SetUp() override {
    pt::UseFakeClock(0, 100000);
    ex().Reset();
  }
  void TearDown() override {
    ex().Reset();
    pt::UseRealClock();
  }
  static AxGoldExchangeSupport& ex() { return AxGoldExchangeSupport::Instance(); }
  // The cast to signed makes a price with all bits set read as -1.
  std::vector<int64_t> Rates(bool kind1) {
    std::vector<int64_t> out;
    for (size_t i = 0; i < ex().GetOnStockCount(kind1); ++i) out.push_back(int64_t(ex().GetOnStock(kind1, int32_t(i)).rate.ToValue()));
    return out;
  }
  RecordingScriptModule scripts{{"FireEvent", "GoldExchangeNotifyOnStockRefreshed",
                                 "GoldExchangeNotifyPendingOrderRefreshed", "GoldExchangeNotifyHistroyOrderRefreshed"}};
  ServerClock clock{kNow};
};

TEST_F(GoldExchangeTest, RefreshesAreThrottledPerListUnlessForced) {
  RecordingNetSystem net;
  ASSERT_TRUE(net.ok());
  ex().RefreshOnStockList(false);
  const auto sent = net.Sent();
  ASSERT_EQ(sent.size(), 2u);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(sent[i].id, gw::kShowListReq);
    ASSERT_GE(sent[i].body.size(), 8u);
    EXPECT_EQ(GetLeI32(sent[i].body.data(), 0), i + 1);
    EXPECT_EQ(GetLeI32(sent[i].body.data(), 4), 0);
  }
  net.Clear();
  // 4999 ms after their first refresh the offer lists are held back, while the other two lists,
  // not yet asked for, go out.
  pt::SetTickCount(100000 + 4999);
  ex().RefreshOnStockList(false);
  ex().RefreshPendingOrderList(false);  // its own tick
  ex().RefreshHistoryOrderList(false);
  EXPECT_EQ(net.SentIds(), (std::vector<int>{gw::kWaitListReq, gw::kHistoryReq}));
  net.Clear();
  // At the same tick the unforced repeat is dropped and the forced ones pass. One refresh of the
  // offers sends two requests, one per type.
  ex().RefreshPendingOrderList(false);
  ex().RefreshHistoryOrderList(true);
  ex().RefreshOnStockList(true);
  EXPECT_EQ(net.SentIds(), (std::vector<int>{gw::kHistoryReq, gw::kShowListReq, gw::kShowListReq}));
  net.Clear();
  // Exactly 5000 ms after the last sends at 104999, which is enough for another refresh.
  pt::SetTickCount(100000 + 4999 + 5000);
  ex().RefreshOnStockList(false);
  ex().RefreshPendingOrderList(false);
  EXPECT_EQ(net.SentIds(), (std::vector<int>{gw::kShowListReq, gw::kShowListReq, gw::kWaitListReq}));
}

TEST_F(GoldExchangeTest, ThrottleHoldsAcrossTheTickWrap) {
  RecordingNetSystem net;
  ASSERT_TRUE(net.ok());
  // The elapsed time has to come from an unsigned subtraction. last + 5000 wraps to 0x388 here,
  // and comparing 0xFFFFF800 with that would let a refresh through after 2048 ms.
  pt::SetTickCount(0xFFFFF000u);
  ex().RefreshPendingOrderList(true);
  net.Clear();
  // 2048 ms later, and 4352 ms later past the wrap: held back (last + 5000 overflows).
  for (uint32_t now : {0xFFFFF800u, 0x00000100u}) {
    pt::SetTickCount(now);
    ex().RefreshPendingOrderList(false);
  }
  EXPECT_TRUE(net.Sent().empty());
  // 0x388 - 0xFFFFF000 wraps to 0x1388, which is 5000.
  pt::SetTickCount(0x00000388u);  // exactly 5000 ms after
  ex().RefreshPendingOrderList(false);
  EXPECT_EQ(net.SentIds(), (std::vector<int>{gw::kWaitListReq}));
}

TEST_F(GoldExchangeTest, NothingLeavesWithoutTheNetworkSystem) {
  ex().RefreshOnStockList(true);
  ex().CommitOrder(true, true, 1, 1);
  // The network system appears after the first calls, with the clock unmoved. A refresh that could
  // not be sent must not start the wait, or the unforced one below would be dropped.
  RecordingNetSystem net;
  ASSERT_TRUE(net.ok());
  ex().RefreshOnStockList(false);  // the refresh above stored no tick
  EXPECT_EQ(net.SentIds().size(), 2u);
}

TEST_F(GoldExchangeTest, OrderTypesPickTheFlagsOfTheOrder) {
  RecordingNetSystem net;
  ASSERT_TRUE(net.ok());
  struct Case {
    int32_t type;
    bool sent;
    uint8_t atOnce;
    int32_t payType, purType;
  };
  // Types 0 and 3 pay with 0 and buy 2, types 1 and 2 the other way round; 0 and 2 set the at-once
  // flag. Types outside 0..3 send nothing.
  const Case cases[] = {{0, true, 1, 0, 2}, {1, true, 0, 2, 0}, {2, true, 1, 2, 0},
                        {3, true, 0, 0, 2}, {4, false, 0, 0, 0}, {-1, false, 0, 0, 0}};
  for (const Case& c : cases) {
    net.Clear();
    AxGoldExchangeOrder order;
    order.orderType = static_cast<AxGoldExchangeOrderType>(c.type);
    // A payment beyond 32 bits and a negative income show that both travel as full 64-bit values.
    order.payment = AxIdType::FromValue(0x100000000ull + 7);
    order.income = AxIdType::FromValue(uint64_t(-3));
    order.Commit();
    const auto sent = net.Sent();
    ASSERT_EQ(sent.size(), c.sent ? 1u : 0u) << "type " << c.type;
    if (!c.sent) continue;
    EXPECT_EQ(sent[0].id, gw::kBuyMoneyReq);
    ASSERT_GE(sent[0].body.size(), gw::kBuyMoneySize);
    const uint8_t* b = sent[0].body.data();
    EXPECT_EQ(GetLeI32(b, 0), c.payType) << "type " << c.type;
    EXPECT_EQ(int64_t(GetLeU64(b, 4)), 0x100000000ll + 7);
    EXPECT_EQ(GetLeI32(b, 12), c.purType);
    EXPECT_EQ(int64_t(GetLeU64(b, 16)), -3);
    EXPECT_EQ(b[24], c.atOnce);
  }
}

TEST_F(GoldExchangeTest, OfferListsKeepFiveBestShownHighestFirst) {
  const std::vector<Offer> eight = {{30, 1}, {10, 1}, {80, 1}, {50, 1}, {20, 1}, {70, 1}, {40, 1}, {60, 1}};
  // Both types are shown highest first but keep different ends: type 2 keeps the five highest
  // prices and drops 30, 20 and 10, type 1 keeps the five lowest and drops 60, 70 and 80.
  Bytes body = ShowList(2, 8, eight);
  ex().OnStockList(body.data(), int(body.size()));
  EXPECT_EQ(Rates(false), (std::vector<int64_t>{80, 70, 60, 50, 40}));
  body = ShowList(1, 8, eight);
  ex().OnStockList(body.data(), int(body.size()));
  EXPECT_EQ(Rates(true), (std::vector<int64_t>{50, 40, 30, 20, 10}));
  const auto calls = scripts.Recorder().Calls("GoldExchangeNotifyOnStockRefreshed");
  ASSERT_EQ(calls.size(), 2u);
  // The notification names the list by the flag that GetOnStock takes: 0 for type 2, 1 for type 1.
  EXPECT_EQ(calls[0].args.at(0).number, 0);
  EXPECT_EQ(calls[1].args.at(0).number, 1);

  // Prices compare unsigned: a price with the top bit set is the highest.
  body = ShowList(2, 3, {{5, 1}, {-1, 2}, {9, 3}});
  ex().OnStockList(body.data(), int(body.size()));
  EXPECT_EQ(Rates(false), (std::vector<int64_t>{-1, 9, 5}));
  EXPECT_EQ(ex().GetOnStock(false, 0).amount.ToValue(), 2u);

  // A count beyond the entries present takes those present; another type changes nothing.
  body = ShowList(1, 1000, {{7, 1}, {3, 1}});
  ex().OnStockList(body.data(), int(body.size()));
  EXPECT_EQ(Rates(true), (std::vector<int64_t>{7, 3}));
  body = ShowList(3, 2, {{1, 1}, {2, 2}});
  ex().OnStockList(body.data(), int(body.size()));
  EXPECT_EQ(scripts.Recorder().Count("GoldExchangeNotifyOnStockRefreshed"), 4u);
  body = ShowList(1, -4, {{1, 1}});  // a negative count empties the list and still tells
  ex().OnStockList(body.data(), int(body.size()));
  EXPECT_TRUE(Rates(true).empty());
  EXPECT_EQ(Rates(false), (std::vector<int64_t>{-1, 9, 5}));
  EXPECT_EQ(scripts.Recorder().Count("GoldExchangeNotifyOnStockRefreshed"), 5u);
}

TEST_F(GoldExchangeTest, PendingOrdersLeaveOutClosedAndEmptyOrders) {
  // The count of 6 exceeds the five entries given. Three remain, sorted by closing time with the
  // nearest first: 4, 5, 1. Their durate is the time left, so 0 for order 4 and 50 for order 1.
  const Bytes body = WaitList(6, {
                                     {1, kNow + 50, 11, 5, 3, 1, 0},
                                     {2, kNow - 1, 12, 5, 0, 0, 0},  // closed
                                     {3, kNow + 10, 13, 0, 4, 0, 0},  // nothing open
                                     {4, kNow, 14, 2, 0, 0, 1},       // closes now: kept
                                     {5, kNow + 20, 15, 1, 1, 2, 1},
                                 });
  ex().OnPendingOrders(body.data(), int(body.size()));
  const auto& list = ex().GetPendingOrders();
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0].orderId.ToValue(), 4u);
  EXPECT_EQ(list[0].durate, 0u);
  EXPECT_TRUE(list[0].isBuy);
  EXPECT_EQ(list[1].orderId.ToValue(), 5u);
  EXPECT_FALSE(list[1].isSellGold);  // type 2
  EXPECT_EQ(list[2].orderId.ToValue(), 1u);
  EXPECT_EQ(list[2].durate, 50u);
  EXPECT_TRUE(list[2].isSellGold);
  EXPECT_EQ(list[2].amount.ToValue(), 8u);
  EXPECT_EQ(list[2].pendings.ToValue(), 5u);
  EXPECT_EQ(list[2].rate.ToValue(), 11u);
  EXPECT_EQ(scripts.Recorder().Count("GoldExchangeNotifyPendingOrderRefreshed"), 1u);

  // Index -1 and the count give zeros; a cancel there sends nothing, inside the order's id.
  for (int32_t i : {-1, 3}) {
    const AxGoldExchangeOrderRecord r = ex().GetPendingOrder(i);
    EXPECT_EQ(r.orderId.ToValue(), 0u);
    EXPECT_EQ(r.amount.ToValue(), 0u);
    EXPECT_EQ(r.durate, 0u);
  }
  EXPECT_EQ(ex().GetOnStock(true, 0).rate.ToValue(), 0u);
  RecordingNetSystem net;
  ASSERT_TRUE(net.ok());
  ex().CancelOrder(-1);
  ex().CancelOrder(3);
  // A cancel takes the index in the sorted list and sends the id found there: index 2 holds order
  // 1.
  ex().CancelOrder(2);
  const auto sent = net.Sent();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].id, gw::kCancelReq);
  ASSERT_GE(sent[0].body.size(), 8u);
  EXPECT_EQ(GetLeU64(sent[0].body.data(), 0), 1u);
}

TEST_F(GoldExchangeTest, HistoryLeavesOutFutureAndUndealtEntriesNewestFirst) {
  std::vector<Past> entries;
  for (uint32_t i = 0; i < 20; ++i) entries.push_back({100 + i, kNow - 1000 + i, 9, 1, 1, 0});
  entries[3].updated = kNow + 1;  // in the future
  entries[4].dealt = 0;
  entries[5].updated = kNow;
  const Bytes body = History(20, entries);  // 20 → the first 16
  // Of the first 16 entries, 3 and 4 drop out, which leaves 14. Entry 5, moved to kNow, comes
  // first, followed by 115, the last of the 16. Here durate is the update time itself, not a span.
  ex().OnHistoryOrders(body.data(), int(body.size()));
  const auto& list = ex().GetHistoryOrders();
  ASSERT_EQ(list.size(), 14u);
  EXPECT_EQ(list[0].orderId.ToValue(), 105u);
  EXPECT_EQ(list[0].durate, uint32_t(kNow));
  EXPECT_EQ(list[1].orderId.ToValue(), 115u);
  EXPECT_EQ(list.back().orderId.ToValue(), 100u);
  EXPECT_EQ(list[1].amount.ToValue(), 1u);
  EXPECT_EQ(list[1].pendings.ToValue(), 0u);
  EXPECT_TRUE(list[1].isSellGold);
  EXPECT_EQ(ex().GetHistoryOrder(14).orderId.ToValue(), 0u);
  // A short body holds fewer entries than its count says.
  const Bytes shortBody(body.begin(), body.begin() + gw::kHistoryAt + gw::kHistoryObjSize * 2 + 10);
  // The body holds two whole entries and 10 bytes of a third; the fragment is not read, although
  // the count still says 20.
  ex().OnHistoryOrders(shortBody.data(), int(shortBody.size()));
  EXPECT_EQ(ex().GetHistoryOrders().size(), 2u);
  ex().OnHistoryOrders(nullptr, 0);  // changes nothing
  EXPECT_EQ(ex().GetHistoryOrders().size(), 2u);
  EXPECT_EQ(scripts.Recorder().Count("GoldExchangeNotifyHistroyOrderRefreshed"), 2u);
}

TEST_F(GoldExchangeTest, OrderAcceptedFiresItsEvent) {
  ex().FireOrderAccepted();
  EXPECT_EQ(scripts.Events("GoldExchangeNotifyOrderAccepted").size(), 1u);
}

}  // namespace
