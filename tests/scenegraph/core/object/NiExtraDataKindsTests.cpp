/*
 * Checks the extra data kinds as values: what survives a trip through a stream, what survives
 * cloning, and what counts as equal. A shared helper builds one filled object of each kind for the
 * copy test, while the other tests build their own objects for edge cases such as null strings,
 * empty blobs, indices out of range and default alpha. Equality leaves names out, so names are
 * compared separately wherever they matter. The last test fixes the viewer texts that a kind adds
 * after those of its base classes.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "scenegraph/core/object/NiCloningProcess.h"
#include "scenegraph/core/object/NiExtraDataKinds.h"
#include "scenegraph/core/object/NiViewerStrings.h"
#include "scenegraph/core/stream/NiNifStream.h"
#include "tests/support/NifEngineFixture.h"

namespace {

class ExtraDataKindsTest : public niftest::NifEngineTest {};

// One of each kind with a non-trivial value.
std::vector<NiPointer<NiExtraData>> MakeEachKind() {
  std::vector<NiPointer<NiExtraData>> all;
  all.emplace_back(new NiVectorExtraData(1.5f, -2, 3, 4));
  // The null entry and the bytes above 127 are there on purpose: a copy must keep null apart from
  // text and must not alter bytes outside ASCII.
  const char* texts[] = {"alpha", nullptr, "\xD6\xD0\xCE\xC4"};
  auto* strings = new NiStringsExtraData;
  strings->SetArray(3, texts);
  all.emplace_back(strings);
  auto* sw = new NiSwitchStringExtraData;
  // Takes only the first two texts, so index 1 selects the null entry and is still in range.
  sw->SetArray(2, texts);
  sw->SetIndex(1);
  all.emplace_back(sw);
  all.emplace_back(new NiStringExtraData("value text"));
  const int32_t ints[] = {-1, 0, 2147483647};
  auto* integers = new NiIntegersExtraData;
  integers->SetArray(3, ints);
  all.emplace_back(integers);
  all.emplace_back(new NiIntegerExtraData(-42));
  const float floats[] = {0.25f, -8.0f};
  all.emplace_back(new NiFloatsExtraData(2, floats));
  all.emplace_back(new NiFloatExtraData(3.75f));
  all.emplace_back(new NiColorExtraData(0.1f, 0.2f, 0.3f));
  auto* blob = new NiBinaryExtraData;
  // The second byte is zero, so the length of 5 has to be passed and kept; treating the data as
  // text would stop after one byte.
  blob->SetData(5, "\x01\x00\xFF\x10\x20");
  all.emplace_back(blob);
  all.emplace_back(new NiBooleanExtraData(true));
  all.emplace_back(new NiExtraData);
  // Gives the twelve objects the names entry0 to entry11, so that a lost or swapped name can be
  // noticed.
  for (size_t i = 0; i < all.size(); ++i) all[i]->SetName(("entry" + std::to_string(i)).c_str());
  return all;
}

TEST_F(ExtraDataKindsTest, EveryKindCopiesThroughAStreamAndAClone) {
  // The returned vector lives until the loop ends, and its smart pointers keep every source object
  // alive for that time.
  for (const NiPointer<NiExtraData>& source : MakeEachKind()) {
    const char* name = source->GetClassInfo()->GetName();
    NiPointer<NiObject> copy = source->CopyThroughStream();
    ASSERT_TRUE(copy) << name;
    // An exact match is required, since a copy made as a base class would still pass an ordinary
    // kind test.
    EXPECT_TRUE(copy->IsExactKindOf(*source->GetClassInfo())) << name;
    EXPECT_TRUE(source->IsEqual(copy)) << name;
    // IsEqual does not look at names, so a dropped name would go unnoticed without this check.
    EXPECT_EQ(static_cast<NiExtraData*>(copy.Get())->GetName(), source->GetName()) << name;

    NiPointer<NiObject> clone = source->CloneDefault();
    // A clone has to be a separate object; returning the source itself would satisfy the equality
    // check below.
    ASSERT_TRUE(clone && clone != source) << name;
    EXPECT_TRUE(source->IsEqual(clone)) << name;
    EXPECT_EQ(static_cast<NiExtraData*>(clone.Get())->GetName(), source->GetName()) << name;
  }
}

TEST_F(ExtraDataKindsTest, EqualityIgnoresNamesButNotClasses) {
  NiPointer<NiIntegerExtraData> a = new NiIntegerExtraData(5);
  NiPointer<NiIntegerExtraData> b = new NiIntegerExtraData(5);
  a->SetName("a");
  b->SetName("b");
  EXPECT_TRUE(a->IsEqual(b));
  b->SetValue(6);
  EXPECT_FALSE(a->IsEqual(b));
  // The same bit pattern in another kind never matches.
  float f;
  const int32_t bits = 0x40A00000;
  // Copies the bits without converting the number, so both objects below hold the same four bytes
  // and differ only in class.
  std::memcpy(&f, &bits, 4);
  NiPointer<NiIntegerExtraData> i = new NiIntegerExtraData(bits);
  NiPointer<NiFloatExtraData> fl = new NiFloatExtraData(f);
  // Asked from both sides, because each object answers with its own class's comparison.
  EXPECT_FALSE(i->IsEqual(fl));
  EXPECT_FALSE(fl->IsEqual(i));
  EXPECT_FALSE(i->IsEqual(nullptr));
  NiPointer<NiBooleanExtraData> t1 = new NiBooleanExtraData(true);
  NiPointer<NiBooleanExtraData> t2 = new NiBooleanExtraData(true);
  // Only t1 gets a name, which covers a named object against an unnamed one.
  t1->SetName("one");
  EXPECT_TRUE(t1->IsEqual(t2));

  // Arrays: null against present, and element by element.
  const char* one[] = {"x"};
  const char* nul[] = {nullptr};
  NiPointer<NiStringsExtraData> s1 = new NiStringsExtraData;
  NiPointer<NiStringsExtraData> s2 = new NiStringsExtraData;
  s1->SetArray(1, one);
  s2->SetArray(1, nul);
  EXPECT_FALSE(s1->IsEqual(s2));
  // A second SetArray replaces the earlier contents, so s2 now matches s1 entry for entry.
  s2->SetArray(1, one);
  EXPECT_TRUE(s1->IsEqual(s2));
  NiPointer<NiSwitchStringExtraData> sw = new NiSwitchStringExtraData;
  sw->SetArray(1, one);
  // Both hold the same single string, yet the switch kind is a class of its own and that alone
  // makes them unequal.
  EXPECT_FALSE(s1->IsEqual(sw));
}

TEST_F(ExtraDataKindsTest, SwitchIndexIsKeptOnLoadButFixedOnClone) {
  const char* texts[] = {"a", "b"};
  NiPointer<NiSwitchStringExtraData> sw = new NiSwitchStringExtraData;
  sw->SetArray(2, texts);
  // Index 5 points past the two entries. A stream copy returns it untouched, while a clone turns
  // an index without an entry into -1; index 1 is in range and survives cloning.
  sw->SetIndex(5);
  NiPointer<NiObject> loaded = sw->CopyThroughStream();
  ASSERT_TRUE(loaded);
  EXPECT_EQ(static_cast<NiSwitchStringExtraData*>(loaded.Get())->GetIndex(), 5);
  NiPointer<NiObject> clone = sw->CloneDefault();
  EXPECT_EQ(static_cast<NiSwitchStringExtraData*>(clone.Get())->GetIndex(), -1);
  sw->SetIndex(1);
  clone = sw->CloneDefault();
  EXPECT_EQ(static_cast<NiSwitchStringExtraData*>(clone.Get())->GetIndex(), 1);
  NiPointer<NiSwitchStringExtraData> empty = new NiSwitchStringExtraData;
  // With no entries even index 0 is out of range, so the clone gets -1 here too.
  empty->SetIndex(0);
  clone = empty->CloneDefault();
  EXPECT_EQ(static_cast<NiSwitchStringExtraData*>(clone.Get())->GetIndex(), -1);
}

TEST_F(ExtraDataKindsTest, NullMiddleStringAndEmptyBlobRoundTrip) {
  // The null sits in the middle so that a loader which skipped it, or stopped there, would shift
  // or lose "last".
  const char* texts[] = {"first", nullptr, "last"};
  NiPointer<NiStringsExtraData> strings = new NiStringsExtraData;
  strings->SetArray(3, texts);
  NiPointer<NiObject> loaded = strings->CopyThroughStream();
  auto* s = static_cast<NiStringsExtraData*>(loaded.Get());
  ASSERT_EQ(s->GetSize(), 3u);
  EXPECT_STREQ(s->GetValue(0), "first");
  EXPECT_EQ(s->GetValue(1), nullptr);
  EXPECT_STREQ(s->GetValue(2), "last");

  // The blob is never given data; after loading it must have a null pointer as well as size 0, not
  // an empty buffer.
  NiPointer<NiBinaryExtraData> blob = new NiBinaryExtraData;
  loaded = blob->CopyThroughStream();
  auto* b = static_cast<NiBinaryExtraData*>(loaded.Get());
  EXPECT_EQ(b->GetSize(), 0u);
  EXPECT_EQ(b->GetData(), nullptr);
}

TEST_F(ExtraDataKindsTest, FloatsAccessorsStayInsideTheArray) {
  const float values[] = {1, 2, 3};
  NiPointer<NiFloatsExtraData> floats = new NiFloatsExtraData(3, values);
  EXPECT_TRUE(floats->SetValue(2, 9.5f));
  // Index 3 equals the size and is the first one out of range: writing is refused with false, and
  // reading gives 0.
  EXPECT_FALSE(floats->SetValue(3, 1.0f));
  EXPECT_EQ(floats->GetValue(2), 9.5f);
  EXPECT_EQ(floats->GetValue(3), 0.0f);
  // A count of 0 drops the array although the source pointer is valid.
  floats->SetArray(0, values);
  EXPECT_EQ(floats->GetSize(), 0u);
  EXPECT_EQ(floats->GetArray(), nullptr);
  NiPointer<NiColorExtraData> colour = new NiColorExtraData(0.5f, 0.25f, 1);
  // Three components leave alpha at 1, as does the default constructor checked below.
  EXPECT_EQ(colour->GetValue()[3], 1.0f);
  colour->SetValue(0, 0, 0, 0.5f);
  EXPECT_EQ(colour->GetValue()[3], 0.5f);
  NiPointer<NiColorExtraData> fresh = new NiColorExtraData;
  EXPECT_EQ(fresh->GetValue()[3], 1.0f);
}

TEST_F(ExtraDataKindsTest, ViewerTextsOfTheKinds) {
  struct Case {
    NiPointer<NiExtraData> object;
    // Texts expected at the end of the list, starting with the heading of the object's own class.
    std::vector<std::string> tail;
  };
  const int32_t ints[] = {4, -5};
  auto* integers = new NiIntegersExtraData;
  integers->SetArray(2, ints);
  Case cases[] = {
      {new NiVectorExtraData(1, 2, 3, 4), {"--- NiVectorExtraData ---", "Vector = (1.000,2.000,3.000,4.000)"}},
      {new NiColorExtraData(1, 0.5f, 0), {"--- NiColorExtraData ---", "Color =  = (1.000,0.500,0.000,1.000)"}},
      {integers, {"--- NiIntegersExtraData ---", "m_uiSize = 2", "m_piValue[i] = 4", "m_piValue[i] = -5"}},
      {new NiFloatExtraData(0.5f), {"--- NiFloatExtraData ---", "m_fValue = 0.5"}},
      {new NiStringExtraData(), {"--- NiStringExtraData ---", "m_kString = NULL"}},
  };
  for (Case& c : cases) {
    NiViewerTextArray texts;
    c.object->GetViewerStrings(&texts);
    ASSERT_GE(texts.GetSize(), c.tail.size());
    // Counts back from the end, so the texts of the base classes need not be listed. For the
    // integer array, five base texts and four of its own put first at 5, and index 4 holds the
    // name text, NULL because the objects are unnamed.
    const uint32_t first = texts.GetSize() - uint32_t(c.tail.size());
    EXPECT_STREQ(texts.GetAt(first - 1), "m_pcName = NULL");
    for (size_t i = 0; i < c.tail.size(); ++i) EXPECT_EQ(texts.GetAt(first + uint32_t(i)), c.tail[i]);
  }
}

}  // namespace
