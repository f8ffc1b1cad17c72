// The modifier that keeps a particle system's bound: each step it fits a box around every b-th
// particle (one slot of "Update Skip" partial passes) and merges the partial spheres, so a full
// pass over the particles takes b steps. While attached, its system's bound is dynamic.
// NIF block: the modifier part, then the update skip (int16; -1 chooses it from the capacity).
#pragma once
#include <cstdint>
#include <vector>

#include "scenegraph/core/scene/NiBound.h"
#include "scenegraph/particle/NiPSysModifier.h"

class NiPSysBoundUpdateModifier : public NiPSysModifier {
  NiDeclareRTTI
  NiDeclareCreate(NiPSysBoundUpdateModifier)
  NiDeclareClone(NiPSysBoundUpdateModifier)
  NiDeclareStream
  NiDeclareViewerStrings
public:
  static constexpr int16_t AUTOMATIC_SKIP = -1;

  NiPSysBoundUpdateModifier() { SetUpdateSkip(0); }
  NiPSysBoundUpdateModifier(const char* name, uint32_t order, int16_t updateSkip) : NiPSysModifier(name, order) {
    SetUpdateSkip(updateSkip);
  }

  bool Update(float time, NiPSysData* data) override;
  // Moves the dynamic-bound flag from the old system to the new one.
  void SetSystemPointer(NiParticleSystem* target) override;

  int16_t GetUpdateSkip() const { return m_sUpdateSkip; }
  // Stores the skip and starts max(1, skip) empty partial bounds.
  void SetUpdateSkip(int16_t skip);
  uint16_t GetCurrentSlot() const { return m_usCurrentSlot; }
  const std::vector<NiBoundSphere>& GetPartialBounds() const { return m_kPartialBounds; }

private:
  int16_t m_sUpdateSkip = 0;
  uint16_t m_usCurrentSlot = 0;
  std::vector<NiBoundSphere> m_kPartialBounds;
};
