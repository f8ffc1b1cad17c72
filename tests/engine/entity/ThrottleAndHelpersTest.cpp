/*
 * Checks when the update throttle lets an object update, and the scene helpers for facing
 * matrices, 2D lines and graph searches. The throttle picks an interval from a quality level, read
 * from the options, and a distance band, measured from the scene camera, then compares it with the
 * time stored in the caller's state. Its switch, intervals and distances are static and shared by
 * all tests, so whatever a test changes has to be put back. The helper tests need no modules and
 * run without the fixture.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/entity/GeSceneHelpers.h"
#include "engine/entity/GeUpdateThrottle.h"
#include "engine/modules/GeOptionModule.h"
#include "engine/loader/GeFactoryModule.h"
#include "engine/scene/GeSceneModule.h"
#include "scenegraph/core/geometry/NiGeometry.h"
#include "scenegraph/core/scene/NiCamera.h"
#include "scenegraph/core/scene/NiNode.h"
#include "scenegraph/core/special/NiSwitchNode.h"

namespace {

class ThrottleTest : public ::testing::Test {
protected:
  // Sets a known start for the throttle tests: throttling on, default intervals and quality level
  // 1, whose intervals are 0.05, 1/15 and 0.1 seconds for the bands from near to far.
  void SetUp() override {
    GeUpdateThrottle::SetEnabled(true);
    GeUpdateThrottle::ResetIntervals();
    options = GeOptionModuleImpl::Instance();
    options->SetOption(15, 52);  // level 1
    camera = GeSceneModuleImpl::Instance()->GetSceneCamera()->GetNiCamera();
  }
  void TearDown() override {
    GeSceneModuleImpl::DestroyInstance();
    GeFactoryModuleImpl::DestroyInstance();
    GeOptionModuleImpl::DestroyInstance();
    // These settings outlive the modules, so intervals stored by a test would change the results
    // of later ones.
    GeUpdateThrottle::ResetIntervals();
    GeUpdateThrottle::SetEnabled(true);
  }
  GeOptionModuleImpl* options = nullptr;
  NiCamera* camera = nullptr;  // the scene camera's
};

// The state must stay as it was, including the slow flag and the position, although the calls pass
// a new position and a slow object.
TEST_F(ThrottleTest, DisabledAlwaysUpdatesAndKeepsTheState) {
  GeUpdateThrottle::SetEnabled(false);
  GeUpdateThrottle::State state;
  for (bool slow : {false, true, false}) {
    EXPECT_TRUE(GeUpdateThrottle::ShouldUpdate({5, 5, 5}, state, 0.0f, slow, false));
  }
  EXPECT_EQ(state.slow, 0);
  EXPECT_EQ(state.lastTime, 0.0f);
  EXPECT_EQ(state.lastPosition.x, 0.0f);
}

// Level 1 and band 1 give 1/15, about 0.0667 seconds. After the update at 10, 0.06 seconds is too
// short and 0.07 is enough.
TEST_F(ThrottleTest, StandingFarObjectWaitsItsInterval) {
  const GePoint3 at{3000.0f, 0.0f, 0.0f};  // band 1 from the camera at the origin
  GeUpdateThrottle::State state;
  EXPECT_TRUE(GeUpdateThrottle::ShouldUpdate(at, state, 10.0f, false, false));  // moved from zero
  EXPECT_EQ(state.lastTime, 0.0f);  // moving does not advance the stored time
  // The position now equals the stored one, so time decides: 10 seconds since the stored zero is
  // enough, and this time the clock is set.
  EXPECT_TRUE(GeUpdateThrottle::ShouldUpdate(at, state, 10.0f, false, false));
  EXPECT_EQ(state.lastTime, 10.0f);
  EXPECT_FALSE(GeUpdateThrottle::ShouldUpdate(at, state, 10.06f, false, false));
  EXPECT_TRUE(GeUpdateThrottle::ShouldUpdate(at, state, 10.07f, false, false));
}

// The position equals the one in a fresh state, so movement plays no part. Slow objects wait a
// full second: 0.9 after the update at 1.0 is refused, 1.0 is accepted.
TEST_F(ThrottleTest, SlowObjectsOnceASecondThenAtOnceWhenNormal) {
  GeUpdateThrottle::State state;
  const GePoint3 near{};
  EXPECT_TRUE(GeUpdateThrottle::ShouldUpdate(near, state, 1.0f, true, false));
  EXPECT_FALSE(GeUpdateThrottle::ShouldUpdate(near, state, 1.9f, true, false));
  EXPECT_TRUE(GeUpdateThrottle::ShouldUpdate(near, state, 2.0f, true, false));
  EXPECT_TRUE(GeUpdateThrottle::ShouldUpdate(near, state, 2.001f, false, false));  // first normal call
  // The update on leaving slow mode does not move the clock. The next call is measured from 2.0,
  // and 0.002 seconds is below the 0.05 of level 1, band 0.
  EXPECT_EQ(state.lastTime, 2.0f);
  EXPECT_FALSE(GeUpdateThrottle::ShouldUpdate(near, state, 2.002f, false, false));
}

// The steps are a millisecond apart, far below any level 1 interval, so only the change of
// position can let these calls through.
TEST_F(ThrottleTest, MovingObjectsAlwaysUpdate) {
  GeUpdateThrottle::State state;
  for (int i = 1; i <= 5; ++i) {
    EXPECT_TRUE(GeUpdateThrottle::ShouldUpdate({float(i), 0, 0}, state, 0.001f * i, false, false));
  }
  EXPECT_EQ(state.lastTime, 0.0f);
}

// Only 0.001 seconds have passed since the stored time, so a throttled sequence is refused unless
// the last argument is true. The second list has direct neighbours of throttled numbers, such as
// 82, 2600 and -1, which shows that single values are matched and not ranges around them.
TEST_F(ThrottleTest, OnlyBusySequencesAreThrottled) {
  for (int32_t sequence : {81, 100, 130, 131, 132, 1092, 2601, -2}) {
    GeUpdateThrottle::State state;
    state.lastTime = 5.0f;
    EXPECT_FALSE(GeUpdateThrottle::ShouldUpdateSequence(sequence, state, 5.001f, {}, false, false)) << sequence;
    EXPECT_TRUE(GeUpdateThrottle::ShouldUpdateSequence(sequence, state, 5.001f, {}, false, true)) << sequence;
  }
  for (int32_t sequence : {0, 1, 82, 2600, -1}) {
    GeUpdateThrottle::State state;
    state.lastTime = 5.0f;
    EXPECT_TRUE(GeUpdateThrottle::ShouldUpdateSequence(sequence, state, 5.001f, {}, false, false)) << sequence;
  }
}

// Levels and bands run from 0 to 2. An index outside that, or a negative or non-finite value,
// leaves the whole table as it was, while zero is a valid interval.
TEST_F(ThrottleTest, ScriptIntervalsOutsideTheTableAreIgnored) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    int32_t level, band;
    float value;
  };
  for (const Case c : {Case{3, 0, 0.5f}, Case{0, 3, 0.5f}, Case{-1, 0, 0.5f}, Case{1, 1, -0.5f}, Case{1, 1, nan},
                       Case{1, 1, inf}}) {
    GeUpdateThrottle::SetInterval(c.level, c.band, c.value);
  }
  const float defaults[3][3] = {{0.01f, 0.01f, 0.01f}, {0.05f, 1.0f / 15, 0.1f}, {1.0f / 15, 1.0f / 12, 0.1f}};
  for (int l = 0; l < 3; ++l)
    for (int b = 0; b < 3; ++b) EXPECT_EQ(GeUpdateThrottle::GetInterval(l, b, false), defaults[l][b]);
  GeUpdateThrottle::SetInterval(0, 0, 0.0f);
  GeUpdateThrottle::SetInterval(2, 2, 0.5f);
  EXPECT_EQ(GeUpdateThrottle::GetInterval(0, 0, false), 0.0f);
  EXPECT_EQ(GeUpdateThrottle::GetInterval(2, 2, false), 0.5f);
  // With the flag set the stored interval is not what comes back: 1/12 in place of the 0.5 just
  // written, and 1/30 below in place of 0.01.
  EXPECT_EQ(GeUpdateThrottle::GetInterval(2, 2, true), 1.0f / 12);
  EXPECT_EQ(GeUpdateThrottle::GetInterval(0, 2, true), 1.0f / 30);
}

// Option 15 decides alone for 51, 52 and 53, giving levels 2, 1 and 0. At 54 it hands over to
// option 13, where 46, 47 and 48 give the same three levels. At 50 the level is 0 whatever option
// 13 says.
TEST_F(ThrottleTest, QualityLevelFromOptions) {
  struct Case {
    int32_t option15, option13, level;
  };
  for (const Case c : {Case{51, 0, 2}, Case{52, 0, 1}, Case{53, 0, 0}, Case{54, 46, 2}, Case{54, 47, 1},
                       Case{54, 48, 0}, Case{54, 0, 0}, Case{50, 46, 0}}) {
    options->SetOption(15, c.option15);
    // Zero means "do not write", so option 13 keeps the value of an earlier row and the order of
    // the rows matters.
    if (c.option13) options->SetOption(13, c.option13);
    EXPECT_EQ(GeUpdateThrottle::QualityLevel(), c.level) << c.option15 << "/" << c.option13;
  }
  // Without the option module the level falls back to 0; the options pointer is dead from here on.
  GeOptionModuleImpl::DestroyInstance();
  EXPECT_EQ(GeUpdateThrottle::QualityLevel(), 0);
}

// A limit belongs to the farther band: from x = 100, 2600 is exactly 2500 away and already in band
// 1. Height is ignored, since the points lie 4900 below the camera and would all be in band 2
// otherwise.
TEST_F(ThrottleTest, DistanceBandsFromTheCamera) {
  camera->SetTranslate({100.0f, 100.0f, 900.0f});
  camera->Update(0.0f);
  struct Case {
    float x, y;
    int32_t band;
  };
  for (const Case c : {Case{100, 100, 0}, Case{2599.9f, 100, 0}, Case{2600, 100, 1}, Case{100, 3599.9f, 1},
                       Case{100, 3600, 2}, Case{-5000, 100, 2}}) {
    EXPECT_EQ(GeUpdateThrottle::DistanceBand({c.x, c.y, -4000.0f}), c.band) << c.x << "," << c.y;
  }
  // The scripts' distances: (10, 20) puts 15 in band 1; non-finite pairs change nothing.
  GeUpdateThrottle::SetDistances(10.0f, 20.0f);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  GeUpdateThrottle::SetDistances(nan, 5.0f);
  GeUpdateThrottle::SetDistances(5.0f, std::numeric_limits<float>::infinity());
  EXPECT_EQ(GeUpdateThrottle::DistanceBand({109.9f, 100, 0}), 0);
  EXPECT_EQ(GeUpdateThrottle::DistanceBand({115, 100, 0}), 1);
  EXPECT_EQ(GeUpdateThrottle::DistanceBand({100, 120, 0}), 2);
  // Restores the limits that the other tests count on; the fixture does not set distances itself.
  GeUpdateThrottle::SetDistances(2500.0f, 3500.0f);
  GeSceneModuleImpl::DestroyInstance();  // no scene, no camera
  EXPECT_EQ(GeUpdateThrottle::DistanceBand({9000, 9000, 0}), 0);
}

// Taking the rows as a reference to a 3 x 3 array lets callers pass a braced list and fixes its
// size at compile time.
void ExpectMatrix(const GeMatrix3& m, const float (&rows)[3][3]) {
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(m.Get(r, c), rows[r][c], 1e-6f) << r << "," << c;
}

// The columns are the right vector r, the facing vector f and the up axis (0, 0, 1). Facing
// straight up makes f (0, 0, -1) and leaves the first column zero, so that result is not a
// rotation. A zero vector has no direction and is reported by returning false.
TEST(SceneHelpers, FacingMatrices) {
  GeMatrix3 m;
  ASSERT_TRUE(FacingMatrixFromVector({0.0f, 1.0f}, m));  // f = (0, -1, 0), r = (-1, 0, 0)
  ExpectMatrix(m, {{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}});
  EXPECT_FALSE(FacingMatrixFromVector({0.0f, 0.0f}, m));

  FacingMatrixFromDirection({1, 0, 0}, 90.0f, m);  // turned to (0, 1, 0), faced to (0, -1, 0)
  ExpectMatrix(m, {{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}});
  FacingMatrixFromDirection({0, 0, 1}, 0.0f, m);  // straight up: no right vector
  ExpectMatrix(m, {{0, 0, 0}, {0, 0, 0}, {0, -1, 1}});

  GeMatrix3 copy;
  CopyMatrix3(m, copy);
  EXPECT_EQ(copy, m);
}

// Lines are a x + b y + c = 0. Vertical and horizontal ones come out with a coefficient of 1, as
// in x - 3 = 0, while slanted ones are not normalised: (0, 0) to (2, 2) gives 2, -2, 0. Two equal
// points give all zeros.
TEST(SceneHelpers, Lines) {
  struct Case {
    float x1, y1, x2, y2, a, b, c;
  };
  for (const Case t : {Case{0, 0, 0, 5, 1, 0, 0}, Case{1, 2, 1, 2, 0, 0, 0}, Case{3, 1, 3, 9, 1, 0, -3},
                       Case{1, 4, 7, 4, 0, 1, -4}, Case{0, 0, 2, 2, 2, -2, 0}}) {
    const GeLine2D l = LineThroughPoints2D(t.x1, t.y1, t.x2, t.y2);
    EXPECT_EQ(l.a, t.a);
    EXPECT_EQ(l.b, t.b);
    EXPECT_EQ(l.c, t.c);
  }
  // |c| / sqrt(a² + b²) = 25 / 5 = 5. With a and b both zero there is nothing to divide by, and
  // the distance is 0.
  EXPECT_FLOAT_EQ(DistancePointToLine2D({3, 4, -25}, 0, 0), 5.0f);
  EXPECT_EQ(DistancePointToLine2D({0, 0, 7}, 1, 1), 0.0f);
  // The slope is tan 45 = 1, so a = 1, b = -1 and c = 2 - 1 x 1 = 1. Only b is exact; the others
  // carry the rounding of the tangent.
  const GeLine2D diagonal = LineFromPointAngle2D(1.0f, 2.0f, 45.0f);
  EXPECT_NEAR(diagonal.a, 1.0f, 1e-6f);
  EXPECT_EQ(diagonal.b, -1.0f);
  EXPECT_NEAR(diagonal.c, 1.0f, 1e-6f);
}

// An empty or null name matches the starting node itself. Case is ignored for single-byte letters
// only, since folding the second byte of a GBK pair would turn it into another character.
TEST(SceneHelpers, SearchesOverAGraph) {
  NiPointer<NiNode> root = new NiNode;
  root->SetName("Root");
  // Plain pointers are enough for the children: each parent holds a reference once the node is
  // attached, and root keeps the whole graph alive.
  auto* arm = new NiNode;
  arm->SetName("\xB1\x41rm");  // a GBK lead byte followed by 'A'
  auto* shape = new NiTriShape;
  shape->SetName("Body");
  auto* lod = new NiLODNode;
  root->AttachChild(arm);
  arm->AttachChild(shape);
  root->AttachChild(lod);

  EXPECT_EQ(FindNodeByNameNoCase(root, ""), root.Get());
  EXPECT_EQ(FindNodeByNameNoCase(root, nullptr), root.Get());
  EXPECT_EQ(FindNodeByNameNoCase(nullptr, "Body"), nullptr);
  EXPECT_EQ(FindNodeByNameNoCase(root, "bODY"), shape);
  EXPECT_EQ(FindNodeByNameNoCase(root, "\xB1\x41RM"), arm);
  EXPECT_EQ(FindNodeByNameNoCase(root, "\xB1\x61rm"), nullptr);  // the trail byte is not a letter
  EXPECT_EQ(FindNodeByNameNoCase(root, "Missing"), nullptr);

  EXPECT_EQ(FindFirstGeometry(root), shape);
  EXPECT_EQ(FindFirstGeometry(lod), nullptr);
  EXPECT_EQ(FindFirstLODNode(root), lod);
  EXPECT_EQ(FindFirstLODNode(shape), nullptr);

  SetAppCulledRecursive(root, true);
  for (NiAVObject* o : {static_cast<NiAVObject*>(root.Get()), static_cast<NiAVObject*>(arm),
                        static_cast<NiAVObject*>(shape), static_cast<NiAVObject*>(lod)}) {
    EXPECT_TRUE(o->GetAppCulled());
  }
  // The change goes down from the given node only, so the shape follows the arm while the root
  // above stays culled.
  SetAppCulledRecursive(arm, false);
  EXPECT_TRUE(root->GetAppCulled());
  EXPECT_FALSE(shape->GetAppCulled());
}

}  // namespace
