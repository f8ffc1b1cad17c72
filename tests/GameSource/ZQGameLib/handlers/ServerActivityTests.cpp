// The picture check, the sign-up lists, the weekend activity and the boss indicator: requests byte for byte as the server reads them, the
// answers filed and told to the scripts, bodies cut short or overlong.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "GameSource/ZQGameLib/handlers/ActivityRewardHandlers.h"
#include "GameSource/ZQGameLib/handlers/ServerActivityHandlers.h"
#include "GameSource/ZQGameLib/session/SignupSystem.h"
#include "GameSource/ZQGameLib/session/AxBossIndicatorSupport.h"
#include "GameSource/ZQGameLib/systems/AxVerifyCodeSupport.h"
#include "GameSource/ZQGameLib/systems/AxWeekendActivitySupport.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "engine/util/DateTime.h"
#include "engine/util/GeSecondsCounter.h"
#include "tests/GameSource/ZQGameLib/tables/StoredTables.h"
#include "platform/win32/PlatformTest.h"
#include "tests/support/EngineMemory.h"
#include "tests/support/HostRecordBuilder.h"
#include "tests/support/RecordingNetSystem.h"
#include "tests/support/RecordingScriptModule.h"
#include "zqproto.h"

namespace serveractivity {
namespace {

using Bytes = std::vector<uint8_t>;

// The length is clamped to the body, so a reply shorter than n yields a shorter prefix and the
// comparison fails instead of reading past the end. Comparing a prefix leaves the bytes after the
// checked fields unchecked.
Bytes Head(const Bytes& body, size_t n) { return Bytes(body.begin(), body.begin() + std::min(n, body.size())); }

// Script events go through one function, FireEvent, with the event name as args[0]; an event's own
// values therefore start at args[1]. The matches come back as copies, in the order they were
// recorded.
std::vector<LuaRecorder::Call> Fired(RecordingScriptModule& scripts, const std::string& name) {
  std::vector<LuaRecorder::Call> out;
  for (LuaRecorder::Call& c : scripts.Recorder().Calls("FireEvent"))
    if (!c.args.empty() && c.args[0].text == name) out.push_back(c);
  return out;
}

// The cast to unsigned comes before the shift so that negative values give their two's complement
// bytes: -1 becomes FF FF FF FF, and 9 becomes 09 00 00 00.
Bytes Le32(std::initializer_list<int32_t> values) {
  Bytes out;
  for (int32_t v : values)
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(uint32_t(v) >> (8 * i)));
  return out;
}

class ServerActivity : public ::testing::Test {
protected:
  void SetUp() override {
    StartEngineMemory();
    ASSERT_TRUE(net.ok());
    net.Clear();
    // The sign-up system is one shared object, so lists filed by an earlier test would still be
    // there without this reset.
    GetSignupSystem()->OnLeaveWorld();
    // The 5000 is the tick the picture test counts on from; its first picture arrives 250 later
    // and is expected at 5250.
    platform::test::UseFakeClock(0, 5000);
  }
  void TearDown() override {
    GetSignupSystem()->OnLeaveWorld();
    platform::test::UseRealClock();
  }
  // VC_GET_PIC_RSP with the sizes and times.
  static HostRecordBuilder Picture(int32_t size, int32_t level, int32_t total, int32_t left) {
    HostRecordBuilder b(AxVerifyCodeSupport::kPicRecord);
    b.Put<int32_t>(0, size).Put<int32_t>(AxVerifyCodeSupport::kPunishLevel, level);
    b.Put<int32_t>(AxVerifyCodeSupport::kTotalTime, total).Put<int32_t>(AxVerifyCodeSupport::kLeftTime, left);
    return b;
  }
  // A PRO_SIGNUP_UNIT at `at`: identity and objects of (key, type, value).
  struct Obj {
    // The type decides which of the two last members is written: type 3 takes text, other types
    // take value.
    int32_t key, type;
    uint64_t value;
    std::string text;
  };
  // The object count is written from `declared`, not from the size of objs, so a caller can
  // declare a different number than it supplies. Objects start 8 bytes into the unit, one every
  // kObjectSize bytes: key at 0, type at 4, value or 32-byte text at 8.
  static void Unit(HostRecordBuilder& b, size_t at, int32_t identity, int32_t declared, const std::vector<Obj>& objs) {
    b.Put<int32_t>(at, identity).Put<int32_t>(at + 4, declared);
    for (size_t j = 0; j < objs.size(); ++j) {
      const size_t o = at + 8 + j * signup_wire::kObjectSize;
      b.Put<int32_t>(o, objs[j].key).Put<int32_t>(o + 4, objs[j].type);
      if (objs[j].type == 3) b.Text(o + 8, objs[j].text, 32);
      else b.Put<uint64_t>(o + 8, objs[j].value);
    }
  }

  RecordingNetSystem net;
  // FireEvent is the script function that Fired reads back; the event checks rest on it being
  // recorded here.
  RecordingScriptModule scripts{{"FireEvent"}};
};

TEST_F(ServerActivity, APictureIsConfirmedTimedAndAnnouncedWhateverItsSize) {
  // `running` is the expected last event argument. In these rows it is 0 where left equals total
  // (60 of 60, 10 of 10) and 1 where time has already gone (30 or 59 of 60). The size has no
  // influence on it, nor on the confirmation.
  const struct {
    const char* what;
    int32_t size, total, left, running;
  } cases[] = {
      {"a challenge starts", 40, 60, 60, 0},   {"sent again while running", 40, 60, 30, 1},
      {"an empty picture", 0, 60, 60, 0},      {"past the record: not loaded", 5000, 60, 59, 1},
      {"a negative size", -1, 10, 10, 0},
  };
  uint32_t tick = 5000;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    net.Clear();
    scripts.Recorder().Clear();
    // Moving the clock before each delivery gives every row its own tick, 5250 up to 6250, so a
    // tick left over from the previous row cannot satisfy the check.
    platform::test::AdvanceClock(250);
    tick += 250;
    Picture(c.size, 3, c.total, c.left).Deliver(&On_VC_MSGID_CLIENT_GET_PIC_RSP);
    const auto sent = net.Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].id, VC_MSGID_CLIENT_GET_PIC_CONFIRM);
    EXPECT_EQ(Head(sent[0].body, 1), Bytes{AxVerifyCodeSupport::VC_PCT_GET});
    EXPECT_EQ(AxVerifyCodeSupport::Instance().GetLastTick(), tick);
    const auto changed = Fired(scripts, "VerifyChanged");
    ASSERT_EQ(changed.size(), 1u);
    ASSERT_EQ(changed[0].args.size(), 4u);
    // After the event name come the time left, the punish level and the running flag, in that
    // order.
    EXPECT_EQ(changed[0].args[1].number, c.left);
    EXPECT_EQ(changed[0].args[2].number, 3);
    EXPECT_EQ(changed[0].args[3].number, c.running);
  }
  // A body short of the record is not a picture: nothing is confirmed, the tick stays.
  net.Clear();
  scripts.Recorder().Clear();
  // The clock goes on to 6500 while `tick` stays at 6250, so a short body that stamped the time
  // anyway would show.
  platform::test::AdvanceClock(250);
  Picture(40, 1, 60, 60).Resize(AxVerifyCodeSupport::kPicRecord - 1).Deliver(&On_VC_MSGID_CLIENT_GET_PIC_RSP);
  EXPECT_TRUE(net.Sent().empty());
  EXPECT_EQ(AxVerifyCodeSupport::Instance().GetLastTick(), tick);
  EXPECT_TRUE(Fired(scripts, "VerifyChanged").empty());
}

// The verdict is a single int32: 0 fires VerifyPass, and 7 fires VerifyFailed with the 7 passed on
// as its argument. The reminder has no body at all and still fires VerifyPending.
TEST_F(ServerActivity, TheVerdictAndTheReminderReachTheScripts) {
  HostRecordBuilder(4).Put<int32_t>(0, 0).Deliver(&On_VC_MSGID_CLIENT_VERIFY_PIC_RSP);
  HostRecordBuilder(4).Put<int32_t>(0, 7).Deliver(&On_VC_MSGID_CLIENT_VERIFY_PIC_RSP);
  HostRecordBuilder(3).Deliver(&On_VC_MSGID_CLIENT_VERIFY_PIC_RSP);  // short: nothing
  HostRecordBuilder().Deliver(&On_VC_MSGID_NOTIFY_CLIENT_BUBBLE);
  EXPECT_EQ(Fired(scripts, "VerifyPass").size(), 1u);
  const auto failed = Fired(scripts, "VerifyFailed");
  ASSERT_EQ(failed.size(), 1u);
  EXPECT_EQ(failed[0].args[1].number, 7);
  EXPECT_EQ(Fired(scripts, "VerifyPending").size(), 1u);
}

TEST_F(ServerActivity, ACommitIsAnnouncedAlsoWhenTheSendFails) {
  // Without a connection the send returns false, but the event must fire all the same; the two
  // results are checked separately for that reason.
  net.SetConnected(false);
  EXPECT_FALSE(AxVerifyCodeSupport::Instance().CommitCode("abc"));
  EXPECT_EQ(Fired(scripts, "VerifyCommited").size(), 1u);
  net.SetConnected(true);
  net.Clear();
  // The flag becomes the first byte of the confirmation: false gives 0.
  EXPECT_TRUE(AxVerifyCodeSupport::Instance().SendPicConfirm(false));
  ASSERT_EQ(net.Sent().size(), 1u);
  EXPECT_EQ(Head(net.Sent()[0].body, 1), Bytes{0});
}

TEST_F(ServerActivity, SignUpRequestsCarryTheirFieldsAndSpendThePendingData) {
  SignupSystem& signup = *GetSignupSystem();
  SignupDynaData marriage;
  marriage.SetMarriageSignupDynData(5001, 3);
  // The data waits under sign-up 9 until a request uses it. Sign sends it, so its body ends in
  // 5001, 3; the SignFix that follows finds nothing pending and sends zeros after the id.
  signup.SetDynaData(9, marriage);
  EXPECT_TRUE(signup.Sign(9));
  EXPECT_TRUE(signup.SignFix(9));  // the data went with the sign-up
  // A page of zero entries is refused before anything is sent, which is why the seven calls here
  // leave six messages.
  EXPECT_FALSE(signup.ChangePage(9, 0, 0));
  // A negative start is raised to 0 in the request: the body ends in 0, 20, not -5, 20.
  EXPECT_TRUE(signup.ChangePage(9, -5, 20));
  EXPECT_TRUE(signup.ChangeInst(9));
  // The 64-bit id travels low half first, so it is expected as 0x55667788 followed by 0x11223344.
  EXPECT_TRUE(signup.RefreshPosition(9, 0x1122334455667788ull));
  EXPECT_TRUE(signup.Cancel(9));
  const auto sent = net.Sent();
  // This must stop the test on a wrong count, because the loop below indexes `expected` by the
  // position in `sent`.
  ASSERT_EQ(sent.size(), 6u);
  // No scene and no NPC dialogue here: scene -1, NPC 0.
  const struct {
    int id;
    Bytes body;
  } expected[] = {
      {SIGNUP_MSGID_SIGNUP_REQ, Le32({9, -1, 0, 0, 3, 5001, 3})},
      {SIGNUP_MSGID_FIX_SIGNUP_REQ, Le32({9, 0, 0, 0})},
      {SIGNUP_MSGID_SIGNUP_LIST_REQ, Le32({9, 0, 0, 0, 0, 20})},
      {SIGNUP_MSGID_SIGNUP_INST_REQ, Le32({9, -1, 0, 0})},
      {SIGNUP_MSGID_SIGN_POS_REQ, Le32({9, 0x55667788, 0x11223344})},
      {SIGNUP_MSGID_CANCEL_REQ, Le32({9, -1, 0, 0})},
  };
  for (size_t i = 0; i < sent.size(); ++i) {
    EXPECT_EQ(sent[i].id, expected[i].id) << i;
    EXPECT_EQ(Head(sent[i].body, expected[i].body.size()), expected[i].body) << i;
  }
}

TEST_F(ServerActivity, APageIsFiledWithinItsTotalAndItsUnits) {
  SignupSystem& signup = *GetSignupSystem();
  // Never used: empty.
  EXPECT_EQ(signup.GetTotalCount(4) + signup.GetOffset(4) + signup.GetSigned(4), 0);
  EXPECT_EQ(signup.GetTable(4).GetRowCount(), 0);
  // `bytes` is the length of the delivered body. An offset is held between 0 and the total (40 of
  // 30 becomes 30, -3 becomes 0), and a total of 0 files no rows. In the last row three units are
  // declared, but after the 20-byte head there is room for one whole unit and 10 bytes, so one is
  // filed.
  const struct {
    const char* what;
    int32_t total, offset, count;
    size_t bytes;
    int32_t wantTotal, wantOffset, wantRows;
  } cases[] = {
      {"total 30 offset 40", 30, 40, 2, signup_wire::kListRecord, 30, 30, 2},
      {"a negative offset", 30, -3, 1, signup_wire::kListRecord, 30, 0, 1},
      {"total 0", 0, 5, 2, signup_wire::kListRecord, 0, 0, 0},
      {"count past 20", 50, 0, 25, signup_wire::kListRecord, 50, 0, 20},
      {"units past the body", 50, 0, 3, 20 + signup_wire::kUnitSize + 10, 50, 0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    scripts.Recorder().Clear();
    HostRecordBuilder b(c.bytes);
    // Offset 4 is left at zero: it holds the result, and a non-zero value there makes the answer a
    // failed one, as at the end of this test.
    b.Put<int32_t>(0, 4).Put<int32_t>(8, c.total).Put<int32_t>(12, c.offset).Put<int32_t>(16, c.count);
    // The unit carries one object of each type 1, 2 and 3, which become columns 0 to 2 of the
    // first row. The second value has 9 in its high word and 8 in its low word, so swapped halves
    // would be noticed.
    Unit(b, 20, E_SIGNUP_ID_CAPTAIN, 3, {{10, 1, 77, ""}, {11, 2, 0x0000000900000008ull, ""}, {12, 3, 0, "\xC4\xAB"}});
    // The length is set again after the unit is written, so the body ends exactly where the case
    // wants it.
    b.Resize(c.bytes);
    b.Deliver(&On_SIGNUP_MSGID_SIGNUP_LIST_RSP);
    EXPECT_EQ(signup.GetTotalCount(4), c.wantTotal);
    EXPECT_EQ(signup.GetOffset(4), c.wantOffset);
    const SignupDataTable& table = signup.GetTable(4);
    EXPECT_EQ(table.GetRowCount(), c.wantRows);
    EXPECT_EQ(Fired(scripts, "SignupPageChangedEvent").size(), 1u);
    // With no rows filed there are no cells to look at.
    if (c.wantRows == 0) continue;
    ASSERT_EQ(table.GetColCount(0), 3);
    EXPECT_EQ(table.GetItem(0, 0).GetInt(), 77);
    EXPECT_EQ(table.GetItem(0, 1).GetU64().high, 9u);
    EXPECT_STREQ(table.GetItem(0, 2).GetString(), "\xC4\xAB");
    EXPECT_EQ(table.GetItem(0, 2).GetKey(), 12);
    EXPECT_EQ(signup.GetIdentity(4, 0), E_SIGNUP_ID_CAPTAIN);
    EXPECT_EQ(signup.GetIdentity(4, 1), 0) << "units without objects add no identity";
    // An index below the list answers 0, the same as one without an identity.
    EXPECT_EQ(signup.GetIdentity(4, -1), 0);
  }
  // A failed answer changes nothing and fires nothing.
  scripts.Recorder().Clear();
  // The 3 at offset 4 marks the failure, and the total of 99 is there to be ignored. The 50
  // expected next was filed by the last row of the cases, so changing that row changes this check
  // too.
  HostRecordBuilder(signup_wire::kListRecord).Put<int32_t>(0, 4).Put<int32_t>(4, 3).Put<int32_t>(8, 99)
      .Deliver(&On_SIGNUP_MSGID_SIGNUP_LIST_RSP);
  EXPECT_EQ(signup.GetTotalCount(4), 50);
  EXPECT_TRUE(Fired(scripts, "SignupPageChangedEvent").empty());
}

TEST_F(ServerActivity, PositionsMembershipAndInstancesFollowTheirAnswers) {
  SignupSystem& signup = *GetSignupSystem();
  // A known total is set first, so that the failed answer can be seen to leave it alone.
  signup.GetRecord(6).total = 12;
  // A negative result: position -1, total 0, the record's total kept.
  HostRecordBuilder pos(signup_wire::kPosRecord);
  pos.Put<int32_t>(0, -2).Put<int32_t>(4, 6).Put<uint64_t>(8, 0x0000000200000001ull).Put<int32_t>(16, 4).Put<int32_t>(20, 30);
  Unit(pos, signup_wire::kPosUnit, 2, 1, {{1, 1, 5, ""}});
  pos.Deliver(&On_SIGNUP_MSGID_SIGN_POS_RSP);
  EXPECT_EQ(signup.GetTotalCount(6), 12);
  // The same record is sent again with its result set to 0; the position 4 and total 30 that were
  // held back the first time now count.
  pos.Put<int32_t>(0, 0).Deliver(&On_SIGNUP_MSGID_SIGN_POS_RSP);
  EXPECT_EQ(signup.GetTotalCount(6), 30);
  const auto moved = Fired(scripts, "SignupPosChangedEvent");
  ASSERT_EQ(moved.size(), 2u);
  ASSERT_EQ(moved[0].args.size(), 6u);
  // Position and total are the fourth and fifth arguments, counting the event name.
  EXPECT_EQ(moved[0].args[3].number, -1);
  EXPECT_EQ(moved[0].args[4].number, 0);
  EXPECT_EQ(moved[1].args[3].number, 4);
  EXPECT_EQ(moved[1].args[4].number, 30);

  HostRecordBuilder(4).Put<int32_t>(0, 6).Deliver(&On_SIGNUP_MSGID_SYNC_IN_SIGNUP);
  EXPECT_EQ(signup.GetSigned(6), 1);
  // The second field of the leave message, 3, is handed to the scripts as args[2]; the sign-up
  // itself just drops back to 0.
  HostRecordBuilder(8).Put<int32_t>(0, 6).Put<int32_t>(4, 3).Deliver(&On_SIGNUP_MSGID_SYNC_LEAVE_SIGNUP);
  EXPECT_EQ(signup.GetSigned(6), 0);
  const auto changed = Fired(scripts, "SignupSignChangedEvent");
  ASSERT_EQ(changed.size(), 2u);
  EXPECT_EQ(changed[1].args[2].number, 3);

  HostRecordBuilder inst(signup_wire::kInstRecord);
  // The state is at 8 and the marriage part starts with the byte at 20. Its fields follow
  // unpadded, which puts an int32 at the odd offset 21 and the name at 20 + 5 + 12 = 37.
  inst.Put<int32_t>(4, 6).Put<int32_t>(8, 2).Put<uint8_t>(20, 1).Put<int32_t>(21, 2).Text(20 + 5 + 12, "Bride", 32);
  inst.Deliver(&On_SIGNUP_MSGID_SIGNUP_INST_RSP);
  EXPECT_EQ(signup.GetInst(6).GetSignUpState(), 2);
  EXPECT_TRUE(signup.GetInst(6).GetMarriageSignUpData().IsValid());
  EXPECT_EQ(signup.GetInst(6).GetMarriageSignUpData().GetFemaleName(), "Bride");
  // Nothing was written for this part of the record, so it has to read as absent although the
  // marriage data is valid.
  EXPECT_FALSE(signup.GetInst(6).GetMarriageSignUpBeSpoke().IsValid());
  EXPECT_EQ(Fired(scripts, "SignupInstChangedEvent").size(), 1u);
  HostRecordBuilder(8).Put<int32_t>(0, 6).Deliver(&On_SIGNUP_MSGID_FIX_SIGNUP_RSP);
  EXPECT_EQ(Fired(scripts, "SignupSignFixRsp").size(), 1u);

  // Leaving the world starts every list afresh.
  signup.OnLeaveWorld();
  EXPECT_EQ(signup.GetTotalCount(6), 0);
  EXPECT_EQ(signup.GetInst(6).GetSignUpState(), 0);
  EXPECT_EQ(SignupSystem::GetTestTable().GetRowCount(), 10);
}

TEST_F(ServerActivity, WeekendIdsMasksRequestsAndAnswers) {
  tabletest::StoredTables tables;
  const DateTime day("2026/12/19", "%d/%d/%d");
  EXPECT_TRUE(AxGetWeekendActivityIds(day).empty()) << "no table";
  auto w = tabletest::StoredTables::Writer<AxWeekendActivityConfigTable>();
  // The date is column 0 and the ids follow as int32 from offset 4, four bytes apart.
  const auto row = [&](const char* date, std::vector<int32_t> ids) {
    const size_t r = w.AddRecord();
    w.PutText(r, 0, date);
    for (size_t i = 0; i < ids.size(); ++i) w.PutI32(r, uint32_t(4 + 4 * i), ids[i]);
  };
  row("2026/12/19", {1, 1, 1, 1, 1});
  row("2026/12/20", {8, 0, 0, 0, 0});
  row("2026/12/19", {5, 0, 7, -1, 9});  // the later row of a date wins
  tables.Load<AxWeekendActivityConfigTable>(w);
  // The 0 and the -1 are dropped and the others keep their column order, so {5, 0, 7, -1, 9} gives
  // 5, 7, 9; the five 1s of the earlier row do not mix in.
  EXPECT_EQ(AxGetWeekendActivityIds(day), (std::vector<int32_t>{5, 7, 9}));
  EXPECT_EQ(AxGetWeekendActivityIds(DateTime("2026/12/20", "%d/%d/%d")), (std::vector<int32_t>{8}));
  EXPECT_TRUE(AxGetWeekendActivityIds(DateTime("2026/12/21", "%d/%d/%d")).empty());

  // Bit 1 is set, and index 1 reads it, so indexes are bit numbers counted from 0. 33 and -31 are
  // both 1 modulo 32 and would hit the same bit if the shift wrapped.
  const AxWeekendActivityCompleteMask mask{0b10};
  const struct {
    int32_t index;
    bool completed;
  } bits[] = {{1, true}, {33, false}, {0, false}, {32, false}, {-1, false}, {-31, false}};  // no wrap past bit 31
  for (const auto& b : bits) EXPECT_EQ(mask.IsCompleted(b.index), b.completed) << b.index;

  // The online-time query sends the current seconds after its id, so the counter is fixed to make
  // the body predictable.
  SetSecondsCounter(1700000000u);
  EXPECT_TRUE(AxWeekendActivityOnlineTimeQuery(12));
  EXPECT_TRUE(AxWeekendActivityCompleteReq(3));
  const auto sent = net.Sent();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].id, SCENE_MSGID_WEEKEND_ACT_TIME_QUERY_REQ);
  EXPECT_EQ(Head(sent[0].body, 8), Le32({12, 1700000000}));
  EXPECT_EQ(sent[1].id, SCENE_MSGID_WEEKEND_ACT_GET_REWARD_REQ);
  EXPECT_EQ(Head(sent[1].body, 4), Le32({3}));
  // The counter is shared, so it goes back to 0 before other code reads it.
  SetSecondsCounter(0);
  net.SetConnected(false);
  EXPECT_FALSE(AxWeekendActivityCompleteReq(3));
  net.SetConnected(true);

  HostRecordBuilder(4).Put<uint32_t>(0, 0x5u).Deliver(&On_SCENE_MSGID_WEEKEND_ACT_REWARD_NOTIFY);
  // A claim answer is a result followed by the mask. Result 4 is a failure and its mask is not
  // passed on; the notify above has no result, just the mask.
  HostRecordBuilder(8).Put<int32_t>(0, 4).Put<uint32_t>(4, 0xFu).Deliver(&On_SCENE_MSGID_WEEKEND_ACT_GET_REWARD_RSP);
  HostRecordBuilder(8).Put<int32_t>(0, 0).Put<uint32_t>(4, 0xFu).Deliver(&On_SCENE_MSGID_WEEKEND_ACT_GET_REWARD_RSP);
  HostRecordBuilder(8).Put<int32_t>(0, 12).Put<uint32_t>(4, 3600u).Deliver(&On_SCENE_MSGID_WEEKEND_ACT_TIME_QUERY_RSP);
  EXPECT_EQ(Fired(scripts, "WeekendActivityCompleteSync").size(), 2u) << "the failed claim fires nothing";
  const auto time = Fired(scripts, "WeekendOnlineTimeSync");
  ASSERT_EQ(time.size(), 1u);
  EXPECT_EQ(time[0].args[1].number, 12);
  EXPECT_EQ(time[0].args[2].number, 3600);
}

// Adds a boss table and an NPC table to the base fixture. The boss support object is shared
// between tests, so it is reset on both sides of each one.
class BossIndicator : public ServerActivity {
protected:
  void SetUp() override {
    ServerActivity::SetUp();
    AxBossIndicatorSupport::Instance().Reset();
    // Page "A": 70 field bosses 1000.. (the first named by the NPC table at level 30); page "B": the
    // stronghold boss 5000; a row of monster 0 is skipped.
    auto w = tabletest::StoredTables::Writer<AxBossIndicatorTable>();
    // The five reward columns from offset 36 get 100 to 104, each a different number, so a
    // mixed-up column shows; the priest's is the last, 104.
    const auto boss = [&](int32_t monster, int32_t type, const char* page) {
      const size_t r = w.AddRecord();
      w.PutI32(r, 0, monster);
      w.PutI32(r, 4, type);
      w.PutText(r, 24, page);
      w.PutText(r, 28, "bg");
      w.PutText(r, 32, "icon");
      for (uint32_t c = 0; c < 5; ++c) w.PutI32(r, 36 + 4 * c, int32_t(100 + c));
    };
    // Seventy is chosen to exceed the 64 bosses that fit in one request.
    for (int32_t i = 0; i < 70; ++i) boss(1000 + i, ENM_STATE_OBSERVE_UNDERGROUND_BOSS, "A");
    boss(0, 1, "A");
    boss(5000, ENM_STATE_OBSERVE_FORTMAP_BOSS, "B");
    tables.Load<AxBossIndicatorTable>(w);
    auto npcs = tabletest::StoredTables::Writer<GeNPCInfoTable>();
    const size_t n = npcs.AddRecord();
    npcs.PutI32(n, 0, 1000);
    npcs.PutText(n, 4, "Boss");
    npcs.PutI32(n, 16, 7);
    // The level is a 16-bit column, unlike the int32 ones before it.
    npcs.PutI16(n, 44, 30);
    tables.Load<GeNPCInfoTable>(npcs);
  }
  void TearDown() override {
    AxBossIndicatorSupport::Instance().Reset();
    SetSecondsCounter(0);
    ServerActivity::TearDown();
  }
  // A state answer entry: type, the 13 view bytes from `view`, the monster.
  static void Entry(HostRecordBuilder& b, size_t i, uint8_t type, std::vector<uint8_t> view, int64_t monster) {
    const size_t at = 1 + i * AxBossIndicatorSupport::kStateEntry;
    b.Put<uint8_t>(at, type).Raw(at + 1, view.data(), view.size()).Put<int64_t>(at + 14, monster);
  }
  // Held by the fixture so that the loaded tables last through the test body and TearDown.
  tabletest::StoredTables tables;
};

TEST_F(BossIndicator, PagesComeFromTheTablesInOrder) {
  AxBossIndicatorSupport& bosses = AxBossIndicatorSupport::Instance();
  // 70 bosses on page A and one on page B; the row of monster 0 is not counted.
  EXPECT_EQ(bosses.Load(), 71u);
  const BossInfoVector a = bosses.GetBossInfoByPage("A");
  ASSERT_EQ(a.size(), 70u);
  EXPECT_EQ(a[0].monsterId, 1000);
  EXPECT_EQ(a[0].monsterName, "Boss");
  EXPECT_EQ(a[0].minLevel, 30);
  EXPECT_EQ(a[0].appearanceId, 7);
  EXPECT_EQ(a[0].pageName, "A");
  EXPECT_EQ(a[0].avatarBgImage, "bg");
  EXPECT_EQ(a[0].priestRewardId, 104);
  EXPECT_EQ(a[69].monsterId, 1069);
  EXPECT_TRUE(bosses.GetBossInfoByPage("C").empty());
}

TEST_F(BossIndicator, APageIsAskedForAtMostEveryElevenSecondsAndItsFirst64Bosses) {
  AxBossIndicatorSupport& bosses = AxBossIndicatorSupport::Instance();
  // The wait is kept per page: at 1010 page A is refused after 10 seconds while B goes out, and at
  // 1011 A is 11 seconds old and may be asked again. Page C has no bosses, so nothing is sent for
  // it.
  const struct {
    uint32_t at;
    const char* page;
    bool sent;
  } steps[] = {{1000, "A", true}, {1010, "A", false}, {1010, "B", true}, {1011, "A", true}, {1011, "C", false}};
  for (const auto& step : steps) {
    SetSecondsCounter(step.at);
    EXPECT_EQ(bosses.RefreshBossInfoByPage(step.page), step.sent) << step.at << " " << step.page;
  }
  const auto sent = net.Sent();
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_EQ(sent[0].id, SCENE_MSGID_BOSS_STATE_QUERY_REQ);
  // The length is asserted first because the comparisons below start as far in as byte 1 + 63 * 8
  // = 505.
  ASSERT_GE(sent[0].body.size(), AxBossIndicatorSupport::kQueryRecord);
  EXPECT_EQ(sent[0].body[0], 64) << "70 bosses ask for 64";
  // After the count byte come pairs of type and monster id, 8 bytes each; index 63 is the last
  // pair sent, boss 1063.
  EXPECT_EQ(Head(Bytes(sent[0].body.begin() + 1, sent[0].body.end()), 8), Le32({1, 1000}));
  EXPECT_EQ(Head(Bytes(sent[0].body.begin() + 1 + 63 * 8, sent[0].body.end()), 8), Le32({1, 1063}));
  EXPECT_EQ(sent[1].body[0], 1);
  // One pair is filled and the next is zero, so unused places carry no leftovers.
  EXPECT_EQ(Head(Bytes(sent[1].body.begin() + 1, sent[1].body.end()), 16), Le32({2, 5000, 0, 0}));
}

TEST_F(BossIndicator, StateAnswersUpdateMatchingBossesAndFireOnce) {
  AxBossIndicatorSupport& bosses = AxBossIndicatorSupport::Instance();
  HostRecordBuilder b(AxBossIndicatorSupport::kStateRecord);
  b.Put<uint8_t>(0, 5);
  // Field boss 1000 waiting: state 1, map 3, line 1, spawn at 120.
  Entry(b, 0, 1, {1, 3, 0, 0, 0, 1, 0, 0, 0, 120, 0, 0, 0}, 1000);
  // Field boss 1001 alive with 55 %.
  Entry(b, 1, 1, {2, 3, 0, 0, 0, 1, 0, 0, 0, 55, 0, 0, 0}, 1001);
  // A stronghold entry for the field boss 1002, and an unknown monster: nothing.
  Entry(b, 2, 2, {9, 0, 0, 0, 3, 40, 0, 0, 0, 0, 0, 0, 0}, 1002);
  Entry(b, 3, 1, {2, 3, 0, 0, 0, 1, 0, 0, 0, 55, 0, 0, 0}, 99999);
  // The stronghold boss spawned with 40 %.
  Entry(b, 4, 2, {9, 0, 0, 0, 3, 40, 0, 0, 0, 0, 0, 0, 0}, 5000);
  b.Deliver(&On_SCENE_MSGID_BOSS_STATE_QUERY_RSP);
  const BossInfoVector a = bosses.GetBossInfoByPage("A"), s = bosses.GetBossInfoByPage("B");
  // For field bosses the state is the first view byte, and the four bytes from view[9] are read by
  // it: in state 1 they are the spawn time 120 with the rate at 0, in state 2 the rate 55 with the
  // time at 0.
  EXPECT_EQ(std::make_tuple(a[0].status, a[0].refreshTime, a[0].currentHPRate), std::make_tuple(1, 120u, 0));
  EXPECT_EQ(std::make_tuple(a[1].status, a[1].refreshTime, a[1].currentHPRate), std::make_tuple(2, 0u, 55));
  EXPECT_EQ(a[2].status, E_BOSS_STATUS_UNKNOW);
  // A stronghold entry is laid out differently: its state is view[4] and the rate view[5]. State 3
  // maps to status 2 and is the one here that keeps its 40.
  EXPECT_EQ(std::make_tuple(s[0].status, s[0].currentHPRate), std::make_tuple(2, 40));
  EXPECT_EQ(Fired(scripts, "BossStatusRefreshed").size(), 1u);
  // Stronghold states 1, 2, 4 and the count 0 (nothing, no event); a count past 64 reads 64.
  const struct {
    uint8_t state;
    int32_t status;
  } fort[] = {{1, E_BOSS_STATUS_NOT_INVOKE_TIME}, {2, E_BOSS_STATUS_INVOKABLE}, {4, E_BOSS_STATUS_INVOKED}};
  for (const auto& f : fort) {
    HostRecordBuilder one(AxBossIndicatorSupport::kStateRecord);
    // The count of 200 is cut to 64. The entries after the first are all zero and match no boss,
    // so just the stronghold boss changes.
    one.Put<uint8_t>(0, 200);
    Entry(one, 0, 2, {9, 0, 0, 0, f.state, 40, 0, 0, 0, 0, 0, 0, 0}, 5000);
    one.Deliver(&On_SCENE_MSGID_BOSS_STATE_QUERY_RSP);
    const AxBossInfo fortBoss = bosses.GetBossInfoByPage("B")[0];
    // The entry still says 40 in these states, yet the rate must read 0, since the boss is not
    // out.
    EXPECT_EQ(std::make_tuple(fortBoss.status, fortBoss.currentHPRate), std::make_tuple(f.status, 0)) << int(f.state);
  }
  // The deliveries above fired events of their own, which have to go before checking that an empty
  // answer fires none.
  scripts.Recorder().Clear();
  HostRecordBuilder(AxBossIndicatorSupport::kStateRecord).Deliver(&On_SCENE_MSGID_BOSS_STATE_QUERY_RSP);
  EXPECT_TRUE(Fired(scripts, "BossStatusRefreshed").empty());
  // The level limit lifts only the stronghold bosses.
  bosses.OnLevelLimitNotify(55);
  EXPECT_EQ(bosses.GetBossInfoByPage("B")[0].minLevel, 55);
  EXPECT_EQ(bosses.GetBossInfoByPage("A")[0].minLevel, 30);
}

}  // namespace
}  // namespace serveractivity
