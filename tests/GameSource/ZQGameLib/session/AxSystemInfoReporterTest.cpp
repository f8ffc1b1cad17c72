#include <gtest/gtest.h>

#include <windows.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/session/AxHeartBeatSystem.h"
#include "GameSource/ZQGameLib/session/AxSessionValues.h"
#include "GameSource/ZQGameLib/session/AxSystemInfoReporter.h"
#include "engine/modules/PendingModules.h"
#include "platform/win32/PlatformTest.h"
#include "tests/GameSource/ZQGameLib/session/AppClockSupport.h"
#include "tests/support/RecordingReportSink.h"

namespace {

namespace pt = platform::test;
using Numbers = std::vector<int32_t>;
using Texts = std::vector<std::string>;

int32_t Bits(float f) {
  int32_t v;
  std::memcpy(&v, &f, sizeof v);
  return v;
}

class SystemInfoTest : public ::testing::Test {
protected:
  void SetUp() override {
    pt::SetAdapterAddresses({{0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E}, {0x02, 0, 0, 0, 0, 1}});
    pt::SetMemoryStatus(8ull << 30, 2ull << 30);
    SetWorldId(7);
    SetLogicMapId(1002);
    SetDisplayResolutionOption(3);
    AxSystemInfoReporter::SetEnabled(true);
  }
  void TearDown() override {
    AxSystemInfoReporter::SetEnabled(false);
    SetRkasReportsEnabled(true);
    pt::UseSystemAdapters();
    pt::UseSystemMemoryStatus();
    SetWorldId(0);
    SetLogicMapId(0);
    SetWorldObjectCounts({0, 0, 0, 0});
  }
  AxSystemInfoReporter reporter;
  ScopedReportRecorder rec;
};

TEST_F(SystemInfoTest, MachineReport) {
  reporter.SendMachineInfo();
  ASSERT_EQ(rec.sink.records.size(), 1u);
  const auto& r = rec.sink.records[0];
  EXPECT_EQ(r.ServiceId(), 5001);
  EXPECT_EQ(r.Numbers(), (Numbers{2, 7, 3, 8192, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)}));
  const std::string brand = AxSystemInfoReporter::ReadProcessorBrand();
  EXPECT_LE(brand.size(), 48u);
  EXPECT_EQ(r.Texts(), (Texts{"00-1A-2B-3C-4D-5E", brand, "my:6;mn:1;pm:2;spmy:1;spmn:0", ""}));
  EXPECT_EQ(reporter.GetMacText(), "00-1A-2B-3C-4D-5E");

  pt::SetAdapterAddresses({});
  reporter.SendMachineInfo();
  ASSERT_EQ(rec.sink.records.size(), 2u);
  EXPECT_EQ(rec.sink.records[1].Texts()[0], "GetAdaptersInfo failed with error!");
}

TEST_F(SystemInfoTest, MachineTextsWaitForTheServersFlag) {
  AxSystemInfoReporter::SetEnabled(false);
  EXPECT_FALSE(AreRkasReportsEnabled());
  reporter.SendMachineInfo();
  SetRkasReportsEnabled(true);  // reports in general, but not yet the machine reports
  reporter.SendMachineInfo();
  AxHeartBeatSystem heartBeat;
  reporter.ArmHeartbeat();
  reporter.UpdateHeartbeat(300.0f, 40.0f);
  reporter.UpdateHeartbeat(1.0f, 40.0f);
  EXPECT_TRUE(rec.sink.records.empty());
  AxSystemInfoReporter::SetEnabled(true);
  reporter.SendMachineInfo();
  EXPECT_EQ(rec.sink.records.size(), 1u);
}

TEST_F(SystemInfoTest, HeartbeatAfter300SecondsThenEvery1800) {
  pt::SetMemoryStatus(1000, 250);
  ScopedAppClock clock;
  AxHeartBeatSystem heartBeat;
  ProbeRoundTrip(heartBeat, clock, 0.125);
  ProbeRoundTrip(heartBeat, clock, 0.375);
  reporter.SendMachineInfo();
  rec.sink.records.clear();
  reporter.ArmHeartbeat();
  // Whole seconds: the accumulator reaches 1800 after 300 frames; the next frame sends.
  auto run = [&](int frames, float fps) {
    for (int i = 0; i < frames; ++i) reporter.UpdateHeartbeat(1.0f, fps);
  };
  run(300, 40.0f);
  EXPECT_TRUE(rec.sink.records.empty());
  run(1, 40.0f);
  ASSERT_EQ(rec.sink.records.size(), 1u);
  EXPECT_EQ(reporter.GetHeartbeatAccumulator(), 0.0f);
  EXPECT_EQ(rec.sink.records[0].Numbers(), (Numbers{3, 7, 1002, 40, 75, 250}));
  EXPECT_EQ(rec.sink.records[0].Texts(), Texts{"00-1A-2B-3C-4D-5E"});
  run(1800, 40.0f);
  EXPECT_EQ(rec.sink.records.size(), 1u);
  run(1, 40.0f);
  EXPECT_EQ(rec.sink.records.size(), 2u);
  // Frame rates outside 1..300 skip the heartbeat; the accumulator restarts all the same.
  for (float fps : {0.5f, 400.0f, std::nanf("")}) {
    run(1801, fps);
    EXPECT_EQ(reporter.GetHeartbeatAccumulator(), 0.0f) << fps;
  }
  EXPECT_EQ(rec.sink.records.size(), 2u);
  run(1801, 300.0f);
  EXPECT_EQ(rec.sink.records.size(), 3u);
}

TEST_F(SystemInfoTest, NoHeartbeatWithoutTheHeartbeatSystem) {
  EXPECT_EQ(AxHeartBeatSystem::GetInstance(), nullptr);
  reporter.ArmHeartbeat();
  for (int i = 0; i < 301; ++i) reporter.UpdateHeartbeat(1.0f, 40.0f);
  EXPECT_EQ(reporter.GetHeartbeatAccumulator(), 0.0f);
  EXPECT_TRUE(rec.sink.records.empty());
}

TEST_F(SystemInfoTest, UsedMemoryWithoutATotalIsZero) {
  const struct {
    uint64_t total, available;
    int32_t percent;
  } cases[] = {{1000, 250, 75}, {1000, 1000, 0}, {1000, 0, 100}, {0, 0, 0}, {3, 2, 33}};
  for (const auto& c : cases) {
    pt::SetMemoryStatus(c.total, c.available);
    EXPECT_EQ(AxSystemInfoReporter::ReadUsedMemoryPercent(), c.percent) << c.total << " " << c.available;
  }
}

TEST_F(SystemInfoTest, PositionCorrectionAndCreateFailure) {
  SetWorldObjectCounts({11, 12, 13, 14});
  const float inf = std::numeric_limits<float>::infinity();
  const struct {
    float fromX, fromY, toX, toY, speed;
    Numbers after;  // from x, from y, distance, speed bits
  } cases[] = {
      {0.0f, 0.0f, 3.0f, 4.0f, 5.5f, {0, 0, 5, Bits(5.5f)}},
      {-10.7f, 20.9f, -10.7f, 22.0f, 1.0f, {-10, 20, 1, Bits(1.0f)}},
      {3e9f, 0.0f, 0.0f, 0.0f, 0.0f, {INT32_MIN, 0, INT32_MIN, 0}},
      {std::nanf(""), 0.0f, inf, 0.0f, -2.0f, {INT32_MIN, 0, INT32_MIN, Bits(-2.0f)}},
  };
  for (const auto& c : cases) {
    reporter.SendPositionCorrection(c.fromX, c.fromY, c.toX, c.toY, c.speed);
    ASSERT_FALSE(rec.sink.records.empty());
    Numbers want{4, -1, 7, 1002};  // no launch record: zone -1
    want.insert(want.end(), c.after.begin(), c.after.end());
    want.insert(want.end(), {11, 12, 13, 14});
    EXPECT_EQ(rec.sink.records.back().Numbers(), want) << c.fromX;
    EXPECT_TRUE(rec.sink.records.back().Texts().empty());
  }
  rec.sink.records.clear();
  reporter.SendCreateFailure(-3, UINT64_MAX);
  ASSERT_EQ(rec.sink.records.size(), 1u);
  EXPECT_EQ(rec.sink.records[0].Numbers(), (Numbers{5, 7, 1002, -3}));
  EXPECT_EQ(rec.sink.records[0].Texts(), Texts{"18446744073709551615"});
}


}  // namespace
