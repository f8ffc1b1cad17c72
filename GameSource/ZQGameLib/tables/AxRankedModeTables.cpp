/*
 * Finds the row that fits a score, share, map or instance. Most look-ups here scan the rows on
 * every call, so the order of the rows decides between overlapping matches. The instance
 * information is grouped by instance id first, so BuildIndex has to run before FindInstanceRow or
 * FindFirst can find anything. Returned pointers refer to the tables' own rows.
 */
#include "GameSource/ZQGameLib/tables/AxRankedModeTables.h"

#include "GameSource/ZQGameLib/tables/AxSpellTables.h"

AxJYZPointTable::~AxJYZPointTable() = default;

const tagEGR_POINT_CFG* AxJYZPointTable::FindByPoints(int32_t points) const {
  for (const tagEGR_POINT_CFG& row : *this)
    if (row.lowestPoints <= points && points <= row.highestPoints) return &row;
  return nullptr;
}

AxJYZMoneyTable::~AxJYZMoneyTable() = default;

const tagEGR_MONEY_REWARD* AxJYZMoneyTable::FindByPercent(float percent) const {
  for (const tagEGR_MONEY_REWARD& row : *this)
    if (float(row.lowerBound) < percent && percent <= float(row.upperBound)) return &row;
  return nullptr;
}

AxJYZRateTable::~AxJYZRateTable() = default;

AxTTTRaceLayerInfoTable::~AxTTTRaceLayerInfoTable() = default;

int32_t AxTTTRaceLayerInfoTable::GetLayerByMapId(int32_t mapId) const {
  for (const tagRES_RACE_LAYER_TTT& row : *this)
    if (row.mapId == mapId) return row.layerId;
  return 0;
}

AxTTTRaceRewardTable::~AxTTTRaceRewardTable() = default;
AxTTTRaceInfoTable::~AxTTTRaceInfoTable() = default;
AxTTTBoxTable::~AxTTTBoxTable() = default;

AxInstanceInfoTable::~AxInstanceInfoTable() = default;

bool AxInstanceInfoTable::BuildIndex() {
  // Without this, a rebuild would keep the old row pointers beside the new ones.
  m_byInstance.Clear();
  for (const tagres_instance_info& row : *this) m_byInstance.GetOrAdd(row.instanceId).push_back(&row);
  return true;
}

const tagres_instance_info* AxInstanceInfoTable::FindInstanceRow(int32_t instanceId, int32_t level) const {
  const auto* rows = m_byInstance.Find(instanceId);
  if (!rows) return nullptr;
  // Read on each call, so the answer can change with the local player.
  const int32_t career = GetMainPlayerCareer();
  const bool hasPlayer = career != -1;
  const tagres_instance_info* found = nullptr;
  for (const tagres_instance_info* row : *rows) {
    if (level != 0 && found && row->levelThreshold > level) continue;
    if (row->career != -1 && hasPlayer && row->career != career) continue;
    // With thresholds 1, 30 and 50 in that order and level 40, row 1 is taken, 30 replaces it and
    // 50 is skipped. The strict comparison keeps the earlier of two equal rows.
    if (!found || row->levelThreshold > found->levelThreshold) found = row;
  }
  return found;
}

// Ignores level and career, unlike FindInstanceRow.
const tagres_instance_info* AxInstanceInfoTable::FindFirst(int32_t instanceId) const {
  const auto* rows = m_byInstance.Find(instanceId);
  return rows && !rows->empty() ? rows->front() : nullptr;
}

AxInstanceChooseLevelTable::~AxInstanceChooseLevelTable() = default;

void AxInstanceChooseLevelTable::CollectByInstance(std::vector<const tagRES_INSTANCE_CHOOSE_LEVEL*>& out,
                                                   int32_t instanceId) const {
  out.clear();
  for (const tagRES_INSTANCE_CHOOSE_LEVEL& row : *this)
    if (row.instanceId == instanceId) out.push_back(&row);
}

AxInstanceHWRewardTable::~AxInstanceHWRewardTable() = default;

const tagRES_PZTALK_REWARD_CFG* AxInstanceHWRewardTable::FindByInstance(int32_t instanceId) const {
  for (const tagRES_PZTALK_REWARD_CFG& row : *this)
    if (row.instanceId == instanceId) return &row;
  return nullptr;
}
