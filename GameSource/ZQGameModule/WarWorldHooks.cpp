/*
 * Gives the war code its way up to sounds, character titles, interface strings and panels by
 * filling a hook set and installing it. A panel hook updates the native panel if it exists and
 * then calls the script function "AxWarPanelRefresh", so scripts hear of the change even with no
 * native panel.
 */
#include "GameSource/ZQGameModule/WarWorldHooks.h"

#include <string>

#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "GameSource/ZQGameLib/panels/AxInterfaceText.h"
#include "GameSource/ZQGameLib/panels/AxUIPanelCapitol.h"
#include "GameSource/ZQGameLib/panels/AxUIPanelFort.h"
#include "GameSource/ZQGameLib/session/MainWorld.h"
#include "GameSource/ZQGameLib/session/UIStringTable.h"
#include "GameSource/ZQGameLib/social/AxWarInstance.h"
#include "GameSource/ZQGameLib/systems/AxSoundManager.h"
#include "GameSource/ZQGameLib/ui/AxGamePanels.h"
#include "GameSource/ZQGameLib/units/Man.h"
#include "GameSource/ZQGameLib/units/UnitManagers.h"
#include "engine/modules/GeLuaCall.h"
#include "engine/util/GeLog.h"

namespace {
void RefreshManTitle(uint64_t id) {
  if (Man* man = FindManById(id)) man->RefreshTitleText();
}

// Every character of the world's character managers, then the local player.
void RefreshWarTitles() {
  const MainWorldState* world = MainWorldState::Instance();
  if (!world) return;
  const uint64_t self = GetMainPlayerId();
  // The local player is skipped here and refreshed once after the loop, which also covers a player
  // that is in none of the lists. A manager that is missing is passed over.
  for (const ManMng* men : {world->GetPlayerManager(), world->GetNpcManager(), world->GetClientManManager()})
    if (men)
      for (uint64_t id : men->GetIdList())
        if (id != self) RefreshManTitle(id);
  RefreshManTitle(self);
}

// The pointer leads into the table's own string, so it must not be kept beyond the table's life. A
// missing table or an index outside it gives the text "(null)", never a null pointer.
const char* WarUiString(int32_t index) {
  const std::vector<std::string>* table = GetUIStringTable();
  return table && index >= 0 && size_t(index) < table->size() ? (*table)[size_t(index)].c_str() : "(null)";
}

// The scripts hear the fort and capitol panels' refreshes by name too.
void CallWarPanel(const char* what, int32_t value) { GeLuaCall("AxWarPanelRefresh").CallStringInt(what, value); }

// The income box and the post list read the war manager on their next update.
void MarkWarPanel(int32_t panel) {
  // One id is tried as both panel types; only a look-up that succeeds is marked.
  if (auto* income = MainLayerPanel<AxUIPanelFortIncome>(panel)) income->SetDirty();
  if (auto* list = MainLayerPanel<AxUIPanelFortNpcList>(panel)) list->SetDirty();
  CallWarPanel("Panel", panel);
}
AxUIPanelCapitol* CapitolPanel() { return MainLayerPanel<AxUIPanelCapitol>(AxUIPanelCapitol::kPanelId); }
}  // namespace

void InstallWarWorldHooks() {
  WarWorldHooks hooks;
  hooks.playSound = [](const char* name) {
    // The name is joined to a std::string, so it must not be null.
    WriteLog("WarManager", 100, (std::string("sound ") + name).c_str());
    AxPlaySoundImpl(name);
  };
  hooks.refreshTitles = &RefreshWarTitles;
  hooks.uiString = &WarUiString;
  hooks.titleIcon = [](int32_t index) { return AxGetManTitleIcon(index); };
  hooks.refreshPanel = &MarkWarPanel;
  hooks.refreshCapitolInstruments = [] {
    if (AxUIPanelCapitol* capitol = CapitolPanel()) capitol->FillInstrumentList();
    CallWarPanel("Instruments", 0);
  };
  hooks.refreshCapitolParticipants = [] {
    if (AxUIPanelCapitol* capitol = CapitolPanel()) capitol->ShowFamilyList();
    CallWarPanel("Participants", 0);
  };
  hooks.showCapitolInvitation = [](const char* text) {
    if (AxUIPanelCapitol* capitol = CapitolPanel()) capitol->ShowInvitation(text);
    GeLuaCall("AxWarPanelRefresh").CallStringString("Invitation", text);
  };
  SetWarWorldHooks(hooks);
}
