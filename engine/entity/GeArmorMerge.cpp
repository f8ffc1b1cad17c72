/*
 * Joins the skinned part models of an avatar's armour into one mesh, caches it without ties to an
 * avatar and hands out clones bound to one avatar's bones. ArmorMerge::Run leads: on a cache miss
 * it loads each slot, merges geometry, then skin, then partitions and properties, and in either
 * case clones the record. The steps share the parts array and pass over the same parts through
 * ContributingData, which keeps vertex numbers and bone weights in step. Bones are matched by name
 * through ArmorBoneIndex, while the cached record keeps only their names.
 */
#include "engine/entity/GeArmorMerge.h"

#include <algorithm>
#include <memory>
#include <unordered_map>

#include "engine/entity/GeArmorAtlas.h"
#include "engine/entity/GeEntityModule.h"
#include "engine/entity/GeModelShading.h"
#include "engine/fs/GeFileSystem.h"
#include "engine/loader/GeAssetFactory.h"
#include "engine/util/GeLog.h"
#include "scenegraph/core/geometry/NiTriShapeData.h"
#include "scenegraph/core/object/NiCloningProcess.h"
#include "scenegraph/core/render/NiRenderStateProperties.h"
#include "scenegraph/core/render/NiTexturingProperty.h"
#include "scenegraph/core/skin/NiSkinData.h"
#include "scenegraph/core/skin/NiSkinInstance.h"
#include "scenegraph/core/skin/NiSkinPartition.h"

const char* const kArmorSlotNames[kArmorSlotCount] = {"Head", "Face", "Shoulder", "Chest",
                                                       "Back", "Hands", "Legs",     "Feet"};

uint16_t ArmorSlotIndex(const std::string& name) {
  for (uint32_t i = 0; i < kArmorSlotCount; ++i)
    if (name == kArmorSlotNames[i]) return uint16_t(i);
  return kNoArmorSlot;
}

namespace {

void LogArmor(const std::string& text) { WriteLog("Entity", GE_LOG_ERROR, ("Armour: " + text).c_str()); }

// The part's own property of the type, else the one its property state took from above; the
// process-wide defaults every state falls back on count as none.
NiProperty* PartProperty(const NiGeometry* part, int32_t type) {
  // A property hung on a node above the part counts as the part's own, but the engine's default
  // does not; otherwise every part would seem to have each property type.
  if (NiProperty* own = part->GetProperty(type)) return own;
  NiPropertyState* state = part->GetPropertyState();
  NiProperty* inherited = state ? state->GetProperty(type) : nullptr;
  return inherited == NiPropertyState::GetDefaultProperty(type) ? nullptr : inherited;
}

NiTriShape* FirstTriShapeChild(NiNode* node) {
  // Looks at direct children only; a tri-shape deeper down is not found.
  for (uint32_t i = 0; i < node->GetArrayCount(); ++i)
    if (NiTriShape* shape = NiDynamicCast<NiTriShape>(node->GetAt(i))) return shape;
  return nullptr;
}

// Why the part cannot be merged (null when it can): it needs triangles over its own vertices,
// normals, a texture set, skin data, and weights that name its vertices.
const char* UnmergeableReason(NiTriShape* shape) {
  auto* data = NiDynamicCast<NiTriShapeData>(shape->GetModelData());
  NiSkinInstance* skin = shape->GetSkinInstance();
  if (!data || !data->GetVertices()) return "no vertices";
  if (!skin || !skin->GetSkinData()) return "no skin";
  if (!data->GetNormals()) return "no normals";
  if (!data->GetTextures() || data->GetTextureSets() == 0) return "no texture coordinates";
  const uint32_t vertices = data->GetVertexCount();
  const uint32_t triangles = data->GetTriangleCount();
  // The list's length is checked before the loop below reads three entries per triangle, and the
  // product is taken in 64 bits so that it cannot wrap.
  if (uint64_t(triangles) * 3 > data->GetTriListLength() || (triangles && !data->GetTriList()))
    return "a short triangle list";
  const uint16_t* list = data->GetTriList();
  for (uint32_t i = 0; i < triangles * 3; ++i)
    if (list[i] >= vertices) return "an index past its vertices";
  const NiSkinData* skinData = skin->GetSkinData();
  const NiSkinData::BoneData* bones = skinData->GetBoneData();
  for (uint32_t b = 0; bones && b < skinData->GetBoneCount(); ++b) {
    const NiSkinData::BoneVertData* pairs = bones[b].m_pkBoneVertData;
    // MergeArmorSkin adds an offset to these vertex numbers, so one past the part's own count
    // would land on a vertex of another part.
    for (uint32_t i = 0; pairs && i < bones[b].m_usVerts; ++i)
      if (pairs[i].m_usVert >= vertices) return "a weight past its vertices";
  }
  return nullptr;
}

// The data of a part that contributes to the merge: skinned, with vertices, normals and texture
// coordinates; null otherwise.
const NiTriShapeData* ContributingData(const NiTriShape* part) {
  // Geometry, skin and property merging all filter with this test. If one of them took a different
  // set of parts, the vertex offsets in the skin would no longer match the merged vertices.
  const auto* data = part ? NiDynamicCast<NiTriShapeData>(part->GetModelData()) : nullptr;
  if (!data || !data->GetVertices() || !data->GetNormals() || !data->GetTextures()) return nullptr;
  const NiSkinInstance* skin = part->GetSkinInstance();
  return skin && skin->GetSkinData() ? data : nullptr;
}

uint32_t PartBoneCount(const NiSkinInstance* skin) {
  const NiSkinData* data = skin ? skin->GetSkinData() : nullptr;
  if (!data) return 0;
  // The instance holds the bone pointers and the skin data their transforms and weights, so only
  // indices present in both can be used.
  return std::min(skin->GetBoneCount(), data->GetBoneCount());
}

}  // namespace

const char* ArmorObjectName(const NiObjectNET* object) {
  const char* name = object ? object->GetName().c_str() : nullptr;
  return name ? name : "";
}

bool ArmorFileOpens(const std::string& path) {
  if (path.empty()) return false;
  std::unique_ptr<GeFile> file(GeFileSystem::Instance()->Open(path.c_str(), 0));
  return file != nullptr;
}

void AppendArmorKeyField(std::string& key, const std::string& field) {
  // With the length in front, "ab" and "c" give "2:ab1:c" while "a" and "bc" give "1:a2:bc"; plain
  // joining would make both "abc".
  key += std::to_string(field.size());
  key += ':';
  key += field;
}

// ---- the avatar's objects

void ArmorBoneIndex::Snapshot(NiAVObject* root) {
  // The map holds bare pointers that live only through m_root, so it is emptied before the old
  // root is let go. A null root leaves an empty index in which each look-up fails.
  m_objects.clear();
  m_root = root;
  if (root) Add(root);
}

void ArmorBoneIndex::Add(NiAVObject* object) {
  const char* name = ArmorObjectName(object);
  // Armour hung on earlier can go on the main thread meanwhile; it holds no bones.
  if (std::string_view(name) == "ArmorFxNode" || std::string_view(name) == "ArmorTriShape") return;
  // emplace leaves an existing entry alone, which is what makes the first object of a name win.
  // Unnamed objects are not entered, but their children are still visited.
  if (*name) m_objects.emplace(name, object);
  if (NiNode* node = NiDynamicCast<NiNode>(object)) {
    for (uint32_t i = 0; i < node->GetArrayCount(); ++i)
      if (NiAVObject* child = node->GetAt(i)) Add(child);
  }
}

NiAVObject* ArmorBoneIndex::Find(const char* name) const {
  if (!name || !*name) return nullptr;
  auto it = m_objects.find(name);
  return it == m_objects.end() ? nullptr : it->second;
}

// ---- the merge

bool ArmorMerge::SetPart(const std::string& slot, const std::string& modelPath) {
  if (slot.empty()) return true;
  const uint16_t index = ArmorSlotIndex(slot);
  // kNoArmorSlot is 0xFFFF and so falls in this branch. The flag stays set, and Run refuses the
  // record from then on.
  if (index >= kArmorSlotCount) {
    unknownSlot = 1;
    return false;
  }
  slots[index] = slot;
  models[index] = modelPath;
  return true;
}

std::string ArmorMergeKey(const ArmorMerge& merge) {
  std::string key = "armour-mesh:" + std::to_string(merge.layout) + ":";
  for (uint32_t s = 0; s < kArmorSlotCount; ++s) {
    AppendArmorKeyField(key, merge.slots[s]);
    // The model path of an unnamed slot is not used by the merge, so it is left out of the key.
    // Layout 3 with only "Head" and "a.nif" starts "armour-mesh:3:4:Head5:a.nif", followed by
    // "0:0:" for each other slot. The layout belongs in the key because the atlas coordinates are
    // baked into the vertices.
    AppendArmorKeyField(key, merge.slots[s].empty() ? std::string() : merge.models[s]);
  }
  return key;
}

void RebindSkinByName(NiSkinInstance* skin, const ArmorBoneIndex& bones) {
  if (!skin) return;
  NiAVObject* root = skin->GetRootParent();
  // Root and bones differ when the avatar has no object of the name: the root becomes null, while
  // a bone keeps pointing into the part's own model.
  skin->SetRootParent(root ? bones.Find(ArmorObjectName(root)) : nullptr);
  for (uint32_t i = 0; i < skin->GetBoneCount(); ++i) {
    NiAVObject* bone = skin->GetBone(i);
    if (NiAVObject* own = bone ? bones.Find(ArmorObjectName(bone)) : nullptr) skin->SetBone(i, own);
  }
}

bool LoadArmorPart(ArmorMerge& merge, uint32_t slot) {
  if (slot >= kArmorSlotCount) return false;
  // Cleared before anything can fail, so a slot that fails holds no part and the merge steps pass
  // over it.
  merge.parts[slot] = nullptr;
  merge.partModels[slot] = nullptr;
  merge.partRootNames[slot] = NiInternedString();
  if (merge.slots[slot].empty()) return false;
  GeEntityModule* module = GeEntityModuleImpl::Peek();
  NiPointer<NiAVObject> copy = module ? module->CloneModel(merge.models[slot].c_str()) : nullptr;
  if (!copy) {
    LogArmor("part model cannot be loaded: " + merge.models[slot]);
    return false;
  }
  AssignModelShaders(copy, 0, 0, 0, 0);
  SetModelMaterial(copy, 1.0f, 1.0f, 1.0f);
  // The slot's name can belong to the tri-shape itself or to a node that holds it, so both forms
  // are tried.
  NiAVObject* named = copy->GetObjectByName(NiInternedString(merge.slots[slot].c_str()));
  NiTriShape* shape = NiDynamicCast<NiTriShape>(named);
  if (!shape) {
    if (NiNode* node = NiDynamicCast<NiNode>(named)) shape = FirstTriShapeChild(node);
  }
  if (!shape) {
    LogArmor("no " + merge.slots[slot] + " tri-shape in " + merge.models[slot]);
    return false;
  }
  if (const char* why = UnmergeableReason(shape)) {
    LogArmor(merge.models[slot] + ": " + why);
    return false;
  }
  NiSkinInstance* skin = shape->GetSkinInstance();
  // The name is taken before rebinding, which replaces the root parent and may set it to null.
  // MergeArmorSkin later copies it into the record.
  if (NiAVObject* root = skin->GetRootParent()) merge.partRootNames[slot] = root->GetName();
  if (merge.bones) RebindSkinByName(skin, *merge.bones);
  merge.parts[slot] = shape;
  // The whole copy is kept, not just the shape: bones the avatar lacks are nodes of this copy, and
  // the skin still points at them.
  merge.partModels[slot] = copy;
  return true;
}

NiPointer<NiTriShape> MergeArmorGeometry(const ArmorMerge& merge) {
  uint64_t vertices = 0, triangles = 0;
  // A first pass adds up the sizes in 64 bits, so that the limits are checked before the totals
  // are narrowed to 16 bits and the arrays are allocated once at full size.
  for (const NiPointer<NiTriShape>& part : merge.parts) {
    const NiTriShapeData* data = ContributingData(part);
    if (!data) continue;
    vertices += data->GetVertexCount();
    triangles += data->GetTriangleCount();
  }
  if (vertices == 0 || triangles == 0) return nullptr;
  if (vertices > kArmorMaxVertices || triangles > kArmorMaxVertices) {
    LogArmor("the parts hold " + std::to_string(vertices) + " vertices and " + std::to_string(triangles) +
             " triangles, more than one mesh takes");
    return nullptr;
  }
  auto* positions = NiAlloc<GePoint3>(size_t(vertices));
  auto* normals = NiAlloc<GePoint3>(size_t(vertices));
  auto* uvs = NiAlloc<NiTexCoord>(size_t(vertices));
  auto* list = NiAlloc<uint16_t>(size_t(triangles) * 3);
  if (!positions || !normals || !uvs || !list) {
    NiMemFree(positions);
    NiMemFree(normals);
    NiMemFree(uvs);
    NiMemFree(list);
    return nullptr;
  }
  uint32_t v = 0, t = 0;
  for (uint32_t s = 0; s < kArmorSlotCount; ++s) {
    const NiTriShape* part = merge.parts[s];
    const NiTriShapeData* data = ContributingData(part);
    if (!data) continue;
    const ArmorAtlasUV region = ArmorAtlasRegion(merge.layout, s);
    // Indices in a part count from its own first vertex, so each is raised by the vertices already
    // written: after a part of 100 vertices, index 7 of the next becomes 107. The total is at most
    // 65,535, so the sum fits in 16 bits.
    const uint32_t first = v;
    const GePoint3* p = data->GetVertices();
    const GePoint3* n = data->GetNormals();
    const NiTexCoord* uv = data->GetTextures();
    for (uint32_t i = 0; i < data->GetVertexCount(); ++i, ++v) {
      positions[v] = p[i];
      normals[v] = n[i];
      // Scales the part's coordinates into its region: with x 256 and width 128 in an atlas 512
      // wide, u = 0.5 becomes 0.5 + 0.25 * 0.5 = 0.625. Coordinates outside 0 to 1 land outside
      // the region.
      uvs[v] = NiTexCoord{region.x + region.width * uv[i].u, region.y + region.height * uv[i].v};
    }
    for (uint32_t i = 0; i < data->GetTriangleCount(); ++i) {
      uint16_t a = 0, b = 0, c = 0;
      data->GetTriangleIndices(uint16_t(i), a, b, c);
      list[t++] = uint16_t(a + first);
      list[t++] = uint16_t(b + first);
      list[t++] = uint16_t(c + first);
    }
  }
  NiPointer<NiTriShape> shape =
      new NiTriShape(uint16_t(vertices), positions, normals, nullptr, uvs, 1, 0, uint16_t(triangles), list);
  shape->SetName("ArmorTriShape");
  return shape;
}

bool MergeArmorSkin(const ArmorMerge& merge, NiTriShape* merged, NiSkinTriShape& record) {
  if (!merged) return false;
  // The bone set: distinct bones, parts in slot order, each part's bones in its own order.
  std::vector<NiAVObject*> set;
  std::unordered_map<NiAVObject*, uint32_t> indexOf;
  for (const NiPointer<NiTriShape>& part : merge.parts) {
    if (!ContributingData(part)) continue;
    NiSkinInstance* skin = part->GetSkinInstance();
    for (uint32_t i = 0; i < PartBoneCount(skin); ++i) {
      NiAVObject* bone = skin->GetBone(i);
      // Bones are told apart by pointer, not by name. Two parts share an entry because
      // LoadArmorPart has already pointed both skins at the same avatar object; the number a bone
      // gets here is its index in the merged skin and in boneNames.
      if (bone && indexOf.emplace(bone, uint32_t(set.size())).second) set.push_back(bone);
    }
  }
  if (set.empty()) {
    LogArmor("the parts name no bones");
    return false;
  }
  std::vector<GeTransform> skinToBone(set.size());
  std::vector<std::vector<NiSkinData::BoneVertData>> weights(set.size());
  uint32_t offset = 0;
  for (const NiPointer<NiTriShape>& part : merge.parts) {
    const NiTriShapeData* partData = ContributingData(part);
    if (!partData) continue;
    NiSkinInstance* skin = part->GetSkinInstance();
    const NiSkinData::BoneData* data = skin->GetSkinData()->GetBoneData();
    for (uint32_t i = 0; data && i < PartBoneCount(skin); ++i) {
      NiAVObject* bone = skin->GetBone(i);
      if (!bone) continue;
      const uint32_t j = indexOf[bone];
      // When parts share a bone, the transform of the last one in slot order stays, while the
      // weights of all of them are gathered.
      skinToBone[j] = data[i].m_kSkinToBone;
      for (uint32_t k = 0; data[i].m_pkBoneVertData && k < data[i].m_usVerts; ++k) {
        const NiSkinData::BoneVertData& pair = data[i].m_pkBoneVertData[k];
        // The offset is the vertex count of the contributing parts before this one, the same value
        // as `first` in MergeArmorGeometry.
        weights[j].push_back({uint16_t(pair.m_usVert + offset), pair.m_fWeight});
      }
    }
    // Advances even when the part has no bone data, since its vertices are in the merged mesh all
    // the same.
    offset += partData->GetVertexCount();
  }
  for (const auto& pairs : weights) {
    // The count is stored in 16 bits below. Checking it before the bone array is allocated means
    // this return has nothing to free.
    if (pairs.size() > 0xFFFF) {
      LogArmor("a bone weighs more vertices than a skin holds");
      return false;
    }
  }
  auto* bones = new NiSkinData::BoneData[set.size()];
  for (size_t j = 0; j < set.size(); ++j) {
    bones[j].m_kSkinToBone = skinToBone[j];
    bones[j].m_usVerts = uint16_t(weights[j].size());
    if (weights[j].empty()) continue;
    bones[j].m_pkBoneVertData = NiAlloc<NiSkinData::BoneVertData>(weights[j].size());
    if (!bones[j].m_pkBoneVertData) {
      // The count goes back to 0 so that it does not promise weights that a null array cannot
      // give.
      bones[j].m_usVerts = 0;
      continue;
    }
    std::copy(weights[j].begin(), weights[j].end(), bones[j].m_pkBoneVertData);
  }
  GeTransform identity;
  identity.MakeIdentity();
  NiGeometryData* data = merged->GetModelData();
  NiPointer<NiSkinData> skinData =
      new NiSkinData(uint32_t(set.size()), bones, identity, data->GetVertices(), data->GetVertexCount());
  record.boneNames.clear();
  for (NiAVObject* bone : set) record.boneNames.push_back(bone->GetName());
  record.rootParentName = NiInternedString();
  // The first contributing part names the root parent for the whole mesh; the names of the others
  // are not used.
  for (uint32_t s = 0; s < kArmorSlotCount; ++s) {
    if (!ContributingData(merge.parts[s])) continue;
    record.rootParentName = merge.partRootNames[s];
    break;
  }
  // The record's own placeholder stands for the root parent until a clone is bound.
  record.placeholder = new NiNode;
  merged->SetSkinInstance(new NiSkinInstance(skinData, record.placeholder, nullptr));
  return true;
}

void PartitionArmorSkin(NiTriShape* merged) {
  NiSkinInstance* skin = merged ? merged->GetSkinInstance() : nullptr;
  if (!skin || !skin->GetSkinData()) return;
  auto* data = NiDynamicCast<NiTriBasedGeomData>(merged->GetModelData());
  NiPointer<NiSkinPartition> partition = new NiSkinPartition;
  // A skin that cannot be partitioned is logged but kept. Its clones then share a null partition.
  if (partition->MakePartitions(data, skin->GetSkinData(), kArmorPartitionBones, kArmorBonesPerVertex, true))
    skin->SetSkinPartition(partition);
  else
    LogArmor("the merged skin cannot be partitioned (a vertex without weights)");
}

void SetupArmorProperties(const ArmorMerge& merge, NiTriShape* merged, NiSkinTriShape& record) {
  if (!merged) return;
  bool gloss = false, glow = false;
  NiColor specular{1.0f, 1.0f, 1.0f};
  float shine = 4.0f;
  const NiTriShape* first = nullptr;
  for (const NiPointer<NiTriShape>& part : merge.parts) {
    if (!ContributingData(part)) continue;
    if (!first) first = part;
    if (auto* texturing = static_cast<NiTexturingProperty*>(PartProperty(part, NiProperty::TEXTURING))) {
      gloss = gloss || texturing->GetMap(NiTexturingProperty::GLOSS_INDEX);
      glow = glow || texturing->GetMap(NiTexturingProperty::GLOW_INDEX);
    }
    // gloss stays set once a part has a gloss map, so the specular colour and shine come from the
    // last part with a material from that part onwards. Without a gloss map they stay white and 4.
    if (!gloss) continue;
    if (auto* material = static_cast<NiMaterialProperty*>(PartProperty(part, NiProperty::MATERIAL))) {
      specular = material->GetSpecularColor();
      shine = material->GetShineness();
    }
  }
  record.gloss = gloss ? 1 : 0;
  record.glow = glow ? 1 : 0;

  if (first) {
    // Added at the head each, so the list keeps the first part's order.
    auto& properties = const_cast<NiTriShape*>(first)->GetPropertyList();
    for (NiTListIterator pos = properties.GetTailPos(); pos; pos = properties.GetPrevPos(pos))
      if (NiProperty* property = properties.Get(pos)) merged->AddProperty(property);
  }
  if (auto* alpha = static_cast<NiAlphaProperty*>(merged->GetProperty(NiProperty::ALPHA))) {
    // An alpha property that came with the part keeps its blending and reference value; only the
    // comparison changes.
    alpha->SetTestMode(NiAlphaProperty::TEST_GREATEREQUAL);
  } else {
    auto* added = new NiAlphaProperty;
    added->SetAlphaBlending(false);
    added->SetAlphaTesting(true);
    // The added property switches testing on with a comparison that each pixel passes, so it
    // discards nothing as it stands.
    added->SetTestMode(NiAlphaProperty::TEST_ALWAYS);
    added->SetTestRef(1);
    merged->AddProperty(added);
  }
  auto* material = static_cast<NiMaterialProperty*>(merged->GetProperty(NiProperty::MATERIAL));
  if (!material) {
    material = new NiMaterialProperty;
    merged->AddProperty(material);
  }
  // The condition is (gloss || glow): either map lowers both values, diffuse from 0.3 to 0.2 and
  // emissive from 0.35 to 0.25.
  const float diffuse = gloss || glow ? 0.2f : 0.3f;
  const float emissive = gloss || glow ? 0.25f : 0.35f;
  material->SetAmbientColor(NiColor{0.2f, 0.2f, 0.2f});
  material->SetDiffuseColor(NiColor{diffuse, diffuse, diffuse});
  material->SetEmittance(NiColor{emissive, emissive, emissive});
  material->SetSpecularColor(specular);
  material->SetShineness(shine);
  material->SetAlpha(1.0f);
  if (!merged->GetProperty(NiProperty::TEXTURING)) merged->AddProperty(new NiTexturingProperty);
  if (!merged->GetProperty(NiProperty::VERTEX_COLOR)) {
    auto* colours = new NiVertexColorProperty;
    // The merged mesh carries no vertex colours, so the property tells the renderer to ignore that
    // source.
    colours->SetSourceMode(NiVertexColorProperty::SOURCE_IGNORE);
    colours->SetLightingMode(NiVertexColorProperty::LIGHTING_E_A_D);
    merged->AddProperty(colours);
  }
  SetModelMaterial(merged, 2.5f, 1.0f, 1.0f);
  // Rebuilds the property state from the attached list, so it has to come after the last
  // AddProperty.
  merged->UpdateProperties();
}

NiPointer<NiGeometry> CloneArmorForAvatar(const NiSkinTriShape& record, const ArmorBoneIndex& bones) {
  if (!record.geometry) return nullptr;
  NiCloningProcess process(37);
  // An exact copy keeps the name "ArmorTriShape", by which ArmorBoneIndex::Add leaves out armour
  // already hung on an avatar.
  process.m_eCopyType = NiCloningProcess::COPY_EXACT;
  NiPointer<NiGeometry> clone(NiDynamicCast<NiGeometry>(record.geometry->Clone(process)));
  if (!clone) return nullptr;
  if (NiSkinInstance* skin = clone->GetSkinInstance()) {
    NiAVObject* root = bones.Find(record.rootParentName);
    skin->SetRootParent(root);
    for (uint32_t i = 0; i < skin->GetBoneCount(); ++i) {
      NiAVObject* bone = i < record.boneNames.size() ? bones.Find(record.boneNames[i]) : nullptr;
      // boneNames follows the bone order of the skin, so index i means the same bone in both. If
      // the avatar has no object of the root's name either, root is null and so is the bone.
      skin->SetBone(i, bone ? bone : root);
    }
    if (NiSkinInstance* shared = record.geometry->GetSkinInstance())
      skin->SetSkinPartition(shared->GetSkinPartition());
  }
  clone->UpdateProperties();
  return clone;
}

NiPointer<NiGeometry> ArmorMerge::Run() {
  result = nullptr;
  gloss = glow = 0;
  if (unknownSlot) {
    LogArmor("a part names no armour slot");
    return nullptr;
  }
  for (uint32_t s = 0; s < kArmorSlotCount; ++s) {
    // The files are tried before the cache, so a model that no longer opens fails the merge even
    // when its merged record is still held.
    if (slots[s].empty() || ArmorFileOpens(models[s])) continue;
    LogArmor("part model does not open: " + models[s]);
    return nullptr;
  }
  GeEntityModule* module = GeEntityModuleImpl::Peek();
  GeAssetFactory* factory = module ? module->GetAssetFactory() : nullptr;
  const std::string key = ArmorMergeKey(*this);
  NiPointer<NiSkinTriShape> record;
  if (factory) record = dynamic_cast<NiSkinTriShape*>(factory->FindComposedSkinGeometry(key.c_str()).Get());
  if (!record) {
    // The return value is not needed: a slot that fails leaves a null part, and the armour is
    // built from the others.
    for (uint32_t s = 0; s < kArmorSlotCount; ++s) LoadArmorPart(*this, s);
    NiPointer<NiTriShape> merged = MergeArmorGeometry(*this);
    NiPointer<NiSkinTriShape> built = merged ? new NiSkinTriShape : nullptr;
    if (built) built->geometry = merged;
    // Weights refer to merged vertices, partitions need the skin instance set here, and so the
    // order of these calls is fixed. If the skin fails, the new record is dropped and nothing is
    // cached.
    if (built && MergeArmorSkin(*this, merged, *built)) {
      PartitionArmorSkin(merged);
      SetupArmorProperties(*this, merged, *built);
      record = built;
      // Added only once it is complete, so a later look-up finds a record with its skin,
      // partitions and flags in place.
      if (factory) factory->AddComposedSkinGeometry(key.c_str(), built);
    }
    // Parts and models can go only now, because the merge steps read bones and names that live in
    // those models. The record has its own copy of the names.
    for (uint32_t s = 0; s < kArmorSlotCount; ++s) {
      parts[s] = nullptr;
      partModels[s] = nullptr;
    }
    if (!record) return nullptr;
  }
  // The flags come from the record, so a cache hit reports the same maps as a fresh build.
  gloss = record->gloss;
  glow = record->glow;
  // Without a bone index the record is still built and cached, but there is nothing to bind a
  // clone to and the result is null.
  if (bones) result = CloneArmorForAvatar(*record, *bones);
  return result;
}
