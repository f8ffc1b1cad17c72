// Particles born from other particles. The spawn modifier's step does nothing: the age/death
// modifier (on a death) and the colliders (on a collision) hand it one parent particle, and it
// gives the parent's generations below its limit a share of children, each scattered around the
// parent's direction of travel. The age/death modifier ages every particle and removes those
// past their life span, first letting its spawn modifier spawn from them when asked to.
// NIF blocks: the modifier part; then the spawn modifier's generations (uint16), percentage
// spawned (float), minimum and maximum number (uint16 each), speed chaos, direction chaos, life
// span and life span variation (floats); the age/death modifier's spawn-on-death byte and a link
// to its spawn modifier.
#pragma once
#include <cstdint>

#include "scenegraph/particle/NiPSysModifier.h"

class NiPSysSpawnModifier : public NiPSysModifier {
  NiDeclareRTTI
  NiDeclareCreate(NiPSysSpawnModifier)
  NiDeclareClone(NiPSysSpawnModifier)
  NiDeclareStream
  NiDeclareViewerStrings
public:
  NiPSysSpawnModifier() = default;
  NiPSysSpawnModifier(const char* name, uint32_t order) : NiPSysModifier(name, order) {}

  bool Update(float time, NiPSysData* data) override;
  // The children of one parent of `source`, in this modifier's system. `eventTime` is the
  // moment of the death or collision, `time` that of the running step.
  virtual void SpawnParticles(float time, float eventTime, uint16_t parent, NiParticleSystem* source);
  // One child; a refusal of the data ends it silently.
  virtual void SpawnParticle(float time, float eventTime, uint16_t parent, NiParticleSystem* source);

  uint16_t GetNumSpawnGenerations() const { return m_usNumSpawnGenerations; }
  void SetNumSpawnGenerations(uint16_t v) { m_usNumSpawnGenerations = v; }
  float GetPercentageSpawned() const { return m_fPercentageSpawned; }
  void SetPercentageSpawned(float v) { m_fPercentageSpawned = v; }
  uint16_t GetMinNumToSpawn() const { return m_usMinNumToSpawn; }
  void SetMinNumToSpawn(uint16_t v) { m_usMinNumToSpawn = v; }
  uint16_t GetMaxNumToSpawn() const { return m_usMaxNumToSpawn; }
  void SetMaxNumToSpawn(uint16_t v) { m_usMaxNumToSpawn = v; }
  float GetSpawnSpeedChaos() const { return m_fSpawnSpeedChaos; }
  void SetSpawnSpeedChaos(float v) { m_fSpawnSpeedChaos = v; }
  float GetSpawnDirChaos() const { return m_fSpawnDirChaos; }
  void SetSpawnDirChaos(float v) { m_fSpawnDirChaos = v; }
  float GetLifeSpan() const { return m_fLifeSpan; }
  void SetLifeSpan(float v) { m_fLifeSpan = v; }
  float GetLifeSpanVar() const { return m_fLifeSpanVar; }
  void SetLifeSpanVar(float v) { m_fLifeSpanVar = v; }

private:
  uint16_t m_usNumSpawnGenerations = 1;
  float m_fPercentageSpawned = 1.0f;
  uint16_t m_usMinNumToSpawn = 1;
  uint16_t m_usMaxNumToSpawn = 1;
  float m_fSpawnSpeedChaos = 0.0f;
  float m_fSpawnDirChaos = 0.0f;
  float m_fLifeSpan = 0.0f;
  float m_fLifeSpanVar = 0.0f;
};

using NiPSysSpawnModifierPtr = NiPointer<NiPSysSpawnModifier>;

class NiPSysAgeDeathModifier : public NiPSysModifier {
  NiDeclareRTTI
  NiDeclareCreate(NiPSysAgeDeathModifier)
  NiDeclareClone(NiPSysAgeDeathModifier)
  NiDeclareStream
  NiDeclareViewerStrings
public:
  NiPSysAgeDeathModifier() = default;
  NiPSysAgeDeathModifier(const char* name, uint32_t order, bool spawnOnDeath, NiPSysSpawnModifier* spawner)
      : NiPSysModifier(name, order), m_bSpawnOnDeath(spawnOnDeath), m_spSpawnModifier(spawner) {}

  // Ages every particle by the time since its last update; one whose age passed its life span
  // (strictly) spawns (when asked to) and is removed.
  bool Update(float time, NiPSysData* data) override;

  bool GetSpawnOnDeath() const { return m_bSpawnOnDeath; }
  void SetSpawnOnDeath(bool on) { m_bSpawnOnDeath = on; }
  NiPSysSpawnModifier* GetSpawnModifier() const { return m_spSpawnModifier; }
  void SetSpawnModifier(NiPSysSpawnModifier* spawner) { m_spSpawnModifier = spawner; }

  void ProcessClone(NiCloningProcess& process) override;

private:
  bool m_bSpawnOnDeath = false;
  // Held, so that a file whose spawn modifier no system lists cannot leave it dangling.
  NiPSysSpawnModifierPtr m_spSpawnModifier;
};
