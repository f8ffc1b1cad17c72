// The object manager lives with the units.
#pragma once
#include "GameSource/ZQGameLib/units/AxObjectManager.h"
