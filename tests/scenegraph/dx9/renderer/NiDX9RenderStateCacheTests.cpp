/*
 * Drives a render state cache and its shader constant store on a test Direct3D 9 device that
 * counts calls and records state. The fixture builds the cache in a fixed order: caps first, then
 * the device, then the stage counts, then the cache. Most tests take a call count, use the cache,
 * and compare both the count and the device's recorded state with the cache's own view, so a
 * skipped call and a wrong value both show up. Stage counts and current pointers are static in the
 * cache class, so tests put them back when done. The later tests cover the constant store, which
 * collects register writes and sends them on Commit.
 */
#include <bit>
#include <functional>
#include <string>
#include <vector>

#include "scenegraph/core/render/NiSimpleProperties.h"
#include "scenegraph/core/scene/NiProperty.h"
#include "scenegraph/dx9/renderer/NiDX9ShaderConstantStore.h"
#include "tests/scenegraph/dx9/renderer/DX9RendererFixture.h"

using dx9test::DX9Test;
namespace pt = platform::test;

namespace {

// Direct3D 9 takes float render states as the float's bit pattern in a DWORD, so expected values
// need the same form: 64.0f becomes 0x42800000, not 64.
constexpr uint32_t Bits(float f) { return std::bit_cast<uint32_t>(f); }

// Builds no device in SetUp: a test calls Cache() itself, so it can change the profile, the caps
// or the behaviour flags first.
class StateCacheTest : public DX9Test {
protected:
  // A cache over a new device with table fog; the stages and samplers of its caps.
  NiDX9RenderStateCache& Cache(DWORD behavior = D3DCREATE_HARDWARE_VERTEXPROCESSING) {
    // Has to come before the device is created, since the caps are read back from that device
    // below. The fog rows further down expect table fog.
    pt::EditD3D9Caps([](D3DCAPS9& c) { c.RasterCaps |= D3DPRASTERCAPS_FOGTABLE | D3DPRASTERCAPS_WFOG; });
    NiDX9Renderer& r = RendererWithDevice(behavior);
    D3DCAPS9 caps{};
    EXPECT_EQ(r.GetD3DDevice()->GetDeviceCaps(&caps), D3D_OK);
    stages_ = caps.MaxTextureBlendStages;
    // Pixel shader 2.0 and up gets 16 samplers; below that there are as many samplers as blend
    // stages. The counts are static and are set before the cache is built.
    NiDX9RenderStateCache::SetStageCounts(stages_, caps.PixelShaderVersion >= D3DPS_VERSION(2, 0) ? 16 : stages_);
    cache_ = NiDX9RendererTestAccess::MakeRenderState(r, true);
    // EXPECT and not ASSERT, because googletest's ASSERT macros return without a value and this
    // function returns a reference.
    EXPECT_NE(cache_, nullptr);
    return *cache_;
  }
  IDirect3DDevice9* Device() { return Renderer().GetD3DDevice(); }
  // Counts are running totals, so tests take one before the action and compare the difference.
  uint64_t Calls(const char* method) { return pt::D3D9CallCount(std::string("IDirect3DDevice9::") + method); }
  // Reads the device's record and not the cache's, so a value that was cached but not sent is
  // noticed.
  uint32_t DeviceRenderState(uint32_t state) { return pt::D3D9State(Device()).renderStates[state]; }

  void TearDown() override {
    // The pointer is dropped before the base class tears down, and the static stage counts go back
    // to 0 so that the next test doesn't inherit this device's numbers.
    cache_ = nullptr;
    NiDX9RenderStateCache::SetStageCounts(0, 0);
    DX9Test::TearDown();
  }

  // Raw pointer that the fixture clears but does not delete.
  NiDX9RenderStateCache* cache_ = nullptr;
  uint32_t stages_ = 0;
};

// Each setter runs twice with the same value on a fresh cache, without RestoreDefaults. The count
// must rise by exactly one: the first set may not be mistaken for a repeat, and the second may not
// go out.
TEST_F(StateCacheTest, FirstSetOfEveryKindReachesTheDeviceARepeatDoesNot) {
  NiDX9RenderStateCache& c = Cache();
  struct Kind {
    // Doubles as the device method whose calls are counted and as the label of a failure.
    const char* method;
    std::function<void()> set;
  };
  const Kind kinds[] = {
      {"SetRenderState", [&] { c.SetRenderState(D3DRS_LIGHTING, 0); }},
      {"SetTextureStageState", [&] { c.SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_ADD); }},
      {"SetSamplerState", [&] { c.SetSamplerState(2, NiDX9RenderStateCache::NISAMP_MIPFILTER, D3DTEXF_LINEAR); }},
      {"SetFVF", [&] { c.SetFVF(D3DFVF_XYZ); }},
  };
  for (const Kind& k : kinds) {
    const uint64_t before = Calls(k.method);
    k.set();
    k.set();
    EXPECT_EQ(Calls(k.method), before + 1) << k.method;
  }
  EXPECT_EQ(DeviceRenderState(D3DRS_LIGHTING), 0u);
  // The cache was given the engine's code and the device is asked under the Direct3D number, so
  // this also checks the translation between the two.
  EXPECT_EQ(pt::D3D9State(Device()).samplerStates[2][D3DSAMP_MIPFILTER], uint32_t(D3DTEXF_LINEAR));
  // The engine's sampler codes are the Direct3D numbers less one, 13 being 0.
  EXPECT_EQ(NiDX9RenderStateCache::GetD3DSamplerState(NiDX9RenderStateCache::NISAMP_ADDRESSU), 1u);
  // Code 12 gives 13, the last entry; 14 on the next line is past the table and gives 0.
  EXPECT_EQ(NiDX9RenderStateCache::GetD3DSamplerState(NiDX9RenderStateCache::NISAMP_DMAPOFFSET), 13u);
  EXPECT_EQ(NiDX9RenderStateCache::GetD3DSamplerState(14), 0u);
  // A declaration after an FVF code, then the same code again: both reach the device.
  const uint64_t fvf = Calls("SetFVF");
  // A declaration and an FVF code replace each other on the device, so the cache may not treat the
  // old code as still current. Three calls follow the count but only one SetFVF may result: code 0
  // adds none to the one for XYZ.
  c.SetDeclaration(nullptr);
  c.SetFVF(D3DFVF_XYZ);
  c.SetFVF(0);
  EXPECT_EQ(Calls("SetFVF"), fvf + 1);
  EXPECT_TRUE(pt::D3D9ValidationLog().empty());
}

// Most arguments are the first number past a table: 256 render states, 16 stages, 33 stage states,
// 14 sampler states. 0xFFFFFFFF covers the far end of the range.
TEST_F(StateCacheTest, NumbersPastTheTablesAreIgnored) {
  NiDX9RenderStateCache& c = Cache();
  // A copy of the counts of every method, so the comparison at the end shows that no device call
  // of any kind got through.
  const auto calls = pt::D3D9CallCounts();
  EXPECT_EQ(c.SetRenderState(256, 1), D3DERR_INVALIDCALL);
  EXPECT_EQ(c.SetRenderState(0xFFFFFFFFu, 1), D3DERR_INVALIDCALL);
  EXPECT_EQ(c.SetTextureStageState(16, D3DTSS_COLOROP, 1), D3DERR_INVALIDCALL);
  EXPECT_EQ(c.SetTextureStageState(0, 33, 1), D3DERR_INVALIDCALL);
  EXPECT_EQ(c.SetSamplerState(16, 0, 1), D3DERR_INVALIDCALL);
  EXPECT_EQ(c.SetSamplerState(0, 14, 1), D3DERR_INVALIDCALL);
  EXPECT_EQ(c.SetTexture(16, nullptr), D3DERR_INVALIDCALL);
  EXPECT_EQ(c.GetRenderState(300), NiDX9RenderStateCache::UNSET);
  EXPECT_EQ(pt::D3D9CallCounts(), calls);
}

// Two passes in a row must send the same number of calls. If the second were filtered against
// cached values, its counts would drop, and a device that had lost its state would not be brought
// back.
TEST_F(StateCacheTest, RestoreDefaultsForcesTheWholeTablesEveryTime) {
  NiDX9RenderStateCache& c = Cache();
  // The loop over the stages expects stage 0 to differ from the rest, which needs at least two
  // stages.
  ASSERT_GT(stages_, 1u);
  uint64_t sent[2] = {};
  for (uint64_t& n : sent) {
    const uint64_t states = Calls("SetRenderState");
    const uint64_t stageStates = Calls("SetTextureStageState");
    const uint64_t samplers = Calls("SetSamplerState");
    c.RestoreDefaults();
    n = Calls("SetRenderState") - states;
    // 17 states per stage and 13 per sampler: with 8 stages that makes 136 calls, with 16 samplers
    // 208.
    EXPECT_EQ(Calls("SetTextureStageState") - stageStates, 17u * stages_);
    EXPECT_EQ(Calls("SetSamplerState") - samplers, 13u * NiDX9RenderStateCache::GetNumSamplers());
  }
  // A lower bound only, because the states that go through the cached setter add to the forced
  // ones.
  EXPECT_GE(sent[0], 103u);
  EXPECT_EQ(sent[0], sent[1]);

  const auto state = pt::D3D9State(Device());
  for (uint32_t stage = 0; stage < stages_; ++stage) {
    // Only stage 0 does any work; the others are disabled, and each stage reads the texture
    // coordinate set of its own number.
    const uint32_t colour = stage == 0 ? D3DTOP_MODULATE : D3DTOP_DISABLE;
    const uint32_t alpha = stage == 0 ? D3DTOP_SELECTARG1 : D3DTOP_DISABLE;
    EXPECT_EQ(c.GetTextureStageState(stage, D3DTSS_COLOROP), colour) << stage;
    EXPECT_EQ(c.GetTextureStageState(stage, D3DTSS_ALPHAOP), alpha) << stage;
    EXPECT_EQ(c.GetTextureStageState(stage, D3DTSS_TEXCOORDINDEX), stage);
    EXPECT_EQ(state.stageStates[stage][D3DTSS_COLOROP], colour);
    EXPECT_EQ(state.stageStates[stage][D3DTSS_TEXCOORDINDEX], stage);
  }
  EXPECT_EQ(state.samplerStates[0][D3DSAMP_DMAPOFFSET], 256u);
  // Forced states save what they send; the fixed-function states that follow go through the
  // cached setter and leave their saved half alone.
  for (uint32_t s : {D3DRS_LIGHTING, D3DRS_STENCILMASK, D3DRS_POINTSIZE_MAX, D3DRS_BLENDOPALPHA}) {
    EXPECT_EQ(c.GetSavedRenderState(s), c.GetRenderState(s)) << s;
    EXPECT_EQ(state.renderStates[s], c.GetRenderState(s)) << s;
  }
  EXPECT_EQ(c.GetRenderState(D3DRS_POINTSIZE_MAX), Bits(64.0f));
  // Shows the two halves apart: the forced pass saved CCW, then the cached setter changed the
  // current value to CW and left the saved one.
  EXPECT_EQ(c.GetRenderState(D3DRS_CULLMODE), uint32_t(D3DCULL_CW));
  EXPECT_EQ(c.GetSavedRenderState(D3DRS_CULLMODE), uint32_t(D3DCULL_CCW));
  EXPECT_EQ(c.GetRenderState(D3DRS_ZENABLE), 1u);
  EXPECT_EQ(c.GetRenderState(D3DRS_FOGTABLEMODE), uint32_t(D3DFOG_LINEAR));
  EXPECT_TRUE(pt::D3D9ValidationLog().empty());
}

// Properties of one row, applied over the defaults.
struct Props {
  // Every row gets new property objects, so a setting made by one row cannot reach the next.
  NiAlphaPropertyPtr alpha = new NiAlphaProperty;
  NiZBufferPropertyPtr depth = new NiZBufferProperty;
  NiStencilPropertyPtr stencil = new NiStencilProperty;
  NiFogPropertyPtr fog = new NiFogProperty;
};

struct Row {
  const char* name;
  // Takes the cache as well, since cull flip and the maximum fog value are set on the cache and
  // not on a property.
  std::function<void(Props&, NiDX9RenderStateCache&)> setup;
  // Only the states listed here are checked; a row says nothing about the others.
  std::vector<std::pair<uint32_t, uint32_t>> expected;  // device render states after the update
};

// Each row changes a few properties, runs one UpdateRenderStates and compares the resulting states
// on the device and in the cache.
TEST_F(StateCacheTest, PropertiesBecomeStates) {
  NiDX9RenderStateCache& c = Cache();
  // The camera runs from 1 to 101, so a fog depth of 0.5 covers 0.5 x 100 = 50 units and the
  // density is 1/50. Values are compared bit for bit, so it is computed by the same division and
  // not written as 0.02.
  const float density = 1.0f / 50.0f;
  const Row rows[] = {
      {"blend on",
       [](Props& p, auto&) {
         p.alpha->SetAlphaBlending(true);
         p.alpha->SetSrcBlendMode(NiAlphaProperty::ALPHA_DESTCOLOR);
         p.alpha->SetDestBlendMode(NiAlphaProperty::ALPHA_SRCALPHASAT);
       },
       {{D3DRS_ALPHABLENDENABLE, 1}, {D3DRS_SRCBLEND, D3DBLEND_DESTCOLOR}, {D3DRS_DESTBLEND, D3DBLEND_SRCALPHASAT}}},
      {"blend codes past the table",
       [](Props& p, auto&) {
         // Unknown codes fall back to ONE for the source and ZERO for the destination, which
         // amounts to plain overwriting.
         p.alpha->SetAlphaBlending(true);
         p.alpha->SetSrcBlendMode(12);
         p.alpha->SetDestBlendMode(15);
       },
       {{D3DRS_SRCBLEND, D3DBLEND_ONE}, {D3DRS_DESTBLEND, D3DBLEND_ZERO}}},
      {"blend off keeps the functions",
       [](Props& p, auto&) { p.alpha->SetAlphaBlending(false); },
       {{D3DRS_ALPHABLENDENABLE, 0}, {D3DRS_SRCBLEND, D3DBLEND_SRCALPHA}, {D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA}}},
      {"test on",
       [](Props& p, auto&) {
         p.alpha->SetAlphaTesting(true);
         p.alpha->SetTestMode(NiAlphaProperty::TEST_GREATER);
         p.alpha->SetTestRef(128);
       },
       {{D3DRS_ALPHATESTENABLE, 1}, {D3DRS_ALPHAFUNC, D3DCMP_GREATER}, {D3DRS_ALPHAREF, 128}}},
      {"depth test and write",
       [](Props& p, auto&) { p.depth->SetTestFunction(NiZBufferProperty::TEST_LESSEQUAL); },
       {{D3DRS_ZENABLE, 1}, {D3DRS_ZFUNC, D3DCMP_LESSEQUAL}, {D3DRS_ZWRITEENABLE, 1}}},
      {"depth test code past the table",
       [](Props& p, auto&) { p.depth->SetTestFunction(11); },
       {{D3DRS_ZENABLE, 1}, {D3DRS_ZFUNC, D3DCMP_ALWAYS}}},
      {"write-only depth",
       [](Props& p, auto&) {
         // Direct3D 9 writes no depth while ZENABLE is off. To write without testing, depth stays
         // enabled and the function becomes ALWAYS, overriding the TEST_LESS set here.
         p.depth->SetZBufferTest(false);
         p.depth->SetTestFunction(NiZBufferProperty::TEST_LESS);
       },
       {{D3DRS_ZENABLE, 1}, {D3DRS_ZFUNC, D3DCMP_ALWAYS}, {D3DRS_ZWRITEENABLE, 1}}},
      {"depth off",
       [](Props& p, auto&) {
         // With neither test nor write wanted, ZENABLE itself can go off.
         p.depth->SetZBufferTest(false);
         p.depth->SetZBufferWrite(false);
       },
       {{D3DRS_ZENABLE, 0}, {D3DRS_ZWRITEENABLE, 0}}},
      {"stencil on",
       [](Props& p, auto&) {
         p.stencil->SetStencilOn(true);
         p.stencil->SetStencilFunction(NiStencilProperty::TEST_EQUAL);
         // An action code without a match becomes KEEP, so the stencil buffer is left as it is on
         // failure.
         p.stencil->SetStencilFailAction(7);
         p.stencil->SetStencilPassZFailAction(NiStencilProperty::ACTION_REPLACE);
         p.stencil->SetStencilPassAction(NiStencilProperty::ACTION_INVERT);
         p.stencil->SetStencilReference(3);
         p.stencil->SetStencilMask(0xF0);
       },
       {{D3DRS_STENCILENABLE, 1}, {D3DRS_STENCILFUNC, D3DCMP_EQUAL}, {D3DRS_STENCILREF, 3},
        {D3DRS_STENCILMASK, 0xF0}, {D3DRS_STENCILFAIL, D3DSTENCILOP_KEEP}, {D3DRS_STENCILZFAIL, D3DSTENCILOP_REPLACE},
        {D3DRS_STENCILPASS, D3DSTENCILOP_INVERT}}},
      {"stencil test code past the table",
       [](Props& p, auto&) {
         p.stencil->SetStencilOn(true);
         p.stencil->SetStencilFunction(12);
       },
       {{D3DRS_STENCILFUNC, D3DCMP_ALWAYS}}},
      {"draw both, flipped",
       [](Props& p, NiDX9RenderStateCache& cache) {
         // With no culling there is no winding to swap, so the flip has no effect; the next row
         // gives the same result without it.
         p.stencil->SetDrawMode(NiStencilProperty::DRAW_BOTH);
         cache.SetCullFlip(true);
       },
       {{D3DRS_CULLMODE, D3DCULL_NONE}}},
      {"draw both", [](Props& p, auto&) { p.stencil->SetDrawMode(NiStencilProperty::DRAW_BOTH); },
       {{D3DRS_CULLMODE, D3DCULL_NONE}}},
      {"draw clockwise, flipped",
       [](Props& p, NiDX9RenderStateCache& cache) {
         // Drawing clockwise faces under a flip ends in D3DCULL_CW: the clockwise faces are the
         // ones dropped.
         p.stencil->SetDrawMode(NiStencilProperty::DRAW_CW);
         cache.SetCullFlip(true);
       },
       {{D3DRS_CULLMODE, D3DCULL_CW}}},
      {"fog by depth",
       [](Props& p, auto&) {
         // Fog starts at 101 - 50 = 51 and ends at the far plane, 101. The colour's green is 0.5 x
         // 255 = 127.5, cut to 0x7F. Table fog does the work, so vertex fog is off.
         p.fog->SetFog(true);
         p.fog->SetDepth(0.5f);
         p.fog->SetFogColor(NiColor(1.0f, 0.5f, 0.0f));
       },
       {{D3DRS_FOGENABLE, 1}, {D3DRS_FOGDENSITY, Bits(density)}, {D3DRS_FOGSTART, Bits(51.0f)},
        {D3DRS_FOGEND, Bits(101.0f)}, {D3DRS_FOGTABLEMODE, D3DFOG_LINEAR}, {D3DRS_FOGVERTEXMODE, D3DFOG_NONE},
        {D3DRS_RANGEFOGENABLE, 0}, {D3DRS_FOGCOLOR, 0xFFFF7F00u}}},
      {"fog by range, end factor",
       [](Props& p, NiDX9RenderStateCache& cache) {
         // Range fog is computed per vertex in Direct3D 9, so the table mode goes to NONE and the
         // vertex mode to LINEAR. Halving the maximum fog value moves the end from 101 to 151,
         // twice as far from a start of 51.
         p.fog->SetFog(true);
         p.fog->SetDepth(0.5f);
         p.fog->SetFogFunction(1);
         cache.SetMaxFogValue(0.5f);
       },
       {{D3DRS_FOGENABLE, 1}, {D3DRS_FOGEND, Bits(151.0f)}, {D3DRS_FOGTABLEMODE, D3DFOG_NONE},
        {D3DRS_FOGVERTEXMODE, D3DFOG_LINEAR}, {D3DRS_RANGEFOGENABLE, 1}}},
      {"fog function 2",
       [](Props& p, auto&) {
         // Functions 2 and 3 leave fog disabled even though the property switches it on.
         p.fog->SetFog(true);
         p.fog->SetFogFunction(2);
       },
       {{D3DRS_FOGENABLE, 0}}},
      {"fog function 3",
       [](Props& p, auto&) {
         p.fog->SetFog(true);
         p.fog->SetFogFunction(3);
       },
       {{D3DRS_FOGENABLE, 0}}},
      {"fog depth 0",
       [](Props& p, auto&) {
         // A depth of 0 would divide by zero in the density; it is given as 0 instead, and the
         // start falls on the far plane, 101 - 0 = 101.
         p.fog->SetFog(true);
         p.fog->SetDepth(0.0f);
       },
       {{D3DRS_FOGENABLE, 1}, {D3DRS_FOGDENSITY, Bits(0.0f)}, {D3DRS_FOGSTART, Bits(101.0f)}}},
      {"fog colour out of range",
       [](Props& p, auto&) {
         // Green is -2 x 255 = -510, whose low byte is -510 + 512 = 2; blue is 510, whose low byte
         // is 510 - 256 = 254, or 0xFE.
         p.fog->SetFog(true);
         p.fog->SetFogColor(NiColor(1e30f, -2.0f, 2.0f));
       },
       {{D3DRS_FOGCOLOR, 0xFFFF02FEu}}},  // saturated red; low bytes of -510 and 510
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // The rows share one cache, so each starts from the defaults. Cull flip and maximum fog value
    // are put back by hand because earlier rows change them.
    c.RestoreDefaults();
    c.SetCullFlip(false);
    c.SetMaxFogValue(1.0f);
    // Near 1 and far 101 give a range of 100, which keeps the expected fog distances whole
    // numbers.
    c.SetCameraNearAndFar(1.0f, 101.0f);
    Props p;
    row.setup(p, c);
    NiPropertyStatePtr state = new NiPropertyState;
    // The casts give the list's elements one common type, which the braces need to form a list.
    for (NiProperty* property : {(NiProperty*)p.alpha.Get(), (NiProperty*)p.depth.Get(), (NiProperty*)p.stencil.Get(),
                                 (NiProperty*)p.fog.Get()}) {
      state->SetProperty(property);
    }
    c.UpdateRenderStates(state);
    for (const auto& [s, value] : row.expected) {
      EXPECT_EQ(DeviceRenderState(s), value) << "state " << s;
      EXPECT_EQ(c.GetRenderState(s), value) << "state " << s;
    }
  }
  // An empty state leaves everything as it is.
  NiPropertyStatePtr empty = new NiPropertyState;
  // Clear removes the properties, so the update finds nothing to translate. A null state must be
  // accepted in the same way.
  empty->Clear();
  const uint64_t before = Calls("SetRenderState");
  c.UpdateRenderStates(empty);
  c.UpdateRenderStates(nullptr);
  EXPECT_EQ(Calls("SetRenderState"), before);
  EXPECT_TRUE(pt::D3D9ValidationLog().empty());
}

// A scaled world matrix also scales the normals, and lighting needs them at unit length. The
// bounds 0.99 and 1.01 still count as unit scale, 0.989 and 1.011 do not, and the force flag wins
// at any scale tried here.
TEST_F(StateCacheTest, NormalizeNormalsOutsideAUnitScaleOrWhenForced) {
  NiDX9RenderStateCache& c = Cache();
  c.RestoreDefaults();
  const struct {
    float scale;
    bool force;
    uint32_t expected;
  } rows[] = {{1.0f, false, 0}, {0.99f, false, 0}, {1.01f, false, 0}, {0.989f, false, 1},
              {1.011f, false, 1}, {1.0f, true, 1},  {0.99f, true, 1}};
  for (const auto& row : rows) {
    c.SetForceNormalizeNormals(row.force);
    c.UpdateNormalizeNormals(row.scale);
    EXPECT_EQ(DeviceRenderState(D3DRS_NORMALIZENORMALS), row.expected) << row.scale << " " << row.force;
  }
}

TEST_F(StateCacheTest, SoftwareVertexProcessingSwitchesOnlyMixedDevices) {
  {
    NiDX9RenderStateCache& c = Cache(D3DCREATE_HARDWARE_VERTEXPROCESSING);
    EXPECT_FALSE(c.GetSoftwareVertexProcessing());
    const uint64_t before = Calls("SetSoftwareVertexProcessing");
    // Direct3D 9 lets only a device made for mixed processing switch, so on a hardware device the
    // cache must neither make the call nor report software mode.
    c.SetSoftwareVertexProcessing(true);
    EXPECT_EQ(Calls("SetSoftwareVertexProcessing"), before);
    EXPECT_FALSE(c.GetSoftwareVertexProcessing());
  }
  // Drops the first renderer so that Cache() builds a new device with the other behaviour flag.
  // The block above ends the life of the reference to the old cache.
  renderer_ = nullptr;
  NiDX9RenderStateCache& c = Cache(D3DCREATE_MIXED_VERTEXPROCESSING);
  EXPECT_FALSE(c.GetSoftwareVertexProcessing());
  const uint64_t before = Calls("SetSoftwareVertexProcessing");
  const uint64_t shaders = Calls("SetVertexShader");
  c.SetSoftwareVertexProcessing(true);
  c.SetSoftwareVertexProcessing(true);
  // Two requests for the same mode make one device call.
  EXPECT_EQ(Calls("SetSoftwareVertexProcessing"), before + 1);
  EXPECT_TRUE(c.GetSoftwareVertexProcessing());
  EXPECT_TRUE(pt::D3D9State(Device()).softwareVertexProcessing);
  // The switch drops the device's vertex shader, current or not.
  EXPECT_EQ(Calls("SetVertexShader"), shaders + 1);
  EXPECT_EQ(c.GetVertexShader(), nullptr);
}

// Textures sit in stages 0 and 3, with a different one in stage 1. Clearing must reach both stages
// and leave the third alone.
TEST_F(StateCacheTest, ClearTextureUnbindsEveryStageHoldingIt) {
  NiDX9RenderStateCache& c = Cache();
  IDirect3DTexture9* tex = nullptr;
  IDirect3DTexture9* other = nullptr;
  ASSERT_EQ(Device()->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &tex, nullptr), D3D_OK);
  ASSERT_EQ(Device()->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &other, nullptr), D3D_OK);
  c.SetTexture(0, tex);
  c.SetTexture(3, tex);
  c.SetTexture(1, other);
  const uint64_t before = Calls("SetTexture");
  c.SetTexture(3, tex);
  EXPECT_EQ(Calls("SetTexture"), before);
  c.ClearTexture(tex);
  // One call for each stage that held the texture, none for the others.
  EXPECT_EQ(Calls("SetTexture"), before + 2);
  EXPECT_EQ(c.GetTexture(0), nullptr);
  EXPECT_EQ(c.GetTexture(3), nullptr);
  EXPECT_EQ(c.GetTexture(1), other);
  const auto state = pt::D3D9State(Device());
  EXPECT_EQ(state.textures[0], 0u);
  EXPECT_EQ(state.textures[3], 0u);
  EXPECT_EQ(state.textures[1], pt::D3D9ObjectId(other));
  // Unbound before the release, so neither the cache nor the device still refers to a texture the
  // test has given up.
  c.ClearTexture(other);
  tex->Release();
  other->Release();
}

TEST_F(StateCacheTest, MaterialGoesToTheDeviceOncePerRevision) {
  NiDX9RenderStateCache& c = Cache();
  c.RestoreDefaults();
  NiDX9MaterialCache& m = c.GetMaterialCache();
  // Flushes whatever RestoreDefaults left to send, so the count below belongs to the test's own
  // material.
  m.UpdateToDevice(Device());
  NiMaterialPropertyPtr material = new NiMaterialProperty;
  material->SetDiffuseColor(NiColor(0.25f, 0.5f, 0.75f));
  material->SetAlpha(0.5f);
  const uint64_t before = Calls("SetMaterial");
  // The second round brings the same unchanged material and must add no device call.
  for (int i = 0; i < 2; ++i) {
    m.SetMaterial(material);
    m.UpdateToDevice(Device());
  }
  EXPECT_EQ(Calls("SetMaterial"), before + 1);
  const D3DMATERIAL9 sent = pt::D3D9State(Device()).material;
  EXPECT_EQ(sent.Diffuse.g, 0.5f);
  // The property's alpha travels in the diffuse colour's alpha.
  EXPECT_EQ(sent.Diffuse.a, 0.5f);
  EXPECT_EQ(sent.Power, material->GetShineness());
  // The same object with a new value: comparing pointers alone would miss this change, so it has
  // to be sent again.
  material->SetShineness(20.0f);
  m.SetMaterial(material);
  m.UpdateToDevice(Device());
  EXPECT_EQ(Calls("SetMaterial"), before + 2);
  EXPECT_EQ(pt::D3D9State(Device()).material.Power, 20.0f);
  // Purged while current: the record goes, nothing is current.
  ASSERT_NE(material->GetRendererData(), nullptr);
  EXPECT_TRUE(Renderer().PurgeMaterial(material));
  EXPECT_EQ(material->GetRendererData(), nullptr);
  // A record left as current after the purge would be used by the next update although it is gone.
  EXPECT_EQ(m.GetCurrent(), nullptr);
}

TEST_F(StateCacheTest, CurrentPointersHoldTheDevice) {
  NiDX9RenderStateCache& c = Cache();
  NiDX9RenderStateCache::SetCurrent(&Renderer(), Device(), &c);
  EXPECT_EQ(NiDX9RenderStateCache::GetCurrent(), &c);
  EXPECT_EQ(NiDX9RenderStateCache::GetCurrentDevice(), Device());
  // These pointers are static and would outlive this test's renderer, so they are cleared before
  // it goes away.
  NiDX9RenderStateCache::SetCurrent(nullptr, nullptr, nullptr);
  EXPECT_EQ(NiDX9RenderStateCache::GetCurrentRenderer(), nullptr);
  EXPECT_EQ(NiDX9RenderStateCache::GetVertexBlend(0), uint32_t(D3DVBF_DISABLE));
  // The last bone's weight follows from the others, so 2 bones need 1 stored weight. 9 is more
  // than the device can blend and is held at 3 weights.
  EXPECT_EQ(NiDX9RenderStateCache::GetVertexBlend(2), uint32_t(D3DVBF_1WEIGHTS));
  EXPECT_EQ(NiDX9RenderStateCache::GetVertexBlend(9), uint32_t(D3DVBF_3WEIGHTS));
}

// ---- shader constant store

using Store = NiDX9ShaderConstantStore;

// Builds a new device for each shader model and checks how many registers of each type the store
// accepts.
TEST_F(StateCacheTest, ConstantCapacitiesFollowTheShaderModels) {
  const struct {
    const char* profile;
    uint32_t pixelFloats, pixelInts, pixelBools, vertexInts;
  } rows[] = {{"sm1", 8, 0, 0, 0}, {"sm2", 32, 16, 0, 16}, {"sm3", 224, 16, 16, 16}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.profile);
    // The old renderer and the system information go first, then the profile is chosen, and only
    // then does Cache() create a device, so each row sees its own caps.
    renderer_ = nullptr;
    NiDX9SystemInfo::Release();
    dx9test::AddDisplayFormats();
    // Stops here on failure, or the row would run against the wrong profile.
    ASSERT_TRUE(pt::UseD3D9Profile(row.profile));
    Store* store = Cache().GetShaderConstantStore();
    ASSERT_NE(store, nullptr);
    D3DCAPS9 caps{};
    Device()->GetDeviceCaps(&caps);
    EXPECT_EQ(store->GetCapacity(Store::VERTEX, Store::FLOAT_REGISTERS), caps.MaxVertexShaderConst);
    EXPECT_EQ(store->GetCapacity(Store::PIXEL, Store::FLOAT_REGISTERS), row.pixelFloats);
    EXPECT_EQ(store->GetCapacity(Store::PIXEL, Store::INT_REGISTERS), row.pixelInts);
    EXPECT_EQ(store->GetCapacity(Store::PIXEL, Store::BOOL_REGISTERS), row.pixelBools);
    EXPECT_EQ(store->GetCapacity(Store::VERTEX, Store::INT_REGISTERS), row.vertexInts);
    EXPECT_FALSE(store->GetSoftwareVertexConstants());
    // An untouched file has its low mark at the capacity and its high mark at 0. Low above high
    // means nothing to send, and the first write moves both marks whatever register it hits.
    EXPECT_EQ(store->GetDirtyLow(Store::PIXEL, Store::FLOAT_REGISTERS), row.pixelFloats);
    EXPECT_EQ(store->GetDirtyHigh(Store::PIXEL, Store::FLOAT_REGISTERS), 0u);
  }
}

// This profile has 8 pixel float registers, 0 to 7, and no integer or bool ones. A write is
// refused as a whole when any part of it falls outside.
TEST_F(StateCacheTest, PixelModelOneRefusesIntegersBoolsAndHighFloats) {
  ASSERT_TRUE(pt::UseD3D9Profile("sm1"));
  Store* store = Cache().GetShaderConstantStore();
  const float f[8 * 4] = {};
  const int32_t i[4] = {};
  const BOOL b[1] = {};
  EXPECT_FALSE(store->SetIntRegisters(Store::PIXEL, 0, i, 1));
  EXPECT_FALSE(store->SetBoolRegisters(Store::PIXEL, 0, b, 1));
  EXPECT_TRUE(store->SetFloatRegisters(Store::PIXEL, 7, f, 1));
  EXPECT_FALSE(store->SetFloatRegisters(Store::PIXEL, 8, f, 1));
  // Starts inside but ends past the file: 6 + 3 = 9, over 8.
  EXPECT_FALSE(store->SetFloatRegisters(Store::PIXEL, 6, f, 3));
  // In 32 bits 1 + 0xFFFFFFFF wraps round to 0, so a plain check of start plus count would let
  // this through and read far past the array.
  EXPECT_FALSE(store->SetFloatRegisters(Store::PIXEL, 1, f, 0xFFFFFFFFu));
  // KINDS is used as a kind one past the valid ones and must be refused before it indexes
  // anything.
  EXPECT_FALSE(store->SetFloatRegisters(Store::KINDS, 0, f, 1));
  EXPECT_TRUE(store->SetFloatRegisters(Store::PIXEL, 0, f, 8));
}

// Writes are gathered into one dirty range per register file, and Commit sends that range with a
// single call.
TEST_F(StateCacheTest, CommitSendsOneCallPerChangedFile) {
  Store* store = Cache().GetShaderConstantStore();
  float values[16 * 4];
  // Four floats make a register, so register n of this array holds 4n to 4n + 3.
  for (int n = 0; n < 64; ++n) values[n] = float(n);
  const uint64_t before = Calls("SetVertexShaderConstantF");
  // Nothing has been written yet, so nothing may be sent.
  store->Commit();
  EXPECT_EQ(Calls("SetVertexShaderConstantF"), before);
  EXPECT_EQ(pt::D3D9CallCount("IDirect3DDevice9::SetPixelShaderConstantF"), 0u);

  pt::D3D9LogCalls(true);
  // Earlier calls stay in the log; only those after this mark are compared.
  const size_t mark = pt::D3D9CallLog().size();
  ASSERT_TRUE(store->SetFloatRegisters(Store::VERTEX, 4, values, 2));
  // Registers 4-5 and 10-11 are joined into one range from 4 to 11, 8 registers. The gap 6-9 goes
  // out too, from the store's own copy.
  ASSERT_TRUE(store->SetFloatRegisters(Store::VERTEX, 10, values + 8, 2));
  const BOOL flags[2] = {TRUE, FALSE};
  // Bool registers hold one value each, not four, so two flags fill registers 3 and 4.
  ASSERT_TRUE(store->SetBoolRegisters(Store::PIXEL, 3, flags, 2));
  store->Commit();
  const std::vector<std::string> log = pt::D3D9CallLog();
  const std::vector<std::string> sent(log.begin() + long(mark), log.end());
  EXPECT_EQ(sent, (std::vector<std::string>{"IDirect3DDevice9::SetVertexShaderConstantF(4, 8)",
                                            "IDirect3DDevice9::SetPixelShaderConstantB(3, 2)"}));
  const auto state = pt::D3D9State(Device());
  EXPECT_EQ(state.vertexFloats[4 * 4], 0.0f);
  // Register 10 was filled from values + 8, so its second component is 9.
  EXPECT_EQ(state.vertexFloats[10 * 4 + 1], 9.0f);
  EXPECT_EQ(state.pixelBools[3], TRUE);
  // Written once, kept: a later subrange sends only itself.
  ASSERT_TRUE(store->SetFloatRegisters(Store::VERTEX, 5, values, 1));
  store->Commit();
  // The range starts afresh after each Commit; had it been kept, this would be (4, 8) again.
  EXPECT_EQ(pt::D3D9CallLog().back(), "IDirect3DDevice9::SetVertexShaderConstantF(5, 1)");
  EXPECT_TRUE(pt::D3D9ValidationLog().empty());
}

// When the hardware offers no vertex constants, the store still takes writes up to the software
// limit but holds them back while the device runs in hardware mode.
TEST_F(StateCacheTest, SoftwareOnlyVertexConstantsGoOutOnlyInSoftwareMode) {
  pt::EditD3D9Caps([](D3DCAPS9& c) {
    // No Cache() in this test, so the fog caps are set here together with the zero constant count.
    c.MaxVertexShaderConst = 0;
    c.RasterCaps |= D3DPRASTERCAPS_FOGTABLE | D3DPRASTERCAPS_WFOG;
  });
  NiDX9Renderer& r = RendererWithDevice(D3DCREATE_MIXED_VERTEXPROCESSING);
  D3DCAPS9 caps{};
  Device()->GetDeviceCaps(&caps);
  NiDX9RenderStateCache* c = NiDX9RendererTestAccess::MakeRenderState(r, true);
  Store* store = c->GetShaderConstantStore();
  // 8192 is Direct3D 9's number of float constants for software vertex processing.
  EXPECT_EQ(store->GetCapacity(Store::VERTEX, Store::FLOAT_REGISTERS), 8192u);
  EXPECT_TRUE(store->GetSoftwareVertexConstants());
  const float v[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  const uint64_t before = Calls("SetVertexShaderConstantF");
  // 8190 + 2 = 8192 just fits; starting one higher would need register 8192, which is past the
  // end.
  ASSERT_TRUE(store->SetFloatRegisters(Store::VERTEX, 8190, v, 2));
  EXPECT_FALSE(store->SetFloatRegisters(Store::VERTEX, 8191, v, 2));
  store->Commit();
  EXPECT_EQ(Calls("SetVertexShaderConstantF"), before);
  c->SetSoftwareVertexProcessing(true);
  // Written again after the switch, so the range is dirty for the second Commit whatever the first
  // one did with it.
  ASSERT_TRUE(store->SetFloatRegisters(Store::VERTEX, 8190, v, 2));
  store->Commit();
  EXPECT_EQ(Calls("SetVertexShaderConstantF"), before + 1);
  // Last component of the last register, 8191, which holds the second half of v.
  EXPECT_EQ(pt::D3D9State(Device()).vertexFloats[8191 * 4 + 3], 8.0f);
  EXPECT_TRUE(pt::D3D9ValidationLog().empty());
}

}  // namespace
