/*
 * Passes the remembered placeholder handles to the item manager for removal, from one shared list
 * that the script function also clears.
 */
#include "GameSource/ZQGameLib/items/AxGameRoll.h"

#include "GameSource/ZQGameLib/items/ZQItemManager.h"

AxGameRoll& AxGameRoll::Instance() {
  static AxGameRoll roll;
  return roll;
}

void AxGameRoll::ClearFakeItems() {
  ZQItemManager* items = GetItemManager();
  if (!items) return;
  // Taken first: a removal may reach back into the roll.
  const std::vector<uint32_t> handles = std::move(m_items);
  // A handle added during the removals below lands in the emptied list and waits for the next
  // call.
  m_items.clear();
  for (const uint32_t handle : handles) items->RemoveItem(handle, kRollItemReason);
}

void ClearFakeItemsForRoll() { AxGameRoll::Instance().ClearFakeItems(); }
