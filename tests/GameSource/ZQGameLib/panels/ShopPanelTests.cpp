// The NPC shop panel over its sample layout: goods pages and their order, prices with tax and the
// notes-then-coins split, batch counts, the requests it sends byte for byte, the buy-back ring,
// repairs and the answers it refuses.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/common/GameInterface.h"
#include "GameSource/ZQGameLib/items/AxLocalEquip.h"
#include "GameSource/ZQGameLib/items/AxTipsServices.h"
#include "GameSource/ZQGameLib/items/ZQItemManager.h"
#include "GameSource/ZQGameLib/panels/ZQUIPanelShop.h"
#include "GameSource/ZQGameLib/session/GameServices.h"
#include "GameSource/ZQGameLib/tables/AxEquipBaseTables.h"
#include "GameSource/ZQGameLib/tables/GeBagInfoData.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "tests/GameSource/ZQGameLib/items/ItemTestSupport.h"
#include "tests/GameSource/ZQGameLib/panels/PanelLayerSupport.h"
#include "tests/support/EngineMemory.h"
#include "tests/support/LayoutFixture.h"
#include "tests/support/RecordingNetSystem.h"
#include "tools/layout/ShopLayout.h"
#include "engine/util/GeCodePage.h"
#include "ui/framework/GeContainer.h"
#include "ui/framework/GeUIModuleImpl.h"
#include "ui/hypertext/GuiHypertextFactories.h"
#include "ui/widgets/GeWidgetFactories.h"
#include "zqproto.h"

namespace shoptest {
namespace {

// Drives a ZQUIPanelShop over a sample layout with binary answers and window messages, then checks
// its texts, counts, item objects and the bytes it sends. ShopOpenBuilder and Answer make the
// bodies, a kind byte in front of a raw record; the fixture's helpers hand them, or the matching
// messages, straight to the panel, and a RecordingNetSystem in the test captures the requests. The
// fixture's game and item manager are installed as globals before the panel exists and are unset
// after the layer has gone. An answer must carry the shop id that SetUp gave the panel, or its
// goods are dropped.
constexpr uint64_t kNpc = 0x5100000007ull;
constexpr uint32_t kShop = 31;
using Bytes = std::vector<uint8_t>;

// The shop's 14301 open answer: the kind byte, then the 2588-byte record.
class ShopOpenBuilder {
public:
  // These ids equal those SetUp gives the panel, so a builder left as it is makes an answer that
  // the panel accepts.
  ShopOpenBuilder() {
    m_rsp.npc_rid = kNpc;
    m_rsp.shop_id = kShop;
    m_rsp.shop_type = E_SHOP_NORMAL;
  }
  // The comma expression assigns first and then yields the builder, which allows chaining. The
  // rate counts ten-thousandths: 1500 means 15%.
  ShopOpenBuilder& Tax(int32_t rate) { return m_rsp.tax_rate = rate, *this; }
  ShopOpenBuilder& Shop(uint32_t id) { return m_rsp.shop_id = id, *this; }
  ShopOpenBuilder& Error(int32_t code) { return m_rsp.err_code = code, *this; }
  // Overrides the number of goods written by Build without adding records. Zero means no override.
  ShopOpenBuilder& DeclaredCount(uint32_t n) { return m_declared = n, *this; }
  // A goods priced in one money kind.
  SHOP_ITEM_DESC& Goods(uint32_t id, uint32_t price, uint32_t kind = 1, uint16_t type = 2) {
    // Takes the next free record and advances the count. The array has room for (2588 - 28) / 80 =
    // 32 records, so a test must not add more. The returned reference points into the builder, and
    // fields set through it count until Build copies the record.
    SHOP_ITEM_DESC& g = m_rsp.items[m_rsp.item_num++];
    // The tests use 2 for goods and 1 for equipment. A record left at type 0 is empty to the panel
    // and is skipped.
    g.item_type = type;
    g.item_id = id;
    g.cost_num = 1;
    g.cost_info[0].cost_obj_type = E_SCT_MONEY;
    g.cost_info[0].cost_obj_id = kind;
    g.cost_info[0].cost_obj_num = price;
    return g;
  }
  Bytes Build(size_t cut = SIZE_MAX) const {
    // Works on a copy, so the declared count does not change the builder and the same builder can
    // be built again.
    SHOP_RSP_OPEN rsp = m_rsp;
    if (m_declared) rsp.item_num = m_declared;
    Bytes b(1 + sizeof rsp);
    b[0] = E_SRSP_OPEN;
    std::memcpy(b.data() + 1, &rsp, sizeof rsp);
    // Only ever shortens the body: the default SIZE_MAX leaves all 2589 bytes, while a smaller cut
    // may end in the middle of a record.
    if (cut < b.size()) b.resize(cut);
    return b;
  }

private:
  // Zero-initialised, so the error code starts as success and unused records have item type 0.
  SHOP_RSP_OPEN m_rsp{};
  uint32_t m_declared = 0;
};

template <class R>
Bytes Answer(uint8_t kind, const R& record) {
  // Same framing as ShopOpenBuilder::Build. The record is copied as raw memory, so R must be a
  // plain struct with the wire layout.
  Bytes b(1 + sizeof record);
  b[0] = kind;
  std::memcpy(b.data() + 1, &record, sizeof record);
  return b;
}

class RecordingGame : public GameInterface {
public:
  void ShowScreenNotice(const char* text, int32_t) override { notices.push_back(text); }
  uint32_t ShowMessageBox(const char* text, int32_t, uint32_t) override {
    boxes.push_back(text);
    // Increments before returning, so the first box is 501. The id must not be 0, because the
    // panel reports 0 when it has no question open.
    return ++lastBox;
  }
  void SetGamePanelVisible(int32_t panel, int32_t mode) override { shown.push_back(panel); }
  std::vector<std::string> notices, boxes;
  std::vector<int32_t> shown;
  uint32_t lastBox = 500;
};

class ShopPanelTest : public paneltest::PanelTest {
protected:
  void SetUp() override {
    StartEngineMemory();
    PanelTest::SetUp();
    // Both registrations come before AddPanel, after which the tests expect the layout's windows
    // to exist.
    RegisterWidgetFactories(M()->GetFactoryRegistry());
    RegisterHypertextFactories(M()->GetFactoryRegistry());
    SetGameInterface(&game);
    SetItemManager(&items);
    t.MainPlayer(0, 20);
    bag = new GeBagInfoData;
    // The store gets the bag under the main player's id. The fixture keeps the raw pointer to put
    // items in and does not delete it.
    t.tables.Store().Add(6, itemtest::ItemTables::kPlayer, bag);
    GetOrCreateMainPlayerData(itemtest::ItemTables::kPlayer);
    std::vector<itemtest::GoodsRow> goods;
    // Twelve goods are enough to fill a page of eight and start another, and to give twelve sold
    // items different names. The holding limit of 10 caps a batch when money would allow more.
    for (int32_t id = 101; id <= 112; ++id) {
      goods.push_back({id, "药" + std::to_string(id)});
      goods.back().icon = "potion", goods.back().maxHold = 10;
    }
    // The name is long enough for the panel to cut it and add three dots.
    goods.push_back({120, "长长长长长长长长长名"});
    goods.back().useType = 1, goods.back().useKey = 9, goods.back().useCareer = 3;  // another career's
    itemtest::GoodsRow limited{130, "限购药"};
    goods.push_back(limited);
    t.LoadGoods(goods);
    // Equipment 11 is part 1, level 4, with a maximum durability of 128. RepairRow has to name the
    // same level for its price to apply.
    t.LoadEquip({{11, "剑", 0, 1, 1, 4, 128}});
    t.LoadNumbered<AxEquipmentConfig>({{501, 11}});
    // The stub returns Q for any lookup and records the call, so a test can check which key was
    // asked for but not a real text.
    ASSERT_TRUE(ui->recorder->Define("GetStringTableString", "'Q'"));
    // Boxes raised after this point stay recorded, and the first test reports them as failures.
    platform::test::ClearMessageBoxes();  // the goods table's missing side files
    // The layout file has to be in place before AddPanel.
    PutLayout(shoplayout::kFile, layoutmanifest::Write(WithPlainButtons(shoplayout::FileManifest())));
    panel = new ZQUIPanelShop;
    panel->SetLayout(shoplayout::kFile);
    ASSERT_TRUE(Layer().AddPanel(panel));
    panel->SetNpc(kNpc);
    panel->SetShopId(kShop);
  }
  void TearDown() override {
    // The layer goes first, while the item manager and the game interface are still installed for
    // the panel's clean-up. The panel pointer must not be used after this.
    layer.reset();
    SetCurrentUILayer(nullptr);
    // The bag lets go of its items while the manager that made them is still installed.
    bag->ReleaseAll();
    SetItemManager(nullptr);
    SetGameInterface(nullptr);
    PanelTest::TearDown();
  }
  void Money(int64_t coins, int64_t notes) {
    // The index is the money kind: 0 for coins, 1 for notes. Further kinds, if there are more,
    // become zero.
    const int64_t amounts[GeMainPlayerData::kMoneyKinds] = {coins, notes};
    GetOrCreateMainPlayerData(itemtest::ItemTables::kPlayer)->SetMoney(0, AxIdType{}, amounts);
  }
  void Open(const ShopOpenBuilder& b) {
    const Bytes body = b.Build();
    panel->ApplyShopRsp(body.data(), int(body.size()));
  }
  void Press(int32_t control) {
    // The message goes directly to OnMessage, so a disabled button is pressed too. That is how a
    // test tries to page past the last page.
    GeUIMSG msg{};
    msg.Msg = 401;
    msg.SrcWindowId = panel->GetControl(control)->GetHandle();
    panel->OnMessage(msg);
  }
  void RightClick(int32_t slot) {
    GeUIMSG msg{};
    msg.Msg = 503;
    msg.SrcWindowId = panel->GetSlotWindow(slot)->GetHandle();
    panel->OnMessage(msg);
  }
  void AnswerBox(uint32_t box, bool ok) {
    // One message serves both the purchase and the repair question; the box id in wParam tells
    // them apart. Pass the id the panel holds at that moment.
    GeUIMSG msg{};
    msg.Msg = 10003;
    msg.wParam = box;
    msg.MsgData = ok ? 1 : 2;
    panel->OnMessage(msg);
  }
  std::string Text(int32_t control) { return panel->GetControl(control)->GetText(); }
  std::string SlotText(int32_t slot) { return panel->GetSlotText(slot)->GetText(); }
  // The shop requests sent, as their 25 bytes.
  std::vector<Bytes> ShopRequests(RecordingNetSystem& net) {
    std::vector<Bytes> out;
    // A request is 1 kind byte, 8 bytes of NPC id and 16 bytes of arguments. Shorter bodies are
    // left out and longer ones trimmed, so a test that expects requests should compare the full
    // list.
    for (const auto& m : net.Sent())
      if (m.id == SHOP_MSGID_REQ && m.body.size() >= 25) out.emplace_back(m.body.begin(), m.body.begin() + 25);
    return out;
  }
  ZQItem* Sold(uint64_t guid, int32_t tableId = 101) {
    SHOP_RSP_SELL rsp{};
    rsp.npc_rid = kNpc;
    rsp.bag_type = 2;
    rsp.sold_item = ItemProWriter().TypeId(tableId).Goods(NORMAL_GOODS_PRO{1, 0}).Guid(guid).Record();
    const Bytes body = Answer(E_SRSP_SELL, rsp);
    panel->OnSellRsp(body.data(), int(body.size()));
    // A new sale goes to the end of the list, so the last entry must carry this guid. Null tells
    // the caller that the sale was not added.
    ZQItem* latest = panel->GetBuyBackItem(panel->GetBuyBackCount() - 1);
    return latest && latest->GetId() == guid ? latest : nullptr;
  }

  // SetUp installs the addresses of game and items as globals, so TearDown has to unset them
  // before these members are destroyed.
  RecordingGame game;
  ZQItemManager items;
  itemtest::ItemTables t;
  GeBagInfoData* bag = nullptr;
  ZQUIPanelShop* panel = nullptr;
};

Bytes Hex(const std::string& hex) {
  Bytes b;
  // Reads two digits per byte and ignores an odd last digit; stoul throws when a pair does not
  // start with a hex digit.
  for (size_t i = 0; i + 1 < hex.size(); i += 2) b.push_back(uint8_t(std::stoul(hex.substr(i, 2), nullptr, 16)));
  return b;
}

TEST_F(ShopPanelTest, FindsEveryControlAndSlotOfTheSampleLayout) {
  // Any box raised while the panel was loading fails the test, with its GBK caption converted for
  // the log.
  for (const platform::test::MessageBoxRecord& box : platform::test::MessageBoxes())
    ADD_FAILURE() << "box " << CodePageToUtf8(box.caption, GE_CP_GBK);
  for (int32_t i = 0; i < ZQUIPanelShop::kControlCount; ++i)
    EXPECT_NE(panel->GetControl(i), nullptr) << ZQUIPanelShop::kControlNames[i];
  EXPECT_EQ(panel->GetMainForm(), panel->GetControl(ZQUIPanelShop::kMainForm)->GetHandle());
  for (int32_t slot = 0; slot <= ZQUIPanelShop::kLatestSoldSlot; ++slot) {
    ASSERT_NE(panel->GetSlotWindow(slot), nullptr) << slot;
    EXPECT_EQ(panel->GetSlotWindow(slot)->GetSlotIndex(), slot);
  }
}

TEST_F(ShopPanelTest, PagesHoldEightGoodsAndTheUsableComeFirst) {
  const struct {
    int goods;
    const char* page;
    int pages;
    bool next;
  } cases[] = {{0, "1/1", 0, false}, {8, "1/1", 1, false}, {9, "1/2", 2, true}};
  // An empty shop has 0 pages but still shows 1/1. Nine goods need a second page, since eight fit
  // on one.
  for (const auto& c : cases) {
    ShopOpenBuilder b;
    for (int i = 0; i < c.goods; ++i) b.Goods(uint32_t(101 + i), 10);
    Open(b);
    EXPECT_EQ(Text(ZQUIPanelShop::kPageText), c.page) << c.goods;
    EXPECT_EQ(panel->GetPageCount(), c.pages);
    EXPECT_FALSE(panel->GetControl(ZQUIPanelShop::kPrevPage)->IsEnabled(false));
    EXPECT_EQ(panel->GetControl(ZQUIPanelShop::kNextPage)->IsEnabled(false), c.next) << c.goods;
  }
  // The last case leaves nine goods on page 1, so page 2 holds just the ninth, id 101 + 8 = 109.
  Press(ZQUIPanelShop::kNextPage);
  EXPECT_EQ(Text(ZQUIPanelShop::kPageText), "2/2");
  EXPECT_NE(SlotText(0).find("药109"), std::string::npos) << SlotText(0);
  EXPECT_EQ(SlotText(1), "") << "the second page's empty slots were cleared";
  Press(ZQUIPanelShop::kNextPage);
  EXPECT_EQ(panel->GetPage(), 2) << "no page past the last";

  // Another career's goods goes behind the usable one, in red and with its name cut.
  ShopOpenBuilder mixed;
  // Goods 120 is sent first yet ends up at index 1: GoodsAt and the slots follow the panel's
  // sorted order, not the answer's.
  mixed.Goods(120, 10);
  mixed.Goods(101, 10);
  Open(mixed);
  EXPECT_EQ(panel->GetUsableCount(), 1);
  EXPECT_EQ(panel->GoodsAt(0)->item_id, 101u);
  // rfind with position 0 can match at the start only, so the red style must open the text.
  EXPECT_EQ(SlotText(1).rfind("<style|value=V5_Glob_TextLabel_Red_Left><linespace|value=0.95>长长长长长长长...", 0), 0u)
      << SlotText(1);
}

TEST_F(ShopPanelTest, AnAnswerForAnotherShopOrWithAnErrorClearsTheGoods) {
  ShopOpenBuilder b;
  b.Goods(101, 10);
  Open(b);
  ASSERT_EQ(panel->GetGoodsCount(), 1);
  const ZQItem* shown = panel->GoodsItemAt(0);
  ASSERT_NE(shown, nullptr);
  // The handle is kept because the item is removed by the next answer, after which the pointer
  // must not be read.
  const uint32_t handle = shown->GetHandle();
  // A copy of the builder is changed, so b still names the right shop for the error case below.
  Open(ShopOpenBuilder(b).Shop(kShop + 1));
  EXPECT_EQ(panel->GetGoodsCount(), 0);
  EXPECT_EQ(items.Find(handle), nullptr) << "the display item was removed";
  EXPECT_EQ(SlotText(0), "");
  Open(ShopOpenBuilder(b).Error(-5));
  EXPECT_EQ(panel->GetGoodsCount(), 0);
}

TEST_F(ShopPanelTest, AnswersOfAnySizeReadOnlyTheRecordsTheyHold) {
  ShopOpenBuilder b;
  for (int i = 0; i < 5; ++i) b.Goods(uint32_t(101 + i), 10);
  // The body is 1 kind byte, a 28-byte head and 80 bytes per record. A cut at 309 bytes leaves
  // three whole records and half of the fourth, which is not counted although five are declared.
  const struct {
    uint32_t declared;
    size_t cut;
    int kept;
  } cases[] = {
      {5, SIZE_MAX, 5},
      {4000, SIZE_MAX, 32},                 // the whole array: every record read, empty ones skipped
      {5, 1 + 28 + 80 * 3 + 40, 3},         // the fourth record cut in half
      {5, 10, 0},                           // the head cut
  };
  for (const auto& c : cases) {
    const Bytes body = ShopOpenBuilder(b).DeclaredCount(c.declared).Build(c.cut);
    panel->ApplyShopRsp(body.data(), int(body.size()));
    // With 4000 declared, the panel stops at the array's 32 records, and 27 of those are empty,
    // which leaves 5.
    const int expected = c.declared == 4000 ? 5 : c.kept;  // records of item type 0 are skipped
    EXPECT_EQ(panel->GetGoodsCount(), c.cut == 10 ? 0 : expected) << c.declared << " " << c.cut;
  }
}

TEST_F(ShopPanelTest, TheTaxRaisesPricesAndIsNamedInTheTip) {
  Money(0, 1000);
  ShopOpenBuilder b;
  b.Tax(1500).Goods(101, 100);
  Open(b);
  // 1 + 1500 / 10000 = 1.15, so a price of 100 becomes 115. 1000 notes pay for 8, as the remainder
  // of 80 does not buy a ninth.
  EXPECT_FLOAT_EQ(panel->GetTaxFactor(), 1.15f);
  const std::string tip = panel->BuildGoodsTipText(*panel->GoodsAt(0));
  EXPECT_NE(tip.find("(含15%的税)"), std::string::npos) << tip;
  EXPECT_NE(tip.find("<br><style|value=V5_Glob_TextValue_Left>购买价格"), std::string::npos);
  EXPECT_EQ(panel->GetAffordableCount(panel->GoodsAt(0)->cost_info[0]), 8) << "1000 / 115";
}

TEST_F(ShopPanelTest, TheTotalPaysNotesFirstAndShowsTheCoinsPartApart) {
  ShopOpenBuilder b;
  b.Goods(101, 100);
  Open(b);
  const struct {
    int64_t notes;
    std::vector<std::string> parts;
    bool bound;
  } cases[] = {
      {120, {AxFormatMoneyText(120, 1, false, true, false), AxFormatMoneyText(180, 0, false, true, false)}, true},
      {300, {AxFormatMoneyText(300, 1, false, true, false)}, false},
      {0, {AxFormatMoneyText(300, 0, false, true, false)}, false},
  };
  for (const auto& c : cases) {
    // Three pieces cost 300. With 120 notes the other 180 come from coins, giving two lines and
    // the note about mixed payment. With 300 notes or none, a single money kind pays and there is
    // no note.
    Money(1000, c.notes);
    panel->OpenBatchBuy(0);
    // Coins and notes together would pay for 11, 13 and 10 pieces in the three cases, so the
    // goods' limit of 10 holds throughout.
    ASSERT_EQ(panel->GetBatchMax(), 10) << "the holding limit";
    Press(ZQUIPanelShop::kBatchIncrease);
    Press(ZQUIPanelShop::kBatchIncrease);
    ASSERT_EQ(panel->GetBatchCount(), 3);
    std::string lines;
    // A break follows the last part as well.
    for (const std::string& p : c.parts) lines += p + "<br>";
    EXPECT_EQ(Text(ZQUIPanelShop::kBatchCost), lines) << c.notes;
    EXPECT_EQ(Text(ZQUIPanelShop::kBatchCostTips), c.bound ? ZQUIPanelShop::kBoundNote : "") << c.notes;
  }
}

TEST_F(ShopPanelTest, BatchCountsTakeDigitsOnlyUpToWhatThePlayerCanPay) {
  Money(0, 450);
  ShopOpenBuilder b;
  b.Goods(101, 100);
  b.Goods(11, 100, 1, 1);  // equipment
  Open(b);
  panel->OpenBatchBuy(0);
  EXPECT_TRUE(panel->GetControl(ZQUIPanelShop::kBatchForm)->IsVisible(false));
  EXPECT_EQ(panel->GetBatchMax(), 4) << "450 pays four";
  // Too large a number is lowered to the maximum of 4 and stays valid, even one beyond 32 bits,
  // which must not wrap. Zero, empty text and mixed characters disable the OK button, and the
  // count is then not checked.
  const struct {
    const char* typed;
    int32_t count;
    bool ok;
  } cases[] = {{"2", 2, true}, {"9", 4, true}, {"0", 0, false}, {"2x", 0, false}, {"", 0, false}, {"99999999999", 4, true}};
  GeWindow* edit = panel->GetControl(ZQUIPanelShop::kBatchNum);
  for (const auto& c : cases) {
    edit->SetText(c.typed);
    // The edit's change message is sent by hand, and the panel reads the new text on receiving it.
    GeUIMSG msg{};
    msg.Msg = 1901;
    msg.SrcWindowId = edit->GetHandle();
    panel->OnMessage(msg);
    if (c.ok) { EXPECT_EQ(panel->GetBatchCount(), c.count) << c.typed; }
    EXPECT_EQ(panel->GetControl(ZQUIPanelShop::kBatchOk)->IsEnabled(false), c.ok) << c.typed;
  }
  panel->OpenBatchBuy(1);
  // The same 450 notes would pay for four, but equipment is bought one at a time.
  EXPECT_EQ(panel->GetBatchMax(), 1) << "equipment";
  Money(0, 50);
  // The form is closed first, so the last check shows that OpenBatchBuy did not open it.
  Press(ZQUIPanelShop::kBatchCancel);
  EXPECT_FALSE(panel->GetControl(ZQUIPanelShop::kBatchForm)->IsVisible(false));
  panel->OpenBatchBuy(0);
  EXPECT_FALSE(panel->GetControl(ZQUIPanelShop::kBatchForm)->IsVisible(false)) << "nothing affordable: no form";
}

TEST_F(ShopPanelTest, RequestsGoOutByteForByte) {
  RecordingNetSystem net;
  Money(0, 100000);
  ShopOpenBuilder b;
  SHOP_ITEM_DESC& group = b.Goods(101, 10);
  // Set through the reference before Open builds the body; later it would not reach the panel.
  group.group_num = 5;
  Open(b);
  // Drops whatever was sent before, so the comparison starts with RequestOpen.
  net.Clear();
  // Numbers travel low byte first: 0x5100000007 becomes 07 00 00 00 51 00 00 00, and shop 31
  // becomes 1f 00 00 00.
  const std::string npc = "0700000051000000", shop = "1f000000";
  panel->RequestOpen();
  panel->RequestBuy(0, 1);
  // The last field is group_num, 5, for a count of 1, but the count itself, 2, here. RequestBuy
  // does not wait for the answer to the request before it.
  panel->RequestBuy(0, 2);
  // The packed slot is split again in the request, into bag 2 and position 7.
  panel->RequestSell(GeBagInfoData::ToSlot(2, 7));
  Sold(0x900);
  Sold(0x901);
  // Two sales have indexes 0 and 1. Number 12 stands for the latest sold, which is index 1 here,
  // so both calls send the same bytes, while index 2 sends none.
  panel->RequestBuyBack(1);
  panel->RequestBuyBack(12);  // the latest sold
  panel->RequestBuyBack(2);   // past the list: nothing
  const std::vector<Bytes> expected = {
      Hex("01" + npc + shop + std::string(24, '0')),
      Hex("02" + npc + shop + "02000000" + "65000000" + "05000000"),  // a group of five
      Hex("02" + npc + shop + "02000000" + "65000000" + "02000000"),  // two groups
      Hex("03" + npc + "02000000" + "07000000" + std::string(16, '0')),
      Hex("04" + npc + "01000000" + std::string(24, '0')),
      Hex("04" + npc + "01000000" + std::string(24, '0')),
  };
  EXPECT_EQ(ShopRequests(net), expected);
}

TEST_F(ShopPanelTest, NotesShortOfThePriceAskFirstAndASecondClickWaitsForTheAnswer) {
  RecordingNetSystem net;
  ShopOpenBuilder b;
  b.Goods(101, 100);
  Open(b);
  net.Clear();
  // 50 notes are below the price of 100, so the panel asks although 5000 coins would cover it.
  Money(5000, 50);
  panel->OpenBatchBuy(0);
  Press(ZQUIPanelShop::kBatchOk);
  EXPECT_TRUE(ShopRequests(net).empty()) << "the question comes first, coins or not";
  ASSERT_EQ(game.boxes.size(), 1u);
  const auto asked = ui->recorder->Calls("GetStringTableString");
  ASSERT_FALSE(asked.empty());
  EXPECT_EQ(asked.back().args.at(0).text, "ELE_HINT_COST_SILVER");
  AnswerBox(panel->GetPurchaseBox(), true);
  EXPECT_EQ(ShopRequests(net).size(), 1u);
  EXPECT_EQ(panel->GetPurchaseBox(), 0u);

  // Now the notes suffice and no question is due; what holds the request back is the purchase
  // still waiting for its answer.
  Money(0, 1000);
  net.Clear();
  panel->OpenBatchBuy(0);
  Press(ZQUIPanelShop::kBatchOk);
  EXPECT_TRUE(ShopRequests(net).empty()) << "the first purchase is still unanswered";
  SHOP_RSP_BUY answer{};
  // The error code stays 0, so this is a successful answer. It ends the wait, and the same button
  // sends again without reopening the form.
  answer.npc_rid = kNpc;
  const Bytes body = Answer(E_SRSP_BUY, answer);
  panel->OnBuyRsp(body.data(), int(body.size()));
  Press(ZQUIPanelShop::kBatchOk);
  EXPECT_EQ(ShopRequests(net).size(), 1u);
}

TEST_F(ShopPanelTest, TheBuyBackRingKeepsTheLastTwelveInOrder) {
  RecordingNetSystem net;
  uint32_t oldest = 0;
  for (uint64_t g = 1; g <= 13; ++g) {
    // Table ids run from 101 to 112 and then repeat, so sale 13 is 101 again. That is why the
    // latest slot shows that name after the first sale has dropped out.
    ZQItem* sold = Sold(g, int32_t(100 + (g - 1) % 12 + 1));
    ASSERT_NE(sold, nullptr) << g;
    if (g == 1) oldest = sold->GetHandle();
  }
  EXPECT_EQ(panel->GetBuyBackCount(), 12);
  EXPECT_EQ(items.Find(oldest), nullptr) << "the oldest left with its item";
  EXPECT_EQ(panel->GetBuyBackItem(0)->GetId(), 2u);
  EXPECT_EQ(panel->GetBuyBackItem(11)->GetId(), 13u);
  EXPECT_NE(SlotText(ZQUIPanelShop::kLatestSoldSlot).find("药101"), std::string::npos)
      << SlotText(ZQUIPanelShop::kLatestSoldSlot);

  panel->ClearBuyBack();
  EXPECT_EQ(panel->GetBuyBackCount(), 0);
  EXPECT_EQ(SlotText(ZQUIPanelShop::kLatestSoldSlot), "");
  net.Clear();
  RightClick(ZQUIPanelShop::kLatestSoldSlot);
  EXPECT_TRUE(ShopRequests(net).empty()) << "an empty list sends nothing";

  for (uint64_t g = 21; g <= 25; ++g) Sold(g, int32_t(g - 20 + 100));
  SHOP_RSP_BUYBACK back{};
  back.npc_rid = kNpc;
  // Index 2 is guid 23. The entries behind it move down one place, so 24 and 25 end at 2 and 3,
  // and their slot numbers must move with them.
  back.index = 2;
  const Bytes body = Answer(E_SRSP_BUYBACK, back);
  panel->OnBuyBackRsp(body.data(), int(body.size()));
  ASSERT_EQ(panel->GetBuyBackCount(), 4);
  EXPECT_EQ(panel->GetBuyBackItem(2)->GetId(), 24u);
  EXPECT_EQ(panel->GetBuyBackItem(3)->GetId(), 25u);
  EXPECT_EQ(panel->GetBuyBackItem(3)->GetSlot(), 3);
  EXPECT_EQ(SlotText(ZQUIPanelShop::kBuyBackFirstSlot + 4), "") << "the fifth slot emptied";
  EXPECT_NE(SlotText(ZQUIPanelShop::kLatestSoldSlot).find("药105"), std::string::npos);

  SHOP_RSP_SELL refused{};
  refused.npc_rid = kNpc;
  // A non-zero error code marks the refusal; the sold item in this record is all zeros and must
  // not enter the list.
  refused.err_code = -3;
  const Bytes no = Answer(E_SRSP_SELL, refused);
  panel->OnSellRsp(no.data(), int(no.size()));
  EXPECT_EQ(panel->GetBuyBackCount(), 4) << "a refused sale adds nothing";
}

// A repair row for level 4 and no attributes: equipment of type 1 costs 300 at durability 0, 150 at 64.
std::vector<int32_t> RepairRow() {
  // Column 0 is the level, 2 the base, 3 the factor of part 1 and 13 that of career 0. The price
  // follows the lost durability: 64 of 128 is half of 300, so 150.
  std::vector<int32_t> row(50, 0);
  row[0] = 4, row[2] = 10000, row[3] = 200, row[13] = 5000;
  return row;
}

TEST_F(ShopPanelTest, RepairsAskWhenTheNotesFallShortAndSkipWholeEquipment) {
  RecordingNetSystem net;
  t.LoadNumbered<AxEquipRepairPrice>({RepairRow()});
  // Collects the kind at byte 8 from the armourer requests sent since the test began. The net is
  // not cleared in between, so the list grows with each step.
  const auto repairs = [&] {
    std::vector<uint8_t> kinds;
    for (const auto& m : net.Sent())
      if (m.id == SCENE_MSGID_ARMORER && m.body.size() >= 10) kinds.push_back(m.body[8]);
    return kinds;
  };
  Money(100000, 200);
  // RepairAll works with the stored price, so it must be refreshed after the bag changes. With
  // nothing to repair it shows the notice and sends nothing.
  panel->UpdateRepairPrice();
  panel->RepairAll();
  EXPECT_EQ(game.notices, std::vector<std::string>{ZQUIPanelShop::kRepairFullText});
  EXPECT_TRUE(repairs().empty());

  NORMAL_EQUIP_PRO e{};
  e.durability = 0;
  ZQItem* worn = items.AddItem(ItemProWriter().TypeId(11).Equip(e).Guid(0x77).Record(), 27);
  // The slot is set before SetItem, which receives nothing but the item and so has no other source
  // for its place.
  worn->SetSlot(3);
  bag->SetItem(worn);
  panel->UpdateRepairPrice();
  ASSERT_EQ(panel->GetRepairPrice(), 300u);
  panel->RepairAll();
  EXPECT_TRUE(repairs().empty()) << "200 notes for 300: the question first";
  ASSERT_NE(panel->GetRepairBox(), 0u);
  // Agreeing sends the repair of all. The single repair then asks too, and declining it sends
  // nothing. With 300 notes, exactly the price, both kinds go out without a question, which makes
  // three requests.
  AnswerBox(panel->GetRepairBox(), true);
  panel->RepairItem(worn->GetHandle());
  AnswerBox(panel->GetRepairBox(), false);
  Money(0, 300);
  panel->RepairItem(worn->GetHandle());
  panel->RepairAll();
  EXPECT_EQ(repairs(), (std::vector<uint8_t>{ARMORER_ALL_NJ, ARMORER_ONE_NJ, ARMORER_ALL_NJ}));

  // In repair mode a click on goods repairs nothing.
  AxGameOperateMode::Get().SetMode(1);
  ZQItem* goods = items.AddItem(ItemProWriter().TypeId(101).Goods(NORMAL_GOODS_PRO{1, 0}).Guid(0x78).Record(), 27);
  // Earlier questions already raised boxes, so the check compares with this count instead of zero.
  const size_t boxes = game.boxes.size();
  panel->RepairItem(goods->GetHandle());
  EXPECT_EQ(repairs().size(), 3u);
  EXPECT_EQ(game.boxes.size(), boxes);
  AxGameOperateMode::Get().SetMode(0);
}

}  // namespace
}  // namespace shoptest
