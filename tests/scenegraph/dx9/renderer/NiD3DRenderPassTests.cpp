/*
 * Checks how render passes, stages and state groups turn their stored settings into Direct3D 9
 * calls, and how their pools take objects back. Tests that need a device call Attach, which links
 * a renderer, a render state cache and the static limits of the pass class; the others set limits
 * by hand or work on pooled objects alone. States go from a pass or stage through the cache to the
 * device, and the tests read both ends: the cache's own values and a snapshot of the device. Call
 * counters show when the cache kept a repeated value from being sent. The fixture brings the pools
 * up before a test and takes them down after it, once the static links to the renderer are cut.
 */
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/d3d9/ShaderBlob.h"
#include "scenegraph/core/render/NiTexturingProperty.h"
#include "scenegraph/core/skin/NiSkinPartition.h"
#include "scenegraph/core/render/NiNamedTextureTransform.h"
#include "scenegraph/dx9/renderer/NiD3DRenderPass.h"
#include "scenegraph/dx9/renderer/NiD3DStage.h"
#include "scenegraph/dx9/renderer/NiD3DStateGroup.h"
#include "scenegraph/dx9/renderer/NiDX9TextureData.h"
#include "scenegraph/dx9/renderer/NiGeometryBufferData.h"
#include "scenegraph/dx9/textures/NiDefaultImageFileReader.h"
#include "tests/scenegraph/dx9/renderer/DX9RendererFixture.h"

using dx9test::DX9Test;
namespace pt = platform::test;

namespace {

// A texture of a fixed size without device data (a stage given it binds nothing).
class SizedTexture : public NiTexture {
public:
  SizedTexture(uint32_t w, uint32_t h) : m_w(w), m_h(h) {}
  uint32_t GetWidth() const override { return m_w; }
  uint32_t GetHeight() const override { return m_h; }

private:
  uint32_t m_w, m_h;
};

// A source texture of that size from 32-bit pixels, with or without a mipmap chain.
NiSourceTexturePtr SourceTexture(uint32_t width, uint32_t height, bool mipmapped = false) {
  NiTexture::FormatPrefs prefs;
  // This is a request, not a promise: a size that is not a power of two gets no chain even with
  // MIP_YES.
  prefs.m_eMipMapped = mipmapped ? NiTexture::MIP_YES : NiTexture::MIP_NO;
  return NiSourceTexture::Create(new NiPixelData(width, height, NiPixelFormatDesc::RGBA32), prefs);
}

// The id of the device texture behind a texture (0 without one).
uint32_t DeviceTextureId(NiTexture* texture) {
  // Renderer data that is null or of another type makes the cast yield null, so such textures
  // report 0 like a null texture does. A test that compares two ids should therefore also check
  // that they are not 0.
  const auto* data = texture ? dynamic_cast<const NiDX9TextureData*>(texture->GetRendererData()) : nullptr;
  return data ? pt::D3D9ObjectId(data->GetD3DTexture()) : 0u;
}

// Records what each constant map was asked.
class RecordingMap : public NiD3DShaderConstantMap {
public:
  uint32_t SetShaderConstants(NiD3DShaderProgram* program, NiGeometry*, const NiSkinInstance*, NiSkinPartitionRecord*,
                              NiGeometryBufferData*, const NiPropertyState*, const NiDynamicEffectState*,
                              const GeTransform&, const GePoint3&, uint32_t, bool) override {
    // Keeps bare pointers for comparing identity and ignores the other arguments. The number of
    // entries is the number of times the map was asked.
    programs.push_back(program);
    return 0;
  }
  std::vector<NiD3DShaderProgram*> programs;
};

// Fixture that owns the device texture and the links between the static renderer state and the
// current renderer. A test may call Attach several times, as each call first undoes the one
// before.
class PassTest : public DX9Test {
protected:
  void SetUp() override {
    DX9Test::SetUp();
    // The pools must exist before a test asks for a group, stage or pass. State blocks come up
    // before the stages that carry them.
    NiD3DStateGroup::InitializeGroupPools();
    NiD3DStageStateBlock::InitializeBlockPool();
    NiD3DRenderPass::InitializePool();
    NiD3DStage::InitializeStagePool();
  }

  void TearDown() override {
    // Runs while the pools and the base fixture are still up, because it clears static pointers
    // and releases device objects that belong to them. The pools then go down from user to used:
    // passes hold stages, and stages hold state blocks.
    Detach();
    NiNamedTextureTransform::RemoveAll();
    NiD3DRenderPass::ShutdownPool();
    NiD3DStage::ShutdownStagePool();
    NiD3DStageStateBlock::ShutdownBlockPool();
    NiD3DStateGroup::ShutdownGroupPools();
    DX9Test::TearDown();
  }

  void Detach() {
    // The static pointers and limits are cleared first, so that nothing global still names the
    // renderer, device or cache while these are taken apart. Zero limits also keep one test's
    // numbers from reaching the next.
    NiD3DRenderPass::SetD3DRenderer(nullptr);
    NiDX9RenderStateCache::SetCurrent(nullptr, nullptr, nullptr);
    NiDX9RenderStateCache::SetStageCounts(0, 0);
    NiD3DRenderPass::SetMaxTextureBlendStages(0);
    NiD3DRenderPass::SetMaxSimultaneousTextures(0);
    NiD3DRenderPass::SetMaxSamplers(0);
    // Null when the test never attached a device. Detach also runs at the start of Attach and
    // again in TearDown, so each step has to cope with being repeated.
    if (renderer_) {
      NiDX9RendererTestAccess::UseTextureManager(*renderer_, nullptr);
      renderer_->PurgeAllTextureRendererData();
    }
    // Gives back the reference that CreateTexture returned in Attach, before the devices
    // themselves are released.
    if (texture_) texture_->Release();
    texture_ = nullptr;
    cache_ = nullptr;
    renderer_ = nullptr;
    // The list is cleared after the releases, so a second Detach does not release a device twice.
    for (IDirect3DDevice9* d : devices_) d->Release();
    devices_.clear();
  }

  // A renderer over a new device of the profile, its caps and texture formats read, its cache
  // current with the defaults forced, its texture manager, and a 128 x 64 device texture; blend
  // stages and samplers as asked (0: the device's).
  NiDX9RenderStateCache& Attach(const char* profile = "sm3", uint32_t blend = 0, uint32_t samplers = 0) {
    // Lets one test walk through several device profiles: the previous renderer, texture and
    // device go before the next are made.
    Detach();
    // System information, display formats and profile have to be settled before
    // RendererWithDevice, since the device and the caps read from it follow the profile chosen
    // here.
    NiDX9SystemInfo::Release();
    dx9test::AddDisplayFormats();
    EXPECT_TRUE(pt::UseD3D9Profile(profile));
    NiDX9Renderer& r = RendererWithDevice();
    EXPECT_TRUE(r.InitDeviceCaps());
    NiImageFileReader::SetInstance(new NiDefaultImageFileReader);
    EXPECT_TRUE(r.InitTextureDefaults());
    // Zero can only be replaced after InitDeviceCaps, which reads the limits from the device. With
    // "sm3", 4, 8 the numbers are used as given, which leaves samplers 4 to 7 without a blend
    // stage.
    blend = blend ? blend : NiDX9Renderer::GetMaxTextureBlendStages();
    samplers = samplers ? samplers : NiDX9Renderer::GetMaxSamplers();
    // The cache and the pass class keep separate copies of these limits. Both get the same numbers
    // here, so that the range a pass clears matches the range the cache tracks.
    NiDX9RenderStateCache::SetStageCounts(blend, samplers);
    cache_ = NiDX9RendererTestAccess::MakeRenderState(r, true);
    // Forcing the defaults brings cache and device to the same known values. Without that, the
    // cache could hold back a call for a value the device does not have.
    cache_->RestoreDefaults();
    NiDX9RenderStateCache::SetCurrent(&r, r.GetD3DDevice(), cache_);
    NiD3DRenderPass::SetD3DRenderer(&r);
    NiD3DRenderPass::SetMaxTextureBlendStages(blend);
    NiD3DRenderPass::SetMaxSimultaneousTextures(NiDX9Renderer::GetMaxSimultaneousTextures());
    NiD3DRenderPass::SetMaxSamplers(samplers);
    IDirect3DTexture9* texture = nullptr;
    // One level in the managed pool is enough, as the tests only bind this texture and compare its
    // id. The fixture owns the reference until Detach.
    EXPECT_EQ(r.GetD3DDevice()->CreateTexture(128, 64, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr),
              D3D_OK);
    texture_ = texture;
    NiDX9RendererTestAccess::UseTextureManager(r, new NiDX9TextureManager(&r));
    return *cache_;
  }

  IDirect3DDevice9* Device() { return Renderer().GetD3DDevice(); }
  pt::D3D9StateSnapshot State() { return pt::D3D9State(Device()); }
  // The count keeps running, so a test reads it before and after a step and compares the two
  // instead of expecting a fixed number.
  uint64_t Calls(const char* method) { return pt::D3D9CallCount(std::string("IDirect3DDevice9::") + method); }

  NiDX9RenderStateCache* cache_ = nullptr;
  IDirect3DBaseTexture9* texture_ = nullptr;
};

NiD3DStage* StageWith(NiTexture* texture) {
  // The caller gets one reference. After handing the stage to a pass, which adds its own, the
  // caller calls ReleaseStage to leave the pass as the only owner.
  NiD3DStage* stage = NiD3DStage::CreateStage();
  stage->SetTexture(texture);
  return stage;
}

// ---- passes -------------------------------------------------------------------------------

TEST_F(PassTest, StageCountFollowsAppendsAndClearsAndRoomFollowsTheLimits) {
  // No device is attached here: the limits are set by hand, with fewer blend stages (8) than
  // samplers (16) so that the two bounds can be told apart.
  NiD3DRenderPass::SetMaxTextureBlendStages(8);
  NiD3DRenderPass::SetMaxSimultaneousTextures(8);
  NiD3DRenderPass::SetMaxSamplers(16);
  NiTexturePtr texture = new SizedTexture(64, 64);

  NiD3DRenderPassPtr pass;
  NiD3DRenderPass::CreateNewPass(pass);
  NiD3DStage* stage = StageWith(texture);
  // SetStage returns 0 when it accepts the index and 1 when it refuses it. The stage also learns
  // its index from this call, and the pass adds a reference to the one held here.
  EXPECT_EQ(pass->SetStage(3, stage), 0u);  // not appended: the count stays
  EXPECT_EQ(pass->GetStageCount(), 0u);
  EXPECT_EQ(stage->GetStage(), 3u);
  EXPECT_EQ(stage->GetRefCount(), 2u);
  for (uint32_t i = 0; i < 3; ++i) {
    NiD3DStage* s = StageWith(texture);
    pass->SetStage(i, s);
    s->ReleaseStage();
  }
  EXPECT_EQ(pass->GetStageCount(), 3u);  // 3 is already there, but the count moves only by appends
  // Index 3 now equals the count, so the same call that left the count alone earlier is an append
  // and moves it from 3 to 4.
  pass->SetStage(3, stage);
  EXPECT_EQ(pass->GetStageCount(), 4u);
  EXPECT_EQ(stage->GetRefCount(), 2u);  // the same stage again: one reference
  // Past the samplers: refused, nothing changes; past the blend stages the array grows.
  EXPECT_EQ(pass->SetStage(16, stage), 1u);
  // With 16 samplers the valid indices are 0 to 15, so 16 is the first one refused.
  EXPECT_EQ(pass->GetStage(16), nullptr);
  // Index 12 is past the 8 blend stages but below the 16 samplers, so it is accepted. It is not
  // equal to the count of 4 and so does not move it.
  EXPECT_EQ(pass->SetStage(12, stage), 0u);
  EXPECT_EQ(pass->GetStage(12), stage);
  // Drops the extra reference from slot 12, so that clearing slot 3 below leaves just the one held
  // by the test.
  pass->SetStage(12, nullptr);
  // Clearing the last stage lowers the count; clearing another does not.
  pass->SetStage(1, nullptr);
  EXPECT_EQ(pass->GetStageCount(), 4u);
  // Slot 3 is the last one counted, so the count falls by one to 3. It does not fall further for
  // the hole already left at slot 1.
  pass->SetStage(3, nullptr);
  EXPECT_EQ(pass->GetStageCount(), 3u);
  EXPECT_EQ(stage->GetRefCount(), 1u);
  stage->ReleaseStage();

  // 7 textured stages of 8: room for one more with its texture, not for two.
  NiD3DRenderPassPtr seven;
  NiD3DRenderPass::CreateNewPass(seven);
  for (uint32_t i = 0; i < 7; ++i) {
    NiD3DStage* s = StageWith(texture);
    seven->SetStage(i, s);
    s->ReleaseStage();
  }
  // Counts stages that have a texture set. A SizedTexture is enough, although it has no device
  // data to bind.
  EXPECT_EQ(seven->GetTexturedStageCount(), 7u);
  // The limits for stages and for textures are both 8: 7 + 1 = 8 fits, 7 + 2 = 9 does not. In the
  // (1, 2) case one argument alone is over, and that is enough to refuse.
  EXPECT_TRUE(seven->HasRoom(1, 1));
  EXPECT_FALSE(seven->HasRoom(2, 2));
  EXPECT_FALSE(seven->HasRoom(1, 2));
  EXPECT_TRUE(seven->HasRoom(0, 0));
}

TEST_F(PassTest, APassBackFromThePoolIsEmpty) {
  NiD3DRenderPass::SetMaxTextureBlendStages(8);
  NiD3DRenderPass::SetMaxSamplers(16);
  // Read before the first stage is made. Creating one makes the pool grow by a block of 8, and
  // once that stage is back all 8 are free, hence the + 8 below.
  const uint32_t freeStages = NiD3DStage::GetFreeStageCount();
  // Kept only to recognise the same pass later by its address. It holds no reference, so it does
  // not keep the pass from going back to the pool.
  NiD3DRenderPass* first = nullptr;
  {
    NiD3DRenderPassPtr pass;
    NiD3DRenderPass::CreateNewPass(pass);
    first = pass;
    EXPECT_TRUE(pass->IsPooled());
    EXPECT_EQ(pass->GetRefCount(), 1u);
    // The pass holds the only reference after ReleaseStage, so the stage can return to its pool
    // only if the pass lets go of it at the end of this scope.
    NiD3DStage* stage = NiD3DStage::CreateStage();
    pass->SetStage(0, stage);
    stage->ReleaseStage();
    // The group is handed to the pass and, unlike the stage, not released here afterwards.
    NiD3DStateGroup* group = NiD3DStateGroup::GetFreeGroup();
    group->SetState(D3DRS_ZENABLE, 1, true);
    pass->SetRenderStateGroup(group);
    pass->SetPixelShader(new NiD3DPixelShader(nullptr));
    pass->SetVertexShader(new NiD3DVertexShader(nullptr));
    pass->SetPixelConstantMap(new NiD3DShaderConstantMap);
    pass->SetVertexProgramFileName("water.vsh");
    pass->SetPixelProgramEntryPoint("main");
    pass->SetVertexProgramShaderTarget("vs_2_0");
    pass->SetPixelProgramFileName("");
    EXPECT_EQ(pass->GetPixelProgramFileName(), nullptr);
    pass->SetSoftwareVertexProcessing(true);
  }
  // Every pass of the first block is free again; the stage went back to its pool.
  EXPECT_EQ(NiD3DRenderPass::GetFreePassCount(), 8u);
  EXPECT_EQ(NiD3DStage::GetFreeStageCount(), freeStages + 8);
  bool again = false;
  // Draws as many passes as a block holds and checks the one used above. The others are skipped,
  // and the flag makes the test fail if that pass never turns up, since its checks would then not
  // have run.
  for (int i = 0; i < 8; ++i) {
    NiD3DRenderPassPtr pass;
    NiD3DRenderPass::CreateNewPass(pass);
    if (pass.Get() != first) continue;
    again = true;
    EXPECT_EQ(pass->GetStageCount(), 0u);
    EXPECT_EQ(pass->GetStage(0), nullptr);
    EXPECT_EQ(pass->GetRenderStateGroup(), nullptr);
    EXPECT_EQ(pass->GetPixelShader(), nullptr);
    EXPECT_EQ(pass->GetVertexShader(), nullptr);
    EXPECT_EQ(pass->GetPixelConstantMap(), nullptr);
    EXPECT_EQ(pass->GetVertexProgramFileName(), nullptr);
    EXPECT_EQ(pass->GetPixelProgramEntryPoint(), nullptr);
    EXPECT_EQ(pass->GetVertexProgramShaderTarget(), nullptr);
    EXPECT_FALSE(pass->GetSoftwareVertexProcessing());
    EXPECT_EQ(pass->GetTexturedStageCount(), 0u);
  }
  EXPECT_TRUE(again);
  // A heap pass is deleted with its last reference.
  NiD3DRenderPass::ShutdownPool();
  NiD3DRenderPassPtr heap;
  NiD3DRenderPass::CreateNewPass(heap);
  EXPECT_FALSE(heap->IsPooled());
}

TEST_F(PassTest, APassAppliesItsStatesAndPutsEverySavedValueBack) {
  NiDX9RenderStateCache& cache = Attach("sm3", 4, 8);
  NiTexturePtr texture = SourceTexture(128, 64);
  NiD3DRenderPassPtr pass;
  NiD3DRenderPass::CreateNewPass(pass);
  NiD3DStateGroup* group = NiD3DStateGroup::GetFreeGroup();
  // These six go in with the save flag set, so RestorePassStates has to bring their old values
  // back. The alpha test state goes in without it and is expected to outlive the pass.
  const std::pair<uint32_t, uint32_t> saved[] = {{D3DRS_ZWRITEENABLE, 0},     {D3DRS_ALPHABLENDENABLE, 1},
                                                 {D3DRS_SRCBLEND, 5},         {D3DRS_DESTBLEND, 6},
                                                 {D3DRS_CULLMODE, 1},         {D3DRS_FOGENABLE, 1}};
  for (const auto& [state, value] : saved) group->SetState(state, value, true);
  group->SetState(D3DRS_ALPHATESTENABLE, 1, false);
  pass->SetRenderStateGroup(group);
  for (uint32_t i = 0; i < 2; ++i) {
    NiD3DStage* stage = StageWith(texture);
    stage->SetStageState(D3DTSS_COLOROP, D3DTOP_MODULATE);
    pass->SetStage(i, stage);
    stage->ReleaseStage();
  }
  // Stages 2 and 3 were in use before the pass.
  cache.SetTextureStageState(2, D3DTSS_COLOROP, D3DTOP_ADD);
  cache.SetTexture(5, texture_);
  uint32_t before[256];
  // Taken after the setup and right before the pass applies, so these are the values that
  // restoring has to reach.
  for (uint32_t s = 0; s < 256; ++s) before[s] = cache.GetRenderState(s);

  const GeTransform world;
  const NiBoundSphere bound;
  EXPECT_EQ(pass->ApplyPassStates(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, world, bound), 1u);
  pt::D3D9StateSnapshot s = State();
  for (const auto& [state, value] : saved) EXPECT_EQ(s.renderStates[state], value) << state;
  EXPECT_EQ(s.renderStates[D3DRS_ALPHATESTENABLE], 1u);
  EXPECT_EQ(s.stageStates[1][D3DTSS_COLOROP], uint32_t(D3DTOP_MODULATE));
  EXPECT_EQ(s.textures[1], DeviceTextureId(texture));
  // The comparison above would also hold if both ids were 0, so this makes sure that a texture is
  // really bound.
  EXPECT_NE(s.textures[1], 0u);
  EXPECT_EQ(s.stageStates[2][D3DTSS_COLOROP], uint32_t(D3DTOP_DISABLE));
  EXPECT_EQ(s.stageStates[3][D3DTSS_ALPHAOP], uint32_t(D3DTOP_DISABLE));
  EXPECT_EQ(s.textures[5], 0u);

  EXPECT_EQ(pass->RestorePassStates(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, world, bound), 0u);
  s = State();
  for (const auto& [state, value] : saved) {
    EXPECT_EQ(s.renderStates[state], before[state]) << state;
    // Device and cache are checked separately. If the cache kept the pass's value after a restore,
    // it would later hold back a call the device needs.
    EXPECT_EQ(cache.GetRenderState(state), before[state]) << state;
  }
  EXPECT_EQ(s.renderStates[D3DRS_ALPHATESTENABLE], 1u);  // plain states stay
  EXPECT_TRUE(pt::D3D9ValidationLog().empty());
}

TEST_F(PassTest, ProgramsBindOnChangeAndWithoutAVertexProgramTheVertexFormatIs) {
  NiDX9RenderStateCache& cache = Attach("sm3", 4, 8);
  const GeTransform world;
  const NiBoundSphere bound;
  // Builds the smallest blob the device accepts as a shader: a version taken from the profile
  // name, the profile and an entry name, with no program behind them.
  auto code = [](const char* profile) {
    platform::d3d9::ShaderBlob blob;
    blob.version = platform::d3d9::ShaderVersionFromProfile(profile);
    blob.profile = profile;
    blob.entry = "main";
    return platform::d3d9::WriteShaderBlob(blob);
  };
  const std::vector<uint8_t> vsCode = code("vs_2_0");
  const std::vector<uint8_t> psCode = code("ps_2_0");
  IDirect3DVertexShader9* vs = nullptr;
  IDirect3DPixelShader9* ps = nullptr;
  ASSERT_EQ(Device()->CreateVertexShader(reinterpret_cast<const DWORD*>(vsCode.data()), &vs), D3D_OK);
  ASSERT_EQ(Device()->CreatePixelShader(reinterpret_cast<const DWORD*>(psCode.data()), &ps), D3D_OK);
  NiPointer<NiD3DVertexShader> vertex = new NiD3DVertexShader(nullptr);
  vertex->SetShaderHandle(vs);  // the programs keep the references
  NiPointer<NiD3DPixelShader> pixel = new NiD3DPixelShader(nullptr);
  pixel->SetShaderHandle(ps);
  NiPointer<RecordingMap> vertexMap = new RecordingMap;
  NiPointer<RecordingMap> pixelMap = new RecordingMap;

  NiD3DRenderPassPtr pass;
  NiD3DRenderPass::CreateNewPass(pass);
  pass->SetVertexShader(vertex);
  pass->SetPixelShader(pixel);
  pass->SetVertexConstantMap(vertexMap);
  pass->SetPixelConstantMap(pixelMap);
  // With a vertex program bound, only the projected bit of the transform flags survives. Stage 1
  // goes from COUNT3 | PROJECTED (3 + 256 = 259) to 256, and stage 0 from COUNT2 to 0.
  NiD3DStage* projected = NiD3DStage::CreateStage();
  projected->SetStageState(D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT3 | D3DTTFF_PROJECTED);
  NiD3DStage* plain = NiD3DStage::CreateStage();
  plain->SetStageState(D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2);
  pass->SetStage(0, plain);
  pass->SetStage(1, projected);
  plain->ReleaseStage();
  projected->ReleaseStage();
  // Stages 2 and 3 are not in the pass. These leftovers show that ApplyPrograms resets the
  // coordinate index and flags of all 4 blend stages, not just of those the pass holds.
  cache.SetTextureStageState(2, D3DTSS_TEXCOORDINDEX, 0);
  cache.SetTextureStageState(3, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_PROJECTED);

  // Called directly, without ApplyPassStates, so the values checked next come from the program
  // step alone.
  pass->ApplyPrograms(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, world, bound);
  EXPECT_EQ(cache.GetVertexShader(), vs);
  EXPECT_EQ(cache.GetPixelShader(), ps);
  for (uint32_t i = 0; i < 4; ++i) {
    EXPECT_EQ(cache.GetTextureStageState(i, D3DTSS_TEXCOORDINDEX), i);
    EXPECT_EQ(cache.GetTextureStageState(i, D3DTSS_TEXTURETRANSFORMFLAGS), i == 1 ? uint32_t(D3DTTFF_PROJECTED) : 0u)
        << i;
  }
  ASSERT_EQ(vertexMap->programs.size(), 1u);
  EXPECT_EQ(vertexMap->programs[0], vertex.Get());
  EXPECT_EQ(pixelMap->programs[0], pixel.Get());

  // Again: the maps are asked again, the device hears nothing.
  const uint64_t calls = Calls("SetVertexShader") + Calls("SetPixelShader") + Calls("SetTextureStageState");
  pass->ApplyPrograms(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, world, bound);
  EXPECT_EQ(Calls("SetVertexShader") + Calls("SetPixelShader") + Calls("SetTextureStageState"), calls);
  EXPECT_EQ(vertexMap->programs.size(), 2u);

  // Without programs: both shaders go, and the vertex format comes from the buffer data given,
  // else the partition's, else the geometry data's.
  pass->SetVertexShader(nullptr);
  pass->SetPixelShader(nullptr);
  // The cache is emptied by hand, so the null checks below show that a pass without programs binds
  // none again.
  cache.ForgetVertexShader(vs);
  cache.ClearPixelShader();
  // Each buffer describes its vertices differently, so the format found in the cache tells which
  // one was used.
  NiGeometryBufferData given, partitionData, geometryData;
  given.SetFVF(D3DFVF_XYZ | D3DFVF_NORMAL);
  partitionData.SetFVF(D3DFVF_XYZ | D3DFVF_TEX1);
  IDirect3DVertexDeclaration9* declaration = nullptr;
  // D3DDECL_END closes the element array; the device finds the end of the array by it.
  const D3DVERTEXELEMENT9 elements[] = {{0, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
                                        D3DDECL_END()};
  ASSERT_EQ(Device()->CreateVertexDeclaration(elements, &declaration), D3D_OK);
  geometryData.SetVertexDeclaration(declaration);
  NiSkinPartitionRecord partition;
  partition.m_pkBuffData = &partitionData;

  // Partition and given data are both present here and the given data wins. In the next call it is
  // null, so the partition's format is taken.
  pass->ApplyPrograms(nullptr, nullptr, &partition, &given, nullptr, nullptr, world, bound);
  EXPECT_EQ(cache.GetFVF(), uint32_t(D3DFVF_XYZ | D3DFVF_NORMAL));
  EXPECT_EQ(cache.GetVertexShader(), nullptr);
  EXPECT_EQ(cache.GetPixelShader(), nullptr);
  pass->ApplyPrograms(nullptr, nullptr, &partition, nullptr, nullptr, nullptr, world, bound);
  EXPECT_EQ(cache.GetFVF(), uint32_t(D3DFVF_XYZ | D3DFVF_TEX1));
  EXPECT_FALSE(cache.GetUsingDeclaration());
  const uint64_t fvfCalls = Calls("SetFVF");
  pass->ApplyPrograms(nullptr, nullptr, &partition, nullptr, nullptr, nullptr, world, bound);
  EXPECT_EQ(Calls("SetFVF"), fvfCalls);
  // This buffer carries a declaration instead of a vertex format code, so the cache switches from
  // one kind to the other. The two exclude each other on the device.
  pass->ApplyPrograms(nullptr, nullptr, nullptr, &geometryData, nullptr, nullptr, world, bound);
  EXPECT_TRUE(cache.GetUsingDeclaration());
  EXPECT_EQ(cache.GetDeclaration(), declaration);
  // The partition points at a local object, so the link is cut before the locals are destroyed.
  // Setting a plain vertex format then moves the cache off the declaration before its reference is
  // released.
  partition.m_pkBuffData = nullptr;
  cache.SetFVF(D3DFVF_XYZ);
  declaration->Release();
}

// ---- state groups ---------------------------------------------------------------------------

TEST_F(PassTest, GroupStatesMoveBetweenListsAndSavedOnesComeBack) {
  NiDX9RenderStateCache& cache = Attach();
  NiD3DStateGroup* group = NiD3DStateGroup::GetFreeGroup();
  EXPECT_TRUE(group->IsPooled());
  group->SetState(D3DRS_ZENABLE, 1, true);
  // Setting a state again with the other flag moves its entry instead of adding a second one: the
  // plain list ends with 1 and the saved list with 0, and the later value counts.
  group->SetState(D3DRS_ZENABLE, 0, false);
  uint32_t value = 9;
  bool save = true;
  ASSERT_TRUE(group->GetState(D3DRS_ZENABLE, value, save));
  EXPECT_EQ(value, 0u);
  EXPECT_FALSE(save);
  EXPECT_EQ(group->GetPlainCount(), 1u);
  EXPECT_EQ(group->GetSavedCount(), 0u);
  // A plain state leaves the cache's saved value alone.
  const uint32_t savedZ = cache.GetSavedRenderState(D3DRS_ZENABLE);
  group->ApplyStates();
  EXPECT_EQ(cache.GetRenderState(D3DRS_ZENABLE), 0u);
  EXPECT_EQ(cache.GetSavedRenderState(D3DRS_ZENABLE), savedZ);

  // A saved state already current is not sent, and nothing comes back.
  NiD3DStateGroup* same = NiD3DStateGroup::GetFreeGroup();
  // The value asked for is the one already current, so neither applying nor restoring has a
  // difference to send, and the counter must stand still through both.
  same->SetState(D3DRS_LIGHTING, cache.GetRenderState(D3DRS_LIGHTING), true);
  const uint64_t sets = Calls("SetRenderState");
  same->ApplyStates();
  same->RestoreStates();
  EXPECT_EQ(Calls("SetRenderState"), sets);

  // Numbers from 256 are refused; a removed state goes back to the entry pool.
  EXPECT_FALSE(group->SetState(256, 1, false));
  EXPECT_FALSE(group->GetState(256, value, save));
  // Taken while the group still holds its one entry, so removing that state must raise the free
  // count by exactly one.
  const uint32_t freeEntries = NiD3DStateGroup::GetFreeEntryCount();
  group->RemoveState(D3DRS_ZENABLE);
  EXPECT_EQ(group->GetStateCount(), 0u);
  EXPECT_EQ(NiD3DStateGroup::GetFreeEntryCount(), freeEntries + 1);
  NiD3DStateGroup::ReleaseGroup(group);
  NiD3DStateGroup::ReleaseGroup(same);
  // Releasing null is allowed and must not change the counts checked next.
  NiD3DStateGroup::ReleaseGroup(nullptr);
  // With both groups released, all the entries and groups the pools made for this test are free
  // again.
  EXPECT_EQ(NiD3DStateGroup::GetFreeEntryCount(), 16u);
  EXPECT_EQ(NiD3DStateGroup::GetFreeGroupCount(), 8u);
}

// ---- stages ---------------------------------------------------------------------------------

TEST_F(PassTest, BlocksKeepStatesInOneHalfAndIgnoreNumbersPastTheirTables) {
  NiD3DStage* stage = NiD3DStage::CreateStage();
  stage->SetStage(2);
  NiD3DStageStateBlock& block = stage->GetStateBlock();
  // Until the block names a coordinate index, the stage answers with its own index, here 2.
  EXPECT_EQ(stage->GetTexCoordIndex(), 2u);
  block.SetStageState(D3DTSS_TEXCOORDINDEX, 1, false);
  // The saved value replaces the plain one set just before, so the block still counts a single
  // entry. Setting it plain again below moves it back.
  block.SetStageState(D3DTSS_TEXCOORDINDEX, 3, true);
  EXPECT_EQ(stage->GetTexCoordIndex(), 3u);
  EXPECT_TRUE(stage->IsTexCoordIndexSaved());
  EXPECT_EQ(block.GetStageStateCount(), 1u);
  block.SetStageState(D3DTSS_TEXCOORDINDEX, 1, false);
  EXPECT_FALSE(stage->IsTexCoordIndexSaved());
  // These setters return nothing, so the counts below are what show that the two numbers past the
  // tables were dropped.
  block.SetStageState(33, 1, false);
  block.SetSamplerState(14, 1, false, false);
  block.SetSamplerState(NiDX9RenderStateCache::NISAMP_ADDRESSU, 3, true, true);
  EXPECT_EQ(block.GetStageStateCount(), 1u);
  EXPECT_EQ(block.GetSamplerStateCount(), 1u);
  EXPECT_EQ(block.GetUseMapValueCount(), 1u);
  uint32_t value = 0;
  bool save = false;
  bool useMap = false;
  EXPECT_FALSE(block.GetStageState(33, value, save));
  ASSERT_TRUE(block.GetSamplerState(NiDX9RenderStateCache::NISAMP_ADDRESSU, value, save, useMap));
  EXPECT_EQ(value, 3u);
  EXPECT_TRUE(save && useMap);
  stage->ReleaseStage();
  // Back from the pool, cleared.
  NiD3DStage* again = NiD3DStage::CreateStage();
  EXPECT_EQ(again->GetStateBlock().GetStageStateCount() + again->GetStateBlock().GetSamplerStateCount(), 0u);
  again->ReleaseStage();
}

TEST_F(PassTest, ClampAndFilterModesComeFromTheTablesWithFallbacks) {
  struct Case {
    // The first two numbers go into the stage; the other five are expected in its sampler states.
    // No device is attached, as the modes are translated when they are set, not when the stage
    // applies.
    uint32_t clamp, filter;
    uint32_t u, v, mag, min, mip;
  };
  const Case cases[] = {
      {0, 0, D3DTADDRESS_CLAMP, D3DTADDRESS_CLAMP, D3DTEXF_POINT, D3DTEXF_POINT, D3DTEXF_NONE},
      {1, 1, D3DTADDRESS_CLAMP, D3DTADDRESS_WRAP, D3DTEXF_LINEAR, D3DTEXF_LINEAR, D3DTEXF_NONE},
      {2, 2, D3DTADDRESS_WRAP, D3DTADDRESS_CLAMP, D3DTEXF_LINEAR, D3DTEXF_LINEAR, D3DTEXF_LINEAR},
      {3, 3, D3DTADDRESS_WRAP, D3DTADDRESS_WRAP, D3DTEXF_POINT, D3DTEXF_POINT, D3DTEXF_POINT},
      {3, 4, D3DTADDRESS_WRAP, D3DTADDRESS_WRAP, D3DTEXF_POINT, D3DTEXF_POINT, D3DTEXF_LINEAR},
      {3, 5, D3DTADDRESS_WRAP, D3DTADDRESS_WRAP, D3DTEXF_LINEAR, D3DTEXF_LINEAR, D3DTEXF_POINT},
      // Past the tables: clamp 3 and filter 2.
      {4, 6, D3DTADDRESS_WRAP, D3DTADDRESS_WRAP, D3DTEXF_LINEAR, D3DTEXF_LINEAR, D3DTEXF_LINEAR},
      {0xFFFFFFFF, 0xFFFFFFFF, D3DTADDRESS_WRAP, D3DTADDRESS_WRAP, D3DTEXF_LINEAR, D3DTEXF_LINEAR, D3DTEXF_LINEAR},
  };
  for (const Case& c : cases) {
    NiD3DStage* stage = NiD3DStage::CreateStage();
    stage->SetClampMode(c.clamp);
    stage->SetFilterMode(c.filter);
    const NiD3DStageStateBlock& block = stage->GetStateBlock();
    // The outputs start at values the checks reject, so a call that reports success without
    // filling them is noticed. Modes must be stored as plain states that take no value from a map.
    auto sampler = [&](uint32_t code) {
      uint32_t value = 0xDEAD;
      bool save = true, useMap = true;
      EXPECT_TRUE(block.GetSamplerState(code, value, save, useMap));
      EXPECT_FALSE(save || useMap);
      return value;
    };
    EXPECT_EQ(sampler(NiDX9RenderStateCache::NISAMP_ADDRESSU), c.u) << c.clamp;
    EXPECT_EQ(sampler(NiDX9RenderStateCache::NISAMP_ADDRESSV), c.v) << c.clamp;
    EXPECT_EQ(sampler(NiDX9RenderStateCache::NISAMP_MAGFILTER), c.mag) << c.filter;
    EXPECT_EQ(sampler(NiDX9RenderStateCache::NISAMP_MINFILTER), c.min) << c.filter;
    EXPECT_EQ(sampler(NiDX9RenderStateCache::NISAMP_MIPFILTER), c.mip) << c.filter;
    stage->ReleaseStage();
  }
}

TEST_F(PassTest, NonPowerOfTwoTexturesClampOnlyOnTheConditionalDevice) {
  struct Case {
    // The last two fields are results, not input: whether a mipmap chain comes out and whether
    // addressing is forced to clamp.
    const char* profile;
    uint32_t width;
    bool mipmapped;
    bool clamped;
  };
  // A mipmap chain is made for power-of-two sizes only.
  const Case cases[] = {
      {"nonpow2conditional", 100, false, true},
      {"nonpow2conditional", 128, true, false},
      {"sm3", 100, false, false},  // any size
      {"sm2", 100, false, false},  // power-of-two only: the 32 x 32 error image, not this treatment
  };
  for (const Case& c : cases) {
    NiDX9RenderStateCache& cache = Attach(c.profile);
    // Direct3D numbers the wrap states in two separate runs, 0 to 7 and 8 to 15. One state from
    // each run is set, so that clearing only one run would show.
    cache.SetRenderState(D3DRS_WRAP0, 1);
    cache.SetRenderState(D3DRS_WRAP9, 2);
    // Starts from a filter that uses mipmaps. A texture without a chain has to switch it to 0,
    // while one with a chain leaves it alone.
    cache.SetSamplerState(0, NiDX9RenderStateCache::NISAMP_MIPFILTER, D3DTEXF_LINEAR);
    // Width 128 gets height 60 + 4 = 64, both powers of two; width 100 keeps height 60. Mipmaps
    // are asked for in each case, and the size decides whether they are made.
    NiTexturePtr texture = SourceTexture(c.width, 60 + (c.width == 128 ? 4 : 0), true);
    NiD3DStage* stage = StageWith(texture);
    // Asks for wrapping, so that a clamp found on the device can only come from the treatment of
    // the texture size.
    stage->SetClampMode(NiTexturingProperty::WRAP_S_WRAP_T);
    EXPECT_TRUE(stage->ApplyStage());
    const pt::D3D9StateSnapshot s = State();
    const uint32_t address = c.clamped ? D3DTADDRESS_CLAMP : D3DTADDRESS_WRAP;
    EXPECT_EQ(s.samplerStates[0][D3DSAMP_ADDRESSU], address) << c.profile << " " << c.width;
    EXPECT_EQ(s.samplerStates[0][D3DSAMP_ADDRESSV], address) << c.profile << " " << c.width;
    EXPECT_EQ(s.renderStates[D3DRS_WRAP0], c.clamped ? 0u : uint32_t(1)) << c.profile;
    EXPECT_EQ(s.renderStates[D3DRS_WRAP9], c.clamped ? 0u : uint32_t(2)) << c.profile;
    EXPECT_EQ(s.samplerStates[0][D3DSAMP_MIPFILTER], c.mipmapped ? uint32_t(D3DTEXF_LINEAR) : 0u) << c.profile;
    EXPECT_EQ(s.textures[0], DeviceTextureId(texture));
    EXPECT_NE(s.textures[0], 0u);
    EXPECT_EQ(s.stageStates[0][D3DTSS_TEXCOORDINDEX], 0u);
    stage->ReleaseStage();
  }
}

// A stage applied again skips its block while the cache's states of its index are as it left
// them; any change there, to the block or to the index sends the block again.
TEST_F(PassTest, AStageSendsItsBlockAgainOnlyAfterItsStatesChanged) {
  NiDX9RenderStateCache& cache = Attach("sm3", 4, 8);
  NiTexturePtr texture = SourceTexture(64, 64);
  NiD3DStage* stage = StageWith(texture);
  stage->SetStageState(D3DTSS_COLOROP, D3DTOP_ADD);
  stage->SetSamplerState(NiDX9RenderStateCache::NISAMP_ADDRESSU, D3DTADDRESS_CLAMP);
  // Neither stage is given an index, so both apply at index 0 and overwrite each other's states.
  NiD3DStage* other = StageWith(texture);
  other->SetStageState(D3DTSS_COLOROP, D3DTOP_MODULATE);
  auto sent = [&] { return Calls("SetTextureStageState") + Calls("SetSamplerState"); };
  struct Case {
    const char* what;
    std::function<void()> change;
    uint32_t colorOp;
    bool resent;
  };
  // The cases run in order on the same stage and build on each other: once the block changes to
  // SUBTRACT, the later cases expect that operation too.
  const Case cases[] = {
      {"nothing", [] {}, D3DTOP_ADD, false},
      {"a stage state of another index", [&] { cache.SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_MODULATE); },
       D3DTOP_ADD, false},
      {"a stage state of the index", [&] { cache.SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE); },
       D3DTOP_ADD, true},
      {"a sampler state of the index",
       [&] { cache.SetSamplerState(0, NiDX9RenderStateCache::NISAMP_ADDRESSU, D3DTADDRESS_WRAP); }, D3DTOP_ADD, true},
      {"the coordinate index", [&] { cache.SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, 3); }, D3DTOP_ADD, true},
      {"the block", [&] { stage->SetStageState(D3DTSS_COLOROP, D3DTOP_SUBTRACT); }, D3DTOP_SUBTRACT, true},
      {"another stage at the index", [&] { other->ApplyStage(); }, D3DTOP_SUBTRACT, true},
      {"the defaults forced", [&] { cache.RestoreDefaults(); }, D3DTOP_SUBTRACT, true},
  };
  // The first apply sends the block and gives the cache a state to remember, so that the first
  // case can find nothing to do.
  stage->ApplyStage();
  for (const Case& c : cases) {
    c.change();
    // Counted after the change, so that calls made by the change itself, such as those of
    // RestoreDefaults, are not taken for the stage's own.
    const uint64_t before = sent();
    stage->ApplyStage();
    EXPECT_EQ(sent() != before, c.resent) << c.what;
    const pt::D3D9StateSnapshot s = State();
    // Checked in each case, also when nothing was sent: skipping the block is right only if the
    // device already holds its values.
    EXPECT_EQ(s.stageStates[0][D3DTSS_COLOROP], c.colorOp) << c.what;
    EXPECT_EQ(s.stageStates[0][D3DTSS_TEXCOORDINDEX], 0u) << c.what;
    EXPECT_EQ(s.samplerStates[0][D3DSAMP_ADDRESSU], uint32_t(D3DTADDRESS_CLAMP)) << c.what;
  }
  // Moved to another index, the block goes there.
  stage->SetStage(1);
  stage->ApplyStage();
  EXPECT_EQ(State().stageStates[1][D3DTSS_COLOROP], uint32_t(D3DTOP_SUBTRACT));
  EXPECT_EQ(State().stageStates[1][D3DTSS_TEXCOORDINDEX], 1u);
  other->ReleaseStage();
  stage->ReleaseStage();
}

// Row-major 4 x 4 from 16 values.
D3DMATRIX Matrix(std::initializer_list<float> values) {
  // Starts from zeros, so a shorter list leaves the rest at 0. More than 16 values would write
  // past the matrix.
  D3DMATRIX m{};
  std::copy(values.begin(), values.end(), &m.m[0][0]);
  return m;
}

TEST_F(PassTest, TextureMatricesOfEachKindFromTheCameraAndSharedTransformsByName) {
  Attach("sm3", 4, 8);
  // Camera: right (0, 0, 1), up (0, 1, 0), direction (1, 0, 0), at (10, 20, 30).
  const D3DMATRIX camera = Matrix({0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 10, 20, 30, 1});
  // The renderer gets the same camera that is passed to ComputeTextureMatrix below, so the direct
  // result and the one through a stage can be compared with one expected matrix.
  NiDX9RendererTestAccess::SetCameraWorld(Renderer(), camera);
  const D3DMATRIX input = Matrix({1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 9, 0, 0.5f, 0.25f, 0.125f, 1});
  // C x S for the upper 3 x 3: the rows of S picked by the camera's rows.
  const float upper[3][3] = {{7, 8, 9}, {4, 5, 6}, {1, 2, 3}};
  // C3 . columns of S plus S3: 10 (1,4,7) + 20 (2,5,8) + 30 (3,6,9) by column.
  const float world[3] = {10 * 1 + 20 * 4 + 30 * 7 + 0.5f, 10 * 2 + 20 * 5 + 30 * 8 + 0.25f,
                          10 * 3 + 20 * 6 + 30 * 9 + 0.125f};
  const float copied[3] = {0.5f, 0.25f, 0.125f};
  struct Case {
    uint32_t kind;
    bool set;
    const float* last;
  };
  // Kinds 1 and 2 move the translation by the camera position, while 3, 5 and 6 keep that of the
  // input. Kind 4 ignores the input, and 7 is unknown and reports failure.
  const Case cases[] = {{1, true, world}, {2, true, world}, {3, true, copied}, {5, true, copied},
                        {6, true, copied}, {4, true, nullptr}, {7, false, nullptr}};
  NiTexturePtr texture = SourceTexture(64, 64);
  for (const Case& c : cases) {
    D3DMATRIX out{};
    ASSERT_EQ(NiD3DStage::ComputeTextureMatrix(c.kind, input, camera, out), c.set) << c.kind;
    if (!c.set) continue;
    D3DMATRIX expected{};
    if (c.kind == 4) {
      // The first two columns hold half of the camera's right and up axes, and the last row adds
      // 0.5. A component from -1 to 1 thus lands in 0 to 1: 0.5 * -1 + 0.5 = 0.
      expected = Matrix({0, 0, 0, 0, 0, 0.5f, 0, 0, 0.5f, 0, 0, 0, 0.5f, 0.5f, 0, 0});
    } else {
      for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) expected.m[i][j] = upper[i][j];
      }
      // The fourth column is left at 0, also in the last row, although the input has a 1 there.
      for (int j = 0; j < 3; ++j) expected.m[3][j] = c.last[j];
    }
    EXPECT_EQ(std::memcmp(&out, &expected, sizeof out), 0) << c.kind;

    // Through a stage at index 1, computed from the stage's own matrix: the device's texture 1
    // transform.
    NiD3DStage* stage = StageWith(texture);
    stage->SetStage(1);
    stage->SetTextureMatrix(input);
    // The upper four bits of the source word say where the matrix comes from, and the low bits
    // give the kind of computation. A name matters only for a shared transform.
    stage->SetTextureTransformSource((NiD3DStage::TT_COMPUTED << 28) | c.kind, nullptr);
    stage->ApplyStage();
    EXPECT_EQ(std::memcmp(&State().transforms[D3DTS_TEXTURE1], &expected, sizeof expected), 0) << c.kind;
    stage->ReleaseStage();
  }

  // A shared transform by name, as it stands when the stage applies; unknown names give none.
  NiNamedTextureTransform* shared = NiNamedTextureTransform::Register(NiInternedString("WaterScroll"));
  ASSERT_NE(shared, nullptr);
  float scroll[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0.5f, 0.75f, 0, 1}};
  shared->SetMatrix(scroll);
  NiD3DStage* stage = StageWith(texture);
  stage->SetStage(2);
  stage->SetTextureTransformSource(NiD3DStage::TT_SHARED << 28, "WaterScroll");
  EXPECT_EQ(stage->GetSharedTransform(), shared);
  EXPECT_TRUE(stage->GetTextureTransformFlag());
  // Changed after the stage looked the transform up by name. The device getting 0.25 instead of
  // 0.5 shows that the stage refers to the shared object and does not copy its matrix.
  scroll[3][0] = 0.25f;
  shared->SetMatrix(scroll);
  stage->ApplyStage();
  EXPECT_EQ(State().transforms[D3DTS_TEXTURE2].m[3][0], 0.25f);
  EXPECT_EQ(State().transforms[D3DTS_TEXTURE2].m[3][1], 0.75f);
  // A failed lookup also drops the transform found before, so the stage does not go on using the
  // old one.
  stage->SetTextureTransformSource(NiD3DStage::TT_SHARED << 28, "NoSuchTransform");
  EXPECT_EQ(stage->GetSharedTransform(), nullptr);
  // The name is known, but the source is the stage's own matrix, so it is not looked up.
  stage->SetTextureTransformSource(NiD3DStage::TT_STAGE << 28, "WaterScroll");
  EXPECT_EQ(stage->GetSharedTransform(), nullptr);
  // Without the flag the stage only turns the transform off.
  stage->SetTextureTransformFlag(false);
  // Sets the flags on behind the stage's back, so that the 0 read from the device below is the
  // stage's doing and not the default.
  Renderer().GetRenderState()->SetTextureStageState(2, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2);
  stage->ApplyStage();
  EXPECT_EQ(State().stageStates[2][D3DTSS_TEXTURETRANSFORMFLAGS], 0u);
  stage->ReleaseStage();
}

TEST_F(PassTest, DisableStagesFromTurnsOffBlendStagesAndUnbindsTheOtherSamplers) {
  NiDX9RenderStateCache& cache = Attach("sm3", 4, 8);
  // Fills all 8 samplers and all 4 blend stages, so that each index from 2 on has something to
  // turn off and indices 0 and 1 have something to keep.
  for (uint32_t i = 0; i < 8; ++i) cache.SetTexture(i, texture_);
  for (uint32_t i = 0; i < 4; ++i) cache.SetTextureStageState(i, D3DTSS_COLOROP, D3DTOP_MODULATE);
  NiD3DStage::DisableStagesFrom(2);
  const pt::D3D9StateSnapshot s = State();
  for (uint32_t i = 0; i < 8; ++i) EXPECT_EQ(s.textures[i], i < 2 ? pt::D3D9ObjectId(texture_) : 0u) << i;
  for (uint32_t i = 0; i < 4; ++i) {
    EXPECT_EQ(s.stageStates[i][D3DTSS_COLOROP], i < 2 ? uint32_t(D3DTOP_MODULATE) : uint32_t(D3DTOP_DISABLE)) << i;
  }
  EXPECT_EQ(s.stageStates[3][D3DTSS_ALPHAOP], uint32_t(D3DTOP_DISABLE));
  EXPECT_EQ(s.stageStates[4][D3DTSS_COLOROP], uint32_t(D3DTOP_DISABLE));  // never touched: the default
  const uint64_t sets = Calls("SetTexture") + Calls("SetTextureStageState");
  // Everything from stage 2 on is already off, so the second call must not reach the device.
  NiD3DStage::DisableStagesFrom(2);
  EXPECT_EQ(Calls("SetTexture") + Calls("SetTextureStageState"), sets);
}

// The stages past a pass's are turned off through the cache once; applied again with nothing
// changed the pass sends nothing, and a stage turned on since (an operation, a texture
// transform, a texture) is turned off again.
TEST_F(PassTest, StagesPastThePassAreTurnedOffOnceUntilOneIsTurnedOn) {
  NiDX9RenderStateCache& cache = Attach("sm3", 4, 8);
  NiTexturePtr texture = SourceTexture(64, 64);
  NiD3DRenderPassPtr pass;
  NiD3DRenderPass::CreateNewPass(pass);
  NiD3DStage* stage = StageWith(texture);
  stage->SetStageState(D3DTSS_COLOROP, D3DTOP_MODULATE);
  pass->SetStage(0, stage);
  stage->ReleaseStage();
  // The pass holds only stage 0, so stages 1 to 7 are dirtied here with textures, and stage 1 with
  // an operation as well.
  for (uint32_t i = 1; i < 8; ++i) cache.SetTexture(i, texture_);
  cache.SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_MODULATE);
  const GeTransform world;
  const NiBoundSphere bound;
  auto apply = [&] { pass->ApplyPassStates(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, world, bound); };
  auto allOff = [&] {
    const pt::D3D9StateSnapshot s = State();
    for (uint32_t i = 1; i < 8; ++i) {
      EXPECT_EQ(s.textures[i], 0u) << i;
      // Textures are checked on all samplers, but operations and transform flags only below 4, the
      // number of blend stages set in Attach.
      if (i >= 4) continue;
      EXPECT_EQ(s.stageStates[i][D3DTSS_COLOROP], uint32_t(D3DTOP_DISABLE)) << i;
      EXPECT_EQ(s.stageStates[i][D3DTSS_ALPHAOP], uint32_t(D3DTOP_DISABLE)) << i;
      EXPECT_EQ(s.stageStates[i][D3DTSS_TEXTURETRANSFORMFLAGS], 0u) << i;
    }
  };
  apply();
  allOff();
  // The cache remembers the index from which on everything is off. The pass has one stage, so that
  // is 1, and the next apply can skip the range.
  EXPECT_EQ(cache.GetStagesOffFrom(), 1u);
  const uint64_t sets = Calls("SetTexture") + Calls("SetTextureStageState");
  apply();
  EXPECT_EQ(Calls("SetTexture") + Calls("SetTextureStageState"), sets);

  const std::function<void()> turnOn[] = {
      [&] { cache.SetTextureStageState(2, D3DTSS_COLOROP, D3DTOP_ADD); },
      [&] { cache.SetTextureStageState(3, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1); },
      [&] { cache.SetTextureStageState(1, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2); },
      [&] { cache.SetTexture(6, texture_); },
  };
  for (const auto& on : turnOn) {
    on();
    // Turning a stage on raises this index above 1, as stages past the pass can no longer be taken
    // as off. The next apply then clears them and brings it back to 1.
    EXPECT_GT(cache.GetStagesOffFrom(), 1u);
    apply();
    allOff();
    EXPECT_EQ(cache.GetStagesOffFrom(), 1u);
  }
  // Other stage states and turning stages off keep what the cache knows.
  cache.SetTextureStageState(2, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
  cache.SetTexture(6, nullptr);
  EXPECT_EQ(cache.GetStagesOffFrom(), 1u);
  // Forcing the defaults discards that knowledge, so the next pass has to turn its unused stages
  // off again.
  cache.RestoreDefaults();
  EXPECT_EQ(cache.GetStagesOffFrom(), NiDX9RenderStateCache::NO_STAGES_OFF);
}

TEST_F(PassTest, TwoThreadsTakeAndReturnStages) {
  NiTexturePtr texture = new SizedTexture(64, 64);
  auto work = [&] {
    // Each thread keeps its own list, so only the pool is shared. Together they can hold 10 stages
    // at once, more than a block of 8, so the pool may have to grow while both use it.
    std::vector<NiD3DStage*> held;
    for (int round = 0; round < 200; ++round) {
      for (int i = 0; i < 5; ++i) {
        NiD3DStage* stage = NiD3DStage::CreateStage();
        // Puts sampler states into the block, so that a stage returned without being cleared would
        // show in the last check.
        stage->SetClampMode(uint32_t(i));
        held.push_back(stage);
      }
      for (NiD3DStage* stage : held) stage->ReleaseStage();
      held.clear();
    }
  };
  std::thread a(work);
  std::thread b(work);
  // The counts mean something only after both threads have finished.
  a.join();
  b.join();
  // Everything made is free again.
  EXPECT_EQ(NiD3DStage::GetFreeStageCount() % 8, 0u);
  NiD3DStage* stage = NiD3DStage::CreateStage();
  EXPECT_EQ(stage->GetStateBlock().GetSamplerStateCount(), 0u);
  stage->ReleaseStage();
}

}  // namespace
