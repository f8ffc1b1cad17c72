#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "scenegraph/animation/NiAnimationKey.h"
#include "scenegraph/core/scene/NiMath.h"
#include "tests/scenegraph/animation/AnimationTestSupport.h"

namespace {

using animtest::AxisAngle;
using animtest::FloatKeys;
using animtest::FreeKeys;
using animtest::MakeKeys;
using animtest::Near;
using animtest::SameRotation;
using C = AnimKey;

class AnimationKeyTest : public animtest::AnimationTest {};

constexpr float kPi = 3.14159265f;
const float kNaN = std::numeric_limits<float>::quiet_NaN();

// ---- the table ----

TEST_F(AnimationKeyTest, ExactlyTheTwentyOneKindsHaveRowsStridedByTheirRecords) {
  struct Kind {
    C::KeyContent content;
    C::KeyType type;
    size_t size;
  } kinds[] = {
      {C::FLOATCONTENT, C::NOKEY, sizeof(FloatKey)},         {C::FLOATCONTENT, C::LINKEY, sizeof(LinearFloatKey)},
      {C::FLOATCONTENT, C::BEZKEY, sizeof(BezierFloatKey)},  {C::FLOATCONTENT, C::TCBKEY, sizeof(TcbFloatKey)},
      {C::FLOATCONTENT, C::HOLDKEY, sizeof(HoldFloatKey)},   {C::POINT3CONTENT, C::NOKEY, sizeof(Point3Key)},
      {C::POINT3CONTENT, C::LINKEY, sizeof(LinearPoint3Key)}, {C::POINT3CONTENT, C::BEZKEY, sizeof(BezierPoint3Key)},
      {C::POINT3CONTENT, C::TCBKEY, sizeof(TcbPoint3Key)},   {C::POINT3CONTENT, C::HOLDKEY, sizeof(HoldPoint3Key)},
      {C::QUATCONTENT, C::NOKEY, sizeof(QuatKey)},           {C::QUATCONTENT, C::LINKEY, sizeof(LinearQuatKey)},
      {C::QUATCONTENT, C::BEZKEY, sizeof(BezierQuatKey)},    {C::QUATCONTENT, C::TCBKEY, sizeof(TcbQuatKey)},
      {C::QUATCONTENT, C::AXESKEY, sizeof(AxesQuatKey)},     {C::QUATCONTENT, C::HOLDKEY, sizeof(HoldQuatKey)},
      {C::COLORCONTENT, C::NOKEY, sizeof(ColorKey)},         {C::COLORCONTENT, C::LINKEY, sizeof(LinearColorKey)},
      {C::COLORCONTENT, C::HOLDKEY, sizeof(HoldColorKey)},   {C::BOOLCONTENT, C::NOKEY, sizeof(BoolKey)},
      {C::BOOLCONTENT, C::HOLDKEY, sizeof(HoldBoolKey)},
  };
  uint32_t rows = 0;
  for (uint32_t content = 0; content < 8; ++content) {
    for (uint32_t type = 0; type < 8; ++type) {
      const auto c = C::KeyContent(content);
      const auto t = C::KeyType(type);
      const Kind* kind = nullptr;
      for (const Kind& k : kinds) {
        if (k.content == c && k.type == t) kind = &k;
      }
      const NiKeyKind& row = NiKeyKindTable::Get(c, t);
      SCOPED_TRACE(std::to_string(content) + "," + std::to_string(type));
      EXPECT_EQ(NiKeyKindTable::IsKind(c, t), kind != nullptr);
      if (!kind) {
        EXPECT_EQ(row.LoadKeys, nullptr);
        EXPECT_EQ(row.InterpolateKeys, nullptr);
        EXPECT_EQ(row.KeySize, 0);
        continue;
      }
      ++rows;
      EXPECT_EQ(row.KeySize, kind->size);
      EXPECT_NE(row.LoadKeys, nullptr);
      EXPECT_NE(row.SaveKeys, nullptr);
      EXPECT_NE(row.CopyKey, nullptr);
      EXPECT_NE(row.CreateKeyArray, nullptr);
      EXPECT_NE(row.DeleteKeyArray, nullptr);
      EXPECT_NE(row.InterpolateKeys, nullptr);
      EXPECT_NE(row.KeysEqual, nullptr);
      EXPECT_EQ(row.InsertKey != nullptr, t != C::NOKEY);
      EXPECT_EQ(row.ComputeDerived != nullptr, c != C::COLORCONTENT);
      const bool path = c == C::POINT3CONTENT || (c == C::BOOLCONTENT && t == C::NOKEY);
      EXPECT_EQ(row.FirstDerivative != nullptr, path);
      EXPECT_EQ(row.MaxCurvature != nullptr, path);
      // NOKEY kinds make no arrays; the others make zero-filled ones.
      AnimKey* keys = row.CreateKeyArray(2);
      EXPECT_EQ(keys == nullptr, t == C::NOKEY);
      if (keys) {
        const auto* bytes = reinterpret_cast<const unsigned char*>(keys);
        size_t nonzero = 0;
        for (size_t i = 0; i < 2 * kind->size; ++i) nonzero += bytes[i] != 0;
        EXPECT_EQ(nonzero, 0u);
        row.DeleteKeyArray(keys);
      }
    }
  }
  EXPECT_EQ(rows, 21u);
  EXPECT_EQ(NiKeyKindTable::Get(C::KeyContent(0xFFFFFFFFu), C::LINKEY).KeySize, 0);
  EXPECT_EQ(NiKeyKindTable::Get(C::FLOATCONTENT, C::KeyType(0x80000001u)).InterpolateKeys, nullptr);
  // Each kind registers once: a second registration changes nothing.
  const auto before = NiKeyKindTable::Get(C::FLOATCONTENT, C::LINKEY).InterpolateKeys;
  EXPECT_FALSE(NiKeyKindTable::RegisterKeyKind(C::FLOATCONTENT, C::LINKEY, NiKeyKind{}));
  EXPECT_FALSE(NiKeyKindTable::RegisterKeyKind(C::COLORCONTENT, C::BEZKEY, NiKeyKind{}));
  EXPECT_EQ(NiKeyKindTable::Get(C::FLOATCONTENT, C::LINKEY).InterpolateKeys, before);
  EXPECT_FALSE(NiKeyKindTable::IsKind(C::COLORCONTENT, C::BEZKEY));
  EXPECT_EQ(NiKeyKindTable::Get(C::FLOATCONTENT, C::TCBKEY).CreateKeyArray(0), nullptr);
  // An array whose bytes would pass 32 bits is refused like a failed allocation.
  EXPECT_EQ(NiKeyKindTable::Get(C::POINT3CONTENT, C::TCBKEY).CreateKeyArray(0x7FFFFFFFu), nullptr);
}

// ---- evaluation ----

using animtest::KindSample;
using animtest::SampleArray;

const KindSample kInterpolating[] = {
    {"float lin", C::FLOATCONTENT, C::LINKEY},  {"float bez", C::FLOATCONTENT, C::BEZKEY},
    {"float tcb", C::FLOATCONTENT, C::TCBKEY},  {"float hold", C::FLOATCONTENT, C::HOLDKEY},
    {"pos lin", C::POINT3CONTENT, C::LINKEY},   {"pos bez", C::POINT3CONTENT, C::BEZKEY},
    {"pos tcb", C::POINT3CONTENT, C::TCBKEY},   {"pos hold", C::POINT3CONTENT, C::HOLDKEY},
    {"rot lin", C::QUATCONTENT, C::LINKEY},     {"rot bez", C::QUATCONTENT, C::BEZKEY},
    {"rot tcb", C::QUATCONTENT, C::TCBKEY},     {"rot hold", C::QUATCONTENT, C::HOLDKEY},
    {"color lin", C::COLORCONTENT, C::LINKEY},  {"color hold", C::COLORCONTENT, C::HOLDKEY},
    {"bool hold", C::BOOLCONTENT, C::HOLDKEY},
};

// The array's value at t (search resumed from `last`) equals key i's own value.
::testing::AssertionResult ValueIsKey(const KindSample& s, AnimKey* keys, uint32_t n, float t, uint32_t& last,
                                      uint32_t i) {
  const uint8_t stride = NiKeyKindTable::KeySize(s.content, s.type);
  const AnimKey* k = NiKeyAt(keys, i, stride);
  bool same = false;
  switch (s.content) {
    case C::FLOATCONTENT:
      same = Near(EvaluateKeys(t, static_cast<FloatKey*>(keys), s.type, n, last, stride),
                  static_cast<const FloatKey*>(k)->m_fValue);
      break;
    case C::POINT3CONTENT:
      same = Near(EvaluateKeys(t, static_cast<Point3Key*>(keys), s.type, n, last, stride),
                  static_cast<const Point3Key*>(k)->m_kValue);
      break;
    case C::QUATCONTENT:
      same = SameRotation(EvaluateKeys(t, static_cast<QuatKey*>(keys), s.type, n, last, stride),
                          static_cast<const QuatKey*>(k)->m_kQuat, 2e-3f);
      break;
    case C::COLORCONTENT:
      same = Near(EvaluateKeys(t, static_cast<ColorKey*>(keys), s.type, n, last, stride),
                  static_cast<const ColorKey*>(k)->m_kValue);
      break;
    default:
      same = EvaluateKeys(t, static_cast<BoolKey*>(keys), s.type, n, last, stride) ==
             static_cast<const BoolKey*>(k)->m_bValue;
      break;
  }
  if (same) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << s.name << " at t=" << t << " is not key " << i;
}

TEST_F(AnimationKeyTest, OneKeyAnswersEveryTimeAndEndsHoldOutsideTheKeys) {
  for (const KindSample& s : kInterpolating) {
    AnimKey* one = SampleArray(s, {2.0f});
    for (float t : {-100.0f, 0.0f, 2.0f, 7.5f, kNaN}) {
      uint32_t last = 5;  // a stale index from elsewhere
      EXPECT_TRUE(ValueIsKey(s, one, 1, t, last, 0));
    }
    FreeKeys(s.content, s.type, one);
    // Three keys: before, at and after the ends, and times that are no numbers.
    AnimKey* three = SampleArray(s, {1.0f, 2.0f, 4.0f});
    uint32_t last = 0;
    EXPECT_TRUE(ValueIsKey(s, three, 3, -1.0f, last, 0));
    EXPECT_TRUE(ValueIsKey(s, three, 3, 1.0f, last, 0));
    EXPECT_TRUE(ValueIsKey(s, three, 3, 4.0f, last, 2));
    EXPECT_TRUE(ValueIsKey(s, three, 3, 1e30f, last, 2));
    EXPECT_LT(last, 3u);
    EXPECT_TRUE(ValueIsKey(s, three, 3, kNaN, last, 0));
    FreeKeys(s.content, s.type, three);
  }
}

TEST_F(AnimationKeyTest, AKeysOwnTimeGivesItsValueForwardsAndBackwards) {
  const std::vector<float> times = {0.0f, 0.5f, 1.25f, 2.0f, 3.5f};
  for (const KindSample& s : kInterpolating) {
    AnimKey* keys = SampleArray(s, times);
    uint32_t last = 0;
    for (uint32_t i = 0; i < times.size(); ++i) EXPECT_TRUE(ValueIsKey(s, keys, 5, times[i], last, i));
    // Going back in time restarts the search and still finds the right segment.
    for (uint32_t i = uint32_t(times.size()); i-- > 0;) EXPECT_TRUE(ValueIsKey(s, keys, 5, times[i], last, i));
    FreeKeys(s.content, s.type, keys);
  }
}

TEST_F(AnimationKeyTest, TheSearchResumesAndRestartsWhenTimeGoesBack) {
  // f(t) = t * t sampled at 0..9, straight between the samples.
  auto* keys = MakeKeys<LinearFloatKey>(C::FLOATCONTENT, C::LINKEY, 10);
  for (int i = 0; i < 10; ++i) {
    keys[i].m_fTime = float(i);
    keys[i].m_fValue = float(i * i);
  }
  const uint8_t stride = sizeof(LinearFloatKey);
  struct Step {
    float t;
    float value;
    uint32_t last;
  } steps[] = {
      {0.5f, 0.5f, 0}, {3.5f, 12.5f, 3}, {3.75f, 14.25f, 3}, {8.5f, 72.5f, 8}, {1.5f, 2.5f, 1}, {1.5f, 2.5f, 1},
      {6.0f, 36.0f, 5}, {0.0f, 0.0f, 0},
  };
  uint32_t last = 0;
  for (const Step& s : steps) {
    EXPECT_FLOAT_EQ(EvaluateKeys(s.t, keys, C::LINKEY, 10, last, stride), s.value) << s.t;
    EXPECT_EQ(last, s.last) << s.t;
  }
  // An index left from a longer array starts over.
  last = 400;
  EXPECT_FLOAT_EQ(EvaluateKeys(2.5f, keys, C::LINKEY, 10, last, stride), 6.5f);
  FreeKeys(C::FLOATCONTENT, C::LINKEY, keys);
}

TEST_F(AnimationKeyTest, ClampedEvaluationGivesDefaultsWithoutKeysAndEndValuesOutside) {
  EXPECT_EQ(EvaluateKeysClamped(1.0f, static_cast<FloatKey*>(nullptr), C::LINKEY, 0, 8), 0.0f);
  EXPECT_TRUE(Near(EvaluateKeysClamped(1.0f, static_cast<Point3Key*>(nullptr), C::BEZKEY, 0, 64), GePoint3{}));
  const NiQuat q = EvaluateKeysClamped(1.0f, static_cast<QuatKey*>(nullptr), C::TCBKEY, 0, 64);
  EXPECT_EQ(q, NiQuat(1, 0, 0, 0));
  EXPECT_TRUE(Near(EvaluateKeysClamped(1.0f, static_cast<ColorKey*>(nullptr), C::LINKEY, 0, 20), GeColor{0, 0, 0, 1}));
  EXPECT_FALSE(EvaluateKeysClamped(1.0f, static_cast<BoolKey*>(nullptr), C::HOLDKEY, 0, 8));
  // A Bezier curve whose tangents run away: outside the keys only the end values count.
  auto* keys = FloatKeys<BezierFloatKey>(C::BEZKEY, {{1, 10}, {2, 20}});
  keys[0].m_fOutTan = 100;
  keys[1].m_fInTan = -100;
  for (auto [t, v] : {std::pair{0.0f, 10.0f}, {0.999f, 10.0f}, {2.0f, 20.0f}, {50.0f, 20.0f}}) {
    EXPECT_FLOAT_EQ(EvaluateKeysClamped(t, keys, C::BEZKEY, 2, sizeof(BezierFloatKey)), v) << t;
  }
  FreeKeys(C::FLOATCONTENT, C::BEZKEY, keys);
}

TEST_F(AnimationKeyTest, StepKeysHoldTheEarlierValueUpToButNotAtTheLaterKey) {
  auto* f = FloatKeys<HoldFloatKey>(C::HOLDKEY, {{0, 1}, {1, 2}, {2, 3}});
  auto* b = MakeKeys<HoldBoolKey>(C::BOOLCONTENT, C::HOLDKEY, 3);
  auto* q = MakeKeys<HoldQuatKey>(C::QUATCONTENT, C::HOLDKEY, 3);
  for (int i = 0; i < 3; ++i) {
    b[i].m_fTime = q[i].m_fTime = float(i);
    b[i].m_bValue = i == 1;
    q[i].m_kQuat = AxisAngle(0.5f * float(i), 1, 0, 0);
  }
  struct Case {
    float t;
    float value;
    bool flag;
    int key;
  } cases[] = {{0.0f, 1, false, 0}, {0.5f, 1, false, 0}, {0.99999f, 1, false, 0}, {1.0f, 2, true, 1},
               {1.5f, 2, true, 1},  {1.99999f, 2, true, 1}, {2.0f, 3, false, 2}};
  for (const Case& c : cases) {
    uint32_t lf = 0, lb = 0, lq = 0;
    EXPECT_EQ(EvaluateKeys(c.t, f, C::HOLDKEY, 3, lf, sizeof(HoldFloatKey)), c.value) << c.t;
    EXPECT_EQ(EvaluateKeys(c.t, b, C::HOLDKEY, 3, lb, sizeof(HoldBoolKey)), c.flag) << c.t;
    EXPECT_EQ(EvaluateKeys(c.t, q, C::HOLDKEY, 3, lq, sizeof(HoldQuatKey)), q[c.key].m_kQuat) << c.t;
  }
  FreeKeys(C::FLOATCONTENT, C::HOLDKEY, f);
  FreeKeys(C::BOOLCONTENT, C::HOLDKEY, b);
  FreeKeys(C::QUATCONTENT, C::HOLDKEY, q);
}

TEST_F(AnimationKeyTest, KeyTimesOutOfOrderOrEqualGiveValuesOfTheArray) {
  // Values 1..4 at times that go back, repeat and stand still: every answer is a finite
  // value between the smallest and largest key value, whatever the times asked.
  const std::vector<std::vector<float>> timeSets = {
      {3, 1, 2, 0}, {1, 1, 1, 1}, {0, 2, 2, 1}, {5, 0, 0, 5}, {0, kNaN, 1, 2}, {2, 1, 0, -1},
  };
  for (const auto& times : timeSets) {
    for (C::KeyType type : {C::LINKEY, C::BEZKEY, C::TCBKEY, C::HOLDKEY}) {
      const NiKeyKind& kind = NiKeyKindTable::Get(C::FLOATCONTENT, type);
      AnimKey* keys = kind.CreateKeyArray(4);
      for (uint32_t i = 0; i < 4; ++i) {
        NiKeyAt(keys, i, kind.KeySize)->m_fTime = times[i];
        static_cast<FloatKey*>(NiKeyAt(keys, i, kind.KeySize))->m_fValue = float(i + 1);
      }
      kind.ComputeDerived(keys, 4, kind.KeySize);
      uint32_t last = 0;
      for (float t : {-1.0f, 0.0f, 0.5f, 1.0f, 1.5f, 2.0f, 4.0f, 0.25f, 6.0f, kNaN}) {
        const float v = EvaluateKeys(t, static_cast<FloatKey*>(keys), type, 4, last, kind.KeySize);
        ASSERT_TRUE(std::isfinite(v)) << type << " " << t;
        ASSERT_LT(last, 4u);
        if (type != C::BEZKEY && type != C::TCBKEY) {
          EXPECT_GE(v, 1.0f);
          EXPECT_LE(v, 4.0f);
        }
      }
      kind.DeleteKeyArray(keys);
    }
  }
}

// ---- derived values ----

TEST_F(AnimationKeyTest, TcbFloatDerivativesFollowTheirNeighboursAndGaps) {
  // Values 0, 1, 5 at times 0, 1, 3; the middle key with tension .5, continuity .5, bias -.5.
  auto* keys = FloatKeys<TcbFloatKey>(C::TCBKEY, {{0, 0}, {1, 1}, {3, 5}});
  keys[1].m_fTension = 0.5f;
  keys[1].m_fContinuity = 0.5f;
  keys[1].m_fBias = -0.5f;
  NiKeyKindTable::Get(C::FLOATCONTENT, C::TCBKEY).ComputeDerived(keys, 3, sizeof(TcbFloatKey));
  // Ends: phantom neighbours mirrored through the key, both gaps 1.
  EXPECT_FLOAT_EQ(keys[0].m_fDS, 1.0f);
  EXPECT_FLOAT_EQ(keys[0].m_fDD, 1.0f);
  EXPECT_FLOAT_EQ(keys[2].m_fDS, 4.0f);
  EXPECT_FLOAT_EQ(keys[2].m_fDD, 4.0f);
  // Middle: in = 1, out = 4, gaps 1 and 2.
  // DS = (.5*.5*.5/2 * 1 + .5*1.5*1.5/2 * 4) * 2/3 = 1.5416667
  // DD = (.5*1.5*.5/2 * 1 + .5*.5*1.5/2 * 4) * 4/3 = 1.25
  EXPECT_NEAR(keys[1].m_fDS, 1.5416667f, 1e-6f);
  EXPECT_NEAR(keys[1].m_fDD, 1.25f, 1e-6f);
  // At t = .5: Hermite(.5, 0, 1, 1, 1.5416667) = .5 * (1 + .5 * ((3 - 3.5416667) + .5 * .5416667)).
  uint32_t last = 0;
  EXPECT_NEAR(EvaluateKeys(0.5f, keys, C::TCBKEY, 3, last, sizeof(TcbFloatKey)), 0.43229167f, 1e-6f);
  // Two keys at one time (a zero gap sum) weigh 1, never NaN.
  auto* flat = FloatKeys<TcbFloatKey>(C::TCBKEY, {{1, 0}, {1, 2}, {1, 3}});
  NiKeyKindTable::Get(C::FLOATCONTENT, C::TCBKEY).ComputeDerived(flat, 3, sizeof(TcbFloatKey));
  EXPECT_FLOAT_EQ(flat[1].m_fDS, 1.5f);
  EXPECT_FLOAT_EQ(flat[1].m_fDD, 1.5f);
  FreeKeys(C::FLOATCONTENT, C::TCBKEY, keys);
  FreeKeys(C::FLOATCONTENT, C::TCBKEY, flat);
}

TEST_F(AnimationKeyTest, PositionCubicsComeFromTheirTangents) {
  // Bezier from (0,0,0) leaving along x to (1,1,0) arriving along y: the control points of
  // the Bernstein form are (0,0,0), (1,0,0), (1,0,0), (1,1,0).
  auto* bez = MakeKeys<BezierPoint3Key>(C::POINT3CONTENT, C::BEZKEY, 2);
  bez[1].m_fTime = 1;
  bez[1].m_kValue = GePoint3{1, 1, 0};
  bez[0].m_kOutTan = GePoint3{3, 0, 0};
  bez[1].m_kInTan = GePoint3{0, 3, 0};
  NiKeyKindTable::Get(C::POINT3CONTENT, C::BEZKEY).ComputeDerived(bez, 2, sizeof(BezierPoint3Key));
  EXPECT_TRUE(Near(bez[0].m_kA, GePoint3{-3, 0, 0}));
  EXPECT_TRUE(Near(bez[0].m_kB, GePoint3{1, 1, 0}));
  for (float u : {0.0f, 0.25f, 0.5f, 0.8f, 1.0f}) {
    const float b = 3 * u * (1 - u) * (1 - u), c = 3 * u * u * (1 - u), d = u * u * u;
    uint32_t last = 0;
    EXPECT_TRUE(Near(EvaluateKeys(u, bez, C::BEZKEY, 2, last, sizeof(BezierPoint3Key)), GePoint3{b + c + d, d, 0}))
        << u;
  }
  // TCB positions follow the float TCB curve in every component.
  auto* floats = FloatKeys<TcbFloatKey>(C::TCBKEY, {{0, 0}, {1, 1}, {3, 5}});
  auto* points = MakeKeys<TcbPoint3Key>(C::POINT3CONTENT, C::TCBKEY, 3);
  for (int i = 0; i < 3; ++i) {
    points[i].m_fTime = floats[i].m_fTime;
    points[i].m_kValue = GePoint3{floats[i].m_fValue, -floats[i].m_fValue, 0};
    points[i].m_fBias = floats[i].m_fBias = 0.25f * float(i);
  }
  NiKeyKindTable::Get(C::FLOATCONTENT, C::TCBKEY).ComputeDerived(floats, 3, sizeof(TcbFloatKey));
  NiKeyKindTable::Get(C::POINT3CONTENT, C::TCBKEY).ComputeDerived(points, 3, sizeof(TcbPoint3Key));
  EXPECT_NEAR(points[0].m_kA.x, 3 - 2 * floats[0].m_fDD - floats[1].m_fDS, 1e-5f);
  uint32_t lf = 0, lp = 0;
  for (float t = 0.0f; t <= 3.0f; t += 0.125f) {
    const float f = EvaluateKeys(t, floats, C::TCBKEY, 3, lf, sizeof(TcbFloatKey));
    const GePoint3 p = EvaluateKeys(t, points, C::TCBKEY, 3, lp, sizeof(TcbPoint3Key));
    EXPECT_NEAR(p.x, f, 1e-5f) << t;
    EXPECT_NEAR(p.y, -f, 1e-5f) << t;
  }
  FreeKeys(C::POINT3CONTENT, C::BEZKEY, bez);
  FreeKeys(C::FLOATCONTENT, C::TCBKEY, floats);
  FreeKeys(C::POINT3CONTENT, C::TCBKEY, points);
}

TEST_F(AnimationKeyTest, RotationControlsAlignHemispheresAndClampW) {
  // Linear keys: the second lies on the other hemisphere and is flipped; the third follows
  // the flipped second; a w just above 1 becomes 1.
  auto* lin = MakeKeys<LinearQuatKey>(C::QUATCONTENT, C::LINKEY, 4);
  lin[0].m_kQuat = NiQuat(1.0000001f, 0, 0, 0);
  lin[1].m_kQuat = -AxisAngle(kPi / 2, 0, 0, 1);
  lin[2].m_kQuat = AxisAngle(kPi, 0, 0, 1);
  lin[3].m_kQuat = -AxisAngle(kPi * 1.5f, 0, 0, 1);
  for (int i = 0; i < 4; ++i) lin[i].m_fTime = float(i);
  NiKeyKindTable::Get(C::QUATCONTENT, C::LINKEY).ComputeDerived(lin, 4, sizeof(LinearQuatKey));
  EXPECT_EQ(lin[0].m_kQuat.m_fW, 1.0f);
  for (int i = 1; i < 4; ++i) EXPECT_GE(NiQuat::Dot(lin[i - 1].m_kQuat, lin[i].m_kQuat), 0.0f) << i;
  EXPECT_TRUE(SameRotation(lin[1].m_kQuat, AxisAngle(kPi / 2, 0, 0, 1)));
  EXPECT_GT(lin[1].m_kQuat.m_fW, 0.0f);
  // The short way: half way between 0 and 90 degrees is 45, not 225.
  uint32_t last = 0;
  EXPECT_TRUE(SameRotation(EvaluateKeys(0.5f, lin, C::LINKEY, 4, last, sizeof(LinearQuatKey)),
                           AxisAngle(kPi / 4, 0, 0, 1), 1e-3f));

  // Bezier intermediates of a turn of 90 degrees per key about z: inner keys keep their own
  // rotation; the first key's control turns back by a quarter of its step.
  auto* bez = MakeKeys<BezierQuatKey>(C::QUATCONTENT, C::BEZKEY, 3);
  for (int i = 0; i < 3; ++i) {
    bez[i].m_fTime = float(i);
    bez[i].m_kQuat = AxisAngle(kPi / 2 * float(i), 0, 0, 1);
  }
  NiKeyKindTable::Get(C::QUATCONTENT, C::BEZKEY).ComputeDerived(bez, 3, sizeof(BezierQuatKey));
  EXPECT_TRUE(SameRotation(bez[1].m_kIntermediate, bez[1].m_kQuat, 1e-5f));
  EXPECT_TRUE(SameRotation(bez[0].m_kIntermediate, AxisAngle(-kPi / 8, 0, 0, 1), 1e-5f));
  EXPECT_TRUE(SameRotation(bez[2].m_kIntermediate, AxisAngle(kPi + kPi / 8, 0, 0, 1), 1e-5f));

  // TCB controls over the same turn: an evenly spaced inner key with T = C = B = 0 keeps its
  // rotation; the first key's controls (alpha 0, beta 1) turn back by half its step.
  auto* tcb = MakeKeys<TcbQuatKey>(C::QUATCONTENT, C::TCBKEY, 3);
  for (int i = 0; i < 3; ++i) {
    tcb[i].m_fTime = float(i);
    tcb[i].m_kQuat = AxisAngle(kPi / 2 * float(i), 0, 0, 1);
  }
  NiKeyKindTable::Get(C::QUATCONTENT, C::TCBKEY).ComputeDerived(tcb, 3, sizeof(TcbQuatKey));
  EXPECT_TRUE(SameRotation(tcb[1].m_kA, tcb[1].m_kQuat, 1e-5f));
  EXPECT_TRUE(SameRotation(tcb[1].m_kB, tcb[1].m_kQuat, 1e-5f));
  EXPECT_TRUE(SameRotation(tcb[0].m_kA, AxisAngle(-kPi / 4, 0, 0, 1), 1e-5f));
  EXPECT_TRUE(SameRotation(tcb[0].m_kB, AxisAngle(-kPi / 4, 0, 0, 1), 1e-5f));
  // Tension 1 drops the tangent terms, and with them the spacing: the controls lie half a
  // step before and after the key.
  tcb[1].m_fTension = 1;
  tcb[2].m_fTime = 5;
  NiKeyKindTable::Get(C::QUATCONTENT, C::TCBKEY).ComputeDerived(tcb, 3, sizeof(TcbQuatKey));
  EXPECT_TRUE(SameRotation(tcb[1].m_kA, AxisAngle(kPi / 4, 0, 0, 1), 1e-5f));
  EXPECT_TRUE(SameRotation(tcb[1].m_kB, AxisAngle(3 * kPi / 4, 0, 0, 1), 1e-5f));
  FreeKeys(C::QUATCONTENT, C::LINKEY, lin);
  FreeKeys(C::QUATCONTENT, C::BEZKEY, bez);
  FreeKeys(C::QUATCONTENT, C::TCBKEY, tcb);
}

// ---- insertion ----

TEST_F(AnimationKeyTest, InsertingIntoABezierCurveKeepsItsShape) {
  auto* keys = FloatKeys<BezierFloatKey>(C::BEZKEY, {{0, 0}, {1, 2}, {3, -1}});
  keys[0].m_fOutTan = 4;
  keys[1].m_fInTan = -1;
  keys[1].m_fOutTan = 2.5f;
  keys[2].m_fInTan = 3;
  std::vector<float> before;
  for (float t = 0.0f; t <= 3.0f; t += 0.0625f) before.push_back(EvaluateKeysClamped(t, keys, C::BEZKEY, 3, sizeof(BezierFloatKey)));
  AnimKey* array = keys;
  uint32_t n = 3;
  const auto insert = NiKeyKindTable::Get(C::FLOATCONTENT, C::BEZKEY).InsertKey;
  ASSERT_TRUE(insert(0.37f, array, n));
  ASSERT_TRUE(insert(2.2f, array, n));
  ASSERT_EQ(n, 5u);
  auto* grown = static_cast<BezierFloatKey*>(array);
  EXPECT_EQ(grown[1].m_fTime, 0.37f);
  EXPECT_EQ(grown[2].m_fTime, 1.0f);
  EXPECT_EQ(grown[3].m_fTime, 2.2f);
  size_t i = 0;
  for (float t = 0.0f; t <= 3.0f; t += 0.0625f, ++i) {
    EXPECT_NEAR(EvaluateKeysClamped(t, grown, C::BEZKEY, n, sizeof(BezierFloatKey)), before[i], 2e-5f) << t;
  }
  // A time that has a key is refused and leaves the array alone.
  AnimKey* same = array;
  EXPECT_FALSE(insert(1.0f, array, n));
  EXPECT_FALSE(insert(0.37f, array, n));
  EXPECT_EQ(array, same);
  EXPECT_EQ(n, 5u);
  // Beyond the ends the new key takes the end value with flat tangents.
  ASSERT_TRUE(insert(4.0f, array, n));
  grown = static_cast<BezierFloatKey*>(array);
  EXPECT_EQ(grown[5].m_fValue, -1.0f);
  EXPECT_EQ(grown[5].m_fInTan, 0.0f);
  EXPECT_EQ(grown[5].m_fOutTan, 0.0f);
  FreeKeys(C::FLOATCONTENT, C::BEZKEY, array);

  // Positions: each component split, the cubic coefficients recomputed.
  auto* pos = MakeKeys<BezierPoint3Key>(C::POINT3CONTENT, C::BEZKEY, 2);
  pos[1].m_fTime = 2;
  pos[1].m_kValue = GePoint3{1, 1, 1};
  pos[0].m_kOutTan = GePoint3{3, 0, -2};
  pos[1].m_kInTan = GePoint3{0, 3, 1};
  NiKeyKindTable::Get(C::POINT3CONTENT, C::BEZKEY).ComputeDerived(pos, 2, sizeof(BezierPoint3Key));
  std::vector<GePoint3> curve;
  for (float t = 0.0f; t <= 2.0f; t += 0.125f) curve.push_back(EvaluateKeysClamped(t, pos, C::BEZKEY, 2, sizeof(BezierPoint3Key)));
  array = pos;
  n = 2;
  ASSERT_TRUE(NiKeyKindTable::Get(C::POINT3CONTENT, C::BEZKEY).InsertKey(0.7f, array, n));
  i = 0;
  for (float t = 0.0f; t <= 2.0f; t += 0.125f, ++i) {
    EXPECT_TRUE(Near(EvaluateKeysClamped(t, static_cast<Point3Key*>(array), C::BEZKEY, n, sizeof(BezierPoint3Key)),
                     curve[i], 2e-5f))
        << t;
  }
  FreeKeys(C::POINT3CONTENT, C::BEZKEY, array);
}

TEST_F(AnimationKeyTest, InsertedKeysTakeTheCurvesValueInEveryKind) {
  for (const KindSample& s : kInterpolating) {
    const NiKeyKind& kind = NiKeyKindTable::Get(s.content, s.type);
    AnimKey* keys = SampleArray(s, {0.0f, 1.0f, 2.0f});
    uint32_t n = 3;
    // The value at 0.75 before the insertion is the new key's own value after it.
    AnimKey* probe = SampleArray(s, {0.0f, 1.0f, 2.0f});
    ASSERT_TRUE(kind.InsertKey(0.75f, keys, n)) << s.name;
    ASSERT_EQ(n, 4u);
    AnimKey* added = NiKeyAt(keys, 1, kind.KeySize);
    EXPECT_EQ(added->m_fTime, 0.75f);
    uint32_t last = 0;
    switch (s.content) {
      case C::FLOATCONTENT:
        EXPECT_NEAR(static_cast<FloatKey*>(added)->m_fValue,
                    EvaluateKeys(0.75f, static_cast<FloatKey*>(probe), s.type, 3, last, kind.KeySize), 1e-5f)
            << s.name;
        break;
      case C::POINT3CONTENT:
        EXPECT_TRUE(Near(static_cast<Point3Key*>(added)->m_kValue,
                         EvaluateKeys(0.75f, static_cast<Point3Key*>(probe), s.type, 3, last, kind.KeySize)))
            << s.name;
        break;
      case C::QUATCONTENT:
        EXPECT_TRUE(SameRotation(static_cast<QuatKey*>(added)->m_kQuat,
                                 EvaluateKeys(0.75f, static_cast<QuatKey*>(probe), s.type, 3, last, kind.KeySize)))
            << s.name;
        break;
      case C::COLORCONTENT:
        EXPECT_TRUE(Near(static_cast<ColorKey*>(added)->m_kValue,
                         EvaluateKeys(0.75f, static_cast<ColorKey*>(probe), s.type, 3, last, kind.KeySize)))
            << s.name;
        break;
      default:
        EXPECT_EQ(static_cast<BoolKey*>(added)->m_bValue,
                  EvaluateKeys(0.75f, static_cast<BoolKey*>(probe), s.type, 3, last, kind.KeySize))
            << s.name;
        break;
    }
    // Into an empty array: one key with the content's default.
    AnimKey* empty = nullptr;
    uint32_t none = 0;
    ASSERT_TRUE(kind.InsertKey(3.0f, empty, none)) << s.name;
    EXPECT_EQ(none, 1u);
    EXPECT_EQ(empty->m_fTime, 3.0f);
    FreeKeys(s.content, s.type, empty);
    FreeKeys(s.content, s.type, keys);
    FreeKeys(s.content, s.type, probe);
  }
}

// ---- ranges and boundaries ----

TEST_F(AnimationKeyTest, CopyingARangeKeepsTheKeysInsideRetimed) {
  auto* keys = FloatKeys<LinearFloatKey>(C::LINKEY, {{0, 1}, {1, 2}, {1.5f, 3}, {2, 4}, {3, 5}});
  struct Case {
    float start, end;
    std::vector<float> times;
    std::vector<float> values;
  } cases[] = {
      {1, 2, {0, 0.5f, 1}, {2, 3, 4}},
      {-5, 0, {5}, {1}},
      {3, 3, {0}, {5}},
      {2.5f, 2.9f, {}, {}},
      {4, 1, {}, {}},
  };
  for (const Case& c : cases) {
    AnimKey* cut = reinterpret_cast<AnimKey*>(1);
    uint32_t count = 99;
    CopyKeysInRange(C::FLOATCONTENT, C::LINKEY, keys, 5, c.start, c.end, cut, count);
    ASSERT_EQ(count, c.times.size()) << c.start;
    EXPECT_EQ(cut == nullptr, c.times.empty());
    for (uint32_t i = 0; i < count; ++i) {
      EXPECT_EQ(static_cast<LinearFloatKey*>(cut)[i].m_fTime, c.times[i]);
      EXPECT_EQ(static_cast<LinearFloatKey*>(cut)[i].m_fValue, c.values[i]);
    }
    FreeKeys(C::FLOATCONTENT, C::LINKEY, cut);
  }
  FreeKeys(C::FLOATCONTENT, C::LINKEY, keys);
}

TEST_F(AnimationKeyTest, BoundaryKeysAreAddedOnlyWhereMissing) {
  struct Case {
    std::vector<std::pair<float, float>> keys;
    float start, end;
    std::vector<float> times;
  } cases[] = {
      {{{1, 5}}, 1, 3, {1}},                          // one key at start: nothing added
      {{{2, 5}}, 1, 3, {1, 2, 3}},                    // one key elsewhere: both ends
      {{{0, 0}, {1, 1}, {3, 3}}, 0.5f, 2, {0, 0.5f, 1, 2, 3}},
      {{{0, 0}, {2, 2}}, 0, 2, {0, 2}},               // already there
  };
  for (const Case& c : cases) {
    auto* keys = MakeKeys<LinearFloatKey>(C::FLOATCONTENT, C::LINKEY, uint32_t(c.keys.size()));
    for (size_t i = 0; i < c.keys.size(); ++i) {
      keys[i].m_fTime = c.keys[i].first;
      keys[i].m_fValue = c.keys[i].second;
    }
    AnimKey* array = keys;
    uint32_t n = uint32_t(c.keys.size());
    InsertBoundaryKeys(C::FLOATCONTENT, C::LINKEY, array, n, c.start, c.end);
    ASSERT_EQ(n, c.times.size()) << c.start;
    for (uint32_t i = 0; i < n; ++i) {
      const auto& k = static_cast<LinearFloatKey*>(array)[i];
      EXPECT_EQ(k.m_fTime, c.times[i]);
      // Values on the line of the original keys (clamped at the ends).
      if (c.keys.size() > 1) {
        EXPECT_FLOAT_EQ(k.m_fValue, std::clamp(k.m_fTime, 0.0f, 3.0f));
      }
    }
    FreeKeys(C::FLOATCONTENT, C::LINKEY, array);
  }
  // NOKEY kinds have no insertion: nothing happens.
  AnimKey* none = nullptr;
  uint32_t zero = 0;
  InsertBoundaryKeys(C::POINT3CONTENT, C::NOKEY, none, zero, 0, 1);
  EXPECT_EQ(none, nullptr);
  EXPECT_EQ(zero, 0u);
}

// ---- Euler rotations ----

// An Euler key whose axes hold linear angle keys (time, angle); an empty list leaves the
// axis without keys.
AnimKey* EulerKey(std::initializer_list<std::initializer_list<std::pair<float, float>>> axes) {
  AnimKey* keys = NiKeyKindTable::Get(C::QUATCONTENT, C::AXESKEY).CreateKeyArray(1);
  uint32_t counts[3] = {};
  C::KeyType types[3] = {};
  FloatKey* arrays[3] = {};
  int axis = 0;
  for (const auto& list : axes) {
    if (list.size() > 0) {
      arrays[axis] = FloatKeys<LinearFloatKey>(C::LINKEY, list);
      counts[axis] = uint32_t(list.size());
      types[axis] = C::LINKEY;
    }
    ++axis;
  }
  SetEulerAxes(*static_cast<AxesQuatKey*>(keys), counts, types, arrays);
  return keys;
}

// The rotation qZ * qY * qX.
NiQuat FromAngles(float x, float y, float z) {
  return AxisAngle(z, 0, 0, 1) * AxisAngle(y, 0, 1, 0) * AxisAngle(x, 1, 0, 0);
}

TEST_F(AnimationKeyTest, EulerRotationsComposeTheirAxesEachHoldingItsOwnRange) {
  AnimKey* keys = EulerKey({{{0, 0}, {1, kPi / 2}}, {}, {{0.5f, 0}, {2, 1.5f}}});
  auto* euler = static_cast<QuatKey*>(keys);
  struct Case {
    float t, x, y, z;
  } cases[] = {
      {0.0f, 0, 0, 0},                    // z holds its first value before 0.5
      {0.5f, kPi / 4, 0, 0},
      {1.0f, kPi / 2, 0, 0.5f},
      {1.75f, kPi / 2, 0, 1.25f},         // x holds its last value after 1
      {9.0f, kPi / 2, 0, 1.5f},
      {0.25f, kPi / 8, 0, 0},             // back in time
  };
  for (const Case& c : cases) {
    uint32_t unused = 0;
    // A one-key Euler array evaluates its axes (the one-key shortcut does not apply).
    const NiQuat q = EvaluateKeys(c.t, euler, C::AXESKEY, 1, unused, sizeof(AxesQuatKey));
    EXPECT_TRUE(SameRotation(q, FromAngles(c.x, c.y, c.z), 1e-5f)) << c.t;
  }
  // An Euler key without any axis keys is the identity.
  AnimKey* empty = EulerKey({{}, {}, {}});
  uint32_t unused = 0;
  EXPECT_EQ(EvaluateKeys(3.0f, static_cast<QuatKey*>(empty), C::AXESKEY, 1, unused, sizeof(AxesQuatKey)),
            NiQuat(1, 0, 0, 0));
  DeleteEulerKeys(keys, 1);
  DeleteEulerKeys(empty, 1);
}

TEST_F(AnimationKeyTest, EulerAxesAreCopiedCutExtendedAndReleased) {
  AnimKey* keys = EulerKey({{{0, 0}, {2, 2}}, {}, {{1, 0}, {3, 1}}});
  const NiKeyKind& kind = NiKeyKindTable::Get(C::QUATCONTENT, C::AXESKEY);
  // A copy owns axes of its own and compares equal.
  AnimKey* copy = kind.CreateKeyArray(1);
  kind.CopyKey(copy, keys);
  auto* a = static_cast<AxesQuatKey*>(keys);
  auto* b = static_cast<AxesQuatKey*>(copy);
  EXPECT_NE(a->m_apkKeys[0], b->m_apkKeys[0]);
  EXPECT_TRUE(kind.KeysEqual(*keys, *copy));
  b->m_apkKeys[2][1].m_fValue = 7;
  EXPECT_FALSE(kind.KeysEqual(*keys, *copy));
  DeleteEulerKeys(copy, 1);

  // A cut gives one Euler key whose axes hold their own cuts.
  AnimKey* cut = nullptr;
  uint32_t count = 0;
  CopyKeysInRange(C::QUATCONTENT, C::AXESKEY, keys, 1, 1.5f, 5.0f, cut, count);
  ASSERT_EQ(count, 1u);
  auto* c = static_cast<AxesQuatKey*>(cut);
  EXPECT_EQ(c->m_auiNumKeys[0], 1u);
  EXPECT_EQ(c->m_apkKeys[0][0].m_fTime, 0.5f);
  EXPECT_EQ(c->m_auiNumKeys[1], 0u);
  EXPECT_EQ(c->m_apkKeys[1], nullptr);
  EXPECT_EQ(c->m_auiNumKeys[2], 1u);
  EXPECT_EQ(c->m_aucKeySize[2], sizeof(LinearFloatKey));
  DeleteEulerKeys(cut, count);

  // Boundary keys go to every axis that has keys; the empty axis stays empty.
  uint32_t n = 1;
  InsertBoundaryKeys(C::QUATCONTENT, C::AXESKEY, keys, n, 0.5f, 2.5f);
  a = static_cast<AxesQuatKey*>(keys);
  EXPECT_EQ(a->m_auiNumKeys[0], 4u);
  EXPECT_EQ(a->m_auiNumKeys[1], 0u);
  EXPECT_EQ(a->m_auiNumKeys[2], 4u);
  EXPECT_EQ(a->m_apkKeys[2][0].m_fTime, 0.5f);
  EXPECT_EQ(a->m_apkKeys[2][0].m_fValue, 0.0f);
  // Inserting needs an axis with keys.
  EXPECT_TRUE(kind.InsertKey(1.25f, keys, n));
  AnimKey* bare = nullptr;
  uint32_t none = 0;
  EXPECT_FALSE(kind.InsertKey(1.0f, bare, none));
  EXPECT_EQ(none, 1u);
  DeleteEulerKeys(bare, none);

  // SetEulerAxes releases what the key held before (the sanitizer sees any leak), and a
  // NOKEY axis or an axis type that is no float kind stays empty.
  uint32_t counts[3] = {2, 3, 1};
  C::KeyType types[3] = {C::LINKEY, C::NOKEY, C::AXESKEY};
  FloatKey* arrays[3] = {FloatKeys<LinearFloatKey>(C::LINKEY, {{0, 1}, {1, 2}}),
                         FloatKeys<LinearFloatKey>(C::LINKEY, {{0, 1}, {1, 2}, {2, 3}}),
                         FloatKeys<LinearFloatKey>(C::LINKEY, {{0, 1}})};
  SetEulerAxes(*a, counts, types, arrays);
  EXPECT_EQ(a->m_auiNumKeys[0], 2u);
  EXPECT_EQ(a->m_auiNumKeys[1], 0u);
  EXPECT_EQ(a->m_apkKeys[1], nullptr);
  EXPECT_EQ(a->m_auiNumKeys[2], 0u);
  ReleaseEulerAxes(*a);
  EXPECT_EQ(a->m_apkKeys[0], nullptr);
  EXPECT_EQ(a->m_aeType[0], C::NOKEY);
  DeleteEulerKeys(keys, n);
}

// ---- path frames ----

TEST_F(AnimationKeyTest, CurvatureIsZeroWhereTheCurveIsStraightOrStill) {
  auto* lin = MakeKeys<LinearPoint3Key>(C::POINT3CONTENT, C::LINKEY, 3);
  for (int i = 0; i < 3; ++i) {
    lin[i].m_fTime = float(i);
    lin[i].m_kValue = GePoint3{float(i * i), float(i), 0};
  }
  EXPECT_EQ(NiKeyKindTable::Get(C::POINT3CONTENT, C::LINKEY).MaxCurvature(lin, 3), 0.0f);
  EXPECT_EQ(NiKeyKindTable::Get(C::POINT3CONTENT, C::HOLDKEY).MaxCurvature(lin, 3), 0.0f);
  EXPECT_EQ(NiKeyKindTable::Get(C::POINT3CONTENT, C::NOKEY).MaxCurvature(lin, 3), 0.0f);
  FreeKeys(C::POINT3CONTENT, C::LINKEY, lin);
  // A Bezier curve: one key, no key, a straight segment, a still segment, a bend.
  const auto curvature = NiKeyKindTable::Get(C::POINT3CONTENT, C::BEZKEY).MaxCurvature;
  auto* bez = MakeKeys<BezierPoint3Key>(C::POINT3CONTENT, C::BEZKEY, 2);
  bez[1].m_fTime = 1;
  EXPECT_EQ(curvature(bez, 1), 0.0f);
  EXPECT_EQ(curvature(bez, 0), 0.0f);
  EXPECT_EQ(curvature(bez, 2), 0.0f);  // both keys at the origin: no direction anywhere
  bez[1].m_kValue = GePoint3{3, 0, 0};
  bez[0].m_kOutTan = bez[1].m_kInTan = GePoint3{3, 0, 0};
  NiKeyKindTable::Get(C::POINT3CONTENT, C::BEZKEY).ComputeDerived(bez, 2, sizeof(BezierPoint3Key));
  EXPECT_EQ(curvature(bez, 2), 0.0f);
  bez[1].m_kInTan = GePoint3{0, 3, 0};
  bez[1].m_kValue = GePoint3{1, 1, 0};
  NiKeyKindTable::Get(C::POINT3CONTENT, C::BEZKEY).ComputeDerived(bez, 2, sizeof(BezierPoint3Key));
  // At u = 0.5: D1 = (0.75, 0.75, 0), D2 = (-3, 3, 0), ratio 4.5 / 1.125 = 4; u = 0 gives
  // D1 = (3,0,0), D2 = (-6,0,0) and 0. The largest sample is at least the middle one's.
  const float k = curvature(bez, 2);
  EXPECT_TRUE(std::isfinite(k));
  EXPECT_GE(k, 4.0f - 1e-4f);
  FreeKeys(C::POINT3CONTENT, C::BEZKEY, bez);
}

TEST_F(AnimationKeyTest, FrenetFramesFallBackWhenTheCurveDoesNotBend) {
  auto* lin = MakeKeys<LinearPoint3Key>(C::POINT3CONTENT, C::LINKEY, 2);
  lin[1].m_fTime = 1;
  struct Case {
    GePoint3 to;
    C::KeyType type;
    GePoint3 tangent, normal, binormal;
  } cases[] = {
      // Along x: normal (T.y, -T.x, 0).
      {{2, 0, 0}, C::LINKEY, {1, 0, 0}, {0, -1, 0}, {0, 0, -1}},
      // Along z: normal (0, -T.z, T.y).
      {{0, 0, 5}, C::LINKEY, {0, 0, 1}, {0, -1, 0}, {1, 0, 0}},
      // The step kind runs backwards.
      {{2, 0, 0}, C::HOLDKEY, {-1, 0, 0}, {0, 1, 0}, {0, 0, -1}},
      // No movement at all: everything 0.
      {{0, 0, 0}, C::LINKEY, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}},
      {{1, 1, 1}, C::NOKEY, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    lin[1].m_kValue = c.to;
    GePoint3 t, n, b;
    float k = -1;
    ComputeFrenetFrame(0.5f, &lin[0], &lin[1], c.type, t, n, b, k);
    EXPECT_TRUE(Near(t, c.tangent)) << c.to.x << c.to.z;
    EXPECT_TRUE(Near(n, c.normal)) << c.to.x << c.to.z;
    EXPECT_TRUE(Near(b, c.binormal)) << c.to.x << c.to.z;
    EXPECT_EQ(k, 0.0f);
  }
  FreeKeys(C::POINT3CONTENT, C::LINKEY, lin);

  // A bend: the normal is a unit vector at right angles to the tangent, towards the bend.
  auto* bez = MakeKeys<BezierPoint3Key>(C::POINT3CONTENT, C::BEZKEY, 2);
  bez[1].m_fTime = 1;
  bez[1].m_kValue = GePoint3{1, 1, 0};
  bez[0].m_kOutTan = GePoint3{3, 0, 0};
  bez[1].m_kInTan = GePoint3{0, 3, 0};
  NiKeyKindTable::Get(C::POINT3CONTENT, C::BEZKEY).ComputeDerived(bez, 2, sizeof(BezierPoint3Key));
  GePoint3 t, n, b;
  float k = 0;
  ComputeFrenetFrame(0.5f, &bez[0], &bez[1], C::BEZKEY, t, n, b, k);
  EXPECT_GT(k, 0.0f);
  EXPECT_NEAR(NiLength(n), 1.0f, 1e-5f);
  EXPECT_NEAR(NiDot(n, t), 0.0f, 1e-5f);
  EXPECT_GT(n.y, 0.0f);
  EXPECT_TRUE(Near(b, NiCross(t, n)));
  FreeKeys(C::POINT3CONTENT, C::BEZKEY, bez);
}

}  // namespace
