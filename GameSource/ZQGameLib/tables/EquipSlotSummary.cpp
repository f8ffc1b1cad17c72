/*
 * Fills the slot entries by several routes and derives set bonuses from them. Avatar records are
 * decoded directly, while items and server item records go through the callbacks in g_itemSource,
 * which all summaries share and which must be installed first. CalcActiveSets gathers the set ids
 * in use, asks CalcSetBonus about each and keeps the best result per kind. Bonuses are not cached,
 * so they must be calculated again after an entry changes.
 */
#include "GameSource/ZQGameLib/tables/EquipSlotSummary.h"

#include <set>

#include "GameSource/ZQGameLib/tables/AxEquipSetTable.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/tables/GeItemContainerData.h"
#include "engine/util/GeLittleEndian.h"

namespace {

constexpr size_t kItemGuidOffset = 6;  // ITEM_PRO.item_guid

// Only the pointer is kept, so the installed source must stay alive until another one or null
// replaces it.
const EquipSummaryItemSource* g_itemSource = nullptr;

}  // namespace

void SetEquipSummaryItemSource(const EquipSummaryItemSource* source) { g_itemSource = source; }
const EquipSummaryItemSource* GetEquipSummaryItemSource() { return g_itemSource; }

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
  // Bytes 5..8 (set id) and 9..11 (one element each) count only when byte 4 is 1; otherwise those
  // fields keep the zeros just assigned.
  if (record[4] == 1) {
    e.setId = GetLeU32(record + 5, 0);
    for (int i = 0; i < 3; ++i) e.elements[i] = record[9 + i];
  }
}

void EquipSlotSummary::FillFromItem(int32_t slot, const ZQItem* item) {
  if (slot < 0 || slot >= kEquipSlotCount || !item || !g_itemSource || !g_itemSource->readEquip) return;
  uint32_t typeId = 0, setId = 0;
  std::vector<uint32_t> elements;
  // The values are read into locals first, so a refused item leaves the entry as it was.
  if (!g_itemSource->readEquip(*item, typeId, setId, elements)) return;
  Entry& e = m_entries[slot];
  e.typeId = typeId;
  e.setId = setId;
  for (size_t i = 0; i < 3 && i < elements.size(); ++i) e.elements[i] = elements[i];
}

void EquipSlotSummary::FillAll(const GeInfoDataBase& container) {
  ClearAll();
  for (int32_t i = 0; i < kEquipSlotCount; ++i) FillFromItem(i, container.GetItemAt(i));
}

void EquipSlotSummary::SetFromServerItem(int32_t slot, const uint8_t* record, size_t length) {
  if (slot < 0 || slot >= kEquipSlotCount || !record || length < kServerItemRecordSize) return;
  const EquipSummaryItemSource* source = g_itemSource;
  if (!source || !source->findById || !source->addTemporary || !source->removeTemporary) return;
  const ZQItem* item = source->findById(GetLeU64(record, kItemGuidOffset));
  // A temporary item goes again whatever filling does.
  struct Temporary {
    const EquipSummaryItemSource* source;
    ZQItem* item = nullptr;
    ~Temporary() {
      if (item) source->removeTemporary(item);
    }
  } temporary{source};
  // Only an item created here is handed to the guard, so one found by id is not removed on return.
  // If creation gives null, the slot still ends up zeroed.
  if (!item) item = temporary.item = source->addTemporary(record, length);
  m_entries[slot] = Entry();
  FillFromItem(slot, item);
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
      // A zero element never counts as shared. Two items with elements {3, 5, 0} and {3, 5, 2}
      // share positions 0 and 1, which gives level 2 + 2 = 4 and element 5, the one of the last
      // shared position.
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
  // A set covering both slots 4 and 16 gets kind 1, because slot 4 is tested first.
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
    // An empty bonus has level 0 and kind -1; it must be dropped here, before kind is used as an
    // array index.
    if (bonus.level < 2 || bonus.kind < 0 || bonus.kind > 2) continue;
    if (bonus.level > state.bonuses[bonus.kind].level) state.bonuses[bonus.kind] = bonus;
  }
}
