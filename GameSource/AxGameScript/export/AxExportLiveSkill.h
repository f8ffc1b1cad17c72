// The live-skill lists the scripts read: the player's and the family's skills with the levels
// they may reach now (the upgrade tables 194 and 195, the family's own levels), and the named
// list the interface shows. Every query answers an empty, invalid list when the player's data or
// a table it needs is missing.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"

// A list of live skills in insertion order and a valid flag.
class AxAllLiveSkill {
public:
  void Add(const AxSingleLiveSkill& skill) { m_skills.push_back(skill); }
  // A copy of the entry; an empty, invalid record past the end.
  AxSingleLiveSkill GetAt(uint32_t index) const;
  uint32_t GetCount() const { return uint32_t(m_skills.size()); }
  void SetValid() { m_valid = true; }
  bool IsValid() const { return m_valid; }
  bool IsExists(uint32_t skillType) const;
  // Every entry's maximum: for mode 2 (a family skill) with a family, the family's level of the
  // skill; otherwise 1 + the highest level of table 195 at learn position 1. Without table 195
  // nothing changes. A cap other than 0 limits it.
  void CalcActorMaxLevel(int32_t mode, int32_t cap);
  // Every entry's maximum from table 194 at the family's level; nothing without the table or a
  // family. A cap other than 0 limits it.
  void CalcFamilyMaxLevel(int32_t cap);

  const std::vector<AxSingleLiveSkill>& GetSkills() const { return m_skills; }

private:
  std::vector<AxSingleLiveSkill> m_skills;
  bool m_valid = false;
};

// One live skill of the player for display.
class AxRoleLiveSkillInfo {
public:
  AxRoleLiveSkillInfo() = default;
  // Valid; a null name stays empty.
  AxRoleLiveSkillInfo(uint32_t skillTypeId, uint32_t level, uint32_t maxLevel, uint32_t mastery, const char* name);

  const char* get_name() const { return m_name.c_str(); }
  uint32_t get_level() const { return m_level; }
  uint32_t get_max_level() const { return m_maxLevel; }
  uint32_t get_mastery() const { return m_mastery; }
  uint32_t get_skill_type_id() const { return m_skillTypeId; }
  void set_valid() { m_valid = true; }
  bool is_valid() const { return m_valid; }

private:
  bool m_valid = false;
  std::string m_name;
  uint32_t m_level = 0, m_maxLevel = 0, m_mastery = 0, m_skillTypeId = 0;
};

class AxRoleLiveSkillList {
public:
  bool bValid = false;

  int32_t get_size() const { return int32_t(m_entries.size()); }
  // A copy; an empty, invalid entry for an index outside the list.
  AxRoleLiveSkillInfo get_at(int32_t index) const;
  void set_valid() { bValid = true; }
  bool is_valid() const { return bValid; }
  void add(const AxRoleLiveSkillInfo& entry) { m_entries.push_back(entry); }

private:
  std::vector<AxRoleLiveSkillInfo> m_entries;
};

// The family's level of a live skill (its record's skill entries); 0 without the skill or a family.
int32_t FamilyLiveSkillLevel(uint32_t skillId);

// One entry for each skill of table 192 in table order (an unlearned skill as level 0, valid),
// kept when the cap is 0 or its maximum does not exceed the cap; then CalcActorMaxLevel.
AxAllLiveSkill AxQueryActorAllLiveSkill(int32_t mode, int32_t cap);
// One entry for each skill of table 192 with the family's level of it; then CalcFamilyMaxLevel.
AxAllLiveSkill AxQueryFamilyAllLiveSkill(int32_t cap);
// Learned only: the skills the server listed that have a table-192 row, their maximum from table
// 194; else every skill of table 192 with the player's level, maximum and mastery (0 unlearned).
// Needs the player's data and tables 192 and 194.
AxRoleLiveSkillList AxQueryRoleLiveSkill(bool learnedOnly, int32_t cap);
