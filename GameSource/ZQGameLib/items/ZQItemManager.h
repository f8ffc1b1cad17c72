// The player's items by 32-bit handle and by 64-bit id, in the least form the containers use:
// the manager owns its items, gives each a handle when it is added and deletes it when removed.
// The main procedure hands over its manager while in the world; outside it GetItemManager is null.
#pragma once
#include <cstdint>
#include <map>
#include <memory>

#include "GameSource/ZQGameLib/items/ZQItem.h"

class ZQItemManager {
public:
  ZQItemManager() = default;
  ZQItemManager(const ZQItemManager&) = delete;
  ZQItemManager& operator=(const ZQItemManager&) = delete;

  // Takes the item and gives it the next handle; an item of an id already held replaces the old
  // one, which is deleted, and takes over its handle. Returns the item (null for null).
  ZQItem* AddItem(ZQItem* item);
  ZQItem* Find(uint32_t handle) const;
  ZQItem* FindById(uint64_t id) const;
  // Deletes the item of the handle; nothing for an unknown handle. The reason is kept as the
  // last removal reason.
  void RemoveItem(uint32_t handle, int32_t reason);
  int32_t GetLastRemovalReason() const { return m_lastRemovalReason; }
  size_t GetCount() const { return m_items.size(); }

private:
  std::map<uint32_t, std::unique_ptr<ZQItem>> m_items;
  std::map<uint64_t, uint32_t> m_byId;
  uint32_t m_nextHandle = 1;
  int32_t m_lastRemovalReason = 0;
};

ZQItemManager* GetItemManager();
void SetItemManager(ZQItemManager* manager);
