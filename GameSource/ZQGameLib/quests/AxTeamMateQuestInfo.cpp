/*
 * Mirrors the quest lists the server sends for the team-mates: a full batch overwrites or creates
 * records, and later single messages add or drop one quest id in a record. Insert keeps the vector
 * in ascending actor_rid order, while Find walks it from the front. Changes made through the
 * manager end in Refresh, which has the quest UI refresh its description list.
 */
#include "GameSource/ZQGameLib/quests/AxTeamMateQuestInfo.h"

#include <algorithm>
#include <string>

#include "GameSource/ZQGameLib/quests/AxQuestManagers.h"
#include "GameSource/ZQGameLib/quests/ZQQuestInstanceManager.h"
#include "engine/util/GeLog.h"
#include "net/NetMsgBody.h"

void AxTeamMateQuestInfoInstance::Read(const NetMsgBody& entry) {
  actor_rid = entry.U64(0);
  // Clamped before the loop uses it: a sent 30 reads 25 ids, a negative count none. The ids start
  // at byte 12, and 12 + 25 * 4 gives the 112 bytes of kRecordSize.
  quest_num = std::clamp(entry.I32(8), 0, QUEST_ACCEPTED_NUM_MAX);
  // Zeroes the unused places too, so a shorter list read over a longer one leaves no old ids
  // behind.
  for (int32_t i = 0; i < QUEST_ACCEPTED_NUM_MAX; ++i) quest_id[i] = i < quest_num ? entry.I32(12 + size_t(i) * 4) : 0;
}

void AxTeamMateQuestInfoManager::Refresh() {
  const QuestWorldHooks& hooks = GetQuestWorldHooks();
  if (ZQQuestUIManager* ui = hooks.uiManager ? hooks.uiManager() : nullptr) ui->RefreshQuestDescList();
}

NiPointer<AxTeamMateQuestInfoInstance> AxTeamMateQuestInfoManager::Find(uint64_t mateId) const {
  for (const auto& record : m_records)
    if (record->actor_rid == mateId) return record;
  return nullptr;
}

void AxTeamMateQuestInfoManager::Insert(AxTeamMateQuestInfoInstance* record) {
  if (!record) return;
  // With ids 10 and 30 held, 20 goes in before 30.
  const auto at = std::find_if(m_records.begin(), m_records.end(),
                               [&](const auto& r) { return !(r->actor_rid < record->actor_rid); });
  m_records.insert(at, NiPointer<AxTeamMateQuestInfoInstance>(record));
  Refresh();
}

void AxTeamMateQuestInfoManager::OnActorQuests(const NetMsgBody& body) {
  // A negative count becomes 0 before the cast, which would otherwise turn it into a huge unsigned
  // number.
  const size_t count = body.Count(uint64_t(std::max(body.I32(0), 0)), kMaxEntries, 4,
                                  AxTeamMateQuestInfoInstance::kRecordSize);
  bool refused = false;
  for (size_t i = 0; i < count; ++i) {
    const NetMsgBody entry = body.From(4 + i * AxTeamMateQuestInfoInstance::kRecordSize);
    // A mate already held is rewritten in place, so this works with five records held, and a
    // second entry for the same mate replaces the first.
    if (NiPointer<AxTeamMateQuestInfoInstance> found = Find(entry.U64(0))) {
      found->Read(entry);
      Refresh();
      continue;
    }
    // The mates of one team: the records already held stay, a new mate beyond them is refused.
    if (m_records.size() >= size_t(kMaxEntries)) {
      refused = true;
      continue;
    }
    NiPointer<AxTeamMateQuestInfoInstance> record = new AxTeamMateQuestInfoInstance();
    record->Read(entry);
    Insert(record);
  }
  // Logged once per message, however many mates were refused.
  if (refused)
    g_logZq.Write(GE_LOG_ERROR, ("QMI_RSP_ACTOR_QUESTS: " + std::to_string(kMaxEntries) +
                                 " mates' lists already held, a new mate refused")
                                    .c_str());
}

bool AxTeamMateQuestInfoManager::OnActorQuestAdd(uint64_t mateId, int32_t questId) {
  const NiPointer<AxTeamMateQuestInfoInstance> record = Find(mateId);
  if (!record || record->quest_num >= QUEST_ACCEPTED_NUM_MAX) return false;
  const int32_t* begin = record->quest_id;
  const int32_t* end = begin + record->quest_num;
  if (std::find(begin, end, questId) != end) return false;
  record->quest_id[record->quest_num++] = questId;
  Refresh();
  return true;
}

bool AxTeamMateQuestInfoManager::OnActorQuestDel(uint64_t mateId, int32_t questId) {
  const NiPointer<AxTeamMateQuestInfoInstance> record = Find(mateId);
  if (!record) return false;
  int32_t* end = record->quest_id + record->quest_num;
  int32_t* at = std::find(record->quest_id, end, questId);
  if (at == end) return false;
  // Removing 8 from 7, 8, 9 copies 9 forward; the next line then zeroes the freed last place,
  // leaving 7, 9, 0.
  std::copy(at + 1, end, at);
  record->quest_id[--record->quest_num] = 0;
  Refresh();
  return true;
}

void AxTeamMateQuestInfoManager::RemoveMate(uint64_t mateId) {
  const auto it = std::find_if(m_records.begin(), m_records.end(), [&](const auto& r) { return r->actor_rid == mateId; });
  if (it == m_records.end()) return;
  m_records.erase(it);
  Refresh();
}

void AxTeamMateQuestInfoManager::Clear() {
  m_records.clear();
  Refresh();
}
