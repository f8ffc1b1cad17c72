#include "scenegraph/core/object/NiTimeController.h"

NiImplementRTTI(NiTimeController, NiObject);
