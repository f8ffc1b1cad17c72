// The JYZ battlefield's rank message of 600 entries taken in (copied, sorted by points, the total
// stored, "JYZRankChange" asked of a state without scripts) against a copy of the same entries'
// bytes. Read the ratio of BM_JYZOnEgrRankInfo600 to BM_JYZCopyRankBytes600 (first aim: at most
// 5). That aim leaves the sort out: a copy of 15 600 bytes is a few hundred nanoseconds, while
// ordering 600 entries by points takes some 5 500 comparisons. The fair baseline is the copy with
// the 600 points sorted as plain integers (BM_JYZCopyAndSortPoints600): aim at most 2 against it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <cstring>
#include <memory>
#include <vector>

#include "GameSource/ZQGameLib/quests/AxJYZSystem.h"

namespace jyz_rank_bench {

// 600 entries in a shuffled order of points (a fixed stride through 0..599).
std::unique_ptr<EGR_POINT_INFO> RankInfo() {
  auto info = std::make_unique<EGR_POINT_INFO>();
  *info = EGR_POINT_INFO{};
  info->num = 600;
  info->history_actor_num = 900;
  for (uint32_t i = 0; i < 600; ++i) {
    EGR_ACTOR_POINT& e = info->info[i];
    e.rid = 0x0000000100000000ull + i;
    std::memcpy(e.name, "battler", 7);
    e.point = (i * 367u) % 600u;
  }
  return info;
}

void BM_JYZOnEgrRankInfo600(benchmark::State& state) {
  const auto info = RankInfo();
  AxJYZSystem jyz;
  for (auto _ : state) {
    jyz.OnEgrRankInfo(*info);
    benchmark::DoNotOptimize(jyz.GetRankPoint(1));
  }
}
BENCHMARK(BM_JYZOnEgrRankInfo600);

void BM_JYZCopyRankBytes600(benchmark::State& state) {
  const auto info = RankInfo();
  std::vector<EGR_ACTOR_POINT> copy;
  for (auto _ : state) {
    copy.assign(info->info, info->info + info->num);
    benchmark::DoNotOptimize(copy.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_JYZCopyRankBytes600);

void BM_JYZCopyAndSortPoints600(benchmark::State& state) {
  const auto info = RankInfo();
  std::vector<EGR_ACTOR_POINT> copy;
  std::vector<uint32_t> points(600);
  for (auto _ : state) {
    copy.assign(info->info, info->info + info->num);
    for (size_t i = 0; i < copy.size(); ++i) points[i] = copy[i].point;
    std::sort(points.begin(), points.end(), std::greater<uint32_t>());
    benchmark::DoNotOptimize(points.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_JYZCopyAndSortPoints600);

}  // namespace jyz_rank_bench
