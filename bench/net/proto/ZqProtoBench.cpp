// The login road's packets through the codec, as ratios to copying the same network bytes
// with memcpy in the same run: unpacking a merged server packet of ten login-road and system
// packets (the merge, then each packet), and packing the log-in request.
#include <benchmark/benchmark.h>

#include <sys/time.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "lib_src/kdx/KdxCodec.h"
#include "zqproto.h"

namespace {

// <chrono> cannot be compiled with the GBK execution character set; gettimeofday serves.
double Seconds() {
  timeval tv;
  gettimeofday(&tv, nullptr);
  return static_cast<double>(tv.tv_sec) + static_cast<double>(tv.tv_usec) * 1e-6;
}

LPKDXMETA ProtoMeta(const char* name) { return KdxCodec::FindMeta(KdxLib_zqproto(), name); }

// The memset runs after construction and covers the whole object, so padding and every union arm
// start at zero whatever T's constructor does. T must therefore be a plain record that may be
// overwritten bytewise.
template <class T>
std::unique_ptr<T> ZeroRecord() {
  auto p = std::make_unique<T>();
  std::memset(static_cast<void*>(p.get()), 0, sizeof(T));
  return p;
}

// MB/s of memcpy over `bytes` bytes.
double CopyMBps(size_t bytes) {
  std::vector<char> src(bytes, 1);
  std::vector<char> dst(bytes);
  // Copies 64 MiB in total but never fewer than 2000 rounds: 1024 bytes give 65536 rounds, while
  // sizes above about 33 KB stay at 2000. The inner max keeps an empty input from dividing by
  // zero.
  const int rounds = static_cast<int>(std::max<size_t>(2000, (64u << 20) / std::max<size_t>(bytes, 1)));
  const double t0 = Seconds();
  for (int i = 0; i < rounds; ++i) {
    // This and ClobberMemory below keep the compiler from dropping copies whose result nobody
    // reads.
    benchmark::DoNotOptimize(src.data());
    std::memcpy(dst.data(), src.data(), bytes);
    benchmark::ClobberMemory();
  }
  return static_cast<double>(bytes) * rounds / (Seconds() - t0) / 1e6;
}

// netBytes is the packed size handled in one iteration, seconds the time of all iterations
// together. Callers compute seconds as an argument, so the memcpy run in here is not part of it.
void Report(benchmark::State& state, size_t netBytes, double seconds) {
  const double mbps = static_cast<double>(netBytes) * static_cast<double>(state.iterations()) / seconds / 1e6;
  const double base = CopyMBps(netBytes);
  state.SetBytesProcessed(static_cast<int64_t>(netBytes) * state.iterations());
  state.counters["MBps"] = mbps;
  state.counters["memcpy_MBps"] = base;
  // How many times faster memcpy is: 10000 MB/s against a codec at 500 MB/s gives 20, so lower is
  // better.
  state.counters["memcpy_over_codec"] = base / mbps;
}

// Writes the id twice, in the header and in the first two bytes of the body. Going by offset lets
// one function serve login, system and scene ids without naming a union arm.
void SetSelector(ZQPKG_SC& sc, int16_t id) {
  sc.header.msgid = id;
  std::memcpy(reinterpret_cast<char*>(&sc) + offsetof(ZQPKG_SC, body), &id, 2);
}

// Ten server packets of the login road and the system package, packed.
std::vector<std::vector<char>> LoginRoadPackets() {
  std::vector<std::vector<char>> out;
  auto add = [&](ZQPKG_SC& sc) {
    std::vector<char> buf(102400);
    KdxBuffer net{buf.data(), static_cast<uint32_t>(buf.size())};
    KdxBuffer host{reinterpret_cast<char*>(&sc), sizeof(ZQPKG_SC)};
    // iBuff goes in as the buffer's capacity and is read back below as the packed length, which
    // trims the vector to the real bytes.
    if (KdxCodec::Pack(ProtoMeta("ZQPKG_SC"), &net, &host, 0) != 0) std::abort();
    buf.resize(net.iBuff);
    out.push_back(std::move(buf));
  };
  auto sc = ZeroRecord<ZQPKG_SC>();
  SetSelector(*sc, LOGIN_MSGID_LOGIN_WORLD_RSP);
  LOGIN_WORLD_RSP& rsp = sc->body.login_pkg.pkg.login_world_rsp;
  rsp.user_id = 10001;
  rsp.actor_count = 4;
  for (int i = 0; i < 4; ++i) {
    LOGIN_ACTOR_INFO& a = rsp.actor[i];
    a.actor_id = 1000 + static_cast<uint64_t>(i);
    std::snprintf(a.name, sizeof a.name, "角色%d", i);
    a.level = 30 + i;
    for (int k = 0; k < 20; ++k) {
      a.avator[k].type_id = 5000 + k;
      a.avator[k].extra_type = static_cast<uint8_t>(k & 1);
    }
  }
  add(*sc);
  // Eight ids, mostly with zeroed bodies; with the login response before them and the scene entry
  // after them they make the ten packets.
  const int16_t small[] = {LOGIN_MSGID_ENTER_GAME_RSP, SYSTEM_MSGID_TIME_SYN_RESP, SYSTEM_MSGID_HEARTBEAT_RSP,
                           LOGIN_MSGID_UISET_ACCOUNT_DOWN, SYSTEM_MSGID_ACTOR_ONLINE, SYSTEM_MSGID_TIME_SYN_CMD,
                           LOGIN_MSGID_CLOSE_SERVER_NOTIFY, SCENE_MSGID_SHAKE_EARTH};
  for (int16_t id : small) {
    // A new zeroed record for each id, so no field of the previous packet is packed again.
    sc = ZeroRecord<ZQPKG_SC>();
    SetSelector(*sc, id);
    if (id == LOGIN_MSGID_UISET_ACCOUNT_DOWN) {
      sc->body.login_pkg.pkg.uiset_account_down.data.count = 60;
    }
    add(*sc);
  }
  sc = ZeroRecord<ZQPKG_SC>();
  SetSelector(*sc, SCENE_MSGID_ENTER_RSP);
  std::strcpy(sc->body.scene_pkg.pkg.enter_rsp.info.base.actor_name, "张三");
  add(*sc);
  return out;
}

void BM_UnpackMergeOfTenLoginRoadPackets(benchmark::State& state) {
  const auto packets = LoginRoadPackets();
  auto merge = ZeroRecord<ZQPKG_SC_MERGE>();
  merge->pkg_cnt = static_cast<int32_t>(packets.size());
  size_t at = 0;
  for (size_t i = 0; i < packets.size(); ++i) {
    merge->pkg_len[i] = static_cast<int32_t>(packets[i].size());
    // Packets lie back to back and only pkg_len marks the borders: lengths 100 and 40 put the
    // third packet at 140. The timed loop finds them by the same running sum.
    std::memcpy(merge->pkg_buff + at, packets[i].data(), packets[i].size());
    at += packets[i].size();
  }
  merge->total_len = static_cast<int32_t>(at);
  std::vector<char> wire(102400);
  KdxBuffer net{wire.data(), static_cast<uint32_t>(wire.size())};
  KdxBuffer host{reinterpret_cast<char*>(merge.get()), sizeof(ZQPKG_SC_MERGE)};
  if (KdxCodec::Pack(ProtoMeta("ZQPKG_SC_MERGE"), &net, &host, 0) != 0) std::abort();
  wire.resize(net.iBuff);

  // Both descriptions are looked up and both target records allocated before the clock starts, so
  // the loop times unpacking alone.
  LPKDXMETA mergeMeta = ProtoMeta("ZQPKG_SC_MERGE");
  LPKDXMETA scMeta = ProtoMeta("ZQPKG_SC");
  auto received = ZeroRecord<ZQPKG_SC_MERGE>();
  auto packet = ZeroRecord<ZQPKG_SC>();
  const double t0 = Seconds();
  for (auto _ : state) {
    KdxBuffer in{wire.data(), static_cast<uint32_t>(wire.size())};
    KdxBuffer out{reinterpret_cast<char*>(received.get()), sizeof(ZQPKG_SC_MERGE)};
    if (KdxCodec::Unpack(mergeMeta, &out, &in, 0) != 0) state.SkipWithError("merge");
    size_t off = 0;
    for (int i = 0; i < received->pkg_cnt; ++i) {
      const int32_t len = received->pkg_len[i];
      // Points into the unpacked merge itself, so no copy of the packet is timed.
      KdxBuffer one{reinterpret_cast<char*>(received->pkg_buff) + off, static_cast<uint32_t>(len)};
      KdxBuffer dst{reinterpret_cast<char*>(packet.get()), sizeof(ZQPKG_SC)};
      if (KdxCodec::Unpack(scMeta, &dst, &one, 0) != 0) state.SkipWithError("packet");
      off += static_cast<size_t>(len);
    }
    benchmark::DoNotOptimize(packet.get());
  }
  // Counts the merged wire bytes once per iteration, although the inner packets go through the
  // codec a second time.
  Report(state, wire.size(), Seconds() - t0);
  state.counters["wire_bytes"] = static_cast<double>(wire.size());
}
BENCHMARK(BM_UnpackMergeOfTenLoginRoadPackets);

void BM_PackLoginWorld(benchmark::State& state) {
  auto cs = ZeroRecord<ZQPKG_CS>();
  cs->header.msgid = LOGIN_MSGID_LOGIN_WORLD;
  cs->header.timestamp = 12345;
  const int16_t id = LOGIN_MSGID_LOGIN_WORLD;
  // The same double selector that SetSelector writes, done by hand because that function takes
  // server packets only.
  std::memcpy(reinterpret_cast<char*>(cs.get()) + offsetof(ZQPKG_CS, body), &id, 2);
  LOGIN_WORLD& w = cs->body.login_pkg.pkg.login_world;
  w.user_id = 10001;
  w.client_mac = 0xa1b2c3d4e5f6ull;
  w.signature_len = 128;
  for (int i = 0; i < 128; ++i) w.signature[i] = static_cast<uint8_t>(i);
  LPKDXMETA meta = ProtoMeta("ZQPKG_CS");
  std::vector<char> wire(102400);
  size_t bytes = 0;
  const double t0 = Seconds();
  for (auto _ : state) {
    // Rebuilt in each iteration because Pack leaves the packed length in iBuff; a reused buffer
    // would offer the next call only that much room.
    KdxBuffer net{wire.data(), static_cast<uint32_t>(wire.size())};
    KdxBuffer host{reinterpret_cast<char*>(cs.get()), sizeof(ZQPKG_CS)};
    if (KdxCodec::Pack(meta, &net, &host, 0) != 0) state.SkipWithError("pack");
    // The record never changes, so the last iteration's length stands for all of them.
    bytes = net.iBuff;
    benchmark::DoNotOptimize(wire.data());
  }
  Report(state, bytes, Seconds() - t0);
}
BENCHMARK(BM_PackLoginWorld);

}  // namespace
