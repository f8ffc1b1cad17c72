// One connection of a material program graph: a resource of one fragment node bound to a
// resource of another, with an optional expression name.
#pragma once
#include "scenegraph/core/object/NiRefObject.h"
#include "scenegraph/core/system/NiGlobalStringTable.h"

// Keeps a counted reference to each of the four ends, so they stay alive as long as the record
// does. The ends are fixed at construction; the name alone can change later.
class MaterialBindingRecord : public NiRefObject {
public:
  // Takes each resource together with its node, while the members group resources before nodes.
  // All four share one pointer type, so swapped arguments would still compile.
  MaterialBindingRecord(NiRefObject* sourceResource, NiRefObject* sourceNode, NiRefObject* destResource,
                        NiRefObject* destNode)
      : m_spSourceResource(sourceResource),
        m_spDestResource(destResource),
        m_spSourceNode(sourceNode),
        m_spDestNode(destNode) {}
  // Releases in the reverse of declaration order, name first, just as the members would go by
  // themselves.
  ~MaterialBindingRecord() override {
    m_kName = NiInternedString();
    m_spDestNode = nullptr;
    m_spSourceNode = nullptr;
    m_spDestResource = nullptr;
    m_spSourceResource = nullptr;
  }
  MaterialBindingRecord(const MaterialBindingRecord&) = delete;
  MaterialBindingRecord& operator=(const MaterialBindingRecord&) = delete;

  NiRefObject* GetSourceResource() const { return m_spSourceResource; }
  NiRefObject* GetDestResource() const { return m_spDestResource; }
  NiRefObject* GetSourceNode() const { return m_spSourceNode; }
  NiRefObject* GetDestNode() const { return m_spDestNode; }
  const NiInternedString& GetName() const { return m_kName; }
  void SetName(const NiInternedString& name) { m_kName = name; }

private:
  NiPointer<NiRefObject> m_spSourceResource;
  NiPointer<NiRefObject> m_spDestResource;
  NiPointer<NiRefObject> m_spSourceNode;
  NiPointer<NiRefObject> m_spDestNode;
  NiInternedString m_kName;
};

using MaterialBindingRecordPtr = NiPointer<MaterialBindingRecord>;
