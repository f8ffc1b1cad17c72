// Family records handed to the scripts: a fort's signed families, the totem's experience shares
// and the small family summary with its indexed getters (neutral values outside their ranges).
#pragma once
#include <cstdint>
#include <string>

// One family signed up for a fort.
struct FORT_SIGN_INFO_STRUCT {
  std::string szFamily_name;
  int32_t iSign_money = 0;
};

struct FAMILY_TOTEM_EXP_DISTRIBUTE_STRUCT {
  static constexpr int32_t kMaxActors = 64;
  int32_t nCount = 0;
  uint64_t actorIds[kMaxActors] = {};
  int32_t actorExp[kMaxActors] = {};
  // 0 for a negative index or one not below nCount (nor beyond the table).
  int32_t GetActorExp(int32_t index) const {
    return index >= 0 && index < nCount && index < kMaxActors ? actorExp[index] : 0;
  }
};

struct LUA_FAMILY_FORT_INFO {
  int32_t fortId = 0;
  int32_t state = 0;
};
struct LUA_FAMILY_CAPITOL_INFO {
  int32_t capitolId = 0;
  int32_t state = 0;
};
struct LUA_FAMILY_SKILL_INFO {
  int32_t skillId = 0;
  int32_t level = 0;
};

struct LUA_FAMILY_MINI_INFO {
  static constexpr int32_t kForts = 10, kCapitols = 10, kBuildings = 16, kSkills = 8;
  LUA_FAMILY_FORT_INFO forts[kForts];
  LUA_FAMILY_CAPITOL_INFO capitols[kCapitols];
  int32_t buildingLevels[kBuildings] = {};
  LUA_FAMILY_SKILL_INFO skills[kSkills];

  LUA_FAMILY_FORT_INFO GetFortInfo(int32_t i) const { return i >= 0 && i < kForts ? forts[i] : LUA_FAMILY_FORT_INFO(); }
  LUA_FAMILY_CAPITOL_INFO GetCapitolInfo(int32_t i) const {
    return i >= 0 && i < kCapitols ? capitols[i] : LUA_FAMILY_CAPITOL_INFO();
  }
  int32_t GetBuildingLv(int32_t i) const { return i >= 0 && i < kBuildings ? buildingLevels[i] : 0; }
  LUA_FAMILY_SKILL_INFO GetSkillInfo(int32_t i) const { return i >= 0 && i < kSkills ? skills[i] : LUA_FAMILY_SKILL_INFO(); }
};
