// Substitutes: the player's helpers that do an activity of the daily to-do list (a mission) over
// time. The system keeps the mission configuration (table 236) merged with the server's mission
// state (17102, 17103), tells whether a mission may be started, sends the requests (17101-17127)
// and tells the scripts through "FireEvent".
#pragma once
#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

enum : int32_t {
  SUBSTITUTE_MAX_NUM = 5,
  AX_SUBSTITUTE_MISSION_STATUS_NONE = 0,
  AX_SUBSTITUTE_MISSION_STATUS_WORKING = 1,
  AX_SUBSTITUTE_MISSION_STATUS_COMPLETE = 2,
  E_SUBSTITUTE_WORK_START_NORMAL = 1,
  E_SUBSTITUTE_PAY_NONE = 0,
  E_SUBSTITUTE_PAY_SILVER = 1,
  E_SUBSTITUTE_PAY_GOLD = 2,
  E_SUBSTITUTE_PAY_ITEM = 3,
};

// A mission as the scripts see it; the default record stands for a work id without a mission.
struct AxSubstituteData {
  bool bValid = false;
  int32_t iStatus = 0;
  int32_t iStartTime = 0;
  int32_t iWorkTime = 0;
  int32_t iNeedTime = 0;
  int32_t iTodoId = 0;
  int32_t iMaxLevel = 0;
  int32_t iMinLevel = 0;
  int32_t iType = 0;
  bool bNewFinish = true;
};

// A pay or open condition: its type and three arguments (none for a missing condition).
struct AxSubstituteCondition {
  int32_t type = 0;
  std::vector<int32_t> args;
  // 0 for an index the arguments lack.
  int32_t GetArg(int32_t index) const { return index >= 0 && size_t(index) < args.size() ? args[size_t(index)] : 0; }
};

// What the availability reads of the world; the game installs it. Without an answer a test
// fails (no map, no quest, not in the tower, no achievement, level 0, no to-do entry).
struct AxSubstituteWorld {
  uint64_t (*mapUid)() = nullptr;
  // Whether a quest of the player shares quest A's sixth field (table 29).
  bool (*hasQuestOfGroup)(int32_t questId) = nullptr;
  // The state of the player's quest; -1 without it.
  int32_t (*questState)(int32_t questId) = nullptr;
  bool (*inTowerInstance)() = nullptr;
  bool (*achievementDone)(int32_t achievementId) = nullptr;
  int32_t (*roleLevel)() = nullptr;
  // The to-do entry's state value and whether it has a first value; false without the entry.
  bool (*todoEntry)(int32_t todoId, int32_t& state, bool& hasFirstValue) = nullptr;
};
void SetSubstituteWorld(const AxSubstituteWorld& world);

namespace substitute_wire {
constexpr size_t kDataSize = 788, kSubstituteNum = 8, kWorkingNum = 12, kMissionNum = 16, kMissions = 20,
                 kMissionSize = 24, kMaxMissions = 32;
// Within a mission entry: work_id, status, work_time, cur_start_time.
constexpr size_t kWorkId = 0, kStatus = 4, kWorkTime = 16, kCurStartTime = 20;
constexpr size_t kStartWorkSize = 21, kStartAnswerSize = 16, kMoneyAnswerSize = 32;
}  // namespace substitute_wire

class AxSubstituteSystem {
public:
  // The availability codes of GetSubstituteAvailable.
  enum Availability : int32_t {
    kAvailable = 0,
    kQuestBusy = 1,
    kOnMap = 2,
    kInTower = 3,
    kTodoDone = 4,
    kAchievementMissing = 5,
    kLevelOutside = 6,
    kNoMission = 7,
  };

  static AxSubstituteSystem& Instance();
  // Empties the missions and makes one per row of table 236 (none without the table).
  void LoadTable();
  size_t Size() const { return m_missions.size(); }

  uint32_t GetMaxSubstitudeNum() const { return m_substitutes; }
  uint32_t GetWorkingSubstituteNum() const { return m_working; }
  // A copy of the mission, or the default record.
  AxSubstituteData GetSubstituteData(int32_t workId) const;
  // The first mission (by work id) of the to-do id; 0 for none.
  int32_t TodoIdToSubstuteId(int32_t todoId) const;
  // The to-do id of the work id's row of table 236; 0 for none.
  static int32_t SubstuteIdToTodoId(int32_t workId);
  static AxSubstituteCondition GetSubstitutePayCondition(int32_t workId, int32_t index);
  static AxSubstituteCondition GetSubstituteOpenCondition(int32_t workId, int32_t index);
  static AxSubstituteCondition GetSubstituteTTTPayCondition(int32_t index, int32_t key);
  // The availability code; with notify also "GetSubstituteAvailableRsp" (work id, code, argument)
  // unless the mission has no row (kNoMission).
  int32_t GetSubstituteAvailable(int32_t workId, bool notify) const;

  // The requests; nothing leaves without the network.
  static bool ReqSubstituteInfo();
  static bool ReqSubstituteWork(int32_t workId, int32_t payType);
  static bool ReqSubstituteTTTWork(int32_t workId, int32_t payType, int32_t startLevel, int32_t endLevel, uint8_t enter);
  static bool ReqSubstituteFastFinshMoney(int32_t workId);
  static bool ReqSubstituteCompImm(int32_t workId);
  static bool ReqSubstituteReward(int32_t workId);

  // 17102 and 17103: every status to 0; a mission_num above 32 stops there; else the numbers,
  // then each listed mission's times and status ("SubstituteWorking", "SubstituteFinished" once
  // per completion), then "SubstituteDataUpdate" and observable 26. Entries the body lacks are
  // read as zero-filled.
  void OnDataSync(const void* body, size_t length);
  // 17122: "SubstituteStartRsp" (work id, 0) when ret is 0.
  void OnStartWorkRsp(const void* body, size_t length);
  // 17124: "SubstituteCompImmMoneyRsp" (work id, gold pay) when ret is 0.
  void OnCompleteMoneyRsp(const void* body, size_t length);

private:
  AxSubstituteSystem() = default;
  int32_t Availability(int32_t workId, int32_t& argument) const;

  std::map<int32_t, AxSubstituteData> m_missions;
  uint32_t m_substitutes = 0;
  uint32_t m_working = 0;
};
AxSubstituteSystem* GetSubstituteSystem();
