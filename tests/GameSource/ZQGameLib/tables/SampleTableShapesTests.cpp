// The generator's files of the ranked-mode, instance, soul-gem, mount, price, bag, activity and
// attribute tables: the sample set's load empty and every look-up misses; the benchmark set's
// hold records the look-ups find.
#include <gtest/gtest.h>

#include <list>
#include <vector>

#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "GameSource/ZQGameLib/tables/GeTableRegistry.h"
#include "tests/GameSource/ZQGameLib/tables/TableTestSupport.h"
#include "tools/rbin/SampleTables.h"

namespace {

// Tables loaded from the generator's images of one set, kept alive with their images.
class GeneratedSet {
public:
  // The flag decides both the record count, which is 0 for the sample set, and the argument given
  // to Build.
  explicit GeneratedSet(bool benchmark) : m_benchmark(benchmark) {}

  // Builds the image of C's table, loads it into a table made by C's registry row and returns it.
  // Each call adds a new image and table to the set, and the reference is good for as long as the
  // set lives. C must be registered, since the row is used without a null check.
  template <class C>
  C& Load() {
    const GeTableRow& row = *FindTableRowById(C::kTableId);
    const uint32_t count = m_benchmark ? rbin::BenchmarkRecordCount(row) : 0;
    // A list keeps its elements in place when it grows, so images and tables from earlier calls
    // are not moved by later ones.
    std::vector<uint8_t>& image = m_images.emplace_back(rbin::SampleRowWriter(row, count).Build(m_benchmark));
    // The row creates the table as a base pointer; the cast holds only if the row found by C's id
    // really creates a C.
    auto* table = static_cast<C*>(m_tables.emplace_back(row.create()).get());
    EXPECT_TRUE(table->LoadFromBuffer(image.data(), int32_t(image.size()))) << row.className;
    EXPECT_EQ(uint32_t(table->GetCount()), count) << row.className;
    return *table;
  }

private:
  bool m_benchmark;
  std::list<std::vector<uint8_t>> m_images;
  // Declared after the images, so it is destroyed before them and no table outlives the bytes it
  // was loaded from.
  std::list<std::unique_ptr<GeDataTableBase>> m_tables;
};

}  // namespace

TEST(SampleTableShapes, TheSampleSetLoadsEmptyAndEveryLookUpMisses) {
  tabletest::TableScope scope;
  GeneratedSet set(false);
  EXPECT_EQ(set.Load<AxJYZPointTable>().FindByPoints(0), nullptr);
  EXPECT_EQ(set.Load<AxJYZMoneyTable>().FindByPercent(50.0f), nullptr);
  EXPECT_EQ(set.Load<AxTTTRaceLayerInfoTable>().GetLayerByMapId(1000), 0);
  EXPECT_EQ(set.Load<AxInstanceInfoTable>().FindInstanceRow(1, 0), nullptr);
  // Starts with one entry so that the check below shows the call empties the vector even when it
  // finds nothing.
  std::vector<const tagRES_INSTANCE_CHOOSE_LEVEL*> levels(1, nullptr);
  set.Load<AxInstanceChooseLevelTable>().CollectByInstance(levels, 1);
  EXPECT_TRUE(levels.empty());
  EXPECT_EQ(set.Load<AxInstanceHWRewardTable>().FindByInstance(1), nullptr);
  // A miss is -1 here and for GetCost, while the other number look-ups give 0.
  EXPECT_EQ(set.Load<AxSKGMExchangeTable>().GetValue(1), -1);
  EXPECT_EQ(set.Load<AxSKGMPracticeGotExpTable>().GetExp(1), 0);
  EXPECT_EQ(set.Load<AxSKGMPracticeSealExpCostTable>().GetExp(1), 0);
  EXPECT_EQ(GetIntKeyRowSecondField(&set.Load<AxSKGMPractiExpCostAttenuationTable>(), 1), 0);
  EXPECT_EQ(set.Load<AxSKGMGoodsMergeConfigTable>().FindStep(1, 0), AxSKGMMergeStep{});
  EXPECT_EQ(set.Load<AxSKGMGoodsSlotMinLevelConfigTable>().GetMinLevel(1, 1), 0);
  EXPECT_EQ(set.Load<AxMountLevelupExpTable>().Find(1, 1), nullptr);
  EXPECT_EQ(set.Load<AxMountConfigTable>().GetCount(), 0);
  EXPECT_EQ(set.Load<AxSoundEventTable>().FindRow("键1"), nullptr);
  EXPECT_EQ(set.Load<AxEquipSalePriceTable>().Find(1, 0, 0, 0), nullptr);
  EXPECT_EQ(set.Load<AxBagExtTable>().Find(1, 1), nullptr);
  EXPECT_EQ(set.Load<AxEnhanceEnchasePickoffTable>().GetCost(1), -1);
  EXPECT_TRUE(set.Load<AxActivityConfigTable>().GetGroup(1).empty());
  EXPECT_EQ(set.Load<AxActorAttributeTable>().GetValueAt28(1, 1), 0);
  // Loading a table without records must not be reported as a problem.
  EXPECT_TRUE(tabletest::Messages().empty());
}

TEST(SampleTableShapes, TheBenchmarkSetAnswersItsLookUps) {
  tabletest::TableScope scope;
  GeneratedSet set(true);
  auto& points = set.Load<AxJYZPointTable>();
  // 250 lies between two rows' lower bounds and belongs to the row that starts at 200. The
  // assertion comes first because the next line dereferences the result.
  ASSERT_NE(points.FindByPoints(250), nullptr);
  EXPECT_EQ(points.FindByPoints(250)->lowestPoints, 200);
  auto& money = set.Load<AxJYZMoneyTable>();
  ASSERT_NE(money.FindByPercent(50.5f), nullptr);
  EXPECT_EQ(money.FindByPercent(0.0f), nullptr);
  EXPECT_EQ(set.Load<AxTTTRaceLayerInfoTable>().GetLayerByMapId(1004), 5);

  // Instance 2 has thresholds 10 to 50, the last for career 2.
  auto& info = set.Load<AxInstanceInfoTable>();
  ASSERT_NE(info.FindInstanceRow(2, 25), nullptr);
  // Level 25 gets the row of threshold 20. Level 0 is not treated as lying below all thresholds:
  // it gets the row of 50.
  EXPECT_EQ(info.FindInstanceRow(2, 25)->levelThreshold, 20);
  EXPECT_EQ(info.FindInstanceRow(2, 0)->levelThreshold, 50);
  EXPECT_EQ(info.FindInstanceRow(2, 0)->career, 2);
  std::vector<const tagRES_INSTANCE_CHOOSE_LEVEL*> levels;
  set.Load<AxInstanceChooseLevelTable>().CollectByInstance(levels, 2);
  EXPECT_EQ(levels.size(), 3u);
  EXPECT_NE(set.Load<AxInstanceHWRewardTable>().FindByInstance(3), nullptr);

  EXPECT_NE(set.Load<AxSKGMExchangeTable>().GetValue(1), -1);
  // The value is above 4294967295, so a reader that kept only 32 bits would fail here.
  EXPECT_EQ(set.Load<AxSKGMPracticeGotExpTable>().GetExp(5), int64_t(5000000000));
  EXPECT_EQ(set.Load<AxSKGMPracticeSealExpCostTable>().GetExp(5), int64_t(5000000000));
  EXPECT_NE(GetIntKeyRowSecondField(&set.Load<AxSKGMPractiExpCostAttenuationTable>(), 1), 0);
  // 15 is no threshold itself; the step returned is the one of threshold 20, which reaches it.
  EXPECT_EQ(set.Load<AxSKGMGoodsMergeConfigTable>().FindStep(3, 15), (AxSKGMMergeStep{20, 101, 201}));
  EXPECT_EQ(set.Load<AxSKGMGoodsSlotMinLevelConfigTable>().GetMinLevel(2, 3), 20);

  auto& mounts = set.Load<AxMountLevelupExpTable>();
  ASSERT_NE(mounts.Find(2, 7), nullptr);
  EXPECT_EQ(mounts.Find(2, 7)->experience, 700);
  EXPECT_GT(set.Load<AxMountConfigTable>().GetCount(), 0);
  EXPECT_NE(set.Load<AxSoundEventTable>().FindRow("键1"), nullptr);
  auto& prices = set.Load<AxEquipSalePriceTable>();
  ASSERT_NE(prices.Find(3, 1, 0, 4), nullptr);  // record 8 x 4 + 160 + 2
  EXPECT_EQ(prices.Find(3, 1, 0, 4), prices.GetRecord(194));
  auto& bags = set.Load<AxBagExtTable>();
  ASSERT_NE(bags.Find(2, 3), nullptr);
  EXPECT_EQ(bags.Find(2, 3)->openLevel, 20);
  EXPECT_NE(set.Load<AxEnhanceEnchasePickoffTable>().GetCost(1), -1);
  auto& activities = set.Load<AxActivityConfigTable>();
  // The formula counts the numbers below the record count that end in 3: 3 records give 0, 4 give
  // 1, 13 still give 1 and 14 give 2. It rounds correctly for a count that is no multiple of ten.
  EXPECT_EQ(activities.GetGroup(3).size(), size_t((activities.GetCount() + 6) / 10));
  EXPECT_TRUE(activities.GetGroup(0).empty());
  auto& attributes = set.Load<AxActorAttributeTable>();
  ASSERT_NE(attributes.Find(3, 40), nullptr);
  // The index fits blocks of 100 records for each first key, with both keys counted from 1: (3 -
  // 1) × 100 + (40 - 1) = 239.
  EXPECT_EQ(attributes.Find(3, 40), attributes.GetRecord(239));
  EXPECT_TRUE(tabletest::Messages().empty());
}
