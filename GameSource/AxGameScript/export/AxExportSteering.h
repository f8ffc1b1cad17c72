// The scripts' steering of the local player and the camera: tab and NPC targeting, the interface
// and other-player toggles, the camera's key zoom and turn, and the account's hot-key list.
// Each finds its object (main player, camera, interface, character manager) and sets one flag or
// calls one operation; a missing object does nothing. Main thread only.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/session/AxGeneralStateSystem.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "base/GeTypes.h"

// ---- moving and targeting
void AxPickNearestTarget();
void AxSetTargetId(AxIdType id);
// The local player's scene target arrow (the file names the arrow's model): at the unit with the
// id (a unit not known yet starts at the player's own place and is followed once it shows), or at
// a point (points that are not finite are ignored); cleared.
void AxSetSceneTargetById(AxIdType id, const std::string& arrowModel);
void AxSetSceneTargetByPos(const GePoint3& position, const std::string& arrowModel);
void AxClearSceneTarget();
// False without the main player, the character in view, its NPC record, or for an NPC record of a
// kind other than 2; otherwise targets it, walks to it (not while the player's action state is 6
// or 16) and answers true.
bool AxPickNpcById(AxIdType id);

// ---- presentation toggles
// The other-players shield's next mode (0, 1, 2, 0 ...).
void AxSwitchHideOtherPlayer();
// Flips whether the interface routes input and draws; nothing without its root window.
void AxSwitchAllUIVisible();

// ---- camera keys
// False without the scene camera or outside its free mode.
bool AxSetCameraMoveState(bool move, bool closer);
void AxSetCameraYawState(bool turn, bool positive);

// ---- hot keys: a copy of the account's current set
AxAcceleratorDesc AxGetAcceleratorDesc();
