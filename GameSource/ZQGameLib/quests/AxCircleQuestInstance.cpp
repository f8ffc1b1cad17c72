// Circle and team-random quest instances: names and levels from their group records, the ring,
// stage and big-ring rewards of circles, and the views of each kind.
#include <cmath>
#include <cstdio>

#include "GameSource/ZQGameLib/common/GameCallTrace.h"
#include "GameSource/ZQGameLib/quests/AxQuestInstance.h"
#include "GameSource/ZQGameLib/quests/ZQQuestInstanceManager.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "engine/modules/GeLuaCall.h"
#include "engine/modules/GeStringTableText.h"
#include "engine/util/GeSaturate.h"

namespace {

// Rings projected by the total reward at most; data beyond it would only stall the frame.
constexpr int32_t kMaxProjectedRings = 1000;

// The table 43 factor of a reward kind: its index in the record, -1 for kinds without one.
int32_t FactorIndex(int32_t kind) {
  // A kind that lands on -1 is not zeroed: GetRingReward then takes its base amount without a
  // factor. The order here is that of the factors array and differs from money_accu below, so the
  // two switches can't share indices.
  switch (kind) {
    case QUEST_RWD_EXP: return 0;
    case QUEST_RWD_SILVER_PAPER: return 1;
    case QUEST_RWD_SILVER: return 2;
    case QUEST_RWD_GOLD_PAPER: return 3;
    case QUEST_RWD_FAMILY_MONEY: return 4;
    case QUEST_RWD_FAMILY_MINERAL: return 5;
    case QUEST_RWD_FAMILY_EXP: return 6;
    case QUEST_RWD_FAMILY_CON: return 7;
    case QUEST_RWD_SHIKIGAMI_SPIRIT: return 8;
    default: return -1;
  }
}

// The circle state's accumulated reward of a kind (the 64-bit sums count by their low 32 bits).
int32_t Accumulated(const QuestCircleInfo& info, int32_t kind) {
  // Kinds without a running sum give 0, so their total in GetTotalReward consists of the projected
  // rings alone. For the 64-bit sums, a stored 4294967301 (2^32 + 5) counts as 5.
  switch (kind) {
    case QUEST_RWD_EXP: return int32_t(uint32_t(uint64_t(info.exp_accu)));
    case QUEST_RWD_SILVER: return int32_t(uint32_t(uint64_t(info.money_accu[0])));
    case QUEST_RWD_SILVER_PAPER: return int32_t(uint32_t(uint64_t(info.money_accu[1])));
    case QUEST_RWD_GOLD_PAPER: return int32_t(uint32_t(uint64_t(info.money_accu[3])));
    case QUEST_RWD_FAMILY_EXP: return info.accu_family_exp;
    case QUEST_RWD_FAMILY_CON: return info.accu_family_cont;
    case QUEST_RWD_FAMILY_MONEY: return info.accu_family_money;
    case QUEST_RWD_FAMILY_MINERAL: return info.accu_family_mineral;
    case QUEST_RWD_SHIKIGAMI_SPIRIT: return info.accu_shikigami_exp;
    default: return 0;
  }
}

// Takes the quest id as an argument because BuildStageGroup looks up the member quest of a later
// ring, not the instance's own. Null when the table isn't stored or has no such row.
const tagres_quest* CircleMemberRecord(int32_t questId) {
  const AxCircleSubQuestTable* table = FindStoredTable<AxCircleSubQuestTable>();
  return table ? table->FindRow(questId) : nullptr;
}

// Adds one reference before handing the view out, so the caller receives a counted object and has
// to release it. The view is built on the plain instance pointer.
template <class View, class Instance>
NiRefObject* MakeView(Instance* instance, const char* name) {
  TraceGameCall(name);
  View* view = new View(instance);
  view->AddReference();
  return view;
}

}  // namespace

// ---- circle members

const tagres_quest* AxCircleQuestInstance::GetRecord() const { return CircleMemberRecord(GetQuestId()); }

NiRefObject* AxCircleQuestInstance::CreateView() {
  return MakeView<AxCircleQuestInstanceView>(this, "AxCircleQuestInstanceView");
}

// Null when the table isn't stored or the group id has no row; the reward methods below treat that
// as "no reward" rather than as an error.
const tagres_circle_quest* AxCircleQuestInstance::GetGroupRecord() const {
  const AxCircleQuestTable* table = FindStoredTable<AxCircleQuestTable>();
  return table ? table->Find(GetGroupId()) : nullptr;
}

const char* AxCircleQuestInstance::GetName() const {
  const tagres_circle_quest* group = GetGroupRecord();
  return group ? group->name.Get() : "未知环";
}

// Rebuilds the text on each call, such as the name followed by "(3/10)" for ring 3 of 10; without
// an instance manager the counter is left out. The pointer refers to m_displayName, so it must not
// be kept across another call on the same instance.
const char* AxCircleQuestInstance::GetDisplayName() const {
  m_displayName = GetName();
  if (const AxCircleQuestRecord* state = GetCircleInfo()) {
    // Two int32 values with sign take at most 25 characters with the brackets and slash, so 32
    // bytes hold the longest counter.
    char counter[32];
    std::snprintf(counter, sizeof counter, "(%d/%d)", state->info.current_shot, state->ringsPerCircle);
    m_displayName += counter;
  }
  return m_displayName.c_str();
}

std::string AxCircleQuestInstance::GetCancelWarning() const {
  return GetStringTableText("E_QUEST_CANCEL_WARNING_CIRCLE");
}

// GetCircleRecord hands back a reference, so null here means just that no manager is active. The
// record belongs to the manager and callers must not free it.
AxCircleQuestRecord* AxCircleQuestInstance::GetCircleInfo() const {
  ZQQuestInstanceManager* manager = GetActiveQuestInstanceManager();
  return manager ? &manager->GetCircleRecord(GetGroupId()) : nullptr;
}

// The row depends on both the group's reward group and the main player's present level, so the
// same ring can pay differently after a level-up. A negative level means no level is available and
// gives null.
const tagres_circle_basic_reward* AxCircleQuestInstance::GetBasicReward() const {
  const tagres_circle_quest* group = GetGroupRecord();
  const int32_t level = GetMainPlayerLevelForQuests();
  const AxCircleBasicRewardTable* table = FindStoredTable<AxCircleBasicRewardTable>();
  if (!group || level < 0 || !table) return nullptr;
  return table->FindRecord(AxCircleBasicRewardTable::KeyOf(group->basicRewardGroup, level));
}

int32_t AxCircleQuestInstance::GetRingReward(int32_t kind, int32_t base, int32_t ring) const {
  const tagres_circle_quest* group = GetGroupRecord();
  const tagres_circle_basic_reward* basic = group ? GetBasicReward() : nullptr;
  if (!basic) return 0;
  const int32_t at = FactorIndex(kind);
  const float x = at >= 0 ? float(base) * basic->factors[at] : float(base);
  const float steps = float(int64_t(ring) - 1) * group->growth;
  const float scaled = float((double(steps) + 1.0) * double(x));
  // Adding 0.5 and truncating rounds positive halves up: 2.5 becomes 3. Negative values are pulled
  // towards zero instead, -2.5 becoming -2.
  return SaturateToInt32(std::trunc(double(scaled) + 0.5));
}

// Sums the accumulated reward and a projection that starts at the current ring and is multiplied
// by the group's rate. The rate applies to the projection, not to what is already accumulated.
int32_t AxCircleQuestInstance::GetTotalReward(int32_t kind, int32_t base) const {
  const AxCircleQuestRecord* state = GetCircleInfo();
  const tagres_circle_quest* group = GetGroupRecord();
  if (!state || !group) return 0;
  const int32_t current = state->info.current_shot;
  int64_t d = GetRingReward(kind, base, current);
  // Computed in 64 bits so that current + 1000 can't overflow. With current 5 and 20 rings per
  // circle the loop runs from 6 to 20; with 5000 rings it stops at 1005. If the circle is at its
  // last ring, the loop doesn't run.
  const int64_t last = std::min<int64_t>(state->ringsPerCircle, int64_t(current) + kMaxProjectedRings);
  for (int64_t r = int64_t(current) + 1; r <= last; ++r) d += GetRingReward(kind, 10, int32_t(r));
  const float projected = float(float(d) * group->rate);
  // The projection is truncated, not rounded: a sum of 101 at rate 0.5 gives 50. The addition is
  // done in 64 bits, so it can't wrap before the final narrowing.
  const int64_t total = int64_t(Accumulated(state->info, kind)) + SaturateToInt32(std::trunc(double(projected)));
  return SaturateToInt32(double(total));
}

void AxCircleQuestInstance::AddReward(QuestRewardGroup& group, int32_t kind, int32_t amount) const {
  const AxCircleQuestRecord* state = GetCircleInfo();
  if (!state) return;
  const int32_t value = GetRingReward(kind, amount, state->info.current_shot);
  if (value != 0) group.rewards.push_back({kind, value, 0, 0});
}

// Works on the ring held in m_nextPeriod, so BuildStageGroup has to store it before this is
// called.
void AxCircleQuestInstance::AddNextPeriodReward(QuestRewardGroup& group, int32_t kind, int32_t amount) const {
  const int32_t value = GetRingReward(kind, amount, m_nextPeriod);
  if (value != 0) group.rewards.push_back({kind, value, 0, 0});
}

// The order matters: BuildStageGroup stores m_nextPeriod, which BuildBigRingGroup reads
// afterwards. Four groups are appended on each call, and a group whose data is missing still comes
// with its name and no lines.
void AxCircleQuestInstance::GetRewardGroups(std::vector<QuestRewardGroup>& out) const {
  out.push_back(BuildRewardGroup());
  out.push_back(BuildStageGroup());
  out.push_back(BuildExtraRewardGroup());
  out.push_back(BuildBigRingGroup());
}

QuestRewardGroup AxCircleQuestInstance::BuildStageGroup() const {
  QuestRewardGroup stage;
  stage.name = "阶段奖励";
  const AxCircleQuestSelectTable* select = FindStoredTable<AxCircleQuestSelectTable>();
  const AxCircleQuestGroupTable* groups = FindStoredTable<AxCircleQuestGroupTable>();
  const AxCircleQuestRecord* state = GetCircleInfo();
  if (!select || !groups || !GetGroupRecord() || !state) return stage;
  // The script decides which later ring carries the next stage reward, with 0 for none. The answer
  // is kept in the member because AddNextPeriodReward and BuildBigRingGroup need it too.
  m_nextPeriod = GeLuaCall("GetNextCirclePeriod").ReturnIntOfIntInt(GetGroupId(), state->info.current_shot);
  if (m_nextPeriod == 0) return stage;
  stage.shot = m_nextPeriod;
  // Two steps lead to the member quest: the select table turns group id and ring into a row id,
  // and that row names the quest whose amounts are shown.
  const tagres_circle_quest_group* entry = groups->FindRow(select->SelectGroup(GetGroupId(), m_nextPeriod));
  const tagres_quest* record = entry ? CircleMemberRecord(entry->questId) : nullptr;
  if (!record) return stage;
  int32_t kinds[9], amounts[9];
  GetRewardAmounts(*record, kinds, amounts);
  // The arrays are parallel: slot i of kinds belongs to slot i of amounts. Slots that come out as
  // 0 add no line.
  for (int32_t i = 0; i < 9; ++i) AddNextPeriodReward(stage, kinds[i], amounts[i]);
  AddChoiceAndEntryLines(stage, *record);
  return stage;
}

QuestRewardGroup AxCircleQuestInstance::BuildBigRingGroup() const {
  QuestRewardGroup big;
  big.name = "大环奖励";
  const AxCircleQuestRecord* state = GetCircleInfo();
  const tagres_circle_quest* group = GetGroupRecord();
  const tagres_quest* record = GetRecord();
  ZQQuestInstanceManager* manager = GetActiveQuestInstanceManager();
  if (!state || !group || !record || !manager) return big;
  // The projected totals need circle runs left today or in whatever period the manager counts; the
  // bonus entries further down don't depend on this check.
  if (manager->GetCircleTimesLeft(GetGroupId()) > 0) {
    int32_t kinds[9], amounts[9];
    GetRewardAmounts(*record, kinds, amounts);
    for (int32_t i = 0; i < 9; ++i) {
      const int32_t value = GetTotalReward(kinds[i], amounts[i]);
      if (value != 0) big.rewards.push_back({kinds[i], value, 0, 0});
    }
  }
  const int64_t c = group->ringsPerBigRing, n = state->info.today_circle_acc_num;
  // Testing c first avoids a division by zero. With c = 50 and n = 100 the remainder is 0 and the
  // quotient 2, so the bonus shows if maxBigRings is at least 2; with n = 120 the remainder is 20
  // and nothing is added.
  if (c != 0 && n % c == 0 && group->maxBigRings >= n / c) {
    for (int32_t i = 0; i < 3; ++i) {
      // Three entries of four integers lie side by side, starting at 0, 4 and 8: the type, the id,
      // then the count for items and prestige. A zero id marks an unused entry, and equipment
      // ignores the third integer.
      const int32_t* e = group->bonusEntries + 4 * i;
      if (e[1] == 0) continue;
      switch (e[0]) {
        case 2: big.rewards.push_back({QUEST_RWD_ITEM, e[1], e[2], 0}); break;
        case 3: big.rewards.push_back({QUEST_RWD_EQUIP, e[1], 0, 0}); break;
        case 5: big.rewards.push_back({QUEST_RWD_PRESTIGE, e[1], e[2], 0}); break;
        default: break;
      }
    }
  }
  if (m_nextPeriod > 0) big.shot = group->ringsPerCircle;
  return big;
}

NiRefObject* AxPreCircleQuestInstance::CreateView() {
  return MakeView<AxPreCircleQuestView>(this, "AxPreCircleQuestView");
}

// Before a circle starts, the quest has the main player's own level, 0 included. Without a group
// record or a level it falls back to 1.
int32_t AxPreCircleQuestInstance::GetLevel() const {
  const int32_t level = GetMainPlayerLevelForQuests();
  return GetGroupRecord() && level >= 0 ? level : 1;
}

// ---- team-random members

const tagres_quest* AxTeamRandomQuestInstance::GetRecord() const {
  const AxTeamRandSubQuestTable* table = FindStoredTable<AxTeamRandSubQuestTable>();
  return table ? table->FindRow(GetQuestId()) : nullptr;
}

NiRefObject* AxTeamRandomQuestInstance::CreateView() {
  return MakeView<AxTeamRandQuestInstanceView>(this, "AxTeamRandQuestInstanceView");
}

// Searches the team-random tables, which are separate from the circle ones, so a group id is
// meaningful just within its own kind of quest.
const tagres_teamrand_quest* AxTeamRandomQuestInstance::GetGroupRecord() const {
  const AxTeamRandQuestTable* table = FindStoredTable<AxTeamRandQuestTable>();
  return table ? table->Find(GetGroupId()) : nullptr;
}

const char* AxTeamRandomQuestInstance::GetName() const {
  const tagres_teamrand_quest* group = GetGroupRecord();
  return group ? group->name.Get() : "未知组队随机任务";
}

// Unlike the pre-circle quest, the level is fixed by the group record and doesn't follow the
// player.
int32_t AxTeamRandomQuestInstance::GetLevel() const {
  const tagres_teamrand_quest* group = GetGroupRecord();
  return group ? group->level : 1;
}

NiRefObject* AxPreTeamRandQuestInstance::CreateView() {
  return MakeView<AxPreTeamRandQuestView>(this, "AxPreTeamRandQuestView");
}
