// The time controller that steps its particle system once per frame, after every other
// controller of the system (it keeps itself at the end of the chain). NIF block: the time
// controller part only.
#pragma once
#include "scenegraph/core/object/NiTimeController.h"

class NiPSysUpdateCtlr : public NiTimeController {
  NiDeclareRTTI
  NiDeclareCreate(NiPSysUpdateCtlr)
  NiDeclareClone(NiPSysUpdateCtlr)
  NiDeclareStream
  NiDeclareViewerStrings
public:
  NiPSysUpdateCtlr() = default;

  // Clamped, unbounded key range: the system gets the controller's scaled time.
  void Update(float time) override;
  // Moves the controller to the end of the new target's chain.
  void SetTarget(NiObjectNET* target) override;
  bool HasValidTarget() const override;
};
