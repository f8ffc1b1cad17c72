/*
 * Indexes spell, spell-learning, sub-level and xinfa records and answers queries by id, group,
 * career or level. BuildIndex walks the loaded rows once; the look-ups then read the maps it
 * filled. Several of these hold pointers to the rows themselves, so the rows must stay in place
 * until the index is cleared or rebuilt. Queries about the player's own career go through one
 * installed function pointer shared by the whole process.
 */
#include "GameSource/ZQGameLib/tables/AxSpellTables.h"

#include <algorithm>

#include "engine/util/GeLittleEndian.h"

namespace {

GeMainPlayerCareerSource g_mainPlayerCareer = nullptr;

// One shared empty list lets the getters return a reference even when nothing is found, so callers
// must not tell a miss by address or null but by emptiness.
const AxDataResSpellTable::SpellList& EmptySpellList() {
  static const AxDataResSpellTable::SpellList empty;
  return empty;
}

}  // namespace

int32_t CareerIndexOfCode(int32_t code) {
  if (code == 0) return -1;
  if (code >= 5 && code <= 9) return code - 5;
  return 5;
}

int32_t CareerToSpellCareer(int32_t career) { return career >= 0 && career <= 4 ? career + 5 : -1; }

void SetMainPlayerCareerSource(GeMainPlayerCareerSource source) { g_mainPlayerCareer = source; }

int32_t GetMainPlayerCareer() { return g_mainPlayerCareer ? g_mainPlayerCareer() : -1; }

int32_t GetMainPlayerSpellCareer() { return g_mainPlayerCareer ? CareerToSpellCareer(g_mainPlayerCareer()) : -1; }

// ---- spells

AxDataResSpellTable::~AxDataResSpellTable() = default;

void AxDataResSpellTable::ClearIndex() {
  m_byId.clear();
  m_byCooldownKey.clear();
  m_careers.clear();
}

// A row with cool-down group 0 and spell group 40 gets key 40; with cool-down group 7 it gets 7.
// Both kinds of group share one number space here, so equal numbers land in the same cool-down
// list.
int32_t AxDataResSpellTable::CooldownKeyOf(const tagres_spell& row) {
  if (row.cooldownGroupId > 0) return row.cooldownGroupId;
  return row.groupId > 0 ? row.groupId : 0;
}

bool AxDataResSpellTable::BuildIndex() {
  ClearIndex();
  m_byId.reserve(size_t(m_count));
  for (const tagres_spell& row : *this) {
    // A repeated id overwrites the pointer here, yet the lists below append for each row, so such
    // an id can stand in them twice.
    m_byId[row.id] = &row;
    const int32_t key = CooldownKeyOf(row);
    if (key > 0) m_byCooldownKey[key].push_back(row.id);
    const int32_t career = CareerIndexOfCode(row.careerCode);
    // Only the career lists are skipped for an unknown career code; the id and cool-down entries
    // are already made, so the spell can still be found by those.
    if (career == 5) continue;
    // A linear search is enough, as the index can only be -1 to 4 here and the vector never
    // exceeds six entries.
    auto it = std::find_if(m_careers.begin(), m_careers.end(),
                           [career](const CareerLists& c) { return c.careerIndex == career; });
    // The iterator is taken from insert because growing the vector may invalidate the old one.
    if (it == m_careers.end()) it = m_careers.insert(m_careers.end(), CareerLists{{}, career});
    it->byListKey[row.listKey].push_back(row.id);
  }
  return true;
}

const tagres_spell* AxDataResSpellTable::FindRow(int32_t spellId) const {
  auto it = m_byId.find(spellId);
  return it == m_byId.end() ? nullptr : it->second;
}

int32_t AxDataResSpellTable::GetCooldownKey(int32_t spellId) const {
  const tagres_spell* row = FindRow(spellId);
  return row ? CooldownKeyOf(*row) : 0;
}

const AxDataResSpellTable::SpellList& AxDataResSpellTable::GetSpellsOfCooldownKey(int32_t key) const {
  auto it = m_byCooldownKey.find(key);
  return it == m_byCooldownKey.end() ? EmptySpellList() : it->second;
}

const AxDataResSpellTable::SpellList& AxDataResSpellTable::GetSpellsOfCareer(int32_t listKey,
                                                                             int32_t careerIndex) const {
  // Index -1 is a list of its own: spells open to any career are not merged into the lists of 0 to
  // 4, so a caller wanting both asks twice.
  if (careerIndex < -1 || careerIndex > 4) return EmptySpellList();
  for (const CareerLists& career : m_careers) {
    if (career.careerIndex != careerIndex) continue;
    auto it = career.byListKey.find(listKey);
    return it == career.byListKey.end() ? EmptySpellList() : it->second;
  }
  return EmptySpellList();
}

int32_t AxDataResSpellTable::GetListKey(int32_t spellId) const {
  const tagres_spell* row = FindRow(spellId);
  return row ? row->listKey : 0;
}

int32_t AxDataResSpellTable::GetCareerIndex(int32_t spellId) const {
  const tagres_spell* row = FindRow(spellId);
  // The result 5 covers both a missing row and an unknown career code; FindRow tells them apart.
  return row ? CareerIndexOfCode(row->careerCode) : 5;
}

bool AxDataResSpellTable::IsCareerKnown(int32_t spellId) const {
  const tagres_spell* row = FindRow(spellId);
  return row && CareerIndexOfCode(row->careerCode) != 5;
}

bool AxDataResSpellTable::IsOwnCareerSpell(int32_t spellId) const {
  const tagres_spell* row = FindRow(spellId);
  const int32_t own = GetMainPlayerSpellCareer();
  // The codes must be equal, so a spell with code 0, open to any career, is not counted as the
  // player's own.
  return row && own >= 0 && row->careerCode == own;
}

float AxDataResSpellTable::GetCooldownSeconds(int32_t spellId) const {
  const tagres_spell* row = FindRow(spellId);
  // The cast comes before the division to keep fractions: 1500 ms gives 1.5 s.
  return row ? float(row->cooldownMs) / 1000.0f : 0.0f;
}

float AxDataResSpellTable::GetSecondDurationSeconds(int32_t spellId) const {
  const tagres_spell* row = FindRow(spellId);
  return row ? float(row->publicCooldownMs) / 1000.0f : 0.0f;
}

bool AxDataResSpellTable::HasFlagF(int32_t spellId) const {
  const tagres_spell* row = FindRow(spellId);
  return row && row->flagF > 0;
}

// ---- spell learning

AxDataResSpellLearnTable::~AxDataResSpellLearnTable() = default;

void AxDataResSpellLearnTable::CollectSpells(int32_t bookKind, int32_t careerIndex,
                                             std::vector<int32_t>& spells) const {
  for (const tagRES_SPELL_LEARN& row : *this)
    if (row.bookKind == bookKind && row.careerIndex == careerIndex) spells.push_back(row.spellId);
  // The sort spans the caller's whole vector, including ids it held before the call; duplicates
  // stay.
  std::sort(spells.begin(), spells.end());
}

int32_t AxDataResSpellLearnTable::GetAutoGrantLevel(int32_t spellId) const {
  const tagRES_SPELL_LEARN* row = GeIntKeyTable::FindRow(spellId);
  // A level of 0 means no row, no automatic grant, or a stored level of 0.
  return row && row->autoGrant > 0 ? row->autoGrantLevel : 0;
}

int32_t AxDataResSpellLearnTable::GetRequiredBookId(int32_t spellId) const {
  const tagRES_SPELL_LEARN* row = GeIntKeyTable::FindRow(spellId);
  return row && row->needsBook != 0 ? row->bookId : 0;
}

// ---- sub-levels

AxDataResSpellSubLevelLearnTable::~AxDataResSpellSubLevelLearnTable() = default;

bool AxDataResSpellSubLevelLearnTable::BuildIndex() {
  m_summaries.clear();
  for (const tagRES_SPELL_SUB_LEVEL_LEARN& row : *this) {
    if (row.groupId == 0) continue;
    AxSpellSubLevelSummary summary{row.groupId, 0, 0, &row};
    // The count is tested first, since at 6 the index would be 12, one past the array.
    // Requirements sit at even positions: levels 10, x, 20, y, 0 give a count of 2 and a last
    // requirement of 20.
    while (summary.subLevelCount < 6 && row.levels[2 * summary.subLevelCount] != 0)
      summary.lastRequirement = row.levels[2 * summary.subLevelCount++];
    m_summaries[row.groupId] = summary;
  }
  return true;
}

const AxSpellSubLevelSummary* AxDataResSpellSubLevelLearnTable::FindRow(int32_t groupId) const {
  auto it = m_summaries.find(groupId);
  // The pointer leads into the map and ends with the next clear or rebuild.
  return it == m_summaries.end() ? nullptr : &it->second;
}

// ---- xinfa

int32_t tagres_xinfa::GetCostType(int32_t option) const {
  return option >= 0 && option < kCostOptions ? GetLeI32(costOptions[option], 0) : 0;
}

bool tagres_xinfa::FindCost(int32_t option, int32_t kind, CostEntry& entry) const {
  // Zeroed before any check, so the caller's entry never keeps old values when the result is
  // false.
  entry = CostEntry{0, 0, 0};
  if (option < 0 || option >= kCostOptions) return false;
  for (int32_t i = 0; i < kCostEntries; ++i) {
    // Entries follow the 4-byte type, 20 bytes apart: entry 2 starts at byte 44, with its amounts
    // at 48 and 56. They are read bytewise because the 64-bit amounts need not be aligned.
    const size_t at = size_t(4 + i * kCostEntryBytes);
    if (GetLeI32(costOptions[option], at) != kind) continue;
    entry = CostEntry{kind, int64_t(GetLeU64(costOptions[option], at + 4)), int64_t(GetLeU64(costOptions[option], at + 12))};
    return true;
  }
  return false;
}

AxDataResXinfaTable::~AxDataResXinfaTable() = default;

bool AxDataResXinfaTable::BuildIndex() {
  m_byId.clear();
  // The inner map is ordered by level, which GetMaxLevel relies on to take the highest from its
  // end.
  for (const tagres_xinfa& row : *this) m_byId[row.id][row.level] = &row;
  return true;
}

const tagres_xinfa* AxDataResXinfaTable::Find(int32_t id, int32_t level) const {
  auto it = m_byId.find(id);
  if (it == m_byId.end()) return nullptr;
  auto found = it->second.find(level);
  return found == it->second.end() ? nullptr : found->second;
}

int32_t AxDataResXinfaTable::GetMaxLevel(int32_t id) const {
  auto it = m_byId.find(id);
  if (it == m_byId.end() || it->second.empty()) return 0;
  return std::max(0, it->second.rbegin()->first);
}
