#include "GameSource/ZQGameLib/panels/AxUIPanelHorseBreed.h"

#include "GameSource/ZQGameLib/items/ZQItemManager.h"

void AxUIPanelHorseBreed::OnBreedOpen() {
  ++m_opened;
  m_ownHorse = 0;
  for (int32_t slot = 0; slot < kSlots; ++slot) SetBreedSlot(slot, 0);
  m_stoneCount = 0;
  m_ownConfirmed = m_partnerConfirmed = false;
}

void AxUIPanelHorseBreed::SetOwnHorse(int32_t flag, uint64_t itemId) {
  if (flag != 0) return;
  m_ownHorse = itemId;
}

void AxUIPanelHorseBreed::SetBreedSlot(int32_t slot, uint32_t itemHandle) {
  if (slot < 0 || slot >= kSlots) return;
  // A display item replaced or emptied is the panel's to free, for the reason it was made.
  static constexpr int32_t kReasons[kSlots] = {22, 23, 21};
  if (ZQItemManager* items = GetItemManager(); items && m_slots[slot] && m_slots[slot] != itemHandle)
    items->RemoveItem(m_slots[slot], kReasons[slot]);
  m_slots[slot] = itemHandle;
  if (slot == 1) m_stoneCount = 0;
}

int32_t AxUIPanelHorseBreed::GetOwnHorseKind() const {
  const ZQItemManager* items = GetItemManager();
  const ZQItem* mount = items && m_ownHorse ? items->FindById(m_ownHorse) : nullptr;
  return mount && mount->GetKind() == ZQItem::kMountRecord ? mount->GetTableId() : 0;
}
