#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "NetSocketSupport.h"
#include "net/AxNetHandler.h"
#include "qos_cs.h"

namespace {

using nettest::HandlerCall;
using nettest::HandlerCalls;
using nettest::HandlerTags;
using nettest::Log;
using nettest::RecordingHandler;
using nettest::SocketTest;
using serverpkt::Bytes;
using serverpkt::Merge;
using serverpkt::Merged;
using serverpkt::Packet;

using SocketSendTest = SocketTest;
using SocketEventTest = SocketTest;
using SocketReceiveTest = SocketTest;

TEST_F(SocketSendTest, NothingLeavesUnlessConnected) {
  const uint8_t body[4] = {1, 2, 3, 4};
  EXPECT_EQ(socket->GetState(), GeAPISocket::kStateNew);
  EXPECT_FALSE(socket->Send(40, body, 4));
  transport.sink->OnConnectFailed(&transport, 10061);
  EXPECT_EQ(socket->GetState(), GeAPISocket::kStateDisconnected);
  EXPECT_FALSE(socket->Send(40, body, 4));
  EXPECT_EQ(Sends(), 0u);
  Connect();
  EXPECT_TRUE(socket->Send(40, body, 4));
  EXPECT_EQ(Sends(), 1u);
  socket->Close();
  EXPECT_EQ(socket->GetState(), GeAPISocket::kStateDisconnected);
  EXPECT_FALSE(socket->IsReceiving());
  EXPECT_FALSE(socket->Send(40, body, 4));
  socket->DeliverEvents();
  EXPECT_TRUE(owner.events.empty());  // a close reports nothing
}

TEST_F(SocketSendTest, EnvelopeFieldsAndTheLoginGatewayFields) {
  Connect();
  socket->SetActorId(0x11223344u, 0x55667788u);
  SetClientTick(321);
  // The caller's body puts values where the login package keeps uid and connect_id.
  std::vector<uint8_t> body(sizeof(ZQPKG_CS) - kSendBodyOffset, 0);
  std::memset(body.data() + offsetof(ZQPKG_CS, body.login_pkg.uid) - kSendBodyOffset, 0xAB, 8);
  const struct {
    int id;
    bool login;
  } cases[] = {{1, true}, {40, true}, {51, true}, {799, true}, {1000, false}, {8012, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    ASSERT_TRUE(socket->Send(c.id, body.data(), static_cast<int>(body.size())));
    const serverpkt::ClientPacket p = LastSent();
    ASSERT_EQ(p.rc, 0);
    EXPECT_EQ(p.msgid, c.id);
    EXPECT_EQ(p.selector, c.id);
    EXPECT_EQ(p.tlen, static_cast<int32_t>(transport.sent.back().size()));
    EXPECT_EQ(p.busId, 0);
    EXPECT_EQ(p.timestamp, 321u);
    EXPECT_EQ(p.actorId, 0x5566778811223344ull);
    if (c.login) {
      EXPECT_EQ(p.loginUid, 0u);
      EXPECT_EQ(p.loginConnectId, 0);
    }
  }
}

TEST_F(SocketSendTest, AShortBodyCarriesNoBytesOfTheLongerOneBefore) {
  Connect();
  std::vector<uint8_t> longer(2048, 7);
  ASSERT_TRUE(socket->Send(8012, longer.data(), 2048));
  // LOGIN_WORLD's signature length would read 0x07070707 and fail to pack.
  const uint8_t userId[4] = {9, 0, 0, 0};
  ASSERT_TRUE(socket->Send(40, userId, 4));
  const serverpkt::ClientPacket p = LastSent();
  ASSERT_EQ(p.rc, 0);
  LOGIN_WORLD w;
  std::memcpy(&w, p.body.data(), sizeof w);
  EXPECT_EQ(nettest::Val(w.user_id), 9u);
  EXPECT_EQ(nettest::Val(w.client_ver), 0u);
  EXPECT_EQ(nettest::Val(w.signature_len), 0u);
  // Beyond the login range the body is not packed at all, but the header still goes out.
  ASSERT_TRUE(socket->Send(999, userId, 4));
  EXPECT_EQ(LastSent().msgid, 999);
  EXPECT_EQ(LastSent().selector, 0);
}

TEST_F(SocketSendTest, StampsNeverGoBackBetweenFloorResets) {
  Connect();
  const uint8_t b = 0;
  auto stampOf = [&](int id) {
    EXPECT_TRUE(socket->Send(id, &b, 1));
    return LastSent().timestamp;
  };
  SetClientTick(5000);
  EXPECT_EQ(stampOf(40), 5000u);
  EXPECT_EQ(stampOf(40), 5000u);
  // A correction moves the tick back: the stamp holds until the tick passes it.
  SetClientTick(4990);
  EXPECT_EQ(stampOf(40), 5000u);
  SetClientTick(5001);
  EXPECT_EQ(stampOf(40), 5001u);
  // A one-shot value under the floor is used up without lowering it.
  SetClientTick(4500);
  ResetStampFloor();
  EXPECT_EQ(stampOf(40), 4500u);
  SetNextStamp(4000);
  EXPECT_EQ(stampOf(40), 4500u);
  SetClientTick(4600);
  EXPECT_EQ(stampOf(40), 4600u);  // the override was used up
  SetNextStamp(9000);
  EXPECT_EQ(stampOf(40), 9000u);
  EXPECT_EQ(stampOf(40), 9000u);  // the floor, not the tick
  ResetStampFloor();
  EXPECT_EQ(stampOf(40), 4600u);
}

TEST_F(SocketSendTest, OversizedBodiesAndPackFailuresAreRefusedWithoutALostConnection) {
  Connect();
  std::vector<uint8_t> body(kSendBodyCapacity + 1, 7);
  EXPECT_FALSE(socket->Send(8012, body.data(), kSendBodyCapacity + 1));
  EXPECT_FALSE(socket->Send(8012, body.data(), -1));
  EXPECT_FALSE(socket->Send(8012, nullptr, 4));
  EXPECT_EQ(Sends(), 0u);
  EXPECT_TRUE(socket->Send(8012, body.data(), kSendBodyCapacity));
  EXPECT_TRUE(socket->Send(8012, nullptr, 0));
  EXPECT_EQ(socket->PackAndSend(8012, body.data(), kSendBodyCapacity + 1), GeAPISocket::kPackFailed);
  socket->DeliverEvents();
  EXPECT_TRUE(owner.events.empty());
  EXPECT_EQ(socket->GetState(), GeAPISocket::kStateConnected);
}

TEST_F(SocketSendTest, ARefusedSendIsALostConnectionNextFrame) {
  Connect();
  transport.sendResult = 0;
  const uint8_t b = 0;
  EXPECT_FALSE(socket->Send(40, &b, 1));
  EXPECT_EQ(socket->GetState(), GeAPISocket::kStateDisconnected);
  EXPECT_FALSE(socket->IsReceiving());
  EXPECT_TRUE(owner.events.empty());
  socket->Pump();
  EXPECT_EQ(owner.events, (Log{"disconnected 0"}));
  // Without a transport the same.
  transport.sendResult = -1;
  Connect();
  socket->GetBridge()->Close();
  EXPECT_FALSE(socket->Send(40, &b, 1));
  EXPECT_EQ(socket->PackAndSend(40, &b, 1), GeAPISocket::kRefused);
  socket->DeliverEvents();
  EXPECT_EQ(owner.events, (Log{"disconnected 0"}));
}

TEST_F(SocketEventTest, PendingKindsAreDeliveredOncePerFrameInTheirFixedOrder) {
  int signature = 0;
  // Arrival order: connected, stopped, failed twice, queue twice, lost.
  socket->OnConnected(9, &signature);
  socket->OnConnectStop(8);
  socket->OnConnectFailed(1);
  socket->OnConnectFailed(2);
  LoginQueueInfo q;
  q.values[0] = 3, q.values[1] = 4, q.values[2] = 5;
  socket->OnQueueInfo(&q);
  q.values[0] = 6;
  socket->OnQueueInfo(&q);
  socket->OnQueueInfo(nullptr);
  socket->OnConnectionLost(10054);
  socket->DeliverEvents();
  EXPECT_EQ(owner.events,
            (Log{"disconnected 10054", "connect failed 2", "stopped 8", "connected 9", "queue 6 4 5"}));
  EXPECT_EQ(owner.signature_, &signature);
  owner.events.clear();
  socket->DeliverEvents();
  EXPECT_TRUE(owner.events.empty());

  // Without an owner nothing is delivered; the events wait for one.
  socket->SetEventTarget(nullptr);
  socket->OnConnectFailed(10061);
  socket->Pump();
  socket->SetEventTarget(&owner);
  socket->Pump();
  EXPECT_EQ(owner.events, (Log{"connect failed 10061"}));
}

TEST_F(SocketEventTest, StateAndReceiverFollowEachNotification) {
  const struct {
    const char* what;
    void (*notify)(GeAPISocket&);
    int state;
    bool receiving;
  } cases[] = {
      {"connected", [](GeAPISocket& s) { s.OnConnected(1, nullptr); }, 1, true},
      {"failed", [](GeAPISocket& s) { s.OnConnectFailed(1); }, 2, true},  // the receiver stays as it was
      {"stopped", [](GeAPISocket& s) { s.OnConnectStop(1); }, 2, true},
      {"lost", [](GeAPISocket& s) { s.OnConnectionLost(1); }, 2, false},
      {"reconnected", [](GeAPISocket& s) { s.OnReconnected(); }, 1, true},
      {"resume failed", [](GeAPISocket& s) { s.OnReconnectFailed(); }, 2, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    socket->OnConnected(1, nullptr);
    c.notify(*socket);
    EXPECT_EQ(socket->GetState(), c.state);
    EXPECT_EQ(socket->IsReceiving(), c.receiving);
  }
}

TEST_F(SocketEventTest, ResumeResultsWaitForTheMainThread) {
  Connect();
  socket->OnConnectionLost(0);
  socket->DeliverEvents();
  owner.events.clear();
  // Reported on the transport's thread: the state changes at once, the owner hears next frame.
  transport.sink->OnResumed(&transport);
  EXPECT_EQ(socket->GetState(), GeAPISocket::kStateConnected);
  EXPECT_TRUE(socket->IsReceiving());
  EXPECT_TRUE(owner.events.empty());
  socket->Pump();
  EXPECT_EQ(owner.events, (Log{"reconnected"}));
  owner.events.clear();
  transport.sink->OnResumeFailed(&transport, 3);
  EXPECT_EQ(socket->GetState(), GeAPISocket::kStateDisconnected);
  EXPECT_FALSE(socket->IsReceiving());
  socket->Pump();
  EXPECT_EQ(owner.events, (Log{"resume failed"}));
  owner.events.clear();
  // A loss after a resume in the same frame: only the loss is heard.
  socket->OnReconnected();
  socket->OnConnectionLost(0);
  socket->Pump();
  EXPECT_EQ(owner.events, (Log{"disconnected 0"}));
}

TEST_F(SocketEventTest, TheBridgeReachesOnlyASocketWhoseMetasLoaded) {
  GeAPISocket other;
  EXPECT_FALSE(other.LoadPacketMetas(KdxLib_qos_cs()));
  EXPECT_FALSE(other.LoadPacketMetas(nullptr));
  other.Connect("host");
  ASSERT_NE(transport.sink, nullptr);
  transport.sink->OnConnected(&transport);
  EXPECT_EQ(other.GetState(), GeAPISocket::kStateNew);
  EXPECT_EQ(other.GetHost(), "host");
}

TEST_F(SocketEventTest, CapacityIsHeldToOneThroughAThousand) {
  EXPECT_EQ(socket->GetCapacity(), 1000u);
  const struct {
    uint32_t in, out;
  } cases[] = {{0, 1}, {1, 1}, {2, 2}, {999, 999}, {1000, 1000}, {1001, 1000}, {5000, 1000}, {0xFFFFFFFFu, 1000}};
  for (const auto& c : cases) {
    EXPECT_EQ(socket->SetCapacity(c.in), c.out) << c.in;
    EXPECT_EQ(socket->GetCapacity(), c.out) << c.in;
  }
}

TEST_F(SocketReceiveTest, HandlersByIdTheClockIdsAndTheMap) {
  socket->AddHandler(51, RecordingHandler<1>);
  socket->AddHandler(51, RecordingHandler<2>);  // the first one stays
  socket->AddHandler(71, RecordingHandler<3>);
  socket->AddHandler(8021, RecordingHandler<4>);
  socket->AddHandler(8031, RecordingHandler<4>);
  EXPECT_EQ(socket->GetHandler(51), &RecordingHandler<1>);
  Connect();
  const TIME_SYN t = nettest::TimeSync(0, 100, 1, 20, 500);
  transport.incoming.push_back(Merged({{51, {0x10, 0, 0, 0}},
                                       {8031, serverpkt::BodyOf(t)},
                                       {8021, serverpkt::BodyOf(t)},
                                       {71, {}},
                                       {91, {}}}));
  socket->Pump();
  ASSERT_EQ(HandlerTags(), (std::vector<int>{1, 3}));
  EXPECT_EQ(HandlerCalls()[0].firstWord, 0x10);
  EXPECT_EQ(HandlerCalls()[0].length, static_cast<int>(sizeof(ZQPKG_SC) - 4));
  EXPECT_EQ(GetClientTick(), 99u);  // reached the clock instead
  socket->RemoveHandler(51);
  socket->RemoveHandler(12345);
  EXPECT_EQ(socket->GetHandler(51), nullptr);
  HandlerCalls().clear();
  transport.incoming.push_back(Merged({{51, {}}, {71, {}}}));
  socket->Pump();
  EXPECT_EQ(HandlerTags(), (std::vector<int>{3}));
}

TEST_F(SocketReceiveTest, IdsOutsideEveryPackageArriveWithNothingBehindTheHeader) {
  const int ids[] = {51, 2163, 8051, 950, 900, 999, 1200, 1999, 12000, 12999};
  socket->AddHandler(51, RecordingHandler<51>);
  socket->AddHandler(2163, RecordingHandler<2163>);
  socket->AddHandler(8051, RecordingHandler<8051>);
  socket->AddHandler(950, RecordingHandler<950>);
  socket->AddHandler(900, RecordingHandler<900>);
  socket->AddHandler(999, RecordingHandler<999>);
  socket->AddHandler(1200, RecordingHandler<1200>);
  socket->AddHandler(1999, RecordingHandler<1999>);
  socket->AddHandler(12000, RecordingHandler<12000>);
  socket->AddHandler(12999, RecordingHandler<12999>);
  Connect();
  transport.incoming = {Merged({{51, {1, 0, 0, 0}}, {2163, {}}, {8051, {}}, {950, {}}}),
                        Merged({{900, {}}, {999, {}}, {1200, {}}, {1999, {}}, {12000, {}}, {12999, {}}})};
  socket->Pump();
  EXPECT_EQ(HandlerTags(), std::vector<int>(std::begin(ids), std::end(ids)));
  for (const HandlerCall& c : HandlerCalls()) {
    if (c.tag == 51) continue;
    EXPECT_EQ(c.firstWord, 0) << c.tag;
    EXPECT_EQ(c.length, static_cast<int>(sizeof(ZQPKG_SC) - 4)) << c.tag;
  }
}

TEST_F(SocketReceiveTest, MalformedMergedPackets) {
  socket->AddHandler(51, RecordingHandler<51>);
  socket->AddHandler(71, RecordingHandler<71>);
  socket->AddHandler(91, RecordingHandler<91>);
  socket->AddHandler(111, RecordingHandler<111>);
  const Bytes three = Merged({{51, {}}, {71, {}}, {91, {}}});
  const Bytes next = Merged({{111, {}}});
  const struct {
    const char* what;
    Bytes packet;
    std::vector<int> first;  // what the merged packet dispatches
  } cases[] = {
      {"whole", three, {51, 71, 91}},
      {"pkg_cnt 12", serverpkt::WithCount(three, 12), {}},
      {"pkg_cnt -1", serverpkt::WithCount(three, -1), {}},
      {"broken third of four",
       Merge({Packet(51), Packet(71), serverpkt::BrokenPacket(), Packet(91)}),
       {51, 71, 91}},
      {"second length past total_len", serverpkt::WithLength(three, 1, 1000), {51}},
      {"second length negative", serverpkt::WithLength(three, 1, -4), {51}},
      {"selector differs", Merge({serverpkt::PacketWithSelector(51, 71), Packet(91)}), {91}},
      {"empty sub-packet", Merge({Bytes{}, Packet(71)}), {71}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Connect();
    HandlerCalls().clear();
    transport.incoming = {c.packet, next};
    socket->Pump();
    std::vector<int> expected = c.first;
    // A merged packet that dispatches nothing ends the poll; the next one waits a frame.
    if (!expected.empty()) expected.push_back(111);
    EXPECT_EQ(HandlerTags(), expected);
    if (c.first.empty()) {
      socket->Pump();
      EXPECT_EQ(HandlerTags(), (std::vector<int>{111}));
    }
  }
}

TEST_F(SocketReceiveTest, EveryTruncationDispatchesNothingAndNeverReadsStaleBytes) {
  socket->AddHandler(51, RecordingHandler<51>);
  socket->AddHandler(71, RecordingHandler<71>);
  const TIME_SYN t = nettest::TimeSync(0, 1000, 1, 20, 500);
  const Bytes whole = Merged({{51, {1, 2, 3, 4}}, {8031, serverpkt::BodyOf(t)}, {71, {}}});
  Connect();
  for (size_t n = 1; n < whole.size(); ++n) {
    SCOPED_TRACE(n);
    HandlerCalls().clear();
    // The whole packet first leaves its bytes in the receive buffer.
    transport.incoming = {whole, serverpkt::Truncated(whole, n)};
    socket->SetCapacity(1);
    socket->Pump();
    EXPECT_EQ(HandlerTags(), (std::vector<int>{51, 71}));
    socket->Pump();
    EXPECT_EQ(HandlerTags(), (std::vector<int>{51, 71}));
    EXPECT_TRUE(transport.incoming.empty());
  }
}

TEST_F(SocketReceiveTest, CapacityCountsWholeMergedPackets) {
  socket->AddHandler(51, RecordingHandler<51>);
  socket->AddHandler(71, RecordingHandler<71>);
  socket->AddHandler(91, RecordingHandler<91>);
  Connect();
  socket->SetCapacity(1);
  transport.incoming = {Merged({{51, {}}, {71, {}}}), Merged({{91, {}}})};
  socket->Pump();
  EXPECT_EQ(HandlerTags(), (std::vector<int>{51, 71}));
  socket->Pump();
  EXPECT_EQ(HandlerTags(), (std::vector<int>{51, 71, 91}));
  // Capacity 3 reads until three messages were handled.
  HandlerCalls().clear();
  socket->SetCapacity(3);
  transport.incoming = {Merged({{51, {}}, {71, {}}}), Merged({{91, {}}, {91, {}}}), Merged({{51, {}}})};
  socket->Pump();
  EXPECT_EQ(HandlerTags(), (std::vector<int>{51, 71, 91, 91}));
  EXPECT_EQ(transport.incoming.size(), 1u);
}

TEST_F(SocketReceiveTest, NothingIsReadWhileTheReceiverIsOffAndAFailedReadIsALoss) {
  socket->AddHandler(51, RecordingHandler<51>);
  transport.incoming = {Merged({{51, {}}})};
  socket->Pump();  // state 0: the receiver is off
  EXPECT_TRUE(HandlerCalls().empty());
  EXPECT_EQ(transport.incoming.size(), 1u);
  Connect();
  socket->Pump();
  EXPECT_EQ(HandlerTags(), (std::vector<int>{51}));
  transport.receiveResult = -10054;
  socket->Pump();
  EXPECT_EQ(socket->GetState(), GeAPISocket::kStateDisconnected);
  EXPECT_FALSE(socket->IsReceiving());
  socket->Pump();
  EXPECT_EQ(owner.events, (Log{"disconnected -10054"}));
}

}  // namespace
