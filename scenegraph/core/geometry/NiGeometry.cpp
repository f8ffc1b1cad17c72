/*
 * Keeps a drawable's vertex data, skin, materials and inherited render states together and answers
 * which shader draws it now. State changes passed down the graph mark the material entries stale;
 * GetOrCreateActiveShader later checks the active entry with its material and caches the result,
 * while GetActiveShader only reports a shader that is still usable. Loading runs in stages:
 * LoadBinary reads values and link IDs, LinkObject resolves those links in the same order, and
 * PostLinkObject checks the skin partition against the mesh. Cloning shares the vertex data but
 * gives the clone its own skin binding and material list.
 */
#include "scenegraph/core/geometry/NiGeometry.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "base/GeGbk.h"
#include "scenegraph/core/object/NiCloningProcess.h"
#include "scenegraph/core/object/NiTimeController.h"
#include "scenegraph/core/object/NiViewerStrings.h"
#include "scenegraph/core/render/NiRenderer.h"
#include "scenegraph/core/scene/NiCollisionObject.h"
#include "scenegraph/core/scene/NiMath.h"
#include "scenegraph/core/scene/NiSceneServices.h"
#include "scenegraph/core/stream/NiNifStream.h"
#include "scenegraph/material/NiMaterialLibrary.h"
#include "scenegraph/material/NiSingleShaderMaterial.h"

NiImplementRTTI(NiGeometry, NiAVObject);
NiImplementRTTI(NiTriBasedGeom, NiGeometry);

namespace {

// Materials whose names hold this text (in any case) are never attached on load.
constexpr const char* kSkippedMaterialText = "zq_skin40bone";

// Only the name is lowered before the search, so the constant must stay in lower case to match.
// "My_ZQ_Skin40Bone" is skipped; a null name is not.
bool IsSkippedMaterialName(const char* name) {
  if (!name) return false;
  return GbkFind(GbkToLowerAscii(name), kSkippedMaterialText) != std::string::npos;
}

// Transposed inverse: the cofactor matrix over the determinant; a determinant of magnitude
// 1e-6 or less leaves the cofactors unscaled.
GeMatrix3 InverseTranspose(const GeMatrix3& m) {
  // The cofactor matrix is already the transpose of the adjugate, so no transposing step is
  // needed. For diag(2, 1, 1) the cofactors are diag(1, 2, 2) and the determinant is 2, giving
  // diag(0.5, 1, 1).
  const auto& e = m.m_afElement;
  GeMatrix3 c;
  c.m_afElement[0][0] = e[1][1] * e[2][2] - e[1][2] * e[2][1];
  c.m_afElement[0][1] = e[1][2] * e[2][0] - e[1][0] * e[2][2];
  c.m_afElement[0][2] = e[1][0] * e[2][1] - e[1][1] * e[2][0];
  c.m_afElement[1][0] = e[0][2] * e[2][1] - e[0][1] * e[2][2];
  c.m_afElement[1][1] = e[0][0] * e[2][2] - e[0][2] * e[2][0];
  c.m_afElement[1][2] = e[0][1] * e[2][0] - e[0][0] * e[2][1];
  c.m_afElement[2][0] = e[0][1] * e[1][2] - e[0][2] * e[1][1];
  c.m_afElement[2][1] = e[0][2] * e[1][0] - e[0][0] * e[1][2];
  c.m_afElement[2][2] = e[0][0] * e[1][1] - e[0][1] * e[1][0];
  const float det = e[0][0] * c.m_afElement[0][0] + e[0][1] * c.m_afElement[0][1] + e[0][2] * c.m_afElement[0][2];
  // Guards the division. A uniform scale of 0.005 has a determinant of 1.25e-7, so its cofactors
  // come back as they are: the direction they give a normal is right, only the length differs.
  if (std::fabs(det) <= 1e-6f) return c;
  return c * (1.0f / det);
}

}  // namespace

NiGeometry::NiGeometry() = default;

NiGeometry::NiGeometry(NiGeometryData* data) : m_spModelData(data) {}

// Fixes the release order: the materials with their cached shaders go first, then the vertex data.
// Left to the language, members would be released in reverse order of declaration, starting with
// the shader declaration.
NiGeometry::~NiGeometry() {
  m_kMaterials.clear();
  m_spModelData = nullptr;
  m_spShaderDeclaration = nullptr;
  m_spSkinInstance = nullptr;
  m_spEffectState = nullptr;
  m_spPropertyState = nullptr;
}

// ---- own operations ---------------------------------------------------------------------------

void NiGeometry::PrepareRender(NiRenderer* renderer) {
  // The renderer is used unchecked here, so callers test it for null first, as RenderImmediate
  // does.
  renderer->SetCurrentStates(m_spPropertyState, m_spEffectState);
  for (NiTimeController* c = GetControllers(); c; c = c->GetNext()) c->FlushPendingUpdate();
}

void NiGeometry::RenderImmediate(NiRenderer* renderer) {
  if (renderer) PrepareRender(renderer);
}

void NiGeometry::SetModelData(NiGeometryData* data) {
  if (!data) return;
  if (NiCollisionObject* collision = GetCollisionObject()) {
    collision->RecreateWorldData();
    collision->UpdateWorldData();
  }
  m_spModelData = data;
}

void NiGeometry::CalculateNormals() {
  if (m_spModelData) m_spModelData->CalculateNormals();
}

void NiGeometry::SetDefaultConsistency(bool assumeHardwareSkinning) {
  if (!m_spModelData) return;
  // Starts at STATIC and is only ever raised to VOLATILE, so one vertex controller is enough and
  // the later skin tests cannot undo it.
  uint16_t consistency = NiGeometryData::STATIC;
  for (NiTimeController* c = GetControllers(); c; c = c->GetNext()) {
    if (c->IsVertexController()) consistency = NiGeometryData::VOLATILE;
  }
  if (m_spSkinInstance) {
    const bool partitioned = m_spSkinInstance->GetSkinPartition() != nullptr;
    if (!partitioned) {
      consistency = NiGeometryData::VOLATILE;
    } else if (!assumeHardwareSkinning) {
      // Reached only for a partitioned skin when the caller makes no assumption about the
      // hardware. With no current renderer there is nothing to ask, and the value found from the
      // controllers stands.
      NiRenderer* renderer = NiRenderer::GetCurrent();
      if (renderer && !(renderer->GetFlags() & 0x2)) consistency = NiGeometryData::VOLATILE;
    }
  }
  m_spModelData->SetConsistency(consistency);
}

// ---- materials --------------------------------------------------------------------------------

bool NiGeometry::AddMaterial(NiMaterial* material, uint32_t extraData) {
  if (!material) return false;
  // Materials are compared by pointer, so each one has at most one entry; ApplyMaterial and
  // ProcessClone rely on this to find an entry by its material.
  for (const NiMaterialInstance& instance : m_kMaterials) {
    if (instance.m_spMaterial == material) return false;
  }
  // Requests room for 1, 2, 4, 8 entries in turn, so a geometry with a single material asks for
  // just one slot. Growing moves the entries: references from GetMaterialInstance do not outlive
  // an append.
  if (m_kMaterials.size() == m_kMaterials.capacity()) {
    m_kMaterials.reserve(m_kMaterials.empty() ? 1 : 2 * m_kMaterials.capacity());
  }
  NiMaterialInstance instance;
  instance.m_spMaterial = material;
  instance.m_uiMaterialExtraData = extraData;
  m_kMaterials.push_back(instance);
  return true;
}

bool NiGeometry::ApplyMaterial(NiMaterial* material, uint32_t extraData) {
  if (!material) {
    m_iActiveMaterial = -1;
    return true;
  }
  // A material already in the list keeps the extra data it was added with; the argument counts
  // only when a new entry is appended.
  for (size_t i = 0; i < m_kMaterials.size(); ++i) {
    if (m_kMaterials[i].m_spMaterial == material) {
      m_iActiveMaterial = int32_t(i);
      return true;
    }
  }
  if (AddMaterial(material, extraData)) m_iActiveMaterial = int32_t(m_kMaterials.size() - 1);
  return true;
}

bool NiGeometry::ApplyShaderAsMaterial(NiShader* shader) {
  return ApplyMaterial(NiSingleShaderMaterial::GetOrCreate(shader, false), NiMaterialInstance::DEFAULT_EXTRA_DATA);
}

NiMaterial* NiGeometry::GetActiveMaterial() const {
  // The cast turns -1 into 0xFFFFFFFF, so a single comparison rejects both "none active" and an
  // index past the end.
  const uint32_t index = uint32_t(m_iActiveMaterial);
  return index < m_kMaterials.size() ? m_kMaterials[index].m_spMaterial.Get() : nullptr;
}

NiShader* NiGeometry::GetActiveShader() const {
  const uint32_t index = uint32_t(m_iActiveMaterial);
  if (index >= m_kMaterials.size()) return nullptr;
  const NiMaterialInstance& instance = m_kMaterials[index];
  if (!instance.m_spCachedShader) return nullptr;
  // Stale entries yield null rather than an old shader. A VALIDATED entry also counts as stale
  // while the default-material flag is set, whereas NO_UPDATE goes on to the material's own check.
  if (instance.m_eNeedsUpdate == NiMaterialInstance::NEEDS_UPDATE) return nullptr;
  if (instance.m_eNeedsUpdate == NiMaterialInstance::VALIDATED && m_bDefaultMaterialDirtyFlag) return nullptr;
  NiMaterial* material = instance.m_spMaterial;
  if (material && !material->IsShaderUpToDate(instance.m_spCachedShader, const_cast<NiGeometry*>(this),
                                               m_spSkinInstance, m_spPropertyState, m_spEffectState,
                                               instance.m_uiMaterialExtraData)) {
    return nullptr;
  }
  return instance.m_spCachedShader;
}

NiShader* NiGeometry::GetOrCreateActiveShader() {
  const uint32_t index = uint32_t(m_iActiveMaterial);
  if (index >= m_kMaterials.size()) return nullptr;
  NiMaterialInstance& instance = m_kMaterials[index];
  NiMaterial* material = instance.m_spMaterial;
  if (!material) return instance.m_spCachedShader;
  // Same staleness rule as in GetActiveShader. While the default-material flag stays set, a
  // VALIDATED entry is forced again on each call, so the material is asked every time.
  const bool forced = instance.m_eNeedsUpdate == NiMaterialInstance::NEEDS_UPDATE ||
                      (instance.m_eNeedsUpdate == NiMaterialInstance::VALIDATED && m_bDefaultMaterialDirtyFlag);
  if (instance.m_spCachedShader) {
    // An entry that is not forced returns its cached shader without consulting the material. A
    // forced one keeps the shader if the material still accepts it, which avoids a new lookup and
    // another SetupGeometry.
    if (!forced || material->IsShaderUpToDate(instance.m_spCachedShader, this, m_spSkinInstance, m_spPropertyState,
                                              m_spEffectState, instance.m_uiMaterialExtraData)) {
      instance.m_eNeedsUpdate = NiMaterialInstance::VALIDATED;
      return instance.m_spCachedShader;
    }
  }
  NiShader* shader = material->GetShaderForGeometry(this, m_spSkinInstance, m_spPropertyState, m_spEffectState,
                                                    instance.m_uiMaterialExtraData);
  // On failure the old cached shader and the update state are left untouched, so the next call
  // tries again.
  if (!shader) return nullptr;
  instance.m_spCachedShader = shader;
  shader->SetupGeometry(this);
  instance.m_eNeedsUpdate = NiMaterialInstance::VALIDATED;
  return shader;
}

void NiGeometry::SetMaterialNeedsUpdate(bool needsUpdate) {
  for (NiMaterialInstance& instance : m_kMaterials) {
    instance.m_eNeedsUpdate = needsUpdate ? NiMaterialInstance::NEEDS_UPDATE : NiMaterialInstance::NO_UPDATE;
  }
}

void NiGeometry::SetDefaultMaterialNeedsUpdateFlag(bool flag) { m_bDefaultMaterialDirtyFlag = flag; }

// ---- scene-object operations ------------------------------------------------------------------

void NiGeometry::ApplyTransform(const GeMatrix3& rotation, const GePoint3& translation, bool inParentFrame) {
  // Rewrites the vertex arrays in place and leaves the local transform alone, so other geometries
  // that share this data change too.
  NiGeometryData* data = m_spModelData;
  if (!data) return;
  GeMatrix3 m = rotation;
  GePoint3 t = translation;
  if (inParentFrame) {
    // The transform is given in the parent's space: bring it into the model's.
    const float scale = m_kLocal.scale;
    // A zero scale cannot be inverted, so the vertices stay unchanged.
    if (scale == 0.0f) return;
    const GeMatrix3& r = m_kLocal.rotation;
    const GePoint3& local = m_kLocal.translate;
    // A model point x lies at s*r*x + l in the parent. Moving it there and mapping back gives
    // r^T*R*r*x + r^T*(R*l + T - l)/s, so the scale cancels from the matrix but not from the
    // offset. With no rotations, scale 2 and T = (4, 0, 0), the vertices move by (2, 0, 0).
    m = GeTransposeTimes(r, rotation * r);
    t = GeTranspose(r) * (rotation * local + translation - local) * (1.0f / scale);
  }
  // Only active vertices are transformed; the minimum keeps the loops inside the arrays if the
  // active count exceeds the total.
  const uint32_t n = std::min<uint32_t>(data->GetActiveVertexCount(), data->GetVertexCount());
  if (GePoint3* vertices = data->GetVertices()) {
    for (uint32_t i = 0; i < n; ++i) vertices[i] = m * vertices[i] + t;
  }
  if (GePoint3* normals = data->GetNormals()) {
    // Normals need the inverse transpose to stay perpendicular to the surface under uneven
    // scaling. They are not normalized afterwards: a matrix that scales by 2 halves their length.
    const GeMatrix3 normalMatrix = InverseTranspose(m);
    for (uint32_t i = 0; i < n; ++i) normals[i] = normalMatrix * normals[i];
  }
  // Must follow the vertex loop, as the bound is computed from the moved positions.
  if (data->GetVertices()) data->GetBound().ComputeFromData(n, data->GetVertices());
}

bool NiGeometry::ComputeSelectiveUpdateFlags(bool& selectiveUpdate, bool forceTransforms, bool& rigid) {
  const bool propertyControllers = NiAVObject::ComputeSelectiveUpdateFlags(selectiveUpdate, forceTransforms, rigid);
  if (!m_spSkinInstance) return propertyControllers;
  // A skinned mesh can deform without its own transform changing, so it is always updated
  // selectively and never treated as rigid. This comes after the base call to override what that
  // call decided; the returned value is still the base's.
  m_uFlags |= SELECTIVE_UPDATE | SELECTIVE_UPDATE_TRANSFORMS;
  selectiveUpdate = true;
  rigid = false;
  return propertyControllers;
}

void NiGeometry::UpdatePropertiesDownward(NiPropertyState* state) {
  m_spPropertyState = PushLocalProperties(state, true);
  // The property and effect states are inputs to the material's choice of shader, so replacing
  // either makes the cached choice stale. GetActiveShader returns null until
  // GetOrCreateActiveShader has validated the entry again.
  SetMaterialNeedsUpdate(true);
}

void NiGeometry::UpdateEffectsDownward(NiDynamicEffectState* state) {
  m_spEffectState = state;
  SetMaterialNeedsUpdate(true);
}

void NiGeometry::KeepLightsOnly(NiDynamicEffectState* state) {
  if (!state || !state->HasTextureEffects()) {
    m_spEffectState = state;
    return;
  }
  // The incoming state is not edited, since other objects may hold it; the lights are copied into
  // a new state instead. Unlike UpdateEffectsDownward, this does not mark the materials.
  NiDynamicEffectStatePtr lights = new NiDynamicEffectState;
  const NiTPointerList<NiDynamicEffect*>& list = state->GetLights();
  for (NiTListIterator pos = list.GetHeadPos(); pos; pos = list.GetNextPos(pos)) lights->AddEffect(list.Get(pos));
  m_spEffectState = lights;
}

void NiGeometry::UpdateWorldBound() {
  NiBoundSphere model;
  if (m_spModelData) model = m_spModelData->GetBound();
  // The skin adjusts the bound while it is still in model space, so this has to come before the
  // world transform.
  if (m_spSkinInstance) m_spSkinInstance->UpdateModelBound(model);
  m_kWorldBound.Transform(model, m_kWorld);
}

void NiGeometry::OnVisible(NiCullingProcess& culler) {
  if (culler.GetUseAppend()) {
    culler.Append(*this);
  } else if (NiVisibleArray* visible = culler.GetVisibleSet()) {
    visible->Add(this);
  }
}

void NiGeometry::PurgeRendererData(NiRenderer* renderer) {
  NiAVObject::PurgeRendererData(renderer);
  if (renderer && m_spModelData) renderer->PurgeGeometryData(m_spModelData);
  // Done even without a renderer. With no cached shader, GetOrCreateActiveShader must ask the
  // material for one, whatever the entry's update state.
  for (NiMaterialInstance& instance : m_kMaterials) instance.m_spCachedShader = nullptr;
  if (renderer && m_spSkinInstance) {
    renderer->PurgeSkinInstanceData(m_spSkinInstance);
    renderer->PurgeSkinPartitionData(m_spSkinInstance->GetSkinPartition());
  }
}

// ---- streaming --------------------------------------------------------------------------------

void NiGeometry::LoadBinary(NiNifStream& stream) {
  NiAVObject::LoadBinary(stream);
  // The two link IDs are the model data and then the skin instance; LinkObject resolves them in
  // this order and SaveBinary writes them so.
  stream.ReadLinkID();
  stream.ReadLinkID();
  const uint32_t version = stream.GetFileVersion();
  if (version < NiNifStream::GetVersion(20, 2, 0, 5)) {
    bool hasShader = false;
    stream.ReadBool(hasShader);
    if (hasShader) {
      NiInternedString name;
      if (version >= NiNifStream::GetVersion(20, 1, 0, 1)) {
        stream.ReadInternedString(name);
      } else {
        stream.ReadString(name);
      }
      uint32_t implementation = 0;
      stream.ReadValue(implementation);
      // Checked before the name is used, so a broken read never attaches a material.
      if (stream.IsCorrupt()) return;
      ApplyMaterial(NiSingleShaderMaterial::GetOrCreateByName(name.c_str(), true), implementation);
    }
  } else {
    uint32_t count = 0;
    stream.ReadValue(count);
    // Each entry takes a name index and the extra data.
    if (!stream.CheckAvailable(count, 8)) return;
    for (uint32_t i = 0; i < count; ++i) {
      NiInternedString name;
      stream.ReadInternedString(name);
      uint32_t extraData = 0;
      stream.ReadValue(extraData);
      if (stream.IsCorrupt()) return;
      // The test comes after both fields are read, so a dropped entry still leaves the stream at
      // the start of the next one.
      if (!name.Exists() || IsSkippedMaterialName(name.c_str())) continue;
      NiMaterial* material = NiMaterial::FindByName(name);
      // If no material can be created either, AddMaterial ignores the null and the entry is
      // dropped.
      if (!material) material = NiMaterialLibraryBase::CreateMaterial(name);
      AddMaterial(material, extraData);
    }
    int32_t active = -1;
    stream.ReadValue(active);
    // An index that names no listed entry (entries may have been dropped) means none.
    m_iActiveMaterial = (count == 0 || active < 0 || uint32_t(active) >= m_kMaterials.size()) ? -1 : active;
    if (version >= NiNifStream::GetVersion(20, 2, 0, 7)) stream.ReadBool(m_bDefaultMaterialDirtyFlag);
  }
  // Also reached when every listed name was dropped. Without a current renderer the geometry
  // simply stays without materials.
  if (m_kMaterials.empty()) {
    if (NiRenderer* renderer = NiRenderer::GetCurrent()) {
      renderer->ApplyDefaultMaterial(this);
      m_bDefaultMaterialDirtyFlag = true;
    }
  }
}

void NiGeometry::LinkObject(NiNifStream& stream) {
  NiAVObject::LinkObject(stream);
  NiObject* data = stream.ResolveNextLink();
  m_spModelData = NiDynamicCast<NiGeometryData>(data);
  // A null link is accepted as "no data"; only an object of the wrong type marks the stream
  // corrupt. The skin link follows the same rule.
  if (data && !m_spModelData) stream.SetCorrupt();
  NiObject* skin = stream.ResolveNextLink();
  m_spSkinInstance = NiDynamicCast<NiSkinInstance>(skin);
  if (skin && !m_spSkinInstance) stream.SetCorrupt();
}

void NiGeometry::PostLinkObject(NiNifStream& stream) {
  NiAVObject::PostLinkObject(stream);
  if (!m_spSkinInstance) return;
  // Files before 10.1.0.101 may still hang the partition on the skin data here.
  NiSkinPartition* partition = m_spSkinInstance->GetSkinPartition();
  if (!partition && m_spSkinInstance->GetSkinData()) partition = m_spSkinInstance->GetSkinData()->GetSkinPartition();
  // Without model data the count is 0, so the partition is checked against an empty mesh.
  const uint32_t vertices = m_spModelData ? m_spModelData->GetVertexCount() : 0;
  if (partition && !partition->FitsMesh(vertices)) stream.SetCorrupt();
}

bool NiGeometry::RegisterStreamables(NiNifStream& stream) {
  if (!NiAVObject::RegisterStreamables(stream)) return false;
  if (m_spModelData) m_spModelData->RegisterStreamables(stream);
  if (m_spSkinInstance) m_spSkinInstance->RegisterStreamables(stream);
  for (const NiMaterialInstance& instance : m_kMaterials) {
    // SaveBinary writes these names through SaveFixedString, so they are registered here
    // beforehand.
    if (instance.m_spMaterial) stream.RegisterFixedString(instance.m_spMaterial->GetName());
  }
  return true;
}

void NiGeometry::SaveBinary(NiNifStream& stream) {
  NiAVObject::SaveBinary(stream);
  stream.SaveLinkID(m_spModelData);
  stream.SaveLinkID(m_spSkinInstance);
  stream.WriteValue(uint32_t(m_kMaterials.size()));
  for (const NiMaterialInstance& instance : m_kMaterials) {
    stream.SaveFixedString(instance.m_spMaterial ? instance.m_spMaterial->GetName() : NiInternedString());
    stream.WriteValue(instance.m_uiMaterialExtraData);
  }
  stream.WriteValue(m_iActiveMaterial);
  stream.WriteBool(m_bDefaultMaterialDirtyFlag);
}

bool NiGeometry::IsEqual(NiObject* other) {
  if (!NiAVObject::IsEqual(other)) return false;
  // The cast is unchecked and relies on the base comparison having turned away objects of another
  // type. Materials, the active index and the render states take no part in the result.
  auto* o = static_cast<NiGeometry*>(other);
  NiSkinInstance* a = m_spSkinInstance;
  NiSkinInstance* b = o->m_spSkinInstance;
  if ((a == nullptr) != (b == nullptr)) return false;
  if (a && !a->IsEqual(b)) return false;
  if (m_bDefaultMaterialDirtyFlag != o->m_bDefaultMaterialDirtyFlag) return false;
  NiGeometryData* da = m_spModelData;
  NiGeometryData* db = o->m_spModelData;
  if ((da == nullptr) != (db == nullptr)) return false;
  return !da || da->IsEqual(db);
}

void NiGeometry::GetViewerStrings(NiViewerTextArray* strings) {
  NiAVObject::GetViewerStrings(strings);
  if (strings) strings->Add(NiGetViewerTitle("NiGeometry"));
}

void NiTriBasedGeom::GetViewerStrings(NiViewerTextArray* strings) {
  NiGeometry::GetViewerStrings(strings);
  if (strings) strings->Add(NiGetViewerTitle("NiTriBasedGeom"));
}

// ---- cloning ----------------------------------------------------------------------------------

void NiGeometry::CopyMembers(NiGeometry* dest, NiCloningProcess& process) {
  // The clone shares the vertex data, so editing the vertices of one shows in both. Skin and
  // materials follow in ProcessClone.
  dest->SetModelData(m_spModelData);
  dest->SetDefaultMaterialNeedsUpdateFlag(m_bDefaultMaterialDirtyFlag);
  NiAVObject::CopyMembers(dest, process);
}

void NiGeometry::ProcessClone(NiCloningProcess& process) {
  NiAVObject::ProcessClone(process);
  NiGeometry* clone = NiDynamicCast<NiGeometry>(process.GetClone(this));
  if (!clone) return;
  if (m_spSkinInstance) {
    // Uses a clone already recorded in this process, so geometries that share a skin instance also
    // share its clone. Otherwise the clone is created first and processed next.
    NiObject* skinClone = process.GetClone(m_spSkinInstance);
    if (!skinClone) {
      skinClone = m_spSkinInstance->CreateClone(process);
      m_spSkinInstance->ProcessClone(process);
    }
    clone->m_spSkinInstance = NiDynamicCast<NiSkinInstance>(skinClone);
  }
  for (const NiMaterialInstance& instance : m_kMaterials) {
    // Entries are added afresh, not copied: the clone starts with no cached shaders and each new
    // entry in NEEDS_UPDATE.
    clone->AddMaterial(instance.m_spMaterial, instance.m_uiMaterialExtraData);
  }
  // The index is found again by material because AddMaterial skips entries that hold none. A list
  // of {null, A} with index 1 active becomes {A} with index 0.
  clone->m_iActiveMaterial = -1;
  if (NiMaterial* active = GetActiveMaterial()) {
    for (size_t i = 0; i < clone->m_kMaterials.size(); ++i) {
      if (clone->m_kMaterials[i].m_spMaterial == active) clone->m_iActiveMaterial = int32_t(i);
    }
  }
}
