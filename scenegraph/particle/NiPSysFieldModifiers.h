// Force fields placed by a scene object (a plain pointer: the scene keeps it alive), each a
// modifier that changes particle velocities: the field base (magnitude, attenuation with distance,
// an optional maximum distance whose square is kept beside it), vortex (swirl about an axis),
// turbulence (random jolts at a frequency), radial (push from or pull to the centre), gravity
// field (acceleration along a direction), drag field (slowing, optionally along a direction) and
// air field (a wind that carries particles up to its own speed, inherits the field object's
// motion and may fan out in a cone). A field of magnitude 0, without live particles or without
// its object does nothing (the air field may still blow with the inherited motion).
// NIF blocks, after the modifier part: object link, magnitude, attenuation, use max distance
// (uint8), max distance; vortex: direction (3 floats); turbulence: frequency; radial: radial type
// (float); gravity field: direction; drag field: use direction (uint8), direction; air field:
// direction, air friction, inherit velocity, inherit rotation, component only, enable spread
// (uint8 each), spread.
#pragma once
#include <cstdint>

#include "base/GeTypes.h"
#include "scenegraph/particle/NiPSysModifier.h"

class NiAVObject;
struct NiPSysParticleInfo;

class NiPSysFieldModifier : public NiPSysModifier {
  NiDeclareRTTI
  NiDeclareStream
  NiDeclareViewerStrings
public:
  void ProcessClone(NiCloningProcess& process) override;
  void PostLinkObject(NiNifStream& stream) override;

  NiAVObject* GetFieldObj() const { return m_pkFieldObj; }
  void SetFieldObj(NiAVObject* object) { m_pkFieldObj = object; }
  float GetMagnitude() const { return m_fMagnitude; }
  // The setters take finite values only.
  void SetMagnitude(float v);
  float GetAttenuation() const { return m_fAttenuation; }
  void SetAttenuation(float v);
  bool GetUseMaxDistance() const { return m_bUseMaxDistance; }
  void SetUseMaxDistance(bool use) { m_bUseMaxDistance = use; }
  float GetMaxDistance() const { return m_fMaxDistance; }
  float GetMaxDistanceSqr() const { return m_fMaxDistanceSqr; }
  // Also sets the square.
  void SetMaxDistance(float v);

protected:
  NiPSysFieldModifier() = default;
  NiPSysFieldModifier(const char* name, uint32_t order, NiAVObject* fieldObj, float magnitude)
      : NiPSysModifier(name, order), m_pkFieldObj(fieldObj), m_fMagnitude(magnitude) {}
  void CopyMembers(NiPSysFieldModifier* dest, NiCloningProcess& process);
  // The common start of a step: false for magnitude 0, no live particles or no object;
  // otherwise the field's transform in the particles' space and the particle arrays.
  bool BeginStep(NiPSysData* data, GeTransform& field, uint32_t& live, GePoint3*& positions,
                 NiPSysParticleInfo*& info) const;
  // The same checks without the magnitude.
  bool BeginAnyStep(NiPSysData* data, GeTransform& field, uint32_t& live, GePoint3*& positions,
                    NiPSysParticleInfo*& info) const;
  // Outside the max distance (when used), from the squared distance.
  bool BeyondSqr(float squared) const { return m_bUseMaxDistance && squared > m_fMaxDistanceSqr; }

  NiAVObject* m_pkFieldObj = nullptr;
  float m_fMagnitude = 0.0f;
  float m_fAttenuation = 0.0f;
  bool m_bUseMaxDistance = false;
  float m_fMaxDistance = 0.0f;
  float m_fMaxDistanceSqr = 0.0f;
};

// The field's own class family macro: RTTI, create, clone, stream, texts and the step.
#define NI_PSYS_FIELD_DECLARE(classname)  \
  NiDeclareRTTI                           \
  NiDeclareCreate(classname)              \
  NiDeclareClone(classname)               \
  NiDeclareStream                         \
  NiDeclareViewerStrings                  \
public:                                   \
  bool Update(float time, NiPSysData* data) override;

class NiPSysVortexFieldModifier : public NiPSysFieldModifier {
  NI_PSYS_FIELD_DECLARE(NiPSysVortexFieldModifier)
  NiPSysVortexFieldModifier() = default;
  NiPSysVortexFieldModifier(const char* name, uint32_t order, NiAVObject* fieldObj, float magnitude,
                            const GePoint3& direction)
      : NiPSysFieldModifier(name, order, fieldObj, magnitude), m_kDirection(direction) {}
  const GePoint3& GetDirection() const { return m_kDirection; }
  void SetDirection(const GePoint3& d) { m_kDirection = d; }

private:
  GePoint3 m_kDirection{0.0f, 0.0f, 0.0f};
};

class NiPSysTurbulenceFieldModifier : public NiPSysFieldModifier {
  NI_PSYS_FIELD_DECLARE(NiPSysTurbulenceFieldModifier)
  NiPSysTurbulenceFieldModifier() = default;
  NiPSysTurbulenceFieldModifier(const char* name, uint32_t order, NiAVObject* fieldObj, float magnitude,
                                float frequency)
      : NiPSysFieldModifier(name, order, fieldObj, magnitude) {
    SetFrequency(frequency);
  }
  float GetFrequency() const { return m_fFrequency; }
  // The period is 1 / frequency, or 10000 s below 0.0001.
  void SetFrequency(float frequency);
  float GetPeriod() const { return m_fPeriod; }
  float GetLastJoltTime() const { return m_fLastUpdateTime; }

private:
  float m_fFrequency = 0.0f;
  float m_fPeriod = 10000.0f;
  float m_fLastUpdateTime = -3.4028235e38f;
};

class NiPSysRadialFieldModifier : public NiPSysFieldModifier {
  NI_PSYS_FIELD_DECLARE(NiPSysRadialFieldModifier)
  NiPSysRadialFieldModifier() = default;
  NiPSysRadialFieldModifier(const char* name, uint32_t order, NiAVObject* fieldObj, float magnitude, float radialType)
      : NiPSysFieldModifier(name, order, fieldObj, magnitude), m_fRadialType(radialType) {}
  float GetRadialType() const { return m_fRadialType; }
  void SetRadialType(float v) { m_fRadialType = v; }

private:
  float m_fRadialType = 0.0f;
};

class NiPSysGravityFieldModifier : public NiPSysFieldModifier {
  NI_PSYS_FIELD_DECLARE(NiPSysGravityFieldModifier)
  NiPSysGravityFieldModifier() = default;
  NiPSysGravityFieldModifier(const char* name, uint32_t order, NiAVObject* fieldObj, float magnitude,
                             const GePoint3& direction)
      : NiPSysFieldModifier(name, order, fieldObj, magnitude) {
    SetDirection(direction);
  }
  const GePoint3& GetDirection() const { return m_kDirection; }
  void SetDirection(const GePoint3& d);

private:
  GePoint3 m_kDirection{0.0f, -1.0f, 0.0f};
  GePoint3 m_kUnitDirection{0.0f, -1.0f, 0.0f};
};

class NiPSysDragFieldModifier : public NiPSysFieldModifier {
  NI_PSYS_FIELD_DECLARE(NiPSysDragFieldModifier)
  NiPSysDragFieldModifier() = default;
  NiPSysDragFieldModifier(const char* name, uint32_t order, NiAVObject* fieldObj, float magnitude)
      : NiPSysFieldModifier(name, order, fieldObj, magnitude) {}
  bool GetUseDirection() const { return m_bUseDirection; }
  void SetUseDirection(bool use) { m_bUseDirection = use; }
  const GePoint3& GetDirection() const { return m_kDirection; }
  void SetDirection(const GePoint3& d) { m_kDirection = d; }

private:
  bool m_bUseDirection = false;
  GePoint3 m_kDirection{0.0f, 0.0f, 0.0f};
};

class NiPSysAirFieldModifier : public NiPSysFieldModifier {
  NI_PSYS_FIELD_DECLARE(NiPSysAirFieldModifier)
  // The "none yet" value of the last field position and time.
  static constexpr float NONE_YET = 3.4028235e38f;

  NiPSysAirFieldModifier() = default;
  NiPSysAirFieldModifier(const char* name, uint32_t order, NiAVObject* fieldObj, float magnitude,
                         const GePoint3& direction)
      : NiPSysFieldModifier(name, order, fieldObj, magnitude) {
    SetDirection(direction);
  }

  const GePoint3& GetDirection() const { return m_kDirection; }
  const GePoint3& GetUnitDirection() const { return m_kUnitDirection; }
  // A direction of no length blows along (1, 0, 0).
  void SetDirection(const GePoint3& d);
  float GetAirFriction() const { return m_fAirFriction; }
  // The controllers' setters: clamped to [0, 1].
  void SetAirFriction(float v);
  float GetInheritVelocity() const { return m_fInheritVelocity; }
  void SetInheritVelocity(float v);
  float GetSpread() const { return m_fSpread; }
  void SetSpread(float v);
  bool GetInheritRotation() const { return m_bInheritRotation; }
  void SetInheritRotation(bool v) { m_bInheritRotation = v; }
  bool GetComponentOnly() const { return m_bComponentOnly; }
  void SetComponentOnly(bool v) { m_bComponentOnly = v; }
  bool GetEnableSpread() const { return m_bEnableSpread; }
  void SetEnableSpread(bool v) { m_bEnableSpread = v; }

private:
  GePoint3 m_kLastFieldPosition{NONE_YET, NONE_YET, NONE_YET};
  float m_fLastUpdateTime = NONE_YET;
  GePoint3 m_kDirection{-1.0f, 0.0f, 0.0f};
  GePoint3 m_kUnitDirection{-1.0f, 0.0f, 0.0f};
  float m_fAirFriction = 0.0f;
  float m_fInheritVelocity = 0.0f;
  bool m_bInheritRotation = false;
  bool m_bComponentOnly = false;
  bool m_bEnableSpread = false;
  float m_fSpread = 0.0f;
};

#undef NI_PSYS_FIELD_DECLARE
