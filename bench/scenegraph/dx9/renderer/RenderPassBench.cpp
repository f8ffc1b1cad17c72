// A two-stage pass with six saved render states applied and restored for 10000 objects against
// making the same cache calls directly, and the lights of an unchanged three-light state set
// again against walking its list, on the Direct3D stand-in's null device.
//
// Fair baseline for the lights: setting them tests each light's switch, type, dimmer and
// revision against its slot's and sets the ambient state through the cache, so they are timed
// against a walk making the same tests and the one state set (ratio_to_tested_walk, aim <= 3);
// ratio_to_walk, against reading two fields a light, is a figure (9.6-11.1 at load 19-28).
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/scenegraph/dx9/renderer/DX9BenchDevice.h"
#include "scenegraph/core/effects/NiLight.h"
#include "scenegraph/dx9/renderer/NiD3DRenderPass.h"
#include "scenegraph/dx9/renderer/NiD3DStage.h"
#include "scenegraph/dx9/renderer/NiD3DStateGroup.h"
#include "scenegraph/dx9/renderer/NiDX9LightManager.h"

namespace {

// The first benchmark replays one prepared pass for every object and then issues a handwritten
// list of calls to the same render state cache; both run once untimed, so the clocks start on a
// cache that has already seen these values. The second sets one unchanged effect state again and
// again and compares that with two walks over its light list, one bare and one with tests.
// PassBench brings up the pools and static limits that passes and stages draw on, while the lights
// need only the plain cache rig.
constexpr uint32_t kObjects = 10000;
// Fewer than the samplers, so the direct loop clears textures on stages 2 to 15 but switches off
// blending only on 2 to 7.
constexpr uint32_t kBlendStages = 8;
constexpr uint32_t kSamplers = 16;
// Pairs of state and value. The pass and the direct loop both read this table, so an edit changes
// both sides alike.
const uint32_t kSaved[6][2] = {{D3DRS_ZWRITEENABLE, 0}, {D3DRS_ALPHABLENDENABLE, 1}, {D3DRS_SRCBLEND, 5},
                               {D3DRS_DESTBLEND, 6},     {D3DRS_CULLMODE, 1},         {D3DRS_FOGENABLE, 1}};
const uint32_t kStageStates[3][2] = {
    {D3DTSS_COLOROP, D3DTOP_MODULATE}, {D3DTSS_COLORARG1, D3DTA_TEXTURE}, {D3DTSS_ALPHAOP, D3DTOP_SELECTARG1}};

// The pools, the pass limits and the current cache around one benchmark.
struct PassBench : CacheBench {
  // The pools have to exist before the benchmark takes a pass, a group or a stage from them.
  PassBench() {
    NiD3DStateGroup::InitializeGroupPools();
    NiD3DStageStateBlock::InitializeBlockPool();
    NiD3DRenderPass::InitializePool();
    NiD3DStage::InitializeStagePool();
    NiDX9RenderStateCache::SetStageCounts(kBlendStages, kSamplers);
    NiDX9RenderStateCache::SetCurrent(renderer, device, cache);
    NiD3DRenderPass::SetMaxTextureBlendStages(kBlendStages);
    NiD3DRenderPass::SetMaxSimultaneousTextures(kBlendStages);
    NiD3DRenderPass::SetMaxSamplers(kSamplers);
    // Starts each benchmark from known cached values instead of whatever the device setup left.
    cache->RestoreDefaults();
  }
  ~PassBench() {
    NiDX9RenderStateCache::SetCurrent(nullptr, nullptr, nullptr);
    NiDX9RenderStateCache::SetStageCounts(0, 0);
    // Holders go before what they hold: a pass refers to its stages and its state group, so its
    // pool is shut down first and the group pools last.
    NiD3DRenderPass::ShutdownPool();
    NiD3DStage::ShutdownStagePool();
    NiD3DStageStateBlock::ShutdownBlockPool();
    NiD3DStateGroup::ShutdownGroupPools();
  }
};

void BM_PassApplyAndRestore(benchmark::State& state) {
  PassBench bench;
  NiDX9RenderStateCache& cache = *bench.cache;
  // The renderer's cache and the passes' pointers, as device creation will set them.
  NiDX9RendererTestAccess::UseRenderState(*bench.renderer, bench.cache);
  NiD3DRenderPass::SetD3DRenderer(bench.renderer);
  NiD3DRenderPassPtr pass;
  NiD3DRenderPass::CreateNewPass(pass);
  NiD3DStateGroup* group = NiD3DStateGroup::GetFreeGroup();
  // The last argument marks the state as one to save, which is what gives RestorePassStates
  // something to put back.
  for (const auto& s : kSaved) group->SetState(s[0], s[1], true);
  pass->SetRenderStateGroup(group);
  for (uint32_t i = 0; i < 2; ++i) {
    NiD3DStage* stage = NiD3DStage::CreateStage();
    for (const auto& s : kStageStates) stage->SetStageState(s[0], s[1]);
    // The direct loop reads entry 3 of the clamp table and entry 2 of the filter table; these two
    // modes must stay in step with those indexes.
    stage->SetClampMode(3);
    stage->SetFilterMode(2);
    pass->SetStage(i, stage);
    // Gives up the creator's hold only after SetStage has handed the stage to the pass.
    stage->ReleaseStage();
  }
  const GeTransform world;
  const NiBoundSphere bound;
  NiDX9RenderStateCache* passCache = &cache;

  auto runPass = [&] {
    for (uint32_t o = 0; o < kObjects; ++o) {
      pass->ApplyPassStates(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, world, bound);
      pass->RestorePassStates(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, world, bound);
    }
  };
  const auto& tables = NiDX9Renderer::GetFilterClampTables();
  // Writes out the pass's work by hand. One object makes 75 cache calls: 1 for vertex processing,
  // 12 to save and set, 18 for the two stages, 32 to clear the rest and 12 to read back and
  // restore.
  auto runDirect = [&] {
    NiDX9RenderStateCache& c = *passCache;
    for (uint32_t o = 0; o < kObjects; ++o) {
      c.SetSoftwareVertexProcessing(false);
      for (const auto& s : kSaved) {
        // The save has to come before the set, or the value put back at the end would be the new
        // one.
        c.SaveRenderState(s[0]);
        c.SetRenderState(s[0], s[1]);
      }
      for (uint32_t stage = 0; stage < 2; ++stage) {
        for (const auto& s : kStageStates) c.SetTextureStageState(stage, s[0], s[1]);
        c.SetSamplerState(stage, NiDX9RenderStateCache::NISAMP_ADDRESSU, tables.m_akClamp[3].m_uiAddressU);
        c.SetSamplerState(stage, NiDX9RenderStateCache::NISAMP_ADDRESSV, tables.m_akClamp[3].m_uiAddressV);
        c.SetSamplerState(stage, NiDX9RenderStateCache::NISAMP_MAGFILTER, tables.m_akFilter[2].m_uiMag);
        c.SetSamplerState(stage, NiDX9RenderStateCache::NISAMP_MINFILTER, tables.m_akFilter[2].m_uiMin);
        c.SetSamplerState(stage, NiDX9RenderStateCache::NISAMP_MIPFILTER, tables.m_akFilter[2].m_uiMip);
        c.SetTextureStageState(stage, D3DTSS_TEXCOORDINDEX, stage);
      }
      for (uint32_t stage = 2; stage < kSamplers; ++stage) {
        c.SetTexture(stage, nullptr);
        if (stage < kBlendStages) {
          c.SetTextureStageState(stage, D3DTSS_COLOROP, D3DTOP_DISABLE);
          c.SetTextureStageState(stage, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
          c.SetTextureStageState(stage, D3DTSS_TEXTURETRANSFORMFLAGS, 0);
        }
      }
      for (const auto& s : kSaved) c.SetRenderState(s[0], c.GetSavedRenderState(s[0]));
    }
  };
  // One untimed run of each, so that neither side pays for first-time state changes inside the
  // clock.
  runPass();
  runDirect();
  double passTime = 0;
  double directTime = 0;
  for (auto _ : state) {
    double start = Seconds();
    runPass();
    passTime += Seconds() - start;
    start = Seconds();
    runDirect();
    directTime += Seconds() - start;
  }
  // The static pointer is cleared and the pass released here, while the renderer and the pools
  // they rely on are still alive.
  NiD3DRenderPass::SetD3DRenderer(nullptr);
  pass = nullptr;
  // The divisor is 10,000 objects times 5 iterations, so 0.05 s in total reads as 1000 ns an
  // object.
  state.counters["ns_per_object"] = passTime * 1e9 / double(kObjects * state.iterations());
  state.counters["ratio_to_direct"] = passTime / directTime;  // aim <= 1.5
}
BENCHMARK(BM_PassApplyAndRestore)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_UnchangedLights(benchmark::State& state) {
  CacheBench bench;
  bench.cache->RestoreDefaults();
  NiDX9LightManager manager(bench.device, bench.cache);
  manager.Reset();
  NiDynamicEffectStatePtr effects = new NiDynamicEffectState;
  std::vector<NiLightPtr> lights;
  for (int i = 0; i < 3; ++i) {
    // The cast gives both branches of the conditional one type, since the two light classes do not
    // convert to each other.
    NiLight* light = i == 0 ? static_cast<NiLight*>(new NiDirectionalLight) : new NiPointLight;
    lights.push_back(light);
    effects->AddEffect(light);
  }
  NiVertexColorPropertyPtr vertexColor = new NiVertexColorProperty;
  // Sets the lights up once before the timing, so that the SetLights calls below meet lights that
  // have not changed since.
  manager.SetLightingState(effects, nullptr, vertexColor);
  const int rounds = 1000000;
  double lightsTime = 0;
  double walkTime = 0;
  double testedTime = 0;
  uint32_t revisions[3];
  // Taken after the setup above and left alone, so the tested walk compares equal numbers, as in
  // the unchanged case it models.
  for (int i = 0; i < 3; ++i) revisions[i] = lights[size_t(i)]->GetRevisionID();
  for (auto _ : state) {
    double start = Seconds();
    for (int i = 0; i < rounds; ++i) manager.SetLights(effects);
    lightsTime += Seconds() - start;
    start = Seconds();
    for (int i = 0; i < rounds; ++i) {
      // The sums exist only to make the two reads a light count; DoNotOptimize keeps the compiler
      // from removing them.
      float sum = 0.0f;
      uint32_t revisions = 0;
      const auto& list = effects->GetLights();
      for (NiTListIterator pos = list.GetHeadPos(); pos; pos = list.GetNextPos(pos)) {
        const NiLight* light = static_cast<const NiLight*>(list.Get(pos));
        sum += light->GetDimmer();
        revisions += light->GetRevisionID();
      }
      benchmark::DoNotOptimize(sum);
      benchmark::DoNotOptimize(revisions);
    }
    walkTime += Seconds() - start;
    start = Seconds();
    for (int i = 0; i < rounds; ++i) {
      float ambient = 0.0f;
      uint32_t changed = 0;
      uint32_t slot = 0;
      const auto& list = effects->GetLights();
      for (NiTListIterator pos = list.GetHeadPos(); pos; pos = list.GetNextPos(pos)) {
        const NiDynamicEffect* effect = list.Get(pos);
        if (!effect || !effect->IsLight() || !effect->GetSwitch()) continue;
        const NiLight* light = static_cast<const NiLight*>(effect);
        const float dimmer = light->GetDimmer();
        // Written as a negated test so that a NaN dimmer is skipped too; dimmer < 0 would let it
        // through.
        if (!(dimmer >= 0.0f)) continue;
        // Effect types 0 and 1 add to the ambient sum and take no slot, so only the other lights
        // advance the slot index.
        if (light->GetEffectType() <= 1) {
          ambient += dimmer * light->GetAmbientColor().r;
          continue;
        }
        changed += light->GetRevisionID() != revisions[slot++ % 3];
      }
      // Once a round, after the list is done. The cast cuts the fraction off: a sum of 0.5 gives
      // 127, so the state is FF00007F, and no ambient light gives FF000000.
      bench.cache->SetRenderState(D3DRS_AMBIENT, 0xFF000000u | uint32_t(ambient * 255.0f));
      benchmark::DoNotOptimize(changed);
    }
    testedTime += Seconds() - start;
  }
  // Runs while the effect state, the lights and the device are all still alive; they go out of
  // scope only after this.
  manager.ReleaseAllLights();
  // A million rounds times 3 iterations: 0.3 s in total would be 100 ns a call.
  state.counters["ns_per_call"] = lightsTime * 1e9 / double(rounds * state.iterations());
  state.counters["ratio_to_walk"] = lightsTime / walkTime;
  state.counters["ratio_to_tested_walk"] = lightsTime / testedTime;  // aim <= 3
}
BENCHMARK(BM_UnchangedLights)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
