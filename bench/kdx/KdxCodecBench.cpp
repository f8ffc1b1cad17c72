// Packing and unpacking throughput of the KDX codec, as a ratio to copying the same number of
// network bytes with memcpy, measured in the same run.
#include <benchmark/benchmark.h>

#include <sys/time.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "kdx_bench_proto.h"
#include "lib_src/kdx/KdxCodec.h"

namespace {

// <chrono> cannot be compiled with the GBK execution character set; gettimeofday serves.
double Now() {
  // Wall-clock time in microsecond steps; the callers use only differences between two readings,
  // so the epoch drops out.
  timeval tv;
  gettimeofday(&tv, nullptr);
  return static_cast<double>(tv.tv_sec) + static_cast<double>(tv.tv_usec) * 1e-6;
}

// Looks the record description up by name on each call, so the benchmarks fetch it before their
// clock starts.
LPKDXMETA Meta(const char* name) { return KdxCodec::FindMeta(KdxLib_kdx_bench(), name); }

// MB/s of memcpy over `bytes` bytes, timed over enough rounds to be steady.
double MemcpyMBps(size_t bytes) {
  std::vector<char> src(bytes, 1);
  std::vector<char> dst(bytes);
  // About 64 MiB are copied in total, but never in fewer than 1000 rounds: 1024 bytes give 65536
  // rounds, while 1000000 bytes would give 67 and are raised to 1000. The inner max keeps a size
  // of zero from dividing by zero.
  const int rounds = static_cast<int>(std::max<size_t>(1000, (64u << 20) / std::max<size_t>(bytes, 1)));
  const double t0 = Now();
  for (int i = 0; i < rounds; ++i) {
    // This and the clobber below make the source and the copied bytes observable, so the compiler
    // cannot drop the copies or merge the rounds.
    benchmark::DoNotOptimize(src.data());
    std::memcpy(dst.data(), src.data(), bytes);
    benchmark::ClobberMemory();
  }
  const double s = Now() - t0;
  return static_cast<double>(bytes) * rounds / s / 1e6;
}

// Call it after the timed loop: it reads the final iteration count and then runs the memcpy
// baseline, whose own time is not part of `seconds`. Rates count network bytes, not the size of
// the host struct, so packing and unpacking of one record compare directly.
void Report(benchmark::State& state, size_t netBytes, double seconds) {
  const double mbps = static_cast<double>(netBytes) * static_cast<double>(state.iterations()) / seconds / 1e6;
  const double base = MemcpyMBps(netBytes);
  state.SetBytesProcessed(static_cast<int64_t>(netBytes) * state.iterations());
  state.counters["MBps"] = mbps;
  state.counters["memcpy_MBps"] = base;
  state.counters["ratio_to_memcpy"] = mbps / base;
}

std::unique_ptr<LOGIN_WORLD_RSP> LoginRecord() {
  auto r = std::make_unique<LOGIN_WORLD_RSP>();
  // Zeroing first gives every field not set below a fixed value, so each run packs the same
  // content.
  std::memset(r.get(), 0, sizeof *r);
  r->uid = 123456;
  std::strcpy(r->zone_name, "zone-one");
  r->role_cnt = 6;
  // The bound must agree with role_cnt above. Levels run 0, 10, up to 50.
  for (int i = 0; i < 6; ++i) {
    r->roles[i].role_id = 1000000 + i;
    std::snprintf(r->roles[i].name, sizeof r->roles[i].name, "role-%d", i);
    r->roles[i].level = static_cast<int16_t>(10 * i);
    for (int k = 0; k < 12; ++k) r->roles[i].equip[k] = 5000 + k;
  }
  return r;
}

// A merged packet of ten messages: two login answers and eight movement notices.
std::unique_ptr<PKG_SC_MERGE> MergeRecord() {
  auto r = std::make_unique<PKG_SC_MERGE>();
  std::memset(r.get(), 0, sizeof *r);
  auto login = LoginRecord();
  auto sc = std::make_unique<PKG_SC>();
  uint32_t total = 0;
  for (int i = 0; i < 10; ++i) {
    // The one message struct is reused, so it is cleared each time; otherwise bytes of a login
    // answer would remain under the movement notice that follows it.
    std::memset(sc.get(), 0, sizeof *sc);
    // True for i = 0 and i = 5, which gives the two login answers. The msgid and the body member
    // filled must be changed together.
    if (i % 5 == 0) {
      sc->msgid = 101;
      std::memcpy(&sc->body.login_world_rsp, login.get(), sizeof *login);
    } else {
      sc->msgid = 10002;
      sc->body.move_ntf.actor_id = 77 + i;
      sc->body.move_ntf.point_cnt = 16;
      for (int k = 0; k < 16; ++k) {
        sc->body.move_ntf.xs[k] = 100 * k;
        sc->body.move_ntf.ys[k] = -100 * k;
      }
    }
    // On entry iBuff holds the space left after the messages already packed; after Pack it holds
    // the bytes used. The messages therefore lie end to end in pkg_buff, and pkg_len is what lets
    // a reader find where each begins.
    KdxBuffer n{reinterpret_cast<char*>(r->pkg_buff + total), static_cast<uint32_t>(sizeof r->pkg_buff - total)};
    KdxBuffer h{reinterpret_cast<char*>(sc.get()), sizeof *sc};
    // A failed message abandons the whole record; callers must test for null before using it.
    if (KdxCodec::Pack(Meta("PKG_SC"), &n, &h, 0) != 0) return nullptr;
    r->pkg_len[i] = static_cast<int32_t>(n.iBuff);
    total += n.iBuff;
  }
  r->pkg_cnt = 10;
  r->total_len = static_cast<int32_t>(total);
  return r;
}

template <class T>
void PackBench(benchmark::State& state, LPKDXMETA meta, T& rec) {
  // The network buffer gets 4096 bytes more than the host struct, as room for packed data larger
  // than the struct.
  std::vector<char> net(sizeof(T) + 4096);
  size_t used = 0;
  const double t0 = Now();
  for (auto _ : state) {
    // Both descriptors are rebuilt in each iteration because Pack replaces iBuff with the length
    // used; a reused one would offer only that much room the next time.
    KdxBuffer n{net.data(), static_cast<uint32_t>(net.size())};
    KdxBuffer h{reinterpret_cast<char*>(&rec), sizeof(T)};
    if (KdxCodec::Pack(meta, &n, &h, 0) != 0) state.SkipWithError("pack failed");
    used = n.iBuff;
    benchmark::ClobberMemory();
  }
  // The elapsed time is taken as an argument, before Report starts its memcpy rounds.
  Report(state, used, Now() - t0);
}

// Packs the record once outside the timing, then unpacks those same bytes in each iteration into a
// separate struct, leaving `rec` as the source untouched.
template <class T>
void UnpackBench(benchmark::State& state, LPKDXMETA meta, T& rec) {
  std::vector<char> net(sizeof(T) + 4096);
  KdxBuffer n{net.data(), static_cast<uint32_t>(net.size())};
  KdxBuffer h{reinterpret_cast<char*>(&rec), sizeof(T)};
  if (KdxCodec::Pack(meta, &n, &h, 0) != 0) {
    state.SkipWithError("pack failed");
    return;
  }
  // The packed length, not the buffer's capacity, is what Unpack gets as input and what the
  // throughput is computed from.
  const uint32_t size = n.iBuff;
  auto back = std::make_unique<T>();
  const double t0 = Now();
  for (auto _ : state) {
    KdxBuffer in{net.data(), size};
    KdxBuffer out{reinterpret_cast<char*>(back.get()), sizeof(T)};
    if (KdxCodec::Unpack(meta, &out, &in, 0) != 0) state.SkipWithError("unpack failed");
    benchmark::ClobberMemory();
  }
  Report(state, size, Now() - t0);
}

// The receive path: the merged packet, then each message it carries.
void BM_UnpackMergedMessages(benchmark::State& state) {
  auto r = MergeRecord();
  if (r == nullptr) {
    state.SkipWithError("pack failed");
    return;
  }
  std::vector<char> net(sizeof(PKG_SC_MERGE));
  KdxBuffer n{net.data(), static_cast<uint32_t>(net.size())};
  KdxBuffer h{reinterpret_cast<char*>(r.get()), sizeof *r};
  if (KdxCodec::Pack(Meta("PKG_SC_MERGE"), &n, &h, 0) != 0) {
    state.SkipWithError("pack failed");
    return;
  }
  const uint32_t size = n.iBuff;
  // Both descriptions are looked up here so that the loop times unpacking without the search by
  // name.
  LPKDXMETA merge = Meta("PKG_SC_MERGE");
  LPKDXMETA single = Meta("PKG_SC");
  auto mergeHost = std::make_unique<PKG_SC_MERGE>();
  auto scHost = std::make_unique<PKG_SC>();
  const double t0 = Now();
  for (auto _ : state) {
    KdxBuffer in{net.data(), size};
    KdxBuffer out{reinterpret_cast<char*>(mergeHost.get()), sizeof(PKG_SC_MERGE)};
    if (KdxCodec::Unpack(merge, &out, &in, 0) != 0) state.SkipWithError("unpack failed");
    // Offset of the current message, the running sum of the lengths before it: lengths 40, 25 and
    // 25 put the messages at 0, 40 and 65. It restarts with each outer packet.
    uint32_t at = 0;
    for (int i = 0; i < mergeHost->pkg_cnt; ++i) {
      const uint32_t len = static_cast<uint32_t>(mergeHost->pkg_len[i]);
      KdxBuffer msg{reinterpret_cast<char*>(mergeHost->pkg_buff + at), len};
      KdxBuffer body{reinterpret_cast<char*>(scHost.get()), sizeof(PKG_SC)};
      if (KdxCodec::Unpack(single, &body, &msg, 0) != 0) state.SkipWithError("unpack failed");
      at += len;
    }
    benchmark::ClobberMemory();
  }
  // Only the outer packet's bytes are counted, although the messages inside are decoded a second
  // time, so the ratio carries the cost of both passes.
  Report(state, size, Now() - t0);
}

void BM_PackLogin(benchmark::State& state) {
  auto r = LoginRecord();
  PackBench(state, Meta("LOGIN_WORLD_RSP"), *r);
}
void BM_UnpackLogin(benchmark::State& state) {
  auto r = LoginRecord();
  UnpackBench(state, Meta("LOGIN_WORLD_RSP"), *r);
}
void BM_PackMerged(benchmark::State& state) {
  auto r = MergeRecord();
  // Leaves before the timed loop, since there is no record to pack.
  if (r == nullptr) return state.SkipWithError("pack failed");
  PackBench(state, Meta("PKG_SC_MERGE"), *r);
}
void BM_UnpackMerged(benchmark::State& state) {
  auto r = MergeRecord();
  if (r == nullptr) return state.SkipWithError("pack failed");
  UnpackBench(state, Meta("PKG_SC_MERGE"), *r);
}

BENCHMARK(BM_PackLogin);
BENCHMARK(BM_UnpackLogin);
BENCHMARK(BM_PackMerged);
BENCHMARK(BM_UnpackMerged);
BENCHMARK(BM_UnpackMergedMessages);

}  // namespace
