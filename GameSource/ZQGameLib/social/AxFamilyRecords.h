// Family records handed to the scripts: a fort and its signed families, the totem's experience shares
// and the small family summary with its fixed arrays. Indexed getters answer neutral values
// outside their ranges; every element setter stores only inside its array's range (the shares'
// inside their member count), any other index changes nothing.
#pragma once
#include <cstdint>
#include <string>

// One family signed up for a fort.
struct FORT_SIGN_INFO_STRUCT {
  std::string szFamily_name;
  int32_t iSign_money = 0;
};

// A fort's state and the families signed up for it, as scripts fill it; entries 0 to
// iSigned_count - 1 are valid.
struct FORT_INFO_STRUCT {
  static constexpr int32_t FORT_MAX_SIGN_UP_NUM = 5;
  int32_t iFort_id = 0;
  int32_t iMapId = 0;
  int32_t iFort_level = 0;
  std::string szOcpd_family_name;
  uint32_t dwOcpd_time = 0;
  uint32_t dwLast_actived = 0;
  int32_t iState = 0;
  uint32_t dwSign_close_time = 0;
  int32_t iSigned_count = 0;
  FORT_SIGN_INFO_STRUCT astSigned_family[FORT_MAX_SIGN_UP_NUM];

  // A copy of a valid entry (index 0..4, below iSigned_count); else an empty entry.
  FORT_SIGN_INFO_STRUCT GetSignedFamily(int32_t index) const {
    if (uint32_t(index) < uint32_t(FORT_MAX_SIGN_UP_NUM) && index < iSigned_count) return astSigned_family[index];
    return FORT_SIGN_INFO_STRUCT();
  }
};

struct FAMILY_TOTEM_EXP_DISTRIBUTE_STRUCT {
  static constexpr int32_t kMaxActors = 100;
  int32_t nCount = 0;
  int32_t iActor_exp_list[kMaxActors] = {};
  uint64_t ullActor_rid_list[kMaxActors] = {};

  int32_t GetActorExp(int32_t index) const { return InCount(index) ? iActor_exp_list[index] : 0; }
  void SetActorExp(int32_t index, int32_t exp) {
    if (InCount(index)) iActor_exp_list[index] = exp;
  }
  uint64_t GetActorRid(int32_t index) const { return InCount(index) ? ullActor_rid_list[index] : 0; }
  void SetActorRid(int32_t index, uint64_t id) {
    if (InCount(index)) ullActor_rid_list[index] = id;
  }

private:
  bool InCount(int32_t index) const { return index >= 0 && index < nCount && index < kMaxActors; }
};

struct LUA_FAMILY_INSTANCE_INFO {
  uint64_t ullRid = 0;
  uint32_t dwMap_id = 0;
  int32_t iState = 0;
  int32_t iBuilding_count = 0;
  int32_t iReserved = 0;
};

struct LUA_FAMILY_FORT_INFO {
  uint32_t dwFort_id = 0;
  uint32_t dwMap_id = 0;
  int32_t iOccupied_time = 0;
  int32_t iNext_war_time = 0;
  int32_t iWar_lasting = 0;
  int32_t iIncome = 0;
  int32_t iCoalman_count = 0;
};

struct LUA_FAMILY_CAPITOL_INFO {
  uint32_t dwCapitol_tid = 0;
  uint32_t dwMap_id = 0;
  int32_t iOccupied_time = 0;
  int32_t iNext_war_time = 0;
  int32_t iWar_lasting = 0;
};

// One totem slot as the scripts read it: the first nine fields of the totem's row.
struct LUA_FAMILY_TOTEM_INFO {
  int32_t iMap_id = 0;
  int32_t iMap_index = 0;
  uint64_t ullInstance_rid = 0;
  int32_t iPos_x = 0;
  int32_t iPos_y = 0;
  uint32_t dwCd_time = 0;
  uint32_t dwReset_time = 0;
  uint32_t dwCreate_time = 0;
  int32_t iLearned = 0;
  // The row's first nine fields from a 48-byte FAMILY_TOTEM_INFO.
  static LUA_FAMILY_TOTEM_INFO FromRow(const uint8_t* row);
};

struct LUA_FAMILY_SKILL_INFO {
  uint32_t dwSkill_type = 0;
  uint32_t dwSkill_level = 0;
};

struct LUA_FAMILY_MINI_INFO {
  static constexpr int32_t kSlots = 10, kBuildings = 16, kTotems = 2, kSkills = 8;

  uint64_t ullFamily_rid = 0;
  std::string szFamily_name, szCreator_name, szFamily_flag_name, szShaikh_name, szPublic_notice;
  std::string szScar_flag_name, szScar_family_name;
  int32_t iLevel = 0, iExp = 0, iCreate_time = 0, mineral = 0, iMember_count = 0, iMember_online = 0;
  int32_t iAverage_level = 0, iCur_exp = 0, iWar_num = 0, iSkill_num = 0, iFortwar_level = 0;
  uint32_t dwFort_count = 0, dwCapitol_count = 0, dwScar_appear_time = 0, dwChallenge_refuse_time = 0;

  LUA_FAMILY_INSTANCE_INFO instance[kSlots];
  LUA_FAMILY_FORT_INFO fort[kSlots];
  LUA_FAMILY_CAPITOL_INFO capitol[kSlots];
  int32_t building[kBuildings] = {};
  LUA_FAMILY_TOTEM_INFO totem[kTotems];
  LUA_FAMILY_SKILL_INFO skill[kSkills];

  // The six values: the id's low and high halves, map, state, building count, a reserved value.
  void SetInstanceInfo(int32_t index, int32_t ridLow, int32_t ridHigh, int32_t mapId, int32_t state, int32_t buildings,
                       int32_t reserved) {
    if (!In(index, kSlots)) return;
    instance[index] = {uint64_t(uint32_t(ridLow)) | uint64_t(uint32_t(ridHigh)) << 32, uint32_t(mapId), state, buildings,
                       reserved};
  }
  void SetFortInfo(int32_t index, int32_t fortId, int32_t mapId, int32_t occupied, int32_t nextWar, int32_t lasting,
                   int32_t income, int32_t coalmen) {
    if (In(index, kSlots)) fort[index] = {uint32_t(fortId), uint32_t(mapId), occupied, nextWar, lasting, income, coalmen};
  }
  void SetCapitolInfo(int32_t index, int32_t capitolId, int32_t mapId, int32_t occupied, int32_t nextWar,
                      int32_t lasting) {
    if (In(index, kSlots)) capitol[index] = {uint32_t(capitolId), uint32_t(mapId), occupied, nextWar, lasting};
  }
  void SetBuildingLv(int32_t index, int32_t level) {
    if (In(index, kBuildings)) building[index] = level;
  }
  void SetTotemInfo(int32_t index, int32_t v0, int32_t v1, int32_t v2, int32_t v3, int32_t v4, int32_t v5, int32_t v6,
                    int32_t v7, int32_t v8, int32_t v9) {
    if (In(index, kTotems))
      totem[index] = {v0, v1, uint64_t(uint32_t(v2)) | uint64_t(uint32_t(v3)) << 32, v4, v5, uint32_t(v6), uint32_t(v7),
                      uint32_t(v8), v9};
  }
  void SetSkillInfo(int32_t index, int32_t type, int32_t level) {
    if (In(index, kSkills)) skill[index] = {uint32_t(type), uint32_t(level)};
  }

  LUA_FAMILY_INSTANCE_INFO GetInstanceInfo(int32_t index) const { return In(index, kSlots) ? instance[index] : LUA_FAMILY_INSTANCE_INFO{}; }
  LUA_FAMILY_FORT_INFO GetFortInfo(int32_t index) const { return In(index, kSlots) ? fort[index] : LUA_FAMILY_FORT_INFO{}; }
  LUA_FAMILY_CAPITOL_INFO GetCapitolInfo(int32_t index) const {
    return In(index, kSlots) ? capitol[index] : LUA_FAMILY_CAPITOL_INFO{};
  }
  int32_t GetBuildingLv(int32_t index) const { return In(index, kBuildings) ? building[index] : 0; }
  LUA_FAMILY_TOTEM_INFO GetTotemInfo(int32_t index) const { return In(index, kTotems) ? totem[index] : LUA_FAMILY_TOTEM_INFO{}; }
  LUA_FAMILY_SKILL_INFO GetSkillInfo(int32_t index) const { return In(index, kSkills) ? skill[index] : LUA_FAMILY_SKILL_INFO{}; }

private:
  static bool In(int32_t index, int32_t size) { return index >= 0 && index < size; }
};
