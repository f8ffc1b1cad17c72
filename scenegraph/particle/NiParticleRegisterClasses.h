// Start-up and shut-down of the particle library: the create functions of its classes, by the
// names files use.
#pragma once
#include <cstdint>

#include "scenegraph/core/object/NiMainRegisterClasses.h"

// Registers the library's classes with the object factory; does nothing when started.
void NiParticleRegisterClasses();
// Removes them again; does nothing when not started.
void NiParticleUnregisterClasses();
bool NiParticleClassesRegistered();
// The library's class names in registration order (null create: not part of this build yet).
const NiMainClassRegistration* NiParticleGetClassRegistrations(uint32_t& count);
