// Writing a 20-node pixel program graph (texture samples, three lights, fog) to HLSL text,
// against concatenating the same text from its fixed lines, in one run.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/scenegraph/material/MaterialBenchStartup.h"
#include "scenegraph/material/NiHLSLProgramWriter.h"
#include "scenegraph/material/NiStandardMaterial.h"

namespace {

// Keeps the text it is handed; compiles nothing.
class TextCache : public NiGPUProgramCache {
public:
  // The targets run from the highest profile to the lowest, and the current profile is the first
  // of them.
  TextCache() : NiGPUProgramCache(1, false, false) {
    for (const char* t : {"ps_2_0", "ps_1_4", "ps_1_3", "ps_1_2", "ps_1_1"}) m_kShaderTargets.emplace_back(t);
    m_kProfile = "ps_2_0";
  }
  const char* GetLanguage() const override { return "hlsl"; }
  const char* GetPlatform() const override { return "DX9"; }
  // Copies the text, replacing the one before, and returns null without storing an entry. The
  // benchmarks read the text of the latest Write from here. The text must not be null, as it is
  // assigned straight to a string.
  NiGPUProgram* GenerateProgram(const NiInternedString&, const char* hlsl, NiMaterialResourceArray&) override {
    text = hlsl;
    return nullptr;
  }
  std::string text;
};

// The arguments come in the order variable, type, semantic, which differs from the order of the
// assignments below; all three are strings, so a swap would still compile.
NiMaterialResource::Description Socket(const char* variable, const char* type, const char* semantic) {
  NiMaterialResource::Description d;
  d.type = type;
  d.semantic = semantic;
  d.variable = variable;
  return d;
}

// Holds what the graphs have in common: the fragment library the nodes come from and the cache
// that receives the text. Each Build makes a new writer with its own 20 nodes on that one cache,
// so a later Write overwrites the text of an earlier one.
struct Graph {
  NiMaterialFragmentLibraryPtr library = NiStandardMaterial::CreateFragmentLibrary();
  NiPointer<TextCache> cache = new TextCache;

  // Builds the graph on a new writer.
  NiHLSLProgramWriterPtr Build() {
    NiHLSLProgramWriterPtr w = new NiHLSLProgramWriter(cache);
    w->SetDescription("Pixel program: base, dark and gloss maps, three lights, fog");
    // Returns the node it adds, so that a fragment can be fetched and added in one expression.
    auto node = [&](NiMaterialNode* n) {
      w->AddNode(n);
      return n;
    };
    // The graph uses Light three times, and TextureRGBSample, MultiplyFloat3 and NormalizeFloat3
    // twice each with different links, so each call has to yield a node of its own.
    auto fragment = [&](const char* name) { return node(library->GetFragment(NiInternedString(name), true)); };
    // Reads from source to target, each node next to its socket, while ConnectByName takes the
    // name before the node.
    auto link = [&](NiMaterialNode* from, const char* output, NiMaterialNode* to, const char* input) {
      w->ConnectByName(NiInternedString(output), from, NiInternedString(input), to);
    };

    // Three producers feed the graph: values interpolated from the vertex program, uniforms, and
    // literal constants. Each gets its outputs before it is added, and the links below refer to
    // them by name.
    auto* in = new NiMaterialResourceProducerNode("VertexOut", "Vertex");
    for (auto d : {Socket("UV0", "float2", "TexCoord"), Socket("UV1", "float2", "TexCoord"),
                   Socket("WorldPos", "float4", "TexCoord"), Socket("WorldNormal", "float3", "TexCoord"),
                   Socket("WorldView", "float3", "TexCoord"), Socket("FogAmount", "float", "Fog")}) {
      in->AddOutputResource(d);
    }
    auto* uniforms = new NiMaterialResourceProducerNode("Uniforms", "Uniform");
    for (auto d : {Socket("BaseSampler", "sampler2D", "Texture"), Socket("DarkSampler", "sampler2D", "Texture"),
                   Socket("GlossSampler", "sampler2D", "Texture"), Socket("Light0Direction", "float3", "Light"),
                   Socket("Light0Diffuse", "float3", "Light"), Socket("Light1Pos", "float4", "Light"),
                   Socket("Light1Attenuation", "float3", "Light"), Socket("Light2Pos", "float4", "Light"),
                   Socket("Light2Direction", "float3", "Light"), Socket("Light2Spot", "float3", "Light"),
                   Socket("MatEmissive", "float3", "Material"), Socket("FogColor", "float3", "Fog")}) {
      uniforms->AddOutputResource(d);
    }
    // The literals are added in the order of the lights, so output i is the type of light i.
    auto* statics = new NiMaterialResourceProducerNode("Statics", "Static");
    statics->AddStaticOutput("int", "(0)");
    statics->AddStaticOutput("int", "(1)");
    statics->AddStaticOutput("int", "(2)");
    node(in);
    node(uniforms);
    node(statics);

    NiMaterialNode* base = fragment("TextureRGBASample");
    link(in, "UV0", base, "TexCoord");
    link(uniforms, "BaseSampler", base, "Sampler");
    // Colour and opacity part here: the colour goes through dark map, lighting and fog, while the
    // opacity is only saturated and joins again in the last fragment.
    NiMaterialNode* split = fragment("SplitColorAndOpacity");
    link(base, "ColorOut", split, "ColorAndOpacity");
    NiMaterialNode* dark = fragment("TextureRGBSample");
    link(in, "UV1", dark, "TexCoord");
    link(uniforms, "DarkSampler", dark, "Sampler");
    NiMaterialNode* darken = fragment("MultiplyFloat3");
    link(split, "Color", darken, "V1");
    link(dark, "ColorOut", darken, "V2");
    // The normal and the view vector are normalized once and shared by all three lights.
    NiMaterialNode* normal = fragment("NormalizeFloat3");
    link(in, "WorldNormal", normal, "VectorIn");
    NiMaterialNode* view = fragment("NormalizeFloat3");
    link(in, "WorldView", view, "VectorIn");

    NiMaterialNode* lights[3];
    for (int i = 0; i < 3; ++i) {
      lights[i] = fragment("Light");
      link(in, "WorldPos", lights[i], "WorldPos");
      link(normal, "VectorOut", lights[i], "WorldNrm");
      link(view, "VectorOut", lights[i], "WorldViewVector");
      // A static output was given no name above, so it is fetched by index and connected directly
      // instead of by name.
      w->Connect(statics->GetOutputAt(uint32_t(i)), lights[i]->FindInput(NiInternedString("LightType")));
      // The lights form a chain in which each adds to the sums of the one before. Light 0 has no
      // predecessor, so its accumulator inputs stay unlinked, and only the last light's sums go on
      // to the shading.
      if (i > 0) {
        link(lights[i - 1], "AmbientAccumOut", lights[i], "AmbientAccum");
        link(lights[i - 1], "DiffuseAccumOut", lights[i], "DiffuseAccum");
        link(lights[i - 1], "SpecularAccumOut", lights[i], "SpecularAccum");
      }
    }
    // Each light gets just the uniforms that go with its type: light 0 a direction, light 1 a
    // position and attenuation, light 2 a position, direction and spot values.
    link(uniforms, "Light0Direction", lights[0], "LightDirection");
    link(uniforms, "Light0Diffuse", lights[0], "LightDiffuse");
    link(uniforms, "Light1Pos", lights[1], "LightPos");
    link(uniforms, "Light1Attenuation", lights[1], "LightAttenuation");
    link(uniforms, "Light2Pos", lights[2], "LightPos");
    link(uniforms, "Light2Direction", lights[2], "LightDirection");
    link(uniforms, "Light2Spot", lights[2], "LightSpotAttenuation");

    NiMaterialNode* shade = fragment("ComputeShadingCoefficients");
    link(uniforms, "MatEmissive", shade, "MatEmissive");
    // The base colour times the dark map serves as the material's diffuse colour.
    link(darken, "Output", shade, "MatDiffuse");
    link(lights[2], "AmbientAccumOut", shade, "LightAmbientAccum");
    link(lights[2], "DiffuseAccumOut", shade, "LightDiffuseAccum");
    link(lights[2], "SpecularAccumOut", shade, "LightSpecularAccum");
    NiMaterialNode* gloss = fragment("TextureRGBSample");
    link(in, "UV0", gloss, "TexCoord");
    link(uniforms, "GlossSampler", gloss, "Sampler");
    // The gloss map scales the specular part alone, before it is combined with the diffuse part.
    NiMaterialNode* glossy = fragment("MultiplyFloat3");
    link(gloss, "ColorOut", glossy, "V1");
    link(shade, "Specular", glossy, "V2");
    NiMaterialNode* composite = fragment("CompositeFinalRGBColor");
    link(shade, "Diffuse", composite, "DiffuseColor");
    link(glossy, "Output", composite, "SpecularColor");
    // Fog comes after diffuse and specular are combined, so it covers both; the opacity does not
    // pass through it.
    NiMaterialNode* fog = fragment("ApplyFog");
    link(composite, "OutputColor", fog, "UnfoggedColor");
    link(uniforms, "FogColor", fog, "FogColor");
    link(in, "FogAmount", fog, "FogAmount");
    NiMaterialNode* opacity = fragment("SaturateFloat");
    link(split, "Opacity", opacity, "V1");
    NiMaterialNode* final = fragment("CompositeFinalRGBAColor");
    link(fog, "FoggedColor", final, "FinalColor");
    link(opacity, "Output", final, "FinalOpacity");
    auto* out = new NiMaterialResourceConsumerNode("PixelOut", "Pixel");
    out->AddInputResource(Socket("Color", "float4", "Color"));
    node(out);
    link(final, "OutputColor", out, "Color");

    return w;
  }
};

// The engine has to start before the graph is constructed, because the library and the interned
// names need the string table. The static is built on the first call and then shared by all three
// benchmarks.
Graph& SharedGraph() {
  StartMaterialBenchEngine();
  static Graph graph;
  return graph;
}

// Write alone: graphs are built in batches outside the timing, since a Write names the links
// of its graph.
void BM_WritePixelGraph(benchmark::State& state) {
  constexpr size_t kBatch = 32;
  Graph& graph = SharedGraph();
  NiMaterialResourceArray uniforms;
  std::vector<NiHLSLProgramWriterPtr> writers;
  size_t next = 0;
  size_t written = 0;
  for (auto _ : state) {
    // True in the first iteration too, when both are 0. After that a new batch is built each time
    // 32 writers are used up, so at iterations 33, 65 and so on.
    if (next == writers.size()) {
      state.PauseTiming();
      // Dropping the used graphs is kept out of the timing along with building new ones.
      writers.clear();
      for (size_t i = 0; i < kBatch; ++i) writers.push_back(graph.Build());
      next = 0;
      state.ResumeTiming();
    }
    // Each writer is written once and not used again until its batch is cleared.
    writers[next++]->Write("BenchPixel", 1, uniforms);
    benchmark::DoNotOptimize(graph.cache->text.data());
    ++written;
  }
  // The graphs are built alike, so the size of the last text stands for each text written.
  state.SetBytesProcessed(int64_t(written) * int64_t(graph.cache->text.size()));
}
BENCHMARK(BM_WritePixelGraph);

// What a program builder adds: cloning the fragments and connecting them.
void BM_BuildPixelGraph(benchmark::State& state) {
  Graph& graph = SharedGraph();
  // The returned pointer dies at the end of the statement, so tearing the graph down is timed as
  // well.
  for (auto _ : state) benchmark::DoNotOptimize(graph.Build().Get());
}
BENCHMARK(BM_BuildPixelGraph);

// The same text joined from its lines.
void BM_ConcatenateFixedPieces(benchmark::State& state) {
  Graph& graph = SharedGraph();
  NiMaterialResourceArray uniforms;
  // One untimed Write fills the cache with the text to split.
  graph.Build()->Write("BenchPixel", 1, uniforms);
  std::vector<std::string> pieces;
  const std::string& text = graph.cache->text;
  for (size_t start = 0; start < text.size();) {
    const size_t end = text.find('\n', start);
    // Each piece keeps its newline, and a last line without one is taken to the end: "a\nbc" gives
    // "a\n" and "bc". Joined, the pieces are the text again.
    const size_t stop = end == std::string::npos ? text.size() : end + 1;
    pieces.push_back(text.substr(start, stop - start));
    start = stop;
  }
  for (auto _ : state) {
    // The string starts empty and reserves nothing, so the time includes its growth.
    std::string joined;
    for (const std::string& piece : pieces) joined += piece;
    benchmark::DoNotOptimize(joined.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_ConcatenateFixedPieces);

}  // namespace
