// The character creation panel (least form): what the selection scene calls on it
// (CharacterSceneListener), nothing more yet. The panel registers itself on the scene while it
// exists.
#pragma once
#include "GameSource/ZQGameLib/session/CharacterSceneController.h"

class ZQUIPanelCreateCharacter : public CharacterSceneListener {};
