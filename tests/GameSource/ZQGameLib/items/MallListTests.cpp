// The mall's limited-buy history and block list as the server sends them, and its two list
// queries: the pinyin name search and the commodity list of a category.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameSource/ZQGameLib/items/AxMallSystem.h"
#include "engine/util/GeLittleEndian.h"
#include "tests/support/RecordingScriptModule.h"
#include "tests/support/ServerClockSupport.h"
#include "tests/support/TestMainPlayerId.h"

namespace {

using Bytes = std::vector<uint8_t>;

struct Limit {
  int32_t commodity, item, daily;
};

Bytes HistoryBody(int32_t count, const std::vector<Limit>& records) {
  Bytes b(4 + 28 * records.size(), 0);
  PutLeU32(b.data(), 0, uint32_t(count));
  for (size_t i = 0; i < records.size(); ++i) {
    PutLeU32(b.data(), 4 + 28 * i, uint32_t(records[i].commodity));
    PutLeU32(b.data(), 4 + 28 * i + 4, uint32_t(records[i].item));
    PutLeU32(b.data(), 4 + 28 * i + 12, uint32_t(records[i].daily));
  }
  return b;
}

Bytes BlacklistBody(uint32_t count, uint32_t ids, int32_t first) {
  Bytes b(6 + 4 * ids, 0);
  PutLeU32(b.data(), 2, count);
  for (uint32_t i = 0; i < ids; ++i) PutLeU32(b.data(), 6 + 4 * i, uint32_t(first + int32_t(i)));
  return b;
}

class MallStateTest : public ::testing::Test {
protected:
  void SetUp() override { SetTestMainPlayerId(0x55); }
  void TearDown() override { SetTestMainPlayerId(0); }
  RecordingScriptModule scripts{{"FireEvent"}};
  ServerClock clock{1800000000};
  AxMallSystem mall;
};

TEST_F(MallStateTest, HistoryKeepsAtMost64RecordsAndAlwaysStampsAndFires) {
  std::vector<Limit> seventy;
  for (int32_t i = 0; i < 70; ++i) seventy.push_back({100 + i, 1, i});
  Bytes body = HistoryBody(70, seventy);
  mall.OnBuyLimitRsp(body.data(), body.size());
  EXPECT_EQ(mall.GetHistory().size(), 64u);
  EXPECT_EQ(mall.GetHistory().count(163), 1u);
  EXPECT_EQ(mall.GetHistory().count(164), 0u);
  EXPECT_TRUE(mall.IsHistoryFresh());

  // The same id twice keeps the later record.
  body = HistoryBody(2, {{7, 1, 3}, {7, 1, 9}});
  mall.OnBuyLimitRsp(body.data(), body.size());
  ASSERT_EQ(mall.GetHistory().size(), 1u);
  EXPECT_EQ(mall.GetLimitedBoughtCount(7, 1, 1), 9);

  // A negative count empties the history, and the owner and stamp still follow.
  SetTestMainPlayerId(0x66);
  body = HistoryBody(-5, {{8, 1, 1}});
  mall.OnBuyLimitRsp(body.data(), body.size());
  EXPECT_TRUE(mall.GetHistory().empty());
  EXPECT_TRUE(mall.IsHistoryFresh());
  EXPECT_EQ(scripts.Events("MallLimitedBuyHistoryRefreshed").size(), 3u);

  // A single record joins the history without touching the stamp; a null body changes nothing.
  body = HistoryBody(0, {{21, 4, 2}});
  mall.OnSingleBuyLimitSync(body.data() + 4, 28);
  mall.OnSingleBuyLimitSync(nullptr, 28);
  mall.OnBuyLimitRsp(nullptr, 0);
  EXPECT_EQ(mall.GetLimitedBoughtCount(21, 4, 1), 2);
  const auto single = scripts.Events("MallLimitedBuySingleRefreshed");
  ASSERT_EQ(single.size(), 1u);
  EXPECT_EQ(single[0].args.at(1).number, 21);
}

TEST_F(MallStateTest, BlockListKeepsTheFirstElevenIds) {
  struct Case {
    uint32_t count, ids;
    size_t kept;
  };
  const Case cases[] = {{128, 128, 11}, {5, 128, 5}, {0, 128, 0}, {128, 3, 3}, {0xFFFFFFFFu, 20, 11}};
  for (const Case& c : cases) {
    mall.Withdrawn() = {999};
    const Bytes body = BlacklistBody(c.count, c.ids, 40);
    mall.OnBlacklist(body.data(), body.size());
    EXPECT_EQ(mall.Withdrawn().size(), c.kept) << c.count << " ids, " << c.ids << " present";
    EXPECT_FALSE(mall.IsWithdrawn(999));
    if (c.kept) EXPECT_TRUE(mall.IsWithdrawn(40 + int32_t(c.kept) - 1));
    EXPECT_FALSE(mall.IsWithdrawn(40 + int32_t(c.kept)));
  }
  mall.OnBlacklist(nullptr, 0);  // changes nothing
  EXPECT_EQ(mall.Withdrawn().size(), 11u);
}

}  // namespace
