// Setting up a binary shader's 40-state render group (translation into Direct3D 9 numbers
// included) against the same 40 Direct3D states set straight into the renderer's group; and
// converting a 40-entry vertex constant map into the renderer's map against adding the same 40
// entries to a new Direct3D map directly; a binary shader binding the textures of 2 passes x 4
// stages for one draw against the fragment shader resolving the same stages.
#include <benchmark/benchmark.h>
#include <time.h>

#include <string>
#include <utility>
#include <vector>

#include "scenegraph/core/render/NiRenderRegisterClasses.h"
#include "scenegraph/core/render/NiShaderFactory.h"
#include "scenegraph/core/system/NiSystem.h"
#include "scenegraph/core/effects/NiTextureEffect.h"
#include "scenegraph/core/render/NiTexture.h"
#include "scenegraph/core/render/NiTexturingProperty.h"
#include "scenegraph/core/scene/NiDynamicEffect.h"
#include "scenegraph/dx9/renderer/NiD3DRenderPass.h"
#include "scenegraph/dx9/renderer/NiD3DShaderConstantMap.h"
#include "scenegraph/dx9/renderer/NiD3DStage.h"
#include "scenegraph/dx9/renderer/NiDX9FragmentShader.h"
#include "scenegraph/dx9/renderer/NiDX9RenderStateCache.h"
#include "scenegraph/dx9/renderer/NiD3DStateGroup.h"
#include "scenegraph/dx9/renderer/NiDX9Renderer.h"
#include "scenegraph/shaderlib/NSBConstantMap.h"
#include "scenegraph/shaderlib/NSBStateGroup.h"
#include "scenegraph/shaderlib/NSBStateNames.h"
#include "scenegraph/shaderlib/NiBinaryShader.h"

namespace shaderlib_bench {

// Measures three jobs of the shader library, each against a plainer way to the same work. Every
// benchmark prepares its data first, then runs both ways one after the other inside each
// iteration, adds up their times with Seconds() and reports the quotient as a counter. The engine,
// the state group pools and the stage limits are process-wide, so each benchmark sets up what it
// needs at its start and takes it down at its end, with the engine last.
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
    // Values cycle through 0, 1 and 2, and each fourth state has its flag set: id 8 gets value 2
    // and true, id 9 gets value 0 and false.
    const uint32_t value = id % 3;
    group->SetState(id, value, id % 4 == 0);
    uint32_t d3dState = 0;
    uint32_t d3dValue = 0;
    // A state or value with no Direct3D 9 translation is left out of the direct list but stays in
    // the group. The list can therefore be shorter than 40, and the "states" counter gives its
    // real length.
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
      // Both loops take a group from the pool and give it back in each round, so the pool's cost
      // is on both sides of the ratio.
      NiD3DStateGroup* target = NiD3DStateGroup::GetFreeGroup();
      benchmark::DoNotOptimize(group->SetupRenderStateGroup(*target));
      NiD3DStateGroup::ReleaseGroup(target);
    }
    setupTime += Seconds() - start;
    start = Seconds();
    for (int i = 0; i < rounds; ++i) {
      NiD3DStateGroup* target = NiD3DStateGroup::GetFreeGroup();
      uint32_t n = 0;
      // The flag follows the position in the list, not the id. If ids were dropped it falls on
      // other states than in the group, but still on one in four.
      for (const auto& [s, v] : direct) benchmark::DoNotOptimize(target->SetState(s, v, n++ % 4 == 0));
      NiD3DStateGroup::ReleaseGroup(target);
    }
    directTime += Seconds() - start;
  }
  state.counters["states"] = double(direct.size());
  // Seconds to nanoseconds per group: 3 iterations of 20000 rounds make 60000 groups, so a total
  // of 0.06 s would show as 1000.
  state.counters["setup_ns_per_group"] = setupTime * 1e9 / double(rounds * state.iterations());
  state.counters["ratio_to_direct"] = setupTime / directTime;  // aim <= 2
  // The group is a bare pointer, deleted by hand while the pools and the engine are still up.
  delete group;
  NiD3DStateGroup::ShutdownGroupPools();
  NiEngineShutdown();
}
BENCHMARK(BM_StateGroupSetupAgainstDirectStates)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ConstantMapConversionAgainstDirectEntries(benchmark::State& state) {
  NiRenderInstallStartupHooks();
  NiEngineStartup(nullptr);
  {
    // The block makes the map, the renderer and the factory go, in that order, before the engine
    // shuts down.
    NiPointer<NiShaderFactory> factory = new NiShaderFactory;
    NiPointer<NiDX9Renderer> renderer = new NiDX9Renderer;  // current, no device
    NSBConstantMap map(NSBConstantMap::PROGRAM_VERTEX);
    struct Direct {
      std::string key;
      float value[4];
    };
    std::vector<Direct> direct;
    for (uint32_t i = 0; i < 40; ++i) {
      Direct d{"Constant" + std::to_string(i), {float(i), 1, 2, 3}};
      // The library's key has a suffix that the direct one lacks, "Constant7@@7" against
      // "Constant7", so handling the longer key is part of the conversion's time. The numbers and
      // the value match those given to the direct map below.
      map.AddEntry((d.key + "@@" + std::to_string(i)).c_str(), NSBConstantMapEntry::SCM_CONSTANT << 28, 0, i, 1,
                   nullptr, 16, 16, d.value, true);
      // Keeping the finished keys means that no string is built inside the timed direct loop.
      direct.push_back(d);
    }
    const int rounds = 5000;
    double convertTime = 0;
    double directTime = 0;
    for (auto _ : state) {
      double start = Seconds();
      for (int i = 0; i < rounds; ++i) {
        // The pointer ends with the round, so letting go of the map is timed along with getting
        // it. The direct loop does the same with its own map.
        NiPointer<NiD3DShaderConstantMap> converted = map.GetVertexConstantMap(nullptr);
        benchmark::DoNotOptimize(converted.Get());
      }
      convertTime += Seconds() - start;
      start = Seconds();
      for (int i = 0; i < rounds; ++i) {
        NiPointer<NiD3DShaderConstantMap> added = new NiD3DShaderConstantMap(renderer, 0);
        for (uint32_t e = 0; e < direct.size(); ++e) {
          added->AddEntry(direct[e].key.c_str(), NSBConstantMapEntry::SCM_CONSTANT << 28, 0, int32_t(e), 1, nullptr,
                          16, 16, direct[e].value, true);
        }
        benchmark::DoNotOptimize(added.Get());
      }
      directTime += Seconds() - start;
    }
    state.counters["convert_us_per_map"] = convertTime * 1e6 / double(rounds * state.iterations());
    state.counters["ratio_to_direct"] = convertTime / directTime;  // aim <= 1.5
  }
  NiEngineShutdown();
}
BENCHMARK(BM_ConstantMapConversionAgainstDirectEntries)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_UpdatePassesAgainstFragmentStageResolution(benchmark::State& state) {
  NiRenderInstallStartupHooks();
  NiEngineStartup(nullptr);
  NiD3DStateGroup::InitializeGroupPools();
  // The limits are set before any pass or stage is made, and go back to zero after the block below
  // has released them.
  NiD3DRenderPass::SetMaxTextureBlendStages(8);
  NiD3DRenderPass::SetMaxSamplers(16);
  {
    NiPointer<NiDX9Renderer> renderer = new NiDX9Renderer;  // current, no device
    NiPointer<NiTexturingProperty> texturing = new NiTexturingProperty;
    // Runs up to and including DECAL_BASE, so the last map set is the first decal.
    for (uint32_t i = 0; i < NiTexturingProperty::DECAL_BASE + 1; ++i) {
      texturing->SetMap(i, new NiTexturingProperty::Map(new NiSourceTexture, i));
    }
    texturing->SetShaderMap(0, new NiTexturingProperty::ShaderMap(new NiSourceTexture));
    NiPropertyStatePtr properties = new NiPropertyState;
    properties->SetProperty(texturing);
    NiDynamicEffectStatePtr effects = new NiDynamicEffectState;
    NiPointer<NiTextureEffect> environment = new NiTextureEffect(NiTextureEffect::ENVIRONMENT_MAP);
    environment->SetEffectTexture(new NiSourceTexture);
    effects->AddEffect(environment);

    // Base, dark, detail, gloss; glow, the first decal, the first shader map, the environment.
    const uint32_t flags[2][4] = {{0x00200000u, 0x00300000u, 0x00400000u, 0x00500000u},
                                  {0x00600000u, 0x01000000u, 0x02000000u, 0}};
    NiBinaryShaderPtr shader = new NiBinaryShader;
    std::vector<NiD3DStage*> stages;
    for (uint32_t p = 0; p < 2; ++p) {
      NiPointer<NiD3DRenderPass> pass = new NiD3DRenderPass;
      for (uint32_t s = 0; s < 4; ++s) {
        NiD3DStage* stage = NiD3DStage::CreateStage();
        stage->SetTextureSource(flags[p][s]);
        // The last stage has 0 in the table because its texture comes from the effect state
        // instead. The other seven stages name theirs through the texture source.
        if (p == 1 && s == 3) stage->SetEffectSource(0x0800);
        stage->SetSamplerState(NiDX9RenderStateCache::NISAMP_ADDRESSU, 0, false, true);
        pass->SetStage(s, stage);
        stages.push_back(stage);
        // Gives up the creator's reference only after the pass has the stage. The list of stages
        // holds bare pointers that the resolve loop uses later, so it relies on the pass, and on
        // the shader that holds the pass, to keep them alive.
        stage->ReleaseStage();
      }
      shader->InsertPass(p, pass);
    }
    const GeTransform world;
    const NiBoundSphere bound;
    const int rounds = 100000;
    double bindTime = 0;
    double resolveTime = 0;
    for (auto _ : state) {
      double start = Seconds();
      for (int i = 0; i < rounds; ++i) {
        benchmark::DoNotOptimize(
            shader->UpdatePasses(nullptr, nullptr, nullptr, nullptr, properties, effects, world, bound));
      }
      bindTime += Seconds() - start;
      start = Seconds();
      for (int i = 0; i < rounds; ++i) {
        // Goes through the same eight stage objects, with the same properties and effects, as the
        // shader's two passes do in the loop above.
        for (NiD3DStage* stage : stages) NiDX9FragmentShader::ResolveStageTexture(stage, properties, effects);
        // Nothing is returned to keep hold of, so the compiler is told that memory may have been
        // read and written, which stops it from dropping the stores to the stages.
        benchmark::ClobberMemory();
      }
      resolveTime += Seconds() - start;
    }
    // One draw covers both passes, that is eight stages; 3 iterations of 100000 rounds make 300000
    // draws.
    state.counters["bind_ns_per_draw"] = bindTime * 1e9 / double(rounds * state.iterations());
    state.counters["ratio_to_fragment"] = bindTime / resolveTime;  // aim <= 1.5
  }
  NiD3DRenderPass::SetMaxTextureBlendStages(0);
  NiD3DRenderPass::SetMaxSamplers(0);
  NiD3DStateGroup::ShutdownGroupPools();
  NiEngineShutdown();
}
BENCHMARK(BM_UpdatePassesAgainstFragmentStageResolution)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace shaderlib_bench
