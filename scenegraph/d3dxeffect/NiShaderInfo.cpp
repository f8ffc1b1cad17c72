/*
 * Stores a shader's requirement sets by implementation number and finds its attributes by name;
 * the slot array grows on demand, while the implementation count is set separately.
 */
#include "scenegraph/d3dxeffect/NiShaderInfo.h"

#include <cstring>

NiShaderInfo::~NiShaderInfo() {
  m_kImplementations.RemoveAll();
  m_kAttributes.clear();
}

void NiShaderInfo::SetImplementationRequirements(uint32_t index, NiShaderRequirementSet* requirements) {
  if (index >= NI_ARRAY_MAX_SIZE) return;
  // Growth goes to the index plus the grow step, which is 1 here: index 3 on an empty array asks
  // for 4 slots. If that fails, nothing is stored.
  if (index >= m_kImplementations.GetAllocatedSize() &&
      !m_kImplementations.SetSize(index + m_kImplementations.GetGrowBy())) {
    return;
  }
  m_kImplementations.SetAt(index, requirements);
}

NiShaderRequirementSet* NiShaderInfo::GetImplementationRequirements(uint32_t index) const {
  return m_kImplementations.GetAt(index);
}

void NiShaderInfo::AddAttributeInfo(NiShaderAttributeInfo* attribute) {
  if (attribute) m_kAttributes.emplace_back(attribute);
}

NiShaderAttributeInfo* NiShaderInfo::FindAttributeInfo(const char* name) const {
  if (!name) return nullptr;
  for (const NiShaderAttributeInfoPtr& attribute : m_kAttributes) {
    if (!attribute) break;
    const char* own = attribute->GetName();
    if (own && std::strcmp(own, name) == 0) return attribute;
  }
  return nullptr;
}
