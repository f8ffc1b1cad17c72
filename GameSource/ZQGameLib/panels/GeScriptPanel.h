// A panel written in scripts: each of its operations calls one Lua global with the panel's name
// first ("OnPanelInit", "OnPanelRelease", "OnPanelReload", "OnPanelMessage", "OnPanelSwitch"), so
// one set of functions serves every script panel. Goods messages reach the scripts as two codes:
// 504 for an item dropped onto one of the panel's containers, 505 for one dragged out.
#pragma once
#include <cstdint>
#include <string>

#include "GameSource/ZQGameLib/panels/GeUIPanel.h"

class GeScriptPanel final : public GeUIPanel {
public:
  static constexpr float kUpdatePeriod = 0.1f;

  explicit GeScriptPanel(const char* name);
  // "OnPanelRelease"(name), for a panel that was registered ("OnPanelInit" ran).
  ~GeScriptPanel() override;

  void OnInit() override;
  void OnBeginReload() override;
  void OnEndReload() override;
  // "OnPanelMessage"(name, the message as the scripts see it): its number result truncated, 0
  // when the call fails or answers no number.
  int32_t OnMessage(const GeUIMSG& msg) override;
  void OnSwitch(uint32_t form, bool shown) override;

private:
  bool m_initialised = false;
};

// ---- script natives on the current layer
// "AxAttachScriptPanel": the main form of the script panel of that name, made with the layout and
// registered on first use (0 for a missing text, without a layer, or when its layout made no form).
uint32_t AxAttachScriptPanel(const char* name, const char* layoutFile);
// "AxFindScriptPanel": that panel's main form, 0 for none.
uint32_t AxFindScriptPanel(const char* name);
// "AxSwitchScriptPanel": ShowForm(kind) of that panel's main form.
void AxSwitchScriptPanel(const char* name, GeUIPanelStateSwitch kind);
// "AxDetachScriptPanel": nothing; script panels end with their layer.
void AxDetachScriptPanel(const char* name);
