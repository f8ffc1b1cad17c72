/*
 * Exercises the keyframe interpolators from four sides: values at a time, editing of keys and
 * poses, round trips through the file format, and refusal of damaged files. Small builders turn
 * literal time and value lists into key arrays, hand these to data objects, and wrap the data in
 * interpolators. An interpolator answers from its keys or from a held pose, and it keeps its last
 * time, key index and value, so the order of calls inside a test matters. The byte-level tests lay
 * out blocks by hand, where links between blocks are plain block numbers. Reference-counted
 * pointers hold the objects, and a data object takes over the key array it is given.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "scenegraph/animation/NiKeyBasedInterpolators.h"
#include "scenegraph/animation/NiLookAtInterpolator.h"
#include "scenegraph/animation/NiPathInterpolator.h"
#include "scenegraph/core/object/NiViewerStrings.h"
#include "scenegraph/core/scene/NiNode.h"
#include "tests/scenegraph/animation/AnimationTestSupport.h"
#include "tests/support/NifByteBuilder.h"

namespace {

using animtest::AxisAngle;
using animtest::FloatKeys;
using animtest::KindSample;
using animtest::MakeKeys;
using animtest::Near;
using animtest::SameRotation;
using animtest::SampleArray;
using animtest::SaveObject;
using niftest::BuildNif;
using niftest::NifBlockWriter;
using niftest::NifFileLayout;
using niftest::Version;
using C = AnimKey;

// Marks a part or channel that has no value. It is compared with == below, so it has to be an
// ordinary number and not a NaN, which would never equal itself.
constexpr float kInv = NI_INVALID_FLOAT;

class InterpolatorTest : public animtest::AnimationTest {};

NiQuatTransform MakeTransform(GePoint3 t, NiQuat r, float s) { return NiQuatTransform(t, r, s); }

// Builds the array with the key struct that belongs to the type, because each type has its own
// size and the data object steps through the array by that size. Types other than linear, step and
// Bezier end up as TCB keys.
NiPointer<NiFloatData> FloatDataOf(C::KeyType type, std::initializer_list<std::pair<float, float>> tv) {
  NiPointer<NiFloatData> data = new NiFloatData;
  FloatKey* keys = nullptr;
  switch (type) {
    case C::LINKEY: keys = FloatKeys<LinearFloatKey>(type, tv); break;
    case C::HOLDKEY: keys = FloatKeys<HoldFloatKey>(type, tv); break;
    case C::BEZKEY: keys = FloatKeys<BezierFloatKey>(type, tv); break;
    default: keys = FloatKeys<TcbFloatKey>(type, tv); break;
  }
  const NiKeyKind& kind = NiKeyKindTable::Get(C::FLOATCONTENT, type);
  // Some kinds also store values worked out from neighbouring keys. These are filled in once every
  // time and value is set and before the data takes the array; a kind with nothing to derive has a
  // null function here.
  if (kind.ComputeDerived) kind.ComputeDerived(keys, uint32_t(tv.size()), kind.KeySize);
  data->ReplaceKeys(keys, uint32_t(tv.size()), type);
  return data;
}

// The keys go in as listed, without sorting, so the caller lists them by rising time. The data
// object owns the array after ReplaceKeys, and nothing is freed here.
NiPointer<NiPosData> LinearPoints(std::initializer_list<std::pair<float, GePoint3>> tv) {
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

// Bool keys are step keys: a value holds from its own time until the next key, so {0, false}, {1,
// true} is still false at 0.5.
NiPointer<NiBoolData> BoolDataOf(std::initializer_list<std::pair<float, bool>> tv) {
  auto* keys = MakeKeys<HoldBoolKey>(C::BOOLCONTENT, C::HOLDKEY, uint32_t(tv.size()));
  uint32_t i = 0;
  for (auto [t, v] : tv) {
    keys[i].m_fTime = t;
    keys[i].m_bValue = v;
    ++i;
  }
  NiPointer<NiBoolData> data = new NiBoolData;
  data->ReplaceKeys(keys, uint32_t(tv.size()), C::HOLDKEY);
  return data;
}

// An Euler key of one key per listed axis: {first time, last time} or none when equal to {}.
AnimKey* EulerSpanKey(std::initializer_list<std::vector<std::pair<float, float>>> axes) {
  // There is one outer key however many times the axes hold, which is why callers pass 1 as the
  // key count along with AXESKEY. The real times and values sit in the per-axis float arrays.
  AnimKey* keys = NiKeyKindTable::Get(C::QUATCONTENT, C::AXESKEY).CreateKeyArray(1);
  // These defaults describe an axis without keys: count 0, no key type, null array. There are
  // three slots, so a caller may list at most three axes.
  uint32_t counts[3] = {};
  C::KeyType types[3] = {C::NOKEY, C::NOKEY, C::NOKEY};
  FloatKey* arrays[3] = {};
  int axis = 0;
  for (const auto& tv : axes) {
    if (!tv.empty()) {
      auto* a = MakeKeys<LinearFloatKey>(C::FLOATCONTENT, C::LINKEY, uint32_t(tv.size()));
      for (size_t i = 0; i < tv.size(); ++i) {
        a[i].m_fTime = tv[i].first;
        a[i].m_fValue = tv[i].second;
      }
      counts[axis] = uint32_t(tv.size());
      types[axis] = C::LINKEY;
      arrays[axis] = a;
    }
    // Steps for an empty axis too, so that position decides the axis. {{...}, {}, {...}} fills the
    // first and third slots and leaves the second without keys.
    ++axis;
  }
  SetEulerAxes(*static_cast<AxesQuatKey*>(keys), counts, types, arrays);
  return keys;
}

bool LoadBytes(NiNifStream& s, const std::vector<uint8_t>& bytes) {
  return s.LoadFromBuffer(bytes.data(), uint32_t(bytes.size()));
}

// The texts are copied into std::string, so the result does not depend on the local array that
// ends with this call.
std::vector<std::string> TextsOf(NiObject* object) {
  NiViewerTextArray strings;
  object->GetViewerStrings(&strings);
  std::vector<std::string> all;
  for (uint32_t i = 0; i < strings.GetSize(); ++i) all.emplace_back(strings.GetAt(i));
  return all;
}

// Compares whole texts and not parts of them. A line whose ending varies, such as a printed
// pointer, has to be searched by its beginning instead.
bool HasText(const std::vector<std::string>& all, const std::string& text) {
  return std::find(all.begin(), all.end(), text) != all.end();
}

// ---- the transform value ----

TEST_F(InterpolatorTest, TransformValuesComposeAndInvertPartByPart) {
  const NiQuat quarter = AxisAngle(1.5707964f, 0, 0, 1);  // (x, y, z) -> (-y, x, z)
  const NiQuat identity(1, 0, 0, 0);
  const NiQuatTransform a = MakeTransform({1, 2, 3}, quarter, 2);
  const NiQuatTransform b = MakeTransform({1, 0, 0}, identity, 3);
  // Takes the transform by value, so the shared operands stay whole and each case drops one part
  // from its own copy.
  auto without = [](NiQuatTransform t, char part) {
    if (part == 't') t.InvalidateTranslate();
    if (part == 'r') t.InvalidateRotate();
    if (part == 's') t.InvalidateScale();
    return t;
  };
  // Traced by hand: R1 turns (1,0,0) into (0,1,0), times 2 is (0,2,0), plus (1,2,3) gives (1,4,3),
  // and the scales give 2 * 3 = 6. The inverse turns (1,2,3) back to (2,-1,3), negates it and
  // divides by 2, giving (-1,0.5,-1.5). The part-by-part forms mix nothing: the translations
  // simply add to (2,2,3) or change sign.
  struct Case {
    const char* what;
    NiQuatTransform result;
    bool translate, rotate, scale;
    GePoint3 t;
    NiQuat r;
    float s;
  } cases[] = {
      // t1 + s1 R1 t2.
      {"compose", a.Compose(b), true, true, true, {1, 4, 3}, quarter, 6},
      // An invalid rotation counts as the identity for the translation and stays invalid.
      {"compose, first rotation invalid", without(a, 'r').Compose(b), true, false, true, {3, 2, 3}, identity, 6},
      {"compose, second scale invalid", a.Compose(without(b, 's')), true, true, false, {1, 4, 3}, quarter, 0},
      {"compose, second translation invalid", a.Compose(without(b, 't')), false, true, true, {}, quarter, 6},
      {"inverse", a.Inverse(), true, true, true, {-1, 0.5f, -1.5f}, quarter.Conjugate(), 0.5f},
      {"inverse without rotation", without(a, 'r').Inverse(), true, false, true, {-0.5f, -1, -1.5f}, identity, 0.5f},
      {"inverse without scale", without(a, 's').Inverse(), true, true, false, {-2, 1, -3}, quarter.Conjugate(), 0},
      {"inverse of scale 0", MakeTransform({1, 2, 3}, identity, 0).Inverse(), true, true, true, {0, 0, 0}, identity, 0},
      {"invert parts", a.InvertParts(), true, true, true, {-1, -2, -3}, quarter.Conjugate(), 0.5f},
      {"invert parts, translation invalid", without(a, 't').InvertParts(), false, true, true, {}, quarter.Conjugate(), 0.5f},
      {"combine parts", a.CombineParts(b), true, true, true, {2, 2, 3}, quarter, 6},
      {"combine parts, scale invalid", a.CombineParts(without(b, 's')), true, true, false, {2, 2, 3}, quarter, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.result.IsTranslateValid(), c.translate);
    EXPECT_EQ(c.result.IsRotateValid(), c.rotate);
    EXPECT_EQ(c.result.IsScaleValid(), c.scale);
    // A value is compared just where the part is expected to be valid, so the {}, identity and 0
    // entered for invalid parts in the table are fillers that are never read.
    if (c.translate) {
      EXPECT_TRUE(Near(c.result.m_kTranslate, c.t, 1e-5f))
          << c.result.m_kTranslate.x << "," << c.result.m_kTranslate.y << "," << c.result.m_kTranslate.z;
    }
    if (c.rotate) {
      EXPECT_TRUE(SameRotation(c.result.m_kRotate, c.r, 1e-6f));
    }
    if (c.scale) {
      EXPECT_FLOAT_EQ(c.result.m_fScale, c.s);
    }
  }
  // Wholly invalid only when all three parts are; a part is marked by one component.
  NiQuatTransform t;
  EXPECT_TRUE(t.IsInvalid());
  // The first component decides for the translation. With x invalid the part is invalid even
  // though y and z are 0, while an x of 0 makes it valid even beside two invalid components.
  t.m_kTranslate = GePoint3{kInv, 0, 0};
  EXPECT_TRUE(t.IsInvalid());
  t.m_kTranslate = GePoint3{0, kInv, kInv};
  EXPECT_FALSE(t.IsInvalid());
  t.m_kTranslate = GePoint3{kInv, kInv, kInv};
  t.m_fScale = 1;
  EXPECT_FALSE(t.IsInvalid());
  // A part missing from the first operand is missing from the result, so a wholly invalid
  // transform stays so although the second operand is complete.
  EXPECT_TRUE(NiQuatTransform().Compose(a).IsInvalid());
  EXPECT_TRUE(NiQuatTransform().Inverse().IsInvalid());
}

// ---- every class through files and clones ----

// One interpolator of each class, built in code with keys or poses.
std::vector<NiPointer<NiInterpolator>> EveryInterpolator() {
  const std::vector<float> times = {0.0f, 0.5f, 1.25f, 2.0f};
  // The order is part of the contract: the clone test below takes entry 10 and casts it to the
  // transform interpolator without a check. New entries belong after it, or that index has to
  // change too.
  std::vector<NiPointer<NiInterpolator>> all;
  all.emplace_back(new NiFloatInterpolator(FloatDataOf(C::BEZKEY, {{0, 1}, {1, 3}, {2, 2}})));
  all.emplace_back(new NiFloatInterpolator(2.5f));
  auto* points = new NiPosData;
  points->ReplaceKeys(static_cast<Point3Key*>(SampleArray(KindSample{"", C::POINT3CONTENT, C::TCBKEY}, times)), 4, C::TCBKEY);
  all.emplace_back(new NiPoint3Interpolator(points));
  all.emplace_back(new NiPoint3Interpolator(GePoint3{kInv, 0, 1}));
  auto* rotations = new NiRotData;
  rotations->ReplaceKeys(static_cast<QuatKey*>(SampleArray(KindSample{"", C::QUATCONTENT, C::BEZKEY}, times)), 4, C::BEZKEY);
  all.emplace_back(new NiQuaternionInterpolator(rotations));
  auto* colours = new NiColorData;
  colours->ReplaceKeys(static_cast<ColorKey*>(SampleArray(KindSample{"", C::COLORCONTENT, C::LINKEY}, times)), 4, C::LINKEY);
  all.emplace_back(new NiColorInterpolator(colours));
  all.emplace_back(new NiColorInterpolator(GeColor{0.25f, 0.5f, 0.75f, 1}));
  all.emplace_back(new NiBoolInterpolator(BoolDataOf({{0, false}, {1, true}})));
  all.emplace_back(new NiBoolInterpolator(true));
  all.emplace_back(new NiBoolTimelineInterpolator(BoolDataOf({{0, true}, {1, false}, {2, true}})));
  auto* transform = new NiTransformData;
  // The first and third axes have keys and the second has none, so saving and loading also meet an
  // empty axis between two filled ones.
  transform->ReplaceRotationKeys(static_cast<QuatKey*>(EulerSpanKey({{{0, 0}, {1, 1}}, {}, {{0, 0.5f}}})), 1, C::AXESKEY);
  transform->ReplaceScaleKeys(static_cast<FloatKey*>(SampleArray(KindSample{"", C::FLOATCONTENT, C::LINKEY}, times)), 4, C::LINKEY);
  auto* posed = new NiTransformInterpolator(transform);
  // Only the translation is valid here. Rotation and scale come from the keys, and a valid pose
  // for either of them would remove those keys from the data.
  posed->SetPoseValue(MakeTransform({1, 2, 3}, NiQuat(kInv, kInv, kInv, kInv), kInv));
  all.emplace_back(posed);
  all.emplace_back(new NiTransformInterpolator(MakeTransform({kInv, kInv, kInv}, AxisAngle(0.5f, 1, 0, 0), 2)));
  auto* path = new NiPathInterpolator(LinearPoints({{0, {0, 0, 0}}, {1, {1, 0, 0}}, {2, {1, 1, 0}}}),
                                      FloatDataOf(C::LINKEY, {{0, 0}, {4, 1}}));
  path->SetFlags(NiPathInterpolator::ConstantVelocity | NiPathInterpolator::Follow | NiPathInterpolator::Bank |
                 NiPathInterpolator::LengthsStale);
  path->SetBankDirection(-1);
  path->SetMaxBankAngle(0.5f);
  path->SetSmoothing(0.25f);
  path->SetFollowAxis(2);
  // Runs last, once the points, the flags and the other settings are in place.
  path->RefreshLengths();
  all.emplace_back(path);
  // A look-at detached to its target's name, with all three sub-interpolators.
  NiPointer<NiNode> target = new NiNode;
  target->SetName("Target");
  auto* lookAt = new NiLookAtInterpolator(target, NiLookAtInterpolator::Z, true);
  // The node is held by a local pointer that lets go on return, so the look-at is detached while
  // the node still exists. From then on it carries the name alone.
  lookAt->DetachDependencies();
  lookAt->SetTranslationInterpolator(new NiPoint3Interpolator(GePoint3{0, 1, 0}));
  lookAt->SetRollInterpolator(new NiFloatInterpolator(FloatDataOf(C::LINKEY, {{0, 0}, {1, 1}})));
  lookAt->SetScaleInterpolator(new NiFloatInterpolator(2.0f));
  all.emplace_back(lookAt);
  return all;
}

// Checks three things in turn: a saved file loads back as equal objects of the same classes, a
// clone equals its source, and a clone points at the same key data as its source instead of
// holding a copy.
TEST_F(InterpolatorTest, EveryClassSavesLoadsBackEqualAndClonesSharingItsData) {
  const auto all = EveryInterpolator();
  NiNifStream out;
  for (const auto& i : all) out.InsertObject(i);
  char* buffer = nullptr;
  uint32_t size = 0;
  ASSERT_TRUE(out.SaveToBuffer(buffer, size));
  // SaveToBuffer hands its memory to the caller, so the bytes are copied out first and the buffer
  // then goes back through NiMemFree.
  const std::vector<uint8_t> bytes(buffer, buffer + size);
  NiMemFree(buffer);
  NiNifStream in;
  ASSERT_TRUE(LoadBytes(in, bytes)) << in.GetLastErrorMessage();
  // The count covers the objects that were inserted. The key data they link to travels in the file
  // as well but does not add to it.
  ASSERT_EQ(in.GetObjectCount(), all.size());
  for (uint32_t i = 0; i < all.size(); ++i) {
    SCOPED_TRACE(std::to_string(i) + " " + all[i]->GetClassInfo()->GetName());
    NiObject* loaded = in.GetObjectAt(i);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetClassInfo(), all[i]->GetClassInfo());
    // Equality is asked from both sides, because each object runs its own comparison and one side
    // alone could miss a difference.
    EXPECT_TRUE(all[i]->IsEqual(loaded));
    EXPECT_TRUE(loaded->IsEqual(all[i]));
    NiPointer<NiObject> clone = all[i]->CloneDefault();
    ASSERT_NE(clone.Get(), all[i].Get());
    EXPECT_TRUE(all[i]->IsEqual(clone));
  }
  // Clones share the data objects: the keys themselves are the same array.
  for (const auto& i : all) {
    auto* keyed = NiDynamicCast<NiKeyBasedInterpolator>(i);
    // Skips classes that are not key based and those with no keys in channel 0. The transform in
    // the list falls out here, since its channel 0 is the translation and that is a pose, so it
    // gets its own check below.
    if (!keyed || !keyed->ChannelKeys(0)) continue;
    NiPointer<NiObject> clone = i->CloneDefault();
    EXPECT_EQ(static_cast<NiKeyBasedInterpolator*>(clone.Get())->ChannelKeys(0), keyed->ChannelKeys(0))
        << i->GetClassInfo()->GetName();
  }
  // For the transform the sharing shows on the data object: the clone returns the same pointer and
  // adds exactly one reference. The inner scope releases the clone again.
  auto* transform = static_cast<NiTransformInterpolator*>(all[10].Get());
  const uint32_t references = transform->GetData()->GetRefCount();
  {
    NiPointer<NiObject> clone = transform->CloneDefault();
    EXPECT_EQ(static_cast<NiTransformInterpolator*>(clone.Get())->GetData(), transform->GetData());
    EXPECT_EQ(transform->GetData()->GetRefCount(), references + 1);
  }
}

// Each case names the one kind of value its class supports. The number is the position in both
// arrays below, so the order of the calls there must match the list in the comment beside the
// field.
TEST_F(InterpolatorTest, EachClassGivesExactlyTheValueItImplements) {
  struct Case {
    NiPointer<NiInterpolator> interpolator;
    int gives;  // 0 bool, 1 float, 2 quaternion, 3 point, 4 colour, 5 transform
  } cases[] = {
      {new NiBoolInterpolator(true), 0},   {new NiBoolTimelineInterpolator(true), 0},
      {new NiFloatInterpolator(1.0f), 1},  {new NiQuaternionInterpolator, 2},
      {new NiPoint3Interpolator(GePoint3{1, 2, 3}), 3},
      {new NiColorInterpolator(GeColor{1, 1, 1, 1}), 4},
      {new NiTransformInterpolator(MakeTransform({0, 0, 0}, NiQuat(), 1)), 5},
      {new NiPathInterpolator, 5},         {new NiLookAtInterpolator, 5},
  };
  for (const Case& c : cases) {
    NiInterpolator* i = c.interpolator;
    SCOPED_TRACE(i->GetClassInfo()->GetName());
    const bool gives[6] = {i->GivesBool(), i->GivesFloat(), i->GivesQuaternion(), i->GivesPoint3(), i->GivesColor(),
                           i->GivesTransform()};
    // Exactly one of the six answers is true for each class, and it is the one at the listed
    // position.
    for (int k = 0; k < 6; ++k) EXPECT_EQ(gives[k], k == c.gives) << k;
    // The other value operations are the base's: false.
    bool b = false;
    float f = 0;
    NiQuat q;
    GePoint3 p;
    GeColor col;
    NiQuatTransform t;
    const bool answers[6] = {i->BoolAt(0, nullptr, b), i->FloatAt(0, nullptr, f), i->QuaternionAt(0, nullptr, q),
                             i->Point3At(0, nullptr, p), i->ColorAt(0, nullptr, col), i->TransformAt(0, nullptr, t)};
    for (int k = 0; k < 6; ++k) {
      // The class's own operation is left out, because it may rightly fail: the default quaternion
      // interpolator has neither keys nor a value and also returns false for its own kind.
      if (k != c.gives) {
        EXPECT_FALSE(answers[k]) << k;
      }
    }
    // Of the classes listed, the look-at alone asks to be updated each time.
    EXPECT_EQ(i->NeedsEveryUpdate(), i->IsKindOf(NiLookAtInterpolator::ms_RTTI));
  }
}

// ---- value at a time ----

TEST_F(InterpolatorTest, TheSameTimeReturnsTheCacheAndAFailureRecordsNoTime) {
  auto* data = new NiTransformData;
  data->ReplaceScaleKeys(static_cast<FloatKey*>(FloatKeys<LinearFloatKey>(C::LINKEY, {{0, 1}, {1, 2}, {2, 4}, {3, 8}})), 4, C::LINKEY);
  data->ReplacePositionKeys(static_cast<Point3Key*>(SampleArray(KindSample{"", C::POINT3CONTENT, C::LINKEY}, {0, 1, 2, 3})), 4, C::LINKEY);
  NiPointer<NiTransformInterpolator> transform = new NiTransformInterpolator(data);
  NiQuatTransform value;
  ASSERT_TRUE(transform->TransformAt(2.5f, nullptr, value));
  // 2.5 lies halfway between the keys (2, 4) and (3, 8), which gives 6. The index names the key
  // that starts the segment, here 2.
  EXPECT_FLOAT_EQ(value.m_fScale, 6.0f);
  EXPECT_FALSE(value.IsRotateValid());
  EXPECT_EQ(transform->GetLastScaleIndex(), 2u);
  EXPECT_EQ(transform->GetLastTranslateIndex(), 2u);
  EXPECT_EQ(transform->GetLastTime(), 2.5f);
  // New keys are not read at the same time: nothing is evaluated, no index moves.
  data->ReplaceScaleKeys(static_cast<FloatKey*>(FloatKeys<LinearFloatKey>(C::LINKEY, {{0, 100}})), 1, C::LINKEY);
  NiQuatTransform again;
  ASSERT_TRUE(transform->TransformAt(2.5f, nullptr, again));
  EXPECT_EQ(again, value);
  EXPECT_EQ(transform->GetLastScaleIndex(), 2u);
  // A new time forces an evaluation. The remembered index 2 now lies beyond the single key left,
  // and the result is still that key's value of 100.
  ASSERT_TRUE(transform->TransformAt(2.75f, nullptr, again));
  EXPECT_FLOAT_EQ(again.m_fScale, 100.0f);

  // A failed call keeps the last time, so the same time evaluates again.
  NiPointer<NiFloatData> floats = new NiFloatData;
  NiPointer<NiFloatInterpolator> f = new NiFloatInterpolator(floats);
  float out = 42.0f;
  EXPECT_FALSE(f->FloatAt(1.0f, nullptr, out));
  // The time still carries the invalid mark, so the call below at the same 1.0 evaluates again and
  // finds the new keys: halfway from 0 to 4 is 2.
  EXPECT_EQ(f->GetLastTime(), kInv);
  floats->ReplaceKeys(FloatKeys<LinearFloatKey>(C::LINKEY, {{0, 0}, {2, 4}}), 2, C::LINKEY);
  EXPECT_TRUE(f->FloatAt(1.0f, nullptr, out));
  EXPECT_FLOAT_EQ(out, 2.0f);
}

// Callers may rely on what a failed call does to their variable, and the classes differ: the
// transform overwrites it, the bools write false, and the float, point, quaternion and colour
// classes leave it as it was.
TEST_F(InterpolatorTest, AFailedCallLeavesWhatItsClassLeavesInTheOutput) {
  // The transform writes its cached value whatever happens.
  NiPointer<NiTransformInterpolator> none = new NiTransformInterpolator;
  // Starts out valid in all parts, so the wholly invalid result shows that the failed call did
  // write to it.
  NiQuatTransform t = MakeTransform({1, 1, 1}, NiQuat(), 1);
  EXPECT_FALSE(none->TransformAt(0.5f, nullptr, t));
  EXPECT_TRUE(t.IsInvalid());
  EXPECT_EQ(t, NiQuatTransform());
  // With only a valid translation it answers that and invalid rotation and scale.
  NiPointer<NiTransformInterpolator> moved = new NiTransformInterpolator(MakeTransform({1, 2, 3}, NiQuat(kInv, kInv, kInv, kInv), kInv));
  ASSERT_TRUE(moved->TransformAt(0.5f, nullptr, t));
  EXPECT_EQ(t.m_kTranslate, (GePoint3{1, 2, 3}));
  EXPECT_FALSE(t.IsRotateValid());
  EXPECT_FALSE(t.IsScaleValid());
  // The single-channel classes leave the output alone after a fresh evaluation fails.
  float f = 42;
  // The temporary pointer owns the new interpolator until the end of the full expression, so it is
  // released right after the check.
  EXPECT_FALSE(NiPointer<NiFloatInterpolator>(new NiFloatInterpolator)->FloatAt(1, nullptr, f));
  EXPECT_EQ(f, 42.0f);
  GePoint3 p{4, 5, 6};
  EXPECT_FALSE(NiPointer<NiPoint3Interpolator>(new NiPoint3Interpolator)->Point3At(1, nullptr, p));
  EXPECT_EQ(p, (GePoint3{4, 5, 6}));
  NiQuat q(0.5f, 0.5f, 0.5f, 0.5f);
  EXPECT_FALSE(NiPointer<NiQuaternionInterpolator>(new NiQuaternionInterpolator)->QuaternionAt(1, nullptr, q));
  EXPECT_EQ(q, NiQuat(0.5f, 0.5f, 0.5f, 0.5f));
  GeColor c{1, 2, 3, 4};
  EXPECT_FALSE(NiPointer<NiColorInterpolator>(new NiColorInterpolator)->ColorAt(1, nullptr, c));
  EXPECT_EQ(c.g, 2.0f);
  // The bools write false.
  for (NiPointer<NiBoolInterpolator> b : {NiPointer<NiBoolInterpolator>(new NiBoolInterpolator),
                                          NiPointer<NiBoolInterpolator>(new NiBoolTimelineInterpolator)}) {
    // Starts as true so that the false afterwards must have been written by the call.
    bool v = true;
    EXPECT_FALSE(b->BoolAt(1, nullptr, v));
    EXPECT_FALSE(v);
  }
  // One invalid component is still a value: only all of them invalid is invalid.
  EXPECT_TRUE(NiPointer<NiPoint3Interpolator>(new NiPoint3Interpolator(GePoint3{kInv, 0, 0}))->Point3At(1, nullptr, p));
  EXPECT_EQ(p.x, kInv);
  EXPECT_TRUE(NiPointer<NiQuaternionInterpolator>(new NiQuaternionInterpolator)->IsChannelPosed(0) == false);
  // The same rule with four components: a valid alpha alone is enough for the colour to be
  // returned, and the next call fails because no component is valid.
  EXPECT_TRUE(NiPointer<NiColorInterpolator>(new NiColorInterpolator(GeColor{kInv, kInv, kInv, 0}))->ColorAt(1, nullptr, c));
  EXPECT_FALSE(NiPointer<NiColorInterpolator>(new NiColorInterpolator(GeColor{kInv, kInv, kInv, kInv}))->ColorAt(1, nullptr, c));
}

// Times outside the keys take the nearest end: -5 gives the first value and 1e30 the last. The
// list also jumps from 1e30 back to 0.25, so the search must be able to go back from the index it
// remembers.
TEST_F(InterpolatorTest, KeysAnswerEveryTimeWithinTheirArray) {
  NiPointer<NiFloatInterpolator> f = new NiFloatInterpolator(FloatDataOf(C::LINKEY, {{0, 0}, {1, 10}, {2, 30}}));
  NiPointer<NiColorInterpolator> c = new NiColorInterpolator(GeColor{9, 9, 9, 9});
  NiPointer<NiBoolInterpolator> b = new NiBoolInterpolator(BoolDataOf({{0, false}, {1, true}, {2, false}}));
  struct Case {
    float time, value;
    bool flag;
  } cases[] = {{-5, 0, false}, {0.5f, 5, false}, {1.5f, 20, true}, {2, 30, false}, {1e30f, 30, false}, {0.25f, 2.5f, false}};
  for (const Case& k : cases) {
    float v = 0;
    // Starts as the opposite of the expected flag, so a call that succeeds without writing would
    // be noticed.
    bool flag = !k.flag;
    ASSERT_TRUE(f->FloatAt(k.time, nullptr, v)) << k.time;
    EXPECT_FLOAT_EQ(v, k.value) << k.time;
    ASSERT_TRUE(b->BoolAt(k.time, nullptr, flag)) << k.time;
    EXPECT_EQ(flag, k.flag) << k.time;
    // Three keys make two segments, 0 and 1. The index stays a segment start, even at or after the
    // last key, so that the key after it exists.
    EXPECT_LE(f->GetLastIndex(), 1u);
  }
  GeColor colour;
  ASSERT_TRUE(c->ColorAt(3, nullptr, colour));
  EXPECT_EQ(colour.a, 9.0f);
  EXPECT_TRUE(c->IsChannelPosed(0));
}

// ---- folding, spans, copies ----

TEST_F(InterpolatorTest, FoldingTurnsOnlyConstantChannelsIntoPoses) {
  struct Case {
    const char* what;
    C::KeyType type;
    std::vector<std::pair<float, float>> keys;
    bool folds;
  } cases[] = {
      {"one Bezier key", C::BEZKEY, {{1, 5}}, true},
      {"two equal Bezier keys", C::BEZKEY, {{0, 5}, {1, 5}}, false},
      {"three linear keys, one differs", C::LINKEY, {{0, 5}, {1, 5}, {2, 6}}, false},
      {"three equal linear keys", C::LINKEY, {{0, 5}, {1, 5}, {2, 5}}, true},
      {"two equal step keys", C::HOLDKEY, {{0, 5}, {3, 5}}, true},
      {"two equal TCB keys", C::TCBKEY, {{0, 5}, {3, 5}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto* data = new NiFloatData;
    const NiKeyKind& kind = NiKeyKindTable::Get(C::FLOATCONTENT, c.type);
    AnimKey* keys = kind.CreateKeyArray(uint32_t(c.keys.size()));
    for (size_t i = 0; i < c.keys.size(); ++i) {
      // The array is seen through the base key type, which is smaller than the real keys, so plain
      // indexing would land inside a key. NiKeyAt steps by the size of the kind instead.
      auto* k = static_cast<FloatKey*>(NiKeyAt(keys, uint32_t(i), kind.KeySize));
      k->m_fTime = c.keys[i].first;
      k->m_fValue = c.keys[i].second;
    }
    data->ReplaceKeys(static_cast<FloatKey*>(keys), uint32_t(c.keys.size()), c.type);
    NiPointer<NiFloatInterpolator> f = new NiFloatInterpolator(data);
    f->FoldConstantKeys();
    EXPECT_EQ(f->GetData() == nullptr, c.folds);
    if (c.folds) {
      // The value is 5 in each case that folds, and the channel must then count as a pose, since
      // the data object is gone.
      EXPECT_EQ(f->GetValue(), 5.0f);
      EXPECT_TRUE(f->IsChannelPosed(0));
    }
  }
  // Empty data: no data, an invalid value.
  NiPointer<NiFloatInterpolator> empty = new NiFloatInterpolator(new NiFloatData);
  empty->FoldConstantKeys();
  EXPECT_EQ(empty->GetData(), nullptr);
  EXPECT_EQ(empty->GetValue(), kInv);
  // One Euler rotation key is three channels: it stays.
  auto* euler = new NiRotData;
  euler->ReplaceKeys(static_cast<QuatKey*>(EulerSpanKey({{{0, 0}}, {}, {}})), 1, C::AXESKEY);
  NiPointer<NiQuaternionInterpolator> q = new NiQuaternionInterpolator(euler);
  q->FoldConstantKeys();
  EXPECT_EQ(q->GetData(), euler);
  // Points compare all three components exactly.
  NiPointer<NiPoint3Interpolator> p = new NiPoint3Interpolator(LinearPoints({{0, {1, 2, 3}}, {1, {1, 2, 3.0001f}}}));
  p->FoldConstantKeys();
  EXPECT_NE(p->GetData(), nullptr);

  // The transform folds channel by channel and keeps valid cached parts of the others.
  auto* data = new NiTransformData;
  // Three channels in three states: one position key that can fold, a rotation with two times on
  // one axis that cannot, and a scale that has no keys but a cached value of 3.
  data->ReplacePositionKeys(static_cast<Point3Key*>(SampleArray(KindSample{"", C::POINT3CONTENT, C::BEZKEY}, {2})), 1, C::BEZKEY);
  data->ReplaceRotationKeys(static_cast<QuatKey*>(EulerSpanKey({{{0, 0}, {1, 1}}, {}, {}})), 1, C::AXESKEY);
  NiPointer<NiTransformInterpolator> t = new NiTransformInterpolator(data);
  t->SetPoseValue(MakeTransform({kInv, kInv, kInv}, NiQuat(kInv, kInv, kInv, kInv), 3));
  t->FoldConstantKeys();
  // The data object stays because the rotation still needs it. Just the position keys are taken
  // out of it, and their value moves into the pose.
  ASSERT_EQ(t->GetData(), data);
  EXPECT_EQ(data->GetNumPosKeys(), 0u);
  EXPECT_EQ(data->GetNumRotKeys(), 1u);
  // (1,-1,2) is the value of the first key that SampleArray makes for points. Later tests rely on
  // the same number.
  EXPECT_EQ(t->GetValue().m_kTranslate, (GePoint3{1, -1, 2}));
  EXPECT_FALSE(t->GetValue().IsRotateValid());
  EXPECT_EQ(t->GetValue().m_fScale, 3.0f);
  // No channel with keys left: the data goes; the cached scale stays.
  auto* empties = new NiTransformData;
  NiPointer<NiTransformInterpolator> bare = new NiTransformInterpolator(empties);
  bare->SetPoseValue(MakeTransform({kInv, kInv, kInv}, NiQuat(kInv, kInv, kInv, kInv), 2));
  bare->FoldConstantKeys();
  EXPECT_EQ(bare->GetData(), nullptr);
  EXPECT_EQ(bare->GetValue().m_fScale, 2.0f);
  EXPECT_FALSE(bare->GetValue().IsTranslateValid());
}

// The span runs from the earliest to the latest key time over all channels. Without keys it is 0
// to 0, and the 9s show that both outputs are written even then.
TEST_F(InterpolatorTest, KeyTimeSpansCoverEveryChannelWithKeys) {
  float begin = 9;
  float end = 9;
  NiPointer<NiFloatInterpolator>(new NiFloatInterpolator(1.0f))->KeyTimeSpan(begin, end);
  EXPECT_EQ(begin, 0.0f);
  EXPECT_EQ(end, 0.0f);
  NiPointer<NiFloatInterpolator>(new NiFloatInterpolator(FloatDataOf(C::LINKEY, {{-1, 0}, {2, 0}})))->KeyTimeSpan(begin, end);
  EXPECT_EQ(begin, -1.0f);
  EXPECT_EQ(end, 2.0f);
  // A transform with an Euler rotation whose Y axis is empty: the others give the span.
  auto* data = new NiTransformData;
  // The first axis covers 0.5 to 1, the third -0.25 to 4 and the scale 1 to 3, so the whole is
  // -0.25 to 4. The empty axis must not pull in a time of 0.
  data->ReplaceRotationKeys(static_cast<QuatKey*>(EulerSpanKey({{{0.5f, 0}, {1, 1}}, {}, {{-0.25f, 0}, {4, 1}}})), 1, C::AXESKEY);
  data->ReplaceScaleKeys(FloatKeys<LinearFloatKey>(C::LINKEY, {{1, 1}, {3, 2}}), 2, C::LINKEY);
  NiPointer<NiTransformInterpolator>(new NiTransformInterpolator(data))->KeyTimeSpan(begin, end);
  EXPECT_EQ(begin, -0.25f);
  EXPECT_EQ(end, 4.0f);
  // The rotation interpolator: its Euler axes, or 0 and 0 when none has keys.
  auto* rot = new NiRotData;
  rot->ReplaceKeys(static_cast<QuatKey*>(EulerSpanKey({{}, {{1, 0}, {1.5f, 0}}, {}})), 1, C::AXESKEY);
  NiPointer<NiQuaternionInterpolator> q = new NiQuaternionInterpolator(rot);
  q->KeyTimeSpan(begin, end);
  EXPECT_EQ(begin, 1.0f);
  EXPECT_EQ(end, 1.5f);
  // The outer key count is still 1 here although no axis holds a key, so the span has to look at
  // the axes and not at that count.
  rot->ReplaceKeys(static_cast<QuatKey*>(EulerSpanKey({{}, {}, {}})), 1, C::AXESKEY);
  q->KeyTimeSpan(begin, end);
  EXPECT_EQ(begin, 0.0f);
  EXPECT_EQ(end, 0.0f);
}

// A copy for a span owns new data with the keys from begin to end, both included, and moves their
// times so that begin becomes 0. For 1 to 2 the keys at 1, 1.5 and 2 become 0, 0.5 and 1.
TEST_F(InterpolatorTest, CopiesForASpanHoldTheKeysInsideRetimedAndStartAgain) {
  NiPointer<NiFloatData> data = FloatDataOf(C::LINKEY, {{0, 0}, {1, 10}, {1.5f, 15}, {2, 20}, {3, 30}});
  NiPointer<NiFloatInterpolator> f = new NiFloatInterpolator(data);
  float value = 0;
  // Evaluates the source first, so that it holds an index of 3 and a valid time. Otherwise the
  // reset state of the copy would prove nothing.
  ASSERT_TRUE(f->FloatAt(2.5f, nullptr, value));
  ASSERT_EQ(f->GetLastIndex(), 3u);
  NiPointer<NiInterpolator> copy = f->CopyForSpan(1, 2);
  auto* cut = NiDynamicCast<NiFloatInterpolator>(copy);
  ASSERT_NE(cut, nullptr);
  ASSERT_NE(cut->GetData(), data.Get());
  EXPECT_EQ(cut->GetLastIndex(), 0u);
  EXPECT_EQ(cut->GetLastTime(), kInv);
  uint32_t n = 0;
  C::KeyType type = C::NOKEY;
  uint8_t stride = 0;
  const FloatKey* keys = cut->GetData()->GetKeys(n, type, stride);
  ASSERT_EQ(n, 3u);
  EXPECT_EQ(type, C::LINKEY);
  EXPECT_EQ(keys[0].m_fTime, 0.0f);
  EXPECT_EQ(NiKeyAt(keys, 1, stride)->m_fTime, 0.5f);
  EXPECT_EQ(NiKeyAt(keys, 2, stride)->m_fValue, 20.0f);
  // The source keeps its five keys, so the cut worked on separate data.
  EXPECT_EQ(data->GetNumKeys(), 5u);
  ASSERT_TRUE(cut->FloatAt(0.25f, nullptr, value));
  // 0.25 in the copy is 1.25 in the source, halfway between the values 10 and 15.
  EXPECT_FLOAT_EQ(value, 12.5f);
  // The transform cuts every channel; a pose-only interpolator copies as a clone.
  auto* tdata = new NiTransformData;
  tdata->ReplaceScaleKeys(FloatKeys<LinearFloatKey>(C::LINKEY, {{0, 1}, {4, 5}}), 2, C::LINKEY);
  NiPointer<NiTransformInterpolator> t = new NiTransformInterpolator(tdata);
  NiPointer<NiInterpolator> tcopy = t->CopyForSpan(0, 2);
  // Keys at 0 and 4 cut to 0..2 leave just the one at 0, as no key is made at the end of the span.
  // To keep the motion up to that end, call EnsureKeysAtSpan on the source first.
  EXPECT_EQ(static_cast<NiTransformInterpolator*>(tcopy.Get())->GetData()->GetNumScaleKeys(), 1u);
  NiPointer<NiBoolInterpolator> posed = new NiBoolInterpolator(true);
  NiPointer<NiInterpolator> bcopy = posed->CopyForSpan(0, 1);
  EXPECT_TRUE(posed->IsEqual(bcopy));
}

// EnsureKeysAtSpan inserts a key at each end of the span where none exists. Unlike CopyForSpan it
// changes the data object in place, so clones that share the data see the new keys too.
TEST_F(InterpolatorTest, KeysAtTheSpanReachEveryChannelKind) {
  auto* rot = new NiRotData;
  rot->ReplaceKeys(static_cast<QuatKey*>(SampleArray(KindSample{"", C::QUATCONTENT, C::LINKEY}, {0, 2})), 2, C::LINKEY);
  NiPointer<NiQuaternionInterpolator> q = new NiQuaternionInterpolator(rot);
  q->EnsureKeysAtSpan(0.5f, 1.5f);
  // The keys at 0 and 2 gain new ones at 0.5 and 1.5.
  EXPECT_EQ(rot->GetNumKeys(), 4u);
  NiPointer<NiBoolData> flags = BoolDataOf({{0, true}, {3, false}});
  NiPointer<NiBoolTimelineInterpolator> b = new NiBoolTimelineInterpolator(flags);
  b->EnsureKeysAtSpan(1, 3);
  // The span ends at 3, where a key already stands, so only the one at 1 is added and the count
  // goes from 2 to 3.
  EXPECT_EQ(flags->GetNumKeys(), 3u);
  auto* tdata = new NiTransformData;
  tdata->ReplacePositionKeys(static_cast<Point3Key*>(SampleArray(KindSample{"", C::POINT3CONTENT, C::TCBKEY}, {0, 1})), 2, C::TCBKEY);
  NiPointer<NiTransformInterpolator> t = new NiTransformInterpolator(tdata);
  t->EnsureKeysAtSpan(0.25f, 0.75f);
  EXPECT_EQ(tdata->GetNumPosKeys(), 4u);
  // A channel without keys stays empty and does not gain keys at the ends of the span.
  EXPECT_EQ(tdata->GetNumRotKeys(), 0u);
  float begin = 0;
  float end = 0;
  // The new keys lie inside the old range, so the span is still 0 to 1.
  t->KeyTimeSpan(begin, end);
  EXPECT_EQ(begin, 0.0f);
  EXPECT_EQ(end, 1.0f);
}

// ---- the bool timeline ----

TEST_F(InterpolatorTest, TheBoolTimelineReportsAPassedPulseOnceAlsoAcrossAWrap) {
  struct Call {
    float time;
    bool reported;
  };
  struct Case {
    const char* what;
    std::vector<std::pair<float, bool>> keys;
    std::vector<Call> calls;
  } cases[] = {
      {"true and back to false between two calls", {{0, false}, {1, true}, {1.5f, false}, {3, false}},
       {{0.5f, false}, {2, true}, {2.5f, false}, {2.75f, false}}},
      {"no pulse", {{0, false}, {1, false}, {2, false}}, {{0.5f, false}, {1.5f, false}}},
      {"a lasting change is reported as it is", {{0, false}, {1, true}, {3, true}}, {{0.5f, false}, {2, true}, {2.5f, true}}},
      {"a pulse at the end passed by a wrap", {{0, false}, {1, false}, {2, true}, {2.5f, false}, {4, false}},
       {{1.5f, false}, {0.5f, true}, {0.75f, false}}},
      {"a pulse at the start passed by a wrap", {{0, true}, {0.25f, false}, {2, false}, {3, false}},
       {{2.5f, false}, {1, true}, {1.5f, false}}},
  };
  // A time lower than the last one means a wrap, so both the rest of the keys and those from the
  // start count as passed. From 1.5 to 0.5 the pulse at 2 is reported; from 2.5 to 1 it is the one
  // at 0. Each case needs a fresh interpolator because of this memory.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto* keys = MakeKeys<HoldBoolKey>(C::BOOLCONTENT, C::HOLDKEY, uint32_t(c.keys.size()));
    for (size_t i = 0; i < c.keys.size(); ++i) {
      keys[i].m_fTime = c.keys[i].first;
      keys[i].m_bValue = c.keys[i].second;
    }
    auto* data = new NiBoolData;
    data->ReplaceKeys(keys, uint32_t(c.keys.size()), C::HOLDKEY);
    NiPointer<NiBoolTimelineInterpolator> timeline = new NiBoolTimelineInterpolator(data);
    for (const Call& call : c.calls) {
      bool value = !call.reported;
      ASSERT_TRUE(timeline->BoolAt(call.time, nullptr, value)) << call.time;
      EXPECT_EQ(value, call.reported) << call.time;
      // The same time again answers the same.
      ASSERT_TRUE(timeline->BoolAt(call.time, nullptr, value));
      EXPECT_EQ(value, call.reported) << call.time;
    }
  }
}

// ---- channels, keys and poses ----

TEST_F(InterpolatorTest, ChannelsAnswerForTheirKeysAndOthersForNone) {
  auto* data = new NiTransformData;
  data->ReplacePositionKeys(static_cast<Point3Key*>(SampleArray(KindSample{"", C::POINT3CONTENT, C::BEZKEY}, {0, 1, 2})), 3, C::BEZKEY);
  data->ReplaceScaleKeys(FloatKeys<LinearFloatKey>(C::LINKEY, {{0, 1}}), 1, C::LINKEY);
  NiPointer<NiTransformInterpolator> t = new NiTransformInterpolator(data);
  // The rotation alone is valid, so the keys of the other two channels stay. Channel 1 then has no
  // keys, still states its content kind, and counts as posed.
  t->SetPoseValue(MakeTransform({kInv, kInv, kInv}, NiQuat(1, 0, 0, 0), kInv));
  struct Case {
    uint16_t channel;
    uint32_t count;
    C::KeyType type;
    C::KeyContent content;
    uint8_t stride;
    bool posed;
  } cases[] = {
      {0, 3, C::BEZKEY, C::POINT3CONTENT, uint8_t(sizeof(BezierPoint3Key)), false},
      {1, 0, C::NOKEY, C::QUATCONTENT, 0, true},
      {2, 1, C::LINKEY, C::FLOATCONTENT, uint8_t(sizeof(LinearFloatKey)), false},
      {3, 0, C::NOKEY, C::NUMKEYCONTENTS, 0, false},
      {0xFFFF, 0, C::NOKEY, C::NUMKEYCONTENTS, 0, false},
  };
  EXPECT_EQ(t->ChannelCount(), 3);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.channel);
    EXPECT_EQ(t->ChannelKeyCount(c.channel), c.count);
    EXPECT_EQ(t->ChannelKeyType(c.channel), c.type);
    EXPECT_EQ(t->ChannelContent(c.channel), c.content);
    EXPECT_EQ(t->ChannelKeyStride(c.channel), c.stride);
    EXPECT_EQ(t->ChannelKeys(c.channel) != nullptr, c.count > 0);
    EXPECT_EQ(t->IsChannelPosed(c.channel), c.posed);
  }
  // KeyAt steps by the stride and stops at the channel's end.
  ASSERT_NE(t->KeyAt(2, 0), nullptr);
  EXPECT_EQ(t->KeyAt(2, 0)->m_fTime, 2.0f);
  EXPECT_EQ(t->KeyAt(3, 0), nullptr);
  EXPECT_EQ(t->KeyAt(0, 1), nullptr);
  // One channel answers for any channel number; a data object without keys is not a pose.
  NiPointer<NiFloatInterpolator> f = new NiFloatInterpolator(FloatDataOf(C::HOLDKEY, {{0, 1}, {1, 2}}));
  // The channel number is ignored by a class with a single channel, so 7 answers like 0. The
  // transform, in contrast, answers out-of-range numbers with nothing.
  EXPECT_EQ(f->ChannelKeyCount(7), 2u);
  EXPECT_EQ(f->ChannelContent(7), C::FLOATCONTENT);
  EXPECT_EQ(f->KeyAt(1, 5)->m_fTime, 1.0f);
  EXPECT_FALSE(NiPointer<NiFloatInterpolator>(new NiFloatInterpolator(new NiFloatData))->IsChannelPosed(0));
  // A pose of 0 is a real value. The default interpolator in the next check holds the invalid mark
  // instead and is not posed.
  EXPECT_TRUE(NiPointer<NiFloatInterpolator>(new NiFloatInterpolator(0.0f))->IsChannelPosed(0));
  EXPECT_FALSE(NiPointer<NiFloatInterpolator>(new NiFloatInterpolator)->IsChannelPosed(0));
  // The outputs start with other values so that the null result must also reset them to no keys,
  // no type and no stride.
  uint32_t n = 9;
  C::KeyType type = C::LINKEY;
  uint8_t stride = 9;
  EXPECT_EQ(NiPointer<NiBoolInterpolator>(new NiBoolInterpolator(true))->GetKeys(n, type, stride), nullptr);
  EXPECT_EQ(n, 0u);
  EXPECT_EQ(type, C::NOKEY);
  EXPECT_EQ(stride, 0);
}

TEST_F(InterpolatorTest, KeysAndPosesReplaceWhatTheInterpolatorHolds) {
  // The count is taken before anything is built and compared after the inner scope has released
  // its pointers. A key array that is replaced but not freed would show up as a difference.
  const int64_t baseline = LiveBlocks();
  {
    NiPointer<NiPoint3Interpolator> p = new NiPoint3Interpolator(GePoint3{1, 1, 1});
    p->SetKeys(nullptr, 0, C::LINKEY);  // no data: nothing
    EXPECT_EQ(p->GetData(), nullptr);
    auto* keys = reinterpret_cast<Point3Key*>(SampleArray(KindSample{"", C::POINT3CONTENT, C::LINKEY}, {0, 1, 2}));
    p->SetKeys(keys, 3, C::LINKEY);
    ASSERT_NE(p->GetData(), nullptr);
    GePoint3 v;
    ASSERT_TRUE(p->Point3At(1.5f, nullptr, v));
    EXPECT_EQ(p->GetLastIndex(), 1u);
    // New keys: the previous array is released and the index starts again.
    auto* more = reinterpret_cast<Point3Key*>(SampleArray(KindSample{"", C::POINT3CONTENT, C::HOLDKEY}, {0, 4}));
    p->SetKeys(more, 2, C::HOLDKEY);
    EXPECT_EQ(p->GetLastIndex(), 0u);
    ASSERT_TRUE(p->Point3At(1.5f, nullptr, v));
    // The step key at 0 holds its value until 4. The time 1.5 is also that of the call before, so
    // a new value here shows that SetKeys drops the cached time, which ReplaceKeys on the data
    // object does not.
    EXPECT_EQ(v, (GePoint3{1, -1, 2}));
    p->SetKeys(nullptr, 0, C::LINKEY);
    // Null keys empty a data object that already exists but do not remove it, and an empty data
    // object is not a pose. SetPoseValue below is what removes it.
    EXPECT_EQ(p->GetData()->GetNumKeys(), 0u);
    EXPECT_FALSE(p->IsChannelPosed(0));
    p->SetPoseValue(GePoint3{7, 8, 9});
    EXPECT_EQ(p->GetData(), nullptr);
    ASSERT_TRUE(p->Point3At(1.5f, nullptr, v));
    EXPECT_EQ(v, (GePoint3{7, 8, 9}));

    NiPointer<NiFloatInterpolator> f = new NiFloatInterpolator;
    f->SetKeys(FloatKeys<LinearFloatKey>(C::LINKEY, {{0, 1}, {1, 3}}), 2, C::LINKEY);
    float x = 0;
    ASSERT_TRUE(f->FloatAt(0.5f, nullptr, x));
    EXPECT_EQ(x, 2.0f);

    // A transform pose replaces the keys of each valid part only.
    auto* data = new NiTransformData;
    data->ReplacePositionKeys(static_cast<Point3Key*>(SampleArray(KindSample{"", C::POINT3CONTENT, C::LINKEY}, {0, 1})), 2, C::LINKEY);
    data->ReplaceScaleKeys(FloatKeys<LinearFloatKey>(C::LINKEY, {{0, 1}, {1, 2}}), 2, C::LINKEY);
    NiPointer<NiTransformInterpolator> t = new NiTransformInterpolator(data);
    // Translation is invalid, so its two keys stay. Scale is valid, so its keys are removed from
    // the data and the value 4 answers instead.
    t->SetPoseValue(MakeTransform({kInv, kInv, kInv}, AxisAngle(1, 0, 1, 0), 4));
    EXPECT_EQ(data->GetNumPosKeys(), 2u);
    EXPECT_EQ(data->GetNumScaleKeys(), 0u);
    NiQuatTransform value;
    ASSERT_TRUE(t->TransformAt(0.5f, nullptr, value));
    EXPECT_EQ(value.m_fScale, 4.0f);
    EXPECT_TRUE(SameRotation(value.m_kRotate, AxisAngle(1, 0, 1, 0)));
    // 0.5 lies halfway between the sample points (1,-1,2) and (2,-2,4).
    EXPECT_EQ(value.m_kTranslate, (GePoint3{1.5f, -1.5f, 3}));
    t->SetData(nullptr);
    EXPECT_EQ(t->GetLastTranslateIndex(), 0u);
    // The translation evaluated last stays in the cached transform, so it goes on answering after
    // the data and its keys are gone, now as a fixed value.
    ASSERT_TRUE(t->TransformAt(0.5f, nullptr, value));
    EXPECT_EQ(value.m_kTranslate, (GePoint3{1.5f, -1.5f, 3}));
  }
  EXPECT_EQ(LiveBlocks(), baseline);
}

// Pins the exact wording and number formats of the debug texts: colours print with three decimals,
// points and floats in short form.
TEST_F(InterpolatorTest, ViewerTextsNameTheMembers) {
  NiPointer<NiFloatInterpolator> f = new NiFloatInterpolator(1.5f);
  const auto ft = TextsOf(f);
  EXPECT_TRUE(HasText(ft, "--- NiFloatInterpolator ---"));
  EXPECT_TRUE(HasText(ft, "m_fFloatValue = 1.5"));
  // The line prints a pointer, which differs from run to run, so just its beginning is compared.
  EXPECT_NE(std::find_if(ft.begin(), ft.end(), [](const std::string& s) { return s.rfind("m_spFloatData = ", 0) == 0; }), ft.end());
  const auto ct = TextsOf(NiPointer<NiColorInterpolator>(new NiColorInterpolator(GeColor{1, 0.5f, 0.25f, 0})));
  EXPECT_TRUE(HasText(ct, "m_kColorValue = (1.000,0.500,0.250,0.000)"));
  const auto bt = TextsOf(NiPointer<NiBoolTimelineInterpolator>(new NiBoolTimelineInterpolator));
  // A bool without a value holds 2, a third state next to 0 and 1.
  EXPECT_TRUE(HasText(bt, "m_bBoolValue = 2"));
  EXPECT_TRUE(HasText(bt, "--- NiBoolTimelineInterpolator ---"));
  auto* data = new NiTransformData;
  NiPointer<NiTransformInterpolator> t = new NiTransformInterpolator(data);
  t->SetPoseValue(MakeTransform({1, 2, 3}, NiQuat(1, 0, 0, 0), 2));
  const auto tt = TextsOf(t);
  EXPECT_TRUE(HasText(tt, "--- NiQuatTransform ---"));
  EXPECT_TRUE(HasText(tt, "m_kTranslate = (1,2,3)"));
  EXPECT_TRUE(HasText(tt, "m_kRotate: (w=1,x=0,y=0,z=0)"));
  EXPECT_TRUE(HasText(tt, "m_fScale = 2"));
  EXPECT_TRUE(HasText(tt, "m_uiNumScaleKeys = 0"));
  const auto pt = TextsOf(NiPointer<NiPoint3Interpolator>(new NiPoint3Interpolator(GePoint3{1, 2, 3})));
  EXPECT_TRUE(HasText(pt, "m_kPoint3Value = (1,2,3)"));
}

// ---- files written byte by byte ----

NifFileLayout InterpolatorFile(uint32_t version, const std::string& type, const std::function<void(NifBlockWriter&)>& body,
                               const std::vector<std::pair<std::string, std::function<void(NifBlockWriter&)>>>& more = {}) {
  // Block 0 is the interpolator under test and the sole root. The extra blocks follow as 1, 2 and
  // so on in the order given, so a body links to the first of them with 1 and to nothing with -1.
  NifFileLayout f;
  // Set before the first writer is made, since the writers are built from this layout.
  f.version = version;
  f.types = {type};
  f.roots = {0};
  {
    NifBlockWriter w(f);
    w.ObjectPart();
    body(w);
    f.blocks.push_back({0, false, w.Bytes()});
  }
  for (const auto& [moreType, moreBody] : more) {
    f.types.push_back(moreType);
    NifBlockWriter w(f);
    w.ObjectPart();
    moreBody(w);
    // Each extra block adds its own entry to the type list, so its type index is always the last
    // one at this point.
    f.blocks.push_back({uint16_t(f.types.size() - 1), false, w.Bytes()});
  }
  return f;
}

TEST_F(InterpolatorTest, OldTransformValuesCarryValidityBytes) {
  for (uint32_t version : {Version(10, 1, 0, 106), Version(10, 1, 0, 109), Version(10, 1, 0, 110), Version(20, 3, 0, 9)}) {
    SCOPED_TRACE(std::hex);
    SCOPED_TRACE(version);
    const bool bytes = version < Version(10, 1, 0, 110);
    NiNifStream s;
    ASSERT_TRUE(LoadBytes(s, BuildNif(InterpolatorFile(version, "NiTransformInterpolator", [bytes](NifBlockWriter& w) {
      // Three floats of translation, four of rotation with w first, and one of scale.
      w.F32(1).F32(2).F32(3).F32(1).F32(0).F32(0).F32(0).F32(2);
      // One byte each for translation, rotation and scale, in that order. Written for a newer
      // version they would shift the data link that follows.
      if (bytes) w.U8(1).U8(0).U8(1);
      w.I32(-1);
    })))) << s.GetLastErrorMessage();
    auto* t = NiDynamicCast<NiTransformInterpolator>(s.GetObjectAt(0));
    ASSERT_NE(t, nullptr);
    // A rotation-valid byte of 0 drops the four floats stored.
    EXPECT_EQ(t->GetValue().IsRotateValid(), !bytes);
    EXPECT_EQ(t->GetValue().m_kTranslate, (GePoint3{1, 2, 3}));
    EXPECT_EQ(t->GetValue().m_fScale, 2.0f);
    EXPECT_EQ(t->GetData(), nullptr);
  }
}

// A link is stored as a bare block number, so nothing in the file itself says what class it should
// lead to. The loader has to check the class of the object it finds and give up the whole file if
// it does not fit.
TEST_F(InterpolatorTest, LinksToObjectsOfTheWrongClassAreRefusedAsCorrupt) {
  // A single zero, read as a key count of 0. It makes an empty block for position, float and
  // rotation data alike, so the same body serves several cases.
  auto pos = [](NifBlockWriter& w) { w.U32(0); };
  auto floats = [](NifBlockWriter& w) { w.F32(0.5f).I32(1); };
  struct Case {
    const char* what;
    NifFileLayout file;
  } cases[] = {
      {"float data link to positions", InterpolatorFile(Version(20, 3, 0, 9), "NiFloatInterpolator", floats, {{"NiPosData", pos}})},
      {"bool data link to floats", InterpolatorFile(Version(20, 3, 0, 9), "NiBoolInterpolator",
                                                    [](NifBlockWriter& w) { w.U8(1).I32(1); }, {{"NiFloatData", pos}})},
      {"transform data link to rotations",
       InterpolatorFile(Version(20, 3, 0, 9), "NiTransformInterpolator",
                        [](NifBlockWriter& w) { w.F32(0).F32(0).F32(0).F32(1).F32(0).F32(0).F32(0).F32(1).I32(1); },
                        {{"NiRotData", pos}})},
      {"link past the objects", InterpolatorFile(Version(20, 3, 0, 9), "NiFloatInterpolator", [](NifBlockWriter& w) { w.F32(0).I32(5); })},
      {"path percent link to positions",
       InterpolatorFile(Version(20, 3, 0, 9), "NiPathInterpolator",
                        [](NifBlockWriter& w) { w.U16(0x12).I32(1).F32(0).F32(0).U16(0).I32(1).I32(1); }, {{"NiPosData", pos}})},
      {"look-at roll that gives a point",
       InterpolatorFile(Version(20, 3, 0, 9), "NiLookAtInterpolator",
                        [](NifBlockWriter& w) {
                          // The flags, the target link and the name index. Neither a target nor a
                          // name is set, so the roll link further down is the one doubtful entry.
                          w.U16(0).I32(-1).I32(-1);
                          w.F32(0).F32(0).F32(0).F32(1).F32(0).F32(0).F32(0).F32(1);
                          // Links to the translation, roll and scale interpolators, in that order.
                          // Roll needs a float, and block 1 gives points.
                          w.I32(-1).I32(1).I32(-1);
                        },
                        {{"NiPoint3Interpolator", [](NifBlockWriter& w) { w.F32(0).F32(0).F32(0).I32(-1); }}})},
      {"look-at target that is no scene object",
       InterpolatorFile(Version(20, 3, 0, 9), "NiLookAtInterpolator",
                        [](NifBlockWriter& w) {
                          // The target link leads to block 1, which is key data and not a scene
                          // object.
                          w.U16(0).I32(1).I32(-1);
                          w.F32(0).F32(0).F32(0).F32(1).F32(0).F32(0).F32(0).F32(1);
                          w.I32(-1).I32(-1).I32(-1);
                        },
                        {{"NiFloatData", pos}})},
  };
  for (const Case& c : cases) {
    NiNifStream s;
    EXPECT_FALSE(LoadBytes(s, BuildNif(c.file))) << c.what;
    EXPECT_EQ(s.GetLastError(), uint32_t(NiNifStream::NIF_CORRUPT_FILE)) << c.what;
    // No object is left in the stream, not even those whose blocks were read without trouble
    // before the bad link.
    EXPECT_EQ(s.GetObjectCount(), 0u) << c.what;
  }
}

// Cuts each file at every length from 0 up to one byte short, so a read that runs past the end is
// met at each field of each class. A load must then fail as a whole and leave no objects behind.
TEST_F(InterpolatorTest, EveryTruncationOfAFileOfEveryClassIsRefused) {
  std::vector<std::vector<uint8_t>> files;
  {
    NiNifStream out;
    for (const auto& i : EveryInterpolator()) out.InsertObject(i);
    char* buffer = nullptr;
    uint32_t size = 0;
    ASSERT_TRUE(out.SaveToBuffer(buffer, size));
    files.emplace_back(buffer, buffer + size);
    NiMemFree(buffer);
  }
  // An old file: validity bytes and a look-at name of its own characters.
  files.push_back(BuildNif(InterpolatorFile(Version(10, 1, 0, 106), "NiLookAtInterpolator", [](NifBlockWriter& w) {
    // In this old version the name stands in the block as text, where newer files have an index.
    // The validity bytes 1, 1, 0 after the floats make the scale invalid.
    w.U16(2).I32(-1).Text("Head");
    w.F32(0).F32(0).F32(0).F32(1).F32(0).F32(0).F32(0).F32(1).U8(1).U8(1).U8(0);
    w.I32(1).I32(-1).I32(-1);
  }, {{"NiPoint3Interpolator", [](NifBlockWriter& w) { w.F32(0).F32(1).F32(0).I32(-1); }}})));
  for (const auto& full : files) {
    {
      // The complete file must load first. Otherwise the failures below could come from a bad file
      // instead of from the cut.
      NiNifStream s;
      ASSERT_TRUE(LoadBytes(s, full)) << s.GetLastErrorMessage();
    }
    for (size_t n = 0; n < full.size(); ++n) {
      std::vector<uint8_t> cut(full.begin(), full.begin() + long(n));
      NiNifStream s;
      // Asserts instead of expects, so the first bad length ends the test and thousands of similar
      // messages are avoided.
      ASSERT_FALSE(LoadBytes(s, cut)) << n;
      ASSERT_EQ(s.GetObjectCount(), 0u) << n;
    }
  }
}

// Loading creates objects from the class name in the file, so a class that is not registered could
// not be read. Both routes are checked: the factory's lookup by name and the library's own
// registration list.
TEST_F(InterpolatorTest, TheLibraryCreatesEveryInterpolatorClassByName) {
  uint32_t count = 0;
  const NiMainClassRegistration* entries = NiAnimationGetClassRegistrations(count);
  const char* names[] = {"NiBoolInterpolator", "NiBoolTimelineInterpolator", "NiColorInterpolator",
                         "NiFloatInterpolator", "NiLookAtInterpolator",       "NiPathInterpolator",
                         "NiPoint3Interpolator", "NiQuaternionInterpolator",  "NiTransformInterpolator"};
  for (const char* name : names) {
    SCOPED_TRACE(name);
    const NiCreateFunction create = NiObjectFactory::GetCreateFunction(name);
    ASSERT_NE(create, nullptr);
    // The create function returns a new object, and the pointer takes it over so that it is
    // released at the end of the round.
    NiPointer<NiObject> object = create();
    EXPECT_STREQ(object->GetClassInfo()->GetName(), name);
    EXPECT_TRUE(object->IsKindOf(NiInterpolator::ms_RTTI));
    // The entry must also carry a create function; a name alone does not pass.
    EXPECT_NE(std::find_if(entries, entries + count, [name](const NiMainClassRegistration& e) {
                return std::strcmp(e.name, name) == 0 && e.create;
              }), entries + count);
  }
}

}  // namespace
