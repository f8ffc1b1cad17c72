// The player's items: owned by handle (the AxManager base) and found by their 64-bit item id
// through a second map. Created when the world is entered and deleted when it is left.
#pragma once
#include <cstdint>
#include <map>

#include "GameSource/ZQGameLib/session/AxManager.h"

// One item (least form: its handle and id).
class ZQItem {
public:
  virtual ~ZQItem() = default;
  uint32_t GetHandle() const { return m_handle; }
  uint64_t GetId() const { return m_id; }

private:
  friend class ZQItemManager;
  uint32_t m_handle = 0;
  uint64_t m_id = 0;
};

class ZQItemManager : public AxManager<ZQItem> {
public:
  ZQItemManager() = default;
  // Empties the id map, then the base deletes every item.
  ~ZQItemManager() override;

  // A new item under a new handle; an id already held gives its item.
  ZQItem* AddItem(uint64_t id);
  ZQItem* FindById(uint64_t id) const;
  // Deletes the item of an id; nothing for an unknown id.
  void RemoveItem(uint64_t id);
  void Remove(uint32_t handle) override;

private:
  std::map<uint64_t, uint32_t> m_byId;
  uint32_t m_nextHandle = 1;
};
