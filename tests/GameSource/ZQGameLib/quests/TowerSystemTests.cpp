// The tower challenge's record: results merged by level, the levels outside the record, the
// passed level and its observable, the entry counts' event, the enter request's bytes and the
// failure's price.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/quests/AxTTTSystem.h"
#include "GameSource/ZQGameLib/quests/ZQQuestInstanceManager.h"
#include "engine/modules/GeScriptModule.h"
#include "tests/support/LuaRecorder.h"
#include "tests/support/RecordingNetSystem.h"

namespace {

// The tower system starts each test from an empty record, with the observables recorded.
class TowerSystemTest : public ::testing::Test {
protected:
  // The tests feed whole records and result notices to the one tower system that GetTTTSystem
  // returns, then read back the merged entry, the levels and the notified observables. Because
  // that object outlives a test, SetUp loads an empty record and enters the world again. Most
  // tests first load a record with OnTtt and then call ApplyResult, which compares the notice with
  // the level's stored entry. The hooks found at the start are kept and put back in TearDown, with
  // only the notify hook replaced in between.
  void SetUp() override {
    previous_ = GetQuestWorldHooks();
    QuestWorldHooks hooks = previous_;
    hooks.notify = [](int32_t index) { Notified().push_back(index); };
    SetQuestWorldHooks(hooks);
    Notified().clear();
    tower_ = GetTTTSystem();
    tower_->OnTtt(ACTOR_RACE_TOWER_SYNC_INIT{});
    tower_->OnEnterWorld();
  }
  void TearDown() override { SetQuestWorldHooks(previous_); }
  static std::vector<int32_t>& Notified() {
    static std::vector<int32_t> list;
    return list;
  }

  QuestWorldHooks previous_;
  AxTTTSystem* tower_ = nullptr;
};

// Status 1 is a passed level, 2 one reached but not passed, and 0 one without a result. The boss's
// HP comes before the player's here.
struct Entry {
  uint8_t status;
  uint16_t time;
  uint8_t bossHp, actorHp;
};

// A result notice with the events that carry a time, the player's and the boss's HP.
BTP_RACE_RSP_NOTICE Notice(int32_t level, int32_t result, uint32_t time, uint32_t actorHp, uint32_t bossHp) {
  BTP_RACE_RSP_NOTICE n{};
  // The player's HP comes before the boss's in the parameters, the reverse of Entry. The count of
  // 3 covers the events filled below, so a test that adds a fourth must raise it.
  n.level = level, n.result = result, n.event_count = 3;
  n.event[0].type = AxTTTSystem::kEventTimeCost, n.event[0].data.time_cost = time;
  n.event[1].type = AxTTTSystem::kEventActorHp, n.event[1].data.actor_hp = actorHp;
  n.event[2].type = AxTTTSystem::kEventBossHp, n.event[2].data.boss_hp = bossHp;
  return n;
}

// Everything but the given level is zero. The last level is set separately and stays 0 unless
// asked for, as it need not be the level filled in.
ACTOR_RACE_TOWER_SYNC_INIT TowerWith(int32_t level, const Entry& e, uint16_t lastLevel = 0) {
  ACTOR_RACE_TOWER_SYNC_INIT t{};
  t.last_level = lastLevel;
  t.level_info[level].status = e.status;
  t.level_info[level].best_time = e.time;
  t.level_info[level].last_boss_hp = e.bossHp;
  t.level_info[level].best_actor_hp = e.actorHp;
  return t;
}

TEST_F(TowerSystemTest, ResultsReplaceALevelsEntryOnlyWhenBetter) {
  // A pass replaces a passed entry when its time is shorter, or equal with more HP left: 70 with
  // 40 HP beats 80 with 50, but 90 with 90 HP does not. A pass also replaces an entry that was
  // only reached. A failure never touches a passed level, and on an unpassed one it counts if the
  // boss is left with less: 20 replaces 30, 40 does not. The exact tie keeps the odd boss HP 7,
  // which shows that the entry was not rewritten.
  struct Case {
    const char* what;
    Entry stored;
    int32_t result;
    uint32_t time, actorHp, bossHp;
    Entry after;
  } cases[] = {
      {"a shorter time on a passed level", {1, 80, 0, 50}, 1, 70, 40, 0, {1, 70, 0, 40}},
      {"the same time with more HP", {1, 80, 0, 50}, 1, 80, 60, 0, {1, 80, 0, 60}},
      {"the same time and HP", {1, 80, 7, 50}, 1, 80, 50, 0, {1, 80, 7, 50}},
      {"a longer time with more HP", {1, 80, 0, 50}, 1, 90, 90, 0, {1, 80, 0, 50}},
      {"a pass on a level only reached", {2, 0, 30, 0}, 1, 200, 10, 0, {1, 200, 0, 10}},
      {"a first pass", {0, 0, 0, 0}, 1, 300, 20, 0, {1, 300, 0, 20}},
      {"a failure on a passed level", {1, 80, 0, 50}, 2, 10, 90, 5, {1, 80, 0, 50}},
      {"a first failure", {0, 0, 0, 0}, 2, 0, 0, 30, {2, 0, 30, 0}},
      {"a failure leaving the boss less", {2, 0, 30, 0}, 2, 0, 0, 20, {2, 0, 20, 0}},
      {"a failure leaving the boss more", {2, 0, 30, 0}, 2, 0, 0, 40, {2, 0, 30, 0}},
      {"an unknown result", {0, 0, 0, 0}, 3, 50, 50, 50, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Reloading the record for each case keeps one case's result from becoming the next one's
    // stored entry.
    tower_->OnTtt(TowerWith(12, c.stored, 12));
    tower_->ApplyResult(Notice(12, c.result, c.time, c.actorHp, c.bossHp));
    const ACBT_RACE_LEVEL_INFO& e = tower_->GetTower().level_info[12];
    EXPECT_EQ(e.status, c.after.status);
    EXPECT_EQ(e.best_time, c.after.time);
    EXPECT_EQ(e.last_boss_hp, c.after.bossHp);
    EXPECT_EQ(e.best_actor_hp, c.after.actorHp);
    EXPECT_EQ(tower_->GetChallengingLevel(), 12);
    EXPECT_EQ(tower_->WasReachedBefore(), c.stored.status != 0);
    // The previous entry keeps the state from before the merge, so the stored status is still
    // readable after a pass has overwritten it.
    EXPECT_EQ(tower_->GetPreviousEntry().status, c.stored.status);
  }
}

TEST_F(TowerSystemTest, LevelsOutsideTheRecordReadAsZeroAndTheirResultsAreIgnored) {
  // Level 199 is the highest the record takes, and the last level is set to 5 to have a value that
  // ignored results must leave alone.
  ACTOR_RACE_TOWER_SYNC_INIT t = TowerWith(199, {1, 33, 0, 44}, 5);
  t.level_info[0] = {1, 9, 99, 99, 99};  // the unused first entry: never read, never written
  tower_->OnTtt(t);
  // These are the entry below the first level, the first number past the last level, a negative
  // one and a far too large one.
  for (int32_t level : {0, 200, -1, 100000}) {
    SCOPED_TRACE(level);
    EXPECT_EQ(tower_->GetLevelBestTime(level), 0);
    EXPECT_EQ(tower_->GetLevelActorHp(level), 0);
    EXPECT_FALSE(tower_->IsHistoryChallengeLevel(level));
    const int32_t results = tower_->GetResultCount();
    // This is a pass in time 1 with full HP, which would win over a stored entry if it were
    // accepted.
    tower_->ApplyResult(Notice(level, 1, 1, 100, 0));
    EXPECT_EQ(tower_->GetResultCount(), results);
    EXPECT_EQ(tower_->GetChallengingLevel(), 5) << "the record's level";
    EXPECT_EQ(tower_->GetTower().last_level, 5);
  }
  // After the ignored result for level 0, its entry still has the values put there at the start.
  EXPECT_EQ(tower_->GetTower().level_info[0].best_time, 99);
  EXPECT_EQ(tower_->GetTower().level_info[0].best_actor_hp, 99);
  EXPECT_EQ(tower_->GetLevelBestTime(199), 33);
  EXPECT_EQ(tower_->GetLevelActorHp(199), 44);
  EXPECT_TRUE(tower_->IsHistoryChallengeLevel(199));
  // A level not passed with no HP recorded reads as full HP.
  EXPECT_EQ(tower_->GetLevelActorHp(198), 100);
}

TEST_F(TowerSystemTest, EventCountsOutsideTheArrayAreClampedAndAFailureKeepsItsPrice) {
  BTP_RACE_RSP_NOTICE n = Notice(3, 2, 0, 0, 25);
  n.event[3].type = AxTTTSystem::kEventLayerFail;
  // The price is larger than 32 bits can hold, so a narrowed value would show.
  n.event[3].data.layer_fail = {3, 2, 5000000000ll};
  // Counts 4 and 10 are used as given, 11 and 1000 are cut to the array's size, and -5 reads no
  // event at all.
  for (int32_t count : {4, 10, 11, 1000, -5}) {
    SCOPED_TRACE(count);
    tower_->OnTtt(ACTOR_RACE_TOWER_SYNC_INIT{});
    n.event_count = count;
    tower_->ApplyResult(n);
    const bool read = count >= 4;
    // With -5 the failure itself still counts, giving status 2, but the boss's HP stays 0 because
    // its event was not read.
    EXPECT_EQ(tower_->GetTower().level_info[3].last_boss_hp, read ? 25 : 0);
    EXPECT_EQ(tower_->GetTower().level_info[3].status, 2);
  }
  // Three failures against a limit of 2: no going on; without a limit going on stays allowed.
  EXPECT_FALSE(tower_->CanContinueAfterFailure());
  // The last pass of the loop read no events, so this price comes from an earlier one: neither a
  // new record nor a result without the event clears it.
  EXPECT_EQ(tower_->GetContinuePrice(), 5000000000ll);
  // The middle value is the limit, and 0 means none, so three failures no longer stop the player.
  n.event[3].data.layer_fail = {3, 0, 10};
  // The loop left the count at -5, which would hide the new event.
  n.event_count = 4;
  tower_->ApplyResult(n);
  EXPECT_TRUE(tower_->CanContinueAfterFailure());
}

TEST_F(TowerSystemTest, ThePassedLevelFollowsTheLastLevelAndTellsItsObservable) {
  tower_->OnTtt(TowerWith(12, {2, 0, 40, 0}, 12));
  EXPECT_EQ(tower_->GetSuccessChallengeLevel(), 11) << "reached, not passed: the level below";
  // The boss is left with 50, more than the stored 40, so the entry and the passed level stay and
  // nothing is announced.
  tower_->ApplyResult(Notice(12, 2, 0, 0, 50));
  EXPECT_TRUE(Notified().empty()) << "still 11";
  // The pass turns the last level itself into the passed one, from 11 to 12, and this change is
  // what notifies.
  tower_->ApplyResult(Notice(12, 1, 60, 70, 0));
  EXPECT_EQ(tower_->GetSuccessChallengeLevel(), 12);
  EXPECT_EQ(Notified(), (std::vector<int32_t>{AxTTTSystem::kSuccessLevelObservable}));
  // A first step onto level 13: the last level rises, the passed level stays 12 until it is passed.
  Notified().clear();
  tower_->ApplyResult(Notice(13, 2, 0, 0, 90));
  EXPECT_EQ(tower_->GetTower().last_level, 13);
  EXPECT_EQ(tower_->GetSuccessChallengeLevel(), 12);
  EXPECT_TRUE(Notified().empty());
  // A last level with status 0 gives 0, not the level below as a reached one would.
  tower_->OnTtt(TowerWith(12, {0, 0, 0, 0}, 12));
  EXPECT_EQ(tower_->GetSuccessChallengeLevel(), 0);
}

TEST_F(TowerSystemTest, EnterCountsAreStoredAndAnnounced) {
  GeScriptModuleLuaImpl* scripts = GeScriptModuleLuaImpl::Instance();
  // The script module must be initialised before its Lua state is handed to the recorder.
  scripts->Init(nullptr);
  LuaRecorder recorder(scripts->GetLuaState());
  ASSERT_TRUE(recorder.Install());
  ASSERT_TRUE(recorder.Define("FireEvent"));
  // In order: the goods entries and their time, the normal entries and their time, the charged
  // limit and the free limit. All six differ, so swapped fields would be noticed.
  BTP_PKG_TYPE_RACE_SYNC_ENTER_INFO_PKG counts{4, 100, 2, 200, 6, 3};
  tower_->OnEnterCounts(counts);
  EXPECT_EQ(tower_->GetGoodsEnterCount(), 4);
  EXPECT_EQ(tower_->GetNormalEnterCount(), 2);
  EXPECT_EQ(tower_->GetChargedEnterLimit(), 6);
  EXPECT_EQ(tower_->GetFreeEnterLimit(), 3);
  EXPECT_EQ(tower_->GetTower().last_goods_time, 100u);
  EXPECT_EQ(tower_->GetTower().last_normal_time, 200u);
  const auto calls = recorder.Calls("FireEvent");
  ASSERT_EQ(calls.size(), 1u);
  ASSERT_EQ(calls[0].args.size(), 1u);
  EXPECT_EQ(calls[0].args[0].text, "TTTEnterCountUpdated");
  // One update gives one script event and one observable notice.
  EXPECT_EQ(Notified(), (std::vector<int32_t>{AxTTTSystem::kEnterCountObservable}));
}

uint32_t TowerU32(const std::vector<uint8_t>& b, size_t at) {
  uint32_t v = 0;
  // A read past the end gives 0, so the size must be checked first or a short body could pass for
  // a zero field.
  if (at + 4 <= b.size()) std::memcpy(&v, b.data() + at, 4);
  return v;
}

TEST_F(TowerSystemTest, TheEnterRequestForgetsTheOpenedBoxesAndCarriesTheLevelAndTheStartType) {
  tower_->SetChallengingLevel(7);
  // Recording the current level marks the reward box of level 7 as opened, the state the request
  // must then clear.
  tower_->RecordCurrentLevel();
  ASSERT_TRUE(tower_->IsRewardBoxOpened(7));
  {
    // Without a network nothing is sent, and the boxes are forgotten all the same.
    EXPECT_FALSE(tower_->SendEnterReq(12, true));
    EXPECT_FALSE(tower_->IsRewardBoxOpened(7));
  }
  // The network is created only now, because the check above needs it to be absent.
  RecordingNetSystem net;
  ASSERT_TRUE(net.ok());
  for (const bool goods : {true, false}) {
    SCOPED_TRACE(goods);
    net.Clear();
    ASSERT_TRUE(tower_->SendEnterReq(12, goods));
    const auto sent = net.Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].id, 14601);
    const std::vector<uint8_t>& b = sent[0].body;
    // The last field read starts at 24 and ends at 28, so from here on each value read is really
    // in the body.
    ASSERT_GE(b.size(), 28u);
    EXPECT_EQ(TowerU32(b, 0), 2u) << "a race request";
    EXPECT_EQ(TowerU32(b, 4), 1u) << "to start";
    EXPECT_EQ(TowerU32(b, 8), 12u);
    EXPECT_EQ(TowerU32(b, 12), 0u) << "no NPC talked to";
    EXPECT_EQ(TowerU32(b, 16), 0u);
    // The start type is the one field that differs between the two requests: 1 when entering with
    // goods, 0 otherwise.
    EXPECT_EQ(TowerU32(b, 20), goods ? 1u : 0u);
    EXPECT_EQ(TowerU32(b, 24), 0xFFFFFFFFu) << "no NPC function";
    // Whatever follows the seven fields must be zero, so no stray bytes go out with the request.
    for (size_t i = 28; i < b.size(); ++i) ASSERT_EQ(b[i], 0) << i;
  }
}

}  // namespace
