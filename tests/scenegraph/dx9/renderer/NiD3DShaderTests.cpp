/*
 * Checks the calls a renderer makes on a shader for each object: pre-processing, stepping through
 * passes, transforms and program setup. The fixture fills the shared pools, creates a renderer and
 * borrows its error shader; other tests use bare shaders with hand-made passes. Results are read
 * back from the shader's pass, the renderer or the device. The tests lean on the pass protocol:
 * FirstPass goes back to pass 0 and returns the number of passes, and NextPass moves on and
 * returns how many are left, 0 at the end.
 */
#include <windows.h>

#include <cmath>
#include <limits>
#include <vector>

#include "scenegraph/core/geometry/NiGeometry.h"
#include "scenegraph/core/geometry/NiTriShapeData.h"
#include "scenegraph/core/object/NiExtraDataKinds.h"
#include "scenegraph/core/skin/NiSkinPartition.h"
#include "scenegraph/dx9/renderer/NiD3DShader.h"
#include "scenegraph/dx9/renderer/NiD3DStage.h"
#include "scenegraph/dx9/renderer/NiD3DStateGroup.h"
#include "scenegraph/dx9/renderer/NiDX9ErrorShader.h"
#include "scenegraph/dx9/renderer/NiGeometryBufferData.h"
#include "scenegraph/dx9/renderer/NiSCMExtraData.h"
#include "tests/scenegraph/dx9/renderer/DX9RendererFixture.h"

using dx9test::DX9Test;
namespace pt = platform::test;

namespace shader_protocol_tests {

// A shader whose passes the test makes.
class PassShader : public NiD3DShader {
public:
  using NiD3DShader::AppendPass;
};

class ShaderProtocolTest : public DX9Test {
protected:
  // The pools and the cache name come before CreateRenderer, because the renderer arrives with an
  // error shader that already has a pass and a stage. If an ASSERT fails here, GoogleTest skips
  // the test body but still runs TearDown.
  void SetUp() override {
    DX9Test::SetUp();
    NiD3DStateGroup::InitializeGroupPools();
    NiD3DStageStateBlock::InitializeBlockPool();
    NiD3DRenderPass::InitializePool();
    NiD3DStage::InitializeStagePool();
    NiSCMExtraData::InternCacheName();
    renderer = CreateRenderer();
    ASSERT_NE(renderer, nullptr);
    error = static_cast<NiDX9ErrorShader*>(renderer->GetErrorShader());
    ASSERT_NE(error, nullptr);
  }
  // Undoes SetUp from the end: both raw pointers are borrowed from renderer_, so they are cleared
  // first, and the renderer is released while the pools behind its shader's passes and stages
  // still exist.
  void TearDown() override {
    error = nullptr;
    renderer = nullptr;
    renderer_ = nullptr;
    NiSCMExtraData::ReleaseCacheName();
    NiD3DRenderPass::ShutdownPool();
    NiD3DStage::ShutdownStagePool();
    NiD3DStageStateBlock::ShutdownBlockPool();
    NiD3DStateGroup::ShutdownGroupPools();
    DX9Test::TearDown();
  }

  // Reads the colour from the state group of pass 0 and not from the device, so it sees what
  // UpdatePasses stored without a draw.
  uint32_t TextureFactor() {
    uint32_t value = 0;
    bool save = false;
    const NiD3DStateGroup* group = error->GetPass(0)->GetRenderStateGroup();
    EXPECT_TRUE(group && group->GetState(D3DRS_TEXTUREFACTOR, value, save));
    EXPECT_TRUE(save);
    return value;
  }

  NiDX9Renderer* renderer = nullptr;
  NiDX9ErrorShader* error = nullptr;
};

TEST_F(ShaderProtocolTest, ErrorShaderHasOnePassOfTheTextureFactor) {
  EXPECT_TRUE(error->IsInitialized());
  EXPECT_TRUE(error->GetImplementationFlag());
  EXPECT_EQ(error->FirstPass(), 1u);
  EXPECT_EQ(error->GetCurrentPass(), error->GetPass(0));
  EXPECT_EQ(error->NextPass(), 0u);
  const NiD3DStage* stage = error->GetPass(0)->GetStage(0);
  ASSERT_NE(stage, nullptr);
  EXPECT_EQ(stage->GetTexture(), nullptr);
  uint32_t value = 0;
  bool save = false;
  ASSERT_TRUE(stage->GetStateBlock().GetStageState(D3DTSS_COLORARG1, value, save));
  EXPECT_EQ(value, uint32_t(D3DTA_TFACTOR));
  ASSERT_TRUE(stage->GetStateBlock().GetStageState(D3DTSS_ALPHAOP, value, save));
  EXPECT_EQ(value, uint32_t(D3DTOP_SELECTARG1));
}

TEST_F(ShaderProtocolTest, ErrorColoursAreBrightAndOpaqueFromThePlatformGenerator) {
  // The expected colours are worked out first from the same seed, with three draws per colour in
  // the order red, green, blue. One extra rand() call in the second loop would shift each colour
  // after it.
  srand(77);
  std::vector<uint32_t> expected;
  for (int i = 0; i < 50; ++i) {
    uint32_t c[3];
    // Maps a rand() value of 0 to 32767 onto 128 to 255: 0 gives 128, 16384 gives 128 + 63 = 191
    // and 32767 gives 255. The division truncates, so the shader's own arithmetic has to round
    // down in the same way.
    for (uint32_t& v : c) v = 128u + uint32_t(rand() * 127 / 32767);
    expected.push_back(0xFF000000u | c[0] << 16 | c[1] << 8 | c[2]);
  }
  srand(77);
  for (int i = 0; i < 50; ++i) {
    EXPECT_EQ(error->UpdatePasses(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, GeTransform{}, NiBoundSphere{}),
              0u);
    const uint32_t colour = TextureFactor();
    EXPECT_EQ(colour, expected[size_t(i)]);
    EXPECT_EQ(colour >> 24, 0xFFu);
    for (int shift : {0, 8, 16}) {
      EXPECT_GE((colour >> shift) & 0xFF, 128u);
      EXPECT_LE((colour >> shift) & 0xFF, 255u);
    }
  }
  uint32_t value = 1;
  bool save = false;
  ASSERT_TRUE(error->GetPass(0)->GetRenderStateGroup()->GetState(D3DRS_ALPHABLENDENABLE, value, save));
  EXPECT_EQ(value, 0u);
}

// With a radius of 5 each axis may move by at most 0.5 from the world translation, which Direct3D
// keeps in the fourth matrix row. The extra 1e-5 absorbs float rounding, and many rounds are run
// because a single random offset could stay within the limit by chance.
TEST_F(ShaderProtocolTest, JitterStaysWithinATenthOfTheRadiusAndDrawsSkinsRigid) {
  GeTransform world;
  world.translate = GePoint3{10, 20, 30};
  NiSkinPartitionRecord partition;
  // A partition with bones is passed in so that the bone matrix count of 0 after the loop shows
  // that the error shader ignored it.
  partition.m_usBones = 2;
  for (int i = 0; i < 40; ++i) {
    error->FirstPass();
    error->SetupTransformations(nullptr, nullptr, &partition, nullptr, nullptr, nullptr, world,
                                NiBoundSphere(GePoint3{}, 5.0f));
    const D3DMATRIX& m = renderer->GetD3DWorld();
    EXPECT_LE(std::fabs(m._41 - 10.0f), 0.5f + 1e-5f);
    EXPECT_LE(std::fabs(m._42 - 20.0f), 0.5f + 1e-5f);
    EXPECT_LE(std::fabs(m._43 - 30.0f), 0.5f + 1e-5f);
  }
  EXPECT_EQ(renderer->GetBoneMatrixCount(), 0u);  // no skin set up
  // A radius that is not finite must give no offset at all, hence the exact comparisons.
  // Multiplied into the offset, it would spoil the world matrix.
  for (float radius : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
    error->SetupTransformations(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, world,
                                NiBoundSphere(GePoint3{}, radius));
    const D3DMATRIX& m = renderer->GetD3DWorld();
    EXPECT_EQ(m._41, 10.0f);
    EXPECT_EQ(m._42, 20.0f);
    EXPECT_EQ(m._43, 30.0f);
  }
}

TEST_F(ShaderProtocolTest, LossStopsDrawingUntilRecreated) {
  const NiBoundSphere bound;
  // A result of 0 means the shader may draw, and 0xFFFFFFFF means it is not ready, as with a
  // shader that was not initialised or whose renderer data was destroyed.
  auto pre = [&](NiShader* s) {
    return s->PreProcessPipeline(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, GeTransform{}, bound);
  };
  NiPointer<PassShader> fresh = new PassShader;
  EXPECT_EQ(pre(fresh), 0xFFFFFFFFu);
  EXPECT_EQ(pre(error), 0u);
  error->DestroyRendererData();
  EXPECT_EQ(pre(error), 0xFFFFFFFFu);
  EXPECT_TRUE(error->RecreateRendererData());
  EXPECT_EQ(pre(error), 0u);
  // Without a renderer nothing comes back.
  EXPECT_FALSE(fresh->RecreateRendererData());
  EXPECT_FALSE(fresh->IsInitialized());
}

TEST_F(ShaderProtocolTest, VertexInputsFromTheDeclaration) {
  NiShaderRegisterEntry inputs[NiShaderDeclaration::MAX_VERTEX_INPUTS];
  // The list has no separate count: one position input fills entry 0, and END_OF_INPUTS in the
  // usage index of entry 1 marks the end.
  ASSERT_TRUE(error->GetVertexInputs(inputs));
  EXPECT_EQ(inputs[0].m_uiPackingOffset, 0u);
  EXPECT_EQ(inputs[0].m_uiInput, uint32_t(NiShaderDeclaration::SHADERPARAM_NI_POSITION));
  EXPECT_EQ(inputs[0].m_uiType, uint32_t(NiShaderDeclaration::SPTYPE_FLOAT3));
  EXPECT_EQ(inputs[0].m_kSemantic, NiShaderDeclaration::GetSemanticName(NiShaderDeclaration::SEMANTIC_POSITION));
  EXPECT_EQ(inputs[1].m_uiUsageIndex, NiShaderDeclaration::END_OF_INPUTS);

  NiPointer<PassShader> none = new PassShader;
  NiShaderRegisterEntry defaults[NiShaderDeclaration::MAX_VERTEX_INPUTS];
  // Without a declaration the call returns false but still writes DEFAULT_INPUTS into the first
  // entry, so the array is meaningful after a failure too.
  EXPECT_FALSE(none->GetVertexInputs(defaults));
  EXPECT_EQ(defaults[0].m_uiUsageIndex, NiShaderDeclaration::DEFAULT_INPUTS);
}

// With no passes the All queries are true, since no pass fails them, while the Any queries are
// false. A true result from All is therefore no proof that a program exists. One pass without
// programs makes All false.
TEST_F(ShaderProtocolTest, PassProgramQueries) {
  NiPointer<PassShader> shader = new PassShader;
  EXPECT_TRUE(shader->AllPassesHaveVertexProgram());
  EXPECT_TRUE(shader->AllPassesHavePixelProgram());
  EXPECT_FALSE(shader->AnyPassHasVertexProgram());
  EXPECT_FALSE(shader->AnyPassHasPixelProgram());
  NiD3DRenderPassPtr pass;
  NiD3DRenderPass::CreateNewPass(pass);
  shader->AppendPass(pass);
  EXPECT_FALSE(shader->AllPassesHaveVertexProgram());
  EXPECT_FALSE(shader->AnyPassHasPixelProgram());
  EXPECT_EQ(shader->FirstPass(), 1u);
  EXPECT_EQ(shader->NextPass(), 0u);
}

// The cache lists only the attribute entries whose extra data the geometry has: shader-level
// entries once per pass, then the pass's own.
TEST_F(ShaderProtocolTest, AttributeCacheHoldsOnlyExistingExtraData) {
  NiPointer<PassShader> shader = new PassShader;
  NiD3DShaderConstantMapPtr shaderPixel = new NiD3DShaderConstantMap(renderer, NiD3DShaderConstantMap::PROGRAM_PIXEL);
  shaderPixel->AddAttributeEntry("gamma", NiShaderConstantMapEntry::SCAT_FLOAT, 0, 4, 1, "gamma", 0, 4, nullptr, false);
  shader->SetPixelConstantMap(shaderPixel);
  for (int i = 0; i < 2; ++i) {
    NiD3DRenderPassPtr pass;
    NiD3DRenderPass::CreateNewPass(pass);
    NiD3DShaderConstantMapPtr vertex = new NiD3DShaderConstantMap(renderer, NiD3DShaderConstantMap::PROGRAM_VERTEX);
    vertex->AddAttributeEntry("alpha", NiShaderConstantMapEntry::SCAT_FLOAT, 0, 1, 1, "alpha", 0, 4, nullptr, false);
    vertex->AddAttributeEntry("beta", NiShaderConstantMapEntry::SCAT_FLOAT, 0, 2, 1, "beta", 0, 4, nullptr, false);
    pass->SetVertexConstantMap(vertex);
    shader->AppendPass(pass);
  }
  NiPointer<NiTriShape> shape = new NiTriShape;
  NiPointer<NiExtraData> alpha = new NiFloatExtraData(1.0f);
  NiPointer<NiExtraData> gamma = new NiFloatExtraData(3.0f);
  shape->AddExtraData("alpha", alpha);
  shape->AddExtraData("gamma", gamma);
  // Taken before the first SetupGeometry, so both rounds are held to one added item: the second
  // round has to replace the first round's cache, not add another.
  const uint32_t before = shape->GetExtraDataSize();

  for (int round = 0; round < 2; ++round) {
    ASSERT_TRUE(shader->SetupGeometry(shape));
    EXPECT_EQ(shape->GetExtraDataSize(), before + 1);  // an older cache goes first
    auto* cache = NiDynamicCast<NiSCMExtraData>(shape->GetExtraData(NiSCMExtraData::GetCacheName()));
    ASSERT_NE(cache, nullptr);
    // Capacity counts entries whether or not their data is found: alpha and beta in two passes
    // make 4, although the shape has no beta.
    EXPECT_EQ(cache->GetCapacity(0), 4u);  // two per pass
    EXPECT_EQ(cache->GetCapacity(1), 2u);  // the shader-level entry once per pass
    EXPECT_EQ(cache->GetCapacity(2), 0u);
    cache->ResetReadPositions();
    for (uint32_t pass = 0; pass < 2; ++pass) {
      NiSCMExtraData::Record* vertex = cache->GetCurrent(0);
      ASSERT_NE(vertex, nullptr);
      EXPECT_EQ(vertex->extra, alpha);
      // The tag joins the number an entry was added with, 1 for alpha and 4 for gamma, to its
      // pass. Gamma comes from the shader's own map, so its tag carries SHADER_LEVEL_PASS in both
      // passes.
      EXPECT_EQ(vertex->tag, NiSCMExtraData::MakeTag(1, pass));
      cache->Advance(0);
      NiSCMExtraData::Record* pixel = cache->GetCurrent(1);
      ASSERT_NE(pixel, nullptr);
      EXPECT_EQ(pixel->extra, gamma);
      EXPECT_EQ(pixel->tag, NiSCMExtraData::MakeTag(4, NiSCMExtraData::SHADER_LEVEL_PASS));
      cache->Advance(1);
    }
    // The rest of the room stays empty.
    NiSCMExtraData::Record* rest = cache->GetCurrent(0);
    EXPECT_TRUE(!rest || !rest->extra);
  }

  // A shader without attribute entries makes no cache, and drops an old one.
  NiPointer<PassShader> plain = new PassShader;
  ASSERT_TRUE(plain->SetupGeometry(shape));
  EXPECT_EQ(shape->GetExtraData(NiSCMExtraData::GetCacheName()), nullptr);
}

// The declaration of the geometry's buffer data is set on pass 0 only (the passes themselves
// draw the buffer data given, here of a vertex format).
TEST_F(ShaderProtocolTest, DeclarationOnTheFirstPassOnly) {
  IDirect3DDevice9* device = renderer->GetD3DDevice();
  const D3DVERTEXELEMENT9 elements[] = {{0, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
                                        D3DDECL_END()};
  IDirect3DVertexDeclaration9* declaration = nullptr;
  ASSERT_EQ(device->CreateVertexDeclaration(elements, &declaration), D3D_OK);
  NiPointer<NiTriShapeData> data = new NiTriShapeData;
  auto* buffer = new NiGeometryBufferData;
  buffer->SetVertexDeclaration(declaration);
  declaration->Release();
  data->SetRendererData(buffer);
  NiPointer<NiTriShape> shape = new NiTriShape(data);

  NiPointer<PassShader> shader = new PassShader;
  for (int i = 0; i < 2; ++i) {
    NiD3DRenderPassPtr pass;
    NiD3DRenderPass::CreateNewPass(pass);
    shader->AppendPass(pass);
  }
  shader->SetD3DRenderer(renderer);
  const GeTransform world;
  const NiBoundSphere bound;
  // This separate buffer draws with a vertex format instead of a declaration, so the passes add no
  // SetVertexDeclaration call of their own and the count shows the shader's call alone.
  NiGeometryBufferData drawn;
  drawn.SetFVF(D3DFVF_XYZ);
  const uint64_t calls = pt::D3D9CallCount("IDirect3DDevice9::SetVertexDeclaration");
  // NextPass leaves the second pass current, so the first setup below must not touch the
  // declaration. FirstPass then rewinds to pass 0, where the same setup must set it exactly once.
  ASSERT_EQ(shader->FirstPass(), 2u);
  ASSERT_EQ(shader->NextPass(), 1u);
  shader->SetupShaderPrograms(shape, nullptr, nullptr, &drawn, nullptr, nullptr, world, bound);
  EXPECT_EQ(pt::D3D9CallCount("IDirect3DDevice9::SetVertexDeclaration"), calls);
  shader->FirstPass();
  shader->SetupShaderPrograms(shape, nullptr, nullptr, &drawn, nullptr, nullptr, world, bound);
  EXPECT_EQ(pt::D3D9CallCount("IDirect3DDevice9::SetVertexDeclaration"), calls + 1);
  EXPECT_EQ(renderer->GetRenderState()->GetDeclaration(), declaration);
  shape = nullptr;
  data = nullptr;
}

TEST_F(ShaderProtocolTest, ModelTransformReachesTheDevice) {
  GeTransform world;
  // A rotation about Z has off-diagonal elements of opposite sign, so a missing transpose would
  // show: both values have the size 2 * sin(0.25), about 0.495, but differ in sign. The
  // translation is not scaled, so _41 stays 1.
  world.rotation.MakeZRotation(0.25f);
  world.translate = GePoint3{1, 2, 3};
  world.scale = 2.0f;
  renderer->SetModelTransform(world, true);
  const D3DMATRIX& m = renderer->GetD3DWorld();
  // Direct3D rows: rotation transposed and scaled.
  EXPECT_FLOAT_EQ(m._12, world.rotation.Get(1, 0) * 2.0f);
  EXPECT_FLOAT_EQ(m._21, world.rotation.Get(0, 1) * 2.0f);
  EXPECT_EQ(m._41, 1.0f);
  EXPECT_EQ(m._44, 1.0f);
  D3DMATRIX onDevice{};
  ASSERT_EQ(renderer->GetD3DDevice()->GetTransform(D3DTS_WORLD, &onDevice), D3D_OK);
  EXPECT_EQ(std::memcmp(&onDevice, &m, sizeof m), 0);
}

}  // namespace shader_protocol_tests
