// The family tables: the family monster's levels (58), the scar durations (60), the buildings per
// level (61), the limits (66), the automatically accepted family tasks (67) and the family
// challenge (198). Texts point into each table's block.
#pragma once
#include <cstdint>
#include <map>
#include <string>

#include "GameSource/ZQGameLib/tables/GeDataTable.h"
#include "GameSource/ZQGameLib/tables/GeOrderedIndex.h"

// One level of the family monster (table 58).
struct tagFAMILY_MONSTER_LEVELUP {
  int32_t level;  // the key
  int32_t monsterId;
  int32_t familyLevel;
  GeRbinText desc;
  int32_t requiredPoint;
  using Fields = GeRbinFields<&tagFAMILY_MONSTER_LEVELUP::level, &tagFAMILY_MONSTER_LEVELUP::monsterId,
                              &tagFAMILY_MONSTER_LEVELUP::familyLevel, &tagFAMILY_MONSTER_LEVELUP::desc,
                              &tagFAMILY_MONSTER_LEVELUP::requiredPoint>;
};

// The scar's durations in minutes (table 60, one record).
struct tagFAMILY_SCAR_BASIC {
  int32_t minutes;
  int32_t otherMinutes;
  using Fields = GeRbinFields<&tagFAMILY_SCAR_BASIC::minutes, &tagFAMILY_SCAR_BASIC::otherMinutes>;
};

// A building at one level (table 61).
struct tagFAMILY_BUILDING_CFG {
  int32_t kind;
  GeRbinText name;
  int32_t level;
  int32_t money;
  int32_t iron;
  int32_t exp;
  int32_t levelLimit;
  int32_t capital;
  int32_t fort;
  GeRbinText desc;
  using Fields = GeRbinFields<&tagFAMILY_BUILDING_CFG::kind, &tagFAMILY_BUILDING_CFG::name,
                              &tagFAMILY_BUILDING_CFG::level, &tagFAMILY_BUILDING_CFG::money,
                              &tagFAMILY_BUILDING_CFG::iron, &tagFAMILY_BUILDING_CFG::exp,
                              &tagFAMILY_BUILDING_CFG::levelLimit, &tagFAMILY_BUILDING_CFG::capital,
                              &tagFAMILY_BUILDING_CFG::fort, &tagFAMILY_BUILDING_CFG::desc>;
};

// The family limits (table 66, one record); the family system reads the fields it names.
struct tagFAMILY_LIMIT_CFG {
  int32_t field0;
  int32_t watchTotemCost;
  int32_t field8;
  using Fields = GeRbinFields<&tagFAMILY_LIMIT_CFG::field0, &tagFAMILY_LIMIT_CFG::watchTotemCost,
                              &tagFAMILY_LIMIT_CFG::field8>;
};

// A family task taken on automatically (table 67).
struct tagFAMILY_AUTOQUEST_CFG {
  int32_t taskKind;
  int32_t value;
  using Fields = GeRbinFields<&tagFAMILY_AUTOQUEST_CFG::taskKind, &tagFAMILY_AUTOQUEST_CFG::value>;
};

// The family challenge (table 198, the first record used): minutes after a launch until the
// challenge is in force, the portal opens, the challenge ends and the portal closes, and the
// minutes a refusal protects.
struct tagFAMILY_CHALLENGE_CFG {
  int32_t startDelay;
  int32_t portalOpen;
  int32_t end;
  int32_t portalClose;
  int32_t refuseProtection;
  using Fields = GeRbinFields<&tagFAMILY_CHALLENGE_CFG::startDelay, &tagFAMILY_CHALLENGE_CFG::portalOpen,
                              &tagFAMILY_CHALLENGE_CFG::end, &tagFAMILY_CHALLENGE_CFG::portalClose,
                              &tagFAMILY_CHALLENGE_CFG::refuseProtection>;
};

class AxFamilyMonsterTable : public GeDataTable<tagFAMILY_MONSTER_LEVELUP, 58> {
public:
  ~AxFamilyMonsterTable() override;
  // Every record under its level; a later record of a level replaces the earlier.
  bool BuildIndex() override;
  // The record of a level, or null.
  const tagFAMILY_MONSTER_LEVELUP* FindRow(int32_t level) const {
    return static_cast<const tagFAMILY_MONSTER_LEVELUP*>(m_index.Find(level));
  }

protected:
  void ClearIndex() override { m_index.Clear(); }

private:
  GeIntKeyIndex m_index;
};

class AxFamilyScarTable : public GeDataTable<tagFAMILY_SCAR_BASIC, 60> {
public:
  ~AxFamilyScarTable() override;
  // The first record, null for an empty table.
  const tagFAMILY_SCAR_BASIC* GetFirstRecord() const { return GetRecord(0); }
};

class AxFamilyBuildingLevelupInfoTable : public GeDataTable<tagFAMILY_BUILDING_CFG, 61> {
public:
  static constexpr int32_t kMaxLevel = 99;
  ~AxFamilyBuildingLevelupInfoTable() override;
  // Every record under (kind, level); the first record of a pair stays.
  bool BuildIndex() override;
  const tagFAMILY_BUILDING_CFG* Find(int32_t kind, int32_t level) const { return m_index.Find(KeyOf(kind, level)); }
  // The last level n with levels 1 to n all present (at most 99); 0 without level 1.
  int32_t GetMaxLevel(int32_t kind) const;
  // The kind in the upper 32 bits, the sign-extended level added below.
  static int64_t KeyOf(int32_t kind, int32_t level) { return int64_t(kind) * 4294967296LL + int64_t(level); }

protected:
  void ClearIndex() override { m_index.Clear(); }

private:
  GeOrderedIndex<int64_t, tagFAMILY_BUILDING_CFG> m_index;
};

class AxFamilyLimitCfgTable : public GeDataTable<tagFAMILY_LIMIT_CFG, 66> {
public:
  ~AxFamilyLimitCfgTable() override;
  // The first record of the block, null when nothing was loaded.
  const tagFAMILY_LIMIT_CFG* GetRecords() const { return GetCount() > 0 ? GeDataTable::GetRecords() : nullptr; }
};

class AxFamilyAutoAcceptTask : public GeDataTable<tagFAMILY_AUTOQUEST_CFG, 67> {
public:
  ~AxFamilyAutoAcceptTask() override;
  // The first record, null for an empty table.
  const tagFAMILY_AUTOQUEST_CFG* GetFirstRecord() const { return GetRecord(0); }
};

class AxFamilyChallengeCfgTable : public GeDataTable<tagFAMILY_CHALLENGE_CFG, 198> {
public:
  ~AxFamilyChallengeCfgTable() override;
};

// The start-up line of the stored family tables' record counts: "Family tables: N building
// levels, N monster levels, N limit, N auto task, N challenge, N scar records".
std::string FamilyTableCounts();
