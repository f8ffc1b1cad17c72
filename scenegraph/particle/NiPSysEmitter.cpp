/*
 * Creates new particles for a particle system and gives them their first state. EmitParticles
 * draws life span, speed and direction at random, takes a slot from NiPSysData and fills it in,
 * then has the virtual ComputeInitialPositionAndVelocity place the particle. Volume emitters
 * answer that call by working out the transform from the emitter object to the system, and the
 * box, cylinder and sphere each pick a random local point that Place carries over. The new slots
 * become live only when the data resolves its additions. The rest streams, compares, clones and
 * lists the settings, with each class calling its base first.
 */
#include "scenegraph/particle/NiPSysEmitter.h"

#include <cmath>
#include <cstdio>

#include "scenegraph/core/object/NiCloningProcess.h"
#include "scenegraph/core/object/NiViewerStrings.h"
#include "scenegraph/core/scene/NiNode.h"
#include "scenegraph/core/stream/NiNifStream.h"
#include "scenegraph/particle/GeDistanceLOD.h"
#include "scenegraph/particle/NiPSysData.h"
#include "scenegraph/particle/NiPSysRandom.h"
#include "scenegraph/particle/NiPSysSourceObject.h"
#include "scenegraph/particle/NiParticleSystem.h"

NiImplementRTTI(NiPSysEmitter, NiPSysModifier);
NiImplementRTTI(NiPSysVolumeEmitter, NiPSysEmitter);
NiImplementRTTI(NiPSysBoxEmitter, NiPSysVolumeEmitter);
NiImplementRTTI(NiPSysCylinderEmitter, NiPSysVolumeEmitter);
NiImplementRTTI(NiPSysSphereEmitter, NiPSysVolumeEmitter);
// Only the three shapes get a creator; the two classes above them serve as bases.
NiImplementCreate(NiPSysBoxEmitter)
NiImplementCreate(NiPSysCylinderEmitter)
NiImplementCreate(NiPSysSphereEmitter)

namespace {

constexpr float kVolumeTwoPi = 6.2831855f;

}  // namespace

// ---- NiPSysEmitter ----------------------------------------------------------------------------

bool NiPSysEmitter::Update(float, NiPSysData*) { return true; }
// The base emitter sets nothing up, and its Update does no work either: particles come from calls
// to EmitParticles.
void NiPSysEmitter::Initialize(NiPSysData*, uint16_t) {}

// Tries to emit one particle per entry of `ages`, which must hold `count` values: how old each
// particle already is at `time`. Fewer may appear, as entries can be skipped or slots run out, and
// the caller is not told how many did.
void NiPSysEmitter::EmitParticles(float time, uint16_t count, const float* ages) {
  NiParticleSystem* system = GetSystemPointer();
  NiPSysData* data = system ? system->GetPSysData() : nullptr;
  if (!data || !ages) return;
  // These pointers stay good through the loop because AddParticle only counts slots and never
  // reallocates the arrays.
  NiPSysParticleInfo* info = data->GetParticleInfo();
  GePoint3* positions = data->GetVertices();
  if (!info || !positions) return;
  const float fraction = GeDistanceLOD::Instance()->EmissionFraction(system->GetLODLevel());
  for (uint32_t i = 0; i < count; ++i) {
    // A draw of 0.5 gives the plain life span; with a span of 2, a variation of 1 and a draw of
    // 0.75 the life is 2.25. The variation is thus the full width of the range, not the reach to
    // either side.
    const float life = (NiPSysUnitRandom() - 0.5f) * m_fLifeSpanVar + m_fLifeSpan;
    // Such a particle would have died before `time`. It is dropped before AddParticle, so it uses
    // up no slot, and the next age is tried.
    if (life < ages[i]) continue;
    const uint16_t slot = data->AddParticle(fraction);
    // The fraction is the same for the whole call, so once the slots are taken the remaining ages
    // would fail too.
    if (slot == NiPSysData::INVALID_PARTICLE) return;
    const float speed = (NiPSysUnitRandom() - 0.5f) * m_fSpeedVar + m_fSpeed;
    // Here the variation is multiplied by the symmetric draw directly, without the shift by 0.5
    // used for life and speed: a draw of -1 gives the declination minus the whole variation.
    const float dec = m_fDeclinationVar * NiPSysSymmetricRandom() + m_fDeclination;
    const float planar = m_fPlanarAngleVar * NiPSysSymmetricRandom() + m_fPlanarAngle;
    NiPSysParticleInfo& particle = info[slot];
    // Spherical coordinates in radians: declination is the tilt away from +Z and the planar angle
    // turns about Z. A declination of 0 gives (0, 0, speed) whatever the planar angle; a quarter
    // turn of declination with planar angle 0 gives (speed, 0, 0).
    particle.m_kVelocity = GePoint3{speed * std::cos(planar) * std::sin(dec), speed * std::sin(planar) * std::sin(dec),
                                    speed * std::cos(dec)};
    particle.m_fAge = ages[i];
    particle.m_fLifeSpan = life;
    particle.m_usGeneration = 0;
    particle.m_usCode = 0;
    // Must follow the velocity assignment, because the volume emitters rotate that velocity in
    // place. The position is purely an output; the slot may still hold that of a dead particle.
    ComputeInitialPositionAndVelocity(positions[slot], particle);
    if (NiColorA* colors = data->GetColors()) {
      colors[slot] = NiColorA{m_kInitialColor.r, m_kInitialColor.g, m_kInitialColor.b, m_kInitialColor.a};
    }
    if (float* radii = data->GetRadii()) radii[slot] = m_fRadiusVar * NiPSysSymmetricRandom() + m_fRadius;
    if (float* sizes = data->GetSizes()) sizes[slot] = 1.0f;
    // The moment of birth: at time 10 with an age of 0.25 this is 9.75.
    particle.m_fLastUpdate = time - ages[i];
    // Comes last, so that the system finds the slot's record, position, colour, radius and size
    // already filled in.
    system->InitializeNewParticle(slot);
  }
}

void NiPSysEmitter::LoadBinary(NiNifStream& stream) {
  NiPSysModifier::LoadBinary(stream);
  stream.ReadValue(m_fSpeed);
  stream.ReadValue(m_fSpeedVar);
  stream.ReadValue(m_fDeclination);
  stream.ReadValue(m_fDeclinationVar);
  stream.ReadValue(m_fPlanarAngle);
  stream.ReadValue(m_fPlanarAngleVar);
  stream.ReadValue(m_kInitialColor.r);
  stream.ReadValue(m_kInitialColor.g);
  stream.ReadValue(m_kInitialColor.b);
  stream.ReadValue(m_kInitialColor.a);
  stream.ReadValue(m_fRadius);
  // Older files have no such field; reading it regardless would shift every value after it. The
  // member then keeps the value it had.
  if (stream.GetFileVersion() >= NiNifStream::GetVersion(10, 3, 0, 2)) stream.ReadValue(m_fRadiusVar);
  stream.ReadValue(m_fLifeSpan);
  stream.ReadValue(m_fLifeSpanVar);
  // A life span that is no number would keep every particle forever.
  if (!std::isfinite(m_fLifeSpan)) m_fLifeSpan = 0.0f;
  // An infinite variation would do the same harm through the sum in EmitParticles: the life
  // becomes infinite or not a number, and the test against the age no longer rejects it.
  if (!std::isfinite(m_fLifeSpanVar)) m_fLifeSpanVar = 0.0f;
}

void NiPSysEmitter::LinkObject(NiNifStream& stream) { NiPSysModifier::LinkObject(stream); }
bool NiPSysEmitter::RegisterStreamables(NiNifStream& stream) { return NiPSysModifier::RegisterStreamables(stream); }

void NiPSysEmitter::SaveBinary(NiNifStream& stream) {
  NiPSysModifier::SaveBinary(stream);
  stream.WriteValue(m_fSpeed);
  stream.WriteValue(m_fSpeedVar);
  stream.WriteValue(m_fDeclination);
  stream.WriteValue(m_fDeclinationVar);
  stream.WriteValue(m_fPlanarAngle);
  stream.WriteValue(m_fPlanarAngleVar);
  stream.WriteValue(m_kInitialColor.r);
  stream.WriteValue(m_kInitialColor.g);
  stream.WriteValue(m_kInitialColor.b);
  stream.WriteValue(m_kInitialColor.a);
  stream.WriteValue(m_fRadius);
  stream.WriteValue(m_fRadiusVar);
  stream.WriteValue(m_fLifeSpan);
  stream.WriteValue(m_fLifeSpanVar);
}

// Compares the floats exactly, with no tolerance; a field that is not a number makes the emitter
// unequal even to itself.
bool NiPSysEmitter::IsEqual(NiObject* other) {
  if (!NiPSysModifier::IsEqual(other)) return false;
  auto* o = NiDynamicCast<NiPSysEmitter>(other);
  return o && m_fSpeed == o->m_fSpeed && m_fSpeedVar == o->m_fSpeedVar && m_fDeclination == o->m_fDeclination &&
         m_fDeclinationVar == o->m_fDeclinationVar && m_fPlanarAngle == o->m_fPlanarAngle &&
         m_fPlanarAngleVar == o->m_fPlanarAngleVar && m_kInitialColor.r == o->m_kInitialColor.r &&
         m_kInitialColor.g == o->m_kInitialColor.g && m_kInitialColor.b == o->m_kInitialColor.b &&
         m_kInitialColor.a == o->m_kInitialColor.a && m_fRadius == o->m_fRadius && m_fRadiusVar == o->m_fRadiusVar &&
         m_fLifeSpan == o->m_fLifeSpan && m_fLifeSpanVar == o->m_fLifeSpanVar;
}

// A new setting has to be added here and also in LoadBinary, SaveBinary, IsEqual and
// GetViewerStrings, as each lists the fields by hand.
void NiPSysEmitter::CopyMembers(NiPSysEmitter* dest, NiCloningProcess& process) {
  NiPSysModifier::CopyMembers(dest, process);
  dest->m_fSpeed = m_fSpeed;
  dest->m_fSpeedVar = m_fSpeedVar;
  dest->m_fDeclination = m_fDeclination;
  dest->m_fDeclinationVar = m_fDeclinationVar;
  dest->m_fPlanarAngle = m_fPlanarAngle;
  dest->m_fPlanarAngleVar = m_fPlanarAngleVar;
  dest->m_kInitialColor = m_kInitialColor;
  dest->m_fRadius = m_fRadius;
  dest->m_fRadiusVar = m_fRadiusVar;
  dest->m_fLifeSpan = m_fLifeSpan;
  dest->m_fLifeSpanVar = m_fLifeSpanVar;
}

void NiPSysEmitter::GetViewerStrings(NiViewerTextArray* strings) {
  NiPSysModifier::GetViewerStrings(strings);
  if (!strings) return;
  strings->Add(NiGetViewerTitle("NiPSysEmitter"));
  strings->Add(NiGetViewerValueString("Speed", m_fSpeed));
  strings->Add(NiGetViewerValueString("Speed Variation", m_fSpeedVar));
  strings->Add(NiGetViewerValueString("Declination", m_fDeclination));
  strings->Add(NiGetViewerValueString("Declination Variation", m_fDeclinationVar));
  strings->Add(NiGetViewerValueString("Planar Angle", m_fPlanarAngle));
  strings->Add(NiGetViewerValueString("Planar Angle Variation", m_fPlanarAngleVar));
  // Four floats printed with %g take about 12 characters each at most, plus 8 for brackets and
  // separators, so 96 leaves room to spare.
  char color[96];
  std::snprintf(color, sizeof color, "(%g, %g, %g, %g)", double(m_kInitialColor.r), double(m_kInitialColor.g),
                double(m_kInitialColor.b), double(m_kInitialColor.a));
  strings->Add(NiGetViewerTextString("Initial Color", color));
  strings->Add(NiGetViewerValueString("Initial Radius", m_fRadius));
  strings->Add(NiGetViewerValueString("Radius Variation", m_fRadiusVar));
  strings->Add(NiGetViewerValueString("Life Span", m_fLifeSpan));
  strings->Add(NiGetViewerValueString("Life Span Variation", m_fLifeSpanVar));
}

// ---- NiPSysVolumeEmitter ----------------------------------------------------------------------

void NiPSysVolumeEmitter::ComputeInitialPositionAndVelocity(GePoint3& position, NiPSysParticleInfo& particle) {
  // Without an emitter object the identity remains, and the volume lies around the origin of the
  // particle system's own space.
  GeTransform toSystem;
  toSystem.MakeIdentity();
  NiParticleSystem* system = GetSystemPointer();
  // Read from right to left: emitter object space to world, then world to system space. With the
  // system at x = 10 and the object at x = 13, both unrotated and at scale 1, the result is a
  // shift of 3 along x. Both world transforms must be up to date when particles are emitted.
  if (m_pkEmitterObj && system) toSystem = system->GetWorldTransform().Invert() * m_pkEmitterObj->GetWorldTransform();
  ComputeVolumeInitialPositionAndVelocity(toSystem, position, particle.m_kVelocity);
}

// The position is rotated, scaled and then shifted, while the velocity is only rotated, so the
// size of the emitter object does not change the speed. With scale 2, translation (3, 0, 0) and no
// rotation, the local point (1, 0, 0) lands at (5, 0, 0) and a velocity of (0, 0, 4) stays as it
// is.
void NiPSysVolumeEmitter::Place(const GeTransform& t, const GePoint3& local, GePoint3& position, GePoint3& velocity) {
  const GePoint3 turned = t.rotation * local;
  position = GePoint3{t.translate.x + t.scale * turned.x, t.translate.y + t.scale * turned.y,
                      t.translate.z + t.scale * turned.z};
  velocity = t.rotation * velocity;
}

void NiPSysVolumeEmitter::LoadBinary(NiNifStream& stream) {
  NiPSysEmitter::LoadBinary(stream);
  // Only notes the link; the object itself is fetched in LinkObject, once it can be resolved.
  stream.ReadLinkID();
}

void NiPSysVolumeEmitter::LinkObject(NiNifStream& stream) {
  NiPSysEmitter::LinkObject(stream);
  // Links are handed out one after another, so this call has to sit at the same place in the
  // sequence as ReadLinkID in LoadBinary: after those of the base class. A link to an object of
  // another type gives null, which means no emitter object.
  m_pkEmitterObj = NiDynamicCast<NiAVObject>(stream.ResolveNextLink());
}

void NiPSysVolumeEmitter::PostLinkObject(NiNifStream& stream) {
  NiPSysEmitter::PostLinkObject(stream);
  // Nothing of the load keeps it otherwise: it is freed when the load ends.
  if (m_pkEmitterObj) m_pkEmitterObj = NiPSysKeptByLoad(stream, m_pkEmitterObj);
}

// The emitter object is not registered here; SaveBinary writes a link to it, but this class does
// not itself bring the object into the stream.
bool NiPSysVolumeEmitter::RegisterStreamables(NiNifStream& stream) { return NiPSysEmitter::RegisterStreamables(stream); }

void NiPSysVolumeEmitter::SaveBinary(NiNifStream& stream) {
  NiPSysEmitter::SaveBinary(stream);
  stream.SaveLinkID(m_pkEmitterObj);
}

bool NiPSysVolumeEmitter::IsEqual(NiObject* other) {
  if (!NiPSysEmitter::IsEqual(other)) return false;
  auto* o = NiDynamicCast<NiPSysVolumeEmitter>(other);
  // Only whether there is an emitter object counts, not which one, so a clone that was redirected
  // to its own copy of the object can still be equal.
  return o && (m_pkEmitterObj == nullptr) == (o->m_pkEmitterObj == nullptr);
}

void NiPSysVolumeEmitter::CopyMembers(NiPSysVolumeEmitter* dest, NiCloningProcess& process) {
  NiPSysEmitter::CopyMembers(dest, process);
  // For now the clone refers to the same object as the source; ProcessClone may redirect it.
  dest->m_pkEmitterObj = m_pkEmitterObj;
}

// Runs on the source emitter and looks its clone up in the process, so the clone must already be
// recorded there. If the emitter object was cloned as well, the clone is pointed at that copy;
// otherwise it goes on using the source's object.
void NiPSysVolumeEmitter::ProcessClone(NiCloningProcess& process) {
  NiPSysEmitter::ProcessClone(process);
  auto* clone = NiDynamicCast<NiPSysVolumeEmitter>(process.GetClone(this));
  if (!clone || !m_pkEmitterObj) return;
  if (auto* object = NiDynamicCast<NiAVObject>(process.GetClone(m_pkEmitterObj))) clone->m_pkEmitterObj = object;
}

void NiPSysVolumeEmitter::GetViewerStrings(NiViewerTextArray* strings) {
  NiPSysEmitter::GetViewerStrings(strings);
  if (!strings) return;
  strings->Add(NiGetViewerTitle("NiPSysVolumeEmitter"));
  if (m_pkEmitterObj) {
    // The text behind a name may be null, in which case an empty one is shown.
    const char* name = m_pkEmitterObj->GetName().c_str();
    strings->Add(NiGetViewerTextString("Emitter Object", name ? name : ""));
  }
}

// ---- the volumes ------------------------------------------------------------------------------

void NiPSysBoxEmitter::ComputeVolumeInitialPositionAndVelocity(const GeTransform& t, GePoint3& position,
                                                               GePoint3& velocity) {
  // The box is centred on the local origin: with a width of 4, a u3 of 0.75 gives x = 1. The first
  // draw goes to the depth and the last to the width; changing that order would give other
  // positions for the same random sequence.
  const float u1 = NiPSysUnitRandom();
  const float u2 = NiPSysUnitRandom();
  const float u3 = NiPSysUnitRandom();
  Place(t, GePoint3{(u3 - 0.5f) * m_fEmitterWidth, (u2 - 0.5f) * m_fEmitterHeight, (u1 - 0.5f) * m_fEmitterDepth},
        position, velocity);
}

void NiPSysCylinderEmitter::ComputeVolumeInitialPositionAndVelocity(const GeTransform& t, GePoint3& position,
                                                                    GePoint3& velocity) {
  // The axis runs along local Z, with half the height on either side of the origin. The radius
  // grows linearly with the draw, so evenly spread draws crowd particles near the axis: half of
  // them fall within half the radius, which is a quarter of the disc.
  const float r = m_fEmitterRadius * NiPSysUnitRandom();
  const float angle = kVolumeTwoPi * NiPSysUnitRandom();
  const float u3 = NiPSysUnitRandom();
  Place(t, GePoint3{std::cos(angle) * r, std::sin(angle) * r, (u3 - 0.5f) * m_fEmitterHeight}, position, velocity);
}

void NiPSysSphereEmitter::ComputeVolumeInitialPositionAndVelocity(const GeTransform& t, GePoint3& position,
                                                                  GePoint3& velocity) {
  // Scaling the radius by a plain draw fills the inside of the sphere, more densely towards the
  // centre.
  const float r = m_fEmitterRadius * NiPSysUnitRandom();
  const float azimuth = kVolumeTwoPi * NiPSysUnitRandom();
  // Runs over a full turn and not half of one, so the sine can be negative and flip the azimuth:
  // three quarters of a turn with azimuth 0 gives (-r, 0, 0). The point stays within the radius
  // either way, and each direction can be reached by two pairs of angles.
  const float polar = kVolumeTwoPi * NiPSysUnitRandom();
  Place(t,
        GePoint3{r * std::sin(polar) * std::cos(azimuth), r * std::sin(polar) * std::sin(azimuth), r * std::cos(polar)},
        position, velocity);
}

// Streams, equality, clones and texts of the volumes.
void NiPSysBoxEmitter::LoadBinary(NiNifStream& stream) {
  // The base part, which ends with the emitter object's link, comes before the dimensions in the
  // file.
  NiPSysVolumeEmitter::LoadBinary(stream);
  stream.ReadValue(m_fEmitterWidth);
  stream.ReadValue(m_fEmitterHeight);
  stream.ReadValue(m_fEmitterDepth);
}
// The box adds no links of its own, but the call must still go up the chain, where the emitter
// object is resolved.
void NiPSysBoxEmitter::LinkObject(NiNifStream& stream) { NiPSysVolumeEmitter::LinkObject(stream); }
bool NiPSysBoxEmitter::RegisterStreamables(NiNifStream& stream) { return NiPSysVolumeEmitter::RegisterStreamables(stream); }
void NiPSysBoxEmitter::SaveBinary(NiNifStream& stream) {
  NiPSysVolumeEmitter::SaveBinary(stream);
  stream.WriteValue(m_fEmitterWidth);
  stream.WriteValue(m_fEmitterHeight);
  stream.WriteValue(m_fEmitterDepth);
}
bool NiPSysBoxEmitter::IsEqual(NiObject* other) {
  if (!NiPSysVolumeEmitter::IsEqual(other)) return false;
  auto* o = NiDynamicCast<NiPSysBoxEmitter>(other);
  return o && m_fEmitterWidth == o->m_fEmitterWidth && m_fEmitterHeight == o->m_fEmitterHeight &&
         m_fEmitterDepth == o->m_fEmitterDepth;
}
// The object is made with its exact type, and that type selects the CopyMembers that carries the
// dimensions; each version then hands on to its base.
NiObject* NiPSysBoxEmitter::CreateClone(NiCloningProcess& process) {
  auto* clone = new NiPSysBoxEmitter;
  CopyMembers(clone, process);
  return clone;
}
void NiPSysBoxEmitter::CopyMembers(NiPSysBoxEmitter* dest, NiCloningProcess& process) {
  NiPSysVolumeEmitter::CopyMembers(dest, process);
  dest->m_fEmitterWidth = m_fEmitterWidth;
  dest->m_fEmitterHeight = m_fEmitterHeight;
  dest->m_fEmitterDepth = m_fEmitterDepth;
}
void NiPSysBoxEmitter::GetViewerStrings(NiViewerTextArray* strings) {
  NiPSysVolumeEmitter::GetViewerStrings(strings);
  if (!strings) return;
  strings->Add(NiGetViewerTitle("NiPSysBoxEmitter"));
  strings->Add(NiGetViewerValueString("Width", m_fEmitterWidth));
  strings->Add(NiGetViewerValueString("Height", m_fEmitterHeight));
  strings->Add(NiGetViewerValueString("Depth", m_fEmitterDepth));
}

void NiPSysCylinderEmitter::LoadBinary(NiNifStream& stream) {
  NiPSysVolumeEmitter::LoadBinary(stream);
  // Radius before height, the same order as in SaveBinary; both are floats, so swapping them in
  // one place only would go unnoticed by the stream.
  stream.ReadValue(m_fEmitterRadius);
  stream.ReadValue(m_fEmitterHeight);
}
void NiPSysCylinderEmitter::LinkObject(NiNifStream& stream) { NiPSysVolumeEmitter::LinkObject(stream); }
bool NiPSysCylinderEmitter::RegisterStreamables(NiNifStream& stream) {
  return NiPSysVolumeEmitter::RegisterStreamables(stream);
}
void NiPSysCylinderEmitter::SaveBinary(NiNifStream& stream) {
  NiPSysVolumeEmitter::SaveBinary(stream);
  stream.WriteValue(m_fEmitterRadius);
  stream.WriteValue(m_fEmitterHeight);
}
bool NiPSysCylinderEmitter::IsEqual(NiObject* other) {
  if (!NiPSysVolumeEmitter::IsEqual(other)) return false;
  auto* o = NiDynamicCast<NiPSysCylinderEmitter>(other);
  return o && m_fEmitterRadius == o->m_fEmitterRadius && m_fEmitterHeight == o->m_fEmitterHeight;
}
NiObject* NiPSysCylinderEmitter::CreateClone(NiCloningProcess& process) {
  auto* clone = new NiPSysCylinderEmitter;
  CopyMembers(clone, process);
  return clone;
}
// The base call brings over the emission settings and the emitter object; only the two dimensions
// are left to do here.
void NiPSysCylinderEmitter::CopyMembers(NiPSysCylinderEmitter* dest, NiCloningProcess& process) {
  NiPSysVolumeEmitter::CopyMembers(dest, process);
  dest->m_fEmitterRadius = m_fEmitterRadius;
  dest->m_fEmitterHeight = m_fEmitterHeight;
}
void NiPSysCylinderEmitter::GetViewerStrings(NiViewerTextArray* strings) {
  NiPSysVolumeEmitter::GetViewerStrings(strings);
  if (!strings) return;
  strings->Add(NiGetViewerTitle("NiPSysCylinderEmitter"));
  strings->Add(NiGetViewerValueString("Radius", m_fEmitterRadius));
  strings->Add(NiGetViewerValueString("Height", m_fEmitterHeight));
}

void NiPSysSphereEmitter::LoadBinary(NiNifStream& stream) {
  NiPSysVolumeEmitter::LoadBinary(stream);
  // The radius is the only value the sphere adds to the stream, after the volume part.
  stream.ReadValue(m_fEmitterRadius);
}
void NiPSysSphereEmitter::LinkObject(NiNifStream& stream) { NiPSysVolumeEmitter::LinkObject(stream); }
bool NiPSysSphereEmitter::RegisterStreamables(NiNifStream& stream) {
  return NiPSysVolumeEmitter::RegisterStreamables(stream);
}
void NiPSysSphereEmitter::SaveBinary(NiNifStream& stream) {
  NiPSysVolumeEmitter::SaveBinary(stream);
  stream.WriteValue(m_fEmitterRadius);
}
bool NiPSysSphereEmitter::IsEqual(NiObject* other) {
  if (!NiPSysVolumeEmitter::IsEqual(other)) return false;
  auto* o = NiDynamicCast<NiPSysSphereEmitter>(other);
  // The base comparison has already covered the settings and the presence of an emitter object, so
  // the radius decides.
  return o && m_fEmitterRadius == o->m_fEmitterRadius;
}
NiObject* NiPSysSphereEmitter::CreateClone(NiCloningProcess& process) {
  auto* clone = new NiPSysSphereEmitter;
  CopyMembers(clone, process);
  return clone;
}
void NiPSysSphereEmitter::CopyMembers(NiPSysSphereEmitter* dest, NiCloningProcess& process) {
  NiPSysVolumeEmitter::CopyMembers(dest, process);
  dest->m_fEmitterRadius = m_fEmitterRadius;
}
void NiPSysSphereEmitter::GetViewerStrings(NiViewerTextArray* strings) {
  NiPSysVolumeEmitter::GetViewerStrings(strings);
  if (!strings) return;
  strings->Add(NiGetViewerTitle("NiPSysSphereEmitter"));
  strings->Add(NiGetViewerValueString("Radius", m_fEmitterRadius));
}
