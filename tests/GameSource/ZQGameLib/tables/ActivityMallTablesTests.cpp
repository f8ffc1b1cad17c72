// Activity groups, the mall tables filled package by package from memory, and the per-career,
// per-level attributes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/GameSource/ZQGameLib/tables/NumberedTableFiles.h"

using tabletest::LoadNumberedAs;
using tabletest::LoadNumberedFromBuffer;
using tabletest::Messages;
using tabletest::NumberedRows;
using tabletest::TableScope;

// Each row is an id and its group. Zero and negative groups mean the record is in no group, so
// asking for them gives an empty list, as does an unknown group.
TEST(AxActivityConfigTable, GroupsAbove0ListTheirRecordsInFileOrder) {
  TableScope tables;
  for (bool fromFile : {true, false}) {
    SCOPED_TRACE(fromFile ? "file" : "image");
    AxActivityConfigTable activities;
    std::vector<uint8_t> image;
    ASSERT_TRUE(LoadNumberedAs(fromFile, activities, {{1, 3}, {2, 0}, {3, 3}, {4, -2}, {5, 4}}, image));
    using Group = AxActivityConfigTable::Group;
    // Ids 1 and 3 share group 3, so it lists records 0 and 2 in that order.
    EXPECT_EQ(activities.GetGroup(3), (Group{activities.GetRecord(0), activities.GetRecord(2)}));
    EXPECT_EQ(activities.GetGroup(4), (Group{activities.GetRecord(4)}));
    EXPECT_TRUE(activities.GetGroup(0).empty());
    EXPECT_TRUE(activities.GetGroup(-2).empty());
    EXPECT_TRUE(activities.GetGroup(99).empty());
  }
  // A table that was never loaded must answer as well.
  EXPECT_TRUE(AxActivityConfigTable().GetGroup(3).empty());
}

namespace {

// The mall system's steps for one package: empty the table, then load the package's file.
template <class Table>
bool LoadPackage(Table& table, const NumberedRows& records, std::vector<uint8_t>& package) {
  // The false result is expected here and does not count as a failed load; no message box may come
  // of it, which the caller checks later.
  EXPECT_FALSE(table.Reload());  // no file name: it only empties the table
  EXPECT_EQ(table.GetCount(), 0);
  return LoadNumberedFromBuffer(table, records, package);
}

// Returns void because the ASSERT macros leave the function with a plain return. Both mall tables
// must pass the same steps.
template <class Table>
void ExpectPackagesReplaceEachOther() {
  Table table;
  EXPECT_EQ(table.FindRecord(7), nullptr);
  std::vector<uint8_t> first, second;
  ASSERT_TRUE(LoadPackage(table, {{7, 1}, {7, 2}, {8, 3}}, first));
  // Id 7 occurs twice; the index keeps record 0 and ignores record 1.
  EXPECT_EQ(table.FindRecord(7), table.GetRecord(0));  // the first record of an id
  EXPECT_EQ(table.FindRecord(8), table.GetRecord(2));
  // Loading from memory must leave the name empty, or the next Reload would do more than empty the
  // table.
  EXPECT_EQ(table.GetFileName(), "");

  ASSERT_TRUE(LoadPackage(table, {{9, 4}}, second));
  EXPECT_EQ(table.GetCount(), 1);
  EXPECT_EQ(table.FindRecord(7), nullptr);
  EXPECT_EQ(table.FindRecord(8), nullptr);
  EXPECT_EQ(table.FindRecord(9), table.GetRecord(0));
  // A package loaded without the emptying step still replaces the whole index.
  ASSERT_TRUE(LoadNumberedFromBuffer(table, {{7, 5}}, first));
  EXPECT_EQ(table.FindRecord(9), nullptr);
  EXPECT_EQ(table.FindRecord(7), table.GetRecord(0));
  // Covers everything so far, the Reload calls that returned false included.
  EXPECT_TRUE(Messages().empty());

  // A broken package: one message box, and nothing of any package is reachable.
  std::vector<uint8_t> broken = first;
  // One byte short is enough for the load to be refused.
  broken.resize(broken.size() - 1);
  EXPECT_FALSE(table.LoadFromBuffer(broken.data(), int32_t(broken.size())));
  // Id 7 was reachable just before, so a failed load must drop the old records and their index,
  // not keep them.
  EXPECT_EQ(table.GetCount(), 0);
  EXPECT_EQ(table.FindRecord(7), nullptr);
  const auto boxes = Messages();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "RBin LoadFromBuff() Failed");

  // Records of another size than the table's are refused as well.
  rbin::RbinTableWriter w(*FindTableRowById(Table::kTableId), FindTableRowById(Table::kTableId)->recordSize - 4);
  // Writes id 7 at the start of the record, so that a wrongly accepted package would be found by
  // the lookup below.
  w.PutI32(w.AddRecord(), 0, 7);
  std::vector<uint8_t> resized = w.Build(false);
  EXPECT_FALSE(table.LoadFromBuffer(resized.data(), int32_t(resized.size())));
  EXPECT_EQ(table.FindRecord(7), nullptr);
  // The messages add up: the box of the broken package and one more for this one.
  EXPECT_EQ(Messages().size(), 2u);
}

}  // namespace

TEST(AxMallCommodityTable, EachPackageReplacesTheLast) {
  TableScope tables;
  ExpectPackagesReplaceEachOther<AxMallCommodityTable>();
}

TEST(AxMallMultiPriceTable, EachPackageReplacesTheLast) {
  TableScope tables;
  ExpectPackagesReplaceEachOther<AxMallMultiPriceTable>();
}

// The key is career * 2^32 + level with a signed level, so a negative level borrows from the
// career: (1, -1) gives 4294967295. At the lowest career, level -1 wraps round to INT64_MAX.
// Swapped pairs such as (2, 30) and (30, 2) stay apart.
TEST(AxActorAttributeTable, CareerAndLevelMakeA64BitKey) {
  const struct {
    int32_t career, level;
    int64_t key;
  } kKeys[] = {{2, 30, (int64_t(2) << 32) + 30}, {30, 2, (int64_t(30) << 32) + 2}, {0, -1, -1},
               {1, -1, (int64_t(1) << 32) - 1},   {-1, 5, -(int64_t(1) << 32) + 5}, {INT32_MIN, -1, INT64_MAX},
               {INT32_MAX, INT32_MAX, (int64_t(INT32_MAX) << 32) + INT32_MAX}};
  for (const auto& k : kKeys)
    EXPECT_EQ(AxActorAttributeTable::KeyOf(k.career, k.level), k.key) << k.career << " " << k.level;

  TableScope tables;
  for (bool fromFile : {true, false}) {
    SCOPED_TRACE(fromFile ? "file" : "image");
    AxActorAttributeTable attributes;
    std::vector<uint8_t> image;
    // Nine 4-byte numbers per record, so entries 7 and 8 lie at byte offsets 28 and 32, the two
    // that the getters read.
    std::vector<int32_t> a(9, 0), b(9, 0), c(9, 0);
    a[0] = 2, a[1] = 30, a[7] = 11, a[8] = 12;
    b[0] = 30, b[1] = 2, b[7] = 21, b[8] = 22;
    // Same career and level as `a` with other values: the first record must win, so 99 may never
    // come back.
    c[0] = 2, c[1] = 30, c[7] = 99, c[8] = 99;
    ASSERT_TRUE(LoadNumberedAs(fromFile, attributes, {a, b, c}, image));
    EXPECT_EQ(attributes.Find(2, 30), attributes.GetRecord(0));
    EXPECT_EQ(attributes.Find(30, 2), attributes.GetRecord(1));
    EXPECT_EQ(attributes.GetValueAt28(2, 30), 11);
    EXPECT_EQ(attributes.GetValueAt32(2, 30), 12);
    EXPECT_EQ(attributes.GetValueAt28(30, 2), 21);
    EXPECT_EQ(attributes.GetValueAt32(30, 2), 22);
    EXPECT_EQ(attributes.Find(2, 31), nullptr);
    // Without a record for the pair the getters answer 0.
    EXPECT_EQ(attributes.GetValueAt28(3, 30), 0);
    EXPECT_EQ(attributes.GetValueAt32(3, 30), 0);
  }
  EXPECT_EQ(AxActorAttributeTable().GetValueAt28(2, 30), 0);
}
