/*
 * Builds actor models in tasks and hands the results to the actors that asked for them. Each task
 * requests its files when constructed, clones or creates the model in Run, keeps the result in its
 * own members, and passes it on in Finish. Between those steps the actor may have gone or changed
 * models, so Finish relies on the handle and model generation captured at construction. The free
 * functions serve the tasks: they find the geometry to texture, and turn the marker nodes under an
 * "FX" node into effect models attached to bones.
 */
#include "engine/entity/GeActorLoadProcedures.h"

#include <cmath>
#include <cstring>

#include "base/GeFileName.h"
#include "base/GeGbk.h"
#include "engine/config/PathManager.h"
#include "engine/entity/GeActorKFMImpl.h"
#include "engine/entity/GeActorNIFImpl.h"
#include "engine/entity/GeEntityModule.h"
#include "engine/entity/GeModelShading.h"
#include "engine/entity/GeSceneHelpers.h"
#include "engine/entity/GeTextureHelpers.h"
#include "engine/util/GeLog.h"
#include "scenegraph/core/geometry/NiGeometry.h"
#include "scenegraph/core/object/NiTimeController.h"
#include "scenegraph/core/render/NiTexturingProperty.h"
#include "scenegraph/core/scene/NiNode.h"

namespace {

constexpr int32_t kNifPriorityIndex = 16;
constexpr int32_t kManagerPriorityIndex = 15;
constexpr int32_t kRidePriorityIndex = 10;
// Captured in place of a handle when a task is made for a null actor; IsValid rejects the null
// pointer before it looks at the handle.
constexpr uint32_t kNoHandle = 0xFFFFFFFFu;

// Gives an empty string for a null object or an unnamed one, because building a std::string from a
// null pointer is undefined.
std::string NameOf(const NiObjectNET* object) {
  const char* name = object ? object->GetName().c_str() : nullptr;
  return name ? name : "";
}

bool StartsWith(const std::string& text, const char* prefix) { return text.compare(0, std::strlen(prefix), prefix) == 0; }

// The first child that is there; null for none.
NiAVObject* FirstChild(NiNode* node) {
  for (uint32_t i = 0; i < node->GetArrayCount(); ++i)
    if (NiAVObject* child = node->GetAt(i)) return child;
  return nullptr;
}

GeEntityModule* Module() { return GeEntityModuleImpl::Peek(); }

// Reads one "FX" node, where each entry is a node named for the bone and its first child is named
// for the file. With folder "Actor\", an entry "BN:Hand" holding "FN:fire.nif" yields bone "Hand"
// and path "Actor\fire.nif". The child is kept as the placeholder whose transform the attached
// model takes over.
void CollectFxEntries(NiNode* fx, const std::string& folder, std::vector<GeFxAttachment>& out) {
  for (uint32_t i = 0; i < fx->GetArrayCount(); ++i) {
    NiNode* entry = NiDynamicCast<NiNode>(fx->GetAt(i));
    NiAVObject* file = entry ? FirstChild(entry) : nullptr;
    // Empty slots, entries that are not nodes and entries without a child are passed over.
    if (!file) continue;
    const std::string bone = NameOf(entry);
    const std::string name = NameOf(file);
    if (!StartsWith(bone, "BN:") || !StartsWith(name, "FN:")) return;
    std::string fileName = name.substr(3);
    std::string checked = fileName;
    // A refused name costs only its own entry; the scan goes on with the next one.
    if (fileName.empty() || !NormalizeSafeFileName(checked)) {
      WriteLog("Entity", GE_LOG_ERROR, ("FX attachment refused: " + fileName).c_str());
      continue;
    }
    out.push_back(GeFxAttachment{bone.substr(3), folder + fileName, file});
  }
}

}  // namespace

// ---- model helpers

std::string GetActorFolder() {
  const char* folder = PathManager::Instance()->GetFolder("Actor");
  return folder ? folder : "";
}

// The extension must be given in lower case and without the dot, since only the name's side is
// lowered: "Horse.KFM" matches "kfm". A name without a dot never matches.
bool HasActorFileExtension(const std::string& name, const char* extension) {
  const size_t dot = GbkFindLastChar(name, '.');
  return dot != std::string::npos && GbkToLowerAscii(std::string_view(name).substr(dot + 1)) == extension;
}

// Searches depth first in child order. A culled node hides its whole subtree, so visible geometry
// below it is not found; a null root gives null.
NiGeometry* FindFirstVisibleGeometry(NiAVObject* root) {
  if (!root || root->GetAppCulled()) return nullptr;
  if (NiGeometry* geometry = NiDynamicCast<NiGeometry>(root)) return geometry;
  if (NiNode* node = NiDynamicCast<NiNode>(root)) {
    for (uint32_t i = 0; i < node->GetArrayCount(); ++i)
      if (NiGeometry* found = FindFirstVisibleGeometry(node->GetAt(i))) return found;
  }
  return nullptr;
}

// Keeps the trailing separator so that a file name can be appended directly: "Actor\a\b.kfm" gives
// "Actor\a\", and "b.kfm" gives ".\". A forward slash counts only when the path has no backslash
// at all. The search must be GBK-aware because the second byte of a GBK character can equal a
// backslash.
std::string FolderOfPath(const std::string& path) {
  size_t cut = GbkFindLastChar(path, '\\');
  if (cut == std::string::npos) cut = GbkFindLastChar(path, '/');
  return cut == std::string::npos ? std::string(".\\") : path.substr(0, cut + 1);
}

void CollectFxAttachments(NiAVObject* root, const std::string& folder, std::vector<GeFxAttachment>& out) {
  // The cast also ends the recursion at empty child slots and at leaves such as geometry.
  NiNode* node = NiDynamicCast<NiNode>(root);
  if (!node) return;
  if (node->GetName() == "FX") {
    CollectFxEntries(node, folder, out);
    // Nothing below an "FX" node is searched for further "FX" nodes.
    return;
  }
  for (uint32_t i = 0; i < node->GetArrayCount(); ++i) CollectFxAttachments(node->GetAt(i), folder, out);
}

// Returns how many effects were attached; an entry whose bone is missing or whose model cannot be
// cloned is skipped. It works from a finished list, so the tree is not changed while it is being
// walked, and "FX" nodes inside the attached clones are not collected.
int AttachFxAttachments(NiAVObject* root, const std::vector<GeFxAttachment>& entries) {
  GeEntityModule* module = Module();
  if (!root || !module) return 0;
  int attached = 0;
  for (const GeFxAttachment& entry : entries) {
    NiNode* bone = NiDynamicCast<NiNode>(root->GetObjectByName(NiInternedString(entry.boneName.c_str())));
    if (!bone) continue;
    NiPointer<NiAVObject> copy = module->CloneModel(entry.path.c_str());
    if (!copy) continue;
    copy->SetRotate(entry.placeholder->GetRotate());
    copy->SetTranslate(entry.placeholder->GetTranslate());
    // The sign of the placeholder's scale is dropped: -2.0 becomes 2.0.
    copy->SetScale(std::fabs(entry.placeholder->GetScale()));
    AssignModelShaders(copy, 0, 0, 0, 0);
    SetModelMaterial(copy, 1.0f, 1.0f, 1.0f);
    NiTimeController::StartAnimations(copy);
    bone->AttachChild(copy);
    ++attached;
  }
  return attached;
}

// ---- static actor's task

GeActorCreateNifNodeProcedure::GeActorCreateNifNodeProcedure(GeActorNIFImpl* actor, const std::string& modelPath,
                                                             const std::string& secondPath)
    : m_actor(actor),
      m_actorHandle(actor ? actor->GetUserData() : kNoHandle),
      m_modelPath(modelPath),
      m_secondPath(secondPath),
      m_generation(actor ? actor->GetModelGeneration() : 0) {
  m_files.RequestFile(m_modelPath, GeFileStateMgrNdls::kModel, kNifPriorityIndex, true, false);
  m_files.RequestFile(m_secondPath, GeFileStateMgrNdls::kFileAlone, kNifPriorityIndex, true, false);
}

GeActorCreateNifNodeProcedure::~GeActorCreateNifNodeProcedure() = default;

// The order of the tests matters: the module must still know the handle before the actor pointer
// is followed. The generation then rejects a result built for an earlier model, for example one
// captured at 3 when the actor now stands at 4.
bool GeActorCreateNifNodeProcedure::IsValid() {
  GeEntityModule* module = Module();
  return m_actor && module && module->HasHandle(m_actorHandle) && m_actor->GetModelGeneration() == m_generation;
}

void GeActorCreateNifNodeProcedure::Run() {
  GeEntityModule* module = Module();
  if (!module) return;
  m_model = module->CloneModel(m_modelPath.c_str());
  // With no second path the model is complete as cloned. Missing geometry or a missing texture
  // further down also leaves m_model set, so Finish still installs it.
  if (!m_model || m_secondPath.empty()) return;
  NiGeometry* geometry = FindFirstGeometry(m_model);
  if (!geometry) return;
  NiPointer<NiTexture> texture = module->GetTexture(m_secondPath.c_str());
  if (texture) GeSetObjectBaseTexture(geometry, texture);
}

void GeActorCreateNifNodeProcedure::Finish() {
  if (IsValid() && m_model) m_actor->InstallModel(m_model);
}

// ---- animated actor's tasks

GeActorKfmProcedure::GeActorKfmProcedure(GeActorKFMImpl* actor)
    : m_actor(actor),
      m_actorHandle(actor ? actor->GetUserData() : kNoHandle),
      m_generation(actor ? actor->GetModelGeneration() : 0) {}

// Tests the handle before touching the actor, as the static actor's task does, and serves both
// animated tasks.
bool GeActorKfmProcedure::IsValid() {
  GeEntityModule* module = Module();
  return m_actor && module && module->HasHandle(m_actorHandle) && m_actor->GetModelGeneration() == m_generation;
}

GeActorCreateActorManagerProcedure::GeActorCreateActorManagerProcedure(GeActorKFMImpl* actor,
                                                                       const std::string& kfmPath,
                                                                       const std::string& secondPath,
                                                                       const std::string& texturePath,
                                                                       const std::string& glowPath)
    : GeActorKfmProcedure(actor), m_paths{kfmPath, secondPath, texturePath, glowPath} {
  m_files.RequestFile(m_paths[0], GeFileStateMgrNdls::kAnimationSet, kManagerPriorityIndex, true, false);
  m_files.RequestFile(m_paths[1], GeFileStateMgrNdls::kModel, kManagerPriorityIndex, true, false);
  m_files.RequestFile(m_paths[2], GeFileStateMgrNdls::kFileAlone, kManagerPriorityIndex, true, false);
}

GeActorCreateActorManagerProcedure::~GeActorCreateActorManagerProcedure() = default;

void GeActorCreateActorManagerProcedure::Run() {
  GeEntityModule* module = Module();
  if (!module) return;
  // Everything after this only dresses the manager; once it exists, each early return below still
  // leaves it for Finish to deliver.
  m_manager = module->CreateActorManager(m_paths[0].c_str(), m_paths[1].c_str());
  if (!m_manager) return;
  NiAVObject* root = m_manager->GetNIFRoot();
  if (!m_paths[2].empty()) {
    NiGeometry* geometry = FindFirstVisibleGeometry(root);
    NiPointer<NiTexture> texture = geometry ? module->GetTexture(m_paths[2].c_str()) : nullptr;
    // Reached only when a texture was named. Without visible geometry or the texture itself, the
    // glow map and the effects are not applied either.
    if (!texture) return;
    GeSetObjectBaseTexture(geometry, texture);
  }
  if (!m_paths[3].empty()) {
    NiGeometry* geometry = FindFirstVisibleGeometry(root);
    NiPointer<NiTexture> texture = geometry ? module->GetTexture(m_paths[3].c_str()) : nullptr;
    if (!texture) return;
    GeGetTexturingProperty(geometry)->SetMap(NiTexturingProperty::GLOW_INDEX,
                                             new NiTexturingProperty::Map(texture, 0));
  }
  if (!root) return;
  std::vector<GeFxAttachment> entries;
  // Effect files are looked up beside the KFM file, so the folder comes from the first path.
  CollectFxAttachments(root, FolderOfPath(m_paths[0]), entries);
  AttachFxAttachments(root, entries);
}

void GeActorCreateActorManagerProcedure::Finish() {
  // The manager may be null here after a failed build; OnModelReady ignores that.
  if (IsValid()) m_actor->OnModelReady(m_manager);
  // Drops the task's reference whether or not the actor took the manager.
  m_manager = nullptr;
}

GeActorCreateRideActorManagerProcedure::GeActorCreateRideActorManagerProcedure(
    GeActorKFMImpl* actor, const std::string& mountModel, const std::string& secondFile, const std::string& thirdFile,
    int32_t riderParam, float mountScale)
    : GeActorKfmProcedure(actor),
      m_mountModel(mountModel),
      m_secondFile(secondFile),
      m_thirdFile(thirdFile),
      m_riderParam(riderParam),
      m_mountScale(mountScale),
      m_folder(GetActorFolder()) {
  // An empty mount model is a request to dismount, which needs no mount files.
  if (!m_mountModel.empty())
    m_files.RequestFile(m_folder + m_mountModel, GeFileStateMgrNdls::kAnimationSet, kRidePriorityIndex, true, false);
  if (!m_secondFile.empty())
    m_files.RequestFile(m_folder + m_secondFile, GeFileStateMgrNdls::kFileAlone, kRidePriorityIndex, true, false);
}

GeActorCreateRideActorManagerProcedure::~GeActorCreateRideActorManagerProcedure() = default;

// Waits for the actor's own model, because Finish builds either proxy around the manager held by
// the actor's current one.
bool GeActorCreateRideActorManagerProcedure::CanStart() { return IsValid() && m_actor->IsModelReady(); }

void GeActorCreateRideActorManagerProcedure::Run() {
  GeEntityModule* module = Module();
  if (!module) return;
  if (!m_mountModel.empty()) m_manager = module->CreateActorManager((m_folder + m_mountModel).c_str(), "");
  // Also the way out for a dismount, where no manager is created; Finish then works from the empty
  // mount name alone.
  if (!m_manager) return;
  if (!m_secondFile.empty()) m_baseTexture = module->GetTexture((m_folder + m_secondFile).c_str());
  if (!m_thirdFile.empty()) m_glowTexture = module->GetTexture((m_folder + m_thirdFile).c_str());
}

void GeActorCreateRideActorManagerProcedure::Finish() {
  if (!IsValid()) return;
  GeActorKFMImpl* actor = m_actor;
  // The rider request may have changed while this task ran. If the actor now wants "b.kfm" and
  // this task built "a.kfm", the result is not installed and only the queue is shortened.
  if (m_mountModel == actor->GetRiderModel()) {
    GeActorProxy* proxy = actor->GetProxy();
    const bool mounted = proxy && proxy->GetProxyKind() == 1;
    if (!m_mountModel.empty()) {
      // A mount needs the actor's own model and a built mount.
      if (mounted || !proxy || !m_manager) return;
      // Textures are applied to the mount before it is shown through the proxy; one that was not
      // named or not found leaves the mount's own map in place.
      if (NiGeometry* geometry = FindFirstVisibleGeometry(m_manager->GetNIFRoot())) {
        if (m_baseTexture) GeSetObjectBaseTexture(geometry, m_baseTexture);
        if (m_glowTexture)
          GeGetTexturingProperty(geometry)->SetMap(NiTexturingProperty::GLOW_INDEX,
                                                   new NiTexturingProperty::Map(m_glowTexture, 0));
      }
      // Stops the secondary layer while the old proxy is still installed; InstallProxy replays
      // only the primary request on the new one.
      actor->SetSecondarySequence(-1, 1.0f, 0.0f, false);
      // The new proxy takes the actor's own manager, the mount's manager and the current primary
      // sequence from the old proxy. Do not use the local proxy pointer after this call, since
      // InstallProxy replaces the proxy it came from.
      actor->InstallProxy(new GeActorProxyRideKfmImpl(proxy->GetOwnManager(), actor, m_manager,
                                                      proxy->GetPrimaryId(), m_mountScale));
    } else {
      // Dismounting matters only while the ride proxy is in place; a plain proxy over the actor's
      // own manager then takes over.
      if (!mounted) return;
      actor->InstallProxy(new GeActorProxyKfmImpl(proxy->GetOwnManager(), actor));
    }
    m_manager = nullptr;
    m_baseTexture = nullptr;
    m_glowTexture = nullptr;
  }
  // Removes one pending ride build. Which entry goes is unimportant, as only the queue's length is
  // read.
  if (!actor->RiderQueue().empty()) actor->RiderQueue().pop_front();
}
