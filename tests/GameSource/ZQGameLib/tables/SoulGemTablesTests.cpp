// Soul-gem tables: keyed values with their miss values, 64-bit practice experience lying
// 4-byte aligned in the file, merge steps of the first record of a goods key and slot levels.
#include <gtest/gtest.h>

#include <vector>

#include "tests/GameSource/ZQGameLib/tables/NumberedTableFiles.h"

using tabletest::LoadNumberedAs;
using tabletest::TableScope;

TEST(AxSKGMExchangeTable, ValueOfAKeyOrMinusOne) {
  TableScope tables;
  for (bool fromFile : {true, false}) {
    SCOPED_TRACE(fromFile ? "file" : "image");
    AxSKGMExchangeTable exchange;
    std::vector<uint8_t> image;
    ASSERT_TRUE(LoadNumberedAs(fromFile, exchange, {{11, 500}, {12, 0}, {11, 600}}, image));
    EXPECT_EQ(exchange.GetValue(11), 600);  // the later record of a key
    EXPECT_EQ(exchange.GetValue(12), 0);
    EXPECT_EQ(exchange.GetValue(13), -1);
  }
  EXPECT_EQ(AxSKGMExchangeTable().GetValue(11), -1);
}

// Every record's 64-bit value sits at byte 4 of a 12-byte record: in an image in memory every
// other one is only 4-byte aligned.
template <class Table>
void ExpectWholeExperience(bool fromFile) {
  const GeTableRow& row = *FindTableRowById(Table::kTableId);
  const int64_t kValues[] = {(int64_t(1) << 32) + 5, -5, INT64_MAX, int64_t(0xFFFFFFFF), 0};
  rbin::RbinTableWriter w(row);
  for (size_t i = 0; i < std::size(kValues); ++i) {
    const size_t r = w.AddRecord();
    w.PutI32(r, 0, int32_t(i + 1));
    w.PutI64(r, 4, kValues[i]);
  }
  std::vector<uint8_t> image = w.Build(fromFile);
  Table table;
  if (fromFile) {
    tabletest::PutTable(row.file, image);
    ASSERT_TRUE(table.Load(row.file));
  } else {
    ASSERT_TRUE(table.LoadFromBuffer(image.data(), int32_t(image.size())));
  }
  for (size_t i = 0; i < std::size(kValues); ++i) EXPECT_EQ(table.GetExp(int32_t(i + 1)), kValues[i]) << i;
  EXPECT_EQ(table.GetExp(99), 0);
  EXPECT_EQ(Table().GetExp(1), 0);
}

TEST(AxSKGMPracticeGotExpTable, ExperienceAbove32BitsIsWhole) {
  TableScope tables;
  for (bool fromFile : {true, false}) {
    SCOPED_TRACE(fromFile ? "file" : "image");
    ExpectWholeExperience<AxSKGMPracticeGotExpTable>(fromFile);
    ExpectWholeExperience<AxSKGMPracticeSealExpCostTable>(fromFile);
  }
}

TEST(AxSKGMPractiExpCostAttenuationTable, SecondFieldOfAKeyOrZero) {
  TableScope tables;
  AxSKGMPractiExpCostAttenuationTable attenuation;
  std::vector<uint8_t> image;
  ASSERT_TRUE(LoadNumberedAs(false, attenuation, {{1, 80}, {2, -5}}, image));
  EXPECT_EQ(GetIntKeyRowSecondField(&attenuation, 1), 80);
  EXPECT_EQ(GetIntKeyRowSecondField(&attenuation, 2), -5);
  EXPECT_EQ(GetIntKeyRowSecondField(&attenuation, 3), 0);
  EXPECT_EQ((GetIntKeyRowSecondField<tagRES_SK_ATTENUATION, 137>(nullptr, 1)), 0);
  // The same read on another table whose second field is an integer.
  AxSKGMExchangeTable exchange;
  ASSERT_TRUE(LoadNumberedAs(false, exchange, {{4, 44}}, image));
  EXPECT_EQ(GetIntKeyRowSecondField(&exchange, 4), 44);
}

TEST(AxSKGMGoodsMergeConfigTable, FirstStepReachingTheValueOfTheFirstRecord) {
  TableScope tables;
  for (bool fromFile : {true, false}) {
    SCOPED_TRACE(fromFile ? "file" : "image");
    AxSKGMGoodsMergeConfigTable merge;
    std::vector<uint8_t> image;
    // Steps from the fifth field: thresholds 10, 20, 30, then two empty steps.
    ASSERT_TRUE(LoadNumberedAs(fromFile, merge,
                               {{5, 0, 0, 0, 10, 1, 2, 20, 3, 4, 30, 5, 6},
                                {6, 0, 0, 0, 40, 7, 8},
                                {5, 0, 0, 0, 100, 9, 9, 200, 9, 9, 300, 9, 9, 400, 9, 9, 500, 9, 9}},
                               image));
    const struct {
      int32_t key, value;
      AxSKGMMergeStep step;
    } kCases[] = {
        {5, 20, {20, 3, 4}}, {5, 31, {}},        {5, 0, {10, 1, 2}},  {5, -7, {10, 1, 2}}, {5, 11, {20, 3, 4}},
        {5, 30, {30, 5, 6}}, {5, 250, {}},       {6, 40, {40, 7, 8}}, {6, 41, {}},         {7, 0, {}},
    };
    for (const auto& c : kCases) {
      const AxSKGMMergeStep step = merge.FindStep(c.key, c.value);
      EXPECT_EQ(step, c.step) << c.key << " " << c.value << ": " << step.threshold;
    }
    // The key index keeps the later record; the steps are the first record's.
    EXPECT_EQ(merge.FindRow(5), merge.GetRecord(2));
  }
  EXPECT_EQ(AxSKGMGoodsMergeConfigTable().FindStep(5, 0), AxSKGMMergeStep{});
}

TEST(AxSKGMGoodsSlotMinLevelConfigTable, LevelOfTheFirstPairOfASlot) {
  TableScope tables;
  for (bool fromFile : {true, false}) {
    SCOPED_TRACE(fromFile ? "file" : "image");
    AxSKGMGoodsSlotMinLevelConfigTable slots;
    std::vector<uint8_t> image;
    ASSERT_TRUE(LoadNumberedAs(fromFile, slots, {{1, 9, 10}, {2, 9, 20}, {1, 8, 99}, {1, 9, 30}}, image));
    const struct {
      int32_t key, slot, level;
    } kCases[] = {{9, 1, 10}, {9, 2, 20}, {9, 3, 0}, {8, 1, 99}, {8, 2, 0}, {7, 1, 0}};
    for (const auto& c : kCases) EXPECT_EQ(slots.GetMinLevel(c.key, c.slot), c.level) << c.key << " " << c.slot;
  }
  EXPECT_EQ(AxSKGMGoodsSlotMinLevelConfigTable().GetMinLevel(9, 1), 0);
}
