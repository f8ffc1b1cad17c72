// The GM bag view over its sample layout "winGMSeeGoods.fcf" (layoutgen's manifest): its two
// container lists in order (a missing container reported and left out), the inspected items in
// list order, the bag and store views' forms, titles, tabs, counts and money, the breeding marks
// and the clicks on its buttons.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameSource/ZQGameLib/panels/ZQUIPanelGMSeeBag.h"
#include "GameSource/ZQGameLib/tables/GeGMSeeBagInfoData.h"
#include "platform/win32/PlatformTest.h"
#include "tests/GameSource/ZQGameLib/panels/PanelLayerSupport.h"
#include "tests/GameSource/ZQGameLib/tables/ItemContainerTestSupport.h"
#include "tests/support/EngineMemory.h"
#include "tools/layout/GMSeeGoodsLayout.h"
#include "ui/framework/GeContainer.h"
#include "ui/framework/GeUIModuleImpl.h"
#include "ui/widgets/GeWidgetFactories.h"

namespace gmseebagpanel {
namespace {

class GMSeeBagPanelTest : public paneltest::PanelTest {
protected:
  void SetUp() override {
    // Engine memory is started before the base SetUp, so it is ready by the time the panel layer
    // is built.
    StartEngineMemory();
    PanelTest::SetUp();
    RegisterWidgetFactories(M()->GetFactoryRegistry());
    // Emptied so that the boxes a test reads after Open come from loading the panel alone.
    platform::test::ClearMessageBoxes();
  }
  // The sample's layout, its button control standing as a plain button, less the named controls.
  ZQUIPanelGMSeeBag* Open(const std::vector<std::string>& without = {}) {
    // The layout is built anew for each call and must be stored before AddPanel loads it. Names in
    // the list are left out of the written layout, which is how a test gets a panel with missing
    // controls.
    layoutmanifest::Manifest m;
    for (auto c : gmseegoodslayout::Manifest()) {
      if (c.type == "CommonButton") c.type = "GeButton";
      bool dropped = false;
      for (const std::string& name : without) dropped = dropped || c.name == name;
      if (!dropped) m.push_back(c);
    }
    PutLayout(gmseegoodslayout::kFile, layoutmanifest::Write(m));
    auto* panel = new ZQUIPanelGMSeeBag;
    panel->SetLayout(gmseegoodslayout::kFile);
    EXPECT_TRUE(Layer().AddPanel(panel));
    return panel;
  }
  GeWindow* Find(const char* name) { return M()->FindWindow(name, ""); }
  std::string Text(const char* window) {
    GeWindow* w = Find(window);
    // The placeholder text turns a missing window into a readable comparison failure instead of a
    // null access.
    return w ? w->GetText() : "(no window)";
  }
  // The names of the visible windows among the given ones.
  std::vector<std::string> Shown(const std::vector<std::string>& names) {
    // The result keeps the order of the given names, so expected lists have to follow the order in
    // kForms and the page lists. A window that does not exist is left out just like a hidden one.
    std::vector<std::string> shown;
    for (const std::string& name : names)
      if (GeWindow* w = Find(name.c_str()); w && w->IsVisible(false)) shown.push_back(name);
    return shown;
  }
  std::string Checked(const char* window) {
    std::string value;
    GeWindow* w = Find(window);
    return w && w->GetProperty("Checked", value) ? value : "(none)";
  }
  int32_t Click(ZQUIPanelGMSeeBag* panel, const char* window) {
    GeWindow* w = Find(window);
    // A missing window is recorded as a failure but does not stop the test; the click then goes
    // out with handle 0.
    EXPECT_NE(w, nullptr) << window;
    return panel->OnMessage(GeUIMSG{401, w ? w->GetHandle() : 0, 0, 0, 0, 0, panel->GetMainForm()});
  }
  // Makes the items for the tests: Add takes the item's id, its slot and optionally the goods id,
  // and the id is what GetSlotItem later returns.
  itemtest::ItemWorld world;
};

const std::vector<std::string> kForms = {"GM.GoodsForm", "GM.PlayerEquipForm", "GM.StoreForm"};
const std::vector<std::string> kGoodsPages = {"GM.goods__1", "GM.goods__2", "GM.goods__3"};
const std::vector<std::string> kStorePages = {"GM.ActorStorePage1", "GM.ActorStorePage2", "GM.ActorStorePage3",
                                              "GM.ActorStorePage4", "GM.MountPage"};

TEST_F(GMSeeBagPanelTest, FindsItsContainersInOrderAndShowsTheInspectedItemsInListOrder) {
  ZQUIPanelGMSeeBag* panel = Open();
  EXPECT_TRUE(platform::test::MessageBoxes().empty());
  const std::vector<GeContainer*> bag = panel->GetBagContainers(), store = panel->GetStoreContainers();
  // The 166 places are 20 for equipment (0 to 19), 136 for the bag (20 to 155), 6 for horses (156
  // to 161) and 4 more bag containers (162 to 165). The slot number of an item is its index in
  // this list.
  ASSERT_EQ(bag.size(), 166u);
  // The store's 159 places are 112 actor containers (0 to 111), 32 account containers (112 to 143)
  // and 15 mount containers (144 to 158). Names count from 1, so index 111 is container 112.
  ASSERT_EQ(store.size(), 159u);
  EXPECT_EQ(bag[0]->GetName(), "GM.Equip00");
  EXPECT_EQ(bag[19]->GetName(), "GM.Equip19");
  EXPECT_EQ(bag[20]->GetName(), "GM.Bag1");
  EXPECT_EQ(bag[155]->GetName(), "GM.Bag136");
  EXPECT_EQ(bag[156]->GetName(), "GM.Horse1");
  EXPECT_EQ(bag[162]->GetName(), "GM.Bag001");
  EXPECT_EQ(bag[165]->GetName(), "GM.Bag004");
  EXPECT_EQ(store[111]->GetName(), "GM.ActorStoreContainer112");
  EXPECT_EQ(store[112]->GetName(), "GM.AccountStoreContainer1");
  EXPECT_EQ(store[144]->GetName(), "GM.MountStoreContainer1");
  EXPECT_EQ(store[158]->GetName(), "GM.MountStoreContainer15");
  // The breeding marks start hidden.
  for (int i = 1; i <= 6; ++i) EXPECT_FALSE(Find(("GM.HorseBreedText" + std::to_string(i)).c_str())->IsVisible(false));

  GeGMSeeBagInfoData items;
  // The order matters for the data table: size it first, then set the items, then rebuild it
  // before the panel shows it.
  items.Resize(GeGMSeeBagInfoData::kBagSlots);
  items.SetItem(world.Add(0x51, 20, 101));
  items.SetItem(world.Add(0x52, 165));
  items.SetItem(world.Add(0x53, 167));  // a soul-gem goods slot: no container shows it
  items.Rebuild();
  panel->ShowItems(&items, false);
  const ZQItemSlotGroup& group = panel->GetSlotGroup();
  // The group has one slot for each container, so the item in slot 167 is simply not part of it.
  ASSERT_EQ(group.GetSlotCount(), 166);
  EXPECT_EQ(group.GetSlotItem(20), 0x51u);
  EXPECT_EQ(group.GetSlotItem(165), 0x52u);
  EXPECT_EQ(group.GetSlotItem(0), 0u);
  // Both lists are emptied.
  bag[3]->SetGoods(101, "", 1, 0);
  store[150]->SetGoods(102, "", 1, 0);
  panel->ClearContainers();
  EXPECT_EQ(bag[3]->GetGoodsId(), 0u);
  EXPECT_EQ(store[150]->GetGoodsId(), 0u);

  GeGMSeeBagInfoData stored;
  stored.Resize(GeGMSeeBagInfoData::kWarehouseSlots);
  stored.SetItem(world.Add(0x61, 112, 102));
  stored.SetItem(world.Add(0x62, 158, 103));
  stored.Rebuild();
  panel->ShowItems(&stored, true);
  // Showing the store replaces the bag's group altogether: the count falls from 166 to 159 and
  // slot 158 now belongs to a store container.
  ASSERT_EQ(panel->GetSlotGroup().GetSlotCount(), 159);
  EXPECT_EQ(panel->GetSlotGroup().GetSlotItem(112), 0x61u);
  EXPECT_EQ(panel->GetSlotGroup().GetSlotItem(158), 0x62u);
  EXPECT_EQ(panel->GetSlotGroup().GetContainer(158), store[158]);
}

TEST_F(GMSeeBagPanelTest, AMissingContainerIsReportedAndLaterOnesMoveUp) {
  ZQUIPanelGMSeeBag* panel = Open({"GM.Bag5", "GM.StoreMoneyWenNum", "GM.HorseBreedText3"});
  std::vector<std::string> captions;
  for (const auto& box : platform::test::MessageBoxes()) {
    EXPECT_EQ(box.text, "载入数据失败，游戏数据文件不完整。");
    captions.push_back(box.caption);
  }
  // The captions follow the order in which the panel looks for its controls, with the money fields
  // and breeding marks before the containers, not the order of the names given to Open.
  EXPECT_EQ(captions, (std::vector<std::string>{"GM.StoreMoneyWenNum", "GM.HorseBreedText3", "GM.Bag5"}));
  const std::vector<GeContainer*> bag = panel->GetBagContainers();
  ASSERT_EQ(bag.size(), 165u);
  // GM.Bag5 would have stood at index 24, that is 20 equipment places plus 4. Without it GM.Bag6
  // takes that index, so a gap in the layout shifts every later container by one.
  EXPECT_EQ(bag[24]->GetName(), "GM.Bag6");
  // The views write what they have.
  panel->ShowStore("x", 99, 1, 2, 3);
  panel->ShowHorseBreedText(2, true);
  EXPECT_EQ(Text("GM.StoreMoneyDingNum"), "0");
}

// A container a script destroyed keeps its place in the list: the next answer empties and fills
// the others and writes nothing through it.
TEST_F(GMSeeBagPanelTest, AContainerDestroyedSinceIsSkipped) {
  ZQUIPanelGMSeeBag* panel = Open();
  GeWindow* gone = Find("GM.Bag1");
  ASSERT_NE(gone, nullptr);
  M()->DestroyWindow(gone);
  // Index 21 is the neighbour right after the destroyed container, where a shift in the list would
  // show first.
  GeContainer* next = panel->GetBagContainers()[21];
  next->SetGoods(101, "", 1, 0);
  panel->ClearContainers();
  EXPECT_EQ(next->GetGoodsId(), 0u);
  GeGMSeeBagInfoData items;
  items.Resize(GeGMSeeBagInfoData::kBagSlots);
  // This item belongs to the destroyed container's slot 20 and has nowhere to appear, while the
  // one in slot 21 must still reach its own place.
  items.SetItem(world.Add(0x51, 20, 101));
  items.SetItem(world.Add(0x52, 21, 101));
  items.Rebuild();
  panel->ShowItems(&items, false);
  panel->SetMountFighting(0, true);
  const std::vector<GeContainer*> bag = panel->GetBagContainers();
  // Unlike a control missing at load, a container destroyed later leaves a null entry. The count
  // stays 166 and the later indexes still match the item slots, so users of the list must check
  // each entry.
  ASSERT_EQ(bag.size(), 166u);
  EXPECT_EQ(bag[20], nullptr);
  EXPECT_EQ(panel->GetSlotGroup().GetContainer(20), nullptr);
  EXPECT_EQ(panel->GetSlotGroup().GetSlotItem(21), 0x52u);
}

TEST_F(GMSeeBagPanelTest, TheBagAndStoreViewsShowTheirFormsTitlesCountsAndMoney) {
  ZQUIPanelGMSeeBag* panel = Open();
  const char* name = "墨客";
  // The actor slot count carries a bit above its low 16 bits, and only the low part, 12, is shown.
  panel->ShowStore(name, 1234567, 0x10000 + 12, 4, 2);
  EXPECT_EQ(Shown(kForms), (std::vector<std::string>{"GM.StoreForm"}));
  EXPECT_EQ(Text("GM.StorePanelName"), "墨客的仓库");
  EXPECT_EQ(Checked("GM.Page1Button"), "true");
  EXPECT_EQ(Shown(kStorePages), (std::vector<std::string>{"GM.ActorStorePage1"}));
  EXPECT_EQ(Text("GM.StoreSlotsText"), "12");
  EXPECT_EQ(Text("GM.AccountStoreSlotsText"), "4");
  EXPECT_EQ(Text("GM.MountStoreSlotsText"), "2");
  // The money is split by 10000 and 100: 1234567 gives 123, then 45, then 67.
  EXPECT_EQ(Text("GM.StoreMoneyDingNum"), "123");
  EXPECT_EQ(Text("GM.StoreMoneyLiangNum"), "45");
  EXPECT_EQ(Text("GM.StoreMoneyWenNum"), "67");

  // The bag view after a click on page 3.
  Click(panel, "GM.GoodsTab3");
  // The second value, 20, appears on the third tab, while the second tab shows 0.
  panel->ShowBag(name, {40, 20});
  EXPECT_EQ(Shown(kForms), (std::vector<std::string>{"GM.GoodsForm", "GM.PlayerEquipForm"}));
  EXPECT_EQ(Text("GM.GoodsTitle"), "墨客的背包");
  EXPECT_EQ(Text("GM.EquipmentTitle"), "墨客的装备");
  EXPECT_EQ(Checked("GM.GoodsTab1"), "true");
  EXPECT_EQ(Shown(kGoodsPages), (std::vector<std::string>{"GM.goods__1"}));
  EXPECT_EQ(Text("GM.GoodsTab1"), "容量 40");
  EXPECT_EQ(Text("GM.GoodsTab2"), "容量 0");
  EXPECT_EQ(Text("GM.GoodsTab3"), "容量 20");
  // The titles are formatted again from the templates, not from the last name.
  panel->ShowBag("b", {});
  EXPECT_EQ(Text("GM.GoodsTitle"), "b的背包");

  // Breeding marks by index 0..5; others are ignored.
  panel->ShowHorseBreedText(0, true);
  panel->ShowHorseBreedText(5, true);
  panel->ShowHorseBreedText(6, true);
  panel->ShowHorseBreedText(-1, true);
  // Index i controls the mark named i + 1, so 0 and 5 show the first and the sixth.
  // GM.HorseBreedText2 is in the list to catch a mark shown by mistake.
  EXPECT_EQ(Shown({"GM.HorseBreedText1", "GM.HorseBreedText2", "GM.HorseBreedText6"}),
            (std::vector<std::string>{"GM.HorseBreedText1", "GM.HorseBreedText6"}));
  panel->ShowHorseBreedText(0, false);
  EXPECT_FALSE(Find("GM.HorseBreedText1")->IsVisible(false));
}

TEST_F(GMSeeBagPanelTest, ClicksSwitchPagesAndCloseForms) {
  ZQUIPanelGMSeeBag* panel = Open();
  panel->ShowBag("a", {});
  // The rows run on one panel, and the whole list of visible pages is compared, so each click must
  // also hide the page opened before it. The last goods row returns to page 1, which the end of
  // the test relies on.
  const struct {
    const char* button;
    std::vector<std::string> pages;  // shown after the click among the goods pages or store pages
    bool store;
  } cases[] = {
      {"GM.GoodsTab2", {"GM.goods__2"}, false},
      {"GM.GoodsTab3", {"GM.goods__3"}, false},
      {"GM.GoodsTab1", {"GM.goods__1"}, false},
      {"GM.Page3Button", {"GM.ActorStorePage3"}, true},
      {"GM.PageMount", {"GM.MountPage"}, true},
      {"GM.Page4Button", {"GM.ActorStorePage4"}, true},
      {"GM.Page1Button", {"GM.ActorStorePage1"}, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Click(panel, c.button), UMR_HANDLE) << c.button;
    EXPECT_EQ(Shown(c.store ? kStorePages : kGoodsPages), c.pages) << c.button;
  }
  EXPECT_EQ(Click(panel, "GM.CloseGoodsPanel"), UMR_HANDLE);
  // The goods and equipment forms open together but close separately, each by its own button.
  EXPECT_EQ(Shown(kForms), (std::vector<std::string>{"GM.PlayerEquipForm"}));
  Click(panel, "GM.ClosePlayerPanel");
  EXPECT_TRUE(Shown(kForms).empty());
  // The store form was not open so far, so it has to be shown before its close button can prove
  // anything.
  panel->ShowStore("a", 0, 0, 0, 0);
  Click(panel, "GM.CloseStoreForm");
  EXPECT_TRUE(Shown(kForms).empty());
  // A click anywhere else is handled too; other messages are not.
  EXPECT_EQ(Click(panel, "GM.StoreSlotsText"), UMR_HANDLE);
  EXPECT_EQ(panel->OnMessage(GeUIMSG{402, Find("GM.GoodsTab2")->GetHandle(), 0, 0, 0, 0, 0}), UMR_PASS);
  // Message 402 came from the button of page 2, yet page 1 is still the visible one, so only
  // message 401 switches pages.
  EXPECT_EQ(Shown(kGoodsPages), (std::vector<std::string>{"GM.goods__1"}));
}

}  // namespace
}  // namespace gmseebagpanel
