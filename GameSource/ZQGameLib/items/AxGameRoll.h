// The loot-roll state: the handles of the placeholder items made to show the items rolled for
// (reason 46), in the order they were made, so that the roll display can remove them all again.
#pragma once
#include <cstdint>
#include <vector>

class AxGameRoll {
public:
  // The item manager's reason of a roll's placeholder, on creation and removal.
  static constexpr int32_t kRollItemReason = 46;

  static AxGameRoll& Instance();
  void AddFakeItem(uint32_t handle) { m_items.push_back(handle); }
  // Outside the world (no item manager) nothing; otherwise each remembered handle is removed with
  // reason 46 in order (the manager ignores handles it no longer holds) and the list is emptied.
  void ClearFakeItems();
  const std::vector<uint32_t>& GetFakeItems() const { return m_items; }

private:
  std::vector<uint32_t> m_items;
};

// The script function: AxGameRoll::ClearFakeItems.
void ClearFakeItemsForRoll();
