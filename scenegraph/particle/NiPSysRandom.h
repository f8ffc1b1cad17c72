// The particle classes' random numbers: one process-wide sequence of the Windows generator
// (0..32767), whichever C library the program links.
#pragma once
#include "platform/win32/wincrt.h"

// In [0, 1].
inline float NiPSysUnitRandom() { return float(double(rand()) / 32767.0); }
// In [-1, 1].
inline float NiPSysSymmetricRandom() { return float(double(rand()) * 2.0 / 32767.0 - 1.0); }
