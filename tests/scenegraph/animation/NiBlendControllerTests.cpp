// Blend interpolators, interpolator controllers, transform controllers and the conversion
// of old look-at, roll and path controllers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scenegraph/animation/NiBlendInterpolator.h"
#include "scenegraph/animation/NiInterpController.h"
#include "scenegraph/animation/NiKeyBasedInterpolators.h"
#include "scenegraph/animation/NiLegacyControllers.h"
#include "scenegraph/animation/NiLookAtInterpolator.h"
#include "scenegraph/animation/NiPathInterpolator.h"
#include "scenegraph/core/object/NiCloningProcess.h"
#include "scenegraph/core/object/NiViewerStrings.h"
#include "scenegraph/core/scene/NiNode.h"
#include "scenegraph/core/scene/NiSceneRegisterClasses.h"
#include "tests/scenegraph/animation/AnimationTestSupport.h"
#include "tests/support/NifByteBuilder.h"

using animtest::AnimationTest;
using animtest::FloatKeys;
using animtest::MakeKeys;
using animtest::Near;
using niftest::BuildNif;
using niftest::NifBlockWriter;
using niftest::NifFileLayout;
using niftest::Version;

namespace {

// With the scene classes, so that files can hold the nodes the controllers drive.
class BlendTest : public AnimationTest {
protected:
  // The base fixture is set up first and the scene classes registered on top of it. TearDown
  // undoes the two in the opposite order, so the scene classes never outlive the state they were
  // registered over.
  void SetUp() override {
    AnimationTest::SetUp();
    NiSceneRegisterClasses();
  }
  void TearDown() override {
    NiSceneUnregisterClasses();
    AnimationTest::TearDown();
  }
};

// Takes scale before rotation, the reverse of the NiQuatTransform constructor, so a lone point
// gives a pose with scale 1 and the default rotation.
NiQuatTransform Pose(GePoint3 t, float s = 1.0f, NiQuat r = NiQuat()) { return NiQuatTransform(t, r, s); }

// The truncation loops below start at a length of zero, so this also gets an empty vector. Such a
// load has to fail like any other cut file.
bool LoadBlendBytes(NiNifStream& s, const std::vector<uint8_t>& bytes) {
  return s.LoadFromBuffer(bytes.data(), uint32_t(bytes.size()));
}

// A transform interpolator moving from (0,0,0) at 0 to (1,0,0) at 1.
NiPointer<NiTransformInterpolator> StepClip() {
  // The key array is handed to the data by ReplacePositionKeys and is not freed here.
  Point3Key* keys = MakeKeys<Point3Key>(AnimKey::POINT3CONTENT, AnimKey::LINKEY, 2);
  keys[0].m_fTime = 0.0f;
  keys[0].m_kValue = GePoint3{0, 0, 0};
  keys[1].m_fTime = 1.0f;
  keys[1].m_kValue = GePoint3{1, 0, 0};
  NiPointer<NiTransformData> data = new NiTransformData;
  data->ReplacePositionKeys(keys, 2, AnimKey::LINKEY);
  NiPointer<NiTransformInterpolator> clip = new NiTransformInterpolator(data);
  // The translation of the pose is set to the invalid marker, so only the keys supply a position,
  // while scale 1 and the default rotation stay constant. At time 0.5 the clip gives (0.5, 0, 0).
  clip->SetPoseValue(Pose(GePoint3{NI_INVALID_FLOAT, NI_INVALID_FLOAT, NI_INVALID_FLOAT}, 1.0f, NiQuat()));
  return clip;
}

// Copies each text into a std::string, so the result stays usable after the viewer array is
// destroyed at the end of the function.
std::vector<std::string> BlendTexts(NiObject* object) {
  NiViewerTextArray strings;
  object->GetViewerStrings(&strings);
  std::vector<std::string> all;
  for (uint32_t i = 0; i < strings.GetSize(); ++i) all.emplace_back(strings.GetAt(i));
  return all;
}

// ---- normalisation ----

TEST_F(BlendTest, NormalizedWeightsFollowPrioritiesEasesThresholdAndHighestOnly) {
  // The three lists of a row run in parallel, one entry per item, and the entry's position is also
  // the slot that AddItem must return.
  struct Case {
    const char* what;
    std::vector<int8_t> priorities;
    std::vector<float> weights;
    std::vector<float> eases;
    float threshold;
    bool onlyHighest;
    std::vector<float> expected;
  };
  // The second row works out as follows: the top priority counts with its ease, 0.25 * (1 * 0.25)
  // = 0.0625, and the next one with the remainder, 0.75 * (1 * 1) = 0.75. Dividing by the sum
  // 0.8125 gives 0.076923 and 0.923077. In the fourth row one top item is fully eased in, so
  // nothing remains for the lower priority, and the two at the top share 1 + 0.5.
  const Case cases[] = {
      {"higher priority with full ease", {2, 1}, {1, 1}, {1, 1}, 0, false, {1, 0}},
      {"higher priority easing in", {2, 1}, {1, 1}, {0.25f, 1}, 0, false, {0.076923f, 0.923077f}},
      {"same pair through the general formula", {2, 1, 0}, {1, 1, 1}, {0.25f, 1, 1}, 0, false, {0.076923f, 0.923077f, 0}},
      {"two at the top, one below", {5, 5, 1}, {1, 1, 1}, {1, 0.5f, 1}, 0, false, {1 / 1.5f, 0.5f / 1.5f, 0}},
      {"threshold drops the weak one", {0, 0}, {0.2f, 0.8f}, {1, 1}, 0.3f, false, {0, 1}},
      {"threshold renormalises the rest", {0, 0, 0}, {0.1f, 0.45f, 0.45f}, {1, 1, 1}, 0.2f, false, {0, 0.5f, 0.5f}},
      {"highest only, tie to the first", {0, 0}, {1, 1}, {1, 1}, 0, true, {1, 0}},
      {"highest only, three items", {0, 0, 0}, {1, 3, 3}, {1, 1, 1}, 0, true, {0, 1, 0}},
      {"nothing weighs", {1, 0}, {1, 1}, {0, 0}, 0, false, {0, 0}},
      {"nothing weighs, highest only: the first", {1, 0}, {0, 0}, {1, 1}, 0, true, {1, 0}},
      {"nothing weighs of three, highest only", {1, 0, 0}, {0, 0, 0}, {1, 1, 1}, 0, true, {1, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Only two slots are allotted, so the rows with three items also pass through the growth of
    // the slot array.
    NiPointer<NiBlendFloatInterpolator> blend = new NiBlendFloatInterpolator(false, c.threshold, 2);
    blend->SetOnlyUseHighestWeight(c.onlyHighest);
    for (size_t i = 0; i < c.priorities.size(); ++i) {
      // AddItem takes weight, then priority, then ease, which is not the order of the fields in
      // Case.
      EXPECT_EQ(blend->AddItem(new NiFloatInterpolator(float(i)), c.weights[i], c.priorities[i], c.eases[i]), uint8_t(i));
    }
    blend->NormalizeWeights();
    for (size_t i = 0; i < c.expected.size(); ++i) EXPECT_TRUE(Near(blend->GetNormalizedWeight(uint8_t(i)), c.expected[i])) << i;
  }
}

TEST_F(BlendTest, ItemsComeAndGoWithPrioritiesSingleSlotAndGrowth) {
  // A manager-controlled blend evaluates its items at the times set through SetTime, not at the
  // time passed to the evaluating call.
  NiPointer<NiBlendFloatInterpolator> blend = new NiBlendFloatInterpolator(true, 0.0f, 2);
  NiPointer<NiInterpolator> a = new NiFloatInterpolator(1.0f);
  NiPointer<NiInterpolator> b = new NiFloatInterpolator(2.0f);
  EXPECT_EQ(blend->AddItem(a, 1, 3, 1), 0);
  EXPECT_EQ(blend->GetSingleIdx(), 0);
  EXPECT_EQ(blend->AddItem(b, 1, 7, 1), 1);
  // The single index is only valid while exactly one slot is occupied; a second item resets it.
  EXPECT_EQ(blend->GetSingleIdx(), NiBlendInterpolator::INVALID_INDEX);
  EXPECT_EQ(blend->GetHighPriority(), 7);
  EXPECT_EQ(blend->GetNextHighPriority(), 3);
  // The two times differ, so the check on the single time below can tell whether it was taken from
  // the remaining item (0.25) or from the removed one (0.5).
  blend->SetTime(0, 0.25f);
  blend->SetTime(1, 0.5f);
  // Removing the second makes the first single again, with its own time.
  EXPECT_EQ(blend->RemoveItem(1).Get(), b.Get());
  EXPECT_EQ(blend->GetSingleIdx(), 0);
  EXPECT_EQ(blend->GetSingleInterpolator(), a.Get());
  EXPECT_EQ(blend->GetSingleTime(), 0.25f);
  EXPECT_EQ(blend->GetHighPriority(), 3);
  // With one item left there is no second priority level, so the next-highest falls back to the
  // marker instead of keeping the old 3.
  EXPECT_EQ(blend->GetNextHighPriority(), NiBlendInterpolator::NO_PRIORITY);
  float value = 0;
  // Item a is constant, so 1.0 proves that the remaining item was evaluated and not b, which would
  // give 2.0.
  EXPECT_TRUE(blend->FloatAt(9.0f, nullptr, value));
  EXPECT_EQ(value, 1.0f);
  // A free slot is ignored.
  EXPECT_EQ(blend->RemoveItem(1).Get(), nullptr);
  // Index 200 lies beyond the slot array. It has to give null just like a free slot, and neither
  // call may lower the count.
  EXPECT_EQ(blend->RemoveItem(200).Get(), nullptr);
  EXPECT_EQ(blend->GetInterpCount(), 1);
  EXPECT_EQ(blend->RemoveItem(0).Get(), a.Get());
  EXPECT_EQ(blend->GetInterpCount(), 0);
  // An empty blend reports failure instead of handing out the value it gave last.
  EXPECT_FALSE(blend->FloatAt(1.0f, nullptr, value));

  // Growth stops at 255 slots: 255 stays "no slot".
  for (int i = 0; i < 255; ++i) ASSERT_EQ(blend->AddItem(a, 1, 0, 1), uint8_t(i));
  EXPECT_EQ(blend->GetArraySize(), 255);
  // The 256th item would need index 255, which is INVALID_INDEX itself. The add is refused and the
  // count below stays at 255.
  EXPECT_EQ(blend->AddItem(a, 1, 0, 1), NiBlendInterpolator::INVALID_INDEX);
  EXPECT_EQ(blend->GetInterpCount(), 255);

  NiPointer<NiBlendFloatInterpolator> fixed = new NiBlendFloatInterpolator(false, 0.0f, 1);
  // The growth step is static and so shared by all blends. It is saved here and put back below,
  // since a leftover zero would stop blends in later tests from growing.
  const uint8_t grow = NiBlendInterpolator::ms_ucArrayGrowBy;
  NiBlendInterpolator::ms_ucArrayGrowBy = 0;
  // EXPECT and not ASSERT: a failed ASSERT would leave the function before the growth step is
  // restored.
  EXPECT_EQ(fixed->AddItem(a, 1, 0, 1), 0);
  EXPECT_EQ(fixed->AddItem(b, 1, 0, 1), NiBlendInterpolator::INVALID_INDEX);
  NiBlendInterpolator::ms_ucArrayGrowBy = grow;
  // Highest only over no slots does nothing.
  NiPointer<NiBlendFloatInterpolator> empty = new NiBlendFloatInterpolator(false, 0.0f, 0);
  empty->SetOnlyUseHighestWeight(true);
  empty->NormalizeWeights();
  EXPECT_EQ(empty->HighestWeightedIndex(), NiBlendInterpolator::INVALID_INDEX);
}

// ---- blended values ----

TEST_F(BlendTest, ValuesBlendOverTheItemsThatGiveOne) {
  // Bool: true at 0.5 and false at 0.5 gives true.
  NiPointer<NiBlendBoolInterpolator> flags = new NiBlendBoolInterpolator(false, 0.0f);
  flags->AddItem(new NiBoolInterpolator(true), 1, 0, 1);
  flags->AddItem(new NiBoolInterpolator(false), 1, 0, 1);
  bool on = false;
  EXPECT_TRUE(flags->BoolAt(0.0f, nullptr, on));
  EXPECT_TRUE(on);

  // A failing item's weight is lost and the rest renormalised.
  NiPointer<NiBlendFloatInterpolator> floats = new NiBlendFloatInterpolator(false, 0.0f);
  floats->AddItem(new NiFloatInterpolator(2.0f), 1, 0, 1);
  // An interpolator built without a value has nothing to give, so its evaluation fails. Its half
  // of the weight passes to the other item and the result is 2.0 and not 1.0.
  floats->AddItem(new NiFloatInterpolator(), 1, 0, 1);
  float f = 0;
  EXPECT_TRUE(floats->FloatAt(0.0f, nullptr, f));
  EXPECT_EQ(f, 2.0f);

  // Manager-controlled: an item without a time loses its weight too.
  NiPointer<NiBlendPoint3Interpolator> points = new NiBlendPoint3Interpolator(true, 0.0f);
  points->AddItem(new NiPoint3Interpolator(GePoint3{2, 4, 6}), 1, 0, 1);
  points->AddItem(new NiPoint3Interpolator(GePoint3{8, 8, 8}), 1, 0, 1);
  // Only slot 0 gets a time. Were slot 1 counted as well, the result would be the average (5, 6,
  // 7) instead of (2, 4, 6).
  points->SetTime(0, 0.0f);
  GePoint3 p;
  EXPECT_TRUE(points->Point3At(0.0f, nullptr, p));
  EXPECT_TRUE(Near(p, GePoint3{2, 4, 6}));
  // Taking back the only time leaves no item that contributes. The call must then fail and also
  // invalidate the stored value, so that the earlier (2, 4, 6) is not reported as current.
  points->SetTime(0, NI_INVALID_FLOAT);
  EXPECT_FALSE(points->Point3At(0.0f, nullptr, p));
  EXPECT_FALSE(points->IsValueValid());

  // Transform: translation and scale renormalise over their own parts; a rotation of the
  // opposite sign is turned before it is summed.
  NiPointer<NiBlendTransformInterpolator> transforms = new NiBlendTransformInterpolator(false, 0.0f);
  // The translation is left unset, so this item adds to rotation and scale only. The expected
  // translation is 2, since 2 * 0.5 is divided by the 0.5 that supplied one. The scale uses both
  // items: (1 + 3) / 2 = 2.
  NiQuatTransform onlyRotation;
  onlyRotation.SetRotate(NiQuat(-1, 0, 0, 0));
  onlyRotation.SetScale(3.0f);
  transforms->AddItem(new NiTransformInterpolator(Pose(GePoint3{2, 0, 0}, 1.0f)), 1, 0, 1);
  transforms->AddItem(new NiTransformInterpolator(onlyRotation), 1, 0, 1);
  NiQuatTransform t;
  EXPECT_TRUE(transforms->TransformAt(0.0f, nullptr, t));
  EXPECT_TRUE(Near(t.m_kTranslate, GePoint3{2, 0, 0}));
  EXPECT_TRUE(Near(t.m_fScale, 2.0f));
  // (-1, 0, 0, 0) is the same rotation as the identity. Summed without turning the sign, the two
  // halves would cancel to a zero quaternion.
  EXPECT_TRUE(animtest::SameRotation(t.m_kRotate, NiQuat()));

  NiPointer<NiBlendQuaternionInterpolator> rotations = new NiBlendQuaternionInterpolator(false, 0.0f);
  NiPointer<NiQuaternionInterpolator> none = new NiQuaternionInterpolator();
  rotations->AddItem(none, 1, 0, 1);
  NiQuat q;
  EXPECT_FALSE(rotations->QuaternionAt(0.0f, nullptr, q));
  // A failed evaluation also leaves the invalid marker in the stored value, so readers of GetValue
  // can see that there is none.
  EXPECT_EQ(rotations->GetValue().m_fX, NI_INVALID_FLOAT);
}

TEST_F(BlendTest, ALoopingRootMovesOneUnitPerWrapWithoutAJump) {
  // This blend keeps a running transform and adds the change between two samples to it. Its result
  // therefore depends on the order of the calls and not just on the last time.
  NiPointer<NiBlendAccumTransformInterpolator> root = new NiBlendAccumTransformInterpolator(false, 0.0f);
  NiPointer<NiTransformInterpolator> clip = StepClip();
  root->AddItem(clip, 1, 0, 1);
  // The rows form one sequence: each expected x relies on the samples before it.
  struct Step {
    float time;
    float x;
  };
  // The first sample is the origin; each wrap carries the end pose's lead forward.
  const Step steps[] = {{0.5f, 0.0f}, {1.0f, 0.5f}, {0.0f, 0.5f}, {0.5f, 1.0f}, {1.0f, 1.5f}, {0.5f, 2.0f}};
  // A time lower than the previous one is taken as a wrap, and the clip's full travel of 1 is
  // added. From 1.0 to 0.0 that is -1 + 1 = 0, so x stays at 0.5; from 1.0 to 0.5 it is -0.5 + 1,
  // so x goes from 1.5 to 2.0.
  for (const Step& s : steps) {
    NiQuatTransform out;
    // ASSERT ends the test at the first failure, since the following samples would build on a
    // wrong running transform.
    ASSERT_TRUE(root->TransformAt(s.time, nullptr, out));
    EXPECT_TRUE(Near(out.m_kTranslate, GePoint3{s.x, 0, 0})) << s.time << " " << out.m_kTranslate.x;
  }
  NiQuatTransform accumulated;
  ASSERT_TRUE(root->GetAccumulatedTransform(accumulated));
  EXPECT_TRUE(Near(accumulated.m_kTranslate.x, 2.0f));

  // A second item joins: the root stays where it stood, then moves by the blended steps.
  NiPointer<NiTransformInterpolator> still = new NiTransformInterpolator(Pose(GePoint3{5, 0, 0}));
  EXPECT_EQ(root->AddItem(still, 1, 0, 1), 1);
  NiQuatTransform out;
  // The clip was last sampled at 0.5 and so makes no step, and the new item has no earlier sample
  // to step from. Its pose at x = 5 must not pull the root towards it.
  ASSERT_TRUE(root->TransformAt(0.5f, nullptr, out));
  EXPECT_TRUE(Near(out.m_kTranslate.x, 2.0f)) << out.m_kTranslate.x;
  // The clip advances by 0.4 and the constant item by 0. At half weight each that is 0.2, so x
  // goes from 2.0 to 2.2.
  ASSERT_TRUE(root->TransformAt(0.9f, nullptr, out));
  EXPECT_TRUE(Near(out.m_kTranslate.x, 2.2f)) << out.m_kTranslate.x;

  // It leaves: the remaining item restarts from where the root is.
  EXPECT_EQ(root->RemoveItem(1).Get(), still.Get());
  EXPECT_TRUE(root->GetRestart());
  EXPECT_EQ(root->GetRecord(0)->m_fLastTime, NI_INVALID_FLOAT);
  // Because the last time was cleared, 0.2 counts as a first sample and adds nothing. Had 0.9 been
  // kept, the lower time would look like a wrap and add -0.7 + 1 = 0.3.
  ASSERT_TRUE(root->TransformAt(0.2f, nullptr, out));
  EXPECT_TRUE(Near(out.m_kTranslate.x, 2.2f)) << out.m_kTranslate.x;
  // The full weight is back on the clip, so the step from 0.2 to 0.7 counts whole: 2.2 + 0.5 =
  // 2.7.
  ASSERT_TRUE(root->TransformAt(0.7f, nullptr, out));
  EXPECT_TRUE(Near(out.m_kTranslate.x, 2.7f)) << out.m_kTranslate.x;
}

TEST_F(BlendTest, AScaledRootStartsWhereItStandsAndStaysContinuousAcrossTheWrap) {
  // The clip's poses carry scale 2: the accumulation starts at the origin with scale 1.
  NiPointer<NiTransformInterpolator> clip = StepClip();
  NiQuatTransform scale;
  scale.SetScale(2.0f);
  // Replaces the scale 1 pose set by StepClip. The translation is again left unset, so the
  // position still comes from the keys.
  clip->SetPoseValue(scale);
  NiPointer<NiBlendAccumTransformInterpolator> root = new NiBlendAccumTransformInterpolator(false, 0.0f);
  root->AddItem(clip, 1, 0, 1);
  NiQuatTransform out;
  ASSERT_TRUE(root->TransformAt(0.5f, nullptr, out));
  EXPECT_TRUE(Near(out.m_kTranslate, GePoint3{}));
  EXPECT_TRUE(Near(out.m_fScale, 1.0f));
  ASSERT_TRUE(root->TransformAt(1.0f, nullptr, out));
  // Kept for comparison with the next sample: time 0.0 after 1.0 is the wrap, and the root may not
  // move across it.
  const GePoint3 atEnd = out.m_kTranslate;
  ASSERT_TRUE(root->TransformAt(0.0f, nullptr, out));
  EXPECT_TRUE(Near(out.m_kTranslate, atEnd));
  // Rules out a root that never moved, for which the comparison above would hold as well.
  EXPECT_TRUE(atEnd.x > 0.0f);
}

// ---- streaming, cloning, texts ----

NiPointer<NiBlendInterpolator> EveryBlend(int kind) {
  // Kinds 0 to 6 come back with one occupied slot and at least one free one; any other number
  // gives an empty, manager-controlled blend.
  NiPointer<NiBlendInterpolator> blend;
  switch (kind) {
    case 0: blend = new NiBlendTransformInterpolator(false, 0.1f, 3); break;
    case 1: blend = new NiBlendQuaternionInterpolator(false, 0.0f, 2); break;
    case 2: blend = new NiBlendPoint3Interpolator(false, 0.0f, 2); break;
    case 3: blend = new NiBlendFloatInterpolator(false, 0.0f, 2); break;
    case 4: blend = new NiBlendColorInterpolator(false, 0.0f, 2); break;
    case 5: blend = new NiBlendBoolInterpolator(false, 0.0f, 2); break;
    case 6: blend = new NiBlendAccumTransformInterpolator(false, 0.0f, 2); break;
    // Returns before any item is added, so that saving and cloning are also tried on a blend
    // without a single item.
    default: blend = new NiBlendFloatInterpolator(true, 0.0f, 4); return blend;
  }
  NiPointer<NiInterpolator> item;
  if (kind == 0 || kind == 6) item = new NiTransformInterpolator(Pose(GePoint3{1, 2, 3}));
  // This item holds no value, unlike those of the other kinds, so the quaternion blend is streamed
  // over an interpolator that gives nothing.
  if (kind == 1) item = new NiQuaternionInterpolator();
  if (kind == 2) item = new NiPoint3Interpolator(GePoint3{1, 2, 3});
  if (kind == 3) item = new NiFloatInterpolator(4.0f);
  if (kind == 4) item = new NiColorInterpolator(GeColor{1, 0, 0, 1});
  if (kind == 5) item = new NiBoolInterpolator(true);
  // The same item goes into both slots and the second is then removed. That leaves slot 0 as the
  // single one, with a freed slot behind it that still has to be written, read and compared.
  blend->AddItem(item, 0.5f, 4, 1);
  blend->AddItem(item, 0.25f, 2, 0.5f);
  blend->RemoveItem(1);
  return blend;
}

TEST_F(BlendTest, EveryBlendSavesLoadsAndClonesEqual) {
  // Runs through kinds 0 to 6 and ends with 7, which reaches the default branch of EveryBlend.
  for (int kind = 0; kind < 8; ++kind) {
    SCOPED_TRACE(kind);
    NiPointer<NiBlendInterpolator> blend = EveryBlend(kind);
    const std::vector<uint8_t> bytes = animtest::SaveObject(blend);
    NiNifStream in;
    ASSERT_TRUE(LoadBlendBytes(in, bytes)) << in.GetLastErrorMessage();
    auto* loaded = NiDynamicCast<NiBlendInterpolator>(in.GetObjectAt(0));
    ASSERT_NE(loaded, nullptr);
    EXPECT_TRUE(loaded->IsEqual(blend));
    EXPECT_EQ(loaded->GetInterpCount(), blend->GetInterpCount());
    // Compares only whether there is a single item, because the loaded blend has its own objects
    // at other addresses.
    EXPECT_EQ(loaded->GetSingleInterpolator() != nullptr, blend->GetSingleInterpolator() != nullptr);
    NiPointer<NiObject> clone = blend->CloneDefault();
    EXPECT_TRUE(clone->IsEqual(blend));
    auto* blendClone = static_cast<NiBlendInterpolator*>(clone.Get());
    if (blend->GetSingleInterpolator()) {
      // The items are cloned along with the blend. The single pointer is a second reference to one
      // of them, so it must lead to the clone's own slot; a plain copy would still lead into the
      // original.
      EXPECT_NE(blendClone->GetSingleInterpolator(), blend->GetSingleInterpolator());
      EXPECT_EQ(blendClone->GetSingleInterpolator(), blendClone->GetInterpolator(blendClone->GetSingleIdx()));
    }
    // Every truncation is refused.
    for (size_t n = 0; n < bytes.size(); ++n) {
      // Each length gets a fresh stream, so nothing left from a failed load can affect the next
      // one.
      NiNifStream cut;
      ASSERT_FALSE(LoadBlendBytes(cut, std::vector<uint8_t>(bytes.begin(), bytes.begin() + long(n)))) << n;
    }
  }
  const std::vector<std::string> texts = BlendTexts(EveryBlend(3));
  for (const char* label : {"m_ucArraySize", "ms_ucArrayGrowBy", "ManagerControlled", "m_fWeightThreshold",
                            "m_bOnlyUseHighestWeight", "m_ucInterpCount", "m_ucSingleIdx", "m_fFloatValue"}) {
    bool found = false;
    // Searching backwards from position 0 can only match at the very start, so this tests whether
    // the text begins with the label.
    for (const std::string& t : texts) found = found || t.rfind(label, 0) == 0;
    EXPECT_TRUE(found) << label;
  }
}

// A float blend block of an old layout over one float interpolator (block 1).
NifFileLayout OldBlendFile(uint32_t version, int32_t priority, uint16_t count, uint16_t single, int32_t link,
                           bool itemIsData = false) {
  NifFileLayout f;
  f.version = version;
  f.types = {"NiBlendFloatInterpolator", itemIsData ? "NiFloatData" : "NiFloatInterpolator"};
  f.roots = {0};
  const bool wide = version < Version(10, 1, 0, 110);
  NifBlockWriter w(f);
  w.ObjectPart();
  if (wide) {
    // The first number is the slot count and must match the two slots written below. The newer
    // layout stores no second number here.
    w.U16(2).U16(0);
  } else {
    w.U8(2);
  }
  w.I32(link).F32(1).F32(1);
  if (wide) {
    w.I32(priority);
  } else {
    w.U8(uint8_t(priority));
  }
  w.F32(1);
  // The second slot is free: its link is -1, yet its remaining fields are still in the file and
  // have to be read past.
  w.I32(-1).F32(0).F32(0);
  if (wide) {
    w.I32(0);
  } else {
    w.U8(0);
  }
  w.F32(0);
  w.U8(0).F32(0).U8(0);
  if (wide) {
    w.U16(count).U16(single);
  } else {
    w.U8(uint8_t(count)).U8(uint8_t(single));
  }
  if (version >= Version(10, 1, 0, 108)) w.I32(link).F32(NI_INVALID_FLOAT);
  if (wide) {
    // The second of the pair is the lowest value of its width: INT32_MIN, or 0x80, which is -128
    // as a signed byte.
    w.I32(priority).I32(INT32_MIN);
  } else {
    w.U8(uint8_t(priority)).U8(0x80);
  }
  // The blend's own stored value. It differs from the 3.0 of the item, so the test can tell a
  // value read from the file from an evaluated one.
  w.F32(7.0f);
  f.blocks.push_back({0, false, w.Bytes()});
  NifBlockWriter item(f);
  item.ObjectPart();
  if (itemIsData) {
    // A float data block without keys is well formed in itself, so the load can only fail because
    // of the type the link leads to.
    item.U32(0);
  } else {
    item.F32(3.0f).I32(-1);
  }
  f.blocks.push_back({1, false, item.Bytes()});
  return f;
}

TEST_F(BlendTest, OldBlendBlocksLoadAndBadCountsAreCorrupt) {
  // The three versions cover wide fields without the single link, wide fields with it, and narrow
  // fields. Wide priorities are clamped to a signed byte when read: 1000 becomes 127 and INT32_MIN
  // becomes -128, where plain truncation would give -24 and 0.
  struct Case {
    uint32_t version;
    int32_t priority;
    int8_t expectedPriority;
  };
  for (const Case& c : {Case{Version(10, 1, 0, 105), INT32_MIN, -128}, Case{Version(10, 1, 0, 109), 1000, 127},
                        Case{Version(10, 1, 0, 111), 5, 5}}) {
    SCOPED_TRACE(c.version);
    NiNifStream s;
    const std::vector<uint8_t> bytes = BuildNif(OldBlendFile(c.version, c.priority, 1, 0, 1));
    ASSERT_TRUE(LoadBlendBytes(s, bytes)) << s.GetLastErrorMessage();
    auto* blend = NiDynamicCast<NiBlendFloatInterpolator>(s.GetObjectAt(0));
    ASSERT_NE(blend, nullptr);
    EXPECT_EQ(blend->GetItem(0)->m_cPriority, c.expectedPriority);
    EXPECT_EQ(blend->GetSingleIdx(), 0);
    // Checked before FloatAt is called, so this is the value that came from the file.
    EXPECT_EQ(blend->GetValue(), 7.0f);
    float value = 0;
    EXPECT_TRUE(blend->FloatAt(0.0f, nullptr, value));
    EXPECT_EQ(value, 3.0f);
    for (size_t n = 0; n < bytes.size(); ++n) {
      NiNifStream cut;
      ASSERT_FALSE(LoadBlendBytes(cut, std::vector<uint8_t>(bytes.begin(), bytes.begin() + long(n)))) << n;
    }
    // A count that is not the occupied slots, a single index on a free slot, a link to a
    // block that is no interpolator.
    for (const NifFileLayout& bad : {OldBlendFile(c.version, 0, 2, 0, 1), OldBlendFile(c.version, 0, 1, 1, 1),
                                     OldBlendFile(c.version, 0, 1, 0, 1, true)}) {
      NiNifStream b;
      EXPECT_FALSE(LoadBlendBytes(b, BuildNif(bad)));
      // These files are complete, so the error must be the one for inconsistent content.
      EXPECT_EQ(b.GetLastError(), uint32_t(NiNifStream::NIF_CORRUPT_FILE));
    }
  }
}

// ---- controllers ----

TEST_F(BlendTest, SkipTestFollowsActiveForcedAndScaledTimeBits) {
  NiPointer<NiTransformController> c = new NiTransformController;
  c->SetBeginKeyTime(0.0f);
  c->SetEndKeyTime(10.0f);
  // A call that is not skipped also records the time, which is why the order of the checks in this
  // test matters.
  EXPECT_FALSE(c->SkipsUpdate(1.0f));
  EXPECT_TRUE(c->SkipsUpdate(1.0f));  // same time
  c->SetFlags(uint16_t(c->GetFlags() | NiTimeController::FORCEUPDATE_MASK));
  EXPECT_FALSE(c->SkipsUpdate(1.0f));
  // The force bit works once: the call that honours it also clears it.
  EXPECT_EQ(c->GetFlags() & NiTimeController::FORCEUPDATE_MASK, 0);
  // A clamped span makes two times give one scaled time.
  c->SetBeginKeyTime(0.0f);
  // With the span 0 to 2 and clamping, 5.0 and 6.0 both scale to 2.0. The first differs from the
  // scaled time 1.0 of the call before and runs; the second does not and is skipped.
  c->SetEndKeyTime(2.0f);
  c->SetCycleType(NiTimeController::CLAMP);
  EXPECT_FALSE(c->SkipsUpdate(5.0f));
  EXPECT_TRUE(c->SkipsUpdate(6.0f));
  // Without bit 6 the scaled time is not computed.
  c->SetFlags(uint16_t(c->GetFlags() & ~NiTimeController::COMPUTESCALEDTIME_MASK));
  // 7.0 would clamp to 2.0 as well. It runs because without a scaled time only the raw time is
  // compared, and that is new.
  EXPECT_FALSE(c->SkipsUpdate(7.0f));
  // An inactive controller is skipped even though 8.0 is a new time.
  c->SetActive(false);
  EXPECT_TRUE(c->SkipsUpdate(8.0f));
}

TEST_F(BlendTest, TransformControllerWritesValidPartsAndAbsoluteScale) {
  NiPointer<NiNode> node = new NiNode;
  NiPointer<NiTransformController> c = new NiTransformController;
  NiQuatTransform pose;
  pose.SetTranslate(GePoint3{1, 2, 3});
  // A negative scale reaches the node as its absolute value, so -2 is written as 2.
  pose.SetScale(-2.0f);
  c->SetInterpolator(new NiTransformInterpolator(pose));
  c->SetBeginKeyTime(0.0f);
  c->SetEndKeyTime(10.0f);
  c->SetTarget(node);
  node->SetRotate(GeMatrix3());
  node->Update(0.5f);
  EXPECT_TRUE(Near(node->GetTranslate(), GePoint3{1, 2, 3}));
  EXPECT_EQ(node->GetScale(), 2.0f);
  // Unmanaged: the same time again does nothing.
  node->SetTranslate(GePoint3{});
  c->Update(0.5f);
  EXPECT_TRUE(Near(node->GetTranslate(), GePoint3{}));
  // Manager-controlled: every call writes.
  NiPointer<NiBlendInterpolator> blend = c->MakeBlendInterpolator(0, true, false, 0.0f, 2);
  // The controller's present interpolator has to go into the blend before ReplaceInterpolator is
  // called; afterwards GetInterpolator would return the blend itself.
  blend->AddItem(c->GetInterpolator(), 1, 0, 1);
  // Without a time a manager-controlled item gives no value. Any time will do here, since the pose
  // is constant.
  blend->SetTime(0, 0.0f);
  c->ReplaceInterpolator(blend, 0);
  c->SetManagerControlled(true);
  c->Update(0.5f);
  EXPECT_TRUE(Near(node->GetTranslate(), GePoint3{1, 2, 3}));
  node->SetTranslate(GePoint3{});
  c->Update(0.5f);
  EXPECT_TRUE(Near(node->GetTranslate(), GePoint3{1, 2, 3}));
  // The controller has a single slot, so it answers with index 0 whatever name is asked for.
  EXPECT_EQ(c->FindInterpolator("anything"), 0);
  EXPECT_TRUE(c->AcceptsInterpolator(blend, 0));
  EXPECT_FALSE(c->AcceptsInterpolator(new NiFloatInterpolator(1.0f), 0));
}

TEST_F(BlendTest, MultiTargetControllerDrivesSelectedTargetsAndSavesLoadsClones) {
  NiPointer<NiNode> root = new NiNode;
  NiAVObject* bones[2] = {new NiNode, new NiNode};
  bones[0]->SetName("Bip01");
  bones[1]->SetName("Bip02");
  // Attaching makes the root hold the bones. The array has only raw pointers, so the root must
  // outlive their use.
  for (NiAVObject* bone : bones) root->AttachChild(bone);
  NiPointer<NiMultiTargetTransformController> c = new NiMultiTargetTransformController(2);
  c->SetTarget(root);
  EXPECT_EQ(c->AddTarget(bones[0]), 0);
  EXPECT_EQ(c->AddTarget(bones[1]), 1);
  // Both slots are taken by now, so a further target is refused and not given new room.
  EXPECT_EQ(c->AddTarget(root), NiInterpController::INVALID_INDEX);
  EXPECT_NE(bones[0]->GetFlags() & NiAVObject::ANIMATED_TRANSFORMS, 0);
  EXPECT_EQ(c->FindInterpolator("Bip02"), 1);
  EXPECT_EQ(c->FindInterpolator("Bip03"), NiInterpController::INVALID_INDEX);
  EXPECT_EQ(c->FindInterpolator(""), NiInterpController::INVALID_INDEX);
  for (uint16_t i = 0; i < 2; ++i) {
    NiBlendInterpolator* blend = c->MakeBlendInterpolator(i, true, false, 0.0f, 2);
    // Here MakeBlendInterpolator also installs the blend in the slot, unlike in the single-slot
    // test above, where ReplaceInterpolator has to do it.
    ASSERT_EQ(blend, c->InterpolatorAt(i));
    blend->AddItem(new NiTransformInterpolator(Pose(GePoint3{float(i + 1), 0, 0})), 1, 0, 1);
    blend->SetTime(0, 0.0f);
  }
  // Both bones have a blend ready, giving x = 1 and x = 2. Only the one with the selective update
  // bit may be written, so the second stays at the origin.
  bones[0]->SetFlags(uint16_t(bones[0]->GetFlags() | NiAVObject::SELECTIVE_UPDATE));
  bones[1]->SetFlags(uint16_t(bones[1]->GetFlags() & ~NiAVObject::SELECTIVE_UPDATE));
  c->Update(1.0f);
  EXPECT_TRUE(Near(bones[0]->GetTranslate(), GePoint3{1, 0, 0}));
  EXPECT_TRUE(Near(bones[1]->GetTranslate(), GePoint3{}));

  const std::vector<uint8_t> bytes = animtest::SaveObject(root);
  NiNifStream in;
  ASSERT_TRUE(LoadBlendBytes(in, bytes)) << in.GetLastErrorMessage();
  auto* loaded = NiDynamicCast<NiNode>(in.GetObjectAt(0));
  ASSERT_NE(loaded, nullptr);
  auto* loadedController = NiDynamicCast<NiMultiTargetTransformController>(loaded->GetControllers());
  ASSERT_NE(loadedController, nullptr);
  EXPECT_TRUE(loadedController->IsEqual(c));
  // The targets are links between objects in the file and must lead to the loaded bones, not just
  // to equal ones.
  EXPECT_EQ(loadedController->GetTarget(1), loaded->GetAt(1));
  // Cuts at every seventh length only; a whole scene is larger than the single blends that are cut
  // at every byte.
  for (size_t n = 0; n < bytes.size(); n += 7) {
    NiNifStream cut;
    ASSERT_FALSE(LoadBlendBytes(cut, std::vector<uint8_t>(bytes.begin(), bytes.begin() + long(n)))) << n;
  }

  NiPointer<NiObject> clone = root->CloneDefault();
  auto* cloneRoot = static_cast<NiNode*>(clone.Get());
  auto* cloneController = NiDynamicCast<NiMultiTargetTransformController>(cloneRoot->GetControllers());
  ASSERT_NE(cloneController, nullptr);
  // The clone's controller must drive the cloned bones. If it kept the old targets, updating the
  // clone would move the original.
  EXPECT_EQ(cloneController->GetTarget(0), cloneRoot->GetAt(0));
  EXPECT_NE(cloneController->InterpolatorAt(0), c->InterpolatorAt(0));
  const std::vector<std::string> texts = BlendTexts(c);
  bool targetText = false;
  for (const std::string& t : texts) targetText = targetText || t.rfind("Target1", 0) == 0;
  EXPECT_TRUE(targetText);
}

TEST_F(BlendTest, TransformControllerOverABlendSavesLoadsClonesAndDrivesItsNode) {
  NiPointer<NiNode> node = new NiNode;
  NiPointer<NiTransformController> c = new NiTransformController;
  NiPointer<NiBlendTransformInterpolator> blend = new NiBlendTransformInterpolator(false, 0.0f);
  // Equal weights and priorities, so the two poses blend to (2 + 4) / 2 = 3.
  blend->AddItem(new NiTransformInterpolator(Pose(GePoint3{2, 0, 0})), 1, 0, 1);
  blend->AddItem(new NiTransformInterpolator(Pose(GePoint3{4, 0, 0})), 1, 0, 1);
  c->SetInterpolator(blend);
  c->SetBeginKeyTime(0.0f);
  c->SetEndKeyTime(1.0f);
  c->SetTarget(node);
  // Saved before any update, so the node has not been moved yet. The 3 found below must come from
  // the controllers of the loaded node and of the clone.
  const std::vector<uint8_t> bytes = animtest::SaveObject(node);
  NiNifStream in;
  ASSERT_TRUE(LoadBlendBytes(in, bytes)) << in.GetLastErrorMessage();
  auto* loaded = NiDynamicCast<NiNode>(in.GetObjectAt(0));
  ASSERT_NE(loaded, nullptr);
  EXPECT_TRUE(loaded->GetControllers()->IsEqual(c));
  NiPointer<NiObject> clone = node->CloneDefault();
  for (NiAVObject* each : {static_cast<NiAVObject*>(loaded), static_cast<NiAVObject*>(clone.Get())}) {
    each->Update(0.5f);
    EXPECT_TRUE(Near(each->GetTranslate(), GePoint3{3, 0, 0}));
  }
}

TEST_F(BlendTest, OldTransformControllersMakeAnInterpolatorOfTheirKeyframeData) {
  // Builds a file with a controller as block 0 and a data block of the given type as block 1, so
  // the same controller can be linked to right or wrong data.
  auto file = [](int32_t dataLink, const std::string& dataType) {
    NifFileLayout f;
    f.version = Version(10, 1, 0, 103);
    // The old type name is still accepted on loading, but the object made for it is an
    // NiTransformController, as the cast below shows.
    f.types = {"NiKeyframeController", dataType};
    f.roots = {0};
    NifBlockWriter w(f);
    w.ObjectPart();
    // The common controller part: no next controller, flags, frequency 1, phase 0, key times 0 to
    // 1 and no target.
    w.I32(-1).U16(0x48).F32(1).F32(0).F32(0).F32(1).I32(-1);
    w.I32(dataLink);
    f.blocks.push_back({0, false, w.Bytes()});
    NifBlockWriter d(f);
    d.ObjectPart();
    if (dataType == "NiKeyframeData") {
      d.U32(0);                                              // rotation keys
      // The count 2 and the linear key type come first, then time and point of each key: (0, 0, 0)
      // at 0 and (4, 0, 0) at 1. Halfway, at 0.5, that gives x = 2.
      d.U32(2).U32(1).F32(0).F32(0).F32(0).F32(0).F32(1).F32(4).F32(0).F32(0);  // position keys
      d.U32(0);                                              // scale keys
    } else {
      d.U32(0);
    }
    f.blocks.push_back({1, false, d.Bytes()});
    return BuildNif(f);
  };
  NiNifStream s;
  const std::vector<uint8_t> bytes = file(1, "NiKeyframeData");
  ASSERT_TRUE(LoadBlendBytes(s, bytes)) << s.GetLastErrorMessage();
  auto* c = NiDynamicCast<NiTransformController>(s.GetObjectAt(0));
  ASSERT_NE(c, nullptr);
  auto* t = NiDynamicCast<NiTransformInterpolator>(c->GetInterpolator());
  ASSERT_NE(t, nullptr);
  NiQuatTransform value;
  EXPECT_TRUE(t->TransformAt(0.5f, nullptr, value));
  EXPECT_TRUE(Near(value.m_kTranslate, GePoint3{2, 0, 0}));
  NiNifStream wrong;
  // The file is well formed but the link leads to float data, so the load must fail rather than
  // leave the controller without an interpolator.
  EXPECT_FALSE(LoadBlendBytes(wrong, file(1, "NiFloatData")));
  for (size_t n = 0; n < bytes.size(); ++n) {
    NiNifStream cut;
    ASSERT_FALSE(LoadBlendBytes(cut, std::vector<uint8_t>(bytes.begin(), bytes.begin() + long(n)))) << n;
  }
}

// ---- conversion of old controllers ----

TEST_F(BlendTest, LookAtAndRollControllersBecomeALookAtInterpolator) {
  NiPointer<NiNode> root = new NiNode;
  NiPointer<NiNode> camera = new NiNode;
  NiPointer<NiNode> aim = new NiNode;
  root->AttachChild(camera);
  root->AttachChild(aim);
  // A transform controller with position and scale keys.
  NiPointer<NiTransformInterpolator> clip = StepClip();
  // Gives the clip scale keys beside its position keys, so the conversion has two separate tracks
  // to hand over to the look-at interpolator.
  clip->GetData()->ReplaceScaleKeys(FloatKeys<FloatKey>(AnimKey::LINKEY, {{0, 1}, {1, 2}}), 2, AnimKey::LINKEY);
  NiPointer<NiTransformController> transform = new NiTransformController;
  transform->SetInterpolator(clip);
  transform->SetTarget(camera);
  NiPointer<NiRollController> early = new NiRollController;
  NiPointer<NiLookAtController> lookAt = new NiLookAtController;
  lookAt->SetLookAt(aim);
  // Bit 0 is the flip and the bits above it hold the axis: 1 | (2 << 1) = 5 is read back below as
  // flipped, axis Z.
  lookAt->SetLookAtFlags(uint16_t(1 | (2 << 1)));
  NiPointer<NiRollController> roll = new NiRollController;
  NiPointer<NiFloatData> rollData = new NiFloatData;
  rollData->ReplaceKeys(FloatKeys<FloatKey>(AnimKey::LINKEY, {{0, 0}, {2, 1}}), 2, AnimKey::LINKEY);
  roll->SetFloatData(rollData);
  roll->SetFrequency(2.0f);
  // Prepended: the list runs early roll, look-at, roll... reversed below.
  roll->SetTarget(camera);
  lookAt->SetTarget(camera);
  early->SetTarget(camera);
  // Each SetTarget puts the controller at the head, so the list now runs early, look-at, roll,
  // transform. The conversion depends on this order: a roll only counts if it comes after the
  // look-at.
  ASSERT_EQ(camera->GetControllers(), early.Get());

  ConvertLegacyControllersBelow(root);
  auto* look = NiDynamicCast<NiLookAtInterpolator>(transform->GetInterpolator());
  ASSERT_NE(look, nullptr);
  EXPECT_EQ(look->GetLookAt(), aim.Get());
  EXPECT_TRUE(look->GetFlip());
  EXPECT_EQ(look->GetAxis(), NiLookAtInterpolator::Z);
  EXPECT_NE(NiDynamicCast<NiPoint3Interpolator>(look->GetTranslationInterpolator()), nullptr);
  EXPECT_NE(NiDynamicCast<NiFloatInterpolator>(look->GetScaleInterpolator()), nullptr);
  // The position keys were moved and not copied, so the old clip has none left.
  EXPECT_EQ(clip->GetData() ? clip->GetData()->GetNumPosKeys() : 0u, 0u);
  // The roll after the look-at joins it; the one met before was dropped.
  EXPECT_NE(NiDynamicCast<NiFloatInterpolator>(look->GetRollInterpolator()), nullptr);
  // Only the roll controller was given the frequency 2, and its keys end at 2.0 while those of the
  // clip end at 1.0. The transform controller has thus taken over the timing of the roll.
  EXPECT_EQ(transform->GetFrequency(), 2.0f);
  EXPECT_EQ(transform->GetEndKeyTime(), 2.0f);
  for (NiTimeController* c = camera->GetControllers(); c; c = c->GetNext()) {
    EXPECT_EQ(NiDynamicCast<NiRollController>(c), nullptr);
    EXPECT_EQ(NiDynamicCast<NiLookAtController>(c), nullptr);
  }
  // The local pointers keep the removed controllers alive, so it can be checked that they no
  // longer refer to the node.
  EXPECT_EQ(early->GetTarget(), nullptr);
  EXPECT_EQ(lookAt->GetTarget(), nullptr);
}

TEST_F(BlendTest, PathControllersBecomePathInterpolatorsInNewOrExistingControllers) {
  for (bool existing : {false, true}) {
    SCOPED_TRACE(existing);
    NiPointer<NiNode> node = new NiNode;
    NiPointer<NiTransformController> empty;
    NiPointer<NiPathController> path = new NiPathController;
    NiPointer<NiPosData> curve = new NiPosData;
    NiPointer<NiFloatData> percent = new NiFloatData;
    path->SetPathData(curve);
    path->SetPercentData(percent);
    // The flags add up to 0xA9. The check below masks with 0x7E, which leaves out bits 0 and 7, so
    // 0x08 | 0x20 must remain.
    path->SetPathFlags(uint16_t(0x01 | 0x08 | 0x20 | 0x80));
    path->SetBankDirection(-1);
    path->SetMaxBankAngle(0.5f);
    path->SetSmoothing(0.25f);
    path->SetFollowAxis(2);
    path->SetPhase(3.0f);
    path->SetFrequency(4.0f);
    // The empty controller is attached before the path controller and so comes after it in the
    // list. The conversion has to find it there and fill it instead of making a second one.
    if (existing) {
      empty = new NiTransformController;
      empty->SetTarget(node);
    }
    path->SetTarget(node);
    ConvertLegacyControllersBelow(node);
    NiTransformController* c = NiDynamicCast<NiTransformController>(node->GetControllers());
    ASSERT_NE(c, nullptr);
    if (existing) {
      EXPECT_EQ(c, empty.Get());
    }
    auto* p = NiDynamicCast<NiPathInterpolator>(c->GetInterpolator());
    ASSERT_NE(p, nullptr);
    // The interpolator takes over the same data objects; the curve and the percent keys are not
    // duplicated.
    EXPECT_EQ(p->GetPathData(), curve.Get());
    EXPECT_EQ(p->GetPercentData(), percent.Get());
    EXPECT_EQ(p->GetFlags() & 0x7E, 0x08 | 0x20);
    EXPECT_EQ(p->GetBankDirection(), -1);
    EXPECT_EQ(p->GetMaxBankAngle(), 0.5f);
    EXPECT_EQ(p->GetSmoothing(), 0.25f);
    EXPECT_EQ(p->GetFollowAxis(), 2);
    EXPECT_EQ(c->GetFrequency(), 4.0f);
    EXPECT_EQ(c->GetPhase(), 0.0f);  // the phase is not copied
    EXPECT_EQ(c->GetTarget(), node.Get());
    // The path controller was taken out of the list, leaving the transform controller as the only
    // one in both runs.
    EXPECT_EQ(c->GetNext(), nullptr);
    EXPECT_EQ(path->GetTarget(), nullptr);
  }
}

TEST_F(BlendTest, ConversionRunsOnlyForFilesBeforeInterpolators) {
  NiPointer<NiNode> node = new NiNode;
  NiPointer<NiPathController> path = new NiPathController;
  path->SetTarget(node);
  NiNifStream current;  // the engine's own version
  // This form looks at the version of the stream first, while ConvertLegacyControllersBelow, used
  // above, converts without asking. For a current stream the path controller must stay attached as
  // it is.
  ConvertLegacyControllers(current, node);
  EXPECT_EQ(node->GetControllers(), path.Get());
}

}  // namespace
