// Setting up a binary shader's 40-state render group (translation into Direct3D 9 numbers
// included) against the same 40 Direct3D states set straight into the renderer's group.
#include <benchmark/benchmark.h>
#include <time.h>

#include <utility>
#include <vector>

#include "scenegraph/core/render/NiRenderRegisterClasses.h"
#include "scenegraph/core/system/NiSystem.h"
#include "scenegraph/dx9/renderer/NiD3DStateGroup.h"
#include "scenegraph/shaderlib/NSBStateGroup.h"
#include "scenegraph/shaderlib/NSBStateNames.h"

namespace shaderlib_bench {

double Seconds() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

void BM_StateGroupSetupAgainstDirectStates(benchmark::State& state) {
  NiRenderInstallStartupHooks();
  NiEngineStartup(nullptr);
  NiD3DStateGroup::InitializeGroupPools();
  auto* group = new NSBStateGroup;
  std::vector<std::pair<uint32_t, uint32_t>> direct;
  for (uint32_t id = 0; id < 40; ++id) {
    const uint32_t value = id % 3;
    group->SetState(id, value, id % 4 == 0);
    uint32_t d3dState = 0;
    uint32_t d3dValue = 0;
    if (ToD3DRenderState(id, d3dState) && ToD3DRenderStateValue(id, value, d3dValue)) {
      direct.emplace_back(d3dState, d3dValue);
    }
  }
  const int rounds = 20000;
  double setupTime = 0;
  double directTime = 0;
  for (auto _ : state) {
    double start = Seconds();
    for (int i = 0; i < rounds; ++i) {
      NiD3DStateGroup* target = NiD3DStateGroup::GetFreeGroup();
      benchmark::DoNotOptimize(group->SetupRenderStateGroup(*target));
      NiD3DStateGroup::ReleaseGroup(target);
    }
    setupTime += Seconds() - start;
    start = Seconds();
    for (int i = 0; i < rounds; ++i) {
      NiD3DStateGroup* target = NiD3DStateGroup::GetFreeGroup();
      uint32_t n = 0;
      for (const auto& [s, v] : direct) benchmark::DoNotOptimize(target->SetState(s, v, n++ % 4 == 0));
      NiD3DStateGroup::ReleaseGroup(target);
    }
    directTime += Seconds() - start;
  }
  state.counters["states"] = double(direct.size());
  state.counters["setup_ns_per_group"] = setupTime * 1e9 / double(rounds * state.iterations());
  state.counters["ratio_to_direct"] = setupTime / directTime;  // aim <= 2
  delete group;
  NiD3DStateGroup::ShutdownGroupPools();
  NiEngineShutdown();
}
BENCHMARK(BM_StateGroupSetupAgainstDirectStates)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace shaderlib_bench
