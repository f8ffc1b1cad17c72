// The shell's "open" of the Win32 stand-in: calls are recorded, http and https addresses are
// accepted, and no process is ever started.
#pragma once
#include "wintypes.h"

#define SE_ERR_FNF 2
#define SE_ERR_ACCESSDENIED 5
#define SE_ERR_NOASSOC 31

// Answers a value above 32 when the shell accepted the target, else an SE_ERR_* code.
HINSTANCE ShellExecuteA(HWND hwnd, LPCSTR operation, LPCSTR file, LPCSTR parameters, LPCSTR directory,
                        INT showCommand);
