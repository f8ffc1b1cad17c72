// The mount refining panel (main-layer panel 43, "winHorsePowerup.fcf") in least form: it keeps
// the stones the bag hands it by right click, in order, for its refining slots.
#pragma once
#include <cstdint>
#include <vector>

#include "GameSource/ZQGameLib/panels/AxGamePanelTable.h"

class AxUIPanelHorseRefine : public AxNamedPanel {
public:
  AxUIPanelHorseRefine() : AxNamedPanel("AxUIPanelHorseRefine", 0.0f) {}
  // A stone right-clicked in the bag while the panel shows: the item's 64-bit id.
  void PutStone(uint64_t itemId) { m_stones.push_back(itemId); }
  const std::vector<uint64_t>& GetOfferedStones() const { return m_stones; }

private:
  std::vector<uint64_t> m_stones;
};
