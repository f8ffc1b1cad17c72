#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <vector>

#include "NetSocketSupport.h"
#include "engine/util/DateTime.h"
#include "engine/util/GeSecondsCounter.h"

namespace {

using nettest::SocketTest;
using nettest::TickTimerId;
using nettest::TimeSync;
using serverpkt::Bytes;
namespace pt = platform::test;

class ClockTest : public SocketTest {
protected:
  void Command(const TIME_SYN& t) { socket->DispatchPacket(kMsgTimeSyncCommand, &t, sizeof t); }
  void Answer(const TIME_SYN& t) { socket->DispatchPacket(kMsgTimeSyncAnswer, &t, sizeof t); }
  // The time sync requests sent so far.
  std::vector<serverpkt::ClientPacket> Requests() const {
    std::vector<serverpkt::ClientPacket> out;
    for (const Bytes& b : transport.sent) {
      serverpkt::ClientPacket p = serverpkt::UnpackClientPacket(b);
      if (p.msgid == kMsgTimeSyncRequest) out.push_back(p);
    }
    return out;
  }
  static TIME_SYN BodyTimeSync(const serverpkt::ClientPacket& p) {
    TIME_SYN t{};
    if (p.body.size() >= sizeof t) std::memcpy(&t, p.body.data(), sizeof t);
    return t;
  }
};

TEST_F(ClockTest, TickSetupStartsBothTimersAndEchoesTheCommand) {
  const TIME_SYN t = TimeSync(77, 1000, 3, 20, 500);
  Command(t);
  EXPECT_EQ(GetClientTick(), 999u);
  EXPECT_EQ(socket->GetHeartbeatInterval(), 1200u);
  EXPECT_TRUE(socket->IsAwaitingTimeSync());
  EXPECT_EQ(GetTickRate(), 20);
  const UINT tick = TickTimerId();
  ASSERT_NE(tick, 0u);
  EXPECT_EQ(pt::TimerDelay(tick), 50u);
  EXPECT_EQ(GetSecondsCounter(), 500u);
  ASSERT_NE(nettest::SecondsTimerId(), 0u);
  EXPECT_EQ(pt::TimerDelay(nettest::SecondsTimerId()), 1000u);
  // The request goes out at once, in any state, carrying the same 20 bytes.
  const auto sent = Requests();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(std::memcmp(sent[0].body.data(), &t, sizeof t), 0);
  EXPECT_EQ(sent[0].timestamp, 999u);

  // The timers' callbacks advance the two counters.
  pt::AdvanceTimer(tick, 5);
  EXPECT_EQ(GetClientTick(), 1004u);
  pt::AdvanceTimer(nettest::SecondsTimerId(), 2);
  EXPECT_EQ(GetSecondsCounter(), 502u);
  EXPECT_EQ(DateTime::Now().GetValue(), 502);

  // A later command at a new rate restarts the tick timer; the seconds timer stays.
  const UINT seconds = nettest::SecondsTimerId();
  Command(TimeSync(0, 10, 1, 1000, 7));
  EXPECT_EQ(GetTickRate(), 1000);
  EXPECT_EQ(pt::TimerDelay(TickTimerId()), 1u);
  EXPECT_NE(TickTimerId(), tick);
  EXPECT_EQ(nettest::SecondsTimerId(), seconds);
  EXPECT_EQ(GetSecondsCounter(), 7u);
}

TEST_F(ClockTest, TickTimerStartsOnlyForANewRateInRange) {
  StartTickTimer(50);
  const UINT first = TickTimerId();
  ASSERT_NE(first, 0u);
  EXPECT_EQ(pt::TimerDelay(first), 20u);
  for (int n : {0, -5, 1001, 50}) {
    StartTickTimer(n);
    EXPECT_EQ(GetTickRate(), 50) << n;
    EXPECT_EQ(TickTimerId(), first) << n;
  }
  StartTickTimer(3);
  EXPECT_EQ(pt::TimerDelay(TickTimerId()), 333u);  // integer division
}

TEST_F(ClockTest, ATimerDeviceFailureLeavesNoRateSoTheSameRateCanStartAgain) {
  StartTickTimer(50);
  pt::FailAlways(pt::Fail::TimerCaps, true);
  StartTickTimer(20);  // kills the 50 timer, then cannot make one
  EXPECT_EQ(TickTimerId(), 0u);
  EXPECT_EQ(GetTickRate(), 0);
  pt::ResetFailures();
  StartTickTimer(50);
  EXPECT_EQ(GetTickRate(), 50);
  EXPECT_NE(TickTimerId(), 0u);
  pt::FailNth(pt::Fail::TimerCreate, 1);
  StartTickTimer(25);
  EXPECT_EQ(GetTickRate(), 0);
  EXPECT_EQ(TickTimerId(), 0u);
}

TEST_F(ClockTest, CorrectionsResendOnlyWhenTheRoundTripDiffersFromTheDelay) {
  Command(TimeSync(0, 1001, 1, 50, 100));
  const UINT tick = TickTimerId();
  const struct {
    int elapsed;
    int32_t delay;
    bool resend;
    int measured;
  } cases[] = {
      {8, 2, true, 2}, {7, 2, false, 2}, {0, 0, false, 1}, {6, 0, false, 1}, {7, -3, true, 1},
      {0, 6, true, 6}, {0, 5, false, 5}, {100, 95, false, 95},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.elapsed << " ticks, delay " << c.delay);
    socket->SendHeartbeat();  // the round trip starts here
    const size_t before = Requests().size();
    GetMoveLatencyWindow().Add(40);
    pt::AdvanceTimer(tick, c.elapsed);
    Answer(TimeSync(0, 5000, c.delay, 50, 200));
    EXPECT_EQ(GetClientTick(), 4999u);
    EXPECT_EQ(GetMeasuredDelay(), c.measured);
    EXPECT_EQ(Requests().size(), before + (c.resend ? 1 : 0));
    EXPECT_EQ(socket->IsAwaitingTimeSync(), c.resend);
    EXPECT_EQ(GetMoveLatencyWindow().Count(), 0);
    EXPECT_EQ(GetMoveLatencyWindow().Sum(), 0);
    EXPECT_EQ(GetSecondsCounter(), 200u);
  }
}

TEST_F(ClockTest, HeartbeatEveryIntervalOnceTheServerCommandedARate) {
  Connect();
  socket->Pump();
  EXPECT_TRUE(Requests().empty());  // before any command: none
  Command(TimeSync(0, 1, 1, 20, 0));
  const UINT tick = TickTimerId();
  Answer(TimeSync(0, 1, 1, 20, 0));
  const size_t base = Requests().size();
  pt::AdvanceTimer(tick, 1200);
  socket->Pump();
  EXPECT_EQ(Requests().size(), base);
  pt::AdvanceTimer(tick, 1);
  socket->Pump();
  ASSERT_EQ(Requests().size(), base + 1);
  const TIME_SYN beat = BodyTimeSync(Requests().back());
  EXPECT_EQ(nettest::Val(beat.client_time), 1201u);
  EXPECT_EQ(nettest::Val(beat.server_time), 1201u);
  EXPECT_EQ(nettest::Val(beat.ticks), 0);
  // It goes on while an answer is awaited.
  pt::AdvanceTimer(tick, 1201);
  socket->Pump();
  EXPECT_EQ(Requests().size(), base + 2);

  // One tick per second: an interval of 60, no periodic heartbeat.
  Command(TimeSync(0, 1, 1, 1, 0));
  EXPECT_EQ(socket->GetHeartbeatInterval(), 60u);
  const size_t after = Requests().size();
  pt::AdvanceTimer(TickTimerId(), 500);
  socket->Pump();
  EXPECT_EQ(Requests().size(), after);
}

TEST_F(ClockTest, DriftAgainstTheLatestServerStamp) {
  Connect();
  Command(TimeSync(0, 1, 1, 20, 0));
  Answer(TimeSync(0, 1001, 4, 20, 0));  // tick 1000, delay 4, nothing awaited
  ASSERT_FALSE(socket->IsAwaitingTimeSync());
  // x = tick - stamp + delay + 1 must stay within -1..200.
  const struct {
    uint32_t stamp;
    bool sends;
  } cases[] = {
      {0, false},           // no stamp: no check
      {1000, false},        // x = 5
      {805, false},         // x = 200
      {804, true},          // x = 201
      {1006, false},        // x = -1
      {1007, true},         // x = -2
      {0xFFFFFFF0u, true},  // wraps to x = 1000 + 16 + 5
      {0x80000000u, true},  // x wraps to a large negative value
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stamp);
    socket->SendHeartbeat();
    Answer(TimeSync(0, 1001, 4, 20, 0));  // answered at once: nothing awaited
    ASSERT_FALSE(socket->IsAwaitingTimeSync());
    const size_t before = Requests().size();
    SetLatestServerStamp(c.stamp);
    socket->Pump();
    EXPECT_EQ(TakeLatestServerStamp(), 0u);  // taken by the pump
    EXPECT_EQ(Requests().size(), before + (c.sends ? 1 : 0));
  }
  // While an answer is awaited the drift check sends nothing, and the stamp is still taken.
  socket->SendHeartbeat();
  const size_t before = Requests().size();
  SetLatestServerStamp(1);
  socket->Pump();
  EXPECT_EQ(Requests().size(), before);
  EXPECT_EQ(TakeLatestServerStamp(), 0u);
}

TEST_F(ClockTest, HostileTimeSyncValuesStayDefined) {
  Command(TimeSync(0, 0, INT_MIN, INT_MAX, INT_MIN));
  EXPECT_EQ(GetClientTick(), 0xFFFFFFFFu);
  EXPECT_EQ(socket->GetHeartbeatInterval(), static_cast<uint32_t>(static_cast<int64_t>(INT_MAX) * 60));
  EXPECT_EQ(GetTickRate(), 0);  // out of range: no timer started
  EXPECT_EQ(GetSecondsCounter(), 0x80000000u);
  Command(TimeSync(0, 5, 0, INT_MIN, -1));
  EXPECT_EQ(socket->GetHeartbeatInterval(), static_cast<uint32_t>(static_cast<int64_t>(INT_MIN) * 60));
  Answer(TimeSync(0, 0, INT_MAX, 0, 0));
  EXPECT_EQ(GetMeasuredDelay(), INT_MAX);
  SetLatestServerStamp(1);
  socket->Pump();
  // Too short a body is not read.
  const uint32_t tick = GetClientTick();
  const TIME_SYN t = TimeSync(0, 77, 1, 20, 0);
  socket->DispatchPacket(kMsgTimeSyncCommand, &t, 19);
  socket->DispatchPacket(kMsgTimeSyncAnswer, &t, 0);
  EXPECT_EQ(GetClientTick(), tick);
}

TEST(MoveLatencyWindowTest, KeepsTheNewestHundredAndTheirSum) {
  MoveLatencyWindow w;
  for (int i = 1; i <= 150; ++i) w.Add(i);
  EXPECT_EQ(w.Count(), 100);
  EXPECT_EQ(w.Sum(), (51 + 150) * 100 / 2);
  w.Clear();
  EXPECT_EQ(w.Count(), 0);
  EXPECT_EQ(w.Sum(), 0);
  w.Add(INT32_MAX);
  w.Add(INT32_MAX);
  EXPECT_EQ(w.Sum(), 2LL * INT32_MAX);
}

}  // namespace
