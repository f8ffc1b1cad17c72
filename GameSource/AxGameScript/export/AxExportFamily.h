// The scripts' reads of the family tables: buildings by kind and level, the family monster's
// levels and the totem-watching cost. Missing tables or rows answer 0, a null text or an empty
// record. Main thread only.
#pragma once
#include <cstdint>
#include <string>

// One level of the family monster as the scripts get it.
struct SCRIPT_EXPORT_FAMILY_MONSTER {
  int familylevel = 0;
  int requiredpoint = 0;
  int appearid = 0;
  std::string name;
  std::string desc;
};

int32_t AxGetFamilyMaxLevel(int32_t building);
const char* AxGetFamilyBuildingName(int32_t building, int32_t level);
const char* AxGetFamilyBuildingDesc(int32_t building, int32_t level);
int32_t AxGetFamilyBuildingMoney(int32_t building, int32_t level);
int32_t AxGetFamilyBuildingIron(int32_t building, int32_t level);
int32_t AxGetFamilyBuildingExp(int32_t building, int32_t level);
int32_t AxGetFamilyBuildingLevelLimit(int32_t building, int32_t level);
int32_t AxGetFamilyBuildingCapital(int32_t building, int32_t level);
int32_t AxGetFamilyBuildingFort(int32_t building, int32_t level);
int32_t AxGetFamilyWatchTotemCost();
SCRIPT_EXPORT_FAMILY_MONSTER AxGetFamilyMonsterStruct(int32_t level);
int32_t GetFamilyMonsterMaxLv();
