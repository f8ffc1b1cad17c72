// The map description writer lives with the map tool.
#pragma once
#include "tools/map/GmcfWriter.h"
