// The bag panel over the sample layout "winMainBag.fcf" (layoutgen's text) in a headless interface
// module: its controls and slots, the tabs' styles and texts, the arrange button's pause, the
// page switch on growth, empty places, lock marks and the full redraws on stun; and the whole
// bag (2097) and capacities (2038) as the handlers store them.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/common/GameInterface.h"
#include "GameSource/ZQGameLib/handlers/BagHandlers.h"
#include "GameSource/ZQGameLib/panels/ZQUIPanelGoods.h"
#include "GameSource/ZQGameLib/panels/ZQUIPanelHelpTip.h"
#include "GameSource/ZQGameLib/session/AxObservable.h"
#include "GameSource/ZQGameLib/tables/GeBagInfoData.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "ui/framework/GeContainer.h"
#include "ui/framework/GeUIModuleImpl.h"
#include "engine/util/GeLittleEndian.h"
#include "tests/GameSource/ZQGameLib/panels/PanelLayerSupport.h"
#include "tests/GameSource/ZQGameLib/tables/ItemContainerTestSupport.h"
#include "tests/support/EngineMemory.h"
#include "tests/support/ItemProWriter.h"
#include "tests/support/LayoutFixture.h"
#include "tests/support/RecordingNetSystem.h"
#include "tests/support/TestMainPlayerId.h"
#include "tools/layout/BagLayout.h"
#include "ui/framework/GeContainer.h"
#include "ui/hypertext/GuiHypertextFactories.h"
#include "ui/widgets/GeWidgetFactories.h"
#include "zqproto.h"

namespace bagpanel {
namespace {

using itemtest::ItemParams;
using itemtest::ItemWorld;
namespace pt = platform::test;

constexpr uint64_t kPlayer = 0x7700000001ull;

struct World {
  int32_t level = 10;
  bool stunned = false;
  int64_t seconds = 1000;
};
World& TheWorld() {
  static World w;
  return w;
}

class RecordingNotices : public GameInterface {
public:
  void ShowScreenNotice(const char* text, int32_t kind) override { notices.push_back(std::to_string(kind) + ":" + text); }
  std::vector<std::string> notices;
};

// SCENE_BAG_INFO with the open and greatest counts of kinds 2..6.
std::vector<uint8_t> BagInfo(int32_t items, int32_t mats, int32_t itemExt = 0, int32_t matsExt = 0) {
  SCENE_BAG_INFO info{};
  info.cur_cap[2] = items, info.max_cap[2] = 96;
  info.cur_cap[3] = mats, info.max_cap[3] = 40;
  info.max_cap[4] = 6;
  info.cur_cap[5] = itemExt, info.max_cap[5] = 3;
  info.cur_cap[6] = matsExt, info.max_cap[6] = 1;
  std::vector<uint8_t> b(sizeof info);
  std::memcpy(b.data(), &info, sizeof info);
  return b;
}

class BagPanelTest : public paneltest::PanelTest {
protected:
  void SetUp() override {
    StartEngineMemory();
    PanelTest::SetUp();
    RegisterWidgetFactories(M()->GetFactoryRegistry());
    RegisterHypertextFactories(M()->GetFactoryRegistry());
    TheWorld() = World{};
    ZQUIPanelGoods::Env env;
    env.roleLevel = [] { return TheWorld().level; };
    env.stunnedOrSilenced = [] { return TheWorld().stunned; };
    env.seconds = [] { return TheWorld().seconds; };
    ZQUIPanelGoods::SetEnv(env);
    SetGameInterface(&notices);
    SetDataStorage(&store);
    SetTestMainPlayerId(kPlayer);
    bag = new GeBagInfoData;
    store.Add(6, kPlayer, bag);
    money = GetOrCreateMainPlayerData(kPlayer);
    PutLayout(baglayout::kFile, layoutmanifest::Write(WithPlainButtons(baglayout::FileManifest())));
    PutLayout("winPlayer.fcf", baglayout::PlayerText());
  }
  void TearDown() override {
    layer.reset();
    SetCurrentUILayer(nullptr);
    SetDataStorage(nullptr);
    SetTestMainPlayerId(0);
    SetGameInterface(nullptr);
    ZQUIPanelGoods::SetEnv({});
    PanelTest::TearDown();
  }
  // The character panel's layout (the worn windows), then the bag panel, registered.
  ZQUIPanelGoods* Open() {
    Layer().AddPanel(Probe("player", "winPlayer.fcf"));
    auto* panel = new ZQUIPanelGoods;
    panel->SetLayout(baglayout::kFile);
    EXPECT_TRUE(Layer().AddPanel(panel));
    return panel;
  }
  void Sizes(int32_t items, int32_t mats, int32_t itemExt = 0, int32_t matsExt = 0) {
    const std::vector<uint8_t> b = BagInfo(items, mats, itemExt, matsExt);
    ASSERT_TRUE(bag->SetSizes(b.data(), b.size()));
  }
  ZQItem* Put(uint64_t id, int32_t slot, int32_t count = 1) {
    ItemParams p;
    p.id = id;
    p.slot = slot;
    p.goodsId = 7;
    p.stackCount = count;
    p.maxStack = 10;
    ZQItem* item = world.Add(p);
    bag->SetItem(item);
    return item;
  }

  RecordingNotices notices;
  GeDataStorage store;
  GeBagInfoData* bag = nullptr;
  GeMainPlayerData* money = nullptr;
  ItemWorld world;
};

TEST_F(BagPanelTest, FindsItsControlsAndSlotsInTheSampleLayout) {
  ZQUIPanelGoods* panel = Open();
  for (const pt::MessageBoxRecord& box : pt::MessageBoxes()) ADD_FAILURE() << "box " << box.caption << ": " << box.text;
  for (int32_t i = 0; i < ZQUIPanelGoods::kControlCount; ++i) {
    GeWindow* w = panel->GetControl(i);
    ASSERT_NE(w, nullptr) << ZQUIPanelGoods::kControlNames[i];
    EXPECT_EQ(w->GetName(), ZQUIPanelGoods::kControlNames[i]);
  }
  EXPECT_EQ(baglayout::Controls().size(), size_t(ZQUIPanelGoods::kControlCount));
  int32_t slots = 0;
  for (int32_t slot = 0; slot < ZQUIPanelGoods::kBagSlots; ++slot) {
    GeContainer* w = panel->GetSlotWindow(slot);
    if (!w) continue;
    EXPECT_EQ(w->GetSlotIndex(), slot);
    if (slot >= 20) ++slots;
  }
  EXPECT_EQ(slots, baglayout::SlotCount());
  EXPECT_EQ(panel->GetSlotGroup().GetSlotCount(), ZQUIPanelGoods::kGroupSlots);
  for (int32_t n = 1; n <= 4; ++n) EXPECT_NE(panel->GetTipWindow(n), nullptr) << n;
  // No extension table: the tips say the place is not open yet.
  EXPECT_EQ(panel->GetTipWindow(1)->GetTooltipText(), "暂未开放");
}

TEST_F(BagPanelTest, EachMissingControlIsNamedAndThePanelGoesOn) {
  for (const baglayout::Control& c : baglayout::Controls()) {
    if (std::string(c.name) == "GoodsForm") continue;  // the layout's form itself
    std::string text = layoutmanifest::Write(WithPlainButtons(baglayout::FileManifest()));
    const std::string type = c.type == "CommonButton" ? "GeButton" : c.type;
    const std::string from = type + " " + c.name + "\n";
    const size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << c.name;
    text.replace(at, from.size(), type + " Renamed" + c.name + "\n");
    PutLayout(baglayout::kFile, text);
    pt::ClearMessageBoxes();
    layer.reset();
    SetCurrentUILayer(nullptr);
    // The windows of the layouts loaded before go, so no name is found in them.
    for (const char* form : {"GoodsForm", "GoodsSplitForm", "winPlayerForm"})
      while (GeWindow* w = M()->FindWindow(form, "")) M()->DestroyWindow(w);
    ZQUIPanelGoods* panel = Open();
    std::vector<std::string> captions;
    for (const pt::MessageBoxRecord& box : pt::MessageBoxes()) {
      EXPECT_EQ(box.text, ZQUIPanelGoods::kMissingText);
      captions.push_back(box.caption);
    }
    EXPECT_EQ(captions, std::vector<std::string>{c.name});
    panel->Update(0.1f);
    panel->UpdateTab();
    panel->ArrangeCurrentPage();
  }
}

TEST_F(BagPanelTest, TabsShowRoomWithTheirStyles) {
  ZQUIPanelGoods* panel = Open();
  GeWindow* tab = panel->GetControl(ZQUIPanelGoods::kGoodsTab);
  struct Case {
    int32_t capacity, count;
    bool enabled;
    const char* style;
    const char* text;
    bool tabEnabled;
  };
  const Case cases[] = {
      {96, 89, true, "V5_Bag_Tab_01", " 物品 89/96", true},  {96, 88, true, "V5_Bag_Tab_00", " 物品 88/96", true},
      {96, 96, true, "V5_Bag_Tab_02", " 物品 96/96", true},  {96, 95, true, "V5_Bag_Tab_01", " 物品 95/96", true},
      {0, 0, true, "V5_Bag_Tab_00", "-/-", false},          {-3, 0, true, "V5_Bag_Tab_00", "-/-", false},
      {40, 40, false, "V5_Bag_Tab_00", "物品", false},
  };
  for (const Case& c : cases) {
    panel->SetTabText(ZQUIPanelGoods::kGoodsTab, "物品", c.capacity, c.count, c.enabled);
    EXPECT_EQ(tab->GetStyleName(), c.style) << c.capacity << "/" << c.count;
    EXPECT_EQ(tab->GetText(), c.text) << c.capacity << "/" << c.count;
    EXPECT_EQ(tab->IsEnabled(false), c.tabEnabled) << c.capacity << "/" << c.count;
  }

  // The tabs follow the bag: 3 items in 40 open places, the material bag closed.
  Sizes(40, 0);
  Put(1, 20), Put(2, 21), Put(3, 59), Put(4, 60);  // the last beyond the open part
  bag->Rebuild();
  panel->Update(0.1f);
  EXPECT_EQ(tab->GetText(), " 物品 3/40");
  EXPECT_EQ(panel->GetControl(ZQUIPanelGoods::kMatsTab)->GetText(), "-/-");
}

TEST_F(BagPanelTest, ArrangeSendsAndPausesTheButtonUntilThreeSecondsPassed) {
  RecordingNetSystem net;
  ZQUIPanelGoods* panel = Open();
  Sizes(40, 10);
  Put(1, 20, 4), Put(2, 22, 4);
  bag->Rebuild();
  panel->Update(0.1f);
  net.Clear();
  GeWindow* button = panel->GetControl(ZQUIPanelGoods::kArrangeButton);
  panel->ArrangeCurrentPage();
  ASSERT_EQ(net.Sent().size(), 1u);
  EXPECT_EQ(net.Sent()[0].id, 2040);
  EXPECT_FALSE(button->IsEnabled(false));
  EXPECT_EQ(panel->GetArrangeTime(), 1000);
  for (int64_t t : {1001, 1002}) {
    TheWorld().seconds = t;
    panel->Update(0.1f);
    EXPECT_FALSE(button->IsEnabled(false)) << t;
  }
  TheWorld().seconds = 1003;
  panel->Update(0.1f);
  EXPECT_TRUE(button->IsEnabled(false));
  EXPECT_EQ(panel->GetArrangeTime(), 0);
}

TEST_F(BagPanelTest, MaterialGrowthSwitchesPagesOnlyWhileShown) {
  ZQUIPanelGoods* panel = Open();
  Sizes(40, 10);
  panel->Update(0.1f);
  EXPECT_EQ(panel->GetPage(), 0);
  Sizes(40, 20);  // hidden: the page stays
  panel->Update(0.1f);
  EXPECT_EQ(panel->GetPage(), 0);
  EXPECT_EQ(panel->GetMatsCapacity(), 20);
  panel->ShowForm(GUPSS_SHOW);
  ASSERT_TRUE(panel->IsMainFormVisible());
  Sizes(40, 30);
  panel->Update(0.1f);
  EXPECT_EQ(panel->GetPage(), 1);
  EXPECT_FALSE(panel->GetControl(ZQUIPanelGoods::kBagGoodsPage)->IsVisible(false));
  EXPECT_TRUE(panel->GetControl(ZQUIPanelGoods::kBagMatsPage)->IsVisible(false));
  EXPECT_TRUE(panel->GetControl(ZQUIPanelGoods::kGemLickUpButton)->IsVisible(false));
  // The item bag grows while the material page shows: back to the item page.
  Sizes(48, 30);
  panel->Update(0.1f);
  EXPECT_EQ(panel->GetPage(), 0);
}

TEST_F(BagPanelTest, OpenSlotsFollowTheCapacitiesClampedPerKind) {
  ZQUIPanelGoods* panel = Open();
  // Counts beyond each kind's places index no window beyond it.
  SCENE_BAG_INFO info{};
  info.cur_cap[2] = 500, info.max_cap[2] = 5000;
  info.cur_cap[3] = 2, info.max_cap[3] = 400;
  info.cur_cap[5] = 1, info.max_cap[5] = 30;
  info.cur_cap[6] = 0, info.max_cap[6] = 10;
  ASSERT_TRUE(bag->SetSizes(&info, sizeof info));
  panel->Update(0.1f);
  EXPECT_EQ(panel->GetItemCapacity(), 96);
  EXPECT_EQ(panel->GetMatsCapacity(), 2);
  EXPECT_TRUE(panel->GetSlotWindow(115)->IsVisible(false));
  EXPECT_TRUE(panel->GetSlotWindow(117)->IsVisible(false));
  EXPECT_FALSE(panel->GetSlotWindow(118)->IsVisible(false));
  EXPECT_TRUE(panel->GetSlotWindow(162)->IsEnabled(false));
  EXPECT_FALSE(panel->GetSlotWindow(163)->IsEnabled(false));
  EXPECT_FALSE(panel->GetTipWindow(1)->IsVisible(false));
  EXPECT_TRUE(panel->GetTipWindow(2)->IsVisible(false));
  EXPECT_TRUE(panel->GetTipWindow(4)->IsVisible(false));
}

TEST_F(BagPanelTest, EmptyPlacesNeverNameAnExtension) {
  ZQUIPanelGoods* panel = Open();
  EXPECT_EQ(panel->GetEmptyPos(), 20);
  for (int32_t slot = 20; slot <= 155; ++slot) Put(100 + uint64_t(slot), slot);
  bag->Rebuild();
  EXPECT_EQ(panel->GetEmptyPos(), -1);
  bag->ClearSlot(77);
  EXPECT_EQ(panel->GetEmptyPos(), 77);
}

TEST_F(BagPanelTest, StunAndRecoveryRedrawEverySlotOnce) {
  ZQUIPanelGoods* panel = Open();
  Sizes(40, 10);
  Put(1, 20), Put(2, 30), Put(3, 116);
  bag->Rebuild();
  panel->Update(0.1f);
  const uint32_t before = panel->GetSlotGroup().GetFullRedraws();
  panel->Update(0.1f);
  EXPECT_EQ(panel->GetSlotGroup().GetFullRedraws(), before) << "nothing changed";
  TheWorld().stunned = true;
  panel->Update(0.1f);
  EXPECT_EQ(panel->GetSlotGroup().GetFullRedraws(), before + 3);
  panel->Update(0.1f);
  EXPECT_EQ(panel->GetSlotGroup().GetFullRedraws(), before + 3);
  TheWorld().stunned = false;
  panel->Update(0.1f);
  EXPECT_EQ(panel->GetSlotGroup().GetFullRedraws(), before + 6);
}

// The world's records go before the interface's panels: a slot group whose bag is destroyed
// forgets it, and neither its use nor its end reaches back into the bag.
TEST(BagSlotGroup, OutlivesItsBag) {
  ItemWorld world;
  auto group = std::make_unique<ZQItemSlotGroup>();
  auto container = std::make_unique<GeContainer>("slot");
  {
    GeBagInfoData gone;
    ASSERT_TRUE(group->Bind({container.get()}, &gone, AX_TIPS_CONTAINER_NORMAL));
    EXPECT_TRUE(group->IsActive());
  }
  EXPECT_FALSE(group->IsActive());
  EXPECT_EQ(group->GetOwnerList(), nullptr);
  group->RefreshAll();
  EXPECT_FALSE(group->SetSlotItem(0, 5));
  group.reset();
}

// Shown, the form takes the height of its open rows (40 places: 5 rows) and of the reference rect,
// keeping its bottom edge; hidden it is not resized.
// Quest-required items (topic 13) and count limits (topic 28) redraw the bag; once the bag is
// gone its observers are told nothing reaches it.
TEST_F(BagPanelTest, QuestItemAndCountLimitChangesRedrawTheBag) {
  AxObservableManager::Get().CreateObservables();
  struct Release {
    ~Release() { AxObservableManager::Get().ReleaseObservables(); }
  } release;
  ZQUIPanelGoods* panel = Open();
  Sizes(40, 0);
  Put(1, 20), Put(2, 21);
  bag->Rebuild();
  panel->Update(0.1f);
  GeWindow* tab = panel->GetControl(ZQUIPanelGoods::kGoodsTab);
  ASSERT_EQ(tab->GetText(), " 物品 2/40");
  for (int32_t topic : {13, 28}) {
    tab->SetText("stale");
    panel->Update(0.1f);
    ASSERT_EQ(tab->GetText(), "stale") << "no change seen: no redraw";
    AxObservableProxy(topic).NotifyNow();
    EXPECT_EQ(tab->GetText(), " 物品 2/40") << topic;
  }
  layer.reset();
  for (int32_t topic : {20, 13, 28}) AxObservableProxy(topic).NotifyNow();
}

TEST_F(BagPanelTest, TheFormFollowsTheOpenRowsKeepingItsBottomEdge) {
  ZQUIPanelGoods* panel = Open();
  GeWindow* form = panel->GetControl(ZQUIPanelGoods::kGoodsForm);
  const GeRect full{float(baglayout::kFormX), float(baglayout::kFormY), float(baglayout::kFormW), float(baglayout::kFormH)};
  Sizes(40, 20);
  panel->Update(0.1f);
  EXPECT_EQ(form->GetRect(), full) << "hidden";
  panel->ShowForm(GUPSS_SWITCH);
  for (int i = 0; i < 10; ++i) M()->Update(0.1f);
  const float h = float(5 * baglayout::kRowHeight + baglayout::kExtraHeight);
  EXPECT_EQ(form->GetRect(), (GeRect{full.x, full.y + full.h - h, full.w, h}));
}

// A display change (topic 20) moves the bag so that its bottom-right corner meets its reference
// rect's: a reference of its own beside the form is followed; the sample's reference, a window of
// the form itself, leaves the form where its anchor put it for the new size (it once threw the bag
// to the screen's left edge, the reference's place read as a place on the screen).
TEST_F(BagPanelTest, ADisplayChangeBringsTheBagToItsReferenceRect) {
  AxObservableManager::Get().CreateObservables();
  struct Release {
    ~Release() { AxObservableManager::Get().ReleaseObservables(); }
  } release;
  struct Case {
    const char* what;
    bool ownForm;  // the reference a form of its own at (300, 100, 360, 138)
    GePoint expected;
  };
  const Case cases[] = {
      {"the reference inside the form", false, {416.0f, 40.0f}},
      {"the reference a form of its own", true, {300.0f, 238.0f - float(baglayout::kFormH)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    layoutmanifest::Manifest m = WithPlainButtons(baglayout::FileManifest());
    if (c.ownForm)
      for (layoutmanifest::Control& control : m)
        if (control.name == "GoodsFormRefRect") control = {"GeForm", "GoodsFormRefRect", "", {300, 100, 360, 138}, {{"Visible", "false"}}};
    PutLayout(baglayout::kFile, layoutmanifest::Write(m));
    ZQUIPanelGoods* panel = Open();
    GeWindow* form = panel->GetControl(ZQUIPanelGoods::kGoodsForm);
    ASSERT_NE(form, nullptr);
    form->SetPosition(GePoint{416.0f, 40.0f});  // where its anchor put it at 800 x 600
    AxObservableProxy(20).NotifyNow();
    EXPECT_EQ(form->GetPosition().x, c.expected.x);
    EXPECT_EQ(form->GetPosition().y, c.expected.y);
    layer.reset();
    SetCurrentUILayer(nullptr);
    // The next case loads its own bag.
    for (const char* name : {"GoodsForm", "GoodsSplitForm", "GoodsFormRefRect"})
      while (GeWindow* w = M()->FindWindow(name, "")) M()->DestroyWindow(w);
  }
}

// Pointing at goods plays the goods effect over the first slot holding them, 12 pixels up and left
// of the slot's place in the page; goods the bag lacks, or a hidden bag, move nothing. An empty
// slot has no tip.
TEST_F(BagPanelTest, PointingAtGoodsPlacesTheEffectOverTheirSlot) {
  ZQUIPanelGoods* panel = Open();
  Sizes(40, 20);
  Put(1, 23, 5);
  bag->Rebuild();
  panel->Update(0.1f);
  GeWindow* effect = panel->GetControl(ZQUIPanelGoods::kGoodsEffect);
  ASSERT_NE(effect, nullptr);
  const GeRect before = effect->GetRect();
  panel->PointAtGoods(7);
  EXPECT_EQ(effect->GetRect(), before) << "hidden";
  panel->ShowForm(GUPSS_SHOW);
  for (int i = 0; i < 10; ++i) M()->Update(0.1f);
  panel->Update(0.1f);
  panel->PointAtGoods(8);
  EXPECT_EQ(effect->GetRect(), before) << "goods the bag lacks";
  panel->PointAtGoods(7);
  GeWindow* slot = panel->GetSlotWindow(23);
  GeWindow* page = panel->GetControl(ZQUIPanelGoods::kBagGoodsPage);
  const GePoint at = slot->GetScreenPosition(), base = page->GetScreenPosition();
  EXPECT_EQ(effect->GetRect(),
            (GeRect{at.x - base.x - 12.0f, at.y - base.y - 12.0f, slot->GetSize().w, slot->GetSize().h}));
  EXPECT_NE(effect->GetRect(), before);
  EXPECT_EQ(panel->GetSlotTipText(24), "");
  EXPECT_EQ(panel->GetSlotTipText(-1), "");
  EXPECT_EQ(panel->GetSlotTipText(500), "");
}

// ---- the handlers' least forms

std::vector<uint8_t> WholeBag(int32_t declared, const std::vector<std::array<uint32_t, 4>>& entries) {
  // entries: bag type, place, goods id, stack
  std::vector<uint8_t> b(actor_bag_pro::kEntries + entries.size() * actor_bag_pro::kEntrySize, 0);
  PutLeU32(b.data(), 0, uint32_t(declared));
  for (size_t i = 0; i < entries.size(); ++i) {
    const size_t at = actor_bag_pro::kEntries + i * actor_bag_pro::kEntrySize;
    b[at] = uint8_t(entries[i][0]);
    b[at + 1] = uint8_t(entries[i][1]);
    NORMAL_GOODS_PRO goods{};
    goods.stack_count = uint8_t(entries[i][3]);
    const std::vector<uint8_t> item = ItemProWriter().Goods(goods).TypeId(entries[i][2]).Guid(900 + i).Flag(i == 1 ? 3 : 0).Bytes();
    std::memcpy(&b[at + 2], item.data(), item.size());
  }
  return b;
}

TEST_F(BagPanelTest, TheWholeBagReplacesTheBagsItems) {
  Put(1, 20);
  bag->Rebuild();
  const std::vector<uint8_t> body = WholeBag(
      5, {{2, 0, 7, 7}, {2, 5, 7, 5}, {3, 1, 8, 2}, {9, 0, 7, 1} /* no such bag */, {7, 40, 7, 1} /* beyond kind 7 */});
  On_SCENE_MSGID_ALLOBJECT_INFO(body.data(), int(body.size()));
  EXPECT_TRUE(bag->IsComplete());
  EXPECT_EQ(bag->GetItemById(1), nullptr) << "the earlier item went";
  ASSERT_NE(bag->GetItemAt(20), nullptr);
  EXPECT_EQ(bag->GetItemAt(20)->GetId(), 900u);
  ASSERT_NE(bag->GetItemAt(25), nullptr);
  EXPECT_TRUE(bag->GetItemAt(25)->GetFlags() & ZQItem::kFlagLocked) << "flags read back unmasked";
  ASSERT_NE(bag->GetItemAt(117), nullptr);
  EXPECT_EQ(bag->GetOccupiedCount(2), 2);
  EXPECT_EQ(bag->GetOccupiedCount(7), 0);

  // A count beyond the body or beyond 169 reads the entries there are; a negative one none.
  const std::vector<uint8_t> over = WholeBag(100000, {{2, 9, 7, 1}});
  On_SCENE_MSGID_ALLOBJECT_INFO(over.data(), int(over.size()));
  EXPECT_EQ(bag->GetOccupiedCount(2), 1);
  const std::vector<uint8_t> negative = WholeBag(-1, {{2, 9, 7, 1}});
  On_SCENE_MSGID_ALLOBJECT_INFO(negative.data(), int(negative.size()));
  EXPECT_EQ(bag->GetOccupiedCount(2), 0);
  On_SCENE_MSGID_ALLOBJECT_INFO(nullptr, 0);
  EXPECT_EQ(bag->GetOccupiedCount(2), 0);

  // Capacities.
  const std::vector<uint8_t> sizes = BagInfo(40, 10);
  On_SCENE_MSGID_BAG_INFO(sizes.data(), int(sizes.size()));
  int32_t open = 0, most = 0;
  bag->GetSizes(2, open, most);
  EXPECT_EQ(open, 40);
  EXPECT_EQ(most, 96);
  On_SCENE_MSGID_BAG_INFO(sizes.data(), 12);  // short: nothing changes
  bag->GetSizes(2, open, most);
  EXPECT_EQ(open, 40);
}

// A help tip's item target follows the slot of its goods: seen while the bag shows it, unseen
// while the bag is hidden; once the goods leave the bag it stays 29 more updates, then goes, and
// goods that come back start the grace again. Equipment and other goods find no slot.
TEST_F(BagPanelTest, AnItemTipOutlivesItsSlotBy29Updates) {
  ZQUIPanelGoods* panel = Open();
  Sizes(40, 20);
  Put(1, 23, 5);
  bag->Rebuild();
  panel->Update(0.1f);
  ZQHelpTipItemTarget tip(7, false, "", {});
  ZQHelpTipItemTarget equipment(7, true, "", {});
  ZQHelpTipItemTarget other(8, false, "", {});
  EXPECT_FALSE(tip.IsAvailable()) << "the bag is hidden";
  EXPECT_EQ(tip.GetGraceCounter(), ZQHelpTipItemTarget::kGraceUpdates);
  panel->ShowForm(GUPSS_SHOW);
  for (int i = 0; i < 10; ++i) M()->Update(0.1f);
  panel->Update(0.1f);
  for (const int32_t slot : {23, 24}) {
    SCOPED_TRACE(slot);
    ASSERT_TRUE(tip.IsAvailable());
    EXPECT_TRUE(tip.UpdateRect());
    EXPECT_EQ(tip.GetRect(), panel->GetSlotWindow(slot)->GetScreenRect());
    EXPECT_FALSE(equipment.IsAvailable());
    EXPECT_FALSE(other.IsAvailable());
    bag->ClearSlot(slot);
    bag->Rebuild();
    panel->Update(0.1f);
    for (int update = 1; update <= 29; ++update) ASSERT_TRUE(tip.IsAvailable()) << update;
    EXPECT_FALSE(tip.UpdateRect()) << "no slot: the rectangle stays";
    EXPECT_FALSE(tip.IsAvailable()) << "the 30th update";
    EXPECT_FALSE(tip.IsAvailable()) << "and after";
    if (slot == 24) break;
    Put(2, 24, 1);
    bag->Rebuild();
    panel->Update(0.1f);
  }
  EXPECT_FALSE(equipment.IsAvailable());
}

TEST_F(BagPanelTest, ARightClickedGoodsGoesThroughTheUseChainToItsRequest) {
  RecordingNetSystem net;
  ZQUIPanelGoods* panel = Open();
  Sizes(40, 10);
  Put(1, 23, 2);
  bag->Rebuild();
  panel->Update(0.1f);
  net.Clear();
  // The goods' button sends the click (its container is the slot), then an empty slot's container.
  for (int32_t slot : {23, 24}) {
    GeUIMSG msg{};
    msg.Msg = 503;
    GeContainer* container = panel->GetSlotWindow(slot);
    GeWindow* button = nullptr;
    if (slot == 23) {
      button = GeUIModuleImpl::Peek()->CreateAndRegisterWindow("GeGoodsButton", "SlotGoods", "");
      ASSERT_NE(button, nullptr);
      container->AddChild(button);
    }
    msg.SrcWindowId = (button ? button : container)->GetHandle();
    panel->OnMessage(msg);
  }
  ASSERT_EQ(net.Sent().size(), 1u);
  EXPECT_EQ(net.Sent()[0].id, 2054);
  EXPECT_EQ(GetLeI32(net.Sent()[0].body.data(), 0), 23);
  EXPECT_EQ(panel->GetUseFlow().GetItem(), 0u) << "ready for the next item";
}

}  // namespace
}  // namespace bagpanel
