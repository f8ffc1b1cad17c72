// The shader a broken object is drawn with: one pass painting it in a random bright colour
// from the texture factor, and its world transform shaken by a tenth of its bound's radius.
#pragma once
#include "scenegraph/dx9/renderer/NiD3DShader.h"

class NiDX9ErrorShader : public NiD3DShader {
public:
  static const NiClassTypeInfo ms_RTTI;
  const NiClassTypeInfo* GetClassInfo() const override { return &ms_RTTI; }

  // "NiDX9ErrorShader", its one pass built.
  NiDX9ErrorShader();

  // Base initialisation, then a declaration of positions only.
  bool Initialize() override;
  // A new colour for the object. 0.
  uint32_t UpdatePasses(NiGeometry* geometry, const NiSkinInstance* skin, NiSkinPartitionRecord* partition,
                        NiGeometryBufferData* buffer, const NiPropertyState* properties,
                        const NiDynamicEffectState* effects, const GeTransform& world,
                        const NiBoundSphere& bound) override;
  // The shaken transform, drawn rigid (no skin).
  uint32_t SetupTransformations(NiGeometry* geometry, const NiSkinInstance* skin, NiSkinPartitionRecord* partition,
                                NiGeometryBufferData* buffer, const NiPropertyState* properties,
                                const NiDynamicEffectState* effects, const GeTransform& world,
                                const NiBoundSphere& bound) override;

  uint32_t RandomizeColor();
  uint32_t JitterTransform(NiGeometry* geometry, NiGeometryBufferData* buffer, const NiPropertyState* properties,
                           const NiDynamicEffectState* effects, const GeTransform& world, const NiBoundSphere& bound);

protected:
  void CreatePass();

  NiD3DRenderPassPtr m_spPass;
};

using NiDX9ErrorShaderPtr = NiPointer<NiDX9ErrorShader>;
