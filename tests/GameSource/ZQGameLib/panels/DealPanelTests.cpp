// The trade panel over its sample layout: the 41-byte requests of every action, the flow of
// results and events through the panel (serials, money, locks, the invitation's lapse, the
// partner's distance, the partner's window) and the missing-control sweep.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/common/GameInterface.h"
#include "GameSource/ZQGameLib/handlers/ChatTradeHandlers.h"
#include "GameSource/ZQGameLib/items/ItemPro.h"
#include "GameSource/ZQGameLib/items/ZQItem.h"
#include "GameSource/ZQGameLib/panels/AxUIPanelDeal.h"
#include "GameSource/ZQGameLib/panels/ZQUIPanelGoods.h"
#include "GameSource/ZQGameLib/tables/GeBagInfoData.h"
#include "GameSource/ZQGameLib/tables/GeBaseInfoData.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "engine/util/GeLittleEndian.h"
#include "tests/GameSource/ZQGameLib/panels/PanelLayerSupport.h"
#include "tests/GameSource/ZQGameLib/tables/ItemContainerTestSupport.h"
#include "tests/support/EngineMemory.h"
#include "tests/support/ItemProWriter.h"
#include "tests/support/LayoutFixture.h"
#include "tests/support/RecordingNetSystem.h"
#include "tests/support/TestMainPlayerId.h"
#include "tools/layout/DealLayout.h"
#include "ui/framework/GeContainer.h"
#include "ui/framework/GeUIModuleImpl.h"
#include "ui/hypertext/GuiHypertextFactories.h"
#include "ui/widgets/GeWidgetFactories.h"
#include "zqproto.h"

namespace dealpanel {
namespace {

using itemtest::ItemParams;
using itemtest::ItemWorld;
namespace pt = platform::test;

constexpr uint64_t kPlayer = 0x7700000002ull;
constexpr uint64_t kPartner = 0x0001000000000456ull;

// What the position source reports for the partner. The player stands at the origin, so these
// coordinates are also the offset between the two.
struct Places {
  bool partnerInView = true;
  float partner[3] = {0, 0, 0};
};
// Static because the position source captures nothing and needs a place to read from. It outlives
// a test, so SetUp puts the defaults back.
Places& ThePlaces() {
  static Places p;
  return p;
}

// Takes the place of the game behind GameInterface: it keeps the notices, boxes and answers for
// comparison, and passes the handlers' show and hide calls on to the trade panel.
class RecordingGame : public GameInterface {
public:
  void ShowScreenNotice(const char* text, int32_t kind) override { notices.push_back(text); }
  uint32_t ShowMessageBox(const char* text, int32_t kind, uint32_t requester) override {
    boxes.push_back(text);
    // Handles count up from 101, so each box has its own and none is 0, the value GetInviteBox
    // gives when no box is open.
    return ++lastBox;
  }
  void AnswerMessageBox(uint32_t handle, bool answer) override {
    // Recorded as handle and answer, such as "101:none" for a box closed without a yes.
    answered.push_back(std::to_string(handle) + (answer ? ":yes" : ":none"));
  }
  // The trade panel as the handlers reach it (null: none), shown and hidden by them.
  DealPanelViews* GetDealPanel() override { return deal; }
  void SetGamePanelVisible(int32_t panel, int32_t mode) override {
    // Calls for another panel, or made while no trade panel is set, are ignored. The mode number
    // is handed on as the panel's own show or hide switch.
    if (panel == AxUIPanelDeal::kPanelId && deal) deal->ShowForm(GeUIPanelStateSwitch(mode));
  }
  // Not owned. Only the test that goes through the handlers sets it; the others call the panel
  // directly.
  AxUIPanelDeal* deal = nullptr;
  std::vector<std::string> notices, boxes, answered;
  uint32_t lastBox = 100;
};

void SetSilver(int64_t silver) {
  // Only the first money kind gets an amount; the initialiser leaves the others at zero.
  const int64_t amounts[GeMainPlayerData::kMoneyKinds] = {silver};
  GetOrCreateMainPlayerData(kPlayer)->SetMoney(0, AxIdType(), amounts);
}

SCENE_BAG_INFO Sizes() {
  SCENE_BAG_INFO info{};
  info.cur_cap[2] = 40, info.max_cap[2] = 96;
  info.cur_cap[3] = 10, info.max_cap[3] = 40;
  return info;
}

class DealPanelTest : public paneltest::PanelTest {
protected:
  void SetUp() override {
    StartEngineMemory();
    PanelTest::SetUp();
    // The layout names its controls by type, so the factories for these types have to be
    // registered before a panel is opened.
    RegisterWidgetFactories(M()->GetFactoryRegistry());
    RegisterHypertextFactories(M()->GetFactoryRegistry());
    ThePlaces() = Places{};
    AxUIPanelDeal::Env env;
    // A false return means the position is unknown, which the panel treats like a partner too far
    // away: the trade closes.
    env.position = [](uint64_t id, float out[3]) {
      const Places& p = ThePlaces();
      if (id == kPlayer) return out[0] = out[1] = out[2] = 0.0f, true;
      if (id != kPartner || !p.partnerInView) return false;
      for (int i = 0; i < 3; ++i) out[i] = p.partner[i];
      return true;
    };
    AxUIPanelDeal::SetEnv(env);
    // The game and the store are members of this fixture but are reached through globals, so
    // TearDown has to take both pointers back before the members die.
    SetGameInterface(&game);
    SetDataStorage(&store);
    SetTestMainPlayerId(kPlayer);
    bag = new GeBagInfoData;
    store.Add(6, kPlayer, bag);
    const SCENE_BAG_INFO info = Sizes();
    ASSERT_TRUE(bag->SetSizes(&info, sizeof info));
    SetSilver(1000);
    GetOrCreateBaseInfoData(kPlayer)->SetName("墨客");
    GetOrCreateBaseInfoData(kPartner)->SetName("同伴");
    PutLayout(deallayout::kFile, layoutmanifest::Write(WithPlainButtons(deallayout::FileManifest())));
    // Defined without a result, just so that the panel's calls to these Lua functions are
    // recorded.
    ASSERT_TRUE(ui->recorder->Define("AxDelBubble", ""));
    ASSERT_TRUE(ui->recorder->Define("FireEvent", ""));
  }
  void TearDown() override {
    // The layer and its panels go first, while the store, the game and the player id they may
    // still use are in place.
    layer.reset();
    SetCurrentUILayer(nullptr);
    SetDataStorage(nullptr);
    SetTestMainPlayerId(0);
    SetGameInterface(nullptr);
    AxUIPanelDeal::SetEnv({});
    PanelTest::TearDown();
  }
  // Adds the panel to the layer without showing it. The layout text has to be stored under the
  // file name before this call.
  AxUIPanelDeal* Open() {
    auto* panel = new AxUIPanelDeal;
    panel->SetLayout(deallayout::kFile);
    EXPECT_TRUE(Layer().AddPanel(panel));
    return panel;
  }
  // The panel opened by the server with the partner set, the requests sent so far forgotten.
  AxUIPanelDeal* OpenTrade(RecordingNetSystem& net) {
    AxUIPanelDeal* panel = Open();
    panel->SetPartner(kPartner);
    panel->ShowForm(GUPSS_SHOW);
    EXPECT_TRUE(panel->IsMainFormVisible());
    net.Clear();
    return panel;
  }
  // The item is made in the item world first and the same pointer is then set in the bag. Rebuild
  // follows the change, before a test looks up the bag's entries.
  ZQItem* Put(uint64_t id, int32_t slot, int32_t count) {
    ItemParams p;
    p.id = id, p.slot = slot, p.goodsId = 7, p.stackCount = count, p.maxStack = 10;
    ZQItem* item = world.Add(p);
    bag->SetItem(item);
    bag->Rebuild();
    return item;
  }
  // Hands the click straight to the panel, which tells its controls apart by the source handle.
  // The control must exist, so the sweep over renamed controls does not use it.
  void Press(AxUIPanelDeal* panel, int32_t control) {
    GeUIMSG msg{};
    msg.Msg = 401;
    msg.SrcWindowId = panel->GetControl(control)->GetHandle();
    panel->OnMessage(msg);
  }
  void TypeMoney(AxUIPanelDeal* panel, const char* text) {
    GeWindow* box = panel->GetControl(AxUIPanelDeal::kOwnMoney);
    // The text goes in before the message, because the message carries only the box's handle and
    // the panel reads the amount from the box.
    box->SetText(text);
    GeUIMSG msg{};
    msg.Msg = 1901;
    msg.SrcWindowId = box->GetHandle();
    panel->OnMessage(msg);
  }
  std::string Text(AxUIPanelDeal* panel, int32_t control) { return panel->GetControl(control)->GetText(); }
  // The raw bytes of an item record, as the server would send it for the partner's item. Only the
  // guid differs between calls.
  static std::vector<uint8_t> PartnerRecord(uint64_t guid) {
    const ITEM_PRO pro = ItemProWriter().Goods(NORMAL_GOODS_PRO{2, 0}).TypeId(7).Guid(guid).Record();
    const auto* p = reinterpret_cast<const uint8_t*>(&pro);
    return std::vector<uint8_t>(p, p + sizeof pro);
  }
  static std::vector<uint8_t> Head(std::vector<uint8_t> bytes, size_t n) {
    // The smaller length is taken so that a body shorter than n stays short and fails the
    // comparison, instead of being filled up with zeros.
    bytes.resize(std::min(bytes.size(), n));
    return bytes;
  }
  static std::string Hex(const std::vector<uint8_t>& bytes) {
    std::string out;
    // Two digits and the terminator, so byte 5 becomes "05" and each byte takes exactly two places
    // in the text.
    char two[3];
    for (uint8_t b : bytes) std::snprintf(two, sizeof two, "%02x", b), out += two;
    return out;
  }

  RecordingGame game;
  GeDataStorage store;
  GeBagInfoData* bag = nullptr;
  ItemWorld world;
};

// A hex text of 41 bytes: the code, then the record's bytes, zeros after them.
std::string Golden(const std::string& record) { return record + std::string(82 - record.size(), '0'); }

// The cases share one panel and run in order, each building on the state left before it: the
// silver raised for the money, the lock before the unlock, the hiding cancel last. An empty byte
// text means that the step must send nothing.
TEST_F(DealPanelTest, EveryActionSendsItsFortyOneByteRequest) {
  RecordingNetSystem net;
  Put(0x51, 37, 2);
  AxUIPanelDeal* panel = OpenTrade(net);
  // Positions 0-3 taken, so the put goes into position 4.
  for (int32_t position = 0; position < 4; ++position) panel->OnOwnItemPut(37, position);
  // The 4 that follows must not lower the 9, which the commit further down sends as 09000000, low
  // byte first.
  panel->RaiseDealSerial(9);
  panel->RaiseDealSerial(4);
  net.Clear();
  struct Case {
    const char* what;
    std::function<void()> act;
    std::string bytes;
  } cases[] = {
      {"invite: the id low half first, the name left zero", [&] { EXPECT_TRUE(panel->ApplyDeal(0x1122334455667788ull)); },
       Golden("00" "8877665544332211")},
      {"reject", [&] { panel->SetInvited(true), panel->UseBubbleByDeal(); }, ""},
      {"", [&] {
         // The answer names the box by its handle in wParam. A MsgData of 2 turns the invitation
         // down, and 1 in the next case accepts it.
         GeUIMSG box{};
         box.Msg = 10003, box.wParam = panel->GetInviteBox(), box.MsgData = 2;
         panel->OnMessage(box);
       },
       Golden("01")},
      {"accept", [&] {
         // Opens a new box under a new handle, so GetInviteBox has to be read after this call and
         // not before.
         panel->UseBubbleByDeal();
         GeUIMSG box{};
         box.Msg = 10003, box.wParam = panel->GetInviteBox(), box.MsgData = 1;
         panel->OnMessage(box);
       },
       Golden("02")},
      {"put: bag slot 37 into position 4", [&] { panel->PutItem(37); }, Golden("03" "2500" "0400")},
      {"take: a right click on own position 2", [&] {
         // The click is recognised by the slot's own window handle. Position 2 is one of the four
         // filled above, and it goes out as the 16-bit value 0200.
         GeUIMSG click{};
         click.Msg = 503, click.SrcWindowId = panel->GetOwnSlot(2)->GetHandle();
         panel->OnMessage(click);
       },
       Golden("04" "0200")},
      {"money 12345", [&] { TypeMoney(panel, "12345"); }, ""},  // more than the silver: refused
      {"", [&] {
         // With 1000 silver the same amount was refused in the entry before. Now 12345, or 0x3039,
         // passes and goes out as 39 30 and six zero bytes.
         SetSilver(20000);
         TypeMoney(panel, "12345");
       },
       Golden("05" "3930000000000000")},
      {"lock", [&] { Press(panel, AxUIPanelDeal::kOwnLock); }, Golden("06")},
      {"unlock both while locked", [&] {
         // The button stays the same, but once the own side counts as locked its click asks for
         // the unlock, code 07 instead of 06.
         panel->OnDealStateChange(true);
         Press(panel, AxUIPanelDeal::kOwnLock);
       },
       Golden("07")},
      {"commit with the highest serial seen", [&] { Press(panel, AxUIPanelDeal::kConfirmButton); },
       Golden("08" "09000000")},
      {"cancel: the panel hides", [&] { Press(panel, AxUIPanelDeal::kCloseButton); }, Golden("09")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Cleared for each case, so that the single request found afterwards belongs to this action.
    net.Clear();
    c.act();
    if (c.bytes.empty()) {
      EXPECT_TRUE(net.Sent().empty());
      continue;
    }
    ASSERT_EQ(net.Sent().size(), 1u);
    EXPECT_EQ(net.Sent()[0].id, DLMSG_REQ_DEAL_ACTION);
    std::vector<uint8_t> body = net.Sent()[0].body;
    // Checked before the cut below, so the resize can only shorten the body and never hide a short
    // one behind added zeros.
    ASSERT_GE(body.size(), sizeof(REQ_DEAL_ACTION));
    body.resize(sizeof(REQ_DEAL_ACTION));
    EXPECT_EQ(Hex(body), c.bytes);
  }
  EXPECT_FALSE(panel->IsMainFormVisible());
}

TEST_F(DealPanelTest, SerialsAndTheOwnMoneyFollowTheServer) {
  RecordingNetSystem net;
  AxUIPanelDeal* panel = OpenTrade(net);
  // A lower serial leaves it; one past the wrap is newer.
  struct Step {
    uint32_t raised, serial;
  } steps[] = {{7, 7}, {3, 7}, {7, 7}, {0xFFFFFFF0u, 7}, {8, 8}};
  // Newer is judged by the distance around the 32-bit range: from 7, the value 0xFFFFFFF0 lies 23
  // steps back and is left out, while 8 is one step ahead.
  for (const Step& s : steps) {
    panel->RaiseDealSerial(s.raised);
    EXPECT_EQ(panel->GetSerial(), s.serial) << s.raised;
  }
  // Forgets the 8, which would otherwise outrank the 2 below. From 0xFFFFFFF0 to 2 is 18 steps
  // forward, so the smaller number is the newer one.
  panel->Reset();
  panel->RaiseDealSerial(0xFFFFFFF0u);
  panel->RaiseDealSerial(2);
  EXPECT_EQ(panel->GetSerial(), 2u) << "across the wrap";

  // Money: sent once, the confirmed amount typed again sends nothing, the silver and the limit
  // are checked, the box goes back to the amount last sent.
  struct Money {
    const char* typed;
    bool sent;
    const char* notice;
    const char* boxAfter;
  } money[] = {
      {"300", true, nullptr, "300"},
      {"300abc", false, nullptr, "300abc"},  // the confirmed 300 again (its digits alone are read)
      {"5000", false, "您的银币不足！", "300"},
      {"99999999999999999999999", false, "您的银币不足！", "300"},
      {"", true, nullptr, ""},  // 0
  };
  // The rows build on each other: 300 is sent and confirmed first, and the refused amounts then
  // fall back to it. The 23-digit number must stay huge when read, since an overflow that wrapped
  // round could come out below the 1000 silver.
  for (const Money& m : money) {
    SCOPED_TRACE(m.typed);
    net.Clear();
    game.notices.clear();
    TypeMoney(panel, m.typed);
    EXPECT_EQ(net.Sent().size(), m.sent ? 1u : 0u);
    EXPECT_EQ(game.notices, m.notice ? std::vector<std::string>{m.notice} : std::vector<std::string>{});
    EXPECT_EQ(Text(panel, AxUIPanelDeal::kOwnMoney), m.boxAfter);
    // Plays the server's confirmation. The next row needs it, as "300abc" is held back only
    // because 300 is already the confirmed amount.
    if (std::string(m.typed) == "300") panel->SetConfirmedMoney(300);
  }
  // The largest 64-bit value is read exactly, and one more stays at that limit instead of wrapping
  // to 0.
  EXPECT_EQ(AxUIPanelDeal::ParseMoneyText("18446744073709551615"), UINT64_MAX);
  EXPECT_EQ(AxUIPanelDeal::ParseMoneyText("18446744073709551616"), UINT64_MAX);
  // Reading stops at the first character that is not a digit, so the 34 is not joined on.
  EXPECT_EQ(AxUIPanelDeal::ParseMoneyText("12x34"), 12u);

  // Locking puts the confirmed amount back into the box; both locks cover the own side.
  panel->SetConfirmedMoney(250);
  // Typed but not announced by a message, so it was never sent and has to give way to the
  // confirmed 250.
  panel->GetControl(AxUIPanelDeal::kOwnMoney)->SetText("999");
  panel->OnDealStateChange(true);
  panel->UpdateLockState(true);
  EXPECT_EQ(Text(panel, AxUIPanelDeal::kOwnMoney), "250");
  EXPECT_EQ(Text(panel, AxUIPanelDeal::kOwnLock), "已锁定");
  EXPECT_EQ(Text(panel, AxUIPanelDeal::kPartnerLock), "已锁定");
  for (int32_t c : {AxUIPanelDeal::kOwnMask, AxUIPanelDeal::kOwnMaskCover, AxUIPanelDeal::kPartnerMask})
    EXPECT_TRUE(panel->GetControl(c)->IsVisible(false)) << AxUIPanelDeal::kControlNames[c];
  EXPECT_FALSE(panel->GetControl(AxUIPanelDeal::kOwnMoney)->IsEnabled(false));
  EXPECT_FALSE(panel->GetOwnSlot(0)->IsEnabled(false));
  // After the release the two texts differ: the own button offers the action again, while the
  // partner's shows a state.
  panel->OnDealStateChange(false);
  panel->UpdateLockState(false);
  EXPECT_EQ(Text(panel, AxUIPanelDeal::kOwnLock), "锁定");
  EXPECT_EQ(Text(panel, AxUIPanelDeal::kPartnerLock), "未锁定");
  EXPECT_TRUE(panel->GetControl(AxUIPanelDeal::kOwnMoney)->IsEnabled(false));
  EXPECT_FALSE(panel->GetControl(AxUIPanelDeal::kOwnMask)->IsVisible(false));
}

TEST_F(DealPanelTest, OwnItemsLockInTheBagAndFifteenFillTheWindow) {
  RecordingNetSystem net;
  ZQItem* item = Put(0x51, 37, 2);
  AxUIPanelDeal* panel = OpenTrade(net);
  // The item stays in the bag while it is offered. The trade place only refers to it by id, and
  // the bag entry's mark is what shows it as locked.
  panel->OnOwnItemPut(37, 3);
  EXPECT_TRUE(panel->IsOccupied(3));
  EXPECT_EQ(panel->GetOwnGroup().GetSlotItem(3), 0x51u);
  ASSERT_NE(bag->FindEntryByItemId(0x51), nullptr);
  EXPECT_EQ(bag->FindEntryByItemId(0x51)->mark, 1) << "the bag shows it locked";
  // Valid positions are 0 to 14. Looking at 14 afterwards shows that 15 is dropped and not pushed
  // into the last place.
  panel->OnOwnItemPut(37, 15);
  EXPECT_FALSE(panel->IsOccupied(14)) << "position 15 refused";
  panel->OnOwnItemTaken(3);
  EXPECT_FALSE(panel->IsOccupied(3));
  EXPECT_EQ(bag->FindEntryByItemId(0x51)->mark, 0);
  // One bag slot may stand in all the places, so being full depends on occupied places and not on
  // different items.
  for (int32_t i = 0; i < 15; ++i) panel->OnOwnItemPut(37, i);
  net.Clear();
  panel->PutItem(37);
  EXPECT_TRUE(net.Sent().empty());
  EXPECT_EQ(game.notices, std::vector<std::string>{"交易框已满！"});
  // With all places taken, the full notice would come again if the empty slot were not noticed
  // first; the count of notices stays at 1.
  panel->PutItem(38);  // an empty bag slot: nothing
  EXPECT_EQ(game.notices.size(), 1u);
  // Hiding unlocks them all and sends the cancel once.
  net.Clear();
  panel->ShowForm(GUPSS_HIDE);
  EXPECT_EQ(bag->FindEntryByItemId(0x51)->mark, 0);
  for (int32_t i = 0; i < 15; ++i) EXPECT_FALSE(panel->IsOccupied(i));
  ASSERT_EQ(net.Sent().size(), 1u);
  EXPECT_EQ(net.Sent()[0].body[0], E_DLACT_CANCEL);
  EXPECT_NE(item, nullptr);
}

TEST_F(DealPanelTest, PartnerItemsShowFromTheirRecordsAndGoWithTheTrade) {
  RecordingNetSystem net;
  AxUIPanelDeal* panel = OpenTrade(net);
  const std::vector<uint8_t> record = PartnerRecord(0x9001);
  // The record becomes a real item in the item world, with the trade position as its slot, so the
  // manager finds it by its guid.
  ASSERT_TRUE(panel->OnPartnerItemPut(14, record.data(), record.size()));
  ZQItem* item = world.Manager().FindById(0x9001);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->GetSlot(), 14);
  EXPECT_EQ(panel->GetPartnerItems().GetItemAt(14), item);
  EXPECT_EQ(panel->GetPartnerGroup().GetSlotItem(14), 0x9001u);
  EXPECT_EQ(panel->GetPartnerSlot(14)->GetSlotIndex(), 29) << "partner containers count from 15";
  EXPECT_FALSE(panel->OnPartnerItemPut(15, record.data(), record.size()));
  // One byte short of a whole record is refused, though position 3 is free.
  EXPECT_FALSE(panel->OnPartnerItemPut(3, record.data(), record.size() - 1)) << "a short record";
  // An id held outside the partner's window is not replaced.
  Put(0x51, 37, 2);
  // Carries the id of the item in the player's own bag. Accepting it would take over that item, so
  // the put fails and slot 37 keeps what it had.
  const std::vector<uint8_t> clash = PartnerRecord(0x51);
  EXPECT_FALSE(panel->OnPartnerItemPut(2, clash.data(), clash.size()));
  EXPECT_EQ(bag->GetItemAt(37)->GetId(), 0x51u);
  panel->SetPartnerMoney(500);
  EXPECT_NE(Text(panel, AxUIPanelDeal::kPartnerMoney).find("500"), std::string::npos)
      << Text(panel, AxUIPanelDeal::kPartnerMoney);
  panel->OnPartnerItemTaken(14);
  EXPECT_EQ(world.Manager().FindById(0x9001), nullptr) << "removed with the trade's reason";
  // The same guid is accepted again, which works only because taking the item removed it from the
  // manager.
  ASSERT_TRUE(panel->OnPartnerItemPut(0, record.data(), record.size()));
  // The server ends the trade: the partner's items go, no cancel is sent.
  panel->SetClosed();
  net.Clear();
  panel->ShowForm(GUPSS_HIDE);
  EXPECT_EQ(world.Manager().FindById(0x9001), nullptr);
  EXPECT_TRUE(net.Sent().empty());
}

TEST_F(DealPanelTest, TheInvitationLapsesWhileHiddenAndTheTradeClosesFarAway) {
  RecordingNetSystem net;
  AxUIPanelDeal* panel = Open();
  // Unanswered for 15 s while hidden: the notice, the bubble removed, nothing sent.
  panel->SetPartner(kPartner);
  panel->SetInvited(true);
  net.Clear();
  // 149 steps of 0.1 make 14.9 seconds, just under the limit. The 0.2 after them reaches 15.1,
  // clear of rounding in the sum.
  for (int i = 0; i < 149; ++i) panel->Update(0.1f);
  EXPECT_TRUE(game.notices.empty());
  panel->Update(0.2f);
  EXPECT_EQ(game.notices, std::vector<std::string>{"交易邀请已超时！"});
  EXPECT_FALSE(panel->IsInvited());
  EXPECT_EQ(ui->recorder->Calls("AxDelBubble").size(), 1u);
  EXPECT_TRUE(net.Sent().empty());
  // With its box open, the box is closed unanswered instead.
  panel->SetInvited(true);
  panel->UseBubbleByDeal();
  ASSERT_EQ(game.boxes, std::vector<std::string>{"确定与同伴交易?"});
  // Kept before the lapse, because the panel's own handle is back at 0 afterwards.
  const uint32_t box = panel->GetInviteBox();
  panel->Update(15.0f);
  EXPECT_EQ(game.answered, std::vector<std::string>{std::to_string(box) + ":none"});
  EXPECT_EQ(panel->GetInviteBox(), 0u);
  EXPECT_TRUE(net.Sent().empty());

  // The partner's distance while the trade shows.
  struct Case {
    bool inView;
    float x, z;
    bool open;
  } cases[] = {{true, 3000.0f, 0.0f, true}, {true, 3001.0f, 0.0f, false}, {true, 1800.0f, 2400.0f, true},
               {true, 1800.0f, 2401.0f, false}, {false, 0.0f, 0.0f, false}};
  // The distance is measured over x and z and may be exactly 3000: 1800 and 2400 give 3000 and
  // stay open, while 2401 goes just past it. A partner out of view closes the trade at any
  // distance.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    ThePlaces().partnerInView = c.inView;
    ThePlaces().partner[0] = c.x, ThePlaces().partner[2] = c.z;
    panel->ShowForm(GUPSS_SHOW);
    net.Clear();
    panel->Update(0.1f);
    EXPECT_EQ(panel->IsMainFormVisible(), c.open);
    EXPECT_EQ(net.Sent().size(), c.open ? 0u : 1u) << "closing sends the cancel";
    // Ends the round without a cancel, whether or not the update already closed the panel, so the
    // next case can show it afresh.
    panel->SetClosed();
    panel->ShowForm(GUPSS_HIDE);
  }
  // The names, levels and families of both sides.
  GetOrCreateBaseInfoData(kPartner)->SetFamily(5, "青山");
  // The last case left the partner out of view; this brings him back before the panel is shown
  // with the new family name.
  ThePlaces() = Places{};
  panel->ShowForm(GUPSS_SHOW);
  EXPECT_EQ(Text(panel, AxUIPanelDeal::kOwnName), "墨客");
  EXPECT_EQ(Text(panel, AxUIPanelDeal::kPartnerName), "同伴");
  EXPECT_EQ(Text(panel, AxUIPanelDeal::kOwnFamily), "无");
  EXPECT_EQ(Text(panel, AxUIPanelDeal::kPartnerFamily), "青山");
  EXPECT_EQ(Text(panel, AxUIPanelDeal::kOwnLevel), "0");
}

// The server's results and events through the handlers into the panel.
TEST_F(DealPanelTest, ResultsAndEventsReachThePanelThroughTheHandlers) {
  RecordingNetSystem net;
  Put(0x51, 37, 2);
  AxUIPanelDeal* panel = Open();
  // The handlers find the panel through the game interface, so from here on they act on this one.
  game.deal = panel;
  const auto event = [](uint8_t code, auto fill) {
    auto e = std::make_unique<RSP_DEAL_EVENT>();
    // Zeroed first, so the bytes that the fill leaves alone are fixed. The fill then writes the
    // member that belongs to the event's code.
    std::memset(e.get(), 0, sizeof *e);
    e->event_code = code;
    fill(e->event);
    const auto* p = reinterpret_cast<const uint8_t*>(e.get());
    return std::vector<uint8_t>(p, p + sizeof *e);
  };
  const auto deliver = [](void (*handler)(const void*, int), const std::vector<uint8_t>& body) {
    handler(body.data(), int(body.size()));
  };
  // The handler alone sets the partner and shows the form; the test has called neither SetPartner
  // nor ShowForm.
  deliver(&On_DLMSG_RSP_DEAL_EVENT, event(E_DLEVT_DEAL_OPEN, [](DEAL_EVENT& e) { e.deal_open.counterpart_rid = kPartner; }));
  ASSERT_TRUE(panel->IsMainFormVisible());
  EXPECT_EQ(Text(panel, AxUIPanelDeal::kPartnerName), "同伴");
  // The item record of the event from offset 6: position 14 shows in container 29, 15 is refused.
  const ITEM_PRO pro = ItemProWriter().Goods(NORMAL_GOODS_PRO{2, 0}).TypeId(7).Guid(0x9001).Record();
  deliver(&On_DLMSG_RSP_DEAL_EVENT, event(E_DLEVT_PUT_ITEM, [&](DEAL_EVENT& e) {
    e.put_item.serial_no = 5, e.put_item.idx_in_dealwnd = 14, e.put_item.item = pro;
  }));
  EXPECT_EQ(panel->GetPartnerGroup().GetSlotItem(14), 0x9001u);
  EXPECT_EQ(panel->GetPartnerGroup().GetContainer(14)->GetSlotIndex(), 29);
  EXPECT_EQ(panel->GetSerial(), 5u);
  // A refused item must not move the serial either: the event carries 6 and the panel stays at 5.
  deliver(&On_DLMSG_RSP_DEAL_EVENT, event(E_DLEVT_PUT_ITEM, [&](DEAL_EVENT& e) {
    e.put_item.serial_no = 6, e.put_item.idx_in_dealwnd = 15, e.put_item.item = pro;
  }));
  EXPECT_EQ(panel->GetSerial(), 5u);
  // The own put's result, a result with a lower serial, the partner's money.
  RSP_DEAL_ACTION_RESULT put;
  std::memset(&put, 0, sizeof put);
  put.action_code = E_DLACT_PUT_ITEM;
  // Bag slot 37 goes to trade place 0 with serial 4, below the 5 already seen, so the place fills
  // but the serial stays.
  put.result.put_item = {37, 0, 4};
  On_DLMSG_RSP_DEAL_ACTION_RESULT(&put, int(sizeof put));
  EXPECT_TRUE(panel->IsOccupied(0));
  EXPECT_EQ(panel->GetSerial(), 5u) << "a lower serial leaves it";
  // Serial 7 and 500 silver. This 7 becomes the highest serial seen, and the commit below sends it
  // as 07000000 after its code 08.
  deliver(&On_DLMSG_RSP_DEAL_EVENT, event(E_DLEVT_SET_MONEY, [](DEAL_EVENT& e) { e.set_money = {7, 500}; }));
  EXPECT_NE(Text(panel, AxUIPanelDeal::kPartnerMoney).find("500"), std::string::npos);
  // Both locks: the own side covered, its box and places disabled.
  RSP_DEAL_ACTION_RESULT lock;
  std::memset(&lock, 0, sizeof lock);
  lock.action_code = E_DLACT_LOCK;
  On_DLMSG_RSP_DEAL_ACTION_RESULT(&lock, int(sizeof lock));
  deliver(&On_DLMSG_RSP_DEAL_EVENT, event(E_DLEVT_LOCK, [](DEAL_EVENT&) {}));
  EXPECT_TRUE(panel->GetControl(AxUIPanelDeal::kOwnMask)->IsVisible(false));
  EXPECT_TRUE(panel->GetControl(AxUIPanelDeal::kPartnerMask)->IsVisible(false));
  EXPECT_FALSE(panel->GetControl(AxUIPanelDeal::kOwnMoney)->IsEnabled(false));
  EXPECT_FALSE(panel->GetOwnSlot(1)->IsEnabled(false));
  Press(panel, AxUIPanelDeal::kConfirmButton);
  ASSERT_FALSE(net.Sent().empty());
  EXPECT_EQ(Hex(Head(net.Sent().back().body, 5)), "0807000000")
      << "the largest serial of results and events";
  // The partner cancels: the panel hides, no cancel of its own, the items go.
  net.Clear();
  deliver(&On_DLMSG_RSP_DEAL_EVENT, event(E_DLEVT_CANCEL, [](DEAL_EVENT&) {}));
  EXPECT_FALSE(panel->IsMainFormVisible());
  EXPECT_TRUE(net.Sent().empty());
  EXPECT_EQ(world.Manager().FindById(0x9001), nullptr);
  EXPECT_EQ(bag->FindEntryByItemId(0x51)->mark, 0);
  // Taken back before TearDown destroys the panel, so that the game holds no pointer to it.
  game.deal = nullptr;
}

// Kept outside the test because the finder below captures nothing and can only reach a global.
GeUIPanel* g_bagPanel = nullptr;

// An item dropped on the trade counts only from the bag's (or the sheet's) form and its goods places.
TEST_F(DealPanelTest, DropsCountFromTheBagsGoodsPlacesOnly) {
  RecordingNetSystem net;
  // Both places hold an item, so the refusal of place 3 cannot be put down to an empty slot.
  Put(0x51, 25, 2);
  Put(0x52, 3, 1);
  PutLayout("bagprobe.fcf", "GeForm BagProbeForm\n{\n\tProperty Rect = 0,0,100,100\n"
                            "\tGeContainer ProbeSlot25\n\t{\n\t\tProperty Rect = 0,0,40,40\n\t}\n"
                            "\tGeContainer ProbeSlot3\n\t{\n\t\tProperty Rect = 40,0,40,40\n\t}\n}\n"
                            "GeForm OtherProbeForm\n{\n\tProperty Rect = 0,0,100,100\n"
                            "\tGeContainer OtherSlot25\n\t{\n\t\tProperty Rect = 0,0,40,40\n\t}\n}\n");
  paneltest::ProbePanel* bagProbe = Probe("bag", "bagprobe.fcf");
  ASSERT_TRUE(Layer().AddPanel(bagProbe));
  g_bagPanel = bagProbe;
  // Answers for panel 5 alone, so the probe panel plays the bag and no other panel is found.
  ZQUIPanelGoods::SetGamePanelFinder([](int32_t id) { return id == 5 ? g_bagPanel : nullptr; });
  AxUIPanelDeal* panel = OpenTrade(net);
  const auto slot = [&](const char* name, int32_t index) {
    auto* c = dynamic_cast<GeContainer*>(M()->FindWindow(name, ""));
    EXPECT_NE(c, nullptr) << name;
    // The layout gives the containers no index, so it is set here. OtherSlot25 gets 25 as well,
    // which leaves its form as the only difference from the accepted drop.
    if (c) c->SetSlotIndex(index);
    return c ? c->GetHandle() : 0u;
  };
  struct Case {
    const char* what;
    uint32_t source;
    bool sent;
  } cases[] = {{"the bag's goods place 25", slot("ProbeSlot25", 25), true},
               {"a worn place", slot("ProbeSlot3", 3), false},
               {"another form", slot("OtherSlot25", 25), false},
               {"no window", 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    net.Clear();
    GeUIMSG drop{};
    drop.Msg = 507, drop.SrcWindowId = c.source, drop.DestWindowId = panel->GetOwnSlot(0)->GetHandle();
    // A refused drop is still reported as handled; only the request is left out.
    EXPECT_EQ(panel->OnMessage(drop), int32_t(UMR_HANDLE));
    ASSERT_EQ(net.Sent().size(), c.sent ? 1u : 0u);
    // Code 03, bag slot 25 as 1900 and place 0, the first free one, as nothing has been put into
    // this trade.
    if (c.sent) { EXPECT_EQ(Hex(Head(net.Sent()[0].body, 5)), "0319000000"); }
  }
  // The finder would outlive this test and its probe panel, so it is taken back along with the
  // pointer.
  ZQUIPanelGoods::SetGamePanelFinder(nullptr);
  g_bagPanel = nullptr;
}

TEST_F(DealPanelTest, EachMissingControlIsNamedAndThePanelGoesOn) {
  {
    AxUIPanelDeal* panel = Open();
    // With the complete layout no message may appear at all; each box found is reported by its
    // caption.
    for (const pt::MessageBoxRecord& box : pt::MessageBoxes()) ADD_FAILURE() << "box " << box.caption;
    for (int32_t i = 0; i < AxUIPanelDeal::kControlCount; ++i)
      EXPECT_NE(panel->GetControl(i), nullptr) << AxUIPanelDeal::kControlNames[i];
    for (int32_t i = 0; i < 15; ++i) {
      ASSERT_NE(panel->GetOwnSlot(i), nullptr);
      EXPECT_EQ(panel->GetOwnSlot(i)->GetSlotIndex(), i);
    }
  }
  // Every control the panel looks up (the slots and the named controls; the frame, the title and
  // the labels are the layout's own).
  const auto lookedUp = [](const std::string& name) {
    // The slots are matched by a part of their name, the other controls by their full name in the
    // layout's list.
    if (name.find("SideMedicine") != std::string::npos) return true;
    return std::any_of(deallayout::Controls().begin(), deallayout::Controls().end(),
                       [&](const layoutmanifest::Control& c) { return c.name == name; });
  };
  for (const layoutmanifest::Control& c : WithPlainButtons(deallayout::FileManifest())) {
    if (!lookedUp(c.name)) continue;
    std::string text = layoutmanifest::Write(WithPlainButtons(deallayout::FileManifest()));
    // The type before the name and the line end after it make the match exact, so a name that
    // begins another, as one ending in 1 begins one ending in 10, finds its own line.
    const std::string from = c.type + " " + c.name + "\n";
    const size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << c.name;
    // Renamed and not removed, so the layout keeps its shape and its children, and just the lookup
    // by the old name fails.
    text.replace(at, from.size(), c.type + " Renamed" + c.name + "\n");
    PutLayout(deallayout::kFile, text);
    pt::ClearMessageBoxes();
    // The old panel has to go before the next one opens. Its forms are then destroyed by name,
    // under the plain and the renamed form, as a leftover window could answer the lookup of the
    // control that was just renamed.
    layer.reset();
    SetCurrentUILayer(nullptr);
    while (GeWindow* w = M()->FindWindow("DealForm", "")) M()->DestroyWindow(w);
    while (GeWindow* w = M()->FindWindow("RenamedDealForm", "")) M()->DestroyWindow(w);
    AxUIPanelDeal* panel = Open();
    std::vector<std::string> captions;
    for (const pt::MessageBoxRecord& box : pt::MessageBoxes()) {
      EXPECT_EQ(box.text, AxUIPanelDeal::kMissingText);
      captions.push_back(box.caption);
    }
    // Exactly one message, with the renamed control as its caption: a lost form or control must
    // not set off messages for the others.
    EXPECT_EQ(captions, std::vector<std::string>{c.name});
    // From here the trade is run once through with the control absent. Nothing is compared;
    // getting through each call without a crash is the result.
    panel->SetPartner(kPartner);
    panel->ShowForm(GUPSS_SHOW);
    panel->Update(0.1f);
    panel->OnOwnItemPut(37, 0);
    panel->SetPartnerMoney(5);
    panel->OnDealStateChange(true);
    panel->ShowForm(GUPSS_HIDE);
  }
}

}  // namespace
}  // namespace dealpanel
