// Start-up and shut-down of the engine core library: the global string table, the class
// factory with every streamable class of the library, and the library's shared tables.
#pragma once
#include <cstdint>

#include "scenegraph/core/object/NiObject.h"

// Start hook: does nothing when already registered.
void NiMainRegisterClasses();
// Shut-down hook: does nothing when not registered.
void NiMainUnregisterClasses();
bool NiMainClassesRegistered();
// Hands the two hooks to the engine start-up (the first time only).
void NiMainInstallStartupHooks();

struct NiMainClassRegistration {
  const char* name;
  NiCreateFunction create;  // null: the class is not part of this build yet
};
// The library's class names in registration order.
const NiMainClassRegistration* NiMainGetClassRegistrations(uint32_t& count);

// Start-up work of libraries above this one (the render classes): create functions for
// names of the list, the defaults of step 4, the texture defaults of steps 7 and 9, and
// their release at shut-down step 2. Unset parts are skipped.
struct NiMainLibraryParts {
  NiCreateFunction (*findCreate)(const char* name) = nullptr;
  void (*createDefaults)() = nullptr;
  void (*installTextureDefaults)() = nullptr;
  void (*releaseDefaults)() = nullptr;
};
void NiMainSetLibraryParts(const NiMainLibraryParts& parts);

// The table behind the fast square root, made at start-up (null outside).
const uint32_t* NiGetFastSqrtTable();

class NiMainStartupObject {
public:
  NiMainStartupObject();
  static uint32_t GetInstanceCount();
};
