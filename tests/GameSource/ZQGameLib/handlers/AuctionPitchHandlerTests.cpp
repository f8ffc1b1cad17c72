// The stall answer (13001) and the auction rows through the in-game handler table: the look and
// the purchase reach the viewed stall, refusals show their category-18 texts, the auction
// answers keep the lists and show their texts by code and by key (the outbid text names the
// item); unknown kinds and short bodies change nothing.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/handlers/GameErrorTexts.h"
#include "GameSource/ZQGameLib/items/AxAuction.h"
#include "GameSource/ZQGameLib/items/AxPitchBuySupport.h"
#include "GameSource/ZQGameLib/items/ZQItemManager.h"
#include "GameSource/ZQGameLib/session/MainWorld.h"
#include "GameSource/ZQGameLib/spells/AxSpellManagers.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "GameSource/ZQGameLib/units/AxObjectManager.h"
#include "GameSource/ZQGameLib/units/ManPlayer.h"
#include "GameSource/ZQGameLib/units/ManState.h"
#include "GameSource/ZQGameLib/units/UnitManagers.h"
#include "GameSource/ZQGameModule/ZQGameModule.h"
#include "engine/entity/GeEventSet.h"
#include "engine/util/GeLittleEndian.h"
#include "net/NetSystem.h"
#include "tests/GameSource/ZQGameLib/items/ItemTestSupport.h"
#include "tests/support/EngineMemory.h"
#include "tests/support/HostRecordBuilder.h"
#include "tests/support/ItemProWriter.h"
#include "tests/support/RecordingNetSystem.h"
#include "tests/support/RecordingScriptModule.h"

namespace auctionpitch {

using Bytes = std::vector<uint8_t>;
namespace aw = auction_wire;
namespace pw = pitch_wire;
// The value needs more than 32 bits (0x0001000000000456), so a handler that kept just the low half
// of an id would fail the comparisons. The same id serves as the stall's owner and, in the sale
// test, as the buyer with a name.
constexpr uint64_t kOwner = 0x0001000000000456ull;
constexpr int32_t kTea = 300;

// Gives the raw bytes of an item record of type kTea, ready to be copied into a larger message.
// Callers pass differing guids so that the stall's item and the auction's item stay distinct.
Bytes GoodsItem(uint64_t guid, uint8_t stack) {
  NORMAL_GOODS_PRO g{};
  g.stack_count = stack;
  return ItemProWriter().TypeId(kTea).Guid(guid).Goods(g).Bytes();
}

// The stall and auction supports are singletons that outlive a test, so they are reset on both
// sides of each one. The item manager, by contrast, is a member that is only lent to the game
// through a global pointer.
class AuctionPitchHandlers : public ::testing::Test {
public:
  void SetUp() override {
    // A fatal failure here ends SetUp and keeps the test body from running, but TearDown still
    // runs; it therefore must not depend on the later steps.
    ASSERT_TRUE(net.ok());
    SetItemManager(&items);
    tables.LoadGoods({{kTea, "清茶", 2, 0, 1, 20}});
    tables.MainPlayer(1, 20).SetName("我");
    GetOrCreateMainPlayerData(itemtest::ItemTables::kPlayer);
    // The sale notice names its buyer from this base record. Without the name the first sale in
    // the sale test would have nothing to show.
    GetOrCreateBaseInfoData(kOwner)->SetName("同伴");
    auto w = tabletest::StoredTables::Writer<AxGameErrorTable>();
    const struct {
      int32_t code, category;
      const char* key;
      // The categories decide what each row proves: -1301 and -1302 lie in category 18, which the
      // stall answers search, while -1303 lies in category 3 and must stay unseen. The auction
      // rows use category -1, and [var1] marks where an item's name goes.
      const char* text;
    } texts[] = {{-1301, 18, "PITCH_GONE", "stall gone"}, {-1302, 18, "PITCH_SOLD", "sold out"},
                 {-1303, 3, "PITCH_OTHER", "of another category"}, {-1601, -1, "AUCTION_FAIL", "auction fail"},
                 {-1602, -1, "AUCTION_ACCEPTED", "bid accepted"}, {-1603, -1, "AUCTION_PRICE_EXCEEDED", "outbid on [var1]"}};
    // Fields are written by byte offset in the record: code at 0, category at 4, key at 8, the
    // number 1 at 12 and the text at 20. Texts() picks out the calls that carry this 1.
    for (const auto& t : texts) {
      const size_t r = w.AddRecord();
      w.PutI32(r, 0, t.code);
      w.PutI32(r, 4, t.category);
      w.PutText(r, 8, t.key);
      w.PutI32(r, 12, 1);
      w.PutText(r, 20, t.text);
    }
    tables.tables.Load<AxGameErrorTable>(w);
    // Receive() takes its handlers from kGameTable, so binding and registering must both be done
    // before a test delivers its first message.
    BindGameHandlers(net.Net());
    net.Net().RegisterHandlerTable(NetSystem::kGameTable);
    AxPitchBuySupport::Instance().Reset();
    AxAuctionSupport::Instance().Reset();
  }
  void TearDown() override {
    // The supports are reset while the item manager is still set, since the stall's places and the
    // auction lists refer to items in it. The global pointer is cleared last, before the fixture
    // destroys the manager it points to.
    AxPitchBuySupport::Instance().Reset();
    AxAuctionSupport::Instance().Reset();
    SetItemManager(nullptr);
  }
  void Receive(int id, const Bytes& body) {
    NetMsgHandler handler = net.Net().GetTableHandler(NetSystem::kGameTable, id);
    // In a helper a fatal assertion leaves only the helper, so a missing handler is reported with
    // its message id and not called through null, while the test goes on.
    ASSERT_NE(handler, nullptr) << id;
    handler(body.data(), int(body.size()));
  }
  std::vector<std::string> Texts() {
    std::vector<std::string> out;
    // Calls whose second argument is not 1 are dropped, so a text that is also sent with another
    // number is listed once. The order of the calls is kept, which the comparisons rely on.
    for (const auto& c : scripts.Recorder().Calls("AxUIShowGameInfo"))
      if (c.args.at(1).number == 1) out.push_back(c.args.at(0).text);
    return out;
  }
  // A stall answer is one kind byte followed by the member of that kind. The pw offsets count from
  // the member, so the owner id written at 0 travels at byte 1 of the message.
  static Bytes Answer(uint8_t kind, const Bytes& member) {
    Bytes b{kind};
    b.insert(b.end(), member.begin(), member.end());
    return b;
  }

  RecordingScriptModule scripts{{"AxUIShowGameInfo", "FireEvent"}};
  itemtest::ItemTables tables;
  ZQItemManager items;
  RecordingNetSystem net;
};

TEST_F(AuctionPitchHandlers, TheStallAnswerFillsTheViewedStallAndShowsItsRefusals) {
  Bytes peek(pw::kPeekSize, 0);
  PutLeU64(peek.data(), 0, kOwner);
  PutLeU16(peek.data(), pw::kGoodsCount, 1);
  // The record is the first and only one in the message, yet it names slot 3. The item must
  // therefore appear in place 3 and not in place 0.
  PutLeU16(peek.data(), pw::kGoodsAt + pw::kGoodsSlot, 3);
  const Bytes item = GoodsItem(0x6001, 4);
  std::copy(item.begin(), item.end(), peek.begin() + pw::kGoodsAt + pw::kGoodsItem);
  PutLeU64(peek.data(), pw::kGoodsAt + pw::kGoodsPrice, 120);
  Receive(pw::kRsp, Answer(pw::kRspPeek, peek));
  EXPECT_EQ(AxPitchBuySupport::Instance().GetOwnerId(), kOwner);
  EXPECT_NE(AxPitchBuySupport::Instance().GetPlaces()[3].item, 0u);
  EXPECT_EQ(scripts.Events("PitchBuyOpen").size(), 1u);

  Bytes buy(pw::kBuySize, 0);
  PutLeU64(buy.data(), 0, kOwner);
  PutLeU16(buy.data(), pw::kBuyPos, 3);
  PutLeU16(buy.data(), pw::kBuyCount, 1);
  Receive(pw::kRsp, Answer(pw::kRspBuy, buy));
  const auto changed = scripts.Events("PitchBuyItemChanged");
  ASSERT_EQ(changed.size(), 1u);
  // Scripts count places from 1, so position 3 of the purchase arrives as 4.
  EXPECT_EQ(changed[0].args.at(1).number, 4);

  Bytes failedPeek(12, 0);
  // The cast keeps the two's complement bits, so a handler that reads the field as a signed 32-bit
  // number gets -1301 back.
  PutLeU32(failedPeek.data(), pw::kPeekErrno, uint32_t(-1301));
  Bytes failedBuy(21, 0);
  PutLeU32(failedBuy.data(), pw::kBuyErrno, uint32_t(-1302));
  Bytes failedBegin(4, 0);
  PutLeU32(failedBegin.data(), 0, uint32_t(-1303));
  Receive(pw::kRsp, Answer(pw::kRspPeekFailed, failedPeek));
  Receive(pw::kRsp, Answer(pw::kRspBuyFailed, failedBuy));
  Receive(pw::kRsp, Answer(pw::kRspBeginFailed, failedBegin));
  EXPECT_EQ(Texts(), (std::vector<std::string>{"stall gone", "sold out"})) << "category 18 only";
  // Unknown kinds, a bare kind byte and an empty body change nothing.
  Receive(pw::kRsp, Answer(9, peek));
  // The kind is valid but no member follows, so the handler has to check the length before it
  // reads a position or count. The message before it pairs an unknown kind with a full peek
  // member, so only the kind can stop it.
  Receive(pw::kRsp, Bytes{pw::kRspBuy});
  Receive(pw::kRsp, Bytes{});
  EXPECT_EQ(scripts.Events("PitchBuyItemChanged").size(), 1u);
  EXPECT_EQ(AxPitchBuySupport::Instance().GetOwnerId(), kOwner);
}

// An actor that knows the stall actions and records the ones played.
class StallActor : public GeActor {
public:
  bool InitFromDesc(const Desc&, bool) override { return true; }
  // Only sequences 100, 2600 and 2602 are reported as present, each as a looping action of length
  // 1. A request for another one finds no animation.
  bool GetAnimationInfo(int32_t s, bool& loops, float& length) const override {
    loops = true;
    length = 1.0f;
    return s == 100 || s == 2600 || s == 2602;
  }
  bool SetSequence(int32_t s, float speed, float, bool) override {
    played.push_back(s);
    speeds.push_back(speed);
    current = s;
    return true;
  }
  bool SetSecondarySequence(int32_t s, float speed, float blend, bool force) override {
    // A negative number asks for no sequence and succeeds without being recorded, so clearing the
    // secondary action does not disturb the last entry of played.
    return s < 0 || SetSequence(s, speed, blend, force);
  }
  int32_t GetCurrentSequence() const override { return current; }
  bool SetAnimationCallback(int32_t, GeEventHandler* handler) override {
    // The actor takes ownership of the handler, so callers must pass one made with new and must
    // not delete it.
    handlers.emplace_back(handler);
    return true;
  }
  std::vector<std::unique_ptr<GeEventHandler>> handlers;
  std::vector<int32_t> played;
  std::vector<float> speeds;
  int32_t current = -1;
};

// The main player and the stall's owner in view, the owner with a StallActor.
struct StallWorld : MainWorldState {
  StallWorld() {
    m_players = new ManMng("player", true);
    m_objects = new AxObjectManager();
    m_mainPlayer = static_cast<ManPlayer*>(m_objects->Create(kObjManPlayer));
    m_mainPlayer->SetId(itemtest::ItemTables::kPlayer);
    owner = static_cast<Man*>(m_objects->Create(kObjManOther));
    owner->SetId(kOwner);
    // The actor is also kept as a plain pointer so that the test can read what was played after
    // the world has handed it to the character.
    owner->SetActor(actor = new StallActor());
    m_players->Add(owner);
  }
  Man* owner = nullptr;
  StallActor* actor = nullptr;
};

// The stall broadcast (13011) plays the stall action on the character in view: 2600 when the
// stall opens (action 0), 2602 for any other action, at speed 1. The begin answer (kind 4) stops
// the local player's walk and tells the server.
TEST_F(AuctionPitchHandlers, TheStallBroadcastPlaysItsActionAndTheBeginAnswerStopsThePlayer) {
  StartEngineMemory();
  tables.tables.Load<AxNPCAppearConTable>(tabletest::StoredTables::Writer<AxNPCAppearConTable>());
  USpellManager spells;
  // The spell manager is a local, set before the world is built and cleared after the inner block
  // has destroyed the world, so characters never outlive it.
  SetCurrentSpellManager(&spells);
  {
    StallWorld world;
    const auto broadcast = [&](uint64_t actor, int16_t action) {
      Receive(13011, HostRecordBuilder(10).Put<uint64_t>(0, actor).Put<int16_t>(8, action).Bytes());
    };
    // Action 0 comes back after 1 to show that the choice follows each message and not the first
    // one. The -1 shows that a negative action also counts as not 0.
    for (const auto& [action, expected] : {std::pair<int16_t, int32_t>{0, 2600}, {1, 2602}, {0, 2600}, {-1, 2602}}) {
      broadcast(kOwner, action);
      ASSERT_FALSE(world.actor->played.empty()) << action;
      EXPECT_EQ(world.actor->played.back(), expected) << action;
      EXPECT_EQ(world.actor->speeds.back(), 1.0f) << action;
    }
    EXPECT_EQ(world.owner->GetCurrentAction(), 2602);
    const size_t played = world.actor->played.size();
    broadcast(0x99, 0);  // no such character in view
    EXPECT_EQ(world.actor->played.size(), played);

    ManPlayer* player = world.GetMainPlayer();
    // The player must really be moving first, otherwise the stop below would hold without the
    // handler doing anything.
    player->SetBasicState(EXPORT_STATE_MOVE);
    ASSERT_TRUE(player->IsMoving());
    Receive(pw::kRsp, Answer(pw::kRspBegin, Bytes(4, 0)));
    EXPECT_FALSE(player->IsMoving());
    EXPECT_EQ(player->GetBasicStateId(), EXPORT_STATE_STOP);
    EXPECT_FALSE(scripts.Events("ClosePathFindingForm").empty());
  }
  SetCurrentSpellManager(nullptr);
}

// The owner's sale notice (kind 6): the line names the buyer as a link, the sum of price × count
// in 64 bits and the tax's low 32 bits; the place is counted from 1. A buyer without a record, a
// place past 17 or a short member shows nothing, and the sale's item does not stay.
TEST_F(AuctionPitchHandlers, ASaleFromTheOwnersStallTellsTheScriptsItsLine) {
  const auto sale = [](uint64_t buyer, uint16_t place, uint16_t count, int64_t price, uint64_t tax, size_t size) {
    Bytes b(pw::kSellSize, 0);
    PutLeU64(b.data(), pw::kSellBuyer, buyer);
    b[pw::kSellItemType] = 2;
    PutLeU32(b.data(), pw::kSellItemTid, uint32_t(kTea));
    PutLeU16(b.data(), pw::kSellPos, place);
    PutLeU16(b.data(), pw::kSellCount, count);
    PutLeU64(b.data(), pw::kSellPrice, uint64_t(price));
    PutLeU32(b.data(), pw::kSellTime, 1700000000u);
    PutLeU64(b.data(), pw::kSellTax, tax);
    // Cutting comes last, so a short body still has every remaining field filled in and is refused
    // for its length alone.
    b.resize(size);
    return Answer(pw::kRspSold, b);
  };
  const size_t before = items.GetCount();
  const int64_t bigPrice = int64_t(1) << 40;  // × 3 passes 32 bits
  // The sum is 3 × 2^40 = 3298534883328, whose low 32 bits are all 0, so a 32-bit product would
  // show 0. The tax is 5 × 2^32 + 300, of which the line shows 300.
  Receive(pw::kRsp, sale(kOwner, 0, 3, bigPrice, (uint64_t(5) << 32) + 300, pw::kSellSize));
  Receive(pw::kRsp, sale(0x99, 1, 1, 10, 1, pw::kSellSize));       // no record of the buyer
  Receive(pw::kRsp, sale(kOwner, 18, 1, 10, 1, pw::kSellSize));    // past the 18 places
  Receive(pw::kRsp, sale(kOwner, 1, 1, 10, 1, pw::kSellSize - 1)); // short
  const auto changed = scripts.Events("PitchItemChanged");
  ASSERT_EQ(changed.size(), 1u);
  EXPECT_EQ(changed[0].args.at(1).number, 1);
  EXPECT_EQ(changed[0].args.at(2).number, 3);
  EXPECT_EQ(changed[0].args.at(3).text, FormatPitchLogLine(1700000000u, "同伴", bigPrice * 3, 300, 3, "清茶"));
  EXPECT_NE(changed[0].args.at(3).text.find("<superlink|type=0|text=同伴>"), std::string::npos);
  EXPECT_EQ(items.GetCount(), before) << "the sale's item is removed again";
}

TEST_F(AuctionPitchHandlers, AuctionAnswersKeepTheListsAndShowTheirTexts) {
  Bytes page(aw::kPageSize, 0);
  PutLeU32(page.data(), 4, 1);
  PutLeU32(page.data(), 12, 1);
  PutLeU64(page.data(), aw::kPageAt + aw::kObjGuid, 77);
  page[aw::kPageAt + aw::kObjState] = aw::kStateSelling;
  const Bytes item = GoodsItem(0x7001, 1);
  std::copy(item.begin(), item.end(), page.begin() + aw::kPageAt + aw::kObjItem);
  Receive(aw::kQueryRsp, page);
  // Fatal, because the test later reads element 0 of this list.
  ASSERT_EQ(AxAuctionSupport::Instance().GetSearchList().size(), 1u);

  Bytes refused(aw::kAnswerSize, 0);
  PutLeU32(refused.data(), 0, uint32_t(-1601));
  Receive(aw::kSellRsp, refused);
  Bytes accepted(aw::kAnswerSize, 0);
  PutLeU64(accepted.data(), 0, 77);
  std::copy(page.begin() + aw::kPageAt, page.begin() + aw::kPageAt + aw::kObjSize, accepted.begin() + aw::kBidRspObj);
  // The answer carries the page's own listing with the highest bid changed to 40. As the guid is
  // still 77, the row already in the search list must take the new bid too.
  PutLeU64(accepted.data(), aw::kBidRspObj + aw::kObjMaxBid, 40);
  Receive(aw::kBidRsp, accepted);
  EXPECT_EQ(AxAuctionSupport::Instance().GetBiddingList().size(), 1u);
  EXPECT_EQ(AxAuctionSupport::Instance().GetSearchList()[0].CurrentBid, 40);
  const Bytes outbid(page.begin() + aw::kPageAt, page.begin() + aw::kPageAt + aw::kObjSize);
  Receive(aw::kLostBidNotify, outbid);
  EXPECT_EQ(Texts(), (std::vector<std::string>{"auction fail", "bid accepted", "outbid on 清茶"}));
  // One search row and one bidding row account for the two items. A third would be the one made
  // only to find the name for the outbid text.
  EXPECT_EQ(items.GetCount(), 2u) << "the name's item is gone again";
  // Paid and timed-out listings leave the selling list by the same handler.
  Receive(aw::kSelfBidNotify, outbid);
  // The same listing is in the selling list after the first notice and gone after the timeout,
  // while the paid event fires once over both.
  EXPECT_EQ(AxAuctionSupport::Instance().GetSellingList().size(), 1u);
  Receive(aw::kTimeoutNotify, outbid);
  EXPECT_TRUE(AxAuctionSupport::Instance().GetSellingList().empty());
  EXPECT_EQ(scripts.Events("AuctionSellingPaid").size(), 1u);
}

}  // namespace auctionpitch
