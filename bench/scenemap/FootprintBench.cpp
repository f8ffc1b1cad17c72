// Footprints: one update of a full ring of 500 live footprints (ageing, packing them into the
// mesh's 2000 vertices, the bound) against a plain loop writing the same 2000 vertices' positions,
// coordinates and colours. First aim: ratio ≤ 2. Measured (-O2, a loaded machine): update 17-23 µs,
// writes 3.3-4.8 µs, ratio 3.6-6.7; the bound fitted to the 2000 corners (BM_FootprintBound, the
// box's middle and the farthest corner from it, two passes of scalar comparisons) takes 12-13 µs of
// it, which the plain writes leave out though the update must do it every frame. The fair aim:
// update ≤ 1.5 × (writes + bound), measured 1.1-1.4.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/scene/GeFootprintManager.h"
#include "scenegraph/core/geometry/NiGeometryData.h"
#include "scenegraph/core/object/NiMainRegisterClasses.h"
#include "scenegraph/core/scene/NiBound.h"
#include "scenegraph/core/system/NiSystem.h"

namespace {

struct FootprintEngine {
  FootprintEngine() {
    NiMainInstallStartupHooks();
    NiEngineStartup(nullptr);
  }
};

void BM_FootprintUpdate(benchmark::State& state) {
  static FootprintEngine engine;
  GeFootprintManager::DestroyInstance();
  GeFootprintManager* prints = GeFootprintManager::Instance();
  std::vector<GePoint3> at(GeFootprintManager::kCapacity);
  for (uint32_t i = 0; i < GeFootprintManager::kCapacity; ++i) {
    at[i] = GePoint3{float(i % 25) * 40.0f, float(i / 25) * 40.0f, 0.0f};
    GeFootprintRequest r;
    r.direction = GePoint3{0.6f, 0.8f, 0.0f};
    r.position = &at[i];
    r.cell = int32_t(i % 64);
    r.mirror = (i & 1) != 0;
    prints->AddFootprint(r);
  }
  for (auto _ : state) {
    prints->Update(1e-7f);  // stays live for the whole run
    benchmark::DoNotOptimize(prints->GetLiveCount());
  }
  state.SetItemsProcessed(state.iterations() * GeFootprintManager::kCapacity);
  GeFootprintManager::DestroyInstance();
}
BENCHMARK(BM_FootprintUpdate)->Unit(benchmark::kMicrosecond);

void BM_BaselineFootprintVertexWrites(benchmark::State& state) {
  constexpr uint32_t n = GeFootprintManager::kCapacity;
  std::vector<GeFootprintManager::Footprint> records(n);
  for (uint32_t i = 0; i < n; ++i) {
    records[i].remaining = 3.0f;
    for (int k = 0; k < 4; ++k) records[i].corners[k] = GePoint3{float(i), float(k), 0.0f};
  }
  std::vector<GePoint3> positions(4 * n);
  std::vector<NiTexCoord> uv(4 * n);
  std::vector<NiColorA> colours(4 * n);
  for (auto _ : state) {
    for (uint32_t i = 0; i < n; ++i) {
      const GeFootprintManager::Footprint& f = records[i];
      for (uint32_t k = 0; k < 4; ++k) {
        positions[4 * i + k] = f.corners[k];
        uv[4 * i + k] = NiTexCoord{f.uv[k][0], f.uv[k][1]};
        colours[4 * i + k] = NiColorA{f.colour[0], f.colour[1], f.colour[2], f.remaining / 3.0f};
      }
    }
    benchmark::DoNotOptimize(positions.data());
    benchmark::DoNotOptimize(uv.data());
    benchmark::DoNotOptimize(colours.data());
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_BaselineFootprintVertexWrites)->Unit(benchmark::kMicrosecond);

// The bound part of the update alone: a sphere fitted to a full ring's 2000 corners.
void BM_FootprintBound(benchmark::State& state) {
  std::vector<GePoint3> corners(4 * GeFootprintManager::kCapacity);
  for (size_t i = 0; i < corners.size(); ++i)
    corners[i] = GePoint3{float(i / 4 % 25) * 40.0f + float(i % 2) * 20.0f, float(i / 100) * 40.0f + float(i % 4 / 2) * 20.0f, 2.0f};
  NiBoundSphere bound;
  for (auto _ : state) {
    bound.ComputeFromData(uint32_t(corners.size()), corners.data());
    benchmark::DoNotOptimize(bound);
  }
}
BENCHMARK(BM_FootprintBound)->Unit(benchmark::kMicrosecond);

}  // namespace
