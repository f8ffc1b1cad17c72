// The equipment workshop as the scripts drive it: gems enchased and picked off, sets and souls
// changed, soul-gem goods merged, attributes upgraded with silver or gold; the checks behind each
// window, the enhancement tables' rows as records, and the requests sent at the NPC talked to.
// Problems show as notices by their "ELE_ERROR_" keys.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"

struct EquipAttrUpgradeInfo {
  client_id_type stuffType = 0;
  int32_t costType = 0;
  int32_t costAmount = 0;
  double failedRate = 0;
  double downgradeRate = 0;
  int32_t goldCostAmount = 0;
  double goldSuccessRate = 0;
  double goldDowngradeRate = 0;
  int32_t protectItemId = 0;
  int32_t protectItemCount = 0;
  int32_t protectGoldCost = 0;
};

struct EquipSetStuffInfo {
  client_id_type stuffType = 0;
  int32_t costType = 0;
  int32_t costAmount = 0;
  int32_t minLevel = 0;
  int32_t setId = 0;
};

struct EquipRemoldConfig {
  int32_t enteranceId = 0;
  int32_t minRemoldLevel = 0;
  int32_t minUpgradeLevel = 0;
  int32_t remoldExp = 0;
  int32_t luckyCost = 0;
  bool bestQuality = false;
};

struct EquipRemoldItemCost {
  int32_t type = 0;
  int32_t count = 0;
};

struct EquipRemoldExpInfo {
  int32_t currentLevel = 0;
  int32_t totalExp = 0;
  int32_t currentExp = 0;
  int32_t nextLevelExp = 0;
  int32_t dailyLimit = 0;
  int32_t todayCount = 0;
  std::string icon;
  std::string introText;
  std::string tipText;
};

struct EquipRemoldAdvanceConfig {
  int32_t costType = 0;
  int32_t costAmount = 0;
  int32_t showLevel = 0;
  int32_t openLevel = 0;
  int32_t expFactor = 0;
  std::string typeName;
};

namespace workshop_wire {
inline constexpr int kEnchase = 2286, kPickOff = 2288, kSet = 2290, kSoulChange = 2292, kAttrGold = 2070,
                     kAttrSilver = 2072, kGoodsMerge = 2243;
inline constexpr size_t kEnchaseSize = 39, kPickOffSize = 27, kSetSize = 38, kSoulChangeSize = 57, kAttrGoldSize = 28,
                        kAttrSilverSize = 118, kGoodsMergeSize = 5;
inline constexpr size_t kMaxSilverMaterials = 6;
inline constexpr int32_t kTopAttrLevel = 15;
// The kinds of the result snapshot.
inline constexpr int32_t kSnapshotSet = 2, kSnapshotEnchase = 3, kSnapshotPickOff = 4;
}  // namespace workshop_wire

// Notices in order: slot below 0, no gem, no equipment; then 2286 when both are in the bag.
void AxSubmitEnchaseGem(client_id_type equip, int32_t slot, client_id_type gem);
void AxSubmitPickOffGem(client_id_type equip, int32_t slot);
// Table 179's cost of the key; -1 when absent.
int32_t AxGetPickoffCost(int32_t key);
bool AxCheckEnchaseMaterialValid(client_id_type item, int32_t level, int32_t profession, int32_t part);
// True for an equipment without gem slots, and for a gem whose kind (table 78 field 1) is not
// enchased yet; a gem without a row passes.
bool AxCheckGemValid(client_id_type equip, client_id_type gem);
// Filled gem slots; -1 for another item.
int32_t AxGetEquipEnchasedGemCount(client_id_type equip);

bool CheckEquipCanSet(client_id_type item);
bool SubmitEquipSet(client_id_type equip, client_id_type material);
// The set table's materials for the equipment, highest minLevel first.
std::vector<EquipSetStuffInfo> GetEquipSetStuffInfos(client_id_type equip);
// Choice outside 0..3 counts as 0; the second material only for a choice above 0.
void AxSubmitSoulChange(client_id_type equip, int32_t choice, int32_t count1, bool bound1, int32_t type1,
                        int32_t count2, bool bound2, int32_t type2);
bool SubmitSKGMGoodsMerge(client_id_type first, client_id_type second, client_id_type third);

// Equipment below attribute level 15; unless quiet, a notice says why not.
bool CheckEquipCanAttrUpgrade(client_id_type equip, bool quiet);
EquipAttrUpgradeInfo GetEquipAttrUpgradeStuffInfo(client_id_type equip);
// At most 6 materials: a longer list sends nothing.
bool SubmitEquipSilverEnhance(client_id_type equip, const std::vector<client_id_type>& materials, int32_t flag);
bool SubmitEquipGoldEnhance(client_id_type equip, int32_t second, int32_t third);

// Remould rows. The row of an equipment is keyed by its template's level, its quality and the
// quality level "GetEquipQualityId" gives (one more when next is set); zeros without one.
EquipRemoldConfig GetEquipRemoldConfig(client_id_type equip, bool next);
// Cost 0..3, variant 0..1 of the equipment's row; zeros outside.
EquipRemoldItemCost GetEquipRemoldItemCostConfig(client_id_type equip, int32_t cost, int32_t variant);
// The player's remould level from the experience table's cumulative thresholds.
EquipRemoldExpInfo GetEquipRemoldExpInfo();
// 0 unless level is a row of the experience table and index lies in 0..3.
int32_t GetEquipRemoldMinLucky(int32_t key, int32_t level, int32_t index);
EquipRemoldAdvanceConfig GetEquipRemoldAdvanceConfig(int32_t key, int32_t index);
