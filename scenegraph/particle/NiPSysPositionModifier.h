// The modifier that integrates a particle system's particles: added particles become live, then
// every live particle moves by its velocity over the time since its last update and is stamped
// with the step time. NIF block: the modifier part only.
#pragma once
#include "scenegraph/particle/NiPSysModifier.h"

class NiPSysPositionModifier : public NiPSysModifier {
  NiDeclareRTTI
  NiDeclareCreate(NiPSysPositionModifier)
  NiDeclareClone(NiPSysPositionModifier)
  NiDeclareStream
  NiDeclareViewerStrings
public:
  NiPSysPositionModifier() = default;
  NiPSysPositionModifier(const char* name, uint32_t order) : NiPSysModifier(name, order) {}

  bool Update(float time, NiPSysData* data) override;
};
