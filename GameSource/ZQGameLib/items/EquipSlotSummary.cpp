/*
 * Fills one entry per equipment slot from either of two byte layouts, a short avatar record or a
 * full server item. Both setters reject a bad slot, a null pointer or a short record before
 * touching the entry, then clear it so nothing of the previous piece remains.
 */
#include "GameSource/ZQGameLib/items/EquipSlotSummary.h"

namespace {

// Assembles the bytes one by one, so neither alignment nor the host's byte order matters.
uint32_t ReadU32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }

// ITEM_PRO: item_type at 0, item_type_id at 2, item_data at 50; equipment data: set_id at 0,
// element_attributes at 86.
constexpr size_t kItemTypeIdOffset = 2;
constexpr size_t kItemDataOffset = 50;
constexpr size_t kEquipSetIdOffset = 0;
constexpr size_t kEquipElementsOffset = 86;
constexpr uint8_t kItemTypeEquip = 1;

}  // namespace

int32_t EquipSetVisualState::GetLevel(int32_t setId) const {
  for (const Bonus& b : bonuses)
    if (b.setId == setId) return b.level;
  return 0;
}

void EquipSlotSummary::ClearAll() {
  for (Entry& e : m_entries) e = Entry();
}

void EquipSlotSummary::SetFromRecord(int32_t slot, const uint8_t* record, size_t length) {
  if (slot < 0 || slot >= kEquipSlotCount || !record || length < kEquipAvatarRecordSize) return;
  Entry& e = m_entries[slot];
  e = Entry();
  e.typeId = ReadU32(record);
  // The set id and the three element bytes count only when byte 4 is 1; otherwise they stay
  // cleared.
  if (record[4] == 1) {
    e.setId = ReadU32(record + 5);
    for (int i = 0; i < 3; ++i) e.elements[i] = record[9 + i];
  }
}

void EquipSlotSummary::SetFromServerItem(int32_t slot, const uint8_t* record, size_t length) {
  if (slot < 0 || slot >= kEquipSlotCount || !record || length < kServerItemRecordSize) return;
  Entry& e = m_entries[slot];
  e = Entry();
  // A record of another type leaves the slot empty.
  if (record[0] != kItemTypeEquip) return;
  e.typeId = ReadU32(record + kItemTypeIdOffset);
  e.setId = ReadU32(record + kItemDataOffset + kEquipSetIdOffset);
  // The elements lie at bytes 136 to 138 of the record (50 + 86).
  for (int i = 0; i < 3; ++i) e.elements[i] = record[kItemDataOffset + kEquipElementsOffset + i];
}

void EquipSlotSummary::CalcActiveSets(EquipSetVisualState& state) const {
  state.Init();
  state.slot1Occupied = m_entries[1].typeId > 0;
}
