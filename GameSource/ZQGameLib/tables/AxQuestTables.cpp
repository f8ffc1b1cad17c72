/*
 * Builds look-up lists over the loaded quest rows and answers queries from them, so results stay
 * empty until BuildIndex has run. Each BuildIndex empties its lists and then walks the rows once,
 * which leaves every list in record order. Some indexes hold quest ids, others hold pointers to
 * the table's own rows, and those pointers are good only while the rows stay in place. The list
 * queries append to the caller's vector without clearing it, so results of several calls can be
 * gathered in one vector.
 */
#include "GameSource/ZQGameLib/tables/AxQuestTables.h"

#include <algorithm>

namespace {

// An unknown key leaves out as it was.
void AppendList(const GeQuestIdLists& lists, int32_t key, std::vector<int32_t>& out) {
  if (const std::vector<int32_t>* ids = lists.Find(key)) out.insert(out.end(), ids->begin(), ids->end());
}

// Appends the lists of every key from low to high, ascending.
void AppendLevels(const GeQuestIdLists& lists, int32_t low, int32_t high, std::vector<int32_t>& out) {
  lists.ForRange(low, high, [&out](int32_t, const std::vector<int32_t>& ids) { out.insert(out.end(), ids.begin(), ids.end()); });
}

}  // namespace

AxQuestTable::~AxQuestTable() = default;

void AxQuestTable::ClearIndex() {
  GeIntKeyTable::ClearIndex();
  m_byAcceptNpc.Clear();
  m_byCommitNpc.Clear();
  m_byKeyC.Clear();
  m_byLevel.Clear();
}

// Clearing first keeps a second build from listing each quest twice, and leaves the lists empty if
// the id index fails. An id that occurs in two records is listed for both, although the id index
// keeps just one of them.
bool AxQuestTable::BuildIndex() {
  ClearIndex();
  if (!GeIntKeyTable::BuildIndex()) return false;
  for (const tagres_quest& row : *this) {
    // Rows of other accept kinds are left out here, but still enter the three lists below.
    if (row.acceptKind == kAcceptFromNpc) m_byAcceptNpc.GetOrAdd(row.acceptNpc).push_back(row.id);
    m_byCommitNpc.GetOrAdd(row.commitNpc).push_back(row.id);
    m_byKeyC.GetOrAdd(row.keyC).push_back(row.id);
    m_byLevel.GetOrAdd(row.level).push_back(row.id);
  }
  return true;
}

void AxQuestTable::GetQuestsOfNpc(int32_t npcId, std::vector<int32_t>& out) const { AppendList(m_byAcceptNpc, npcId, out); }

void AxQuestTable::GetQuestsNearLevel(int32_t level, std::vector<int32_t>& out) const {
  // The subtraction is done in 64 bits so that a very low level cannot overflow. Level 35 gives 25
  // to 35, level 4 gives 1 to 4, and level 0 gives a low of 1, which is above the level, so
  // nothing is appended.
  const int64_t low = std::max<int64_t>(1, int64_t(level) - kLevelSpan);
  if (low > level) return;
  AppendLevels(m_byLevel, int32_t(low), level, out);
}

AxCircleQuestTable::~AxCircleQuestTable() = default;

void AxCircleQuestTable::ClearIndex() {
  m_records.Clear();
  m_byListKey.Clear();
  m_byLevel.Clear();
}

bool AxCircleQuestTable::BuildIndex() {
  ClearIndex();
  for (const tagres_circle_quest& row : *this) {
    m_records.AddFirst(row.id, &row);
    m_byListKey.GetOrAdd(row.listKey).push_back(row.id);
    m_byLevel.GetOrAdd(row.level).push_back(row.id);
  }
  return true;
}

const char* AxCircleQuestTable::GetName(int32_t id) const {
  const tagres_circle_quest* row = Find(id);
  return row ? row->name.Get() : nullptr;
}

// A record whose list key is 0 gives the same answer as an absent id.
int32_t AxCircleQuestTable::GetListKey(int32_t id) const {
  const tagres_circle_quest* row = Find(id);
  return row ? row->listKey : 0;
}

void AxCircleQuestTable::GetQuestsWithFlag(int32_t listKey, bool set, std::vector<int32_t>& out) const {
  const std::vector<int32_t>* ids = m_byListKey.Find(listKey);
  if (!ids) return;
  for (int32_t id : *ids) {
    // The flag is read through the id map, so for a repeated id the first record decides: with
    // flags 1 and then 0 under one key, both entries count as set.
    const tagres_circle_quest* row = Find(id);
    if (row && (row->flag != 0) == set) out.push_back(id);
  }
}

void AxCircleQuestTable::GetQuestsWithFlagClear(int32_t listKey, std::vector<int32_t>& out) const {
  GetQuestsWithFlag(listKey, false, out);
}

void AxCircleQuestTable::GetQuestsWithFlagSet(int32_t listKey, std::vector<int32_t>& out) const {
  GetQuestsWithFlag(listKey, true, out);
}

void AxCircleQuestTable::GetQuestsUpToLevel(int32_t level, std::vector<int32_t>& out) const {
  AppendLevels(m_byLevel, 1, level, out);
}

AxCircleQuestSelectTable::~AxCircleQuestSelectTable() = default;

bool AxCircleQuestSelectTable::BuildIndex() {
  m_byQuest.Clear();
  for (const tagres_circle_quest_select& row : *this) m_byQuest.GetOrAdd(row.id).push_back(&row);
  return true;
}

// Both ends of a range belong to it. If ranges 1 to 5 and 5 to 9 overlap, period 5 takes the group
// of whichever row comes first.
int32_t AxCircleQuestSelectTable::SelectGroup(int32_t circleQuestId, int32_t period) const {
  if (const auto* rows = m_byQuest.Find(circleQuestId))
    for (const tagres_circle_quest_select* row : *rows)
      if (row->firstPeriod <= period && period <= row->lastPeriod) return row->groupId;
  return 0;
}

AxTeamRandQuestTable::~AxTeamRandQuestTable() = default;

void AxTeamRandQuestTable::ClearIndex() {
  m_records.Clear();
  m_byListKey.Clear();
}

bool AxTeamRandQuestTable::BuildIndex() {
  ClearIndex();
  for (const tagres_teamrand_quest& row : *this) {
    m_records.AddFirst(row.id, &row);
    m_byListKey.GetOrAdd(row.listKey).push_back(row.id);
  }
  return true;
}

const char* AxTeamRandQuestTable::GetName(int32_t id) const {
  const tagres_teamrand_quest* row = Find(id);
  return row ? row->name.Get() : nullptr;
}

void AxTeamRandQuestTable::GetQuestsOfKey(int32_t listKey, std::vector<int32_t>& out) const {
  AppendList(m_byListKey, listKey, out);
}

AxCircleBasicRewardTable::~AxCircleBasicRewardTable() = default;

int32_t AxCircleBasicRewardTable::KeyOf(int32_t group, int32_t level) {
  // Group 3 at level 45 gives 3045. Keys are distinct between groups only for levels 0 to 999, as
  // group 3 at level 1000 gives 4000, the key of group 4 at level 0. Unsigned arithmetic avoids
  // signed overflow, which is undefined.
  return int32_t(uint32_t(group) * 1000u + uint32_t(level));
}

bool AxCircleBasicRewardTable::BuildIndex() {
  m_records.Clear();
  for (const tagres_circle_basic_reward& row : *this) m_records.AddFirst(KeyOf(row.group, row.level), &row);
  return true;
}
