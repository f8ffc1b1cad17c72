/*
 * Decides which enhancement rows apply to a level, part and profession, and looks those rows up.
 * FindEnhanceLimits turns three limit ids into row pointers from tables 86, 87 and 88, and the
 * check functions test a request against them. The attribute, enchase and set lookups share these
 * checks, so a change to one check reaches all three. Limit rows are resolved while the set index
 * is built, so the level and part limit tables must be in the store by then.
 */
#include "GameSource/ZQGameLib/tables/AxEnhanceTables.h"

#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"

namespace {

// The column of a part in the part-limit row, or -1 for parts without one (10, 13 and any
// outside 0-19).
int PartColumn(int32_t part) {
  // The gaps at 10 and 13 are closed up, so the columns run from 0 to 17: part 12 reads column 11,
  // part 14 column 12 and part 19 column 17.
  if (part >= 0 && part <= 9) return part;
  if (part == 11 || part == 12) return part - 1;
  if (part >= 14 && part <= 19) return part - 2;
  return -1;
}

template <class Table>
const Table* StoredTable(int32_t id) {
  GeDataStorage* store = GetDataStorage();
  // Gives null without a store, and also when the table under that id is of another class, so
  // callers need just one test.
  return store ? dynamic_cast<const Table*>(store->Get(0, uint64_t(id))) : nullptr;
}

}  // namespace

bool EnhanceLevelCheck(const tagResEnhanceLevelLimit* limit, int32_t level) {
  if (!limit) return false;
  // A single level passes even outside the range: with 5 among the singles and a range of 10 to
  // 20, levels 5, 10 and 20 pass and 9 does not. A range whose lowest is above its highest admits
  // nothing, leaving just the singles.
  for (int32_t single : limit->singles)
    if (single == level) return true;
  return limit->lowest <= level && level <= limit->highest;
}

bool EnhancePartCheck(const tagResEnhancePartLimit* limit, int32_t part) {
  const int column = PartColumn(part);
  // A part without a column is unrestricted, even when there is no limit row; a part with a column
  // needs the row.
  if (column < 0) return true;
  return limit && limit->flags[column] > 0;
}

bool EnhanceLimitCheck(const EnhanceLimitRows& limits, int32_t level, int32_t part, int32_t profession) {
  if (!EnhanceLevelCheck(limits.level, level) || !EnhancePartCheck(limits.part, part)) return false;
  // A profession outside 0 to 5 skips the profession limit, so a caller can pass -1 to ask about
  // level and part alone. For 0 to 5 a missing row refuses.
  if (profession < 0 || profession > 5) return true;
  return limits.pro && limits.pro->flags[profession] >= 1;
}

EnhanceLimitRows FindEnhanceLimits(int32_t levelId, int32_t partId, int32_t proId) {
  // Each row is looked up on its own; one that is not found stays null and is judged by the checks
  // above.
  EnhanceLimitRows rows;
  if (const auto* levels = StoredTable<AxDataEnhanceLevelLimit>(86)) rows.level = levels->FindRow(levelId);
  if (const auto* parts = StoredTable<AxDataEnhancePartLimit>(87)) rows.part = parts->FindRow(partId);
  if (const auto* pros = StoredTable<AxDataEnhanceProLimit>(88)) rows.pro = pros->FindRow(proId);
  return rows;
}

AxDataEnhanceAttr::~AxDataEnhanceAttr() = default;

std::vector<const AxDataEnhanceAttr::Entry*> AxDataEnhanceAttr::FindEntries(int32_t level, int32_t profession,
                                                                           int32_t part, int32_t keyA,
                                                                           int32_t keyB) const {
  std::vector<const Entry*> found;
  // The two keys are compared first, so the limit checks run just for rows that match. The results
  // point into m_entries and last only as long as its elements stay put.
  for (const Entry& entry : m_entries)
    if (entry.row->field[4] == keyA && entry.row->field[5] == keyB && EnhanceLimitCheck(entry, level, part, profession))
      found.push_back(&entry);
  return found;
}

AxDataEnhanceLevelUpgrade::~AxDataEnhanceLevelUpgrade() = default;
AxDataEnhanceColorUpgrade::~AxDataEnhanceColorUpgrade() = default;
AxDataEnhanceColorReset::~AxDataEnhanceColorReset() = default;
AxDataEnhanceLevelExp::~AxDataEnhanceLevelExp() = default;
AxDataEnhanceEnchase::~AxDataEnhanceEnchase() = default;

void AxDataEnhanceEnchase::Complete(AxEnchaseEntry& entry, const tagResEnhanceEnchase& row) const {
  // Fields 20 to 24 of the row become values 0 to 4.
  for (int i = 0; i < 5; ++i) entry.values[i] = row.field[20 + i];
}

bool AxDataEnhanceEnchase::IsMaterialValid(int64_t key, int32_t level, int32_t profession, int32_t part) const {
  const AxEnchaseEntry* entry = Find(key);
  return entry && EnhanceLimitCheck(entry->limits, level, part, profession);
}

const AxEnchaseEntry* AxDataEnhanceEnchase::FindByFields(int32_t a, int32_t b, int32_t c) const {
  // Walks the whole index, since these fields are not its key; with several matches the first in
  // map order wins. Note the field order: a is field 4, b field 3 and c field 1.
  for (const auto& [key, entry] : m_index.GetMap())
    if (entry.row->field[4] == a && entry.row->field[3] == b && entry.row->field[1] == c) return &entry;
  return nullptr;
}

AxDataEnhanceSet::~AxDataEnhanceSet() = default;

bool AxDataEnhanceSet::BuildIndex() {
  m_index.Clear();
  for (const tagResEnhanceSet& row : *this) {
    // The profession-limit id takes no part.
    const EnhanceLimitRows limits = FindEnhanceLimits(row.field[1], row.field[3], 0);
    // A row lacking either limit is left out, so every indexed entry has both pointers set. If a
    // limit table is not in the store yet, the index ends up empty.
    if (!limits.level || !limits.part) continue;
    m_index.AddFirst(KeyOf(row.field[2], row.field[0]), AxEnhanceSetEntry{&row, limits.level, limits.part, row.field[2]});
  }
  return true;
}

std::vector<const AxEnhanceSetEntry*> AxDataEnhanceSet::FindEntries(int32_t level, int32_t setGroup,
                                                                    int32_t part) const {
  std::vector<const AxEnhanceSetEntry*> found;
  // Goes through all entries because the group is just one of the two values that form the key.
  for (const auto& [key, entry] : m_index.GetMap())
    if (entry.setGroup == setGroup && EnhanceLevelCheck(entry.level, level) && EnhancePartCheck(entry.part, part))
      found.push_back(&entry);
  return found;
}

AxGodUpgradeTable::~AxGodUpgradeTable() = default;
AxGodReplaceTable::~AxGodReplaceTable() = default;

AxDataEnhanceColorConvert::~AxDataEnhanceColorConvert() = default;

bool AxDataEnhanceColorConvert::BuildIndex() {
  m_index.Clear();
  for (const tagResEnhanceColorConvert& row : *this) m_index.AddFirst(KeyOf(row.field[0], row.field[1]), &row);
  return true;
}

AxDataEnhanceLevelConvert::~AxDataEnhanceLevelConvert() = default;

const tagResEnhanceLevelConvert* AxDataEnhanceLevelConvert::Find(int32_t k0, int32_t k1, int32_t k2) const {
  // Scans the rows in order without an index. A row whose keys match but whose field 6 or 7 is not
  // positive is passed over, and a later row with the same keys can still be returned.
  for (const tagResEnhanceLevelConvert& row : *this)
    if (row.field[0] == k0 && row.field[1] == k1 && row.field[2] == k2 && row.field[7] > 0 && row.field[6] > 0)
      return &row;
  return nullptr;
}

AxTotalEnhanceUpgradeConditionTable::~AxTotalEnhanceUpgradeConditionTable() = default;
AxTotalColorUpgradeConditionTable::~AxTotalColorUpgradeConditionTable() = default;
AxTotalGemUpgradeConditionTable::~AxTotalGemUpgradeConditionTable() = default;
AxTotalQualityUpgradeConditionTable::~AxTotalQualityUpgradeConditionTable() = default;
