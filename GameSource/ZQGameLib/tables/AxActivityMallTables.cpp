/*
 * Builds lookups over loaded rows: activities gathered by group, attributes found by career and
 * level. The lookups hold pointers to the rows, not copies, so they must be rebuilt whenever the
 * rows are replaced.
 */
#include "GameSource/ZQGameLib/tables/AxActivityMallTables.h"

AxActivityConfigTable::~AxActivityConfigTable() = default;

bool AxActivityConfigTable::BuildIndex() {
  // Groups are appended to, so without this a second build would list each activity twice.
  m_groups.Clear();
  for (const tagRES_ACTIVITY_CFG& row : *this)
    if (row.groupId > 0) m_groups.GetOrAdd(row.groupId).push_back(&row);
  return true;
}

const AxActivityConfigTable::Group& AxActivityConfigTable::GetGroup(int32_t groupId) const {
  static const Group empty;
  const Group* group = m_groups.Find(groupId);
  return group ? *group : empty;
}

AxMallCommodityTable::~AxMallCommodityTable() = default;
AxMallMultiPriceTable::~AxMallMultiPriceTable() = default;

AxActorAttributeTable::~AxActorAttributeTable() = default;

bool AxActorAttributeTable::BuildIndex() {
  m_index.Clear();
  // Career 2 at level 5 gets the key 2 x 4294967296 + 5 = 8589934597.
  for (const taglevelup_actor_job& row : *this) m_index.AddFirst(KeyOf(row.career, row.level), &row);
  return true;
}

const taglevelup_actor_job* AxActorAttributeTable::Find(int32_t career, int32_t level) const {
  return m_index.Find(KeyOf(career, level));
}

int32_t AxActorAttributeTable::GetValueAt28(int32_t career, int32_t level) const {
  const taglevelup_actor_job* row = Find(career, level);
  return row ? row->value28 : 0;
}

int32_t AxActorAttributeTable::GetValueAt32(int32_t career, int32_t level) const {
  const taglevelup_actor_job* row = Find(career, level);
  return row ? row->value32 : 0;
}
