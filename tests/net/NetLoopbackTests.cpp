#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <cstring>
#include <vector>

#include "NetSocketSupport.h"
#include "tests/support/ScriptedGameServer.h"

namespace {

using nettest::HandlerCalls;
using nettest::HandlerTags;
using nettest::RecordingHandler;
using serverpkt::Bytes;
using serverpkt::ClientPacket;
namespace pp = platform::protocal;

// A socket over the build's ProtocalHandler.dll and a scripted server.
class SocketOverLoopbackTest : public ::testing::Test {
protected:
  void SetUp() override {
    nettest::InstallVendorLibraries();
    if (!nettest::RealTransportInvoke()) GTEST_SKIP() << "ProtocalHandler.dll not built";
    nettest::TransportFactory() = [] {
      void* object = nullptr;
      nettest::RealTransportInvoke()(kProtocalInvokeId, &object);
      return static_cast<Selvo::IGameServerProtocalHandler*>(object);
    };
    ReleaseLaunchInfo();
    std::vector<uint8_t> record(launch_layout::kSize, 0);
    platform::selproxy::LaunchRecordWriter().SetUserId(7).FillRecord(record.data());
    LaunchInfo::Store(record.data());
    platform::test::SetManualTimers(true);
    nettest::ResetNetClock();
    HandlerCalls().clear();
    socket = std::make_unique<GeAPISocket>();
    socket->SetEventTarget(&owner);
    ASSERT_TRUE(socket->LoadPacketMetas());
  }
  void TearDown() override {
    socket.reset();
    nettest::TransportFactory() = nullptr;
    ReleaseLaunchInfo();
    platform::test::SetManualTimers(false);
  }
  // Pumps frames until the condition holds (about 5 s at most).
  template <class F>
  bool PumpUntil(F done) {
    for (int i = 0; i < 5000; ++i) {
      socket->Pump();
      if (done()) return true;
      usleep(1000);
    }
    return false;
  }

  nettest::RecordingNetEvent owner;
  std::unique_ptr<GeAPISocket> socket;
};

TEST_F(SocketOverLoopbackTest, TimeSyncRoundTripAndAMergedAnswer) {
  // Declared before the server: its thread runs the script until it is destroyed.
  const TIME_SYN command = nettest::TimeSync(5, 1000, 2, 20, 500);
  std::atomic<int> requests{0};
  ScriptedGameServer server;
  ASSERT_TRUE(server.ok());
  server.SetPacketScript([&](const ClientPacket& p) -> std::vector<Bytes> {
    if (p.rc != 0 || p.msgid != kMsgTimeSyncRequest || requests++ != 0) return {};
    return {serverpkt::Merged({{kMsgTimeSyncCommand, serverpkt::BodyOf(command)}, {51, {0x2A, 0, 0, 0}}})};
  });
  AppendServerList(server.Address());
  socket->AddHandler(51, RecordingHandler<51>);
  ASSERT_TRUE(socket->Reconnect());
  ASSERT_TRUE(PumpUntil([&] { return !owner.events.empty(); }));
  EXPECT_EQ(owner.events, (nettest::Log{"connected 7"}));

  SetClientTick(77);
  socket->SendHeartbeat();
  ASSERT_TRUE(server.WaitForFrames(pp::FrameKind::Data, 1));
  const std::vector<ScriptedGameServer::Record> records = server.Records();
  std::vector<ClientPacket> packets = server.ClientPackets();
  ASSERT_EQ(packets.size(), 1u);
  EXPECT_EQ(packets[0].rc, 0);
  EXPECT_EQ(packets[0].msgid, kMsgTimeSyncRequest);
  EXPECT_EQ(packets[0].timestamp, 77u);
  size_t dataSize = 0;
  for (const auto& r : records)
    if (r.fromClient && r.kind == pp::FrameKind::Data) dataSize = r.payload.size();
  EXPECT_EQ(packets[0].tlen, static_cast<int32_t>(dataSize));
  TIME_SYN beat;
  std::memcpy(&beat, packets[0].body.data(), sizeof beat);
  EXPECT_EQ(nettest::Val(beat.client_time), 77u);
  EXPECT_EQ(nettest::Val(beat.server_time), 77u);

  // The answer: the command reaches the clock, 51 its handler.
  ASSERT_TRUE(PumpUntil([&] { return !HandlerCalls().empty(); }));
  EXPECT_EQ(HandlerTags(), (std::vector<int>{51}));
  EXPECT_EQ(HandlerCalls()[0].firstWord, 0x2A);
  EXPECT_EQ(GetClientTick(), 999u);
  EXPECT_EQ(GetTickRate(), 20);
  EXPECT_EQ(GetSecondsCounter(), 500u);
  EXPECT_EQ(socket->GetHeartbeatInterval(), 1200u);
  // ... and is echoed back unchanged.
  ASSERT_TRUE(server.WaitForFrames(pp::FrameKind::Data, 2));
  packets = server.ClientPackets();
  ASSERT_EQ(packets.size(), 2u);
  EXPECT_EQ(packets[1].msgid, kMsgTimeSyncRequest);
  EXPECT_EQ(packets[1].timestamp, 999u);
  EXPECT_EQ(std::memcmp(packets[1].body.data(), &command, sizeof command), 0);

  // The server ends the connection: nothing more leaves.
  ASSERT_TRUE(server.CloseClient());
  ASSERT_TRUE(PumpUntil([&] { return owner.events.size() == 2; }));
  EXPECT_EQ(owner.events[1], "stopped 10054");
  const uint8_t b = 0;
  EXPECT_FALSE(socket->Send(40, &b, 1));
}

}  // namespace
