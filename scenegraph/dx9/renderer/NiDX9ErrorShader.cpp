/*
 * Draws an object in a flat random colour at a randomly shifted position. The constructor builds
 * the single pass, whose stage outputs just the texture factor, and Initialize adds the vertex
 * declaration. For a draw, UpdatePasses writes a new colour into the pass's render states and
 * SetupTransformations hands a shifted world transform to the base shader. Both take their numbers
 * from rand() and so advance the sequence it shares with other callers.
 */
#include "scenegraph/dx9/renderer/NiDX9ErrorShader.h"

#include <windows.h>

#include <cmath>

#include "scenegraph/dx9/renderer/NiD3DStage.h"
#include "scenegraph/dx9/renderer/NiD3DStateGroup.h"
#include "scenegraph/dx9/renderer/NiDX9RenderStateCache.h"
#include "scenegraph/dx9/renderer/NiDX9Renderer.h"

const NiClassTypeInfo NiDX9ErrorShader::ms_RTTI("NiDX9ErrorShader", &NiD3DShader::ms_RTTI);

NiDX9ErrorShader::NiDX9ErrorShader() {
  m_kName = "NiDX9ErrorShader";
  m_bImplementationFlag = true;
  CreatePass();
}

void NiDX9ErrorShader::CreatePass() {
  NiD3DRenderPass::CreateNewPass(m_spPass);
  if (!m_spPass) return;
  NiD3DStage* stage = NiD3DStage::CreateStage();
  if (stage) {
    // SELECTARG1 with TFACTOR passes the texture factor straight through for colour and alpha, so
    // the stage needs no texture and ignores vertex colours.
    stage->SetStageState(D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    stage->SetStageState(D3DTSS_COLORARG1, D3DTA_TFACTOR);
    stage->SetStageState(D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    stage->SetStageState(D3DTSS_ALPHAARG1, D3DTA_TFACTOR);
    stage->SetStageState(D3DTSS_TEXCOORDINDEX, 0);
    stage->SetSamplerState(NiDX9RenderStateCache::NISAMP_ADDRESSU, D3DTADDRESS_CLAMP);
    stage->SetSamplerState(NiDX9RenderStateCache::NISAMP_ADDRESSV, D3DTADDRESS_CLAMP);
    stage->SetSamplerState(NiDX9RenderStateCache::NISAMP_MAGFILTER, D3DTEXF_LINEAR);
    stage->SetSamplerState(NiDX9RenderStateCache::NISAMP_MINFILTER, D3DTEXF_LINEAR);
    stage->SetSamplerState(NiDX9RenderStateCache::NISAMP_MIPFILTER, D3DTEXF_NONE);
    stage->SetTextureTransformFlag(false);
    stage->SetStageState(D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE);
    m_spPass->SetStage(0, stage);
    stage->ReleaseStage();
  }
  // The pass is installed even when no stage could be had; only a missing pass leaves the method
  // early.
  SetPassAt(0, m_spPass);
  m_uiPassCount = 1;
}

bool NiDX9ErrorShader::Initialize() {
  if (!NiD3DShader::Initialize()) return false;
  NiShaderDeclaration* declaration = m_pkD3DRenderer ? m_pkD3DRenderer->CreateShaderDeclaration(1, 1) : nullptr;
  auto* d3dDeclaration = NiDynamicCast<NiD3DShaderDeclaration>(declaration);
  if (d3dDeclaration) {
    d3dDeclaration->SetEntry(0, 0, NiShaderDeclaration::SHADERPARAM_NI_POSITION, NiShaderDeclaration::SPTYPE_FLOAT3,
                             NiShaderDeclaration::GetSemanticName(NiShaderDeclaration::SEMANTIC_POSITION), 0, 0);
    m_spShaderDecl = d3dDeclaration;
  } else if (declaration) {
    // A declaration of another class cannot be used here. The temporary smart pointer takes a
    // reference and gives it back, which frees an object nobody else holds, and initialisation
    // still succeeds.
    NiPointer<NiShaderDeclaration> drop = declaration;
  }
  return true;
}

uint32_t NiDX9ErrorShader::RandomizeColor() {
  uint32_t c[3];
  // Scales a rand() value of 0 to 32767 into 128 to 255, so no channel is dark: 0 gives 128, 16384
  // gives 128 + 63 = 191 and 32767 gives 255.
  for (uint32_t& channel : c) channel = 128u + uint32_t(int64_t(rand()) * 127 / 32767);
  if (!m_spPass) return 0;
  NiD3DStateGroup* group = m_spPass->GetRenderStateGroup();
  if (!group) {
    group = NiD3DStateGroup::GetFreeGroup();
    m_spPass->SetRenderStateGroup(group);
  }
  group->SetState(D3DRS_TEXTUREFACTOR, 0xFF000000u | (c[0] << 16) | (c[1] << 8) | c[2], true);
  // Specular would tint the colour set above, and blending, alpha test or stencil could mix or
  // reject its pixels.
  group->SetState(D3DRS_SPECULARENABLE, 0, true);
  group->SetState(D3DRS_ALPHABLENDENABLE, 0, true);
  group->SetState(D3DRS_ALPHATESTENABLE, 0, true);
  group->SetState(D3DRS_STENCILENABLE, 0, true);
  return 0;
}

uint32_t NiDX9ErrorShader::UpdatePasses(NiGeometry*, const NiSkinInstance*, NiSkinPartitionRecord*,
                                        NiGeometryBufferData*, const NiPropertyState*, const NiDynamicEffectState*,
                                        const GeTransform&, const NiBoundSphere&) {
  return RandomizeColor();
}

uint32_t NiDX9ErrorShader::SetupTransformations(NiGeometry* geometry, const NiSkinInstance*, NiSkinPartitionRecord*,
                                                NiGeometryBufferData* buffer, const NiPropertyState* properties,
                                                const NiDynamicEffectState* effects, const GeTransform& world,
                                                const NiBoundSphere& bound) {
  return JitterTransform(geometry, buffer, properties, effects, world, bound);
}

uint32_t NiDX9ErrorShader::JitterTransform(NiGeometry* geometry, NiGeometryBufferData* buffer,
                                           const NiPropertyState* properties, const NiDynamicEffectState* effects,
                                           const GeTransform& world, const NiBoundSphere& bound) {
  GeTransform shaken = world;
  // A radius that is not finite shakes nothing.
  const float radius = std::isfinite(bound.GetRadius()) ? bound.GetRadius() : 0.0f;
  float* axes[3] = {&shaken.translate.x, &shaken.translate.y, &shaken.translate.z};
  // Each axis gets its own draw, mapped to -1 to 1 and then to a tenth of the radius: with radius
  // 50, a draw of 0 moves it by -5 and 32767 by +5. Only the copy's translation changes; the
  // caller's transform and the bound passed on stay as they were.
  for (float* axis : axes) *axis += (2.0f * float(rand()) / 32767.0f - 1.0f) * 0.1f * radius;
  return NiD3DShader::SetupTransformations(geometry, nullptr, nullptr, buffer, properties, effects, shaken, bound);
}
