// The spell tables: spells (table 20) by id, cool-down key and career list; spell learning
// (21); the sub-level summaries of spell groups (22); xinfa records by id and level (23).
#pragma once
#include <cstdint>
#include <map>
#include <unordered_map>
#include <utility>
#include <vector>

#include "GameSource/ZQGameLib/tables/GeDataTable.h"

// Career codes of the spell records: 0 any career, 5 to 9 the five careers. The career index
// of a code: 0 -> -1, 5..9 -> 0..4, any other code -> 5 (no career).
int32_t CareerIndexOfCode(int32_t code);
// The spell records' career code of a career 0 to 4 (5 to 9); -1 for any other career.
int32_t CareerToSpellCareer(int32_t career);
// The main player's career as its base record keeps it (unmasked), or -1 without a main player.
using GeMainPlayerCareerSource = int32_t (*)();
// The session layer installs the source; null removes it.
void SetMainPlayerCareerSource(GeMainPlayerCareerSource source);
// The main player's career; -1 without a main player or a source.
int32_t GetMainPlayerCareer();
// CareerToSpellCareer of the main player's career; -1 without a main player or a source.
int32_t GetMainPlayerSpellCareer();

struct tagres_spell {  // 152 bytes
  int32_t id;
  GeRbinText name;  // 4
  int32_t level;
  int32_t subLevel;
  int32_t groupId;          // 16
  int32_t cooldownGroupId;  // 20: 0 or less = none
  GeRbinText description;  // 24
  int32_t propertyKey;  // 28: the key of the spell's properties ("Spell.data")
  GeRbinText icon;      // 32
  int32_t flagF;        // 36
  int32_t distanceKind;  // 40
  int32_t rangeMin;      // 44
  int32_t rangeMax;      // 48
  int32_t shapeKind;     // 52
  int32_t rangeKind;     // 56
  GeRbinText castCaption;  // 60: not empty = the cast bar shows the spell's name
  GeRbinSkip<24> unread64;
  int32_t costType;   // 88
  int32_t costValue;  // 92
  GeRbinSkip<8> unread96;
  int32_t careerCode;   // 104
  int32_t releaseType;  // 108
  int32_t castingLength;  // 112
  int32_t effectType;     // 116
  int32_t requiredLevel;  // 120
  int32_t shortcutPlace;  // 124: above 0 = a learned spell goes to the shortcut bar
  int32_t cooldownMs;        // 128
  int32_t listKey;           // 132: the public cool-down group
  int32_t publicCooldownMs;  // 136
  int32_t cbeSpellId;        // 140: the key into the combo-battle spell table (202); 0 = none
  GeRbinSkip<8> unread144;
  using Fields = GeRbinFields<&tagres_spell::id, &tagres_spell::name, &tagres_spell::level,
                              &tagres_spell::subLevel, &tagres_spell::groupId, &tagres_spell::cooldownGroupId,
                              &tagres_spell::description, &tagres_spell::propertyKey, &tagres_spell::icon,
                              &tagres_spell::flagF, &tagres_spell::distanceKind, &tagres_spell::rangeMin,
                              &tagres_spell::rangeMax, &tagres_spell::shapeKind, &tagres_spell::rangeKind, &tagres_spell::castCaption,
                              &tagres_spell::unread64,
                              &tagres_spell::costType, &tagres_spell::costValue, &tagres_spell::unread96,
                              &tagres_spell::careerCode, &tagres_spell::releaseType, &tagres_spell::castingLength,
                              &tagres_spell::effectType, &tagres_spell::requiredLevel, &tagres_spell::shortcutPlace,
                              &tagres_spell::cooldownMs, &tagres_spell::listKey, &tagres_spell::publicCooldownMs,
                              &tagres_spell::cbeSpellId, &tagres_spell::unread144>;
};

class AxDataResSpellTable : public GeDataTable<tagres_spell, 20> {
public:
  using SpellList = std::vector<int32_t>;

  ~AxDataResSpellTable() override;
  // Id index (the later of an id wins), cool-down lists and career lists, from empty; true.
  bool BuildIndex() override;
  const tagres_spell* FindRow(int32_t spellId) const;
  // The cool-down group when above 0, else the spell group when above 0, else 0.
  static int32_t CooldownKeyOf(const tagres_spell& row);
  int32_t GetCooldownKey(int32_t spellId) const;
  // The spells of a cool-down key in record order; an empty list when the key has none.
  const SpellList& GetSpellsOfCooldownKey(int32_t key) const;
  // The spells of a career index (-1..4) under a list key; an empty list otherwise.
  const SpellList& GetSpellsOfCareer(int32_t listKey, int32_t careerIndex) const;
  int32_t GetListKey(int32_t spellId) const;
  // 5 when absent.
  int32_t GetCareerIndex(int32_t spellId) const;
  bool IsCareerKnown(int32_t spellId) const;
  // Whether the spell's career code is the main player's (false without either).
  bool IsOwnCareerSpell(int32_t spellId) const;
  float GetCooldownSeconds(int32_t spellId) const;
  float GetSecondDurationSeconds(int32_t spellId) const;
  bool HasFlagF(int32_t spellId) const;

protected:
  void ClearIndex() override;

private:
  struct CareerLists {
    std::map<int32_t, SpellList> byListKey;
    int32_t careerIndex;
  };
  std::unordered_map<int32_t, const tagres_spell*> m_byId;
  std::map<int32_t, SpellList> m_byCooldownKey;
  std::vector<CareerLists> m_careers;
};

struct tagRES_SPELL_LEARN {  // 48 bytes
  int32_t spellId;
  GeRbinSkip<4> unread4;
  int32_t bookKind;     // 8
  int32_t careerIndex;  // 12: -1 all careers, 0..4
  int32_t newObtain;    // 16: a learned spell waits in the skill bar's new-spell strip
  int32_t autoGrantLevel;  // 20
  int32_t needsBook;       // 24
  int32_t autoGrant;       // 28
  int32_t bookFlag;  // 32: the group is shown in the spell book
  GeRbinSkip<8> unread36;
  int32_t bookId;  // 44
  using Fields = GeRbinFields<&tagRES_SPELL_LEARN::spellId, &tagRES_SPELL_LEARN::unread4,
                              &tagRES_SPELL_LEARN::bookKind, &tagRES_SPELL_LEARN::careerIndex,
                              &tagRES_SPELL_LEARN::newObtain, &tagRES_SPELL_LEARN::autoGrantLevel,
                              &tagRES_SPELL_LEARN::needsBook, &tagRES_SPELL_LEARN::autoGrant,
                              &tagRES_SPELL_LEARN::bookFlag, &tagRES_SPELL_LEARN::unread36, &tagRES_SPELL_LEARN::bookId>;
};

class AxDataResSpellLearnTable : public GeIntKeyTable<tagRES_SPELL_LEARN, 21> {
public:
  ~AxDataResSpellLearnTable() override;
  // Appends the spells of a book kind and career index in file order, then sorts the whole list.
  void CollectSpells(int32_t bookKind, int32_t careerIndex, std::vector<int32_t>& spells) const;
  int32_t GetAutoGrantLevel(int32_t spellId) const;
  int32_t GetRequiredBookId(int32_t spellId) const;
};

struct tagRES_SPELL_SUB_LEVEL_LEARN {  // 60 bytes
  int32_t groupId;
  int32_t levels[12];  // six (requirement, second value) pairs; requirement 0 ends them
  GeRbinText descBefore;
  GeRbinText descAfter;
  using Fields = GeRbinFields<&tagRES_SPELL_SUB_LEVEL_LEARN::groupId, &tagRES_SPELL_SUB_LEVEL_LEARN::levels,
                              &tagRES_SPELL_SUB_LEVEL_LEARN::descBefore, &tagRES_SPELL_SUB_LEVEL_LEARN::descAfter>;
};

// A spell group's sub-levels: how many lead the record and the last one's requirement.
struct AxSpellSubLevelSummary {
  int32_t groupId;
  int32_t subLevelCount;
  int32_t lastRequirement;
  const tagRES_SPELL_SUB_LEVEL_LEARN* record;
};

class AxDataResSpellSubLevelLearnTable : public GeDataTable<tagRES_SPELL_SUB_LEVEL_LEARN, 22> {
public:
  ~AxDataResSpellSubLevelLearnTable() override;
  // A summary per non-zero group id (the later record of a group replaces it), from empty; true.
  bool BuildIndex() override;
  const AxSpellSubLevelSummary* FindRow(int32_t groupId) const;

protected:
  void ClearIndex() override { m_summaries.clear(); }

private:
  std::unordered_map<int32_t, AxSpellSubLevelSummary> m_summaries;
};

struct tagres_xinfa {  // 324 bytes
  static constexpr int32_t kRewards = 5, kRewardUnlockSpell = 6;
  static constexpr int32_t kCostOptions = 2, kCostEntries = 5, kCostEntryBytes = 20;
  static constexpr int32_t kCostOptionBytes = 4 + kCostEntries * kCostEntryBytes;
  struct Reward {
    int32_t type, value, extra;
  };
  struct CostEntry {
    int32_t kind;
    int64_t first, second;
  };
  int32_t id;
  int32_t category;  // 4
  GeRbinText name;   // 8
  int32_t level;     // 12
  GeRbinSkip<12> unread16;
  int32_t requiredActorLevel;   // 28
  int32_t requiredSpell;        // 32: 0 none
  int32_t requiredFamilyLevel;  // 36
  int32_t requiredTTTRecord;    // 40
  int32_t requiredQuest;        // 44
  // 48, 152: two cost options, each a type and five entries (32-bit kind, two 64-bit amounts).
  uint8_t costOptions[kCostOptions][kCostOptionBytes];
  int32_t rewards[kRewards * 3];  // 256: (type, value, extra) each
  int32_t discipline;             // 316
  int32_t expectedLevel;          // 320
  Reward GetReward(int i) const {
    return i >= 0 && i < kRewards ? Reward{rewards[i * 3], rewards[i * 3 + 1], rewards[i * 3 + 2]} : Reward{0, 0, 0};
  }
  // The type of cost option 0 or 1; 0 for another index.
  int32_t GetCostType(int32_t option) const;
  // The first entry of a cost option with the kind; false (zeros) when there is none.
  bool FindCost(int32_t option, int32_t kind, CostEntry& entry) const;
  using Fields = GeRbinFields<&tagres_xinfa::id, &tagres_xinfa::category, &tagres_xinfa::name, &tagres_xinfa::level,
                              &tagres_xinfa::unread16, &tagres_xinfa::requiredActorLevel, &tagres_xinfa::requiredSpell,
                              &tagres_xinfa::requiredFamilyLevel, &tagres_xinfa::requiredTTTRecord,
                              &tagres_xinfa::requiredQuest, &tagres_xinfa::costOptions, &tagres_xinfa::rewards,
                              &tagres_xinfa::discipline, &tagres_xinfa::expectedLevel>;
};

class AxDataResXinfaTable : public GeDataTable<tagres_xinfa, 23> {
public:
  ~AxDataResXinfaTable() override;
  // Id -> level -> record (the later of a pair wins), from empty; true.
  bool BuildIndex() override;
  const tagres_xinfa* Find(int32_t id, int32_t level) const;
  // The highest level of the id, at least 0.
  int32_t GetMaxLevel(int32_t id) const;

protected:
  void ClearIndex() override { m_byId.clear(); }

private:
  std::unordered_map<int32_t, std::map<int32_t, const tagres_xinfa*>> m_byId;
};
