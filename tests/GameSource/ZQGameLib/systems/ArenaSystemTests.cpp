// The arena's requests byte for byte (the refresh with its own-rank request by level, the
// sign-up pages back and forth), the sign state and its events, the lists bounded by their
// records and the bodies, and the award look-up over tables 36 and 200.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <list>
#include <vector>

#include "GameSource/ZQGameLib/items/ZQItemManager.h"
#include "GameSource/ZQGameLib/scene/AxSceneRules.h"
#include "GameSource/ZQGameLib/systems/AxArenaSystem.h"
#include "GameSource/ZQGameLib/systems/AxRankListSystem.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "net/NetMsgBody.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/tables/GeTableRegistry.h"
#include "tests/support/EngineMemory.h"
#include "tools/rbin/RbinTableWriter.h"
#include "tests/support/RecordingNetSystem.h"
#include "tests/support/RecordingScriptModule.h"
#include "tests/support/ServerClockSupport.h"
#include "zqproto.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The body spans the whole struct, so a handler given it never meets a cut message. Tests that
// need a shorter body build NetMsgBody themselves with a smaller size.
template <class Record>
NetMsgBody ArenaBody(const Record& record) {
  return NetMsgBody(&record, int(sizeof record));
}

// The size is clamped to the body's own length, so a body that is too short gives a shorter vector
// and a failed comparison instead of a read past the end.
Bytes FirstBytes(const Bytes& body, size_t size) { return Bytes(body.begin(), body.begin() + std::min(size, body.size())); }

// The arena comes from GetArenaSystem() and outlives a test, so its state would leak from one test
// into the next. SetUp and TearDown both take it through leaving and entering the world to prevent
// that.
class ArenaSystemTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(net.ok());
    // Both calls are needed for a blank start: leaving empties the lists but keeps the actor
    // record, and entering resets that record and the sign state. A later check for level 0 relies
    // on this.
    arena.OnLeaveWorld();
    arena.OnEnterWorld();
    scripts.Recorder().Clear();
  }
  void TearDown() override {
    arena.OnLeaveWorld();
    arena.OnEnterWorld();
    AxRankListSystem::Instance().ClearAllRankData();
  }
  void SetLevel(int32_t level) {
    ARES_ACTOR_INFO_SYNC info{};
    info.level = level;
    arena.OnActorInfoSync(ArenaBody(info));
  }
  // All 16 rows are filled whatever the count says, so a count of 25 or -3 tests the arena's own
  // bounds. Row i is named "s" plus i and scores 100 + i, which makes a misplaced row visible: row
  // 15 is "s15" with 115.
  void SignedPage(int32_t total, int32_t offset, int32_t count) {
    ARES_LEVEL_SIGN_RSP page{};
    page.total_count = total, page.offset = offset, page.count = count;
    for (size_t i = 0; i < 16; ++i) {
      std::snprintf(page.signed_units[i].name, 32, "s%zu", i);
      page.signed_units[i].score = uint32_t(100 + i);
    }
    arena.OnLevelSignInfo(ArenaBody(page));
  }
  std::vector<LuaRecorder::Call> Events(const char* name) const { return scripts.Events(name); }

  RecordingNetSystem net;
  RecordingScriptModule scripts{{"FireEvent"}};
  AxArenaSystem& arena = *GetArenaSystem();
};

TEST_F(ArenaSystemTest, RefreshAsksTheOwnRankOfTheLevelsBoardThenTheLists) {
  // Levels 1 and 8 are the two ends of the range that has a board, and 0 and 9 lie just outside
  // it. At those two no own-rank request may go out, but the list requests still must.
  const struct {
    int32_t level;
    int32_t board;  // of the own-rank request; -1: none
  } cases[] = {{0, -1}, {1, RANKING_BOARD_ARES_1}, {8, RANKING_BOARD_ARES_8}, {9, -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "level " << c.level);
    SetLevel(c.level);
    // A page from the middle of a list is loaded first. Without it, the zero row and page counts
    // checked below would hold even if the refresh cleared nothing.
    SignedPage(40, 16, 16);
    net.Clear();
    arena.RefreshArenaAllInfo();
    auto sent = net.Sent();
    if (c.board >= 0) {
      ASSERT_FALSE(sent.empty());
      EXPECT_EQ(sent[0].id, RANKING_MSGID_RANKING_KEY_REQ);
      EXPECT_EQ(sent[0].body.at(0), c.board);
      // With the own-rank request taken off, the two list requests sit at the same indexes for
      // levels with and without a board.
      sent.erase(sent.begin());
    }
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].id, ARES_MSGID_LEVEL_INFO_REQ);
    EXPECT_EQ(sent[1].id, ARES_MSGID_LEVEL_SIGN_REQ);
    // The eight bytes are two little-endian 32-bit numbers, offset 0 and page size 16. The offset
    // of 16 loaded above must not survive into the request.
    EXPECT_EQ(FirstBytes(sent[1].body, 8), (Bytes{0, 0, 0, 0, 16, 0, 0, 0})) << "the page starts over";
    EXPECT_EQ(arena.GetArenaSignedItemCount(), 0u);
    EXPECT_EQ(arena.GetArenaSignedPageTotalNum(), 0u);
  }
  EXPECT_EQ(arena.GetArenaLevel(), 9);
}

TEST_F(ArenaSystemTest, SignedPagesCountAndStepBySixteen) {
  // The page is offset / 16 + 1 and the page total is total / 16 rounded up, so 17 entries make 2
  // pages. Previous is offset - 16, not below 0. Next is the offset plus the rows kept, not plus
  // 16: offset 10 with 5 rows asks for 15, a count of 25 is cut to 16, and -3 counts as 0, so
  // offset 48 asks for 48 again.
  const struct {
    int32_t total, offset, count;
    uint32_t page, pages, rows;
    int32_t previous, next;  // the offsets asked for
  } cases[] = {{0, 0, 0, 1, 0, 0, 0, 0},        {16, 16, 0, 2, 1, 0, 0, 16},
               {17, 0, 16, 1, 2, 16, 0, 16},    {40, 10, 5, 1, 3, 5, 0, 15},
               {40, 32, 8, 3, 3, 8, 16, 40},    {99, 0, 25, 1, 7, 16, 0, 16},
               {99, 48, -3, 4, 7, 0, 32, 48}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "total " << c.total << " offset " << c.offset << " count " << c.count);
    SignedPage(c.total, c.offset, c.count);
    EXPECT_EQ(arena.GetArenaSignedPageNum(), c.page);
    EXPECT_EQ(arena.GetArenaSignedPageTotalNum(), c.pages);
    ASSERT_EQ(arena.GetArenaSignedItemCount(), c.rows);
    if (c.rows > 0) {
      // The index runs from 1 through the whole list and not through the page: at offset 32 the
      // first row is number 33.
      EXPECT_EQ(arena.GetArenaSignedItem(0).GetIndex(), uint32_t(c.offset + 1));
      EXPECT_EQ(arena.GetArenaSignedItem(c.rows - 1).GetName(), "s" + std::to_string(c.rows - 1));
      EXPECT_EQ(arena.GetArenaSignedItem(c.rows - 1).GetScore(), int32_t(100 + c.rows - 1));
    }
    EXPECT_EQ(arena.GetArenaSignedItem(c.rows).GetName(), "") << "past the page: a default row";
    net.Clear();
    // False asks for the page before and true for the page after, so sent[0] holds the previous
    // offset and sent[1] the next one.
    arena.RequestArenaSignedInfo(false);
    arena.RequestArenaSignedInfo(true);
    const auto sent = net.Sent();
    ASSERT_EQ(sent.size(), 2u);
    int32_t previous = -1, next = -1, size = 0;
    std::memcpy(&previous, sent[0].body.data(), 4);
    std::memcpy(&next, sent[1].body.data(), 4);
    std::memcpy(&size, sent[1].body.data() + 4, 4);
    EXPECT_EQ(previous, c.previous);
    EXPECT_EQ(next, c.next);
    EXPECT_EQ(size, 16);
  }
  // A page fires its event even when it holds no rows, and the page requests fire none, so the
  // seven cases give seven events.
  EXPECT_EQ(Events("ArenaSignedUpdated").size(), std::size(cases));

  // A body cut inside its third row holds two.
  ARES_LEVEL_SIGN_RSP page{};
  page.total_count = 5, page.count = 5;
  // The header takes 12 bytes and a row 44, so the body ends 20 bytes into the third row. The
  // count claims 5, but rows that are not complete in the body are dropped.
  arena.OnLevelSignInfo(NetMsgBody(&page, 12 + 2 * 44 + 20));
  EXPECT_EQ(arena.GetArenaSignedItemCount(), 2u);
}

TEST_F(ArenaSystemTest, SignStateChangesFireOnceAndTheWaitIsNeverNegative) {
  // The clock is fixed at 5000 because the event reports the wait as the estimate less the server
  // time: 5090 gives 90.
  ServerClock clock(5000);
  ARES_SELF_SIGN_INFO sign{};
  sign.estimate_time = 5090;
  arena.OnSelfSignInfo(ArenaBody(sign));
  sign.estimate_time = 6000;
  arena.OnSelfSignInfo(ArenaBody(sign));
  EXPECT_EQ(arena.GetArenaSignState(), E_ARENA_SIGNED);
  auto changes = Events("ArenaSignStateChanged");
  ASSERT_EQ(changes.size(), 1u) << "a second sign-up while signed fires nothing";
  ASSERT_EQ(changes[0].args.size(), 4u);
  EXPECT_EQ(changes[0].args[1].number, E_ARENA_SIGNED);
  EXPECT_EQ(changes[0].args[3].number, 90);

  // Leaving (the enter answer with result 0 among others) fires only when it was signed.
  arena.OnLeaveSign();
  // The second call finds the state already unsigned and must add no event, so the total stays at
  // two.
  arena.OnLeaveSign();
  changes = Events("ArenaSignStateChanged");
  ASSERT_EQ(changes.size(), 2u);
  EXPECT_EQ(changes[1].args.at(1).number, E_ARENA_UNSIGNED);
  EXPECT_EQ(arena.GetArenaSignState(), E_ARENA_UNSIGNED);

  sign.estimate_time = 4000;  // in the past
  arena.OnSelfSignInfo(ArenaBody(sign));
  // The difference is 4000 - 5000 = -1000, and the event must carry 0 instead.
  EXPECT_EQ(Events("ArenaSignStateChanged").back().args.at(3).number, 0);
  // An offer fires with its record and leaves the sign-up.
  ARES_ACTOR_ARRAGE_SYNC offer{};
  offer.timeout_sec = 30;
  arena.OnArrange(ArenaBody(offer));
  EXPECT_EQ(Events("ArenaArrangeNotify").size(), 1u);
  EXPECT_EQ(arena.GetArenaSignState(), E_ARENA_UNSIGNED);
  // Entering the world leaves the sign-up silently.
  arena.OnSelfSignInfo(ArenaBody(sign));
  // The sign-up just above fired its own event. Clearing the recorder here leaves the last check
  // with nothing but what OnEnterWorld does.
  scripts.Recorder().Clear();
  arena.OnEnterWorld();
  EXPECT_EQ(arena.GetArenaSignState(), E_ARENA_UNSIGNED);
  EXPECT_TRUE(Events("ArenaSignStateChanged").empty());
}

TEST_F(ArenaSystemTest, RecordAndResultListFollowTheServer) {
  ARES_ACTOR_INFO_SYNC info{};
  info.level = 3, info.left_time_today = 4, info.socre = 1200, info.total_reward_times_today = 5,
  info.used_reward_times_today = 2;
  arena.OnActorInfoSync(ArenaBody(info));
  EXPECT_EQ(arena.GetArenaLevel(), 3);
  EXPECT_EQ(arena.GetArenaLeftTime(), 4);
  EXPECT_EQ(arena.GetArenaScore(), 1200);
  // The two counts are packed into one number, 5 * 10 + 2 = 52, so swapped getters would give 25
  // and fail.
  EXPECT_EQ(arena.GetArenaTotalRwdCount() * 10 + arena.GetArenaUsedRwdCount(), 52);
  EXPECT_EQ(Events("ArenaBaseUpdated").size(), 1u);

  ARES_LEVEL_INFO_RSP results{};
  results.result_count = 25;  // past the record's 20 rows
  for (size_t i = 0; i < 20; ++i) {
    results.result[i].finish_time = uint32_t(i);
    // The name fills its 32 bytes and leaves no room for a terminator, so the reader has to stop
    // at the field's end. The one-letter name in a2 ends at the zeros of the record.
    std::memset(results.result[i].a1.name, 'a', 32);
    std::memcpy(results.result[i].a2.name, "b", 1);
    results.result[i].a1.result = E_ARENA_WIN;
    results.result[i].a2.result = E_ARENA_GIVEUP;
  }
  arena.OnLevelInfo(ArenaBody(results));
  ASSERT_EQ(arena.GetArenaResultItemCount(), 20u);
  const ArenaResultItem last = arena.GetArenaResultItem(19);
  EXPECT_EQ(last.GetFinishTime(), 19u);
  EXPECT_EQ(last.GetAres1Name(), std::string(32, 'a'));
  EXPECT_EQ(last.GetAres2Name(), "b");
  EXPECT_EQ(last.GetAres2Result(), E_ARENA_GIVEUP);
  EXPECT_EQ(arena.GetArenaResultItem(20).GetAres1Result(), E_ARENA_DRAW);
  // A negative count empties the list but still counts as an update, which is why two
  // ArenaResultListUpdated events are expected.
  results.result_count = -1;
  arena.OnLevelInfo(ArenaBody(results));
  EXPECT_EQ(arena.GetArenaResultItemCount(), 0u);
  EXPECT_EQ(Events("ArenaResultListUpdated").size(), 2u);

  // Leaving the world empties the lists; the record stays until the next entry.
  results.result_count = 2;
  // The list is filled again first, since the count of -1 had already emptied it and the check
  // after leaving would prove nothing.
  arena.OnLevelInfo(ArenaBody(results));
  arena.OnLeaveWorld();
  EXPECT_EQ(arena.GetArenaResultItemCount(), 0u);
  EXPECT_EQ(arena.GetArenaScore(), 1200);
}

TEST_F(ArenaSystemTest, FightMessagesFireByTypeAndStayInsideTheirRecords) {
  ACTOR_ARES_SYNC fight{};
  fight.type = 1;
  fight.data.event.event_type = E_AARES_EVENT_START_INFO;
  // Both values lie above 32 bits to show how they differ: the first parameter arrives as its low
  // half, 5, while the fourth arrives whole as 4294967303, which a double holds exactly.
  fight.data.event.event_param1 = 0x100000005ull;
  fight.data.event.event_param4 = 0x100000007ull;
  arena.OnFight(ArenaBody(fight));
  const auto events = Events("SceneEvent");
  ASSERT_EQ(events.size(), 1u);
  ASSERT_EQ(events[0].args.size(), 6u);
  EXPECT_EQ(events[0].args[1].number, E_AARES_EVENT_START_INFO);
  EXPECT_EQ(events[0].args[2].number, 5) << "the low 32 bits";
  EXPECT_EQ(events[0].args[5].number, double(0x100000007ull));

  fight = {};
  fight.type = 2;
  fight.data.sync.actor_num = 1000;  // at most the record's two
  arena.OnFight(ArenaBody(fight));
  // The 57 bytes end 5 bytes into the second actor. The update still fires, so together with the
  // full body above it makes two ArenaInternalUpdated events.
  arena.OnFight(NetMsgBody(&fight, 4 + 12 + 36 + 5));  // the second actor cut off
  fight.type = 3;
  arena.OnFight(ArenaBody(fight));
  fight.type = 4;
  arena.OnFight(ArenaBody(fight));
  EXPECT_EQ(Events("ArenaInternalUpdated").size(), 2u);
  EXPECT_EQ(Events("ArenaResultUpdated").size(), 1u);
  EXPECT_EQ(scripts.Recorder().Calls("FireEvent").size(), 4u) << "type 4 is ignored";

  // The other notices pass their fields.
  ARES_OPPO_STATE_SYNC states{};
  states.own_state = E_ARENA_ENTER_YES, states.opp_state = E_ARENA_ENTER_NO;
  arena.OnOpponentState(ArenaBody(states));
  EXPECT_EQ(Events("ArenaEnterStateSync").at(0).args.at(2).number, E_ARENA_ENTER_NO);
  ARES_LEVEL_CHANGE_NOTIFY change{};
  change.old_level = 2, change.new_level = 3;
  arena.OnLevelChange(ArenaBody(change));
  EXPECT_EQ(Events("ArenaLevelChanged").at(0).args.at(2).number, 3);
  // OnLevelChange passes the new level 3 to the scripts but does not store it. The arena keeps the
  // 0 set on entering until OnActorInfoSync brings a record.
  EXPECT_EQ(arena.GetArenaLevel(), 0) << "the level comes with the record only";
}

TEST_F(ArenaSystemTest, SignUpNamesTheNpcAndTheOtherRequestsCarryFourZeroBytes) {
  // Eight different bytes make the order visible: the id is sent as 64 bits with the lowest byte,
  // 0x88, first.
  GetNPCControl()->SetCurrentNpcId(0x1122334455667788ull);
  arena.RequestArenaSignUp();
  GetNPCControl()->SetCurrentNpcId(0);
  arena.ConfirmEnterArena();
  arena.CancelEnterArena();
  arena.RequestExitArena();
  arena.ExitArena();
  const auto sent = net.Sent();
  // Five calls leave four messages, because RequestExitArena and ExitArena together send a single
  // ARES_MSGID_QUIT_ARES.
  ASSERT_EQ(sent.size(), 4u);
  EXPECT_EQ(sent[0].id, ARES_MSGID_ACTOR_SIGN_REQ);
  EXPECT_EQ(FirstBytes(sent[0].body, 8), (Bytes{0x88, 0x77, 0x66, 0x55, 0x44, 0x33, 0x22, 0x11}));
  const int ids[] = {ARES_MSGID_ACTOR_ENTER_REQ, ARES_MSGID_ACTOR_REFUSE_REQ, ARES_MSGID_QUIT_ARES};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(sent[i + 1].id, ids[i]);
    EXPECT_EQ(FirstBytes(sent[i + 1].body, 4), Bytes(4, 0));
  }
  // Without the network nothing goes.
  NetSystem* present = GetNetSystem();
  SetNetSystem(nullptr);
  arena.RequestArenaSignUp();
  arena.RefreshArenaAllInfo();
  SetNetSystem(present);
  EXPECT_EQ(net.Sent().size(), 4u);
}

// The two tables in a store of their own, loaded from the writer's images.
class ArenaAwardTables {
public:
  ArenaAwardTables() {
    StartEngineMemory();
    SetDataStorage(&m_store);
    rbin::RbinTableWriter levels(*FindTableRowById(AxInstanceArenaTable::kTableId));
    const size_t r = levels.AddRecord();
    // The row is level 3 followed by the mail ids for kinds 1 to 4: 50, -1, 51 and 52. Mail 51 is
    // never written, so kind 3 tests an id without a mail.
    const int32_t row[] = {3, 50, -1, 51, 52, 0, 0};
    for (uint32_t i = 0; i < 7; ++i) levels.PutI32(r, 4 * i, row[i]);
    Load(new AxInstanceArenaTable(), AxInstanceArenaTable::kTableId, levels);
    rbin::RbinTableWriter mails(*FindTableRowById(AxSystemMailTable::kTableId));
    // After four leading fields come the money type 1 and amount 500, then four triples of kind,
    // id and count. The triple with kind 0 is skipped, and kinds 1, 2 and 5 come out as types 2, 1
    // and 0, which leaves three attachments.
    const int32_t mail[18] = {50, 0, 0, 0, 1, 500, 1, 7001, 2, 0, 9, 9, 2, 7002, 1, 5, 7003, 4};
    const int32_t bare[18] = {52, 0, 0, 0, 2, 7};
    for (const int32_t* fields : {mail, bare}) {
      const size_t m = mails.AddRecord();
      for (uint32_t i = 0; i < 18; ++i) mails.PutI32(m, 4 * i, fields[i]);
    }
    Load(new AxSystemMailTable(), AxSystemMailTable::kTableId, mails);
  }
  // The global pointer is cleared in the destructor's body, before the members go, so it never
  // points at a destroyed store.
  ~ArenaAwardTables() { SetDataStorage(nullptr); }

private:
  // This is a void function of its own because ASSERT_TRUE returns from the function it stands in
  // and cannot be used in a constructor.
  void Load(GeDataTableBase* table, int32_t id, const rbin::RbinWriter& writer) {
    m_store.Add(0, uint64_t(id), table);
    std::vector<uint8_t>& image = m_images.emplace_back(writer.Build(false));
    ASSERT_TRUE(table->LoadFromBuffer(image.data(), int32_t(image.size())));
  }
  // Members are destroyed in reverse order, so the images must stay declared ahead of m_store. A
  // list also keeps the first image in place when the second is added.
  std::list<std::vector<uint8_t>> m_images;  // outlive the store's tables
  GeDataStorage m_store;
};

TEST(ArenaAwards, TheLevelsMailGivesMoneyAndAttachments) {
  ArenaAwardTables tables;
  AxArenaSystem& arena = *GetArenaSystem();
  EXPECT_EQ(arena.GetResultAwardInfo(3, 1).GetAccInfoNum(), 0u) << "no item manager outside the world";
  ZQItemManager items;
  ZQItemManager* previous = GetItemManager();
  // The look-up gives an empty award while no item manager is set, even for a level that has a
  // row. The previous manager is put back at the end, before the local one is destroyed.
  SetItemManager(&items);
  const ArenaRewardInfo award = arena.GetResultAwardInfo(3, 1);
  EXPECT_EQ(award.GetMoneyType(), 1);
  EXPECT_EQ(award.GetMoneyNum(), 500);
  ASSERT_EQ(award.GetAccInfoNum(), 3u);
  const ArenaRewardACCInfo expected[] = {{2, 7001, 2}, {1, 7002, 1}, {0, 7003, 4}};
  for (uint32_t i = 0; i < 3; ++i) {
    const ArenaRewardACCInfo got = award.GetAccInfo(i);
    // Type and id are compared as one number, 2 * 100000 + 7001 = 207001 for the first attachment.
    // This works while ids stay below 100000.
    EXPECT_EQ(got.iType * 100000 + got.iId, expected[i].iType * 100000 + expected[i].iId) << i;
    EXPECT_EQ(got.iNum, expected[i].iNum) << i;
  }
  EXPECT_EQ(arena.GetResultAwardInfo(3, 4).GetMoneyNum(), 7);
  EXPECT_EQ(arena.GetResultAwardInfo(3, 4).GetAccInfoNum(), 0u);
  // Kinds outside 1-4, the id -1, a missing mail or level: empty.
  for (const auto& [level, kind] : {std::pair{3, 0}, {3, 5}, {3, -1}, {3, 2}, {3, 3}, {4, 1}}) {
    // Kinds 0, 5 and -1 fall outside the range, kind 2 has the id -1, kind 3 names the unwritten
    // mail 51, and level 4 has no row.
    const ArenaRewardInfo none = arena.GetResultAwardInfo(level, kind);
    EXPECT_EQ(none.GetMoneyType() + none.GetMoneyNum() + int32_t(none.GetAccInfoNum()), 0) << level << "/" << kind;
  }
  SetItemManager(previous);
}

}  // namespace
