#include "scenegraph/dx9/renderer/NiDX9FragmentShader.h"

#include "scenegraph/core/render/NiRenderStateProperties.h"
#include "scenegraph/dx9/renderer/NiDX9RenderStateCache.h"
#include "scenegraph/dx9/renderer/NiD3DRenderPass.h"
#include "scenegraph/dx9/renderer/NiD3DShaderProgram.h"
#include "scenegraph/dx9/renderer/NiDX9Renderer.h"

const NiClassTypeInfo NiDX9FragmentShader::ms_RTTI("NiDX9FragmentShader", &NiD3DShader::ms_RTTI);
const NiClassTypeInfo NiDX9ShadowWriteShader::ms_RTTI("NiDX9ShadowWriteShader", &NiDX9FragmentShader::ms_RTTI);

NiDX9FragmentShader::NiDX9FragmentShader(const NiMaterialDescriptor& descriptor)
    : m_kInstanceDescriptor(descriptor) {}

namespace {

bool IsProgramOf(const NiGPUProgram* program, const NiClassTypeInfo& info) {
  for (const NiClassTypeInfo* record = program ? program->GetClassInfo() : nullptr; record;
       record = record->GetBaseClass()) {
    if (record == &info) return true;
  }
  return false;
}

}  // namespace

bool NiDX9FragmentShader::SetApplyPropertyRenderStates(bool apply) {
  SetApplyPropertyStates(apply);
  return true;
}

bool NiDX9FragmentShader::AppendPass(uint32_t& passIndex) {
  NiPointer<NiD3DRenderPass> pass;
  NiD3DRenderPass::CreateNewPass(pass);
  if (!pass) return false;
  passIndex = GetPassCount();
  NiD3DShader::AppendPass(pass);
  return true;
}

bool NiDX9FragmentShader::SetProgram(uint32_t passIndex, NiGPUProgram* program, uint32_t& programKind) {
  NiD3DRenderPass* pass = passIndex < GetPassCount() ? GetPass(passIndex) : nullptr;
  if (!pass || !program) return false;
  if (program->GetProgramType() == NiGPUProgram::PROGRAM_VERTEX) {
    if (!IsProgramOf(program, NiD3DVertexShader::ms_RTTI)) return false;
    pass->SetVertexShader(static_cast<NiD3DVertexShader*>(program));
    programKind = 0;
  } else if (program->GetProgramType() == NiGPUProgram::PROGRAM_PIXEL) {
    if (!IsProgramOf(program, NiD3DPixelShader::ms_RTTI)) return false;
    pass->SetPixelShader(static_cast<NiD3DPixelShader*>(program));
    programKind = 1;
  }
  return true;
}

NiShaderConstantMapBase* NiDX9FragmentShader::GetConstantMap(uint32_t passIndex, uint32_t programKind) {
  NiD3DRenderPass* pass = passIndex < GetPassCount() ? GetPass(passIndex) : nullptr;
  if (!pass) return nullptr;
  NiDX9Renderer* renderer = m_pkD3DRenderer ? m_pkD3DRenderer : NiDynamicCast<NiDX9Renderer>(NiRenderer::GetCurrent());
  if (programKind == NiShaderConstantMapBase::PROGRAM_VERTEX) {
    if (!pass->GetVertexConstantMap())
      pass->SetVertexConstantMap(new NiD3DShaderConstantMap(renderer, NiShaderConstantMapBase::PROGRAM_VERTEX));
    return pass->GetVertexConstantMap();
  }
  if (programKind == NiShaderConstantMapBase::PROGRAM_PIXEL) {
    if (!pass->GetPixelConstantMap())
      pass->SetPixelConstantMap(new NiD3DShaderConstantMap(renderer, NiShaderConstantMapBase::PROGRAM_PIXEL));
    return pass->GetPixelConstantMap();
  }
  return nullptr;
}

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
