// The time controller that empties its particle system whenever its own looping time wraps
// around (never on its first update): the system resets at its next step. NIF block: the time
// controller part only.
#pragma once
#include "scenegraph/core/object/NiTimeController.h"

class NiPSysResetOnLoopCtlr : public NiTimeController {
  NiDeclareRTTI
  NiDeclareCreate(NiPSysResetOnLoopCtlr)
  NiDeclareClone(NiPSysResetOnLoopCtlr)
  NiDeclareStream
  NiDeclareViewerStrings
public:
  static constexpr float NEVER_UPDATED = -3.4028235e38f;

  NiPSysResetOnLoopCtlr() = default;

  void Update(float time) override;
  bool HasValidTarget() const override;
  float GetLastLoopTime() const { return m_fLastLoopTime; }

private:
  float m_fLastLoopTime = NEVER_UPDATED;
};
