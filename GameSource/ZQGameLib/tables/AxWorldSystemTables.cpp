/*
 * Copies the loaded rows into a map sorted by ordinal and answers price lookups from that map
 * alone, so a lookup made before BuildIndex gives (0, 0).
 */
#include "GameSource/ZQGameLib/tables/AxWorldSystemTables.h"

AxPortalRepairCostTable::~AxPortalRepairCostTable() = default;

bool AxPortalRepairCostTable::BuildIndex() {
  m_costs.clear();
  // When two rows share an ordinal, the later one wins.
  for (const tagRES_ST_REPAIR_COST& row : *this) m_costs[row.ordinal] = {row.cost, row.costType};
  return true;
}

std::pair<int32_t, int32_t> AxPortalRepairCostTable::Lookup(int32_t ordinal) const {
  if (m_costs.empty()) return {0, 0};
  const auto it = m_costs.find(ordinal);
  return it != m_costs.end() ? it->second : m_costs.rbegin()->second;
}
