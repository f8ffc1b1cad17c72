/*
 * Creates child particles from a parent and ends particles that outlive their life span.
 * NiPSysAgeDeathModifier::Update finds the dead, calls SpawnParticles while the parent still
 * occupies its slot, and then removes it. SpawnParticles decides whether and how many, and
 * SpawnParticle builds each child in the spawn modifier's own system, which may differ from the
 * parent's. The random draws come from one process-wide sequence, so adding, dropping or
 * reordering a draw changes the results that follow.
 */
#include "scenegraph/particle/NiPSysSpawnModifier.h"

#include <cmath>

#include "scenegraph/core/object/NiCloningProcess.h"
#include "scenegraph/core/object/NiViewerStrings.h"
#include "scenegraph/core/stream/NiNifStream.h"
#include "scenegraph/particle/GeDistanceLOD.h"
#include "scenegraph/particle/NiPSysData.h"
#include "scenegraph/particle/NiPSysRandom.h"
#include "scenegraph/particle/NiParticleSystem.h"

NiImplementRTTI(NiPSysSpawnModifier, NiPSysModifier);
NiImplementRTTI(NiPSysAgeDeathModifier, NiPSysModifier);
NiImplementCreate(NiPSysSpawnModifier)
NiImplementCreate(NiPSysAgeDeathModifier)

namespace {

constexpr float kSpawnPi = 3.1415927f;
constexpr float kSpawnTwoPi = 6.2831855f;

using Rows = float[3][3];

// The result must be a separate array from both inputs, because it is written while they are still
// being read.
void MultiplyRows(const Rows& a, const Rows& b, Rows& out) {
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) out[r][c] = a[r][0] * b[0][c] + a[r][1] * b[1][c] + a[r][2] * b[2][c];
}

// The rotation that carries a direction drawn around +Z into the frame of the velocity v.
void ChildRotation(const GePoint3& v, float s, const GePoint3& d, Rows& rotation) {
  // w is v cross +Z, so it is zero exactly when v has no sideways part. Below, c is (d cross v)
  // dot w; for d = +Z that comes to -(v.x * v.x + v.y * v.y), which selects the negative sign.
  const GePoint3 w{v.y, -v.x, 0.0f};
  const GePoint3 dxv{d.y * v.z - d.z * v.y, d.z * v.x - d.x * v.z, d.x * v.y - d.y * v.x};
  const float c = dxv.x * w.x + dxv.y * w.y + dxv.z * w.z;
  for (int r = 0; r < 3; ++r)
    for (int k = 0; k < 3; ++k) rotation[r][k] = r == k ? 1.0f : 0.0f;
  // Past this test v.x and v.y cannot both be zero, so the divisions by their squared sum and by s
  // are sound. A parent at rest gives c = 0 and keeps the identity.
  if (c > 0.0001f || -c > 0.0001f) {
    const Rows k = {{0.0f, 0.0f, -v.x}, {0.0f, 0.0f, -v.y}, {v.x, v.y, 0.0f}};
    Rows kk;
    MultiplyRows(k, k, kk);
    const float f = (s - v.z) / (v.x * v.x + v.y * v.y);
    const float sign = c > 0.0001f ? 1.0f : -1.0f;
    // Adds the turn to the identity. For v = (3, 0, 4), s = 5 and d = +Z: c = -9, sign = -1, f =
    // 1/9, and the third column becomes (0.6, 0, 0.8), the direction of v, so +Z lands on the
    // parent's heading.
    for (int r = 0; r < 3; ++r)
      for (int col = 0; col < 3; ++col) rotation[r][col] += (k[r][col] + sign * f * kk[r][col]) * sign / s;
  } else if (v.z < 0.0f) {
    // With v pointing down the Z axis there is no sideways part to build a turn from, so the
    // negated identity sends directions around +Z to directions around -Z.
    for (int r = 0; r < 3; ++r)
      for (int col = 0; col < 3; ++col) rotation[r][col] = -rotation[r][col];
  }
}

}  // namespace

// ---- NiPSysSpawnModifier ----------------------------------------------------------------------

bool NiPSysSpawnModifier::Update(float, NiPSysData*) { return true; }

// Passes one parent through its gates, then draws the number of children. A missing system, data
// or info array, or a parent index out of range, ends it before any random number is drawn.
void NiPSysSpawnModifier::SpawnParticles(float time, float eventTime, uint16_t parent, NiParticleSystem* source) {
  NiPSysData* data = source ? source->GetPSysData() : nullptr;
  if (!data || !data->GetParticleInfo() || parent >= data->GetVertexCount()) return;
  // With a limit of 1, a parent of generation 0 spawns, and its children, being generation 1, do
  // not.
  if (data->GetParticleInfo()[parent].m_usGeneration >= m_usNumSpawnGenerations) return;
  // A percentage of 1 always passes, since the draw is never above 1; 0.25 lets through about a
  // quarter of the parents.
  if (m_fPercentageSpawned < NiPSysUnitRandom()) return;
  const float x = float(int32_t(m_usMaxNumToSpawn) - int32_t(m_usMinNumToSpawn)) * NiPSysUnitRandom();
  const float whole = std::trunc(x);
  // Rounds the drawn part to the nearest whole, an exact half going down. Minimum 2, maximum 5 and
  // a draw of 0.6 give x = 1.8, whole = 1 and a rest of 0.8, so 2 + 1 + 1 = 4 children.
  uint16_t n = uint16_t(int32_t(m_usMinNumToSpawn) + int32_t(whole) + (x - whole > 0.5f ? 1 : 0));
  // A parent that passed the gates gets at least one child, even with both limits at 0.
  if (n == 0) n = 1;
  for (uint32_t i = 0; i < n; ++i) SpawnParticle(time, eventTime, parent, source);
}

// Copies the parent's state, carries it into the target system's space, takes a slot there and
// fills it. The children pointer is fetched before AddParticle and used after it, so AddParticle
// must leave the info array where it is.
void NiPSysSpawnModifier::SpawnParticle(float time, float eventTime, uint16_t parent, NiParticleSystem* source) {
  NiParticleSystem* target = GetSystemPointer();
  NiPSysData* from = source ? source->GetPSysData() : nullptr;
  NiPSysData* to = target ? target->GetPSysData() : nullptr;
  if (!from || !to || parent >= from->GetVertexCount()) return;
  const NiPSysParticleInfo* parents = from->GetParticleInfo();
  NiPSysParticleInfo* children = to->GetParticleInfo();
  if (!parents || !children || !from->GetVertices() || !to->GetVertices()) return;
  GePoint3 p = from->GetVertices()[parent];
  GePoint3 v = parents[parent].m_kVelocity;
  const uint16_t generation = parents[parent].m_usGeneration;
  if (source != target) {
    // Goes from source space through world space to target space. The position takes the full
    // transforms, the velocity only their rotations, so neither translation nor scale alters its
    // speed.
    const GeTransform& world = source->GetWorldTransform();
    p = world.Apply(p);
    v = world.rotation * v;
    const GeTransform inverse = target->GetWorldTransform().Invert();
    p = inverse.Apply(p);
    v = inverse.rotation * v;
  }
  const uint16_t child = to->AddParticle(GeDistanceLOD::Instance()->EmissionFraction(target->GetLODLevel()));
  // Leaving here, before the chaos draws, means that a refused child uses up no random numbers.
  if (child == NiPSysData::INVALID_PARTICLE) return;
  const float s = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  // Chaos only adds speed when it is positive: with 0.5 and a parent speed of 4 the child gets
  // between 4 and 6.
  const float speed = (m_fSpawnSpeedChaos * NiPSysUnitRandom() + 1.0f) * s;
  // The angle away from the parent's heading, from 0 up to chaos times pi: 0 keeps the heading,
  // 0.5 reaches 90 degrees, 1 reaches the opposite direction.
  const float dec = m_fSpawnDirChaos * NiPSysUnitRandom() * kSpawnPi;
  const float planar = NiPSysUnitRandom() * kSpawnTwoPi;
  const GePoint3 d{std::cos(planar) * std::sin(dec), std::sin(planar) * std::sin(dec), std::cos(dec)};
  Rows r;
  ChildRotation(v, s, d, r);
  NiPSysParticleInfo& info = children[child];
  info.m_kVelocity = GePoint3{speed * (r[0][0] * d.x + r[0][1] * d.y + r[0][2] * d.z),
                              speed * (r[1][0] * d.x + r[1][1] * d.y + r[1][2] * d.z),
                              speed * (r[2][0] * d.x + r[2][1] * d.y + r[2][2] * d.z)};
  // The child is born at the event, not at the step: an event at 1.9 in a step at 2.0 gives an age
  // of 0.1.
  info.m_fAge = time - eventTime;
  // The variation is spread evenly around the base: a life span of 2 with variation 1 gives 1.5 to
  // 2.5.
  info.m_fLifeSpan = m_fLifeSpan + (NiPSysUnitRandom() - 0.5f) * m_fLifeSpanVar;
  info.m_usGeneration = uint16_t(generation + 1);
  to->GetVertices()[child] = p;
  // Colors, radii, sizes and rotations are optional arrays, so each is copied only when both
  // systems have it. Otherwise the child's slot is left alone here.
  if (from->GetColors() && to->GetColors()) to->GetColors()[child] = from->GetColors()[parent];
  if (from->GetRadii() && to->GetRadii()) to->GetRadii()[child] = from->GetRadii()[parent];
  if (from->GetSizes() && to->GetSizes()) to->GetSizes()[child] = from->GetSizes()[parent];
  if (from->GetRotationAngles() && to->GetRotationAngles()) {
    to->GetRotationAngles()[child] = from->GetRotationAngles()[parent];
    if (from->GetRotationSpeeds() && to->GetRotationSpeeds())
      to->GetRotationSpeeds()[child] = from->GetRotationSpeeds()[parent];
  }
  if (from->GetRotationAxes() && to->GetRotationAxes()) to->GetRotationAxes()[child] = from->GetRotationAxes()[parent];
  // Equals the event time, so the position modifier then moves the child over the part of the step
  // that follows its birth.
  info.m_fLastUpdate = time - info.m_fAge;
  // Called last, when the child's position, velocity, ages and copied attributes are in place.
  target->InitializeNewParticle(child);
}

void NiPSysSpawnModifier::LoadBinary(NiNifStream& stream) {
  NiPSysModifier::LoadBinary(stream);
  stream.ReadValue(m_usNumSpawnGenerations);
  stream.ReadValue(m_fPercentageSpawned);
  stream.ReadValue(m_usMinNumToSpawn);
  stream.ReadValue(m_usMaxNumToSpawn);
  stream.ReadValue(m_fSpawnSpeedChaos);
  stream.ReadValue(m_fSpawnDirChaos);
  stream.ReadValue(m_fLifeSpan);
  stream.ReadValue(m_fLifeSpanVar);
  // Life spans that are no number would keep children forever.
  if (!std::isfinite(m_fLifeSpan)) m_fLifeSpan = 0.0f;
  if (!std::isfinite(m_fLifeSpanVar)) m_fLifeSpanVar = 0.0f;
}
void NiPSysSpawnModifier::LinkObject(NiNifStream& stream) { NiPSysModifier::LinkObject(stream); }
bool NiPSysSpawnModifier::RegisterStreamables(NiNifStream& stream) { return NiPSysModifier::RegisterStreamables(stream); }
// Writes the fields in the order LoadBinary reads them; a change to one needs the same change in
// the other.
void NiPSysSpawnModifier::SaveBinary(NiNifStream& stream) {
  NiPSysModifier::SaveBinary(stream);
  stream.WriteValue(m_usNumSpawnGenerations);
  stream.WriteValue(m_fPercentageSpawned);
  stream.WriteValue(m_usMinNumToSpawn);
  stream.WriteValue(m_usMaxNumToSpawn);
  stream.WriteValue(m_fSpawnSpeedChaos);
  stream.WriteValue(m_fSpawnDirChaos);
  stream.WriteValue(m_fLifeSpan);
  stream.WriteValue(m_fLifeSpanVar);
}
bool NiPSysSpawnModifier::IsEqual(NiObject* other) {
  if (!NiPSysModifier::IsEqual(other)) return false;
  auto* o = NiDynamicCast<NiPSysSpawnModifier>(other);
  return o && m_usNumSpawnGenerations == o->m_usNumSpawnGenerations &&
         m_fPercentageSpawned == o->m_fPercentageSpawned && m_usMinNumToSpawn == o->m_usMinNumToSpawn &&
         m_usMaxNumToSpawn == o->m_usMaxNumToSpawn && m_fSpawnSpeedChaos == o->m_fSpawnSpeedChaos &&
         m_fSpawnDirChaos == o->m_fSpawnDirChaos && m_fLifeSpan == o->m_fLifeSpan && m_fLifeSpanVar == o->m_fLifeSpanVar;
}
NiObject* NiPSysSpawnModifier::CreateClone(NiCloningProcess& process) {
  auto* clone = new NiPSysSpawnModifier;
  CopyMembers(clone, process);
  return clone;
}
void NiPSysSpawnModifier::CopyMembers(NiPSysSpawnModifier* dest, NiCloningProcess& process) {
  NiPSysModifier::CopyMembers(dest, process);
  dest->m_usNumSpawnGenerations = m_usNumSpawnGenerations;
  dest->m_fPercentageSpawned = m_fPercentageSpawned;
  dest->m_usMinNumToSpawn = m_usMinNumToSpawn;
  dest->m_usMaxNumToSpawn = m_usMaxNumToSpawn;
  dest->m_fSpawnSpeedChaos = m_fSpawnSpeedChaos;
  dest->m_fSpawnDirChaos = m_fSpawnDirChaos;
  dest->m_fLifeSpan = m_fLifeSpan;
  dest->m_fLifeSpanVar = m_fLifeSpanVar;
}
void NiPSysSpawnModifier::GetViewerStrings(NiViewerTextArray* strings) {
  NiPSysModifier::GetViewerStrings(strings);
  if (!strings) return;
  strings->Add(NiGetViewerTitle("NiPSysSpawnModifier"));
  strings->Add(NiGetViewerUShortString("Num Spawn Generations", m_usNumSpawnGenerations));
  strings->Add(NiGetViewerValueString("Percentage Spawned", m_fPercentageSpawned));
  strings->Add(NiGetViewerUShortString("Min Num to Spawn", m_usMinNumToSpawn));
  strings->Add(NiGetViewerUShortString("Max Num to Spawn", m_usMaxNumToSpawn));
  strings->Add(NiGetViewerValueString("Spawn Speed Chaos", m_fSpawnSpeedChaos));
  strings->Add(NiGetViewerValueString("Spawn Dir Chaos", m_fSpawnDirChaos));
  strings->Add(NiGetViewerValueString("Life Span", m_fLifeSpan));
  strings->Add(NiGetViewerValueString("Life Span Variation", m_fLifeSpanVar));
}

// ---- NiPSysAgeDeathModifier -------------------------------------------------------------------

bool NiPSysAgeDeathModifier::Update(float time, NiPSysData* data) {
  NiPSysParticleInfo* info = data ? data->GetParticleInfo() : nullptr;
  if (!info) return false;
  // The walk runs downward so that a removal at i cannot shift a particle that is still to be
  // visited from below i.
  for (int32_t i = int32_t(data->GetActiveVertexCount()) - 1; i >= 0; --i) {
    NiPSysParticleInfo& particle = info[i];
    // The stamp is read but not renewed here; the position modifier renews it. Run after that
    // modifier in the same step, this would add 0.
    particle.m_fAge += time - particle.m_fLastUpdate;
    if (!(particle.m_fLifeSpan < particle.m_fAge)) continue;
    if (m_bSpawnOnDeath && m_spSpawnModifier) {
      // The second argument is the moment the life span ran out: at time 10 with life span 2 and
      // age 2.25 it is 9.75, so the child starts at age 0.25.
      m_spSpawnModifier->SpawnParticles(time, time + particle.m_fLifeSpan - particle.m_fAge, uint16_t(i),
                                        GetSystemPointer());
    }
    // Has to follow the spawning, which reads the parent's data by this index.
    data->RemoveParticle(uint16_t(i));
  }
  return true;
}

void NiPSysAgeDeathModifier::LoadBinary(NiNifStream& stream) {
  NiPSysModifier::LoadBinary(stream);
  stream.ReadBool(m_bSpawnOnDeath);
  stream.ReadLinkID();
}
void NiPSysAgeDeathModifier::LinkObject(NiNifStream& stream) {
  NiPSysModifier::LinkObject(stream);
  // Takes up the link ID read in LoadBinary, after the base class has taken its own. An object of
  // another class leaves the pointer null.
  m_spSpawnModifier = NiDynamicCast<NiPSysSpawnModifier>(stream.ResolveNextLink());
}
bool NiPSysAgeDeathModifier::RegisterStreamables(NiNifStream& stream) {
  if (!NiPSysModifier::RegisterStreamables(stream)) return false;
  // Registers the spawn modifier through this link too, so that the ID saved for it refers to an
  // object in the file even if nothing else lists it.
  if (m_spSpawnModifier) m_spSpawnModifier->RegisterStreamables(stream);
  return true;
}
void NiPSysAgeDeathModifier::SaveBinary(NiNifStream& stream) {
  NiPSysModifier::SaveBinary(stream);
  stream.WriteBool(m_bSpawnOnDeath);
  stream.SaveLinkID(m_spSpawnModifier);
}
bool NiPSysAgeDeathModifier::IsEqual(NiObject* other) {
  if (!NiPSysModifier::IsEqual(other)) return false;
  auto* o = NiDynamicCast<NiPSysAgeDeathModifier>(other);
  if (!o || m_bSpawnOnDeath != o->m_bSpawnOnDeath) return false;
  // Two absent spawn modifiers are equal, one absent is unequal; two present ones are compared by
  // content, not by address.
  if (!m_spSpawnModifier || !o->m_spSpawnModifier) return !m_spSpawnModifier && !o->m_spSpawnModifier;
  return m_spSpawnModifier->IsEqual(o->m_spSpawnModifier);
}
NiObject* NiPSysAgeDeathModifier::CreateClone(NiCloningProcess& process) {
  auto* clone = new NiPSysAgeDeathModifier;
  CopyMembers(clone, process);
  return clone;
}
// Leaves the spawn modifier unset in the clone; ProcessClone fills it in, when the clones can be
// looked up.
void NiPSysAgeDeathModifier::CopyMembers(NiPSysAgeDeathModifier* dest, NiCloningProcess& process) {
  NiPSysModifier::CopyMembers(dest, process);
  dest->m_bSpawnOnDeath = m_bSpawnOnDeath;
}
void NiPSysAgeDeathModifier::ProcessClone(NiCloningProcess& process) {
  NiPSysModifier::ProcessClone(process);
  auto* clone = NiDynamicCast<NiPSysAgeDeathModifier>(process.GetClone(this));
  if (!clone || !m_spSpawnModifier) return;
  auto* spawner = NiDynamicCast<NiPSysSpawnModifier>(process.GetClone(m_spSpawnModifier));
  // Points at the cloned spawn modifier if there is one, else the clone shares the original's.
  clone->m_spSpawnModifier = spawner ? spawner : m_spSpawnModifier.Get();
}
void NiPSysAgeDeathModifier::GetViewerStrings(NiViewerTextArray* strings) {
  NiPSysModifier::GetViewerStrings(strings);
  if (!strings) return;
  strings->Add(NiGetViewerTitle("NiPSysAgeDeathModifier"));
  strings->Add(NiGetViewerBoolString("Spawn on Death", m_bSpawnOnDeath));
  const char* name = m_spSpawnModifier ? m_spSpawnModifier->GetName().c_str() : nullptr;
  strings->Add(NiGetViewerTextString("Spawn Modifier", m_spSpawnModifier ? (name ? name : "") : "None"));
}
