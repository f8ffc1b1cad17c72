// Umbrella header of the Win32 stand-in: include as <windows.h>.
#pragma once
#include "wintypes.h"
#include "winkernel.h"
#include "winfiles.h"
#include "wintext.h"
#include "winuser.h"
#include "wincrt.h"
