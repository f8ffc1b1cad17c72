// The combat formulas: attribute transfer, gear score, critical attack and resist factors.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "tests/GameSource/ZQGameLib/tables/NumberedTableFiles.h"

using tabletest::LoadNumbered;
using tabletest::TableScope;

namespace {

// Pairs of attribute index and value; attributes not named are 0, so comparing whole sets also
// catches a change to any other attribute.
AxEquipAttributes FormulaAttributes(std::vector<std::pair<int, int32_t>> values) {
  AxEquipAttributes a{};
  for (const auto& [i, v] : values) a[size_t(i)] = v;
  return a;
}

}  // namespace

// Factors are in ten-thousandths. In the first case 3 points x 0.5 give 1.5, cut to 1 for
// attributes 4 and 5, and the source attribute 11 ends at 0. Adding before cutting would show in
// A[22]: 0.75 + 0.75 would make 1, but two separate cuts leave 0.
TEST(AxAttribTransferTable, TransfersThePrimaryAttributes) {
  TableScope tables;
  AxAttribTransferTable transfer;
  ASSERT_TRUE(LoadNumbered(transfer, {{5000}, {5300}, {0, 2500, 10000, 2500, 15000, 3333, 0, 3333, 0, 10000, 0, 5000}}));
  const struct {
    const char* name;
    int32_t row;
    std::vector<std::pair<int, int32_t>> before, after;
  } kCases[] = {
      {"R0 5000 x 3", 0, {{11, 3}, {4, 10}}, {{4, 11}, {5, 1}}},
      {"R0 5300 x 100 in single precision", 1, {{11, 100}}, {{4, 52}, {5, 52}}},
      {"row -1", -1, {{11, 3}, {15, 9}}, {{11, 3}, {15, 9}}},
      {"row past the end", 3, {{11, 3}}, {{11, 3}}},
      {"each target truncated on its own", 2, {{11, 3}, {12, 3}, {13, 3}, {14, 3}, {15, 3}},
       // A[22]: 0.75 -> 0, then + 0.75 -> 0; A[23]: 0.9999 -> 0, then 0.9999 -> 0
       {{2, 3}, {6, 4}, {7, 4}, {19, 3}, {20, 3}, {21, 1}}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    AxEquipAttributes a = FormulaAttributes(c.before);
    transfer.ApplyTransfer(c.row, a);
    EXPECT_EQ(a, FormulaAttributes(c.after));
  }
  EXPECT_EQ(transfer.GetRow(1), transfer.GetRecord(1));
  // Three rows were loaded, so 3 is the first index past the end.
  EXPECT_EQ(transfer.GetRow(3), nullptr);
  // In double precision 0.53 x 100 reaches 53: the pair's product is single precision.
  EXPECT_EQ(int32_t(5300 * 0.0001 * 100), 53);
}

TEST(AxGsFactorsTable, GearScoreSumsInSinglePrecision) {
  TableScope tables;
  AxGsFactorsTable factors;
  std::vector<int32_t> row(18, 0);
  // Each element fills four bytes, so element i lies at byte 4 x i. Factors such as 5000 stand for
  // 0.5.
  row[1] = 7;            // the key at byte 4
  row[2] = 10000;        // C2
  row[6] = 20000;        // C6
  row[7] = 5000;         // C7
  row[17] = 1;           // C17
  ASSERT_TRUE(LoadNumbered(factors, {row}));
  EXPECT_EQ(factors.ComputeGearScore(7, AxEquipAttributes{}), 0.0f);
  // 16777217 is 2^24 + 1, the first whole number a float cannot hold, so the last term makes the
  // rounding matter.
  const auto a = FormulaAttributes({{2, 3}, {4, 1}, {5, 2}, {6, 4}, {7, 4}, {8, 1}, {36, 16777217}});
  // 3 + 2 x 0.5 x 3 + 0.5 x 0.5 x 8 + 2 x 1, then 0.0001 x 16777217
  const float expected = float(float(3.0 + 3.0 + 2.0 + 2.0) + 0.0001 * 16777217.0);
  EXPECT_EQ(factors.ComputeGearScore(7, a), expected);
  // A key without a row scores 0 whatever the attributes are.
  EXPECT_EQ(factors.ComputeGearScore(8, a), 0.0f);
  // Sums that would overflow 32 bits are added in floating point.
  const auto huge = FormulaAttributes({{6, INT32_MAX}, {7, INT32_MAX}});
  EXPECT_FLOAT_EQ(factors.ComputeGearScore(7, huge), float(0.5 * 0.5 * 2.0 * INT32_MAX));
}

// The ratio is matched as thousandths: 0.2 looks for key 200. A ratio between keys, such as 0.25,
// finds nothing, while one above the largest key takes that key's record. Of the two records with
// key 300 this search gives the first.
TEST(AxCriticalAttackTable, FindsByRatioWithTheLargestKeyAbove) {
  TableScope tables;
  AxCriticalAttackTable critical;
  ASSERT_TRUE(LoadNumbered(critical, {{100, 1}, {300, 2}, {200, 3}, {300, 4}, {-5, 5}}));
  const struct {
    float x;
    int at;
  } kCases[] = {{0.25f, -1}, {0.3f, 1}, {5.0f, 1}, {0.2f, 2}, {0.1f, 0}, {-0.005f, 4}, {0.0f, -1},
                {std::numeric_limits<float>::quiet_NaN(), -1}, {1e30f, 1}, {-1e30f, -1}};
  for (const auto& c : kCases)
    EXPECT_EQ(critical.FindByRatio(c.x), c.at < 0 ? nullptr : critical.GetRecord(c.at)) << c.x;
  EXPECT_EQ(critical.FindRow(300), critical.GetRecord(3));  // the map keeps the later record

  AxCriticalAttackTable nonPositive;
  ASSERT_TRUE(LoadNumbered(nonPositive, {{0, 1}, {-10, 2}}));
  // 500 lies above both keys, but the fallback needs a largest key above 0. An exact match still
  // works for a negative key: -0.01 finds -10.
  EXPECT_EQ(nonPositive.FindByRatio(0.5f), nullptr);
  EXPECT_EQ(nonPositive.FindByRatio(-0.01f), nonPositive.GetRecord(1));
}

// The third value is the factor in ten-thousandths and keeps its sign; a missing key gives the
// neutral 1.
TEST(AxAttackResistDeltaEffectTable, ResistFactors) {
  TableScope tables;
  AxAttackResistDeltaEffectTable resist;
  ASSERT_TRUE(LoadNumbered(resist, {{1, 0, 12000}, {2, 0, -5000}}));
  EXPECT_EQ(resist.GetFactor(1), 1.2f);
  EXPECT_EQ(resist.GetFactor(2), -0.5f);
  EXPECT_EQ(resist.GetFactor(3), 1.0f);
}
