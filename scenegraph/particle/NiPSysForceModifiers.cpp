/*
 * Changes the velocities of live particles by gravity, drag or an outward push, with a scene
 * object giving the place and direction of the force. Each Update gathers the particle arrays
 * through ForceLive, takes a centre and an axis from the object's transform, and scales its change
 * by the time since that particle's m_fLastUpdate. Positions and m_fLastUpdate are only read here,
 * so a particle whose clock was advanced first would get a step of zero. Loading runs LoadBinary,
 * LinkObject, then PostLinkObject; cloning runs CreateClone, then ProcessClone, which replaces the
 * copied object pointer.
 */
#include "scenegraph/particle/NiPSysForceModifiers.h"

#include <cmath>

#include "scenegraph/core/object/NiCloningProcess.h"
#include "scenegraph/core/object/NiViewerStrings.h"
#include "scenegraph/core/scene/NiAVObject.h"
#include "scenegraph/core/stream/NiNifStream.h"
#include "scenegraph/particle/NiPSysData.h"
#include "scenegraph/particle/NiPSysRandom.h"
#include "scenegraph/particle/NiPSysSourceObject.h"
#include "scenegraph/particle/NiParticleSystem.h"

NiImplementRTTI(NiPSysGravityModifier, NiPSysModifier);
NiImplementRTTI(NiPSysDragModifier, NiPSysModifier);
NiImplementRTTI(NiPSysBombModifier, NiPSysModifier);
NiImplementCreate(NiPSysGravityModifier)
NiImplementCreate(NiPSysDragModifier)
NiImplementCreate(NiPSysBombModifier)

namespace {

constexpr float kGravityStrengthScale = 1.6f;
constexpr float kGravityTurbulenceScale = 500.0f;
// A thirtieth of a second, as the drag counts its steps.
constexpr float kDragFrame = 0.0333333f;

// Three symmetric draws, in the order x, y, z.
GePoint3 ForceRandomVector() {
  // Separate statements fix which draw goes to which component; reordering them would change the
  // result for the same random sequence.
  const float x = NiPSysSymmetricRandom();
  const float y = NiPSysSymmetricRandom();
  const float z = NiPSysSymmetricRandom();
  return GePoint3{x, y, z};
}

// The live particles and their records, or false when there are none.
bool ForceLive(NiPSysData* data, uint32_t& live, GePoint3*& positions, NiPSysParticleInfo*& info) {
  // Null data leaves the output arguments untouched, so the callers set them to zero and null
  // beforehand.
  if (!data) return false;
  live = data->GetActiveVertexCount();
  positions = data->GetVertices();
  info = data->GetParticleInfo();
  return live != 0 && positions && info;
}

// Takes the raw integer because a loaded file or SetForceType can hold a value outside the enum.
const char* ForceTypeName(int32_t type) {
  switch (type) {
    case NiPSysGravityModifier::FORCE_PLANAR: return "FORCE_PLANAR";
    case NiPSysGravityModifier::FORCE_SPHERICAL: return "FORCE_SPHERICAL";
    default: return "Unknown";
  }
}

const char* BombDecayName(uint32_t type) {
  static const char* const kNames[] = {"NONE", "LINEAR", "EXPONENTIAL"};
  // The type is unsigned, so this one comparison bounds the index at both ends.
  return type < 3 ? kNames[type] : "Unknown";
}

const char* BombSymmetryName(uint32_t type) {
  static const char* const kNames[] = {"SPHERICAL", "CYLINDRICAL", "PLANAR"};
  return type < 3 ? kNames[type] : "Unknown";
}

}  // namespace

// ---- gravity ----------------------------------------------------------------------------------

void NiPSysGravityModifier::SetStrength(float v) {
  // NaN and the infinities are dropped and the earlier strength stays, since one such value would
  // spread into the velocity of each particle it acts on.
  if (std::isfinite(v)) m_fStrength = v;
}

// Adds acceleration times elapsed time to each live particle. False means there was nothing to act
// on: no data, no live particles or no gravity object.
bool NiPSysGravityModifier::Update(float time, NiPSysData* data) {
  uint32_t live = 0;
  GePoint3* positions = nullptr;
  NiPSysParticleInfo* info = nullptr;
  if (!ForceLive(data, live, positions, info) || !m_pkGravityObj) return false;
  // The object's translation becomes the attracting point, or a point on the plane for
  // FORCE_PLANAR; its rotation turns the stored axis. Both are worked out once per call, as they
  // are the same for all particles.
  const GeTransform t = NiPSysSourceTransform(GetSystemPointer(), m_pkGravityObj);
  const GePoint3 p = t.translate;
  const GePoint3 axis = NiPSysUnit(t.rotation * m_kGravityAxis);
  const float s = m_fStrength * kGravityStrengthScale;
  // Factor on each random component: a turbulence of 0.1 with a scale of 1 gives 1 * 0.1 * 500 =
  // 50.
  const float q = m_fScale * m_fTurbulence * kGravityTurbulenceScale;
  // The two flags select the cheapest loop that gives the right result. Random numbers are drawn
  // only when turbulent, three per particle, so switching turbulence on also changes how many
  // draws are used up.
  const bool turbulent = m_fTurbulence != 0.0f;
  const bool decays = m_fDecay != 0.0f;
  if (m_eForceType == FORCE_PLANAR) {
    // Without decay a planar pull is the same everywhere, so positions are not read and the
    // acceleration is computed once.
    if (!decays && !turbulent) {
      const GePoint3 a = axis * s;
      for (uint32_t i = 0; i < live; ++i) info[i].m_kVelocity += a * (time - info[i].m_fLastUpdate);
    } else if (!decays) {
      const GePoint3 a = axis * s;
      for (uint32_t i = 0; i < live; ++i) {
        const GePoint3 r = ForceRandomVector();
        info[i].m_kVelocity += (a + q * r) * (time - info[i].m_fLastUpdate);
      }
    } else {
      for (uint32_t i = 0; i < live; ++i) {
        const float dt = time - info[i].m_fLastUpdate;
        // Signed distance from the particle to the plane through p. Only its size counts below, so
        // both sides of the plane weaken alike and are pulled in the same direction.
        const float h = (p - positions[i]).Dot(axis);
        // At a distance of 2 with a decay of 0.5 the factor is exp(-1), about 0.37; on the plane
        // itself it is 1.
        const float f = std::exp(-std::fabs(h) * m_fDecay);
        if (turbulent) {
          const GePoint3 r = ForceRandomVector();
          // The decay factor weakens the pull only; the turbulence keeps its full size at any
          // distance.
          info[i].m_kVelocity += (q * r + axis * (s * f)) * dt;
        } else {
          info[i].m_kVelocity += axis * (dt * s * f);
        }
      }
    }
  } else if (m_eForceType == FORCE_SPHERICAL) {
    for (uint32_t i = 0; i < live; ++i) {
      const float dt = time - info[i].m_fLastUpdate;
      const GePoint3 towards = p - positions[i];
      const float length = std::sqrt(towards.SqrLength());
      // A particle exactly at the centre has no direction, so it gets a zero vector instead of a
      // division by zero. Turbulence can still move it.
      const GePoint3 u = length > 0.0f ? towards / length : GePoint3{0.0f, 0.0f, 0.0f};
      if (!decays && !turbulent) {
        info[i].m_kVelocity += u * s * dt;
      } else if (!decays) {
        const GePoint3 r = ForceRandomVector();
        info[i].m_kVelocity += (u * s + q * r) * dt;
      } else {
        // Here decay works on the straight distance to the centre, not on the distance to a plane.
        const float f = std::exp(-length * m_fDecay);
        if (turbulent) {
          const GePoint3 r = ForceRandomVector();
          info[i].m_kVelocity += (q * r + u * (s * f)) * dt;
        } else {
          info[i].m_kVelocity += u * (s * f * dt);
        }
      }
    }
  }
  // A force type that matches neither branch changes no velocity but still returns true.
  return true;
}

// The reads must keep the order of the writes in SaveBinary, because the fields carry no names or
// tags here.
void NiPSysGravityModifier::LoadBinary(NiNifStream& stream) {
  NiPSysModifier::LoadBinary(stream);
  // Only the link is taken here; the pointer itself is set in LinkObject, which must resolve
  // exactly one link for this one read.
  stream.ReadLinkID();
  NiPSysReadFinite(stream, m_kGravityAxis, GePoint3{1.0f, 0.0f, 0.0f});
  NiPSysReadFinite(stream, m_fDecay, 0.0f);
  NiPSysReadFinite(stream, m_fStrength, 1.0f);
  uint32_t type = 0;
  stream.ReadValue(type);
  // The value is kept even if it is no known force type, so saving writes back the same number.
  m_eForceType = int32_t(type);
  NiPSysReadFinite(stream, m_fTurbulence, 0.0f);
  NiPSysReadFinite(stream, m_fScale, 1.0f);
}

// The base class goes first so that links are resolved in the order in which they were read.
void NiPSysGravityModifier::LinkObject(NiNifStream& stream) {
  NiPSysModifier::LinkObject(stream);
  // An object that is not a NiAVObject gives null, and Update then does nothing.
  m_pkGravityObj = NiDynamicCast<NiAVObject>(stream.ResolveNextLink());
}

void NiPSysGravityModifier::PostLinkObject(NiNifStream& stream) {
  NiPSysModifier::PostLinkObject(stream);
  // The member is a plain pointer and keeps nothing alive, so it takes over whatever
  // NiPSysKeptByLoad returns for the object.
  if (m_pkGravityObj) m_pkGravityObj = NiPSysKeptByLoad(stream, m_pkGravityObj);
}

bool NiPSysGravityModifier::RegisterStreamables(NiNifStream& stream) {
  return NiPSysModifier::RegisterStreamables(stream);
}

// Writes the base part, then the fields in the order LoadBinary expects; a new field has to be
// added at the same place in both.
void NiPSysGravityModifier::SaveBinary(NiNifStream& stream) {
  NiPSysModifier::SaveBinary(stream);
  stream.SaveLinkID(m_pkGravityObj);
  NiPSysWritePoint(stream, m_kGravityAxis);
  stream.WriteValue(m_fDecay);
  stream.WriteValue(m_fStrength);
  stream.WriteValue(uint32_t(m_eForceType));
  stream.WriteValue(m_fTurbulence);
  stream.WriteValue(m_fScale);
}

// Floats are compared exactly, so a NaN in a setting makes even two identical copies unequal. The
// objects are compared through NiPSysSourcesEqual, not by address here.
bool NiPSysGravityModifier::IsEqual(NiObject* other) {
  if (!NiPSysModifier::IsEqual(other)) return false;
  auto* o = NiDynamicCast<NiPSysGravityModifier>(other);
  return o && NiPSysSourcesEqual(m_pkGravityObj, o->m_pkGravityObj) && m_kGravityAxis == o->m_kGravityAxis &&
         m_fDecay == o->m_fDecay && m_fStrength == o->m_fStrength && m_eForceType == o->m_eForceType &&
         m_fTurbulence == o->m_fTurbulence && m_fScale == o->m_fScale;
}

// The new modifier starts with default values and gets its settings from CopyMembers; its object
// pointer is final only after ProcessClone.
NiObject* NiPSysGravityModifier::CreateClone(NiCloningProcess& process) {
  auto* clone = new NiPSysGravityModifier;
  CopyMembers(clone, process);
  return clone;
}

void NiPSysGravityModifier::CopyMembers(NiPSysGravityModifier* dest, NiCloningProcess& process) {
  NiPSysModifier::CopyMembers(dest, process);
  // Still the original's object at this point; ProcessClone puts the right one in its place.
  dest->m_pkGravityObj = m_pkGravityObj;
  dest->m_kGravityAxis = m_kGravityAxis;
  dest->m_fDecay = m_fDecay;
  dest->m_fStrength = m_fStrength;
  dest->m_eForceType = m_eForceType;
  dest->m_fTurbulence = m_fTurbulence;
  dest->m_fScale = m_fScale;
}

// Runs on the original and looks up its copy in the process, so the copy must have been made
// before.
void NiPSysGravityModifier::ProcessClone(NiCloningProcess& process) {
  NiPSysModifier::ProcessClone(process);
  if (auto* clone = NiDynamicCast<NiPSysGravityModifier>(process.GetClone(this)))
    clone->m_pkGravityObj = NiPSysClonedSource(process, m_pkGravityObj);
}

void NiPSysGravityModifier::GetViewerStrings(NiViewerTextArray* strings) {
  NiPSysModifier::GetViewerStrings(strings);
  if (!strings) return;
  strings->Add(NiGetViewerTitle("NiPSysGravityModifier"));
  strings->Add(NiPSysViewerObjectString("Gravity Object", m_pkGravityObj));
  strings->Add(NiPSysViewerPointString("Gravity Axis", m_kGravityAxis));
  strings->Add(NiGetViewerValueString("Decay", m_fDecay));
  strings->Add(NiGetViewerValueString("Strength", m_fStrength));
  // Shown by name; a value outside the enum appears as Unknown.
  strings->Add(NiGetViewerTextString("Force Type", ForceTypeName(m_eForceType)));
  strings->Add(NiGetViewerValueString("Turbulence", m_fTurbulence));
  strings->Add(NiGetViewerValueString("TurbulenceScale", m_fScale));
}

// ---- drag -------------------------------------------------------------------------------------

bool NiPSysDragModifier::Update(float time, NiPSysData* data) {
  // Written as a negated comparison so that NaN is turned away together with zero and negative
  // percentages.
  if (!(m_fPercentage > 0.0f)) return false;
  uint32_t live = 0;
  GePoint3* positions = nullptr;
  NiPSysParticleInfo* info = nullptr;
  if (!ForceLive(data, live, positions, info) || !m_pkDragObj) return false;
  const GeTransform t = NiPSysSourceTransform(GetSystemPointer(), m_pkDragObj);
  const GePoint3 p = t.translate;
  const GePoint3 axis = NiPSysUnit(t.rotation * m_kDragAxis);
  const float n = axis.Dot(axis);
  // An axis without length would make the divisions by n below fail, so nothing is dragged.
  if (n == 0.0f) return false;
  for (uint32_t i = 0; i < live; ++i) {
    // Distance is measured to the object's position in all directions, while the drag itself acts
    // only along the axis.
    const float distance = std::sqrt((positions[i] - p).SqrLength());
    float share = m_fPercentage;
    if (!(distance <= m_fRange)) {
      // Beyond the falloff (or no distance at all): no drag.
      if (!(distance < m_fRangeFalloff)) continue;
      // Full drag up to m_fRange, then a straight fall to none at m_fRangeFalloff. With a
      // percentage of 0.05, range 10 and falloff 20, a distance of 15 gives 0.05 * (1 - 5 / 10) =
      // 0.025. The tests above leave only distances between the two, so with finite settings the
      // divisor is positive.
      share = m_fPercentage * (1.0f - (distance - m_fRange) / (m_fRangeFalloff - m_fRange));
    }
    // The percentage applies per thirtieth of a second: a step of a fifteenth gives g of about 2.
    const float g = (time - info[i].m_fLastUpdate) / kDragFrame;
    const float a = info[i].m_kVelocity.Dot(axis);
    // A long step could take away more than the whole speed and turn the particle round. With a
    // share of 0.05 a step of one second gives 30 * 0.05 = 1.5, so the speed along the axis is
    // just set to zero.
    if (g * share > 1.0f) {
      info[i].m_kVelocity += axis * (-a / n);
    } else {
      // With g = 2, a share of 0.05 and a speed of 10 along the axis, 1 is taken off and 9
      // remains. Motion across the axis is unchanged.
      info[i].m_kVelocity += axis * (-g * share * a / n);
    }
  }
  return true;
}

// One link, the axis and three floats, in the order of SaveBinary. The largest float as range
// means that drag reaches any finite distance in full.
void NiPSysDragModifier::LoadBinary(NiNifStream& stream) {
  NiPSysModifier::LoadBinary(stream);
  stream.ReadLinkID();
  NiPSysReadFinite(stream, m_kDragAxis, GePoint3{1.0f, 0.0f, 0.0f});
  NiPSysReadFinite(stream, m_fPercentage, 0.05f);
  NiPSysReadFinite(stream, m_fRange, 3.4028235e38f);
  NiPSysReadFinite(stream, m_fRangeFalloff, 3.4028235e38f);
}

void NiPSysDragModifier::LinkObject(NiNifStream& stream) {
  NiPSysModifier::LinkObject(stream);
  // A null result here makes Update return false for this modifier.
  m_pkDragObj = NiDynamicCast<NiAVObject>(stream.ResolveNextLink());
}

void NiPSysDragModifier::PostLinkObject(NiNifStream& stream) {
  NiPSysModifier::PostLinkObject(stream);
  if (m_pkDragObj) m_pkDragObj = NiPSysKeptByLoad(stream, m_pkDragObj);
}

bool NiPSysDragModifier::RegisterStreamables(NiNifStream& stream) { return NiPSysModifier::RegisterStreamables(stream); }

void NiPSysDragModifier::SaveBinary(NiNifStream& stream) {
  NiPSysModifier::SaveBinary(stream);
  stream.SaveLinkID(m_pkDragObj);
  NiPSysWritePoint(stream, m_kDragAxis);
  stream.WriteValue(m_fPercentage);
  stream.WriteValue(m_fRange);
  stream.WriteValue(m_fRangeFalloff);
}

// Compares settings only; the state of the particles plays no part.
bool NiPSysDragModifier::IsEqual(NiObject* other) {
  if (!NiPSysModifier::IsEqual(other)) return false;
  auto* o = NiDynamicCast<NiPSysDragModifier>(other);
  return o && NiPSysSourcesEqual(m_pkDragObj, o->m_pkDragObj) && m_kDragAxis == o->m_kDragAxis &&
         m_fPercentage == o->m_fPercentage && m_fRange == o->m_fRange && m_fRangeFalloff == o->m_fRangeFalloff;
}

NiObject* NiPSysDragModifier::CreateClone(NiCloningProcess& process) {
  auto* clone = new NiPSysDragModifier;
  CopyMembers(clone, process);
  return clone;
}

void NiPSysDragModifier::CopyMembers(NiPSysDragModifier* dest, NiCloningProcess& process) {
  NiPSysModifier::CopyMembers(dest, process);
  // Provisional, like the gravity object: replaced in ProcessClone.
  dest->m_pkDragObj = m_pkDragObj;
  dest->m_kDragAxis = m_kDragAxis;
  dest->m_fPercentage = m_fPercentage;
  dest->m_fRange = m_fRange;
  dest->m_fRangeFalloff = m_fRangeFalloff;
}

void NiPSysDragModifier::ProcessClone(NiCloningProcess& process) {
  NiPSysModifier::ProcessClone(process);
  if (auto* clone = NiDynamicCast<NiPSysDragModifier>(process.GetClone(this)))
    clone->m_pkDragObj = NiPSysClonedSource(process, m_pkDragObj);
}

void NiPSysDragModifier::GetViewerStrings(NiViewerTextArray* strings) {
  NiPSysModifier::GetViewerStrings(strings);
  if (!strings) return;
  strings->Add(NiGetViewerTitle("NiPSysDragModifier"));
  strings->Add(NiPSysViewerObjectString("Drag Object", m_pkDragObj));
  strings->Add(NiPSysViewerPointString("Drag Axis", m_kDragAxis));
  strings->Add(NiGetViewerValueString("Percentage", m_fPercentage));
  strings->Add(NiGetViewerValueString("Range", m_fRange));
  strings->Add(NiGetViewerValueString("RangeFalloff", m_fRangeFalloff));
}

// ---- bomb -------------------------------------------------------------------------------------

bool NiPSysBombModifier::Update(float time, NiPSysData* data) {
  uint32_t live = 0;
  GePoint3* positions = nullptr;
  NiPSysParticleInfo* info = nullptr;
  const bool any = ForceLive(data, live, positions, info);
  // Used when there is no bomb object: the push then starts from the origin, and the axis is taken
  // as stored, without NiPSysUnit.
  GePoint3 p{0.0f, 0.0f, 0.0f};
  GePoint3 axis = m_kBombAxis;
  if (any && m_pkBombObj) {
    const GeTransform t = NiPSysSourceTransform(GetSystemPointer(), m_pkBombObj);
    p = t.translate;
    axis = NiPSysUnit(t.rotation * m_kBombAxis);
  }
  if (!any) return false;
  // A decay of 0 would divide by zero: such a bomb has no range and does not weaken.
  const bool ranged = m_eDecayType != NONE && m_fDecay != 0.0f;
  // Lives outside the loop and starts at zero. The symmetry type is the same for all particles in
  // a call, so with an unknown type it stays zero and nothing is pushed.
  GePoint3 u{0.0f, 0.0f, 0.0f};
  for (uint32_t i = 0; i < live; ++i) {
    // A particle already at this time, or ahead of it, has no step to apply.
    if (!(info[i].m_fLastUpdate < time)) continue;
    const GePoint3 d = positions[i] - p;
    const float length = std::sqrt(d.SqrLength());
    // The range is a sphere around p for all three symmetries, although the weakening below uses
    // the distance f of the chosen shape.
    if (ranged && !(length <= m_fDecay)) continue;
    float f = 0.0f;
    switch (m_eSymmType) {
      case SPHERICAL:
        u = length > 0.0f ? d / length : GePoint3{0.0f, 0.0f, 0.0f};
        f = length;
        break;
      case CYLINDRICAL:
        // Taking out the part along the axis leaves the vector from the axis line to the particle.
        // For the axis (0, 0, 1) and d = (3, 4, 7) that is (3, 4, 0), so f is 5.
        u = d - axis * d.Dot(axis);
        f = std::sqrt(u.SqrLength());
        // On the line itself u stays zero, which means no push and no division by zero.
        if (f != 0.0f) u = u / f;
        break;
      case PLANAR: {
        const float h = d.Dot(axis);
        // The push leads away from the plane on both sides and f stays positive; a particle
        // exactly on the plane goes along the positive axis.
        if (h < 0.0f) {
          u = -axis;
          f = -h;
        } else {
          u = axis;
          f = h;
        }
        break;
      }
      default:
        break;  // the previous particle's push direction
    }
    float k = 1.0f;
    // With a decay of 10 and f of 4 the factor is 0.6; it reaches zero at the edge of the range.
    if (ranged && m_eDecayType == LINEAR) k = (m_fDecay - f) / m_fDecay;
    // With f equal to m_fDecay the factor is still exp(-1), about 0.37, so the push ends abruptly
    // at the range.
    if (ranged && m_eDecayType == EXPONENTIAL) k = std::exp(-f / m_fDecay);
    // m_fDeltaV is multiplied by the elapsed time, so it acts as a speed gain per second, not as a
    // single kick.
    info[i].m_kVelocity += u * (m_fDeltaV * k * (time - info[i].m_fLastUpdate));
  }
  return true;
}

void NiPSysBombModifier::LoadBinary(NiNifStream& stream) {
  NiPSysModifier::LoadBinary(stream);
  stream.ReadLinkID();
  NiPSysReadFinite(stream, m_kBombAxis, GePoint3{1.0f, 0.0f, 0.0f});
  NiPSysReadFinite(stream, m_fDecay, 0.0f);
  NiPSysReadFinite(stream, m_fDeltaV, 0.0f);
  // Both types are stored unchecked. An unknown decay type with a nonzero decay keeps the range
  // limit but does not weaken the push.
  stream.ReadValue(m_eDecayType);
  stream.ReadValue(m_eSymmType);
}

void NiPSysBombModifier::LinkObject(NiNifStream& stream) {
  NiPSysModifier::LinkObject(stream);
  // With a null pointer the bomb still works, from the origin, unlike gravity and drag.
  m_pkBombObj = NiDynamicCast<NiAVObject>(stream.ResolveNextLink());
}

void NiPSysBombModifier::PostLinkObject(NiNifStream& stream) {
  NiPSysModifier::PostLinkObject(stream);
  if (m_pkBombObj) m_pkBombObj = NiPSysKeptByLoad(stream, m_pkBombObj);
}

bool NiPSysBombModifier::RegisterStreamables(NiNifStream& stream) { return NiPSysModifier::RegisterStreamables(stream); }

// The two types go last, after the floats, as LoadBinary reads them.
void NiPSysBombModifier::SaveBinary(NiNifStream& stream) {
  NiPSysModifier::SaveBinary(stream);
  stream.SaveLinkID(m_pkBombObj);
  NiPSysWritePoint(stream, m_kBombAxis);
  stream.WriteValue(m_fDecay);
  stream.WriteValue(m_fDeltaV);
  stream.WriteValue(m_eDecayType);
  stream.WriteValue(m_eSymmType);
}

bool NiPSysBombModifier::IsEqual(NiObject* other) {
  if (!NiPSysModifier::IsEqual(other)) return false;
  auto* o = NiDynamicCast<NiPSysBombModifier>(other);
  return o && NiPSysSourcesEqual(m_pkBombObj, o->m_pkBombObj) && m_kBombAxis == o->m_kBombAxis &&
         m_fDecay == o->m_fDecay && m_fDeltaV == o->m_fDeltaV && m_eDecayType == o->m_eDecayType &&
         m_eSymmType == o->m_eSymmType;
}

NiObject* NiPSysBombModifier::CreateClone(NiCloningProcess& process) {
  auto* clone = new NiPSysBombModifier;
  CopyMembers(clone, process);
  return clone;
}

// A new setting must be added here as well as in IsEqual and both stream methods, or clones and
// saved files lose it.
void NiPSysBombModifier::CopyMembers(NiPSysBombModifier* dest, NiCloningProcess& process) {
  NiPSysModifier::CopyMembers(dest, process);
  dest->m_pkBombObj = m_pkBombObj;
  dest->m_kBombAxis = m_kBombAxis;
  dest->m_fDecay = m_fDecay;
  dest->m_fDeltaV = m_fDeltaV;
  dest->m_eDecayType = m_eDecayType;
  dest->m_eSymmType = m_eSymmType;
}

// The bomb object is looked up through the process, so that the copy need not stay tied to the
// original's object.
void NiPSysBombModifier::ProcessClone(NiCloningProcess& process) {
  NiPSysModifier::ProcessClone(process);
  if (auto* clone = NiDynamicCast<NiPSysBombModifier>(process.GetClone(this)))
    clone->m_pkBombObj = NiPSysClonedSource(process, m_pkBombObj);
}

void NiPSysBombModifier::GetViewerStrings(NiViewerTextArray* strings) {
  NiPSysModifier::GetViewerStrings(strings);
  if (!strings) return;
  strings->Add(NiGetViewerTitle("NiPSysBombModifier"));
  strings->Add(NiPSysViewerObjectString("Bomb Object", m_pkBombObj));
  strings->Add(NiPSysViewerPointString("Bomb Axis", m_kBombAxis));
  strings->Add(NiGetViewerValueString("Decay", m_fDecay));
  strings->Add(NiGetViewerValueString("DeltaV", m_fDeltaV));
  strings->Add(NiGetViewerTextString("Decay Type", BombDecayName(m_eDecayType)));
  strings->Add(NiGetViewerTextString("Symmetry Type", BombSymmetryName(m_eSymmType)));
}
