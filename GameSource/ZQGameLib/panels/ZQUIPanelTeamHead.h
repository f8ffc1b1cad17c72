// The teammate head panel (main-layer panel 19), least form: the teammate menu opened from the
// scripts. A teammate's own frame menu is recorded until the frames are drawn; any other player's
// menu is the scripts' "AxTeamShowTeamMenu".
#pragma once
#include <cstdint>

#include "GameSource/ZQGameLib/panels/AxGamePanelTable.h"

class ZQUIPanelTeamHead : public AxNamedPanel {
public:
  // The frame menu asked of a teammate: its head position (0..3) and the screen point.
  struct FrameMenu {
    int32_t headPos = -1;
    int32_t x = 0, y = 0;
  };

  ZQUIPanelTeamHead() : AxNamedPanel("ZQUIPanelTeamHead") {}

  // The menu of the role (0: the local player's current target) at (x, y). Nothing for no
  // target, the local player, an NPC or a role without base data.
  void ShowTeammateMenu(uint64_t roleId, int32_t x, int32_t y);

  const FrameMenu& GetLastFrameMenu() const { return m_lastFrameMenu; }
  int32_t GetFrameMenuCount() const { return m_frameMenus; }

private:
  FrameMenu m_lastFrameMenu;
  int32_t m_frameMenus = 0;
};
