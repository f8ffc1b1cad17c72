/*
 * Builds one instance per supported table quest and keeps the player's quest state around them.
 * The constructor fills the id map; OnQuestInfo then applies the server's block, setting statuses
 * from the finished bits before it fills the accepted list, which many queries walk. OnRspUpdate
 * moves objective counts afterwards, and OnNewDay clears the daily counters and rolls the circle
 * records. Circle records are made on first request and owned by the manager, whereas the finished
 * bits stay in the caller's memory. The UI, the trigger manager and the observers are reached
 * through shared hooks, which must be registered before construction for the manager to hear of
 * new days.
 */
#include "GameSource/ZQGameLib/quests/ZQQuestInstanceManager.h"

#include "GameSource/ZQGameLib/quests/AxQuestTraceManager.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "GameSource/ZQGameLib/common/GameCallTrace.h"
#include "GameSource/ZQGameLib/quests/AxQuestManagers.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "engine/util/DateTime.h"
#include "engine/util/GeSecondsCounter.h"

namespace {

// One copy shared by all managers. Its pointers start as null, so each use tests the one it needs
// first.
QuestWorldHooks g_hooks;

// Reading byte by byte gives the little-endian value on any host and works at odd offsets, which
// the packed records below have.
uint32_t U32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
int32_t I32(const uint8_t* p) { return int32_t(U32(p)); }
int64_t I64(const uint8_t* p) { return int64_t(uint64_t(U32(p)) | uint64_t(U32(p + 4)) << 32); }
void PutU32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}
void PutI64(uint8_t* p, int64_t v) {
  PutU32(p, uint32_t(uint64_t(v)));
  PutU32(p + 4, uint32_t(uint64_t(v) >> 32));
}

// One entry takes 33 bytes: 4 for the time, 1 for the count and 7 times 4 for the values. The
// count is kept as received, even above 7, so code that walks the values has to bound it.
void ReadRecent(const uint8_t* p, QuestCircleInfo::RecentNum& out) {
  out.last_time = U32(p);
  out.num = p[4];
  for (int32_t i = 0; i < QuestCircleInfo::kTimes; ++i) out.times[i] = U32(p + 5 + 4 * i);
}
void WriteRecent(uint8_t* p, const QuestCircleInfo::RecentNum& in) {
  PutU32(p, in.last_time);
  p[4] = in.num;
  for (int32_t i = 0; i < QuestCircleInfo::kTimes; ++i) PutU32(p + 5 + 4 * i, in.times[i]);
}

// The first num entries (num bounded by the array).
int32_t SumTimes(const QuestCircleInfo::RecentNum& r) {
  // Seven unsigned 32-bit values can exceed an int32, so the sum is gathered in 64 bits and capped
  // at INT32_MAX.
  int64_t sum = 0;
  for (int32_t i = 0; i < std::min<int32_t>(r.num, QuestCircleInfo::kTimes); ++i) sum += r.times[i];
  return int32_t(std::min<int64_t>(sum, INT32_MAX));
}

// Shifts the entries one place up and puts value in front.
void ShiftIn(QuestCircleInfo::RecentNum& r, uint32_t value) {
  // The count does not grow, so the oldest entry drops out: with num 3, the values 4, 2, 1 and a
  // new 5 become 5, 4, 2. With num 0 the value is still written to the first slot, but SumTimes
  // does not count it.
  const int32_t n = std::min<int32_t>(r.num, QuestCircleInfo::kTimes);
  for (int32_t k = n - 1; k >= 1; --k) r.times[k] = r.times[k - 1];
  r.times[0] = value;
}

// Gives null both when the table is not loaded and when it has no such group, so callers need a
// single test.
const tagres_circle_quest* CircleRecord(int32_t groupId) {
  const AxCircleQuestTable* table = FindStoredTable<AxCircleQuestTable>();
  return table ? table->Find(groupId) : nullptr;
}

void Notify(int32_t observable) {
  if (g_hooks.notify) g_hooks.notify(observable);
}

// The day number counts Beijing days; 28800 seconds are the eight hours by which Beijing is ahead
// of UTC.
DateTime DayStart(uint32_t day) { return DateTime::FromBeijingTime(day * 86400u - 28800u); }

}  // namespace

// The offsets follow from the packed sizes: the two 33-byte entries start at 20 and 53, the 64-bit
// sums at 86 and 94, and seven 32-bit values run from 126 to the end at 154. A change to one field
// moves all those behind it, and Write must follow.
bool QuestCircleInfo::Read(const uint8_t* p, size_t length) {
  if (!p || length < kSize) return false;
  circle_id = U32(p);
  last_fin_ts = U32(p + 4);
  current_shot = I32(p + 8);
  today_circle_acc_num = I32(p + 12);
  today_circle_acc_max = I32(p + 16);
  ReadRecent(p + 20, recent_acc_num);
  ReadRecent(p + 53, recent_bonus_num);
  exp_accu = I64(p + 86);
  for (int i = 0; i < 4; ++i) money_accu[i] = I64(p + 94 + 8 * i);
  accu_family_exp = I32(p + 126);
  accu_family_cont = I32(p + 130);
  accu_family_money = I32(p + 134);
  accu_family_mineral = I32(p + 138);
  accu_shikigami_exp = I32(p + 142);
  week_left_num = I32(p + 146);
  month_left_num = I32(p + 150);
  return true;
}

// Mirrors the offsets of Read, so a record that is read and written again gives the same bytes.
// The caller must provide kSize bytes, as no length is passed.
void QuestCircleInfo::Write(uint8_t* p) const {
  PutU32(p, circle_id);
  PutU32(p + 4, last_fin_ts);
  PutU32(p + 8, uint32_t(current_shot));
  PutU32(p + 12, uint32_t(today_circle_acc_num));
  PutU32(p + 16, uint32_t(today_circle_acc_max));
  WriteRecent(p + 20, recent_acc_num);
  WriteRecent(p + 53, recent_bonus_num);
  PutI64(p + 86, exp_accu);
  for (int i = 0; i < 4; ++i) PutI64(p + 94 + 8 * i, money_accu[i]);
  // The order here is the wire order from offset 126, not a free choice.
  const int32_t tail[7] = {accu_family_exp,    accu_family_cont, accu_family_money, accu_family_mineral,
                           accu_shikigami_exp, week_left_num,    month_left_num};
  for (int i = 0; i < 7; ++i) PutU32(p + 126 + 4 * i, uint32_t(tail[i]));
}

// A group outside 0 to 99 is ignored here and in SetLevel, and the getters answer 0 for it, the
// same as for a group with no accept recorded.
void AxDailyExpQuestManager::SetDay(int32_t group, uint16_t day) {
  if (group >= 0 && group < kGroups) m_days[group] = day;
}
void AxDailyExpQuestManager::SetLevel(int32_t group, uint16_t level) {
  if (group >= 0 && group < kGroups) m_levels[group] = level;
}
int32_t AxDailyExpQuestManager::GetDay(int32_t group) const { return group >= 0 && group < kGroups ? m_days[group] : 0; }
int32_t AxDailyExpQuestManager::GetLevel(int32_t group) const {
  return group >= 0 && group < kGroups ? m_levels[group] : 0;
}
// The record holds 100 two-byte days followed by 100 two-byte levels, which is why the levels
// start at byte 200. Group 3, for example, has its day at byte 6 and its level at byte 206.
void AxDailyExpQuestManager::Import(const uint8_t* record, size_t length) {
  if (!record || length < kRecordSize) {
    std::memset(m_days, 0, sizeof m_days);
    std::memset(m_levels, 0, sizeof m_levels);
    return;
  }
  for (int32_t i = 0; i < kGroups; ++i) {
    m_days[i] = uint16_t(record[2 * i] | record[2 * i + 1] << 8);
    m_levels[i] = uint16_t(record[200 + 2 * i] | record[200 + 2 * i + 1] << 8);
  }
}

void SetQuestWorldHooks(const QuestWorldHooks& hooks) { g_hooks = hooks; }
const QuestWorldHooks& GetQuestWorldHooks() { return g_hooks; }
ZQQuestInstanceManager* GetActiveQuestInstanceManager() {
  return g_hooks.instanceManager ? g_hooks.instanceManager() : nullptr;
}

ZQQuestInstanceManager::ZQQuestInstanceManager() {
  m_lastDay = GetQuestServerDay();
  // The event pointer is kept in a member so that the destructor unsubscribes from this same
  // event, even if other hooks have been registered since.
  if ((m_dayEvent = g_hooks.dayChanged)) m_dayEvent->Add(this, &ZQQuestInstanceManager::OnNewDay);
  TraceGameCall("ZQQuestUIManager::ClearTraceList");
  AxQuestTraceManager::Instance().Clear();

  // The collecting order sets the priority, because the loop below keeps the first record of an id
  // and skips later ones.
  std::vector<const tagres_quest*> records;
  if (const AxQuestTable* t = FindStoredTable<AxQuestTable>()) CollectQuestRecords(*t, records);
  if (const AxCircleSubQuestTable* t = FindStoredTable<AxCircleSubQuestTable>()) CollectQuestRecords(*t, records);
  if (const AxTeamRandSubQuestTable* t = FindStoredTable<AxTeamRandSubQuestTable>()) CollectQuestRecords(*t, records);
  if (const AxDailyExpSubQuestTable* t = FindStoredTable<AxDailyExpSubQuestTable>()) t->CollectQuestRecords(records);

  // The placeholder has to exist before any lookup, since GetInstance falls back on it.
  m_invalid = new AxInValidQuestInstance();
  for (const tagres_quest* record : records) {
    // Tables list their ids rising: a new largest id goes at the end without a search.
    auto at = m_instances.end();
    if (!m_instances.empty() && record->id <= m_instances.rbegin()->first) {
      // Here the id is not larger than the last one. After 5 and 9, an id of 7 finds the place of
      // 9 and goes in front of it, while a second 5 finds itself and is skipped.
      at = m_instances.lower_bound(record->id);
      if (at != m_instances.end() && at->first == record->id) continue;  // the first table wins
    }
    AxQuestInstance* instance = nullptr;
    switch (record->category) {
      case 0: instance = new AxNormalQuestInstance(record->id); break;
      case 3: instance = new AxCircleQuestInstance(record->id); break;
      case 4: instance = new AxTeamRandomQuestInstance(record->id); break;
      case 6: instance = new AxDailyExpQuestInstance(record->id); break;
      default: continue;
    }
    // The instance must be in the map before AddAcceptedQuest runs, because that method looks the
    // id up and drops it when it gets the placeholder.
    m_instances.emplace_hint(at, record->id, NiPointer<AxQuestInstance>(instance));
    if (instance->IsInLog()) AddAcceptedQuest(record->id);
  }
}

ZQQuestInstanceManager::~ZQQuestInstanceManager() {
  TraceGameCall("ZQQuestUIManager::ClearTraceList");
  AxQuestTraceManager::Instance().Clear();
  // The circle records are plain owned pointers, unlike the counted quest instances, so they are
  // deleted by hand.
  for (AxCircleQuestRecord* s : m_circles) delete s;
  // Without this the event would go on calling a destroyed manager.
  if (m_dayEvent) m_dayEvent->Remove(this, &ZQQuestInstanceManager::OnNewDay);
}

// The pointer is borrowed from the map. Code that may run scripts while using it wraps it in a
// NiPointer first. An unknown id is told apart by IsValid, not by a null test.
AxQuestInstance* ZQQuestInstanceManager::GetInstance(int32_t questId) const {
  auto it = m_instances.find(questId);
  return it != m_instances.end() ? it->second.Get() : m_invalid.Get();
}

std::vector<NiPointer<AxQuestInstance>> ZQQuestInstanceManager::AcceptedSnapshot() const {
  std::vector<NiPointer<AxQuestInstance>> out;
  out.reserve(m_accepted.size());
  for (int32_t id : m_accepted) out.emplace_back(GetInstance(id));
  return out;
}

// The accepted list is sorted by id, so the lowest matching id wins when several quests fit.
AxQuestInstance* ZQQuestInstanceManager::FindAcceptedByGroup(int32_t groupId, int32_t category) const {
  for (int32_t id : m_accepted) {
    AxQuestInstance* q = GetInstance(id);
    if (q->GetRecordKind() == category && q->GetGroupId() == groupId) return q;
  }
  return m_invalid.Get();
}

// Each quest has one bit, lowest bit first: quest 1003 is bit 3 of byte 125. The 4096 bytes cover
// ids 0 to 32767; other ids, and all ids before OnQuestInfo has set the pointer, count as not
// finished.
bool ZQQuestInstanceManager::IsQuestFinished(int32_t questId) const {
  if (!m_committed || questId < 0 || size_t(questId / 8) >= kCommittedBytes) return false;
  return (m_committed[questId / 8] >> (questId % 8)) & 1;
}

// Only the open status counts. A quest whose objectives are complete but which is not handed in
// has a done status and is therefore not running.
bool ZQQuestInstanceManager::IsQuestRunning(int32_t questId) const {
  const AxQuestInstance* quest = GetInstance(questId);
  return quest && quest->IsValid() && quest->GetStatus() == QUEST_STATUS_OPEN;
}

namespace {
// The kind rules of the entity conditions.
bool EntityQuestKindAllows(const AxQuestInstance& quest) {
  const int32_t kind = quest.GetRecordKind();
  if (kind == 6) return false;
  return kind != 2 || quest.GetAcceptTime() != 0;
}
bool ObjectiveOpen(const AxQuestInstance& quest, int32_t i) {
  return quest.GetRequirementCount(i) < quest.GetRequirementTotal(i);
}
}  // namespace

// A quest with no type 15 objective for the entity passes, since only a completed one rules it
// out. HasOpenEntityObjective is stricter and needs a matching objective that is still open.
bool ZQQuestInstanceManager::IsEntityQuestOpen(int32_t questId, int32_t entity) const {
  if (!IsQuestRunning(questId)) return false;
  const AxQuestInstance& quest = *GetInstance(questId);
  if (!EntityQuestKindAllows(quest)) return false;
  for (int32_t i = 0; i < quest.GetRequirementSize(); ++i)
    if (quest.GetRequirementType(i) == 15 && quest.GetRequirementTarget(i) == entity && !ObjectiveOpen(quest, i))
      return false;
  return true;
}

bool ZQQuestInstanceManager::HasOpenEntityObjective(int32_t questId, int32_t entity, int32_t target) const {
  if (!IsQuestRunning(questId)) return false;
  const AxQuestInstance& quest = *GetInstance(questId);
  if (!EntityQuestKindAllows(quest)) return false;
  for (int32_t i = 0; i < quest.GetRequirementSize(); ++i) {
    const int32_t type = quest.GetRequirementType(i), named = quest.GetRequirementTarget(i);
    // Each type is compared with its own argument: type 15 with the entity, type 4 with the
    // target. One open match is enough, even if other matching objectives are complete.
    if (((type == 15 && named == entity) || (type == 4 && named == target)) && ObjectiveOpen(quest, i)) return true;
  }
  return false;
}

// Writes into the block given to OnQuestInfo, so its owner sees the new bit as well. It does not
// touch the status of the instance.
void ZQQuestInstanceManager::MarkQuestFinished(int32_t questId) {
  if (!m_committed || questId < 0 || size_t(questId / 8) >= kCommittedBytes) return;
  m_committed[questId / 8] = uint8_t(m_committed[questId / 8] | 1u << (questId % 8));
}

// Section row 2 gives the daily ids, both ends included. Without the table or the row no quest is
// daily.
bool ZQQuestInstanceManager::IsDailyQuest(int32_t questId) const {
  const AxQuestIdSectionTable* sections = FindStoredTable<AxQuestIdSectionTable>();
  const tagres_quest_id_section* row = sections ? sections->FindRow(2) : nullptr;
  return row && questId >= row->first && questId <= row->last;
}

bool ZQQuestInstanceManager::DailyIndex(int32_t questId, int32_t& index) const {
  const AxQuestIdSectionTable* sections = FindStoredTable<AxQuestIdSectionTable>();
  const tagres_quest_id_section* row = sections ? sections->FindRow(2) : nullptr;
  if (!row || questId < row->first || questId > row->last) return false;
  // The index is the distance from the first daily id: with a section starting at 5000, quest 5003
  // uses counter 3. The subtraction is done in 64 bits so that it cannot overflow. Ids 1024 or
  // more past the start are still daily but have no counter, so their count reads 0 and adding
  // does nothing.
  const int64_t at = int64_t(questId) - row->first;
  if (at >= kCounters) return false;
  index = int32_t(at);
  return true;
}

int32_t ZQQuestInstanceManager::GetDailyCount(int32_t questId) const {
  int32_t at;
  return DailyIndex(questId, at) ? m_dailyCounts[at] : 0;
}

void ZQQuestInstanceManager::AddDailyCount(int32_t questId) {
  int32_t at;
  if (!DailyIndex(questId, at)) return;
  ++m_dailyCounts[at];
  Notify(kDailyObservable);
}

int32_t ZQQuestInstanceManager::GetTeamRandCount(int32_t index) const {
  return index >= 0 && index < kCounters ? m_teamRandCounts[index] : 0;
}

void ZQQuestInstanceManager::AddTeamRandCount(int32_t index) {
  if (index >= 0 && index < kCounters) ++m_teamRandCounts[index];
}

void ZQQuestInstanceManager::AddAcceptedQuest(int32_t questId) {
  if (!GetInstance(questId)->IsValid()) return;
  // Inserting at the upper bound keeps the list rising, an order that FindAutoTraceCandidate
  // relies on. An id already listed is stored again, and RemoveActive takes out one entry per
  // call.
  m_accepted.insert(std::upper_bound(m_accepted.begin(), m_accepted.end(), questId), questId);
}

void ZQQuestInstanceManager::RemoveActive(int32_t questId) {
  auto it = std::find(m_accepted.begin(), m_accepted.end(), questId);
  if (it != m_accepted.end()) m_accepted.erase(it);
}

void ZQQuestInstanceManager::OnRspUpdate(int32_t questId, int32_t index, int32_t value) {
  NiPointer<AxQuestInstance> quest(GetInstance(questId));  // held while scripts may run
  // A repeated value ends here, so a resent update neither changes the status nor refreshes the
  // UI.
  if (!quest->IsValid() || !quest->IsInLog() || quest->GetRequirementCount(index) == value) return;
  const int32_t type = quest->GetRequirementType(index);
  const int32_t before = quest->GetRequirementCount(index);
  // Counts of these three types may only rise, so a lower value is dropped before anything is
  // stored.
  if ((type == 2 || type == 3 || type == 33) && value < before) return;
  const int32_t total = quest->GetRequirementTotal(index);
  const int32_t oldStatus = quest->GetStatus();
  // Taken before the count changes; the steps below need it to reopen a quest that is no longer
  // complete and to notice the moment it becomes complete.
  const bool wasDone = oldStatus == QUEST_STATUS_DONE || oldStatus == QUEST_STATUS_ALL_DONE;
  quest->SetRequirementCount(index, value);
  bool extras = false;
  if (quest->CheckCompletion(extras))
    quest->SetStatus(extras ? QUEST_STATUS_ALL_DONE : QUEST_STATUS_DONE);
  else if (wasDone)
    quest->SetStatus(QUEST_STATUS_OPEN);
  // True when the count stood at the total and still does. With a total of 5, a count that reads 5
  // before and after the update is not announced again.
  const bool atTotalBoth = before == total && quest->GetRequirementCount(index) == total;
  ZQQuestUIManager* ui = g_hooks.uiManager ? g_hooks.uiManager() : nullptr;
  // Without a UI the count and status are already stored; only the display steps are left out.
  if (!ui) return;
  NiPointer<ZQQuestUIManager> heldUi(ui);
  if (!atTotalBoth) ui->OnCounterChanged(questId, index);
  const bool isDone = quest->GetStatus() == QUEST_STATUS_DONE || quest->GetStatus() == QUEST_STATUS_ALL_DONE;
  if (isDone && !wasDone) ui->RefreshQuestDescList();
}

void ZQQuestInstanceManager::OnQuestInfo(const uint8_t* basic, size_t basicLength, uint8_t* committed,
                                         uint32_t serverTime) {
  (void)serverTime;
  if (!basic || basicLength < kBasicInfoSize || !m_accepted.empty()) return;
  if (GetMainPlayerLevelForQuests() < 0) return;
  ZQQuestTrigManager* trig = g_hooks.trigManager ? g_hooks.trigManager() : nullptr;
  ZQQuestUIManager* ui = g_hooks.uiManager ? g_hooks.uiManager() : nullptr;
  if (!trig || !ui) return;
  NiPointer<ZQQuestTrigManager> heldTrig(trig);
  NiPointer<ZQQuestUIManager> heldUi(ui);
  NiPointer<ZQQuestInstanceManager> self(this);

  // Must be set before the loop below, as IsQuestFinished reads the bits through this pointer. The
  // bytes are not copied, so they have to outlive their use here.
  m_committed = committed;
  // Snapshot of ids: status changes may reach scripts.
  // Only the instances whose status changes are held: an unchanged status reaches nothing.
  std::vector<std::pair<NiPointer<AxQuestInstance>, int32_t>> changes;
  // The changes are gathered first and applied afterwards, so no script runs while the map is
  // being walked.
  for (auto& [id, q] : m_instances) {
    const int32_t status = IsQuestFinished(id) ? QUEST_STATUS_COMMITTED : QUEST_STATUS_NOT_TAKEN;
    if (q->GetStatus() != status) changes.emplace_back(q, status);
  }
  for (auto& [q, status] : changes) q->SetStatus(status);

  // Skips the 4 bytes in front of the slots. In each 120-byte slot the id is at 0, the status at
  // 4, the group fields at 8 and 12, eight counters start at 16, and four 17-byte parts fill bytes
  // 52 to 119.
  const uint8_t* entries = basic + 4;
  for (int32_t e = 0; e < kAcceptedEntries; ++e) {
    const uint8_t* entry = entries + size_t(e) * kAcceptedEntrySize;
    const int32_t id = I32(entry);
    if (id <= 0) continue;
    NiPointer<AxQuestInstance> q(GetInstance(id));
    if (!q->IsValid()) break;
    q->SetGroupId(I32(entry + 8) == 1 ? 0 : I32(entry + 12));
    for (int32_t g = 0; g < 4; ++g) {
      const uint8_t* grt = entry + 52 + 17 * g;
      if (grt[0] == 2) {
        // This kind stores a time from which the quest's limit is taken off to get the accept
        // time: 10000 with a limit of 600 gives 9400. Kind 4 below carries the accept time
        // directly.
        q->SetAcceptTime(U32(grt + 1) - uint32_t(q->GetTimeLimit()));
      } else if (grt[0] == 4) {
        q->SetAcceptTime(U32(grt + 1));
        q->SetSecondTime(I32(grt + 5));
      }
    }
    int32_t counters[8];
    for (int32_t c = 0; c < 8; ++c) counters[c] = I32(entry + 16 + 4 * c);
    // A result other than 0 leaves the quest out of the accepted list and keeps the status set
    // from the finished bits.
    if (trig->OnQuestAccepted(counters, q) != 0) continue;
    q->SetStatus(I32(entry + 4));
    bool extras = false;
    // Checked after the server's status is set, so that counters which already meet the objectives
    // override it.
    if (q->CheckCompletion(extras)) q->SetStatus(extras ? QUEST_STATUS_ALL_DONE : QUEST_STATUS_DONE);
    AddAcceptedQuest(id);
  }
  // Runs as a second pass, so the trigger manager hears of committed quests only after the accept
  // loop has ended.
  for (int32_t e = 0; e < kAcceptedEntries; ++e) {
    const int32_t id = I32(entries + size_t(e) * kAcceptedEntrySize);
    if (id > 0 && IsQuestFinished(id)) trig->OnQuestCommitted(id);
  }
  m_questInfoApplied = true;
}

// Walks the sorted list backwards, so the highest id that qualifies is chosen.
int32_t ZQQuestInstanceManager::FindAutoTraceCandidate() const {
  for (auto it = m_accepted.rbegin(); it != m_accepted.rend(); ++it) {
    const AxQuestInstance* quest = GetInstance(*it);
    if (quest->IsValid() && quest->GetAutoTrace() && !AxQuestTraceManager::Instance().IsTraced(*it)) return *it;
  }
  return -1;
}

void ZQQuestInstanceManager::OnCircleInfo(const uint8_t* block, size_t length) {
  if (m_circlesLoaded || !block || length < 4) return;
  m_circlesLoaded = true;
  m_teamAcceptLeaderId = 0;
  // The number of records comes from the length, not from the leading 4 bytes. A block of 4 + 400
  // bytes gives 400 / 154 = 2 whole records, and the rest is ignored.
  const int32_t count = std::min<int32_t>(kMaxCircles, int32_t(std::min<size_t>((length - 4) / QuestCircleInfo::kSize, kMaxCircles)));
  // Every slot the block holds is read; records with id 0 are skipped.
  for (int32_t i = 0; i < count; ++i) {
    QuestCircleInfo info;
    if (!info.Read(block + 4 + size_t(i) * QuestCircleInfo::kSize, QuestCircleInfo::kSize) || info.circle_id == 0) continue;
    // Creates the record with its table values if needed, then replaces its info. The id stays the
    // same, so the sorted order holds. The ring is kept a second time outside the info, and that
    // copy is what FindActiveCircleOfType tests.
    AxCircleQuestRecord& state = GetCircleRecord(int32_t(info.circle_id));
    state.currentRing = info.current_shot;
    state.info = info;
  }
}

void ZQQuestInstanceManager::SetDailyCounters(const uint8_t* block, size_t length) {
  uint8_t before[kCounters];
  // The old counters are saved so that observers are told only when the result differs.
  std::memcpy(before, m_dailyCounts, sizeof before);
  std::memset(m_dailyCounts, 0, sizeof m_dailyCounts);
  // The day follows the 1024 counters, so the block needs 1028 bytes. Counters of another day, or
  // a short or null block, leave everything at 0.
  if (block && length >= kCounters + 4 && U32(block + kCounters) == GetQuestServerDay())
    std::memcpy(m_dailyCounts, block, kCounters);
  if (std::memcmp(before, m_dailyCounts, sizeof before) != 0) Notify(kDailyObservable);
}

void ZQQuestInstanceManager::SetTeamRandFlags(const uint8_t* block, size_t length) {
  std::memset(m_teamRandCounts, 0, sizeof m_teamRandCounts);
  if (!block || length < kCounters + 4) return;
  if (U32(block + kCounters) == GetQuestServerDay()) std::memcpy(m_teamRandCounts, block, kCounters);
}

// Finds or creates, keeping the list sorted by id so that both lookups can use a binary search.
// Each record is allocated separately, so a reference stays good when later inserts move the
// pointers in the list. A new record starts with one day's full allowance from the table, or with
// zeros when the group has no table row.
AxCircleQuestRecord& ZQQuestInstanceManager::GetCircleRecord(int32_t groupId) {
  auto at = std::lower_bound(m_circles.begin(), m_circles.end(), groupId,
                             [](const AxCircleQuestRecord* s, int32_t id) { return int32_t(s->info.circle_id) < id; });
  if (at != m_circles.end() && int32_t((*at)->info.circle_id) == groupId) return **at;
  auto* state = new AxCircleQuestRecord();
  state->info.circle_id = uint32_t(groupId);
  if (const tagres_circle_quest* r = CircleRecord(groupId)) {
    state->info.recent_acc_num.num = 1;
    state->info.recent_acc_num.times[0] = uint32_t(r->dailyAccepts);
    state->info.today_circle_acc_max = r->dailyAccepts;
    state->info.recent_bonus_num.num = 1;
    state->info.recent_bonus_num.times[0] = uint32_t(r->dailyBonus);
    state->info.week_left_num = r->weekAccepts;
    state->info.month_left_num = r->monthAccepts;
    state->ringsPerCircle = r->ringsPerCircle;
  }
  return **m_circles.insert(at, state);
}

const AxCircleQuestRecord* ZQQuestInstanceManager::FindCircleRecord(int32_t groupId) const {
  auto at = std::lower_bound(m_circles.begin(), m_circles.end(), groupId,
                             [](const AxCircleQuestRecord* s, int32_t id) { return int32_t(s->info.circle_id) < id; });
  return at != m_circles.end() && int32_t((*at)->info.circle_id) == groupId ? *at : nullptr;
}

// Not const, because asking about an unknown group creates its record. FindCircleRecord looks
// without creating.
int32_t ZQQuestInstanceManager::GetCircleTimesLeft(int32_t groupId) {
  return SumTimes(GetCircleRecord(groupId).info.recent_bonus_num);
}

int32_t ZQQuestInstanceManager::GetCircleAcceptsLeft(int32_t groupId) {
  const QuestCircleInfo& info = GetCircleRecord(groupId).info;
  // The tightest limit decides: recent days holding 2 and 3 accepts, with 4 left this week and 20
  // this month, give 4.
  return std::min({SumTimes(info.recent_acc_num), info.week_left_num, info.month_left_num});
}

// Finds a started circle of the same series, which may be another group than the one asked for. A
// ring of 0 means not started. When several are running, the lowest group id is returned.
int32_t ZQQuestInstanceManager::FindActiveCircleOfType(int32_t groupId) const {
  if (!FindStoredTable<AxCircleQuestTable>()) return -1;
  const tagres_circle_quest* own = CircleRecord(groupId);
  if (!own) return -1;
  for (const AxCircleQuestRecord* s : m_circles) {
    if (s->currentRing == 0) continue;
    const tagres_circle_quest* r = CircleRecord(int32_t(s->info.circle_id));
    if (r && r->series == own->series) return int32_t(s->info.circle_id);
  }
  return -1;
}

int32_t ZQQuestInstanceManager::GetDailyExpQuest(int32_t groupId) const {
  const AxDailyExpCfgTable* cfg = FindStoredTable<AxDailyExpCfgTable>();
  const int32_t level = GetMainPlayerLevelForQuests();
  if (!cfg || level < 0) return -1;
  // The quest depends on group, level and server day, so the answer can change overnight or after
  // a level gain.
  return cfg->GetQuestOfDay(groupId, level, int32_t(GetQuestServerDay()));
}

bool ZQQuestInstanceManager::CanTakeDailyExp(int32_t groupId, int32_t questId) const {
  if (FindAcceptedByGroup(groupId, 6)->IsValid()) return false;
  const AxQuestInstance* q = GetInstance(questId);
  if (!q->IsValid()) return false;
  // Accept days are stored in 16 bits, so today's number is cut to 16 bits before the comparison.
  if (q->GetStatus() == QUEST_STATUS_NOT_TAKEN) return uint32_t(m_dailyExp.GetDay(groupId)) != (GetQuestServerDay() & 0xFFFFu);
  return true;
}

void ZQQuestInstanceManager::CollectAcceptableQuests(std::vector<int32_t>& out) const {
  out.clear();
  const AxQuestTable* table = FindStoredTable<AxQuestTable>();
  const int32_t level = GetMainPlayerLevelForQuests();
  if (!table || level < 0) return;
  std::vector<int32_t> near;
  table->GetQuestsNearLevel(level, near);
  for (int32_t id : near) {
    const tagres_quest* r = table->FindRow(id);
    // The table row alone is not enough: the quest must pass the acceptance check, have accept
    // kind 2 and name an NPC.
    if (r && GetQuestAcceptCode(id) == 0 && r->acceptKind == 2 && r->acceptNpc != 0) out.push_back(id);
  }
}

void ZQQuestInstanceManager::CollectAcceptableCircles(std::vector<int32_t>& out) {
  out.clear();
  const AxCircleQuestTable* table = FindStoredTable<AxCircleQuestTable>();
  const int32_t level = GetMainPlayerLevelForQuests();
  if (!table || level < 0) return;
  std::vector<int32_t> groups;
  table->GetQuestsUpToLevel(level, groups);
  for (int32_t id : groups)
    if (GetCircleAcceptCode(id) == 0) out.push_back(id);
}

void ZQQuestInstanceManager::CollectGiverNpcs(std::set<int32_t>& out) const {
  out.clear();
  const AxQuestTable* table = FindStoredTable<AxQuestTable>();
  if (!table) return;
  std::vector<int32_t> ids;
  CollectAcceptableQuests(ids);
  // Several quests of one NPC give a single entry, because the result is a set.
  for (int32_t id : ids)
    if (const tagres_quest* r = table->FindRow(id); r && r->marker == 0) out.insert(r->acceptNpc);
}

void ZQQuestInstanceManager::CollectCommitNpcs(std::set<int32_t>& out) const {
  out.clear();
  for (int32_t id : m_accepted) {
    const AxQuestInstance* q = GetInstance(id);
    const tagres_quest* r = q->GetRecord();
    const int32_t status = q->GetStatus();
    // Both done statuses count, so a quest that can be handed in shows its NPC with or without the
    // extras met.
    if (r && r->commitNpc != 0 && (status == QUEST_STATUS_DONE || status == QUEST_STATUS_ALL_DONE))
      out.insert(r->commitNpc);
  }
}

void ZQQuestInstanceManager::CollectCircleNpcs(std::set<int32_t>& out) {
  out.clear();
  std::vector<int32_t> groups;
  CollectAcceptableCircles(groups);
  for (int32_t id : groups) {
    const tagres_circle_quest* r = CircleRecord(id);
    // Circles with no bonus turns left are passed over even when they could still be accepted. The
    // lookup may add a record, which does no harm here as the loop walks its own list of groups.
    if (r && r->npc != 0 && SumTimes(GetCircleRecord(id).info.recent_bonus_num) > 0) out.insert(r->npc);
  }
}

bool ZQQuestInstanceManager::HasSKGMReward(int32_t questId) const {
  const AxQuestInstance* q = GetInstance(questId);
  for (const QuestRewardGroup& g : {q->BuildRewardGroup(), q->BuildExtraRewardGroup()})
    for (const QuestReward& r : g.rewards)
      if (r.Type == QUEST_RWD_SHIKIGAMI_SPIRIT) return true;
  return false;
}

void ZQQuestInstanceManager::Update(float seconds) {
  bool timed = false;
  for (int32_t id : m_accepted) {
    const tagres_quest* r = GetInstance(id)->GetRecord();
    if (!r) continue;
    // The three conditions lie flat in one array, four values each, so the third is read at
    // indexes 8 and 9. One match in any accepted quest ends the search.
    for (int32_t i = 0; i < 3 && !timed; ++i) timed = r->runConditions[4 * i] == 13 && r->runConditions[4 * i + 1] >= 0;
    if (timed) break;
  }
  if (timed) {
    m_traceSeconds += seconds;
    if (m_traceSeconds > 1.0f) {
      TraceGameCall("ZQQuestUIManager::RefreshTraceText");
      m_traceSeconds = 0.0f;
    }
  }
  // Called on each update, whether or not a timed quest was found, as the watch gathers its own
  // time.
  WatchCarriage(seconds);
}

void ZQQuestInstanceManager::OnNewDay(int32_t day) {
  NiPointer<ZQQuestInstanceManager> self(this);  // observers may release the root
  // Both counter sets are cleared before the notice, so observers already read zeros.
  std::memset(m_dailyCounts, 0, sizeof m_dailyCounts);
  std::memset(m_teamRandCounts, 0, sizeof m_teamRandCounts);
  Notify(kDailyObservable);

  const uint32_t today = uint32_t(day);
  // For the week test below, day 3, a Sunday, gives 6 / 7 = 0 and day 4, a Monday, gives 7 / 7 =
  // 1.
  const DateTime before = DayStart(m_lastDay), now = DayStart(today);
  // Weeks begin on Monday; day 0 (1970-01-01) was a Thursday.
  const bool newWeek = (m_lastDay + 3) / 7 != (today + 3) / 7;
  // The year is compared too, or the same month of another year would pass for no change.
  const bool newMonth = before.GetYear() != now.GetYear() || before.GetMonth() != now.GetMonth();
  // Set only after both comparisons, which need the previous day.
  m_lastDay = today;
  for (AxCircleQuestRecord* s : m_circles) {
    const tagres_circle_quest* r = CircleRecord(int32_t(s->info.circle_id));
    if (!r) continue;
    // The new day's allowance goes in front and the oldest drops out, so unused turns last as many
    // days as the record has entries. The week and month allowances are instead set back to the
    // table's values.
    ShiftIn(s->info.recent_bonus_num, uint32_t(r->dailyBonus));
    ShiftIn(s->info.recent_acc_num, uint32_t(r->dailyAccepts));
    s->info.today_circle_acc_max = SumTimes(s->info.recent_acc_num);
    if (newWeek) s->info.week_left_num = r->weekAccepts;
    if (newMonth) s->info.month_left_num = r->monthAccepts;
  }
  // At most one circle per series gets 1. If groups 11 and 12 share a series and only 12 has a
  // ring, 12 gets 1 and 11 gets 0.
  for (AxCircleQuestRecord* s : m_circles)
    s->info.today_circle_acc_num = FindActiveCircleOfType(int32_t(s->info.circle_id)) == int32_t(s->info.circle_id) ? 1 : 0;
  Notify(kCircleObservable);
}
