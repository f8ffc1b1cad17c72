// The renderer's own shaders (the default and error shaders with the default material) and
// the transforms shaders set: the world matrix, the skinned world matrices and the bone
// matrices in the Direct3D layout.
#include <cmath>

#include "scenegraph/core/skin/NiSkinData.h"
#include "scenegraph/core/skin/NiSkinInstance.h"
#include "scenegraph/core/skin/NiSkinPartition.h"
#include "scenegraph/dx9/renderer/NiD3DDefaultShader.h"
#include "scenegraph/dx9/renderer/NiDX9ErrorShader.h"
#include "scenegraph/dx9/renderer/NiDX9Renderer.h"
#include "scenegraph/dx9/renderer/NiDX9RenderStateCache.h"
#include "scenegraph/dx9/renderer/NiDX9VertexBufferManager.h"
#include "scenegraph/material/NiSingleShaderMaterial.h"

namespace {

// Rotation rows scaled, translation in the fourth row.
D3DMATRIX WorldMatrix(const GeTransform& t) {
  const auto& r = t.rotation.m_afElement;
  const float s = t.scale;
  D3DMATRIX m{};
  m._11 = r[0][0] * s;
  m._12 = r[1][0] * s;
  m._13 = r[2][0] * s;
  m._21 = r[0][1] * s;
  m._22 = r[1][1] * s;
  m._23 = r[2][1] * s;
  m._31 = r[0][2] * s;
  m._32 = r[1][2] * s;
  m._33 = r[2][2] * s;
  m._41 = t.translate.x;
  m._42 = t.translate.y;
  m._43 = t.translate.z;
  m._44 = 1.0f;
  return m;
}

// R^T v: a world vector in the frame of the rotation.
GePoint3 IntoFrame(const GeMatrix3& r, const GePoint3& v) {
  const auto& e = r.m_afElement;
  return GePoint3{e[0][0] * v.x + e[1][0] * v.y + e[2][0] * v.z, e[0][1] * v.x + e[1][1] * v.y + e[2][1] * v.z,
                  e[0][2] * v.x + e[1][2] * v.y + e[2][2] * v.z};
}

}  // namespace

D3DMATRIX NiDX9Renderer::TransformToD3DMatrix(const GeTransform& transform) { return WorldMatrix(transform); }

// ---- the renderer's shaders ---------------------------------------------------------------

void NiDX9Renderer::CreateDefaultShaders() {
  NiPointer<NiD3DDefaultShader> defaultShader = new NiD3DDefaultShader;
  if (defaultShader->Initialize()) {
    m_spDefaultShader = defaultShader;
    NiMaterial* material = NiSingleShaderMaterial::GetOrCreate(defaultShader, true);
    if (auto* single = NiDynamicCast<NiSingleShaderMaterial>(material)) single->SetCachedShader(defaultShader);
    m_spRendererDefaultMaterial = material;
  }
  NiPointer<NiDX9ErrorShader> errorShader = new NiDX9ErrorShader;
  if (errorShader->Initialize()) SetErrorShader(errorShader);
}

void NiDX9Renderer::ReleaseDefaultShaders() {
  if (m_spDefaultMaterial == m_spRendererDefaultMaterial) m_spDefaultMaterial = nullptr;
  if (auto* single = NiDynamicCast<NiSingleShaderMaterial>(m_spRendererDefaultMaterial.Get())) {
    if (single->GetCachedShader() == m_spDefaultShader) single->SetCachedShader(nullptr);
  }
  m_spRendererDefaultMaterial = nullptr;
  m_spDefaultShader = nullptr;
  SetErrorShader(nullptr);
}

// ---- transforms ---------------------------------------------------------------------------

void NiDX9Renderer::SetModelTransform(const GeTransform& world, bool setOnDevice) {
  m_kD3DWorld = WorldMatrix(world);
  if (setOnDevice && m_pkD3DDevice9) m_pkD3DDevice9->SetTransform(D3DTS_WORLD, &m_kD3DWorld);
  m_kModelCamRight = IntoFrame(world.rotation, m_kCamRight);
  m_kModelCamUp = IntoFrame(world.rotation, m_kCamUp);
}

void NiDX9Renderer::SetSkinnedModelTransforms(NiSkinInstance* skin, NiSkinPartitionRecord* partition,
                                              const GeTransform& world) {
  m_kD3DWorld = WorldMatrix(world);
  if (!skin || !partition || !m_pkD3DDevice9 || partition->m_usBones > 4 || !partition->m_pusBones) return;
  if (m_pkBoneMatrixSkin != skin) return;
  for (uint32_t i = 0; i < partition->m_usBones; ++i) {
    const uint32_t bone = partition->m_pusBones[i];
    if (bone >= m_kBoneMatrices.size()) continue;
    m_pkD3DDevice9->SetTransform(D3DTS_WORLDMATRIX(i), &m_kBoneMatrices[bone]);
  }
}

void NiDX9Renderer::CalculateBoneMatrices(NiSkinInstance* skin, const GeTransform& rootTransform, bool, uint32_t rows,
                                          bool rootMatrix) {
  if (!skin || !skin->GetSkinData()) return;
  const uint32_t frame = m_pkVBManager ? m_pkVBManager->GetFrameCount() : 0;
  if (m_pkBoneMatrixSkin == skin && m_uiBoneMatrixFrame == frame && m_uiBoneMatrixRows == rows &&
      m_bBoneMatrixRoot == rootMatrix) {
    return;
  }
  m_pkBoneMatrixSkin = skin;
  m_uiBoneMatrixFrame = frame;
  m_uiBoneMatrixRows = rows;
  m_bBoneMatrixRoot = rootMatrix;

  NiSkinData* data = skin->GetSkinData();
  const uint32_t bones = std::min(skin->GetBoneCount(), data->GetBoneCount());
  m_kBoneMatrices.resize(bones);
  GeTransform root = rootTransform;
  if (NiAVObject* parent = skin->GetRootParent()) {
    root = rootTransform * (data->GetRootParentToSkin() * parent->GetWorldTransform().Invert());
  }
  if (rootMatrix) m_kSkinRootMatrix = WorldMatrix(root);
  bool normalize = std::fabs(root.scale - 1.0f) > 0.01f;
  for (uint32_t i = 0; i < bones; ++i) {
    NiAVObject* bone = skin->GetBone(i);
    if (!bone || !data->GetBoneData()) {
      m_kBoneMatrices[i] = WorldMatrix(GeTransform{});
      continue;
    }
    const GeTransform boneToSkin = bone->GetWorldTransform() * data->GetBoneData()[i].m_kSkinToBone;
    // With the root-matrix flag the root stays out of the bones and is kept on its own.
    m_kBoneMatrices[i] = WorldMatrix(rootMatrix ? boneToSkin : root * boneToSkin);
    if (std::fabs(bone->GetWorldScale() - 1.0f) > 0.01f) normalize = true;
  }
  if (normalize && m_pkRenderState) m_pkRenderState->SetForceNormalizeNormals(true);
}
