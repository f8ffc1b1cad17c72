// The mount breeding panel (main-layer panel 42, "winHorseBreed.fcf") in least form: it keeps the
// items the bag hands it by right click, in order, for its breeding stuff.
#pragma once
#include <cstdint>
#include <vector>

#include "GameSource/ZQGameLib/panels/AxGamePanelTable.h"

class AxUIPanelHorseBreed : public AxNamedPanel {
public:
  AxUIPanelHorseBreed() : AxNamedPanel("AxUIPanelHorseBreed") {}
  // An item right-clicked in the bag while the panel shows: the item's 64-bit id.
  void DropItemToBreed(uint64_t itemId) { m_items.push_back(itemId); }
  const std::vector<uint64_t>& GetOfferedItems() const { return m_items; }

private:
  std::vector<uint64_t> m_items;
};
