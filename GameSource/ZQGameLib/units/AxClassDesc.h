// The class descriptors of the logic objects: one static record per class with its name and its
// base's record. IsKindOf walks that chain; the unit code asks it instead of run-time types.
#pragma once

struct AxClassDesc {
  const char* name;
  const AxClassDesc* base;  // null for the root
};

class MeshLoadable;

// True when the object's own descriptor or one of its bases is `desc`; false for null.
bool IsKindOf(const MeshLoadable* object, const AxClassDesc& desc);

// Declares the class's descriptor and its first virtual operation.
#define AX_DECLARE_CLASS()               \
  static const AxClassDesc kClassDesc;   \
  const AxClassDesc& GetClassDesc() const override { return kClassDesc; }

// Defines the descriptor (constant-initialised, so usable during start-up).
#define AX_IMPLEMENT_CLASS(Class, Base) const AxClassDesc Class::kClassDesc{#Class, &Base::kClassDesc};
