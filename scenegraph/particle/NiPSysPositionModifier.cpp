/*
 * Moves a particle system's live particles along their velocities. Update does the real work and
 * the remaining methods lean on NiPSysModifier, since the class adds no fields. The time stamp
 * left on each particle is also what NiPSysAgeDeathModifier ages from, so within a step ageing has
 * to run before this modifier.
 */
#include "scenegraph/particle/NiPSysPositionModifier.h"

#include "scenegraph/core/object/NiViewerStrings.h"
#include "scenegraph/particle/NiPSysData.h"

NiImplementRTTI(NiPSysPositionModifier, NiPSysModifier);
NiImplementCreate(NiPSysPositionModifier)

bool NiPSysPositionModifier::Update(float time, NiPSysData* data) {
  if (!data) return false;
  // Comes before the arrays and the live count are fetched, so that particles added earlier in the
  // step move in this pass too.
  data->ResolveAddedParticles();
  GePoint3* positions = data->GetVertices();
  NiPSysParticleInfo* info = data->GetParticleInfo();
  if (!positions || !info) return false;
  const uint32_t live = data->GetActiveVertexCount();
  for (uint32_t i = 0; i < live; ++i) {
    // Measured per particle, so one born mid-step moves only for its share: time 2.0, last update
    // 1.9 and velocity x 10 add 1.0 to x.
    const float dt = time - info[i].m_fLastUpdate;
    const GePoint3& v = info[i].m_kVelocity;
    positions[i] = GePoint3{positions[i].x + v.x * dt, positions[i].y + v.y * dt, positions[i].z + v.z * dt};
    info[i].m_fLastUpdate = time;
  }
  return true;
}

void NiPSysPositionModifier::LoadBinary(NiNifStream& stream) { NiPSysModifier::LoadBinary(stream); }
void NiPSysPositionModifier::LinkObject(NiNifStream& stream) { NiPSysModifier::LinkObject(stream); }
bool NiPSysPositionModifier::RegisterStreamables(NiNifStream& stream) {
  return NiPSysModifier::RegisterStreamables(stream);
}
void NiPSysPositionModifier::SaveBinary(NiNifStream& stream) { NiPSysModifier::SaveBinary(stream); }
bool NiPSysPositionModifier::IsEqual(NiObject* other) { return NiPSysModifier::IsEqual(other); }

NiObject* NiPSysPositionModifier::CreateClone(NiCloningProcess& process) {
  auto* clone = new NiPSysPositionModifier;
  CopyMembers(clone, process);
  return clone;
}

void NiPSysPositionModifier::CopyMembers(NiPSysPositionModifier* dest, NiCloningProcess& process) {
  NiPSysModifier::CopyMembers(dest, process);
}

void NiPSysPositionModifier::GetViewerStrings(NiViewerTextArray* strings) {
  NiPSysModifier::GetViewerStrings(strings);
  if (strings) strings->Add(NiGetViewerTitle("NiPSysPositionModifier"));
}
