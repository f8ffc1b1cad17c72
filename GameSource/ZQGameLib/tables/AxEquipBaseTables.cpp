/*
 * Answers equipment queries from loaded rows. The quality and score look-ups scan from the first
 * record, while repair prices use an index that BuildIndex must fill before a search can find a
 * row. The wearable check goes from configuration to basic record, then compares its vocation with
 * the main player's career.
 */
#include "GameSource/ZQGameLib/tables/AxEquipBaseTables.h"

#include <climits>

#include "GameSource/ZQGameLib/tables/AxSpellTables.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"

AxDataEquipmentBaseAttr::~AxDataEquipmentBaseAttr() = default;
AxResEquipmentLevelMapping::~AxResEquipmentLevelMapping() = default;

AxHighLevelEquipQualityTable::~AxHighLevelEquipQualityTable() = default;

int32_t AxHighLevelEquipQualityTable::Find(int32_t firstKey, int32_t secondKey, int32_t value) const {
  for (const tagEQUIP_HIGHLEVEL_QUALITY& row : *this)
    if (row.field[0] == firstKey && row.field[1] == secondKey && row.field[2] <= value && value <= row.field[3])
      return row.field[4];
  return 0;
}

AxLowLevelEquipQualityTable::~AxLowLevelEquipQualityTable() = default;

int32_t AxLowLevelEquipQualityTable::Find(int32_t firstKey, int32_t secondKey) const {
  for (const tagEQUIP_LOWLEVEL_QUALITY& row : *this)
    if (row.field[0] == firstKey && row.field[1] == secondKey) return row.field[2];
  return 0;
}

AxEquipRepairPrice::~AxEquipRepairPrice() = default;

bool AxEquipRepairPrice::BuildIndex() {
  m_index.Clear();
  // Keys 2 and 5 give 2 x 256 + 5 = 517.
  for (const tagEQUIP_REPAIR_PRICE_RES& row : *this) m_index.AddFirst(KeyOf(row.field[0], row.field[1]), &row);
  return true;
}

EquipBaseGSTable::~EquipBaseGSTable() = default;

// The product is taken in double, so large levels and factors cannot overflow 32 bits: level 60,
// factor 5000 and base 20000 give 30 + 2 = 32.
float EquipBaseGSTable::GetScore(int32_t key0, int32_t key1, int32_t key2, int32_t level) const {
  if (level < 0) return 0.0f;
  for (const tagResEquipGS& row : *this)
    if (row.field[0] == key0 && row.field[1] == key1 && row.field[2] == key2)
      return float(double(level) * row.field[4] / 10000.0 + double(row.field[3]) / 10000.0);
  return 0.0f;
}

bool AxContainerSetEquipByIdImpl(int64_t equipConfigId, bool& wearable) {
  // The id is narrowed to 32 bits below; without this test a larger one could land on another
  // record's id.
  if (equipConfigId < INT32_MIN || equipConfigId > INT32_MAX) return false;
  const AxEquipmentConfig* configs = FindStoredTable<AxEquipmentConfig>();
  const GeDataEquipTable* basics = FindStoredTable<GeDataEquipTable>();
  const tagequipment_config* config = configs ? configs->FindRow(int32_t(equipConfigId)) : nullptr;
  const tagiteminfo_test* basic = config && basics ? basics->FindRow(config->itemId) : nullptr;
  // On every false return wearable keeps the caller's value.
  if (!basic) return false;
  wearable = IsEquipVocationValid(GetMainPlayerCareer(), basic->profession);
  return true;
}
