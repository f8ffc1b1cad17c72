/*
 * Runs particles against chains of spheres and plane rectangles and resolves the impacts. The
 * manager prepares the chain once per step, then passes each live particle to the head collider.
 * Update calls travel down the chain through a shared `earliest` time that a hit lowers, and the
 * collider that comes back is asked to resolve its stored point and time. Shapes are kept in the
 * particle system's space and rebuilt when a cached world transform differs, so Prepare has to run
 * before Update. Loading, saving and cloning follow the same chain, with the manager held as a
 * plain back pointer that has to be set, checked or cleared explicitly.
 */
#include "scenegraph/particle/NiPSysColliders.h"

#include <cfloat>
#include <cmath>
#include <unordered_set>

#include "scenegraph/core/object/NiCloningProcess.h"
#include "scenegraph/core/object/NiViewerStrings.h"
#include "scenegraph/core/scene/NiAVObject.h"
#include "scenegraph/core/stream/NiNifStream.h"
#include "scenegraph/particle/NiPSysData.h"
#include "scenegraph/particle/NiPSysSourceObject.h"
#include "scenegraph/particle/NiParticleSystem.h"

NiImplementRTTI(NiPSysCollider, NiObject);
NiImplementRTTI(NiPSysSphericalCollider, NiPSysCollider);
NiImplementRTTI(NiPSysPlanarCollider, NiPSysCollider);
NiImplementRTTI(NiPSysColliderManager, NiPSysModifier);
// Create entries exist for the concrete classes; the base collider has pure virtual methods and
// cannot be instantiated.
NiImplementCreate(NiPSysSphericalCollider)
NiImplementCreate(NiPSysPlanarCollider)
NiImplementCreate(NiPSysColliderManager)

namespace {

// Distances within this band count as touching the surface.
constexpr float kColliderBand = 0.001f;
// The step a hit point found on the far side of a plane is pushed back by, per unit of its
// largest coordinate.
const float kPlanePushBack = std::ldexp(1.0f, -21);

// The placing transforms a shape was last prepared for: the first preparation always differs.
GeTransform ColliderUnpreparedTransform() {
  // The translation and scale are values no ordinary placement has, so the exact comparison in
  // ColliderPlacementChanged fails the first time and forces a computation.
  GeTransform t;
  t.rotation.MakeIdentity();
  t.translate = GePoint3{-FLT_MAX, -FLT_MAX, -FLT_MAX};
  t.scale = -FLT_MAX;
  return t;
}

// Exact comparison on purpose: there is no tolerance, so even a tiny movement counts as a change
// and slow drift cannot accumulate unnoticed.
bool ColliderSameTransform(const GeTransform& a, const GeTransform& b) {
  return a.rotation == b.rotation && a.translate == b.translate && a.scale == b.scale;
}

GeTransform ColliderIdentity() {
  GeTransform t;
  t.MakeIdentity();
  return t;
}

// The world transforms that place a shape now; false when neither differs from the cache.
bool ColliderPlacementChanged(const NiParticleSystem* system, const NiAVObject* object, GeTransform& lastObject,
                              GeTransform& lastSystem) {
  // A missing object or system is treated as sitting at the identity, so the comparison works with
  // either pointer null.
  const GeTransform objectWorld = object ? object->GetWorldTransform() : ColliderIdentity();
  const GeTransform systemWorld = system ? system->GetWorldTransform() : ColliderIdentity();
  if (ColliderSameTransform(objectWorld, lastObject) && ColliderSameTransform(systemWorld, lastSystem)) return false;
  // Both caches are stored together even if one transform changed, because the shape depends on
  // the pair. The call therefore consumes the change: asking again without movement gives false.
  lastObject = objectWorld;
  lastSystem = systemWorld;
  return true;
}

// The collider object's transform in the system's space (identity without an object).
GeTransform ColliderToSystem(const NiParticleSystem* system, const NiAVObject* object) {
  if (!object) return ColliderIdentity();
  return NiPSysSourceTransform(system, object);
}

// Right-handed product: (1,0,0) x (0,1,0) gives (0,0,1), so a plane with the default axes faces
// +Z. Swapping the arguments flips the normal.
GePoint3 ColliderCross(const GePoint3& a, const GePoint3& b) {
  return GePoint3{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// Fetches the arrays and checks the index against the live count. The out pointers may be set even
// when the result is false, and stay untouched for null data, so callers use them only after true.
bool ColliderLive(NiPSysData* data, uint16_t particle, GePoint3*& positions, NiPSysParticleInfo*& info) {
  if (!data) return false;
  positions = data->GetVertices();
  info = data->GetParticleInfo();
  return positions && info && particle < data->GetActiveVertexCount();
}

}  // namespace

// ---- base ---------------------------------------------------------------------------------------

NiPSysCollider::NiPSysCollider(float bounce, bool spawnOnCollide, bool dieOnCollide, NiPSysSpawnModifier* spawner)
    : m_fBounce(bounce), m_bSpawnOnCollide(spawnOnCollide), m_bDieOnCollide(dieOnCollide),
      m_spSpawnModifier(spawner) {}

NiPSysCollider::~NiPSysCollider() {
  // A long chain is released one link at a time instead of by recursion.
  NiPointer<NiPSysCollider> next = m_spNext;
  // Detaching first leaves the local pointer as this object's only hold on the rest of the chain,
  // which is what makes the count of 1 below mean "nobody else".
  m_spNext = nullptr;
  // Stops at the first link that someone else also holds; that link and everything behind it stay
  // intact. Each link released here has already lost its successor, so its own destructor has
  // nothing to walk.
  while (next && next->GetRefCount() == 1) {
    NiPointer<NiPSysCollider> after = next->m_spNext;
    next->m_spNext = nullptr;
    next = after;
  }
}

void NiPSysCollider::SetManager(NiPSysColliderManager* manager) {
  // The set ends the walk if the chain loops back on itself.
  std::unordered_set<const NiPSysCollider*> seen;
  for (NiPSysCollider* at = this; at && seen.insert(at).second; at = at->m_spNext) at->m_pkManager = manager;
}

// The new link and all its followers take this collider's manager, including null when this
// collider has none yet.
void NiPSysCollider::SetNext(NiPSysCollider* next) {
  m_spNext = next;
  if (next) next->SetManager(m_pkManager);
}

NiParticleSystem* NiPSysCollider::GetTargetSystem() const {
  // Null without a manager; Prepare then places the shape as if the system were at the identity,
  // and Resolve spawns nothing.
  return m_pkManager ? m_pkManager->GetSystemPointer() : nullptr;
}

// `earliest` already includes this collider's own hit, so the rest of the chain searches a shorter
// window. With a step from 0 to 1 and a hit here at 0.6, the next collider tests up to 0.6; if it
// hits at 0.4 it is returned, otherwise this one is.
NiPSysCollider* NiPSysCollider::Chain(bool hit, float start, float& earliest, NiPSysData* data, uint16_t particle) {
  NiPSysCollider* later = m_spNext ? m_spNext->Update(start, earliest, data, particle) : nullptr;
  if (later) return later;
  return hit ? this : nullptr;
}

void NiPSysCollider::Resolve(float time, NiPSysData* data, uint16_t particle) {
  GePoint3* positions = nullptr;
  NiPSysParticleInfo* info = nullptr;
  if (!ColliderLive(data, particle, positions, info)) return;
  // The particle is put on the surface before spawning, so it already stands at the impact point
  // when the spawn modifier is called with its index.
  positions[particle] = m_kCollisionPoint;
  // A spawn modifier that no system lists any more spawns nothing.
  if (m_bSpawnOnCollide && m_spSpawnModifier && m_spSpawnModifier->GetSystemPointer() && GetTargetSystem())
    m_spSpawnModifier->SpawnParticles(time, m_fCollisionTime, particle, GetTargetSystem());
  // Removal comes last because another particle may take over this index. For the same reason the
  // derived classes change the velocity before they call this method.
  if (m_bDieOnCollide) data->RemoveParticle(particle);
}

void NiPSysCollider::LoadBinary(NiNifStream& stream) {
  NiObject::LoadBinary(stream);
  NiPSysReadFinite(stream, m_fBounce, 1.0f);
  stream.ReadBool(m_bSpawnOnCollide);
  stream.ReadBool(m_bDieOnCollide);
  // Three links in file order: spawn modifier, manager, next collider. They are only read here;
  // LinkObject resolves them in the same order, and SaveBinary has to write them in it.
  stream.ReadLinkID();
  stream.ReadLinkID();
  stream.ReadLinkID();
}

void NiPSysCollider::LinkObject(NiNifStream& stream) {
  NiObject::LinkObject(stream);
  // A link to an object of another type becomes null through the cast, so a collider can end up
  // without spawner, manager or successor.
  m_spSpawnModifier = NiDynamicCast<NiPSysSpawnModifier>(stream.ResolveNextLink());
  m_pkManager = NiDynamicCast<NiPSysColliderManager>(stream.ResolveNextLink());
  auto* next = NiDynamicCast<NiPSysCollider>(stream.ResolveNextLink());
  // One collider continues one chain only.
  m_spNext = next && next != this && stream.ClaimSingleLink(next) ? next : nullptr;
}

void NiPSysCollider::PostLinkObject(NiNifStream& stream) {
  NiObject::PostLinkObject(stream);
  // Starting the set with this collider detects a chain that returns here as well as a loop
  // further down. Either way the link leaving this collider is cut, which leaves it with no
  // successor.
  std::unordered_set<const NiPSysCollider*> seen{this};
  for (NiPSysCollider* at = m_spNext; at; at = at->m_spNext) {
    if (!seen.insert(at).second) {
      m_spNext = nullptr;
      break;
    }
  }
  if (!m_pkManager) return;
  seen.clear();
  // The manager is a plain pointer, so it is trusted only if walking its chain reaches this
  // collider; such a manager clears the pointer when it is destroyed.
  for (NiPSysCollider* at = m_pkManager->GetColliders(); at && seen.insert(at).second; at = at->m_spNext) {
    if (at == this) return;
  }
  // Nothing keeps such a manager alive for this collider.
  m_pkManager = nullptr;
}

bool NiPSysCollider::RegisterStreamables(NiNifStream& stream) {
  if (!NiObject::RegisterStreamables(stream)) return false;
  // The successor is the only link registered from here; the spawn modifier and the manager are
  // merely written as links in SaveBinary.
  if (m_spNext) m_spNext->RegisterStreamables(stream);
  return true;
}

void NiPSysCollider::SaveBinary(NiNifStream& stream) {
  NiObject::SaveBinary(stream);
  stream.WriteValue(m_fBounce);
  stream.WriteBool(m_bSpawnOnCollide);
  stream.WriteBool(m_bDieOnCollide);
  stream.SaveLinkID(m_spSpawnModifier);
  stream.SaveLinkID(m_pkManager);
  stream.SaveLinkID(m_spNext);
}

bool NiPSysCollider::IsEqual(NiObject* other) {
  if (!NiObject::IsEqual(other)) return false;
  auto* o = NiDynamicCast<NiPSysCollider>(other);
  if (!o || m_fBounce != o->m_fBounce || m_bSpawnOnCollide != o->m_bSpawnOnCollide ||
      m_bDieOnCollide != o->m_bDieOnCollide)
    return false;
  // Spawn modifiers are compared by content, not by address; one missing on a single side makes
  // the colliders differ.
  if (!m_spSpawnModifier || !o->m_spSpawnModifier) {
    if (m_spSpawnModifier || o->m_spSpawnModifier) return false;
  } else if (!m_spSpawnModifier->IsEqual(o->m_spSpawnModifier)) {
    return false;
  }
  // Only the presence of a manager is compared. Comparing managers by content would lead back
  // through their chains to this collider and never end.
  if (!m_pkManager != !o->m_pkManager) return false;
  // The rest of the chain is part of the comparison, so two equal colliders with different
  // successors are unequal.
  if (!m_spNext || !o->m_spNext) return !m_spNext && !o->m_spNext;
  return m_spNext->IsEqual(o->m_spNext);
}

void NiPSysCollider::CopyMembers(NiPSysCollider* dest, NiCloningProcess& process) {
  NiObject::CopyMembers(dest, process);
  dest->m_fBounce = m_fBounce;
  dest->m_bSpawnOnCollide = m_bSpawnOnCollide;
  dest->m_bDieOnCollide = m_bDieOnCollide;
  // The spawner and manager still point at the originals here; ProcessClone redirects them once
  // the clones exist. The successor, in contrast, is cloned at once, so cloning the head copies
  // the whole chain.
  dest->m_spSpawnModifier = m_spSpawnModifier;
  dest->m_pkManager = m_pkManager;
  if (m_spNext) dest->m_spNext = NiDynamicCast<NiPSysCollider>(m_spNext->CreateClone(process));
}

void NiPSysCollider::ProcessClone(NiCloningProcess& process) {
  NiObject::ProcessClone(process);
  if (auto* clone = NiDynamicCast<NiPSysCollider>(process.GetClone(this))) {
    if (m_spSpawnModifier) {
      auto* spawner = NiDynamicCast<NiPSysSpawnModifier>(process.GetClone(m_spSpawnModifier));
      // A spawn modifier outside the cloned set has no clone, and the copy then goes on sharing
      // the original.
      clone->m_spSpawnModifier = spawner ? spawner : m_spSpawnModifier.Get();
    }
    if (m_pkManager) {
      auto* manager = NiDynamicCast<NiPSysColliderManager>(process.GetClone(m_pkManager));
      clone->m_pkManager = manager ? manager : m_pkManager;
    }
  }
  // The check keeps a successor already handled in this cloning pass from being processed twice.
  if (m_spNext && !process.IsProcessed(m_spNext)) m_spNext->ProcessClone(process);
}

void NiPSysCollider::GetViewerStrings(NiViewerTextArray* strings) {
  NiObject::GetViewerStrings(strings);
  if (!strings) return;
  strings->Add(NiGetViewerValueString("Bounce", m_fBounce));
  strings->Add(NiGetViewerBoolString("Spawn on Collide", m_bSpawnOnCollide));
  strings->Add(NiGetViewerBoolString("Die on Collide", m_bDieOnCollide));
  const char* name = m_spSpawnModifier ? m_spSpawnModifier->GetName().c_str() : nullptr;
  // An unnamed modifier shows as an empty text, which keeps it distinct from "None" for no
  // modifier at all.
  strings->Add(NiGetViewerTextString("Spawn Modifier", m_spSpawnModifier ? (name ? name : "") : "None"));
  strings->Add(NiGetViewerPointerString("Manager", m_pkManager));
}

// ---- sphere -------------------------------------------------------------------------------------

NiPSysSphericalCollider::NiPSysSphericalCollider()
    : m_kLastColliderWorld(ColliderUnpreparedTransform()), m_kLastSystemWorld(ColliderUnpreparedTransform()) {}

NiPSysSphericalCollider::NiPSysSphericalCollider(float bounce, bool spawnOnCollide, bool dieOnCollide,
                                                 NiPSysSpawnModifier* spawner, NiAVObject* colliderObj, float radius)
    : NiPSysCollider(bounce, spawnOnCollide, dieOnCollide, spawner), m_pkColliderObj(colliderObj),
      m_fRadius(radius < 0.0f ? 1.0f : radius), m_kLastColliderWorld(ColliderUnpreparedTransform()),
      m_kLastSystemWorld(ColliderUnpreparedTransform()) {}

void NiPSysSphericalCollider::Prepare() {
  NiParticleSystem* system = GetTargetSystem();
  // For a still scene this skips the transform work. The sphere's centre is the object's origin in
  // system space, and scale multiplies the radius: radius 2 at scale 3 gives 6, with 36 as the
  // square used by Update.
  if (ColliderPlacementChanged(system, m_pkColliderObj, m_kLastColliderWorld, m_kLastSystemWorld)) {
    const GeTransform t = ColliderToSystem(system, m_pkColliderObj);
    m_kCentre = t.translate;
    m_fScaledRadius = m_fRadius * t.scale;
    m_fRadiusSq = m_fScaledRadius * m_fScaledRadius;
  }
  // Passed on even when this sphere did not change, since each collider can follow a different
  // object.
  if (m_spNext) m_spNext->Prepare();
}

// Solves for the time at which the moving particle is at distance r from the centre. A particle
// outside hits on entering, one inside hits on leaving, so a sphere can also act as a container.
NiPSysCollider* NiPSysSphericalCollider::Update(float start, float& earliest, NiPSysData* data, uint16_t particle) {
  GePoint3* positions = nullptr;
  NiPSysParticleInfo* info = nullptr;
  bool hit = false;
  // A sphere of radius 0 and a particle at rest never collide.
  if (ColliderLive(data, particle, positions, info) && m_fScaledRadius > 0.0f) {
    const GePoint3 x = positions[particle];
    const GePoint3 v = info[particle].m_kVelocity;
    const float r2 = m_fRadiusSq;
    const GePoint3 d = x - m_kCentre;
    // A difference of squares, negative inside. The band is therefore in squared units: at radius
    // 10 it covers only about 0.00005 of distance on either side of the surface.
    const float a = d.SqrLength() - r2;
    const float h = v.Dot(v);
    // A particle already on the surface is not hit, and the speed test also protects the divisions
    // by h below.
    if (std::fabs(a) > kColliderBand && h > 0.0f) {
      const bool inside = -a > kColliderBand;
      const float g = -d.Dot(v);
      // From outside, g > 0 means the particle is approaching the centre. From inside the
      // direction does not matter, as any straight path eventually leaves.
      if (inside || g > 0.0f) {
        // m is the time of closest approach and q the squared distance then. For radius 2 at the
        // origin, x = (-5,0,0) and v = (10,0,0): m = 50/100 = 0.5, q = 0, k = sqrt(4/100) = 0.2,
        // so the particle enters at 0.3, at (-2,0,0).
        float m = g / h;
        const float q = (x + v * m - m_kCentre).SqrLength();
        if (inside || q < r2) {
          // Rounding can put q slightly above r2 for a particle just inside the surface; the clamp
          // keeps the root from becoming NaN.
          const float k = std::sqrt(std::fmax(r2 - q, 0.0f) / h);
          m = inside ? m + k : m - k;
          // m counts from `start` while `earliest` is an absolute time. The strict test leaves a
          // tie with the collider earlier in the chain, and an impact exactly at the end of the
          // window is no hit.
          if (m < earliest - start) {
            earliest = start + m;
            m_fCollisionTime = start + m;
            m_kCollisionPoint = x + v * m;
            hit = true;
          }
        }
      }
    }
  }
  return Chain(hit, start, earliest, data, particle);
}

void NiPSysSphericalCollider::Resolve(float time, NiPSysData* data, uint16_t particle) {
  GePoint3* positions = nullptr;
  NiPSysParticleInfo* info = nullptr;
  if (!ColliderLive(data, particle, positions, info)) return;
  GePoint3& v = info[particle].m_kVelocity;
  // Dividing by the radius gives a unit normal because the point lies on the sphere. Update
  // reports no hit for a radius of 0 or less, so a hit collider never divides by zero.
  const GePoint3 n = (m_kCollisionPoint - m_kCentre) * (1.0f / m_fScaledRadius);
  // Mirrors the velocity and scales all of it, tangential part included. With v = (10,0,0), n =
  // (-1,0,0) and bounce 0.5 the result is (-5,0,0). The normal enters twice, so the same formula
  // serves hits from inside.
  v = (v - n * (2.0f * v.Dot(n))) * m_fBounce;
  NiPSysCollider::Resolve(time, data, particle);
}

void NiPSysSphericalCollider::LoadBinary(NiNifStream& stream) {
  NiPSysCollider::LoadBinary(stream);
  stream.ReadLinkID();
  NiPSysReadFinite(stream, m_fRadius, 1.0f);
}

void NiPSysSphericalCollider::LinkObject(NiNifStream& stream) {
  NiPSysCollider::LinkObject(stream);
  // Resolved after the base class's three links, matching the read order. The pointer does not
  // keep the object alive.
  m_pkColliderObj = NiDynamicCast<NiAVObject>(stream.ResolveNextLink());
}

void NiPSysSphericalCollider::PostLinkObject(NiNifStream& stream) {
  NiPSysCollider::PostLinkObject(stream);
  if (m_pkColliderObj) m_pkColliderObj = NiPSysKeptByLoad(stream, m_pkColliderObj);
}

bool NiPSysSphericalCollider::RegisterStreamables(NiNifStream& stream) {
  return NiPSysCollider::RegisterStreamables(stream);
}

void NiPSysSphericalCollider::SaveBinary(NiNifStream& stream) {
  NiPSysCollider::SaveBinary(stream);
  stream.SaveLinkID(m_pkColliderObj);
  stream.WriteValue(m_fRadius);
}

bool NiPSysSphericalCollider::IsEqual(NiObject* other) {
  if (!NiPSysCollider::IsEqual(other)) return false;
  auto* o = NiDynamicCast<NiPSysSphericalCollider>(other);
  return o && NiPSysSourcesEqual(m_pkColliderObj, o->m_pkColliderObj) && m_fRadius == o->m_fRadius;
}

NiObject* NiPSysSphericalCollider::CreateClone(NiCloningProcess& process) {
  auto* clone = new NiPSysSphericalCollider;
  CopyMembers(clone, process);
  return clone;
}

void NiPSysSphericalCollider::CopyMembers(NiPSysSphericalCollider* dest, NiCloningProcess& process) {
  NiPSysCollider::CopyMembers(dest, process);
  // The centre, scaled radius and cached transforms are not copied: the clone starts with the
  // unprepared transforms, so its first Prepare computes them.
  dest->m_pkColliderObj = m_pkColliderObj;
  dest->m_fRadius = m_fRadius;
}

void NiPSysSphericalCollider::ProcessClone(NiCloningProcess& process) {
  if (auto* clone = NiDynamicCast<NiPSysSphericalCollider>(process.GetClone(this)))
    clone->m_pkColliderObj = NiPSysClonedSource(process, m_pkColliderObj);
  NiPSysCollider::ProcessClone(process);
}

void NiPSysSphericalCollider::GetViewerStrings(NiViewerTextArray* strings) {
  NiPSysCollider::GetViewerStrings(strings);
  if (!strings) return;
  strings->Add(NiGetViewerTitle("NiPSysSphericalCollider"));
  strings->Add(NiPSysViewerObjectString("Collider Object", m_pkColliderObj));
  strings->Add(NiGetViewerValueString("Radius", m_fRadius));
  // The derived classes continue the listing down the chain, not the base, so a collider's own
  // fields appear before those of its successor.
  if (m_spNext) m_spNext->GetViewerStrings(strings);
}

// ---- plane --------------------------------------------------------------------------------------

NiPSysPlanarCollider::NiPSysPlanarCollider()
    : m_kLastColliderWorld(ColliderUnpreparedTransform()), m_kLastSystemWorld(ColliderUnpreparedTransform()) {}

NiPSysPlanarCollider::NiPSysPlanarCollider(float bounce, bool spawnOnCollide, bool dieOnCollide,
                                           NiPSysSpawnModifier* spawner, NiAVObject* colliderObj, float width,
                                           float height, const GePoint3& xAxis, const GePoint3& yAxis)
    : NiPSysCollider(bounce, spawnOnCollide, dieOnCollide, spawner), m_pkColliderObj(colliderObj), m_fWidth(width),
      m_fHeight(height), m_kXAxis(xAxis), m_kYAxis(yAxis), m_kLastColliderWorld(ColliderUnpreparedTransform()),
      m_kLastSystemWorld(ColliderUnpreparedTransform()) {}

void NiPSysPlanarCollider::Prepare() {
  // A zero normal with a zero constant marks a plane that was never computed. A plane without an
  // object depends on this test alone and is normally computed once, as `moved` stays false for
  // it.
  const bool unprepared = m_kNormal == GePoint3{0.0f, 0.0f, 0.0f} && m_fConstant == 0.0f;
  NiParticleSystem* system = GetTargetSystem();
  const bool moved =
      m_pkColliderObj && ColliderPlacementChanged(system, m_pkColliderObj, m_kLastColliderWorld, m_kLastSystemWorld);
  if (unprepared || moved) {
    m_kOrigin = GePoint3{0.0f, 0.0f, 0.0f};
    m_kRotation.MakeIdentity();
    // Without an object the axes are taken directly in system space and the rectangle is centred
    // at the origin.
    GePoint3 normal = NiPSysUnit(ColliderCross(m_kXAxis, m_kYAxis));
    float w = m_fWidth;
    float hh = m_fHeight;
    if (m_pkColliderObj) {
      const GeTransform t = ColliderToSystem(system, m_pkColliderObj);
      m_kOrigin = t.translate;
      m_kRotation = t.rotation;
      // The normal is only rotated; scale affects the extents and translation the origin, so it
      // stays a direction of unit length.
      normal = NiPSysUnit(t.rotation * normal);
      w *= t.scale;
      hh *= t.scale;
    }
    // Kept as squares so that InsideRectangle needs no root: width 4 at scale 2 gives a half width
    // of 4, stored as 16.
    m_fHalfWidthSq = (w * 0.5f) * (w * 0.5f);
    m_fHalfHeightSq = (hh * 0.5f) * (hh * 0.5f);
    m_kNormal = normal;
    // With this constant, n.Dot(x) - m_fConstant is the signed distance of x from the plane,
    // positive on the side the normal points to.
    m_fConstant = normal.Dot(m_kOrigin);
  }
  if (m_spNext) m_spNext->Prepare();
}

bool NiPSysPlanarCollider::InsideRectangle(const GePoint3& p) const {
  // Projects p on each turned axis and compares squared lengths. The projection is exact for axes
  // of unit length. With a half width of 2, an offset of 1.5 passes (2.25 < 4) while 2 itself
  // fails, so the edge is outside.
  const GePoint3 a = m_kRotation * m_kXAxis;
  const GePoint3 b = m_kRotation * m_kYAxis;
  return (a * a.Dot(p)).SqrLength() < m_fHalfWidthSq && (b * b.Dot(p)).SqrLength() < m_fHalfHeightSq;
}

NiPSysCollider* NiPSysPlanarCollider::Update(float start, float& earliest, NiPSysData* data, uint16_t particle) {
  GePoint3* positions = nullptr;
  NiPSysParticleInfo* info = nullptr;
  bool hit = false;
  if (ColliderLive(data, particle, positions, info)) {
    const GePoint3 x = positions[particle];
    const GePoint3 v = info[particle].m_kVelocity;
    const GePoint3& n = m_kNormal;
    const float s = n.Dot(x) - m_fConstant;
    if (std::fabs(s) < kColliderBand) {
      if (InsideRectangle(x - m_kOrigin)) {
        // On the plane: a hit at once, whatever the rest of the chain holds.
        earliest = start;
        m_fCollisionTime = start;
        m_kCollisionPoint = x;
        return this;
      }
    } else {
      // s is the distance at the start of the window, u the change along the normal up to
      // `earliest`, e the distance at its end. Using `earliest` instead of the step's end ignores
      // crossings later than a hit already found.
      const float u = n.Dot(v * (earliest - start));
      float e = s + u;
      // Ending within the band counts as not having crossed; a later step that starts there takes
      // the branch for a particle on the plane.
      if (std::fabs(e) < kColliderBand) e = 0.0f;
      if (s * e < 0.0f) {
        // Opposite signs of s and e guarantee a nonzero u. With s = 2, a window of 0.5 and a
        // normal speed of -10: u = -5, e = -3 and tc = 2 * 0.5 / 5 = 0.2.
        const float tc = -s * (earliest - start) / u;
        GePoint3 p = x + v * tc;
        // Rounding can land p slightly beyond the plane, and the particle would then continue from
        // the wrong side. The push goes back towards the side it came from and grows with the
        // coordinates, as float error does: about 0.00005 for a largest coordinate of 100.
        if (s * (n.Dot(p) - m_fConstant) < 0.0f) {
          const float m = std::fmax(std::fmax(std::fabs(p.x), std::fabs(p.y)), std::fabs(p.z)) * kPlanePushBack;
          p = s < 0.0f ? p - n * m : p + n * m;
        }
        if (InsideRectangle(p - m_kOrigin)) {
          earliest = start + tc;
          m_fCollisionTime = start + tc;
          m_kCollisionPoint = p;
          hit = true;
        }
      }
    }
  }
  return Chain(hit, start, earliest, data, particle);
}

void NiPSysPlanarCollider::Resolve(float time, NiPSysData* data, uint16_t particle) {
  GePoint3* positions = nullptr;
  NiPSysParticleInfo* info = nullptr;
  if (!ColliderLive(data, particle, positions, info)) return;
  GePoint3& v = info[particle].m_kVelocity;
  const float g = v.Dot(m_kNormal);
  // When the impact time equals the step time and the particle is not leaving along the normal,
  // just the normal part is dropped and bounce is not applied: for normal +Z, (3,0,-4) becomes
  // (3,0,0).
  if (time == m_fCollisionTime && g < kColliderBand) {
    v = v - m_kNormal * g;
  } else {
    // Otherwise the velocity is mirrored and scaled as a whole: with bounce 0.5, (3,0,-4) becomes
    // (1.5,0,2).
    v = (v - m_kNormal * (2.0f * g)) * m_fBounce;
  }
  NiPSysCollider::Resolve(time, data, particle);
}

void NiPSysPlanarCollider::LoadBinary(NiNifStream& stream) {
  NiPSysCollider::LoadBinary(stream);
  // The object link precedes the sizes and axes in the block; SaveBinary writes the same sequence.
  stream.ReadLinkID();
  NiPSysReadFinite(stream, m_fWidth, 1.0f);
  NiPSysReadFinite(stream, m_fHeight, 1.0f);
  NiPSysReadFinite(stream, m_kXAxis, GePoint3{1.0f, 0.0f, 0.0f});
  NiPSysReadFinite(stream, m_kYAxis, GePoint3{0.0f, 1.0f, 0.0f});
}

void NiPSysPlanarCollider::LinkObject(NiNifStream& stream) {
  NiPSysCollider::LinkObject(stream);
  m_pkColliderObj = NiDynamicCast<NiAVObject>(stream.ResolveNextLink());
}

void NiPSysPlanarCollider::PostLinkObject(NiNifStream& stream) {
  NiPSysCollider::PostLinkObject(stream);
  if (m_pkColliderObj) m_pkColliderObj = NiPSysKeptByLoad(stream, m_pkColliderObj);
}

bool NiPSysPlanarCollider::RegisterStreamables(NiNifStream& stream) {
  return NiPSysCollider::RegisterStreamables(stream);
}

void NiPSysPlanarCollider::SaveBinary(NiNifStream& stream) {
  NiPSysCollider::SaveBinary(stream);
  stream.SaveLinkID(m_pkColliderObj);
  stream.WriteValue(m_fWidth);
  stream.WriteValue(m_fHeight);
  NiPSysWritePoint(stream, m_kXAxis);
  NiPSysWritePoint(stream, m_kYAxis);
}

bool NiPSysPlanarCollider::IsEqual(NiObject* other) {
  if (!NiPSysCollider::IsEqual(other)) return false;
  auto* o = NiDynamicCast<NiPSysPlanarCollider>(other);
  return o && NiPSysSourcesEqual(m_pkColliderObj, o->m_pkColliderObj) && m_fWidth == o->m_fWidth &&
         m_fHeight == o->m_fHeight && m_kXAxis == o->m_kXAxis && m_kYAxis == o->m_kYAxis;
}

NiObject* NiPSysPlanarCollider::CreateClone(NiCloningProcess& process) {
  auto* clone = new NiPSysPlanarCollider;
  CopyMembers(clone, process);
  return clone;
}

void NiPSysPlanarCollider::CopyMembers(NiPSysPlanarCollider* dest, NiCloningProcess& process) {
  NiPSysCollider::CopyMembers(dest, process);
  // The normal and constant are left at zero in the clone, which makes its first Prepare compute
  // the plane.
  dest->m_pkColliderObj = m_pkColliderObj;
  dest->m_fWidth = m_fWidth;
  dest->m_fHeight = m_fHeight;
  dest->m_kXAxis = m_kXAxis;
  dest->m_kYAxis = m_kYAxis;
}

void NiPSysPlanarCollider::ProcessClone(NiCloningProcess& process) {
  if (auto* clone = NiDynamicCast<NiPSysPlanarCollider>(process.GetClone(this)))
    clone->m_pkColliderObj = NiPSysClonedSource(process, m_pkColliderObj);
  NiPSysCollider::ProcessClone(process);
}

void NiPSysPlanarCollider::GetViewerStrings(NiViewerTextArray* strings) {
  NiPSysCollider::GetViewerStrings(strings);
  if (!strings) return;
  strings->Add(NiGetViewerTitle("NiPSysPlanarCollider"));
  strings->Add(NiPSysViewerObjectString("Collider Object", m_pkColliderObj));
  strings->Add(NiGetViewerValueString("Width", m_fWidth));
  strings->Add(NiGetViewerValueString("Height", m_fHeight));
  strings->Add(NiPSysViewerPointString("X-Axis", m_kXAxis));
  strings->Add(NiPSysViewerPointString("Y-Axis", m_kYAxis));
  if (m_spNext) m_spNext->GetViewerStrings(strings);
}

// ---- manager ------------------------------------------------------------------------------------

NiPSysColliderManager::~NiPSysColliderManager() {
  // Colliders can be held elsewhere and outlive the manager, so their back pointers are cleared.
  if (m_spCollider) m_spCollider->SetManager(nullptr);
}

void NiPSysColliderManager::SetColliders(NiPSysCollider* first) {
  // The old chain is released before the new one is claimed. In the opposite order, a new head
  // that shares links with the old chain would lose its manager again.
  if (m_spCollider) m_spCollider->SetManager(nullptr);
  m_spCollider = first;
  if (first) first->SetManager(this);
}

void NiPSysColliderManager::AddCollider(NiPSysCollider* collider) {
  if (!collider) return;
  if (!m_spCollider) {
    SetColliders(collider);
    return;
  }
  NiPSysCollider* last = m_spCollider;
  // The set ends the search for the last link if the chain is a ring.
  std::unordered_set<const NiPSysCollider*> seen{last};
  while (last->GetNext() && seen.insert(last->GetNext()).second) last = last->GetNext();
  // SetNext also hands this manager to the added collider and to whatever already follows it.
  last->SetNext(collider);
}

bool NiPSysColliderManager::Update(float time, NiPSysData* data) {
  NiPSysParticleInfo* info = data ? data->GetParticleInfo() : nullptr;
  if (!info) return false;
  // Once per step, before the first particle, so that all particles are tested against the same
  // shapes.
  if (m_spCollider && data->GetActiveVertexCount() != 0) m_spCollider->Prepare();
  const float start = GetSystemPointer() ? GetSystemPointer()->GetLastTime() : time;
  // The live count as it stands: a particle that dies on impact takes the last one's place,
  // and that one is not tested again this step.
  for (uint32_t i = 0; i < data->GetActiveVertexCount(); ++i) {
    // Each particle begins with the full step as its window; hits found along the chain shrink it.
    float earliest = time;
    NiPSysCollider* hit = m_spCollider ? m_spCollider->Update(start, earliest, data, uint16_t(i)) : nullptr;
    if (hit) {
      hit->Resolve(time, data, uint16_t(i));
    } else {
      // Without a hit `earliest` still holds the step's end, which would mark the motion as done.
      // For a step from 1.0 to 1.5, a miss stores 1.0 and leaves 0.5 to move, while a hit at 1.2
      // leaves 0.3.
      earliest = start;
    }
    info[i].m_fLastUpdate = earliest;
  }
  return true;
}

void NiPSysColliderManager::LoadBinary(NiNifStream& stream) {
  NiPSysModifier::LoadBinary(stream);
  stream.ReadLinkID();
}

void NiPSysColliderManager::LinkObject(NiNifStream& stream) {
  NiPSysModifier::LinkObject(stream);
  auto* first = NiDynamicCast<NiPSysCollider>(stream.ResolveNextLink());
  // A first collider that cannot be claimed for this manager is dropped, leaving the manager with
  // an empty chain.
  m_spCollider = first && stream.ClaimSingleLink(first) ? first : nullptr;
}

void NiPSysColliderManager::PostLinkObject(NiNifStream& stream) {
  NiPSysModifier::PostLinkObject(stream);
  // Overrides the manager links read with the colliders, so the chain agrees with the manager that
  // owns it.
  if (m_spCollider) m_spCollider->SetManager(this);
}

bool NiPSysColliderManager::RegisterStreamables(NiNifStream& stream) {
  if (!NiPSysModifier::RegisterStreamables(stream)) return false;
  if (m_spCollider) m_spCollider->RegisterStreamables(stream);
  return true;
}

void NiPSysColliderManager::SaveBinary(NiNifStream& stream) {
  NiPSysModifier::SaveBinary(stream);
  stream.SaveLinkID(m_spCollider);
}

bool NiPSysColliderManager::IsEqual(NiObject* other) {
  if (!NiPSysModifier::IsEqual(other)) return false;
  auto* o = NiDynamicCast<NiPSysColliderManager>(other);
  if (!o) return false;
  // Two managers without colliders are equal; otherwise the heads are compared, which covers the
  // whole chain.
  if (!m_spCollider || !o->m_spCollider) return !m_spCollider && !o->m_spCollider;
  return m_spCollider->IsEqual(o->m_spCollider);
}

NiObject* NiPSysColliderManager::CreateClone(NiCloningProcess& process) {
  auto* clone = new NiPSysColliderManager;
  CopyMembers(clone, process);
  return clone;
}

void NiPSysColliderManager::CopyMembers(NiPSysColliderManager* dest, NiCloningProcess& process) {
  NiPSysModifier::CopyMembers(dest, process);
  // Cloning the head clones its successors too. The new colliders still refer to the original
  // manager until ProcessClone redirects them.
  if (m_spCollider) dest->m_spCollider = NiDynamicCast<NiPSysCollider>(m_spCollider->CreateClone(process));
}

void NiPSysColliderManager::ProcessClone(NiCloningProcess& process) {
  NiPSysModifier::ProcessClone(process);
  if (m_spCollider && !process.IsProcessed(m_spCollider)) m_spCollider->ProcessClone(process);
}

void NiPSysColliderManager::GetViewerStrings(NiViewerTextArray* strings) {
  NiPSysModifier::GetViewerStrings(strings);
  if (!strings) return;
  strings->Add(NiGetViewerTitle("NiPSysColliderManager"));
  if (m_spCollider) m_spCollider->GetViewerStrings(strings);
}
