// Talents (table 199) by id and group, traps (123) by trap id and by the spell that creates
// them, and the cost of reviving in place (206) by level band and revivals done.
#pragma once
#include <cstdint>
#include <vector>

#include "GameSource/ZQGameLib/tables/GeDataTable.h"
#include "GameSource/ZQGameLib/tables/GeOrderedIndex.h"

struct tagres_talent {  // 80 bytes
  int32_t id;
  int32_t typeId;    // 4
  GeRbinText name;   // 8
  GeRbinText desc;   // 12
  int32_t point;     // 16
  int32_t pointMax;  // 20
  GeRbinSkip<48> unread24;
  GeRbinText icon;   // 72
  int32_t groupKey;  // 76: the spell group
  using Fields = GeRbinFields<&tagres_talent::id, &tagres_talent::typeId, &tagres_talent::name, &tagres_talent::desc,
                              &tagres_talent::point, &tagres_talent::pointMax, &tagres_talent::unread24,
                              &tagres_talent::icon, &tagres_talent::groupKey>;
};

class AxTalentTable : public GeIntKeyTable<tagres_talent, 199> {
public:
  ~AxTalentTable() override;
  // Empties the list, appends the ids of the group in file order; the list's length.
  int32_t CollectTalentsOfGroup(int32_t groupKey, std::vector<int32_t>& ids) const;
};

struct tagres_trap {  // 40 bytes
  int32_t id;
  GeRbinSkip<8> unread4;
  int32_t spellId;  // 12
  int32_t value16;  // 16: the spell code's first trap value
  GeRbinSkip<12> unread20;
  int32_t value32;  // 32: its second
  GeRbinSkip<4> unread36;
  using Fields = GeRbinFields<&tagres_trap::id, &tagres_trap::unread4, &tagres_trap::spellId, &tagres_trap::value16,
                              &tagres_trap::unread20, &tagres_trap::value32, &tagres_trap::unread36>;
};

class AxDataTrapSpellTable : public GeDataTable<tagres_trap, 123> {
public:
  ~AxDataTrapSpellTable() override;
  // Both maps from empty; the first record of a key wins in each. True.
  bool BuildIndex() override;
  // Keys are the record's 32-bit ids sign-extended.
  virtual const tagres_trap* FindBySpellId(int64_t spellId) const;
  virtual const tagres_trap* FindByTrapId(int64_t trapId) const;

protected:
  void ClearIndex() override {
    m_bySpell.Clear();
    m_byTrap.Clear();
  }

private:
  GeOrderedIndex<int64_t, tagres_trap> m_bySpell;
  GeOrderedIndex<int64_t, tagres_trap> m_byTrap;
};

struct tagORIGINAL_REVIVE_CFG {  // 20 bytes
  int32_t lowestLevel;   // inclusive
  int32_t highestLevel;  // inclusive
  int32_t revival;       // the revival from which the row applies (1 = the first)
  int32_t costKind;
  int32_t costAmount;
  using Fields = GeRbinFields<&tagORIGINAL_REVIVE_CFG::lowestLevel, &tagORIGINAL_REVIVE_CFG::highestLevel,
                              &tagORIGINAL_REVIVE_CFG::revival, &tagORIGINAL_REVIVE_CFG::costKind,
                              &tagORIGINAL_REVIVE_CFG::costAmount>;
};

class AxActorReviveTable : public GeDataTable<tagORIGINAL_REVIVE_CFG, 206> {
public:
  ~AxActorReviveTable() override;
  // The records in file order, from empty; true.
  bool BuildIndex() override;
  // Of the rows of the level's band that apply to revival n + 1, the one with the highest
  // revival number (the first of equals); both outputs 0 when none does.
  void GetReviveCost(int32_t level, int32_t revivalsDone, int32_t* costKind, int32_t* costAmount) const;

protected:
  void ClearIndex() override { m_rows.clear(); }

private:
  std::vector<const tagORIGINAL_REVIVE_CFG*> m_rows;
};
