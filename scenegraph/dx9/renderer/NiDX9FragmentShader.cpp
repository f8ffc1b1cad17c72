#include "scenegraph/dx9/renderer/NiDX9FragmentShader.h"

#include <strings.h>

#include <cstring>

#include "scenegraph/core/render/NiRenderStateProperties.h"
#include "scenegraph/dx9/renderer/NiDX9RenderStateCache.h"
#include "scenegraph/dx9/renderer/NiD3DRenderPass.h"
#include "scenegraph/dx9/renderer/NiD3DShaderProgram.h"
#include "scenegraph/dx9/renderer/NiD3DStage.h"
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

bool NiDX9FragmentShader::AssignTextureStage(uint32_t passIndex, uint32_t& stageIndex, const char* mapName,
                                             uint32_t index) {
  NiD3DRenderPass* pass = passIndex < GetPassCount() ? GetPass(passIndex) : nullptr;
  if (!pass) return false;
  NiD3DStage* stage = NiD3DStage::CreateStage();
  if (pass->SetStage(pass->GetStageCount(), stage) != 0) {
    stage->ReleaseStage();
    return false;
  }
  stageIndex = pass->GetStageCount() - 1;

  static constexpr const char* kStandardMaps[] = {"Base", "Dark", "Detail", "Gloss", "Glow", "Bump", "Normal",
                                                  "Parallax"};
  static constexpr struct {
    const char* name;
    uint16_t kind;
  } kEffects[] = {{"ProjectedLight", 10}, {"ProjectedShadow", 9}, {"EnvironmentMap", 8}, {"FogMap", 11}};
  static constexpr struct {
    const char* name;
    uint16_t kind;
  } kShadows[] = {{"DirShadow", 13}, {"PointShadow", 12}, {"SpotShadow", 14}};

  constexpr uint32_t kSourceMask = 0x0FF00000u;
  auto setSource = [&](uint32_t bits) { stage->SetTextureSource((stage->GetTextureSource() & ~kSourceMask) | bits); };
  bool named = false;
  if (mapName) {
    for (uint32_t i = 0; i < 8 && !named; ++i) {
      if (strcasecmp(mapName, kStandardMaps[i]) == 0) {
        setSource((i + 2) << 20);
        named = true;
      }
    }
    if (!named && strcasecmp(mapName, "Decal") == 0) {
      setSource((1u << 24) | (index & 0xFFFF));
      named = true;
    }
    if (!named && strcasecmp(mapName, "Shader") == 0) {
      setSource((2u << 24) | (index & 0xFFFF));
      named = true;
    }
    for (const auto& effect : kEffects) {
      if (named || strcasecmp(mapName, effect.name) != 0) continue;
      stage->SetEffectSource(uint16_t((effect.kind << 8) | (index & 0xFF)));
      named = true;
    }
    for (const auto& shadow : kShadows) {
      if (named || std::strcmp(mapName, shadow.name) != 0) continue;
      stage->SetEffectSource(uint16_t((shadow.kind << 8) | (index & 0xFF)));
      named = true;
    }
  }
  stage->ReleaseStage();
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
