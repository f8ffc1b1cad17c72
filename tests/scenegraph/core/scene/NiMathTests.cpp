/*
 * Checks the maths under the scene graph: transforms, 3x3 matrices, quaternions, bounding spheres,
 * and the choice of point and vector routines by processor level. Expected values come from cases
 * worked by hand or from a second way to the same result, such as inverting back or rebuilding a
 * matrix. Tolerances vary, because some quaternion steps normalise only approximately while other
 * paths have to be exact. Two tests steer the code through shared state set before the call:
 * LayoutProbe's s_kind picks what a block holds, and the probe globals pick what the processor
 * queries answer.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "scenegraph/core/scene/NiBound.h"
#include "scenegraph/core/scene/NiMath.h"
#include "scenegraph/core/scene/NiQuat.h"
#include "tests/scenegraph/core/scene/SceneTestObjects.h"

using scenetest::MakeTransform;
using scenetest::Near;
using scenetest::SceneTest;

namespace {

// Taking the axis by value lets it be normalised here, so callers can pass a plain direction such
// as {1, 2, 3}.
GeMatrix3 Rotation(float angle, GePoint3 axis) {
  NiUnitize(axis);
  GeMatrix3 m;
  m.MakeRotation(angle, axis);
  return m;
}

bool MatrixNear(const GeMatrix3& a, const GeMatrix3& b, float eps) {
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c)
      if (std::fabs(a.Get(r, c) - b.Get(r, c)) > eps) return false;
  return true;
}

}  // namespace

TEST(GeTransformMath, ComposeThenInvertGivesIdentityAndMapsPointsBack) {
  const GeTransform parent = MakeTransform(Rotation(0.7f, {1, 2, 3}), {4, -5, 6}, 2.0f);
  const GeTransform local = MakeTransform(Rotation(-1.1f, {0, 1, 0}), {1, 1, 1}, 0.5f);
  const GeTransform world = parent * local;
  const GePoint3 p{0.25f, -3.0f, 2.0f};
  EXPECT_TRUE(Near(world.Apply(p), parent.Apply(local.Apply(p)), 1e-4f));
  const GeTransform inverse = world.Invert();
  EXPECT_TRUE(Near(inverse.Apply(world.Apply(p)), p, 1e-4f));
  EXPECT_FLOAT_EQ(inverse.scale, 1.0f);
  const GeTransform both = world * inverse;
  EXPECT_TRUE(MatrixNear(both.rotation, GeMatrix3(), 1e-5f));
  EXPECT_TRUE(Near(both.translate, GePoint3{}, 1e-4f));
  // Scaled to nothing: the inverse collapses too, with finite parts only.
  const GeTransform flat = MakeTransform(Rotation(0.4f, {0, 0, 1}), {3, 4, 5}, 0.0f).Invert();
  // A scale of 0 has no reciprocal, so Invert gives scale and translation 0 instead of infinities;
  // the rotation is still transposed, exactly, hence the tolerance of 0.
  EXPECT_EQ(flat.scale, 0.0f);
  EXPECT_TRUE(flat.translate == (GePoint3{0, 0, 0}));
  EXPECT_TRUE(MatrixNear(flat.rotation, GeTranspose(Rotation(0.4f, {0, 0, 1})), 0.0f));
}

TEST(GeTransformMath, InterpolateClampsAndBlends) {
  GeMatrix3 quarter;
  quarter.MakeZRotation(NI_HALF_PI);
  const GeTransform a = MakeTransform(GeMatrix3(), {0, 0, 0}, 1.0f);
  const GeTransform b = MakeTransform(quarter, {2, 4, 6}, 3.0f);
  // These compares are exact, because outside 0 to 1 an endpoint comes back as it is, without the
  // rounding a trip through quaternions would bring. NaN ends up at the first endpoint.
  EXPECT_TRUE(GeTransform::Interpolate(-0.5f, a, b) == a);
  EXPECT_TRUE(GeTransform::Interpolate(1.5f, a, b) == b);
  EXPECT_TRUE(GeTransform::Interpolate(std::nanf(""), a, b) == a);
  const GeTransform mid = GeTransform::Interpolate(0.5f, a, b);
  EXPECT_FLOAT_EQ(mid.scale, 2.0f);
  EXPECT_TRUE(Near(mid.translate, GePoint3{1, 2, 3}));
  GeMatrix3 eighth;
  eighth.MakeZRotation(NI_HALF_PI / 2.0f);
  EXPECT_TRUE(MatrixNear(mid.rotation, eighth, 2e-3f));

  // The matrices of 100 and 170 degrees convert to quaternions of opposite hemispheres:
  // the blend still takes the short way.
  const float degree = NI_PI / 180.0f;
  const GeTransform c = MakeTransform(GeZRotation(100.0f * degree), {0, 0, 0}, 1.0f);
  const GeTransform d = MakeTransform(GeZRotation(170.0f * degree), {0, 0, 0}, 1.0f);
  // From 100 to 170 degrees the short way passes 135; the middle of the long way round would be
  // 315.
  EXPECT_TRUE(MatrixNear(GeTransform::Interpolate(0.5f, c, d).rotation, GeZRotation(135.0f * degree), 2e-3f));
}

TEST(GeTransformMath, InequalityLooksAtEveryPart) {
  const GeTransform base = MakeTransform(GeMatrix3(), {1, 2, 3}, 1.0f);
  GeTransform t = base;
  EXPECT_FALSE(t != base);
  t.rotation.Set(2, 1, 1e-30f);
  EXPECT_TRUE(t != base);
  t = base;
  t.translate.z = 3.0001f;
  EXPECT_TRUE(t != base);
  t = base;
  // This is the next float above 1, and the 1e-30 tried earlier is far below the rounding of a
  // rotation: the comparison is exact and allows no tolerance.
  t.scale = 1.0000001f;
  EXPECT_TRUE(t != base);
}

TEST(GeMatrixMath, InverseTransposeAndProducts) {
  const GeMatrix3 r = Rotation(0.4f, {1, -1, 2});
  GeMatrix3 inv;
  ASSERT_TRUE(GeInverse(r, inv));
  EXPECT_TRUE(MatrixNear(inv, GeTranspose(r), 1e-5f));
  EXPECT_TRUE(MatrixNear(GeTransposeTimes(r, r), GeMatrix3(), 1e-5f));
  const GePoint3 v{1, 2, 3};
  // A vector on the left counts as a row, so v * r applies the transposed rotation; swapping the
  // operands turns the other way.
  EXPECT_TRUE(Near(v * r, GeTranspose(r).Transform(v)));

  GeMatrix3 singular = r;
  singular.SetCol(2, GePoint3{0, 0, 0});
  GeMatrix3 untouched = r;
  EXPECT_FALSE(GeInverse(singular, untouched));
  EXPECT_TRUE(untouched == r);
  GeMatrix3 small;
  small.MakeIdentity();
  small = small * 0.01f;  // determinant 1e-6: still refused
  // This matrix does have an inverse, 100 times the identity, so a caller with tiny scales cannot
  // take a refusal as proof that none exists.
  EXPECT_FALSE(GeInverse(small, untouched));
}

TEST(GeMatrixMath, EulerAnglesRoundTripAndPoles) {
  const GeMatrix3 m = GeFromEulerAnglesXYZ(0.3f, -0.5f, 1.2f);
  float x = 0, y = 0, z = 0;
  ASSERT_TRUE(GeToEulerAnglesXYZ(m, x, y, z));
  EXPECT_NEAR(x, 0.3f, 1e-3f);
  EXPECT_NEAR(y, -0.5f, 1e-3f);
  EXPECT_NEAR(z, 1.2f, 1e-3f);
  GeMatrix3 pole;
  pole.MakeZero();
  // Entry (0, 2) is minus the sine of y, so -1 means y is a quarter turn. There x and z turn about
  // the same line and only their combination is fixed, so the result is false, though y is still
  // set.
  pole.Set(0, 2, -1.0f);
  pole.Set(1, 1, 1.0f);
  pole.Set(2, 0, 1.0f);
  EXPECT_FALSE(GeToEulerAnglesXYZ(pole, x, y, z));
  EXPECT_FLOAT_EQ(y, NI_HALF_PI);
}

// The sine is positive above the diagonal, so with Transform a positive angle takes +x towards -y:
// (1, 0, 0) becomes (cos, -sin, 0). Code that assumes the opposite sense would turn the wrong way.
TEST(GeMatrixMath, ZRotationRows) {
  const GeMatrix3 m = GeZRotation(0.5f);
  const float c = std::cos(0.5f), s = std::sin(0.5f);
  EXPECT_NEAR(m.Get(0, 0), c, 1e-6f);
  EXPECT_NEAR(m.Get(0, 1), s, 1e-6f);
  EXPECT_NEAR(m.Get(1, 0), -s, 1e-6f);
  EXPECT_FLOAT_EQ(m.Get(2, 2), 1.0f);
}

TEST(GeMatrixMath, EigenSolveReconstructsSymmetricMatrices) {
  const float cases[][6] = {
      {2, 0, 0, 3, 0, 4},        // already diagonal
      {4, 1, 2, 3, 0.5f, 5},     // full
      {1, 1e-9f, 0, 1, 0, 1},    // below the reduction threshold
      {2, -1, 0, 2, -1, 2},      // tridiagonal
  };
  for (const auto& c : cases) {
    GeMatrix3 a;
    a.Set(0, 0, c[0]); a.Set(0, 1, c[1]); a.Set(0, 2, c[2]);
    a.Set(1, 0, c[1]); a.Set(1, 1, c[3]); a.Set(1, 2, c[4]);
    a.Set(2, 0, c[2]); a.Set(2, 1, c[4]); a.Set(2, 2, c[5]);
    float values[3];
    GeMatrix3 vectors;
    ASSERT_TRUE(GeMatrix3::EigenSolveSymmetric(a, values, vectors));
    GePoint3 rows[3];
    for (int i = 0; i < 3; ++i) {
      GePoint3& v = rows[i];
      // Eigenvectors come back as the rows of the matrix, and row i belongs to values[i]; reading
      // columns would pair them wrongly.
      v = GePoint3{vectors.Get(i, 0), vectors.Get(i, 1), vectors.Get(i, 2)};
      EXPECT_NEAR(NiLength(v), 1.0f, 1e-4f);
      EXPECT_TRUE(Near(a.Transform(v), v * values[i], 1e-3f)) << "eigenpair " << i;
    }
    // The rows form a right-handed frame, reflecting reduction or not.
    EXPECT_NEAR(NiDot(NiCross(rows[0], rows[1]), rows[2]), 1.0f, 1e-4f) << c[1] << " " << c[2];
  }
}

TEST(GeMatrixMath, SafeArcCosineAndFastArcTangent) {
  EXPECT_FLOAT_EQ(NiACos(-2.0f), NI_PI);
  EXPECT_FLOAT_EQ(NiACos(1.0f), 0.0f);
  EXPECT_NEAR(NiACos(0.0f), NI_HALF_PI, 1e-6f);

  struct Case {
    float y, x, expected;
  };
  const Case exact[] = {{0, -1, NI_PI}, {1, 0, NI_HALF_PI}, {-1, 0, -NI_HALF_PI}, {0, 0, 0}, {0, 5, 0}};
  for (const Case& c : exact) EXPECT_EQ(NiFastATan2(c.y, c.x), c.expected) << c.y << "," << c.x;
  // The pairs reach all four quadrants, with the size of y both above and below that of x. On the
  // axes above, the result has to equal the constants exactly; here a small error is allowed.
  for (float y : {-3.0f, -1.0f, -0.2f, 0.7f, 2.5f}) {
    for (float x : {-2.0f, -0.5f, 0.3f, 4.0f}) {
      EXPECT_NEAR(NiFastATan2(y, x), std::atan2(y, x), 2e-5f) << y << "," << x;
    }
  }
}

TEST(NiQuatTest, FastNormalizeRefinesShortQuaternions) {
  NiQuat unit(1, 0, 0, 0);
  unit.FastNormalize();
  EXPECT_NEAR(unit.m_fW, 1.0f, 1e-3f);
  // Both refinements keep the error small down to half the unit length.
  for (float lengthSquared : {0.95f, 0.8f, 0.6f, 0.5f}) {
    const float c = std::sqrt(lengthSquared / 4.0f);
    NiQuat q(c, c, c, c);
    q.FastNormalize();
    EXPECT_NEAR(NiQuat::Dot(q, q), 1.0f, 1e-3f) << lengthSquared;
  }
}

TEST(NiQuatTest, SlerpEndsAndMiddle) {
  NiQuat p, q;
  p.FromAngleAxis(0.2f, GePoint3{0, 0, 1});
  q.FromAngleAxis(1.4f, GePoint3{0, 0, 1});
  NiQuat pn = p, qn = q;
  pn.FastNormalize();
  qn.FastNormalize();
  // Even at t = 0 the result is p after FastNormalize, not p untouched, so a caller cannot count
  // on getting the key back bit for bit.
  EXPECT_EQ(NiQuat::Slerp(0.0f, p, q), pn);
  const NiQuat end = NiQuat::Slerp(1.0f, p, q);
  EXPECT_NEAR(end.m_fW, qn.m_fW, 1e-6f);
  EXPECT_NEAR(end.m_fZ, qn.m_fZ, 1e-6f);
  NiQuat half;
  half.FromAngleAxis(0.8f, GePoint3{0, 0, 1});
  const NiQuat mid = NiQuat::Slerp(0.5f, p, q);
  EXPECT_NEAR(mid.m_fW, half.m_fW, 2e-3f);
  EXPECT_NEAR(mid.m_fZ, half.m_fZ, 2e-3f);
  // The two halves of the warp meet at 0.5.
  EXPECT_NEAR(NiQuat::Slerp(0.5f, p, q).m_fZ, NiQuat::Slerp(0.5000001f, p, q).m_fZ, 1e-5f);
}

TEST(NiQuatTest, ExpLogIntermediateAndAngleAxis) {
  EXPECT_EQ(NiQuat(1, 0, 0, 0).Log(), NiQuat(0, 0, 0, 0));
  EXPECT_EQ(NiQuat(0, 0, 0, 0).Exp(), NiQuat(1, 0, 0, 0));
  NiQuat q;
  q.FromAngleAxis(1.0f, GePoint3{0, 1, 0});
  const NiQuat back = q.Log().Exp();
  EXPECT_NEAR(back.m_fW, q.m_fW, 1e-5f);
  EXPECT_NEAR(back.m_fY, q.m_fY, 1e-5f);
  // Equal neighbours: the control point is the key itself.
  const NiQuat mid = NiQuat::Intermediate(q, q, q);
  EXPECT_NEAR(mid.m_fW, q.m_fW, 1e-5f);
  float angle = 0;
  GePoint3 axis;
  q.ToAngleAxis(angle, axis);
  EXPECT_NEAR(angle, 1.0f, 1e-5f);
  EXPECT_TRUE(Near(axis, GePoint3{0, 1, 0}));
  // The identity has no axis to report: the call overwrites the axis from before with zeros, so a
  // caller has to handle a zero-length axis.
  NiQuat(1, 0, 0, 0).ToAngleAxis(angle, axis);
  EXPECT_EQ(angle, 0.0f);
  EXPECT_TRUE(axis == (GePoint3{0, 0, 0}));
}

TEST(NiQuatTest, FromRotationCoversEveryBranch) {
  // Angles near pi push the trace below zero so each diagonal branch is taken.
  const GePoint3 axes[] = {{1, 0.1f, 0.1f}, {0.1f, 1, 0.1f}, {0.1f, 0.1f, 1}, {1, 1, 1}};
  // The trace is 1 + 2 cos(angle): about 2.76 at 0.5 and -0.98 at 3.0. The first three axes each
  // make a different diagonal entry the largest, and the last makes them equal. Matrices are
  // compared, not quaternions, since q and -q stand for the same rotation.
  for (const GePoint3& axis : axes) {
    for (float angle : {0.5f, 3.0f}) {
      const GeMatrix3 m = Rotation(angle, axis);
      NiQuat q;
      q.FromRotation(m);
      GeMatrix3 back;
      q.ToRotation(back);
      EXPECT_TRUE(MatrixNear(m, back, 1e-4f)) << angle;
    }
  }
}

TEST_F(SceneTest, QuatSnapAndViewerText) {
  NiQuat q(0.5f, 1e-9f, -1e-8f, 0.5f);
  q.Snap();
  EXPECT_EQ(q, NiQuat(0.5f, 0.0f, 0.0f, 0.5f));
  char* text = q.GetViewerString("m_kRot");
  EXPECT_STREQ(text, "m_kRot: (w=0.5,x=0,y=0,z=0.5)");
  NiMemFree(text);
}

namespace {

// Writes and reads one value of a math type as its whole block, so a test sees its bytes.
class LayoutProbe : public NiObject {
public:
  static inline const NiClassTypeInfo ms_RTTI{"NiTestLayoutProbe", &NiObject::ms_RTTI};
  const NiClassTypeInfo* GetClassInfo() const override { return &ms_RTTI; }
  static NiObject* CreateObject() { return new LayoutProbe; }
  // Static because loading creates its probe through CreateObject, before the test could set a
  // member on it. It has to hold the same value from the save to the load, or the block would be
  // read as another type.
  static inline int s_kind = 0;  // 0 transform, 1 quaternion, 2 bound

  GeTransform m_kTransform;
  NiQuat m_kQuat;
  NiBoundSphere m_kBound;

  void SaveBinary(NiNifStream& s) override {
    NiObject::SaveBinary(s);
    if (s_kind == 0) GeSaveTransform(s, m_kTransform);
    if (s_kind == 1) m_kQuat.SaveBinary(s);
    if (s_kind == 2) m_kBound.SaveBinary(s);
  }
  void LoadBinary(NiNifStream& s) override {
    NiObject::LoadBinary(s);
    if (s_kind == 0) GeLoadTransform(s, m_kTransform);
    if (s_kind == 1) m_kQuat.LoadBinary(s);
    if (s_kind == 2) m_kBound.LoadBinary(s);
  }
};

}  // namespace

TEST_F(SceneTest, StreamedMathLayoutsAndSquad) {
  // The loader needs a create function under the class's own name to rebuild the block, so
  // registration comes before the first load.
  NiObjectFactory::RegisterCreateFunction("NiTestLayoutProbe", &LayoutProbe::CreateObject);
  GeMatrix3 rows;
  // Entries 1 to 9 are no rotation, but each is different, so the saved floats show the order they
  // are written in.
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) rows.Set(r, c, float(r * 3 + c + 1));
  struct Case {
    const char* what;
    int kind;
    std::vector<float> floats;  // the block, in file order
  } cases[] = {
      // Rotation row by row, then translation, then scale (not the scene object's order).
      {"transform", 0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}},
      // w, x, y, z, with the tiny x written as exactly 0.
      {"quaternion", 1, {0.5f, 0.0f, 0.0f, 0.5f}},
      // Centre x, y, z, then the radius: 16 bytes.
      {"bound", 2, {1, 2, 3, 4}},
  };
  for (const Case& c : cases) {
    LayoutProbe::s_kind = c.kind;
    NiPointer<LayoutProbe> probe = new LayoutProbe;
    probe->m_kTransform = MakeTransform(rows, {10, 11, 12}, 13);
    probe->m_kQuat = NiQuat(0.5f, 1e-9f, 0.0f, 0.5f);
    probe->m_kBound.m_kCenter = GePoint3{1, 2, 3};
    probe->m_kBound.m_fRadius = 4;
    NiNifStream out;
    out.InsertObject(probe);
    char* buffer = nullptr;
    uint32_t size = 0;
    ASSERT_TRUE(out.SaveToBuffer(buffer, size));
    std::vector<uint8_t> bytes(buffer, buffer + size);
    NiMemFree(buffer);
    // The one block stands right before the top-level list (a count and one link).
    const size_t blockBytes = c.floats.size() * 4;
    ASSERT_GE(bytes.size(), blockBytes + 8);
    std::vector<float> written(c.floats.size());
    // Measured from the end, so the test does not depend on the header's length: a transform's 13
    // floats are 52 bytes and start at size - 8 - 52, the 8 being a four-byte count and a
    // four-byte link.
    std::memcpy(written.data(), &bytes[bytes.size() - 8 - blockBytes], blockBytes);
    EXPECT_EQ(written, c.floats) << c.what;
    NiNifStream in;
    ASSERT_TRUE(in.LoadFromBuffer(bytes.data(), uint32_t(bytes.size()))) << c.what;
    auto* back = NiDynamicCast<LayoutProbe>(in.GetObjectAt(0));
    ASSERT_NE(back, nullptr);
    if (c.kind == 0) {
      EXPECT_TRUE(back->m_kTransform == probe->m_kTransform);
    }
    if (c.kind == 1) {
      EXPECT_EQ(back->m_kQuat, NiQuat(0.5f, 0.0f, 0.0f, 0.5f));
    }
    if (c.kind == 2) {
      EXPECT_EQ(back->m_kBound, probe->m_kBound);
    }
  }
  NiObjectFactory::UnregisterCreateFunction("NiTestLayoutProbe");

  // Squad blends Slerp(t, p, q) towards Slerp(t, a, b) by 2t(1 - t): for rotations about one
  // axis the angles blend the same way.
  struct SquadCase {
    float t, p, a, b, q, angle;
  } squads[] = {
      {0.0f, 0.1f, 0.6f, 0.2f, 1.2f, 0.1f},   // p at the start
      {1.0f, 0.1f, 0.6f, 0.2f, 1.2f, 1.2f},   // q at the end
      {0.25f, 0.0f, 0.6f, 0.2f, 1.2f, 0.375f},
      {0.5f, 0.0f, 1.0f, 1.0f, 1.0f, 0.75f},
      {0.4f, 0.2f, 0.2f, 0.9f, 0.9f, 0.48f},  // a = p, b = q: plain Slerp
  };
  auto about = [](float angle) {
    NiQuat q;
    q.FromAngleAxis(angle, GePoint3{0, 0, 1});
    return q;
  };
  // The third row, t = 0.25: p to q gives 0.3, a to b gives 0.5, and the weight 2 x 0.25 x 0.75 =
  // 0.375 moves 0.3 by 0.375 x 0.2 to 0.375. At t = 0 and t = 1 the weight is 0, so a and b drop
  // out.
  for (const SquadCase& c : squads) {
    const NiQuat r = NiQuat::Squad(c.t, about(c.p), about(c.a), about(c.b), about(c.q));
    // The angle from the direction of (w, z), which the approximate normalisation keeps.
    const float angle = 2.0f * std::atan2(r.m_fZ, r.m_fW);
    // A rotation about z has w = cos(angle / 2) and z = sin(angle / 2), hence the factor 2 above.
    // The angle says nothing about length, so that is checked on its own.
    EXPECT_NEAR(angle, c.angle, 4e-3f) << c.t;
    EXPECT_NEAR(r.m_fW * r.m_fW + r.m_fZ * r.m_fZ, 1.0f, 2e-3f) << c.t;
  }
}

TEST(TransformRoutines, PlainAndFastAgreeAndSelectionFollowsLevel) {
  const GeTransform t = MakeTransform(Rotation(0.9f, {1, 2, -1}), {3, -1, 7}, 1.7f);
  std::vector<GePoint3> in;
  for (int i = 0; i < 37; ++i) in.push_back(GePoint3{float(i) * 0.3f, -float(i), 2.0f - float(i) * 0.1f});
  std::vector<GePoint3> a(in.size()), b(in.size());
  NiTransformPointsPlain(uint16_t(in.size()), in.data(), a.data(), t);
  NiTransformPointsFast(uint16_t(in.size()), in.data(), b.data(), t);
  for (size_t i = 0; i < in.size(); ++i) {
    EXPECT_TRUE(a[i] == b[i]) << i;
    EXPECT_TRUE(Near(a[i], t.Apply(in[i]), 1e-4f)) << i;
  }
  NiTransformVectorsPlain(uint16_t(in.size()), in.data(), a.data(), t);
  NiTransformVectorsFast(uint16_t(in.size()), in.data(), b.data(), t);
  // Vectors are directions: the expected value uses the rotation alone, leaving out the
  // translation and the scale of 1.7.
  for (size_t i = 0; i < in.size(); ++i) EXPECT_TRUE(a[i] == b[i] && Near(a[i], t.rotation.Transform(in[i]))) << i;

  // NiTransformPoints and NiTransformVectors are function pointers that NiSelectTransformRoutines
  // sets from the current level, so the level is set first and the selection run after it.
  NiSetProcessorLevel(NI_PROCESSOR_UNSUPPORTED);
  NiSelectTransformRoutines();
  EXPECT_EQ(NiTransformPoints, &NiTransformPointsPlain);
  EXPECT_EQ(NiTransformVectors, &NiTransformVectorsPlain);
  NiSetProcessorLevel(NI_PROCESSOR_PENTIUM_III);
  NiSelectTransformRoutines();
  EXPECT_EQ(NiTransformPoints, &NiTransformPointsFast);
  EXPECT_EQ(NiTransformVectors, &NiTransformVectorsFast);
}

namespace {

uint32_t g_extMax, g_extEdx, g_stdEdx;
// One flag per probe, in the order highest extended leaf, extended features, standard features.
// The probes take no context argument, so their answers come from globals, and a result of false
// stands for a fault.
bool g_faultAt[3];
bool ExtMax(uint32_t& v) { v = g_extMax; return !g_faultAt[0]; }
bool ExtEdx(uint32_t& v) { v = g_extEdx; return !g_faultAt[1]; }
bool StdEdx(uint32_t& v) { v = g_stdEdx; return !g_faultAt[2]; }

}  // namespace

TEST(TransformRoutines, ProcessorLevelsFollowTheFeatureBits) {
  constexpr uint32_t MMX = 1u << 23, CMOV = 1u << 15, SSE = 1u << 25, NOW = 1u << 31;
  struct Case {
    uint32_t extMax, extEdx, stdEdx;
    int fault;  // probe index that faults, -1 for none
    int32_t level;
  };
  // The 3DNow bit counts only when extended leaves exist. Otherwise the standard bits decide: MMX
  // or CMOV alone give lower levels, both give Pentium II, and SSE on top gives Pentium III. A
  // fault in any probe yields unsupported, even with all three standard bits set. The row for the
  // extended-features fault reports extended leaves, so that this probe matters.
  const Case cases[] = {
      {0x80000008u, NOW, 0, -1, NI_PROCESSOR_3DNOW},
      {0x80000008u, 0, 0, -1, NI_PROCESSOR_PENTIUM},
      {0x00000001u, NOW, MMX, -1, NI_PROCESSOR_PENTIUM_MMX},  // no extended leaves: bit ignored
      {0, 0, CMOV, -1, NI_PROCESSOR_PENTIUM_PRO},
      {0, 0, MMX | CMOV, -1, NI_PROCESSOR_PENTIUM_II},
      {0, 0, MMX | CMOV | SSE, -1, NI_PROCESSOR_PENTIUM_III},
      {0, 0, MMX | CMOV | SSE, 0, NI_PROCESSOR_UNSUPPORTED},
      {0x80000008u, 0, MMX, 1, NI_PROCESSOR_UNSUPPORTED},
      {0, 0, MMX, 2, NI_PROCESSOR_UNSUPPORTED},
  };
  const NiProcessorProbe probe{&ExtMax, &ExtEdx, &StdEdx};
  for (const Case& c : cases) {
    g_extMax = c.extMax;
    g_extEdx = c.extEdx;
    g_stdEdx = c.stdEdx;
    for (int i = 0; i < 3; ++i) g_faultAt[i] = (i == c.fault);
    EXPECT_EQ(NiClassifyProcessor(probe), c.level) << std::hex << c.extMax << " " << c.extEdx << " " << c.stdEdx;
  }
  EXPECT_STREQ(NiGetProcessorName(NI_PROCESSOR_3DNOW), "3DNow-compatible");
  EXPECT_STREQ(NiGetProcessorName(0), "Unsupported processor");
}

TEST(NiBoundSphereTest, ComputeFromData) {
  NiBoundSphere b;
  b.ComputeFromData(0, nullptr);
  EXPECT_EQ(b, NiBoundSphere());
  const GePoint3 one{3, 4, 5};
  b.ComputeFromData(1, &one);
  EXPECT_EQ(b, NiBoundSphere(one, 0.0f));
  const GePoint3 tri[] = {{0, 0, 0}, {2, 0, 0}, {0, 2, 0}};
  b.ComputeFromData(3, tri);
  EXPECT_TRUE(Near(b.GetCenter(), GePoint3{1, 1, 0}));
  EXPECT_FLOAT_EQ(b.GetRadius(), std::sqrt(2.0f));
  // Box centre, not the mean: a cluster at one end does not pull it.
  const GePoint3 skew[] = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {10, 0, 0}};
  b.ComputeFromData(4, skew);
  EXPECT_TRUE(Near(b.GetCenter(), GePoint3{5, 0, 0}));
  EXPECT_FLOAT_EQ(b.GetRadius(), 5.0f);
}

TEST(NiBoundSphereTest, MergeCases) {
  struct Case {
    NiBoundSphere a, b, expected;
  };
  // When neither sphere holds the other, the result spans both along the line through their
  // centres: radius 1 at x = 0 and at x = 4 covers -1 to 5, so centre 2 and radius 3. A sphere of
  // radius 0 counts as a point: -1 to 3 gives centre 1 and radius 2.
  const Case cases[] = {
      {{{0.5f, 0, 0}, 1}, {{0, 0, 0}, 2}, {{0, 0, 0}, 2}},   // other encloses this: copied
      {{{0, 0, 0}, 2}, {{0.5f, 0, 0}, 1}, {{0, 0, 0}, 2}},   // this encloses other: unchanged
      {{{0, 0, 0}, 1}, {{4, 0, 0}, 1}, {{2, 0, 0}, 3}},      // apart: centred between
      {{{1, 1, 1}, 1}, {{1, 1, 1}, 3}, {{1, 1, 1}, 3}},      // same centre: the larger
      {{{1, 1, 1}, 3}, {{1, 1, 1}, 1}, {{1, 1, 1}, 3}},
      {{{0, 0, 0}, 1}, {{0, 3, 0}, 0}, {{0, 1, 0}, 2}},      // empty is not special here
  };
  for (const Case& c : cases) {
    NiBoundSphere m = c.a;
    m.Merge(c.b);
    EXPECT_TRUE(Near(m.GetCenter(), c.expected.GetCenter())) << c.expected.GetRadius();
    EXPECT_FLOAT_EQ(m.GetRadius(), c.expected.GetRadius());
  }
}

TEST_F(SceneTest, BoundTransformEqualityAndText) {
  GeMatrix3 r;
  r.MakeZRotation(NI_HALF_PI);
  NiBoundSphere moved;
  // Turn, scale, then move: (1, 0, 0) becomes (0, -1, 0), then (0, -3, 0), then (10, -3, 0). The
  // radius takes the scale alone, 2 x 3 = 6.
  moved.Transform(NiBoundSphere({1, 0, 0}, 2), MakeTransform(r, {10, 0, 0}, 3));
  EXPECT_TRUE(Near(moved.GetCenter(), GePoint3{10, -3, 0}));
  EXPECT_FLOAT_EQ(moved.GetRadius(), 6.0f);
  EXPECT_NE(NiBoundSphere({0, 0, 0}, 1), NiBoundSphere({0, 0, 1e-7f}, 1));
  char* text = NiBoundSphere({1, 2, 3}, 4).GetViewerString("m_kBound");
  EXPECT_STREQ(text, "m_kBound = (1, 2, 3) , 4");
  NiMemFree(text);
}
