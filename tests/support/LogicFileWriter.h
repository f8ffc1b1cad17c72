// The map logic file writer lives with the map tool.
#pragma once
#include "tools/map/LogicFileWriter.h"
