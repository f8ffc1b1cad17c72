// The bag's item actions over the sample layout: splitting with its checks and clamps, right
// clicks on worn, locked and binding equipment, the hand-over to the open panel, drops from other
// forms posted back once, discarding during a stall; and the warehouse panel over its sample
// layout: capacities, page titles, arranging the account page, deposits, extension slots and the
// merge question before a move.
#include <gtest/gtest.h>

#include "engine/modules/GeStringTableText.h"

#include <cstring>
#include <list>
#include <map>
#include <tuple>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/common/GameInterface.h"
#include "GameSource/ZQGameLib/panels/AxUIPanelDeal.h"
#include "GameSource/ZQGameLib/panels/AxUIPanelHorseBreed.h"
#include "GameSource/ZQGameLib/panels/AxUIPanelHorseRefine.h"
#include "GameSource/ZQGameLib/panels/AxUIPanelStore.h"
#include "GameSource/ZQGameLib/panels/ZQUIPanelGoods.h"
#include "GameSource/ZQGameLib/panels/ZQUIPanelPlayer.h"
#include "GameSource/ZQGameLib/tables/GeBagInfoData.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "GameSource/ZQGameLib/session/MainWorld.h"
#include "engine/util/GeLittleEndian.h"
#include "tests/GameSource/ZQGameLib/panels/PanelLayerSupport.h"
#include "tests/GameSource/ZQGameLib/tables/ItemContainerTestSupport.h"
#include "tests/support/EngineMemory.h"
#include "tests/support/LayoutFixture.h"
#include "tests/support/RecordingNetSystem.h"
#include "tests/support/TestMainPlayerId.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "GameSource/ZQGameLib/tables/GeTableRegistry.h"
#include "tools/rbin/RbinTableWriter.h"
#include "tools/layout/BagLayout.h"
#include "tools/layout/PlayerLayout.h"
#include "tools/layout/StoreLayout.h"
#include "ui/framework/GeContainer.h"
#include "ui/framework/GeRootWindow.h"
#include "ui/framework/GeUIModuleImpl.h"
#include "ui/hypertext/GuiHypertextFactories.h"
#include "ui/widgets/GeGoodsButton.h"
#include "ui/widgets/GeWidgetFactories.h"
#include "zqproto.h"

namespace bagactions {
namespace {

using itemtest::ItemParams;
using itemtest::ItemWorld;
namespace pt = platform::test;

// This id ties the fixture together: the bag is filed under it, the main player's data are created
// with it and the test main player id is set to it, so a lookup for the main player lands on the
// bag the tests fill.
constexpr uint64_t kPlayer = 0x7700000002ull;

// What the captureless hooks read and record: a test sets actionState for the bag panel to see,
// and each worn item's handle is appended to worn instead of any real wearing.
struct Stage {
  int32_t actionState = 0;
  std::vector<uint32_t> worn;
};
// The static outlives every fixture, so its contents would carry over from one test to the next;
// SetUp assigns a fresh Stage to stop that.
Stage& TheStage() {
  static Stage s;
  return s;
}

// Notices, chat lines and boxes as the panels show them; the main layer's panels by id.
class RecordingGame : public GameInterface {
public:
  void ShowScreenNotice(const char* text, int32_t kind) override { notices.push_back(text); }
  // The channel is put before the text so that one string comparison checks both: channel 19 gives
  // "19:" followed by the line.
  void AddChatText(const char* text, int32_t channel) override { chat.push_back(std::to_string(channel) + ":" + text); }
  // Box ids count up from 101, so none is 0; the tests read a stored id of 0 as no question
  // pending.
  uint32_t ShowMessageBox(const char* text, int32_t kind, uint32_t requester) override {
    boxes.push_back(text);
    return ++lastBox;
  }
  // A box asked for by index is recorded as "#145" for index 145. It shares the id counter with
  // the text boxes, so an id names one box across both kinds.
  uint32_t ShowMessageBoxByIdFor(int32_t index, int32_t kind, uint32_t requester) override {
    boxes.push_back("#" + std::to_string(index));
    return ++lastBox;
  }
  // An id missing from the map gives null, so with the map empty the bag finds no panel to hand an
  // item to.
  GeUIPanel* Panel(int32_t panel) {
    const auto it = panels.find(panel);
    return it == panels.end() ? nullptr : it->second;
  }
  std::vector<std::string> notices, chat, boxes;
  std::map<int32_t, GeUIPanel*> panels;
  uint32_t lastBox = 100;
};

// The panel finder captures nothing and reaches the current test's game through this pointer. It
// is valid between SetUp and TearDown only.
RecordingGame* g_game = nullptr;

// Value initialisation leaves the entries not named here at zero, so indexes 5 and 6 have a
// maximum but nothing open. Sizes(40, 10) opens bag slots 20 to 59, which the full-bag test relies
// on.
SCENE_BAG_INFO Sizes(int32_t items, int32_t mats) {
  SCENE_BAG_INFO info{};
  info.cur_cap[2] = items, info.max_cap[2] = 96;
  info.cur_cap[3] = mats, info.max_cap[3] = 40;
  info.max_cap[5] = 3, info.max_cap[6] = 1;
  return info;
}

class ItemActionTest : public paneltest::PanelTest {
protected:
  void SetUp() override {
    StartEngineMemory();
    PanelTest::SetUp();
    // The factories have to be registered before a window is created by class name, as ButtonIn
    // does with GeGoodsButton.
    RegisterWidgetFactories(M()->GetFactoryRegistry());
    RegisterHypertextFactories(M()->GetFactoryRegistry());
    TheStage() = Stage{};
    ZQUIPanelGoods::Env env;
    env.roleLevel = [] { return 10; };
    env.stunnedOrSilenced = [] { return false; };
    // The clock stands still at 1000, so no time passes between two actions of a test.
    env.seconds = [] { return int64_t(1000); };
    // The state is read at each call, not copied here, so a test can change it while the panel is
    // open, as the discard test does with 15 and then 0.
    env.actionState = [] { return TheStage().actionState; };
    ZQUIPanelGoods::SetEnv(env);
    ZQUIPanelGoods::WearHooks wear;
    // The item is only noted and stays in its slot, which lets a test right-click the same
    // equipment again after a refusal.
    wear.wearEquip = [](uint32_t handle) {
      TheStage().worn.push_back(handle);
      return true;
    };
    ZQUIPanelGoods::SetWearHooks(wear);
    SetGameInterface(&game);
    g_game = &game;
    // The map is looked up at each call, so game.panels may be filled after the bag panel has been
    // opened.
    ZQUIPanelGoods::SetGamePanelFinder([](int32_t id) { return g_game->Panel(id); });
    SetDataStorage(&store);
    SetTestMainPlayerId(kPlayer);
    bag = new GeBagInfoData;
    store.Add(6, kPlayer, bag);
    GetOrCreateMainPlayerData(kPlayer);
    const SCENE_BAG_INFO info = Sizes(40, 10);
    // A failed assertion here keeps the test body from running, since without sizes no bag slot
    // would be open.
    ASSERT_TRUE(bag->SetSizes(&info, sizeof info));
    PutLayout(baglayout::kFile, layoutmanifest::Write(WithPlainButtons(baglayout::FileManifest())));
    PutLayout("winPlayer.fcf", baglayout::PlayerText());
    // Answering false lets a right click go on to the panel's own handling. The hand-over test
    // redefines it to true to see the script take the item.
    ASSERT_TRUE(ui->recorder->Define("AxCallBagRightClick", "false"));
    ASSERT_TRUE(ui->recorder->Define("OnBagItemRightClick", "1"));
  }
  void TearDown() override {
    // The layer goes first, while the storage, the game interface and the hooks its panels use are
    // still set. The globals are reset after it because they point at members of this fixture,
    // which die once TearDown is over.
    layer.reset();
    SetCurrentUILayer(nullptr);
    SetDataStorage(nullptr);
    SetTestMainPlayerId(0);
    SetGameInterface(nullptr);
    ZQUIPanelGoods::SetEnv({});
    ZQUIPanelGoods::SetWearHooks({});
    ZQUIPanelGoods::SetGamePanelFinder(nullptr);
    g_game = nullptr;
    PanelTest::TearDown();
  }
  // The player form's probe is added before the bag, so it is already in the layer when the bag's
  // layout loads. The check is an EXPECT because ASSERT cannot be used in a function that returns
  // a value.
  ZQUIPanelGoods* Open() {
    Layer().AddPanel(Probe("player", "winPlayer.fcf"));
    auto* panel = new ZQUIPanelGoods;
    panel->SetLayout(baglayout::kFile);
    EXPECT_TRUE(Layer().AddPanel(panel));
    return panel;
  }
  // The item enters the world and the bag, but the bag is not rebuilt here; a test calls
  // bag->Rebuild() once after its last Put. The stack limit is fixed at 10. The tests pass flag 1
  // for bound and 2 for locked.
  ZQItem* Put(uint64_t id, int32_t slot, int32_t count, uint32_t flags = 0, int32_t goodsId = 7) {
    ItemParams p;
    p.id = id, p.slot = slot, p.goodsId = goodsId, p.stackCount = count, p.maxStack = 10, p.flags = flags;
    ZQItem* item = world.Add(p);
    bag->SetItem(item);
    return item;
  }
  // A goods button in the slot, as the slot group puts it there.
  GeWindow* ButtonIn(GeContainer* slot) {
    // An existing button is reused, so repeated clicks on a slot come from the same window and the
    // slot never gets a second button from here.
    if (GeWindow* b = slot->GetGoodsButton()) return b;
    GeWindow* button = M()->CreateAndRegisterWindow("GeGoodsButton", "SlotGoods", "");
    slot->AddChild(button);
    return button;
  }
  // Ctrl travels in wParam and Shift in lParam, and the source is the goods button, not the slot.
  // The message goes straight to the panel without the pump, so its effects can be checked as soon
  // as this returns.
  GeUIMSG Click(ZQUIPanelGoods* panel, uint32_t code, int32_t slot, bool ctrl = false, bool shift = false) {
    GeUIMSG msg{};
    msg.Msg = code;
    msg.SrcWindowId = ButtonIn(panel->GetSlotWindow(slot))->GetHandle();
    msg.wParam = ctrl ? 1 : 0;
    msg.lParam = shift ? 1 : 0;
    panel->OnMessage(msg);
    return msg;
  }
  void Button(ZQUIPanelGoods* panel, int32_t control) {
    GeUIMSG msg{};
    msg.Msg = 401;
    msg.SrcWindowId = panel->GetControl(control)->GetHandle();
    panel->OnMessage(msg);
  }
  // A box is answered by its id in wParam, with MsgData 1 for OK and 2 for no. The id has to be
  // the one the panel kept, such as GetWearBox(0) or GetMergeBox().
  void Answer(GeUIPanel* panel, uint32_t box, bool ok) {
    GeUIMSG msg{};
    msg.Msg = 10003;
    msg.wParam = box;
    msg.MsgData = ok ? 1 : 2;
    panel->OnMessage(msg);
  }
  // Looks at the pump's pending messages without dispatching them. The result is a copy, so it
  // stays usable after ClearPosted, which the drop test needs when it sends a posted message back.
  std::vector<GeUIMSG> Posted() {
    auto& a = M()->GetMessagePump().WriteArray();
    return std::vector<GeUIMSG>(a.records, a.records + a.count);
  }
  // Resetting the count is enough: later posts overwrite the old records.
  void ClearPosted() { M()->GetMessagePump().WriteArray().count = 0; }
  // The ids keep their sending order, and tests compare the whole list, so an extra message fails
  // as surely as a missing one.
  std::vector<int> SentIds(RecordingNetSystem& net) {
    std::vector<int> ids;
    for (const auto& m : net.Sent()) ids.push_back(m.id);
    return ids;
  }
  std::string SplitText(ZQUIPanelGoods* panel) { return panel->GetControl(ZQUIPanelGoods::kSplitNum)->GetText(); }

  RecordingGame game;
  GeDataStorage store;
  GeBagInfoData* bag = nullptr;
  ItemWorld world;
};

// Shift-clicks and the split dialog: what starts, what is refused, how the number is held to the
// stack, and what the confirm button sends.
TEST_F(ItemActionTest, SplittingChecksTheStackAndHoldsTheNumberToIt) {
  RecordingNetSystem net;
  ZQUIPanelGoods* panel = Open();
  // The stacks fill slots 20 to 22, which makes 23 the first free slot and so the split's target.
  Put(1, 20, 1);
  Put(2, 21, 5, 2);  // locked
  Put(3, 22, 5);
  bag->Rebuild();
  // Drops whatever opening the panel sent, so that the later checks on Sent() see the split's
  // traffic alone.
  net.Clear();
  GeWindow* form = panel->GetSplitForm();
  ASSERT_NE(form, nullptr);

  Click(panel, 502, 20, false, true);
  EXPECT_FALSE(form->IsVisible(false)) << "a stack of one is not split";
  EXPECT_TRUE(game.notices.empty());
  Click(panel, 502, 21, false, true);
  EXPECT_EQ(game.notices, std::vector<std::string>{"物品锁定，请先解锁再拆分"});
  EXPECT_FALSE(form->IsVisible(false));
  // The same slot splits below with Shift alone, so it is Ctrl that stops it here, not the item.
  Click(panel, 502, 22, true, true);
  EXPECT_FALSE(form->IsVisible(false)) << "Ctrl with Shift: no split";

  // The dialog opens in front of the bag shown before it (they overlap on a small screen), with
  // the keyboard for its number.
  panel->ShowForm(GUPSS_SHOW);
  Click(panel, 502, 22, false, true);
  ASSERT_TRUE(form->IsVisible(false));
  GeRootWindow* root = M()->GetRootWindow();
  // The last entry of the root's draw list is drawn on top.
  EXPECT_EQ(root->GetDrawListChild(root->GetDrawListCount() - 1), form);
  EXPECT_EQ(M()->GetFocusHandle(), form->GetHandle());
  EXPECT_EQ(panel->GetSplitSource(), 22);
  EXPECT_EQ(panel->GetSplitTarget(), 23) << "the first empty open slot";
  EXPECT_EQ(SplitText(panel), "1");
  // Eight presses from 1 would reach 9; the fourth reaches the stack's 5 and the other four change
  // nothing.
  for (int i = 0; i < 8; ++i) Button(panel, ZQUIPanelGoods::kSplitIncrease);
  EXPECT_EQ(SplitText(panel), "5") << "the increase stops at the stack";
  // 9 is pulled down to the stack's 5 and 4 stays. The eleven digits are beyond 32 bits and must
  // still end at 5 instead of wrapping round to some small number. Text that is no number is left
  // in the field and refused on confirm.
  const struct {
    const char* typed;
    const char* kept;
  } typed[] = {{"9", "5"}, {"4", "4"}, {"99999999999", "5"}, {"x", "x"}};
  for (const auto& t : typed) {
    panel->GetControl(ZQUIPanelGoods::kSplitNum)->SetText(t.typed);
    GeUIMSG msg{};
    // The number is held to the stack when message 1901 arrives from the number field, so the test
    // sends it after setting the text.
    msg.Msg = 1901;
    msg.SrcWindowId = panel->GetControl(ZQUIPanelGoods::kSplitNum)->GetHandle();
    panel->OnMessage(msg);
    EXPECT_EQ(SplitText(panel), t.kept) << t.typed;
  }
  // The whole stack, none or no number: nothing goes out.
  for (const char* n : {"5", "0", "x"}) {
    // Confirm closes the dialog even when it sends nothing, so it is shown again for each value.
    // Showing it directly, without a new Shift-click, keeps the source 22 and target 23 from
    // before.
    form->SetVisible(true);
    panel->GetControl(ZQUIPanelGoods::kSplitNum)->SetText(n);
    Button(panel, ZQUIPanelGoods::kSplitConfirm);
    EXPECT_FALSE(form->IsVisible(false));
  }
  EXPECT_TRUE(net.Sent().empty());
  // The loop left the dialog closed, but its source and target still hold: 4 of the 5 go from slot
  // 22 to slot 23.
  panel->GetControl(ZQUIPanelGoods::kSplitNum)->SetText("4");
  Button(panel, ZQUIPanelGoods::kSplitConfirm);
  ASSERT_EQ(SentIds(net), std::vector<int>{2057});
  const std::vector<uint8_t> body = net.Sent()[0].body;
  // The body is packed: source slot in bytes 0 and 1, target slot in 2 and 3, the kind in byte 4
  // and the count from byte 5. The count starts at an odd offset, hence the byte-wise
  // little-endian reads.
  EXPECT_EQ(GetLeU16(body.data(), 0), 22);
  EXPECT_EQ(GetLeU16(body.data(), 2), 23);
  EXPECT_EQ(body[4], 1) << "a split";
  EXPECT_EQ(GetLeU16(body.data(), 5), 4);
}

TEST_F(ItemActionTest, SplittingIntoAFullBagSaysSoInChat) {
  ZQUIPanelGoods* panel = Open();
  // Slots 20 to 59 are the 40 that SetUp opened, so the stack of 3 in slot 25 could be split but
  // has no slot to go to.
  for (int32_t slot = 20; slot < 60; ++slot) Put(uint64_t(slot), slot, 3);
  bag->Rebuild();
  EXPECT_FALSE(panel->StartSplit(25));
  EXPECT_EQ(game.chat, std::vector<std::string>{"19:背包空间不足!"});
}

// Right clicks: worn and locked slots do nothing, binding equipment asks and wears only on OK.
TEST_F(ItemActionTest, RightClicksSkipWornAndLockedSlotsAndAskBeforeBinding) {
  RecordingNetSystem net;
  ZQUIPanelGoods* panel = Open();
  // Each set of parameters is copied from the one before. The item in slot 25 therefore also binds
  // when worn, and apart from id and slot differs from the one in slot 24 only by flag 1, bound
  // already.
  ItemParams worn;
  worn.id = 10, worn.slot = 5, worn.kind = ZQItem::kEquip, worn.goodsId = 300;
  bag->SetItem(world.Add(worn));
  ItemParams binding = worn;
  binding.id = 11, binding.slot = 24, binding.useBind = true;
  ZQItem* binder = world.Add(binding);
  bag->SetItem(binder);
  ItemParams bound = binding;
  bound.id = 12, bound.slot = 25, bound.flags = 1;
  ZQItem* boundItem = world.Add(bound);
  bag->SetItem(boundItem);
  Put(13, 26, 2);
  bag->Rebuild();
  panel->Update(0.1f);
  net.Clear();

  EXPECT_FALSE(panel->UseSlotItem(5, false)) << "worn equipment";
  EXPECT_FALSE(panel->UseSlotItem(30, false)) << "an empty slot";
  // The slot gets its goods button first, so there is one for the locked state to show on. The
  // lock is the panel's state for item id 13; the item's own flags stay 0.
  ButtonIn(panel->GetSlotWindow(26));
  panel->SetGoodsState({13}, true);
  EXPECT_FALSE(panel->UseSlotItem(26, false)) << "a locked slot";
  // The three refusals come before the script is asked and before any box is shown.
  EXPECT_TRUE(ui->recorder->Calls("AxCallBagRightClick").empty());
  EXPECT_TRUE(game.boxes.empty());

  // The return value does not say whether the item was worn: it is true here, where only a
  // question was put, and false below for bound equipment that is worn at once.
  EXPECT_TRUE(panel->UseSlotItem(24, false));
  ASSERT_EQ(game.boxes.size(), 1u) << "unbound equipment that binds when worn asks";
  EXPECT_TRUE(TheStage().worn.empty());
  // Refusing clears the stored box id to 0, so the next right click asks anew; that makes two
  // boxes by the end of the test.
  Answer(panel, panel->GetWearBox(0), false);
  EXPECT_TRUE(TheStage().worn.empty()) << "no: not worn";
  EXPECT_EQ(panel->GetWearBox(0), 0u);
  panel->UseSlotItem(24, false);
  Answer(panel, panel->GetWearBox(0), true);
  EXPECT_EQ(TheStage().worn, std::vector<uint32_t>{binder->GetHandle()});

  EXPECT_FALSE(panel->UseSlotItem(25, false)) << "bound equipment is worn at once";
  EXPECT_EQ(TheStage().worn.back(), boundItem->GetHandle());
  EXPECT_EQ(game.boxes.size(), 2u);
}

// The right-clicked item goes to the first open panel that takes it, in the order of the steps.
TEST_F(ItemActionTest, ARightClickHandsTheItemToTheOpenPanel) {
  RecordingNetSystem net;
  ZQUIPanelGoods* panel = Open();
  ZQItem* item = Put(5, 27, 3);
  bag->Rebuild();
  PutLayout("shop.fcf", FormText("ShopForm", "0,0,10,10"));
  PutLayout("store.fcf", FormText("StoreFormT", "0,0,10,10"));
  PutLayout("deal.fcf", FormText("DealForm", "0,0,10,10"));
  PutLayout("refine.fcf", FormText("RefineForm", "0,0,10,10"));
  PutLayout("breed.fcf", FormText("BreedForm", "0,0,10,10"));
  // Shop and warehouse are probes because the item reaches them as a posted message. The trade,
  // refining and breeding panels are the real classes, since they are handed the item without a
  // post and their own reaction is checked.
  auto* shop = Probe("shop", "shop.fcf");
  auto* storeProbe = Probe("store", "store.fcf");
  auto* deal = new AxUIPanelDeal;
  deal->SetLayout("deal.fcf");
  auto* refine = new AxUIPanelHorseRefine;
  refine->SetLayout("refine.fcf");
  auto* breed = new AxUIPanelHorseBreed;
  breed->SetLayout("breed.fcf");
  const std::initializer_list<GeUIPanel*> all = {shop, storeProbe, deal, refine, breed};
  for (GeUIPanel* p : all) ASSERT_TRUE(Layer().AddPanel(p));
  game.panels = {{17, shop}, {27, storeProbe}, {21, deal}, {43, refine}, {42, breed}};
  net.Clear();
  // Panels not listed are hidden, so each case starts from exactly its own set, whatever the
  // previous case left open.
  auto shown = [&](std::initializer_list<GeUIPanel*> open) {
    for (GeUIPanel* p : all) p->ShowForm(std::find(open.begin(), open.end(), p) != open.end() ? GUPSS_SHOW : GUPSS_HIDE);
  };
  // Where code is 0, the item goes to a panel by a direct call and the pump must stay empty; to is
  // not read then.
  struct Case {
    std::initializer_list<GeUIPanel*> open;
    uint32_t code;  // the message posted, 0 for none
    GeUIPanel* to;
  };
  const Case cases[] = {
      {{shop, storeProbe}, 40008, shop},  // the shop first
      {{storeProbe}, 40012, storeProbe},
      {{deal, storeProbe}, 0, nullptr},  // the trade takes it before the warehouse
      {{refine, breed}, 0, nullptr},     // refining before breeding
      {{breed}, 0, nullptr},
  };
  for (const Case& c : cases) {
    shown(c.open);
    // Cleared after the panels are shown and hidden, so that messages posted by that are not
    // counted as the hand-over's.
    ClearPosted();
    EXPECT_TRUE(panel->HandOver(*item, 27));
    const std::vector<GeUIMSG> posted = Posted();
    if (c.code) {
      ASSERT_EQ(posted.size(), 1u) << c.code;
      EXPECT_EQ(posted[0].Msg, c.code);
      // The message carries the bag slot, not the item, and names the receiving panel's main form.
      EXPECT_EQ(posted[0].MsgData, 27u);
      EXPECT_EQ(posted[0].SrcFormId, c.to->GetMainForm());
    } else {
      EXPECT_TRUE(posted.empty());
    }
  }
  // The trade sends the global bag slot into its first free position, the mount panels judge the
  // item themselves (the trade's other requests are its cancels when it hides).
  std::vector<std::vector<uint8_t>> puts;
  // Only the case with the trade open hands the item to it, so one put request is expected from
  // all five. The size is checked first because the slot is read from bytes 1 and 2, after the
  // action byte.
  for (const auto& m : net.Sent())
    if (m.id == DLMSG_REQ_DEAL_ACTION && m.body.size() >= 3 && m.body[0] == E_DLACT_PUT_ITEM) puts.push_back(m.body);
  ASSERT_EQ(puts.size(), 1u);
  EXPECT_EQ(GetLeU16(puts[0].data(), 1), 27);
  // Goods that are no refine stone: the refine panel says so.
  const std::string notMaterial = GetStringTableText("E_STRING_MOUNT_REFINE_NOT_MARTERIAL");
  // The item is goods 7, and refining was open in one case only. Its notice shows that the panel
  // really received the item, which an empty pump alone would not.
  EXPECT_NE(std::find(game.notices.begin(), game.notices.end(), notMaterial), game.notices.end());
  EXPECT_EQ(ui->recorder->Count("ShowSplitter"), 0u) << "the breeding panel asks no count for goods that are no stone";
  // With everything hidden HandOver returns false, which tells the caller that the item is still
  // to be dealt with.
  shown({});
  EXPECT_FALSE(panel->HandOver(*item, 27)) << "nothing open";
  // The scripts answer first.
  ASSERT_TRUE(ui->recorder->Define("AxCallBagRightClick", "true"));
  // With the shop open the item would be posted to it as in the first case. The script's true ends
  // the matter before that, and HandOver still reports the item as taken.
  shown({shop});
  ClearPosted();
  EXPECT_TRUE(panel->HandOver(*item, 27));
  EXPECT_TRUE(Posted().empty());
}

// Drops: Ctrl or Shift ignore them, the bag's own drop moves, another form's drop goes back to
// that form once, and coming back again it stops.
TEST_F(ItemActionTest, ADropFromAnotherFormGoesBackOnceAndCtrlDropsAreIgnored) {
  RecordingNetSystem net;
  ZQUIPanelGoods* panel = Open();
  Put(1, 20, 2);
  bag->Rebuild();
  net.Clear();
  GeUIMSG drop{};
  drop.Msg = 507;
  drop.SrcWindowId = ButtonIn(panel->GetSlotWindow(20))->GetHandle();
  drop.DestWindowId = panel->GetSlotWindow(30)->GetHandle();
  drop.SrcFormId = panel->GetMainForm();
  // The Ctrl drop goes first and both go to the same slot, so a single move in the list means the
  // first one was ignored.
  for (uint32_t ctrl : {1u, 0u}) {
    GeUIMSG m = drop;
    m.wParam = ctrl;
    panel->OnMessage(m);
  }
  ASSERT_EQ(SentIds(net), std::vector<int>{2057}) << "only the plain drop moves";
  EXPECT_EQ(GetLeU16(net.Sent()[0].body.data(), 2), 30);

  PutLayout("other.fcf", FormText("OtherForm", "0,0,100,100"));
  GeUIPanel* other = Probe("other", "other.fcf");
  ASSERT_TRUE(Layer().AddPanel(other));
  GeWindow* slot = M()->CreateAndRegisterWindow("GeContainer", "OtherSlot", "");
  // The slot has to hang under the other form, since the panel finds out where a drag began by
  // following the source button up to its form.
  W(other->GetMainForm())->AddChild(slot);
  // The copy keeps slot 30 as destination and still names the bag's own form in SrcFormId; only
  // the source button lies elsewhere. The panel must go by the button, not by that field.
  GeUIMSG foreign = drop;
  foreign.SrcWindowId = ButtonIn(static_cast<GeContainer*>(slot))->GetHandle();
  ClearPosted();
  panel->OnMessage(foreign);
  std::vector<GeUIMSG> posted = Posted();
  ASSERT_EQ(posted.size(), 1u);
  EXPECT_EQ(posted[0].Msg, 507u);
  EXPECT_EQ(posted[0].SrcWindowId, foreign.SrcWindowId);
  EXPECT_EQ(posted[0].DestWindowId, foreign.DestWindowId);
  EXPECT_EQ(posted[0].SrcFormId, other->GetMainForm()) << "to the form the drag came from";
  ClearPosted();
  // The message now names the other form in SrcFormId, the one field in which it differs from the
  // first drop. That difference is how the panel knows it has been round once; without it the drop
  // would be posted for ever.
  panel->OnMessage(posted[0]);
  EXPECT_TRUE(Posted().empty()) << "the same drop coming back is not posted again";
  // Still the one move from the plain drop above: a foreign drop sends nothing to the server.
  EXPECT_EQ(net.Sent().size(), 1u);
}

// Goods dragged from the bag's form onto an equipment slot of the sheet ask to move there; a drag
// from any other form moves nothing.
TEST_F(ItemActionTest, TheSheetTakesADropFromTheBagOntoAnEquipmentSlot) {
  RecordingNetSystem net;
  for (const char* f : {"FireEvent", "AxGetWarStandingType", "AxGetWarStandingTip"}) ui->recorder->Define(f);
  PutLayout(playerlayout::kFile, layoutmanifest::Write(WithPlainButtons(playerlayout::FormManifest())));
  // Open() is not used here because it adds the player form as a probe, and this test needs the
  // real sheet in its place.
  auto* sheet = new ZQUIPanelPlayer();
  sheet->SetLayout(playerlayout::kFile);
  ASSERT_TRUE(Layer().AddPanel(sheet));
  auto* panel = new ZQUIPanelGoods;
  panel->SetLayout(baglayout::kFile);
  ASSERT_TRUE(Layer().AddPanel(panel));
  Put(1, 20, 2);
  bag->Rebuild();
  // The cast gives null both for a missing window and for one that is no slot, so the one check
  // covers both.
  auto* equip = dynamic_cast<GeContainer*>(M()->FindWindow("Equip05", ""));
  ASSERT_NE(equip, nullptr);
  GeUIMSG drop{};
  // The sheet gets message 508 for the drop, where the bag's own drop test uses 507. SrcFormId has
  // to be the bag's main form, or nothing moves.
  drop.Msg = 508;
  drop.SrcWindowId = ButtonIn(panel->GetSlotWindow(20))->GetHandle();
  drop.DestWindowId = equip->GetHandle();
  drop.SrcFormId = panel->GetMainForm();
  net.Clear();
  sheet->OnMessage(drop);
  ASSERT_EQ(SentIds(net), std::vector<int>{2057}) << "the bag's drop reaches the sheet";
  // The expected target is read from the window, so the test does not depend on how the layout
  // numbers Equip05.
  EXPECT_EQ(GetLeU16(net.Sent()[0].body.data(), 2), equip->GetSlotIndex());

  PutLayout("other.fcf", FormText("OtherForm", "0,0,100,100"));
  GeUIPanel* other = Probe("other", "other.fcf");
  ASSERT_TRUE(Layer().AddPanel(other));
  GeWindow* slot = M()->CreateAndRegisterWindow("GeContainer", "OtherSlot", "");
  W(other->GetMainForm())->AddChild(slot);
  GeUIMSG foreign = drop;
  foreign.SrcWindowId = ButtonIn(static_cast<GeContainer*>(slot))->GetHandle();
  // Unlike in the bag's drop test, the form id is changed together with the source button, so the
  // whole message speaks of a drag from the other form.
  foreign.SrcFormId = other->GetMainForm();
  net.Clear();
  sheet->OnMessage(foreign);
  EXPECT_TRUE(net.Sent().empty());
}

TEST_F(ItemActionTest, DiscardingAsksUnlessAStallRunsOrTheSlotIsAnExtension) {
  ZQUIPanelGoods* panel = Open();
  Put(1, 20, 2);
  Put(2, 162, 1);
  bag->Rebuild();
  // The item and slot are the ones that get an answer at the end of the test, so the silence here
  // comes from the action state alone.
  TheStage().actionState = 15;
  panel->Discard(20);
  EXPECT_TRUE(game.boxes.empty());
  EXPECT_TRUE(game.notices.empty());
  TheStage().actionState = 0;
  // Slot 162 is an extension slot, and its item is passed over without a box or a notice even
  // though no stall runs.
  panel->Discard(162);
  EXPECT_TRUE(game.boxes.empty());
  EXPECT_TRUE(game.notices.empty());
  panel->Discard(20);
  // The sum accepts either a box or a notice but exactly one of them.
  EXPECT_EQ(game.boxes.size() + game.notices.size(), 1u) << "asked, or told it may not be discarded";
}

// ---- the warehouse

class StorePanelTest : public ItemActionTest {
protected:
  void SetUp() override {
    ItemActionTest::SetUp();
    PutLayout(storelayout::kFile, layoutmanifest::Write(WithPlainButtons(storelayout::FileManifest())));
    // The panel reads the warehouse through this global pointer to a fixture member, so TearDown
    // has to clear it before the fixture goes.
    SetStorePanelStoreData(&warehouse);
  }
  void TearDown() override {
    SetStorePanelStoreData(nullptr);
    ItemActionTest::TearDown();
  }
  AxUIPanelStore* OpenStore() {
    auto* panel = new AxUIPanelStore;
    panel->SetLayout(storelayout::kFile);
    EXPECT_TRUE(Layer().AddPanel(panel));
    return panel;
  }
  // The warehouse's counterpart to Put, with the same need for a Rebuild after the last item.
  // Character slots start at 0, the 32 account slots at 112 and the extension slots at 144.
  ZQItem* Keep(uint64_t id, int32_t slot, int32_t count, uint32_t flags = 0, int32_t goodsId = 7) {
    ItemParams p;
    p.id = id, p.slot = slot, p.goodsId = goodsId, p.stackCount = count, p.maxStack = 10, p.flags = flags;
    ZQItem* item = world.Add(p);
    warehouse.SetItem(item);
    return item;
  }
  void Press(AxUIPanelStore* panel, int32_t control) {
    GeUIMSG msg{};
    msg.Msg = 401;
    msg.SrcWindowId = panel->GetControl(control)->GetHandle();
    panel->OnMessage(msg);
  }
  AxStoreInfoData warehouse;
};

TEST_F(StorePanelTest, FindsEveryControlAndSlotOfTheSampleLayout) {
  AxUIPanelStore* panel = OpenStore();
  // Trouble while loading shows up as recorded message boxes. Each becomes a failure of its own
  // that does not stop the test, so all of them are listed in one run.
  for (const pt::MessageBoxRecord& box : pt::MessageBoxes()) ADD_FAILURE() << "box " << box.caption;
  for (int32_t i = 0; i < AxUIPanelStore::kControlCount; ++i)
    EXPECT_NE(panel->GetControl(i), nullptr) << AxUIPanelStore::kControlNames[i];
  EXPECT_EQ(panel->GetMainForm(), panel->GetControl(AxUIPanelStore::kStoreForm)->GetHandle()) << "the form shown";
  for (int32_t slot = 0; slot < AxUIPanelStore::kSlotCount; ++slot) {
    // This has to be an ASSERT, as the next line uses the window.
    ASSERT_NE(panel->GetSlotWindow(slot), nullptr) << slot;
    EXPECT_EQ(panel->GetSlotWindow(slot)->GetSlotIndex(), slot);
  }
}

TEST_F(StorePanelTest, CapacitiesOpenTheCharacterSlotsAndTitlesCountBothPages) {
  AxUIPanelStore* panel = OpenStore();
  // Starting on the account page makes the later switch to the character page visible.
  panel->ShowPage(false);
  // The character page has slots 0 to 111, so 113 cannot be a capacity: the number stays 0 and the
  // page does not change.
  panel->RefreshCapacity(113);
  EXPECT_EQ(panel->GetCapacity(), 0) << "above the page: ignored";
  EXPECT_FALSE(panel->IsCharacterPage());
  panel->RefreshCapacity(40);
  EXPECT_TRUE(panel->IsCharacterPage()) << "a new capacity shows the character page";
  // A capacity of 40 opens slots 0 to 39, so the two slots on either side of the limit are
  // checked.
  EXPECT_TRUE(panel->GetSlotWindow(39)->IsVisible(false));
  EXPECT_FALSE(panel->GetSlotWindow(40)->IsVisible(false));
  EXPECT_TRUE(panel->GetControl(AxUIPanelStore::kActorPage)->IsVisible(false));
  EXPECT_FALSE(panel->GetControl(AxUIPanelStore::kAccountPage)->IsVisible(false));
  warehouse.SetValue(AxStoreInfoData::kCapacityValue, 40);
  // Slots 112 to 143 fill the account page completely, giving 32/32, while the one item in slot 3
  // counts for the character page as 1/40. The leading spaces of the titles are part of the
  // compared text.
  for (int32_t i = 0; i < 32; ++i) Keep(uint64_t(200 + i), 112 + i, 1);
  Keep(300, 3, 1);
  warehouse.Rebuild();
  panel->OnAccountWarehouse();
  EXPECT_EQ(panel->GetAccountTitle(), "       帐号仓库 32/32");
  EXPECT_EQ(panel->GetControl(AxUIPanelStore::kPageAccountButton)->GetText(), "       帐号仓库 32/32");
  EXPECT_EQ(panel->GetActorTitle(), "       角色仓库 1/40");
}

TEST_F(StorePanelTest, ArrangingTheAccountPageSendsItsSlotsFromZero) {
  RecordingNetSystem net;
  AxUIPanelStore* panel = OpenStore();
  panel->RefreshCapacity(24);
  // Slots 140 and 113 are places 28 and 1 of the account page. The request must not use those
  // global numbers: it covers places 0 to 31 and counts the 2 items.
  Keep(1, 140, 3, 0, 8);
  Keep(2, 113, 3, 0, 9);
  warehouse.Rebuild();
  net.Clear();
  panel->ShowPage(false);
  Press(panel, AxUIPanelStore::kArrange);
  EXPECT_FALSE(panel->GetControl(AxUIPanelStore::kArrange)->IsEnabled(false)) << "paused after an arrange";
  bool sorted = false;
  for (const auto& m : net.Sent()) {
    ASSERT_EQ(m.id, 2043);
    // The recorded body is the whole unpacked union, zero past the record.
    CONT_REQ_PKG pkg{};
    // The size is checked before the copy so that memcpy cannot read past the body; the copy also
    // avoids reading the fields at an unaligned address.
    ASSERT_GE(m.body.size(), sizeof pkg);
    std::memcpy(&pkg, m.body.data(), sizeof pkg);
    if (pkg.req_type != E_CONT_ACT_SORT) continue;
    sorted = true;
    EXPECT_EQ(pkg.req_data.sort.cont_type, E_CONT_ACC_WH);
    EXPECT_EQ(pkg.req_data.sort.begin_slot, 0u);
    EXPECT_EQ(pkg.req_data.sort.end_slot, 31u);
    EXPECT_EQ(pkg.req_data.sort.item_count, 2u);
  }
  // Without this flag the loop would also pass if no sort request had been sent at all.
  EXPECT_TRUE(sorted);
}

TEST_F(StorePanelTest, DepositsAskForANumberAndCheckTheSilverFirst) {
  RecordingNetSystem net;
  AxUIPanelStore* panel = OpenStore();
  GeMainPlayerData* player = GetOrCreateMainPlayerData(kPlayer);
  // The first amount is the silver; the kinds not listed are zero.
  const int64_t amounts[GeMainPlayerData::kMoneyKinds] = {300};
  player->SetMoney(0, AxIdType{}, amounts);
  net.Clear();
  GeWindow* num = panel->GetControl(AxUIPanelStore::kDepositNum);
  // Zero, no text, trailing letters and a number too long for 64 bits all get the same request for
  // a number. 301 is one more than the player owns, and exactly 300 is accepted.
  const struct {
    const char* typed;
    const char* box;  // null: sent
  } cases[] = {{"0", "请输入要存入的银币数量"},
               {"", "请输入要存入的银币数量"},
               {"12x", "请输入要存入的银币数量"},
               {"99999999999999999999999", "请输入要存入的银币数量"},
               {"301", "E_STRING_STORE_SILVER_NOT_ENOUGH"},
               {"300", nullptr}};
  for (const auto& c : cases) {
    game.boxes.clear();
    num->SetText(c.typed);
    panel->DepositMoney();
    if (c.box) {
      ASSERT_EQ(game.boxes.size(), 1u) << c.typed;
      // Entries that start with E_ are string keys, not the text shown, so for them only the
      // single box is checked; the others are compared in full.
      if (std::string(c.box).rfind("E_", 0) != 0) { EXPECT_EQ(game.boxes[0], c.box); }
    } else {
      EXPECT_TRUE(game.boxes.empty()) << c.typed;
    }
  }
  ASSERT_EQ(SentIds(net), std::vector<int>{7902});
}

// Tables 54 (slot n costs n x 100) and 166 (level 10 may hold 500 in the warehouse) in the store.
class StoreTablesTest : public StorePanelTest {
protected:
  template <class C, class Fill>
  void Load(Fill fill) {
    // The writer takes the column layout from the table's registered row, so the Put offsets in
    // the fill functions must match that row.
    rbin::RbinTableWriter w(*FindTableRowById(C::kTableId));
    fill(w);
    // The bytes are kept in the fixture, not in a local, because the table is used after this
    // function has returned.
    std::vector<uint8_t>& image = images.emplace_back(w.Build(false));
    auto* table = new C();
    store.Add(0, uint64_t(C::kTableId), table);
    ASSERT_TRUE(table->LoadFromBuffer(image.data(), int32_t(image.size())));
  }
  void SetUp() override {
    StorePanelTest::SetUp();
    Load<AxStoreTable>([](rbin::RbinTableWriter& w) {
      for (int32_t key = 1; key <= 3; ++key) {
        const size_t r = w.AddRecord();
        // The price is at offset 8, so slots 1 to 3 cost 100, 200 and 300. The 77 before it
        // belongs to no expected sum; reading the wrong column would show in the buy dialog's
        // amounts.
        w.PutI32(r, 0, key), w.PutI32(r, 4, 77), w.PutI32(r, 8, key * 100);
      }
    });
    Load<AxMoneyLimitedNumTable>([](rbin::RbinTableWriter& w) {
      // Only the row with level 10 and second key 0 gives the 500 the deposit test expects. The
      // row with 50 comes first, so a search by level alone would refuse a deposit of 500.
      for (const auto& [level, sub, limit] : {std::tuple{10, 1, 50}, std::tuple{10, 0, 500}, std::tuple{11, 0, 9}}) {
        const size_t r = w.AddRecord();
        w.PutI32(r, 0, level), w.PutI32(r, 4, sub), w.PutI64(r, 8, 1), w.PutI64(r, 16, limit);
      }
    });
    // The limit is looked up by this level.
    GetOrCreateBaseInfoData(kPlayer)->SetLevel(10);
  }
  // Sets both amounts at once: silver is the first kind, notes the second, and the rest become
  // zero.
  void Money(int64_t silver, int64_t notes) {
    const int64_t amounts[GeMainPlayerData::kMoneyKinds] = {silver, notes};
    GetOrCreateMainPlayerData(kPlayer)->SetMoney(0, AxIdType{}, amounts);
  }
  std::list<std::vector<uint8_t>> images;  // outlive the store's tables
};

TEST_F(StoreTablesTest, DepositsAboveTheLevelsWarehouseLimitOverflow) {
  RecordingNetSystem net;
  AxUIPanelStore* panel = OpenStore();
  Money(1000, 0);
  net.Clear();
  // The player owns 1000 silver, so 501 fails on the limit of 500 alone, 500 just fits, and 1001
  // is above both.
  const struct {
    const char* typed;
    bool sent;
  } cases[] = {{"501", false}, {"500", true}, {"1001", false}};
  for (const auto& c : cases) {
    game.boxes.clear();
    panel->GetControl(AxUIPanelStore::kDepositNum)->SetText(c.typed);
    panel->DepositMoney();
    EXPECT_EQ(game.boxes.empty(), c.sent) << c.typed;
  }
  EXPECT_EQ(SentIds(net), std::vector<int>{7902}) << "only the deposit within the limit";
}

TEST_F(StoreTablesTest, TheBuyDialogPaysTheNextSlotWithNotesThenSilver) {
  AxUIPanelStore* panel = OpenStore();
  // open is the number of extension slots already bought, so the price comes from row open + 1.
  // Notes are used up first and silver pays the rest: with 2 open the price is 300, 50 notes leave
  // 250, and the 100 silver do not reach.
  const struct {
    int32_t open;
    int64_t silver, notes;
    bool shown, silverShown, ok;
    const char* notesText;
    const char* silverText;  // null: not checked
  } cases[] = {
      {0, 0, 100, true, false, true, "100", nullptr},        // notes cover slot 1
      {1, 150, 50, true, true, true, "50", "150"},           // slot 2: 50 in notes, 150 in silver
      {2, 100, 50, true, true, false, "50", "250"},          // slot 3: silver short, red, OK off
      {3, 9999, 9999, false, false, true, nullptr, nullptr}, // no row for slot 4: nothing happens
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.open);
    // Closes the dialog left by the previous case. Without this the last case, which must not open
    // it, would find the third case's dialog still on screen.
    Press(panel, AxUIPanelStore::kAddboxCancel);
    panel->OnWarehouseCapacity(c.open);
    Money(c.silver, c.notes);
    Press(panel, AxUIPanelStore::kExtendSlot);
    EXPECT_EQ(panel->GetControl(AxUIPanelStore::kAddboxForm)->IsVisible(false), c.shown);
    if (!c.shown) continue;
    EXPECT_EQ(panel->GetControl(AxUIPanelStore::kAddboxSilver)->IsVisible(false), c.silverShown);
    EXPECT_EQ(panel->GetControl(AxUIPanelStore::kAddboxOk)->IsEnabled(false), c.ok);
    const std::string notes = panel->GetControl(AxUIPanelStore::kAddboxNotes)->GetText();
    // The amount is matched together with the signs around it, so 50 is not found inside 150.
    EXPECT_NE(notes.find(std::string("V5_Bag_MoneyValue>") + c.notesText + "<"), std::string::npos) << notes;
    if (!c.silverText) continue;
    const std::string silver = panel->GetControl(AxUIPanelStore::kAddboxSilverNum)->GetText();
    // The style name depends on whether the silver suffices. When it falls short the red number is
    // the silver needed, 250, not the 100 the player has.
    EXPECT_NE(silver.find(std::string(c.ok ? "V5_Bag_MoneyValue>" : "V5_Glob_TextValue_Red_Left>") + c.silverText + "<"),
              std::string::npos)
        << silver;
  }
}

TEST_F(StorePanelTest, SixOpenExtensionSlotsTurnTheBuyButtonOff) {
  AxUIPanelStore* panel = OpenStore();
  // 5 and 6 lie on either side of the limit, and 9 shows that a number above it also keeps the
  // button off. Slot 144, the first extension slot, is enabled as soon as one is open.
  for (const auto& [open, enabled] : std::initializer_list<std::pair<int32_t, bool>>{{0, true}, {5, true}, {6, false}, {9, false}}) {
    panel->OnWarehouseCapacity(open);
    EXPECT_EQ(panel->GetControl(AxUIPanelStore::kExtendSlot)->IsEnabled(false), enabled) << open;
    EXPECT_EQ(panel->GetSlotWindow(144)->IsEnabled(false), open > 0) << open;
  }
}

TEST_F(StorePanelTest, AStackOntoTheOtherBindingAsksBeforeMoving) {
  RecordingNetSystem net;
  AxUIPanelStore* panel = OpenStore();
  panel->RefreshCapacity(40);
  // Both warehouse stacks hold the same goods and 3 + 3 fits the limit of 10, so the binding is
  // the only difference between the two moves.
  Put(1, 20, 3, 0);
  bag->Rebuild();
  Keep(2, 5, 3, 1);  // bound, same goods
  Keep(3, 6, 3, 0);  // unbound
  warehouse.Rebuild();
  net.Clear();
  panel->MoveWithMergeCheck(AxUIPanelStore::kBagToActor, 20, 5);
  // Nothing may be sent while the question stands; the move goes out only with the OK below.
  EXPECT_TRUE(net.Sent().empty());
  ASSERT_EQ(game.boxes, std::vector<std::string>{"#145"});
  Answer(panel, panel->GetMergeBox(), true);
  ASSERT_EQ(SentIds(net), std::vector<int>{7902});
  net.Clear();
  panel->MoveWithMergeCheck(AxUIPanelStore::kBagToActor, 20, 6);
  EXPECT_EQ(SentIds(net), std::vector<int>{7902}) << "same binding: at once";
  // The count is still the one box from the first move, so the second did not ask.
  EXPECT_EQ(game.boxes.size(), 1u);
}

// A bag item right-clicked while the warehouse is open goes into the page shown.
TEST_F(StorePanelTest, ThePutMessageFillsTheFirstFreeSlotOfThePageShown) {
  RecordingNetSystem net;
  AxUIPanelStore* panel = OpenStore();
  // Capacity 2 opens slots 0 and 1 only. With slot 0 taken, slot 1 is the single place left for
  // the first message.
  panel->RefreshCapacity(2);
  Put(1, 20, 3);
  bag->Rebuild();
  Keep(2, 0, 1);
  warehouse.Rebuild();
  net.Clear();
  GeUIMSG put{};
  // The same message the bag posts in HandOver when the warehouse is open, with the bag slot in
  // MsgData.
  put.Msg = 40012;
  put.MsgData = 20;
  panel->OnMessage(put);
  ASSERT_EQ(SentIds(net), std::vector<int>{7902});
  // The request alone does not change the warehouse data, so the test fills slot 1 itself before
  // sending the same message again.
  Keep(3, 1, 1);
  warehouse.Rebuild();
  net.Clear();
  panel->OnMessage(put);
  EXPECT_TRUE(net.Sent().empty());
  EXPECT_EQ(game.notices.size(), 1u) << "the character warehouse is full";
}

// The warehouse is an NPC panel: shown, it is among the open NPC panels, and the end of the
// keeper's conversation (the player walking away) hides it with them; the bag beside it stays.
TEST_F(StorePanelTest, TheEndOfTheKeepersConversationClosesTheWarehouseAndLeavesTheBag) {
  ZQUIPanelGoods* bagPanel = Open();
  AxUIPanelStore* panel = OpenStore();
  bagPanel->ShowForm(GUPSS_SHOW);
  panel->ShowForm(GUPSS_SHOW);
  ASSERT_TRUE(panel->IsMainFormVisible());
  // The warehouse has to be listed as open first; otherwise CloseAll would have nothing to close
  // and the checks after it would prove little.
  EXPECT_EQ(GeUINPCPanel::FindOpen(panel->GetMainForm()), panel);
  GeUINPCPanel::CloseAll();
  EXPECT_FALSE(panel->IsMainFormVisible());
  EXPECT_TRUE(bagPanel->IsMainFormVisible());
  // Hiding the form is not enough: the panel must also leave the list of open NPC panels.
  EXPECT_EQ(GeUINPCPanel::OpenCount(), 0u);
}

}  // namespace
}  // namespace bagactions
