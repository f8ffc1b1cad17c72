/*
 * Connects the scene classes to the object factory by stream name and selects the point-transform
 * routines. One table drives both registering and unregistering, so a new class needs a single
 * entry. The start hook runs the core registration first, and the stop hook undoes the two in
 * reverse.
 */
#include "scenegraph/core/scene/NiSceneRegisterClasses.h"

#include "scenegraph/core/object/NiMainRegisterClasses.h"
#include "scenegraph/core/scene/NiAVObjectPalette.h"
#include "scenegraph/core/scene/NiCamera.h"
#include "scenegraph/core/scene/NiNode.h"
#include "scenegraph/core/scene/NiQuat.h"
#include "scenegraph/core/stream/NiNifStream.h"
#include "scenegraph/core/system/NiSystem.h"

namespace {

struct Entry {
  const char* name;
  NiCreateFunction create;
};

// Objects stored as NiCollisionSwitch are created as plain NiNode objects, through the same create
// function.
const Entry kClasses[] = {
    {"NiCamera", &NiCamera::CreateObject},
    {"NiCollisionSwitch", &NiNode::CreateObject},
    {"NiDefaultAVObjectPalette", &NiDefaultAVObjectPalette::CreateObject},
    {"NiNode", &NiNode::CreateObject},
};

}  // namespace

void NiSceneRegisterClasses() {
  for (const Entry& entry : kClasses) NiObjectFactory::RegisterCreateFunction(entry.name, entry.create);
  NiSelectTransformRoutines();
}

void NiSceneUnregisterClasses() {
  for (const Entry& entry : kClasses) NiObjectFactory::UnregisterCreateFunction(entry.name);
  NiPropertyState::ReleaseDefaultProperties();
}

namespace {

void StartCoreAndScene() {
  NiMainRegisterClasses();
  NiSceneRegisterClasses();
}

void StopSceneAndCore() {
  NiSceneUnregisterClasses();
  NiMainUnregisterClasses();
}

}  // namespace

void NiSceneInstallStartupHooks() { NiSetStartShutdownHooks(&StartCoreAndScene, &StopSceneAndCore); }
