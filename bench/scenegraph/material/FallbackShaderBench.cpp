// The standard material's passes of a descriptor whose programs need two fallbacks on
// shader-model-2 profiles (vertex lights halved twice), planned and generated from empty caches
// as the creation loop does, against one that needs none. Reported as the counter "ratio" (aim:
// at most 4).
#include <benchmark/benchmark.h>
#include <d3dx9.h>

#include <time.h>

#include <string>
#include <vector>

#include "bench/scenegraph/material/MaterialBenchStartup.h"
#include "scenegraph/material/NiShaderConstantNames.h"
#include "scenegraph/material/NiStandardMaterial.h"
#include "scenegraph/material/NiStandardMaterialDescriptor.h"

namespace {

double FallbackBenchSeconds() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
}

using MD = NiStandardMaterialDescriptor;
using SM = NiStandardMaterial;

// Compiles each text for one shader-model-2 profile; a text the profile refuses makes no program.
class ProfileCache : public NiGPUProgramCache {
public:
  explicit ProfileCache(bool vertex) : NiGPUProgramCache(1, false, false), m_bVertex(vertex) {
    for (const char* t : vertex ? std::vector<const char*>{"vs_2_0", "vs_1_1"}
                                : std::vector<const char*>{"ps_2_0", "ps_1_4"}) {
      m_kShaderTargets.emplace_back(t);
    }
  }
  const char* GetLanguage() const override { return "hlsl"; }
  const char* GetPlatform() const override { return "DX9"; }
  NiGPUProgram* GenerateProgram(const NiInternedString& name, const char* hlsl, NiMaterialResourceArray&) override {
    const std::string text = hlsl ? hlsl : "";
    LPD3DXBUFFER code = nullptr;
    const HRESULT hr = D3DXCompileShader(text.c_str(), UINT(text.size()), nullptr, nullptr, "Main",
                                         m_bVertex ? "vs_2_0" : "ps_2_0", 0, &code, nullptr, nullptr);
    if (code) code->Release();
    if (FAILED(hr)) return nullptr;
    NiGPUProgram* program = new NiGPUProgram(m_bVertex ? NiGPUProgram::PROGRAM_VERTEX : NiGPUProgram::PROGRAM_PIXEL);
    StoreEntry(name, new NiGPUProgramCacheEntry(program));
    return program;
  }

private:
  bool m_bVertex;
};

class PlanningMaterial : public NiStandardMaterial {
public:
  PlanningMaterial() : NiStandardMaterial(CreateFragmentLibrary(), false) {}
  using NiStandardMaterial::GeneratePixelProgram;
  using NiStandardMaterial::GenerateVertexProgram;
};

// The creation loop without a shader: passes planned, each pass's programs generated, the
// fallbacks tried in order on a failure. The number of fallback acts, or -1 when none helped.
int BuildPasses(const MD& descriptor) {
  static constexpr NiFragmentMaterial::Fallback kFallbacks[SM::FALLBACK_COUNT] = {
      &SM::HalvePixelLights,      &SM::DisableShadowMaps,
      &SM::DisableShadowsThenHalveLights,
      &SM::HalveVertexLights,     &SM::MoveEnvironmentToPass,
      &SM::DisableShadowsThenMoveEnvironment,
      &SM::StripParallax,         &SM::StripParallaxThenHalveLights,
      &SM::DisableShadowsStripParallaxHalveLights};
  NiPointer<PlanningMaterial> material = new PlanningMaterial;
  material->SetProgramCache(new ProfileCache(true), NiGPUProgramCache::PROGRAM_VERTEX);
  material->SetProgramCache(new ProfileCache(false), NiGPUProgramCache::PROGRAM_PIXEL);
  NiRenderPassRecord passes[NiFragmentMaterial::DEFAULT_MAX_PASS_COUNT];
  const uint32_t capacity = NiFragmentMaterial::DEFAULT_MAX_PASS_COUNT;
  int acts = 0;
  for (uint32_t f = 0; f <= SM::FALLBACK_COUNT; ++f) {
    uint32_t count = 0, state = 0;
    if (material->GeneratePassDescriptors(descriptor, passes, capacity, count) != 0) return -1;
    for (;;) {
      uint32_t failure = 0, failed = 0;
      for (uint32_t i = 0; i < count && !failure; ++i) {
        NiMaterialResourceArray uniforms;
        if (!material->GenerateVertexProgram(passes[i].vertexDescriptor, uniforms)) failure |= 4;
        if (!material->GeneratePixelProgram(passes[i].pixelDescriptor, uniforms)) failure |= 1;
        failed = i;
      }
      if (!failure) return acts;
      if (f == SM::FALLBACK_COUNT || !kFallbacks[f](descriptor, failure, failed, passes, capacity, &count, &state))
        break;
      ++acts;
    }
  }
  return -1;
}

MD LitDescriptor(uint32_t points) {
  MD m;
  m.SetTypeName(NiInternedString(MD::TYPE_NAME));
  m.Set(MD::APPLYMODE, 1);
  m.Set(MD::NORMAL, 1);
  m.Set(MD::LIGHTINGMODE, 1);
  m.Set(MD::PERVERTEXLIGHTING, 1);
  m.Set(MD::SPECULAR, 1);
  m.Set(MD::POINTLIGHTCOUNT, points);
  m.Set(MD::BASEMAPCOUNT, 1);
  m.Set(MD::INPUTUVCOUNT, 1);
  return m;
}

void BM_ShaderNeedingTwoFallbacksAgainstNone(benchmark::State& state) {
  StartMaterialBenchEngine();
  static const bool names = NiShaderConstantNames::Init();
  (void)names;
  // Two specular point lights fit vs_2_0, three do not: five split into two and three, then the
  // three into one and two.
  const MD plain = LitDescriptor(1);
  const MD split = LitDescriptor(5);
  double withFallbacks = 0, without = 0;
  int acts = 0;
  for (auto _ : state) {
    double start = FallbackBenchSeconds();
    acts = BuildPasses(split);
    withFallbacks += FallbackBenchSeconds() - start;
    start = FallbackBenchSeconds();
    const int none = BuildPasses(plain);
    without += FallbackBenchSeconds() - start;
    if (none != 0) state.SkipWithError("the one-light descriptor needed a fallback");
  }
  if (acts != 2) state.SkipWithError("the split descriptor did not need exactly two fallbacks");
  state.counters["fallbacks"] = acts;
  state.counters["ratio"] = without > 0 ? withFallbacks / without : 0;
}
BENCHMARK(BM_ShaderNeedingTwoFallbacksAgainstNone)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
