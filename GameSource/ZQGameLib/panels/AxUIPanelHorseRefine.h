// The mount refining panel (main-layer panel 43, "winHorsePowerup.fcf") in least form: it keeps
// the stones the bag hands it by right click, in order, for its refining slots, and the refine
// answers' records for its windows to show.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "GameSource/ZQGameLib/panels/AxGamePanelTable.h"

class AxUIPanelHorseRefine : public AxNamedPanel {
public:
  AxUIPanelHorseRefine() : AxNamedPanel("AxUIPanelHorseRefine", 0.0f) {}
  // A stone right-clicked in the bag while the panel shows: the item's 64-bit id.
  void PutStone(uint64_t itemId) { m_stones.push_back(itemId); }
  const std::vector<uint64_t>& GetOfferedStones() const { return m_stones; }
  // A refine answer's record (errcode first, then the result).
  void OnRefineResult(const uint8_t* record, size_t size) {
    m_results.emplace_back(record, record + (record ? size : 0));
  }
  const std::vector<std::vector<uint8_t>>& GetRefineResults() const { return m_results; }

private:
  std::vector<uint64_t> m_stones;
  std::vector<std::vector<uint8_t>> m_results;
};
