// The post-process chain over the Direct3D stand-in: which texture each effect reads and which
// target it writes, the blur samples and effect target sizes, the fog's fades, the values by
// name, re-creation at a new size; and through the OpenGL backend the pictures the sample
// effects make.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "engine/graphics/GeEffectFileList.h"
#include "engine/graphics/GePostProcessGroup.h"
#include "scenegraph/core/render/NiRenderTarget.h"
#include "scenegraph/core/render/NiShaderFactory.h"
#include "scenegraph/core/render/NiTexture.h"
#include "scenegraph/core/render/NiTexturingProperty.h"
#include "scenegraph/core/special/NiScreenElements.h"
#include "scenegraph/dx9/renderer/NiDX92DBufferData.h"
#include "scenegraph/dx9/renderer/NiDX9TextureData.h"
#include "tests/engine/graphics/GraphicsTestFixture.h"
#include "tests/support/ScreenShotReader.h"
#include "tools/image/ImageWriters.h"
#include "tools/nif/PostEffectWriter.h"

namespace {

using namespace graphicstest;

// Gives 0 when any link is missing: no texture, no Direct3D 9 renderer data, or no device texture
// behind it. Two missing textures would therefore compare equal, so a test should first make sure
// that its ids are not zero.
uint32_t IdOf(NiTexture* texture) {
  auto* data = texture ? dynamic_cast<NiDX9TextureData*>(texture->GetRendererData()) : nullptr;
  return data && data->GetD3DTexture() ? pt::D3D9ObjectId(data->GetD3DTexture()) : 0;
}

// Looks at colour buffer 0 only, and like IdOf gives 0 for a null group or a buffer without a
// surface.
uint32_t SurfaceIdOf(NiRenderTargetGroup* group) {
  Ni2DBuffer* buffer = group ? group->GetBuffer(0) : nullptr;
  auto* data = buffer ? dynamic_cast<NiDX92DBufferData*>(buffer->GetRendererData()) : nullptr;
  return data && data->GetSurface() ? pt::D3D9ObjectId(data->GetSurface()) : 0;
}

// Reads back what the effects last put into the shared shader constant. The result is -1 if the
// constant is unknown or shorter than a float; that lies outside the fade range of 0 to 1, so a
// missing constant cannot pass for a finished fade.
float FadePara() {
  uint32_t size = 0;
  const void* data = nullptr;
  float value = -1.0f;
  if (NiShaderFactory::GetGlobalConstant(NiInternedString("FadePara"), size, data) && data && size >= 4)
    std::memcpy(&value, data, 4);
  return value;
}

// Pixels go out lowest byte first, as blue, green, red, alpha: 0xFF2040A0 is written as A0 40 20
// FF. A picture of 4 by 4 holds 64 bytes of them.
std::vector<uint8_t> SolidTga(uint16_t w, uint16_t h, uint32_t argb) {
  imagewriter::TgaFile f;
  f.width = w;
  f.height = h;
  f.pixelDepth = 32;
  f.topDown = true;
  f.descriptorOther = 8;
  for (int i = 0; i < w * h; ++i)
    f.pixels.insert(f.pixels.end(), {uint8_t(argb), uint8_t(argb >> 8), uint8_t(argb >> 16), uint8_t(argb >> 24)});
  return imagewriter::WriteTga(f);
}

class PostProcessTest : public GraphicsFixture {
protected:
  // The effect files are mounted in all three shader folders before a test calls Init, since the
  // group makes its effects from them. A fatal failure in the base SetUp leaves only that
  // function, so the lines below still run, but gtest then skips the test body.
  void SetUp() override {
    GraphicsFixture::SetUp();
    GeEffectFileList::Get().Clear();
    for (const char* folder : {"Shader1D", "Shader2D", "Shader3D"}) {
      for (const char* name : postfx::kNames)
        MemoryFileSource::Mounted()->Put(std::string("Shader\\") + folder + "\\" + name + ".fxo", postfx::Effect(name));
    }
  }
  // The module, and the effects with it, goes before the file list is emptied. The base class
  // destroys the instance once more, so DestroyInstance has to bear a second call.
  void TearDown() override {
    GeGraphicsModuleImpl::DestroyInstance();
    GeEffectFileList::Get().Clear();
    GraphicsFixture::TearDown();
  }
  // The cast gives null while the module has its null group in place, which the device-lost test
  // relies on. Calls made through the result therefore need a successful Init first.
  GePostProcessGroupImpl* Group() { return dynamic_cast<GePostProcessGroupImpl*>(Module()->GetPostProcessGroup()); }
  IDirect3DDevice9* Device() { return Renderer()->GetD3DDevice(); }
  // GetBackBuffer adds a reference, which is given back once the id is read. Zero stands for
  // failure, as in the other id helpers.
  uint32_t BackBufferId() {
    IDirect3DSurface9* back = nullptr;
    if (Device()->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back) != D3D_OK || !back) return 0;
    const uint32_t id = pt::D3D9ObjectId(back);
    back->Release();
    return id;
  }
  // One frame: the scene bracket with nothing in it, then the chain.
  void RunFrame(float time = 0.0f) {
    // The assertion leaves RunFrame only, not the calling test. The frame is not presented here,
    // so that the caller can look at the draws and bindings first and then call PresentFrame
    // itself.
    ASSERT_TRUE(Module()->BeginMainFrame(true));
    Group()->BeginScene();
    Group()->Render(time);
  }
};

// ---- routing ------------------------------------------------------------------------------------

TEST_F(PostProcessTest, EachSwitchedOnEffectReadsOnePingPongTextureAndWritesTheOtherTheLastTheBackBuffer) {
  ASSERT_TRUE(Init());
  GePostProcessGroupImpl* group = Group();
  ASSERT_NE(group, nullptr);
  ASSERT_NE(group->GetTexture(0), nullptr);
  ASSERT_NE(group->GetGroup(1), nullptr);
  EXPECT_EQ(group->GetTexture(0)->GetWidth(), 640u);
  EXPECT_EQ(group->GetTexture(1)->GetHeight(), 480u);
  const uint32_t tex[2] = {IdOf(group->GetTexture(0)), IdOf(group->GetTexture(1))};
  const uint32_t rt[2] = {SurfaceIdOf(group->GetGroup(0)), SurfaceIdOf(group->GetGroup(1))};
  const uint32_t back = BackBufferId();
  // An id of 0 means that something is missing; let through, it would make the comparisons below
  // match by accident.
  ASSERT_TRUE(tex[0] && tex[1] && rt[0] && rt[1] && back);

  // Single-pass effects: one draw each, in the group's order (5, 6, 7, 8) whatever the order of
  // switching. Reads: ping-pong index; writes: ping-pong index or -1 for the back buffer.
  struct Case {
    // Traced for {7, 5}: effect 5 comes first in the group, reads texture 0 and writes target 1;
    // effect 7 reads texture 1 and, being last, writes the back buffer. That gives reads {0, 1}
    // and writes {1, -1}.
    std::vector<int32_t> on;
    std::vector<int> reads, writes;
  } cases[] = {
      {{}, {}, {}},
      {{6}, {0}, {-1}},
      {{7, 5}, {0, 1}, {1, -1}},
      {{7, 6, 5}, {0, 1, 0}, {1, 0, -1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.on));
    // The cases share one group, so what the previous case switched on has to go off first.
    for (GePostProcess* effect : group->GetEffects()) effect->SetEnabled(false);
    for (int32_t kind : c.on) group->SetEffectEnabled(kind, true);
    // The call counter runs on from case to case, so only its difference counts. A frame with
    // effects takes one surface copy however long the chain is; a frame without effects takes
    // none.
    const uint64_t copies = pt::D3D9CallCount("IDirect3DDevice9::StretchRect");
    pt::ClearD3D9Draws(Device());
    RunFrame();
    const std::vector<pt::D3D9DrawRecord> draws = pt::D3D9Draws(Device());
    ASSERT_EQ(draws.size(), c.reads.size());
    EXPECT_EQ(pt::D3D9CallCount("IDirect3DDevice9::StretchRect") - copies, c.on.empty() ? 0u : 1u);
    for (size_t k = 0; k < draws.size(); ++k) {
      // The ids of all texture stages go into one set, so the check does not depend on the stage
      // an effect uses. The other ping-pong texture must not be bound: for every effect but the
      // last it is the one being written.
      const std::set<uint32_t> read(std::begin(draws[k].textures), std::end(draws[k].textures));
      EXPECT_TRUE(read.count(tex[c.reads[k]])) << k;
      EXPECT_FALSE(read.count(tex[1 - c.reads[k]])) << k;
      EXPECT_EQ(draws[k].renderTargets[0], c.writes[k] < 0 ? back : rt[c.writes[k]]) << k;
    }
    // The back buffer is bound again for the interface.
    EXPECT_TRUE(Renderer()->IsRenderTargetGroupActive());
    EXPECT_EQ(Renderer()->GetCurrentRenderTargetGroup(), Renderer()->GetDefaultRenderTargetGroup());
    Module()->PresentFrame();
  }
  EXPECT_TRUE(pt::D3D9ValidationLog().empty()) << testing::PrintToString(pt::D3D9ValidationLog());
}

// The scene's distortion source: switched on by the test, its draws' groups kept.
std::vector<NiRenderTargetGroup*> g_distortionGroups;
// The lambdas capture nothing, and so the list they fill has to be at namespace scope. The draw
// callback only notes the group it is handed and draws nothing, so it adds no record to the draw
// list.
const GeScreenBumpSource kDistortion{[] { return true; }, [](NiRenderTargetGroup* g) { g_distortionGroups.push_back(g); },
                                     nullptr};

TEST_F(PostProcessTest, TheScreenBumpDrawsTheSceneDistortionFirstAndBlendsItIn) {
  ASSERT_TRUE(Init());
  // The source is set for the whole process; the one found here is put back at the end.
  const GeScreenBumpSource* before = GetScreenBumpSource();
  SetScreenBumpSource(&kDistortion);
  g_distortionGroups.clear();
  GetDisplaySettings().renderer.topEffectQuality = true;  // the option and the source switch it each frame
  auto* bump = dynamic_cast<GePostProcessScreenBumpImpl*>(Group()->FindEffect(GePostProcessGroup::SCREEN_BUMP));
  ASSERT_NE(bump, nullptr);
  // A second effect behind the bump makes the bump write to a ping-pong target. Alone it would be
  // the last of the chain and go straight to the back buffer.
  Group()->SetEffectEnabled(GePostProcessGroup::COLORIZE_FLAT, true);
  pt::ClearD3D9Draws(Device());
  RunFrame();
  EXPECT_TRUE(bump->IsEnabled());
  // One frame asks the source to draw exactly once, and into the bump's own target, not into one
  // of the group's two.
  ASSERT_EQ(g_distortionGroups.size(), 1u);
  EXPECT_EQ(g_distortionGroups[0], bump->GetDistortionTarget()->GetTargetGroup());
  // The bump reads the scene and the distortion, writes texture 1; the colourise the back buffer.
  const std::vector<pt::D3D9DrawRecord> draws = pt::D3D9Draws(Device());
  ASSERT_EQ(draws.size(), 2u);
  const std::set<uint32_t> read(std::begin(draws[0].textures), std::end(draws[0].textures));
  EXPECT_TRUE(read.count(IdOf(Group()->GetTexture(0))));
  EXPECT_TRUE(read.count(IdOf(bump->GetDistortionTarget()->GetTexture())));
  EXPECT_EQ(draws[0].renderTargets[0], SurfaceIdOf(Group()->GetGroup(1)));
  EXPECT_EQ(draws[1].renderTargets[0], BackBufferId());
  Module()->PresentFrame();
  SetScreenBumpSource(before);
}

TEST_F(PostProcessTest, KindsOrderAndNullGroup) {
  ASSERT_TRUE(Init());
  GePostProcessGroupImpl* group = Group();
  std::vector<int32_t> kinds;
  for (GePostProcess* effect : group->GetEffects()) kinds.push_back(effect->GetKind());
  // This is the order in which the chain runs. It is not the numeric order of the kinds, so code
  // must find an effect by its kind and not take the kind as an index.
  EXPECT_EQ(kinds, (std::vector<int32_t>{4, 2, 3, 0, 5, 6, 7, 8, 10}));
  for (GePostProcess* effect : group->GetEffects()) EXPECT_FALSE(effect->IsEnabled()) << effect->GetKind();
  // A present kind keeps its place; kinds without class give null.
  EXPECT_EQ(group->AddEffect(3), group->GetEffects()[2]);
  for (int32_t kind : {-1, 1, 9, 11}) EXPECT_EQ(group->AddEffect(kind), nullptr) << kind;
  EXPECT_EQ(group->GetEffects().size(), 9u);
  // The second removal finds nothing and must do no harm. The list closes up behind the first:
  // from 4, 2, 3, 0 it becomes 4, 2, 0, so index 2 now holds kind 0.
  group->RemoveEffect(3);
  group->RemoveEffect(3);
  EXPECT_EQ(group->FindEffect(3), nullptr);
  EXPECT_EQ(group->GetEffects()[2]->GetKind(), 0);
  ASSERT_NE(group->AddEffect(3), nullptr);
  EXPECT_EQ(group->GetEffects().back()->GetKind(), 3);  // appended

  // Switched off after BeginScene: the walk goes on from the effect it found.
  group->SetEffectEnabled(6, true);
  ASSERT_TRUE(Module()->BeginMainFrame(true));
  group->BeginScene();
  ASSERT_NE(group->GetFirstEffect(), nullptr);
  EXPECT_EQ(group->GetFirstEffect()->GetKind(), 6);
  // BeginScene is what looks for the first effect, so the new state shows only after another call.
  // A group switched off finds none, although effect 6 itself is still on.
  group->SetEnabled(false);
  group->BeginScene();
  EXPECT_EQ(group->GetFirstEffect(), nullptr);
  Module()->PresentFrame();

  GePostProcessGroupImpl empty;
  EXPECT_EQ(empty.FindEffect(0), nullptr);
  GePostProcessGroupNull none;
  EXPECT_EQ(none.AddEffect(0), nullptr);
  EXPECT_FALSE(none.IsEnabled());
  EXPECT_FALSE(none.IsEffectEnabled(0));
}

TEST_F(PostProcessTest, WithoutRendererTheGroupHoldsNoTexturesAndNeverDraws) {
  // Made before Init, so there is no device to create textures on. Adding and switching effects
  // still works, and Render has to return without touching the missing textures. The first effect
  // is found all the same, as the last line shows.
  GePostProcessGroupImpl group;  // no renderer yet
  EXPECT_EQ(group.GetTexture(0), nullptr);
  EXPECT_EQ(group.GetGroup(1), nullptr);
  ASSERT_NE(group.AddEffect(6), nullptr);
  group.SetEffectEnabled(6, true);
  group.BeginScene();
  group.Render(1.0f);  // nothing to draw with
  EXPECT_EQ(group.GetFirstEffect()->GetKind(), 6);
}

// ---- samples and sizes --------------------------------------------------------------------------

TEST(PostProcessSamplesTest, BlurSamplesFollowTheGaussian) {
  // The count of texels along the axis: two ordinary sizes, the smallest possible one, and 0,
  // where the distance of 1/n cannot be formed and all offsets have to be 0. The weights are the
  // same for every size.
  for (uint32_t n : {160u, 75u, 1u, 0u}) {
    SCOPED_TRACE(n);
    float offsets[15], weights[15];
    ComputeBlurSamples(n, 3.0f, 2.0f, offsets, weights);
    // The call passes a deviation of 3 and a factor of 2. The norm is 1 / sqrt(2 pi 9), about
    // 0.133, so the middle sample weighs about 0.266. The third one out weighs 0.266 * exp(-9 /
    // 18), about 0.161, and for 160 texels lies at 3 / 160 = 0.01875.
    const double norm = 1.0 / std::sqrt(2.0 * 3.14159265358979 * 9.0);
    EXPECT_FLOAT_EQ(offsets[0], 0.0f);
    EXPECT_NEAR(weights[0], 2.0 * norm, 1e-6);
    for (int i = 1; i <= 7; ++i) {
      const double w = 2.0 * norm * std::exp(-double(i * i) / 18.0);
      EXPECT_NEAR(offsets[i], n ? double(i) / n : 0.0, 1e-7) << i;
      // Samples 1 to 7 lie on one side of the middle and 8 to 14 mirror them, so index i + 7 is
      // the partner of index i.
      EXPECT_NEAR(offsets[i + 7], n ? -double(i) / n : 0.0, 1e-7) << i;
      EXPECT_NEAR(weights[i], w, 1e-6) << i;
      EXPECT_EQ(weights[i + 7], weights[i]) << i;
    }
  }
  // The distance is taken over both coordinates but the norm is that of one dimension: (1 * 1 + 2
  // * 2) / (2 * 0.25) = 10 in the exponent, and sqrt(2 pi 0.25) below the line.
  EXPECT_NEAR(GaussianWeight(1.0f, 2.0f, 0.5f), std::exp(-10.0) / std::sqrt(2.0 * 3.14159265358979 * 0.25), 1e-7);

  // The uploaded arrays: pairs along one axis and quadruples, a 16th entry of zeros.
  const GeBlurArrays v = MakeBlurArrays(120, 0.5f, 2.3f, true);
  // Sixteen pairs of floats make 16 * 2 * 4 = 128 bytes and sixteen quadruples 256. With the last
  // argument true the samples run down the picture: x stays 0 and y is 3 / 120 = 0.025 for entry
  // 3. Each weight is repeated for all four channels.
  EXPECT_EQ(sizeof v.offsets, 128u);
  EXPECT_EQ(sizeof v.weights, 256u);
  EXPECT_EQ(v.offsets[3][0], 0.0f);
  EXPECT_FLOAT_EQ(v.offsets[3][1], 3.0f / 120.0f);
  EXPECT_EQ(v.weights[2][0], v.weights[2][3]);
  EXPECT_EQ(v.offsets[15][1], 0.0f);
  EXPECT_EQ(v.weights[15][0], 0.0f);
}

TEST_F(PostProcessTest, HdrWorksAtAQuarterAndHighlightAtAHalfOfTheBackBuffer) {
  // Neither number divides evenly, so the rounding shows: 643 / 4 gives 160 and 481 / 4 gives 120,
  // while 643 / 2 gives 321 and 481 / 2 gives 240. The distortion target keeps the full width.
  ASSERT_TRUE(Init(643, 481));
  ASSERT_EQ(Renderer()->GetDefaultBackBuffer()->GetWidth(), 643u);
  auto* hdr = dynamic_cast<GePostProcessHDRImpl*>(Group()->FindEffect(GePostProcessGroup::HDR));
  auto* light = dynamic_cast<GePostProcessHighLightImpl*>(Group()->FindEffect(GePostProcessGroup::HIGHLIGHT));
  auto* bump = dynamic_cast<GePostProcessScreenBumpImpl*>(Group()->FindEffect(GePostProcessGroup::SCREEN_BUMP));
  ASSERT_TRUE(hdr && light && bump);
  EXPECT_EQ(hdr->GetQuarterWidth(), 160u);
  EXPECT_EQ(hdr->GetQuarterHeight(), 120u);
  ASSERT_NE(hdr->GetTargetB()->GetTexture(), nullptr);
  EXPECT_EQ(hdr->GetTargetB()->GetTexture()->GetWidth(), 160u);
  EXPECT_EQ(light->GetHalfWidth(), 321u);
  EXPECT_EQ(light->GetHalfHeight(), 240u);
  ASSERT_NE(light->GetTargetC()->GetTexture(), nullptr);
  EXPECT_EQ(light->GetTargetC()->GetTexture()->GetHeight(), 240u);
  ASSERT_NE(bump->GetDistortionTarget()->GetTexture(), nullptr);
  EXPECT_EQ(bump->GetDistortionTarget()->GetTexture()->GetWidth(), 643u);

  // HDR's passes: down into A, bloom across into B, bloom down into A, the blend into the back
  // buffer; the vertical samples are the last uploaded. The option switches HDR each frame.
  GetDisplaySettings().renderer.postProcess = true;
  pt::ClearD3D9Draws(Device());
  RunFrame();
  const std::vector<pt::D3D9DrawRecord> draws = pt::D3D9Draws(Device());
  ASSERT_EQ(draws.size(), 4u);
  const uint32_t a = SurfaceIdOf(hdr->GetTargetA()->GetTargetGroup());
  const uint32_t b = SurfaceIdOf(hdr->GetTargetB()->GetTargetGroup());
  EXPECT_EQ(draws[0].renderTargets[0], a);
  EXPECT_EQ(draws[1].renderTargets[0], b);
  EXPECT_EQ(draws[2].renderTargets[0], a);
  EXPECT_EQ(draws[3].renderTargets[0], BackBufferId());
  // Both blur directions share this constant, so after the frame it holds what the later pass
  // uploaded. The byte comparison works because the expected array comes from the same function,
  // with the quarter height of 120 as its size.
  uint32_t size = 0;
  const void* data = nullptr;
  ASSERT_TRUE(NiShaderFactory::GetGlobalConstant(NiInternedString("gakSampleOffsets"), size, data));
  ASSERT_EQ(size, 128u);
  const GeBlurArrays vertical = MakeBlurArrays(120, 3.0f, 2.0f, true);
  EXPECT_EQ(std::memcmp(data, vertical.offsets, 128), 0);
  Module()->PresentFrame();
  EXPECT_TRUE(pt::D3D9ValidationLog().empty()) << testing::PrintToString(pt::D3D9ValidationLog());
}

TEST_F(PostProcessTest, ABackBufferUnderFourPixelsLeavesTheQuarterPassesOutAndStillEndsInTheBackBuffer) {
  ASSERT_TRUE(Init(3, 3));
  ASSERT_EQ(Renderer()->GetDefaultBackBuffer()->GetWidth(), 3u);
  auto* hdr = dynamic_cast<GePostProcessHDRImpl*>(Group()->FindEffect(GePostProcessGroup::HDR));
  ASSERT_NE(hdr, nullptr);
  // 3 / 4 is 0 in whole numbers, and a target of no size is not made. The passes that need it have
  // to be left out, while the blend must still draw, or the next effect would read a texture that
  // nobody filled.
  EXPECT_EQ(hdr->GetTargetA()->GetTargetGroup(), nullptr);
  GetDisplaySettings().renderer.postProcess = true;
  Group()->SetEffectEnabled(GePostProcessGroup::COLORIZE_FLAT, true);
  pt::ClearD3D9Draws(Device());
  RunFrame();
  const std::vector<pt::D3D9DrawRecord> draws = pt::D3D9Draws(Device());
  ASSERT_EQ(draws.size(), 2u);  // HDR's blend into texture 1, the colourise into the back buffer
  EXPECT_EQ(draws[0].renderTargets[0], SurfaceIdOf(Group()->GetGroup(1)));
  EXPECT_EQ(draws[1].renderTargets[0], BackBufferId());
  Module()->PresentFrame();
  EXPECT_TRUE(pt::D3D9ValidationLog().empty()) << testing::PrintToString(pt::D3D9ValidationLog());
}

// ---- values -------------------------------------------------------------------------------------

TEST_F(PostProcessTest, ValuesByNameAreCheckedAgainstTheDeclaredConstants) {
  ASSERT_TRUE(Init());
  GePostProcess* hdr = Group()->FindEffect(GePostProcessGroup::HDR);
  GePostProcess* mask = Group()->FindEffect(GePostProcessGroup::IMAGE_MASK);
  const float value = 0.25f;
  const float big[2] = {1.0f, 2.0f};
  const GeBlurArrays samples;
  // Each row is one call with its byte count. A constant takes its exact size; a longer or shorter
  // value is refused, and so are null data and unknown names. For names given as text the count
  // may leave out the closing zero. In the row with 14 bytes the text ends at the zero inside, so
  // the two characters behind it are ignored.
  struct Case {
    GePostProcess* effect;
    const char* name;
    uint32_t size;
    const void* data;
    bool ok;
  } cases[] = {
      {hdr, "SharpPercent", 4, &value, true},
      {hdr, "SharpPercent", 8, big, false},  // beyond the constant
      {hdr, "SharpPercent", 4, nullptr, false},
      {hdr, "NoSuchValue", 4, &value, false},
      {hdr, "gakSampleWeights", 256, samples.weights, true},
      {hdr, "gakSampleWeights", 257, samples.weights, false},
      {mask, "Alpha", 4, &value, true},
      {mask, "Alpha", 2, &value, false},
      {mask, "FadePara", 4, &value, false},  // the mask answers its own names only
      {mask, "Shader", 13, "..\\..\\Secret", false},
      {mask, "Shader", 14, "ScreenBlack\0xx", true},
      {mask, "Shader", 7, "Missing", false},
  };
  for (const Case& c : cases) EXPECT_EQ(c.effect->SetShaderValue(c.name, c.size, c.data), c.ok) << c.name << " " << c.size;
  // The mask's Alpha goes into the shared constant FadePara, the same one the fog fades. The
  // refused calls after it must have left the 0.25 alone.
  EXPECT_FLOAT_EQ(FadePara(), 0.25f);
  // The HDR defaults went into the constants when the effect was made.
  uint32_t size = 0;
  const void* data = nullptr;
  ASSERT_TRUE(NiShaderFactory::GetGlobalConstant(NiInternedString("ExpCoef"), size, data));
  float exp = 0.0f;
  std::memcpy(&exp, data, 4);
  EXPECT_FLOAT_EQ(exp, 0.65f);

  // Switched by value through the module: PVP death's black screen.
  Module()->SetPostProcessValue(1.0f, GePostProcessGroup::SCREEN_BLACK);
  EXPECT_TRUE(Group()->IsEffectEnabled(GePostProcessGroup::SCREEN_BLACK));
  Module()->SetPostProcessValue(0.0f, GePostProcessGroup::SCREEN_BLACK);
  EXPECT_FALSE(Group()->IsEffectEnabled(GePostProcessGroup::SCREEN_BLACK));
  EXPECT_EQ(Module()->GetPostProcessValue(GePostProcessGroup::SCREEN_BLACK), 0.0f);
}

// ---- fog ----------------------------------------------------------------------------------------

TEST_F(PostProcessTest, FogFadesInAndOutByTime) {
  ASSERT_TRUE(Init());
  auto* fog = dynamic_cast<GePostProcessFogImpl*>(Group()->FindEffect(GePostProcessGroup::FOG));
  ASSERT_NE(fog, nullptr);
  // Passes the four bytes of the float and returns whether the effect took them. The pointer is to
  // the lambda's own parameter and is good for the length of the call only.
  const auto set = [&](const char* name, float v) { return fog->SetShaderValue(name, 4, &v); };
  // Without input and output there is nothing to draw, so Render only moves the fade on to the
  // time t, and the constant is read back. The time is absolute, not a step.
  const auto at = [&](float t) {
    fog->Render(t, nullptr, nullptr);
    return FadePara();
  };

  // In over 2 s from t = 10: on at once, a half at 11, whole at 12, then no more updates.
  ASSERT_TRUE(set("StartTime", 10.0f));
  ASSERT_TRUE(set("FadeInTime", 2.0f));
  EXPECT_TRUE(fog->IsEnabled());
  EXPECT_FLOAT_EQ(at(11.0f), 0.5f);
  EXPECT_FLOAT_EQ(at(12.0f), 1.0f);
  // A value the fade itself would not produce is planted in the constant. If it is still there
  // after Render at 13, the finished fade has stopped uploading.
  const float marker = 0.3f;
  ASSERT_TRUE(NiShaderFactory::UpdateGlobalConstant(NiInternedString("FadePara"), 4, &marker));
  EXPECT_FLOAT_EQ(at(13.0f), 0.3f);
  EXPECT_TRUE(fog->IsEnabled());

  // Out over 2 s, and half-way through it in again: from the half the fade-out reached.
  ASSERT_TRUE(set("FadeOutTime", 2.0f));
  EXPECT_FLOAT_EQ(at(14.0f), 0.5f);
  ASSERT_TRUE(set("FadeInTime", 2.0f));
  EXPECT_FLOAT_EQ(at(14.0f), 0.5f);
  EXPECT_FLOAT_EQ(at(15.0f), 1.0f);
  // An ended fade-out switches the fog off.
  ASSERT_TRUE(set("FadeOutTime", 2.0f));
  EXPECT_FLOAT_EQ(at(16.0f), 0.5f);
  // The fade-out counts from 15 and ends at 17; the time is past that, and the value must stop at
  // 0 instead of going on to -0.25.
  EXPECT_FLOAT_EQ(at(17.5f), 0.0f);
  EXPECT_FALSE(fog->IsEnabled());

  // Durations of zero or not finite end at once, dividing by nothing.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  // Such a duration must never become a divisor. A fade-in switches the fog on and is whole at the
  // next Render. A fade-out switches it off as soon as the value is set, and the next Render only
  // brings the constant to 0.
  for (float d : {0.0f, -1.0f, nan, inf}) {
    SCOPED_TRACE(d);
    ASSERT_TRUE(set("FadeInTime", d));
    EXPECT_TRUE(fog->IsEnabled());
    EXPECT_FLOAT_EQ(at(20.0f), 1.0f);
    ASSERT_TRUE(set("FadeOutTime", d));
    EXPECT_FALSE(fog->IsEnabled());
    EXPECT_FLOAT_EQ(at(21.0f), 0.0f);
    EXPECT_EQ(fog->GetRemaining(), 0.0f);
  }
  // Two bytes are too few for a float, so the value must be refused before it is read.
  EXPECT_FALSE(fog->SetShaderValue("FadeInTime", 2, "\1\2"));
  EXPECT_FALSE(set("Unknown", 1.0f));
}

TEST_F(PostProcessTest, AMaskTextureThatCannotBeLoadedKeepsThePreviousOne) {
  ASSERT_TRUE(Init());
  MemoryFileSource::Mounted()->Put("Data\\Effect\\mask.tga", SolidTga(4, 4, 0xFF2040A0u));
  for (int32_t kind : {GePostProcessGroup::FOG, GePostProcessGroup::IMAGE_MASK}) {
    SCOPED_TRACE(kind);
    auto* effect = dynamic_cast<GePostProcessImpl*>(Group()->FindEffect(kind));
    ASSERT_NE(effect, nullptr);
    auto* texturing = NiDynamicCast<NiTexturingProperty>(effect->GetMainQuad()->GetProperty(NiProperty::TEXTURING));
    ASSERT_NE(texturing, nullptr);
    ASSERT_GE(texturing->GetShaderArraySize(), 1u);
    // Null stands for a missing map as well as for a map without a texture, so the assertion after
    // the first load covers both.
    const auto current = [&] { return texturing->GetShaderMap(0) ? texturing->GetShaderMap(0)->GetTexture() : nullptr; };
    const std::string good = "Data\\Effect\\mask.tga";
    // The count leaves out the closing zero here, while the calls below include it; the effect has
    // to cope with both forms.
    EXPECT_TRUE(effect->SetShaderValue("TestureName", uint32_t(good.size()), good.c_str()));
    NiTexture* loaded = current();
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetWidth(), 4u);
    for (const char* bad : {"Data\\Effect\\missing.tga", "..\\..\\etc\\passwd", ""}) {
      EXPECT_FALSE(effect->SetShaderValue("TestureName", uint32_t(std::strlen(bad) + 1), bad)) << bad;
      // The pointers are compared, so the map must still hold the very texture loaded before, not
      // a fresh copy of it.
      EXPECT_EQ(current(), loaded) << bad;
    }
  }
}

// ---- re-creation --------------------------------------------------------------------------------

TEST_F(PostProcessTest, ResetAndResolutionChangeMakeTheEffectsAgainSwitchedOffAtTheNewSize) {
  ASSERT_TRUE(Init());
  // Both are switched on first; finding them off afterwards shows that the change did not carry
  // the old state over.
  Group()->SetEffectEnabled(GePostProcessGroup::BLUR, true);
  Group()->SetEffectEnabled(GePostProcessGroup::HDR, true);
  ASSERT_TRUE(Module()->ChangeResolution(800, 600));
  // The group is asked for again, since the resolution change may have put another one in place of
  // the earlier one.
  GePostProcessGroupImpl* group = Group();
  ASSERT_NE(group, nullptr);
  for (GePostProcess* effect : group->GetEffects()) EXPECT_FALSE(effect->IsEnabled()) << effect->GetKind();
  EXPECT_EQ(group->GetTexture(0)->GetWidth(), 800u);
  EXPECT_EQ(dynamic_cast<GePostProcessHDRImpl*>(group->FindEffect(GePostProcessGroup::HDR))->GetQuarterHeight(), 150u);

  group->SetEffectEnabled(GePostProcessGroup::BLUR, true);
  GeGraphicsModuleImpl::OnDeviceLost(nullptr);
  EXPECT_EQ(Group(), nullptr);  // the null group stands in
  // The two calls belong together, first with true and then with false, and the group is looked at
  // only after both. It comes back at the size set by the resolution change, 800 by 600, not at
  // that of Init.
  GeGraphicsModuleImpl::OnDeviceReset(true, nullptr);
  GeGraphicsModuleImpl::OnDeviceReset(false, nullptr);
  ASSERT_NE(Group(), nullptr);
  EXPECT_FALSE(Group()->IsEffectEnabled(GePostProcessGroup::BLUR));
  EXPECT_EQ(Group()->GetTexture(1)->GetHeight(), 600u);
}

// ---- pixels -------------------------------------------------------------------------------------

class PostProcessDrawTest : public PostProcessTest {
protected:
  void SetUp() override {
    PostProcessTest::SetUp();
    pt::D3D9DrawNewDevices(1);
  }
  void TearDown() override {
    pt::D3D9DrawNewDevices(0);
    PostProcessTest::TearDown();
  }
  bool Shoot(ScreenShot& shot) { return ReadScreenShot(Renderer(), 640, 480, shot); }
  // A frame whose scene is the left part in one colour and the rest in another.
  bool Frame(uint32_t left, uint32_t right, int split, ScreenShot& shot) {
    // The two parts are filled by Clear, so their colours are exact, and after BeginScene, so they
    // land where the chain expects the scene. The right edge of a rectangle is not part of it:
    // with a split of 320, column 319 is the last of the left part. The picture is read before
    // PresentFrame.
    if (!Module()->BeginMainFrame(true)) return false;
    Group()->BeginScene();
    const D3DRECT l{0, 0, split, 480}, r{split, 0, 640, 480};
    Device()->Clear(1, &l, D3DCLEAR_TARGET, left, 1.0f, 0);
    Device()->Clear(1, &r, D3DCLEAR_TARGET, right, 1.0f, 0);
    Group()->Render(0.0f);
    const bool ok = Shoot(shot);
    Module()->PresentFrame();
    return ok;
  }
};

// The shift binds tighter than the mask, so this is (argb >> shift) & 0xFF: 0xFF5080C0 with a
// shift of 16 gives 0x50, which is 80.
int Channel(uint32_t argb, int shift) { return int(argb >> shift & 0xFF); }

// The picture's bytes run blue, green, red, so red is compared with index 2 and blue with index 0.
// Each channel has to be within the tolerance by itself.
bool Near(const uint8_t* bgra, int r, int g, int b, int tolerance) {
  return std::abs(bgra[2] - r) <= tolerance && std::abs(bgra[1] - g) <= tolerance && std::abs(bgra[0] - b) <= tolerance;
}

TEST_F(PostProcessDrawTest, ColouriseBlurAndBlackChangeThePicture) {
  ASSERT_TRUE(Init());
  if (!pt::D3D9Drawing(Device())) GTEST_SKIP() << "no drawing backend here";
  constexpr uint32_t kSky = 0xFF5080C0u, kRed = 0xFFC02010u, kBlue = 0xFF1030E0u;
  ScreenShot shot;

  // All off: the scene as drawn.
  ASSERT_TRUE(Frame(kSky, kSky, 320, shot));
  // With no effect on, nothing may alter the scene, hence a tolerance of 0.
  EXPECT_TRUE(Near(shot.At(10, 10), Channel(kSky, 16), Channel(kSky, 8), Channel(kSky, 0), 0));
  EXPECT_TRUE(Near(shot.At(630, 470), Channel(kSky, 16), Channel(kSky, 8), Channel(kSky, 0), 0));

  // Flat colourise: every pixel the grey of the colour.
  Group()->SetEffectEnabled(GePostProcessGroup::COLORIZE_FLAT, true);
  ASSERT_TRUE(Frame(kSky, kSky, 320, shot));
  const int grey = int(std::lround(postfx::kGrey[0] * Channel(kSky, 16) + postfx::kGrey[1] * Channel(kSky, 8) +
                                   postfx::kGrey[2] * Channel(kSky, 0)));
  // Every seventh pixel in both directions is looked at and the misses are counted, so a wrong
  // picture gives one message instead of thousands.
  int off = 0;
  for (int y = 0; y < 480; y += 7)
    for (int x = 0; x < 640; x += 7) off += Near(shot.At(x, y), grey, grey, grey, 2) ? 0 : 1;
  EXPECT_EQ(off, 0) << "grey " << grey << ", at (5, 5) " << int(shot.At(5, 5)[2]);
  Group()->SetEffectEnabled(GePostProcessGroup::COLORIZE_FLAT, false);

  // Blur across a red | blue split: the seam mixes both, far from it each stays.
  Group()->SetEffectEnabled(GePostProcessGroup::BLUR, true);
  ASSERT_TRUE(Frame(kRed, kBlue, 320, shot));
  // Halfway between the two colours: red (192 + 16) / 2 = 104 and blue (16 + 224) / 2 = 120.
  const int mixR = (Channel(kRed, 16) + Channel(kBlue, 16)) / 2, mixB = (Channel(kRed, 0) + Channel(kBlue, 0)) / 2;
  EXPECT_TRUE(Near(shot.At(100, 240), Channel(kRed, 16), Channel(kRed, 8), Channel(kRed, 0), 2));
  EXPECT_TRUE(Near(shot.At(540, 240), Channel(kBlue, 16), Channel(kBlue, 8), Channel(kBlue, 0), 2));
  const uint8_t* seam = shot.At(320, 240);
  const uint8_t* left = shot.At(319, 240);
  // Between the two sides of the seam the picture passes through the mixed colour.
  EXPECT_NEAR((seam[2] + left[2]) / 2.0, mixR, 30.0);
  EXPECT_NEAR((seam[0] + left[0]) / 2.0, mixB, 30.0);
  // Column 320 was pure blue and column 319 pure red before the blur. Each must have gained
  // clearly from the other side, which an average over the two alone would not prove.
  EXPECT_GT(seam[2], Channel(kBlue, 16) + 10);
  EXPECT_GT(left[0], Channel(kRed, 0) + 10);

  // Black after the blur: black.
  Group()->SetEffectEnabled(GePostProcessGroup::SCREEN_BLACK, true);
  // The blur is still on. Black comes later in the chain, so it has to cover the blurred picture
  // completely, with no tolerance.
  ASSERT_TRUE(Frame(kRed, kBlue, 320, shot));
  EXPECT_TRUE(Near(shot.At(100, 100), 0, 0, 0, 0));
  EXPECT_TRUE(Near(shot.At(600, 400), 0, 0, 0, 0));
  EXPECT_TRUE(pt::D3D9BackendLog().empty()) << testing::PrintToString(pt::D3D9BackendLog());
}

// HDR over a flat colour c: the squared picture blurred across and down at a quarter of the size
// (weights summing to W each way), then 0.92 c plus a tenth of the bloom; each pass rounded to the
// 8-bit targets.
TEST_F(PostProcessDrawTest, HdrAddsATenthOfTheBloomToTheSharpenedScene) {
  ASSERT_TRUE(Init());
  if (!pt::D3D9Drawing(Device())) GTEST_SKIP() << "no drawing backend here";
  GetDisplaySettings().renderer.postProcess = true;
  constexpr uint32_t kDark = 0xFF334D66u;
  float offsets[15], weights[15];
  // The weights do not depend on the size, so one sum, about 1.976, serves for the pass across and
  // the pass down. It is well over 1, and the two passes together make the bloom almost four times
  // as bright.
  ComputeBlurSamples(160, 3.0f, 2.0f, offsets, weights);
  double sum = 0;
  for (float w : weights) sum += w;
  // Stands for writing to an 8-bit target: clamped to 0 to 1, then rounded to a step of 1/255. It
  // is applied after each pass, because rounding only once at the end would give other values.
  const auto q = [](double x) { return std::round(std::min(std::max(x, 0.0), 1.0) * 255.0) / 255.0; };
  ScreenShot shot;
  ASSERT_TRUE(Frame(kDark, kDark, 320, shot));
  for (int shift : {16, 8, 0}) {
    const double c = Channel(kDark, shift) / 255.0;
    // Traced for red, 51 of 255: squared it is 10.2, stored as 10; the pass across makes 20 and
    // the pass down 40. The blend gives 0.92 * 51 + 0.1 * 40 = 50.92, so 51 is expected.
    const double bloom = q(q(q(c * c) * sum) * sum);
    const int expected = int(std::lround(q(0.92 * c + 0.1 * bloom) * 255.0));
    const int channel = shift == 16 ? 2 : shift == 8 ? 1 : 0;
    EXPECT_NEAR(shot.At(320, 240)[channel], expected, 3) << shift;
    // This point lies 10 pixels from the left edge, while the outermost blur sample reaches 7
    // texels of the quarter-size target, or 28 pixels. Samples beyond the edge must still bring in
    // the flat colour, or the corner would come out darker than the middle.
    EXPECT_NEAR(shot.At(10, 470)[channel], expected, 3) << shift;
  }
  EXPECT_TRUE(pt::D3D9BackendLog().empty()) << testing::PrintToString(pt::D3D9BackendLog());
}

}  // namespace
