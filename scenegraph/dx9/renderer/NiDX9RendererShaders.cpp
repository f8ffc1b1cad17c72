// The renderer's own shaders (the default and error shaders with the default material) and
// the transforms shaders set: the world matrix, the skinned world matrices and the bone
// matrices in the Direct3D layout.
#include <algorithm>
#include <cmath>
#include <cstring>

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
  // The engine's rotation acts on column vectors while Direct3D multiplies row vectors, so the
  // elements are transposed: _12 comes from r[1][0]. With scale 2 and r[1][0] = 1, the point (1,
  // 0, 0) gets y = 2 either way.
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
  // Multiplying by the transpose undoes a rotation without computing an inverse. Scale and
  // translation play no part, so directions keep their length.
  const auto& e = r.m_afElement;
  return GePoint3{e[0][0] * v.x + e[1][0] * v.y + e[2][0] * v.z, e[0][1] * v.x + e[1][1] * v.y + e[2][1] * v.z,
                  e[0][2] * v.x + e[1][2] * v.y + e[2][2] * v.z};
}

}  // namespace

D3DMATRIX NiDX9Renderer::TransformToD3DMatrix(const GeTransform& transform) { return WorldMatrix(transform); }

// ---- the renderer's shaders ---------------------------------------------------------------

void NiDX9Renderer::CreateDefaultShaders() {
  NiPointer<NiD3DDefaultShader> defaultShader = new NiD3DDefaultShader;
  // A shader that fails to initialize isn't stored, and the default material is then not set
  // either. The error shader below is tried independently.
  if (defaultShader->Initialize()) {
    m_spDefaultShader = defaultShader;
    NiMaterial* material = NiSingleShaderMaterial::GetOrCreate(defaultShader, true);
    // The material may be an existing one whose cached shader ReleaseDefaultShaders has cleared,
    // so the new shader is entered again.
    if (auto* single = NiDynamicCast<NiSingleShaderMaterial>(material)) single->SetCachedShader(defaultShader);
    m_spRendererDefaultMaterial = material;
  }
  NiPointer<NiDX9ErrorShader> errorShader = new NiDX9ErrorShader;
  if (errorShader->Initialize()) SetErrorShader(errorShader);
}

void NiDX9Renderer::ReleaseDefaultShaders() {
  // This comparison needs the renderer's own material and must come before that is cleared below.
  // A different default material set by someone else stays in place.
  if (m_spDefaultMaterial == m_spRendererDefaultMaterial) m_spDefaultMaterial = nullptr;
  if (auto* single = NiDynamicCast<NiSingleShaderMaterial>(m_spRendererDefaultMaterial.Get())) {
    // Other references may keep the material alive after this method, so its hold on the shader is
    // cut, but only if the cached shader is the renderer's own.
    if (single->GetCachedShader() == m_spDefaultShader) single->SetCachedShader(nullptr);
  }
  m_spRendererDefaultMaterial = nullptr;
  m_spDefaultShader = nullptr;
  SetErrorShader(nullptr);
}

// ---- transforms ---------------------------------------------------------------------------

void NiDX9Renderer::SetModelTransform(const GeTransform& world, bool setOnDevice) {
  // The matrix is stored even when setOnDevice is false or there is no device, so that code
  // reading m_kD3DWorld sees the current object.
  m_kD3DWorld = WorldMatrix(world);
  if (setOnDevice && m_pkD3DDevice9) m_pkD3DDevice9->SetTransform(D3DTS_WORLD, &m_kD3DWorld);
  if (m_pkRenderState) m_pkRenderState->UpdateNormalizeNormals(world.scale);
  // The camera's right and up vectors are expressed in the model's frame. They are derived from
  // the stored camera vectors, which must therefore be current before this call.
  m_kModelCamRight = IntoFrame(world.rotation, m_kCamRight);
  m_kModelCamUp = IntoFrame(world.rotation, m_kCamUp);
}

void NiDX9Renderer::SetSkinnedModelTransforms(NiSkinInstance* skin, NiSkinPartitionRecord* partition,
                                              const GeTransform& world) {
  if (m_pkRenderState) m_pkRenderState->UpdateNormalizeNormals(world.scale);
  m_kD3DWorld = WorldMatrix(world);
  // Fixed-function blending loads one matrix per partition bone, four at most. Partitions with
  // more bones leave with just the stored world matrix and the normalizing state updated.
  if (!skin || !partition || !m_pkD3DDevice9 || partition->m_usBones > 4 || !partition->m_pusBones) return;
  uint32_t bones = 0, rows = 0;
  // CalculateBoneMatrices must have filled the array beforehand. Matrices of three rows can't be
  // copied into a D3DMATRIX and are turned away.
  const float* matrices = GetBoneMatrices(skin, bones, rows);
  if (!matrices || rows != 4) return;
  for (uint32_t i = 0; i < partition->m_usBones; ++i) {
    // Slot i is local to the partition, while m_pusBones gives the bone's place in the skin's
    // array. If the first entry is 7, slot 0 gets the 16 floats from offset 112.
    const uint32_t bone = partition->m_pusBones[i];
    if (bone >= bones) return;
    D3DMATRIX m;
    std::memcpy(&m, matrices + 16 * size_t{bone}, sizeof m);
    m_pkD3DDevice9->SetTransform(D3DTS_WORLDMATRIX(i), &m);
  }
}

// ---- bone matrices --------------------------------------------------------------------------
// The skin instance's renderer words: the 16-byte aligned array, its capacity in bytes, the
// root matrix, the frame computed + 1 and (rows | bones << 8 | skipped bit).

namespace {

enum SkinWord : uint32_t { SKIN_ARRAY = 0, SKIN_CAPACITY = 1, SKIN_ROOT = 2, SKIN_FRAME = 3, SKIN_SHAPE = 4 };
// The shape word keeps rows in bits 0 to 7, bones in bits 8 to 30 and this flag in bit 31. Three
// rows and 20 bones give 0x1403. The bone limit below is the largest value that fits in those 23
// bits.
constexpr uintptr_t kSkinSkipped = uintptr_t{1} << 31;
constexpr uint32_t kMaxSkinBones = 0x7FFFFF;

// Scales within one percent of 1 count as unscaled. A scale that isn't a number fails both
// comparisons and is treated as not unit.
bool UnitScale(float s) { return s >= 0.99f && s <= 1.01f; }

// One bone's matrix: 4 rows in the Direct3D layout, or the row layout (3 rows, or 4 with
// (0, 0, 0, 1) last).
void WriteBone(float* out, const GeTransform& t, bool rowLayout, uint32_t rows) {
  // Three rows can't hold the Direct3D layout, where the translation is the fourth row, so they
  // take the row layout whatever rowLayout says. There the translation sits in the fourth column.
  if (rows == 4 && !rowLayout) {
    const D3DMATRIX m = WorldMatrix(t);
    std::memcpy(out, &m, sizeof m);
    return;
  }
  const auto& r = t.rotation.m_afElement;
  const float translate[3] = {t.translate.x, t.translate.y, t.translate.z};
  for (uint32_t k = 0; k < 3; ++k) {
    out[4 * k] = t.scale * r[k][0];
    out[4 * k + 1] = t.scale * r[k][1];
    out[4 * k + 2] = t.scale * r[k][2];
    out[4 * k + 3] = translate[k];
  }
  if (rows == 4) {
    out[12] = out[13] = out[14] = 0.0f;
    out[15] = 1.0f;
  }
}

}  // namespace

const float* NiDX9Renderer::GetBoneMatrices(const NiSkinInstance* skin, uint32_t& bones, uint32_t& rows) {
  bones = rows = 0;
  if (!skin || !skin->GetRendererData(SKIN_ARRAY)) return nullptr;
  const uintptr_t shape = skin->GetRendererData(SKIN_SHAPE);
  // A skipped skin may have a half-written array, so null is returned and both counts stay 0. The
  // frame isn't compared here; the matrices are those of the last completed calculation.
  if (shape & kSkinSkipped) return nullptr;
  rows = uint32_t(shape & 0xFF);
  bones = uint32_t((shape >> 8) & kMaxSkinBones);
  return reinterpret_cast<const float*>(skin->GetRendererData(SKIN_ARRAY));
}

const D3DMATRIX* NiDX9Renderer::GetRootMatrix(const NiSkinInstance* skin) {
  return skin ? reinterpret_cast<const D3DMATRIX*>(skin->GetRendererData(SKIN_ROOT)) : nullptr;
}

bool NiDX9Renderer::IsSkinSkipped(const NiSkinInstance* skin) const {
  if (!skin) return false;
  const uint32_t frame = m_pkVBManager ? m_pkVBManager->GetFrameCount() : 0;
  // The frame is stored plus 1, so a word of 0 reads as not calculated, even in frame 0. A skip
  // from an earlier frame doesn't count.
  return skin->GetRendererData(SKIN_FRAME) == uintptr_t{frame} + 1 && (skin->GetRendererData(SKIN_SHAPE) & kSkinSkipped);
}

void NiDX9Renderer::CalculateBoneMatrices(NiSkinInstance* skin, const GeTransform& rootTransform, bool rowLayout,
                                          uint32_t rows, bool rootMatrix) {
  if (!skin || !skin->GetSkinData() || (rows != 3 && rows != 4)) return;
  const uint32_t frame = m_pkVBManager ? m_pkVBManager->GetFrameCount() : 0;
  const uintptr_t frameWord = uintptr_t{frame} + 1;
  // Later calls in the same frame with the same row count reuse the result, including the result
  // that the skin is skipped. A different row count calculates again.
  if (skin->GetRendererData(SKIN_FRAME) == frameWord && (skin->GetRendererData(SKIN_SHAPE) & 0xFF) == rows) return;

  NiSkinData* data = skin->GetSkinData();
  const uint32_t bones = std::min({skin->GetBoneCount(), data->GetBoneCount(), kMaxSkinBones});
  skin->SetRendererData(SKIN_FRAME, frameWord);
  // The skin is marked as skipped before the work starts, so each early return below leaves it in
  // that state. Only the end of the method clears the bit.
  skin->SetRendererData(SKIN_SHAPE, rows | (uintptr_t{bones} << 8) | kSkinSkipped);
  m_uiBoneMatrixCount = bones;

  // Skin space needs the inverse of the root parent's world transform.
  GeTransform parentWorld;
  if (const NiAVObject* parent = skin->GetRootParent()) parentWorld = parent->GetWorldTransform();
  // A parent scale of 0 has an infinite reciprocal, so the world transform has no inverse and the
  // skin is skipped, as it is for scales that are infinite or not numbers.
  if (!std::isfinite(1.0f / parentWorld.scale) || !std::isfinite(parentWorld.scale) ||
      !std::isfinite(rootTransform.scale))
    return;

  // A row is four floats, or 16 bytes: 3 rows for 20 bones take 960. The array is replaced only
  // when too small, and a failed allocation records capacity 0 so that a later call tries again.
  const size_t bytes = size_t{rows} * bones * 16;
  if (skin->GetRendererData(SKIN_CAPACITY) < bytes) {
    NiMemAlignedFree(reinterpret_cast<void*>(skin->GetRendererData(SKIN_ARRAY)));
    void* array = NiMemAlignedAlloc(bytes, 16);
    skin->SetRendererData(SKIN_ARRAY, reinterpret_cast<uintptr_t>(array));
    skin->SetRendererData(SKIN_CAPACITY, array ? bytes : 0);
    if (!array) return;
  }
  auto* out = reinterpret_cast<float*>(skin->GetRendererData(SKIN_ARRAY));

  // Read from right to left: world space to the root parent's space, then to the skin, then
  // through the root transform the caller gave.
  const GeTransform root = rootTransform * (data->GetRootParentToSkin() * parentWorld.Invert());
  // With rootMatrix set, this part is stored apart and left out of the bones, so whoever uses them
  // has to apply it as well. Otherwise it is multiplied into each bone below.
  if (rootMatrix) {
    auto* stored = reinterpret_cast<D3DMATRIX*>(skin->GetRendererData(SKIN_ROOT));
    if (!stored) {
      stored = static_cast<D3DMATRIX*>(NiMemAlignedAlloc(sizeof(D3DMATRIX), 16));
      skin->SetRendererData(SKIN_ROOT, reinterpret_cast<uintptr_t>(stored));
    }
    if (stored) *stored = WorldMatrix(root);
  }
  bool normalize = !UnitScale(root.scale);
  const NiSkinData::BoneData* boneData = data->GetBoneData();
  for (uint32_t i = 0; i < bones; ++i) {
    const NiAVObject* bone = skin->GetBone(i);
    // A missing bone keeps this default transform and still gets its matrix written, so the places
    // of the bones after it don't shift.
    GeTransform t;
    if (bone && boneData) {
      // A bone scale that is not a number leaves the skin without matrices for the frame.
      if (!std::isfinite(bone->GetWorldScale())) return;
      // The vertex goes from skin space to the bone's own space first, then to the world with the
      // bone's current pose.
      t = bone->GetWorldTransform() * boneData[i].m_kSkinToBone;
      if (!UnitScale(bone->GetWorldScale())) normalize = true;
    }
    if (!rootMatrix) t = root * t;
    WriteBone(out + size_t{rows} * 4 * i, t, rowLayout, rows);
  }
  // Storing the shape without the skipped bit releases the finished matrices to GetBoneMatrices,
  // so it has to follow the last write.
  skin->SetRendererData(SKIN_SHAPE, rows | (uintptr_t{bones} << 8));
  // A scaled bone or root stretches normals, so the device is told to normalize them. This method
  // turns the setting on but not off.
  if (normalize && m_pkRenderState) m_pkRenderState->SetForceNormalizeNormals(true);
}
