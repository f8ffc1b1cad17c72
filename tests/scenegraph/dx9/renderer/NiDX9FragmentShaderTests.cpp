/*
 * Follows a material's shader from descriptor to drawable pass: program names come from the
 * descriptor, compiled programs go through cache files, and the resulting fragment shader is
 * checked for passes, constant maps and texture stages. The fixture supplies one lit, textured
 * triangle with its property and effect state. The later tests skip the material and build an
 * empty fragment shader directly, then append a pass before they assign stages or blending, since
 * those calls fail for a pass that does not exist. Stages first record where their texture comes
 * from, and UpdatePasses later looks up the texture for the object.
 */
#include <gtest/gtest.h>

#include <vector>

#include "ShaderProgramFixture.h"
#include "scenegraph/core/effects/NiLight.h"
#include "scenegraph/core/geometry/NiTriShapeData.h"
#include "scenegraph/core/render/NiTexturingProperty.h"
#include "scenegraph/dx9/renderer/NiD3DRenderPass.h"
#include "scenegraph/dx9/renderer/NiD3DShaderProgram.h"
#include "scenegraph/core/effects/NiTextureEffect.h"
#include "scenegraph/dx9/renderer/NiD3DStage.h"
#include "scenegraph/dx9/renderer/NiD3DStateGroup.h"
#include "scenegraph/dx9/renderer/NiDX9RenderStateCache.h"
#include "scenegraph/dx9/renderer/NiDX9FragmentShader.h"
#include "scenegraph/dx9/renderer/NiDX9GPUProgramCache.h"
#include "scenegraph/material/NiStandardMaterial.h"

namespace {

using namespace dx9test;

// The names of the uniforms here and in the pixel program must match the variable names given to
// Resource() in the first test, which ties each of them to a semantic.
constexpr char kLitVertexHlsl[] = R"(
float4x4 g_WorldViewProj;
struct VSIn { float4 pos : POSITION; float3 normal : NORMAL; float2 uv : TEXCOORD0; };
struct VSOut { float4 pos : POSITION; float2 uv : TEXCOORD0; };
VSOut Main(VSIn In)
{
    VSOut Out;
    Out.pos = mul(In.pos, g_WorldViewProj);
    Out.uv = In.uv;
    return Out;
}
)";

constexpr char kLitPixelHlsl[] = R"(
sampler2D Base;
float4 g_MaterialDiffuse;
struct PSIn { float2 uv : TEXCOORD0; };
float4 Main(PSIn In) : COLOR0
{
    return tex2D(Base, In.uv) * g_MaterialDiffuse;
}
)";

class BaseTexture : public NiTexture {
public:
  uint32_t GetWidth() const override { return 4; }
  uint32_t GetHeight() const override { return 4; }
};

// Describes one uniform of a program. The variable is its name in the HLSL source, while the
// semantic is the name under which the finished constant map is searched: g_WorldViewProj is found
// as WorldViewProj. The result is a bare new object, meant to be added to a resource array at
// once.
NiMaterialResource* Resource(const char* type, const char* semantic, const char* variable) {
  auto* resource = new NiMaterialResource;
  resource->SetType(NiInternedString(type));
  resource->SetSemantic(NiInternedString(semantic));
  resource->SetVariable(NiInternedString(variable));
  resource->SetSource(NiMaterialResource::SOURCE_PREDEFINED);
  return resource;
}

class FragmentShaderTest : public ShaderProgramTest {
protected:
  void SetUp() override {
    ShaderProgramTest::SetUp();
    // What the device's initialisation gives the passes.
    savedSamplers_ = NiD3DRenderPass::GetMaxSamplers();
    // The limit is static and outlives the test, so the old value is saved above and put back in
    // TearDown.
    NiD3DRenderPass::SetMaxSamplers(16);
    auto* normals = NiAlloc<GePoint3>(3);
    auto* uv = NiAlloc<NiTexCoord>(3);
    auto* points = NiAlloc<GePoint3>(3);
    auto* triangles = NiAlloc<uint16_t>(3);
    // Gives the points (0,0,0), (1,1,0) and (2,0,0), with u running 0, 0.5, 1. The normals and the
    // one texture set matter because the material's descriptor is made from this geometry.
    for (uint16_t i = 0; i < 3; ++i) {
      points[i] = GePoint3(float(i), float(i % 2), 0.0f);
      normals[i] = GePoint3(0.0f, 0.0f, 1.0f);
      uv[i] = NiTexCoord{float(i) * 0.5f, 0.0f};
      triangles[i] = i;
    }
    shape_ = new NiTriShape(new NiTriShapeData(3, points, normals, nullptr, uv, 1, 0, 1, triangles));
    properties_ = new NiPropertyState;
    auto* texturing = new NiTexturingProperty;
    texturing->SetMap(NiTexturingProperty::BASE_INDEX, new NiTexturingProperty::Map(new BaseTexture, 0));
    properties_->SetProperty(texturing);
    light_ = new NiPointLight;
    effects_ = new NiDynamicEffectState;
    effects_->AddEffect(light_);
  }
  // The scene objects are released before the base fixture takes its own state down.
  void TearDown() override {
    effects_ = nullptr;
    light_ = nullptr;
    properties_ = nullptr;
    shape_ = nullptr;
    NiD3DRenderPass::SetMaxSamplers(savedSamplers_);
    ShaderProgramTest::TearDown();
  }

  NiPointer<NiTriShape> shape_;
  NiPropertyStatePtr properties_;
  NiPointer<NiPointLight> light_;
  NiDynamicEffectStatePtr effects_;
  uint32_t savedSamplers_ = 0;
};

// Runs in three steps: derive the program names from the geometry's state, compile programs under
// those names into the cache files, then register fresh caches and ask the material for a shader.
// Success shows that lookup by name works across the files.
TEST_F(FragmentShaderTest, ALitTexturedGeometryGetsItsProgramsFromTheCacheFiles) {
  NiStandardMaterial* material = renderer_->GetStandardMaterial();
  ASSERT_NE(material, nullptr);
  NiDescriptorRecord descriptor;
  ASSERT_TRUE(material->GenerateDescriptor(shape_, nullptr, properties_, effects_, descriptor));
  NiRenderPassRecord pass;
  uint32_t passes = 0;
  ASSERT_EQ(material->GeneratePassDescriptors(descriptor, &pass, 1, passes), 0u);
  char vertexName[NiDescriptorRecord::IDENTIFIER_LENGTH + 1];
  char pixelName[NiDescriptorRecord::IDENTIFIER_LENGTH + 1];
  // The identifiers are the keys of the caches. The short HLSL programs above are stored under
  // them, so the material later finds these when it looks for programs for the same descriptor.
  // The buffers have one extra char for the terminator.
  ASSERT_TRUE(pass.vertexDescriptor.GetIdentifier(vertexName, sizeof vertexName));
  ASSERT_TRUE(pass.pixelDescriptor.GetIdentifier(pixelName, sizeof pixelName));

  // The caches compile the programs and append them to their files.
  renderer_->RegisterShaderProfiles(material, true, false, false, false, dir_.path().c_str());
  {
    NiMaterialResourceArray vertexUniforms;
    vertexUniforms.Add(Resource("float4x4", "WorldViewProj", "g_WorldViewProj"));
    ASSERT_NE(material->GetProgramCache(0)->GenerateProgram(NiInternedString(vertexName), kLitVertexHlsl,
                                                             vertexUniforms),
              nullptr);
    NiMaterialResourceArray pixelUniforms;
    pixelUniforms.Add(Resource("sampler2D", "Base", "Base"));
    pixelUniforms.Add(Resource("float4", "MaterialDiffuse", "g_MaterialDiffuse"));
    ASSERT_NE(material->GetProgramCache(1)->GenerateProgram(NiInternedString(pixelName), kLitPixelHlsl,
                                                            pixelUniforms),
              nullptr);
  }

  // New caches that read those files; nothing is compiled for the shader.
  renderer_->RegisterShaderProfiles(material, false, false, true, true, dir_.path().c_str());
  // One program in each new cache, before a shader has been asked for, shows that it was read from
  // the files written above.
  ASSERT_EQ(material->GetProgramCache(0)->GetProgramCount(), 1u);
  ASSERT_EQ(material->GetProgramCache(1)->GetProgramCount(), 1u);

  NiShader* shader = material->GetShaderForGeometry(shape_, nullptr, properties_, effects_, 0);
  ASSERT_NE(shader, nullptr);
  ASSERT_STREQ(shader->GetClassInfo()->GetName(), "NiDX9FragmentShader");
  auto* fragment = static_cast<NiDX9FragmentShader*>(shader);
  EXPECT_TRUE(fragment->GetDescriptor().IsEqual(descriptor));
  EXPECT_TRUE(fragment->GetApplyPropertyStates());
  ASSERT_EQ(fragment->GetPassCount(), 1u);
  NiD3DRenderPass* first = fragment->GetPass(0);
  ASSERT_NE(first, nullptr);
  EXPECT_NE(first->GetVertexShader(), nullptr);
  EXPECT_NE(first->GetPixelShader(), nullptr);
  ASSERT_NE(first->GetVertexConstantMap(), nullptr);
  EXPECT_NE(first->GetVertexConstantMap()->GetEntry("WorldViewProj"), nullptr);
  ASSERT_NE(first->GetPixelConstantMap(), nullptr);
  EXPECT_NE(first->GetPixelConstantMap()->GetEntry("MaterialDiffuse"), nullptr);
  ASSERT_EQ(first->GetStageCount(), 1u);
  // The mask keeps bits 20 to 27, the kind of map, and leaves out the index in the low bits.
  EXPECT_EQ(first->GetStage(0)->GetTextureSource() & 0x0FF00000u, 2u << 20);  // the base map

  // The same state again: the same shader, and it is up to date.
  EXPECT_EQ(material->GetShaderForGeometry(shape_, nullptr, properties_, effects_, 0), shader);
  EXPECT_TRUE(material->IsShaderUpToDate(shader, shape_, nullptr, properties_, effects_, 0));
  // Without the effect state the light is gone, so the geometry no longer fits the shader's
  // descriptor.
  EXPECT_FALSE(material->IsShaderUpToDate(shader, shape_, nullptr, properties_, nullptr, 0));
}

TEST_F(FragmentShaderTest, TextureStagesTakeTheirSourceFromTheName) {
  NiMaterialDescriptor descriptor;
  NiPointer<NiShader> shader = renderer_->CreateFragmentShader(&descriptor);
  ASSERT_NE(shader, nullptr);
  uint32_t pass = 9;
  ASSERT_TRUE(shader->AppendPass(pass));
  EXPECT_EQ(pass, 0u);
  struct Case {
    const char* name;
    uint32_t index;
    uint32_t source;  // bits 20-27 and the index
    uint16_t effect;
  };
  // The kind of map sits in bits 20 to 27 with the index below, so Decal 2 gives 0x01000002.
  // Effects use a separate 16-bit value with the kind in the high byte: ProjectedLight 1 gives
  // 0x0A01. The lower-case base and environmentmap are accepted, but spotshadow is not. A name
  // that is not recognised still gets a stage, with both sources 0.
  const Case cases[] = {
      {"base", 0, 2u << 20, 0},          {"Parallax", 0, 9u << 20, 0},       {"Decal", 2, (1u << 24) | 2, 0},
      {"Shader", 3, (2u << 24) | 3, 0},  {"ProjectedLight", 1, 0, 0x0A01},   {"environmentmap", 0, 0, 0x0800},
      {"SpotShadow", 2, 0, 0x0E02},      {"spotshadow", 2, 0, 0},            {"Unknown", 0, 0, 0},
  };
  auto* fragment = static_cast<NiDX9FragmentShader*>(shader.Get());
  for (uint32_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.name);
    uint32_t stage = 99;
    ASSERT_TRUE(shader->AssignTextureStage(0, stage, c.name, c.index));
    EXPECT_EQ(stage, i);
    NiD3DStage* made = fragment->GetPass(0)->GetStage(stage);
    ASSERT_NE(made, nullptr);
    // The mask drops bits 16 to 19 and 28 to 31, so the comparison says nothing about what a stage
    // keeps there.
    EXPECT_EQ(made->GetTextureSource() & 0x0FF0FFFFu, c.source);
    EXPECT_EQ(made->GetEffectSource(), c.effect);
  }
  uint32_t stage = 0;
  EXPECT_FALSE(shader->AssignTextureStage(1, stage, "Base", 0));  // no such pass
  uint32_t kind = 7;
  EXPECT_FALSE(shader->SetProgram(1, nullptr, kind));
  EXPECT_EQ(shader->GetConstantMap(0, 2), nullptr);
  EXPECT_EQ(shader->GetConstantMap(3, 0), nullptr);
  // The pass has a map to give although the test has set no program, and asking twice gives the
  // same object, so entries added through one call are there for the next.
  EXPECT_NE(shader->GetConstantMap(0, 1), nullptr);
  EXPECT_EQ(shader->GetConstantMap(0, 1), shader->GetConstantMap(0, 1));
  EXPECT_TRUE(shader->TakesGeneratedPrograms());
}

// Each stage takes its texture from the object's property or effects before the object draws;
// indices past what the property or the effect lists hold give no texture.
TEST_F(FragmentShaderTest, StagesResolveTheirTexturePerObject) {
  NiMaterialDescriptor descriptor;
  NiPointer<NiShader> shader = renderer_->CreateFragmentShader(&descriptor);
  ASSERT_NE(shader, nullptr);
  uint32_t pass = 0;
  ASSERT_TRUE(shader->AppendPass(pass));
  auto* texturing = static_cast<NiTexturingProperty*>(properties_->GetProperty(NiProperty::TEXTURING));
  NiPointer<NiTexture> decal = new BaseTexture;
  auto* decalMap = new NiTexturingProperty::Map(decal, 0);
  decalMap->SetClampMode(NiTexturingProperty::CLAMP_S_CLAMP_T);
  decalMap->SetFilterMode(NiTexturingProperty::FILTER_NEAREST);
  texturing->SetMap(NiTexturingProperty::DECAL_BASE, decalMap);
  texturing->SetDecalMapCount(1);
  ASSERT_EQ(texturing->GetDecalMapCount(), 1u);
  NiPointer<NiTextureEffect> projected = new NiTextureEffect(NiTextureEffect::PROJECTED_LIGHT);
  NiPointer<NiTexture> light = new BaseTexture;
  projected->SetEffectTexture(light);
  effects_->AddEffect(projected);

  struct Case {
    const char* name;
    uint32_t index;
    NiTexture* texture;
  };
  // The property has a base map and one decal, and the effects hold one projected light. Decal 2
  // and ProjectedLight 1 therefore lie past the end, and the other null rows name maps or effects
  // that were not set.
  const Case cases[] = {
      {"Base", 0, texturing->GetBaseMap()->GetTexture()},
      {"Decal", 0, decal},
      {"Decal", 2, nullptr},
      {"Shader", 0, nullptr},
      {"Dark", 0, nullptr},
      {"ProjectedLight", 0, light},
      {"ProjectedLight", 1, nullptr},
      {"EnvironmentMap", 0, nullptr},
  };
  auto* fragment = static_cast<NiDX9FragmentShader*>(shader.Get());
  for (const Case& c : cases) {
    uint32_t stage = 0;
    ASSERT_TRUE(shader->AssignTextureStage(0, stage, c.name, c.index));
    // A texture from an earlier object must not stay.
    fragment->GetPass(0)->GetStage(stage)->SetTexture(new BaseTexture);
  }
  // One call resolves all the stages for this object. Stages are numbered in the order they were
  // assigned, so stage i belongs to cases[i], and the null rows must lose the placeholder texture
  // set above.
  fragment->UpdatePasses(shape_, nullptr, nullptr, nullptr, properties_, effects_, GeTransform(), NiBoundSphere());
  for (uint32_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(fragment->GetPass(0)->GetStage(i)->GetTexture(), cases[i].texture) << cases[i].name;
  }
}

TEST_F(FragmentShaderTest, PassBlendingGoesToThePassGroup) {
  NiMaterialDescriptor descriptor;
  NiPointer<NiShader> shader = renderer_->CreateFragmentShader(&descriptor);
  ASSERT_NE(shader, nullptr);
  uint32_t pass = 0;
  ASSERT_TRUE(shader->AppendPass(pass));
  auto* fragment = static_cast<NiDX9FragmentShader*>(shader.Get());
  EXPECT_FALSE(shader->SetAlphaBlending(1, true, false, 6, false, 7));

  // After the pass come the blending switch, then a use-default flag and a factor for the source,
  // and the same pair for the destination. With both flags false, factors 6 and 7 are stored in
  // their Direct3D form.
  ASSERT_TRUE(shader->SetAlphaBlending(0, true, false, 6, false, 7));
  NiD3DStateGroup* group = fragment->GetPass(0)->GetRenderStateGroup();
  ASSERT_NE(group, nullptr);
  uint32_t value = 0;
  bool saved = false;
  ASSERT_TRUE(group->GetState(D3DRS_SRCBLEND, value, saved));
  EXPECT_EQ(value, NiDX9RenderStateCache::GetD3DBlend(6, 0));
  ASSERT_TRUE(group->GetState(D3DRS_DESTBLEND, value, saved));
  EXPECT_EQ(value, NiDX9RenderStateCache::GetD3DBlend(7, 0));

  // Off: only ALPHABLENDENABLE changes; the factors stay.
  ASSERT_TRUE(shader->SetAlphaBlending(0, false, true, 0, true, 0));
  ASSERT_TRUE(group->GetState(D3DRS_ALPHABLENDENABLE, value, saved));
  EXPECT_EQ(value, uint32_t(FALSE));
  EXPECT_TRUE(group->GetState(D3DRS_SRCBLEND, value, saved));
  // The three states are ALPHABLENDENABLE, SRCBLEND and DESTBLEND: switching blending off changes
  // the first and removes none.
  EXPECT_EQ(group->GetStateCount(), 3u);
  // On with the default source: SRCBLEND leaves the group, DESTBLEND is set again.
  ASSERT_TRUE(shader->SetAlphaBlending(0, true, true, 0, false, 7));
  // A default factor is expressed by the state's absence from the group, so an earlier SRCBLEND
  // has to be removed and not just left alone.
  EXPECT_FALSE(group->GetState(D3DRS_SRCBLEND, value, saved));
  EXPECT_TRUE(group->GetState(D3DRS_DESTBLEND, value, saved));
  ASSERT_TRUE(group->GetState(D3DRS_ALPHABLENDENABLE, value, saved));
  EXPECT_EQ(value, uint32_t(TRUE));
}

}  // namespace
