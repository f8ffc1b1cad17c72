// The rank and arena answers through their handlers: negative rank codes and non-zero enter and
// refuse codes show their game texts, and the answers still reach their systems.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/handlers/NetMsgBody.h"
#include "GameSource/ZQGameLib/handlers/RankArenaHandlers.h"
#include "GameSource/ZQGameLib/systems/AxArenaSystem.h"
#include "GameSource/ZQGameLib/systems/AxRankListSystem.h"
#include "tests/GameSource/ZQGameLib/handlers/GameErrorRows.h"
#include "tests/support/RecordingScriptModule.h"
#include "tests/support/ServerClockSupport.h"
#include "zqproto.h"

namespace {

// Wraps a protocol record as a message body by its address and size, so the record has to outlive
// the handler call. The tests fill such records, call the rank and arena handlers directly, then
// read the texts from the recorded script calls and the outcome from the two systems. Those
// systems are shared by the whole process, so the fixture resets them before and after each test.
template <class Record>
NetMsgBody Body(const Record& record) {
  return NetMsgBody(&record, int(sizeof record));
}

class RankArenaHandlers : public ::testing::Test {
protected:
  void SetUp() override {
    handlertest::LoadGameErrors(tables, {{-5, GAME_ERROR_OTHER, "RANK_BUSY", 3, 0, "board busy"},
                                         {7, GAME_ERROR_OTHER, "ARES_FULL", 3, 0, "arena full"}});
    AxRankListSystem::Instance().ClearAllRankData();
    GetArenaSystem()->OnEnterWorld();
  }
  void TearDown() override {
    AxRankListSystem::Instance().ClearAllRankData();
    GetArenaSystem()->OnEnterWorld();
  }
  // Returns the texts shown since the last call and then clears the recorder, events included. An
  // event has to be checked before the next Shown, or it is lost.
  std::vector<std::string> Shown() {
    std::vector<std::string> out;
    for (const auto& c : scripts.Recorder().Calls("AxUIShowGameInfo")) out.push_back(c.args.at(0).text);
    scripts.Recorder().Clear();
    return out;
  }

  RecordingScriptModule scripts{{"AxUIShowGameInfo", "FireEvent"}};
  tabletest::StoredTables tables;
};

TEST_F(RankArenaHandlers, NegativeRankCodesShowTheirTextAndTheAnswersStillCount) {
  auto page = std::make_unique<RANKING_DATA_RSP>();
  std::memset(static_cast<void*>(page.get()), 0, sizeof *page);
  // Matches the row for -5 loaded in SetUp. Apart from this code and the size the page is all
  // zero, which is enough for one entry to be filed.
  page->ret = -5;
  page->size = 1;
  On_RANKING_MSGID_RANKING_DATA_RSP(Body(*page));
  // One error row gives two AxUIShowGameInfo calls, so the text is expected twice.
  EXPECT_EQ(Shown(), (std::vector<std::string>{"board busy", "board busy"}));
  EXPECT_EQ(AxRankListSystem::Instance().GetTTTRankData(0, 0).iNo, 1) << "filed all the same";

  RANKING_KEY_RSP key{};
  key.ret = -5, key.index = 2, key.total = 9;
  On_RANKING_MSGID_RANKING_KEY_RSP(Body(key));
  EXPECT_EQ(Shown().size(), 2u);
  EXPECT_EQ(AxRankListSystem::Instance().GetMyRank(RANK_TYPE_TTT, 0), 2);

  // A zero code comes first to show that the handler stays silent unless the code is negative.
  RANKING_COUNT_RSP count{};
  On_RANKING_MSGID_RANKING_COUNT_RSP(Body(count));
  EXPECT_TRUE(Shown().empty());
  count.ret = -5;
  On_RANKING_MSGID_RANKING_COUNT_RSP(Body(count));
  EXPECT_EQ(Shown().size(), 2u);
}

TEST_F(RankArenaHandlers, EnterAndRefuseAnswersLeaveTheSignUpAndShowOnlyTheirNonZeroCodes) {
  ServerClock clock(100);
  ARES_SELF_SIGN_INFO sign{};
  // Lies 60 past the clock's 100, so the sync puts the player into the signed state that the enter
  // answer must then end.
  sign.estimate_time = 160;
  On_ARES_MSGID_SELF_SIGN_INFO_SYNC(Body(sign));
  ASSERT_EQ(GetArenaSystem()->GetArenaSignState(), E_ARENA_SIGNED);
  ARES_ACTOR_ENTER_RSP answer{};
  On_ARES_MSGID_ACTOR_ENTER_RSP(Body(answer));
  EXPECT_TRUE(Shown().empty()) << "result 0 shows nothing";
  EXPECT_EQ(GetArenaSystem()->GetArenaSignState(), E_ARENA_UNSIGNED);
  // The same record is sent again with a code that has a row; the sign-up is already gone, so only
  // the text is checked.
  answer.result = 7;
  On_ARES_MSGID_ACTOR_ENTER_RSP(Body(answer));  // also the refuse answer's handler
  EXPECT_EQ(Shown(), (std::vector<std::string>{"arena full", "arena full"}));

  // Bodiless messages are left alone, but the enter time-out carries none.
  ARES_ACTOR_INFO_SYNC info{};
  info.level = 4;
  On_ARES_MSGID_ACTOR_INFO_SYNC(Body(info));
  // The empty body must not overwrite the level 4 that the message before it stored.
  On_ARES_MSGID_ACTOR_INFO_SYNC(NetMsgBody());
  EXPECT_EQ(GetArenaSystem()->GetArenaLevel(), 4);
  On_ARES_MSGID_ACTOR_ENTER_TIMEOUT(NetMsgBody());
  EXPECT_EQ(scripts.Events("ArenaEnterTimeOut").size(), 1u);
}

}  // namespace
