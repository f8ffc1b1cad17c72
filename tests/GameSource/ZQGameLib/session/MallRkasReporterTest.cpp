/*
 * Drives the mall reporter singleton under a fake clock and compares the records it sends with
 * exact number and text lists. The fixture sets account, player id, role name and clock before
 * each test and undoes them afterwards, because all of them are process-wide state. A duration
 * report needs a start, at least one full second and then a close or a flush; purchases are sent
 * directly.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameSource/ZQGameLib/session/AxEnterWorldValues.h"
#include "GameSource/ZQGameLib/session/AxMallRkasReporter.h"
#include "GameSource/ZQGameLib/session/AxSessionValues.h"
#include "net/LaunchInfo.h"
#include "platform/win32/PlatformTest.h"
#include "tests/support/RecordingReportSink.h"
#include "tests/support/TestMainPlayerId.h"

namespace {

namespace pt = platform::test;
using Numbers = std::vector<int32_t>;
using Texts = std::vector<std::string>;

class MallReporterTest : public ::testing::Test {
protected:
  void SetUp() override {
    pt::UseFakeClock(0, 10000);
    SetCurrentAccountNumber(4242);
    SetTestMainPlayerId(0x123456789ull);
    GetEnterWorldValues().roleName = "Hero";
    // Comes after the account is set: the reporter keeps the account it reads here, so an earlier
    // Init would put a stale number in each record.
    rep().Init();
  }
  void TearDown() override {
    SetCurrentAccountNumber(0);
    // Runs with the account already back at 0, so the singleton carries neither 4242 nor an open
    // mall into the next test.
    rep().Init();
    SetTestMainPlayerId(0);
    GetEnterWorldValues().roleName.clear();
    pt::UseRealClock();
  }
  static AxMallRkasReporter& rep() { return AxMallRkasReporter::Instance(); }
  // What the script's "AxMallReportDuration" does.
  static void CloseMall() {
    if (rep().Stop()) rep().ReportDuration();
  }
  ScopedReportRecorder recorder;
  const int32_t zone = LaunchInfo::GetSelectedZoneId();
};

TEST_F(MallReporterTest, OpenTimeIsReportedInWholeSeconds) {
  CloseMall();  // never opened
  rep().Start();
  pt::AdvanceClock(999);
  CloseMall();  // under a second
  EXPECT_TRUE(recorder.sink.records.empty());

  rep().Start();
  pt::AdvanceClock(2000);
  rep().Start();  // a second start keeps the first
  pt::AdvanceClock(1500);
  CloseMall();
  ASSERT_EQ(recorder.sink.records.size(), 1u);
  const auto& r = recorder.sink.records[0];
  EXPECT_EQ(r.ServiceId(), rkas_record::kServiceChannel1);
  // 2000 + 1500 = 3500 ms since the first start, cut down to 3. Had the second start counted, this
  // would be 1.
  EXPECT_EQ(r.Numbers(), (Numbers{20, 4242, zone, 3}));
  // The player id travels as decimal text: 0x123456789 is 4886718345, too large for the int32
  // number list.
  EXPECT_EQ(r.Texts(), (Texts{"4886718345", "Hero"}));
  EXPECT_EQ(rep().GetDuration(), 0u);
  CloseMall();  // already closed
  EXPECT_EQ(recorder.sink.records.size(), 1u);
}

TEST_F(MallReporterTest, OpenTimeSurvivesTheTickWrap) {
  pt::SetTickCount(0xFFFFFC18u);  // 1000 ms before the wrap
  rep().Start();
  // Unsigned subtraction gives 4000 - 0xFFFFFC18 = 5000 modulo 2^32, hence 5 seconds.
  pt::SetTickCount(4000);         // 5 s later
  CloseMall();
  ASSERT_EQ(recorder.sink.records.size(), 1u);
  EXPECT_EQ(recorder.sink.records[0].Numbers(), (Numbers{20, 4242, zone, 5}));
}

TEST_F(MallReporterTest, LeavingTheWorldReportsAnOpenMallOnce) {
  rep().Flush();  // closed: nothing
  rep().Start();
  pt::AdvanceClock(61000);
  rep().Flush();
  rep().Flush();
  ASSERT_EQ(recorder.sink.records.size(), 1u);
  EXPECT_EQ(recorder.sink.records[0].Numbers(), (Numbers{20, 4242, zone, 61}));
  EXPECT_FALSE(rep().IsRunning());
  // Open within the same second of leaving: nothing.
  rep().Start();
  rep().Flush();
  EXPECT_EQ(recorder.sink.records.size(), 1u);
}

TEST_F(MallReporterTest, PurchaseReportStartsWithTheEmptyText) {
  rep().ReportBuy(3007, 5);
  ASSERT_EQ(recorder.sink.records.size(), 1u);
  EXPECT_EQ(recorder.sink.records[0].Numbers(), (Numbers{24, 4242, zone, 3007, 5}));
  EXPECT_EQ(recorder.sink.records[0].Texts(), (Texts{"", "4886718345", "Hero"}));
  // The account is the one taken at entry.
  SetCurrentAccountNumber(1);
  rep().ReportBuy(1, 1);
  EXPECT_EQ(recorder.sink.records[1].Numbers()[1], 4242);
}

}  // namespace
