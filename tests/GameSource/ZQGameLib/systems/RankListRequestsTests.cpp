// The rank boards by tab and column: page and key requests byte for byte, columns without board,
// the board search, and the own ranks and family key the key answers leave.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "GameSource/ZQGameLib/systems/AxRankListSystem.h"
#include "tests/support/RecordingNetSystem.h"
#include "zqproto.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The record as the server reads it: its first `size` bytes, the unpacking's room past them zero.
Bytes Record(const Bytes& body, size_t size) {
  for (size_t i = size; i < body.size(); ++i)
    if (body[i] != 0) return body;
  return Bytes(body.begin(), body.begin() + std::min(size, body.size()));
}

class RankListRequests : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(net.ok());
    ranks.Clear();
  }
  void TearDown() override { ranks.Clear(); }
  // A key answer of a board with its tag.
  void Answer(uint32_t board, uint64_t key, int32_t index, int32_t total, uint8_t tag, bool* matched = nullptr) {
    RANKING_KEY_RSP answer{};
    answer.type = board, answer.key = key, answer.index = index, answer.total = total;
    answer.cbdata[0] = tag;
    const bool m = ranks.OnKeyAnswer(&answer, sizeof answer);
    if (matched) *matched = m;
  }

  RecordingNetSystem net;
  AxRankListSystem& ranks = AxRankListSystem::Instance();
};

TEST_F(RankListRequests, ColumnsTurnIntoBoardsAndTheirRequests) {
  // Page requests: the column's board, the start index, 14 rows.
  const struct {
    uint32_t tab;
    int32_t column;
    int32_t board;  // -1: nothing is sent
  } columns[] = {{0, 0, 0},  {0, 1, -1}, {0, 5, -1}, {0, 6, -1}, {1, 0, 13}, {1, 7, 6},  {1, 8, -1}, {2, 0, 5},
                 {2, 1, -1}, {3, 0, 18}, {3, 4, 14}, {4, 0, 4},  {4, 3, 1},  {5, 0, 19}, {6, 0, -1}, {1, -1, -1}};
  for (const auto& c : columns) {
    SCOPED_TRACE(testing::Message() << "tab " << c.tab << " column " << c.column);
    net.Clear();
    ranks.RequestPage(c.tab, c.column, 28);
    ranks.RequestRankByKey(c.tab, c.column, 0x1122334455667788ull);
    const auto sent = net.Sent();
    if (c.board < 0) {
      EXPECT_TRUE(sent.empty());
      EXPECT_EQ(ranks.GetSelfRank(c.tab, c.column), 0);
      EXPECT_EQ(ranks.GetTotal(c.tab, c.column), 0);
      continue;
    }
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].id, 14500);
    EXPECT_EQ(Record(sent[0].body, 12), (Bytes{uint8_t(c.board), 0, 0, 0, 28, 0, 0, 0, 14, 0, 0, 0}));
    EXPECT_EQ(sent[1].id, 14525);
    Bytes key(268, 0);
    key[0] = uint8_t(c.board);
    const uint8_t id[] = {0x88, 0x77, 0x66, 0x55, 0x44, 0x33, 0x22, 0x11};
    std::memcpy(&key[4], id, 8);  // tag 0 at byte 12: an own-rank query
    EXPECT_EQ(Record(sent[1].body, 268), key);
    int32_t tab = 0, column = 0;
    AxRankListSystem::FindBoard(c.board, tab, column);
    EXPECT_EQ(AxRankListSystem::BoardOf(uint32_t(tab), column), c.board) << "the first column of the board";
  }
  int32_t tab = 7, column = 7;
  AxRankListSystem::FindBoard(0, tab, column);
  EXPECT_EQ(tab * 10 + column, 0);
  AxRankListSystem::FindBoard(20, tab, column);
  EXPECT_EQ(tab, -1);
  EXPECT_EQ(column, -1);
  AxRankListSystem::FindBoard(-1, tab, column);
  EXPECT_EQ(tab, -1);

  // Without the network nothing goes and nothing breaks.
  NetSystem* present = GetNetSystem();
  SetNetSystem(nullptr);
  ranks.RequestPage(0, 0, 0);
  ranks.RequestRankByKey(0, 0, 1);
  ranks.RequestFamilyRank(9);
  SetNetSystem(present);
  EXPECT_TRUE(net.Sent().empty());
  EXPECT_EQ(ranks.GetFamilyKey(), 0u);
}

TEST_F(RankListRequests, KeyAnswersFillTheOwnRanksAndMatchTheFamilyKey) {
  // The family request: board 5, tag 1; its key is kept only once it went out.
  ranks.RequestFamilyRank(0xABCD);
  ASSERT_EQ(net.Sent().size(), 1u);
  const Bytes body = net.Sent()[0].body;
  EXPECT_EQ(Bytes(body.begin(), body.begin() + 13), (Bytes{5, 0, 0, 0, 0xCD, 0xAB, 0, 0, 0, 0, 0, 0, 1}));
  EXPECT_EQ(ranks.GetFamilyKey(), 0xABCDu);
  net.SetConnected(false);
  ranks.RequestFamilyRank(0x9999);
  EXPECT_EQ(ranks.GetFamilyKey(), 0xABCDu) << "not sent: the old key stays";

  // Own-rank answers land on their board, read through any column that shows it.
  Answer(13, 1, 7, 300, AxRankListSystem::kOwnRankTag);
  EXPECT_EQ(ranks.GetSelfRank(1, 0), 7);
  EXPECT_EQ(ranks.GetTotal(1, 0), 300);
  Answer(20, 1, 9, 9, AxRankListSystem::kOwnRankTag);  // no board 20: nothing stored
  Answer(0, 1, 3, 40, 2);                              // an unknown tag does nothing
  EXPECT_EQ(ranks.GetSelfRank(0, 0), 0);
  // Family answers match the kept key on the family board only, and store nothing.
  bool matched = false;
  Answer(5, 0xABCD, 2, 50, AxRankListSystem::kFamilyRankTag, &matched);
  EXPECT_TRUE(matched);
  Answer(5, 0x9999, 2, 50, AxRankListSystem::kFamilyRankTag, &matched);
  EXPECT_FALSE(matched);
  Answer(4, 0xABCD, 2, 50, AxRankListSystem::kFamilyRankTag, &matched);
  EXPECT_FALSE(matched);
  EXPECT_EQ(ranks.GetTotal(2, 0), 0);
  // A short answer reads as zero-filled: board 0, tag 0.
  const uint8_t cut[] = {0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 0, 0, 0};
  ranks.OnKeyAnswer(cut, sizeof cut);
  EXPECT_EQ(ranks.GetSelfRank(0, 0), 4);
  EXPECT_EQ(ranks.GetTotal(0, 0), 0);
}

}  // namespace
