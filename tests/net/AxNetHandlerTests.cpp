#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/NetTestSupport.h"
#include "net/AxNetHandler.h"
#include "net/LaunchInfo.h"
#include "platform/protocalhandler/ProtocalWire.h"
#include "platform/selproxy/LaunchFile.h"
#include "tests/support/ScriptedGameServer.h"

namespace {

using nettest::FakeTransport;
using nettest::Log;
using nettest::RecordingReceiver;
namespace L = launch_layout;
namespace pp = platform::protocal;

size_t CountPrefix(const Log& log, const std::string& prefix) {
  return static_cast<size_t>(
      std::count_if(log.begin(), log.end(), [&](const std::string& s) { return s.compare(0, prefix.size(), prefix) == 0; }));
}

class BridgeTest : public ::testing::Test {
protected:
  void SetUp() override {
    nettest::InstallVendorLibraries();
    ReleaseLaunchInfo();
    nettest::TransportRequests() = 0;
    nettest::TransportFactory() = [this] { return static_cast<Selvo::IGameServerProtocalHandler*>(&transport); };
    StoreRecord(platform::selproxy::LaunchRecordWriter().SetUserId(7).SetTransportValue(99));
  }
  void TearDown() override {
    bridge.reset();
    nettest::TransportFactory() = nullptr;
    ReleaseLaunchInfo();
  }
  static void StoreRecord(const platform::selproxy::LaunchRecordWriter& writer) {
    std::vector<uint8_t> record(L::kSize, 0);
    writer.FillRecord(record.data());
    LaunchInfo::Store(record.data());
  }

  FakeTransport transport;
  std::unique_ptr<AxNetHandler> bridge = std::make_unique<AxNetHandler>();
};

TEST_F(BridgeTest, ReconnectOpensFetchesTheTicketOnceAndPicksTheServer) {
  AppendServerList("hostA:8000,hostB:8001");
  int metaCs = 0, metaSc = 0;
  bridge->SetPacketMetas(&metaCs, &metaSc);
  ASSERT_TRUE(bridge->Reconnect());
  // user id 7 over two entries: the second.
  EXPECT_EQ(transport.calls, (Log{"init 0 1024000 3 0 0 cs sc 99", "number 5242880", "sink", "fetch 7 16 128",
                                  "connect hostB 8001"}));
  EXPECT_EQ(transport.lastContext, LaunchInfo::Get() + 12);
  EXPECT_EQ(bridge->GetHost(), "hostB");
  EXPECT_EQ(bridge->GetPort(), 8001u);
  // The fetched ticket is kept in the record.
  EXPECT_EQ(LaunchInfo::Get()[L::kTicketLength], 20);
  EXPECT_EQ(LaunchInfo::Get()[L::kTicket + 19], 0x54);
  EXPECT_EQ(LaunchInfo::Get()[L::kTicketKey + 15], 0x4B);

  transport.calls.clear();
  ASSERT_TRUE(bridge->Reconnect());
  EXPECT_EQ(transport.calls, (Log{"sink null", "release", "init 0 1024000 3 0 0 cs sc 99", "number 5242880", "sink",
                                  "connect hostB 8001"}));  // no second fetch

  // A ticket length claimed beyond the buffer is held to it.
  ReleaseLaunchInfo();
  StoreRecord(platform::selproxy::LaunchRecordWriter().SetUserId(7));
  AppendServerList("h:1");
  transport.fetchedTicketLength = 300;
  ASSERT_TRUE(bridge->Reconnect());
  EXPECT_EQ(LaunchInfo::Get()[L::kTicketLength], 128);

  // A ticket from the launcher is used as it is.
  ReleaseLaunchInfo();
  StoreRecord(platform::selproxy::LaunchRecordWriter().SetUserId(7).SetTicket({1, 2, 3}));
  AppendServerList("h:1");
  transport.calls.clear();
  ASSERT_TRUE(bridge->Reconnect());
  EXPECT_EQ(CountPrefix(transport.calls, "fetch"), 0u);
}

TEST_F(BridgeTest, ServerListEntries) {
  struct Case {
    const char* list;
    uint32_t user;
    bool ok;
    const char* connect;  // null: no connect
  } cases[] = {
      {"hostA:8000,hostB:8001", 7, true, "connect hostB 8001"},
      {"hostA:8000,hostB:8001", 4294967295u, true, "connect hostB 8001"},  // read as unsigned
      {"hostA:8000,hostB:8001", 6, true, "connect hostA 8000"},
      {"hostA", 7, false, nullptr},
      {"h:x", 7, false, "connect h 0"},  // the transport refuses port 0
      {"h:8002:extra", 7, true, "connect h 8002"},
      {"", 7, false, nullptr},
  };
  for (const Case& c : cases) {
    ReleaseLaunchInfo();
    StoreRecord(platform::selproxy::LaunchRecordWriter().SetUserId(c.user).SetTicket({1}));
    if (*c.list) AppendServerList(c.list);
    transport.calls.clear();
    transport.connectResult = std::string(c.list) == "h:x" ? 0 : 1;
    EXPECT_EQ(bridge->Reconnect(), c.ok) << c.list;
    const Log& calls = transport.calls;
    if (c.connect)
      EXPECT_EQ(calls.back(), c.connect) << c.list;
    else
      EXPECT_EQ(CountPrefix(calls, "connect"), 0u) << c.list;
  }
}

TEST_F(BridgeTest, BareHostConnectKeepsTheListPort) {
  AppendServerList("hostA:8000,hostB:8001");
  ASSERT_TRUE(bridge->Reconnect());
  transport.calls.clear();
  EXPECT_EQ(bridge->Connect("10.0.0.9"), 1);
  EXPECT_EQ(transport.calls.back(), "connect 10.0.0.9 8001");
  EXPECT_EQ(bridge->GetHost(), "10.0.0.9");
  EXPECT_EQ(bridge->GetPort(), 8001u);
  EXPECT_EQ(bridge->Connect(""), 1);  // the remembered host
  EXPECT_EQ(transport.calls.back(), "connect 10.0.0.9 8001");
  EXPECT_EQ(CountPrefix(transport.calls, "init"), 2u);  // each connect opens afresh
}

TEST_F(BridgeTest, ResumeNeedsAnEarlierConnection) {
  EXPECT_EQ(bridge->Resume(), 1);
  EXPECT_EQ(nettest::TransportRequests(), 0);  // not even a transport was asked for
  EXPECT_TRUE(transport.calls.empty());

  AppendServerList("hostA:8000,hostB:8001");
  ASSERT_TRUE(bridge->Reconnect());
  for (int i = 0; i < 20; ++i) transport.connectionData[i] = static_cast<uint8_t>(i + 1);
  transport.peerAddress[2] = 0x1F;
  transport.sink->OnConnected(&transport);  // fetches the addresses
  transport.calls.clear();
  EXPECT_EQ(bridge->Resume(), 0);
  EXPECT_EQ(transport.calls, (Log{"sink null", "release", "init 0 1024000 3 0 0 - - 99", "number 5242880", "sink",
                                  "number 800000", "resume 7 2 hostB 8001 16 peer data"}));
  transport.resumeResult = 0;
  EXPECT_EQ(bridge->Resume(), 3);
  transport.initResult = 0;
  EXPECT_EQ(bridge->Resume(), 1);
}

TEST_F(BridgeTest, RefusedInitialiseFailsTheOpenAndTheNextCloseReleases) {
  transport.initResult = 0;
  EXPECT_FALSE(bridge->Open());
  EXPECT_EQ(transport.calls, (Log{"init 0 1024000 3 0 0 - - 99"}));
  bridge->Close();
  EXPECT_EQ(transport.calls, (Log{"init 0 1024000 3 0 0 - - 99", "sink null", "release"}));
  bridge->Close();  // nothing left
  EXPECT_EQ(transport.calls.size(), 3u);

  AppendServerList("h:1");
  EXPECT_FALSE(bridge->Reconnect());
  nettest::TransportFactory() = nullptr;  // the library hands out no object
  EXPECT_FALSE(bridge->Open());
  EXPECT_FALSE(bridge->Reconnect());
  EXPECT_EQ(bridge->Connect("h"), 0);
}

TEST_F(BridgeTest, ReceiveGivesBytesOrTheError) {
  int error = 5;
  EXPECT_EQ(bridge->Recv(&error), 0);  // no transport: the error stays
  EXPECT_EQ(error, 5);
  ASSERT_TRUE(bridge->Open());
  transport.receiveResult = 12;
  EXPECT_EQ(bridge->Recv(&error), 12);
  EXPECT_EQ(error, 0);
  EXPECT_EQ(transport.calls.back(), "receive 102400");
  EXPECT_EQ(GetNetReceiveBuffer()[11], 0x52);
  transport.receiveResult = -10040;
  EXPECT_EQ(bridge->Recv(&error), 0);
  EXPECT_EQ(error, -10040);
}

TEST_F(BridgeTest, EventsReachOnlyAnAttachedSocket) {
  StoreRecord(platform::selproxy::LaunchRecordWriter().SetUserId(31).SetSignature({9, 9}));
  ASSERT_TRUE(bridge->Open());
  Selvo::IGameServerProtocalHandlerEvent* sink = transport.sink;
  ASSERT_EQ(sink, bridge.get());
  RecordingReceiver socket;
  const uint32_t queue[3] = {1, 2, 3};
  auto raise = [&] {
    sink->OnQueueInfo(&transport, queue);
    sink->OnConnected(&transport);
    sink->OnConnectFailed(&transport, 10061);
    sink->OnResumed(&transport);
    sink->OnResumeFailed(&transport, 4);
    sink->OnStopped(&transport, 10054);
    sink->OnEvent6(&transport, 1, 2, 3, 4);
    sink->OnEvent7(&transport);
    sink->OnEvent8(&transport, 1);
    sink->OnEvent9(&transport, 1, 2);
  };
  raise();
  EXPECT_TRUE(socket.Events().empty());
  transport.calls.clear();
  bridge->SetSocket(&socket);
  raise();
  EXPECT_EQ(socket.Events(), (Log{"queue 1 2 3", "connected 31", "connect failed 10061", "reconnected",
                                  "reconnect failed", "stopped 10054"}));
  EXPECT_EQ(socket.Signature(), LaunchInfo::Get() + L::kSignature);
  EXPECT_EQ(transport.calls, (Log{"addresses 16", "addresses 16"}));  // connected and resumed fetch them

  // A transport that is no longer the bridge's is not asked for addresses, and its late
  // notifications do not reach the socket.
  FakeTransport stale;
  const uint32_t staleQueue[3] = {4, 5, 6};
  sink->OnQueueInfo(&stale, staleQueue);
  sink->OnConnected(&stale);
  sink->OnConnectFailed(&stale, 10061);
  sink->OnResumed(&stale);
  sink->OnResumeFailed(&stale, 4);
  sink->OnStopped(&stale, 10054);
  EXPECT_TRUE(stale.calls.empty());
  EXPECT_EQ(socket.Events().size(), 6u);
  bridge->Close();
  raise();
  EXPECT_EQ(socket.Events().size(), 6u);
  ASSERT_TRUE(bridge->Open());
  bridge->SetSocket(nullptr);
  raise();
  EXPECT_EQ(socket.Events().size(), 6u);
}

// Over the build's ProtocalHandler.dll and a scripted server.
class BridgeOverLoopbackTest : public BridgeTest {
protected:
  void SetUp() override {
    BridgeTest::SetUp();
    if (!nettest::RealTransportInvoke()) GTEST_SKIP() << "ProtocalHandler.dll not built";
    nettest::TransportFactory() = [] {
      void* object = nullptr;
      nettest::RealTransportInvoke()(kProtocalInvokeId, &object);
      return static_cast<Selvo::IGameServerProtocalHandler*>(object);
    };
    bridge->SetSocket(&socket);
  }
  RecordingReceiver socket;
};

TEST_F(BridgeOverLoopbackTest, UserSevenReachesTheSecondServerWithAFetchedTicket) {
  ScriptedGameServer first, second;
  ASSERT_TRUE(first.ok() && second.ok());
  second.ExpectUser(7);
  StoreRecord(platform::selproxy::LaunchRecordWriter().SetUserId(7).SetSignature({0x51, 0x52}));
  AppendServerList(first.Address() + "," + second.Address());
  ASSERT_TRUE(bridge->Reconnect());
  ASSERT_TRUE(socket.WaitForCount(1));
  EXPECT_EQ(socket.Events()[0], "connected 7");
  EXPECT_EQ(static_cast<const uint8_t*>(socket.Signature())[1], 0x52);
  EXPECT_EQ(first.Connections(), 0);
  // The hello carries the record's login context with the ticket the transport fetched.
  const std::vector<uint8_t> hello = second.Last(pp::FrameKind::Hello);
  ASSERT_EQ(hello.size(), L::kLoginContextSize);
  EXPECT_EQ(std::memcmp(hello.data(), LaunchInfo::Get() + L::kLoginContext, L::kLoginContextSize), 0);
  EXPECT_EQ(hello[pp::kContextTicketLength], pp::kDerivedTicketLength);

  ASSERT_TRUE(second.SendData({1, 2, 3, 4}));
  int error = 1, n = 0;
  for (int i = 0; i < 5000 && n == 0; ++i) {
    n = bridge->Recv(&error);
    if (n == 0) usleep(1000);
  }
  EXPECT_EQ(n, 4);
  EXPECT_EQ(error, 0);
  EXPECT_EQ(GetNetReceiveBuffer()[3], 4);

  // A peer close arrives as "stopped"; the resume goes back to the same server.
  ASSERT_TRUE(second.CloseClient());
  ASSERT_TRUE(socket.WaitForCount(2));
  EXPECT_EQ(socket.Events()[1], "stopped 10054");
  EXPECT_EQ(bridge->Resume(), 0);
  ASSERT_TRUE(socket.WaitForCount(3));
  EXPECT_EQ(socket.Events()[2], "reconnected");
  EXPECT_EQ(second.Count(pp::FrameKind::Resume), 1u);

  second.SetAcceptResume(false, 3);
  ASSERT_TRUE(second.SendStop(8));
  ASSERT_TRUE(socket.WaitForCount(4));
  EXPECT_EQ(socket.Events()[3], "stopped 8");
  EXPECT_EQ(bridge->Resume(), 0);
  ASSERT_TRUE(socket.WaitForCount(5));
  EXPECT_EQ(socket.Events()[4], "reconnect failed");
}

TEST_F(BridgeOverLoopbackTest, RefusedAndRejectedConnectsAndTheLoginQueue) {
  ScriptedGameServer server;
  ASSERT_TRUE(server.ok());
  server.ExpectUser(8);
  server.SetRejectCode(1001);
  StoreRecord(platform::selproxy::LaunchRecordWriter().SetUserId(7));
  AppendServerList(server.Address());
  ASSERT_TRUE(bridge->Reconnect());
  ASSERT_TRUE(socket.WaitForCount(1));
  EXPECT_EQ(socket.Events()[0], "connect failed 1001");

  ReleaseLaunchInfo();
  StoreRecord(platform::selproxy::LaunchRecordWriter().SetUserId(8));
  AppendServerList(server.Address());
  ASSERT_TRUE(bridge->Reconnect());
  ASSERT_TRUE(socket.WaitForCount(2));
  ASSERT_TRUE(server.SendQueue(12, 34, 56));
  ASSERT_TRUE(socket.WaitForCount(3));
  EXPECT_EQ(socket.Events()[2], "queue 12 34 56");

  ReleaseLaunchInfo();
  StoreRecord(platform::selproxy::LaunchRecordWriter().SetUserId(8));
  AppendServerList("127.0.0.1:" + std::to_string(ScriptedGameServer::UnusedPort()));
  ASSERT_TRUE(bridge->Reconnect());
  ASSERT_TRUE(socket.WaitForCount(4));
  EXPECT_EQ(socket.Events()[3], "connect failed 10061");
}

}  // namespace
