/*
 * Answers the scripts' farm questions by combining stored tables with the player's level. The
 * queries that return a record start from a default one and leave early when a table, row or
 * player data is absent, setting the valid flag last. The normal seed query joins a seed row with
 * an output row chosen by level, while the land query scans its whole table for two neighbouring
 * steps.
 */
#include "GameSource/AxGameScript/export/AxExportFarm.h"

#include "GameSource/AxGameScript/export/AxExportRole.h"
#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "base/GeGbk.h"

namespace {

// Land-count steps above this level are never offered.
constexpr uint32_t kNoNextLevel = 100000;

}  // namespace

void AxFarmNormalSeedInfo::SetSeedImage(const char* image, uint32_t) {
  if (image) m_seedImage = image;
}

void AxFarmNormalSeedInfo::SetSeedName(const char* name) {
  if (name) m_seedName = name;
}

AxFarmNormalSeedInfo AxFarmGetNormalSeedInfo(int32_t seedId) {
  AxFarmNormalSeedInfo info;
  const GeBaseInfoData* base = FindBaseInfoData(GetMainPlayerId());
  if (!base) return info;
  const int32_t level = base->GetLevel();
  const AxFarmNormalSeedTable* seeds = FindStoredTable<AxFarmNormalSeedTable>();
  const tagRES_FARM_NORMAL_SEED* seed = seeds ? seeds->FindRow(seedId) : nullptr;
  if (!seed) return info;
  info.SetSeedName(seed->name.Get());
  info.SetSeedImage(seed->image.Get(), 0);
  info.SetRipeTime(seed->ripeTime);
  // This is the level in the seed's row, not the player's level, which picks the output row below.
  info.SetLevel(seed->level);
  const AxFarmNormalSeedOutputTable* outputs = FindStoredTable<AxFarmNormalSeedOutputTable>();
  if (!outputs) return info;
  // The row must match both the seed and the player's level. Without one the name, image and ripe
  // time stay filled in but the flag stays false, so callers must test the flag.
  for (const tagRES_FARM_NORMAL_SEED_OUTPUT& row : *outputs) {
    if (row.seedId != seedId || row.level != level) continue;
    info.SetIBase_count(row.baseCount);
    info.SetIFamily_count(row.familyCount);
    info.SetIOutput_type(row.outputType);
    info.SetValid(true);
    break;
  }
  return info;
}

AxFarmSpecialSeedInfo AxFarmGetSpecialSeedInfo(int32_t seedId) {
  AxFarmSpecialSeedInfo info;
  const AxFarmSpecialSeedTable* seeds = FindStoredTable<AxFarmSpecialSeedTable>();
  const tagRES_FARM_SPECIAL_SEED* seed = seeds ? seeds->FindRow(seedId) : nullptr;
  if (!seed) return info;
  info.SetFeedCount(seed->feedCount);
  info.SetMatureTime(seed->matureTime);
  info.SetSeedClassName(seed->className.Get());
  info.SetSeedName(seed->name.Get());
  info.SetValid(true);
  return info;
}

int32_t AxFarmGetSpecialSeedIdByName(const char* className) {
  if (!className) return -1;
  const AxFarmSpecialSeedTable* seeds = FindStoredTable<AxFarmSpecialSeedTable>();
  if (!seeds) return -1;
  for (const tagRES_FARM_SPECIAL_SEED& row : *seeds)
    if (GbkEqualNoCase(row.className.Get(), className)) return row.id;
  return -1;
}

AxFarmLandNumInfo AxFarmGetLandNumInfo() {
  AxFarmLandNumInfo info;
  const AxFarmNumTable* steps = FindStoredTable<AxFarmNumTable>();
  if (!steps) return info;
  const uint32_t level = uint32_t(AxGetRoleLevel());
  const tagRES_FARM_FARM_NUM* current = nullptr;
  const tagRES_FARM_FARM_NUM* next = nullptr;
  uint32_t currentLevel = 0, nextLevel = kNoNextLevel;
  // One pass works for any row order: current keeps the highest step at or below the player's
  // level, next the lowest step above it. With steps at 1, 10 and 20 and a player at 12 they end
  // on 10 and 20.
  for (const tagRES_FARM_FARM_NUM& row : *steps) {
    if (row.level > level) {
      if (row.level < nextLevel) {
        next = &row;
        nextLevel = row.level;
      }
    } else if (row.level >= currentLevel) {
      current = &row;
      currentLevel = row.level;
    }
  }
  // At the highest step there is no next row, so the record stays invalid and even the current
  // count reads 0.
  if (!current || !next) return info;
  info.uiCurrNum = current->lands;
  info.uiNextNum = next->lands;
  info.uiNextLevel = next->level;
  info.bValid = true;
  return info;
}

int32_t AxFarmGetPowerCostPerStolen() { return 0; }
