/*
 * Answers each query by walking the rows in file order, with no index to build first, so the cost
 * grows with the row count and earlier rows win over later duplicates. The value getters sit on
 * top of a row finder and turn a missing row into 0, which callers cannot tell from a stored 0.
 * The gem level queries share one row per key, whose fields 1 to 15 are read as experience
 * thresholds.
 */
#include "GameSource/ZQGameLib/tables/AxEquipLookupTables.h"

AxGodAttrTable::~AxGodAttrTable() = default;

const tagRES_ENHANCE_GOD_ATTR* AxGodAttrTable::FindRecord(int32_t id) const {
  for (const tagRES_ENHANCE_GOD_ATTR& row : *this)
    if (row.field[0] == id) return &row;
  return nullptr;
}

int32_t AxGodAttrTable::GetSecondValue(int32_t id) const {
  const tagRES_ENHANCE_GOD_ATTR* row = FindRecord(id);
  return row ? row->field[1] : 0;
}

int32_t AxGodAttrTable::GetGodLevel(int32_t id) const {
  const tagRES_ENHANCE_GOD_ATTR* row = FindRecord(id);
  return row ? row->field[2] : 0;
}

int32_t AxGodAttrTable::GetGodTime(int32_t id) const {
  const tagRES_ENHANCE_GOD_ATTR* row = FindRecord(id);
  return row ? row->field[5] : 0;
}

AxTotalEnhanceUpgradeAttrTable::~AxTotalEnhanceUpgradeAttrTable() = default;
AxTotalColorUpgradeAttrTable::~AxTotalColorUpgradeAttrTable() = default;
AxTotalGemUpgradeAttrTable::~AxTotalGemUpgradeAttrTable() = default;
AxTotalQualityUpgradeAttrTable::~AxTotalQualityUpgradeAttrTable() = default;

AxEquipRemoldTable::~AxEquipRemoldTable() = default;

// The first argument is matched against field 1 and the second against field 0, so the arguments
// do not follow the field order.
const tagres_equip_remold* AxEquipRemoldTable::Find(int32_t a, int32_t b, int32_t c) const {
  for (const tagres_equip_remold& row : *this)
    if (row.field[1] == a && row.field[0] == b && row.field[2] == c) return &row;
  return nullptr;
}

AxEquipRemoldAdvanceTable::~AxEquipRemoldAdvanceTable() = default;

const tagres_equip_remold_advance* AxEquipRemoldAdvanceTable::Find(int32_t key, int32_t index) const {
  if (index >= 4) return nullptr;
  for (const tagres_equip_remold_advance& row : *this)
    if (row.key == key && row.index == index) return &row;
  return nullptr;
}

AxEquipRemoldMinLuckyValueTable::~AxEquipRemoldMinLuckyValueTable() = default;

int32_t AxEquipRemoldMinLuckyValueTable::GetLuckValue(int32_t firstKey, int32_t secondKey, int32_t index) const {
  // Keeps 2 + index within fields 2 to 5, the last four of the six.
  if (index < 0 || index > 3) return 0;
  for (const tagres_equip_remold_lucky_val& row : *this)
    if (row.field[0] == firstKey && row.field[1] == secondKey) return row.field[2 + index];
  return 0;
}

AxGemLevelUpTable::~AxGemLevelUpTable() = default;

const tagGemLevelupCfg* AxGemLevelUpTable::FindGem(int32_t key) const {
  for (const tagGemLevelupCfg& row : *this)
    if (row.field[0] == key) return &row;
  return nullptr;
}

int32_t AxGemLevelUpTable::GetValue(int32_t key, int32_t index) const {
  // Index 0 is refused because field 0 holds the key, and a bad index skips the search.
  const tagGemLevelupCfg* row = index >= 1 && index <= 15 ? FindGem(key) : nullptr;
  return row ? row->field[index] : 0;
}

int32_t AxGemLevelUpTable::GetTopLevelExp(int32_t key) const { return GetValue(key, 15); }

int32_t AxGemLevelUpTable::GetLevelUpExp(int32_t key, int32_t level) const {
  // Level 14 reads field 15, and so does level 15, as no field follows it.
  if (level >= 1 && level <= 14) return GetValue(key, level + 1);
  return level == 15 ? GetValue(key, 15) : 0;
}

std::pair<int32_t, bool> AxGemLevelUpTable::LevelOfExp(int32_t key, int32_t experience, bool inclusive) const {
  const tagGemLevelupCfg* row = FindGem(key);
  if (!row) return {0, false};
  // Stops at the first threshold above the experience, so an equal one counts as reached: with
  // thresholds 100 and 300, experience 100 gives level 1 and 99 gives level 0. This relies on
  // thresholds that do not fall along the row.
  for (int32_t j = 0; j < 15; ++j)
    if (row->field[j + 1] > experience) return {j, false};
  // Here field 15 is already at most the experience, so inclusive gives true, and otherwise an
  // exact match gives false.
  return {15, inclusive ? experience >= row->field[15] : experience > row->field[15]};
}

AxGoldGemTable::~AxGoldGemTable() = default;

int32_t AxGoldGemTable::GetTypeId() const { return GetCount() > 0 ? GetRecord(0)->field[0] : 0; }
int32_t AxGoldGemTable::GetPrice() const { return GetCount() > 0 ? GetRecord(0)->field[1] : 0; }
