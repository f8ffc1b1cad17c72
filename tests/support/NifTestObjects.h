// Small streamable classes for tests of the object system and the NIF stream: a named
// object with two links, and a time controller with a value; NIF bytes of a scene built in code.
#pragma once
#include <string>
#include <utility>

#include "scenegraph/core/object/NiCloningProcess.h"
#include "scenegraph/core/object/NiObjectNET.h"
#include "scenegraph/core/object/NiViewerStrings.h"
#include "scenegraph/core/stream/NiNifStream.h"

namespace niftest {

// The NIF file of `root` and what it links to; empty when it cannot be written.
inline std::string NifBytes(NiObject* root) {
  // The buffer filled by SaveToBuffer belongs to this function, so it is released with NiMemFree
  // once copied. The string is built from pointer and size because NIF data can contain zero
  // bytes.
  NiNifStream stream;
  stream.InsertObject(root);
  char* buffer = nullptr;
  uint32_t size = 0;
  if (!stream.SaveToBuffer(buffer, size)) return {};
  std::string bytes(buffer, size);
  NiMemFree(buffer);
  return bytes;
}

// LoadBinary, LinkObject and SaveBinary share one layout: base data, m_iValue, the link of
// m_spFirst, then that of m_spSecond. A new or moved field has to change in all of them together.
class TestNamed : public NiObjectNET {
public:
  static inline const NiClassTypeInfo ms_RTTI{"NiTestNamed", &NiObjectNET::ms_RTTI};
  const NiClassTypeInfo* GetClassInfo() const override { return &ms_RTTI; }
  static NiObject* CreateObject() { return new TestNamed; }

  NiPointer<NiObject> m_spFirst;
  NiPointer<NiObject> m_spSecond;
  int32_t m_iValue = 0;

  NiObject* CreateClone(NiCloningProcess& process) override {
    TestNamed* clone = new TestNamed;
    NiObjectNET::CopyMembers(clone, process);
    clone->m_iValue = m_iValue;
    // The links are cloned through the same process as this object, and a null link stays null in
    // the clone.
    if (m_spFirst) clone->m_spFirst = m_spFirst->FindOrCreateClone(process);
    if (m_spSecond) clone->m_spSecond = m_spSecond->FindOrCreateClone(process);
    return clone;
  }
  void ProcessClone(NiCloningProcess& process) override {
    NiObjectNET::ProcessClone(process);
    // Objects the process already counts as processed are skipped, so one reached by both links
    // need not be walked twice.
    if (m_spFirst && !process.IsProcessed(m_spFirst)) m_spFirst->ProcessClone(process);
    if (m_spSecond && !process.IsProcessed(m_spSecond)) m_spSecond->ProcessClone(process);
  }
  void LoadBinary(NiNifStream& s) override {
    NiObjectNET::LoadBinary(s);
    s.ReadValue(m_iValue);
    // Only the IDs are consumed here. LinkObject sets the pointers later, with one ResolveNextLink
    // per ReadLinkID and in the same order.
    s.ReadLinkID();
    s.ReadLinkID();
  }
  void LinkObject(NiNifStream& s) override {
    NiObjectNET::LinkObject(s);
    m_spFirst = s.ResolveNextLink();
    m_spSecond = s.ResolveNextLink();
  }
  bool RegisterStreamables(NiNifStream& s) override {
    // A false from the base ends the walk before the links are visited. The results of the linked
    // objects are ignored.
    if (!NiObjectNET::RegisterStreamables(s)) return false;
    if (m_spFirst) m_spFirst->RegisterStreamables(s);
    if (m_spSecond) m_spSecond->RegisterStreamables(s);
    return true;
  }
  void SaveBinary(NiNifStream& s) override {
    NiObjectNET::SaveBinary(s);
    s.WriteValue(m_iValue);
    s.SaveLinkID(m_spFirst);
    s.SaveLinkID(m_spSecond);
  }
  bool IsEqual(NiObject* other) override {
    if (!NiObjectNET::IsEqual(other)) return false;
    auto* o = static_cast<TestNamed*>(other);
    if (o->m_iValue != m_iValue) return false;
    for (auto [a, b] : {std::pair{m_spFirst.Get(), o->m_spFirst.Get()}, std::pair{m_spSecond.Get(), o->m_spSecond.Get()}}) {
      if ((a == nullptr) != (b == nullptr)) return false;
      // Linked objects are compared by content, not by address. The test against this keeps a link
      // to the object itself from recursing without end.
      if (a && a != this && !a->IsEqual(b)) return false;
    }
    return true;
  }
};

class TestController : public NiTimeController {
public:
  static inline const NiClassTypeInfo ms_RTTI{"NiTestController", &NiTimeController::ms_RTTI};
  const NiClassTypeInfo* GetClassInfo() const override { return &ms_RTTI; }
  static NiObject* CreateObject() { return new TestController; }

  int32_t m_iValue = 0;
  // Copied by CreateClone but not saved, so a loaded controller starts with true.
  bool m_bStreamable = true;

  bool IsStreamable() const override { return m_bStreamable; }
  NiObject* CreateClone(NiCloningProcess& process) override {
    TestController* clone = new TestController;
    NiObject::CopyMembers(clone, process);
    clone->m_iValue = m_iValue;
    clone->m_bStreamable = m_bStreamable;
    // The successor clones its own successor in turn, so cloning the head of a chain of these
    // controllers copies the chain.
    if (m_spNext) clone->m_spNext = static_cast<NiTimeController*>(m_spNext->CreateClone(process));
    return clone;
  }
  void LoadBinary(NiNifStream& s) override {
    NiTimeController::LoadBinary(s);
    s.ReadValue(m_iValue);
    s.ReadLinkID();
  }
  void LinkObject(NiNifStream& s) override {
    NiTimeController::LinkObject(s);
    // A linked object that is not a time controller leaves m_spNext null.
    m_spNext = NiDynamicCast<NiTimeController>(s.ResolveNextLink());
  }
  bool RegisterStreamables(NiNifStream& s) override {
    // A controller that is not streamable passes registration on down the chain.
    if (m_bStreamable && !NiTimeController::RegisterStreamables(s)) return false;
    if (m_spNext) m_spNext->RegisterStreamables(s);
    return true;
  }
  void SaveBinary(NiNifStream& s) override {
    NiTimeController::SaveBinary(s);
    s.WriteValue(m_iValue);
    // The saved link skips controllers that were not registered: in A, B, C with B not streamable,
    // A writes the link to C, and after loading C follows A directly. With no streamable successor
    // the link is null.
    NiTimeController* next = m_spNext;
    while (next && !next->IsStreamable()) next = next->GetNext();
    s.SaveLinkID(next);
  }
  bool IsEqual(NiObject* other) override {
    // Neither the successor nor m_bStreamable takes part, so equal heads say nothing about the
    // rest of the chain.
    return NiObject::IsEqual(other) && static_cast<TestController*>(other)->m_iValue == m_iValue;
  }
};

inline void RegisterTestClasses() {
  // The names must equal those in ms_RTTI, because a NIF file names its classes and the factory
  // creates objects by that name.
  NiObjectFactory::RegisterCreateFunction("NiTestNamed", &TestNamed::CreateObject);
  NiObjectFactory::RegisterCreateFunction("NiTestController", &TestController::CreateObject);
}

}  // namespace niftest
