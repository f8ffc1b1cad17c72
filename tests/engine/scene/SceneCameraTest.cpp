/*
 * Drives the scene camera frame by frame around a fake actor over replaceable fake ground, and
 * checks distance, angles, frustum, movement flags and collision. A test sets the configuration
 * before it makes a camera, changes the input, target or ground, calls Advance or Update and then
 * reads the result from the camera or its scene-graph camera. Configuration, video mode and zoom
 * speed are global, so the fixture restores them after each test. The last tests cover the actor
 * camera, which frames an actor from a settings file, and the shared vector and extra data
 * helpers.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

#include "engine/modules/GeInputModule.h"
#include "engine/scene/GeSceneCamera.h"
#include "engine/scene/GeSceneParts.h"
#include "engine/scene/SceneCameraConfig.h"
#include "scenegraph/core/object/NiExtraDataKinds.h"
#include "scenegraph/core/render/NiShaderFactory.h"
#include "scenegraph/core/scene/NiBound.h"
#include "scenegraph/core/scene/NiCamera.h"
#include "scenegraph/core/scene/NiNode.h"
#include "scenegraph/dx9/renderer/NiShaderConstantMapEntry.h"
#include "tests/engine/graphics/GraphicsTestFixture.h"
#include "tests/engine/scene/CameraGround.h"
#include "tests/engine/scene/SceneTestSupport.h"
#include "tests/support/MemoryFileSource.h"

namespace {

using cameratest::FakeGround;
using cameratest::GroundCamera;
using scenetest::FakeActor;

constexpr float kRad = 3.1415927f / 180.0f;
// NaN compares false with everything, itself included, so range checks written as "reject if below
// or above" would let it pass; many tests feed it in for that reason.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Holds one target and one camera at a time, and puts back the global settings that the tests
// change.
class CameraTest : public graphicstest::GraphicsFixture {
protected:
  void TearDown() override {
    // The camera goes first, while the settings and the graphics fixture it was made under still
    // exist.
    camera.reset();
    SCENE_CAMERA_CONFIG::Default = SCENE_CAMERA_CONFIG{};
    VideoModeFlag = false;
    SetCameraZoomSpeed(1.0f);
    GeDistanceLOD::DestroyInstance();
    GraphicsFixture::TearDown();
  }
  // The constructor reads the global configuration, so that must be set before the call. A second
  // call destroys the previous camera, and references from earlier calls no longer hold. The new
  // camera has no ground, and so no collision, until a test assigns one.
  GroundCamera& Make() {
    camera = std::make_unique<GroundCamera>();
    camera->SetTarget(&hero);
    return *camera;
  }
  // Positive notches zoom in, negative ones out, 500 units each.
  static GeInputEvent Wheel(int16_t notches) {
    GeInputEvent e;
    e.kind = GE_INPUT_WHEEL;
    e.body.wheel = GeWheelBody{0, 0, 0, notches};
    return e;
  }
  // Ground height under the scene-graph camera + 5 at or below the camera.
  static bool Clear(GroundCamera& c, FakeGround& g) {
    const GePoint3 at = c.GetNiCamera()->GetWorldTranslate();
    float h = 0.0f;
    // A point where the ground has no height counts as clear, just as it causes no collision.
    return !g.GetHeight(at.x, at.y, h) || h + 5.0f <= at.z;
  }

  // The camera keeps a pointer to this actor. Being declared first, it is destroyed after the
  // camera.
  FakeActor hero{"hero"};
  std::unique_ptr<GroundCamera> camera;
};

// ---- distance, pitch and height

TEST_F(CameraTest, PitchAndHeightOffsetFollowTheDistance) {
  GroundCamera& c = Make();
  EXPECT_EQ(c.GetCurrentDistance(), 1600.0f) << "initial ratio 1";
  struct Case {
    // An offset of NaN marks a row whose height offset is not compared.
    float distance, pitchDegrees, offset;
  };
  const float nan = kNaN;
  // The pitch runs from 32 degrees at 400 through 34 at 1160 to 36 at 1600. It is not a straight
  // line: 780 is halfway between the first two, where a linear blend would give 33 instead of
  // 32.7071. At 300, below the near distance, the near values hold.
  for (const Case k : {Case{1600, 36, 110}, Case{1160, 34, nan}, Case{780, 32.7071f, nan}, Case{400, 32, 70},
                       Case{300, 32, 70}}) {
    c.SetCurrentDistance(k.distance);
    // A step of 0 seconds recomputes the view from the new distance without any movement over
    // time.
    c.Advance(0.0f);
    EXPECT_NEAR(c.GetPitch() / kRad, k.pitchDegrees, 0.001f) << k.distance;
    if (!std::isnan(k.offset)) {
      EXPECT_NEAR(c.GetHeightOffset(), k.offset, 0.001f) << k.distance;
    }
  }
  // The eye stands on the orbit around the raised target: yaw 270 puts it on the +x side.
  c.SetCurrentDistance(1600.0f);
  c.Advance(0.0f);
  const GePoint3 eye = c.GetNiCamera()->GetWorldTranslate();
  // At pitch 36 the eye is 1600 * cos 36 = 1294.4 out and 1600 * sin 36 = 940.5 above the focus
  // point, which itself is raised by 110.
  EXPECT_NEAR(eye.x, 1600.0f * std::cos(36 * kRad), 0.05f);
  EXPECT_NEAR(eye.y, 0.0f, 0.05f);
  EXPECT_NEAR(eye.z, 110.0f + 1600.0f * std::sin(36 * kRad), 0.05f);
  const GePoint3 look = c.GetNiCamera()->GetWorldDirection();
  EXPECT_NEAR(look.x, -std::cos(36 * kRad), 1e-4f);
  EXPECT_NEAR(look.z, -std::sin(36 * kRad), 1e-4f);
  GePoint3 focus;
  c.GetFocusPoint(focus);
  EXPECT_TRUE(focus == (GePoint3{0, 0, 110}));
}

TEST_F(CameraTest, InitialDistanceFromTheConfigurationAndItsBadValues) {
  // The ratio runs from the near distance 400 to the far distance 1600 and is clamped, so 1.5 ends
  // at 1600 and -2 at 400. The order of the pairs matters: the NaN is ignored and the value of the
  // pair before it stays.
  for (auto [ratio, distance] : {std::pair{1.0f, 1600.0f}, std::pair{0.0f, 400.0f}, std::pair{1.5f, 1600.0f},
                                 std::pair{-2.0f, 400.0f}, std::pair{kNaN, 400.0f}}) {  // NaN keeps -2
    SCENE_CAMERA_CONFIG config;
    config.fInitDistanceRatio = ratio;
    AxInitSceneCameraConfig(config);
    EXPECT_EQ(Make().GetCurrentDistance(), distance) << ratio;
  }
  // One configuration mixes bad and good fields to show that they are judged in groups: the three
  // distances stand or fall together, the planes likewise, while the valid far pitch of 40 is
  // still taken.
  SCENE_CAMERA_CONFIG bad;
  bad.fFOV = kNaN;
  bad.fNearDistance = 1200.0f;  // above mid: the three distances are kept
  bad.fNearPlane = 0.0f;        // planes kept
  bad.fFarPitch = 40.0f;
  AxInitSceneCameraConfig(bad);
  const SCENE_CAMERA_CONFIG& d = SCENE_CAMERA_CONFIG::Default;
  EXPECT_EQ(d.fFOV, 45.0f);
  EXPECT_EQ(d.fNearDistance, 400.0f);
  EXPECT_EQ(d.fNearPlane, 100.0f);
  EXPECT_EQ(d.fFarPitch, 40.0f);
  // A script writing the default directly is checked again by the camera.
  SCENE_CAMERA_CONFIG::Default.fMidDistance = 5000.0f;
  SCENE_CAMERA_CONFIG::Default.fYaw = std::numeric_limits<float>::infinity();
  GroundCamera& c = Make();
  float n, m, f;
  c.GetDistances(n, m, f);
  EXPECT_EQ(m, 1160.0f);
  EXPECT_NEAR(c.GetYawDegrees(), 270.0f, 1e-3f);
}

TEST_F(CameraTest, SettersKeepTheirRanges) {
  GroundCamera& c = Make();
  float n, m, f;
  // Pitches are clamped to 25 to 70 degrees one by one: 10 becomes 25 and 80 becomes 70.
  c.SetPitches(10, 80, 50);
  c.GetPitches(n, m, f);
  EXPECT_NEAR(n, 25, 1e-4f);
  EXPECT_NEAR(m, 70, 1e-4f);
  EXPECT_NEAR(f, 50, 1e-4f);
  EXPECT_NEAR(c.GetFinalPitch(), 70 * kRad, 1e-6f);
  c.SetPitches(kNaN, 30, kNaN);
  c.GetPitches(n, m, f);
  EXPECT_NEAR(n, 25, 1e-4f) << "a NaN keeps the previous pitch";
  EXPECT_NEAR(m, 30, 1e-4f);

  // Near, mid and far must rise strictly. A triple that breaks this, or holds a NaN, is dropped as
  // a whole, so mid is still 1160 after both calls.
  c.SetDistances(500, 500, 900);  // equal: refused
  c.SetDistances(500, 700, kNaN);
  c.GetDistances(n, m, f);
  EXPECT_EQ(m, 1160.0f);
  c.SetDistances(500, 700, 900);
  EXPECT_EQ(c.GetCurrentDistance(), 900.0f) << "clamped into the new range";

  const float far = c.GetFarPlane();
  for (auto [nearPlane, farPlane] : {std::pair{0.0f, 5000.0f}, std::pair{200.0f, 150.0f}, std::pair{kNaN, 5000.0f},
                                     std::pair{100.0f, std::numeric_limits<float>::infinity()}}) {
    // A near plane of 0, a far plane in front of the near one, NaN and infinity each reject the
    // pair, so the far plane stays as it was.
    c.SetPlanes(nearPlane, farPlane);
    EXPECT_EQ(c.GetFarPlane(), far) << nearPlane << " " << farPlane;
  }
  c.SetPlanes(50.0f, 9000.0f);
  EXPECT_EQ(c.GetFarPlane(), 9000.0f);
  EXPECT_EQ(c.GetNiCamera()->GetViewFrustum().m_fFar, 9000.0f);
  // Half of the 45 degree field of view is 22.5 degrees, and the half height is measured on the
  // near plane, here at 50.
  EXPECT_FLOAT_EQ(c.GetNearHalfHeight(), 50.0f * std::tan(22.5f * kRad));
  EXPECT_FLOAT_EQ(c.GetNearHalfWidth(), c.GetNearHalfHeight()) << "aspect 1 without a renderer";
}

// ---- input

TEST_F(CameraTest, WheelAndKeysZoom) {
  GroundCamera& c = Make();
  c.SetCurrentDistance(1160.0f);
  GeInputEvent e = Wheel(1);
  EXPECT_TRUE(c.OnWheel(e));
  EXPECT_EQ(e.handled, 1);
  // One notch takes 500 off 1160. State 2 means zooming in, 1 zooming out and 0 at rest.
  EXPECT_EQ(c.GetTargetDistance(), 660.0f);
  EXPECT_EQ(c.GetZoomState(), 2);
  // A tenth of a second covers 200 units, to 960. The next 0.2 seconds would cover 400 and pass
  // the target, so the distance has to stop at 660.
  c.Update(0.1f);
  EXPECT_NEAR(c.GetCurrentDistance(), 960.0f, 0.01f) << "2000 units a second";
  c.Update(0.2f);
  EXPECT_EQ(c.GetCurrentDistance(), 660.0f) << "stops at the target";
  EXPECT_EQ(c.GetZoomState(), 0);

  c.SetCurrentDistance(1160.0f);
  // Two notches out would give 1160 + 1000 = 2160.
  e = Wheel(-2);
  EXPECT_TRUE(c.OnWheel(e));
  EXPECT_EQ(c.GetTargetDistance(), 1600.0f) << "clamped to far";
  EXPECT_EQ(c.GetZoomState(), 1);

  c.SetCurrentDistance(350.0f);  // below near: consumed, no zoom
  e = Wheel(1);
  EXPECT_TRUE(c.OnWheel(e));
  EXPECT_EQ(c.GetZoomState(), 0);
  // The target is still the one from the zoom before, which shows that the consumed notch changed
  // nothing.
  EXPECT_EQ(c.GetTargetDistance(), 1600.0f);

  GeInputEvent key;
  key.kind = GE_INPUT_KEY;
  EXPECT_FALSE(c.OnWheel(key));

  c.SetCurrentDistance(1000.0f);
  // The first argument says pressed or released, the second in or out. A pressed key aims at the
  // near or far limit; the release stops the zoom.
  EXPECT_TRUE(c.SetZoomState(true, true));
  EXPECT_EQ(c.GetTargetDistance(), 400.0f);
  EXPECT_EQ(c.GetZoomState(), 2);
  EXPECT_TRUE(c.SetZoomState(false, true));
  EXPECT_EQ(c.GetZoomState(), 0);
  EXPECT_TRUE(c.SetZoomState(true, false));
  EXPECT_EQ(c.GetTargetDistance(), 1600.0f);
  EXPECT_EQ(c.GetZoomState(), 1);

  // The zoom speed factor moves only in video mode, never below 0.1.
  CameraSpeedUp();
  EXPECT_EQ(GetCameraZoomSpeed(), 1.0f);
  VideoModeFlag = true;
  // A step is 0.1. Twenty steps down from 1.1 would end at -0.9, so the lower limit is reached.
  CameraSpeedUp();
  EXPECT_FLOAT_EQ(GetCameraZoomSpeed(), 1.1f);
  for (int i = 0; i < 20; ++i) CameraSpeedDown();
  EXPECT_FLOAT_EQ(GetCameraZoomSpeed(), 0.1f);
}

TEST_F(CameraTest, YawKeysTurnAndFixedModeIgnoresInput) {
  GroundCamera& c = Make();
  const float start = c.GetYawDegrees() * kRad;
  c.SetYawState(true, true);
  // Ten steps add up to one second. From 270 degrees the turn of 0.9 radians ends near 322, short
  // of a full circle, so the plain difference needs no wrapping.
  for (int i = 0; i < 10; ++i) c.Update(0.1f);
  EXPECT_NEAR(c.GetYawDegrees() * kRad - start, 0.9f, 1e-4f) << "0.9 radians a second";
  // Releasing a key stops the turn only if that direction is the one in progress; otherwise
  // letting go of one key would cancel the other.
  c.SetYawState(false, false);  // releasing the other direction
  EXPECT_EQ(c.GetYawState(), 1);
  c.SetYawState(true, false);
  EXPECT_EQ(c.GetYawState(), 2);
  c.SetYawState(false, false);
  EXPECT_EQ(c.GetYawState(), 0);

  c.SetMode(1);
  GeInputEvent e = Wheel(1);
  // In mode 1 the event is neither accepted nor marked as handled, so it stays available to
  // others.
  EXPECT_FALSE(c.OnWheel(e));
  EXPECT_EQ(e.handled, 0);
  EXPECT_FALSE(c.SetZoomState(true, true));
  c.SetYawState(true, true);
  EXPECT_EQ(c.GetYawState(), 0);
  const GePoint3 eye = c.GetNiCamera()->GetWorldTranslate();
  // The target moves 500 units and a whole second passes; a camera that still followed would give
  // a different eye.
  hero.SetPosition(GePoint3{500, 0, 0});
  c.Update(1.0f);
  EXPECT_TRUE(c.GetNiCamera()->GetWorldTranslate() == eye) << "mode 1 does not move";
  // Setting the fixed view recomputes the eye at once, though Update leaves it alone in this mode.
  // The pitch of 20 is raised to the limit of 25.
  c.SetFixedView(20.0f, 800.0f);
  EXPECT_NEAR(c.GetFinalDistance(), 800.0f, 0.05f) << "the fixed view is composed once";
  EXPECT_NEAR(c.GetFinalPitch(), 25 * kRad, 1e-4f) << "clamped into the pitch range";
}

// ---- projection

TEST_F(CameraTest, ProjectionWritesTheShaderConstantsThatExist) {
  // An 800 × 400 target gives the aspect 2 that the next check relies on.
  ASSERT_TRUE(Init(800, 400));
  GroundCamera& c = Make();
  EXPECT_FLOAT_EQ(c.GetNearHalfWidth(), 2.0f * c.GetNearHalfHeight()) << "the render target's aspect";
  const float zero = 0.0f;
  using Entry = NiShaderConstantMapEntry;
  // The constant must be registered before the far plane is set, because the camera writes just to
  // constants that exist.
  ASSERT_TRUE(NiShaderFactory::RegisterGlobalConstant("g_fInvRange", Entry::SCAT_FLOAT, 4, &zero));
  // Returns -1 for a missing or too small constant, which no expected value equals, since all of
  // them are positive.
  auto read = [](const char* name) {
    uint32_t size = 0;
    const void* data = nullptr;
    if (!NiShaderFactory::GetGlobalConstant(name, size, data) || size < 4) return -1.0f;
    return *static_cast<const float*>(data);
  };
  // The expected values fit 1 / (far - 6000): 10000 gives 1 / 4000 and 6500 gives 1 / 500. At 6000
  // and 5000 the difference is zero or negative, and 1 / 4000 is used instead.
  for (auto [far, range] : {std::pair{6000.0f, 0.00025f}, std::pair{5000.0f, 0.00025f}, std::pair{10000.0f, 1 / 4000.0f},
                            std::pair{6500.0f, 1 / 500.0f}}) {
    c.SetFarPlane(far);
    EXPECT_FLOAT_EQ(read("g_fInvRange"), range) << far;
  }
  EXPECT_EQ(NiShaderFactory::FindGlobalConstant("g_fTransDistance"), nullptr) << "not registered: skipped";
  // The registry is global, so the entry is released here to keep it out of later tests.
  NiShaderFactory::ReleaseGlobalConstant("g_fInvRange");
}

TEST_F(CameraTest, FinalValuesRoundTripInEveryQuadrantAndTheFrustumCulls) {
  GroundCamera& c = Make();
  // One yaw from each quadrant, so an angle recovered with a wrong sign or in the wrong half of
  // the circle shows up.
  for (float yaw : {45.0f, 135.0f, 225.0f, 315.0f}) {
    c.SetYawDegrees(yaw);
    c.Update(0.0f);
    EXPECT_NEAR(c.GetYawDegrees(), yaw, 1e-3f);
    EXPECT_NEAR(c.GetFinalYaw() / kRad, yaw, 0.01f) << yaw;
    EXPECT_NEAR(c.GetFinalDistance(), 1600.0f, 0.05f);
    EXPECT_NEAR(c.GetFinalPitch() / kRad, 36.0f, 0.01f);
  }
  const GePoint3 eye = c.GetNiCamera()->GetWorldTranslate();
  const GePoint3 look = c.GetNiCamera()->GetWorldDirection();
  EXPECT_TRUE(c.IsVisible(NiBoundSphere(GePoint3{0, 0, 110}, 10.0f)));
  EXPECT_FALSE(c.IsVisible(NiBoundSphere(eye - look * 300.0f, 50.0f))) << "behind the camera";
  EXPECT_FALSE(c.IsVisible(NiBoundSphere(eye + look * 20000.0f, 50.0f))) << "beyond the far plane";
  EXPECT_TRUE(c.IsVisible(NiBoundSphere(eye - look * 300.0f, 400.0f))) << "reaching into the frustum";
  // A bound with a NaN centre has to count as not visible, which needs care because each plane
  // comparison with it is false.
  EXPECT_FALSE(c.IsVisible(NiBoundSphere(GePoint3{kNaN, 0, 0}, 10.0f)));
  const NiBoxBV box(GePoint3{5, 5, 5}, GePoint3{0, 0, 110}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1});
  EXPECT_TRUE(c.IsVisible(box));

  // Position meeting the look-at keeps the last rotation, and no NaN reaches the camera.
  const GeMatrix3 before = c.GetNiCamera()->GetWorldRotate();
  // The offset of -1600 cancels the distance of 1600, so the eye falls on the look-at point. The
  // direction then has no length, and normalising it would divide by zero; the camera has to keep
  // its rotation instead.
  c.SetDistanceOffset(-1600.0f);
  c.SetCurrentDistance(1600.0f);
  c.Advance(0.0f);
  EXPECT_TRUE(c.GetNiCamera()->GetWorldRotate() == before);
  EXPECT_FALSE(std::isnan(c.GetFinalPitch()) || std::isnan(c.GetFinalYaw()));
  EXPECT_EQ(c.GetFinalDistance(), 0.0f);
}

// ---- streaming marks

TEST_F(CameraTest, MovementFlagsForJumpsAndFarMoves) {
  GroundCamera& c = Make();
  EXPECT_TRUE(c.IsJumped() && c.IsFarMoved()) << "both start set";
  // A first update settles the position, then both flags are cleared, so the steps below start
  // from a known state.
  c.Update(0.0f);
  c.ClearJumped();
  c.ClearFarMoved();
  struct Step {
    float x;
    bool jump, far;
  };
  // A move of 5000 in one update sets the jump flag and not the far flag, 1550 sets just the far
  // flag, and 150 sets neither. The flags are cleared after each row so that the next shows its
  // own step alone.
  for (const Step s : {Step{5000, true, false}, Step{5150, false, false}, Step{6700, false, true},
                       Step{6850, false, false}}) {
    hero.SetPosition(GePoint3{s.x, 0, 0});
    c.Update(0.0f);
    EXPECT_EQ(c.IsJumped(), s.jump) << s.x;
    EXPECT_EQ(c.IsFarMoved(), s.far) << s.x;
    c.ClearJumped();
    c.ClearFarMoved();
  }
  // The jump flag is set even though the same actor is passed again.
  c.SetTarget(&hero);
  EXPECT_TRUE(c.IsJumped()) << "a new target";
}

// ---- collision

TEST_F(CameraTest, UnderARampThePullInEndsClearAndNeverBelow250) {
  // The eye rises with tan 36 = 0.73 per unit, the ramp with 0.9. Held at pitch 36 and offset 110,
  // the eye would clear the ramp by 5 only up to a distance of about 748; both shrink as the
  // camera comes closer, so the result lies somewhat lower and the test asks for less than 800.
  FakeGround ramp = FakeGround::Plane(0.9f, 0.0f);  // rises behind the camera faster than its line of sight
  GroundCamera& c = Make();
  c.ground = &ramp;
  c.Update(0.025f);
  EXPECT_TRUE(c.IsColliding());
  // The distance before the pull-in is remembered, so the camera can return to it later.
  EXPECT_EQ(c.GetSavedDistance(), 1600.0f);
  EXPECT_GE(c.GetCurrentDistance(), 250.0f);
  EXPECT_LT(c.GetCurrentDistance(), 800.0f);
  EXPECT_TRUE(Clear(c, ramp)) << "the frame ends above ground";

  // Zooming out stays blocked while the flag is set.
  GeInputEvent out = Wheel(-1);
  // The wheel event is consumed as usual, but no zoom starts, since it would push the camera back
  // into the ground.
  EXPECT_TRUE(c.OnWheel(out));
  EXPECT_EQ(c.GetZoomState(), 0);
  c.SetZoomState(true, false);
  EXPECT_EQ(c.GetZoomState(), 0);

  // A steep wall of ground pulls in to the closest distance.
  FakeGround cliff = FakeGround::Plane(5.0f, 0.0f);
  // On a slope of 5 no distance is clear of the ground, so the pull-in ends at its lower limit.
  // Clear is not asked for here, because it cannot hold.
  c.ground = &cliff;
  c.Update(0.025f);
  EXPECT_EQ(c.GetCurrentDistance(), 250.0f) << "never nearer than 250";
}

TEST_F(CameraTest, AWallBetweenCameraAndTargetIsFoundByTheCornerProbe) {
  // The camera stands at x ≈ 1294 on flat ground; the wall, higher than the camera, rises just
  // in front of it.
  FakeGround wall = FakeGround::Wall(1000.0f, 1240.0f, 3000.0f);
  GroundCamera& c = Make();
  c.ground = &wall;
  c.Update(0.025f);
  EXPECT_TRUE(c.IsColliding());
  EXPECT_GT(wall.picks, 0u);
  EXPECT_LT(c.GetNiCamera()->GetWorldTranslate().x, 1000.0f) << "pulled in past the wall";
  EXPECT_TRUE(Clear(c, wall));

  // The same wall behind the target is not in the way.
  FakeGround far = FakeGround::Wall(-1240.0f, -1000.0f, 3000.0f);
  // This replaces the first camera, so the earlier reference must not be used from here on.
  GroundCamera& d = Make();
  d.ground = &far;
  d.Update(0.025f);
  EXPECT_FALSE(d.IsColliding());
  EXPECT_EQ(d.GetCurrentDistance(), 1600.0f);
}

TEST_F(CameraTest, TheDistanceComesBackAt800ASecondOnceTheObstacleIsGone) {
  FakeGround ramp = FakeGround::Plane(0.9f, 0.0f);
  GroundCamera& c = Make();
  c.ground = &ramp;
  c.Update(0.025f);
  ASSERT_TRUE(c.IsColliding());
  FakeGround low = FakeGround::Plane(0.0f, -5000.0f);
  c.ground = &low;
  float last = c.GetCurrentDistance();
  int frames = 0;
  // At 80 units a frame the way from 250 back to 1600 takes 17 frames at most. The limit of 100
  // only stops a failing test from looping for ever.
  while (c.IsColliding() && frames < 100) {
    c.Update(0.1f);
    ++frames;
    // The last frame is left out of the step check, because it stops at the saved distance and may
    // be shorter than 80.
    if (c.IsColliding()) {
      EXPECT_NEAR(c.GetCurrentDistance() - last, 80.0f, 0.01f);
    }
    last = c.GetCurrentDistance();
  }
  EXPECT_FALSE(c.IsColliding());
  EXPECT_EQ(c.GetCurrentDistance(), 1600.0f) << "the saved distance";
}

TEST_F(CameraTest, TheRestoreStepsBackWhenItWouldCollideAgain) {
  FakeGround wall = FakeGround::Wall(1000.0f, 1240.0f, 3000.0f);
  GroundCamera& c = Make();
  c.ground = &wall;
  c.Update(0.025f);
  ASSERT_TRUE(c.IsColliding());
  float furthest = 0.0f;
  // Twenty frames of 80 units would cover 1600, enough to reach the saved distance if nothing
  // stood in the way. The camera must instead try a step, find the wall again and go back, while
  // staying clear of the ground at the end of each frame.
  for (int i = 0; i < 20; ++i) {
    c.Update(0.1f);
    EXPECT_TRUE(c.IsColliding()) << i;
    EXPECT_TRUE(Clear(c, wall)) << i;
    furthest = std::max(furthest, c.GetNiCamera()->GetWorldTranslate().x);
  }
  EXPECT_LT(furthest, 1000.0f) << "the camera never passes into the wall";
  EXPECT_LT(c.GetCurrentDistance(), c.GetSavedDistance());
}

TEST_F(CameraTest, NoMapOrNoHeightMeansNoCollision) {
  GroundCamera& c = Make();
  c.Update(0.025f);
  EXPECT_FALSE(c.IsColliding());
  // The slope is the one that collides in the ramp test, but the ground reaches only 500 units and
  // the eye stands at about 1294.
  FakeGround small = FakeGround::Plane(0.9f, 0.0f, 500.0f);  // no height under the camera
  c.ground = &small;
  c.Update(0.025f);
  EXPECT_FALSE(c.IsColliding());
  EXPECT_EQ(c.GetCurrentDistance(), 1600.0f);
}

// ---- actor cameras

TEST_F(CameraTest, ActorCameraFramesTheActorFromItsSettings) {
  GeActorCameraImpl defaults;
  EXPECT_NEAR(defaults.GetPitchDegrees(), 6.0f, 1e-4f);
  defaults.SetTarget(&hero);
  const GePoint3 eye = defaults.GetNiCamera()->GetWorldTranslate();
  EXPECT_NEAR(eye.x, 0.0f, 0.01f);
  // With pitch 6 and distance 500 the eye is 500 * cos 6 = 497.26 in front of the actor and 90 +
  // 500 * sin 6 = 142.26 high.
  EXPECT_NEAR(eye.y, -497.26f, 0.01f);
  EXPECT_NEAR(eye.z, 142.26f, 0.01f);
  EXPECT_TRUE(defaults.GetLookAt() == (GePoint3{0, 0, 90}));
  EXPECT_NEAR(defaults.GetNiCamera()->GetWorldDirection().y, std::cos(6 * kRad), 1e-4f) << "looks toward +y";

  // The file is read when a camera is constructed, so it has to be in place before that.
  MemoryFileSource::Mounted()->Put("GeActorCamera.fcf", "Yaw = 90\nPITCH = 10\nDistance = 300\n");
  GeActorCameraImpl file;
  EXPECT_NEAR(file.GetYawDegrees(), 90.0f, 1e-3f);
  EXPECT_NEAR(file.GetPitchDegrees(), 10.0f, 1e-3f) << "keys are matched without case";
  EXPECT_EQ(file.GetHeight(), 90.0f) << "a missing key keeps its default";
  EXPECT_EQ(file.GetDistance(), 300.0f);
  // This text replaces the whole file. Values that parse as nan or inf are refused like missing
  // ones, and the defaults 90 and 500 remain.
  MemoryFileSource::Mounted()->Put("GeActorCamera.fcf", "Height = nan\nDistance = inf\n");
  GeActorCameraImpl bad;
  EXPECT_EQ(bad.GetHeight(), 90.0f);
  EXPECT_EQ(bad.GetDistance(), 500.0f);
}

TEST_F(CameraTest, ActorCameraSettersMoveOnlyOnChange) {
  GeActorCameraImpl c;
  c.SetTarget(&hero);
  NiCamera* ni = c.GetNiCamera();
  // The actor moves without the camera being told, so the x of the camera shows whether a setter
  // repositioned it: 0 means no, 100 means yes.
  hero.SetPosition(GePoint3{100, 0, 0});
  c.SetYaw(0.0f);  // the stored value: no reposition
  EXPECT_NEAR(c.GetPosition().x, 0.0f, 1e-3f);
  c.SetHeight(90.0f);
  EXPECT_NEAR(c.GetPosition().x, 0.0f, 1e-3f);
  c.SetDistance(400.0f);
  EXPECT_NEAR(c.GetPosition().x, 100.0f, 1e-3f) << "a new distance repositions";
  EXPECT_NEAR(c.GetPosition().y, -400.0f * std::cos(6 * kRad), 1e-2f);

  // The scene-graph camera is moved behind the owner's back. If SetPosition applied an equal
  // value, it would overwrite the 7s.
  ni->SetTranslate(GePoint3{7, 7, 7});
  ni->Update(0.0f);
  c.SetPosition(c.GetPosition());
  EXPECT_TRUE(ni->GetTranslate() == (GePoint3{7, 7, 7})) << "an equal position leaves the camera";
  const GeMatrix3 turned = ni->GetWorldRotate();
  c.LookAt(c.GetLookAt());
  EXPECT_FALSE(ni->GetWorldRotate() == turned) << "LookAt always turns (from the moved camera)";

  c.SetAspect(2.0f);
  const NiFrustum& f = ni->GetViewFrustum();
  // The frustum sides are slopes at unit distance, so they depend on the angle and the aspect but
  // not on the near plane.
  EXPECT_FLOAT_EQ(f.m_fRight, 2.0f * std::tan(22.5f * kRad));
  EXPECT_FLOAT_EQ(f.m_fTop, std::tan(22.5f * kRad));
  EXPECT_EQ(f.m_fFar, 10000.0f);
  // An aspect of 0 would give a frustum without width; it is refused and the earlier 2 stays.
  c.SetAspect(0.0f);
  EXPECT_EQ(c.GetAspect(), 2.0f);
}

// ---- shared helpers

TEST_F(CameraTest, PointAndFloatHelpers) {
  // A vector this short is treated as zero: Unitize returns 0 and clears it instead of dividing by
  // a tiny length.
  GePoint3 p{0, 0, 5e-7f};
  EXPECT_EQ(p.Unitize(), 0.0f);
  EXPECT_TRUE(p == GePoint3{});
  GePoint3 q{3, 4, 12};
  EXPECT_EQ(q.Length(), 13.0f);
  // (3, 4, 12) plus 1 is (4, 5, 13), and doubled it is (8, 10, 26). The checks below rely on
  // halves and doubles, which floats hold exactly here.
  q += GePoint3{1, 1, 1};
  q *= 2.0f;
  EXPECT_TRUE(q == (GePoint3{8, 10, 26}));
  GePoint3 out;
  GePoint3::ScaleBy(0.5f, q, out);
  EXPECT_TRUE(out == (GePoint3{4, 5, 13}));
  EXPECT_TRUE(out + out == q);
  EXPECT_TRUE(out * 2.0f == q);
  EXPECT_EQ(GeMaxFloat(1.0f, 2.0f), 2.0f);
  EXPECT_EQ(GeMinFloat(1.0f, 2.0f), 1.0f);
  EXPECT_FLOAT_EQ(GeACosFloat(0.5f), 1.0471976f);
}

TEST_F(CameraTest, Vector4ExtraDataIsReplacedOrAdded) {
  NiPointer<NiNode> node = new NiNode;
  const float first[4] = {1, 2, 3, 4}, second[4] = {5, 6, 7, 8};
  GeSetVector4ExtraData(first, node, "Tint");
  auto* floats = NiDynamicCast<NiFloatsExtraData>(node->GetExtraData("Tint"));
  ASSERT_NE(floats, nullptr);
  EXPECT_EQ(floats->GetSize(), 4u);
  // Writing in place matters to anyone who holds the record's pointer, as this test does; a new
  // record would leave it stale.
  GeSetVector4ExtraData(second, node, "Tint");
  EXPECT_EQ(node->GetExtraData("Tint"), floats) << "the same record, its values replaced";
  EXPECT_EQ(floats->GetValue(3), 8.0f);
  const float six[6] = {0, 0, 0, 0, 0, 9};
  node->AddExtraData("Wide", new NiFloatsExtraData(6, six));
  GeSetVector4ExtraData(second, node, "Wide");
  auto* wide = NiDynamicCast<NiFloatsExtraData>(node->GetExtraData("Wide"));
  EXPECT_EQ(wide->GetValue(0), 5.0f);
  EXPECT_EQ(wide->GetValue(5), 9.0f) << "values past the fourth stay";
  // A record of another kind under the same name cannot take floats, so it has to give way to a
  // new one.
  node->AddExtraData("Name", new NiStringExtraData("x"));
  GeSetVector4ExtraData(first, node, "Name");
  ASSERT_NE(NiDynamicCast<NiFloatsExtraData>(node->GetExtraData("Name")), nullptr) << "another kind is replaced";
  // Null values and a null node are both accepted and do nothing, so callers need no check of
  // their own.
  GeSetVector4ExtraData(nullptr, node, "Null");
  GeSetVector4ExtraData(first, nullptr, "Null");
  EXPECT_EQ(node->GetExtraData("Null"), nullptr);
}

}  // namespace
