// The badge display rows (owned, missing and grouped badges over tables 211 and 212) and the loot
// roll's placeholder items.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameSource/ZQGameLib/items/AxBadgeInfoProvider.h"
#include "GameSource/ZQGameLib/items/AxGameRoll.h"
#include "GameSource/ZQGameLib/items/ZQItemManager.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "tests/GameSource/ZQGameLib/tables/StoredTables.h"
#include "tests/support/ItemProWriter.h"
#include "tests/support/RecordingReportSink.h"

namespace badgerolltest {

using Texts = std::vector<std::string>;

class BadgeListTest : public ::testing::Test {
protected:
  void SetUp() override {
    auto badges = tabletest::StoredTables::Writer<AxBadgeTable>();
    for (int id : {10, 20, 30, 12, 17}) {
      const size_t r = badges.AddRecord();
      badges.PutI32(r, 0, id);
      badges.PutText(r, 4, "B" + std::to_string(id));
      badges.PutText(r, 8, "D" + std::to_string(id));
      badges.PutText(r, 72, "P" + std::to_string(id));
      badges.PutText(r, 76, "I" + std::to_string(id));
    }
    tables.Load<AxBadgeTable>(badges);
  }
  // Groups in table order: their two texts and their ten slots.
  void LoadGroups(const std::vector<std::pair<int, std::vector<int>>>& groups) {
    auto w = tabletest::StoredTables::Writer<AxBadgeGroupTable>();
    for (const auto& [id, slots] : groups) {
      const size_t r = w.AddRecord();
      w.PutI32(r, 0, id);
      w.PutText(r, 4, "G" + std::to_string(id));
      w.PutText(r, 8, "g" + std::to_string(id) + "_off");
      for (size_t i = 0; i < slots.size() && i < 10; ++i) w.PutI32(r, uint32_t(12 + 4 * i), slots[i]);
    }
    tables.Load<AxBadgeGroupTable>(w);
  }
  tabletest::StoredTables tables;
};

TEST_F(BadgeListTest, DetailRowsAreSortedAndSkipBadgesWithoutARow) {
  EXPECT_EQ(BuildBadgeTexts({30, 10, 20, 99, 10}),
            (std::vector<StringTriple>{{"B10", "D10", "P10"}, {"B10", "D10", "P10"}, {"B20", "D20", "P20"},
                                       {"B30", "D30", "P30"}}));
  tables.Remove<AxBadgeTable>();
  EXPECT_TRUE(BuildBadgeTexts({10}).empty());
}

TEST_F(BadgeListTest, AGroupShowsItsBestOwnedBadgeOrItsOwnTexts) {
  // Group 1: slots 2 (id 12) and 7 (id 17) owned: slot 7 wins. Group 2: nothing owned. Group 3:
  // its owned badge has no row: nothing. Empty and negative slots never match.
  LoadGroups({{1, {10, 12, 0, 0, 0, 0, 17, 0, 0, 0}}, {2, {20, 30}}, {3, {0, -1, 55}}});
  const Texts owned = BuildBadgeGroupTexts({12, 17, 55, -1, 0});
  EXPECT_EQ(owned, (Texts{"B17", "I17_0", "I17_1", "G2", "g2_off", "g2_off"}));
  // Owning nothing: one missing row per group, the group's second text twice.
  EXPECT_EQ(BuildBadgeGroupTexts({}),
            (Texts{"G1", "g1_off", "g1_off", "G2", "g2_off", "g2_off", "G3", "g3_off", "g3_off"}));
  // The provider lists the groups while their table is there ...
  EXPECT_EQ(AxBadgeInfoProvider::Instance().BuildBadgeIconTexts({12, 17, 55}), owned);
  // ... and the owned badges in their order without it; without the badge table, nothing.
  tables.Remove<AxBadgeGroupTable>();
  EXPECT_TRUE(BuildBadgeGroupTexts({12}).empty());
  EXPECT_EQ(AxBadgeInfoProvider::Instance().BuildBadgeIconTexts({20, 10, 99}),
            (Texts{"B20", "I20_0", "I20_1", "B10", "I10_0", "I10_1"}));
  LoadGroups({{1, {10}}});
  tables.Remove<AxBadgeTable>();
  EXPECT_TRUE(BuildBadgeGroupTexts({10}).empty());
}

TEST(BestOwnedBadge, SlotsAreReadFromTheTenthDown) {
  tagbadge_group_config group{};
  for (int i = 0; i < 10; ++i) group.badges[i] = 100 + i;
  EXPECT_EQ(BestOwnedBadge(group, {}), 0);
  EXPECT_EQ(BestOwnedBadge(group, {101, 109, 104}), 109);
  EXPECT_EQ(BestOwnedBadge(group, {1, 2}), 0);
  group.badges[9] = 0;
  EXPECT_EQ(BestOwnedBadge(group, {0, 101}), 101);
}

ITEM_PRO RollRecord(uint64_t id) {
  NORMAL_GOODS_PRO g{};
  g.stack_count = 1;
  return ItemProWriter().TypeId(100).Guid(id).Goods(g).Record();
}

TEST(AxGameRoll, ClearingTheRollRemovesOnlyItsPlaceholders) {
  ScopedReportRecorder reports;
  AxGameRoll& roll = AxGameRoll::Instance();
  roll.ClearFakeItems();
  ZQItemManager items;
  SetItemManager(&items);
  const uint32_t kept = items.AddItem(RollRecord(1), 27)->GetHandle();
  const uint32_t first = items.AddItem(RollRecord(2), AxGameRoll::kRollItemReason)->GetHandle();
  const uint32_t second = items.AddItem(RollRecord(3), AxGameRoll::kRollItemReason)->GetHandle();
  roll.AddFakeItem(first);
  roll.AddFakeItem(second);
  roll.AddFakeItem(9999);  // already gone: passed on, ignored by the manager
  ClearFakeItemsForRoll();
  EXPECT_TRUE(roll.GetFakeItems().empty());
  EXPECT_EQ(items.Find(first), nullptr);
  EXPECT_EQ(items.Find(second), nullptr);
  EXPECT_NE(items.Find(kept), nullptr);
  EXPECT_EQ(items.GetCount(), 1u);
  // Twice: nothing more goes.
  ClearFakeItemsForRoll();
  EXPECT_EQ(items.GetCount(), 1u);
  // Outside the world the list is kept for later.
  SetItemManager(nullptr);
  roll.AddFakeItem(kept);
  roll.ClearFakeItems();
  EXPECT_EQ(roll.GetFakeItems().size(), 1u);
  SetItemManager(&items);
  roll.ClearFakeItems();
  EXPECT_EQ(items.GetCount(), 0u);
  SetItemManager(nullptr);
}

}  // namespace badgerolltest
