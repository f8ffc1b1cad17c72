/*
 * Changes the velocities of live particles through six kinds of force field, and loads, links,
 * saves, compares, clones and lists the settings of each. A step asks the field base for the
 * field's transform and the particle arrays, then loops over the live particles and writes nothing
 * in them but m_kVelocity. Apart from turbulence, which runs on its own timer, the steps scale the
 * change by the time since the particle's m_fLastUpdate, which they read but do not advance.
 * Settings arrive by LoadBinary, while the field object is known only after LinkObject, so a field
 * does nothing before that. Each SaveBinary writes values in the order its LoadBinary reads them,
 * and the two must change together.
 */
#include "scenegraph/particle/NiPSysFieldModifiers.h"

#include <algorithm>
#include <cmath>

#include "scenegraph/core/object/NiCloningProcess.h"
#include "scenegraph/core/object/NiViewerStrings.h"
#include "scenegraph/core/scene/NiAVObject.h"
#include "scenegraph/core/stream/NiNifStream.h"
#include "scenegraph/particle/NiPSysData.h"
#include "scenegraph/particle/NiPSysRandom.h"
#include "scenegraph/particle/NiPSysSourceObject.h"
#include "scenegraph/particle/NiParticleSystem.h"

NiImplementRTTI(NiPSysFieldModifier, NiPSysModifier);
NiImplementRTTI(NiPSysVortexFieldModifier, NiPSysFieldModifier);
NiImplementRTTI(NiPSysTurbulenceFieldModifier, NiPSysFieldModifier);
NiImplementRTTI(NiPSysRadialFieldModifier, NiPSysFieldModifier);
NiImplementRTTI(NiPSysGravityFieldModifier, NiPSysFieldModifier);
NiImplementRTTI(NiPSysDragFieldModifier, NiPSysFieldModifier);
NiImplementRTTI(NiPSysAirFieldModifier, NiPSysFieldModifier);
// The field base gets no create function: its constructors are protected and only the six concrete
// fields are made.
NiImplementCreate(NiPSysVortexFieldModifier)
NiImplementCreate(NiPSysTurbulenceFieldModifier)
NiImplementCreate(NiPSysRadialFieldModifier)
NiImplementCreate(NiPSysGravityFieldModifier)
NiImplementCreate(NiPSysDragFieldModifier)
NiImplementCreate(NiPSysAirFieldModifier)

namespace {

// Turns a spread of 0 to 1 into a cone half angle of 0 to 90 degrees.
constexpr float kFieldHalfPi = 1.5707964f;
// Below this the period is a constant instead of 1 / frequency, so 0 never divides. The two meet
// at the limit: 1 / 0.0001 is 10000.
constexpr float kFieldMinFrequency = 0.0001f;
constexpr float kFieldLongPeriod = 10000.0f;

// Infinities clamp to 0 or 1, but a NaN fails both comparisons and comes back unchanged, so the
// callers test for NaN first.
float FieldClampUnit(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }

// Right-handed: (1, 0, 0) with (0, 1, 0) gives (0, 0, 1). Swapping the arguments would reverse the
// vortex swirl.
GePoint3 FieldCross(const GePoint3& a, const GePoint3& b) {
  return GePoint3{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// An exact test without tolerance: a very short vector still counts as a direction.
bool FieldIsZero(const GePoint3& v) { return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f; }

}  // namespace

// ---- the field base ---------------------------------------------------------------------------

void NiPSysFieldModifier::SetMagnitude(float v) {
  // A NaN or infinity here would spread into every velocity the field touches, so the old value
  // stays instead.
  if (std::isfinite(v)) m_fMagnitude = v;
}
void NiPSysFieldModifier::SetAttenuation(float v) {
  if (std::isfinite(v)) m_fAttenuation = v;
}
void NiPSysFieldModifier::SetMaxDistance(float v) {
  // Leaves before either member is written, so the distance and its square stay a matching pair.
  if (!std::isfinite(v)) return;
  m_fMaxDistance = v;
  m_fMaxDistanceSqr = v * v;
}

// The outputs may be partly filled when this returns false, and the transform is written only on
// success, so callers must use them only after true.
bool NiPSysFieldModifier::BeginAnyStep(NiPSysData* data, GeTransform& field, uint32_t& live, GePoint3*& positions,
                                       NiPSysParticleInfo*& info) const {
  if (!data || !m_pkFieldObj) return false;
  live = data->GetActiveVertexCount();
  positions = data->GetVertices();
  info = data->GetParticleInfo();
  if (live == 0 || !positions || !info) return false;
  field = NiPSysSourceTransform(GetSystemPointer(), m_pkFieldObj);
  return true;
}

// The magnitude is tested first, so a field that is switched off skips the transform work and
// leaves the outputs untouched.
bool NiPSysFieldModifier::BeginStep(NiPSysData* data, GeTransform& field, uint32_t& live, GePoint3*& positions,
                                    NiPSysParticleInfo*& info) const {
  return m_fMagnitude != 0.0f && BeginAnyStep(data, field, live, positions, info);
}

void NiPSysFieldModifier::LoadBinary(NiNifStream& stream) {
  NiPSysModifier::LoadBinary(stream);
  // The link is only read in its place in the block here; LinkObject turns it into a pointer
  // later.
  stream.ReadLinkID();
  NiPSysReadFinite(stream, m_fMagnitude, 0.0f);
  NiPSysReadFinite(stream, m_fAttenuation, 0.0f);
  stream.ReadBool(m_bUseMaxDistance);
  // Read into a local and passed through the setter because the square is not in the stream and
  // has to be derived: 3 is stored with 9.
  float distance = 0.0f;
  NiPSysReadFinite(stream, distance, 0.0f);
  SetMaxDistance(distance);
}

void NiPSysFieldModifier::LinkObject(NiNifStream& stream) {
  NiPSysModifier::LinkObject(stream);
  // Links resolve in the order they were read, so the base class must take its own before this
  // one.
  m_pkFieldObj = NiDynamicCast<NiAVObject>(stream.ResolveNextLink());
}

void NiPSysFieldModifier::PostLinkObject(NiNifStream& stream) {
  NiPSysModifier::PostLinkObject(stream);
  // The field holds a plain pointer and does not own the object, so the pointer is replaced here
  // by the one NiPSysKeptByLoad returns.
  if (m_pkFieldObj) m_pkFieldObj = NiPSysKeptByLoad(stream, m_pkFieldObj);
}

bool NiPSysFieldModifier::RegisterStreamables(NiNifStream& stream) { return NiPSysModifier::RegisterStreamables(stream); }

void NiPSysFieldModifier::SaveBinary(NiNifStream& stream) {
  NiPSysModifier::SaveBinary(stream);
  stream.SaveLinkID(m_pkFieldObj);
  stream.WriteValue(m_fMagnitude);
  stream.WriteValue(m_fAttenuation);
  stream.WriteBool(m_bUseMaxDistance);
  stream.WriteValue(m_fMaxDistance);
}

// Field objects are compared through NiPSysSourcesEqual rather than by address. Floats must match
// exactly, and the square is left out since it follows from the distance.
bool NiPSysFieldModifier::IsEqual(NiObject* other) {
  if (!NiPSysModifier::IsEqual(other)) return false;
  auto* o = NiDynamicCast<NiPSysFieldModifier>(other);
  return o && NiPSysSourcesEqual(m_pkFieldObj, o->m_pkFieldObj) && m_fMagnitude == o->m_fMagnitude &&
         m_fAttenuation == o->m_fAttenuation && m_bUseMaxDistance == o->m_bUseMaxDistance &&
         m_fMaxDistance == o->m_fMaxDistance;
}

void NiPSysFieldModifier::CopyMembers(NiPSysFieldModifier* dest, NiCloningProcess& process) {
  NiPSysModifier::CopyMembers(dest, process);
  // The clone points at the original's field object for now; ProcessClone replaces the pointer
  // afterwards.
  dest->m_pkFieldObj = m_pkFieldObj;
  dest->m_fMagnitude = m_fMagnitude;
  dest->m_fAttenuation = m_fAttenuation;
  dest->m_bUseMaxDistance = m_bUseMaxDistance;
  dest->m_fMaxDistance = m_fMaxDistance;
  dest->m_fMaxDistanceSqr = m_fMaxDistanceSqr;
}

// Runs on the original: it looks up its own clone in the process and sets that clone's field
// object, leaving its own pointer alone.
void NiPSysFieldModifier::ProcessClone(NiCloningProcess& process) {
  NiPSysModifier::ProcessClone(process);
  if (auto* clone = NiDynamicCast<NiPSysFieldModifier>(process.GetClone(this)))
    clone->m_pkFieldObj = NiPSysClonedSource(process, m_pkFieldObj);
}

void NiPSysFieldModifier::GetViewerStrings(NiViewerTextArray* strings) {
  NiPSysModifier::GetViewerStrings(strings);
  if (!strings) return;
  strings->Add(NiGetViewerTitle("NiPSysFieldModifier"));
  strings->Add(NiPSysViewerObjectString("Field Object", m_pkFieldObj));
  strings->Add(NiGetViewerValueString("Magnitude", m_fMagnitude));
  strings->Add(NiGetViewerValueString("Attenuation", m_fAttenuation));
  strings->Add(NiGetViewerBoolString("Use Max Distance", m_bUseMaxDistance));
  strings->Add(NiGetViewerValueString("Max Distance", m_fMaxDistance));
}

// The create, clone, link and register parts every field shares.
#define NI_PSYS_FIELD_COMMON(classname)                                                                  \
  NiObject* classname::CreateClone(NiCloningProcess& process) {                                         \
    auto* clone = new classname;                                                                        \
    CopyMembers(clone, process);                                                                        \
    return clone;                                                                                       \
  }                                                                                                     \
  void classname::LinkObject(NiNifStream& stream) { NiPSysFieldModifier::LinkObject(stream); }         \
  bool classname::RegisterStreamables(NiNifStream& stream) {                                            \
    return NiPSysFieldModifier::RegisterStreamables(stream);                                            \
  }

// CopyMembers is called unqualified in the macro, so each class uses its own version, which calls
// the base's first. The concrete fields add no links, so linking just forwards to the field base.
NI_PSYS_FIELD_COMMON(NiPSysVortexFieldModifier)
NI_PSYS_FIELD_COMMON(NiPSysTurbulenceFieldModifier)
NI_PSYS_FIELD_COMMON(NiPSysRadialFieldModifier)
NI_PSYS_FIELD_COMMON(NiPSysGravityFieldModifier)
NI_PSYS_FIELD_COMMON(NiPSysDragFieldModifier)
NI_PSYS_FIELD_COMMON(NiPSysAirFieldModifier)
#undef NI_PSYS_FIELD_COMMON

// ---- vortex -----------------------------------------------------------------------------------

bool NiPSysVortexFieldModifier::Update(float time, NiPSysData* data) {
  GeTransform field;
  uint32_t live = 0;
  GePoint3* positions = nullptr;
  NiPSysParticleInfo* info = nullptr;
  // A direction of zero length gives no axis to swirl about, so the step ends before any particle
  // is touched.
  if (!BeginStep(data, field, live, positions, info) || FieldIsZero(m_kDirection)) return false;
  const GePoint3 axis = NiPSysUnit(field.rotation * m_kDirection);
  const GePoint3 p = field.translate;
  // Distance matters only with attenuation or a maximum distance. Otherwise even a particle at the
  // centre goes through, and ends with a zero tangent.
  const bool measured = m_fAttenuation != 0.0f || m_bUseMaxDistance;
  for (uint32_t i = 0; i < live; ++i) {
    const float dt = time - info[i].m_fLastUpdate;
    if (dt == 0.0f) continue;
    const GePoint3 v = positions[i] - p;
    const float d = std::sqrt(v.SqrLength());
    // A particle exactly at the centre is skipped because a positive attenuation would divide by
    // zero below and turn its velocity into NaN.
    if (measured && (d == 0.0f || (m_bUseMaxDistance && d > m_fMaxDistance))) continue;
    // Removes the part of the offset along the axis. With axis (0, 0, 1) and v = (3, 0, 5),
    // offAxis is (3, 0, 0) and the tangent becomes (0, 1, 0).
    const GePoint3 offAxis = v - axis * v.Dot(axis);
    // On the axis there is no sideways direction, so the tangent stays zero and the particle gets
    // no push.
    const GePoint3 tangent = FieldIsZero(offAxis) ? offAxis : NiPSysUnit(FieldCross(axis, offAxis));
    float g = dt * m_fMagnitude;
    // Divides by distance to the power of the attenuation. With dt 0.5, magnitude 8 and
    // attenuation 1, a distance of 2 gives 4 / 2 = 2, while 0.5 gives 8: nearer than 1 unit the
    // swirl grows stronger.
    if (m_fAttenuation != 0.0f) g /= std::pow(d, m_fAttenuation);
    info[i].m_kVelocity += tangent * g;
  }
  return true;
}

void NiPSysVortexFieldModifier::LoadBinary(NiNifStream& stream) {
  NiPSysFieldModifier::LoadBinary(stream);
  NiPSysReadFinite(stream, m_kDirection, GePoint3{0.0f, 0.0f, 0.0f});
}
void NiPSysVortexFieldModifier::SaveBinary(NiNifStream& stream) {
  NiPSysFieldModifier::SaveBinary(stream);
  NiPSysWritePoint(stream, m_kDirection);
}
bool NiPSysVortexFieldModifier::IsEqual(NiObject* other) {
  if (!NiPSysFieldModifier::IsEqual(other)) return false;
  auto* o = NiDynamicCast<NiPSysVortexFieldModifier>(other);
  return o && m_kDirection == o->m_kDirection;
}
void NiPSysVortexFieldModifier::CopyMembers(NiPSysVortexFieldModifier* dest, NiCloningProcess& process) {
  NiPSysFieldModifier::CopyMembers(dest, process);
  dest->m_kDirection = m_kDirection;
}
void NiPSysVortexFieldModifier::GetViewerStrings(NiViewerTextArray* strings) {
  NiPSysFieldModifier::GetViewerStrings(strings);
  if (!strings) return;
  strings->Add(NiGetViewerTitle("NiPSysVortexFieldModifier"));
  strings->Add(NiPSysViewerPointString("Direction", m_kDirection));
}

// ---- turbulence -------------------------------------------------------------------------------

void NiPSysTurbulenceFieldModifier::SetFrequency(float frequency) {
  // A value that is not finite changes neither the frequency nor the period.
  if (!std::isfinite(frequency)) return;
  m_fFrequency = frequency;
  // A frequency of 4 gives a jolt every 0.25 s. Zero and negative values fall under the limit and
  // get the long period.
  m_fPeriod = frequency < kFieldMinFrequency ? kFieldLongPeriod : 1.0f / frequency;
}

bool NiPSysTurbulenceFieldModifier::Update(float time, NiPSysData* data) {
  // After a jolt at 2.0 with period 0.25, times from 2.0 up to 2.25 do nothing and 2.25 jolts
  // again. A time before 2.0, as after a rewind, jolts at once. The very low starting value lets
  // the first step through.
  if (m_fLastUpdateTime <= time && time < m_fLastUpdateTime + m_fPeriod) return false;
  // Stored before the checks below, so a step that finds no live particles still starts a new
  // period.
  m_fLastUpdateTime = time;
  GeTransform field;
  uint32_t live = 0;
  GePoint3* positions = nullptr;
  NiPSysParticleInfo* info = nullptr;
  if (!BeginStep(data, field, live, positions, info)) return false;
  const GePoint3 p = field.translate;
  for (uint32_t i = 0; i < live; ++i) {
    const float squared = (positions[i] - p).SqrLength();
    float strength = m_fMagnitude;
    if (m_fAttenuation != 0.0f) {
      const float d = std::sqrt(squared);
      // The root is already taken on this path, so the plain distance is compared; the path
      // without attenuation uses the square and needs no root.
      if (m_bUseMaxDistance && d > m_fMaxDistance) continue;
      // The added 1 gives full magnitude at the centre without a division by zero. Magnitude 6,
      // attenuation 0.5 and distance 4 give 6 / 3 = 2.
      strength = m_fMagnitude / (d * m_fAttenuation + 1.0f);
    } else if (BeyondSqr(squared)) {
      continue;
    }
    // One draw for each axis, made only for particles within reach, so a skipped particle uses up
    // no random numbers.
    const float x = NiPSysSymmetricRandom();
    const float y = NiPSysSymmetricRandom();
    const float z = NiPSysSymmetricRandom();
    // Not scaled by elapsed time: a jolt has the same strength however long the step was, and a
    // long step gives one jolt, not several.
    info[i].m_kVelocity += GePoint3{x, y, z} * strength;
  }
  return true;
}

void NiPSysTurbulenceFieldModifier::LoadBinary(NiNifStream& stream) {
  NiPSysFieldModifier::LoadBinary(stream);
  float frequency = 0.0f;
  NiPSysReadFinite(stream, frequency, 0.0f);
  // Goes through the setter because only the frequency is in the stream and the period must be
  // derived from it.
  SetFrequency(frequency);
}
void NiPSysTurbulenceFieldModifier::SaveBinary(NiNifStream& stream) {
  NiPSysFieldModifier::SaveBinary(stream);
  stream.WriteValue(m_fFrequency);
}
bool NiPSysTurbulenceFieldModifier::IsEqual(NiObject* other) {
  if (!NiPSysFieldModifier::IsEqual(other)) return false;
  auto* o = NiDynamicCast<NiPSysTurbulenceFieldModifier>(other);
  return o && m_fFrequency == o->m_fFrequency;
}
void NiPSysTurbulenceFieldModifier::CopyMembers(NiPSysTurbulenceFieldModifier* dest, NiCloningProcess& process) {
  NiPSysFieldModifier::CopyMembers(dest, process);
  dest->m_fFrequency = m_fFrequency;
  // The last jolt time is not copied, so a clone keeps its starting value and is free to jolt on
  // its first step.
  dest->m_fPeriod = m_fPeriod;
}
void NiPSysTurbulenceFieldModifier::GetViewerStrings(NiViewerTextArray* strings) {
  NiPSysFieldModifier::GetViewerStrings(strings);
  if (!strings) return;
  strings->Add(NiGetViewerTitle("NiPSysTurbulenceFieldModifier"));
  strings->Add(NiGetViewerValueString("Frequency", m_fFrequency));
}

// ---- radial -----------------------------------------------------------------------------------

bool NiPSysRadialFieldModifier::Update(float time, NiPSysData* data) {
  GeTransform field;
  uint32_t live = 0;
  GePoint3* positions = nullptr;
  NiPSysParticleInfo* info = nullptr;
  if (!BeginStep(data, field, live, positions, info)) return false;
  const GePoint3 p = field.translate;
  // A radial type of 0 makes the divisor below max(1, 0) = 1, so attenuation has no effect and the
  // distance work can be skipped.
  const bool simple = !m_bUseMaxDistance && (m_fAttenuation == 0.0f || m_fRadialType == 0.0f);
  for (uint32_t i = 0; i < live; ++i) {
    const float dt = time - info[i].m_fLastUpdate;
    if (dt == 0.0f) continue;
    const GePoint3 o = positions[i] - p;
    if (simple) {
      // The offset is not normalised, so the push grows with distance: magnitude 2, dt 0.1 and
      // offset (5, 0, 0) add (1, 0, 0). A negative magnitude pulls toward the centre.
      info[i].m_kVelocity += o * (m_fMagnitude * dt);
      continue;
    }
    const float s = o.SqrLength();
    if (BeyondSqr(s)) continue;
    if (m_fAttenuation == 0.0f || s == 0.0f) {
      info[i].m_kVelocity += o * (dt * m_fMagnitude);
    } else {
      // The squared distance to half the attenuation equals the distance to the full attenuation,
      // which saves a root. With s = 16, attenuation 1 and type 0.5 the divisor is 4 * 0.5 = 2.
      // The floor of 1 keeps the field from growing stronger near the centre.
      const float weaker = std::max(1.0f, std::pow(s, m_fAttenuation * 0.5f) * m_fRadialType);
      info[i].m_kVelocity += o * (dt * m_fMagnitude / weaker);
    }
  }
  return true;
}

void NiPSysRadialFieldModifier::LoadBinary(NiNifStream& stream) {
  NiPSysFieldModifier::LoadBinary(stream);
  NiPSysReadFinite(stream, m_fRadialType, 0.0f);
}
void NiPSysRadialFieldModifier::SaveBinary(NiNifStream& stream) {
  NiPSysFieldModifier::SaveBinary(stream);
  stream.WriteValue(m_fRadialType);
}
// The radial type takes no part in the comparison, nor in the clone.
bool NiPSysRadialFieldModifier::IsEqual(NiObject* other) {
  return NiPSysFieldModifier::IsEqual(other) && NiDynamicCast<NiPSysRadialFieldModifier>(other);
}
void NiPSysRadialFieldModifier::CopyMembers(NiPSysRadialFieldModifier* dest, NiCloningProcess& process) {
  NiPSysFieldModifier::CopyMembers(dest, process);
}
void NiPSysRadialFieldModifier::GetViewerStrings(NiViewerTextArray* strings) {
  NiPSysFieldModifier::GetViewerStrings(strings);
  if (!strings) return;
  strings->Add(NiGetViewerTitle("NiPSysRadialFieldModifier"));
  strings->Add(NiGetViewerValueString("RadialType", m_fRadialType));
}

// ---- gravity field ----------------------------------------------------------------------------

void NiPSysGravityFieldModifier::SetDirection(const GePoint3& d) {
  m_kDirection = d;
  // Both forms are kept: the raw direction is what is saved and compared, the unit one is used
  // when distance matters. Setting one without the other would make the two paths of Update
  // disagree.
  m_kUnitDirection = NiPSysUnit(d);
}

bool NiPSysGravityFieldModifier::Update(float time, NiPSysData* data) {
  GeTransform field;
  uint32_t live = 0;
  GePoint3* positions = nullptr;
  NiPSysParticleInfo* info = nullptr;
  if (!BeginStep(data, field, live, positions, info)) return false;
  // Without distance effects the acceleration is the same for every particle, so it is computed
  // once before the loop.
  if (!m_bUseMaxDistance && m_fAttenuation == 0.0f) {
    const GePoint3 g = NiPSysUnit(field.rotation * m_kDirection) * m_fMagnitude;
    for (uint32_t i = 0; i < live; ++i) {
      const float dt = time - info[i].m_fLastUpdate;
      if (dt != 0.0f) info[i].m_kVelocity += g * dt;
    }
    return true;
  }
  // A rotation keeps length, so the stored unit direction needs no second normalising.
  const GePoint3 u = field.rotation * m_kUnitDirection;
  const GePoint3 p = field.translate;
  for (uint32_t i = 0; i < live; ++i) {
    const float dt = time - info[i].m_fLastUpdate;
    if (dt == 0.0f) continue;
    const float s = (positions[i] - p).SqrLength();
    if (BeyondSqr(s)) continue;
    if (m_fAttenuation == 0.0f || s == 0.0f) {
      info[i].m_kVelocity += u * (dt * m_fMagnitude);
    } else {
      // Position changes only the strength, not the direction. With s = 9 and attenuation 2 the
      // divisor is 9; within 1 unit of the centre it stays 1.
      info[i].m_kVelocity += u * (dt * m_fMagnitude / std::max(1.0f, std::pow(s, m_fAttenuation * 0.5f)));
    }
  }
  return true;
}

void NiPSysGravityFieldModifier::LoadBinary(NiNifStream& stream) {
  NiPSysFieldModifier::LoadBinary(stream);
  GePoint3 direction{};
  NiPSysReadFinite(stream, direction, GePoint3{0.0f, -1.0f, 0.0f});
  // The setter also refreshes the unit direction, which is not in the stream.
  SetDirection(direction);
}
void NiPSysGravityFieldModifier::SaveBinary(NiNifStream& stream) {
  NiPSysFieldModifier::SaveBinary(stream);
  NiPSysWritePoint(stream, m_kDirection);
}
bool NiPSysGravityFieldModifier::IsEqual(NiObject* other) {
  if (!NiPSysFieldModifier::IsEqual(other)) return false;
  auto* o = NiDynamicCast<NiPSysGravityFieldModifier>(other);
  return o && m_kDirection == o->m_kDirection;
}
void NiPSysGravityFieldModifier::CopyMembers(NiPSysGravityFieldModifier* dest, NiCloningProcess& process) {
  NiPSysFieldModifier::CopyMembers(dest, process);
  dest->m_kDirection = m_kDirection;
  dest->m_kUnitDirection = m_kUnitDirection;
}
void NiPSysGravityFieldModifier::GetViewerStrings(NiViewerTextArray* strings) {
  NiPSysFieldModifier::GetViewerStrings(strings);
  if (!strings) return;
  strings->Add(NiGetViewerTitle("NiPSysGravityFieldModifier"));
  strings->Add(NiPSysViewerPointString("Direction", m_kDirection));
}

// ---- drag field -------------------------------------------------------------------------------

bool NiPSysDragFieldModifier::Update(float time, NiPSysData* data) {
  GeTransform field;
  uint32_t live = 0;
  GePoint3* positions = nullptr;
  NiPSysParticleInfo* info = nullptr;
  if (!BeginStep(data, field, live, positions, info)) return false;
  const GePoint3 p = field.translate;
  if (!m_bUseDirection && m_fAttenuation == 0.0f) {
    for (uint32_t i = 0; i < live; ++i) {
      const float m = (time - info[i].m_fLastUpdate) * m_fMagnitude;
      // Skipping m = 0 here only spares the distance test, since such a particle would keep its
      // velocity anyway.
      if (m_bUseMaxDistance && (m == 0.0f || BeyondSqr((positions[i] - p).SqrLength()))) continue;
      // m is the share of velocity lost in this step: 0.25 leaves 75 percent. From 1 upward the
      // factor would reach zero or reverse the motion, so the particle is stopped instead.
      if (m < 1.0f) {
        info[i].m_kVelocity *= (1.0f - m);
      } else {
        info[i].m_kVelocity = GePoint3{0.0f, 0.0f, 0.0f};
      }
    }
    return true;
  }
  // A direction of no length weighs every particle fully.
  const GePoint3 w = m_bUseDirection ? NiPSysUnit(field.rotation * m_kDirection) : GePoint3{0.0f, 0.0f, 0.0f};
  const bool weighted = !FieldIsZero(w);
  for (uint32_t i = 0; i < live; ++i) {
    const float dt = time - info[i].m_fLastUpdate;
    if (dt == 0.0f) continue;
    const float d = std::sqrt((positions[i] - p).SqrLength());
    if (m_bUseMaxDistance && d > m_fMaxDistance) continue;
    GePoint3& v = info[i].m_kVelocity;
    // The cosine between the motion and the drag direction: 1 along it, 0.5 at 60 degrees, 0
    // across it. Against it the value is negative, so m is negative too and the particle gains
    // speed.
    const float f = weighted ? NiPSysUnit(v).Dot(w) : 1.0f;
    // With dt 0.1, magnitude 4, f = 1, attenuation 0.5 and distance 2 this is 0.4 / 2 = 0.2, a
    // loss of 20 percent.
    const float m = dt * m_fMagnitude * f / (m_fAttenuation * d + 1.0f);
    if (m < 1.0f) {
      v += v * -m;
    } else {
      v = GePoint3{0.0f, 0.0f, 0.0f};
    }
  }
  return true;
}

void NiPSysDragFieldModifier::LoadBinary(NiNifStream& stream) {
  NiPSysFieldModifier::LoadBinary(stream);
  stream.ReadBool(m_bUseDirection);
  // Read whether or not the flag is set, because the block always holds the direction.
  NiPSysReadFinite(stream, m_kDirection, GePoint3{0.0f, 0.0f, 0.0f});
}
void NiPSysDragFieldModifier::SaveBinary(NiNifStream& stream) {
  NiPSysFieldModifier::SaveBinary(stream);
  stream.WriteBool(m_bUseDirection);
  NiPSysWritePoint(stream, m_kDirection);
}
bool NiPSysDragFieldModifier::IsEqual(NiObject* other) {
  if (!NiPSysFieldModifier::IsEqual(other)) return false;
  auto* o = NiDynamicCast<NiPSysDragFieldModifier>(other);
  return o && m_bUseDirection == o->m_bUseDirection && m_kDirection == o->m_kDirection;
}
void NiPSysDragFieldModifier::CopyMembers(NiPSysDragFieldModifier* dest, NiCloningProcess& process) {
  NiPSysFieldModifier::CopyMembers(dest, process);
  dest->m_bUseDirection = m_bUseDirection;
  dest->m_kDirection = m_kDirection;
}
void NiPSysDragFieldModifier::GetViewerStrings(NiViewerTextArray* strings) {
  NiPSysFieldModifier::GetViewerStrings(strings);
  if (!strings) return;
  strings->Add(NiGetViewerTitle("NiPSysDragFieldModifier"));
  strings->Add(NiGetViewerBoolString("Use Direction", m_bUseDirection));
  strings->Add(NiPSysViewerPointString("Direction", m_kDirection));
}

// ---- air field --------------------------------------------------------------------------------

void NiPSysAirFieldModifier::SetDirection(const GePoint3& d) {
  m_kDirection = d;
  m_kUnitDirection = NiPSysUnit(d);
  // Only the unit direction gets the fallback. The raw one stays zero, so it is saved as given and
  // yields the same fallback after loading.
  if (FieldIsZero(m_kUnitDirection)) m_kUnitDirection = GePoint3{1.0f, 0.0f, 0.0f};
}
void NiPSysAirFieldModifier::SetAirFriction(float v) {
  // Unlike the base setters, this accepts infinities and clamps them; only NaN leaves the old
  // value.
  if (!std::isnan(v)) m_fAirFriction = FieldClampUnit(v);
}
void NiPSysAirFieldModifier::SetInheritVelocity(float v) {
  if (!std::isnan(v)) m_fInheritVelocity = FieldClampUnit(v);
}
void NiPSysAirFieldModifier::SetSpread(float v) {
  if (!std::isnan(v)) m_fSpread = FieldClampUnit(v);
}

bool NiPSysAirFieldModifier::Update(float time, NiPSysData* data) {
  GeTransform field;
  uint32_t live = 0;
  GePoint3* positions = nullptr;
  NiPSysParticleInfo* info = nullptr;
  // In the simple case one wind serves all particles, with no inherited motion, cone or fading to
  // work out.
  const bool simple = m_fAttenuation == 0.0f && m_fInheritVelocity == 0.0f && !m_bEnableSpread;
  // Magnitude 0 ends the step only here; otherwise the field object's motion may still make a
  // wind, which is why BeginAnyStep is used below.
  if (simple && m_fMagnitude == 0.0f) return false;
  if (!BeginAnyStep(data, field, live, positions, info)) return false;
  const GePoint3 p = field.translate;
  // Without inherited rotation the direction is used as it stands, however the field object is
  // turned.
  const GePoint3 direction = m_bInheritRotation ? field.rotation * m_kUnitDirection : m_kUnitDirection;
  if (simple) {
    // Recorded even though this path does not use it, so that if velocity inheritance is switched
    // on later, the motion is measured from the latest step.
    m_kLastFieldPosition = p;
    m_fLastUpdateTime = time;
    const GePoint3 wind = direction * m_fMagnitude;
    for (uint32_t i = 0; i < live; ++i) {
      const float dt = time - info[i].m_fLastUpdate;
      if (dt == 0.0f || BeyondSqr((positions[i] - p).SqrLength())) continue;
      // Pushes only while the velocity along the wind is below the wind's own speed. For wind (10,
      // 0, 0), a particle at (4, 0, 0) gives -60 and is pushed, while one at (12, 0, 0) gives 20
      // and is left alone.
      if (wind.Dot(info[i].m_kVelocity - wind) < 0.0f) info[i].m_kVelocity += wind * (m_fAirFriction * dt);
    }
    return true;
  }
  GePoint3 inherited{0.0f, 0.0f, 0.0f};
  // Needs an earlier sample and a different time, or the division below would have no valid span.
  // A move of (2, 0, 0) in 0.5 s with inheritance 0.5 adds (2, 0, 0), half of the object's
  // velocity.
  if (m_kLastFieldPosition.x != NONE_YET && m_fLastUpdateTime != NONE_YET && m_fLastUpdateTime != time)
    inherited = (p - m_kLastFieldPosition) * (m_fInheritVelocity / (time - m_fLastUpdateTime));
  // Must follow the inherited motion, which needs the old values, and precede the return below, so
  // that a windless step still updates them.
  m_fLastUpdateTime = time;
  m_kLastFieldPosition = p;
  const GePoint3 wind = direction * m_fMagnitude + inherited;
  const float speed = std::sqrt(wind.SqrLength());
  // Written as a negation so that a NaN speed leaves too; a speed of 0 would divide by zero in the
  // next line.
  if (!(speed > 0.0f)) return true;
  const GePoint3 unitWind = wind / speed;
  // A spread of 0.5 gives cos 45 degrees, about 0.707. A spread of 1 gives about 0, which takes in
  // the whole half space ahead of the wind.
  const float cone = m_bEnableSpread ? std::cos(m_fSpread * kFieldHalfPi) : 0.0f;
  for (uint32_t i = 0; i < live; ++i) {
    float dt = time - info[i].m_fLastUpdate;
    if (dt == 0.0f) continue;
    const GePoint3 o = positions[i] - p;
    const float s = o.SqrLength();
    // Also keeps the base of the power below from turning negative, since a distance beyond a
    // positive maximum never gets there.
    if (BeyondSqr(s)) continue;
    GePoint3 local = wind;
    if (m_bEnableSpread) {
      const GePoint3 u = NiPSysUnit(o);
      // A smaller cosine means a wider angle, so these particles lie outside the cone.
      if (cone > u.Dot(unitWind)) continue;
      // Inside the cone the wind fans out, blowing from the field's centre toward the particle at
      // the same speed.
      local = u * speed;
    }
    if (!(local.Dot(info[i].m_kVelocity - local) < 0.0f)) continue;
    // A max distance of 0 holds only particles at the centre: they get the whole push.
    if (m_bUseMaxDistance && m_fAttenuation != 0.0f && m_fMaxDistance != 0.0f)
      dt *= std::pow(1.0f - std::sqrt(s) / m_fMaxDistance, m_fAttenuation);
    // dt may have been reduced for distance by now: at 5 units of a maximum of 10 with attenuation
    // 2, it is multiplied by 0.5 squared, 0.25.
    info[i].m_kVelocity += local * (m_fAirFriction * dt);
  }
  return true;
}

void NiPSysAirFieldModifier::LoadBinary(NiNifStream& stream) {
  NiPSysFieldModifier::LoadBinary(stream);
  GePoint3 direction{};
  NiPSysReadFinite(stream, direction, GePoint3{-1.0f, 0.0f, 0.0f});
  SetDirection(direction);
  NiPSysReadFinite(stream, m_fAirFriction, 0.0f);
  NiPSysReadFinite(stream, m_fInheritVelocity, 0.0f);
  stream.ReadBool(m_bInheritRotation);
  stream.ReadBool(m_bComponentOnly);
  stream.ReadBool(m_bEnableSpread);
  NiPSysReadFinite(stream, m_fSpread, 0.0f);
}
void NiPSysAirFieldModifier::SaveBinary(NiNifStream& stream) {
  NiPSysFieldModifier::SaveBinary(stream);
  NiPSysWritePoint(stream, m_kDirection);
  stream.WriteValue(m_fAirFriction);
  stream.WriteValue(m_fInheritVelocity);
  stream.WriteBool(m_bInheritRotation);
  stream.WriteBool(m_bComponentOnly);
  stream.WriteBool(m_bEnableSpread);
  stream.WriteValue(m_fSpread);
}
// The field base and the direction only.
bool NiPSysAirFieldModifier::IsEqual(NiObject* other) {
  if (!NiPSysFieldModifier::IsEqual(other)) return false;
  auto* o = NiDynamicCast<NiPSysAirFieldModifier>(other);
  return o && m_kDirection == o->m_kDirection;
}
void NiPSysAirFieldModifier::CopyMembers(NiPSysAirFieldModifier* dest, NiCloningProcess& process) {
  NiPSysFieldModifier::CopyMembers(dest, process);
  // The setter derives the clone's unit direction, fallback included. The last field position and
  // time are not copied, so a clone inherits no motion on its first step.
  dest->SetDirection(m_kDirection);
  dest->m_fAirFriction = m_fAirFriction;
  dest->m_fInheritVelocity = m_fInheritVelocity;
  dest->m_bInheritRotation = m_bInheritRotation;
  dest->m_bComponentOnly = m_bComponentOnly;
  dest->m_bEnableSpread = m_bEnableSpread;
  dest->m_fSpread = m_fSpread;
}
void NiPSysAirFieldModifier::GetViewerStrings(NiViewerTextArray* strings) {
  NiPSysFieldModifier::GetViewerStrings(strings);
  if (!strings) return;
  strings->Add(NiGetViewerTitle("NiPSysAirFieldModifier"));
  strings->Add(NiPSysViewerPointString("Direction", m_kDirection));
  // Shown beside the raw direction because the two differ in length, and wholly when the fallback
  // is in use.
  strings->Add(NiPSysViewerPointString("Unit Direction", m_kUnitDirection));
  strings->Add(NiGetViewerValueString("AirFriction", m_fAirFriction));
  strings->Add(NiGetViewerValueString("Inherit Velocity", m_fInheritVelocity));
  strings->Add(NiGetViewerBoolString("Inherit Rotation", m_bInheritRotation));
  strings->Add(NiGetViewerBoolString("Component Only", m_bComponentOnly));
  strings->Add(NiGetViewerBoolString("Enable Spread", m_bEnableSpread));
  strings->Add(NiGetViewerValueString("Spread", m_fSpread));
}
