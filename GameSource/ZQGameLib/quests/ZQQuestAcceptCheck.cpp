// Whether the player may take a quest, a circle group or a team-random group, and why not. The
// server still decides; these answers choose what the NPCs offer and mark.
#include <algorithm>

#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "GameSource/ZQGameLib/quests/ZQQuestInstanceManager.h"
#include "GameSource/ZQGameLib/social/AxSocialSystems.h"
#include "GameSource/ZQGameLib/social/CampSystem.h"
#include "GameSource/ZQGameLib/systems/AxGameplaySystems.h"
#include "GameSource/ZQGameLib/tables/AxBuffData.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"

namespace {

// The values leave this file as plain integers, so renumbering them changes what callers receive.
// kMayTake must stay distinct from the refusals because the condition loop stops at the first
// other value.
enum AcceptCode : int32_t {
  kMayTake = 0,
  kWrongCareer = 1,
  kWrongLevel = 2,
  kDone = 3,
  kHeld = 4,
  kPrerequisite = 5,
  kConflict = 6,
  kUnavailable = 7,
};

// The kind of a reward entry whose second number is a circle group id, as IsCircleLinkOpen reads
// it.
constexpr int32_t kRewardCircleLink = 6;

bool HasPlayer() { return GetMainPlayerId() != 0; }

// The player's level; 0 without the player's data.
int64_t PlayerLevel() {
  // A negative level is raised to 0, which fails a lower bound above 0 but passes an upper one.
  const int32_t level = GetMainPlayerLevelForQuests();
  return level < 0 ? 0 : level;
}

// Days are counted with a shift of 28800 seconds, so they change at midnight UTC+8: 57599 falls in
// day 0 and 57600 in day 1. Widening before the addition keeps late timestamps from wrapping.
uint64_t ServerDayOf(uint32_t seconds) { return (uint64_t(seconds) + 28800u) / 86400u; }

// Kind 8: the family custom value against c by operator b.
bool CompareCustomValue(int64_t value, int32_t op, int32_t c) {
  // Operators 1 to 4 compare only the low 32 bits, read as signed; 5 and 6 test a bit of the full
  // 64-bit value.
  const int32_t low = int32_t(uint32_t(uint64_t(value)));
  switch (op) {
    case 1: return low == c;
    case 2: return low != c;
    case 3: return low > c;
    case 4: return low < c;
    case 5:
    case 6: {
      // Shifting by a negative count or by 64 and more is undefined. Both bit operators answer
      // false there, so 6 is the opposite of 5 only for bits 0 to 63.
      if (c < 0 || c >= 64) return false;
      const bool set = (uint64_t(value) >> c) & 1u;
      // For value 5 (binary 101), operator 5 holds for bits 0 and 2, and operator 6 for bit 1.
      return op == 5 ? set : !set;
    }
    default: return false;
  }
}

bool HasBuff(int32_t buffId) {
  const GeBaseInfoData* base = FindBaseInfoData(GetMainPlayerId());
  // Without the player's data the buff counts as present, so this condition alone does not hold a
  // quest back.
  if (!base) return true;
  // Absence is recognised by the address of the shared empty object, so the result has to be taken
  // by reference; a copy would always look like a real buff.
  return &base->FindBuff(int32_t(buffId)) != &AxBuffData::Empty();
}

bool SlotItemMatches(int32_t key, int32_t level) {
  const GeInfoDataBase* bag = FindContainerData(GetMainPlayerId());
  return bag && bag->TestSlotItemA(key, level);
}

const AxLiveSpellData* LiveSkills() { return FindLiveSpellData(GetMainPlayerId()); }

bool PrestigeInRange(int32_t camp, int32_t low, int32_t high) {
  // A negative bound is skipped, and so is an upper bound below the lower one: with low 100 and
  // high 50 only the 100 is tested.
  if (low >= 0 && RolePrestigeLesser(low, camp)) return false;
  if (high >= 0 && high >= low && RolePrestigeGreater(high, camp)) return false;
  return true;
}

}  // namespace

bool ZQQuestInstanceManager::IsCareerAllowed(int32_t required) const {
  if (!HasPlayer()) return false;
  if (required == 0) return true;
  const GeBaseInfoData* base = FindBaseInfoData(GetMainPlayerId());
  if (!base) return required == 1;
  // Table values are the career number plus one, leaving 0 for "any": career 2 matches a required
  // 3. Without base data only a required 1 passes.
  return int64_t(required) == int64_t(base->GetCareer()) + 1;
}

bool ZQQuestInstanceManager::IsLevelInWindow(int32_t minimum, int32_t maximum) const {
  if (!HasPlayer()) return false;
  const int64_t level = PlayerLevel();
  // A bound of 0 leaves its side open, so 10 and 0 admit level 10 and up.
  return (minimum == 0 || level >= minimum) && (maximum == 0 || level <= maximum);
}

bool ZQQuestInstanceManager::IsLevelNearQuest(int32_t questLevel, int32_t below, int32_t above) const {
  if (!HasPlayer()) return false;
  const int64_t d = PlayerLevel() - questLevel;
  // Both ends are included: quest level 30 with below 5 and above 3 admits levels 25 to 33. The
  // 64-bit cast comes before the minus so that the negation cannot overflow.
  return -int64_t(below) <= d && d <= above;
}

bool ZQQuestInstanceManager::IsQuestNotDone(int32_t questId, int32_t repeatable) const {
  // This comes before the repeatable test, so without m_committed even repeatable quests are
  // refused.
  if (!m_committed) return false;
  return repeatable == 1 || !IsQuestFinished(questId);
}

bool ZQQuestInstanceManager::ArePrerequisitesDone(const int32_t ids[3]) const {
  if (!m_committed) return false;
  // The first 0 ends the list: {101, 0, 103} checks only 101.
  for (int32_t i = 0; i < 3 && ids[i] != 0; ++i)
    if (!IsQuestFinished(ids[i])) return false;
  return true;
}

bool ZQQuestInstanceManager::IsUnderDailyLimit(int32_t questId, int32_t limit) const {
  // A limit of 0 or less means no limit; a limit of 3 passes with counts 0 to 2.
  return limit <= 0 || GetDailyCount(questId) < limit;
}

bool ZQQuestInstanceManager::IsUnderTeamRandLimit(int32_t teamRandId, int32_t limit) const {
  return limit <= 0 || GetTeamRandCount(teamRandId) < limit;
}

bool ZQQuestInstanceManager::IsCircleLinkOpen(int32_t questId) const {
  const AxQuestInstance* quest = GetInstance(questId);
  if (!quest->IsValid()) return false;
  const tagres_quest* record = quest->GetRecord();
  if (!record) return true;
  const uint64_t today = GetQuestServerDay();
  for (int32_t i = 0; i < 3; ++i) {
    // Entries are four numbers wide, so entry 1 starts at element 4.
    const int32_t* entry = record->rewardEntries + 4 * i;
    if (entry[0] != kRewardCircleLink) continue;
    const AxCircleQuestRecord* state = FindCircleRecord(entry[1]);
    // Each linked circle must have been finished on the current server day; one without a record
    // closes the quest. ServerDayOf and GetQuestServerDay must therefore count days alike. A quest
    // with no such entry stays open.
    if (!state || ServerDayOf(state->info.last_fin_ts) != today) return false;
  }
  return true;
}

bool ZQQuestInstanceManager::CanTakeCircle(int32_t groupId) {
  // A circle whose current ring is not 0 may go on even when no accepts are left.
  return GetCircleAcceptsLeft(groupId) > 0 || GetCircleRecord(groupId).currentRing != 0;
}

bool ZQQuestInstanceManager::HasNoGroupQuest(int32_t groupId, int32_t category) const {
  return !FindAcceptedByGroup(groupId, category)->IsValid();
}

// The first failing test decides the code, so their order is part of the result: a quest already
// in the log reports kHeld even if the level no longer fits.
int32_t ZQQuestInstanceManager::GetQuestAcceptCode(int32_t questId, bool relative, int32_t below, int32_t above) const {
  const AxQuestInstance* quest = GetInstance(questId);
  const tagres_quest* record = quest->IsValid() ? quest->GetRecord() : nullptr;
  if (!record) return kUnavailable;
  if (quest->IsInLog()) return kHeld;
  if (!IsCareerAllowed(record->career)) return kWrongCareer;
  // below and above matter only in relative mode, which measures from the instance's level instead
  // of the record's window.
  const bool levelFits = relative ? IsLevelNearQuest(quest->GetLevel(), below, above)
                                  : IsLevelInWindow(record->level, record->maxLevel);
  if (!levelFits) return kWrongLevel;
  if (!IsQuestNotDone(questId, record->marker)) return kDone;
  if (!ArePrerequisitesDone(record->prerequisites)) return kPrerequisite;
  if (!IsCircleLinkOpen(questId)) return kUnavailable;
  // A used-up daily limit gives the same code as a closed circle link, so callers cannot tell them
  // apart.
  if (IsDailyQuest(questId) && !IsUnderDailyLimit(questId, record->dailyTimes)) return kUnavailable;
  return CheckQuestConditions(questId);
}

int32_t ZQQuestInstanceManager::CheckQuestConditions(int32_t questId) const {
  const AxQuestInstance* quest = GetInstance(questId);
  if (!quest->IsValid()) return kUnavailable;
  const tagres_quest* record = quest->GetRecord();
  if (!record) return kMayTake;
  for (int32_t i = 0; i < 3; ++i) {
    // The three conditions must all pass; the first refusal is returned and later ones are not
    // looked at.
    const int32_t code = CheckCondition(record->acceptConditions + 4 * i);
    if (code != kMayTake) return code;
  }
  return kMayTake;
}

int32_t ZQQuestInstanceManager::CheckCondition(const int32_t* condition) const {
  const int32_t kind = condition[0], a = condition[1], b = condition[2], c = condition[3];
  // Kinds 5 and up refuse with kUnavailable through this helper, while kinds 1 to 4 report a clash
  // with other quests as kConflict.
  auto need = [](bool passes) { return passes ? kMayTake : kUnavailable; };
  switch (kind) {
    case 1: return GetInstance(a)->IsInLog() ? kConflict : kMayTake;
    case 2: return IsQuestFinished(a) ? kConflict : kMayTake;
    case 3: return IsQuestFinished(a) || GetInstance(a)->IsInLog() ? kConflict : kMayTake;
    case 4:
      // Looks for an accepted quest of series a. An invalid instance met before a match ends the
      // search with kUnavailable.
      for (int32_t id : m_accepted) {
        const AxQuestInstance* held = GetInstance(id);
        if (!held->IsValid()) return kUnavailable;
        const tagres_quest* r = held->GetRecord();
        if (r && r->series == a) return kConflict;
      }
      return kMayTake;
    case 5: return need(FamilySystem::GetFamilyLevel() >= a);
    case 6: {
      const int32_t duty = FamilySystem::GetMemberDuty();
      // Duty 0 always fails. An a from 1 to 5 is the highest duty number allowed, so 3 admits duty
      // 2 but not 4; other values admit any duty except 0.
      return need(duty != 0 && (a < 1 || a > 5 || duty <= a));
    }
    // The call's result serves as the value to compare, not as a yes or no.
    case 8: return need(CompareCustomValue(FamilySystem::IsFamilyCustomConValid(a), b, c));
    case 10: return need(SlotItemMatches(a, b));
    case 13: return need(HasBuff(a));
    case 14: return need(LiveSkills() && LiveSkills()->GetLiveSkillLevel(a) >= b);
    case 15: return need(LiveSkills() && LiveSkills()->GetBestLevel(a) >= b);
    case 16: return need(GetActivityManager()->IsActivityOpened(a));
    case 17: return need(GetActivityManager()->IsActivityGroupOpened(a));
    case 18: return need(PrestigeInRange(a, b, c));
    // b chooses the wanted side: 0 asks for absence from the list, anything else for presence.
    case 20: return need(FamilySystem::IsInFamilyList(a) == (b != 0));
    // Kinds without a case pass, which includes 0.
    default: return kMayTake;
  }
}

int32_t ZQQuestInstanceManager::GetCircleAcceptCode(int32_t groupId) {
  const AxCircleQuestTable* table = FindStoredTable<AxCircleQuestTable>();
  const tagres_circle_quest* group = table ? table->Find(groupId) : nullptr;
  if (!group) return kUnavailable;
  const int32_t running = FindActiveCircleOfType(groupId);
  // -1 means that no circle of this type is running. Only then is the level tested, so a player
  // who outgrows the window can still continue; a different running group blocks this one.
  if (running == -1) {
    if (!IsLevelInWindow(group->level, group->maxLevel)) return kWrongLevel;
  } else if (running != groupId) {
    return kUnavailable;
  }
  // Category 3 looks for an accepted quest of this circle group; the team-random check passes 4.
  if (!HasNoGroupQuest(groupId, 3)) return kHeld;
  if (!IsCareerAllowed(group->career)) return kWrongCareer;
  return CanTakeCircle(groupId) ? kMayTake : kUnavailable;
}

int32_t ZQQuestInstanceManager::GetTeamRandAcceptCode(int32_t teamRandId) const {
  const AxTeamRandQuestTable* table = FindStoredTable<AxTeamRandQuestTable>();
  const tagres_teamrand_quest* group = table ? table->Find(teamRandId) : nullptr;
  if (!group) return kUnavailable;
  // Being held is tested before level and daily count, so a group in progress reports kHeld even
  // when its last run for the day is used up.
  if (!HasNoGroupQuest(teamRandId, 4)) return kHeld;
  if (!IsLevelInWindow(group->level, group->maxLevel)) return kWrongLevel;
  if (!IsUnderTeamRandLimit(teamRandId, group->timesPerDay)) return kUnavailable;
  return kMayTake;
}
