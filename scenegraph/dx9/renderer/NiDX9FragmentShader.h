// The shaders the renderer makes for fragment materials: NiDX9FragmentShader keeps the
// description it was made from; NiDX9ShadowWriteShader writes shadow maps and takes each
// object's face culling from its stencil property's draw mode while draw-mode culling is on.
#pragma once
#include "scenegraph/dx9/renderer/NiD3DShader.h"
#include "scenegraph/material/NiMaterialDescriptor.h"

class NiDX9FragmentShader : public NiD3DShader {
public:
  static const NiClassTypeInfo ms_RTTI;
  const NiClassTypeInfo* GetClassInfo() const override { return &ms_RTTI; }

  // A copy of the description.
  explicit NiDX9FragmentShader(const NiMaterialDescriptor& descriptor);

  const NiMaterialDescriptor& GetDescriptor() const { return m_kDescriptor; }

private:
  NiMaterialDescriptor m_kDescriptor;
};

class NiDX9ShadowWriteShader : public NiDX9FragmentShader {
public:
  static const NiClassTypeInfo ms_RTTI;
  const NiClassTypeInfo* GetClassInfo() const override { return &ms_RTTI; }

  explicit NiDX9ShadowWriteShader(const NiMaterialDescriptor& descriptor) : NiDX9FragmentShader(descriptor) {}

  // The base pre-processing, then CULLMODE from the stencil draw mode and the cull flip.
  uint32_t PreProcessPipeline(NiGeometry* geometry, const NiSkinInstance* skin, NiSkinPartitionRecord* partition,
                              NiGeometryBufferData* buffer, const NiPropertyState* properties,
                              const NiDynamicEffectState* effects, const GeTransform& world,
                              const NiBoundSphere& bound) override;
  // The cull mode of a draw mode (0-3) without and with the flip.
  static uint32_t GetCullMode(uint32_t drawMode, bool flipped);
};
