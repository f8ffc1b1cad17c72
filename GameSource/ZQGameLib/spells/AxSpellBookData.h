// The local player's spell book (every career's pages of spell groups from tables 20 and 21, the
// learned level of each group from the server) and xinfa data (the xinfa lines of each career and
// their levels, from table 23), with the script views of one spell and one xinfa line.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "GameSource/ZQGameLib/common/AxGameSystem.h"
#include "GameSource/ZQGameLib/tables/GeData.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"

struct tagres_spell;
struct tagres_xinfa;

class AxSpellBookData : public GeData, public AxGameSystem {
public:
  static constexpr int32_t kCareers = 5;
  // Page categories: 0 career spells, 1 shared spells, 2 kind-6 spells, 4 kind-7 spells.
  AxSpellBookData() { Build(); }

  // Pages and group levels from the tables (nothing without table 21); the learned levels emptied.
  void Build();
  // The spell's row exists and its group's learned level is exactly the spell's level.
  bool HasLearned(int32_t spellId) const;
  void SetLearned(int32_t group, int32_t level);
  void ClearLearned();
  bool IsGroupLearned(int32_t group) const { return m_learned.count(group) != 0; }
  // True once after construction or a session clear.
  bool TakeFirstSync();
  int32_t GetLearnedLevel(int32_t group) const;
  int32_t GetLearnedSpell(int32_t group) const;
  int32_t GetSpellAtLevel(int32_t group, int32_t level) const;
  const tagres_spell* GetSpellRowAtLevel(int32_t group, int32_t level) const;
  int32_t GetMaxLevel(int32_t group) const;
  int32_t CountCategory(int32_t career, int32_t category) const;
  int32_t GetGroupAt(int32_t career, int32_t category, int32_t index) const;
  // The first category of the career whose page holds the spell's group; -1 otherwise.
  int32_t FindCategory(int32_t career, int32_t spellId) const;
  // Groups of category 0 of the main player's career learned to at least the level.
  int32_t CountLearnedAtLeast(int32_t level) const;

  using Pages = std::map<int32_t, std::map<int32_t, std::vector<int32_t>>>;
  const Pages& GetPages() const { return m_pages; }

  // The session clear: the learned levels go, the first-sync flag comes back.
  void OnLeaveWorld() override;

private:
  Pages m_pages;
  std::map<int32_t, std::map<int32_t, int32_t>> m_groupLevels;
  std::map<int32_t, int32_t> m_learned;
  bool m_firstSync = true;
};
AxSpellBookData* GetSpellBookData();

class AxPlayerXinfaData : public GeData, public AxGameSystem {
public:
  AxPlayerXinfaData() { Build(); }
  // The reward indexes and the pages from table 23 over the spell book's pages; levels emptied.
  void Build();
  void SetLevel(int32_t xinfa, int32_t level);
  int32_t GetCurrentLevel(int32_t xinfa) const;
  int32_t GetMaxLevel(int32_t xinfa) const;
  int32_t CountCategory(int32_t career, int32_t category) const;
  int32_t GetIdAt(int32_t career, int32_t category, int32_t index) const;
  // The spell group a xinfa unlocks (0 none); the xinfa and level that unlock a spell.
  static int32_t GetRelatedSpellGroup(int32_t xinfa);
  // The lowest xinfa id whose spell group is the given one; 0 for none.
  static int32_t FindXinfaOfSpellGroup(int32_t group);
  static bool FindUnlockOf(int32_t spellId, int32_t& xinfa, int32_t& level);
  void OnLeaveWorld() override;

private:
  AxSpellBookData::Pages m_pages;
  std::map<int32_t, int32_t> m_levels;
};
AxPlayerXinfaData* GetPlayerXinfaData();

// The script view of one spell id: every getter reads the spell's row, its default without one.
class AxSkillMetaData {
public:
  explicit AxSkillMetaData(int32_t spellId = 0) : m_spellId(spellId) {}
  std::string GetName() const;
  std::string GetIcon() const;
  std::string GetDesc() const;
  int32_t GetGroupId() const;
  int32_t GetLevel() const;
  int32_t GetReleaseType() const;
  int32_t GetCastingLen() const;
  int32_t GetRangeType() const;
  int32_t GetDistanceType() const;
  int32_t GetCD() const;
  int32_t GetCostType() const;
  // The cost value; cost types 11 and 12 take that percentage of the career table's mana or life
  // value for the main player's career and level (0 without the player).
  int32_t GetCost() const;
  bool IsTargetRequest() const;
  int32_t GetCastDistance() const;
  int32_t GetReqPlayerLevel() const;
  int32_t GetAutoGetReqActorLevel() const;
  int32_t GetReqSkillBookId() const;
  int32_t GetReqSubLevel() const;
  std::string GetDescBefore() const;
  std::string GetDescAfter() const;
  int32_t GetReqXinfaID() const;
  int32_t GetReqXinfaLevel() const;

private:
  const tagres_spell* Row() const;
  int32_t m_spellId;
};

// The script view of one xinfa line: the row at the player's level and the row after it.
class AxXinfaMetaData {
public:
  explicit AxXinfaMetaData(int32_t xinfa = 0) : m_xinfa(xinfa) {}
  int32_t GetMaxLevel() const;
  int32_t GetCurrentLevel() const;
  std::string GetName() const;
  bool IsCompleted() const { return Next() == nullptr; }
  int32_t GetRewardCount() const { return IsCompleted() ? 0 : 5; }
  int32_t GetRewardType(int32_t index) const;
  // Type 6: the unlocked spell; other types: the growth over the current row.
  int32_t GetRewardValue(int32_t index) const;
  int32_t GetDiscipline() const;
  int32_t GetDisciplineDelta() const;
  int32_t GetExpectedLevel() const;
  // The next row's requirements.
  int32_t GetNeedActorLvl() const;
  int32_t GetNeedFamilyLevel() const;
  int32_t GetTTTRecordRequire() const;
  int32_t GetQuestCompleteRequire() const;
  // The next row's type of cost option 0 or 1.
  int32_t GetCostType(int32_t index) const;
  // The first amounts of the next row's option-0 entries of kind 4, 2, 5, 6, 7 and option-1 kind 1.
  AxIdType GetExpCost() const;
  AxIdType GetMoneyCost() const;
  AxIdType GetFamilyContributionCost() const;
  AxIdType GetFamilyMoneyCost() const;
  AxIdType GetSealExpCost() const;
  AxIdType GetGoldMoneyCost() const;
  // The option-0 item entry (kind 3): the item id and the count.
  int32_t GetItemCostID() const;
  int32_t GetItemCostCount() const;
  // At level 0 locked unless the next row's required spell is learned (none: unlocked); above 0
  // locked until the last level.
  bool IsSpellLock() const;

private:
  const tagres_xinfa* Current() const;
  const tagres_xinfa* Next() const;
  int64_t NextCost(int32_t option, int32_t kind, bool second = false) const;
  int32_t m_xinfa;
};
