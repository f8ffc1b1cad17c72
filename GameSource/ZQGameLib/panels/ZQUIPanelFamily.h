// The family panel (main-layer panel 13, "winFamily.fcf"): the family functions the NPCs offer,
// as a native shell. Each operation calls one script function, which builds and drives the family
// windows; its forms close with the NPC conversation.
#pragma once
#include <cstdint>

#include "GameSource/ZQGameLib/common/GameInterface.h"
#include "GameSource/ZQGameLib/panels/GeUIPanel.h"

class ZQUIPanelFamily : public GeUINPCPanel, public FamilyPanelView {
public:
  static constexpr float kUpdatePeriod = 1.0f;

  ZQUIPanelFamily() : GeUINPCPanel(kUpdatePeriod) {}

  // "AxFamilyOther_Update"(elapsed seconds).
  void Update(float elapsed) override;
  // Every message of the panel's forms goes to "AxFamilyOther_RecvUIMessage" and stays unhandled,
  // so other panels see it too.
  int32_t OnMessage(const GeUIMSG& msg) override;
  // "AxFamilyOther_OnPanelSwitch"(form, shown).
  void OnSwitch(uint32_t form, bool shown) override;

  void OpenCreateFamilyPanel() override;
  void OnCreateFamilyFail() override;
  void OnCreateFamilyOK() override;
  void OpenCreateFamilySNamePanel() override;
  void OnCreateFamilySNameFail() override;
  void OpenFamilyLevelupPanel() override;
  void OpenDismissFamily() override;
  void OpenFamilyLeave() override;
  void OnCheckNameRsp(uint32_t result) override;
  void OnCheckSNameRsp(int32_t count, const char* names) override;
  void OnInstanceBuilding(int32_t first, int32_t second) override;
  void ShowInviteFamilyPanel(const char* invitation) override;
  void ShowFamilyGatherPanel(const char* order) override;
  void OpenFamilyBuildingLvUpPanel(int32_t building) override;
  // The summary reaches "FamilyMiniInfoRsp" as a copy Lua owns, shown or hidden.
  void OnFamilyMiniInfoRsp(const LUA_FAMILY_MINI_INFO& info) override;
};
