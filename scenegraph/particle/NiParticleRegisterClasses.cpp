#include "scenegraph/particle/NiParticleRegisterClasses.h"

#include "scenegraph/core/stream/NiNifStream.h"
#include "scenegraph/particle/NiPSysBoundUpdateModifier.h"
#include "scenegraph/particle/NiPSysData.h"
#include "scenegraph/particle/NiPSysPositionModifier.h"
#include "scenegraph/particle/NiPSysUpdateCtlr.h"
#include "scenegraph/particle/NiParticleSystem.h"

namespace {

// Names in files -> create functions, in registration order. A class joins by filling in its
// create function on its line.
const NiMainClassRegistration kParticleClasses[] = {
    {"NiMeshParticleSystem", nullptr},
    {"NiMeshPSysData", nullptr},
    {"NiParticleSystem", &NiParticleSystem::CreateObject},
    {"NiPSysAirFieldAirFrictionCtlr", nullptr},
    {"NiPSysAirFieldInheritVelocityCtlr", nullptr},
    {"NiPSysAirFieldModifier", nullptr},
    {"NiPSysAirFieldSpreadCtlr", nullptr},
    {"NiPSysAgeDeathModifier", nullptr},
    {"NiPSysBombModifier", nullptr},
    {"NiPSysBoundUpdateModifier", &NiPSysBoundUpdateModifier::CreateObject},
    {"NiPSysBoxEmitter", nullptr},
    {"NiPSysColliderManager", nullptr},
    {"NiPSysColorModifier", nullptr},
    {"NiPSysCylinderEmitter", nullptr},
    {"NiPSysData", &NiPSysData::CreateObject},
    {"NiPSysDragFieldModifier", nullptr},
    {"NiPSysDragModifier", nullptr},
    {"NiPSysEmitterCtlr", nullptr},
    {"NiPSysEmitterCtlrData", nullptr},
    {"NiPSysEmitterDeclinationCtlr", nullptr},
    {"NiPSysEmitterDeclinationVarCtlr", nullptr},
    {"NiPSysEmitterInitialRadiusCtlr", nullptr},
    {"NiPSysEmitterLifeSpanCtlr", nullptr},
    {"NiPSysEmitterPlanarAngleCtlr", nullptr},
    {"NiPSysEmitterPlanarAngleVarCtlr", nullptr},
    {"NiPSysEmitterSpeedCtlr", nullptr},
    {"NiPSysFieldAttenuationCtlr", nullptr},
    {"NiPSysFieldMagnitudeCtlr", nullptr},
    {"NiPSysFieldMaxDistanceCtlr", nullptr},
    {"NiPSysGravityModifier", nullptr},
    {"NiPSysGravityFieldModifier", nullptr},
    {"NiPSysGravityStrengthCtlr", nullptr},
    {"NiPSysGrowFadeModifier", nullptr},
    {"NiPSysInitialRotAngleCtlr", nullptr},
    {"NiPSysInitialRotAngleVarCtlr", nullptr},
    {"NiPSysInitialRotSpeedCtlr", nullptr},
    {"NiPSysInitialRotSpeedVarCtlr", nullptr},
    {"NiPSysMeshEmitter", nullptr},
    {"NiPSysMeshUpdateModifier", nullptr},
    {"NiPSysModifierActiveCtlr", nullptr},
    {"NiPSysPlanarCollider", nullptr},
    {"NiPSysPositionModifier", &NiPSysPositionModifier::CreateObject},
    {"NiPSysRadialFieldModifier", nullptr},
    {"NiPSysResetOnLoopCtlr", nullptr},
    {"NiPSysRotationModifier", nullptr},
    {"NiPSysSpawnModifier", nullptr},
    {"NiPSysSphereEmitter", nullptr},
    {"NiPSysSphericalCollider", nullptr},
    {"NiPSysTurbulenceFieldModifier", nullptr},
    {"NiPSysUpdateCtlr", &NiPSysUpdateCtlr::CreateObject},
    {"NiPSysVortexFieldModifier", nullptr},
};
static_assert(sizeof kParticleClasses / sizeof kParticleClasses[0] == 51);

bool g_particleStarted = false;

}  // namespace

const NiMainClassRegistration* NiParticleGetClassRegistrations(uint32_t& count) {
  count = uint32_t(sizeof kParticleClasses / sizeof kParticleClasses[0]);
  return kParticleClasses;
}

void NiParticleRegisterClasses() {
  if (g_particleStarted) return;
  g_particleStarted = true;
  for (const NiMainClassRegistration& entry : kParticleClasses) {
    if (entry.create) NiObjectFactory::RegisterCreateFunction(entry.name, entry.create);
  }
}

void NiParticleUnregisterClasses() {
  if (!g_particleStarted) return;
  g_particleStarted = false;
  for (const NiMainClassRegistration& entry : kParticleClasses) NiObjectFactory::UnregisterCreateFunction(entry.name);
}

bool NiParticleClassesRegistered() { return g_particleStarted; }
