// The socket's per-message work as ratios to copying the same bytes with memcpy in the same run:
// one poll of 100 merged packets of 10 messages each (unpacked and dispatched to handlers), and
// PackAndSend of a time sync request and of a 2048-byte body. Heap allocations during the timed
// loops are counted: the socket makes none per message.
#include <benchmark/benchmark.h>

#include <sys/time.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "PlatformTest.h"
#include "engine/fs/GeFileSystem.h"
#include "net/GeAPISocket.h"
#include "net/LaunchInfo.h"
#include "platform/protocalhandler/ProtocalHandler.h"
#include "platform/selproxy/SelProxy.h"
#include "tests/support/ServerPacketBuilder.h"
#include "zqproto.h"

namespace {
std::atomic<long> g_allocations{0};
}  // namespace

// The replacements are a matching pair (malloc and free) and are kept out of line: where GCC
// inlines one side only it checks the malloc or free it sees against the operator call on the
// other side and takes them for a mismatched pair.
[[gnu::noinline]] void* operator new(std::size_t size) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

double Seconds() {
  timeval tv;
  gettimeofday(&tv, nullptr);
  return static_cast<double>(tv.tv_sec) + static_cast<double>(tv.tv_usec) * 1e-6;
}

// A transport that hands out its packets round and round and accepts every send.
class BenchTransport final : public Selvo::IGameServerProtocalHandler {
public:
  std::vector<std::vector<uint8_t>> packets;
  size_t next = 0;

  int Initialize(int, int, int, int, int, const void*, const void*, uint32_t) override { return 1; }
  void SetNumber(uint32_t) override {}
  int Connect(const char16_t*, int, const void*) override { return 1; }
  void Reserved3() override {}
  void Reserved4() override {}
  int FetchTicket(uint32_t, void*, int*, void*, int*) override { return 0; }
  int Resume(uint32_t, int, const char16_t*, uint16_t, const void*, int, const void*) override { return 0; }
  void Close() override {}
  int GetAddresses(void*, void*, int*) override { return 0; }
  int Send(const void* bytes, int length) override {
    benchmark::DoNotOptimize(bytes);
    return length;
  }
  int Receive(void* buffer, int capacity) override {
    if (packets.empty()) return 0;
    const std::vector<uint8_t>& p = packets[next];
    next = (next + 1) % packets.size();
    std::memcpy(buffer, p.data(), std::min<size_t>(p.size(), static_cast<size_t>(capacity)));
    return static_cast<int>(p.size());
  }
  void SetEventSink(Selvo::IGameServerProtocalHandlerEvent*) override {}
  void Release() override {}
};

BenchTransport g_transport;

int TransportInvoke(int id, void** object) {
  *object = id == kProtocalInvokeId ? &g_transport : nullptr;
  return id == kProtocalInvokeId ? 0 : -1;
}

// A connected socket over the bench transport.
GeAPISocket& ConnectedSocket() {
  static GeAPISocket* socket = [] {
    platform::test::DllOverride dll;
    dll.exports["Invoke"] = reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(&TransportInvoke));
    platform::test::OverrideDll(GetExeFolder() + "ProtocalHandler.dll", dll);
    static std::vector<uint8_t> record(launch_layout::kSize, 0);
    LaunchInfo::Store(record.data());
    auto* s = new GeAPISocket();
    if (!s->LoadPacketMetas()) std::abort();
    s->Connect("bench");
    s->OnConnected(1, nullptr);
    return s;
  }();
  return *socket;
}

double CopySeconds(const std::vector<std::vector<uint8_t>>& chunks, int rounds) {
  std::vector<uint8_t> dst(102400);
  const double t0 = Seconds();
  for (int r = 0; r < rounds; ++r)
    for (const auto& p : chunks) {
      benchmark::DoNotOptimize(p.data());
      std::memcpy(dst.data(), p.data(), p.size());
      benchmark::ClobberMemory();
    }
  return Seconds() - t0;
}

void Report(benchmark::State& state, const std::vector<std::vector<uint8_t>>& chunks, double seconds, long allocs,
            double messages) {
  size_t bytes = 0;
  for (const auto& p : chunks) bytes += p.size();
  const int rounds = static_cast<int>(std::max<int64_t>(state.iterations(), 1));
  const double copy = CopySeconds(chunks, rounds);
  state.SetBytesProcessed(static_cast<int64_t>(bytes) * state.iterations());
  state.counters["bytes"] = static_cast<double>(bytes);
  state.counters["over_memcpy"] = seconds / copy;
  state.counters["allocs_per_msg"] = static_cast<double>(allocs) / (messages * static_cast<double>(rounds));
}

int g_dispatched = 0;
void CountingHandler(const void*, int) { ++g_dispatched; }

void BM_PollHundredMergedPacketsOfTen(benchmark::State& state) {
  GeAPISocket& socket = ConnectedSocket();
  const int ids[10] = {LOGIN_MSGID_LOGIN_WORLD_RSP, LOGIN_MSGID_ENTER_GAME_RSP, SYSTEM_MSGID_HEARTBEAT_RSP,
                       LOGIN_MSGID_UISET_ACCOUNT_DOWN, SCENE_MSGID_ENTER_RSP, LOGIN_MSGID_KICKOUT,
                       LOGIN_MSGID_CLOSE_SERVER_NOTIFY, SCENE_MSGID_SVR_INFO_SYNC, SCENE_MSGID_SYSTEM_NOTICE,
                       LOGIN_MSGID_PREPARE_NOTIFY};
  std::vector<serverpkt::Message> messages;
  for (int id : ids) {
    socket.AddHandler(id, CountingHandler);
    messages.push_back({id, serverpkt::Bytes(64, 0)});
  }
  g_transport.packets.assign(100, serverpkt::Merged(messages));
  g_transport.next = 0;
  socket.SetCapacity(1000);
  g_dispatched = 0;
  const long a0 = g_allocations.load();
  const double t0 = Seconds();
  for (auto _ : state) socket.Pump();
  const double seconds = Seconds() - t0;
  const long allocs = g_allocations.load() - a0;
  if (g_dispatched != 1000 * static_cast<int>(state.iterations())) state.SkipWithError("not every message dispatched");
  Report(state, g_transport.packets, seconds, allocs, 1000);
  g_transport.packets.clear();
}
BENCHMARK(BM_PollHundredMergedPacketsOfTen);

void PackAndSendBench(benchmark::State& state, int id, const std::vector<uint8_t>& body) {
  GeAPISocket& socket = ConnectedSocket();
  const long a0 = g_allocations.load();
  const double t0 = Seconds();
  for (auto _ : state)
    if (socket.PackAndSend(id, body.data(), static_cast<int>(body.size())) != GeAPISocket::kSent)
      state.SkipWithError("not sent");
  const double seconds = Seconds() - t0;
  Report(state, {body}, seconds, g_allocations.load() - a0, 1);
}

void BM_PackAndSendTimeSyncRequest(benchmark::State& state) {
  TIME_SYN t{1, 2, 3, 4, 5};
  PackAndSendBench(state, SYSTEM_MSGID_TIME_SYN_REQ, serverpkt::BodyOf(t));
}
BENCHMARK(BM_PackAndSendTimeSyncRequest);

// The log-in request with its full 512-byte signature, handed over as a 2048-byte body.
void BM_PackAndSend2048ByteBody(benchmark::State& state) {
  LOGIN_WORLD w;
  std::memset(&w, 0, sizeof w);
  w.user_id = 10001;
  w.signature_len = 512;
  for (int i = 0; i < 512; ++i) w.signature[i] = static_cast<uint8_t>(i);
  std::vector<uint8_t> body(2048, 0);
  std::memcpy(body.data(), &w, sizeof w);
  PackAndSendBench(state, LOGIN_MSGID_LOGIN_WORLD, body);
}
BENCHMARK(BM_PackAndSend2048ByteBody);

}  // namespace
