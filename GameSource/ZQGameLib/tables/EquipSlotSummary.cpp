#include "GameSource/ZQGameLib/tables/EquipSlotSummary.h"
#include "engine/util/GeLittleEndian.h"

namespace {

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

void EquipSlotSummary::SetTypeId(int32_t slot, uint32_t typeId) {
  if (slot < 0 || slot >= kEquipSlotCount) return;
  m_entries[slot] = Entry();
  m_entries[slot].typeId = typeId;
}

void EquipSlotSummary::SetFromRecord(int32_t slot, const uint8_t* record, size_t length) {
  if (slot < 0 || slot >= kEquipSlotCount || !record || length < kEquipAvatarRecordSize) return;
  Entry& e = m_entries[slot];
  e = Entry();
  e.typeId = GetLeU32(record, 0);
  if (record[4] == 1) {
    e.setId = GetLeU32(record + 5, 0);
    for (int i = 0; i < 3; ++i) e.elements[i] = record[9 + i];
  }
}

void EquipSlotSummary::SetFromServerItem(int32_t slot, const uint8_t* record, size_t length) {
  if (slot < 0 || slot >= kEquipSlotCount || !record || length < kServerItemRecordSize) return;
  Entry& e = m_entries[slot];
  e = Entry();
  if (record[0] != kItemTypeEquip) return;
  e.typeId = GetLeU32(record + kItemTypeIdOffset, 0);
  e.setId = GetLeU32(record + kItemDataOffset + kEquipSetIdOffset, 0);
  for (int i = 0; i < 3; ++i) e.elements[i] = record[kItemDataOffset + kEquipElementsOffset + i];
}

void EquipSlotSummary::CalcActiveSets(EquipSetVisualState& state) const {
  state.Init();
  state.slot1Occupied = m_entries[1].typeId > 0;
}
