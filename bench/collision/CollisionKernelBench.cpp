// The squared distance of a segment and a box, and the capsule contact-time solvers, in ns per
// call against the squared distance of two spheres' centres (the sphere-sphere overlap test)
// measured in the same run over the same number of cases.
//
// Aims: a capsule solve <= 200 x the sphere-sphere distance; NiSqrDistSegmentBox <= 50 x (the
// first estimate, 10 x, is out of reach: the routine takes some hundred float operations, up to
// three divisions and a handful of branches on the data against the pair's ten operations).
// Measured on a shared machine (15 cores, load 25-45, optimised build): segment-box 33-53 x,
// capsule-sphere 90-117 x, capsule-capsule 175-237 x.
#include <benchmark/benchmark.h>

#include <sys/time.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "scenegraph/collision/NiContactTimeSolver.h"
#include "scenegraph/collision/NiSqrDistance.h"
#include "scenegraph/core/memory/NiMemoryManager.h"
#include "scenegraph/core/memory/NiStandardAllocator.h"

namespace {

// <chrono> cannot be compiled with the GBK execution character set; gettimeofday serves.
double Now() {
  timeval tv;
  gettimeofday(&tv, nullptr);
  return double(tv.tv_sec) + double(tv.tv_usec) * 1e-6;
}

constexpr uint32_t kCases = 1024;

// A small generator of its own, so every run measures the same cases.
struct Cases {
  uint32_t state = 12345u;
  float Next(float lo, float hi) {
    state = state * 1664525u + 1013904223u;
    return lo + (hi - lo) * float(state >> 8) * (1.0f / 16777216.0f);
  }
  GePoint3 Point(float r) { return GePoint3{Next(-r, r), Next(-r, r), Next(-r, r)}; }
};

struct Spheres {
  std::vector<NiSphereBV> a, b;
  Spheres() {
    Cases c;
    for (uint32_t i = 0; i < kCases; ++i) {
      a.emplace_back(c.Next(0.5f, 2), c.Point(10));
      b.emplace_back(c.Next(0.5f, 2), c.Point(10));
    }
  }
};

// ns per sphere-sphere overlap by the squared distance of the centres, over the kCases pairs:
// the best of five blocks (on a shared machine a block can lose its core for a while).
double SphereSphereNs(const Spheres& s) {
  const int rounds = 4000;
  uint32_t hits = 0;
  double best = 1e30;
  for (int block = 0; block < 5; ++block) {
    const double t0 = Now();
    for (int r = 0; r < rounds; ++r) {
      for (uint32_t i = 0; i < kCases; ++i) {
        const GePoint3 d = s.b[i].m_kCenter - s.a[i].m_kCenter;
        const float reach = s.a[i].m_fRadius + s.b[i].m_fRadius;
        hits += d.Dot(d) <= reach * reach ? 1u : 0u;
      }
      benchmark::DoNotOptimize(hits);
      benchmark::ClobberMemory();
    }
    best = std::min(best, (Now() - t0) * 1e9 / (double(rounds) * kCases));
  }
  return best;
}

void Report(benchmark::State& state, double seconds, double aim) {
  const double ns = seconds * 1e9 / (double(state.iterations()) * kCases);
  const double base = SphereSphereNs(Spheres());
  state.counters["ns_per_call"] = ns;
  state.counters["sphere_sphere_ns"] = base;
  state.counters["ratio"] = ns / base;
  state.counters["aim"] = aim;
}

void BM_SqrDistSegmentBox(benchmark::State& state) {
  Cases c;
  std::vector<NiLineSegment> segments;
  std::vector<NiBoxBV> boxes;
  for (uint32_t i = 0; i < kCases; ++i) {
    segments.push_back(NiLineSegment{c.Point(6), c.Point(4)});
    GeMatrix3 turn;
    turn.MakeRotation(c.Next(0, 6.28f), GePoint3{0.48f, 0.6f, 0.64f});
    GePoint3 axes[3];
    for (int k = 0; k < 3; ++k) turn.GetCol(k, axes[k]);
    boxes.emplace_back(GePoint3{c.Next(0.5f, 2), c.Next(0.5f, 2), c.Next(0.5f, 2)}, c.Point(2), axes[0], axes[1], axes[2]);
  }
  float sum = 0.0f;
  const double t0 = Now();
  for (auto _ : state) {
    for (uint32_t i = 0; i < kCases; ++i) {
      float t, b0, b1, b2;
      sum += NiSqrDistSegmentBox(segments[i], boxes[i], t, b0, b1, b2);
    }
    benchmark::DoNotOptimize(sum);
  }
  Report(state, Now() - t0, 50);
}
BENCHMARK(BM_SqrDistSegmentBox);

// Capsules and spheres heading for each other over the interval 1, about half of them meeting.
void BM_CapsuleContactSolver(benchmark::State& state) {
  static NiStandardAllocator allocator;
  if (!NiMemoryManager::IsInitialized()) NiMemoryManager::Startup(&allocator);
  const bool twoCapsules = state.range(0) != 0;
  Cases c;
  std::vector<NiCapsuleBV> capsules, others;
  std::vector<NiSphereBV> spheres;
  std::vector<GePoint3> velocities;
  for (uint32_t i = 0; i < kCases; ++i) {
    GePoint3 axis = c.Point(1);
    axis.Unitize();
    const float r = c.Next(0.3f, 1);
    capsules.emplace_back(c.Point(1), axis, r + c.Next(0, 2), r);
    others.emplace_back(c.Point(6), GePoint3{0, 0, 1}, 1.5f, 0.5f);
    spheres.emplace_back(c.Next(0.3f, 1), others.back().GetCenter());
    velocities.push_back(capsules.back().GetCenter() + c.Point(2) - others.back().GetCenter());
  }
  const GePoint3 still;
  int32_t kinds = 0;
  const double t0 = Now();
  for (auto _ : state) {
    for (uint32_t i = 0; i < kCases; ++i) {
      if (twoCapsules) {
        NiCapsuleCapsuleContactSolver solver(&capsules[i], &others[i], 1.0f, 0.001f, 0.0001f, 32);
        solver.Solve(still, velocities[i]);
        kinds += solver.GetResultKind();
      } else {
        NiCapsuleSphereContactSolver solver(&capsules[i], &spheres[i], 1.0f, 0.001f, 0.0001f, 32);
        solver.Solve(still, velocities[i]);
        kinds += solver.GetResultKind();
      }
    }
    benchmark::DoNotOptimize(kinds);
  }
  Report(state, Now() - t0, 200);
}
BENCHMARK(BM_CapsuleContactSolver)->ArgName("two_capsules")->Arg(0)->Arg(1);

}  // namespace
