/*
 * Checks the download control's once-a-second decisions against a fake download library that
 * records the calls it receives. The kNdlsMsgStarted message puts the GeFileMgrNdls singleton into
 * its running or failed state; after that Tick or Update drives the control, which takes latency
 * from the heartbeat, rates from the library and thresholds from the NdlsPriority macros, and
 * answers with speed limits, speed modes and script events. The singleton, the macro tables and
 * the procedure index outlive a single test, which is why setup and teardown spend code on
 * resetting them.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "GameSource/ZQGameLib/session/GameTextHelpers.h"
#include "GameSource/ZQGameLib/handlers/GameErrorTexts.h"
#include "GameSource/ZQGameLib/session/AxDownloadControl.h"
#include "GameSource/ZQGameLib/session/AxHeartBeatSystem.h"
#include "GameSource/ZQGameLib/session/AxMicroDownloadInfoReporter.h"
#include "GameSource/ZQGameLib/session/GameSession.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "engine/fs/ndls/GeFileMgrNdls.h"
#include "engine/fs/ndls/GeFileStateMgrNdls.h"
#include "platform/win32/PlatformTest.h"
#include "tests/GameSource/ZQGameLib/session/AppClockSupport.h"
#include "tests/GameSource/ZQGameLib/tables/StoredTables.h"
#include "tests/support/FakeNdlsLibrary.h"
#include "tests/support/RecordingNetSystem.h"
#include "tests/support/RecordingReportSink.h"
#include "tests/support/RecordingScriptModule.h"

namespace {

namespace pt = platform::test;

TEST(MicroDownloadInfoReporter, KeepsTheStartSizeAndReportsOnlyFailures) {
  ScopedReportRecorder rec;
  AxMicroDownloadInfoReporter reporter;
  // Larger than 32 bits can hold, so a narrowed size would show up in the next check.
  reporter.SetTotalSize(5000000000ull);
  EXPECT_EQ(reporter.GetTotalSize(), 5000000000ull);
  EXPECT_TRUE(rec.sink.records.empty());
  reporter.ReportStartFailure(0x60000026u);
  ASSERT_EQ(rec.sink.records.size(), 1u);
  EXPECT_EQ(rec.sink.records[0].ServiceId(), 5001);
  EXPECT_EQ(rec.sink.records[0].Numbers(), (std::vector<int32_t>{22, 0x60000026}));
  // The first mark latches the clock's 12345; the second, a second later at 13345, must not
  // overwrite it.
  pt::UseFakeClock(0, 12345);
  reporter.MarkAllDownloaded();
  pt::AdvanceClock(1000);
  reporter.MarkAllDownloaded();  // later calls change nothing
  pt::UseRealClock();
  EXPECT_TRUE(reporter.IsAllDownloaded());
  EXPECT_EQ(reporter.GetAllDownloadedTime(), 12345u);
  AxMicroDownloadInfoReporter fresh;  // starts zeroed
  EXPECT_EQ(fresh.GetGlueValue0(), 0);
  EXPECT_EQ(fresh.GetGlueValue1(), 0);
  EXPECT_EQ(fresh.GetTotalSize(), 0u);
  EXPECT_FALSE(fresh.IsAllDownloaded());
}

TEST(DownloadControl, TickRunsTheFrameStepEachFrameAndTheSecondStepEachSecond) {
  pt::ResetWindowSystem();
  GeFileMgrNdls::DestroyInstance();
  FakeNdlsLibrary library;
  library.manager.packages = {{0, 10}};
  library.manager.AddFile("wanted.dds", {1}, false);
  library.manager.rateA = 100;
  AxMicroDownloadInfoReporter reporter;
  InstallNdlsReporter(&reporter);
  GeFileMgrNdls* glue = GeFileMgrNdls::Instance();
  ASSERT_TRUE(glue->Init(nullptr));
  // Queued while starting, issued by the first frame after the start.
  ASSERT_EQ(glue->QueryFile("wanted.dds", 1, nullptr, true), 0);
  glue->HandleWindowMessage(kNdlsMsgStarted, 1, 0);
  AxDownloadControl control;
  control.Tick(0.4f);
  EXPECT_EQ(library.manager.Count("StartDownload"), 1u);
  EXPECT_EQ(glue->GetAverageRate(), 0u);
  control.Tick(0.4f);
  // The accumulator goes to 0 and does not keep the 0.2 s left over.
  control.Tick(0.4f);  // 1.2 s: one second step, the accumulator restarts
  EXPECT_EQ(glue->GetAverageRate(), 100u);
  EXPECT_EQ(control.GetSecondAccumulator(), 0.0f);
  library.manager.packages[0].present = 10;
  // 0.25 is exact in binary, so four ticks sum to exactly 1.0 and the second step must run at the
  // threshold, not only beyond it.
  for (int i = 0; i < 4; ++i) control.Tick(0.25f);  // exactly one second
  EXPECT_TRUE(glue->IsAllDownloaded());
  EXPECT_TRUE(reporter.IsAllDownloaded());
  // The reporter is a local, so its pointer is withdrawn before it goes out of scope.
  InstallNdlsReporter(nullptr);
  GeFileMgrNdls::DestroyInstance();
}

// The control over a started download glue with one incomplete package, its parameters set per
// test, a heartbeat whose latest round trip the test sets.
class Throttle : public ::testing::Test {
protected:
  // Macro indexes 0 to 7, in the same order as the values in SetUp's params.
  enum { kLowest, kClamp, kHighest, kWindow, kHigh, kModerate, kDown, kUp };
  void SetUp() override {
    ASSERT_TRUE(net.ok());
    pt::ResetWindowSystem();
    GeFileMgrNdls::DestroyInstance();
    NdlsPriority::ResetTables();
    const int32_t params[] = {100, 800, 1000, 0, 500, 200, 50, 25};
    for (int32_t i = 0; i < 8; ++i) NdlsPriority::SetMacro(i, params[i]);
    NdlsPriority::SetMacro(13, 0);
    NdlsPriority::SetMacro(12, 1000);
    library.manager.packages = {{0, 10}};
    ASSERT_TRUE(Glue()->Init(nullptr));
    Glue()->HandleWindowMessage(kNdlsMsgStarted, 1, 0);
    ASSERT_TRUE(Glue()->IsRunning());
    control = std::make_unique<AxDownloadControl>();
    // Drops what the start and the constructor sent, so Limits() and Count() see only calls caused
    // by the test body.
    library.manager.calls.clear();
  }
  void TearDown() override {
    // The control goes first, while the glue it works on still exists.
    control.reset();
    GeFileMgrNdls::DestroyInstance();
    NdlsPriority::ResetTables();
    SetCurProcedureIndex(-1);
  }
  GeFileMgrNdls* Glue() { return GeFileMgrNdls::Instance(); }
  // One second with the heartbeat's latest round trip at ms milliseconds.
  void Second(int ms) {
    // The extra 0.4 ms keeps the reading at ms whether it is truncated or rounded: 300 gives
    // 0.3004 s, never 299 ms. With ms at 0 or below, the previous round trip stays in force.
    if (ms > 0) ProbeRoundTrip(heartBeat, clock, ms / 1000.0 + 0.0004);
    control->Update(1.0f);
  }
  // Returns the limits sent to the library, in call order. The prefix with its trailing space is
  // 15 characters, so substr(15) leaves just the number as text.
  std::vector<std::string> Limits() const {
    std::vector<std::string> out;
    for (const std::string& c : library.manager.calls)
      if (c.rfind("SetSpeedLimitA ", 0) == 0) out.push_back(c.substr(15));
    return out;
  }

  ScopedAppClock clock;
  RecordingNetSystem net;
  RecordingScriptModule scripts{{"FireEvent", "AxUIShowGameInfo"}};
  FakeNdlsLibrary library;
  AxHeartBeatSystem heartBeat;
  std::unique_ptr<AxDownloadControl> control;
};

TEST_F(Throttle, LatencyStepsMoveTheLimitWithinItsBounds) {
  struct Step {
    int ms;
    uint32_t limit;
  };
  // down is the percentage taken off at moderate latency and clamp the ceiling for a decreased
  // limit. With 10 and 800, 1000 falls to 900 and is cut to 800, then 25 % more gives 1000. With
  // 10 and 50, 900 is cut to 50 and lifted to the floor of 100.
  const struct {
    const char* name;
    int32_t down, clamp;
    std::vector<Step> steps;
  } cases[] = {
      // Moderate latency: 1000 -> 500, then 250, 125, never under 100; low latency raises by 25 %.
      {"halving", 50, 800, {{300, 500}, {300, 250}, {300, 125}, {300, 100}, {300, 100}, {100, 125}}},
      // Clamped at parameter 1 on the way down; the next increase may still reach parameter 2.
      {"clamp then reach the top", 10, 800, {{300, 800}, {100, 1000}, {100, 1000}}},
      {"high latency", 50, 800, {{600, 100}, {100, 125}}},
      // A decrease above 100 % and a clamp below the floor both give parameter 0.
      {"percent above 100", 150, 800, {{300, 100}}},
      {"clamp under the floor", 10, 50, {{300, 100}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    NdlsPriority::SetMacro(kDown, c.down);
    NdlsPriority::SetMacro(kClamp, c.clamp);
    // A fresh control starts again at parameter 2, 1000, instead of where the previous case ended.
    control = std::make_unique<AxDownloadControl>();
    EXPECT_EQ(control->GetLimitSpeed(), 1000u);
    for (const Step& s : c.steps) {
      Second(s.ms);
      EXPECT_EQ(control->GetLimitSpeed(), s.limit) << s.ms;
      EXPECT_EQ(AxGetCurrentLimitSpeed(), AxDownloadControl::Get().GetLimitSpeed());
    }
  }
}

TEST_F(Throttle, FocusLossLiftsTheLimitUntilTheNextActiveSecond) {
  NdlsPriority::SetMacro(kWindow, 2);  // averages every third second
  Second(600);
  Second(600);
  Second(600);
  ASSERT_EQ(control->GetLimitSpeed(), 100u);
  library.manager.calls.clear();
  control->SetActive(false);
  // SetActive only changes the state; the limit itself moves in the next second step. The old
  // limit of 100 is kept aside, and the saved value returns to 0 once it has been restored.
  Second(600);
  EXPECT_EQ(control->GetLimitSpeed(), 1000u);
  EXPECT_EQ(control->GetSavedLimitSpeed(), 100u);
  control->SetActive(true);
  Second(600);  // restored before any averaging
  EXPECT_EQ(control->GetLimitSpeed(), 100u);
  EXPECT_EQ(control->GetSavedLimitSpeed(), 0u);
  EXPECT_EQ(Limits(), (std::vector<std::string>{"1000", "100"}));
}

TEST_F(Throttle, NothingMovesOnceEveryPackageIsDownloaded) {
  library.manager.packages[0].present = 10;
  Glue()->Update();
  ASSERT_TRUE(Glue()->IsAllDownloaded());
  EXPECT_TRUE(AxGetPackagesIsDownloaded());
  // A rate above the threshold of 1000 and a latency above 500 would each cause a change if the
  // package were still incomplete.
  library.manager.rateA = 5000;
  Second(600);
  Second(600);
  EXPECT_EQ(control->GetLimitSpeed(), 1000u);
  EXPECT_EQ(control->GetSpeedLevel(), 0);
  EXPECT_TRUE(Limits().empty());
  EXPECT_EQ(library.manager.Count("SetSpeedMode"), 0u);
}

TEST_F(Throttle, SpeedLevelChangesFireOnceAndReachTheLibrary) {
  library.manager.rateA = 3000;
  library.manager.rateB = 1000;
  EXPECT_EQ(AxGetImmDLSpeed(), 3u);  // 4000 >> 10
  // The measured 4000 is compared with fast: above 1000 gives level 1, below 5000 gives level 0.
  // The repeated 1000 adds neither event nor mode call, since the level stays the same. Level 1
  // for -7 rules out reading it as a huge unsigned threshold.
  const struct {
    int32_t fast;
    int32_t level;
    size_t events, modes;
  } steps[] = {{1000, 1, 1, 1}, {1000, 1, 1, 1}, {5000, 0, 2, 2}, {-7, 1, 3, 3}};
  for (const auto& s : steps) {
    SCOPED_TRACE(s.fast);
    NdlsPriority::SetMacro(12, s.fast);
    Glue()->Update();  // a rate sample of 4000
    control->Update(1.0f);
    EXPECT_EQ(control->GetSpeedLevel(), s.level);
    EXPECT_EQ(AxGetCurrentSpeedLevel(), AxDownloadControl::Get().GetSpeedLevel());
    EXPECT_EQ(scripts.Events("PreloadSpeedLevelChanged").size(), s.events);
    EXPECT_EQ(library.manager.Count("SetSpeedMode"), s.modes);
  }
  const auto events = scripts.Events("PreloadSpeedLevelChanged");
  EXPECT_EQ(events[0].args.at(1).number, 1);
  EXPECT_EQ(events[1].args.at(1).number, 0);
  // The last argument is the level plus one: level 1 was entered twice, level 0 once.
  EXPECT_EQ(library.manager.Count("SetSpeedMode 0 2"), 2u);
  EXPECT_EQ(library.manager.Count("SetSpeedMode 0 1"), 1u);
}

TEST(DownloadControlLife, TheSpeedSamplerLivesWithTheControlAndAFailedStartWarnsInTheWorld) {
  pt::ResetWindowSystem();
  GeFileMgrNdls::DestroyInstance();
  NdlsPriority::ResetTables();
  EXPECT_EQ(AxGetImmDLSpeed(), 0u);  // not started
  FakeNdlsLibrary library;
  RecordingScriptModule scripts{{"AxUIShowGameInfo"}};
  tabletest::StoredTables tables;
  auto w = tabletest::StoredTables::Writer<AxGameErrorTable>();
  const size_t r = w.AddRecord();
  w.PutI32(r, 4, 5);
  // The failed start finds its record by this key; the channel at offset 12 and the text at offset
  // 20 come back as the display call's arguments.
  w.PutText(r, 8, "NDLS_WARNING_INITIALIZEFAILED");
  w.PutI32(r, 12, 3);
  w.PutText(r, 20, "warn");
  tables.Load<AxGameErrorTable>(w);
  InstallGameTextDisplay();
  GeFileMgrNdls* glue = GeFileMgrNdls::Instance();
  ASSERT_TRUE(glue->Init(nullptr));
  // A first parameter of 0 reports a failed start, where 1 reports success.
  glue->HandleWindowMessage(kNdlsMsgStarted, 0, 0);
  ASSERT_TRUE(glue->IsFailed());
  {
    AxDownloadControl control;
    EXPECT_NE(NetSpeedCounters::Peek(), nullptr);
    // Procedure 3 shows the warning and procedure 1 suppresses it. The period is the number of
    // quiet seconds between warnings: with 2, seconds 1 and 2 pass silently and the warning comes
    // on the 3rd and 6th.
    const struct {
      int procedure;
      int32_t period;
      std::vector<size_t> shownAfterEachSecond;
    } cases[] = {{3, 0, {1, 2, 3}}, {1, 0, {0, 0, 0}}, {3, 2, {0, 0, 1, 1, 1, 2}}};
    for (const auto& c : cases) {
      SCOPED_TRACE(c.procedure * 10 + c.period);
      SetCurProcedureIndex(c.procedure);
      NdlsPriority::SetMacro(14, c.period);
      scripts.Recorder().Clear();
      for (size_t second = 0; second < c.shownAfterEachSecond.size(); ++second) {
        control.Update(1.0f);
        // Each warning shows on both channels of its record: 3, then 0.
        EXPECT_EQ(scripts.Recorder().Count("AxUIShowGameInfo"), 2 * c.shownAfterEachSecond[second]) << second;
      }
    }
    // Holds the last case only, because the recorder is cleared before each one.
    const auto shown = scripts.Recorder().Calls("AxUIShowGameInfo");
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown[0].args.at(0).text, "warn");
    EXPECT_EQ(shown[0].args.at(1).number, 3);
    EXPECT_EQ(shown[1].args.at(1).number, 0);
  }
  EXPECT_EQ(NetSpeedCounters::Peek(), nullptr);
  SetGameTextByKeyDisplay(nullptr);
  SetCurProcedureIndex(-1);
  GeFileMgrNdls::DestroyInstance();
}

}  // namespace
