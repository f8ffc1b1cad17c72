// The terrain record writer lives with the map tool.
#pragma once
#include "tools/map/TrrWriter.h"
