// The enhancement tables: rows paired with their level, part and profession limits at load,
// the limit test, the map indexes and their key folds, and the copied condition lists.
#include <gtest/gtest.h>

#include <vector>

#include "tests/GameSource/ZQGameLib/tables/NumberedTableFiles.h"

using tabletest::StoreScope;
using tabletest::TableScope;

namespace {

// Limit rows of id 1: levels 10-20 and singles 5, 0, 0, 0; only part 3 allowed; only
// profession 2 allowed.
void AddLimitTables(StoreScope& store) {
  store.Add<AxDataEnhanceLevelLimit>({{1, 10, 20, 5, 0, 0, 0}});
  std::vector<int32_t> part(19, 0);
  part[0] = 1;
  part[1 + 3] = 1;
  store.Add<AxDataEnhancePartLimit>({part});
  store.Add<AxDataEnhanceProLimit>({{1, 0, 0, 1, 0, 0, 0}});
}

}  // namespace

TEST(EnhanceLimitCheck, LevelPartAndProfessionTests) {
  TableScope tables;
  StoreScope store;
  AddLimitTables(store);
  // id, level-limit id, profession-limit id, part-limit id, key A, key B
  AxDataEnhanceAttr* attr = store.Add<AxDataEnhanceAttr>(
      {{1, 1, 1, 1, 7, 8}, {2, 99, 1, 1, 7, 8}, {3, 1, 1, 99, 7, 8}, {4, 1, 99, 1, 7, 8}});
  const auto& entries = attr->GetEntries();
  ASSERT_EQ(entries.size(), 4u);
  const struct {
    int entry;
    int32_t level, part, profession;
    bool pass;
  } kCases[] = {
      {0, 0, 3, 2, true},   {0, 5, 3, 2, true},    {0, 10, 3, 2, true},  {0, 20, 3, 2, true},
      {0, 4, 3, 2, false},  {0, 21, 3, 2, false},  {0, 15, 4, 2, false}, {0, 15, 10, 2, true},
      {0, 15, 13, 2, true}, {0, 15, -1, 2, true},  {0, 15, 20, 2, true}, {0, 15, 3, 1, false},
      {0, 15, 3, 6, true},  {0, 15, 3, -1, true},
      {1, 15, 3, 2, false},  // no level-limit row
      {2, 15, 3, 2, false},  {2, 15, 10, 2, true},  // no part-limit row: only parts without a column pass
      {3, 15, 3, 2, false},  {3, 15, 3, 6, true},   // no profession-limit row
  };
  for (const auto& c : kCases)
    EXPECT_EQ(EnhanceLimitCheck(entries[size_t(c.entry)], c.level, c.part, c.profession), c.pass)
        << c.entry << ": " << c.level << " " << c.part << " " << c.profession;

  const auto found = attr->FindEntries(15, 6, 10, 7, 8);
  ASSERT_EQ(found.size(), 3u);
  EXPECT_EQ(found[0]->row, attr->GetRecord(0));
  EXPECT_EQ(found[1]->row, attr->GetRecord(2));
  EXPECT_EQ(found[2]->row, attr->GetRecord(3));
  EXPECT_TRUE(attr->FindEntries(15, 6, 10, 7, 9).empty());
}

TEST(EnhanceLimitCheck, BuildersWithoutTheLimitTablesKeepNullRows) {
  TableScope tables;
  AxDataEnhanceAttr attr;  // no data store at all
  ASSERT_TRUE(tabletest::LoadNumbered(attr, {{1, 1, 1, 1, 7, 8}}));
  ASSERT_EQ(attr.GetEntries().size(), 1u);
  EXPECT_EQ(attr.GetEntries()[0].limits.level, nullptr);
  EXPECT_FALSE(EnhanceLimitCheck(attr.GetEntries()[0], 15, 10, 6));
  StoreScope store;  // a store without them
  ASSERT_TRUE(attr.Reload());
  EXPECT_TRUE(attr.FindEntries(15, 6, 10, 7, 8).empty());
}

TEST(AxDataEnhanceColorUpgrade, MapIndexesKeepTheFirstOfAKeyInUnsignedOrder) {
  TableScope tables;
  StoreScope store;
  AddLimitTables(store);
  auto* upgrade = store.Add<AxDataEnhanceColorUpgrade>({{5, 1, 1, 1, 50}, {5, 1, 1, 1, 51}, {-1, 1, 1, 1, 52}, {3, 99, 1, 1, 53}});
  ASSERT_NE(upgrade->Find(5), nullptr);
  EXPECT_EQ(upgrade->Find(5)->row, upgrade->GetRecord(0));
  EXPECT_EQ(upgrade->Find(-1)->row, upgrade->GetRecord(2));
  EXPECT_EQ(upgrade->Find(3)->limits.level, nullptr);
  EXPECT_EQ(upgrade->Find(4), nullptr);
  std::vector<int32_t> order;
  for (const auto& [key, entry] : upgrade->GetIndex().GetMap()) order.push_back(entry.row->field[0]);
  EXPECT_EQ(order, (std::vector<int32_t>{3, 5, -1}));
  auto* reset = store.Add<AxDataEnhanceColorReset>({{7, 1, 1, 1}});
  auto* exp = store.Add<AxDataEnhanceLevelExp>({{8, 1, 1, 1}, {8, 99, 1, 1}});
  EXPECT_NE(reset->Find(7), nullptr);
  EXPECT_NE(exp->Find(8)->limits.level, nullptr);  // the first of key 8
  auto* levelUp = store.Add<AxDataEnhanceLevelUpgrade>({{1, 1, 1, 1}, {1, 1, 1, 1}});
  EXPECT_EQ(levelUp->GetEntries().size(), 2u);  // lists keep every record
}

TEST(AxDataEnhanceEnchase, FindsByKeyAndFieldsInKeyOrder) {
  TableScope tables;
  StoreScope store;
  AddLimitTables(store);
  // field 0 key, 1 c, 3 b, 4 a; 5 level id, 6 profession id, 7 part id; 20-24 copied
  std::vector<int32_t> first(25, 0), second(25, 0);
  first = {-1, 9, 0, 3, 4, 1, 1, 1};
  first.resize(25, 0);
  second = {6, 9, 0, 3, 4, 1, 99, 1};
  second.resize(25, 0);
  for (int i = 0; i < 5; ++i) second[size_t(20 + i)] = 100 + i;
  auto* enchase = store.Add<AxDataEnhanceEnchase>({first, second});
  const AxEnchaseEntry* byFields = enchase->FindByFields(4, 3, 9);
  ASSERT_NE(byFields, nullptr);
  EXPECT_EQ(byFields->row, enchase->GetRecord(1));  // key 6 comes before the negative key
  EXPECT_EQ(byFields->values[0], 100);
  EXPECT_EQ(byFields->values[4], 104);
  EXPECT_EQ(enchase->FindByFields(4, 3, 8), nullptr);
  EXPECT_EQ(enchase->Find(-1)->row, enchase->GetRecord(0));
  EXPECT_TRUE(enchase->IsMaterialValid(-1, 15, 2, 3));
  EXPECT_FALSE(enchase->IsMaterialValid(-1, 15, 1, 3));
  EXPECT_FALSE(enchase->IsMaterialValid(6, 15, 2, 3));  // no profession-limit row
  EXPECT_TRUE(enchase->IsMaterialValid(6, 15, 6, 3));
  EXPECT_FALSE(enchase->IsMaterialValid(7, 15, 2, 3));
}

TEST(AxDataEnhanceSet, KeysBySetGroupAndFieldZeroAndNeedsBothLimits) {
  TableScope tables;
  StoreScope store;
  AddLimitTables(store);
  // field 0, level-limit id, set group, part-limit id
  auto* set = store.Add<AxDataEnhanceSet>({{1, 1, 5, 1}, {2, 99, 5, 1}, {-3, 1, 5, 1}, {4, 1, 6, 1}, {1, 1, 5, 1}, {5, 1, 5, 99}});
  EXPECT_EQ(AxDataEnhanceSet::KeyOf(5, -3), 0xFFFFFFFFFFFFFFFDull);  // a negative field 0 fills the high half
  EXPECT_EQ(AxDataEnhanceSet::KeyOf(5, 1), 0x0000000500000001ull);
  ASSERT_NE(set->Find(AxDataEnhanceSet::KeyOf(5, -3)), nullptr);
  EXPECT_EQ(set->Find(AxDataEnhanceSet::KeyOf(5, -3))->row, set->GetRecord(2));
  EXPECT_EQ(set->Find(AxDataEnhanceSet::KeyOf(5, 1))->row, set->GetRecord(0));
  EXPECT_EQ(set->Find(AxDataEnhanceSet::KeyOf(5, 2)), nullptr);  // absent level limit
  EXPECT_EQ(set->Find(AxDataEnhanceSet::KeyOf(5, 5)), nullptr);  // absent part limit
  const auto found = set->FindEntries(15, 5, 3);
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0]->row, set->GetRecord(0));
  EXPECT_EQ(found[1]->row, set->GetRecord(2));
  EXPECT_EQ(found[1]->setGroup, 5);
  EXPECT_TRUE(set->FindEntries(15, 5, 4).empty());
  EXPECT_TRUE(set->FindEntries(4, 5, 3).empty());
  EXPECT_EQ(set->FindEntries(15, 6, 3).size(), 1u);
  EXPECT_EQ(set->FindEntries(15, 6, 13).size(), 1u);  // a part without a column passes
}

TEST(AxGodUpgradeTable, FindsTheFirstEntryWithinTheThreshold) {
  TableScope tables;
  StoreScope store;
  AddLimitTables(store);
  // id, god type, god level, level-limit id, threshold, profession-limit id, part-limit id, soul
  const tabletest::NumberedRows rows = {{1, 2, 3, 1, 100, 1, 1, 500}, {2, 2, 3, 1, 50, 1, 1, 500}, {3, 2, 3, 99, 0, 1, 1, 500}};
  auto* upgrade = store.Add<AxGodUpgradeTable>(rows);
  auto* replace = store.Add<AxGodReplaceTable>(rows);
  EXPECT_EQ(upgrade->FindRecord(2, 3, 15, 60, 2, 3, 500), upgrade->GetRecord(1));
  EXPECT_EQ(upgrade->FindRecord(2, 3, 15, 100, 2, 3, 500), upgrade->GetRecord(0));
  EXPECT_EQ(upgrade->FindRecord(2, 3, 15, 40, 2, 3, 500), nullptr);  // record 3 lacks its level limit
  EXPECT_EQ(upgrade->FindRecord(2, 3, 15, 100, 2, 3, 501), nullptr);
  EXPECT_EQ(upgrade->FindRecord(2, 3, 15, 100, 1, 3, 500), nullptr);
  EXPECT_EQ(replace->FindEntry(2, 3, 15, 60, 2, 3, 500)->row, replace->GetRecord(1));
}

TEST(AxDataEnhanceColorConvert, KeysAndLinearFinds) {
  TableScope tables;
  AxDataEnhanceColorConvert convert;
  ASSERT_TRUE(tabletest::LoadNumbered(convert, {{1, 2}, {1, 2}, {0, -1}, {2, 0x10002}}));
  EXPECT_EQ(convert.Find(1, 2), convert.GetRecord(0));
  EXPECT_EQ(convert.Find(0, -1), convert.GetRecord(2));
  EXPECT_EQ(AxDataEnhanceColorConvert::KeyOf(0, -1), 0xFFFFFFFFFFFFFFFFull);
  EXPECT_EQ(convert.Find(3, 2), convert.GetRecord(3));  // field 1's high bits reach field 0's
  EXPECT_EQ(convert.Find(2, 1), nullptr);

  AxDataEnhanceLevelConvert levels;
  ASSERT_TRUE(tabletest::LoadNumbered(levels, {{1, 2, 3, 0, 0, 0, 0, 5}, {1, 2, 3, 0, 0, 0, 4, 5}, {1, 2, 3, 0, 0, 0, 6, 6}}));
  EXPECT_EQ(levels.Find(1, 2, 3), levels.GetRecord(1));
  EXPECT_EQ(levels.Find(1, 2, 4), nullptr);
}

TEST(AxTotalQualityUpgradeConditionTable, KeepsOneCopyOfEachRecord) {
  TableScope tables;
  AxTotalQualityUpgradeConditionTable quality;
  ASSERT_TRUE(tabletest::LoadNumbered(quality, {{1, 2, 3, 4, 5, 6, 7}, {8, 9, 10, 11, 12, 13, 14}}));
  ASSERT_TRUE(quality.Reload());
  ASSERT_EQ(quality.GetConditions().size(), 2u);
  EXPECT_EQ(quality.GetConditions()[1].nEquipQuality, 12);
  EXPECT_EQ(quality.GetConditions()[1].nGroupId, 14);
  AxTotalGemUpgradeConditionTable gem;
  ASSERT_TRUE(tabletest::LoadNumbered(gem, {{1, 2, 3, 4, 5, 6}}));
  EXPECT_EQ(gem.GetConditions()[0].nGemCount, 5);
}
