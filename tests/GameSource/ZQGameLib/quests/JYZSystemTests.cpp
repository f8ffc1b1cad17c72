// The JYZ battlefield's money reward over tables 180-182 written in memory: the point band and its
// flag, the rank's percentile band, the player's level rates, the two rewards by money type.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "GameSource/ZQGameLib/items/AxTipsServices.h"
#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "GameSource/ZQGameLib/quests/AxJYZSystem.h"
#include "GameSource/ZQGameLib/tables/AxRankedModeTables.h"
#include "GameSource/ZQGameLib/tables/GeBaseInfoData.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "tests/GameSource/ZQGameLib/tables/StoredTables.h"

namespace {

using tabletest::StoredTables;
// The player whose record SetUp creates at level 30. The id one above it has no record, which the
// fallback case later relies on.
constexpr uint64_t kJyzSelf = 0x0000000100000B01ull;

class JYZRewardTest : public ::testing::Test {
protected:
  void SetUp() override {
    auto bands = StoredTables::Writer<AxJYZPointTable>();
    for (const auto& [low, high, title, flag] : std::vector<std::tuple<int, int, const char*, int>>{
             {0, 99, "新兵", 0}, {100, 999, "勇士", 1}}) {
      const size_t r = bands.AddRecord();
      // The record holds the low bound, the high bound, the title and the reward flag at offsets
      // 0, 4, 8 and 12.
      bands.PutI32(r, 0, low), bands.PutI32(r, 4, high), bands.PutText(r, 8, title), bands.PutI32(r, 12, flag);
    }
    tables.Load<AxJYZPointTable>(bands);
    auto money = StoredTables::Writer<AxJYZMoneyTable>();
    // Each row is a percentile band followed by two pairs of money type and amount. The first pays
    // 1000 of type 0 and 500 of type 1; the second pays 100 of type 0, and its type 7 adds no
    // text.
    for (const auto& row : std::vector<std::vector<int32_t>>{{0, 10, 0, 1000, 1, 500}, {10, 100, 0, 100, 7, 999}}) {
      const size_t r = money.AddRecord();
      for (size_t i = 0; i < row.size(); ++i) money.PutI32(r, uint32_t(4 * i), row[i]);
    }
    tables.Load<AxJYZMoneyTable>(money);
    auto rates = StoredTables::Writer<AxJYZRateTable>();
    // Columns are level, rate for type 0 and rate for type 1. At level 30 the first money row
    // gives 1000 * 0.25 = 250 and 500 * 2 = 1000.
    for (const auto& [level, coin, ticket] : std::vector<std::tuple<int, float, float>>{{1, 1.5f, 0.5f}, {30, 0.25f, 2.0f}}) {
      const size_t r = rates.AddRecord();
      rates.PutI32(r, 0, level), rates.PutF32(r, 4, coin), rates.PutF32(r, 8, ticket);
    }
    tables.Load<AxJYZRateTable>(rates);
    SetMainPlayerIdSource([] { return kJyzSelf; });
    GetOrCreateBaseInfoData(kJyzSelf)->SetLevel(30);
  }
  void TearDown() override {
    RemoveEntityData(kJyzSelf);
    SetMainPlayerIdSource(nullptr);
    GetJYZSystem()->OnLeaveWorld();
  }
  // Sets the number of ranked players that the rank is measured against, with the other fields
  // zeroed. With 20, rank 1 is 5%, rank 10 is 50% and rank 30 is 150%, past the last band.
  void SetTotal(uint32_t total) {
    auto info = std::make_unique<EGR_POINT_INFO>();
    *info = EGR_POINT_INFO{};
    info->history_actor_num = total;
    GetJYZSystem()->OnEgrRankInfo(*info);
  }
  StoredTables tables;
};

TEST_F(JYZRewardTest, TheRanksPercentileAndThePlayersLevelRatesMakeTheReward) {
  const std::string coins250 = AxFormatMoneyText(250, 0, false, false, false);
  const std::string tickets1000 = AxFormatMoneyText(1000, 1, false, false, false);
  struct Case {
    const char* what;
    uint32_t total;
    int32_t rank, points;
    std::string text;
  } cases[] = {
      {"5%: both rewards at level 30's rates", 20, 1, 200, coins250 + "<br>" + tickets1000},
      {"50%: coins only (the other reward's type 7 is skipped)", 20, 10, 200, AxFormatMoneyText(25, 0, false, false, false)},
      {"a band without the reward flag", 20, 1, 50, ""},
      {"points in no band", 20, 1, 5000, ""},
      {"rank 0", 20, 0, 200, ""},
      {"total 0", 0, 1, 200, ""},
      {"a percentile in no band", 20, 30, 200, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetTotal(c.total);
    EXPECT_EQ(GetJYZSystem()->GetSelfMoneyReward(c.rank, c.points), c.text);
  }
  // Without the player's record the rates of level 1; without the level's rates nothing.
  SetTotal(20);
  // No record exists for this id, so the rates of level 1 apply: 1000 * 1.5 = 1500 and 500 * 0.5 =
  // 250.
  SetMainPlayerIdSource([] { return kJyzSelf + 1; });
  EXPECT_EQ(GetJYZSystem()->GetSelfMoneyReward(1, 200),
            AxFormatMoneyText(1500, 0, false, false, false) + "<br>" + AxFormatMoneyText(250, 1, false, false, false));
  SetMainPlayerIdSource([] { return kJyzSelf; });
  // Rates are matched by exact level. Level 31 does not fall back to the row of level 30, so the
  // reward text is empty.
  GetOrCreateBaseInfoData(kJyzSelf)->SetLevel(31);
  EXPECT_EQ(GetJYZSystem()->GetSelfMoneyReward(1, 200), "");
  // 150 lies in the band 100 to 999, while -1 is below the lowest band and has no title.
  EXPECT_EQ(GetJYZSystem()->GetPointName(150), "勇士");
  EXPECT_EQ(GetJYZSystem()->GetPointName(-1), "");
}

}  // namespace
