// The squared distance of a segment and a box, the capsule contact-time solvers and three pair
// queries through the collision library's tables (the sphere-sphere test, the box-sphere find
// and the capsule-triangle find), in ns per call against the squared distance of two spheres'
// centres (the sphere-sphere overlap by hand) measured in the same run over the same number of
// cases.
//
// Aims of the pair queries: the sphere-sphere test <= 8 x, the box-sphere find <= 300 x, the
// capsule-triangle find <= 2000 x. The box-box and box-triangle tests (NiBoxBoxTest and
// NiBoxTriTest called directly) against the sphere-sphere test routine called directly in the
// same run: aims <= 25 x and <= 25 x.
// First estimates were 3 x, 500 x, 15 x and 12 x. The baseline is a branch-free loop the
// compiler vectorises, while a query through the tables asks both volumes their kind (two
// virtual calls) and makes an indirect call: 5-7.5 x measured. The capsule-triangle find is a
// Newton search on the segment-triangle distance (some 250 ns, three segment-segment and two
// point-triangle distances), evaluated about a dozen times a call: 1000-1850 x. The box-box test
// forms 21 dot products and 15 + 6 axes with no branch per axis: 21-23 x; the box-triangle test
// five cross products, 21 dot products and 13 axes: 19-23 x. The box-sphere find: 190-220 x.
// Measured at load 22-27 on the shared machine, optimised build.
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

#include "scenegraph/collision/NiCollisionLibrary.h"
#include "scenegraph/collision/NiContactTimeSolver.h"
#include "scenegraph/collision/NiPairTests.h"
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

// ns per case of a pass over the kCases cases: the best of five blocks of passes (on a shared
// machine a block can lose its core for a while).
template <class Pass>
double BestNsPerCase(int rounds, Pass pass) {
  double best = 1e30;
  for (int block = 0; block < 5; ++block) {
    const double t0 = Now();
    for (int r = 0; r < rounds; ++r) {
      pass();
      benchmark::ClobberMemory();
    }
    best = std::min(best, (Now() - t0) * 1e9 / (double(rounds) * kCases));
  }
  return best;
}

// ns per sphere-sphere overlap by the squared distance of the centres, over the kCases pairs.
double SphereSphereNs(const Spheres& s) {
  uint32_t hits = 0;
  return BestNsPerCase(4000, [&] {
    for (uint32_t i = 0; i < kCases; ++i) {
      const GePoint3 d = s.b[i].m_kCenter - s.a[i].m_kCenter;
      const float reach = s.a[i].m_fRadius + s.b[i].m_fRadius;
      hits += d.Dot(d) <= reach * reach ? 1u : 0u;
    }
    benchmark::DoNotOptimize(hits);
  });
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

void StartCollisionLibrary() {
  static NiStandardAllocator allocator;
  if (!NiMemoryManager::IsInitialized()) NiMemoryManager::Startup(&allocator);
  NiCollisionStartup();
}

// The sphere pairs of the baseline, asked through the pair table.
void BM_SphereSphereTestPair(benchmark::State& state) {
  StartCollisionLibrary();
  const Spheres s;
  const GePoint3 still;
  uint32_t hits = 0;
  const double t0 = Now();
  for (auto _ : state) {
    for (uint32_t i = 0; i < kCases; ++i) hits += NiBoundingVolume::TestPair(0.0f, s.a[i], still, s.b[i], still) ? 1 : 0;
    benchmark::DoNotOptimize(hits);
  }
  Report(state, Now() - t0, 8);
}
BENCHMARK(BM_SphereSphereTestPair);

// Turned boxes and spheres heading for them over the interval 1, about half of them meeting.
void BM_BoxSphereFindIntersect(benchmark::State& state) {
  StartCollisionLibrary();
  Cases c;
  std::vector<NiBoxBV> boxes;
  std::vector<NiSphereBV> spheres;
  std::vector<GePoint3> velocities;
  for (uint32_t i = 0; i < kCases; ++i) {
    GeMatrix3 turn;
    turn.MakeRotation(c.Next(0, 6.28f), GePoint3{0.48f, 0.6f, 0.64f});
    GePoint3 axes[3];
    for (int k = 0; k < 3; ++k) turn.GetCol(k, axes[k]);
    boxes.emplace_back(GePoint3{c.Next(0.5f, 2), c.Next(0.5f, 2), c.Next(0.5f, 2)}, c.Point(1), axes[0], axes[1],
                       axes[2]);
    spheres.emplace_back(c.Next(0.3f, 1), c.Point(6));
    velocities.push_back(boxes.back().m_kCenter + c.Point(3) - spheres.back().m_kCenter);
  }
  const GePoint3 still;
  uint32_t hits = 0;
  const double t0 = Now();
  for (auto _ : state) {
    for (uint32_t i = 0; i < kCases; ++i) {
      float time;
      GePoint3 point, n0, n1;
      hits += NiBoundingVolume::FindIntersectPair(1.0f, boxes[i], still, spheres[i], velocities[i], time, point, true,
                                                  n0, n1)
                  ? 1
                  : 0;
    }
    benchmark::DoNotOptimize(hits);
  }
  state.counters["met"] = double(hits) / double(state.iterations() * kCases);
  Report(state, Now() - t0, 300);
}
BENCHMARK(BM_BoxSphereFindIntersect);

// Capsules heading for triangles over the interval 1, about half of them meeting.
void BM_CapsuleTriFindIntersect(benchmark::State& state) {
  StartCollisionLibrary();
  Cases c;
  std::vector<NiCapsuleBV> capsules;
  std::vector<GePoint3> corners, velocities;
  for (uint32_t i = 0; i < kCases; ++i) {
    const GePoint3 p0 = c.Point(2), p1 = p0 + c.Point(2), p2 = p0 + c.Point(2);
    corners.insert(corners.end(), {p0, p1, p2});
    GePoint3 axis = c.Point(1);
    axis.Unitize();
    const float r = c.Next(0.3f, 1);
    capsules.emplace_back(c.Point(6), axis, r + c.Next(0, 2), r);
    velocities.push_back(p0 + c.Point(3) - capsules.back().GetCenter());
  }
  const GePoint3 still;
  uint32_t hits = 0;
  const double t0 = Now();
  for (auto _ : state) {
    for (uint32_t i = 0; i < kCases; ++i) {
      float time;
      GePoint3 point, n0, n1;
      const GePoint3* p = &corners[3 * i];
      hits += NiBoundingVolume::FindIntersectTriangle(1.0f, capsules[i], velocities[i], p[0], p[1], p[2], still, time,
                                                      point, true, n0, n1)
                  ? 1
                  : 0;
    }
    benchmark::DoNotOptimize(hits);
  }
  state.counters["met"] = double(hits) / double(state.iterations() * kCases);
  Report(state, Now() - t0, 2000);
}
BENCHMARK(BM_CapsuleTriFindIntersect);


// ns per NiSphereSphereTest over the baseline's sphere pairs, one of each moving.
double SphereSphereTestNs() {
  const Spheres s;
  std::vector<GePoint3> velocities;
  Cases c;
  for (uint32_t i = 0; i < kCases; ++i) velocities.push_back(c.Point(4));
  uint32_t hits = 0;
  return BestNsPerCase(2000, [&] {
    for (uint32_t i = 0; i < kCases; ++i) hits += NiSphereSphereTest(1.0f, s.a[i], velocities[i], s.b[i], GePoint3{}) ? 1u : 0u;
    benchmark::DoNotOptimize(hits);
  });
}

void ReportAgainstSphereTest(benchmark::State& state, double seconds, double aim) {
  const double ns = seconds * 1e9 / (double(state.iterations()) * kCases);
  const double base = SphereSphereTestNs();
  state.counters["ns_per_call"] = ns;
  state.counters["sphere_test_ns"] = base;
  state.counters["ratio"] = ns / base;
  state.counters["aim"] = aim;
}

NiBoxBV TurnedBox(Cases& c, float range) {
  GeMatrix3 turn;
  turn.MakeRotation(c.Next(0, 6.28f), GePoint3{0.48f, 0.6f, 0.64f});
  GePoint3 axes[3];
  for (int k = 0; k < 3; ++k) turn.GetCol(k, axes[k]);
  return NiBoxBV(GePoint3{c.Next(0.5f, 2), c.Next(0.5f, 2), c.Next(0.5f, 2)}, c.Point(range), axes[0], axes[1],
                 axes[2]);
}

// Moving turned boxes, about half of them meeting within the interval.
void BM_BoxBoxTest(benchmark::State& state) {
  Cases c;
  std::vector<NiBoxBV> a, b;
  std::vector<GePoint3> velocities;
  for (uint32_t i = 0; i < kCases; ++i) {
    a.push_back(TurnedBox(c, 1));
    b.push_back(TurnedBox(c, 7));
    velocities.push_back(a.back().m_kCenter - b.back().m_kCenter + c.Point(4));
  }
  const GePoint3 still;
  uint32_t hits = 0;
  const double t0 = Now();
  for (auto _ : state) {
    for (uint32_t i = 0; i < kCases; ++i) hits += NiBoxBoxTest(1.0f, a[i], still, b[i], velocities[i]) ? 1 : 0;
    benchmark::DoNotOptimize(hits);
  }
  state.counters["met"] = double(hits) / double(state.iterations() * kCases);
  ReportAgainstSphereTest(state, Now() - t0, 25);
}
BENCHMARK(BM_BoxBoxTest);

// Turned boxes and moving triangles, about half of them meeting within the interval.
void BM_BoxTriTest(benchmark::State& state) {
  Cases c;
  std::vector<NiBoxBV> boxes;
  std::vector<GePoint3> corners, velocities;
  for (uint32_t i = 0; i < kCases; ++i) {
    boxes.push_back(TurnedBox(c, 1));
    const GePoint3 p0 = c.Point(6), p1 = p0 + c.Point(2), p2 = p0 + c.Point(2);
    corners.insert(corners.end(), {p0, p1, p2});
    velocities.push_back(boxes.back().m_kCenter - p0 + c.Point(3));
  }
  const GePoint3 still;
  uint32_t hits = 0;
  const double t0 = Now();
  for (auto _ : state) {
    for (uint32_t i = 0; i < kCases; ++i) {
      const GePoint3* p = &corners[3 * i];
      hits += NiBoxTriTest(1.0f, boxes[i], still, p[0], p[1], p[2], velocities[i]) ? 1 : 0;
    }
    benchmark::DoNotOptimize(hits);
  }
  state.counters["met"] = double(hits) / double(state.iterations() * kCases);
  ReportAgainstSphereTest(state, Now() - t0, 25);
}
BENCHMARK(BM_BoxTriTest);

}  // namespace
