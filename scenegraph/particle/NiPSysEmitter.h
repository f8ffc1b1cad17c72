// Emitters: modifiers whose step does nothing; the emitter controller asks them for particles.
// An emitter draws each new particle's life span, speed and direction, lets its volume place it
// and hands it to every modifier of its system. Volume emitters place particles in a box, a
// cylinder or a sphere set by an emitter object (the system's origin without one).
// NIF blocks: the modifier part, speed, speed variation, declination, declination variation,
// planar angle, planar angle variation, initial colour (4 floats), initial radius, radius
// variation (10.3.0.2 on), life span, life span variation; the volume emitter adds a link to
// the emitter object, the box its width, height and depth, the cylinder its radius and height,
// the sphere its radius.
#pragma once
#include <cstdint>

#include "base/GeTypes.h"
#include "scenegraph/particle/NiPSysModifier.h"

class NiAVObject;
struct NiPSysParticleInfo;

class NiPSysEmitter : public NiPSysModifier {
  NiDeclareRTTI
  NiDeclareStream
  NiDeclareViewerStrings
public:
  // Emitters change nothing in the regular step.
  bool Update(float time, NiPSysData* data) override;
  void Initialize(NiPSysData* data, uint16_t particle) override;

  // Up to `count` particles in the target system; ages[i] is how long before `time` the i-th
  // was born. Particles already dead are skipped; a refusal of the data ends the call.
  virtual void EmitParticles(float time, uint16_t count, const float* ages);
  // On entry the record's velocity is in the emitter's own frame; on return position and
  // velocity are in the system's simulation space.
  virtual void ComputeInitialPositionAndVelocity(GePoint3& position, NiPSysParticleInfo& particle) = 0;

  float GetSpeed() const { return m_fSpeed; }
  void SetSpeed(float v) { m_fSpeed = v; }
  float GetSpeedVar() const { return m_fSpeedVar; }
  void SetSpeedVar(float v) { m_fSpeedVar = v; }
  float GetDeclination() const { return m_fDeclination; }
  void SetDeclination(float v) { m_fDeclination = v; }
  float GetDeclinationVar() const { return m_fDeclinationVar; }
  void SetDeclinationVar(float v) { m_fDeclinationVar = v; }
  float GetPlanarAngle() const { return m_fPlanarAngle; }
  void SetPlanarAngle(float v) { m_fPlanarAngle = v; }
  float GetPlanarAngleVar() const { return m_fPlanarAngleVar; }
  void SetPlanarAngleVar(float v) { m_fPlanarAngleVar = v; }
  const GeColor& GetInitialColor() const { return m_kInitialColor; }
  void SetInitialColor(const GeColor& c) { m_kInitialColor = c; }
  float GetInitialRadius() const { return m_fRadius; }
  void SetInitialRadius(float v) { m_fRadius = v; }
  float GetRadiusVar() const { return m_fRadiusVar; }
  void SetRadiusVar(float v) { m_fRadiusVar = v; }
  float GetLifeSpan() const { return m_fLifeSpan; }
  void SetLifeSpan(float v) { m_fLifeSpan = v; }
  float GetLifeSpanVar() const { return m_fLifeSpanVar; }
  void SetLifeSpanVar(float v) { m_fLifeSpanVar = v; }

protected:
  NiPSysEmitter() = default;
  NiPSysEmitter(const char* name, uint32_t order) : NiPSysModifier(name, order) {}
  void CopyMembers(NiPSysEmitter* dest, NiCloningProcess& process);

  float m_fSpeed = 0.0f;
  float m_fSpeedVar = 0.0f;
  float m_fDeclination = 0.0f;
  float m_fDeclinationVar = 0.0f;
  float m_fPlanarAngle = 0.0f;
  float m_fPlanarAngleVar = 0.0f;
  GeColor m_kInitialColor{1.0f, 1.0f, 1.0f, 1.0f};
  float m_fRadius = 1.0f;
  float m_fRadiusVar = 0.0f;
  float m_fLifeSpan = 0.0f;
  float m_fLifeSpanVar = 0.0f;
};

class NiPSysVolumeEmitter : public NiPSysEmitter {
  NiDeclareRTTI
  NiDeclareStream
  NiDeclareViewerStrings
public:
  void ComputeInitialPositionAndVelocity(GePoint3& position, NiPSysParticleInfo& particle) override;
  // The volume's point through the emitter-to-system transform; the velocity turned only.
  virtual void ComputeVolumeInitialPositionAndVelocity(const GeTransform& emitterToSystem, GePoint3& position,
                                                       GePoint3& velocity) = 0;

  // A plain pointer: the scene keeps the object alive.
  NiAVObject* GetEmitterObj() const { return m_pkEmitterObj; }
  void SetEmitterObj(NiAVObject* object) { m_pkEmitterObj = object; }

  void ProcessClone(NiCloningProcess& process) override;
  // An object read from the file is kept only while a top-level object of the load holds it.
  void PostLinkObject(NiNifStream& stream) override;

protected:
  NiPSysVolumeEmitter() = default;
  NiPSysVolumeEmitter(const char* name, uint32_t order, NiAVObject* emitterObj)
      : NiPSysEmitter(name, order), m_pkEmitterObj(emitterObj) {}
  void CopyMembers(NiPSysVolumeEmitter* dest, NiCloningProcess& process);
  // position = T.translate + T.scale x (T.rotation x local); velocity = T.rotation x velocity.
  static void Place(const GeTransform& t, const GePoint3& local, GePoint3& position, GePoint3& velocity);

  NiAVObject* m_pkEmitterObj = nullptr;
};

class NiPSysBoxEmitter : public NiPSysVolumeEmitter {
  NiDeclareRTTI
  NiDeclareCreate(NiPSysBoxEmitter)
  NiDeclareClone(NiPSysBoxEmitter)
  NiDeclareStream
  NiDeclareViewerStrings
public:
  NiPSysBoxEmitter() = default;
  NiPSysBoxEmitter(const char* name, uint32_t order, NiAVObject* emitterObj, float width, float height, float depth)
      : NiPSysVolumeEmitter(name, order, emitterObj), m_fEmitterWidth(width), m_fEmitterHeight(height),
        m_fEmitterDepth(depth) {}

  void ComputeVolumeInitialPositionAndVelocity(const GeTransform& emitterToSystem, GePoint3& position,
                                               GePoint3& velocity) override;

  float GetEmitterWidth() const { return m_fEmitterWidth; }
  void SetEmitterWidth(float v) { m_fEmitterWidth = v; }
  float GetEmitterHeight() const { return m_fEmitterHeight; }
  void SetEmitterHeight(float v) { m_fEmitterHeight = v; }
  float GetEmitterDepth() const { return m_fEmitterDepth; }
  void SetEmitterDepth(float v) { m_fEmitterDepth = v; }

private:
  float m_fEmitterWidth = 0.0f;
  float m_fEmitterHeight = 0.0f;
  float m_fEmitterDepth = 0.0f;
};

class NiPSysCylinderEmitter : public NiPSysVolumeEmitter {
  NiDeclareRTTI
  NiDeclareCreate(NiPSysCylinderEmitter)
  NiDeclareClone(NiPSysCylinderEmitter)
  NiDeclareStream
  NiDeclareViewerStrings
public:
  NiPSysCylinderEmitter() = default;
  NiPSysCylinderEmitter(const char* name, uint32_t order, NiAVObject* emitterObj, float radius, float height)
      : NiPSysVolumeEmitter(name, order, emitterObj), m_fEmitterRadius(radius), m_fEmitterHeight(height) {}

  void ComputeVolumeInitialPositionAndVelocity(const GeTransform& emitterToSystem, GePoint3& position,
                                               GePoint3& velocity) override;

  float GetEmitterRadius() const { return m_fEmitterRadius; }
  void SetEmitterRadius(float v) { m_fEmitterRadius = v; }
  float GetEmitterHeight() const { return m_fEmitterHeight; }
  void SetEmitterHeight(float v) { m_fEmitterHeight = v; }

private:
  float m_fEmitterRadius = 0.0f;
  float m_fEmitterHeight = 0.0f;
};

class NiPSysSphereEmitter : public NiPSysVolumeEmitter {
  NiDeclareRTTI
  NiDeclareCreate(NiPSysSphereEmitter)
  NiDeclareClone(NiPSysSphereEmitter)
  NiDeclareStream
  NiDeclareViewerStrings
public:
  NiPSysSphereEmitter() = default;
  NiPSysSphereEmitter(const char* name, uint32_t order, NiAVObject* emitterObj, float radius)
      : NiPSysVolumeEmitter(name, order, emitterObj), m_fEmitterRadius(radius) {}

  void ComputeVolumeInitialPositionAndVelocity(const GeTransform& emitterToSystem, GePoint3& position,
                                               GePoint3& velocity) override;

  float GetEmitterRadius() const { return m_fEmitterRadius; }
  void SetEmitterRadius(float v) { m_fEmitterRadius = v; }

private:
  float m_fEmitterRadius = 0.0f;
};
