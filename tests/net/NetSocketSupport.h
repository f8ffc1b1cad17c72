// Fixture of the socket and clock tests: a socket over the recording transport, connected on
// request, with multimedia timers fired by hand and the clock set back before each test.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "tests/support/NetTestSupport.h"
#include "PlatformTest.h"
#include "net/GeAPISocket.h"
#include "net/GeNetClock.h"
#include "net/LaunchInfo.h"
#include "platform/selproxy/LaunchFile.h"
#include "tests/support/ServerPacketBuilder.h"
#include "zqproto.h"

namespace nettest {

// A member of a packed record, copied: the test macros bind references to their arguments.
template <class T>
constexpr T Val(T v) {
  return v;
}

// What the handlers saw: (tag, first body word, body length) per call.
struct HandlerCall {
  int tag;
  int32_t firstWord;
  int length;
  bool operator==(const HandlerCall&) const = default;
};
inline std::vector<HandlerCall>& HandlerCalls() {
  static std::vector<HandlerCall> calls;
  return calls;
}
template <int Tag>
void RecordingHandler(const void* body, int length) {
  int32_t word = 0;
  if (length >= 4) std::memcpy(&word, body, 4);
  HandlerCalls().push_back({Tag, word, length});
}
inline std::vector<int> HandlerTags() {
  std::vector<int> tags;
  for (const HandlerCall& c : HandlerCalls()) tags.push_back(c.tag);
  return tags;
}

// The clock as at start: no tick timer (rate 0), tick 0, no stamp floor, delay 1.
inline void ResetNetClock() {
  platform::test::FailAlways(platform::test::Fail::TimerCaps, true);
  StartTickTimer(GetTickRate() == 1 ? 2 : 1);  // kills the running tick timer
  platform::test::ResetFailures();
  SetClientTick(0);
  NextPacketStamp();  // disarms a one-shot stamp
  ResetStampFloor();
  TakeLatestServerStamp();
  SetMeasuredDelay(1);
  GetMoveLatencyWindow().Clear();
}

// The running tick timer (a multimedia timer with a resolution below a second), 0 when none.
inline UINT TickTimerId() {
  for (UINT id : platform::test::ActiveTimers())
    if (platform::test::TimerResolution(id) < 1000) return id;
  return 0;
}
inline UINT SecondsTimerId() {
  for (UINT id : platform::test::ActiveTimers())
    if (platform::test::TimerResolution(id) >= 1000) return id;
  return 0;
}

inline TIME_SYN TimeSync(uint32_t client, uint32_t server, int32_t delay, int32_t ticks, int32_t time) {
  TIME_SYN t;
  t.client_time = client;
  t.server_time = server;
  t.delay_time = delay;
  t.ticks = ticks;
  t.time = time;
  return t;
}

class SocketTest : public ::testing::Test {
protected:
  void SetUp() override {
    InstallVendorLibraries();
    ReleaseLaunchInfo();
    TransportFactory() = [this] { return static_cast<Selvo::IGameServerProtocalHandler*>(&transport); };
    std::vector<uint8_t> record(launch_layout::kSize, 0);
    platform::selproxy::LaunchRecordWriter().SetUserId(7).FillRecord(record.data());
    LaunchInfo::Store(record.data());
    platform::test::SetManualTimers(true);
    ResetNetClock();
    HandlerCalls().clear();
    socket = std::make_unique<GeAPISocket>();
    socket->SetEventTarget(&owner);
    ASSERT_TRUE(socket->LoadPacketMetas());
    socket->Connect("host");
    ASSERT_NE(transport.sink, nullptr);
    transport.calls.clear();
  }
  void TearDown() override {
    socket.reset();
    TransportFactory() = nullptr;
    ReleaseLaunchInfo();
    platform::test::ResetFailures();
    platform::test::SetManualTimers(false);
  }
  // The transport reports the connection; the owner has heard it.
  void Connect() {
    transport.sink->OnConnected(&transport);
    socket->DeliverEvents();
    owner.events.clear();
  }
  size_t Sends() const {
    size_t n = 0;
    for (const std::string& c : transport.calls)
      if (c.rfind("send ", 0) == 0) ++n;
    return n;
  }
  serverpkt::ClientPacket LastSent() const {
    return transport.sent.empty() ? serverpkt::ClientPacket{} : serverpkt::UnpackClientPacket(transport.sent.back());
  }

  FakeTransport transport;
  RecordingNetEvent owner;
  std::unique_ptr<GeAPISocket> socket;
};

}  // namespace nettest
