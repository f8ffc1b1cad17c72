/*
 * Covers the object base layer: reference counting, runtime class records, named objects with
 * their extra data and controllers, cloning, viewer texts and class registration. Small helper
 * classes make hidden events visible, such as counting destructions or carrying a class record
 * with a borrowed name. Objects are created raw and handed to a smart pointer or an owning object,
 * which from then on decides how long they live. The last test shuts the engine down and starts it
 * again, so it checks that registrations and interned names are given up and rebuilt.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scenegraph/core/object/NiCloningProcess.h"
#include "scenegraph/core/object/NiExtraDataKinds.h"
#include "scenegraph/core/object/NiCoreNames.h"
#include "scenegraph/core/object/NiMainRegisterClasses.h"
#include "scenegraph/core/object/NiObjectNET.h"
#include "scenegraph/core/object/NiViewerStrings.h"
#include "tests/support/NifEngineFixture.h"
#include "tests/support/NifTestObjects.h"

namespace {

using niftest::TestNamed;

class ObjectTest : public niftest::NifEngineTest {};

// Counts its own destruction.
class Tracked : public NiObject {
public:
  // The counter is borrowed and written from the destructor, so it has to outlive the object.
  explicit Tracked(int* deaths) : m_deaths(deaths) {}
  ~Tracked() override { ++*m_deaths; }
  // Lets one object hold the only reference to another, as the replacement case below requires.
  NiPointer<NiObject> m_spHeld;

private:
  int* m_deaths;
};

TEST_F(ObjectTest, PointerTakesAndDropsReferences) {
  int deaths = 0;
  const uint32_t live = NiRefObject::GetLiveObjectCount();
  {
    NiPointer<NiObject> p = new Tracked(&deaths);
    EXPECT_EQ(NiRefObject::GetLiveObjectCount(), live + 1);
    EXPECT_EQ(p->GetRefCount(), 1u);
    // Dropping the old reference before taking the new one would bring the count from 1 to 0 and
    // destroy the object in the middle of the assignment.
    p = p.Get();  // the same object: nothing changes
    EXPECT_EQ(p->GetRefCount(), 1u);
    NiPointer<NiObject> q = p;
    EXPECT_EQ(p->GetRefCount(), 2u);
    q = nullptr;
    EXPECT_EQ(p->GetRefCount(), 1u);
    p = nullptr;
    EXPECT_EQ(deaths, 1);
  }
  EXPECT_EQ(NiRefObject::GetLiveObjectCount(), live);

  // Assigning an object kept alive only by the one being replaced keeps it alive.
  auto* outer = new Tracked(&deaths);
  NiPointer<NiObject> holder = outer;
  auto* inner = new Tracked(&deaths);
  outer->m_spHeld = inner;
  // Replacing outer destroys it, and with it the only other reference to inner. The new reference
  // must therefore be taken before the old one is dropped. Deaths goes from 1 to 2 for outer
  // alone, and inner ends with the single reference from holder.
  holder = outer->m_spHeld.Get();
  EXPECT_EQ(deaths, 2);
  EXPECT_EQ(holder.Get(), inner);
  EXPECT_EQ(inner->GetRefCount(), 1u);
}

TEST_F(ObjectTest, KindOfWalksTheClassRecords) {
  NiPointer<NiObject> text = new NiStringExtraData;
  NiPointer<NiObject> named = new TestNamed;
  EXPECT_TRUE(NiObject::IsKindOf(NiStringExtraData::ms_RTTI, text));
  EXPECT_TRUE(NiObject::IsKindOf(NiExtraData::ms_RTTI, text));
  EXPECT_TRUE(NiObject::IsKindOf(NiObject::ms_RTTI, text));
  EXPECT_FALSE(NiObject::IsKindOf(NiIntegerExtraData::ms_RTTI, text));
  // Extra data and NiObjectNET are separate branches below NiObject, so the walk up the base
  // records never meets the other branch.
  EXPECT_FALSE(NiObject::IsKindOf(NiObjectNET::ms_RTTI, text));
  EXPECT_TRUE(NiObject::IsKindOf(NiObjectNET::ms_RTTI, named));
  // A null object is of no kind, not even the root, so callers can test a pointer without a null
  // check first.
  EXPECT_FALSE(NiObject::IsKindOf(NiObject::ms_RTTI, nullptr));
  EXPECT_TRUE(NiObject::IsExactKindOf(NiStringExtraData::ms_RTTI, text));
  EXPECT_FALSE(NiObject::IsExactKindOf(NiExtraData::ms_RTTI, text));
  // A cast to an unrelated class gives null instead of a converted pointer.
  EXPECT_EQ(NiDynamicCast<NiExtraData>(named), nullptr);
  EXPECT_STREQ(NiObjectNET::ms_RTTI.GetBaseClass()->GetName(), "NiObject");
  EXPECT_STREQ(NiTimeController::ms_RTTI.GetBaseClass()->GetName(), "NiObject");
}

// A record of its own whose name text equals another class's.
struct Twin : NiObject {
  // Has the same text as the real class but sits at a different address, so comparing records by
  // address and comparing them by name give different answers.
  static inline const NiClassTypeInfo ms_RTTI{"NiExtraData", &NiObject::ms_RTTI};
  const NiClassTypeInfo* GetClassInfo() const override { return &ms_RTTI; }
};

TEST_F(ObjectTest, RootEqualityComparesClassNameTexts) {
  NiPointer<NiObject> twin = new Twin;
  NiPointer<NiObject> extra = new NiExtraData;
  NiPointer<NiObject> other = new NiIntegerExtraData;
  // The qualified call bypasses virtual dispatch and reaches the root comparison itself; an
  // override further down could add conditions of its own.
  EXPECT_TRUE(twin->NiObject::IsEqual(extra));
  EXPECT_FALSE(twin->NiObject::IsEqual(other));
  EXPECT_FALSE(twin->NiObject::IsEqual(nullptr));
}

TEST_F(ObjectTest, ExtraDataStaysSortedAndUniqueByName) {
  NiPointer<TestNamed> owner = new TestNamed;
  int deaths = 0;
  std::vector<NiInternedString> names;
  for (int i = 0; i < 20; ++i) names.emplace_back(("key" + std::to_string(i)).c_str());
  for (int i = 0; i < 20; ++i) EXPECT_TRUE(owner->AddExtraData(names[i], new NiIntegerExtraData(i)));
  EXPECT_EQ(owner->GetExtraDataSize(), 20u);
  for (uint32_t i = 1; i < owner->GetExtraDataSize(); ++i) {
    // The order is by address of the interned text, not alphabetical, so it can differ between
    // runs. The strict comparison also rules out two entries with the same name.
    EXPECT_LT(reinterpret_cast<uintptr_t>(owner->GetExtraDataAt(i - 1)->GetName().c_str()),
              reinterpret_cast<uintptr_t>(owner->GetExtraDataAt(i)->GetName().c_str()));
  }
  for (int i = 0; i < 20; ++i) {
    // Looking up every key after twenty insertions shows that entries moved to make room can still
    // be found with their own value.
    auto* e = NiDynamicCast<NiIntegerExtraData>(owner->GetExtraData(names[i]));
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->GetValue(), i);
  }
  // A second entry of a used name is refused and destroyed when nobody holds it.
  struct Dying : NiBooleanExtraData {
    explicit Dying(int* d) : d(d) {}
    ~Dying() override { ++*d; }
    int* d;
  };
  // Nothing else holds the new object, so a refusal has to destroy it at once or it would leak.
  // The entry already stored under key3 keeps its value.
  EXPECT_FALSE(owner->AddExtraData(names[3], new Dying(&deaths)));
  EXPECT_EQ(deaths, 1);
  EXPECT_EQ(NiDynamicCast<NiIntegerExtraData>(owner->GetExtraData(names[3]))->GetValue(), 3);

  // Neither a null name nor an empty one identifies an entry: lookups find nothing, and adding
  // under the empty name is refused.
  EXPECT_EQ(owner->GetExtraData(NiInternedString()), nullptr);
  EXPECT_EQ(owner->GetExtraData(NiInternedString("")), nullptr);
  EXPECT_FALSE(owner->AddExtraData(NiInternedString(""), new NiBooleanExtraData));
  NiPointer<NiExtraData> named = new NiBooleanExtraData;
  named->SetName("other");
  EXPECT_FALSE(owner->AddExtraData(names[0], named));

  EXPECT_TRUE(owner->RemoveExtraData(names[5]));
  // The second removal returns false, which tells the caller that the name was no longer there.
  EXPECT_FALSE(owner->RemoveExtraData(names[5]));
  EXPECT_EQ(owner->GetExtraData(names[5]), nullptr);
  EXPECT_EQ(owner->GetExtraDataSize(), 19u);
  // An index past the end is ignored and leaves the 19 entries alone.
  owner->RemoveExtraDataAt(100);
  EXPECT_EQ(owner->GetExtraDataSize(), 19u);
  owner->RemoveAllExtraData();
  EXPECT_EQ(owner->GetExtraDataSize(), 0u);
  // Removing everything gives up the storage too, not just the entries.
  EXPECT_EQ(owner->GetExtraDataCapacity(), 0u);
}

TEST_F(ObjectTest, AutoNamesComeFromTheClassName) {
  NiPointer<TestNamed> owner = new TestNamed;
  // The name is made from the class name with ExtraData cut to ED, followed by a three-digit
  // number: NiStringExtraData gives NiStringED000. For NiExtraData itself the leading Ni goes as
  // well. The number runs on across classes, so the third entry is ED002 and not ED000.
  EXPECT_TRUE(owner->InsertExtraDataAutoName(new NiStringExtraData));
  EXPECT_TRUE(owner->InsertExtraDataAutoName(new NiStringExtraData));
  EXPECT_TRUE(owner->InsertExtraDataAutoName(new NiExtraData));
  EXPECT_NE(owner->GetExtraData("NiStringED000"), nullptr);
  EXPECT_NE(owner->GetExtraData("NiStringED001"), nullptr);
  EXPECT_NE(owner->GetExtraData("ED002"), nullptr);
  EXPECT_FALSE(owner->InsertExtraDataAutoName(nullptr));
}

TEST_F(ObjectTest, ControllerChainOperations) {
  NiPointer<TestNamed> owner = new TestNamed;
  NiPointer<niftest::TestController> a = new niftest::TestController;
  NiPointer<niftest::TestController> b = new niftest::TestController;
  NiPointer<niftest::TestController> c = new niftest::TestController;
  // Each call puts its controller at the head, so adding c, b and a in that order gives the chain
  // a, b, c.
  owner->PrependController(c);
  owner->PrependController(b);
  owner->PrependController(a);
  EXPECT_EQ(owner->GetControllers(), a.Get());
  EXPECT_EQ(a->GetNext(), b.Get());
  // Removing from the middle links a directly to c and clears b's own link, so b no longer points
  // into a chain it has left.
  owner->RemoveController(b);
  EXPECT_EQ(a->GetNext(), c.Get());
  EXPECT_EQ(b->GetNext(), nullptr);
  owner->RemoveController(b);  // not in the chain
  // Taking out the head has to move the owner's pointer on to c.
  owner->RemoveController(a);
  EXPECT_EQ(owner->GetControllers(), c.Get());
  EXPECT_EQ(owner->GetControllerOfKind(niftest::TestController::ms_RTTI), c.Get());
  EXPECT_EQ(owner->GetControllerOfKind(NiExtraData::ms_RTTI), nullptr);
}

// Builds a diamond: root holds left and right, and both of these hold the same shared object.
TEST_F(ObjectTest, CloningSharesOneCloneOfASharedObject) {
  NiPointer<TestNamed> root = new TestNamed;
  auto* left = new TestNamed;
  // The raw pointers stay valid because each object is held by root, directly or through left and
  // right.
  auto* right = new TestNamed;
  auto* shared = new TestNamed;
  shared->m_iValue = 7;
  root->m_spFirst = left;
  root->m_spSecond = right;
  left->m_spFirst = shared;
  right->m_spFirst = shared;
  NiCloningProcess process;
  NiPointer<NiObject> clone = root->Clone(process);
  auto* c = static_cast<TestNamed*>(clone.Get());
  ASSERT_NE(c, root.Get());
  auto* cl = static_cast<TestNamed*>(c->m_spFirst.Get());
  auto* cr = static_cast<TestNamed*>(c->m_spSecond.Get());
  ASSERT_TRUE(cl && cr);
  EXPECT_NE(cl, left);
  // Both paths must end at one copy. Cloning shared once per path would give two objects and lose
  // the sharing, while keeping the original would fail the next check.
  EXPECT_EQ(cl->m_spFirst.Get(), cr->m_spFirst.Get());
  EXPECT_NE(cl->m_spFirst.Get(), shared);
  EXPECT_TRUE(process.IsProcessed(shared));
  EXPECT_TRUE(root->IsEqual(clone));
}

TEST_F(ObjectTest, CloneNamesFollowTheCopyType) {
  NiPointer<TestNamed> source = new TestNamed;
  source->SetName("X");
  source->AddExtraData("tag", new NiBooleanExtraData(true));
  source->PrependController(new niftest::TestController);
  struct Case {
    uint32_t copyType;
    const char* name;
  } cases[] = {{NiCloningProcess::COPY_NONE, nullptr}, {NiCloningProcess::COPY_EXACT, "X"}, {NiCloningProcess::COPY_UNIQUE, "X$"}};
  for (const Case& c : cases) {
    // A process remembers which objects it has handled, so each case starts with a new one.
    NiCloningProcess process;
    process.m_eCopyType = c.copyType;
    NiPointer<NiObject> clone = source->Clone(process);
    auto* named = static_cast<TestNamed*>(clone.Get());
    if (c.name) {
      EXPECT_STREQ(named->GetName().c_str(), c.name);
    } else {
      EXPECT_EQ(named->GetName().c_str(), nullptr);
    }
    // Extra data keep their names whatever the copy type, and are new objects.
    NiExtraData* tag = named->GetExtraData("tag");
    ASSERT_NE(tag, nullptr);
    EXPECT_NE(tag, source->GetExtraData("tag"));
    // The controller chain is duplicated too: the clone must not share the source's controller,
    // nor end up without one.
    EXPECT_NE(named->GetControllers(), source->GetControllers());
    ASSERT_NE(named->GetControllers(), nullptr);
  }
  // Cloning with the default settings gives an unnamed copy, as COPY_NONE does.
  NiPointer<NiObject> byDefault = source->CloneDefault();
  EXPECT_EQ(static_cast<TestNamed*>(byDefault.Get())->GetName().c_str(), nullptr);
}

TEST_F(ObjectTest, ViewerTextsRunFromTheRootDown) {
  NiPointer<NiBooleanExtraData> flag = new NiBooleanExtraData(true);
  flag->SetName("visible");
  NiViewerTextArray texts;
  flag->GetViewerStrings(&texts);
  // Three texts from NiObject, two from NiExtraData and two from the class itself make seven.
  ASSERT_EQ(texts.GetSize(), 7u);
  EXPECT_STREQ(texts.GetAt(0), "--- NiObject ---");
  // Searching backwards from position 0 can match only at the start, so this is a prefix test; the
  // address after it changes from run to run.
  EXPECT_EQ(std::string(texts.GetAt(1)).rfind("this = ", 0), 0u);
  EXPECT_STREQ(texts.GetAt(2), "m_uiRefCount = 1");
  EXPECT_STREQ(texts.GetAt(3), "--- NiExtraData ---");
  EXPECT_STREQ(texts.GetAt(4), "m_pcName = visible");
  EXPECT_STREQ(texts.GetAt(5), "--- NiBooleanExtraData ---");
  EXPECT_STREQ(texts.GetAt(6), "m_bValue = true");

  // The address is only formatted, never read. Its value uses all 64 bits, so a text cut to 32
  // bits would not match.
  char* p = NiGetViewerPointerString("this", reinterpret_cast<void*>(uintptr_t(0x123456789ABCDEF0ull)));
  EXPECT_STREQ(p, "this = 0x123456789abcdef0");
  // The returned text belongs to the caller and goes back through NiMemFree, not delete or free.
  NiMemFree(p);
  char* nullText = NiGetViewerTextString("m_kName", nullptr);
  EXPECT_STREQ(nullText, "m_kName = NULL");
  NiMemFree(nullText);
  // This is the smallest 16-bit value, whose magnitude does not fit in a signed 16-bit number once
  // the sign is removed.
  char* shortValue = NiGetViewerShortString("s", -32768);
  EXPECT_STREQ(shortValue, "s = -32768");
  NiMemFree(shortValue);
}

TEST_F(ObjectTest, RegistrationListCoversTheLibraryAndSurvivesRestart) {
  uint32_t count = 0;
  const NiMainClassRegistration* list = NiMainGetClassRegistrations(count);
  // The count and both ends of the list are fixed here, so registering another class means
  // updating this number.
  EXPECT_EQ(count, 70u);
  EXPECT_STREQ(list[0].name, "NiAdditionalGeometryData");
  EXPECT_STREQ(list[count - 1].name, "NiScreenPolygon");
  for (uint32_t i = 0; i < count; ++i) {
    // Compares function addresses, so an entry registered under the right name with another
    // class's creator is caught.
    EXPECT_EQ(NiObjectFactory::GetCreateFunction(list[i].name), list[i].create) << list[i].name;
  }
  // The names the start-up interns for the other libraries.
  struct Names {
    // Each group of names is reached through a getter by index, which lets one loop handle the
    // three unrelated groups.
    const NiInternedString& (*get)(uint32_t);
    const char* texts[4];
  } names[] = {
      {&EffectKindNames::Get, {"ProjectedLight", "ProjectedShadow", "EnvironmentMap", "FogMap"}},
      {&NiRenderPassNames::Get, {"Render Click", "Render Frame", "Render Step", "Render View"}},
      {&NiShadowTechniqueNames::Get, {"DirShadow", "PointShadow", "SpotShadow", "ShadowCubeMap"}},
  };
  for (const Names& n : names) {
    // Interning equal text gives the same address, so comparing pointers shows that the getter
    // returns the interned string itself. Index 4 is one past the last name and gives a string
    // that does not exist.
    for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(n.get(i).c_str(), NiInternedString(n.texts[i]).c_str()) << n.texts[i];
    EXPECT_FALSE(n.get(4).Exists());
  }
  NiEngineShutdown();
  EXPECT_FALSE(NiMainClassesRegistered());
  EXPECT_EQ(NiObjectFactory::GetCreateFunction("NiBooleanExtraData"), nullptr);
  // The tables have to let go of their strings at shutdown, or they would carry names over from
  // the previous run of the engine.
  for (const Names& n : names) EXPECT_FALSE(n.get(0).Exists());
  NiEngineStartup(nullptr);
  EXPECT_NE(NiObjectFactory::GetCreateFunction("NiBooleanExtraData"), nullptr);
  EXPECT_NE(NiGetFastSqrtTable(), nullptr);
  // Compared by text this time, since addresses from before the shutdown say nothing about strings
  // interned after it.
  for (const Names& n : names) EXPECT_TRUE(n.get(3).EqualsText(n.texts[3]));

  // Registering a name that is already in use replaces its creator, so asking for the boolean
  // class now yields an integer object.
  NiObjectFactory::RegisterCreateFunction("NiBooleanExtraData", &NiIntegerExtraData::CreateObject);
  NiPointer<NiObject> made = NiObjectFactory::GetCreateFunction("NiBooleanExtraData")();
  EXPECT_TRUE(made->IsExactKindOf(NiIntegerExtraData::ms_RTTI));
}

}  // namespace
