// Players' stalls: the 348-byte requests, the viewed stall filled from a look (places, prices,
// purchase log) and changed by purchases.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/items/AxLocalGoods.h"
#include "GameSource/ZQGameLib/items/AxPitchBuySupport.h"
#include "GameSource/ZQGameLib/items/ZQItemManager.h"
#include "engine/util/GeLittleEndian.h"
#include "net/NetMsgBody.h"
#include "tests/GameSource/ZQGameLib/items/ItemTestSupport.h"
#include "tests/support/ItemProWriter.h"
#include "tests/support/RecordingNetSystem.h"
#include "tests/support/RecordingScriptModule.h"
#include "tests/support/ServerClockSupport.h"

namespace pitchtest {

namespace pw = pitch_wire;
namespace po = AxPitchOperation;
using Bytes = std::vector<uint8_t>;

// SetUp gives this id a name and an open stall. Peek can claim another owner, while Buy writes
// this one into its notice.
constexpr uint64_t kOwner = 0x0001000000000555ull;
constexpr int32_t kTea = 300, kBlade = 301;
// 01:02:03 UTC.
constexpr uint32_t kSaleTime = 1700000000u - 1700000000u % 86400u + 3723u;

// Only the type, id and stack count are chosen here. The goods block is zero-initialised before
// the count goes in, so its other fields go out as 0.
Bytes Item(int32_t type, uint64_t guid, uint8_t stack) {
  NORMAL_GOODS_PRO g{};
  g.stack_count = stack;
  return ItemProWriter().TypeId(uint32_t(type)).Guid(guid).Goods(g).Bytes();
}

// The slot is the place on the stall, independent of the record's position in the look. The price
// is for one piece and signed, so that a test can send one below zero.
struct Goods {
  uint16_t slot;
  Bytes item;
  int64_t price;
};
// The stack count inside the item bytes is the number of pieces the log line reports as bought;
// the sale itself carries no count.
struct Sale {
  std::string buyer;
  uint32_t time;
  int64_t money, tax;
  Bytes item;
};

// The look's member: the owner, the history and the goods with the counts as claimed.
Bytes Peek(uint64_t owner, uint16_t historyCount, const std::vector<Sale>& sales, uint16_t goodsCount,
           const std::vector<Goods>& goods) {
  // Zero-filled at full size, so unwritten records arrive with item type 0 and short buyer names
  // are followed by zeros.
  Bytes b(pw::kPeekSize, 0);
  PutLeU64(b.data(), 0, owner);
  PutLeU16(b.data(), pw::kHistoryCount, historyCount);
  // The loop stops at the array's end while the count above is sent as claimed. A count of 60 with
  // 50 sales thus writes 50 records and still says 60.
  for (size_t i = 0; i < sales.size() && i < pw::kHistoryMax; ++i) {
    uint8_t* r = b.data() + pw::kHistoryAt + pw::kRecordSize * i;
    std::copy_n(sales[i].buyer.begin(), std::min<size_t>(sales[i].buyer.size(), 32), r + pw::kRecordBuyer);
    PutLeU32(r, pw::kRecordTime, sales[i].time);
    PutLeU64(r, pw::kRecordMoney, uint64_t(sales[i].money));
    PutLeU64(r, pw::kRecordTax, uint64_t(sales[i].tax));
    std::copy(sales[i].item.begin(), sales[i].item.end(), r + pw::kRecordItem);
  }
  PutLeU16(b.data(), pw::kGoodsCount, goodsCount);
  for (size_t i = 0; i < goods.size() && i < pw::kPlaces; ++i) {
    uint8_t* r = b.data() + pw::kGoodsAt + pw::kGoodsSize * i;
    PutLeU16(r, pw::kGoodsSlot, goods[i].slot);
    std::copy(goods[i].item.begin(), goods[i].item.end(), r + pw::kGoodsItem);
    PutLeU64(r, pw::kGoodsPrice, uint64_t(goods[i].price));
  }
  return b;
}

Bytes Buy(uint16_t pos, uint16_t count, int64_t price, uint64_t tax) {
  Bytes b(pw::kBuySize, 0);
  PutLeU64(b.data(), 0, kOwner);
  PutLeU16(b.data(), pw::kBuyPos, pos);
  PutLeU16(b.data(), pw::kBuyCount, count);
  PutLeU64(b.data(), pw::kBuyPrice, uint64_t(price));
  PutLeU64(b.data(), pw::kBuyTax, tax);
  PutLeU32(b.data(), pw::kBuyTime, kSaleTime);
  return b;
}

// In a nested call such as Body(Peek(...)) the temporary bytes live until the whole statement
// ends, so they outlast the handler that reads them.
NetMsgBody Body(const Bytes& b) { return NetMsgBody(b.data(), int(b.size())); }

// The record a request sent: its first `size` bytes; the host record after them holds zeros only.
Bytes SentRecord(const RecordingNetSystem::Message& m, size_t size) {
  // A body that is too short is returned as it came, so the caller's comparison fails and prints
  // what was really sent.
  if (m.body.size() < size) return m.body;
  for (size_t i = size; i < m.body.size(); ++i)
    if (m.body[i] != 0) return m.body;  // a byte past the record: the whole body fails the comparison
  return Bytes(m.body.begin(), m.body.begin() + ptrdiff_t(size));
}


// Counts matches that don't overlap, resuming behind each one. The part must not be empty: the
// search would then find the same position without end.
size_t Count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
  return n;
}

// The stall support is a single shared instance, so both ends of a test reset it. The items of a
// look are created in this fixture's manager, through which the tests find and count them.
class PitchTest : public ::testing::Test {
protected:
  void SetUp() override {
    SetItemManager(&items);
    tables.LoadGoods({{kTea, "清茶", 2, 0, 1, 20}, {kBlade, "短刀", 2}});
    GeBaseInfoData& player = tables.MainPlayer(1, 20);
    player.SetName("我");
    GetOrCreateMainPlayerData(itemtest::ItemTables::kPlayer);
    // A look carries just the owner's id. The name and stall title that the PitchBuyOpen event
    // reports come from this stored player data.
    GeBaseInfoData* owner = GetOrCreateBaseInfoData(kOwner);
    owner->SetName("同伴");
    owner->SetPitch(1, "茶摊");
    support().Reset();
  }
  void TearDown() override {
    // The reset comes first, while the manager holding the stall's items can still be reached. The
    // pointer is then cleared because the manager ends with the fixture.
    support().Reset();
    SetItemManager(nullptr);
  }
  static AxPitchBuySupport& support() { return AxPitchBuySupport::Instance(); }

  RecordingScriptModule scripts{"FireEvent"};
  itemtest::ItemTables tables;
  ZQItemManager items;
  // Pins local time to UTC, so the log's clock text doesn't depend on the machine: kSaleTime is a
  // midnight plus 3723 seconds, which reads 01:02:03.
  ScopedTimeZone zone{"UTC0"};
};

// Each field is an offset, a value and a width in bytes, written lowest byte first. {26, 0x7001,
// 8} puts 01 70 at offsets 26 and 27 and zeros up to 33. Offset plus width must stay inside the
// request and the width at 8 or less, as neither is checked.
Bytes Request(uint8_t type, const std::vector<std::tuple<size_t, uint64_t, int>>& fields) {
  Bytes b(pw::kReqSize, 0);
  b[0] = type;
  for (const auto& [at, v, width] : fields)
    for (int i = 0; i < width; ++i) b[at + size_t(i)] = uint8_t(v >> (8 * i));
  return b;
}

TEST_F(PitchTest, RequestsGoOutWholeByteForByte) {
  RecordingNetSystem net;
  ASSERT_TRUE(net.ok());
  ZQItem* tea = items.AddItem(ItemProWriter().TypeId(kTea).Guid(0x7001).Goods({4, 0}).Record(), 1);
  ZQItem* blade = items.AddItem(ItemProWriter().TypeId(kBlade).Guid(0x7002).Goods({1, 0}).Record(), 1);
  tea->SetSlot(22);
  blade->SetSlot(0x10017);  // held over 16 bits: cut
  support().SetOwnerId(kOwner);
  const std::string longName = "一二三四五六七八九十甲乙";  // 24 bytes: 20 go, whole characters
  // The count sits at offset 22. From 24 on follow records of 18 bytes: slot (2), id (8) and price
  // (8), so the second starts at 24 + 18 = 42. Eighteen records end at 24 + 18 × 18 = 348, the
  // request's size. Slot 0x10017 is expected as 0x17, its low 16 bits.
  Bytes begin = Request(pw::kReqBegin, {{22, 2, 2}, {24, 22, 2}, {26, 0x7001, 8}, {34, 150, 8}, {42, 0x17, 2},
                                        {44, 0x7002, 8}, {52, 0x100000000ull, 8}});
  std::copy_n(longName.begin(), 20, begin.begin() + 1);
  Bytes oddBegin = Request(pw::kReqBegin, {});
  const std::string odd = "a" + longName;  // the 20th byte would split a character: 19 go
  std::copy_n(odd.begin(), 19, oddBegin.begin() + 1);
  struct Case {
    const char* call;
    std::function<int32_t()> send;
    Bytes bytes;
  };
  // The buy fields are packed without gaps: owner at 1, slot at 9, count at 11, item id at 13. The
  // owner isn't an argument of BuyPitchGoods; it is the one set through SetOwnerId above.
  const Case cases[] = {
      {"begin", [&] {
         return po::StartPitch(longName.c_str(), {tea->GetHandle(), blade->GetHandle()},
                               {AxIdType::FromValue(150), AxIdType::FromValue(0x100000000ull)});
       }, begin},
      {"begin, empty, name cut", [&] { return po::StartPitch(odd.c_str(), {}, {}); }, oddBegin},
      {"end", [] { return po::StopPitch(); }, Request(pw::kReqEnd, {})},
      {"peek", [] { return po::RequestPitchData(AxIdType::FromValue(kOwner)); }, Request(pw::kReqPeek, {{1, kOwner, 8}})},
      {"buy", [&] { return po::BuyPitchGoods(tea->GetHandle(), 3); },
       Request(pw::kReqBuy, {{1, kOwner, 8}, {9, 22, 2}, {11, 3, 2}, {13, 0x7001, 8}})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    net.Clear();
    EXPECT_EQ(c.send(), po::RESULT_OK);
    const auto sent = net.Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].id, pw::kReq);
    EXPECT_EQ(SentRecord(sent[0], c.bytes.size()), c.bytes);
  }

  // Refusals send nothing.
  net.Clear();
  const client_id_type missing = 99999;
  // One unknown handle refuses the whole request; the known item beside it isn't sent alone.
  EXPECT_EQ(po::StartPitch("摊", {tea->GetHandle(), missing}, {AxIdType(), AxIdType()}), po::RESULT_FAIL);
  EXPECT_EQ(po::StartPitch(nullptr, {}, {}), po::RESULT_FAIL);
  EXPECT_EQ(po::StartPitch("摊", {tea->GetHandle()}, {}), po::RESULT_FAIL);  // a price for each item
  // Nineteen items is one more than the 18 records a request has room for.
  EXPECT_EQ(po::StartPitch("摊", std::vector<client_id_type>(19, tea->GetHandle()),
                           std::vector<AxIdType>(19)), po::RESULT_FAIL);
  EXPECT_EQ(po::BuyPitchGoods(missing, 1), po::RESULT_FAIL);
  EXPECT_EQ(po::BuyPitchGoods(tea->GetHandle(), 0), po::RESULT_FAIL);
  // The count travels in two bytes, so 65535 is the largest that fits; 65536 would arrive as 0.
  EXPECT_EQ(po::BuyPitchGoods(tea->GetHandle(), 65536), po::RESULT_FAIL);
  EXPECT_TRUE(net.Sent().empty());
  net.SetConnected(false);
  EXPECT_EQ(po::StopPitch(), po::RESULT_NET_FAIL);
  EXPECT_EQ(po::RequestPitchData(AxIdType::FromValue(kOwner)), po::RESULT_NET_FAIL);
  SetItemManager(nullptr);
  // The network is still disconnected here, yet the result is RESULT_FAIL: the missing item
  // manager is noticed before the connection.
  EXPECT_EQ(po::StartPitch("摊", {}, {}), po::RESULT_FAIL);
  EXPECT_EQ(po::BuyPitchGoods(tea->GetHandle(), 1), po::RESULT_FAIL);
  SetItemManager(&items);
}

TEST_F(PitchTest, RequestsWithoutTheNetworkObject) {
  EXPECT_EQ(po::StopPitch(), po::RESULT_NET_FAIL);
  EXPECT_EQ(po::StartPitch("摊", {}, {}), po::RESULT_NET_FAIL);
  // No item was added, so handle 1 names nothing. The result is still RESULT_NET_FAIL, which shows
  // that the network object is checked before the item is looked up.
  EXPECT_EQ(po::BuyPitchGoods(1, 1), po::RESULT_NET_FAIL);
}

TEST_F(PitchTest, ALookFillsTheEighteenPlacesAndFiftyLogLines) {
  std::vector<Goods> goods;
  // Slots run backwards against the record order, so a list filled by record index would fail.
  // Place p holds record 17 - p: place 1 has id 0x8010 and price 116.
  for (uint16_t i = 0; i < 17; ++i) goods.push_back({uint16_t(17 - i), Item(kTea, 0x8000 + i, 3), 100 + i});
  goods.push_back({18, Item(kBlade, 0x9000, 1), 5});  // no place 18: passed over
  std::vector<Sale> sales;
  for (int i = 0; i < 50; ++i) sales.push_back({"买家", kSaleTime, 300, 30, Item(kTea, 0x100 + uint64_t(i), 2)});
  // Counts above their arrays are clamped.
  support().OnPeek(Body(Peek(kOwner, 60, sales, 30, goods)));
  EXPECT_EQ(support().GetOwnerId(), kOwner);
  const std::vector<client_id_type> ids = po::GetAllPitchItemId();
  const std::vector<AxIdType> money = po::GetAllPitchItemMoney();
  ASSERT_EQ(ids.size(), 18u);
  ASSERT_EQ(money.size(), 18u);
  EXPECT_EQ(ids[0], 0u) << "place 0 got no record";
  for (size_t place = 1; place < 18; ++place) {
    SCOPED_TRACE(place);
    const ZQItem* item = items.Find(ids[place]);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->GetSlot(), int32_t(place));
    EXPECT_EQ(item->GetId(), 0x8000u + (17 - place));
    EXPECT_EQ(money[place].ToValue(), 100u + (17 - place));
  }
  EXPECT_EQ(items.GetCount(), 17u) << "the log's items are gone, place 18 made none";
  const std::string& log = support().GetPurchaseLog();
  EXPECT_EQ(Count(log, "<br>"), 50u);
  EXPECT_EQ(Count(log, "购买了2个清茶。"), 50u);
  const auto open = scripts.Events("PitchBuyOpen");
  ASSERT_EQ(open.size(), 1u);
  ASSERT_EQ(open[0].args.size(), 5u);
  EXPECT_EQ(open[0].args[1].text, "同伴");
  EXPECT_EQ(open[0].args[2].text, "茶摊");
  EXPECT_EQ(open[0].args[3].text, log);

  // A second look replaces the places and the log.
  support().OnPeek(Body(Peek(kOwner, 0, {}, 1, {{0, Item(kBlade, 0x9001, 1), 7}})));
  // The 17 items of the first look are removed from the manager, not merely dropped from the
  // places.
  EXPECT_EQ(items.GetCount(), 1u);
  EXPECT_EQ(support().GetPurchaseLog(), "");
  EXPECT_NE(po::GetAllPitchItemId()[0], 0u);
}

TEST_F(PitchTest, BadGoodsRecordsLeaveTheirPlacesEmpty) {
  Bytes empty(item_pro::kSize, 0);  // item type 0
  // Of the four records, the first has no item type, the second a negative price and the third a
  // slot that is no place. Only the one for place 3 makes an item, hence the count of 1.
  support().OnPeek(Body(Peek(kOwner, 0, {}, 4,
                             {{0, empty, 10}, {1, Item(kTea, 1, 1), -5}, {600, Item(kTea, 2, 1), 10}, {3, Item(kTea, 3, 1), 10}})));
  const auto ids = po::GetAllPitchItemId();
  EXPECT_EQ(ids[0], 0u);
  EXPECT_EQ(ids[1], 0u) << "a negative price";
  EXPECT_NE(ids[3], 0u);
  EXPECT_EQ(items.GetCount(), 1u);
  // A body cut short holds fewer goods than it claims.
  const Bytes full = Peek(kOwner, 0, {}, 2, {{0, Item(kTea, 4, 1), 1}, {1, Item(kTea, 5, 1), 1}});
  // The length ends ten bytes into the second record. The first is whole and becomes an item, the
  // second is passed over although the count says 2. Place 3 of the look before is emptied as
  // well, so one item remains.
  support().OnPeek(NetMsgBody(full.data(), int(pw::kGoodsAt + pw::kGoodsSize + 10)));
  EXPECT_EQ(items.GetCount(), 1u);
  // Without the item manager nothing changes.
  SetItemManager(nullptr);
  support().OnPeek(Body(Peek(0x42, 0, {}, 0, {})));
  SetItemManager(&items);
  EXPECT_EQ(support().GetOwnerId(), kOwner);
}

TEST_F(PitchTest, ALogLineShowsTimeBuyerMoneyAndTheTaxsLowBits) {
  // 2^40 × 3 in 64 bits; a tax of 2^32 + 5 shows 5.
  const std::string line = FormatPitchLogLine(kSaleTime, "买家", int64_t(1) << 40, 5, 3, "清茶");
  // Searching backwards from position 0 can match only at the start, so this checks the line's
  // prefix.
  EXPECT_EQ(line.rfind("<style|value=V5_Bag_MoneyValue>[01:02:03]<superlink|type=0|text=买家>花费", 0), 0u) << line;
  EXPECT_NE(line.find("1,099,511,627,776"), std::string::npos);
  EXPECT_NE(line.find("购买了3个清茶。"), std::string::npos);
  EXPECT_EQ(FormatPitchLogLine(0, "a", -7, -1, 1, "x").find("-"), std::string::npos) << "amounts below 0 show as 0";

  support().OnPeek(Body(Peek(kOwner, 1, {{"<b>", kSaleTime, 300, (int64_t(1) << 32) + 5, Item(kTea, 9, 4)}}, 1,
                             {{2, Item(kTea, 0x8000, 5), int64_t(1) << 40}})));
  const std::string& log = support().GetPurchaseLog();
  EXPECT_NE(log.find("（含税5<img"), std::string::npos) << log;
  EXPECT_NE(log.find("购买了4个清茶。<br>"), std::string::npos);
  EXPECT_EQ(log.find("text=<b>"), std::string::npos) << "the buyer's name is no tag";
  // A purchase at 2^40 × 3 does not wrap.
  support().OnBuy(Body(Buy(2, 3, int64_t(1) << 40, (uint64_t(1) << 32) + 7)));
  EXPECT_NE(support().GetPurchaseLog().find("3,298,534,883,328"), std::string::npos);
  EXPECT_NE(support().GetPurchaseLog().find("（含税7<img"), std::string::npos);
  // The sum uses the count of the notice, 3, although two pieces are left. Two would give
  // 9,223,372,036,854,775,806, one below the limit expected here; three pass the limit and are
  // held at it.
  support().OnBuy(Body(Buy(2, 3, INT64_MAX / 2, 0)));
  EXPECT_NE(support().GetPurchaseLog().find("9,223,372,036,854,775,807"), std::string::npos) << "held at the largest sum";
}

TEST_F(PitchTest, BuyingPartOfAStackKeepsThePlaceAndTheRestEmptiesIt) {
  // The blade at place 6 is never bought. It is there to show that purchases at place 4 leave the
  // other places alone.
  support().OnPeek(Body(Peek(kOwner, 0, {}, 2, {{4, Item(kTea, 0x8000, 5), 10}, {6, Item(kBlade, 0x8001, 1), 99}})));
  const client_id_type tea = po::GetAllPitchItemId()[4];
  support().OnBuy(Body(Buy(4, 2, 10, 1)));
  ASSERT_NE(items.Find(tea), nullptr);
  EXPECT_EQ(items.Find(tea)->GetCount(), 3);
  support().OnBuy(Body(Buy(4, 3, 10, 1)));
  EXPECT_EQ(items.Find(tea), nullptr);
  EXPECT_EQ(po::GetAllPitchItemId()[4], 0u);
  EXPECT_EQ(po::GetAllPitchItemMoney()[4].ToValue(), 0u);
  const auto changed = scripts.Events("PitchBuyItemChanged");
  ASSERT_EQ(changed.size(), 2u);
  // The script is given the place counted from 1, so place 4 arrives as 5. The next argument tells
  // whether the purchase emptied the place.
  EXPECT_EQ(changed[0].args.at(1).number, 5);
  EXPECT_EQ(changed[0].args.at(2).text, "false");
  EXPECT_EQ(changed[1].args.at(2).text, "true");
  // The look brought no history, so the log holds one line for each of the two purchases.
  EXPECT_EQ(Count(changed[1].args.at(3).text, "<br>"), 2u);
  // Places out of range or empty change nothing.
  support().OnBuy(Body(Buy(4, 1, 10, 1)));
  // 18 is the first index past the places 0 to 17.
  support().OnBuy(Body(Buy(18, 1, 10, 1)));
  EXPECT_EQ(scripts.Events("PitchBuyItemChanged").size(), 2u);
  EXPECT_NE(items.Find(po::GetAllPitchItemId()[6]), nullptr);
}

}  // namespace pitchtest
