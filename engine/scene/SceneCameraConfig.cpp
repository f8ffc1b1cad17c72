/*
 * Defines the shared default record, filled from its member initialisers.
 */
#include "engine/scene/SceneCameraConfig.h"

SCENE_CAMERA_CONFIG SCENE_CAMERA_CONFIG::Default;
