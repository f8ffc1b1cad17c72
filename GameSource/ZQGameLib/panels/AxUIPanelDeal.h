// The trade panel (main-layer panel 21) in least form: the panel keeps the trade's state that the
// server's trade results and events fill; closing drops the partner's items.
#pragma once
#include "GameSource/ZQGameLib/common/GameInterface.h"
#include "GameSource/ZQGameLib/panels/AxGamePanelTable.h"

class AxUIPanelDeal : public AxNamedPanel {
public:
  AxUIPanelDeal() : AxNamedPanel("AxUIPanelDeal") {}
  ~AxUIPanelDeal() override;
  DealPanelState& State() { return m_state; }

private:
  DealPanelState m_state;
};
