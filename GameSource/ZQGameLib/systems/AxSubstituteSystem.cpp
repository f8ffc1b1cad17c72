/*
 * Joins the mission rows of the stored table with the server's state in one map keyed by work id.
 * LoadTable has to run before OnDataSync, because a sync updates the missions already in the map
 * and skips work ids it does not find there. The availability test and the condition getters read
 * the table directly and ask the callbacks of the installed world. Requests leave as raw bodies,
 * and the answers come back through the On... methods, which turn them into script events.
 */
#include "GameSource/ZQGameLib/systems/AxSubstituteSystem.h"

#include <cstring>

#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "engine/modules/GeLuaCall.h"
#include "net/NetMsgBody.h"
#include "net/NetSystem.h"
#include "zqproto.h"

namespace sw = substitute_wire;

namespace {

// Starts with all callbacks null. Availability tests each pointer before calling it, so the system
// also works before a world is installed.
AxSubstituteWorld g_substituteWorld;
constexpr int32_t kSubstituteObservable = 26;

// Null both without the table and without the row, so callers need a single test.
const tagRES_SUBS_MISN_CFG* MissionRow(int32_t workId) {
  const AxSubstituteTable* table = FindStoredTable<AxSubstituteTable>();
  return table ? table->FindRow(workId) : nullptr;
}

AxSubstituteCondition ConditionAt(const std::array<int32_t, 12>* conditions, int32_t index) {
  AxSubstituteCondition c;
  if (!conditions || index < 0 || index > 2) return c;
  const size_t at = size_t(index) * 4;
  c.type = (*conditions)[at];
  c.args = {(*conditions)[at + 1], (*conditions)[at + 2], (*conditions)[at + 3]};
  return c;
}

bool SendSubstitute(int id, const void* body, size_t size) { return SendNetMessage(id, body, int(size)); }

}  // namespace

void SetSubstituteWorld(const AxSubstituteWorld& world) { g_substituteWorld = world; }

AxSubstituteSystem& AxSubstituteSystem::Instance() {
  static AxSubstituteSystem system;
  return system;
}
AxSubstituteSystem* GetSubstituteSystem() { return &AxSubstituteSystem::Instance(); }

// A reload also drops the times and statuses of earlier syncs; they stay at their defaults until
// the next one.
void AxSubstituteSystem::LoadTable() {
  m_missions.clear();
  const AxSubstituteTable* table = FindStoredTable<AxSubstituteTable>();
  if (!table) return;
  for (const tagRES_SUBS_MISN_CFG& row : *table) {
    AxSubstituteData& d = m_missions[row.workId];
    d = AxSubstituteData{};
    d.bValid = true;
    d.iNeedTime = row.needTime;
    d.iTodoId = row.todoId;
    d.iMaxLevel = row.maxLevel;
    d.iMinLevel = row.minLevel;
    d.iType = row.type;
  }
}

AxSubstituteData AxSubstituteSystem::GetSubstituteData(int32_t workId) const {
  const auto it = m_missions.find(workId);
  return it != m_missions.end() ? it->second : AxSubstituteData{};
}

// Searches the loaded map, while the opposite lookup reads the table, so before LoadTable this one
// gives 0 even for a to-do id the table has.
int32_t AxSubstituteSystem::TodoIdToSubstuteId(int32_t todoId) const {
  for (const auto& [workId, mission] : m_missions)
    if (mission.iTodoId == todoId) return workId;
  return 0;
}

int32_t AxSubstituteSystem::SubstuteIdToTodoId(int32_t workId) {
  const tagRES_SUBS_MISN_CFG* row = MissionRow(workId);
  return row ? row->todoId : 0;
}

AxSubstituteCondition AxSubstituteSystem::GetSubstitutePayCondition(int32_t workId, int32_t index) {
  const tagRES_SUBS_MISN_CFG* row = MissionRow(workId);
  return ConditionAt(row ? &row->payConditions : nullptr, index);
}

AxSubstituteCondition AxSubstituteSystem::GetSubstituteOpenCondition(int32_t workId, int32_t index) {
  const tagRES_SUBS_MISN_CFG* row = MissionRow(workId);
  return ConditionAt(row ? &row->openConditions : nullptr, index);
}

AxSubstituteCondition AxSubstituteSystem::GetSubstituteTTTPayCondition(int32_t index, int32_t key) {
  const AxSubstituteTTTPayTable* table = FindStoredTable<AxSubstituteTTTPayTable>();
  const tagRES_SUBS_TTT_PAY* row = table ? table->FindRow(key) : nullptr;
  return ConditionAt(row ? &row->conditions : nullptr, index);
}

// The first failing test decides: the row, the test of the mission's type, the open conditions,
// the level, then the to-do entry. argument receives the id that blocks the mission (map, quest or
// achievement) and stays 0 for the other codes.
int32_t AxSubstituteSystem::Availability(int32_t workId, int32_t& argument) const {
  const AxSubstituteWorld& w = g_substituteWorld;
  argument = 0;
  const tagRES_SUBS_MISN_CFG* row = MissionRow(workId);
  if (!row) return kNoMission;
  const int32_t a = row->typeArg;
  switch (row->type) {
    case 1:
      // The row's value is widened with its sign, so -1 compares as 0xFFFFFFFFFFFFFFFF and not as
      // 0xFFFFFFFF.
      if (w.mapUid && w.mapUid() == uint64_t(int64_t(a))) return argument = a, kOnMap;
      break;
    case 2:
      if (w.hasQuestOfGroup && w.hasQuestOfGroup(a)) return argument = a, kQuestBusy;
      break;
    case 3:
      if (w.questState) {
        const int32_t state = w.questState(a);
        // A negative state means the player lacks the quest and lets the mission pass; a state
        // from 0 up blocks it, except 4.
        if (state >= 0 && state != 4) return argument = a, kQuestBusy;
      }
      break;
    case 4:
      if (w.inTowerInstance && w.inTowerInstance()) return kInTower;
      break;
    default: break;
  }
  int32_t code = kAvailable;
  // The loop runs on after a missing achievement, so the last one is reported: when conditions 0
  // and 2 both fail, argument names the achievement of condition 2. Conditions of a type other
  // than 1 are not tested here.
  for (int32_t i = 0; i < 3; ++i) {
    const AxSubstituteCondition c = ConditionAt(&row->openConditions, i);
    if (c.type == 1 && !(w.achievementDone && w.achievementDone(c.GetArg(0)))) {
      code = kAchievementMissing;
      argument = c.GetArg(0);
    }
  }
  if (code != kAvailable) return code;
  const int32_t level = w.roleLevel ? w.roleLevel() : 0;
  // Both bounds are inclusive: level 30 passes a row of 30 to 40, level 41 does not.
  if (level < row->minLevel || level > row->maxLevel) return kLevelOutside;
  int32_t state = 0;
  bool hasFirst = false;
  // The callback must come first in this chain, as it fills state and hasFirst for the tests after
  // it.
  if (!w.todoEntry || !w.todoEntry(row->todoId, state, hasFirst) || state == 1 || !hasFirst) return kTodoDone;
  return kAvailable;
}

int32_t AxSubstituteSystem::GetSubstituteAvailable(int32_t workId, bool notify) const {
  int32_t argument = 0;
  const int32_t code = Availability(workId, argument);
  // A mission without its row answers at once, without the event.
  if (notify && code != kNoMission) GeFireScriptEvent("GetSubstituteAvailableRsp", workId, code, argument);
  return code;
}

bool AxSubstituteSystem::ReqSubstituteInfo() {
  const int32_t reserved = 0;
  return SendSubstitute(SUBSTITUTE_CSMSGID_DATA_REQ, &reserved, 4);
}

bool AxSubstituteSystem::ReqSubstituteTTTWork(int32_t workId, int32_t payType, int32_t startLevel, int32_t endLevel,
                                              uint8_t enter) {
  // Filled by offset because the 21 bytes have no padding, which a plain struct of five int32 and
  // one byte would get at its end (24 bytes).
  uint8_t body[sw::kStartWorkSize] = {};
  const int32_t start = E_SUBSTITUTE_WORK_START_NORMAL;
  std::memcpy(body, &workId, 4);
  std::memcpy(body + 4, &start, 4);
  std::memcpy(body + 8, &payType, 4);
  std::memcpy(body + 12, &startLevel, 4);
  std::memcpy(body + 16, &endLevel, 4);
  body[20] = enter;
  return SendSubstitute(SUBSTITUTE_CSMSGID_START_WORK_REQ, body, sizeof body);
}

bool AxSubstituteSystem::ReqSubstituteWork(int32_t workId, int32_t payType) {
  return ReqSubstituteTTTWork(workId, payType, 0, 0, 0);
}

bool AxSubstituteSystem::ReqSubstituteFastFinshMoney(int32_t workId) {
  return SendSubstitute(SUBSTITUTE_CSMSGID_COMPLETE_IMMEDIATELY_MONEY_REQ, &workId, 4);
}

bool AxSubstituteSystem::ReqSubstituteCompImm(int32_t workId) {
  const int32_t body[2] = {workId, E_SUBSTITUTE_PAY_GOLD};
  return SendSubstitute(SUBSTITUTE_CSMSGID_COMPLETE_IMMEDIATELY_REQ, body, sizeof body);
}

bool AxSubstituteSystem::ReqSubstituteReward(int32_t workId) {
  return SendSubstitute(SUBSTITUTE_CSMSGID_GET_REWARD_REQ, &workId, 4);
}

void AxSubstituteSystem::OnDataSync(const void* data, size_t length) {
  const NetMsgBody b(data, int(length > sw::kDataSize ? sw::kDataSize : length));
  // A mission the body does not list must fall back to no status instead of keeping an old one.
  // bNewFinish is left as it is.
  for (auto& [workId, mission] : m_missions) mission.iStatus = AX_SUBSTITUTE_MISSION_STATUS_NONE;
  const uint32_t count = b.U32(sw::kMissionNum);
  // Tested before the two numbers are stored, so a refused count leaves them unchanged and fires
  // no event.
  if (count > sw::kMaxMissions) return;
  m_substitutes = b.U32(sw::kSubstituteNum);
  m_working = b.U32(sw::kWorkingNum);
  for (uint32_t i = 0; i < count; ++i) {
    // Entry i starts at 20 + 24 * i: entry 2 at byte 68, with its status at 72.
    const size_t at = sw::kMissions + size_t(i) * sw::kMissionSize;
    const int32_t workId = b.I32(at + sw::kWorkId);
    const auto it = m_missions.find(workId);
    if (it == m_missions.end()) continue;
    AxSubstituteData& mission = it->second;
    mission.iStartTime = int32_t(b.U32(at + sw::kCurStartTime));
    mission.iWorkTime = int32_t(b.U32(at + sw::kWorkTime));
    mission.iStatus = b.I32(at + sw::kStatus);
    if (mission.iStatus == AX_SUBSTITUTE_MISSION_STATUS_WORKING) GeFireScriptEvent("SubstituteWorking", workId);
    if (mission.iStatus == AX_SUBSTITUTE_MISSION_STATUS_COMPLETE) {
      // The flag starts true, so the first sync that shows a mission complete fires the event and
      // the following ones stay silent. Only a sync that lists the mission with another status
      // arms it again.
      if (mission.bNewFinish) {
        mission.bNewFinish = false;
        GeFireScriptEvent("SubstituteFinished", workId, mission.iTodoId);
      }
    } else {
      mission.bNewFinish = true;
    }
  }
  GeFireScriptEvent("SubstituteDataUpdate");
  MarkObservableChanged(kSubstituteObservable);
}

void AxSubstituteSystem::OnStartWorkRsp(const void* data, size_t length) {
  const NetMsgBody b(data, int(length > sw::kStartAnswerSize ? sw::kStartAnswerSize : length));
  if (b.I32(12) == 0) GeFireScriptEvent("SubstituteStartRsp", b.I32(8), 0);
}

void AxSubstituteSystem::OnCompleteMoneyRsp(const void* data, size_t length) {
  const NetMsgBody b(data, int(length > sw::kMoneyAnswerSize ? sw::kMoneyAnswerSize : length));
  // The 64-bit amount reaches the scripts as a double, which is exact for whole numbers up to
  // 2^53.
  if (b.I32(12) == 0) GeFireScriptEvent("SubstituteCompImmMoneyRsp", b.I32(8), double(int64_t(b.U64(24))));
}
