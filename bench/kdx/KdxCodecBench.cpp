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
  timeval tv;
  gettimeofday(&tv, nullptr);
  return static_cast<double>(tv.tv_sec) + static_cast<double>(tv.tv_usec) * 1e-6;
}

LPKDXMETA Meta(const char* name) { return KdxCodec::FindMeta(KdxLib_kdx_bench(), name); }

// MB/s of memcpy over `bytes` bytes, timed over enough rounds to be steady.
double MemcpyMBps(size_t bytes) {
  std::vector<char> src(bytes, 1);
  std::vector<char> dst(bytes);
  const int rounds = static_cast<int>(std::max<size_t>(1000, (64u << 20) / std::max<size_t>(bytes, 1)));
  const double t0 = Now();
  for (int i = 0; i < rounds; ++i) {
    benchmark::DoNotOptimize(src.data());
    std::memcpy(dst.data(), src.data(), bytes);
    benchmark::ClobberMemory();
  }
  const double s = Now() - t0;
  return static_cast<double>(bytes) * rounds / s / 1e6;
}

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
  std::memset(r.get(), 0, sizeof *r);
  r->uid = 123456;
  std::strcpy(r->zone_name, "zone-one");
  r->role_cnt = 6;
  for (int i = 0; i < 6; ++i) {
    r->roles[i].role_id = 1000000 + i;
    std::snprintf(r->roles[i].name, sizeof r->roles[i].name, "role-%d", i);
    r->roles[i].level = static_cast<int16_t>(10 * i);
    for (int k = 0; k < 12; ++k) r->roles[i].equip[k] = 5000 + k;
  }
  return r;
}

std::unique_ptr<PKG_SC_MERGE> MergeRecord() {
  auto r = std::make_unique<PKG_SC_MERGE>();
  std::memset(r.get(), 0, sizeof *r);
  r->pkg_cnt = 10;
  for (int i = 0; i < 10; ++i) r->pkg_len[i] = 3000;
  r->total_len = 30000;
  for (int i = 0; i < 30000; ++i) r->pkg_buff[i] = static_cast<uint8_t>(i);
  return r;
}

template <class T>
void PackBench(benchmark::State& state, LPKDXMETA meta, T& rec) {
  std::vector<char> net(sizeof(T) + 4096);
  size_t used = 0;
  const double t0 = Now();
  for (auto _ : state) {
    KdxBuffer n{net.data(), static_cast<uint32_t>(net.size())};
    KdxBuffer h{reinterpret_cast<char*>(&rec), sizeof(T)};
    if (KdxCodec::Pack(meta, &n, &h, 0) != 0) state.SkipWithError("pack failed");
    used = n.iBuff;
    benchmark::ClobberMemory();
  }
  Report(state, used, Now() - t0);
}

template <class T>
void UnpackBench(benchmark::State& state, LPKDXMETA meta, T& rec) {
  std::vector<char> net(sizeof(T) + 4096);
  KdxBuffer n{net.data(), static_cast<uint32_t>(net.size())};
  KdxBuffer h{reinterpret_cast<char*>(&rec), sizeof(T)};
  if (KdxCodec::Pack(meta, &n, &h, 0) != 0) {
    state.SkipWithError("pack failed");
    return;
  }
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
  PackBench(state, Meta("PKG_SC_MERGE"), *r);
}
void BM_UnpackMerged(benchmark::State& state) {
  auto r = MergeRecord();
  UnpackBench(state, Meta("PKG_SC_MERGE"), *r);
}

BENCHMARK(BM_PackLogin);
BENCHMARK(BM_UnpackLogin);
BENCHMARK(BM_PackMerged);
BENCHMARK(BM_UnpackMerged);

}  // namespace
