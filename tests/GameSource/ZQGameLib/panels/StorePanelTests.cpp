// The warehouse panel's page titles and capacity, and the mount depot's pages, as the warehouse
// messages set them.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>

#include "GameSource/ZQGameLib/panels/AxUIPanelHorseDepot.h"
#include "GameSource/ZQGameLib/panels/AxUIPanelStore.h"
#include "tests/support/EngineMemory.h"

namespace {

// The style follows the free slots, capacity minus items: eight or more give 00, seven give 01 and
// none gives 02.
TEST(StorePanel, PageTitlesShowTheirCountsAndHowFullThePageIs) {
  const struct {
    int32_t items, capacity;
    const char* title;
    const char* style;
  } cases[] = {
      {3, 24, "       角色仓库 3/24", "V5_Bag_Tab_00"},  // 21 free
      {16, 24, "       角色仓库 16/24", "V5_Bag_Tab_00"},  // 8 free: still more than 7
      {17, 24, "       角色仓库 17/24", "V5_Bag_Tab_01"},  // 7 free
      {24, 24, "       角色仓库 24/24", "V5_Bag_Tab_02"},
      {0, 0, "       角色仓库 0/0", "V5_Bag_Tab_02"},     // no slots open: full
  };
  for (const auto& c : cases) {
    // The counts are appended to the caption as it is passed, so its leading spaces stay in the
    // title.
    EXPECT_EQ(AxUIPanelStore::PageTitle("       角色仓库", c.items, c.capacity), c.title);
    EXPECT_STREQ(AxUIPanelStore::PageStyle(c.items, c.capacity), c.style) << c.items << "/" << c.capacity;
  }
}

TEST(StorePanel, ACapacityAboveThePageChangesNothingAndTheExtensionSlotsStayWithinSix) {
  StartEngineMemory();
  AxUIPanelStore store;
  store.RefreshCapacity(36);
  EXPECT_EQ(store.GetCapacity(), 36);
  EXPECT_EQ(store.GetActorTitle(), "       角色仓库 0/36") << "no warehouse data: no items";
  // The account page keeps its own capacity: the 36 set above does not reach it.
  EXPECT_EQ(store.GetAccountTitle(), "       帐号仓库 0/32");
  // A capacity out of range is ignored, not clamped: after 113 and -1 the earlier 36 stays, while
  // 112 is still accepted.
  store.RefreshCapacity(113);
  store.RefreshCapacity(-1);
  EXPECT_EQ(store.GetCapacity(), 36);
  store.RefreshCapacity(112);
  EXPECT_EQ(store.GetCapacity(), 112);
  // Here a value out of range is clamped instead: 9 is kept as 6 and -2 as 0.
  for (const auto& [open, kept] : std::initializer_list<std::pair<int32_t, int32_t>>{{4, 4}, {9, 6}, {-2, 0}}) {
    store.OnWarehouseCapacity(open);
    EXPECT_EQ(store.GetOpenExtraSlots(), kept) << open;
  }
}

TEST(HorseDepotPanel, ANewSlotCountClampedToTheStableShowsPageOneOfItsPagesOfSix) {
  AxUIPanelHorseDepot depot;
  const struct {
    int32_t slots, kept, pages;
  } cases[] = {{0, 0, 1}, {1, 1, 1}, {6, 6, 1}, {7, 7, 2}, {13, 13, 3}, {-4, 0, 1}, {40, 15, 3}};
  // The page count is the kept slots divided by six, rounded up, and at least one: 13 slots need a
  // third page, and 40 is cut to 15, which also needs three.
  for (const auto& c : cases) {
    depot.OnRspMountWarehouse(c.slots);
    EXPECT_EQ(depot.GetSlotCount(), c.kept) << "clamped to the stable's fifteen";
    EXPECT_EQ(depot.GetPage(), 1);
    EXPECT_EQ(depot.GetPageCount(), c.pages) << c.slots;
  }
}

}  // namespace
