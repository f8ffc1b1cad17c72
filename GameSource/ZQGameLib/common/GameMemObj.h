// The common base of the game's counted per-session objects.
#pragma once
#include "scenegraph/core/object/NiRefObject.h"

class GameMemObj : public NiRefObject {};
