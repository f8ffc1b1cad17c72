/*
 * Builds an avatar's merged armour as a load task and applies it to the live actor in a separate
 * last step. The constructor requests the files, CanStart captures the skeleton, Run puts
 * geometry, textures and effect nodes into members without attaching them, and Finish hands them
 * over if they still match what the actor wears. The effect functions share an ArmorPartTable:
 * loading leaves each effect named after its bone, and attaching uses that name to find the bone.
 */
#include "engine/entity/GeActorArmor.h"

#include <cmath>
#include <cstring>
#include <memory>

#include "base/GeFileName.h"
#include "engine/config/PathManager.h"
#include "engine/entity/GeActorKFMImpl.h"
#include "engine/entity/GeArmorAtlas.h"
#include "engine/entity/GeEntityModule.h"
#include "engine/entity/GeModelShading.h"
#include "engine/entity/GeTextureHelpers.h"
#include "engine/fs/GeFileSystem.h"
#include "engine/fs/ndls/GeFileMgrNdls.h"
#include "engine/util/GeLog.h"
#include "scenegraph/core/object/NiTimeController.h"
#include "scenegraph/core/render/NiTexturingProperty.h"

namespace {

std::string FolderOf(const char* key) {
  PathManager* paths = PathManager::Instance();
  const char* folder = paths ? paths->GetFolder(key) : nullptr;
  return folder ? folder : "";
}

bool StartsWith(const char* text, const char* prefix) { return std::strncmp(text, prefix, std::strlen(prefix)) == 0; }

NiAVObject* FirstPresentChild(NiNode* node) {
  for (uint32_t i = 0; i < node->GetArrayCount(); ++i)
    if (NiAVObject* child = node->GetAt(i)) return child;
  return nullptr;
}

// Looks at direct children only. The first name match decides: if it is not a node the result is
// null, and later children of that name are not tried.
NiNode* ChildNamed(NiNode* node, const char* name) {
  for (uint32_t i = 0; i < node->GetArrayCount(); ++i) {
    NiAVObject* child = node->GetAt(i);
    if (child && std::strcmp(ArmorObjectName(child), name) == 0) return NiDynamicCast<NiNode>(child);
  }
  return nullptr;
}

// The entries of one part's "FX" node, in order, until the first that is malformed or whose
// effect cannot be had.
void LoadSlotEffects(NiNode* fx, const std::string& effectFolder, GeEntityModule* module,
                     std::vector<NiPointer<NiAVObject>>& out) {
  for (uint32_t i = 0; i < fx->GetArrayCount(); ++i) {
    NiNode* entry = NiDynamicCast<NiNode>(fx->GetAt(i));
    NiAVObject* file = entry ? FirstPresentChild(entry) : nullptr;
    if (!file) continue;
    if (!StartsWith(ArmorObjectName(entry), "BN:") || !StartsWith(ArmorObjectName(file), "FN:")) return;
    // Steps over the three prefix characters: "FN:fire.nif" names the file "fire.nif".
    const std::string fileName = ArmorObjectName(file) + 3;
    std::string checked = fileName;
    if (fileName.empty() || !NormalizeSafeFileName(checked)) {
      WriteLog("Entity", GE_LOG_ERROR, ("Armour effect refused: " + fileName).c_str());
      return;
    }
    NiPointer<NiAVObject> effect = module->CloneModel((effectFolder + fileName).c_str());
    if (!effect) return;
    // The effect carries its bone's name without "BN:" until AttachArmorEffectNodes looks that
    // bone up.
    effect->SetName(NiInternedString(ArmorObjectName(entry) + 3));
    effect->SetRotate(file->GetRotate());
    effect->SetTranslate(file->GetTranslate());
    effect->SetScale(std::fabs(file->GetScale()));
    out.push_back(effect);
  }
}

// The map of the slot shows the atlas: an existing map takes it, else a new one (set 0, wrapped,
// bilinear) goes into the slot.
void ShowAtlas(NiTexturingProperty* texturing, uint32_t index, NiTexture* atlas) {
  if (NiTexturingProperty::Map* map = texturing->GetMap(index)) {
    map->SetTexture(atlas);
    return;
  }
  texturing->SetMap(index, new NiTexturingProperty::Map(atlas, 0, NiTexturingProperty::WRAP_S_WRAP_T,
                                                        NiTexturingProperty::FILTER_BILERP));
}

void DetachBelow(NiNode* node) {
  for (uint32_t i = 0; i < node->GetArrayCount(); ++i) {
    NiAVObject* child = node->GetAt(i);
    if (!child) continue;
    if (std::strcmp(ArmorObjectName(child), "ArmorFxNode") == 0) {
      // The smart pointer keeps the child alive until its former parent has been updated. The walk
      // does not go below a detached child, which leaves with its whole subtree.
      NiAVObjectPtr gone = node->DetachChildAt(i);
      node->Update(0.0f, true);
      continue;
    }
    if (NiNode* below = NiDynamicCast<NiNode>(child)) DetachBelow(below);
  }
}

}  // namespace

std::string GetAvatarFolder() { return FolderOf("Avatar"); }

uint32_t LoadArmorEffectNodes(ArmorPartTable& table) {
  // Checks every named slot before cloning anything, so an unknown slot name or a model that does
  // not open leaves the table untouched.
  for (uint32_t s = 0; s < kArmorSlotCount; ++s) {
    if (table.slots[s].empty()) continue;
    if (ArmorSlotIndex(table.slots[s]) >= kArmorSlotCount || !ArmorFileOpens(table.models[s])) return 0;
  }
  GeEntityModule* module = GeEntityModuleImpl::Peek();
  if (!module) return 0;
  const std::string effects = FolderOf("Effect");
  // The table may already hold effects; the result counts only those added by this call.
  const size_t before = table.effectNodes.size();
  for (uint32_t s = 0; s < kArmorSlotCount; ++s) {
    if (table.slots[s].empty()) continue;
    // This copy serves only to read its "FX" branch and is released at the end of the pass. The
    // effects kept in the table are clones of their own, so they do not depend on it.
    NiPointer<NiAVObject> copy = module->CloneModel(table.models[s].c_str());
    if (!copy) continue;
    AssignModelShaders(copy, 0, 0, 0, 0);
    SetModelMaterial(copy, 1.0f, 1.0f, 1.0f);
    NiNode* part = NiDynamicCast<NiNode>(copy->GetObjectByName(NiInternedString(table.slots[s].c_str())));
    NiNode* fx = part ? ChildNamed(part, "FX") : nullptr;
    if (fx) LoadSlotEffects(fx, effects, module, table.effectNodes);
  }
  return uint32_t(table.effectNodes.size() - before);
}

void DetachArmorEffectNodes(NiAVObject* root) {
  if (NiNode* node = NiDynamicCast<NiNode>(root)) DetachBelow(node);
}

uint32_t AttachArmorEffectNodes(NiAVObject* root, const ArmorPartTable& table) {
  if (!root) return 0;
  uint32_t attached = 0;
  for (const NiPointer<NiAVObject>& effect : table.effectNodes) {
    if (!effect) continue;
    NiNode* bone = NiDynamicCast<NiNode>(root->GetObjectByName(effect->GetName()));
    if (!bone) continue;
    // The new name lets DetachArmorEffectNodes find the node later. It also overwrites the bone
    // name that the lookup above relies on, so a loaded effect can be matched to its bone only
    // once.
    effect->SetName("ArmorFxNode");
    NiTimeController::StartAnimations(effect);
    bone->AttachChild(effect);
    bone->Update(0.0f, true);
    bone->UpdateProperties();
    bone->UpdateEffects();
    ++attached;
  }
  return attached;
}

// ---- the task

GeActorCreateArmorTriShapeProcedure::GeActorCreateArmorTriShapeProcedure(GeActorKFMImpl* actor,
                                                                         std::vector<ArmorPartEntry> parts,
                                                                         uint32_t layout)
    : GeActorKfmProcedure(actor), m_layout(layout), m_parts(std::move(parts)), m_folder(GetAvatarFolder()) {
  // The parameter has been moved from by now, so the loop reads the member.
  for (const ArmorPartEntry& part : m_parts) {
    if (part.slot.empty()) continue;
    // An empty file name stays empty; with the folder in front it would look like a real path.
    // GetDownloadState counts an empty name as present, so a part without a texture holds nothing
    // up.
    const std::string texture = part.textureFile.empty() ? std::string() : m_folder + part.textureFile;
    const std::string model = part.modelFile.empty() ? std::string() : m_folder + part.modelFile;
    m_files.RequestFile(model, GeFileStateMgrNdls::kModel, kPriorityIndex, true, false);
    m_files.RequestFile(texture, GeFileStateMgrNdls::kFileAlone, kPriorityIndex, true, false);
    m_files.RequestFile(ArmorGlowPath(texture), GeFileStateMgrNdls::kFileAlone, kPriorityIndex, true, false);
    m_requested.push_back({model, true});
    m_requested.push_back({texture, false});
    m_requested.push_back({ArmorGlowPath(texture), false});
  }
}

// Returns 1 to wait, 2 to give up and 0 to go on. Failures are judged only when nothing is pending
// any more, so a failed model is not reported while another file is still downloading.
int32_t GeActorCreateArmorTriShapeProcedure::GetDownloadState() {
  auto stateOf = [this](const std::string& name) {
    const CFileState* file = name.empty() ? nullptr : m_files.Find(name);
    return file ? file->GetState() : int32_t(GeFileMgrNdls::kStatePresent);
  };
  for (const auto& [name, required] : m_requested) {
    const int32_t state = stateOf(name);
    if (state == GeFileMgrNdls::kStateQueued || state == GeFileMgrNdls::kStateDownloading) return 1;
  }
  if (m_files.GetStatus() == 1) return 1;
  for (const auto& [name, required] : m_requested) {
    const int32_t state = stateOf(name);
    if (required && (state == GeFileMgrNdls::kStateFailed || state == GeFileMgrNdls::kStateFailedOther)) return 2;
  }
  return 0;
}

GeActorCreateArmorTriShapeProcedure::~GeActorCreateArmorTriShapeProcedure() = default;

bool GeActorCreateArmorTriShapeProcedure::CanStart() {
  // Root and bone snapshot are taken once, on the first success; later calls answer at once. The
  // member's reference keeps that root alive for the merge.
  if (m_actorRoot) return true;
  if (!IsValid() || !m_actor->IsModelReady()) return false;
  // The avatar's own skeleton, also while it rides (the mount's root plays then).
  NiAVObject* root = m_actor->GetAnimatedRoot();
  if (!root) return false;
  m_actorRoot = root;
  m_bones.Snapshot(root);
  return true;
}

void GeActorCreateArmorTriShapeProcedure::Run() {
  // Reset first, so the early return below leaves -1 and no geometry, which Finish takes as
  // nothing to apply.
  m_runResult = -1;
  m_result = nullptr;
  ArmorMerge merge;
  merge.bones = &m_bones;
  merge.layout = m_layout;
  ArmorAtlasRequest base, glow;
  base.layout = glow.layout = m_layout;
  glow.scale = 2;
  for (const ArmorPartEntry& part : m_parts) {
    if (part.slot.empty()) continue;
    merge.SetPart(part.slot, m_folder + part.modelFile);
    const uint16_t slot = ArmorSlotIndex(part.slot);
    // An unknown slot name gives an index past the arrays, so it must not reach the paths below.
    if (slot >= kArmorSlotCount) continue;
    base.paths[slot] = part.textureFile.empty() ? std::string() : m_folder + part.textureFile;
    glow.paths[slot] = ArmorGlowPath(base.paths[slot]);
  }
  NiPointer<NiGeometry> geometry = merge.Run();
  if (!geometry) return;
  m_gloss = merge.gloss;
  m_glow = merge.glow;

  NiPointer<NiTexture> atlas = BuildArmorAtlas(base);
  NiTexturingProperty* texturing = GeGetTexturingProperty(geometry);
  if (atlas) GeSetBaseTexture(texturing, atlas);
  // The gloss slot shares the base atlas instead of getting one of its own; without a base atlas
  // it is left as it is.
  if (m_gloss && atlas) ShowAtlas(texturing, NiTexturingProperty::GLOSS_INDEX, atlas);
  NiPointer<NiTexture> glowAtlas = m_glow ? BuildArmorAtlas(glow) : nullptr;
  if (glowAtlas) ShowAtlas(texturing, NiTexturingProperty::GLOW_INDEX, glowAtlas);
  else texturing->SetMap(NiTexturingProperty::GLOW_INDEX, nullptr);
  // The clone's maps are its own now: its shader is composed from them here, since the avatar's
  // shader component reapplies shaders only when its name changes.
  AssignModelShaders(geometry, 0, 0, 0, 0);
  geometry->UpdateProperties();
  m_result = geometry;

  for (const ArmorPartEntry& part : m_parts) {
    const uint16_t slot = ArmorSlotIndex(part.slot);
    if (slot >= kArmorSlotCount) continue;
    m_table.slots[slot] = part.slot;
    m_table.models[slot] = m_folder + part.modelFile;
  }
  // The count is ignored on purpose of the result: armour whose effects are missing still counts
  // as built, and m_runResult becomes 0.
  LoadArmorEffectNodes(m_table);
  m_runResult = 0;
}

void GeActorCreateArmorTriShapeProcedure::Finish() {
  if (!IsValid()) return;
  uint32_t layout = 0;
  std::vector<ArmorPartEntry> current;
  m_actor->GetArmor(layout, current);
  // The actor may have changed armour while this task was loading; a result for the older list is
  // dropped without touching the actor.
  if (layout != m_layout || current != m_parts) return;
  NiNode* root = m_actor->GetAnimatedRoot();
  if (!m_result || !root) return;
  // Old and new effects bear the same node name, so the old ones must go first: detaching after
  // attaching would remove the new ones too.
  DetachArmorEffectNodes(root);
  AttachArmorEffectNodes(root, m_table);
  m_actor->OnArmorReady(m_result);
  auto* texturing = static_cast<NiTexturingProperty*>(m_result->GetProperty(NiProperty::TEXTURING));
  NiTexturingProperty::Map* base = texturing ? texturing->GetBaseMap() : nullptr;
  if (base) m_actor->SetRememberedTexture(base->GetTexture());
}
