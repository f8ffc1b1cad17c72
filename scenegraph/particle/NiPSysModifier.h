// Base of the particle modifiers: one step of a particle system's update, run in ascending
// order value over the system's particle data. Found by name (interned handles compare).
// NIF block: the object part, the name (a string-table index after 20.1.0.0, else a length and
// characters), the order (uint32), a link to the system and the active flag (one byte).
#pragma once
#include <cstdint>

#include "scenegraph/core/object/NiObject.h"
#include "scenegraph/core/system/NiGlobalStringTable.h"

class NiParticleSystem;
class NiPSysData;

class NiPSysModifier : public NiObject {
  NiDeclareRTTI
  NiDeclareStream
  NiDeclareViewerStrings
public:
  ~NiPSysModifier() override = default;

  // The step at time t; the result is not used by the system.
  virtual bool Update(float time, NiPSysData* data) = 0;
  // Called once for each new particle, also while inactive.
  virtual void Initialize(NiPSysData* data, uint16_t particle);
  virtual void HandleReset();
  virtual void SetActive(bool active);
  // The owning system (a plain pointer, set when the system adds the modifier).
  virtual void SetSystemPointer(NiParticleSystem* target);

  const NiInternedString& GetName() const { return m_kName; }
  void SetName(const NiInternedString& name) { m_kName = name; }
  uint32_t GetOrder() const { return m_uiOrder; }
  void SetOrder(uint32_t order) { m_uiOrder = order; }
  NiParticleSystem* GetSystemPointer() const { return m_pkTarget; }
  bool GetActive() const { return m_bActive; }
  // Called by a dying system: the pointer holds no reference.
  void ForgetSystem(const NiParticleSystem* system) {
    if (m_pkTarget == system) m_pkTarget = nullptr;
  }

  void ProcessClone(NiCloningProcess& process) override;
  // A system read from the file is kept only when it lists this modifier.
  void PostLinkObject(NiNifStream& stream) override;

protected:
  NiPSysModifier() = default;
  NiPSysModifier(const char* name, uint32_t order) : m_kName(name), m_uiOrder(order) {}
  void CopyMembers(NiPSysModifier* dest, NiCloningProcess& process);

  NiInternedString m_kName;
  uint32_t m_uiOrder = 0;
  NiParticleSystem* m_pkTarget = nullptr;
  bool m_bActive = true;
};

using NiPSysModifierPtr = NiPointer<NiPSysModifier>;
