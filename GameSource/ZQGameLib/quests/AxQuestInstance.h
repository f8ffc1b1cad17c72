// One quest of the local player: its status, the live counts of its objectives, when it was
// taken, and what its table record says (name, level, rewards, time limit).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/common/GameMemObj.h"

struct tagres_quest;

enum QuestStatus : int32_t {
  QUEST_STATUS_OPEN = 1,       // taken, objectives open
  QUEST_STATUS_DONE = 2,       // normal objectives reached
  QUEST_STATUS_FAILED = 3,
  QUEST_STATUS_NOT_TAKEN = 4,
  QUEST_STATUS_COMMITTED = 5,  // handed in
  QUEST_STATUS_ALL_DONE = 6,   // normal and extra objectives reached
};

enum QuestRewardType : int32_t {
  QUEST_RWD_INVALID = -1,
  QUEST_RWD_SILVER = 0,
  QUEST_RWD_SILVER_PAPER = 1,
  QUEST_RWD_GOLD_PAPER = 2,
  QUEST_RWD_EXP = 3,
  QUEST_RWD_FAMILY_CON = 4,
  QUEST_RWD_FAMILY_MONEY = 5,
  QUEST_RWD_FAMILY_EXP = 6,
  QUEST_RWD_FAMILY_MINERAL = 7,
  QUEST_RWD_HORSE_EXP = 8,
  QUEST_RWD_FAMILY_MONSTER_EXP = 9,
  QUEST_RWD_EQUIP = 10,
  QUEST_RWD_ITEM = 11,
  QUEST_RWD_PRESTIGE = 12,
  QUEST_RWD_SHIKIGAMI_SPIRIT = 13,
  QUEST_RWD_CRAFT_SKILL_LEVEL = 14,
};

struct QuestReward {
  int32_t Type = QUEST_RWD_INVALID;
  int32_t Arg1 = 0;
  int32_t Arg2 = 0;
  int32_t Arg3 = 0;
};

// A titled list of reward lines; the shot is a ring number.
struct QuestRewardGroup {
  std::string name;
  int32_t shot = 0;
  std::vector<QuestReward> rewards;
  int32_t GetShot() const { return shot; }
  bool IsEmpty() const { return rewards.empty(); }
  void SetShot(int32_t value) { shot = value; }
  // A reward with a first value of 0 is no reward: nothing is added.
  void Add(int32_t type, int32_t arg1, int32_t arg2 = 0, int32_t arg3 = 0) {
    if (arg1 != 0) rewards.push_back(QuestReward{type, arg1, arg2, arg3});
  }
  void Add(const QuestReward& reward) {
    if (reward.Arg1 != 0) rewards.push_back(reward);
  }
};

// One objective: the server's count, never above the required count.
struct QuestRequirement {
  int32_t current = 0;
  int32_t required = 0;
  std::string text;
  bool counterHidden = false;
  bool extra = false;
  int32_t type = 0;
  int32_t target = 0;
};

class AxQuestInstance : public GameMemObj {
public:
  explicit AxQuestInstance(int32_t questId) : m_questId(questId) {}
  ~AxQuestInstance() override;

  virtual const tagres_quest* GetRecord() const { return nullptr; }
  // A view of this instance with one reference for the caller.
  virtual NiRefObject* CreateView();
  virtual bool IsValid() const { return true; }
  // The record's name; "未知任务" without a record.
  virtual const char* GetName() const;
  virtual const char* GetDisplayName() const { return GetName(); }
  // The record's level, the player's level for 0; 0 without record or player data.
  virtual int32_t GetLevel() const;
  virtual const char* GetAuxText() const;
  virtual std::string GetCancelWarning() const;
  // Appends the reward group and the extra reward group.
  virtual void GetRewardGroups(std::vector<QuestRewardGroup>& out) const;
  // Appends {kind, amount, 0, 0} unless the amount is 0.
  virtual void AddReward(QuestRewardGroup& group, int32_t kind, int32_t amount) const;

  int32_t GetQuestId() const { return m_questId; }
  int32_t GetGroupId() const { return m_groupId; }
  void SetGroupId(int32_t id) { m_groupId = id; }
  bool GetAutoTrace() const { return m_autoTrace; }
  void SetAutoTrace(bool on) { m_autoTrace = on; }
  int32_t GetStatus() const { return m_status; }
  uint32_t GetAcceptTime() const { return m_acceptTime; }
  void SetAcceptTime(uint32_t seconds) { m_acceptTime = seconds; }
  int32_t GetSecondTime() const { return m_secondTime; }
  void SetSecondTime(int32_t value) { m_secondTime = value; }

  // The record's group title (+32); "" without a record.
  std::string GetGroupTitle() const;
  // Record +16; 0 without a record.
  int32_t GetRecordKind() const;
  // Status 1, 2, 3 or 6.
  bool IsInLog() const;
  // Stores a new status; reaching 2 or 6 with a hand-in NPC of 0 asks to hand the quest in.
  void SetStatus(int32_t value);
  // Grows the objectives to index + 1 and overwrites that one; negative or huge indices are refused.
  void SetRequirement(int32_t index, int32_t current, int32_t required, int32_t type, int32_t target,
                      const std::string& text, bool extra, bool hidden);
  // Stores min(value, required); an index out of range is ignored.
  void SetRequirementCount(int32_t index, int32_t value);
  int32_t GetRequirementCount(int32_t index) const;
  int32_t GetRequirementTotal(int32_t index) const;
  std::string GetRequirementText(int32_t index) const;
  bool IsRequirementCounterHidden(int32_t index) const;
  bool IsRequirementExtra(int32_t index) const;
  int32_t GetRequirementType(int32_t index) const;
  int32_t GetRequirementTarget(int32_t index) const;
  int32_t GetRequirementSize() const { return int32_t(m_requirements.size()); }
  int32_t GetNormalRequirementCount() const;
  int32_t GetExtraRequirementCount() const;
  // Whether every normal objective is reached; extrasDone when at least one extra exists and all are.
  bool CheckCompletion(bool& extrasDone) const;
  // Low byte: 1-based position of the recommended choice, plus 256 x that of the extra choice.
  int32_t GetRecommendedChoice() const;
  QuestRewardGroup BuildRewardGroup() const;
  QuestRewardGroup BuildExtraRewardGroup() const;
  // The value of the first run condition of kind 13; -1 without one.
  int32_t GetTimeLimit() const;
  // Whether the id lies in the daily section of table 117.
  bool IsDailySectionQuest() const;

protected:
  // The amount of a reward kind as the reward group shows it.
  virtual int32_t RewardAmount(const tagres_quest& record, int32_t kind, int32_t amount) const { return amount; }
  // The record's nine amounts in display order (kinds 3, 13, 1, 0, 2, 5, 7, 6, 4).
  static void GetRewardAmounts(const tagres_quest& record, int32_t kinds[9], int32_t amounts[9]);
  // The choice lines (mode 2) and the lines of the three reward entries.
  static void AddChoiceAndEntryLines(QuestRewardGroup& group, const tagres_quest& record);

private:
  static void AddEntryLines(QuestRewardGroup& group, const int32_t* entries);
  const QuestRequirement* Requirement(int32_t index) const;

  int32_t m_questId;
  int32_t m_groupId = 0;
  bool m_autoTrace = false;
  int32_t m_status = QUEST_STATUS_NOT_TAKEN;
  uint32_t m_acceptTime = 0;
  int32_t m_secondTime = 0;
  std::vector<QuestRequirement*> m_requirements;
};

class AxNormalQuestInstance : public AxQuestInstance {
public:
  using AxQuestInstance::AxQuestInstance;
  const tagres_quest* GetRecord() const override;
};

// The placeholder of every unknown quest id.
class AxInValidQuestInstance : public AxQuestInstance {
public:
  AxInValidQuestInstance() : AxQuestInstance(-1) {}
  bool IsValid() const override { return false; }
};

struct tagres_circle_quest;
struct tagres_circle_basic_reward;
struct tagres_teamrand_quest;
struct AxCircleQuestRecord;

// A member quest of a circle (table 30); its group id is the circle group (table 29). Rewards
// scale with the ring.
class AxCircleQuestInstance : public AxQuestInstance {
public:
  using AxQuestInstance::AxQuestInstance;
  const tagres_quest* GetRecord() const override;
  NiRefObject* CreateView() override;
  // The group's name, "未知环" without its record.
  const char* GetName() const override;
  // The name and "(ring/rings per circle)" when the circle state exists.
  const char* GetDisplayName() const override;
  std::string GetCancelWarning() const override;
  // The ring group, the stage group, the extra group and the big-ring group.
  void GetRewardGroups(std::vector<QuestRewardGroup>& out) const override;
  // {kind, the amount scaled to the current ring, 0, 0} unless 0; nothing without circle state.
  void AddReward(QuestRewardGroup& group, int32_t kind, int32_t amount) const override;
  // {kind, the amount scaled to the next period, 0, 0} unless 0.
  virtual void AddNextPeriodReward(QuestRewardGroup& group, int32_t kind, int32_t amount) const;

  const tagres_circle_quest* GetGroupRecord() const;
  // Null outside the world.
  AxCircleQuestRecord* GetCircleInfo() const;
  // Table 43 by basic reward group x 1000 + the player's level.
  const tagres_circle_basic_reward* GetBasicReward() const;
  // trunc(float(((ring - 1) x growth + 1) x base x factor(kind)) + 0.5); 0 without the records.
  int32_t GetRingReward(int32_t kind, int32_t base, int32_t ring) const;
  // The accumulated reward and the rate's share of this ring and the projected ones.
  int32_t GetTotalReward(int32_t kind, int32_t base) const;
  // The stage the script named when the stage group was last built; 0 before.
  int32_t GetNextPeriod() const { return m_nextPeriod; }

private:
  QuestRewardGroup BuildStageGroup() const;
  QuestRewardGroup BuildBigRingGroup() const;

  mutable int32_t m_nextPeriod = 0;
  mutable std::string m_displayName;
};

// A circle group offered at an NPC before it is taken.
class AxPreCircleQuestInstance : public AxCircleQuestInstance {
public:
  using AxCircleQuestInstance::AxCircleQuestInstance;
  NiRefObject* CreateView() override;
  // The player's level when the group record exists, else 1.
  int32_t GetLevel() const override;
};

// A member quest of a team-random group (table 121); its group id is the table 120 key.
class AxTeamRandomQuestInstance : public AxQuestInstance {
public:
  using AxQuestInstance::AxQuestInstance;
  const tagres_quest* GetRecord() const override;
  NiRefObject* CreateView() override;
  // The group's name, "未知组队随机任务" without its record.
  const char* GetName() const override;
  // The group's minimum level, 1 without its record.
  int32_t GetLevel() const override;
  const tagres_teamrand_quest* GetGroupRecord() const;
};

// A team-random group offered at an NPC before it is taken.
class AxPreTeamRandQuestInstance : public AxTeamRandomQuestInstance {
public:
  using AxTeamRandomQuestInstance::AxTeamRandomQuestInstance;
  NiRefObject* CreateView() override;
};

class GuiLVDataPage;
class ITVNode_DataQuestDesc;

// What the NPC dialogue and the quest lists show of one quest: every image, status and style is
// the string table's text of a key. Holds a counted reference to its instance.
class AxQuestInstanceView : public GameMemObj {
public:
  explicit AxQuestInstanceView(AxQuestInstance* instance) : m_instance(instance) {}
  AxQuestInstance* GetInstance() const { return m_instance; }

  virtual std::string GetImage() const;
  virtual std::string GetStatusText() const;
  // By the player's level minus the quest's: gray, green, normal, pink, red.
  virtual std::string GetStyle() const;
  // The row kind while the quest is not in progress.
  virtual int32_t GetSortKind() const { return 1; }
  // 2 in progress, 3 finished, else the sort kind; 0 without an instance.
  virtual int32_t GetStatusCode() const;
  // The id the row refers to.
  virtual int32_t GetQuestId() const { return m_instance ? m_instance->GetQuestId() : 0; }

  // "Lv." and the level; "" without an instance.
  std::string GetLevelText() const;
  // Four cells: image, level and name, status text, the effect cell.
  void AppendListRow(GuiLVDataPage& page) const;
  // Finds or makes the quest's node under the parent (inserted at position) and refreshes it.
  void FillQuestDescNode(size_t position, ITVNode_DataQuestDesc* parent, std::vector<ITVNode_DataQuestDesc*>* nodes) const;

protected:
  // The status image of the base rule; circle views pass their own rule for the other statuses.
  std::string ImageOf(bool circleRule) const;
  std::string StatusKeyText() const;

private:
  NiPointer<AxQuestInstance> m_instance;
};

class AxDailyExpQuestInstanceView : public AxQuestInstanceView {
public:
  using AxQuestInstanceView::AxQuestInstanceView;
  std::string GetStyle() const override;
};

// Circle rows: the circle image rule, the ring counter, kind 9 or 10 by the group's sort flag.
class AxCircleQuestInstanceView : public AxQuestInstanceView {
public:
  explicit AxCircleQuestInstanceView(AxCircleQuestInstance* instance)
      : AxQuestInstanceView(instance), m_circle(instance) {}
  std::string GetImage() const override;
  std::string GetStatusText() const override;
  std::string GetStyle() const override;
  int32_t GetSortKind() const override;

protected:
  AxCircleQuestInstance* GetCircle() const { return m_circle; }

private:
  NiPointer<AxCircleQuestInstance> m_circle;
};

// Offered circle groups: always available, and the row carries the group id.
class AxPreCircleQuestView : public AxCircleQuestInstanceView {
public:
  using AxCircleQuestInstanceView::AxCircleQuestInstanceView;
  std::string GetStatusText() const override;
  int32_t GetQuestId() const override { return GetInstance() ? GetInstance()->GetGroupId() : 0; }
};

class AxTeamRandQuestInstanceView : public AxQuestInstanceView {
public:
  using AxQuestInstanceView::AxQuestInstanceView;
  std::string GetStyle() const override;
  int32_t GetSortKind() const override { return 11; }
};

// Offered team-random groups carry the group id.
class AxPreTeamRandQuestView : public AxTeamRandQuestInstanceView {
public:
  using AxTeamRandQuestInstanceView::AxTeamRandQuestInstanceView;
  int32_t GetQuestId() const override { return GetInstance() ? GetInstance()->GetGroupId() : 0; }
};

// A daily-experience quest (table 158): experience scaled by the factor of its level basis.
class AxDailyExpQuestInstance : public AxQuestInstance {
public:
  using AxQuestInstance::AxQuestInstance;
  const tagres_quest* GetRecord() const override;
  NiRefObject* CreateView() override;
  // Stores the player's level and today for the group (on accept), or 0 for both (on cancel).
  void UpdateTeamAccept();
  void ForgetLevel();
  // The stored level of the group once taken, the player's level before; -1 without player data.
  int32_t GetLevelBasis() const;

protected:
  int32_t RewardAmount(const tagres_quest& record, int32_t kind, int32_t amount) const override;
};

// The main player's level; -1 without the player's data.
int32_t GetMainPlayerLevelForQuests();
// The server day: (server seconds + 28800) / 86400.
uint32_t GetQuestServerDay();
