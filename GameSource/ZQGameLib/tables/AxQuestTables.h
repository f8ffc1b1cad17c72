// Quest tables: the quest record shared by the main quest list (10) and the sub-quest lists of
// circle (30), team random (121) and daily experience (158, in AxDailyExpTables.h) quests; the
// main list's id index and key lists; the circle quest definitions (29), their selection by
// period (45) and basic rewards (43); the team random quest definitions (120).
#pragma once
#include <cstdint>
#include <vector>

#include "GameSource/ZQGameLib/tables/GeDataTable.h"
#include "GameSource/ZQGameLib/tables/GeOrderedIndex.h"

// One objective entry of a quest record: its type (0: none), key, required count and text.
struct tagres_quest_objective {
  int32_t type;
  int32_t key;
  int32_t count;
  GeRbinText text;
  using Fields = GeRbinFields<&tagres_quest_objective::type, &tagres_quest_objective::key,
                              &tagres_quest_objective::count, &tagres_quest_objective::text>;
};

// A quest (tables 10, 30, 121 and 158), 628 bytes.
struct tagres_quest {
  int32_t id;  // 0 or below: not a quest
  int32_t series;
  GeRbinText name;
  int32_t commitNpc;  // 0: handed in automatically
  int32_t category;   // 0 ordinary, 3 circle member, 4 team random member, 6 daily experience
  int32_t questLevel;  // 0: the player's level
  GeRbinText auxText;
  int32_t keyC;
  GeRbinText groupTitle;
  int32_t groupKey;
  int32_t difficulty;  // stars of the guide page, 0-5
  int32_t mapId;       // the map the quest takes place on
  GeRbinText goalText;          // the quest's goal
  GeRbinText textBeforeAccept;  // shown before the quest is taken
  GeRbinText textBeforeCommit;  // shown before it is handed in
  GeRbinText acceptTalk;  // said by the giver when the quest is taken
  GeRbinText commitTalk;  // said by the hand-in NPC
  GeRbinText goingTalk;   // said by the hand-in NPC while the quest runs
  GeRbinText picture;     // the dialog's picture name
  GeRbinText scriptName;
  int32_t nextQuest;  // the follow-up quest, 0: none
  GeRbinSkip<4> gap3;
  int32_t acceptKind;  // 2: accepted from an NPC
  int32_t acceptNpc;
  GeRbinSkip<4> gap2;
  int32_t career;
  int32_t shareFlag;  // non-zero: teammates may be given the quest
  uint8_t marker;
  GeRbinSkip<3> gap4;
  int32_t dailyTimes;
  int16_t level;  // minimum player level
  int16_t maxLevel;
  int32_t prerequisites[3];
  int32_t acceptConditions[12];  // 3 x {kind, a, b, c}
  int32_t runConditions[12];     // 3 x {kind, value, -, -}; kind 13: time limit
  tagres_quest_objective objectives[5];
  GeRbinText traceText;
  tagres_quest_objective extraObjectives[5];
  int32_t rewardAmounts[9];  // kinds 1, 0, 2, 5, 7, 6, 4, 13, 3
  int32_t rewardEntries[12];  // 3 x {type, id, count, arg}
  int32_t extraRewardAmounts[4];  // kinds 1, 0, 2, 3
  int32_t extraRewardEntries[12];
  int32_t choiceMode;  // 2: one equipment of the choices
  int32_t choices[10];  // 5 x {id, -}
  int32_t extraChoiceMode;
  int32_t extraChoices[10];
  using Fields = GeRbinFields<
      &tagres_quest::id, &tagres_quest::series, &tagres_quest::name, &tagres_quest::commitNpc, &tagres_quest::category,
      &tagres_quest::questLevel, &tagres_quest::auxText, &tagres_quest::keyC, &tagres_quest::groupTitle,
      &tagres_quest::groupKey, &tagres_quest::difficulty, &tagres_quest::mapId, &tagres_quest::goalText,
      &tagres_quest::textBeforeAccept, &tagres_quest::textBeforeCommit, &tagres_quest::acceptTalk,
      &tagres_quest::commitTalk, &tagres_quest::goingTalk, &tagres_quest::picture, &tagres_quest::scriptName, &tagres_quest::nextQuest, &tagres_quest::gap3, &tagres_quest::acceptKind, &tagres_quest::acceptNpc,
      &tagres_quest::gap2, &tagres_quest::career, &tagres_quest::shareFlag, &tagres_quest::marker, &tagres_quest::gap4,
      &tagres_quest::dailyTimes, &tagres_quest::level, &tagres_quest::maxLevel, &tagres_quest::prerequisites,
      &tagres_quest::acceptConditions, &tagres_quest::runConditions, &tagres_quest::objectives,
      &tagres_quest::traceText, &tagres_quest::extraObjectives, &tagres_quest::rewardAmounts,
      &tagres_quest::rewardEntries, &tagres_quest::extraRewardAmounts, &tagres_quest::extraRewardEntries,
      &tagres_quest::choiceMode, &tagres_quest::choices, &tagres_quest::extraChoiceMode,
      &tagres_quest::extraChoices>;
};

// A quest id section (table 117): key 2 is the daily quests' id range [first, last].
struct tagres_quest_id_section {
  int32_t key;
  int32_t first;
  int32_t last;
  using Fields = GeRbinFields<&tagres_quest_id_section::key, &tagres_quest_id_section::first,
                              &tagres_quest_id_section::last>;
};

// A circle quest (table 29).
struct tagres_circle_quest {
  int32_t id;
  int32_t listKey;
  int32_t level;     // minimum player level
  int32_t maxLevel;  // maximum player level
  GeRbinText name;
  int32_t series;  // the group's type: one group of a type runs at a time
  int32_t flag;  // splits a list key's quests in two
  int32_t career;  // career + 1; 0 any
  int32_t basicRewardGroup;  // key part of table 43
  float growth;              // reward growth per ring
  float rate;                // rate of the projected rewards of the remaining rings
  int32_t ringsPerBigRing;   // 0: no big-ring bonus
  int32_t maxBigRings;       // big rings that pay the bonus
  int32_t dailyAccepts;
  int32_t weekAccepts;
  int32_t monthAccepts;
  int32_t ringsPerCircle;
  int32_t dailyBonus;  // double-experience rings per day
  int32_t bonusEntries[12];  // 3 x {type, id, count, -}
  int32_t npc;        // the NPC that gives the group
  int32_t secondNpc;  // a second NPC listing the group
  using Fields = GeRbinFields<&tagres_circle_quest::id, &tagres_circle_quest::listKey, &tagres_circle_quest::level,
                              &tagres_circle_quest::maxLevel, &tagres_circle_quest::name, &tagres_circle_quest::series,
                              &tagres_circle_quest::flag, &tagres_circle_quest::career,
                              &tagres_circle_quest::basicRewardGroup, &tagres_circle_quest::growth,
                              &tagres_circle_quest::rate, &tagres_circle_quest::ringsPerBigRing,
                              &tagres_circle_quest::maxBigRings, &tagres_circle_quest::dailyAccepts,
                              &tagres_circle_quest::weekAccepts, &tagres_circle_quest::monthAccepts,
                              &tagres_circle_quest::ringsPerCircle, &tagres_circle_quest::dailyBonus,
                              &tagres_circle_quest::bonusEntries, &tagres_circle_quest::npc,
                              &tagres_circle_quest::secondNpc>;
};

// The circle-quest group of a circle quest over a range of periods (table 45).
struct tagres_circle_quest_select {
  int32_t id;
  int32_t firstPeriod;
  int32_t lastPeriod;  // inclusive
  int32_t groupId;     // key of table 44
  GeRbinSkip<124> rest;
  using Fields = GeRbinFields<&tagres_circle_quest_select::id, &tagres_circle_quest_select::firstPeriod,
                              &tagres_circle_quest_select::lastPeriod, &tagres_circle_quest_select::groupId,
                              &tagres_circle_quest_select::rest>;
};

// A team random quest (table 120).
struct tagres_teamrand_quest {
  int32_t id;
  int32_t listKey;
  GeRbinText name;
  int32_t level;     // minimum player level, also the level of the offered group
  int32_t maxLevel;
  int32_t timesPerDay;  // 0: unlimited
  using Fields = GeRbinFields<&tagres_teamrand_quest::id, &tagres_teamrand_quest::listKey,
                              &tagres_teamrand_quest::name, &tagres_teamrand_quest::level,
                              &tagres_teamrand_quest::maxLevel, &tagres_teamrand_quest::timesPerDay>;
};

// A circle-quest group (table 44): the sub-quest of table 30 whose rewards are a stage's.
struct tagres_circle_quest_group {
  int32_t id;
  int32_t questId;
  GeRbinSkip<796> rest;
  using Fields = GeRbinFields<&tagres_circle_quest_group::id, &tagres_circle_quest_group::questId,
                              &tagres_circle_quest_group::rest>;
};

// The basic reward factors of a circle quest group at a level (table 43).
struct tagres_circle_basic_reward {
  int32_t group;
  int32_t level;
  float factors[9];  // by kind: 3, 1, 0, 2, 5, 7, 6, 4, 13
  using Fields = GeRbinFields<&tagres_circle_basic_reward::group, &tagres_circle_basic_reward::level,
                              &tagres_circle_basic_reward::factors>;
};

// Key lists: key -> quest ids in record order, duplicates kept.
using GeQuestIdLists = GeOrderedMap<int32_t, std::vector<int32_t>>;

// The main quest list: the id index of an integer-keyed table (the later record of an id wins)
// and lists of quest ids by accept NPC (accept kind 2 only), commit NPC, key C and level.
class AxQuestTable : public GeIntKeyTable<tagres_quest, 10> {
public:
  static constexpr int32_t kAcceptFromNpc = 2;
  static constexpr int32_t kLevelSpan = 10;

  ~AxQuestTable() override;
  // Always true (false only when the id index cannot be had).
  bool BuildIndex() override;
  // Appends the quests accepted from the NPC, in record order.
  void GetQuestsOfNpc(int32_t npcId, std::vector<int32_t>& out) const;
  // Appends the quests of levels max(1, level - 10) to level, level by level; nothing below 1.
  void GetQuestsNearLevel(int32_t level, std::vector<int32_t>& out) const;
  const GeQuestIdLists& GetQuestsByCommitNpc() const { return m_byCommitNpc; }
  const GeQuestIdLists& GetQuestsByKeyC() const { return m_byKeyC; }

protected:
  void ClearIndex() override;

private:
  GeQuestIdLists m_byAcceptNpc;
  GeQuestIdLists m_byCommitNpc;
  GeQuestIdLists m_byKeyC;
  GeQuestIdLists m_byLevel;
};

// Appends every record of a quest table whose id is above 0, in record order.
template <int Id>
void CollectQuestRecords(const GeDataTable<tagres_quest, Id>& table, std::vector<const tagres_quest*>& out) {
  for (const tagres_quest& row : table)
    if (row.id > 0) out.push_back(&row);
}

class AxCircleQuestTable : public GeDataTable<tagres_circle_quest, 29> {
public:
  ~AxCircleQuestTable() override;
  // The id map (the first record of an id stays), the list-key and level lists. Always true.
  bool BuildIndex() override;
  const tagres_circle_quest* Find(int32_t id) const { return m_records.FindRecord(id); }
  // The display name, or null for an absent id.
  const char* GetName(int32_t id) const;
  // The list key, 0 for an absent id.
  int32_t GetListKey(int32_t id) const;
  // Append the key's quests whose flag is 0 (or not 0), in record order; ids the id map does not
  // know are skipped.
  void GetQuestsWithFlagClear(int32_t listKey, std::vector<int32_t>& out) const;
  void GetQuestsWithFlagSet(int32_t listKey, std::vector<int32_t>& out) const;
  // Appends the quests of levels 1 to level, level by level.
  void GetQuestsUpToLevel(int32_t level, std::vector<int32_t>& out) const;

protected:
  void ClearIndex() override;

private:
  void GetQuestsWithFlag(int32_t listKey, bool set, std::vector<int32_t>& out) const;

  GeOrderedRecordIndex<tagres_circle_quest, int32_t> m_records;
  GeQuestIdLists m_byListKey;
  GeQuestIdLists m_byLevel;
};

class AxCircleQuestSelectTable : public GeDataTable<tagres_circle_quest_select, 45> {
public:
  ~AxCircleQuestSelectTable() override;
  // Lists the records of every circle quest in file order. Always true.
  bool BuildIndex() override;
  // The group of the first record of the circle quest whose range holds the period; 0 when none.
  int32_t SelectGroup(int32_t circleQuestId, int32_t period) const;

protected:
  void ClearIndex() override { m_byQuest.Clear(); }

private:
  GeOrderedMap<int32_t, std::vector<const tagres_circle_quest_select*>> m_byQuest;
};

class AxTeamRandQuestTable : public GeDataTable<tagres_teamrand_quest, 120> {
public:
  ~AxTeamRandQuestTable() override;
  // The id map (the first record of an id stays) and the list-key lists. Always true.
  bool BuildIndex() override;
  const tagres_teamrand_quest* Find(int32_t id) const { return m_records.FindRecord(id); }
  // The display name, or null for an absent id.
  const char* GetName(int32_t id) const;
  // Appends the key's quests in record order.
  void GetQuestsOfKey(int32_t listKey, std::vector<int32_t>& out) const;

protected:
  void ClearIndex() override;

private:
  GeOrderedRecordIndex<tagres_teamrand_quest, int32_t> m_records;
  GeQuestIdLists m_byListKey;
};

class AxCircleBasicRewardTable : public GeDataTable<tagres_circle_basic_reward, 43> {
public:
  ~AxCircleBasicRewardTable() override;
  // The key of a group and level: group * 1000 + level, wrapping as a 32-bit integer.
  static int32_t KeyOf(int32_t group, int32_t level);
  // Every record under its key; the first of a key stays. Always true.
  bool BuildIndex() override;
  // The record of a key, or null.
  const tagres_circle_basic_reward* FindRecord(int32_t key) const { return m_records.FindRecord(key); }

protected:
  void ClearIndex() override { m_records.Clear(); }

private:
  GeOrderedRecordIndex<tagres_circle_basic_reward, int32_t> m_records;
};
