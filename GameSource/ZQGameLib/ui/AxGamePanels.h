// The main layer's panels by panel id, the visibility of each panel's main form, and the team
// system's hooks into the team window (20), the team requests (18) and the head panels (3, 19).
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

// The player panel's title page refreshes (a least form's record).
struct AxHeadPanelViews {
  int32_t titlePageRefreshes = 0;
};
// Null without the main layer.
AxHeadPanelViews* GetHeadPanelViews();
// The bag panel's sorter takes its next step (a merge was confirmed); nothing without the main layer.
void AxStepBagSorter();
// The main layer's panel of that id (as its class), null while there is none.
GeUIPanel* GetMainLayerPanel(int32_t id);
template <class Panel>
Panel* MainLayerPanel(int32_t id) {
  return dynamic_cast<Panel*>(GetMainLayerPanel(id));
}
// The instance panels' views; null without the main layer.
InstancePanelViews* GetInstancePanelViewsOfLayer();
// The instance panels 35, 36 and 76: shown or hidden, their remaining seconds and their point.
void AxShowInstancePanel(int32_t panel, bool show);
void AxSetInstancePanelTime(int32_t panel, int32_t seconds);
void AxSetInstancePanelValue(int32_t panel, int32_t slot, int32_t value);
// Panel 35's leave question.
void AxAskInstanceLeave();
// Forms the head panel can mark: "PlayerHeadForm" and "TeammateHead1Form".."TeammateHead4Form".
bool IsHeadPanelForm(const char* form);
// Drops the panels' state (a new main layer).
void ResetGamePanels();
// The panels' part of the team system's hooks (visibility, leader mark, the team window and its
// platform tab, the team requests, teammate heads, flashing forms); the other hooks stay as they are.
void InstallTeamPanelHooks();
// The panels' part of the relation and title systems' hooks (the player panel's title page).
void InstallSocialPanelHooks();
// The inspect provider's error texts, own panel and avatar canvas.
void InstallOtherPlayerInfoHooks();
