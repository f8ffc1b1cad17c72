// Colliders stop particles at a sphere or a plane rectangle placed by a scene object and bounce
// them (or let them slide along the plane), and can kill them or spawn new particles on impact.
// The collider manager, a modifier of the system, owns a chain of colliders and runs it for
// every particle: each particle stops at its earliest impact of the step, and its last update
// time becomes the impact time, so the position modifier after the manager completes the motion.
// NIF blocks: the collider's bounce (float), spawn-on-collide and die-on-collide bytes, links to
// the spawn modifier, the manager and the next collider; the sphere adds a link to its object and
// the radius; the plane a link to its object, width, height, X axis and Y axis (3 floats each);
// the manager, after the modifier part, a link to its first collider.
#pragma once
#include <cstdint>

#include "base/GeTypes.h"
#include "scenegraph/particle/NiPSysModifier.h"
#include "scenegraph/particle/NiPSysSpawnModifier.h"

class NiAVObject;
class NiPSysColliderManager;

class NiPSysCollider : public NiObject {
  NiDeclareRTTI
  NiDeclareStream
  NiDeclareViewerStrings
public:
  ~NiPSysCollider() override;

  // Tests particle `particle` over [start, earliest] and hands the call down the chain; a hit
  // earlier than `earliest` lowers it to the impact time. The collider hit first, or null.
  virtual NiPSysCollider* Update(float start, float& earliest, NiPSysData* data, uint16_t particle) = 0;
  // Applies this collider's last hit to the particle at step time `time`.
  virtual void Resolve(float time, NiPSysData* data, uint16_t particle);
  // The shape in the system's space, recomputed when a placing transform changed; then the chain.
  virtual void Prepare() = 0;

  float GetBounce() const { return m_fBounce; }
  void SetBounce(float bounce) { m_fBounce = bounce; }
  bool GetSpawnOnCollide() const { return m_bSpawnOnCollide; }
  void SetSpawnOnCollide(bool on) { m_bSpawnOnCollide = on; }
  bool GetDieOnCollide() const { return m_bDieOnCollide; }
  void SetDieOnCollide(bool on) { m_bDieOnCollide = on; }
  NiPSysSpawnModifier* GetSpawnModifier() const { return m_spSpawnModifier; }
  void SetSpawnModifier(NiPSysSpawnModifier* spawner) { m_spSpawnModifier = spawner; }
  NiPSysColliderManager* GetManager() const { return m_pkManager; }
  // The whole chain from here on learns its manager.
  void SetManager(NiPSysColliderManager* manager);
  NiPSysCollider* GetNext() const { return m_spNext; }
  void SetNext(NiPSysCollider* next);
  const GePoint3& GetCollisionPoint() const { return m_kCollisionPoint; }
  float GetCollisionTime() const { return m_fCollisionTime; }

  void ProcessClone(NiCloningProcess& process) override;
  // Keeps the manager only when its chain holds this collider; cuts a chain that comes back here.
  void PostLinkObject(NiNifStream& stream) override;

protected:
  NiPSysCollider() = default;
  explicit NiPSysCollider(float bounce, bool spawnOnCollide = false, bool dieOnCollide = false,
                          NiPSysSpawnModifier* spawner = nullptr);
  void CopyMembers(NiPSysCollider* dest, NiCloningProcess& process);
  // The next collider's answer when it hit, else this one when `hit`, else null.
  NiPSysCollider* Chain(bool hit, float start, float& earliest, NiPSysData* data, uint16_t particle);
  // The system the manager steps, or null.
  NiParticleSystem* GetTargetSystem() const;

  float m_fBounce = 1.0f;
  bool m_bSpawnOnCollide = false;
  bool m_bDieOnCollide = false;
  // Held: a spawn modifier that no system lists any more has no target and spawns nothing.
  NiPSysSpawnModifierPtr m_spSpawnModifier;
  GePoint3 m_kCollisionPoint{0.0f, 0.0f, 0.0f};
  float m_fCollisionTime = 0.0f;
  NiPSysColliderManager* m_pkManager = nullptr;
  NiPointer<NiPSysCollider> m_spNext;
};

using NiPSysColliderPtr = NiPointer<NiPSysCollider>;

class NiPSysSphericalCollider : public NiPSysCollider {
  NiDeclareRTTI
  NiDeclareCreate(NiPSysSphericalCollider)
  NiDeclareClone(NiPSysSphericalCollider)
  NiDeclareStream
  NiDeclareViewerStrings
public:
  NiPSysSphericalCollider();
  // A negative radius keeps 1.
  NiPSysSphericalCollider(float bounce, bool spawnOnCollide, bool dieOnCollide, NiPSysSpawnModifier* spawner,
                          NiAVObject* colliderObj, float radius);

  NiPSysCollider* Update(float start, float& earliest, NiPSysData* data, uint16_t particle) override;
  void Resolve(float time, NiPSysData* data, uint16_t particle) override;
  void Prepare() override;

  NiAVObject* GetColliderObj() const { return m_pkColliderObj; }
  void SetColliderObj(NiAVObject* object) { m_pkColliderObj = object; }
  float GetRadius() const { return m_fRadius; }
  void SetRadius(float radius) { m_fRadius = radius; }
  const GePoint3& GetCentre() const { return m_kCentre; }
  float GetScaledRadius() const { return m_fScaledRadius; }

  void ProcessClone(NiCloningProcess& process) override;
  void PostLinkObject(NiNifStream& stream) override;

private:
  NiAVObject* m_pkColliderObj = nullptr;
  float m_fRadius = 1.0f;
  float m_fScaledRadius = 1.0f;
  float m_fRadiusSq = 1.0f;
  GePoint3 m_kCentre{0.0f, 0.0f, 0.0f};
  GeTransform m_kLastColliderWorld;
  GeTransform m_kLastSystemWorld;
};

class NiPSysPlanarCollider : public NiPSysCollider {
  NiDeclareRTTI
  NiDeclareCreate(NiPSysPlanarCollider)
  NiDeclareClone(NiPSysPlanarCollider)
  NiDeclareStream
  NiDeclareViewerStrings
public:
  NiPSysPlanarCollider();
  NiPSysPlanarCollider(float bounce, bool spawnOnCollide, bool dieOnCollide, NiPSysSpawnModifier* spawner,
                       NiAVObject* colliderObj, float width, float height, const GePoint3& xAxis,
                       const GePoint3& yAxis);

  NiPSysCollider* Update(float start, float& earliest, NiPSysData* data, uint16_t particle) override;
  void Resolve(float time, NiPSysData* data, uint16_t particle) override;
  void Prepare() override;

  NiAVObject* GetColliderObj() const { return m_pkColliderObj; }
  void SetColliderObj(NiAVObject* object) { m_pkColliderObj = object; }
  float GetWidth() const { return m_fWidth; }
  void SetWidth(float v) { m_fWidth = v; }
  float GetHeight() const { return m_fHeight; }
  void SetHeight(float v) { m_fHeight = v; }
  const GePoint3& GetXAxis() const { return m_kXAxis; }
  void SetXAxis(const GePoint3& axis) { m_kXAxis = axis; }
  const GePoint3& GetYAxis() const { return m_kYAxis; }
  void SetYAxis(const GePoint3& axis) { m_kYAxis = axis; }
  const GePoint3& GetPlaneNormal() const { return m_kNormal; }
  float GetPlaneConstant() const { return m_fConstant; }

  void ProcessClone(NiCloningProcess& process) override;
  void PostLinkObject(NiNifStream& stream) override;

private:
  // Whether p (relative to the origin) lies within the half extents along both turned axes.
  bool InsideRectangle(const GePoint3& p) const;

  NiAVObject* m_pkColliderObj = nullptr;
  float m_fWidth = 1.0f;
  float m_fHeight = 1.0f;
  GePoint3 m_kXAxis{1.0f, 0.0f, 0.0f};
  GePoint3 m_kYAxis{0.0f, 1.0f, 0.0f};
  float m_fHalfWidthSq = 0.5f;
  float m_fHalfHeightSq = 0.5f;
  GePoint3 m_kNormal{0.0f, 0.0f, 0.0f};
  float m_fConstant = 0.0f;
  GePoint3 m_kOrigin{0.0f, 0.0f, 0.0f};
  GeMatrix3 m_kRotation;
  GeTransform m_kLastColliderWorld;
  GeTransform m_kLastSystemWorld;
};

class NiPSysColliderManager : public NiPSysModifier {
  NiDeclareRTTI
  NiDeclareCreate(NiPSysColliderManager)
  NiDeclareClone(NiPSysColliderManager)
  NiDeclareStream
  NiDeclareViewerStrings
public:
  NiPSysColliderManager() = default;
  NiPSysColliderManager(const char* name, uint32_t order) : NiPSysModifier(name, order) {}
  ~NiPSysColliderManager() override;

  bool Update(float time, NiPSysData* data) override;

  NiPSysCollider* GetColliders() const { return m_spCollider; }
  // The chain's head; every collider of the chain takes this manager.
  void SetColliders(NiPSysCollider* first);
  // Appends at the end of the chain.
  void AddCollider(NiPSysCollider* collider);

  void ProcessClone(NiCloningProcess& process) override;
  // The chain read from the file takes this manager.
  void PostLinkObject(NiNifStream& stream) override;

private:
  NiPointer<NiPSysCollider> m_spCollider;
};
