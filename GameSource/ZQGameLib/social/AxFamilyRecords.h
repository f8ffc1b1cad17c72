// Family records handed to the scripts: a fort and its signed families, the totem's experience
// shares, the defence answer, the war records and the family summary with its fixed texts and
// arrays. Indexed getters answer neutral values outside their ranges; every element setter stores
// only inside its array's range (the shares' inside their member count), any other index changes
// nothing.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"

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

// The answer to a family defence configuration request, as scripts keep it: ten values and a
// pair of mineral requirements reached only through their two methods.
struct LUA_FAMILY_DEFENCE_CONFIG_RSP {
  int32_t iRet = 0;
  int32_t iLevel = 0;
  int32_t iWave_count = 0;
  int32_t iMoney_req = 0;
  int32_t iMonster_money = 0;
  int32_t iMonster_cont = 0;
  int32_t iWave_money = 0;
  int32_t iWave_cont_all = 0;
  int32_t iFinal_money = 0;
  int32_t iFinal_cont_all = 0;

  // Index 0 or 1 (taken unsigned); any other index changes nothing / reads 0.
  void SetMineralReq(int32_t index, int32_t value) {
    if (uint32_t(index) < 2u) iMineral_req[index] = value;
  }
  int32_t GetMineralReq(int32_t index) const { return uint32_t(index) < 2u ? iMineral_req[index] : 0; }

private:
  int32_t iMineral_req[2] = {};
};

struct LUA_FAMILY_INSTANCE_INFO {
  AxIdType ullRid;
  int32_t dwMap_id = 0;
  int32_t iState = 0;
  int32_t iBuilding_count = 0;
};

struct LUA_FAMILY_FORT_INFO {
  int32_t dwFort_id = 0;
  int32_t dwMap_id = 0;
  int32_t iOccupied_time = 0;
  int32_t iNext_war_time = 0;
  int32_t iWar_lasting = 0;
  int32_t iIncome = 0;
  int32_t iCoalman_count = 0;
};

struct LUA_FAMILY_CAPITOL_INFO {
  int32_t dwCapitol_tid = 0;
  int32_t dwMap_id = 0;
  int32_t iOccupied_time = 0;
  int32_t iNext_war_time = 0;
  int32_t iWar_lasting = 0;
};

// One totem slot as the scripts read it: the first nine fields of the totem's row.
struct LUA_FAMILY_TOTEM_INFO {
  int32_t iMap_id = 0;
  int32_t iMap_index = 0;
  AxIdType ullInstance_rid;
  int32_t iPos_x = 0;
  int32_t iPos_y = 0;
  int32_t dwCd_time = 0;
  int32_t dwReset_time = 0;
  int32_t dwCreate_time = 0;
  int32_t iLearned = 0;
  // The row's first nine fields from a 48-byte FAMILY_TOTEM_INFO.
  static LUA_FAMILY_TOTEM_INFO FromRow(const uint8_t* row);
};

struct LUA_FAMILY_SKILL_INFO {
  uint32_t dwSkill_type = 0;
  uint32_t dwSkill_level = 0;
};

// A family's summary. The texts are zero-terminated within their arrays; the six arrays are
// reached only through their element methods, which store and read copies inside each array's
// range (the index taken unsigned) and leave the counts alone.
struct LUA_FAMILY_MINI_INFO {
  static constexpr int32_t kSlots = 10, kBuildings = 16, kTotems = 2, kSkills = 8;

  AxIdType ullFamily_rid;
  char szFamily_name[255] = {};
  char szCreator_name[255] = {};
  char szFamily_flag_name[3] = {};
  int32_t iLevel = 0;
  int32_t iExp = 0;
  int32_t iCreate_time = 0;
  int32_t mineral = 0;
  char szShaikh_name[255] = {};
  int32_t iMember_count = 0;
  int32_t iMember_online = 0;
  int32_t iAverage_level = 0;
  int32_t iCur_exp = 0;
  char szPublic_notice[255] = {};
  int32_t iWar_num = 0;
  int32_t iFortwar_level = 0;
  int32_t dwFort_count = 0;
  int32_t dwCapitol_count = 0;
  char szScar_family_name[255] = {};
  char szScar_flag_name[3] = {};
  int32_t dwScar_appear_time = 0;
  int32_t dwChallenge_refuse_time = 0;
  int32_t iSkill_num = 0;

  void SetInstanceInfo(int32_t index, LUA_FAMILY_INSTANCE_INFO value) { Put(instance, index, value); }
  LUA_FAMILY_INSTANCE_INFO GetInstanceInfo(int32_t index) const { return Take(instance, index); }
  void SetFortInfo(int32_t index, LUA_FAMILY_FORT_INFO value) { Put(fort, index, value); }
  LUA_FAMILY_FORT_INFO GetFortInfo(int32_t index) const { return Take(fort, index); }
  void SetCapitolInfo(int32_t index, LUA_FAMILY_CAPITOL_INFO value) { Put(capitol, index, value); }
  LUA_FAMILY_CAPITOL_INFO GetCapitolInfo(int32_t index) const { return Take(capitol, index); }
  void SetBuildingLv(int32_t index, int32_t level) { Put(building, index, level); }
  int32_t GetBuildingLv(int32_t index) const { return Take(building, index); }
  void SetTotemInfo(int32_t index, LUA_FAMILY_TOTEM_INFO value) { Put(totem, index, value); }
  LUA_FAMILY_TOTEM_INFO GetTotemInfo(int32_t index) const { return Take(totem, index); }
  void SetSkillInfo(int32_t index, LUA_FAMILY_SKILL_INFO value) { Put(skill, index, value); }
  LUA_FAMILY_SKILL_INFO GetSkillInfo(int32_t index) const { return Take(skill, index); }

private:
  template <class T, size_t N>
  static void Put(T (&array)[N], int32_t index, const T& value) {
    if (uint32_t(index) < N) array[index] = value;
  }
  template <class T, size_t N>
  static T Take(const T (&array)[N], int32_t index) {
    return uint32_t(index) < N ? array[index] : T{};
  }

  LUA_FAMILY_INSTANCE_INFO instance[kSlots];
  LUA_FAMILY_FORT_INFO fort[kSlots];
  LUA_FAMILY_CAPITOL_INFO capitol[kSlots];
  int32_t building[kBuildings] = {};
  LUA_FAMILY_TOTEM_INFO totem[kTotems];
  LUA_FAMILY_SKILL_INFO skill[kSkills];
};
