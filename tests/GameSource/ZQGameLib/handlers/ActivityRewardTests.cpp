// Activities, rewards, the resource configuration, the thank list and the returning-friend
// functions over tables 245 to 247.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/handlers/ActivityRewardHandlers.h"
#include "GameSource/ZQGameLib/systems/AxGameplaySystems.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "tests/GameSource/ZQGameLib/tables/StoredTables.h"
#include "tests/support/EngineMemory.h"
#include "tests/support/HostRecordBuilder.h"
#include "tests/support/RecordingNetSystem.h"
#include "tests/support/RecordingScriptModule.h"
#include "zqproto.h"

namespace activityreward {
namespace {

// Delivers hand-built message bodies to the handlers and checks what they leave behind: activity
// states, script events, table answers and sent requests. This helper picks the recorded FireEvent
// calls whose first argument is the wanted event name, so an event's own values start at args[1].
// The activity manager and the event record live on between cases, so the tests clear them where
// an earlier case would otherwise count. Tables are loaded before they are asked, and the network
// recorder exists before the requests are made.
std::vector<LuaRecorder::Call> Events(RecordingScriptModule& scripts, const std::string& name) {
  std::vector<LuaRecorder::Call> out;
  for (LuaRecorder::Call& c : scripts.Recorder().Calls("FireEvent"))
    if (!c.args.empty() && c.args[0].text == name) out.push_back(c);
  return out;
}

}  // namespace

TEST(ActorStateSync, ActivityPagesResourceTextAndThankList) {
  StartEngineMemory();
  RecordingScriptModule scripts{{"FireEvent"}};
  AxActivityManager* activities = GetActivityManager();
  ASSERT_NE(activities, nullptr);
  // The manager is shared by the whole process, so activities left by an earlier test are dropped
  // first.
  activities->Clear();

  // Page 0 of 2 files its ids unseen; page 1 of 2 completes the status, so only then do ids count
  // and changes fire. act_cnt beyond the bytes: clamped.
  HostRecordBuilder(3 + 4).Put<uint8_t>(0, 0).Put<uint8_t>(1, 2).Put<uint8_t>(2, 200).Put<int32_t>(3, 31)
      .Deliver(&On_ACTIVITY_MSGID_STATUS_RSP);
  EXPECT_EQ(activities->IsActivityOpened(31), 0) << "pages still missing";
  EXPECT_FALSE(activities->IsKnown());
  // The state is at 0 and the id at 1. This change arrives between the two pages: it is kept
  // without an event, and 32 counts as opened once the last page is in.
  HostRecordBuilder(5).Put<uint8_t>(0, 1).Put<int32_t>(1, 32).Deliver(&On_ACTIVITY_MSGID_STATUS_SYNC);
  EXPECT_TRUE(Events(scripts, "ActivityStatusChange").empty()) << "pages still missing";
  HostRecordBuilder(3 + 4).Put<uint8_t>(0, 1).Put<uint8_t>(1, 2).Put<uint8_t>(2, 1).Put<int32_t>(3, 33)
      .Deliver(&On_ACTIVITY_MSGID_STATUS_RSP);
  EXPECT_TRUE(activities->IsKnown());
  EXPECT_TRUE(Events(scripts, "ActivityStatusChange").empty()) << "the last page's ids fire nothing";
  // 31 came with page 0, 32 with the change in between and 33 with page 1, so completing the pages
  // must keep all three.
  for (int32_t id : {31, 32, 33}) EXPECT_EQ(activities->IsActivityOpened(id), 1) << id;
  EXPECT_EQ(activities->IsActivityOpened(34), 0);
  HostRecordBuilder(5).Put<uint8_t>(0, 0).Put<int32_t>(1, 31).Deliver(&On_ACTIVITY_MSGID_STATUS_SYNC);
  EXPECT_EQ(activities->IsActivityOpened(31), 0);
  const auto changed = Events(scripts, "ActivityStatusChange");
  // The record was not cleared since the start, so a count of 1 also shows that the earlier
  // messages fired nothing. The values are the id and its new state, 0 for closed.
  ASSERT_EQ(changed.size(), 1u);
  ASSERT_EQ(changed[0].args.size(), 3u);
  EXPECT_EQ(changed[0].args[1].number, 31);
  EXPECT_EQ(changed[0].args[2].number, 0);
  activities->Clear();
  // page_cnt 0 and 1: the first page is the last.
  for (uint8_t pages : {uint8_t(0), uint8_t(1)}) {
    HostRecordBuilder(3).Put<uint8_t>(0, 0).Put<uint8_t>(1, pages).Deliver(&On_ACTIVITY_MSGID_STATUS_RSP);
    EXPECT_TRUE(activities->IsKnown()) << int(pages);
    // Without this the second pass would find the status already known from the first and prove
    // nothing.
    activities->Clear();
  }

  // The resource text: 5000 passes the 1024 bytes, a negative size the empty text.
  const struct {
    int32_t size;
    size_t expected;
  } kSizes[] = {{5000, 1024}, {-1, 0}, {3, 3}};
  for (const auto& c : kSizes) {
    scripts.Recorder().Clear();
    // The body is full length in each case and just the size field changes, so the length of the
    // text has to come from that field.
    HostRecordBuilder b(4 + 1024);
    b.Put<int32_t>(0, c.size);
    // The filler holds no zero byte, so a text that stops at 1024 was stopped by the limit and not
    // by a terminator.
    for (size_t i = 0; i < 1024; ++i) b.Put<uint8_t>(4 + i, uint8_t('a' + i % 26));
    b.Deliver(&On_DYNRES_MSGID_CFG_PULL_RSP);
    const auto fired = Events(scripts, "DynamicResCfgRsp");
    // The event fires for the negative size too, with an empty text.
    ASSERT_EQ(fired.size(), 1u) << c.size;
    ASSERT_EQ(fired[0].args.size(), 2u);
    EXPECT_EQ(fired[0].args[1].text.size(), c.expected) << c.size;
  }

  // The thank list: 33 entries fire nothing; two entries read in order.
  scripts.Recorder().Clear();
  // The body has room for 32 entries of 40 bytes, an eight-byte id and a 32-byte name, so a count
  // of 33 cannot be true.
  HostRecordBuilder over(4 + 32 * 40);
  over.Put<int32_t>(0, 33).Deliver(&On_SCENE_MSGID_FRIENDS_RETURN_THK_LST_RSP);
  HostRecordBuilder(4).Put<int32_t>(0, -1).Deliver(&On_SCENE_MSGID_FRIENDS_RETURN_THK_LST_RSP);
  EXPECT_TRUE(Events(scripts, "OnOldFriendReturnThankListRsp").empty());
  HostRecordBuilder two(4 + 32 * 40);
  // Entry 0 has its id at 4 and name at 12, entry 1 its id at 44 and name at 52. The second name
  // fills its 32 bytes and leaves no room for a terminator.
  two.Put<int32_t>(0, 2).Put<uint64_t>(4, 0x11).Text(12, "甲", 32).Put<uint64_t>(44, 0x22).Text(52, "乙乙乙乙乙乙乙乙乙乙乙乙乙乙乙乙", 32);
  two.Deliver(&On_SCENE_MSGID_FRIENDS_RETURN_THK_LST_RSP);
  const auto thanks = Events(scripts, "OnOldFriendReturnThankListRsp");
  ASSERT_EQ(thanks.size(), 1u);
  EXPECT_EQ(thanks[0].args[1].number, 2);
  SFriendRetunThankList list;
  // The event is checked for its count; the entries themselves are read here from the same bytes.
  ASSERT_TRUE(ReadFriendReturnThankList(two.Bytes().data(), int(two.Size()), list));
  EXPECT_EQ(list.vecIds, (std::vector<AxIdType>{AxIdType::FromValue(0x11), AxIdType::FromValue(0x22)}));
  EXPECT_EQ(list.vecNames[0], "甲");
  EXPECT_EQ(list.vecNames[1].size(), 32u) << "a full field: read to its width";
  // A cut body gives the whole entries it holds.
  ASSERT_TRUE(ReadFriendReturnThankList(two.Bytes().data(), 4 + 40 + 20, list));
  EXPECT_EQ(list.vecIds.size(), 1u);
}

TEST(ActorStateSync, ReturningFriendTablesAndRequests) {
  StartEngineMemory();
  tabletest::StoredTables tables;
  EXPECT_EQ(AxGetOldFriendTotalExp(2, 1), 0) << "no tables";
  // Table 245: loss type 2 with 3 reward days, box ids 501.. of days 1..7, rewards at 11..17.
  auto rewards = tabletest::StoredTables::Writer<AxOldFriendRewardTable>();
  size_t r = rewards.AddRecord();
  rewards.PutI32(r, 0, 2);
  rewards.PutI32(r, 12, 3);
  // Day 1 is stored in column 4 and day 7 in column 10. All seven days get a box although the
  // record grants 3 reward days, so the answer 0 for day 4 comes from the day limit and not from
  // an empty column.
  for (int32_t day = 1; day <= 7; ++day) rewards.PutI32(r, size_t(4 * (day + 3)), 500 + day);
  // Each value is 1000 plus its column, so a getter that reads the wrong column shows which one it
  // read.
  for (int32_t p : {11, 13, 14, 16, 17}) rewards.PutI32(r, size_t(4 * p), 1000 + p);
  tables.Load<AxOldFriendRewardTable>(rewards);
  // Table 246: loss types 1..3, count-limit id 77.
  auto settings = tabletest::StoredTables::Writer<AxOldFriendCfgTable>();
  r = settings.AddRecord();
  // The first two columns are the smallest and largest loss type. They decide below that type 9 is
  // read as 3 and that type 0 gets nothing.
  settings.PutI32(r, 0, 1);
  settings.PutI32(r, 4, 3);
  settings.PutI32(r, 8, 77);
  tables.Load<AxOldFriendCfgTable>(settings);
  // Table 247: (loss type, key, period, interval, experience per interval).
  auto exp = tabletest::StoredTables::Writer<AxOldFriendExpRewardTable>();
  for (const auto& row : std::vector<std::vector<int32_t>>{
           {1, 1, 100, 30, 7}, {3, 1, 60, 60, 5}, {3, 2, INT_MAX, 1, 1000}, {2, 1, 10, 20, 4}}) {
    r = exp.AddRecord();
    for (size_t i = 0; i < row.size(); ++i) exp.PutI32(r, 4 * i, row[i]);
  }
  tables.Load<AxOldFriendExpRewardTable>(exp);

  // The calls run while this array is being built, so all three tables must be loaded by now.
  // Worked through: 100 / 30 is 3 whole intervals, times 7 is 21. 60 / 60 would be 1, but an
  // interval has to be shorter than the period, so the result is 0. INT_MAX intervals times 1000
  // do not fit and stop at INT_MAX.
  const struct {
    const char* why;
    int32_t got, expected;
  } kCases[] = {
      {"period / interval x experience", AxGetOldFriendTotalExp(1, 1), 3 * 7},
      {"interval equal to the period", AxGetOldFriendTotalExp(3, 1), 0},
      {"interval above the period", AxGetOldFriendTotalExp(2, 1), 0},
      {"saturated to the script's integer", AxGetOldFriendTotalExp(3, 2), INT_MAX},
      {"above the largest loss type: the largest", AxGetOldFriendExpPeriod(9, 1), 60},
      {"below the smallest: nothing", AxGetOldFriendExpPeriod(0, 1), 0},
      {"interval", AxGetOldFriendExpInterval(1, 1), 30},
      {"no row of the key", AxGetOldFriendExpPeriod(1, 5), 0},
      {"reward days", AxGetOldFriendRewardDays(2), 3},
      {"box of day 2", AxGetOldFriendRewardBoxId(2, 2), 502},
      {"day 8: box 0", AxGetOldFriendRewardBoxId(2, 8), 0},
      {"a day above the reward days: box 0", AxGetOldFriendRewardBoxId(2, 4), 0},
      {"day 0: box 0", AxGetOldFriendRewardBoxId(2, 0), 0},
      {"invited reward", AxGetOldFriendInvitedReward(2), 1011},
      {"gold cost", AxGetOldFriendAccGoldCost(2), 1013},
      {"cost reward", AxGetOldFriendAccCostReward(2), 1014},
      {"active value", AxGetOldFriendAccActiveValue(2), 1016},
      {"active reward", AxGetOldFriendAccActiveReward(2), 1017},
      {"no row of the loss type", AxGetOldFriendAccActiveReward(5), 0},
  };
  for (const auto& c : kCases) EXPECT_EQ(c.got, c.expected) << c.why;

  // Made after the table checks and before the requests, so that exactly these three messages are
  // recorded, in call order.
  RecordingNetSystem net;
  EXPECT_TRUE(AxFriendReturnInviteRewardReq(0x1234, "一个很长很长很长很长很长很长很长的名字", 2));
  EXPECT_TRUE(AxFriendReturnThankListReq());
  EXPECT_TRUE(AxRequestOldFriendData());
  const auto sent = net.Sent();
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_EQ(sent[0].id, SCENE_MSGID_FRIENDS_RETURN_INVITE_REWARD_REQ);
  // 2305 is 44 bytes: the reward type, the inviter's id and its name cut to whole characters
  // within 31 bytes, terminated.
  static_assert(sizeof(FRIENDS_RETURN_INVITE_REWARD_REQ) == 44);
  // The size is checked first because the copy below reads the whole structure from the body.
  ASSERT_GE(sent[0].body.size(), sizeof(FRIENDS_RETURN_INVITE_REWARD_REQ));
  FRIENDS_RETURN_INVITE_REWARD_REQ req{};
  std::memcpy(&req, sent[0].body.data(), sizeof req);
  EXPECT_EQ(req.reward_type, 2);
  EXPECT_EQ(req.inviter.actor_rid, 0x1234u);
  // 30 bytes are kept although 31 would fit: the next byte would begin a character that has no
  // room for its end. Building the string from the field alone relies on the terminator.
  EXPECT_EQ(std::string(req.inviter.actor_name), std::string("一个很长很长很长很长很长很长很", 30));
  EXPECT_EQ(sent[1].id, SCENE_MSGID_FRIENDS_RETURN_THK_LST_REQ);
  EXPECT_EQ(sent[2].id, SCENE_MSGID_FRIENDS_RETURN_DATA_SYNC_REQ);
}

}  // namespace activityreward
