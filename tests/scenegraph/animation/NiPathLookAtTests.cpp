/*
 * Tests two interpolators that turn a time into a translation, rotation and scale: one moves an
 * object along a keyed curve, the other turns an object towards a node. The helpers at the top
 * build small curves whose length, midpoint and direction can be worked out by hand, and the tests
 * compare TransformAt with those numbers. Path tests run from percent keys to a curve parameter or
 * arc length, then to a position and optionally a frame. Look-at tests set world transforms
 * directly on a four-node scene, so no update pass is needed before evaluating. Both interpolators
 * remember state between calls (last time, last segment, measured lengths, bound target), so the
 * order of calls within a test often matters.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "scenegraph/animation/NiKeyBasedInterpolators.h"
#include "scenegraph/animation/NiLookAtInterpolator.h"
#include "scenegraph/animation/NiPathInterpolator.h"
#include "scenegraph/core/object/NiCloningProcess.h"
#include "scenegraph/core/scene/NiAVObjectPalette.h"
#include "scenegraph/core/scene/NiNode.h"
#include "scenegraph/core/scene/NiSceneRegisterClasses.h"
#include "tests/scenegraph/animation/AnimationTestSupport.h"
#include "tests/support/NifByteBuilder.h"

namespace {

using animtest::AxisAngle;
using animtest::FloatKeys;
using animtest::MakeKeys;
using animtest::Near;
using animtest::SameRotation;
using niftest::BuildNif;
using niftest::NifBlockWriter;
using niftest::NifFileLayout;
using niftest::Version;
using C = AnimKey;
using Path = NiPathInterpolator;

class PathInterpolatorTest : public animtest::AnimationTest {};
// With the scene classes, so that files can hold the nodes looked at.
class LookAtInterpolatorTest : public animtest::AnimationTest {
protected:
  // Registration is nested inside the base fixture's set-up and tear-down: the scene classes go in
  // after the base has run and come out before it does.
  void SetUp() override {
    AnimationTest::SetUp();
    NiSceneRegisterClasses();
  }
  void TearDown() override {
    NiSceneUnregisterClasses();
    AnimationTest::TearDown();
  }
};

// A Bezier key: time, position, incoming and outgoing tangent.
struct BezierKeyValues {
  float time;
  GePoint3 value, in, out;
};

// Fills a raw key array and hands it to a new NiPosData; nothing here frees the array after
// ReplaceKeys.
NiPointer<NiPosData> BezierPath(std::initializer_list<BezierKeyValues> given) {
  auto* keys = MakeKeys<BezierPoint3Key>(C::POINT3CONTENT, C::BEZKEY, uint32_t(given.size()));
  uint32_t i = 0;
  for (const BezierKeyValues& s : given) {
    keys[i].m_fTime = s.time;
    keys[i].m_kValue = s.value;
    keys[i].m_kInTan = s.in;
    keys[i].m_kOutTan = s.out;
    ++i;
  }
  // The derived values of a Bezier key depend on its neighbours, so they are computed once the
  // whole array is filled and before the data object takes it.
  const NiKeyKind& kind = NiKeyKindTable::Get(C::POINT3CONTENT, C::BEZKEY);
  kind.ComputeDerived(keys, uint32_t(given.size()), kind.KeySize);
  NiPointer<NiPosData> data = new NiPosData;
  data->ReplaceKeys(keys, uint32_t(given.size()), C::BEZKEY);
  return data;
}

// Same steps as BezierPath, without ComputeDerived: a straight segment needs just its two end
// keys.
NiPointer<NiPosData> LinearPath(std::initializer_list<std::pair<float, GePoint3>> tv) {
  auto* keys = MakeKeys<LinearPoint3Key>(C::POINT3CONTENT, C::LINKEY, uint32_t(tv.size()));
  uint32_t i = 0;
  for (auto [t, p] : tv) {
    keys[i].m_fTime = t;
    keys[i].m_kValue = p;
    ++i;
  }
  NiPointer<NiPosData> data = new NiPosData;
  data->ReplaceKeys(keys, uint32_t(tv.size()), C::LINKEY);
  return data;
}

// Percent keys that hold one value at every time.
NiPointer<NiFloatData> Percent(float p) {
  // With a single key at time 0, any time gives p. Tests can therefore pick the evaluation time
  // freely and still know the percent.
  NiPointer<NiFloatData> data = new NiFloatData;
  data->ReplaceKeys(FloatKeys<LinearFloatKey>(C::LINKEY, {{0, p}}), 1, C::LINKEY);
  return data;
}

// x(u) = 0.5 u + 0.5 u^3 from (0, 0, 0) to (1, 0, 0): length 1, half of it at u = 0.6823.
NiPointer<NiPosData> UnevenLine() {
  // Hermite check: the end value 1 and the tangents 0.5 and 2 give u^3 (0.5 - 2 + 2) + u^2 (-1 + 3
  // - 2) + 0.5 u, so the square term cancels. The speed grows from 0.5 to 2, which keeps arc
  // length and curve parameter apart.
  return BezierPath({{0, {0, 0, 0}, {0, 0, 0}, {0.5f, 0, 0}}, {1, {1, 0, 0}, {2, 0, 0}, {0, 0, 0}}});
}

// A quarter circle of radius 2 about the origin, from (2, 0, 0) to (0, 2, 0).
constexpr float kArm = 2.0f * 1.6568542f;
// 1.6568542 is 4 (sqrt(2) - 1), the Hermite tangent per unit of radius that makes a cubic follow a
// quarter circle. At u = 0.5, x = (2 + 0) / 2 + (0 + 3.3137) / 8 = 1.41421, and y is the same, so
// the middle lies on the circle at 45 degrees.
NiPointer<NiPosData> QuarterCircle() {
  return BezierPath({{0, {2, 0, 0}, {0, kArm, 0}, {0, kArm, 0}}, {1, {0, 2, 0}, {-kArm, 0, 0}, {-kArm, 0, 0}}});
}

GeMatrix3 MatrixOf(const NiQuat& q) {
  GeMatrix3 m;
  q.ToRotation(m);
  return m;
}

GePoint3 Column(const GeMatrix3& m, int i) {
  GePoint3 c;
  m.GetCol(i, c);
  return c;
}

// Compares by columns because the expected frames in the tables are written as columns, that is,
// as the images of the local X, Y and Z axes.
bool NearMatrix(const GeMatrix3& a, const GeMatrix3& b, float tolerance = 1e-4f) {
  for (int i = 0; i < 3; ++i) {
    if (!Near(Column(a, i), Column(b, i), tolerance)) return false;
  }
  return true;
}

// Covers translation and rotation; the scale is not looked at, since the path leaves it to the
// caller.
bool Finite(const NiQuatTransform& t) {
  return std::isfinite(t.m_kTranslate.x) && std::isfinite(t.m_kTranslate.y) && std::isfinite(t.m_kTranslate.z) &&
         std::isfinite(t.m_kRotate.m_fW) && std::isfinite(t.m_kRotate.m_fX) && std::isfinite(t.m_kRotate.m_fY) &&
         std::isfinite(t.m_kRotate.m_fZ);
}

// ---- the path: where it places the object ----

TEST_F(PathInterpolatorTest, PercentsBeforeAfterAndInsideThePathKeys) {
  NiPointer<NiFloatData> percent = new NiFloatData;  // percent = time - 1
  // Two keys suffice for the line: time 0 gives -1 and time 10 gives 9, so the percents run past
  // the path's key range of 0 to 2 on both sides.
  percent->ReplaceKeys(FloatKeys<LinearFloatKey>(C::LINKEY, {{0, -1}, {10, 9}}), 2, C::LINKEY);
  NiPointer<Path> path = new Path(LinearPath({{0, {0, 0, 0}}, {1, {1, 0, 0}}, {2, {1, 1, 0}}}), percent);
  struct Case {
    float time;
    GePoint3 position;
    uint32_t lastPathIndex;
  } cases[] = {
      {0, {0, 0, 0}, 0},    {1.5f, {0.5f, 0, 0}, 0}, {2.5f, {1, 0.5f, 0}, 1},
      {3, {1, 1, 0}, 1},    {9, {1, 1, 0}, 1},       {1.25f, {0.25f, 0, 0}, 0},
      {2, {1, 0, 0}, 1},
  };
  // One path serves all rows, so the remembered segment carries over and the row order counts.
  // Percent 8 (time 9) is held at the last key, then 0.25 must walk back from segment 1 to segment
  // 0. Percent 1 (time 2) falls exactly on the middle key and belongs to the segment that starts
  // there, hence index 1.
  for (const Case& c : cases) {
    NiQuatTransform value;
    // An unusual scale, so that an overwrite would show.
    value.m_fScale = 7;
    ASSERT_TRUE(path->TransformAt(c.time, nullptr, value)) << c.time;
    EXPECT_TRUE(Near(value.m_kTranslate, c.position)) << c.time;
    EXPECT_EQ(path->GetLastPathIndex(), c.lastPathIndex) << c.time;
    // Without Follow the rotation and scale stay as the caller set them.
    EXPECT_EQ(value.m_fScale, 7.0f);
    EXPECT_FALSE(value.IsRotateValid());
  }
  // The remembered segment past the keys (the data shrank beneath it) starts the walk at 0.
  NiPointer<NiPosData> shared = LinearPath({{0, {0, 0, 0}}, {1, {1, 0, 0}}, {2, {2, 0, 0}}, {3, {3, 0, 0}}});
  NiPointer<Path> walker = new Path(shared, percent);
  NiQuatTransform value;
  // Percent 2.5 lies between keys 2 and 3, which leaves 2 as the remembered segment.
  ASSERT_TRUE(walker->TransformAt(3.5f, nullptr, value));
  ASSERT_EQ(walker->GetLastPathIndex(), 2u);
  // The data shrinks from four keys to two while the walker still remembers segment 2. Percent 0.5
  // between (0, 0, 0) and (0, 4, 0) must then give (0, 2, 0), reached by starting again from
  // segment 0. The first key's time is not set here; the expected point holds for a time of 0.
  auto* two = MakeKeys<LinearPoint3Key>(C::POINT3CONTENT, C::LINKEY, 2);
  two[0].m_kValue = GePoint3{0, 0, 0};
  two[1].m_fTime = 1;
  two[1].m_kValue = GePoint3{0, 4, 0};
  shared->ReplaceKeys(two, 2, C::LINKEY);
  ASSERT_TRUE(walker->TransformAt(1.5f, nullptr, value));
  EXPECT_TRUE(Near(value.m_kTranslate, GePoint3{0, 2, 0}));
  EXPECT_EQ(walker->GetLastPathIndex(), 0u);
}

TEST_F(PathInterpolatorTest, ConstantVelocityWrapsPercentsAndMeasuresArcLength) {
  // No percent data is needed to measure: ComputeLengths works from the path keys alone.
  NiPointer<Path> path = new Path(UnevenLine(), nullptr);
  path->SetFlag(Path::ConstantVelocity, true);
  EXPECT_FLOAT_EQ(path->ComputeLengths(), 1.0f);
  uint32_t count = 0;
  // The table has one entry per key, each the length from the start up to that key, so the first
  // is 0.
  const float* partial = path->GetPartialLengths(count);
  ASSERT_EQ(count, 2u);
  EXPECT_EQ(partial[0], 0.0f);
  // Percents outside 0 to 1 wrap by whole turns: -0.25 becomes 0.75 and 1.25 becomes 0.25. Whole
  // numbers are the edge cases: 1 and -1 give the end of the path, while 2 gives its start.
  struct Case {
    float percent;
    float x;
  } cases[] = {
      {0, 0},       {0.5f, 0.5f}, {0.25f, 0.25f}, {-0.25f, 0.75f}, {1.25f, 0.25f},
      {-1, 1},      {1, 1},       {2, 0},         {-0.5f, 0.5f},   {0.999f, 0.999f},
  };
  for (const Case& c : cases) {
    // The evaluation time stays 0 throughout, so a new result also shows that new percent data
    // displaces the value remembered for that time.
    path->SetPercentData(Percent(c.percent));
    NiQuatTransform value;
    ASSERT_TRUE(path->TransformAt(0, nullptr, value)) << c.percent;
    EXPECT_NEAR(value.m_kTranslate.x, c.x, 2e-4f) << c.percent;
  }
  // Half the arc length is not half the curve parameter for these keys.
  path->SetFlag(Path::ConstantVelocity, false);
  path->SetPercentData(Percent(0.5f));
  NiQuatTransform value;
  ASSERT_TRUE(path->TransformAt(0, nullptr, value));
  // Now 0.5 is the curve parameter itself: 0.5 x 0.5 + 0.5 x 0.125 = 0.3125, whereas half the arc
  // length was x = 0.5.
  EXPECT_FLOAT_EQ(value.m_kTranslate.x, 0.3125f);

  // The quarter circle: length pi, its middle at 45 degrees.
  NiPointer<Path> arc = new Path(QuarterCircle(), Percent(0.5f));
  arc->SetFlag(Path::ConstantVelocity, true);
  ASSERT_TRUE(arc->TransformAt(0, nullptr, value));
  // A quarter of the circumference 2 x pi x 2 is pi. The tolerance leaves room for the cubic being
  // close to a circle but not equal to one.
  EXPECT_NEAR(arc->GetTotalLength(), 3.14159265f, 2e-3f);
  EXPECT_TRUE(Near(value.m_kTranslate, GePoint3{1.4142135f, 1.4142135f, 0}, 1e-3f));
  // The curve is symmetric about its middle, so parameter 0.5 splits the length in half here,
  // unlike on the uneven line.
  EXPECT_NEAR(arc->SegmentLength(0, 1, 0.5f), arc->GetTotalLength() / 2, 1e-4f);
  // The path has keys 0 and 1; an index of 5 names no key and must give a speed of 0.
  EXPECT_EQ(arc->SegmentSpeed(0, 5, 0.5f), 0.0f);
}

TEST_F(PathInterpolatorTest, PathsWithoutTwoKeysOrLengthGiveFalseOrANeutralValue) {
  NiQuatTransform value;
  // Three ways to lack input: no percent data, no path data, and percent data without keys. The
  // temporary NiPointer releases the path at the end of each statement.
  EXPECT_FALSE(NiPointer<Path>(new Path(QuarterCircle(), nullptr))->TransformAt(0, nullptr, value));
  EXPECT_FALSE(NiPointer<Path>(new Path(nullptr, Percent(0.5f)))->TransformAt(0, nullptr, value));
  EXPECT_FALSE(NiPointer<Path>(new Path(QuarterCircle(), new NiFloatData))->TransformAt(0, nullptr, value));
  // One key: no segment to move along; its length is 0 with a table of one entry.
  NiPointer<Path> single = new Path(LinearPath({{0, {1, 2, 3}}}), Percent(0.5f));
  // Constant velocity is switched on so that the missing segment is met on the measuring route as
  // well.
  single->SetFlag(Path::ConstantVelocity, true);
  EXPECT_FALSE(single->TransformAt(0, nullptr, value));
  EXPECT_EQ(single->ComputeLengths(), 0.0f);
  // No keys at all: length 0 and no table.
  NiPointer<Path> empty = new Path(new NiPosData, Percent(0.5f));
  EXPECT_EQ(empty->ComputeLengths(), 0.0f);
  // A start value of 9 shows that the call really writes 0 into the count instead of leaving it
  // alone.
  uint32_t count = 9;
  EXPECT_EQ(empty->GetPartialLengths(count), nullptr);
  EXPECT_EQ(count, 0u);

  // A path of zero length stays at its point, facing nowhere in particular.
  NiPointer<Path> still = new Path(LinearPath({{0, {1, 1, 1}}, {1, {1, 1, 1}}}), Percent(0.5f));
  // The flags ask for a length, a tangent, a normal and a curvature, none of which two equal keys
  // can provide. All are set together so that a division by zero in any of these steps would
  // surface as a value that is not finite.
  still->SetFlags(Path::ConstantVelocity | Path::Follow | Path::Bank | Path::CurveNormalFrame);
  still->SetMaxBankAngle(1);
  ASSERT_TRUE(still->TransformAt(0, nullptr, value));
  EXPECT_TRUE(Finite(value));
  EXPECT_EQ(value.m_kTranslate, (GePoint3{1, 1, 1}));
  EXPECT_EQ(still->GetTotalLength(), 0.0f);

  // A percent of NaN: the start with constant velocity, false without.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  NiPointer<Path> odd = new Path(UnevenLine(), Percent(nan));
  // Without constant velocity the NaN goes into the segment search as it is; comparisons with NaN
  // are false, so no segment is found.
  EXPECT_FALSE(odd->TransformAt(0, nullptr, value));
  odd->SetFlag(Path::ConstantVelocity, true);
  // Time 1 instead of 0 keeps this evaluation apart from the failed one; the lone percent key
  // gives NaN at both times.
  ASSERT_TRUE(odd->TransformAt(1, nullptr, value));
  EXPECT_EQ(value.m_kTranslate, (GePoint3{0, 0, 0}));
  // Key times out of order (one NaN): no segment holds the percent.
  NiPointer<Path> tangled = new Path(LinearPath({{0, {0, 0, 0}}, {nan, {1, 0, 0}}, {3, {2, 0, 0}}}), Percent(1));
  // Percent 1 would have to lie between 0 and NaN or between NaN and 3, and neither comparison can
  // hold. The call reports failure instead of using a segment picked by accident.
  EXPECT_FALSE(tangled->TransformAt(0, nullptr, value));
}

TEST_F(PathInterpolatorTest, NewPathKeysGetNewLengths) {
  NiPointer<Path> path = new Path(UnevenLine(), Percent(0.5f));
  path->SetFlag(Path::ConstantVelocity, true);
  // Measuring explicitly, before any evaluation, clears the stale flag and fills the total.
  path->RefreshLengths();
  EXPECT_FALSE(path->GetFlag(Path::LengthsStale));
  EXPECT_FLOAT_EQ(path->GetTotalLength(), 1.0f);
  // Replaced path data: the old table no longer fits.
  path->SetPathData(LinearPath({{0, {0, 0, 0}}, {1, {3, 0, 0}}, {2, {3, 4, 0}}}));
  EXPECT_TRUE(path->GetFlag(Path::LengthsStale));
  // A total of -1 marks lengths that are not measured; a real path can have length 0 but not a
  // negative one.
  EXPECT_EQ(path->GetTotalLength(), -1.0f);
  NiQuatTransform value;
  ASSERT_TRUE(path->TransformAt(0, nullptr, value));
  // The evaluation measured the new path on its own: 3 along X plus 4 along Y is 7. Half of that
  // is 3.5, so the object has used up the first segment and stands 0.5 into the second, at (3,
  // 0.5, 0).
  EXPECT_FLOAT_EQ(path->GetTotalLength(), 7.0f);
  EXPECT_TRUE(Near(value.m_kTranslate, GePoint3{3, 0.5f, 0}, 1e-4f));
  // Keys replaced in the shared data object itself: the lengths follow at the next step.
  NiPosData* shared = path->GetPathData();
  auto* four = MakeKeys<LinearPoint3Key>(C::POINT3CONTENT, C::LINKEY, 4);
  for (uint32_t i = 0; i < 4; ++i) {
    four[i].m_fTime = float(i);
    four[i].m_kValue = GePoint3{float(i), 0, 0};
  }
  // The keys change behind the path's back: SetPathData is not called, so nothing sets the stale
  // flag at this moment. The path has to notice at evaluation that its table of three entries no
  // longer matches four keys.
  shared->ReplaceKeys(four, 4, C::LINKEY);
  // A different time from the last evaluation, so the value remembered for time 0 cannot answer.
  // The new length is 3, and half of it is (1.5, 0, 0).
  ASSERT_TRUE(path->TransformAt(1, nullptr, value));
  uint32_t count = 0;
  path->GetPartialLengths(count);
  EXPECT_EQ(count, 4u);
  EXPECT_FLOAT_EQ(path->GetTotalLength(), 3.0f);
  EXPECT_TRUE(Near(value.m_kTranslate, GePoint3{1.5f, 0, 0}, 1e-4f));
}

// ---- the path: how it turns the object ----

TEST_F(PathInterpolatorTest, TheFollowFramePointsTheChosenAxisAlongTheCurve) {
  // At the start of the quarter circle the curve runs along +Y; the world up is +Z.
  const GePoint3 x{1, 0, 0}, y{0, 1, 0}, z{0, 0, 1};
  // Columns c0, c1 and c2 are where the local X, Y and Z axes end up. The chosen column takes the
  // tangent +Y, or -Y when flipped, and the other two complete a right-handed frame: for axis 2,
  // (-Z) x (-X) = +Y. The axes 7 and -1 are out of range and behave like axis 0.
  struct Case {
    int16_t axis;
    bool flip;
    GePoint3 c0, c1, c2;
  } cases[] = {
      {0, false, y, -x, z},  {1, false, x, y, z},  {2, false, -z, -x, y},
      {0, true, -y, x, z},   {1, true, -x, -y, z}, {2, true, -z, x, -y},
      {7, false, y, -x, z},  {-1, false, y, -x, z},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.axis) + (c.flip ? " flipped" : ""));
    NiPointer<Path> path = new Path(QuarterCircle(), Percent(0));
    // The cast is needed because combining the flags with | promotes them to int.
    path->SetFlags(uint16_t(Path::Follow | Path::OpenCurve | (c.flip ? Path::Flip : 0)));
    path->SetFollowAxis(c.axis);
    NiQuatTransform value;
    value.m_fScale = 3;
    ASSERT_TRUE(path->TransformAt(0, nullptr, value));
    EXPECT_TRUE(NearMatrix(MatrixOf(value.m_kRotate), GeMatrix3(c.c0, c.c1, c.c2)));
    EXPECT_EQ(value.m_fScale, 3.0f);
  }
  // At its end the curve runs along -X.
  NiPointer<Path> end = new Path(QuarterCircle(), Percent(1));
  end->SetFlags(Path::Follow);
  NiQuatTransform value;
  // The percent is held at the last key, so the tangent comes from the very end of the last
  // segment.
  ASSERT_TRUE(end->TransformAt(0, nullptr, value));
  EXPECT_TRUE(Near(Column(MatrixOf(value.m_kRotate), 0), -x, 1e-4f));
  // The same time again answers from the cache.
  ASSERT_TRUE(end->TransformAt(0, nullptr, value));
  EXPECT_TRUE(Near(Column(MatrixOf(value.m_kRotate), 0), -x, 1e-4f));
}

TEST_F(PathInterpolatorTest, SmoothingBlendsTheNormalAcrossTheEndsOnlyOfAClosedCurve) {
  NiPointer<NiPosData> data = BezierPath({{0, {0, 0, 0}, {2, 0, 0}, {2, 0, 0}},
                                          {1, {2, 1, 0}, {2, 0, 0}, {2, 0, 0}},
                                          {2, {4, 0, 1}, {2, 0, 0}, {2, 0, 0}}});
  uint32_t n = 0;
  C::KeyType type = C::NOKEY;
  uint8_t stride = 0;
  // The raw keys let the test work out reference frames with ComputeFrenetFrame itself. What is
  // under test is therefore the choice and blending of normals, not the Frenet formula.
  const Point3Key* k = data->GetKeys(n, type, stride);
  struct Frame {
    GePoint3 tangent, normal;
  };
  auto frameAt = [&](uint32_t a, float u) {
    Frame f;
    GePoint3 b;
    float curvature = 0;
    // NiKeyAt steps by the stride in bytes, since the key pointer has the base type while the
    // stored Bezier keys are larger.
    ComputeFrenetFrame(u, NiKeyAt(k, a, stride), NiKeyAt(k, a + 1, stride), type, f.tangent, f.normal, b, curvature);
    return f;
  };
  // The rotation of the columns (T, -N, -T x N).
  auto rotationOf = [](const GePoint3& t, const GePoint3& normal) {
    NiQuat q;
    // T x (-N) equals -(T x N), so these columns form a right-handed frame.
    q.FromRotation(GeMatrix3(t, -normal, -NiCross(t, normal)));
    return q;
  };
  // The smoothing width: blending takes place in the last 0.2 of the last segment and the first
  // 0.2 of the first.
  const float s = 0.2f;
  // Near the end of the last segment a closed curve blends with the first segment.
  const float uEnd = 1.9f - 1.0f;
  // For u = 0.9 this is (0.2 + 1 - 0.9) / 0.4 = 0.75, so the last segment's normal at 0.8 counts
  // for 0.75 and the first segment's at 0.2 for 0.25. The weight is 1 at u = 0.8, where the blend
  // begins, and 0.5 at u = 1.
  const float wEnd = (s + 1.0f - uEnd) / (2.0f * s);
  GePoint3 endBlend = wEnd * frameAt(1, 1.0f - s).normal + (1.0f - wEnd) * frameAt(0, s).normal;
  // A weighted sum of two unit vectors that differ is shorter than 1, so it has to be scaled back
  // to unit length.
  NiUnitize(endBlend);
  // Near the start of the first segment it blends with the last.
  const float uStart = 0.1f;
  // For u = 0.1 this is (0.2 - 0.1) / 0.4 = 0.25 for the last segment's normal. At u = 0 it is
  // 0.5, the same share as at the other end, so the normal does not jump where the closed curve
  // meets itself.
  const float wStart = (s - uStart) / (2.0f * s);
  GePoint3 startBlend = (1.0f - wStart) * frameAt(0, s).normal + wStart * frameAt(1, 1.0f - s).normal;
  NiUnitize(startBlend);
  // Percent 1.9 means segment 1 at u = 0.9. The middle case, at 0.5, lies outside both blending
  // ranges, so even a closed curve keeps the segment's own normal there.
  struct Case {
    const char* what;
    float percent;
    bool open;
    NiQuat rotation;
  } cases[] = {
      {"end, open", 1.9f, true, rotationOf(frameAt(1, uEnd).tangent, frameAt(1, uEnd).normal)},
      {"end, closed", 1.9f, false, rotationOf(frameAt(1, uEnd).tangent, endBlend)},
      {"start, open", uStart, true, rotationOf(frameAt(0, uStart).tangent, frameAt(0, uStart).normal)},
      {"start, closed", uStart, false, rotationOf(frameAt(0, uStart).tangent, startBlend)},
      {"middle, closed", 0.5f, false, rotationOf(frameAt(0, 0.5f).tangent, frameAt(0, 0.5f).normal)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NiPointer<Path> path = new Path(data, Percent(c.percent));
    path->SetFlags(uint16_t(Path::Follow | Path::CurveNormalFrame | (c.open ? Path::OpenCurve : 0)));
    path->SetSmoothing(s);
    NiQuatTransform value;
    ASSERT_TRUE(path->TransformAt(0, nullptr, value));
    EXPECT_TRUE(SameRotation(value.m_kRotate, c.rotation, 1e-6f));
  }
  // The blend is a different normal from the segment's own.
  EXPECT_FALSE(Near(endBlend, frameAt(1, uEnd).normal, 1e-2f));
  // Without these two checks the closed cases could pass even if smoothing did nothing.
  EXPECT_FALSE(Near(startBlend, frameAt(0, uStart).normal, 1e-2f));
}

TEST_F(PathInterpolatorTest, BankingTurnsAboutTheTangentByTheCurvature) {
  // An S: curvature 0 at its middle, largest near the ends.
  NiPointer<NiPosData> s = BezierPath({{0, {0, 0, 0}, {2, 2, 0}, {2, 2, 0}}, {1, {2, 0, 0}, {2, 2, 0}, {2, 2, 0}}});
  uint32_t n = 0;
  C::KeyType type = C::NOKEY;
  uint8_t stride = 0;
  const Point3Key* k = s->GetKeys(n, type, stride);
  // The sample of largest curvature, where the bank is full.
  float widest = 0;
  float widestK = -1;
  // The curve is x = 2u, y = 4u^3 - 6u^2 + 2u, whose second derivative 24u - 12 vanishes at u =
  // 0.5. Of the 21 samples, u = 0.15 has the largest curvature, about 1.94, and 0.85 matches it by
  // symmetry. The interpolator's own maximum is compared with this one, so the sample points
  // matter.
  for (int i = 0; i <= 20; ++i) {
    const float u = float(i) * (1.0f / 20.0f);
    GePoint3 t, nrm, b;
    float kk = 0;
    ComputeFrenetFrame(u, k, NiKeyAt(k, 1, stride), type, t, nrm, b, kk);
    if (kk > widestK) {
      widestK = kk;
      widest = u;
    }
  }
  // Evaluates the same point with and without banking, so the difference between the two rotations
  // is the bank alone. It returns the size of the turn and sets along to the cosine between its
  // axis and the tangent, which is column 0.
  auto bankAngle = [&](float percent, int32_t direction, float& along) {
    NiPointer<Path> plain = new Path(s, Percent(percent));
    plain->SetFlags(Path::Follow);
    NiPointer<Path> banked = new Path(s, Percent(percent));
    banked->SetFlags(Path::Follow | Path::Bank);
    banked->SetMaxBankAngle(0.5f);
    banked->SetBankDirection(direction);
    NiQuatTransform a, b;
    EXPECT_TRUE(plain->TransformAt(0, nullptr, a));
    EXPECT_TRUE(banked->TransformAt(0, nullptr, b));
    EXPECT_NEAR(banked->GetMaxCurvature(), widestK, widestK * 1e-4f);
    // The turn that takes the plain frame to the banked one, and its axis along the tangent.
    NiQuat turn = b.m_kRotate * a.m_kRotate.Conjugate();
    // q and -q describe the same rotation. Taking the one with positive w yields the short way
    // round, so the angle can be compared with 0.5 directly.
    if (turn.m_fW < 0) turn = -turn;
    float angle = 0;
    GePoint3 axis;
    turn.ToAngleAxis(angle, axis);
    along = NiDot(axis, Column(MatrixOf(a.m_kRotate), 0));
    return angle;
  };
  float along = 0;
  // At the point of largest curvature the bank reaches the full maximum angle set above.
  EXPECT_NEAR(bankAngle(widest, 1, along), 0.5f, 2e-3f);
  EXPECT_NEAR(std::fabs(along), 1.0f, 1e-3f);
  const float forwards = along;
  EXPECT_NEAR(bankAngle(widest, -1, along), 0.5f, 2e-3f);
  // Reversing the bank direction keeps the angle and turns the axis round, so the cosine changes
  // sign.
  EXPECT_NEAR(along, -forwards, 2e-3f);
  // No curvature in the middle of the S means no bank. The axis of a zero turn is arbitrary, so
  // along is not checked here.
  EXPECT_NEAR(bankAngle(0.5f, 1, along), 0.0f, 1e-3f);
  // A path that never bends does not bank.
  NiPointer<Path> straight = new Path(LinearPath({{0, {0, 0, 0}}, {1, {1, 0, 0}}}), Percent(0.5f));
  straight->SetFlags(Path::Follow | Path::Bank);
  straight->SetMaxBankAngle(0.5f);
  NiQuatTransform value;
  ASSERT_TRUE(straight->TransformAt(0, nullptr, value));
  // The tangent is +X and up is +Z, so the plain follow frame is already the identity. The largest
  // curvature is 0, and the bank must not come from dividing by it.
  EXPECT_TRUE(SameRotation(value.m_kRotate, NiQuat(1, 0, 0, 0), 1e-6f));
  EXPECT_EQ(straight->GetMaxCurvature(), 0.0f);
}

// ---- the path: data, spans, files ----

TEST_F(PathInterpolatorTest, ChannelsSpansAndCopiesConcernThePercentKeys) {
  NiPointer<NiFloatData> percent = new NiFloatData;
  // The percent keys run from 1 to 5 while the path keys run from 0 to 1, so the span checks below
  // can tell which of the two is used.
  percent->ReplaceKeys(FloatKeys<LinearFloatKey>(C::LINKEY, {{1, 0}, {2, 0.5f}, {5, 1}}), 3, C::LINKEY);
  NiPointer<Path> path = new Path(QuarterCircle(), percent);
  EXPECT_EQ(path->ChannelCount(), 2);
  EXPECT_EQ(path->ChannelContent(0), C::POINT3CONTENT);
  EXPECT_EQ(path->ChannelContent(1), C::FLOATCONTENT);
  // Channel 0 is the path and channel 1 the percents; 2 is out of range and gives the end marker
  // for the content and null for the keys.
  EXPECT_EQ(path->ChannelContent(2), C::NUMKEYCONTENTS);
  EXPECT_EQ(path->ChannelKeyCount(0), 2u);
  EXPECT_EQ(path->ChannelKeyType(0), C::BEZKEY);
  EXPECT_EQ(path->ChannelKeyCount(1), 3u);
  EXPECT_EQ(path->ChannelKeys(2), nullptr);
  EXPECT_FALSE(path->IsChannelPosed(0));
  // The arguments are key index first, then channel: the third percent key, at time 5.
  EXPECT_EQ(path->KeyAt(2, 1)->m_fTime, 5.0f);
  float begin = 0, end = 0;
  path->KeyTimeSpan(begin, end);
  EXPECT_EQ(begin, 1.0f);
  EXPECT_EQ(end, 5.0f);
  NiQuatTransform value;
  // Evaluating at time 4 moves the remembered percent segment to 1, so the 0 expected of the copy
  // shows that it starts afresh.
  ASSERT_TRUE(path->TransformAt(4, nullptr, value));
  NiPointer<NiInterpolator> copy = path->CopyForSpan(2, 5);
  auto* cut = NiDynamicCast<Path>(copy);
  ASSERT_NE(cut, nullptr);
  // Path keys are not laid out over time, so the copy shares them uncut. The percent keys are cut
  // to those at 2 and 5 and shifted to 0 and 3.
  EXPECT_EQ(cut->GetPathData(), path->GetPathData());
  EXPECT_EQ(cut->GetPercentData()->GetNumKeys(), 2u);
  EXPECT_EQ(cut->GetLastPercentIndex(), 0u);
  cut->KeyTimeSpan(begin, end);
  EXPECT_EQ(begin, 0.0f);
  EXPECT_EQ(end, 3.0f);
  path->EnsureKeysAtSpan(0, 6);
  // Keys at 0 and 6 join those at 1, 2 and 5. They are added to the data object itself, which is
  // why the count can be read through the local pointer.
  EXPECT_EQ(percent->GetNumKeys(), 5u);
  uint32_t count = 0;
  C::KeyType type = C::NOKEY;
  uint8_t stride = 0;
  EXPECT_NE(path->GetKeys(count, type, stride), nullptr);
  EXPECT_EQ(count, 2u);
  EXPECT_EQ(NiPointer<Path>(new Path)->GetKeys(count, type, stride), nullptr);
  EXPECT_EQ(count, 0u);
}

TEST_F(PathInterpolatorTest, LinkingMeasuresTheCurveOfALoadedPath) {
  for (bool constant : {true, false}) {
    SCOPED_TRACE(constant);
    NiPointer<Path> path = new Path(QuarterCircle(), Percent(0.25f));
    // The loop runs with and without constant velocity because only the first needs a length
    // table. Linking should measure lengths in that case and otherwise leave them stale, with a
    // total of -1.
    path->SetFlags(uint16_t(Path::Follow | (constant ? Path::ConstantVelocity : 0)));
    NiNifStream in;
    const std::vector<uint8_t> bytes = animtest::SaveObject(path);
    ASSERT_TRUE(in.LoadFromBuffer(bytes.data(), uint32_t(bytes.size())));
    auto* loaded = NiDynamicCast<Path>(in.GetObjectAt(0));
    ASSERT_NE(loaded, nullptr);
    // Checked first, so that the equality on the next line is not met by two zeros.
    EXPECT_GT(path->GetMaxCurvature(), 0.0f);
    EXPECT_EQ(loaded->GetMaxCurvature(), path->GetMaxCurvature());
    EXPECT_EQ(loaded->GetFlag(Path::LengthsStale), !constant);
    uint32_t count = 0;
    EXPECT_EQ(loaded->GetPartialLengths(count) != nullptr, constant);
    if (constant) {
      EXPECT_NEAR(loaded->GetTotalLength(), 3.14159265f, 2e-3f);
    } else {
      EXPECT_EQ(loaded->GetTotalLength(), -1.0f);
    }
    NiQuatTransform a, b;
    ASSERT_TRUE(path->TransformAt(0, nullptr, a));
    ASSERT_TRUE(loaded->TransformAt(0, nullptr, b));
    // Exact equality is intended: the keys go through the file as the same floats, and both
    // objects then do the same arithmetic.
    EXPECT_EQ(a.m_kTranslate, b.m_kTranslate);
    EXPECT_EQ(a.m_kRotate, b.m_kRotate);
  }
}

// ---- the look-at interpolator ----

// A mover under a parent, and a target: world transforms set by hand.
struct LookAtScene {
  // The target hangs under the root, beside the parent, so a palette built from the parent cannot
  // find it, whereas one built from the root can.
  NiPointer<NiNode> root = new NiNode;
  NiPointer<NiNode> parent = new NiNode;
  NiPointer<NiNode> mover = new NiNode;
  NiPointer<NiNode> target = new NiNode;

  LookAtScene() {
    root->AttachChild(parent);
    root->AttachChild(target);
    parent->AttachChild(mover);
    target->SetName("Target");
    // The default target lies straight along +Y from a mover at the origin, which makes the
    // expected columns plain axes.
    PlaceTarget({0, 10, 0});
  }
  void PlaceTarget(const GePoint3& p) {
    // A fresh transform, so any rotation or scale set on the target earlier is dropped along with
    // its old position.
    GeTransform world;
    world.translate = p;
    target->SetWorldTransform(world);
  }
  void PlaceParent(const GeTransform& world) { parent->SetWorldTransform(world); }
};

TEST_F(LookAtInterpolatorTest, TheChosenAxisPointsAtTheTargetOrAwayFromIt) {
  LookAtScene scene;
  const GePoint3 x{1, 0, 0}, y{0, 1, 0}, z{0, 0, 1};
  // The flip flag reads as "points at the target": with it the chosen column is +Y, without it -Y.
  // For axes X and Z, the local Y column takes the world up +Z; for axis Y, the local Z column
  // takes -Z. The remaining column keeps the frame right-handed, as in y x z = x.
  struct Case {
    NiLookAtInterpolator::Axis axis;
    bool flip;
    GePoint3 c0, c1, c2;
  } cases[] = {
      {NiLookAtInterpolator::X, true, y, z, x},    {NiLookAtInterpolator::Y, true, -x, y, -z},
      {NiLookAtInterpolator::Z, true, -x, z, y},   {NiLookAtInterpolator::X, false, -y, z, -x},
      {NiLookAtInterpolator::Y, false, x, -y, -z}, {NiLookAtInterpolator::Z, false, x, z, -y},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.axis) + (c.flip ? " flipped" : ""));
    NiPointer<NiLookAtInterpolator> lookAt = new NiLookAtInterpolator(scene.target, c.axis, c.flip);
    NiQuatTransform value;
    ASSERT_TRUE(lookAt->TransformAt(1, scene.mover, value));
    EXPECT_TRUE(NearMatrix(MatrixOf(value.m_kRotate), GeMatrix3(c.c0, c.c1, c.c2)));
    // Without sub-interpolators the translation and scale are the cached ones (invalid).
    EXPECT_FALSE(value.IsTranslateValid());
    EXPECT_FALSE(value.IsScaleValid());
    EXPECT_EQ(lookAt->GetLastTime(), 1.0f);
  }
}

TEST_F(LookAtInterpolatorTest, TheLookIsTakenInTheParentsSpace) {
  LookAtScene scene;
  GeTransform parentWorld;
  // A rotated, shifted and scaled parent, so that leaving out any part of the change between world
  // and local space gives a wrong answer.
  parentWorld.rotation.MakeZRotation(0.7f);
  parentWorld.translate = GePoint3{5, 0, 0};
  parentWorld.scale = 2;
  scene.PlaceParent(parentWorld);
  NiPointer<NiLookAtInterpolator> lookAt = new NiLookAtInterpolator(scene.target, NiLookAtInterpolator::Y, true);
  // The mover sits at the parent's world position plus 2 x (R x (1, 0, 0)).
  lookAt->SetTranslationInterpolator(new NiPoint3Interpolator(GePoint3{1, 0, 0}));
  lookAt->SetScaleInterpolator(new NiFloatInterpolator(3.0f));
  // The mover's own world transform is not set in this test. Its position has to come from the
  // parent's world transform applied to the interpolated translation.
  const GePoint3 moverWorld = parentWorld.Apply(GePoint3{1, 0, 0});
  // The offset to the target is (3, 0, -4), of length 5, so the direction is (0.6, 0, -0.8).
  scene.PlaceTarget(moverWorld + GePoint3{0, 0, -4} + GePoint3{3, 0, 0});
  NiQuatTransform value;
  ASSERT_TRUE(lookAt->TransformAt(0, scene.mover, value));
  EXPECT_EQ(value.m_kTranslate, (GePoint3{1, 0, 0}));
  EXPECT_EQ(value.m_fScale, 3.0f);
  // In the world the Y axis points at the target.
  const GeMatrix3 world = parentWorld.rotation * MatrixOf(value.m_kRotate);
  EXPECT_TRUE(Near(Column(world, 1), GePoint3{0.6f, 0, -0.8f}, 1e-4f));

  // A target closer than the square root of 0.001: the identity, no parent turn, no roll.
  lookAt->SetRollInterpolator(new NiFloatInterpolator(1.0f));
  // The squared distance is 3 x 0.0001 = 0.0003, below the limit of 0.001, so there is no usable
  // direction. The roll of 1 is already set, which lets the identity below show that it is skipped
  // too.
  scene.PlaceTarget(moverWorld + GePoint3{0.01f, 0.01f, 0.01f});
  ASSERT_TRUE(lookAt->TransformAt(1, scene.mover, value));
  EXPECT_TRUE(SameRotation(value.m_kRotate, NiQuat(1, 0, 0, 0), 1e-6f));
  // A roll turns about the local Z axis after the look.
  scene.PlaceTarget(moverWorld + GePoint3{0, 0, -4});
  ASSERT_TRUE(lookAt->TransformAt(2, scene.mover, value));
  // A twin without the roll gives the plain look, so the roll can be tested by itself. It needs
  // the same translation, or the direction would start from another point.
  NiPointer<NiLookAtInterpolator> unrolled = new NiLookAtInterpolator(scene.target, NiLookAtInterpolator::Y, true);
  unrolled->SetTranslationInterpolator(new NiPoint3Interpolator(GePoint3{1, 0, 0}));
  NiQuatTransform plain;
  ASSERT_TRUE(unrolled->TransformAt(2, scene.mover, plain));
  GeMatrix3 roll;
  roll.MakeZRotation(-1.0f);  // rows (cos, -sin, 0), (sin, cos, 0)
  // The roll stands on the right of the product, so it acts first, about the object's own Z axis,
  // and the look then carries it along.
  EXPECT_TRUE(NearMatrix(MatrixOf(value.m_kRotate), MatrixOf(plain.m_kRotate) * roll));
}

TEST_F(LookAtInterpolatorTest, ANearlyVerticalLookTakesYAsUp) {
  LookAtScene scene;
  NiPointer<NiLookAtInterpolator> lookAt = new NiLookAtInterpolator(scene.target, NiLookAtInterpolator::X, true);
  // The switch to Y as up depends on how steep the direction is: 10 / sqrt(100.09) = 0.99955
  // switches and 10 / sqrt(100.49) = 0.9976 does not. The second row shows that looking straight
  // down switches as well.
  struct Case {
    GePoint3 target;
    GePoint3 up;
  } cases[] = {
      {{0, 0.3f, 10}, {0, 1, 0}},    // z of the direction 0.99955
      {{0, 0, -10}, {0, 1, 0}},
      {{0, 0.7f, 10}, {0, 0, 1}},    // 0.99755: Z stays up
      {{3, 4, 0}, {0, 0, 1}},
  };
  float time = 0;
  for (const Case& c : cases) {
    scene.PlaceTarget(c.target);
    GePoint3 d = c.target;
    NiUnitize(d);
    // Removes the part of up that runs along the look direction and leaves the part square to it.
    // In the first row d is about (0, 0.03, 1), so the expected column is about (0, 1, -0.03).
    GePoint3 expected = c.up - NiDot(d, c.up) * d;
    NiUnitize(expected);
    NiQuatTransform value;
    // The time moves on with each row because the target moves too; a repeated time could be
    // answered from the previous row.
    ASSERT_TRUE(lookAt->TransformAt(time++, scene.mover, value));
    const GeMatrix3 m = MatrixOf(value.m_kRotate);
    EXPECT_TRUE(Near(Column(m, 0), d, 1e-4f)) << c.target.y;
    EXPECT_TRUE(Near(Column(m, 1), expected, 1e-4f)) << c.target.y;
  }
}

TEST_F(LookAtInterpolatorTest, DetachedItAnswersFalseUntilBoundByName) {
  LookAtScene scene;
  NiPointer<NiLookAtInterpolator> lookAt = new NiLookAtInterpolator(scene.target, NiLookAtInterpolator::X, false);
  // Binding without a palette succeeds here because the target is already held and there is
  // nothing to look up.
  EXPECT_TRUE(lookAt->BindDependencies(nullptr));
  // Detaching swaps the pointer for the target's name, which is what a later bind searches for.
  ASSERT_TRUE(lookAt->DetachDependencies());
  EXPECT_EQ(lookAt->GetLookAt(), nullptr);
  EXPECT_STREQ(lookAt->GetLookAtName().c_str(), "Target");
  // Filled with valid parts first, so the check below shows that the failed call overwrites the
  // caller's value.
  NiQuatTransform value = NiQuatTransform(GePoint3{1, 1, 1}, NiQuat(), 1);
  EXPECT_FALSE(lookAt->TransformAt(0, scene.mover, value));
  EXPECT_TRUE(value.IsInvalid());
  // Detaching again has no target to name: nothing changes.
  EXPECT_FALSE(lookAt->DetachDependencies());
  EXPECT_STREQ(lookAt->GetLookAtName().c_str(), "Target");
  // Now the pointer is gone, so a palette is required; one that lacks the name fails in the same
  // way.
  EXPECT_FALSE(lookAt->BindDependencies(nullptr));
  NiPointer<NiDefaultAVObjectPalette> elsewhere = new NiDefaultAVObjectPalette(scene.parent);
  EXPECT_FALSE(lookAt->BindDependencies(elsewhere));
  NiPointer<NiDefaultAVObjectPalette> palette = new NiDefaultAVObjectPalette(scene.root);
  ASSERT_TRUE(lookAt->BindDependencies(palette));
  EXPECT_EQ(lookAt->GetLookAt(), scene.target.Get());
  EXPECT_TRUE(lookAt->TransformAt(0, scene.mover, value));
  // A target without a name cannot be detached to one: it stays, the name is emptied.
  NiPointer<NiNode> anonymous = new NiNode;
  lookAt->SetLookAt(anonymous);
  // Setting a new target drops the stored name, so a later bind cannot return to the old target by
  // mistake.
  EXPECT_FALSE(lookAt->GetLookAtName().Exists());
  EXPECT_FALSE(lookAt->DetachDependencies());
  EXPECT_EQ(lookAt->GetLookAt(), anonymous.Get());
}

TEST_F(LookAtInterpolatorTest, AFailingSubInterpolatorFailsTheWholeValue) {
  LookAtScene scene;
  struct Case {
    const char* what;
    NiLookAtInterpolator::SubInterpolator slot;
  } cases[] = {{"translation", NiLookAtInterpolator::TRANSLATION},
               {"roll", NiLookAtInterpolator::ROLL},
               {"scale", NiLookAtInterpolator::SCALE}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NiPointer<NiLookAtInterpolator> lookAt = new NiLookAtInterpolator(scene.target, NiLookAtInterpolator::X, true);
    lookAt->SetTranslationInterpolator(new NiPoint3Interpolator(GePoint3{0, 0, 1}));
    lookAt->SetRollInterpolator(new NiFloatInterpolator(0.5f));
    lookAt->SetScaleInterpolator(new NiFloatInterpolator(2.0f));
    NiQuatTransform value;
    // A successful evaluation at time 0 comes first, which gives the caller's value, the cached
    // value and the last time known states to compare with after the failure.
    ASSERT_TRUE(lookAt->TransformAt(0, scene.mover, value));
    // An interpolator with neither keys nor a pose gives nothing.
    if (c.slot == NiLookAtInterpolator::TRANSLATION) lookAt->SetTranslationInterpolator(new NiPoint3Interpolator);
    if (c.slot == NiLookAtInterpolator::ROLL) lookAt->SetRollInterpolator(new NiFloatInterpolator);
    if (c.slot == NiLookAtInterpolator::SCALE) lookAt->SetScaleInterpolator(new NiFloatInterpolator);
    const NiQuatTransform before = value;
    EXPECT_FALSE(lookAt->TransformAt(1, scene.mover, value));
    // On this failure the caller's value is left untouched, unlike the missing-target case, while
    // the interpolator's cached value becomes invalid. The last time stays 0, so the failed time 1
    // does not count as evaluated.
    EXPECT_EQ(value, before);
    EXPECT_TRUE(lookAt->GetValue().IsInvalid());
    EXPECT_EQ(lookAt->GetLastTime(), 0.0f);
  }
}

TEST_F(LookAtInterpolatorTest, SpansCopiesAndClonesGoThroughTheSubInterpolators) {
  LookAtScene scene;
  NiPointer<NiLookAtInterpolator> lookAt = new NiLookAtInterpolator(scene.target, NiLookAtInterpolator::Z, false);
  NiPointer<NiFloatData> roll = new NiFloatData;
  roll->ReplaceKeys(FloatKeys<LinearFloatKey>(C::LINKEY, {{0, 0}, {1, 1}, {2, 2}}), 3, C::LINKEY);
  lookAt->SetRollInterpolator(new NiFloatInterpolator(roll));
  lookAt->SetTranslationInterpolator(new NiPoint3Interpolator(GePoint3{0, 0, 0}));
  NiPointer<NiFloatData> scale = new NiFloatData;
  scale->ReplaceKeys(FloatKeys<LinearFloatKey>(C::LINKEY, {{-1, 1}, {0.5f, 1}}), 2, C::LINKEY);
  lookAt->SetScaleInterpolator(new NiFloatInterpolator(scale));
  float begin = 0, end = 0;
  lookAt->KeyTimeSpan(begin, end);
  // The span is the union of the sub-interpolators' key times: -1 comes from the scale and 2 from
  // the roll. The translation is a pose without keys and adds nothing.
  EXPECT_EQ(begin, -1.0f);
  EXPECT_EQ(end, 2.0f);
  // A copy for a span is detached and holds the sub-interpolators' cut keys.
  NiPointer<NiInterpolator> copy = lookAt->CopyForSpan(1, 2);
  auto* cut = NiDynamicCast<NiLookAtInterpolator>(copy);
  ASSERT_NE(cut, nullptr);
  EXPECT_EQ(cut->GetLookAt(), nullptr);
  EXPECT_STREQ(cut->GetLookAtName().c_str(), "Target");
  // Making the detached copy must not detach the original.
  EXPECT_EQ(lookAt->GetLookAt(), scene.target.Get());
  auto* cutRoll = NiDynamicCast<NiFloatInterpolator>(cut->GetRollInterpolator());
  ASSERT_NE(cutRoll, nullptr);
  // Of the roll keys at 0, 1 and 2, the span from 1 to 2 keeps two, shifted to 0 and 1.
  EXPECT_EQ(cutRoll->GetData()->GetNumKeys(), 2u);
  cut->KeyTimeSpan(begin, end);
  EXPECT_EQ(begin, 0.0f);
  EXPECT_EQ(end, 1.0f);
  // Folding reaches the sub-interpolators: the constant scale becomes a pose.
  lookAt->FoldConstantKeys();
  EXPECT_EQ(static_cast<NiFloatInterpolator*>(lookAt->GetScaleInterpolator())->GetData(), nullptr);
  lookAt->EnsureKeysAtSpan(0.5f, 1.5f);
  // The roll keys at 0, 1 and 2 gain new ones at 0.5 and 1.5, added in the data object that the
  // test also holds.
  EXPECT_EQ(roll->GetNumKeys(), 5u);

  // A clone with the target cloned in the same process looks at the target's clone.
  NiCloningProcess process;
  // The target is cloned first and in the same process, so its clone is on record when the
  // interpolator's pointer is translated.
  NiPointer<NiObject> targetClone = scene.target->Clone(process);
  NiPointer<NiObject> clone = lookAt->Clone(process);
  auto* cloned = NiDynamicCast<NiLookAtInterpolator>(clone);
  ASSERT_NE(cloned, nullptr);
  EXPECT_EQ(cloned->GetLookAt(), targetClone.Get());
  // Sub-interpolators are copied with the clone: different objects with equal content.
  EXPECT_NE(cloned->GetRollInterpolator(), lookAt->GetRollInterpolator());
  EXPECT_TRUE(cloned->GetRollInterpolator()->IsEqual(lookAt->GetRollInterpolator()));
  // This clone runs without the target being cloned, so it keeps looking at the original.
  NiPointer<NiObject> plain = lookAt->CloneDefault();
  EXPECT_EQ(static_cast<NiLookAtInterpolator*>(plain.Get())->GetLookAt(), scene.target.Get());
  EXPECT_TRUE(lookAt->IsEqual(plain));
  // A detached clone keeps the name it binds by.
  NiPointer<NiObject> detached = cut->CloneDefault();
  EXPECT_STREQ(static_cast<NiLookAtInterpolator*>(detached.Get())->GetLookAtName().c_str(), "Target");
}

// ---- the look-at interpolator in files ----

NifFileLayout LookAtFile(uint32_t version, uint16_t flags, int32_t target, const std::string& name) {
  NifFileLayout f;
  f.version = version;
  f.types = {"NiLookAtInterpolator"};
  f.roots = {0};
  if (version >= Version(20, 1, 0, 1)) f.strings = {name};
  NifBlockWriter w(f);
  w.ObjectPart().U16(flags).I32(target);
  if (version >= Version(20, 1, 0, 1)) {
    // Index 0, the single entry in the string table.
    w.I32(0);
  } else {
    w.Text(name);
  }
  // The stored transform: a zero translation, the identity rotation with w first, and a scale of
  // 1.
  w.F32(0).F32(0).F32(0).F32(1).F32(0).F32(0).F32(0).F32(1);
  // Three extra bytes follow the transform in versions before 10.1.0.110. Leaving them out would
  // shift the links that come next.
  if (version < Version(10, 1, 0, 110)) w.U8(1).U8(1).U8(1);
  // Three links of -1: no sub-interpolator is attached.
  w.I32(-1).I32(-1).I32(-1);
  f.blocks.push_back({0, false, w.Bytes()});
  return f;
}

TEST_F(LookAtInterpolatorTest, TheLookAtNameIsTextBefore20101AndATableIndexFrom) {
  for (uint32_t version : {Version(10, 1, 0, 106), Version(20, 0, 0, 5), Version(20, 1, 0, 1), Version(20, 3, 0, 9)}) {
    SCOPED_TRACE(std::hex);
    SCOPED_TRACE(version);
    NiNifStream s;
    // Flags 0x3 are the flip bit 1 plus axis value 1 in the bits above it, which gives a flipped
    // Y.
    const auto bytes = BuildNif(LookAtFile(version, 0x3, -1, "Head"));
    ASSERT_TRUE(s.LoadFromBuffer(bytes.data(), uint32_t(bytes.size()))) << s.GetLastErrorMessage();
    auto* lookAt = NiDynamicCast<NiLookAtInterpolator>(s.GetObjectAt(0));
    ASSERT_NE(lookAt, nullptr);
    EXPECT_STREQ(lookAt->GetLookAtName().c_str(), "Head");
    EXPECT_TRUE(lookAt->GetFlip());
    EXPECT_EQ(lookAt->GetAxis(), NiLookAtInterpolator::Y);
    EXPECT_EQ(lookAt->GetValue().m_fScale, 1.0f);
  }
  // Axis bits of 3 count as X.
  NiNifStream s;
  // 0x7 is the flip bit plus axis value 3, for which there is no axis. Besides GetAxis, the
  // comparison below checks that the rotation matches a flipped X exactly.
  const auto bytes = BuildNif(LookAtFile(Version(20, 3, 0, 9), 0x7, -1, "Head"));
  ASSERT_TRUE(s.LoadFromBuffer(bytes.data(), uint32_t(bytes.size())));
  auto* lookAt = static_cast<NiLookAtInterpolator*>(s.GetObjectAt(0));
  EXPECT_EQ(lookAt->GetAxis(), NiLookAtInterpolator::X);
  LookAtScene scene;
  NiPointer<NiDefaultAVObjectPalette> palette = new NiDefaultAVObjectPalette(scene.root);
  // The target is renamed to match the file after the palette has been built, so the bind depends
  // on the name at the time of the lookup.
  scene.target->SetName("Head");
  ASSERT_TRUE(lookAt->BindDependencies(palette));
  NiPointer<NiLookAtInterpolator> alongX = new NiLookAtInterpolator(scene.target, NiLookAtInterpolator::X, true);
  NiQuatTransform a, b;
  ASSERT_TRUE(lookAt->TransformAt(0, scene.mover, a));
  ASSERT_TRUE(alongX->TransformAt(0, scene.mover, b));
  EXPECT_EQ(a.m_kRotate, b.m_kRotate);
}

TEST_F(LookAtInterpolatorTest, ATargetReadFromAFileStaysOnlyWhileTheLoadedSceneHoldsIt) {
  NiPointer<NiNode> target = new NiNode;
  target->SetName("Target");
  NiPointer<NiLookAtInterpolator> lookAt = new NiLookAtInterpolator(target, NiLookAtInterpolator::X, true);
  // The insertion order fixes the block order relied on below: the interpolator is object 0 and
  // the node object 1.
  NiNifStream out;
  out.InsertObject(lookAt);
  out.InsertObject(target);
  char* buffer = nullptr;
  uint32_t size = 0;
  ASSERT_TRUE(out.SaveToBuffer(buffer, size));
  // The bytes are copied before the stream's buffer is released, which is the caller's task.
  std::vector<uint8_t> held(buffer, buffer + size);
  NiMemFree(buffer);
  {
    // The inner scope ends this stream, and with it the loaded objects, before the second load.
    // While it lives, its top-level list holds the node, so the interpolator's pointer stays set.
    NiNifStream in;
    ASSERT_TRUE(in.LoadFromBuffer(held.data(), uint32_t(held.size()))) << in.GetLastErrorMessage();
    auto* loaded = NiDynamicCast<NiLookAtInterpolator>(in.GetObjectAt(0));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetLookAt(), in.GetObjectAt(1));
    EXPECT_TRUE(loaded->IsEqual(lookAt));
  }
  // The same file listing only the interpolator at the top: nothing keeps the node alive.
  std::vector<uint8_t> alone(held.begin(), held.end() - 12);
  // The file ends in a count and two indices of four bytes each, the 12 bytes cut off above. The
  // first index therefore starts 8 bytes from the end; its two low bytes are enough for a small
  // number.
  const uint32_t first = uint32_t(held[held.size() - 8]) | uint32_t(held[held.size() - 7]) << 8;
  niftest::NifByteBuilder tail;
  // The new ending has a count of 1 and the interpolator's index. The node's block is still in the
  // file but is no longer listed at the top.
  tail.U32(1).U32(first);
  alone.insert(alone.end(), tail.Bytes().begin(), tail.Bytes().end());
  NiNifStream in;
  ASSERT_TRUE(in.LoadFromBuffer(alone.data(), uint32_t(alone.size())));
  auto* loaded = NiDynamicCast<NiLookAtInterpolator>(in.GetObjectAt(0));
  ASSERT_NE(loaded, nullptr);
  // The interpolator's pointer does not keep the node alive, so it must be cleared when the node
  // goes; otherwise it would point to freed memory.
  EXPECT_EQ(loaded->GetLookAt(), nullptr);
  NiQuatTransform value;
  // A null mover is enough here, because the call has to fail on the missing target.
  EXPECT_FALSE(loaded->TransformAt(0, nullptr, value));
}

}  // namespace
