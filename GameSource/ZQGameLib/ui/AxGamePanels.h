// The main layer's panels by panel id and the team's panels in least form: visibility of each
// panel's main form, the head panel's leader mark (panel 3), the team messages (18), the teammate
// heads (19) and the team list (20). All exist only while the main layer does.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/common/GameInterface.h"
#include "GameSource/ZQGameLib/panels/AxGamePanelTable.h"
#include "GameSource/ZQGameLib/panels/GeUIPanel.h"

// Toggles, shows or hides (GeUIPanelStateSwitch) the main form of the main layer's panel of the id;
// nothing without the main layer, for an id outside 0..76, an empty slot or a panel without forms.
void AxSetGamePanelVisible(int32_t panel, int32_t mode);
// Whether the panel of the id has its main form shown (false for an empty slot).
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
  int32_t headPkMode = -1;  // the head panel's PK mode, -1 before one is shown
  // Team message panel: the questions added (id, text, kind 1 team-up, 2 invitation, 3 follow,
  // the record, the countdown).
  struct TeamMessage {
    uint64_t fromId = 0;
    std::string text;
    int32_t kind = 0;
    std::vector<uint8_t> record;
    int32_t countdown = 0;
  };
  std::vector<TeamMessage> teamMessages;
  // Team list panel: the inspected player's name, the inspected team shown, the own follow state,
  // the frame time given to the page and the panel.
  std::string teamListInspectName;
  int32_t teamListInspectedShows = 0;
  bool teamListOwnFollow = false;
  float teamListSeconds = 0.0f;
  // Player panel: refreshes of its title page.
  int32_t titlePageRefreshes = 0;
  // Team list panel's platform page: whether it is shown, its view (TeamPlatformView, -1 before
  // one), the confirmation window with its two texts and countdown, the usable flag and reason.
  bool platformPageShown = false;
  int32_t platformView = -1;
  bool platformConfirmShown = false;
  std::string platformConfirmFirst;
  std::string platformConfirmSecond;
  int32_t platformCountdown = 0;
  bool platformUsable = false;
  std::string platformReason;
  // Teammate head panel's agreement view: shown, the members' marks, the countdown.
  bool agreementShown = false;
  std::vector<bool> agreementMarks;
  int32_t agreementCountdown = 0;
};
// Null without the main layer.
AxTeamPanelViews* GetTeamPanelViews();
// The bag panel's sorter takes its next step (a merge was confirmed); nothing without the main layer.
void AxStepBagSorter();
// The instance panels' views; null without the main layer.
InstancePanelViews* GetInstancePanelViewsOfLayer();
// Forms the head panel can mark: "PlayerHeadForm" and "TeammateHead1Form".."TeammateHead4Form".
bool IsHeadPanelForm(const char* form);
// Drops the panels' state (a new main layer).
void ResetGamePanels();
// The panels' part of the team system's hooks (visibility, leader mark, team messages and list,
// teammate heads, flashing forms); the other hooks stay as they are.
void InstallTeamPanelHooks();
// The panels' part of the relation and title systems' hooks (the player panel's title page).
void InstallSocialPanelHooks();
// The inspect provider's error texts, own panel and avatar canvas.
void InstallOtherPlayerInfoHooks();
