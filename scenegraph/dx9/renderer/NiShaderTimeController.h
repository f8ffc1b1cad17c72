// Base of the controllers that animate shader parameters: no key range limits it, and the
// shader libraries supply its update and target check.
#pragma once
#include "scenegraph/core/object/NiTimeController.h"

class NiShaderTimeController : public NiTimeController {
  NiDeclareRTTI
public:
  NiShaderTimeController();

  void Update(float time) override = 0;
  bool HasValidTarget() const override = 0;
};
