// Scene notices, rewards, daily missions and script channels: what each message shows, stores
// and fires.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/handlers/SceneNoticeHandlers.h"
#include "GameSource/ZQGameLib/session/AxGameServerManager.h"
#include "GameSource/ZQGameLib/session/AxGeneralStateSystem.h"
#include "GameSource/ZQGameLib/systems/AxGameplaySystems.h"
#include "GameSource/ZQGameLib/tables/GeBaseInfoData.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "GameSource/ZQGameLib/ui/ZQGameInterface.h"
#include "GameSource/ZQGameLib/ui/ZQUIManager.h"
#include "tests/GameSource/ZQGameLib/handlers/GameErrorRows.h"
#include "tests/support/RecordingNetSystem.h"
#include "tests/support/RecordingScriptModule.h"
#include "tests/support/ServerClockSupport.h"
#include "tests/support/TestMainPlayerId.h"
#include "zqproto.h"

namespace {

// Hands message records built in memory to their handlers and compares what follows: the script
// calls they make, in order, and what they leave in the player's records. NoticeFixture sets up
// the shared ground first, with a script recorder, one error row, a clock standing at 1000 and a
// main player who has a base record. Deliver then passes a record with its full size, and Lines
// turns the recorded calls into text that can be compared as one list. The recorder is shared by
// the cases of a test, so it is cleared before each run that is checked. Where a body's length
// matters, the handler is called directly with a length of the test's choosing.
constexpr uint64_t kPlayer = 0x10000000077ull;

// Builds a record on the heap, where the large arrays of some messages don't burden the stack, and
// clears every byte, padding included. A test then sets the fields it cares about and the rest
// read as zero. The memset suits plain message records alone; a type owning strings or pointers
// would be broken by it.
template <class T>
std::shared_ptr<T> Zeroed() {
  auto r = std::make_shared<T>();
  std::memset(r.get(), 0, sizeof(T));
  return r;
}

// The length is taken from the type, so the handler sees a complete body. A test that wants a cut
// body has to call the handler itself with its own length.
template <class T>
void Deliver(void (*handler)(const void*, int), const T& record) {
  handler(&record, int(sizeof record));
}

// The recorded calls, one line each: name(arg,arg,...); numbers in %g, nil and objects by kind.
std::vector<std::string> Lines(RecordingScriptModule& scripts) {
  std::vector<std::string> out;
  for (const LuaRecorder::Call& c : scripts.Recorder().Calls()) {
    std::string line = c.name + "(";
    for (size_t i = 0; i < c.args.size(); ++i) {
      const LuaRecorder::Value& v = c.args[i];
      // The comma goes before every argument but the first, so a call without arguments reads as
      // name().
      if (i) line += ",";
      if (v.type == LUA_TNUMBER) {
        char n[32];
        // 17 digits are enough to tell any two doubles apart, while whole numbers keep no decimal
        // point: 600 is printed as 600 and -2001 as -2001.
        std::snprintf(n, sizeof n, "%.17g", v.number);
        line += n;
      } else if (v.type == LUA_TNIL) {
        // A nil is written out so that it keeps its place in the line; skipping it would make
        // f(1,nil) look like f(1).
        line += "nil";
      } else {
        // Strings and booleans take the recorder's own text, so true appears as the word true in
        // the expected lines.
        line += v.text;
      }
    }
    out.push_back(line + ")");
  }
  return out;
}

// Holds what the handlers reach through globals. The members are built before the constructor's
// body uses them, and the destructor's body runs before they are destroyed, so the global
// interface and player id are withdrawn while the tables and the recorder still exist.
struct NoticeFixture {
  RecordingScriptModule scripts{{"FireEvent", "AxUIShowGameInfo", "CheckMapTransLevelCondition",
                                 "OnNetEvent_Chat_OnlineStatusChange"}};
  tabletest::StoredTables tables;
  RecordingNetSystem net;
  // The handlers' notion of now. Stamps in the tests are chosen around it: 990 lies ten seconds
  // back, 2000 and 5000 lie ahead.
  ServerClock clock{1000};

  NoticeFixture() {
    // The one error row that the refusal cases rely on: they send -2001 and expect this row's
    // text.
    handlertest::LoadGameErrors(tables, {{-2001, 3, "SCENE_FAIL", 3, 0, "外观设置失败"}});
    SetTestMainPlayerId(kPlayer);
    // The base record must exist for the handlers that read or store the returned days; the end of
    // the accumulated values test shows that nothing fires without it.
    GetOrCreateBaseInfoData(kPlayer);
    // Binding and registering matter to the packet sent through net.Receive. The other cases call
    // the handler functions directly and would run without them.
    BindSceneNoticeHandlers(net.Net());
    net.Net().RegisterHandlerTable(NetSystem::kGameTable);
    InstallGameInterface();
  }
  // Both settings are global and would otherwise reach into the next test, the interface first of
  // all.
  ~NoticeFixture() {
    SetGameInterface(nullptr);
    SetTestMainPlayerId(0);
  }
};

// Gives the numeric fields different values, so that swapped arguments show up in the event line.
// The fields not named here stay zero, and the days are a parameter so that successive messages
// can store different ones.
FRIENDS_RETURN_ACTIVITY_CLIENT_DATA FriendsData(uint32_t returnedDays) {
  FRIENDS_RETURN_ACTIVITY_CLIENT_DATA d{};
  d.lost_type = 2;
  d.lost_days = 40;
  d.returned_days = returnedDays;
  d.exp_buff_left_ts = 600;
  // This flag and the next are the two that are set, which is why the update event ends in
  // 0,1,0,0,1: a one for each of them and zeros for the others.
  d.is_box_acquired = 1;
  d.is_acc_gold_coin_val_rwd_acquired = 1;
  return d;
}

// Runs one table of messages through a single fixture, so the cases share the player's record and
// their order counts: the checks after the loop read what the last friends' message left behind.
TEST(SceneNotices, EachMessageShowsStoresAndFires) {
  NoticeFixture f;
  // One error gives two calls, with 3 and then 0 as the second argument, so a refused case expects
  // both lines in this order.
  const std::string fail = "AxUIShowGameInfo(外观设置失败,3)";
  const std::string failOther = "AxUIShowGameInfo(外观设置失败,0)";

  auto onlineOk = Zeroed<DAILY_ONLINE_GET_REWARD_RSP>();
  onlineOk->next_seq_id = 4;
  // Ten seconds before the clock's 1000, so the update event carries 1000 - 990 = 10 as the time
  // passed.
  onlineOk->reward_time = 990;
  auto onlineFuture = Zeroed<DAILY_ONLINE_GET_REWARD_RSP>();
  onlineFuture->next_seq_id = 5;
  // Lies 1000 seconds ahead of the clock. The event must carry 0, not -1000 or a huge unsigned
  // number.
  onlineFuture->reward_time = 2000;
  auto onlineFailed = Zeroed<DAILY_ONLINE_GET_REWARD_RSP>();
  onlineFailed->ret = 3;
  // With a failed result this stamp must go unused; were it applied, a second event would follow
  // with 990 seconds.
  onlineFailed->reward_time = 10;
  auto sync = Zeroed<FRIENDS_RETURN_DATA_SYNC>();
  sync->data = FriendsData(3);
  auto expOk = Zeroed<FRIENDS_RETURN_GET_EXP_REWARD_RSP>();
  // Two days here against three in the sync before it, so the event shows that this message's own
  // data was used.
  expOk->data = FriendsData(2);
  auto expFailed = Zeroed<FRIENDS_RETURN_GET_EXP_REWARD_RSP>();
  // The data stays zeroed; a refusal is expected to show the error and fire neither the answer
  // event nor the update event.
  expFailed->ret = -2001;
  auto box = Zeroed<FRIENDS_RETURN_GET_BOX_REWARD_RSP>();
  box->data = FriendsData(3);
  auto notice = Zeroed<SYSTEM_NOTICE_DATA>();
  // Percent sequences are put in on purpose: used as a format, %s would read and %n would write
  // through arguments that nobody passed.
  std::strcpy(notice->notice, "维护 %s%n 10%");
  auto status = Zeroed<SCENE_ONLINE_STATUS_NOTIFY>();
  status->is_online = 1;
  std::strcpy(status->actor_name, "墨客");
  auto down = Zeroed<DOWN_COMMON_EVENT>();
  *down = DOWN_COMMON_EVENT{7, 1, -2, 3, 4, 0x100000001ull, 2};
  auto console = Zeroed<CONSOLE_SCRIPT_RSP>();
  console->errcode = -1;
  console->target = 2;
  std::memset(console->errmsg, 'e', sizeof console->errmsg);  // no terminator

  // The closure refers to the records above by reference, so they have to outlive the loop. An
  // empty list of lines means that the handler must call no script function at all.
  struct Case {
    const char* what;
    std::function<void()> run;
    std::vector<std::string> lines;
  } cases[] = {
      {"2173 negative: the game text", [&] { Deliver(&On_SCENE_MSGID_COMMON_FAIL_TIPS, SCENE_COMMON_FAIL_TIPS{-2001}); },
       {fail, failOther}},
      {"2173 positive: nothing", [&] { Deliver(&On_SCENE_MSGID_COMMON_FAIL_TIPS, SCENE_COMMON_FAIL_TIPS{2001}); }, {}},
      {"2173 zero: nothing", [&] { Deliver(&On_SCENE_MSGID_COMMON_FAIL_TIPS, SCENE_COMMON_FAIL_TIPS{0}); }, {}},
      {"11002 like 2173", [&] { Deliver(&On_SCENE_MSGID_COMMON_FAIL_TIPS, MARRIAGE_DIVORCE_RSP{-2001}); }, {fail, failOther}},
      {"2034 non-zero", [&] { Deliver(&On_SCENE_MSGID_TRANSFER_REGION_RSP, TRANSFER_REGION_RSP{-2001}); }, {fail, failOther}},
      {"287 zero", [&] { Deliver(&On_LOGIN_MSGID_ENTER_ORIGIN_FAIL_NOTIFY, ENTER_ORIGIN_FAIL_NOTIFY{0}); }, {}},
      {"287 non-zero", [&] { Deliver(&On_LOGIN_MSGID_ENTER_ORIGIN_FAIL_NOTIFY, ENTER_ORIGIN_FAIL_NOTIFY{-2001}); },
       {fail, failOther}},
      {"2028 failed", [&] { Deliver(&On_SCENE_MSGID_MAP_LEVEL_CHECK_FAILED, TRANSFER_LEVEL_CHECK_FAILED{1, 1001}); },
       {"CheckMapTransLevelCondition(1001)"}},
      {"2028 passed", [&] { Deliver(&On_SCENE_MSGID_MAP_LEVEL_CHECK_FAILED, TRANSFER_LEVEL_CHECK_FAILED{0, 1001}); }, {}},
      {"2178", [&] { Deliver(&On_SCENE_MSGID_ONLINE_STATUS_NOTIFY, *status); },
       {"OnNetEvent_Chat_OnlineStatusChange(true,墨客)"}},
      {"2255", [&] { On_SCENE_MSGID_EVERYDAY_RESET_FINISH_NOTIFY(nullptr, 0); }, {"FireEvent(EverydayResetNotify)"}},
      {"2246 failed: only the answer", [&] { Deliver(&On_SCENE_MSGID_DAILY_ONLINE_REWARD_RSP, *onlineFailed); },
       {"FireEvent(OnGetOnlineRewardRsp,3)"}},
      {"2246 taken", [&] { Deliver(&On_SCENE_MSGID_DAILY_ONLINE_REWARD_RSP, *onlineOk); },
       {"FireEvent(OnGetOnlineRewardRsp,0)", "FireEvent(OnOnlineRewardUpdate,4,10)"}},
      {"2246 stamped in the future", [&] { Deliver(&On_SCENE_MSGID_DAILY_ONLINE_REWARD_RSP, *onlineFuture); },
       {"FireEvent(OnGetOnlineRewardRsp,0)", "FireEvent(OnOnlineRewardUpdate,5,0)"}},
      {"2247", [&] { Deliver(&On_SCENE_MSGID_DAILY_ONLINE_DATA_SYNC_CLIENT, DAILY_ONLINE_DATA_SYNC_CLIENT{2, 3600, 77}); },
       {"FireEvent(OnOnlineRewardUpdate,2,3600)"}},
      {"2285", [&] { Deliver(&On_SCENE_MSGID_FRIENDS_RETURN_DATA_SYNC, *sync); },
       {"FireEvent(UpdateOldFriendDataEvent,40,3,600,0,1,0,0,1)"}},
      {"2283 taken", [&] { Deliver(&On_SCENE_MSGID_FRIENDS_RETURN_GET_EXP_REWARD_RSP, *expOk); },
       {"FireEvent(OldFriendGetExpRspEvent,0,40,2,600)", "FireEvent(UpdateOldFriendDataEvent,40,2,600,0,1,0,0,1)"}},
      {"2283 refused", [&] { Deliver(&On_SCENE_MSGID_FRIENDS_RETURN_GET_EXP_REWARD_RSP, *expFailed); }, {fail, failOther}},
      {"2281 taken", [&] { Deliver(&On_SCENE_MSGID_FRIENDS_RETURN_GET_BOX_REWARD_RSP, *box); },
       {"FireEvent(OldFriendGetBoxRspEvent,0,3,1)"}},
      {"2304 success", [&] { Deliver(&On_SCENE_MSGID_FRIENDS_RETURN_INVITE_RSP, FRIENDS_RETURN_INVITE_RSP{0}); },
       {"FireEvent(OnOldFriendReturnInviteSuccess)"}},
      {"2304 refused", [&] { Deliver(&On_SCENE_MSGID_FRIENDS_RETURN_INVITE_RSP, FRIENDS_RETURN_INVITE_RSP{-2001}); },
       {fail, failOther}},
      {"2306 success", [&] { Deliver(&On_SCENE_MSGID_FRIENDS_RETURN_INVITE_REWARD_RSP, FRIENDS_RETURN_INVITE_REWARD_RSP{0, 3}); },
       {"FireEvent(OnOldFriendGetInviteRewardSuccess,3)"}},
      {"2229: 64-bit values as id objects (nil without their binding)", [&] { Deliver(&On_SCENE_MSGID_DOWN_COMMON_EVENT, *down); },
       {"FireEvent(DownComment,7,1,-2,3,4,nil,nil)"}},
      {"17001: the text read to its field's end", [&] { Deliver(&On_CONSOLE_MSGID_SCRIPT_RSP, *console); },
       {"FireEvent(OnConsoleScriptRsp,-1,2," + std::string(1024, 'e') + ")"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Without this the calls of the previous case would still be in the list. The assertion ends
    // the test, since later comparisons would mean nothing.
    ASSERT_TRUE(f.scripts.Recorder().Clear());
    c.run();
    // Comparing the whole list catches a missing call, an extra one and a wrong order alike.
    EXPECT_EQ(Lines(f.scripts), c.lines);
  }
  // 2285 stored the returned days, 2283 and 2281 replaced them.
  EXPECT_EQ(FindBaseInfoData(kPlayer)->GetReturnedDays(), 3u);
  // The type appears in none of the event lines, so reading the record is the way to see that it
  // was stored.
  EXPECT_EQ(FindBaseInfoData(kPlayer)->GetLostType(), 2);
  // A notice is shown as text, never as a format.
  Deliver(&On_SCENE_MSGID_SYSTEM_NOTICE, *notice);
  EXPECT_EQ(LastServerBroadcast(), "维护 %s%n 10%");
  // Through the codec and the game table.
  ASSERT_TRUE(f.scripts.Recorder().Clear());
  // The body is packed under its id, and the handler is found by that id in the table which the
  // fixture registered.
  f.net.Receive(serverpkt::Merged({{SCENE_MSGID_COMMON_FAIL_TIPS, serverpkt::BodyOf(SCENE_COMMON_FAIL_TIPS{-2001})}}));
  EXPECT_EQ(Lines(f.scripts), (std::vector<std::string>{fail, failOther}));
}

// Both handlers start at element 6 and go down, adding values until as many usable elements are
// counted as there are returned days. An unstamped or future element is passed over without using
// up a day: with three days and element 5 in the future, 6, 4 and 3 are added, giving 13.
TEST(SceneNotices, AccumulatedValuesWalkTheReturnedDaysFromTheNewest) {
  NoticeFixture f;
  struct Case {
    const char* what;
    uint32_t returnedDays;
    std::vector<uint32_t> stamps;  // elements 0..6
    // An element's value is its own index, so the sum tells which elements were counted. In the
    // last case element 6 is stamped exactly 1000, the present, and still counts: 0 + 1 + ... + 6
    // = 21.
    uint32_t sum;
  } cases[] = {
      {"three days, all past", 3, {100, 100, 100, 100, 100, 100, 100}, 4 + 5 + 6},
      {"one in the future is skipped", 3, {100, 100, 100, 100, 100, 5000, 100}, 3 + 4 + 6},
      {"unstamped elements are skipped", 2, {100, 0, 0, 0, 0, 0, 100}, 0 + 6},
      {"no returned days", 0, {100, 100, 100, 100, 100, 100, 100}, 0},
      {"more days than elements", 12, {100, 100, 100, 100, 100, 100, 1000}, 21},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The days are set straight on the record that the handlers look up, so no sync message is
    // needed here.
    FindBaseInfoData(kPlayer)->SetReturnedDays(c.returnedDays);
    auto active = Zeroed<ACC_ACTIVE_VALUE_RSP>();
    auto gold = Zeroed<ACC_GOLD_COIN_COST_RSP>();
    for (int i = 0; i < 7; ++i) {
      // Both messages get the same elements, so one expected sum serves for the two events.
      active->elems[i] = ACC_VALUE_ELEM{c.stamps[i], uint32_t(i)};
      gold->elems[i] = ACC_VALUE_ELEM{c.stamps[i], uint32_t(i)};
    }
    ASSERT_TRUE(f.scripts.Recorder().Clear());
    Deliver(&On_SCENE_MSGID_ACC_ACTIVE_VALUE_RSP, *active);
    Deliver(&On_SCENE_MSGID_ACC_GOLD_COIN_COST_RSP, *gold);
    EXPECT_EQ(Lines(f.scripts), (std::vector<std::string>{"FireEvent(OnAccActiveValueRsp," + std::to_string(c.sum) + ")",
                                                          "FireEvent(OnAccGoldCoinCostRsp," + std::to_string(c.sum) + ")"}));
  }
  // Without the main player's base record nothing fires.
  SetTestMainPlayerId(kPlayer + 1);
  // Removes the lines of the last case, or the check for an empty list would fail on them.
  ASSERT_TRUE(f.scripts.Recorder().Clear());
  Deliver(&On_SCENE_MSGID_ACC_ACTIVE_VALUE_RSP, *Zeroed<ACC_ACTIVE_VALUE_RSP>());
  EXPECT_TRUE(Lines(f.scripts).empty());
}

// The steps build on each other: missions 12 and 40 are created by the first message and changed
// by the later ones, and the pointer taken at the start is read throughout.
TEST(SceneNotices, DailyMissionsStoreTheirStateAndValues) {
  NoticeFixture f;
  GeDailyMissionData* missions = GetOrCreateDailyMissionData(kPlayer);
  ASSERT_NE(missions, nullptr);

  // 2199: all 256 units, the last one too, even when most ids are 0.
  auto common = Zeroed<ACTOR_DAILY_MISSION_SYNC_COMMON>();
  common->units[3] = DAILY_MISSION_UNIT{};
  // Slot 3 holds mission 12, so a handler that took the slot's number for the mission's id would
  // be noticed.
  common->units[3].id = 12;
  common->units[3].state = 2;
  common->units[3].last_ts = 500;
  common->units[255].id = 40;
  common->units[255].state = 1;
  Deliver(&On_SCENE_MSGID_ACTOR_DAILY_MISSION_SYNC_COMMON, *common);
  EXPECT_EQ(missions->GetState(12), 2);
  EXPECT_EQ(missions->GetLastJoinTime(12), 500u);
  EXPECT_EQ(missions->GetState(40), 1);
  // The untouched units carry id 0. They are stored like the others, neither skipped nor taken as
  // the end of the list.
  EXPECT_TRUE(missions->HasMission(0));

  // 2198 with custom index -1: state and time only, no value events.
  auto one = Zeroed<ACTOR_DAILY_MISSION_SYNC>();
  // The unit's own id stays 0, so the results found under 12 show that the message's outer id is
  // the one used.
  one->id = 12;
  one->unit.state = 3;
  one->unit.last_ts = 700;
  one->unit.custom_data_index = -1;
  // Present in the body but not to be applied while the index is -1; the value read back below is
  // still 0.
  one->custom_data.int_data[0] = 9;
  ASSERT_TRUE(f.scripts.Recorder().Clear());
  Deliver(&On_SCENE_MSGID_ACTOR_DAILY_MISSION_SYNC, *one);
  EXPECT_EQ(missions->GetState(12), 3);
  EXPECT_EQ(missions->GetLastJoinTime(12), 700u);
  EXPECT_EQ(missions->GetValue(12, 0), 0);
  EXPECT_TRUE(Lines(f.scripts).empty());
  // With values: an event for every index, changed or not, the sixteenth temporary one too.
  one->unit.custom_data_index = 0;
  one->custom_data.temp_int_data[15] = 33;
  Deliver(&On_SCENE_MSGID_ACTOR_DAILY_MISSION_SYNC, *one);
  const std::vector<std::string> lines = Lines(f.scripts);
  // 8 lasting values and 16 temporary ones make 24 events, the lasting ones first.
  ASSERT_EQ(lines.size(), 24u);
  // After the name come the mission, the index, the old value and the new one: index 0 goes from 0
  // to 9.
  EXPECT_EQ(lines[0], "FireEvent(DailyMissionActorDataChanged,12,0,0,9)");
  EXPECT_EQ(lines[1], "FireEvent(DailyMissionActorDataChanged,12,1,0,0)");
  EXPECT_EQ(lines[23], "FireEvent(DailyMissionActorTempDataChanged,12,15,0,33)");
  EXPECT_EQ(missions->GetTempValue(12, 15), 33);

  // 2200: the count is bounded by the 100 entries and by the body's bytes.
  auto custom = Zeroed<ACTOR_DAILY_MISSION_SYNC_CUSTOM>();
  // Entries 0 and 1 get the ids 12 and 12 + 28 = 40, the missions known from above; the others run
  // from 902 to 999.
  for (int i = 0; i < 100; ++i) custom->custom_data[i].id = int16_t(i < 2 ? 12 + 28 * i : 900 + i);
  custom->custom_data[1].data.int_data[7] = 71;
  custom->custom_data_num = 101;
  ASSERT_TRUE(f.scripts.Recorder().Clear());
  Deliver(&On_SCENE_MSGID_ACTOR_DAILY_MISSION_SYNC_CUSTOM, *custom);
  // One event for each entry here, however many values it holds, unlike the single-mission message
  // with its event per value.
  EXPECT_EQ(Lines(f.scripts).size(), 100u);
  EXPECT_EQ(missions->GetValue(40, 7), 71);
  ASSERT_TRUE(f.scripts.Recorder().Clear());
  custom->custom_data_num = 50;
  const int threeEntries = int(offsetof(ACTOR_DAILY_MISSION_SYNC_CUSTOM, custom_data) + 3 * sizeof(DAILY_MISSION_CUSTOM_ENTRY));
  // The body ends 5 bytes into the fourth entry. A count of 50 is cut down to the 3 entries that
  // are complete, and the rest are not read.
  On_SCENE_MSGID_ACTOR_DAILY_MISSION_SYNC_CUSTOM(custom.get(), threeEntries + 5);
  EXPECT_EQ(Lines(f.scripts).size(), 3u);
}

// The badge cases replace one another's list in turn, going from 512 to 3, back to 512 and then to
// 2, so a handler that left the old list in place would be caught.
TEST(SceneNotices, BadgesAreBoundedAndRemouldAnswersReachTheirOwners) {
  NoticeFixture f;
  auto badges = Zeroed<BADGES_SYNC_INFO>();
  // Every slot is filled with an id of its own, so the number kept depends on the count and the
  // length, not on empty slots.
  for (int i = 0; i < 512; ++i) badges->badges[i] = BADGE_INFO{i + 1, 10u, 2};
  struct Case {
    const char* what;
    int32_t count;
    int length;
    // The smallest of the count, 512 and the whole entries in the body. A negative count ends up
    // at 512, just like one that is too large.
    size_t kept;
  } cases[] = {
      {"a count over 512", 600, int(sizeof *badges), 512},
      {"three", 3, int(sizeof *badges), 3},
      {"a negative count", -1, int(sizeof *badges), 512},
      {"bounded by the body's bytes", 100, int(offsetof(BADGES_SYNC_INFO, badges) + 2 * sizeof(BADGE_INFO) + 7), 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    badges->count = c.count;
    On_SCENE_MSGID_ACTOR_BADGE_INFO_SYNC(badges.get(), c.length);
    EXPECT_EQ(FindBaseInfoData(kPlayer)->GetBadges().size(), c.kept);
  }

  GeMainPlayerData* data = GetOrCreateMainPlayerData(kPlayer);
  ASSERT_NE(data, nullptr);
  Deliver(&On_SCENE_MSGID_EQUIP_REMOLD_EXP_SYNC, EQUIP_REMOLD_EXP_SYNC{1000u, 55u, 3u, 9u, 4u});
  // The five numbers sent are all different, so 1000 can come from the first field alone.
  EXPECT_EQ(data->GetRemouldTime(), 1000u);

  // The provider is shared by the whole process and may have counted answers before, so the test
  // checks the increase and not the total.
  const int32_t watches = AxOtherPlayerInfoProvider::Instance().GetWatchAnswerCount();
  const uint8_t bytes[4] = {1, 2, 3, 4};
  On_SCENE_MSGID_WATCH_ACTOR_INFO_RSP(bytes, 4);
  EXPECT_EQ(AxOtherPlayerInfoProvider::Instance().GetWatchAnswerCount(), watches + 1);
}

TEST(SceneNotices, ServerInfoAndEventSenders) {
  NoticeFixture f;
  // No two bytes of this id are equal, so a cut to 32 bits or swapped halves would change it.
  Deliver(&On_SCENE_MSGID_GTS_INSTANCE_INFO_SYNC, GTS_INSTANCE_INFO_SYNC{0x1122334455667788ull});
  EXPECT_EQ(AxGameServerManager::Instance().GetSelfLeaderId(), 0x1122334455667788ull);
  // The fixture's list of recorded functions lacks this one, so it has to be defined before the
  // call below can be seen.
  ASSERT_TRUE(f.scripts.Recorder().Define("SwitchScriptPanel"));
  ASSERT_TRUE(f.scripts.Recorder().Clear());
  // Calls the named script function directly, while the senders after it go through FireEvent with
  // the event's name as first argument.
  CallLuaSwitchScriptPanel("Mall", 1);
  FireMoneyChangeEvent();
  FirePackageLostEvent(1, 2, 3);
  FireEnterMapEvent(1001);
  FirePitchStateChangedEvent(true);
  FireLevelupLimitedEvent(60, false);
  EXPECT_EQ(Lines(f.scripts), (std::vector<std::string>{"SwitchScriptPanel(Mall,1)", "FireEvent(MoneyChange)",
                                                        "FireEvent(PackageLost,1,2,3)", "FireEvent(EnterMap,1001)",
                                                        "FireEvent(PitchStateChanged,true)",
                                                        "FireEvent(LevelupLimited,60,false)"}));
}

}  // namespace
