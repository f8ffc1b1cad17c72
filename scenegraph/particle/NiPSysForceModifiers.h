// Modifiers that change particle velocities under a force placed by a scene object (held by a
// plain pointer: the scene keeps it alive): gravity (a pull along an axis or towards a point,
// with decay and turbulence), drag (slows the speed along an axis, fading out over a range) and
// the bomb (pushes away from a point, a line or a plane; without an object from the system's
// origin). Strength is scaled by 1.6 and turbulence by 500; drag counts the step in thirtieths of
// a second. NIF blocks, after the modifier part: gravity: object link, axis (3 floats), decay,
// strength, force type (uint32), turbulence, turbulence scale; drag: object link, axis, percentage,
// range, range falloff; bomb: object link, axis, decay, delta v, decay type, symmetry type (uint32).
#pragma once
#include <cstdint>

#include "base/GeTypes.h"
#include "scenegraph/particle/NiPSysModifier.h"

class NiAVObject;

class NiPSysGravityModifier : public NiPSysModifier {
  NiDeclareRTTI
  NiDeclareCreate(NiPSysGravityModifier)
  NiDeclareClone(NiPSysGravityModifier)
  NiDeclareStream
  NiDeclareViewerStrings
public:
  enum ForceType : int32_t { FORCE_PLANAR = 0, FORCE_SPHERICAL = 1 };

  NiPSysGravityModifier() = default;
  NiPSysGravityModifier(const char* name, uint32_t order, NiAVObject* gravityObj)
      : NiPSysModifier(name, order), m_pkGravityObj(gravityObj) {}

  bool Update(float time, NiPSysData* data) override;
  void ProcessClone(NiCloningProcess& process) override;
  void PostLinkObject(NiNifStream& stream) override;

  NiAVObject* GetGravityObj() const { return m_pkGravityObj; }
  void SetGravityObj(NiAVObject* object) { m_pkGravityObj = object; }
  const GePoint3& GetGravityAxis() const { return m_kGravityAxis; }
  void SetGravityAxis(const GePoint3& axis) { m_kGravityAxis = axis; }
  float GetDecay() const { return m_fDecay; }
  void SetDecay(float v) { m_fDecay = v; }
  float GetStrength() const { return m_fStrength; }
  // A value that is no finite number is not taken.
  void SetStrength(float v);
  int32_t GetForceType() const { return m_eForceType; }
  void SetForceType(int32_t type) { m_eForceType = type; }
  float GetTurbulence() const { return m_fTurbulence; }
  void SetTurbulence(float v) { m_fTurbulence = v; }
  float GetTurbulenceScale() const { return m_fScale; }
  void SetTurbulenceScale(float v) { m_fScale = v; }

private:
  NiAVObject* m_pkGravityObj = nullptr;
  GePoint3 m_kGravityAxis{1.0f, 0.0f, 0.0f};
  float m_fDecay = 0.0f;
  float m_fStrength = 1.0f;
  int32_t m_eForceType = FORCE_PLANAR;
  float m_fTurbulence = 0.0f;
  float m_fScale = 1.0f;
};

class NiPSysDragModifier : public NiPSysModifier {
  NiDeclareRTTI
  NiDeclareCreate(NiPSysDragModifier)
  NiDeclareClone(NiPSysDragModifier)
  NiDeclareStream
  NiDeclareViewerStrings
public:
  NiPSysDragModifier() = default;
  NiPSysDragModifier(const char* name, uint32_t order, NiAVObject* dragObj)
      : NiPSysModifier(name, order), m_pkDragObj(dragObj) {}

  // An axis of no length drags nothing.
  bool Update(float time, NiPSysData* data) override;
  void ProcessClone(NiCloningProcess& process) override;
  void PostLinkObject(NiNifStream& stream) override;

  NiAVObject* GetDragObj() const { return m_pkDragObj; }
  void SetDragObj(NiAVObject* object) { m_pkDragObj = object; }
  const GePoint3& GetDragAxis() const { return m_kDragAxis; }
  void SetDragAxis(const GePoint3& axis) { m_kDragAxis = axis; }
  float GetPercentage() const { return m_fPercentage; }
  void SetPercentage(float v) { m_fPercentage = v; }
  float GetRange() const { return m_fRange; }
  void SetRange(float v) { m_fRange = v; }
  float GetRangeFalloff() const { return m_fRangeFalloff; }
  void SetRangeFalloff(float v) { m_fRangeFalloff = v; }

private:
  NiAVObject* m_pkDragObj = nullptr;
  GePoint3 m_kDragAxis{1.0f, 0.0f, 0.0f};
  float m_fPercentage = 0.05f;
  float m_fRange = 3.4028235e38f;
  float m_fRangeFalloff = 3.4028235e38f;
};

class NiPSysBombModifier : public NiPSysModifier {
  NiDeclareRTTI
  NiDeclareCreate(NiPSysBombModifier)
  NiDeclareClone(NiPSysBombModifier)
  NiDeclareStream
  NiDeclareViewerStrings
public:
  enum DecayType : uint32_t { NONE = 0, LINEAR = 1, EXPONENTIAL = 2 };
  enum SymmType : uint32_t { SPHERICAL = 0, CYLINDRICAL = 1, PLANAR = 2 };

  NiPSysBombModifier() = default;
  NiPSysBombModifier(const char* name, uint32_t order, NiAVObject* bombObj)
      : NiPSysModifier(name, order), m_pkBombObj(bombObj) {}

  // A LINEAR or EXPONENTIAL decay of 0 acts without range and without decay.
  bool Update(float time, NiPSysData* data) override;
  void ProcessClone(NiCloningProcess& process) override;
  void PostLinkObject(NiNifStream& stream) override;

  NiAVObject* GetBombObj() const { return m_pkBombObj; }
  void SetBombObj(NiAVObject* object) { m_pkBombObj = object; }
  const GePoint3& GetBombAxis() const { return m_kBombAxis; }
  void SetBombAxis(const GePoint3& axis) { m_kBombAxis = axis; }
  float GetDecay() const { return m_fDecay; }
  void SetDecay(float v) { m_fDecay = v; }
  float GetDeltaV() const { return m_fDeltaV; }
  void SetDeltaV(float v) { m_fDeltaV = v; }
  uint32_t GetDecayType() const { return m_eDecayType; }
  void SetDecayType(uint32_t type) { m_eDecayType = type; }
  uint32_t GetSymmType() const { return m_eSymmType; }
  void SetSymmType(uint32_t type) { m_eSymmType = type; }

private:
  NiAVObject* m_pkBombObj = nullptr;
  GePoint3 m_kBombAxis{1.0f, 0.0f, 0.0f};
  float m_fDecay = 0.0f;
  float m_fDeltaV = 0.0f;
  uint32_t m_eDecayType = NONE;
  uint32_t m_eSymmType = SPHERICAL;
};
