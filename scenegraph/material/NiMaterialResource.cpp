/*
 * Clone copies member by member because the copy constructor is deleted, so a member added to the
 * class needs its own line here.
 */
#include "scenegraph/material/NiMaterialResource.h"

NiMaterialResource* NiMaterialResource::Clone() const {
  auto* copy = new NiMaterialResource;
  copy->m_kType = m_kType;
  copy->m_kSemantic = m_kSemantic;
  copy->m_kLabel = m_kLabel;
  copy->m_kVariable = m_kVariable;
  copy->m_kDefaultValue = m_kDefaultValue;
  copy->m_uiCount = m_uiCount;
  copy->m_uiSource = m_uiSource;
  copy->m_uiIndex = m_uiIndex;
  copy->m_uiObjectType = m_uiObjectType;
  return copy;
}
