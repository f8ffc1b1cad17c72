// The heartbeat probe on a settable application clock (levels, the window of ten, stalled frames,
// late and repeated answers, the 60 s timeout, the disconnect and the stay's report) and the
// hang-up monitor's idle report.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/handlers/HeartBeatHandlers.h"
#include "GameSource/ZQGameLib/panels/ZQUIPanelMinMap.h"
#include "GameSource/ZQGameLib/session/AxHeartBeatSystem.h"
#include "GameSource/ZQGameLib/session/AxSerialSystem.h"
#include "GameSource/ZQGameLib/session/GameScriptCalls.h"
#include "GameSource/ZQGameLib/ui/ZQGameInterface.h"
#include "GameSource/ZQGameLib/ui/ZQUIManager.h"
#include "engine/report/RkasReport.h"
#include "tests/GameSource/ZQGameLib/session/AppClockSupport.h"
#include "tests/support/RecordingNetSystem.h"
#include "tests/support/RecordingReportSink.h"
#include "tests/support/RecordingScriptModule.h"

namespace heartbeat {
namespace {

class HeartBeat : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(net.ok());
    ASSERT_TRUE(scripts.Recorder().Define("GetNotifyDelayImage", "'delay.tga'"));
    ASSERT_TRUE(scripts.Recorder().Define("GetNotifyDelayTipsForMicro", "'延迟'"));
    InstallGameInterface();
    ZQUIManager::SwitchLayer(3);
  }
  void TearDown() override {
    ZQUIManager::Destroy();
    SetGameInterface(nullptr);
  }

  int Sent(int id) const {
    int n = 0;
    for (const RecordingNetSystem::Message& m : net.Sent()) n += m.id == id;
    return n;
  }
  std::vector<double> ImageLevels() {
    std::vector<double> levels;
    for (const LuaRecorder::Call& c : scripts.Recorder().Calls("GetNotifyDelayImage")) levels.push_back(c.args.at(0).number);
    return levels;
  }

  ScopedAppClock clock;
  RecordingNetSystem net;
  RecordingScriptModule scripts;
  ScopedReportRecorder rec;
};

TEST_F(HeartBeat, RoundTripsGradeTheLatency) {
  const struct {
    double roundTrip;
    int32_t level, bad;
  } cases[] = {{0.1, 0, 0}, {0.2, 1, 0}, {0.6, 1, 0}, {0.61, 2, 3}, {2.9, 2, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.roundTrip);
    AxHeartBeatSystem h;
    EXPECT_EQ(h.GetLevel(), 3);
    scripts.Recorder().Clear();
    for (int i = 0; i < 3; ++i) ProbeRoundTrip(h, clock, c.roundTrip);
    EXPECT_EQ(h.GetLevel(), c.level);
    EXPECT_EQ(h.GetBadCount(), c.bad);
    EXPECT_EQ(ImageLevels(), std::vector<double>(3, c.level));
    const std::vector<LuaRecorder::Call> tips = scripts.Recorder().Calls("GetNotifyDelayTipsForMicro");
    ASSERT_EQ(tips.size(), 3u);
    EXPECT_EQ(tips[0].args.at(1).number, h.GetCurrentLatencyMs());
    EXPECT_EQ(tips[0].args.at(2).number, 40.0);
    EXPECT_EQ(ZQUIManager::GetMinMapPanel()->GetDelayImage(), "delay.tga");
    EXPECT_EQ(ZQUIManager::GetMinMapPanel()->GetDelayTip(), "延迟");
  }
  // Every probe is message 8042 with the one byte 0.
  const std::vector<RecordingNetSystem::Message> sent = net.Sent();
  ASSERT_FALSE(sent.empty());
  EXPECT_EQ(sent[0].id, AxHeartBeatSystem::kProbeId);
  ASSERT_FALSE(sent[0].body.empty());
  EXPECT_EQ(sent[0].body[0], 0);
}

TEST_F(HeartBeat, TheWindowKeepsTheLastTenRoundTrips) {
  AxHeartBeatSystem h;
  EXPECT_EQ(AxHeartBeatSystem::GetInstance(), &h);
  EXPECT_EQ(h.GetAverageLatencyMs(), 0);
  ProbeRoundTrip(h, clock, 1.0);  // leaves the window with the eleventh
  for (int i = 0; i < 9; ++i) ProbeRoundTrip(h, clock, 0.25);
  EXPECT_EQ(h.GetAverageLatencyMs(), 325);
  ProbeRoundTrip(h, clock, 0.25);
  EXPECT_EQ(h.GetWindowSize(), AxHeartBeatSystem::kWindow);
  EXPECT_EQ(h.GetAverageLatencyMs(), 250);
  // After days of uptime the milliseconds are still there.
  clock.now = 86400.0 * 40;
  ProbeRoundTrip(h, clock, 0.125);
  EXPECT_EQ(h.GetCurrentLatencyMs(), 125);
}

TEST_F(HeartBeat, StalledFramesLateAnswersAndTheTimeout) {
  AxHeartBeatSystem h;
  BindHeartBeatHandlers(net.Net());
  h.Update(2.5f);
  h.Update(5.0f);  // a stalled frame: no probe, both timers restart
  EXPECT_EQ(Sent(AxHeartBeatSystem::kProbeId), 0);
  EXPECT_EQ(h.GetSinceSend(), 0.0f);
  for (float bad : {-1.0f, std::nanf("")}) h.Update(bad);
  EXPECT_EQ(h.GetSinceSend(), 0.0f);

  // An answer after a reset (a map load) measures against 0 and is dropped, and so is a second
  // answer to one probe.
  ProbeRoundTrip(h, clock, 0.1);
  const size_t window = h.GetWindowSize();
  for (int i = 0; i < 4 && h.IsAnswered(); ++i) h.Update(1.0f);
  h.Reset();
  clock.now += 0.1;
  net.Receive(serverpkt::Merged({{AxHeartBeatSystem::kAnswerId, {0}}}));
  net.Receive(serverpkt::Merged({{AxHeartBeatSystem::kAnswerId, {0}}}));
  EXPECT_EQ(h.GetWindowSize(), window);
  EXPECT_EQ(h.GetLevel(), 0);

  // No answer for 60 s: level 3 and one bad count; again after each further 60 s.
  net.Clear();
  scripts.Recorder().Clear();
  for (int i = 0; i < 242; ++i) h.Update(0.5f);
  EXPECT_EQ(h.GetLevel(), 3);
  EXPECT_EQ(h.GetBadCount(), 2);
  EXPECT_EQ(ImageLevels(), (std::vector<double>{3, 3}));
  EXPECT_EQ(Sent(AxHeartBeatSystem::kProbeId), 34);  // every 3.5 s of half-second frames
  // The answer through the login-phase handler table.
  clock.now += 0.05;
  net.Receive(serverpkt::Merged({{AxHeartBeatSystem::kAnswerId, {0}}}));
  EXPECT_EQ(h.GetLevel(), 0);
  EXPECT_TRUE(h.IsAnswered());
}

TEST_F(HeartBeat, TheDisconnectAndTheReportOfTheStay) {
  SetLoginAccount(4000000001u);
  {
    AxHeartBeatSystem h;
    ProbeRoundTrip(h, clock, 0.9);
    net.Net().GetDisconnectEvent().Raise();
    EXPECT_EQ(h.GetLevel(), 3);
    EXPECT_EQ(h.GetBadCount(), 2);
    EXPECT_TRUE(rec.sink.records.empty());
  }
  EXPECT_EQ(AxHeartBeatSystem::GetInstance(), nullptr);
  ASSERT_EQ(rec.sink.records.size(), 1u);
  EXPECT_EQ(rec.sink.records[0].ServiceId(), rkas_record::kServiceChannel1);
  EXPECT_EQ(rec.sink.records[0].Numbers(), (std::vector<int32_t>{18, 2}));
  EXPECT_EQ(rec.sink.records[0].Texts(), std::vector<std::string>{"4000000001"});
  // The delegate went with the system.
  scripts.Recorder().Clear();
  net.Net().GetDisconnectEvent().Raise();
  EXPECT_TRUE(ImageLevels().empty());
  SetLoginAccount(0);
}

// Takes every key event before the systems after it.
class KeyConsumer : public AxGameSystem {
public:
  void OnInputEvent(GeInputEvent& event) override {
    if (event.kind == GE_INPUT_KEY) event.handled = 1;
  }
};

TEST_F(HeartBeat, TheIdleMonitorReportsInputEveryFiveMinutes) {
  AxSerialSystem list;
  list.Add(new KeyConsumer(), true);
  auto* monitor = new AxHangupMonitor();
  list.Add(monitor, true);
  list.EnterWorld();
  EXPECT_FALSE(monitor->IsActive());
  auto reports = [&] {
    std::vector<std::vector<uint8_t>> bodies;
    for (const RecordingNetSystem::Message& m : net.Sent())
      if (m.id == AxHangupMonitor::kReportId) bodies.emplace_back(m.body.begin(), m.body.begin() + std::min<size_t>(4, m.body.size()));
    return bodies;
  };
  const std::vector<uint8_t> idle{0, 0, 0, 0}, active{1, 0, 0, 0};

  // Keys typed into what took them first never reach the monitor.
  GeInputEvent key;
  key.kind = GE_INPUT_KEY;
  key.body.key.key = 'W';
  list.DispatchInput(&key);
  list.Update(299.0f);
  EXPECT_TRUE(reports().empty());
  list.Update(1.0f);
  EXPECT_EQ(reports(), std::vector<std::vector<uint8_t>>{idle});

  const int kinds[] = {GE_INPUT_MOUSE_BUTTON, GE_INPUT_MOUSE_MOVE, GE_INPUT_WHEEL, GE_INPUT_ACTIVATE};
  for (int kind : kinds) {
    net.Clear();
    GeInputEvent e;
    e.kind = kind;
    list.DispatchInput(&e);
    EXPECT_EQ(e.handled, 0);
    list.Update(300.0f);
    EXPECT_EQ(reports(), std::vector<std::vector<uint8_t>>{kind == GE_INPUT_ACTIVATE ? idle : active}) << kind;
  }
  list.LeaveWorld();
  list.Clear();
}

}  // namespace
}  // namespace heartbeat
