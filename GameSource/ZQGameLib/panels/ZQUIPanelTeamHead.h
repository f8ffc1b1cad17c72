// The teammate head panel (main-layer panel 19), least form: its frames come from its layout; the
// teammate menu belongs to the team window (ShowTeammateMenuAtHead).
#pragma once
#include <cstdint>

#include "GameSource/ZQGameLib/panels/AxGamePanelTable.h"

class ZQUIPanelTeamHead : public AxNamedPanel {
public:
  ZQUIPanelTeamHead() : AxNamedPanel("ZQUIPanelTeamHead") {}
};
