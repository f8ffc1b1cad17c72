// The player's items: owned by handle (the AxManager base) and found by their 64-bit item id
// through a second map. Created when the world is entered and deleted when it is left; the world
// installs the source through which GetItemManager reaches it (null outside the world).
#pragma once
#include <cstdint>
#include <map>

#include "GameSource/ZQGameLib/items/ZQItem.h"
#include "GameSource/ZQGameLib/session/AxManager.h"

class ZQItemManager : public AxManager<ZQItem> {
public:
  ZQItemManager() = default;
  // Empties the id map, then the base deletes every item.
  ~ZQItemManager() override;

  // A new item under a new handle; an id already held gives its item.
  ZQItem* AddItem(uint64_t id);
  // Takes the item and gives it the next handle; an item of an id already held replaces the old
  // one, which is deleted, and takes over its handle. Returns the item (null for null).
  ZQItem* AddItem(ZQItem* item);
  ZQItem* FindById(uint64_t id) const;
  // Deletes the item of an id; nothing for an unknown id.
  void RemoveItem(uint64_t id);
  // Deletes the item of a handle for a removal reason (kept as the last one); nothing for an
  // unknown handle.
  void RemoveItem(uint32_t handle, int32_t reason);
  void Remove(uint32_t handle) override;
  int32_t GetLastRemovalReason() const { return m_lastRemovalReason; }

private:
  std::map<uint64_t, uint32_t> m_byId;
  uint32_t m_nextHandle = 1;
  int32_t m_lastRemovalReason = 0;
};

// The world's item manager, or null outside the world.
ZQItemManager* GetItemManager();
using ItemManagerSource = ZQItemManager* (*)();
void SetItemManagerSource(ItemManagerSource source);
