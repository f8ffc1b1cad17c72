// What a shader made by a material keeps of its making: the base with a type record, and
// the fragment materials' form holding a copy of the material descriptor.
#pragma once
#include "scenegraph/core/object/NiObject.h"
#include "scenegraph/material/NiMaterialDescriptor.h"

class NiShaderInstanceDescriptor : public NiMemObject {
public:
  static const NiClassTypeInfo ms_RTTI;

  NiShaderInstanceDescriptor() = default;
  virtual ~NiShaderInstanceDescriptor() = default;
  virtual const NiClassTypeInfo* GetClassInfo() const { return &ms_RTTI; }

  // Whether the class or one of its bases has that record.
  bool IsKindOf(const NiClassTypeInfo& info) const;
};

class NiFragmentShaderInstanceDescriptor : public NiShaderInstanceDescriptor {
public:
  static const NiClassTypeInfo ms_RTTI;
  const NiClassTypeInfo* GetClassInfo() const override { return &ms_RTTI; }

  NiFragmentShaderInstanceDescriptor() = default;
  explicit NiFragmentShaderInstanceDescriptor(const NiDescriptorRecord& descriptor) : m_kDescriptor(descriptor) {}

  const NiMaterialDescriptor& GetDescriptor() const { return m_kDescriptor; }

  // The fragment form of the descriptor, or null for another kind or none.
  static const NiFragmentShaderInstanceDescriptor* Cast(const NiShaderInstanceDescriptor* descriptor) {
    return descriptor && descriptor->IsKindOf(ms_RTTI)
               ? static_cast<const NiFragmentShaderInstanceDescriptor*>(descriptor)
               : nullptr;
  }

private:
  NiMaterialDescriptor m_kDescriptor;
};
