// The shader fragments a fragment material wires into programs, found by name. Program
// builders take clones, so their graphs never share sockets with the library.
#pragma once
#include <cstdint>

#include "scenegraph/material/NiMaterialNode.h"

class NiMaterialFragmentLibrary : public NiRefObject {
public:
  explicit NiMaterialFragmentLibrary(uint16_t version);
  NiMaterialFragmentLibrary(const NiMaterialFragmentLibrary&) = delete;
  NiMaterialFragmentLibrary& operator=(const NiMaterialFragmentLibrary&) = delete;

  uint16_t GetVersion() const { return m_usVersion; }
  // Appends a reference.
  void AddNode(NiMaterialNode* node);
  uint32_t GetFragmentCount() const { return m_kNodes.GetEffectiveSize(); }
  NiMaterialNode* GetNodeAt(uint32_t i) const { return m_kNodes.GetAt(i); }
  uint32_t GetNodeArraySize() const { return m_kNodes.GetSize(); }
  // The first node of that interned name, or a new clone of it when asked; null when none.
  NiMaterialNode* GetFragment(const NiInternedString& name, bool clone) const;

private:
  NiTObjectArray<NiMaterialNodePtr> m_kNodes{100, 1};
  uint16_t m_usVersion;
};

using NiMaterialFragmentLibraryPtr = NiPointer<NiMaterialFragmentLibrary>;
