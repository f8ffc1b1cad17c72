/*
 * Drives the standard material's program generation with hand-made descriptors and checks the
 * shader text, the uniforms and the outputs that result. The two table tests run the whole path: a
 * descriptor is filled, the material writes a program through a compiling cache, and the text that
 * cache keeps is searched, compiled again and translated to GLSL. The later tests call single
 * wiring steps on a small node set and look at the nodes, links and resources left behind, without
 * asking for a program. A cache must be set on the material for the program kind before a program
 * is requested, and its text must be cleared between cases.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/d3d9/gl/ProgramText.h"
#include "scenegraph/core/effects/NiShadowGenerator.h"
#include "scenegraph/material/NiStandardMaterial.h"
#include "scenegraph/material/NiStandardProgramDescriptor.h"
#include "tests/scenegraph/core/effects/EffectsTestSupport.h"
#include "tests/scenegraph/core/render/RenderTestSupport.h"
#include "tests/scenegraph/material/FragmentMaterialSupport.h"
#include "tests/scenegraph/material/ProgramWriterSupport.h"

namespace {

using VD = NiStandardVertexProgramDescriptor;
using PD = NiStandardPixelProgramDescriptor;
using Res = NiStandardMaterial::Res;

// The standard material with its generation steps reachable.
class ProgramMaterial : public NiStandardMaterial {
public:
  ProgramMaterial() : NiStandardMaterial(CreateFragmentLibrary(), false) {}
  using NiStandardMaterial::GeneratePixelProgram;
  using NiStandardMaterial::GenerateVertexProgram;
  using NiStandardMaterial::WireMapSample;
  using NiStandardMaterial::MapResourceToConstant;
  using NiStandardMaterial::WireAdd;
  using NiStandardMaterial::WireLights;
  using NiStandardMaterial::WireShadingCoefficients;

  // Builds the minimum a wiring step needs: a writer plus the uniform, static, input and output
  // nodes it draws on. The pointers are kept in the set as well, so a test can inspect one node
  // directly after the call.
  NodeSet MakeSet(NiGPUProgramCache* cache) {
    NodeSet set;
    set.writer = new NiHLSLProgramWriter(cache);
    set.uniforms = new NiMaterialResourceProducerNode(NiInternedString("Uniforms"), NiInternedString("Uniform"));
    set.statics = new NiMaterialResourceProducerNode(NiInternedString("Statics"), NiInternedString("Static"));
    set.input = new NiMaterialResourceProducerNode(NiInternedString("Input"), NiInternedString("Pixel"));
    set.output = new NiMaterialResourceConsumerNode(NiInternedString("Output"), NiInternedString("Pixel"));
    // The four nodes are already in the writer when the set is returned, so a test that compares
    // node counts has to take its baseline after this call.
    for (NiMaterialNode* node : {set.input.Get(), set.uniforms.Get(), set.statics.Get(), set.output.Get()}) {
      set.writer->AddNode(node);
    }
    return set;
  }
};

// Empty slots are skipped, so the list can be shorter than the array and a position in it is not a
// slot index.
std::vector<std::string> Variables(const NiMaterialResourceArray& uniforms) {
  std::vector<std::string> names;
  for (uint32_t i = 0; i < uniforms.GetSize(); ++i) {
    if (uniforms.GetAt(i)) names.emplace_back(uniforms.GetAt(i)->GetVariable().c_str());
  }
  return names;
}

// The program text compiled as the game compiles it and turned into GLSL by the drawing backend.
bool BackendTranslates(const std::string& text, const char* profile, std::string& error) {
  // Both buffers start as null because the compiler may fill either, both or neither, and the
  // checks below depend on that.
  LPD3DXBUFFER code = nullptr;
  LPD3DXBUFFER messages = nullptr;
  const HRESULT hr =
      D3DXCompileShader(text.c_str(), UINT(text.size()), nullptr, nullptr, "Main", profile, 0, &code, &messages, nullptr);
  // The compiler can return messages on success too, so this buffer is released before the result
  // is looked at. Its text is not passed on; the caller gets a fixed string and prints the program
  // text itself.
  if (messages) messages->Release();
  if (FAILED(hr) || !code) {
    error = "not compiled";
    return false;
  }
  platform::d3d9::ShaderBlob blob;
  const bool read = platform::d3d9::ReadShaderBlob(code->GetBufferPointer(), code->GetBufferSize(), blob) ==
                    platform::d3d9::ShaderBlobStatus::kOk;
  // Released before the read result is tested, so the success path and the failure path both give
  // the buffer back.
  code->Release();
  if (!read) {
    error = "unreadable code";
    return false;
  }
  std::string glsl;
  // The first letter of the profile picks the stage: "vs_2_0" gives true for a vertex program,
  // "ps_2_0" and "ps_3_0" give false.
  return platform::d3d9::gl::ProgramGlsl(blob, profile[0] == 'v', glsl, error);
}

// Compares whole strings, so "Decal" in the list does not satisfy a search for "Decal1".
bool Contains(const std::vector<std::string>& list, const std::string& item) {
  return std::find(list.begin(), list.end(), item) != list.end();
}

// Gives each test a fresh material with a vertex cache attached, so a program cached or marked as
// failed in one test's cache does not answer a request in another. No pixel cache is attached
// here; a test that generates pixel programs sets one itself.
class StandardProgramTest : public rendertest::RenderTest {
protected:
  void SetUp() override {
    RenderTest::SetUp();
    material = new ProgramMaterial;
    vertexCache = new writertest::CompilingCache(writertest::kVertexTargets);
    material->SetProgramCache(vertexCache, NiGPUProgramCache::PROGRAM_VERTEX);
  }
  // The material and the cache are let go before the base class tears down, the reverse of the
  // order in SetUp.
  void TearDown() override {
    material = nullptr;
    vertexCache = nullptr;
    RenderTest::TearDown();
  }
  // Starts from a default descriptor with the type name already set, so a case lists just the
  // fields in which it differs from a rigid, unlit program.
  static VD Vertex(const std::function<void(VD&)>& fill) {
    VD d;
    d.SetTypeName(NiInternedString(VD::TYPE_NAME));
    fill(d);
    return d;
  }

  NiPointer<ProgramMaterial> material;
  NiPointer<writertest::CompilingCache> vertexCache;
};

// Descriptor -> fragments, uniforms and outputs of the written program, or a failed generation.
TEST_F(StandardProgramTest, VertexProgramsFromDescriptors) {
  // An empty list checks nothing, so a case names just what it is about. The failure flag comes
  // last with a default, which lets the succeeding cases leave it out.
  struct Case {
    const char* name;
    std::function<void(VD&)> fill;
    std::vector<std::string> fragments;  // functions the text defines
    std::vector<std::string> absent;     // functions or outputs it must not hold
    std::vector<std::string> uniforms;
    std::vector<std::string> outputs;    // Output structure members
    bool fails = false;
  };
  const Case cases[] = {
      {"rigid unlit", [](VD&) {}, {"TransformPosition", "ProjectPositionWorldToProj"},
       {"CalculateFog", "ProjectPositionWorldToViewToProj", "UVSet0"}, {"g_World", "g_ViewProj"}, {"PosProjected"}},
      {"fog", [](VD& d) { d.Set(VD::FOGTYPE, 1); },
       {"TransformPosition", "ProjectPositionWorldToViewToProj", "CalculateFog"},
       {"ProjectPositionWorldToProj"}, {"g_World", "g_View", "g_Proj", "g_FogDensity", "g_FogNearFar"}, {"FogOut"}},
      {"maps on sets 0 and 2",
       [](VD& d) {
         // The first argument below is the output slot and the second the mesh's set. Slot 1 reads
         // set 2, yet the program must name its outputs UVSet0 and UVSet1: outputs are numbered
         // without gaps, and UVSet2 must not appear among them.
         d.Set(VD::OUTPUTUVCOUNT, 2);
         d.SetUVSet(0, 0, false);
         d.SetUVSet(1, 2, false);
       },
       {"TransformPosition"}, {"TexTransformApply", "UVSet2"}, {"g_World"}, {"UVSet0", "UVSet1"}},
      {"set 0 twice, one transformed",
       [](VD& d) {
         d.Set(VD::OUTPUTUVCOUNT, 2);
         d.SetUVSet(0, 0, false);
         // Slot 1 reads the same set as slot 0 but with a transform. The uniform is
         // UVSet1_TexTransform, named after the output slot and not after the source set 0.
         d.SetUVSet(1, 0, true);
       },
       {"TexTransformApply"}, {}, {"g_World", "UVSet1_TexTransform"}, {"UVSet0", "UVSet1"}},
      {"skinned, normals, vertex lit",
       [](VD& d) {
         // This value swaps the rigid position fragment for the skinned one, which brings in the
         // bone and skin-to-world uniforms.
         d.Set(VD::TRANSFORM, 1);
         d.Set(VD::NORMAL, 1);
         d.Set(VD::APPLYMODE, 1);
         // Takes effect together with APPLYMODE: the later case that sets this field alone must
         // produce neither Light nor the shading coefficients.
         d.Set(VD::VERTEXLIGHTSONLY, 1);
         d.Set(VD::LIGHTINGMODE, 1);
         d.Set(VD::DIRLIGHTCOUNT, 1);
         d.Set(VD::POINTLIGHTCOUNT, 1);
       },
       {"TransformSkinnedPosition", "TransformNormal", "Light", "ComputeShadingCoefficients",
        "CompositeFinalRGBAColor", "SplitColorAndOpacity", "NormalizeFloat3"},
       {"CalculateViewVector"},
       {"g_Bone", "g_SkinWorld", "g_AmbientLight", "g_MaterialDiffuse", "g_MaterialEmissive", "g_PointAmbient0",
        "g_PointAttenuation0", "g_DirAmbient0", "g_DirWorldDirection0"},
       {"DiffuseAccum"}},
      {"specular lights need the view vector",
       [](VD& d) {
         d.Set(VD::NORMAL, 1);
         d.Set(VD::APPLYMODE, 1);
         d.Set(VD::VERTEXLIGHTSONLY, 1);
         d.Set(VD::LIGHTINGMODE, 1);
         // Specular is what pulls in the eye position and the view vector. The skinned case above
         // is lit without it and must not contain CalculateViewVector.
         d.Set(VD::SPECULAR, 1);
         d.Set(VD::SPOTLIGHTCOUNT, 1);
       },
       {"CalculateViewVector", "Light"}, {}, {"g_EyePos", "g_MaterialSpecular", "g_SpotSpotAttenuation0"},
       {"DiffuseAccum", "SpecularAccum"}},
      {"per-pixel lighting hands on world values",
       [](VD& d) {
         // With 2 the normal, binormal and tangent are transformed together by TransformNBT, where
         // 1 uses TransformNormal. The tangent-space view output below is built with
         // WorldToTangent.
         d.Set(VD::NORMAL, 2);
         d.Set(VD::OUTPUTWORLDPOS, 1);
         d.Set(VD::OUTPUTWORLDNBT, 1);
         d.Set(VD::OUTPUTWORLDVIEW, 1);
         d.Set(VD::OUTPUTTANGENTVIEW, 1);
       },
       {"TransformNBT", "CalculateViewVector", "WorldToTangent"}, {}, {"g_EyePos"},
       {"WorldPos", "WorldNormal", "WorldBinormal", "WorldTangent", "WorldView", "TangentSpaceView"}},
      {"vertex colours as emissive, unlit",
       [](VD& d) {
         d.Set(VD::APPLYMODE, 1);
         d.Set(VD::VERTEXCOLORS, 1);
         d.Set(VD::AMBDIFFEMISSIVE, 1);
       },
       {"TransformPosition"}, {"Light"}, {}, {"VertexColors"}},
      {"no map without APPLYMODE", [](VD& d) { d.Set(VD::VERTEXLIGHTSONLY, 1); }, {"TransformPosition"},
       {"ComputeShadingCoefficients", "Light"}, {"g_World"}, {}},
      {"sphere map reflects",
       [](VD& d) {
         d.Set(VD::NORMAL, 1);
         d.Set(VD::ENVMAPTYPE, 3);
       },
       {"WorldReflect", "ProjectTextureCoordinates", "NormalizeFloat3"}, {},
       {"g_EnvironmentMapWorldProjectionTransform0"}, {"UVSet0"}},
      {"projected light and shadow",
       [](VD& d) {
         // No plain texture coordinates are requested, so the coordinates of the two projected
         // maps take the first slots, UVSet0 and UVSet1.
         d.Set(VD::PROJLIGHTMAPCOUNT, 1);
         d.Set(VD::PROJSHADOWMAPCOUNT, 1);
         d.Set(VD::PROJSHADOWMAPTYPES, 1);
       },
       {"ProjectTextureCoordinates"}, {},
       {"g_ProjectedLightMapWorldProjectionTransform0", "g_ProjectedShadowMapWorldProjectionTransform0"},
       {"UVSet0", "UVSet1"}},
      {"unknown normal kind fails", [](VD& d) { d.Set(VD::NORMAL, 3); }, {}, {}, {}, {}, true},
      {"vertex lit without colour source fails",
       [](VD& d) {
         d.Set(VD::APPLYMODE, 1);
         d.Set(VD::VERTEXLIGHTSONLY, 1);
         d.Set(VD::AMBDIFFEMISSIVE, 3);
       },
       {}, {}, {}, {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const VD d = Vertex(c.fill);
    NiMaterialResourceArray uniforms;
    // The cache keeps the text of an earlier case until it is replaced. Without this, a case that
    // generates nothing would be judged by the program before it.
    vertexCache->text.clear();
    NiGPUProgramPtr program = material->GenerateVertexProgram(d, uniforms);
    if (c.fails) {
      EXPECT_EQ(program, nullptr);
      // Marked as failed: asked again, nothing is built.
      const uint32_t built = vertexCache->generated;
      EXPECT_EQ(material->GenerateVertexProgram(d, uniforms), nullptr);
      EXPECT_EQ(vertexCache->generated, built);
      // The text was cleared before the first request, so an empty string here covers both:
      // neither the failing attempt nor the repeat left program text.
      EXPECT_EQ(vertexCache->text, "");
      continue;
    }
    // The checks below need a program and its text, so this stops the whole test, remaining cases
    // included, and prints the compile errors with the source.
    ASSERT_NE(program, nullptr) << vertexCache->errors << "\n" << vertexCache->text;
    const std::string& text = vertexCache->text;
    // The leading space and the bracket keep a name from matching inside a longer one: a search
    // for " Light(" does not find "ProjectLight(".
    for (const std::string& f : c.fragments) EXPECT_NE(text.find(" " + f + "("), std::string::npos) << f;
    const std::vector<std::string> names = Variables(uniforms);
    for (const std::string& u : c.uniforms) {
      // A uniform counts as present when a name starts with the expected string, so "g_Bone" is
      // met by any name beginning that way.
      EXPECT_TRUE(std::any_of(names.begin(), names.end(), [&](const std::string& n) { return n.rfind(u, 0) == 0; }))
          << u;
    }
    const size_t output = text.find("struct Output");
    // Must stop here on failure: substr with npos as its start throws.
    ASSERT_NE(output, std::string::npos);
    // Cuts out the text from the structure's head to the first closing "};", so an input member or
    // local variable of the same name cannot pass for an output.
    const std::string outputs = text.substr(output, text.find("};", output) - output);
    // A space is required on both sides, so the member must be written as in "float2 UVSet1 : ..."
    // and UVSet1 is not found inside UVSet10.
    for (const std::string& o : c.outputs) EXPECT_NE(outputs.find(" " + o + " "), std::string::npos) << o;
    for (const std::string& f : c.absent) {
      // The absent list mixes functions and outputs, so a name is searched in both forms: as a
      // call or definition in the whole text, and as a member of the Output structure.
      EXPECT_EQ(text.find(" " + f + "("), std::string::npos) << f;
      EXPECT_EQ(outputs.find(" " + f + " "), std::string::npos) << f;
    }

    // The drawing backend translates every program.
    std::string error;
    EXPECT_TRUE(BackendTranslates(text, "vs_2_0", error)) << error << "\n" << text;

    // A second request is the cached program, not a new text.
    const uint32_t built = vertexCache->generated;
    // A separate array takes the uniforms of the repeat request. The returned pointer must be the
    // same object, and the build counter must not move.
    NiMaterialResourceArray again;
    EXPECT_EQ(material->GenerateVertexProgram(d, again), program);
    EXPECT_EQ(vertexCache->generated, built);
  }
}

// Pixel descriptor -> fragments, samplers and uniforms of the written program, or a failure.
TEST_F(StandardProgramTest, PixelProgramsFromDescriptors) {
  // Unlike in the vertex table, a case also chooses its shader profile.
  struct Case {
    const char* name;
    std::function<void(PD&)> fill;
    std::vector<std::string> fragments;
    std::vector<std::string> absent;
    std::vector<std::string> uniforms;  // samplers and constants, by prefix
    bool ps20 = false;
    bool fails = false;
  };
  // Shared start for most cases: one base map that reads texture coordinate set 0.
  auto base = [](PD& d) {
    d.Set(PD::BASEMAPCOUNT, 1);
    d.SetUVSetForMap(0, 0);
  };
  const Case cases[] = {
      {"base-mapped, unlit", base, {"TextureRGBASample", "CompositeFinalRGBColor", "CompositeFinalRGBAColor",
                                    "SplitColorAndOpacity"},
       {"ComputeShadingCoefficients", "ApplyFog"}, {"Base"}},
      {"no maps without APPLYMODE fails", [](PD&) {}, {}, {}, {}, false, true},
      {"vertex-lit base map",
       [&](PD& d) {
         base(d);
         d.Set(PD::APPLYMODE, 1);
         d.Set(PD::PERVERTEXLIGHTING, 1);
       },
       {"TextureRGBASample", "MultiplyFloat3", "MultiplyFloat"}, {"Light("}, {"Base"}},
      {"per-pixel directional light with specular",
       [&](PD& d) {
         base(d);
         d.Set(PD::APPLYMODE, 1);
         d.Set(PD::APPLYAMBIENT, 1);
         d.Set(PD::APPLYEMISSIVE, 1);
         d.Set(PD::WORLDPOSITION, 1);
         d.Set(PD::WORLDNORMAL, 1);
         d.Set(PD::WORLDVIEW, 1);
         d.Set(PD::SPECULAR, 1);
         d.Set(PD::LIGHTINGMODE, 1);
         d.Set(PD::DIRLIGHTCOUNT, 1);
       },
       {"Light", "ComputeShadingCoefficients", "NormalizeFloat3"}, {},
       {"Base", "g_AmbientLight", "g_MaterialDiffuse", "g_MaterialSpecular", "g_DirWorldDirection0"}},
      {"dark, base and detail",
       [](PD& d) {
         d.Set(PD::BASEMAPCOUNT, 1);
         d.Set(PD::DARKMAPCOUNT, 1);
         d.Set(PD::DETAILMAPCOUNT, 1);
         d.SetUVSetForMap(0, 0);
         d.SetUVSetForMap(1, 0);
         // The first argument numbers the maps in use: base 0, dark 1, detail 2. The detail map
         // reads set 1 while the other two share set 0.
         d.SetUVSetForMap(2, 1);
       },
       {"TextureRGBSample", "TextureRGBASample", "MultiplyFloat3", "ScaleFloat3"}, {}, {"Base", "Dark", "Detail"}},
      {"two decals and a glow map",
       [](PD& d) {
         d.Set(PD::BASEMAPCOUNT, 1);
         d.Set(PD::GLOWMAPCOUNT, 1);
         // The first decal's sampler has no number, so two decals give "Decal" and "Decal1".
         d.Set(PD::DECALMAPCOUNT, 2);
       },
       {"LerpFloat3", "AddFloat3"}, {}, {"Base", "Glow", "Decal", "Decal1"}},
      {"fog on ps_3_0",
       [&](PD& d) {
         base(d);
         d.Set(PD::FOGENABLED, 1);
       },
       {"ApplyFog"}, {}, {"g_FogColor"}},
      {"ps_2_0 adds no ApplyFog",
       [&](PD& d) {
         base(d);
         // Same descriptor as the case before, but a different result. In Direct3D 9 the fixed fog
         // stage still runs after a ps_2_0 shader and does not after ps_3_0, so just the ps_3_0
         // program has to blend the fog itself.
         d.Set(PD::FOGENABLED, 1);
       },
       {"CompositeFinalRGBAColor"}, {"ApplyFog"}, {}, true},
      {"projected light, clipped",
       [&](PD& d) {
         base(d);
         d.Set(PD::WORLDPOSITION, 1);
         d.Set(PD::PROJLIGHTMAPCOUNT, 1);
         d.Set(PD::PROJLIGHTMAPCLIPPED, 1);
       },
       {"ClippingPlaneTest", "TextureRGBSample", "ScaleFloat3"}, {}, {"ProjectedLight", "g_ProjLightMapWorldClippingPlane0"}},
      {"environment cube map with a gloss map",
       [&](PD& d) {
         base(d);
         d.Set(PD::GLOSSMAPCOUNT, 1);
         // The gloss map has number 1 here, the number the dark map has in the case above: the
         // count runs over the maps present, not over fixed kinds.
         d.SetUVSetForMap(1, 0);
         d.Set(PD::ENVMAPTYPE, 4);
       },
       {"TextureRGBCubeSample"}, {}, {"EnvironmentMap", "Gloss"}},
  };
  // One cache per profile, shared by the cases. The two fog cases have equal descriptors, so with
  // a single cache the second could be answered with the first one's program.
  NiPointer<writertest::CompilingCache> ps30 = new writertest::CompilingCache(writertest::kPixel30Targets);
  NiPointer<writertest::CompilingCache> ps20 = new writertest::CompilingCache(writertest::kPixel20Targets);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    writertest::CompilingCache* cache = c.ps20 ? ps20.Get() : ps30.Get();
    // Has to come before the request, since it decides which profile the program is built for and
    // where a repeat request is looked up.
    material->SetProgramCache(cache, NiGPUProgramCache::PROGRAM_PIXEL);
    PD d;
    d.SetTypeName(NiInternedString(PD::TYPE_NAME));
    c.fill(d);
    NiMaterialResourceArray uniforms;
    cache->text.clear();
    NiGPUProgramPtr program = material->GeneratePixelProgram(d, uniforms);
    if (c.fails) {
      EXPECT_EQ(program, nullptr);
      const uint32_t built = cache->generated;
      EXPECT_EQ(material->GeneratePixelProgram(d, uniforms), nullptr);
      EXPECT_EQ(cache->generated, built);
      continue;
    }
    ASSERT_NE(program, nullptr) << cache->errors << "\n" << cache->text;
    const std::string& text = cache->text;
    for (const std::string& f : c.fragments) EXPECT_NE(text.find(" " + f + "("), std::string::npos) << f;
    // No bracket is added here, so a plain entry rejects any word that begins with it. The entry
    // "Light(" brings its own bracket to bar just the function of that name.
    for (const std::string& f : c.absent) EXPECT_EQ(text.find(" " + f), std::string::npos) << f;
    const std::vector<std::string> names = Variables(uniforms);
    // Names must match in full here, so "Decal" and "Decal1" are two separate demands.
    for (const std::string& u : c.uniforms) EXPECT_TRUE(Contains(names, u)) << u;
    std::string error;
    EXPECT_TRUE(BackendTranslates(text, c.ps20 ? "ps_2_0" : "ps_3_0", error)) << error << "\n" << text;
  }
}

TEST_F(StandardProgramTest, MapKindsOutsideTheTablesFailTheSample) {
  NiPointer<writertest::CompilingCache> pixel = new writertest::CompilingCache(writertest::kPixel30Targets);
  ProgramMaterial::NodeSet set = material->MakeSet(pixel);
  // A constant coordinate lets the sample be wired without an input from a vertex program.
  Res uv = set.statics->AddStaticOutput("float2", "(0.5, 0.5)");
  Res colour = nullptr, opacity = nullptr;
  // Kinds 16 and 47 lie directly after the accepted 15 and 46 below, 19 and 22 fall in gaps
  // between the ranges, and 1000 is far past the end.
  for (uint32_t kind : {16u, 19u, 22u, 47u, 1000u}) {
    SCOPED_TRACE(kind);
    EXPECT_FALSE(material->WireMapSample(set, kind, 0, 0, uv, nullptr, nullptr, colour, opacity));
  }
  // Kind 15 is the third decal, 46 the eighth spot shadow: samplers "Decal2" and "SpotShadow7".
  EXPECT_TRUE(material->WireMapSample(set, 15, 0, 0, uv, nullptr, nullptr, colour, opacity));
  EXPECT_TRUE(material->WireMapSample(set, 46, 0, 1, uv, nullptr, nullptr, colour, opacity));
  std::vector<std::string> samplers;
  for (uint32_t i = 0; i < set.uniforms->GetOutputCount(); ++i)
    samplers.emplace_back(set.uniforms->GetOutputAt(i)->GetVariable().c_str());
  // The exact list proves more than the two names. The five refused kinds ran first on the same
  // set, so it also shows that they left no sampler behind.
  EXPECT_EQ(samplers, (std::vector<std::string>{"Decal2", "SpotShadow7"}));
  // A combine mode past lerp fails.
  EXPECT_FALSE(material->WireMapSample(set, 1, 3, 1, uv, colour, nullptr, colour, opacity));
}

// Follows a transform uniform back to the map that uses it. The base map reads output 0 and the
// dark map output 1, so a resource with index 1 must get the key "TexTransformDark", while its
// shader variable keeps its own name.
TEST_F(StandardProgramTest, TexTransformUniformsMapToTheirMap) {
  PD p;
  p.SetTypeName(NiInternedString(PD::TYPE_NAME));
  p.Set(PD::BASEMAPCOUNT, 1);
  p.Set(PD::DARKMAPCOUNT, 1);
  p.SetUVSetForMap(0, 0);
  p.SetUVSetForMap(1, 1);
  materialtest::RecordingConstantMap map;
  NiMaterialResource::Description d;
  d.type = "float4x4";
  d.semantic = "TexTransform";
  d.label = "";
  d.variable = "UVSet1_TexTransform";
  d.source = NiMaterialResource::SOURCE_PREDEFINED;
  d.index = 1;
  NiMaterialNodePtr node = new NiMaterialNode;
  NiMaterialResourcePtr resource = node->AddOutputResource(d);
  NiDescriptorRecord none;
  EXPECT_TRUE(material->MapResourceToConstant(nullptr, &map, resource, none, none, p, {}, 0, 0));
  // Stops on a wrong count because the next lines read the first entry.
  ASSERT_EQ(map.entries.size(), 1u);
  EXPECT_EQ(map.entries[0].key, "TexTransformDark");
  EXPECT_EQ(map.entries[0].variable, "UVSet1_TexTransform");

  // An output no map reads, and a pixel descriptor of another kind, fail the mapping.
  resource->SetIndex(2);
  EXPECT_FALSE(material->MapResourceToConstant(nullptr, &map, resource, none, none, p, {}, 0, 0));
  // The valid index is put back so that the changed type name is the sole reason for the next
  // failure.
  resource->SetIndex(1);
  p.SetTypeName(NiInternedString("Other"));
  EXPECT_FALSE(material->MapResourceToConstant(nullptr, &map, resource, none, none, p, {}, 0, 0));
  // Still the one entry from the first call: neither failed mapping added anything.
  EXPECT_EQ(map.entries.size(), 1u);
}

// Wires three point lights of which some are shadowed, and checks how object types, indices and
// shadow samplers are handed out. The technique is registered under 3, the same number that is
// passed to the light loop.
TEST_F(StandardProgramTest, ShadowedLightsTakeTheirOwnObjectTypesAndIndices) {
  effectstest::TestShadowManager manager;
  NiShadowTechniquePtr technique = new NiShadowTechnique(3);
  technique->SetShadowFragment(NiShadowTechnique::LIGHT_POINT, NiInternedString("ShadowMap"));
  ASSERT_TRUE(manager.SetActiveTechnique(0, technique));
  // The wiring finds the manager through this global pointer. It refers to a local object, so it
  // must be set back to null before the test ends.
  NiShadowManager::SetShadowManager(&manager);

  NiPointer<writertest::CompilingCache> pixel = new writertest::CompilingCache(writertest::kPixel30Targets);
  ProgramMaterial::NodeSet set = material->MakeSet(pixel);
  NiMaterialResource::Description position;
  position.type = "float4";
  position.semantic = "TexCoord";
  position.label = "";
  position.variable = "WorldPos";
  Res worldPosition = set.input->AddOutputResource(position);
  // The description is reused: type and variable change, while semantic and label stay as set for
  // the position.
  position.type = "float3";
  position.variable = "WorldNormal";
  Res normal = set.input->AddOutputResource(position);
  Res ambient = nullptr, diffuse = nullptr, specular = nullptr;
  // Lights 0 and 2 shadowed, light 1 not.
  EXPECT_TRUE(material->WireLights(set, false, 3, 0, 0, 0b101, 3, worldPosition, normal, nullptr, nullptr, ambient,
                                   diffuse, specular));
  NiShadowManager::SetShadowManager(nullptr);

  std::vector<std::pair<uint32_t, uint32_t>> lights;
  std::vector<std::string> samplers;
  for (uint32_t i = 0; i < set.uniforms->GetOutputCount(); ++i) {
    const NiMaterialResource* r = set.uniforms->GetOutputAt(i);
    // A light brings one uniform with the Ambient semantic, so collecting these gives one entry
    // per light in wiring order.
    if (std::string(r->GetSemantic().c_str()) == "Ambient") lights.emplace_back(r->GetObjectType(), r->GetIndex());
    if (std::string(r->GetType().c_str()) == "sampler2D") samplers.emplace_back(r->GetVariable().c_str());
  }
  // Bit i of the mask 0b101 stands for light i. Lights 0 and 2 are shadowed and get type 5, light
  // 1 gets type 2, and the index counts within a type: (5,0), (2,0), (5,1). The third light is
  // therefore index 1, not 2.
  const std::vector<std::pair<uint32_t, uint32_t>> expected = {{5, 0}, {2, 0}, {5, 1}};
  EXPECT_EQ(lights, expected);
  // The shadow samplers follow the same count, with the first one unnumbered. The unshadowed light
  // takes none.
  EXPECT_EQ(samplers, (std::vector<std::string>{"PointShadow", "PointShadow1"}));
  ASSERT_NE(diffuse, nullptr);
  EXPECT_STREQ(diffuse->GetVariable().c_str(), "DiffuseAccumOut");

  // A technique the manager does not hold fails the loop.
  NiShadowManager::SetShadowManager(&manager);
  // A fresh set keeps the nodes of the successful call out of this one. The manager holds
  // technique 3, and the call asks for 7.
  ProgramMaterial::NodeSet other = material->MakeSet(pixel);
  Res a = nullptr, b = nullptr, c = nullptr;
  EXPECT_FALSE(material->WireLights(other, false, 1, 0, 0, 1, 7, worldPosition, normal, nullptr, nullptr, a, b, c));
  NiShadowManager::SetShadowManager(nullptr);
}

TEST_F(StandardProgramTest, ArithmeticAndShadingDefaults) {
  NiPointer<writertest::CompilingCache> pixel = new writertest::CompilingCache(writertest::kPixel30Targets);
  ProgramMaterial::NodeSet set = material->MakeSet(pixel);
  Res f3 = set.statics->AddStaticOutput("float3", "(1.0, 0.0, 0.0)");
  Res f4 = set.statics->AddStaticOutput("float4", "(1.0, 0.0, 0.0, 1.0)");
  Res result = nullptr;
  // Baseline for the additions below: those that can pass an operand through, or that fail, must
  // leave this count unchanged.
  const uint32_t nodes = set.writer->GetNodeCount();
  EXPECT_TRUE(material->WireAdd(set, f3, f4, result));
  // The types float3 and float4 do not match, so no addition is wired. The first operand comes
  // back as the result and the call still succeeds.
  EXPECT_EQ(result, f3);
  EXPECT_TRUE(material->WireAdd(set, nullptr, f4, result));
  EXPECT_EQ(result, f4);
  // With neither operand there is nothing to pass through, and the call reports failure.
  EXPECT_FALSE(material->WireAdd(set, nullptr, nullptr, result));
  EXPECT_EQ(set.writer->GetNodeCount(), nodes);
  EXPECT_TRUE(material->WireAdd(set, f3, f3, result));
  // Two operands of the same type are the one case here that adds a node, and the result keeps
  // their type.
  EXPECT_EQ(set.writer->GetNodeCount(), nodes + 1);
  EXPECT_STREQ(result->GetType().c_str(), "float3");

  Res diffuse = nullptr, specular = nullptr;
  // No input is supplied, so the step has to link constants to the fragment's inputs by itself.
  // The loop below reads those constants back from the links.
  ASSERT_TRUE(material->WireShadingCoefficients(set, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                                diffuse, specular));
  std::vector<std::string> defaults;
  for (uint32_t i = 0; i < set.writer->GetLinkCount(); ++i) {
    const NiMaterialResourceLink* link = set.writer->GetLinkAt(i);
    // Other fragments may have links in the same writer, so those that do not end at this node are
    // passed over.
    if (std::string(link->GetDestinationNode()->GetName().c_str()) != "ComputeShadingCoefficients") continue;
    // Joins the input's name and the constant linked to it, for example "MatDiffuse=(1.0, 1.0,
    // 1.0)", so name and value are checked as a pair.
    defaults.push_back(std::string(link->GetDestinationResource()->GetVariable().c_str()) + "=" +
                       link->GetSourceResource()->GetDefaultValue().c_str());
  }
  // A missing diffuse colour counts as white and a missing emissive colour as black, the neutral
  // values for a factor and for a summand.
  EXPECT_TRUE(Contains(defaults, "MatDiffuse=(1.0, 1.0, 1.0)"));
  EXPECT_TRUE(Contains(defaults, "MatEmissive=(0.0, 0.0, 0.0)"));
  EXPECT_TRUE(Contains(defaults, "Saturate=(false)"));
}

}  // namespace
