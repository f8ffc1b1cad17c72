/*
 * Exercises the animation key data classes by building key arrays in memory or NIF bytes by hand,
 * then passing them through save, load, clone, compare, cut and replace. In-memory arrays become
 * NiObjects through the Replace calls, SaveAll turns those into bytes, and Load reads bytes back.
 * Hand-made files go from a NifBlockWriter body through OneBlock and BuildNif into a stream, which
 * LoadOne narrows to one typed object. Array ownership runs through it all: a channel that accepts
 * an array frees it later, and a refused array stays with the caller. The last test removes and
 * restores the class registrations that loading depends on.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "scenegraph/animation/NiAnimationData.h"
#include "scenegraph/animation/NiAnimationRegisterClasses.h"
#include "scenegraph/core/object/NiViewerStrings.h"
#include "tests/scenegraph/animation/AnimationTestSupport.h"
#include "tests/support/NifByteBuilder.h"
#include "tests/support/NifTestObjects.h"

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

class AnimationDataTest : public animtest::AnimationTest {};

// The stream reads straight from the vector's memory, and the length is narrowed to 32 bits
// because LoadFromBuffer takes that type. On false, the reason is left in the stream for the
// caller to print.
bool Load(NiNifStream& s, const std::vector<uint8_t>& bytes) { return s.LoadFromBuffer(bytes.data(), uint32_t(bytes.size())); }

// An Euler rotation array of one key: linear angle keys on X, none on Y, hold keys on Z.
AnimKey* EulerArray() {
  // The kind table creates the array, so its layout matches the Euler kind; the result is handled
  // as the base AnimKey pointer until a caller casts it to QuatKey.
  AnimKey* keys = NiKeyKindTable::Get(C::QUATCONTENT, C::AXESKEY).CreateKeyArray(1);
  // Counts, types and arrays run in parallel by axis: X, Y, Z. An axis without keys needs all
  // three to agree, as Y does here with 0, NOKEY and a null array.
  uint32_t counts[3] = {2, 0, 1};
  C::KeyType types[3] = {C::LINKEY, C::NOKEY, C::HOLDKEY};
  FloatKey* arrays[3] = {FloatKeys<LinearFloatKey>(C::LINKEY, {{0, 0}, {1, 1.5f}}), nullptr,
                         FloatKeys<HoldFloatKey>(C::HOLDKEY, {{0, 0.5f}})};
  // From here the axis arrays belong to the Euler key. Releasing that key releases them too, so a
  // caller frees or hands over only the returned pointer.
  SetEulerAxes(*static_cast<AxesQuatKey*>(keys), counts, types, arrays);
  return keys;
}

// One data object of every class and key kind, and transforms with mixed channels.
std::vector<NiPointer<NiObject>> EveryKind() {
  // Four unevenly spaced times; the literal 4 in the Replace calls below must change along with
  // this list, because the channel is told its key count separately from the array.
  const std::vector<float> times = {0.0f, 0.5f, 1.25f, 2.0f};
  std::vector<NiPointer<NiObject>> all;
  for (C::KeyType type : {C::LINKEY, C::BEZKEY, C::TCBKEY, C::HOLDKEY}) {
    auto* f = new NiFloatData;
    // The data object takes over the array, so nothing is freed here. The type passed last must be
    // the one the array was made with, since it decides how the keys are read, saved and released.
    f->ReplaceKeys(static_cast<FloatKey*>(SampleArray(KindSample{"", C::FLOATCONTENT, type}, times)), 4, type);
    all.emplace_back(f);
    auto* p = new NiPosData;
    p->ReplaceKeys(static_cast<Point3Key*>(SampleArray(KindSample{"", C::POINT3CONTENT, type}, times)), 4, type);
    all.emplace_back(p);
    auto* r = new NiRotData;
    r->ReplaceKeys(static_cast<QuatKey*>(SampleArray(KindSample{"", C::QUATCONTENT, type}, times)), 4, type);
    all.emplace_back(r);
  }
  // Euler rotation stands outside the loop because its array is not a list of timed samples: the
  // count is 1, and the real keys hang from that one key by axis.
  auto* euler = new NiRotData;
  euler->ReplaceKeys(static_cast<QuatKey*>(EulerArray()), 1, C::AXESKEY);
  all.emplace_back(euler);
  // Colours come in linear and hold kinds only here; a colour Bezier is among the inputs that the
  // bad-file test expects to be refused.
  for (C::KeyType type : {C::LINKEY, C::HOLDKEY}) {
    auto* c = new NiColorData;
    c->ReplaceKeys(static_cast<ColorKey*>(SampleArray(KindSample{"", C::COLORCONTENT, type}, times)), 4, type);
    all.emplace_back(c);
  }
  // Bool keys are given the hold kind alone, as a linear bool channel is refused on load.
  auto* b = new NiBoolData;
  b->ReplaceKeys(static_cast<BoolKey*>(SampleArray(KindSample{"", C::BOOLCONTENT, C::HOLDKEY}, times)), 4, C::HOLDKEY);
  all.emplace_back(b);
  // Each channel of this transform has a different kind, so a reader that carried one channel's
  // type or key size over to the next would produce an unequal object.
  auto* t1 = new NiTransformData;
  t1->ReplaceRotationKeys(static_cast<QuatKey*>(SampleArray(KindSample{"", C::QUATCONTENT, C::TCBKEY}, times)), 4, C::TCBKEY);
  t1->ReplacePositionKeys(static_cast<Point3Key*>(SampleArray(KindSample{"", C::POINT3CONTENT, C::BEZKEY}, times)), 4, C::BEZKEY);
  t1->ReplaceScaleKeys(static_cast<FloatKey*>(SampleArray(KindSample{"", C::FLOATCONTENT, C::LINKEY}, times)), 4, C::LINKEY);
  all.emplace_back(t1);
  // The position channel stays empty between two filled ones, which checks that a bare zero count
  // in the middle of a block keeps the scale keys aligned.
  auto* t2 = new NiTransformData;
  t2->ReplaceRotationKeys(static_cast<QuatKey*>(EulerArray()), 1, C::AXESKEY);
  t2->ReplaceScaleKeys(static_cast<FloatKey*>(SampleArray(KindSample{"", C::FLOATCONTENT, C::HOLDKEY}, {1.0f})), 1, C::HOLDKEY);
  all.emplace_back(t2);
  // The two objects without keys cover the shortest form of a block, where each channel is a count
  // of zero.
  all.emplace_back(new NiTransformData);
  all.emplace_back(new NiFloatData);
  return all;
}

// Saves the objects as top-level entries in the order given. The round-trip test relies on that
// order, matching object i of the loaded stream with element i of the list.
std::vector<uint8_t> SaveAll(const std::vector<NiPointer<NiObject>>& objects) {
  NiNifStream out;
  for (const auto& o : objects) out.InsertObject(o);
  char* buffer = nullptr;
  uint32_t size = 0;
  EXPECT_TRUE(out.SaveToBuffer(buffer, size));
  std::vector<uint8_t> bytes(buffer, buffer + size);
  // SaveToBuffer hands over a buffer that the caller must release with NiMemFree, so the bytes are
  // copied into the vector first.
  NiMemFree(buffer);
  return bytes;
}

// Searches the raw bytes, so it finds a class name wherever it stands in the file, and also inside
// a longer name.
bool Contains(const std::vector<uint8_t>& bytes, const std::string& text) {
  return std::search(bytes.begin(), bytes.end(), text.begin(), text.end()) != bytes.end();
}

// ---- files, clones, equality ----

TEST_F(AnimationDataTest, EveryKindSavesLoadsBackEqualAndClonesByShare) {
  const auto all = EveryKind();
  const std::vector<uint8_t> bytes = SaveAll(all);
  NiNifStream in;
  ASSERT_TRUE(Load(in, bytes)) << in.GetLastErrorMessage();
  // The counts must agree before the loop, which uses one index for both lists.
  ASSERT_EQ(in.GetObjectCount(), all.size());
  for (uint32_t i = 0; i < all.size(); ++i) {
    NiObject* loaded = in.GetObjectAt(i);
    SCOPED_TRACE(std::to_string(i) + " " + all[i]->GetClassInfo()->GetName());
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetClassInfo(), all[i]->GetClassInfo());
    // Equality is asked in both directions, so a comparison that checks only one side's channels
    // would show up.
    EXPECT_TRUE(all[i]->IsEqual(loaded));
    EXPECT_TRUE(loaded->IsEqual(all[i]));
    // Cloning hands back the object itself.
    NiPointer<NiObject> clone = all[i]->CloneDefault();
    EXPECT_EQ(clone.Get(), all[i].Get());
  }
  // A clone of an object that holds data holds the same data: one reference more.
  NiPointer<NiFloatData> data = static_cast<NiFloatData*>(all[0].Get());
  NiPointer<niftest::TestNamed> owner = new niftest::TestNamed;
  owner->m_spFirst = data;
  // The count is taken after the owner has its reference; the rise of one measured below therefore
  // comes from the clone alone.
  const uint32_t before = data->GetRefCount();
  NiPointer<NiObject> clone = owner->CloneDefault();
  // The owner itself is duplicated, unlike the data it points to. Both halves matter: a clone that
  // returned the owner would pass the shared-data check trivially.
  EXPECT_NE(clone.Get(), owner.Get());
  EXPECT_EQ(static_cast<niftest::TestNamed*>(clone.Get())->m_spFirst.Get(), data.Get());
  EXPECT_EQ(data->GetRefCount(), before + 1);
}

TEST_F(AnimationDataTest, EqualityNeedsTheSameClassShapeAndKeys) {
  // Keys lie at times 0 and 1 with values 1 and the argument, so each comparison can vary just the
  // type or just the last value.
  auto make = [](C::KeyType type, float second) {
    NiPointer<NiFloatData> d = new NiFloatData;
    d->ReplaceKeys(FloatKeys<LinearFloatKey>(type, {{0, 1}, {1, second}}), 2, type);
    return d;
  };
  EXPECT_TRUE(make(C::LINKEY, 2)->IsEqual(make(C::LINKEY, 2)));
  EXPECT_FALSE(make(C::LINKEY, 2)->IsEqual(make(C::HOLDKEY, 2)));  // same keys, other type
  EXPECT_FALSE(make(C::LINKEY, 2)->IsEqual(make(C::LINKEY, 3)));
  EXPECT_FALSE(make(C::LINKEY, 2)->IsEqual(new NiFloatData));
  EXPECT_FALSE(make(C::LINKEY, 2)->IsEqual(nullptr));
  NiPointer<NiPosData> pos = new NiPosData;
  // Both objects are empty, so nothing but the class tells them apart.
  EXPECT_FALSE(NiPointer<NiFloatData>(new NiFloatData)->IsEqual(pos));
  EXPECT_TRUE(NiPointer<NiTransformData>(new NiTransformData)->IsEqual(new NiTransformData));
  NiPointer<NiTransformData> scaled = new NiTransformData;
  // One key in one channel is enough to make two transforms differ; the other two channels are
  // empty on both sides.
  scaled->ReplaceScaleKeys(FloatKeys<LinearFloatKey>(C::LINKEY, {{0, 1}}), 1, C::LINKEY);
  EXPECT_FALSE(scaled->IsEqual(new NiTransformData));
  // Euler keys compare their axes.
  NiPointer<NiRotData> a = new NiRotData;
  NiPointer<NiRotData> b = new NiRotData;
  a->ReplaceKeys(static_cast<QuatKey*>(EulerArray()), 1, C::AXESKEY);
  b->ReplaceKeys(static_cast<QuatKey*>(EulerArray()), 1, C::AXESKEY);
  EXPECT_TRUE(a->IsEqual(b));
  uint32_t n = 0;
  C::KeyType type = C::NOKEY;
  uint8_t size = 0;
  // GetKeys returns the channel's own array, not a copy, so this write changes b in place. The
  // second X key goes from 1.5 to 9 while count, types and times stay equal, which leaves the axis
  // value as the sole difference.
  static_cast<AxesQuatKey*>(b->GetKeys(n, type, size))->m_apkKeys[0][1].m_fValue = 9;
  EXPECT_FALSE(a->IsEqual(b));
}

TEST_F(AnimationDataTest, ViewerStringsCountTheKeys) {
  auto texts = [](NiObject* o) {
    NiViewerTextArray strings;
    o->GetViewerStrings(&strings);
    std::vector<std::string> all;
    // The texts are copied into std::string because the viewer array is local to the lambda.
    for (uint32_t i = 0; i < strings.GetSize(); ++i) all.emplace_back(strings.GetAt(i));
    return all;
  };
  auto has = [](const std::vector<std::string>& all, const std::string& text) {
    // Matches a whole entry, so a count of 3 is not satisfied by an entry ending in 30.
    return std::find(all.begin(), all.end(), text) != all.end();
  };
  NiPointer<NiColorData> color = new NiColorData;
  color->ReplaceKeys(static_cast<ColorKey*>(SampleArray(KindSample{"", C::COLORCONTENT, C::LINKEY}, {0, 1, 2})), 3,
                     C::LINKEY);
  const auto c = texts(color);
  EXPECT_TRUE(has(c, "m_uiNumKeys = 3"));
  // The class name is looked for as part of an entry, since the wording around it is not fixed by
  // this test.
  EXPECT_NE(std::find_if(c.begin(), c.end(), [](const std::string& s) { return s.find("NiColorData") != std::string::npos; }),
            c.end());
  NiPointer<NiTransformData> transform = new NiTransformData;
  transform->ReplaceScaleKeys(FloatKeys<LinearFloatKey>(C::LINKEY, {{0, 1}, {1, 2}}), 2, C::LINKEY);
  const auto t = texts(transform);
  // Channels without keys are still listed, with a count of 0.
  EXPECT_TRUE(has(t, "m_uiNumRotKeys = 0"));
  EXPECT_TRUE(has(t, "m_uiNumPosKeys = 0"));
  EXPECT_TRUE(has(t, "m_uiNumScaleKeys = 2"));
}

// ---- hand-made files ----

// A file of one block of the given class, in the version and byte order asked.
NifFileLayout OneBlock(uint32_t version, const std::string& type, const std::function<void(NifBlockWriter&)>& body,
                       uint8_t endian = 1) {
  NifFileLayout f;
  f.version = version;
  f.endian = endian;
  f.types = {type};
  f.roots = {0};
  // The writer is made from the layout, so the version and byte order have to be set before this
  // point for the block's bytes to agree with the header.
  NifBlockWriter w(f);
  // The fields shared by all objects come first; the body then writes only what belongs to the
  // class under test.
  w.ObjectPart();
  body(w);
  f.blocks.push_back({0, false, w.Bytes()});
  return f;
}

// Loads a layout that must yield exactly one object and returns it as T. A failed load or a wrong
// class records a test failure and gives a null pointer, so callers assert the result before using
// it.
template <class T>
NiPointer<T> LoadOne(const NifFileLayout& layout) {
  NiNifStream s;
  if (!Load(s, BuildNif(layout)) || s.GetObjectCount() != 1) {
    ADD_FAILURE() << s.GetLastErrorMessage();
    return nullptr;
  }
  T* object = NiDynamicCast<T>(s.GetObjectAt(0));
  EXPECT_NE(object, nullptr) << s.GetObjectAt(0)->GetClassInfo()->GetName();
  // The conversion to NiPointer takes a reference before the local stream is destroyed, which
  // keeps the object alive for the caller.
  return object;
}

TEST_F(AnimationDataTest, OlderClassNamesLoadTheNewerClassesWhichSaveUnderTheirOwn) {
  NifFileLayout f;
  f.types = {"NiKeyframeData", "NiVisData"};
  f.roots = {0, 1};
  NifBlockWriter keyframe(f);
  keyframe.ObjectPart();
  // The rotation channel is a count, a type, then one key: time 0.5 followed by the four
  // quaternion floats 1, 0, 0, 0. The three channels must be written in the order rotation,
  // position, scale.
  keyframe.U32(1).U32(C::LINKEY).F32(0.5f).F32(1).F32(0).F32(0).F32(0);  // rotation
  keyframe.U32(0);                                                        // position
  keyframe.U32(2).U32(C::LINKEY).F32(0).F32(1).F32(2).F32(3);             // scale
  NifBlockWriter vis(f);
  vis.ObjectPart();
  // Each key here is a float time and a single byte. The 7 is chosen to differ from 1, so the
  // check below can tell a nonzero test from a comparison with 1.
  vis.U32(2).U32(C::HOLDKEY).F32(0).U8(7).F32(1).U8(0);
  f.blocks = {{0, false, keyframe.Bytes()}, {1, false, vis.Bytes()}};
  NiNifStream s;
  ASSERT_TRUE(Load(s, BuildNif(f))) << s.GetLastErrorMessage();
  auto* transform = NiDynamicCast<NiTransformData>(s.GetObjectAt(0));
  auto* flags = NiDynamicCast<NiBoolData>(s.GetObjectAt(1));
  ASSERT_NE(transform, nullptr);
  ASSERT_NE(flags, nullptr);
  // The cast above would also accept a derived class; this demands NiTransformData itself.
  EXPECT_TRUE(transform->IsExactKindOf(NiTransformData::ms_RTTI));
  EXPECT_EQ(transform->GetNumRotKeys(), 1u);
  EXPECT_EQ(transform->GetNumPosKeys(), 0u);
  uint32_t n = 0;
  C::KeyType type = C::NOKEY;
  uint8_t size = 0;
  const FloatKey* scale = transform->GetScaleKeys(n, type, size);
  ASSERT_EQ(n, 2u);
  EXPECT_EQ(type, C::LINKEY);
  uint32_t last = 0;
  // Linear scale keys are (0, 1) and (2, 3). Time 1.5 is three quarters of the way, so the value
  // is 1 + 0.75 * 2 = 2.5.
  EXPECT_FLOAT_EQ(EvaluateKeys(1.5f, scale, type, n, last, size), 2.5f);
  const BoolKey* visible = flags->GetKeys(n, type, size);
  ASSERT_EQ(n, 2u);
  EXPECT_TRUE(visible[0].m_bValue);  // any nonzero byte is true
  // Keys past the first are reached with NiKeyAt and the size GetKeys reported, because the
  // pointer has the base key type and its own stride need not be that of the stored kind.
  EXPECT_FALSE(NiKeyAt(visible, 1, size)->m_bValue);
  // The objects are already of the newer classes, so the name a file used for them is not
  // remembered when they are saved.
  const std::vector<uint8_t> saved = SaveAll({transform, flags});
  EXPECT_TRUE(Contains(saved, "NiTransformData"));
  EXPECT_TRUE(Contains(saved, "NiBoolData"));
  EXPECT_FALSE(Contains(saved, "NiKeyframeData"));
  EXPECT_FALSE(Contains(saved, "NiVisData"));
}

TEST_F(AnimationDataTest, OldFilesCarryEulerTimesAndUntypedBoolKeys) {
  NiPointer<NiRotData> expected = new NiRotData;
  expected->ReplaceKeys(static_cast<QuatKey*>(EulerArray()), 1, C::AXESKEY);
  // Euler keys: before 10.1.0.104 each key starts with a time of its own.
  for (uint32_t version : {Version(10, 1, 0, 103), Version(10, 1, 0, 104), Version(20, 3, 0, 9)}) {
    for (uint8_t endian : {uint8_t(1), uint8_t(0)}) {
      if (endian == 0 && version < Version(20, 0, 0, 3)) continue;
      auto rot = LoadOne<NiRotData>(OneBlock(
          version, "NiRotData",
          [version](NifBlockWriter& w) {
            w.U32(1).U32(C::AXESKEY);
            // The value 123 matches no other number in the block. A reader that failed to skip it
            // would take it for the X axis count, while one that skipped a float in a newer
            // version would lose that count.
            if (version < Version(10, 1, 0, 104)) w.F32(123.0f);
            w.U32(2).U32(C::LINKEY).F32(0).F32(0).F32(1).F32(1.5f);
            w.U32(0);
            w.U32(1).U32(C::HOLDKEY).F32(0).F32(0.5f);
          },
          endian));
      ASSERT_TRUE(rot) << std::hex << version;
      // The expected object never received 123, so equality also shows that the extra time in the
      // old file does not count as a difference.
      EXPECT_TRUE(rot->IsEqual(expected)) << std::hex << version << " " << int(endian);
      uint32_t n = 0, last = 0;
      C::KeyType type = C::NOKEY;
      uint8_t size = 0;
      const QuatKey* keys = rot->GetKeys(n, type, size);
      const NiQuat q = EvaluateKeys(0.5f, keys, type, n, last, size);
      // At time 0.5 the X axis is halfway from 0 to 1.5, giving 0.75, Y contributes nothing, and Z
      // holds 0.5. The product has Z on the left; swapping the factors gives another rotation.
      const NiQuat want = AxisAngle(0.5f, 0, 0, 1) * AxisAngle(0.75f, 1, 0, 0);
      EXPECT_TRUE(SameRotation(q, want, 1e-5f)) << std::hex << version;
    }
  }
  // Bool keys: before 10.1.0.104 no type is stored and the keys hold.
  for (uint32_t version : {Version(10, 1, 0, 103), Version(10, 1, 0, 104)}) {
    auto flags = LoadOne<NiBoolData>(OneBlock(version, "NiBoolData", [version](NifBlockWriter& w) {
      w.U32(2);
      // In the older version the first key's time follows the count directly, so this condition
      // has to mirror the reader's version check exactly.
      if (version >= Version(10, 1, 0, 104)) w.U32(C::HOLDKEY);
      w.F32(0).U8(1).F32(2).U8(0);
    }));
    ASSERT_TRUE(flags) << std::hex << version;
    EXPECT_EQ(flags->GetKeyType(), C::HOLDKEY);
    EXPECT_EQ(flags->GetNumKeys(), 2u);
    // Saved again, the type is written: a 20.3.0.9 reader finds the same keys.
    NiNifStream again;
    ASSERT_TRUE(Load(again, SaveObject(flags)));
    EXPECT_TRUE(flags->IsEqual(again.GetObjectAt(0)));
  }
}

TEST_F(AnimationDataTest, AChannelWithoutKeysStoresOnlyItsCount) {
  NiPointer<NiFloatData> empty = new NiFloatData;
  NiPointer<NiFloatData> one = new NiFloatData;
  one->ReplaceKeys(FloatKeys<LinearFloatKey>(C::LINKEY, {{0, 1}}), 1, C::LINKEY);
  // type + one 8-byte key more than the bare count
  EXPECT_EQ(SaveObject(one).size() - SaveObject(empty).size(), 12u);
  // The block ends right after the zero count. A reader that still expected a type would consume
  // bytes belonging to whatever follows the block.
  auto loaded = LoadOne<NiFloatData>(OneBlock(Version(20, 3, 0, 9), "NiFloatData", [](NifBlockWriter& w) { w.U32(0); }));
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->GetNumKeys(), 0u);
  EXPECT_EQ(loaded->GetKeyType(), C::NOKEY);
  EXPECT_EQ(loaded->GetKeySize(), 0);
}

// ---- bad input ----

TEST_F(AnimationDataTest, KindsTypesAndCountsThatDoNotFitAreRefusedAsCorrupt) {
  // The cases fall into three groups: kinds that the content does not have, type numbers that are
  // no kind, and counts larger than the file. For the axis count 0x40000000, eight bytes a key
  // make 0x200000000, which is 0 in 32 bits, so a size check done in 32 bits would let it through.
  struct Case {
    const char* what;
    const char* type;
    std::function<void(NifBlockWriter&)> body;
  } cases[] = {
      {"colour Bezier", "NiColorData", [](NifBlockWriter& w) { w.U32(1).U32(C::BEZKEY).F32(0).F32(1).F32(1).F32(1).F32(1); }},
      {"float Euler", "NiFloatData", [](NifBlockWriter& w) { w.U32(1).U32(C::AXESKEY).F32(0).F32(0).F32(0); }},
      {"bool linear", "NiBoolData", [](NifBlockWriter& w) { w.U32(1).U32(C::LINKEY).F32(0).U8(1); }},
      {"rotation type 6", "NiRotData", [](NifBlockWriter& w) { w.U32(1).U32(6).F32(0).F32(1).F32(0).F32(0).F32(0); }},
      {"float type -1", "NiFloatData", [](NifBlockWriter& w) { w.U32(1).U32(0xFFFFFFFFu).F32(0).F32(0); }},
      {"axis of Euler type", "NiRotData",
       [](NifBlockWriter& w) { w.U32(1).U32(C::AXESKEY).U32(1).U32(C::AXESKEY).F32(0).F32(0).U32(0).U32(0); }},
      {"axis type 7", "NiRotData", [](NifBlockWriter& w) { w.U32(1).U32(C::AXESKEY).U32(1).U32(7).F32(0).F32(0).U32(0).U32(0); }},
      {"float count past the file", "NiFloatData", [](NifBlockWriter& w) { w.U32(0x7FFFFFFFu).U32(C::LINKEY).F32(0).F32(0); }},
      {"TCB positions past the file", "NiPosData", [](NifBlockWriter& w) { w.U32(0x10000000u).U32(C::TCBKEY); }},
      {"Euler keys past the file", "NiRotData", [](NifBlockWriter& w) { w.U32(0xFFFFFFFFu).U32(C::AXESKEY).U32(0).U32(0).U32(0); }},
      {"axis count past the file", "NiRotData",
       [](NifBlockWriter& w) { w.U32(1).U32(C::AXESKEY).U32(0x40000000u).U32(C::LINKEY).F32(0).F32(0).U32(0).U32(0); }},
      {"transform position type 9", "NiTransformData",
       [](NifBlockWriter& w) { w.U32(1).U32(C::LINKEY).F32(0).F32(1).F32(0).F32(0).F32(0).U32(1).U32(9).F32(0).F32(0).F32(0).F32(0).U32(0); }},
  };
  for (const Case& c : cases) {
    NiNifStream s;
    EXPECT_FALSE(Load(s, BuildNif(OneBlock(Version(20, 3, 0, 9), c.type, c.body)))) << c.what;
    // The particular error matters as well as the failure, since a hand-made file with a mistake
    // elsewhere could fail for another reason.
    EXPECT_EQ(s.GetLastError(), uint32_t(NiNifStream::NIF_CORRUPT_FILE)) << c.what;
    // A refused load leaves no objects behind, even in the transform case, where the rotation
    // channel reads well before the position type turns out wrong.
    EXPECT_EQ(s.GetObjectCount(), 0u) << c.what;
  }
}

TEST_F(AnimationDataTest, NoKeyChannelsHoldNothingWhateverTheirCount) {
  auto euler = LoadOne<NiRotData>(OneBlock(Version(20, 3, 0, 9), "NiRotData", [](NifBlockWriter& w) {
    w.U32(1).U32(C::AXESKEY);
    w.U32(5).U32(C::NOKEY);                     // X: five keys of no kind, none stored
    w.U32(1).U32(C::LINKEY).F32(0).F32(0.25f);  // Y
    w.U32(0);                                   // Z
  }));
  ASSERT_TRUE(euler);
  uint32_t n = 0;
  C::KeyType type = C::NOKEY;
  uint8_t size = 0;
  const auto* key = static_cast<const AxesQuatKey*>(euler->GetKeys(n, type, size));
  ASSERT_EQ(n, 1u);
  EXPECT_EQ(key->m_auiNumKeys[0], 0u);
  EXPECT_EQ(key->m_apkKeys[0], nullptr);
  // Y is read correctly only if no bytes were consumed for the five keys X claimed, so this count
  // also checks the reader's position in the file.
  EXPECT_EQ(key->m_auiNumKeys[1], 1u);
  // The same rule for classes with a single channel: a count of 7 with type NOKEY is followed by
  // no key data, and the loaded count is 0 rather than 7.
  for (const char* cls : {"NiFloatData", "NiBoolData", "NiPosData", "NiColorData"}) {
    NiNifStream s;
    ASSERT_TRUE(Load(s, BuildNif(OneBlock(Version(20, 3, 0, 9), cls, [](NifBlockWriter& w) { w.U32(7).U32(C::NOKEY); }))))
        << cls;
    EXPECT_EQ(static_cast<NiSingleKeyData*>(s.GetObjectAt(0))->GetNumKeys(), 0u) << cls;
  }
}

TEST_F(AnimationDataTest, EveryTruncationOfAFileWithEachKindIsRefused) {
  std::vector<std::vector<uint8_t>> files = {SaveAll(EveryKind())};
  // And an old file: Euler times, untyped bool keys and allocation-group indices.
  NifFileLayout old;
  old.version = Version(10, 1, 0, 103);
  old.types = {"NiRotData", "NiBoolData", "NiKeyframeData"};
  old.roots = {0, 1, 2};
  NifBlockWriter rot(old);
  // The X axis has one TCB key of five floats: time 0, value 1, then tension, continuity and bias.
  // The 9 before it is the Euler key's own time, present in this version.
  rot.ObjectPart().U32(1).U32(C::AXESKEY).F32(9).U32(1).U32(C::TCBKEY).F32(0).F32(1).F32(0).F32(0).F32(0).U32(0).U32(0);
  NifBlockWriter flags(old);
  flags.ObjectPart().U32(2).F32(0).U8(1).F32(1).U8(0);
  NifBlockWriter keyframe(old);
  // One hold rotation key of a time and four quaternion floats, then zero counts for position and
  // scale.
  keyframe.ObjectPart().U32(1).U32(C::HOLDKEY).F32(0).F32(1).F32(0).F32(0).F32(0).U32(0).U32(0);
  old.blocks = {{0, false, rot.Bytes()}, {1, false, flags.Bytes()}, {2, false, keyframe.Bytes()}};
  files.push_back(BuildNif(old));
  for (const auto& full : files) {
    {
      // The full file must load first; otherwise the refusals below could come from a bad file and
      // would prove nothing about truncation.
      NiNifStream s;
      ASSERT_TRUE(Load(s, full)) << s.GetLastErrorMessage();
    }
    // Lengths run from 0, an empty buffer, to one byte short of the whole file, so cuts fall
    // inside headers, counts, types and keys alike.
    for (size_t n = 0; n < full.size(); ++n) {
      // Exactly n bytes, so that a read past them is caught by the sanitizer.
      std::vector<uint8_t> cut(full.begin(), full.begin() + long(n));
      NiNifStream s;
      // These checks stop the test at the first failure, as the loop would otherwise report once
      // for each remaining length.
      ASSERT_FALSE(Load(s, cut)) << n;
      ASSERT_NE(s.GetLastError(), 0u) << n;
      ASSERT_EQ(s.GetObjectCount(), 0u) << n;
    }
  }
}

// ---- replacing keys ----

TEST_F(AnimationDataTest, ReplacingKeysTakesReleasesOrRefusesThem) {
  // Taken before the inner scope, whose end releases the smart pointers. Any array that was
  // neither freed nor handed over would then show as a difference from this count.
  const int64_t baseline = LiveBlocks();
  {
    // Floats refuse NOKEY (the array stays the caller's); positions take it.
    NiPointer<NiFloatData> floats = new NiFloatData;
    floats->ReplaceKeys(FloatKeys<LinearFloatKey>(C::LINKEY, {{0, 1}}), 1, C::LINKEY);
    auto* mine = FloatKeys<LinearFloatKey>(C::LINKEY, {{0, 1}, {1, 2}});
    // The refusal is not a no-op: the channel held one key before this call and holds none after
    // it.
    floats->ReplaceKeys(mine, 2, C::NOKEY);
    EXPECT_EQ(floats->GetNumKeys(), 0u);
    EXPECT_EQ(floats->GetKeyType(), C::NOKEY);
    floats->SetKeys(mine, 2, C::NOKEY);
    EXPECT_EQ(floats->GetNumKeys(), 0u);
    NiPointer<NiPosData> points = new NiPosData;
    // With NOKEY there is no kind to give a key size, so the channel records that of the base
    // Point3Key, as checked below.
    points->ReplaceKeys(reinterpret_cast<Point3Key*>(MakeKeys<LinearPoint3Key>(C::POINT3CONTENT, C::LINKEY, 2)), 2,
                        C::NOKEY);
    EXPECT_EQ(points->GetNumKeys(), 2u);
    EXPECT_EQ(points->GetKeyType(), C::NOKEY);
    EXPECT_EQ(points->GetKeySize(), sizeof(Point3Key));
    // Both calls above refused this array, so it is still the test's to free, and with the type it
    // was created as.
    animtest::FreeKeys(C::FLOATCONTENT, C::LINKEY, mine);

    // No array or no count empties the channel; a pair that is no kind is refused.
    points->ReplaceKeys(nullptr, 3, C::LINKEY);
    EXPECT_EQ(points->GetNumKeys(), 0u);
    NiPointer<NiColorData> colors = new NiColorData;
    auto* cubic = MakeKeys<LinearColorKey>(C::COLORCONTENT, C::LINKEY, 1);
    // Colour has no Bezier kind, so the channel stays empty. The same pointer is offered twice
    // more, which works only because neither this refusal nor the zero count frees it.
    colors->ReplaceKeys(cubic, 1, C::BEZKEY);
    EXPECT_EQ(colors->GetNumKeys(), 0u);
    colors->ReplaceKeys(cubic, 0, C::LINKEY);
    EXPECT_EQ(colors->GetNumKeys(), 0u);
    colors->ReplaceKeys(cubic, 1, C::LINKEY);
    EXPECT_EQ(colors->GetNumKeys(), 1u);

    // The array the channel holds, handed back with a new count, stays alive.
    uint32_t n = 0;
    C::KeyType type = C::NOKEY;
    uint8_t size = 0;
    ColorKey* held = colors->GetKeys(n, type, size);
    held->m_kValue = GeColor{0.25f, 0.5f, 0.75f, 1};
    colors->ReplaceKeys(held, 1, C::HOLDKEY);
    EXPECT_EQ(colors->GetKeys(n, type, size), held);
    EXPECT_EQ(type, C::HOLDKEY);
    EXPECT_EQ(held->m_kValue.g, 0.5f);

    // SetKeys leaves the old array with the caller.
    auto* first = FloatKeys<LinearFloatKey>(C::LINKEY, {{0, 1}});
    // The channel is empty at this point, so setting without releasing loses nothing.
    floats->SetKeys(first, 1, C::LINKEY);
    floats->SetKeys(FloatKeys<HoldFloatKey>(C::HOLDKEY, {{0, 1}, {2, 3}}), 2, C::HOLDKEY);
    EXPECT_EQ(floats->GetNumKeys(), 2u);
    // The second SetKeys dropped this array without freeing it; it is released here under its own
    // linear kind, not the hold kind the channel now has.
    animtest::FreeKeys(C::FLOATCONTENT, C::LINKEY, first);

    // Euler channels free their axes with the key, on replacement and at destruction.
    NiPointer<NiRotData> euler = new NiRotData;
    // Measured after the NiRotData itself exists, so the next difference counts key arrays only.
    // The empty Y axis adds no block.
    const int64_t beforeEuler = LiveBlocks();
    euler->ReplaceKeys(static_cast<QuatKey*>(EulerArray()), 1, C::AXESKEY);
    EXPECT_EQ(LiveBlocks(), beforeEuler + 3);  // the Euler key and two axis arrays
    euler->ReplaceKeys(nullptr, 0, C::NOKEY);
    EXPECT_EQ(LiveBlocks(), beforeEuler);
    NiPointer<NiTransformData> transform = new NiTransformData;
    transform->ReplaceRotationKeys(static_cast<QuatKey*>(EulerArray()), 1, C::AXESKEY);
    // The second replacement has to release the first Euler key with its axes. The arrays held at
    // the end of the scope are left to the destructors.
    transform->ReplaceRotationKeys(static_cast<QuatKey*>(EulerArray()), 1, C::AXESKEY);
    euler->ReplaceKeys(static_cast<QuatKey*>(EulerArray()), 1, C::AXESKEY);
  }
  EXPECT_EQ(LiveBlocks(), baseline);
}

// ---- ranges and boundaries ----

TEST_F(AnimationDataTest, CopyRangeCutsAndRetimesEachChannel) {
  NiPointer<NiFloatData> data = new NiFloatData;
  data->ReplaceKeys(FloatKeys<LinearFloatKey>(C::LINKEY, {{0, 1}, {1, 2}, {1.5f, 3}, {2, 4}, {3, 5}}), 5, C::LINKEY);
  // Both ends are included and the start is subtracted from the times: keys at 1, 1.5 and 2 become
  // 0, 0.5 and 1 with their values unchanged.
  NiPointer<NiFloatData> cut = data->CopyRange(1, 2);
  ASSERT_TRUE(cut);
  EXPECT_NE(cut.Get(), data.Get());
  EXPECT_EQ(cut->GetRefCount(), 1u);
  uint32_t n = 0;
  C::KeyType type = C::NOKEY;
  uint8_t size = 0;
  const FloatKey* keys = cut->GetKeys(n, type, size);
  ASSERT_EQ(n, 3u);
  EXPECT_EQ(type, C::LINKEY);
  const float times[] = {0, 0.5f, 1};
  const float values[] = {2, 3, 4};
  for (uint32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(NiKeyAt(keys, i, size)->m_fTime, times[i]);
    EXPECT_EQ(NiKeyAt(keys, i, size)->m_fValue, values[i]);
  }
  // The source keeps its five keys, so cutting works on a copy.
  EXPECT_EQ(data->GetNumKeys(), 5u);
  // Nothing in range, or nothing at all: an empty copy.
  EXPECT_EQ(data->CopyRange(3.5f, 9)->GetNumKeys(), 0u);
  NiPointer<NiBoolData> none = new NiBoolData;
  NiPointer<NiBoolData> emptyCopy = none->CopyRange(0, 1);
  ASSERT_TRUE(emptyCopy);
  EXPECT_TRUE(emptyCopy->IsEqual(none));

  // Transforms cut every channel that has keys, Euler axes included.
  NiPointer<NiTransformData> transform = new NiTransformData;
  transform->ReplaceRotationKeys(static_cast<QuatKey*>(EulerArray()), 1, C::AXESKEY);
  transform->ReplacePositionKeys(
      static_cast<Point3Key*>(SampleArray(KindSample{"", C::POINT3CONTENT, C::LINKEY}, {0, 0.5f, 1, 1.5f})), 4, C::LINKEY);
  NiPointer<NiTransformData> part = transform->CopyRange(0.5f, 1.0f);
  ASSERT_TRUE(part);
  // Of the positions at 0, 0.5, 1 and 1.5, those at 0.5 and 1 fall in the range.
  EXPECT_EQ(part->GetNumPosKeys(), 2u);
  EXPECT_EQ(part->GetNumScaleKeys(), 0u);
  const auto* euler = static_cast<const AxesQuatKey*>(part->GetRotationKeys(n, type, size));
  // The Euler key survives the cut as a single key; the range applies to the keys on its axes.
  ASSERT_EQ(n, 1u);
  EXPECT_EQ(type, C::AXESKEY);
  EXPECT_EQ(euler->m_auiNumKeys[0], 1u);  // X keys at 0 and 1: only 1, now at 0.5
  EXPECT_EQ(euler->m_apkKeys[0][0].m_fTime, 0.5f);
  EXPECT_EQ(euler->m_auiNumKeys[2], 0u);  // Z's only key at 0 lies outside
}

TEST_F(AnimationDataTest, BoundaryKeysGoToEveryChannelWithKeys) {
  NiPointer<NiFloatData> data = new NiFloatData;
  data->ReplaceKeys(FloatKeys<LinearFloatKey>(C::LINKEY, {{1, 10}, {2, 20}}), 2, C::LINKEY);
  // Keys at 1 and 2 become keys at 0, 1, 2 and 3. The new first key takes the value of the
  // earliest existing one, 10.
  data->EnsureBoundaryKeys(0, 3);
  uint32_t n = 0;
  C::KeyType type = C::NOKEY;
  uint8_t size = 0;
  const FloatKey* keys = data->GetKeys(n, type, size);
  ASSERT_EQ(n, 4u);
  EXPECT_EQ(keys[0].m_fTime, 0.0f);
  EXPECT_EQ(keys[0].m_fValue, 10.0f);
  EXPECT_EQ(NiKeyAt(keys, 3, size)->m_fTime, 3.0f);
  // Keys that are there already: the array is kept as it is.
  data->EnsureBoundaryKeys(0, 3);
  // The same pointer comes back, so a repeated call neither adds keys nor reallocates. The pointer
  // was fetched after the first call, which did grow the array.
  EXPECT_EQ(data->GetKeys(n, type, size), keys);
  EXPECT_EQ(n, 4u);

  NiPointer<NiTransformData> transform = new NiTransformData;
  transform->ReplaceRotationKeys(static_cast<QuatKey*>(SampleArray(KindSample{"", C::QUATCONTENT, C::TCBKEY}, {1, 2})), 2,
                                 C::TCBKEY);
  transform->ReplaceScaleKeys(FloatKeys<LinearFloatKey>(C::LINKEY, {{0, 1}}), 1, C::LINKEY);
  // Channels are treated separately: rotation grows from two keys to four, position has no key to
  // extend and stays empty, and scale keeps its single key although 4 is the end asked for.
  transform->EnsureBoundaryKeys(0, 4);
  EXPECT_EQ(transform->GetNumRotKeys(), 4u);
  EXPECT_EQ(transform->GetNumPosKeys(), 0u);
  EXPECT_EQ(transform->GetNumScaleKeys(), 1u);  // its one key lies at the start
  NiPointer<NiPosData> empty = new NiPosData;
  empty->EnsureBoundaryKeys(0, 1);
  EXPECT_EQ(empty->GetNumKeys(), 0u);
}

// ---- class registration ----

TEST_F(AnimationDataTest, TheLibraryRegistersItsClassesOnceAndRemovesThem) {
  uint32_t count = 0;
  const NiMainClassRegistration* list = NiAnimationGetClassRegistrations(count);
  // The size and the first and last names pin the table, so adding or removing a class means
  // updating these three checks.
  ASSERT_EQ(count, 58u);
  EXPECT_STREQ(list[0].name, "NiAlphaController");
  EXPECT_STREQ(list[57].name, "NiVisData");
  // Pairs a registered name with the class its create function must produce; the two older names
  // point to the newer classes.
  struct Alias {
    const char* name;
    const NiClassTypeInfo* creates;
  } built[] = {
      {"NiBoolData", &NiBoolData::ms_RTTI},   {"NiColorData", &NiColorData::ms_RTTI},
      {"NiFloatData", &NiFloatData::ms_RTTI}, {"NiKeyframeData", &NiTransformData::ms_RTTI},
      {"NiPosData", &NiPosData::ms_RTTI},     {"NiRotData", &NiRotData::ms_RTTI},
      {"NiTransformData", &NiTransformData::ms_RTTI}, {"NiVisData", &NiBoolData::ms_RTTI},
  };
  // Every filled line creates its own class, or the newer class of an older name.
  for (uint32_t i = 0; i < count; ++i) {
    // Every line of the table is a class the library creates.
    ASSERT_NE(list[i].create, nullptr) << list[i].name;
    NiPointer<NiObject> object = list[i].create();
    const std::string made = object->GetClassInfo()->GetName();
    const std::string name = list[i].name;
    // Only these three pairs may create an object of another name. A further renamed class would
    // need its own pair here.
    const bool older = (name == "NiKeyframeData" && made == "NiTransformData") ||
                       (name == "NiVisData" && made == "NiBoolData") ||
                       (name == "NiKeyframeController" && made == "NiTransformController");
    EXPECT_TRUE(made == name || older) << name;
  }
  NiAnimationRegisterClasses();  // a second start-up changes nothing
  for (const Alias& a : built) {
    NiCreateFunction create = NiObjectFactory::GetCreateFunction(a.name);
    ASSERT_NE(create, nullptr) << a.name;
    NiPointer<NiObject> object = create();
    EXPECT_EQ(object->GetClassInfo(), a.creates) << a.name;
  }
  NiAnimationUnregisterClasses();
  // The second removal finds nothing registered and must be harmless.
  NiAnimationUnregisterClasses();
  EXPECT_FALSE(NiAnimationClassesRegistered());
  // Looking up a name that is not registered gives null, for older names as well as current ones.
  for (const Alias& a : built) EXPECT_EQ(NiObjectFactory::GetCreateFunction(a.name), nullptr) << a.name;
  // Registration has to work again after a removal, and it leaves the classes in the factory when
  // the test ends.
  NiAnimationRegisterClasses();
  EXPECT_NE(NiObjectFactory::GetCreateFunction("NiVisData"), nullptr);
}

}  // namespace
