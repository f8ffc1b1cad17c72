#include <gtest/gtest.h>
#include <netinet/in.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <random>
#include <thread>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "platform/protocalhandler/LoopbackTransport.h"
#include "platform/protocalhandler/ProtocalWire.h"
#include "tests/support/ScriptedGameServer.h"

namespace {

namespace pp = platform::protocal;
using Kind = pp::FrameKind;
using Transport = Selvo::IGameServerProtocalHandler;

struct Event {
  int slot;
  int code;
  uint32_t values[3];
};

// Records the sink calls; a test can hold calls of one slot until it lets them go.
class RecordingSink final : public Selvo::IGameServerProtocalHandlerEvent {
 public:
  void OnQueueInfo(Transport*, const uint32_t* v) override { Add({0, 0, {v[0], v[1], v[2]}}); }
  void OnConnected(Transport*) override { Add({1, 0, {}}); }
  void OnConnectFailed(Transport*, int code) override { Add({2, code, {}}); }
  void OnResumed(Transport*) override { Add({3, 0, {}}); }
  void OnResumeFailed(Transport*, int code) override { Add({4, code, {}}); }
  void OnStopped(Transport*, int code) override { Add({5, code, {}}); }
  void OnEvent6(Transport*, int, int, int, int) override {}
  void OnEvent7(Transport*) override {}
  void OnEvent8(Transport*, int) override {}
  void OnEvent9(Transport*, int, int) override {}

  bool WaitFor(int slot, size_t count = 1, int ms = 5000) {
    std::unique_lock<std::mutex> lock(lock_);
    return cv_.wait_for(lock, std::chrono::milliseconds(ms), [&] { return CountLocked(slot) >= count; });
  }
  size_t Count(int slot) {
    std::lock_guard<std::mutex> lock(lock_);
    return CountLocked(slot);
  }
  std::vector<Event> Events() {
    std::lock_guard<std::mutex> lock(lock_);
    return events_;
  }
  Event Last(int slot) {
    std::lock_guard<std::mutex> lock(lock_);
    for (auto it = events_.rbegin(); it != events_.rend(); ++it)
      if (it->slot == slot) return *it;
    return {-1, 0, {}};
  }
  // Calls of `slot` wait in the sink until Unblock.
  void Block(int slot) {
    std::lock_guard<std::mutex> lock(lock_);
    blocked_ = slot;
  }
  bool WaitBlocked(int ms = 5000) {
    std::unique_lock<std::mutex> lock(lock_);
    return cv_.wait_for(lock, std::chrono::milliseconds(ms), [&] { return waiting_ > 0; });
  }
  void Unblock() {
    std::lock_guard<std::mutex> lock(lock_);
    blocked_ = -1;
    cv_.notify_all();
  }
  bool WaitIdle(int ms = 5000) {
    std::unique_lock<std::mutex> lock(lock_);
    return cv_.wait_for(lock, std::chrono::milliseconds(ms), [&] { return waiting_ == 0; });
  }

 private:
  size_t CountLocked(int slot) const {
    size_t n = 0;
    for (const Event& e : events_) n += e.slot == slot;
    return n;
  }
  void Add(Event e) {
    std::unique_lock<std::mutex> lock(lock_);
    if (blocked_ == e.slot) {
      ++waiting_;
      cv_.notify_all();
      cv_.wait(lock, [&] { return blocked_ != e.slot; });
      --waiting_;
    }
    events_.push_back(e);
    cv_.notify_all();
  }
  std::mutex lock_;
  std::condition_variable cv_;
  std::vector<Event> events_;
  int blocked_ = -1;
  int waiting_ = 0;
};

// A login context carrying the user id and the ticket the server derives for it.
std::vector<uint8_t> Context(uint32_t userId, bool goodTicket = true) {
  std::vector<uint8_t> ctx(pp::kLoginContextSize, 0);
  for (int i = 0; i < 4; ++i) ctx[pp::kContextUserId + i] = static_cast<uint8_t>(userId >> (8 * i));
  uint8_t key[pp::kTicketKeySize], ticket[pp::kDerivedTicketLength];
  pp::DeriveLoginTicket(userId, key, ticket);
  if (!goodTicket) ticket[0] ^= 1;
  std::memcpy(&ctx[pp::kContextTicketKey], key, sizeof key);
  ctx[pp::kContextTicketLength] = sizeof ticket;
  std::memcpy(&ctx[pp::kContextTicket], ticket, sizeof ticket);
  return ctx;
}

class LoopbackTransportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server.ok());
    transport = pp::CreateLoopbackTransport();
    transport->SetEventSink(&sink);
  }
  void TearDown() override {
    if (transport) transport->Release();
    sink.WaitIdle();
  }
  // Connects as the user and waits for the answer.
  void ConnectAs(uint32_t userId, bool goodTicket = true) {
    const std::vector<uint8_t> ctx = Context(userId, goodTicket);
    ASSERT_EQ(transport->Connect(u"127.0.0.1", server.Port(), ctx.data()), 1);
  }
  int Receive(std::vector<uint8_t>* out, int capacity = 4096) {
    out->assign(static_cast<size_t>(capacity), 0);
    const int n = transport->Receive(out->data(), capacity);
    out->resize(n > 0 ? static_cast<size_t>(n) : 0);
    return n;
  }
  // Waits until the transport holds a received packet.
  int ReceiveWait(std::vector<uint8_t>* out, int capacity = 4096) {
    for (int i = 0; i < 5000; ++i) {
      const int n = Receive(out, capacity);
      if (n != 0) return n;
      usleep(1000);
    }
    return 0;
  }

  ScriptedGameServer server;
  RecordingSink sink;
  Transport* transport = nullptr;
};

TEST_F(LoopbackTransportTest, ConnectsGreetsAndCarriesPacketsBothWays) {
  ConnectAs(77);
  ASSERT_TRUE(sink.WaitFor(1));
  ASSERT_TRUE(server.WaitForFrames(Kind::Hello, 1));
  EXPECT_EQ(server.Last(Kind::Hello), Context(77));  // the context goes out as it was given

  uint8_t data[20] = {}, peer[16] = {};
  int length = 16;
  ASSERT_EQ(transport->GetAddresses(data, peer, &length), 1);
  EXPECT_EQ(length, 16);
  EXPECT_EQ(std::memcmp(data, "SGS1", 4), 0);  // the acknowledgement's connection data
  EXPECT_EQ(pp::GetU32BE(data + 8), 77u);
  EXPECT_EQ(peer[0], AF_INET);
  EXPECT_EQ(peer[2] << 8 | peer[3], server.Port());
  EXPECT_EQ(pp::GetU32BE(peer + 4), 0x7F000001u);

  const uint8_t packet[] = {1, 2, 3, 4, 5};
  EXPECT_EQ(transport->Send(packet, 5), 5);
  ASSERT_TRUE(server.WaitForFrames(Kind::Data, 1));
  EXPECT_EQ(server.Last(Kind::Data), std::vector<uint8_t>(packet, packet + 5));

  std::vector<uint8_t> got;
  EXPECT_EQ(Receive(&got), 0);  // nothing waiting
  ASSERT_TRUE(server.SendData({9, 8, 7}));
  ASSERT_TRUE(server.SendData({6}));
  EXPECT_EQ(ReceiveWait(&got), 3);  // one whole packet per receive
  EXPECT_EQ(got, (std::vector<uint8_t>{9, 8, 7}));
  EXPECT_EQ(ReceiveWait(&got), 1);
  EXPECT_EQ(got, std::vector<uint8_t>{6});

  ASSERT_TRUE(server.SendQueue(3, 40, 500));
  ASSERT_TRUE(sink.WaitFor(0));
  const Event q = sink.Last(0);
  EXPECT_EQ(q.values[0], 3u);
  EXPECT_EQ(q.values[1], 40u);
  EXPECT_EQ(q.values[2], 500u);

  ASSERT_TRUE(server.SendStop(4321));
  ASSERT_TRUE(sink.WaitFor(5));
  EXPECT_EQ(sink.Last(5).code, 4321);
  EXPECT_EQ(transport->Send(packet, 5), 0);  // stopped: sends fail
  EXPECT_EQ(sink.Count(2), 0u);
}

TEST_F(LoopbackTransportTest, FailuresAndEndsReachTheSinkWithTheirCodes) {
  // Nobody listening: refused.
  std::vector<uint8_t> ctx = Context(5);
  ASSERT_EQ(transport->Connect(u"127.0.0.1", ScriptedGameServer::UnusedPort(), ctx.data()), 1);  // returns at once
  ASSERT_TRUE(sink.WaitFor(2));
  EXPECT_EQ(sink.Last(2).code, pp::kCodeRefused);

  // A wrong ticket or another user: rejected with the server's code.
  server.SetRejectCode(1234);
  ConnectAs(5, false);
  ASSERT_TRUE(sink.WaitFor(2, 2));
  EXPECT_EQ(sink.Last(2).code, 1234);
  server.ExpectUser(6);
  ConnectAs(5);
  ASSERT_TRUE(sink.WaitFor(2, 3));
  EXPECT_EQ(sink.Last(2).code, 1234);

  // The server closes after the acknowledgement: stopped, sends then fail.
  ConnectAs(6);
  ASSERT_TRUE(sink.WaitFor(1));
  ASSERT_TRUE(server.CloseClient());
  ASSERT_TRUE(sink.WaitFor(5));
  EXPECT_EQ(sink.Last(5).code, pp::kCodeConnectionReset);
  const uint8_t b = 1;
  EXPECT_EQ(transport->Send(&b, 1), 0);

  // A frame over 1 MiB: the peer is dropped.
  ConnectAs(6);
  ASSERT_TRUE(sink.WaitFor(1, 2));
  std::vector<uint8_t> header(5);
  pp::PutU32BE(header.data(), pp::kMaxFrameLength + 1);
  header[4] = static_cast<uint8_t>(Kind::Data);
  ASSERT_TRUE(server.SendRaw(header));
  ASSERT_TRUE(sink.WaitFor(5, 2));
  EXPECT_EQ(sink.Last(5).code, pp::kCodeMessageSize);
  EXPECT_EQ(sink.Count(2), 3u);

  EXPECT_EQ(transport->Connect(nullptr, server.Port(), ctx.data()), 0);
  EXPECT_EQ(transport->Connect(u"127.0.0.1", 0, ctx.data()), 0);
  EXPECT_EQ(transport->Connect(u"127.0.0.1", server.Port(), nullptr), 0);
  EXPECT_EQ(transport->Connect(u"\u58A8", server.Port(), ctx.data()), 1);
  ASSERT_TRUE(sink.WaitFor(2, 4));
  EXPECT_EQ(sink.Last(2).code, pp::kCodeHostNotFound);
}

TEST_F(LoopbackTransportTest, APacketLargerThanTheBufferIsDroppedWithAnError) {
  ConnectAs(8);
  ASSERT_TRUE(sink.WaitFor(1));
  ASSERT_TRUE(server.SendData(std::vector<uint8_t>(100, 0xAA)));
  ASSERT_TRUE(server.SendData({1, 2}));
  std::vector<uint8_t> got;
  EXPECT_EQ(ReceiveWait(&got, 99), -pp::kCodeMessageSize);
  EXPECT_EQ(ReceiveWait(&got, 99), 2);  // the next packet comes whole
  EXPECT_EQ(got, (std::vector<uint8_t>{1, 2}));
  EXPECT_EQ(transport->Receive(nullptr, 10), -pp::kCodeInvalidArgument);
}

TEST_F(LoopbackTransportTest, ResumesAtTheServerWithTheConnectionData) {
  ConnectAs(9);
  ASSERT_TRUE(sink.WaitFor(1));
  uint8_t data[20], peer[16];
  int length = 16;
  ASSERT_EQ(transport->GetAddresses(data, peer, &length), 1);
  ASSERT_TRUE(server.CloseClient());
  ASSERT_TRUE(sink.WaitFor(5));

  ASSERT_EQ(transport->Resume(9, 2, u"127.0.0.1", server.Port(), peer, 16, data), 1);
  ASSERT_TRUE(sink.WaitFor(3));
  ASSERT_TRUE(server.WaitForFrames(Kind::Resume, 1));
  const std::vector<uint8_t> resume = server.Last(Kind::Resume);
  ASSERT_EQ(resume.size(), 24u);
  EXPECT_EQ(pp::GetU32BE(resume.data()), 9u);
  EXPECT_EQ(std::memcmp(resume.data() + 4, data, 20), 0);
  const uint8_t b = 3;
  EXPECT_EQ(transport->Send(&b, 1), 1);  // the resumed connection carries packets
  ASSERT_TRUE(server.WaitForFrames(Kind::Data, 1));

  // Refused by the server, by an unknown connection, by nobody listening.
  server.SetAcceptResume(false, 77);
  ASSERT_EQ(transport->Resume(9, 2, u"127.0.0.1", server.Port(), peer, 16, data), 1);
  ASSERT_TRUE(sink.WaitFor(4));
  EXPECT_EQ(sink.Last(4).code, 77);
  server.SetAcceptResume(true, 78);
  data[0] ^= 1;
  ASSERT_EQ(transport->Resume(9, 2, u"127.0.0.1", server.Port(), peer, 16, data), 1);
  ASSERT_TRUE(sink.WaitFor(4, 2));
  EXPECT_EQ(sink.Last(4).code, 78);
  ASSERT_EQ(transport->Resume(9, 2, u"127.0.0.1", static_cast<uint16_t>(ScriptedGameServer::UnusedPort()), peer, 16, data), 1);
  ASSERT_TRUE(sink.WaitFor(4, 3));
  EXPECT_EQ(sink.Last(4).code, pp::kCodeRefused);
  EXPECT_EQ(transport->Resume(9, 2, u"127.0.0.1", server.Port(), peer, 16, nullptr), 0);
}

TEST_F(LoopbackTransportTest, CloseWaitsForTheSinkCallInProgressAndNoCallStartsAfterIt) {
  sink.Block(1);
  ConnectAs(10);
  ASSERT_TRUE(sink.WaitBlocked());  // the reader thread sits in the connected call
  std::atomic<bool> closed{false};
  std::thread closer([&] {
    transport->Close();
    closed = true;
  });
  usleep(50000);
  EXPECT_FALSE(closed.load());  // still inside the call
  sink.Unblock();
  closer.join();
  EXPECT_EQ(sink.Count(1), 1u);  // the call already begun ended before the close returned
  server.SendQueue(1, 2, 3);     // the connection may already be gone
  ASSERT_TRUE(server.WaitForClosed(1));
  transport->Release();
  transport = nullptr;
  EXPECT_EQ(sink.Count(0), 0u);  // nothing after the close
  EXPECT_EQ(sink.Count(5), 0u);

  // A null sink stops the calls as well.
  transport = pp::CreateLoopbackTransport();
  transport->SetEventSink(&sink);
  ConnectAs(11);
  ASSERT_TRUE(sink.WaitFor(1, 2));
  transport->SetEventSink(nullptr);
  ASSERT_TRUE(server.SendQueue(4, 5, 6));
  ASSERT_TRUE(server.CloseClient());
  ASSERT_TRUE(server.WaitForClosed(2));
  usleep(20000);
  EXPECT_EQ(sink.Count(0), 0u);
  EXPECT_EQ(sink.Count(5), 0u);
}

// Runs an action inside the connect-failed call, on the reader thread.
class ActingSink final : public Selvo::IGameServerProtocalHandlerEvent {
 public:
  void OnQueueInfo(Transport*, const uint32_t*) override {}
  void OnConnected(Transport*) override {}
  void OnConnectFailed(Transport*, int) override {
    const int n = ++failures;
    if (act) act(n);
    std::lock_guard<std::mutex> lock(lock_);
    done_ = n;
    cv_.notify_all();
  }
  void OnResumed(Transport*) override {}
  void OnResumeFailed(Transport*, int) override {}
  void OnStopped(Transport*, int) override {}
  void OnEvent6(Transport*, int, int, int, int) override {}
  void OnEvent7(Transport*) override {}
  void OnEvent8(Transport*, int) override {}
  void OnEvent9(Transport*, int, int) override {}

  bool WaitDone(int n) {
    std::unique_lock<std::mutex> lock(lock_);
    return cv_.wait_for(lock, std::chrono::seconds(5), [&] { return done_ >= n; });
  }

  std::function<void(int)> act;
  std::atomic<int> failures{0};

 private:
  std::mutex lock_;
  std::condition_variable cv_;
  int done_ = 0;
};

TEST(LoopbackTransportSink, TheSinkMayConnectCloseAndReleaseFromInsideItsOwnCall) {
  const std::vector<uint8_t> ctx = Context(3);
  const uint16_t port = ScriptedGameServer::UnusedPort();
  ActingSink sink;
  Transport* t = pp::CreateLoopbackTransport();
  t->SetEventSink(&sink);
  // Two retries from inside the failure call, each closing the link that reports; then the sink
  // removes itself there.
  sink.act = [&](int n) {
    if (n < 3) {
      EXPECT_EQ(t->Connect(u"127.0.0.1", port, ctx.data()), 1);
    } else {
      t->Close();
      t->SetEventSink(nullptr);
    }
  };
  ASSERT_EQ(t->Connect(u"127.0.0.1", port, ctx.data()), 1);
  ASSERT_TRUE(sink.WaitDone(3));
  EXPECT_EQ(t->Connect(u"127.0.0.1", port, ctx.data()), 1);
  usleep(20000);
  t->Release();
  EXPECT_EQ(sink.failures.load(), 3);

  // Released from inside the call.
  ActingSink last;
  Transport* u = pp::CreateLoopbackTransport();
  u->SetEventSink(&last);
  last.act = [&](int) { u->Release(); };
  ASSERT_EQ(u->Connect(u"127.0.0.1", port, ctx.data()), 1);
  ASSERT_TRUE(last.WaitDone(1));
  usleep(20000);
  EXPECT_EQ(last.failures.load(), 1);
}

// Counts the calls that still run once the test has removed it.
class LateCallSink final : public Selvo::IGameServerProtocalHandlerEvent {
 public:
  void OnQueueInfo(Transport*, const uint32_t*) override { Hit(); }
  void OnConnected(Transport*) override { Hit(); }
  void OnConnectFailed(Transport*, int) override { Hit(); }
  void OnResumed(Transport*) override { Hit(); }
  void OnResumeFailed(Transport*, int) override { Hit(); }
  void OnStopped(Transport*, int) override { Hit(); }
  void OnEvent6(Transport*, int, int, int, int) override { Hit(); }
  void OnEvent7(Transport*) override { Hit(); }
  void OnEvent8(Transport*, int) override { Hit(); }
  void OnEvent9(Transport*, int, int) override { Hit(); }

  std::atomic<bool> removed{false};
  std::atomic<int> calls{0};
  std::atomic<int> late{0};

 private:
  void Hit() {
    usleep(20);  // a call in progress while the removal runs
    if (removed.load()) ++late;
    ++calls;
  }
};

// Refused connects whose sink goes 0-120 µs later, by a null sink or by a close, then the
// transport is released: no call may run or start after the removal returned. On a loaded
// machine the refusals may all come after their removals: the window then widens, a hundred
// connects at a time, until some are heard first.
TEST(LoopbackTransportSink, NoCallRunsOnceTheSinkIsRemovedOrTheLinkClosed) {
  const std::vector<uint8_t> ctx = Context(4);
  const uint16_t port = ScriptedGameServer::UnusedPort();
  std::vector<std::unique_ptr<LateCallSink>> sinks;
  std::mt19937 random(63);
  const auto heard = [&] {
    for (const auto& sink : sinks)
      if (sink->calls.load() > 0) return true;
    return false;
  };
  uint32_t window = 121;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  for (int i = 0; i < 3000 && (std::chrono::steady_clock::now() < until || !heard()); ++i) {
    if (i % 100 == 99 && window < 200000 && !heard()) window *= 2;
    sinks.push_back(std::make_unique<LateCallSink>());
    LateCallSink& sink = *sinks.back();
    Transport* t = pp::CreateLoopbackTransport();
    t->SetEventSink(&sink);
    ASSERT_EQ(t->Connect(u"127.0.0.1", port, ctx.data()), 1);
    const auto wait = std::chrono::microseconds(random() % window);
    for (const auto start = std::chrono::steady_clock::now(); std::chrono::steady_clock::now() - start < wait;) {
    }
    if (i % 2)
      t->SetEventSink(nullptr);
    else
      t->Close();
    sink.removed = true;
    t->Release();
  }
  usleep(100000);  // calls that broke the promise would land here
  int calls = 0, late = 0;
  for (const auto& sink : sinks) {
    calls += sink->calls.load();
    late += sink->late.load();
  }
  EXPECT_EQ(late, 0) << "of " << sinks.size() << " connects";
  EXPECT_GT(calls, 0);  // some refusals were heard before their removal
}

TEST(ProtocalWire, TicketsAndFrames) {
  uint8_t k1[16], t1[32], k2[16], t2[32];
  pp::DeriveLoginTicket(7, k1, t1);
  pp::DeriveLoginTicket(7, k2, t2);
  EXPECT_EQ(std::memcmp(t1, t2, 32), 0);  // the same for one user
  pp::DeriveLoginTicket(8, k2, t2);
  EXPECT_NE(std::memcmp(t1, t2, 32), 0);

  Selvo::IGameServerProtocalHandler* t = pp::CreateLoopbackTransport();
  uint8_t key[16] = {}, ticket[128] = {};
  int keyLength = 16, ticketLength = 10;
  ASSERT_EQ(t->FetchTicket(7, key, &keyLength, ticket, &ticketLength), 1);
  EXPECT_EQ(keyLength, 16);
  EXPECT_EQ(ticketLength, 10);  // cut to the capacity given
  EXPECT_EQ(std::memcmp(key, k1, 16), 0);
  EXPECT_EQ(std::memcmp(ticket, t1, 10), 0);
  EXPECT_EQ(ticket[10], 0);
  t->Release();

  // Frames split anywhere come out whole; a zero or oversized length spoils the stream.
  std::vector<uint8_t> stream = pp::EncodeFrame(pp::FrameKind::Data, "abc", 3);
  const std::vector<uint8_t> stop = pp::EncodeCodeFrame(pp::FrameKind::Stop, -2);
  stream.insert(stream.end(), stop.begin(), stop.end());
  for (size_t cut = 0; cut <= stream.size(); ++cut) {
    pp::FrameReader r;
    pp::Frame f;
    r.Feed(stream.data(), cut);
    std::vector<pp::Frame> got;
    while (r.Next(&f) == 1) got.push_back(f);
    r.Feed(stream.data() + cut, stream.size() - cut);
    while (r.Next(&f) == 1) got.push_back(f);
    ASSERT_EQ(got.size(), 2u) << cut;
    EXPECT_EQ(got[0].payload, (std::vector<uint8_t>{'a', 'b', 'c'}));
    EXPECT_EQ(got[1].kind, pp::FrameKind::Stop);
    EXPECT_EQ(static_cast<int32_t>(pp::GetU32BE(got[1].payload.data())), -2);
  }
  for (uint32_t length : {0u, pp::kMaxFrameLength + 1}) {
    pp::FrameReader r;
    uint8_t header[5] = {};
    pp::PutU32BE(header, length);
    r.Feed(header, 5);
    pp::Frame f;
    EXPECT_EQ(r.Next(&f), -1) << length;
    r.Feed(stream.data(), stream.size());
    EXPECT_EQ(r.Next(&f), -1) << length;
  }
}

}  // namespace
