/*
 * Indexes the daily experience tables at load and answers which quest a player of a given level
 * gets on a given day. Indexing the configurations runs BuildRotation on each row, which reads the
 * groups from the store and lets LayGroup rework one rotation group by group. GetQuestOfDay then
 * picks the band by level and reads the state saved for that group. The group table must be stored
 * and indexed before the configurations, or they get no rotation. The indexes point into the
 * tables' rows, so they hold only while those rows stay in place.
 */
#include "GameSource/ZQGameLib/tables/AxDailyExpTables.h"

#include <numeric>

#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "engine/util/GeFormat.h"
#include "engine/util/GeLog.h"

namespace {

// The group ids of a configuration up to the first of 0 or below.
std::vector<int32_t> GroupIdsOf(const tagdaily_exp_cfg& config) {
  std::vector<int32_t> ids;
  for (int32_t id : config.groups) {
    // Ids after a gap are dropped: 3, 4, 0, 5 gives 3 and 4.
    if (id <= 0) break;
    ids.push_back(id);
  }
  return ids;
}

void RefuseRotation(int32_t configId, const char* why) {
  g_logZq.Write(GE_LOG_ERROR, GeFormat("daily exp config %d has no rotation: %s", configId, why).c_str());
}

}  // namespace

AxDailyExpGroupTable::~AxDailyExpGroupTable() = default;

bool AxDailyExpGroupTable::BuildIndex() {
  m_records.Clear();
  for (const tagdaily_exp_group& row : *this) m_records.Set(row.id, &row);
  return true;
}

AxDailyExpCfgTable::~AxDailyExpCfgTable() = default;

void AxDailyExpCfgTable::ClearIndex() {
  m_records.Clear();
  m_byListKey.Clear();
  m_rotations.Clear();
}

bool AxDailyExpCfgTable::BuildIndex() {
  ClearIndex();
  for (const tagdaily_exp_cfg& row : *this) {
    m_records.Set(row.id, &row);
    BuildRotation(row);
    // The lists take one entry per row, so an id that occurs in two rows is listed twice, while
    // the two maps keep just the later row's result.
    m_byListKey.GetOrAdd(row.listKey).push_back(row.id);
  }
  return true;
}

void AxDailyExpCfgTable::LayGroup(const std::vector<int32_t>& quests, size_t length, std::vector<int32_t>& rotation) {
  const size_t n = quests.size();
  if (n == 0 || length % n != 0) return;
  if (rotation.empty()) {
    rotation.resize(length);
    for (size_t i = 0; i < length; ++i) rotation[i] = quests[i % n];
    return;
  }
  if (rotation.size() != length) return;
  // Example: quests 1, 2 laid at length 6 give 1 2 1 2 1 2. Laying 1, 2, 3 over that keeps 1 2 in
  // the first window and puts 3 on the second 1, then keeps 2 1 and puts 3 on the second 2: 1 2 3
  // 2 1 3.
  std::vector<bool> available(n);
  std::vector<size_t> freePlaces;
  for (size_t window = 0; window < length; window += n) {
    available.assign(n, true);
    freePlaces.clear();
    for (size_t pos = window; pos < window + n; ++pos) {
      size_t k = 0;
      while (k < n && quests[k] != rotation[pos]) ++k;
      if (k < n && available[k])
        available[k] = false;
      else
        freePlaces.push_back(pos);
    }
    size_t next = 0;
    for (size_t pos : freePlaces) {
      while (!available[next]) ++next;
      rotation[pos] = quests[next];
      available[next] = false;
    }
  }
}

void AxDailyExpCfgTable::BuildRotation(const tagdaily_exp_cfg& config) {
  // Removing first means that every early return below leaves the configuration without a
  // rotation.
  m_rotations.Remove(config.id);
  const AxDailyExpGroupTable* groups = FindStoredTable<AxDailyExpGroupTable>();
  if (!groups) return;
  RotationSet set;
  const std::vector<int32_t> ids = GroupIdsOf(config);
  std::vector<std::vector<int32_t>> quests;
  int64_t length = 0;
  for (int32_t id : ids) {
    const tagdaily_exp_group* group = groups->Find(id);
    if (!group) return RefuseRotation(config.id, "a group is not in the group table");
    std::vector<int32_t> list;
    for (int32_t quest : group->quests)
      if (quest > 0) list.push_back(quest);
    // Strictly rising sizes also rule out a group id listed twice, so each id has one entry in the
    // set.
    if (list.empty() || (!quests.empty() && list.size() <= quests.back().size()))
      return RefuseRotation(config.id, "a group has no more quests than the one before");
    // The least common multiple lets every group fill whole windows, as LayGroup requires: sizes
    // 2, 3 and 4 give 12. Checking the limit at each step keeps the product far from overflow.
    length = length == 0 ? int64_t(list.size()) : std::lcm(length, int64_t(list.size()));
    if (length > kMaxRotation) return RefuseRotation(config.id, "the rotation would be too long");
    // Holds the plain list only until the second loop replaces it with the rotation.
    set.Set(id, list);
    quests.push_back(std::move(list));
  }
  std::vector<int32_t> rotation;
  for (size_t g = 0; g < ids.size(); ++g) {
    LayGroup(quests[g], size_t(length), rotation);
    set.Set(ids[g], rotation);
  }
  m_rotations.Set(config.id, std::move(set));
}

int32_t AxDailyExpCfgTable::GetQuestOfDay(int32_t configId, int32_t level, int32_t day) const {
  const AxDailyExpGroupTable* groups = FindStoredTable<AxDailyExpGroupTable>();
  const tagdaily_exp_cfg* config = Find(configId);
  const RotationSet* set = FindRotation(configId);
  if (!groups || !config || !set) return -1;
  for (int32_t id : GroupIdsOf(*config)) {
    const tagdaily_exp_group* group = groups->Find(id);
    const std::vector<int32_t>* list = set->Find(id);
    if (!group || !list || list->empty()) return -1;
    // The unsigned cast keeps the index in range for a negative day: with 6 entries day 8 reads
    // index 2 and day -1 reads index 3.
    if (group->lowLevel <= level && level <= group->highLevel) return (*list)[uint32_t(day) % list->size()];
  }
  return -1;
}

void AxDailyExpCfgTable::GetConfigsOfKey(int32_t listKey, std::vector<int32_t>& out) const {
  if (const std::vector<int32_t>* ids = m_byListKey.Find(listKey)) out.insert(out.end(), ids->begin(), ids->end());
}

AxDailyExpRewardFixTable::~AxDailyExpRewardFixTable() = default;

bool AxDailyExpRewardFixTable::BuildIndex() {
  m_records.Clear();
  for (const tagdaily_exp_reward_fix& row : *this) m_records.Set(row.key, &row);
  return true;
}

float AxDailyExpRewardFixTable::GetFactor(int32_t key) const {
  const tagdaily_exp_reward_fix* row = m_records.FindRecord(key);
  return row ? row->factor : 1.0f;
}

AxDailyExpSubQuestTable::~AxDailyExpSubQuestTable() = default;

bool AxDailyExpSubQuestTable::BuildIndex() {
  m_records.Clear();
  for (const tagres_quest& row : *this) m_records.Set(row.id, &row);
  return true;
}

void AxDailyExpSubQuestTable::CollectQuestRecords(std::vector<const tagres_quest*>& out) const {
  for (const auto& [id, row] : m_records)
    if (id > 0) out.push_back(row);
}
