// A group of item slots of the interface bound to one item container, in its least form: each
// slot shows an item id in a window; the container tells the group which ids changed, and the
// group marks those slots for redrawing while it is active.
#pragma once
#include <cstdint>
#include <vector>

#include "GameSource/ZQGameLib/tables/GeItemContainerData.h"

class ZQItemSlotGroup : public GeItemSlotObserver {
public:
  struct Slot {
    uint64_t itemId = 0;  // 0 = empty
    GeWindow* window = nullptr;
    bool changed = false;
  };

  // Registers with the container (which keeps the group until it dies).
  void Bind(GeInfoDataBase* container);
  GeInfoDataBase* GetContainer() const { return m_container; }
  void SetActive(bool active) { m_active = active; }
  bool IsActive() const { return m_active; }
  // Grows the group to the slot when needed.
  void SetSlot(int32_t index, uint64_t itemId, GeWindow* window);
  const std::vector<Slot>& GetSlots() const { return m_slots; }
  // Clears the changed marks; returns how many slots were marked.
  int32_t CommitChanges();
  uint32_t GetRedrawCount() const { return m_redraws; }

  void OnItemChanged(uint64_t itemId) override;
  void RefreshAll() override;
  GeWindow* FindWindowOfGoods(int32_t goodsId, bool equipment) override;

private:
  GeInfoDataBase* m_container = nullptr;
  std::vector<Slot> m_slots;
  bool m_active = true;
  uint32_t m_redraws = 0;
};
