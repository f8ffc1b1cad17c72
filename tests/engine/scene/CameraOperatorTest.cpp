/*
 * Drives the scene camera through its script functions and checks where it ends up after Update.
 * Keys and paths are tested alone first, then the operator kinds that use them. Add calls write
 * keys into a path store that belongs to the camera and outlives an operator, Setup calls build
 * and start the paths, and Update moves time on and computes the final position and look-at. Other
 * script calls start blends of yaw, pitch or distance.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "engine/scene/GeCameraOperator.h"
#include "engine/scene/GeCameraScript.h"
#include "engine/scene/GeSceneCamera.h"
#include "engine/scene/GeSceneParts.h"
#include "engine/scene/SceneCameraConfig.h"
#include "tests/engine/graphics/GraphicsTestFixture.h"
#include "tests/engine/scene/CameraGround.h"
#include "tests/engine/scene/SceneTestSupport.h"

namespace cameraoptest {

using cameratest::GroundCamera;
using scenetest::FakeActor;

// Script functions take angles in degrees, while the camera's getters and its offset setters use
// radians.
constexpr float kRad = 3.1415927f / 180.0f;
constexpr float kTwoPi = 6.2831855f;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// The tolerance applies to each axis, not to the distance between the points; 0 asks for equal
// coordinates.
void ExpectPointNear(const GePoint3& a, const GePoint3& b, float tolerance) {
  EXPECT_NEAR(a.x, b.x, tolerance);
  EXPECT_NEAR(a.y, b.y, tolerance);
  EXPECT_NEAR(a.z, b.z, tolerance);
}

// In a channel's knots x is the time and y the value.
std::vector<float> Times(const GeKeyChannel& c) {
  std::vector<float> out;
  for (const GeSplineKnot& k : c.knots) out.push_back(k.x);
  return out;
}

// The offset from look-at to camera. Pitch 0, yaw 0 and distance 800 give (0, -800, 0); yaw 90°
// gives (-800, 0, 0); positive pitch lifts the camera.
GePoint3 Orbit(float pitch, float yaw, float distance) {
  const float flat = std::cos(pitch) * distance;
  return GePoint3{-std::sin(yaw) * flat, -std::cos(yaw) * flat, std::sin(pitch) * distance};
}

// Each test gets a camera that follows hero and has been updated once.
class CameraOperatorTest : public graphicstest::GraphicsFixture {
protected:
  void SetUp() override {
    GraphicsFixture::SetUp();
    camera = std::make_unique<GroundCamera>();
    hero.SetUserData(7);
    camera->SetTarget(&hero);
    // A step of zero time computes the final position and look-at, which some tests read before
    // their first own Update.
    camera->Update(0.0f);
  }
  void TearDown() override {
    // The camera goes first, while the LOD instance and the graphics fixture it may use still
    // exist.
    camera.reset();
    // The default configuration is shared by the process, so it is put back for the next test.
    SCENE_CAMERA_CONFIG::Default = SCENE_CAMERA_CONFIG{};
    GeDistanceLOD::DestroyInstance();
    GraphicsFixture::TearDown();
  }
  GeCameraPathStore& Store() { return camera->GetPathStore(); }
  // The camera owns the operator and replaces it when the kind changes, so a pointer kept across
  // such a change must not be used.
  CammeraOperator* Op() { return camera->GetOperator(); }

  // Declared before camera and so destroyed after it: the camera's target outlives the camera.
  FakeActor hero{"hero", GePoint3{100.0f, 200.0f, 30.0f}};
  std::unique_ptr<GroundCamera> camera;
};

// ---- keys and paths

TEST(CameraPathTest, KeyedPointsFollowTheDelayRule) {
  struct Case {
    const char* name;
    std::vector<float> delays;  // one keyed point each, x = its index
    std::vector<float> times;
    std::vector<float> xs;
  };
  // A delay counts from the last key's time: 0, 2 and 0.5 give times 0, 2 and 2.5. A delay that
  // counts as 0 overwrites the last key's value and keeps its time, so 0, 2, 0 leaves the values 0
  // and 2. In the last row 3e38 + 3e38 overflows a float, and the third point is not added.
  const Case cases[] = {
      {"two keys with delay 0 replace", {0.0f, 0.0f}, {0.0f}, {1.0f}},
      {"0.005 counts as 0", {0.0f, 0.005f}, {0.0f}, {1.0f}},
      {"negative counts as 0", {0.0f, -3.0f}, {0.0f}, {1.0f}},
      {"delays add up", {0.0f, 2.0f, 0.5f}, {0.0f, 2.0f, 2.5f}, {0.0f, 1.0f, 2.0f}},
      {"a key without delay replaces the last", {0.0f, 2.0f, 0.0f}, {0.0f, 2.0f}, {0.0f, 2.0f}},
      {"a delay on an empty path", {1.5f}, {1.5f}, {0.0f}},
      {"a time beyond the float range is refused", {0.0f, 3e38f, 3e38f}, {0.0f, 3e38f}, {0.0f, 1.0f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GeCameraPath path;
    for (size_t i = 0; i < c.delays.size(); ++i) path.AddKeyedPoint(GePoint3{float(i), 0.0f, 0.0f}, c.delays[i], 0.0f);
    EXPECT_EQ(Times(path.x), c.times);
    // The speed channel has to keep the same key times as the coordinates, also when a key is
    // replaced or refused.
    EXPECT_EQ(Times(path.speed), c.times);
    std::vector<float> xs;
    for (const GeSplineKnot& k : path.x.knots) xs.push_back(k.y);
    EXPECT_EQ(xs, c.xs);
  }

  // InsertKey sorts by time whatever the order of the calls, and the first key at a given time
  // wins.
  GeKeyChannel channel;
  channel.InsertKey(2.0f, 20.0f);
  channel.InsertKey(1.0f, 10.0f);
  channel.InsertKey(2.0f, 99.0f);  // equal time: dropped
  channel.InsertKey(1.5f, 15.0f);
  EXPECT_EQ(Times(channel), (std::vector<float>{1.0f, 1.5f, 2.0f}));
  EXPECT_EQ(channel.knots[2].y, 20.0f);
  // Moves the last knot from 2 to 3 in place, so the count stays three.
  channel.SetLastKey(3.0f, 30.0f);
  EXPECT_EQ(Times(channel), (std::vector<float>{1.0f, 1.5f, 3.0f}));
}

TEST(CameraPathTest, EmptyAndUnbuiltPathsEvaluateToZero) {
  GeCameraPath path;
  EXPECT_EQ(path.LastKeyTime(), 0.0f);
  path.AddPathKey(GePoint3{5.0f, 6.0f, 7.0f}, 3.0f, 2.0f);
  EXPECT_EQ(path.LastKeyTime(), 3.0f);
  // A key alone is not enough: until BuildSplines runs, evaluation gives zero, though LastKeyTime
  // already reads the key.
  ExpectPointNear(path.EvaluatePath(3.0f), GePoint3{}, 0.0f);
  // Both start at 1, so the zeros prove that EvaluateSpeed writes its outputs even without
  // splines.
  float v = 1.0f, s = 1.0f;
  path.EvaluateSpeed(3.0f, v, s);
  EXPECT_EQ(v, 0.0f);
  EXPECT_EQ(s, 0.0f);
  path.BuildSplines();
  // Times before the first key are held at it, and one key is enough for a constant path.
  ExpectPointNear(path.EvaluatePath(-10.0f), (GePoint3{5.0f, 6.0f, 7.0f}), 1e-4f);
  path.EvaluateSpeed(3.0f, v, s);
  EXPECT_EQ(v, 2.0f);
}

TEST(CameraPathTest, LengthIsMeasuredAlongThePath) {
  struct Case {
    const char* name;
    float span;
    int keys;
    float expected;
    float tolerance;
  };
  // The length has to depend on the points and not on the time span or the number of keys. It
  // never falls below 1 here, even for a single point, which matters because playing by speed
  // divides by it.
  const Case cases[] = {
      {"straight 1000 units over 10 s", 10.0f, 2, 1000.0f, 0.5f},
      {"straight 1000 units, five keys", 10.0f, 5, 1000.0f, 0.5f},
      {"one key measures at least 1", 0.0f, 1, 1.0f, 0.0f},
      {"a span of 10^9 s is sampled with wider steps", 1e9f, 2, 1000.0f, 0.5f},
      {"the widest span of floats", 3e38f, 2, 1000.0f, 0.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GeCameraPath path;
    for (int i = 0; i < c.keys; ++i) {
      // Keys are evenly spaced from 0 to 1; a single key takes 0, since keys - 1 would be a zero
      // divisor.
      const float u = c.keys > 1 ? float(i) / float(c.keys - 1) : 0.0f;
      path.AddPathKey(GePoint3{1000.0f * u, 0.0f, 50.0f}, c.span * u, 0.0f);
    }
    path.BuildSplines();
    EXPECT_NEAR(path.length, c.expected, c.tolerance);
  }
  GeCameraPath unmeasured;
  // With measure at 0 the length stays 1 although the keys lie 500 units apart.
  unmeasured.measure = 0;
  unmeasured.AddPathKey(GePoint3{}, 0.0f, 0.0f);
  unmeasured.AddPathKey(GePoint3{500.0f, 0.0f, 0.0f}, 1.0f, 0.0f);
  unmeasured.BuildSplines();
  EXPECT_EQ(unmeasured.length, 1.0f);
}

TEST(CameraPathTest, APathPlayedBySpeedAdvancesAlongItsLength) {
  struct Case {
    const char* name;
    float speed;
    float dt;
    int frames;
    float expected;
  };
  // Each step adds speed · dt / length: 500 · 0.1 / 1000 = 0.05. In the last row a step is 1.5, so
  // the parameter goes from 1.5 to 3.0; it is then past the key at 2 and stays at 3.0 rather than
  // being pulled back to 2.
  const Case cases[] = {
      {"speed 500 on 1000 units", 500.0f, 0.1f, 1, 0.05f},
      {"speed 0 stays", 0.0f, 0.1f, 10, 0.0f},
      // Past the last key (2 s) the step is 0: 1.5 → 3.0 → held.
      {"play ends past the last key", 1000.0f, 1.5f, 5, 3.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GeCameraPathStore store;
    store.positionPath.AddPathKey(GePoint3{}, 0.0f, c.speed);
    store.positionPath.AddPathKey(GePoint3{1000.0f, 0.0f, 0.0f}, 2.0f, c.speed);
    store.positionPath.BuildSplines();
    // Only the position path is switched to playing, so the two paths can be compared after the
    // same steps.
    store.positionPlaying = 1;
    for (int i = 0; i < c.frames; ++i) store.Advance(c.dt);
    EXPECT_NEAR(store.positionParameter, c.expected, 1e-5f);
    // The clock runs on after the position has stopped: five frames of 1.5 s make 7.5.
    EXPECT_NEAR(store.clock, c.dt * c.frames, 1e-5f);
    EXPECT_EQ(store.lookAtParameter, 0.0f);  // not playing: follows the clock
    EXPECT_NEAR(store.LookAtTime(), store.clock, 0.0f);
  }
}

// ---- kinds

TEST_F(CameraOperatorTest, KindOneOrbitsTheRaisedTarget) {
  camera->SetExtraHeight(40.0f);
  camera->Update(0.1f);
  GePoint3 focus = hero.GetPosition();
  // The orbit centre is not the actor's own position: the camera's height offset and the extra
  // height are both added to z.
  focus.z += camera->GetHeightOffset() + 40.0f;
  ExpectPointNear(camera->GetFinalLookAt(), focus, 1e-3f);
  EXPECT_NEAR(camera->GetFinalDistance(), camera->GetCurrentDistance(), 0.05f);
  EXPECT_EQ(Op()->GetKind(), 1);
}

TEST_F(CameraOperatorTest, SwitchingKindsKeepsPathsAndTargetMode) {
  ChangeCameraType(camera.get(), 1);
  CammeraOperator* first = Op();
  ChangeCameraType(camera.get(), 1);
  EXPECT_EQ(Op(), first);

  // No kind is chosen first: adding a look-at key switches the camera to kind 4 by itself. The
  // undelayed first key replaces the start key, so the path has times 0 and 2.
  AxAddCameraFCTargetPos(camera.get(), GePoint3{0.0f, 0.0f, 0.0f}, 0.0f);
  AxAddCameraFCTargetPos(camera.get(), GePoint3{100.0f, 0.0f, 0.0f}, 2.0f);
  AxSetupCameraFCTargetPath(camera.get());
  CammeraOperator* spline = Op();
  EXPECT_EQ(spline->GetKind(), 4);
  AxAddCameraFCPos(camera.get(), GePoint3{1.0f, 2.0f, 3.0f}, 1.0f);
  EXPECT_EQ(Op(), spline);  // the same kind keeps the operator and its keys
  // One key was added but two are there: the path began with a start key, and the 1 s delay puts
  // the new one after it.
  EXPECT_EQ(Store().positionPath.x.knots.size(), 2u);
  // Set to a value other than the default, so that carrying it over to the next operator can be
  // seen.
  spline->SetTargetMode(2);

  // The look-at path was set up and survives the switch. The position path had keys but no Setup
  // call, and goes back to a single one.
  ChangeCameraType(camera.get(), 2);
  EXPECT_EQ(Op()->GetKind(), 2);
  EXPECT_EQ(Op()->GetTargetMode(), 2);
  EXPECT_EQ(Times(Store().lookAtPath.x), (std::vector<float>{0.0f, 2.0f}));  // built under kind 4, kept
  EXPECT_EQ(Store().positionPath.x.knots.size(), 1u);                         // restarted where the camera is

  // These numbers name no kind, and the current operator has to stay in place, not be dropped.
  for (int kind : {0, 6, -1}) {
    CammeraOperator* before = Op();
    ChangeCameraType(camera.get(), kind);
    EXPECT_EQ(Op(), before) << kind;
  }
  ChangeCameraType(nullptr, 3);  // no camera: nothing
}

// ---- playing

TEST_F(CameraOperatorTest, TwoPositionKeysTwoSecondsApartMoveTheCameraBetweenThem) {
  const GePoint3 a{0.0f, -1000.0f, 500.0f}, b{2000.0f, -1000.0f, 500.0f};
  // The delay of 0 makes this key replace the start key, so the path runs from a to b with no
  // stretch from the old camera position. One second of two is then the midpoint, x = 1000.
  AxAddCameraFCPos(camera.get(), a, 0.0f);
  AxAddCameraFCPos(camera.get(), b, 2.0f);
  AxSetupCameraFCPath(camera.get());
  camera->Update(1.0f);
  ExpectPointNear(camera->GetFinalPosition(), (GePoint3{1000.0f, -1000.0f, 500.0f}), 0.05f);
  camera->Update(5.0f);  // past the last key: held there
  ExpectPointNear(camera->GetFinalPosition(), b, 0.05f);
}

TEST_F(CameraOperatorTest, SetupWithTrueplaysByTheSpeedKeys) {
  const GePoint3 a{0.0f, -1000.0f, 500.0f}, b{1000.0f, -1000.0f, 500.0f};
  AxAddCameraFCPos(camera.get(), a, 0.0f, 500.0f);
  AxAddCameraFCPos(camera.get(), b, 2.0f, 500.0f);
  // With true the path advances by its speed keys instead of by the clock.
  AxSetupCameraFCPath(camera.get(), true);
  EXPECT_NEAR(Store().positionPath.length, 1000.0f, 0.5f);
  // The parameter is compared with the clock at the start, not with zero.
  const float start = Store().clock;
  camera->Update(0.5f);  // parameter + 0.5·500/1000 = 0.25 s of the 2 s path
  EXPECT_NEAR(Store().positionParameter - start, 0.25f, 1e-4f);
  // 0.25 s of a 2 s path is an eighth, so x = 1000 / 8 = 125.
  ExpectPointNear(camera->GetFinalPosition(), (GePoint3{125.0f, -1000.0f, 500.0f}), 0.2f);
}

// ---- story moves

TEST_F(CameraOperatorTest, StoryKeysStartWhereTheCameraIs) {
  // Read before the script call, because the move starts from this position. Half of its 2 s then
  // covers half the offset, (200, 0, 100).
  const GePoint3 from = camera->GetFinalPosition();
  const GePoint3 to = from + GePoint3{400.0f, 0.0f, 200.0f};
  AxSetCameraFPos(camera.get(), to, 2.0f);
  camera->Update(1.0f);
  ExpectPointNear(camera->GetFinalPosition(), from + GePoint3{200.0f, 0.0f, 100.0f}, 0.05f);
  camera->Update(1.0f);
  ExpectPointNear(camera->GetFinalPosition(), to, 0.05f);

  // Look direction: offsets from the position, 250 units long.
  AxSetCameraFTargetPos(camera.get(), 0.0f, 90.0f, 0.0f);
  // In mode 2 look-at keys are offsets from the camera, so the point looked at travels with the
  // position.
  EXPECT_EQ(Op()->GetTargetMode(), 2);
  const GeCameraPath& look = Store().lookAtPath;
  ASSERT_EQ(look.x.knots.size(), 1u);  // the start replaced by the undelayed key
  const GePoint3 key{look.x.knots[0].y, look.y.knots[0].y, look.z.knots[0].y};
  // Yaw 90° looks towards +x, while Orbit places a camera with that yaw on the -x side of its
  // look-at.
  ExpectPointNear(key, (GePoint3{250.0f, 0.0f, 0.0f}), 1e-3f);
  camera->Update(0.1f);
  ExpectPointNear(camera->GetFinalLookAt(), to + GePoint3{250.0f, 0.0f, 0.0f}, 0.05f);
}

TEST_F(CameraOperatorTest, LookAtObjectTurnsOverItsDuration) {
  ChangeCameraType(camera.get(), 2);
  camera->Update(0.1f);
  const GePoint3 start = camera->GetFinalLookAt();
  FakeActor other("other", start + GePoint3{1000.0f, 0.0f, 0.0f});
  other.SetUserData(42);
  // The operator finds its object by id in this list, so other has to be in it for the turn to
  // work.
  camera->actors = {&hero, &other};
  camera->SetExtraHeight(20.0f);
  AxSetCameraFTargetId(camera.get(), &other, 2.0f);
  EXPECT_EQ(Op()->GetTargetMode(), 1);
  camera->Update(1.0f);
  // After 1 s of 2 the look-at is halfway: 500 of the 1000 units in x, and 10 of the 20 units of
  // extra height in z.
  ExpectPointNear(camera->GetFinalLookAt(), start + GePoint3{500.0f, 0.0f, 10.0f}, 0.05f);
  camera->Update(3.0f);
  ExpectPointNear(camera->GetFinalLookAt(), other.GetPosition() + GePoint3{0.0f, 0.0f, 20.0f}, 0.05f);

  camera->actors.clear();  // gone: the look-at stays on its path
  camera->Update(0.1f);
  ExpectPointNear(camera->GetFinalLookAt(), start, 0.05f);

  AxSetCameraFTargetId(camera.get(), nullptr, 1.0f);  // null object: nothing
  EXPECT_EQ(Op()->GetTargetMode(), 1);
}

// ---- blends

TEST_F(CameraOperatorTest, YawBlendTurnsForwardThroughFullTurn) {
  AxSetCameraSYaw(camera.get(), 350.0f, 0.0f);
  camera->Update(0.1f);
  EXPECT_NEAR(camera->GetFinalYaw(), 350.0f * kRad, 1e-3f);
  // The yaw call has switched the operator. The pointer stays good below because later calls use
  // the same kind.
  auto* op = dynamic_cast<StoryCammeraActorOperator*>(Op());
  ASSERT_NE(op, nullptr);

  AxSetCameraSYaw(camera.get(), 10.0f, 2.0f);
  // A target below the current yaw gets a full turn added: from 350° the end is 370°, a rise of
  // 20° instead of a fall of 340°. Halfway is 360°, and the value ends at 370° without wrapping
  // back.
  EXPECT_NEAR(op->GetBlendEnd(StoryCammeraActorOperator::kYaw), 10.0f * kRad + kTwoPi, 1e-4f);
  camera->Update(1.0f);
  EXPECT_NEAR(op->BlendValue(StoryCammeraActorOperator::kYaw), 360.0f * kRad, 1e-3f);
  camera->Update(1.0f);
  EXPECT_NEAR(op->BlendValue(StoryCammeraActorOperator::kYaw), 10.0f * kRad + kTwoPi, 1e-4f);

  // 10° → 350° stays 350° and rises through 340°.
  AxSetCameraSYaw(camera.get(), 10.0f, 0.0f);
  // Applies the immediate 10° before the next blend, which starts from the current value.
  camera->Update(0.1f);
  AxSetCameraSYaw(camera.get(), 350.0f, 2.0f);
  EXPECT_NEAR(op->GetBlendEnd(StoryCammeraActorOperator::kYaw), 350.0f * kRad, 1e-4f);
  float last = op->BlendValue(StoryCammeraActorOperator::kYaw);
  bool passed340 = false;
  // 20 steps of 0.1 s cover the whole blend. Each adds 340° / 20 = 17°, so the yaw stands at 333°
  // before the last step and passes 340° on it.
  for (int i = 0; i < 20; ++i) {
    camera->Update(0.1f);
    const float now = op->BlendValue(StoryCammeraActorOperator::kYaw);
    EXPECT_GT(now, last);
    passed340 = passed340 || (last < 340.0f * kRad && now >= 340.0f * kRad);
    last = now;
  }
  EXPECT_TRUE(passed340);
}

TEST_F(CameraOperatorTest, PitchAndDistanceBlendAroundTheLookAt) {
  AxSetCameraSTargetPos(camera.get(), GePoint3{0.0f, 0.0f, 100.0f}, 0.0f);
  AxSetCameraSDistance(camera.get(), 0.005f, 0.0f);
  auto* op = dynamic_cast<StoryCammeraActorOperator*>(Op());
  ASSERT_NE(op, nullptr);
  // The distance is raised to a minimum of 1, so the camera cannot be placed on its look-at.
  EXPECT_EQ(op->GetBlendEnd(StoryCammeraActorOperator::kDistance), 1.0f);

  AxSetCameraSDistance(camera.get(), 800.0f, 0.0f);
  AxSetCameraSPitch(camera.get(), 30.0f, 0.005f);  // below 0.01: at once
  AxSetCameraSYaw(camera.get(), 0.0f, 0.0f);
  camera->Update(0.1f);
  // Pitch, yaw and distance were set by separate calls, and together they place the camera around
  // the fixed look-at.
  ExpectPointNear(camera->GetFinalPosition(), GePoint3{0.0f, 0.0f, 100.0f} + Orbit(30.0f * kRad, 0.0f, 800.0f),
                    0.05f);

  AxSetCameraSPitch(camera.get(), 50.0f, 2.0f);
  AxSetCameraSDistance(camera.get(), 400.0f, -1.0f);  // negative: at once
  // Each blend keeps its own time: pitch is halfway from 30° to 50°, while distance is already at
  // 400.
  camera->Update(1.0f);
  EXPECT_NEAR(camera->GetFinalPitch(), 40.0f * kRad, 1e-3f);
  EXPECT_NEAR(camera->GetFinalDistance(), 400.0f, 0.05f);
}

TEST_F(CameraOperatorTest, OrbitKeysStayOffsetsFromAMovingLookAt) {
  const GePoint3 a{0.0f, 0.0f, 0.0f}, b{1000.0f, 500.0f, 0.0f};
  AxClearCameraSCTargetPath(camera.get());
  AxAddCameraSCTargetPos(camera.get(), a, 0.0f);
  AxAddCameraSCTargetPos(camera.get(), b, 2.0f);
  AxSetupCameraSCTargetPath(camera.get());
  AxClearCameraSCPath(camera.get());
  // A single orbit key: the camera itself gets no second place to go, so its movement comes from
  // the look-at alone.
  AxAddCameraSCPos(camera.get(), 30.0f, 45.0f, 600.0f, 0.0f);
  AxSetupCameraSCPath(camera.get());
  EXPECT_EQ(Op()->GetKind(), 5);
  for (float t : {1.0f, 1.0f}) {
    camera->Update(t);
    const GePoint3 at = camera->GetFinalLookAt();
    // Compared after 1 s and 2 s, with the look-at at different places each time, while the offset
    // between the two stays the same.
    ExpectPointNear(camera->GetFinalPosition() - at, Orbit(30.0f * kRad, 45.0f * kRad, 600.0f), 0.05f);
  }
  ExpectPointNear(camera->GetFinalLookAt(), b, 0.05f);
}

TEST_F(CameraOperatorTest, ViewOffsetsReorbitSplinePositionsAtTheSameDistance) {
  const GePoint3 at{500.0f, 500.0f, 100.0f};
  const GePoint3 from = at + Orbit(0.2f, 0.4f, 800.0f);
  AxAddCameraFCTargetPos(camera.get(), at, 0.0f);
  AxSetupCameraFCTargetPath(camera.get());
  AxAddCameraFCPos(camera.get(), from, 0.0f);
  AxSetupCameraFCPath(camera.get());
  // The offsets are radians added to the orbit found from the spline position: pitch 0.2 + 0.1 =
  // 0.3 and yaw 0.4 + 0.3 = 0.7, with the distance still 800.
  camera->SetYawOffset(0.3f);
  camera->SetPitchOffset(0.1f);
  camera->Update(0.1f);
  ExpectPointNear(camera->GetFinalPosition(), at + Orbit(0.3f, 0.7f, 800.0f), 0.05f);

  // Kind 5: the same around the look-at the offsets are added to.
  AxClearCameraSCPath(camera.get());
  // Divided by kRad because this call takes degrees, so kind 5 starts from the same orbit as above
  // and has to reach the same point.
  AxAddCameraSCPos(camera.get(), 0.2f / kRad, 0.4f / kRad, 800.0f, 0.0f);
  AxSetupCameraSCPath(camera.get());
  camera->Update(0.1f);
  ExpectPointNear(camera->GetFinalPosition(), at + Orbit(0.3f, 0.7f, 800.0f), 0.05f);

  // Position on the look-at: no distance to re-orbit, the position stays.
  ChangeCameraType(camera.get(), 4);
  // The look-at path from the start of the test is still in use, so this key lands exactly on it.
  AxAddCameraFCPos(camera.get(), at, 0.0f);
  AxSetupCameraFCPath(camera.get());
  camera->Update(0.1f);
  ExpectPointNear(camera->GetFinalPosition(), at, 1e-3f);
}

// ---- bad input

TEST_F(CameraOperatorTest, NonFiniteScriptValuesAreRefused) {
  ChangeCameraType(camera.get(), 4);
  // Compared with the count before the calls, since changing the kind has already left a start
  // key.
  const size_t keys = Store().positionPath.x.knots.size();
  const GePoint3 bad{kNaN, 0.0f, 0.0f};
  AxAddCameraFCPos(camera.get(), bad, 1.0f);
  // Point, delay and speed are each spoiled in a call of their own, so every argument has to be
  // checked.
  AxAddCameraFCPos(camera.get(), GePoint3{}, kInf);
  AxAddCameraFCPos(camera.get(), GePoint3{}, 1.0f, kNaN);
  EXPECT_EQ(Store().positionPath.x.knots.size(), keys);
  const float lookTime = Store().lookAtPath.LastKeyTime();
  AxAddCameraFCTargetPos(camera.get(), kNaN, 0.0f, 1.0f);
  AxAddCameraFCTargetPos(camera.get(), bad, 1.0f);
  EXPECT_EQ(Store().lookAtPath.LastKeyTime(), lookTime);
  AxSetCameraFCTargetId(camera.get(), &hero, kNaN);
  // The refused call must not switch the target mode either, though the object itself is valid.
  EXPECT_EQ(Op()->GetTargetMode(), 0);

  // A valid pitch first gives the refused calls a known value to leave alone.
  AxSetCameraSPitch(camera.get(), 40.0f, 0.0f);
  auto* op = dynamic_cast<StoryCammeraActorOperator*>(Op());
  ASSERT_NE(op, nullptr);
  AxSetCameraSPitch(camera.get(), kNaN, 1.0f);
  AxSetCameraSPitch(camera.get(), 10.0f, kInf);
  AxSetCameraSDistance(camera.get(), kInf, 0.0f);
  AxSetCameraSYaw(camera.get(), -kInf, 0.0f);
  EXPECT_NEAR(op->GetBlendEnd(StoryCammeraActorOperator::kPitch), 40.0f * kRad, 1e-6f);
  // The refused distance and yaw have no check of their own; a value that slipped through would
  // show up in the position.
  camera->Update(0.1f);
  EXPECT_TRUE(std::isfinite(camera->GetFinalPosition().x));

  AxAddCameraSCPos(camera.get(), 10.0f, kNaN, 500.0f, 1.0f);
  // One key is the start key of the new kind; the one with a NaN yaw was not added.
  EXPECT_EQ(Store().positionPath.x.knots.size(), 1u);
  // A NaN added to the clock would stay in every later sum, so the step has to be refused before
  // it is added.
  Store().Advance(kNaN);
  EXPECT_TRUE(std::isfinite(Store().clock));
}

}  // namespace cameraoptest
