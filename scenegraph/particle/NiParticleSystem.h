// A particle system: point-sprite geometry whose particles an ordered list of modifiers moves,
// one update at a time (emitters, forces, colliders, ageing, integration and the bound are all
// modifiers). In world space the particles are stored in world coordinates and drawn with the
// node's scale only. NIF block: the particles part, the world-space flag (one byte), a
// modifier count and that many links (added by order value, equal orders in file order).
#pragma once
#include <cstdint>
#include <vector>

#include "scenegraph/core/geometry/NiGeometry.h"
#include "scenegraph/particle/NiPSysData.h"
#include "scenegraph/particle/NiPSysModifier.h"

class NiParticleSystem : public NiParticles {
  NiDeclareRTTI
  NiDeclareCreate(NiParticleSystem)
  NiDeclareClone(NiParticleSystem)
  NiDeclareStream
  NiDeclareViewerStrings
public:
  // The last time of a system never updated (or just reset).
  static constexpr float NEVER_UPDATED = -3.4028235e38f;

  NiParticleSystem() = default;
  // A system over the data (null is allowed: it then never steps).
  explicit NiParticleSystem(NiPSysData* data, bool worldSpace = true);
  ~NiParticleSystem() override;

  // The update controller's entry point: one step at once.
  virtual void UpdateSystem(float time);
  // One simulation step at time t (a time that is not finite makes no step).
  virtual void DoUpdateSystem(float time);

  // Inserted after every modifier of a lower or equal order; null is ignored.
  void AddModifier(NiPSysModifier* modifier);
  // The first modifier whose name is this handle, or null.
  NiPSysModifier* GetModifierByName(const NiInternedString& name) const;
  uint32_t GetModifierCount() const { return uint32_t(m_kModifierList.size()); }
  NiPSysModifier* GetModifierAt(uint32_t index) const {
    return index < m_kModifierList.size() ? m_kModifierList[index].Get() : nullptr;
  }
  // Every modifier's Initialize for the particle, in list order, active or not.
  void InitializeNewParticle(uint16_t particle);
  // No particles, never updated; the modifiers hear of the reset.
  void ResetParticleSystem();

  NiPSysData* GetPSysData() const;
  bool GetWorldSpace() const { return m_bWorldSpace; }
  void SetWorldSpace(bool worldSpace) { m_bWorldSpace = worldSpace; }
  float GetLastTime() const { return m_fLastTime; }
  int32_t GetLODLevel() const { return m_iLODLevel; }
  bool GetResetSystem() const { return m_bResetSystem; }
  void SetResetSystem(bool reset) { m_bResetSystem = reset; }
  bool GetDynamicBounds() const { return m_bDynamicBounds; }
  void SetDynamicBounds(bool dynamic) { m_bDynamicBounds = dynamic; }
  // The world transform the scene graph computed (the drawn one differs in world space).
  const GeTransform& GetUnmodifiedWorldTransform() const { return m_kUnmodifiedWorld; }

  bool ComputeSelectiveUpdateFlags(bool& selectiveUpdate, bool forceTransforms, bool& rigid) override;
  void UpdateDownwardPass(float time, bool updateControllers) override;
  void UpdateSelectedDownwardPass(float time) override;
  void UpdateRigidDownwardPass(float time) override;
  void UpdateWorldData() override;
  void UpdateWorldBound() override;
  void ProcessClone(NiCloningProcess& process) override;

protected:
  int32_t m_iLODLevel = 3;
  bool m_bWorldSpace = true;
  std::vector<NiPSysModifierPtr> m_kModifierList;
  float m_fLastTime = NEVER_UPDATED;
  bool m_bResetSystem = false;
  bool m_bDynamicBounds = false;
  GeTransform m_kUnmodifiedWorld;
};

using NiParticleSystemPtr = NiPointer<NiParticleSystem>;
