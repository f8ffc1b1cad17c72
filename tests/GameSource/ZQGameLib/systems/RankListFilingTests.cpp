// Page answers filed into pages of 14 (aligned and unaligned starts, sizes past the slots or the
// body, boards without a kind), the own-place and family answers with their events, the kind
// and sub-list requests, and the clearing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/systems/AxRankListSystem.h"
#include "net/NetMsgBody.h"
#include "tests/support/RecordingNetSystem.h"
#include "tests/support/RecordingScriptModule.h"
#include "tests/support/TestMainPlayerId.h"
#include "zqproto.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A RANKING_DATA_RSP whose slot i is a tower row of player 1000 + i named "p<i>".
Bytes TowerAnswer(uint32_t board, uint32_t start, uint32_t size, int32_t ret = 0) {
  // Value-initialised, so every text field ends in a zero and any byte a slot's row does not cover
  // is zero.
  RANKING_DATA_RSP answer{};
  answer.ret = ret;
  answer.type = board;
  answer.total_size = 500;
  answer.start_index = start;
  answer.size = size;
  // All slots are filled whatever `size` says, so a row filed past the stated size would carry a
  // real player id and be noticed instead of looking like an empty row.
  for (size_t i = 0; i < AxRankListSystem::kAnswerSlots; ++i) {
    TTT_RANKING_DATA row{};
    row.actor_rid = 1000 + i;
    std::snprintf(row.actor_name, sizeof row.actor_name, "p%zu", i);
    row.actor_level = uint32_t(40 + i);
    std::memcpy(row.family_name, "family", 6);
    row.last_level = uint32_t(i % 7);
    // Rows sit kSlotBytes apart, not sizeof row apart; the copy writes the row at the front of its
    // slot.
    std::memcpy(answer.slots + i * AxRankListSystem::kSlotBytes, &row, sizeof row);
  }
  const uint8_t* p = reinterpret_cast<const uint8_t*>(&answer);
  return Bytes(p, p + sizeof answer);
}

// The request as the server reads it: its first `size` bytes, the unpacking's room past them zero.
Bytes Request(const Bytes& body, size_t size) {
  // A non-zero byte past `size` hands back the whole body, so the caller's comparison fails on
  // length and prints the stray bytes. With only zeros there the tail is cut off and the
  // comparison sees the record alone.
  for (size_t i = size; i < body.size(); ++i)
    if (body[i] != 0) return body;
  // The min keeps a body shorter than `size` from being read past its end; it comes back as it is
  // and compares unequal.
  return Bytes(body.begin(), body.begin() + std::min(size, body.size()));
}

// The rank system is a singleton, so its pages, places and family key outlive a test. The fixture
// clears them on both sides, while the two recorders are built anew for each test.
class RankListFiling : public ::testing::Test {
protected:
  void SetUp() override {
    // A fatal failure here keeps the test body from running without its recording network.
    ASSERT_TRUE(net.ok());
    ranks.ClearAllRankData();
  }
  void TearDown() override {
    ranks.ClearAllRankData();
    // The player id is global too; the request test sets it, and it must not leak into other
    // tests.
    SetTestMainPlayerId(0);
  }
  void File(const Bytes& body) { ranks.OnRankData(NetMsgBody(body.data(), int(body.size()))); }
  // Hands over a key answer whose first cbdata byte is the tag that picks between an own place and
  // a family place. Everything not passed in stays zero.
  void KeyAnswer(uint32_t board, uint64_t key, int32_t index, int32_t total, uint8_t tag) {
    RANKING_KEY_RSP answer{};
    answer.type = board, answer.key = key, answer.index = index, answer.total = total;
    answer.cbdata[0] = tag;
    ranks.OnKeyAnswer(&answer, sizeof answer);
  }
  std::vector<LuaRecorder::Call> Events(const char* name) const { return scripts.Events(name); }

  RecordingNetSystem net;
  RecordingScriptModule scripts{{"FireEvent"}};
  AxRankListSystem& ranks = AxRankListSystem::Instance();
};

TEST_F(RankListFiling, AnswersFillTheRanksAfterTheirStartFromSlotZero) {
  // Start 7 with size 14 fills ranks 8 to 21, which lie on two pages, yet one event is expected
  // and it names page 0. Size 120 files only the 100 slots there are, and size 0 files nothing but
  // still fires.
  const struct {
    uint32_t start, size;
    uint32_t filed;  // ranks start + 1 .. start + filed come from slots 0 .. filed - 1
    // The page of the first rank, start / 14 rounded down: 95 / 14 gives 6, although the rows run
    // on into later pages.
    int32_t page;    // of the event
  } cases[] = {{0, 14, 14, 0}, {14, 6, 6, 1}, {7, 14, 14, 0}, {0, 120, 100, 0}, {28, 0, 0, 2}, {95, 20, 20, 6}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "start " << c.start << " size " << c.size);
    // Rows of the case before would otherwise remain and break the check that all other ranks are
    // empty.
    ranks.ClearAllRankData();
    scripts.Recorder().Clear();
    File(TowerAnswer(RANKING_BOARD_TTT, c.start, c.size));
    // Runs past the highest rank any case files (index 114, from start 95 and size 20), so rows
    // spilling over the end are seen.
    for (int32_t index = 0; index < 130; ++index) {
      const AxTTTRankData& row = ranks.GetTTTRankData(0, index);
      if (uint32_t(index) >= c.start && uint32_t(index) < c.start + c.filed) {
        const uint32_t slot = uint32_t(index) - c.start;
        EXPECT_EQ(row.iNo, index + 1) << index;
        // The id tells which slot the row came from: with start 7, index 9 must hold player 1002
        // from slot 2, not 1009.
        EXPECT_EQ(row.ullPlayerId.ToValue(), 1000u + slot) << index;
        EXPECT_EQ(row.sName, "p" + std::to_string(slot));
        EXPECT_EQ(row.iLevel, int32_t(40 + slot));
        EXPECT_EQ(row.sGuildName, "family");
        EXPECT_EQ(row.iPassLevel, int32_t(slot % 7));
      } else {
        EXPECT_EQ(row.iNo, 0) << index;
        EXPECT_TRUE(row.sName.empty()) << index;
      }
    }
    const auto events = Events("RankListDataChanged");
    // Exactly one event per answer, however many pages it touches. The assertion also guards the
    // indexing below.
    ASSERT_EQ(events.size(), 1u);
    ASSERT_EQ(events[0].args.size(), 4u);
    EXPECT_EQ(events[0].args[1].number, RANK_TYPE_TTT);
    EXPECT_EQ(events[0].args[2].number, 0);
    EXPECT_EQ(events[0].args[3].number, c.page);
  }
}

TEST_F(RankListFiling, HeldPagesKeepTheirOtherRowsAndBadAnswersAreDropped) {
  File(TowerAnswer(RANKING_BOARD_TTT, 0, 14));
  // Overwrites the players 1003 and 1004 of the first answer with 1000 and 1001, so a refiled row
  // can be told from a kept one.
  File(TowerAnswer(RANKING_BOARD_TTT, 3, 2));  // ranks 4 and 5 again, from slots 0 and 1
  EXPECT_EQ(ranks.GetTTTRankData(0, 3).ullPlayerId.ToValue(), 1000u);
  EXPECT_EQ(ranks.GetTTTRankData(0, 4).ullPlayerId.ToValue(), 1001u);
  EXPECT_EQ(ranks.GetTTTRankData(0, 5).ullPlayerId.ToValue(), 1005u) << "kept from the first answer";
  EXPECT_EQ(ranks.GetTTTRankData(0, 2).iNo, 3);

  // A body that ends after three slots files three rows, whatever its size says.
  Bytes cut = TowerAnswer(RANKING_BOARD_TTT, 28, 14);
  // The 10 extra bytes are the start of a fourth slot. An incomplete slot must not be filed, so
  // index 30 is the last one filled and 31 stays empty.
  cut.resize(AxRankListSystem::kSlotsOffset + 3 * AxRankListSystem::kSlotBytes + 10);
  File(cut);
  EXPECT_EQ(ranks.GetTTTRankData(0, 30).iNo, 31);
  EXPECT_EQ(ranks.GetTTTRankData(0, 31).iNo, 0);

  // Boards outside the table or without a kind: nothing is filed, nothing fired.
  scripts.Recorder().Clear();
  // Board 20 is the first number after the last board, 19, and 0xFFFFFFFF turns into -1 if it is
  // read as signed. Start 42 opens a page no earlier answer here has touched, so a filed row would
  // show.
  for (uint32_t board : {20u, 0xFFFFFFFFu}) File(TowerAnswer(board, 42, 14));
  EXPECT_TRUE(Events("RankListDataChanged").empty());
  EXPECT_EQ(ranks.GetTTTRankData(0, 42).iNo, 0);
  // An empty body must not be taken for a zero-filled answer of board 0, which would fire an event
  // as the size 0 case above does.
  File({});
  EXPECT_TRUE(Events("RankListDataChanged").empty());

  // Getters out of range answer the default row.
  for (const auto& [sub, index] : {std::pair{-1, 0}, {6, 0}, {0, -1}, {0, 1 << 30}, {0, INT32_MAX}})
    EXPECT_EQ(ranks.GetTTTRankData(sub, index).iNo, 0);
  // One past the end in both: mars sub-lists run from 0 to 7, and KOF has sub-list 0 alone.
  EXPECT_EQ(ranks.GetMarsRankData(8, 0).iNo, 0);
  EXPECT_EQ(ranks.GetKOFRankData(1, 0).iNo, 0);
}

TEST_F(RankListFiling, EachBoardKindFillsItsRowClass) {
  RANKING_DATA_RSP answer{};
  answer.type = RANKING_BOARD_ARES_3;  // kind 1, sub-list 5
  answer.start_index = 14;
  answer.size = 1;
  ACTOR_ARES_RANKING_DATA mars{};
  mars.actor_rid = 77;
  std::memset(mars.actor_name, 'n', sizeof mars.actor_name);  // no zero: the whole field
  mars.actor_level = 60, mars.career = 3, mars.score = 1500, mars.win_time = 9, mars.lose_time = 4;
  std::memcpy(mars.family_name, "fam", 3);
  std::memcpy(answer.slots, &mars, sizeof mars);
  const uint8_t* p = reinterpret_cast<const uint8_t*>(&answer);
  File(Bytes(p, p + sizeof answer));
  const AxMarsRankData& row = ranks.GetMarsRankData(5, 14);
  EXPECT_EQ(row.iNo, 15);
  EXPECT_EQ(row.ullPlayerId.ToValue(), 77u);
  EXPECT_EQ(row.sName, std::string(32, 'n')) << "a field without its zero is read to its width";
  EXPECT_EQ(row.sGuildName, "fam");
  EXPECT_EQ(row.iJob, 3);
  // Three fields in one check: 1500 * 100 + 9 * 10 + 4 = 150094.
  EXPECT_EQ(row.iScore * 100 + row.iWin * 10 + row.iLose, 150094);

  // Wipes the mars row from the slots. The object stays where it is, so `p` still points at its
  // bytes and is used again below.
  answer = {};
  answer.type = RANKING_BOARD_FAMILY_EXP;
  answer.size = 1;
  FAMILY_EXP_RANKING_DATA family{};
  family.family_rid = 5;
  std::memcpy(family.family_name, "house", 5);
  std::memcpy(family.family_shaika, "head", 4);
  family.family_level = 3, family.family_member = 20, family.family_exp = 900, family.ranking_change = -2;
  std::memcpy(answer.slots, &family, sizeof family);
  File(Bytes(p, p + sizeof answer));
  const AxGuildRankData& guild = ranks.GetGuildRankData(0, 0);
  EXPECT_EQ(guild.sMasterName, "head");
  EXPECT_EQ(guild.iGuildPlayerNums, 20);
  EXPECT_EQ(guild.iGuildScore, 900);
  EXPECT_EQ(guild.iChange, -2);

  answer = {};
  answer.type = RANKING_BOARD_KOF;
  answer.size = 1;
  FAMILY_KOF_RANKING_DATA kof{};
  std::memcpy(kof.shaikh_name, "king", 4);
  kof.win_time = 2, kof.lose_time = 1, kof.score = 33;
  std::memcpy(answer.slots, &kof, sizeof kof);
  File(Bytes(p, p + sizeof answer));
  EXPECT_EQ(ranks.GetKOFRankData(0, 0).sMasterName, "king");
  EXPECT_EQ(ranks.GetKOFRankData(0, 0).iKOFScore, 33);
  // Only the board changes; slot 0 still holds the KOF row, so the same bytes are now filed as
  // another kind.
  answer.type = RANKING_BOARD_FFT_1;  // kind 4, sub-list 3
  File(Bytes(p, p + sizeof answer));
  EXPECT_EQ(ranks.GetStrongHoldMatchRankData(3, 0).iGuildScore, 33);
  answer.type = RANKING_BOARD_FAMILY_ARES1;  // kind 3, sub-list 4: score at +68
  File(Bytes(p, p + sizeof answer));
  // The 2 is the win_time written above, not the score of 33: this kind reads the same bytes by
  // its own layout.
  EXPECT_EQ(ranks.GetMarsGuildRankData(4, 0).iGuildScore, 2);
}

TEST_F(RankListFiling, OwnAndFamilyPlacesFireTheirEvents) {
  KeyAnswer(RANKING_BOARD_TTT, 1, 3, 20, AxRankListSystem::kOwnRankTag);
  EXPECT_EQ(ranks.GetMyRank(RANK_TYPE_TTT, 0), 3);
  EXPECT_EQ(ranks.GetRankCount(RANK_TYPE_TTT, 0), 20);
  ASSERT_EQ(Events("RankListSelfInfoChanged").size(), 1u);
  EXPECT_EQ(Events("RankListSelfInfoChanged")[0].args.at(1).number, RANK_TYPE_TTT);
  // Board and sub-list numbers differ: this board is sub-list 7 of the mars type, and both the
  // stored place and the event use the sub-list.
  KeyAnswer(RANKING_BOARD_ARES_1, 1, 8, 90, AxRankListSystem::kOwnRankTag);
  EXPECT_EQ(ranks.GetMyRank(RANK_TYPE_MARS, 7), 8);
  EXPECT_EQ(Events("RankListSelfInfoChanged").back().args.at(2).number, 7);

  // The family answer needs the remembered key on the family board.
  ranks.RequestFamilyRank(0xF00D);
  // Right board and tag but another key, so the answer belongs to no remembered request and fires
  // nothing.
  KeyAnswer(RANKING_BOARD_FAMILY_EXP, 0xBEEF, 4, 10, AxRankListSystem::kFamilyRankTag);
  EXPECT_TRUE(Events("RankListFamilyRankChanged").empty());
  KeyAnswer(RANKING_BOARD_FAMILY_EXP, 0xF00D, 4, 10, AxRankListSystem::kFamilyRankTag);
  ASSERT_EQ(Events("RankListFamilyRankChanged").size(), 1u);
  EXPECT_EQ(Events("RankListFamilyRankChanged")[0].args.at(1).number, 4);
  // The two events are those of the tower and mars answers above.
  EXPECT_EQ(Events("RankListSelfInfoChanged").size(), 2u) << "a family answer stores no place";

  // Clearing forgets pages, places and the key.
  File(TowerAnswer(RANKING_BOARD_TTT, 0, 14));
  ranks.ClearAllRankData();
  EXPECT_EQ(ranks.GetFamilyKey(), 0u);
  // Types with fewer sub-lists than mars are asked past their end as well and must answer 0 there
  // too.
  for (int32_t type = 0; type < RANK_TYPE_END; ++type)
    for (int32_t sub = 0; sub < RANK_MARS_MAX; ++sub) {
      EXPECT_EQ(ranks.GetMyRank(type, sub), 0);
      EXPECT_EQ(ranks.GetRankCount(type, sub), 0);
    }
  EXPECT_EQ(ranks.GetTTTRankData(0, 0).iNo, 0);
  EXPECT_EQ(ranks.GetMarsRankData(7, 7).iNo, 0);
}

TEST_F(RankListFiling, KindRequestsGoToTheirBoards) {
  // Eight different bytes, so a wrong byte order or a cut-off half of the id shows in the key
  // request. It has to be set before ReqMyRank, which is given no id of its own.
  SetTestMainPlayerId(0x0102030405060708ull);
  // Mars sub-lists do not follow the board numbers: 0 goes to board 13 and 7 to board 6. The -1
  // cases are one past the end or negative, for type and sub-list.
  const struct {
    int32_t type, sub;
    int32_t board;  // -1: nothing is sent
  } cases[] = {{RANK_TYPE_TTT, 0, 0}, {RANK_TYPE_TTT, 1, -1}, {RANK_TYPE_MARS, 0, 13}, {RANK_TYPE_MARS, 7, 6},
               {RANK_TYPE_MARS, 8, -1}, {RANK_TYPE_KOF, 0, 19}, {6, 0, -1}, {-1, 0, -1}, {RANK_TYPE_MATCH, -1, -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.type << " sub-list " << c.sub);
    // Drops the messages of the case before, so the count of two holds for this case alone.
    net.Clear();
    ranks.ReqRankData(c.type, c.sub, 14);
    ranks.ReqMyRank(c.type, c.sub);
    const auto sent = net.Sent();
    if (c.board < 0) {
      EXPECT_TRUE(sent.empty());
      continue;
    }
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].id, RANKING_MSGID_RANKING_DATA_REQ);
    // Three little-endian 32-bit numbers: the board, the start index 14 passed above, and a page
    // of 14 rows.
    EXPECT_EQ(Request(sent[0].body, 12), (Bytes{uint8_t(c.board), 0, 0, 0, 14, 0, 0, 0, 14, 0, 0, 0}));
    EXPECT_EQ(sent[1].id, RANKING_MSGID_RANKING_KEY_REQ);
    // Board in bytes 0 to 3, player id in 4 to 11, zeros from there on, which makes the tag at
    // byte 12 zero.
    Bytes key(268, 0);
    key[0] = uint8_t(c.board);
    // Lowest byte first: key[4] is 8 and key[11] is 1.
    for (int i = 0; i < 8; ++i) key[4 + size_t(i)] = uint8_t(8 - i);
    EXPECT_EQ(Request(sent[1].body, 268), key);
  }
}

}  // namespace
