// What a shader offers to whoever picks or configures it: the requirements of each
// implementation (by implementation number) and the attributes it exposes, in the order added.
// The inherited requirement set holds the shader's own name, description and version ranges.
#pragma once
#include <cstdint>
#include <vector>

#include "scenegraph/core/render/NiShaderRequirementSet.h"
#include "scenegraph/core/system/NiTArray.h"
#include "scenegraph/material/NiShaderAttributeInfo.h"

class NiShaderInfo : public NiShaderRequirementSet {
public:
  NiShaderInfo() = default;
  ~NiShaderInfo() override;

  uint32_t GetNumImplementations() const { return m_uiImplementationCount; }
  void SetNumImplementations(uint32_t count) { m_uiImplementationCount = count; }

  // Grows the slots to index + 1 when needed and stores the set there (a set already in that
  // slot is released).
  void SetImplementationRequirements(uint32_t index, NiShaderRequirementSet* requirements);
  // Null for an empty slot or an index past the slots.
  NiShaderRequirementSet* GetImplementationRequirements(uint32_t index) const;
  uint32_t GetImplementationSlotCount() const { return m_kImplementations.GetSize(); }

  // Null is ignored; the same attribute added twice is listed twice.
  void AddAttributeInfo(NiShaderAttributeInfo* attribute);
  // The first attribute whose name matches byte for byte; null for a null name or none.
  NiShaderAttributeInfo* FindAttributeInfo(const char* name) const;
  uint32_t GetAttributeCount() const { return uint32_t(m_kAttributes.size()); }
  NiShaderAttributeInfo* GetAttributeAt(uint32_t index) const {
    return index < m_kAttributes.size() ? m_kAttributes[index] : nullptr;
  }

private:
  uint32_t m_uiImplementationCount = 0;
  NiTObjectArray<NiShaderRequirementSetPtr> m_kImplementations{0, 1};
  std::vector<NiShaderAttributeInfoPtr> m_kAttributes;
};

using NiShaderInfoPtr = NiPointer<NiShaderInfo>;
