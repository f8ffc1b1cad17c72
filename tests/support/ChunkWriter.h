// The chunk record writer lives with the map tool.
#pragma once
#include "tools/map/ChunkWriter.h"
