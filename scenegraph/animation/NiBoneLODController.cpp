/*
 * Keeps one level of detail in force over a set of bones and skinned geometries, by setting their
 * update and culling flags and swapping skin instances. SetLOD does the switching, and Update
 * feeds it from the process-wide level. PostLinkObject and ProcessClone also go through it,
 * resetting the level to -1 first, because SetLOD ignores a level already in force. Loading takes
 * two passes: LoadBinary sizes the lists and reads the link IDs, then LinkObject fills the slots
 * in the same order.
 */
#include "scenegraph/animation/NiBoneLODController.h"

#include "scenegraph/animation/NiInterpolatorSupport.h"
#include "scenegraph/core/geometry/NiGeometry.h"
#include "scenegraph/core/object/NiCloningProcess.h"
#include "scenegraph/core/object/NiViewerStrings.h"
#include "scenegraph/core/scene/NiNode.h"
#include "scenegraph/core/skin/NiSkinInstance.h"

NiImplementRTTI(NiBoneLODController, NiTimeController);
NiImplementCreate(NiBoneLODController)

namespace {

int32_t g_boneLODLevel = -1;

void SetFlag(NiAVObject* object, uint16_t bit, bool on) {
  if (!object) return;
  const uint16_t flags = object->GetFlags();
  // The operands are promoted to int, hence the cast back to 16 bits. With flags 0x5 and bit 0x4,
  // off gives 0x1 and on leaves 0x5.
  object->SetFlags(uint16_t(on ? (flags | bit) : (flags & ~bit)));
}

// Two nulls match and a single null does not. Objects are compared through IsEqual, not by
// address, so lists that point at different but equal objects still match.
template <class T>
bool SameObjects(T* a, T* b) {
  return (!a && !b) || (a && b && a->IsEqual(b));
}

// The clone made by this process, else the object itself.
template <class T>
T* CloneOrSelf(NiCloningProcess& process, T* object) {
  if (!object) return nullptr;
  // An object that was not cloned, or whose clone is not a T, keeps its original in the new list.
  T* clone = NiDynamicCast<T>(process.GetClone(object));
  return clone ? clone : object;
}

}  // namespace

NiBoneLODController::~NiBoneLODController() = default;

int32_t NiBoneLODController::GetBoneLODLevel() { return g_boneLODLevel; }
// No upper bound is applied here because LOD counts differ between controllers; Update clamps for
// its own count.
void NiBoneLODController::SetBoneLODLevel(int32_t level) { g_boneLODLevel = level < -1 ? -1 : level; }

void NiBoneLODController::SetBoneList(uint32_t level, BoneList bones) {
  // Levels skipped by the growth get null entries. The sum is done in size_t because the highest
  // uint32_t level plus 1 would wrap to 0. m_uiNumLODs is not touched.
  if (m_kBoneLists.size() <= level) m_kBoneLists.resize(size_t(level) + 1);
  m_kBoneLists[level] = std::make_unique<BoneList>(std::move(bones));
}

// Geometries named here belong in the geometry list too: SetLOD hides just the ones in that list,
// so another would stay visible after its level is left.
void NiBoneLODController::SetSkinList(uint32_t level, SkinList skins) {
  if (m_kSkinLists.size() <= level) m_kSkinLists.resize(size_t(level) + 1);
  m_kSkinLists[level] = std::make_unique<SkinList>(std::move(skins));
}

bool NiBoneLODController::SetLOD(int32_t level) {
  if (m_uiNumLODs == 0 || level == m_iLOD) return false;
  if (level != -1 && (level < 0 || uint32_t(level) >= m_uiNumLODs)) return false;
  // Bones of the chosen level and the finer levels after it update; those before do not.
  for (size_t i = 0; i < m_kBoneLists.size(); ++i) {
    const BoneList* bones = m_kBoneLists[i].get();
    if (!bones) continue;
    // With three lists and level 1, lists 1 and 2 are used and list 0 is not. A bone found in
    // several lists keeps the flag set by the last of them. Level -1 turns them all off.
    const bool used = level != -1 && i >= size_t(level);
    for (NiNode* bone : *bones) SetFlag(bone, NiAVObject::SELECTIVE_UPDATE, used);
  }
  // Everything is hidden before the chosen pairs are shown, so a geometry shared by several levels
  // ends up visible.
  for (NiGeometry* geometry : m_kGeometries) {
    SetFlag(geometry, NiAVObject::APP_CULLED, true);
    SetFlag(geometry, NiAVObject::SELECTIVE_UPDATE, false);
  }
  // A level below the LOD count may still have no skin list; its geometries then all stay hidden.
  if (level != -1 && size_t(level) < m_kSkinLists.size() && m_kSkinLists[size_t(level)]) {
    for (const SkinPair& pair : *m_kSkinLists[size_t(level)]) {
      if (!pair.m_pkGeometry) continue;
      SetFlag(pair.m_pkGeometry, NiAVObject::APP_CULLED, false);
      SetFlag(pair.m_pkGeometry, NiAVObject::SELECTIVE_UPDATE, true);
      pair.m_pkGeometry->SetSkinInstance(pair.m_spSkinInstance);
    }
  }
  m_iLOD = level;
  return true;
}

void NiBoneLODController::Update(float) {
  int32_t level = g_boneLODLevel;
  if (level == -1 || level == m_iLOD) return;
  // A process-wide level of 5 on a controller with 3 LODs becomes 2. The level is compared again
  // below, since the clamped value may be the one in force. With no LODs nothing is clamped and
  // SetLOD refuses the level.
  if (m_uiNumLODs > 0 && uint32_t(level) >= m_uiNumLODs) level = int32_t(m_uiNumLODs - 1);
  if (level != m_iLOD) SetLOD(level);
}

bool NiBoneLODController::HasValidTarget() const { return NiDynamicCast<NiNode>(m_pkTarget) != nullptr; }

void NiBoneLODController::PostLinkObject(NiNifStream& stream) {
  NiTimeController::PostLinkObject(stream);
  // If 1 was stored, SetLOD(1) would return at once with no flag set, so the level is put back to
  // -1 first. A stored level out of range is refused and the controller stays at -1.
  const int32_t stored = m_iLOD;
  m_iLOD = -1;
  SetLOD(stored);
}

// ---- streaming ----

void NiBoneLODController::LoadBinary(NiNifStream& stream) {
  NiTimeController::LoadBinary(stream);
  stream.ReadValue(m_iLOD);
  stream.ReadValue(m_uiNumLODs);
  m_kBoneLists.clear();
  m_kSkinLists.clear();
  m_kGeometries.clear();
  // Every count is checked against the bytes left before anything is made for it.
  uint32_t lists = 0;
  // Each list takes at least 4 bytes, its own count.
  if (!stream.ReadValue(lists) || !stream.CheckAvailable(lists, 4)) return;
  for (uint32_t i = 0; i < lists; ++i) {
    uint32_t n = 0;
    if (!stream.ReadValue(n) || !stream.CheckAvailable(n, 4)) return;
    // The null slots are made now for LinkObject to fill. The returns above come before any slot
    // is made, so slots and link IDs read stay in step when loading stops early.
    m_kBoneLists.push_back(std::make_unique<BoneList>(n, nullptr));
    for (uint32_t k = 0; k < n; ++k) stream.ReadLinkID();
  }
  if (!stream.ReadValue(lists) || !stream.CheckAvailable(lists, 4)) return;
  for (uint32_t i = 0; i < lists; ++i) {
    uint32_t n = 0;
    // A pair takes 8 bytes: the link IDs of its geometry and of its skin instance.
    if (!stream.ReadValue(n) || !stream.CheckAvailable(n, 8)) return;
    m_kSkinLists.push_back(std::make_unique<SkinList>(n));
    for (uint32_t k = 0; k < 2 * n; ++k) stream.ReadLinkID();
  }
  uint32_t n = 0;
  if (!stream.ReadValue(n) || !stream.CheckAvailable(n, 4)) return;
  m_kGeometries.assign(n, nullptr);
  for (uint32_t k = 0; k < n; ++k) stream.ReadLinkID();
}

void NiBoneLODController::LinkObject(NiNifStream& stream) {
  NiTimeController::LinkObject(stream);
  // The resolve calls take no index, so this order must match the reads in LoadBinary. The lists
  // can be dereferenced untested because LoadBinary makes one for each entry, even when its count
  // is 0.
  for (auto& bones : m_kBoneLists) {
    for (NiNode*& bone : *bones) bone = NiResolveLinkedObject<NiNode>(stream);
  }
  for (auto& skins : m_kSkinLists) {
    for (SkinPair& pair : *skins) {
      pair.m_pkGeometry = NiResolveLinkedObject<NiGeometry>(stream);
      pair.m_spSkinInstance = NiResolveLinkedObject<NiSkinInstance>(stream);
    }
  }
  for (NiGeometry*& geometry : m_kGeometries) geometry = NiResolveLinkedObject<NiGeometry>(stream);
}

bool NiBoneLODController::RegisterStreamables(NiNifStream& stream) {
  if (!NiTimeController::RegisterStreamables(stream)) return false;
  for (const auto& skins : m_kSkinLists) {
    if (!skins) continue;
    for (const SkinPair& pair : *skins) {
      if (pair.m_spSkinInstance) pair.m_spSkinInstance->RegisterStreamables(stream);
    }
  }
  return true;
}

void NiBoneLODController::SaveBinary(NiNifStream& stream) {
  NiTimeController::SaveBinary(stream);
  stream.WriteValue(m_iLOD);
  stream.WriteValue(m_uiNumLODs);
  stream.WriteValue(uint32_t(m_kBoneLists.size()));
  for (const auto& bones : m_kBoneLists) {
    // A null list still writes a count of 0, which keeps later lists at their level's index. It
    // loads back as an empty list, not as null.
    stream.WriteValue(uint32_t(bones ? bones->size() : 0));
    if (bones) {
      for (NiNode* bone : *bones) stream.SaveLinkID(bone);
    }
  }
  stream.WriteValue(uint32_t(m_kSkinLists.size()));
  for (const auto& skins : m_kSkinLists) {
    stream.WriteValue(uint32_t(skins ? skins->size() : 0));
    if (!skins) continue;
    for (const SkinPair& pair : *skins) {
      stream.SaveLinkID(pair.m_pkGeometry);
      stream.SaveLinkID(pair.m_spSkinInstance);
    }
  }
  stream.WriteValue(uint32_t(m_kGeometries.size()));
  for (NiGeometry* geometry : m_kGeometries) stream.SaveLinkID(geometry);
}

bool NiBoneLODController::IsEqual(NiObject* other) {
  if (!NiTimeController::IsEqual(other) || other->GetClassInfo() != GetClassInfo()) return false;
  const auto* o = static_cast<NiBoneLODController*>(other);
  // Equal sizes are settled first, so the loops below can index both controllers with one counter.
  if (m_iLOD != o->m_iLOD || m_uiNumLODs != o->m_uiNumLODs || m_kBoneLists.size() != o->m_kBoneLists.size() ||
      m_kSkinLists.size() != o->m_kSkinLists.size() || m_kGeometries.size() != o->m_kGeometries.size()) {
    return false;
  }
  for (size_t i = 0; i < m_kBoneLists.size(); ++i) {
    const BoneList* a = m_kBoneLists[i].get();
    const BoneList* b = o->m_kBoneLists[i].get();
    if (!a || !b) {
      if (a || b) return false;
      continue;
    }
    if (a->size() != b->size()) return false;
    for (size_t k = 0; k < a->size(); ++k) {
      if (!SameObjects<NiObject>((*a)[k], (*b)[k])) return false;
    }
  }
  for (size_t i = 0; i < m_kSkinLists.size(); ++i) {
    const SkinList* a = m_kSkinLists[i].get();
    const SkinList* b = o->m_kSkinLists[i].get();
    if (!a || !b) {
      if (a || b) return false;
      continue;
    }
    if (a->size() != b->size()) return false;
    for (size_t k = 0; k < a->size(); ++k) {
      if (!SameObjects<NiObject>((*a)[k].m_pkGeometry, (*b)[k].m_pkGeometry) ||
          !SameObjects<NiObject>((*a)[k].m_spSkinInstance, (*b)[k].m_spSkinInstance)) {
        return false;
      }
    }
  }
  for (size_t k = 0; k < m_kGeometries.size(); ++k) {
    if (!SameObjects<NiObject>(m_kGeometries[k], o->m_kGeometries[k])) return false;
  }
  return true;
}

void NiBoneLODController::GetViewerStrings(NiViewerTextArray* strings) {
  if (!strings) return;
  strings->Add(NiGetViewerTitle("NiBoneLODController"));
  strings->Add(NiGetViewerIntString("m_iLOD", m_iLOD));
  strings->Add(NiGetViewerUIntString("m_uiNumLODs", m_uiNumLODs));
}

// ---- cloning ----

NiObject* NiBoneLODController::CreateClone(NiCloningProcess& process) {
  auto* clone = new NiBoneLODController;
  CopyMembers(clone, process);
  return clone;
}

void NiBoneLODController::CopyMembers(NiBoneLODController* dest, NiCloningProcess& process) {
  NiTimeController::CopyMembers(dest, process);
  // The lists follow in ProcessClone, once the scene's clones exist.
  dest->m_iLOD = m_iLOD;
  dest->m_uiNumLODs = m_uiNumLODs;
}

void NiBoneLODController::ProcessClone(NiCloningProcess& process) {
  NiTimeController::ProcessClone(process);
  auto* clone = NiDynamicCast<NiBoneLODController>(process.GetClone(this));
  if (!clone || clone == this) return;
  clone->m_kBoneLists.clear();
  for (const auto& bones : m_kBoneLists) {
    if (!bones) {
      // The null entry holds the place, since a list's index is its level.
      clone->m_kBoneLists.emplace_back();
      continue;
    }
    auto copy = std::make_unique<BoneList>();
    for (NiNode* bone : *bones) copy->push_back(CloneOrSelf(process, bone));
    clone->m_kBoneLists.push_back(std::move(copy));
  }
  clone->m_kSkinLists.clear();
  for (const auto& skins : m_kSkinLists) {
    if (!skins) {
      clone->m_kSkinLists.emplace_back();
      continue;
    }
    auto copy = std::make_unique<SkinList>();
    for (const SkinPair& pair : *skins) {
      SkinPair cloned;
      cloned.m_pkGeometry = CloneOrSelf(process, pair.m_pkGeometry);
      if (NiSkinInstance* skin = pair.m_spSkinInstance) {
        // A skin instance without a clone so far is cloned here and its second pass run at once.
        // Unlike bones and geometries, it does not fall back to the original.
        NiObject* skinClone = process.GetClone(skin);
        if (!skinClone) {
          skinClone = skin->CreateClone(process);
          skin->ProcessClone(process);
        }
        cloned.m_spSkinInstance = NiDynamicCast<NiSkinInstance>(skinClone);
      }
      copy->push_back(std::move(cloned));
    }
    clone->m_kSkinLists.push_back(std::move(copy));
  }
  clone->m_kGeometries.clear();
  for (NiGeometry* geometry : m_kGeometries) clone->m_kGeometries.push_back(CloneOrSelf(process, geometry));
  // As after loading, the reset makes SetLOD do its work on the clone's objects instead of
  // returning early.
  const int32_t level = clone->m_iLOD;
  clone->m_iLOD = -1;
  clone->SetLOD(level);
}
