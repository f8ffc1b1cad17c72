// The groups file writer lives with the scene tool.
#pragma once
#include "tools/scene/CameraAnimWriter.h"
