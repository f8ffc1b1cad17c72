// The trade panel (main-layer panel 21) in least form: the panel keeps the trade's state that the
// server's trade results and events fill; closing drops the partner's items. The bag offers it the
// items right-clicked while it shows.
#pragma once
#include <cstdint>
#include <vector>

#include "GameSource/ZQGameLib/common/GameInterface.h"
#include "GameSource/ZQGameLib/panels/AxGamePanelTable.h"

class AxUIPanelDeal : public AxNamedPanel {
public:
  AxUIPanelDeal() : AxNamedPanel("AxUIPanelDeal") {}
  ~AxUIPanelDeal() override;
  DealPanelState& State() { return m_state; }
  // A bag item offered to the trade by its global bag slot; kept in order until the trade's own
  // request sends it.
  void PutItem(int32_t bagSlot) { m_offered.push_back(bagSlot); }
  const std::vector<int32_t>& GetOfferedSlots() const { return m_offered; }

private:
  DealPanelState m_state;
  std::vector<int32_t> m_offered;
};
