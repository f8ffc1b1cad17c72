// The description a material hands the renderer to make a fragment shader: the bit-packed
// descriptor record the shader keeps and its materials compare.
#pragma once
#include "scenegraph/material/NiDescriptorRecord.h"

class NiMaterialDescriptor : public NiDescriptorRecord {
public:
  NiMaterialDescriptor() = default;
  explicit NiMaterialDescriptor(const NiDescriptorRecord& record) : NiDescriptorRecord(record) {}
};
