/*
 * Connects the animation classes to the stream loader and disconnects them again. Registration
 * feeds one table of names and create functions to NiObjectFactory, adds the post-load callback
 * for legacy controllers and sets the two text keys; unregistration takes these back and also
 * tries to release the event node pool. One flag makes repeated calls harmless and lets the two
 * alternate. The flag is a plain bool, so the calls must not overlap between threads.
 */
#include "scenegraph/animation/NiAnimationRegisterClasses.h"

#include <windows.h>

#include "scenegraph/animation/NiActorManager.h"
#include "scenegraph/animation/NiAnimationData.h"
#include "scenegraph/animation/NiBSplineInterpolator.h"
#include "scenegraph/animation/NiBlendInterpolator.h"
#include "scenegraph/animation/NiBoneLODController.h"
#include "scenegraph/animation/NiControllerManager.h"
#include "scenegraph/animation/NiExtraDataControllers.h"
#include "scenegraph/animation/NiGeomMorpherController.h"
#include "scenegraph/animation/NiInterpController.h"
#include "scenegraph/animation/NiKeyBasedInterpolators.h"
#include "scenegraph/animation/NiLegacyControllers.h"
#include "scenegraph/animation/NiLookAtInterpolator.h"
#include "scenegraph/animation/NiPathInterpolator.h"
#include "scenegraph/animation/NiPropertyControllers.h"
#include "scenegraph/core/stream/NiNifStream.h"

namespace {

// Names in files -> create functions, in registration order. A class joins by filling in
// its create function on its line; older names create the newer classes.
const NiMainClassRegistration kAnimationClasses[] = {
    {"NiAlphaController", &NiAlphaController::CreateObject},
    {"NiBlendAccumTransformInterpolator", &NiBlendAccumTransformInterpolator::CreateObject},
    {"NiBlendBoolInterpolator", &NiBlendBoolInterpolator::CreateObject},
    {"NiBlendColorInterpolator", &NiBlendColorInterpolator::CreateObject},
    {"NiBlendFloatInterpolator", &NiBlendFloatInterpolator::CreateObject},
    {"NiBlendPoint3Interpolator", &NiBlendPoint3Interpolator::CreateObject},
    {"NiBlendQuaternionInterpolator", &NiBlendQuaternionInterpolator::CreateObject},
    {"NiBlendTransformInterpolator", &NiBlendTransformInterpolator::CreateObject},
    {"NiBoneLODController", &NiBoneLODController::CreateObject},
    {"NiBoolData", &NiBoolData::CreateObject},
    {"NiBoolInterpolator", &NiBoolInterpolator::CreateObject},
    {"NiBoolTimelineInterpolator", &NiBoolTimelineInterpolator::CreateObject},
    {"NiBSplineBasisData", &NiBSplineBasisData::CreateObject},
    {"NiBSplineData", &NiBSplineData::CreateObject},
    {"NiBSplineColorInterpolator", &NiBSplineColorInterpolator::CreateObject},
    {"NiBSplineCompColorInterpolator", &NiBSplineCompColorInterpolator::CreateObject},
    {"NiBSplineCompFloatInterpolator", &NiBSplineCompFloatInterpolator::CreateObject},
    {"NiBSplineCompPoint3Interpolator", &NiBSplineCompPoint3Interpolator::CreateObject},
    {"NiBSplineCompTransformInterpolator", &NiBSplineCompTransformInterpolator::CreateObject},
    {"NiBSplineFloatInterpolator", &NiBSplineFloatInterpolator::CreateObject},
    {"NiBSplinePoint3Interpolator", &NiBSplinePoint3Interpolator::CreateObject},
    {"NiBSplineTransformInterpolator", &NiBSplineTransformInterpolator::CreateObject},
    {"NiColorData", &NiColorData::CreateObject},
    {"NiColorExtraDataController", &NiColorExtraDataController::CreateObject},
    {"NiColorInterpolator", &NiColorInterpolator::CreateObject},
    {"NiControllerManager", &NiControllerManager::CreateObject},
    {"NiControllerSequence", &NiControllerSequence::CreateObject},
    {"NiFlipController", &NiFlipController::CreateObject},
    {"NiFloatData", &NiFloatData::CreateObject},
    {"NiFloatExtraDataController", &NiFloatExtraDataController::CreateObject},
    {"NiFloatInterpolator", &NiFloatInterpolator::CreateObject},
    {"NiFloatsExtraDataController", &NiFloatsExtraDataController::CreateObject},
    {"NiFloatsExtraDataPoint3Controller", &NiFloatsExtraDataPoint3Controller::CreateObject},
    {"NiGeomMorpherController", &NiGeomMorpherController::CreateObject},
    {"NiKeyframeController", &NiTransformController::CreateObject},  // creates NiTransformController
    {"NiKeyframeData", &NiTransformData::CreateObject},  // creates NiTransformData
    {"NiLightColorController", &NiLightColorController::CreateObject},
    {"NiLightDimmerController", &NiLightDimmerController::CreateObject},
    {"NiLookAtController", &NiLookAtController::CreateObject},
    {"NiLookAtInterpolator", &NiLookAtInterpolator::CreateObject},
    {"NiMaterialColorController", &NiMaterialColorController::CreateObject},
    {"NiMorphData", &NiMorphData::CreateObject},
    {"NiMultiTargetTransformController", &NiMultiTargetTransformController::CreateObject},
    {"NiPathController", &NiPathController::CreateObject},
    {"NiPathInterpolator", &NiPathInterpolator::CreateObject},
    {"NiPoint3Interpolator", &NiPoint3Interpolator::CreateObject},
    {"NiPosData", &NiPosData::CreateObject},
    {"NiQuaternionInterpolator", &NiQuaternionInterpolator::CreateObject},
    {"NiRollController", &NiRollController::CreateObject},
    {"NiRotData", &NiRotData::CreateObject},
    {"NiStringPalette", &NiStringPalette::CreateObject},
    {"NiTextKeyExtraData", &NiTextKeyExtraData::CreateObject},
    {"NiTextureTransformController", &NiTextureTransformController::CreateObject},
    {"NiTransformController", &NiTransformController::CreateObject},
    {"NiTransformData", &NiTransformData::CreateObject},
    {"NiTransformInterpolator", &NiTransformInterpolator::CreateObject},
    {"NiVisController", &NiVisController::CreateObject},
    {"NiVisData", &NiBoolData::CreateObject},  // creates NiBoolData
};

// True between registration and unregistration. The text keys can be set and released on their own
// without changing it.
bool g_animationStarted = false;
NiInternedString g_endTextKey;
NiInternedString g_startTextKey;

}  // namespace

// Hands out the table itself and registers nothing. The array is static, so the pointer stays
// valid for the life of the module, and the count follows the table when lines are added.
const NiMainClassRegistration* NiAnimationGetClassRegistrations(uint32_t& count) {
  count = uint32_t(sizeof kAnimationClasses / sizeof kAnimationClasses[0]);
  return kAnimationClasses;
}

void NiAnimationRegisterClasses() {
  // Without this test a second call would register each name again and add the post-load callback
  // twice.
  if (g_animationStarted) return;
  g_animationStarted = true;
  for (const NiMainClassRegistration& entry : kAnimationClasses) {
    // An entry without a create function is skipped, so a name can stand in the table before its
    // class can be created.
    if (entry.create) NiObjectFactory::RegisterCreateFunction(entry.name, entry.create);
  }
  // Loads finished before this point do not pass through the conversion, so registration belongs
  // ahead of the first file load.
  NiNifStream::AddPostLoadCallback(&ConvertLegacyControllers);
  NiAnimationStartTextKeys();
}

void NiAnimationUnregisterClasses() {
  // Unregistering without a prior registration does nothing, so the factory, the callback and the
  // text keys are left as they are.
  if (!g_animationStarted) return;
  g_animationStarted = false;
  // Goes by name alone and covers the whole table, including entries that registration would skip
  // for lack of a create function. Aliases such as NiKeyframeData have their own line, so they are
  // removed separately from the class they create.
  for (const NiMainClassRegistration& entry : kAnimationClasses) NiObjectFactory::UnregisterCreateFunction(entry.name);
  // Must name the same function that registration added.
  NiNifStream::RemovePostLoadCallback(&ConvertLegacyControllers);
  // Nodes still held by a manager keep the pool: freeing it under them would leave them dangling.
  if (!NiActorManager::ReleaseEventNodePool()) {
    // A kept pool is only reported, and the rest of the shutdown still runs. The flag is already
    // false by now, so calling this function again does not retry the release; that takes another
    // registration first.
    OutputDebugStringA("NiAnimationUnregisterClasses: event nodes still in use, pool kept\n");
  }
  // Comes last, so the text keys keep their values through all the steps above.
  NiAnimationReleaseTextKeys();
}

// Can be called without registering the classes, for code that needs only the two keys. Calling it
// again just assigns the same texts.
void NiAnimationStartTextKeys() {
  g_endTextKey = "end";
  g_startTextKey = "start";
}

void NiAnimationReleaseTextKeys() {
  // Assigning default-constructed strings gives up the texts now instead of at static destruction,
  // when the order relative to other modules' objects is hard to control.
  g_endTextKey = NiInternedString();
  g_startTextKey = NiInternedString();
}

// Both accessors return references to the globals, so a held reference changes with them: it reads
// as a default-constructed string before the keys are set and after they are released. Take a copy
// to keep the text beyond that.
const NiInternedString& NiAnimationEndTextKey() { return g_endTextKey; }
const NiInternedString& NiAnimationStartTextKey() { return g_startTextKey; }

// Already true while registration is still running, because the flag is set before the table is
// walked.
bool NiAnimationClassesRegistered() { return g_animationStarted; }
