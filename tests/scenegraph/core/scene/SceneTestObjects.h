// Small concrete classes for the scene-graph tests: a leaf, a property, controllers, a
// collision object and a light, plus the engine fixture that registers them.
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "scenegraph/core/object/NiCloningProcess.h"
#include "scenegraph/core/scene/NiCollisionObject.h"
#include "scenegraph/core/scene/NiDynamicEffect.h"
#include "scenegraph/core/scene/NiNode.h"
#include "scenegraph/core/scene/NiSceneRegisterClasses.h"
#include "scenegraph/core/stream/NiNifStream.h"
#include "tests/support/NifEngineFixture.h"

namespace scenetest {

// A leaf with a fixed model bound (a sphere around its origin) so nodes have bounds to merge.
class TestLeaf : public NiAVObject {
public:
  // The same string is registered with the factory in RegisterSceneTestClasses, so the two must
  // change together.
  static inline const NiClassTypeInfo ms_RTTI{"NiTestLeaf", &NiAVObject::ms_RTTI};
  const NiClassTypeInfo* GetClassInfo() const override { return &ms_RTTI; }
  static NiObject* CreateObject() { return new TestLeaf; }

  float m_fModelRadius = 1.0f;
  int m_iWorldUpdates = 0;
  NiPropertyStatePtr m_spState;
  NiDynamicEffectStatePtr m_spEffects;

  // Counts the visit, then leaves the result to the base class, so a test can tell how often a
  // leaf was updated.
  void UpdateWorldData() override {
    ++m_iWorldUpdates;
    NiAVObject::UpdateWorldData();
  }
  // Reads m_kWorld, so the world transform must be current before this runs. The sphere is centred
  // on the leaf's origin, so rotation plays no part: a model radius of 1 under a world scale of 2
  // gives a bound of radius 2.
  void UpdateWorldBound() override {
    m_kWorldBound.m_kCenter = m_kWorld.translate;
    m_kWorldBound.m_fRadius = m_fModelRadius * m_kWorld.scale;
  }
  void UpdatePropertiesDownward(NiPropertyState* state) override { m_spState = PushLocalProperties(state, true); }
  void UpdateEffectsDownward(NiDynamicEffectState* state) override { m_spEffects = state; }
  // Only the radius is copied here on top of the base members. The update count and the two
  // recorded states start out empty in the clone.
  NiObject* CreateClone(NiCloningProcess& process) override {
    TestLeaf* clone = new TestLeaf;
    NiAVObject::CopyMembers(clone, process);
    clone->m_fModelRadius = m_fModelRadius;
    return clone;
  }
};

class TestProperty : public NiProperty {
public:
  static inline const NiClassTypeInfo ms_RTTI{"NiTestProperty", &NiProperty::ms_RTTI};
  const NiClassTypeInfo* GetClassInfo() const override { return &ms_RTTI; }
  static NiObject* CreateObject() { return new TestProperty; }

  // The type is given per instance, so this one class can stand in for properties of different
  // types.
  explicit TestProperty(int32_t type = NiProperty::ALPHA, int32_t value = 0) : m_iType(type), m_iValue(value) {}
  int32_t GetType() const override { return m_iType; }

  int32_t m_iType;
  int32_t m_iValue;
  int m_iUpdates = 0;

  void Update(float time) override {
    ++m_iUpdates;
    NiProperty::Update(time);
  }
  // Type and value reach the clone through the constructor; its update count starts at 0.
  NiObject* CreateClone(NiCloningProcess& process) override {
    TestProperty* clone = new TestProperty(m_iType, m_iValue);
    NiObjectNET::CopyMembers(clone, process);
    return clone;
  }
  // Must read in the order SaveBinary writes: the base part, the type, then the value.
  void LoadBinary(NiNifStream& s) override {
    NiObjectNET::LoadBinary(s);
    s.ReadValue(m_iType);
    s.ReadValue(m_iValue);
  }
  void SaveBinary(NiNifStream& s) override {
    NiObjectNET::SaveBinary(s);
    s.WriteValue(m_iType);
    s.WriteValue(m_iValue);
  }
  // The update count is left out of the comparison, so a property that has been updated still
  // equals a fresh copy.
  bool IsEqual(NiObject* other) override {
    if (!NiObjectNET::IsEqual(other)) return false;
    auto* o = static_cast<TestProperty*>(other);
    return o->m_iType == m_iType && o->m_iValue == m_iValue;
  }
};

// Counts updates; a transform controller moves its target along x by the time.
class TestController : public NiTimeController {
public:
  static inline const NiClassTypeInfo ms_RTTI{"NiTestSceneController", &NiTimeController::ms_RTTI};
  const NiClassTypeInfo* GetClassInfo() const override { return &ms_RTTI; }
  static NiObject* CreateObject() { return new TestController; }

  bool m_bTransform = false;
  bool m_bStreamable = true;
  int m_iUpdates = 0;

  bool IsTransformController() const override { return m_bTransform; }
  bool IsStreamable() const override { return m_bStreamable; }
  // Uses the time as passed, with no scaling or phase: Update(2.5) puts the target at (2.5, 0, 0).
  // Without m_bTransform the call is only counted, and a target that is not an NiAVObject is left
  // alone.
  void Update(float time) override {
    ++m_iUpdates;
    if (m_bTransform) {
      if (NiAVObject* av = NiDynamicCast<NiAVObject>(m_pkTarget)) av->SetTranslate(GePoint3{time, 0.0f, 0.0f});
    }
  }
  NiObject* CreateClone(NiCloningProcess& process) override {
    TestController* clone = new TestController;
    CopyMembers(clone, process);
    clone->m_bTransform = m_bTransform;
    return clone;
  }
};

class TestCollision : public NiCollisionObject {
public:
  static inline const NiClassTypeInfo ms_RTTI{"NiTestCollision", &NiCollisionObject::ms_RTTI};
  const NiClassTypeInfo* GetClassInfo() const override { return &ms_RTTI; }
  static NiObject* CreateObject() { return new TestCollision; }

  // The null default lets CreateObject and CreateClone build one before any scene object is known.
  explicit TestCollision(NiAVObject* scene = nullptr) : NiCollisionObject(scene) {}
  int m_iWorldUpdates = 0;
  uint32_t m_uiConvertedVersion = 0;
  // Counts only and does not call the base class, so no world data is computed.
  void UpdateWorldData() override { ++m_iWorldUpdates; }
  void RecreateWorldData() override {}
  // Keeps the version so a test can see that conversion ran; the starting 0 means no call has set
  // it yet.
  void Convert(uint32_t version, void*) override { m_uiConvertedVersion = version; }
  NiObject* CreateClone(NiCloningProcess& process) override {
    TestCollision* clone = new TestCollision;
    CopyMembers(clone, process);
    return clone;
  }
};

class TestLight : public NiDynamicEffect {
public:
  static inline const NiClassTypeInfo ms_RTTI{"NiTestLight", &NiDynamicEffect::ms_RTTI};
  const NiClassTypeInfo* GetClassInfo() const override { return &ms_RTTI; }
  static NiObject* CreateObject() { return new TestLight; }

  // The base class holds the type, so it is assigned in the body; CreateClone passes it through
  // here again.
  explicit TestLight(uint8_t type = POINT_LIGHT) { m_ucEffectType = type; }
  NiObject* CreateClone(NiCloningProcess& process) override {
    TestLight* clone = new TestLight(m_ucEffectType);
    CopyMembers(clone, process);
    return clone;
  }
};

// Each name must equal the one in that class's ms_RTTI.
inline void RegisterSceneTestClasses() {
  NiObjectFactory::RegisterCreateFunction("NiTestLeaf", &TestLeaf::CreateObject);
  NiObjectFactory::RegisterCreateFunction("NiTestProperty", &TestProperty::CreateObject);
  NiObjectFactory::RegisterCreateFunction("NiTestSceneController", &TestController::CreateObject);
  NiObjectFactory::RegisterCreateFunction("NiTestCollision", &TestCollision::CreateObject);
  NiObjectFactory::RegisterCreateFunction("NiTestLight", &TestLight::CreateObject);
}

class SceneTest : public niftest::NifEngineTest {
protected:
  // The engine comes up first, then the scene classes, then the test classes that derive from
  // them.
  void SetUp() override {
    NifEngineTest::SetUp();
    NiSceneRegisterClasses();
    RegisterSceneTestClasses();
  }
  // Undoes SetUp from the inside out: the scene classes go while the engine is still up.
  void TearDown() override {
    NiSceneUnregisterClasses();
    NifEngineTest::TearDown();
  }
};

inline GeTransform MakeTransform(const GeMatrix3& rotation, GePoint3 translate, float scale) {
  GeTransform t;
  t.rotation = rotation;
  t.translate = translate;
  t.scale = scale;
  return t;
}

// Compares each axis on its own and includes the limit itself: with the default eps, a difference
// of 0.00002 on one axis fails. A NaN on either side also fails, since comparisons with NaN are
// false. The failure text shows both points.
inline ::testing::AssertionResult Near(const GePoint3& a, const GePoint3& b, float eps = 1e-5f) {
  if (std::fabs(a.x - b.x) <= eps && std::fabs(a.y - b.y) <= eps && std::fabs(a.z - b.z) <= eps) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "(" << a.x << "," << a.y << "," << a.z << ") vs (" << b.x << "," << b.y
                                       << "," << b.z << ")";
}

}  // namespace scenetest
