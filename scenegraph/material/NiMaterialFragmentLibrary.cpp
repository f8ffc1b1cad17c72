/*
 * Finds fragments by a linear scan in the order added, skipping empty slots; without the clone
 * flag the caller gets the library's own node, sockets included.
 */
#include "scenegraph/material/NiMaterialFragmentLibrary.h"

NiMaterialFragmentLibrary::NiMaterialFragmentLibrary(uint16_t version) : m_usVersion(version) {}

void NiMaterialFragmentLibrary::AddNode(NiMaterialNode* node) { m_kNodes.Add(node); }

NiMaterialNode* NiMaterialFragmentLibrary::GetFragment(const NiInternedString& name, bool clone) const {
  for (uint32_t i = 0; i < m_kNodes.GetSize(); ++i) {
    NiMaterialNode* node = m_kNodes.GetBase()[i].Get();
    if (node && node->GetName() == name) return clone ? node->Clone() : node;
  }
  return nullptr;
}
