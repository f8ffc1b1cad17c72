/*
 * Combines the live state of a quest, which setters write into the instance, with the table record
 * that the virtual GetRecord looks up. Getters fall back to fixed values when the record is
 * missing. Reward groups are built from the record's amounts, choices and entries, with
 * RewardAmount and AddReward as the points where a kind of quest changes the numbers. Reaching a
 * finished status can ask the active manager to hand the quest in. Daily-experience quests also
 * keep a day and a level per group in that manager, and their reward depends on that level.
 */
#include "GameSource/ZQGameLib/quests/AxQuestInstance.h"

#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "GameSource/ZQGameLib/quests/ZQQuestInstanceManager.h"
#include "GameSource/ZQGameLib/tables/GeBaseInfoData.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "engine/modules/GeStringTableText.h"
#include "engine/util/GeSecondsCounter.h"

namespace {

constexpr int32_t kMaxRequirements = 64;  // far above the ten entries of a record
constexpr int32_t kTimeLimitKind = 13;

// Record +392: the amounts of kinds 1, 0, 2, 5, 7, 6, 4, 13, 3; listed in the order 3, 13, 1, 0, 2, 5, 7, 6, 4.
constexpr int32_t kAmountKinds[9] = {1, 0, 2, 5, 7, 6, 4, 13, 3};
// Each number is a slot of the record's amounts and of kAmountKinds alike: the first, 8, picks
// kind 3 (experience) and amount slot 8. A change to one table must keep the slots of both
// matched.
constexpr int32_t kAmountOrder[9] = {8, 7, 0, 1, 2, 3, 4, 5, 6};
// Record +476: kinds 1, 0, 2, 3; listed 3, 1, 0, 2.
constexpr int32_t kExtraAmountKinds[4] = {1, 0, 2, 3};
constexpr int32_t kExtraAmountOrder[4] = {3, 0, 1, 2};

// An entry is four numbers: kind, id, count, argument. Its kinds are numbered apart from
// QuestRewardType, so entry kind 2 becomes QUEST_RWD_ITEM (11). An unlisted kind or an id of 0
// returns false, and the line must not be used then.
bool EntryLine(const int32_t* entry, QuestReward& line) {
  const int32_t id = entry[1], count = entry[2], arg = entry[3];
  switch (entry[0]) {
    case 2: line = {QUEST_RWD_ITEM, id, count, 0}; break;
    case 3: line = {QUEST_RWD_EQUIP, id, 0, 0}; break;
    case 5: line = {QUEST_RWD_PRESTIGE, id, count, 0}; break;
    case 10: line = {QUEST_RWD_HORSE_EXP, id, 0, 0}; break;
    case 11: line = {QUEST_RWD_FAMILY_MONSTER_EXP, id, 0, 0}; break;
    case 13: line = {QUEST_RWD_CRAFT_SKILL_LEVEL, id, count, arg}; break;
    default: return false;
  }
  return line.Arg1 != 0;
}

// Choices lie in pairs with the equipment id first, so the ids are at 0, 2, 4, 6 and 8. An id of 0
// is skipped and the later ones are still listed.
void AddChoiceLines(QuestRewardGroup& group, int32_t mode, const int32_t* choices) {
  if (mode != 2) return;
  for (int32_t i = 0; i < 5; ++i)
    if (choices[2 * i] != 0) group.rewards.push_back({QUEST_RWD_EQUIP, choices[2 * i], 0, 0});
}

}  // namespace

int32_t GetMainPlayerLevelForQuests() {
  const GeBaseInfoData* base = FindBaseInfoData(GetMainPlayerId());
  return base ? int32_t(base->GetLevel()) : -1;
}

// The shift of 28800 seconds (8 hours) moves the change of day: a counter of 57599 gives day 0,
// 57600 gives day 1.
uint32_t GetQuestServerDay() { return (GetSecondsCounter() + 28800u) / 86400u; }

AxQuestInstance::~AxQuestInstance() {
  // The instance owns its objectives. The list never shrinks before this point, so a pointer from
  // Requirement stays valid as long as the instance.
  for (QuestRequirement* r : m_requirements) delete r;
}

const char* AxQuestInstance::GetName() const {
  const tagres_quest* record = GetRecord();
  return record ? record->name.Get() : "未知任务";
}

int32_t AxQuestInstance::GetLevel() const {
  const tagres_quest* record = GetRecord();
  if (!record) return 0;
  if (record->questLevel != 0) return record->questLevel;
  const int32_t level = GetMainPlayerLevelForQuests();
  // A missing player is reported as -1, which must not show up as a level.
  return level < 0 ? 0 : level;
}

std::string AxQuestInstance::GetGroupTitle() const {
  const tagres_quest* record = GetRecord();
  return record ? std::string(record->groupTitle.Get()) : std::string();
}

const char* AxQuestInstance::GetAuxText() const {
  const tagres_quest* record = GetRecord();
  return record ? record->auxText.Get() : nullptr;
}

std::string AxQuestInstance::GetCancelWarning() const {
  return GetStringTableText("E_QUEST_CANCEL_WARNING_DEFAULT");
}

// Both groups are appended even when they hold no rewards, so the normal one is always followed by
// the extra one.
void AxQuestInstance::GetRewardGroups(std::vector<QuestRewardGroup>& out) const {
  out.push_back(BuildRewardGroup());
  out.push_back(BuildExtraRewardGroup());
}

// The amount lines of both groups pass through here, so an override can rescale them. Choice and
// entry lines are pushed directly and bypass it.
void AxQuestInstance::AddReward(QuestRewardGroup& group, int32_t kind, int32_t amount) const {
  if (amount != 0) group.rewards.push_back({kind, amount, 0, 0});
}

int32_t AxQuestInstance::GetRecordKind() const {
  const tagres_quest* record = GetRecord();
  return record ? record->category : 0;
}

bool AxQuestInstance::IsInLog() const {
  return m_status == QUEST_STATUS_OPEN || m_status == QUEST_STATUS_DONE || m_status == QUEST_STATUS_FAILED ||
         m_status == QUEST_STATUS_ALL_DONE;
}

void AxQuestInstance::SetStatus(int32_t value) {
  // An update that changes nothing stops here, so it sends no second hand-in request.
  if (value == m_status) return;
  // Stored before the request goes out, so code reached from the manager already reads the new
  // status.
  m_status = value;
  if (value != QUEST_STATUS_DONE && value != QUEST_STATUS_ALL_DONE) return;
  const tagres_quest* record = GetRecord();
  ZQQuestInstanceManager* manager = GetActiveQuestInstanceManager();
  if (record && record->commitNpc == 0 && manager) manager->RequestCommit(m_questId, 0);
}

// Setting index 2 on an empty list also creates entries 0 and 1. Until they are set themselves
// they need 0 of 0 and count as reached normal objectives.
void AxQuestInstance::SetRequirement(int32_t index, int32_t current, int32_t required, int32_t type, int32_t target,
                                     const std::string& text, bool extra, bool hidden) {
  if (index < 0 || index >= kMaxRequirements) return;
  while (int32_t(m_requirements.size()) <= index) m_requirements.push_back(new QuestRequirement());
  QuestRequirement& r = *m_requirements[size_t(index)];
  r.current = current;
  r.required = required;
  r.type = type;
  r.target = target;
  r.text = text;
  r.extra = extra;
  r.counterHidden = hidden;
}

const QuestRequirement* AxQuestInstance::Requirement(int32_t index) const {
  return index >= 0 && index < int32_t(m_requirements.size()) ? m_requirements[size_t(index)] : nullptr;
}

// Works on existing objectives only, so SetRequirement has to come first. With 10 required, a
// value of 12 is stored as 10.
void AxQuestInstance::SetRequirementCount(int32_t index, int32_t value) {
  if (index < 0 || index >= int32_t(m_requirements.size())) return;
  QuestRequirement& r = *m_requirements[size_t(index)];
  r.current = value < r.required ? value : r.required;
}

int32_t AxQuestInstance::GetRequirementCount(int32_t index) const {
  const QuestRequirement* r = Requirement(index);
  return r ? r->current : 0;
}
int32_t AxQuestInstance::GetRequirementTotal(int32_t index) const {
  const QuestRequirement* r = Requirement(index);
  return r ? r->required : 0;
}
std::string AxQuestInstance::GetRequirementText(int32_t index) const {
  const QuestRequirement* r = Requirement(index);
  return r ? r->text : std::string();
}
bool AxQuestInstance::IsRequirementCounterHidden(int32_t index) const {
  const QuestRequirement* r = Requirement(index);
  return r && r->counterHidden;
}
bool AxQuestInstance::IsRequirementExtra(int32_t index) const {
  const QuestRequirement* r = Requirement(index);
  return r && r->extra;
}
int32_t AxQuestInstance::GetRequirementType(int32_t index) const {
  const QuestRequirement* r = Requirement(index);
  return r ? r->type : 0;
}
int32_t AxQuestInstance::GetRequirementTarget(int32_t index) const {
  const QuestRequirement* r = Requirement(index);
  return r ? r->target : 0;
}

int32_t AxQuestInstance::GetNormalRequirementCount() const {
  int32_t n = 0;
  for (const QuestRequirement* r : m_requirements) n += r->extra ? 0 : 1;
  return n;
}

int32_t AxQuestInstance::GetExtraRequirementCount() const {
  // Derived from the normal count, so the two always add up to the size of the list.
  return int32_t(m_requirements.size()) - GetNormalRequirementCount();
}

// With normal objectives at 3/3 and an extra at 1/2 this returns true and leaves extrasDone false.
// The two results are independent: extras may be done while a normal objective is open. An empty
// list counts as complete, a failed quest never does. The status itself is not changed here.
bool AxQuestInstance::CheckCompletion(bool& extrasDone) const {
  extrasDone = false;
  if (m_status == QUEST_STATUS_FAILED) return false;
  bool normalDone = true, anyExtra = false, allExtras = true;
  for (const QuestRequirement* r : m_requirements) {
    const bool reached = r->current >= r->required;
    if (r->extra) {
      anyExtra = true;
      allExtras = allExtras && reached;
    } else {
      normalDone = normalDone && reached;
    }
  }
  extrasDone = anyExtra && allExtras;
  return normalDone;
}

namespace {

// 1-based position of the first choice the player may wear, walking until the first 0; 0 for none.
int32_t FirstWearableChoice(int32_t mode, const int32_t* choices) {
  if (mode != 2) return 0;
  for (int32_t i = 0; i < 5 && choices[2 * i] != 0; ++i) {
    // The flag starts as false for every choice, and both it and the call's result must be true
    // for the choice to count.
    bool wearable = false;
    if (AxContainerSetEquipByIdImpl(choices[2 * i], wearable) && wearable) return i + 1;
  }
  return 0;
}

}  // namespace

int32_t AxQuestInstance::GetRecommendedChoice() const {
  const tagres_quest* record = GetRecord();
  if (!record) return 0;
  // A position is at most 5, so it fits the low byte: second normal choice and first extra choice
  // give 2 + 256 = 258.
  return FirstWearableChoice(record->choiceMode, record->choices) +
         256 * FirstWearableChoice(record->extraChoiceMode, record->extraChoices);
}

// Reads three entries of four numbers each, starting at 0, 4 and 8. An empty entry does not end
// the walk.
void AxQuestInstance::AddEntryLines(QuestRewardGroup& group, const int32_t* entries) {
  for (int32_t i = 0; i < 3; ++i) {
    const int32_t* entry = entries + 4 * i;
    QuestReward line;
    if (entry[0] != 0 && EntryLine(entry, line)) group.rewards.push_back(line);
  }
}

// Fills two parallel arrays: amounts[i] belongs to kinds[i], since both are read through the same
// slot.
void AxQuestInstance::GetRewardAmounts(const tagres_quest& record, int32_t kinds[9], int32_t amounts[9]) {
  for (int32_t i = 0; i < 9; ++i) {
    kinds[i] = kAmountKinds[kAmountOrder[i]];
    amounts[i] = record.rewardAmounts[kAmountOrder[i]];
  }
}

void AxQuestInstance::AddChoiceAndEntryLines(QuestRewardGroup& group, const tagres_quest& record) {
  AddChoiceLines(group, record.choiceMode, record.choices);
  AddEntryLines(group, record.rewardEntries);
}

QuestRewardGroup AxQuestInstance::BuildRewardGroup() const {
  QuestRewardGroup group;
  group.name = "任务奖励";
  const tagres_quest* record = GetRecord();
  // Without a record the caller still gets the titled group, with no rewards in it.
  if (!record) return group;
  int32_t kinds[9], amounts[9];
  GetRewardAmounts(*record, kinds, amounts);
  // The amount is adjusted first and tested for 0 afterwards in AddReward, so a reward that scales
  // down to 0 gets no line.
  for (int32_t i = 0; i < 9; ++i) AddReward(group, kinds[i], RewardAmount(*record, kinds[i], amounts[i]));
  AddChoiceAndEntryLines(group, *record);
  return group;
}

QuestRewardGroup AxQuestInstance::BuildExtraRewardGroup() const {
  QuestRewardGroup group;
  group.name = "额外奖励";
  const tagres_quest* record = GetRecord();
  if (!record) return group;
  bool any = false;
  // Extra rewards are shown only if the record has an extra objective with a type other than 0;
  // otherwise the group stays empty even when amounts are filled in.
  for (const tagres_quest_objective& o : record->extraObjectives) any = any || o.type != 0;
  if (!any) return group;
  // These amounts skip RewardAmount, so the daily-experience factor does not touch them.
  for (int32_t at : kExtraAmountOrder) AddReward(group, kExtraAmountKinds[at], record->extraRewardAmounts[at]);
  AddChoiceLines(group, record->extraChoiceMode, record->extraChoices);
  AddEntryLines(group, record->extraRewardEntries);
  return group;
}

int32_t AxQuestInstance::GetTimeLimit() const {
  const tagres_quest* record = GetRecord();
  if (!record) return -1;
  // Three conditions of four numbers each: the kind comes first and its value right after, so the
  // second condition has its kind at 4 and its value at 5.
  for (int32_t i = 0; i < 3; ++i)
    if (record->runConditions[4 * i] == kTimeLimitKind) return record->runConditions[4 * i + 1];
  return -1;
}

bool AxQuestInstance::IsDailySectionQuest() const {
  const AxQuestIdSectionTable* sections = FindStoredTable<AxQuestIdSectionTable>();
  const tagres_quest_id_section* row = sections ? sections->FindRow(2) : nullptr;
  // Both ends belong to the section. A missing table or row makes every quest count as not daily.
  return row && m_questId >= row->first && m_questId <= row->last;
}

const tagres_quest* AxNormalQuestInstance::GetRecord() const {
  // The table is looked up on each call and nothing is kept, so a table not yet stored gives null
  // and the callers' fallbacks apply.
  const AxQuestTable* table = FindStoredTable<AxQuestTable>();
  return table ? table->FindRow(GetQuestId()) : nullptr;
}

const tagres_quest* AxDailyExpQuestInstance::GetRecord() const {
  const AxDailyExpSubQuestTable* table = FindStoredTable<AxDailyExpSubQuestTable>();
  return table ? table->Find(GetQuestId()) : nullptr;
}

int32_t AxDailyExpQuestInstance::GetLevelBasis() const {
  // Once taken, the level stored at acceptance counts, so levelling up during the quest does not
  // change its reward.
  if (GetStatus() != QUEST_STATUS_NOT_TAKEN) {
    const ZQQuestInstanceManager* manager = GetActiveQuestInstanceManager();
    return manager ? manager->GetDailyExp().GetLevel(GetGroupId()) : 0;
  }
  return GetMainPlayerLevelForQuests();
}

// Only experience is scaled, and the result is cut, not rounded: 333 with a factor of 1.5 gives
// 499.
int32_t AxDailyExpQuestInstance::RewardAmount(const tagres_quest&, int32_t kind, int32_t amount) const {
  if (kind != QUEST_RWD_EXP) return amount;
  const AxDailyExpRewardFixTable* factors = FindStoredTable<AxDailyExpRewardFixTable>();
  const int32_t basis = GetLevelBasis();
  // Without a usable level, such as the 0 left by ForgetLevel or the -1 of a missing player, the
  // record's amount is returned unscaled.
  if (!factors || basis <= 0) return amount;
  return int32_t(float(amount) * factors->GetFactor(basis));
}

void AxDailyExpQuestInstance::UpdateTeamAccept() {
  ZQQuestInstanceManager* manager = GetActiveQuestInstanceManager();
  const int32_t level = GetMainPlayerLevelForQuests();
  // Returns before either value is written, so day and level are always stored as a pair.
  if (!manager || level < 0) return;
  // The day is kept in 16 bits, enough up to day 65535.
  manager->GetDailyExp().SetDay(GetGroupId(), uint16_t(GetQuestServerDay()));
  manager->GetDailyExp().SetLevel(GetGroupId(), uint16_t(level));
}

// Clears both values for the whole group, not just for this quest id; without an active manager
// nothing happens.
void AxDailyExpQuestInstance::ForgetLevel() {
  if (ZQQuestInstanceManager* manager = GetActiveQuestInstanceManager()) {
    manager->GetDailyExp().SetDay(GetGroupId(), 0);
    manager->GetDailyExp().SetLevel(GetGroupId(), 0);
  }
}
