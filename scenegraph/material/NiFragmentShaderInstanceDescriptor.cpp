/*
 * Tells a descriptor's kind at run time by comparing the addresses of static type records, not
 * their names.
 */
#include "scenegraph/material/NiFragmentShaderInstanceDescriptor.h"

const NiClassTypeInfo NiShaderInstanceDescriptor::ms_RTTI("NiShaderInstanceDescriptor", nullptr);
const NiClassTypeInfo NiFragmentShaderInstanceDescriptor::ms_RTTI("NiFragmentShaderInstanceDescriptor",
                                                                  &NiShaderInstanceDescriptor::ms_RTTI);

bool NiShaderInstanceDescriptor::IsKindOf(const NiClassTypeInfo& info) const {
  // The virtual GetClassInfo starts the walk at the object's own class; null ends it.
  for (const NiClassTypeInfo* record = GetClassInfo(); record; record = record->GetBaseClass()) {
    if (record == &info) return true;
  }
  return false;
}
