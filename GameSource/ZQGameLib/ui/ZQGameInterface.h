// The interface's answer to the game below it (common/GameInterface.h): the interface manager,
// its main layer and panels, the avatar canvases, the cast bar and the head panel.
#pragma once
#include "GameSource/ZQGameLib/common/GameInterface.h"

// Installs the answer as the game's interface (SetGameInterface(nullptr) takes it away again),
// and the team panels' part of the team's hooks.
void InstallGameInterface();
