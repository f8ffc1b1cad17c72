/*
 * Drives the graphics module through start-up, frames, device loss, target changes, configuration
 * and shutdown on a simulated Direct3D. The tests steer that layer from outside, with edited
 * capabilities, lost devices, failing resets and queued message-box answers, and then read its
 * call counts, device state and recorded boxes. Configuration is text put in a mounted in-memory
 * file source. Adapter data is cached, so a test that changes it releases the cached system
 * information before the next Init. Some settings outlive a module instance, and the tests that
 * change the sampler tables or the bump source put them back.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "engine/graphics/GeAccumulator.h"
#include "engine/graphics/GeEffectFileList.h"
#include "engine/graphics/GeNiFile.h"
#include "platform/d3dx9/D3DXImageDecoder.h"
#include "scenegraph/core/render/NiShaderFactory.h"
#include "scenegraph/d3dxeffect/NiD3DXEffectShaderLibrary.h"
#include "scenegraph/core/scene/NiCamera.h"
#include "scenegraph/dx9/textures/NiDefaultImageFileReader.h"
#include "tests/engine/graphics/GraphicsTestFixture.h"
#include "tools/map/TerrainEffectWriter.h"

namespace {

using namespace graphicstest;

using GraphicsModuleTest = GraphicsFixture;

TEST_F(GraphicsModuleTest, InitCreatesTheRendererWithItsFenceSorterAndPostProcessGroup) {
  // The size is still zero before Init; FrameSequences shows it filled by the first main frame.
  EXPECT_EQ(Module()->GetScreenSize()[0], 0.0f);
  ASSERT_TRUE(Init());
  EXPECT_EQ(NiFile::GetCreateHook(), &GeNiFile::Create);
  EXPECT_EQ(NiFile::GetAccessHook(), &GeNiFile::Access);
  EXPECT_NE(dynamic_cast<NiDefaultImageFileReader*>(NiImageFileReader::GetInstance()), nullptr);
  EXPECT_EQ(platform::d3dx9::GetImageDecoder(), &NiDefaultImageFileReader::DecodeForD3DX);
  EXPECT_TRUE(GeDX9Renderer::IsConfigurationPresent());

  GeDX9Renderer* renderer = Renderer();
  ASSERT_NE(renderer, nullptr);
  EXPECT_EQ(NiRenderer::GetCurrent(), renderer);
  // Use flags 104 (configured): stencil, multithreaded, FPU preserve.
  EXPECT_TRUE(renderer->GetBehaviorFlags() & D3DCREATE_FPU_PRESERVE);
  EXPECT_TRUE(renderer->GetBehaviorFlags() & D3DCREATE_MULTITHREADED);
  EXPECT_NE(renderer->GetFrameFence(), nullptr);  // an event query
  EXPECT_EQ(renderer->GetSorter(), static_cast<NiAccumulator*>(Module()->GetAccumulator()));
  EXPECT_EQ(GeGraphicsModuleImpl::GetShaderLevel(), 2u);  // shader model 3, graphics level 1
  EXPECT_EQ(GeGraphicsModuleImpl::GetShaderFolder(true), "Shader\\Shader3D\\");
  EXPECT_EQ(GeGraphicsModuleImpl::GetShaderFolder(false), "Shader\\Shader3S\\");
  EXPECT_FALSE(Module()->GetDisplayModes().empty());
  // A display mode is packed into one integer with the width in the bits from 16 up.
  EXPECT_EQ(Module()->GetDisplayModes()[0] >> 16, 640u);  // the stand-in's first mode

  // The nine effects in their running order; the null group stands in while none exists.
  auto* group = dynamic_cast<GePostProcessGroupImpl*>(Module()->GetPostProcessGroup());
  ASSERT_NE(group, nullptr);
  std::vector<int32_t> kinds;
  for (GePostProcess* effect : group->GetEffects()) kinds.push_back(effect->GetKind());
  EXPECT_EQ(kinds, (std::vector<int32_t>{4, 2, 3, 0, 5, 6, 7, 8, 10}));
  // Kinds 1 and 9 are missing from the running order and cannot be added. Kind 3 is already there,
  // so the call two lines down returns the effect at index 2 and creates no second one.
  EXPECT_EQ(group->AddEffect(1), nullptr);
  EXPECT_EQ(group->AddEffect(9), nullptr);
  EXPECT_EQ(group->AddEffect(3), group->GetEffects()[2]);
  EXPECT_TRUE(Module()->DestroyPostProcessGroup());
  // The module still returns a group after the destruction, so callers can go on using the pointer
  // without a null check; calls on the null group have no effect.
  EXPECT_NE(dynamic_cast<GePostProcessGroupNull*>(Module()->GetPostProcessGroup()), nullptr);
  Module()->SetEffectEnabled(true, 0);  // no group: nothing
  EXPECT_TRUE(Module()->CreatePostProcessGroup());
  EXPECT_FALSE(Module()->CreatePostProcessGroup());  // one exists
  Module()->SetEffectEnabled(true, 0);
  EXPECT_TRUE(Module()->GetPostProcessGroup()->IsEffectEnabled(0));
  Module()->SetEffectEnabled(true, 9);  // a kind it does not hold
  EXPECT_FALSE(Module()->GetPostProcessGroup()->IsEffectEnabled(9));

  // Shutdown takes back what Init registered globally: the current renderer, the image reader and
  // the decoder must all be gone, or they would point into a destroyed module.
  GeGraphicsModuleImpl::DestroyInstance();
  EXPECT_EQ(NiRenderer::GetCurrent(), nullptr);
  EXPECT_EQ(NiImageFileReader::GetInstance(), nullptr);
  EXPECT_EQ(platform::d3dx9::GetImageDecoder(), nullptr);
}

TEST_F(GraphicsModuleTest, InitFailures) {
  // A null first argument is refused before Init installs its file hooks, so a failed call leaves
  // file access as it was.
  EXPECT_FALSE(Module()->Init(nullptr, 640, 480));
  EXPECT_NE(NiFile::GetCreateHook(), &GeNiFile::Create);  // nothing else happened

  // Without its configuration document Init fails quietly: there is no renderer and no message
  // box.
  MemoryFileSource::Mounted()->Remove(kConfigPath);
  EXPECT_FALSE(Init());
  EXPECT_EQ(Renderer(), nullptr);
  EXPECT_TRUE(pt::MessageBoxes().empty());
}

TEST_F(GraphicsModuleTest, WithoutDirect3DTenTriesTwoBoxesAndNoRenderer) {
  pt::HideD3D9Library();
  const DWORD start = GetTickCount();
  EXPECT_FALSE(Init());
  EXPECT_STREQ(NiDX9Renderer::GetLastErrorText(), "Creation failed: Could not initialize DirectX9");
  EXPECT_EQ(Renderer(), nullptr);
  // The exact match relies on a clock that moves by the pauses alone.
  EXPECT_EQ(GetTickCount() - start, 5000u);  // ten pauses of 500 ms
  const auto boxes = pt::MessageBoxes();
  ASSERT_EQ(boxes.size(), 2u);
  // The first box asks the player to try again, the second just reports the failure. Both have a
  // single OK button, so there is no choice to read back.
  EXPECT_EQ(boxes[0].text, "由于显卡配置或显卡驱动问题，您的《墨川行记》未能正常启动,请重试。");
  EXPECT_EQ(boxes[1].text, "由于显卡配置或显卡驱动问题，您的《墨川行记》未能正常启动。");
  for (const auto& box : boxes) {
    EXPECT_EQ(box.caption, "墨川行记错误提示");
    EXPECT_EQ(box.type, MB_ICONWARNING | MB_OK);
  }
}

TEST_F(GraphicsModuleTest, TenRefusalsThenTheDisplayFormatsAndAnEleventhTry) {
  // No display format to enumerate: every try fails until the module adds its five.
  NiDX9SystemInfo::Release();
  NiDX9SystemInfo::RemoveAllDisplayFormats();
  const DWORD start = GetTickCount();
  ASSERT_TRUE(Init());
  // Ten failed tries cost 10 x 500 ms. The eleventh, made after the formats were added, succeeds
  // and adds no pause, and for the same reason the final failure box does not appear.
  EXPECT_EQ(GetTickCount() - start, 5000u);
  // Without formats the adapter had no format record either: the warning comes first.
  const auto boxes = pt::MessageBoxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].text,
            "由于显卡配置或显卡驱动问题，获取显卡显示模式信息失败，游戏的稳定性可能会受到影响，建议您更新显卡驱动并重启电脑。");
  EXPECT_EQ(boxes[0].caption, "墨川行记警告提示");
  EXPECT_EQ(boxes[1].text, "由于显卡配置或显卡驱动问题，您的《墨川行记》未能正常启动,请重试。");
  EXPECT_EQ(NiDX9SystemInfo::GetDisplayFormats(),
            (std::vector<D3DFORMAT>{D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_A1R5G5B5, D3DFMT_X1R5G5B5,
                                    D3DFMT_R5G6B5}));
}

TEST_F(GraphicsModuleTest, PerfHudAdapterIsChosenOnlyWhenOneExists) {
  // The setting asks for the special adapter in both cases, but just the second profile has one;
  // the first has to fall back to adapter 0 with the hardware device type.
  MemoryFileSource::Mounted()->Put(kConfigPath, "NVPerfHUD = true\n");
  struct Case {
    const char* profile;
    uint32_t adapter;
    D3DDEVTYPE type;
  };
  for (const Case& c : {Case{"sm3", 0, D3DDEVTYPE_HAL}, Case{"perfhud", 1, D3DDEVTYPE_REF}}) {
    ASSERT_TRUE(pt::UseD3D9Profile(c.profile));
    NiDX9SystemInfo::Release();
    // The format list is kept outside the module and other tests change it, so the formats this
    // test needs are registered again for each profile.
    for (D3DFORMAT f : {D3DFMT_X8R8G8B8, D3DFMT_A8R8G8B8}) NiDX9SystemInfo::AddDisplayFormat(f);
    ASSERT_TRUE(Init()) << c.profile;
    EXPECT_EQ(Renderer()->GetAdapter(), c.adapter) << c.profile;
    EXPECT_EQ(Renderer()->GetDevType(), c.type) << c.profile;
    // The adapter is chosen during Init, so the instance has to go before the next profile can be
    // tried.
    GeGraphicsModuleImpl::DestroyInstance();
  }
}

TEST_F(GraphicsModuleTest, CheckDeviceCapsTable) {
  struct Case {
    DWORD ps, vs;
    int32_t level;
    int answer;  // to the vertex-shader box, 0: no box expected
    bool result;
    uint32_t shaderLevel;
    std::vector<std::string> boxes;
  };
  const std::string psBox = "您的显卡未满足《墨川行记》的最低配置需求，或者显卡驱动未能正确安装，《墨川行记》未能正常启动。";
  const std::string vsBox =
      "您的显卡未满足《墨川行记》的最低配置需求，您可以继续游戏，但游戏的稳定性可能会受到影响，您确认要继续吗？";
  // Pixel shader 1.1 ends the start at once, while vertex shader 1.1 leaves the decision to the
  // player. With both shaders at 3.0, graphics level 0 gives shader level 0, level 7 gives 2 and
  // level 8 gives 1; shader model 2.0 at level 3 gives 1.
  const Case cases[] = {
      {D3DPS_VERSION(1, 1), D3DVS_VERSION(3, 0), 1, 0, false, 9, {psBox}},
      {D3DPS_VERSION(2, 0), D3DVS_VERSION(1, 1), 1, IDNO, false, 9, {vsBox}},
      {D3DPS_VERSION(2, 0), D3DVS_VERSION(1, 1), 1, IDYES, true, 1, {vsBox}},
      {D3DPS_VERSION(3, 0), D3DVS_VERSION(3, 0), 8, 0, true, 1, {}},
      {D3DPS_VERSION(3, 0), D3DVS_VERSION(3, 0), 7, 0, true, 2, {}},
      {D3DPS_VERSION(2, 0), D3DVS_VERSION(2, 0), 3, 0, true, 1, {}},
      {D3DPS_VERSION(3, 0), D3DVS_VERSION(3, 0), 0, 0, true, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.ps << " " << c.vs << std::dec << " level " << c.level);
    pt::EditD3D9Caps([&c](D3DCAPS9& caps) {
      caps.PixelShaderVersion = c.ps;
      caps.VertexShaderVersion = c.vs;
    });
    // A fresh start, so the Direct3D description is read with these caps.
    NiD3DShaderSystem::Shutdown();
    NiDX9SystemInfo::Release();
    NiD3DShaderSystem::Startup();
    SetAdapterGraphicLevel(c.level);
    // No successful case ends with 9, so finding it after Init shows that the check stopped before
    // it chose a shader level.
    GeGraphicsModuleImpl::SetShaderLevel(9);
    pt::ClearMessageBoxes();
    // The answer has to be queued first, because the box is shown and answered inside Init.
    if (c.answer) pt::QueueMessageBoxAnswer(c.answer);
    EXPECT_EQ(Init(), c.result);
    EXPECT_EQ(GeGraphicsModuleImpl::GetShaderLevel(), c.shaderLevel);
    std::vector<std::string> boxes;
    for (const auto& box : pt::MessageBoxes()) boxes.push_back(box.text);
    EXPECT_EQ(boxes, c.boxes);
    if (!c.boxes.empty()) {
      EXPECT_EQ(pt::MessageBoxes()[0].type, MB_ICONWARNING | (c.answer ? MB_YESNO : MB_OK));
    }
    EXPECT_EQ(Renderer() != nullptr, c.result);
    GeGraphicsModuleImpl::DestroyInstance();
  }
}

// A shader and a library left from before the device check do not outlive it.
TEST_F(GraphicsModuleTest, CheckDeviceCapsEmptiesTheShaderFactory) {
  NiShaderFactory* factory = NiShaderFactory::GetInstance();
  ASSERT_NE(factory, nullptr);
  NiPointer<NiShader> stale = new NiShader;
  stale->SetName(NiInternedString("Stale"));
  factory->InsertShader(stale, 0);
  NiPointer<NiShaderLibrary> old = new NiShaderLibrary("OldLevel");
  factory->InsertLibrary(old);
  ASSERT_EQ(factory->FindShader("Stale", 0), stale);
  ASSERT_EQ(factory->FindLibrary("OldLevel"), old);
  ASSERT_TRUE(Init());
  // The factory is emptied in place and not replaced, so a pointer to it taken before Init still
  // refers to the current one.
  EXPECT_EQ(NiShaderFactory::GetInstance(), factory);
  EXPECT_EQ(factory->FindShader("Stale", 0), nullptr);
  EXPECT_EQ(factory->FindLibrary("OldLevel"), nullptr);
  // The one reference left is this test's own pointer, which shows that the factory gave up its
  // reference and did not just hide the library from lookups.
  EXPECT_EQ(old->GetRefCount(), 1u);
}

// ---- frames -----------------------------------------------------------------------------------

TEST_F(GraphicsModuleTest, FrameSequences) {
  ASSERT_TRUE(Init());
  GeGraphicsModuleImpl* g = Module();
  GeDX9Renderer* r = Renderer();
  // State 0 lies between frames, 1 is a main frame and 2 a frame begun with BeginFrame. State 3 is
  // passed inside PresentFrame, so it does not show up after a step.
  struct Step {
    const char* call;
    bool result;  // of the begins
    uint32_t state;
    bool bound;
  };
  auto run = [&](const std::vector<Step>& steps, uint64_t presents) {
    const uint64_t before = Presents();
    for (const Step& s : steps) {
      SCOPED_TRACE(s.call);
      // "end" and "present" return nothing, so they keep the expected value and the comparison
      // below has meaning just for the two begins.
      bool result = s.result;
      const std::string call = s.call;
      if (call == "main") result = g->BeginMainFrame(true);
      if (call == "off") result = g->BeginFrame();
      if (call == "end") g->EndFrame();
      if (call == "present") g->PresentFrame();
      EXPECT_EQ(result, s.result);
      EXPECT_EQ(r->GetFrameState(), s.state);
      EXPECT_EQ(r->IsRenderTargetGroupActive(), s.bound);
    }
    EXPECT_EQ(Presents() - before, presents);
  };
  // 0 -> 1 -> 3 -> 0, one present; the screen size is known from the first main frame.
  run({{"main", true, 1, true}, {"present", true, 0, false}}, 1);
  EXPECT_EQ(g->GetScreenSize()[0], 640.0f);
  EXPECT_EQ(g->GetScreenSize()[1], 480.0f);
  // Begins refuse outside state 0.
  run({{"main", true, 1, true}, {"main", false, 1, true}, {"off", false, 1, true}, {"end", true, 1, false},
       {"present", true, 0, false}},
      1);
  // 0 -> 2 -> 0 presents nothing; a present alone only re-checks.
  run({{"off", true, 2, true}, {"main", false, 2, true}, {"end", true, 0, false}, {"present", true, 0, false}}, 0);
  // A failed frame end: 1 -> 0 without display.
  {
    ASSERT_TRUE(g->BeginMainFrame(false));
    r->GetD3DDevice()->EndScene();  // the scene ended under the module: its own end fails
    const uint64_t before = Presents();
    g->PresentFrame();
    EXPECT_EQ(r->GetFrameState(), 0u);
    EXPECT_EQ(Presents(), before);
  }
  // While lost: the state moves, nothing binds, nothing is shown.
  pt::D3D9LoseDevice(r->GetD3DDevice());
  // A begin that answers false because the device is lost still moves the state, from 0 to 1 or
  // from 0 to 2, so its present or end must follow. A begin refused for being out of turn leaves
  // the state as it was.
  run({{"main", false, 1, false}, {"present", true, 0, false}, {"off", false, 2, false}, {"end", true, 0, false}},
      0);
  EXPECT_TRUE(g->IsDeviceLost());
  // The loss swaps in the null group and drops the fence. Both return with the first main frame
  // after the device is restored, without a new Init.
  EXPECT_NE(dynamic_cast<GePostProcessGroupNull*>(g->GetPostProcessGroup()), nullptr);
  EXPECT_EQ(r->GetFrameFence(), nullptr);
  pt::D3D9RestoreDevice(r->GetD3DDevice());
  run({{"main", true, 1, true}, {"present", true, 0, false}}, 1);
  EXPECT_FALSE(g->IsDeviceLost());
  EXPECT_NE(dynamic_cast<GePostProcessGroupImpl*>(g->GetPostProcessGroup()), nullptr);
  EXPECT_NE(r->GetFrameFence(), nullptr);
}

TEST_F(GraphicsModuleTest, ChangedDeviceOptionsRecreateAfterTheNextPresentAtTheLastRequestedSize) {
  ASSERT_TRUE(Init());
  GeGraphicsModuleImpl* g = Module();
  EXPECT_TRUE(g->ChangeResolution(800, 600));
  EXPECT_EQ(Renderer()->GetResetCounter(), 1u);
  // Changing the setting does nothing by itself. The reset counter stays at 1 through
  // BeginMainFrame and reaches 2 in PresentFrame, so the device is not re-created in the middle of
  // a frame.
  GetDisplaySettings().renderer.multisample = 0x10000;
  ASSERT_TRUE(g->BeginMainFrame(true));
  EXPECT_EQ(Renderer()->GetResetCounter(), 1u);
  g->PresentFrame();
  EXPECT_EQ(Renderer()->GetResetCounter(), 2u);
  // The width comes from the ChangeResolution call, not from the 640 pixels of the start, so a
  // later re-creation must remember the last requested size.
  EXPECT_EQ(Renderer()->GetDefaultBackBuffer()->GetWidth(), 800u);
  EXPECT_EQ(Renderer()->GetPresentParams()->MultiSampleType, D3DMULTISAMPLE_2_SAMPLES);
  g->PresentFrame();  // options in use: nothing more
  EXPECT_EQ(Renderer()->GetResetCounter(), 2u);
  GetDisplaySettings().renderer.verticalSync = false;
  // No frame is open here; PresentFrame compares the options even when it has nothing to show.
  g->PresentFrame();
  EXPECT_EQ(Renderer()->GetResetCounter(), 3u);
  EXPECT_NE(dynamic_cast<GePostProcessGroupImpl*>(g->GetPostProcessGroup()), nullptr);

  // A re-creation that fails is answered false.
  pt::D3D9FailAlways(platform::test::D3D9Fail::Reset);
  EXPECT_FALSE(g->ChangeResolution(1024, 768));
  // The failure stays armed until it is switched off, and would otherwise reach the resets of
  // later tests.
  pt::D3D9FailAlways(platform::test::D3D9Fail::Reset, false);
}

// A bump source whose flag the test sets; its reset is counted.
bool g_bumpFlag = false;
int g_bumpResets = 0;
// The lambdas capture nothing, so the flag and the counter they use live at namespace scope.
const GeScreenBumpSource kTestBumpSource{[] { return g_bumpFlag; }, nullptr, [] { ++g_bumpResets; }};

TEST_F(GraphicsModuleTest, PostProcessOptionsFollowHdrTopQualityAndDistortion) {
  ASSERT_TRUE(Init());
  GeGraphicsModuleImpl* g = Module();
  const GeScreenBumpSource* previous = GetScreenBumpSource();
  SetScreenBumpSource(&kTestBumpSource);
  struct Case {
    bool hdr, top, distortion;
    bool hdrOn, bumpOn;
  };
  // Effect 0 follows the HDR setting alone. Effect 2 is on in the third case, which has both top
  // quality and distortion; the fourth shows that distortion without top quality is not enough.
  for (const Case& c : {Case{false, false, false, false, false}, Case{true, true, false, true, false},
                        Case{false, true, true, false, true}, Case{true, false, true, true, false}}) {
    GetDisplaySettings().renderer.postProcess = c.hdr;
    GetDisplaySettings().renderer.topEffectQuality = c.top;
    g_bumpFlag = c.distortion;
    // The settings are read as the main frame begins, so they must be in place before this call.
    // The present at the end of the loop body returns the state to 0, without which the next begin
    // would be refused.
    ASSERT_TRUE(g->BeginMainFrame(false));
    EXPECT_EQ(g->GetPostProcessGroup()->IsEffectEnabled(0), c.hdrOn);
    EXPECT_EQ(g->GetPostProcessGroup()->IsEffectEnabled(2), c.bumpOn);
    g->PresentFrame();
  }
  // The counter is cleared here so that resets from Init or the frames above are not counted as
  // the shutdown's.
  g_bumpResets = 0;
  GeGraphicsModuleImpl::DestroyInstance();
  EXPECT_EQ(g_bumpResets, 1) << "the graphics shutdown resets the bump picture";
  SetScreenBumpSource(previous);
  g_bumpFlag = false;
}

TEST_F(GraphicsModuleTest, FrameFenceWaitIsBoundedAndStopsAtDeviceLoss) {
  ASSERT_TRUE(Init());
  GeDX9Renderer* r = Renderer();
  // Answered after three busy polls.
  pt::D3D9QueryBusyPolls(3);
  r->IssueFrameFence();
  EXPECT_TRUE(GeDX9Renderer::GetFenceIssued());
  uint64_t polls = pt::D3D9CallCount("IDirect3DQuery9::GetData");
  r->WaitForFrameFence();
  // Three busy answers and the one that completes the query make 4 calls. The wait also clears the
  // issued flag, which is why the second wait adds none.
  EXPECT_EQ(pt::D3D9CallCount("IDirect3DQuery9::GetData") - polls, 4u);
  EXPECT_FALSE(GeDX9Renderer::GetFenceIssued());
  r->WaitForFrameFence();  // not issued: no poll
  EXPECT_EQ(pt::D3D9CallCount("IDirect3DQuery9::GetData") - polls, 4u);

  // A query that never answers holds the frame a bounded number of polls.
  pt::D3D9QueryBusyPolls(1 << 30);
  r->IssueFrameFence();
  polls = pt::D3D9CallCount("IDirect3DQuery9::GetData");
  r->WaitForFrameFence();
  // The query would stay busy for 1 << 30 polls, so the limit is what ends the wait; without it a
  // stuck driver would hang the frame.
  EXPECT_EQ(pt::D3D9CallCount("IDirect3DQuery9::GetData") - polls, uint64_t(GeDX9Renderer::FENCE_MAX_POLLS));

  // The device lost while waiting: the wait ends at the first busy answer.
  r->IssueFrameFence();
  pt::D3D9LoseDevice(r->GetD3DDevice());
  polls = pt::D3D9CallCount("IDirect3DQuery9::GetData");
  r->WaitForFrameFence();
  // The loss is noticed after the first busy answer instead of after the full limit, and the flag
  // is cleared so that no later wait polls for this fence.
  EXPECT_EQ(pt::D3D9CallCount("IDirect3DQuery9::GetData") - polls, 1u);
  EXPECT_FALSE(GeDX9Renderer::GetFenceIssued());
}

// ---- targets and projection -------------------------------------------------------------------

TEST_F(GraphicsModuleTest, TargetsBindWithoutClearingWhenAlreadyCurrent) {
  ASSERT_TRUE(Init());
  GeGraphicsModuleImpl* g = Module();
  ASSERT_TRUE(g->BeginMainFrame(false));
  GeTarget* target = g->CreateTarget(128.0f, 64.0f);
  ASSERT_NE(target, nullptr);
  auto* impl = static_cast<GeTargetImpl*>(target);
  ASSERT_NE(impl->GetTargetGroup(), nullptr);
  auto clears = [] { return pt::D3D9CallCount("IDirect3DDevice9::Clear"); };

  uint64_t before = clears();
  // SetTarget returns the target that was current before: null for the back buffer here, and the
  // target itself when it is set a second time.
  EXPECT_EQ(g->SetTarget(target, true), nullptr);
  EXPECT_EQ(g->GetTarget(), target);
  EXPECT_EQ(clears() - before, 1u);
  before = clears();
  EXPECT_EQ(g->SetTarget(target, true), target);  // already current: nothing
  EXPECT_EQ(clears(), before);

  // WorldToScreen: no camera (0, 0); with a target, the target's size.
  EXPECT_EQ(g->WorldToScreen(GePoint3{0, 0, 0}).x, 0.0f);
  NiCamera* engineCamera = new NiCamera;
  engineCamera->Update(0.0f);
  GeCamera camera(engineCamera);
  g->SetCamera(&camera);
  EXPECT_EQ(g->GetCamera(), &camera);
  // A point on the view axis lands in the middle of whatever is bound: (64, 32) on the 128 x 64
  // target and (320, 240) on the 640 x 480 back buffer.
  const GePoint3 ahead{10.0f, 0.0f, 0.0f};  // on the view axis: the port's centre
  GePoint p = g->WorldToScreen(ahead);
  EXPECT_FLOAT_EQ(p.x, 64.0f);
  EXPECT_FLOAT_EQ(p.y, 32.0f);

  // Destroying the current target falls back to the back buffer without a clear.
  before = clears();
  g->DestroyTarget(target);
  EXPECT_EQ(g->GetTarget(), nullptr);
  EXPECT_EQ(clears(), before);
  EXPECT_TRUE(Renderer()->IsRenderTargetGroupActive());
  p = g->WorldToScreen(ahead);
  EXPECT_FLOAT_EQ(p.x, 320.0f);
  EXPECT_FLOAT_EQ(p.y, 240.0f);
  // The module holds a plain pointer to this local camera, so it has to be cleared before the
  // camera goes out of scope.
  g->SetCamera(nullptr);
  g->PresentFrame();

  // A size that is not a whole pixel makes no buffers.
  GeTarget* empty = g->CreateTarget(0.5f, 64.0f);
  EXPECT_EQ(static_cast<GeTargetImpl*>(empty)->GetTargetGroup(), nullptr);
  const float size[2] = {32.0f, 32.0f};
  // A target without buffers is still a valid object, and a usable size given later builds them.
  empty->SetSize(size);
  EXPECT_NE(static_cast<GeTargetImpl*>(empty)->GetTargetGroup(), nullptr);
  g->DestroyTarget(empty);
  g->DestroyTarget(nullptr);
}

// ---- configuration, effects and adapter texts --------------------------------------------------

TEST_F(GraphicsModuleTest, GraphicsConfigDefaults) {
  struct Case {
    const char* text;
    float bias;
  };
  // A value that is not a number and a missing key both lead to a bias of 0.
  for (const Case& c : {Case{"MipmapLodBias = -0.5\n", -0.5f}, Case{"MipmapLodBias = soft\n", 0.0f},
                        Case{"WriteLog = false\n", 0.0f}}) {
    MemoryFileSource::Mounted()->Put(kConfigPath, c.text);
    Module()->ReadGraphicsConfig();
    const GeDX9Renderer::StatePair* samplers = GeDX9Renderer::GetDefaultSamplerStates();
    // No case expects 1, so a table that lacks the bias entry fails the check instead of passing
    // as 0.
    float bias = 1.0f;
    for (uint32_t i = 0; i < GeDX9Renderer::DEFAULT_SAMPLER_STATES; ++i) {
      // Direct3D takes float states as the raw bits of a 32-bit word, so the bits are copied; a
      // plain conversion would turn the integer pattern into a different number.
      if (samplers[i].state == D3DSAMP_MIPMAPLODBIAS) std::memcpy(&bias, &samplers[i].value, sizeof bias);
    }
    EXPECT_EQ(bias, c.bias) << c.text;
  }
  uint32_t scissor = 0;
  for (const auto& pair : GeDX9Renderer::GetDefaultRenderStates()) {
    if (pair.state == D3DRS_SCISSORTESTENABLE) scissor = pair.value;
  }
  EXPECT_EQ(scissor, 1u);
  // The edited tables are the ones the renderer's state cache forces on its new device.
  MemoryFileSource::Mounted()->Put(kConfigPath, "GlossRender = false\nMipmapLodBias = -0.25\n");
  ASSERT_TRUE(Init());
  EXPECT_FALSE(GeGraphicsModuleImpl::GetGlossRender());
  EXPECT_TRUE(GeGraphicsModuleImpl::GetGlowRender());
  const pt::D3D9StateSnapshot device = pt::D3D9State(Renderer()->GetD3DDevice());
  EXPECT_EQ(device.renderStates[D3DRS_SCISSORTESTENABLE], 1u);
  float bias = 0.0f;
  std::memcpy(&bias, &device.samplerStates[0][D3DSAMP_MIPMAPLODBIAS], sizeof bias);
  EXPECT_EQ(bias, -0.25f);
  // Sampler 3 is compared as well, through the renderer's cache, so that cache and device are
  // known to agree beyond the first sampler.
  EXPECT_EQ(Renderer()->GetRenderState()->GetSamplerState(3, NiDX9RenderStateCache::NISAMP_MIPMAPLODBIAS),
            device.samplerStates[3][D3DSAMP_MIPMAPLODBIAS]);
  // The tables are the process's: later renderers start from the stock ones again.
  for (auto& pair : GeDX9Renderer::GetDefaultRenderStates()) {
    if (pair.state == D3DRS_SCISSORTESTENABLE) pair.value = 0;
  }
  GeDX9Renderer::StatePair* samplers = GeDX9Renderer::GetDefaultSamplerStates();
  for (uint32_t i = 0; i < GeDX9Renderer::DEFAULT_SAMPLER_STATES; ++i) {
    if (samplers[i].state == D3DSAMP_MIPMAPLODBIAS) samplers[i].value = 0;
  }
}

TEST_F(GraphicsModuleTest, EffectShaderLoadsItsFileOnceFromTheDFolder) {
  ASSERT_TRUE(Init());
  GeEffectFileList::Get().Clear();
  MemoryFileSource::Mounted()->Put("Shader\\Shader3D\\Water.fxo", terrainfx::Effect("Water", 0, 0, 1));
  // The text breaks off in the middle of an assignment: the file is found and read but does not
  // compile, unlike "Missing", which has no file. Both give the same log and a null shader.
  MemoryFileSource::Mounted()->Put("Shader\\Shader3D\\Broken.fxo", "technique Broken { pass P0 { VertexShader = ");
  pt::ClearDebugOutput();
  NiShader* water = Module()->GetEffectShader("Water");
  EXPECT_NE(water, nullptr) << "the file's technique is the factory's shader of its name";
  EXPECT_EQ(pt::DebugOutput(), "Attempting to load Shader\\Shader3D\\Water.fxo\nLoaded Shader\\Shader3D\\Water.fxo\n");
  NiD3DXEffectShaderLibrary* library = GeEffectFileList::GetLibrary(false);
  ASSERT_NE(library, nullptr);
  EXPECT_EQ(NiShaderFactory::GetInstance()->FindLibrary("NiD3DXEffectShaderLib"), library);
  EXPECT_NE(library->FindEffectFile("water"), nullptr);
  pt::ClearDebugOutput();
  EXPECT_EQ(Module()->GetEffectShader("Water"), water);
  EXPECT_EQ(pt::DebugOutput(), "") << "a shader the factory holds loads nothing";
  // The factory does not find the shader under this spelling, so the module turns to the file
  // list, which ignores case, knows the file already and refuses to load it again.
  Module()->GetEffectShader("WATER");
  EXPECT_EQ(pt::DebugOutput(), "WATER (Shader\\Shader3D\\WATER.fxo) already loaded?\n");
  for (const char* name : {"Missing", "Broken"}) {
    pt::ClearDebugOutput();
    EXPECT_EQ(Module()->GetEffectShader(name), nullptr) << name;
    const std::string path = std::string("Shader\\Shader3D\\") + name + ".fxo";
    EXPECT_EQ(pt::DebugOutput(), "Attempting to load " + path + "\nFailed to load " + path + "\n");
  }
  EXPECT_EQ(GeEffectFileList::Get().GetCount(), 1u);
  GeEffectFileList::Get().Clear();
  EXPECT_EQ(GeEffectFileList::Get().GetCount(), 0u);
  // Emptying the list also takes the shaders of its files out of the factory, so afterwards the
  // name has to be loaded again.
  EXPECT_EQ(NiShaderFactory::GetInstance()->FindShader("Water", 0xFFFFFFFFu), nullptr);
}

TEST_F(GraphicsModuleTest, AdapterTextsAreCutAndHaveNoBraces) {
  EXPECT_EQ(GetAdapterGuidString(), "(D7B71E3E-4340-11CF-A0AF-474544330300)");
  // 255 GBK characters and one ASCII byte: 511 bytes, the 128-byte field takes 63 whole ones.
  std::string description;
  for (int i = 0; i < 255; ++i) description += "\xD6\xD0";
  description += "x";
  const GUID guid{0x01234567, 0x89AB, 0xCDEF, {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF}};
  pt::SetD3D9AdapterIdentity(0, description, 0x10DE, 0x1234, guid);
  NiDX9SystemInfo::Release();
  AdapterInfo info;
  GetAdapterInfo(info);
  // The 128-byte field leaves 127 bytes for text after the terminator. That would split the 64th
  // two-byte character, so the cut falls back to 63 x 2 = 126.
  EXPECT_EQ(std::strlen(info.Description), 126u);
  EXPECT_EQ(std::string(info.Description), description.substr(0, 126));
  EXPECT_EQ(info.VendorId, 0x10DEu);
  EXPECT_EQ(info.DeviceId, 0x1234u);
  // The same GUID is written with parentheses here and with braces in the adapter identifier
  // below, so the two strings cannot be compared directly.
  EXPECT_EQ(GetAdapterGuidString(), "(01234567-89AB-CDEF-0123-456789ABCDEF)");
  GeAdapterIdentifier id;
  ASSERT_TRUE(GetPrimaryAdapterIdentifier(id));
  EXPECT_EQ(id.deviceGuid, "{01234567-89AB-CDEF-0123-456789ABCDEF}");

  NiDX9SystemInfo::Release();
  pt::HideD3D9Library();
  EXPECT_EQ(GetAdapterGuidString(), "UnknownGPU");
  // The structure still holds the long description from above, so this also shows that a failed
  // query clears the old values.
  GetAdapterInfo(info);
  EXPECT_EQ(info.Description[0], '\0');
  EXPECT_EQ(info.VendorId, 0u);
  EXPECT_FALSE(GetPrimaryAdapterIdentifier(id));
}

}  // namespace
