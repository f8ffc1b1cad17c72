/*
 * Ties shadow generators to their lights, collects the geometry that casts their shadows and
 * switches them on and off. The scene graph reaches a generator through a table of hooks, which
 * the first constructed generator installs. Activation goes through the process-wide shadow
 * manager and fails without one. Owned shadow maps are reached only through the callbacks set on
 * the generator. Switching off normally gives those maps back and marks the casters' materials for
 * update, while changes elsewhere just set flags for later work.
 */
#include "scenegraph/core/effects/NiShadowGenerator.h"

#include "scenegraph/core/geometry/NiGeometry.h"
#include "scenegraph/core/object/NiCloningProcess.h"
#include "scenegraph/core/scene/NiNode.h"

NiImplementRTTI(NiShadowGenerator, NiObject);

namespace {

// A plain pointer that owns nothing, null until SetShadowManager is called; users have to test it.
NiShadowManager* g_shadowManager = nullptr;

void ReleaseEffect(NiShadowGenerator* generator) {
  // Unregistering or dropping the effect's reference may give up the last other reference, so this
  // one keeps the generator alive to the end. The effect is unset first, so a destructor running
  // afterwards no longer touches it.
  NiShadowGeneratorPtr hold(generator);
  generator->SetAssignedDynamicEffect(nullptr);
  if (NiShadowManager* manager = NiShadowManager::GetShadowManager()) manager->UnregisterShadowGenerator(generator);
  generator->ReleaseEffectReference();
}

void CloneForEffect(NiShadowGenerator* source, NiDynamicEffect* clone, NiCloningProcess& process) {
  NiShadowGenerator* copy = NiDynamicCast<NiShadowGenerator>(source->CreateClone(process));
  if (!copy) return;
  // SetActive does nothing without an effect, so the assignment has to come before it. The copied
  // flags may include ACTIVE, which is why a clone that is switched off asks for deactivation.
  copy->SetAssignedDynamicEffect(clone);
  if (!clone->GetSwitch()) copy->SetActive(false, false, false);
  if (NiShadowManager* manager = NiShadowManager::GetShadowManager()) {
    manager->RegisterShadowGenerator(copy);
  } else {
    // Nobody else holds the copy: the clone keeps it alive until it lets go.
    copy->TakeEffectReference();
    // ReleaseEffect gives back the reference taken above.
    clone->SetShadowGenerator(copy);
  }
}

void ProcessGeneratorClone(NiShadowGenerator* generator, NiCloningProcess& process) { generator->ProcessClone(process); }

bool RegisterGenerator(NiShadowGenerator* generator, NiNifStream& stream) {
  return generator->RegisterStreamables(stream);
}

void MarkForUpdate(NiShadowGenerator* generator) {
  generator->SetFlags(uint16_t(generator->GetFlags() | NiShadowGenerator::NEEDS_UPDATE));
  // A static generator is flagged for update, but its maps are not marked for a new render.
  if (!(generator->GetFlags() & NiShadowGenerator::STATIC)) generator->MarkShadowMapsDirty();
}

// Geometry below the node (children that are nodes searched in turn) is handed to f.
template <class F>
void ForEachGeometryBelow(const NiNode* node, F&& f) {
  if (!node) return;
  for (uint32_t i = 0; i < node->GetArrayCount(); ++i) {
    NiAVObject* child = node->GetAt(i);
    if (!child) continue;
    if (NiGeometry* geometry = NiDynamicCast<NiGeometry>(child)) {
      f(geometry);
    } else if (const NiNode* inner = NiDynamicCast<NiNode>(child)) {
      ForEachGeometryBelow(inner, f);
    }
  }
}

}  // namespace

// Plain function pointers let the scene graph call into generators without knowing the class.
void NiShadowGenerator::InstallHooks() {
  NiShadowGeneratorHooks hooks;
  hooks.releaseEffect = &ReleaseEffect;
  hooks.cloneForEffect = &CloneForEffect;
  hooks.processClone = &ProcessGeneratorClone;
  hooks.registerStreamables = &RegisterGenerator;
  hooks.markForUpdate = &MarkForUpdate;
  NiSetShadowGeneratorHooks(hooks);
}

NiShadowManager* NiShadowManager::GetShadowManager() { return g_shadowManager; }

void NiShadowManager::SetShadowManager(NiShadowManager* manager) { g_shadowManager = manager; }

bool NiShadowManager::SetActiveTechnique(uint16_t slot, NiShadowTechnique* technique) {
  if (slot >= ACTIVE_TECHNIQUE_SLOTS) return false;
  // A null technique is allowed and empties the slot.
  if (technique) technique->SetActiveTechniqueSlot(slot);
  m_aspActiveTechniques[slot] = technique;
  return true;
}

// Empty slots are skipped; if two slots share an id, the lower one wins.
NiShadowTechnique* NiShadowManager::FindActiveTechnique(uint16_t id) const {
  for (const NiShadowTechniquePtr& technique : m_aspActiveTechniques) {
    if (technique && technique->GetTechniqueID() == id) return technique;
  }
  return nullptr;
}

// A set releaseEffect stands for the whole table being installed. The effect is stored on this
// side only and is not told.
NiShadowGenerator::NiShadowGenerator(NiDynamicEffect* effect) : m_pkDynEffect(effect) {
  if (!NiGetShadowGeneratorHooks().releaseEffect) InstallHooks();
}

// The back pointer is cleared only if it still names this generator; an effect that has since been
// given another one keeps it.
NiShadowGenerator::~NiShadowGenerator() {
  if (m_pkDynEffect && m_pkDynEffect->GetShadowGenerator() == this) m_pkDynEffect->SetShadowGenerator(nullptr);
}

void NiShadowGenerator::SetCallbacks(OwnedMapCountCallback count, OwnedMapCallback map, CleanupCallback cleanup) {
  m_pfnOwnedMapCount = count;
  m_pfnOwnedMap = map;
  m_pfnCleanup = cleanup;
}

// Without a callback the count is 0, so the loops over owned maps do nothing.
uint32_t NiShadowGenerator::GetOwnedShadowMapCount() { return m_pfnOwnedMapCount ? m_pfnOwnedMapCount(this) : 0; }

NiShadowMap* NiShadowGenerator::GetOwnedShadowMap(uint32_t index) {
  return m_pfnOwnedMap ? m_pfnOwnedMap(this, index) : nullptr;
}

// The walk has no early exit and covers the whole subtree even after a match. A null node or null
// geometry gives false.
bool NiShadowGenerator::IsGeometryUnderNode(const NiNode* node, const NiGeometry* geometry) {
  bool found = false;
  ForEachGeometryBelow(node, [&](NiGeometry* g) { found = found || g == geometry; });
  return found;
}

bool NiShadowGenerator::IsUnaffectedCaster(const NiGeometry* geometry) const {
  for (NiTListIterator pos = m_kUnaffectedCasters.GetHeadPos(); pos; pos = m_kUnaffectedCasters.GetNextPos(pos)) {
    if (IsGeometryUnderNode(m_kUnaffectedCasters.Get(pos), geometry)) return true;
  }
  return false;
}

bool NiShadowGenerator::IsUnaffectedReceiver(const NiGeometry* geometry) const {
  for (NiTListIterator pos = m_kUnaffectedReceivers.GetHeadPos(); pos; pos = m_kUnaffectedReceivers.GetNextPos(pos)) {
    if (IsGeometryUnderNode(m_kUnaffectedReceivers.Get(pos), geometry)) return true;
  }
  return false;
}

namespace {

// Triangle geometry below the node; other children are searched when they carry the node flag.
void AddCasters(const NiNode* node, NiTPointerList<NiGeometry*>& casters) {
  if (!node) return;
  for (uint32_t i = 0; i < node->GetArrayCount(); ++i) {
    NiAVObject* child = node->GetAt(i);
    if (!child) continue;
    if (NiTriBasedGeom* geometry = NiDynamicCast<NiTriBasedGeom>(child)) {
      // Adding at the head leaves the list in reverse order of the walk.
      casters.AddHead(geometry);
    } else if (child->GetFlags() & NiAVObject::IS_NODE) {
      // A failed cast passes null, which the check at the top accepts.
      AddCasters(NiDynamicCast<NiNode>(child), casters);
    }
  }
}

void RemoveCasters(const NiTPointerList<NiNode*>& nodes, NiTPointerList<NiGeometry*>& casters) {
  for (NiTListIterator pos = nodes.GetHeadPos(); pos; pos = nodes.GetNextPos(pos)) {
    ForEachGeometryBelow(nodes.Get(pos), [&](NiGeometry* g) { casters.Remove(g); });
  }
}

}  // namespace

// The caller's list is emptied first, so without an effect it ends up empty. Removal follows
// adding, so geometry below both an affected and an unaffected node is taken out.
void NiShadowGenerator::BuildCasterList(NiTPointerList<NiGeometry*>& casters) const {
  casters.RemoveAll();
  if (!m_pkDynEffect) return;
  const NiTPointerList<NiNode*>& affected = m_pkDynEffect->GetAffectedNodes();
  for (NiTListIterator pos = affected.GetHeadPos(); pos; pos = affected.GetNextPos(pos)) AddCasters(affected.Get(pos), casters);
  RemoveCasters(m_pkDynEffect->GetUnaffectedNodes(), casters);
  RemoveCasters(m_kUnaffectedCasters, casters);
}

void NiShadowGenerator::MarkCasterMaterials() {
  NiTPointerList<NiGeometry*> casters;
  BuildCasterList(casters);
  for (NiTListIterator pos = casters.GetHeadPos(); pos; pos = casters.GetNextPos(pos)) {
    casters.Get(pos)->SetMaterialNeedsUpdate(true);
  }
}

// Sets the generator's own flag and one flag per texture: six for a cube map, one for a 2D map.
void NiShadowGenerator::MarkShadowMapsDirty() {
  m_usFlags |= DIRTY_SHADOWMAP;
  const uint32_t count = GetOwnedShadowMapCount();
  for (uint32_t i = 0; i < count; ++i) {
    NiShadowMap* map = GetOwnedShadowMap(i);
    if (!map) continue;
    for (uint32_t t = 0; t < map->GetTextureCount(); ++t) map->m_akTextures[t].flags |= NiShadowMap::TEXTURE_NEEDS_RENDER;
  }
}

// The maps are reached through the callbacks, so they are reset and returned before the cleanup
// callback runs. Each texture's field is cleared before the manager gets the map back.
void NiShadowGenerator::ReleaseShadowMaps() {
  m_usFlags |= NEEDS_UPDATE;
  if (!(m_usFlags & STATIC)) MarkShadowMapsDirty();
  const uint32_t count = GetOwnedShadowMapCount();
  NiShadowManager* manager = NiShadowManager::GetShadowManager();
  for (uint32_t i = 0; i < count; ++i) {
    NiShadowMap* map = GetOwnedShadowMap(i);
    if (!map) continue;
    for (uint32_t t = 0; t < map->GetTextureCount(); ++t) map->m_akTextures[t].field = 0;
    if (manager) manager->ReturnShadowMap(map);
  }
  if (m_pfnCleanup) m_pfnCleanup(this);
  MarkCasterMaterials();
}

bool NiShadowGenerator::SetActive(bool active, bool updateCasters, bool keepMaps) {
  if (!m_pkDynEffect) return false;
  bool result = true;
  if (GetActive() != active) {
    NiShadowManager* manager = NiShadowManager::GetShadowManager();
    // Switching on needs the effect to be on; switching off does not. Both need a manager that
    // agrees. With no manager, SetActive(true) on an inactive generator returns false and leaves
    // the flags alone.
    result = (m_pkDynEffect->GetSwitch() || !active) && manager && manager->ActivateShadowGenerator(this, active);
    if (result) {
      if (active) {
        m_usFlags |= ACTIVE;
      } else {
        m_usFlags = uint16_t(m_usFlags & ~ACTIVE);
        if (!keepMaps) ReleaseShadowMaps();
      }
      if (updateCasters) MarkCasterMaterials();
    }
  }
  // Runs even when nothing changed or the switch was refused, so the effect reflects the actual
  // state and not the requested one.
  if (m_pkDynEffect) m_pkDynEffect->SetShadowCasting(GetActive());
  return result;
}

// ---- cloning ------------------------------------------------------------------------------

NiObject* NiShadowGenerator::CreateClone(NiCloningProcess& process) {
  auto* clone = new NiShadowGenerator;
  CopyMembers(clone, process);
  return clone;
}

// The effect and the mark for its held reference are not copied; CloneForEffect sets them for the
// new generator. The lists receive the same node pointers in the same order, not cloned nodes, and
// the technique is shared.
void NiShadowGenerator::CopyMembers(NiShadowGenerator* dest, NiCloningProcess& process) {
  NiObject::CopyMembers(dest, process);
  dest->m_usFlags = m_usFlags;
  dest->m_pfnOwnedMapCount = m_pfnOwnedMapCount;
  dest->m_pfnOwnedMap = m_pfnOwnedMap;
  dest->m_pfnCleanup = m_pfnCleanup;
  for (NiTListIterator pos = m_kUnaffectedCasters.GetHeadPos(); pos; pos = m_kUnaffectedCasters.GetNextPos(pos)) {
    dest->m_kUnaffectedCasters.AddTail(m_kUnaffectedCasters.Get(pos));
  }
  for (NiTListIterator pos = m_kUnaffectedReceivers.GetHeadPos(); pos; pos = m_kUnaffectedReceivers.GetNextPos(pos)) {
    dest->m_kUnaffectedReceivers.AddTail(m_kUnaffectedReceivers.Get(pos));
  }
  dest->m_spTechnique = m_spTechnique;
}
