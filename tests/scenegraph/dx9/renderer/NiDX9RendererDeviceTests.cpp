// The renderer's device life: creation and its fallbacks, loss and reset, the texture data and
// shaders a reset rebuilds, destruction.
#include <cstring>

#include "tests/scenegraph/dx9/renderer/DX9RendererFixture.h"
#include "scenegraph/dx9/renderer/NiD3DRenderPass.h"
#include "scenegraph/dx9/renderer/NiD3DShader.h"
#include "scenegraph/dx9/renderer/NiD3DShaderProgramFactory.h"
#include "scenegraph/dx9/renderer/NiDX9VertexBufferManager.h"
#include "scenegraph/dx9/textures/NiDX9PixelFormat.h"

namespace {

using dx9test::DX9Test;
using dx9test::TheScript;
namespace pt = platform::test;

// The search goes on one character past the start of the last hit, not past its end, so
// overlapping hits count as well: "aa" is found twice in "aaa". An empty phrase would match at
// each position of the text, so pass a real one.
size_t CountOf(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// Adds nothing to DX9Test. It gives these tests a suite name of their own, while renderer_ and
// CreateRenderer come from the base fixture.
class DeviceLifeTest : public DX9Test {};

// Runs a table of creations, each with its own scripted refusals. The number of attempts, counted
// in the debug text, tells a fallback from a straight success: the row where 5 falls back to 6
// succeeds with 2 attempts, while a bad adapter or selector is turned down with 0.
TEST_F(DeviceLifeTest, CreationFallsBackAndFailsWithItsTexts) {
  struct Case {
    const char* name;
    uint32_t adapter;
    uint32_t selector;
    // Called after the loop has reset Direct3D and emptied the logs, so what it scripts applies to
    // this row's creation.
    std::function<void()> arrange;
    bool created;
    const char* lastError;
    size_t attempts;
    // The type and the processing flags are compared when a renderer came back; in the refused
    // rows they are not read.
    D3DDEVTYPE type;
    uint32_t processing;
  };
  // The behaviour flags also carry the multithreading and FPU bits, which are checked one by one
  // below, so the comparison is masked down to the vertex processing bits.
  const uint32_t kProcessing = D3DCREATE_PUREDEVICE | D3DCREATE_HARDWARE_VERTEXPROCESSING |
                               D3DCREATE_MIXED_VERTEXPROCESSING | D3DCREATE_SOFTWARE_VERTEXPROCESSING;
  const Case cases[] = {
      {"pure hardware", 0, 0, [] {}, true, "", 1, D3DDEVTYPE_HAL,
       D3DCREATE_PUREDEVICE | D3DCREATE_HARDWARE_VERTEXPROCESSING},
      {"every hardware device refused", 0, 0, [] { pt::D3D9FailDeviceType(D3DDEVTYPE_HAL); }, false, "", 4,
       D3DDEVTYPE_HAL, 0},
      {"reference refused", 0, 4, [] { pt::D3D9FailDeviceType(D3DDEVTYPE_REF); }, false,
       "Creation failed: Could not create reference device", 1, D3DDEVTYPE_REF, 0},
      {"5 falls back to 6", 0, 5, [] { pt::D3D9FailNth(pt::D3D9Fail::CreateDevice, 1); }, true, "", 2,
       D3DDEVTYPE_REF, D3DCREATE_MIXED_VERTEXPROCESSING},
      {"6 refused runs past the selectors", 0, 6, [] { pt::D3D9FailDeviceType(D3DDEVTYPE_REF); }, false,
       "Creation failed: Invalid 3D device type", 1, D3DDEVTYPE_REF, 0},
      {"selector 7", 0, 7, [] {}, false, "Creation failed: Invalid 3D device type", 0, D3DDEVTYPE_HAL, 0},
      {"adapter past the count", 9, 0, [] {}, false, "Creation failed: Invalid Adapter", 0, D3DDEVTYPE_HAL, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Rows share one process, so Direct3D, the system information, the debug text and the last
    // error are all put back before arrange runs. Otherwise a count or a text from the row before
    // would be read as this row's.
    pt::ResetD3D9();
    pt::UseInProcessD3D9();
    NiDX9SystemInfo::Release();
    pt::ClearDebugOutput();
    // The last error belongs to the class, not to a renderer, and outlives both. The rows that
    // expect an empty text depend on this call.
    NiDX9Renderer::SetLastErrorText(nullptr);
    c.arrange();
    NiDX9Renderer* r = CreateRenderer(64, 64, 0x60, c.adapter, c.selector);
    EXPECT_EQ(r != nullptr, c.created);
    EXPECT_STREQ(NiDX9Renderer::GetLastErrorText(), c.lastError);
    EXPECT_EQ(CountOf(pt::DebugOutput(), "Attempting to create rendering device"), c.attempts);
    if (r) {
      EXPECT_EQ(r->GetDevType(), c.type);
      EXPECT_EQ(r->GetBehaviorFlags() & kProcessing, c.processing);
      EXPECT_TRUE(r->GetBehaviorFlags() & D3DCREATE_MULTITHREADED);
      EXPECT_TRUE(r->GetBehaviorFlags() & D3DCREATE_FPU_PRESERVE);
    }
    // Dropping the reference destroys the renderer, and the system information is released after
    // it. No Direct3D object may then be left, and that holds for the refused creations too, which
    // have to give back what they had already made.
    renderer_ = nullptr;
    NiDX9SystemInfo::Release();
    EXPECT_TRUE(pt::D3D9LiveObjects().empty());
  }
}

TEST_F(DeviceLifeTest, ALoweredBackBufferCountIsTriedOnce) {
  UseScriptedDirect3D();
  // One back buffer is the limit while the creation below asks for 3. The count is lowered before
  // the device is made, which is why a single attempt is logged next to a single message about
  // fewer back buffers.
  TheScript().maxBackBuffers = 1;
  NiDX9Renderer* r = CreateRenderer(64, 64, 0x60, 0, NiDX9Renderer::DEVDESC_HAL_HWVERTEX, 0, 0, 3);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->GetPresentParams()->BackBufferCount, 1u);
  EXPECT_EQ(CountOf(pt::DebugOutput(), "trying fewer backbuffers"), 1u);
  EXPECT_EQ(CountOf(pt::DebugOutput(), "Attempting to create rendering device"), 1u);
}

// The multisample argument packs two values: (7 << 16) | 3 is 0x70003, the sample type in the high
// word and the quality in the low one. The type is kept and just the quality gives way, from 3 to
// 0, instead of the creation being refused.
TEST_F(DeviceLifeTest, AnUnavailableQualityFallsToTheHighestOffered) {
  // 7 in the high word: 8 samples, which the adapter offers at quality 0 only; quality 3 asked.
  NiDX9Renderer* r = CreateRenderer(64, 64, 0x60, 0, NiDX9Renderer::DEVDESC_HAL_HWVERTEX, 0, (7u << 16) | 3u);
  ASSERT_NE(r, nullptr) << NiDX9Renderer::GetLastErrorText();
  EXPECT_EQ(r->GetPresentParams()->MultiSampleType, D3DMULTISAMPLE_8_SAMPLES);
  EXPECT_EQ(r->GetPresentParams()->MultiSampleQuality, 0u);
  EXPECT_TRUE(pt::D3D9ValidationLog().empty());
}

// Width and height differ on purpose (80 and 60), so that a swap of the two in the group or in the
// viewport would show.
TEST_F(DeviceLifeTest, CreationBuildsTheDefaultGroupStateCacheAndCamera) {
  NiDX9Renderer* r = CreateRenderer(80, 60);
  ASSERT_NE(r, nullptr);
  NiRenderTargetGroup* group = r->GetDefaultRenderTargetGroup();
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->GetWidth(0), 80u);
  EXPECT_EQ(group->GetHeight(0), 60u);
  // The cast checks the kind of the data, not just its presence: the default group has to hold the
  // implicit kinds for both the colour and the depth buffer.
  EXPECT_NE(dynamic_cast<NiDX9ImplicitBufferData*>(group->GetBufferRendererData(0)), nullptr);
  ASSERT_NE(r->GetDefaultDepthStencilBuffer(), nullptr);
  EXPECT_NE(dynamic_cast<NiDX9ImplicitDepthStencilBufferData*>(group->GetDepthStencilBufferRendererData()), nullptr);
  // The default group exists from creation on, but no group is current until a frame begins using
  // one.
  EXPECT_EQ(r->GetCurrentRenderTargetGroup(), nullptr);

  ASSERT_NE(r->GetRenderState(), nullptr);
  EXPECT_EQ(NiDX9RenderStateCache::GetCurrent(), r->GetRenderState());
  EXPECT_EQ(NiDX9RenderStateCache::GetCurrentDevice(), r->GetD3DDevice());
  EXPECT_EQ(NiDX9RenderStateCache::GetNumTextureStages(), r->GetDeviceCaps().MaxTextureBlendStages);
  // The defaults reached the device: the cache's value is the device's.
  D3DCAPS9 caps{};
  r->GetD3DDevice()->GetDeviceCaps(&caps);
  // A start value that is no sensible answer, so that a call which writes nothing cannot pass by
  // chance.
  DWORD lighting = 0xDEAD;
  r->GetD3DDevice()->GetRenderState(D3DRS_LIGHTING, &lighting);
  EXPECT_EQ(lighting, r->GetRenderState()->GetRenderState(D3DRS_LIGHTING));

  // The default camera: near 0.1, far 1, the whole target.
  EXPECT_FLOAT_EQ(r->GetNearDepth(), 0.1f);
  // The stored range is the far distance minus the near one: 1 - 0.1 = 0.9.
  EXPECT_FLOAT_EQ(r->GetDepthRange(), 0.9f);
  EXPECT_EQ(r->GetD3DViewport().Width, 80u);
  EXPECT_EQ(r->GetD3DViewport().Height, 60u);

  // Shader model 3 profile: the standard material is the default, with program caches.
  EXPECT_EQ(r->GetDefaultMaterial(), r->GetStandardMaterial());
}

TEST_F(DeviceLifeTest, DepthStencilFormatsAndCompatibleBuffersOnTheCreatedDevice) {
  NiDX9Renderer* r = CreateRenderer();
  ASSERT_NE(r, nullptr);
  Ni2DBuffer* back = r->GetDefaultBackBuffer();
  const NiPixelFormatDesc* depth = r->FindClosestDepthStencilFormat(back->GetPixelFormat(), 24, 8);
  ASSERT_NE(depth, nullptr);
  EXPECT_EQ(NiDX9PixelFormat::ToD3DFormat(*depth), D3DFMT_D24S8);

  NiDepthStencilBufferPtr extra = NiDepthStencilBuffer::CreateCompatible(back, r);
  ASSERT_NE(extra, nullptr);
  // A depth buffer made besides the default one gets the additional kind of data with a surface of
  // its own, not the implicit kind that the default group holds.
  auto* data = dynamic_cast<NiDX9AdditionalDepthStencilBufferData*>(extra->GetRendererData());
  ASSERT_NE(data, nullptr);
  EXPECT_NE(data->GetSurface(), nullptr);
  EXPECT_TRUE(r->IsDepthBufferCompatible(back, extra));
  // 64 is the width the fixture creates when none is given; the new buffer takes it over from the
  // back buffer it was made for.
  EXPECT_EQ(extra->GetWidth(), 64u);
}

// ---- loss and reset --------------------------------------------------------------------------

struct Notes {
  // Shared by the lost and the reset function when both are registered with the same object, so
  // the list also shows the order between the two kinds of call.
  std::vector<std::string> calls;
  bool refuseBefore = false;
  bool refuseLost = false;
  int refuseAfter = 0;  // after-reset calls still to refuse
};

// The call is written down before the answer is given, so a refusal (false) appears in the list
// like any other call.
bool NoteLost(void* data) {
  auto* notes = static_cast<Notes*>(data);
  notes->calls.push_back("lost");
  return !notes->refuseLost;
}

// The flag tells the two calls around a Reset apart. refuseBefore refuses until the test clears
// it, while refuseAfter counts down: with 1, the first call after the Reset is refused and the
// repeated one passes.
bool NoteReset(bool before, void* data) {
  auto* notes = static_cast<Notes*>(data);
  notes->calls.push_back(before ? "reset-before" : "reset-after");
  if (!before && notes->refuseAfter > 0) {
    --notes->refuseAfter;
    return false;
  }
  return !(before && notes->refuseBefore);
}

TEST_F(DeviceLifeTest, ALostDeviceNotifiesOnceAndResetsWhenItMay) {
  NiDX9Renderer* r = CreateRenderer();
  ASSERT_NE(r, nullptr);
  Notes notes;
  // The returned number is the place in a list, and each kind of function has a list of its own,
  // so both first additions give 0.
  EXPECT_EQ(r->AddLostDeviceNotificationFunc(&NoteLost, &notes), 0u);
  EXPECT_EQ(r->AddResetNotificationFunc(&NoteReset, &notes), 0u);
  IDirect3DDevice9* device = r->GetD3DDevice();

  // With a healthy device this succeeds without calling anyone, as the expected list below starts
  // with the loss.
  EXPECT_TRUE(r->LostDeviceRestore());
  pt::D3D9LoseDevice(device);
  // Polling twice while the device is lost must announce the loss once: the list below holds a
  // single "lost".
  EXPECT_FALSE(r->LostDeviceRestore());
  EXPECT_FALSE(r->LostDeviceRestore());
  EXPECT_TRUE(r->IsDeviceLost());
  pt::D3D9RestoreDevice(device);
  EXPECT_TRUE(r->LostDeviceRestore());
  EXPECT_FALSE(r->IsDeviceLost());
  EXPECT_EQ(notes.calls, (std::vector<std::string>{"lost", "reset-before", "reset-after"}));
  EXPECT_EQ(pt::D3D9ResetCount(device), 1u);
  EXPECT_EQ(r->GetResetCounter(), 1u);
  // The default group is usable again.
  EXPECT_NE(dynamic_cast<NiDX92DBufferData*>(r->GetDefaultBackBuffer()->GetRendererData())->GetSurface(), nullptr);
  EXPECT_TRUE(pt::D3D9ValidationLog().empty());

  r->RemoveAllLostDeviceNotificationFuncs();
  r->RemoveAllResetNotificationFuncs();
  notes.calls.clear();
  // A recreation on request runs the same notifications as a restore, so an empty list here shows
  // that removal took effect.
  EXPECT_TRUE(r->Recreate());
  EXPECT_TRUE(notes.calls.empty());
}

TEST_F(DeviceLifeTest, ANotificationRefusingBeforeTheResetKeepsTheDeviceUnreset) {
  NiDX9Renderer* r = CreateRenderer();
  ASSERT_NE(r, nullptr);
  Notes notes;
  notes.refuseBefore = true;
  notes.refuseLost = true;
  // The same notes are registered twice, so a second call in the chain would show up as a second
  // "lost".
  r->AddLostDeviceNotificationFunc(&NoteLost, &notes);
  r->AddLostDeviceNotificationFunc(&NoteLost, &notes);  // never reached: the first refuses
  r->AddResetNotificationFunc(&NoteReset, &notes);
  pt::D3D9LoseDevice(r->GetD3DDevice());
  // This restore fails because the device is still lost. The next one fails for another reason:
  // the device could be reset, but the notification before the Reset says no, so Reset is not
  // called and its count stays 0.
  EXPECT_FALSE(r->LostDeviceRestore());
  pt::D3D9RestoreDevice(r->GetD3DDevice());
  EXPECT_FALSE(r->LostDeviceRestore());
  EXPECT_EQ(notes.calls, (std::vector<std::string>{"lost", "reset-before"}));
  EXPECT_EQ(pt::D3D9ResetCount(r->GetD3DDevice()), 0u);
  EXPECT_EQ(r->GetResetCounter(), 0u);
  const std::string debug = pt::DebugOutput();
  EXPECT_NE(debug.find("Lost device notification function failed"), std::string::npos);
  EXPECT_NE(debug.find("Reset notification function failed before device reset - FAILING"), std::string::npos);
  // Still lost: frames do nothing until a reset succeeds.
  EXPECT_TRUE(r->IsDeviceLost());
  // Withdrawing the refusal is enough. The renderer still knows that it owes a reset and makes it
  // at the next restore.
  notes.refuseBefore = false;
  EXPECT_TRUE(r->LostDeviceRestore());
}

// A step after a successful Reset that fails is retried at the next frame start; the frame in
// between begins no scene and presents nothing, and frames then present again.
TEST_F(DeviceLifeTest, AStepFailingAfterTheResetIsRetriedAndFramesResume) {
  NiDX9Renderer* r = CreateRenderer();
  ASSERT_NE(r, nullptr);
  IDirect3DDevice9* device = r->GetD3DDevice();
  Notes first;
  Notes second;
  // The second function refuses its first call after the Reset, when the first function has
  // already been served.
  second.refuseAfter = 1;
  r->AddResetNotificationFunc(&NoteReset, &first);
  r->AddResetNotificationFunc(&NoteReset, &second);
  pt::D3D9LoseDevice(device);
  EXPECT_FALSE(r->LostDeviceRestore());
  pt::D3D9RestoreDevice(device);

  // The frame calls return true even when the frame is passed over, so their results cannot tell
  // the two cases apart. The lambda therefore returns whether a scene was open on the device after
  // the begin.
  auto frame = [&] {
    EXPECT_TRUE(r->BeginOnScreenFrame());
    const bool inScene = pt::D3D9InScene(device);
    EXPECT_TRUE(r->BeginUsingDefaultRenderTargetGroup(NiRenderer::CLEAR_ALL));
    EXPECT_TRUE(r->EndUsingRenderTargetGroup());
    EXPECT_TRUE(r->EndOnScreenFrame());
    EXPECT_FALSE(pt::D3D9InScene(device));
    EXPECT_TRUE(r->DisplayOnScreenFrame());
    return inScene;
  };
  // BeginOnScreenFrame makes the Reset here; the refused notification then leaves the frame
  // without a scene and without a present.
  EXPECT_FALSE(frame());
  EXPECT_EQ(pt::D3D9PresentCount(device), 0u);
  EXPECT_FALSE(r->IsDeviceLost());  // the device is reset: only the notification is owed
  EXPECT_EQ(r->GetResetCounter(), 1u);
  EXPECT_NE(pt::DebugOutput().find("Reset notification function failed after device reset - FAILING"),
            std::string::npos);

  EXPECT_TRUE(frame());
  EXPECT_EQ(pt::D3D9PresentCount(device), 1u);
  EXPECT_TRUE(frame());
  EXPECT_EQ(pt::D3D9PresentCount(device), 2u);
  // Three frames but one Reset: the retry repeats the owed step, not the reset.
  EXPECT_EQ(pt::D3D9ResetCount(device), 1u);
  // The function that had already answered is not called again; the one that refused gets the
  // second "reset-after".
  EXPECT_EQ(first.calls, (std::vector<std::string>{"reset-before", "reset-after"}));
  EXPECT_EQ(second.calls, (std::vector<std::string>{"reset-before", "reset-after", "reset-after"}));
  EXPECT_TRUE(pt::D3D9ValidationLog().empty());
}

TEST_F(DeviceLifeTest, RecreateWithNewValuesReportsWhatIsInForce) {
  NiDX9Renderer* r = CreateRenderer();
  ASSERT_NE(r, nullptr);
  // A copy, since GetPresentParams points at the values in force, which the calls below may
  // change.
  const D3DPRESENT_PARAMETERS before = *r->GetPresentParams();

  // A full-screen size the adapter has no mode for: nothing changes.
  EXPECT_EQ(r->Recreate(1234, 567, 0x64, nullptr, 0, D3DFMT_UNKNOWN, 0, 0, 0, 1, 0),
            NiDX9Renderer::RECREATESTATUS_FAILED);
  EXPECT_EQ(std::memcmp(&before, r->GetPresentParams(), sizeof before), 0);
  EXPECT_EQ(pt::D3D9ResetCount(r->GetD3DDevice()), 0u);

  // Reset refuses the new size once: the old one is restored.
  pt::D3D9FailNth(pt::D3D9Fail::Reset, 1);
  EXPECT_EQ(r->Recreate(128, 96, 0x60, nullptr, 0, D3DFMT_UNKNOWN, 0, 0, 0, 1, 0),
            NiDX9Renderer::RECREATESTATUS_RESTORED);
  EXPECT_EQ(r->GetPresentParams()->BackBufferWidth, 64u);
  EXPECT_EQ(r->GetDefaultBackBuffer()->GetWidth(), 64u);
  EXPECT_NE(pt::DebugOutput().find("trying to recover original values"), std::string::npos);

  EXPECT_EQ(r->Recreate(128, 96, 0x60, nullptr, 0, D3DFMT_UNKNOWN, 0, 0, 0, 1, 0), NiDX9Renderer::RECREATESTATUS_OK);
  EXPECT_EQ(r->GetDefaultBackBuffer()->GetWidth(), 128u);
  EXPECT_EQ(r->GetDefaultBackBuffer()->GetHeight(), 96u);
  EXPECT_EQ(r->GetDefaultDepthStencilBuffer()->GetWidth(), 128u);
  // Resets that succeeded are counted: the one that brought the old size back and the one that set
  // 128 x 96. The refused one does not count.
  EXPECT_EQ(r->GetResetCounter(), 2u);

  // Refused both times: 0.
  pt::D3D9FailAlways(pt::D3D9Fail::Reset);
  EXPECT_EQ(r->Recreate(256, 96, 0x60, nullptr, 0, D3DFMT_UNKNOWN, 0, 0, 0, 1, 0),
            NiDX9Renderer::RECREATESTATUS_FAILED);
  pt::D3D9FailAlways(pt::D3D9Fail::Reset, false);
  // A failure of both attempts is not final: once Reset works again, the renderer can be
  // recreated.
  EXPECT_TRUE(r->Recreate());
}

// ---- shaders --------------------------------------------------------------------------------

class RecordingShader : public NiD3DShader {
public:
  // The log is kept by reference, so the vector has to outlive the shader; the test declares its
  // vectors before the shaders for that reason.
  explicit RecordingShader(std::vector<std::string>& log) : log_(log) {}
  void SetD3DRenderer(NiDX9Renderer* renderer) override {
    // The entry is made before the base class is called, and a null renderer, which means the
    // shader is let go, gets a text of its own.
    log_.push_back(renderer ? "renderer" : "no renderer");
    NiD3DShader::SetD3DRenderer(renderer);
  }
  void DestroyRendererData() override { log_.push_back("lost"); }
  bool RecreateRendererData() override {
    log_.push_back("reset");
    return true;
  }

private:
  std::vector<std::string>& log_;
};

TEST_F(DeviceLifeTest, RegisteredShadersHearOfResetsAndAreLetGo) {
  NiDX9Renderer* r = CreateRenderer();
  ASSERT_NE(r, nullptr);
  std::vector<std::string> a;
  std::vector<std::string> b;
  NiPointer<RecordingShader> first = new RecordingShader(a);
  NiPointer<RecordingShader> second = new RecordingShader(b);
  r->RegisterD3DShader(first);
  r->RegisterD3DShader(second);
  // One reference is the test's, the other the renderer's registration.
  EXPECT_EQ(first->GetRefCount(), 2u);
  ASSERT_TRUE(r->Recreate());
  // Registering leaves no "renderer" entry, so the list starts with the reset: first the loss of
  // the data, then its rebuilding.
  EXPECT_EQ(a, (std::vector<std::string>{"lost", "reset"}));
  r->ReleaseD3DShader(first);
  EXPECT_EQ(first->GetRefCount(), 1u);
  EXPECT_EQ(a.back(), "no renderer");
  ASSERT_TRUE(r->Recreate());
  // Still "lost", "reset" and "no renderer": the second reset did not reach the released shader.
  EXPECT_EQ(a.size(), 3u);
  r->ReleaseAllD3DShaders();
  EXPECT_EQ(b, (std::vector<std::string>{"lost", "reset", "lost", "reset", "no renderer"}));
  EXPECT_EQ(second->GetRefCount(), 1u);
}

TEST_F(DeviceLifeTest, AccessorsOfClearValuesAndCacheFlags) {
  NiDX9Renderer* r = CreateRenderer();
  ASSERT_NE(r, nullptr);
  NiColorA colour;
  r->GetBackgroundColor(colour);
  EXPECT_FLOAT_EQ(colour.r, 128.0f / 255.0f);
  EXPECT_FLOAT_EQ(colour.a, 1.0f);
  // Components are clamped and kept as bytes: the blue of 2 reads back as 1, and 0.5 x 255 = 127.5
  // is cut to 127, not rounded up.
  r->SetBackgroundColor(NiColorA{1.0f, 0.0f, 2.0f, 0.5f});
  r->GetBackgroundColor(colour);
  EXPECT_FLOAT_EQ(colour.b, 1.0f);
  EXPECT_FLOAT_EQ(colour.a, 127.0f / 255.0f);
  r->SetBackgroundColor(NiColor{0.0f, 1.0f, 0.0f});
  r->GetBackgroundColor(colour);
  EXPECT_FLOAT_EQ(colour.g, 1.0f);
  EXPECT_FLOAT_EQ(colour.a, 127.0f / 255.0f);  // alpha kept
  EXPECT_FLOAT_EQ(r->GetDepthClear(), 1.0f);
  r->SetDepthClear(0.5f);
  EXPECT_FLOAT_EQ(r->GetDepthClear(), 0.5f);
  r->SetStencilClear(7);
  EXPECT_EQ(r->GetStencilClear(), 7u);
  EXPECT_FALSE(r->GetLeftRightSwap());
  EXPECT_TRUE(r->SetLeftRightSwap(true));
  EXPECT_TRUE(r->GetLeftRightSwap());
  // A value below the smallest one allowed is raised to it, so the fog value stays above zero.
  r->SetMaxFogValue(-1.0f);
  EXPECT_FLOAT_EQ(r->GetMaxFogValue(), 0.00001f);
  EXPECT_TRUE(r->SetMipmapSkipLevel(2));
  EXPECT_EQ(r->GetMipmapSkipLevel(), 2u);
  r->SetMipmapSkipLevel(0);
}

}  // namespace

namespace {

TEST_F(DeviceLifeTest, TheErrorShaderSlotHoldsAReference) {
  NiDX9Renderer* r = CreateRenderer();
  ASSERT_NE(r, nullptr);
  // Creation installs the renderer's own error shader.
  ASSERT_NE(r->GetErrorShader(), nullptr);
  EXPECT_STREQ(r->GetErrorShader()->GetName().c_str(), "NiDX9ErrorShader");
  NiShaderPtr shader = new NiD3DShader;
  r->SetErrorShader(shader);
  EXPECT_EQ(r->GetErrorShader(), shader);
  // The test's reference and the slot's. Destroying the renderer gives back the second one, which
  // the count of 1 below shows.
  EXPECT_EQ(shader->GetRefCount(), 2u);
  renderer_ = nullptr;
  EXPECT_EQ(shader->GetRefCount(), 1u);
}

// Creation hands the device to the managers and the shader system; frames and resets reach them;
// destruction takes the renderer back from the passes and the program factory.
TEST_F(DeviceLifeTest, TheManagersAndTheShaderSystemFollowTheDevice) {
  NiDX9Renderer* r = CreateRenderer();
  ASSERT_NE(r, nullptr);
  ASSERT_NE(r->GetVBManager(), nullptr);
  EXPECT_NE(r->GetIBManager(), nullptr);
  EXPECT_NE(r->GetGeometryDataManager(), nullptr);
  EXPECT_NE(r->GetTextureManager(), nullptr);
  EXPECT_NE(r->GetLightManager(), nullptr);
  EXPECT_EQ(NiD3DRenderPass::GetD3DRenderer(), r);
  EXPECT_EQ(NiD3DRenderPass::GetD3DDevice(), r->GetD3DDevice());
  EXPECT_EQ(NiD3DRenderPass::GetRenderStateCache(), r->GetRenderState());
  EXPECT_EQ(NiD3DRenderPass::GetMaxSamplers(), NiDX9Renderer::GetMaxSamplers());
  EXPECT_EQ(NiD3DShaderProgramFactory::GetRenderer(), r);

  // The count is read before the frame and compared by difference, so frames made during creation
  // do not matter.
  const uint32_t frames = r->GetVBManager()->GetFrameCount();
  ASSERT_TRUE(r->BeginFrame());
  ASSERT_TRUE(r->EndFrame());
  EXPECT_EQ(r->GetVBManager()->GetFrameCount(), frames + 1);

  pt::D3D9LoseDevice(r->GetD3DDevice());
  EXPECT_FALSE(r->LostDeviceRestore());
  pt::D3D9RestoreDevice(r->GetD3DDevice());
  EXPECT_TRUE(r->LostDeviceRestore());
  EXPECT_NE(r->GetLightManager(), nullptr);
  EXPECT_TRUE(pt::D3D9ValidationLog().empty());

  renderer_ = nullptr;  // the last reference
  // These classes keep the renderer and the device in static members, so the destruction has to
  // clear them; otherwise they would point at a destroyed renderer when the next one is created.
  EXPECT_EQ(NiD3DRenderPass::GetD3DRenderer(), nullptr);
  EXPECT_EQ(NiD3DRenderPass::GetD3DDevice(), nullptr);
  EXPECT_EQ(NiD3DShaderProgramFactory::GetRenderer(), nullptr);
}

}  // namespace
