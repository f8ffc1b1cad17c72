/*
 * Pins down the renderer's contract: which renderer is current, the frame state machine, the lock
 * held while a target group is bound, and the hand-over of camera, batch, program cache and purge
 * requests to the device hooks. Public calls go through the base class, which checks its state and
 * then calls a hook; RecordingRenderer logs the hook and returns a result the test has chosen.
 * Order matters throughout: a frame must be open before a group can be bound, and a group must be
 * bound before camera data gets through.
 */
#include <gtest/gtest.h>

#include <functional>

#include "scenegraph/core/geometry/NiGeometry.h"
#include "scenegraph/core/render/NiRenderStateProperties.h"
#include "scenegraph/core/scene/NiCamera.h"
#include "tests/scenegraph/core/render/RenderTestSupport.h"
#include "tests/support/RecordingRenderer.h"
#include "tests/support/TestMaterial.h"

using niftest::RecordingRenderer;
using rendertest::RenderTest;

namespace {

class RendererTest : public RenderTest {
protected:
  // The renderer has to exist before the group, because Create takes it as an argument. The 640 x
  // 480 size is what the pixel and picking tests at the end calculate with.
  void SetUp() override {
    RenderTest::SetUp();
    renderer = new RecordingRenderer;
    NiRenderTargetGroup* group = NiRenderTargetGroup::Create(Ni2DBuffer::Create(640, 480), renderer);
    renderer->defaultGroup = group;
  }
  // Releases the renderer before the base fixture is torn down, the reverse of SetUp.
  void TearDown() override {
    renderer = nullptr;
    RenderTest::TearDown();
  }
  NiPointer<RecordingRenderer> renderer;
};

// There is one current pointer. Constructing a renderer overwrites it, and destroying either
// renderer clears it, with no return to one that is still alive.
TEST_F(RendererTest, LatestRendererIsCurrentUntilEitherDies) {
  EXPECT_EQ(NiRenderer::GetCurrent(), renderer.Get());
  {
    NiPointer<RecordingRenderer> second = new RecordingRenderer;
    EXPECT_EQ(NiRenderer::GetCurrent(), second.Get());
  }
  // The fixture's first renderer still exists here, but it does not become current again.
  EXPECT_EQ(NiRenderer::GetCurrent(), nullptr);
  NiPointer<RecordingRenderer> third = new RecordingRenderer;
  renderer = nullptr;  // the older one dies
  // The third renderer is alive and was current, yet the death of the older one cleared the
  // pointer.
  EXPECT_EQ(NiRenderer::GetCurrent(), nullptr);
}

TEST_F(RendererTest, ConstructionBuildsTheStandardMaterial) {
  NiStandardMaterial* material = renderer->GetStandardMaterial();
  ASSERT_NE(material, nullptr);
  EXPECT_STREQ(material->GetName().c_str(), "NiStandardMaterial");
  EXPECT_STREQ(material->GetDescriptorName(), "NiStandardMaterialDescriptor");
  EXPECT_EQ(material->GetFallbackCount(), NiStandardMaterial::FALLBACK_COUNT);
  ASSERT_EQ(material->GetLibraries().size(), 1u);
  EXPECT_EQ(material->GetLibraries()[0]->GetRefCount(), 1u);  // the renderer's own reference dropped
  // The lookup by name returns the same object, so building the material also registered it.
  EXPECT_EQ(NiMaterial::FindByName(NiInternedString("NiStandardMaterial")), material);
  EXPECT_EQ(renderer->GetDefaultMaterial(), nullptr);
  // State 0 means that no frame is open.
  EXPECT_EQ(renderer->GetFrameState(), 0u);
  EXPECT_FALSE(renderer->IsRenderTargetGroupActive());
}

// Each frame operation from each state, with the hook succeeding or failing.
TEST_F(RendererTest, FrameOperationsInEveryState) {
  enum Op { BEGIN_ON, END_ON, DISPLAY, BEGIN_OFF, END_OFF };
  // One row of the table. The states are 0 for no frame, 1 for an open on-screen frame, 2 for an
  // open off-screen frame and 3 for an on-screen frame that has ended and waits for display. For
  // example, {1, END_ON, false, false, 0, "EndFrame"} ends an open on-screen frame while the hook
  // fails: the call returns false and the state falls back to 0, not 3.
  struct Case {
    uint32_t from;
    Op op;
    // What the hook will return. Rows that expect no hook set it to true, so their false result
    // can come only from the state check.
    bool hook;
    bool result;
    uint32_t to;
    const char* called;  // the hook, or null when none is called
  };
  // A failed begin stays at 0, and a failed end or display also lands on 0, so no hook failure
  // leaves a frame half open. On-screen and off-screen operations share the BeginFrame and
  // EndFrame hooks and differ only in the states they accept.
  const Case cases[] = {
      {0, BEGIN_ON, true, true, 1, "BeginFrame"},    {0, BEGIN_ON, false, false, 0, "BeginFrame"},
      {1, BEGIN_ON, true, false, 1, nullptr},        {2, BEGIN_ON, true, false, 2, nullptr},
      {3, BEGIN_ON, true, false, 3, nullptr},        {0, BEGIN_OFF, true, true, 2, "BeginFrame"},
      {0, BEGIN_OFF, false, false, 0, "BeginFrame"}, {1, BEGIN_OFF, true, false, 1, nullptr},
      {3, BEGIN_OFF, true, false, 3, nullptr},       {1, END_ON, true, true, 3, "EndFrame"},
      {1, END_ON, false, false, 0, "EndFrame"},      {0, END_ON, true, false, 0, nullptr},
      {2, END_ON, true, false, 2, nullptr},          {3, END_ON, true, false, 3, nullptr},
      {2, END_OFF, true, true, 0, "EndFrame"},       {2, END_OFF, false, false, 0, "EndFrame"},
      {1, END_OFF, true, false, 1, nullptr},         {0, END_OFF, true, false, 0, nullptr},
      {3, DISPLAY, true, true, 0, "DisplayFrame"},   {3, DISPLAY, false, false, 0, "DisplayFrame"},
      {0, DISPLAY, true, false, 0, nullptr},         {1, DISPLAY, true, false, 1, nullptr},
      {2, DISPLAY, true, false, 2, nullptr},
  };
  for (const Case& c : cases) {
    // A new renderer for each row starts at state 0 and frame ID 0, so no row depends on the one
    // before it.
    NiPointer<RecordingRenderer> r = new RecordingRenderer;
    // The starting state is reached through the public calls while the hooks still succeed; the
    // row's own hook result is set only afterwards.
    if (c.from == 1) {
      ASSERT_TRUE(r->BeginOnScreenFrame());
    } else if (c.from == 2) {
      ASSERT_TRUE(r->BeginOffScreenFrame());
    } else if (c.from == 3) {
      ASSERT_TRUE(r->BeginOnScreenFrame() && r->EndOnScreenFrame());
    }
    ASSERT_EQ(r->GetFrameState(), c.from);
    // Forgets the calls made to reach the starting state, leaving only those of the operation
    // under test.
    r->calls.clear();
    r->beginFrameResult = r->endFrameResult = r->displayResult = c.hook;
    bool result = false;
    switch (c.op) {
      case BEGIN_ON: result = r->BeginOnScreenFrame(); break;
      case END_ON: result = r->EndOnScreenFrame(); break;
      case DISPLAY: result = r->DisplayOnScreenFrame(); break;
      case BEGIN_OFF: result = r->BeginOffScreenFrame(); break;
      case END_OFF: result = r->EndOffScreenFrame(); break;
    }
    const std::string what = "from " + std::to_string(c.from) + " op " + std::to_string(c.op) + " hook " +
                             std::to_string(c.hook);
    EXPECT_EQ(result, c.result) << what;
    EXPECT_EQ(r->GetFrameState(), c.to) << what;
    if (c.called) {
      EXPECT_EQ(r->calls, std::vector<std::string>{c.called}) << what;
    } else {
      EXPECT_TRUE(r->calls.empty()) << what;
    }
    // The frame ID counts successful displays. Off-screen frames and failed displays leave it at
    // 0.
    EXPECT_EQ(r->GetFrameID(), (c.op == DISPLAY && c.result) ? 1u : 0u) << what;
  }
}

TEST_F(RendererTest, DisplayAfterFailedEndFrameIsRefused) {
  ASSERT_TRUE(renderer->BeginOnScreenFrame());
  renderer->endFrameResult = false;
  // The failed hook puts the state back to 0 instead of 3, so the display that follows is refused
  // before its hook is reached.
  EXPECT_FALSE(renderer->EndOnScreenFrame());
  EXPECT_FALSE(renderer->DisplayOnScreenFrame());
  EXPECT_EQ(renderer->Count("DisplayFrame"), 0u);
}

// Follows the renderer lock through refused, failed and successful binds. A successful bind
// returns with the lock still held, and only a successful unbind gives it back, so each such pair
// must be completed on the same thread.
TEST_F(RendererTest, TargetBracketHoldsTheLockWhileAGroupIsBound) {
  NiRenderTargetGroupPtr other = NiRenderTargetGroup::Create(Ni2DBuffer::Create(64, 64), renderer);
  NiRecursiveLock& lock = renderer->GetRendererLock();
  // Outside a frame nothing binds.
  EXPECT_FALSE(renderer->BeginUsingRenderTargetGroup(other, NiRenderer::CLEAR_ALL));
  EXPECT_FALSE(renderer->BeginUsingDefaultRenderTargetGroup(NiRenderer::CLEAR_ALL));
  EXPECT_EQ(renderer->Count("BeginUsingRenderTargetGroup"), 0u);

  ASSERT_TRUE(renderer->BeginOnScreenFrame());
  // Ending with nothing bound leaves the lock alone.
  EXPECT_FALSE(renderer->EndUsingRenderTargetGroup());
  EXPECT_EQ(lock.GetCount(), 0u);
  // A null group is refused without taking the lock.
  EXPECT_FALSE(renderer->BeginUsingRenderTargetGroup(nullptr, 0));
  EXPECT_EQ(renderer->lockAcquired, 0u);
  EXPECT_EQ(lock.GetCount(), 0u);
  // A refused bind releases the lock it took.
  renderer->beginGroupResult = false;
  EXPECT_FALSE(renderer->BeginUsingRenderTargetGroup(other, 0));
  // The count was already 1 when the hook ran: the lock is taken before the device is touched.
  EXPECT_EQ(renderer->lockCountInBegin, 1u);
  EXPECT_EQ(lock.GetCount(), 0u);
  EXPECT_EQ(renderer->lockAcquired, 1u);
  EXPECT_EQ(renderer->lockReleased, 1u);

  renderer->beginGroupResult = true;
  ASSERT_TRUE(renderer->BeginUsingDefaultRenderTargetGroup(NiRenderer::CLEAR_ZBUFFER));
  EXPECT_EQ(renderer->boundGroup, renderer->defaultGroup.Get());
  EXPECT_EQ(renderer->clearMode, uint32_t(NiRenderer::CLEAR_ZBUFFER));
  // Unlike after the refused bind, the lock stays held once the call has returned.
  EXPECT_EQ(lock.GetCount(), 1u);
  EXPECT_EQ(lock.GetOwner(), NiRecursiveLock::CurrentThreadId());
  // A second bind is refused and changes nothing.
  EXPECT_FALSE(renderer->BeginUsingRenderTargetGroup(other, 0));
  EXPECT_EQ(renderer->boundGroup, renderer->defaultGroup.Get());
  EXPECT_EQ(lock.GetCount(), 1u);
  // A refused unbind keeps group and lock.
  renderer->endGroupResult = false;
  // The group is still bound after this failure, so the caller has to try again; letting go of the
  // lock here would open a bound target to other threads.
  EXPECT_FALSE(renderer->EndUsingRenderTargetGroup());
  EXPECT_TRUE(renderer->IsRenderTargetGroupActive());
  EXPECT_EQ(lock.GetCount(), 1u);
  renderer->endGroupResult = true;
  EXPECT_TRUE(renderer->EndUsingRenderTargetGroup());
  EXPECT_FALSE(renderer->IsRenderTargetGroupActive());
  EXPECT_EQ(lock.GetCount(), 0u);
  // Two acquisitions so far: one for the bind that the hook refused and one for the default group.
  // Each has its matching release.
  EXPECT_EQ(renderer->lockAcquired, 2u);
  EXPECT_EQ(renderer->lockReleased, 2u);

  // Off-screen frames bind too.
  ASSERT_TRUE(renderer->EndOnScreenFrame());
  EXPECT_FALSE(renderer->BeginUsingRenderTargetGroup(other, 0));  // waiting for display
  ASSERT_TRUE(renderer->DisplayOnScreenFrame());
  ASSERT_TRUE(renderer->BeginOffScreenFrame());
  EXPECT_TRUE(renderer->BeginUsingRenderTargetGroup(other, 0));
  EXPECT_TRUE(renderer->EndUsingRenderTargetGroup());
}

// The lock is recursive. Two locks bring the count to 2, the first unlock lowers it to 1 without a
// notification, and the second reaches 0 and sends the single release.
TEST_F(RendererTest, NestedLocksNotifyOnlyAtTheOuterLevel) {
  renderer->LockRenderer();
  renderer->LockRenderer();
  EXPECT_EQ(renderer->GetRendererLock().GetCount(), 2u);
  renderer->UnlockRenderer();
  EXPECT_EQ(renderer->lockReleased, 0u);
  renderer->UnlockRenderer();
  EXPECT_EQ(renderer->lockAcquired, 1u);
  EXPECT_EQ(renderer->lockReleased, 1u);
  // An owner of 0 means that no thread holds the lock.
  EXPECT_EQ(renderer->GetRendererLock().GetOwner(), 0u);
}

TEST_F(RendererTest, CameraDataPassesTheRotationColumnsInsideABoundFrame) {
  NiCameraPtr camera = new NiCamera;
  GeTransform local;
  // The three points are the matrix columns. Taken as rows, column 0 would be (0, 0, 1) and the
  // check for direction.z of -1 would fail.
  local.rotation = GeMatrix3(GePoint3{0, 0, -1}, GePoint3{0, 1, 0}, GePoint3{1, 0, 0});
  local.translate = GePoint3{1, 2, 3};
  camera->SetLocalTransform(local);
  // The camera has no parent, so its world position works out equal to the local one, (1, 2, 3).
  camera->Update(0.0f, false);
  NiFrustum frustum;
  frustum.m_fLeft = -0.25f;
  frustum.m_fFar = 500.0f;
  camera->SetViewFrustum(frustum);
  // The third value is the top edge, which the check of m_top against 0.8 relies on.
  NiViewport port{0.1f, 0.9f, 0.8f, 0.2f};
  camera->SetViewPort(port);

  // SetCameraData reports nothing to its caller. Outside a frame, or with no group bound, the
  // request is dropped silently, so the test counts hook calls instead.
  renderer->SetCameraData(camera);  // outside a frame
  ASSERT_TRUE(renderer->BeginOnScreenFrame());
  renderer->SetCameraData(camera);  // no group bound
  EXPECT_EQ(renderer->Count("SetCameraData"), 0u);
  ASSERT_TRUE(renderer->BeginUsingDefaultRenderTargetGroup(0));
  renderer->SetCameraData(camera);
  ASSERT_EQ(renderer->Count("SetCameraData"), 1u);
  const RecordingRenderer::CameraData& d = renderer->camera;
  EXPECT_FLOAT_EQ(d.location.x, 1);
  EXPECT_FLOAT_EQ(d.location.z, 3);
  EXPECT_FLOAT_EQ(d.direction.z, -1);  // column 0
  EXPECT_FLOAT_EQ(d.up.y, 1);          // column 1
  EXPECT_FLOAT_EQ(d.right.x, 1);       // column 2
  EXPECT_FLOAT_EQ(d.frustum.m_fLeft, -0.25f);
  EXPECT_FLOAT_EQ(d.port.m_left, 0.1f);
  EXPECT_FLOAT_EQ(d.port.m_top, 0.8f);
  EXPECT_TRUE(renderer->EndUsingRenderTargetGroup());
}

TEST_F(RendererTest, BatchFallbacksDrawAtOnceWithTheShapesStates) {
  NiPointer<NiTriShape> shape = new NiTriShape;
  NiPointer<NiTriStrips> strips = new NiTriStrips;
  NiPropertyStatePtr state = new NiPropertyState;
  NiPointer<NiDynamicEffectState> effects = new NiDynamicEffectState;
  shape->SetPropertyState(state);
  shape->SetEffectState(effects);

  // The effect state given here becomes the renderer's current one, but it is not lent to the
  // shapes: the strips below, which have no states of their own, reach the hook with null.
  renderer->BeginBatch(nullptr, effects);
  EXPECT_EQ(renderer->GetCurrentEffectState(), effects.Get());
  renderer->BatchRenderShape(shape);
  EXPECT_EQ(renderer->shapeProperties, state.Get());
  EXPECT_EQ(renderer->shapeEffects, effects.Get());
  renderer->BatchRenderStrips(strips);  // states unset: null states reach the hook
  EXPECT_EQ(renderer->shapeProperties, nullptr);
  EXPECT_EQ(renderer->shapeEffects, nullptr);
  renderer->EndBatch();
  // Both draws were logged in call order and EndBatch added nothing, so these fallbacks collect no
  // batch.
  EXPECT_EQ(renderer->calls, (std::vector<std::string>{"RenderShape", "RenderTristrips"}));
}

TEST_F(RendererTest, AFragmentMaterialAsksTheCurrentRendererForItsCachesOnlyWhenTold) {
  NiStandardMaterialPtr quiet = new NiStandardMaterial(nullptr, false);
  // The fixture's renderer has already built its own standard material, and that left nothing
  // recorded here either.
  EXPECT_EQ(renderer->programCache.material, nullptr);
  NiStandardMaterialPtr registered = new NiStandardMaterial(nullptr, true);
  EXPECT_EQ(renderer->programCache.material, registered.Get());
  // The one reference is the local pointer. Asking for the caches during construction must neither
  // keep an extra reference nor drop the last one.
  EXPECT_EQ(registered->GetRefCount(), 1u);  // the construction left no reference behind
}

TEST_F(RendererTest, DefaultProgramCacheHandsOnTheSwitchesAndFolder) {
  NiMaterialPtr material = new niftest::TestMaterial("m");
  renderer->SetDefaultProgramCache(material);
  RecordingRenderer::ProgramCacheCall call = renderer->programCache;
  EXPECT_EQ(call.material, material.Get());
  EXPECT_TRUE(call.autoSave);
  EXPECT_TRUE(call.writeSource);
  EXPECT_TRUE(call.loadNow);
  EXPECT_FALSE(call.locked);
  EXPECT_EQ(call.directory, nullptr);  // an empty folder is passed as none

  // The folder and the write switch are static settings shared by all renderers, so both are put
  // back at the end to keep them from reaching later tests.
  NiMaterial::SetProgramDirectory("C:\\Shaders\\Generated\\");
  NiRenderer::SetWriteProgramSource(false);
  renderer->SetDefaultProgramCache(material);
  EXPECT_FALSE(renderer->programCache.writeSource);
  EXPECT_STREQ(renderer->programCache.directory, "C:\\Shaders\\Generated\\");
  NiRenderer::SetWriteProgramSource(true);
  NiMaterial::SetProgramDirectory(nullptr);
}

TEST_F(RendererTest, SorterIgnoresNull) {
  class Sorter : public NiAccumulator {
    void RegisterObjectArray(NiVisibleArray&) override {}
  };
  NiAccumulatorPtr sorter = new Sorter;
  renderer->SetSorter(sorter);
  // Null is ignored rather than clearing the sorter, so this call cannot be used to remove one.
  renderer->SetSorter(nullptr);
  EXPECT_EQ(renderer->GetSorter(), sorter.Get());
}

TEST_F(RendererTest, StaticPurgesReachTheCurrentRenderer) {
  // A made-up address is enough because the purge only passes the pointer along; reading through
  // it would crash.
  auto* fake = reinterpret_cast<NiGeometryData*>(uintptr_t(0x10));
  EXPECT_TRUE(NiRenderer::PurgeGeometryDataStatic(fake));
  // Null is not filtered out: these calls also reach their hooks, as the recorded list below
  // shows. The true result says that a current renderer was there to ask.
  EXPECT_TRUE(NiRenderer::PurgeEffectDataStatic(nullptr));
  EXPECT_TRUE(NiRenderer::PurgeScreenTextureDataStatic(nullptr));
  EXPECT_TRUE(NiRenderer::PurgeSkinPartitionDataStatic(nullptr));
  EXPECT_TRUE(NiRenderer::PurgeSkinInstanceDataStatic(nullptr));
  {
    NiMaterialPropertyPtr material = new NiMaterialProperty;
    // Keeps the address for comparison only, since the object is gone after the next line.
    const void* address = material.Get();
    material = nullptr;  // its destructor purges its device data
    EXPECT_EQ(renderer->purged.back(), address);
  }
  EXPECT_EQ(renderer->calls,
            (std::vector<std::string>{"PurgeGeometryData", "PurgeEffectData", "PurgeScreenTextureData",
                                      "PurgeSkinPartitionData", "PurgeSkinInstanceData", "PurgeMaterial"}));
  // With no current renderer there is nobody to forward to, so the static purges return false
  // instead of failing on a null pointer.
  renderer = nullptr;
  EXPECT_FALSE(NiRenderer::PurgeGeometryDataStatic(fake));
  EXPECT_FALSE(NiRenderer::PurgeMaterialStatic(nullptr));
}

TEST_F(RendererTest, PixelsConvertToNormalizedCoordinates) {
  struct Case {
    uint32_t width, height, x, y;
    bool ok;
    float u, v;
  };
  // u is x / width and v is 1 - y / height, because pixel rows count downwards while v grows
  // upwards. Pixel (160, 360) in 640 x 480 gives u = 0.25 and v = 1 - 0.75 = 0.25. The far corner
  // (640, 480) is still accepted, and a zero width or height fails instead of being divided by.
  const Case cases[] = {
      {640, 480, 0, 0, true, 0.0f, 1.0f},     {640, 480, 320, 240, true, 0.5f, 0.5f},
      {640, 480, 640, 480, true, 1.0f, 0.0f}, {640, 480, 160, 360, true, 0.25f, 0.25f},
      {0, 480, 10, 10, false, 0, 0},          {640, 0, 10, 10, false, 0, 0},
  };
  for (const Case& c : cases) {
    NiRenderTargetGroupPtr group = NiRenderTargetGroup::Create(Ni2DBuffer::Create(c.width, c.height), renderer);
    float u = -1.0f;
    float v = -1.0f;
    EXPECT_EQ(renderer->ConvertPixelToNormalized(c.x, c.y, u, v, group), c.ok) << c.width << "x" << c.height;
    if (c.ok) {
      EXPECT_FLOAT_EQ(u, c.u);
      EXPECT_FLOAT_EQ(v, c.v);
    }
  }
  // Null: the default group (640 x 480); none at all fails.
  float u = 0.0f;
  float v = 0.0f;
  // Measured against the default group: 64 / 640 = 0.1 and 1 - 48 / 480 = 0.9.
  EXPECT_TRUE(renderer->ConvertPixelToNormalized(64, 48, u, v));
  EXPECT_FLOAT_EQ(u, 0.1f);
  EXPECT_FLOAT_EQ(v, 0.9f);
  renderer->defaultGroup = nullptr;
  EXPECT_FALSE(renderer->ConvertPixelToNormalized(64, 48, u, v));
}

TEST_F(RendererTest, CameraPicksThroughTheRenderer) {
  NiCameraPtr camera = new NiCamera;
  camera->Update(0.0f, false);
  GePoint3 origin;
  GePoint3 direction;
  // The centre pixel of the default group looks straight down the camera's direction.
  ASSERT_TRUE(camera->WindowPointToRay(320, 240, origin, direction));
  // Pixel (320, 240) becomes (0.5, 0.5), the middle of the view. The camera is unrotated, so its
  // direction, rotation column 0, is the x axis.
  EXPECT_NEAR(direction.x, 1.0f, 1e-5f);
  // The camera finds the renderer through the current pointer, so without one it cannot convert
  // the pixel and reports failure.
  renderer = nullptr;
  EXPECT_FALSE(camera->WindowPointToRay(320, 240, origin, direction));
}

}  // namespace
