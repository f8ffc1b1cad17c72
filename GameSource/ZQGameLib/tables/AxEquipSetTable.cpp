/*
 * Turns each loaded set record into a description made of lists and indexes both forms by set id.
 * BuildIndex starts by emptying both indexes, then walks the table once. The descriptions keep
 * borrowed text pointers and the record index keeps row addresses, so neither may be used once the
 * table's data is gone.
 */
#include "GameSource/ZQGameLib/tables/AxEquipSetTable.h"

#include <algorithm>

AxDataEquipSet::~AxDataEquipSet() { ClearIndex(); }

void AxDataEquipSet::ClearIndex() {
  m_sets.clear();
  m_records.Clear();
}

EquipSetInfo AxDataEquipSet::Describe(const tagequipment_set& record) {
  EquipSetInfo info;
  info.setId = record.id;
  info.name = TextAt(record.name);
  info.value2 = record.value2;
  info.value3 = record.value3;
  info.value76 = record.value76;
  info.value89 = record.value89;
  info.value90 = record.value90;
  info.value91 = record.value91;
  for (int32_t part : kSetPieceOrder) {
    // Both part lists hold the same 18 values, so the search succeeds for each part. Part 14 is
    // found in block 6, part 6 in block 7.
    const auto* block = std::find(std::begin(kSetBlockParts), std::end(kSetBlockParts), part);
    const tagequipment_set_piece& piece = record.pieces[block - std::begin(kSetBlockParts)];
    const char* text = TextAt(piece.text);
    if (!*text) continue;
    info.pieces.push_back(EquipSetPiece{text, part, {piece.values[0], piece.values[1], piece.values[2]}});
  }
  info.pieceCount = int32_t(info.pieces.size());
  for (int b = 0; b < 4; ++b)
    info.bonuses.push_back(AxSuitAttr{record.bonuses[3 * b], record.bonuses[3 * b + 1], record.bonuses[3 * b + 2]});
  const int32_t elements = std::clamp(record.elementCount, 0, 3);
  for (int32_t e = 0; e < elements; ++e) {
    const int32_t* block = record.elements + 11 * e;
    EquipSetElement element{block[0], {}};
    // For e = 1 the id is elements[11] and the first pair elements[12] and [13].
    for (int32_t n = 0; n < 5; ++n) element.values.push_back(EquipSetElementValue{n + 1, block[1 + 2 * n], block[2 + 2 * n]});
    info.elements.push_back(std::move(element));
  }
  return info;
}

bool AxDataEquipSet::BuildIndex() {
  ClearIndex();
  for (const tagequipment_set& record : *this) {
    if (!m_sets.count(record.id)) m_sets.emplace(record.id, Describe(record));
    // Widening before the unsigned cast makes id -1 match FindRecord(-1).
    m_records.AddFirst(uint64_t(int64_t(record.id)), &record);
  }
  return true;
}

const tagequipment_set* AxDataEquipSet::FindRecord(int64_t key) const { return m_records.Find(uint64_t(key)); }

const EquipSetInfo* AxDataEquipSet::FindSet(int32_t setId) const {
  auto it = m_sets.find(setId);
  return it == m_sets.end() ? nullptr : &it->second;
}
