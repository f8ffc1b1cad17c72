#include "scenegraph/dx9/renderer/NiDX9FragmentShader.h"

#include "scenegraph/core/render/NiRenderStateProperties.h"
#include "scenegraph/dx9/renderer/NiDX9RenderStateCache.h"
#include "scenegraph/dx9/renderer/NiDX9Renderer.h"

const NiClassTypeInfo NiDX9FragmentShader::ms_RTTI("NiDX9FragmentShader", &NiD3DShader::ms_RTTI);
const NiClassTypeInfo NiDX9ShadowWriteShader::ms_RTTI("NiDX9ShadowWriteShader", &NiDX9FragmentShader::ms_RTTI);

NiDX9FragmentShader::NiDX9FragmentShader(const NiMaterialDescriptor& descriptor) : m_kDescriptor(descriptor) {}

uint32_t NiDX9ShadowWriteShader::GetCullMode(uint32_t drawMode, bool flipped) {
  static constexpr uint32_t kTable[4][2] = {
      {D3DCULL_CCW, D3DCULL_CW}, {D3DCULL_CCW, D3DCULL_CW}, {D3DCULL_CW, D3DCULL_CCW}, {D3DCULL_NONE, D3DCULL_NONE}};
  return kTable[drawMode & 3][flipped ? 1 : 0];
}

uint32_t NiDX9ShadowWriteShader::PreProcessPipeline(NiGeometry* geometry, const NiSkinInstance* skin,
                                                    NiSkinPartitionRecord* partition, NiGeometryBufferData* buffer,
                                                    const NiPropertyState* properties,
                                                    const NiDynamicEffectState* effects, const GeTransform& world,
                                                    const NiBoundSphere& bound) {
  const uint32_t result =
      NiD3DShader::PreProcessPipeline(geometry, skin, partition, buffer, properties, effects, world, bound);
  if (NiDX9Renderer::GetDrawModeCulling() && m_pkD3DRenderState) {
    const auto* stencil =
        properties ? static_cast<const NiStencilProperty*>(properties->GetProperty(NiProperty::STENCIL)) : nullptr;
    const uint32_t drawMode = stencil ? stencil->GetDrawMode() : 0;
    m_pkD3DRenderState->SetRenderState(D3DRS_CULLMODE, GetCullMode(drawMode, m_pkD3DRenderState->GetCullFlip()));
  }
  return result;
}
