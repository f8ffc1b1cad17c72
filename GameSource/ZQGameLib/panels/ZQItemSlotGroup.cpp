#include "GameSource/ZQGameLib/panels/ZQItemSlotGroup.h"

#include "GameSource/ZQGameLib/items/ZQItem.h"

void ZQItemSlotGroup::Bind(GeInfoDataBase* container) {
  m_container = container;
  if (container) container->AddObserver(this);
}

void ZQItemSlotGroup::SetSlot(int32_t index, uint64_t itemId, GeWindow* window) {
  if (index < 0) return;
  if (static_cast<size_t>(index) >= m_slots.size()) m_slots.resize(static_cast<size_t>(index) + 1);
  m_slots[static_cast<size_t>(index)] = Slot{itemId, window, true};
}

int32_t ZQItemSlotGroup::CommitChanges() {
  int32_t marked = 0;
  for (Slot& slot : m_slots) {
    if (slot.changed) ++marked;
    slot.changed = false;
  }
  return marked;
}

void ZQItemSlotGroup::OnItemChanged(uint64_t itemId) {
  if (!m_active) return;
  for (Slot& slot : m_slots)
    if (slot.itemId == itemId) slot.changed = true;
}

void ZQItemSlotGroup::RefreshAll() {
  if (!m_active) return;
  ++m_redraws;
  for (Slot& slot : m_slots) slot.changed = false;
}

GeWindow* ZQItemSlotGroup::FindWindowOfGoods(int32_t goodsId, bool equipment) {
  if (!m_active || !m_container) return nullptr;
  for (const Slot& slot : m_slots) {
    const ZQItem* item = slot.itemId ? m_container->GetItemById(slot.itemId) : nullptr;
    if (item && item->GetTableId() == goodsId && (equipment ? item->IsEquip() : item->IsGoods())) return slot.window;
  }
  return nullptr;
}
