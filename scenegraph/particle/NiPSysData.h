// Particle data of a particle system: the point-sprite data with a record per particle slot,
// optional rotation speeds and the bookkeeping of particles added during an update. Live
// particles occupy slots 0 .. active - 1; added ones wait beyond them until resolved.
// NIF block: the particles-data part, one record per slot, (after 20.0.0.1) a rotation-speed
// flag and the speeds, the number of added particles and their base (uint16 each).
#pragma once
#include <cstdint>

#include "base/GeTypes.h"
#include "scenegraph/core/geometry/NiPointsData.h"

// One slot's particle record (28 bytes in files).
struct NiPSysParticleInfo {
  GePoint3 m_kVelocity{0.0f, 0.0f, 0.0f};
  float m_fAge = 0.0f;
  float m_fLifeSpan = 0.0f;
  float m_fLastUpdate = 0.0f;
  uint16_t m_usGeneration = 0;
  uint16_t m_usCode = 0;

  bool operator==(const NiPSysParticleInfo& o) const {
    return m_kVelocity == o.m_kVelocity && m_fAge == o.m_fAge && m_fLifeSpan == o.m_fLifeSpan &&
           m_fLastUpdate == o.m_fLastUpdate && m_usGeneration == o.m_usGeneration && m_usCode == o.m_usCode;
  }
};

class NiPSysData : public NiParticlesData {
  NiDeclareRTTI
  NiDeclareCreate(NiPSysData)
  NiDeclareClone(NiPSysData)
  NiDeclareViewerStrings
public:
  static constexpr uint16_t INVALID_PARTICLE = 0xFFFF;

  NiPSysData() = default;
  // Room for `capacity` particles, none live: positions, radii and sizes (1.0), records, and
  // colours, rotation angles and rotation speeds when asked.
  NiPSysData(uint16_t capacity, bool colors, bool rotationAngles, bool rotationSpeeds);
  ~NiPSysData() override;

  // The slot of a new particle, or INVALID_PARTICLE when the slots the fraction allows
  // (capacity x fraction, live and added counted) are taken. Not live until resolved.
  virtual uint16_t AddParticle(float fraction);
  // The particles added since the last resolve become live.
  virtual void ResolveAddedParticles();
  // Also moves the last live particle's record and rotation speed into the slot.
  void RemoveParticle(uint16_t index) override;

  NiPSysParticleInfo* GetParticleInfo() const { return m_pkParticleInfo; }
  float* GetRotationSpeeds() const { return m_pfRotationSpeeds; }
  // Frees the array held (unless it is the one given) and takes the new one (NiAlloc'd).
  void SetRotationSpeeds(float* speeds);
  uint16_t GetNumAddedParticles() const { return m_usNumAddedParticles; }
  uint16_t GetAddedParticlesBase() const { return m_usAddedParticlesBase; }
  // Plain stores (a reset clears both).
  void SetNumAddedParticles(uint16_t count) { m_usNumAddedParticles = count; }
  void SetAddedParticlesBase(uint16_t base) { m_usAddedParticlesBase = base; }

  void LoadBinary(NiNifStream& stream) override;
  void SaveBinary(NiNifStream& stream) override;
  bool IsEqual(NiObject* other) override;

protected:
  NiPSysParticleInfo* m_pkParticleInfo = nullptr;
  float* m_pfRotationSpeeds = nullptr;
  uint16_t m_usNumAddedParticles = 0;
  uint16_t m_usAddedParticlesBase = 0;
};

using NiPSysDataPtr = NiPointer<NiPSysData>;
