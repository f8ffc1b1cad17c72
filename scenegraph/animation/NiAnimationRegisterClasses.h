// Start-up and shut-down of the animation library: the create functions of its classes,
// by the names files use.
#pragma once
#include <cstdint>

#include "scenegraph/core/object/NiMainRegisterClasses.h"
#include "scenegraph/core/system/NiGlobalStringTable.h"

// Registers the library's classes with the object factory; does nothing when started.
void NiAnimationRegisterClasses();
// Removes them again; does nothing when not started.
void NiAnimationUnregisterClasses();
bool NiAnimationClassesRegistered();
// The shared text keys "end" and "start": set at start-up, empty after shut-down.
void NiAnimationStartTextKeys();
void NiAnimationReleaseTextKeys();
const NiInternedString& NiAnimationEndTextKey();
const NiInternedString& NiAnimationStartTextKey();
// The library's class names in registration order (null create: not part of this build yet).
const NiMainClassRegistration* NiAnimationGetClassRegistrations(uint32_t& count);
