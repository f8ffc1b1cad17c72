// The soul-gem goods bag: exactly three container windows bind, the first refresh is silent,
// later changes play the item's sound, a vanished item plays none, a level change refreshes.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/panels/AxSKGMGoodsMgr.h"
#include "GameSource/ZQGameLib/session/AxObservable.h"
#include "GameSource/ZQGameLib/tables/GeBagInfoData.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "tests/GameSource/ZQGameLib/panels/PanelLayerSupport.h"
#include "tests/GameSource/ZQGameLib/tables/ItemContainerTestSupport.h"
#include "tests/support/EngineMemory.h"
#include "tests/support/RecordingScriptModule.h"
#include "tests/support/TestMainPlayerId.h"
#include "ui/widgets/GeWidgetFactories.h"

namespace {

// The test uses this id both as the main player and as the key of the bag in the store, so the two
// must agree or the manager finds no bag. It needs more than 32 bits, so an id cut short would
// miss.
constexpr uint64_t kGoodsOwner = 0x7700000042ull;

// The sound player is a bare function pointer with no context, so the record lives in a static. It
// outlasts a single test, which is why SetUp clears it.
std::vector<std::string>& GoodsSounds() {
  static std::vector<std::string> played;
  return played;
}
void RecordGoodsSound(const char* name) { GoodsSounds().push_back(name); }
// Gives each item a sound that names it by its decimal id: item 0x32 plays "snd50", item 0x33
// "snd51".
void GoodsSoundReader(const ZQItem& item, GeInfoDataBase* list, ZQItemSlotGroup::ItemView& out) {
  ZQItemSlotGroup::ReadItemDefaults(item, list, out);
  out.sound = "snd" + std::to_string(item.GetId());
}

class SKGMGoodsBagTest : public paneltest::PanelTest {
protected:
  void SetUp() override {
    StartEngineMemory();
    PanelTest::SetUp();
    RegisterWidgetFactories(M()->GetFactoryRegistry());
    scripts = std::make_unique<RecordingScriptModule>(std::initializer_list<const char*>{"FireEvent"});
    SetDataStorage(&store);
    SetTestMainPlayerId(kGoodsOwner);
    bag = new GeBagInfoData;
    store.Add(6, kGoodsOwner, bag);
    GoodsSounds().clear();
    AxSKGMGoodsMgr::SetSoundPlayer(&RecordGoodsSound);
    ZQItemSlotGroup::SetItemReader(&GoodsSoundReader);
    for (const char* name : {"skgm0", "skgm1", "skgm2", "skgm3"})
      windows.push_back(M()->CreateAndRegisterWindow("GeContainer", name, "")->GetHandle());
    button = M()->CreateAndRegisterWindow("GeButton", "notacontainer", "")->GetHandle();
    // Entering the world comes last, once the store, the player id, the hooks and the windows are
    // in place.
    Mgr().OnEnterWorld();
  }
  // The manager leaves the world while the store and the player id are still installed. The global
  // hooks are then cleared, because the store is a member and dies with the fixture.
  void TearDown() override {
    Mgr().OnLeaveWorld();
    ZQItemSlotGroup::SetItemReader(nullptr);
    AxSKGMGoodsMgr::SetSoundPlayer(nullptr);
    SetTestMainPlayerId(0);
    SetDataStorage(nullptr);
    scripts.reset();
    PanelTest::TearDown();
  }
  static AxSKGMGoodsMgr& Mgr() { return AxSKGMGoodsMgr::Instance(); }
  // The count must not exceed the four container windows made in SetUp.
  std::vector<uint32_t> Ids(size_t count) const { return std::vector<uint32_t>(windows.begin(), windows.begin() + count); }
  size_t Changes() const { return scripts->Events("SKGMGoodsChanged").size(); }
  // Takes an index within the goods bag and files the item under the absolute slot. The manager is
  // not told: a test must refresh, update or notify to see the change.
  ZQItem* Put(uint64_t id, int32_t index) {
    ZQItem* item = items.Add(id, GeBagInfoData::ToSlot(AxSKGMGoodsMgr::E_BAG_TYPE_SKGM_GOODS, index));
    bag->SetItem(item);
    return item;
  }

  itemtest::ItemWorld items;
  GeDataStorage store;
  GeBagInfoData* bag = nullptr;
  std::unique_ptr<RecordingScriptModule> scripts;
  std::vector<uint32_t> windows;
  uint32_t button = 0;
};


TEST_F(SKGMGoodsBagTest, OnlyThreeContainerWindowsBind) {
  // The count of three is right here, but the last window is no container.
  std::vector<uint32_t> withButton = Ids(2);
  withButton.push_back(button);
  for (const auto& ids : {Ids(2), Ids(4), withButton}) {
    EXPECT_FALSE(Mgr().BagInit(ids));
    EXPECT_FALSE(Mgr().GetSlotGroup().IsActive()) << "nothing bound";
  }
  EXPECT_TRUE(Mgr().BagInit(Ids(3)));
  for (int32_t i = 0; i < 3; ++i)
    EXPECT_EQ(static_cast<GeContainer*>(W(windows[size_t(i)]))->GetSlotIndex(),
              GeBagInfoData::ToSlot(AxSKGMGoodsMgr::E_BAG_TYPE_SKGM_GOODS, i));
  SetTestMainPlayerId(0);
  EXPECT_FALSE(Mgr().BagInit(Ids(3))) << "no container";
  EXPECT_FALSE(Mgr().Refresh());
}

TEST_F(SKGMGoodsBagTest, AWindowThatGoesIsSkipped) {
  ASSERT_TRUE(Mgr().BagInit(Ids(3)));
  // The window dies after binding, so the group must drop the container at index 1 yet still track
  // the item in that slot.
  M()->DestroyWindow(W(windows[1]));
  Put(0x34, 1);
  EXPECT_TRUE(Mgr().Refresh());
  EXPECT_EQ(Mgr().GetSlotGroup().GetContainer(1), nullptr);
  EXPECT_EQ(Mgr().GetSlotGroup().GetSlotItem(1), 0x34u);
}

TEST_F(SKGMGoodsBagTest, TheFirstRefreshIsSilentLaterChangesSoundAndAVanishedItemDoesNot) {
  Put(0x31, 0);
  ASSERT_TRUE(Mgr().BagInit(Ids(3)));
  EXPECT_TRUE(GoodsSounds().empty()) << "the first refresh";
  // Update has not run yet, so this event comes from the refresh inside BagInit.
  EXPECT_EQ(Changes(), 1u) << "the marks of the first refresh";
  Mgr().Update(0.0f);
  EXPECT_EQ(Changes(), 1u) << "nothing changed";

  ZQItem* moved = Put(0x32, 2);
  Mgr().Update(0.0f);
  EXPECT_EQ(GoodsSounds(), std::vector<std::string>{"snd50"});
  EXPECT_EQ(Changes(), 2u);
  // The slot is changed first and the item set again, so the bag files it anew. As the item still
  // exists, its sound can be read once more.
  moved->SetSlot(30);  // out of the goods bag, still held
  bag->SetItem(moved);
  Mgr().Update(0.0f);
  EXPECT_EQ(GoodsSounds(), (std::vector<std::string>{"snd50", "snd50"})) << "the removed item's sound";
  EXPECT_EQ(Changes(), 3u);
  bag->ClearSlot(GeBagInfoData::ToSlot(AxSKGMGoodsMgr::E_BAG_TYPE_SKGM_GOODS, 0));  // the item goes too
  Mgr().Update(0.0f);
  EXPECT_EQ(GoodsSounds().size(), 2u) << "the item is gone: no sound";
  EXPECT_EQ(Mgr().GetSlotGroup().GetSlotItem(0), 0u);
  EXPECT_EQ(Changes(), 4u);
}

TEST_F(SKGMGoodsBagTest, ALevelChangeRefreshesWithoutAContainerChange) {
  // SetUp entered the world before the observables existed, so the manager leaves and enters again
  // to start observing.
  Mgr().OnLeaveWorld();
  AxObservableManager::Get().CreateObservables();
  // A destructor does the release, so a failed ASSERT that returns early still runs it.
  struct Release {
    ~Release() { AxObservableManager::Get().ReleaseObservables(); }
  } release;
  Mgr().OnEnterWorld();
  Put(0x35, 2);
  ASSERT_TRUE(Mgr().BagInit(Ids(3)));
  ASSERT_TRUE(Mgr().IsObserving());
  Mgr().Update(0.0f);
  Put(0x33, 1);
  AxObservableProxy levels(AxSKGMGoodsMgr::kLevelObservable);
  // No Update follows the Put of 0x33, so only this notification can bring the item into the
  // group.
  levels.NotifyNow();
  EXPECT_EQ(Mgr().GetSlotGroup().GetSlotItem(1), 0x33u);
  EXPECT_EQ(GoodsSounds(), std::vector<std::string>{"snd51"});
  // TearDown leaves the world again, so OnLeaveWorld must bear a second call in a row.
  Mgr().OnLeaveWorld();
  EXPECT_FALSE(Mgr().IsObserving());
}
}  // namespace
