/*
 * Copies the two intervals from the first row of the family scar table into a fresh struct, whose
 * zero defaults remain when table or row is missing.
 */
#include "GameSource/AxGameScript/export/AxExportTower.h"

#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"

FAMILY_SCAR_BASIC_INFO ZQScarSystem::GetScarBasicInfo() {
  FAMILY_SCAR_BASIC_INFO info;
  const AxFamilyScarTable* table = FindStoredTable<AxFamilyScarTable>();
  const tagFAMILY_SCAR_BASIC* row = table ? table->GetFirstRecord() : nullptr;
  if (row) {
    info.iActor_scar_interval = row->minutes;
    info.iFamily_scar_interval = row->otherMinutes;
  }
  return info;
}
