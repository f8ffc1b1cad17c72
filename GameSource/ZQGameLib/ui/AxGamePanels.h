// The main layer's panels by panel id and the team's panels in least form: visibility of each
// panel's main form, the head panel's leader mark (panel 3), the team messages (18), the teammate
// heads (19) and the team list (20). All exist only while the main layer does.
#pragma once
#include <cstdint>
#include <map>
#include <string>

#include "GameSource/ZQGameLib/panels/AxGamePanelTable.h"
#include "GameSource/ZQGameLib/panels/GeUIPanel.h"

// Toggles, shows or hides (GeUIPanelStateSwitch) the main form of the main layer's panel of the id;
// nothing without the main layer. The asked state is kept for panels without a form.
void AxSetGamePanelVisible(int32_t panel, int32_t mode);
bool AxIsGamePanelVisible(int32_t panel);

// What the team shows (least form of the four panels).
struct AxTeamPanelViews {
  std::string leaderMarkForm;       // empty: the mark is hidden
  int32_t pendingTeamMessages = 0;  // team message panel
  bool teamListSelfLeads = false;   // team list panel
  bool teamListFollowOn = false;
  int32_t teamListOwnTeamShows = 0;
  int32_t teamListMemberRefreshes = 0;
  int32_t teamListTeamPageRefreshes = 0;
  int32_t teammateHeadHides = 0;
};
// Null without the main layer.
AxTeamPanelViews* GetTeamPanelViews();
// Forms the head panel can mark: "PlayerHeadForm" and "TeammateHead1Form".."TeammateHead4Form".
bool IsHeadPanelForm(const char* form);
// Drops the panels' state (a new main layer).
void ResetGamePanels();
// The panels' part of the team system's hooks (visibility, leader mark, team messages and list,
// teammate heads, flashing forms); the other hooks stay as they are.
void InstallTeamPanelHooks();
