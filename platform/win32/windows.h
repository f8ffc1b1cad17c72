// Umbrella header of the Win32 stand-in: include as <windows.h>.
// Environment switches: GE_HEADLESS_SECONDS (close every top-level window after that many
// seconds; SIGINT/SIGTERM do the same), GE_DEBUG_OUTPUT=0 (OutputDebugString writes nothing),
// GE_SIGNAL_CLICK=x,y (each SIGUSR1 clicks the left button at that client pixel of every
// top-level window).
#pragma once
#include "wintypes.h"
#include "winkernel.h"
#include "winmemory.h"
#include "winfiles.h"
#include "wintext.h"
#include "wingdi.h"
#include "winuser.h"
#include "wincrt.h"
#include "winexcept.h"
#include "winprocess.h"
#include "winres.h"
#include "winsysinfo.h"
