/*
 * Connects the particle classes' names, as they stand in files, with the functions that create
 * them. One constant table feeds everything: NiParticleRegisterClasses enters it in
 * NiObjectFactory, NiParticleUnregisterClasses takes the same names out, and
 * NiParticleGetClassRegistrations shows it to callers. A single flag records whether the names are
 * entered, which makes repeated starts and stops harmless. Registration has to come before a load
 * that is to create these classes by name through the factory.
 */
#include "scenegraph/particle/NiParticleRegisterClasses.h"

#include "scenegraph/core/stream/NiNifStream.h"
#include "scenegraph/particle/NiMeshParticleSystem.h"
#include "scenegraph/particle/NiPSysBoundUpdateModifier.h"
#include "scenegraph/particle/NiPSysColliders.h"
#include "scenegraph/particle/NiPSysData.h"
#include "scenegraph/particle/NiPSysEmitter.h"
#include "scenegraph/particle/NiPSysEmitterCtlr.h"
#include "scenegraph/particle/NiPSysFieldModifiers.h"
#include "scenegraph/particle/NiPSysForceModifiers.h"
#include "scenegraph/particle/NiPSysLookModifiers.h"
#include "scenegraph/particle/NiPSysMeshEmitter.h"
#include "scenegraph/particle/NiPSysModifierCtlr.h"
#include "scenegraph/particle/NiPSysPositionModifier.h"
#include "scenegraph/particle/NiPSysResetOnLoopCtlr.h"
#include "scenegraph/particle/NiPSysSpawnModifier.h"
#include "scenegraph/particle/NiPSysUpdateCtlr.h"
#include "scenegraph/particle/NiParticleSystem.h"

namespace {

// Names in files -> create functions, in registration order. A class joins by filling in its
// create function on its line.
const NiMainClassRegistration kParticleClasses[] = {
    {"NiMeshParticleSystem", &NiMeshParticleSystem::CreateObject},
    {"NiMeshPSysData", &NiMeshPSysData::CreateObject},
    {"NiParticleSystem", &NiParticleSystem::CreateObject},
    {"NiPSysAirFieldAirFrictionCtlr", &NiPSysAirFieldAirFrictionCtlr::CreateObject},
    {"NiPSysAirFieldInheritVelocityCtlr", &NiPSysAirFieldInheritVelocityCtlr::CreateObject},
    {"NiPSysAirFieldModifier", &NiPSysAirFieldModifier::CreateObject},
    {"NiPSysAirFieldSpreadCtlr", &NiPSysAirFieldSpreadCtlr::CreateObject},
    {"NiPSysAgeDeathModifier", &NiPSysAgeDeathModifier::CreateObject},
    {"NiPSysBombModifier", &NiPSysBombModifier::CreateObject},
    {"NiPSysBoundUpdateModifier", &NiPSysBoundUpdateModifier::CreateObject},
    {"NiPSysBoxEmitter", &NiPSysBoxEmitter::CreateObject},
    {"NiPSysColliderManager", &NiPSysColliderManager::CreateObject},
    {"NiPSysColorModifier", &NiPSysColorModifier::CreateObject},
    {"NiPSysCylinderEmitter", &NiPSysCylinderEmitter::CreateObject},
    {"NiPSysData", &NiPSysData::CreateObject},
    {"NiPSysDragFieldModifier", &NiPSysDragFieldModifier::CreateObject},
    {"NiPSysDragModifier", &NiPSysDragModifier::CreateObject},
    {"NiPSysEmitterCtlr", &NiPSysEmitterCtlr::CreateObject},
    {"NiPSysEmitterCtlrData", &NiPSysEmitterCtlrData::CreateObject},
    {"NiPSysEmitterDeclinationCtlr", &NiPSysEmitterDeclinationCtlr::CreateObject},
    {"NiPSysEmitterDeclinationVarCtlr", &NiPSysEmitterDeclinationVarCtlr::CreateObject},
    {"NiPSysEmitterInitialRadiusCtlr", &NiPSysEmitterInitialRadiusCtlr::CreateObject},
    {"NiPSysEmitterLifeSpanCtlr", &NiPSysEmitterLifeSpanCtlr::CreateObject},
    {"NiPSysEmitterPlanarAngleCtlr", &NiPSysEmitterPlanarAngleCtlr::CreateObject},
    {"NiPSysEmitterPlanarAngleVarCtlr", &NiPSysEmitterPlanarAngleVarCtlr::CreateObject},
    {"NiPSysEmitterSpeedCtlr", &NiPSysEmitterSpeedCtlr::CreateObject},
    {"NiPSysFieldAttenuationCtlr", &NiPSysFieldAttenuationCtlr::CreateObject},
    {"NiPSysFieldMagnitudeCtlr", &NiPSysFieldMagnitudeCtlr::CreateObject},
    {"NiPSysFieldMaxDistanceCtlr", &NiPSysFieldMaxDistanceCtlr::CreateObject},
    {"NiPSysGravityModifier", &NiPSysGravityModifier::CreateObject},
    {"NiPSysGravityFieldModifier", &NiPSysGravityFieldModifier::CreateObject},
    {"NiPSysGravityStrengthCtlr", &NiPSysGravityStrengthCtlr::CreateObject},
    {"NiPSysGrowFadeModifier", &NiPSysGrowFadeModifier::CreateObject},
    {"NiPSysInitialRotAngleCtlr", &NiPSysInitialRotAngleCtlr::CreateObject},
    {"NiPSysInitialRotAngleVarCtlr", &NiPSysInitialRotAngleVarCtlr::CreateObject},
    {"NiPSysInitialRotSpeedCtlr", &NiPSysInitialRotSpeedCtlr::CreateObject},
    {"NiPSysInitialRotSpeedVarCtlr", &NiPSysInitialRotSpeedVarCtlr::CreateObject},
    {"NiPSysMeshEmitter", &NiPSysMeshEmitter::CreateObject},
    {"NiPSysMeshUpdateModifier", &NiPSysMeshUpdateModifier::CreateObject},
    {"NiPSysModifierActiveCtlr", &NiPSysModifierActiveCtlr::CreateObject},
    {"NiPSysPlanarCollider", &NiPSysPlanarCollider::CreateObject},
    {"NiPSysPositionModifier", &NiPSysPositionModifier::CreateObject},
    {"NiPSysRadialFieldModifier", &NiPSysRadialFieldModifier::CreateObject},
    {"NiPSysResetOnLoopCtlr", &NiPSysResetOnLoopCtlr::CreateObject},
    {"NiPSysRotationModifier", &NiPSysRotationModifier::CreateObject},
    {"NiPSysSpawnModifier", &NiPSysSpawnModifier::CreateObject},
    {"NiPSysSphereEmitter", &NiPSysSphereEmitter::CreateObject},
    {"NiPSysSphericalCollider", &NiPSysSphericalCollider::CreateObject},
    {"NiPSysTurbulenceFieldModifier", &NiPSysTurbulenceFieldModifier::CreateObject},
    {"NiPSysUpdateCtlr", &NiPSysUpdateCtlr::CreateObject},
    {"NiPSysVortexFieldModifier", &NiPSysVortexFieldModifier::CreateObject},
};
// Stops the build when a line is added or lost without this number being changed: a further class
// makes the count 52 and needs 52 here. It checks the count only, so a name entered twice in place
// of another would pass.
static_assert(sizeof kParticleClasses / sizeof kParticleClasses[0] == 51);

// True from the start of a registration until the next unregistration. It is a plain bool without
// a lock, so the functions that change it must not run at the same time on different threads.
bool g_particleStarted = false;

}  // namespace

// Hands out the table itself, not a copy: it lives as long as the program and the caller must not
// free it. It can be called before registration, as it does not look at the flag. The entries are
// not in strict alphabetical order (the AirField names stand before AgeDeath), so a search has to
// go through them one by one.
const NiMainClassRegistration* NiParticleGetClassRegistrations(uint32_t& count) {
  count = uint32_t(sizeof kParticleClasses / sizeof kParticleClasses[0]);
  return kParticleClasses;
}

void NiParticleRegisterClasses() {
  // A second call without an unregistration between them returns here, so no name is handed to the
  // factory twice.
  if (g_particleStarted) return;
  g_particleStarted = true;
  for (const NiMainClassRegistration& entry : kParticleClasses) {
    // An entry with a null create function stays in the table and in the count but is not
    // registered; the entries above all have one.
    if (entry.create) NiObjectFactory::RegisterCreateFunction(entry.name, entry.create);
  }
}

void NiParticleUnregisterClasses() {
  // Without a registration before it, this leaves the factory untouched, so names entered there by
  // others are not removed by a stray call.
  if (!g_particleStarted) return;
  // Clearing the flag lets a later NiParticleRegisterClasses enter the whole table again.
  g_particleStarted = false;
  for (const NiMainClassRegistration& entry : kParticleClasses) NiObjectFactory::UnregisterCreateFunction(entry.name);
}

// Reports the flag of this module alone; it does not ask the factory, so a name removed there
// directly would not show here.
bool NiParticleClassesRegistered() { return g_particleStarted; }
