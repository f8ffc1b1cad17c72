// GDI: the font-resource registry.
#pragma once
#include "wintypes.h"

// Adds a font file to the registry (a name added again counts once more); the number of fonts
// added, 0 for a null or empty name. The file itself is not read yet.
int WINAPI AddFontResourceA(LPCSTR fileName);
// Takes one count of the name off the registry; FALSE when it is not registered.
BOOL WINAPI RemoveFontResourceA(LPCSTR fileName);
