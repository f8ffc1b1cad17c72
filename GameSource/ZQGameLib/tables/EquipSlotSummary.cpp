#include "GameSource/ZQGameLib/tables/EquipSlotSummary.h"

#include <set>

#include "GameSource/ZQGameLib/tables/AxEquipSetTable.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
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

EquipSetVisualState::Bonus EquipSlotSummary::CalcSetBonus(int32_t setId) const {
  const AxDataEquipSet* sets = FindStoredTable<AxDataEquipSet>();
  const EquipSetInfo* info = sets ? sets->FindSet(setId) : nullptr;
  if (!info) return {};
  const uint32_t id = uint32_t(setId);
  int32_t worn = 0;
  for (const Entry& e : m_entries) worn += e.setId == id ? 1 : 0;
  if (worn < info->pieceCount) return {};
  // The leading element positions in which every worn item of the set shares one element.
  int32_t shared = 0;
  uint32_t element = 0;
  for (int j = 0; j < 3; ++j) {
    uint32_t common = 0;
    bool same = true;
    for (const Entry& e : m_entries) {
      if (e.setId != id) continue;
      if (e.elements[j] == 0 || (common != 0 && e.elements[j] != common)) {
        same = false;
        break;
      }
      common = e.elements[j];
    }
    if (!same) break;
    ++shared;
    element = common;
  }
  EquipSetVisualState::Bonus bonus;
  bonus.level = shared + 2;
  bonus.element = int32_t(element);
  bonus.kind = m_entries[4].setId == id ? 1 : m_entries[16].setId == id ? 2 : 0;
  bonus.setId = setId;
  return bonus;
}

void EquipSlotSummary::CalcActiveSets(EquipSetVisualState& state) const {
  state.Init();
  state.slot1Occupied = m_entries[1].typeId > 0;
  std::set<uint32_t> ids;
  for (const Entry& e : m_entries)
    if (e.setId != 0) ids.insert(e.setId);
  for (const uint32_t id : ids) {
    const EquipSetVisualState::Bonus bonus = CalcSetBonus(int32_t(id));
    if (bonus.level < 2 || bonus.kind < 0 || bonus.kind > 2) continue;
    if (bonus.level > state.bonuses[bonus.kind].level) state.bonuses[bonus.kind] = bonus;
  }
}
