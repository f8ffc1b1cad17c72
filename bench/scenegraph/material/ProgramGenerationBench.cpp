// The standard material's vertex and pixel programs of 50 descriptors built from empty caches
// (graphs, HLSL texts and their compilation on the D3DX stand-in), against compiling the same
// 100 texts alone. Reported as the counter "ratio" of the thread's CPU times (aim: at most 1.5),
// which a machine shared with other work skews less than wall time.
#include <benchmark/benchmark.h>
#include <d3dx9.h>

#include <time.h>

#include <string>
#include <vector>

#include "bench/scenegraph/material/MaterialBenchStartup.h"
#include "scenegraph/material/NiShaderConstantNames.h"
#include "scenegraph/material/NiStandardMaterial.h"
#include "scenegraph/material/NiStandardProgramDescriptor.h"

namespace {

// Measures generation and plain compilation over the same texts, in turn within each iteration.
// The material builds the vertex and pixel programs of fifty descriptor pairs through two caches,
// which compile each text they are handed and keep it. The kept texts are then compiled again
// directly, so the ratio of the two sums shows what building the graphs and texts adds. The caches
// must therefore outlive the generation phase, and both phases must use the same profiles.
double Seconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
}

using VD = NiStandardVertexProgramDescriptor;
using PD = NiStandardPixelProgramDescriptor;

// Compiles each text at its first profile and keeps it.
class CompilingCache : public NiGPUProgramCache {
public:
  explicit CompilingCache(bool vertex) : NiGPUProgramCache(1, false, false), m_bVertex(vertex) {
    for (const char* t : vertex ? std::vector<const char*>{"vs_2_0", "vs_1_1"}
                                : std::vector<const char*>{"ps_3_0", "ps_2_0", "ps_1_4"}) {
      m_kShaderTargets.emplace_back(t);
    }
    // The profile is the first entry of the target list for either kind of program.
    m_kProfile = vertex ? "vs_2_0" : "ps_3_0";
  }
  const char* GetLanguage() const override { return "hlsl"; }
  const char* GetPlatform() const override { return "DX9"; }
  NiGPUProgram* GenerateProgram(const NiInternedString& name, const char* hlsl, NiMaterialResourceArray&) override {
    // The text is kept before it is compiled, so a refused one is recorded too; a null text
    // becomes an empty string.
    texts.emplace_back(hlsl ? hlsl : "");
    if (!Compile(texts.back(), m_kProfile)) return nullptr;
    NiGPUProgram* program = new NiGPUProgram(m_bVertex ? NiGPUProgram::PROGRAM_VERTEX : NiGPUProgram::PROGRAM_PIXEL);
    // The entry files the new program under its name in the cache; a refused text returns null
    // above and stores nothing.
    StoreEntry(name, new NiGPUProgramCacheEntry(program));
    return program;
  }
  static bool Compile(const std::string& text, const char* profile) {
    LPD3DXBUFFER code = nullptr;
    const HRESULT hr =
        D3DXCompileShader(text.c_str(), UINT(text.size()), nullptr, nullptr, "Main", profile, 0, &code, nullptr, nullptr);
    // Only the result code matters here, so the compiled buffer is released at once. It can be
    // null after a failure, hence the test.
    if (code) code->Release();
    return SUCCEEDED(hr);
  }
  const char* Profile() const { return m_kProfile; }
  std::vector<std::string> texts;

private:
  bool m_bVertex;
};

class GeneratingMaterial : public NiStandardMaterial {
public:
  GeneratingMaterial() : NiStandardMaterial(CreateFragmentLibrary(), false) {}
  using NiStandardMaterial::GeneratePixelProgram;
  using NiStandardMaterial::GenerateVertexProgram;
};

// Fifty pass descriptors: up to two lights, one to three maps, fog, specular, skinning, decals.
void Descriptors(std::vector<VD>& vertex, std::vector<PD>& pixel) {
  // The divisors differ so that the features change at different rates. For i = 5 there are 2
  // lights and 2 maps, no specular, no fog and one decal.
  for (uint32_t i = 0; i < 50; ++i) {
    VD v;
    PD p;
    v.SetTypeName(NiInternedString(VD::TYPE_NAME));
    p.SetTypeName(NiInternedString(PD::TYPE_NAME));
    // Three specular lights pass vs_2_0's instruction limit.
    const uint32_t lights = i % 3, maps = 1 + (i / 4) % 3;
    v.Set(VD::TRANSFORM, (i / 12) % 3);
    v.Set(VD::NORMAL, 1);
    v.Set(VD::APPLYMODE, 1);
    v.Set(VD::VERTEXLIGHTSONLY, 1);
    v.Set(VD::LIGHTINGMODE, 1);
    // The first light is directional and a second one is a point light: 0, 1 or 2 lights give the
    // counts 0+0, 1+0 and 1+1.
    v.Set(VD::DIRLIGHTCOUNT, lights > 0 ? 1 : 0);
    v.Set(VD::POINTLIGHTCOUNT, lights > 1 ? lights - 1 : 0);
    v.Set(VD::SPECULAR, (i / 2) % 2);
    v.Set(VD::FOGTYPE, (i / 7) % 3);
    v.Set(VD::OUTPUTUVCOUNT, maps);
    for (uint32_t m = 0; m < maps; ++m) v.SetUVSet(m, m, false);
    p.Set(PD::APPLYMODE, 1);
    p.Set(PD::PERVERTEXLIGHTING, 1);
    // Specular and fog are read back from the vertex descriptor, so that both programs of a pass
    // agree on them.
    p.Set(PD::SPECULAR, v.Get(VD::SPECULAR));
    p.Set(PD::FOGENABLED, v.Get(VD::FOGTYPE) != 0);
    p.Set(PD::BASEMAPCOUNT, 1);
    // The comparisons give 0 or 1, so base, dark and detail maps add up to `maps`: 2 maps are base
    // and dark, 3 add detail.
    p.Set(PD::DARKMAPCOUNT, maps > 1);
    p.Set(PD::DETAILMAPCOUNT, maps > 2);
    for (uint32_t m = 0; m < maps; ++m) p.SetUVSetForMap(m, m);
    p.Set(PD::DECALMAPCOUNT, i % 2);
    vertex.push_back(v);
    pixel.push_back(p);
  }
}

void BM_GenerateFiftyPassesAgainstCompilingTheirTexts(benchmark::State& state) {
  StartMaterialBenchEngine();
  // The uniforms' predefined and object names.
  static const bool names = NiShaderConstantNames::Init();
  (void)names;
  std::vector<VD> vertex;
  std::vector<PD> pixel;
  Descriptors(vertex, pixel);
  double generated = 0, compiled = 0;
  for (auto _ : state) {
    // A new material and new caches in each iteration keep programs of an earlier one from being
    // found again.
    NiPointer<GeneratingMaterial> material = new GeneratingMaterial;
    NiPointer<CompilingCache> vertexCache = new CompilingCache(true);
    NiPointer<CompilingCache> pixelCache = new CompilingCache(false);
    material->SetProgramCache(vertexCache, NiGPUProgramCache::PROGRAM_VERTEX);
    material->SetProgramCache(pixelCache, NiGPUProgramCache::PROGRAM_PIXEL);
    double start = Seconds();
    uint32_t made = 0;
    for (size_t i = 0; i < vertex.size(); ++i) {
      // One array serves the vertex and the pixel program of a pass, and each pass starts with an
      // empty one.
      NiMaterialResourceArray uniforms;
      const bool vok = material->GenerateVertexProgram(vertex[i], uniforms) != nullptr;
      const bool pok = material->GeneratePixelProgram(pixel[i], uniforms) != nullptr;
      made += vok + pok;
    }
    generated += Seconds() - start;
    // Fifty pairs must give 100 programs; fewer would make the comparison meaningless.
    if (made != 2 * vertex.size()) state.SkipWithError("a program was not generated");

    start = Seconds();
    // The profiles repeat those the two caches compiled with; a change there has to be made here
    // too.
    for (const std::string& text : vertexCache->texts) benchmark::DoNotOptimize(CompilingCache::Compile(text, "vs_2_0"));
    for (const std::string& text : pixelCache->texts) benchmark::DoNotOptimize(CompilingCache::Compile(text, "ps_3_0"));
    compiled += Seconds() - start;
  }
  state.counters["ratio"] = compiled > 0 ? generated / compiled : 0;
  // The sums are in seconds over all iterations, so these two counters are milliseconds per
  // iteration.
  state.counters["generate_ms"] = 1000.0 * generated / double(state.iterations());
  state.counters["compile_ms"] = 1000.0 * compiled / double(state.iterations());
}
BENCHMARK(BM_GenerateFiftyPassesAgainstCompilingTheirTexts)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
