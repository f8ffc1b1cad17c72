/*
 * Checks the fragment library that NiStandardMaterial::CreateFragmentLibrary returns against
 * tables written out by hand. The fixture builds a fresh library for each test, and the tests walk
 * it by index, so the order of the fragments counts as well as their contents. One test compares
 * names and sockets with the catalogue, one checks which code block a list of shader targets
 * selects, and one checks the text of default values. The tables must change together with the
 * library: a fragment added, renamed or moved there fails here until its row follows.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "scenegraph/material/NiStandardMaterial.h"
#include "tests/scenegraph/core/render/RenderTestSupport.h"
#include "tests/scenegraph/material/ProgramWriterSupport.h"

namespace {

// Each fragment: name, its input variables, ">", its output variables.
const char* const kCatalogue[] = {
    "TransformNormal Normal World > WorldNrm",
    "TransformNBT Normal Binormal Tangent World > WorldNrm WorldBinormal WorldTangent",
    "TransformPosition Position World > WorldPos",
    "WorldToTangent VectorIn WorldNormalIn WorldBinormalIn WorldTangentIn > VectorOut",
    "TransformSkinnedPosition Position BlendIndices BlendWeights Bones SkinToWorldTransform > WorldPos "
    "SkinBoneTransform",
    "TransformSkinnedPositionNoIndices Position BlendWeights Bones SkinToWorldTransform > WorldPos SkinBoneTransform",
    "ProjectPositionWorldToProj WorldPosition ViewProjection > ProjPos",
    "ProjectPositionWorldToViewToProj WorldPosition ViewTransform ProjTransform > ViewPos ProjPos",
    "9thOrderSphericalHarmonicLighting WorldNormal SHCoefficients > DiffuseColorOut",
    "CalculateNormalFromColor NormalMap WorldNormalIn WorldBinormalIn WorldTangentIn NormalMapType > WorldNormalOut",
    "CalculateParallaxOffset TexCoord Height OffsetScale TangentSpaceEyeVec > ParallaxOffsetUV",
    "CalculateBumpOffset DuDv BumpMatrix > BumpOffset",
    "OffsetUVFloat2 TexCoordIn TexCoordOffset > TexCoordOut",
    "OffsetUVFloat3 TexCoordIn TexCoordOffset > TexCoordOut",
    "OffsetUVFloat4 TexCoordIn TexCoordOffset > TexCoordOut",
    "TexTransformApply TexCoord TexTransform > TexCoordOut",
    "ProjectTextureCoordinates TexCoord TexTransform > TexCoordOut",
    "TextureRGBSample TexCoord Sampler Saturate > ColorOut",
    "TextureRGBASample TexCoord Sampler Saturate > ColorOut",
    "TextureRGBProjectSample TexCoord Sampler Saturate > ColorOut",
    "TextureRGBCubeSample TexCoord Sampler Saturate > ColorOut",
    "CalculateFog FogType FogDensity ViewPosition FogRange FogStartEnd > FogOut",
    "WorldReflect WorldNrm WorldViewVector NormalizeNormal > WorldReflect",
    "CalculateViewVector WorldPos CameraPos > WorldViewVector",
    "ClippingPlaneTest WorldPos WorldClipPlane InvertClip > Scalar",
    "Light WorldPos WorldNrm LightType SpecularEnable Shadow WorldViewVector LightPos LightAmbient LightDiffuse "
    "LightSpecular LightAttenuation LightSpotAttenuation LightDirection SpecularPower AmbientAccum DiffuseAccum "
    "SpecularAccum > AmbientAccumOut DiffuseAccumOut SpecularAccumOut",
    "ApplyFog UnfoggedColor FogColor FogAmount > FoggedColor",
    "ApplyAlphaTest AlphaTestValue AlphaTestFunction AlphaTestRef >",
    "ComputeShadingCoefficients MatEmissive MatDiffuse MatAmbient MatSpecular LightSpecularAccum LightDiffuseAccum "
    "LightAmbientAccum Saturate > Diffuse Specular",
    "SplitColorAndOpacity ColorAndOpacity > Color Opacity",
    "SplitRGBA ColorAndOpacity > Red Green Blue Alpha",
    "CompositeFinalRGBColor DiffuseColor SpecularColor > OutputColor",
    "CompositeFinalRGBAColor FinalColor FinalOpacity > OutputColor",
    "AddFloat4 V1 V2 > Output",
    "AddFloat3 V1 V2 > Output",
    "AddFloat2 V1 V2 > Output",
    "AddFloat V1 V2 > Output",
    "MultiplyFloat4 V1 V2 > Output",
    "MultiplyFloat3 V1 V2 > Output",
    "MultiplyFloat2 V1 V2 > Output",
    "MultiplyFloat V1 V2 > Output",
    "ScaleFloat4 V1 Scale > Output",
    "ScaleFloat3 V1 Scale > Output",
    "ScaleFloat2 V1 Scale > Output",
    "SaturateFloat4 V1 > Output",
    "SaturateFloat3 V1 > Output",
    "SaturateFloat2 V1 > Output",
    "SaturateFloat V1 > Output",
    "LerpFloat4 V1 V2 LerpAmount > Output",
    "LerpFloat3 V1 V2 LerpAmount > Output",
    "LerpFloat2 V1 V2 LerpAmount > Output",
    "LerpFloat V1 V2 LerpAmount > Output",
    "NormalizeFloat4 VectorIn > VectorOut",
    "NormalizeFloat3 VectorIn > VectorOut",
    "NormalizeFloat2 VectorIn > VectorOut",
    "MultiplyScalarSatAddFloat3 V1 V2 Scalar > Output",
    "MultiplyAddFloat3 V1 V2 V3 > Output",
    "FloatToFloat3 Input > Output",
    "FloatToFloat4 Input > Output",
    "Float4ToFloat Input > Output",
    "Float3ToFloat Input > Output",
    "ShadowMap WorldPos LightType ShadowMap ShadowMapSize WorldToLightProjMat ShadowBias > ShadowOut",
    "VSMShadowMap WorldPos LightType ShadowMap ShadowMapSize WorldToLightProjMat ShadowBias ShadowVSMPowerEpsilon > "
    "ShadowOut",
    "PCFShadowMap WorldPos LightType ShadowMap ShadowMapSize WorldToLightProjMat ShadowBias > ShadowOut",
    "SpotShadowMap WorldPos LightType ShadowMap ShadowMapSize LightDirection LightPos CosOfCutoff "
    "WorldToLightProjMat ShadowBias > ShadowOut",
    "SpotVSMShadowMap WorldPos LightType ShadowMap ShadowMapSize LightDirection LightPos CosOfCutoff "
    "WorldToLightProjMat ShadowBias ShadowVSMPowerEpsilon > ShadowOut",
    "ShadowCubeMap WorldPos LightType ShadowMap ShadowMapSize LightPos ShadowBias > ShadowOut",
    "SpotPCFShadowMap WorldPos LightType ShadowMap ShadowMapSize LightDirection LightPos CosOfCutoff "
    "WorldToLightProjMat ShadowBias > ShadowOut",
};

// Fragments whose only blocks name pixel targets.
const std::set<std::string> kPixelOnly = {
    "CalculateNormalFromColor", "CalculateParallaxOffset", "CalculateBumpOffset", "TextureRGBSample",
    "TextureRGBASample", "TextureRGBProjectSample", "TextureRGBCubeSample", "ApplyAlphaTest",
    "MultiplyScalarSatAddFloat3", "MultiplyAddFloat3", "FloatToFloat3", "FloatToFloat4", "Float4ToFloat",
    "Float3ToFloat", "ShadowMap", "VSMShadowMap", "PCFShadowMap", "SpotShadowMap", "SpotVSMShadowMap",
    "ShadowCubeMap", "SpotPCFShadowMap",
};

// Owns the library under test and wraps the two lookups the tests share: a fragment by its index
// and a code block by its target list.
class StandardFragmentTest : public rendertest::RenderTest {
protected:
  // The base set-up runs first, so the library is built inside the environment it prepares.
  void SetUp() override {
    RenderTest::SetUp();
    library = NiStandardMaterial::CreateFragmentLibrary();
  }
  // Drops the library before the base class tears its environment down, the reverse of SetUp. Node
  // pointers obtained through Fragment must not be used after this.
  void TearDown() override {
    library = nullptr;
    RenderTest::TearDown();
  }
  // The cast is unchecked. The catalogue test confirms by RTTI that the nodes really are fragment
  // nodes; the other tests rely on that. The result is a borrowed pointer, and the index must be
  // below GetFragmentCount().
  NiMaterialFragmentNode* Fragment(uint32_t i) const {
    return static_cast<NiMaterialFragmentNode*>(library->GetNodeAt(i));
  }
  // Builds interned strings from the plain literals, because FindCodeBlock takes an array of
  // NiInternedString.
  static std::vector<NiInternedString> Targets(const std::vector<const char*>& list) {
    return {list.begin(), list.end()};
  }
  // Asks for the block that suits HLSL on DX9 and one of the given targets; null means that no
  // block fits. The blocks state their language as "hlsl/Cg", so asking for "hlsl" also relies on
  // the lookup matching one entry of a slash-separated list.
  NiFragmentCodeBlock* BlockFor(const NiMaterialFragmentNode* f, const std::vector<const char*>& list) const {
    const std::vector<NiInternedString> targets = Targets(list);
    return f->FindCodeBlock("hlsl", "DX9", targets.data(), uint32_t(targets.size()));
  }

  // The reference that keeps the nodes alive while a test holds raw pointers to them.
  NiMaterialFragmentLibraryPtr library;
};

// Reads each catalogue row as words and compares it with the fragment at the same index, so a
// swapped pair of fragments or sockets fails even when both names exist.
TEST_F(StandardFragmentTest, CatalogueInOrderWithItsSockets) {
  EXPECT_EQ(library->GetVersion(), 1u);
  // Stops the test on a mismatch, because the loop below uses catalogue indices to fetch
  // fragments.
  ASSERT_EQ(library->GetFragmentCount(), std::size(kCatalogue));
  for (uint32_t i = 0; i < std::size(kCatalogue); ++i) {
    std::istringstream row(kCatalogue[i]);
    std::string name, word;
    row >> name;
    NiMaterialFragmentNode* f = Fragment(i);
    ASSERT_TRUE(f && f->IsKindOf(NiMaterialFragmentNode::ms_RTTI)) << name;
    EXPECT_EQ(f->GetName(), name.c_str()) << "fragment " << i + 1;
    // Looking the name up must lead back to this very node. If an earlier fragment had the same
    // name, the lookup would return that one and the comparison would fail.
    EXPECT_EQ(library->GetFragment(NiInternedString(name.c_str()), false), f) << name << " found first at its place";
    std::vector<std::string> inputs, outputs;
    bool out = false;
    while (row >> word) {
      // The ">" word is not stored; it only switches the words after it from inputs to outputs.
      // The row "ApplyAlphaTest AlphaTestValue AlphaTestFunction AlphaTestRef >" therefore gives
      // three inputs and an empty output list.
      if (word == ">") out = true;
      else (out ? outputs : inputs).push_back(word);
    }
    // Both counts are asserted before the socket loops, which index the fragment's sockets by the
    // catalogue's sizes.
    ASSERT_EQ(f->GetInputCount(), inputs.size()) << name;
    ASSERT_EQ(f->GetOutputCount(), outputs.size()) << name;
    for (uint32_t s = 0; s < inputs.size(); ++s) EXPECT_EQ(f->GetInputAt(s)->GetVariable(), inputs[s].c_str()) << name;
    for (uint32_t s = 0; s < outputs.size(); ++s) {
      EXPECT_EQ(f->GetOutputAt(s)->GetVariable(), outputs[s].c_str()) << name;
    }
    EXPECT_FALSE(f->GetDescription().IsEmpty()) << name;
    // A fragment without blocks would pass the loop below without a single check.
    ASSERT_GT(f->GetCodeBlocks().GetSize(), 0u) << name;
    for (uint32_t b = 0; b < f->GetCodeBlocks().GetSize(); ++b) {
      EXPECT_EQ(f->GetCodeBlocks().GetAt(b)->GetLanguage(), "hlsl/Cg") << name;
    }
  }
  // Names are unique: no later fragment carries an earlier name.
  std::set<std::string> names;
  for (uint32_t i = 0; i < library->GetFragmentCount(); ++i) names.insert(Fragment(i)->GetName().c_str());
  EXPECT_EQ(names.size(), std::size(kCatalogue));
  // Near misses of real names must find nothing: one letter more than "TransformNormal", and a
  // digit more than "AddFloat". The lookups pass different values for the second argument, and
  // both must give null.
  EXPECT_EQ(library->GetFragment(NiInternedString("TransformNormals"), false), nullptr);
  EXPECT_EQ(library->GetFragment(NiInternedString("AddFloat1"), true), nullptr);
}

// Runs three target lists against each fragment and compares the chosen block by address, so
// picking the wrong one of two blocks is noticed and not just a missing one.
TEST_F(StandardFragmentTest, BlockChoiceFollowsTheTargetList) {
  for (uint32_t i = 0; i < library->GetFragmentCount(); ++i) {
    const NiMaterialFragmentNode* f = Fragment(i);
    const std::string name = f->GetName().c_str();
    // These two fragments carry a separate block for shader model 2.0 and for 3.0 and up. The
    // others have one block that has to serve both pixel lists.
    const bool pair = name == "PCFShadowMap" || name == "SpotPCFShadowMap";
    const NiFragmentCodeBlockArray& blocks = f->GetCodeBlocks();
    ASSERT_EQ(blocks.GetSize(), pair ? 2u : 1u) << name;

    NiFragmentCodeBlock* vertex = BlockFor(f, writertest::kVertexTargets);
    NiFragmentCodeBlock* pixel20 = BlockFor(f, writertest::kPixel20Targets);
    NiFragmentCodeBlock* pixel30 = BlockFor(f, writertest::kPixel30Targets);
    // Works in both directions: a fragment listed in kPixelOnly must give no vertex block, and one
    // that is not listed must give one. A new pixel-only fragment therefore needs an entry there
    // too.
    EXPECT_EQ(vertex != nullptr, kPixelOnly.count(name) == 0) << name;
    EXPECT_EQ(pixel20, blocks.GetAt(0)) << name;
    // For a pair the 3.0 list must reach the second block; getting the 2.0 block would still
    // compile as a test but fail here. With a single block, both pixel lists end at index 0.
    EXPECT_EQ(pixel30, blocks.GetAt(pair ? 1 : 0)) << name;
    if (pair) {
      EXPECT_EQ(blocks.GetAt(0)->GetTargets(), "ps_2_0");
      EXPECT_EQ(blocks.GetAt(0)->GetPlatforms(), "DX9");
      EXPECT_EQ(blocks.GetAt(1)->GetTargets(), "ps_3_0/ps_4_0");
    }
  }
  // Its type text says Vertex/Pixel, yet only pixel programs can use it.
  const NiMaterialNode* multiplyAdd = library->GetFragment(NiInternedString("MultiplyAddFloat3"), false);
  // The pointer is dereferenced next, so a failed lookup has to end the test here.
  ASSERT_NE(multiplyAdd, nullptr);
  EXPECT_EQ(multiplyAdd->GetType(), "Vertex/Pixel");
  EXPECT_EQ(BlockFor(static_cast<const NiMaterialFragmentNode*>(multiplyAdd), writertest::kVertexTargets), nullptr);
}

// Components of an HLSL type name ("float3" 3, "bool" 1); 0 for matrices and objects.
uint32_t Components(const std::string& type) {
  for (const char* scalar : {"float", "int", "bool"}) {
    if (type == scalar) return 1;
    // The length must be exactly one more than the scalar's name, which keeps matrices out:
    // "float4x4" has 8 characters where "float" plus a digit has 6, so it falls through to 0.
    // "float1" is not accepted either, as the digit must be 2 to 4.
    if (type.size() == std::strlen(scalar) + 1 && type.compare(0, std::strlen(scalar), scalar) == 0 &&
        type.back() >= '2' && type.back() <= '4') {
      // Turns the digit character into its number: for "float3", '3' - '0' is 3.
      return uint32_t(type.back() - '0');
    }
  }
  // No default value can match this, since the caller counts at least one item. A matrix or
  // sampler with a default therefore fails the test.
  return 0;
}

// Checks that a default is written as a bracketed, comma-separated list with as many items as the
// socket's type has components.
TEST_F(StandardFragmentTest, DefaultValuesHaveTheirTypesComponents) {
  uint32_t defaults = 0;
  for (uint32_t i = 0; i < library->GetFragmentCount(); ++i) {
    const NiMaterialFragmentNode* f = Fragment(i);
    // Side 0 walks the inputs and side 1 the outputs, so one loop body covers both.
    for (uint32_t side = 0; side < 2; ++side) {
      const uint32_t count = side ? f->GetOutputCount() : f->GetInputCount();
      for (uint32_t s = 0; s < count; ++s) {
        const NiMaterialResource* socket = side ? f->GetOutputAt(s) : f->GetInputAt(s);
        const std::string where = std::string(f->GetName().c_str()) + "." + socket->GetVariable().c_str();
        if (!socket->GetDefaultValue().Exists()) continue;
        EXPECT_EQ(side, 0u) << where << ": outputs have no default";
        const std::string value = socket->GetDefaultValue().c_str();
        // Two brackets and at least one character between them. Asserting it first also keeps
        // front() and back() from being called on an empty string.
        ASSERT_GE(value.size(), 3u) << where;
        EXPECT_EQ(value.front(), '(') << where;
        EXPECT_EQ(value.back(), ')') << where;
        // Items are one more than the commas: "(0, 0, 1)" has two commas, so three items, which
        // fits a float3 and not a float4.
        const uint32_t items = uint32_t(std::count(value.begin(), value.end(), ',')) + 1;
        EXPECT_EQ(items, Components(socket->GetType().c_str())) << where << " " << value;
        // The item count is compared with a single element of the type, so a socket with a default
        // must not be an array.
        EXPECT_EQ(socket->GetCount(), 1u) << where;
        ++defaults;
      }
    }
  }
  // Keeps the test from passing without checking anything, as it would if no socket reported a
  // default.
  EXPECT_GT(defaults, 0u);
}

}  // namespace
