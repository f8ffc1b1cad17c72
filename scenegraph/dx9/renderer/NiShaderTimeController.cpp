/*
 * Opens the controller's key range to the full span of finite floats.
 */
#include "scenegraph/dx9/renderer/NiShaderTimeController.h"

NiImplementRTTI(NiShaderTimeController, NiTimeController);

NiShaderTimeController::NiShaderTimeController() {
  m_fLoKeyTime = -3.4028235e38f;
  m_fHiKeyTime = 3.4028235e38f;
}
