// Modules built into the program: LoadLibraryA finds them by name before looking on disk (after
// the test overrides). A stand-in library registers its module once, e.g. "D3D9.DLL" with
// "Direct3DCreate9".
#pragma once
#include <map>
#include <string>

#include "wintypes.h"

namespace platform {

// name as LoadLibraryA sees it (case-insensitive, `\` = `/`); a later registration replaces.
void RegisterBuiltinModule(const std::string& name, std::map<std::string, FARPROC> exports);

}  // namespace platform
