/*
 * Checks how a camera turns world points into port positions and pixels back into rays, and how it
 * limits, fits, clones and describes its view settings. The projection tests place a camera, call
 * Update after moving it so that its world data follows, and compare the results with numbers
 * worked out by hand. Pixel tests also go through renderer hooks, which the fixture installs on
 * request and clears in TearDown. These tests share the globals that hold the target size, so a
 * test that changes one has to put it back.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "scenegraph/core/object/NiViewerStrings.h"
#include "scenegraph/core/scene/NiCamera.h"
#include "scenegraph/core/scene/NiMath.h"
#include "scenegraph/core/scene/NiSceneServices.h"
#include "tests/scenegraph/core/scene/SceneTestObjects.h"

using scenetest::Near;
using scenetest::SceneTest;

namespace {

// A stand-in renderer whose default target is 800 x 600.
uint32_t g_width = 800;
uint32_t g_height = 600;
NiRenderer* FakeRenderer() { return reinterpret_cast<NiRenderer*>(&g_width); }
// Turns a pixel counted from the top left into fractions of the target, with v growing upwards:
// (200, 150) gives u = 0.25 and v = 1 - 150 / 600 = 0.75. A zero size returns false before the
// division and leaves u and v as they were.
bool FakeConvert(NiRenderer*, uint32_t x, uint32_t y, float& u, float& v, const NiRenderTargetGroup*) {
  if (g_width == 0 || g_height == 0) return false;
  u = float(x) / float(g_width);
  v = 1.0f - float(y) / float(g_height);
  return true;
}

}  // namespace

// Outside the unnamed namespace: the tests derive from it, and in the unity build this file is an
// included one.
class CameraTest : public SceneTest {
protected:
  // The hooks outlive the test object, so they go back to a default set here; otherwise a later
  // test that expects no renderer would still find this one.
  void TearDown() override {
    NiSetSceneRendererHooks(NiSceneRendererHooks{});
    SceneTest::TearDown();
  }
  static void InstallRenderer() {
    NiSceneRendererHooks hooks;
    hooks.getRenderer = &FakeRenderer;
    hooks.convertPixelToNormalized = &FakeConvert;
    NiSetSceneRendererHooks(hooks);
  }
};

// The expected numbers follow from the default view: the eye at the origin looking along +x, edges
// 0.5 to each side, the near plane at 1 and the far plane at 2.
TEST_F(CameraTest, DefaultCameraProjectsTheViewAxisToTheCentre) {
  NiCameraPtr camera = new NiCamera;
  EXPECT_TRUE(Near(camera->GetWorldDirection(), GePoint3{1, 0, 0}));
  float x = 0, y = 0, depth = -1;
  EXPECT_TRUE(camera->ProjectToScreenWithDepth(GePoint3{1, 0, 0}, x, y, depth));
  EXPECT_FLOAT_EQ(x, 0.5f);
  EXPECT_FLOAT_EQ(y, 0.5f);
  EXPECT_NEAR(depth, 0.0f, 1e-6f);  // on the near plane
  EXPECT_TRUE(camera->ProjectToScreenWithDepth(GePoint3{2, 0, 0}, x, y, depth));
  EXPECT_NEAR(depth, 1.0f, 1e-6f);  // on the far plane
  // Right is +z, up is +y: the frustum's corner at distance 1 lands on the port's corner.
  EXPECT_TRUE(camera->ProjectToScreen(GePoint3{1, 0.5f, 0.5f}, x, y));
  EXPECT_FLOAT_EQ(x, 1.0f);
  EXPECT_FLOAT_EQ(y, 1.0f);
  // Outside the port: false, outputs still set.
  EXPECT_FALSE(camera->ProjectToScreen(GePoint3{1, 0, 1.0f}, x, y));
  EXPECT_FLOAT_EQ(x, 1.5f);
}

TEST_F(CameraTest, PointsBehindTheEyeGiveTheLargestFloat) {
  NiCameraPtr camera = new NiCamera;
  camera->SetTranslate(GePoint3{5, 0, 0});
  camera->Update(0.0f);
  // With the eye at x = 5, the points lie one unit behind it, in the plane through it, and about
  // 0.000001 ahead of it. The last is in front, yet closer than the default limit allows.
  for (const GePoint3& p : {GePoint3{4, 0, 0}, GePoint3{5, 1, 1}, GePoint3{5.000001f, 0, 0}}) {
    float x = 0, y = 0, depth = 0;
    EXPECT_FALSE(camera->ProjectToScreenWithDepth(p, x, y, depth));
    EXPECT_EQ(x, 3.4028235e38f);
    EXPECT_EQ(y, 3.4028235e38f);
    EXPECT_EQ(depth, 3.4028235e38f);
  }
  float x = 0, y = 0;
  // The last argument is the smallest distance ahead that is accepted: at 0 the point refused
  // above goes through.
  EXPECT_TRUE(camera->ProjectToScreen(GePoint3{5.000001f, 0, 0}, x, y, 0.0f));
}

TEST_F(CameraTest, ProjectionsFailWhileTheFrustumHasNoSize) {
  NiCameraPtr camera = new NiCamera;
  camera->SetTranslate(GePoint3{-3, 0, 0});
  camera->Update(0.0f);
  float x = 0, y = 0, depth = 0;
  ASSERT_TRUE(camera->ProjectToScreen(GePoint3{-1.5f, 0, 0}, x, y));
  struct Case {
    const char* what;
    float left, right, top, bottom, farPlane;
  } cases[] = {
      {"no width", 0.3f, 0.3f, 0.5f, -0.5f, 2.0f},
      {"no height", -0.5f, 0.5f, 0.2f, 0.2f, 2.0f},
      {"no depth", -0.5f, 0.5f, 0.5f, -0.5f, 0.1f},  // far on the raised near plane
  };
  for (const Case& c : cases) {
    NiFrustum f;
    f.m_fLeft = c.left;
    f.m_fRight = c.right;
    f.m_fTop = c.top;
    f.m_fBottom = c.bottom;
    f.m_fNear = 0.1f;
    f.m_fFar = c.farPlane;
    camera->SetViewFrustum(f);
    camera->SetTranslate(GePoint3{-2, 0, 0});  // the eye moves: an old matrix would be stale
    camera->Update(0.0f);
    x = y = depth = 0;
    EXPECT_FALSE(camera->ProjectToScreenWithDepth(GePoint3{-1.5f, 0, 0}, x, y, depth)) << c.what;
    EXPECT_EQ(x, 3.4028235e38f) << c.what;
    EXPECT_EQ(depth, 3.4028235e38f) << c.what;
    EXPECT_FALSE(camera->ProjectToScreen(GePoint3{-1.5f, 0, 0}, x, y)) << c.what;
  }
  // A valid frustum again: projections work from the camera's new place.
  NiFrustum f;
  f.m_fNear = 0.25f;
  camera->SetViewFrustum(f);
  camera->Update(0.0f);
  EXPECT_TRUE(camera->ProjectToScreenWithDepth(GePoint3{-1.5f, 0, 0}, x, y, depth));
  EXPECT_FLOAT_EQ(x, 0.5f);
}

TEST_F(CameraTest, ViewFrustumNearPlaneLimits) {
  struct Case {
    float nearPlane, farPlane, stored;
  };
  const Case cases[] = {{0.01f, 1000.0f, 0.1f}, {0.01f, 5000.0f, 0.5f}, {2.0f, 5000.0f, 2.0f}, {0.2f, 100.0f, 0.2f}};
  NiCameraPtr camera = new NiCamera;
  for (const Case& c : cases) {
    NiFrustum f;
    f.m_fNear = c.nearPlane;
    f.m_fFar = c.farPlane;
    camera->SetViewFrustum(f);
    EXPECT_FLOAT_EQ(camera->GetViewFrustum().m_fNear, c.stored) << c.nearPlane << " " << c.farPlane;
    EXPECT_FLOAT_EQ(camera->GetViewFrustum().m_fFar, c.farPlane);
  }
}

TEST_F(CameraTest, FitFrustumToAspectKeepsTheCentre) {
  NiCameraPtr camera = new NiCamera;
  NiFrustum f;
  f.m_fLeft = -2.0f;
  f.m_fRight = 2.0f;
  f.m_fTop = 3.0f;
  f.m_fBottom = 1.0f;
  camera->SetViewFrustum(f);
  camera->FitFrustumToAspect(2.0f, true);
  EXPECT_FLOAT_EQ(camera->GetViewFrustum().m_fTop, 3.0f);
  EXPECT_FLOAT_EQ(camera->GetViewFrustum().m_fBottom, 1.0f);
  // True fits the height to the width: 4 / 4 = 1 high around the centre 2 gives 1.5 to 2.5.
  // Halving the edges themselves would give 0.5 to 1.5 and shift the view. False, used next, fits
  // the width to the height instead.
  camera->FitFrustumToAspect(4.0f, true);
  EXPECT_FLOAT_EQ(camera->GetViewFrustum().m_fTop, 2.5f);
  EXPECT_FLOAT_EQ(camera->GetViewFrustum().m_fBottom, 1.5f);
  camera->FitFrustumToAspect(1.0f, false);
  EXPECT_FLOAT_EQ(camera->GetViewFrustum().m_fLeft, -0.5f);
  EXPECT_FLOAT_EQ(camera->GetViewFrustum().m_fRight, 0.5f);
  camera->FitFrustumToAspect(0.0f, true);  // ignored
  EXPECT_FLOAT_EQ(camera->GetViewFrustum().m_fTop, 2.5f);
}

// The turned parent makes local and world directions differ, so a camera that wrote the world
// rotation straight into its local transform would fail here.
TEST_F(CameraTest, LookAtWorldPoint) {
  NiNodePtr parent = new NiNode;
  GeMatrix3 turned;
  turned.MakeYRotation(0.7f);
  parent->SetRotate(turned);
  NiCameraPtr camera = new NiCamera;
  parent->AttachChild(camera);
  camera->SetTranslate(GePoint3{0, 0, 10});
  parent->Update(0.0f);
  const GeTransform before = camera->GetLocalTransform();

  const GePoint3 eye = camera->GetWorldTranslate();
  // Up along the view direction: refused, nothing changes.
  GePoint3 along = GePoint3{0, 0, 0} - eye;
  // With up parallel to the view there is no sideways direction to build the frame from; a target
  // equal to the eye, tried next, gives no view direction at all.
  NiUnitize(along);
  EXPECT_FALSE(camera->LookAtWorldPoint(GePoint3{0, 0, 0}, along));
  EXPECT_FALSE(camera->LookAtWorldPoint(eye, GePoint3{0, 1, 0}));
  EXPECT_TRUE(camera->GetLocalTransform() == before);

  // No Update follows, so the call itself has to refresh the world direction, up vector and bound
  // read below.
  ASSERT_TRUE(camera->LookAtWorldPoint(GePoint3{0, 0, 0}, GePoint3{0, 1, 0}));
  GePoint3 toTarget = GePoint3{0, 0, 0} - camera->GetWorldTranslate();
  NiUnitize(toTarget);
  EXPECT_TRUE(Near(camera->GetWorldDirection(), toTarget));
  EXPECT_TRUE(Near(camera->GetWorldUpVector(), GePoint3{0, 1, 0}));
  float x = 0, y = 0;
  EXPECT_TRUE(camera->ProjectToScreen(GePoint3{0, 0, 0}, x, y));
  EXPECT_NEAR(x, 0.5f, 1e-5f);
  EXPECT_NEAR(y, 0.5f, 1e-5f);
  EXPECT_EQ(camera->GetWorldBound().GetCenter(), camera->GetWorldTranslate());
}

TEST_F(CameraTest, WindowPointsBecomeRaysThatProjectBack) {
  NiCameraPtr camera = new NiCamera;
  GePoint3 origin, direction;
  EXPECT_FALSE(camera->WindowPointToRay(400, 300, origin, direction));  // no renderer
  InstallRenderer();
  camera->SetTranslate(GePoint3{1, 2, 3});
  camera->Update(0.0f);

  ASSERT_TRUE(camera->WindowPointToRay(400, 300, origin, direction));
  EXPECT_TRUE(Near(origin, GePoint3{1, 2, 3}));
  EXPECT_TRUE(Near(direction, GePoint3{1, 0, 0}));

  ASSERT_TRUE(camera->WindowPointToRay(200, 150, origin, direction));
  float x = 0, y = 0;
  ASSERT_TRUE(camera->ProjectToScreen(origin + direction * 1.5f, x, y));
  EXPECT_NEAR(x, 0.25f, 1e-5f);
  EXPECT_NEAR(y, 0.75f, 1e-5f);

  NiViewport port;
  // The port now covers the right half of the target: pixel 100 is at 100 / 800 = 0.125, left of
  // it, and pixel 700 is at 0.875, inside.
  port.m_left = 0.5f;
  camera->SetViewPort(port);
  EXPECT_FALSE(camera->WindowPointToRay(100, 300, origin, direction));
  EXPECT_TRUE(camera->WindowPointToRay(700, 300, origin, direction));
  // The same pixel worked just before, so this failure comes from FakeConvert refusing a target
  // without height. The height is put back because later tests read the same global.
  g_height = 0;
  EXPECT_FALSE(camera->WindowPointToRay(700, 300, origin, direction));
  g_height = 600;
}

// Turned to a point below it with the world's up (not square to the view), the camera's right and
// up are shorter than 1: a pixel's ray still projects back onto that pixel, in both projections.
TEST_F(CameraTest, RaysOfACameraLookingDownProjectBackOntoTheirPixels) {
  InstallRenderer();
  for (bool ortho : {false, true}) {
    SCOPED_TRACE(ortho ? "orthographic" : "perspective");
    NiCameraPtr camera = new NiCamera;
    NiFrustum f = camera->GetViewFrustum();
    f.m_bOrtho = ortho;
    if (ortho) f.m_fLeft = -40.0f, f.m_fRight = 40.0f, f.m_fTop = 30.0f, f.m_fBottom = -30.0f;
    camera->SetViewFrustum(f);
    camera->SetTranslate(GePoint3{2000, 200, 900});
    camera->Update(0.0f);
    ASSERT_TRUE(camera->LookAtWorldPoint(GePoint3{2000, 2000, 60}, GePoint3{0, 0, 1}));
    // The view drops 840 over 1800, so the right vector's length is 1800 / 1986, about 0.906, and
    // its square about 0.82. Without this check a frame of full length would let the test pass
    // without trying its case.
    ASSERT_LT(NiDot(camera->GetWorldRightVector(), camera->GetWorldRightVector()), 0.9f) << "a frame shorter than 1";
    for (const auto& [px, py] : {std::pair{95u, 365u}, std::pair{400u, 300u}, std::pair{760u, 365u}, std::pair{10u, 590u}}) {
      GePoint3 origin, direction;
      ASSERT_TRUE(camera->WindowPointToRay(px, py, origin, direction)) << px << "," << py;
      float x = 0, y = 0;
      // 1500 units out is far beyond the far plane at 2, and the call still succeeds: its result
      // is about the port, not the depth range.
      ASSERT_TRUE(camera->ProjectToScreen(origin + direction * 1500.0f, x, y)) << px << "," << py;
      EXPECT_NEAR(x, float(px) / 800.0f, 1e-4f) << px << "," << py;
      EXPECT_NEAR(y, 1.0f - float(py) / 600.0f, 1e-4f) << px << "," << py;
    }
  }
}

TEST_F(CameraTest, OrthographicFrustumMapsItsEdgesToThePort) {
  NiCameraPtr camera = new NiCamera;
  NiFrustum f;
  f.m_fLeft = 0.0f;
  f.m_fRight = 4.0f;
  f.m_fTop = 2.0f;
  f.m_fBottom = 0.0f;
  f.m_fNear = 1.0f;
  f.m_fFar = 11.0f;
  f.m_bOrtho = true;
  camera->SetViewFrustum(f);
  camera->SetTranslate(GePoint3{0, 0, 5});
  camera->Update(0.0f);
  struct Case {
    GePoint3 offset;  // along direction, up, right
    float x, y, depth;
  };
  // Left and bottom are 0, so the view axis itself lands on the port's corner. The last row gives
  // x = 2 / 4, y = 1 / 2 and depth = (6 - 1) / (11 - 1), each 0.5.
  const Case cases[] = {{{1, 0, 0}, 0.0f, 0.0f, 0.0f}, {{11, 2, 4}, 1.0f, 1.0f, 1.0f}, {{6, 1, 2}, 0.5f, 0.5f, 0.5f}};
  for (const Case& c : cases) {
    const GePoint3 p = GePoint3{c.offset.x, c.offset.y, 5.0f + c.offset.z};
    float x = 0, y = 0, depth = 0;
    EXPECT_TRUE(camera->ProjectToScreenWithDepth(p, x, y, depth));
    EXPECT_NEAR(x, c.x, 1e-5f);
    EXPECT_NEAR(y, c.y, 1e-5f);
    EXPECT_NEAR(depth, c.depth, 1e-5f);
  }
  GePoint3 origin, direction;
  // The arguments are frustum units, not port fractions. Parallel rays differ in origin, not in
  // direction: 2 up and 4 to the right of the eye gives (0, 2, 5 + 4).
  camera->ViewPointToRay(4.0f, 2.0f, origin, direction);
  EXPECT_TRUE(Near(origin, GePoint3{0, 2, 9}));
  EXPECT_TRUE(Near(direction, GePoint3{1, 0, 0}));

  // A pixel's ray projects back onto that pixel, off-centre frustum and all.
  InstallRenderer();
  ASSERT_TRUE(camera->WindowPointToRay(200, 150, origin, direction));
  EXPECT_TRUE(Near(origin, GePoint3{0, 1.5f, 6}));
  float x = 0, y = 0;
  ASSERT_TRUE(camera->ProjectToScreen(origin + direction * 3.0f, x, y));
  EXPECT_NEAR(x, 0.25f, 1e-5f);
  EXPECT_NEAR(y, 0.75f, 1e-5f);
}

TEST_F(CameraTest, OffCentreFrustumsMapTheirCornersToThePortCorners) {
  for (bool ortho : {false, true}) {
    NiCameraPtr camera = new NiCamera;
    NiFrustum f;
    f.m_fLeft = 0.2f;
    f.m_fRight = 1.0f;
    f.m_fTop = 0.5f;
    f.m_fBottom = -0.1f;
    f.m_fNear = 1.0f;
    f.m_fFar = 10.0f;
    f.m_bOrtho = ortho;
    camera->SetViewFrustum(f);
    camera->SetTranslate(GePoint3{-3, 1, 2});
    camera->Update(0.0f);
    const float distance = 2.0f;
    // Perspective frustum edges are given at distance 1 and widen with it.
    const float spread = ortho ? 1.0f : distance;
    struct Corner {
      float side, up, x, y;
    };
    // For the second corner, side 1 and up 0.5, the point is (-1, 2, 4) in perspective and (-1,
    // 1.5, 3) in orthographic projection; both have to land on (1, 1).
    const Corner corners[] = {{f.m_fLeft, f.m_fBottom, 0, 0}, {f.m_fRight, f.m_fTop, 1, 1}, {f.m_fLeft, f.m_fTop, 0, 1}};
    for (const Corner& c : corners) {
      // Direction +x, up +y, right +z.
      const GePoint3 p{-3 + distance, 1 + c.up * spread, 2 + c.side * spread};
      float x = -1, y = -1;
      camera->ProjectToScreen(p, x, y);  // on the edge: rounding decides the result
      EXPECT_NEAR(x, c.x, 1e-5f) << ortho << " " << c.side;
      EXPECT_NEAR(y, c.y, 1e-5f) << ortho << " " << c.up;
    }
  }
}

TEST_F(CameraTest, CloneCopiesTheViewSettings) {
  NiCameraPtr camera = new NiCamera;
  NiFrustum f;
  f.m_fFar = 500.0f;
  camera->SetViewFrustum(f);
  camera->SetLODAdjust(2.5f);
  camera->SetMinNearPlaneDist(0.3f);
  NiViewport port;
  port.m_top = 0.5f;
  camera->SetViewPort(port);
  NiCameraPtr clone = NiDynamicCast<NiCamera>(camera->CloneDefault());
  ASSERT_TRUE(clone);
  EXPECT_TRUE(clone->IsEqual(camera));
  EXPECT_EQ(clone->GetLODAdjust(), 2.5f);
  EXPECT_EQ(clone->GetMinNearPlaneDist(), 0.3f);
  EXPECT_EQ(clone->GetViewPort().m_top, 0.5f);
  // Changing the clone alone has to break the equality, which shows that IsEqual looks at this
  // value and that the two cameras do not share it.
  clone->SetLODAdjust(1.0f);
  EXPECT_FALSE(clone->IsEqual(camera));
}

TEST_F(CameraTest, ViewerTextsDescribeFrustumAndPort) {
  NiCameraPtr camera = new NiCamera;
  NiViewerTextArray texts;
  camera->GetViewerStrings(&texts);
  std::vector<std::string> all;
  for (uint32_t i = 0; i < texts.GetSize(); ++i) all.emplace_back(texts.GetAt(i));
  for (const char* expected : {"--- NiCamera ---", "m_kViewFrustum = (N=1,F=2,L=-0.5,R=0.5,T=0.5,B=-0.5,O=0)",
                               "m_kPort = (L=0,R=1,T=1,B=0)", "m_kWorldDir = (1,0,0)", "m_kWorldRight = (0,0,1)",
                               "m_fMinNearPlaneDist = 0.1", "m_fMaxFarNearRatio = 10000"}) {
    EXPECT_NE(std::find(all.begin(), all.end(), expected), all.end()) << expected;
  }
}

// The near plane limits belong to NiCamera::SetViewFrustum, not to this structure: even a near
// plane of 0 or edges in reverse order are kept exactly.
TEST(FrustumTest, ValuesAreStoredUncheckedAndSetOrthoMovesNoPlane) {
  struct Case {
    float l, r, t, b, n, f;
    bool ortho;
  };
  const Case cases[] = {
      {0.5f, -0.5f, 0.5f, -0.5f, 1.0f, 2.0f, false},  // left above right
      {-1.0f, 1.0f, 1.0f, -1.0f, 0.0f, 10.0f, true},  // near 0
      {-1.0f, 1.0f, 1.0f, -1.0f, 5.0f, 2.0f, false},  // far below near
  };
  for (const Case& c : cases) {
    NiFrustum fr(c.l, c.r, c.t, c.b, c.n, c.f, c.ortho);
    EXPECT_EQ(fr.m_fLeft, c.l);
    EXPECT_EQ(fr.m_fRight, c.r);
    EXPECT_EQ(fr.m_fTop, c.t);
    EXPECT_EQ(fr.m_fBottom, c.b);
    EXPECT_EQ(fr.m_fNear, c.n);
    EXPECT_EQ(fr.m_fFar, c.f);
    EXPECT_EQ(fr.m_bOrtho, c.ortho);
    NiFrustum& same = fr.SetOrtho(!c.ortho);
    EXPECT_EQ(&same, &fr);
    EXPECT_EQ(fr.m_bOrtho, !c.ortho);
    EXPECT_EQ(fr.m_fLeft, c.l);
    EXPECT_EQ(fr.m_fRight, c.r);
    EXPECT_EQ(fr.m_fTop, c.t);
    EXPECT_EQ(fr.m_fBottom, c.b);
    EXPECT_EQ(fr.m_fNear, c.n);
    EXPECT_EQ(fr.m_fFar, c.f);
  }
}
