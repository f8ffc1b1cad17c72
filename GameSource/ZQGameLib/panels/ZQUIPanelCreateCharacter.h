// The character creation panel (least form): a panel with its layout, and what the selection
// scene calls on it (CharacterSceneListener). The panel registers itself on the scene while it
// exists.
#pragma once
#include "GameSource/ZQGameLib/panels/GeUIPanel.h"
#include "GameSource/ZQGameLib/session/CharacterSceneController.h"

class ZQUIPanelCreateCharacter : public GeUIPanel, public CharacterSceneListener {
public:
  ZQUIPanelCreateCharacter() : GeUIPanel(0.1f) {}
};
