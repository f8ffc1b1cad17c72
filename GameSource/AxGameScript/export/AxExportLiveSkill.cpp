/*
 * Joins the rows of the craft skill table with the main player's learned skills or the family's
 * record to build the lists the scripts read. Each query looks up all its sources first and hands
 * back the still invalid list when one is missing. The two AxAllLiveSkill queries fill the entries
 * and then set the maxima in a second pass, which overwrites the value each entry came with; the
 * display list works out its maxima while adding. The family is looked up anew on each use, so no
 * pointer to it is kept between calls.
 */
#include "GameSource/AxGameScript/export/AxExportLiveSkill.h"

#include <algorithm>

#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "GameSource/ZQGameLib/tables/AxCraftTables.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/tables/GeFamilyData.h"
#include "engine/util/GeLittleEndian.h"

namespace {

// A family skill request (AXE_ENM_FAMILY_CRAFT_SKILL_REQ).
constexpr int32_t kFamilySkillMode = 2;
// The family record's skill entries: a count byte, then {skill id, level} pairs, at most 8.
constexpr uint32_t kFamilySkillSlots = 8;
constexpr size_t kFamilySkillSize = 8;

const GeFamilyData* PlayerFamily() { return FindFamilyData(GetMainPlayerId()); }

// A cap other than 0 limits the maximum; a negative cap leaves nothing to reach.
uint32_t Capped(int64_t maxLevel, int32_t cap) {
  // With a maximum of 12, a cap of 10 gives 10, a cap of 0 leaves 12, and a cap of -3 counts as 0
  // and gives 0.
  if (cap != 0) maxLevel = std::min<int64_t>(maxLevel, std::max(cap, 0));
  // Clamped before the cast, because -1 would otherwise become 4294967295.
  return uint32_t(std::max<int64_t>(maxLevel, 0));
}

}  // namespace

AxSingleLiveSkill AxAllLiveSkill::GetAt(uint32_t index) const {
  return index < m_skills.size() ? m_skills[index] : AxSingleLiveSkill{};
}

bool AxAllLiveSkill::IsExists(uint32_t skillType) const {
  return std::any_of(m_skills.begin(), m_skills.end(),
                     [skillType](const AxSingleLiveSkill& s) { return s.m_uiSkillType == skillType; });
}

void AxAllLiveSkill::CalcActorMaxLevel(int32_t mode, int32_t cap) {
  const auto* actor = FindStoredTable<CraftSkillActorUpdateCfgTable>();
  // Required in family mode too, although its rows are not read there.
  if (!actor) return;
  const bool family = mode == kFamilySkillMode && PlayerFamily();
  for (AxSingleLiveSkill& s : m_skills) {
    // In family mode a skill absent from the family's record gets level 0, and so a maximum of 0.
    const int64_t top = family ? FamilyLiveSkillLevel(s.m_uiSkillType) : actor->CalcActorMaxLevel(int32_t(s.m_uiSkillType), 1);
    s.m_uiSkillMaxLevel = Capped(top, cap);
  }
}

void AxAllLiveSkill::CalcFamilyMaxLevel(int32_t cap) {
  const auto* steps = FindStoredTable<CraftSkillFamilyUpdateCfgTable>();
  const GeFamilyData* family = PlayerFamily();
  if (!steps || !family) return;
  const int32_t familyLevel = GetLeI32(family->GetBlock(), family_block::kLevel);
  for (AxSingleLiveSkill& s : m_skills)
    s.m_uiSkillMaxLevel = Capped(steps->CalcFamilyMaxLevel(int32_t(s.m_uiSkillType), familyLevel), cap);
}

AxRoleLiveSkillInfo::AxRoleLiveSkillInfo(uint32_t skillTypeId, uint32_t level, uint32_t maxLevel, uint32_t mastery,
                                         const char* name)
    : m_valid(true), m_name(name ? name : ""), m_level(level), m_maxLevel(maxLevel), m_mastery(mastery),
      m_skillTypeId(skillTypeId) {}

AxRoleLiveSkillInfo AxRoleLiveSkillList::get_at(int32_t index) const {
  return index >= 0 && size_t(index) < m_entries.size() ? m_entries[size_t(index)] : AxRoleLiveSkillInfo{};
}

int32_t FamilyLiveSkillLevel(uint32_t skillId) {
  const GeFamilyData* family = PlayerFamily();
  if (!family) return 0;
  const uint8_t* block = family->GetBlock();
  // The count byte comes from the record and can hold up to 255, so it is limited to the 8 entries
  // that have room.
  const uint32_t count = std::min<uint32_t>(block[family_block::kCraftSkills], kFamilySkillSlots);
  for (uint32_t i = 0; i < count; ++i) {
    // Entries follow the count byte without padding: entry 2 starts 1 + 2 * 8 = 17 bytes after it,
    // with the id there and the level 4 bytes further on.
    const size_t at = family_block::kCraftSkills + 1 + i * kFamilySkillSize;
    if (GetLeU32(block, at) == skillId) return GetLeI32(block, at + 4);
  }
  return 0;
}

AxAllLiveSkill AxQueryActorAllLiveSkill(int32_t mode, int32_t cap) {
  AxAllLiveSkill list;
  const AxLiveSpellData* data = FindLiveSpellData(GetMainPlayerId());
  const auto* skills = FindStoredTable<CraftSkillTable>();
  if (!data || !skills) return list;
  for (const tagCRAFT_SKILL_RES& row : *skills) {
    AxSingleLiveSkill s = data->GetLiveSkill(uint32_t(row.skillId));
    if (!s.bValid) s = AxSingleLiveSkill{uint32_t(row.skillId), 0, 0, 0, true};
    // This tests the maximum held in the player's data, since the new one is set only below. With
    // a cap of 5, a skill holding 7 is dropped, while one holding 4 stays and then gets its
    // recalculated maximum, limited to 5.
    if (cap == 0 || int64_t(s.m_uiSkillMaxLevel) <= cap) list.Add(s);
  }
  list.SetValid();
  list.CalcActorMaxLevel(mode, cap);
  return list;
}

AxAllLiveSkill AxQueryFamilyAllLiveSkill(int32_t cap) {
  AxAllLiveSkill list;
  const auto* skills = FindStoredTable<CraftSkillTable>();
  if (!PlayerFamily() || !skills) return list;
  for (const tagCRAFT_SKILL_RES& row : *skills) {
    const uint32_t id = uint32_t(row.skillId);
    // Keeps each skill id once, from its first row, should the table repeat it.
    if (list.IsExists(id)) continue;
    list.Add(AxSingleLiveSkill{id, uint32_t(FamilyLiveSkillLevel(id)), 0, 0, true});
  }
  list.SetValid();
  list.CalcFamilyMaxLevel(cap);
  return list;
}

AxRoleLiveSkillList AxQueryRoleLiveSkill(bool learnedOnly, int32_t cap) {
  AxRoleLiveSkillList list;
  const AxLiveSpellData* data = FindLiveSpellData(GetMainPlayerId());
  const auto* skills = FindStoredTable<CraftSkillTable>();
  const auto* steps = FindStoredTable<CraftSkillFamilyUpdateCfgTable>();
  if (!data || !skills || !steps) return list;
  if (learnedOnly) {
    // The entries keep the order of the player's record here, not the order of the table.
    for (const AxLiveSpellData::Entry& e : AxLiveSpellData::ReadEntries(data->GetRecord(), AxLiveSpellData::kRecordSize)) {
      const tagCRAFT_SKILL_RES* row = skills->FindSkill(e.type);
      if (!row) continue;
      list.add(AxRoleLiveSkillInfo(uint32_t(row->skillId), uint32_t(e.level),
                                   Capped(steps->GetSkillMaxLevel(row->skillId), cap), uint32_t(e.exp), row->name.Get()));
    }
  } else {
    for (const tagCRAFT_SKILL_RES& row : *skills) {
      const AxSingleLiveSkill s = data->GetLiveSkill(uint32_t(row.skillId));
      const bool learned = s.bValid;
      list.add(AxRoleLiveSkillInfo(uint32_t(row.skillId), learned ? s.m_uiSkillLevel : 0,
                                   learned ? Capped(s.m_uiSkillMaxLevel, cap) : 0, learned ? s.m_uiSkillExp : 0,
                                   row.name.Get()));
    }
  }
  // Valid means the sources were found, not that there are entries: a player without learned
  // skills gets a valid, empty list.
  list.set_valid();
  return list;
}
