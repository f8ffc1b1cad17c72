#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "scenegraph/animation/NiBSplineInterpolator.h"
#include "scenegraph/core/object/NiCloningProcess.h"
#include "scenegraph/core/object/NiViewerStrings.h"
#include "tests/scenegraph/animation/AnimationTestSupport.h"
#include "tests/support/NifByteBuilder.h"

namespace bsplinetest {
namespace {

using animtest::Near;
using animtest::SameRotation;
using animtest::SaveObject;

class BSplineTest : public animtest::AnimationTest {};

bool LoadBytes(NiNifStream& s, const std::vector<uint8_t>& bytes) {
  return s.LoadFromBuffer(bytes.data(), uint32_t(bytes.size()));
}

std::vector<std::string> TextsOf(NiObject* object) {
  NiViewerTextArray strings;
  object->GetViewerStrings(&strings);
  std::vector<std::string> all;
  for (uint32_t i = 0; i < strings.GetSize(); ++i) all.emplace_back(strings.GetAt(i));
  return all;
}

bool HasText(const std::vector<std::string>& texts, const std::string& part) {
  for (const std::string& t : texts) {
    if (t.find(part) != std::string::npos) return true;
  }
  return false;
}

// Control point i of a one-number channel: 10 i + 1.
float PointValue(uint32_t i) { return 10.0f * float(i) + 1.0f; }

TEST_F(BSplineTest, WeightsFirstIndexAndValueAtAParameter) {
  struct Row {
    uint32_t n;
    float t;
    float w[4];
    int32_t first;
  };
  const float sixth = 1.0f / 6.0f;
  const Row rows[] = {
      {4, 0.0f, {1, 0, 0, 0}, 0},
      {4, 0.5f, {0.125f, 0.375f, 0.375f, 0.125f}, 0},
      {4, 1.0f, {0, 0, 0, 1}, 0},
      {7, 0.5f, {sixth, 4 * sixth, sixth, 0}, 2},
      {7, 1.0f, {0, 0, 0, 1}, 3},
      // Outside [0, 1]: clamped.
      {4, -0.5f, {1, 0, 0, 0}, 0},
      {7, 1.5f, {0, 0, 0, 1}, 3},
      // Too few points for a cubic: the first point holds.
      {3, 0.5f, {1, 0, 0, 0}, 0},
      {1, 0.9f, {1, 0, 0, 0}, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << "n " << r.n << " t " << r.t);
    NiPointer<NiBSplineBasisData> basis = new NiBSplineBasisData(r.n);
    int32_t first = -1;
    int32_t last = -1;
    const float* w = basis->ComputeWeights(r.t, first, last);
    EXPECT_EQ(first, r.first);
    float sum = 0.0f;
    for (int k = 0; k < 4; ++k) {
      EXPECT_TRUE(Near(w[k], r.w[k], 1e-6f)) << k << ": " << w[k];
      sum += w[k];
    }
    EXPECT_TRUE(Near(sum, 1.0f, 1e-6f));

    // The same weights on a float channel over [0, 2].
    NiPointer<NiBSplineData> data = new NiBSplineData;
    std::vector<float> points;
    for (uint32_t i = 0; i < r.n; ++i) points.push_back(PointValue(i));
    data->SetControlPoints(points);
    NiPointer<NiBSplineFloatInterpolator> spline =
        new NiBSplineFloatInterpolator(data, 0, new NiBSplineBasisData(r.n));
    spline->SetTimeRange(0.0f, 2.0f);
    float expected = 0.0f;
    for (int k = 0; k < 4; ++k) {
      if (r.w[k] != 0.0f) expected += r.w[k] * PointValue(uint32_t(r.first + k));
    }
    float value = 0.0f;
    EXPECT_TRUE(spline->FloatAt(2.0f * r.t, nullptr, value));
    EXPECT_TRUE(Near(value, expected, 1e-4f)) << value << " vs " << expected;
  }
}

TEST_F(BSplineTest, CompactNumbersAreOffsetPlusHalfRangeTimesTheirFraction) {
  struct Row {
    int16_t s;
    float value;
  };
  for (const Row& r : {Row{32767, 3.0f}, Row{-32767, -1.0f}, Row{0, 1.0f}}) {
    SCOPED_TRACE(r.s);
    NiPointer<NiBSplineData> data = new NiBSplineData;
    // A float channel first, so that the compact handle 0 names the compact array.
    data->SetControlPoints({5, 5, 5, 5});
    data->SetCompactControlPoints({r.s, r.s, r.s, r.s});
    NiPointer<NiBSplineCompFloatInterpolator> spline =
        new NiBSplineCompFloatInterpolator(data, 0, new NiBSplineBasisData(4));
    spline->SetCompactRange(1.0f, 2.0f);
    spline->SetTimeRange(0.0f, 1.0f);
    float value = 0.0f;
    EXPECT_TRUE(spline->FloatAt(0.3f, nullptr, value));
    EXPECT_TRUE(Near(value, r.value, 1e-5f)) << value;
    EXPECT_TRUE(spline->UsesCompactControlPoints());
    EXPECT_EQ(spline->ChannelControlPointBytes(0), 4u * 1u * 2u);
  }
}

TEST_F(BSplineTest, ChannelsWithoutPointsKeepThePose) {
  NiPointer<NiBSplineData> data = new NiBSplineData;
  // Four rotations about z, w x y z each.
  std::vector<float> rotations;
  for (int i = 0; i < 4; ++i) {
    const NiQuat q = animtest::AxisAngle(0.3f * float(i), 0, 0, 1);
    rotations.insert(rotations.end(), {q.m_fW, q.m_fX, q.m_fY, q.m_fZ});
  }
  data->SetControlPoints(rotations);
  NiPointer<NiBSplineTransformInterpolator> spline = new NiBSplineTransformInterpolator(
      data, NiBSplineInterpolator::INVALID_HANDLE, 0, NiBSplineInterpolator::INVALID_HANDLE, new NiBSplineBasisData(4));
  spline->SetPoseValue(NiQuatTransform(GePoint3{1, 2, 3}, NiQuat(1, 0, 0, 0), 2.0f));
  spline->SetTimeRange(0.0f, 1.0f);
  NiQuatTransform value;
  ASSERT_TRUE(spline->TransformAt(0.5f, nullptr, value));
  EXPECT_TRUE(Near(value.m_kTranslate, GePoint3{1, 2, 3}));
  EXPECT_EQ(value.m_fScale, 2.0f);
  // Symmetric weights: the middle of 0 and 0.9 radians.
  EXPECT_TRUE(SameRotation(value.m_kRotate, animtest::AxisAngle(0.45f, 0, 0, 1), 1e-3f));
  EXPECT_TRUE(spline->IsChannelPosed(NiBSplineTransformInterpolator::POSITION));
  EXPECT_FALSE(spline->IsChannelPosed(NiBSplineTransformInterpolator::ROTATION));
  EXPECT_TRUE(spline->IsChannelPosed(NiBSplineTransformInterpolator::SCALE));
  EXPECT_EQ(spline->ChannelControlPointCount(NiBSplineTransformInterpolator::ROTATION), 4u);
  EXPECT_EQ(spline->ChannelControlPointCount(NiBSplineTransformInterpolator::SCALE), 0u);
  EXPECT_EQ(spline->ChannelDimension(1), 4u);
  EXPECT_EQ(spline->ChannelDimension(3), 0u);
  EXPECT_EQ(spline->ChannelDegree(2), 3u);
  EXPECT_EQ(spline->ChannelDegree(3), 0u);
  EXPECT_EQ(spline->ControlPointHandle(7), NiBSplineInterpolator::INVALID_HANDLE);

  // Nothing valid at all: false.
  NiPointer<NiBSplineTransformInterpolator> empty = new NiBSplineTransformInterpolator;
  EXPECT_FALSE(empty->TransformAt(0.0f, nullptr, value));
}

// One interpolator of every class over one data object and one basis.
std::vector<NiPointer<NiBSplineInterpolator>> EverySpline(NiBSplineData* data, NiBSplineBasisData* basis) {
  std::vector<NiPointer<NiBSplineInterpolator>> all;
  auto* transform = new NiBSplineTransformInterpolator(data, 0, 12, 28, basis);
  transform->SetPoseValue(NiQuatTransform(GePoint3{1, 2, 3}, NiQuat(1, 0, 0, 0), 1.0f));
  all.emplace_back(transform);
  all.emplace_back(new NiBSplinePoint3Interpolator(data, 0, basis));
  all.emplace_back(new NiBSplineFloatInterpolator(data, 28, basis));
  all.emplace_back(new NiBSplineColorInterpolator(data, 12, basis));
  auto* compTransform = new NiBSplineCompTransformInterpolator(data, 0, 12, NiBSplineInterpolator::INVALID_HANDLE, basis);
  compTransform->SetCompactRange(0, 0.0f, 4.0f);
  compTransform->SetCompactRange(1, 0.0f, 1.0f);
  all.emplace_back(compTransform);
  auto* compPoint = new NiBSplineCompPoint3Interpolator(data, 0, basis);
  compPoint->SetCompactRange(1.0f, 2.0f);
  all.emplace_back(compPoint);
  auto* compFloat = new NiBSplineCompFloatInterpolator(data, 28, basis);
  compFloat->SetCompactRange(-1.0f, 0.5f);
  all.emplace_back(compFloat);
  auto* compColor = new NiBSplineCompColorInterpolator(data, 12, basis);
  compColor->SetCompactRange(0.5f, 0.5f);
  all.emplace_back(compColor);
  for (auto& s : all) s->SetTimeRange(0.0f, 2.0f);
  return all;
}

NiPointer<NiBSplineData> SampleData() {
  NiPointer<NiBSplineData> data = new NiBSplineData;
  std::vector<float> floats;
  std::vector<int16_t> compact;
  for (int i = 0; i < 32; ++i) {
    floats.push_back(0.25f * float(i) - 1.0f);
    compact.push_back(int16_t(i * 1000 - 16000));
  }
  data->SetControlPoints(floats);
  data->SetCompactControlPoints(compact);
  return data;
}

TEST_F(BSplineTest, EveryClassSavesLoadsClonesAndComparesWhole) {
  NiPointer<NiBSplineData> data = SampleData();
  NiPointer<NiBSplineBasisData> basis = new NiBSplineBasisData(4);
  auto all = EverySpline(data, basis);

  NiNifStream out;
  for (auto& s : all) out.InsertObject(s);
  char* buffer = nullptr;
  uint32_t size = 0;
  ASSERT_TRUE(out.SaveToBuffer(buffer, size));
  std::vector<uint8_t> bytes(buffer, buffer + size);
  NiMemFree(buffer);
  NiNifStream in;
  ASSERT_TRUE(LoadBytes(in, bytes)) << in.GetLastErrorMessage();
  ASSERT_EQ(in.GetObjectCount(), all.size());
  for (size_t i = 0; i < all.size(); ++i) {
    SCOPED_TRACE(all[i]->GetClassInfo()->GetName());
    auto* loaded = NiDynamicCast<NiBSplineInterpolator>(in.GetObjectAt(uint32_t(i)));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetClassInfo(), all[i]->GetClassInfo());
    EXPECT_TRUE(all[i]->IsEqual(loaded));
    float begin = -1.0f;
    float end = -1.0f;
    loaded->KeyTimeSpan(begin, end);
    EXPECT_EQ(begin, 0.0f);
    EXPECT_EQ(end, 2.0f);
    // Loaded interpolators share one data object.
    EXPECT_EQ(loaded->GetData(), NiDynamicCast<NiBSplineInterpolator>(in.GetObjectAt(0))->GetData());
    EXPECT_EQ(loaded->CopyForSpan(0.0f, 1.0f).Get(), nullptr);
    EXPECT_TRUE(HasText(TextsOf(loaded), "m_fStartTime"));
    EXPECT_TRUE(HasText(TextsOf(loaded), all[i]->GetClassInfo()->GetName()));
  }
  // Values agree between source and loaded copy.
  for (size_t i = 0; i < all.size(); ++i) {
    auto* loaded = NiDynamicCast<NiBSplineInterpolator>(in.GetObjectAt(uint32_t(i)));
    if (all[i]->GivesTransform()) {
      NiQuatTransform a;
      NiQuatTransform b;
      ASSERT_TRUE(all[i]->TransformAt(0.7f, nullptr, a));
      ASSERT_TRUE(loaded->TransformAt(0.7f, nullptr, b));
      EXPECT_EQ(a, b);
    } else if (all[i]->GivesFloat()) {
      float a = 0.0f;
      float b = 1.0f;
      all[i]->FloatAt(0.7f, nullptr, a);
      loaded->FloatAt(0.7f, nullptr, b);
      EXPECT_EQ(a, b);
    }
  }
  EXPECT_TRUE(HasText(TextsOf(all[0]), "m_kTransCPHandle"));
  EXPECT_TRUE(HasText(TextsOf(all[0]), "m_kRotCPHandle"));
  EXPECT_TRUE(HasText(TextsOf(all[1]), "m_kPoint3CPHandle"));
  EXPECT_TRUE(HasText(TextsOf(all[2]), "m_fFloatValue"));
  EXPECT_TRUE(HasText(TextsOf(all[3]), "m_kColorACPHandle"));
  EXPECT_TRUE(HasText(TextsOf(data), "m_uiCompactControlPointCount"));

  // Clones share the points; clones made together share one copy of the basis.
  NiCloningProcess process;
  NiPointer<NiObject> a = all[0]->Clone(process);
  NiPointer<NiObject> b = all[5]->Clone(process);
  auto* ca = NiDynamicCast<NiBSplineInterpolator>(a);
  auto* cb = NiDynamicCast<NiBSplineInterpolator>(b);
  ASSERT_NE(ca, nullptr);
  ASSERT_NE(cb, nullptr);
  EXPECT_EQ(ca->GetData(), data.Get());
  EXPECT_NE(ca->GetBasisData(), basis.Get());
  EXPECT_EQ(ca->GetBasisData(), cb->GetBasisData());
  EXPECT_TRUE(all[0]->IsEqual(ca));
  EXPECT_TRUE(all[5]->IsEqual(cb));
  NiPointer<NiObject> again = all[0]->CloneDefault();
  EXPECT_NE(NiDynamicCast<NiBSplineInterpolator>(again)->GetBasisData(), ca->GetBasisData());
}

TEST_F(BSplineTest, NeverTimedSplinesSpanNothing) {
  NiPointer<NiBSplineFloatInterpolator> spline = new NiBSplineFloatInterpolator;
  float begin = -1.0f;
  float end = -1.0f;
  spline->KeyTimeSpan(begin, end);
  EXPECT_EQ(begin, 0.0f);
  EXPECT_EQ(end, 0.0f);
  EXPECT_EQ(spline->ControlPointHandle(0), NiBSplineInterpolator::INVALID_HANDLE);
  EXPECT_EQ(spline->ChannelControlPointCount(0), 0u);
  EXPECT_TRUE(spline->IsChannelPosed(0));
  // Without points the float classes still answer their pose.
  spline->SetPoseValue(4.0f);
  float value = 0.0f;
  EXPECT_TRUE(spline->FloatAt(1.0f, nullptr, value));
  EXPECT_EQ(value, 4.0f);
}

TEST_F(BSplineTest, HandlesPastTheDataLoadAsAbsentChannels) {
  NiPointer<NiBSplineData> data = new NiBSplineData;
  data->SetControlPoints(std::vector<float>(10, 1.0f));
  data->SetCompactControlPoints(std::vector<int16_t>(6, 100));
  NiPointer<NiBSplineBasisData> basis = new NiBSplineBasisData(4);
  struct Case {
    NiPointer<NiBSplineInterpolator> spline;
    uint16_t channel;
    bool kept;
  };
  // Four points of three numbers need 12 floats from the handle on.
  Case cases[] = {
      {new NiBSplinePoint3Interpolator(data, 0, basis), 0, false},
      {new NiBSplineFloatInterpolator(data, 6, basis), 0, true},
      {new NiBSplineFloatInterpolator(data, 7, basis), 0, false},
      {new NiBSplineFloatInterpolator(data, 0xFFFE, basis), 0, false},
      {new NiBSplineCompFloatInterpolator(data, 2, basis), 0, true},
      {new NiBSplineCompFloatInterpolator(data, 3, basis), 0, false},
      {new NiBSplineTransformInterpolator(data, 0xFFFF, 0xFFFF, 9, basis), 2, false},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.spline->GetClassInfo()->GetName() << " " << c.spline->ControlPointHandle(c.channel));
    const uint32_t before = c.spline->ControlPointHandle(c.channel);
    NiNifStream in;
    ASSERT_TRUE(LoadBytes(in, SaveObject(c.spline))) << in.GetLastErrorMessage();
    auto* loaded = NiDynamicCast<NiBSplineInterpolator>(in.GetObjectAt(0));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->ControlPointHandle(c.channel), c.kept ? before : NiBSplineInterpolator::INVALID_HANDLE);
    // Evaluating a source whose handle runs past the array reads nothing outside it.
    NiQuatTransform t;
    GePoint3 p;
    float f = 0.0f;
    c.spline->TransformAt(0.5f, nullptr, t);
    c.spline->Point3At(0.5f, nullptr, p);
    c.spline->FloatAt(0.5f, nullptr, f);
  }
}

TEST_F(BSplineTest, CountsPastTheBytesAndEveryTruncationAreRefused) {
  NiPointer<NiBSplineData> data = SampleData();
  NiPointer<NiBSplineBasisData> basis = new NiBSplineBasisData(4);
  auto all = EverySpline(data, basis);
  NiNifStream out;
  for (auto& s : all) out.InsertObject(s);
  char* buffer = nullptr;
  uint32_t size = 0;
  ASSERT_TRUE(out.SaveToBuffer(buffer, size));
  const std::vector<uint8_t> full(buffer, buffer + size);
  NiMemFree(buffer);
  for (size_t n = 0; n < full.size(); ++n) {
    std::vector<uint8_t> cut(full.begin(), full.begin() + long(n));
    NiNifStream s;
    ASSERT_FALSE(LoadBytes(s, cut)) << n;
  }

  // A data block claiming more numbers than the file holds.
  for (bool compact : {false, true}) {
    niftest::NifFileLayout f;
    f.types = {"NiBSplineData"};
    f.roots = {0};
    niftest::NifBlockWriter w(f);
    w.ObjectPart();
    if (compact) {
      w.U32(1).F32(1).U32(0x40000000).U16(1);
    } else {
      w.U32(0x40000000).F32(1).F32(2);
    }
    f.blocks.push_back({0, false, w.Bytes()});
    NiNifStream s;
    EXPECT_FALSE(LoadBytes(s, niftest::BuildNif(f))) << compact;
    EXPECT_EQ(s.GetObjectCount(), 0u);
  }
}

}  // namespace
}  // namespace bsplinetest
