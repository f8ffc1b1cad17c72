/*
 * Runs a particle system as scene-graph geometry by passing its data through a list of modifiers
 * kept in ascending order value. A step first settles the particles added since the last one,
 * restarts the system if time went back or a reset was asked for, then runs the active modifiers
 * in list order and stores the time. The scene-graph passes refresh the world data before the base
 * class pass, because the simulation reads it. The world transform is kept twice: as computed, and
 * as drawn. Loading, linking, saving and cloning keep the modifier order intact.
 */
#include "scenegraph/particle/NiParticleSystem.h"

#include <cmath>

#include "scenegraph/core/object/NiCloningProcess.h"
#include "scenegraph/core/object/NiViewerStrings.h"
#include "scenegraph/core/stream/NiNifStream.h"
#include "scenegraph/particle/GeDistanceLOD.h"
#include "scenegraph/particle/NiPSysModifierCtlr.h"

NiImplementRTTI(NiParticleSystem, NiParticles);
NiImplementCreate(NiParticleSystem)

NiParticleSystem::NiParticleSystem(NiPSysData* data, bool worldSpace) : m_bWorldSpace(worldSpace) {
  if (data) SetModelData(data);
}

NiParticleSystem::~NiParticleSystem() {
  // Modifiers are held by counted pointers and may outlive the system, so they are told to drop it
  // before the list goes.
  for (const NiPSysModifierPtr& modifier : m_kModifierList) modifier->ForgetSystem(this);
}

// Null when there is no data or the data is of another class; callers test for this before they
// touch particles.
NiPSysData* NiParticleSystem::GetPSysData() const { return NiDynamicCast<NiPSysData>(m_spModelData.Get()); }

// ---- modifiers --------------------------------------------------------------------------------

void NiParticleSystem::AddModifier(NiPSysModifier* modifier) {
  if (!modifier) return;
  // Stops at the first modifier of a higher order. With orders 1, 3, 3, 5 in the list, a new 3
  // goes in at index 3, behind its equals.
  auto at = m_kModifierList.begin();
  while (at != m_kModifierList.end() && modifier->GetOrder() >= (*at)->GetOrder()) ++at;
  m_kModifierList.insert(at, NiPSysModifierPtr(modifier));
  modifier->SetSystemPointer(this);
}

NiPSysModifier* NiParticleSystem::GetModifierByName(const NiInternedString& name) const {
  for (const NiPSysModifierPtr& modifier : m_kModifierList) {
    if (modifier->GetName() == name) return modifier;
  }
  return nullptr;
}

void NiParticleSystem::InitializeNewParticle(uint16_t particle) {
  NiPSysData* data = GetPSysData();
  if (!data) return;
  for (const NiPSysModifierPtr& modifier : m_kModifierList) modifier->Initialize(data, particle);
}

// ---- the step ---------------------------------------------------------------------------------

void NiParticleSystem::UpdateSystem(float time) { DoUpdateSystem(time); }

void NiParticleSystem::DoUpdateSystem(float time) {
  NiPSysData* data = GetPSysData();
  if (!data || !std::isfinite(time)) return;
  data->ResolveAddedParticles();
  // Time that ran backwards (or a last time that does not compare) empties the system first.
  if (m_bResetSystem || !(m_fLastTime <= time)) {
    // The reset sets the last time back to NEVER_UPDATED, which the test below replaces with the
    // current time. With a last time of 5 and a time of 3, the particles go and the modifiers then
    // step from 3 to 3.
    ResetParticleSystem();
    m_bResetSystem = false;
  }
  // The first step after construction or a reset simulates an empty interval.
  if (m_fLastTime == NEVER_UPDATED) m_fLastTime = time;
  // By index: a modifier may add one during its step (the list never shrinks).
  for (size_t i = 0; i < m_kModifierList.size(); ++i) {
    NiPSysModifier* modifier = m_kModifierList[i];
    if (modifier->GetActive()) modifier->Update(time, data);
  }
  data->MarkAsChanged(0x0001 | 0x0002 | 0x0004);
  // Stored after the loop, so that during Update GetLastTime still gives the start of the
  // interval.
  m_fLastTime = time;
}

void NiParticleSystem::ResetParticleSystem() {
  if (NiPSysData* data = GetPSysData()) {
    data->SetActiveVertexCount(0);
    data->SetNumAddedParticles(0);
    data->SetAddedParticlesBase(0);
  }
  m_fLastTime = NEVER_UPDATED;
  for (const NiPSysModifierPtr& modifier : m_kModifierList) modifier->HandleReset();
  // The count bounds the walk, so a controller chain that loops back on itself still ends.
  uint32_t walked = 0;
  for (NiTimeController* controller = GetControllers(); controller && walked < NiTimeController::MAX_LOADED_CHAIN;
       controller = controller->GetNext(), ++walked) {
    if (auto* modifierController = NiDynamicCast<NiPSysModifierCtlr>(controller)) modifierController->OnSystemReset();
  }
}

// ---- scene-graph passes -----------------------------------------------------------------------

bool NiParticleSystem::ComputeSelectiveUpdateFlags(bool& selectiveUpdate, bool forceTransforms, bool& rigid) {
  const bool propertyControllers = NiParticles::ComputeSelectiveUpdateFlags(selectiveUpdate, forceTransforms, rigid);
  // The particles move even when the node stands still, so the system asks for the selective
  // passes whatever the base class found, and is never treated as rigid.
  m_uFlags = uint16_t((m_uFlags | SELECTIVE_UPDATE | SELECTIVE_UPDATE_TRANSFORMS | SELECTIVE_UPDATE_PROPERTY_CONTROLLERS) &
                      ~SELECTIVE_UPDATE_RIGID);
  selectiveUpdate = true;
  rigid = false;
  return propertyControllers;
}

void NiParticleSystem::UpdateDownwardPass(float time, bool updateControllers) {
  // The update controller reads the world data and the distance level of this frame.
  UpdateWorldData();
  NiParticles::UpdateDownwardPass(time, updateControllers);
}

void NiParticleSystem::UpdateSelectedDownwardPass(float time) {
  // World data comes before the base pass here too, but is recomputed only when the transforms
  // were selected.
  if (m_uFlags & SELECTIVE_UPDATE_TRANSFORMS) UpdateWorldData();
  NiParticles::UpdateSelectedDownwardPass(time);
}

void NiParticleSystem::UpdateRigidDownwardPass(float time) {
  if (m_uFlags & SELECTIVE_UPDATE_TRANSFORMS) UpdateWorldData();
  NiParticles::UpdateRigidDownwardPass(time);
}

void NiParticleSystem::UpdateWorldData() {
  NiParticles::UpdateWorldData();
  // Must be copied before the drawn transform loses its rotation and translation below; the bound
  // and the distance level still need the full one.
  m_kUnmodifiedWorld = m_kWorld;
  if (m_bWorldSpace) {
    // Particles in world coordinates are drawn where they are, at the node's scale.
    m_kWorld.rotation.MakeIdentity();
    m_kWorld.translate = GePoint3{0.0f, 0.0f, 0.0f};
  }
  // Measured from the computed position, since in world space the drawn translation is the origin.
  // Without a GeDistanceLOD instance the level stays as it was.
  if (const GeDistanceLOD* lod = GeDistanceLOD::Instance()) m_iLODLevel = lod->LevelFor(m_kUnmodifiedWorld.translate);
}

void NiParticleSystem::UpdateWorldBound() {
  NiParticles::UpdateWorldBound();
  // Outside world space the bound from the base class stands.
  if (!m_bWorldSpace || !m_spModelData) return;
  const NiBoundSphere& bound = m_spModelData->GetBound();
  if (m_bDynamicBounds) {
    // The bound modifier keeps the data's bound in world coordinates.
    const float s = m_kWorld.scale;
    // At scale 2, a centre of (1, 0, 3) with radius 4 becomes (2, 0, 6) with radius 8.
    m_kWorldBound.SetCenterAndRadius(GePoint3{bound.m_kCenter.x * s, bound.m_kCenter.y * s, bound.m_kCenter.z * s},
                                     bound.m_fRadius * s);
  } else {
    // This bound still needs the node's placement, which m_kWorld no longer holds in world space.
    m_kWorldBound.Transform(bound, m_kUnmodifiedWorld);
  }
}

// ---- streaming --------------------------------------------------------------------------------

void NiParticleSystem::LoadBinary(NiNifStream& stream) {
  NiParticles::LoadBinary(stream);
  stream.ReadBool(m_bWorldSpace);
  stream.ReadLinkCount();
}

void NiParticleSystem::LinkObject(NiNifStream& stream) {
  NiParticles::LinkObject(stream);
  // Link counts and links come back in the order LoadBinary met them, so the base class must take
  // its own first.
  const uint32_t count = stream.NextLinkCount();
  for (uint32_t i = 0; i < count; ++i) {
    // A link of another class, or to a modifier another system holds already, is dropped.
    auto* modifier = NiDynamicCast<NiPSysModifier>(stream.ResolveNextLink());
    if (modifier && stream.ClaimSingleLink(modifier)) AddModifier(modifier);
  }
}

bool NiParticleSystem::RegisterStreamables(NiNifStream& stream) {
  if (!NiParticles::RegisterStreamables(stream)) return false;
  for (const NiPSysModifierPtr& modifier : m_kModifierList) modifier->RegisterStreamables(stream);
  return true;
}

void NiParticleSystem::SaveBinary(NiNifStream& stream) {
  NiParticles::SaveBinary(stream);
  stream.WriteBool(m_bWorldSpace);
  // The count and links follow the flag, as LoadBinary reads them.
  stream.WriteValue(uint32_t(m_kModifierList.size()));
  for (const NiPSysModifierPtr& modifier : m_kModifierList) stream.SaveLinkID(modifier);
}

bool NiParticleSystem::IsEqual(NiObject* other) {
  if (!NiParticles::IsEqual(other)) return false;
  auto* o = static_cast<NiParticleSystem*>(other);
  if (m_bWorldSpace != o->m_bWorldSpace || m_bDynamicBounds != o->m_bDynamicBounds) return false;
  for (const NiPSysModifierPtr& modifier : m_kModifierList) {
    NiPSysModifier* same = o->GetModifierByName(modifier->GetName());
    if (!same || !modifier->IsEqual(same)) return false;
  }
  return true;
}

// ---- cloning and debug texts -----------------------------------------------------------------

NiObject* NiParticleSystem::CreateClone(NiCloningProcess& process) {
  auto* clone = new NiParticleSystem;
  CopyMembers(clone, process);
  return clone;
}

void NiParticleSystem::CopyMembers(NiParticleSystem* dest, NiCloningProcess& process) {
  NiParticles::CopyMembers(dest, process);
  dest->m_bWorldSpace = m_bWorldSpace;
  // The clone goes on from the same moment, so its next step covers the same interval as the
  // source's would.
  dest->m_fLastTime = m_fLastTime;
  dest->m_bDynamicBounds = m_bDynamicBounds;
  for (const NiPSysModifierPtr& modifier : m_kModifierList) {
    if (auto* clone = NiDynamicCast<NiPSysModifier>(modifier->CreateClone(process))) {
      // Appended without a search: the source list is already in order, so copying it front to
      // back keeps the order, ties included.
      dest->m_kModifierList.push_back(NiPSysModifierPtr(clone));
    }
  }
  // Each system has particles of its own.
  if (m_spModelData) {
    // Data already cloned in this process is reused, so that no second copy is made.
    if (NiObject* data = process.GetClone(m_spModelData)) {
      dest->SetModelData(NiDynamicCast<NiGeometryData>(data));
    } else if (auto* clone = NiDynamicCast<NiGeometryData>(m_spModelData->CreateClone(process))) {
      dest->SetModelData(clone);
    }
  }
}

void NiParticleSystem::ProcessClone(NiCloningProcess& process) {
  NiParticles::ProcessClone(process);
  // Second stage of cloning, passed on to the modifiers and the data that CopyMembers cloned in
  // the first.
  for (const NiPSysModifierPtr& modifier : m_kModifierList) modifier->ProcessClone(process);
  if (m_spModelData) m_spModelData->ProcessClone(process);
}

void NiParticleSystem::GetViewerStrings(NiViewerTextArray* strings) {
  NiParticles::GetViewerStrings(strings);
  if (!strings) return;
  strings->Add(NiGetViewerTitle("NiParticleSystem"));
  strings->Add(NiGetViewerBoolString("World Space", m_bWorldSpace));
  for (const NiPSysModifierPtr& modifier : m_kModifierList) modifier->GetViewerStrings(strings);
}
