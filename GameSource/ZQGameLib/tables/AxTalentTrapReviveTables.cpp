/*
 * Answers queries over loaded rows. The trap and revive tables fill their lookups in BuildIndex,
 * which must run before their queries find anything, and those lookups hold pointers into the
 * table's own rows. The talent query keeps no index and scans the rows on each call.
 */
#include "GameSource/ZQGameLib/tables/AxTalentTrapReviveTables.h"

AxTalentTable::~AxTalentTable() = default;

int32_t AxTalentTable::CollectTalentsOfGroup(int32_t groupKey, std::vector<int32_t>& ids) const {
  ids.clear();
  for (const tagres_talent& row : *this)
    if (row.groupKey == groupKey) ids.push_back(row.id);
  return int32_t(ids.size());
}

AxDataTrapSpellTable::~AxDataTrapSpellTable() = default;

bool AxDataTrapSpellTable::BuildIndex() {
  ClearIndex();
  for (const tagres_trap& row : *this) {
    m_bySpell.AddFirst(int64_t(row.spellId), &row);
    m_byTrap.AddFirst(int64_t(row.id), &row);
  }
  return true;
}

const tagres_trap* AxDataTrapSpellTable::FindBySpellId(int64_t spellId) const { return m_bySpell.Find(spellId); }
const tagres_trap* AxDataTrapSpellTable::FindByTrapId(int64_t trapId) const { return m_byTrap.Find(trapId); }

AxActorReviveTable::~AxActorReviveTable() = default;

bool AxActorReviveTable::BuildIndex() {
  m_rows.clear();
  m_rows.reserve(size_t(m_count));
  for (const tagORIGINAL_REVIVE_CFG& row : *this) m_rows.push_back(&row);
  return true;
}

void AxActorReviveTable::GetReviveCost(int32_t level, int32_t revivalsDone, int32_t* costKind,
                                       int32_t* costAmount) const {
  // Zeroed before the search, so the early return leaves defined results; either pointer may be
  // null.
  if (costKind) *costKind = 0;
  if (costAmount) *costAmount = 0;
  // Widened before adding, so the largest 32-bit count cannot overflow. With 2 revivals done
  // coming is 3: of rows for revivals 1, 3 and 5, the one for 3 wins.
  const int64_t coming = int64_t(revivalsDone) + 1;
  const tagORIGINAL_REVIVE_CFG* best = nullptr;
  for (const tagORIGINAL_REVIVE_CFG* row : m_rows) {
    if (level < row->lowestLevel || level > row->highestLevel) continue;
    if (row->revival > coming) continue;
    if (best && best->revival >= row->revival) continue;
    best = row;
  }
  if (!best) return;
  if (costKind) *costKind = best->costKind;
  if (costAmount) *costAmount = best->costAmount;
}
