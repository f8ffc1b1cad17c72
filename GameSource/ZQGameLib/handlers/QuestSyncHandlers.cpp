/*
 * Takes the full quest record and single counter updates from the server and hands them to the
 * quest instance manager. The full record is first stored under its character's id, and the
 * manager is then fed block by block from that stored copy, after which the quest interface
 * restores its traces and refreshes. A counter update goes either straight to the manager or, for
 * kill and collect objectives, to the kill tracker. BindQuestSyncHandlers has to run before either
 * message can arrive here.
 */
#include "GameSource/ZQGameLib/handlers/QuestSyncHandlers.h"

#include <cstring>
#include <string>

#include "GameSource/ZQGameLib/handlers/RecordSyncHandlers.h"
#include "GameSource/ZQGameLib/quests/AxQuestKillTracker.h"
#include "GameSource/ZQGameLib/session/MainWorld.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "engine/util/GeLittleEndian.h"
#include "engine/util/GeLog.h"
#include "net/NetSystem.h"

namespace {

constexpr size_t kQuestInfoSize = 12 + GeQuestInfoData::kSize;  // 18812
// Three 4-byte fields, the context type byte at 12 and an 8-byte id at 13 end at 21, so one length
// check covers all the reads of an update.
constexpr size_t kUpdateSize = 21;
// Blocks of the quest record: basic_info (accepted_num, 25 of id, state, type, parent_id, counters,
// gametime, grt_array), circle_info (circle_num, 60 circles), daily_info (daily_quest_counter,
// update_date), commited, teamrand_info (daily_info, update_date), daily_exp_info
// (last_accept_time, last_accept_level).
constexpr size_t kBasicAt = 0, kBasicSize = 3004;
// 4 + 60 * 154 is 9244 bytes, so the circles end at 12248, where the daily block starts.
constexpr size_t kCircleAt = 3004, kCircleSize = 4 + 60 * 154;
constexpr size_t kDailyAt = 12248, kDailySize = 1028;
constexpr size_t kTeamRandAt = 17372, kTeamRandSize = 1028;
constexpr size_t kDailyExpAt = 18400, kDailyExpSize = 400;

}  // namespace

void On_SCENE_MSGID_QUEST_INFO(const void* bytes, int length) {
  const auto* body = static_cast<const uint8_t*>(bytes);
  // The sign is tested before the cast, as a negative length would turn into a huge size_t and
  // pass.
  if (!body || length < 0 || size_t(length) < kQuestInfoSize) {
    WriteLog("Assert", 300, "SCENE_MSGID_QUEST_INFO: short body");
    return;
  }
  const uint64_t id = GetLeU64(body, 0);
  if (!IsKnownCharacterId(id)) {
    WriteLog("Assert", 300, ("SCENE_MSGID_QUEST_INFO: unknown role " + std::to_string(id)).c_str());
    return;
  }
  GeQuestInfoData* data = GetOrCreateQuestInfoData(id);
  if (!data) return;
  // The copy must come before the manager calls below: they get pointers into the stored record,
  // not into the message.
  std::memcpy(data->Bytes(), body + 12, GeQuestInfoData::kSize);
  NiPointer<ZQQuestInstanceManager> quests(GetQuestInstanceManager());  // scripts may release the root
  if (!quests) return;
  uint8_t* record = data->Bytes();
  quests->OnQuestInfo(record + kBasicAt, kBasicSize, record + GeQuestInfoData::kCommittedAt, GetLeU32(body, 8));
  quests->OnCircleInfo(record + kCircleAt, kCircleSize);
  quests->SetDailyCounters(record + kDailyAt, kDailySize);
  quests->SetTeamRandFlags(record + kTeamRandAt, kTeamRandSize);
  quests->SetDailyExpInfo(record + kDailyExpAt, kDailyExpSize);
  // The saved traces wait for the log they name (the settings block may have come first).
  if (NiPointer<ZQQuestUIManager> ui = GetQuestUIManager()) {
    ui->RestoreTraces();
    ui->OnQuestInfo();
  }
}

void On_QMI_RSP_UPDATE(const void* bytes, int length) {
  const auto* body = static_cast<const uint8_t*>(bytes);
  if (!body || length < 0 || size_t(length) < kUpdateSize) {
    WriteLog("Assert", 300, "QMI_RSP_UPDATE: short body");
    return;
  }
  NiPointer<ZQQuestInstanceManager> quests(GetQuestInstanceManager());
  if (!quests || !GetQuestUIManager()) return;
  const int32_t questId = int32_t(GetLeU32(body, 0));
  AxQuestInstance* quest = quests->GetInstance(questId);
  const int32_t status = quest->GetStatus();
  // Updates for a quest in another state, such as one already handed in, are dropped without a
  // log.
  if (!quest->IsValid() || (status != QUEST_STATUS_OPEN && status != QUEST_STATUS_DONE)) return;
  const int32_t index = int32_t(GetLeU32(body, 4)), value = int32_t(GetLeU32(body, 8));
  const int32_t type = quest->GetRequirementType(index);
  if (type == 2 || type == 3 || type == 33) {
    // A kill or collect: with a monster (update_ctx type 1) the count waits for its death.
    if (body[12] == 1) AxQuestKillTracker::Instance().OnQuestUpdate(questId, index, value, GetLeU64(body, 13));
    return;
  }
  quests->OnRspUpdate(questId, index, value);
}

void BindQuestSyncHandlers(NetSystem& net) {
  net.BindHandler(NetSystem::kGameTable, kQuestInfoMessage, &On_SCENE_MSGID_QUEST_INFO);
  net.BindHandler(NetSystem::kGameTable, kQuestUpdateMessage, &On_QMI_RSP_UPDATE);
}
